/*
 * Checks a touch against numbered trail markers that must be passed in order. The first digit of a
 * marker's name selects its group; the chosen group is shown and the others hidden. Progress is
 * kept in the markers themselves, as an opacity of 254, so it lasts between calls until someone
 * changes that opacity.
 */
#include <algorithm>

#include "engine/scene/Node.h"
#include "game/interaction/GameOther.h"

using namespace engine;

namespace {

constexpr uint8_t kPassed = 254;

bool passed(const Node* marker) {
    return marker->getOpacity() == kPassed;
}

// The number of the name's first character (a digit), or -1.
int groupOf(const std::string& name) {
    return !name.empty() && name[0] >= '0' && name[0] <= '9' ? name[0] - '0' : -1;
}

}  // namespace

GameOther::TrailCheck GameOther::checkMovePoint(Vec2 point, const std::vector<Node*>& trailMarkers, int n,
                                                int widen, TrailOrder order) {
    TrailCheck check;
    for (Node* marker : trailMarkers) {
        if (!marker) continue;
        bool inGroup = groupOf(marker->getName()) == n;
        marker->setVisible(inGroup);
        if (inGroup) check.markers.push_back(marker);
    }
    const size_t count = check.markers.size();
    // Taken before the touch is applied, so a caller can tell a trail finished by this call from
    // one finished earlier.
    check.wasComplete = count > 0 && std::all_of(check.markers.begin(), check.markers.end(), passed);
    for (size_t k = 0; k < count; ++k) {
        // Forward: the first marker freely, each next one after its predecessor; backward the
        // other way round.
        const size_t i = order == TrailOrder::Forward ? k : count - 1 - k;
        Node* marker = check.markers[i];
        const Node* before = k == 0 ? nullptr : check.markers[order == TrailOrder::Forward ? i - 1 : i + 1];
        if (before && !passed(before)) continue;
        // Markers are visited in trail order, so one wide touch can pass several neighbours in a
        // single call. State is ignored, so even a fully transparent marker can be hit.
        if (getIsClickRectNode(marker, point, widen, true)) marker->setOpacity(kPassed);
    }
    check.passed = int(std::count_if(check.markers.begin(), check.markers.end(), passed));
    return check;
}
