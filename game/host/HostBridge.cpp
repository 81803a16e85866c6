/*
 * Forwards the game's calls to static methods of the host activity, and routes the host's two
 * callbacks into ADManager through lambdas registered by class, method name and signature.
 */
#include "game/host/HostBridge.h"

#include "engine/native/NativeBridge.h"
#include "game/host/ADManager.h"

using engine::NativeBridge;

namespace HostBridge {

bool hasMethod(const std::string& method, const std::string& signature) {
    return NativeBridge::getInstance().getStaticMethodInfo(kActivityClass, method, signature);
}

bool callVoid(const std::string& method) {
    return NativeBridge::getInstance().callStaticVoidMethod(kActivityClass, method);
}

std::optional<std::string> callString(const std::string& method) {
    return NativeBridge::getInstance().callStaticStringMethod(kActivityClass, method);
}

void registerNativeCallbacks() {
    NativeBridge& bridge = NativeBridge::getInstance();
    bridge.registerNativeMethod(kBannerClass, "callback", "()V", [](const engine::NativeArgs&) {
        ADManager::bannerCallBack();
    });
    // The bridge has checked the arguments against "(ZI)V" before queueing the call.
    bridge.registerNativeMethod(kActivityClass, "cacheRewardDone", "(ZI)V", [](const engine::NativeArgs& args) {
        ADManager::cacheRewardDone(std::get<bool>(args[0]), std::get<int>(args[1]));
    });
}

}  // namespace HostBridge
