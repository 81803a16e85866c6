#pragma once
// Draws a set of pictures and packs them onto one page (skeleton atlases, frame sheets).
#include <string>
#include <vector>

#include "assets/generator/Paint.h"
#include "assets/generator/Shelf.h"

namespace assetgen {

struct PackedPage {
    SurfacePtr page;
    ShelfLayout layout;  // rects in the order of the input specs
};

PackedPage packPictures(const std::vector<PictureDescription>& specs);

}  // namespace assetgen
