/*
 * Reads a picture's description from a View, draws it with cairo and encodes the result as PNG.
 * Both halves look the kind up in the painters' table: the reader refuses an unknown one, the
 * renderer takes its painter, caption rules and default colours. A colour left out of the
 * description stays unset until renderPicture fills it in. releaseFontCaches touches process-wide
 * state and has to run after all drawing.
 */
#include "assets/generator/Paint.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "assets/generator/Painters.h"
#include "assets/generator/View.h"

namespace assetgen {

bool isKnownKind(const std::string& kind) {
    return findKind(kind) != nullptr;
}

std::vector<std::string> knownKinds() {
    std::vector<std::string> out;
    for (const auto& k : kindTable()) out.push_back(k.name);
    return out;
}

std::string expandNumber(const std::string& pattern, int number) {
    auto at = pattern.find("%d");
    // Plain text replacement of the first %d, without padding: "Room %d" with 7 gives "Room 7",
    // and other percent signs stay as they are.
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}

namespace {

Rgba readColor(const View& v) {
    auto c = parseColor(v.str());
    if (!c) v.fail("unknown colour \"" + v.str() + "\" (a palette name or #rrggbb)");
    return *c;
}

}  // namespace

PictureDescription readPictureDescription(const View& v, std::optional<std::array<int, 2>> defaultSize,
                                          int index, std::optional<int> number) {
    v.expectObject();
    PictureDescription desc;
    desc.kind = v["kind"].str();
    if (!isKnownKind(desc.kind)) {
        std::string all;
        for (const auto& k : knownKinds()) all += (all.empty() ? "" : " ") + k;
        v["kind"].fail("unknown kind \"" + desc.kind + "\"; known: " + all);
    }
    if (v.has("size")) {
        View sv = v["size"];
        auto [w, h] = sv.pair();
        // The range test comes first, so int() sees only values it can hold; 64.5 is refused
        // because int() gives 64.
        if (w < 1 || h < 1 || w > 4096 || h > 4096 || w != int(w) || h != int(h))
            sv.fail("size must be two whole numbers in 1..4096");
        desc.width = int(w);
        desc.height = int(h);
    } else if (defaultSize) {
        // A size from the caller is clamped, not refused: 0 becomes 1.
        desc.width = std::clamp((*defaultSize)[0], 1, 4096);
        desc.height = std::clamp((*defaultSize)[1], 1, 4096);
    } else {
        v["size"];  // fails: missing key
    }
    if (v.has("colors")) {
        View cv = v["colors"];
        if (cv.size() == 0) cv.fail("expected at least one colour");
        // A short list repeats: index 5 with three colours takes entry 2. The loop below reads the
        // other entries too, so a bad one fails whatever the index.
        desc.color = readColor(cv.at(size_t(index) % cv.size()));
        for (size_t i = 0; i < cv.size(); ++i) readColor(cv.at(i));
    } else if (v.has("color")) {
        desc.color = readColor(v["color"]);
    }
    if (v.has("accent")) desc.accent = readColor(v["accent"]);
    desc.glyph = v.str("glyph", "");
    desc.label = v.str("label", "");
    if (number) desc.label = expandNumber(desc.label, *number);
    const std::string caption = v.str("caption", "bottom");
    if (caption != "top" && caption != "bottom") v["caption"].fail("caption must be \"top\" or \"bottom\"");
    desc.captionOnTop = caption == "top";
    desc.variant = v.integer("variant", index);
    // Painters use the variant in remainders and array indexes, where a negative value would go
    // out of range.
    if (desc.variant < 0) v["variant"].fail("variant must not be negative");
    return desc;
}

SurfacePtr renderPicture(const PictureDescription& desc) {
    const KindInfo* kind = findKind(desc.kind);
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, desc.width, desc.height));
    // Cairo clears a new image surface, so an unknown kind gives a fully transparent picture.
    if (!kind) return surface;
    cairo_t* cr = cairo_create(surface.get());
    double w = desc.width, h = desc.height;
    Rgba main = desc.color.value_or(parseColor(kind->color).value_or(Rgba{}));
    Rgba accent = desc.accent.value_or(parseColor(kind->accent).value_or(Rgba{}));

    bool caption = !desc.label.empty() && !kind->ownsLabel && w >= 32 && h >= 32;
    // 17% of the height, held within 10 to 26 pixels: 100 gives 17, 256 gives 26.
    double captionH = caption ? std::clamp(h * 0.17, 10.0, 26.0) : 0;
    Box area{0, 0, w, h};
    if (!kind->fills) {
        double margin = std::max(1.0, std::min(w, h) * 0.04);
        area = area.inset(margin);
        area.h -= captionH;
        if (desc.captionOnTop) area.y += captionH;
    }
    Pen pen(cr, area, desc, main, accent);
    kind->paint(pen);

    if (caption) {
        const double pillY = desc.captionOnTop ? std::max(1.0, h * 0.01) : h - captionH - std::max(1.0, h * 0.01);
        Box pill{w * 0.06, pillY, w * 0.88, captionH};
        // A second pen over the whole surface, because the first is confined to the area that
        // leaves the caption out. The pill comes last so that it lies over kinds that fill their
        // box.
        Pen lp(cr, Box{0, 0, w, h}, desc, main, accent);
        lp.rrect(pill, captionH / 2);
        lp.fill(Rgba{1, 1, 1, 0.82});
        lp.text(desc.label, pill.inset(1), Rgba{0.36, 0.34, 0.41, 1}, captionH * 0.78);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

std::string encodePng(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

}  // namespace assetgen

namespace assetgen {

void releaseFontCaches() {
    // Cairo's caches hold fontconfig objects, so they go before FcFini.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace assetgen
