// A pack in which every asset is broken (tests/data/corrupt-pack): each one, once used, is in
// the missing list with a log line, so a run that expects nothing missing sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/io/LayoutReader.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonFiles.h"
#include "tests/support/Harness.h"

using namespace engine;

// Each case uses one broken file through the call that would normally load it, then checks the
// missing list and the log.
TEST(CorruptPack, EveryRefusedAssetIsListedMissing) {
    testing_support::Harness h;
    testing_support::QuietLog quiet;
    ASSERT_TRUE(AssetPack::getInstance().setRoot(AMBER_TESTDATA_DIR "/corrupt-pack"));
    RecordingAudio audio;
    const struct {
        // Names the file that is broken, which need not be the one asked for: loading
        // brokenpicture.plist has to list the picture it refers to, particles/broken.png.
        const char* missing;  // kind:name
        std::function<void()> use;
    } cases[] = {
        {"layout:broken.csb", [] { RefPtr<Node> n(LayoutReader::createNodeWithFile("broken.csb")); }},
        {"skeleton:skeletons/broken.json",
         [] { loadSkeletonData("skeletons/broken.json", "skeletons/fine.atlas", 1); }},
        {"atlas:skeletons/broken.atlas", [] { loadAtlas("skeletons/broken.atlas"); }},
        {"sheet:sheets/broken.plist",
         [] { SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/broken.plist"); }},
        {"particles:particles/broken.plist", [] { ParticleSystem::create("particles/broken.plist"); }},
        {"picture:particles/broken.png", [] { ParticleSystem::create("particles/brokenpicture.plist"); }},
        {"picture:pictures/broken.png", [] { Sprite::create("pictures/broken.png"); }},
        {"sound:broken.mp3", [&audio] { audio.playEffect("broken.mp3"); }},
        {"sound:truncated.mp3", [&audio] { audio.preloadEffect("truncated.mp3"); }},
        {"sound:noise.mp3", [&audio] { audio.playBackgroundMusic("noise.mp3", true); }},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each case. The list is compared as a whole, so a leftover
        // from the case before, or a second report caused by the same broken file, would fail the
        // test.
        MissingAssets::getInstance().clear();
        LogRecord::getInstance().clear();
        c.use();
        EXPECT_EQ(MissingAssets::getInstance().names(), std::vector<std::string>{c.missing});
        // A line says why, naming the file (a skeleton by its name alone).
        const std::string missing = c.missing;
        // Takes the part after the colon and strips folder and extension:
        // "skeleton:skeletons/broken.json" gives "skeletons/broken.json" and then "broken".
        const std::string file = std::filesystem::path(missing.substr(missing.find(':') + 1)).stem().string();
        bool named = false;
        for (const std::string& line : LogRecord::getInstance().recentLines())
            named |= line.find(file) != std::string::npos;
        EXPECT_TRUE(named) << c.missing;
    }
    AssetPack::getInstance().clear();
}

// The sounds the game ships pass; damaged ones are refused with a reason.
TEST(CorruptPack, SoundHeadersAreChecked) {
    // Builds a WAV whose header can disagree with its contents: dataBytes is the size the header
    // declares and present is the number of bytes that really follow. The dots fill the RIFF size
    // field, and the usable cases pass with them in place.
    auto wav = [](uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                  size_t present) {
        std::string out = "RIFF....WAVEfmt ";
        // Writes the lowest byte first, as WAV requires: 22050 is 0x5622, so four bytes come out
        // as 22 56 00 00.
        auto put = [&out](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
        };
        // The last value here is bytes per second and the next one bytes per sample frame. Mono
        // 16-bit at 22050 Hz gives 44100 and 2; stereo 32-bit at 48000 Hz gives 384000 and 8.
        put(16, 4), put(encoding, 2), put(channels, 2), put(rate, 4), put(rate * channels * bits / 8, 4);
        put(channels * bits / 8, 2), put(bits, 2);
        out += "data";
        put(dataBytes, 4);
        out += std::string(present, '\0');
        return out;
    };
    // An MPEG-1 layer III frame header at 128 kbit/s and 44.1 kHz: 417 bytes a frame.
    std::string frame = std::string("\xff\xfb\x90\x00", 4) + std::string(413, '\0');
    // Each refused WAV differs from a usable one in a particular way. One declares 4000 data bytes
    // but has 8. Another is stereo 16-bit, so a sample frame takes 4 bytes and its 6 bytes stop
    // halfway through the second.
    const struct {
        const char* what;
        std::string bytes;
        bool usable;
    } cases[] = {
        {"mono 16-bit WAV", wav(1, 1, 22050, 16, 8, 8), true},
        {"stereo float WAV", wav(3, 2, 48000, 32, 16, 16), true},
        {"MP3 of two frames", frame + frame, true},
        {"MP3 behind an ID3 tag", std::string("ID3\x03\x00\x00\x00\x00\x00\x02", 10) + "xx" + frame, true},
        {"WAV of no channels", wav(1, 0, 22050, 16, 8, 8), false},
        {"compressed WAV", wav(2, 1, 22050, 4, 8, 8), false},
        {"WAV whose data runs past the end", wav(1, 1, 22050, 16, 4000, 8), false},
        {"WAV ending inside a frame", wav(1, 2, 22050, 16, 6, 6), false},
        {"MP3 with a reserved sample rate", std::string("\xff\xfb\x9c\x00", 4) + std::string(500, '\0'),
         false},
        {"MP3 whose second frame is garbage", frame + "junk", false},
        {"text", "hello, no sound here", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        // A new string for each case, because the check below relies on it: a reason is given
        // exactly when the sound is refused.
        std::string why;
        EXPECT_EQ(checkSoundFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), why),
                  c.usable)
            << c.what << ": " << why;
        EXPECT_EQ(why.empty(), c.usable) << c.what;
    }
}
