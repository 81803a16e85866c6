#pragma once
// The bridge between the game and the host application around it, in the shape of the
// mobile platform's native interface:
//  - host methods: static methods the host offers, looked up by (class, method, signature)
//    with signatures in the platform's form: "()V", "()Ljava/lang/String;",
//    "(Ljava/lang/String;)V". Arguments and results cross as strings. A method no host
//    registered is logged once as not found and the call is skipped; a host method that
//    throws is caught and logged. The game calls them on the main thread.
//  - native entry points: methods the game offers the host ("(ZI)V": a boolean and an
//    integer), called by the host from any thread and delivered on the main thread at the
//    start of the next frame, through MainThreadQueue.
// Registration and calls are thread safe; registered functions run without the bridge's lock
// held, so they may call the bridge again.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

// An argument of a native entry point: Z (boolean), I (integer) or Ljava/lang/String;.
using NativeValue = std::variant<bool, int, std::string>;
using NativeArgs = std::vector<NativeValue>;

class NativeBridge {
public:
    static constexpr const char* kVoid = "()V";
    static constexpr const char* kString = "()Ljava/lang/String;";
    static constexpr const char* kVoidString = "(Ljava/lang/String;)V";

    using HostMethod = std::function<std::string(const std::vector<std::string>& args)>;
    using NativeMethod = std::function<void(const NativeArgs& args)>;

    // What the game asked of the host; found is false when no host had the method.
    struct CallInfo {
        std::string className, method, signature;
        std::vector<std::string> args;
        bool found = false;
    };

    static NativeBridge& getInstance();

    // --- Host methods (registered by the host, called by the game) --------------------
    // Replaces an earlier registration of the same (class, method, signature).
    void registerStaticMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              HostMethod fn);
    void registerVoidMethod(const std::string& cls, const std::string& method, std::function<void()> fn);
    void registerStringMethod(const std::string& cls, const std::string& method,
                              std::function<std::string()> fn);
    void registerVoidStringMethod(const std::string& cls, const std::string& method,
                                  std::function<void(const std::string&)> fn);
    void unregisterStaticMethod(const std::string& cls, const std::string& method,
                                const std::string& signature);

    // Whether a host registered the method; a miss is logged once.
    bool getStaticMethodInfo(const std::string& cls, const std::string& method, const std::string& signature);
    // "()V". True when the method was found and returned normally.
    bool callStaticVoidMethod(const std::string& cls, const std::string& method);
    // "(Ljava/lang/String;)V".
    bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& arg);
    // "()Ljava/lang/String;". Nullopt when not found or the method failed.
    std::optional<std::string> callStaticStringMethod(const std::string& cls, const std::string& method);
    // Any signature: `args` must match its parameter count; the result goes to *result if given.
    bool callStaticMethod(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::vector<std::string>& args, std::string* result = nullptr);

    // Hears every host-method call, found or not, on the calling thread; null removes it.
    // Returns the observer it replaced.
    std::function<void(const CallInfo&)> setCallObserver(std::function<void(const CallInfo&)> observer);

    // --- Native entry points (registered by the game, called by the host) ---------------
    // `signature` lists the parameters: "()V", "(ZI)V", "(Ljava/lang/String;)V".
    // Returns false (logged) for a signature with other types than Z, I and strings.
    bool registerNativeMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              NativeMethod fn);
    void unregisterNativeMethod(const std::string& cls, const std::string& method);
    // Any thread. Checks `args` against the entry point's signature and queues the call for the
    // main thread; false (logged once per entry point) when there is no such entry point or the
    // arguments do not match. A throwing entry point is logged when it runs.
    bool callNativeMethod(const std::string& cls, const std::string& method, NativeArgs args = {});
    // Any thread: runs `work` on the main thread at the start of the next frame.
    static void postToGame(std::function<void()> work);

    // The signature that `args` make: {true, 2} → "(ZI)V".
    static std::string signatureOf(const NativeArgs& args);
    // Parameter count of a signature such as "(Ljava/lang/String;I)V"; nullopt when malformed.
    static std::optional<size_t> parameterCount(const std::string& signature);

    // Drops every host method, entry point, observer and not-found memory (tests, runner exit).
    void reset();

private:
    NativeBridge() = default;
    using Key = std::tuple<std::string, std::string, std::string>;
    // Logs `message` the first time `key` misses.
    void logMissOnce(const Key& key, const char* format);

    mutable std::mutex _mutex;
    std::map<Key, HostMethod> _hostMethods;
    std::map<std::pair<std::string, std::string>, std::pair<std::string, NativeMethod>> _nativeMethods;
    std::set<Key> _missesLogged;
    std::function<void(const CallInfo&)> _observer;
};

}  // namespace engine
