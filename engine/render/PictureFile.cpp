/*
 * Finds and reads a picture's bytes, and separately decodes them into a caller's target, logging
 * why either step failed.
 */
#include "engine/render/PictureFile.h"

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/io/FileUtils.h"

namespace engine {

std::optional<std::vector<uint8_t>> readPictureFile(const std::string& name, std::string& source) {
    auto path = locateAsset(name);
    if (!path) {
        log("image", "no picture file \"%s\"", name.c_str());
        return std::nullopt;
    }
    // Set before reading, so the caller has the path even when the read fails; a name that isn't
    // found leaves it untouched.
    source = path->string();
    std::error_code ec;
    auto bytes = readWholeFile(*path, &ec);
    if (!bytes) log("image", "%s: unreadable (%s)", path->c_str(), ec.message().c_str());
    return bytes;
}

bool decodePicture(const uint8_t* data, size_t length, const PixelTarget& target, int& width, int& height,
                   const std::string& source) {
    std::string error;
    if (decodeImage(data, length, target, width, height, error)) return true;
    log("image", "%s: refused: %s", source.c_str(), error.c_str());
    return false;
}

}  // namespace engine
