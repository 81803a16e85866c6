#pragma once
// The one place the game plays music and effects through: a pause flag and the looping
// effects it started, so each can be stopped by file name. Created on first use, never
// destroyed. Main thread only.
#include <string>
#include <vector>

class GameSoundManager {
public:
    static GameSoundManager* getInstance();

    virtual bool getIsPauseSound() const { return _isPauseSound; }
    virtual void setIsPauseSound(bool v) { _isPauseSound = v; }

    void playEffect(const std::string& fileName);
    void playBgSound(const std::string& fileName);
    // One instance per file name.
    void playLoopEffect(const std::string& fileName);
    void stopLoopEffect(const std::string& fileName);
    void stopAllEffect();
    void pauseSound();
    void resumeSound();
    void DidEnterBackground();
    void WillEnterForeground();

    const std::vector<unsigned>& getLoopEffectIds() const { return _loopIds; }
    const std::vector<std::string>& getLoopEffectNames() const { return _loopNames; }
    // Forgets the flag and the lists (tests only).
    void resetForTesting();

private:
    GameSoundManager() = default;
    virtual ~GameSoundManager() = default;

    bool _isPauseSound = false;
    std::vector<unsigned> _loopIds;
    std::vector<std::string> _loopNames;
};
