#pragma once
// Script chunks every room visit of the playthrough shares: the photo from the menu, the way
// back to the map, the concert's visit, and the screenshot lines kept only with a shots folder.
#include <string>

namespace runner {

// The menu unfolded, its photo button, the photo screen shot as `shot`, kept (written to the
// pictures folder through the host), then closed; the room `house` is still running.
std::string photoSteps(const std::string& shot, int house);
// The back key from a room, and the map settled again.
const char* backToMapSteps();
// From the map to the concert, where the musician of room `lock` (0 dress-up, 1 peacock,
// 2 tidy-up, 3 treatment), now finished, is freed and plays; back to the map. The first visit
// also opens a still locked musician's dialog and says no.
std::string concertSteps(int lock, bool firstVisit, bool withPhoto);
// `text` with its "shot" lines commented out unless `withShots`.
std::string keepShots(const std::string& text, bool withShots);

}  // namespace runner
