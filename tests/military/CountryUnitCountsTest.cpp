// The military's answer to a country's month: the troops of its armies and
// fleets (an army aboard a fleet counted once), added to the counts kept
// outside them, its conquistadors and explorers, and the best of them in a
// province.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"

namespace {

class CountryUnitCountsTest : public ::testing::Test {
protected:
    void SetUp() override { AddCountry(std::make_unique<CCountry>(1)); }
    void TearDown() override { DeleteAllCountries(); }

    template <class T> static T& Unit(int32_t province) {
        CCountry* owner = CountryOfNumber(1);
        auto* unit = new T(owner);
        unit->SetLocation(province);
        owner->AddUnit(unit);
        return *unit;
    }

    // The units take them by pointer; they outlive the units.
    CLeader m_leaders[4];
};

TEST_F(CountryUnitCountsTest, TroopsOfArmiesAndFleetsAddToTheKeptCounts) {
    ASSERT_NE(g_countryMilitary.unitTotals, nullptr);
    CCountry& country = *CountryOfNumber(1);
    country.m_keptUnits = {100, 0, 0, 1, 0, 0};
    // Strengths: an army's artillery, cavalry, infantry; a fleet's
    // warships, galleys, transports; each taken up to the next whole number.
    CLandUnit& onLand = Unit<CLandUnit>(20);
    onLand.SetStrength(0, 3.5f);
    onLand.SetStrength(1, 500.0f);
    onLand.SetStrength(2, 1000.2f);
    CNavalUnit& fleet = Unit<CNavalUnit>(21);
    fleet.SetStrength(0, 2.5f);
    fleet.SetStrength(1, 1.0f);
    fleet.SetStrength(2, 3.0f);
    CLandUnit& aboard = Unit<CLandUnit>(21);
    aboard.SetStrength(0, 1.0f);
    aboard.SetStrength(2, 2000.0f);
    fleet.LoadArmy(&aboard);

    EXPECT_EQ(country.GetInfantryCount(), 100 + 1001 + 2000);
    EXPECT_EQ(country.GetCavalryCount(), 500);
    EXPECT_EQ(country.GetArtilleryCount(), 4 + 1);
    EXPECT_EQ(country.GetWarshipCount(), 1 + 3);
    EXPECT_EQ(country.GetGalleyCount(), 1);
    EXPECT_EQ(country.GetTransportCount(), 3);
}

// The totals are kept between questions; every change of a strength, of a
// fleet's cargo or of the list shows in the next answer.
TEST_F(CountryUnitCountsTest, TheTotalsFollowEveryChangeOfStrengthsCargoAndList) {
    CCountry& country = *CountryOfNumber(1);
    CLandUnit& army = Unit<CLandUnit>(20);
    army.SetStrength(2, 1000.0f);
    CNavalUnit& fleet = Unit<CNavalUnit>(21);
    fleet.SetStrength(0, 4.0f);
    CLandUnit loose(&country); // in none of the lists
    loose.SetStrength(2, 300.0f);
    struct Step {
        const char* change;
        std::function<void()> make;
        int32_t infantry;
        int32_t warships;
    };
    const Step steps[] = {
        {"strength set", [&] { army.SetStrength(2, 1200.0f); }, 1200, 4},
        {"losses in order", [&] { army.TakeLossesInOrder(150.0f, LOSS_BATTLE); }, 1050, 4},
        {"losses evenly", [&] { fleet.TakeLossesEvenly(1.0f, LOSS_BATTLE); }, 1050, 3},
        {"troop losses", [&] { army.ApplyTroopLosses(50.0f, 0.0f, 0.0f, LOSS_BATTLE); }, 1000, 3},
        {"taken aboard", [&] { fleet.LoadArmy(&loose); }, 1300, 3},
        {"strength aboard", [&] { loose.SetStrength(2, 400.0f); }, 1400, 3},
        {"put ashore", [&] { fleet.UnloadArmy(&loose); }, 1000, 3},
        {"out of the list", [&] { country.RemoveUnit(&army); }, 0, 3},
    };
    EXPECT_EQ(country.GetInfantryCount(), 1000);
    EXPECT_EQ(country.GetWarshipCount(), 4);
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(country.GetInfantryCount(), step.infantry) << step.change;
        EXPECT_EQ(country.GetWarshipCount(), step.warships) << step.change;
    }
    delete &army;
}

// Another country's armies count where they stand in the country's list or
// ride its fleets, and the country's own army counts while in its list
// whoever it passes to: their changes show in the next answer, and a
// change of a unit the country neither holds nor carries leaves it.
TEST_F(CountryUnitCountsTest, TheTotalsFollowOtherCountriesUnitsInTheListOrAboard) {
    AddCountry(std::make_unique<CCountry>(2));
    CCountry& country = *CountryOfNumber(1);
    CCountry& other = *CountryOfNumber(2);
    CNavalUnit& fleet = Unit<CNavalUnit>(21);
    CLandUnit& own = Unit<CLandUnit>(20);
    own.SetStrength(2, 1000.0f);
    CLandUnit guest(&other);
    guest.SetStrength(2, 500.0f);
    auto* stranger = new CLandUnit(&other);
    stranger->SetStrength(2, 200.0f);
    other.AddUnit(stranger);
    auto* elsewhere = new CLandUnit(&other);
    other.AddUnit(elsewhere);
    struct Step {
        const char* change;
        std::function<void()> make;
        int32_t infantry;
    };
    const Step steps[] = {
        {"another's army taken aboard", [&] { fleet.LoadArmy(&guest); }, 1500},
        {"its losses aboard", [&] { guest.SetStrength(2, 300.0f); }, 1300},
        {"another's army in the list too", [&] { country.AddUnit(stranger); }, 1500},
        {"its strength", [&] { stranger->SetStrength(2, 100.0f); }, 1400},
        {"the own army passes to the other", [&] { own.SetOwner(&other); }, 1400},
        {"its strength then", [&] { own.SetStrength(2, 2000.0f); }, 2400},
        {"another's army elsewhere", [&] { elsewhere->SetStrength(2, 700.0f); }, 2400},
        {"put ashore", [&] { fleet.UnloadArmy(&guest); }, 2100},
        {"the own army back", [&] { own.SetOwner(&country); }, 2100},
        {"its strength at home", [&] { own.SetStrength(2, 50.0f); }, 150},
    };
    EXPECT_EQ(country.GetInfantryCount(), 1000);
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(country.GetInfantryCount(), step.infantry) << step.change;
    }
    country.RemoveUnit(stranger);
}

TEST_F(CountryUnitCountsTest, ConquistadorsAndExplorersAreCountedOverTheUnits) {
    CCountry& country = *CountryOfNumber(1);
    m_leaders[0].category = LEADER_CONQUISTADOR;
    m_leaders[1].category = LEADER_EXPLORER;
    m_leaders[2].category = LEADER_CONQUISTADOR;
    m_leaders[3].category = LEADER_GENERAL;
    CLandUnit& army = Unit<CLandUnit>(20);
    army.AttachLeader(&m_leaders[0]);
    army.AttachLeader(&m_leaders[3]);
    CNavalUnit& fleet = Unit<CNavalUnit>(21);
    fleet.AttachLeader(&m_leaders[1]);
    fleet.AttachLeader(&m_leaders[2]);
    country.CountLeaderKinds();
    EXPECT_EQ(country.m_conquistadorCount, 2);
    EXPECT_EQ(country.m_explorerCount, 1);
}

TEST_F(CountryUnitCountsTest, TheBestExplorerInTheProvinceSpeedsColonisation) {
    CCountry& country = *CountryOfNumber(1);
    const int32_t manoeuvres[4] = {2, 4, 3, 6};
    const int32_t categories[4] = {LEADER_CONQUISTADOR, LEADER_EXPLORER, LEADER_CONQUISTADOR,
                                   LEADER_GENERAL};
    for (int i = 0; i < 4; ++i) {
        m_leaders[i].category = categories[i];
        m_leaders[i].manoeuvre = manoeuvres[i];
    }
    CLandUnit& army = Unit<CLandUnit>(20);
    army.AttachLeader(&m_leaders[0]);
    army.AttachLeader(&m_leaders[3]); // a general does not count
    CNavalUnit& fleet = Unit<CNavalUnit>(20);
    fleet.AttachLeader(&m_leaders[1]);
    Unit<CLandUnit>(21).AttachLeader(&m_leaders[2]); // elsewhere
    EXPECT_FLOAT_EQ(country.GetBestExplorerManeuver(20), 4.0f);
    EXPECT_FLOAT_EQ(country.GetBestExplorerManeuver(21), 3.0f);
    EXPECT_FLOAT_EQ(country.GetBestExplorerManeuver(22), 0.0f);
}

} // namespace
