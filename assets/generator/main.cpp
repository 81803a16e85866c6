// amber-assetgen: writes the placeholder asset pack from the sources under assets/.
//   amber-assetgen --source DIR --out DIR [--stamp FILE] [--jobs N]
//   amber-assetgen --preview PACK FOLDER FILTER OUT.png   (a contact sheet for reviewing art)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "assets/generator/Generator.h"
#include "assets/generator/Paint.h"
#include "assets/generator/Preview.h"
#include "assets/generator/Source.h"
#include "engine/core/Log.h"

// Returns 0 on success, 1 when generating throws and 2 for wrong arguments.
int main(int argc, char** argv) {
    // The count covers the program name, the flag and its four values. With any other count the
    // flag reaches the option loop, which prints the usage.
    if (argc == 6 && std::strcmp(argv[1], "--preview") == 0) {
        int n = assetgen::writePreview(argv[2], argv[3], argv[4], argv[5]);
        std::printf("amber-assetgen: %d pictures in %s\n", n, argv[5]);
        assetgen::releaseFontCaches();
        return 0;
    }
    std::string source, out, stamp;
    // hardware_concurrency() may return 0 when the number is unknown, so 0 becomes 1, 4 stays 4
    // and 16 is cut to 6.
    int jobs = int(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        // The increment takes the value along with its option. An option that comes last without a
        // value falls through to the usage text, and a repeated one overrides the earlier value.
        // For --jobs, text that is not a number reads as 0 and is raised to 1.
        if (arg == "--source" && hasValue)
            source = argv[++i];
        else if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--stamp" && hasValue)
            stamp = argv[++i];
        else if (arg == "--jobs" && hasValue)
            jobs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: amber-assetgen --source DIR --out DIR [--stamp FILE] [--jobs N]\n");
            return 2;
        }
    }
    if (source.empty() || out.empty()) {
        std::fprintf(stderr, "usage: amber-assetgen --source DIR --out DIR [--stamp FILE] [--jobs N]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    try {
        assetgen::RunStats s = assetgen::generatePack(source, out, jobs);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf(
            "amber-assetgen: %zu files, %.1f MB in %s (%zu pictures, %zu layouts, %zu skeletons, %zu sheets, "
            "%zu particle files, %zu sounds, %zu names from assets/art) in %.2f s\n",
            s.files, double(s.bytes) / 1e6, out.c_str(), s.pictures, s.layouts, s.skeletons, s.sheets,
            s.particles, s.sounds, s.replaced, seconds);
        // Written only once generatePack has returned, so a run that throws there leaves an
        // existing stamp untouched.
        if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "pack written\n";
        assetgen::releaseFontCaches();
        return 0;
    } catch (const std::exception& e) {
        // A GenError arrives here with its FILE:LINE text already in what().
        engine::log("assetgen", "error: %s", e.what());
        assetgen::releaseFontCaches();
        return 1;
    }
}
