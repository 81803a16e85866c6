/*
 * Renders notes into a buffer of doubles, then scales it and writes it out as a WAV file. The
 * melody and the bass are added into the same buffer, so their levels count only relative to each
 * other until the final scaling. One noise source is shared by both lines, which makes the order
 * of the notes part of the result.
 */
#include "assets/generator/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

namespace {

// Equal temperament around note 69 at 440 Hz; twelve steps double the frequency, so 81 gives 880
// and 57 gives 220.
double frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A tiny deterministic noise source.
class Noise {
public:
    double next() {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fit a double exactly. Dividing gives [0, 1), which is then stretched to
        // [-1, 1).
        return double(_state >> 11) / double(1ULL << 53) * 2 - 1;
    }

private:
    uint64_t _state = 0x5EED;
};

// Adds one note of `voice` starting at sample `start`, `length` samples of nominal duration.
void addNote(std::vector<double>& out, const std::string& voice, double f, size_t start, size_t length,
             double gain, Noise& noise, bool wrap) {
    const double sr = kSampleRate;
    double tail = voice == "soft" ? 0.12 : voice == "chime" || voice == "bell" ? 0.35 : 0.12;
    // The note sounds on past its nominal length by the tail, so it can overlap the next one.
    size_t total = length + size_t(tail * sr);
    double lowpass = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = i / sr, dur = length / sr;
        double s = 0, env = 1;
        if (voice == "bell") {
            // The short ramp from zero avoids a click at the start. The decay runs from the start
            // of the note, whatever its length.
            env = std::min(1.0, t / 0.004) * std::exp(-t / 0.28);
            s = std::sin(2 * M_PI * f * t) + 0.3 * std::sin(2 * M_PI * 2 * f * t) +
                0.1 * std::sin(2 * M_PI * 3 * f * t);
        } else if (voice == "pluck") {
            env = std::min(1.0, t / 0.002) * std::exp(-t / 0.3);
            // Higher harmonics start weaker and fade faster: after 0.1 s the first is at 0.74 of
            // its start, the sixth at 0.17.
            for (int h = 1; h <= 6; ++h) s += std::sin(2 * M_PI * h * f * t) * std::exp(-t * h * 3) / h;
        } else if (voice == "soft") {
            double attack = std::min(1.0, t / 0.03);
            // Full level up to the nominal end, then a straight fall that reaches zero as the tail
            // ends; halfway through the tail it is 0.5.
            double release = t < dur ? 1.0 : std::max(0.0, 1 - (t - dur) / tail);
            env = attack * release * (0.75 + 0.25 * std::exp(-t / 0.3));
            s = std::sin(2 * M_PI * f * t) + 0.18 * std::sin(2 * M_PI * 2 * f * t) +
                0.05 * std::sin(2 * M_PI * 3 * f * t);
        } else if (voice == "square") {
            env = std::min(1.0, t / 0.004) * std::exp(-t / 0.18);
            for (int h = 1; h <= 7; h += 2) s += std::sin(2 * M_PI * h * f * t) / h;
        } else if (voice == "chime") {
            env = std::min(1.0, t / 0.003) * std::exp(-t / 0.4);
            s = std::sin(2 * M_PI * f * t) + 0.4 * std::sin(2 * M_PI * 2.76 * f * t) * std::exp(-t / 0.1);
        } else if (voice == "whoosh") {
            // The lower bound prevents a division by zero for a note of no length. From x = 1 on
            // the envelope is silent, yet noise is still drawn, so changing the tail alters later
            // noise notes.
            double x = t / std::max(dur, 0.01);
            env = x < 1 ? std::sin(M_PI * std::min(1.0, x)) : 0;
            // The pitch sets how quickly the filter follows the noise: 440 Hz gives 0.11, and
            // higher values sound brighter.
            double cut = std::clamp(f / 4000.0, 0.02, 0.9);
            lowpass += cut * (noise.next() - lowpass);
            s = lowpass * 2.5;
        } else if (voice == "snip") {
            // A sharp click of noise over a short metallic ring.
            env = 1;
            s = 0.7 * noise.next() * std::exp(-t / 0.03) + std::sin(2 * M_PI * f * t) * std::exp(-t / 0.15) +
                0.3 * std::sin(2 * M_PI * 1.5 * f * t) * std::exp(-t / 0.08);
        } else {  // pop
            env = std::min(1.0, t / 0.002) * std::exp(-t / 0.07);
            double pf = f * (1 + 1.5 * std::exp(-t / 0.02));
            s = std::sin(2 * M_PI * pf * t);
        }
        size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap) continue;
            at %= out.size();
        }
        out[at] += s * env * gain;
    }
}

void addLine(std::vector<double>& out, const std::vector<Note>& line, const std::string& voice, double beat,
             double gain, Noise& noise, bool wrap) {
    // Start times are summed in seconds and cut to a sample per note, so rounding does not add up
    // along the line.
    double at = 0;
    for (const auto& n : line) {
        size_t len = size_t(n.beats * beat * kSampleRate);
        // A negative midi value is a rest: nothing is added, but time still advances.
        if (n.midi >= 0)
            addNote(out, voice, frequency(n.midi), size_t(at * kSampleRate), len, gain, noise, wrap);
        at += n.beats * beat;
    }
}

double lineSeconds(const std::vector<Note>& line, double beat) {
    double s = 0;
    for (const auto& n : line) s += n.beats * beat;
    return s;
}

void put16(std::string& out, uint16_t v) {
    out += char(v & 255);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

}  // namespace

std::string synthesise(const SoundEntry& sound) {
    double beat = 60.0 / sound.tempo;
    bool loops = sound.kind != "effect";
    double seconds = std::max(lineSeconds(sound.notes, beat), lineSeconds(sound.bass, beat));
    // Effects keep their ring-out; loops wrap it around to the start so the seam is smooth.
    double tail = loops ? 0 : 0.25;
    // The extra sample keeps the buffer from being empty, which the modulo in addNote relies on.
    std::vector<double> mix(size_t((seconds + tail) * kSampleRate) + 1, 0.0);
    Noise noise;
    addLine(mix, sound.notes, sound.voice, beat, 1.0, noise, loops);
    if (!sound.bass.empty()) addLine(mix, sound.bass, "soft", beat, 0.45, noise, loops);

    // A tiny start value instead of 0 keeps the division below valid when the mix is silent.
    double peak = 1e-9;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    double scale = sound.volume * 32767.0 / peak;

    std::string out;
    uint32_t dataBytes = uint32_t(mix.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    // The clamp matters for a volume above 1. Going through int16_t keeps negative samples in
    // two's complement, so -1 is written as FF FF.
    for (double s : mix) put16(out, uint16_t(int16_t(std::lround(std::clamp(s * scale, -32767.0, 32767.0)))));
    return out;
}

}  // namespace assetgen
