// Compares a game frame (a headless screenshot) with the region of a desktop window picture
// where that frame was shown, pixel for pixel. Prints the number of differing pixels and the
// largest channel difference; exits 0 when at most ALLOWED pixels (default 0) differ by more than
// TOLERANCE (default 0), 1 otherwise or on a file it cannot read.
// Usage: png_frame_diff WINDOW.png FRAME.png X Y [TOLERANCE [ALLOWED]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr, "usage: png_frame_diff WINDOW.png FRAME.png X Y [TOLERANCE [ALLOWED]]\n");
        return 1;
    }
    engine::RefPtr<engine::Image> window(new engine::Image()), frame(new engine::Image());
    window->release();
    frame->release();
    if (!window->initWithImageFile(argv[1]) || !frame->initWithImageFile(argv[2])) {
        std::fprintf(stderr, "png_frame_diff: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const int ox = std::atoi(argv[3]), oy = std::atoi(argv[4]), tolerance = argc >= 6 ? std::atoi(argv[5]) : 0;
    const long allowed = argc == 7 ? std::atol(argv[6]) : 0;
    if (ox < 0 || oy < 0 || ox + frame->getWidth() > window->getWidth() ||
        oy + frame->getHeight() > window->getHeight()) {
        std::fprintf(stderr, "png_frame_diff: the frame does not fit the window picture at %d,%d\n", ox, oy);
        return 1;
    }
    long differing = 0;
    int largest = 0, x0 = frame->getWidth(), y0 = frame->getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < frame->getHeight(); ++y) {
        const uint8_t* f = frame->getData() + size_t(y) * size_t(frame->getWidth()) * 4;
        const uint8_t* w = window->getData() + (size_t(oy + y) * size_t(window->getWidth()) + size_t(ox)) * 4;
        for (int x = 0; x < frame->getWidth(); ++x) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(f[x * 4 + c]) - int(w[x * 4 + c])));
            largest = std::max(largest, d);
            if (d > tolerance) {
                ++differing;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    std::printf("%ld pixels differ by more than %d (largest difference %d)", differing, tolerance, largest);
    if (differing) std::printf(", within x %d..%d, y %d..%d of the frame", x0, x1, y0, y1);
    std::printf("\n");
    return differing <= allowed ? 0 : 1;
}
