// The values the military plans weigh: a province's fixed and strategic
// worth, a fleet's damage, a siege's progress and its garrison, a
// blockading fleet worn by the sea, and the ships an explorer takes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ai/diplomacy/ExplorationPlans.h"
#include "ai/king/ResourceBroker.h"
#include "ai/military/AICombat.h"
#include "ai/military/Defence.h"
#include "ai/military/MilitaryQueries.h"
#include "ai/military/Transport.h"
#include "military/combat/Siege.h"
#include "military/units/Leader.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"

namespace {

class PlanRatingsTest : public MilitaryFixture {};

// A land attack standing before the walls of its objective with its army.
class AttackAtTheWalls : public CAILandAttackPlan {
public:
    using CAILandAttackPlan::CAILandAttackPlan;
    void Besiege(CProvince& province, CUnit& army) {
        objective = &province;
        engaged = true;
        active = true;
        m_armies.AddTail(&army);
    }
    ~AttackAtTheWalls() override { m_armies.RemoveAll(); }
};

// A blockade holding fleets at its objective.
class BlockadeAtSea : public CAIBlockadePlan {
public:
    using CAIBlockadePlan::CAIBlockadePlan;
    void Hold(CProvince& zone, CUnit& fleet) {
        objective = &zone;
        m_fleets.AddTail(&fleet);
    }
    ~BlockadeAtSea() override { m_fleets.RemoveAll(); }
};

TEST_F(PlanRatingsTest, AProvincesFixedAndStrategicWorthWeighInItsRatings) {
    us->m_capital = 100;
    CProvince& fort = P(102);
    CProvince& coast = P(105);
    const uint8_t marked = fort.column9Flag;
    fort.column9Flag = 0;
    fort.borderWeight = coast.borderWeight = 0;
    const float conquest = RateProvinceForConquest(fort, *us);
    CAIGarrisonPlan garrison(us->GetKing());
    garrison.Evaluate(&fort, nullptr);
    const float held = garrison.GetPriority();
    CAIInvasionPlan invasion(us->GetKing());
    invasion.Evaluate(&coast, nullptr);
    const float invaded = invasion.GetPriority();
    ASSERT_GT(held, 0.0f);
    ASSERT_GT(invaded, 5.0f); // above the floor the distance may push it to

    // A marked province is worth 10 more to a conqueror.
    fort.column9Flag = 1;
    EXPECT_FLOAT_EQ(RateProvinceForConquest(fort, *us), conquest + 10.0f);
    fort.column9Flag = marked;
    // Its strategic value joins the fortress in a garrison's worth: a
    // fortress of 2 and a value of 4 weigh three times the fortress alone.
    fort.borderWeight = 4;
    garrison.Evaluate(&fort, nullptr);
    EXPECT_FLOAT_EQ(garrison.GetPriority(), 3.0f * held);
    fort.borderWeight = 0;
    // An invasion counts it two and a half times.
    coast.borderWeight = 4;
    invasion.Evaluate(&coast, nullptr);
    EXPECT_FLOAT_EQ(invasion.GetPriority(), invaded + 10.0f);
    coast.borderWeight = 0;
}

TEST_F(PlanRatingsTest, TheKingHandsNoBadlyDamagedFleetToATransport) {
    const struct {
        float transports;
        float damage;
        bool handed;
    } cases[] = {{3.0f, 0.0f, true}, {2.5f, 1.0f / 6.0f, true}, {0.05f, 0.95f, false}};
    us->SetAtWarWith(kThem);
    them->SetAtWarWith(kUs);
    us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 10;
    CAIKing& king = *us->GetKing();
    king.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transports);
        TestPlan* asking = TestPlan::Under(king, king, 50.0f);
        CLandUnit& army = Army(101, 5000, *us);
        ASSERT_TRUE(asking->TransportUnitTo(&army, &P(105)));
        AITransport* transport = nullptr;
        Children(asking).ForEach([&](CAIAgent* child) {
            if (auto* t = dynamic_cast<AITransport*>(child))
                transport = t;
        });
        ASSERT_NE(transport, nullptr);
        CNavalUnit& fleet = Fleet(104, 0.0f, 0.0f, c.transports, *us);
        EXPECT_NEAR(FleetDamage(fleet), c.damage, 1e-5f);
        king.ProcessCategory(AIRES_FLEETS);
        EXPECT_EQ(fleet.GetAIAgent() == transport, c.handed);
        asking->Fail();
        g_scheduler.RunDue();
        us->DeleteUnit(fleet.GetId());
        g_scheduler.RunDue();
    }
}

TEST_F(PlanRatingsTest, ASiegeWornDownAndAGarrisonAlmostGoneOpenTheWalls) {
    DeclareWar();
    CProvince& fort = P(102);
    CSiegeCombat siege(fort, kCombatSiegeSiege);
    siege.AssignNewId();
    fort.GetCity()->SetSiege(siege.GetId());
    // Half the infantry the walls call for (2 x 10,000), led well.
    CLandUnit& army = Army(102, 10000.0f, *us);
    army.GetDefaultLeader().fire = army.GetDefaultLeader().shock = 3;
    siege.OnUnitJoined(&army, true);
    CLandUnit& garrison = Army(102, 1000.0f, *them);
    siege.OnUnitJoined(&garrison, false);
    AttackAtTheWalls plan(us->GetKing());
    plan.Besiege(fort, army);
    ASSERT_TRUE(fort.IsUnderSiege());

    // Too few men for the walls until the siege has worn the city down.
    for (const auto& [shortage, storms] : {std::pair{0, false}, {6, false}, {7, true}, {8, true}}) {
        SCOPED_TRACE(shortage);
        siege.shortage = shortage;
        EXPECT_EQ(SiegeProgress(siege), shortage);
        EXPECT_EQ(plan.ShouldAssault(), storms);
    }

    // A strong army of the besieged next door weighs while the garrison
    // keeps more than a quarter of its men.
    CLandUnit& relief = Army(103, 20000.0f, *them);
    relief.GetDefaultLeader().fire = relief.GetDefaultLeader().shock = 3;
    for (const auto& [men, storms] : {std::pair{1000.0f, false}, {300.0f, false}, {250.0f, true}}) {
        SCOPED_TRACE(men);
        garrison.SetStrength(2, men);
        EXPECT_FLOAT_EQ(GarrisonRatio(siege), men / 1000.0f);
        EXPECT_EQ(plan.ShouldAssault(), storms);
    }
    fort.GetCity()->ClearSiege();
    siege.OnUnitLeft(&army);
    siege.OnUnitLeft(&garrison);
}

TEST_F(PlanRatingsTest, ABlockadeEndsWhenTheSeaWearsOneOfItsFleets) {
    DeclareWar();
    // A hostile fortress on the coast keeps the blockade worth holding.
    P(105).SetCity(std::make_unique<CCity>());
    P(105).GetCity()->SetLocation(105);
    P(105).GetCity()->GetFortress().level = 1.0f;
    Link(104, 105);
    Army(105, 5000.0f, *them);
    BlockadeAtSea plan(us->GetKing());
    CNavalUnit& fleet = Fleet(104, 10.0f, 0.0f, 0.0f, *us);
    plan.Hold(P(104), fleet);
    ASSERT_GE(CAIBlockadePlan::BlockadeValue(P(104), *us), 0.1f);
    ASSERT_LT(fleet.GetMonthlyAttrition(), 0.8f);
    EXPECT_FALSE(plan.IsDone());
    // A hundred ships under way lose at least one a month.
    fleet.SetStrength(0, 100.0f);
    CIntList path;
    path.AddTail(105);
    fleet.SetPath(1, path);
    ASSERT_GE(fleet.GetMonthlyAttrition(), 0.8f);
    EXPECT_TRUE(plan.IsDone());
}

} // namespace
