/*
 * Expands one template into a separate skeleton source per instance. The template's shape is
 * checked first; then each instance gets a copy of the skeleton with its placeholders replaced,
 * while the keys used are noted. That record is compared with the instance's values afterwards,
 * and the copy is turned back into text and parsed again to give it a line index.
 */
#include "assets/generator/Templates.h"

#include <set>

#include "assets/generator/View.h"

namespace assetgen {

namespace {

struct Expansion {
    const View& instance;
    const Json& values;
    std::set<std::string> used;

    // The key of a placeholder string, or "" for any other value.
    static std::string keyOf(const Json& v) {
        if (!v.is_string()) return "";
        const std::string& s = v.get_ref<const std::string&>();
        // Only a whole string counts as a placeholder. A lone "$" and "a$b" stay ordinary text.
        return s.size() > 1 && s[0] == '$' ? s.substr(1) : "";
    }
    const Json& valueOf(const std::string& key) {
        if (!values.contains(key)) instance.fail("no value for \"$" + key + "\"");
        used.insert(key);
        return values[key];
    }
    Json expand(const Json& v) {
        // The value is expanded as well, so it may hold placeholders of its own, and those keys
        // count as used too.
        if (std::string key = keyOf(v); !key.empty()) return expand(valueOf(key));
        if (v.is_object()) {
            Json out = Json::object();
            // Only member values are expanded; a member name starting with "$" is copied as it is.
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = expand(it.value());
            return out;
        }
        if (v.is_array()) {
            Json out = Json::array();
            for (const Json& item : v) {
                std::string key = keyOf(item);
                // With parts = ["a", "b"], the array [1, "$parts", 2] becomes [1, "a", "b", 2].
                if (!key.empty() && valueOf(key).is_array()) {
                    for (const Json& spliced : expand(valueOf(key))) out.push_back(spliced);
                } else {
                    out.push_back(expand(item));
                }
            }
            return out;
        }
        return v;
    }
};

}  // namespace

std::vector<std::pair<std::string, SourceFile>> expandSkeletonTemplate(const SourceFile& file) {
    View root(file);
    root.expectObject();
    root.allowKeys({"format", "version", "skeleton", "instances"});
    if (root["format"].str() != "amber-skeleton-template")
        root["format"].fail("format must be \"amber-skeleton-template\"");
    if (root.has("version") && root["version"].integer() != 1)
        root["version"].fail("only version 1 is known");
    root["skeleton"].expectObject();
    const Json& skeleton = file.json()["skeleton"];

    std::vector<std::pair<std::string, SourceFile>> out;
    std::set<std::string> names;
    View instances = root["instances"];
    for (size_t i = 0; i < instances.size(); ++i) {
        View instance = instances.at(i);
        instance.expectObject();
        instance.allowKeys({"name", "with"});
        std::string name = instance["name"].str();
        if (!names.insert(name).second) instance["name"].fail("instance \"" + name + "\" is listed twice");
        static const Json kNone = Json::object();
        // The reference points into the file's own tree, not into the temporary View, so it stays
        // valid. Without "with", any placeholder fails for lack of a value.
        const Json& values = instance.has("with") ? instance["with"].expectObject().json() : kNone;
        Expansion expansion{instance, values, {}};
        Json expanded = expansion.expand(skeleton);
        // Has to follow expand(), which fills the used set.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!expansion.used.count(it.key()))
                instance["with"][it.key()].fail("the template has no \"$" + it.key() + "\"");
        // Indented output puts values on lines of their own. Later errors give lines of this
        // expanded text, hence the instance name in brackets.
        out.emplace_back(name, SourceFile::fromText(expanded.dump(1), file.name() + " [" + name + "]"));
    }
    return out;
}

}  // namespace assetgen
