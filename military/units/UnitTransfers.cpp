// What the countries' handlers ask of units when troops, ships, armies and
// leaders move between two of them: the strengths, the morale, a fleet's
// date, its cargo and the leaders.
#include <memory>
#include <vector>

#include "country/seams/CountryMilitary.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"

namespace {

// Every army aboard the first fleet goes aboard the second, in cargo
// order; nothing unless both are fleets.
void TransferCargo(CUnit& from, CUnit& to) {
    auto* source = dynamic_cast<CNavalUnit*>(&from);
    auto* target = dynamic_cast<CNavalUnit*>(&to);
    if (!source || !target || source == target)
        return;
    std::vector<CLandUnit*> armies;
    const_cast<CLinkedList<CLandUnit>&>(source->GetCargo()).ForEach([&armies](CLandUnit* army) {
        if (army)
            armies.push_back(army);
    });
    for (CLandUnit* army : armies)
        if (source->UnloadArmy(army))
            target->LoadArmy(army);
}

// The leader leaves the first unit and joins the second; a leader the first
// unit owned is owned by the second from now on, so that deleting the
// first (a merge disbands it) does not take him along.
void MoveLeader(CUnit& from, CUnit& to, CLeader* leader) {
    if (std::unique_ptr<CLeader> owned = from.ReleaseLeader(leader))
        to.AdoptLeader(std::move(owned));
    else
        to.AttachLeader(leader);
}

std::vector<CLeader*> LeadersOf(const CUnit& unit) {
    std::vector<CLeader*> leaders;
    const_cast<CLinkedList<CLeader>&>(unit.GetLeaders()).ForEach([&leaders](CLeader* leader) {
        if (leader)
            leaders.push_back(leader);
    });
    return leaders;
}

void TransferLeader(CUnit& from, CUnit& to, const ObjectId& id) {
    if (&from == &to || id.IsNull())
        return;
    for (CLeader* leader : LeadersOf(from))
        if (leader->GetId() == id) {
            MoveLeader(from, to, leader);
            return;
        }
}

void TransferAllLeaders(CUnit& from, CUnit& to) {
    if (&from == &to)
        return;
    for (CLeader* leader : LeadersOf(from))
        MoveLeader(from, to, leader);
}

const bool g_registered = [] {
    g_countryMilitary.unitStrength = [](const CUnit& unit, int32_t index) {
        return index >= 0 && index < 3 ? unit.GetStrength(index) : 0.0f;
    };
    g_countryMilitary.setUnitStrength = [](CUnit& unit, int32_t index, float value) {
        if (index >= 0 && index < 3)
            unit.SetStrength(index, value);
    };
    g_countryMilitary.unitMorale = [](const CUnit& unit) { return unit.morale; };
    g_countryMilitary.setUnitMorale = [](CUnit& unit, float morale) { unit.morale = morale; };
    g_countryMilitary.fleetDate = [](const CUnit& unit) {
        const auto* fleet = dynamic_cast<const CNavalUnit*>(&unit);
        return fleet ? fleet->portDate : CDate();
    };
    g_countryMilitary.setFleetDate = [](CUnit& unit, const CDate& date) {
        if (auto* fleet = dynamic_cast<CNavalUnit*>(&unit))
            fleet->portDate = date;
    };
    g_countryMilitary.transferCargo = TransferCargo;
    g_countryMilitary.transferLeader = TransferLeader;
    g_countryMilitary.transferAllLeaders = TransferAllLeaders;
    return true;
}();

} // namespace
