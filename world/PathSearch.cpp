#include "world/PathSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/CriticalError.h"

CPathHeap g_pathHeap(kPathHeapCapacity);
std::array<double, kTerrainTypeCount> g_terrainCosts{};
PathSearchHooks g_pathSearchHooks;

// ---------------------------------------------------------------------------
// CPtrArray

CPtrArray::CPtrArray(int32_t capacity)
    : m_items(static_cast<size_t>(std::max<int32_t>(capacity, 0)) + 1, nullptr),
      m_capacity(std::max<int32_t>(capacity, 0)) {}

bool CPtrArray::IsBefore(const void*, const void*) const {
    return false;
}

void* CPtrArray::Get(int32_t slot) const {
    if (slot < 1 || slot > m_count)
        return nullptr;
    return m_items[static_cast<size_t>(slot)];
}

bool CPtrArray::Push(void* item) {
    if (m_count >= m_capacity)
        return false;
    size_t i = static_cast<size_t>(++m_count);
    while (i > 1 && IsBefore(item, m_items[i / 2])) {
        m_items[i] = m_items[i / 2];
        i /= 2;
    }
    m_items[i] = item;
    return true;
}

void* CPtrArray::PopFront() {
    if (m_count <= 0)
        return nullptr;
    void* front = m_items[1];
    void* last = m_items[static_cast<size_t>(m_count)];
    m_items[static_cast<size_t>(m_count)] = nullptr;
    const size_t count = static_cast<size_t>(--m_count);
    if (count == 0)
        return front;
    size_t i = 1;
    for (;;) {
        size_t child = 2 * i;
        if (child > count)
            break;
        if (child + 1 <= count && IsBefore(m_items[child + 1], m_items[child]))
            ++child;
        if (IsBefore(last, m_items[child]))
            break;
        m_items[i] = m_items[child];
        i = child;
    }
    m_items[i] = last;
    return front;
}

bool CPathHeap::IsBefore(const void* a, const void* b) const {
    return static_cast<const CProvince*>(a)->searchEstimate <
           static_cast<const CProvince*>(b)->searchEstimate;
}

void SetTerrainCosts(const std::array<double, kTerrainTypeCount>& costs) {
    g_terrainCosts = costs;
}

// ---------------------------------------------------------------------------
// Queries through the hooks

uint64_t g_stepsRefusedForUnits = 0;

namespace {

constexpr int32_t kSeaType = kFirstSeaProvinceType; // 5: the sea
constexpr int32_t kMapWrapWidth = 18944;
constexpr int32_t kMaxCountries = 99;
constexpr float kAiSeaFactor = 0.6666667f;

bool IsWater(const CProvince& p) {
    return p.terrain >= kFirstSeaProvinceType;
}
bool IsSeaZone(const CProvince& p) {
    return p.terrain == kSeaType;
}
bool IsNoProvince(const CProvince& p) {
    return p.GetNumber() == 0;
}
bool SameProvince(const CProvince& a, const CProvince& b) {
    return a.GetNumber() == b.GetNumber();
}

bool IsDiscoveredBy(const CProvince& p, int32_t country) {
    return country >= 0 && country < kMaxCountries &&
           p.discoveredBy[static_cast<size_t>(country)] != 0;
}

int32_t UnitCountry(const CUnit* unit) {
    return unit && g_pathSearchHooks.unitCountry ? g_pathSearchHooks.unitCountry(*unit) : -1;
}
bool UnitIsFleet(const CUnit& unit) {
    return g_pathSearchHooks.unitIsFleet && g_pathSearchHooks.unitIsFleet(unit);
}
float UnitSpeed(const CUnit& unit) {
    return g_pathSearchHooks.unitSpeed ? g_pathSearchHooks.unitSpeed(unit) : 1.0f;
}
float UnitCostFactor(const CUnit& unit) {
    return g_pathSearchHooks.unitPathCostFactor ? g_pathSearchHooks.unitPathCostFactor(unit) : 1.0f;
}
bool UnitCanEnter(const CUnit* unit, const CProvince& p) {
    return !unit || !g_pathSearchHooks.unitCanEnter || g_pathSearchHooks.unitCanEnter(*unit, p);
}
bool UnitCanExplore(const CUnit* unit) {
    return unit && g_pathSearchHooks.unitCanExplore && g_pathSearchHooks.unitCanExplore(*unit);
}
bool UnitTrespassing(const CUnit* unit) {
    return unit && g_pathSearchHooks.unitTrespassing && g_pathSearchHooks.unitTrespassing(*unit);
}
bool HasEnemyUnit(const CProvince& p, int32_t country) {
    return g_pathSearchHooks.provinceHasEnemyUnit &&
           g_pathSearchHooks.provinceHasEnemyUnit(p, country);
}
// An enter rule's refusal for a hostile unit standing there, counted.
bool BarredByEnemyUnit(const CProvince& p, int32_t country) {
    const bool barred = HasEnemyUnit(p, country);
    g_stepsRefusedForUnits += barred;
    return barred;
}
int32_t SymbolLevel(const CProvince& p) {
    return g_pathSearchHooks.provinceSymbolLevel ? g_pathSearchHooks.provinceSymbolLevel(p) : 0;
}
bool HasFortress(const CProvince& p) {
    return g_pathSearchHooks.provinceHasFortress && g_pathSearchHooks.provinceHasFortress(p);
}
// The fortress `port` has opens on the sea zone `sea`.
bool FortressSeaZoneIs(const CProvince& port, const CProvince& sea) {
    return g_pathSearchHooks.fortressSeaZone &&
           g_pathSearchHooks.fortressSeaZone(port) == sea.GetNumber();
}
// The fortress of `port` opens on the sea zone `sea`.
bool FortressOpensOn(const CProvince& port, const CProvince& sea) {
    return HasFortress(port) && FortressSeaZoneIs(port, sea);
}
bool UnderSiege(const CProvince& p) {
    return g_pathSearchHooks.provinceUnderSiege && g_pathSearchHooks.provinceUnderSiege(p);
}
bool CountryMayEnter(int32_t country, const CProvince& p) {
    return !g_pathSearchHooks.countryMayEnter || g_pathSearchHooks.countryMayEnter(country, p);
}
// The province has a controller hostile to the country.
bool HasHostileController(const CProvince& p, int32_t country) {
    const int32_t controller = p.GetControllerNumber();
    return controller >= 0 && g_pathSearchHooks.countryIsHostileTo &&
           g_pathSearchHooks.countryIsHostileTo(country, controller);
}
bool GrantsAccess(int32_t country, int32_t other) {
    if (country < 0)
        return false;
    if (!g_pathSearchHooks.countryGrantsAccess)
        return country == other;
    return g_pathSearchHooks.countryGrantsAccess(country, other);
}

// The cost of the province's type; `floor` and below count as 1.0.
double TerrainCost(const CProvince& p, double floor) {
    if (p.terrain < 0 || p.terrain >= kTerrainTypeCount)
        return 1.0;
    const double cost = g_terrainCosts[static_cast<size_t>(p.terrain)];
    return cost <= floor || !std::isfinite(cost) ? 1.0 : cost;
}

// Both are the same province or neither is a province: no search.
bool DifferentProvinces(const CProvince& start, const CProvince& goal) {
    return !SameProvince(start, goal) && !IsNoProvince(start) && !IsNoProvince(goal);
}

// The part of every enter rule that comes first: never back to where the
// route came from, never into no province.
bool NotBackNorNowhere(const CProvince& from, const CProvince& to) {
    return from.searchParent != &to && !IsNoProvince(to);
}

} // namespace

float BasePathStepCost(const CUnit* unit, const CProvince& from, const CProvince& to,
                       const ProvinceNeighbour& link) {
    double c = TerrainCost(to, 0.00001);
    if (link.kind == kProvinceLinkStrait)
        c += 0.5;
    if (from.IsWinter())
        c += 0.5;
    if (to.IsWinter())
        c += 0.5;
    if (unit && !IsDiscoveredBy(to, UnitCountry(unit)))
        c *= UnitCostFactor(*unit);
    return static_cast<float>(c);
}

float PathDistanceEstimate(const CProvince& province, const CProvince& goal) {
    MapPoint from;
    MapPoint to;
    GetProvinceCentre(from, province.GetNumber());
    GetProvinceCentre(to, goal.GetNumber());
    double x = from.x;
    const int64_t dx = int64_t{to.x} - from.x;
    if (dx >= 9473)
        x += kMapWrapWidth;
    else if (dx < -9472)
        x -= kMapWrapWidth;
    const double ddx = to.x - x;
    const double ddy = static_cast<double>(to.y) - from.y;
    const double distance = std::sqrt(ddx * ddx + ddy * ddy);
    return static_cast<float>(distance * (IsWater(province) ? 0.002 : 0.012));
}

// ---------------------------------------------------------------------------
// The strategies

bool CPathList::Compare(CProvince* const& a, CProvince* const& b) const {
    if (!a || !b)
        return a == b;
    return a->GetNumber() == b->GetNumber();
}

bool CPathList::IsGoal(const CUnit*, const CProvince& goal, const CProvince& province) {
    return SameProvince(goal, province);
}

float CPathList::Estimate(const CUnit*, const CProvince& province, const CProvince& goal) {
    return PathDistanceEstimate(province, goal);
}

void CPathList::Visit(CProvince&) {}

std::vector<int32_t> CPathList::GetIds() const {
    std::vector<int32_t> ids;
    CListPosition node = nullptr;
    GetHeadPosition(node);
    for (; node; MoveNext(node))
        if (!node->removed && node->item)
            ids.push_back(node->item->GetNumber());
    return ids;
}

bool CRouteBasePath::Begin(const CUnit*, const CProvince& start, const CProvince& goal) {
    return DifferentProvinces(start, goal);
}

bool CRouteBasePath::CanEnter(const CUnit*, const CProvince&, const CProvince& from,
                              const CProvince& to, const ProvinceNeighbour&) {
    return NotBackNorNowhere(from, to);
}

float CRouteBasePath::StepCost(const CUnit* unit, const CProvince& from, const CProvince& to,
                               const ProvinceNeighbour& link) {
    return BasePathStepCost(unit, from, to, link);
}

bool CKnownRoutePath::Begin(const CUnit* unit, const CProvince& start, const CProvince& goal) {
    return CRouteBasePath::Begin(unit, start, goal) && IsDiscoveredBy(goal, country);
}

bool CKnownRoutePath::CanEnter(const CUnit* unit, const CProvince& goal, const CProvince& from,
                               const CProvince& to, const ProvinceNeighbour& link) {
    return CRouteBasePath::CanEnter(unit, goal, from, to, link) && IsDiscoveredBy(to, country);
}

float CKnownRoutePath::StepCost(const CUnit* unit, const CProvince& from, const CProvince& to,
                                const ProvinceNeighbour& link) {
    const float c = BasePathStepCost(unit, from, to, link);
    return IsWater(from) && IsWater(to) ? c : c * 10.0f;
}

bool CArmyPath::Begin(const CUnit* unit, const CProvince& start, const CProvince& goal) {
    if (!DifferentProvinces(start, goal))
        return false;
    // A coastal sea zone is a goal too: the army boards a fleet there.
    if (goal.coastal || goal.coastalSeaZone)
        return true;
    if (IsWater(goal))
        return false;
    if (!IsDiscoveredBy(goal, UnitCountry(unit)))
        return true;
    return UnitCanEnter(unit, goal);
}

bool CArmyPath::CanEnter(const CUnit* unit, const CProvince& goal, const CProvince& from,
                         const CProvince& to, const ProvinceNeighbour&) {
    if (!NotBackNorNowhere(from, to))
        return false;
    if (SameProvince(to, goal))
        return true;
    if (IsWater(to))
        return false;
    if (!IsDiscoveredBy(to, UnitCountry(unit)))
        return true;
    return UnitCanEnter(unit, to);
}

float CArmyPath::StepCost(const CUnit* unit, const CProvince& from, const CProvince& to,
                          const ProvinceNeighbour& link) {
    float c = BasePathStepCost(unit, from, to, link);
    if (HasEnemyUnit(to, UnitCountry(unit)) || SymbolLevel(to) >= 1)
        c += 3.0f;
    return c;
}

bool CFleetPath::Begin(const CUnit* unit, const CProvince& start, const CProvince& goal) {
    return DifferentProvinces(start, goal) && UnitCanEnter(unit, goal);
}

bool CFleetPath::CanEnter(const CUnit* unit, const CProvince&, const CProvince& from,
                          const CProvince& to, const ProvinceNeighbour&) {
    return MayStep(from, to) && UnitCanEnter(unit, to);
}

bool CFleetPath::MayStep(const CProvince& from, const CProvince& to) {
    if (!NotBackNorNowhere(from, to))
        return false;
    // Each end's fortress is asked once.
    const bool fortressFrom = HasFortress(from);
    if (fortressFrom && HasFortress(to))
        return false;
    // The way first: the unit's own question asks the other layers, and
    // most steps out of the sea lead to coasts no fortress opens on. Where
    // `from` has a fortress, `to` has none (above).
    return (IsSeaZone(from) && IsSeaZone(to)) ||
           (fortressFrom ? FortressSeaZoneIs(from, to) : FortressOpensOn(to, from));
}

float CFleetPath::StepCost(const CUnit* unit, const CProvince& from, const CProvince& to,
                           const ProvinceNeighbour& link) {
    const float c = BasePathStepCost(unit, from, to, link);
    if (HasEnemyUnit(to, UnitCountry(unit)))
        return c + 3.0f;
    return to.coastal ? c : c + 1.0f;
}

bool CAIArmyPlanPath::Begin(const CUnit* unit, const CProvince& start, const CProvince& goal) {
    return DifferentProvinces(start, goal) && !RefusesGoal(unit, goal);
}

bool CAIArmyPlanPath::RefusesGoal(const CUnit* unit, const CProvince& goal) {
    if (IsWater(goal))
        return true;
    const int32_t country = UnitCountry(unit);
    if (!IsDiscoveredBy(goal, country) && !UnitCanExplore(unit))
        return true;
    return !CountryMayEnter(country, goal);
}

bool CAIArmyPlanPath::CanEnter(const CUnit* unit, const CProvince& goal, const CProvince& from,
                               const CProvince& to, const ProvinceNeighbour&) {
    if (!NotBackNorNowhere(from, to) || to.area == kLakeArea)
        return false;
    if (SameProvince(to, goal))
        return true;
    const int32_t country = UnitCountry(unit);
    if (!IsDiscoveredBy(to, country) && (IsWater(to) || !UnitCanExplore(unit)))
        return false;
    if (from.searchMark && ShutByMark(goal, from, to))
        return false;
    // The symbol is a field of the province; the unit and enemy checks ask
    // the other layers, so it goes first.
    if (SymbolLevel(to) >= 1)
        return false;
    if (!UnitCanEnter(unit, to))
        return false;
    return !BarredByEnemyUnit(to, country);
}

bool CAIArmyPlanPath::MarksOnEntry(const CProvince& province) const {
    return province.area == kSeaArea;
}

bool CAIArmyPlanPath::ShutByMark(const CProvince& goal, const CProvince& from,
                                 const CProvince& to) const {
    return !SameProvince(to, goal) && !IsWater(from) && to.area == kSeaArea;
}

bool CAIArmyPlanPath::CanStepInto(const CUnit*, const CProvince& goal, const CProvince& from,
                                  const CProvince& to, const ProvinceNeighbour&) {
    return NotBackNorNowhere(from, to) && !(from.searchMark && ShutByMark(goal, from, to));
}

float CAIArmyPlanPath::StepCost(const CUnit* unit, const CProvince& from, const CProvince& to,
                                const ProvinceNeighbour& link) {
    const float c = BasePathStepCost(unit, from, to, link);
    if (IsSeaZone(to))
        return c * kAiSeaFactor;
    if (HasHostileController(to, UnitCountry(unit)))
        return c * 3.0f;
    return c;
}

float CAIArmyPlanPath::Estimate(const CUnit* unit, const CProvince& province,
                                const CProvince& goal) {
    const float h = PathDistanceEstimate(province, goal);
    if (IsSeaZone(province))
        return h * kAiSeaFactor;
    if (province.searchMark || IsWater(province))
        return h;
    return HasHostileController(province, UnitCountry(unit)) ? h * 5.0f : h * 0.1f;
}

void CAIArmyPlanPath::Visit(CProvince& province) {
    if (MarksOnEntry(province) || (province.searchParent && province.searchParent->searchMark))
        province.searchMark = 1;
}

namespace {

// What the computer player's fleet rule asks of the province a step leads
// into, whatever the step: the unit may enter it, and no hostile unit
// stands there short of the goal.
bool AIFleetLetsInto(const CUnit* unit, const CProvince& goal, const CProvince& to) {
    return UnitCanEnter(unit, to) &&
           (SameProvince(to, goal) || !BarredByEnemyUnit(to, UnitCountry(unit)));
}

// Its answers within one search or entry check, which asks a province from
// each of its neighbours (the flood from every side it is refused from, the
// search after it again): nothing a hook reads changes meanwhile, so each
// province is asked once, and an answer given again counts the steps it
// refused for the units standing there again.
struct AIFleetEntries {
    uint64_t search = 0;
    const CUnit* unit = nullptr;
    int32_t goal = 0;
    // Moves on with each new search, unit or goal; a province's answer
    // stands when it was asked in this round.
    uint64_t round = 0;
    std::array<uint64_t, kProvinceSlots> askedIn{};
    std::bitset<kProvinceSlots> letIn;
    std::bitset<kProvinceSlots> refusedForUnits;
};
AIFleetEntries g_aiFleetEntries;

#ifndef NDEBUG
bool g_askingAgain = false;
#endif

} // namespace

#ifndef NDEBUG
bool AskingAKeptAnswerAgain() {
    return g_askingAgain;
}
#endif

bool CAIFleetPath::CanEnter(const CUnit* unit, const CProvince& goal, const CProvince& from,
                            const CProvince& to, const ProvinceNeighbour&) {
    if (!MayStep(from, to))
        return false;
    const uint64_t search = RunningPathSearch();
    const int32_t id = to.GetNumber();
    if (search == 0 || id < 0 || id >= kProvinceSlots)
        return AIFleetLetsInto(unit, goal, to);
    AIFleetEntries& kept = g_aiFleetEntries;
    if (kept.round == 0 || kept.search != search || kept.unit != unit ||
        kept.goal != goal.GetNumber()) {
        kept.search = search;
        kept.unit = unit;
        kept.goal = goal.GetNumber();
        ++kept.round;
    }
    const auto n = static_cast<size_t>(id);
    const uint64_t counted = g_stepsRefusedForUnits;
    if (kept.askedIn[n] == kept.round) {
        g_stepsRefusedForUnits += kept.refusedForUnits[n];
#ifndef NDEBUG
        // A debug build asks again: the kept answer must be the rule's.
        const uint64_t given = g_stepsRefusedForUnits;
        g_stepsRefusedForUnits = counted;
        g_askingAgain = true;
        const bool letIn = AIFleetLetsInto(unit, goal, to);
        g_askingAgain = false;
        const bool forUnits = g_stepsRefusedForUnits != counted;
        g_stepsRefusedForUnits = given;
        if (letIn != kept.letIn[n] || forUnits != kept.refusedForUnits[n]) {
            std::fprintf(stderr, "FindPath: a fleet's kept answer for province %d went stale\n",
                         id);
            std::abort();
        }
#endif
        return kept.letIn[n];
    }
    const bool letIn = AIFleetLetsInto(unit, goal, to);
    kept.askedIn[n] = kept.round;
    kept.letIn[n] = letIn;
    kept.refusedForUnits[n] = g_stepsRefusedForUnits != counted;
    return letIn;
}

bool CAIArmyPath::CanEnter(const CUnit* unit, const CProvince& goal, const CProvince& from,
                           const CProvince& to, const ProvinceNeighbour&) {
    if (!NotBackNorNowhere(from, to))
        return false;
    const bool isGoal = SameProvince(to, goal);
    if (isGoal)
        return true;
    if (IsWater(to))
        return false;
    // The symbol is a field of the province; the unit and enemy checks ask
    // the other layers, so it goes first.
    const bool trespassing = UnitTrespassing(unit);
    if (!trespassing && SymbolLevel(to) >= 1)
        return false;
    const int32_t country = UnitCountry(unit);
    if (IsDiscoveredBy(to, country) && !UnitCanEnter(unit, to))
        return false;
    return trespassing || !BarredByEnemyUnit(to, country);
}

bool CAIArmyPath::CanStepInto(const CUnit*, const CProvince&, const CProvince& from,
                              const CProvince& to, const ProvinceNeighbour&) {
    return NotBackNorNowhere(from, to);
}

// ---------------------------------------------------------------------------
// The search

namespace {

// Whether each province record has been reached by the running search, and
// the records reached, in order, so that exactly those are cleared. A
// separate mark (rather than searchEstimate above 0.0001) keeps a province
// reached at no cost from counting as new again, which would let parent
// links run in a circle.
std::array<uint8_t, kProvinceSlots> g_reached{};
std::array<CProvince*, kProvinceSlots> g_touched{};
size_t g_touchedCount = 0;
bool g_searching = false;
uint64_t g_searchNumber = 0;

bool IsRecord(const CProvince& p) {
    const int32_t n = p.GetNumber();
    return n >= 0 && n < kProvinceSlots && &g_provinces[static_cast<size_t>(n)] == &p;
}

void MarkReached(CProvince& p) {
    const size_t n = static_cast<size_t>(p.GetNumber());
    if (g_reached[n])
        return;
    g_reached[n] = 1;
    g_touched[g_touchedCount++] = &p;
}

// Every province reached gets its five search fields cleared; the open set
// is emptied.
void ClearSearch() {
    for (size_t i = 0; i < g_touchedCount; ++i) {
        CProvince& p = *g_touched[i];
        p.searchParent = nullptr;
        p.searchCost = 0.0f;
        p.searchEstimate = 0.0f;
        p.searchOpen = 0;
        p.searchMark = 0;
        g_reached[static_cast<size_t>(p.GetNumber())] = 0;
        g_touched[i] = nullptr;
    }
    g_touchedCount = 0;
    g_pathHeap.SetCount(0);
}

bool OpenProvince(CProvince& p) {
    if (!g_pathHeap.Push(&p)) {
        DebugPrint("FindPath: open set full\n");
        return false;
    }
    p.searchOpen = 1;
    return true;
}

// The flood before a search: provinces reached and refused are stamped
// with the flood's number (no clearing between floods); the provinces
// reached, in order, are the queue.
std::array<uint32_t, kProvinceSlots> g_floodReached{};
std::array<uint32_t, kProvinceSlots> g_floodRefused{};
std::array<CProvince*, kProvinceSlots> g_floodQueue{};
// For each entry of g_floodQueue, the entry it was reached from (the start
// none); good until the next flood.
std::array<int32_t, kProvinceSlots> g_floodFrom{};
// The entry of g_floodQueue at which the last flood met the goal.
size_t g_floodGoalEntry = 0;
uint32_t g_floodNumber = 0;
// The provinces the flood refused, in the order it first refused them
// (under the Step rule a province refused from one side may be reached
// from another).
std::array<CProvince*, kProvinceSlots> g_floodRefusedQueue{};
// The last search gave up in its flood, which reached these g_floodQueue
// entries and refused these g_floodRefusedQueue entries.
bool g_lastGaveUp = false;
size_t g_lastReached = 0;
size_t g_lastRefused = 0;

// Whether the goal can be reached at all under the strategy's entry rule,
// which reads nothing of the route (the search fields are all zero here).
bool GoalReachable(CPathList& strategy, const CUnit* unit, CProvince& start, CProvince& goal) {
    if (++g_floodNumber == 0) { // wrapped round: old stamps could match
        g_floodReached.fill(0);
        g_floodRefused.fill(0);
        g_floodNumber = 1;
    }
    const uint32_t flood = g_floodNumber;
    const bool targetRule = strategy.GetEntryRule() == CPathList::EntryRule::Target;
    size_t queued = 0;
    size_t refused = 0;
    g_floodFrom[queued] = -1;
    g_floodQueue[queued++] = &start;
    g_floodReached[static_cast<size_t>(start.GetNumber())] = flood;
    for (size_t next = 0; next < queued; ++next) {
        CProvince& current = *g_floodQueue[next];
        if (strategy.IsGoal(unit, goal, current)) {
            g_floodGoalEntry = next;
            return true;
        }
        const int32_t links =
            std::clamp<int32_t>(current.neighbourCount, 0, current.GetNeighbourTotal());
        for (int32_t i = 0; i < links; ++i) {
            const ProvinceNeighbour& link = current.neighbours[static_cast<size_t>(i)];
            // A record's number is its slot: the stamps are read before the
            // record itself, which most links need not touch.
            if (link.id < 0 || link.id >= kProvinceSlots)
                continue;
            const auto n = static_cast<size_t>(link.id);
            if (g_floodReached[n] == flood || (targetRule && g_floodRefused[n] == flood))
                continue;
            CProvince* to = GetProvince(link.id);
            if (!to)
                continue;
            if (!strategy.CanEnter(unit, goal, current, *to, link)) {
                if (g_floodRefused[n] != flood)
                    g_floodRefusedQueue[refused++] = to;
                g_floodRefused[n] = flood;
                continue;
            }
            g_floodReached[n] = flood;
            g_floodFrom[queued] = static_cast<int32_t>(next);
            g_floodQueue[queued++] = to;
        }
    }
    g_lastGaveUp = true;
    g_lastReached = queued;
    g_lastRefused = refused;
    return false;
}

// After a flood that met the goal, for a strategy whose marks shut steps:
// whether the marks shut none of the steps of the way the flood found, the
// search's own marks carried along it. Such a way is one the walk below
// takes too.
bool FloodWayUnshut(const CPathList& strategy, const CProvince& goal) {
    std::vector<const CProvince*> way;
    for (auto entry = static_cast<int32_t>(g_floodGoalEntry); entry >= 0;
         entry = g_floodFrom[static_cast<size_t>(entry)])
        way.push_back(g_floodQueue[static_cast<size_t>(entry)]);
    bool marked = strategy.MarksOnEntry(*way.back());
    for (size_t i = way.size() - 1; i > 0; --i) {
        const CProvince& from = *way[i];
        const CProvince& to = *way[i - 1];
        if (marked && strategy.ShutByMark(goal, from, to))
            return false;
        marked = marked || strategy.MarksOnEntry(to);
    }
    return true;
}

// Under the Target rule, for a strategy whose marks shut steps: whether the
// goal can be reached at all when a step the marks may shut is taken only
// from a province that can be without a mark. A province is without a mark
// only while every province on its way from the start is (a mark, once
// set, stays), so only those reached from the start through provinces
// the strategy does not mark on entry ever are. Every step the search
// takes is one this walk takes: when it cannot reach the goal, neither
// can the search. The rule's answers for `to` alone are asked once each.
std::array<uint32_t, kProvinceSlots> g_unmarkedWalk{};
std::array<uint32_t, kProvinceSlots> g_markedWalk{};
std::array<uint32_t, kProvinceSlots> g_entryAsked{};
std::array<uint8_t, kProvinceSlots> g_entryAnswer{};
uint32_t g_markWalkNumber = 0;

bool GoalReachableDespiteMarks(CPathList& strategy, const CUnit* unit, CProvince& start,
                               CProvince& goal) {
    if (++g_markWalkNumber == 0) {
        g_unmarkedWalk.fill(0);
        g_markedWalk.fill(0);
        g_entryAsked.fill(0);
        g_markWalkNumber = 1;
    }
    const uint32_t walk = g_markWalkNumber;
    // What the flood before asked holds: the rule reads `to` alone.
    const uint32_t flood = g_floodNumber;
    const auto enters = [&](CProvince& from, CProvince& to, const ProvinceNeighbour& link) {
        const auto n = static_cast<size_t>(link.id);
        if (g_floodRefused[n] == flood)
            return false;
        if (g_floodReached[n] == flood && &to != &start)
            return true;
        if (g_entryAsked[n] != walk) {
            g_entryAsked[n] = walk;
            g_entryAnswer[n] = strategy.CanEnter(unit, goal, from, to, link) ? 1 : 0;
        }
        return g_entryAnswer[n] != 0;
    };
    // Walks from the start over the steps `step` lets in, stamping `seen`;
    // true when it meets the goal, if it looks for it.
    const auto walkFrom = [&](std::array<uint32_t, kProvinceSlots>& seen, bool toGoal,
                              auto&& step) {
        size_t queued = 0;
        g_floodQueue[queued++] = &start;
        seen[static_cast<size_t>(start.GetNumber())] = walk;
        for (size_t next = 0; next < queued; ++next) {
            CProvince& current = *g_floodQueue[next];
            if (toGoal && strategy.IsGoal(unit, goal, current))
                return true;
            const int32_t links =
                std::clamp<int32_t>(current.neighbourCount, 0, current.GetNeighbourTotal());
            for (int32_t i = 0; i < links; ++i) {
                const ProvinceNeighbour& link = current.neighbours[static_cast<size_t>(i)];
                if (link.id < 0 || link.id >= kProvinceSlots ||
                    seen[static_cast<size_t>(link.id)] == walk)
                    continue;
                CProvince* to = GetProvince(link.id);
                if (!to || !step(current, *to, link))
                    continue;
                seen[static_cast<size_t>(link.id)] = walk;
                g_floodQueue[queued++] = to;
            }
        }
        return false;
    };
    if (!strategy.MarksOnEntry(start))
        walkFrom(g_unmarkedWalk, false,
                 [&](CProvince& from, CProvince& to, const ProvinceNeighbour& link) {
                     return !strategy.MarksOnEntry(to) && enters(from, to, link);
                 });
    return walkFrom(g_markedWalk, true,
                    [&](CProvince& from, CProvince& to, const ProvinceNeighbour& link) {
                        if (strategy.ShutByMark(goal, from, to) &&
                            g_unmarkedWalk[static_cast<size_t>(from.GetNumber())] != walk)
                            return false;
                        return enters(from, to, link);
                    });
}

} // namespace

static bool SearchPath(CPathList& strategy, const CUnit* unit, CProvince& start, CProvince& goal) {
    g_lastGaveUp = false;
    strategy.RemoveAll();
    if (g_searching) {
        DebugPrint("FindPath: called during a search\n");
        return false;
    }
    if (!IsRecord(start) || !IsRecord(goal))
        return false;
    if (!strategy.Begin(unit, start, goal))
        return false;
    g_searching = true;
    ++g_searchNumber;
    if (strategy.GetEntryRule() != CPathList::EntryRule::Route &&
        !GoalReachable(strategy, unit, start, goal)) {
        g_searching = false;
        return false;
    }
    const bool markedOut = strategy.GetEntryRule() == CPathList::EntryRule::Target &&
                           strategy.HasShuttingMarks() && !FloodWayUnshut(strategy, goal) &&
                           !GoalReachableDespiteMarks(strategy, unit, start, goal);
#ifdef NDEBUG
    if (markedOut) {
        g_searching = false;
        return false;
    }
#endif
    // Under the Target rule a province the flood refused stays refused from
    // wherever the search comes: it is not asked again.
    const bool floodRefusals = strategy.GetEntryRule() == CPathList::EntryRule::Target;
    const uint32_t flood = g_floodNumber;

    MarkReached(start);
    start.searchParent = nullptr;
    strategy.Visit(start);
    start.searchCost = 0.0f;
    start.searchEstimate = strategy.Estimate(unit, start, goal);
    bool found = false;
    bool open = OpenProvince(start);
    while (open && g_pathHeap.GetCount() > 0) {
        CProvince& current = *static_cast<CProvince*>(g_pathHeap.PopFront());
        current.searchOpen = 0;
        if (strategy.IsGoal(unit, goal, current)) {
            found = true;
            break;
        }
        const int32_t links =
            std::clamp<int32_t>(current.neighbourCount, 0, current.GetNeighbourTotal());
        for (int32_t i = 0; i < links && open; ++i) {
            const ProvinceNeighbour link = current.neighbours[static_cast<size_t>(i)];
            CProvince* to = GetProvince(link.id);
            if (!to)
                continue;
            if (floodRefusals && link.id >= 0 && link.id < kProvinceSlots &&
                g_floodRefused[static_cast<size_t>(link.id)] == flood) {
#ifndef NDEBUG
                // A debug build asks all the same: the rule must still refuse.
                const uint64_t counted = g_stepsRefusedForUnits;
                const bool letIn = strategy.CanEnter(unit, goal, current, *to, link);
                g_stepsRefusedForUnits = counted;
                if (letIn) {
                    std::fprintf(stderr, "FindPath: province %d refused by the flood but let in\n",
                                 link.id);
                    std::abort();
                }
#endif
                continue;
            }
            // What the flood let in (the start aside, which it did not ask)
            // needs only the route so far asked again.
            const bool letIn = floodRefusals && link.id >= 0 && link.id < kProvinceSlots &&
                               link.id != start.GetNumber() &&
                               g_floodReached[static_cast<size_t>(link.id)] == flood;
            const bool enter = letIn ? strategy.CanStepInto(unit, goal, current, *to, link)
                                     : strategy.CanEnter(unit, goal, current, *to, link);
#ifndef NDEBUG
            // A debug build asks the whole rule all the same.
            const uint64_t counted = g_stepsRefusedForUnits;
            const bool differs =
                letIn && enter != strategy.CanEnter(unit, goal, current, *to, link);
            g_stepsRefusedForUnits = counted;
            if (differs) {
                std::fprintf(stderr,
                             "FindPath: province %d let in by the flood answers otherwise\n",
                             link.id);
                std::abort();
            }
#endif
            if (!enter)
                continue;
            float step = strategy.StepCost(unit, current, *to, link);
            if (!(step >= 0.0f)) // a negative or undefined cost would let routes run in circles
                step = 0.0f;
            const float cost = step + current.searchCost;
            const bool reached = g_reached[static_cast<size_t>(to->GetNumber())] != 0;
            if (reached && !(to->searchCost > cost))
                continue;
            MarkReached(*to);
            to->searchParent = &current;
            strategy.Visit(*to);
            to->searchCost = cost;
            to->searchEstimate = cost + strategy.Estimate(unit, *to, goal);
            if (!to->searchOpen)
                open = OpenProvince(*to);
        }
    }

#ifndef NDEBUG
    // A debug build searches all the same: the walk must never give up on a
    // goal the search reaches.
    if (found && markedOut) {
        std::fprintf(stderr, "FindPath: the marks' walk gave up on a goal reached (%d to %d)\n",
                     start.GetNumber(), goal.GetNumber());
        std::abort();
    }
#endif
    if (found) {
        // From the goal back along the parents; the start has none. The
        // walk is bounded by the number of records.
        int32_t steps = 0;
        for (CProvince* p = &goal; p && p->searchParent && steps < kProvinceSlots;
             p = p->searchParent, ++steps)
            strategy.AddHead(p);
    }
    ClearSearch();
    g_searching = false;
    return found;
}

int32_t UnitStepDays(const CUnit& unit, const CProvince& from, const CProvince& to) {
    const ProvinceNeighbour* link = nullptr;
    const int32_t links = std::clamp<int32_t>(from.neighbourCount, 0, from.GetNeighbourTotal());
    for (int32_t i = 0; i < links && !link; ++i)
        if (from.neighbours[static_cast<size_t>(i)].id == to.GetNumber())
            link = &from.neighbours[static_cast<size_t>(i)];
    if (!link)
        return 30;
    const double speed = UnitSpeed(unit);
    if (!(speed > 0.0) || !std::isfinite(speed)) {
        DebugPrint("UnitStepDays: a unit without a positive speed\n");
        return 30;
    }
    // Days beyond the integer range are held to it.
    const auto days = [](double value) {
        if (!(value > 0.0))
            return int32_t{0};
        if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(value);
    };
    const bool fleet = UnitIsFleet(unit);
    if (fleet && IsSeaZone(from) != IsSeaZone(to))
        return days(15.0 / speed);

    double c = TerrainCost(to, 0.0001);
    if (link->kind == kProvinceLinkStrait)
        c += 0.5;
    if (to.continent == 5 || to.region == 0)
        c *= 2.0;
    const int32_t country = UnitCountry(&unit);
    if (!IsDiscoveredBy(to, country))
        c *= UnitCostFactor(unit);
    if (!fleet && IsWater(from) != IsWater(to)) {
        const CProvince* port = HasFortress(from) ? &from : (HasFortress(to) ? &to : nullptr);
        if (port && GrantsAccess(port->GetControllerNumber(), country) && !UnderSiege(*port))
            c *= 0.5;
    }
    return days(c * 30.0 / speed);
}

PathSearchFigures g_pathSearchFigures;

bool LastFloodReach(std::bitset<kProvinceSlots>& reached) {
    if (!g_lastGaveUp)
        return false;
    reached.reset();
    for (size_t i = 0; i < g_lastReached; ++i)
        reached.set(static_cast<size_t>(g_floodQueue[i]->GetNumber()));
    return true;
}

bool LastFloodRefused(std::vector<int32_t>& refused) {
    if (!g_lastGaveUp)
        return false;
    refused.clear();
    refused.reserve(g_lastRefused);
    // Those reached after all (from another side) are in the reach.
    for (size_t i = 0; i < g_lastRefused; ++i)
        if (const int32_t id = g_floodRefusedQueue[i]->GetNumber();
            g_floodReached[static_cast<size_t>(id)] != g_floodNumber)
            refused.push_back(id);
    return true;
}

CFloodEntryCheck::CFloodEntryCheck(CPathList& strategy, const CUnit* unit, const CProvince& goal,
                                   CPathList::EntryRule rule)
    : m_strategy(strategy), m_unit(unit), m_goal(goal) {
    if (g_searching || strategy.GetEntryRule() != rule)
        return;
    g_searching = true;
    ++g_searchNumber;
    m_open = true;
}

CFloodEntryCheck::~CFloodEntryCheck() {
    if (m_open)
        g_searching = false;
}

bool CTargetEntryCheck::RefusesAll(const std::vector<int32_t>& provinces) {
    if (!m_open)
        return false;
    for (const int32_t id : provinces) {
        if (id < 0 || id >= kProvinceSlots)
            continue;
        const auto n = static_cast<size_t>(id);
        if (m_asked[n]) {
            if (m_entered[n])
                return false;
            g_stepsRefusedForUnits += m_refusedForUnits[n];
            continue;
        }
        // The rule reads `to` alone; any province with its search fields
        // zero stands for where the flood came from.
        const CProvince& to = g_provinces[n];
        ProvinceNeighbour link;
        link.id = to.GetNumber();
        m_asked.set(n);
        const uint64_t counted = g_stepsRefusedForUnits;
        if (m_strategy.CanEnter(m_unit, m_goal, to, to, link)) {
            m_entered.set(n);
            return false;
        }
        m_refusedForUnits[n] = g_stepsRefusedForUnits != counted;
    }
    return true;
}

bool CStepEntryCheck::RefusesAll(const std::vector<ProvinceStep>& steps) {
    if (!m_open)
        return false;
    for (const ProvinceStep& step : steps) {
        // As the flood asks: a link to no record is never taken.
        const CProvince* from = GetProvince(step.from);
        if (!from || step.link < 0 || step.link >= from->GetNeighbourTotal())
            continue;
        const ProvinceNeighbour& link = from->neighbours[static_cast<size_t>(step.link)];
        CProvince* to = link.id >= 0 && link.id < kProvinceSlots ? GetProvince(link.id) : nullptr;
        if (to && m_strategy.CanEnter(m_unit, m_goal, *from, *to, link))
            return false;
    }
    return true;
}

uint64_t RunningPathSearch() {
    return g_searching ? g_searchNumber : 0;
}

bool FindPath(CPathList& strategy, const CUnit* unit, CProvince& start, CProvince& goal) {
    const auto began = std::chrono::steady_clock::now();
    const bool found = SearchPath(strategy, unit, start, goal);
    ++g_pathSearchFigures.searches;
    g_pathSearchFigures.nanoseconds +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - began)
                                  .count());
    return found;
}
