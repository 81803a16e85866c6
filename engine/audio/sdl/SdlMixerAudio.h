#pragma once
// The desktop audio backend on SDL2_mixer. Files are found through the asset pack (then as
// plain paths); a missing or undecodable file is reported once and stays silent. Effects
// are decoded once and cached. Pitch is not supported by the mixer and is ignored; pan
// and gain are applied per channel. When no audio device can be opened the backend logs
// once and plays nothing (calls then return kInvalidId). Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

class SdlMixerAudio : public AudioEngine {
public:
    // Opens the default output device (initialising SDL's audio subsystem if needed).
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    // Whether a device is open (false: everything is silent).
    bool isOpen() const;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    using AudioEngine::playEffect;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
