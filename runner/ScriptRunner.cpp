/*
 * Carries out parsed commands one after another on a Session and judges the expect lines.
 * Runner::run feeds each command to step, which first turns its points into window coordinates and
 * then calls the matching Session methods; these may run frames, so later lines see the game as
 * earlier ones left it. A false from step ends the run with the error that stop recorded. A failed
 * expect only adds to the failure count: evaluateQuery picks the value and compare tests it, and
 * both can be used without a Runner.
 */
#include "runner/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "runner/NodeRef.h"
#include "runner/Session.h"

namespace runner {
namespace {

constexpr double kTolerance = 1e-4;

// The tolerance reaches numbers at any depth: [1, 2] equals [1.00005, 2]. Arrays are compared in
// order. For objects, equal sizes plus every key of a found in b mean the same set of keys. Other
// pairs, such as a number and a string, fall to the library's own ==.
bool nearlyEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kTolerance;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!nearlyEqual(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !nearlyEqual(it.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

// -1, 0, 1, or nullopt when the two cannot be ordered.
std::optional<int> order(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        // Tested before x < y so that ordering agrees with nearlyEqual: 1.00005 against 1 gives 0,
        // so <= holds and > does not.
        if (std::fabs(x - y) <= kTolerance) return 0;
        return x < y ? -1 : 1;
    }
    if (a.is_string() && b.is_string()) {
        int c = a.get<std::string>().compare(b.get<std::string>());
        // compare() promises only a sign, so it is reduced to -1, 0 or 1.
        return (c > 0) - (c < 0);
    }
    return std::nullopt;
}

std::string shortText(const Json& value) {
    // By default dump() throws on invalid UTF-8; the replace handler prints a replacement
    // character instead, so reporting a failure cannot itself fail on such a string.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 200) text = text.substr(0, 200) + "…";
    return text;
}

class Runner {
public:
    Runner(Session& session, const std::string& name, std::ostream& out, std::ostream* trace)
        : _s(session), _name(name), _out(out), _trace(trace) {}

    ScriptOutcome run(const std::vector<Command>& commands) {
        for (const Command& c : commands) {
            _line = c.line;
            if (_trace) {
                char time[32];
                snprintf(time, sizeof time, "%7.2f s  ", engine::Director::getInstance()->getTotalTime());
                *_trace << time << c.source << "\n";
            }
            if (!step(c)) break;
        }
        return _outcome;
    }

private:
    bool stop(const std::string& message, bool cannotWrite = false) {
        _outcome.error = ScriptError{_line, message, cannotWrite};
        return false;
    }

    std::optional<engine::Vec2> resolve(const ScriptPoint& p) {
        if (!p.node) return p.xy;
        engine::Node* node = findNode(engine::Director::getInstance()->getRunningScene(), *p.node);
        if (!node) {
            stop("no node " + clipped(p.node->text()) + " in the running scene");
            return std::nullopt;
        }
        return centreOf(node);
    }

    // Gives false only when the run must end. All points are resolved before the command acts, so
    // a drag heads for where its end node stood before the touch went down, even if that node
    // moves meanwhile.
    bool step(const Command& c) {
        using Kind = Command::Kind;
        std::vector<engine::Vec2> at;
        for (const ScriptPoint& p : c.points) {
            auto xy = resolve(p);
            if (!xy) return false;
            at.push_back(*xy);
        }
        switch (c.kind) {
            case Kind::Wait:
                _s.frames(framesFor(c.seconds));
                break;
            case Kind::Tap:
                _s.touchDown(at[0]);
                _s.touchUp(at[0]);
                break;
            case Kind::Down:
                _s.touchDown(at[0]);
                break;
            case Kind::Move:
                _s.touchMove(at[0]);
                break;
            case Kind::Up:
                _s.touchUp(at[0]);
                break;
            case Kind::Drag: {
                _s.touchDown(at[0]);
                // At least one step, so a drag of 0 seconds still makes one move, straight to the
                // end. For 0.5 seconds there are 30 moves of one frame each, plus a frame for the
                // down and one for the up: 32 in all.
                int steps = std::max(1, framesFor(c.seconds));
                for (int i = 1; i <= steps; ++i)
                    _s.touchMove(at[0] + (at[1] - at[0]) * (float(i) / float(steps)));
                _s.touchUp(at[1]);
                break;
            }
            case Kind::Hold:
                _s.touchDown(at[0]);
                // The down and the up run a frame each as well, so a hold of 0.5 seconds takes 1 +
                // 30 + 1 frames.
                _s.frames(framesFor(c.seconds));
                _s.touchUp(at[0]);
                break;
            case Kind::KeyBack:
                _s.keyBack();
                break;
            case Kind::HostReward:
                _s.hostReward(c.ready, c.count);
                break;
            case Kind::HostBanner:
                _s.hostBanner();
                break;
            case Kind::Background:
                _s.background();
                break;
            case Kind::Foreground:
                _s.foreground();
                break;
            case Kind::Seed:
                engine::Random::getInstance().seed(uint64_t(c.count));
                break;
            case Kind::Shot: {
                std::string error;
                if (!_s.saveShot(_s.shotsDir() / (c.name + ".png"), &error)) return stop(error, true);
                break;
            }
            case Kind::Dump: {
                std::string error;
                // The name is used as a path as it stands; unlike a shot, it is not placed under
                // shotsDir().
                if (!_s.writeDump(c.name, &error)) return stop(error, true);
                break;
            }
            case Kind::Expect:
                expect(c);
                break;
        }
        return true;
    }

    // A query that selects nothing counts as a failure whatever the operator, so expect /gone != 1
    // fails when /gone is absent. The dump is built anew for each expect, so it shows the state at
    // this line.
    void expect(const Command& c) {
        std::string why;
        auto actual = evaluateQuery(c.query, _s.dump(), &why);
        if (actual && compare(*actual, c.op, c.value)) return;
        ++_outcome.expectFailures;
        _out << _name << ":" << c.line << ": expect failed: " << clipped(c.source) << "\n    ";
        if (actual)
            _out << c.query.text << " is " << shortText(*actual) << "\n";
        else
            _out << why << "\n";
    }

    Session& _s;
    std::string _name;
    std::ostream& _out;
    std::ostream* _trace;
    int _line = 0;
    ScriptOutcome _outcome;
};

}  // namespace

std::optional<Json> evaluateQuery(const Query& query, const Json& dump, std::string* why) {
    const Json* base = &dump;
    // Declared outside the if because base may point at it until the function returns.
    Json nodeObject;
    if (query.node) {
        engine::Node* node = findNode(engine::Director::getInstance()->getRunningScene(), *query.node);
        if (!node) {
            *why = "no node " + clipped(query.node->text()) + " in the running scene";
            return std::nullopt;
        }
        nodeObject = describeNode(*node);
        base = &nodeObject;
    }
    // What the JSON library throws while following the pointer becomes a reason in why, so the
    // expect fails and the run goes on.
    try {
        Json::json_pointer pointer(query.pointer);
        if (!base->contains(pointer)) {
            *why = "nothing at " + query.text;
            return std::nullopt;
        }
        return base->at(pointer);
    } catch (const Json::exception& e) {
        *why = "nothing at " + query.text + " (" + e.what() + ")";
        return std::nullopt;
    }
}

bool compare(const Json& actual, CompareOp op, const Json& expected) {
    switch (op) {
        case CompareOp::Equal:
            return nearlyEqual(actual, expected);
        case CompareOp::NotEqual:
            return !nearlyEqual(actual, expected);
        default:
            break;
    }
    auto o = order(actual, expected);
    // Without an order all four remaining operators are false: "a" < 1 and "a" >= 1 both fail.
    if (!o) return false;
    switch (op) {
        case CompareOp::Less:
            return *o < 0;
        case CompareOp::LessEqual:
            return *o <= 0;
        case CompareOp::Greater:
            return *o > 0;
        case CompareOp::GreaterEqual:
            return *o >= 0;
        default:
            return false;
    }
}

ScriptOutcome runScript(Session& session, const std::vector<Command>& commands, const std::string& scriptName,
                        std::ostream& out, std::ostream* trace) {
    return Runner(session, scriptName, out, trace).run(commands);
}

}  // namespace runner
