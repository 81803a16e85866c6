#pragma once
// A host for tests and the headless runner. It offers the methods it is given (each records
// and answers, "" by default) and records every host call the game makes through the bridge
// while it lives, found or not, with the director's time. Calls arrive on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/native/NativeBridge.h"

namespace engine {

class RecordingHost {
public:
    struct Call {
        std::string className, method, signature;
        std::vector<std::string> args;
        double time = 0;  // director time, seconds
        bool found = false;
    };
    using Answer = std::function<std::string(const std::vector<std::string>& args)>;

    // Observes `bridge` until destroyed (the observer it replaced is put back then).
    explicit RecordingHost(NativeBridge& bridge = NativeBridge::getInstance());
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // Offers a host method; `answer` gives its result (no answer: "").
    void addMethod(const std::string& cls, const std::string& method, const std::string& signature,
                   Answer answer = {});
    // The calls, the newest kRecordTail at least (a long run drops the oldest; counted).
    const std::vector<Call>& calls() const { return _calls; }
    uint64_t droppedCalls() const { return _dropped; }
    // Method names of calls(), in order.
    std::vector<std::string> methodNames() const;
    void clear() { _calls.clear(); }

private:
    NativeBridge& _bridge;
    std::function<void(const NativeBridge::CallInfo&)> _previousObserver;
    std::vector<std::tuple<std::string, std::string, std::string>> _offered;
    std::vector<Call> _calls;
    uint64_t _dropped = 0;
};

}  // namespace engine
