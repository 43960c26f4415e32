// The technology level tables, investing in a track, the price of a level,
// the stability track and its tax factors, and the technology block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Technology.h"
#include "country/records/StartupTables.h"
#include "data/Keywords.h"
#include "engine/Format.h"
#include "tests/country/EconomyFixture.h"
#include "world/City.h"
#include "world/GameNotices.h"

namespace {

// The tests write small tables or set rows directly, place countries at chosen levels, and check
// what the tables, prices, investments and bonuses then yield. The four technology tables, the
// game date, the notice hooks and the country list are globals, so a test sets up the ones it
// depends on before using a country. Order matters: levels are held to the rows of the loaded
// table, so tables come first, countries next and levels last. The helpers here produce table
// files whose cells are computed from the row index, which lets an expected value be worked out by
// hand.
class TechnologyTest : public test::EconomyTest {
protected:
    // A table file: the header and the rows; each row's year is 1400 + 10 x
    // its index and its other cells are given by the function.
    template <class Cells> std::string Table(int rows, Cells cells) {
        // The header line is not a data row, so a table asked for 53 rows must load as exactly 53,
        // with L0 as row 0.
        std::string text = "level;year;values\r\n";
        for (int i = 0; i < rows; ++i)
            text += FormatText("L%d;%d;", i, 1400 + 10 * i) + cells(i) + "\r\n";
        return text;
    }

    // Only the land table's length can be varied, so a test can shorten one table and check that
    // the other three still load whole.
    void WriteAllTables(int landRows = 53) {
        // The first six cells are percentages and load divided by 100, while 1.5 and the morale
        // cell load as written. Row 8 becomes 18;20;30;40;50;60;1.5;8.25;7;2, so its infantry fire
        // is 0.18, its morale 8.25 and its cost term 8 / 4 = 2.
        dir.WriteFile("db/land.csv", Table(landRows, [](int i) {
                          return std::to_string(10 + i) + ";20;30;40;50;60;1.5;" +
                                 std::to_string(i) + ".25;7;" + std::to_string(i / 4);
                      }));
        // Here only the first four cells are percentages; the next ones load as plain numbers. The
        // last cell, the cost term, repeats every five rows, so row 3 holds 3.
        dir.WriteFile("db/naval.csv", Table(43, [](int i) {
                          return "11;12;13;14;2.5;3.5;4.5;5;" + std::to_string(i % 5);
                      }));
        dir.WriteFile("db/infra.csv", Table(11, [](int i) { return std::to_string(50 + i); }));
        dir.WriteFile("db/trade.csv", Table(11, [](int i) { return std::to_string(40 + i); }));
    }
};

TEST_F(TechnologyTest, TheFourTablesLoadTheirRowsAndATerminator) {
    WriteAllTables();
    // One call loads all four tables, infrastructure and trade as well as the two in its name.
    ASSERT_TRUE(LoadLandNavalTables());
    struct Case {
        const CTechTable& table;
        int32_t rows;
    };
    for (const Case& c : {Case{g_landTechTable, 53}, Case{g_navalTechTable, 43},
                          Case{g_infraTechTable, 11}, Case{g_tradeTechTable, 11}}) {
        EXPECT_EQ(c.table.GetDataRows(), c.rows) << c.table.GetPrefix();
        // The terminator sits one past the last data row, at index 53 for land. Reading it is
        // legal, and its special cost and year 0 set it apart from a real level.
        EXPECT_EQ(c.table.Row(c.rows).stepCost, kTechTerminatorCost) << c.table.GetPrefix();
        EXPECT_EQ(c.table.Row(c.rows).year, 0);
        // A row's step cost is 300 for each year since the row before. Row 0 has none before it
        // and counts from year 0, giving 420000; row 1 is ten years later and costs 3000.
        EXPECT_EQ(c.table.Row(0).stepCost, 1400 * 300);
        EXPECT_EQ(c.table.Row(1).stepCost, 10 * 300);
    }
    // Row 8 is far enough in for the cells that depend on the index to differ from those of row 0,
    // so a shifted row or column would show up here.
    const CTechRow& land = g_landTechTable.Row(8);
    EXPECT_EQ(land.year, 1480);
    EXPECT_FLOAT_EQ(land.infantryFire, 0.18f);
    EXPECT_FLOAT_EQ(land.artilleryShock, 0.6f);
    EXPECT_FLOAT_EQ(land.extraValue, 1.5f);
    EXPECT_FLOAT_EQ(land.morale, 8.25f);
    EXPECT_EQ(land.extraInt, 7);
    EXPECT_EQ(land.costTerm, 2);
    const CTechRow& naval = g_navalTechTable.Row(3);
    EXPECT_FLOAT_EQ(naval.warshipFire, 0.11f);
    EXPECT_FLOAT_EQ(naval.warshipShock, 0.12f);
    EXPECT_FLOAT_EQ(naval.galleyFire, 0.13f);
    EXPECT_FLOAT_EQ(naval.galleyShock, 0.14f);
    EXPECT_FLOAT_EQ(naval.fleetStrength, 2.5f);
    EXPECT_FLOAT_EQ(naval.morale, 3.5f);
    EXPECT_EQ(naval.costTerm, 3);
    EXPECT_FLOAT_EQ(g_infraTechTable.Row(2).efficiency, 0.52f);
    EXPECT_STREQ(g_tradeTechTable.GetPrefix(), "TRADELEVEL");
    EXPECT_TRUE(boxes.texts.empty());
}

// The tables the demo world ships load whole with the game's readers.
TEST_F(TechnologyTest, TheDemoWorldsTablesLoadWhole) {
    // The loaders look for their files relative to the current folder, so the demo world's folder
    // has to be entered before any of them is called.
    const test::InFolder world(test::DemoWorldDir());
    ASSERT_TRUE(LoadLandNavalTables());
    EXPECT_EQ(g_landTechTable.GetDataRows(), 53);
    EXPECT_EQ(g_navalTechTable.GetDataRows(), 43);
    EXPECT_EQ(g_infraTechTable.GetDataRows(), 11);
    EXPECT_EQ(g_tradeTechTable.GetDataRows(), 11);
    for (const CTechTable* table :
         {&g_landTechTable, &g_navalTechTable, &g_infraTechTable, &g_tradeTechTable}) {
        EXPECT_EQ(table->Row(table->GetDataRows()).stepCost, kTechTerminatorCost);
        // Years must rise strictly, because a level's price is the gap to the previous year x 300:
        // two equal years would make a free level. The terminator is left out, since its year is
        // 0.
        for (int32_t level = 1; level < table->GetDataRows(); ++level)
            EXPECT_GT(table->Row(level).year, table->Row(level - 1).year) << level;
    }
    EXPECT_TRUE(LoadStabilityTable());
    EXPECT_TRUE(LoadDiplomaticMatrix());
    EXPECT_TRUE(boxes.texts.empty());
    // The matrix is a global that this test filled, so it is emptied again here.
    g_diplomaticMatrix = {};
}

TEST_F(TechnologyTest, AShortTableLeavesItsMissingLevelsUnreachable) {
    WriteAllTables(40);
    // A short table makes the whole load report failure, yet the rows that were read stay in use
    // and the remaining tables are still loaded.
    EXPECT_FALSE(LoadLandNavalTables());
    EXPECT_EQ(g_landTechTable.GetDataRows(), 40);
    EXPECT_EQ(g_navalTechTable.GetDataRows(), 43); // the others are whole

    CCountry& country = Make(2);
    Technology& land = country.GetLandTech();
    // SetLevel holds a level to the table's range, and the terminator's index is the highest it
    // allows: with 40 data rows, 99 becomes 40.
    land.SetLevel(99);
    EXPECT_EQ(land.level, 40); // the terminator
    land.SetLevel(39);         // the last data row
    // Advancing needs a data row to move to. From 39 the next row is the terminator, so even a
    // huge sum is refused and none of it is kept as saved value; from 38 the next row is 39, which
    // is real.
    EXPECT_FALSE(land.CanAdvance());
    EXPECT_FALSE(country.AdvanceLandTech(100000000));
    EXPECT_EQ(land.value, 0);
    EXPECT_EQ(land.GetNextLevelName(), "---");
    land.SetLevel(38);
    EXPECT_TRUE(land.CanAdvance());

    // A level outside the table reads row 0.
    land.level = 45;
    // Writing the field directly bypasses the clamp in SetLevel, which is how a level beyond the
    // terminator gets in. The getters must cope with it on their own, both above the table and
    // below zero.
    EXPECT_EQ(country.GetLandTechCostColumn(), g_landTechTable.Row(0).costTerm);
    EXPECT_FLOAT_EQ(country.GetLandInfantryFire(), 0.10f);
    land.level = -1;
    EXPECT_FLOAT_EQ(country.GetLandInfantryFire(), 0.10f);
}

TEST_F(TechnologyTest, MissingFilesGiveTablesOfTheTerminatorAlone) {
    EXPECT_FALSE(LoadLandNavalTables());
    EXPECT_TRUE(BoxShown("excel file not found"));
    // With no data rows the terminator is row 0 itself. Every level asked for therefore clamps to
    // 0, and there is nothing to advance to.
    EXPECT_EQ(g_infraTechTable.GetDataRows(), 0);
    CCountry& country = Make(2);
    country.GetInfraTech().SetLevel(5);
    EXPECT_EQ(country.GetInfraTech().level, 0);
    EXPECT_FALSE(country.AdvanceInfraTech(1000));
}

TEST_F(TechnologyTest, InvestingBuysOneLevelAtATime) {
    g_tradeTechTable.SetRows(RowsOfYears({1400, 1500, 1510, 1520, 1530}));
    // In 1450 the years 1500 and later are all ahead, so the plain step cost applies and the
    // expected values need no rounding.
    g_gameTimer->currentDate = CDate(0, 0, 1450); // every level still to come: no size factor
    struct Case {
        int32_t level, value, amount;
        bool advanced;
        int32_t levelAfter, valueAfter;
    };
    // The sum is added to the saved value first, then at most one level is bought and the rest is
    // kept. From level 1, 9000 pays the 3000 for level 2 and leaves 6000, although that would
    // cover two more. From level 1 with 500 saved, -800 would give -300 and is held at 0.
    const Case cases[] = {
        {0, 0, 29999, false, 0, 29999}, // level 1 costs (1500 - 1400) x 300
        {0, 0, 30000, true, 1, 0},      {0, 100, 29900, true, 1, 0},
        {1, 0, 9000, true, 2, 6000},    // several levels' worth buys one
        {1, 500, -800, false, 1, 0},    // never below 0
        {3, 0, 100000, true, 4, 97000}, // the next-to-last row still advances
        {4, 0, 100000, false, 4, 0},    // the last data row: nothing changes
        {5, 0, 100000, false, 5, 0},    // the terminator
    };
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(2);
        Technology& trade = country.GetTradeTech();
        // The fields are set directly so that the level and the saved value are exactly those of
        // the case.
        trade.level = c.level;
        trade.value = c.value;
        EXPECT_EQ(country.AdvanceTradeTech(c.amount), c.advanced) << c.level << " " << c.amount;
        EXPECT_EQ(trade.level, c.levelAfter) << c.level << " " << c.amount;
        EXPECT_EQ(trade.value, c.valueAfter) << c.level << " " << c.amount;
    }
}

// A cost modifier below -1 makes a price below 0: buying the level then
// leaves more than was put in, but never more than an int holds.
TEST_F(TechnologyTest, APriceBelowZeroKeepsTheValueInRange) {
    g_tradeTechTable.SetRows(RowsOfYears({1400, 1500, 1510, 1520}));
    g_gameTimer->currentDate = CDate(0, 0, 1450);
    struct Case {
        float modifier;
        int32_t value, valueAfter;
    };
    // A modifier of -2 gives 30000 x (1 - 2) = -30000, and 100 - (-30000) = 30100. In the other
    // two cases the subtraction would pass the top of a 32-bit int, so the result has to be capped
    // rather than wrap round.
    const Case cases[] = {
        {-2.0f, 100, 30100},                // the price is -30000
        {-2.0f, INT32_MAX - 10, INT32_MAX}, // held at the top
        {-1.0e30f, 705, INT32_MAX},         // a price of INT32_MIN
    };
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(2);
        country.m_modifiers.Add(2, c.modifier, 6);
        Technology& trade = country.GetTradeTech();
        trade.value = c.value;
        // Nothing is invested: any saved value already covers a price below zero, so the level is
        // bought at once.
        EXPECT_TRUE(country.AdvanceTradeTech(0)) << c.modifier << " " << c.value;
        EXPECT_EQ(trade.level, 1);
        EXPECT_EQ(trade.value, c.valueAfter) << c.modifier << " " << c.value;
    }
}

TEST_F(TechnologyTest, ALevelGainedTellsOnlyThePlayerAtThisMachine) {
    const std::vector<CTechRow> rows = RowsOfYears({1400, 1500, 1510, 1520, 1530});
    for (CTechTable* table :
         {&g_landTechTable, &g_navalTechTable, &g_infraTechTable, &g_tradeTechTable})
        table->SetRows(rows);
    g_gameTimer->currentDate = CDate(0, 0, 1450);
    // The hook's lambda captures nothing, so the list it fills must be static. It then outlives
    // the test body, which is why it is cleared before use.
    static std::vector<GameNotice> notices;
    notices.clear();
    const GameNoticeHooks saved = g_gameNotices;
    g_gameNotices.post = [](const GameNotice& notice) { notices.push_back(notice); };
    const uint32_t savedController = g_countryController[2];
    // Country 2 becomes the one played at this machine. Country 3 keeps its controller and serves
    // as the counterexample.
    g_countryController[2] = 1;
    CCountry& player = Make(2);
    CCountry& other = Make(3);
    struct Case {
        bool (CCountry::*advance)(int32_t);
        int32_t kind, window;
    };
    // Each track has its own notice type. Land and naval notices also link to a window, while
    // infrastructure and trade carry -1 for no link.
    const Case cases[] = {{&CCountry::AdvanceLandTech, 25, 23},
                          {&CCountry::AdvanceNavalTech, 26, 24},
                          {&CCountry::AdvanceInfraTech, 27, -1},
                          {&CCountry::AdvanceTradeTech, 28, -1}};
    for (const Case& c : cases) {
        notices.clear();
        // The 10 stays saved, so the later 30000 brings the player to 30010 against a price of
        // 30000. Each case uses a different track, so both countries start every round at level 0.
        EXPECT_FALSE((player.*c.advance)(10));  // no level: no notice
        EXPECT_TRUE((other.*c.advance)(30000)); // not played here: no notice
        EXPECT_TRUE(notices.empty()) << c.kind;
        EXPECT_TRUE((player.*c.advance)(30000));
        ASSERT_EQ(notices.size(), 1u) << c.kind;
        EXPECT_EQ(notices[0].type, c.kind);
        EXPECT_EQ(notices[0].country, 2u);
        EXPECT_EQ(notices[0].linkWindow, c.window);
        EXPECT_EQ(notices[0].linkProvince, -1);
    }
    g_countryController[2] = savedController;
    g_gameNotices = saved;
}

// The month's budget buys its levels through the same advance: the player
// hears of each level the shares bought.
TEST_F(TechnologyTest, ALevelTheBudgetBuysIsAnnouncedToThePlayer) {
    const std::vector<CTechRow> rows = RowsOfYears({1400, 1500, 1510, 1520, 1530});
    for (CTechTable* table :
         {&g_landTechTable, &g_navalTechTable, &g_infraTechTable, &g_tradeTechTable})
        table->SetRows(rows);
    g_gameTimer->currentDate = CDate(0, 0, 1450);
    static std::vector<int32_t> kinds;
    kinds.clear();
    const GameNoticeHooks saved = g_gameNotices;
    g_gameNotices.post = [](const GameNotice& notice) { kinds.push_back(notice.type); };
    const uint32_t savedController = g_countryController[2];
    g_countryController[2] = 1;
    CCountry& player = Make(2);
    player.m_navalShare = player.m_landShare = player.m_teShare = player.m_peShare = 0.25f;
    player.m_stabilityShare = player.m_treasuryShare = 0.0f;
    // Each quarter share comes to 30000, exactly the price of level 1, so all four tracks gain a
    // level in the same month.
    player.m_income = 4 * 30000.0f;
    player.DistributeMonthlyIncome();
    // The order is part of what is checked: it shows the sequence in which the budget pays the
    // tracks, which differs from the order of the notice numbers.
    EXPECT_EQ(kinds, (std::vector<int32_t>{26, 25, 28, 27})); // naval, land, trade, infrastructure
    g_countryController[2] = savedController;
    g_gameNotices = saved;
}

TEST_F(TechnologyTest, TheSizeFactorFollowsTheCitiesAndTheTax) {
    struct Case {
        int32_t cities;
        float tax;
        float factor;
    };
    // At a tax of 500, five cities or more give 1 + 0.05 per city: 5 gives 1.25 and 12 gives 1.6.
    // The factor stops at 2.0, where 40 cities would reach 3.0. A tax of 50 lowers it by 0.1 for
    // one or two cities and makes no difference at eight, where it is again 1.4.
    const Case cases[] = {{0, 500.0f, 0.6f},  {1, 500.0f, 0.6f},  {1, 50.0f, 0.5f},
                          {2, 500.0f, 0.8f},  {2, 50.0f, 0.7f},   {3, 500.0f, 0.9f},
                          {4, 500.0f, 1.0f},  {5, 500.0f, 1.25f}, {6, 500.0f, 1.3f},
                          {12, 500.0f, 1.6f}, {7, 50.0f, 1.33f},  {8, 50.0f, 1.4f},
                          {40, 500.0f, 2.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(TechSizeFactor(c.cities, c.tax), c.factor, 1e-5f)
            << c.cities << " cities, tax " << c.tax;
}

TEST_F(TechnologyTest, ALevelWhoseYearHasPassedCostsBySizeAndModifier) {
    g_landTechTable.SetRows(RowsOfYears({1400, 1500, 1700}));
    g_gameTimer->currentDate = kToday; // 1600
    CCountry& country = Make(2);
    // The size factor works from the yearly tax. At 600 a year a single city gets 0.6, whereas a
    // yearly tax of 50 would give 0.5.
    country.m_monthlyTaxIncome = 50.0f; // 600 a year
    // A population of 800 makes this a city and not a colony, so it counts towards the size
    // factor. The last brace closes the country's own block.
    ASSERT_EQ(Read(country, "city = { location = 5 population = 800 } ownedprovinces = { 5 } }"),
              FIELD_BLOCK_END);
    ASSERT_EQ(country.CountNonColonyCities(), 1);
    Technology& land = country.GetLandTech();
    EXPECT_EQ(land.GetNextLevelCost(), 18000); // 1500 has passed: 30000 x 0.6
    land.level = 1;
    EXPECT_EQ(land.GetNextLevelCost(), 60000); // 1700 is to come: whole
    land.level = 0;
    country.m_inflation = 0.25f;
    country.m_modifiers.Add(2, 0.25f, 6);
    // Inflation and the modifier are added together before they multiply: 18000 x (1 + 0.25 +
    // 0.25) = 27000. Applied one after the other they would give 28125.
    EXPECT_EQ(land.GetNextLevelCost(), 27000); // x 1.5
}

// A level whose year passes while the country saves for it becomes cheaper
// from that year on.
TEST_F(TechnologyTest, TheMonthALevelIsGainedByMonthlyInvestment) {
    g_landTechTable.SetRows(RowsOfYears({1400, 1601, 1700})); // level 1 costs 60300
    struct Case {
        int32_t monthly;
        int32_t month; // counted from January 1600
    };
    // Month 0 pays too, so month n has seen n + 1 payments. At 3000, month 20 holds 63000 against
    // 60300, during 1601 and still at full price. From 1602 the price is 60300 x 0.6 = 36180: at
    // 2000, January 1602 holds 50000 and buys, and at 1000 the 36000 of December falls just short
    // while January's 37000 is enough.
    const Case cases[] = {{3000, 20},  // September 1601, at the full price
                          {2000, 24},  // January 1602: 0.6 of it from then on
                          {1000, 36}}; // January 1603
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(2);
        country.m_monthlyTaxIncome = 10.0f;
        ASSERT_EQ(
            Read(country, "city = { location = 5 population = 800 } ownedprovinces = { 5 } }"),
            FIELD_BLOCK_END);
        int32_t gained = -1;
        for (int32_t month = 0; month < 60 && gained < 0; ++month) {
            // Months count from 0 in the date, so month 20 becomes month 8 of 1601, which is
            // September.
            g_gameTimer->currentDate = CDate(0, month % 12, 1600 + month / 12);
            if (country.AdvanceLandTech(c.monthly))
                gained = month;
        }
        EXPECT_EQ(gained, c.month) << c.monthly;
        EXPECT_EQ(country.GetLandTech().level, 1);
    }
    GetProvince(5)->SetCity(nullptr);
}

TEST_F(TechnologyTest, LevelTestsAndTheirExceptions) {
    WriteAllTables();
    ASSERT_TRUE(LoadLandNavalTables());
    CCountry& portugal = Make(5);
    CCountry& france = Make(2);
    // Portugal passes the naval test without its level having been raised, while France, made the
    // same way, does not.
    EXPECT_TRUE(portugal.m_technology.NavalLevelAtLeast21());
    EXPECT_FALSE(france.m_technology.NavalLevelAtLeast21());
    EXPECT_FALSE(france.m_technology.LandLevelAtLeast11());
    france.GetNavalTech().SetLevel(21);
    // Level 17 is enough for the weapons manufactory but not for the level 20 test, so the two
    // conditions are seen to be separate.
    france.GetLandTech().SetLevel(17);
    france.GetTradeTech().SetLevel(2);
    EXPECT_TRUE(france.m_technology.NavalLevelAtLeast21());
    EXPECT_FALSE(france.m_technology.NavalLevelAtLeast34());
    EXPECT_TRUE(france.m_technology.AllowsWeaponsManufactory());
    EXPECT_FALSE(france.m_technology.LandLevelAtLeast20());
    EXPECT_TRUE(france.m_technology.AllowsTradingPosts());
    EXPECT_FALSE(france.m_technology.TradeLevelAtLeast3());
    g_fantasyMode = 1;
    EXPECT_TRUE(france.m_technology.LandLevelAtLeast11());
    // In fantasy mode the naval test passes for a newly made country whose levels were not raised.
    EXPECT_TRUE(Make(3).m_technology.NavalLevelAtLeast21());
}

TEST_F(TechnologyTest, TheBlockRoundTripsAndClampsItsLevels) {
    WriteAllTables();
    // The tables have to be loaded before the block is read, because reading clamps each level
    // against its table. Here naval 99 becomes 43 and infra -4 becomes 0, while stability has its
    // own top of 3.
    ASSERT_TRUE(LoadLandNavalTables());
    CCountry& country = Make(2);
    ASSERT_EQ(ReadBlock(country.m_technology,
                        "technology = { land = { level = 12 value = 300 date = { year = 1500 } } "
                        "naval = { level = 99 } infra = { level = -4 value = 7 } "
                        "trade = { level = 3 } stability = { level = 9 value = 2 } "
                        "group = muslim }"),
              FIELD_BLOCK_END);
    TechBase& tech = country.m_technology;
    EXPECT_EQ(tech.land.level, 12);
    EXPECT_EQ(tech.land.value, 300);
    EXPECT_EQ(tech.land.date.year, 1500);
    EXPECT_EQ(tech.naval.level, 43); // the terminator
    EXPECT_EQ(tech.infra.level, 0);
    EXPECT_EQ(tech.stability.level, 3);
    EXPECT_EQ(tech.group, 2u);
    const std::string first = Print(KW_TECHNOLOGY, tech.Write());
    EXPECT_NE(first.find("land = {"), std::string::npos);
    // Writing uses a fixed order of its own: the block that was read had trade before stability.
    EXPECT_LT(first.find("stability"), first.find("trade"));
    EXPECT_NE(first.find("group = muslim"), std::string::npos);

    TechBase again;
    // The reader still holds the first block and is closed before the printed text is opened in
    // its place.
    reader.Close();
    OpenBlock(first);
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    // Comparing the whole printed text also covers fields that are not checked one by one, and
    // shows that levels already clamped come through a second reading unchanged.
    EXPECT_EQ(Print(KW_TECHNOLOGY, again.Write()), first);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TechnologyTest, BadTechnologyBlocksAreReported) {
    struct Case {
        const char* block;
        int32_t result;
        const char* message;
        int32_t tradeLevel;
    };
    // An unknown group, a track without braces or a bad date is reported and reading goes on. An
    // unknown field stops the block with FIELD_ERROR, so what came before it is kept and what
    // follows is not read: trade is 2 when it precedes the bad field and 0 when it comes after.
    const Case cases[] = {
        {"technology = { group = martian trade = { level = 2 } }", FIELD_BLOCK_END,
         "Illegal tech group", 2},
        {"technology = { trade = 2 infra = { level = 1 } }", FIELD_BLOCK_END, "No left curly", 0},
        {"technology = { trade = { level = 2 colour = red } land = { level = 1 } }", FIELD_ERROR,
         "Technology : Unexpected field", 2},
        {"technology = { army = { level = 2 } trade = { level = 2 } }", FIELD_ERROR,
         "TechBase : Unexpected field", 0},
        {"technology = { trade = { level = 2 date = 5 } }", FIELD_BLOCK_END, "No Left curly", 2},
    };
    g_tradeTechTable.SetRows(RowsOfYears({1400, 1500, 1510, 1520}));
    for (const Case& c : cases) {
        boxes.texts.clear();
        TechBase tech;
        EXPECT_EQ(ReadBlock(tech, std::string(c.block) + " after = 1\n"), c.result) << c.block;
        EXPECT_TRUE(BoxShown(c.message)) << c.block;
        EXPECT_EQ(tech.trade.level, c.tradeLevel) << c.block;
        // Even after an error the reader must stand just past the block's closing brace, or the
        // fields after it in the file would be misread.
        ASSERT_EQ(reader.ReadField(), FIELD_READ) << c.block;
        EXPECT_STREQ(reader.key.text, "after") << c.block;
    }
}

TEST_F(TechnologyTest, ResearchBonusesCatchUpWithinTheGroup) {
    g_landTechTable.SetRows(
        RowsOfYears({1400, 1410, 1420, 1430, 1440, 1450, 1460, 1470, 1480, 1490, 1500,
                     1510, 1520, 1530, 1540, 1550, 1560, 1570, 1580, 1590, 1600, 1610}));
    g_tradeTechTable.SetRows(RowsOfYears({1400, 1410}));
    struct Member {
        uint32_t number; // 1, 2, 3 latin; 7, 13 orthodox; 44, 97 exotic
        int32_t land;
    };
    for (const Member& m : {Member{1, 5}, Member{2, 9}, Member{3, 2}, Member{7, 0}, Member{13, 10},
                            Member{44, 1}, Member{97, 20}})
        Make(m.number).GetLandTech().SetLevel(m.land);
    // The members are made first, since the count covers the countries that exist when it runs.
    CountTechGroups();
    EXPECT_EQ(g_techGroupCounts[0], 3);
    EXPECT_EQ(g_techGroupCounts[1], 2);
    // Country 97 is counted as a member of its group, although its level 20 does not serve as the
    // best that country 44 catches up with.
    EXPECT_EQ(g_techGroupCounts[3], 2);
    struct Case {
        uint32_t number;
        int32_t catchUp, research;
    };
    // Each level behind the best of the group is worth 8 / 4 = 2 points. The orthodox reduction
    // applies only in the full research bonus, so country 7 shows a catch-up of 20 but gets 20 x
    // 0.7 = 14 from it.
    const Case cases[] = {
        {1, 8, 8 + 3},   // (0 + 4 x 8) / 4; no monarch: MIL 3
        {2, 0, 3},       // the best of its group
        {3, 14, 14 + 3}, // (0 + 7 x 8) / 4
        {7, 20, 14 + 3}, // (0 + 10 x 8) / 4, orthodox x 0.7
        {44, 0, 3},      // the natives (97) do not count
    };
    for (const Case& c : cases) {
        const CCountry& country = *g_countries[c.number];
        EXPECT_EQ(country.GetLandCatchUpBonus(), c.catchUp) << c.number;
        EXPECT_EQ(country.GetLandResearchBonus(), c.research) << c.number;
    }
    CCountry& england = *g_countries[1];
    england.m_researchModifiers[TECH_LAND] = 2;
    // Each point of the country's own research modifier adds 5, so 2 gives 10, on top of the
    // catch-up of 8 and the 3 for having no monarch.
    EXPECT_EQ(england.GetLandResearchBonus(), 10 + 8 + 3);
    // Refusing trade lowers the trade bonus by one a country.
    EXPECT_EQ(england.GetTradeResearchBonus(), 3);
    england.m_diplomacy.GetRelation(2)->refuseTrade = 1;
    england.m_diplomacy.GetRelation(3)->refuseTrade = 1;
    EXPECT_EQ(england.CountTradeRefusals(), 2);
    EXPECT_EQ(england.GetTradeResearchBonus(), 1);
    // While trade is closed to all, the refusals cost nothing.
    england.m_closedTrade = 1;
    EXPECT_EQ(england.GetTradeResearchBonus(), 3);
    england.m_closedTrade = 0;
}

TEST_F(TechnologyTest, TheFourBonusesAtOnceCatchUpTrackByTrack) {
    // Only the number of rows matters here: 30 blank rows make every level used below valid, and
    // the bonuses compare levels without looking at costs or years.
    std::vector<CTechRow> rows(30);
    for (CTechTable* table :
         {&g_landTechTable, &g_navalTechTable, &g_infraTechTable, &g_tradeTechTable})
        table->SetRows(rows);
    // Three latin countries, each the best of its group on another track.
    struct Member {
        uint32_t number;
        int32_t land, naval, infra, trade;
    };
    for (const Member& m : {Member{1, 4, 0, 2, 6}, Member{2, 0, 5, 1, 3}, Member{3, 1, 2, 9, 0}}) {
        CCountry& country = Make(m.number);
        country.GetLandTech().SetLevel(m.land);
        country.GetNavalTech().SetLevel(m.naval);
        country.GetInfraTech().SetLevel(m.infra);
        country.GetTradeTech().SetLevel(m.trade);
    }
    CountTechGroups();
    CCountry& england = *g_countries[1];
    // The entries follow the track order, so land gets 1 x 5 and trade 2 x 5.
    england.m_researchModifiers = {1, 0, 0, 2, 0};
    // England is the one refusing, so only England's trade bonus loses a point; country 2 keeps
    // its full 6 + 3.
    england.m_diplomacy.GetRelation(2)->refuseTrade = 1;
    struct Case {
        uint32_t number;
        std::array<int32_t, 4> want; // land, naval, infrastructure, trade
    };
    // Catch-up (best - own) x 8 / 4; MIL 3 and ADM 3 without a monarch.
    const Case cases[] = {
        {1, {5 + 0 + 3, 10 + 3, 14 + 3, 10 + 0 + 3 - 1}},
        {2, {8 + 3, 0 + 3, 16 + 3, 6 + 3}},
        {3, {6 + 3, 6 + 3, 0 + 3, 12 + 3}},
    };
    for (const Case& c : cases) {
        const CCountry& country = *g_countries[c.number];
        // The combined call must agree with the four separate getters, so a change to one way of
        // computing a bonus has to be made in the other too.
        EXPECT_EQ(country.GetResearchBonuses(), c.want) << c.number;
        EXPECT_EQ(country.GetLandResearchBonus(), c.want[TECH_LAND]) << c.number;
        EXPECT_EQ(country.GetNavalResearchBonus(), c.want[TECH_NAVAL]) << c.number;
        EXPECT_EQ(country.GetInfraResearchBonus(), c.want[TECH_INFRA]) << c.number;
        EXPECT_EQ(country.GetTradeResearchBonus(), c.want[TECH_TRADE]) << c.number;
    }
}

// ---------------------------------------------------------------------------
// Stability

TEST_F(TechnologyTest, TheTaxTableGivesAFactorPerStabilityLevel) {
    // Levels are clamped and a later row replaces an earlier one for the same level: 5 lands on 3
    // and gives 1.2, and the second row for 2 turns 1.1 into 1.15. Reading stops after seven rows,
    // so 9;99 does not overwrite level 3.
    dir.WriteFile("db/tax_stab.csv", "level;tax\r\n-3;-50\r\n-2;-30\r\n0;0\r\n5;20\r\n2;10\r\n"
                                     "x;40\r\n2;15\r\n9;99\r\n");
    ASSERT_TRUE(LoadStabilityTable());
    struct Case {
        int32_t level;
        float factor;
    };
    // The factor is 1 + tax / 100, so -50 gives 0.5. Levels -1 and 1 have no row and stay at 1.
    const Case cases[] = {{-3, 0.5f}, {-2, 0.7f}, {-1, 1.0f}, {0, 1.4f}, // "x" reads as level 0
                          {1, 1.0f},  {2, 1.15f}, {3, 1.2f}};            // the 8th row is not read
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetStabilityTaxFactorOfLevel(c.level), c.factor) << c.level;

    CCountry& country = Make(2);
    country.m_technology.stability.SetLevel(-3);
    EXPECT_FLOAT_EQ(country.ApplyStabilityToTax(10.0f), 5.0f);
}

TEST_F(TechnologyTest, WithoutTheTaxTableEveryLevelKeepsOne) {
    dir.WriteFile("db/tax_stab.csv", "level;tax\r\n-3;-50\r\n");
    ASSERT_TRUE(LoadStabilityTable());
    // A table with a single row still loads. The value differs from 1 on purpose, so the failed
    // load below can be seen to reset it.
    EXPECT_FLOAT_EQ(GetStabilityTaxFactorOfLevel(-3), 0.5f);
    dir.WriteFile("db/other.csv", "");
    // The loader's path starts with db/, so from inside that folder the table is not found.
    const test::InFolder elsewhere(dir.Path() / "db"); // a folder without the table
    EXPECT_FALSE(LoadStabilityTable());
    EXPECT_TRUE(BoxShown("excel file not found"));
    EXPECT_FLOAT_EQ(GetStabilityTaxFactorOfLevel(-3), 1.0f);
}

TEST_F(TechnologyTest, StabilityStaysWithinMinusThreeAndThree) {
    struct Case {
        int32_t start, change, after;
    };
    const Case cases[] = {{3, 1, 3}, {-3, -2, -3}, {0, 2, 2}, {1, -3, -2}, {2, 9, 3}};
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(2);
        EXPECT_EQ(country.m_technology.stability.level, 3); // a new country
        country.m_technology.stability.SetLevel(c.start);
        // The two methods take the size of the change as a positive number, so the sign of the
        // case picks the method.
        if (c.change >= 0)
            country.IncreaseStability(c.change);
        else
            country.DecreaseStability(-c.change);
        EXPECT_EQ(country.m_technology.stability.level, c.after) << c.start << " " << c.change;
    }
    EXPECT_EQ(ClampStability(9), 3);
    EXPECT_EQ(ClampStability(-9), -3);
    CCountry& country = Make(3);
    // A new country starts at the top level, 3, so it has to drop one before it can advance.
    EXPECT_FALSE(country.m_technology.stability.CanAdvance());
    country.DecreaseStability(1);
    EXPECT_TRUE(country.m_technology.stability.CanAdvance());
}

TEST_F(TechnologyTest, RaisingStabilityCostsByCitiesReligionAndTradingPosts) {
    // Provinces 5..8: a colony, a city of the state religion, an Orthodox and
    // a Sunni city; trading posts in 9 and 10.
    for (int id : {5, 6, 7, 8, 9, 10})
        GetProvince(id)->religion = RELIGION_CATHOLIC;
    GetProvince(7)->religion = RELIGION_ORTHODOX;
    GetProvince(8)->religion = RELIGION_SUNNI;
    CCountry& country = Make(2);
    ASSERT_EQ(Read(country, "city = { location = 5 population = 100 } "
                            "city = { location = 6 population = 800 } "
                            "city = { location = 7 population = 800 } "
                            "city = { location = 8 population = 800 } "
                            "tradingpost = { location = 9 } tradingpost = { location = 10 } "
                            "ownedprovinces = { 5 6 7 8 9 10 } }"),
              FIELD_BLOCK_END);
    struct Case {
        int32_t religion;
        float costModifier;
        int32_t cost;
    };
    // Each owned place adds its part: the colony 5 whatever the religion, a city of the state
    // religion 20, and each trading post 2. Another faith costs 50, 60 or 100 depending on the
    // pair, so the same provinces give 179 for a Catholic state and 149 for a Sunni one.
    const Case cases[] = {
        {RELIGION_CATHOLIC, 0.0f, 5 + 20 + 50 + 100 + 4},
        {RELIGION_CATHOLIC, 0.5f, 268}, // 179 x 1.5, truncated
        {RELIGION_SUNNI, 0.0f, 5 + 60 + 60 + 20 + 4},
        {RELIGION_PAGAN, 0.0f, 5 + 60 + 60 + 60 + 4},
        {RELIGION_PROTESTANT, 0.0f, 5 + 50 + 50 + 100 + 4},
    };
    for (const Case& c : cases) {
        // The state religion is switched in the global table, so one set of provinces serves all
        // the cases.
        s_religions[2] = c.religion;
        country.m_inflation = c.costModifier;
        EXPECT_EQ(StabilityCost(country), c.cost) << c.religion << " " << c.costModifier;
        // The stability track's price is given even though the country is at level 3 and could not
        // buy it.
        EXPECT_EQ(country.m_technology.stability.GetNextLevelCost(), c.cost);
    }
    for (int id : {5, 6, 7, 8, 9, 10}) {
        GetProvince(id)->SetCity(nullptr);
        GetProvince(id)->SetTradingPost(nullptr);
        GetProvince(id)->religion = RELIGION_PROTESTANT;
    }
}

} // namespace
