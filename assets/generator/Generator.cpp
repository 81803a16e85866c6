/*
 * Builds the asset pack in one pass: read the sources, draw or synthesise their contents, write
 * the results, then check the layouts' references and commit. The picture book is the shared state
 * of the reading phase; manifest entries and paint hints both land in it, so rendering has to wait
 * until the sources are read. Output goes through one PackWriter, which stores a file under a
 * relative path and serves it under a logical name. Real art is registered first, and generated
 * files with the same logical name are then dropped.
 */
#include "assets/generator/Generator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "assets/generator/Atlas.h"
#include "assets/generator/Layouts.h"
#include "assets/generator/Manifest.h"
#include "assets/generator/Pack.h"
#include "assets/generator/Pictures.h"
#include "assets/generator/Skeletons.h"
#include "assets/generator/Synth.h"
#include "assets/generator/Templates.h"
#include "assets/generator/View.h"
#include "engine/io/PropertyList.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// The *.json files of a folder in name order (a missing folder has none).
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    // Directory iteration has no specified order. Sorting keeps the order of definitions, and the
    // fault that is reported first, the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Cuts by length alone, so the caller must know that name ends in ext. The manifest reader has
// checked the .plist and .mp3 endings of the names passed here: "stars.plist" becomes "stars".
std::string stem(const std::string& name, const std::string& ext) {
    return name.substr(0, name.size() - ext.size());
}

// Renders and encodes the pictures on `jobs` threads; results keep the input order.
std::vector<std::string> renderAll(const std::vector<const PictureDescription*>& specs, int jobs) {
    std::vector<std::string> out(specs.size());
    // Threads claim indices from this shared counter, so a slow picture does not hold up the
    // others. Each slot of out is written by the one thread that claimed it and the vector is not
    // resized, so no lock is needed.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < specs.size();) out[i] = encodePng(renderPicture(*specs[i]).get());
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread does a share of the work too: jobs = 4 starts three
    // threads.
    for (int t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    return out;
}

std::string sizeText(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

// Pairs sheet.frames[i] with page.layout.rects[i], so the page must have been packed from these
// frames in this order. A 64 by 32 frame at (10, 20) is written as "{{10,20},{64,32}}". Frames are
// packed untrimmed and unrotated, hence the zero offset and a source size equal to the rect's
// size.
engine::PlistValue sheetPlist(const SheetEntry& sheet, const PackedPage& page) {
    using engine::PlistValue;
    PlistValue frames = PlistValue::dict();
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const PackedRect& r = page.layout.rects[i];
        PlistValue f = PlistValue::dict();
        f.set("frame", PlistValue::string("{" + sizeText(r.x, r.y) + "," + sizeText(r.w, r.h) + "}"));
        f.set("offset", PlistValue::string("{0,0}"));
        f.set("rotated", PlistValue::boolean(false));
        f.set("sourceColorRect", PlistValue::string("{{0,0}," + sizeText(r.w, r.h) + "}"));
        f.set("sourceSize", PlistValue::string(sizeText(r.w, r.h)));
        frames.set(sheet.frames[i].name, std::move(f));
    }
    PlistValue meta = PlistValue::dict();
    meta.set("format", PlistValue::integer(2));
    meta.set("realTextureFileName", PlistValue::string(sheet.texture));
    meta.set("size", PlistValue::string(sizeText(page.layout.width, page.layout.height)));
    meta.set("textureFileName", PlistValue::string(sheet.texture));
    PlistValue root = PlistValue::dict();
    root.set("frames", std::move(frames));
    root.set("metadata", std::move(meta));
    return root;
}

engine::PlistValue particlePlist(const ParticleEntry& p, const std::string& texture) {
    using engine::PlistValue;
    PlistValue root = PlistValue::dict();
    for (auto it = p.emitter.begin(); it != p.emitter.end(); ++it) {
        const Json& v = it.value();
        // Integers are tested first because is_number() is true for them as well, and they would
        // otherwise be written as reals. The last branch can assume a string: readParticle has
        // refused other kinds of value.
        if (v.is_number_integer())
            root.set(it.key(), PlistValue::integer(v.get<int64_t>()));
        else if (v.is_number())
            root.set(it.key(), PlistValue::real(v.get<double>()));
        else
            root.set(it.key(), PlistValue::string(v.get<std::string>()));
    }
    root.set("textureFileName", PlistValue::string(texture));
    return root;
}

// Names a file in messages from the assets folder down: with a source folder "/work/assets", its
// file manifest/a.json becomes "assets/manifest/a.json".
std::string displayName(const fs::path& sourceDir, const fs::path& file) {
    return (sourceDir.filename() / fs::relative(file, sourceDir)).generic_string();
}

// Real art dropped into assets/art/: every file serves its own file name, and art/index.json
// may map further logical names to files there. Art wins over anything generated.
struct ArtFile {
    std::string rel;  // below the pack root: "art/..."
    fs::path source;
    Origin origin;
};

std::map<std::string, ArtFile> readArt(const fs::path& sourceDir) {
    std::map<std::string, ArtFile> art;
    fs::path dir = sourceDir / "art";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return art;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path() != dir / "index.json" && e.path().filename() != "README.md")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string rel = fs::relative(f, dir).generic_string();
        std::string name = f.filename().string();
        Origin origin{displayName(sourceDir, f), 1};
        if (f.extension() == ".png") {
            std::ifstream in(f, std::ios::binary);
            // The zeroed buffer makes a file shorter than eight bytes fail the comparison below as
            // well.
            char sig[8] = {};
            in.read(sig, 8);
            if (std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8) != 0) fail(origin.file, 1, "not a PNG file");
        }
        // Art is served by bare file name, so two subfolders may not hold files of the same name.
        // Because files is sorted, the later path is the one reported.
        auto it = art.find(name);
        if (it != art.end()) fail(origin.file, 1, "\"" + name + "\" is also " + it->second.origin.file);
        art[name] = {"art/" + rel, f, origin};
    }
    if (fs::exists(dir / "index.json")) {
        SourceFile index = SourceFile::load(dir / "index.json", displayName(sourceDir, dir / "index.json"));
        View root(index);
        root.expectObject();
        for (auto it = index.json().begin(); it != index.json().end(); ++it) {
            View target = root[it.key()];
            std::string rel = target.str();
            fs::path file = dir / rel;
            if (rel.empty() || rel.find("..") != std::string::npos || !fs::is_regular_file(file))
                target.fail("no file \"" + rel + "\" in assets/art");
            // Plain assignment, unlike the loop above: an index entry replaces the file that would
            // have served this name by itself.
            art[it.key()] = {"art/" + fs::path(rel).generic_string(), file,
                             Origin{index.name(), target.line()}};
        }
    }
    return art;
}

}  // namespace

RunStats generatePack(const fs::path& sourceDir, const fs::path& outDir, int jobs) {
    RunStats stats;
    Manifest manifest;
    for (const auto& f : jsonFiles(sourceDir / "manifest"))
        readManifest(SourceFile::load(f, displayName(sourceDir, f)), manifest);

    // The book is filled in stages, first from the manifest, then from the layouts' paint hints.
    // Its contents are listed for rendering further down, once these reads are over.
    PictureBook book;
    for (const auto& p : manifest.pictures) book.define(p.name, p.desc, p.origin);

    std::vector<LayoutSource> layouts;
    for (const auto& f : jsonFiles(sourceDir / "layouts"))
        layouts.push_back(
            readLayout(f.stem().string(), SourceFile::load(f, displayName(sourceDir, f)), book));

    std::vector<SkeletonSource> skeletons;
    for (const auto& f : jsonFiles(sourceDir / "skeletons"))
        skeletons.push_back(
            readSkeleton(f.stem().string(), SourceFile::load(f, displayName(sourceDir, f)), book));
    // jsonFiles does not descend into subfolders, so the templates need their own pass. One
    // template can yield several skeletons, named by the expansion and not by the file stem.
    for (const auto& f : jsonFiles(sourceDir / "skeletons" / "templates"))
        for (auto& [name, file] : expandSkeletonTemplate(SourceFile::load(f, displayName(sourceDir, f))))
            skeletons.push_back(readSkeleton(name, std::move(file), book));

    std::map<std::string, ArtFile> art = readArt(sourceDir);
    PackWriter pack(outDir);
    std::set<std::string> artFiles;
    for (const auto& [logical, file] : art) {
        // Several logical names can point at one file, for instance its own name and an index
        // entry. The set lets its bytes be written once, while serve runs for each name.
        if (artFiles.insert(file.rel).second) {
            std::ifstream in(file.source, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            pack.write(file.rel, bytes.str());
        }
        pack.serve(logical, file.rel, file.origin);
    }
    stats.replaced = art.size();
    // Writes a generated file unless real art already serves its logical name.
    auto emit = [&](const std::string& logical, const std::string& rel, const std::string& bytes,
                    const Origin& origin) {
        // The test is per logical name. Art for a sheet's texture replaces the page but not the
        // .plist, which still carries the generated rects, so such art has to keep the generated
        // arrangement.
        if (art.count(logical)) return;
        pack.write(rel, bytes);
        pack.serve(logical, rel, origin);
    };

    // Pictures from the manifest and the layouts' paint hints.
    std::vector<const PictureDescription*> specs;
    std::vector<std::string> names;
    for (const auto& [name, def] : book.all()) {
        names.push_back(name);
        // These pointers reach into the book, so it must not change before renderAll returns.
        // names and specs grow together, which lets pngs[i] be matched to names[i] afterwards.
        specs.push_back(&def.desc);
    }
    std::vector<std::string> pngs = renderAll(specs, std::max(1, jobs));
    for (size_t i = 0; i < names.size(); ++i)
        emit(names[i], "pictures/" + names[i], pngs[i], book.find(names[i])->origin);
    // Counts what the sources define, including pictures that art has replaced; the other counters
    // below do the same.
    stats.pictures = names.size();

    for (const auto& sheet : manifest.sheets) {
        std::vector<PictureDescription> frameDescriptions;
        // Frame names are keys in the sheet's plist, so they must be unique within it. Overlapping
        // ranges are caught too: 1 to 5 and 5 to 8 of the same name both give number 5. Different
        // sheets may reuse a name.
        std::set<std::string> seen;
        for (const auto& f : sheet.frames) {
            if (!seen.insert(f.name).second)
                fail(f.origin.file, f.origin.line, "frame \"" + f.name + "\" listed twice");
            frameDescriptions.push_back(f.desc);
        }
        PackedPage page = packPictures(frameDescriptions);
        emit(sheet.texture, "sheets/" + sheet.texture, encodePng(page.page.get()), sheet.origin);
        emit(sheet.name, "sheets/" + sheet.name, engine::writePropertyList(sheetPlist(sheet, page)),
             sheet.origin);
    }
    stats.sheets = manifest.sheets.size();

    for (const auto& p : manifest.particles) {
        std::string texture = stem(p.name, ".plist") + ".png";
        emit(texture, "particles/" + texture, encodePng(renderPicture(p.texture).get()), p.origin);
        emit(p.name, "particles/" + p.name, engine::writePropertyList(particlePlist(p, texture)), p.origin);
    }
    stats.particles = manifest.particles.size();

    for (const auto& s : manifest.sounds) {
        // emit would drop a replaced sound anyway; testing here also saves synthesising it. The
        // logical name keeps .mp3 although the stored file is a .wav: "pop.mp3" is served from
        // "sounds/pop.wav".
        if (!art.count(s.name))
            emit(s.name, "sounds/" + stem(s.name, ".mp3") + ".wav", synthesise(s), s.origin);
    }
    stats.sounds = manifest.sounds.size();

    for (const auto& sk : skeletons) {
        BuiltSkeleton built = buildSkeleton(sk);
        // A skeleton's three files share its name and differ in extension. Each goes through emit
        // separately, so art can replace the .png alone.
        Origin origin{sk.file.name(), 1};
        for (const auto& [ext, bytes] :
             {std::pair{".json", &built.json}, {".atlas", &built.atlas}, {".png", &built.page}})
            emit(sk.name + ext, "skeletons/" + sk.name + ext, *bytes, origin);
    }
    stats.skeletons = skeletons.size();

    for (const auto& layout : layouts) {
        // The layout is asked for as .csb but stored as the JSON text without paint hints.
        emit(layout.name + ".csb", "layouts/" + layout.name + ".json", layout.stripped.dump(1) + "\n",
             Origin{layout.file.name(), 1});
    }
    stats.layouts = layouts.size();

    // Every picture and frame a layout names must now be in the pack.
    for (const auto& layout : layouts) {
        // This has to follow the emits above, because a picture may come from art, the manifest or
        // another layout's hint.
        for (const auto& ref : layout.refs) {
            if (!ref.picture.empty() && !pack.serves(ref.picture))
                layout.file.fail(ref.at,
                                 "unknown picture \"" + ref.picture +
                                     "\": define it in assets/manifest or give the node a \"paint\" hint");
            if (!ref.frame.empty()) {
                // Frames are looked up in the manifest and not in the pack, which knows files but
                // not the frames inside a sheet. The dereference further down relies on fail
                // throwing when the sheet is missing.
                auto sheet = std::find_if(manifest.sheets.begin(), manifest.sheets.end(),
                                          [&](const SheetEntry& s) { return s.name == ref.sheet; });
                if (sheet == manifest.sheets.end())
                    layout.file.fail(ref.at, "unknown sheet \"" + ref.sheet + "\"");
                bool found = std::any_of(sheet->frames.begin(), sheet->frames.end(),
                                         [&](const PictureEntry& f) { return f.name == ref.frame; });
                if (!found)
                    layout.file.fail(ref.at,
                                     "sheet \"" + ref.sheet + "\" has no frame \"" + ref.frame + "\"");
            }
        }
    }

    // Commit comes after the last check, so a fault found above leaves by exception before the
    // pack is put in place.
    pack.commit();
    stats.files = pack.fileCount();
    stats.bytes = pack.byteCount();
    return stats;
}

}  // namespace assetgen
