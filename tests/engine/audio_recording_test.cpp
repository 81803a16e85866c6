/*
 * Drives the recording audio backend directly and checks what it wrote down, what it still counts
 * as playing and which sounds it reported missing. A test that depends on time creates a Harness,
 * whose frames() and seconds() advance the clock that time stamps and nominal lengths are measured
 * on. The record of calls and the list of playing effects are separate: stopping a sound changes
 * the second but leaves the first alone. AudioEngine's instance, AssetPack and MissingAssets are
 * shared by the whole process, so the test that sets a pack root clears it again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/BoundedTail.h"
#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;
using Strings = std::vector<std::string>;

TEST(AudioEngine, DefaultBackendIsRecordingAndNullRestoresAFreshOne) {
    AudioEngine::setInstance(nullptr);
    auto* first = dynamic_cast<RecordingAudio*>(AudioEngine::getInstance());
    ASSERT_NE(first, nullptr);
    first->playEffect("a.mp3");
    // The two pointers are not compared, since a new object may land at the address of a freed
    // one. The a.mp3 recorded on the first backend is the marker: it must not show up in the
    // second.
    AudioEngine::setInstance(nullptr);
    auto* second = dynamic_cast<RecordingAudio*>(AudioEngine::getInstance());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->played().empty());
}

TEST(RecordingAudio, RecordsEveryCallWithItsArguments) {
    Harness h;
    RecordingAudio audio;
    audio.playBackgroundMusic("bg.mp3", true);
    // Thirty frames bring the clock to the 0.5 s expected of the second call, so one harness frame
    // lasts 1/60 s.
    h.frames(30);
    unsigned id = audio.playEffect("a.mp3", true, 1.5f, -0.5f, 0.25f);
    audio.stopEffect(id);
    audio.setEffectsVolume(0.5f);
    // This has to be fatal, because the lines below index calls() up to 3.
    ASSERT_EQ(audio.calls().size(), 4u);
    EXPECT_EQ(audio.calls()[0].describe(), "playBackgroundMusic(bg.mp3, true)");
    EXPECT_EQ(audio.calls()[1].describe(), "playEffect(a.mp3, true, 1.5, -0.5, 0.25)");
    EXPECT_EQ(audio.calls()[2].describe(), "stopEffect(" + std::to_string(id) + ")");
    EXPECT_EQ(audio.calls()[3].describe(), "setEffectsVolume(0.5)");
    EXPECT_DOUBLE_EQ(audio.calls()[0].time, 0);
    EXPECT_NEAR(audio.calls()[1].time, 0.5, 1e-6);
}

TEST(RecordingAudio, EffectsPlayUntilStoppedAndPlayedKeepsTheOrder) {
    Harness h;
    RecordingAudio audio;
    unsigned loop = audio.playEffect("loop.mp3", true);
    unsigned once = audio.playEffect("once.mp3");
    unsigned again = audio.playEffect("once.mp3");
    EXPECT_NE(loop, AudioEngine::kInvalidId);
    EXPECT_NE(loop, once);
    EXPECT_NE(once, again);
    h.seconds(60);  // nothing ends by itself without a nominal length
    EXPECT_EQ(audio.playingEffects().size(), 3u);
    EXPECT_EQ(audio.loopEffects(), Strings{"loop.mp3"});

    audio.stopEffect(once);
    audio.stopEffect(12345);  // unknown ids are ignored
    ASSERT_EQ(audio.playingEffects().size(), 2u);
    // Removing "once" leaves loop and again in starting order, so index 1 is now again although
    // both were started from the same file.
    EXPECT_EQ(audio.playingEffects()[1].id, again);

    // Unloading a file also ends the effects playing from it, here the loop.
    audio.unloadEffect("loop.mp3");
    EXPECT_TRUE(audio.loopEffects().empty());
    audio.stopAllEffects();
    EXPECT_TRUE(audio.playingEffects().empty());
    // played() is history: neither stopping nor unloading takes a name out, and a file played
    // twice is listed twice.
    EXPECT_EQ(audio.played(), (Strings{"loop.mp3", "once.mp3", "once.mp3"}));
}

TEST(RecordingAudio, NominalLengthEndsOneShotsButNotLoopsAndPauseStopsTheClock) {
    Harness h;
    RecordingAudio audio;
    audio.setNominalLength(1.0);
    audio.playEffect("loop.mp3", true);
    unsigned paused = audio.playEffect("paused.mp3");
    audio.playEffect("once.mp3");
    audio.playBackgroundMusic("tune.mp3", false);
    h.seconds(0.5f);
    audio.pauseEffect(paused);
    h.seconds(0.75f);  // 1.25 s in: "once" has ended, "paused" has played only 0.5 s
    std::vector<std::string> files;
    for (const auto& e : audio.playingEffects()) files.push_back(e.file);
    EXPECT_EQ(files, (Strings{"loop.mp3", "paused.mp3"}));
    // The music was started without looping, so the nominal length ends it too: 1.25 s have passed
    // and it lasts 1.0 s.
    EXPECT_EQ(audio.music(), "");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.resumeEffect(paused);
    // The paused effect had played 0.5 s. Another 0.4 s makes 0.9 s, still short of 1.0, and the
    // next 0.2 s makes 1.1 s and ends it. Both checks stay clear of the exact boundary, where
    // rounding could decide.
    h.seconds(0.4f);
    EXPECT_EQ(audio.playingEffects().size(), 2u);
    h.seconds(0.2f);
    EXPECT_EQ(audio.playingEffects().size(), 1u);
    EXPECT_EQ(audio.loopEffects(), Strings{"loop.mp3"});
}

TEST(RecordingAudio, MusicReplacesPausesAndStops) {
    Harness h;
    RecordingAudio audio;
    audio.playBackgroundMusic("a.mp3", true);
    audio.playBackgroundMusic("b.mp3", true);
    EXPECT_EQ(audio.music(), "b.mp3");
    audio.pauseBackgroundMusic();
    // Pausing keeps the name and only turns the playing state off. Stopping clears the name, which
    // is why the last resume has nothing to act on.
    EXPECT_EQ(audio.music(), "b.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.music(), "");
    audio.resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(RecordingAudio, PauseAllThenResumeAllKeepsEffects) {
    Harness h;
    RecordingAudio audio;
    audio.playEffect("a.mp3", true);
    audio.playEffect("b.mp3");
    audio.pauseAllEffects();
    for (const auto& e : audio.playingEffects()) EXPECT_TRUE(e.paused) << e.file;
    audio.resumeAllEffects();
    for (const auto& e : audio.playingEffects()) EXPECT_FALSE(e.paused) << e.file;
}

TEST(RecordingAudio, VolumesAreClampedAndNaNIsIgnored) {
    struct Case {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0.5f}};
    for (const Case& c : cases) {
        RecordingAudio audio;
        audio.setEffectsVolume(0.5f);
        audio.setBackgroundMusicVolume(0.5f);
        audio.setEffectsVolume(c.in);
        audio.setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.out) << c.in;
    }
}

TEST(RecordingAudio, SoundsMissingFromThePackAreReportedOnce) {
    Harness h;
    testing_support::QuietLog quiet;
    // The process id keeps test processes running side by side out of each other's folder.
    auto root = std::filesystem::temp_directory_path() / ("audio_pack_" + std::to_string(::getpid()));
    // The length 46 is passed to write() because the literal contains NUL bytes, at which a plain
    // C string would end. The stream is a temporary, so the file is closed before the pack is
    // opened. It is a WAV under an .mp3 name and is still expected to pass.
    std::filesystem::create_directories(root);
    // The shortest usable sound: a WAV header and one silent 16-bit sample.
    std::ofstream(root / "here.mp3", std::ios::binary)
        .write(
            "RIFF\x26\0\0\0WAVEfmt "
            "\x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data\x02\0\0\0\0\0",
            46);
    ASSERT_TRUE(AssetPack::getInstance().setRoot(root));
    RecordingAudio audio;
    audio.playEffect("here.mp3");
    audio.playEffect("gone.mp3");
    audio.playEffect("gone.mp3");
    audio.playBackgroundMusic("gone_music.mp3", true);
    AssetPack::getInstance().clear();
    std::filesystem::remove_all(root);
    // gone.mp3 was played twice but is listed once, and effects and music are listed under the
    // same kind, "sound".
    EXPECT_EQ(MissingAssets::getInstance().names(), (Strings{"sound:gone.mp3", "sound:gone_music.mp3"}));
    // The call is still recorded: the record is what the game asked for.
    EXPECT_EQ(audio.played(), (Strings{"here.mp3", "gone.mp3", "gone.mp3"}));
}

// A long run (a million monkey events) must not keep every call: the newest ones stay, the
// rest are counted.
TEST(RecordingAudio, LongRunsKeepTheNewestCallsAndCountTheRest) {
    RecordingAudio audio;
    const size_t total = 3 * kRecordTail + 7;
    for (size_t i = 0; i < total; ++i) audio.playEffect("e" + std::to_string(i) + ".mp3");
    // The record may hold from one tail up to just under two, which leaves room to trim in batches
    // instead of on every call.
    EXPECT_LT(audio.played().size(), 2 * kRecordTail);
    EXPECT_GE(audio.played().size(), kRecordTail);
    EXPECT_EQ(audio.played().back(), "e" + std::to_string(total - 1) + ".mp3");
    EXPECT_EQ(audio.played().size() + audio.droppedPlayed(), total);
    // Names are numbered from 0, so the number dropped is also the number of the oldest name kept.
    // If the tail were 10, total would be 37, and with 20 dropped the record would run from e20 to
    // e36.
    EXPECT_EQ(audio.played().front(), "e" + std::to_string(audio.droppedPlayed()) + ".mp3");
    EXPECT_EQ(audio.calls().size() + audio.droppedCalls(), total);
    audio.clearRecord();
    EXPECT_EQ(audio.droppedPlayed(), 0u);
}
