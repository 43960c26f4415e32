// Within a round of offers the computer player remembers the army and fleet
// routes it searched in vain; a unit that could enter more than the one
// refused must still get its own search, and a reach kept from an earlier
// round holds only while the army cannot leave it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/king/King.h"
#include "ai/military/Defence.h"
#include "country/diplomacy/Alliance.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"
#include "world/Discovery.h"
#include "world/Globals.h"
#include "world/PathSearch.h"
#include "world/ProvinceFactsClock.h"

namespace {

// The facts the entry checks read, set as the game's writers set them: the
// province's stamp moves with them.
void SetNatives(CProvince& province, int32_t natives) {
    province.natives = natives;
    NoteProvinceFactsChanged(province.GetNumber());
}

void SetFortressLevel(CProvince& province, float level) {
    province.GetCity()->GetFortress().level = level;
    NoteProvinceFactsChanged(province.GetNumber());
}

using Route = std::vector<int32_t>;

class RouteRefusalsTest : public MilitaryFixture {
protected:
    // At war: the fortress of 102 (level 2) bars armies under 5,000 men.
    void SetUp() override {
        MilitaryFixture::SetUp();
        us->SetAtWarWith(kThem);
        them->SetAtWarWith(kUs);
    }

    // At peace instead, with 102 ours and its fortress razed: only the
    // rebels (made here) may stand in the way.
    CCountry& AtPeaceWithRebels() {
        us->EndWarWith(kThem);
        them->EndWarWith(kUs);
        P(102).SetControllerField(us);
        P(103).SetControllerField(us);
        SetFortressLevel(P(102), 0.0f);
        return MakeCountry(kRebels);
    }
    static constexpr uint32_t kRebels = 98;
};

TEST_F(RouteRefusalsTest, ARouteSearchedInVainRefusesOnlyArmiesThatCanEnterNoMore) {
    CLandUnit& small = Army(100, 1000, *us);
    CLandUnit& smaller = Army(101, 500, *us);
    CLandUnit& large = Army(101, 6000, *us);
    CLandUnit& largeTrespasser = Army(101, 6000, *us);
    largeTrespasser.trespassing = 1;
    const Route through{102, 103};

    {
        CAIRouteRefusals refusals;
        EXPECT_EQ(AIRouteOf(small, P(103)), Route{});
        // Where the search reached, a smaller army is refused without one.
        const uint64_t searches = g_pathSearchFigures.searches;
        EXPECT_EQ(AIRouteOf(smaller, P(103)), Route{});
        EXPECT_EQ(g_pathSearchFigures.searches, searches);
        // A larger one passes the fortress.
        EXPECT_EQ(AIRouteOf(large, P(103)), through);
        // Once the round is told the map may have changed, it searches again.
        refusals.Forget();
        EXPECT_EQ(AIRouteOf(smaller, P(103)), Route{});
        EXPECT_EQ(g_pathSearchFigures.searches, searches + 2);
    }

    // Natives in 102 stop every army but a trespasser.
    SetNatives(P(102), 3);
    {
        CAIRouteRefusals refusals;
        EXPECT_EQ(AIRouteOf(large, P(103)), Route{});
        EXPECT_EQ(AIRouteOf(largeTrespasser, P(103)), through);
    }
    // Outside a round every army gets its search.
    const uint64_t searches = g_pathSearchFigures.searches;
    EXPECT_EQ(AIRouteOf(large, P(103)), Route{});
    EXPECT_EQ(AIRouteOf(large, P(103)), Route{});
    EXPECT_EQ(g_pathSearchFigures.searches, searches + 2);
}

#ifndef NDEBUG
// A debug build checks each army turned down as another was with searches
// of its own: they must leave the memory of refused routes as it was, for
// the questions after them, in the round and in the rounds after, to be
// answered as in a release build, which makes none.
TEST_F(RouteRefusalsTest, TheDebugCheckOfAnArmyTurnedDownLeavesTheMemoryOfRefusals) {
    CLandUnit& small = Army(100, 1000, *us);
    const auto searchesOf = [&small] {
        const uint64_t before = g_pathSearchFigures.searches;
        EXPECT_EQ(AIRouteOf(small, P(103)), Route{});
        return g_pathSearchFigures.searches - before;
    };
    {
        CAIRouteRefusals refusals;
        ExpectNoRouteFor(small, P(103), true);
        EXPECT_EQ(searchesOf(), 1u);
    }
    CAIRouteReaches checked;
    CAIRouteReaches unchecked;
    {
        CAIRouteRefusals refusals(&checked);
        ExpectNoRouteFor(small, P(103), true);
    }
    for (CAIRouteReaches* reaches : {&checked, &unchecked}) {
        CAIRouteRefusals refusals(reaches);
        EXPECT_EQ(searchesOf(), 1u) << (reaches == &checked ? "checked" : "unchecked");
    }
}
#endif

// A route searched in vain says nothing of a goal next to where it reached:
// the army may step into any goal.
TEST_F(RouteRefusalsTest, ARefusedRouteStillFindsAGoalNextToItsReach) {
    CLandUnit& small = Army(100, 1000, *us);
    CAIRouteRefusals refusals;
    EXPECT_EQ(AIRouteOf(small, P(103)), Route{});
    const uint64_t searches = g_pathSearchFigures.searches;
    // Across the sea from the reach: no route, and no search.
    EXPECT_EQ(AIRouteOf(small, P(105)), Route{});
    EXPECT_EQ(g_pathSearchFigures.searches, searches);
    // The sea zone next to the reach is a goal it can step into (to board a
    // fleet), though no route passes it.
    EXPECT_EQ(AIRouteOf(small, P(104)), (Route{101, 104}));
}

// The reaches kept from an earlier round are asked as the map is now.
TEST_F(RouteRefusalsTest, AReachKeptFromAnEarlierRoundHoldsOnlyWhileTheArmyIsHemmedIn) {
    CLandUnit& large = Army(100, 6000, *us);
    CLandUnit& small = Army(100, 1000, *us);
    CAIRouteReaches reaches;
    SetNatives(P(102), 3);
    {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(large, P(103)), Route{});
    }
    {
        CAIRouteRefusals refusals(&reaches);
        const uint64_t searches = g_pathSearchFigures.searches;
        EXPECT_EQ(AIRouteOf(large, P(103)), Route{});
        EXPECT_EQ(g_pathSearchFigures.searches, searches);
    }
    // The natives are gone: the army gets its route, though nothing it is
    // told by has changed. The fortress still hems in a small army, and
    // what holds for it says nothing of the large one.
    SetNatives(P(102), 0);
    {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(small, P(103)), Route{});
        EXPECT_EQ(AIRouteOf(large, P(103)), (Route{101, 102, 103}));
    }
}

// Within a round what the map answers for a reach kept from an earlier round
// is kept for the armies asked after, in both directions by their size: an
// army is refused without a search only when none as large as it could
// leave the reach, and searches when one as small could.
TEST_F(RouteRefusalsTest, TheWaysOutOfAKeptReachAreAnsweredByTheArmysSize) {
    CAIRouteReaches reaches;
    SetNatives(P(102), 3);
    {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(Army(100, 6000, *us), P(103)), Route{});
    }
    // The natives are gone: armies of 5,000 men and more pass the fortress.
    SetNatives(P(102), 0);
    struct Case {
        float men;
        bool leaves;
    };
    const std::vector<Case> cases{
        {6000, true}, {1000, false}, {500, false},  {4000, false},
        {5500, true}, {6000, true},  {4500, false}, {5000, true},
    };
    std::vector<CLandUnit*> armies;
    for (const Case& c : cases)
        armies.push_back(&Army(100, c.men, *us));
    const Route through{101, 102, 103};
    CAIRouteRefusals refusals(&reaches);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint64_t searches = g_pathSearchFigures.searches;
        EXPECT_EQ(AIRouteOf(*armies[i], P(103)), cases[i].leaves ? through : Route{})
            << cases[i].men << " men, asked " << i;
        EXPECT_EQ(g_pathSearchFigures.searches - searches, cases[i].leaves ? 1u : 0u)
            << cases[i].men << " men, asked " << i;
    }
}

// What the round learns of the ways out of a kept reach holds only for
// armies under the same rules: natives in 102 stop every army but a
// trespasser, and a trespasser too small for the fortress.
TEST_F(RouteRefusalsTest, TheWaysOutOfAKeptReachAreAnsweredForEachArmysRules) {
    CAIRouteReaches reaches;
    SetNatives(P(102), 3);
    {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(Army(100, 6000, *us), P(103)), Route{});
    }
    struct Case {
        float men;
        bool trespassing;
        bool leaves;
    };
    const std::vector<Case> cases{
        {6000, false, false}, {6000, true, true}, {1000, true, false}, {5500, true, true}};
    std::vector<CLandUnit*> armies;
    for (const Case& c : cases) {
        armies.push_back(&Army(100, c.men, *us));
        armies.back()->trespassing = c.trespassing ? 1 : 0;
    }
    const Route through{101, 102, 103};
    CAIRouteRefusals refusals(&reaches);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint64_t searches = g_pathSearchFigures.searches;
        EXPECT_EQ(AIRouteOf(*armies[i], P(103)), cases[i].leaves ? through : Route{})
            << "asked " << i;
        EXPECT_EQ(g_pathSearchFigures.searches - searches, cases[i].leaves ? 1u : 0u)
            << "asked " << i;
    }
}

// Within a round every answer is the one a search of its own would give,
// whether the rules refuse the search at its start (a goal the same, at
// sea, or undiscovered) or the search runs; a refusal at the start leaves
// nothing that refuses another goal or army.
TEST_F(RouteRefusalsTest, ARoundAnswersEveryRouteAsASearchOfItsOwn) {
    CLandUnit& small = Army(101, 1000, *us);
    CLandUnit& large = Army(101, 6000, *us);
    P(105).discoveredBy[kUs] = 0;
    struct Case {
        const char* what;
        CLandUnit* army;
        int32_t goal;
        bool planned;
        int32_t start = 101; // planned: aboard a fleet in 104
    };
    const std::vector<Case> cases{
        {"planned, to where it stands", &small, 101, true},
        {"planned, to the sea zone", &small, 104, true},
        {"planned, to an undiscovered goal", &small, 105, true},
        {"planned, to the goal behind the fortress", &small, 103, true},
        {"planned, a larger army behind the fortress", &large, 103, true},
        {"march, to the sea zone", &small, 104, false},
        {"march, overseas", &large, 105, false},
        {"march, a larger army behind the fortress", &large, 103, false},
        {"planned, once more to the undiscovered goal", &large, 105, true},
        {"planned, home", &large, 100, true},
        {"planned, from aboard a fleet", &large, 101, true, 104},
    };
    const auto route = [](const Case& c) {
        return c.planned ? AIPlannedRouteOf(*c.army, P(c.start), P(c.goal))
                         : AIRouteOf(*c.army, P(c.goal));
    };
    std::vector<Route> alone;
    for (const Case& c : cases)
        alone.push_back(route(c));
    EXPECT_EQ(alone[4], (Route{102, 103})) << cases[4].what;
    EXPECT_EQ(alone[9], Route{100}) << cases[9].what;
    EXPECT_EQ(alone[10], Route{101}) << cases[10].what;
    CAIRouteRefusals refusals;
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(route(cases[i]), alone[i]) << cases[i].what;
    // Discovered now (the holder would have ended the round): a refusal at
    // the start was not kept.
    P(105).discoveredBy[kUs] = 1;
    EXPECT_EQ(AIPlannedRouteOf(small, P(101), P(105)), (Route{104, 105}));
}

// From round to round a kept reach keeps what the checks answered of its
// ways out while nothing they read changed. Each change here opens the way
// past 102 to a small army two rounds after it was refused there (once by
// its search, once as hemmed in): the round after the change must search
// and find the way.
enum class Opening {
    FortressFalls,  // a fact of the province's city
    CityControlled, // a fact of the province
    EnemyLeaves,    // the units standing in it
    EnemyRetreats,  // whether one of them retreats
    OutlawLeaves,   // the units standing in it, at peace with every country
    EmperorChanges, // the emperor, in the game-wide globals
    WarElsewhere,   // the countries' wars
    AllianceFormed, // the countries' alliances
    NativesGone,    // a fact of the province written in place
};

class KeptEntryAnswersTest : public RouteRefusalsTest,
                             public ::testing::WithParamInterface<Opening> {
protected:
    static constexpr uint32_t kOther = 32;

    void SetUp() override {
        RouteRefusalsTest::SetUp();
        m_emperor = g_globals.emperor;
    }
    void TearDown() override {
        g_globals.emperor = m_emperor;
        g_alliances.clear();
        RouteRefusalsTest::TearDown();
    }

    // The world that refuses the army at 102.
    void Refuse() {
        switch (GetParam()) {
        case Opening::FortressFalls:
        case Opening::CityControlled:
            break; // the fortress holds it off
        case Opening::EnemyLeaves:
        case Opening::EnemyRetreats:
            SetFortressLevel(P(102), 0.0f);
            enemy = &Army(102, 1000, *them);
            break;
        case Opening::OutlawLeaves:
            // At peace, in land we hold: only the rebels' army stands in the
            // way.
            us->EndWarWith(kThem);
            them->EndWarWith(kUs);
            P(102).SetControllerField(us);
            P(103).SetControllerField(us);
            enemy = &Army(102, 1000, MakeCountry(kRebels));
            break;
        case Opening::EmperorChanges:
        case Opening::WarElsewhere:
            // At peace with them, who are of the Empire: the emperor may
            // march through a member's land while he is at war. (The goal
            // is held by us, for the route to be asked at all.)
            us->EndWarWith(kThem);
            them->EndWarWith(kUs);
            P(103).SetControllerField(us);
            MakeCountry(kOther);
            if (GetParam() == Opening::EmperorChanges) {
                us->SetAtWarWith(kOther);
                g_globals.emperor = kThem;
            } else {
                g_globals.emperor = kUs;
            }
            break;
        case Opening::AllianceFormed:
            // At peace: a trespasser may go on into the land of a military
            // ally only.
            us->EndWarWith(kThem);
            them->EndWarWith(kUs);
            P(103).SetControllerField(us);
            break;
        case Opening::NativesGone:
            SetFortressLevel(P(102), 0.0f);
            SetNatives(P(102), 3);
            break;
        }
    }

    void Open() {
        switch (GetParam()) {
        case Opening::FortressFalls:
            SetFortressLevel(P(102), 0.0f);
            break;
        case Opening::CityControlled:
            P(102).SetControllerField(us);
            break;
        case Opening::EnemyLeaves:
        case Opening::OutlawLeaves:
            enemy->SetLocation(105);
            break;
        case Opening::EnemyRetreats:
            enemy->SetRetreating(103);
            break;
        case Opening::EmperorChanges:
            g_globals.emperor = kUs;
            break;
        case Opening::WarElsewhere:
            us->SetAtWarWith(kOther);
            break;
        case Opening::AllianceFormed: {
            auto alliance = std::make_unique<CAlliance>();
            alliance->type = ALLIANCE_MILITARY;
            alliance->participants = {kUs, kThem};
            g_alliances.push_back(std::move(alliance));
            break;
        }
        case Opening::NativesGone:
            SetNatives(P(102), 0);
            break;
        }
    }

    CLandUnit* enemy = nullptr;

private:
    uint32_t m_emperor = 0;
};

TEST_P(KeptEntryAnswersTest, AKeptAnswerGivesWayToAChangeThatOpensTheWay) {
    CLandUnit& small = Army(100, 1000, *us);
    small.trespassing = GetParam() == Opening::AllianceFormed ? 1 : 0;
    Refuse();
    CAIRouteReaches reaches;
    for (int round = 0; round < 3; ++round) {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(small, P(103)), Route{}) << "round " << round;
    }
    Open();
    CAIRouteRefusals refusals(&reaches);
    EXPECT_EQ(AIRouteOf(small, P(103)), (Route{101, 102, 103}));
}

// A reach kept from a search opens to a change made before it is first
// asked again, as to one made after.
TEST_P(KeptEntryAnswersTest, AKeptReachGivesWayToAChangeBeforeItIsFirstAsked) {
    CLandUnit& small = Army(100, 1000, *us);
    small.trespassing = GetParam() == Opening::AllianceFormed ? 1 : 0;
    Refuse();
    CAIRouteReaches reaches;
    {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(small, P(103)), Route{});
    }
    Open();
    CAIRouteRefusals refusals(&reaches);
    EXPECT_EQ(AIRouteOf(small, P(103)), (Route{101, 102, 103}));
}

INSTANTIATE_TEST_SUITE_P(EachChange, KeptEntryAnswersTest,
                         ::testing::Values(Opening::FortressFalls, Opening::CityControlled,
                                           Opening::EnemyLeaves, Opening::EnemyRetreats,
                                           Opening::OutlawLeaves, Opening::EmperorChanges,
                                           Opening::WarElsewhere, Opening::AllianceFormed,
                                           Opening::NativesGone));

// Where only the outlaws' units moved, a kept reach asks again only the ways
// they touched (and, for an army larger than any refused, the ways into a
// fortress): at peace, with 102 ours and its fortress razed, the rebels'
// armies alone stand in the way. Each step moves them, then asks in a new
// round with an army of the size given: whether it leaves, and whether it
// was searched for.
TEST_F(RouteRefusalsTest, AKeptReachAsksAgainTheWaysWhereOutlawsMoved) {
    struct Step {
        const char* what;
        int32_t first;  // where the first rebel army goes
        int32_t second; // and the second
        float men;
        bool leaves;
    };
    // The army refused by its search in the first round is of 1,000 men;
    // the last rebel army back in 102 closes the way again.
    const std::vector<std::vector<Step>> runs{
        {{"a second army joins the first", 102, 102, 1000, false},
         {"both leave, the same size asks", 103, 103, 1000, true},
         {"one comes back", 102, 103, 1000, false}},
        {{"a second army joins the first", 102, 102, 1000, false},
         {"both leave, a larger army asks", 103, 103, 6000, true},
         {"one comes back", 103, 102, 6000, false}},
        {{"the first leaves, a larger army asks", 105, 105, 6000, true},
         {"a smaller one", 105, 105, 500, true},
         {"one comes back, the smaller asks", 102, 105, 500, false},
         {"the larger", 102, 105, 6000, false}},
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        if (run > 0) {
            TearDown();
            SetUp();
        }
        CCountry& rebels = AtPeaceWithRebels();
        CLandUnit& first = Army(102, 1000, rebels);
        CLandUnit& second = Army(105, 1000, rebels);
        CAIRouteReaches reaches;
        {
            CAIRouteRefusals refusals(&reaches);
            EXPECT_EQ(AIRouteOf(Army(100, 1000, *us), P(103)), Route{});
        }
        for (const Step& step : runs[run]) {
            first.SetLocation(step.first);
            second.SetLocation(step.second);
            CLandUnit& army = Army(100, step.men, *us);
            CAIRouteRefusals refusals(&reaches);
            const uint64_t searches = g_pathSearchFigures.searches;
            EXPECT_EQ(AIRouteOf(army, P(103)), step.leaves ? (Route{101, 102, 103}) : Route{})
                << "run " << run << ": " << step.what;
            EXPECT_EQ(g_pathSearchFigures.searches - searches, step.leaves ? 1u : 0u)
                << "run " << run << ": " << step.what;
        }
    }
}

// Whether only the outlaws are hostile to the army's owner is its relations'
// answer in each round: at peace, where the rebels moved, only their moves
// counted; at war, their enemy leaving 102 opens the way.
TEST_F(RouteRefusalsTest, AKeptReachHearsTheWarThatMakesAnEnemysMoveCount) {
    CCountry& rebels = AtPeaceWithRebels();
    CLandUnit& rebel = Army(102, 1000, rebels);
    CLandUnit& another = Army(105, 1000, rebels);
    CLandUnit& enemy = Army(105, 1000, *them);
    CLandUnit& small = Army(100, 1000, *us);
    CAIRouteReaches reaches;
    const auto ask = [&](const char* what, const Route& expected) {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(small, P(103)), expected) << what;
    };
    ask("the rebels in 102", Route{});
    ask("still there", Route{});
    another.SetLocation(102);
    ask("more rebels", Route{});
    us->SetAtWarWith(kThem);
    them->SetAtWarWith(kUs);
    enemy.SetLocation(102);
    rebel.SetLocation(105);
    another.SetLocation(105);
    ask("at war, their army in 102", Route{});
    enemy.SetLocation(103);
    ask("their army gone", (Route{101, 102, 103}));
}

// The fortresses a larger army is asked about are those of the world the
// kept answers hold in: the fortress of 102 falls from level 2 to 1 (2,500
// men) after armies of 3,000 and 4,000 were refused there, and one of 3,000
// passes it in the round after.
TEST_F(RouteRefusalsTest, AKeptReachAsksALargerArmyAboutTheFortressesAsTheyStandNow) {
    CAIRouteReaches reaches;
    const std::vector<std::vector<float>> rounds{{1000, 3000}, {4000}};
    for (size_t round = 0; round < rounds.size(); ++round) {
        CAIRouteRefusals refusals(&reaches);
        for (const float men : rounds[round])
            EXPECT_EQ(AIRouteOf(Army(100, men, *us), P(103)), Route{})
                << men << " men, round " << round;
    }
    SetFortressLevel(P(102), 1.0f);
    CAIRouteRefusals refusals(&reaches);
    EXPECT_EQ(AIRouteOf(Army(100, 1000, *us), P(103)), Route{});
    EXPECT_EQ(AIRouteOf(Army(100, 3000, *us), P(103)), (Route{101, 102, 103}));
}

// Where only the outlaws' units moved, an army larger than any refused asks
// again the ways into a fortress it has the men for and the one refused had
// not: at peace, the rebels hold our 102 and its fortress (level 2, 5,000
// men) and their fleet leaves the sea zone next to the reach.
TEST_F(RouteRefusalsTest, AKeptReachWhereOutlawsMovedAsksTheFortressesALargerArmyPasses) {
    struct Case {
        float men;
        bool leaves;
    };
    const std::vector<Case> cases{{4999, false}, {5000, true}, {6000, true}};
    for (size_t i = 0; i < cases.size(); ++i) {
        if (i > 0) {
            TearDown();
            SetUp();
        }
        CCountry& rebels = AtPeaceWithRebels();
        P(102).SetOwner(us);
        P(102).SetControllerField(&rebels);
        SetFortressLevel(P(102), 2.0f);
        CNavalUnit& fleet = Fleet(104, 5, 0, 0, rebels);
        CAIRouteReaches reaches;
        // Refused by its search, then as hemmed in: the ways out refuse
        // 1,000 men.
        for (int round = 0; round < 2; ++round) {
            CAIRouteRefusals refusals(&reaches);
            EXPECT_EQ(AIRouteOf(Army(100, 1000, *us), P(103)), Route{}) << "round " << round;
        }
        fleet.SetLocation(105);
        CLandUnit& army = Army(100, cases[i].men, *us);
        CAIRouteRefusals refusals(&reaches);
        const uint64_t searches = g_pathSearchFigures.searches;
        EXPECT_EQ(AIRouteOf(army, P(103)), cases[i].leaves ? (Route{101, 102, 103}) : Route{})
            << cases[i].men << " men";
        EXPECT_EQ(g_pathSearchFigures.searches - searches, cases[i].leaves ? 1u : 0u)
            << cases[i].men << " men";
    }
}

// The King serves army requests in one round of refusals, a garrison's as
// an explorer's: each offer is answered as a search of its own would, and
// a refused army teaches the round.
TEST_F(RouteRefusalsTest, TheKingsArmyOffersToAGarrisonAreAnsweredInOneRound) {
    CAIKing& king = *us->GetKing();
    king.Start();
    // Offered in this order (the same distance): the first is refused at
    // the fortress, the second, smaller and within its reach, without a
    // search; the third passes.
    CLandUnit& small = Army(101, 1000, *us);
    CLandUnit& smaller = Army(100, 500, *us);
    CLandUnit& large = Army(100, 6000, *us);
    auto* garrison = StartedGarrison<CountingGarrison>(king, P(103), front);
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_TRUE(garrison->HasRejected(&small));
    EXPECT_TRUE(garrison->HasRejected(&smaller));
    EXPECT_FALSE(garrison->HasRejected(&large));
    EXPECT_EQ(large.GetAIAgent(), garrison);
    ASSERT_EQ(garrison->offers.size(), 3u);
    EXPECT_EQ(garrison->offers[0], (std::pair<CUnit*, uint64_t>{&small, 1}));
    EXPECT_EQ(garrison->offers[1], (std::pair<CUnit*, uint64_t>{&smaller, 0}));
    EXPECT_EQ(garrison->offers[2].first, &large);
    EXPECT_GT(garrison->offers[2].second, 0u);
}

// The sea beyond 104: zones 106 and 107 in a row, an enemy fleet in 106.
// A fleet may sail into a zone with an enemy fleet only as its goal.
class FleetRouteRefusalsTest : public RouteRefusalsTest {
protected:
    void SetUp() override {
        RouteRefusalsTest::SetUp();
        for (int32_t id : {106, 107}) {
            CProvince& zone = Land(id);
            zone.terrain = 5;
            zone.area = 139;
        }
        Link(104, 106);
        Link(106, 107);
        Fleet(106, 1, 0, 0, *them);
        // The King offers the fleets nearest the goal first: here all are
        // as near, and offered in the order of the list.
        for (int32_t id : {104, 106, 107}) {
            m_positions.push_back(P(id).unitPosition);
            P(id).unitPosition = {};
        }
    }
    void TearDown() override {
        for (int32_t id : {104, 106, 107}) {
            P(id).unitPosition = m_positions.front();
            m_positions.erase(m_positions.begin());
        }
        RouteRefusalsTest::TearDown();
    }
    void MakePeace() {
        us->EndWarWith(kThem);
        them->EndWarWith(kUs);
    }

private:
    std::vector<MapPoint> m_positions;
};

TEST_F(FleetRouteRefusalsTest, AVoyageSearchedInVainRefusesOnlyFleetsThatCanEnterNoMore) {
    CNavalUnit& fleet = Fleet(104, 3, 0, 0, *us);
    CNavalUnit& smaller = Fleet(104, 2, 0, 0, *us);
    CNavalUnit& larger = Fleet(104, 5, 0, 0, *us);
    CAIRouteRefusals refusals;
    EXPECT_EQ(AIRouteOf(fleet, P(107)), Route{});
    const uint64_t searches = g_pathSearchFigures.searches;
    // Within the waters it reached, a fleet no larger is refused at once,
    // and a larger one once it is found to have no step out of them.
    EXPECT_EQ(AIRouteOf(smaller, P(107)), Route{});
    EXPECT_EQ(AIRouteOf(larger, P(107)), Route{});
    EXPECT_EQ(g_pathSearchFigures.searches, searches);
    // The zone next to the reach is a goal it may sail into.
    EXPECT_EQ(AIRouteOf(smaller, P(106)), Route{106});
    EXPECT_EQ(AIRouteOf(larger, P(106)), Route{106});
    // Told the map may have changed, the round searches again.
    MakePeace();
    refusals.Forget();
    EXPECT_EQ(AIRouteOf(smaller, P(107)), (Route{106, 107}));
}

// A fleet that may not explore is kept out of waters we have not
// discovered: the discovery of 106 opens the way out of a reach kept over
// the rounds before.
TEST_F(FleetRouteRefusalsTest, AKeptReachOfWatersGivesWayToADiscovery) {
    MakePeace();
    P(106).discoveredBy[kUs] = 0;
    CNavalUnit& fleet = Fleet(104, 3, 0, 0, *us);
    CAIRouteReaches reaches;
    for (int round = 0; round < 3; ++round) {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(fleet, P(107)), Route{}) << "round " << round;
    }
    DiscoverProvince(kUs, 106);
    CAIRouteRefusals refusals(&reaches);
    EXPECT_EQ(AIRouteOf(fleet, P(107)), (Route{106, 107}));
}

// A fleet plan that takes every fleet with a route to its goal and notes the
// route searches each offer cost.
class RoutingFleetPlan : public TestPlan {
public:
    RoutingFleetPlan(CAIKing* king, CProvince& goal) : TestPlan(king, 1.0f), m_goal(goal) {}
    ~RoutingFleetPlan() override { DetachUnits(fleets); }
    CUnitList* GetFleets() override { return &fleets; }
    bool OfferFleet(CUnit* fleet) override {
        const uint64_t before = g_pathSearchFigures.searches;
        const bool routed = !AIRouteOf(*fleet, m_goal).empty();
        offers.push_back({fleet, g_pathSearchFigures.searches - before});
        if (!routed)
            return false;
        AcceptUnit(fleet);
        if (onTaken)
            onTaken();
        return true;
    }
    CUnitList fleets;
    std::vector<std::pair<CUnit*, uint64_t>> offers;
    std::function<void()> onTaken;

private:
    CProvince& m_goal;
};

// The King serves a fleet request in one round of refusals: a fleet refused
// teaches the round, and a fleet taken ends what it taught, whatever the
// taking changed.
TEST_F(FleetRouteRefusalsTest, TheKingsFleetOffersForgetTheRefusalsOnceAFleetIsTaken) {
    CAIKing& king = *us->GetKing();
    king.Start();
    // Offered in this order (the same distance): the first is refused by the
    // enemy in 106, the second without a search; the third sails from 106
    // and its taking makes peace; the fourth then finds the way open.
    CNavalUnit& first = Fleet(104, 3, 0, 0, *us);
    CNavalUnit& second = Fleet(104, 2, 0, 0, *us);
    CNavalUnit& third = Fleet(106, 1, 0, 0, *us);
    CNavalUnit& fourth = Fleet(104, 2, 0, 0, *us);
    auto* plan = new RoutingFleetPlan(&king, P(107));
    plan->Init(&king);
    king.AddChild(plan);
    plan->Start();
    plan->onTaken = [this] { MakePeace(); };
    king.RequestFleets(plan, 1.0e9f, 0, &P(107), 0);
    king.ProcessCategory(AIRES_FLEETS);
    ASSERT_EQ(plan->offers.size(), 4u);
    EXPECT_EQ(plan->offers[0], (std::pair<CUnit*, uint64_t>{&first, 1}));
    EXPECT_EQ(plan->offers[1], (std::pair<CUnit*, uint64_t>{&second, 0}));
    EXPECT_EQ(plan->offers[2], (std::pair<CUnit*, uint64_t>{&third, 1}));
    EXPECT_EQ(plan->offers[3], (std::pair<CUnit*, uint64_t>{&fourth, 1}));
    EXPECT_EQ(third.GetAIAgent(), plan);
    EXPECT_EQ(fourth.GetAIAgent(), plan);
    EXPECT_EQ(first.GetAIAgent(), nullptr);
}

// The King keeps the waters its fleet rounds reached in vain: a fleet in
// them is refused in a later round without a search while, as the map is
// now, it may take no step out of them.
TEST_F(FleetRouteRefusalsTest, TheKingsLaterFleetRoundsAskTheWatersKeptAsTheMapIsNow) {
    CAIKing& king = *us->GetKing();
    king.Start();
    CNavalUnit& small = Fleet(104, 2, 0, 0, *us);
    auto* plan = new RoutingFleetPlan(&king, P(107));
    plan->Init(&king);
    king.AddChild(plan);
    plan->Start();
    king.RequestFleets(plan, 1.0e9f, 0, &P(107), 0);
    king.ProcessCategory(AIRES_FLEETS);
    // A larger fleet, which the refusal of the smaller says nothing of,
    // cannot leave the waters either.
    CNavalUnit& large = Fleet(104, 5, 0, 0, *us);
    king.ProcessCategory(AIRES_FLEETS);
    MakePeace();
    king.ProcessCategory(AIRES_FLEETS);
    using Offer = std::pair<CUnit*, uint64_t>;
    EXPECT_EQ(plan->offers, (std::vector<Offer>{
                                {&small, 1}, {&small, 0}, {&large, 0}, {&small, 1}, {&large, 1}}));
    EXPECT_EQ(large.GetAIAgent(), plan);
}

} // namespace
