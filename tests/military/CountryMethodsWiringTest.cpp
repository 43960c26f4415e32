// The military's answers to the country's methods: the ruler's name and
// id, and a fleet deleted with the army it carries, both objects freed by
// their kill messages.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/military/MilitaryBlockFixture.h"

namespace {

// Tests run against real country objects: each makes a country, gives it a monarch or units, and
// reads back what the country or the g_countryMilitary function pointers report. Units are built
// under known ids, joined to their country with AddUnit, and later looked up by those ids.
// DeleteUnit takes effect in two steps: the unit leaves its country's list at once, but the object
// lives until g_scheduler.RunDue() delivers its kill message. Tests that delete units therefore
// end by running the scheduler.
class CountryMethodsWiringTest : public test::MilitaryBlockTest {
protected:
    void SetUp() override {
        MilitaryBlockTest::SetUp();
        SetCountryTagSource(FindCountryTagOfNumber);
        g_countryController.fill(0);
    }
    // The countries go before the base fixture is torn down, and each takes along the units still
    // listed with it, such as an army left ashore.
    void TearDown() override {
        DeleteAllCountries();
        MilitaryBlockTest::TearDown();
    }
    // A new army or fleet of the country with the id {4712, number}.
    template <class Unit> static Unit* Made(CCountry* country, uint32_t number) {
        // The country does not list the unit until the caller passes it to AddUnit, so LoadArmy
        // can be called first. Numbers must differ within a test, since ResolveId finds a unit by
        // this id.
        auto* unit = new Unit(country);
        unit->SetId(ObjectId(4712, number));
        return unit;
    }
};

TEST_F(CountryMethodsWiringTest, TheRulerIsTheMonarchOrTheCountry) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->GetRulerName(), country->GetName());
    EXPECT_EQ(country->GetMonarchId(), -1);

    auto monarch = std::make_unique<CHistoricalMonarch>();
    // GetMonarchId gives only the second part of the id, so {6, 77} reads back as 77.
    monarch->GetLeader().SetId(ObjectId(6, 77));
    monarch->GetLeader().SetName("Louis");
    country->m_monarch.reset(monarch.release());
    EXPECT_EQ(country->GetRulerName(), "Louis");
    EXPECT_EQ(country->GetMonarchId(), 77);
}

TEST_F(CountryMethodsWiringTest, MessagesSetTheReigningMonarchsValuesAndName) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    COVDataEvent values(EVT_SET_MONARCH_VALUES, country->GetId());
    // Three different values, so that a mix-up between the fields would show.
    values.Payload().Set(MonarchValuesPayload::kAdm, 7);
    values.Payload().Set(MonarchValuesPayload::kDip, 2);
    values.Payload().Set(MonarchValuesPayload::kMil, 5);
    COVDataEvent name(EVT_UNNAMED_210, country->GetId());
    name.Payload().Set(MonarchNamePayload::kName, "Henri");
    // Without a reigning monarch nothing changes.
    EXPECT_EQ(country->HandleMessage(values), EVENT_CONSUMED);
    EXPECT_EQ(country->HandleMessage(name), EVENT_CONSUMED);
    EXPECT_EQ(country->GetRulerName(), country->GetName());

    country->m_monarch.reset(new CHistoricalMonarch);
    // The same two messages are handled again, now with a monarch to receive them; the first
    // delivery left nothing behind.
    country->HandleMessage(values);
    country->HandleMessage(name);
    EXPECT_EQ(country->GetMonarchAdm(), 7);
    EXPECT_EQ(country->GetMonarchDip(), 2);
    EXPECT_EQ(country->GetMonarchMil(), 5);
    EXPECT_EQ(country->GetRulerName(), "Henri");
}

TEST_F(CountryMethodsWiringTest, AFleetGoesDownWithItsCargo) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    auto* fleet = Made<CNavalUnit>(country, 31);
    auto* army = Made<CLandUnit>(country, 32);
    // The halves test the rounding of losses: 2.5 counts as 3 and 999.5 as 1000, where cutting off
    // the fraction would give 2 and 999.
    army->SetStrength(0, 2.5f); // artillery
    army->SetStrength(1, 0.0f);
    army->SetStrength(2, 999.5f); // infantry
    auto* ashore = Made<CLandUnit>(country, 33);
    fleet->LoadArmy(army);
    country->AddUnit(fleet);
    // A carried army is listed with its country as well as in the fleet's cargo, so the deletion
    // below must take two of the three units off the list.
    country->AddUnit(army);
    country->AddUnit(ashore);

    country->DeleteUnit(ObjectId(4712, 31));
    EXPECT_EQ(country->m_units.GetCount(), 1u);
    EXPECT_TRUE(country->m_units.Contains(ashore));
    // Both objects can still be read here, because their kill messages have not run yet.
    EXPECT_EQ(army->GetCarrier(), nullptr);
    EXPECT_TRUE(fleet->GetCargo().IsEmpty());
    EXPECT_FLOAT_EQ(country->m_combatLosses.infantry, 1000.0f);
    EXPECT_FLOAT_EQ(country->m_combatLosses.artillery, 3.0f);

    // The kill messages free both (the sanitizers catch a leak or a use
    // after free); the unit left behind stays.
    EXPECT_EQ(g_scheduler.GetCount(), 2u);
    // From here the fleet and army pointers dangle, so the checks that follow ask by id only.
    g_scheduler.RunDue();
    EXPECT_EQ(ResolveId(ObjectId(4712, 31)), nullptr);
    EXPECT_EQ(ResolveId(ObjectId(4712, 32)), nullptr);
    EXPECT_EQ(ResolveId(ObjectId(4712, 33)), ashore);
}

// One facts record serves a walk of many units: each description writes
// every field, so nothing of the unit described before is left in it.
TEST_F(CountryMethodsWiringTest, EachDescriptionWritesTheWholeRecord) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    auto* fleet = Made<CNavalUnit>(country, 41);
    auto* army = Made<CLandUnit>(country, 42);
    // These 800 men must not appear in the fleet's own troops, which are expected to be all zero.
    army->SetStrength(2, 800.0f);
    fleet->LoadArmy(army);
    auto* ashore = Made<CLandUnit>(country, 43);
    ashore->SetStrength(0, 1.5f);
    ashore->SetStrength(1, 200.0f);
    ashore->SetStrength(2, 1000.0f);
    country->AddUnit(fleet);
    country->AddUnit(army);
    country->AddUnit(ashore);

    ASSERT_NE(g_countryMilitary.describeUnit, nullptr);
    UnitFacts facts;
    // The order matters: the army ashore comes after the fleet to show leftover cargo or a
    // leftover fleet flag, and the fleet comes again to show leftover troops.
    for (CUnit* unit :
         {static_cast<CUnit*>(fleet), static_cast<CUnit*>(ashore), static_cast<CUnit*>(fleet)}) {
        g_countryMilitary.describeUnit(*unit, facts);
        EXPECT_EQ(facts.id, unit->GetId());
        EXPECT_FALSE(facts.destroyed);
        if (unit == fleet) {
            EXPECT_TRUE(facts.fleet);
            EXPECT_EQ(facts.cargo, std::vector<CUnit*>{army});
            EXPECT_EQ(facts.troops, (std::array<int32_t, 3>{}));
        } else {
            EXPECT_FALSE(facts.fleet);
            EXPECT_TRUE(facts.cargo.empty());
            // Troops are listed in the reverse order of the strengths and rounded: strength 2
            // comes first as 1000, then 200, and strength 0 last, 1.5 becoming 2.
            EXPECT_EQ(facts.troops, (std::array<int32_t, 3>{1000, 200, 2}));
        }
    }
    // The army numbered 42 goes with the fleet that carries it, so only two deletions are needed.
    country->DeleteUnit(ObjectId(4712, 41));
    country->DeleteUnit(ObjectId(4712, 43));
    g_scheduler.RunDue();
}

// The strength ratings read only the fleets' ships: for each unit what its
// description tells, a fleet's three strengths added, an army not counted.
TEST_F(CountryMethodsWiringTest, TheShipsReadForTheRatingsAreTheDescribedStrength) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    struct Case {
        bool fleet;
        std::array<float, 3> strengths;
        float ships;
    };
    // The fractions are exact in binary, so the sums can be compared for equality: 3.5 + 2.25 +
    // 7.0 is 12.75.
    const Case cases[] = {
        {true, {3.5f, 2.25f, 7.0f}, 12.75f},
        {true, {0.0f, 0.0f, 1.5f}, 1.5f}, // transports only
        {false, {1.5f, 200.0f, 1000.0f}, 0.0f},
    };
    ASSERT_NE(g_countryMilitary.fleetShips, nullptr);
    uint32_t number = 50;
    for (const Case& c : cases) {
        CUnit* unit = c.fleet ? static_cast<CUnit*>(Made<CNavalUnit>(country, number))
                              : static_cast<CUnit*>(Made<CLandUnit>(country, number));
        for (int32_t i = 0; i < 3; ++i)
            unit->SetStrength(i, c.strengths[static_cast<size_t>(i)]);
        country->AddUnit(unit);
        UnitFacts facts;
        g_countryMilitary.describeUnit(*unit, facts);
        // No fleet here adds up to -1, so a call that returned true without writing the sum would
        // fail the comparison.
        float ships = -1.0f;
        EXPECT_EQ(g_countryMilitary.fleetShips(*unit, ships), c.fleet) << number;
        if (c.fleet) {
            EXPECT_EQ(ships, c.ships) << number;
            EXPECT_EQ(ships, facts.strength) << number;
        }
        ++number;
    }
    country->ComputeStrengthRatings();
    // The loop above leaves number one past the last unit, so this covers 50, 51 and 52; none
    // carries cargo, so each is deleted by its own id.
    for (uint32_t n = 50; n < number; ++n)
        country->DeleteUnit(ObjectId(4712, n));
    g_scheduler.RunDue();
}

} // namespace
