/*
 * Plays the salon's styles 0 to 3 in turn and writes PNG frames of their stages to
 * /tmp/salon_shots. open() comes before every choice, and the steps after it build on one another,
 * so their order matters. Nothing is asserted here; the pictures are the result.
 */
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "tests/game/salon_support.h"
using namespace engine;
namespace {
void shot(const char* name) {
    Director::getInstance()->drawFrame();
    Image* image = Director::getInstance()->getRenderer()->newFrameImage();
    image->saveToFile(std::string("/tmp/salon_shots/") + name + ".png");
    image->release();
}
class Shots : public salon_test::SalonTest {};
TEST_F(Shots, Take) {
    open();
    shot("choice");
    choose(0);
    shot("h0_s0");
    for (int g = 1; g <= 6; ++g) { stroke(g); settle(); }
    shot("h0_final");
    for (int style : {1, 2, 3}) {
        open(); choose(style);
        std::string n = "h" + std::to_string(style) + "_s0";
        shot(n.c_str());
    }
    open(); choose(1);
    for (int g = 1; g <= 4; ++g) { stroke(g); settle(); }
    onHead(); settle();
    shot("h1_final");
    open(); choose(2);
    // Only the first pass takes a picture between onHead() and settle(), one second in, so it
    // shows the step still under way.
    for (int i = 0; i < 4; ++i) { onHead(); if (i == 0) { harness().seconds(1.0f); shot("h2_cutting"); } settle(); }
    shot("h2_final");
    open(); choose(3);
    onHead(); settle(); stroke(2); settle(); stroke(3); settle();
    shot("h3_final");
}
}
