// The draw cache admits a way of drawing only once it is asked for in two frames running, so
// that pictures moving every frame, or shown for a single frame, never take room in it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/DrawCache.h"

using namespace engine;

TEST(DrawCache, AdmitsOnlyWhatIsAskedForInTwoFramesRunning) {
    struct Case {
        const char* what;
        const char* frames;  // per frame: 'o' offered once, 'w' offered twice, '.' not offered
        bool admittedLast;   // what the last offer answers
    };
    const Case cases[] = {
        {"first time", "o", false},
        {"twice in one frame", "w", false},
        {"two frames running", "oo", true},
        {"twice, then again the next frame", "wo", true},
        {"with a frame between", "o.o", false},
        {"three frames running", "ooo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawCache cache(1 << 20);
        DrawCache::Key key;
        key.texture = 7;
        key.w = key.h = 4;
        bool answer = false;
        const std::string frames = c.frames;
        for (size_t f = 0; f < frames.size(); ++f) {
            if (f) cache.nextFrame();
            if (frames[f] == '.') continue;
            answer = cache.offer(key);
            if (frames[f] == 'w') answer = cache.offer(key);
        }
        EXPECT_EQ(answer, c.admittedLast);
    }
}
