// Every screen's build at 1080 × 1920: the longest tick (processor time) while the screen comes
// up behind its loading picture, nothing drawn, so it is all update. Each room is reached by
// playing the built-in playthrough up to its station's tap (the first visit, `first_ms`), then
// left for the map with the back key (`map_ms`: a build with no wait before it) and entered
// again from the map after its wait (`again_ms`), several times: the medians of those builds.
// BM_Build is the main thread alone (the engine's picture worker off: what a build with no wait
// before it costs); BM_BuildPrefetched lets the worker decode the pictures a screen asked for
// last time while the loading picture and the map's wait are shown (the main thread's time
// only; the first visit of a process has nothing to prefetch). Pin it to one core
// (taskset -c N bench_build) and repeat on a loaded machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "bench/PlaythroughSplit.h"
#include "engine/core/Log.h"
#include "engine/render/PictureWorker.h"
#include "engine/runtime/Director.h"
#include "runner/PackLocation.h"
#include "runner/Playthrough.h"
#include "runner/Script.h"
#include "runner/ScriptRunner.h"
#include "runner/Session.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920, kVisits = 4;

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Room {
    const char* name;
    const char* from;   // the playthrough's line that asks for the screen
    const char* until;  // the build is over once the playthrough reached this line
    const char* again;  // from the map: asks for the room again and waits for its build (empty: once only)
};

const Room kRooms[] = {
    {"title", "wait 0.5", "shot title", ""},
    {"map", "tap @begin2_start", "shot map", ""},
    {"dressup", "tap @paizi_A", "expect @button1_guanka1", "tap @paizi_A\nwait 6\n"},
    {"makeup", "tap @paizi_B", "expect @biyan_mask", "tap @paizi_B\nwait 14\n"},
    {"peacock", "tap @paizi_D", "tap @button4_guanka3", "tap @paizi_D\nwait 14\n"},
    {"tidyup", "tap @paizi_E", "shot tidyup_before", "tap @paizi_E\nwait 14\n"},
    {"treatment", "tap @paizi_F", "down @", "tap @paizi_F\nwait 14\n"},
    {"concert", "tap @paizi_G", "shot concert_velda", "tap @paizi_G\nwait 14\n"},
    {"totem", "tap @paizi_C", "expect /game/room/target", "tap @paizi_C\nwait 14\n"},
};

// The playthrough before `from`, and from there up to and including `until` (empty when not found).
std::pair<std::string, std::string> demoUntil(const Room& r) {
    return bench::splitPlaythrough(runner::playthroughScript(false), r.from, r.until);
}

bool run(runner::Session& session, const std::string& text, const char* name) {
    runner::ParsedScript script = runner::parseScript(text);
    std::ostringstream out;
    runner::ScriptOutcome outcome = runner::runScript(session, script.commands, name, out);
    if (script.error || outcome.error) {
        fprintf(stderr, "%s: not reached: %s %s\n", name, script.error ? script.error->message.c_str() : "",
                outcome.error ? outcome.error->message.c_str() : "");
        return false;
    }
    return true;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void build(benchmark::State& state, const Room* room, bool prefetch) {
    engine::PictureWorker::getInstance().setEnabled(prefetch);
    std::vector<double> first, map, again;
    bool failed = false;
    for (auto _ : state) {
        const bench::ScratchFolder data("amber-bench-build");
        runner::Session session(bench::sessionConfig(data, kWidth, kHeight));
        engine::Director* director = engine::Director::getInstance();
        double longest = 0;
        session.setTick([&](float dt) {
            const double start = threadMs();
            director->tick(dt);
            longest = std::max(longest, threadMs() - start);
        });
        const auto [before, prefix] = demoUntil(*room);
        session.startGame();
        // Timed: one screen's build, the longest tick of `text`.
        auto timed = [&](const std::string& text, std::vector<double>& into) {
            longest = 0;
            if (!run(session, text, room->name)) return false;
            into.push_back(longest);
            return true;
        };
        failed = prefix.empty() || !run(session, before, room->name) || !timed(prefix, first);
        for (int i = 0; !failed && *room->again && i < kVisits; ++i)
            failed = !run(session, "wait 2.5\n", room->name) || !timed("key back\nwait 0.4\n", map) ||
                     !run(session, "wait 2.1\n", room->name) || !timed(room->again, again);
        session.setTick(nullptr);
        if (failed) break;
    }
    if (failed) {
        state.SkipWithError("the screen could not be reached");
        return;
    }
    state.counters["first_ms"] = median(first);
    if (!again.empty()) {
        state.counters["again_ms"] = median(again);
        state.counters["map_ms"] = median(map);
    }
    engine::PictureWorker::getInstance().setEnabled(true);
}

void BM_Build(benchmark::State& state, const Room* room) {
    build(state, room, false);
}

void BM_BuildPrefetched(benchmark::State& state, const Room* room) {
    build(state, room, true);
}

const bool kRegistered = [] {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    std::string error;
    if (auto pack = runner::findDefaultPack()) runner::usePack(*pack, &error);
    for (const Room& r : kRooms)
        benchmark::RegisterBenchmark(("BM_Build/" + std::string(r.name)).c_str(), BM_Build, &r)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    for (const Room& r : kRooms)
        if (*r.again)
            benchmark::RegisterBenchmark(("BM_BuildPrefetched/" + std::string(r.name)).c_str(), BM_BuildPrefetched,
                                         &r)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
