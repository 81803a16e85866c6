/*
 * Owns the process's one audio backend, built on first use; replacing it in setInstance destroys
 * the old object, so pointers kept from getInstance become invalid.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudio.h"

namespace engine {
namespace {

std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> backend;
    return backend;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!current()) current() = std::make_unique<RecordingAudio>();
    return current().get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> backend) {
    current() = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

}  // namespace engine
