/*
 * Collects the files of a pack and an index from logical names to paths, then swaps the finished
 * folder for the old one. A caller writes files and serves names in either order, as nothing here
 * checks a served path against the written files, and then calls commit. Faults go to fail, and
 * the destructor cleans up what was not committed.
 */
#include "assets/generator/Pack.h"

#include <fstream>
#include <system_error>

namespace assetgen {

namespace fs = std::filesystem;

PackWriter::PackWriter(fs::path finalDir) : _final(std::move(finalDir)) {
    _partial = _final;
    _partial += ".partial";
    std::error_code ec;
    // Leftovers of an interrupted run go first, so they can't slip into the new pack.
    fs::remove_all(_partial, ec);
    fs::create_directories(_partial, ec);
    if (ec) fail(_partial.string(), 0, "cannot create the folder: " + ec.message());
}

PackWriter::~PackWriter() {
    if (_committed) return;
    std::error_code ec;
    fs::remove_all(_partial, ec);
}

void PackWriter::write(const std::string& rel, const std::string& bytes) {
    fs::path path = _partial / rel;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the stream state tested next.
    out.close();
    if (!out) fail(path.string(), 0, "cannot write the file");
    ++_files;
    _bytes += bytes.size();
}

void PackWriter::serve(const std::string& logical, const std::string& rel, const Origin& origin) {
    auto it = _index.find(logical);
    if (it != _index.end()) {
        // Serving a name again from the same file is accepted and keeps the first origin.
        if (it->second.first == rel) return;
        fail(origin.file, origin.line,
             "\"" + logical + "\" is already served by " + it->second.first + " (defined at " +
                 it->second.second.text() + ")");
    }
    _index[logical] = {rel, origin};
}

void PackWriter::commit() {
    // One entry per line, sorted, so the index diffs well and is byte-identical run to run.
    std::string text = "{\n";
    size_t i = 0;
    for (const auto& [logical, target] : _index) {
        text += "  " + nlohmann::json(logical).dump() + ": " + nlohmann::json(target.first).dump();
        text += ++i < _index.size() ? ",\n" : "\n";
    }
    text += "}\n";
    write("index.json", text);

    std::error_code ec;
    fs::path old = _final;
    old += ".old";
    fs::remove_all(old, ec);
    // A folder can't be renamed onto a non-empty one, so the old pack steps aside first.
    if (fs::exists(_final)) {
        fs::rename(_final, old, ec);
        if (ec) fail(_final.string(), 0, "cannot move the old pack aside: " + ec.message());
    }
    fs::rename(_partial, _final, ec);
    if (ec) fail(_final.string(), 0, "cannot move the new pack into place: " + ec.message());
    fs::remove_all(old, ec);
    _committed = true;
}

}  // namespace assetgen
