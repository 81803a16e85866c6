#pragma once
// Writes the pack into "<dir>.partial" and moves it into place only when everything succeeded,
// so a failed run never leaves a half pack where the game looks.
#include <filesystem>
#include <map>
#include <string>

#include "assets/generator/Manifest.h"

namespace assetgen {

class PackWriter {
public:
    explicit PackWriter(std::filesystem::path finalDir);
    ~PackWriter();  // removes the partial folder unless committed
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;

    // Writes `bytes` to the relative path `rel` (folders are created).
    void write(const std::string& rel, const std::string& bytes);
    // Adds the index entry logical → rel; a logical name served twice fails naming both origins.
    void serve(const std::string& logical, const std::string& rel, const Origin& origin);
    bool serves(const std::string& logical) const { return _index.count(logical) > 0; }
    size_t fileCount() const { return _files; }
    uintmax_t byteCount() const { return _bytes; }
    // Writes index.json and renames the partial folder to the final one.
    void commit();

private:
    std::filesystem::path _final, _partial;
    std::map<std::string, std::pair<std::string, Origin>> _index;
    size_t _files = 0;
    uintmax_t _bytes = 0;
    bool _committed = false;
};

}  // namespace assetgen
