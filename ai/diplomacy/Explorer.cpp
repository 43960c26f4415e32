/*
 * Finds goals for a country's exploration, settlement and native plans and starts those plans as
 * children of the explorer. Start fills the lists of province ids from what the country has
 * discovered; OnProvinceDiscovered and OnSettlementChanged then move ids in and out of them. A
 * timer checks the settlement plans and starts a new plan where too few of a kind are running, and
 * an ended settlement plan sets off the next at once. Exploration goals are picked by rating,
 * natives by a weighted draw, settlement sites by rating less cost. An id of 0 means that nothing
 * was chosen.
 */
#include "ai/diplomacy/Explorer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>

#include "ai/AIPlan.h"
#include "ai/diplomacy/ExplorationPlans.h"
#include "ai/king/King.h"
#include "ai/king/MerchantAgent.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/economy/ExpansionCosts.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Random.h"
#include "military/units/Leader.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/Province.h"

namespace {

constexpr uint32_t kNoticeDiscovered = 16;
constexpr uint32_t kNoticeSettlement = 23;
constexpr uint32_t kNoticeLeader = 35;
// Land below this terrain code; this code is neither land nor sea.
constexpr int32_t kFirstNonLandTerrain = 5;
constexpr int32_t kIgnoredTerrain = 6;
// OnSettlementChanged files the country's own posts of levels 1 to 4 for another trader, but not
// one of this level.
constexpr int32_t kMaxTradingPostLevel = 5;
// Natives this many or more make a place worth nothing to settle.
constexpr int32_t kForbiddingNatives = 5;
// The priorities the explorer gives its plans.
constexpr float kSeaPlanPriority = 25.0f;
constexpr float kLandPlanPriority = 52.0f;
constexpr float kNativePlanPriority = 51.0f;
// The country that sails only with its sea-exploration permission.
constexpr int32_t kRussia = 7;

bool Listed(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void Remove(std::vector<int32_t>& list, int32_t id) {
    std::erase(list, id);
}

void AddOnce(std::vector<int32_t>& list, int32_t id) {
    if (!Listed(list, id))
        list.push_back(id);
}

bool IsLand(const CProvince& province) {
    return province.terrain < kFirstNonLandTerrain;
}

// A place's worth before its neighbours, ferocity and natives count.
float BaseWorth(const CProvince& province) {
    // A province without a goods record counts a price of 0. A price of 10 and a tax of 5 give 20
    // + 10 + 250 = 280.
    const float price = province.goods ? province.goods->price : 0.0f;
    return 2.0f * price + 2.0f * static_cast<float>(province.tax) + 250.0f;
}

// The most CAIExplorer::RateProvince gives the place, read without its
// neighbours: both neighbour weights added, no natives dividing it, never
// below nothing. The rating adds each term or leaves it out, in this order,
// and a float sum grows with each of its terms: it never comes out higher.
float RatingCeiling(const CProvince& province, const CAIPrefs& prefs) {
    // With a base of 280, neighbour 50, enemies 20 and ferocity 3 the ceiling is 280 + 50 + 20 - 9
    // = 341. These terms and their order must change together with RateProvince's, or BestSite may
    // pass over the best place.
    float v = BaseWorth(province);
    v += static_cast<float>(prefs.neighbour);
    v += static_cast<float>(prefs.enemies);
    v -= 3.0f * province.ferocity;
    // Natives lift a negative rating towards nothing by dividing it, or set it to exactly 0 when
    // in strength, so the ceiling may not lie below 0.
    return std::max(v, 0.0f);
}

} // namespace

// Without a country this is -1, which must not be used as an index into discoveredBy: the methods
// that index with it rely on the country having been tested first.
int32_t CAIExplorer::Self() const {
    return country ? static_cast<int32_t>(country->GetNumber()) : -1;
}

void CAIExplorer::Start() {
    active = true;
    Subscribe(kNoticeSettlement, false);
    Subscribe(kNoticeLeader, false);
    Subscribe(kNoticeDiscovered, false);
    // The delay varies from 20 to 39 and is drawn anew by OnTimer each time. It is posted before
    // the country is tested, so the timer runs even without one.
    PostTimer(20 + GameRand() % 20, 0);
    if (!country)
        return;
    const int32_t self = Self();
    // Known provinces only: unowned land, and the country's own cities that can still be
    // colonised, become settlement candidates.
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province || !province->discoveredBy[static_cast<size_t>(self)])
            continue;
        const int32_t owner = province->GetOwnerNumber();
        const bool open = owner < 0 && IsLand(*province);
        const bool growing = owner == self && province->GetCity() && province->CanColonise();
        if (open || growing)
            FileSettlementCandidate(id);
    }
    // The exploration lists: m_sea takes every undiscovered sea province, while m_land takes only
    // undiscovered land that borders a province already known.
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province)
            continue;
        if (!province->discoveredBy[static_cast<size_t>(self)]) {
            if (province->area == kSeaArea)
                m_sea.push_back(id);
        } else if (province->terrain != kIgnoredTerrain) {
            AddLandNeighbours(id);
        }
    }
    // A colonial nation gets its first plans at once; any other waits for the timer, which also
    // asks whether it has colonists to send.
    if (country->IsColonialNation()) {
        PlanExploreSeazone();
        PlanExploreProvince();
        PlanSettlement();
        PlanGenocide();
    }
}

void CAIExplorer::Stop() {
    Unsubscribe(kNoticeSettlement);
    Unsubscribe(kNoticeLeader);
    Unsubscribe(kNoticeDiscovered);
    CAIStandingAgent::Stop();
}

// Extends the frontier of unknown land around a province. The country must be set, as its number
// is the index into discoveredBy. AddOnce is needed because the same unknown land may border
// several known provinces.
void CAIExplorer::AddLandNeighbours(int32_t id) {
    const CProvince* province = GetProvince(id);
    if (!province)
        return;
    const auto self = static_cast<size_t>(Self());
    for (const ProvinceNeighbour& next : province->neighbours) {
        const CProvince* neighbour = GetProvince(next.id);
        if (neighbour && next.id >= kFirstProvinceId && IsLand(*neighbour) &&
            !neighbour->discoveredBy[self])
            AddOnce(m_land, next.id);
    }
}

int32_t CAIExplorer::CountPlans(int32_t type) const {
    // The list is walked through a non-const ForEach, hence the cast; the callback only reads the
    // children.
    int32_t count = 0;
    const_cast<CLinkedList<CAIAgent>&>(children).ForEach([&count, type](CAIAgent* child) {
        if (CAIPlan* plan = child ? child->AsPlan() : nullptr)
            if (plan->GetPlanType() == type)
                ++count;
    });
    return count;
}

// Counts colonist and trader plans together, since one of either kind fills the settlement quota.
// Merchant plans are left out, though OnTimer checks them as well.
int32_t CAIExplorer::CountSettlementPlans() const {
    int32_t count = 0;
    const_cast<CLinkedList<CAIAgent>&>(children).ForEach([&count](CAIAgent* child) {
        if (CAIPlan* plan = child ? child->AsPlan() : nullptr)
            if (plan->GetPlanType() == AIPLAN_SEND_COLONIST ||
                plan->GetPlanType() == AIPLAN_SEND_TRADER)
                ++count;
    });
    return count;
}

void CAIExplorer::OnTimer(uint32_t value) {
    (void)value;
    // Posted first, so that the early returns below do not stop the timer.
    PostTimer(20 + GameRand() % 20, 0);
    if (!country)
        return;
    // Checking may end a plan (and start the next): walk a copy.
    std::vector<CAISettlementPlanBase*> plans;
    children.ForEach([&plans](CAIAgent* child) {
        // Every settlement plan is of one of these types: the others (the
        // exploration plans) are passed over without a cast.
        const CAIPlan* plan = child ? child->AsPlan() : nullptr;
        const int32_t type = plan ? plan->GetPlanType() : -1;
        if (type != AIPLAN_SEND_COLONIST && type != AIPLAN_SEND_MERCHANT &&
            type != AIPLAN_SEND_TRADER)
            return;
        if (auto* settlement = dynamic_cast<CAISettlementPlanBase*>(child))
            plans.push_back(settlement);
    });
    // Checking one plan may have ended another in the copy. Membership is tested by pointer before
    // the plan is touched, so one that has left the children is not called.
    for (CAISettlementPlanBase* plan : plans)
        if (children.Contains(plan))
            plan->Check();
    const int32_t wanted = 1;
    // A nation that is not colonial starts nothing while its colonists in hand and a year's supply
    // come to 1 or less: 0.4 in hand and 0.5 a year make 0.9. Its running plans have been checked
    // by then.
    if (!country->IsColonialNation() &&
        country->m_colonists + country->GetYearlyColonists() <= 1.0f)
        return;
    // All four counts are taken before anything is started, so a plan started below does not alter
    // the decisions after it in the same round.
    const int32_t settlement = CountSettlementPlans();
    const int32_t sea = CountPlans(AIPLAN_EXPLORE_SEAZONE);
    const int32_t land = CountPlans(AIPLAN_EXPLORE_PROVINCE);
    const int32_t natives = CountPlans(AIPLAN_GENOCIDE);
    if (settlement < wanted)
        PlanSettlement();
    if (sea < wanted)
        PlanExploreSeazone();
    // The wanted number grows with the unknown frontier: 4 provinces allow 1 plan, 12 allow 3, and
    // 20 or more allow 5. One call starts at most one plan, so the number is reached over several
    // timers.
    if (land < std::min(static_cast<int32_t>(m_land.size()) / 5 + 1, 5))
        PlanExploreProvince();
    if (natives < 2 * wanted)
        PlanGenocide();
}

// A request goes past the timer's quotas and may start a plan although enough of its kind are
// running. PlanExploration still leaves out the goals already aimed at.
void CAIExplorer::OnExplorationRequest(int32_t who, int32_t category) {
    if (!country || who != Self())
        return;
    if (category == LEADER_EXPLORER)
        PlanExploreSeazone();
    else if (category == LEADER_CONQUISTADOR)
        PlanExploreProvince();
}

// The best candidate by the plan's rating (a later equal one wins) that no
// plan of the kind aims at and that is worth starting gets a plan.
template <class Plan> void CAIExplorer::PlanExploration(const IdList& candidates, float priority) {
    if (!country || !active || !owner)
        return;
    // A throwaway plan that serves to rate candidates: it is given goals and evaluated, but not
    // added to the children or started.
    Plan trial(owner);
    // What the trial reads of the map holds for the whole look-out.
    typename Plan::LookOut lookOut(country, &m_landLists);
    std::vector<uint32_t> aimed;
    children.ForEach([&aimed, &trial](CAIAgent* child) {
        CAIPlan* plan = child ? child->AsPlan() : nullptr;
        // Plans of the trial's type are exploration plans, which makes the static cast valid.
        if (plan && plan->GetPlanType() == trial.GetPlanType())
            aimed.push_back(static_cast<CAIExplorationPlan*>(plan)->GetGoal());
    });
    // The sea zones' ratings are kept between look-outs.
    constexpr bool kSea = std::is_same_v<Plan, CAIPlanExploreSeazone>;
    // Must come before the first Rating call of the look-out: it drops the kept ratings whose
    // reading has changed.
    if constexpr (kSea)
        m_seaRatings.BeginLookOut(*country);
    int32_t best = 0;
    float bestPriority = 0.0f;
    for (int32_t id : candidates) {
        // Most look-outs find no plan of the kind under way.
        if (!aimed.empty() &&
            std::find(aimed.begin(), aimed.end(), static_cast<uint32_t>(id)) != aimed.end())
            continue;
        float rating = 0.0f;
        if constexpr (kSea) {
            rating = m_seaRatings.Rating(*country, id);
#ifndef NDEBUG
            // A debug build rates the zone afresh: the kept rating must be
            // the same.
            trial.SetGoal(static_cast<uint32_t>(id));
            trial.Evaluate();
            // The bits are compared, not the values, so even the smallest rounding difference
            // between the kept and the fresh rating counts.
            if (std::bit_cast<uint32_t>(trial.GetPriority()) != std::bit_cast<uint32_t>(rating)) {
                std::fprintf(stderr, "the kept rating of sea zone %d went stale\n", id);
                std::abort();
            }
#endif
        } else {
            trial.SetGoal(static_cast<uint32_t>(id));
            trial.Evaluate();
            rating = trial.GetPriority();
        }
        // Leaves out goals the plan itself rates as not worth it, such as land overseas without
        // ships, which it rates at -1.
        if (rating < kAIPlanDropPriority)
            continue;
        if (best == 0 || rating >= bestPriority) {
            best = id;
            bestPriority = rating;
        }
    }
    if (best == 0)
        return;
    auto* plan = new Plan(owner);
    plan->SetGoal(this, static_cast<uint32_t>(best));
    plan->Evaluate();
    // The rating only served to choose the goal. The fixed priority replaces what Evaluate set, so
    // it must come after it.
    plan->SetPriority(priority);
    AddChild(plan);
    plan->Start();
}

// Start, the timer and exploration requests all come through here, so the bar on the one country
// holds for each of them.
void CAIExplorer::PlanExploreSeazone() {
    if (country && Self() == kRussia && !country->m_technology.NavalLevelAtLeast21())
        return;
    PlanExploration<CAIPlanExploreSeazone>(m_sea, kSeaPlanPriority);
}

void CAIExplorer::PlanExploreProvince() {
    PlanExploration<CAIPlanExploreProvince>(m_land, kLandPlanPriority);
}

void CAIExplorer::PlanGenocide() {
    if (!country || !active || !owner)
        return;
    for (int32_t id : m_natives) {
        // An id can stay in m_natives after the natives are gone, so their number is read again
        // here.
        const CProvince* province = GetProvince(id);
        // Fewer natives weigh more: 5 weigh 95 and 20 weigh 80. From 99 upwards the weight stays
        // at 1, so a large people can still be drawn and no weight falls to nothing.
        if (province && province->natives > 0)
            m_weighted.Add(id, std::max(1, 100 - province->natives));
    }
    int32_t chosen = 0;
    if (m_weighted.GetTotal() > 0) {
        // Takes the weights off the draw until it drops below 0. With weights 95 and 80, a draw of
        // 100 leaves 5 after the first and -75 after the second, which is chosen.
        int32_t rest = GameRand() % m_weighted.GetTotal();
        m_weighted.ForEach([&rest, &chosen](int32_t province, int32_t weight) {
            // ForEach runs on to the end, so the entries after the chosen one must be skipped by
            // hand.
            if (chosen != 0)
                return;
            rest -= weight;
            if (rest < 0)
                chosen = province;
        });
    }
    // The weighted list is a member, so it is emptied before any return; entries left behind would
    // count twice in the next draw.
    m_weighted.RemoveAll();
    if (chosen == 0)
        return;
    auto* plan = new CAIPlanGenocide(owner);
    plan->SetGoal(this, static_cast<uint32_t>(chosen));
    plan->Evaluate();
    // Natives out of reach are not worth an army.
    if (plan->GetPriority() < kAIPlanDropPriority) {
        // The plan has not been added to the children yet, so it is deleted here directly.
        delete plan;
        return;
    }
    plan->SetPriority(kNativePlanPriority);
    AddChild(plan);
    plan->Start();
}

void CAIExplorer::OnPlanEnded(CAIAgent* child) {
    CAIPlan* plan = child ? child->AsPlan() : nullptr;
    // The type is read before ReleaseChild, after which the child may no longer be used.
    const bool settlement = plan && (plan->GetPlanType() == AIPLAN_SEND_COLONIST ||
                                     plan->GetPlanType() == AIPLAN_SEND_TRADER);
    ReleaseChild(child);
    if (settlement && active)
        PlanSettlement();
}

// Files a province again after its settlement changed. The state is read from the province itself,
// not from the owner passed in.
void CAIExplorer::OnSettlementChanged(int32_t owner, int32_t id) {
    const CProvince* province = GetProvince(id);
    if (!country || !province || id < kFirstProvinceId)
        return;
    const int32_t self = Self();
    const CCity* city = province->GetCity();
    const bool ownerOther = province->GetOwnerNumber() >= 0 && province->GetOwnerNumber() != self;
    const bool grownUp = province->GetOwnerNumber() == self && city && !city->IsColony();
    // A province of another country, or an own city that is no longer a colony, is of no more use
    // to settlers and leaves all five lists.
    if (ownerOther || grownUp) {
        for (IdList* list : {&m_colonies, &m_traders, &m_colonists, &m_tradingPosts, &m_natives})
            Remove(*list, id);
        return;
    }
    (void)owner;
    if (province->GetOwnerNumber() == self) {
        if (Listed(m_colonies, id) || Listed(m_tradingPosts, id))
            return;
        // Taken out of both lists first, so that the province ends up in at most one of them as
        // its post or city develops.
        Remove(m_traders, id);
        Remove(m_colonists, id);
        const int32_t level = province->GetTradingPostLevel();
        // A post below the top level asks for a trader, a colonisable city for a colonist. With
        // neither post nor city a draw decides: a tradingpost preference of 30 sends it to
        // m_traders 30 times in 100.
        if (level > 0 && level < kMaxTradingPostLevel)
            AddOnce(m_traders, id);
        else if (city && province->CanColonise())
            AddOnce(m_colonists, id);
        else if (level <= 0 && !city)
            AddOnce(GameRand() % 100 < static_cast<int32_t>(country->m_aiPrefs.tradingpost)
                        ? m_traders
                        : m_colonists,
                    id);
        return;
    }
    if (province->discoveredBy[static_cast<size_t>(self)])
        FileSettlementCandidate(id);
}

void CAIExplorer::OnProvinceDiscovered(int32_t who, int32_t id) {
    const CProvince* province = GetProvince(id);
    if (!country || who != Self() || !province || id < kFirstProvinceId)
        return;
    if (province->terrain == kIgnoredTerrain)
        return;
    if (IsLand(*province)) {
        if (province->GetOwnerNumber() < 0)
            FileSettlementCandidate(id);
        Remove(m_land, id);
    } else if (country->m_technology.naval.level >= 13) {
        Remove(m_sea, id);
    }
    // Land and sea alike may border unknown land, so the frontier grows from both.
    AddLandNeighbours(id);
}

// Puts a province into m_colonies or m_tradingPosts by the sign of the country's liking of it. One
// that is already in any of the four settlement lists is left where it is.
void CAIExplorer::FileSettlementCandidate(int32_t id) {
    const CProvince* province = GetProvince(id);
    if (!country || !province)
        return;
    if (Listed(m_colonies, id) || Listed(m_traders, id) || Listed(m_colonists, id) ||
        Listed(m_tradingPosts, id))
        return;
    // The natives list is separate from the settlement lists: a province can stand in m_natives
    // and in one of those at once.
    if (province->natives > 4 && country->MayPlaceTradingPost(id))
        AddOnce(m_natives, id);
    if (country->m_aiPrefs.RateProvince(0.0f, *province) > 0.0f)
        m_colonies.push_back(id);
    else
        m_tradingPosts.push_back(id);
}

float CAIExplorer::RateProvince(int32_t id) const {
    const CProvince* province = GetProvince(id);
    if (!country || !province)
        return 0.0f;
    const CAIPrefs& prefs = country->m_aiPrefs;
    float v = BaseWorth(*province);
    const int32_t self = Self();
    bool ownNeighbour = false;
    bool otherNeighbour = false;
    for (const ProvinceNeighbour& next : province->neighbours) {
        const CProvince* neighbour = GetProvince(next.id);
        if (!neighbour || next.id < kFirstProvinceId)
            continue;
        ownNeighbour = ownNeighbour || neighbour->GetOwnerNumber() == self;
        otherNeighbour = otherNeighbour ||
                         (neighbour->GetOwnerNumber() >= 0 && neighbour->GetOwnerNumber() != self);
    }
    // An own neighbour adds the preference, and only a preference above 90 punishes its absence.
    // With 95, a worth of 280 becomes 375 beside own land and 185 away from it.
    if (ownNeighbour)
        v += static_cast<float>(prefs.neighbour);
    else if (prefs.neighbour > 90)
        v -= static_cast<float>(prefs.neighbour);
    if (otherNeighbour)
        v += static_cast<float>(prefs.enemies);
    v -= 3.0f * province->ferocity;
    const bool pending = province->GetConstructions().HasColonyOrder();
    if (province->natives <= 0 && !pending)
        return v;
    // BestSite relies on this exact 0 when it skips the rating for such places; the two must keep
    // the same limit.
    if (province->natives >= kForbiddingNatives)
        return 0.0f;
    // A few natives share out the worth: with 2 of them 270 becomes 90, with 4 it becomes 54.
    return v / static_cast<float>(std::max(province->natives, 0) + 1);
}

// Chooses between the two settlers for a site already picked. The tests run in order and the first
// that applies decides; false means a trader. The draw consumes a random number, so asking twice
// may give different answers.
bool CAIExplorer::PrefersColonist(int32_t id) const {
    const CProvince* province = GetProvince(id);
    if (!country || !province)
        return false;
    if (!country->m_technology.AllowsTradingPosts() || province->GetCity())
        return true;
    if (country->IsAtWar())
        return false;
    if (GameRand() % 100 < static_cast<int32_t>(country->m_aiPrefs.tradingpost))
        return false;
    if (country->GetColonisationChance(id) < country->GetTraderChance(id))
        return false;
    // A colonist is taken while it costs no more than five traders: with a trader at 20, up to
    // 100.
    return 5.0f * country->GetTraderCost(id) >= country->GetColonistCost(id);
}

// Returns the allowed place with the highest rating less cost, or 0 when there is none. The short
// cuts only spare work and must not change the choice.
int32_t CAIExplorer::BestSite(const IdList& list, bool trader) const {
    if (!country)
        return 0;
    const CAIPrefs& prefs = country->m_aiPrefs;
    const float leastCost =
        trader ? country->GetLeastTraderCost() : country->GetLeastColonistCost();
    // A trader's cost reads the same of the country for every place.
    std::optional<CTraderCostFigures> traderCosts;
    if (trader)
        traderCosts.emplace(*country);
    // Where none of the country's units has an explorer or a conquistador
    // among its leaders, no place has a manoeuvre to take off the cost: the
    // units are asked twice for the search, not once for each place.
    const auto countLeaders = g_countryMilitary.countLeaders;
    // Without the countLeaders hook this stays false, and the manoeuvre is asked for each place.
    const bool noExplorers = trader && countLeaders &&
                             countLeaders(*country, LEADER_EXPLORER) == 0 &&
                             countLeaders(*country, LEADER_CONQUISTADOR) == 0;
    const auto costOf = [&](int32_t id, const CProvince* province) {
        if (!trader)
            return country->GetColonistCost(id);
        if (!province)
            return 0.0f;
        const float cost =
            traderCosts->Cost(*province, noExplorers ? 0.0f : country->GetBestExplorerManeuver(id));
#ifndef NDEBUG
        // A debug build asks the country: the cost must be its own.
        if (std::bit_cast<uint32_t>(cost) != std::bit_cast<uint32_t>(country->GetTraderCost(id))) {
            std::fprintf(stderr, "the trader's cost to province %d went astray\n", id);
            std::abort();
        }
#endif
        return cost;
    };
    // With askAll every place is weighed in full, which gives the debug build its reference.
    // Otherwise places that cannot win are passed over once a first best is known.
    const auto search = [&](bool askAll) {
        int32_t best = 0;
        float bestValue = 0.0f;
        for (int32_t id : list) {
            const CProvince* province = GetProvince(id);
            // Natives in strength rate a place at nothing: its value is
            // its cost's alone, weighed before the country's leave is
            // asked.
            const bool forbidding = province && province->natives >= kForbiddingNatives;
            const bool weigh = !askAll && best != 0 && province;
            // A place that would not beat the best so far at its rating's
            // ceiling and the least cost is passed over before the
            // country's leave, the cost and the neighbours are asked: late
            // in a game the lists hold dozens, and a plan that fails at
            // once asks for the search again.
            if (weigh && !forbidding && RatingCeiling(*province, prefs) - leastCost <= bestValue)
                continue;
            float cost = 0.0f;
            if (weigh && forbidding) {
                cost = costOf(id, province);
                // With a best value of -30, a place with strong natives that costs 40 is worth -40
                // and is dropped before the country's leave is asked.
                if (!(0.0f - cost > bestValue))
                    continue;
            }
            const bool allowed =
                trader ? country->MayPlaceTradingPost(id) : country->MayPlaceColonist(id);
            if (!allowed)
                continue;
            if (!(weigh && forbidding))
                cost = askAll ? (trader ? country->GetTraderCost(id) : country->GetColonistCost(id))
                              : costOf(id, province);
            const float rating = forbidding && !askAll ? 0.0f : RateProvince(id);
            const float value = rating - cost;
            // The first allowed place is taken even when its value is negative; after that only a
            // strictly better one replaces it, so ties go to the earlier in the list.
            if (best == 0 || value > bestValue) {
                best = id;
                bestValue = value;
            }
        }
        return best;
    };
    const int32_t best = search(false);
#ifndef NDEBUG
    // A debug build weighs every place in full: the choice must be the
    // same.
    if (search(true) != best) {
        std::fprintf(stderr, "the settlement search passed over the best place\n");
        std::abort();
    }
#endif
    return best;
}

int32_t CAIExplorer::BestColonySite() const {
    return BestSite(m_colonies, false);
}

int32_t CAIExplorer::BestTradingPostSite() const {
    return BestSite(m_tradingPosts, true);
}

int32_t CAIExplorer::BestColonistSite() const {
    return BestSite(m_colonists, false);
}

int32_t CAIExplorer::BestTraderSite() const {
    return BestSite(m_traders, true);
}

// A province of 0, meaning that the search found no site, starts nothing.
void CAIExplorer::StartSettlementPlan(int32_t province, bool trader) {
    if (province == 0 || !owner)
        return;
    CAISendColonistPlan* plan =
        trader ? new CAISendTraderPlan(owner) : new CAISendColonistPlan(owner);
    plan->SetUp(this, province);
    AddChild(plan);
    plan->Start();
}

void CAIExplorer::PlanSettlement() {
    if (!country || !active)
        return;
    const auto traders = static_cast<int32_t>(m_traders.size());
    const auto colonists = static_cast<int32_t>(m_colonists.size());
    if (traders + colonists == 0 && m_colonies.empty() && m_tradingPosts.empty())
        return;
    // The number of own places needed before they come first lies from h to 2h - 1. An expansion
    // of 20 gives h = 10: 10 places or fewer never pass the draw, 15 pass in 5 cases of 10, and 20
    // always do. The lower bound of 1 keeps the remainder from dividing by 0.
    const int32_t h = std::max(1, static_cast<int32_t>(country->m_aiPrefs.expansion) / 2);
    const bool growOwn = traders + colonists > GameRand() % h + h;
    // Own places are also taken when there is no new site to settle. The count above 0 is needed
    // for the remainder in the next draw.
    if ((growOwn || (m_colonies.empty() && m_tradingPosts.empty())) && traders + colonists > 0) {
        // Drawn in proportion to the two lists: 3 for traders and 9 for colonists send a trader
        // one time in four. An empty list is not picked.
        if (GameRand() % (traders + colonists) < traders)
            StartSettlementPlan(BestTraderSite(), true);
        else
            StartSettlementPlan(BestColonistSite(), false);
        return;
    }
    // Sites in m_colonies come first; m_tradingPosts is searched only when that list is empty, not
    // when its search finds no allowed place.
    if (!m_colonies.empty()) {
        const int32_t site = BestColonySite();
        // The list does not settle who is sent: PrefersColonist decides for the site, so a colony
        // site may get a trader and a trading post site a colonist.
        StartSettlementPlan(site, site != 0 && !PrefersColonist(site));
    } else {
        const int32_t site = BestTradingPostSite();
        StartSettlementPlan(site, site != 0 && !PrefersColonist(site));
    }
}
