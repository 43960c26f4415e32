// The unit build plans size and order what a plan asked for and hand the
// units over; a transport ships an army across the sea.
#include <gtest/gtest.h>

#include "ai/king/ProvincePlan.h"
#include "ai/military/AICombat.h"
#include "ai/military/Transport.h"
#include "engine/ObjectId.h"
#include "net/EventTypes.h"
#include "net/Senders.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"
#include "world/Construction.h"

namespace {

class BuildAndTransportTest : public MilitaryFixture {
protected:
    // At war with the holder of the province overseas (105), the King
    // started, a plan asks to ship an army of 5,000 from 101 there: the
    // transport it made.
    AITransport* ShipAnArmy(TestPlan*& asking, CLandUnit*& army) {
        us->SetAtWarWith(them->GetNumber());
        them->SetAtWarWith(us->GetNumber());
        us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = 10;
        us->GetKing()->Start();
        asking = TestPlan::Under(*us->GetKing(), *us->GetKing(), 50.0f);
        army = &Army(101, 5000, *us);
        EXPECT_TRUE(asking->TransportUnitTo(army, &P(105)));
        AITransport* transport = nullptr;
        Children(asking).ForEach([&](CAIAgent* child) {
            if (auto* t = dynamic_cast<AITransport*>(child))
                transport = t;
        });
        return transport;
    }
};

// A build plan whose places take two regiments.
class SmallPlacesPlan : public CAIBuildArmyPlan {
public:
    using CAIBuildArmyPlan::CAIBuildArmyPlan;
    int32_t GetCapacity(const CProvince&) const override { return 2; }
    bool MayBuildIn(int32_t) const override { return true; }
};

TEST_F(BuildAndTransportTest, TheArmyPlanSizesItsArmsByThePowerWanted) {
    us->m_keptUnits[CCountry::UNIT_INFANTRY] = 100000;
    // Each man of each arm adds 2 power (fire and shock weights 1).
    struct Row {
        float power;
        float shockWeight;
        int32_t cavalryPresent;
        std::array<int32_t, 3> counts;
    };
    for (const Row& row : {
             // 4600 x 0.25 = 1150 cavalry -> 1000; 4600 x 0.1 / 2 = 230
             // artillery; the rest infantry: (4600 - 2000 - 460) / 2.
             Row{4600.0f, 1.0f, 0, {1000, 1000, 230}},
             // Shock-heavy: 0.6 of the power in cavalry; a piece of artillery adds 2.5.
             Row{4600.0f, 1.5f, 0, {0, 3000, 180}},
             // Cavalry already present is taken off.
             Row{4600.0f, 1.0f, 2000, {2000, 0, 230}},
         }) {
        CAIBuildArmyPlan plan(us->GetKing(), 1000, 1000, 10);
        plan.Evaluate(row.power, 0.0f, row.cavalryPresent, 0, 1.0f, row.shockWeight, nullptr);
        EXPECT_EQ(plan.GetCounts(), row.counts) << row.power << " " << row.shockWeight;
        EXPECT_GT(plan.GetPriority(), 0.0f);
    }
    CAIBuildArmyPlan none(us->GetKing(), 1000, 1000, 10);
    none.Evaluate(0.0f, 0.0f, 0, 0, 1.0f, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(none.GetPriority(), -1.0f);
    // Troops that add no power: nothing to divide by, nothing built.
    static CTechTable zero("LTLEVEL");
    zero.SetRows({CTechRow{}, CTechRow{}, CTechRow{}, CTechRow{}, CTechRow{}});
    us->GetLandTech().table = &zero;
    CAIBuildArmyPlan powerless(us->GetKing(), 1000, 1000, 10);
    powerless.Evaluate(4600.0f, 0.0f, 0, 0, 1.0f, 1.0f, nullptr);
    EXPECT_EQ(powerless.GetCounts()[0], 0);
    EXPECT_EQ(powerless.GetCounts()[2], 0);
}

TEST_F(BuildAndTransportTest, APlaceIsFilledToItsCapacityAndTheUnitGoesToThePlanThatAsked) {
    us->GetKing()->Start();
    CAIKing& king = *us->GetKing();
    TestPlan* asking = TestPlan::Under(king, king, 50.0f);
    auto* plan = new SmallPlacesPlan(&king, 1000, 1000, 10);
    plan->Init(asking);
    plan->SetCounts(3000, 1000, 0);
    asking->AddChild(plan);
    plan->Start();
    plan->AddPlace(&P(100));
    EXPECT_EQ(plan->GetCurrent(), (std::array<int32_t, 3>{2000, 0, 0}));
    EXPECT_GT(plan->GetRequested(), 0.0f);

    // A unit the plan ordered goes on to the asking plan when it is built.
    CLandUnit& built = Army(100, 2000, *us);
    plan->GetOrderedUnits().AddTail(built.GetId());
    EXPECT_TRUE(plan->OfferArmy(&built));
    EXPECT_EQ(built.GetAIAgent(), asking);
    EXPECT_TRUE(asking->armies.Contains(&built));

    // Wanted amounts below one regiment finish the plan at its next step.
    plan->SetCounts(999, 999, 9);
    plan->Step();
    EXPECT_TRUE(plan->HasSucceeded());
}

TEST_F(BuildAndTransportTest, ACombatPlanShortOfPowerGetsABuildPlan) {
    us->m_treasury = 0.0f;
    us->GetKing()->Start();
    us->SetAtWarWith(kThem);
    them->SetAtWarWith(kUs);
    Army(102, 20000, *them);
    CAIGeneral& general = HomeGeneral();
    auto* attack = new CAILandAttackPlan(us->GetKing());
    attack->Init(&general);
    attack->Evaluate(&P(101), nullptr);
    attack->SetObjective(&P(102));
    general.AddChild(attack);
    attack->Start();
    EXPECT_GT(attack->GetNeededPower(), 0.0f);
    RunDays(2);
    bool building = false;
    Children(attack).ForEach([&](CAIAgent* child) {
        building =
            building || (child->AsPlan() && child->AsPlan()->GetPlanType() == AIPLAN_BUILDARMY);
    });
    EXPECT_TRUE(building);
}

TEST_F(BuildAndTransportTest, TheShipsOfTheCountryMustHoldTheArmy) {
    // The province overseas is an enemy's, which the army may enter.
    us->SetAtWarWith(them->GetNumber());
    them->SetAtWarWith(us->GetNumber());
    us->GetKing()->Start();
    CLandUnit& army = Army(101, 10001, *us);
    struct Row {
        int32_t transports, galleys;
        bool feasible;
    };
    // 11 places: 5 transports and a galley carry it, 5 transports do not.
    for (const Row& row : {Row{5, 1, true}, Row{5, 0, false}}) {
        us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = row.transports;
        us->m_keptUnits[CCountry::UNIT_GALLEYS] = row.galleys;
        AITransport transport(us->GetKing());
        transport.Evaluate(&army, &P(105));
        EXPECT_EQ(transport.GetPriority() >= 0.0f, row.feasible) << row.transports << row.galleys;
    }
}

// An army that cannot be carried (too few ships, or no planned route)
// gets no transport, but the ids of the agents made later are those they
// would have been had the transport been made and dropped.
TEST_F(BuildAndTransportTest, AnArmyThatCannotBeCarriedGetsNoTransportAndTheIdsGoOn) {
    us->SetAtWarWith(them->GetNumber());
    them->SetAtWarWith(us->GetNumber());
    us->GetKing()->Start();
    TestPlan* asking = TestPlan::Under(*us->GetKing(), *us->GetKing(), 50.0f);
    CLandUnit& army = Army(101, 10001, *us);
    struct Row {
        const char* what;
        int32_t transports;
        int32_t goal;
        bool carried;
    };
    for (const Row& row :
         {Row{"too few ships", 5, 105, false},
          Row{"no planned route to a sea zone", 10, 104, false}, Row{"carried", 10, 105, true}}) {
        us->m_keptUnits[CCountry::UNIT_TRANSPORTS] = row.transports;
        const uint32_t before = NewMachineObjectId().number;
        EXPECT_EQ(asking->TransportUnitTo(&army, &P(row.goal)), row.carried) << row.what;
        AITransport* transport = nullptr;
        Children(asking).ForEach([&](CAIAgent* child) {
            if (auto* t = dynamic_cast<AITransport*>(child))
                transport = t;
        });
        EXPECT_EQ(transport != nullptr, row.carried) << row.what;
        if (transport) {
            EXPECT_EQ(transport->GetId().number, before + 1) << row.what;
            EXPECT_EQ(transport->GetPath(), (std::vector<int32_t>{104, 105})) << row.what;
        } else {
            EXPECT_EQ(NewMachineObjectId().number, before + 2) << row.what;
        }
    }
}

TEST_F(BuildAndTransportTest, ATransportShipsAnArmyOverseasAndHandsItBack) {
    // The province overseas is an enemy's, which the army may enter.
    TestPlan* asking = nullptr;
    CLandUnit* shipped = nullptr;
    AITransport* transport = ShipAnArmy(asking, shipped);
    ASSERT_NE(transport, nullptr);
    CAIKing& king = *us->GetKing();
    CLandUnit& army = *shipped;
    EXPECT_EQ(army.GetAIAgent(), transport);
    EXPECT_EQ(transport->GetWaypoint(), &P(104));
    EXPECT_TRUE(transport->IsLoadPending());
    EXPECT_NE(transport->RequestSlot(AIRES_FLEETS), nullptr);

    // A fleet at the boarding zone, as large as the army needs: the army is
    // ordered aboard.
    CNavalUnit& fleet = Fleet(104, 0, 0, 3, *us);
    ASSERT_TRUE(transport->OfferFleet(&fleet));
    EXPECT_EQ(fleet.GetAIAgent(), transport);
    EXPECT_FALSE(army.IsPathEmpty());

    // Aboard and sailing: the transport lands the army at the objective.
    fleet.LoadArmy(&army);
    army.SetPath(1, CIntList{});
    transport->OnArmyMoved(army);
    EXPECT_FALSE(transport->IsLoadPending());
    EXPECT_EQ(transport->GetWaypoint(), &P(105));

    // Ashore at the objective: done, the army goes to the plan that asked,
    // the fleet to the King.
    fleet.UnloadArmy(&army);
    army.SetLocation(105);
    army.SetPath(1, CIntList{});
    transport->OnArmyMoved(army);
    EXPECT_TRUE(transport->HasSucceeded());
    EXPECT_EQ(army.GetAIAgent(), asking);
    EXPECT_EQ(fleet.GetAIAgent(), &king);
}

// A fleet larger than the transport needs is split: the surplus ships stay
// behind with the fleet's agent, a new fleet with the rest goes to the
// transport.
TEST_F(BuildAndTransportTest, ATransportTakesOnlyTheShipsItNeedsOfALargerFleet) {
    TestPlan* asking = nullptr;
    CLandUnit* army = nullptr;
    AITransport* transport = ShipAnArmy(asking, army);
    ASSERT_NE(transport, nullptr);
    CNavalUnit& fleet = Fleet(104, 0, 0, 10, *us);
    ASSERT_TRUE(transport->OfferFleet(&fleet));
    // Five places for the army: three transports go, seven stay.
    EXPECT_FLOAT_EQ(fleet.GetStrength(2), 7.0f);
    EXPECT_EQ(fleet.GetAIAgent(), nullptr);
    CUnit* part = nullptr;
    transport->GetFleets()->ForEach([&](CUnit* unit) { part = unit; });
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part, &fleet);
    EXPECT_FLOAT_EQ(part->GetStrength(2), 3.0f);
    EXPECT_EQ(part->GetAIAgent(), transport);
}

TEST_F(BuildAndTransportTest, FleetSurplusIsOneKindOfShipOnly) {
    struct Row {
        int32_t w, g, t, places;
        float power;
        int32_t kind, count;
    };
    // Each warship and galley is worth 4 power (fire 1 + shock 1, morale 2).
    for (const Row& row : {
             Row{0, 0, 10, 7, 0.0f, 2, 6},  // 7 places: 13 spare transport places
             Row{2, 3, 2, 4, 0.0f, 1, 3},   // the transports do it, galleys spare
             Row{3, 0, 1, 3, 0.0f, 0, 2},   // one warship needed
             Row{5, 2, 0, 0, 8.0f, 0, 3},   // 8 power: two warships, three spare
             Row{1, 4, 0, 0, 12.0f, 1, 2},  // 12 power: one warship, two galleys
             Row{1, 1, 5, 0, 100.0f, 0, 0}, // short of power: nothing spare
         }) {
        const FleetSurplus s = ComputeFleetSurplus(*us, row.w, row.g, row.t, row.places, row.power);
        EXPECT_EQ(s.count, row.count) << row.w << row.g << row.t;
        if (row.count > 0) {
            EXPECT_EQ(s.kind, row.kind) << row.w << row.g << row.t;
        }
    }
}

// The naval goals count ships; the colonial base adds a share of the owned
// provinces to them.
TEST_F(BuildAndTransportTest, TheNavalGoalsGrowWithTheColonialBase) {
    us->m_monthlyTaxIncome = 1.0e6f;
    CAIKing& king = *us->GetKing();
    king.Start();
    // One Admiral (the sea zone by the home territory), no shipyards: 2
    // warships, and the owned provinces' share by the base.
    const auto owned = static_cast<float>(us->m_ownedProvinces.GetCount());
    for (const auto& [base, warships] :
         std::vector<std::pair<float, int32_t>>{{0.0f, 2},
                                                {0.6f, 2 + static_cast<int32_t>(0.6f * owned)},
                                                {1.0f, 2 + static_cast<int32_t>(owned)}}) {
        us->m_figures.coastalShare = base;
        king.ComputeForceGoals();
        EXPECT_EQ(king.GetForceGoals()[3], warships) << base;
    }
}

// The King's fleet plan, granted a port, orders the ships it was asked for:
// the navy counts ships one by one.
TEST_F(BuildAndTransportTest, TheKingsFleetPlanOrdersItsShipsInAPort) {
    CProvince& port = P(101);
    port.portSeaZone = 104; // the town's harbour on the coast of 104
    port.SetCity(std::make_unique<CCity>());
    port.GetCity()->SetLocation(101);
    port.GetCity()->GetFortress().level = 2.0f;
    port.GetCity()->SetPopulation(3000.0f);
    port.tax = 5;
    us->m_treasury = 1.0e6f;
    us->m_monthlyTaxIncome = 1.0e6f;
    CAIKing& king = *us->GetKing();
    king.Start();
    king.ComputeForceGoals();
    king.PlanFleetBuilding();
    CAIBuildFleetPlan* plan = king.GetFleetBuildingPlan();
    ASSERT_NE(plan, nullptr);
    ASSERT_GT(plan->GetCounts()[0], 0);
    ASSERT_TRUE(us->CanBuildShips(101, 0, 0, 0));
    plan->AddPlace(&port);
    const std::array<int32_t, 3> current = plan->GetCurrent();
    EXPECT_EQ(current, plan->GetCounts());
    EXPECT_GT(plan->GetRequested(), 0.0f);
    port.SetCity(nullptr);
    port.portSeaZone = 0;
}

// A construction cancelled through the country's own message reaches the
// plan that ordered it: the unit leaves its orders and the plan seeks
// another place instead of waiting for it for ever.
// A unit the plan did not order counts toward its amounts and the plan
// re-plans: with less than a regiment wanted and nothing under
// construction, it has done its work.
TEST_F(BuildAndTransportTest, AUnitReceivedMakesThePlanReplan) {
    CAIKing& king = *us->GetKing();
    king.Start();
    TestPlan* asking = TestPlan::Under(king, king, 50.0f);
    auto* plan = new SmallPlacesPlan(&king, 1000, 1000, 10);
    plan->Init(asking);
    asking->AddChild(plan);
    plan->Start();
    EXPECT_FALSE(plan->HasSucceeded());
    CLandUnit& small = Army(100, 500, *us);
    EXPECT_TRUE(plan->OfferArmy(&small));
    EXPECT_TRUE(plan->HasSucceeded());
}

TEST_F(BuildAndTransportTest, ACancelledConstructionReachesThePlanThatOrderedIt) {
    CAIKing& king = *us->GetKing();
    king.Start();
    TestPlan* asking = TestPlan::Under(king, king, 50.0f);
    auto* plan = new SmallPlacesPlan(&king, 1000, 1000, 10);
    plan->Init(asking);
    plan->SetCounts(2000, 0, 0);
    asking->AddChild(plan);
    plan->Start();
    auto* unit = new CLandUnit(us);
    unit->AssignNewId();
    unit->SetLocation(100);
    unit->SetStrength(2, 2000.0f);
    us->m_unitsInDevelopment.AddTail(unit);
    unit->SetAIAgent(plan);
    const ObjectId ordered = unit->GetId();
    plan->GetOrderedUnits().AddTail(ordered);

    CDate end = GetGameDate();
    end.AddMonths(6);
    const ObjectId order = ScheduleExpireConstruction(kUs, CONSTRUCTION_ARMY, 100, end)->GetId();
    COVDataEvent cancel(EVT_CANCEL_CONSTRUCTION, us->GetId());
    cancel.Payload().Set(CancelConstructionPayload::kOrder, order);
    us->HandleMessage(cancel);
    EXPECT_FALSE(plan->GetOrderedUnits().Contains(ordered));
    EXPECT_TRUE(us->m_unitsInDevelopment.IsEmpty());
}

} // namespace
