#pragma once
// Owning handle for a pixman image (internal to the renderer). Main thread only.
#include <pixman.h>

#include <memory>

namespace engine {

struct PixmanImageDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// pixman's 16-bit colour channels from 8-bit ones.
inline pixman_color_t pixmanColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return pixman_color_t{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

// A solid source or mask; `componentAlpha` multiplies each channel by its own value.
inline PixmanImage solidImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool componentAlpha = false) {
    pixman_color_t color = pixmanColor(r, g, b, a);
    PixmanImage image(pixman_image_create_solid_fill(&color));
    if (image && componentAlpha) pixman_image_set_component_alpha(image.get(), 1);
    return image;
}

}  // namespace engine
