// The units' drawn routes: one set of route arrows per unit that shows its
// route, made when first shown and deleted with the unit.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "military/units/Unit.h"
#include "platform/ScriptedInput.h"
#include "ui/map/RouteArrows.h"

namespace {

// Looked up by the unit, never walked: the order of the addresses plays no
// part. Kept past the program's exit, when the display list is gone.
std::unordered_map<const CUnit*, std::unique_ptr<CRouteArrows>>& Routes() {
    static auto* routes = new std::unordered_map<const CUnit*, std::unique_ptr<CRouteArrows>>;
    return *routes;
}

CRouteArrows* Existing(const CUnit& unit) {
    auto found = Routes().find(&unit);
    return found == Routes().end() ? nullptr : found->second.get();
}

void AddPoints(CRouteArrows& arrows, const std::vector<UnitRoutePoint>& points) {
    for (const UnitRoutePoint& point : points)
        arrows.AddPoint(point.x, point.y, point.discovered);
}

const bool g_unitRoutesRegistered = [] {
    g_unitRoutes.show = [](CUnit& unit, const std::vector<UnitRoutePoint>& points, bool clear,
                           bool restart) {
        std::unique_ptr<CRouteArrows>& arrows = Routes()[&unit];
        if (!arrows)
            arrows = std::make_unique<CRouteArrows>(&unit);
        if (clear) {
            arrows->Hide();
            arrows->ClearPath();
        }
        AddPoints(*arrows, points);
        arrows->BuildCurve();
        arrows->Show(restart);
        // A script pictures the whole route (shown with clear; a preview is
        // added to the drawn points) once it is drawn, whenever the path
        // came: on a joined machine the host's answer to the order.
        if (clear && platform::CheckpointsWatched())
            platform::ScriptCheckpoint("route-" + std::to_string(unit.GetFinalDestination()));
    };
    g_unitRoutes.hide = [](CUnit& unit) {
        if (CRouteArrows* arrows = Existing(unit)) {
            arrows->Hide();
            arrows->ClearPath();
        }
    };
    g_unitRoutes.dropFirst = [](CUnit& unit) {
        if (CRouteArrows* arrows = Existing(unit))
            arrows->DropFirstPoint();
    };
    g_unitRoutes.draw = [](CUnit& unit, const std::vector<UnitRoutePoint>& points) {
        if (const CRouteArrows* shown = Existing(unit); shown && shown->IsShowing())
            return;
        CRouteArrows arrows(&unit);
        AddPoints(arrows, points);
        arrows.BuildCurve();
        arrows.ticksShown = arrows.ticksTotal;
        arrows.Draw(0);
    };
    g_unitRoutes.forget = [](CUnit& unit) {
        auto found = Routes().find(&unit);
        if (found == Routes().end())
            return;
        found->second->Hide();
        Routes().erase(found);
    };
    return true;
}();

} // namespace
