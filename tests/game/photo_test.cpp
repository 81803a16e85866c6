// Photo capture and the photo screen: size and scale, the shared texture, what is left out
// of the picture, one write per photo screen and the host calls that follow.
#include <filesystem>

#include "engine/render/Image.h"
#include "game/app/GameBGLayer.h"
#include "game/host/HostBridge.h"
#include "game/host/PrintScreen.h"
#include "game/interaction/ButtonMediator.h"
#include "tests/game/scene_fixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// A room with a visible panel and a tray that the photo must leave out.
class PanelRoom : public ButtonMediator, public PhotoRoomHooks {
public:
    // The override table gets this as a plain function without arguments, so a choice for the next
    // room has to travel through the static below.
    static ButtonMediator* make() { return engine::createObject<PanelRoom>(); }
    // Read once, in `init`, so a test must set it before `start` builds the room; changing it
    // later leaves a room already built as it is.
    static inline bool trayVisible = false;
    bool init() override {
        if (!ButtonMediator::init()) return false;
        panel = LayerColor::create(Color4B(255, 0, 0, 255), 200, 200);
        panel->setPosition(500, 300);
        addChild(panel);
        tray = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
        tray->setPosition(100, 100);
        tray->setVisible(trayVisible);
        addChild(tray);
        return true;
    }
    // The tray is listed even when it is already invisible, so whoever hides these nodes has to
    // put back the visibility each one had and not simply show them all again.
    std::vector<Node*> nodesHiddenInPhoto() override { return {panel, tray}; }
    Node* panel = nullptr;
    Node* tray = nullptr;
};

// The defaulted comparison covers all four channels and also supplies `!=`, so two pixels that
// differ in alpha alone count as different.
struct Pixel {
    uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// Image rows run from the top while world y runs upwards, so the row is flipped: in a picture 1024
// high, y 200 is read from row 823. The point must lie inside the texture, as nothing is clamped
// here.
Pixel pixelAt(RenderTexture* texture, Vec2 world) {
    RefPtr<Image> image(texture->newImage());
    // `newImage` hands over a reference of its own and the `RefPtr` has taken another; dropping
    // the first leaves the `RefPtr` as sole owner, and the image goes when the function returns.
    image->release();
    int x = int(world.x), y = image->getHeight() - 1 - int(world.y);
    const uint8_t* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class PhotoTest : public SceneTest {
protected:
    explicit PhotoTest(Size window = Size(768, 1024)) : SceneTest(window) {}
    // Makes the host answer the path question with `path` and accept the three calls that can
    // follow. Registering a method does not count as calling it: `photoCalls` is still expected to
    // be empty after this until a button has had its effect.
    void offerPath(const std::filesystem::path& path) {
        game().host().addMethod(HostBridge::kActivityClass, "getSDPictures", HostBridge::kStringSignature,
                                [path](const std::vector<std::string>&) { return path.string(); });
        for (const char* m : {"savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"})
            game().host().addMethod(HostBridge::kActivityClass, m, HostBridge::kVoidSignature);
    }
    // Needs a running scene, so `start` comes first. The photo screen goes in under the tag by
    // which other tests look it up, and one frame passes before a test touches its buttons.
    PrintScreen* openPhoto() {
        PrintScreen* photo = PrintScreen::create();
        Director::getInstance()->getRunningScene()->addChild(photo, 0, GameScene::kTagPhoto);
        harness().frames(1);
        return photo;
    }
    // Keeps the order in which the host was called. The filter drops the path question and calls
    // unrelated to photos, so tests can compare the whole list exactly.
    std::vector<std::string> photoCalls() {
        std::vector<std::string> out;
        for (const std::string& name : game().host().methodNames())
            if (name.find("PrintScreen") != std::string::npos) out.push_back(name);
        return out;
    }
    // The fixture is built anew for each test, so every test has its own directory and can count
    // the files in it.
    testing_support::TempDir _pictures;
};

// The two axes stretch differently here, 1080 / 768 = 1.40625 across and 1920 / 1024 = 1.875 up,
// so a position computed with the wrong axis does not pass.
class PhotoTallTest : public PhotoTest {
protected:
    PhotoTallTest() : PhotoTest(Size(1080, 1920)) {}
};

TEST_F(PhotoTallTest, TheCaptureIsWindowSizedAndShownAtPointEightFive) {
    start(1);
    PrintScreen* photo = openPhoto();
    auto* capture = dynamic_cast<RenderTexture*>(photo->getPhoto());
    ASSERT_NE(capture, nullptr);
    // The texture keeps the full window resolution; the 0.85 is only the scale of the node, which
    // shows the 1080 wide capture 918 wide.
    EXPECT_EQ(capture->getTexture()->getPixelsWide(), 1080);
    EXPECT_EQ(capture->getTexture()->getPixelsHigh(), 1920);
    EXPECT_FLOAT_EQ(capture->getScale(), 0.85f);
    float sy = 1920.0f / 1024;
    // The centre of the window raised by 25 design units: 960 + 25 * 1.875 = 1006.875.
    EXPECT_EQ(capture->getPosition(), Vec2(540, 960 + 25 * sy));
    float sx = 1080.0f / 768;
    // Thirty design units in from the top right corner, each axis by its own factor: 1080 -
    // 42.1875 = 1037.8125 and 1920 - 56.25 = 1863.75.
    EXPECT_EQ(photo->getCloseButton()->getPosition(), Vec2(1080 - 30 * sx, 1920 - 30 * sy));
    EXPECT_EQ(photo->getKeepButton()->getAnchorPoint(), Vec2(1, 0));
}

TEST_F(PhotoTest, TwoPhotoScreensShareOneTextureAndTheSecondShowsTheNewScene) {
    GameScene* scene = start(1);
    PrintScreen* first = openPhoto();
    RenderTexture* texture = PrintScreenManager::getInstance()->getPhotoTexture();
    // The colour is copied out now because the second photo is drawn into this same texture, after
    // which the first picture can no longer be read.
    Pixel before = pixelAt(texture, Vec2(384, 200));
    first->removeFromParent();
    harness().frames(1);

    // An opaque layer as large as the window, above the room at order 5, so the sampled point has
    // a known colour whatever the room draws there.
    LayerColor* change = LayerColor::create(Color4B(0, 255, 0, 255), 768, 1024);
    scene->addChild(change, 5);
    PrintScreen* second = openPhoto();
    EXPECT_EQ(second->getPhoto(), texture);
    EXPECT_EQ(PrintScreenManager::getInstance()->getPhotoTexture(), texture);
    Pixel after = pixelAt(texture, Vec2(384, 200));
    EXPECT_NE(after, before);
    // The inequality alone would pass for any change at all; this pins the new picture to the
    // green layer.
    EXPECT_EQ(after, (Pixel{0, 255, 0, 255}));
}

TEST_F(PhotoTest, KeepThenMailWritesOnceAndCallsTheHostTwice) {
    auto path = _pictures / "DCIM" / "amber" / "photo.png";  // folders that do not exist yet
    offerPath(path);
    start(3);
    PrintScreen* photo = openPhoto();
    harness().tap(at(photo->getKeepButton()));
    // Two frames are enough for the file to be on disk but not for the host call, which follows
    // after a short delay. The empty list below and the filled one after a quarter of a second
    // mark the two ends of that delay.
    harness().frames(2);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Kept to compare after the mail button: a second write of the same picture would move this
    // time even if the file stayed where it is.
    auto written = std::filesystem::last_write_time(path);
    EXPECT_TRUE(photoCalls().empty());
    harness().seconds(0.25f);
    EXPECT_EQ(photoCalls(), std::vector<std::string>{"savePrintScreen"});

    harness().tap(at(photo->getEmailButton()));
    harness().seconds(0.25f);
    EXPECT_EQ(photoCalls(), (std::vector<std::string>{"savePrintScreen", "sendEmailPrintScreen"}));
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
    // The mail has to reuse the file that the keep button wrote, so the host is asked for a path
    // only once over both buttons.
    int asked = 0;
    for (const std::string& name : game().host().methodNames()) asked += name == "getSDPictures";
    EXPECT_EQ(asked, 1);
    // Counts through the whole tree, since the photo lies two folders down and a stray second file
    // could land at any level. Directories do not count.
    size_t files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(_pictures.path());
         it != std::filesystem::recursive_directory_iterator(); ++it)
        files += it->is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(PhotoTest, KeepAndMailWithinTheNotifyDelayReachTheHostAsASaveAndAMail) {
    offerPath(_pictures / "photo.png");
    start(3);
    PrintScreen* photo = openPhoto();
    harness().tap(at(photo->getKeepButton()));
    // Short enough that the call for the keep button is still pending when the mail button is
    // tapped. Both must then arrive, in the order of the taps, and neither may replace the other.
    harness().seconds(0.05f);
    harness().tap(at(photo->getEmailButton()));
    harness().seconds(0.5f);
    EXPECT_EQ(photoCalls(), (std::vector<std::string>{"savePrintScreen", "sendEmailPrintScreen"}));
}

TEST_F(PhotoTest, AHostWithoutAPathGetsNoFileButStillItsCall) {
    testing_support::QuietLog quiet;
    // Registered without a handler, so the question is accepted but brings back no path to write
    // to.
    game().host().addMethod(HostBridge::kActivityClass, "getSDPictures", HostBridge::kStringSignature);
    game().host().addMethod(HostBridge::kActivityClass, "savePrintScreen", HostBridge::kVoidSignature);
    start(1);
    PrintScreen* photo = openPhoto();
    harness().tap(at(photo->getKeepButton()));
    harness().seconds(0.3f);
    EXPECT_EQ(photoCalls(), std::vector<std::string>{"savePrintScreen"});
    EXPECT_TRUE(std::filesystem::is_empty(_pictures.path()));
}

TEST_F(PhotoTest, TheMenuAndPanelsAreNeverInThePhotoAndAHiddenTrayStaysHidden) {
    for (bool trayVisible : {false, true}) {
        // Set before `start`, which builds the room. With false the tray begins invisible, and the
        // photo must not leave it visible; with true it must come back.
        PanelRoom::trayVisible = trayVisible;
        GameSceneHouses::overrideContentForTesting(5, &PanelRoom::make);
        GameScene* scene = start(5);
        auto* room = dynamic_cast<PanelRoom*>(scene->getChildByTag(GameScene::kTagContent));
        ASSERT_NE(room, nullptr);
        Vec2 menuPoint = at(MenuLayer::XMenuSprite);

        // What the screen shows with the menu drawn, for contrast.
        RefPtr<RenderTexture> screen(RenderTexture::create(768, 1024));
        screen->beginWithClear(0, 0, 0, 0);
        screen->visit(scene);
        screen->end();

        RenderTexture* photo = PrintScreenManager::getInstance()->printScreen();
        // Taking the photo hides these nodes for one drawing only. The tray is compared with its
        // earlier state, not with true.
        EXPECT_TRUE(room->panel->isVisible());
        EXPECT_EQ(room->tray->isVisible(), trayVisible);
        EXPECT_TRUE(scene->getMenuLayer()->isVisible());
        // The panel is 200 square from (500, 300), so this point is its middle. The next line
        // proves that the panel really shows there when nothing is hidden, without which its
        // absence from the photo would mean little.
        EXPECT_NE(pixelAt(photo, Vec2(600, 400)), (Pixel{255, 0, 0, 255}));
        EXPECT_EQ(pixelAt(screen.get(), Vec2(600, 400)), (Pixel{255, 0, 0, 255}));
        EXPECT_NE(pixelAt(photo, Vec2(150, 150)), (Pixel{0, 0, 255, 255}));

        // The photo equals the scene drawn without its menu layer.
        Pixel shown = pixelAt(screen.get(), menuPoint);
        // From here the hiding is done by hand to draw a reference picture. Nothing is put back,
        // so the checks on restored visibility have to come before this.
        scene->getMenuLayer()->setVisible(false);
        RefPtr<RenderTexture> bare(RenderTexture::create(768, 1024));
        bare->beginWithClear(0, 0, 0, 0);
        room->panel->setVisible(false);
        room->tray->setVisible(false);
        bare->visit(scene);
        bare->end();
        // Shows that the menu does paint something at this point; otherwise the equality below
        // would hold for a photo with the menu in it too.
        EXPECT_NE(shown, pixelAt(bare.get(), menuPoint));
        RefPtr<Image> a(photo->newImage()), b(bare->newImage());
        a->release();
        b->release();
        // Byte for byte over the whole picture, so a leftover of menu, panel or tray is caught
        // anywhere and not just at the sampled points.
        EXPECT_TRUE(std::equal(a->getData(), a->getData() + a->getDataLen(), b->getData()));
    }
}

TEST_F(PhotoTest, ThePhotoScreenTakesEveryTouchAndClosesOnBackWithoutLeavingTheRoom) {
    start(1);
    harness().seconds(2.1f);
    PrintScreen* photo = openPhoto();
    // The menu button lies under the photo screen. Had the tap reached it, the menu would have
    // opened during the wait below and its home button would exist.
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.1f);
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    harness().frames(1);
    Scene* running = Director::getInstance()->getRunningScene();
    // Looked up by tag, since Back has removed the screen and the old pointer may no longer point
    // to a live node.
    EXPECT_EQ(running->getChildByTag(GameScene::kTagPhoto), nullptr);
    (void)photo;
    auto names = game().host().methodNames();
    EXPECT_EQ(names.back(), "showChartBoostJNI");
    // Leaves time for a room change to happen, so that the unchanged house index means that Back
    // closed the photo screen and nothing more.
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);
}

TEST_F(PhotoTest, TheMenusPhotoButtonOpensThePhotoScreen) {
    start(1);
    harness().tap(at(MenuLayer::XMenuSprite));
    // The photo button belongs to the opened menu, so the menu has to unfold before the button can
    // be tapped.
    harness().seconds(1.1f);
    harness().tap(at(MenuLayer::photoMenuSprite));
    harness().frames(2);
    Node* photo = Director::getInstance()->getRunningScene()->getChildByTag(GameScene::kTagPhoto);
    ASSERT_NE(dynamic_cast<PrintScreen*>(photo), nullptr);
    EXPECT_EQ(game().audio().callNames().empty(), false);
}

}  // namespace
