/*
 * Writes down each audio request and models what would be sounding, without producing any sound. A
 * command first goes through record() with its arguments turned into text, then changes the
 * modelled state: one music slot and a list of effects. Nothing ticks in the background: the end
 * of a sound is worked out from director time when prune() runs, which the pausing and resuming
 * methods and the queries about current sounds in this file do first. Play and preload calls also
 * pass the file to checkAsset(), which only produces reports and never stops a sound from being
 * modelled.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/SoundFile.h"
#include "engine/core/BoundedTail.h"
#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/runtime/Director.h"

namespace engine {
namespace {

std::string text(bool v) {
    return v ? "true" : "false";
}

std::string text(float v) {
    char buffer[32];
    // %g keeps six significant digits, which hides float rounding: 0.1f widens to 0.10000000149
    // but is written "0.1", and 1.0f is written "1".
    snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

std::string text(unsigned v) {
    return std::to_string(v);
}

double now() {
    return Director::getInstance()->getTotalTime();
}

// Volumes outside 0..1 are clamped; NaN leaves the old value.
void setVolume(float& target, float volume) {
    // Every comparison with NaN is false, so clamp would hand NaN straight back and it would be
    // stored as the volume.
    if (std::isnan(volume)) return;
    target = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

std::string RecordingAudio::Call::describe() const {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
}

void RecordingAudio::record(const char* method, std::vector<std::string> args) {
    // The call that brings the list to 20000 entries drops the oldest 10000 in one go, so indexes
    // into calls() shift at that moment.
    appendBounded(_calls, Call{method, std::move(args), now()}, kRecordTail, _droppedCalls);
}

void RecordingAudio::checkAsset(const std::string& file) const {
    const AssetPack& pack = AssetPack::getInstance();
    // The root is tested first so that a file requested before the pack has a root is not marked
    // as checked; it gets its check on a later request.
    if (pack.getRoot().empty() || !_checked.insert(file).second) return;
    // Nothing is played here, so a sound that would not decode is found by its headers.
    auto bytes = pack.readFile(file);
    // Stays empty when the file passes, which is how the last branch below tells a good file from
    // a refused one.
    std::string why;
    if (bytes && !checkSoundFile(bytes->data(), bytes->size(), why))
        log("audio", "%s: refused: %s", file.c_str(), why.c_str());
    if (!bytes)
        MissingAssets::getInstance().report("sound", file);
    else if (!why.empty())
        MissingAssets::getInstance().reportRefused("sound", file);
}

// A paused sound is measured up to pausedAt, so its age stands still. With a length of 2, a sound
// started at 10 and paused at 11 has played for 1 second however late it is asked about.
bool RecordingAudio::finished(bool loop, bool paused, double started, double pausedAt) const {
    if (loop || _nominalLength <= 0) return false;
    double playedFor = (paused ? pausedAt : now()) - started;
    return playedFor >= _nominalLength;
}

// Const because the queries call it: finished sounds are removed lazily from mutable members, so
// even reading the state may shrink the effect list or empty the music slot.
void RecordingAudio::prune() const {
    std::erase_if(_effects, [this](const Playing& p) {
        return finished(p.effect.loop, p.effect.paused, p.started, p.pausedAt);
    });
    if (!_music.file.empty() && finished(_music.loop, _music.paused, _music.started, _music.pausedAt)) {
        _music = Music{};
    }
}

void RecordingAudio::pauseClock(bool& paused, double& pausedAt) {
    // A second pause must not move pausedAt, or the time between the two pauses would count as
    // played.
    if (paused) return;
    paused = true;
    pausedAt = now();
}

void RecordingAudio::resumeClock(bool& paused, double pausedAt, double& started) {
    if (!paused) return;
    paused = false;
    // Shifts the start by the length of the pause, so now() - started is again pure playing time.
    // Started at 10, paused at 11 and resumed at 20, a sound continues with a start of 19.
    started += now() - pausedAt;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", {file, text(loop)});
    checkAsset(file);
    // Replaces whatever was current, paused or not; asking for the same file again restarts its
    // clock.
    _music = Music{file, loop, false, now(), 0};
}

void RecordingAudio::stopBackgroundMusic() {
    record("stopBackgroundMusic", {});
    _music = Music{};
}

void RecordingAudio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic", {});
    prune();
    if (!_music.file.empty()) pauseClock(_music.paused, _music.pausedAt);
}

void RecordingAudio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic", {});
    prune();
    if (!_music.file.empty()) resumeClock(_music.paused, _music.pausedAt, _music.started);
}

bool RecordingAudio::isBackgroundMusicPlaying() const {
    prune();
    return !_music.file.empty() && !_music.paused;
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    // The record holds the volume as requested, before clamping: a request for 2 is logged as "2"
    // while the stored volume becomes 1.
    record("setBackgroundMusicVolume", {text(volume)});
    setVolume(_musicVolume, volume);
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    record("playEffect", {file, text(loop), text(pitch), text(pan), text(gain)});
    checkAsset(file);
    // Dropping finished effects here keeps the list from growing when nobody queries it.
    prune();
    unsigned id = _nextId++;
    if (_nextId == kInvalidId) _nextId = 1;  // wrapped after four billion effects
    // Filled in place: gcc 12 misreads the nested aggregate temporary as uninitialised at -O3.
    Playing& playing = _effects.emplace_back();
    playing.effect.id = id;
    playing.effect.file = file;
    playing.effect.loop = loop;
    playing.effect.pitch = pitch;
    playing.effect.pan = pan;
    playing.effect.gain = gain;
    playing.started = now();
    // Unlike the effect list, this history keeps the file after the effect ends or is stopped.
    appendBounded(_played, file, kRecordTail, _droppedPlayed);
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    record("stopEffect", {text(id)});
    // An id that has already ended matches nothing, so stopping it twice changes nothing beyond
    // the record.
    std::erase_if(_effects, [id](const Playing& p) { return p.effect.id == id; });
}

void RecordingAudio::pauseEffect(unsigned id) {
    record("pauseEffect", {text(id)});
    prune();
    for (Playing& p : _effects) {
        if (p.effect.id == id) pauseClock(p.effect.paused, p.pausedAt);
    }
}

void RecordingAudio::resumeEffect(unsigned id) {
    record("resumeEffect", {text(id)});
    prune();
    for (Playing& p : _effects) {
        if (p.effect.id == id) resumeClock(p.effect.paused, p.pausedAt, p.started);
    }
}

void RecordingAudio::pauseAllEffects() {
    record("pauseAllEffects", {});
    prune();
    for (Playing& p : _effects) pauseClock(p.effect.paused, p.pausedAt);
}

void RecordingAudio::resumeAllEffects() {
    record("resumeAllEffects", {});
    prune();
    for (Playing& p : _effects) resumeClock(p.effect.paused, p.pausedAt, p.started);
}

void RecordingAudio::stopAllEffects() {
    record("stopAllEffects", {});
    _effects.clear();
}

void RecordingAudio::preloadEffect(const std::string& file) {
    record("preloadEffect", {file});
    checkAsset(file);
    _preloaded.push_back(file);
}

void RecordingAudio::preloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic", {file});
    checkAsset(file);
    _preloaded.push_back(file);
}

void RecordingAudio::unloadEffect(const std::string& file) {
    record("unloadEffect", {file});
    // Ends every playing instance of the file, paused ones too, and then removes all its preload
    // entries, since repeated preloads add duplicates.
    std::erase_if(_effects, [&file](const Playing& p) { return p.effect.file == file; });
    std::erase(_preloaded, file);
}

void RecordingAudio::setEffectsVolume(float volume) {
    record("setEffectsVolume", {text(volume)});
    setVolume(_effectsVolume, volume);
}

std::vector<std::string> RecordingAudio::callNames() const {
    std::vector<std::string> names;
    for (const Call& c : _calls) names.push_back(c.method);
    return names;
}

std::string RecordingAudio::music() const {
    prune();
    return _music.file;
}

std::vector<RecordingAudio::Effect> RecordingAudio::playingEffects() const {
    prune();
    std::vector<Effect> out;
    for (const Playing& p : _effects) out.push_back(p.effect);
    return out;
}

std::vector<std::string> RecordingAudio::loopEffects() const {
    prune();
    std::vector<std::string> out;
    for (const Playing& p : _effects) {
        if (p.effect.loop) out.push_back(p.effect.file);
    }
    return out;
}

// The set of checked files and the preload list survive, so a bad file already reported is not
// checked again after clearing.
void RecordingAudio::clearRecord() {
    _calls.clear();
    _played.clear();
    _droppedCalls = _droppedPlayed = 0;
}

}  // namespace engine
