// Within a round of offers the computer player remembers the army routes it
// searched in vain; an army that could enter more than the one refused must
// still get its own search, and a reach kept from an earlier round holds
// only while the army cannot leave it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/king/King.h"
#include "ai/military/Defence.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"
#include "world/PathSearch.h"

namespace {

using Route = std::vector<int32_t>;

class RouteRefusalsTest : public MilitaryFixture {
protected:
    // At war: the fortress of 102 (level 2) bars armies under 5,000 men.
    void SetUp() override {
        MilitaryFixture::SetUp();
        us->SetAtWarWith(kThem);
        them->SetAtWarWith(kUs);
    }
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
    P(102).natives = 3;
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
    P(102).natives = 3;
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
    P(102).natives = 0;
    {
        CAIRouteRefusals refusals(&reaches);
        EXPECT_EQ(AIRouteOf(small, P(103)), Route{});
        EXPECT_EQ(AIRouteOf(large, P(103)), (Route{101, 102, 103}));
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
    auto* garrison = new CountingGarrison(&king);
    garrison->Init(&king);
    king.AddChild(garrison);
    garrison->Evaluate(&P(103), front);
    garrison->StartGarrison(1.0e9f);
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

} // namespace
