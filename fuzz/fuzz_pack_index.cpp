// The pack index and name resolution on arbitrary input: the bytes before the first NUL are
// index.json, the lines after it are names to resolve (the index's own names are resolved
// too). Whatever resolves must be a regular file inside the pack's root, whatever the index or
// the name says; the folder beside the root and a symlink out of it are there to be reached.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root, g_base;

void write(const fs::path& file, const char* text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

bool inside(const fs::path& path) {
    auto r = g_root.begin(), p = path.begin();
    for (; r != g_root.end(); ++r, ++p)
        if (p == path.end() || *r != *p) return false;
    return true;
}

void check(std::string_view name) {
    auto path = engine::AssetPack::getInstance().resolve(name);
    if (!path) return;
    std::error_code ec;
    if (!inside(fs::canonical(*path, ec)) || ec || !fs::is_regular_file(*path)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    fs::path base = fs::temp_directory_path() / ("amber-fuzz-pack-" + std::to_string(::getpid()));
    write(base / "pack/a.png", "a");
    write(base / "pack/sub/b.png", "b");
    write(base / "pack-other/secret.txt", "secret");
    write(base / "outside/secret.txt", "secret");
    std::error_code ec;
    fs::create_symlink(base / "outside", base / "pack/link", ec);
    fs::create_symlink(base / "outside/secret.txt", base / "pack/sub/file-link", ec);
    g_root = fs::canonical(base / "pack");
    g_base = base;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_base, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string_view index = input.substr(0, split);
    std::string_view names = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    {
        std::ofstream file(g_root / "index.json", std::ios::binary | std::ios::trunc);
        file.write(index.data(), std::streamsize(index.size()));
    }
    engine::AssetPack& pack = engine::AssetPack::getInstance();
    if (!pack.setRoot(g_root)) __builtin_trap();
    auto json = nlohmann::json::parse(index, nullptr, false);
    if (json.is_object())
        for (const auto& [name, target] : json.items()) check(name);
    while (!names.empty()) {
        size_t end = names.find('\n');
        check(names.substr(0, end));
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    return 0;
}
