#pragma once
// Test fixtures for actions: a probe that records how it is driven, and a clock helper.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/runtime/Director.h"

namespace action_test {

using Log = std::vector<std::string>;

// Records "name:start", "name:end" (update(1)) and "name:stop"; keeps the last progress.
template <class Base>
class ProbeOf : public Base {
public:
    static ProbeOf* create(const std::string& name, Log* log, float duration = 0) {
        return engine::createObject<ProbeOf>(name, log, duration);
    }
    bool init(const std::string& name, Log* log, float duration) {
        _name = name;
        _log = log;
        if constexpr (std::is_base_of_v<engine::ActionInterval, Base>) this->initWithDuration(duration);
        return true;
    }
    void startWithTarget(engine::Node* target) override {
        Base::startWithTarget(target);
        _log->push_back(_name + ":start");
    }
    void update(float t) override {
        lastT = t;
        if (t == 1) _log->push_back(_name + ":end");
    }
    void stop() override {
        _log->push_back(_name + ":stop");
        Base::stop();
    }
    ProbeOf* clone() const override { return create(_name, _log, this->getDuration()); }

    float lastT = -1;

private:
    std::string _name;
    Log* _log = nullptr;
};

using Probe = ProbeOf<engine::ActionInterval>;
using InstantProbe = ProbeOf<engine::ActionInstant>;

// Advances the director by `seconds` in whole frames of `dt` (seconds a multiple of dt).
inline void advance(double seconds, float dt) {
    long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) engine::Director::getInstance()->tick(dt);
}

inline int count(const Log& log, const std::string& event) {
    int n = 0;
    for (const std::string& e : log) n += e == event;
    return n;
}

}  // namespace action_test
