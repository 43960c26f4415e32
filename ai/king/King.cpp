/*
 * Runs a computer-led country: the King takes over its units, provinces and stocks, sets up
 * standing agents, Generals per land territory and Admirals per sea, and on each timer tick renews
 * budget, force goals, building plans, tolerance and resource queues. Start fills this state and
 * Stop empties it again, so the two must mirror each other. Units the King holds are passed on to
 * the minister that fits best. Plans report their end through ChildEnded, which frees the slot or
 * flag that kept a second one from starting. A register of living Kings lets others test a King
 * pointer before they use it.
 */
#include "ai/king/King.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ai/AINotify.h"
#include "ai/AIPlan.h"
#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/king/ProvincePlan.h"
#include "ai/king/StandingAgents.h"
#include "ai/military/Defence.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/core/CountryReligion.h"
#include "engine/CriticalError.h"
#include "engine/ListWalk.h"
#include "engine/Random.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

// Start subscribes to these three notices and Stop must drop the same three.
constexpr uint32_t kNoticeWar = 19;
constexpr uint32_t kNoticePeace = 18;
constexpr uint32_t kNoticeOwnerChange = 22;

// Returns a copy, so callers may change the country's list while they go through the result. Ids
// outside the province range and ids without a province are left out.
std::vector<CProvince*> OwnedProvinces(const CCountry& country) {
    std::vector<CProvince*> provinces;
    const_cast<CIntList&>(country.m_ownedProvinces).ForEach([&provinces](int32_t id) {
        if (id >= kFirstProvinceId && id <= kLastProvinceId)
            if (CProvince* province = GetProvince(id))
                provinces.push_back(province);
    });
    return provinces;
}

// A copy for the same reason: handing units to agents must not disturb the list being walked.
std::vector<CUnit*> UnitsOf(const CCountry& country) {
    std::vector<CUnit*> units;
    const_cast<CLinkedList<CUnit>&>(country.m_units).ForEach([&units](CUnit* unit) {
        if (unit)
            units.push_back(unit);
    });
    return units;
}

bool HasPort(const CProvince& province) {
    return province.portSeaZone != 0;
}

// Calls the function with each province of OwnedProvinces, in its order,
// while it answers true; for the tick's reads, which change no list.
template <class F> void WalkOwnedProvinces(const CCountry& country, F&& call) {
    // Unlike OwnedProvinces this walks the live nodes without a copy. Removed nodes can still be
    // linked in, so each one is tested for its mark.
    CIntList::CListPosition position = nullptr;
    country.m_ownedProvinces.GetHeadPosition(position);
    for (; position; position = position->next) {
        const int32_t id = position->item;
        if (position->removed || id < kFirstProvinceId || id > kLastProvinceId)
            continue;
        if (CProvince* province = GetProvince(id))
            if (!call(*province))
                return;
    }
}

} // namespace

// Draws 20 to 39, halves it for a major country and quarters it in war, in whole numbers. A major
// country at war that draws 39 gets 19 and then 4; a draw of 20 gives 10 and then 2, which is also
// the floor.
int32_t KingTickDelay(const CCountry& country) {
    int32_t delay = GameRand() % 20 + 20;
    if (country.m_major)
        delay /= 2;
    if (country.IsAtWar())
        delay /= 4;
    return std::max(delay, 2);
}

namespace {

// The Kings alive, sorted by address: only searched, never walked in order.
std::vector<const CAIKing*>& LiveKings() {
    // Kept sorted with std::less, which orders unrelated pointers reliably where a plain
    // comparison need not. Every insert, erase and search must use the same order.
    static std::vector<const CAIKing*> kings;
    return kings;
}

// The last King asked about and the answer, good while no King came or
// went: most questions name the same King over and over.
struct LiveKingAnswer {
    // Raised by each King's constructor and destructor. askedAt holds the count at the last search
    // and starts at a value the counter does not have, so the first question always searches.
    uint64_t changes = 0;
    const CAIKing* asked = nullptr;
    uint64_t askedAt = ~uint64_t{0};
    bool live = false;
};

LiveKingAnswer& LastLiveKingAnswer() {
    static LiveKingAnswer answer;
    return answer;
}

} // namespace

// Compares addresses and never looks into the object, so it may be asked about a King already
// deleted. A new King at an old address counts as live.
bool CAIKing::IsLive(const CAIKing* king) {
    if (!king)
        return false;
    LiveKingAnswer& last = LastLiveKingAnswer();
    const std::vector<const CAIKing*>& kings = LiveKings();
    // A different King or any change in the register makes the kept answer void.
    if (king != last.asked || last.askedAt != last.changes) {
        last.asked = king;
        last.askedAt = last.changes;
        last.live = std::binary_search(kings.begin(), kings.end(), king, std::less<>());
    }
#ifndef NDEBUG
    // A debug build searches too: the kept answer must never differ.
    if (last.live != std::binary_search(kings.begin(), kings.end(), king, std::less<>())) {
        std::fprintf(stderr, "the kept answer whether a King lives went stale\n");
        std::abort();
    }
#endif
    return last.live;
}

CAIKing::CAIKing(CCountry* owner) : CAIAgent(owner) {
    std::vector<const CAIKing*>& kings = LiveKings();
    // Inserting at the lower bound keeps the register sorted for the binary search.
    kings.insert(std::lower_bound(kings.begin(), kings.end(), this, std::less<>()), this);
    ++LastLiveKingAnswer().changes;
}

CAIKing::~CAIKing() {
    // Nothing filed here may point at the agents about to go.
    for (uint32_t c = 0; c < kAIResourceCount; ++c) {
        // The requests are cut loose from both sides here but deleted further down, after the
        // agents. An agent destroyed in between finds no slot pointing at a request of this King.
        m_queues[c].ForEach([c](CAIResourceRequest* request) {
            if (request->requester && request->requester->RequestSlot(c) == request)
                request->requester->RequestSlot(c) = nullptr;
            request->requester = nullptr;
        });
        m_holders[c].RemoveAll();
        m_holderSet[c].clear();
    }
    // Released agents whose kill has not run, then the children; each one
    // deleted takes itself (and its own children) off the dying list.
    while (!m_dying.IsEmpty()) {
        CLinkedList<CAIAgent>::CListPosition position = nullptr;
        m_dying.GetHeadPosition(position);
        CAIAgent* agent = position->item;
        m_dying.RemoveNode(position);
        delete agent;
    }
    while (!children.IsEmpty()) {
        CLinkedList<CAIAgent>::CListPosition position = nullptr;
        children.GetHeadPosition(position);
        CAIAgent* child = position ? position->item : nullptr;
        // Unlinked before the delete, so the list never holds a pointer to a destroyed child.
        children.RemoveNode(position);
        delete child;
    }
    // The King leaves the register only after its agents are gone; while they were being deleted
    // IsLive still answered true for it.
    std::vector<const CAIKing*>& kings = LiveKings();
    const auto found = std::lower_bound(kings.begin(), kings.end(), this, std::less<>());
    if (found != kings.end() && *found == this)
        kings.erase(found);
    ++LastLiveKingAnswer().changes;
    for (CLinkedList<CAIResourceRequest>& queue : m_queues) {
        // The list holds plain pointers: the walk frees the requests and RemoveAll then drops the
        // nodes.
        queue.ForEach([](CAIResourceRequest* request) { delete request; });
        queue.RemoveAll();
    }
    DetachUnits(m_armies);
    DetachUnits(m_fleets);
    m_generals.RemoveAll();
    m_admirals.RemoveAll();
}

int CAIKing::HandleEvent(COVEvent& event) {
    if (event.GetType() == EVT_TICK_RESOURCE) {
        // An event without a category gets the first number past the valid ones, which the range
        // test below rejects. The event counts as consumed even when nothing is done.
        const uint32_t category = event.Payload().Holds(kTickResourceCategory)
                                      ? event.Payload().Get(kTickResourceCategory)
                                      : kAIResourceCount;
        if (active && category < kAIResourceCount)
            ProcessCategory(category);
        return EVENT_CONSUMED;
    }
    // Posted by PostAddOwnerArea after a General is made or peace returns; it leads to a fresh
    // split of the defence budget.
    if (event.GetType() == EVT_ADD_OWNERAREA) {
        if (active)
            RebalanceGenerals();
        return EVENT_CONSUMED;
    }
    return CAIAgent::HandleEvent(event);
}

// ---------------------------------------------------------------------------
// Start, stop, the tick

void CAIKing::Start() {
    // Takes over what the country has, then starts the base agent, the standing agents, the
    // ministers and last the notices and the timer. Later steps build on earlier ones, so the
    // order matters.
    if (!country)
        return;
    // Every unit is first taken by the King himself, since no Generals or Admirals exist yet.
    for (CUnit* unit : UnitsOf(*country)) {
        if (unit->IsFleet())
            OfferFleet(unit);
        else
            OfferArmy(unit);
    }
    for (CProvince* province : OwnedProvinces(*country)) {
        if (!m_provinces.Contains(province))
            m_provinces.AddTail(province);
        SetHolder(*province, this);
    }
    // The stocks are entered once, from the country's present figures. Stop resets the pools, or a
    // second Start would count them twice.
    AddMoney(country->m_treasury);
    AddMerchants(country->m_merchants);
    AddManpower(country->m_manpower);
    AddColonists(country->m_colonists);
    AddDiplomats(country->m_diplomats);
    CAIAgent::Start();

    // Parent and child are linked before the agent starts, so it can already reach the King from
    // its own Start.
    auto addStanding = [this](CAIAgent* agent) {
        agent->Init(this);
        AddChild(agent);
        agent->Start();
        return agent;
    };
    addStanding(new CAIMerchantAgent(this));
    m_diplomacyMinister = new CAIDiplomacyMinister(this);
    addStanding(m_diplomacyMinister);
    addStanding(new CAIExplorer(this));
    addStanding(new CAIBuildingAgent(this));
    // The relation agents take the diplomacy minister in Init yet are children of the King. Slots
    // of numbers that are no ordinary country stay null.
    for (uint32_t number = 0; number < m_relationAgents.size(); ++number) {
        if (!IsOrdinaryCountry(number))
            continue;
        auto* agent = new CAIRelationAgent(this, number);
        agent->Init(m_diplomacyMinister);
        AddChild(agent);
        m_relationAgents[number] = agent;
    }
    // A second pass, so that the table is complete before the first of them starts.
    for (CAIRelationAgent* agent : m_relationAgents)
        if (agent)
            agent->Start();
    ChooseManufactory();

    // Copied first, because creating Generals and Admirals runs much other code while the
    // territories are gone through.
    std::vector<CLandTerritory*> territories;
    country->m_territories.ForEach(
        [&territories](CLandTerritory* territory) { territories.push_back(territory); });
    for (CLandTerritory* territory : territories) {
        if (active) {
            CreateGeneral(territory);
            PostAddOwnerArea();
        }
        // Each sea that touches a territory gets an Admiral. Two territories on one sea ask twice,
        // and CreateAdmiral ignores the second call.
        territory->GetLinks().ForEach([this](CTerritoryLink* link) {
            if (link && link->territory && link->territory->GetKind() == TERRITORY_SEA)
                CreateAdmiral(link->territory);
        });
    }
    Subscribe(kNoticeWar, false);
    Subscribe(kNoticePeace, false);
    Subscribe(kNoticeOwnerChange, false);
    // Starts the chain of ticks; from then on OnTimer renews it.
    ScheduleTick();
}

void CAIKing::Stop() {
    // Notices are given up first, so none reaches a King that is half taken down.
    Unsubscribe(kNoticeWar);
    Unsubscribe(kNoticePeace);
    Unsubscribe(kNoticeOwnerChange);
    CAIAgent::Stop();
    // These lists and the table only point at children that the base class's Stop has dealt with,
    // so they are emptied to leave no stale pointer.
    m_generals.RemoveAll();
    m_admirals.RemoveAll();
    m_relationAgents.fill(nullptr);
    m_diplomacyMinister = nullptr;
    // Goes through all units of the country, not just those the King holds, because ministers and
    // plans have units too.
    if (country)
        for (CUnit* unit : UnitsOf(*country))
            unit->SetAIAgent(nullptr);
    m_armies.RemoveAll();
    m_fleets.RemoveAll();
    // Start adds the country's stocks to the pools, so they must be back at zero by then.
    m_pools = AIPools{};
}

void CAIKing::NoteDying(CAIAgent* agent) {
    // The destructor deletes every entry, so an agent listed twice would be deleted twice, and the
    // King itself must never be in it.
    if (agent && agent != this && !m_dying.Contains(agent))
        m_dying.AddTail(agent);
}

void CAIKing::ScheduleTick() {
    // The delay is drawn anew each time, so a war or peace shows in the pace from the next tick
    // on.
    if (country)
        PostTimer(KingTickDelay(*country), 0);
}

void CAIKing::PostAddOwnerArea() {
    ExecuteEvent(std::make_unique<COVSimpleEvent>(EVT_ADD_OWNERAREA, GetId()));
}

// An inactive King does nothing but still sets the next timer, so the chain never breaks while it
// has a country.
void CAIKing::OnTimer(uint32_t) {
    if (active && country) {
        ++m_ticks;
        AllocateBudget();
        ChooseManufactory();
        // Must come before the two building steps, which compare the country's units with the
        // goals set here.
        ComputeForceGoals();
        PlanFleetBuilding();
        PlanArmyBuilding();
        SetReligiousTolerance();
        // The ids are copied because destroying a trading post may change the controlled list. The
        // owner test picks out provinces this country controls but does not own.
        std::vector<int32_t> supply;
        ForEachInPlace(country->m_controlledProvinces,
                       [&supply](int32_t id) { supply.push_back(id); });
        for (int32_t id : supply) {
            const CProvince* province = GetProvince(id);
            if (province &&
                province->GetOwnerNumber() != static_cast<int32_t>(country->GetNumber()) &&
                country->CanDestroyTradingPost(id))
                SendDestroyTradingPost(static_cast<uint32_t>(id));
        }
        DisbandOrAbandon();
        // Posts one event per category with open requests; HandleEvent then serves that category.
        for (uint32_t c = 0; c < kAIResourceCount; ++c)
            if (!m_queues[c].IsEmpty())
                PostResourceTick(c);
    }
    ScheduleTick();
}

// ---------------------------------------------------------------------------
// Force goals and building

int32_t CAIKing::OwnedProvinceCount() {
    // Counted again only when the country's list changed since (or the
    // provinces are gone): most ticks find it as it was.
    const uint64_t stamp = country->m_ownedProvinces.GetChangeStamp();
    if (stamp != m_ownedCountStamp || g_provincesTornDown) {
        m_ownedCount = 0;
        WalkOwnedProvinces(*country, [this](CProvince&) {
            ++m_ownedCount;
            return true;
        });
        // A count taken while the provinces are torn down is filed under 0 and not under the
        // list's stamp, so it is not taken for a good one later.
        m_ownedCountStamp = g_provincesTornDown ? 0 : stamp;
    }
#ifndef NDEBUG
    // A debug build counts afresh: the kept count must equal it.
    int32_t counted = 0;
    WalkOwnedProvinces(*country, [&counted](CProvince&) {
        ++counted;
        return true;
    });
    if (counted != m_ownedCount) {
        std::fprintf(stderr, "the King's count of owned provinces went stale\n");
        std::abort();
    }
#endif
    return m_ownedCount;
}

void CAIKing::ComputeForceGoals() {
    const int32_t provinces = OwnedProvinceCount();
    // Goals 0 to 2 are infantry, cavalry and artillery in men, 3 to 5 warships, galleys and
    // transports in ships. Twelve provinces want 12,000 infantry.
    m_goals[0] = provinces * 1000;
    m_goals[1] = country->MayRaiseCavalry() ? 4000 : 0;
    (void)country->MayRaiseArtillery();
    m_goals[2] = 0;
    const auto admirals = static_cast<int32_t>(m_admirals.GetCount());
    // Two transports for each sea with an Admiral, doubled for a colonial nation: three seas give
    // 6 or 12.
    m_goals[5] = 2 * admirals * (country->IsColonialNation() ? 2 : 1);

    // The countries that border this one, by the province recount.
    const int32_t shipyards = country->m_figures.shipyards;
    // Indexed by country number, the same index as g_countries; the own number is left out.
    std::array<bool, kCountrySlots> rivals{};
    for (size_t n = 0; n < rivals.size(); ++n)
        rivals[n] = country->m_figures.neighbour[n] != 0 && n != country->GetNumber();
    // The four sea powers always watch one another.
    static constexpr uint32_t kSeaPowers[] = {1, 2, 4, 8};
    if (std::find(std::begin(kSeaPowers), std::end(kSeaPowers), country->GetNumber()) !=
        std::end(kSeaPowers))
        for (uint32_t power : kSeaPowers)
            if (power != country->GetNumber())
                rivals[power] = true;

    // Two seas, ten provinces at a colonial base of 0.35 and one shipyard give 4 + 3 + 2 = 9, the
    // middle part being cut to a whole number.
    int32_t naval = 2 * admirals +
                    static_cast<int32_t>(static_cast<float>(provinces) * ColonialBase(*country)) +
                    2 * shipyards;
    // A navy the taxes cannot keep is wanted at none: then the rivals'
    // ships need no counting.
    const float upkeep =
        country->GetWarshipUpkeep() + country->GetGalleyUpkeep() + country->GetTransportUpkeep();
    // The limit is a third of the monthly tax income.
    const bool unaffordable = country->m_monthlyTaxIncome * 0.33333334f < upkeep;
    float strongest = 0.0f;
    for (size_t n = 0; n < rivals.size() && !unaffordable; ++n)
        if (rivals[n] && g_countries[n]) {
            const auto counts = g_countries[n]->GetUnitCounts();
            strongest = std::max(strongest, static_cast<float>(counts[CCountry::UNIT_WARSHIPS] +
                                                               counts[CCountry::UNIT_GALLEYS]));
        }
    // The goal rises to the largest single rival's warships and galleys together, not to the sum
    // of all rivals.
    if (static_cast<float>(naval) < strongest)
        naval = static_cast<int32_t>(strongest);
    m_goals[3] = naval;
    m_goals[4] = 0;
    static constexpr uint32_t kGalleyPowers[] = {10, 11, 22, 26};
    if (std::find(std::begin(kGalleyPowers), std::end(kGalleyPowers), country->GetNumber()) !=
        std::end(kGalleyPowers)) {
        // These countries rely on galleys: a naval goal of 9 becomes 18 galleys and 4 warships.
        // The galley goal has to be set first, from the full figure.
        m_goals[4] = 2 * naval;
        m_goals[3] = naval / 2;
    }
    // Last, so that it overrides every branch above, transports included.
    if (unaffordable)
        m_goals[3] = m_goals[4] = m_goals[5] = 0;
}

void CAIKing::PlanArmyBuilding() {
    // Armies are raised only in war and by one plan at a time; ChildEnded clears the pointer when
    // the plan is over.
    if (!country->IsAtWar() || m_armyPlan)
        return;
    const auto counts = country->GetUnitCounts();
    // Each arm is held at 0 or above, so a surplus in one does not hide a lack in another: 500
    // infantry short and 300 cavalry over still need 500.
    const int32_t need = std::max(0, m_goals[0] - counts[CCountry::UNIT_INFANTRY]) +
                         std::max(0, m_goals[1] - counts[CCountry::UNIT_CAVALRY]) +
                         std::max(0, m_goals[2] - counts[CCountry::UNIT_ARTILLERY]);
    if (need <= 0)
        return;
    // The plan sizes the need as power of all arms, and a small shortfall of
    // cavalry comes out as infantry: a country short of a few hundred
    // horsemen would raise foot soldiers at every tick of a war, far past
    // its goal. Only a plan that raises an arm still short of its goal is
    // started.
    const CAIBuildArmyPlan::Sizing sizing = CAIBuildArmyPlan::SizeFor(
        *country, static_cast<float>(need), 0, 0, 1.0f, 1.0f, country->GetCapital());
    // Must follow the order of goals 0 to 2, because the loop uses one index for the plan's
    // counts, the country's counts and the goals.
    static constexpr std::array kArms = {CCountry::UNIT_INFANTRY, CCountry::UNIT_CAVALRY,
                                         CCountry::UNIT_ARTILLERY};
    bool wanted = false;
    for (size_t arm = 0; arm < kArms.size(); ++arm)
        wanted = wanted || (sizing.counts[arm] > 0 && counts[kArms[arm]] < m_goals[arm]);
    if (!wanted)
        return;
    // Priority 65 is well above the 10 of fleet building, so armies in war come first.
    auto* plan = new CAIBuildArmyPlan(this, 1000, 1000, 10);
    plan->Init(this);
    plan->SetWanted(static_cast<float>(need));
    plan->SetProvince(country->GetCapital());
    plan->SetPriority(65.0f);
    AddChild(plan);
    plan->Start();
    m_armyPlan = plan;
}

void CAIKing::PlanFleetBuilding() {
    const auto counts = country->GetUnitCounts();
    // Orders at most ten ships of a class at a time: a goal of 18 with 3 at hand asks for 10, and
    // a surplus asks for 0.
    const int32_t w = std::clamp(m_goals[3] - counts[CCountry::UNIT_WARSHIPS], 0, 10);
    const int32_t g = std::clamp(m_goals[4] - counts[CCountry::UNIT_GALLEYS], 0, 10);
    const int32_t t = std::clamp(m_goals[5] - counts[CCountry::UNIT_TRANSPORTS], 0, 10);
    // A running plan gets the new figures, zeros too, so its orders can shrink when the goals
    // fall.
    if (m_fleetPlan) {
        m_fleetPlan->Update(w, g, t);
        return;
    }
    if (w < 1 && g < 1 && t < 1)
        return;
    // The navy counts ships one by one: a squadron is one ship of its kind.
    auto* plan =
        new CAIBuildFleetPlan(this, kShipsPerSquadron, kShipsPerSquadron, kShipsPerSquadron);
    plan->Init(this);
    plan->SetProvince(country->GetCapital());
    plan->SetPriority(10.0f);
    m_fleetPlan = plan;
    AddChild(plan);
    plan->Start();
    // A new plan gets its figures the same way as a running one.
    plan->Update(w, g, t);
}

// Gives each religion points by its part of the tax income, sets those without income to -10 and
// spends the points gained that way on raising the others to 10. The new table is sent only if it
// differs from the present one.
void CAIKing::SetReligiousTolerance() {
    std::array<float, 8> t{};
    std::array<float, 8> income{};
    float total = 0.0f;
    WalkOwnedProvinces(*country, [&income, &total](CProvince& province) {
        const int32_t religion = province.GetReligion();
        // Keeps the number within the eight slots; provinces with another value count for nothing.
        if (religion < 0 || religion > 7)
            return true;
        const float tax = province.GetTaxIncome();
        income[static_cast<size_t>(religion)] += tax;
        total += tax;
        return true;
    });
    float s = 0.0f;
    float r = 0.0f;
    for (uint32_t rel = 0; rel < 8; ++rel) {
        if (!IsReligionAvailable(rel) || total == 0.0f)
            continue;
        // s gathers the points given and r the points freed. Taxes of 80 and 20 give 8 and 2, so s
        // = 10; six further religions without income give r = 60.
        if (income[rel] < 1.0f) {
            t[rel] = -10.0f;
            r += 10.0f;
        } else {
            // Cut to whole points, so the sum can fall below 10: three equal parts give 3 + 3 + 3
            // = 9.
            t[rel] = std::trunc(income[rel] * 10.0f / total);
            s += t[rel];
        }
    }
    // s is a divisor below and would be 0 if every part were cut to 0.
    s = std::max(s, 1.0f);
    // With too few freed points, or no income at all, only the state religion is raised. The
    // remainder keeps its index inside the table.
    if (r <= s || total == 0.0f) {
        t[country->m_religion.stateReligion % 8] = 10.0f;
    } else {
        float q = r - s;
        for (uint32_t rel = 0; rel < 8; ++rel) {
            if (!IsReligionAvailable(rel) || income[rel] <= 0.999f || t[rel] >= 10.0f ||
                std::trunc(t[rel] / s) == 0.0f)
                continue;
            float k = std::trunc(q * t[rel] / s);
            if (t[rel] + k > 10.0f)
                k = std::trunc(10.0f - t[rel]);
            t[rel] += k;
            r -= k;
        }
        q = r - s;
        // Fills the religions up in number order while points last. With 8 and 2 points and q =
        // 50, the first costs 2 and the second 8, both reach 10 and 40 are left over.
        for (uint32_t rel = 0; rel < 8 && q >= 1.0f; ++rel) {
            if (!IsReligionAvailable(rel) || income[rel] <= 0.999f || t[rel] >= 10.0f)
                continue;
            q = std::trunc(q - (10.0f - t[rel]));
            t[rel] = 10.0f;
        }
    }
    for (uint32_t rel = 0; rel < 8; ++rel) {
        // Compared as whole numbers so that fractions cause no message. One difference is enough,
        // as the request carries all eight values.
        if (std::trunc(t[rel]) != std::trunc(country->m_religion.GetTolerance(rel))) {
            country->SendChangeTolerance(t);
            return;
        }
    }
}

// Looks for one unit to give up and sends at most one request per tick; others that qualify wait
// for later ticks.
void CAIKing::DisbandOrAbandon() {
    bool coastal = false;
    WalkOwnedProvinces(*country, [&coastal](CProvince& province) {
        // Stops at the first province with a port, as one is enough to keep a fleet.
        coastal = HasPort(province);
        return !coastal;
    });
    const float yearlyTax = country->m_monthlyTaxIncome * 12.0f;
    const bool atWar = country->IsAtWar();
    // The naval classes' upkeep and ship counts, read once for the walk
    // (nothing changes before the one disbanding ends it).
    struct NavalClass {
        float upkeep;
        int32_t count;
    };
    std::array<NavalClass, 3> classes{};
    bool classesRead = false;
    // A fleet's share of a class is at most the class's upkeep: the class
    // counts every ship of the country's fleets (with the ships kept apart
    // from them, never fewer). When the classes' upkeep together is within
    // the yearly tax (with a margin far above the rounding of the shares),
    // no fleet's share can exceed it and the shares need no reckoning.
    bool sharesWithinTax = false;
    // Walks the units in the list's order, as kept while the list stands
    // (nothing is removed before the walk ends): most ticks find them kept
    // and walk no list nodes.
    CUnit* chosen = nullptr;
    for (CUnit* unit : UnitsInListOrder(country->m_units)) {
        if (chosen)
            break;
        if (!unit)
            continue;
        // A unit that stands still is disbanded when it trespasses, when it
        // is a fleet of a country without a port, or when it is a fleet that
        // costs more than the year's tax in peace. A unit on the move is
        // never asked for: it goes on an agent's errand, and the host
        // disbands a unit under way. Its path is looked at only then (most
        // units are none of these, and the path lies apart from the unit's
        // first fields).
        const bool fleet = unit->IsFleet();
        bool disband = (unit->trespassing || (!coastal && fleet)) && unit->IsPathEmpty();
        // Reached only in peace and for a fleet at rest not already chosen. The class figures are
        // read at the first such fleet, so a country without one never pays for them.
        if (!disband && fleet && !atWar && unit->IsPathEmpty()) {
            if (!classesRead) {
                classes = {NavalClass{country->GetWarshipUpkeep(), country->GetWarshipCount()},
                           NavalClass{country->GetGalleyUpkeep(), country->GetGalleyCount()},
                           NavalClass{country->GetTransportUpkeep(), country->GetTransportCount()}};
                classesRead = true;
                const auto& kept = country->m_keptUnits;
                const bool countsHoldTheFleets = kept[CCountry::UNIT_WARSHIPS] >= 0 &&
                                                 kept[CCountry::UNIT_GALLEYS] >= 0 &&
                                                 kept[CCountry::UNIT_TRANSPORTS] >= 0;
                const bool upkeepsKnown = classes[0].upkeep >= 0.0f && classes[1].upkeep >= 0.0f &&
                                          classes[2].upkeep >= 0.0f;
                // The shortcut is used only if the unit counts are kept and no upkeep is negative;
                // otherwise each fleet is reckoned by itself.
                sharesWithinTax =
                    countsHoldTheFleets && upkeepsKnown &&
                    (classes[0].upkeep + classes[1].upkeep + classes[2].upkeep) * 1.0001f <=
                        yearlyTax;
            }
            // The fleet's share of each class's upkeep; a class without ships
            // costs nothing.
            auto share = [](float ships, const NavalClass& naval) {
                // A started ship counts in full. With 10 ships costing 20 in all, a strength of
                // 2.4 is taken as 3 and costs 6.
                return naval.count > 0
                           ? std::ceil(ships) * naval.upkeep / static_cast<float>(naval.count)
                           : 0.0f;
            };
            const auto upkeep = [&] {
                return share(unit->GetStrength(0), classes[0]) +
                       share(unit->GetStrength(1), classes[1]) +
                       share(unit->GetStrength(2), classes[2]);
            };
            if (!sharesWithinTax) {
                disband = upkeep() > yearlyTax;
            } else {
#ifndef NDEBUG
                // A debug build reckons the share all the same: it must be
                // within the tax.
                if (upkeep() > yearlyTax) {
                    std::fprintf(stderr, "a fleet's upkeep share exceeded its classes' upkeep\n");
                    std::abort();
                }
#endif
            }
        }
        if (disband)
            chosen = unit;
    }
    // Sent after the walk, so that the request cannot change the unit list while it is being read.
    if (chosen)
        SendDisbandUnit(chosen->GetId());
}

// ---------------------------------------------------------------------------
// Units, provinces and notifications

bool CAIKing::OfferArmy(CUnit* army) {
    // The King refuses no army: any unit given is taken, and the false answer stands for a null
    // pointer alone.
    if (!army)
        return false;
    AcceptUnit(army);
    // The test lets an army be offered again without being listed twice.
    if (!m_armies.Contains(army))
        m_armies.AddTail(army);
    army->SetAIAgent(this);
    // New supply may serve waiting requests, so the category is run again.
    if (active)
        PostResourceTick(AIRES_ARMIES);
    return true;
}

bool CAIKing::OfferFleet(CUnit* fleet) {
    if (!fleet)
        return false;
    // This is only reported; the fleet is taken over all the same.
    if (FleetCargoLoad(*fleet) > 0)
        DebugPrint("The King of %s received a fleet (#%u) with troop onboard!\n",
                   country ? country->GetName() : "", fleet->GetId().number);
    AcceptUnit(fleet);
    if (!m_fleets.Contains(fleet))
        m_fleets.AddTail(fleet);
    fleet->SetAIAgent(this);
    if (active)
        PostResourceTick(AIRES_FLEETS);
    return true;
}

bool CAIKing::IsResponsibleFor(const CProvince& province) const {
    // The province names its one holder, which SetHolder enters and an owner change clears.
    return province.aiHolder == this;
}

void CAIKing::OnArmyFree(CUnit& army) {
    // The notice may come after the army went to another agent or got a new task, so both are
    // checked before it returns to the pool.
    if (army.GetAIAgent() == this && IsUnitFree(army)) {
        AcceptUnit(&army);
        PostResourceTick(AIRES_ARMIES);
    }
}

void CAIKing::OnFleetFree(CUnit& fleet) {
    if (fleet.GetAIAgent() == this && IsUnitFree(fleet)) {
        AcceptUnit(&fleet);
        PostResourceTick(AIRES_FLEETS);
    }
}

void CAIKing::QueuePlacesOf(CProvince& province) {
    // A province that was gained or freed may offer places for recruits and ships. It must be
    // unbesieged, under own control and have manpower left; then the waiting categories are run
    // again.
    const auto self = static_cast<int32_t>(country->GetNumber());
    if (province.IsUnderSiege() || province.GetControllerNumber() != self ||
        country->GetProvinceManpower(province.GetNumber()) <= 0)
        return;
    if (!m_queues[AIRES_RECRUIT_PROVINCE].IsEmpty())
        PostResourceTick(AIRES_RECRUIT_PROVINCE);
    if (HasPort(province))
        PostResourceTick(AIRES_SHIPYARD_PORT);
}

void CAIKing::OnProvinceOwnerChanged(int32_t, int32_t id) {
    if (!active || !country)
        return;
    // The province itself is asked for its owner below, so a late notice still leads to the
    // present state.
    CProvince* province =
        id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    if (!province)
        return;
    if (province->GetOwnerNumber() == static_cast<int32_t>(country->GetNumber())) {
        // Start may have listed the province already, and a second entry would outlive a single
        // Remove.
        if (!m_provinces.Contains(province))
            m_provinces.AddTail(province);
        SetHolder(*province, this);
        QueuePlacesOf(*province);
    } else {
        m_provinces.Remove(province);
        // Cleared only if it still names this King: the new owner's King may have claimed the
        // province first.
        if (province->aiHolder == this)
            province->aiHolder = nullptr;
    }
}

void CAIKing::OnBlockade(int32_t id, int32_t flag) {
    CProvince* province =
        id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    // Only a flag of 0 brings a port back into play, and only if someone waits for a place to
    // build ships.
    if (flag == 0 && province && !m_queues[AIRES_SHIPYARD_PORT].IsEmpty() && active &&
        province->aiHolder == this)
        QueuePlacesOf(*province);
}

void CAIKing::OnPeace(int32_t a, int32_t b) {
    const auto self = static_cast<int32_t>(country->GetNumber());
    // One peace may leave other wars running, and RebalanceGenerals does nothing during war, so
    // the event waits for the last one.
    if ((a == self || b == self) && !country->IsAtWar())
        PostAddOwnerArea();
}

void CAIKing::OnWar(int32_t a, int32_t b) {
    const auto self = static_cast<int32_t>(country->GetNumber());
    // Overseas Generals are made only by a country with a colonial base above 0, and only for its
    // own wars.
    if (!active || (a != self && b != self) || !(ColonialBase(*country) > 0.0f))
        return;
    // Whichever side is not this country is the enemy.
    const CCountry* enemy = CountryOfNumber(static_cast<uint32_t>(a == self ? b : a));
    if (!enemy || enemy == country)
        return;
    // The enemy's territories that lie on a sea and touch none of ours are
    // reached only across the water: an overseas General for each.
    std::vector<CLandTerritory*> overseas;
    const_cast<CTemplateList<CLandTerritory>&>(enemy->m_territories)
        .ForEach([this, &overseas](CLandTerritory* territory) {
            // One link to own land rules the territory out, however many seas it touches.
            bool bySea = false;
            bool bordersOurs = false;
            territory->GetLinks().ForEach([&](CTerritoryLink* link) {
                if (!link || !link->territory)
                    return;
                if (link->territory->GetKind() == TERRITORY_SEA)
                    bySea = true;
                else if (link->territory->GetOwner() == country)
                    bordersOurs = true;
            });
            if (bySea && !bordersOurs)
                overseas.push_back(territory);
        });
    for (CLandTerritory* territory : overseas) {
        // A territory keeps its General from an earlier war, so a new war adds none there.
        if (FindGeneral(territory))
            continue;
        auto* general = new CAIOverseasGeneral(this);
        general->Init(this);
        AddChild(general);
        m_generals.AddTail(general);
        general->StartWithPlans(territory);
    }
}

// ---------------------------------------------------------------------------
// Generals and Admirals

CAIMilitaryMinister* CAIKing::FindGeneral(const CTerritory* territory) const {
    // Returns the first match. Overseas Generals stand in the same list and are found too.
    CAIMilitaryMinister* found = nullptr;
    const_cast<CLinkedList<CAIMilitaryMinister>&>(m_generals)
        .ForEach([&](CAIMilitaryMinister* general) {
            if (!found && general->GetTerritory() == territory)
                found = general;
        });
    return found;
}

void CAIKing::CreateGeneral(CTerritory* territory) {
    // Makes the call repeatable: a territory that has a General keeps it.
    if (!territory || FindGeneral(territory))
        return;
    auto* general = new CAIGeneral(this);
    general->Init(this);
    AddChild(general);
    // The General of the capital goes to the front and is asked first when armies are given out;
    // among equal scores the first one wins.
    if (territory->HoldsCapital())
        m_generals.AddHead(general);
    else
        m_generals.AddTail(general);
    general->StartWithPlans(territory);
}

void CAIKing::CreateAdmiral(CTerritory* sea) {
    if (!sea || FindAdmiral(sea))
        return;
    auto* admiral = new CAIAdmiral(this);
    admiral->Init(this);
    AddChild(admiral);
    bool linkedToCapital = false;
    // The Admiral whose sea touches the capital's territory goes to the front, where
    // AssignFleetToAdmiral prefers the head of the list.
    if (const CProvince* capital = country ? country->GetCapital() : nullptr)
        if (capital->territory && capital->territory->FindLink(sea))
            linkedToCapital = true;
    if (linkedToCapital)
        m_admirals.AddHead(admiral);
    else
        m_admirals.AddTail(admiral);
    admiral->StartWithPlans(sea);
}

CAIMilitaryMinister* CAIKing::FindAdmiral(const CTerritory* sea) const {
    CAIMilitaryMinister* found = nullptr;
    const_cast<CLinkedList<CAIMilitaryMinister>&>(m_admirals)
        .ForEach([&](CAIMilitaryMinister* admiral) {
            if (!found && admiral->GetTerritory() == sea)
                found = admiral;
        });
    return found;
}

void CAIKing::KillGeneral(const CTerritory* territory) {
    // Repeats until no General of the territory is left. Each is taken from the list and from the
    // children before Kill, so nothing here still points at it, and it forgets the territory so
    // that its ending does not touch it.
    for (;;) {
        CAIMilitaryMinister* found = nullptr;
        m_generals.ForEach([&](CAIMilitaryMinister* general) {
            if (!found && general->GetTerritory() == territory)
                found = general;
        });
        if (!found)
            return;
        m_generals.Remove(found);
        RemoveChild(found);
        found->ForgetTerritory();
        found->Kill();
    }
}

void CAIKing::KillAdmiral(const CTerritory* sea) {
    // Same order as for Generals: unlinked first, then made to forget the sea, then killed.
    if (CAIMilitaryMinister* admiral = FindAdmiral(sea)) {
        m_admirals.Remove(admiral);
        RemoveChild(admiral);
        admiral->ForgetTerritory();
        admiral->Kill();
    }
}

// Offers a free army to the General with the lowest score. The General of the very territory wins
// outright, a neighbouring one scores 0 for the capital or 1, and the rest score by squared
// distance.
void CAIKing::AssignArmyToGeneral(CUnit* unit) {
    if (!unit || unit->GetLocation() == 0 || !IsUnitFree(*unit))
        return;
    const CProvince* at = GetProvince(unit->GetLocation());
    if (!at)
        return;
    CAIMilitaryMinister* best = nullptr;
    float bestScore = 0.0f;
    bool taken = false;
    ForEachInPlace(m_generals, [&](CAIMilitaryMinister* general) {
        if (taken || general->Refuses(unit))
            return;
        CTerritory* territory = general->GetTerritory();
        // Once taken is set, the remaining Generals are passed over, since the walk itself cannot
        // be broken off.
        if (territory && at->territory == territory) {
            best = general;
            taken = true;
            return;
        }
        float score;
        if (!at->territory || !territory || !territory->FindLink(at->territory)) {
            const CProvince* first = territory ? FirstSetItem(territory->GetProvinces()) : nullptr;
            // The first province stands for the whole territory. Without one the score is made
            // worse than the best so far, so such a General is taken only if nobody else is.
            score = first ? SquaredDistance(*at, *first) : (best ? bestScore + 1.0f : 1.0f);
        } else {
            score = territory->HoldsCapital() ? 0.0f : 1.0f;
        }
        if (!best || score < bestScore) {
            best = general;
            bestScore = score;
        }
    });
    // Offered after the walk, so that the minister's reaction cannot disturb the list.
    if (best)
        best->OfferArmy(unit);
}

namespace {

// Whether every minister of the list turned the unit down before (so none
// would be offered it), read from the unit's own few entries: most fleets
// the King holds late have been refused by all its admirals already.
bool EveryMinisterRefused(const CLinkedList<CAIMilitaryMinister>& ministers, const CUnit& unit) {
    const std::vector<CAIAgent*>& refusedBy = unit.aiRejectedBy;
    // Stays true for an empty list, so a King without Admirals counts as refused by all and the
    // caller stops early.
    bool every = true;
    CLinkedList<CAIMilitaryMinister>::CListPosition node = nullptr;
    for (ministers.GetHeadPosition(node); node && every; node = node->next)
        if (!node->removed)
            every = std::ranges::find(refusedBy, static_cast<const CAIAgent*>(node->item)) !=
                    refusedBy.end();
    return every;
}

} // namespace

void CAIKing::AssignFleetToAdmiral(CUnit* unit) {
    if (!unit)
        return;
    // Then none of the tests below could offer it to anyone.
    const bool refusedByAll = EveryMinisterRefused(m_admirals, *unit);
#ifndef NDEBUG
    // A debug build asks each admiral as the walk below does.
    bool anyTakes = false;
    ForEachInPlace(m_admirals,
                   [&](CAIMilitaryMinister* admiral) { anyTakes |= !admiral->Refuses(unit); });
    // The two must be opposites: all refused means none takes.
    if (refusedByAll == anyTakes) {
        std::fprintf(stderr, "the King misread the admirals that refused a fleet\n");
        std::abort();
    }
#endif
    if (refusedByAll || unit->GetLocation() == 0 || !IsUnitFree(*unit))
        return;
    const CProvince* at = GetProvince(unit->GetLocation());
    // A fleet in harbour is placed in the sea zone of that port; a land province without a port
    // leaves it nowhere to be assigned.
    if (at && !at->IsSea())
        at = at->portSeaZone ? GetProvince(at->portSeaZone) : nullptr;
    if (!at)
        return;
    CAIMilitaryMinister* best = nullptr;
    float bestScore = 0.0f;
    bool taken = false;
    bool first = true;
    ForEachInPlace(m_admirals, [&](CAIMilitaryMinister* admiral) {
        // Noted before the refusal test, so it marks the head of the list and not the first
        // Admiral willing to take the fleet.
        const bool isFirst = first;
        first = false;
        if (taken || admiral->Refuses(unit))
            return;
        CTerritory* sea = admiral->GetTerritory();
        if (sea && at->territory == sea) {
            best = admiral;
            taken = true;
            return;
        }
        float score;
        if (sea && at->territory && sea->FindLink(at->territory)) {
            // A neighbouring sea scores 0 for the head of the list and 1 for the others; seas
            // further off score by squared distance.
            score = isFirst ? 0.0f : 1.0f;
        } else {
            const CProvince* firstZone = sea ? FirstSetItem(sea->GetProvinces()) : nullptr;
            score = firstZone ? SquaredDistance(*at, *firstZone) : bestScore + 1.0f;
        }
        if (!best || score < bestScore) {
            best = admiral;
            bestScore = score;
        }
    });
    if (best)
        best->OfferFleet(unit);
}

void CAIKing::RebalanceGenerals() {
    // In war the factors stay as they are; OnPeace posts the event that brings them up to date.
    if (!country || country->IsAtWar())
        return;
    std::vector<CAIDefendPlan*> plans;
    m_generals.ForEach([&plans](CAIMilitaryMinister* general) {
        CAIDefendPlan* found = nullptr;
        const_cast<CLinkedList<CAIAgent>&>(general->GetChildren())
            .ForEach([&found](CAIAgent* child) {
                // One plan per General counts, the first defence plan among its children.
                if (!found)
                    found = dynamic_cast<CAIDefendPlan*>(child);
            });
        if (found)
            plans.push_back(found);
    });
    float total = 0.0f;
    for (const CAIDefendPlan* plan : plans)
        total += plan->GetPriority();
    // Avoids a division by a total near zero when there are no plans or none has priority.
    if (total < 0.1f)
        total = 1.0f;
    // A quarter is split by priority: plans of 30 and 10 get 0.1875 and 0.0625.
    for (CAIDefendPlan* plan : plans)
        plan->SetBudgetFactor(plan->GetPriority() * 0.25f / total);
}

void CAIKing::ReactToSiege(CProvince& province) {
    // QueuePlacesOf returns while the siege lasts, so this has an effect only once the province is
    // free again.
    if (active && province.aiHolder == this)
        QueuePlacesOf(province);
}

// ---------------------------------------------------------------------------
// Children ending

void CAIKing::ChildEnded(CAIAgent* child) {
    // Clears every pointer and flag that refers to the child before it is released. The
    // manufactory flag is not among them, as that plan reports its end to the King itself.
    if (child) {
        if (auto* minister = dynamic_cast<CAIMilitaryMinister*>(child)) {
            // The minister is taken from both lists without asking which sort it is.
            m_generals.Remove(minister);
            m_admirals.Remove(minister);
        } else if (CAIPlan* plan = child->AsPlan()) {
            const int32_t type = plan->GetPlanType();
            if (type == AIPLAN_BUILDFLEET && plan == m_fleetPlan) {
                m_fleetPlan = nullptr;
            } else if (m_armyPlan &&
                       (plan == m_armyPlan || plan->IsHigherPriority(*m_armyPlan) == 0.0f)) {
                m_armyPlan = nullptr;
            }
            // Lets AllocateBudget start the next stability boost.
            if (type == AIPLAN_BOOST_STABILITY)
                m_stabilityBoostRunning = false;
            // Relies on the four types from trade to naval technology being consecutive; they
            // share one flag, so one of them runs at a time.
            if (type >= AIPLAN_BOOST_TRADE && type <= AIPLAN_BOOST_NAVALTECH)
                m_otherBoostRunning = false;
        }
    }
    // Comes last, since the type tests above need the child still alive.
    ReleaseChild(child);
}
