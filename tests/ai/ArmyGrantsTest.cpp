// The King offers a request's candidate armies nearest first, those in
// other territories after those in the destination's own: linked ones
// before the rest.
#include <gtest/gtest.h>

#include <vector>

#include "ai/king/King.h"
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

} // namespace
