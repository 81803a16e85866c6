#pragma once
// The host methods the game may call, as every host of ours offers them: the activity's
// advertisement and photo methods. The class names are the game's (game/host/HostBridge.h).
#include <array>

#include "game/host/HostBridge.h"

namespace runner {

struct HostMethodInfo {
    const char* name;
    const char* signature;
};

inline constexpr const char* kActivityClass = HostBridge::kActivityClass;
inline constexpr const char* kBannerClass = HostBridge::kBannerClass;

inline constexpr std::array<HostMethodInfo, 10> kHostMethods{{
    {"showAdmobJNI", "()V"},                    // banner on
    {"hideAdmobJNI", "()V"},                    // banner off
    {"showChartBoostJNI", "()V"},               // interstitial
    {"showAdmobInterstitialAdJNI", "()V"},      // the other interstitial
    {"showCBRewardJNI", "()V"},                 // reward video
    {"showMessage", "()V"},                     // the host's "leave the game?" dialog
    {"getSDPictures", "()Ljava/lang/String;"},  // path of the next photo file
    {"savePrintScreen", "()V"},
    {"sharePrintScreen", "()V"},
    {"sendEmailPrintScreen", "()V"},
}};

// The game's native entry points the host calls.
inline constexpr const char* kRewardCallback = "cacheRewardDone";  // (ZI)V on the activity
inline constexpr const char* kBannerCallback = "callback";         // ()V on the banner class

}  // namespace runner
