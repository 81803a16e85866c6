#pragma once
// Layout sources (assets/layouts/*.json, docs/formats/layout.md): checked node by node, paint
// hints turned into pictures, and a copy without the hints for the pack.
#include <string>
#include <vector>

#include "assets/generator/Pictures.h"
#include "assets/generator/Source.h"

namespace assetgen {

struct LayoutSource {
    std::string name;  // file stem: served as name + ".csb"
    SourceFile file;
    Json stripped;  // the layout without "paint" hints
    struct Ref {
        std::string picture, sheet, frame;
        Pointer at;
    };
    std::vector<Ref> refs;
};

// Checks the structure and defines the hinted pictures in `book`.
LayoutSource readLayout(const std::string& name, SourceFile file, PictureBook& book);

}  // namespace assetgen
