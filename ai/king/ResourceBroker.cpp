#include "ai/king/ResourceBroker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ai/AIPlan.h"
#include "ai/AITally.h"
#include "ai/king/King.h"
#include "ai/king/ProvincePlan.h"
#include "ai/military/MilitaryQueries.h"
#include "ai/military/Transport.h"
#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "country/diplomacy/Relations.h"
#include "engine/ListWalk.h"
#include "engine/ObjectIdDraws.h"
#include "engine/Random.h"
#include "military/units/CityMen.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "military/units/UnitPlacement.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/Discovery.h"
#include "world/Globals.h"
#include "world/PathSearch.h"
#include "world/Province.h"
#include "world/ProvinceFactsClock.h"
#include "world/Scenario.h"
#include "world/Territory.h"

bool CAIResourceRequest::IsSatisfied() const {
    if (amount > 0.000001f)
        return false;
    return category != AIRES_FLEETS || ships == 0;
}

namespace {

float PriorityOf(const CAIAgent* agent) {
    return agent ? agent->GetRequestPriority() : 0.0f;
}

// How the territory of a request's destination stands to those of the
// provinces weighed for it: 0 the same (or either without one, or no
// destination), 1 linked, 2 not linked. The candidates of one grant stand
// in a few territories: each link is looked up once.
class CTerritoryRelations {
public:
    explicit CTerritoryRelations(const CProvince* destination)
        : m_from(destination ? destination->territory : nullptr) {}

    int32_t Of(const CProvince& province) {
        const CTerritory* to = province.territory;
        if (!m_from || !to || to == m_from)
            return 0;
        for (const auto& [territory, relation] : m_known)
            if (territory == to)
                return relation;
        const int32_t relation = m_from->FindLink(to) ? 1 : 2;
        m_known.emplace_back(to, relation);
        return relation;
    }

private:
    const CTerritory* m_from;
    std::vector<std::pair<const CTerritory*, int32_t>> m_known;
};

// The scores weighed are sums of a squared distance and penalties, never
// below zero (nor NaN; a zero is made +0): the bits of such a float rise as
// its value does, so the score and then the place the unit was weighed in
// (equal scores keep it) make one key, which sorts with a single compare.
struct Candidate {
    Candidate(CUnit* unit, float score, size_t order)
        : unit(unit), key(uint64_t{std::bit_cast<uint32_t>(score + 0.0f)} << 32 |
                          static_cast<uint32_t>(order)) {
#ifndef NDEBUG
        if (!(score >= 0.0f)) {
            std::fprintf(stderr, "a candidate's score fell below zero\n");
            std::abort();
        }
#endif
    }
    float Score() const {
        return std::bit_cast<float>(static_cast<uint32_t>(key >> 32));
    }
    uint32_t Order() const {
        return static_cast<uint32_t>(key);
    }

    CUnit* unit;
    uint64_t key;
};

// The requests of the exploration plans, for armies to explore with.
bool IsExploring(const CAIResourceRequest& request) {
    return request.kind == 2 || request.kind == 3;
}

// The sort by ascending score in which equal scores keep the order the
// units were weighed in: the order the stable sort gives, with no buffer
// made for it.
void SortCandidates(std::vector<Candidate>& candidates) {
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
#ifndef NDEBUG
    // A debug build checks the order against the scores and places.
    if (!std::is_sorted(
            candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
                return a.Score() < b.Score() || (!(b.Score() < a.Score()) && a.Order() < b.Order());
            })) {
        std::fprintf(stderr, "the candidates' keys sorted them out of order\n");
        std::abort();
    }
#endif
}

// A grant's list of candidates, taken from the spare lists and given back
// with its room when the grant ends (grants may run within one another's
// offers): a round of offers makes no new list for each request.
class CandidateList {
public:
    CandidateList() {
        std::vector<std::vector<Candidate>>& spare = Spare();
        if (!spare.empty()) {
            m_list = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~CandidateList() {
        m_list.clear();
        Spare().push_back(std::move(m_list));
    }
    CandidateList(const CandidateList&) = delete;
    CandidateList& operator=(const CandidateList&) = delete;
    std::vector<Candidate>& operator*() { return m_list; }

private:
    static std::vector<std::vector<Candidate>>& Spare() {
        thread_local std::vector<std::vector<Candidate>> spare;
        return spare;
    }
    std::vector<Candidate> m_list;
};

constexpr size_t kMaxCandidates = 100;

// A country's armies or its fleets, in the order of its list of units. The
// king weighs every unit of a kind for each request it serves, mostly with
// no change of the list in between: the list is sorted by kind again only
// when its change stamp moved (a unit never changes its kind).
struct SortedUnits {
    uint64_t stamp = 0;
    std::vector<CUnit*> all;
    std::vector<CUnit*> armies;
    std::vector<CUnit*> fleets;
};

// The list's units, all and by kind, as they stand now.
SortedUnits& KeptUnits(const CLinkedList<CUnit>& list) {
    // Stamps are the list's own (each list's start above every other's, and
    // above 0), so a list made where a list gone stood never meets the
    // other's units.
    constexpr size_t kMostKept = 1024;
    thread_local std::unordered_map<const void*, SortedUnits> kept;
    if (kept.size() >= kMostKept && !kept.contains(&list))
        kept.clear();
    SortedUnits& sorted = kept[&list];
    if (sorted.stamp != list.GetChangeStamp()) {
        sorted.all.clear();
        sorted.armies.clear();
        sorted.fleets.clear();
        ForEachInPlace(list, [&sorted](CUnit* unit) {
            sorted.all.push_back(unit);
            (unit->IsFleet() ? sorted.fleets : sorted.armies).push_back(unit);
        });
        sorted.stamp = list.GetChangeStamp();
    }
#ifndef NDEBUG
    // A debug build walks the list as well: the kept units must be its own.
    std::vector<CUnit*> walked;
    ForEachInPlace(list, [&walked](CUnit* unit) { walked.push_back(unit); });
    if (walked != sorted.all) {
        std::fprintf(stderr, "the kept units of a list went stale\n");
        std::abort();
    }
#endif
    return sorted;
}

// (By kind from the same walk as all of them, which a debug build checks.)
const std::vector<CUnit*>& UnitsOfKind(const CLinkedList<CUnit>& list, bool fleets) {
    SortedUnits& sorted = KeptUnits(list);
    return fleets ? sorted.fleets : sorted.armies;
}

} // namespace

const std::vector<CUnit*>& UnitsInListOrder(const CLinkedList<CUnit>& list) {
    return KeptUnits(list).all;
}

// What a round of army offers learns of the country's armies that no
// request changes: whether each is free, may explore, has an explorer
// leader; each asked of the unit the first time a request needs it. Good
// while the country's list of units stands and no offer of the round was
// taken or moved a unit to another holder (a unit taken may move, merge or
// part with its leaders), which most offers are not: they only note the
// army turned down. A debug build asks the unit afresh each time.
class CAIArmyFacts {
public:
    enum Fact : uint8_t { kFree = 1, kMayExplore = 2, kExplorerLeader = 4 };

    // Readies the facts of the armies of the list as it stands (by their
    // index in UnitsOfKind).
    void Begin(uint64_t stamp, size_t count) {
        if (stamp == m_stamp && !m_stale && m_facts.size() == count)
            return;
        m_facts.assign(count, CAIKeptFacts{});
        m_stamp = stamp;
        m_stale = false;
    }
    // An offer was taken: nothing learnt holds any more.
    void Forget() { m_stale = true; }

    template <class Ask> bool Of(size_t index, Fact fact, Ask&& ask) {
        return m_facts[index].Of(fact, ask, "army", static_cast<int64_t>(index));
    }

private:
    uint64_t m_stamp = 0;
    bool m_stale = false;
    std::vector<CAIKeptFacts> m_facts;
};

// ---------------------------------------------------------------------------
// Pools

void CAIKing::ClampMoney() {
    float held = 0.0f;
    ForEachInPlace(m_holders[AIRES_MONEY], [&held](CAIAgent* holder) {
        if (holder)
            held += holder->GetMoney();
    });
    const float treasury = country ? country->m_treasury : 0.0f;
    if (held + m_pools.money > treasury + 0.0001f)
        m_pools.money = treasury - held;
    if (held + m_pools.money < 0.0f && held + m_pools.money < treasury)
        m_pools.money = treasury - held;
}

float CAIKing::ClampToStock(float pool, float stock) const {
    return pool > stock + 0.0001f ? stock : pool;
}

void CAIKing::AddMoney(float amount) {
    m_pools.money += amount;
    ClampMoney();
    if (active && !m_queues[AIRES_MONEY].IsEmpty())
        PostResourceTick(AIRES_MONEY);
}

void CAIKing::TakeMoney(float amount) {
    m_pools.money -= amount;
    ClampMoney();
}

void CAIKing::AddManpower(float amount) {
    m_pools.manpower = ClampToStock(m_pools.manpower + amount, country ? country->m_manpower : 0);
    if (active && !m_queues[AIRES_MANPOWER].IsEmpty())
        PostResourceTick(AIRES_MANPOWER);
}

void CAIKing::AddColonists(float amount) {
    m_pools.colonists =
        ClampToStock(m_pools.colonists + amount, country ? country->m_colonists : 0);
    if (active && !m_queues[AIRES_COLONISTS].IsEmpty())
        PostResourceTick(AIRES_COLONISTS);
}

void CAIKing::AddDiplomats(float amount) {
    m_pools.diplomats =
        ClampToStock(m_pools.diplomats + amount, country ? country->m_diplomats : 0);
    if (active && !m_queues[AIRES_DIPLOMATS].IsEmpty())
        PostResourceTick(AIRES_DIPLOMATS);
}

void CAIKing::AddMerchants(float amount) {
    m_pools.merchants =
        ClampToStock(m_pools.merchants + amount, country ? country->m_merchants : 0);
    if (active && !m_queues[AIRES_MERCHANTS].IsEmpty())
        PostResourceTick(AIRES_MERCHANTS);
}

// ---------------------------------------------------------------------------
// Requests

void CAIKing::Enqueue(uint32_t category, CAIResourceRequest* request, bool post) {
    CLinkedList<CAIResourceRequest>& queue = m_queues[category];
    const float priority = PriorityOf(request->requester);
    CLinkedList<CAIResourceRequest>::CListPosition position = nullptr;
    queue.GetHeadPosition(position);
    while (position && (position->removed || PriorityOf(position->item->requester) >= priority))
        position = position->next;
    queue.InsertBefore(request, position);
    if (post)
        PostResourceTick(category);
}

void CAIKing::PostResourceTick(uint32_t category) {
    if (category >= kAIResourceCount || m_pending[category])
        return;
    m_pending[category] = true;
    auto tick = std::make_unique<COVDataEvent>(EVT_TICK_RESOURCE, GetId());
    tick->Payload().Set(kTickResourceCategory, category);
    CDate due = CScenario::GetGameDate();
    due.AddDays(1);
    PostEventAt(std::move(tick), due);
}

bool CAIKing::HoldsOn(uint32_t category, const CAIAgent* agent) const {
    // Most categories never have a holder: their empty set is not searched.
    const std::unordered_set<const CAIAgent*>& holders = m_holderSet[category];
    const bool listed = !holders.empty() && holders.contains(agent);
#ifndef NDEBUG
    // A debug build searches the list too: the set must match it.
    if (listed != m_holders[category].Contains(const_cast<CAIAgent*>(agent))) {
        std::fprintf(stderr, "the King's set of holders differs from its list\n");
        std::abort();
    }
#endif
    return listed;
}

void CAIKing::AddHolder(uint32_t category, CAIAgent* agent) {
    CLinkedList<CAIAgent>& holders = m_holders[category];
    if (!agent || HoldsOn(category, agent))
        return;
    const float priority = PriorityOf(agent);
    CLinkedList<CAIAgent>::CListPosition position = nullptr;
    holders.GetHeadPosition(position);
    while (position &&
           (position->removed || !position->item || PriorityOf(position->item) <= priority))
        position = position->next;
    if (holders.InsertBefore(agent, position))
        m_holderSet[category].insert(agent);
}

namespace {

CAIResourceRequest* EnsureRequest(CAIAgent* requester, uint32_t category, bool& made) {
    CAIResourceRequest*& slot = requester->RequestSlot(category);
    made = slot == nullptr;
    if (made)
        slot = new CAIResourceRequest(category, requester);
    return slot;
}

} // namespace

void CAIKing::RequestMoney(CAIAgent* requester, float amount) {
    if (!requester)
        return;
    const bool post = !(m_pools.money < amount && m_holders[AIRES_MONEY].IsEmpty());
    bool made = false;
    CAIResourceRequest* request = EnsureRequest(requester, AIRES_MONEY, made);
    if (made)
        Enqueue(AIRES_MONEY, request, post);
    request->SetAmount(request->amount + amount);
}

namespace {

// The four plain requests of the pools after money.
void RequestPool(CAIKing& king, CAIAgent* requester, uint32_t category, float amount) {
    if (!requester)
        return;
    const bool post = amount <= king.GetResource(category);
    bool made = false;
    CAIResourceRequest* request = EnsureRequest(requester, category, made);
    if (made)
        king.Enqueue(category, request, post);
    request->SetAmount(request->amount + amount);
}

} // namespace

void CAIKing::RequestManpower(CAIAgent* requester, float amount) {
    RequestPool(*this, requester, AIRES_MANPOWER, amount);
}

void CAIKing::RequestColonists(CAIAgent* requester, float amount) {
    RequestPool(*this, requester, AIRES_COLONISTS, amount);
}

void CAIKing::RequestDiplomats(CAIAgent* requester, float amount) {
    RequestPool(*this, requester, AIRES_DIPLOMATS, amount);
}

void CAIKing::RequestMerchants(CAIAgent* requester, float amount) {
    RequestPool(*this, requester, AIRES_MERCHANTS, amount);
}

void CAIKing::RequestArmies(CAIAgent* requester, float strength, int32_t first, int32_t second,
                            CProvince* destination, int32_t kind) {
    if (!requester)
        return;
    bool made = false;
    CAIResourceRequest* request = EnsureRequest(requester, AIRES_ARMIES, made);
    if (made) {
        request->SetAmount(strength);
        request->first = first;
        request->second = second;
        request->destination = destination;
        request->kind = kind;
    } else {
        request->SetAmount(request->amount + strength);
    }
    if (made)
        Enqueue(AIRES_ARMIES, request, true);
    else
        PostResourceTick(AIRES_ARMIES);
}

void CAIKing::RequestFleets(CAIAgent* requester, float strength, int32_t ships,
                            CProvince* destination, int32_t kind) {
    if (!requester)
        return;
    bool made = false;
    CAIResourceRequest* request = EnsureRequest(requester, AIRES_FLEETS, made);
    if (made) {
        request->SetAmount(strength);
        request->ships = std::max(ships, 0);
        request->destination = destination;
        request->kind = kind;
        Enqueue(AIRES_FLEETS, request, true);
    } else {
        request->SetAmount(request->amount + strength);
        request->ships += std::max(ships, 0);
        PostResourceTick(AIRES_FLEETS);
    }
}

namespace {

void RequestPlace(CAIKing& king, CAIAgent* requester, uint32_t category, CProvince* destination) {
    if (!requester)
        return;
    bool made = false;
    CAIResourceRequest* request = EnsureRequest(requester, category, made);
    if (made)
        king.Enqueue(category, request, true);
    request->SetAmount(request->amount + 1.0f);
    request->destination = destination;
}

} // namespace

void CAIKing::RequestRecruitProvince(CAIAgent* requester, CProvince* destination) {
    RequestPlace(*this, requester, AIRES_RECRUIT_PROVINCE, destination);
}

void CAIKing::RequestShipyardPort(CAIAgent* requester, CProvince* destination) {
    RequestPlace(*this, requester, AIRES_SHIPYARD_PORT, destination);
}

void CAIKing::ReleaseAll(CAIAgent* agent) {
    if (!agent)
        return;
    for (uint32_t c = 0; c < kAIResourceCount; ++c) {
        CLinkedList<CAIAgent>& holders = m_holders[c];
        if (!HoldsOn(c, agent)) {
            // Not on the list: nothing to search for.
        } else if (CLinkedList<CAIAgent>::Node* node = holders.Find(agent)) {
            m_holderSet[c].erase(agent);
            if (m_holderWalk) {
                node->item = nullptr;
                m_holdersVoided[c] = true;
            } else {
                holders.RemoveNode(node);
            }
        }
        CAIResourceRequest*& slot = agent->RequestSlot(c);
        if (slot) {
            slot->Clear();
            slot->requester = nullptr;
            slot = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------
// Serving a category

void CAIKing::SweepVoidedHolders(uint32_t category) {
    CLinkedList<CAIAgent>& holders = m_holders[category];
    if (!m_holdersVoided[category]) {
#ifndef NDEBUG
        // A debug build walks the list all the same: nothing voided may be
        // left on it.
        CLinkedList<CAIAgent>::CListPosition check = nullptr;
        for (holders.GetHeadPosition(check); check; check = check->next)
            if (!check->item) {
                std::fprintf(stderr, "a voided holder was left unswept\n");
                std::abort();
            }
#endif
        return;
    }
    m_holdersVoided[category] = false;
    CLinkedList<CAIAgent>::CListPosition sweep = nullptr;
    holders.GetHeadPosition(sweep);
    while (sweep) {
        CLinkedList<CAIAgent>::CListPosition next = sweep->next;
        if (!sweep->item)
            holders.RemoveNode(sweep);
        sweep = next;
    }
}

namespace {

// Offers each unit the list holds now to the ministers, in the list's
// order, passing over those an earlier offer took out of the list. Most
// offers are turned down and leave the list as it was: while its change
// stamp stands, every unit of the copy is still in it without a search.
// The copy is kept for the next round, which takes it as it is while the
// stamp still stands (a round within this one's offers makes its own).
template <class Assign>
void AssignEachStillHeld(CUnitList& list, CAIKing::UnitsCopy& kept, Assign&& assign) {
    std::vector<CUnit*> units = std::move(kept.units);
    const uint64_t keptAt = kept.stamp;
    kept = {};
    const uint64_t unchanged = list.GetChangeStamp();
    if (keptAt != unchanged) {
        units.clear();
        units.reserve(list.GetCount());
        ForEachInPlace(list, [&units](CUnit* unit) { units.push_back(unit); });
    }
#ifndef NDEBUG
    // A debug build copies the list afresh: the kept copy must equal it.
    std::vector<CUnit*> walked;
    ForEachInPlace(list, [&walked](CUnit* unit) { walked.push_back(unit); });
    if (walked != units) {
        std::fprintf(stderr, "the King's kept copy of its units went stale\n");
        std::abort();
    }
#endif
    for (CUnit* unit : units)
        if (list.StillContains(unit, unchanged))
            assign(unit);
    kept.units = std::move(units);
    kept.stamp = unchanged;
}

} // namespace

void CAIKing::ProcessCategory(uint32_t category) {
    if (category >= kAIResourceCount)
        return;
    m_pending[category] = false;
    CLinkedList<CAIResourceRequest>& queue = m_queues[category];
    CLinkedList<CAIResourceRequest>::CListPosition position = nullptr;
    queue.GetHeadPosition(position);
    // Armies are asked for by the exploration and native plans, the
    // garrisons and the land combats; one that turns an army down only
    // notes it (a rejection, a bounce, a request for more), which changes
    // nothing on the map: the routes searched in vain hold for the next
    // offers, to this plan or the next, until an army is taken or changes
    // hands, or a build plan is made.
    // The fleets, asked for mostly by the sea exploration plans, likewise:
    // a fleet turned down for want of a route teaches the round, and the
    // rounds after, the waters it could reach.
    std::optional<CAIRouteRefusals> refusals;
    CAIArmyFacts facts;
    // A recruiting place turned down is turned down for the round's next
    // requests alike, until one is given.
    const bool provinceFactsKept = m_provinceFactsKept;
    if (category == AIRES_RECRUIT_PROVINCE) {
        m_provinceFacts.Forget();
        m_provinceFactsKept = true;
    }
    if (category == AIRES_ARMIES)
        refusals.emplace(&m_routeReaches);
    else if (category == AIRES_FLEETS)
        refusals.emplace(&m_voyageReaches);
    while (position) {
        CAIResourceRequest* request = position->item;
        if (!position->removed && request && request->requester && !request->IsSatisfied()) {
            if (category == AIRES_ARMIES)
                GrantArmies(*request, refusals ? &*refusals : nullptr, &facts);
            else if (category == AIRES_FLEETS)
                GrantFleets(*request, refusals ? &*refusals : nullptr);
            else
                GrantFrom(this, *request);
            if (!request->IsUnitRequest() && request->requester && !request->IsSatisfied()) {
                const float wanted = PriorityOf(request->requester);
                m_holderWalk = true;
                CLinkedList<CAIAgent>& holders = m_holders[category];
                CLinkedList<CAIAgent>::CListPosition holder = nullptr;
                holders.GetHeadPosition(holder);
                while (holder && request->requester && !request->IsSatisfied()) {
                    CAIAgent* giver = holder->item;
                    if (!holder->removed && giver) {
                        if (PriorityOf(giver) + kAITakeMargin >= wanted)
                            break;
                        if (giver != request->requester)
                            GrantFrom(giver, *request);
                    }
                    holder = holder->next;
                }
                m_holderWalk = false;
                SweepVoidedHolders(category);
            }
        }
        position = position->next;
    }
    refusals.reset();
    m_provinceFactsKept = provinceFactsKept;

    queue.GetHeadPosition(position);
    while (position) {
        CLinkedList<CAIResourceRequest>::CListPosition next = position->next;
        CAIResourceRequest* request = position->item;
        if (request && (!request->requester || request->IsSatisfied())) {
            if (request->requester && request->requester->RequestSlot(category) == request)
                request->requester->RequestSlot(category) = nullptr;
            queue.RemoveNode(position);
            delete request;
        }
        position = next;
    }

    if (category == AIRES_ARMIES)
        AssignEachStillHeld(m_armies, m_armiesCopy,
                            [this](CUnit* unit) { AssignArmyToGeneral(unit); });
    else if (category == AIRES_FLEETS)
        AssignEachStillHeld(m_fleets, m_fleetsCopy,
                            [this](CUnit* unit) { AssignFleetToAdmiral(unit); });
}

void CAIKing::GrantFrom(CAIAgent* giver, CAIResourceRequest& request) {
    if (request.category == AIRES_RECRUIT_PROVINCE || request.category == AIRES_SHIPYARD_PORT)
        return GrantProvince(giver, request);
    const float x = std::min(request.amount, giver->GetResource(request.category));
    if (x <= 0.0f)
        return;
    request.SetAmount(request.amount - x);
    giver->GiveResource(request.category, request.requester, x);
    if (giver->IsActive() && giver->IsPlan()) {
        switch (request.category) {
        case AIRES_MONEY:
            RequestMoney(giver, x);
            break;
        default:
            RequestPool(*this, giver, request.category, x);
            break;
        }
    }
}

void CAIKing::GrantProvince(CAIAgent* giver, CAIResourceRequest& request) {
    CTemplateList<CProvince>* list = giver->GetProvinces();
    if (!list || !country)
        return;
    const bool recruit = request.category == AIRES_RECRUIT_PROVINCE;
    const auto self = static_cast<int32_t>(country->GetNumber());
    const bool kept = recruit && m_provinceFactsKept;
    const auto enemyIn = [&](const CProvince& province) {
        return kept ? m_provinceFacts.Of(province.GetNumber(), CAIProvinceFacts::kEnemy,
                                         [&] { return province.HasEnemyUnit(self); })
                    : province.HasEnemyUnit(self);
    };
    const auto recruitsIn = [&](int32_t id) {
        return kept ? m_provinceFacts.Of(id, CAIProvinceFacts::kRecruits,
                                         [&] { return country->CanRecruitLandUnits(id, 0, 0, 0); })
                    : country->CanRecruitLandUnits(id, 0, 0, 0);
    };
    CTerritoryRelations relations(request.destination);
    // The province with the lowest score the country may use, the first of
    // equal ones. The country's leave to recruit only takes provinces out
    // and costs more than the score: a province whose score would not beat
    // the best so far is passed over without asking it.
    const auto choose = [&](bool askAll) {
        CProvince* best = nullptr;
        float bestScore = 0.0f;
        ForEachInPlace(*list, [&](CProvince* province) {
            if (!province || province->aiHolder != giver)
                return;
            const int32_t id = province->GetNumber();
            float score =
                request.destination ? SquaredDistance(*request.destination, *province) : 0;
            const int32_t relation = relations.Of(*province);
            if (recruit) {
                if (askAll && !country->CanRecruitLandUnits(id, 0, 0, 0))
                    return;
                const float relationTerm = relation == 1   ? 40000.0f
                                           : relation == 2 ? 4000000.0f
                                                           : 0.0f;
                // Without the enemy's share the score is no higher (a sum
                // of floats grows with a term): one that would not beat the
                // best even so is passed over before the units are looked at.
                if (!askAll && best && !(score + relationTerm < bestScore))
                    return;
                if (askAll ? province->HasEnemyUnit(self) : enemyIn(*province))
                    score += 250000.0f;
                score += relationTerm;
                if (best && !(score < bestScore))
                    return;
                if (!askAll && !recruitsIn(id))
                    return;
            } else {
                if (!country->CanBuildShips(id, 0, 0, 0) || province->HasEnemyUnit(self))
                    return;
                if (province->HasShipyard())
                    score -= 9000000.0f;
                if (province->blockaded)
                    score += 9000000.0f;
                if (relation != 0)
                    score += 1000000.0f;
            }
            if (!best || score < bestScore) {
                best = province;
                bestScore = score;
            }
        });
        return best;
    };
    CProvince* best = choose(false);
#ifndef NDEBUG
    // A debug build asks the leave of every province: the choice must be
    // the same.
    if (choose(true) != best) {
        std::fprintf(stderr, "a province grant passed over the province to choose\n");
        std::abort();
    }
#endif
    if (!best)
        return;
    request.Clear();
    if (recruit)
        giver->GiveProvince(request.requester, best);
    else
        giver->GiveSeaZone(request.requester, best);
    if (giver != this && giver->IsActive() && giver->IsPlan()) {
        if (recruit)
            RequestRecruitProvince(giver, best);
        else
            RequestShipyardPort(giver, best);
    }
    // What the province given sets going may change what was learnt.
    m_provinceFacts.Forget();
}

namespace {

// The plan that holds the unit, when its holder is one.
CAIPlan* HoldingPlan(const CUnit& unit) {
    CAIAgent* agent = unit.GetAIAgent();
    return agent ? agent->AsPlan() : nullptr;
}

// An army aboard ships belongs to no group.
std::optional<AIArmyRouteGroup> RouteGroupOf(const CUnit& army) {
    if (UnitCarrier(army))
        return std::nullopt;
    return AIArmyRouteGroup{army.GetLocation(),      army.trespassing != 0,
                            army.CanExplore(),       army.GetSize() / kMenPerCityLevel,
                            ArmyTransportNeed(army), army.GetPathCostFactor()};
}

// The place of the units' standing clock in RouteWorldOf's answer.
constexpr size_t kRouteWorldStanding = 2;

// What the routes of a country's armies, overland and by sea, read of the
// world beyond the armies themselves and the goal asked, as clocks and
// stamps that move on with any change of it: the country's discoveries
// (the routes read no other's), the facts of the provinces (owners,
// controllers, natives, cities, fortresses, ports, sieges), the units
// standing anywhere that may be hostile, the country's relations (wars,
// peace, alliances, leave to pass), its units and shipping, the emperor
// and the treaty flags. While all of it stands still, an army group that
// found no route to a goal finds none again.
// (A fixed array: every round of offers asks for it, and makes no list.)
std::array<uint64_t, 8> RouteWorldOf(const CCountry& country) {
    uint64_t flags = 0;
    for (uint32_t i = 0; i < CGlobals::kEventFlags; ++i)
        flags |= static_cast<uint64_t>(g_globals.eventFlags[i]) << i;
    return {CountryDiscoveryClock(country.GetNumber()), ProvinceFactsClock(),
            // Of the units the routes ask only whether one hostile to
            // the country stands in the way: while the outlaws alone are,
            // only theirs count.
            OnlyOutlawsHostileKept(static_cast<int32_t>(country.GetNumber()))
                ? OutlawsStandingClock()
                : StandingClock(),
            CountryRelationsStamp(country.GetNumber()), country.m_units.GetChangeStamp(),
            static_cast<uint64_t>(AITransport::ShippingCapacityOf(&country)),
            static_cast<uint64_t>(g_globals.emperor), flags};
}

} // namespace

void CAIKing::GrantArmies(CAIResourceRequest& request, CAIRouteRefusals* refusals,
                          CAIArmyFacts* facts) {
    CAIAgent* requester = request.requester;
    if (!requester || !country)
        return;
    const std::vector<CUnit*>& armies = UnitsOfKind(country->m_units, false);
    CAIArmyFacts roundless;
    CAIArmyFacts& known = facts ? *facts : roundless;
    known.Begin(country->m_units.GetChangeStamp(), armies.size());
    const float limit = PriorityOf(requester) - 1.0f;
    const bool exploring = IsExploring(request);
    CandidateList kept;
    std::vector<Candidate>& candidates = *kept;
    CTerritoryRelations relations(request.destination);
    CAIGoalRefusals goals;
    // Until an offer changes anything, in this round and the next ones
    // while nothing the routes read has changed, an army of a group the
    // requester turned down for want of a route to the same goal is turned
    // down as that one was, without being offered.
    if (const std::array<uint64_t, 8> world = RouteWorldOf(*country); world != m_refusalsWorld) {
        // When only the units standing about moved, a refusal whose asking
        // refused no step for them holds: their coming or going opened
        // nothing for it.
        bool standingOnly = m_refusalsWorld.has_value();
        for (size_t i = 0; standingOnly && i < world.size(); ++i)
            standingOnly = i == kRouteWorldStanding || world[i] == (*m_refusalsWorld)[i];
        if (standingOnly)
            std::erase_if(m_routeRefusals,
                          [](const KeptRouteRefusal& kept) { return !kept.whoeverStands; });
        else
            m_routeRefusals.clear();
        m_refusalsWorld = world;
    }
    const ObjectId asker = requester->GetId();
    // Refusals of plans that turn an army down alike (for the same goal)
    // are shared by every plan of the kind: a plan made again for the goal
    // meets them.
    const CAIPlan* askingPlan = requester->AsPlan();
    const int32_t askerKind =
        askingPlan && askingPlan->RefusesAlikeForItsGoal() ? askingPlan->GetPlanType() : -1;
    const auto keptRefusal = [&](const std::optional<AIArmyRouteGroup>& group, int32_t goal) {
        return group && goal >= 0
                   ? std::ranges::find_if(m_routeRefusals,
                                          [&](const KeptRouteRefusal& kept) {
                                              return (askerKind >= 0 ? kept.askerKind == askerKind
                                                                     : kept.requester == asker) &&
                                                     kept.goal == goal && kept.group == *group;
                                          })
                   : m_routeRefusals.end();
    };
    // Each test only reads: the ones that turn most units away for little
    // (the plans holding them, the requester's rejections) come before the
    // unit's combat and leaders are looked at.
    const auto weigh = [&](size_t index, CUnit* unit) {
        if (unit->GetAIAgent() == requester || unit->GetLocation() == 0)
            return;
        if (const CAIPlan* plan = HoldingPlan(*unit))
            if (plan->GetPlanType() == AIPLAN_TRANSPORT || plan->GetRequestPriority() > limit)
                return;
        if (requester->HasRejected(unit) ||
            !known.Of(index, CAIArmyFacts::kFree, [unit] { return IsUnitFree(*unit); }))
            return;
        if (exploring
                ? !known.Of(index, CAIArmyFacts::kMayExplore, [unit] { return unit->CanExplore(); })
                : known.Of(index, CAIArmyFacts::kExplorerLeader,
                           [unit] { return unit->HasExplorerLeader(); }))
            return;
        const CProvince* at = GetProvince(unit->GetLocation());
        if (!at)
            return;
        float score = request.destination ? SquaredDistance(*request.destination, *at) : 0.0f;
        const int32_t relation = relations.Of(*at);
        score += relation == 2 ? 1000000.0f : relation == 1 ? 250000.0f : 0.0f;
        if (unit->GetAIAgent())
            score += 10000.0f;
        candidates.emplace_back(unit, score, candidates.size());
    };
    for (size_t index = 0; index < armies.size(); ++index) {
        if (candidates.size() >= kMaxCandidates)
            break;
        weigh(index, armies[index]);
    }
    SortCandidates(candidates);
    for (const Candidate& candidate : candidates) {
        if (!request.requester || request.IsSatisfied() || !requester->IsActive())
            break;
        CUnit* unit = candidate.unit;
        // The troops as they stand before the offer (a plan that takes the
        // army may merge it), rounded only when it is taken: most are not.
        const float troops[3] = {unit->GetStrength(2), unit->GetStrength(1), unit->GetStrength(0)};
#ifndef NDEBUG
        const int32_t rounded[3] = {unit->GetRoundedInfantry(), unit->GetRoundedCavalry(),
                                    unit->GetRoundedArtillery()};
#endif
        CAIAgent* holder = unit->GetAIAgent();
        const std::optional<AIArmyRouteGroup> group = RouteGroupOf(*unit);
        const int32_t goal = requester->RouteGoal();
        const auto refused = keptRefusal(group, goal);
        if (refused != m_routeRefusals.end()) {
            ++g_aiTally.armiesAnsweredUnoffered;
            requester->RefuseLikeBefore(unit);
            for (uint32_t id = 0; id < refused->ids; ++id)
                NewMachineObjectId();
            continue;
        }
        ++g_aiTally.armiesOffered;
        requester->TakeRouteRefusal();
        const uint32_t rolls = GameRandState();
        const ObjectIdsDrawn ids = IdsDrawnSoFar();
        const uint64_t stepsRefusedForUnits = g_stepsRefusedForUnits;
        if (!requester->OfferArmy(unit)) {
            const int64_t asked = requester->TakeRouteRefusal();
            if (unit->GetAIAgent() != holder) {
                known.Forget();
                goals.Forget();
                if (refusals)
                    refusals->Forget();
                m_routeRefusals.clear();
            } else if (asked >= 0 && group && goal >= 0 && goal == requester->RouteGoal() &&
                       GameRandState() == rolls) {
                // Only when the refusal drew no roll and no id but those the
                // asking drew: those are drawn again for each army of the
                // group.
                ObjectIdsDrawn expected = ids;
                expected.machine += static_cast<uint32_t>(asked);
                if (IdsDrawnSoFar() == expected)
                    m_routeRefusals.push_back({asker, askerKind, goal, *group,
                                               static_cast<uint32_t>(asked),
                                               g_stepsRefusedForUnits == stepsRefusedForUnits});
            }
            continue;
        }
        m_routeRefusals.clear();
        const int32_t infantry = CUnit::RoundUp(troops[0]);
        const int32_t cavalry = CUnit::RoundUp(troops[1]);
        const int32_t artillery = CUnit::RoundUp(troops[2]);
#ifndef NDEBUG
        // A debug build asked the unit's own rounding before the offer.
        if (infantry != rounded[0] || cavalry != rounded[1] || artillery != rounded[2]) {
            std::fprintf(stderr, "the King rounded an army's troops otherwise than the army\n");
            std::abort();
        }
#endif
        known.Forget();
        goals.Forget();
        if (refusals)
            refusals->Forget();
        request.SetAmount(request.amount - EstimateArmyPower(*country, static_cast<float>(infantry),
                                                             static_cast<float>(cavalry),
                                                             static_cast<float>(artillery)));
        request.granted[0] += infantry;
        request.granted[1] += cavalry;
        request.granted[2] += artillery;
        if (request.amount < 0.5f)
            request.Clear();
    }
    if (request.requester && !request.IsSatisfied() && !request.buildPlanAsked && !exploring) {
        request.buildPlanAsked = true;
        known.Forget();
        goals.Forget();
        if (refusals)
            refusals->Forget();
        m_routeRefusals.clear();
        auto* plan = new CAIBuildArmyPlan(this, 1000, 1000, 10);
        plan->Init(requester);
        plan->SetProvince(request.destination);
        plan->SetWanted(request.amount);
        requester->AddChild(plan);
        plan->Start();
    }
}

void CAIKing::GrantFleets(CAIResourceRequest& request, CAIRouteRefusals* refusals) {
    CAIAgent* requester = request.requester;
    if (!requester || !country)
        return;
    const float limit = PriorityOf(requester) - 1.0f;
    CandidateList kept;
    std::vector<Candidate>& candidates = *kept;
    CTerritoryRelations relations(request.destination);
    // As for the armies: the cheap tests that read no more than the unit's
    // holder and rejections first.
    const auto weigh = [&](CUnit* unit) {
        if (unit->GetAIAgent() == requester || unit->GetLocation() == 0)
            return;
        if (request.ships <= 0 && unit->GetStrength(0) + unit->GetStrength(1) < 0.1f)
            return;
        if (const CAIPlan* plan = HoldingPlan(*unit))
            if (plan->GetPlanType() == AIPLAN_TRANSPORT || plan->GetRequestPriority() > limit)
                return;
        if (requester->HasRejected(unit) || !IsUnitFree(*unit) || FleetCargoLoad(*unit) > 0)
            return;
        if (FleetDamage(*unit) >= kMostFleetDamage)
            return;
        const CProvince* at = GetProvince(unit->GetLocation());
        if (at && !at->IsSea() && at->portSeaZone)
            at = GetProvince(at->portSeaZone);
        if (!at)
            return;
        float score = request.destination ? SquaredDistance(*request.destination, *at) : 0.0f;
        const int32_t relation = relations.Of(*at);
        score += relation == 2 ? 64000000.0f : relation == 1 ? 9000000.0f : 0.0f;
        if (unit->GetAIAgent())
            score += 250000.0f;
        candidates.emplace_back(unit, score, candidates.size());
    };
    for (CUnit* unit : UnitsOfKind(country->m_units, true)) {
        if (candidates.size() >= kMaxCandidates)
            break;
        weigh(unit);
    }
    SortCandidates(candidates);
    for (const Candidate& candidate : candidates) {
        if (!request.requester || request.IsSatisfied() || !requester->IsActive())
            break;
        CUnit* unit = candidate.unit;
        const auto warships = static_cast<int32_t>(std::ceil(unit->GetStrength(0)));
        const auto galleys = static_cast<int32_t>(std::ceil(unit->GetStrength(1)));
        const auto transports = static_cast<int32_t>(std::ceil(unit->GetStrength(2)));
        CAIAgent* holder = unit->GetAIAgent();
        if (!requester->OfferFleet(unit)) {
            if (refusals && unit->GetAIAgent() != holder)
                refusals->Forget();
            continue;
        }
        if (refusals)
            refusals->Forget();
        request.SetAmount(request.amount - EstimateFleetPower(*country,
                                                              static_cast<float>(warships),
                                                              static_cast<float>(galleys)));
        if (request.amount < 0.9f)
            request.amount = 0.0f;
        request.ships = std::max(0, request.ships - (galleys + 2 * transports + warships));
        request.granted[0] += warships;
        request.granted[1] += galleys;
        request.granted[2] += transports;
    }
}

float SquaredDistance(const CProvince& a, const CProvince& b) {
    float dx = static_cast<float>(a.unitPosition.x - b.unitPosition.x);
    if (dx > 9472.0f)
        dx -= 18944.0f;
    else if (dx < -9472.0f)
        dx += 18944.0f;
    const float dy = static_cast<float>(a.unitPosition.y - b.unitPosition.y);
    return dx * dx + dy * dy;
}
