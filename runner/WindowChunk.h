#pragma once
// A script chunk written for the running window: points of the 768 × 1024 design frame of the
// centred room layouts become window pixels, so one chunk plays on any window size. Rooms
// that place their touches by layout coordinates build on it. Main thread only.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/runtime/Director.h"

namespace runner {

struct Spot {
    float x, y;
};

class WindowChunk {
public:
    WindowChunk() {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        _w = win.width;
        _h = win.height;
        _small = std::min(_w / 768, _h / 1024);
        _big = std::max(_w / 768, _h / 1024);
    }
    // A design-frame point of the centred layouts, in window pixels.
    Spot frame(Spot p) const { return {_w / 2 + (p.x - 384) * _small, _h / 2 + (p.y - 512) * _small}; }
    void line(const std::string& text) { _out += text + "\n"; }
    void point(const char* command, Spot p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.1f %.1f", command, double(p.x), double(p.y));
        line(buf);
    }
    std::string text() const { return _out; }

protected:
    float _w = 768, _h = 1024, _small = 1, _big = 1;

private:
    std::string _out;
};

}  // namespace runner
