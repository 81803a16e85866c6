#pragma once
// Sound synthesis for the placeholder pack: short effects and looping tunes as 16-bit mono WAV.
#include <string>

#include "assets/generator/Manifest.h"

namespace assetgen {

inline constexpr int kSampleRate = 22050;

// The WAV file bytes of a sound entry. Deterministic: the noise voices use a fixed seed.
std::string synthesise(const SoundEntry& sound);

}  // namespace assetgen
