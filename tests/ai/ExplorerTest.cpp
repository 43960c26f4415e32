// The explorer's candidate lists, its rating of a place to settle and the
// colonist or trader plan it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "ai/diplomacy/Explorer.h"
#include "ai/king/MerchantAgent.h"
#include "country/economy/ProvinceFigures.h"
#include "country/seams/CountryMilitary.h"
#include "military/units/Leader.h"
#include "tests/ai/AIFixture.h"
#include "world/Province.h"

namespace {

constexpr int32_t kHome = 650;
constexpr int32_t kUnknownLand = 651;
constexpr int32_t kOpenLand = 652;
constexpr int32_t kPlainLand = 653;
constexpr int32_t kUnknownSea = 654;
constexpr int32_t kEarlierPost = 655;
constexpr int32_t kLaterPost = 656;
constexpr int32_t kForeignLand = 657;
constexpr int32_t kFavouredArea = 77;

class ExplorerTest : public AIFixture {
protected:
    // The explorer walks the whole map: nothing another test left there may
    // count.
    void SetUp() override {
        AIFixture::SetUp();
        for (CProvince& province : g_provinces) {
            province.ResetForGame();
            province.ClearNeighbours();
            province.area = 0;
            province.terrain = 0;
        }
    }
    void TearDown() override {
        for (int32_t id : {kHome, kUnknownLand, kOpenLand, kPlainLand, kUnknownSea, kEarlierPost,
                           kLaterPost, kForeignLand}) {
            CProvince& province = *GetProvince(id);
            province.ResetForGame();
            province.ClearNeighbours();
            province.area = 0;
            province.terrain = 0;
            province.natives = 0;
            province.ferocity = 0.0f;
            province.tax = 0;
            province.coastal = 0;
            province.negotiation = 0;
        }
        AIFixture::TearDown();
    }

    // Country 30 owns 650; beside it 651 (unknown land) and 652 (known,
    // unowned, in a favoured area); 653 is known, unowned and plain; 654 an
    // unknown sea zone.
    CAICountry& MakeExplorer() {
        CAICountry& country = MakeCountry(30);
        country.m_aiPrefs.areas = {kFavouredArea};
        CProvince& home = *GetProvince(kHome);
        home.SetOwner(&country);
        home.SetControllerField(&country);
        home.discoveredBy[30] = 1;
        home.neighbours = {{kUnknownLand, 0, 0}, {kOpenLand, 0, 0}};
        GetProvince(kOpenLand)->discoveredBy[30] = 1;
        GetProvince(kOpenLand)->area = kFavouredArea;
        GetProvince(kOpenLand)->coastal = 1;
        GetProvince(kOpenLand)->neighbours = {{kHome, 0, 0}};
        GetProvince(kPlainLand)->discoveredBy[30] = 1;
        GetProvince(kUnknownSea)->area = kSeaArea;
        GetProvince(kUnknownSea)->terrain = 5;
        return country;
    }

    static CAIExplorer& Started(CAICountry& country, CAIExplorer& explorer) {
        explorer.Init(country.GetKing());
        explorer.Start();
        return explorer;
    }
};

using Ids = std::vector<int32_t>;

// A settlement plan of each kind that counts the times it is checked.
template <class Plan> class CountingChecks : public Plan {
public:
    using Plan::Plan;
    void Check() override { ++checks; }
    int checks = 0;
};

// Each timer checks again every settlement plan the explorer runs, of
// every kind, before it counts its plans.
TEST_F(ExplorerTest, TheTimerChecksEachSettlementPlan) {
    CAICountry& country = MakeExplorer();
    CAIExplorer explorer(country.GetKing());
    Started(country, explorer);
    auto* colonist = new CountingChecks<CAISendColonistPlan>(country.GetKing());
    auto* trader = new CountingChecks<CAISendTraderPlan>(country.GetKing());
    auto* merchant = new CountingChecks<CAISendMerchantPlan>(country.GetKing());
    for (CAISettlementPlanBase* plan :
         std::initializer_list<CAISettlementPlanBase*>{colonist, trader, merchant}) {
        plan->SetUp(&explorer, kOpenLand);
        explorer.AddChild(plan);
    }
    explorer.OnTimer(0);
    EXPECT_EQ(colonist->checks, 1);
    EXPECT_EQ(trader->checks, 1);
    EXPECT_EQ(merchant->checks, 1);
}

TEST_F(ExplorerTest, StartFilesTheKnownWorldIntoItsLists) {
    CAICountry& country = MakeExplorer();
    CAIExplorer explorer(country.GetKing());
    Started(country, explorer);
    EXPECT_EQ(explorer.GetLandCandidates(), Ids{kUnknownLand});
    EXPECT_EQ(explorer.GetSeaCandidates(), Ids{kUnknownSea});
    EXPECT_EQ(explorer.GetColonyCandidates(), Ids{kOpenLand});
    EXPECT_EQ(explorer.GetTradingPostCandidates(), Ids{kPlainLand});
    EXPECT_TRUE(explorer.GetTraderCandidates().empty());
    EXPECT_TRUE(explorer.GetColonistCandidates().empty());

    // Discovering the unknown land moves it from the land candidates to
    // the places to settle; another country's discovery changes nothing.
    GetProvince(kUnknownLand)->discoveredBy[30] = 1;
    explorer.OnProvinceDiscovered(31, kUnknownLand);
    EXPECT_EQ(explorer.GetLandCandidates(), Ids{kUnknownLand});
    explorer.OnProvinceDiscovered(30, kUnknownLand);
    EXPECT_TRUE(explorer.GetLandCandidates().empty());
    EXPECT_EQ(explorer.GetTradingPostCandidates(), (Ids{kPlainLand, kUnknownLand}));

    // Settled by another country: it leaves every list.
    CAICountry& other = MakeCountry(31);
    GetProvince(kOpenLand)->SetOwner(&other);
    explorer.OnSettlementChanged(31, kOpenLand);
    EXPECT_TRUE(explorer.GetColonyCandidates().empty());
}

TEST_F(ExplorerTest, APlaceRatesByGoodsTaxNeighboursAndNatives) {
    CAICountry& country = MakeExplorer();
    country.m_aiPrefs.neighbour = 20;
    country.m_aiPrefs.enemies = 10;
    CAIExplorer explorer(country.GetKing());
    struct Case {
        const char* what;
        int32_t province;
        int32_t tax;
        int32_t natives;
        float ferocity;
        float rating;
    };
    // 2 x tax + 250, + 20 beside an own province.
    const Case cases[] = {
        {"beside own land", kOpenLand, 5, 0, 0.0f, 280.0f},
        {"alone", kPlainLand, 5, 0, 0.0f, 260.0f},
        {"fierce natives", kPlainLand, 5, 0, 2.0f, 254.0f},
        {"two natives", kPlainLand, 5, 2, 0.0f, 260.0f / 3.0f},
        {"five natives", kPlainLand, 5, 5, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CProvince& province = *GetProvince(c.province);
        province.tax = c.tax;
        province.natives = c.natives;
        province.ferocity = c.ferocity;
        EXPECT_FLOAT_EQ(explorer.RateProvince(c.province), c.rating) << c.what;
    }
    // A neighbour of another country adds the "enemies" weight.
    CAICountry& other = MakeCountry(31);
    GetProvince(kHome)->SetOwner(&other);
    GetProvince(kOpenLand)->natives = 0;
    EXPECT_FLOAT_EQ(explorer.RateProvince(kOpenLand), 270.0f);
}

TEST_F(ExplorerTest, SettlementGoesToTheBestPlaceOrNowhere) {
    ClientScope client;
    CAICountry& country = MakeExplorer();
    country.m_aiPrefs.expansion = 40;
    country.m_treasury = 5000.0f;
    country.m_colonists = 2.0f;
    // With nothing known to settle: no plan.
    GetProvince(kOpenLand)->discoveredBy[30] = 0;
    GetProvince(kPlainLand)->discoveredBy[30] = 0;
    CAIExplorer empty(country.GetKing());
    Started(country, empty);
    empty.PlanSettlement();
    EXPECT_EQ(empty.CountSettlementPlans(), 0);

    // The colony candidate gets a colonist (no trading posts yet).
    GetProvince(kOpenLand)->discoveredBy[30] = 1;
    CAIExplorer explorer(country.GetKing());
    Started(country, explorer);
    explorer.PlanSettlement();
    ASSERT_EQ(explorer.CountSettlementPlans(), 1);
    CLinkedList<CAIAgent>::CListPosition position = nullptr;
    explorer.GetChildren().GetHeadPosition(position);
    auto* plan = dynamic_cast<CAISendColonistPlan*>(position->item);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetPlanType(), AIPLAN_SEND_COLONIST);
    EXPECT_EQ(plan->GetProvinceId(), kOpenLand);
    // A plan that gives up leads to the next one at once.
    plan->Cancel();
    EXPECT_EQ(explorer.CountSettlementPlans(), 1);
}

// Two known places for a trading post, filed in order: the later one is
// worth more (rating less cost) only by a neighbour of the country's own, a
// neighbour of another country, its lower cost (by its negotiation or by
// an explorer or a conquistador leading a unit of the country there), or
// natives fewer than five
// (five or more rate a place at nothing). The search passes over places
// that cannot beat the best so far: none of these may be among them, and a
// place out of reach must not win on its worth.
TEST_F(ExplorerTest, TheTradingPostGoesToTheBestPlaceWhereverItStands) {
    struct Place {
        int32_t tax;
        int32_t negotiation;
        int32_t natives;
        bool coastal;
        int32_t beside; // its one neighbour, 0: none
        // The category and manoeuvre of a leader of the country's unit
        // there (0: none).
        int32_t leader = 0;
        float manoeuvre = 0.0f;
    };
    struct Case {
        const char* what;
        uint32_t neighbourWeight;
        uint32_t enemiesWeight;
        Place earlier;
        Place later;
        int32_t chosen;
    };
    const Case cases[] = {
        {"beside own land", 80, 0, {20, 0, 0, true, 0}, {0, 0, 0, true, kHome}, kLaterPost},
        {"beside another country",
         0,
         80,
         {20, 0, 0, true, 0},
         {0, 0, 0, true, kForeignLand},
         kLaterPost},
        {"cheaper", 0, 0, {20, 50, 0, true, 0}, {5, 0, 0, true, 0}, kLaterPost},
        {"fewer than five natives", 0, 0, {0, 0, 5, true, 0}, {0, 50, 4, true, 0}, kLaterPost},
        {"cheaper among five natives", 0, 0, {0, 50, 5, true, 0}, {0, 0, 5, true, 0}, kLaterPost},
        {"cheaper but out of reach", 0, 0, {0, 50, 5, true, 0}, {0, 0, 5, false, 0}, kEarlierPost},
        {"cheaper by an explorer there",
         0,
         0,
         {0, 10, 0, true, 0},
         {0, 10, 0, true, 0, LEADER_EXPLORER, 5.0f},
         kLaterPost},
        {"cheaper among five natives by an explorer there",
         0,
         0,
         {0, 10, 5, true, 0},
         {0, 10, 5, true, 0, LEADER_EXPLORER, 5.0f},
         kLaterPost},
        {"cheaper among five natives by a conquistador there",
         0,
         0,
         {0, 10, 5, true, 0},
         {0, 10, 5, true, 0, LEADER_CONQUISTADOR, 5.0f},
         kLaterPost},
    };
    // The leaders at the two places, as the country's units would tell of
    // them: their best manoeuvre at a place, and their count by category.
    static Place places[2];
    struct Leaders {
        decltype(g_countryEconomyInputs.bestExplorerManeuver) keptManoeuvre =
            g_countryEconomyInputs.bestExplorerManeuver;
        decltype(g_countryMilitary.countLeaders) keptCount = g_countryMilitary.countLeaders;
        Leaders() {
            g_countryEconomyInputs.bestExplorerManeuver = [](const CCountry&, int32_t id) {
                const Place& place = places[id == kEarlierPost ? 0 : 1];
                return id == kEarlierPost || id == kLaterPost ? place.manoeuvre : 0.0f;
            };
            g_countryMilitary.countLeaders = [](const CCountry&, int32_t category) {
                return static_cast<int32_t>(std::count_if(
                    std::begin(places), std::end(places),
                    [category](const Place& place) { return place.leader == category; }));
            };
        }
        ~Leaders() {
            g_countryEconomyInputs.bestExplorerManeuver = keptManoeuvre;
            g_countryMilitary.countLeaders = keptCount;
        }
    } leaders;
    CAICountry& country = MakeExplorer();
    CAICountry& other = MakeCountry(31);
    GetProvince(kForeignLand)->SetOwner(&other);
    for (const Case& c : cases) {
        country.m_aiPrefs.neighbour = c.neighbourWeight;
        country.m_aiPrefs.enemies = c.enemiesWeight;
        places[0] = c.earlier;
        places[1] = c.later;
        for (const auto& [id, place] :
             {std::pair{kEarlierPost, c.earlier}, {kLaterPost, c.later}}) {
            CProvince& province = *GetProvince(id);
            province.discoveredBy[30] = 1;
            province.tax = place.tax;
            province.negotiation = place.negotiation;
            province.natives = place.natives;
            province.coastal = place.coastal ? 1 : 0;
            province.neighbours.clear();
            if (place.beside != 0)
                province.neighbours = {{place.beside, 0, 0}};
        }
        CAIExplorer explorer(country.GetKing());
        explorer.Init(country.GetKing());
        explorer.FileSettlementCandidate(kEarlierPost);
        explorer.FileSettlementCandidate(kLaterPost);
        ASSERT_EQ(explorer.GetTradingPostCandidates(), (Ids{kEarlierPost, kLaterPost})) << c.what;
        ASSERT_GT(explorer.RateProvince(kLaterPost) - country.GetTraderCost(kLaterPost),
                  explorer.RateProvince(kEarlierPost) - country.GetTraderCost(kEarlierPost))
            << c.what;
        EXPECT_EQ(explorer.BestTradingPostSite(), c.chosen) << c.what;
    }
}

} // namespace
