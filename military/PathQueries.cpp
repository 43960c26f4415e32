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
// not retreating, by the holder's number hostile(holder): a walk of the
// units standing there (military/units/UnitPlacement.h).
template <class Hostile> bool AnyHostileUnitStandsIn(int32_t province, Hostile&& hostile) {
    return AnyPlacedUnit(province, [&hostile](const CCountry& holder, const CUnit& unit) {
        return !unit.IsRetreating() && hostile(holder.GetNumber());
    });
}

// The same, asked for every province a route search weighs: within one
// search (nothing moves a unit or changes a war while a search runs) each
// province is answered once and each country's hostility asked once, and
// only provinces of the map are answered.
bool HostileUnitStandsIn(int32_t province, int32_t country) {
    const uint64_t search = RunningPathSearch();
    if (search == 0)
        return AnyHostileUnitStandsIn(
            province, [country](uint32_t holder) { return CountryIsHostileTo(holder, country); });
    if (province < 0 || province > kLastProvinceId)
        return false;
    // Each answer is good for the round of questions it was given in.
    static std::array<uint64_t, kLastProvinceId + 1> provinceRound{};
    static std::array<bool, kLastProvinceId + 1> provinceAnswer{};
    static std::array<uint64_t, kCountrySlots> countryRound{};
    static std::array<bool, kCountrySlots> countryAnswer{};
    static uint64_t round = 0;
    static uint64_t roundSearch = 0;
    static int32_t roundCountry = -1;
    if (search != roundSearch || country != roundCountry) {
        ++round;
        roundSearch = search;
        roundCountry = country;
    }
    const auto at = static_cast<size_t>(province);
    if (provinceRound[at] == round)
        return provinceAnswer[at];
    provinceRound[at] = round;
    return provinceAnswer[at] = AnyHostileUnitStandsIn(province, [country](uint32_t holder) {
               if (holder >= kCountrySlots)
                   return CountryIsHostileTo(holder, country);
               if (countryRound[holder] != round) {
                   countryRound[holder] = round;
                   countryAnswer[holder] = CountryIsHostileTo(holder, country);
               }
               return countryAnswer[holder];
           });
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
