// What the path search asks of units: their speed, the cost factor of
// undiscovered land, the entry and exploring rules and the trespass flag
// come from the units' movement rules. Enemies in a province are found
// among the units of the countries hostile to the one asking.
#include <algorithm>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "military/units/Unit.h"
#include "world/PathSearch.h"
#include "world/Province.h"

namespace {

// Each unit of a country hostile to the country that is not retreating, by
// its location, until the visitor answers true.
template <typename Visit> bool AnyStandingHostileUnit(int32_t country, Visit&& visit) {
    for (const CCountry* owner : g_countries) {
        if (!owner || !CountryIsHostileTo(owner->GetNumber(), country))
            continue;
        CLinkedList<CUnit>::CListPosition node = nullptr;
        owner->m_units.GetHeadPosition(node);
        for (; node; CLinkedList<CUnit>::MoveNext(node)) {
            const CUnit* unit = node->item;
            if (!node->removed && unit && !unit->IsRetreating() && visit(unit->GetLocation()))
                return true;
        }
    }
    return false;
}

// A unit of a country hostile to the country stands in the province and is
// not retreating. A route search asks for every province it weighs: the
// provinces that hold such a unit are marked once for the search (nothing
// moves a unit or changes a war while a search runs); outside a search the
// units are walked each time.
bool HostileUnitStandsIn(int32_t province, int32_t country) {
    const uint64_t search = RunningPathSearch();
    if (search == 0)
        return AnyStandingHostileUnit(country, [province](int32_t at) { return at == province; });
    static std::vector<uint8_t> marked(static_cast<size_t>(kLastProvinceId) + 1, 0);
    static uint64_t madeIn = 0;
    static int32_t madeFor = -1;
    if (search != madeIn || country != madeFor) {
        std::fill(marked.begin(), marked.end(), 0);
        AnyStandingHostileUnit(country, [](int32_t at) {
            if (at >= 0 && at <= kLastProvinceId)
                marked[static_cast<size_t>(at)] = 1;
            return false;
        });
        madeIn = search;
        madeFor = country;
    }
    return province >= 0 && province <= kLastProvinceId &&
           marked[static_cast<size_t>(province)] != 0;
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
