// Agents and plans: delays, the kill, plan names, the shared rejected list
// of a chain, priorities, the diplomatic pools and the holder of an army
// halted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ai/AIAgent.h"
#include "ai/AIPlan.h"
#include "military/units/LandUnit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "tests/ai/AIFixture.h"
#include "tests/ai/TestPlans.h"
#include "world/Province.h"

namespace {

// Checks how agents and plans behave while the test works the scheduler by hand. A test usually
// makes a country, starts its King and hangs test plans below him, then asks the King, the plans
// and the units who holds what. Ending a plan comes in two steps: Fail takes effect at once, but
// the object lives until its kill message runs from the scheduler. The tests therefore read a
// failed plan before RunDue and only its id, its address or a flag afterwards.
class AIAgentTest : public AIFixture {};

TEST_F(AIAgentTest, RandomDelaysShortenWithAggressivenessAndNeverReachZero) {
    struct Case {
        uint32_t aggressiveness;
        int32_t lo, spread;
        int32_t min, max;
    };
    // The third case starts from 1 with a spread of 1 and the last has aggressiveness 10; both
    // must still give one day, not zero. At aggressiveness 0 the spread leaves out its upper end,
    // so 10 and 30 give 10 to 39; at 5 both ends are halved and rounded down, to 5 and 19.
    for (const Case& c : {Case{0, 10, 30, 10, 39}, Case{5, 10, 30, 5, 19}, Case{9, 1, 1, 1, 1},
                          Case{10, 10, 30, 1, 1}}) {
        g_config->SetWord(ConfigOffset::kAggressiveness, c.aggressiveness);
        // Both start far outside the expected ranges, so the first draw replaces them.
        int32_t low = 1000, high = -1000;
        // The checks want the exact ends of the range, not just values within it, so there must be
        // enough draws for both ends to turn up among up to 30 values.
        for (int i = 0; i < 2000; ++i) {
            const int32_t days = AIRandomDelay(c.lo, c.spread);
            low = std::min(low, days);
            high = std::max(high, days);
        }
        EXPECT_EQ(low, c.min) << c.aggressiveness;
        EXPECT_EQ(high, c.max) << c.aggressiveness;
    }
}

TEST_F(AIAgentTest, PlanTypeNames) {
    struct Case {
        int32_t type;
        const char* name;
    };
    // Types 59 and -1 lie outside the named ones at either end and must get the undefined name.
    for (const Case& c : {Case{0, "_CAI_PLAN_GATHERARMIES_"}, Case{7, "_CAI_PLAN_BUILDARMY_"},
                          Case{11, "_CAI_PLAN_CONQUER_"}, Case{58, "_CAI_PLAN_BUILD_SHIPYARD_"},
                          Case{59, "_CAI_PLAN_UNDEFINED_"}, Case{-1, "_CAI_PLAN_UNDEFINED_"}})
        EXPECT_STREQ(GetPlanTypeName(c.type), c.name) << c.type;
}

TEST_F(AIAgentTest, AKilledPlanGivesBackItsMoneyAndIsDeletedByItsKillMessage) {
    CAICountry& country = MakeCountry(30);
    country.m_treasury = 50.0f;
    CAIKing& king = *country.GetKing();
    king.Start();
    // The plan reports its deletion through this flag, as it can't be asked once it is gone.
    bool deleted = false;
    TestPlan* plan = TestPlan::Under(king, king, 1.0f, &deleted);
    const ObjectId id = plan->GetId();
    king.RequestMoney(plan, 20.0f);
    // The request is only met when the day is run: the King's 50 less 20 leaves 30.
    RunDays(1);
    ASSERT_FLOAT_EQ(king.GetMoney(), 30.0f);

    // A timer of the plan still queued after it is gone reaches nobody.
    plan->PostTimer(5, 1);
    plan->Fail();
    EXPECT_FLOAT_EQ(king.GetMoney(), 50.0f);
    EXPECT_FALSE(deleted);
    g_scheduler.RunDue();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(ResolveId(id), nullptr);
    // Runs well past the timer posted above, so that it comes due with its receiver deleted.
    RunDays(10);

    // A kill message for an id that is gone does nothing.
    auto kill = std::make_unique<COVDataEvent>(EVT_KILL, id);
    kill->Payload().Set(KillPayload::kUnit, id);
    EXPECT_EQ(ExecuteEvent(std::move(kill)), EVENT_NOT_HANDLED);
}

// A province handed to a plan names the plan as its holder until the plan
// is gone (a failed plan may hand its land back to the King first).
TEST_F(AIAgentTest, ADeletedHolderLeavesItsProvincesWithoutOne) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    king.Start();
    bool deleted = false;
    TestPlan* plan = TestPlan::Under(king, king, 1.0f, &deleted);
    CProvince& land = g_provinces[5];
    CProvince& sea = g_provinces[6];
    king.GiveProvince(plan, &land);
    king.GiveSeaZone(plan, &sea);
    ASSERT_EQ(land.aiHolder, plan);
    ASSERT_EQ(sea.aiHolder, plan);
    // Kept only to compare addresses; the plan behind it is deleted by RunDue below and must not
    // be reached through it.
    const void* gone = plan;
    plan->Fail();
    g_scheduler.RunDue();
    ASSERT_TRUE(deleted);
    EXPECT_NE(static_cast<const void*>(land.aiHolder), gone);
    EXPECT_TRUE(land.aiHolder == nullptr || land.aiHolder == &king);
    // Unlike the land, the sea zone may not pass to the King: it must end without a holder.
    EXPECT_EQ(sea.aiHolder, nullptr);
}

TEST_F(AIAgentTest, AnAgentHoldingNoMoneySendsNoneToTheKing) {
    CAICountry& country = MakeCountry(30);
    country.m_treasury = 50.0f;
    CAIKing& king = *country.GetKing();
    king.Start();
    king.TakeMoney(10.0f); // the pool is below the treasury: any return would show
    TestPlan* plan = TestPlan::Under(king, king, 1.0f);
    plan->Fail();
    EXPECT_FLOAT_EQ(king.GetMoney(), 40.0f);
}

TEST_F(AIAgentTest, ASubPlanSharesItsRootsRejectedUnitsAndItsPriority) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    king.Start();
    TestPlan* root = TestPlan::Under(king, king, 3.0f);
    // The 99 given here must not count: the plan answers with its root's 3. For the same reason
    // neither it nor its sibling, made with 0, outranks the other, while both stand above a plan
    // of 2 under the King.
    TestPlan* sub = TestPlan::Under(*root, king, 99.0f);
    TestPlan* sibling = TestPlan::Under(*root, king, 0.0f);
    EXPECT_EQ(sub->GetRoot(), root);
    EXPECT_FLOAT_EQ(sub->GetRequestPriority(), 3.0f);
    EXPECT_EQ(sub->IsHigherPriority(*sibling), 0.0f);
    EXPECT_EQ(sibling->IsHigherPriority(*sub), 0.0f);
    TestPlan* other = TestPlan::Under(king, king, 2.0f);
    EXPECT_EQ(sub->IsHigherPriority(*other), 1.0f);

    auto* army = new CLandUnit(&country);
    army->SetStrength(2, 1000.0f);
    country.AddUnit(army);
    auto* elsewhere = new CLandUnit(&country);
    country.AddUnit(elsewhere);
    other->RejectUnit(elsewhere);
    sub->RejectUnit(army);
    EXPECT_TRUE(root->HasRejected(army));
    EXPECT_TRUE(sibling->HasRejected(army));
    // Each agent answers for its own rejections alone.
    EXPECT_FALSE(other->HasRejected(army));
    EXPECT_TRUE(other->HasRejected(elsewhere));
    EXPECT_FALSE(root->HasRejected(elsewhere));
    // Root, sub-plan and sibling all answer for the rejection, yet the army notes it once, since
    // the chain shares one list.
    EXPECT_EQ(army->aiRejectedBy.size(), 1u);
    root->ClearRejectedUnits();
    EXPECT_FALSE(sub->HasRejected(army));
    EXPECT_TRUE(army->aiRejectedBy.empty());

    // A unit that goes leaves the lists of the agents that held or
    // rejected it.
    sub->RejectUnit(army);
    other->AcceptUnit(army);
    ASSERT_EQ(other->armies.GetCount(), 1u);
    // The country gives the army up without deleting it, so the test does that itself.
    country.RemoveUnit(army);
    delete army;
    EXPECT_EQ(other->armies.GetCount(), 0u);
    EXPECT_FALSE(root->HasRejected(army));
}

TEST_F(AIAgentTest, AUnitRejectedTwiceStaysRejectedUntilForgottenTwice) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    king.Start();
    TestPlan* plan = TestPlan::Under(king, king, 1.0f);
    auto* army = new CLandUnit(&country);
    auto* other = new CLandUnit(&country);
    country.AddUnit(army);
    country.AddUnit(other);

    plan->AddRejectedUnit(army);
    plan->AddRejectedUnit(army);
    plan->AddRejectedUnit(other);
    plan->ForgetRejectedUnit(army);
    EXPECT_TRUE(plan->HasRejected(army));
    plan->ForgetRejectedUnit(army);
    EXPECT_FALSE(plan->HasRejected(army));
    // If this left a count below zero, the rejection on the next line would only bring it back to
    // zero and the army would not count as rejected.
    plan->ForgetRejectedUnit(army); // forgetting one not there changes nothing
    plan->AddRejectedUnit(army);
    EXPECT_TRUE(plan->HasRejected(army));
    EXPECT_TRUE(plan->HasRejected(other));

    plan->ClearRejectedUnits();
    EXPECT_FALSE(plan->HasRejected(army));
    EXPECT_FALSE(plan->HasRejected(other));
    plan->AddRejectedUnit(other);
    EXPECT_TRUE(plan->HasRejected(other));
    EXPECT_FALSE(plan->HasRejected(army));
}

TEST_F(AIAgentTest, ASucceededAgentLeavesAnAcceptedUnitWithoutAHolder) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    king.Start();
    auto* army = new CLandUnit(&country);
    country.AddUnit(army);
    TestPlan* holder = TestPlan::Under(king, king, 1.0f);
    holder->AcceptUnit(army);
    ASSERT_EQ(army->GetAIAgent(), holder);

    // Never added to the King's children, so the test owns this plan and deletes it at the end.
    auto* done = new TestPlan(&king, 1.0f);
    done->Init(&king);
    done->Succeed();
    // The finished plan still takes the army from its holder but doesn't keep it, so both lists
    // end empty.
    done->AcceptUnit(army);
    EXPECT_EQ(army->GetAIAgent(), nullptr);
    EXPECT_TRUE(holder->armies.IsEmpty());
    EXPECT_TRUE(done->armies.IsEmpty());
    delete done;
}

// A plan that hears armies stop and does then what the case asks.
class StopEar : public TestPlan {
public:
    using TestPlan::TestPlan;
    void OnArmyStopped(CUnit& army) override {
        // Calling an empty std::function throws, so an ear without a task ignores the stop.
        if (onStop)
            onStop(army);
    }
    std::function<void(CUnit&)> onStop;
};

// A halted army stops at once, and what hears the stop may hand it on; the
// army names the agent whose list holds it in the end.
TEST_F(AIAgentTest, AnArmyHaltedStaysWithWhoeverHoldsItAfterItsStop) {
    enum class Then { kNothing, kHolderKilled, kTakenByAnother };
    struct Case {
        Then then;
        const char* name;
    };
    uint32_t number = 30;
    for (const Case& c : {Case{Then::kNothing, "the holder keeps it"},
                          Case{Then::kHolderKilled, "the holder ends and the King takes it"},
                          Case{Then::kTakenByAnother, "another plan takes it"}}) {
        SCOPED_TRACE(c.name);
        // A country of its own for each case.
        CAICountry& country = MakeCountry(number);
        CAIKing& king = *country.GetKing();
        king.Start();
        auto* army = new CLandUnit(&country);
        country.AddUnit(army);
        army->SetLocation(12);
        army->SetIdleState();
        TestPlan* holder = TestPlan::Under(king, king, 1.0f);
        holder->AcceptUnit(army);
        auto* ear = new StopEar(&king, 1.0f);
        ear->Init(&king);
        king.AddChild(ear);
        ear->Start();
        ear->Subscribe(2, false);
        // This runs inside HaltUnit, so the holder may fail in the middle of its own call; it
        // stays valid because its deletion waits for the scheduler.
        ear->onStop = [&](CUnit& stopped) {
            if (c.then == Then::kHolderKilled)
                holder->Fail();
            else if (c.then == Then::kTakenByAnother)
                ear->AcceptUnit(&stopped);
        };
        // The army stands in 12 and gets a path to 13, so that the halt has a movement to end.
        CIntList path;
        path.AddTail(13);
        army->SetPath(1, path);
        ASSERT_EQ(army->GetAIAgent(), holder);

        holder->HaltUnit(army);
        EXPECT_TRUE(army->IsPathEmpty());
        CAIAgent* const expected = c.then == Then::kNothing        ? static_cast<CAIAgent*>(holder)
                                   : c.then == Then::kHolderKilled ? static_cast<CAIAgent*>(&king)
                                                                   : static_cast<CAIAgent*>(ear);
        EXPECT_EQ(army->GetAIAgent(), expected);
        // Exactly one of the three lists may hold the army, and it must be that of the agent the
        // army names. A failed holder can still be asked here, before RunDue.
        for (CAIAgent* agent : {static_cast<CAIAgent*>(holder), static_cast<CAIAgent*>(&king),
                                static_cast<CAIAgent*>(ear)})
            EXPECT_EQ(agent->GetArmies()->Contains(army), agent == expected) << agent->GetName();
        // The next case's army is none of this ear's.
        ear->Unsubscribe(2);
        // The callback refers to this round's locals, which end with the round, while the ear may
        // live on under its King.
        ear->onStop = nullptr;
        g_scheduler.RunDue();
        ++number;
    }
}

TEST_F(AIAgentTest, TakingDiplomatsBackMakesADiplomaticPlanFail) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    king.Start();
    auto* plan = new TestDiplomaticPlan(&king);
    plan->Init(&king);
    king.AddChild(plan);
    plan->Start();
    plan->AddDiplomats(1.0f);
    EXPECT_EQ(plan->checks, 1);
    EXPECT_FLOAT_EQ(plan->GetDiplomats(), 1.0f);
    plan->TakeDiplomats(1.0f);
    // The failed plan has already left the King's children but can still be read, as nothing has
    // run the scheduler since.
    EXPECT_TRUE(plan->HasFailed());
    EXPECT_FALSE(king.GetChildren().Contains(plan));
}

} // namespace
