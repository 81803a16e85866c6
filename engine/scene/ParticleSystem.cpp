/*
 * Runs one particle emitter from loading to drawing. A property list becomes a sanitised config
 * plus a texture from a file or from embedded data; a config set in code goes through setConfig
 * instead. While the node is on stage, update emits new particles, ages and removes old ones, and
 * may then detach the node, and draw turns what is left into quads. Randomness is spent at birth,
 * where each particle gets its start values and per-second rates, so later config changes mostly
 * touch new particles. Gravity, emitter type and position type are read live and affect existing
 * ones too.
 */
#include "engine/scene/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/AssetPack.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// 64 MiB. Compressed data can unpack to many times its size, so the output is bounded rather than
// the input.
constexpr size_t kMaxEmbeddedPicture = size_t(64) << 20;

// Four characters of 6 bits make 24 bits, or three bytes: "TWFu" gives 19, 22, 5, 46 and so the
// bytes 77, 97, 110. Characters outside the alphabet are skipped, so this reports no errors; bad
// data shows up when the picture is unpacked or read.
std::vector<uint8_t> decodeBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;  // padding and white space
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // Three left-over characters hold 18 bits, two bytes and 2 spare bits; two hold 12 bits, one
    // byte and 4 spare. "TWE=" therefore ends as 77, 97. A single left-over character is less than
    // a byte and is dropped.
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    } else if (count == 2) {
        out.push_back(uint8_t(bits >> 4));
    }
    return out;
}

// Gzip or zlib data inflated (bounded); other data returned as it is.
bool inflateIfCompressed(std::vector<uint8_t>& bytes) {
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
    // A zlib header has 8 (deflate) in its low four bits, and its first two bytes read as a
    // big-endian number divide by 31: 0x789c is 30876 = 31 * 996. A PNG starts with 0x89, whose
    // low bits are 9, so it passes through untouched.
    const bool zlib = bytes.size() >= 2 && (bytes[0] & 0x0f) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    if (!gzip && !zlib) return true;
    z_stream stream{};
    // 15 is the largest window; adding 32 makes zlib detect a gzip or zlib header by itself, so
    // one path serves both.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    stream.next_in = bytes.data();
    stream.avail_in = uInt(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Checked after each chunk, so the output overshoots the limit by at most one chunk before
        // the loop ends.
        if (out.size() > kMaxEmbeddedPicture) status = Z_MEM_ERROR;
        // Spare room in the chunk means inflate had nothing more to write; with the input used up
        // too, the end marker can't come. A full chunk may still have output pending, so that case
        // loops again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_DATA_ERROR;  // truncated
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return false;
    // Replaced only on success; after a failure the caller still has the packed bytes.
    bytes = std::move(out);
    return true;
}

// The cache key comes from the list's name, not from the data, so further emitters made from the
// same list skip decoding and unpacking.
Texture2D* embeddedTexture(const std::string& data, const std::string& source) {
    const std::string key = source + "#textureImageData";
    TextureCache& cache = TextureCache::getInstance();
    if (Texture2D* cached = cache.getTextureForKey(key)) return cached;
    std::vector<uint8_t> bytes = decodeBase64(data);
    if (!inflateIfCompressed(bytes)) {
        log("particles", "%s: embedded picture cannot be unpacked", source.c_str());
        return nullptr;
    }
    RefPtr<Image> image(new Image());
    // Gives up the reference from new, leaving the RefPtr to free the image on either return
    // below.
    image->release();
    if (!image->initWithImageData(bytes.data(), bytes.size(), key)) return nullptr;
    return cache.addImage(image.get(), key);
}

// The picture: named relative to the file's folder, else as named, else embedded.
Texture2D* particleTexture(const ParticleSystemConfig& config, const std::string& plistName) {
    TextureCache& cache = TextureCache::getInstance();
    // A refused name is treated as empty, which leaves the embedded picture as the only source.
    const std::string name =
        config.textureFileName.empty() || acceptNameFromAsset(config.textureFileName, plistName, "picture")
            ? config.textureFileName
            : "";
    std::string folder;
    // The slash is kept: "fx/fire.plist" gives "fx/", ready to be put before the picture's name.
    // Without a slash the folder stays empty and both candidates are the same.
    if (size_t slash = plistName.find_last_of('/'); slash != std::string::npos)
        folder = plistName.substr(0, slash + 1);
    if (!name.empty()) {
        for (const std::string& candidate : {folder + name, name}) {
            if (candidate.empty()) continue;
            // Looked up before loading, so a miss in the folder moves on quietly to the plain name
            // and then to the embedded data.
            if (cache.getTextureForKey(candidate) || locateAsset(candidate)) return cache.addImage(candidate);
        }
    }
    if (!config.textureImageData.empty())
        if (Texture2D* texture = embeddedTexture(config.textureImageData, plistName)) return texture;
    if (!name.empty()) return cache.addImage(folder.empty() ? name : folder + name);  // reported missing once
    // Neither a usable named picture nor an embedded one (logged above, or here).
    if (config.textureImageData.empty()) log("particles", "%s: names no picture", plistName.c_str());
    MissingAssets::getInstance().reportRefused("picture", plistName + ":textureImageData");
    return nullptr;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Each channel gets its own draw, in the order r, g, b, a; changing the order changes what a
// seeded run replays. The clamp comes last: base 0.9 with variance 0.3 and a draw of 1 gives 1.2,
// stored as 1.
Color4F varied(const Color4F& base, const Color4F& variance) {
    Random& rng = Random::getInstance();
    float r = base.r + variance.r * rng.nextMinus1To1();
    float g = base.g + variance.g * rng.nextMinus1To1();
    float b = base.b + variance.b * rng.nextMinus1To1();
    float a = base.a + variance.a * rng.nextMinus1To1();
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

}  // namespace

// Members are set only after both checks pass. The config is stored directly because the reader
// has already sanitised it. A null texture still counts as success: the particles run but draw
// skips them.
bool ParticleSystem::init(const std::string& plistName) {
    std::optional<PlistValue> root = loadPropertyList(plistName);
    if (!root) {
        MissingAssets::getInstance().report("particles", plistName);
        return false;
    }
    ParticleSystemConfig config;
    if (!readParticleSystemConfig(*root, plistName, config)) {
        MissingAssets::getInstance().reportRefused("particles", plistName);
        return false;
    }
    _source = plistName;
    _config = config;
    _texture = particleTexture(config, plistName);
    setPosition(config.sourcePosition);
    return true;
}

// The emission rate stays 0 here, so update emits nothing until a rate is set.
bool ParticleSystem::init(int count) {
    ParticleSystemConfig config;
    config.maxParticles = count;
    setConfig(config);
    return true;
}

bool ParticleSystem::init(const ParticleSystemConfig& config, Texture2D* texture) {
    setConfig(config);
    _texture = texture;
    // Taken from the stored copy, not the argument, so a NaN coordinate has already become 0.
    setPosition(_config.sourcePosition);
    return true;
}

// Lowering the maximum drops live particles from the end of the array at once: with 500 alive and
// a new limit of 200, 200 remain. Raising it only makes room for update to fill.
void ParticleSystem::setConfig(const ParticleSystemConfig& config) {
    _config = config;
    _config.sanitize(_source);
    if (int(_particles.size()) > _config.maxParticles) _particles.resize(size_t(_config.maxParticles));
}

void ParticleSystem::setTotalParticles(int count) {
    changeConfig(&ParticleSystemConfig::maxParticles, count);
}

void ParticleSystem::setStartSize(float size) {
    changeConfig(&ParticleSystemConfig::startSize, size);
}

void ParticleSystem::setStartSizeVar(float variance) {
    changeConfig(&ParticleSystemConfig::startSizeVar, variance);
}

// Any negative size other than -1 is sanitised to 0, which makes particles shrink away instead of
// keeping their size.
void ParticleSystem::setEndSize(float size) {
    changeConfig(&ParticleSystemConfig::endSize, size);
}

// The elapsed time is kept, so a duration shorter than the time already run ends emission at the
// next update that has a positive rate.
void ParticleSystem::setDuration(float seconds) {
    changeConfig(&ParticleSystemConfig::duration, seconds);
}

// A rate of 0 also halts the duration clock, since update advances it only while the rate is
// positive.
void ParticleSystem::setEmissionRate(float perSecond) {
    changeConfig(&ParticleSystemConfig::emissionRate, perSecond);
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Off stage nothing ages; the particles are kept and carry on from the same state on return.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Must use the same space as the origin worked out in draw, which subtracts this birth value from
// it. Grouped particles already live in node space, so zero does for them.
Vec2 ParticleSystem::emitterOrigin() const {
    switch (_config.positionType) {
        case PositionType::Free:
            return convertToWorldSpace(Vec2::ZERO);
        case PositionType::Relative:
            return getPosition();
        case PositionType::Grouped:
            break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::addParticle() {
    Random& rng = Random::getInstance();
    const ParticleSystemConfig& c = _config;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rng.nextMinus1To1());
    p.pos = Vec2(c.sourcePositionVar.x * rng.nextMinus1To1(), c.sourcePositionVar.y * rng.nextMinus1To1());
    // Turns a whole-life change into a per-second one: size 10 to 30 over 2 seconds grows by 10 a
    // second. A zero lifetime gets 0 instead of a division by zero, and that particle is removed
    // in the same update.
    const float invLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

    Color4F start = varied(c.startColor, c.startColorVar), end = varied(c.endColor, c.endColorVar);
    p.color = start;
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                    (end.a - start.a) * invLife};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * rng.nextMinus1To1());
    if (c.endSize != -1) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * rng.nextMinus1To1());
        p.deltaSize = (endSize - p.size) * invLife;
    }
    float startSpin = c.startSpin + c.startSpinVar * rng.nextMinus1To1();
    float endSpin = c.endSpin + c.endSpinVar * rng.nextMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;
    p.startPos = emitterOrigin();

    const float angle = (c.angle + c.angleVar * rng.nextMinus1To1()) * kDegToRad;
    if (c.emitterType == ParticleSystemConfig::EmitterType::Gravity) {
        const float speed = c.speed + c.speedVar * rng.nextMinus1To1();
        // Angle 90 at speed 100 gives a velocity of about (0, 100).
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * rng.nextMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rng.nextMinus1To1();
        // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: heading
        // straight up gives -90. It is set at birth only and does not follow later turns.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * rng.nextMinus1To1();
        const float endRadius = c.endRadius + c.endRadiusVar * rng.nextMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        // Holds radians per second despite its name, because advance adds it to an angle in
        // radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rng.nextMinus1To1()) * kDegToRad;
    }
    _particles.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (_config.emitterType == ParticleSystemConfig::EmitterType::Gravity) {
        Vec2 radial;
        // A particle exactly on the emitter has no outward direction; skipping the division keeps
        // NaN out of its position.
        if (!p.pos.isZero()) radial = p.pos / p.pos.length();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _config.gravity;
        // Velocity changes before position, so the new speed counts at once: from rest with
        // gravity -100 and dt 0.1, velocity becomes -10 and the particle moves by -1.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The minus signs put the particle opposite its angle: angle 0 with radius 50 is (-50, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // A bad time step becomes 0, so it can't spread NaN into the particles or lengthen their
    // lives.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const int total = _config.maxParticles;
    if (_active && _config.emissionRate > 0) {
        const float interval = 1.0f / _config.emissionRate;
        // Time is saved up only while there is room; otherwise a full system would release a burst
        // as soon as particles died.
        if (int(_particles.size()) < total) _emitCounter += dt;
        // At 10 per second the interval is 0.1, so a step of 0.25 emits two particles and carries
        // 0.05 over to the next update.
        while (int(_particles.size()) < total && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (_config.duration != -1 && _config.duration < _elapsed) stopSystem();
    }
    // Dead particles are swapped out, so order follows births only until the first death.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The index stays put because the particle moved into this slot hasn't been aged yet
            // in this pass.
            p = _particles.back();
            _particles.pop_back();
        }
    }
    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        retain();
        autorelease();  // alive until the frame ends, past this call
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!_texture || _particles.empty()) return;
    // Free and relative particles stay where they were born when the system moves.
    AffineTransform toNode = AffineTransform::identity();
    Vec2 origin;
    if (_config.positionType == PositionType::Free) {
        toNode = worldTransform.inverse();
        origin = worldTransform.apply(Vec2::ZERO);
    } else if (_config.positionType == PositionType::Relative) {
        toNode = getNodeToParentTransform().inverse();
        origin = getPosition();
    }
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    static const float kUvs[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (const Particle& p : _particles) {
        if (p.size <= 0) continue;
        const float a = clamp01(p.color.a) * opacity;
        if (a <= 0) continue;
        Vec2 centre = p.pos;
        // Takes back the emitter's movement since birth, turned into node space as a direction
        // without translation. An unrotated, unscaled emitter that went from x 100 to 130 shifts
        // the particle by -30, so it appears to stay still.
        if (_config.positionType != PositionType::Grouped) centre -= toNode.applyVector(origin - p.startPos);
        const float half = p.size / 2, radians = p.rotation * kDegToRad;
        const float cr = std::cos(radians) * half, sr = std::sin(radians) * half;
        // Corners (−h, −h), (h, −h), (h, h), (−h, h) turned clockwise.
        const float positions[8] = {centre.x - cr - sr, centre.y + sr - cr, centre.x + cr - sr,
                                    centre.y - sr - cr, centre.x + cr + sr, centre.y - sr + cr,
                                    centre.x - cr + sr, centre.y + sr + cr};
        // Clamping before the multiplication keeps the product within a byte: 0.5 with tint 255
        // rounds to 128.
        const Color4B rgba(uint8_t(std::lround(clamp01(p.color.r) * tint.r)),
                           uint8_t(std::lround(clamp01(p.color.g) * tint.g)),
                           uint8_t(std::lround(clamp01(p.color.b) * tint.b)), uint8_t(std::lround(a * 255)));
        renderer.drawTexturedTriangles(_texture.get(), positions, kUvs, 4, kIndices, 6, worldTransform, rgba,
                                       _config.additive);
    }
}

}  // namespace engine
