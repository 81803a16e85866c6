#pragma once
// Every picture the pack will draw, by logical name, from the manifest and the paint hints of
// layouts. A name may be defined again only with an identical look.
#include <map>
#include <string>

#include "assets/generator/Manifest.h"

namespace assetgen {

struct PictureDef {
    PictureDescription desc;
    Origin origin;
};

class PictureBook {
public:
    void define(const std::string& name, const PictureDescription& desc, const Origin& origin);
    const PictureDef* find(const std::string& name) const;
    const std::map<std::string, PictureDef>& all() const { return _defs; }

private:
    std::map<std::string, PictureDef> _defs;
};

}  // namespace assetgen
