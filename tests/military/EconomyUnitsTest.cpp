// The military's answer to the provinces' economy: the units standing in a
// province, which piracy and the blockade count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Technology.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"

namespace {

class EconomyUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t number : {1u, 96u})
            AddCountry(std::make_unique<CCountry>(number));
    }
    void TearDown() override {
        CProvince& land = *GetProvince(20);
        land.ResetForGame();
        land.portSeaZone = 0;
        land.piracy = 0;
        DeleteAllCountries();
    }
    template <class T> static T& Unit(uint32_t country, int32_t province) {
        CCountry* owner = CountryOfNumber(country);
        auto* unit = new T(owner);
        unit->SetLocation(province);
        owner->AddUnit(unit);
        return *unit;
    }
};

TEST_F(EconomyUnitsTest, TheUnitsOfAProvinceWithTheirShipsFeedPiracy) {
    ASSERT_NE(g_provinceEconomy.unitsIn, nullptr);
    CNavalUnit& pirates = Unit<CNavalUnit>(96, 21);
    pirates.SetStrength(0, 2.5f);
    pirates.SetStrength(1, 1.0f);
    Unit<CLandUnit>(1, 20);
    Unit<CNavalUnit>(1, 22).SetRetreating(23);

    std::vector<EconomyUnit> units;
    g_provinceEconomy.unitsIn(21, units);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].owner, 96);
    EXPECT_FLOAT_EQ(units[0].ships, 2.5f);
    EXPECT_FLOAT_EQ(units[0].secondShips, 1.0f);
    units.clear();
    g_provinceEconomy.unitsIn(22, units);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(units[0].retreating);

    // A pirate fleet of 2.5 ships off the port counts 3.
    CProvince& land = *GetProvince(20);
    land.portSeaZone = 21;
    land.SetControllerField(CountryOfNumber(1));
    land.UpdatePiracy();
    EXPECT_EQ(land.piracy, 3);

    // A pirate fleet in a battle or a siege raids no trade.
    for (const int32_t mode : {1, 4}) {
        const ObjectId combat(4712, 77);
        pirates.CombatStarted(combat, 1, mode);
        units.clear();
        g_provinceEconomy.unitsIn(21, units);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_TRUE(units[0].inCombat) << mode;
        land.UpdatePiracy();
        EXPECT_EQ(land.piracy, 0) << mode;
        pirates.CombatEnded(combat);
        land.UpdatePiracy();
        EXPECT_EQ(land.piracy, 3) << mode;
    }
}

// The question that stops at the first unit asks the owners in the list's
// order and answers as the list would, in the provinces and outside them.
TEST_F(EconomyUnitsTest, AnyUnitInAsksTheOwnersInTheListsOrderUpToTheFirstThatPasses) {
    ASSERT_NE(g_provinceEconomy.anyUnitIn, nullptr);
    AddCountry(std::make_unique<CCountry>(2));
    Unit<CLandUnit>(2, 20);
    Unit<CNavalUnit>(1, 20);
    Unit<CLandUnit>(96, 20);
    Unit<CLandUnit>(96, 21);
    Unit<CLandUnit>(1, 0); // outside the provinces

    static std::vector<int32_t> asked;
    const auto test = [](int32_t owner, int32_t arg) {
        asked.push_back(owner);
        return owner == arg;
    };
    struct Case {
        int32_t province;
        int32_t owner;
        bool any;
        std::vector<int32_t> asked;
    };
    const Case cases[] = {
        {20, 1, true, {1}}, // the countries by number
        {20, 96, true, {1, 2, 96}}, {20, 3, false, {1, 2, 96}}, {21, 96, true, {96}},
        {21, 1, false, {96}},       {22, 1, false, {}},         {0, 1, true, {1}},
    };
    for (const Case& c : cases) {
        asked.clear();
        EXPECT_EQ(g_provinceEconomy.anyUnitIn(c.province, test, c.owner), c.any)
            << c.province << " " << c.owner;
        EXPECT_EQ(asked, c.asked) << c.province << " " << c.owner;
        // The list tells the same.
        std::vector<EconomyUnit> units;
        g_provinceEconomy.unitsIn(c.province, units);
        EXPECT_EQ(std::any_of(units.begin(), units.end(),
                              [&c](const EconomyUnit& unit) { return unit.owner == c.owner; }),
                  c.any);
        EXPECT_EQ(AnyUnitStandingIn(c.province, test, c.owner, true), c.any);
    }
    EXPECT_TRUE(GetProvince(21)->HasOrdinaryUnit());
    EXPECT_FALSE(GetProvince(22)->HasOrdinaryUnit());
}

TEST_F(EconomyUnitsTest, FleetsComingToBlockadeWeighThePortsAroundThemAgain) {
    AddCountry(std::make_unique<CCountry>(2));
    CCountry& enemy = *CountryOfNumber(2);
    enemy.SetAtWarWith(1);
    // Naval levels cost 10 each; every year long past.
    std::vector<CTechRow> rows(21);
    for (CTechRow& row : rows) {
        row.stepCost = 10;
        row.year = 9999;
    }
    g_navalTechTable.SetRows(rows);
    enemy.GetNavalTech().level = 18;

    CProvince& sea = *GetProvince(21);
    CProvince& land = *GetProvince(20);
    sea.AddNeighbour({20});
    land.portSeaZone = 21;
    land.SetControllerField(CountryOfNumber(1));
    Unit<CNavalUnit>(2, 21).SetStrength(0, 6.0f);
    land.UpdateBlockade();
    EXPECT_EQ(land.blockaded, 0); // level 18 cannot blockade

    ASSERT_TRUE(enemy.AdvanceNavalTech(10));
    EXPECT_EQ(enemy.GetNavalTech().level, 19);
    EXPECT_EQ(land.blockaded, 1);

    g_navalTechTable.Clear();
    sea.ResetForGame();
}

// A fleet that sails into an enemy's coastal sea zone blockades the port
// on it, and sailing out lifts the blockade; a pirates' fleet there raids
// the port's trade while it stays; a fleet that puts into the port lies in
// it, and leaves it as it sails.
TEST_F(EconomyUnitsTest, AFleetSailingInAndOutOfACoastalSeaBlockadesAndFreesThePort) {
    AddCountry(std::make_unique<CCountry>(2));
    CCountry& enemy = *CountryOfNumber(2);
    enemy.SetAtWarWith(1);
    CountryOfNumber(1)->SetAtWarWith(2);
    std::vector<CTechRow> rows(21);
    for (CTechRow& row : rows)
        row.year = 9999;
    g_navalTechTable.SetRows(rows);
    enemy.GetNavalTech().level = 19;

    CProvince& sea = *GetProvince(21);
    CProvince& land = *GetProvince(20);
    CProvince& open = *GetProvince(22);
    sea.terrain = open.terrain = 5;
    sea.AddNeighbour({20});
    sea.coastalSeaZone = 1;
    land.portSeaZone = 21;
    land.SetOwner(CountryOfNumber(1));
    land.SetControllerField(CountryOfNumber(1));
    auto city = std::make_unique<CCity>();
    city->SetLocation(20);
    city->GetFortress().level = 1.0f; // walls to put into
    land.SetCity(std::move(city));
    ASSERT_NE(land.GetPort(), nullptr);

    CNavalUnit& fleet = Unit<CNavalUnit>(2, 22);
    fleet.SetStrength(0, 6.0f);
    EXPECT_EQ(land.blockaded, 0);
    fleet.SetProvince(21);
    EXPECT_EQ(land.blockaded, 1);
    fleet.SetProvince(22);
    EXPECT_EQ(land.blockaded, 0);

    CNavalUnit& pirates = Unit<CNavalUnit>(96, 22);
    pirates.SetStrength(0, 2.0f);
    pirates.SetProvince(21);
    EXPECT_EQ(land.piracy, 2);
    pirates.SetProvince(22);
    EXPECT_EQ(land.piracy, 0);

    CNavalUnit& own = Unit<CNavalUnit>(1, 21);
    own.SetProvince(20);
    EXPECT_TRUE(land.GetPort()->HasFleet(&own));
    own.SetProvince(21);
    EXPECT_FALSE(land.GetPort()->HasFleet(&own));

    g_navalTechTable.Clear();
    sea.ResetForGame();
    sea.ClearNeighbours();
    sea.terrain = open.terrain = 0;
}

} // namespace

namespace {

TEST_F(EconomyUnitsTest, TheHostileCommanderIsTheLowestRankAmongTheEnemiesStandingThere) {
    CProvince& land = *GetProvince(20);
    EXPECT_EQ(land.FindHostileUnit(1), nullptr); // nobody there
    CLandUnit& own = Unit<CLandUnit>(1, 20);
    CLandUnit& first = Unit<CLandUnit>(96, 20);
    CLandUnit& second = Unit<CLandUnit>(96, 20);
    Unit<CLandUnit>(96, 21); // elsewhere
    std::vector<std::unique_ptr<CLeader>> leaders;
    auto attach = [&leaders](CUnit& unit, int32_t rank) {
        leaders.push_back(std::make_unique<CLeader>());
        leaders.back()->rank = rank;
        unit.AttachLeader(leaders.back().get());
        return leaders.back().get();
    };
    attach(own, 1); // a friend's better commander does not count
    attach(first, 7);
    const CLeader* best = attach(second, 3);
    attach(second, 9);
    EXPECT_EQ(land.FindHostileUnit(1), best);
    // Equal ranks: the first met.
    const CLeader* equal = attach(first, 3);
    EXPECT_EQ(land.FindHostileUnit(1), equal);
    // The pirates are hostile to everyone but themselves.
    EXPECT_EQ(land.FindHostileUnit(96), &own.GetCommanderInPlace());
    // The units go before their leaders.
    DeleteAllCountries();
}

} // namespace
