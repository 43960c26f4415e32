// The King: its start, its tick's rhythm, its force goals and its life with
// a country that holds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/king/ProvincePlan.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/CountryList.h"
#include "data/CountryNumbers.h"
#include "military/units/NavalUnit.h"
#include "tests/ai/AIFixture.h"
#include "tests/ai/MilitaryFixture.h"

namespace {

class KingTest : public AIFixture {};

TEST_F(KingTest, TheTickDelayFollowsRankAndWarAndHasAFloor) {
    CAICountry& country = MakeCountry(30);
    MakeCountry(31);
    struct Case {
        bool major;
        bool war;
        int32_t min, max;
    };
    for (const Case& c : {Case{false, false, 20, 39}, Case{true, false, 10, 19},
                          Case{false, true, 5, 9}, Case{true, true, 2, 4}}) {
        country.m_major = c.major ? 1 : 0;
        if (c.war)
            country.SetAtWarWith(31);
        else
            country.EndWarWith(31);
        ASSERT_EQ(country.IsAtWar(), c.war);
        int32_t low = 1000, high = -1;
        for (int i = 0; i < 400; ++i) {
            const int32_t days = KingTickDelay(country);
            low = std::min(low, days);
            high = std::max(high, days);
        }
        EXPECT_EQ(low, c.min) << c.major << c.war;
        EXPECT_EQ(high, c.max) << c.major << c.war;
    }
}

TEST_F(KingTest, StartMakesTheStandingAndRelationAgentsAndSubscribes) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    EXPECT_FALSE(king.IsActive());
    king.Start();
    EXPECT_TRUE(king.IsActive());

    uint32_t ordinary = 0;
    for (uint32_t n = 0; n < kCountrySlots; ++n) {
        EXPECT_EQ(king.GetRelationAgent(n) != nullptr, IsOrdinaryCountry(n)) << n;
        if (IsOrdinaryCountry(n)) {
            ++ordinary;
            EXPECT_TRUE(king.GetRelationAgent(n)->IsActive());
            EXPECT_EQ(king.GetRelationAgent(n)->GetParent(),
                      static_cast<CAIAgent*>(king.GetDiplomacyMinister()));
        }
    }
    EXPECT_NE(king.GetRelationAgent(30), nullptr);
    // Merchant, diplomacy minister, explorer, building agent, the relation
    // agents.
    EXPECT_EQ(king.GetChildren().GetCount(), 4 + ordinary);
    for (uint32_t type : {18u, 19u, 22u})
        EXPECT_TRUE(g_aiListeners[type].Contains(&king)) << type;
    // The first tick is queued.
    EXPECT_FALSE(g_scheduler.IsEmpty());
}

// Whether a King lives is asked over and over of the same King; the answer
// follows each King made and each King gone.
TEST_F(KingTest, AKingIsLiveFromItsMakingToItsEnd) {
    CAICountry& country = MakeCountry(30);
    CAIKing* own = country.GetKing();
    auto* first = new CAIKing(&country);
    EXPECT_TRUE(CAIKing::IsLive(own));
    EXPECT_TRUE(CAIKing::IsLive(first));
    EXPECT_TRUE(CAIKing::IsLive(first));
    const CAIKing* gone = first;
    delete first;
    EXPECT_FALSE(CAIKing::IsLive(gone));
    EXPECT_TRUE(CAIKing::IsLive(own));
    auto* second = new CAIKing(&country);
    EXPECT_TRUE(CAIKing::IsLive(second));
    EXPECT_EQ(CAIKing::IsLive(gone), gone == second);
    delete second;
    EXPECT_FALSE(CAIKing::IsLive(second));
    EXPECT_FALSE(CAIKing::IsLive(nullptr));
}

// Many Kings asked about by turns, before and after every other one ended:
// each answer is that King's own.
TEST_F(KingTest, ManyKingsAskedByTurnsAreEachAnsweredForThemselves) {
    CAICountry& country = MakeCountry(30);
    std::vector<CAIKing*> kings;
    for (int i = 0; i < 150; ++i)
        kings.push_back(new CAIKing(&country));
    std::vector<const CAIKing*> asked(kings.begin(), kings.end());
    for (int round = 0; round < 2; ++round)
        for (const CAIKing* king : asked)
            ASSERT_TRUE(CAIKing::IsLive(king));
    for (size_t i = 0; i < kings.size(); i += 2) {
        delete kings[i];
        kings[i] = nullptr;
    }
    // A King made now may stand where one ended: it is live, whatever was
    // asked of the address before.
    std::vector<CAIKing*> later;
    for (int i = 0; i < 10; ++i)
        later.push_back(new CAIKing(&country));
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < asked.size(); ++i) {
            const bool remade = std::find(later.begin(), later.end(), asked[i]) != later.end();
            EXPECT_EQ(CAIKing::IsLive(asked[i]), kings[i] != nullptr || remade) << i;
        }
    for (CAIKing* king : later)
        EXPECT_TRUE(CAIKing::IsLive(king));
    for (CAIKing* king : kings)
        delete king;
    for (CAIKing* king : later)
        delete king;
}

// A country with no province, no territory and no unit: the King starts,
// ticks on and answers what comes without failing.
TEST_F(KingTest, ACountryWithNothingTicksOn) {
    CAICountry& country = MakeCountry(30);
    country.m_major = 1;
    CAIKing& king = *country.GetKing();
    king.Start();
    RunDays(200);
    EXPECT_GE(king.GetTickCount(), 10);
    EXPECT_EQ(king.GetGenerals().GetCount(), 0u);
    EXPECT_EQ(king.GetForceGoals()[0], 0);
    EXPECT_EQ(king.GetArmyBuildingPlan(), nullptr);
    EXPECT_EQ(king.GetFleetBuildingPlan(), nullptr);
}

TEST_F(KingTest, NavalGoalsNeedTaxIncomeForTheirUpkeep) {
    CAICountry& country = MakeCountry(1);
    MakeCountry(2);
    MakeCountry(8);
    // England's rivals at sea hold ships.
    g_countries[2]->m_keptUnits[CCountry::UNIT_WARSHIPS] = 30;
    country.m_keptUnits[CCountry::UNIT_WARSHIPS] = 10;
    CAIKing& king = *country.GetKing();
    king.Start();
    country.m_monthlyTaxIncome = 1000.0f;
    king.ComputeForceGoals();
    ASSERT_GT(king.GetForceGoals()[3], 0);
    country.m_monthlyTaxIncome = 0.0f;
    king.ComputeForceGoals();
    EXPECT_EQ(king.GetForceGoals()[3], 0);
    EXPECT_EQ(king.GetForceGoals()[4], 0);
    EXPECT_EQ(king.GetForceGoals()[5], 0);
}

TEST_F(KingTest, TheSeaPowersWatchOneAnotherWhereverTheyLie) {
    CAICountry& holland = MakeCountry(4);
    CAICountry& france = MakeCountry(2);
    france.m_keptUnits[CCountry::UNIT_WARSHIPS] = 12;
    france.m_keptUnits[CCountry::UNIT_GALLEYS] = 3;
    CAIKing& king = *holland.GetKing();
    king.Start();
    holland.m_monthlyTaxIncome = 1.0e6f;
    king.ComputeForceGoals();
    EXPECT_EQ(king.GetForceGoals()[3], 15);
}

TEST_F(KingTest, AFleetPlanWhoseOrdersCoverItsCountsFinishesAtOnce) {
    CAICountry& country = MakeCountry(30);
    CAIKing& king = *country.GetKing();
    king.Start();
    auto* plan =
        new CAIBuildFleetPlan(&king, kShipsPerSquadron, kShipsPerSquadron, kShipsPerSquadron);
    plan->Init(&king);
    king.AddChild(plan);
    plan->Start();
    plan->Update(2, 1, 0);
    EXPECT_TRUE(plan->IsActive());
    EXPECT_EQ(plan->GetCounts()[0], 2);

    auto* fleet = new CNavalUnit(&country);
    fleet->AssignNewId();
    fleet->SetStrength(0, 1.5f);
    fleet->SetStrength(1, 1.0f);
    country.AddUnit(fleet);
    plan->GetOrderedUnits().AddTail(fleet->GetId());
    plan->Update(2, 1, 0);
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f);
    EXPECT_TRUE(plan->HasSucceeded());
    EXPECT_FALSE(king.GetChildren().Contains(plan));
}

// The tick reads every province the country owns, the last as much as the
// first: 100 and 101 here, in that order.
class KingTickTest : public MilitaryFixture {};

TEST_F(KingTickTest, TheTickWeighsEveryOwnedProvince) {
    us->m_ownedProvinces.RemoveAll();
    us->m_ownedProvinces.AddTail(100);
    us->m_ownedProvinces.AddTail(101);
    CAIKing& king = *us->GetKing();
    king.Start();
    king.ComputeForceGoals();
    EXPECT_EQ(king.GetForceGoals()[0], 2000);
    // A later tick counts the provinces owned then.
    us->m_ownedProvinces.AddTail(102);
    king.ComputeForceGoals();
    EXPECT_EQ(king.GetForceGoals()[0], 3000);
    us->m_ownedProvinces.Remove(102);
    king.ComputeForceGoals();
    EXPECT_EQ(king.GetForceGoals()[0], 2000);

    // The faith of the last province is tolerated as much as the first's.
    us->m_religion.stateReligion = RELIGION_CATHOLIC;
    P(100).religion = RELIGION_CATHOLIC;
    P(101).religion = RELIGION_ORTHODOX;
    P(100).tax = P(101).tax = 8;
    king.SetReligiousTolerance();
    EXPECT_GT(us->m_religion.GetTolerance(RELIGION_ORTHODOX), 0.0f);
    EXPECT_GT(us->m_religion.GetTolerance(RELIGION_CATHOLIC), 0.0f);

    // An idle fleet is kept while any province has a port, the last one
    // too; without one it is disbanded.
    Fleet(104, 2, 0, 0, *us);
    us->m_monthlyTaxIncome = 1000.0f;
    P(101).portSeaZone = 104;
    const uint32_t units = us->m_units.GetCount();
    king.DisbandOrAbandon();
    RunDays(1);
    EXPECT_EQ(us->m_units.GetCount(), units);
    P(101).portSeaZone = 0;
    king.DisbandOrAbandon();
    RunDays(1);
    EXPECT_EQ(us->m_units.GetCount(), units - 1);
}

// At war, the King raises an army while an arm is short of its goal, but
// not when the plan would raise only arms already past theirs: a shortfall
// of cavalry too small to come out as horsemen would otherwise raise foot
// soldiers at every tick, far past the goal.
TEST_F(KingTickTest, AtWarTheKingRaisesOnlyArmsStillShortOfTheirGoals) {
    us->m_ownedProvinces.RemoveAll();
    us->m_ownedProvinces.AddTail(100);
    us->m_ownedProvinces.AddTail(101);
    us->m_capital = 100;
    CAIKing& king = *us->GetKing();
    DeclareWar();
    king.Start();
    king.ComputeForceGoals();
    ASSERT_EQ(king.GetForceGoals()[0], 2000);
    ASSERT_EQ(king.GetForceGoals()[1], 4000);
    struct Row {
        int32_t infantry, cavalry;
        // The plan's infantry and cavalry; none without a plan.
        std::optional<std::array<int32_t, 2>> plan;
    };
    for (const Row& row : {
             // 1,000 horsemen short comes out as 1,000 foot soldiers: none.
             Row{70000, 3000, std::nullopt},
             // 4,000 short is sized as 1,000 horsemen (and 1,000 foot soldiers).
             Row{70000, 0, std::array{1000, 1000}},
             // Foot soldiers short of their goal.
             Row{500, 4000, std::array{1000, 0}},
             // Nothing short.
             Row{70000, 4000, std::nullopt},
         }) {
        us->m_keptUnits[CCountry::UNIT_INFANTRY] = row.infantry;
        us->m_keptUnits[CCountry::UNIT_CAVALRY] = row.cavalry;
        king.PlanArmyBuilding();
        CAIBuildArmyPlan* plan = king.GetArmyBuildingPlan();
        ASSERT_EQ(plan != nullptr, row.plan.has_value()) << row.infantry << " " << row.cavalry;
        if (!plan)
            continue;
        EXPECT_EQ(plan->GetCounts()[0], (*row.plan)[0]) << row.infantry;
        EXPECT_EQ(plan->GetCounts()[1], (*row.plan)[1]) << row.infantry;
        plan->Cancel();
        ASSERT_EQ(king.GetArmyBuildingPlan(), nullptr);
    }
}

// A unit that trespasses is disbanded once it stands still, an army or a
// fleet, the first such in the country's unit order; one under way is
// passed over and kept, and so is one on its own ground (a coastal country
// in peace, with the tax to keep its fleets).
TEST_F(KingTickTest, AStillTrespasserIsDisbandedOneUnderWayIsKept) {
    us->m_ownedProvinces.RemoveAll();
    us->m_ownedProvinces.AddTail(101);
    P(101).portSeaZone = 104;
    us->m_monthlyTaxIncome = 1.0e6f;
    CAIKing& king = *us->GetKing();
    king.Start();
    ASSERT_FALSE(us->IsAtWar());
    struct Unit {
        bool fleet;
        bool trespassing;
        bool moving;
    };
    const struct {
        const char* name;
        std::array<Unit, 2> units; // in the country's order
        int32_t disbanded;         // the index of the unit disbanded, -1 for none
    } cases[] = {
        {"a still army", {Unit{false, false, false}, Unit{false, true, false}}, 1},
        {"a still fleet", {Unit{false, false, true}, Unit{true, true, false}}, 1},
        {"the first of two", {Unit{true, true, false}, Unit{false, true, false}}, 0},
        {"under way", {Unit{false, true, true}, Unit{true, true, true}}, -1},
        {"after one under way", {Unit{false, true, true}, Unit{false, true, false}}, 1},
        {"at home", {Unit{false, false, false}, Unit{true, false, false}}, -1},
    };
    CIntList path;
    path.AddTail(102);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<ObjectId, 2> ids;
        for (size_t i = 0; i < c.units.size(); ++i) {
            const Unit& u = c.units[i];
            CUnit& unit = u.fleet ? static_cast<CUnit&>(Fleet(104, 1, 0, 0, *us))
                                  : static_cast<CUnit&>(Army(101, 1000, *us));
            unit.trespassing = u.trespassing;
            if (u.moving)
                unit.SetPath(1, path);
            ids[i] = unit.GetId();
        }
        king.DisbandOrAbandon();
        RunDays(1);
        for (size_t i = 0; i < ids.size(); ++i) {
            bool held = false;
            us->m_units.ForEach(
                [&](CUnit* unit) { held = held || (unit && unit->GetId() == ids[i]); });
            EXPECT_EQ(held, static_cast<int32_t>(i) != c.disbanded) << i;
            if (held)
                us->DeleteUnit(ids[i]);
        }
        RunDays(1);
    }
}

// In peace, the first fleet (in the country's unit order) whose share of the
// upkeep of its ship classes, a class's upkeep shared by its ships, exceeds
// the yearly tax is disbanded. One ship of each class here, each class
// costing differently: a class's upkeep read for another's ships would
// choose another fleet. A fleet under way is passed over.
TEST_F(KingTickTest, InPeaceTheFirstFleetCostingMoreThanTheTaxIsDisbanded) {
    us->m_ownedProvinces.RemoveAll();
    us->m_ownedProvinces.AddTail(101);
    P(101).portSeaZone = 104; // coastal: an idle fleet is kept for that
    CAIKing& king = *us->GetKing();
    king.Start();
    ASSERT_FALSE(us->IsAtWar());
    enum Ship { kTransport, kWarship, kGalley, kNone };
    const struct {
        Ship taxAt; // the yearly tax: this fleet's upkeep times the factor
        float factor;
        Ship disbanded;
        Ship underWay = kNone;
    } cases[] = {
        {kWarship, 1.0f, kNone},
        {kWarship, 0.99f, kWarship},
        {kTransport, 0.99f, kTransport}, // the warship costs more, but comes later
        {kGalley, 0.5f, kTransport},
        {kGalley, 0.5f, kWarship, kTransport},
        {kWarship, 0.99f, kNone, kWarship},
    };
    CIntList path;
    path.AddTail(105);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.taxAt << " x " << c.factor << " under way " << c.underWay);
        const std::array<CUnit*, 3> made = {&Fleet(104, 0, 0, 1, *us), &Fleet(104, 1, 0, 0, *us),
                                            &Fleet(104, 0, 1, 0, *us)};
        const std::array<ObjectId, 3> fleets = {made[0]->GetId(), made[1]->GetId(),
                                                made[2]->GetId()};
        if (c.underWay != kNone)
            made[c.underWay]->SetPath(1, path);
        const std::array<float, 3> upkeep = {
            us->GetTransportUpkeep() / static_cast<float>(us->GetTransportCount()),
            us->GetWarshipUpkeep() / static_cast<float>(us->GetWarshipCount()),
            us->GetGalleyUpkeep() / static_cast<float>(us->GetGalleyCount())};
        ASSERT_GT(upkeep[kWarship], upkeep[kTransport]);
        ASSERT_GT(upkeep[kTransport], upkeep[kGalley]);
        us->m_monthlyTaxIncome = upkeep[c.taxAt] * c.factor / 12.0f;
        king.DisbandOrAbandon();
        RunDays(1);
        for (size_t i = 0; i < fleets.size(); ++i) {
            bool held = false;
            us->m_units.ForEach(
                [&](CUnit* unit) { held = held || (unit && unit->GetId() == fleets[i]); });
            EXPECT_EQ(held, i != static_cast<size_t>(c.disbanded)) << i;
            if (held)
                us->DeleteUnit(fleets[i]);
        }
        RunDays(1);
    }
}

// A fleet's share is reckoned against every class it carries, by the ships
// the country counts: all its classes together may cost more than the tax
// though none alone does, and a count short of the ships the fleet holds
// makes its share more than its class's upkeep.
TEST_F(KingTickTest, InPeaceAFleetsShareCountsEveryClassAndTheCountedShips) {
    us->m_ownedProvinces.RemoveAll();
    us->m_ownedProvinces.AddTail(101);
    P(101).portSeaZone = 104;
    CAIKing& king = *us->GetKing();
    king.Start();
    ASSERT_FALSE(us->IsAtWar());
    const struct {
        float warships, galleys, transports;
        int32_t keptWarships; // counted apart from the fleets
        float factor;         // the yearly tax: the classes' upkeep times this
        bool disbanded;
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 0, 0.99f, true},
        {1.0f, 1.0f, 1.0f, 0, 1.01f, false},
        {2.0f, 0.0f, 0.0f, -1, 1.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.warships << "," << c.galleys << "," << c.transports
                                        << " kept " << c.keptWarships << " x " << c.factor);
        us->m_keptUnits.fill(0);
        us->m_keptUnits[CCountry::UNIT_WARSHIPS] = c.keptWarships;
        const ObjectId fleet = Fleet(104, c.warships, c.galleys, c.transports, *us).GetId();
        const float classes =
            us->GetWarshipUpkeep() + us->GetGalleyUpkeep() + us->GetTransportUpkeep();
        ASSERT_GT(us->GetWarshipUpkeep(), 0.0f);
        us->m_monthlyTaxIncome = classes * c.factor / 12.0f;
        king.DisbandOrAbandon();
        RunDays(1);
        bool held = false;
        us->m_units.ForEach([&](CUnit* unit) { held = held || (unit && unit->GetId() == fleet); });
        EXPECT_EQ(held, !c.disbanded);
        if (held)
            us->DeleteUnit(fleet);
        RunDays(1);
    }
    us->m_keptUnits.fill(0);
}

} // namespace
