/*
 * Moves one army along a route of province ids: over land to the coast, by ship across the sea,
 * then ashore and on to the objective. Adopt stores the route and StartTransport sets it going;
 * after that the arrivals of army and fleets drive Load, MoveToUnloadPoint and Unload until
 * Succeed or Fail gives the units away. The shared waypoint is first the sea province where army
 * and ships meet and later the landing province, and loadPending tells which of the two holds.
 * Losing or stopping a unit while the plan is active ends it in Fail.
 */
#include "ai/military/Transport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ai/AITally.h"
#include "ai/king/King.h"
#include "ai/king/ResourceBroker.h"
#include "ai/military/AICombat.h"
#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "world/PathSearch.h"
#include "world/Province.h"

namespace {

// The result goes to a %s of DebugPrint, which must not get null, so a missing country gives an
// empty text.
const char* Tag(const CCountry* country) {
    return country ? country->GetTag().c_str() : "";
}

const char* NameOf(const CProvince* province) {
    return province ? province->name.c_str() : "";
}

CUnit* First(CUnitList& list) {
    CUnit* first = nullptr;
    list.ForEach([&first](CUnit* unit) {
        if (!first)
            first = unit;
    });
    return first;
}

// What a goal answered to the armies of a country that may or may not
// explore.
struct GoalAnswer {
    int32_t goal = 0;
    int32_t country = -1;
    bool explores = false;
    bool refused = false;
};

// The answers kept while a CAIGoalRefusals lives (a round asks few goals,
// each for many armies); the buffer outlives it.
bool g_keepingGoals = false;
// A goal, country and explores combination is in here once at most, because GoalRefuses adds an
// entry only after its search found none.
std::vector<GoalAnswer> g_goalAnswers;

bool GoalRefuses(const CUnit& army, const CProvince& goal) {
    if (!g_keepingGoals)
        return CAIArmyPlanPath::RefusesGoal(&army, goal);
    const CCountry* owner = army.GetOwner();
    // An army without an owner is kept under -1, so its answers cannot be mistaken for those of
    // country 0.
    const int32_t country = owner ? static_cast<int32_t>(owner->GetNumber()) : -1;
    const bool explores = army.CanExplore();
    for (const GoalAnswer& answer : g_goalAnswers)
        if (answer.goal == goal.GetNumber() && answer.country == country &&
            answer.explores == explores) {
#ifndef NDEBUG
            // A debug build asks the goal again: the kept answer must hold.
            if (answer.refused != CAIArmyPlanPath::RefusesGoal(&army, goal)) {
                std::fprintf(stderr, "a kept answer of goal %d went stale\n", goal.GetNumber());
                std::abort();
            }
#endif
            return answer.refused;
        }
    const bool refused = CAIArmyPlanPath::RefusesGoal(&army, goal);
    g_goalAnswers.push_back({goal.GetNumber(), country, explores, refused});
    return refused;
}

} // namespace

CAIGoalRefusals::CAIGoalRefusals() {
    // A nested keeper leaves m_keeps false, so its destructor neither stops the keeping nor clears
    // the answers of the outer one.
    if (g_keepingGoals)
        return;
    g_keepingGoals = true;
    m_keeps = true;
    g_goalAnswers.clear();
}

CAIGoalRefusals::~CAIGoalRefusals() {
    if (!m_keeps)
        return;
    g_keepingGoals = false;
    g_goalAnswers.clear();
}

void CAIGoalRefusals::Forget() {
    // Keeping stays switched on, so goals asked after this are asked anew and kept again.
    g_goalAnswers.clear();
}

AITransport::~AITransport() {
    DetachUnits(m_armies);
    DetachUnits(m_fleets);
}

int32_t AITransport::ShippingCapacity() const {
    return ShippingCapacityOf(country);
}

int32_t AITransport::ShippingCapacityOf(const CCountry* country) {
    if (!country)
        return 0;
    // The three counts from one walk of the units.
    const auto counts = country->GetUnitCounts();
    // A transport counts for two places, a galley or warship for one: 3 transports, 2 galleys and
    // 1 warship give 6 + 2 + 1 = 9.
    return 2 * counts[CCountry::UNIT_TRANSPORTS] + counts[CCountry::UNIT_GALLEYS] +
           counts[CCountry::UNIT_WARSHIPS];
}

std::vector<int32_t> AITransport::RouteFor(const CCountry* country, CUnit* army,
                                           CProvince* province) {
    if (!army || !province || army->IsFleet())
        return {};
    // Most armies offered for a goal overseas may not go there at all,
    // from wherever they would sail: that is asked before the ships.
    if (GoalRefuses(*army, *province))
        return {};
    if (ArmyTransportNeed(*army) > ShippingCapacityOf(country))
        return {};
    // An army aboard ship starts from where its carrier is. A carrier held by a different agent
    // than the army leaves no start, and so no route.
    CProvince* start = GetProvince(army->GetLocation());
    if (CNavalUnit* carrier = UnitCarrier(*army))
        start = carrier->GetAIAgent() == army->GetAIAgent() ? GetProvince(carrier->GetLocation())
                                                            : nullptr;
    if (!start)
        return {};
    std::vector<int32_t> path = AIPlannedRouteOf(*army, *start, *province);
    // The start is dropped so that the route holds only provinces still to be entered: from 12,
    // the path 12, 40, 900, 77 becomes 40, 900, 77.
    if (!path.empty() && path.front() == start->GetNumber())
        path.erase(path.begin());
    return path;
}

void AITransport::Evaluate(CUnit* army, CProvince* province) {
    Adopt(province, RouteFor(country, army, province));
}

void AITransport::Adopt(CProvince* province, std::vector<int32_t> route) {
    objective = province;
    m_path = std::move(route);
    // A priority of -1 marks a transport that has no route; callers should look at it before
    // StartTransport, which takes an empty route for an army already at its goal.
    priority = m_path.empty() ? -1.0f : 1.0f;
}

void AITransport::StartTransport(CUnit* army) {
    if (!army)
        return;
    DebugPrint("AITransport #%u: Army #%u (%s) starts transporting to %s.\n", GetId().number,
               army->GetId().number, Tag(country), NameOf(objective));
    waypoint = nullptr;
    CAIPlan::Start();
    AcceptUnit(army);
    // An army already at sea skips the march and the loading. The waypoint stays null, which makes
    // MoveToUnloadPoint read the route from its first step.
    if (CNavalUnit* carrier = UnitCarrier(*army)) {
        if (CAIAgent* holder = carrier->GetAIAgent())
            if (holder != this)
                holder->RemoveFleet(carrier);
        carrier->SetAIAgent(nullptr);
        AcceptUnit(carrier);
        loadPending = false;
        if (m_path.empty()) {
            Succeed();
            return;
        }
        MoveToUnloadPoint();
        PostTimer(AIRandomDelay(15, 25), 1);
        return;
    }
    if (m_path.empty()) {
        Succeed();
        return;
    }
    if (army->IsRetreating() || !IsUnitFree(*army)) {
        Fail();
        return;
    }
    std::vector<int32_t> steps;
    // Splits off the land steps before the first sea province: 40, 41, 900 (sea), 901 (sea), 77
    // gives the steps 40, 41 and the waypoint 900.
    for (int32_t id : m_path) {
        const CProvince* p = GetProvince(id);
        if (p && p->IsSea()) {
            waypoint = GetProvince(id);
            break;
        }
        steps.push_back(id);
    }
    if (!steps.empty())
        SendMoveSteps(*army, steps);
    else if (!army->IsPathEmpty())
        HaltUnit(army);
    // A route without sea leaves this false, so the army's arrival at the end of its march counts
    // as success at once.
    loadPending = waypoint != nullptr;
    if (waypoint && owner) {
        const int32_t places = ArmyTransportNeed(*army);
        owner->RequestFleets(this, 0.0f, places, waypoint, 0);
    }
    PostTimer(AIRandomDelay(15, 25), 1);
    // An army that need not march reports no arrival, so loading is tried here; Load does nothing
    // while the ships are not there.
    if (steps.empty() && waypoint)
        Load();
}

void AITransport::OnTimer(uint32_t) {
    if (!active)
        return;
    // Ships may be lost on the way, so the country's capacity is compared again at each timer. An
    // inactive plan posts no new timer, which ends the chain.
    if (ShippingCapacity() < m_armies.TotalArmyStrength()) {
        Fail();
        return;
    }
    PostTimer(AIRandomDelay(15, 25), 1);
}

bool AITransport::OfferArmy(CUnit* army) {
    if (!army || failed || succeeded)
        return false;
    AcceptUnit(army);
    return true;
}

bool AITransport::OfferFleet(CUnit* fleet) {
    if (!fleet || failed || succeeded)
        return false;
    // The plan may take only a part of the offered fleet; from here on only that part is accepted,
    // sent or rejected.
    CUnit* part = SplitFleetForPlan(*this, fleet);
    if (!part)
        return false;
    // A part already at the meeting place has no move to make and so no arrival to report; its
    // arrival is handled directly.
    if (waypoint && part->GetLocation() == waypoint->GetNumber()) {
        AcceptUnit(part);
        OnArrivedFleet(*part);
        return true;
    }
    if (!waypoint) {
        RejectUnit(part);
        return false;
    }
    const std::vector<int32_t> route = AIRouteOf(*part, *waypoint);
    if (route.empty()) {
        RejectUnit(part);
        return false;
    }
    AcceptUnit(part);
    SendMoveSteps(*part, route);
    return true;
}

void AITransport::RemoveArmy(CUnit* army) {
    CAIPlan::RemoveArmy(army);
    // The m_ending test keeps a removal during Succeed or Fail from starting a second ending.
    if (active && !m_ending)
        Fail();
}

void AITransport::RemoveFleet(CUnit* fleet) {
    CAIPlan::RemoveFleet(fleet);
    if (active && !m_ending)
        Fail();
}

void AITransport::OnArmyMoved(CUnit& army) {
    if (active && army.GetAIAgent() == this)
        OnArrivedArmy(army);
}

void AITransport::OnFleetMoved(CUnit& fleet) {
    if (active && fleet.GetAIAgent() == this)
        OnArrivedFleet(fleet);
}

void AITransport::OnArmyStopped(CUnit& army) {
    if (active && army.GetAIAgent() == this)
        Fail();
}

void AITransport::OnFleetStopped(CUnit& fleet) {
    if (active && fleet.GetAIAgent() == this)
        Fail();
}

void AITransport::OnArrivedArmy(CUnit& army) {
    const CProvince* at = GetProvince(army.GetLocation());
    if (!army.IsPathEmpty()) {
        DebugPrint("AITransport #%u: Army #%u (%s) moved to %s!\n", GetId().number,
                   army.GetId().number, Tag(country), NameOf(at));
        return;
    }
    DebugPrint("AITransport #%u: Army #%u (%s) has arrived at %s!\n", GetId().number,
               army.GetId().number, Tag(country), NameOf(at));
    // While loading is pending, an army found aboard can sail and one still ashore has reached the
    // coast and tries to load. Afterwards, being off the ship means the journey is done.
    if (loadPending) {
        if (UnitCarrier(army)) {
            ++g_aiTally.transportsLoaded;
            MoveToUnloadPoint();
        } else {
            Load();
        }
    } else if (!UnitCarrier(army)) {
        Succeed();
    }
}

void AITransport::OnArrivedFleet(CUnit& fleet) {
    const CProvince* at = GetProvince(fleet.GetLocation());
    if (!fleet.IsPathEmpty()) {
        DebugPrint("AITransport #%u: Fleet #%u (%s) moved to %s!\n", GetId().number,
                   fleet.GetId().number, Tag(country), NameOf(at));
        return;
    }
    DebugPrint("AITransport #%u: Fleet #%u (%s) has arrived at %s!\n", GetId().number,
               fleet.GetId().number, Tag(country), NameOf(at));
    // Before loading, a fleet arrives at the meeting place; after it, at the last sea province of
    // the route, where the army can go ashore.
    if (loadPending) {
        MergeInto(&fleet);
        Load();
    } else {
        Unload();
    }
}

// Both the army's and the fleets' arrivals lead here, and the call returns without effect until
// the ships' common province is the waypoint and they have room; a later arrival tries again.
void AITransport::Load() {
    CUnit* army = First(m_armies);
    if (!army || !waypoint || m_fleets.IsEmpty())
        return;
    const CProvince* common = m_fleets.GetCommonProvince();
    if (!common || common->GetNumber() != waypoint->GetNumber() || !m_fleets.HasRoomFor(*army))
        return;
    DebugPrint("AITransport #%u of %s: Loads Army #%u.\n", GetId().number, Tag(country),
               army->GetId().number);
    // Boarding is an ordinary move into the sea province. loadPending stays true until
    // OnArrivedArmy finds the army aboard and starts the voyage.
    SendMoveSteps(*army, {waypoint->GetNumber()});
    if (CAIResourceRequest* request = RequestSlot(AIRES_FLEETS))
        request->Clear();
}

void AITransport::SendFleets(const std::vector<int32_t>& steps) {
    bool first = true;
    for (int32_t id : steps) {
        m_fleets.SendMoveAddDest(id, first ? 1 : 0);
        first = false;
    }
}

void AITransport::MoveToUnloadPoint() {
    if (waypoint)
        DebugPrint("AITransport #%u of %s: Starts moving to the Unload Point (%s).\n",
                   GetId().number, Tag(country), NameOf(waypoint));
    else
        DebugPrint("AITransport #%u of %s: Starts moving to the Unload Point (outside %s).\n",
                   GetId().number, Tag(country), NameOf(objective));
    // Sailing starts after the meeting place: in 40, 41, 900, 901, 77 with waypoint 900, from is
    // 3, the sea steps are 901 and the landing is 77.
    size_t from = 0;
    if (waypoint)
        for (size_t i = 0; i < m_path.size(); ++i)
            if (m_path[i] == waypoint->GetNumber()) {
                from = i + 1;
                break;
            }
    std::vector<int32_t> seaSteps;
    CProvince* landing = nullptr;
    for (size_t i = from; i < m_path.size(); ++i) {
        CProvince* p = GetProvince(m_path[i]);
        if (p && !p->IsSea()) {
            landing = p;
            break;
        }
        seaSteps.push_back(m_path[i]);
    }
    // From here the waypoint is the landing province, null when no land follows, in which case
    // Unload fails. loadPending must be cleared along with it, or the fleet's next arrival would
    // try to load again.
    waypoint = landing;
    loadPending = false;
    // When the landing follows the meeting place directly the fleet does not move, so no arrival
    // would call Unload.
    if (seaSteps.empty()) {
        Unload();
        return;
    }
    SendFleets(seaSteps);
}

void AITransport::Unload() {
    if (!waypoint || !m_fleets.CanUnloadTo(waypoint->GetNumber())) {
        Fail();
        return;
    }
    DebugPrint("AITransport #%u of %s: Starts unloading to %s.\n", GetId().number, Tag(country),
               NameOf(waypoint));
    CUnit* army = First(m_armies);
    if (!army)
        return;
    std::vector<int32_t> rest;
    bool on = false;
    // Landing and the march inland go out as one order: with landing 77, the route 900, 901, 77,
    // 78 leaves 77, 78. The army's arrival at the last of them then brings success.
    for (int32_t id : m_path) {
        on = on || id == waypoint->GetNumber();
        if (on)
            rest.push_back(id);
    }
    SendMoveSteps(*army, rest);
}

void AITransport::Succeed() {
    if (m_ending)
        return;
    // Set before units change hands, so that calls coming back into this plan cannot end it twice.
    m_ending = true;
    CAIAgent* asking = parent;
    CAIKing* king = GetKing();
    // The units are copied out first because the loops below take them off the lists.
    std::vector<CUnit*> armies;
    m_armies.ForEach([&armies](CUnit* unit) { armies.push_back(unit); });
    std::vector<CUnit*> fleets;
    m_fleets.ForEach([&fleets](CUnit* unit) { fleets.push_back(unit); });
    for (CUnit* unit : armies) {
        m_armies.Remove(unit);
        unit->SetAIAgent(nullptr);
        // The army goes to the plan that asked for it, or to the King when there is none; the
        // fleets go back to the King in either case.
        if (asking && !asking->IsKing())
            HandOverUnit(asking, unit);
        else
            HandOverUnit(king, unit);
    }
    for (CUnit* unit : fleets) {
        m_fleets.Remove(unit);
        unit->SetAIAgent(nullptr);
        HandOverUnit(king, unit);
    }
    CAIPlan::Succeed();
}

void AITransport::Fail() {
    if (m_ending)
        return;
    m_ending = true;
    // The King and the units are gathered before CAIPlan::Fail runs, and the King is checked again
    // afterwards before he is given a unit.
    CAIKing* king = GetKing();
    std::vector<CUnit*> units;
    m_fleets.ForEach([&units](CUnit* unit) { units.push_back(unit); });
    m_armies.ForEach([&units](CUnit* unit) { units.push_back(unit); });
    CAIPlan::Fail();
    for (CUnit* unit : units) {
        // The copy mixes fleets and armies, so each unit is taken off both lists.
        m_fleets.Remove(unit);
        m_armies.Remove(unit);
        if (unit->GetAIAgent() == this)
            unit->SetAIAgent(nullptr);
        if (king && CAIKing::IsLive(king))
            HandOverUnit(king, unit);
    }
}
