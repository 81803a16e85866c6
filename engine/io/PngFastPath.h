#pragma once
// The PNGs the asset pack is made of (8-bit RGB or RGBA, not interlaced) decoded without
// libpng: checked chunk by chunk, inflated in one piece by libdeflate straight into the
// caller's storage, each row unfiltered and converted while it is in cache. Anything else, and
// any file with a fault (a bad checksum, a short stream, an unusual chunk), is left to the
// libpng path, which decodes it or names the fault, so both accept exactly the same files.
// Reentrant.
#include <cstddef>
#include <cstdint>

#include "engine/io/ImageCodecs.h"

namespace engine {

enum class FastPng { Decoded, NotHandled };

FastPng decodePngFast(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height);

}  // namespace engine
