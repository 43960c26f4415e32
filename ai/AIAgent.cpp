/*
 * Builds the base layer of the computer player: timer messages, listener subscriptions, and agents
 * that own children and pass resources, units and provinces among themselves. An agent ends
 * through Succeed or Fail, which mark it, call Stop to end its children and then tell the parent;
 * by default the parent unlists it and calls Kill. Kill passes what is held to the King and then
 * posts the message that deletes the object. Holding is recorded on both sides, in the agent's
 * lists and on the unit or province, so a change to one side needs the matching change to the
 * other.
 */
#include "ai/AIAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ai/AINotify.h"
#include "ai/AIPlan.h"
#include "ai/king/King.h"
#include "ai/king/ResourceBroker.h"
#include "country/core/Country.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "military/combat/Battle.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/Province.h"
#include "world/Scenario.h"

COVAITickEvent::COVAITickEvent(const ObjectId& receiver, uint32_t value)
    : COVEvent(kSize, EVT_AI_TICK, receiver) {
    Payload().Set(kValue, value);
}

// ---------------------------------------------------------------------------
// The listener

CAIEventListener::~CAIEventListener() {
    // The derived parts are already destroyed here, so a notice arriving later would call into a
    // dead object unless the lists let go of it now.
    RemoveAIListenerEverywhere(this);
}

int CAIEventListener::HandleEvent(COVEvent& event) {
    if (event.GetType() != EVT_AI_TICK)
        return EVENT_NOT_HANDLED;
    // Stop does not recall timers already posted, so one falling due after the agent became
    // inactive is dropped here. It still counts as consumed, as does a tick without a value.
    if (IsActive() && event.Payload().Holds(COVAITickEvent::kValue))
        OnTimer(event.Payload().Get(COVAITickEvent::kValue));
    return EVENT_CONSUMED;
}

// The message names its receiver by id and not by pointer, so the listener needs its id before it
// sets a timer.
void CAIEventListener::PostTimer(int32_t days, uint32_t value) {
    CDate due = CScenario::GetGameDate();
    due.AddDays(days);
    PostEventAt(std::make_unique<COVAITickEvent>(GetId(), value), due);
}

static_assert(kAIListenerTypes <= 64, "one bit per listener type");

void CAIEventListener::Subscribe(uint32_t type, bool atHead) {
    if (type >= kAIListenerTypes)
        return;
    // The 64-bit one matters: shifting a plain int by 32 or more would be undefined. Type 35, for
    // example, sets bit 35, and the assertion above keeps the highest type within bit 63.
    m_subscribedTypes |= uint64_t{1} << type;
    AddAIListener(this, type, atHead);
}

void CAIEventListener::Unsubscribe(uint32_t type) {
    if (type < kAIListenerTypes)
        m_subscribedTypes &= ~(uint64_t{1} << type);
    RemoveAIListener(this, type);
}

// ---------------------------------------------------------------------------
// The agent

int32_t AIRandomDelay(int32_t lo, int32_t spread) {
    // Without a configuration the step is 1. With step 3, lo 10 and spread 20, low is 10 - 30/10 =
    // 7 and width is 20 - 60/10 = 14, so the result lies in 7 to 20. The division drops fractions,
    // so lo 5 at step 1 stays 5.
    const int32_t k =
        g_config ? static_cast<int32_t>(g_config->GetWord(ConfigOffset::kAggressiveness)) : 1;
    const int32_t low = std::max(lo - (k * lo) / 10, 1);
    // The floor of 1 also keeps the modulo below from dividing by zero at high steps. A width of 1
    // still draws a roll, so the random sequence advances by one in either case.
    const int32_t width = std::max(spread - (k * spread) / 10, 1);
    return low + GameRand() % width;
}

CAIAgent::CAIAgent(CCountry* owner) : country(owner) {}

CAIAgent::~CAIAgent() {
    // The King may have been deleted since Kill stored it, so the pointer is checked before use.
    // Telling it that this agent is gone keeps it from deleting the agent a second time.
    if (m_dyingWith && CAIKing::IsLive(m_dyingWith))
        m_dyingWith->ForgetDying(this);
    // Children first: their destructors may still reach this agent.
    while (!children.IsEmpty()) {
        CLinkedList<CAIAgent>::CListPosition position = nullptr;
        children.GetHeadPosition(position);
        CAIAgent* child = position ? position->item : nullptr;
        // The node goes before the child does, so the list holds no dangling pointer while the
        // child's destructor runs.
        children.RemoveNode(position);
        delete child;
    }
    ClearRejectedUnits();
    // Requests still filed lose their requester; the King sweeps them.
    for (CAIResourceRequest*& request : requests) {
        if (request)
            request->requester = nullptr;
        request = nullptr;
    }
    // A record stays in the list after its province has passed to another agent, so the holder is
    // compared first; clearing it blindly would take the province from its present holder.
    for (const int16_t record : m_heldRecords)
        if (g_provinces[static_cast<size_t>(record)].aiHolder == this)
            g_provinces[static_cast<size_t>(record)].aiHolder = nullptr;
#ifndef NDEBUG
    // A debug build walks every province: none may point here any more.
    for (int32_t id = 0; id <= kLastProvinceId; ++id)
        if (g_provinces[static_cast<size_t>(id)].aiHolder == this) {
            std::fprintf(stderr, "province %d kept a deleted agent as its holder\n", id);
            std::abort();
        }
#endif
}

// The former holder is simply overwritten and keeps its note of the record. The province lists are
// not touched here; GiveProvince and GiveSeaZone keep them in step.
void CAIAgent::SetHolder(CProvince& province, CAIAgent* agent) {
    province.aiHolder = agent;
    if (!agent)
        return;
    // Only the records the destructor clears are noted (a province held
    // elsewhere never was cleared).
    const CProvince* first = g_provinces.data();
    // std::less orders pointers even when the province lies outside the array, where the built-in
    // comparison would give no dependable answer. The last province id is itself a valid record,
    // so the upper bound is inclusive.
    if (std::less<>{}(&province, first) || std::less<>{}(first + kLastProvinceId, &province))
        return;
    const auto record = static_cast<int16_t>(&province - first);
    std::vector<int16_t>& held = agent->m_heldRecords;
    if (std::find(held.begin(), held.end(), record) == held.end())
        held.push_back(record);
}

// A unit that already points to another agent keeps that pointer; it only leaves this list.
void CAIAgent::DetachUnits(CLinkedList<CUnit>& units) {
    units.ForEach([this](CUnit* unit) {
        if (unit->aiAgent == this)
            unit->aiAgent = nullptr;
    });
    units.RemoveAll();
}

// Only the upward link is set here; entering the parent's list of children is the work of
// AddChild.
void CAIAgent::Init(CAIAgent* newParent) {
    parent = newParent;
    AssignMachineId();
}

// Ends the children one by one. An active child fails, which normally comes back through
// OnPlanFailed and ReleaseChild to unlist it; an inactive one is released directly. The agent goes
// inactive first, so its own timers do nothing from then on.
void CAIAgent::Stop() {
    active = false;
    while (!children.IsEmpty()) {
        CLinkedList<CAIAgent>::CListPosition position = nullptr;
        children.GetHeadPosition(position);
        CAIAgent* child = position ? position->item : nullptr;
        if (!child) {
            children.RemoveNode(position);
            continue;
        }
        // Fail and the parent callbacks are virtual and need not unlist the child, so the count
        // taken here shows afterwards whether the pass made progress.
        const uint32_t before = children.GetCount();
        if (child->IsActive())
            child->Fail();
        else
            ReleaseChild(child);
        // A child that did not leave the list is taken out here, so that
        // the loop ends.
        if (children.GetCount() == before && children.Contains(child)) {
            RemoveChild(child);
            child->Kill();
        }
    }
}

void CAIAgent::Succeed() {
    // The mark is set before Stop, so that AcceptUnit already refuses to hold units that reach
    // this agent while its children are ending. Fail keeps the same order.
    succeeded = true;
    Stop();
    if (parent)
        parent->OnPlanSucceeded(this);
}

void CAIAgent::Fail() {
    failed = true;
    Stop();
    if (parent)
        parent->OnPlanFailed(this);
    else
        Kill();
}

void CAIAgent::AddChild(CAIAgent* agent) {
    if (agent)
        children.AddTail(agent);
}

void CAIAgent::RemoveChild(CAIAgent* agent) {
    children.Remove(agent);
}

void CAIAgent::ReleaseChild(CAIAgent* child) {
    RemoveChild(child);
    // A child whose parent is another agent is only taken off this list; its life belongs to that
    // parent.
    if (child && child->parent == this)
        child->Kill();
}

// Returns everything lent or handed to the agent, then asks for its deletion. The transfers come
// first because the lists and pools must still exist while they are emptied. The King skips the
// transfers when it is itself the one being killed, since it would otherwise hand things to
// itself.
void CAIAgent::Kill() {
    CAIKing* king = GetKing();
    if (king && king != this)
        king->ReleaseAll(this);
    // Only an active King gets the pools back, while units and provinces below go to it even when
    // it is inactive.
    if (king && king != this && king->IsActive()) {
        for (uint32_t category :
             {AIRES_MONEY, AIRES_MANPOWER, AIRES_MERCHANTS, AIRES_COLONISTS, AIRES_DIPLOMATS}) {
            const float held = GetResource(category);
            if (held != 0.0f)
                king->AddResource(category, held);
        }
    }
    if (king && king != this) {
        if (CUnitList* armies = GetArmies()) {
            while (!armies->IsEmpty()) {
                CUnitList::CListPosition position = nullptr;
                armies->GetHeadPosition(position);
                CUnit* unit = position->item;
                // The unit is unlisted and detached before it is offered, so the King finds no
                // previous holder to take it from. The loop ends even if the King refuses, and a
                // refused unit is left without an agent.
                armies->RemoveNode(position);
                if (unit->aiAgent == this)
                    unit->aiAgent = nullptr;
                HandOverUnit(king, unit);
            }
        }
        if (CUnitList* fleets = GetFleets()) {
            while (!fleets->IsEmpty()) {
                CUnitList::CListPosition position = nullptr;
                fleets->GetHeadPosition(position);
                CUnit* unit = position->item;
                fleets->RemoveNode(position);
                if (unit->aiAgent == this)
                    unit->aiAgent = nullptr;
                HandOverUnit(king, unit);
            }
        }
        if (CTemplateList<CProvince>* provinces = GetProvinces()) {
            // GiveProvince removes entries from the list being walked, so the walk that gives them
            // away runs over a copy.
            std::vector<CProvince*> held;
            provinces->ForEach([&held](CProvince* p) { held.push_back(p); });
            for (CProvince* p : held)
                GiveProvince(king, p);
        }
        if (CTemplateList<CProvince>* zones = GetSeaZones()) {
            std::vector<CProvince*> held;
            zones->ForEach([&held](CProvince* p) { held.push_back(p); });
            for (CProvince* p : held)
                GiveSeaZone(king, p);
        }
    }
    ClearRejectedUnits();
    if (king && king != this) {
        king->NoteDying(this);
        m_dyingWith = king;
    }
    // Deletion is left to this message because callers such as Stop are still working with the
    // agent when Kill returns to them.
    auto kill = std::make_unique<COVDataEvent>(EVT_KILL, GetId());
    kill->Payload().Set(KillPayload::kUnit, GetId());
    kill->SetSendFlag(0);
    kill->SetLocalFlag(1);
    PostEventNow(std::move(kill));
}

int CAIAgent::HandleEvent(COVEvent& event) {
    if (event.GetType() == EVT_KILL) {
        DebugPrint("Shouldn't get here! This is done in COVEvent Router instead!\n");
        const ObjectId target = event.Payload().Holds(KillPayload::kUnit)
                                    ? event.Payload().Get(KillPayload::kUnit)
                                    : g_nullId;
        // The target may be this very agent, in which case the delete ends the object whose method
        // is running. Nothing after it may touch a member, and the branch returns a constant. A
        // missing or null id resolves to nothing and is only logged.
        if (CIdEntity* object = target.IsNull() ? nullptr : ResolveId(target))
            delete object;
        else
            DebugPrint("The King of %s can't find its peon #%u to kill it!\n",
                       country ? country->GetName() : "", target.number);
        return EVENT_CONSUMED;
    }
    const int answer = CAIEventListener::HandleEvent(event);
    if (answer == EVENT_NOT_HANDLED)
        DebugPrint("CAIAgent doesn't recognize the event \"%s\"!\n",
                   GetEventTypeName(event.GetType()).c_str());
    return answer;
}

// Maps a category number to the virtual pool methods. Categories 5 to 8 are things and not
// amounts: they read as 0 here and are ignored by AddResource and TakeResource. An agent without
// pools inherits zeros, so Kill has nothing to return for it.
float CAIAgent::GetResource(uint32_t category) const {
    switch (category) {
    case AIRES_MONEY:
        return GetMoney();
    case AIRES_MANPOWER:
        return GetManpower();
    case AIRES_COLONISTS:
        return GetColonists();
    case AIRES_DIPLOMATS:
        return GetDiplomats();
    case AIRES_MERCHANTS:
        return GetMerchants();
    default:
        return 0.0f;
    }
}

void CAIAgent::AddResource(uint32_t category, float amount) {
    switch (category) {
    case AIRES_MONEY:
        return AddMoney(amount);
    case AIRES_MANPOWER:
        return AddManpower(amount);
    case AIRES_COLONISTS:
        return AddColonists(amount);
    case AIRES_DIPLOMATS:
        return AddDiplomats(amount);
    case AIRES_MERCHANTS:
        return AddMerchants(amount);
    default:
        return;
    }
}

void CAIAgent::TakeResource(uint32_t category, float amount) {
    switch (category) {
    case AIRES_MONEY:
        return TakeMoney(amount);
    case AIRES_MANPOWER:
        return TakeManpower(amount);
    case AIRES_COLONISTS:
        return TakeColonists(amount);
    case AIRES_DIPLOMATS:
        return TakeDiplomats(amount);
    case AIRES_MERCHANTS:
        return TakeMerchants(amount);
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// Units

namespace {

void DescribeUnit(const CUnit& unit, int32_t out[3]) {
    if (unit.IsFleet()) {
        // Fleet strengths are rounded up, so a remainder of 0.2 prints as 1 and not as 0.
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<int32_t>(std::ceil(unit.GetStrength(i)));
    } else {
        out[0] = unit.GetRoundedInfantry();
        out[1] = unit.GetRoundedCavalry();
        out[2] = unit.GetRoundedArtillery();
    }
}

const char* CountryName(const CCountry* country) {
    return country ? country->GetName() : "";
}

} // namespace

// Remembers the refusal only for a unit that is free now. One that is retreating or tied up in
// combat is merely logged, so HasRejected stays false for it.
void CAIAgent::RejectUnit(CUnit* unit) {
    if (!unit)
        return;
    if (!unit->IsRetreating() && IsUnitFree(*unit)) {
        if constexpr (kDebugPrintWrites) {
            int32_t s[3];
            DescribeUnit(*unit, s);
            DebugPrint("Agent #%u (%s) of %s rejects %s #%u (%d,%d,%d)!\n", GetId().number,
                       GetName(), CountryName(country), unit->IsFleet() ? "Fleet" : "Army",
                       unit->GetId().number, s[0], s[1], s[2]);
        }
        AddRejectedUnit(unit);
    } else {
        BounceUnit(unit);
    }
}

void CAIAgent::BounceUnit(CUnit* unit) {
    if (!unit || !kDebugPrintWrites)
        return;
    int32_t s[3];
    DescribeUnit(*unit, s);
    DebugPrint("Agent #%u (%s) of %s bounces %s #%u (%d,%d,%d)!\n", GetId().number, GetName(),
               CountryName(country), unit->IsFleet() ? "Fleet" : "Army", unit->GetId().number, s[0],
               s[1], s[2]);
}

void CAIAgent::ClearRejectedUnits() {
    // The unit side is cleared while the list can still name the units; std::erase drops all
    // entries of this agent on a unit at once.
    rejectedUnits.ForEach([this](CUnit* unit) { std::erase(unit->aiRejectedBy, this); });
    rejectedUnits.RemoveAll();
}

bool CAIAgent::HasRejected(CUnit* unit) {
    // Each entry of the list stands on the unit too, as this agent: most
    // units carry none, the others only a few. An agent that rejected
    // nothing need not look at the unit at all.
    const bool rejected = unit && !rejectedUnits.IsEmpty() &&
                          std::ranges::find(unit->aiRejectedBy, this) != unit->aiRejectedBy.end();
#ifndef NDEBUG
    // A debug build asks the list too: the unit's entries must never
    // differ from it.
    if (rejected != rejectedUnits.Contains(unit)) {
        std::fprintf(stderr, "the units rejected by agent #%u differ from its list\n",
                     GetId().number);
        std::abort();
    }
#endif
    return rejected;
}

// Takes one entry from each side, which keeps their numbers equal if a unit was listed more than
// once.
void CAIAgent::ForgetRejectedUnit(CUnit* unit) {
    if (!rejectedUnits.Remove(unit))
        return;
    // A unit going away has let go of its entries already.
    const auto entry = std::ranges::find(unit->aiRejectedBy, this);
    if (entry != unit->aiRejectedBy.end())
        unit->aiRejectedBy.erase(entry);
}

void CAIAgent::AddRejectedUnit(CUnit* unit) {
    // The unit gets its entry only when the list took the unit, so the two sides cannot drift
    // apart.
    if (unit && rejectedUnits.AddHead(unit))
        unit->aiRejectedBy.push_back(this);
}

// Unlists the army but leaves its agent pointer alone; AcceptUnit and Kill clear that themselves.
void CAIAgent::RemoveArmy(CUnit* army) {
    if (CUnitList* armies = GetArmies())
        armies->Remove(army);
}

void CAIAgent::RemoveFleet(CUnit* fleet) {
    if (CUnitList* fleets = GetFleets())
        fleets->Remove(fleet);
}

void CAIAgent::AddProvince(CProvince* province) {
    if (CTemplateList<CProvince>* provinces = GetProvinces())
        provinces->AddTail(province);
}

bool CAIAgent::RemoveProvince(CProvince* province) {
    CTemplateList<CProvince>* provinces = GetProvinces();
    return provinces && provinces->Remove(province);
}

void CAIAgent::AddSeaZone(CProvince* zone) {
    if (CTemplateList<CProvince>* zones = GetSeaZones())
        zones->AddTail(zone);
}

bool CAIAgent::RemoveSeaZone(CProvince* zone) {
    CTemplateList<CProvince>* zones = GetSeaZones();
    return zones && zones->Remove(zone);
}

void CAIAgent::HandOverUnit(CAIAgent* receiver, CUnit* unit) {
    if (!receiver || !unit)
        return;
    if (unit->IsFleet())
        receiver->OfferFleet(unit);
    else
        receiver->OfferArmy(unit);
}

// Offers the units in list order and stops at the first refusal: if the second of four is refused,
// the third and fourth are not offered. The copy is needed because an accepting receiver may take
// units out of the list during the walk.
void CAIAgent::HandOverUnits(CAIAgent* receiver, CUnitList& units) {
    if (!receiver)
        return;
    std::vector<CUnit*> list;
    units.ForEach([&list](CUnit* unit) { list.push_back(unit); });
    for (CUnit* unit : list) {
        const bool taken = unit->IsFleet() ? receiver->OfferFleet(unit) : receiver->OfferArmy(unit);
        if (!taken)
            return;
    }
}

// Moves a unit from its previous agent to this one, keeping the lists and the unit's pointer in
// agreement.
void CAIAgent::AcceptUnit(CUnit* unit) {
    if (!unit)
        return;
    CAIAgent* previous = unit->aiAgent;
    if constexpr (kDebugPrintWrites) {
        int32_t s[3];
        DescribeUnit(*unit, s);
        DebugPrint("Agent #%u (%s) of %s accepts %s #%u (%d,%d,%d) from Agent #%u (%s).\n",
                   GetId().number, GetName(), CountryName(country),
                   unit->IsFleet() ? "Fleet" : "Army", unit->GetId().number, s[0], s[1], s[2],
                   previous ? previous->GetId().number : 0,
                   previous ? previous->GetName() : "NONE");
    }
    if (previous && previous != this) {
        if (unit->IsFleet())
            previous->RemoveFleet(unit);
        else
            previous->RemoveArmy(unit);
        unit->aiAgent = nullptr;
    }
    // This test comes after the unit has left its previous holder, so an agent that has ended
    // leaves the unit with no holder at all.
    if (failed || succeeded)
        return;
    CUnitList* list = unit->IsFleet() ? GetFleets() : GetArmies();
    if (!list)
        return;
    unit->SetAIAgent(this);
    // A unit already held here skips the removal above, so without this test it would be listed
    // twice.
    if (!list->Contains(unit))
        list->AddHead(unit);
}

void CAIAgent::GiveResource(uint32_t category, CAIAgent* receiver, float amount) {
    if (!receiver)
        return;
    // The King notes a plan as a money holder before the money moves; the other categories move
    // without such a note. The amount is not compared with what the giver has, so the caller has
    // to choose one it can spare.
    if (category == AIRES_MONEY && receiver->IsPlan())
        if (CAIKing* king = GetKing())
            king->AddHolder(AIRES_MONEY, receiver);
    TakeResource(category, amount);
    receiver->AddResource(category, amount);
}

void CAIAgent::GiveMoney(CAIAgent* receiver, float amount) {
    GiveResource(AIRES_MONEY, receiver, amount);
}
void CAIAgent::GiveManpower(CAIAgent* receiver, float amount) {
    GiveResource(AIRES_MANPOWER, receiver, amount);
}
void CAIAgent::GiveColonists(CAIAgent* receiver, float amount) {
    GiveResource(AIRES_COLONISTS, receiver, amount);
}
void CAIAgent::GiveDiplomats(CAIAgent* receiver, float amount) {
    GiveResource(AIRES_DIPLOMATS, receiver, amount);
}
void CAIAgent::GiveMerchants(CAIAgent* receiver, float amount) {
    GiveResource(AIRES_MERCHANTS, receiver, amount);
}

// The holder is set even if the receiver keeps no province list, and the giver need not have
// listed the province. The King is told only when a receiving plan really has it in its list
// afterwards, since AddProvince may do nothing.
void CAIAgent::GiveProvince(CAIAgent* receiver, CProvince* province) {
    if (!receiver || !province)
        return;
    RemoveProvince(province);
    SetHolder(*province, receiver);
    receiver->AddProvince(province);
    CTemplateList<CProvince>* held = receiver->GetProvinces();
    if (receiver->IsPlan() && held && held->Contains(province))
        if (CAIKing* king = GetKing())
            king->AddHolder(AIRES_RECRUIT_PROVINCE, receiver);
}

void CAIAgent::GiveSeaZone(CAIAgent* receiver, CProvince* zone) {
    if (!receiver || !zone)
        return;
    RemoveSeaZone(zone);
    // Sea zones share the holder field and the record notes with provinces, so the destructor
    // clears both in the same pass.
    SetHolder(*zone, receiver);
    receiver->AddSeaZone(zone);
    CTemplateList<CProvince>* held = receiver->GetSeaZones();
    if (receiver->IsPlan() && held && held->Contains(zone))
        if (CAIKing* king = GetKing())
            king->AddHolder(AIRES_SHIPYARD_PORT, receiver);
}

bool CAIAgent::IsUnitFree(const CUnit& unit) {
    if (unit.IsRetreating())
        return false;
    const int32_t combat = UnitCombatType(unit);
    // Combat types 0, 3 and 4 leave the unit free; any other value, such as 1 or 2, makes it busy.
    return combat == 0 || combat == 3 || combat == 4;
}

// A null King is tolerated: the country is then null too, and Kill skips the transfers because
// GetKing returns null.
CAIStandingAgent::CAIStandingAgent(CAIKing* king)
    : CAIAgent(king ? king->GetCountry() : nullptr), owner(king) {}
