// What the countries' rebels and annexations ask of units: their facts,
// their change of owner and the losses they report.
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/rebels/CountryRebels.h"
#include "country/seams/CountryMilitary.h"
#include "military/combat/Battle.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"

void CUnit::SendLosses(float amount, uint8_t cause) {
    if (!(amount > 0.0f) || !m_owner)
        return;
    auto event = std::make_unique<COVDataEvent>(EVT_UNITLOSSES, m_owner->GetId());
    event->Payload().Set(UnitLossesPayload::kUnit, GetId());
    event->Payload().Set(UnitLossesPayload::kAmount, amount);
    event->Payload().Set(UnitLossesPayload::kCause, cause);
    ExecuteAndSendEvent(std::move(event));
}

bool CUnit::IsEnemyOf(const CUnit& other) const {
    if (trespassing || other.trespassing || &other == this || m_owner == other.m_owner)
        return false;
    // A unit's current combat: its battle, else its siege. Units in two
    // different battles do not fight each other; a siege is no bar.
    if (!m_combat.IsNull() && !other.m_combat.IsNull() && !(m_combat == other.m_combat))
        return false;
    if (IsRetreating() || other.IsRetreating() || IsFleet() != other.IsFleet())
        return false;
    if (!m_owner || !other.m_owner || m_owner->IsCobelligerentWith(other.m_owner->GetNumber()))
        return false;
    if (m_owner->IsBarredByDemarcationTreaty(m_location) ||
        other.m_owner->IsBarredByDemarcationTreaty(m_location))
        return true;
    return m_owner->IsHostileTo(other.m_owner->GetNumber());
}

namespace {

// The unit's leaders, its built-in one too, follow it to its new owner, and
// so does the commanding country of its combats' sides: the old owner may
// be deleted next (an annexation).
void SetUnitOwner(CUnit& unit, CCountry& country) {
    CCountry* previous = unit.GetOwner();
    unit.SetOwner(&country);
    unit.GetDefaultLeader().SetCountry(&country);
    const_cast<CLinkedList<CLeader>&>(unit.GetLeaders()).ForEach([&country](CLeader* leader) {
        if (leader)
            leader->SetCountry(&country);
    });
    if (!previous)
        return;
    for (const ObjectId& id : {unit.GetCombat(), unit.GetSiegeCombat()}) {
        CCombat* combat = id.IsNull() ? nullptr : FindCombatById(id);
        if (!combat)
            continue;
        for (CCombatSide* side : {&combat->Attackers(), &combat->Defenders()})
            if (side->commanderCountry == previous)
                side->commanderCountry = &country;
    }
}

// A broken country's land is free of rebels: the rebels' units in the
// province are disbanded; one in a battle or a siege leaves it (its side
// finishes when it was the last).
void DisbandRebelsIn(int32_t province) {
    CCountry* rebels = CountryOfNumber(kRebelCountry);
    if (!rebels || !IsHost())
        return;
    std::vector<CUnit*> standing;
    rebels->m_units.ForEach([&standing, province](CUnit* unit) {
        if (unit && unit->GetLocation() == province)
            standing.push_back(unit);
    });
    for (CUnit* unit : standing) {
        if (!unit->IsInCombat()) {
            SendDisbandUnit(unit->GetId());
            continue;
        }
        for (const ObjectId& id : {unit->GetCombat(), unit->GetSiegeCombat()})
            if (CCombat* combat = id.IsNull() ? nullptr : FindCombatById(id))
                combat->OnUnitLeft(unit);
    }
}

const bool g_registered = [] {
    g_countryMilitary.disbandRebelsIn = DisbandRebelsIn;
    g_countryMilitary.setUnitOwner = SetUnitOwner;
    g_countryMilitary.sendUnitLosses = [](CUnit& unit, float amount, uint8_t cause) {
        unit.SendLosses(amount, cause);
    };
    return true;
}();

} // namespace
