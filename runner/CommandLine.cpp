/*
 * Turns option text into checked values and answers the help and version options. The number
 * parser does the strict reading, and the thread count and window size add their ranges on top; a
 * refused value comes back as nullopt, with nothing printed here.
 */
#include "runner/CommandLine.h"

#include <charconv>
#include <ostream>

#include "engine/render/Renderer.h"

namespace runner {

bool answerHelpOrVersion(std::string_view option, const char* program, const char* version, const char* usage,
                         std::ostream& out) {
    if (option == "--help" || option == "-h") {
        out << usage;
        return true;
    }
    if (option == "--version") {
        out << program << " " << version << "\n";
        return true;
    }
    return false;
}

std::optional<uint64_t> parseUnsigned(std::string_view text) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars takes no leading space or plus sign, and reports empty text and overflow in ec.
    // The end check refuses leftovers such as the "px" in "12px".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

static_assert(engine::Renderer::kMaxThreads == 64, "the message names the bound");
const char* const kRenderThreadsWanted = "--render-threads wants a count from 1 to 64";

std::optional<int> parseRenderThreads(std::string_view text) {
    auto n = parseUnsigned(text);
    if (!n || *n < 1 || *n > uint64_t(engine::Renderer::kMaxThreads)) return std::nullopt;
    return int(*n);
}

std::optional<engine::Size> parseWindowSize(std::string_view text, uint64_t minSide) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // Only the first x splits: "768x1024x2" leaves "1024x2" as the height, which parseUnsigned
    // refuses.
    auto w = parseUnsigned(text.substr(0, x)), h = parseUnsigned(text.substr(x + 1));
    if (!w || !h || *w < minSide || *h < minSide || *w > 8192 || *h > 8192) return std::nullopt;
    return engine::Size(float(*w), float(*h));
}

}  // namespace runner
