#pragma once
// Whether bytes hold a sound the game can play: a PCM or float WAV file, or an MP3 stream (an
// optional ID3v2 tag, then MPEG audio frames). Checks the headers and that the sample data the
// file declares is there; decodes no samples. Reentrant.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// True when the sound is usable; otherwise false with a one-line reason in `why`.
bool checkSoundFile(const uint8_t* data, size_t size, std::string& why);

}  // namespace engine
