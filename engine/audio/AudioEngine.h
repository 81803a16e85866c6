#pragma once
// The audio engine the game plays through: one background-music track and any number of
// effects identified by ids. Files are logical names resolved through the asset pack; a
// missing file is reported once and plays nothing. Volumes are 0..1. Main thread only.
//
// The process has one current backend: the recording one (tests, the headless runner) until
// a runner installs another (the desktop installs SDL2_mixer).
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    // Id of "no effect": never returned by a backend that played something.
    static constexpr unsigned kInvalidId = 0;

    // The installed backend; a RecordingAudio is installed on first use.
    static AudioEngine* getInstance();
    // Makes `backend` current (the previous one is destroyed); null puts a fresh RecordingAudio back.
    static void setInstance(std::unique_ptr<AudioEngine> backend);

    virtual ~AudioEngine() = default;

    // --- Background music (one track) ------------------------------------------------
    // Replaces whatever music plays; `loop` repeats it for ever.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while a track is started and not paused or finished.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // --- Effects ---------------------------------------------------------------------
    // pitch 1 = unchanged, pan -1 (left) .. 1 (right), gain 0..1 on top of the effects volume.
    // Returns the new effect's id (never kInvalidId unless the backend cannot play at all).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    unsigned playEffect(const std::string& file, bool loop = false) {
        return playEffect(file, loop, 1, 0, 1);
    }
    // Unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    // Stops every effect playing the file and drops it from memory.
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

}  // namespace engine
