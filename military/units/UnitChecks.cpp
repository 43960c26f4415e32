// Checks on units before they are split, merged, disbanded, reorganised or
// sent along a path. Every check reads the units and changes nothing.
#include <algorithm>
#include <cmath>

#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/PathSearch.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"
#include "world/Scenario.h"

namespace {

constexpr float kMenToSplitArmy = 2000.0f;
constexpr float kShipsToSplitFleet = 10.0f;

// The unit fights in a field combat or takes part in a siege.
bool IsInCombat(const CUnit& unit) {
    return unit.IsInCombat();
}

// An army carried by a fleet.
bool IsAboard(const CUnit& unit) {
    const auto* army = dynamic_cast<const CLandUnit*>(&unit);
    return army && army->GetCarrier();
}

// The three strengths of the unit (an army's men and pieces, a fleet's
// ships).
float StrengthSum(const CUnit& unit) {
    return unit.GetStrength(0) + unit.GetStrength(1) + unit.GetStrength(2);
}

} // namespace

bool CUnit::CanReorganise() const {
    return !IsInCombat() && IsPathEmpty();
}

bool CUnit::PathStartCheck() const {
    if (IsPathEmpty() || IsAboard(*this))
        return false;
    if (const auto* fleet = dynamic_cast<const CNavalUnit*>(this))
        if (fleet->GetCargo().GetCount() > 0)
            return false;
    const CProvince* province = GetProvince(GetLocation());
    if (!province || !g_pathSearchHooks.provinceSymbolLevel)
        return false;
    return g_pathSearchHooks.provinceSymbolLevel(*province) >= 1;
}

bool CanSplitUnit(const CUnit& unit) {
    if (IsInCombat(unit) || IsAboard(unit))
        return false;
    return StrengthSum(unit) >= (unit.IsFleet() ? kShipsToSplitFleet : kMenToSplitArmy);
}

bool CanDisbandUnits(const std::vector<const CUnit*>& units) {
    if (CScenario::IsTutorial())
        return false;
    for (const CUnit* unit : units)
        if (!unit || IsInCombat(*unit) || IsAboard(*unit))
            return false;
    return true;
}

// Two units or more, each named once, of one country and one kind, all in
// one province, each raised and in no combat (on the march or at rest), and
// none aboard a fleet. The merge command, the computer player and the host
// that carries a merge out all decide by this rule.
bool CanMergeUnits(const std::vector<const CUnit*>& units) {
    if (units.size() < 2 || !units.front())
        return false;
    const CUnit& first = *units.front();
    for (size_t i = 0; i < units.size(); ++i) {
        const CUnit* unit = units[i];
        if (!unit || !unit->GetOwner() || unit->GetOwner() != first.GetOwner() ||
            unit->IsFleet() != first.IsFleet() || unit->GetLocation() != first.GetLocation())
            return false;
        if (unit->IsInDevelopment() || IsInCombat(*unit) || IsAboard(*unit))
            return false;
        if (std::find(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(i), unit) !=
            units.begin() + static_cast<std::ptrdiff_t>(i))
            return false;
    }
    return true;
}

int64_t ArmyMen(const CUnit& army) {
    int64_t men = 0;
    for (int kind = 0; kind < 3; ++kind)
        men += std::max(0, TruncateToInt(std::ceil(army.GetStrength(kind))));
    return men;
}

int64_t DetachedForceMen(const CUnit& army, bool cover) {
    constexpr int64_t kSiegeForcePerLevel = 6000;
    constexpr int64_t kCoverForcePerLevel = 3000;
    const int32_t type = UnitCombatType(army);
    if (!army.IsArmy() || !army.GetOwner() ||
        !(type == kCombatSiegeSiege || (cover && type == kCombatSiegeCover)))
        return 0;
    const int32_t location = army.GetLocation();
    const CProvince* province = location >= kFirstProvinceId && location <= kLastProvinceId
                                    ? GetProvince(location)
                                    : nullptr;
    const CCity* city = province ? province->GetCity() : nullptr;
    if (!city)
        return 0;
    const int64_t needed = (cover ? kCoverForcePerLevel : kSiegeForcePerLevel) *
                           TruncateToInt(city->GetFortress().level);
    return needed > 0 && ArmyMen(army) >= needed ? needed : 0;
}

bool CanDetachSiegeForce(const CUnit& unit) {
    return DetachedForceMen(unit, false) > 0;
}

bool CanDetachCoverForce(const CUnit& unit) {
    return DetachedForceMen(unit, true) > 0;
}
