#pragma once
// The hair salon's part of the playthrough: in the tidy-up room the comb opens the salon on
// the girl's head; the child makes the long hairstyle stroke by stroke, sprays it, and the
// girl is back in the room wearing it. Points on the salon's trails are
// worked out for the running window, so the chunk plays on any window size.
#include <string>

namespace runner {

std::string salonSteps();

}  // namespace runner
