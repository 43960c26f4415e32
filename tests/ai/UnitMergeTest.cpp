// The computer player's merges go through the host's unit requests: the
// player asks only for what the host carries out, and a unit it does not
// merge stays with the plan that holds it.
#include <gtest/gtest.h>

#include "ai/AITally.h"
#include "military/server/UnitRequests.h"
#include "military/server/UnitServer.h"
#include "net/EventTypes.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"
#include "tests/net/SharedMessage.h"

namespace {

class UnitMergeTest : public MilitaryFixture {
protected:
    TestPlan& PlanHolding(std::initializer_list<CLandUnit*> armies) {
        CAIKing& king = *us->GetKing();
        king.Start();
        TestPlan* plan = TestPlan::Under(king, king, 1.0f);
        for (CLandUnit* army : armies)
            plan->AcceptUnit(army);
        return *plan;
    }
    static void March(CUnit& unit, std::initializer_list<int32_t> steps) {
        CIntList path;
        for (int32_t step : steps)
            path.AddTail(step);
        unit.SetPath(1, path);
    }
    // The host's answer to a request that the joining unit merge into the
    // remaining one: whether the joining unit gave its strength away.
    static bool HostMerges(CUnit& remaining, CUnit& joining) {
        const float before = joining.GetTotalStrength();
        const ObjectId id = joining.GetId();
        COVDataEvent merge(EVT_REQUEST_MERGE, g_unitRequestsId);
        merge.Payload().Set(MergeRequestPayload::kUnit, remaining.GetId());
        merge.Payload().Set(MergeRequestPayload::kJoining, id);
        HandleUnitRequest(merge);
        g_scheduler.RunDue();
        const CUnit* left = FindUnitById(id);
        return !left || left->GetTotalStrength() != before;
    }
};

TEST_F(UnitMergeTest, ArmiesMergeOnTheirWayToTheSameDestination) {
    CLandUnit& first = Army(100, 5000.0f, *us);
    CLandUnit& second = Army(100, 3000.0f, *us);
    CLandUnit& elsewhere = Army(100, 2000.0f, *us);
    TestPlan& plan = PlanHolding({&first, &second, &elsewhere});
    const AITally before = g_aiTally;

    // The first two march to the same province, the third goes elsewhere:
    // the host merges armies on the move, so the second joins the first on
    // the way, and the third stays with the plan on its own way.
    const ObjectId secondId = second.GetId();
    March(first, {101, 102});
    March(second, {101, 102});
    March(elsewhere, {101});
    EXPECT_TRUE(plan.MergeUnitsInto(&first, plan.GetArmies()));
    g_scheduler.RunDue();
    EXPECT_EQ(FindUnitById(secondId), nullptr);
    EXPECT_FLOAT_EQ(first.GetStrength(2), 8000.0f);
    EXPECT_FALSE(first.IsPathEmpty()) << "the army marches on";
    EXPECT_EQ(elsewhere.GetAIAgent(), &plan);
    EXPECT_NE(plan.armies.Find(&elsewhere), nullptr);
    EXPECT_EQ(plan.armies.GetCount(), 2u);
    EXPECT_EQ(g_aiTally.mergesRequested, before.mergesRequested + 1);
    EXPECT_EQ(g_aiTally.mergesRefused, before.mergesRefused);
}

// At rest the host carries the merge out as well: the second army's men
// join the first and it is gone.
TEST_F(UnitMergeTest, ArmiesAtRestMerge) {
    CLandUnit& first = Army(100, 5000.0f, *us);
    CLandUnit& second = Army(100, 3000.0f, *us);
    TestPlan& plan = PlanHolding({&first, &second});
    const AITally before = g_aiTally;
    const ObjectId secondId = second.GetId();
    March(first, {});
    March(second, {});
    EXPECT_TRUE(plan.MergeUnitsInto(&first, plan.GetArmies()));
    g_scheduler.RunDue();
    EXPECT_EQ(FindUnitById(secondId), nullptr);
    EXPECT_FLOAT_EQ(first.GetStrength(2), 8000.0f);
    EXPECT_EQ(plan.armies.GetCount(), 1u);
    EXPECT_EQ(g_aiTally.mergesRequested, before.mergesRequested + 1);
    EXPECT_EQ(g_aiTally.mergesRefused, before.mergesRefused);
}

TEST_F(UnitMergeTest, TheCommandAndTheHostDecideAMergeByOneRule) {
    enum Case { kAtRest, kMarching, kElsewhere, kForeign, kItself, kFleet, kRaising };
    const struct {
        Case what;
        bool merges;
    } cases[] = {{kAtRest, true},  {kMarching, true}, {kElsewhere, false}, {kForeign, false},
                 {kItself, false}, {kFleet, false},   {kRaising, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        CLandUnit& remaining = Army(101, 5000.0f, *us);
        CUnit* joining = &Army(101, 3000.0f, *us);
        switch (c.what) {
        case kAtRest:
            break;
        case kMarching:
            March(*joining, {100});
            break;
        case kElsewhere:
            joining = &Army(100, 3000.0f, *us);
            break;
        case kForeign:
            joining = &Army(101, 3000.0f, *them);
            break;
        case kItself:
            joining = &remaining;
            break;
        case kFleet:
            joining = &Fleet(101, 3.0f, 0.0f, 0.0f, *us);
            break;
        case kRaising:
            joining->SetInDevelopment(true);
            break;
        }
        EXPECT_EQ(CanMergeUnits({&remaining, joining}), c.merges);
        EXPECT_EQ(HostMerges(remaining, *joining), c.merges);
    }
}

// The plan gathers for a merge the units standing where the unit stands: an
// army's anywhere, a fleet's at sea or in a land province's port, never in
// a land province without one.
TEST_F(UnitMergeTest, APlanGathersFleetsToMergeOnlyAtSeaOrInAPort) {
    CAIKing& king = *us->GetKing();
    king.Start();
    TestPlan& plan = *TestPlan::Under(king, king, 1.0f);
    const struct {
        const char* what;
        bool fleets;
        int32_t province;
        int32_t port; // the sea zone of the province's port, or none
        bool asked;
    } cases[] = {{"armies in a land province", false, 101, 0, true},
                 {"fleets at sea", true, 104, 0, true},
                 {"fleets in a land province without a port", true, 101, 0, false},
                 {"fleets in a land province's port", true, 101, 104, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        P(c.province).portSeaZone = c.port;
        CUnit& first = c.fleets ? static_cast<CUnit&>(Fleet(c.province, 3.0f, 0.0f, 0.0f, *us))
                                : Army(c.province, 5000.0f, *us);
        CUnit& second = c.fleets ? static_cast<CUnit&>(Fleet(c.province, 2.0f, 0.0f, 0.0f, *us))
                                 : Army(c.province, 3000.0f, *us);
        CUnitList held;
        held.AddTail(&second);
        first.SetAIAgent(&plan);
        second.SetAIAgent(&plan);
        const ObjectId secondId = second.GetId();
        const AITally before = g_aiTally;
        EXPECT_EQ(plan.MergeUnitsInto(&first, &held), c.asked);
        EXPECT_EQ(g_aiTally.mergesRequested, before.mergesRequested + (c.asked ? 1 : 0));
        g_scheduler.RunDue();
        first.SetAIAgent(nullptr);
        if (CUnit* left = FindUnitById(secondId))
            left->SetAIAgent(nullptr);
        held.RemoveAll();
        P(c.province).portSeaZone = 0;
    }
}

// Inside a message that every machine carries out (a plan answering a
// unit's move), the host holds the merge until the message is done: the
// plan judges it then, and a unit that merged is neither counted refused
// nor put back in the plan.
TEST_F(UnitMergeTest, AMergeHeldInsideASharedMessageIsJudgedOnceCarriedOut) {
    CLandUnit& remaining = Army(100, 5000.0f, *us);
    CLandUnit& joining = Army(100, 3000.0f, *us);
    TestPlan& plan = PlanHolding({&remaining, &joining});
    const ObjectId joiningId = joining.GetId();
    const AITally tally = g_aiTally;
    bool inPlanInside = false;
    nettest::RunInsideSharedMessage([&] {
        EXPECT_TRUE(plan.MergeUnitsInto(&remaining, plan.GetArmies()));
        inPlanInside = plan.armies.Find(&joining) != nullptr;
    });
    g_scheduler.RunDue();
    EXPECT_FALSE(inPlanInside) << "the unit asked to join is not taken back before the merge";
    EXPECT_EQ(FindUnitById(joiningId), nullptr);
    EXPECT_FLOAT_EQ(remaining.GetStrength(2), 8000.0f);
    EXPECT_EQ(plan.armies.Items(), std::vector<CUnit*>{&remaining});
    EXPECT_EQ(g_aiTally.mergesRequested, tally.mergesRequested + 1);
    EXPECT_EQ(g_aiTally.mergesRefused, tally.mergesRefused);
}

// A merge the host does not carry out (here a client's request, which goes
// to the host and is not answered yet) leaves the plan as it was: the unit
// asked to join stays with the plan, where the plan had it in its list.
TEST_F(UnitMergeTest, AMergeNotCarriedOutPutsTheUnitBackWhereThePlanHadIt) {
    CLandUnit& before = Army(101, 1000.0f, *us);
    CLandUnit& remaining = Army(100, 5000.0f, *us);
    CLandUnit& between = Army(101, 2000.0f, *us);
    CLandUnit& joining = Army(100, 3000.0f, *us);
    CLandUnit& after = Army(101, 4000.0f, *us);
    TestPlan& plan = PlanHolding({&before, &remaining, &between, &joining, &after});
    const std::vector<CUnit*> planned = plan.armies.Items();
    ASSERT_EQ(planned.size(), 5u);
    ASSERT_NE(planned.front(), &joining);
    const AITally tally = g_aiTally;
    {
        ClientScope client;
        EXPECT_TRUE(plan.MergeUnitsInto(&remaining, plan.GetArmies()));
    }
    EXPECT_EQ(g_aiTally.mergesRequested, tally.mergesRequested + 1);
    EXPECT_EQ(g_aiTally.mergesRefused, tally.mergesRefused + 1);
    EXPECT_FLOAT_EQ(joining.GetTotalStrength(), 3000.0f);
    EXPECT_EQ(joining.GetAIAgent(), &plan);
    EXPECT_EQ(plan.armies.Items(), planned);
}

} // namespace
