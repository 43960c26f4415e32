// The King's resource broker: the order requests are served in, taking from
// holders, re-filing, the pools and the end of a plan.
#include <gtest/gtest.h>

#include <array>

#include "ai/king/King.h"
#include "ai/king/ResourceBroker.h"
#include "country/economy/BuildingCosts.h"
#include "net/EventTypes.h"
#include "tests/ai/AIFixture.h"
#include "tests/ai/TestPlans.h"
#include "world/Province.h"

namespace {

class ResourceBrokerTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        country = &MakeCountry(30);
        country->m_treasury = 100.0f;
        country->m_manpower = 20.0f;
        king = country->GetKing();
        king->Start();
    }

    // The recruiting tests' map: three towns of the owner, rich enough to
    // recruit in, each with a tax of 5 at its distance from the goal on one
    // line, and every building of the owner in cost class 1. TakeBackTowns
    // puts the provinces and the classes back.
    static constexpr int32_t kTowns[] = {650, 651, 652};
    static constexpr int32_t kGoal = 653;

    void PlaceTowns(CAICountry& owner, const std::array<int32_t, 3>& distance) {
        owner.m_treasury = 10000.0f;
        owner.m_manpower = 100.0f;
        GetProvince(kGoal)->ResetForGame();
        GetProvince(kGoal)->unitPosition = {0, 0};
        classesOf = owner.GetNumber();
        classes = g_buildingCostClasses[classesOf];
        g_buildingCostClasses[classesOf].fill(1);
        for (size_t i = 0; i < 3; ++i) {
            GiveTown(owner, kTowns[i]);
            GetProvince(kTowns[i])->tax = 5;
            GetProvince(kTowns[i])->unitPosition = {distance[i], 0};
            owner.m_nationalProvinces.AddTail(kTowns[i]);
        }
    }

    void TakeBackTowns() {
        for (int32_t id : kTowns)
            GetProvince(id)->ResetForGame();
        GetProvince(kGoal)->ResetForGame();
        g_buildingCostClasses[classesOf] = classes;
    }

    CAICountry* country = nullptr;
    CAIKing* king = nullptr;
    size_t classesOf = 0;
    std::array<uint32_t, BUILD_KINDS> classes{};
};

TEST_F(ResourceBrokerTest, HigherPrioritiesFirstAndEqualOnesInFilingOrder) {
    TestPlan* first = TestPlan::Under(*king, *king, 5.0f);
    TestPlan* second = TestPlan::Under(*king, *king, 5.0f);
    TestPlan* urgent = TestPlan::Under(*king, *king, 7.0f);
    king->RequestMoney(first, 60.0f);
    king->RequestMoney(second, 60.0f);
    king->RequestMoney(urgent, 60.0f);
    RunDays(1);
    EXPECT_FLOAT_EQ(urgent->money, 60.0f);
    EXPECT_FLOAT_EQ(first->money, 40.0f);
    EXPECT_FLOAT_EQ(second->money, 0.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 0.0f);
    // The two unserved wait in the queue, the first ahead.
    ASSERT_EQ(king->GetQueue(AIRES_MONEY).GetCount(), 2u);
}

// A request takes from a holder only with a priority above the holder's by
// more than 0.1; the holder that gives at once files for what it gave.
TEST_F(ResourceBrokerTest, TakingFromAHolderNeedsAMarginAndTheGiverFilesAgain) {
    TestPlan* holder = TestPlan::Under(*king, *king, 1.0f);
    king->RequestMoney(holder, 100.0f);
    RunDays(1);
    ASSERT_FLOAT_EQ(holder->money, 100.0f);

    struct Case {
        float priority;
        float taken;
    };
    for (const Case& c : {Case{1.1f, 0.0f}, Case{1.05f, 0.0f}, Case{1.2f, 10.0f}}) {
        TestPlan* asker = TestPlan::Under(*king, *king, c.priority);
        const float before = holder->money;
        king->RequestMoney(asker, 10.0f);
        king->ProcessCategory(AIRES_MONEY);
        EXPECT_FLOAT_EQ(asker->money, c.taken) << c.priority;
        EXPECT_FLOAT_EQ(holder->money, before - c.taken) << c.priority;
        asker->Fail();
    }
    CAIResourceRequest* again = holder->RequestSlot(AIRES_MONEY);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->GetAmount(), 10.0f);
}

TEST_F(ResourceBrokerTest, TheMoneyPoolStaysWithinTheTreasuryLessWhatHoldersKeep) {
    EXPECT_FLOAT_EQ(king->GetMoney(), 100.0f);
    king->AddMoney(50.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 100.0f);

    TestPlan* holder = TestPlan::Under(*king, *king, 1.0f);
    king->RequestMoney(holder, 30.0f);
    RunDays(1);
    EXPECT_FLOAT_EQ(king->GetMoney(), 70.0f);
    king->AddMoney(1000.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 70.0f);
    king->TakeMoney(500.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 70.0f);

    // The country's treasury reports reach the pool.
    country->AddToTreasury(-20.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 50.0f);
    country->AddToTreasury(0.0f);
    EXPECT_FLOAT_EQ(country->m_treasury, 80.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 50.0f);
}

// Manpower is served like the other pools (a manpower request once stayed
// queued for ever).
TEST_F(ResourceBrokerTest, ManpowerRequestsAreServed) {
    TestPlan* plan = TestPlan::Under(*king, *king, 1.0f);
    king->RequestManpower(plan, 5.0f);
    EXPECT_TRUE(king->IsPending(AIRES_MANPOWER));
    RunDays(1);
    EXPECT_FLOAT_EQ(plan->manpower, 5.0f);
    EXPECT_FALSE(king->IsPending(AIRES_MANPOWER));
    EXPECT_TRUE(king->GetQueue(AIRES_MANPOWER).IsEmpty());
}

TEST_F(ResourceBrokerTest, AKilledPlanLeavesTheHoldersAndItsRequestIsSwept) {
    bool deleted = false;
    TestPlan* plan = TestPlan::Under(*king, *king, 1.0f, &deleted);
    king->RequestMoney(plan, 30.0f);
    RunDays(1);
    king->RequestMoney(plan, 500.0f);
    ASSERT_EQ(king->GetHolders(AIRES_MONEY).GetCount(), 1u);
    ASSERT_EQ(king->GetQueue(AIRES_MONEY).GetCount(), 1u);

    plan->Fail();
    EXPECT_EQ(king->GetHolders(AIRES_MONEY).GetCount(), 0u);
    // Its money went back to the King.
    EXPECT_FLOAT_EQ(king->GetMoney(), 100.0f);
    RunDays(1);
    EXPECT_TRUE(deleted);
    king->ProcessCategory(AIRES_MONEY);
    EXPECT_TRUE(king->GetQueue(AIRES_MONEY).IsEmpty());
}

// A holder that gives up as soon as money is taken from it.
class QuittingHolder : public TestPlan {
public:
    using TestPlan::TestPlan;
    void TakeMoney(float amount) override {
        TestPlan::TakeMoney(amount);
        if (active)
            Fail();
    }
};

// Holders that end while a request takes from them leave the list by the
// end of the round, whichever list they were on, and the agents filed
// later are found on it when they end in turn.
TEST_F(ResourceBrokerTest, HoldersThatEndDuringARoundLeaveTheListWithTheRound) {
    auto* quitter = new QuittingHolder(king, 1.0f);
    quitter->Init(king);
    king->AddChild(quitter);
    quitter->Start();
    TestPlan* steady = TestPlan::Under(*king, *king, 1.0f);
    king->RequestMoney(quitter, 50.0f);
    king->RequestMoney(steady, 50.0f);
    RunDays(1);
    ASSERT_FLOAT_EQ(king->GetMoney(), 0.0f);
    ASSERT_EQ(king->GetHolders(AIRES_MONEY).GetCount(), 2u);

    TestPlan* urgent = TestPlan::Under(*king, *king, 5.0f);
    king->RequestMoney(urgent, 80.0f);
    king->ProcessCategory(AIRES_MONEY);
    EXPECT_FLOAT_EQ(urgent->money, 80.0f);
    EXPECT_FLOAT_EQ(steady->money, 20.0f);
    EXPECT_TRUE(quitter->HasFailed());
    // The quitter is gone from the list at once; the urgent plan holds now.
    struct Entry {
        const char* name;
        CAIAgent* agent;
        bool held;
    };
    for (const Entry& e : {Entry{"quitter", quitter, false}, Entry{"steady", steady, true},
                           Entry{"urgent", urgent, true}})
        EXPECT_EQ(king->GetHolders(AIRES_MONEY).Contains(e.agent), e.held) << e.name;
    EXPECT_EQ(king->GetHolders(AIRES_MONEY).GetCount(), 2u);

    steady->Fail();
    urgent->Fail();
    EXPECT_TRUE(king->GetHolders(AIRES_MONEY).IsEmpty());
    RunDays(1);
}

TEST_F(ResourceBrokerTest, AResourceMessageForNoCategoryIsIgnored) {
    COVDataEvent tick(EVT_TICK_RESOURCE, king->GetId());
    tick.Payload().Set(kTickResourceCategory, 9u);
    EXPECT_EQ(king->HandleEvent(tick), EVENT_CONSUMED);
    tick.Payload().Set(kTickResourceCategory, 0xFFFFFFFFu);
    EXPECT_EQ(king->HandleEvent(tick), EVENT_CONSUMED);
}

TEST_F(ResourceBrokerTest, EachCategoryHasOneResourceMessageOutstanding) {
    TestPlan* a = TestPlan::Under(*king, *king, 1.0f);
    TestPlan* b = TestPlan::Under(*king, *king, 2.0f);
    const uint32_t before = g_scheduler.GetCount();
    king->RequestMoney(a, 1.0f);
    king->RequestMoney(b, 1.0f);
    EXPECT_EQ(g_scheduler.GetCount(), before + 1);
}

// A province asked for to recruit in goes to the nearest one the country may
// recruit in, the first of equally near ones: one it may not recruit in
// (held by an enemy) is passed over wherever it stands in the list, and its
// score never shuts out one after it.
TEST_F(ResourceBrokerTest, ARecruitProvinceIsTheNearestTheCountryMayRecruitIn) {
    struct Case {
        const char* name;
        std::array<int32_t, 3> distance; // of each town from the goal, in the list's order
        int32_t occupied;                // the index of the town held by the enemy
        int32_t granted;                 // the index of the town granted, -1 for none
    };
    const Case cases[] = {
        {"nearest first", {10, 20, 30}, 0, 1},
        {"nearest between", {30, 10, 20}, 1, 2},
        {"nearest last", {20, 30, 10}, 2, 0},
        {"equal to the best before it", {20, 10, 10}, 1, 2},
        {"equal after the best", {10, 10, 30}, 0, 1},
        {"the farthest", {10, 30, 20}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAICountry& owner = MakeCountry(31);
        CAICountry& enemy = MakeCountry(32);
        PlaceTowns(owner, c.distance);
        CAIKing& ownKing = *owner.GetKing();
        ownKing.Start();
        for (size_t i = 0; i < 3; ++i)
            ASSERT_TRUE(owner.CanRecruitLandUnits(kTowns[i], 0, 0, 0)) << kTowns[i];
        GetProvince(kTowns[c.occupied])->SetControllerField(&enemy);
        ASSERT_FALSE(owner.CanRecruitLandUnits(kTowns[c.occupied], 0, 0, 0));

        TestPlan* plan = TestPlan::Under(ownKing, ownKing, 5.0f);
        ownKing.RequestRecruitProvince(plan, GetProvince(kGoal));
        ownKing.ProcessCategory(AIRES_RECRUIT_PROVINCE);
        if (c.granted < 0) {
            EXPECT_TRUE(plan->provinces.IsEmpty());
        } else {
            ASSERT_EQ(plan->provinces.GetCount(), 1u);
            EXPECT_TRUE(plan->provinces.Contains(GetProvince(kTowns[c.granted])));
        }

        TakeBackTowns();
        // The fixture's country goes too: no case reads it.
        DeleteAllCountries();
        g_scheduler.Clear();
        ClearAIListeners();
    }
}

// A round of recruiting places keeps what it learnt of the towns while its
// requests are turned down; a town given may set going what changes them.
TEST_F(ResourceBrokerTest, ARecruitProvinceGivenMakesTheRoundAskTheTownsAgain) {
    // A plan that spends the treasury on the town it is given.
    class Spender : public TestPlan {
    public:
        using TestPlan::TestPlan;
        void AddProvince(CProvince* province) override {
            TestPlan::AddProvince(province);
            GetCountry()->m_treasury = 0.0f;
        }
    };
    CAICountry& owner = MakeCountry(31);
    // Each nearer than the one before: the first request asks all three.
    PlaceTowns(owner, {30, 20, 10});
    CAIKing& ownKing = *owner.GetKing();
    ownKing.Start();
    auto* spender = new Spender(&ownKing, 5.0f);
    spender->Init(&ownKing);
    ownKing.AddChild(spender);
    spender->Start();
    TestPlan* later = TestPlan::Under(ownKing, ownKing, 4.0f);
    ownKing.RequestRecruitProvince(spender, GetProvince(kGoal));
    ownKing.RequestRecruitProvince(later, GetProvince(kGoal));
    ownKing.ProcessCategory(AIRES_RECRUIT_PROVINCE);
    ASSERT_EQ(spender->provinces.GetCount(), 1u);
    EXPECT_TRUE(spender->provinces.Contains(GetProvince(kTowns[2])));
    // Nothing is left to pay for troops in the other towns.
    EXPECT_TRUE(later->provinces.IsEmpty());

    TakeBackTowns();
}

} // namespace
