/*
 * Answers questions about military strength and about the value of provinces, without changing any
 * state of its own. Unit powers are read through the fleet or land type and added into a PowerSum,
 * which carries fire, shock and one leading commander with his country; LeaderWeightedPower then
 * turns such a sum into a single number. The two province ratings build a score from income,
 * fortress level, ownership and borders, then scale it down when ProvinceWorth is low. Small
 * helpers count ships, strengths and provinces for the callers.
 */
#include "ai/military/MilitaryQueries.h"

#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "engine/ListWalk.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "world/Province.h"
#include "world/Territory.h"

// The cast is unchecked, so IsFleet must agree with the real type of the unit; the shock and total
// power readers rest on the same rule.
float UnitFirePower(const CUnit& unit) {
    if (unit.IsFleet())
        return static_cast<const CNavalUnit&>(unit).GetFirePower();
    return static_cast<const CLandUnit&>(unit).GetFirePower();
}

float UnitShockPower(const CUnit& unit) {
    if (unit.IsFleet())
        return static_cast<const CNavalUnit&>(unit).GetShockPower();
    return static_cast<const CLandUnit&>(unit).GetShockPower();
}

float UnitPower(const CUnit& unit) {
    if (unit.IsFleet())
        return static_cast<const CNavalUnit&>(unit).GetPower();
    return static_cast<const CLandUnit&>(unit).GetPower();
}

float TotalPower(const CUnitList& units) {
    float total = 0.0f;
    const_cast<CUnitList&>(units).ForEach([&total](CUnit* unit) { total += UnitPower(*unit); });
    return total;
}

namespace {

// Adds the unit's power to the sum; its commander leads the sum when he
// outranks the one before.
void AddPower(PowerSum& sum, CUnit& unit) {
    sum.fire += UnitFirePower(unit);
    sum.shock += UnitShockPower(unit);
    CLeader* commander = unit.GetCommander();
    // A smaller rank number is the higher rank. On equal ranks the commander met first stays, so
    // the order of the walk decides ties.
    if (commander && (!sum.leader || commander->rank < sum.leader->rank)) {
        sum.leader = commander;
        sum.leaderCountry = unit.GetOwner();
    }
}

template <class Pick> PowerSum SumPower(const CUnitList& units, Pick pick) {
    PowerSum sum;
    const_cast<CUnitList&>(units).ForEach([&](CUnit* unit) {
        if (pick(*unit))
            AddPower(sum, *unit);
    });
    return sum;
}

// A unit without an owner is never hostile.
bool IsHostileOwner(const CUnit& unit, const CCountry& country) {
    const CCountry* owner = unit.GetOwner();
    return owner && owner->IsHostileTo(country.GetNumber());
}

} // namespace

PowerSum GetCountryPower(const CUnitList& units, const CCountry& country) {
    return SumPower(units, [&country](const CUnit& unit) { return unit.GetOwner() == &country; });
}

PowerSum GetHostilePower(const CUnitList& units, const CCountry& country) {
    return SumPower(units, [&country](const CUnit& unit) { return IsHostileOwner(unit, country); });
}

// Strength is rounded up per unit and ship kind before adding, so a damaged ship counts whole: two
// fleets with 0.3 of a kind give 2, not 1.
std::array<int32_t, 3> GetHostileFleetShips(const CUnitList& units, const CCountry& country) {
    std::array<int32_t, 3> ships{};
    const_cast<CUnitList&>(units).ForEach([&](CUnit* unit) {
        if (!unit->IsFleet() || !IsHostileOwner(*unit, country))
            return;
        for (int i = 0; i < 3; ++i)
            ships[static_cast<size_t>(i)] += static_cast<int32_t>(std::ceil(unit->GetStrength(i)));
    });
    return ships;
}

PowerSum GetHostilePowerIn(const CProvince& province, const CCountry& country) {
    PowerSum sum;
    ForEachProvinceUnit(province.GetNumber(), [&](CUnit& unit) {
        if (IsHostileOwner(unit, country))
            AddPower(sum, unit);
        return true;
    });
    return sum;
}

PowerSum GetHostilePowerAround(const CProvince& province, const CCountry& country) {
    PowerSum total;
    for (const ProvinceNeighbour& link : province.neighbours) {
        const CProvince* next = GetProvince(link.id);
        // Only neighbours of the same sort count, land for land and sea for sea, and the province
        // itself is left out of the sum.
        if (!next || next == &province || next->IsSea() != province.IsSea())
            continue;
        const PowerSum here = GetHostilePowerIn(*next, country);
        total.fire += here.fire;
        total.shock += here.shock;
        if (here.leader && (!total.leader || here.leader->rank > total.leader->rank)) {
            total.leader = here.leader;
            total.leaderCountry = here.leaderCountry;
        }
    }
    return total;
}

// Without a leader the result is 0 however strong the units are. With leader fire 3 and shock 4
// over sums of 10 and 5, it is (30 + 20) * 0.1 = 5, times the land morale of the leader's country.
float LeaderWeightedPower(const PowerSum& sum) {
    if (!sum.leader || !sum.leaderCountry)
        return 0.0f;
    return (static_cast<float>(sum.leader->GetFire()) * sum.fire +
            static_cast<float>(sum.leader->GetShock()) * sum.shock) *
           0.1f * GetLandMorale(*sum.leaderCountry);
}

// A divisor of zero or less gives the neutral ratio 1 instead of a division by zero.
float MoraleRatio(float a, float b) {
    return b > 0.0f ? a / b : 1.0f;
}

float RateProvinceForConquest(const CProvince& province, CCountry& country) {
    const int32_t self = CountryNumber(country);
    float v = province.GetTotalIncome() / 12.0f + static_cast<float>(6 - CitySize(province));
    if (province.IsCapital())
        v += 5.0f;
    if (province.IsInOwnProvinceSet(self))
        v += 10.0f;
    // The 25 is added before doubling, so a border outweighs the other terms: a score of 8 becomes
    // 66.
    if (province.BordersCountry(country))
        v = 2.0f * (v + 25.0f);
    const int32_t d = ProvinceWorth(province, country);
    // The discounts stack, one for every limit above the worth: 7 is below 10, 20 and 30, so the
    // score is multiplied by 0.85 three times, about 0.61.
    for (int32_t limit : {5, 10, 20, 30})
        if (d < limit)
            v *= 0.85f;
    // Added after the discounts, so a low worth does not shrink this part.
    return v + 10.0f * static_cast<float>(FixedConquestValue(province));
}

// Returns the missing share of the ships still afloat, from 0 up to below 1. Strengths 2.4, 1 and
// 0 give 4 whole ships with 0.6 missing, so 0.15. Ships lost entirely leave no trace, and an empty
// fleet gives 0.
float FleetDamage(const CUnit& fleet) {
    float whole = 0.0f;
    float missing = 0.0f;
    for (int kind = 0; kind < 3; ++kind) {
        const float ships = std::max(0.0f, fleet.GetStrength(kind));
        whole += std::ceil(ships);
        missing += std::ceil(ships) - ships;
    }
    return whole > 0.0f ? missing / whole : 0.0f;
}

int32_t StrategicValue(const CProvince& province) {
    return province.borderWeight;
}

int32_t FixedConquestValue(const CProvince& province) {
    return province.column9Flag;
}

// Each unit lands in exactly one sum. Hostility is tested before access, and units without an
// owner fall into the other sum.
ProvinceStrength SumUnitStrength(const CProvince& province, const CCountry& country) {
    ProvinceStrength sum;
    ForEachProvinceUnit(province.GetNumber(), [&](CUnit& unit) {
        const CCountry* owner = unit.GetOwner();
        const float strength = unit.GetTotalStrength();
        if (owner && owner->IsHostileTo(country.GetNumber()))
            sum.hostile += strength;
        else if (owner && country.HasAccessTo(owner->GetNumber()))
            sum.access += strength;
        else
            sum.other += strength;
        return true;
    });
    return sum;
}

// While no supply function is set the worth is 0, which puts a province under every discount of
// both ratings.
int32_t ProvinceWorth(const CProvince& province, const CCountry& country) {
    return g_provinceSupplyValue
               ? g_provinceSupplyValue(province, const_cast<CCountry&>(country), false)
               : 0;
}

int32_t CitySize(const CProvince& province) {
    return province.GetFortressLevel();
}

bool IsLandNeighbour(const CProvince& province, int32_t id) {
    if (!province.IsNeighbour(id))
        return false;
    const CProvince* other = GetProvince(id);
    return other && !other->IsSea();
}

// Counts the provinces controlled by the territory's own owner; a territory without an owner gives
// 0.
int32_t HeldProvinceCount(const CTerritory& territory) {
    const CCountry* owner = territory.GetOwner();
    int32_t held = 0;
    const_cast<CTerritory&>(territory).GetProvinces().ForEach([&](CProvince* p) {
        if (owner && p->GetController() == owner)
            ++held;
    });
    return held;
}

int32_t ProvinceCount(const CTerritory& territory) {
    return static_cast<int32_t>(territory.GetProvinces().GetCount());
}

CProvince* FirstProvince(const CTerritory& territory) {
    return FirstSetItem(territory.GetProvinces());
}

int32_t CountryNumber(const CCountry& country) {
    return static_cast<int32_t>(country.GetNumber());
}

// Rounds to the nearest multiple, halves of an even step going up: with step 5, 7 gives 5 and 8
// gives 10, while 2 gives 0. A count or step of zero or less gives 0.
int32_t RoundToStep(int32_t count, int32_t step) {
    if (count <= 0 || step <= 0)
        return 0;
    return (count + step / 2) / step * step;
}

float RateProvinceForDefence(const CProvince& province, CCountry& country) {
    const int32_t self = CountryNumber(country);
    float v = province.GetTotalIncome() / 12.0f + static_cast<float>(6 - CitySize(province));
    if (province.IsCapital())
        v += 1.0f;
    // Only the first matching case applies, so an owned province is doubled even when another
    // country controls it, and the border factor is left for provinces neither owned nor
    // controlled.
    if (province.GetOwnerNumber() == self)
        v *= 2.0f;
    else if (province.GetControllerNumber() == self)
        v *= 1.5f;
    else if (province.BordersCountry(country))
        v *= 2.5f;
    if (province.IsInOwnProvinceSet(self))
        v *= 5.0f;
    const int32_t d = ProvinceWorth(province, country);
    // These factors stack too, but bite harder than in the conquest rating: a worth of 25 keeps
    // 0.8 of the score, 15 keeps 0.4, 7 keeps 0.2 and anything below 5 only 0.05.
    if (d < 5)
        v *= 0.25f;
    if (d < 10)
        v *= 0.5f;
    if (d < 20)
        v *= 0.5f;
    if (d < 30)
        v *= 0.8f;
    return v;
}
