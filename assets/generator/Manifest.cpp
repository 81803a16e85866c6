/*
 * Reads manifest files into lists of pictures, sheets, particles and sounds, each entry carrying
 * the file and line it came from. A JSON view goes to one reader per section, which rejects
 * unknown keys and bad values at the spot where they stand, so later stages can rely on name
 * endings and value kinds. Ranged pictures are expanded here, and the note text of sounds is
 * parsed into pitches and lengths. Results are appended, so several files build up one Manifest.
 */
#include "assets/generator/Manifest.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "assets/generator/View.h"

namespace assetgen {

namespace {

Origin originOf(const View& v) {
    return Origin{v.file().name(), v.line()};
}

// Five characters are the least that leave something before ".png". Folders are refused because
// the name is appended to an output path such as "pictures/" and also serves as the logical name.
void checkPictureName(const View& v, const std::string& name) {
    if (name.size() < 5 || name.substr(name.size() - 4) != ".png") v.fail("a picture name must end in .png");
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        v.fail("a picture name is a plain file name (no folders)");
}

// One PICTURE entry, its range expanded.
void readPictures(const View& v, std::vector<PictureEntry>& out) {
    v.allowKeys({"name", "range", "kind", "size", "color", "colors", "accent", "glyph", "label", "variant", "caption"});
    std::string name = v["name"].str();
    if (!v.has("range")) {
        // Without a range nothing would replace the placeholder, so it would end up literally in
        // the file name.
        if (name.find("%d") != std::string::npos) v["name"].fail("\"%d\" in a name needs a \"range\"");
        checkPictureName(v["name"], name);
        out.push_back({name, readPictureDescription(v, std::nullopt, 0, std::nullopt), originOf(v)});
        return;
    }
    View rv = v["range"];
    auto [first, last] = rv.pair();
    // Comparing with the int cast rejects fractions such as 1.5. The limit on the difference
    // allows at most 1000 pictures for an entry; first == last is fine and gives one.
    if (first != int(first) || last != int(last) || first > last || last - first > 999)
        rv.fail("range must be [first, last] whole numbers, first <= last");
    // The first and the last occurrence being at the same place means there is just one.
    if (name.find("%d") == std::string::npos || name.find("%d") != name.rfind("%d"))
        v["name"].fail("a ranged name needs exactly one \"%d\"");
    // With range [3, 5], n runs through 3, 4, 5, while the description gets the offsets 0, 1, 2
    // along with n. The expanded name is checked again, and all the pictures share the entry's
    // origin.
    for (int n = int(first); n <= int(last); ++n) {
        std::string expanded = expandNumber(name, n);
        checkPictureName(v["name"], expanded);
        out.push_back({expanded, readPictureDescription(v, std::nullopt, n - int(first), n), originOf(v)});
    }
}

void readSheet(const View& v, Manifest& into) {
    v.allowKeys({"name", "texture", "frames"});
    SheetEntry sheet;
    sheet.name = v["name"].str();
    // Seven characters are the least that leave a stem before ".plist".
    if (sheet.name.size() < 7 || sheet.name.substr(sheet.name.size() - 6) != ".plist")
        v["name"].fail("a sheet name must end in .plist");
    sheet.texture = v["texture"].str();
    checkPictureName(v["texture"], sheet.texture);
    View frames = v["frames"];
    // Frames use the same entry form as pictures, so one ranged entry can add many frames. Their
    // order here is the order in which they are packed.
    for (size_t i = 0; i < frames.size(); ++i) readPictures(frames.at(i), sheet.frames);
    if (sheet.frames.empty()) frames.fail("a sheet needs at least one frame");
    sheet.origin = originOf(v);
    into.sheets.push_back(std::move(sheet));
}

void readParticle(const View& v, Manifest& into) {
    v.allowKeys({"name", "texture", "emitter"});
    ParticleEntry p;
    p.name = v["name"].str();
    // The ending matters later: generatePack cuts it off to name the texture, so "stars.plist"
    // gets "stars.png".
    if (p.name.size() < 7 || p.name.substr(p.name.size() - 6) != ".plist")
        v["name"].fail("a particle file name must end in .plist");
    View tv = v["texture"];
    tv.allowKeys({"kind", "size", "color", "colors", "accent", "glyph", "label", "variant", "caption"});
    p.texture = readPictureDescription(tv, std::nullopt, 0, std::nullopt);
    View ev = v["emitter"];
    ev.expectObject();
    for (const auto& key : requiredEmitterKeys())
        if (!ev.has(key)) ev.fail("emitter lacks \"" + key + "\"");
    // Keys beyond the required ones are let through, but their values must be numbers or strings,
    // the kinds particlePlist can convert.
    for (auto it = ev.json().begin(); it != ev.json().end(); ++it) {
        View kv = ev[it.key()];
        // particlePlist sets textureFileName itself, so a value given here would compete with the
        // generated one.
        if (it.key() == "textureFileName" || it.key() == "textureImageData")
            kv.fail("the texture is written by the generator; leave \"" + it.key() + "\" out");
        if (kv.json().is_number())
            kv.num();  // finite
        else if (!kv.json().is_string())
            kv.fail("an emitter value is a number or a string");
    }
    p.emitter = ev.json();
    p.origin = originOf(v);
    into.particles.push_back(std::move(p));
}

void readSound(const View& v, Manifest& into) {
    v.allowKeys({"name", "kind", "voice", "tempo", "notes", "bass", "volume"});
    SoundEntry s;
    s.name = v["name"].str();
    if (s.name.size() < 5 || s.name.substr(s.name.size() - 4) != ".mp3")
        v["name"].fail("a sound name ends in .mp3");
    s.kind = v["kind"].str();
    if (s.kind != "effect" && s.kind != "loop" && s.kind != "music")
        v["kind"].fail("kind is \"effect\", \"loop\" or \"music\"");
    // Music falls back to "soft", effects and loops to "bell". The fallback passes through the
    // table check below like a given voice.
    s.voice = v.str("voice", s.kind == "music" ? "soft" : "bell");
    static const char* voices[] = {"bell", "pluck", "soft", "square", "chime", "whoosh", "snip", "pop"};
    bool known = false;
    for (const char* name : voices) known = known || s.voice == name;
    if (!known) v["voice"].fail("unknown voice \"" + s.voice + "\"");
    s.tempo = v.num("tempo", 120);
    if (s.tempo < 30 || s.tempo > 400) v["tempo"].fail("tempo must be 30..400 beats per minute");
    s.volume = v.num("volume", 0.5);
    // Zero is refused and 1 is allowed.
    if (s.volume <= 0 || s.volume > 1) v["volume"].fail("volume must be in (0, 1]");
    std::string error;
    s.notes = parseNotes(v["notes"].str(), error);
    if (!error.empty()) v["notes"].fail(error);
    // Rests have midi -1, so a melody made of rests alone is refused. The bass line has no such
    // test and may consist of rests.
    bool sounding = false;
    for (const auto& n : s.notes) sounding = sounding || n.midi >= 0;
    if (!sounding) v["notes"].fail("a sound needs at least one note that is not a rest");
    if (v.has("bass")) {
        // error can be reused because parseNotes clears it on entry.
        s.bass = parseNotes(v["bass"].str(), error);
        if (!error.empty()) v["bass"].fail(error);
    }
    s.origin = originOf(v);
    into.sounds.push_back(std::move(s));
}

}  // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid.
const std::vector<std::string>& requiredEmitterKeys() {
    static const std::vector<std::string> keys = {"maxParticles",
                                                  "duration",
                                                  "emitterType",
                                                  "particleLifespan",
                                                  "particleLifespanVariance",
                                                  "angle",
                                                  "angleVariance",
                                                  "speed",
                                                  "speedVariance",
                                                  "gravityx",
                                                  "gravityy",
                                                  "startParticleSize",
                                                  "startParticleSizeVariance",
                                                  "finishParticleSize",
                                                  "finishParticleSizeVariance",
                                                  "startColorRed",
                                                  "startColorGreen",
                                                  "startColorBlue",
                                                  "startColorAlpha",
                                                  "finishColorRed",
                                                  "finishColorGreen",
                                                  "finishColorBlue",
                                                  "finishColorAlpha",
                                                  "blendFuncSource",
                                                  "blendFuncDestination"};
    return keys;
}

// Splits the text at white space into tokens of a pitch and an optional ":beats". On a bad token
// it sets error and returns an empty list; callers test error, which is empty on success.
std::vector<Note> parseNotes(const std::string& text, std::string& error) {
    std::vector<Note> out;
    error.clear();
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        auto colon = token.find(':');
        // Without a colon, find gives npos and substr returns the whole token; beats then keeps
        // the default of Note.
        std::string pitch = token.substr(0, colon);
        Note note;
        if (colon != std::string::npos) {
            try {
                size_t used = 0;
                note.beats = std::stod(token.substr(colon + 1), &used);
                // stod stops quietly at the first character it cannot use, so "C5:2x" would pass
                // as 2. Comparing the used length catches that, and the throw joins stod's own
                // errors in the handler below.
                if (used != token.size() - colon - 1) throw std::invalid_argument("trailing");
            } catch (const std::exception&) {
                error = "bad beats in \"" + token + "\"";
                return {};
            }
            // Written as a negated condition so that NaN, which stod accepts and which fails both
            // comparisons, is refused too.
            if (!(note.beats > 0 && note.beats <= 32)) {
                error = "beats must be in (0, 32] in \"" + token + "\"";
                return {};
            }
        }
        if (pitch == "r") {
            note.midi = -1;
        } else {
            // Semitones above C within an octave. The table is indexed from 'A', so A and B come
            // first with 9 and 11.
            static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
            if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') {
                error = "bad pitch in \"" + token + "\" (like C5, F#4, Bb3 or r)";
                return {};
            }
            int semis = base[pitch[0] - 'A'];
            size_t i = 1;
            if (pitch[i] == '#')
                semis++, i++;
            else if (pitch[i] == 'b')
                semis--, i++;
            // Exactly one digit must follow the letter and its accidental, which limits octaves to
            // 0..9. The length test comes first: for "C#" i is already at the end, and the digit
            // test is not reached.
            if (i + 1 != pitch.size() || !std::isdigit(static_cast<unsigned char>(pitch[i]))) {
                error = "bad pitch in \"" + token + "\" (like C5, F#4, Bb3 or r)";
                return {};
            }
            // C5 gives 12 * 6 + 0 = 72, F#4 gives 12 * 5 + 6 = 66 and Bb3 gives 12 * 4 + 10 = 58.
            // The lowest pitch, Cb0, is 11, so no pitch collides with the -1 of a rest.
            note.midi = 12 * (pitch[i] - '0' + 1) + semis;
        }
        out.push_back(note);
    }
    // Empty or blank text yields no tokens and counts as an error.
    if (out.empty()) error = "no notes";
    return out;
}

// Called once per manifest file with the same target. Format and version are checked before any
// entry is read, and each of the four sections may be left out.
void readManifest(const SourceFile& file, Manifest& into) {
    View root(file);
    root.allowKeys({"format", "version", "pictures", "sheets", "particles", "sounds"});
    if (root["format"].str() != "amber-manifest") root["format"].fail("format must be \"amber-manifest\"");
    if (root["version"].integer() != 1) root["version"].fail("only version 1 is known");
    if (root.has("pictures"))
        for (size_t i = 0; i < root["pictures"].size(); ++i)
            readPictures(root["pictures"].at(i), into.pictures);
    if (root.has("sheets"))
        for (size_t i = 0; i < root["sheets"].size(); ++i) readSheet(root["sheets"].at(i), into);
    if (root.has("particles"))
        for (size_t i = 0; i < root["particles"].size(); ++i) readParticle(root["particles"].at(i), into);
    if (root.has("sounds"))
        for (size_t i = 0; i < root["sounds"].size(); ++i) readSound(root["sounds"].at(i), into);
}

}  // namespace assetgen
