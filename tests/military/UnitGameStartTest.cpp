// A country's start of the game as the military answers it: units without
// morale take the owner's, a fleet without a port date counts its time at
// sea from today.
#include <gtest/gtest.h>

#include <memory>

#include "country/core/Country.h"
#include "country/economy/Technology.h"
#include "engine/Date.h"
#include "engine/GameTimer.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "net/EventTypes.h"
#include "tests/military/MilitaryBlockFixture.h"

namespace {

class UnitGameStartTest : public test::MilitaryBlockTest {
protected:
    void SetUp() override {
        MilitaryBlockTest::SetUp();
        SetCountryTagSource(FindCountryTagOfNumber);
        g_countryController.fill(0);
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_gameTimer->SetDate(CDate(11, 4, 1520));
        CTechRow land;
        land.morale = 2.5f;
        CTechRow naval;
        naval.morale = 1.5f;
        g_landTechTable.SetRows({land});
        g_navalTechTable.SetRows({naval});
    }
    void TearDown() override {
        DeleteAllCountries();
        g_landTechTable.SetRows({});
        g_navalTechTable.SetRows({});
        g_gameTimer.reset();
        MilitaryBlockTest::TearDown();
    }
};

TEST_F(UnitGameStartTest, UnitsTakeTheOwnersMoraleAndAFleetItsPortDate) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    country->m_technology.land.table = &g_landTechTable;
    country->m_technology.naval.table = &g_navalTechTable;
    auto* tired = new CLandUnit(country);
    tired->SetId(ObjectId(4712, 1));
    auto* fresh = new CLandUnit(country);
    fresh->SetId(ObjectId(4712, 2));
    fresh->morale = 0.75f;
    auto* fleet = new CNavalUnit(country);
    fleet->SetId(ObjectId(4712, 3));
    auto* dated = new CNavalUnit(country);
    dated->SetId(ObjectId(4712, 4));
    dated->morale = 0.5f;
    dated->portDate = CDate(2, 1, 1519);
    for (CUnit* unit : std::initializer_list<CUnit*>{tired, fresh, fleet, dated})
        country->AddUnit(unit);

    COVSimpleEvent start(EVT_GAME_STARTED, country->GetId());
    country->HandleMessage(start);

    EXPECT_FLOAT_EQ(tired->morale, 2.5f);
    EXPECT_FLOAT_EQ(fresh->morale, 0.75f);
    EXPECT_FLOAT_EQ(fleet->morale, 1.5f);
    EXPECT_FLOAT_EQ(dated->morale, 0.5f);
    // Without a port date the fleet would have been at sea since year 0.
    EXPECT_EQ(fleet->portDate, CDate(11, 4, 1520));
    EXPECT_EQ(dated->portDate, CDate(2, 1, 1519));
}

} // namespace
