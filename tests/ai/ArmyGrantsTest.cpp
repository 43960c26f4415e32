// The King offers a request's candidate armies nearest first, those in
// other territories after those in the destination's own: linked ones
// before the rest.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "ai/AITally.h"
#include "ai/diplomacy/ExplorationPlans.h"
#include "ai/king/King.h"
#include "ai/military/AICombat.h"
#include "ai/military/MilitaryMinister.h"
#include "engine/ObjectIdDraws.h"
#include "military/combat/Siege.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"
#include "world/Discovery.h"

namespace {

class ArmyGrantsTest : public MilitaryFixture {
protected:
    // Land nobody has discovered.
    void UnknownLand(std::initializer_list<int32_t> ids) {
        for (const int32_t id : ids) {
            Land(id);
            P(id).discoveredBy = {};
            P(id).discovered = 0;
        }
    }
    // An army of ours led by a conquistador, who may explore.
    CLandUnit& ExplorerArmy(int32_t province, float infantry) {
        CLandUnit& army = Army(province, infantry, *us);
        army.GetDefaultLeader().category = LEADER_CONQUISTADOR;
        return army;
    }
    // A land exploration plan of the King's for the goal, started.
    static CAIPlanExploreProvince* ExploreProvince(CAIKing& king, int32_t goal) {
        auto* plan = new CAIPlanExploreProvince(&king);
        plan->SetGoal(&king, static_cast<uint32_t>(goal));
        plan->SetPriority(52.0f);
        king.AddChild(plan);
        plan->Start();
        return plan;
    }
    // The armies a round of army offers offered.
    static uint64_t OffersOfARound(CAIKing& king) {
        const uint64_t before = g_aiTally.armiesOffered;
        king.ProcessCategory(AIRES_ARMIES);
        return g_aiTally.armiesOffered - before;
    }
};

TEST_F(ArmyGrantsTest, CandidatesInOtherTerritoriesComeAfterByHowTheirsIsLinked) {
    CAIKing& king = *us->GetKing();
    king.Start();
    // The same distance everywhere: only the territories order them, and
    // two stand in each other territory.
    CLandUnit& overseas1 = Army(105, 1000, *us);
    CLandUnit& front1 = Army(102, 1000, *us);
    CLandUnit& front2 = Army(103, 1000, *us);
    CLandUnit& home1 = Army(101, 1000, *us);
    CLandUnit& overseas2 = Army(105, 1000, *us);
    auto* garrison = StartedGarrison<CountingGarrison>(king, P(100), home);
    king.ProcessCategory(AIRES_ARMIES);
    std::vector<CUnit*> order;
    for (const auto& [army, searches] : garrison->offers)
        order.push_back(army);
    EXPECT_EQ(order, (std::vector<CUnit*>{&home1, &front1, &front2, &overseas1, &overseas2}));
}

// A plan of the kind that notes the armies offered to it and turns each
// down.
template <class Plan> class Declining : public Plan {
public:
    using Plan::Plan;
    bool OfferArmy(CUnit* army) override {
        offered.push_back(army);
        return false;
    }
    std::vector<CUnit*> offered;
};
using DecliningGarrison = Declining<CAIGarrisonPlan>;

// Each time the King serves a request it weighs the armies its country's
// list of units holds then: one raised or one gone since the last time is
// offered or not; a fleet never is.
TEST_F(ArmyGrantsTest, EachServingWeighsTheArmiesTheCountryHoldsThen) {
    CAIKing& king = *us->GetKing();
    king.Start();
    CLandUnit& home1 = Army(101, 1000, *us);
    Fleet(101, 5.0f, 0.0f, 0.0f, *us);
    CLandUnit& overseas = Army(105, 1000, *us);
    auto* garrison = StartedGarrison<DecliningGarrison>(king, P(100), home);
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(garrison->offered, (std::vector<CUnit*>{&home1, &overseas}));

    garrison->offered.clear();
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(garrison->offered, (std::vector<CUnit*>{&home1, &overseas})) << "nothing changed";

    garrison->offered.clear();
    CLandUnit& front = Army(102, 1000, *us);
    ASSERT_TRUE(us->RemoveUnit(&overseas));
    const std::unique_ptr<CUnit> gone(&overseas);
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(garrison->offered, (std::vector<CUnit*>{&home1, &front}));
}

// Equally near armies are offered in the order of the country's list, many
// as well as a few.
TEST_F(ArmyGrantsTest, EquallyNearArmiesAreOfferedInTheListsOrder) {
    CAIKing& king = *us->GetKing();
    king.Start();
    for (const size_t count : {size_t{3}, size_t{60}}) {
        SCOPED_TRACE(count);
        std::vector<CUnit*> armies;
        for (size_t i = 0; i < count; ++i)
            armies.push_back(&Army(101, 1000, *us));
        auto* garrison = StartedGarrison<DecliningGarrison>(king, P(100), home);
        king.ProcessCategory(AIRES_ARMIES);
        EXPECT_EQ(garrison->offered, armies);
        garrison->Fail();
        for (CUnit* army : armies) {
            ASSERT_TRUE(us->RemoveUnit(army));
            delete army;
        }
        RunDays(1);
    }
}

// A plan that takes the first army offered, and then changes the world as
// the step given says.
class TakingPlan : public TestPlan {
public:
    using TestPlan::TestPlan;
    bool OfferArmy(CUnit* army) override {
        AcceptUnit(army);
        if (then)
            std::exchange(then, nullptr)();
        return true;
    }
    std::function<void()> then;
};

using NotingPlan = Declining<TestPlan>;

// Within one round the requests after one that took an army weigh the
// armies as they stand after it: an army that came to retreat or to carry
// an explorer then is not offered to a plan that wants neither.
TEST_F(ArmyGrantsTest, ARequestWeighsTheArmiesAsAnEarlierOneInTheRoundLeftThem) {
    const struct {
        const char* name;
        std::function<void(CLandUnit&)> change;
        bool offered; // the second army to the later request
    } cases[] = {
        {"nothing changed", [](CLandUnit&) {}, true},
        {"an explorer joined",
         [](CLandUnit& army) { army.GetDefaultLeader().category = LEADER_EXPLORER; }, false},
        {"a retreat began", [](CLandUnit& army) { army.SetRetreating(102); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAIKing& king = *us->GetKing();
        king.Start();
        CLandUnit& first = Army(101, 1000, *us);
        CLandUnit& second = Army(101, 1000, *us);
        auto plan = [&king](TestPlan* made) {
            made->Init(&king);
            king.AddChild(made);
            made->Start();
            return made;
        };
        auto* taker = static_cast<TakingPlan*>(plan(new TakingPlan(&king, 5.0f)));
        auto* noter = static_cast<NotingPlan*>(plan(new NotingPlan(&king, 3.0f)));
        taker->then = [&] { c.change(second); };
        king.RequestArmies(taker, 0.01f, 0, 0, &P(101), 0);
        king.RequestArmies(noter, 1.0e6f, 0, 0, &P(101), 0);
        king.ProcessCategory(AIRES_ARMIES);
        EXPECT_EQ(first.GetAIAgent(), taker);
        EXPECT_EQ(noter->offered, c.offered ? std::vector<CUnit*>{&second} : std::vector<CUnit*>{});

        taker->Fail();
        noter->Fail();
        king.Stop();
        for (CLandUnit* army : {&first, &second}) {
            ASSERT_TRUE(us->RemoveUnit(army));
            delete army;
        }
        RunDays(1);
    }
}

// An army taken counts against the request as it stood when offered,
// whatever the taking made of it: here it met the request, so the next
// one is not offered.
TEST_F(ArmyGrantsTest, ATakenArmyCountsAsItStoodWhenOffered) {
    CAIKing& king = *us->GetKing();
    king.Start();
    CLandUnit& first = Army(101, 1000, *us);
    CLandUnit& second = Army(101, 1000, *us);
    auto* taker = new TakingPlan(&king, 5.0f);
    taker->Init(&king);
    king.AddChild(taker);
    taker->Start();
    taker->then = [&first] { first.SetStrength(2, 1.0f); };
    king.RequestArmies(taker, EstimateArmyPower(*us, 500.0f, 0.0f, 0.0f), 0, 0, &P(101), 0);
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(first.GetAIAgent(), taker);
    EXPECT_NE(second.GetAIAgent(), taker);
}

// A General that notes the armies offered to it and turns them down,
// except the first, with which it takes the next army of the King's list
// too.
class TakingGeneral : public CAIGeneral {
public:
    using CAIGeneral::CAIGeneral;
    bool OfferArmy(CUnit* army) override {
        offered.push_back(army);
        if (offered.size() > 1 || takesNoMore)
            return false;
        AcceptUnit(army);
        if (alsoTake)
            AcceptUnit(alsoTake);
        return true;
    }
    std::vector<CUnit*> offered;
    CUnit* alsoTake = nullptr;
    bool takesNoMore = false;
};

// The King offers the armies it holds to its Generals in the order of its
// list; one taken out of its list by an earlier offer is not offered, in
// that round or a later one.
TEST_F(ArmyGrantsTest, TheKingOffersItsArmiesButNotOneAnEarlierOfferTookAway) {
    CAIKing& king = *us->GetKing();
    king.Start();
    CLandUnit& first = Army(101, 1000, *us);
    CLandUnit& taken = Army(101, 1000, *us);
    CLandUnit& last = Army(101, 1000, *us);
    auto* general = new TakingGeneral(&king);
    general->Init(&king);
    king.AddChild(general);
    general->SetTerritory(home);
    const_cast<CLinkedList<CAIMilitaryMinister>&>(king.GetGenerals()).AddHead(general);
    general->alsoTake = &taken;
    // The King takes each at the head of its list.
    for (CUnit* army : {&last, &taken, &first})
        king.OfferArmy(army);
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(general->offered, (std::vector<CUnit*>{&first, &last}));
    EXPECT_EQ(taken.GetAIAgent(), general);
    EXPECT_EQ(last.GetAIAgent(), &king);

    // The next rounds offer what the list holds then: the one left, then
    // with an army the King took since.
    general->offered.clear();
    general->takesNoMore = true;
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(general->offered, (std::vector<CUnit*>{&last})) << "after the round that took two";
    general->offered.clear();
    CLandUnit& raised = Army(101, 1000, *us);
    king.OfferArmy(&raised);
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(general->offered, (std::vector<CUnit*>{&raised, &last})) << "after one more came";
}

// An Admiral that notes the fleets offered to it and turns them down.
class RefusingAdmiral : public CAIAdmiral {
public:
    using CAIAdmiral::CAIAdmiral;
    bool OfferFleet(CUnit* fleet) override {
        offered.push_back(fleet);
        AddRejectedUnit(fleet);
        return false;
    }
    std::vector<CUnit*> offered;
};

// After a round of fleet offers the King offers each fleet it holds to the
// Admiral of the fleet's waters, or else to another, but never to one that
// turned it down before: one that every Admiral refused stays with it.
TEST_F(ArmyGrantsTest, TheKingOffersItsFleetsOnlyToAdmiralsThatHaveNotRefusedThem) {
    const struct {
        const char* name;
        bool watersRefused;
        bool otherRefused;
        int offeredTo; // 0 none, 1 the Admiral of the waters, 2 the other
    } cases[] = {
        {"none refused it", false, false, 1},
        {"the Admiral of its waters refused it", true, false, 2},
        {"the other refused it", false, true, 1},
        {"both refused it", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAIKing& king = *us->GetKing();
        auto admiral = [&king](CTerritory* territory) {
            auto* made = new RefusingAdmiral(&king);
            made->Init(&king);
            king.AddChild(made);
            made->SetTerritory(territory);
            const_cast<CLinkedList<CAIMilitaryMinister>&>(king.GetAdmirals()).AddTail(made);
            return made;
        };
        RefusingAdmiral* waters = admiral(sea.get());
        RefusingAdmiral* other = admiral(nullptr);
        CNavalUnit& fleet = Fleet(104, 5.0f, 0.0f, 0.0f, *us);
        if (c.watersRefused)
            waters->AddRejectedUnit(&fleet);
        if (c.otherRefused)
            other->AddRejectedUnit(&fleet);
        king.OfferFleet(&fleet);
        king.ProcessCategory(AIRES_FLEETS);
        const std::vector<CUnit*> offered{&fleet};
        EXPECT_EQ(waters->offered, c.offeredTo == 1 ? offered : std::vector<CUnit*>{});
        EXPECT_EQ(other->offered, c.offeredTo == 2 ? offered : std::vector<CUnit*>{});
        EXPECT_EQ(fleet.GetAIAgent(), &king);

        for (RefusingAdmiral* made : {waters, other}) {
            const_cast<CLinkedList<CAIMilitaryMinister>&>(king.GetAdmirals()).Remove(made);
            made->Fail();
        }
        ASSERT_TRUE(us->RemoveUnit(&fleet));
        delete &fleet;
        RunDays(1);
    }
}

// Armies that stand in one province under the same route rules get the
// same answer from a plan: the King asks the routes of one of them for
// each plan that turns it down, and turns the others down as it was,
// drawing the ids its offer drew (one for the transport it would have
// made). An exploring plan bounces the armies, so it is told of them again
// each round, as it would be offered them.
TEST_F(ArmyGrantsTest, ArmiesAlikeInOneProvinceCostOneRouteQuestionAPlanAndRound) {
    struct Placed {
        int32_t province;
        float infantry;
        bool trespassing;
    };
    const std::vector<Placed> alike(12, Placed{100, 4000.0f, false});
    std::vector<Placed> twoProvinces(6, Placed{100, 4000.0f, false});
    twoProvinces.insert(twoProvinces.end(), 6, Placed{101, 4000.0f, false});
    std::vector<Placed> oneTrespassing = alike;
    oneTrespassing[5].trespassing = true;
    std::vector<Placed> oneLarger = alike;
    oneLarger[7].infantry = 5000.0f; // passes a fortress of level 2
    const struct {
        const char* name;
        std::vector<Placed> armies;
        uint64_t groups;
    } cases[] = {
        {"alike in one province", alike, 1},
        {"in two provinces", twoProvinces, 2},
        {"one of them trespassing", oneTrespassing, 2},
        {"one of them larger", oneLarger, 2},
    };
    // Unknown land nobody reaches, overland or by sea (the country has no
    // ships).
    UnknownLand({106, 107});
    CAIKing& king = *us->GetKing();
    king.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CUnit*> armies;
        for (const Placed& placed : c.armies) {
            CLandUnit& army = ExplorerArmy(placed.province, placed.infantry);
            army.trespassing = placed.trespassing ? 1 : 0;
            armies.push_back(&army);
        }
        std::vector<CAIPlanExploreProvince*> plans;
        for (const int32_t goal : {106, 107})
            plans.push_back(ExploreProvince(king, goal));
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            const uint64_t asked = g_aiTally.routesAsked;
            const uint32_t ids = IdsDrawnSoFar().machine;
            king.ProcessCategory(AIRES_ARMIES);
            // In the next round nothing the routes read has changed.
            EXPECT_EQ(g_aiTally.routesAsked - asked, round == 1 ? plans.size() * c.groups : 0u);
            EXPECT_EQ(IdsDrawnSoFar().machine - ids, plans.size() * armies.size());
            for (CUnit* army : armies)
                EXPECT_EQ(army->GetAIAgent(), nullptr);
        }
        for (CAIPlanExploreProvince* plan : plans)
            plan->Fail();
        for (CUnit* army : armies) {
            ASSERT_TRUE(us->RemoveUnit(army));
            delete army;
        }
        RunDays(1);
    }
}

// An army turned down for want of a route is not offered to that plan in
// the rounds after while nothing the routes read has changed (the plan is
// told as before, and the ids its offer drew are drawn), and is offered
// again after any such change.
TEST_F(ArmyGrantsTest, AnArmyTurnedDownForWantOfARouteWaitsForAChangeOfTheWorld) {
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a province discovered", [] { MarkProvinceDiscovered(kUs, 107); }},
        {"a ship built", [this] { Fleet(104, 0.0f, 0.0f, 1.0f, *us); }},
        // Last: the war sets plans of its own going.
        {"a war declared", [this] { DeclareWar(); }},
    };
    UnknownLand({106, 107});
    CAIKing& king = *us->GetKing();
    king.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLandUnit& army = ExplorerArmy(100, 4000.0f);
        CAIPlanExploreProvince* plan = ExploreProvince(king, 106);
        const auto round = [&king](uint64_t& offered, uint32_t& ids) {
            const uint64_t before = g_aiTally.armiesOffered;
            const uint32_t drawn = IdsDrawnSoFar().machine;
            king.ProcessCategory(AIRES_ARMIES);
            offered = g_aiTally.armiesOffered - before;
            ids = IdsDrawnSoFar().machine - drawn;
        };
        uint64_t offered = 0;
        uint32_t ids = 0;
        round(offered, ids);
        EXPECT_EQ(offered, 1u);
        EXPECT_EQ(ids, 1u);
        const uint64_t asked = g_aiTally.routesAsked;
        round(offered, ids);
        EXPECT_EQ(offered, 0u);
        EXPECT_EQ(ids, 1u); // the transport's, as if it had been offered
        EXPECT_EQ(g_aiTally.routesAsked, asked);
        EXPECT_EQ(army.GetAIAgent(), nullptr);
        c.change();
        round(offered, ids);
        EXPECT_EQ(offered, 1u);
        EXPECT_EQ(ids, 1u);
        EXPECT_EQ(army.GetAIAgent(), nullptr);
        plan->Fail();
        ASSERT_TRUE(us->RemoveUnit(&army));
        delete &army;
        RunDays(1);
    }
}

// Between rounds in which only the units standing about moved, a refusal
// kept from the round before holds when no step of its asking was refused
// for the units standing there; one that an enemy army barred is asked
// again.
TEST_F(ArmyGrantsTest, ARefusalKeptWhileUnitsMoveUnlessUnitsBarredTheWay) {
    DeclareWar();
    // Unknown land nobody reaches, overland or by sea.
    UnknownLand({106});
    CLandUnit& walker = Army(105, 1000.0f, *them);
    CAIKing& king = *us->GetKing();
    king.Start();
    RunDays(1);
    struct Row {
        const char* name;
        int32_t goal;
        bool barred; // an enemy army stands in 102, on the way to 103
        uint64_t offeredAfterAMove;
    };
    for (const Row& row : {Row{"no way whoever stands where", 106, false, 0},
                           Row{"the way barred by an enemy army", 103, true, 1}}) {
        SCOPED_TRACE(row.name);
        CLandUnit* barring = row.barred ? &Army(102, 1000.0f, *them) : nullptr;
        // Large enough to pass the fortress of 102.
        CLandUnit& army = ExplorerArmy(100, 6000.0f);
        CAIPlanExploreProvince* plan = ExploreProvince(king, row.goal);
        ASSERT_EQ(OffersOfARound(king), 1u);
        EXPECT_EQ(army.GetAIAgent(), nullptr);
        // An enemy army moves, to the goal or back across the sea: only
        // the units standing about have changed, and no way opened.
        walker.SetLocation(walker.GetLocation() == 105 ? 103 : 105);
        EXPECT_EQ(OffersOfARound(king), row.offeredAfterAMove);
        EXPECT_EQ(army.GetAIAgent(), nullptr);
        plan->Fail();
        for (CLandUnit* unit : {&army, barring})
            if (unit) {
                ASSERT_TRUE(unit->GetOwner()->RemoveUnit(unit));
                delete unit;
            }
        RunDays(1);
    }
}

// A small army may pass a hostile city only while it is under siege, that
// is while the siege the city names has besiegers with a commander. At
// peace with every country, with the rebels holding the city of our 102,
// only the rebels' units count among those standing about: the besiegers
// of another country coming to the walls must still open the way to the
// unknown land behind it for an army turned down before.
TEST_F(ArmyGrantsTest, ARefusalKeptBeforeASiegeGivesWayOnceTheBesiegersAreLed) {
    CCountry& rebels = MakeCountry(98);
    for (const int32_t id : {102, 103})
        P(id).SetOwner(us);
    P(102).SetControllerField(&rebels);
    P(103).SetControllerField(us);
    UnknownLand({103});
    CAIKing& king = *us->GetKing();
    king.Start();
    // Too small for the fortress of 102 (level 2).
    CLandUnit& army = ExplorerArmy(100, 1000.0f);
    CAIPlanExploreProvince* plan = ExploreProvince(king, 103);
    EXPECT_EQ(OffersOfARound(king), 1u);
    EXPECT_EQ(OffersOfARound(king), 0u);
    EXPECT_EQ(army.GetAIAgent(), nullptr);

    // The city names a siege whose besiegers have no commander yet: not
    // under siege, the way stays shut.
    CSiegeCombat siege(P(102), kCombatSiegeSiege);
    siege.AssignNewId();
    P(102).GetCity()->SetSiege(siege.GetId());
    ASSERT_FALSE(P(102).IsUnderSiege());
    EXPECT_EQ(OffersOfARound(king), 1u);
    EXPECT_EQ(OffersOfARound(king), 0u);
    EXPECT_EQ(army.GetAIAgent(), nullptr);

    // A led army of theirs, at peace with us, joins the besiegers.
    CLandUnit& besieger = Army(102, 10000.0f, *them);
    siege.OnUnitJoined(&besieger, true);
    ASSERT_TRUE(P(102).IsUnderSiege());
    EXPECT_EQ(OffersOfARound(king), 1u);
    EXPECT_EQ(army.GetAIAgent(), plan);

    siege.OnUnitLeft(&besieger);
    P(102).GetCity()->ClearSiege();
}

// The explorer makes its plan for a goal again when the last one ended
// without an army: the new plan meets what the King learnt of the old one's
// refusals (it sends armies as the other did), while a plan for another
// goal is offered the army.
TEST_F(ArmyGrantsTest, APlanMadeAgainForItsGoalMeetsTheRefusalsOfTheOneBefore) {
    UnknownLand({106, 107});
    CAIKing& king = *us->GetKing();
    king.Start();
    CLandUnit& army = ExplorerArmy(100, 4000.0f);
    CAIPlanExploreProvince* first = ExploreProvince(king, 106);
    EXPECT_EQ(OffersOfARound(king), 1u);
    first->Fail();
    CAIPlanExploreProvince* again = ExploreProvince(king, 106);
    const uint32_t ids = IdsDrawnSoFar().machine;
    EXPECT_EQ(OffersOfARound(king), 0u);
    EXPECT_EQ(IdsDrawnSoFar().machine - ids, 1u); // the transport's
    EXPECT_EQ(army.GetAIAgent(), nullptr);
    again->Fail();
    ExploreProvince(king, 107);
    EXPECT_EQ(OffersOfARound(king), 1u);
}

// A land attack on the enemy's land across the sea turns down the armies
// alike in one province after asking the route of one: it rejects each and
// asks for more each time.
TEST_F(ArmyGrantsTest, ALandAttackRejectsArmiesAlikeAfterOneRouteQuestion) {
    DeclareWar();
    Army(105, 1000, *them);
    std::vector<CUnit*> armies;
    for (int i = 0; i < 10; ++i)
        armies.push_back(&Army(100, 4000, *us));
    CAIKing& king = *us->GetKing();
    king.Start();
    auto* attack = new CAILandAttackPlan(&king);
    attack->Init(&king);
    king.AddChild(attack);
    attack->Evaluate(&P(105), nullptr);
    ASSERT_GE(attack->GetPriority(), 0.0f);
    attack->Start();
    ASSERT_NE(attack->RequestSlot(AIRES_ARMIES), nullptr);
    const uint64_t asked = g_aiTally.routesAsked;
    king.ProcessCategory(AIRES_ARMIES);
    EXPECT_EQ(g_aiTally.routesAsked - asked, 1u);
    for (CUnit* army : armies) {
        EXPECT_TRUE(attack->HasRejected(army));
        EXPECT_EQ(army->GetAIAgent(), &king);
    }
    // Still short of what it needs: the King was asked for more.
    ASSERT_NE(attack->RequestSlot(AIRES_ARMIES), nullptr);
    EXPECT_GT(attack->RequestSlot(AIRES_ARMIES)->amount, 1.0f);
}

} // namespace
