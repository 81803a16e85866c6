#pragma once
// Option values both programs parse the same way.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Geometry.h"

namespace runner {

// A whole decimal number and nothing else.
std::optional<uint64_t> parseUnsigned(std::string_view text);
// "WxH" with each side in [minSide, 8192].
std::optional<engine::Size> parseWindowSize(std::string_view text, uint64_t minSide);

}  // namespace runner
