// The explorer's plans at work: a fleet sent to an unknown sea zone, an army
// waiting to walk an unknown province, natives out of reach, and the
// leaders whose arrival sends someone out exploring.
#include <gtest/gtest.h>

#include <memory>

#include "ai/diplomacy/ExplorationPlans.h"
#include "ai/diplomacy/Explorer.h"
#include "ai/king/ResourceBroker.h"
#include "ai/military/AICombat.h"
#include "ai/military/Transport.h"
#include "country/seams/CountryAI.h"
#include "military/units/Leader.h"
#include "net/EventTypes.h"
#include "tests/ai/MilitaryFixture.h"
#include "world/Goods.h"

namespace {

// Beyond the fixture's theatre: 106 an unknown sea zone off 104 with the
// unknown coast 108 behind it; 107 unknown land beside 100; 109 a known,
// unowned coast with natives on another continent than the capital 100.
constexpr int32_t kUnknownSea = 106;
constexpr int32_t kUnknownLand = 107;
constexpr int32_t kUnknownCoast = 108;
constexpr int32_t kNatives = 109;

class ExplorationPlansTest : public MilitaryFixture {
protected:
    // The explorer walks the whole map: nothing another test left there may
    // count.
    void SetUp() override {
        for (CProvince& province : g_provinces) {
            province.ResetForGame();
            province.ClearNeighbours();
            province.area = 0;
            province.terrain = 0;
            province.discoveredBy = {};
            province.natives = province.maxNatives = 0;
            province.ferocity = 0.0f;
            province.continent = province.region = 0;
        }
        MilitaryFixture::SetUp();
        CProvince& sea = Unknown(kUnknownSea);
        sea.terrain = 5;
        sea.area = kSeaArea;
        sea.coastalSeaZone = 1;
        sea.territory = P(104).territory;
        Link(104, kUnknownSea);
        Unknown(kUnknownCoast).coastal = 1;
        Link(kUnknownSea, kUnknownCoast);
        Unknown(kUnknownLand).continent = 1;
        Link(100, kUnknownLand);
        P(100).continent = 1;
        us->m_capital = 100;
        CProvince& natives = Land(kNatives);
        natives.coastal = 1;
        natives.natives = 6;
        natives.maxNatives = 10;
        natives.continent = 2;
    }

    void TearDown() override {
        P(kNatives).natives = P(kNatives).maxNatives = 0;
        for (int32_t id : {100, kUnknownSea, kUnknownCoast, kUnknownLand, kNatives})
            P(id).continent = 0;
        MilitaryFixture::TearDown();
    }

    CProvince& Unknown(int32_t id) {
        CProvince& p = Land(id);
        p.discoveredBy = {};
        p.discovered = 0;
        return p;
    }

    CAIExplorer& Explorer() {
        CAIExplorer* found = nullptr;
        Children(us->GetKing()).ForEach([&found](CAIAgent* child) {
            if (auto* explorer = dynamic_cast<CAIExplorer*>(child))
                found = explorer;
        });
        EXPECT_NE(found, nullptr);
        return *found;
    }

    template <class Plan> static Plan* FirstPlan(const CAIExplorer& explorer) {
        Plan* found = nullptr;
        Children(&explorer).ForEach([&found](CAIAgent* child) {
            if (auto* plan = dynamic_cast<Plan*>(child); plan && !found)
                found = plan;
        });
        return found;
    }

    // The first plan of the type aims at the goal; it is cancelled, so that
    // the next look-out finds none of the type under way.
    template <class Plan>
    static void ExpectGoalAndCancel(const CAIExplorer& explorer, int32_t type, int32_t goal) {
        auto* plan = FirstPlan<Plan>(explorer);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->GetGoal(), static_cast<uint32_t>(goal));
        plan->Cancel();
        ASSERT_EQ(explorer.CountPlans(type), 0);
    }
};

TEST_F(ExplorationPlansTest, ASeaPlanSendsAFleetThatSucceedsAtItsGoal) {
    CNavalUnit& fleet = Fleet(104, 2, 0, 0, *us);
    fleet.GetDefaultLeader().category = LEADER_EXPLORER;
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    EXPECT_EQ(explorer.GetSeaCandidates(), std::vector<int32_t>{kUnknownSea});

    explorer.PlanExploreSeazone();
    auto* plan = FirstPlan<CAIPlanExploreSeazone>(explorer);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetGoal(), static_cast<uint32_t>(kUnknownSea));
    EXPECT_FLOAT_EQ(plan->GetPriority(), 25.0f);
    EXPECT_EQ(plan->GetParent(), &explorer);
    // No second plan toward a zone one already aims at.
    explorer.PlanExploreSeazone();
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), 1);

    // The King hands over the fleet the next day; it sails.
    RunDays(1);
    EXPECT_EQ(fleet.GetAIAgent(), plan);
    EXPECT_FALSE(fleet.IsPathEmpty());
    // A sea step takes its time here.
    for (int32_t day = 0; day < 200 && fleet.GetLocation() != kUnknownSea; ++day)
        RunDays(1);
    // There: the plan has succeeded and the King has the fleet back.
    EXPECT_EQ(fleet.GetLocation(), kUnknownSea);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), 0);
    EXPECT_EQ(fleet.GetAIAgent(), us->GetKing());
}

// A sea zone is worth its unknown neighbours' taxes less half their
// ferocity (at least 1 each), shared out among them, and 20 more while the
// zone itself is unknown; known neighbours weigh nothing.
TEST_F(ExplorationPlansTest, ASeaZoneIsWorthItsUnknownNeighboursSharedOut) {
    us->m_aiPrefs.areas.clear();
    us->m_aiPrefs.regions.clear();
    us->m_aiPrefs.continents.clear();
    // 106 already links the known 104 and the unknown coast 108.
    Unknown(110);
    Link(kUnknownSea, 110);
    Land(111);
    Link(kUnknownSea, 111);
    P(kUnknownSea).region = 25; // waters that add nothing themselves
    P(111).tax = 50;
    const struct {
        int32_t tax108, tax110;
        float ferocity110;
        bool zoneKnown, coastKnown;
        float priority;
    } cases[] = {
        {6, 10, 0.0f, false, false, 20.0f + 6.0f / 2 + 10.0f / 2},
        {6, 10, 4.0f, false, false, 20.0f + 6.0f / 2 + 8.0f / 2},
        {6, 1, 8.0f, true, false, 6.0f / 2 + 1.0f / 2}, // held up to 1
        {6, 10, 0.0f, false, true, 20.0f + 10.0f},      // the coast known: 110 alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        P(kUnknownCoast).tax = c.tax108;
        P(kUnknownCoast).discoveredBy[kUs] = c.coastKnown ? 1 : 0;
        P(110).tax = c.tax110;
        P(110).ferocity = c.ferocity110;
        P(kUnknownSea).discoveredBy[kUs] = c.zoneKnown ? 1 : 0;
        CAIPlanExploreSeazone trial(us->GetKing());
        trial.SetGoal(static_cast<uint32_t>(kUnknownSea));
        trial.Evaluate();
        EXPECT_FLOAT_EQ(trial.GetPriority(), c.priority);
    }
    P(kUnknownSea).discoveredBy[kUs] = 0;
    P(kUnknownCoast).discoveredBy[kUs] = 0;
    P(110).ferocity = 0.0f;
}

// The explorer weighs its sea candidates in one look-out, and the zones
// share what they read of a common neighbour; each look-out reads the map
// afresh, whether a neighbour's worth (its tax, goods' price, ferocity or
// owner), the country's liking of it or what the country knows of the
// neighbours and of the zone itself changed. The zone chosen is the one the
// trial rating of each zone alone puts first.
TEST_F(ExplorationPlansTest, EachLookOutChoosesTheZoneItsRatingsPutFirst) {
    us->m_aiPrefs.areas.clear();
    us->m_aiPrefs.regions.clear();
    us->m_aiPrefs.continents.clear();
    // 112, a second unknown zone, shares the unknown coast 108 with 106 and
    // has the unknown 110 behind it.
    constexpr int32_t kOtherSea = 112;
    CProvince& other = Unknown(kOtherSea);
    other.terrain = 5;
    other.area = kSeaArea;
    Link(kOtherSea, kUnknownCoast);
    Unknown(110);
    Link(kOtherSea, 110);
    P(kUnknownSea).region = P(kOtherSea).region = 25;
    // 108 yields goods whose price moves between look-outs.
    CTradeGoods goods("wine", 10);
    P(kUnknownCoast).goods = &goods;
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    ASSERT_EQ(explorer.GetSeaCandidates(), (std::vector<int32_t>{kUnknownSea, kOtherSea}));
    auto rating = [this](int32_t zone) {
        CAIPlanExploreSeazone trial(us->GetKing());
        trial.SetGoal(static_cast<uint32_t>(zone));
        trial.Evaluate();
        return trial.GetPriority();
    };
    P(110).area = 77;
    // 108 stays unowned until a case gives it an owner: another country's
    // doubles its worth.
    const struct {
        int32_t tax108, tax110;
        float price108;
        bool liked110; // its area is one the country favours: + 50
        bool known108;
        bool known112; // the zone itself: 20 less
        float ferocity110;
        CAICountry* owner108;
        int32_t chosen;
    } cases[] = {
        // 20 + 10 against 20 + 10 / 2 + 4 / 2
        {10, 4, 0.0f, false, false, false, 0.0f, nullptr, kUnknownSea},
        // 20 + 2 against 20 + 2 / 2 + 20 / 2
        {2, 20, 0.0f, false, false, false, 0.0f, nullptr, kOtherSea},
        // 20 + 42 against 20 + 42 / 2 + 20 / 2
        {2, 20, 40.0f, false, false, false, 0.0f, nullptr, kUnknownSea},
        {2, 20, 0.0f, false, false, false, 0.0f, nullptr, kOtherSea},
        {10, 4, 0.0f, false, false, false, 0.0f, nullptr, kUnknownSea},
        // 20 + 10 against 20 + 10 / 2 + (4 / 2 + 50)
        {10, 4, 0.0f, true, false, false, 0.0f, nullptr, kOtherSea},
        // nothing unknown: 0 against 20 + 4
        {50, 4, 0.0f, false, true, false, 0.0f, nullptr, kOtherSea},
        {2, 20, 0.0f, false, false, false, 0.0f, nullptr, kOtherSea},
        // 20 + 2 against 2 / 2 + 20 / 2
        {2, 20, 0.0f, false, false, true, 0.0f, nullptr, kUnknownSea},
        {2, 20, 0.0f, false, false, false, 0.0f, nullptr, kOtherSea},
        // 20 + 2 against 20 + 2 / 2 + 1 / 2: 110 held up to 1
        {2, 20, 0.0f, false, false, false, 38.0f, nullptr, kUnknownSea},
        {2, 20, 0.0f, false, false, false, 0.0f, nullptr, kOtherSea},
        // 20 + 12 against 20 + 12 / 2 + 20 / 2, then 108 worth 24 to us
        {12, 20, 0.0f, false, false, false, 0.0f, us, kOtherSea},
        {12, 20, 0.0f, false, false, false, 0.0f, them, kUnknownSea},
        {12, 20, 0.0f, false, false, false, 0.0f, us, kOtherSea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        P(kUnknownCoast).tax = c.tax108;
        goods.price = c.price108;
        P(110).tax = c.tax110;
        P(110).ferocity = c.ferocity110;
        if (c.owner108)
            P(kUnknownCoast).SetOwner(c.owner108);
        us->m_aiPrefs.areas = c.liked110 ? std::vector<int32_t>{77} : std::vector<int32_t>{};
        P(kUnknownCoast).discoveredBy[kUs] = c.known108 ? 1 : 0;
        P(kOtherSea).discoveredBy[kUs] = c.known112 ? 1 : 0;
        ASSERT_EQ(rating(kUnknownSea) > rating(kOtherSea), c.chosen == kUnknownSea);
        explorer.PlanExploreSeazone();
        ASSERT_NO_FATAL_FAILURE(
            ExpectGoalAndCancel<CAIPlanExploreSeazone>(explorer, AIPLAN_EXPLORE_SEAZONE, c.chosen));
    }
    P(kUnknownCoast).goods = nullptr;
}

// The sea plan takes of a fleet the ships it asked for, and the explorer
// goes with them; the rest stay with the fleet's holder. A fleet held by
// another explorer's plan goes whole.
TEST_F(ExplorationPlansTest, ASeaPlanTakesTheShipsItAskedForWithTheExplorer) {
    CNavalUnit& fleet = Fleet(104, 5, 0, 0, *us);
    auto made = std::make_unique<CLeader>();
    made->AssignNewId();
    made->category = LEADER_EXPLORER;
    made->rank = 200; // the fleet's own leader keeps the command
    CLeader* explorerLeader = made.get();
    fleet.AdoptLeader(std::move(made));
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    explorer.PlanExploreSeazone();
    auto* plan = FirstPlan<CAIPlanExploreSeazone>(explorer);
    ASSERT_NE(plan, nullptr);
    RunDays(1);

    // One warship is power enough: four stay behind with the King.
    EXPECT_FLOAT_EQ(fleet.GetStrength(0), 4.0f);
    EXPECT_EQ(fleet.GetAIAgent(), us->GetKing());
    EXPECT_EQ(fleet.FindExplorerLeader(), nullptr);
    CUnit* sailing = nullptr;
    plan->GetFleets()->ForEach([&sailing](CUnit* unit) { sailing = unit; });
    ASSERT_NE(sailing, nullptr);
    EXPECT_NE(sailing, &fleet);
    EXPECT_FLOAT_EQ(sailing->GetStrength(0), 1.0f);
    EXPECT_EQ(sailing->FindExplorerLeader(), explorerLeader);
    EXPECT_FALSE(sailing->IsPathEmpty());

    // Another explorer's fleet is not cut down.
    CNavalUnit& held = Fleet(104, 3, 0, 0, *us);
    auto* holder = new CAIPlanExploreSeazone(us->GetKing());
    holder->Init(&explorer);
    explorer.AddChild(holder);
    holder->AcceptUnit(&held);
    auto* asking = new CAIPlanExploreSeazone(us->GetKing());
    asking->Init(&explorer);
    explorer.AddChild(asking);
    us->GetKing()->RequestFleets(asking, 1.0f, 0, &P(kUnknownSea), 3);
    EXPECT_EQ(SplitFleetForPlan(*asking, &held), &held);
    EXPECT_FLOAT_EQ(held.GetStrength(0), 3.0f);
}

// A fleet that cannot sail to the zone is bounced whole: no ships are split
// off for a voyage that is not made.
TEST_F(ExplorationPlansTest, ASeaPlanSplitsNoFleetThatCannotSailThere) {
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    explorer.PlanExploreSeazone();
    auto* plan = FirstPlan<CAIPlanExploreSeazone>(explorer);
    ASSERT_NE(plan, nullptr);
    CProvince& cutOff = Land(110);
    cutOff.terrain = 5;
    cutOff.area = kSeaArea;
    CNavalUnit& fleet = Fleet(110, 5, 0, 0, *us);
    const uint32_t units = us->m_units.GetCount() + us->m_unitsInDevelopment.GetCount();

    EXPECT_FALSE(plan->OfferFleet(&fleet));
    EXPECT_FLOAT_EQ(fleet.GetStrength(0), 5.0f);
    EXPECT_EQ(us->m_units.GetCount() + us->m_unitsInDevelopment.GetCount(), units);
    EXPECT_EQ(plan->GetFleets()->GetCount(), 0u);
}

// A plan left without its unit gives up, so that the explorer can make
// another.
TEST_F(ExplorationPlansTest, ASeaPlanWhoseFleetIsLostEnds) {
    CNavalUnit& fleet = Fleet(104, 2, 0, 0, *us);
    fleet.GetDefaultLeader().category = LEADER_EXPLORER;
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    explorer.PlanExploreSeazone();
    RunDays(1);
    ASSERT_EQ(fleet.GetAIAgent(), FirstPlan<CAIPlanExploreSeazone>(explorer));
    us->DeleteUnit(fleet.GetId());
    RunDays(1);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), 0);
    explorer.PlanExploreSeazone();
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), 1);
}

// Land on another continent than the capital is out of reach without a
// warship or a transport: each look-out counts the country's ships afresh.
TEST_F(ExplorationPlansTest, OverseasLandIsExploredOnlyWhileTheCountryHasShips) {
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    ASSERT_EQ(explorer.GetLandCandidates(), std::vector<int32_t>{kUnknownLand});
    P(kUnknownLand).continent = 2;
    const struct {
        float warships, transports;
        bool planned;
    } cases[] = {
        {0, 0, false}, {0, 1, true}, {0, 0, false}, {1, 0, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.warships << " warships, " << c.transports << " transports");
        std::vector<ObjectId> fleets;
        if (c.warships + c.transports > 0)
            fleets.push_back(Fleet(104, c.warships, 0, c.transports, *us).GetId());
        explorer.PlanExploreProvince();
        auto* plan = FirstPlan<CAIPlanExploreProvince>(explorer);
        EXPECT_EQ(plan != nullptr, c.planned);
        if (plan)
            plan->Cancel();
        ASSERT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), 0);
        for (const ObjectId& fleet : fleets)
            us->DeleteUnit(fleet);
        RunDays(1);
    }
    P(kUnknownLand).continent = 1;
}

// Unknown land is worth the country's liking of its area, region and
// continent: each look-out goes by the lists as they stand, whichever one of
// them changed since the last.
TEST_F(ExplorationPlansTest, EachLandLookOutGoesByTheListsAsTheyStand) {
    // 113 lies on another continent: a transport keeps it within reach.
    constexpr int32_t kOtherLand = 113;
    const ObjectId transport = Fleet(104, 0, 0, 1, *us).GetId();
    Unknown(kOtherLand);
    Link(100, kOtherLand);
    P(kUnknownLand).area = 81;
    P(kUnknownLand).region = 84;
    P(kOtherLand).area = 82;
    P(kOtherLand).region = 83;
    P(kOtherLand).continent = 2;
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    ASSERT_EQ(explorer.GetLandCandidates(), (std::vector<int32_t>{kUnknownLand, kOtherLand}));
    CAIPrefs& prefs = us->m_aiPrefs;
    const struct {
        std::vector<int32_t> areas, regions, continents;
        int32_t chosen;
    } cases[] = {
        {{}, {}, {}, kOtherLand},          // 1 against 1: the later candidate
        {{}, {}, {1}, kUnknownLand},       // 1 + 10 against 1
        {{}, {83}, {1}, kOtherLand},       // 1 + 10 against 1 + 25
        {{81}, {83}, {1}, kUnknownLand},   // 1 + 50 + 10 against 1 + 25
        {{}, {83}, {1}, kOtherLand},       // 1 + 10 against 1 + 25
        {{}, {84}, {1}, kUnknownLand},     // 1 + 25 + 10 against 1
        {{82}, {84}, {1}, kOtherLand},     // 1 + 25 + 10 against 1 + 50
        {{82}, {84}, {1, 2}, kOtherLand},  // 1 + 25 + 10 against 1 + 50 + 10
        {{82}, {84, 83}, {1}, kOtherLand}, // 1 + 25 + 10 against 1 + 50 + 25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        prefs.areas = c.areas;
        prefs.regions = c.regions;
        prefs.continents = c.continents;
        explorer.PlanExploreProvince();
        ASSERT_NO_FATAL_FAILURE(ExpectGoalAndCancel<CAIPlanExploreProvince>(
            explorer, AIPLAN_EXPLORE_PROVINCE, c.chosen));
    }
    prefs.areas.clear();
    prefs.regions.clear();
    prefs.continents.clear();
    us->DeleteUnit(transport);
    RunDays(1);
    for (int32_t id : {kUnknownLand, kOtherLand})
        P(id).area = P(id).region = 0;
    P(kOtherLand).continent = 0;
}

TEST_F(ExplorationPlansTest, ALandPlanWhoseProvinceGotDiscoveredCancelsAtItsTimer) {
    Army(100, 30000, *us);
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    ASSERT_EQ(explorer.GetLandCandidates(), std::vector<int32_t>{kUnknownLand});
    explorer.PlanExploreProvince();
    auto* plan = FirstPlan<CAIPlanExploreProvince>(explorer);
    ASSERT_NE(plan, nullptr);
    EXPECT_FLOAT_EQ(plan->GetPriority(), 52.0f);
    // The army gathers beside the goal; ours may not explore, so none comes.
    EXPECT_EQ(plan->GatheringProvince(), &P(100));
    ASSERT_NE(plan->RequestSlot(AIRES_ARMIES), nullptr);
    EXPECT_FLOAT_EQ(plan->RequestSlot(AIRES_ARMIES)->amount, 4000.0f);

    // Waiting for an army is no reason to give up.
    RunDays(60);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), 1);

    // Someone else walked there: the next timer ends the plan, and no new
    // one aims at a known province.
    P(kUnknownLand).discoveredBy[kUs] = 1;
    NotifyAIListeners(16, &CAIEventListener::OnProvinceDiscovered, static_cast<int32_t>(kUs),
                      kUnknownLand);
    RunDays(60);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), 0);
    EXPECT_TRUE(explorer.GetLandCandidates().empty());
}

// An army shipped over the sea is held by its transport meanwhile: the
// watchdog lets the plan wait for it.
TEST_F(ExplorationPlansTest, ALandPlanWaitsForItsArmyAtSea) {
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 10;
    // Known waters lead to the unknown coast.
    P(kUnknownSea).discoveredBy[kUs] = 1;
    CLandUnit& army = Army(101, 4000, *us);
    army.GetDefaultLeader().category = LEADER_CONQUISTADOR;
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    auto* plan = new CAIPlanExploreProvince(us->GetKing());
    plan->SetGoal(&explorer, static_cast<uint32_t>(kUnknownCoast));
    plan->Evaluate();
    ASSERT_GT(plan->GetPriority(), 0.0f);
    plan->SetPriority(52.0f);
    explorer.AddChild(plan);
    plan->Start();
    RunDays(1);
    ASSERT_TRUE(plan->WasUnitRequested());
    CAIAgent* carrier = army.GetAIAgent();
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(carrier->AsPlan(), nullptr);
    EXPECT_EQ(carrier->AsPlan()->GetPlanType(), AIPLAN_TRANSPORT);
    EXPECT_EQ(carrier->GetParent(), plan);

    RunDays(70);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), 1);
    EXPECT_EQ(army.GetAIAgent(), carrier);
}

// A round of offers keeps what a goal answered to the armies asked for it,
// by their country and whether they may explore: an army that may not
// explore the unknown coast never turns away one that may, and what the
// round forgets is asked again.
TEST_F(ExplorationPlansTest, ARoundKeepsTheGoalsAnswersForArmiesAlikeOnly) {
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 10;
    P(kUnknownSea).discoveredBy[kUs] = 1;
    CLandUnit& plain = Army(101, 4000, *us);
    CLandUnit& conquistador = Army(101, 4000, *us);
    conquistador.GetDefaultLeader().category = LEADER_CONQUISTADOR;
    const std::vector<int32_t> voyage{104, kUnknownSea, kUnknownCoast};
    const auto routeFor = [&](CLandUnit& army) {
        return AITransport::RouteFor(us, &army, &P(kUnknownCoast));
    };
    CAIGoalRefusals round;
    {
        // One made within the round's life shares its answers.
        CAIGoalRefusals within;
        EXPECT_TRUE(routeFor(plain).empty());
    }
    EXPECT_EQ(routeFor(conquistador), voyage);
    EXPECT_TRUE(routeFor(plain).empty());
    // The coast found meanwhile: the round, told so, asks it again.
    P(kUnknownCoast).discoveredBy[kUs] = 1;
    round.Forget();
    EXPECT_EQ(routeFor(plain), voyage);
    EXPECT_EQ(routeFor(conquistador), voyage);
}

TEST_F(ExplorationPlansTest, NativesOverseasAreNeverAttackedWithoutShips) {
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    ASSERT_EQ(explorer.GetNativeCandidates(), std::vector<int32_t>{kNatives});
    // Natives gone: nothing to draw from.
    P(kNatives).natives = 0;
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 1;
    explorer.PlanGenocide();
    EXPECT_EQ(explorer.CountPlans(AIPLAN_GENOCIDE), 0);
    P(kNatives).natives = 6;
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 0;

    CAIPlanGenocide trial(us->GetKing());
    trial.SetGoal(static_cast<uint32_t>(kNatives));
    trial.Evaluate();
    EXPECT_FLOAT_EQ(trial.GetPriority(), -1.0f);
    explorer.PlanGenocide();
    EXPECT_EQ(explorer.CountPlans(AIPLAN_GENOCIDE), 0);
    // Nor an unknown land overseas.
    CAIPlanExploreProvince land(us->GetKing());
    land.SetGoal(static_cast<uint32_t>(kUnknownCoast));
    land.Evaluate();
    EXPECT_FLOAT_EQ(land.GetPriority(), -1.0f);

    // With a transport they are in reach: the plan asks for 150 men a
    // native.
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 1;
    trial.Evaluate();
    EXPECT_FLOAT_EQ(trial.GetPriority(), 6.0f);
    explorer.PlanGenocide();
    auto* plan = FirstPlan<CAIPlanGenocide>(explorer);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetGoal(), static_cast<uint32_t>(kNatives));
    EXPECT_FLOAT_EQ(plan->GetPriority(), 51.0f);
    ASSERT_NE(plan->RequestSlot(AIRES_ARMIES), nullptr);
    EXPECT_FLOAT_EQ(plan->RequestSlot(AIRES_ARMIES)->amount, 900.0f);
}

// The army walks to the natives and attacks them; once none are left the
// plan is done.
TEST_F(ExplorationPlansTest, ANativePlanMarchesAndAttacksUntilNoneAreLeft) {
    P(kNatives).continent = 1;
    Link(100, kNatives);
    CLandUnit& army = Army(100, 1000, *us);
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    explorer.PlanGenocide();
    auto* plan = FirstPlan<CAIPlanGenocide>(explorer);
    ASSERT_NE(plan, nullptr);

    auto attackAsked = [] {
        bool asked = false;
        g_scheduler.ForEachEvent([&asked](COVEvent* event) {
            asked = asked || (event->GetType() == EVT_REQUEST_NATIVE_ATTACK &&
                              event->Payload().Get(COVProvinceEvent::kProvince) ==
                                  static_cast<uint32_t>(kNatives));
        });
        return asked;
    };
    bool asked = false;
    for (int32_t day = 0; day < 200 && !asked; ++day) {
        g_gameTimer->currentDate.AddDays(1);
        while (!asked && g_scheduler.RunOne())
            asked = attackAsked();
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(army.GetLocation(), kNatives);
    EXPECT_EQ(army.GetAIAgent(), plan);

    // The natives fought and are gone: at its next timer the plan is done
    // and lets the army go.
    P(kNatives).natives = 0;
    RunDays(30);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_GENOCIDE), 0);
    EXPECT_NE(army.GetAIAgent(), nullptr);
    EXPECT_EQ(army.GetAIAgent()->AsPlan(), nullptr);
}

// A colonial nation sets out at once; its timer keeps one sea plan, as many
// land plans as a fifth of its land candidates and one more (at most 5),
// and two native plans going.
TEST_F(ExplorationPlansTest, AColonialNationSetsOutAtOnceAndItsTimerKeepsThePlansUp) {
    us->m_colonialNation = 1;
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 1;
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), 1);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), 1);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_GENOCIDE), 1);

    explorer.OnTimer(0);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), 1);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), 1);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_GENOCIDE), 2);
    explorer.OnTimer(0);
    EXPECT_EQ(explorer.CountPlans(AIPLAN_GENOCIDE), 2);
}

TEST_F(ExplorationPlansTest, AnExplorersOrAConquistadorsArrivalSendsThemOut) {
    us->GetKing()->Start();
    CAIExplorer& explorer = Explorer();
    struct Case {
        uint32_t country;
        int32_t category;
        int32_t sea, land;
    };
    // Only this country's explorers and conquistadors, whatever the timer
    // would make.
    const Case cases[] = {
        {kUs, LEADER_GENERAL, 0, 0},        {kUs, LEADER_ADMIRAL, 0, 0},
        {kUs, LEADER_MONARCH, 0, 0},        {kUs, LEADER_PRIVATEER, 0, 0},
        {kThem, LEADER_CONQUISTADOR, 0, 0}, {kUs, LEADER_CONQUISTADOR, 0, 1},
        {kUs, LEADER_EXPLORER, 1, 1},
    };
    for (const Case& c : cases) {
        g_countryAI.notifyListeners(kAINoticeLeaderArrived, c.country,
                                    static_cast<uint32_t>(c.category));
        EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_SEAZONE), c.sea) << c.category;
        EXPECT_EQ(explorer.CountPlans(AIPLAN_EXPLORE_PROVINCE), c.land) << c.category;
    }
}

} // namespace
