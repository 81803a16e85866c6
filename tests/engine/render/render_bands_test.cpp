// Frames composited in horizontal bands on several threads against the same frames drawn on
// one: equal to the byte, whatever the band count, for every way a draw reaches the frame
// (turned, magnified and tinted pictures, meshes, solids, cached draws, clipping, render
// textures drawn in the middle of a frame) and while the caches push out entries that draws
// earlier in the frame still read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

constexpr int kWidth = 160, kHeight = 200;

Texture2D* pattern(int w, int h, uint8_t alpha) {
    return render_test::makeTexture(w, h, [=](int x, int y) {
        return Color4B(uint8_t(40 + x * 7), uint8_t(200 - y * 5), uint8_t((x * y) & 255), alpha);
    });
}

// A picture with a transparent ring (sampled edges) and a soft inside.
Texture2D* ringed(int side) {
    return render_test::makeTexture(side, side, [side](int x, int y) {
        if (x == 0 || y == 0 || x == side - 1 || y == side - 1) return Color4B(0, 0, 0, 0);
        return Color4B(uint8_t(x * 9), 120, uint8_t(y * 11), uint8_t(120 + (x + y) % 136));
    });
}

// Draws its texture as triangles: several pieces (no antialiasing), tinted, or added.
class MeshNode : public Node {
public:
    static MeshNode* create(Texture2D* texture, Color4B rgba, bool additive, bool pieces) {
        MeshNode* n = createObject<MeshNode>();
        n->_texture = texture, n->_rgba = rgba, n->_additive = additive, n->_pieces = pieces;
        return n;
    }
    void draw(Renderer& renderer, const AffineTransform& world) override {
        // A 3 × 2 grid of quads, the middle row's corners pulled about so the pieces differ.
        std::vector<float> positions, uvs;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 3; ++i) {
                const float wobble = _pieces && j == 1 ? float((i % 2) * 6 - 3) : 0;
                positions.push_back(float(i) * 20 + wobble), positions.push_back(float(j) * 24 - wobble);
                uvs.push_back(float(i) / 3), uvs.push_back(1 - float(j) / 2);
            }
        std::vector<uint16_t> indices;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                const uint16_t a = uint16_t(j * 4 + i), b = uint16_t(a + 1), c = uint16_t(a + 4),
                               d = uint16_t(a + 5);
                for (uint16_t v : {a, b, d, a, d, c}) indices.push_back(v);
            }
        renderer.drawTexturedTriangles(_texture.get(), positions.data(), uvs.data(), positions.size() / 2,
                                       indices.data(), indices.size(), world, _rgba, _additive);
    }

private:
    RefPtr<Texture2D> _texture;
    Color4B _rgba;
    bool _additive = false, _pieces = false;
};

// Draws into a render texture during the frame's walk, which the next sibling then shows.
class PaintsDuringDraw : public Node {
public:
    static PaintsDuringDraw* create(RenderTexture* target) {
        PaintsDuringDraw* n = createObject<PaintsDuringDraw>();
        n->_target = target;
        n->_brush = Sprite::createWithTexture(ringed(12));
        return n;
    }
    void draw(Renderer&, const AffineTransform&) override {
        ++_strokes;
        _brush->setPosition(float(4 + (_strokes * 7) % 30), float(6 + (_strokes * 5) % 20));
        _brush->setRotation(float(_strokes * 13));
        _target->visit(_brush.get());
    }

private:
    RefPtr<RenderTexture> _target;
    RefPtr<Sprite> _brush;
    int _strokes = 0;
};

// A scene and how it changes from one frame to the next (moving content leaves the draw
// cache; still content enters it).
struct Case {
    const char* name;
    std::function<void(Scene*)> build;
    std::function<void(Scene*, int frame)> step;
    int frames = 3;
};

void pictures(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(30, 40, 50, 255)));
    for (int i = 0; i < 14; ++i) {
        Sprite* s = Sprite::createWithTexture(i % 3 ? pattern(18 + i, 14 + i % 5, 255) : ringed(16));
        s->setPosition(12.0f + float(i * 37 % 140), 10.0f + float(i * 53 % 185) + 0.37f * float(i));
        s->setRotation(float(i * 23 % 90) - 30);
        s->setScale(i % 4 == 0 ? 3.3f : 0.6f + 0.2f * float(i % 5), i % 4 == 0 ? 2.7f : 1.1f);
        if (i % 5 == 1) s->setColor(Color3B(250, 140, 60));
        if (i % 3 == 2) s->setOpacity(uint8_t(90 + i * 9));
        s->setTag(i);
        scene->addChild(s);
    }
    // Upright and magnified (edges from the box of pixel centres), and a whole-pixel copy.
    Sprite* panel = Sprite::createWithTexture(pattern(4, 3, 255));
    panel->setPosition(80.3f, 100.6f);
    panel->setScale(30, 41);
    panel->setOpacity(200);
    scene->addChild(panel, -1);
    Sprite* copy = Sprite::createWithTexture(pattern(40, 60, 255));
    copy->setPosition(40, 150);
    scene->addChild(copy);
    LayerColor* veil = LayerColor::create(Color4B(255, 30, 140, 120), 90, 40);
    veil->setPosition(30, 60);
    veil->setRotation(17);
    scene->addChild(veil);
    LayerColor* bar = LayerColor::create(Color4B(250, 250, 250, 255), 160, 7);
    bar->setPosition(0, 99.5f);
    scene->addChild(bar);
}

void movePictures(Scene* scene, int frame) {
    for (int i = 0; i < 14; i += 2)
        if (Node* s = scene->getChildByTag(i)) {
            s->setPosition(s->getPosition() + Vec2(0.3f * float(frame), -0.45f));
            s->setRotation(s->getRotation() + 1.5f);
        }
}

void meshes(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(10, 10, 20, 255)));
    struct {
        Color4B rgba;
        bool additive, pieces;
        float x, y, turn, scale;
    } meshes[] = {
        {{255, 255, 255, 255}, false, true, 10, 20, 10, 1.4f},
        {{255, 160, 90, 230}, false, true, 60, 120, -25, 1.1f},
        {{120, 200, 255, 255}, true, false, 30, 80, 40, 2.2f},
        {{255, 255, 255, 140}, false, false, 90, 10, 5, 0.8f},
        {{200, 255, 120, 255}, false, false, 5, 140, 70, 1.6f},
        {{255, 90, 90, 200}, true, true, 70, 60, -60, 1.3f},
    };
    for (const auto& m : meshes) {
        MeshNode* n = MeshNode::create(ringed(24), m.rgba, m.additive, m.pieces);
        n->setPosition(m.x, m.y);
        n->setRotation(m.turn);
        n->setScale(m.scale);
        scene->addChild(n);
    }
}

void turnMeshes(Scene* scene, int) {
    for (Node* n : scene->getChildren()) n->setRotation(n->getRotation() + 2.5f);
}

// Clipping nodes and a render texture painted during the walk, between banded draws; the
// first draw of the frame is a clip, over the pending clear.
void clipsAndTextures(Scene* scene) {
    Sprite* stencil = Sprite::createWithTexture(ringed(40));
    stencil->setPosition(60, 150);
    stencil->setScale(2.5f);
    stencil->setRotation(20);
    ClippingNode* first = ClippingNode::create(stencil);
    first->setAlphaThreshold(0.4f);
    Sprite* inside = Sprite::createWithTexture(pattern(70, 60, 255));
    inside->setPosition(60, 150);
    inside->setRotation(-10);
    first->addChild(inside);
    // A clip inside the clip, then more content after it.
    LayerColor* slit = LayerColor::create(Color4B(255, 255, 255, 255), 70, 16);
    slit->setPosition(30, 140);
    slit->setRotation(-28);
    ClippingNode* nested = ClippingNode::create(slit);
    Sprite* behindSlit = Sprite::createWithTexture(ringed(30));
    behindSlit->setPosition(62, 148);
    behindSlit->setScale(2.2f);
    nested->addChild(behindSlit);
    first->addChild(nested);
    Sprite* afterNested = Sprite::createWithTexture(pattern(20, 44, 230));
    afterNested->setPosition(75, 160);
    afterNested->setRotation(50);
    first->addChild(afterNested);
    scene->addChild(first);
    // Straight after, a second clip over the frame: it needs the mask and layer the first holds.
    LayerColor* window = LayerColor::create(Color4B(255, 255, 255, 255), 60, 50);
    window->setPosition(70, 110);
    window->setRotation(12);
    ClippingNode* second = ClippingNode::create(window);
    Sprite* throughWindow = Sprite::createWithTexture(pattern(64, 64, 255));
    throughWindow->setPosition(100, 135);
    throughWindow->setRotation(-40);
    second->addChild(throughWindow);
    scene->addChild(second);
    Sprite* after = Sprite::createWithTexture(pattern(50, 30, 200));
    after->setPosition(100, 120);
    after->setRotation(33);
    scene->addChild(after);

    RenderTexture* canvas = RenderTexture::create(48, 36);
    canvas->beginWithClear(0.9f, 0.9f, 0.7f, 1);
    canvas->end();
    scene->addChild(PaintsDuringDraw::create(canvas));
    canvas->setPosition(50, 60);
    canvas->setRotation(-12);
    canvas->setScale(1.7f);
    scene->addChild(canvas);
    LayerColor* square = LayerColor::create(Color4B(255, 255, 255, 255), 50, 50);
    square->setPosition(80, 20);
    square->setRotation(30);
    ClippingNode* inverted = ClippingNode::create(square);
    inverted->setInverted(true);
    inverted->addChild(LayerColor::create(Color4B(40, 200, 90, 160), 160, 90));
    // Painted into a render texture from inside the clip's content, and shown after it.
    RenderTexture* pad = RenderTexture::create(30, 30);
    pad->beginWithClear(0.1f, 0.5f, 0.5f, 0.8f);
    pad->end();
    inverted->addChild(PaintsDuringDraw::create(pad));
    Sprite* overPad = Sprite::createWithTexture(pattern(30, 20, 255));
    overPad->setPosition(100, 40);
    overPad->setRotation(-15);
    inverted->addChild(overPad);
    scene->addChild(inverted);
    pad->setPosition(30, 185);
    scene->addChild(pad);
    Sprite* last = Sprite::createWithTexture(canvas->getTexture());
    last->setPosition(120, 170);
    last->setScale(0.8f);
    last->setColor(Color3B(255, 200, 200));
    scene->addChild(last);
}

// More tints than the tint cache holds, so it pushes out copies drawn earlier in the same
// frame; and still pictures whose cached draws overflow the draw cache within one frame.
void overflowingCaches(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(0, 0, 60, 255)));
    Texture2D* dot = pattern(6, 6, 255);
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::createWithTexture(dot);
        s->setPosition(float(3 + i * 13 % 155), float(3 + i * 7 % 195));
        s->setColor(Color3B(uint8_t(i), uint8_t(255 - i / 2), uint8_t(i * 3)));
        scene->addChild(s);
    }
    for (int i = 0; i < 4; ++i) {
        Sprite* big = Sprite::createWithTexture(ringed(20));
        big->setPosition(20.0f + float(i) * 40, 100);
        big->setScale(100);  // 2000 × 2000 pixels cached, mostly outside the frame
        big->setOpacity(uint8_t(60 + i * 30));
        scene->addChild(big);
    }
}

std::vector<std::vector<uint32_t>> drawFrames(const Case& c, int threads) {
    Harness h(Size(kWidth, kHeight));
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setThreads(threads);
    c.build(h.scene());
    std::vector<std::vector<uint32_t>> frames;
    for (int f = 0; f < c.frames; ++f) {
        if (c.step && f) c.step(h.scene(), f);
        Director::getInstance()->drawFrame();
        const uint32_t* p = renderer->getFramePixels();
        frames.emplace_back(p, p + size_t(kWidth) * kHeight);
    }
    renderer->setThreads(1);
    return frames;
}

}  // namespace

TEST(RenderBands, FramesInBandsAreTheOneThreadFramesToTheByte) {
    const Case cases[] = {
        {"pictures", pictures, movePictures, 4},
        {"meshes", meshes, turnMeshes, 3},
        {"clips and render textures", clipsAndTextures, nullptr, 3},
        {"overflowing caches", overflowingCaches, nullptr, 3},
    };
    for (const Case& c : cases) {
        const auto expected = drawFrames(c, 1);
        for (int threads : {2, 3, 4, 7}) {
            const auto actual = drawFrames(c, threads);
            for (size_t f = 0; f < expected.size(); ++f) {
                size_t first = 0;
                while (first < expected[f].size() && expected[f][first] == actual[f][first]) ++first;
                EXPECT_EQ(first, expected[f].size())
                    << c.name << ", " << threads << " threads, frame " << f << ": first difference at ("
                    << first % kWidth << ", " << first / kWidth << ")";
            }
        }
    }
}

TEST(RenderBands, TheThreadCountIsHeldWithinItsRange) {
    Renderer renderer(Size(8, 8));
    EXPECT_EQ(renderer.getThreads(), 1);
    const struct { int asked, got; } cases[] = {{4, 4}, {0, 1}, {-3, 1}, {1000, 64}, {1, 1}};
    for (const auto& c : cases) {
        renderer.setThreads(c.asked);
        EXPECT_EQ(renderer.getThreads(), c.got) << c.asked;
    }
}
