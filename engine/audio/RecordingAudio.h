#pragma once
// An audio backend that plays nothing and remembers everything: every call with its
// arguments, the current music, the effects playing and every effect played, in order.
// Tests and the headless runner read it back. Main thread only.
//
// Sounds never end by themselves: a looping effect plays until stopped, and so does a
// one-shot effect or non-looping music unless setNominalLength() gives them a length, after
// which they count as finished once that much director time has passed while not paused.
// When the asset pack has a root, a file it cannot resolve, or whose headers say it would not
// decode, is reported missing ("sound"); each file is checked once.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class RecordingAudio : public AudioEngine {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;  // as written by describe(): "a.mp3", "true", "0.5"
        double time = 0;                // director time, seconds
        // "playEffect(a.mp3, true, 1, 0, 1)".
        std::string describe() const;
    };
    struct Effect {
        unsigned id = kInvalidId;
        std::string file;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        bool paused = false;
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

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
    float getEffectsVolume() const override { return _effectsVolume; }

    // --- What was asked --------------------------------------------------------------
    // The calls, the newest kRecordTail at least (a long run drops the oldest; counted).
    const std::vector<Call>& calls() const { return _calls; }
    uint64_t droppedCalls() const { return _droppedCalls; }
    // Method names of calls(), in order (the short form tests compare).
    std::vector<std::string> callNames() const;
    // The current track ("" when none); it stays current while paused.
    std::string music() const;
    bool isMusicLooping() const { return _music.loop; }
    bool isMusicPaused() const { return _music.paused; }
    // Effects still playing (paused ones included), oldest first.
    std::vector<Effect> playingEffects() const;
    // Files of the looping effects still playing, oldest first.
    std::vector<std::string> loopEffects() const;
    // Every effect file played, in order, repeats included (the newest kRecordTail at least).
    const std::vector<std::string>& played() const { return _played; }
    uint64_t droppedPlayed() const { return _droppedPlayed; }
    const std::vector<std::string>& preloaded() const { return _preloaded; }

    // Seconds after which one-shot sounds end by themselves; 0 (the default) = never.
    void setNominalLength(double seconds) { _nominalLength = seconds > 0 ? seconds : 0; }
    // Forgets calls and played effects; what plays keeps playing.
    void clearRecord();

private:
    struct Playing {
        Effect effect;
        double started = 0;  // director time, moved forward by time spent paused
        double pausedAt = 0;
    };
    struct Music {
        std::string file;
        bool loop = false;
        bool paused = false;
        double started = 0;
        double pausedAt = 0;
    };

    void record(const char* method, std::vector<std::string> args);
    void checkAsset(const std::string& file) const;
    bool finished(bool loop, bool paused, double started, double pausedAt) const;
    void prune() const;
    static void pauseClock(bool& paused, double& pausedAt);
    static void resumeClock(bool& paused, double pausedAt, double& started);

    mutable std::set<std::string> _checked;  // files checkAsset has looked at
    std::vector<Call> _calls;
    std::vector<std::string> _played;
    uint64_t _droppedCalls = 0, _droppedPlayed = 0;
    std::vector<std::string> _preloaded;
    mutable std::vector<Playing> _effects;
    mutable Music _music;
    unsigned _nextId = 1;
    float _musicVolume = 1, _effectsVolume = 1;
    double _nominalLength = 0;
};

}  // namespace engine
