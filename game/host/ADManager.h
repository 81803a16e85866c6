#pragma once
// The bridge to the host's advertisements and the reward-video state. Class-level only.
// Main thread only; the host's callbacks arrive through the main-thread queue.

class ADManager {
public:
    static bool _isRewardCacheDone;
    static int rewardCount;

    static void showBanner();
    static void hideBanner();
    static void showCBInterstial();
    static void showAmobInterstial();
    static void showRewardInterstial();
    static void showAlert();

    static bool getCacheRewardState() { return _isRewardCacheDone; }
    static void onEvaluation() {}

    // The host's callbacks, on the main thread.
    static void bannerCallBack();
    static void cacheRewardDone(bool ready, int count);
    // Badges the shown room's reward targets and open list (the rooms by reward rank).
    static void refreshRewardBadges();

    ADManager() = delete;
};
