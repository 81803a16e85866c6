// libjpeg reports errors through error_exit, which must not return: it longjmps back to the
// decoding function. The decoder state lives in the caller's frame, and the function that calls
// setjmp holds no object with a destructor; pixel memory belongs to the caller.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>

#include "engine/io/ImageCodecs.h"

namespace engine {
namespace {

// Coefficient buffers of progressive files count against this; absurd ones are refused.
constexpr long kMaxDecoderMemory = 512L << 20;

struct JpegState {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    // `errors` is the first member the error pointer sees; recover the enclosing state.
    auto* state =
        reinterpret_cast<JpegState*>(reinterpret_cast<char*>(cinfo->err) - offsetof(JpegState, errors));
    (*cinfo->err->format_message)(cinfo, state->message);
    std::longjmp(state->jump, 1);
}

// Level −1 is a corrupt-data warning (a truncated file among them): refuse such files.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onError(cinfo);
}

void quiet(j_common_ptr) {}

// CMYK as Adobe writes it is inverted (0 = full ink); other writers store plain ink values.
void cmykToRgba(uint8_t* p, size_t pixels, bool inverted) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        p[0] = uint8_t((c * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((y * k + 127) / 255);
        p[3] = 255;
    }
}

bool decodeInto(JpegState& s, const uint8_t* data, size_t size, const PixelTarget& target, int& outWidth,
                int& outHeight) {
    s.cinfo.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = onError;
    s.errors.emit_message = onMessage;
    s.errors.output_message = quiet;
    if (setjmp(s.jump)) {
        if (s.errors.msg_code == JERR_NO_BACKING_STORE) {
            std::snprintf(s.message, sizeof s.message, "decoding needs more than %ld MiB",
                          kMaxDecoderMemory >> 20);
        }
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    s.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.cinfo, TRUE);
    JDIMENSION width = s.cinfo.image_width, height = s.cinfo.image_height;
    if (width == 0 || height == 0 || width > JDIMENSION(kMaxImageSide) ||
        height > JDIMENSION(kMaxImageSide)) {
        std::snprintf(s.message, sizeof s.message, "picture of %ux%u pixels is bigger than %d per side",
                      width, height, kMaxImageSide);
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    if (uint64_t(width) * height > kMaxImagePixels) {
        std::snprintf(s.message, sizeof s.message, "%ux%u pixels is more than the %llu allowed", width,
                      height, (unsigned long long)kMaxImagePixels);
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s.cinfo);
    if (s.cinfo.output_components != 4 || s.cinfo.output_width != width || s.cinfo.output_height != height) {
        std::snprintf(s.message, sizeof s.message, "unexpected output layout");
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    const size_t pixels = size_t(width) * height;
    uint8_t* out = target.allocate(int(width), int(height), pixels * 4);
    if (!out) {
        std::snprintf(s.message, sizeof s.message, "out of memory");
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    while (s.cinfo.output_scanline < height) {
        JSAMPROW row = out + size_t(s.cinfo.output_scanline) * width * 4;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    if (cmyk) cmykToRgba(out, pixels, s.cinfo.saw_Adobe_marker);
    jpeg_finish_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    if (target.premultiplied) premultiplyRgbaRow(out, reinterpret_cast<uint32_t*>(out), pixels);
    outWidth = int(width);
    outHeight = int(height);
    return true;
}

}  // namespace

bool looksLikeJpeg(const uint8_t* data, size_t size) {
    return data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

bool decodeJpeg(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
                std::string& error) {
    if (!looksLikeJpeg(data, size)) {
        error = "not a JPEG file";
        return false;
    }
    auto state = std::make_unique<JpegState>();  // jmp_buf and the decoder are large for a stack
    std::memset(state.get(), 0, sizeof *state);
    if (decodeInto(*state, data, size, target, width, height)) return true;
    error = state->message;
    return false;
}

}  // namespace engine
