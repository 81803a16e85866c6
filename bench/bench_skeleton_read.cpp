// Reading the largest skeleton file the reader accepts: 2000 bones, 2000 slots with one
// attachment each and an animation keying every bone. Goal: at most 50 ms on one core, i.e.
// the reader's lookups stay linear in the file's size.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;

namespace {

constexpr int kCount = 2000;

std::string largestSkeleton() {
    std::string bones, slots, attachments, timelines;
    for (int i = 0; i < kCount; ++i) {
        std::string b = "b" + std::to_string(i), s = "s" + std::to_string(i);
        const char* comma = i ? "," : "";
        bones += comma + (R"({"name": ")" + b + "\"") +
                 (i ? R"(, "parent": "b)" + std::to_string(i / 2) + "\"" : std::string()) + "}";
        slots += comma + (R"({"name": ")" + s + R"(", "bone": ")" + b + R"(", "attachment": "a"})");
        attachments += comma + (R"({"slot": ")" + s + R"(", "name": "a", "width": 4, "height": 4})");
        timelines +=
            comma + (R"({"bone": ")" + b + R"(", "rotate": [{"time": 0}, {"time": 1, "angle": 30}]})");
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": [)" + attachments +
           R"(]}], "animations": [{"name": "wave", "bones": [)" + timelines + "]}]}";
}

void BM_SkeletonReadLargest(benchmark::State& state) {
    const std::string text = largestSkeleton();
    for (auto _ : state) {
        auto data = readSkeletonJson(text, nullptr, 1, "largest");
        if (!data) state.SkipWithError("the largest skeleton was refused");
        benchmark::DoNotOptimize(data);
    }
    state.SetLabel("2000 bones, 2000 slots, 2000 attachments, 4000 keys");
}
BENCHMARK(BM_SkeletonReadLargest)->Unit(benchmark::kMillisecond);

}  // namespace
