// The base victory points' monthly step.
#include <gtest/gtest.h>

#include "ai/BaseVictoryPoints.h"
#include "country/seams/MonthlyUpdate.h"
#include "tests/ai/AIFixture.h"

namespace {

class BaseVictoryPointsTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
        a = &MakeCountry(30);
        b = &MakeCountry(31);
    }
    CAICountry* a = nullptr;
    CAICountry* b = nullptr;
};

TEST_F(BaseVictoryPointsTest, TheMonthIsTheStepTheCountriesRun) {
    EXPECT_EQ(g_countryMonth.victoryPointsMonth, &BaseVictoryPointsMonth);
}

// A's economy points of one month with B's infantry as given.
float EconomyGain(CAICountry& a, CAICountry& b, int32_t otherInfantry) {
    a.m_keptUnits[CCountry::UNIT_INFANTRY] = 5000;
    b.m_keptUnits[CCountry::UNIT_INFANTRY] = otherInfantry;
    const float before = a.m_baseVp.values[0];
    BaseVictoryPointsMonth(a);
    return a.m_baseVp.values[0] - before;
}

// A tie for the greatest land strength still leads; a greater one does not.
TEST_F(BaseVictoryPointsTest, LeadingFiguresEarnPointsAndATieStillLeads) {
    const float alone = EconomyGain(*a, *b, 4000);
    EXPECT_NEAR(EconomyGain(*a, *b, 5000), alone, 1e-6f);
    EXPECT_NEAR(alone - EconomyGain(*a, *b, 6000), 0.041666f, 1e-6f);
}

// A figure counts against every other country, a later one too: a country
// ahead in the land forces takes that point away, another ahead at sea
// that one, whatever came before.
TEST_F(BaseVictoryPointsTest, EveryOtherCountryIsWeighedForEachFigure) {
    CAICountry& c = MakeCountry(32);
    struct Case {
        int32_t ownInfantry, ownWarships, bInfantry, cWarships;
        int earned; // of the two forces' figures
    } cases[] = {
        {5000, 10, 0, 0, 2},  {5000, 10, 6000, 0, 1}, {5000, 10, 0, 20, 1},
        {0, 10, 6000, 20, 0}, {0, 10, 6000, 5, 1},    {5000, 0, 0, 20, 1},
    };
    float none = 0.0f;
    for (const bool measure : {true, false})
        for (const Case& row : cases) {
            a->m_keptUnits.fill(0);
            b->m_keptUnits.fill(0);
            c.m_keptUnits.fill(0);
            if (measure) { // nothing to lead in: the base of the others
                const float before = a->m_baseVp.values[0];
                BaseVictoryPointsMonth(*a);
                none = a->m_baseVp.values[0] - before;
                break;
            }
            a->m_keptUnits[CCountry::UNIT_INFANTRY] = row.ownInfantry;
            a->m_keptUnits[CCountry::UNIT_WARSHIPS] = row.ownWarships;
            b->m_keptUnits[CCountry::UNIT_INFANTRY] = row.bInfantry;
            c.m_keptUnits[CCountry::UNIT_WARSHIPS] = row.cWarships;
            const float before = a->m_baseVp.values[0];
            BaseVictoryPointsMonth(*a);
            EXPECT_NEAR(a->m_baseVp.values[0] - before - none, 0.041666f * row.earned, 1e-5f)
                << row.ownInfantry << " " << row.ownWarships << " " << row.bInfantry << " "
                << row.cWarships;
        }
}

TEST_F(BaseVictoryPointsTest, PeaceEarnsDiplomacyPoints) {
    BaseVictoryPointsMonth(*a);
    EXPECT_NEAR(a->m_baseVp.values[3], 0.09166667f, 1e-6f);
    a->SetAtWarWith(31);
    BaseVictoryPointsMonth(*a);
    EXPECT_NEAR(a->m_baseVp.values[3], 0.09166667f, 1e-6f);
}

TEST_F(BaseVictoryPointsTest, WithTheOptionOffNothingChanges) {
    g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 0);
    a->m_keptUnits[CCountry::UNIT_INFANTRY] = 5000;
    BaseVictoryPointsMonth(*a);
    for (float value : a->m_baseVp.values)
        EXPECT_EQ(value, 0.0f);
}

} // namespace
