// What the path search asks of units: their speed, the cost factor of
// undiscovered land, the entry and exploring rules and the trespass flag
// come from the units' movement rules. Enemies in a province are found
// among the units standing there.
#include <array>
#include <cstdint>

#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "military/units/Unit.h"
#include "military/units/UnitPlacement.h"
#include "world/PathSearch.h"
#include "world/Province.h"

namespace {

// A unit of a country hostile to the country stands in the province and is
// not retreating; the units are those of the countries' lists standing
// there (military/units/UnitPlacement.h). A route search asks for every
// province it weighs: within one search each country's hostility is asked
// once (nothing changes a war while a search runs), and only provinces of
// the map are answered.
bool HostileUnitStandsIn(int32_t province, int32_t country) {
    const uint64_t search = RunningPathSearch();
    if (search != 0 && (province < 0 || province > kLastProvinceId))
        return false;
    static std::array<int8_t, kCountrySlots> hostile{};
    static uint64_t askedIn = 0;
    static int32_t askedFor = -1;
    if (search == 0 || search != askedIn || country != askedFor) {
        hostile.fill(-1);
        askedIn = search;
        askedFor = country;
    }
    const PlacedUnitRange range = UnitsPlacedIn(province);
    for (const PlacedUnit* placed = range.first; placed != range.last; ++placed) {
        if ((range.sift && placed->unit->GetLocation() != province) ||
            placed->unit->IsRetreating())
            continue;
        const uint32_t holder = placed->country->GetNumber();
        if (holder >= kCountrySlots) {
            if (CountryIsHostileTo(holder, country))
                return true;
            continue;
        }
        int8_t& known = hostile[holder];
        if (known < 0)
            known = CountryIsHostileTo(holder, country) ? 1 : 0;
        if (known)
            return true;
    }
    return false;
}

const bool g_registered = [] {
    g_pathSearchHooks.unitCountry = [](const CUnit& unit) -> int32_t {
        const CCountry* owner = unit.GetOwner();
        return owner ? static_cast<int32_t>(owner->GetNumber()) : -1;
    };
    g_pathSearchHooks.unitIsFleet = [](const CUnit& unit) { return unit.IsFleet(); };
    // The units' own movement rules (military/units/UnitMovementRules.cpp).
    g_pathSearchHooks.unitSpeed = [](const CUnit& unit) { return unit.GetMovementFactor(); };
    g_pathSearchHooks.unitPathCostFactor = [](const CUnit& unit) {
        return static_cast<float>(unit.GetPathCostFactor());
    };
    g_pathSearchHooks.unitCanEnter = [](const CUnit& unit, const CProvince& province) {
        return unit.CanEnterProvince(province);
    };
    g_pathSearchHooks.unitCanExplore = [](const CUnit& unit) { return unit.CanExplore(); };
    g_pathSearchHooks.unitTrespassing = [](const CUnit& unit) { return unit.trespassing != 0; };
    // A unit of a country hostile to the country stands in the province
    // and is not retreating.
    g_pathSearchHooks.provinceHasEnemyUnit = [](const CProvince& province, int32_t country) {
        return HostileUnitStandsIn(province.GetNumber(), country);
    };
    return true;
}();

} // namespace
