#pragma once
// The manifest sources (assets/manifest/*.json): pictures, frame sheets, particle files and
// sounds, read and checked. Format: docs/formats/manifest.md.
#include <string>
#include <vector>

#include "assets/generator/Paint.h"
#include "assets/generator/Source.h"

namespace assetgen {

// Where a definition came from, for "defined twice" messages.
struct Origin {
    std::string file;
    int line = 0;
    std::string text() const { return file + ":" + std::to_string(line); }
};

struct PictureEntry {
    std::string name;
    PictureDescription desc;
    Origin origin;
};

struct SheetEntry {
    std::string name, texture;
    std::vector<PictureEntry> frames;
    Origin origin;
};

struct ParticleEntry {
    std::string name;
    PictureDescription texture;
    Json emitter;  // key order kept
    Origin origin;
};

struct Note {
    int midi = -1;  // -1: a rest
    double beats = 1;
};

struct SoundEntry {
    std::string name;
    std::string kind;   // effect, loop, music
    std::string voice;  // bell, pluck, soft, square, chime, whoosh, snip, pop
    double tempo = 120;
    double volume = 0.5;
    std::vector<Note> notes, bass;
    Origin origin;
};

struct Manifest {
    std::vector<PictureEntry> pictures;
    std::vector<SheetEntry> sheets;
    std::vector<ParticleEntry> particles;
    std::vector<SoundEntry> sounds;
};

// Appends the entries of one manifest file; throws GenError at the first fault.
void readManifest(const SourceFile& file, Manifest& into);

// "C5:1 E5:0.5 r:1" → notes; nullopt-like failure reported through `error` (empty when fine).
std::vector<Note> parseNotes(const std::string& text, std::string& error);

// The emitter keys every particle file must carry.
const std::vector<std::string>& requiredEmitterKeys();

}  // namespace assetgen
