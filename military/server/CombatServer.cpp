/*
 * Decides on the host which units of a province fight each other, and creates, starts and deletes
 * combats by messages that are also carried out here. An arriving unit passes through
 * CheckUnitArrival, which tries to join a running combat before it tries to start one;
 * CreateCombat makes the new combat, fills it and starts it. OnCombatEnded sends the freed units
 * through the same two steps. Carrying out a message can remove units and combats, so loops
 * collect ids and look each object up again. The initialiser at the end hangs these functions on
 * the host's hook tables.
 */
#include "military/server/CombatServer.h"

#include "military/combat/Siege.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "country/rebels/CountryRebels.h"
#include "country/rebels/RebelTally.h"
#include "country/seams/CountryMilitary.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "military/combat/Battle.h"
#include "military/server/HostDispatcher.h"
#include "military/server/UnitServer.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Province.h"

CCombatServer* g_combatServer = nullptr;

namespace {

// Percentage points for IsNavalInterception, whose sum is compared with a roll from 0 to 99.
constexpr int32_t kInterceptBonus = 125;
constexpr int32_t kBorderBonus = 25;
constexpr int32_t kBlockadeBonus = 50;

// The attackers are strong enough to cover the fortress; a combat that is
// not a siege never is.
bool CanCover(CCombat& combat) {
    const CSiegeCombat* siege = combat.GetSiege();
    return siege && siege->CanCover();
}

// The combats of the province in list order, by id (a combat the rules have
// not made, with no id, is left out).
std::vector<ObjectId> CombatIdsOf(const CProvince& province) {
    // Ids are handed out, not pointers, because a caller may change the province's combat list
    // while it walks the result; a missing list gives an empty result.
    std::vector<ObjectId> ids;
    if (!province.combats)
        return ids;
    for (size_t i = 0; i < province.combats->GetCount(); ++i) {
        const ObjectId& id = province.combats->At(i)->GetId();
        if (!id.IsNull())
            ids.push_back(id);
    }
    return ids;
}

// The ids of the units standing in the province, in country order.
std::vector<ObjectId> UnitIdsIn(int32_t province) {
    CUnitList units;
    CollectProvinceUnits(province, units);
    std::vector<ObjectId> ids;
    units.ForEach([&ids](CUnit* unit) {
        if (unit)
            ids.push_back(unit->GetId());
    });
    return ids;
}

const char* UnitName(const CUnit& unit) {
    return unit.GetName().Bytes().c_str();
}

// The siege of the province's city, null when none.
CCombat* SiegeOf(const CProvince& province) {
    const CCity* city = province.GetCity();
    // The lookup can also come back null for an id the city still holds, so callers test the
    // result in either case.
    return city && !city->GetSiegeId().IsNull() ? FindCombatById(city->GetSiegeId()) : nullptr;
}

// A besieger too weak to cover retreats from the fortress (province 0: the
// siege decides where).
bool MustGiveUpCover(CCombat& siege) {
    // A side already retreating is not asked twice. CanCover is false for a combat that is not a
    // siege, which would make this answer true for a field battle, so the caller must first know
    // it has a siege.
    return siege.GetType() != kCombatSiegeAssault && !siege.Attackers().retreating &&
           !CanCover(siege);
}

} // namespace

CCombat* CurrentCombatOf(const CUnit& unit) {
    // A unit can stand in a battle and a siege at once, and the battle is then the answer. The
    // siege is read only when the battle's id is null, not when its lookup finds nothing.
    if (!unit.GetCombat().IsNull())
        return FindCombatById(unit.GetCombat());
    if (!unit.GetSiegeCombat().IsNull())
        return FindCombatById(unit.GetSiegeCombat());
    return nullptr;
}

CCombatServer::CCombatServer() {
    SetId(g_combatRequestsId);
}

int CCombatServer::HandleEvent(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    switch (event.GetType()) {
    // The message names one combat, but RemoveUnitFromCombats sends the same type again for each
    // combat of that combat's province, so a unit that both fights and besieges leaves both.
    case EVT_COMBAT_REMOVE_UNIT_3: {
        CCombat* combat = FindCombatById(payload.Get(CombatUnitFields::kCombat));
        CUnit* unit = FindUnitById(payload.Get(CombatUnitFields::kUnit));
        if (combat && unit)
            RemoveUnitFromCombats(*combat, *unit, payload.Get(CombatUnitFields::kAttacker));
        return kCombatServerHandled;
    }
    case EVT_COMBAT_ENDED:
        if (CCombat* combat = FindCombatById(payload.Get(COVCombatEvent::kCombat)))
            OnCombatEnded(*combat);
        return kCombatServerHandled;
    case EVT_SIEGE_ASSAULT:
        if (CCombat* combat = FindCombatById(payload.Get(COVCombatEvent::kCombat)))
            if (CSiegeCombat* siege = combat->GetSiege())
                siege->StartAssault();
        return kCombatServerHandled;
    // A unit that stops is checked as if it had just arrived, because CheckSiegeStart and
    // IsNavalInterception both weigh whether its path is empty.
    case EVT_UNITMOVECANCEL:
        if (CUnit* unit = FindUnitById(payload.Get(UnitMoveCancelPayload::kUnit)))
            CheckUnitArrival(*unit, unit->GetLocation());
        return kCombatServerHandled;
    default:
        return 0;
    }
}

// Works in three steps: gather the invalid combats, end them, then check the free units. The units
// come last so that those released by an ended combat can join or start another in the same call.
void CCombatServer::CheckCombats(CCountry& country) {
    // It makes combats and fills them at once: after a message that every
    // machine carries out (net/HostDeeds.h).
    if (HoldHostWork([number = country.GetNumber()] {
            // Only the country's number is captured, so the country and the server are both looked
            // up afresh when the held work runs.
            if (CCountry* found = CountryOfNumber(number); found && g_combatServer)
                g_combatServer->CheckCombats(*found);
        }))
        return;
    std::vector<ObjectId> invalid;
    // Many units share one combat, and a siege is met both through its units and through the city,
    // so an id already gathered is skipped.
    auto gather = [&invalid](const ObjectId& id) {
        if (id.IsNull() || std::find(invalid.begin(), invalid.end(), id) != invalid.end())
            return;
        if (CCombat* combat = FindCombatById(id); combat && !combat->IsValid())
            invalid.push_back(id);
    };
    std::vector<ObjectId> units;
    country.m_units.ForEach([&](CUnit* unit) {
        if (!unit)
            return;
        units.push_back(unit->GetId());
        gather(unit->GetCombat());
        gather(unit->GetSiegeCombat());
    });
    // A siege is also found through the city, which covers one that no unit in the country's own
    // list names.
    country.m_ownedProvinces.ForEach([&gather](int32_t id) {
        if (const CProvince* province = GetProvince(id))
            if (const CCity* city = province->GetCity())
                gather(city->GetSiegeId());
    });
    // Each end may remove units and combats: everything is looked up again.
    for (const ObjectId& id : invalid)
        if (CCombat* combat = FindCombatById(id); combat && !combat->ended) {
            DebugPrint("Server: Invalid combat detected! (%s)\n", combat->GetName().c_str());
            combat->End();
        }
    for (const ObjectId& id : units) {
        // Ending the combats may have changed the units gathered earlier: one that is gone, has
        // another owner, is a garrison, fights or retreats is passed over.
        CUnit* unit = FindUnitById(id);
        if (unit && unit->GetOwner() == &country && !unit->garrison && !unit->IsInCombat() &&
            !unit->IsRetreating())
            CheckUnitArrival(*unit, unit->GetLocation());
    }
}

void CCombatServer::CheckUnitArrival(CUnit& unit, int32_t provinceId) {
    // Held, it runs after the deeds sent before it: the unit may have moved
    // on, be gone or dying, or have joined a battle there meanwhile.
    if (HoldHostWork([id = unit.GetId(), provinceId] {
            CUnit* found = FindUnitById(id);
            if (!found || !g_combatServer || found->dying || found->GetLocation() != provinceId)
                return;
            // Only a running field battle in this same province makes the held check needless. A
            // siege, an ended battle or a battle elsewhere lets it go on.
            const CCombat* combat =
                found->GetCombat().IsNull() ? nullptr : FindCombatById(found->GetCombat());
            if (combat && !combat->ended && combat->GetProvinceId() == provinceId)
                return;
            g_combatServer->CheckUnitArrival(*found, provinceId);
        }))
        return;
    CProvince* province = provinceId != 0 ? GetProvince(provinceId) : nullptr;
    if (!province)
        return;
    // A unit still listed in an old combat would be turned away by TryStartCombat, so it is taken
    // out first. The removal works on the old combat's own province, not on the one just entered.
    if (unit.IsInCombat()) {
        if (CCombat* combat = CurrentCombatOf(unit)) {
            DebugPrint("%s: Unit #%d (%s) moved from Prov %d to %d, but is still in combat!??\n",
                       combat->GetName().c_str(), static_cast<int>(unit.GetId().number),
                       UnitName(unit), unit.previousProvince, provinceId);
            RemoveUnitFromCombats(*combat, unit, unit.GetCombatSide());
        }
    }
    // Joining comes before starting, so that a second combat is not opened beside one that would
    // have taken the unit.
    TryJoinCombat(*province, unit);
    if (!unit.IsInCombat())
        TryStartCombat(*province, unit);
    // Control passes at once only where nothing opposes the unit and no fortress stands; a
    // fortress of level 1 or more leaves the matter to a siege.
    if (!unit.IsInCombat() && !unit.trespassing && province->GetFortressLevel() == 0)
        province->PostControlChange(unit.GetOwner());
}

int32_t CCombatServer::TryJoinCombat(CProvince& province, CUnit& unit) {
    const std::vector<ObjectId> ids = CombatIdsOf(province);
    // First the combats where the unit's country already fights, then any.
    for (int pass = 0; pass < 2; ++pass)
        for (const ObjectId& id : ids) {
            CCombat* combat = FindCombatById(id);
            if (!combat || combat->ended ||
                (IsSiegeCombatKind(combat->GetType()) && unit.trespassing))
                continue;
            // With combat A holding no countrymen and combat B holding some, the first pass skips
            // A and tries B; A gets its turn in the second pass only if B refuses the unit.
            if (pass == 0 && !combat->Attackers().GetUnits().HasUnitOf(unit.GetOwner()) &&
                !combat->Defenders().GetUnits().HasUnitOf(unit.GetOwner()))
                continue;
            if (combat->AssignUnit(unit))
                return combat->GetType();
        }
    return 0;
}

int32_t CCombatServer::TryStartCombat(CProvince& province, CUnit& unit) {
    if (unit.IsInCombat())
        return 0;
    // The first enemy free to fight (or besieging) decides; the units are
    // only read until the combat is made.
    CUnit* enemy = nullptr;
    int32_t kind = 0;
    ForEachProvinceUnit(province.GetNumber(), [&](CUnit& other) {
        if (&other == &unit)
            return true;
        // A unit in a field battle is not free and is passed over, while one that is only in a
        // siege can still be attacked.
        const int32_t type = UnitCombatType(other);
        if (type != 0 && !IsSiegeCombatKind(type))
            return true;
        if (!unit.IsEnemyOf(other))
            return true;
        if (!province.IsSea()) {
            kind = kCombatLand;
            enemy = &other;
        } else if (IsNavalInterception(unit, other)) {
            kind = kCombatNaval;
            enemy = &other;
        }
        // The first enemy ends the walk even when the interception roll fails, so an arriving
        // fleet rolls against one enemy and not against each in turn.
        return false;
    });
    if (enemy) {
        // The arriving unit is passed first and so becomes the attacker, the enemy found becomes
        // the defender.
        CreateCombat(province, kind, NewObjectId(), &unit, enemy);
        return kind;
    }
    // Reached when no enemy was met or the fleets missed each other. The cover begins with the
    // besieger alone; CreateCombat then offers the siege to the other units of the province.
    const int32_t cover = CheckSiegeStart(province, unit);
    if (cover == kCombatSiegeCover)
        CreateCombat(province, kCombatSiegeCover, NewObjectId(), &unit, nullptr);
    return cover;
}

int32_t CCombatServer::CheckSiegeStart(CProvince& province, CUnit& unit) {
    CCountry* owner = unit.GetOwner();
    // A province that already has combats starts no new siege; an arriving unit has had its chance
    // to join those in TryJoinCombat.
    if (province.combats || !unit.IsArmy() || unit.trespassing || !owner)
        return 0;
    // An army with a path still ahead passes by at 2500 and stops to cover at 2499. With an empty
    // path its size does not matter here.
    if (!unit.IsPathEmpty() && unit.GetSize() >= kPassingArmySize)
        return 0;
    if (province.GetFortressLevel() < 1)
        return 0;
    // A negative number means no controller, and an own fortress needs no siege.
    const int32_t controller = province.GetControllerNumber();
    if (controller < 0 || controller == static_cast<int32_t>(owner->GetNumber()))
        return 0;
    if (owner->IsHostileTo(controller))
        return kCombatSiegeCover;
    // Against a controller that is not hostile, the siege starts only where a demarcation treaty
    // bars the owner from the province, and not when both are on the same side. A missing relation
    // counts as not being on the same side.
    if (!owner->IsBarredByDemarcationTreaty(province.GetNumber()))
        return 0;
    const CRelation* relation = owner->m_diplomacy.GetRelation(controller);
    return relation && relation->sameSide ? 0 : kCombatSiegeCover;
}

bool CCombatServer::IsNavalInterception(CUnit& mover, CUnit& other) {
    const CProvince* zone = GetProvince(mover.GetLocation());
    if (!zone)
        return false;
    const CCountry* moverOwner = mover.GetOwner();
    const CCountry* otherOwner = other.GetOwner();
    const bool bordersMover = moverOwner && zone->BordersCountry(*moverOwner);
    const bool bordersOther = otherOwner && zone->BordersCountry(*otherOwner);
    // The bonus decides much: a mover of size 10 meeting a moving fleet, with both countries
    // bordering the zone, has 10 - 25 + 125 = 110, a certain meeting, but only 10 - 25 + 25 = 10
    // with the ordinary bonus.
    const int32_t homeBonus = zone->HasInterceptBonus() ? kInterceptBonus : kBorderBonus;
    int32_t chance = 0;
    // The other fleet is under way, so the mover is the one intercepting: its size sets the
    // chance, and its own border helps while the other's hinders.
    if (!other.IsPathEmpty()) {
        chance = mover.GetSize();
        if (bordersOther)
            chance -= kBorderBonus;
        if (bordersMover)
            chance += homeBonus;
    } else if (mover.IsPathEmpty()) {
        // Two fleets that both lie still in the zone meet without a roll.
        return true;
    } else {
        // The mover is passing a fleet that lies still, so the roles turn round: the other's
        // border and leader raise the chance, the mover's lower it. Sizes 10 and 20 with manoeuvre
        // 4 against the mover's 2 give 30 + 2 * 2 = 34. A missing leader counts as 0.
        const CLeader* otherCommander = other.GetCommander();
        const CLeader* moverCommander = mover.GetCommander();
        chance = mover.GetSize() + other.GetSize() +
                 2 * ((otherCommander ? otherCommander->manoeuvre : 0) -
                      (moverCommander ? moverCommander->manoeuvre : 0));
        if (other.IsFleet() && static_cast<const CNavalUnit&>(other).IsBlockadingHostilePort())
            chance += kBlockadeBonus;
        if (bordersOther)
            chance += homeBonus;
        if (bordersMover)
            chance -= kBorderBonus;
    }
    // Adds 0 to 24 before the roll: 40 becomes 40 to 64. A chance of 100 or more before this step
    // always succeeds, and one of -24 or less never does.
    chance += GameRand() % 25;
    return GameRand() % 100 < chance;
}

void CCombatServer::CreateCombat(CProvince& province, int32_t kind, const ObjectId& id,
                                 CUnit* first, CUnit* second) {
    const CDate today = GetGameDate();
    // The message is carried out here before it returns, which is why the new combat can be looked
    // up by its id straight after.
    ExecuteAndSendEvent(std::make_unique<COVCombatEvent>(EVT_COMBAT_CREATE, province.GetId(),
                                                         static_cast<uint32_t>(kind), id, today));
    CCombat* combat = FindCombatById(id);
    if (combat) {
        // The two named units take their sides before the rest, so AssignUnit places the others in
        // a combat whose opponents are already set.
        if (first)
            combat->RequestJoinAttackers(first);
        if (second)
            combat->RequestJoinDefenders(second);
        // Only the slot of the new combat's kind must be empty: a besieger with no battle is still
        // offered to a new field battle in its province.
        const bool siege = IsSiegeCombatKind(kind);
        for (const ObjectId& unitId : UnitIdsIn(province.GetNumber())) {
            CUnit* unit = FindUnitById(unitId);
            // A unit stands in one battle and one siege at most.
            if (!unit || unit == first || unit == second ||
                !(siege ? unit->GetSiegeCombat() : unit->GetCombat()).IsNull())
                continue;
            combat->AssignUnit(*unit);
        }
    }
    // The rebels' sieges, and those given up as they began (the besiegers
    // too few to cover the fortress, who may be gone once it has started).
    const bool rebelSiege = IsSiegeCombatKind(kind) && first && first->GetOwner() &&
                            first->GetOwner()->GetNumber() == kRebelCountry;
    ExecuteAndSendEvent(std::make_unique<COVCombatEvent>(EVT_COMBAT_STARTED, id,
                                                         static_cast<uint32_t>(kind), id, today));
    if (rebelSiege) {
        // The siege is looked up again after its start; one that is gone or has already ended is
        // counted as begun and also as uncovered.
        ++g_rebelTally.siegesBegun;
        const CCombat* begun = FindCombatById(id);
        g_rebelTally.siegesUncovered += !begun || begun->ended;
    }
}

void CCombatServer::RemoveUnitFromCombats(CCombat& combat, CUnit& unit, uint8_t side) {
    // The combat serves only to find the province and is not read again once the messages start.
    // Each combat there gets the message with the same side, whether or not it lists the unit.
    const CProvince* province = GetProvince(combat.GetProvinceId());
    if (!province)
        return;
    for (const ObjectId& id : CombatIdsOf(*province))
        ExecuteAndSendEvent(MakeCombatUnitMessage(EVT_COMBAT_REMOVE_UNIT_3, id, unit, side != 0));
}

void CCombatServer::CheckAttrition(CUnit& unit) {
    if (unit.GetSize() != 0) {
        CCombat* siege =
            unit.GetSiegeCombat().IsNull() ? nullptr : FindCombatById(unit.GetSiegeCombat());
        // The kind is tested before MustGiveUpCover, which would also answer true for a combat
        // that is not a siege.
        if (siege && IsSiegeCombatKind(siege->GetType()) && MustGiveUpCover(*siege)) {
            DebugPrint("Server: Attacker in %s suffers too much attrition. Can't cover!\n",
                       siege->GetName().c_str());
            siege->Attackers().RequestRetreat(0);
        }
        return;
    }
    DebugPrint("Server: Unit #%d is killed by attrition!\n", static_cast<int>(unit.GetId().number));
    // The combats let the unit go before it is deleted, while it still exists to be named in their
    // messages.
    if (CCombat* combat = CurrentCombatOf(unit))
        RemoveUnitFromCombats(*combat, unit, unit.GetCombatSide());
    // The deletion is addressed to the owning country, so a unit without an owner leaves its
    // combats but is not deleted here.
    CCountry* owner = unit.GetOwner();
    if (!owner)
        return;
    auto deletion = std::make_unique<COVDataEvent>(EVT_UNITDELETE, owner->GetId());
    deletion->Payload().Set(UnitRequestPayload::kUnit, unit.GetId());
    ExecuteAndSendEvent(std::move(deletion));
}

void CCombatServer::OnCombatEnded(CCombat& combat) {
    DebugPrint("Server: %s will now be deleted!\n", combat.GetName().c_str());
    // The province and the id are taken now because the combat must not be touched after the
    // delete message.
    CProvince& province = combat.GetProvince();
    const ObjectId id = combat.GetId();
    ExecuteAndSendEvent(std::make_unique<COVCombatEvent>(EVT_COMBAT_DELETE, province.GetId(),
                                                         static_cast<uint32_t>(combat.GetType()),
                                                         id, GetGameDate()));
    // The combat is gone; its units look for another one.
    for (const ObjectId& unitId : UnitIdsIn(province.GetNumber())) {
        // An earlier turn of the loop may have drawn this unit into a new combat: if A starts one
        // and B is assigned to it, B is passed over here.
        CUnit* unit = FindUnitById(unitId);
        if (!unit || unit->IsInCombat() || unit->IsRetreating())
            continue;
        TryJoinCombat(province, *unit);
        // Tested again because TryJoinCombat may just have placed the unit in a combat.
        if (!unit->IsInCombat() && !unit->IsRetreating())
            TryStartCombat(province, *unit);
    }
    if (!province.IsUnderSiege())
        return;
    CCombat* siege = SiegeOf(province);
    // Besiegers with a unit that also stands in another combat are left alone for now; the
    // question comes up again when a later combat in the province ends.
    if (siege && MustGiveUpCover(*siege) && !siege->Attackers().HasUnitInTwoCombats()) {
        DebugPrint("Server: Attacker in %s suffered too much casualties in a previous battle. "
                   "Can't cover!\n",
                   siege->GetName().c_str());
        siege->Attackers().RequestRetreat(0);
    }
}

// ---------------------------------------------------------------------------
// The seams the dispatcher, the countries, the unit server and the unit lists
// call through.

namespace {

int32_t CombatTypeOf(const CUnit& unit) {
    const CCombat* combat = CurrentCombatOf(unit);
    return combat ? combat->GetType() : 0;
}

// The month's morale work of the sieges of the country's cities: the
// garrison of a siege that is not stormed regains morale, then both sides
// take their morale from their units again, the besiegers first. The
// garrison's morale goes to the other machines every month, changed or not:
// taking it, they refresh the two sides as the host did here.
void RefreshSieges(CCountry& country) {
    country.m_ownedProvinces.ForEach([](int32_t id) {
        const CProvince* province = GetProvince(id);
        if (!province || !province->IsUnderSiege())
            return;
        CCombat* combat = SiegeOf(*province);
        CSiegeCombat* siege = combat ? combat->GetSiege() : nullptr;
        // A siege being stormed is left out entirely: neither the garrison nor the two sides are
        // touched this month.
        if (!siege || siege->GetType() == kCombatSiegeAssault)
            return;
        CLandUnit* garrison = siege->Garrison().GetGarrison();
        if (garrison)
            garrison->RegainMorale();
        siege->Attackers().RefreshMorale();
        siege->Defenders().RefreshMorale();
        // Without a garrison both sides have still been refreshed, but there is no morale to send.
        if (!garrison)
            return;
        auto morale = std::make_unique<COVDataEvent>(EVT_SET_RETREAT_MORALE, garrison->GetId());
        morale->Payload().Set(UnitMoralePayload::kMorale, garrison->morale);
        // Sent without being carried out here, since RegainMorale has already changed the
        // garrison. The message carries the resulting morale, not the gain, so applying it on this
        // machine is not needed.
        SendEventOnly(std::move(morale));
    });
}

// Runs while the program's static objects are set up, when no server exists yet, so the hooks that
// need one read g_combatServer at each call.
const bool g_combatServerRegistered = [] {
    g_hostServers[HOST_COMBAT_SERVER] = [](COVEvent& event) {
        // Without a server the answer is 0, the same as for a type the server does not take.
        return g_combatServer ? g_combatServer->HandleEvent(event) : 0;
    };
    g_countryMilitary.checkCombats = [](CCountry& country) {
        if (g_combatServer)
            g_combatServer->CheckCombats(country);
    };
    g_unitServerHooks.checkAttrition = [](CUnit& unit) {
        if (g_combatServer)
            g_combatServer->CheckAttrition(unit);
    };
    g_unitServerHooks.removeFromCombats = [](CUnit& unit) {
        if (CCombat* combat = CurrentCombatOf(unit); combat && g_combatServer)
            g_combatServer->RemoveUnitFromCombats(*combat, unit, unit.GetCombatSide());
    };
    g_unitServerHooks.requestRetreat = [](CUnit& unit, int32_t province) {
        // A nonzero side means attacker. The retreat is asked of the unit's whole side, not of the
        // unit alone.
        if (CCombat* combat = CurrentCombatOf(unit))
            (unit.GetCombatSide() ? combat->Attackers() : combat->Defenders())
                .RequestRetreat(province);
    };
    g_unitStateHooks.combatType = &CombatTypeOf;
    g_unitServerHooks.refreshSieges = &RefreshSieges;
    return true;
}();

} // namespace
