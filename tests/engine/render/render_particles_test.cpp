// Particle systems: reading particle files (keys, clamping, the picture beside the file or
// embedded), emission over fixed steps, stopping, position types and drawing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/PropertyList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using render_test::drawFrame;
using render_test::hex;
using render_test::worldPixel;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// The entries are pasted in as they are, so callers must pass finished key and value elements.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>";
}
// to_string writes six decimals: 0.125 becomes 0.125000, and anything finer than a millionth is
// lost before the reader sees it.
std::string real(const std::string& key, double v) {
    return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>";
}
// Nothing is escaped, so neither argument may contain an ampersand or an opening angle bracket.
std::string text(const std::string& key, const std::string& v) {
    return "<key>" + key + "</key><string>" + v + "</string>";
}

// EXPECT is used because ASSERT needs a function returning void. After a failed parse the caller
// still gets a default config and its own checks go on.
ParticleSystemConfig read(const std::string& entries) {
    ParticleSystemConfig config;
    auto root = parsePropertyList(plist(entries), "test.plist");
    EXPECT_TRUE(root.has_value());
    if (root) {
        EXPECT_TRUE(readParticleSystemConfig(*root, "test.plist", config));
    }
    return config;
}

// This searches whatever the log still holds, so a caller that means one particular action has to
// clear the record first.
bool logged(const std::string& needle) {
    for (const std::string& line : LogRecord::getInstance().recentLines())
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

// A burst: 40 particles shot upwards in a fan, slowed by gravity, shrinking and fading.
ParticleSystemConfig burst() {
    // 160 per second for 0.25 s is exactly the 40 particles allowed, so the cap does not cut the
    // burst short. The longest life is 0.8 + 0.2 = 1 s, which the waiting times in the tests rely
    // on.
    ParticleSystemConfig c;
    c.maxParticles = 40;
    c.duration = 0.25f;
    c.emissionRate = 160;
    c.life = 0.8f, c.lifeVar = 0.2f;
    c.angle = 90, c.angleVar = 60;
    c.speed = 60, c.speedVar = 20;
    c.gravity = Vec2(0, -50);
    c.startSize = 8, c.startSizeVar = 2, c.endSize = 2;
    c.startColor = Color4F(1, 0.8f, 0.2f, 1), c.startColorVar = Color4F(0, 0.2f, 0.2f, 0);
    c.endColor = Color4F(1, 0.2f, 0, 0.2f);
    c.startSpin = 0, c.endSpin = 180;
    return c;
}

Texture2D* softDot() {
    // The centre at 3.5 lies between the four middle pixels, which get alpha 246. In the corners
    // the formula gives 255 - 441, so the max keeps a negative value out of the cast.
    return render_test::makeTexture(8, 8, [](int x, int y) {
        float dx = x - 3.5f, dy = y - 3.5f;
        return Color4B(255, 255, 255, uint8_t(std::max(0.0f, 255 - (dx * dx + dy * dy) * 18)));
    });
}

// The hash works on the exact bits of the floats and on the order of the particles, so the
// smallest drift or a swapped pair changes it. Fields that are not mixed in, such as red, can
// differ unnoticed.
uint64_t hashParticles(const ParticleSystem& system) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
        uint32_t bits;
        // Copying the bytes is the well-defined way to read a float's bits; reading through a cast
        // pointer would break the aliasing rules.
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (const auto& p : system.getParticles()) {
        mix(p.pos.x), mix(p.pos.y), mix(p.size), mix(p.rotation), mix(p.color.g), mix(p.timeToLive);
    }
    return h;
}

uint64_t runBurst(uint64_t seed, int steps) {
    Harness h(Size(64, 64));
    // The seed is set after the Harness is built and before the system exists, so every draw the
    // particles make starts from the same state.
    Random::getInstance().seed(seed);
    ParticleSystem* system = ParticleSystem::createWithConfig(burst(), softDot());
    h.scene()->addChild(system);
    h.frames(steps);
    return hashParticles(*system) ^ system->getParticleCount();
}

// Three bytes form one 24-bit group that is cut into four 6-bit indices. A short last group is
// filled with zero bits and padded: the single byte 255 gives indices 63 and 48, so the text is
// /w==.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> gzip(const std::string& data) {
    z_stream s{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own
    // wrapper.
    deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The stream is finished in a single deflate call, so this buffer must hold all of it. The
    // extra 256 bytes cover the wrapper and block overhead when a small input does not shrink.
    std::vector<uint8_t> out(data.size() + 256);
    // zlib declares its input pointer without const but only reads through it, so the cast does
    // not endanger the string.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace

TEST(RenderParticles, FileKeysReachTheEmitter) {
    // Most values differ from one another, so a key wired to the wrong field shows up. No emission
    // rate is given on purpose: 120 particles over a 1.5 s lifespan must yield 80.
    const ParticleSystemConfig c = read(
        real("maxParticles", 120) + real("duration", 2.5) + real("particleLifespan", 1.5) +
        real("particleLifespanVariance", 0.5) + real("angle", 45) + real("angleVariance", 10) +
        real("speed", 80) + real("speedVariance", 8) + real("gravityx", 3) + real("gravityy", -9) +
        real("radialAcceleration", 4) + real("radialAccelVariance", 1) + real("tangentialAcceleration", 6) +
        real("tangentialAccelVariance", 2) + real("startParticleSize", 32) +
        real("startParticleSizeVariance", 4) + real("finishParticleSize", -1) + real("startColorRed", 0.5) +
        real("startColorAlpha", 0.25) + real("finishColorVarianceGreen", 0.125) + real("rotationStart", 10) +
        real("rotationEndVariance", 30) + real("sourcePositionVariancex", 7) + real("blendFuncSource", 770) +
        real("blendFuncDestination", 1) + text("textureFileName", "spark.png"));
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_FLOAT_EQ(c.emissionRate, 80);  // maxParticles / lifespan when the file gives no rate
    EXPECT_FLOAT_EQ(c.lifeVar, 0.5f);
    EXPECT_FLOAT_EQ(c.angleVar, 10);
    EXPECT_EQ(c.gravity, Vec2(3, -9));
    EXPECT_FLOAT_EQ(c.radialAccelVar, 1);
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 2);
    EXPECT_FLOAT_EQ(c.startSizeVar, 4);
    // A negative end size passes through unchanged, unlike a negative start size, which the
    // clamping test below expects to become 0.
    EXPECT_FLOAT_EQ(c.endSize, -1);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c.startColor.g, 1);  // missing channels default to 1
    EXPECT_FLOAT_EQ(c.startColor.a, 0.25f);
    EXPECT_FLOAT_EQ(c.endColorVar.g, 0.125f);
    EXPECT_FLOAT_EQ(c.startSpin, 10);
    EXPECT_FLOAT_EQ(c.endSpinVar, 30);
    EXPECT_FLOAT_EQ(c.sourcePositionVar.x, 7);
    // The blend pair 770 and 1 reads as additive; the pair 1 and 771 in the second config does
    // not.
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.textureFileName, "spark.png");

    // Emitter type 1 selects the radius mode, where the largest radius is the start and the
    // smallest the end. The rate of 7 from the file is kept and not derived.
    const ParticleSystemConfig radius = read(
        real("emitterType", 1) + real("maxRadius", 50) + real("minRadius", 5) + real("rotatePerSecond", 90) +
        real("blendFuncSource", 1) + real("blendFuncDestination", 771) + real("emissionRate", 7));
    EXPECT_EQ(radius.emitterType, ParticleSystemConfig::EmitterType::Radius);
    EXPECT_FLOAT_EQ(radius.startRadius, 50);
    EXPECT_FLOAT_EQ(radius.endRadius, 5);
    EXPECT_FLOAT_EQ(radius.rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(radius.emissionRate, 7);
    EXPECT_FALSE(radius.additive);
}

TEST(RenderParticles, BadValuesAreClampedWithOneLine) {
    testing_support::QuietLog quiet;
    struct Case {
        const char* name;
        std::string entries;
        std::function<bool(const ParticleSystemConfig&)> check;
    };
    // A count of 1e12 does not fit a 32-bit integer, so it has to be limited before it is
    // converted. The negative life becomes 0, which would make the derived rate 10 / 0; the rate
    // must come out as 0 instead.
    const Case cases[] = {
        {"negative count", real("maxParticles", -5), [](const auto& c) { return c.maxParticles == 0; }},
        {"huge count", real("maxParticles", 1e12),
         [](const auto& c) { return c.maxParticles == ParticleSystemConfig::kMaxParticles; }},
        {"negative life", real("particleLifespan", -3) + real("maxParticles", 10),
         [](const auto& c) { return c.life == 0 && c.emissionRate == 0; }},
        {"negative size", real("startParticleSize", -8), [](const auto& c) { return c.startSize == 0; }},
        {"odd duration", real("duration", -7), [](const auto& c) { return c.duration == -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the line logged by the previous case would satisfy the search even if this
        // case logged nothing.
        LogRecord::getInstance().clear();
        EXPECT_TRUE(c.check(read(c.entries)));
        EXPECT_TRUE(logged("clamped"));
    }
    ParticleSystemConfig config;
    // A config filled in by code does not pass through the file reader, so sanitize is called
    // directly. NaN and infinity both become 0 here.
    config.life = std::nanf("");
    config.speed = std::numeric_limits<float>::infinity();
    config.sanitize("code");
    EXPECT_EQ(config.life, 0);
    EXPECT_EQ(config.speed, 0);

    ParticleSystemConfig unused;
    // This is a well-formed list whose root is an array: parsing must succeed and only the
    // particle reader may refuse it.
    auto notDict = parsePropertyList("<plist version=\"1.0\"><array/></plist>", "list.plist");
    ASSERT_TRUE(notDict.has_value());
    EXPECT_FALSE(readParticleSystemConfig(*notDict, "list.plist", unused));
}

TEST(RenderParticles, SeededRunsReplayExactly) {
    // Equal seeds must agree bit for bit across two separate runs. The third seed proves that the
    // generator really drives the particles, since a constant result would pass the first check
    // too.
    const uint64_t a = runBurst(7, 20), b = runBurst(7, 20), other = runBurst(8, 20);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
}

TEST(RenderParticles, EmissionStopsAfterTheDurationAndLiveParticlesFinish) {
    Harness h(Size(64, 64));
    ParticleSystemConfig c = burst();
    // With no variance every particle lives exactly 0.8 s, so none can die during the first checks
    // and the count changes by emission alone.
    c.lifeVar = 0;
    ParticleSystem* system = ParticleSystem::createWithConfig(c, softDot());
    system->setAutoRemoveOnFinish(true);
    h.scene()->addChild(system);
    h.seconds(0.2f);
    EXPECT_TRUE(system->isActive());
    const size_t emitted = system->getParticleCount();
    // The exact amount is 32; asking for 30 leaves room for rounding to whole steps.
    EXPECT_GE(emitted, 30u);  // 160 per second for 0.2 s
    // This brings the time to 0.3 s, past the duration of 0.25 s.
    h.seconds(0.1f);
    EXPECT_FALSE(system->isActive());
    const size_t afterStop = system->getParticleCount();
    h.frames(5);
    EXPECT_EQ(system->getParticleCount(), afterStop);  // nothing new, nothing dead yet
    // Removal from the scene drops the parent's reference. This one keeps the system alive so that
    // the checks after it read a valid object.
    RefPtr<ParticleSystem> keep(system);
    // The last particle is born by 0.25 s and dies by 1.05 s; at least 1.1 s have passed after
    // this wait.
    h.seconds(0.8f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);  // removed once finished
}

TEST(RenderParticles, StopAndResetAndTotalCap) {
    Harness h(Size(64, 64));
    ParticleSystemConfig c = burst();
    // Duration -1 keeps emission going until stopSystem. At 1000 per second the 40 places are due
    // to fill within 0.04 s, so the cap is what holds the count.
    c.duration = -1;
    c.emissionRate = 1000;
    ParticleSystem* system = ParticleSystem::createWithConfig(c, softDot());
    h.scene()->addChild(system);
    h.frames(10);
    EXPECT_EQ(system->getParticleCount(), 40u);  // never beyond the total
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // The longest life in the burst is 1 s, so after this wait everything alive at the stop is
    // gone.
    h.seconds(1.1f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    // Auto removal was not asked for, so the emptied system stays in the scene and can be started
    // again.
    EXPECT_NE(system->getParent(), nullptr);
    system->resetSystem();
    h.frames(1);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
    // Lowering the total takes effect on live particles at once, with no frame in between.
    system->setTotalParticles(5);
    EXPECT_LE(system->getParticleCount(), 5u);
}

TEST(RenderParticles, FreeParticlesStayBehindWhenTheSystemMoves) {
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        const bool free = type == ParticleSystem::PositionType::Free;
        SCOPED_TRACE(free ? "free" : "grouped");
        Harness h(Size(64, 64));
        ParticleSystemConfig c;
        // One long-lived particle with no speed set stays where it was born. At 100 per second it
        // is due after 0.01 s, and the cap of 1 keeps a second from appearing at the new position.
        c.maxParticles = 1;
        c.emissionRate = 100;
        c.life = 10;
        c.startSize = 6;
        c.positionType = type;
        ParticleSystem* system =
            ParticleSystem::createWithConfig(c, render_test::solidTexture(4, 4, Color4B(255, 255, 255, 255)));
        system->setPosition(16, 32);
        h.scene()->addChild(system);
        h.frames(2);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // The system moves only after the particle is born. A free particle stays at x 16 while a
        // grouped one moves to x 48; being 6 wide, it cannot cover both probes.
        system->setPosition(48, 32);
        auto frame = drawFrame();
        EXPECT_EQ(worldPixel(*frame, 16, 32).r, free ? 255 : 0);
        EXPECT_EQ(worldPixel(*frame, 48, 32).r, free ? 0 : 255);
    }
}

TEST(RenderParticles, PictureBesideTheFileEmbeddedOrMissing) {
    Harness h(Size(64, 64));
    testing_support::QuietLog quiet;
    TempDir dir;
    auto red = render_test::makeImage(4, 4, [](int, int) { return Color4B(255, 0, 0, 255); });
    std::filesystem::create_directories(dir / "fx");
    // The later cases reuse this file, so the test stops here if it cannot be written.
    ASSERT_TRUE(red->saveToFile((dir / "fx" / "spark.png").string()));
    const std::string common =
        real("maxParticles", 3) + real("particleLifespan", 1) + real("startParticleSize", 4);

    const std::string beside = (dir / "fx" / "beside.plist").string();
    // The list names just the bare file, which lies in fx beside it, so it is found only if the
    // name is resolved against the list's own folder.
    dir.write("fx/beside.plist", plist(common + text("textureFileName", "spark.png")));
    ParticleSystem* a = ParticleSystem::create(beside);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 4);

    const std::string png = testing_support::readFileText(dir / "fx" / "spark.png");
    // The named picture does not exist, so a texture can only come from the embedded data. That is
    // the PNG file compressed with gzip and then written as base64, which loading has to undo in
    // the opposite order.
    dir.write("embedded.plist",
              plist(common + text("textureFileName", "absent.png") + "<key>textureImageData</key><string>" +
                    base64(gzip(png)) + "</string>"));
    ParticleSystem* b = ParticleSystem::create((dir / "embedded.plist").string());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(hex(worldPixel(*render_test::adopt(b->getTexture()->newImage()), 0, 0)), "ff0000ff");

    dir.write("missing.plist", plist(common + text("textureFileName", "nowhere.png")));
    // A missing picture is no reason to fail: the system is created without a texture, the absence
    // is recorded, and particles are still simulated.
    ParticleSystem* c = ParticleSystem::create((dir / "missing.plist").string());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTexture(), nullptr);
    EXPECT_FALSE(MissingAssets::getInstance().names().empty());
    h.scene()->addChild(c);
    h.frames(30);
    EXPECT_GT(c->getParticleCount(), 0u);
    // The system stays at its default position by this corner. The pixel remains black although
    // particles are alive, because without a texture nothing is drawn.
    EXPECT_EQ(hex(worldPixel(*drawFrame(), 0, 0)), "000000ff");

    // A list that is absent and one that cannot be parsed both give null, unlike a missing
    // picture.
    EXPECT_EQ(ParticleSystem::create((dir / "no-such.plist").string()), nullptr);
    dir.write("broken.plist", "<plist><dict><key>x</key>");
    EXPECT_EQ(ParticleSystem::create((dir / "broken.plist").string()), nullptr);
}

TEST(RenderParticles, BurstMatchesGolden) {
    Harness h(Size(64, 64));
    // Both systems draw from this one generator, so the reference depends on the order in which
    // they are created and stepped; changing either changes the picture.
    Random::getInstance().seed(3);
    h.scene()->addChild(LayerColor::create(Color4B(20, 30, 60, 255)));
    for (bool additive : {false, true}) {
        ParticleSystemConfig c = burst();
        c.additive = additive;
        ParticleSystem* system = ParticleSystem::createWithConfig(c, softDot());
        // The ordinary burst stands at x 20 and the additive one at x 44, over the same
        // background, so one picture compares both ways of blending.
        system->setPosition(additive ? 44 : 20, 16);
        h.scene()->addChild(system);
    }
    h.frames(18);
    EXPECT_TRUE(render_test::matchesGolden(*drawFrame(), "render_particles_burst", 2, 4));
}
