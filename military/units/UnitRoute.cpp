// A unit's drawn route: the points of its path handed to the map's drawing
// (g_unitRoutes), shown while the unit is selected.
#include <vector>

#include "country/core/Country.h"
#include "military/units/Unit.h"
#include "world/Province.h"

constinit UnitRouteHooks g_unitRoutes;

namespace {

// The points of the provinces: a fleet entering a land province lies at its
// port, anything else at the province's unit point.
void AddRoutePoints(const CUnit& unit, const CIntList& provinces,
                    std::vector<UnitRoutePoint>& points) {
    const CCountry* owner = unit.GetOwner();
    const int64_t number = owner ? owner->GetNumber() : -1;
    CIntList::CListPosition position = nullptr;
    for (provinces.GetHeadPosition(position); position; CIntList::MoveNext(position)) {
        if (position->removed)
            continue;
        const CProvince* province = GetProvince(position->item);
        if (!province)
            continue;
        const MapPoint at =
            unit.IsFleet() && !province->IsSea() ? province->portPosition : province->unitPosition;
        const bool discovered = number >= 0 &&
                                number < static_cast<int64_t>(province->discoveredBy.size()) &&
                                province->discoveredBy[static_cast<size_t>(number)] != 0;
        points.push_back({at.x, at.y, discovered ? 1 : 0});
    }
}

std::vector<UnitRoutePoint> WholeRoute(const CUnit& unit) {
    std::vector<UnitRoutePoint> points;
    const MapPoint figure = unit.GetFigurePosition();
    points.push_back({figure.x, figure.y, 1});
    AddRoutePoints(unit, unit.GetPath(), points);
    return points;
}

} // namespace

void CUnit::Select() {
    selected = true;
    if (!m_path.IsEmpty())
        ShowRoute(true);
}

void CUnit::Deselect() {
    selected = false;
    if (g_unitRoutes.hide)
        g_unitRoutes.hide(*this);
}

void CUnit::ShowRoute(bool restart) {
    if (!selected || m_path.IsEmpty() || !g_unitRoutes.show)
        return;
    g_unitRoutes.show(*this, WholeRoute(*this), true, restart);
}

void CUnit::ShowRoutePreview(const CIntList& provinces, bool restart) {
    if (!selected || !g_unitRoutes.show)
        return;
    std::vector<UnitRoutePoint> points;
    AddRoutePoints(*this, provinces, points);
    g_unitRoutes.show(*this, points, false, restart);
}

void CUnit::DrawRoute() {
    if (!m_path.IsEmpty() && g_unitRoutes.draw)
        g_unitRoutes.draw(*this, WholeRoute(*this));
}
