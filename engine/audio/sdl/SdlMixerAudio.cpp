/*
 * Plays music and effects through SDL2_mixer, with the mixer handles and bookkeeping held in Impl.
 * An effect file becomes a cached chunk, gets a mixer channel and is known to the caller by an id;
 * later calls turn the id back into a channel with channelOf(). Music has a current track and one
 * preloaded track, which may be the same handle, so the code that frees either compares them
 * first. If the device fails to open, the channel table and caches stay empty and the methods make
 * no mixer calls, though volumes are still stored.
 */
#include "engine/audio/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"

namespace engine {
namespace {

// While alive, the process's standard error goes nowhere: the sound libraries under SDL print
// their own probing noise there when a machine has no audio device, and we report that once.
class QuietStandardError {
public:
    QuietStandardError() {
        // Text buffered before this point must reach the real standard error, so it is flushed
        // before the redirection.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the original descriptor was saved, as it could not be restored
        // otherwise.
        if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        // Flushes while output still goes to /dev/null, so buffered noise does not appear once the
        // descriptor is restored.
        std::fflush(stderr);
        if (_saved >= 0) {
            dup2(_saved, STDERR_FILENO);
            close(_saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int _saved = -1;
};

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. NaN passes through clamp and has no meaningful
// rounding, so callers must filter it out first.
int mixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void setVolume(float& target, float volume) {
    if (!std::isnan(volume)) target = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

struct SdlMixerAudio::Impl {
    // Mirrors one mixer channel, with the same index. The entry outlives its sound until another
    // effect takes the channel, so a matching id alone does not prove that the effect is still
    // playing.
    struct Channel {
        unsigned id = kInvalidId;  // the effect that last started on the channel
        std::string file;
        float gain = 1;
    };

    bool open = false;
    // Set only when this object started SDL audio, so that the destructor does not shut down a
    // subsystem someone else initialised.
    bool ownsAudioSubsystem = false;
    // A null entry remembers a file that could not be loaded, so it is reported only once.
    std::map<std::string, Mix_Chunk*> chunks;
    std::vector<Channel> channels;
    unsigned nextId = 1;
    float effectsVolume = 1, musicVolume = 1;

    Mix_Music* music = nullptr;
    std::string musicFile;
    // Music loaded ahead by preloadBackgroundMusic (one track).
    Mix_Music* preloadedMusic = nullptr;
    std::string preloadedFile;

    std::optional<std::string> locate(const std::string& file) {
        auto path = locateAsset(file);
        if (!path) {
            MissingAssets::getInstance().report("sound", file);
            return std::nullopt;
        }
        return path->string();
    }

    // The map owns the chunk and callers only borrow it. A failed load is cached as null and not
    // tried again until unloadEffect() erases the entry.
    Mix_Chunk* chunk(const std::string& file) {
        auto found = chunks.find(file);
        if (found != chunks.end()) return found->second;
        Mix_Chunk* loaded = nullptr;
        if (auto path = locate(file)) {
            loaded = Mix_LoadWAV(path->c_str());
            if (!loaded) log("audio", "cannot decode sound \"%s\": %s", file.c_str(), Mix_GetError());
        }
        chunks[file] = loaded;
        return loaded;
    }

    Mix_Music* loadMusic(const std::string& file) {
        auto path = locate(file);
        if (!path) return nullptr;
        Mix_Music* loaded = Mix_LoadMUS(path->c_str());
        if (!loaded) log("audio", "cannot decode music \"%s\": %s", file.c_str(), Mix_GetError());
        return loaded;
    }

    void freeMusic() {
        Mix_HaltMusic();
        // A track that is also the preloaded one is kept, so it can be played again without
        // loading; the preload slot still owns it.
        if (music && music != preloadedMusic) Mix_FreeMusic(music);
        music = nullptr;
        musicFile.clear();
    }

    // The channel playing `id`, or -1 when it has finished or was replaced.
    int channelOf(unsigned id) const {
        if (id == kInvalidId) return -1;
        for (size_t ch = 0; ch < channels.size(); ++ch) {
            // Mix_Playing also counts paused channels, which is what lets resumeEffect() find a
            // paused effect.
            if (channels[ch].id == id) return Mix_Playing(int(ch)) ? int(ch) : -1;
        }
        return -1;
    }

    // Doubles the channels when all are busy: 32, 64, 128, 256, then returns -1 once those are
    // full too. The resize can move the table, so take references to its entries only after this
    // call.
    int freeChannel() {
        int ch = Mix_GroupAvailable(-1);
        if (ch >= 0 || int(channels.size()) >= kMaxChannels) return ch;
        int grown = std::min(kMaxChannels, int(channels.size()) * 2);
        Mix_AllocateChannels(grown);
        channels.resize(size_t(grown));
        return Mix_GroupAvailable(-1);
    }

    // The effect's own gain is kept apart from the global volume, so changing the volume never
    // loses it: gain 0.5 at volume 0.5 gives 0.25 * 128 = 32.
    void applyVolume(int ch) { Mix_Volume(ch, mixVolume(channels[size_t(ch)].gain * effectsVolume)); }
};

SdlMixerAudio::SdlMixerAudio() : _impl(std::make_unique<Impl>()) {
    std::string failure;
    {
        // Covers only the device probing. The failure text is copied inside the block and logged
        // after it, when standard error works again.
        QuietStandardError quiet;
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                failure = SDL_GetError();
            else
                _impl->ownsAudioSubsystem = true;
        }
        if (failure.empty()) {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
            // Opens stereo at 44100 Hz with 1024-frame buffers, about 23 ms of sound each.
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) failure = Mix_GetError();
        }
    }
    if (!failure.empty()) {
        log("audio", "sound is off (no audio device: %s)", failure.c_str());
        return;
    }
    _impl->open = true;
    Mix_AllocateChannels(kFirstChannels);
    // The table must have as many entries as the mixer has channels, because mixer channel numbers
    // index it directly.
    _impl->channels.resize(kFirstChannels);
}

SdlMixerAudio::~SdlMixerAudio() {
    if (_impl->open) {
        // Playback stops before chunks are freed, and everything loaded is freed before the mixer
        // closes. freeMusic() skips a track that is also preloaded, so the next line frees that
        // handle exactly once.
        Mix_HaltChannel(-1);
        _impl->freeMusic();
        if (_impl->preloadedMusic) Mix_FreeMusic(_impl->preloadedMusic);
        for (auto& [file, chunk] : _impl->chunks) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
    }
    // Outside the open check because the subsystem may have started even though opening the device
    // then failed.
    if (_impl->ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::isOpen() const {
    return _impl->open;
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!_impl->open) return;
    // The old track stops before the new one is loaded, so a file that fails to load leaves
    // silence.
    _impl->freeMusic();
    Mix_Music* music = file == _impl->preloadedFile ? _impl->preloadedMusic : _impl->loadMusic(file);
    if (!music) return;
    _impl->music = music;
    _impl->musicFile = file;
    Mix_VolumeMusic(mixVolume(_impl->musicVolume));
    // loops: -1 for ever, 1 once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
        log("audio", "cannot play \"%s\": %s", file.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopBackgroundMusic() {
    if (_impl->open) _impl->freeMusic();
}

void SdlMixerAudio::pauseBackgroundMusic() {
    if (_impl->open) Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    if (_impl->open) Mix_ResumeMusic();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic stays true while music is paused, so the pause needs its own test.
    return _impl->open && _impl->music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    // Stored even without a device, so the getter still returns what was set.
    setVolume(_impl->musicVolume, volume);
    if (_impl->open) Mix_VolumeMusic(mixVolume(_impl->musicVolume));
}

float SdlMixerAudio::getBackgroundMusicVolume() const {
    return _impl->musicVolume;
}

unsigned SdlMixerAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                   float gain) {
    if (!_impl->open) return kInvalidId;
    unsigned id = _impl->nextId++;
    if (_impl->nextId == kInvalidId) _impl->nextId = 1;
    Mix_Chunk* chunk = _impl->chunk(file);
    if (!chunk) return id;  // silence, but the caller still gets an id it may stop
    int ch = _impl->freeChannel();
    if (ch < 0) {
        log("audio", "every channel busy; \"%s\" skipped", file.c_str());
        return id;
    }
    Impl::Channel& channel = _impl->channels[size_t(ch)];
    // Overwriting the entry retires the previous effect's id, so late calls with that id no longer
    // reach this channel.
    channel = {id, file, std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 1.0f)};
    _impl->applyVolume(ch);
    float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: a pan of 0.5 gives left 128 and right 255, and 0 leaves
    // both at 255.
    Mix_SetPanning(ch, Uint8(std::lround(255 * std::min(1.0f, 1 - p))),
                   Uint8(std::lround(255 * std::min(1.0f, 1 + p))));
    // The last argument counts repeats after the first play, so 0 plays once here, whereas
    // Mix_PlayMusic takes 1 for that.
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        log("audio", "cannot play \"%s\": %s", file.c_str(), Mix_GetError());
        channel.id = kInvalidId;
    }
    return id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    // Needs no open check: without a device the channel table is empty and channelOf() returns -1.
    int ch = _impl->channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlMixerAudio::pauseEffect(unsigned id) {
    int ch = _impl->channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudio::resumeEffect(unsigned id) {
    int ch = _impl->channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

void SdlMixerAudio::pauseAllEffects() {
    if (_impl->open) Mix_Pause(-1);
}

void SdlMixerAudio::resumeAllEffects() {
    if (_impl->open) Mix_Resume(-1);
}

void SdlMixerAudio::stopAllEffects() {
    if (_impl->open) Mix_HaltChannel(-1);
}

void SdlMixerAudio::preloadEffect(const std::string& file) {
    if (_impl->open) _impl->chunk(file);
}

void SdlMixerAudio::preloadBackgroundMusic(const std::string& file) {
    if (!_impl->open || file == _impl->preloadedFile) return;
    // Loaded before the old preload is released, so a failure keeps the earlier track ready.
    Mix_Music* loaded = _impl->loadMusic(file);
    if (!loaded) return;
    // If the old preload is playing now, it is not freed here. Once the slot holds another handle,
    // freeMusic() sees the playing track as its own and frees it when it stops.
    if (_impl->preloadedMusic && _impl->preloadedMusic != _impl->music) Mix_FreeMusic(_impl->preloadedMusic);
    _impl->preloadedMusic = loaded;
    _impl->preloadedFile = file;
}

void SdlMixerAudio::unloadEffect(const std::string& file) {
    auto found = _impl->chunks.find(file);
    if (found == _impl->chunks.end()) return;
    // Channels mix straight from the chunk's memory, so those using the file are halted and reset
    // before it is freed.
    for (size_t ch = 0; ch < _impl->channels.size(); ++ch) {
        if (_impl->channels[ch].file == file) {
            Mix_HaltChannel(int(ch));
            _impl->channels[ch] = {};
        }
    }
    if (found->second) Mix_FreeChunk(found->second);
    // Erasing a null entry also counts: the next request for the file tries to load it again.
    _impl->chunks.erase(found);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    setVolume(_impl->effectsVolume, volume);
    if (!_impl->open) return;
    // Reapplied to the whole table so effects already playing change at once; idle channels get
    // their volume set again when an effect starts.
    for (size_t ch = 0; ch < _impl->channels.size(); ++ch) _impl->applyVolume(int(ch));
}

float SdlMixerAudio::getEffectsVolume() const {
    return _impl->effectsVolume;
}

}  // namespace engine
