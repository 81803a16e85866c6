#pragma once
// The game is laid out for portrait screens (3:4 to 9:16). A window wider than 3:4 shows the
// game in a 3:4 frame of the window's full height; narrower windows use the window as it is.
#include <algorithm>

namespace desktop {

struct FrameSize {
    int width, height;
};

inline FrameSize frameForWindow(int windowWidth, int windowHeight) {
    // w / h > 3 / 4, in integers.
    if (windowWidth * 4 > windowHeight * 3) return {std::max(1, windowHeight * 3 / 4), windowHeight};
    return {windowWidth, windowHeight};
}

}  // namespace desktop
