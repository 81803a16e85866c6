/*
 * Records calls by taking over the bridge's observer slot, and answers them through methods
 * registered on that same bridge. An observer that was there before hears nothing meanwhile, as
 * calls are not passed on to it. The destructor undoes both steps, so hosts overlapping on one
 * bridge must be destroyed in reverse order of creation.
 */
#include "engine/native/RecordingHost.h"

#include "engine/core/BoundedTail.h"
#include "engine/runtime/Director.h"

namespace engine {

RecordingHost::RecordingHost(NativeBridge& bridge) : _bridge(bridge) {
    _previousObserver = _bridge.setCallObserver([this](const NativeBridge::CallInfo& info) {
        appendBounded(_calls,
                      Call{info.className, info.method, info.signature, info.args,
                           Director::getInstance()->getTotalTime(), info.found},
                      kRecordTail, _dropped);
    });
}

RecordingHost::~RecordingHost() {
    for (const auto& [cls, method, signature] : _offered)
        _bridge.unregisterStaticMethod(cls, method, signature);
    _bridge.setCallObserver(std::move(_previousObserver));
}

void RecordingHost::addMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              Answer answer) {
    // The wrapper is never empty, so the bridge registers the method even when no answer was
    // given.
    _bridge.registerStaticMethod(cls, method, signature,
                                 [answer = std::move(answer)](const std::vector<std::string>& args) {
                                     return answer ? answer(args) : std::string();
                                 });
    _offered.emplace_back(cls, method, signature);
}

std::vector<std::string> RecordingHost::methodNames() const {
    std::vector<std::string> names;
    for (const Call& c : _calls) names.push_back(c.method);
    return names;
}

}  // namespace engine
