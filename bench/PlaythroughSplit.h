#pragma once
// Splits a playthrough script at a moment: what comes before the line starting with `from`,
// and from there up to and including the line starting with `until` (both empty when either
// is not found). Without a shots folder the script's shot lines are commented out; they still
// mark moments.
#include <sstream>
#include <string>
#include <utility>

namespace bench {

inline std::pair<std::string, std::string> splitPlaythrough(const std::string& script,
                                                            const std::string& from,
                                                            const std::string& until) {
    std::istringstream in(script);
    std::string line, before, after;
    bool searching = false;
    while (std::getline(in, line)) {
        const std::string bare = line.rfind("# shot ", 0) == 0 ? line.substr(2) : line;
        if (!searching && bare.rfind(from, 0) == 0) searching = true;
        (searching ? after : before) += line + "\n";
        if (searching && bare.rfind(until, 0) == 0) return {before, after};
    }
    return {};
}

}  // namespace bench
