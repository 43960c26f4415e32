// The King offers a request's candidate armies nearest first, those in
// other territories after those in the destination's own: linked ones
// before the rest.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/king/King.h"
#include "ai/military/MilitaryMinister.h"
#include "tests/ai/MilitaryFixture.h"
#include "tests/ai/TestPlans.h"

namespace {

using ArmyGrantsTest = MilitaryFixture;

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
    auto* garrison = new CountingGarrison(&king);
    garrison->Init(&king);
    king.AddChild(garrison);
    garrison->Evaluate(&P(100), home);
    garrison->StartGarrison(1.0e9f);
    king.ProcessCategory(AIRES_ARMIES);
    std::vector<CUnit*> order;
    for (const auto& [army, searches] : garrison->offers)
        order.push_back(army);
    EXPECT_EQ(order, (std::vector<CUnit*>{&home1, &front1, &front2, &overseas1, &overseas2}));
}

// A garrison that notes the armies offered to it and turns each down.
class DecliningGarrison : public CAIGarrisonPlan {
public:
    using CAIGarrisonPlan::CAIGarrisonPlan;
    bool OfferArmy(CUnit* army) override {
        offered.push_back(army);
        return false;
    }
    std::vector<CUnit*> offered;
};

// Each time the King serves a request it weighs the armies its country's
// list of units holds then: one raised or one gone since the last time is
// offered or not; a fleet never is.
TEST_F(ArmyGrantsTest, EachServingWeighsTheArmiesTheCountryHoldsThen) {
    CAIKing& king = *us->GetKing();
    king.Start();
    CLandUnit& home1 = Army(101, 1000, *us);
    Fleet(101, 5.0f, 0.0f, 0.0f, *us);
    CLandUnit& overseas = Army(105, 1000, *us);
    auto* garrison = new DecliningGarrison(&king);
    garrison->Init(&king);
    king.AddChild(garrison);
    garrison->Evaluate(&P(100), home);
    garrison->StartGarrison(1.0e9f);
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

} // namespace
