// The mission list window reads the missions through this entry.
#include <algorithm>
#include <limits>

#include "dialogs/missions/Mission.h"
#include "windows/economy/MissionListWindow.h"

namespace {

// Caps before the cast, so a large value can't turn negative: 3000000000 becomes 2147483647, while
// 250 stays 250.
int32_t Points(uint32_t value) {
    return static_cast<int32_t>(std::min<uint32_t>(value, std::numeric_limits<int32_t>::max()));
}

// Answers false and leaves view untouched when the id names no mission.
bool FindView(const ObjectId& id, MissionView& view) {
    const CMission* mission = FindMission(id);
    if (!mission)
        return false;
    view.evaluation = mission->Evaluate();
    view.kind = static_cast<int32_t>(mission->type);
    view.deadline = mission->date;
    view.vpSuccess = Points(mission->reward);
    view.vpFailure = Points(mission->penalty);
    view.title = mission->title;
    view.description = mission->description;
    return true;
}

// The lambda runs during static initialisation; its purpose is the assignment, the bool just gives
// it something to initialise.
const bool g_registered = [] {
    g_missionWindow.findMission = FindView;
    return true;
}();

} // namespace
