#pragma once
// The game-state record of the process: items chosen in one room and seen again in the
// next, reward unlocks, totem pieces, completed rooms, the reward badges on screen and
// the four stored keys. Created on first use, never destroyed. Main thread only.
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {
class RenderTexture;
}

class GameData {
public:
    using FlagList = std::vector<bool>;

    static GameData* getInstance();
    // The record if it has been created, else null (for dumps, which must not create it).
    static const GameData* peekInstance();

    void initDressupData();
    void initMakeupData();
    // The loading steps of creation; called only from getInstance.
    void setGongjuData();
    void setLaunchTimes();
    // Adds the "RewardLock" badge to a makeup reward target while a reward video is ready.
    void setRewardLockSprite(engine::Node* node);

    // --- public data rooms use directly ------------------------------------------------
    std::vector<engine::Node*> rewardLockSprites;  // not owned
    std::vector<engine::Node*> rewardLockNodes;    // not owned
    std::vector<engine::RefPtr<engine::Sprite>> listRewardBadges;
    std::vector<engine::RefPtr<engine::Node>> listIcons;

private:
    FlagList _huazhuangADVector;

public:
    FlagList eyeADVector;
    FlagList hairADVector;
    FlagList earringADVector;
    FlagList necklaceADVector;
    FlagList dressADVector;
    FlagList shoesADVector;
    FlagList tuanADVector;
    FlagList dounongADVector;
    FlagList toushiADVector;
    FlagList guaigunADVector;
    int tutengIndex = -1;
    FlagList tutengVector;
    FlagList guankaDoneVector;
    FlagList yeyingUnlockVector;

    // --- properties, in declaration order ------------------------------------------------
    virtual FlagList getHuazhuangADVector() const { return _huazhuangADVector; }
    virtual void setHuazhuangADVector(FlagList v) { _huazhuangADVector = std::move(v); }
    virtual engine::RenderTexture* getMakeUpRender() const { return _makeUpRender; }
    virtual void setMakeUpRender(engine::RenderTexture* r) { _makeUpRender = r; }
    virtual int getHairIndex() const { return _hairIndex; }
    virtual void setHairIndex(int v) { _hairIndex = v; }
    virtual int getNecklaceIndex() const { return _necklaceIndex; }
    virtual void setNecklaceIndex(int v) { _necklaceIndex = v; }
    virtual int getearringIndex() const { return _earringIndex; }
    virtual void setearringIndex(int v) { _earringIndex = v; }
    virtual int getDressIndex() const { return _dressIndex; }
    virtual void setDressIndex(int v) { _dressIndex = v; }
    virtual int getShoseIndex() const { return _shoseIndex; }
    virtual void setShoseIndex(int v) { _shoseIndex = v; }
    virtual FlagList getGongjuVector() const { return _gongjuVector; }
    virtual void setGongjuVector(FlagList v) { _gongjuVector = std::move(v); }
    virtual std::string getAppname() const { return _appname; }
    virtual void setAppname(const std::string& v) { _appname = v; }
    virtual std::string getApppicname() const { return _apppicname; }
    virtual void setApppicname(const std::string& v) { _apppicname = v; }
    virtual std::string getAppurl() const { return _appurl; }
    virtual void setAppurl(const std::string& v) { _appurl = v; }
    virtual std::string getBannerid() const { return _bannerid; }
    virtual void setBannerid(const std::string& v) { _bannerid = v; }
    virtual std::string getAmobid() const { return _amobid; }
    virtual void setAmobid(const std::string& v) { _amobid = v; }
    virtual std::string getRewardvideoid() const { return _rewardvideoid; }
    virtual void setRewardvideoid(const std::string& v) { _rewardvideoid = v; }
    virtual std::string getCbid() const { return _cbid; }
    virtual void setCbid(const std::string& v) { _cbid = v; }
    virtual std::string getCbsig() const { return _cbsig; }
    virtual void setCbsig(const std::string& v) { _cbsig = v; }
    virtual std::string getUACode() const { return _UACode; }
    virtual void setUACode(const std::string& v) { _UACode = v; }
    virtual std::string getMobilecoreid() const { return _mobilecoreid; }
    virtual void setMobilecoreid(const std::string& v) { _mobilecoreid = v; }
    virtual std::string getAdcolonyid() const { return _adcolonyid; }
    virtual void setAdcolonyid(const std::string& v) { _adcolonyid = v; }
    virtual std::string getAdcolonyzone() const { return _adcolonyzone; }
    virtual void setAdcolonyzone(const std::string& v) { _adcolonyzone = v; }
    virtual int getMoney() const { return _money; }
    virtual void setMoney(int v) { _money = v; }
    virtual int getLaunchTimes() const { return _launchTimes; }
    virtual void setLaunchTimes(int v) { _launchTimes = v; }

    // Bounds-checked flag access: an index outside the list is logged and reads false /
    // changes nothing.
    static bool flagAt(const FlagList& list, int index, const char* listName);
    static void setFlagAt(FlagList& list, int index, bool value, const char* listName);

    // The file in the data folder that holds the twelve configuration texts (JSON object).
    static constexpr const char* kConfigFileName = "game-config.json";
    // The game's names, which the file may override (they are not secrets).
    static constexpr const char* kDefaultAppname = "Amber Trail";
    static constexpr const char* kDefaultApppicname = "amber trail";

    // Drops the singleton so the next getInstance builds a fresh one (tests only).
    static void resetForTesting();

private:
    GameData();
    virtual ~GameData() = default;
    void loadConfiguration();

    engine::RenderTexture* _makeUpRender = nullptr;
    int _hairIndex = -1, _necklaceIndex = -1, _earringIndex = -1, _dressIndex = -1, _shoseIndex = -1;
    FlagList _gongjuVector;
    std::string _appname = kDefaultAppname, _apppicname = kDefaultApppicname, _appurl, _bannerid, _amobid,
                _rewardvideoid, _cbid, _cbsig, _UACode, _mobilecoreid, _adcolonyid, _adcolonyzone;
    int _money = 0, _launchTimes = 0;
};
