/*
 * Checks GameSoundManager by driving it through play, stop, pause and app background calls and
 * comparing its own lists with what the fixture's audio recorder received. Each test builds a
 * GameFixture before it fetches the shared manager, so the counts start from that fixture's
 * recorder. The loop tests rely on the manager's names and the recorder's loops moving together.
 */
#include <gtest/gtest.h>

#include "game/app/GameSoundManager.h"
#include "tests/game/GameFixture.h"

using testing_support::GameFixture;

TEST(GameSoundManager, LoopEffectsOnePerNameAndStopByName) {
    GameFixture game;
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playLoopEffect("a.mp3");
    // The repeated name must not start a second loop, so three calls leave two.
    sound->playLoopEffect("a.mp3");
    sound->playLoopEffect("b.mp3");
    EXPECT_EQ(game.audio().loopEffects(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    sound->stopLoopEffect("zzz.mp3");  // not looping: nothing changes
    EXPECT_EQ(sound->getLoopEffectNames().size(), 2u);
    sound->stopLoopEffect("a.mp3");
    EXPECT_EQ(game.audio().loopEffects(), (std::vector<std::string>{"b.mp3"}));
    EXPECT_EQ(sound->getLoopEffectNames(), (std::vector<std::string>{"b.mp3"}));
    // The ids shrink along with the names: one loop left, one id.
    ASSERT_EQ(sound->getLoopEffectIds().size(), 1u);
    // A stopped name is forgotten, so it may loop again and joins at the end.
    sound->playLoopEffect("a.mp3");
    EXPECT_EQ(game.audio().loopEffects(), (std::vector<std::string>{"b.mp3", "a.mp3"}));
}

TEST(GameSoundManager, StopAllEmptiesTheListsAndKeepsMusic) {
    GameFixture game;
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playBgSound("bg_select.mp3");
    sound->playLoopEffect("a.mp3");
    sound->playEffect("buttonup.mp3");
    sound->stopAllEffect();
    EXPECT_TRUE(sound->getLoopEffectNames().empty());
    EXPECT_TRUE(game.audio().playingEffects().empty());
    EXPECT_EQ(game.audio().music(), "bg_select.mp3");
    EXPECT_TRUE(game.audio().isMusicLooping());
    // Counted after the stop, so the stop below for a forgotten name must send nothing more to the
    // audio.
    size_t calls = game.audio().calls().size();
    sound->stopLoopEffect("a.mp3");
    EXPECT_EQ(game.audio().calls().size(), calls);
}

TEST(GameSoundManager, BackgroundPausesAllAndForegroundResumesOnlyMusic) {
    GameFixture game;
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playBgSound("bg_kaichang.mp3");
    sound->playLoopEffect("loop.mp3");
    sound->DidEnterBackground();
    EXPECT_TRUE(game.audio().isMusicPaused());
    sound->WillEnterForeground();
    EXPECT_FALSE(game.audio().isMusicPaused());
    auto effects = game.audio().playingEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(effects[0].paused);  // stays silent but listed
    // The paused loop still holds its name, so playing it again adds nothing.
    sound->playLoopEffect("loop.mp3");
    EXPECT_EQ(game.audio().playingEffects().size(), 1u);
}

TEST(GameSoundManager, PauseFlagBlocksEverything) {
    GameFixture game;
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->pauseSound();
    sound->playEffect("a.mp3");
    sound->playBgSound("b.mp3");
    sound->playLoopEffect("c.mp3");
    EXPECT_TRUE(game.audio().played().empty());
    EXPECT_EQ(game.audio().music(), "");
    sound->DidEnterBackground();
    sound->WillEnterForeground();
    sound->resumeSound();
    EXPECT_FALSE(sound->getIsPauseSound());
    sound->playEffect("a.mp3");
    EXPECT_EQ(game.audio().played(), (std::vector<std::string>{"a.mp3"}));
    // The trip to the background may have recorded calls too, so only the last one is compared.
    const auto& effects = game.audio().calls();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back().describe(), "playEffect(a.mp3, false, 1, 0, 1)");
}
