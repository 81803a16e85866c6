// libpng reports errors by longjmp. The functions that call setjmp keep only plain data in
// their frames (no object with a destructor may be skipped by the jump): every vector is owned
// by the caller, and memory failures are turned into png_error instead of exceptions.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/io/ImageCodecs.h"
#include "engine/io/PngFastPath.h"

namespace engine {
namespace {

// One read's or write's context, handed to libpng as its error pointer and, when reading, as its
// I/O pointer too. The input bytes are borrowed, so they must outlive the call. `pos` never
// exceeds `size`. When encoding, only `message` is used.
struct PngState {
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    char message[256] = {};
};

// libpng requires that its error handler never returns. The text is copied into the state first,
// because the setjmp branch destroys the png struct before the caller reads the message.
void onError(png_structp png, png_const_charp text) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "libpng error");
    png_longjmp(png, 1);
}

// Ancillary-chunk trouble (a bad gamma, a broken text chunk): the picture is still usable.
void onWarning(png_structp, png_const_charp) {}

// libpng takes every buffer of its own through here; a refusal makes it skip an ancillary
// chunk or fail the file, never allocate what a header merely claims.
png_voidp boundedAlloc(png_structp, png_alloc_size_t size) {
    return size > kMaxPngChunkBytes ? nullptr : std::malloc(size);
}

void boundedFree(png_structp, png_voidp p) {
    std::free(p);
}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    // Compared by subtraction: `pos` is at most `size`, so this cannot wrap, whereas `pos +
    // length` could.
    if (length > state->size - state->pos) png_error(png, "file is truncated");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // An exception must not travel through libpng's C frames, so it ends here. png_error is called
    // after the handler has finished, since its longjmp would otherwise leave the catch block with
    // the exception still alive.
    bool ok = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        ok = false;
    }
    if (!ok) png_error(png, "out of memory");
}

// Must exist though memory needs no flushing: given a null flush function, libpng falls back to
// its own, which treats the I/O pointer as a FILE.
void flushNothing(png_structp) {}

template <class T>
bool tryResize(std::vector<T>& v, size_t n) noexcept {
    try {
        v.resize(n);
        return true;
    } catch (...) {
        return false;
    }
}

// Reads the picture as 8-bit RGBA into memory from `target`, which keeps that memory even when
// decoding fails later. The sizes are written only on success; on failure `state.message` says
// why.
bool decodeInto(PngState& state, const PixelTarget& target, int& outWidth, int& outHeight,
                std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, onError, onWarning, nullptr,
                                               boundedAlloc, boundedFree);
    if (!png) {
        std::snprintf(state.message, sizeof state.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(state.message, sizeof state.message, "out of memory");
        return false;
    }
    // Every png_error below lands here. `png` and `info` got their values before setjmp and are
    // not changed until the final destroy, so they are still valid after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, readFromMemory);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, 128);  // text, palette and unknown chunks kept at most
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info), bitDepth = png_get_bit_depth(png, info);
    bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // These steps bring every colour type to four bytes a pixel. A 4-bit grey picture without tRNS
    // grows to 8 bits, then to RGB, then gets a 0xff filler as alpha; a palette picture with tRNS
    // becomes RGB and takes its alpha from tRNS, so no filler is added. They must all be set
    // before png_read_update_info, which fixes the row size.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced `width * 4` bytes apart, so a longer row would run into
    // the next one and, at the last row, past the buffer.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");

    const size_t pixels = size_t(width) * height;
    uint8_t* out = target.allocate(int(width), int(height), pixels * 4);
    if (!out || !tryResize(rows, height)) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    // The rows lie back to back, so the whole picture is converted in place as one long row.
    if (target.premultiplied) premultiplyRgbaRow(out, reinterpret_cast<uint32_t*>(out), pixels);
    outWidth = int(width);
    outHeight = int(height);
    // png_read_end is not called, so chunks after the image data are not parsed and cannot fail a
    // picture whose rows are complete.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Appends the PNG to `out`. `rows` must already hold `height` entries. On failure `out` may end in
// a partial file, which encodePng cuts off.
bool encodeInto(PngState& state, const uint8_t* rgba, int width, int height, bool withAlpha,
                std::vector<png_bytep>& rows, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png) {
        std::snprintf(state.message, sizeof state.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(state.message, sizeof state.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeToMemory, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Set after png_write_info, so that the header stays plain RGB while the rows are still read
    // four bytes a pixel.
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte of each pixel
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<png_bytep>(rgba + size_t(y) * width * 4);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool looksLikePng(const uint8_t* data, size_t size) {
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool decodePngGeneral(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
                      std::string& error) {
    if (!looksLikePng(data, size)) {
        error = "not a PNG file";
        return false;
    }
    // The header comes first in every PNG: a picture above the budget is refused before
    // libpng reads further (it would otherwise meet the chunks after it first).
    auto be32 = [&](size_t at) {
        return uint32_t(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
    };
    // The signature takes 8 bytes and the chunk length 4, so the type is at 12, the width at 16
    // and the height at 20. The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32.
    // Shorter data goes on to libpng, which reports it as truncated.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        uint64_t(be32(16)) * be32(20) > kMaxImagePixels) {
        char message[96];
        std::snprintf(message, sizeof message, "%ux%u pixels is more than the %llu allowed", be32(16),
                      be32(20), (unsigned long long)kMaxImagePixels);
        error = message;
        return false;
    }
    PngState state;
    state.data = data;
    state.size = size;
    std::vector<png_bytep> rows;
    if (decodeInto(state, target, width, height, rows)) return true;
    error = state.message;
    return false;
}

bool decodePng(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
               std::string& error) {
    // Any other result starts again from the first byte. The fast path may already have called
    // `target.allocate`, and for a larger buffer (410 bytes for 10x10 RGBA, against 400 here), so
    // a target must accept a second call for the same picture.
    if (decodePngFast(data, size, target, width, height) == FastPng::Decoded) return true;
    return decodePngGeneral(data, size, target, width, height, error);
}

bool encodePng(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out,
               std::string& error) {
    if (!rgba || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "no pixels to write";
        return false;
    }
    std::vector<png_bytep> rows;
    if (!tryResize(rows, size_t(height))) {
        error = "out of memory";
        return false;
    }
    PngState state;
    // What the caller already had in `out` is kept: a failed write shrinks it back to this size.
    size_t before = out.size();
    if (encodeInto(state, rgba, width, height, withAlpha, rows, out)) return true;
    out.resize(before);
    error = state.message;
    return false;
}

}  // namespace engine
