/*
 * Keeps two tables behind one mutex, one of host functions and one of entry points for the host,
 * and routes calls between them by name and signature. Each call copies what it needs from the
 * tables under the lock, releases it, and then runs the copy, because the mutex is not recursive
 * and a callback that came back into the bridge would deadlock. Host calls run at once on the
 * caller's thread, while entry point calls are checked first and then queued. Exceptions from
 * either kind of function end in a log line, and misses share one set that keeps repeats out of
 * the log.
 */
#include "engine/native/NativeBridge.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
namespace {

constexpr const char* kStringType = "Ljava/lang/String;";

// The parameter types of "(...)R", each as written ("Z", "I", "[I", "Ljava/lang/String;").
std::optional<std::vector<std::string>> parameterTypes(const std::string& signature) {
    // The shortest well-formed signature is "()V", three characters.
    if (signature.size() < 3 || signature[0] != '(') return std::nullopt;
    std::vector<std::string> types;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        // The start is kept before the brackets are skipped, so an array type keeps them: "([IZ)V"
        // gives "[I" and "Z".
        size_t start = i;
        while (i < signature.size() && signature[i] == '[') ++i;
        if (i >= signature.size()) return std::nullopt;
        if (signature[i] == 'L') {
            size_t end = signature.find(';', i);
            // A class name must end in a semicolon and hold at least one character, so "L;" is
            // malformed.
            if (end == std::string::npos || end == i + 1) return std::nullopt;
            i = end + 1;
        } else if (std::string_view("ZBCSIJFD").find(signature[i]) != std::string_view::npos) {
            ++i;
        } else {
            return std::nullopt;
        }
        types.push_back(signature.substr(start, i - start));
    }
    // Reached without a closing parenthesis when the text ran out, as in "(ZI".
    if (i >= signature.size()) return std::nullopt;
    // The return type only has to be present here; its form is not examined, and callers that need
    // a particular one check it themselves.
    std::string result = signature.substr(i + 1);
    if (result.empty()) return std::nullopt;
    return types;
}

std::string typeOf(const NativeValue& value) {
    if (std::holds_alternative<bool>(value)) return "Z";
    if (std::holds_alternative<int>(value)) return "I";
    return kStringType;
}

}  // namespace

NativeBridge& NativeBridge::getInstance() {
    static NativeBridge instance;
    return instance;
}

std::optional<size_t> NativeBridge::parameterCount(const std::string& signature) {
    auto types = parameterTypes(signature);
    if (!types) return std::nullopt;
    return types->size();
}

// No arguments give "()V", and a string followed by an integer gives "(Ljava/lang/String;I)V". The
// result always ends in V, which is why registerNativeMethod accepts only void entry points:
// callNativeMethod compares the two texts exactly.
std::string NativeBridge::signatureOf(const NativeArgs& args) {
    std::string signature = "(";
    for (const NativeValue& v : args) signature += typeOf(v);
    return signature + ")V";
}

// The format must take exactly three strings, in the order class, method, signature. A key stays
// remembered until reset, even if the method is registered and removed again in between.
void NativeBridge::logMissOnce(const Key& key, const char* format) {
    {
        std::lock_guard lock(_mutex);
        // insert reports whether the key was new, so the test and the marking are one step and two
        // threads missing together still log one line.
        if (!_missesLogged.insert(key).second) return;
    }
    const auto& [cls, method, signature] = key;
    log("native", format, cls.c_str(), method.c_str(), signature.c_str());
}

void NativeBridge::registerStaticMethod(const std::string& cls, const std::string& method,
                                        const std::string& signature, HostMethod fn) {
    if (!fn) return;
    // Refusing malformed signatures here means that a function found in the table has a parameter
    // count to check calls against.
    if (!parameterCount(signature)) {
        log("native", "host method %s.%s: bad signature \"%s\"", cls.c_str(), method.c_str(),
            signature.c_str());
        return;
    }
    std::lock_guard lock(_mutex);
    _hostMethods[{cls, method, signature}] = std::move(fn);
}

void NativeBridge::registerVoidMethod(const std::string& cls, const std::string& method,
                                      std::function<void()> fn) {
    // An empty function has to be caught before it is wrapped, since the lambda around it would
    // count as non-empty and pass the check in registerStaticMethod.
    if (!fn) return;
    registerStaticMethod(cls, method, kVoid, [fn = std::move(fn)](const std::vector<std::string>&) {
        fn();
        return std::string();
    });
}

void NativeBridge::registerStringMethod(const std::string& cls, const std::string& method,
                                        std::function<std::string()> fn) {
    if (!fn) return;
    registerStaticMethod(cls, method, kString,
                         [fn = std::move(fn)](const std::vector<std::string>&) { return fn(); });
}

void NativeBridge::registerVoidStringMethod(const std::string& cls, const std::string& method,
                                            std::function<void(const std::string&)> fn) {
    if (!fn) return;
    registerStaticMethod(cls, method, kVoidString,
                         [fn = std::move(fn)](const std::vector<std::string>& args) {
                             // The element exists because callStaticMethod compares the argument
                             // count with the signature, here one, before it runs the function.
                             fn(args.at(0));
                             return std::string();
                         });
}

void NativeBridge::unregisterStaticMethod(const std::string& cls, const std::string& method,
                                          const std::string& signature) {
    std::lock_guard lock(_mutex);
    _hostMethods.erase({cls, method, signature});
}

bool NativeBridge::getStaticMethodInfo(const std::string& cls, const std::string& method,
                                       const std::string& signature) {
    Key key{cls, method, signature};
    {
        std::lock_guard lock(_mutex);
        if (_hostMethods.count(key)) return true;
    }
    // Same key and text as the miss in callStaticMethod, so asking first and calling afterwards
    // logs a single line.
    logMissOnce(key, "host method %s.%s %s not found; skipped");
    return false;
}

bool NativeBridge::callStaticVoidMethod(const std::string& cls, const std::string& method) {
    return callStaticMethod(cls, method, kVoid, {});
}

bool NativeBridge::callStaticVoidMethod(const std::string& cls, const std::string& method,
                                        const std::string& arg) {
    return callStaticMethod(cls, method, kVoidString, {arg});
}

std::optional<std::string> NativeBridge::callStaticStringMethod(const std::string& cls,
                                                                const std::string& method) {
    std::string result;
    // The optional separates a method that answered with an empty string from one that was missing
    // or threw.
    if (!callStaticMethod(cls, method, kString, {}, &result)) return std::nullopt;
    return result;
}

// Everything that can refuse a call happens in order: lookup, observer, miss, argument count, then
// the call itself. The result is written only on success, so after a false return the caller's
// string is unchanged.
bool NativeBridge::callStaticMethod(const std::string& cls, const std::string& method,
                                    const std::string& signature, const std::vector<std::string>& args,
                                    std::string* result) {
    Key key{cls, method, signature};
    HostMethod fn;
    std::function<void(const CallInfo&)> observer;
    {
        std::lock_guard lock(_mutex);
        auto found = _hostMethods.find(key);
        // A copy, so the function stays alive through the call even if another thread unregisters
        // it meanwhile.
        if (found != _hostMethods.end()) fn = found->second;
        observer = _observer;
    }
    // Told before any check, so the observer also hears calls that are then skipped, and its found
    // flag says only that the method is registered, not that it succeeded.
    if (observer) observer({cls, method, signature, args, bool(fn)});
    if (!fn) {
        logMissOnce(key, "host method %s.%s %s not found; skipped");
        return false;
    }
    auto expected = parameterCount(signature);
    if (!expected || *expected != args.size()) {
        log("native", "host method %s.%s %s called with %zu arguments; skipped", cls.c_str(), method.c_str(),
            signature.c_str(), args.size());
        return false;
    }
    try {
        std::string value = fn(args);
        if (result) *result = std::move(value);
        return true;
    } catch (const std::exception& e) {
        log("native", "host method %s.%s failed: %s", cls.c_str(), method.c_str(), e.what());
    } catch (...) {
        log("native", "host method %s.%s failed", cls.c_str(), method.c_str());
    }
    return false;
}

std::function<void(const NativeBridge::CallInfo&)> NativeBridge::setCallObserver(
    std::function<void(const CallInfo&)> observer) {
    std::lock_guard lock(_mutex);
    // After the swap the parameter holds the old observer, which is handed back so that the caller
    // can restore it later. A call that had already copied the old one may still notify it after
    // this returns.
    std::swap(_observer, observer);
    return observer;
}

bool NativeBridge::registerNativeMethod(const std::string& cls, const std::string& method,
                                        const std::string& signature, NativeMethod fn) {
    auto types = parameterTypes(signature);
    // The parse result is tested first because it guarantees at least three characters, which the
    // two index accesses need. Requiring ")" right before the "V" makes the whole return type V,
    // so "()[V" is refused.
    bool supported = types.has_value() && signature.back() == 'V' && signature[signature.size() - 2] == ')';
    if (supported) {
        for (const std::string& t : *types)
            supported = supported && (t == "Z" || t == "I" || t == kStringType);
    }
    if (!supported || !fn) {
        log("native", "native method %s.%s: unsupported signature \"%s\"", cls.c_str(), method.c_str(),
            signature.c_str());
        return false;
    }
    std::lock_guard lock(_mutex);
    // The signature is part of the value and not of the key, so an entry point has no overloads:
    // registering "(I)V" after "()V" under the same names replaces it. Host methods, keyed by all
    // three, can be overloaded.
    _nativeMethods[{cls, method}] = {signature, std::move(fn)};
    return true;
}

void NativeBridge::unregisterNativeMethod(const std::string& cls, const std::string& method) {
    std::lock_guard lock(_mutex);
    _nativeMethods.erase({cls, method});
}

bool NativeBridge::callNativeMethod(const std::string& cls, const std::string& method, NativeArgs args) {
    std::string given = signatureOf(args);
    std::string registered;
    {
        std::lock_guard lock(_mutex);
        auto found = _nativeMethods.find({cls, method});
        if (found != _nativeMethods.end()) registered = found->second.first;
    }
    // Empty can stand for "not found" because registerNativeMethod never stores an empty
    // signature.
    if (registered.empty()) {
        logMissOnce({cls, method, given}, "native method %s.%s %s not registered; call dropped");
        return false;
    }
    if (registered != given) {
        // The key holds the signature made from the arguments, so each different wrong argument
        // list is logged once.
        logMissOnce({cls, method, given},
                    "native method %s.%s called as %s; its signature differs; call dropped");
        return false;
    }
    // Looked up again on the main thread: the game may have unregistered it meanwhile.
    postToGame([this, cls, method, args = std::move(args)] {
        NativeMethod fn;
        {
            std::lock_guard lock(_mutex);
            auto found = _nativeMethods.find({cls, method});
            if (found != _nativeMethods.end()) fn = found->second.second;
        }
        // Nothing is logged here, since an entry point that went away between queueing and
        // delivery is a normal case.
        if (!fn) return;
        try {
            fn(args);
        } catch (const std::exception& e) {
            log("native", "native method %s.%s failed: %s", cls.c_str(), method.c_str(), e.what());
        } catch (...) {
            log("native", "native method %s.%s failed", cls.c_str(), method.c_str());
        }
    });
    // True means queued, not run: a later removal or an exception no longer reaches the caller.
    return true;
}

void NativeBridge::postToGame(std::function<void()> work) {
    if (work) MainThreadQueue::getInstance().post(std::move(work));
}

// Entry point calls already queued find no function when they are delivered and do nothing. The
// stored functions are destroyed with the lock held, so nothing they capture may call the bridge
// from its destructor.
void NativeBridge::reset() {
    std::lock_guard lock(_mutex);
    _hostMethods.clear();
    _nativeMethods.clear();
    _missesLogged.clear();
    _observer = nullptr;
}

}  // namespace engine
