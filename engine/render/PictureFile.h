#pragma once
// Reading a picture file by name and decoding it, with the log lines every loader of pictures
// shares. Reentrant (the asset pack's lookups are const).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/ImageCodecs.h"

namespace engine {

// The bytes of the picture `name` (through the asset pack, or a plain path outside it), and in
// `source` the file they came from. Logs and returns nullopt when it is missing or unreadable.
std::optional<std::vector<uint8_t>> readPictureFile(const std::string& name, std::string& source);
// Decodes PNG or JPEG bytes into `target`; logs "SOURCE: refused: WHY" on failure.
bool decodePicture(const uint8_t* data, size_t length, const PixelTarget& target, int& width, int& height,
                   const std::string& source);

}  // namespace engine
