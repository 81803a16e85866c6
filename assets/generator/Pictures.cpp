/*
 * Keeps one description per picture name: the first definition is stored with its origin, an equal
 * repeat changes nothing, and a differing one fails with a message pointing to the first.
 */
#include "assets/generator/Pictures.h"

namespace assetgen {

void PictureBook::define(const std::string& name, const PictureDescription& desc, const Origin& origin) {
    auto it = _defs.find(name);
    if (it == _defs.end()) {
        _defs[name] = {desc, origin};
        return;
    }
    if (it->second.desc == desc) return;
    fail(origin.file, origin.line,
         "picture \"" + name + "\" is already defined differently at " + it->second.origin.text());
}

const PictureDef* PictureBook::find(const std::string& name) const {
    auto it = _defs.find(name);
    return it == _defs.end() ? nullptr : &it->second;
}

}  // namespace assetgen
