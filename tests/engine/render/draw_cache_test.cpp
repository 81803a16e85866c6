// The draw cache admits a way of drawing only once it is asked for in two frames running, so
// that pictures moving every frame, or shown for a single frame, never take room in it; and a
// frame builds new entries only up to its share, so a screen's first frames do not build all
// of them at once.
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

TEST(DrawCache, AFrameAdmitsNewEntriesUpToItsShare) {
    // 64 KiB a frame; an entry of 64 × 64 is 16 KiB, of 256 × 128 128 KiB.
    DrawCache cache(1 << 20, 64 << 10);
    auto insert = [&cache](uint64_t id, int w, int h) {
        DrawCache::Key key;
        key.texture = id;
        key.w = w, key.h = h;
        return cache.insert(key, w, h, 0, 0) != nullptr;
    };
    for (uint64_t id = 1; id <= 4; ++id) EXPECT_TRUE(insert(id, 64, 64)) << "entry " << id;
    EXPECT_FALSE(insert(5, 64, 64)) << "past the frame's share";
    cache.nextFrame();
    EXPECT_TRUE(insert(5, 64, 64)) << "the next frame";
    cache.nextFrame();
    EXPECT_TRUE(insert(6, 256, 128)) << "bigger than a frame's share, but first in its frame";
    EXPECT_FALSE(insert(7, 64, 64));
    EXPECT_EQ(cache.size(), 6u);
}
