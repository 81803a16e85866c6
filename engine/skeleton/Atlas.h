#pragma once
// A texture atlas (our JSON format, docs/formats/atlas.md): pages, one picture each, holding
// named rectangles. Immutable once read and shared between skeletons; a page's texture is
// loaded through the texture cache once, when a skeleton node is made from it (so that the
// first draw is an ordinary one) or on first use. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class AtlasPage {
public:
    std::string file;           // the picture's name as the asset pack knows it
    int width = 0, height = 0;  // pixels, as declared in the atlas
    // The page picture from the texture cache, looked up once; null when it cannot be loaded.
    Texture2D* getTexture() const;

private:
    mutable RefPtr<Texture2D> _texture;
    mutable bool _looked = false;
};

struct AtlasRegion {
    std::string name;
    const AtlasPage* page = nullptr;
    int x = 0, y = 0;              // top-left corner in the page, pixels
    int width = 0, height = 0;     // the packed picture as drawn (before the rotation of storage)
    bool rotated = false;          // stored turned 90° clockwise: it covers height × width page pixels
    int offsetX = 0, offsetY = 0;  // pixels trimmed off the left and the top of the original
    int originalWidth = 0, originalHeight = 0;

    // The packed rectangle as TexturedQuad wants it: page pixels, unrotated size.
    Rect sourceRect() const { return Rect(float(x), float(y), float(width), float(height)); }
    // Page texture coordinates (0..1, v down) of a point of the packed picture given in
    // picture pixels (px right, py down, 0..width × 0..height).
    Vec2 pageUV(float px, float py) const;
};

class Atlas {
public:
    // Reads the atlas text; `source` names it in the log. Null after one log line on any fault.
    static std::shared_ptr<const Atlas> parse(const std::string& text, const std::string& source);

    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    const std::string& getSource() const { return _source; }
    // Looks up every page's texture now (each page does so once).
    void loadPages() const;

private:
    std::string _source;
    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<AtlasRegion> _regions;
    std::map<std::string, size_t, std::less<>> _byName;
};

}  // namespace engine
