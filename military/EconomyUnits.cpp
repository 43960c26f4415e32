// The units the provinces' economy counts for piracy, blockades and the
// province score: every unit of the countries' unit lists standing in the
// province, with its owner, whether it fights (a battle or a siege), its
// retreat and a fleet's warships and galleys. When a
// country's fleets come to blockade (its naval level), the ports on the
// sea zone each fleet stands in weigh their blockade again.
#include <algorithm>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "military/units/Unit.h"
#include "military/units/UnitPlacement.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"

namespace {

constexpr int kWarships = 0;
constexpr int kGalleys = 1;

const bool g_registered = [] {
    g_provinceEconomy.unitsIn = [](int32_t province, std::vector<EconomyUnit>& out) {
        ForEachPlacedUnit(province, [&out](const CCountry& owner, const CUnit& unit) {
            EconomyUnit seen;
            seen.owner = static_cast<int32_t>(owner.GetNumber());
            seen.inCombat = unit.IsInCombat();
            seen.retreating = unit.IsRetreating();
            const CLeader& commander = unit.GetCommanderInPlace();
            seen.commander = &commander;
            seen.commanderRank = commander.rank;
            if (unit.IsFleet()) {
                seen.ships = unit.GetStrength(kWarships);
                seen.secondShips = unit.GetStrength(kGalleys);
            }
            out.push_back(seen);
        });
    };
    g_provinceEconomy.anyUnitIn = [](int32_t province, bool (*test)(int32_t, int32_t),
                                     int32_t arg) {
        return AnyPlacedUnit(province, [test, arg](const CCountry& owner, const CUnit&) {
            return test(static_cast<int32_t>(owner.GetNumber()), arg);
        });
    };
    g_countryMilitary.reevaluateBlockades = [](CUnit& unit) {
        const CProvince* sea = GetProvince(unit.GetLocation());
        if (!unit.IsFleet() || !sea)
            return;
        const size_t leading =
            std::min(static_cast<size_t>(std::max(sea->neighbourCount, 0)), sea->neighbours.size());
        for (size_t i = 0; i < leading; ++i)
            if (CProvince* port = GetProvince(sea->neighbours[i].id);
                port && port->portSeaZone == sea->GetNumber())
                port->UpdateBlockade();
    };
    return true;
}();

} // namespace
