/*
 * Passes music and effects on to the audio engine, subject to a pause flag that drops new requests
 * instead of queueing them. Loops are remembered in two parallel lists, ids and names, where the
 * same index means the same loop; every change must touch both. App background and foreground
 * events leave the flag alone, so a pause set by the game outlasts them.
 */
#include "game/app/GameSoundManager.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"

using engine::AudioEngine;

GameSoundManager* GameSoundManager::getInstance() {
    static GameSoundManager* instance = new GameSoundManager();  // never destroyed
    return instance;
}

void GameSoundManager::playEffect(const std::string& fileName) {
    if (_isPauseSound) return;
    AudioEngine::getInstance()->playEffect(fileName, false, 1.0f, 0.0f, 1.0f);
}

// Music asked for while paused is dropped, and resumeSound will not start it later.
void GameSoundManager::playBgSound(const std::string& fileName) {
    if (_isPauseSound) return;
    AudioEngine::getInstance()->playBackgroundMusic(fileName, true);
}

// While paused the name is not recorded either, so a later call can still start the loop.
void GameSoundManager::playLoopEffect(const std::string& fileName) {
    if (_isPauseSound) return;
    if (std::find(_loopNames.begin(), _loopNames.end(), fileName) != _loopNames.end()) return;
    unsigned id = AudioEngine::getInstance()->playEffect(fileName, true, 1.0f, 0.0f, 1.0f);
    _loopIds.push_back(id);
    _loopNames.push_back(fileName);
}

void GameSoundManager::stopLoopEffect(const std::string& fileName) {
    auto it = std::find(_loopNames.begin(), _loopNames.end(), fileName);
    if (it == _loopNames.end()) return;
    // The index is taken before the erase, which invalidates the iterator, and is then used to
    // remove the matching id.
    size_t index = size_t(it - _loopNames.begin());
    unsigned id = _loopIds[index];
    _loopNames.erase(it);
    _loopIds.erase(_loopIds.begin() + long(index));
    AudioEngine::getInstance()->stopEffect(id);
}

void GameSoundManager::stopAllEffect() {
    _loopIds.clear();
    _loopNames.clear();
    AudioEngine::getInstance()->stopAllEffects();
}

// Stops new sounds and pauses the music; effects already playing are not touched.
void GameSoundManager::pauseSound() {
    _isPauseSound = true;
    AudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameSoundManager::resumeSound() {
    _isPauseSound = false;
    AudioEngine::getInstance()->resumeBackgroundMusic();
}

void GameSoundManager::DidEnterBackground() {
    AudioEngine::getInstance()->pauseBackgroundMusic();
    AudioEngine::getInstance()->pauseAllEffects();
}

void GameSoundManager::WillEnterForeground() {
    if (!_isPauseSound) AudioEngine::getInstance()->resumeBackgroundMusic();
}

void GameSoundManager::resetForTesting() {
    _isPauseSound = false;
    _loopIds.clear();
    _loopNames.clear();
}
