#pragma once
// The game's side of the bridge to the host activity: static methods looked up by name at
// every call; a method the host does not offer is skipped. Main thread only.
#include <optional>
#include <string>

namespace HostBridge {

// The host classes the game talks to.
inline constexpr const char* kActivityClass = "org/ambertrail/game/AppActivity";
inline constexpr const char* kBannerClass = "org/ambertrail/game/BannerManager";

inline constexpr const char* kVoidSignature = "()V";
inline constexpr const char* kStringSignature = "()Ljava/lang/String;";

// Whether the activity offers `method` with `signature`.
bool hasMethod(const std::string& method, const std::string& signature = kVoidSignature);
// Calls a "()V" method of the activity; false when it is not offered.
bool callVoid(const std::string& method);
// Calls a "()Ljava/lang/String;" method of the activity; nullopt when it is not offered.
std::optional<std::string> callString(const std::string& method);

// Registers the game's two native callbacks (banner shown, reward video availability)
// with the bridge, so the host can reach them. Called once at launch.
void registerNativeCallbacks();

}  // namespace HostBridge
