// Every screen of the game at 1080 × 1920 on its busiest moment, frame by frame: update and
// draw as the game runs them, and beside each frame the same primitives composited straight
// with pixman (a bilinear composite per picture over its box, a solid mask for tint and
// opacity, no draw cache, no own span loop). Median and p99 over at least 600 frames of moving
// content, the ratio of the medians, the longest update while the screen was built, the longest
// of the screen's first draws (timed apart from the moment), the most the renderer's draw and
// tint caches held, and the whole process's peak memory. Times are the thread's processor time;
// pin it to one core (taskset -c N bench_screens) and repeat on a loaded machine.
//
// Each moment is reached by playing the built-in playthrough up to one of its lines, then held there
// by a cycle of input that keeps the screen moving (painting strokes run over the biggest
// painted canvas with the tool held down). AMBER_BENCH_SHOTS=DIR saves each moment's last frame;
// AMBER_BENCH_OURS_ONLY=1 leaves the direct path out (for profiles: perf record -g bench_screens);
// AMBER_BENCH_FRAMES=DIR writes each moment's frames to DIR/NAME.csv.
//
// BM_Screen/<moment>_threadsN composites the same frames in bands on N threads (the renderer's
// setThreads; AMBER_BENCH_THREADS=2,4 lists the counts). Their figure is wall time per frame,
// `wall_median_ms` and `wall_p99_ms` (every variant reports them, the one-thread one too), and
// they leave the direct path out; give them N cores (taskset -c 8-11 bench_screens).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "bench/PlaythroughSplit.h"
#include "engine/core/Log.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "runner/PackLocation.h"
#include "runner/Playthrough.h"
#include "runner/Script.h"
#include "runner/ScriptRunner.h"
#include "runner/Session.h"

namespace fs = std::filesystem;
// Time this thread spent on the processor: on a shared machine a frame's wall time also holds
// the time other programs had the core, which is not the frame's cost.
struct Clock {
    using time_point = std::chrono::nanoseconds;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
};

namespace {

constexpr int kWidth = 1080, kHeight = 1920, kFrames = 600, kFirstDraws = 3;

struct Moment {
    const char* name;
    const char* from;        // the line (start) from which the screen comes up: its build is timed from here
    const char* until;       // then the playthrough is played up to and including the first line starting so
    const char* setup;       // then this, unmeasured
    const char* cycle;       // then this, measured, again and again (empty: strokes over the canvas)
    bool leaveEnds = false;  // the moment ends when the house changes (a new session goes on)
    const char* canvas = nullptr;  // strokes run over this painted node (else the biggest one)
    // Blocks of the playthrough from a line starting with `first` to the next starting with `last`:
    // all but the last such block are left out (the concert visited once, after every room).
    const char* first = nullptr;
    const char* last = nullptr;
};

const Moment kMoments[] = {
    {"title", "wait 0.5", "shot title", "", "wait 1\n"},
    {"map_walking", "tap @begin2_start", "shot map", "", "tap @paizi_B\nwait 12\n", true},
    {"dressup", "tap @paizi_A", "shot room", "",
     "tap @button4_guanka1\nwait 0.8\ntap @_dress3_g1.png\nwait 1.5\n"
     "tap @button5_guanka1\nwait 0.8\ntap @_shoes2_guanka1.png\nwait 1.5\n"
     "tap @button1_guanka1\nwait 0.8\ntap @_hair4_g1.png\nwait 1.5\n"},
    {"makeup_painting", "tap @paizi_B", "shot makeup_half",
     "drag 500 12 100 12 0.3\nwait 0.3\ndrag 500 12 100 12 0.3\nwait 0.3\ndown @yinni_brush8\nwait 0.45\n",
     "", false, "yinni_kongbai_guanka2"},
    {"concert", "tap @paizi_G", "shot concert_velda", "", "tap @suo1\nwait 2\n"},
    {"peacock_glitter", "tap @paizi_D", "tap @button4_guanka3", "wait 1.0\ndown @_dounong1_guanka3.png\n",
     "move @tuochu_guanka3\nwait 0.3\nmove @kongque\nwait 0.3\nmove @weiba6\nwait 0.3\n"},
    {"treatment_closeup", "tap @paizi_F", "down @", "wait 0.45\n", ""},
    {"tidyup_tweezers", "tap @paizi_E", "shot tidyup_before", "down @_niezi_guanka4\nwait 0.3\n", ""},
    {"totem_painting", "tap @paizi_C", "tap @yanse5_tuteng.png", "wait 0.3\ndown @xingzhuang_1_tuteng\n", "",
     false, "xingzhuang_1_tuteng"},
    // Every room done before the first visit: all four locks open, a burst each, one a second,
    // and all four musicians are tapped into playing while the last bursts still turn.
    {"concert_all_four", "tap @paizi_G", "expect /game/house == 6", "",
     "wait 4.5\ntap @suo1\ntap @suo2\ntap @suo3\ntap @suo4\nwait 5.5\n", false, nullptr,
     "# The concert:", "expect /missing == []"},
    // Glitter rubbed until the bar is full, the stars burst and the peacock shows it off; then,
    // while the show runs, the collar list (the wheel only comes out with it and the feathers)
    // and the wheel turned to and fro, recolouring the collar.
    {"peacock_wheel_glitter", "tap @paizi_D", "shot peacock_glitter", "wait 2\n",
     "drag @_dounong1_guanka3.png @tuochu_guanka3 4.5\ntap @button1_guanka3\nwait 0.8\n"
     "drag @zhizhen_guanka3 40 40 0.6\ndrag @zhizhen_guanka3 @button1_guanka3 0.6\n"
     "tap @button4_guanka3\nwait 1.0\n"},
    {"salon_combing", "drag @gongju/shuzi_guanka4", "tap @xuanze1_guanka4",
     "wait 1.8\ndown @gongju_tuopan/shuzi_guanka4\nwait 0.3\n", ""},
};

// The playthrough with all but the last of `m`'s blocks left out.
std::string playthroughFor(const Moment& m) {
    const std::string full = runner::playthroughScript(false);
    if (!m.first || !m.last) return full;
    std::vector<std::string> lines;
    std::istringstream in(full);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::pair<size_t, size_t>> blocks;  // [first, last] line indexes
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(m.first, 0) != 0) continue;
        size_t j = i;
        while (j < lines.size() && lines[j].rfind(m.last, 0) != 0) ++j;
        blocks.emplace_back(i, j);
        i = j;
    }
    std::string out;
    for (size_t i = 0, b = 0; i < lines.size(); ++i) {
        while (b < blocks.size() && blocks[b].second < i) ++b;
        const bool dropped = b + 1 < blocks.size() && blocks[b].first <= i && i <= blocks[b].second;
        if (!dropped) out += lines[i] + "\n";
    }
    return out;
}

// The playthrough up to the moment: what comes before `from`, and the rest (empty when not found).
std::pair<std::string, std::string> demoUntil(const Moment& m) {
    return bench::splitPlaythrough(playthroughFor(m), m.from, m.until);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// --- The direct path ---------------------------------------------------------------------

struct DirectFrame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
    pixman_image_t* image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    ~DirectFrame() { pixman_image_unref(image); }
};

pixman_image_t* solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    pixman_color_t c{uint16_t(r * a / 255 * 257), uint16_t(g * a / 255 * 257), uint16_t(b * a / 255 * 257),
                     uint16_t(a * 257)};
    return pixman_image_create_solid_fill(&c);
}

void drawDirect(const std::vector<engine::DrawRecord>& records, pixman_image_t* dst) {
    pixman_image_t* black = solid(0, 0, 0, 255);
    pixman_image_composite32(PIXMAN_OP_SRC, black, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    pixman_image_unref(black);
    for (const engine::DrawRecord& r : records) {
        if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
        const engine::Color4B t = r.tint;
        if (!r.pixels) {
            pixman_image_t* fill = solid(t.r, t.g, t.b, t.a);
            pixman_image_composite32(PIXMAN_OP_OVER, fill, nullptr, dst, 0, 0, 0, 0, r.x0, r.y0, r.x1 - r.x0,
                                     r.y1 - r.y0);
            pixman_image_unref(fill);
            continue;
        }
        const double det = r.a * r.d - r.b * r.c;
        if (!(std::fabs(det) > 1e-12)) continue;
        pixman_f_transform ft{};
        ft.m[0][0] = r.d / det, ft.m[0][1] = -r.c / det, ft.m[0][2] = (r.c * r.ty - r.d * r.tx) / det;
        ft.m[1][0] = -r.b / det, ft.m[1][1] = r.a / det, ft.m[1][2] = (r.b * r.tx - r.a * r.ty) / det;
        ft.m[2][2] = 1;
        pixman_transform_t transform;
        if (!pixman_transform_from_pixman_f_transform(&transform, &ft)) continue;
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, r.width, r.height,
                                                       const_cast<uint32_t*>(r.pixels), r.stride * 4);
        pixman_image_set_transform(src, &transform);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_t* mask = nullptr;
        if (t.r != 255 || t.g != 255 || t.b != 255 || t.a != 255) {
            mask = solid(t.r, t.g, t.b, t.a);
            pixman_image_set_component_alpha(mask, 1);
        }
        pixman_image_composite32(r.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, src, mask, dst, r.x0, r.y0, 0,
                                 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(src);
    }
}

// --- Playing a moment --------------------------------------------------------------------

struct Figures {
    std::vector<double> ours, update, direct, wall;
    std::vector<int> play;                // which play of the moment each frame came from (0, 1, …)
    double build = 0;                     // longest update (ms) while the screen came up
    double firstDraws = 0;                // longest of the screen's first drawn frames
    size_t drawCache = 0, tintCache = 0;  // the most the renderer's caches held
    bool failed = false;
};

double ms(std::chrono::nanoseconds d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool run(runner::Session& session, const std::string& text, const char* name) {
    runner::ParsedScript script = runner::parseScript(text);
    std::ostringstream out;
    runner::ScriptOutcome outcome = runner::runScript(session, script.commands, name, out);
    if (script.error || outcome.error) {
        fprintf(stderr, "%s: the moment could not be reached: %s %s\n", name,
                script.error ? script.error->message.c_str() : "",
                outcome.error ? outcome.error->message.c_str() : "");
        return false;
    }
    return true;
}

// Strokes across the middle of the node `canvas`, or of the biggest painted canvas on screen,
// as window points.
std::string strokes(runner::Session& session, const char* canvas) {
    double best = 0, x = 0, y = 0, w = 0, h = 0;
    const runner::Json dump = session.dump();
    std::vector<const runner::Json*> stack{&dump["scene"]};
    while (!stack.empty()) {
        const runner::Json* n = stack.back();
        stack.pop_back();
        if (!n->is_object()) continue;
        const bool named = canvas && n->contains("name") && (*n)["name"] == canvas;
        if ((named || (!canvas && n->contains("painted"))) && n->contains("world")) {
            const auto& box = (*n)["world"];
            double area = box[2].get<double>() * box[3].get<double>();
            if (area > best) best = area, x = box[0], y = box[1], w = box[2], h = box[3];
        }
        if (n->contains("children"))
            for (const auto& c : (*n)["children"]) stack.push_back(&c);
    }
    if (best == 0) x = kWidth * 0.3, y = kHeight * 0.4, w = kWidth * 0.4, h = kHeight * 0.2;
    std::string s;
    char line[64];
    for (int i = 0; i <= 60; ++i) {  // one second: a zig-zag over the middle of the canvas
        double u = 0.25 + 0.5 * std::fabs(std::fmod(i / 15.0, 2.0) - 1), v = 0.3 + 0.4 * i / 60.0;
        std::snprintf(line, sizeof line, "move %.1f %.1f\n", x + u * w, y + v * h);
        s += line;
    }
    for (int i = 60; i >= 0; --i) {
        double u = 0.25 + 0.5 * std::fabs(std::fmod(i / 15.0, 2.0) - 1), v = 0.3 + 0.4 * i / 60.0;
        std::snprintf(line, sizeof line, "move %.1f %.1f\n", x + u * w, y + v * h);
        s += line;
    }
    return s;
}

int house(runner::Session& session) {
    const runner::Json dump = session.dump();
    const runner::Json* h = &dump;
    for (const char* key : {"game", "house"}) {
        if (!h->is_object() || !h->contains(key)) return -1;
        h = &(*h)[key];
    }
    return h->is_number() ? h->get<int>() : -1;
}

void playMoment(const Moment& m, int threads, Figures& f) {
    for (int play = 0; f.ours.size() < size_t(kFrames); ++play) {
        const bench::ScratchFolder data("amber-bench");
        runner::Session session(bench::sessionConfig(data, kWidth, kHeight));
        engine::Director* director = engine::Director::getInstance();
        // The playthrough lays some strokes out for the window, so it is written once the session has one.
        const auto [before, prefix] = demoUntil(m);
        if (prefix.empty()) {
            fprintf(stderr, "%s: the demo has no such line\n", m.name);
            f.failed = true;
            return;
        }
        // Unmeasured play up to the moment; the longest frame on the way is the screen's build
        // (nothing is drawn, so it is all update).
        double longest = 0;
        session.setTick([&](float dt) {
            Clock::time_point start = Clock::now();
            director->tick(dt);
            longest = std::max(longest, ms(Clock::now() - start));
        });
        session.startGame();
        if (!run(session, before, m.name)) {
            f.failed = true;
            return;
        }
        longest = 0;
        if (!run(session, prefix, m.name) || !run(session, m.setup, m.name)) {
            f.failed = true;
            return;
        }
        f.build = std::max(f.build, longest);

        // The screen's first draws fill the draw cache and the pictures' first uses (every
        // picture drawn directly, then cached): timed apart, since in the game they come with the
        // screen's build, not in the middle of its moment.
        director->setDrawingEnabled(true);
        director->getRenderer()->setThreads(threads);
        session.setTick([&](float dt) {
            Clock::time_point start = Clock::now();
            director->tick(dt);
            f.firstDraws = std::max(f.firstDraws, ms(Clock::now() - start));
        });
        session.frames(kFirstDraws);

        std::vector<engine::DrawRecord> records;
        DirectFrame direct;
        director->getRenderer()->setDrawListener([&](const engine::DrawRecord& r) { records.push_back(r); });
        const int startHouse = house(session);
        // AMBER_BENCH_OURS_ONLY=1 skips the direct path, so that a profile shows only the game.
        const bool oursOnly = std::getenv("AMBER_BENCH_OURS_ONLY") != nullptr || threads > 1;
        bool left = false;
        session.setTick([&](float dt) {
            if (left || f.ours.size() >= size_t(kFrames)) {
                director->setDrawingEnabled(false);  // the rest of the cycle is not timed
                director->tick(dt);
                return;
            }
            records.clear();
            const auto wallStart = std::chrono::steady_clock::now();
            Clock::time_point start = Clock::now(), updated = start;
            director->setTickObserver([&](engine::Director::TickPhase phase) {
                if (phase == engine::Director::TickPhase::Updated) updated = Clock::now();
            });
            director->tick(dt);
            Clock::time_point drawn = Clock::now();
            f.wall.push_back(ms(std::chrono::steady_clock::now() - wallStart));
            director->setTickObserver(nullptr);
            if (!oursOnly) drawDirect(records, direct.image);
            Clock::time_point replayed = Clock::now();
            f.ours.push_back(ms(drawn - start));
            f.update.push_back(ms(updated - start));
            f.direct.push_back(ms(replayed - drawn));
            f.play.push_back(play);
            const engine::Renderer::CacheUse use = director->getRenderer()->cacheUse();
            f.drawCache = std::max(f.drawCache, use.drawBytes),
            f.tintCache = std::max(f.tintCache, use.tintBytes);
            if (m.leaveEnds && house(session) != startHouse) {
                // That frame built the next screen: it belongs to the room's build, not the map.
                f.ours.pop_back(), f.update.pop_back(), f.direct.pop_back(), f.play.pop_back();
                f.wall.pop_back();
                left = true;
            }
        });
        const std::string cycle = *m.cycle ? std::string(m.cycle) : strokes(session, m.canvas);
        while (!left && f.ours.size() < size_t(kFrames))
            if (!run(session, cycle, m.name)) {
                f.failed = true;
                break;
            }
        director->getRenderer()->setDrawListener(nullptr);
        director->getRenderer()->setThreads(1);
        session.setTick(nullptr);
        // AMBER_BENCH_SHOTS=DIR keeps a picture of each moment's last frame, to see what was timed.
        if (const char* shots = std::getenv("AMBER_BENCH_SHOTS"))
            session.saveShot(fs::path(shots) / (std::string(m.name) + ".png"), nullptr);
        if (f.failed) return;
    }
}

void BM_Screen(benchmark::State& state, const Moment* m, int threads) {
    Figures f;
    for (auto _ : state) playMoment(*m, threads, f);
    if (f.failed) {
        state.SkipWithError("the moment could not be reached");
        return;
    }
    const double ours = percentile(f.ours, 0.5), direct = percentile(f.direct, 0.5);
    state.counters["frames"] = double(f.ours.size());
    state.counters["median_ms"] = ours;
    state.counters["p99_ms"] = percentile(f.ours, 0.99);
    state.counters["update_ms"] = percentile(f.update, 0.5);
    if (threads == 1) {  // the threaded variants leave the direct path out
        state.counters["pixman_median_ms"] = direct;
        state.counters["pixman_p99_ms"] = percentile(f.direct, 0.99);
        state.counters["ratio"] = direct > 0 ? ours / direct : 0;
    }
    state.counters["wall_median_ms"] = percentile(f.wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(f.wall, 0.99);
    state.counters["build_ms"] = f.build;
    state.counters["first_draws_ms"] = f.firstDraws;
    state.counters["draw_cache_MiB"] = double(f.drawCache) / (1 << 20);
    state.counters["tint_cache_MiB"] = double(f.tintCache) / (1 << 20);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    // AMBER_BENCH_FRAMES=DIR writes every timed frame, to find the slow ones.
    if (const char* dir = std::getenv("AMBER_BENCH_FRAMES")) {
        if (FILE* out = std::fopen((fs::path(dir) / (std::string(m->name) + ".csv")).c_str(), "w")) {
            std::fprintf(out, "play,frame,update_ms,draw_ms,pixman_ms\n");
            for (size_t i = 0, n = 0; i < f.ours.size(); ++i, ++n) {
                if (i > 0 && f.play[i] != f.play[i - 1]) n = 0;
                std::fprintf(out, "%d,%zu,%.4f,%.4f,%.4f\n", f.play[i], n, f.update[i],
                             f.ours[i] - f.update[i], f.direct[i]);
            }
            std::fclose(out);
        }
    }
}

// Start to the first drawn frame of the game, at 1080 × 1920.
void BM_FirstFrame(benchmark::State& state) {
    const bench::ScratchFolder data("amber-bench-first");
    for (auto _ : state) {
        runner::Session::Config config = bench::sessionConfig(data, kWidth, kHeight);
        config.drawEveryFrame = true;
        runner::Session session(config);
        session.startGame();
        session.frames(1);
    }
}

const bool kRegistered = [] {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    std::string error;
    if (auto pack = runner::findDefaultPack()) runner::usePack(*pack, &error);
    std::vector<int> threads{1};
    std::istringstream counts(std::getenv("AMBER_BENCH_THREADS") ? std::getenv("AMBER_BENCH_THREADS") : "2,4");
    for (std::string n; std::getline(counts, n, ',');)
        if (std::atoi(n.c_str()) > 1) threads.push_back(std::atoi(n.c_str()));
    for (const Moment& m : kMoments)
        for (int t : threads) {
            const std::string name =
                "BM_Screen/" + std::string(m.name) + (t > 1 ? "_threads" + std::to_string(t) : "");
            benchmark::RegisterBenchmark(name.c_str(), BM_Screen, &m, t)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::RegisterBenchmark("BM_FirstFrame", BM_FirstFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    return true;
}();

}  // namespace
