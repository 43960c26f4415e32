/*
 * Plays a battle between two sides in a province, one phase event a day. At the start of a fire or
 * shock phase each side rolls a die and works out what it will suffer from the other; OnPhase
 * sends these losses as result events and HandleMessage applies them to the units. The host
 * decides retreats, deaths and removals and sends them out as events that it also executes itself.
 * The flags started, busy and ended keep a combat from ending twice or in the middle of a phase.
 * The province makes and deletes its combats through the hooks registered at the end.
 */
#include "military/combat/Battle.h"

#include <algorithm>
#include <cstdio>

#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/diplomacy/War.h"
#include "country/seams/CountryMilitary.h"
#include "engine/CastCache.h"
#include "engine/CriticalError.h"
#include "engine/GameState.h"
#include "engine/ListWalk.h"
#include "engine/Random.h"
#include "engine/Saturate.h"
#include "military/combat/CombatTables.h"
#include "military/combat/Siege.h"
#include "military/server/CombatServer.h"
#include "military/server/UnitServer.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/GameNotices.h"
#include "world/Province.h"
#include "world/ProvinceFactsClock.h"
#include "world/ProvinceWork.h"

CombatAIHooks g_combatAI;

namespace {

// A side deals losses only while its morale is above this. A side whose morale falls to 0 is put
// back to this value, not left at 0, so it stands in the battle without hurting the other until it
// is gone.
constexpr float kBrokenMorale = 0.4f;
// A fallen leader's country counts 25 points and his rank in this category
// of its victory points.
constexpr uint32_t kFallenLeaderCategory = 2;
constexpr int32_t kFallenLeaderPoints = 25;

const char* SideName(bool attacker) {
    return attacker ? "Attacker" : "Defender";
}

std::unique_ptr<COVEvent> UnitMessage(uint32_t type, const CCombat& combat, const CUnit& unit,
                                      bool attackerFlag) {
    return MakeCombatUnitMessage(type, combat.GetId(), unit, attackerFlag);
}

// On the host the combat server takes the unit out of every combat of the
// province; without it only this combat lets it go.
void TakeOutOfCombats(CCombat& combat, CUnit& unit, bool attackerFlag) {
    if (g_combatServer)
        g_combatServer->RemoveUnitFromCombats(combat, unit, attackerFlag ? 1 : 0);
    else
        combat.OnUnitLeft(&unit);
}

} // namespace

std::unique_ptr<COVEvent> MakeCombatUnitMessage(uint32_t type, const ObjectId& combat,
                                                const CUnit& unit, bool attackerFlag) {
    // The combat is both the target of the event and a payload field. Joining, leaving and
    // destroying a unit share this payload and differ in the event type alone.
    auto event = std::make_unique<COVDataEvent>(type, combat);
    event->Payload().Set(CombatUnitFields::kCombat, combat);
    event->Payload().Set(CombatUnitFields::kUnit, unit.GetId());
    event->Payload().Set(CombatUnitFields::kAttacker, static_cast<uint8_t>(attackerFlag ? 1 : 0));
    return event;
}

namespace {

// The combats among the registered objects, told apart by a kept cast.
TCastCache<CCombat, CIdObject> g_combatsById;

} // namespace

CCombat* FindCombatById(const ObjectId& id) {
    return g_combatsById.Cast(FindObjectById(id));
}

// ---------------------------------------------------------------------------
// Sides

std::vector<CUnit*> CCombatSide::UnitsInOrder() const {
    // Callers get a copy, because many of them take units out of the side while they loop. The
    // pointers in it are not kept up to date: after a step that may destroy units, fetch the list
    // again.
    std::vector<CUnit*> units;
    units.reserve(m_units.GetCount());
    ForEachInPlace(m_units, [&units](CUnit* unit) {
        if (unit)
            units.push_back(unit);
    });
    return units;
}

CCombatSide* CCombatSide::GetOpponent() const {
    if (!combat)
        return nullptr;
    return attacker ? &combat->Defenders() : &combat->Attackers();
}

void CCombatSide::Join(CUnit* unit, bool attackerFlag) {
    // CCombat offers each joining unit to both sides, and the side that is not meant lets it pass
    // here.
    if (attackerFlag != attacker)
        return;
    if (!unit) {
        CombatTrace("%s: a unit that no longer exists cannot join!\n",
                    combat ? combat->GetName().c_str() : "Combat");
        return;
    }
    if (combat)
        CombatTrace("%s: Unit #%d (%s) joined the %s!\n", combat->GetName().c_str(),
                    static_cast<int>(unit->GetId().number), unit->GetName().Bytes().c_str(),
                    attacker ? "Attackers" : "Defenders");
    if (CCountry* owner = unit->GetOwner()) {
        if (std::find(countries.begin(), countries.end(), owner->GetNumber()) == countries.end())
            countries.push_back(owner->GetNumber());
    }
    if (CLeader* leader = unit->GetCommander()) {
        // A lower rank number goes before a higher one; on equal ranks the commander already in
        // place stays.
        if (!commander || leader->rank < commander->rank)
            SetCommander(leader);
    }
    // The sizes are summed before the unit is listed, so that the new morale is the average
    // weighted by size. A side of 3000 at morale 1.0 joined by 1000 at 0.6 gets (3000 + 600) /
    // 4000 = 0.9. When both sizes are 0 the morale stays, which avoids a division by zero.
    float size = 0.0f;
    for (CUnit* listed : UnitsInOrder())
        size += static_cast<float>(listed->GetSize());
    const float unitSize = static_cast<float>(unit->GetSize());
    if (size + unitSize > 0.0f)
        morale = (size * morale + unitSize * unit->morale) / (size + unitSize);
    // RemoveIfPresent does not lower this sum, so SetDecisive can set what joined against what is
    // still listed. It is added in 64 bits and held at the limit of 32 bits, so it cannot wrap
    // round.
    joinedSize = SaturateToInt32(int64_t{joinedSize} + unit->GetCombatSize());
    m_units.AddTail(unit);
    if (combat)
        unit->CombatStarted(combat->GetId(), attacker ? 1 : 0, combat->GetType());
    // A unit that joins a side already in retreat takes up the retreat at once, towards the same
    // province.
    if (retreating)
        unit->SetRetreating(retreatProvince);
    for (CUnit* other : UnitsInOrder())
        if (other != unit)
            other->Refresh();
}

void CCombatSide::RecomputeBonuses() {
    CCombatSide* opponent = GetOpponent();
    if (!opponent)
        return;
    // Only the lead over the other commander counts: fire 5 against 3 gives 2 to the one and 0 to
    // the other. Both sides are set in one call, so it does not matter which side asks. Without a
    // commander on either side nothing is changed here; CCombat::OnLeaderKilled clears the bonuses
    // of a side left without one.
    if (commander && opponent->commander) {
        fireLeaderBonus = std::max(0, commander->GetFire() - opponent->commander->GetFire());
        shockLeaderBonus = std::max(0, commander->GetShock() - opponent->commander->GetShock());
        opponent->fireLeaderBonus =
            std::max(0, opponent->commander->GetFire() - commander->GetFire());
        opponent->shockLeaderBonus =
            std::max(0, opponent->commander->GetShock() - commander->GetShock());
    }
}

void CCombatSide::PutCommander(CLeader* leader) {
    // The province's facts are marked as changed only when the besiegers gain their first
    // commander or lose their last. One commander following another does not count, nor does a
    // change among the defenders.
    const bool had = commander != nullptr;
    commander = leader;
    if (attacker && combat && had != (leader != nullptr) && combat->GetSiege())
        NoteProvinceFactsChanged(combat->GetProvinceId());
}

void CCombatSide::SetCommander(CLeader* leader) {
    PutCommander(leader);
    // Not cleared when the commander goes: ReportResult runs after the sides have let their
    // commanders go and still needs the winner's country to hand the province over.
    if (leader && leader->GetCountry())
        commanderCountry = leader->GetCountry();
    RecomputeBonuses();
}

void CCombatSide::ReplaceCommander(CLeader* leader) {
    // Only a strictly lower rank number takes the command over. A null leader gets past this test
    // and leaves the side without a commander.
    if (commander && leader && commander->rank <= leader->rank)
        return;
    SetCommander(leader);
}

namespace {

// The commander of the lowest rank among the units (the first on ties).
CLeader* BestCommander(const std::vector<CUnit*>& units) {
    CLeader* best = nullptr;
    for (CUnit* unit : units)
        if (CLeader* leader = unit->GetCommander())
            if (!best || leader->rank < best->rank)
                best = leader;
    return best;
}

// The unit's commander once the fallen leader is gone: its listed leader of
// the lowest rank other than him, else its built-in leader.
CLeader* CommanderWithout(CUnit& unit, const CLeader& fallen) {
    CLeader* commander = unit.GetCommander();
    if (commander != &fallen)
        return commander;
    CLeader* best = nullptr;
    const_cast<CLinkedList<CLeader>&>(unit.GetLeaders()).ForEach([&best, &fallen](CLeader* leader) {
        if (leader && leader != &fallen && (!best || leader->rank < best->rank))
            best = leader;
    });
    return best ? best : &unit.GetDefaultLeader();
}

} // namespace

bool CCombatSide::RemoveIfPresent(CUnit* unit) {
    if (!unit || !m_units.Contains(unit))
        return false;
    m_units.Remove(unit);
    if (combat) {
        CombatTrace("%s: Found unit #%d (%s)! Removed it.\n", combat->GetName().c_str(),
                    static_cast<int>(unit->GetId().number), unit->GetName().Bytes().c_str());
        unit->CombatEnded(combat->GetId());
    }
    // A side without units is finished, and End names the winner by that flag.
    if (m_units.IsEmpty()) {
        finished = true;
        PutCommander(nullptr);
    } else if (commander && commander->GetUnit() == unit) {
        // The command is given anew only when the commander's own unit left; any other unit can go
        // without touching the bonuses.
        SetCommander(BestCommander(UnitsInOrder()));
    }
    return true;
}

void CCombatSide::RollDie() {
    die = GameRand() % 10;
}

void CCombatSide::ComputeLosses(bool firePhase) {
    // What this side will suffer is worked out from the opponent's strength, code, die and
    // modifiers, not from its own. Both losses start at 0 and stay there when a condition below
    // fails.
    menLoss = 0.0f;
    moraleLoss = 0.0f;
    const CCombatSide* dealer = GetOpponent();
    if (!dealer || !g_combatTables)
        return;
    const float strength = firePhase ? dealer->GetFireStrength() : dealer->GetShockStrength();
    const int32_t row = firePhase ? dealer->fireCode : dealer->shockCode;
    // The dealer's die and modifiers add up to the column: a die of 6, a leader bonus of 2 and a
    // terrain modifier of -1 give column 7.
    const int32_t column =
        dealer->die + (firePhase ? dealer->GetFireModifier() : dealer->GetShockModifier());
    // A dealer without strength, without a loss code or with morale of 0.4 or less does no harm.
    if (strength > 0.0f && row != kNoLossCode && dealer->morale > kBrokenMorale)
        g_combatTables->Losses(row, column, strength, menLoss, moraleLoss);
}

void CCombatSide::ApplyLosses(float men, float moraleLost) {
    // Takes the men first and the morale after, since units killed by the first part must be gone
    // before the second looks at the side.
    const std::vector<CUnit*> units = UnitsInOrder();
    float total = 0.0f;
    for (CUnit* unit : units)
        total += unit->GetTotalStrength();
    // Without strength left on the side there is nothing to share out.
    if (total > 0.0f && men > 0.0f) {
        for (CUnit* unit : units) {
            // Each unit bears its part by strength: of 300 men lost by a side of 3000, a unit of
            // 1000 loses 1000 * (300 / 3000) = 100. The total was summed before the first loss, so
            // the order of the units does not change the shares.
            const float share = unit->GetTotalStrength() * (men / total);
            if (share > 0.0f)
                SufferLosses(*unit, share);
            if (unit->GetTotalStrength() <= 0.0f && combat) {
                CombatTrace("%s: Unit #%d (%s) is killed in action!\n", combat->GetName().c_str(),
                            static_cast<int>(unit->GetId().number),
                            unit->GetName().Bytes().c_str());
                if (IsHost())
                    RemoveUnit(*unit);
            }
        }
    }
    bool godMode = false;
    // The list is fetched again because the loop above may have destroyed units that the first
    // copy still names. One unit whose owner halves losses is enough for the whole side.
    for (CUnit* unit : UnitsInOrder())
        godMode = godMode || unit->OwnerHalvesLosses();
    const CCombatSide* opponent = GetOpponent();
    // Morale falls only while both sides stand and fight. Once either is in retreat, a result
    // costs men alone.
    if (finished || retreating || (opponent && opponent->retreating))
        return;
    float loss = moraleLost;
    // Applies only while the side has some fire or shock strength. From morale 1.0 a loss of 0.4
    // is halved to 0.2, which would leave 0.8, so it is cut to 0.1 and the side stays at 0.9. A
    // side already below 0.9 loses nothing.
    if (godMode && (GetFireStrength() != 0.0f || GetShockStrength() != 0.0f)) {
        loss *= 0.5f;
        if (morale - loss < 0.9f)
            loss = std::max(0.0f, morale - 0.9f);
    }
    morale -= loss;
    // The side has one morale for all its units, so the new value is written to each of them, and
    // sieges they also take part in are refreshed after that.
    if (morale > 0.0f) {
        m_units.SetMoraleAll(morale);
        RefreshOtherSieges();
        return;
    }
    morale = kBrokenMorale;
    m_units.SetMoraleAll(kBrokenMorale);
    RefreshOtherSieges();
    CombatTrace("%s: %s morale broken!\n", combat ? combat->GetName().c_str() : "Combat",
                attacker ? "Attacker's" : "Defender's");
    // Province 0 means that none has been chosen; RetreatNow then looks for one unit by unit. A
    // side whose opponent is already finished has nobody to flee from and is not asked.
    if (IsHost() && !(opponent && opponent->finished))
        RequestRetreat(0);
}

void CCombatSide::RefreshOtherSieges() {
    // Units that besiege a city while they fight here carry their new
    // morale into that siege on every machine: the host's siege phase takes
    // it from them too, and the saved sieges must agree.
    std::vector<CSiegeCombat*> sieges;
    for (CUnit* unit : UnitsInOrder()) {
        const ObjectId id = unit->GetSiegeCombat();
        if (id.IsNull() || (combat && id == combat->GetId()))
            continue;
        CCombat* other = FindCombatById(id);
        CSiegeCombat* siege = other ? other->GetSiege() : nullptr;
        // Several units may share one siege, so each siege is listed once and refreshed once,
        // after the walk.
        if (siege && std::find(sieges.begin(), sieges.end(), siege) == sieges.end())
            sieges.push_back(siege);
    }
    for (CSiegeCombat* siege : sieges) {
        siege->Attackers().RefreshMorale();
        siege->Defenders().RefreshMorale();
    }
}

void CCombatSide::SufferLosses(CUnit& unit, float share) {
    if (!unit.GetOwner())
        return;
    // Executed on this machine only and not sent: the result message reaches the other machines,
    // and each of them works out the same shares for itself. A unit without an owner has nobody to
    // address and loses nothing.
    auto event = std::make_unique<COVDataEvent>(EVT_UNITLOSSES, unit.GetOwner()->GetId());
    event->Payload().Set(UnitLossesPayload::kUnit, unit.GetId());
    event->Payload().Set(UnitLossesPayload::kAmount, share);
    event->Payload().Set(UnitLossesPayload::kCause, static_cast<uint8_t>(LOSS_BATTLE));
    ExecuteEvent(std::move(event));
}

bool CCombatSide::DestroyUnit(CUnit& unit) {
    // The country owns the unit and deletes it; the retireUnit hook at the end of the file takes
    // it out of the combats that still list it.
    if (CCountry* owner = unit.GetOwner())
        owner->DeleteUnit(unit.GetId());
    return true;
}

bool CCombatSide::HasUnitInTwoCombats() const {
    for (const CUnit* unit : UnitsInOrder())
        if (!unit->GetCombat().IsNull() && !unit->GetSiegeCombat().IsNull())
            return true;
    return false;
}

void CCombatSide::RequestRetreat(int32_t province) {
    // The event comes back to this combat through HandleMessage, so the retreat itself starts in
    // CCombat::OnRetreat, here and on the machines it is sent to.
    if (!IsHost() || !combat)
        return;
    auto event = std::make_unique<COVDataEvent>(EVT_COMBAT_RETREAT, combat->GetId());
    event->Payload().Set(CombatRetreatPayload::kCombat, combat->GetId());
    event->Payload().Set(CombatRetreatPayload::kProvince, province);
    event->Payload().Set(CombatRetreatPayload::kAttacker, static_cast<uint8_t>(attacker ? 1 : 0));
    ExecuteAndSendEvent(std::move(event));
}

void CCombatSide::BeginRetreat(int32_t province) {
    const std::string name = combat ? combat->GetName() : "Combat";
    CombatTrace("%s: %s retreats to Prov %d!\n", name.c_str(), SideName(attacker), province);
    if (retreating) {
        CombatTrace("%s: Got a retreat request to Prov %d, but we're already retreating to %d!\n",
                    name.c_str(), province, retreatProvince);
        CombatTrace("%s: I'll just change to the new one!\n", name.c_str());
    }
    // Must be set before the result below is sent: ApplyLosses then takes the men but returns
    // before the morale, and so cannot ask for another retreat.
    retreating = true;
    retreatProvince = province;
    const CCombatSide* opponent = GetOpponent();
    const int32_t type = combat ? combat->GetType() : 0;
    // A side led with less manoeuvre than its pursuer pays for the way out: manoeuvre 2 against 5
    // costs three times the men of the current phase's loss. Equal or better manoeuvre, or a
    // missing commander on either side, costs nothing.
    if (IsHost() && combat &&
        (type == kCombatLand || type == kCombatNaval || type == kCombatSiegeAssault) && commander &&
        opponent && opponent->commander && commander->manoeuvre < opponent->commander->manoeuvre)
        combat->SendResult(
            static_cast<float>(opponent->commander->manoeuvre - commander->manoeuvre) * menLoss,
            0.0f, attacker);
    for (CUnit* unit : UnitsInOrder())
        if (!unit->IsRetreating())
            unit->SetRetreating(province);
}

void CCombatSide::RemoveUnit(CUnit& unit) {
    if (!combat)
        return;
    // A besieged defender is only taken out of the combats. For other units the second message
    // follows, which HandleMessage turns into their destruction.
    const bool keep = IsSiegeCombatKind(combat->GetType()) && !attacker;
    TakeOutOfCombats(*combat, unit, attacker);
    if (!keep)
        ExecuteAndSendEvent(UnitMessage(EVT_COMBAT_REMOVE_UNIT_2, *combat, unit, attacker));
}

void CCombatSide::RetreatNow() {
    if (!IsHost())
        return;
    for (CUnit* unit : UnitsInOrder()) {
        int32_t to = retreatProvince;
        // The side's chosen province is tried first. A unit that cannot go there searches for its
        // own, and one that finds none is removed instead of moved.
        if (!unit->CanRetreatTo(to))
            to = unit->FindRetreatProvince();
        if (to == 0) {
            RemoveUnit(*unit);
            continue;
        }
        // The unit leaves its combats before it gets the move order, so that it is no longer bound
        // to the battle when its old path is replaced.
        if (combat)
            TakeOutOfCombats(*combat, *unit, attacker);
        auto event = std::make_unique<COVDataEvent>(EVT_UNITMOVE_ADD_DEST, g_unitServerId);
        event->Payload().Set(MoveDestinationPayload::kUnit, unit->GetId());
        event->Payload().Set(MoveDestinationPayload::kDestination, static_cast<uint16_t>(to));
        event->Payload().Set(MoveDestinationPayload::kReplace, static_cast<uint8_t>(1));
        ExecuteEvent(std::move(event));
    }
    // Set in any case, so that a side which had no units left to send away is finished too.
    finished = true;
}

void CCombatSide::DestroyAllUnits() {
    if (!IsHost())
        return;
    // One pass over a copy: a destruction that leaves the unit listed does
    // not make the loop run for ever.
    for (CUnit* unit : UnitsInOrder())
        if (m_units.Contains(unit))
            RemoveUnit(*unit);
    m_units.RemoveAll();
}

void CCombatSide::OnCommanderKilled(const CLeader& leader) {
    // Both sides are told of each death, and only the side he commanded goes on. The ids are
    // compared, not the pointers.
    if (!commander || commander->GetId() != leader.GetId())
        return;
    CombatTrace("%s: %s leader killed!\n", combat ? combat->GetName().c_str() : "Combat",
                attacker ? "Attacker's" : "Defender's");
    // The fallen leader still stands in his unit's list until his country
    // removes him: he must not be chosen again.
    CLeader* best = nullptr;
    for (CUnit* unit : UnitsInOrder())
        if (CLeader* candidate = CommanderWithout(*unit, leader))
            if (!best || candidate->rank < best->rank)
                best = candidate;
    PutCommander(nullptr);
    SetCommander(best);
}

void CCombatSide::RollLeaderDeath() {
    if (!IsHost() || !combat)
        return;
    // The number is drawn before the commander is looked at, so the run of random numbers does not
    // depend on whether there is one. A remainder of 17 is one value in a hundred, and only a
    // historical leader can fall.
    const int32_t roll = GameRand();
    if (roll % 100 != 17 || !commander || !commander->IsHistorical())
        return;
    auto event = std::make_unique<COVDataEvent>(EVT_KILL_LEADER, combat->GetId());
    event->Payload().Set(LeaderArrivalPayload::kLeader, commander->GetId());
    ExecuteAndSendEvent(std::move(event));
}

void CCombatSide::OnLeaderKilled(const CLeader& leader) {
    if (!IsHost())
        return;
    const CCountry* country = leader.GetCountry();
    // A replacement is asked for only by a side that still has a unit of the leader's country, so
    // at a death the other side normally stays silent.
    if (!country || !m_units.HasUnitOf(country))
        return;
    auto event = std::make_unique<COVDataEvent>(EVT_REQUEST_REPLACEMENT_LEADER, g_leaderRequestsId);
    event->Payload().Set(ReplacementLeaderPayload::kCountry, country->GetNumber());
    event->Payload().Set(ReplacementLeaderPayload::kUnit,
                         leader.GetUnit() ? leader.GetUnit()->GetId() : ObjectId());
    event->Payload().Set(ReplacementLeaderPayload::kLeader, leader.GetId());
    PostEventNow(std::move(event));
}

void CCombatSide::OnCombatEnded() {
    // Only the commander goes here; the list of countries and the commander's country stay for
    // ReportResult, which runs later.
    PutCommander(nullptr);
    for (CUnit* unit : UnitsInOrder())
        if (combat)
            unit->CombatEnded(combat->GetId());
    m_units.RemoveAll();
}

void CCombatSide::OnVictory() {
    if (!IsHost())
        return;
    // Built anew from the units still standing, so a country whose units are all gone is not told
    // of the victory. End must call this before the ended message empties the side. The loser's
    // list is left as the joins made it.
    countries.clear();
    for (CUnit* unit : UnitsInOrder())
        if (CCountry* owner = unit->GetOwner())
            if (std::find(countries.begin(), countries.end(), owner->GetNumber()) ==
                countries.end())
                countries.push_back(owner->GetNumber());
}

int32_t CCombatSide::LandGroup() const {
    const CCountry* leading = m_units.GetStrongestCountry();
    // The country with the strongest part speaks for the whole side; a side without one counts as
    // group 0.
    return leading ? ClampTechGroup(leading->GetLandTechCostColumn()) : 0;
}

int32_t CCombatSide::NavalGroup() const {
    const CCountry* leading = m_units.GetStrongestCountry();
    return leading ? ClampTechGroup(leading->GetNavalTechCostColumn()) : 0;
}

// --- land side ---

void CLandCombatSide::SetOpponent(CCombatSide& opponent) {
    terrainModifier = 0;
    cavalrySuperiority = 0;
    auto* other = dynamic_cast<CLandCombatSide*>(&opponent);
    // An opponent that is not a land side counts as group 0.
    const int32_t otherGroup = other ? other->LandGroup() : 0;
    if (g_combatTables) {
        fireCode = g_combatTables->Code(CODES_LAND_FIRE, LandGroup(), otherGroup);
        shockCode = g_combatTables->Code(CODES_LAND_SHOCK, LandGroup(), otherGroup);
    } else {
        // With this code ComputeLosses skips the table, so a battle without tables costs nobody
        // anything.
        fireCode = shockCode = kNoLossCode;
    }
    const CProvince* province = combat ? &combat->GetProvince() : nullptr;
    const int32_t terrain = province ? province->terrain : 0;
    // Terrain 2 lowers the attacker's columns by 1 and returns before the cavalry is compared, so
    // neither side gets the superiority there.
    if (terrain == 2) {
        if (attacker)
            terrainModifier = -1;
        return;
    }
    // More than double is needed: 2100 against 1000 gives the bonus, 2000 against 1000 does not.
    if (terrain != 1 && terrain != 4 &&
        opponent.GetUnits().TotalCavalry() * 2 < GetUnits().TotalCavalry())
        cavalrySuperiority = 1;
}

float CLandCombatSide::GetFireStrength() const {
    float sum = 0.0f;
    for (CUnit* unit : UnitsInOrder())
        if (auto* army = dynamic_cast<CLandUnit*>(unit))
            sum += army->GetFirePower();
    return sum;
}

float CLandCombatSide::GetShockStrength() const {
    float sum = 0.0f;
    for (CUnit* unit : UnitsInOrder())
        if (auto* army = dynamic_cast<CLandUnit*>(unit))
            sum += army->GetShockPower();
    return sum;
}

int32_t CLandCombatSide::GetFireModifier() const {
    return fireLeaderBonus + (attacker ? terrainModifier : 0);
}

int32_t CLandCombatSide::GetShockModifier() const {
    // The cavalry bonus counts in shock only, and the terrain weighs on the attacker only.
    return cavalrySuperiority + (attacker ? terrainModifier : 0) + shockLeaderBonus;
}

// --- naval side ---

void CNavalCombatSide::SetOpponent(CCombatSide& opponent) {
    homeWaters = 0;
    if (combat && commanderCountry) {
        CProvince& zone = combat->GetProvince();
        // One neighbouring province owned by the commander's country is enough, and further ones
        // add nothing.
        for (const ProvinceNeighbour& link : zone.neighbours)
            if (const CProvince* p = ::GetProvince(link.id))
                if (p->GetOwner() == commanderCountry)
                    homeWaters = 1;
    }
    auto* other = dynamic_cast<CNavalCombatSide*>(&opponent);
    const int32_t otherGroup = other ? other->NavalGroup() : 0;
    if (g_combatTables) {
        fireCode = g_combatTables->Code(CODES_NAVAL_FIRE, NavalGroup(), otherGroup);
        shockCode = g_combatTables->Code(CODES_NAVAL_SHOCK, NavalGroup(), otherGroup);
    } else {
        fireCode = shockCode = kNoLossCode;
    }
}

float CNavalCombatSide::GetFireStrength() const {
    float sum = 0.0f;
    for (CUnit* unit : UnitsInOrder())
        if (auto* fleet = dynamic_cast<CNavalUnit*>(unit))
            sum += fleet->GetFirePower();
    return sum;
}

float CNavalCombatSide::GetShockStrength() const {
    float sum = 0.0f;
    for (CUnit* unit : UnitsInOrder())
        if (auto* fleet = dynamic_cast<CNavalUnit*>(unit))
            sum += fleet->GetShockPower();
    return sum;
}

// ---------------------------------------------------------------------------
// The combat

namespace {

// Borrowed pointers: the constructor adds each combat and the destructor takes it out again, so
// the list names just the living ones.
std::vector<CCombat*> g_combatsInBeing;

} // namespace

const std::vector<CCombat*>& CombatsInBeing() {
    return g_combatsInBeing;
}

CCombat::CCombat(CProvince& province, int32_t type, std::unique_ptr<CCombatSide> attackers,
                 std::unique_ptr<CCombatSide> defenders)
    : CProvinceCombat(type, 0), m_province(&province), m_provinceId(province.GetNumber()),
      m_attackers(std::move(attackers)), m_defenders(std::move(defenders)) {
    // Both sides must exist when the constructor is called, because each gets its way back to the
    // combat here. Without it GetOpponent gives null and no losses are worked out.
    m_attackers->combat = this;
    m_defenders->combat = this;
    g_combatsInBeing.push_back(this);
}

CCombat::~CCombat() {
    // The player works with plain pointers to the patterns, so they are taken from it before the
    // combat frees them.
    RemoveBattleSounds();
    const auto self = std::find(g_combatsInBeing.begin(), g_combatsInBeing.end(), this);
    if (self != g_combatsInBeing.end())
        g_combatsInBeing.erase(self);
}

void CCombat::RemoveBattleSounds() {
    for (const auto& pattern : {m_firePattern.get(), m_shockPattern.get()})
        if (pattern)
            g_patternPlayer.Remove(pattern);
}

namespace {

// A sound of the three, then a wait, again and again.
constexpr PatternStep Volley(uint32_t a, uint32_t b, uint32_t c, uint8_t wait) {
    return {0, wait, {a, b, c}, 160, 0, 3};
}
constexpr PatternStep kAgain{kPatternJump, 0, {}, 0, 0, 0};

constexpr PatternStep kLandFireSteps[] = {Volley(30, 31, 32, 2), Volley(30, 31, 32, 3), kAgain};
constexpr PatternStep kLandShockSteps[] = {Volley(27, 28, 29, 2), Volley(27, 28, 29, 1), kAgain};
constexpr PatternStep kNavalSteps[] = {Volley(36, 37, 38, 3), Volley(36, 37, 38, 2), kAgain};

} // namespace

void CCombat::MakeBattleSounds(bool naval, bool siege) {
    const MapPoint at = m_province ? m_province->unitPosition : MapPoint{};
    const auto x = static_cast<uint32_t>(at.x);
    const auto y = static_cast<uint32_t>(at.y);
    m_firePattern = std::make_unique<CSoundPattern>(
        naval ? std::span<const PatternStep>(kNavalSteps) : kLandFireSteps, 4, x, y);
    m_shockPattern = std::make_unique<CSoundPattern>(
        naval ? std::span<const PatternStep>(kNavalSteps) : kLandShockSteps, siege ? 4 : 2, x, y);
}

std::string CCombat::GetName() const {
    char text[256];
    std::snprintf(text, sizeof text, "%s %d in Prov%d", started ? GetClassName() : "Combat",
                  static_cast<int>(GetId().number), static_cast<int>(m_provinceId));
    return text;
}

bool CCombat::HasFirePhase() const {
    // Fire power on either side is enough for a fire phase; when neither has more than 0.1 the
    // battle goes straight to shock.
    return m_attackers->GetFireStrength() > 0.1f || m_defenders->GetFireStrength() > 0.1f;
}

void CCombat::OnUnitJoined(CUnit* unit, bool attackerFlag) {
    if (!unit) {
        CombatTrace("%s: a unit that no longer exists cannot join!\n", GetName().c_str());
        return;
    }
    largestUnit = std::max(largestUnit, unit->GetCombatSize());
    m_attackers->Join(unit, attackerFlag);
    m_defenders->Join(unit, attackerFlag);
}

void CCombat::OnUnitDestroyed(CUnit* unit, bool attackerFlag) {
    if (unit)
        (attackerFlag ? *m_attackers : *m_defenders).DestroyUnit(*unit);
}

bool CCombat::OnUnitLeft(CUnit* unit) {
    const bool fromAttackers = m_attackers->RemoveIfPresent(unit);
    // The call stands before the || so that the defenders are asked even when the attackers held
    // the unit.
    const bool held = m_defenders->RemoveIfPresent(unit) || fromAttackers;
    // Units also leave in the middle of a phase or a result. Then busy is set and the combat is
    // not ended from here; OnPhase and OnStarted check for the end themselves once their work is
    // done.
    if (held && IsHost() && !busy && !ended && started && IsOver())
        End();
    return held;
}

bool AllFight(const CCombatSide& side, const CUnit& unit) {
    const std::vector<CUnit*> units = side.UnitsInOrder();
    // An empty side says no, since otherwise a unit would count as the enemy of a side with nobody
    // on it.
    if (units.empty())
        return false;
    for (const CUnit* listed : units) {
        const CCountry* a = listed->GetOwner();
        const CCountry* b = unit.GetOwner();
        if (!a || !b || !a->IsHostileTo(b->GetNumber()))
            return false;
    }
    return true;
}

namespace {

// No country of the own list is hostile to one of its members, and each
// member is hostile to some country of the other list.
bool SideHoldsTogether(const std::vector<uint32_t>& own, const std::vector<uint32_t>& other) {
    const CCountryList ownList(own);
    const CCountryList otherList(other);
    for (uint32_t x : own)
        if (ownList.AnyMatches(x) || !otherList.AnyMatches(x))
            return false;
    return true;
}

} // namespace

bool CCombat::IsValid() const {
    if (!SideHoldsTogether(m_attackers->countries, m_defenders->countries) ||
        !SideHoldsTogether(m_defenders->countries, m_attackers->countries))
        return false;
    if (!IsSiegeCombatKind(GetType()))
        return true;
    // In a siege it is not enough that the sides are hostile: a besieger who trespasses, or whose
    // country already controls the province, makes the combat invalid.
    const int32_t controller = m_province->GetControllerNumber();
    for (const CUnit* unit : m_attackers->UnitsInOrder())
        if (unit->trespassing ||
            (unit->GetOwner() && static_cast<int32_t>(unit->GetOwner()->GetNumber()) == controller))
            return false;
    return true;
}

bool CCombat::AssignUnit(CUnit& unit) {
    // A unit joins only when one side is wholly its enemy and the other is not. A unit hostile to
    // both sides, or to neither, is left out and the answer is false.
    const bool a = AllFight(*m_attackers, unit);
    const bool d = AllFight(*m_defenders, unit);
    if (d && !a) {
        RequestJoinAttackers(&unit);
        return true;
    }
    if (a && !d) {
        RequestJoinDefenders(&unit);
        return true;
    }
    return false;
}

void CCombat::RequestJoin(CUnit* unit, bool attackerFlag) {
    if (!unit) {
        CombatTrace("%s: a unit that no longer exists is not asked to join!\n", GetName().c_str());
        return;
    }
    if (unit->dying)
        return;
    // In spite of its name, this event type is the one that makes a unit join: HandleMessage
    // passes it to OnUnitJoined.
    ExecuteAndSendEvent(UnitMessage(EVT_COMBAT_REMOVE_UNIT, *this, *unit, attackerFlag));
}

void CCombat::RequestJoinAttackers(CUnit* unit) {
    RequestJoin(unit, true);
}

void CCombat::RequestJoinDefenders(CUnit* unit) {
    RequestJoin(unit, false);
}

void CCombat::SendResult(float men, float moraleLoss, bool attackerFlag) {
    auto event = std::make_unique<COVDataEvent>(EVT_COMBAT_RESULT, GetId());
    event->Payload().Set(CombatResultPayload::kCombat, GetId());
    event->Payload().Set(CombatResultPayload::kFire, static_cast<uint32_t>(firePhase ? 1 : 0));
    event->Payload().Set(CombatResultPayload::kMen, men);
    event->Payload().Set(CombatResultPayload::kMorale, moraleLoss);
    event->Payload().Set(CombatResultPayload::kAttacker,
                         static_cast<uint8_t>(attackerFlag ? 1 : 0));
    ExecuteAndSendEvent(std::move(event));
}

void CCombat::ApplyResult(bool fire, float men, float moraleLoss, bool attackerFlag) {
    // The phase named in the message decides. A machine still in the other phase starts the named
    // one first; the dice it rolls there do not touch this result, whose losses come from the
    // message.
    if (fire != firePhase) {
        CombatTrace("Should only get here on a client!?");
        StartPhase(fire);
    }
    CCombatSide& side = attackerFlag ? *m_attackers : *m_defenders;
    CombatTrace("%s: %s %s losses - men %f, morale %f\n", GetName().c_str(), SideName(attackerFlag),
                fire ? "FIRE" : "SHOCK", static_cast<double>(men), static_cast<double>(moraleLoss));
    side.ApplyLosses(men, moraleLoss);
    CombatTrace("%s: %s current - men %f, morale %f\n", GetName().c_str(), SideName(attackerFlag),
                static_cast<double>(side.GetUnits().TotalStrengthSum()),
                static_cast<double>(side.morale));
}

void CCombat::OnRetreat(int32_t province, bool attackerFlag) {
    CCombatSide& side = attackerFlag ? *m_attackers : *m_defenders;
    CCombatSide& pursuer = attackerFlag ? *m_defenders : *m_attackers;
    // Both flags are read before BeginRetreat sets the side's own; read afterwards, each retreat
    // would look like a repeated one. The units are sent off only for a first retreat from a
    // pursuer who stands his ground.
    const bool wasRetreating = side.retreating;
    const bool pursuerRetreating = pursuer.retreating;
    side.BeginRetreat(province);
    CombatTrace("%s: %s begins the pursuit!\n", GetName().c_str(), SideName(!attackerFlag));
    if (!IsHost())
        return;
    if (wasRetreating)
        CombatTrace("%s: No extra retreat stuff to do...\n", GetName().c_str());
    else if (pursuerRetreating)
        CombatTrace("%s: A bug? The pursuer was also retreating! Do nothing then...\n",
                    GetName().c_str());
    else
        side.RetreatNow();
}

void CCombat::OnLeaderKilled(const CLeader& leader) {
    m_attackers->OnCommanderKilled(leader);
    m_defenders->OnCommanderKilled(leader);
    // RecomputeBonuses changes nothing while a commander is missing, so the bonuses the fallen
    // leader gave are cleared here first.
    for (CCombatSide* side : {m_attackers.get(), m_defenders.get()})
        if (!side->commander) {
            side->fireLeaderBonus = 0;
            side->shockLeaderBonus = 0;
        }
    m_attackers->RecomputeBonuses();
}

void CCombat::RollLeaderDeaths() {
    m_attackers->RollLeaderDeath();
    m_defenders->RollLeaderDeath();
}

void CCombat::OnKillLeader(const ObjectId& leaderId) {
    CLeader* leader = FindLeaderById(leaderId);
    if (!leader) {
        CombatTrace("%s: no leader under the id, kill dropped\n", GetName().c_str());
        return;
    }
    // The points go to the fallen leader's own country: a leader of rank 3 adds 25 + 3 = 28.
    if (CCountry* country = leader->GetCountry())
        country->AddBaseVictoryPoints(kFallenLeaderCategory,
                                      static_cast<float>(kFallenLeaderPoints + leader->rank));
    // The sides ask for a replacement while the fallen leader is still their commander; the call
    // after these puts the next one in his place.
    m_attackers->OnLeaderKilled(*leader);
    m_defenders->OnLeaderKilled(*leader);
    OnLeaderKilled(*leader);
}

void CCombat::Init() {
    m_attackers->OnInit();
    m_defenders->OnInit();
    // The loss codes and modifiers set here are what the first phase computes with, so both calls
    // must come before StartPhase.
    m_attackers->SetOpponent(*m_defenders);
    m_defenders->SetOpponent(*m_attackers);
    CombatTrace("%s INIT: Attackers morale %f, Defender's morale %f\n", GetName().c_str(),
                static_cast<double>(m_attackers->morale), static_cast<double>(m_defenders->morale));
    StartPhase(HasFirePhase());
}

void CCombat::StartPhase(bool fire) {
    phaseDay = 0;
    firePhase = fire;
    // Both dice must be rolled before either side's losses are computed, because each side reads
    // the other's die. The losses are worked out once here, and the same figures are sent day
    // after day until the next phase starts, even as the sides shrink.
    m_attackers->RollDie();
    m_defenders->RollDie();
    m_attackers->ComputeLosses(fire);
    m_defenders->ComputeLosses(fire);
    // The sound is this machine's alone: it changes nothing of the world.
    if (m_firePattern && m_shockPattern && PhaseIsHeard() &&
        (LocalPlayerOn(*m_attackers) || LocalPlayerOn(*m_defenders))) {
        CSoundPattern& silenced = fire ? *m_shockPattern : *m_firePattern;
        CSoundPattern& heard = fire ? *m_firePattern : *m_shockPattern;
        g_patternPlayer.Remove(&silenced);
        heard.Restart();
        g_patternPlayer.Add(&heard);
    }
}

void CCombat::OnStarted() {
    started = true;
    CombatTrace("%s: CombatStarted!\n", GetName().c_str());
    Init();
    if (IsHost()) {
        // A combat that is over as it starts, for example because a side came up empty, ends
        // without a single phase.
        if (IsOver())
            End();
        else
            ScheduleNextPhase();
    }
    NoticeBattle();
}

CCountry* LocalPlayerOn(const CCombatSide& side) {
    for (CUnit* unit : side.UnitsInOrder())
        if (CCountry* owner = unit->GetOwner(); owner && owner->IsLocalHuman())
            return owner;
    return nullptr;
}

std::string CommanderCountryName(const CCombatSide& side) {
    return side.commanderCountry ? side.commanderCountry->GetName() : std::string();
}

void CCombat::NoticeBattle() {
    if (!IsGameRunning())
        return;
    CCountry* attacking = LocalPlayerOn(*m_attackers);
    CCountry* defending = LocalPlayerOn(*m_defenders);
    // The player is told only when he stands on exactly one side; with units on neither or on both
    // there is no notice.
    if ((attacking != nullptr) == (defending != nullptr))
        return;
    const bool land = m_province->terrain < kFirstSeaProvinceType;
    const std::string& place = m_province->name;
    if (defending) {
        const std::string enemy = CommanderCountryName(*m_attackers);
        PostGameMessage2At(land ? kNoticeLandBattleTheyAttack : kNoticeSeaBattleTheyAttack,
                           defending->GetNumber(), enemy, enemy, place, m_provinceId);
    } else {
        PostGameMessage1At(land ? kNoticeLandBattleWeAttack : kNoticeSeaBattleWeAttack,
                           attacking->GetNumber(), place, place, m_provinceId);
    }
}

void CCombat::ScheduleNextPhase() {
    // Each phase event posts the one for the next day, so the chain stops by itself once OnPhase
    // ends the combat instead.
    CDate due = GetGameDate();
    due.AddDays(1);
    PostEventAt(std::make_unique<COVCombatEvent>(EVT_COMBAT_PHASE, GetId(),
                                                 static_cast<uint32_t>(GetType()), GetId(), due),
                due);
}

void CCombat::OnPhase() {
    // The fifth event starts the new phase and already sends its losses. The first phase therefore
    // sends four results, on days 1 to 4, and each later one five: on the day it starts and on the
    // four days after.
    if (++phaseDay >= 5) {
        RollLeaderDeaths();
        // Fire is followed by shock; shock goes back to fire only if a side still has fire power,
        // else another shock phase follows.
        StartPhase(firePhase ? false : HasFirePhase());
    }
    const bool fire = firePhase;
    SendResult(m_attackers->menLoss, m_attackers->moraleLoss, true);
    // The attackers' losses are applied first and may decide the battle, in which case the
    // defenders take none that day.
    if (!IsOver())
        SendResult(m_defenders->menLoss, m_defenders->moraleLoss, false);
    // Attackers at broken morale whom the shock no longer hurts would never fall to 0 in
    // ApplyLosses, and so would never be told to go. The retreat is asked for here instead.
    if (!fire && !(m_attackers->menLoss > 0.0f) && !(m_attackers->moraleLoss > 0.0f) &&
        m_attackers->morale <= kBrokenMorale && IsHost() && !m_defenders->finished)
        m_attackers->RequestRetreat(0);
    // On continent 2 a side with less than a tenth of the other's men gives up outside sieges:
    // against 12000 attackers 1199 defenders retreat and 1200 stay. The tenth is rounded down, so
    // fewer than 10 men drive nobody away.
    if (m_province->continent == 2 && !IsSiegeCombatKind(GetType())) {
        const int32_t a =
            m_attackers->GetUnits().TotalInfantry() + m_attackers->GetUnits().TotalCavalry();
        const int32_t d =
            m_defenders->GetUnits().TotalInfantry() + m_defenders->GetUnits().TotalCavalry();
        if (d < a / 10 && !m_defenders->finished && !m_defenders->retreating)
            m_defenders->RequestRetreat(0);
        if (a < d / 10 && !m_attackers->finished && !m_attackers->retreating)
            m_attackers->RequestRetreat(0);
    }
    if (IsOver()) {
        CombatTrace("%s: Phase 1 finishes the combat.\n", GetName().c_str());
        End();
    } else {
        ScheduleNextPhase();
    }
}

void CCombat::SetDecisive(const CCombatSide& winner, const CCombatSide& loser) {
    // A side's loss is what joined less what is still listed. With 12000 winners and 15000 losers
    // who lose 12000, the loser's bar is 9990 and is passed; the winner must then have lost fewer
    // than 6000, so 5000 is decisive and 6000 is not. Both sides must have brought at least 10000.
    const int32_t w0 = winner.joinedSize;
    const int32_t l0 = loser.joinedSize;
    const int32_t w1 = winner.GetUnits().TotalCombatSize();
    const int32_t l1 = loser.GetUnits().TotalCombatSize();
    decisive = w0 >= 10000 && l0 >= 10000 &&
               (w0 - w1) < static_cast<int32_t>(static_cast<float>(l0 - l1) * 0.5f) &&
               (l0 - l1) >= static_cast<int32_t>(static_cast<float>(l0) * 0.666f);
}

void CCombat::KeepLoadedMorale(float attackers, float defenders) {
    // Held back because each joining unit mixes its own morale into the side's. The saved values
    // are put in when the start message arrives, just before Init.
    m_loadedMorale = std::make_pair(attackers, defenders);
}

void CCombat::UpdateWarDates() {
    const CDate today = GetGameDate();
    // Each pair of an attacking and a defending country at war with one another gets today's date;
    // pairs without a war between them are passed over.
    for (uint32_t a : m_attackers->countries) {
        const CCountry* attacker = CountryOfNumber(a);
        if (!attacker)
            continue;
        for (uint32_t d : m_defenders->countries)
            if (CountryOfNumber(d))
                if (CWar* war = attacker->m_diplomacy.FindWarWith(d))
                    war->endDate = today;
    }
}

void CCombat::End() {
    if (ended)
        return;
    // The victory and the decisive mark are settled before the ended message below is executed,
    // since that message empties both sides and their sizes would then be 0.
    if (!m_attackers->finished && m_defenders->finished) {
        CombatTrace("%s: Attacker won!\n", GetName().c_str());
        m_attackers->OnVictory();
        SetDecisive(*m_attackers, *m_defenders);
    } else if (!m_defenders->finished && m_attackers->finished) {
        CombatTrace("%s: Defender won!\n", GetName().c_str());
        m_defenders->OnVictory();
        SetDecisive(*m_defenders, *m_attackers);
    } else {
        CombatTrace("%s: The battle ended in a draw!\n", GetName().c_str());
    }
    const ObjectId id = GetId();
    const auto type = static_cast<uint32_t>(GetType());
    ExecuteAndSendEvent(
        std::make_unique<COVCombatEvent>(EVT_COMBAT_ENDED, id, type, id, GetGameDate()));
    ReportResult();
    // Posted last, after ReportResult has read the combat, and to another target than the message
    // above, which the combat handles itself.
    PostEventNow(std::make_unique<COVCombatEvent>(EVT_COMBAT_ENDED, g_combatRequestsId, type, id,
                                                  GetGameDate()));
}

void CCombat::ReportResult() {
    if (!IsHost())
        return;
    // In a draw the defenders stand in the winner's place and the attackers in the loser's; the
    // draw flag keeps either from being told that it won or lost.
    CCombatSide& winner =
        (!m_attackers->finished && m_defenders->finished) ? *m_attackers : *m_defenders;
    CCombatSide& loser = &winner == m_attackers.get() ? *m_defenders : *m_attackers;
    const bool draw = !(!winner.finished && loser.finished);
    const bool siege = IsSiegeCombatKind(GetType());
    // Only a victory on land hands the province over. A field battle does so only where the
    // fortress level is below 1, while a won siege does so at any level.
    if (m_province->terrain < kFirstSeaProvinceType && !draw &&
        (GetType() != kCombatLand || m_province->GetFortressLevel() < 1) && winner.commanderCountry)
        m_province->PostControlChange(winner.commanderCountry);
    bool first = true;
    const uint32_t wonType = siege ? EVT_PROVSIEGEWON : EVT_PROVBATTLEWON;
    const uint32_t lostType = siege ? EVT_PROVSIEGELOST : EVT_PROVBATTLELOST;
    // A siege whose attackers are finished is announced to neither side, though the AI hook below
    // still hears of it.
    const bool tell = !draw && !(siege && m_attackers->finished);
    for (uint32_t country : winner.countries) {
        if (tell) {
            // The winner's message lists the beaten countries, while the loser's message further
            // down carries an empty list.
            std::vector<uint32_t> entries(loser.countries.begin(), loser.countries.end());
            auto event =
                std::make_unique<COVProvinceBattleEvent>(wonType, ObjectId(3, country), entries);
            event->Payload().Set(COVCountedEvent::kFirstValue, static_cast<uint32_t>(m_provinceId));
            event->Payload().Set(COVCountedEvent::kSecondValue, static_cast<uint32_t>(decisive));
            ExecuteAndSendEvent(std::move(event));
        }
        // The outcome is 0 for a win, 1 for a loss and 2 for a draw. The last argument is true for
        // just the first country on the winner's side.
        if (g_combatAI.notifyCombat)
            g_combatAI.notifyCombat(country, *this, draw ? 2 : 0, first);
        first = false;
    }
    for (uint32_t country : loser.countries) {
        if (tell) {
            auto event = std::make_unique<COVProvinceBattleEvent>(lostType, ObjectId(3, country),
                                                                  std::vector<uint32_t>{});
            event->Payload().Set(COVCountedEvent::kFirstValue, static_cast<uint32_t>(m_provinceId));
            event->Payload().Set(COVCountedEvent::kSecondValue, static_cast<uint32_t>(decisive));
            ExecuteAndSendEvent(std::move(event));
        }
        if (g_combatAI.notifyCombat)
            g_combatAI.notifyCombat(country, *this, draw ? 2 : 1, false);
    }
}

int CCombat::HandleMessage(COVEvent& event) {
    const auto& payload = event.Payload();
    switch (event.GetType()) {
    case EVT_COMBAT_REMOVE_UNIT:
    case EVT_COMBAT_REMOVE_UNIT_2:
    case EVT_COMBAT_REMOVE_UNIT_3: {
        CUnit* unit = FindUnitById(payload.Get(CombatUnitFields::kUnit));
        const bool attackerFlag = payload.Get(CombatUnitFields::kAttacker) != 0;
        if (!unit) {
            CombatTrace("%s: no unit under the id, message dropped\n", GetName().c_str());
            return EVENT_NOT_HANDLED;
        }
        // Go by the calls, not by the event names: the plain type joins a unit, type 3 lets it
        // leave and type 2 destroys it.
        if (event.GetType() == EVT_COMBAT_REMOVE_UNIT)
            OnUnitJoined(unit, attackerFlag);
        else if (event.GetType() == EVT_COMBAT_REMOVE_UNIT_3)
            OnUnitLeft(unit);
        else
            OnUnitDestroyed(unit, attackerFlag);
        return EVENT_NOT_HANDLED;
    }
    case EVT_COMBAT_PHASE:
        // A phase event that was still queued when the combat ended is dropped here.
        if (ended)
            return EVENT_NOT_HANDLED;
        busy = true;
        OnPhase();
        busy = false;
        return EVENT_NOT_HANDLED;
    case EVT_COMBAT_STARTED:
        busy = true;
        // The loaded morale is used once and then dropped; by now the joins have set their
        // averages, which it replaces.
        if (m_loadedMorale) {
            m_attackers->morale = m_loadedMorale->first;
            m_defenders->morale = m_loadedMorale->second;
            m_loadedMorale.reset();
        }
        OnStarted();
        busy = false;
        return EVENT_NOT_HANDLED;
    case EVT_COMBAT_ENDED:
        // From here on late phases and results are dropped and End returns at once, while the
        // sides let their units go.
        ended = true;
        m_attackers->OnCombatEnded();
        m_defenders->OnCombatEnded();
        return EVENT_NOT_HANDLED;
    case EVT_COMBAT_RETREAT:
        OnRetreat(payload.Get(CombatRetreatPayload::kProvince),
                  payload.Get(CombatRetreatPayload::kAttacker) != 0);
        return EVENT_NOT_HANDLED;
    case EVT_KILL_LEADER:
        OnKillLeader(payload.Get(LeaderArrivalPayload::kLeader));
        return EVENT_NOT_HANDLED;
    case EVT_COMBAT_RESULT: {
        if (ended)
            return EVENT_NOT_HANDLED;
        // A result may be executed from inside OnPhase, where busy is already set. Putting the old
        // value back, and not false, keeps OnUnitLeft from ending the combat before the phase is
        // through.
        const bool saved = busy;
        busy = true;
        const bool attackers = payload.Get(CombatResultPayload::kAttacker) != 0;
        ApplyResult(payload.Get(CombatResultPayload::kFire) != 0,
                    payload.Get(CombatResultPayload::kMen),
                    payload.Get(CombatResultPayload::kMorale), attackers);
        // The attackers' result comes first with every day of battle.
        if (attackers)
            UpdateWarDates();
        busy = saved;
        return EVENT_NOT_HANDLED;
    }
    default:
        return EVENT_NOT_HANDLED;
    }
}

CLandCombat::CLandCombat(CProvince& province)
    : CCombat(province, kCombatLand, std::make_unique<CLandCombatSide>(true),
              std::make_unique<CLandCombatSide>(false)) {
    MakeBattleSounds(false, false);
}

CNavalCombat::CNavalCombat(CProvince& province)
    : CCombat(province, kCombatNaval, std::make_unique<CNavalCombatSide>(true),
              std::make_unique<CNavalCombatSide>(false)) {
    MakeBattleSounds(true, false);
}

// ---------------------------------------------------------------------------
// The province makes and deletes its combats through these.

namespace {

// The id the create message names, for the combat the province makes next.
ObjectId g_nextCombatId;

std::unique_ptr<CProvinceCombat> MakeCombat(CProvince& province, int32_t kind, int32_t) {
    // A kind that is neither land, naval nor siege gives null and no combat.
    std::unique_ptr<CCombat> combat;
    if (kind == kCombatLand)
        combat = std::make_unique<CLandCombat>(province);
    else if (kind == kCombatNaval)
        combat = std::make_unique<CNavalCombat>(province);
    else if (IsSiegeCombatKind(kind))
        combat = std::make_unique<CSiegeCombat>(province, kind);
    else
        return nullptr;
    // The siege's garrison message names the siege: its id comes first.
    if (!g_nextCombatId.IsNull())
        combat->SetId(g_nextCombatId);
    else
        combat->AssignNewId();
    if (CSiegeCombat* siege = combat->GetSiege())
        siege->OnMade();
    return combat;
}

const bool g_registered = [] {
    g_provinceControl.makeCombat = &MakeCombat;
    g_provinceWork.startCombat = [](CProvince& province, const CDate& date, int32_t kind,
                                    const ObjectId& id) {
        if (!id.IsNull() && FindObjectById(id)) {
            CombatTrace("Combat: the id %d is taken, no combat made\n",
                        static_cast<int>(id.number));
            return;
        }
        // The makeCombat hook has no parameter for an id, so it travels through this variable. It
        // is cleared right after the call; otherwise the next combat the province makes would take
        // the same id.
        g_nextCombatId = id;
        province.StartCombat(date, kind, 0);
        g_nextCombatId = ObjectId();
    };
    // A unit that its country deletes leaves every combat of its province
    // that still lists it before its object goes, so that no side keeps a
    // freed unit (the servers take it out first when they delete it).
    g_countryMilitary.retireUnit = [](CUnit& unit) {
        // The unit leaves its province: a fleet's blockade and piracy end.
        unit.LeaveProvince();
        const CProvince* province = GetProvince(unit.GetLocation());
        if (!province || !province->combats)
            return;
        // The ids are copied first, because a unit that leaves may end its combat and change the
        // province's list. Each combat is then looked up again, and one that is gone is passed
        // over.
        std::vector<ObjectId> ids;
        for (size_t i = 0; i < province->combats->GetCount(); ++i)
            ids.push_back(province->combats->At(i)->GetId());
        for (const ObjectId& id : ids)
            if (CCombat* combat = FindCombatById(id))
                combat->OnUnitLeft(&unit);
    };
    g_provinceWork.deleteCombat = [](CProvince& province, const ObjectId& id) {
        // A phase still queued for the combat must not reach a later object.
        g_scheduler.RemoveEvents(EVT_COMBAT_PHASE, id, [](COVEvent*) { return true; });
        province.RemoveCombat(id);
    };
    return true;
}();

} // namespace
