// The units answer the unit lists' and the unit server's questions about
// their state: where a fleet may set armies ashore, whether a unit is being
// deleted, its month's attrition, its morale's recovery and where it
// retreats to.
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"

namespace {

const bool g_registered = [] {
    g_unitStateHooks.canUnloadTo = [](const CNavalUnit& fleet, int32_t province) {
        return fleet.CanUnloadTo(province);
    };
    g_unitStateHooks.dying = [](const CUnit& unit) { return unit.dying; };
    g_unitStateHooks.monthlyAttrition = [](const CUnit& unit) {
        return unit.GetMonthlyAttrition();
    };
    g_unitStateHooks.regainMorale = [](CUnit& unit) {
        return unit.IsFleet() ? static_cast<CNavalUnit&>(unit).RegainMorale()
                              : static_cast<CLandUnit&>(unit).RegainMorale();
    };
    g_unitStateHooks.findRetreatProvince = [](const CUnit& unit) {
        return unit.FindRetreatProvince();
    };
    return true;
}();

} // namespace
