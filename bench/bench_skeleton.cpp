// Skeleton playback cost per frame: twenty skeletons of 40 bones and 40 slots, each with two
// tracks that are always crossfading, advanced by 1/60 s and posed (animations applied and
// world transforms updated). Goal: at most 0.5 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

constexpr int kBones = 40;
constexpr int kSkeletons = 20;
constexpr float kFrame = 1.0f / 60.0f;

std::string name(const char* prefix, int i) {
    return std::string(prefix) + std::to_string(i);
}

// Keys for every bone: rotate and translate over the whole body for the base animations,
// rotate only on a quarter of the bones for the layered ones. Half the keys are eased.
std::string animation(const std::string& animationName, int firstBone, int boneCount, float amplitude) {
    std::string out = R"({"name": ")" + animationName + R"(", "bones": [)";
    for (int b = firstBone; b < firstBone + boneCount; ++b) {
        if (b > firstBone) out += ",";
        std::string curve = b % 2 ? R"(, "curve": [0.25, 0, 0.75, 1])" : "";
        float a = amplitude * float(1 + b % 3);
        out += R"({"bone": ")" + name("b", b) + R"(", "rotate": [)";
        out += R"({"time": 0, "angle": 0)" + curve + "},";
        out += R"({"time": 0.4, "angle": )" + std::to_string(a) + curve + "},";
        out += R"({"time": 0.8, "angle": 0}])";
        if (boneCount == kBones)
            out +=
                R"(, "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 2, "y": -1}, {"time": 0.8, "x": 0, "y": 0}])";
        out += "}";
    }
    return out + "]}";
}

std::string skeletonJson() {
    std::string bones, slots, attachments;
    for (int i = 0; i < kBones; ++i) {
        if (i) bones += ",", slots += ",", attachments += ",";
        bones += R"({"name": ")" + name("b", i) + "\"";
        if (i) bones += R"(, "parent": ")" + name("b", (i - 1) / 2) + R"(", "x": 12, "rotation": 15)";
        bones += "}";
        slots +=
            R"({"name": ")" + name("s", i) + R"(", "bone": ")" + name("b", i) + R"(", "attachment": "a"})";
        attachments +=
            R"({"slot": ")" + name("s", i) + R"(", "name": "a", "x": 6, "width": 12, "height": 8})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": [)" + attachments + R"(]}], "animations": [)" +
           animation("walk", 0, kBones, 10) + "," + animation("run", 0, kBones, 25) + "," +
           animation("wave", 10, kBones / 4, 30) + "," + animation("shrug", 20, kBones / 4, -20) + "]}";
}

struct Crowd {
    std::vector<RefPtr<SkeletonNode>> nodes;
    int frame = 0;

    Crowd() {
        auto data = readSkeletonJson(skeletonJson(), nullptr, 1, "bench");
        for (int i = 0; i < kSkeletons; ++i) {
            RefPtr<SkeletonNode> node(SkeletonNode::createWithData(data));
            node->setDefaultMix(0.25f);
            node->setAnimation(0, "walk", true)->setTrackTime(0.03f * float(i));
            node->setAnimation(1, "wave", true);
            nodes.push_back(node);
        }
        AutoreleasePool::getInstance().clear();
    }

    // Track 0 changes every 0.25 s and track 1 every 0.5 s, each fading over that whole time,
    // so both tracks are always in a crossfade.
    void tick() {
        ++frame;
        for (size_t i = 0; i < nodes.size(); ++i) {
            SkeletonNode* node = nodes[i].get();
            int phase = frame + int(i);
            if (phase % 15 == 0) node->setAnimation(0, (phase / 15) % 2 ? "run" : "walk", true);
            if (phase % 30 == 0)
                node->setAnimation(1, (phase / 30) % 2 ? "shrug" : "wave", true)->setMixDuration(0.5f);
            node->update(kFrame);
        }
    }
};

void BM_SkeletonCrowdFrame(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.tick();
        benchmark::DoNotOptimize(crowd.nodes.back()->getSkeleton()->getBones().back().getWorldX());
    }
    state.SetLabel("20 skeletons x 40 bones, 2 tracks crossfading");
}
BENCHMARK(BM_SkeletonCrowdFrame)->Unit(benchmark::kMicrosecond);

// The same plus the world vertices of every attachment (what drawing and bounds compute).
void BM_SkeletonCrowdFrameWithVertices(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.tick();
        for (auto& node : crowd.nodes) benchmark::DoNotOptimize(node->getSkeletonBounds());
    }
}
BENCHMARK(BM_SkeletonCrowdFrameWithVertices)->Unit(benchmark::kMicrosecond);

}  // namespace
