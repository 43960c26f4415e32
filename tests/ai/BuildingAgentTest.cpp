// The building agent: one building plan at a time, only in peace, the
// province search's scores and the plan's begin once the price is held.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/BuildingAgent.h"
#include "ai/king/MerchantAgent.h"
#include "ai/king/ResourceBroker.h"
#include "country/core/CountryReligion.h"
#include "net/EventTypes.h"
#include "tests/ai/AIFixture.h"
#include "world/City.h"
#include "world/Province.h"

namespace {

// MakeBuilder gives these to the country in this order, and the tie between two equal cities is
// expected to fall on kFirst, so swapping the two changes the province the tests wait for.
constexpr int32_t kFirst = 650;
constexpr int32_t kSecond = 651;

class BuildingAgentTest : public AIFixture {
protected:
    // The tests take cities away from these two provinces and change their religion; the reset
    // keeps that from the next test.
    void TearDown() override {
        for (int32_t id : {kFirst, kSecond})
            GetProvince(id)->ResetForGame();
        AIFixture::TearDown();
    }

    // Country 30 owning two equal cities, able to afford a bailiff (and
    // nothing else its technology does not allow).
    CAICountry& MakeBuilder() {
        CAICountry& country = MakeCountry(30);
        country.m_treasury = 10000.0f;
        // Level 1 is what opens the bailiff. The tests that set it back to 0 expect no plan to be
        // possible.
        country.m_technology.infra.level = 1;
        // A bailiff is refused where the province's religion is not the country's, so the state
        // religion has to match that of the two towns.
        country.m_religion.stateReligion = RELIGION_CATHOLIC;
        for (int32_t id : {kFirst, kSecond})
            GiveTown(country, id);
        return country;
    }

    // Searches the king's direct children by type and gives null when none matches, so callers
    // assert on the result before using it. The cast takes the const off the list for ForEach; the
    // walk itself changes nothing.
    static CAIBuildingAgent* BuildingAgentOf(CAIKing& king) {
        CAIBuildingAgent* found = nullptr;
        const_cast<CLinkedList<CAIAgent>&>(king.GetChildren()).ForEach([&found](CAIAgent* child) {
            if (auto* agent = dynamic_cast<CAIBuildingAgent*>(child))
                found = agent;
        });
        return found;
    }

    // Looks at the head of the list only, which is enough because the agent runs one plan at a
    // time. Null means no child, or a first child that is not a building plan.
    static CAIBuildingPlan* RunningPlan(const CAIBuildingAgent& agent) {
        CLinkedList<CAIAgent>::CListPosition position = nullptr;
        agent.GetChildren().GetHeadPosition(position);
        return position ? dynamic_cast<CAIBuildingPlan*>(position->item) : nullptr;
    }

    // The provinces named by the improvement requests queued.
    static std::vector<uint32_t> ImprovementRequests() {
        std::vector<uint32_t> provinces;
        auto note = [&provinces](const COVEvent& event) {
            if (event.GetType() == EVT_REQ_START_BUILD_IMPROVEMENT)
                provinces.push_back(event.Payload().Get(COVImprovementEvent::kProvince));
        };
        // A request may wait among the posted events or among the sends, so both queues are read.
        // Whatever was queued earlier counts too, which is why the tests clear the scheduler
        // before the payment they want to observe.
        g_scheduler.ForEachEvent([&note](COVEvent* event) { note(*event); });
        g_scheduler.ForEachSend(note);
        return provinces;
    }
};

// Most rows change one figure of the plain site, so the distance from 18 shows that figure's
// weight: a border takes 5 from a bailiff and adds 5 to a fortress, and a revolt risk of 2 takes 6
// from a bailiff, adds 6 to a courthouse and leaves a fortress alone. Size 8 no longer adds 4 a
// step, which would give 42; it ends at 6, below the income itself.
TEST_F(BuildingAgentTest, SiteScoresByKind) {
    struct Case {
        const char* what;
        BuildingSiteFigures site;
        int32_t kind;
        float score;
    };
    // Income 10 and city size 2 give 10 + 2 x 4 = 18 before the rest.
    const Case cases[] = {
        {"plain bailiff", {10.0f, false, false, false, 0, 2}, AIBUILD_BAILIFF, 18.0f},
        {"trading with a centre", {10.0f, true, false, false, 0, 2}, AIBUILD_CITYRIGHTS, 23.0f},
        {"border, civil", {10.0f, false, true, false, 0, 2}, AIBUILD_BAILIFF, 13.0f},
        {"border, fortress", {10.0f, false, true, false, 0, 2}, AIBUILD_FORTRESS, 23.0f},
        {"barrack or shipyard", {10.0f, false, false, true, 0, 2}, AIBUILD_COURTHOUSE, 28.0f},
        {"revolt risk, bailiff", {10.0f, false, false, false, 2, 2}, AIBUILD_BAILIFF, 12.0f},
        {"revolt risk, courthouse", {10.0f, false, false, false, 2, 2}, AIBUILD_COURTHOUSE, 24.0f},
        {"revolt risk, fortress", {10.0f, false, false, false, 2, 2}, AIBUILD_FORTRESS, 18.0f},
        {"large city", {10.0f, false, false, false, 0, 8}, AIBUILD_BAILIFF, 6.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BuildingSiteScore(c.site, c.kind), c.score) << c.what;
}

TEST_F(BuildingAgentTest, AtWarNothingStartsAndNoTimerWaitsUntilPeace) {
    ClientScope client;
    CAICountry& country = MakeBuilder();
    // Set before the king starts, since Start already lets the agent choose a plan.
    country.m_diplomacy.atWarWithAny = 1;
    CAIKing& king = *country.GetKing();
    king.Start();
    CAIBuildingAgent* agent = BuildingAgentOf(king);
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->ChooseBuildingPlan());
    EXPECT_TRUE(agent->GetChildren().IsEmpty());
    // In war the agent waits for the peace message, not for a timer, unlike the case where there
    // is simply nothing to build.
    EXPECT_FALSE(agent->IsWaitingOnTimer());
    // Peace for another pair of countries changes nothing.
    country.m_diplomacy.atWarWithAny = 0;
    // The war flag is already 0 here, so what holds the agent back is that neither number is its
    // own country's.
    agent->OnPeace(40, 41);
    EXPECT_TRUE(agent->GetChildren().IsEmpty());
    // Its own peace starts the one plan the country can afford: a bailiff.
    agent->OnPeace(30, 41);
    ASSERT_EQ(agent->GetChildren().GetCount(), 1u);
    CAIBuildingPlan* plan = RunningPlan(*agent);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetPlanType(), AIPLAN_BUILD_BAILIFF);
    EXPECT_FLOAT_EQ(plan->GetPriority(), 10.0f);
    // One at a time.
    EXPECT_FALSE(agent->ChooseBuildingPlan());
    EXPECT_EQ(agent->GetChildren().GetCount(), 1u);
    // A war gives the running plan up, and nothing replaces it.
    agent->OnWar(30, 41);
    country.m_diplomacy.atWarWithAny = 1;
    EXPECT_TRUE(agent->GetChildren().IsEmpty());
}

TEST_F(BuildingAgentTest, NothingToBuildArmsTheTimer) {
    CAICountry& country = MakeBuilder();
    // Peace and a full treasury, but no building the technology allows. No message would wake the
    // agent later, so it has to arm its timer to look again.
    country.m_technology.infra.level = 0;
    CAIKing& king = *country.GetKing();
    king.Start();
    CAIBuildingAgent* agent = BuildingAgentOf(king);
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->GetChildren().IsEmpty());
    EXPECT_TRUE(agent->IsWaitingOnTimer());
}

TEST_F(BuildingAgentTest, ABailiffHeldWithinATenthOfACentBeginsInTheFirstEqualProvince) {
    ClientScope client;
    CAICountry& country = MakeBuilder();
    CAIKing& king = *country.GetKing();
    king.Start();
    CAIBuildingAgent* agent = BuildingAgentOf(king);
    ASSERT_NE(agent, nullptr);
    CAIBuildingPlan* plan = RunningPlan(*agent);
    ASSERT_NE(plan, nullptr);
    // The two cities score alike: the first in the country's order wins.
    EXPECT_EQ(plan->GetProvinceId(), kFirst);
    g_scheduler.Clear();
    // The plan is 0.0015 short, more than the 0.001 it tolerates, so nothing is asked. The next
    // 0.001 leaves it 0.0005 short, which counts as paid.
    plan->AddMoney(plan->GetCost() - 0.0015f);
    EXPECT_TRUE(ImprovementRequests().empty());
    plan->AddMoney(0.001f);
    EXPECT_EQ(ImprovementRequests(), std::vector<uint32_t>{kFirst});
}

TEST_F(BuildingAgentTest, ACityLostBeforeThePriceIsHeldMovesThePlanOrFailsIt) {
    ClientScope client;
    CAICountry& country = MakeBuilder();
    CAIKing& king = *country.GetKing();
    king.Start();
    CAIBuildingAgent* agent = BuildingAgentOf(king);
    ASSERT_NE(agent, nullptr);
    CAIBuildingPlan* plan = RunningPlan(*agent);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->GetProvinceId(), kFirst);
    // The first city goes: the bailiff goes to the second.
    GetProvince(kFirst)->SetCity(nullptr);
    g_scheduler.Clear();
    // The site is checked again when the price is held: kFirst has no city by now, so the plan
    // searches anew and its request names kSecond.
    plan->AddMoney(plan->GetCost());
    EXPECT_TRUE(plan->HasSucceeded());
    EXPECT_EQ(ImprovementRequests(), std::vector<uint32_t>{kSecond});

    // With no city left, the next plan fails when paid, and gives its
    // money back.
    CAIBuildingPlan next(&king, AIBUILD_BAILIFF);
    // A plan driven by hand needs the agent's steps in this order: Init, then Evaluate to find a
    // site and a priority, then Start. A priority below 0 would mean that no site was found.
    next.Init(&king);
    next.Evaluate();
    ASSERT_GE(next.GetPriority(), 0.0f);
    next.Start();
    // Taken away after Evaluate, so the plan starts with a valid site and discovers the loss only
    // when it is paid.
    GetProvince(kSecond)->SetCity(nullptr);
    g_scheduler.Clear();
    next.AddMoney(next.GetCost());
    EXPECT_TRUE(next.HasFailed());
    EXPECT_TRUE(ImprovementRequests().empty());
}

TEST_F(BuildingAgentTest, MoneyTakenByAnotherPlanIsAskedForAgain) {
    ClientScope client;
    CAICountry& country = MakeBuilder();
    CAIKing& king = *country.GetKing();
    king.Start();
    CAIBuildingAgent* agent = BuildingAgentOf(king);
    ASSERT_NE(agent, nullptr);
    CAIBuildingPlan* plan = RunningPlan(*agent);
    ASSERT_NE(plan, nullptr);
    // Paid in part, its request closed, then robbed: it asks again.
    plan->AddMoney(plan->GetCost() - 10.0f);
    // Closes the open request. Otherwise a slot left from the start could pass for the one
    // TakeMoney has to open.
    king.ReleaseAll(plan);
    ASSERT_EQ(plan->RequestSlot(AIRES_MONEY), nullptr);
    plan->TakeMoney(20.0f);
    ASSERT_NE(plan->RequestSlot(AIRES_MONEY), nullptr);
    // The new request covers the 20 taken, not the 30 the plan now lacks in total.
    EXPECT_FLOAT_EQ(plan->RequestSlot(AIRES_MONEY)->GetAmount(), 20.0f);
    // The same for a colonist plan's money and colonist.
    auto* colonist = new CAISendColonistPlan(&king);
    colonist->SetUp(&king, kFirst);
    king.AddChild(colonist);
    colonist->Start();
    king.ReleaseAll(colonist);
    colonist->AddColonists(1.0f);
    colonist->TakeColonists(1.0f);
    ASSERT_NE(colonist->RequestSlot(AIRES_COLONISTS), nullptr);
    EXPECT_FLOAT_EQ(colonist->RequestSlot(AIRES_COLONISTS)->GetAmount(), 1.0f);
    colonist->AddMoney(5.0f);
    colonist->TakeMoney(5.0f);
    ASSERT_NE(colonist->RequestSlot(AIRES_MONEY), nullptr);
    EXPECT_FLOAT_EQ(colonist->RequestSlot(AIRES_MONEY)->GetAmount(), 5.0f);
}

TEST_F(BuildingAgentTest, ABailiffNeedsTheCountrysReligion) {
    CAICountry& country = MakeBuilder();
    for (int32_t id : {kFirst, kSecond})
        GetProvince(id)->religion = RELIGION_SUNNI;
    CAIKing& king = *country.GetKing();
    CAIBuildingPlan plan(&king, AIBUILD_BAILIFF);
    plan.Init(&king);
    // Both towns are Sunni and the country Catholic, so no site remains and the priority becomes
    // -1, the mark of a plan that cannot be carried out.
    plan.Evaluate();
    EXPECT_FLOAT_EQ(plan.GetPriority(), -1.0f);
    country.m_technology.infra.level = 0;
    CAIBuildingPlan none(&king, AIBUILD_BAILIFF);
    none.Init(&king);
    none.Evaluate();
    EXPECT_FLOAT_EQ(none.GetPriority(), -1.0f);
}

} // namespace
