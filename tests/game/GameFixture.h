#pragma once
// A clean game for each test: fresh director on a chosen window, a temporary data folder
// for the stored settings, the recording audio backend and host, and the game's
// class-level state back at its launch values.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/RecordingAudio.h"
#include "engine/native/RecordingHost.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class GameFixture {
public:
    explicit GameFixture(engine::Size window = engine::Size(768, 1024));
    ~GameFixture();

    Harness& harness() { return *_harness; }
    engine::RecordingAudio& audio() { return *_audio; }
    engine::RecordingHost& host() { return *_host; }
    const TempDir& dataDir() const { return _data; }
    // Offers every "()V" host method the game calls, so calls are recorded as found.
    void offerAdMethods();

private:
    TempDir _data;
    std::unique_ptr<Harness> _harness;
    engine::RecordingAudio* _audio = nullptr;
    std::unique_ptr<engine::RecordingHost> _host;
};

// Resets the game's singletons and class-level members to their launch values.
void resetGameState();

}  // namespace testing_support
