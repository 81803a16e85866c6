// The desktop host's advertisements: off by default (every request only logged, no overlay, no
// reward video), and with --show-ads the marked placeholders and the simulated reward video.
#include <gtest/gtest.h>

#include "desktop/DesktopHost.h"
#include "engine/native/NativeBridge.h"
#include "runner/HostMethods.h"

namespace {

bool call(const char* method) {
    return engine::NativeBridge::getInstance().callStaticVoidMethod(runner::kActivityClass, method);
}

TEST(DesktopHostAds, OffByDefaultNothingIsShownAndNoVideoTurnsReady) {
    desktop::DesktopHost host(desktop::DesktopHost::Options{}, [] {});
    EXPECT_TRUE(call("showChartBoostJNI"));
    EXPECT_TRUE(call("showAdmobInterstitialAdJNI"));
    EXPECT_FALSE(host.isModal());
    host.update(10.0);  // far past the placeholder's ready time
    EXPECT_TRUE(call("showCBRewardJNI"));
    EXPECT_FALSE(host.isModal());
}

TEST(DesktopHostAds, ShownOnRequestThePlaceholdersAndTheRewardVideoAppearAndClose) {
    desktop::DesktopHost::Options options;
    options.ads = true;
    desktop::DesktopHost host(options, [] {});
    EXPECT_TRUE(call("showChartBoostJNI"));
    EXPECT_TRUE(host.isModal());
    EXPECT_TRUE(host.backKey());  // closable at once
    EXPECT_FALSE(host.isModal());

    EXPECT_TRUE(call("showCBRewardJNI"));  // not ready yet: nothing plays
    EXPECT_FALSE(host.isModal());
    host.update(options.rewardReadyAfter + 0.1);
    EXPECT_TRUE(call("showCBRewardJNI"));
    EXPECT_TRUE(host.isModal());
    host.update(options.rewardVideoSeconds + 0.1);  // the video ends by itself
    EXPECT_FALSE(host.isModal());
}

}  // namespace
