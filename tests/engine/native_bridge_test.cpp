/*
 * Checks both directions of NativeBridge: engine code calling host methods found by class, name
 * and signature, and host code calling back into registered functions. The bridge, the log and the
 * main-thread queue are singletons, so state left by one test would reach the next unless the
 * fixture cleared it. Calls to the host run at once and answer through their return value, with
 * failures also counted in the log. Calls from the host are only accepted or refused on the spot;
 * the harness has to step a frame before their effects can be checked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BoundedTail.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/RecordingHost.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;
using testing_support::QuietLog;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kHost = "org/example/Host";

// A clean bridge and log for each test.
class NativeBridgeTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so clearing here also removes whatever setting
    // up the harness logged.
    NativeBridgeTest() {
        bridge().reset();
        LogRecord::getInstance().clear();
    }
    // Callbacks registered by a test capture its locals by reference, and those are gone by now.
    // The reset runs while the harness still exists, since members are destroyed after this body.
    ~NativeBridgeTest() override { bridge().reset(); }
    static NativeBridge& bridge() { return NativeBridge::getInstance(); }
    // Counts lines, not occurrences: a line holding the text twice adds one. Only lines still kept
    // in the recent log are seen.
    static int logLinesWith(const std::string& text) {
        int n = 0;
        for (const auto& line : LogRecord::getInstance().recentLines())
            n += line.find(text) != std::string::npos;
        return n;
    }
    Harness h;
    QuietLog quiet;
};

}  // namespace

TEST_F(NativeBridgeTest, MissingMethodIsSkippedAndLoggedOnce) {
    std::vector<NativeBridge::CallInfo> seen;
    bridge().setCallObserver([&](const NativeBridge::CallInfo& c) { seen.push_back(c); });
    EXPECT_FALSE(bridge().callStaticVoidMethod(kHost, "showAdmobJNI"));
    EXPECT_FALSE(bridge().callStaticVoidMethod(kHost, "showAdmobJNI"));
    // Same class, name and signature as the two calls above, so this third miss must add neither a
    // log line nor an observed call.
    EXPECT_FALSE(bridge().getStaticMethodInfo(kHost, "showAdmobJNI", "()V"));
    EXPECT_EQ(bridge().callStaticStringMethod(kHost, "getSDPictures"), std::nullopt);
    EXPECT_EQ(logLinesWith("showAdmobJNI ()V not found"), 1);
    EXPECT_EQ(logLinesWith("getSDPictures ()Ljava/lang/String; not found"), 1);
    // Two void calls and one string call make three. This asserts rather than expects because
    // seen[0] is read next.
    ASSERT_EQ(seen.size(), 3u);  // lookups are not calls
    EXPECT_FALSE(seen[0].found);
}

// Each of the three misses differs from the registered method in one respect: the return type, the
// parameters, then the class. The exact match comes last, to show that the method was callable all
// along.
TEST_F(NativeBridgeTest, TheSignatureIsPartOfTheMethod) {
    int calls = 0;
    bridge().registerVoidMethod(kHost, "m", [&] { ++calls; });
    EXPECT_EQ(bridge().callStaticStringMethod(kHost, "m"), std::nullopt);
    EXPECT_FALSE(bridge().callStaticVoidMethod(kHost, "m", "arg"));
    EXPECT_FALSE(bridge().callStaticVoidMethod("org/example/Other", "m"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bridge().callStaticVoidMethod(kHost, "m"));
    EXPECT_EQ(calls, 1);
}

TEST_F(NativeBridgeTest, StringsCrossBothWays) {
    std::string received;
    bridge().registerStringMethod(kHost, "getSDPictures", [] { return std::string("/tmp/p1.png"); });
    bridge().registerVoidStringMethod(kHost, "say", [&](const std::string& s) { received = s; });
    EXPECT_EQ(bridge().callStaticStringMethod(kHost, "getSDPictures"), "/tmp/p1.png");
    EXPECT_TRUE(bridge().callStaticVoidMethod(kHost, "say", "hello"));
    EXPECT_EQ(received, "hello");
    // The general form checks the argument count against the signature.
    EXPECT_FALSE(bridge().callStaticMethod(kHost, "say", NativeBridge::kVoidString, {}));
}

TEST_F(NativeBridgeTest, AThrowingHostMethodIsCaughtAndTheNextCallWorks) {
    int calls = 0;
    // The count goes up before the throw, so call 1 fails and call 2 returns normally, which shows
    // that a failure does not unregister the method.
    bridge().registerVoidMethod(kHost, "flaky", [&] {
        if (++calls == 1) throw std::runtime_error("ad network down");
    });
    // An int is not a std::exception, so a handler for that type alone would let it escape. The
    // return type is spelled out because a body that only throws would deduce void.
    bridge().registerStringMethod(kHost, "odd", []() -> std::string { throw 42; });
    EXPECT_FALSE(bridge().callStaticVoidMethod(kHost, "flaky"));
    EXPECT_EQ(logLinesWith("flaky failed: ad network down"), 1);
    EXPECT_TRUE(bridge().callStaticVoidMethod(kHost, "flaky"));
    EXPECT_EQ(bridge().callStaticStringMethod(kHost, "odd"), std::nullopt);
    EXPECT_EQ(logLinesWith("odd failed"), 1);
}

TEST(NativeSignature, ParameterCounts) {
    struct Case {
        const char* signature;
        std::optional<size_t> count;
    } cases[] = {
        {"()V", 0},
        {"()Ljava/lang/String;", 0},
        {"(ZI)V", 2},
        {"(Ljava/lang/String;I)V", 2},
        {"([I[[Z)V", 2},
        {"(", std::nullopt},
        {"()", std::nullopt},
        {"(Q)V", std::nullopt},
        {"(Ljava)V", std::nullopt},
        {"(L;)V", std::nullopt},
        {"(I", std::nullopt},
        {"V", std::nullopt},
        {"([)V", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NativeBridge::parameterCount(c.signature), c.count) << c.signature;
    // Only the arguments are given, so the return type is V in both results; a bool becomes Z and
    // an int I.
    EXPECT_EQ(NativeBridge::signatureOf({true, 3}), "(ZI)V");
    EXPECT_EQ(NativeBridge::signatureOf({std::string("x")}), "(Ljava/lang/String;)V");
}

TEST_F(NativeBridgeTest, HostCallbacksRunOnTheMainThreadAtTheNextFrame) {
    std::vector<std::pair<bool, int>> delivered;
    std::thread::id ranOn;
    // std::get throws if an argument arrives as another type, so the order of the reads has to
    // follow (ZI).
    ASSERT_TRUE(bridge().registerNativeMethod(kHost, "cacheRewardDone", "(ZI)V", [&](const NativeArgs& a) {
        delivered.emplace_back(std::get<bool>(a.at(0)), std::get<int>(a.at(1)));
        ranOn = std::this_thread::get_id();
    }));
    bool accepted = false;
    std::thread host([&] { accepted = bridge().callNativeMethod(kHost, "cacheRewardDone", {true, 2}); });
    // Joining first makes it safe to read accepted, and means the call has finished before
    // delivered is checked for being empty.
    host.join();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(delivered.empty());  // nothing runs on the host's thread
    h.frames(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], std::make_pair(true, 2));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(NativeBridgeTest, BadHostCallbacksAreDropped) {
    int calls = 0;
    bridge().registerNativeMethod(kHost, "callback", "()V", [&](const NativeArgs&) { ++calls; });
    EXPECT_FALSE(bridge().callNativeMethod(kHost, "callback", {1}));  // wrong arguments
    EXPECT_FALSE(bridge().callNativeMethod(kHost, "nobody", {}));     // not registered
    EXPECT_FALSE(
        bridge().registerNativeMethod(kHost, "f", "(J)V", [](const NativeArgs&) {}));  // unsupported type
    EXPECT_FALSE(
        bridge().registerNativeMethod(kHost, "g", "()I", [](const NativeArgs&) {}));  // must return V
    // Unregistered after the host called but before the frame: not delivered.
    EXPECT_TRUE(bridge().callNativeMethod(kHost, "callback"));
    // Acceptance is no promise of delivery: the call above returned true, yet the frame must not
    // run the function. The frame still uses up the queued entry, so the pending count ends at 0.
    bridge().unregisterNativeMethod(kHost, "callback");
    h.frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MainThreadQueue::getInstance().pendingCount(), 0u);
}

TEST_F(NativeBridgeTest, AThrowingCallbackDoesNotStopTheOthers) {
    int after = 0;
    bridge().registerNativeMethod(kHost, "bad", "()V",
                                  [](const NativeArgs&) { throw std::runtime_error("boom"); });
    bridge().registerNativeMethod(kHost, "good", "()V", [&](const NativeArgs&) { ++after; });
    // The throwing callback is queued first. The other way round, after would reach 1 even if the
    // exception ended the frame's deliveries.
    bridge().callNativeMethod(kHost, "bad");
    bridge().callNativeMethod(kHost, "good");
    h.frames(1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(logLinesWith("bad failed: boom"), 1);
}

TEST_F(NativeBridgeTest, RecordingHostRecordsEveryCallWithTheDirectorsTime) {
    {
        // The inner scope ends the host's life before the last check, which relies on its
        // destructor taking its methods off the bridge.
        RecordingHost host;
        host.addMethod(kHost, "getSDPictures", NativeBridge::kString,
                       [](const auto&) { return std::string("/p.png"); });
        host.addMethod(kHost, "showAdmobJNI", NativeBridge::kVoid);
        bridge().callStaticVoidMethod(kHost, "showAdmobJNI");
        // Time moves only between the first and second calls, so calls()[1] must carry 0.5.
        h.seconds(0.5f);
        EXPECT_EQ(bridge().callStaticStringMethod(kHost, "getSDPictures"), "/p.png");
        // This method was never added: the call fails but is still recorded, with found false.
        bridge().callStaticVoidMethod(kHost, "showChartBoostJNI");
        EXPECT_EQ(host.methodNames(), (Strings{"showAdmobJNI", "getSDPictures", "showChartBoostJNI"}));
        EXPECT_NEAR(host.calls()[1].time, 0.5, 1e-6);
        EXPECT_TRUE(host.calls()[1].found);
        EXPECT_FALSE(host.calls()[2].found);
    }
    // Gone with the host: its methods and its observer.
    EXPECT_FALSE(bridge().callStaticVoidMethod(kHost, "showAdmobJNI"));
}

TEST_F(NativeBridgeTest, RecordingHostKeepsTheNewestCallsOfALongRun) {
    RecordingHost host;
    host.addMethod(kHost, "showAdmobJNI", NativeBridge::kVoid);
    // Long enough that some calls must be dropped. With a tail of 100, total would be 203 and
    // fewer than 200 may be held, so at least 4 go.
    const size_t total = 2 * kRecordTail + 3;
    for (size_t i = 0; i < total; ++i)
        bridge().callStaticVoidMethod(kHost, i + 1 == total ? "last" : "showAdmobJNI");
    EXPECT_LT(host.calls().size(), 2 * kRecordTail);
    // Held and dropped calls must add up to the total, so none is lost uncounted. The final call
    // has a name of its own to prove that the newest end is the one kept.
    EXPECT_EQ(host.calls().size() + host.droppedCalls(), total);
    EXPECT_EQ(host.calls().back().method, "last");
}
