/*
 * Checks the engine's basics: reference-counted creation through the autorelease pool, rectangle
 * and affine arithmetic, and seeded random draws. The pool and the generator are shared by the
 * whole process, so the tests clear or seed them at the point where the result depends on it.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Geometry.h"
#include "engine/core/Random.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// Counts its live instances in a static, so a test can see a destruction without touching the dead
// object.
struct Counted : Ref {
    static inline int alive = 0;
    bool ok = true;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init(bool succeed) { return ok = succeed; }
};

}  // namespace

TEST(Create, SuccessAutoreleasesAndFailureDestroys) {
    Counted::alive = 0;
    Counted* c = createObject<Counted>(true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(c));
    // An object whose init() fails is destroyed at once instead of waiting in the pool, so the
    // count goes back to 1.
    EXPECT_EQ(createObject<Counted>(false), nullptr);
    EXPECT_EQ(Counted::alive, 1);
    // RefPtr takes its own reference beside the pool's. Clearing the pool drops one of the two,
    // and reset() drops the last.
    RefPtr<Counted> kept(c);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Rect, ContainsEdgesAndIntersectsUnlessStrictlyApart) {
    Rect r(0, 0, 10, 10);
    struct { Vec2 p; bool inside; } points[] = {
        {{0, 0}, true}, {{10, 10}, true}, {{5, 10}, true}, {{10.01f, 5}, false}, {{-0.01f, 5}, false}};
    for (auto& c : points) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    struct { Rect other; bool hit; } rects[] = {
        {{10, 0, 5, 5}, true},      // touching edge
        {{10, 10, 5, 5}, true},     // touching corner
        {{10.5f, 0, 5, 5}, false},  // strictly apart on x
        {{0, -6, 5, 5}, false},     // strictly apart on y
        {{2, 2, 1, 1}, true}};      // inside
    for (auto& c : rects) EXPECT_EQ(r.intersectsRect(c.other), c.hit);
}

TEST(AffineTransform, InverseUndoesAndSingularIsSafe) {
    AffineTransform t{2, 0.5f, -1, 3, 10, -4};
    Vec2 p(3, 7);
    Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // The determinant is 0, so no inverse exists; the result sends every point to the origin
    // instead of dividing by zero.
    AffineTransform singular{0, 0, 0, 0, 5, 5};
    EXPECT_EQ(singular.inverse().apply(p), Vec2(0, 0));
}

TEST(Random, SeededDrawsRepeatAndStayInInclusiveBounds) {
    Random::getInstance().seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(random(1, 3));
    Random::getInstance().seed(42);
    bool sawMin = false, sawMax = false;
    // A hundred draws from three values miss an end with a chance of about (2/3)^100, and the
    // fixed seed makes the outcome repeatable.
    for (int i = 0; i < 100; ++i) {
        int v = random(1, 3);
        EXPECT_EQ(v, first[size_t(i)]);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
        sawMin |= v == 1;
        sawMax |= v == 3;
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(random(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float f = random(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        // Unlike the integer draws, the float range leaves out its upper bound.
        EXPECT_LT(f, 1.5f);
    }
}
