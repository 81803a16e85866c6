/*
 * Decides from headers alone whether a block of bytes is a usable WAV or MP3. checkSoundFile()
 * picks the format by its leading bytes and hands over to one checker, which walks the structure
 * and stops at the first problem. Failures go through fail(), which fills in the reason; on
 * success the reason string is left as the caller passed it. Every read is preceded by a length
 * test, so those tests must stay ahead of the reads they cover.
 */
#include "engine/audio/SoundFile.h"

#include <cstring>

namespace engine {
namespace {

// Assembled byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool fail(std::string& why, const char* text) {
    why = text;
    return false;
}

// RIFF chunks: "fmt " (a known encoding with sane fields) before "data" (within the file).
bool checkWav(const uint8_t* data, size_t size, std::string& why) {
    bool haveFormat = false;
    uint16_t blockAlign = 0;
    // Starts after the 12 bytes of "RIFF", size and "WAVE". The condition guarantees a whole
    // 8-byte chunk header, so size - at - 8 below cannot wrap around.
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = data + at;
        uint32_t length = le32(chunk + 4);
        if (length > size - at - 8) return fail(why, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return fail(why, "the format chunk is too short");
            uint16_t encoding = le16(chunk + 8), channels = le16(chunk + 10), bits = le16(chunk + 22);
            uint32_t rate = le32(chunk + 12);
            blockAlign = le16(chunk + 20);
            bool pcm = encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            bool floats = encoding == 3 && (bits == 32 || bits == 64);
            bool extensible = encoding == 0xfffe && bits % 8 == 0 && bits > 0 && bits <= 64;
            if (!pcm && !floats && !extensible) return fail(why, "not PCM or float samples");
            if (channels == 0 || channels > 8) return fail(why, "an impossible channel count");
            if (rate < 1000 || rate > 384000) return fail(why, "an impossible sample rate");
            // For 16-bit stereo a frame is 2 * 16 / 8 = 4 bytes. With at least one channel and 8
            // bits per sample, a format that passes has a nonzero blockAlign, which the remainder
            // in the data branch relies on.
            if (blockAlign != channels * bits / 8)
                return fail(why, "the frame size does not match the format");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail(why, "sample data before the format chunk");
            if (length % blockAlign != 0) return fail(why, "the sample data ends inside a frame");
            return true;
        }
        // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes. If the last chunk lacks its padding byte, the
        // position lands past the end and the loop simply stops.
        at += 8 + length + (length & 1);  // chunks are padded to even lengths
    }
    return fail(why, haveFormat ? "no sample data" : "no format chunk");
}

// The length of the MPEG audio frame whose header starts at p, 0 when it is not one.
size_t mpegFrameLength(const uint8_t* p) {
    // The first 11 bits of a frame header are all ones; they are the sync pattern.
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return 0;
    int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;  // version 1 is reserved, layer 0 too
    int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    // Bitrate index 0 means a free-format stream, whose frame length cannot be computed from the
    // header; index 15 and rate index 3 are not valid values.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static const int kRates[3] = {44100, 48000, 32000};
    // Version bits 3, 2 and 0 mean MPEG 1, 2 and 2.5, each with half the sample rates of the one
    // before: 44100, 22050, 11025.
    int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    bool v1 = version == 3;
    static const int kV1L1[] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
    static const int kV1L2[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const int kV1L3[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kV2L1[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
    static const int kV2L23[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // The layer bits count backwards: 3 is Layer I, 2 is Layer II and 1 is Layer III.
    int kbps = layer == 3   ? (v1 ? kV1L1 : kV2L1)[bitrateIndex]
               : layer == 2 ? (v1 ? kV1L2 : kV2L23)[bitrateIndex]
                            : (v1 ? kV1L3 : kV2L23)[bitrateIndex];
    if (layer == 3) return size_t((12 * kbps * 1000 / rate + padding) * 4);
    int perFrame = layer == 1 && !v1 ? 72 : 144;
    // The bytes ff fb 90 give MPEG 1 Layer III, 128 kbps, 44100 Hz and no padding: 144 * 128000 /
    // 44100 rounds down to 417 bytes.
    return size_t(perFrame * kbps * 1000 / rate + padding);
}

// An optional ID3v2 tag, then a frame header; a second one where the first frame ends, when
// the file goes on that far.
bool checkMp3(const uint8_t* data, size_t size, std::string& why) {
    size_t at = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        if ((data[6] | data[7] | data[8] | data[9]) & 0x80) return fail(why, "a malformed ID3 tag");
        // Each size byte carries 7 bits, hence the high-bit test above. Size bytes 0, 0, 2, 1 mean
        // 2 * 128 + 1 = 257, and the 10-byte tag header is not included, so audio starts at 267.
        at = 10 + (size_t(data[6]) << 21 | size_t(data[7]) << 14 | size_t(data[8]) << 7 | data[9]);
        if (data[5] & 0x10) at += 10;  // a footer
    }
    if (at + 4 > size) return fail(why, "no audio after the tag");
    size_t length = mpegFrameLength(data + at);
    if (length == 0) return fail(why, "no MPEG audio frame where the sound should start");
    // Sync bits can turn up by chance, so a second header confirms the first. A file that ends
    // before that header is accepted on the first frame alone.
    if (at + length + 4 <= size && mpegFrameLength(data + at + length) == 0)
        return fail(why, "the second MPEG audio frame is not where the first one ends");
    return true;
}

}  // namespace

bool checkSoundFile(const uint8_t* data, size_t size, std::string& why) {
    if (!data || size < 4) return fail(why, "too short for a sound file");
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return checkWav(data, size, why);
    if (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xff && (data[1] & 0xe0) == 0xe0))
        return checkMp3(data, size, why);
    return fail(why, "neither a WAV nor an MP3 file");
}

}  // namespace engine
