/*
 * Runs the military ministers of a country, each responsible for one territory: they turn notices
 * of war, peace, sieges and moves into plans and hand free units to the running ones. A proposal
 * evaluates a prototype plan for a province and moves it into a priority queue, and a fresh
 * prototype fills its slot. A timer then launches the queue as children, up to a limit. When a
 * child ends it is released, and PlanEnded looks for a follow-up. The General works with attacks,
 * conquests, invasions and a standing defence, the Admiral with blockades and naval attacks; both
 * create their prototypes before subscribing to notices.
 */
#include "ai/military/MilitaryMinister.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "ai/AINotify.h"
#include "ai/king/King.h"
#include "ai/king/ResourceBroker.h"
#include "ai/military/AICombat.h"
#include "ai/military/Defence.h"
#include "ai/military/MilitaryQueries.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "engine/CriticalError.h"
#include "engine/ListWalk.h"
#include "military/combat/Battle.h"
#include "military/units/LandUnit.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

// A number passed to Subscribe in a start method must be passed to Unsubscribe in the matching
// Stop. kNoticeThreat is the one sent from here, by ReportEnemyUnit.
constexpr uint32_t kNoticeArmyMoved = 0;
constexpr uint32_t kNoticeFleetMoved = 1;
constexpr uint32_t kNoticeBlockade = 15;
constexpr uint32_t kNoticePeace = 18;
constexpr uint32_t kNoticeWar = 19;
constexpr uint32_t kNoticeThreat = 20;
constexpr uint32_t kNoticeControl = 21;
constexpr uint32_t kNoticeOwner = 22;
constexpr uint32_t kNoticeSiege = 26;
constexpr uint32_t kNoticeRaised = 27;

// Ids come from notices, unit locations and port zones, so they are checked against the valid
// range before the lookup; anything outside it gives null.
CProvince* ProvinceById(int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

std::vector<CProvince*> ProvincesOf(const CTerritory* territory) {
    std::vector<CProvince*> provinces;
    // The cast is needed to call ForEach on a const territory; the lambda merely copies pointers.
    if (territory)
        const_cast<CTerritory*>(territory)->GetProvinces().ForEach(
            [&provinces](CProvince* p) { provinces.push_back(p); });
    return provinces;
}

CAIMilitaryPlan* AsMilitaryPlan(CAIAgent* agent) {
    CAIPlan* plan = agent ? agent->AsPlan() : nullptr;
    CAIMilitaryPlan* military = plan ? plan->AsMilitaryPlan() : nullptr;
#ifndef NDEBUG
    // A debug build asks the type itself: the plans answer as it does.
    if (military != dynamic_cast<CAIMilitaryPlan*>(agent)) {
        std::fprintf(stderr, "an agent answers wrongly whether it is a military plan\n");
        std::abort();
    }
#endif
    return military;
}

// The first running military plan among the children, the defence left
// out, for which `found` answers true, in the children's order; null when
// none. Gathers nothing: only for a `found` that leaves the children as they
// are.
template <class Found>
CAIMilitaryPlan* FirstRunningMilitaryPlan(const CLinkedList<CAIAgent>& children, Found found) {
    CLinkedList<CAIAgent>::CListPosition node = nullptr;
    for (children.GetHeadPosition(node); node; CLinkedList<CAIAgent>::MoveNext(node)) {
        // The walk reads the list nodes directly, so it has to skip the ones flagged as removed
        // itself.
        if (node->removed)
            continue;
        CAIMilitaryPlan* plan = AsMilitaryPlan(node->item);
        if (plan && plan->GetPlanType() != AIPLAN_DEFEND && found(plan))
            return plan;
    }
    return nullptr;
}

// Priorities are compared by the root of the plan's tree, so a subordinate plan counts with the
// weight of the plan it serves. Null counts as 0.
float PlanPriority(const CAIPlan* plan) {
    return plan ? plan->GetRoot()->GetPriority() : 0.0f;
}

bool IsHostile(const CCountry* country, const CCountry* other) {
    return country && other && country->IsHostileTo(other->GetNumber());
}

} // namespace

// ---------------------------------------------------------------------------
// The common minister

CAIMilitaryMinister::~CAIMilitaryMinister() {
    // Takes back the narrowed hearing set in StartMinister, then frees the plans that were never
    // launched and lets go of the units while both lists still exist.
    SetHearing(Hearing::Every);
    DeletePrototypes();
    DeleteQueue();
    DetachUnits(m_armies);
    DetachUnits(m_fleets);
}

void CAIMilitaryMinister::DeletePrototypes() {
    for (CAIMilitaryPlan*& plan : prototypes) {
        delete plan;
        plan = nullptr;
    }
}

void CAIMilitaryMinister::DeleteQueue() {
    // Launched plans have had their slot set to null, so this frees just those still waiting.
    // Deleting a null slot does nothing.
    for (CAIMilitaryPlan*& plan : queue) {
        delete plan;
        plan = nullptr;
    }
    queueCount = 0;
}

// Creates a plan tied to the king and to this minister. The caller stores it in the prototype slot
// of the same kind; an unknown kind gives null.
CAIMilitaryPlan* CAIMilitaryMinister::MakePrototype(int32_t kind) {
    CAIKing* king = GetKing();
    CAIMilitaryPlan* plan = nullptr;
    switch (kind) {
    case KIND_LANDATTACK:
        plan = new CAILandAttackPlan(king);
        break;
    case KIND_CONQUER:
        plan = new CAIConquerPlan(king);
        break;
    case KIND_DEFEND:
        plan = new CAIDefendPlan(king);
        break;
    case KIND_INVASION:
        plan = new CAIInvasionPlan(king);
        break;
    case KIND_BREAKBLOCKADE:
        plan = new CAIBreakBlockadePlan(king);
        break;
    case KIND_BLOCKADE:
        plan = new CAIBlockadePlan(king);
        break;
    case KIND_NAVALATTACK:
        plan = new CAINavalAttackPlan(king);
        break;
    default:
        return nullptr;
    }
    plan->Init(this);
    return plan;
}

bool CAIMilitaryMinister::IsOwnCountry(int32_t number) const {
    return country && number == CountryNumber(*country);
}

void CAIMilitaryMinister::StartMinister(CTerritory* territory) {
    SetHearing(Hearing::MilitaryMinister);
    // Has to be set before ChooseHomeProvince, which searches this territory or the land around
    // it.
    m_territory = territory;
    maxPlans = 4;
    ChooseHomeProvince();
    CAIAgent::Start();
    const CProvince* first = territory ? FirstProvince(*territory) : nullptr;
    DebugPrint("%s starts a CAIMilitaryMinister for %s with %d plans.\n",
               country ? country->GetTag().c_str() : "", first ? first->name.c_str() : "",
               maxPlans);
    // Value 1 marks the periodic round that offers units; value 0 is kept for launching the queue.
    PostTimer(AIRandomDelay(10, 30), 1);
    Subscribe(kNoticePeace, false);
    Subscribe(kNoticeWar, false);
    Subscribe(kNoticeOwner, false);
}

void CAIMilitaryMinister::Stop() {
    Unsubscribe(kNoticePeace);
    Unsubscribe(kNoticeWar);
    Unsubscribe(kNoticeOwner);
    // Comes after the unsubscribing, so that these notices no longer arrive once the prototypes
    // are gone.
    DeletePrototypes();
    CAIStandingAgent::Stop();
}

// Clears the minister's own pointer and then that of each defence plan among children, prototypes
// and queue. Empty slots are harmless, as a dynamic_cast of null gives null.
void CAIMilitaryMinister::ForgetTerritory() {
    const CTerritory* gone = m_territory;
    m_territory = nullptr;
    if (!gone)
        return;
    const auto forget = [gone](CAIAgent* agent) {
        if (auto* defence = dynamic_cast<CAIDefendPlan*>(agent))
            defence->ForgetTerritory(*gone);
    };
    children.ForEach(forget);
    for (CAIMilitaryPlan* plan : prototypes)
        forget(plan);
    for (CAIMilitaryPlan* plan : queue)
        forget(plan);
}

void CAIMilitaryMinister::OnTimer(uint32_t value) {
    if (value == 0) {
        // Cleared before the launch so that a later QueuePlan can post a new launch timer.
        launchArmed = false;
        if (queueCount > 0)
            LaunchQueuedPlans();
        return;
    }
    // The units held are offered to the running plans again.
    std::vector<CUnit*> held;
    m_armies.ForEach([&held](CUnit* unit) { held.push_back(unit); });
    m_fleets.ForEach([&held](CUnit* unit) { held.push_back(unit); });
    // Tested for each unit at its turn, because an earlier offer may have changed who holds it.
    // The lists were copied for the same reason.
    for (CUnit* unit : held)
        if (unit->GetAIAgent() == this && IsUnitFree(*unit))
            OfferUnitToPlans(unit);
    PostTimer(AIRandomDelay(20, 20), 1);
}

bool CAIMilitaryMinister::OfferArmy(CUnit* army) {
    if (!army || failed || succeeded)
        return false;
    if (OfferUnitToPlans(army))
        return true;
    RejectUnit(army);
    return false;
}

bool CAIMilitaryMinister::OfferFleet(CUnit* fleet) {
    // Fleets share the path of armies; OfferUnitToPlans asks the unit itself which of the two
    // offers to make.
    return OfferArmy(fleet);
}

CAIDefendPlan* CAIMilitaryMinister::RunningDefence() const {
    CAIDefendPlan* found = nullptr;
    const_cast<CLinkedList<CAIAgent>&>(children).ForEach([&found](CAIAgent* child) {
        if (!found)
            found = dynamic_cast<CAIDefendPlan*>(child);
    });
    return found;
}

// Inserts by descending priority. Into 40, 20 a plan of 30 goes between the two, and another 20
// goes behind the first because the comparison is strict. On true the queue owns the plan and may
// delete it; on false it stays with the caller.
bool CAIMilitaryMinister::QueuePlan(CAIMilitaryPlan* plan) {
    if (!plan)
        return false;
    const float p = PlanPriority(plan);
    int32_t place = queueCount;
    while (place > 0 && PlanPriority(queue[static_cast<size_t>(place - 1)]) < p) {
        queue[static_cast<size_t>(place)] = queue[static_cast<size_t>(place - 1)];
        --place;
    }
    // The queue is full and nothing in it is weaker. No entry has been shifted at this point, so
    // it is unchanged.
    if (place == kMinisterQueueLength)
        return false;
    queue[static_cast<size_t>(place)] = plan;
    // The array has one slot beyond the queue length. Inserting into a full queue pushes the
    // weakest plan there, where it is deleted and the count stays the same.
    if (CAIMilitaryPlan*& out = queue[kMinisterQueueLength]) {
        delete out;
        out = nullptr;
    } else {
        ++queueCount;
    }
    // One timer serves all proposals made until it fires, so they compete by priority instead of
    // starting in order of arrival.
    if (!launchArmed) {
        launchArmed = true;
        PostTimer(1, 0);
    }
    return true;
}

// Starts the queued plans in order of priority, and lets at most one stronger plan replace the
// weakest running one when the limit is reached.
void CAIMilitaryMinister::LaunchQueuedPlans() {
    CAIPlan* weakest = nullptr;
    FirstRunningMilitaryPlan(children, [&weakest](CAIMilitaryPlan* plan) {
        if (!weakest || PlanPriority(plan) < PlanPriority(weakest))
            weakest = plan;
        // Answering false each time makes the search visit all running plans; on equal priority
        // the first one stays the weakest.
        return false;
    });
    for (int32_t i = 0; i < queueCount; ++i) {
        CAIMilitaryPlan*& plan = queue[static_cast<size_t>(i)];
        if (!plan)
            continue;
        // The count covers all children, so a standing defence uses up one of the 4 places and
        // leaves 3 for other plans.
        const bool full = static_cast<int32_t>(children.GetCount()) >= maxPlans;
        // With the limit reached and the weakest at 20, a queued plan of 35 goes in while one of
        // 20 does not. The queue is sorted, so the plans after it could not pass either.
        if (full && !(weakest && PlanPriority(weakest) < PlanPriority(plan)))
            break;
        CAIMilitaryPlan* launched = plan;
        // The slot is emptied because ownership passes to the children; otherwise DeleteQueue
        // would free a running plan.
        plan = nullptr;
        AddChild(launched);
        launched->Start();
        if (full)
            break;
    }
    // Plans that found no place are dropped, not kept for the next round. They have to be proposed
    // again.
    DeleteQueue();
    // Room for the extra plan is made after it has started. The weakest may have ended meanwhile,
    // so it is looked up among the children before it is touched.
    if (static_cast<int32_t>(children.GetCount()) > maxPlans && weakest &&
        children.Contains(weakest))
        weakest->Cancel();
}

// Searches running plans first and then the queue, which stops a second proposal for a province
// that already has one. The defence plan is not found here, as the helper skips it, so it does not
// block attacks on its own objective.
CAIPlan* CAIMilitaryMinister::FindPlanFor(const CProvince* province) {
    if (!province)
        return nullptr;
    if (CAIPlan* plan = FirstRunningMilitaryPlan(children, [province](CAIMilitaryPlan* plan) {
            return plan->GetObjective() == province;
        }))
        return plan;
    for (int32_t i = 0; i < kMinisterQueueLength; ++i) {
        CAIMilitaryPlan* plan = queue[static_cast<size_t>(i)];
        const CProvince* objective = plan ? plan->GetObjective() : nullptr;
        if (objective && objective->GetNumber() == province->GetNumber())
            return plan;
    }
    return nullptr;
}

// Evaluates the prototype of one kind for each province of the list and queues those with a usable
// score. Returns true if at least one was queued. Apart from an invasion, a plan is not proposed
// for the excluded province or where another plan exists.
bool CAIMilitaryMinister::ProposePlans(int32_t kind, const CTemplateList<CProvince>& provinces,
                                       CProvince* excluded) {
    // Each province once, at its first place (a territory's list is short).
    std::vector<CProvince*> list;
    ForEachInPlace(provinces, [&list](CProvince* p) {
        if (p && std::none_of(list.begin(), list.end(), [p](const CProvince* listed) {
                return listed->GetNumber() == p->GetNumber();
            }))
            list.push_back(p);
    });
    bool queued = false;
    for (CProvince* p : list) {
        if (kind == KIND_INVASION) {
            // Plans of other kinds do not stand in the way of an invasion of the same province; a
            // running invasion does.
            if (FirstRunningMilitaryPlan(children, [p](CAIMilitaryPlan* plan) {
                    return plan->GetPlanType() == AIPLAN_INVASION && plan->GetObjective() == p;
                }))
                continue;
        } else if (p == excluded || FindPlanFor(p)) {
            continue;
        }
        CAIMilitaryPlan* prototype = GetPrototype(kind);
        if (!prototype)
            continue;
        prototype->Evaluate(p, m_territory);
        // A negative priority marks an unusable target. The prototype stays in its slot and is
        // evaluated anew for the next province.
        if (prototype->GetPriority() < 0.0f)
            continue;
        // Favours going on next door: a neighbour of the excluded province scored 12 is queued
        // with 17.
        if (excluded && excluded->IsNeighbour(p->GetNumber()))
            prototype->SetPriority(PlanPriority(prototype) + 5.0f);
        if (QueuePlan(prototype)) {
            // The old prototype now belongs to the queue. Without a new one, the next round would
            // overwrite the objective of a queued plan.
            prototypes[static_cast<size_t>(kind)] = MakePrototype(kind);
            queued = true;
        }
    }
    return queued;
}

// Single province form of ProposePlans. Any running or queued plan for the province other than the
// defence blocks it, invasions included. When it returns false the prototype is still in its slot
// for the next use.
bool CAIMilitaryMinister::ProposePlanFor(int32_t kind, CProvince* province) {
    if (!province || FindPlanFor(province))
        return false;
    CAIMilitaryPlan* prototype = GetPrototype(kind);
    if (!prototype)
        return false;
    prototype->Evaluate(province, m_territory);
    if (prototype->GetPriority() < 0.0f || !QueuePlan(prototype))
        return false;
    prototypes[static_cast<size_t>(kind)] = MakePrototype(kind);
    return true;
}

bool CAIMilitaryMinister::ProposeAttacksOnEnemies() {
    return false;
}

// Offers the unit to active plans that have not rejected it, nearest objective first, until one
// takes it. Units with an explorer as leader are not offered at all.
bool CAIMilitaryMinister::OfferUnitToPlans(CUnit* unit) {
    if (!unit || unit->HasExplorerLeader())
        return false;
    const CProvince* at = ProvinceById(unit->GetLocation());
    struct Entry {
        CAIPlan* plan;
        float distance;
    };
    // Plans are gathered before the first offer, since an offer may change the children and the
    // search must not run over a changing list.
    std::vector<Entry> entries;
    FirstRunningMilitaryPlan(children, [&](CAIMilitaryPlan* plan) {
        if (!plan->IsActive() || plan->HasRejected(unit))
            return false;
        const CProvince* objective = plan->GetObjective();
        // A unit or plan without a known place gets distance 0 and so comes first. Squared
        // distances are enough for sorting.
        entries.push_back({plan, at && objective ? SquaredDistance(*at, *objective) : 0.0f});
        return entries.size() >= 100;
    });
    // Stable, so plans at equal distance keep the order of the children.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    for (const Entry& entry : entries) {
        const bool taken =
            unit->IsFleet() ? entry.plan->OfferFleet(unit) : entry.plan->OfferArmy(unit);
        if (taken)
            return true;
    }
    return false;
}

void CAIMilitaryMinister::OnPlanSucceeded(CAIAgent* child) {
    CAIPlan* plan = child ? child->AsPlan() : nullptr;
    // Type and objective are read before ReleaseChild, after which the child must not be used; the
    // later test of plan looks at the pointer alone.
    const int32_t type = plan ? plan->GetPlanType() : -1;
    CAIMilitaryPlan* military = AsMilitaryPlan(child);
    CProvince* province = military ? military->GetObjective() : nullptr;
    ReleaseChild(child);
    if (active && plan)
        PlanEnded(type, province);
}

void CAIMilitaryMinister::OnPlanFailed(CAIAgent* child) {
    // A failed plan leads to the same search for a follow-up as a successful one.
    OnPlanSucceeded(child);
}

void CAIMilitaryMinister::OnPeace(int32_t a, int32_t b) {
    // A minister allowed no plans does not react, nor does one whose country is not a party.
    if (maxPlans > 0 && (IsOwnCountry(a) || IsOwnCountry(b)))
        PeaceMade();
}

void CAIMilitaryMinister::OnWar(int32_t a, int32_t b) {
    if (maxPlans > 0 && (IsOwnCountry(a) || IsOwnCountry(b))) {
        // Runs before the proposals: in the General it cancels the garrisons, so attack plans are
        // not sought while those are still running.
        WarBegun();
        ProposeAttacksOnEnemies();
        ProposeAreaPlans();
    }
}

void CAIMilitaryMinister::OnProvinceOwnerChanged(int32_t, int32_t id) {
    const CProvince* province = ProvinceById(id);
    if (!province || !country)
        return;
    // The home is chosen again if it changed owner itself, or if the country has gained a province
    // that might score better.
    if (province == homeProvince || province->GetOwner() == country)
        ChooseHomeProvince();
}

// Lets through the moves that ReportEnemyUnit could act on: units held by this minister and units
// standing in its territory.
bool CAIMilitaryMinister::MayHearMoveOf(const CUnit& unit) const {
    if (unit.GetAIAgent() == this)
        return true;
    const CProvince* at = ProvinceById(unit.GetLocation());
    return at && m_territory && at->territory == m_territory;
}

void CAIMilitaryMinister::ReportEnemyUnit(CUnit& unit) {
    // A unit of the minister's own is a chance to merge and not a threat, so nothing is reported.
    if (unit.GetAIAgent() == this) {
        MergeInto(&unit);
        return;
    }
    CProvince* at = ProvinceById(unit.GetLocation());
    if (maxPlans == 0 || !at || !m_territory || at->territory != m_territory || !country)
        return;
    const float value = EvaluateThreat(*at);
    // Threats below 0.1 are neither reported nor answered. From here on the report goes out
    // whoever owns the unit, while an attack is proposed only against a hostile owner.
    if (value < 0.1f)
        return;
    const CCountry* enemy = unit.GetOwner();
    const int32_t enemyNumber = enemy ? CountryNumber(*enemy) : 0;
    NotifyAIListeners4(kNoticeThreat, &CAIEventListener::OnThreatReport, CountryNumber(*country),
                       enemyNumber, at->GetNumber(), static_cast<int32_t>(value));
    if (IsHostile(country, enemy))
        ProposeAttack(at);
}

// ---------------------------------------------------------------------------
// The General

void CAIGeneral::StartWithPlans(CTerritory* territory) {
    // Made before StartMinister so that the first notice already finds a prototype in each slot
    // used here.
    for (int32_t kind : {KIND_LANDATTACK, KIND_CONQUER, KIND_DEFEND, KIND_INVASION})
        prototypes[static_cast<size_t>(kind)] = MakePrototype(kind);
    StartMinister(territory);
    Subscribe(kNoticeArmyMoved, false);
    Subscribe(kNoticeControl, false);
    Subscribe(kNoticeRaised, false);
    Subscribe(kNoticeSiege, false);
    // The defence goes directly to the children, past the queue and its limit. Evaluate gives it
    // the territory before Start posts its first timer.
    auto* defence = new CAIDefendPlan(GetKing());
    defence->Init(this);
    defence->Evaluate(territory ? FirstProvince(*territory) : nullptr, territory);
    AddChild(defence);
    defence->Start();
}

void CAIGeneral::Stop() {
    Unsubscribe(kNoticeControl);
    Unsubscribe(kNoticeArmyMoved);
    Unsubscribe(kNoticeRaised);
    Unsubscribe(kNoticeSiege);
    CAIMilitaryMinister::Stop();
}

void CAIGeneral::OnTimer(uint32_t value) {
    // Skipped for value 0, which only launches the queue.
    if (value != 0)
        CheckInvasion();
    CAIMilitaryMinister::OnTimer(value);
}

// Prefers a conquest and stops there if one is queued. Otherwise it tries an attack where allowed,
// then an invasion; a freshly queued attack is found by FindPlanFor and so blocks the invasion.
// Provinces outside the minister's territory are ignored.
void CAIGeneral::ReactInTerritory(int32_t id, bool attackToo) {
    CProvince* province = ProvinceById(id);
    if (!province || !m_territory || province->territory != m_territory)
        return;
    if (ProposePlanFor(KIND_CONQUER, province))
        return;
    if (attackToo)
        ProposePlanFor(KIND_LANDATTACK, province);
    ProposePlanFor(KIND_INVASION, province);
}

void CAIGeneral::OnProvinceControlChanged(int32_t, int32_t province) {
    ReactInTerritory(province, false);
}

void CAIGeneral::OnSiegeStarted(CCombat* siege) {
    if (siege)
        ReactInTerritory(siege->GetProvinceId(), true);
}

void CAIGeneral::OnUnitRaised(int32_t province) {
    ReactInTerritory(province, true);
}

// Weighs strength at 0.6 and closeness at 0.4. In an own province with 5000 hostile and 2000
// access strength, s is 0.5 + 0.1 = 0.6 and the result 0.36 + 0.4 = 0.76. Closeness alone gives
// 0.4 there, above the 0.1 that ReportEnemyUnit asks for.
float CAIGeneral::EvaluateThreat(const CProvince& province) {
    if (!country)
        return 0.0f;
    const ProvinceStrength sum = SumUnitStrength(province, *country);
    const float s = std::min(1.0f, sum.hostile * 0.0001f + sum.access * 0.00005f);
    float closeness;
    if (province.GetOwner() == country) {
        closeness = 1.0f;
    } else if (province.SuppliesCountry(*country)) {
        closeness = 0.9f;
    } else {
        // Closeness fades with the distance to the nearest province of the territory: 100 gives
        // 0.75, and 400 or more gives 0. A territory without provinces keeps the 400.
        float d = 400.0f;
        for (CProvince* p : ProvincesOf(m_territory))
            d = std::min(d, std::sqrt(SquaredDistance(province, *p)));
        closeness = std::max(0.0f, 1.0f - 0.0025f * d);
    }
    return 0.6f * s + 0.4f * closeness;
}

bool CAIGeneral::ProposeAttacksOnEnemies() {
    if (!country)
        return false;
    // Several armies may stand in one province; it is tested for the first of them and skipped for
    // the rest.
    std::set<int32_t> visited;
    bool queued = false;
    for (CCountry* enemy : g_countries) {
        if (!enemy || !country->IsHostileTo(enemy->GetNumber()))
            continue;
        std::vector<CUnit*> armies;
        enemy->m_units.ForEach([&armies](CUnit* unit) {
            // Armies aboard a carrier, or without a location, are no target for a land attack.
            if (unit && !unit->IsFleet() && unit->GetLocation() != 0 && !UnitCarrier(*unit))
                armies.push_back(unit);
        });
        for (CUnit* army : armies) {
            CProvince* at = ProvinceById(army->GetLocation());
            if (!at || !visited.insert(at->GetNumber()).second)
                continue;
            if (!m_territory || at->territory != m_territory || FindPlanFor(at))
                continue;
            CAIMilitaryPlan* prototype = GetPrototype(KIND_LANDATTACK);
            if (!prototype)
                continue;
            prototype->Evaluate(at, m_territory);
            if (prototype->GetPriority() >= 0.0f && QueuePlan(prototype)) {
                prototypes[KIND_LANDATTACK] = MakePrototype(KIND_LANDATTACK);
                queued = true;
            }
        }
    }
    return queued;
}

bool CAIGeneral::ProposeAttack(CProvince* province) {
    // The General's attacks and conquests are for land; sea provinces are refused.
    if (!province || province->IsSea())
        return false;
    return ProposePlanFor(KIND_LANDATTACK, province);
}

bool CAIGeneral::ProposeConquest(CProvince* province) {
    if (!province || province->IsSea())
        return false;
    return ProposePlanFor(KIND_CONQUER, province);
}

bool CAIGeneral::ProposeAreaPlans() {
    bool queued = false;
    if (m_territory)
        queued = ProposePlans(KIND_CONQUER, m_territory->GetProvinces(), nullptr);
    // Stored in a variable first so that the search beyond the territory also runs when the first
    // step queued something.
    const bool further = ProposeTerritoryConquests(m_territory);
    return queued || further;
}

void CAIGeneral::PeaceMade() {
    // One peace may leave other wars open. Garrisons are planned again once none is left.
    if (!country || country->IsAtWar())
        return;
    if (CAIDefendPlan* defence = RunningDefence())
        defence->PlanGarrisons();
}

void CAIGeneral::WarBegun() {
    if (CAIDefendPlan* defence = RunningDefence())
        defence->CancelGarrisons();
}

// Follows up on the plan that ended. A land attack leads to a conquest of the same province, a
// conquest to the rest of the territory while the owner is still hostile. If that queues nothing,
// the search widens to enemy armies and neighbouring territories.
void CAIGeneral::PlanEnded(int32_t type, CProvince* province) {
    if (!province || !province->GetOwner())
        return;
    bool queued = false;
    if (type == AIPLAN_LANDATTACK) {
        queued = ProposePlanFor(KIND_CONQUER, province);
    } else if (type == AIPLAN_CONQUER) {
        // The conquered province is passed as excluded, so it is left out and its neighbours get
        // the bonus of 5.
        if (IsHostile(province->GetOwner(), country) && province->territory)
            queued = ProposePlans(KIND_CONQUER, province->territory->GetProvinces(), province);
    } else {
        if (type == AIPLAN_INVASION)
            CheckInvasion();
        return;
    }
    if (!queued) {
        ProposeAttacksOnEnemies();
        ProposeAreaPlans();
    }
}

// Walks outward over linked land territories, nearest first, until one yields a conquest. The
// visit marks are stored on the shared territories and must be 0 again when this returns, which is
// why the loops below break out and do not return early.
bool CAIGeneral::ProposeTerritoryConquests(CTerritory* start) {
    if (!start || !country)
        return false;
    std::vector<CTerritory*> marked;
    auto mark = [&marked](CTerritory* t) {
        t->visitMark = 1;
        marked.push_back(t);
    };
    auto linked = [](CTerritory* t) {
        std::vector<CTerritory*> out;
        t->GetLinks().ForEach([&out](CTerritoryLink* link) {
            if (link && link->territory)
                out.push_back(link->territory);
        });
        return out;
    };
    auto hostile = [this](const CTerritory* t) { return IsHostile(country, t->GetOwner()); };
    auto propose = [this](CTerritory* t) {
        return ProposePlans(KIND_CONQUER, t->GetProvinces(), nullptr);
    };
    // Hostile land directly linked to the start goes first. A neighbour that yields a plan is
    // marked, so the walk below passes over it.
    for (CTerritory* t : linked(start))
        if (t->GetKind() == TERRITORY_LAND && !t->visitMark && hostile(t) && propose(t))
            mark(t);
    bool result = false;
    std::vector<CTerritory*> work{start};
    if (!start->visitMark)
        mark(start);
    for (size_t next = 0; next < work.size() && !result; ++next) {
        CTerritory* t = work[next];
        // The start itself comes through here first. Territories with a capital are left out
        // because they were handled when they were reached.
        if (hostile(t) && !t->HoldsCapital() && propose(t)) {
            result = true;
            break;
        }
        for (CTerritory* n : linked(t)) {
            if (n->visitMark || n->GetKind() != TERRITORY_LAND)
                continue;
            // Marked before the owner is tested, so a territory that is turned down is not
            // examined again from another side.
            mark(n);
            const CCountry* holder = n->GetOwner();
            // The walk continues only through land of the country itself, of its enemies or of its
            // cobelligerents. Unowned and other territories end the path.
            if (!holder || !(holder == country || hostile(n) ||
                             country->IsCobelligerentWith(holder->GetNumber())))
                continue;
            // A territory holding a capital is proposed as soon as it is reached, and is not
            // walked through if that fails.
            if (n->HoldsCapital()) {
                if (propose(n)) {
                    result = true;
                    break;
                }
            } else {
                work.push_back(n);
            }
        }
    }
    for (CTerritory* t : marked)
        t->visitMark = 0;
    return result;
}

// Scores the provinces the country controls in its territory. City 5 with income 12 gives 22, a
// coast lowers it to 18 and a barrack lifts it to 28. Without a controlled province the home stays
// null.
void CAIGeneral::ChooseHomeProvince() {
    homeProvince = nullptr;
    float best = 0.0f;
    for (CProvince* p : ProvincesOf(m_territory)) {
        if (!country || p->GetController() != country)
            continue;
        float score = 2.0f * static_cast<float>(CitySize(*p)) + p->GetTotalIncome();
        if (p->coastal)
            score -= 4.0f;
        if (p->IsBorderProvince())
            score -= 10.0f;
        if (p->HasBarrack())
            score += 10.0f;
        // The null test lets the first candidate in even with a negative score, which could not
        // beat the starting 0.
        if (!homeProvince || score > best) {
            homeProvince = p;
            best = score;
        }
    }
}

// Gives 0 for a province the country does not own, 2 for one that touches the sea or a province of
// another owner, and 3 for one surrounded by own land.
int32_t CAIGeneral::GetObjectiveStatus(const CProvince& objective) const {
    if (!country || objective.GetOwner() != country)
        return 0;
    for (const ProvinceNeighbour& link : objective.neighbours) {
        const CProvince* next = ProvinceById(link.id);
        if (next && (next->IsSea() || next->GetOwner() != country))
            return 2;
    }
    return 3;
}

// ---------------------------------------------------------------------------
// The overseas General

void CAIOverseasGeneral::StartWithPlans(CTerritory* territory) {
    CAIGeneral::StartWithPlans(territory);
    // Checked at once, so that a territory largely lost at the start does not wait for the first
    // timer.
    CheckInvasion();
}

void CAIOverseasGeneral::OnTimer(uint32_t value) {
    CAIGeneral::OnTimer(value);
}

bool CAIOverseasGeneral::CheckInvasion() {
    const std::vector<CProvince*> provinces = ProvincesOf(m_territory);
    // An empty territory returns here, which keeps the division below from having a divisor of 0.
    if (provinces.empty() || !country)
        return false;
    int32_t lost = 0;
    for (CProvince* p : provinces)
        if (p->GetController() != country || p->IsUnderSiege())
            ++lost;
    // More than a quarter must be lost or besieged: 1 of 4 is exactly 0.25 and not enough, 2 of 4
    // is.
    if (static_cast<float>(lost) / static_cast<float>(provinces.size()) <= 0.25f)
        return false;
    // The whole territory is passed on; the invasion's Evaluate turns down inland provinces and
    // those the country still controls.
    return ProposePlans(KIND_INVASION, m_territory->GetProvinces(), nullptr);
}

void CAIOverseasGeneral::OnProvinceOwnerChanged(int32_t oldOwner, int32_t province) {
    if (!active)
        return;
    // Without provinces there is nothing left to look after, so the minister ends itself before
    // the base can pick a home.
    if (!m_territory || m_territory->GetProvinces().IsEmpty()) {
        Cancel();
        return;
    }
    CAIGeneral::OnProvinceOwnerChanged(oldOwner, province);
}

// Does not call the base, so no garrisons are planned from here. A peace between others matters
// only if the territory is empty.
void CAIOverseasGeneral::OnPeace(int32_t a, int32_t b) {
    if (!active)
        return;
    const bool empty = !m_territory || m_territory->GetProvinces().IsEmpty();
    if (!IsOwnCountry(a) && !IsOwnCountry(b)) {
        if (empty)
            Cancel();
        return;
    }
    const CCountry* holder = m_territory ? m_territory->GetOwner() : nullptr;
    // The task is done when either party to the peace owns the territory, the own country
    // included.
    if (!empty && holder && (CountryNumber(*holder) == a || CountryNumber(*holder) == b))
        Succeed();
}

// ---------------------------------------------------------------------------
// The Admiral

void CAIAdmiral::StartWithPlans(CTerritory* territory) {
    for (int32_t kind : {KIND_BREAKBLOCKADE, KIND_BLOCKADE, KIND_NAVALATTACK})
        prototypes[static_cast<size_t>(kind)] = MakePrototype(kind);
    // Subscribes to war, peace and owner changes; the two notices about the sea are added after
    // it.
    StartMinister(territory);
    Subscribe(kNoticeFleetMoved, false);
    Subscribe(kNoticeBlockade, false);
}

void CAIAdmiral::Stop() {
    Unsubscribe(kNoticeBlockade);
    Unsubscribe(kNoticeFleetMoved);
    CAIMilitaryMinister::Stop();
}

void CAIAdmiral::OnFleetMoved(CUnit& fleet) {
    // An own fleet not already bound for the home port is sent there. The report that follows
    // merges own fleets and assesses foreign ones.
    if (fleet.GetAIAgent() == this && homeProvince &&
        fleet.GetFinalDestination() != homeProvince->GetNumber())
        MoveUnitToProvince(&fleet, homeProvince, 0);
    ReportEnemyUnit(fleet);
}

void CAIAdmiral::OnBlockade(int32_t id, int32_t value) {
    const CProvince* province = ProvinceById(id);
    if (!province || !country || province->GetOwner() != country)
        return;
    // The plans here aim at the sea zone in front of the port, not at the port itself.
    CProvince* zone = ProvinceById(province->portSeaZone);
    if (!zone)
        return;
    if (value != 0) {
        ProposePlanFor(KIND_BREAKBLOCKADE, zone);
        return;
    }
    // A value of 0 means the blockade is over, so the active plan to break it in this zone has no
    // purpose left.
    if (CAIPlan* plan = FirstRunningMilitaryPlan(children, [zone](CAIMilitaryPlan* plan) {
            return plan->GetPlanType() == AIPLAN_BREAKBLOCKADE && plan->IsActive() &&
                   plan->GetObjective() == zone;
        }))
        plan->Cancel();
}

// Counts strength alone, on a much smaller scale than on land: 12 hostile and 6 access give 0.4 +
// 0.1 = 0.5, and 30 hostile reach the limit of 1.
float CAIAdmiral::EvaluateThreat(const CProvince& province) {
    if (!country)
        return 0.0f;
    const ProvinceStrength sum = SumUnitStrength(province, *country);
    return std::min(1.0f, sum.hostile / 30.0f + sum.access / 60.0f);
}

bool CAIAdmiral::ProposeAttacksOnEnemies() {
    // Unlike the General, the Admiral tests for war first and then proposes for its whole sea
    // territory, whether or not an enemy fleet is there.
    if (!country || !country->IsAtWar() || !m_territory)
        return false;
    return ProposePlans(KIND_NAVALATTACK, m_territory->GetProvinces(), nullptr);
}

bool CAIAdmiral::ProposeAttack(CProvince* province) {
    return ProposePlanFor(KIND_NAVALATTACK, province);
}

bool CAIAdmiral::ProposeConquest(CProvince* province) {
    // At sea a blockade takes the place of a conquest.
    return ProposePlanFor(KIND_BLOCKADE, province);
}

bool CAIAdmiral::ProposeAreaPlans() {
    if (!country || !country->IsAtWar() || !m_territory)
        return false;
    return ProposePlans(KIND_BLOCKADE, m_territory->GetProvinces(), nullptr);
}

void CAIAdmiral::PlanEnded(int32_t type, CProvince* province) {
    if (!province || !province->GetOwner())
        return;
    if (type == AIPLAN_BREAKBLOCKADE) {
        ProposeAttacksOnEnemies();
        ProposeAreaPlans();
    } else if (type == AIPLAN_BLOCKADE) {
        // A blockade that ends is proposed again for the same zone. The wider search follows if
        // that fails or m_failedEnd is set.
        const bool queued = ProposePlanFor(KIND_BLOCKADE, province);
        if (!queued || m_failedEnd) {
            ProposeAttacksOnEnemies();
            ProposeAreaPlans();
        }
    }
}

// Picks a port on the country's own land next to this sea, with the General's base score. City 6
// with income 8 gives 20, a shipyard makes it 30, and an enemy unit present brings it back to 20.
void CAIAdmiral::ChooseHomeProvince() {
    homeProvince = nullptr;
    if (!m_territory || !country)
        return;
    float best = 0.0f;
    std::vector<CTerritory*> lands;
    m_territory->GetLinks().ForEach([&](CTerritoryLink* link) {
        if (link && link->territory && link->territory->GetKind() == TERRITORY_LAND &&
            !link->territory->GetProvinces().IsEmpty() && link->territory->GetOwner() == country)
            lands.push_back(link->territory);
    });
    const int32_t self = CountryNumber(*country);
    for (CTerritory* land : lands) {
        for (CProvince* p : ProvincesOf(land)) {
            const CProvince* zone = ProvinceById(p->portSeaZone);
            // The port must open onto a zone of this very territory; a province whose port lies on
            // another sea would be no base for these fleets.
            if (CitySize(*p) < 1 || p->GetController() != country || !zone ||
                zone->territory != m_territory)
                continue;
            float score = 2.0f * static_cast<float>(CitySize(*p)) + p->GetTotalIncome();
            if (p->IsBorderProvince())
                score -= 10.0f;
            if (p->HasShipyard())
                score += 10.0f;
            if (p->HasEnemyUnit(self))
                score -= 10.0f;
            if (!homeProvince || score > best) {
                homeProvince = p;
                best = score;
            }
        }
    }
}
