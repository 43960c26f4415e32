/*
 * Reads scenario text into the shared g_globals, prints it back and compares values, text and
 * message boxes, then does the same kind of check on the tables, the establishment slots and the
 * monthly and yearly work. The country code is replaced through hook tables: SetUp saves them,
 * points them at small functions over a fixed tag list, a list of existing country numbers and
 * some counters, and TearDown puts them back. A test therefore sets the plain variables first,
 * reads a block or sends an event next, and looks at g_globals or the counters last. The demo
 * tables are loaded outside the fixture, so that test saves and restores its own hook.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/DataTree.h"
#include "data/KeptBlock.h"
#include "data/SaveWriter.h"
#include "data/ScenarioHeader.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "tests/world/SaveBlockFixture.h"
#include "world/Globals.h"
#include "world/GlobalsTreaties.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"

namespace {

// A tag's position is its country number, so ENG is 1, FRA 2, HAB 3 and HOL 4. The expected
// numbers in the tests rest on this order; add new tags at the end.
const char* const kTags[] = {"", "ENG", "FRA", "HAB", "HOL", "MIN"};

// Searches from slot 1, so 0 is free to mean that no country has the tag, as with QQQ.
int32_t NumberOfTag(const char* tag) {
    for (int32_t n = 1; n < static_cast<int32_t>(std::size(kTags)); ++n)
        if (std::strcmp(kTags[n], tag) == 0)
            return n;
    // The readers tested here treat this 0 as an unknown country: they report it or pass over what
    // belongs to it.
    return 0;
}

// The reverse of NumberOfTag. Number 0 and numbers past the list give null; the unsigned parameter
// turns a negative number into a large one, which fails the size check.
const char* TagOf(uint32_t number) {
    return number > 0 && number < std::size(kTags) ? kTags[number] : nullptr;
}

// The countries that exist in a test, by number.
std::vector<int32_t> g_existing;
// Existence is all the code under test asks about, so the address of the list serves as a non-null
// mark and no CCountry has to be built. Following the pointer would be undefined behaviour.
CCountry* ExistingCountry(int32_t number) {
    for (int32_t n : g_existing)
        if (n == number)
            return reinterpret_cast<CCountry*>(&g_existing); // only compared with null
    return nullptr;
}

// These four stand at namespace scope because the hook lambdas capture nothing: the first two
// count calls, the other two are the figures the hooks hand back.
int g_elections = 0;
int g_staleWarChecks = 0;
uint32_t g_wars = 0;
uint32_t g_alliances = 0;

// Gives each test a fresh g_globals and its own country hooks. The hook tables and g_globals are
// global, so whatever a test changes there must be undone before the next one runs.
class GlobalsTest : public test::SaveBlockTest {
protected:
    void SetUp() override {
        SaveBlockTest::SetUp();
        // The copies are taken before the first hook is replaced; taken later, TearDown would
        // restore the test's own functions.
        m_header = g_scenarioHeaderHooks;
        m_treaties = g_globalsTreaties;
        m_provinceCountries = g_provinceCountries;
        m_globalsCountries = g_globalsCountries;
        // This hook turns tags into numbers for reading, and the source set next turns numbers
        // into tags for writing. Both use kTags, which is why an emperor read as FRA is held as 2
        // and printed as FRA again.
        g_scenarioHeaderHooks.findCountryByTag = &NumberOfTag;
        SetCountryTagSource(&TagOf);
        g_provinceCountries.countryOfNumber = &ExistingCountry;
        g_globalsTreaties.electEmperor = [] { ++g_elections; };
        g_globalsTreaties.endStaleWars = [] { ++g_staleWarChecks; };
        g_globalsTreaties.warCount = [] { return g_wars; };
        g_globalsTreaties.allianceCount = [] { return g_alliances; };
        // No country exists unless a test fills the list, so a test about the emperor's election
        // has to state who exists.
        g_existing.clear();
        g_elections = g_staleWarChecks = 0;
        g_wars = g_alliances = 0;
        g_fantasyMode = 0;
        // Assigning a new object drops whatever an earlier test left in flags, progress and dates.
        g_globals = CGlobals();
    }
    void TearDown() override {
        g_globals = CGlobals();
        g_scenarioHeaderHooks = m_header;
        g_globalsTreaties = m_treaties;
        g_provinceCountries = m_provinceCountries;
        g_globalsCountries = m_globalsCountries;
        // The tag source is cleared rather than restored, as no earlier value was saved for it.
        SetCountryTagSource(nullptr);
        g_fantasyMode = 0;
        SaveBlockTest::TearDown();
    }

    // Reads "globaldata = { ... }" into g_globals.
    int32_t ReadGlobals(const std::string& text) {
        // OpenBlock gets the fixture's reader ready on the text. The result is FIELD_BLOCK_END
        // when the block was read to its closing brace and FIELD_ERROR when a value refused the
        // file.
        OpenBlock(text);
        return g_globals.Read(reader);
    }

    std::string PrintGlobals() { return Print(KW_GLOBALDATA, g_globals.Write()); }

    // Hands the event straight to g_globals, so nothing else reacts to it. Despite the name it
    // takes other types too, such as EVT_GAME_STARTED.
    void SendTimer(uint32_t type) {
        COVSimpleEvent event(type, g_broadcastId);
        g_globals.HandleEvent(event);
    }

    ScenarioHeaderHooks m_header;
    GlobalsTreatyHooks m_treaties;
    ProvinceCountryHooks m_provinceCountries;
    GlobalsCountryHooks m_globalsCountries;
};

// Mixes the long and short ways of giving the same data: protestant and reformed are separate keys
// here but come back as the first two values of progress. The 150 is above the cap on purpose.
const char kFullBlock[] =
    "globaldata = {\n"
    "  startdate = { year = 1560 month = march day = 3 }\n"
    "  enddate = { year = 1620 month = december day = 29 }\n"
    "  name = \"The Amber Coast\" desc = \"a quiet age\" emperor = FRA dutch = yes\n"
    "  protestant = 12.5 reformed = 150\n"
    "  discoveries = { america = yes pacific = yes asia = no }\n"
    "  establishments = { colonyamerica = yes tpjapan = yes }\n"
    "  flags = { 1 3 }\n"
    "}\n";

TEST_F(GlobalsTest, ReadsEveryKeyAndWritesTheBlockInItsOrder) {
    g_gameTimer.reset(); // without a game clock the stored start date is written
    ASSERT_EQ(ReadGlobals(kFullBlock), FIELD_BLOCK_END);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    // Months count from 0, so march is 2 and december 11, while the day is held as the file gives
    // it.
    EXPECT_EQ(g_globals.startDate, CDate(3, 2, 1560));
    EXPECT_EQ(g_globals.endDate, CDate(29, 11, 1620));
    EXPECT_EQ(g_globals.name, "The Amber Coast");
    EXPECT_EQ(g_globals.emperor, 2u);
    EXPECT_TRUE(g_globals.dutch);
    EXPECT_FLOAT_EQ(g_globals.progress[0], 12.5f);
    EXPECT_FLOAT_EQ(g_globals.progress[1], 101.0f); // capped
    // A flag's index is the place of its keyword in the written block: america is 0 and pacific 15
    // among the discoveries. Establishments start at 1 instead, so colonyamerica is 1 and tpjapan
    // 7.
    EXPECT_TRUE(g_globals.discoveries.flags[0]);
    EXPECT_TRUE(g_globals.discoveries.flags[15]);
    EXPECT_TRUE(g_globals.establishments.flags[1]);
    EXPECT_TRUE(g_globals.establishments.flags[7]);
    EXPECT_TRUE(g_globals.EventFlag(1));
    EXPECT_TRUE(g_globals.EventFlag(3));
    EXPECT_FALSE(g_globals.EventFlag(2));

    const std::string printed = Flat(PrintGlobals());
    // Pins the order of the fields, which does not follow the input. No desc appears because the
    // fantasy setting is off, dutch has no field of its own, and the two single progress keys are
    // folded into the progress list, with 150 written as 101.
    EXPECT_EQ(printed,
              "globaldata = { startdate = { year = 1560 month = march day = 3 } "
              "enddate = { year = 1620 month = december day = 29 } "
              "name = \"The Amber Coast\" emperor = FRA "
              "discoveries = { america = yes asia = no quebec = no greatlake = no capehorn = no "
              "goodhope = no hudsonbay = no alaska = no panama = no inlandchina = no amazones = no "
              "northam = no india = no kamtchatska = no california = no pacific = yes "
              "australia = no } "
              "establishments = { colonyamerica = yes colonyafrica = no colonysiberia = no "
              "colonyoceania = no tpindia = no tpchina = no tpjapan = yes } "
              "flags = { 1 3 } progress = { 12.500000 101.000000 0.000000 0.000000 0.000000 } } ");
}

// Covers the route of a saved game: read, let the clock run on, write, read that text into an
// empty object and write again.
TEST_F(GlobalsTest, ABlockReadBackWritesTheSameBytes) {
    ASSERT_EQ(ReadGlobals(kFullBlock), FIELD_BLOCK_END);
    // The clock took the file's start date; the game has run on to the day
    // it is saved.
    EXPECT_TRUE(g_gameTimer->GetDate() == CDate(3, 2, 1560));
    // With a clock present the writer takes its date as startdate, so moving the clock from 1560
    // to 1600 must show in the text although g_globals.startDate was read as 1560.
    g_gameTimer->currentDate = kToday;
    g_fantasyMode = 1;
    const std::string first = PrintGlobals();
    // A saved game starts on the day it was saved.
    EXPECT_NE(Flat(first).find("startdate = { year = 1600 month = may day = 10 }"),
              std::string::npos);
    // In the fantasy setting the word fantasy is written as desc, not the text that was read.
    EXPECT_NE(first.find("desc = \"fantasy\""), std::string::npos);

    // Without this reset, fields the second read missed would keep their old values and the
    // comparison would still pass.
    g_globals = CGlobals();
    ASSERT_EQ(ReadGlobals(first), FIELD_BLOCK_END);
    // Reading the saved text sets the clock to its startdate, the same day as before, so the
    // second print needs no help. The texts are compared without Flat, so spacing and line breaks
    // count too.
    EXPECT_EQ(PrintGlobals(), first);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

TEST_F(GlobalsTest, TheTreatiesAreReadAndWrittenThroughTheCountries) {
    // Static, because a lambda without captures can still reach it; cleared by hand, because it
    // outlives a single run of the test.
    static std::vector<std::string> read;
    read.clear();
    g_globalsTreaties.readAlliance = [](CFieldReader& in) {
        read.push_back("alliance");
        CDataBlock dropped;
        // A read hook has to consume its whole block and pass the result on. If it left part of
        // the block unread, the outer reader would take the inner fields for its own.
        return ReadDataTree(in, dropped);
    };
    g_globalsTreaties.readWar = [](CFieldReader& in) {
        read.push_back("war");
        CDataBlock dropped;
        return ReadDataTree(in, dropped);
    };
    g_globalsTreaties.writeAlliances = [](CSaveWriter& out) {
        // Opening and closing at once gives an empty block; the war hook reaches the same shape by
        // writing an empty node, so both ways of writing are covered.
        out.Field(KW_ALLIANCE).Open();
        out.Close();
    };
    g_globalsTreaties.writeWars = [](CSaveWriter& out) {
        out.Field(KW_WAR).Node(new CDataBlock());
    };
    // Two alliance blocks with a war between them show that a key may repeat. The name at the end
    // is found only if each hook stopped exactly at its closing brace.
    ASSERT_EQ(ReadGlobals("globaldata = { alliance = { a = 1 } war = { b = { c = 2 } } "
                          "alliance = { } name = \"After\" }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(read, (std::vector<std::string>{"alliance", "war", "alliance"}));
    EXPECT_EQ(g_globals.name, "After");
    const std::string printed = Flat(PrintGlobals());
    EXPECT_NE(printed.find("establishments = { "), std::string::npos);
    // The treaties belong between establishments and flags, alliances before wars. Comparing
    // positions leaves the rest of the text free to change.
    EXPECT_LT(printed.find("establishments = {"), printed.find("alliance = { }"));
    EXPECT_LT(printed.find("alliance = { }"), printed.find("war = { }"));
    EXPECT_LT(printed.find("war = { }"), printed.find("flags = {"));

    // Without the countries the treaty blocks are passed over whole.
    g_globalsTreaties.readAlliance = nullptr;
    g_globalsTreaties.readWar = nullptr;
    // The nested block makes the skipping count braces: stopping at the first closing brace would
    // end the read too early and lose the name.
    ASSERT_EQ(ReadGlobals("globaldata = { war = { b = { c = 2 } } name = \"Skipped\" }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(g_globals.name, "Skipped");
}

// Each case puts one bad field in front of a good one. The read has to show the report, leave the
// bad field behind and still reach the name.
TEST_F(GlobalsTest, BadInputIsReportedAndTheBlockReadOn) {
    struct Case {
        const char* text;
        const char* report;
    };
    // The cases cover a plain word where a block is needed, a value out of range, an unknown key
    // with and without a block, an unknown word or country, and unknown keys inside inner blocks.
    const Case cases[] = {
        {"progress = 5", "Global progress - No left curly brace"},
        {"flags = 2", "Global flags - No left curly brace"},
        {"flags = { 2 9 }", "Global flags - Illegal flag"},
        {"weather = rain", "Globals : Unexpected field"},
        {"weather = { rain = { heavy = yes } }", "Globals : Unexpected field"},
        {"dutch = maybe", "Illegal Argument"},
        {"emperor = QQQ", "Globals : Unknown country"},
        {"discoveries = yes", "No Left Curly"},
        {"discoveries = { atlantis = yes }", "Discoveries : Unexpected field"},
        {"establishments = { colonymars = yes }", "Establishments : Unexpected field"},
        {"startdate = { year = 1500 hour = 3 }", "Date : Unexpected field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Needed in every round: a name left over from the case before would make the last checks
        // pass without anything being read.
        g_globals = CGlobals();
        boxes.texts.clear();
        const std::string text = std::string("globaldata = { ") + c.text + " name = \"Next\" }";
        EXPECT_EQ(ReadGlobals(text), FIELD_BLOCK_END);
        EXPECT_TRUE(BoxShown(c.report));
        EXPECT_EQ(g_globals.name, "Next"); // the block was read on
        // An unknown tag such as QQQ must not overwrite the emperor with the 0 that the lookup
        // returns.
        EXPECT_EQ(g_globals.emperor, CGlobals::kDefaultEmperor);
    }
}

TEST_F(GlobalsTest, ADayOutsideTheMonthIsReportedAndHeldAtItsLastDay) {
    // Days run from 0 to 29 here, so 45 is held at 29 and -3 at 0. Month and year keep what the
    // file said.
    ASSERT_EQ(ReadGlobals("globaldata = { startdate = { year = 1500 month = may day = 45 } "
                          "enddate = { year = 1600 day = -3 } }"),
              FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Globals : Illegal day"));
    EXPECT_EQ(g_globals.startDate, CDate(29, 4, 1500));
    // This date names no month, so only the day and the year are checked.
    EXPECT_EQ(g_globals.endDate.day, 0);
    EXPECT_EQ(g_globals.endDate.year, 1600);
}

// A start year no game runs from (or an end year none reaches) refuses the
// file at once: the line names the field, and the reader goes no further.
TEST_F(GlobalsTest, AStartOrEndYearOutsideTheGamesYearsRefusesTheFile) {
    // The accepted years run from 1 to 9999, so 0 and 10000 lie just outside. A word in place of
    // the number is refused like a bad year, not read as a default.
    const char* const cases[] = {
        "startdate = { year = 99999 }", "startdate = { year = 32767 }",
        "startdate = { year = 32768 }", "startdate = { year = 65535 }",
        "startdate = { year = -1 }",    "startdate = { year = -5 }",
        "startdate = { year = 0 }",     "startdate = { year = soon }",
        "enddate = { year = 10000 }",   "enddate = { year = -1 }",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        g_globals = CGlobals();
        boxes.texts.clear();
        // Unlike a bad day, which is corrected and read past, a bad year ends the read with
        // FIELD_ERROR.
        EXPECT_EQ(ReadGlobals(std::string("globaldata = { ") + text + " name = \"Next\" }"),
                  FIELD_ERROR);
        EXPECT_TRUE(BoxShown("(Date : Year out of range) 'year = "));
        // The name stands after the bad date, so it stays unset only if the reader really stopped
        // there.
        EXPECT_NE(g_globals.name, "Next");
    }
    g_globals = CGlobals();
    // The two limits themselves are valid.
    EXPECT_EQ(ReadGlobals("globaldata = { startdate = { year = 1 } enddate = { year = 9999 } }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(g_globals.startDate.year, 1);
    EXPECT_EQ(g_globals.endDate.year, 9999);
}

TEST_F(GlobalsTest, ProgressValuesAreCappedAndTheFlagsReplaced) {
    // Set beforehand to show that a flags block replaces the whole set: the file lists only 0, so
    // flag 4 has to be clear afterwards.
    g_globals.eventFlags[4] = true;
    // The cap is 101, not 100: 150 falls to 101, while 101 and 100.5 stay as they are. There is no
    // lower limit at zero, so -1 is kept.
    ASSERT_EQ(ReadGlobals("globaldata = { progress = { 150 2.5 101 -1 100.5 } flags = { 0 } }"),
              FIELD_BLOCK_END);
    EXPECT_FLOAT_EQ(g_globals.progress[0], 101.0f);
    EXPECT_FLOAT_EQ(g_globals.progress[1], 2.5f);
    EXPECT_FLOAT_EQ(g_globals.progress[2], 101.0f);
    EXPECT_FLOAT_EQ(g_globals.progress[3], -1.0f);
    EXPECT_FLOAT_EQ(g_globals.progress[4], 100.5f);
    EXPECT_TRUE(g_globals.EventFlag(0));
    EXPECT_FALSE(g_globals.EventFlag(4));
}

TEST_F(GlobalsTest, DiscoveryFlagsTakeYesAndAnyOtherWordClears) {
    // Both flags start set, since clearing can't be told from doing nothing on a flag that is
    // already 0.
    g_globals.establishments.flags[7] = 1;
    g_globals.discoveries.flags[1] = 1;
    ASSERT_EQ(ReadGlobals("globaldata = { establishments = { tpjapan = no tpindia = yes } "
                          "discoveries = { asia = perhaps australia = yes } }"),
              FIELD_BLOCK_END);
    // Index 7 is tpjapan, cleared by no, and index 5 is tpindia, set by yes. For asia the word
    // perhaps counts as a no.
    EXPECT_EQ(g_globals.establishments.flags[7], 0);
    EXPECT_EQ(g_globals.establishments.flags[5], 1);
    EXPECT_EQ(g_globals.discoveries.flags[1], 0);
    EXPECT_EQ(g_globals.discoveries.flags[16], 1);
}

// Claim returns the slot a province wins in the table, or 0 if it wins none, and marks that slot
// so that it can't be won twice.
TEST_F(GlobalsTest, EstablishmentsAreClaimedOnceInSlotOrder) {
    CProvince province;
    province.continent = 1;
    province.SetCity(std::make_unique<CCity>());
    Establishments table;
    EXPECT_EQ(table.Claim(province), 1u);
    EXPECT_EQ(table.Claim(province), 0u); // America is taken
    // Index 0 belongs to no establishment keyword, yet it is set after these calls. Code that
    // walks the flags for real establishments should start at 1.
    EXPECT_EQ(table.flags[0], 1);

    // A city and a trading post: the city slots come first.
    CProvince both;
    // Continent 4 with a city fits slot 4, and region 14 with a trading post fits slot 5. One
    // province can win both, but a single call gives out one slot, so the third call finds nothing
    // left.
    both.continent = 4;
    both.region = 14;
    both.SetCity(std::make_unique<CCity>());
    both.SetTradingPost(std::make_unique<CTradingPost>());
    EXPECT_EQ(table.Claim(both), 4u);
    EXPECT_EQ(table.Claim(both), 5u);
    EXPECT_EQ(table.Claim(both), 0u);

    struct Case {
        int32_t continent;
        int32_t region;
        bool city;
        bool post;
        uint32_t slot;
    };
    // Colonies need a city and trading slots a post: region 18 with a post gives 7, with a city 0.
    // The last row has neither building, so its fitting places win nothing.
    const Case cases[] = {
        {5, 0, true, false, 2},  {0, 13, true, false, 3}, {0, 15, false, true, 6},
        {0, 18, false, true, 7}, {0, 18, true, false, 0}, {1, 14, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CProvince p;
        p.continent = c.continent;
        p.region = c.region;
        if (c.city)
            p.SetCity(std::make_unique<CCity>());
        if (c.post)
            p.SetTradingPost(std::make_unique<CTradingPost>());
        // A new table for each case, as a slot taken in an earlier round would return 0.
        Establishments fresh;
        EXPECT_EQ(fresh.Claim(p), c.slot);
    }
}

// ---------------------------------------------------------------------------
// The tables of the db folder

TEST_F(GlobalsTest, TheYearPicksTheRow) {
    // Pairs such as 1519 and 1520 fix the exact year a row begins. Years before 1520 share row 0,
    // and from 1760 on the last row serves. Rows 4 and 5 are sampled at single years, so their
    // first years are not pinned here.
    const std::pair<int32_t, uint32_t> cases[] = {{1400, 0}, {1519, 0}, {1520, 1}, {1559, 1},
                                                  {1560, 2}, {1614, 2}, {1615, 3}, {1665, 4},
                                                  {1700, 5}, {1759, 5}, {1760, 6}, {1820, 6}};
    for (const auto& [year, row] : cases)
        EXPECT_EQ(CYearTable::RowOfYear(year), row) << year;

    CYearTable table;
    table.Set(0, 1, 0.5f);
    table.Set(1, 1, 1.5f);
    table.Set(6, 1, 6.5f);
    // GetValue takes only the country and finds the row from the clock's year: 1519 reads row 0
    // and 1520 row 1. A test that forgets to set the clock reads whichever row the date happens to
    // give.
    g_gameTimer->currentDate = CDate(0, 0, 1519);
    EXPECT_FLOAT_EQ(table.GetValue(1), 0.5f);
    g_gameTimer->currentDate = CDate(0, 0, 1520);
    EXPECT_FLOAT_EQ(table.GetValue(1), 1.5f);
    g_gameTimer->currentDate = CDate(0, 0, 1760);
    EXPECT_FLOAT_EQ(table.GetValue(1), 6.5f);
    // A country without a value and a number far beyond the table both read as 0, so callers can't
    // tell the two apart.
    EXPECT_FLOAT_EQ(table.GetValue(99), 0.0f);
    EXPECT_FLOAT_EQ(table.GetValue(1000000), 0.0f);
}

TEST_F(GlobalsTest, TheMinColumnServesEveryCountryButThoseNamedAfterIt) {
    // The first line is a title and the second names the columns up to END. Figures are
    // hundredths, so 250 is held as 2.5. Rows are stored by their order in the file: the 1500 line
    // is row 0 and the 1520 line row 1.
    dir.WriteFile("db/colonists.csv", "Colonists a year;;;\r\n"
                                      "YEAR;MIN;ENG;END\r\n"
                                      "1500;100;250\r\n"
                                      "1520;50;300;\r\n");
    CYearTable table;
    EXPECT_EQ(table.Load("db\\colonists.csv"), 0u);
    // Columns are applied from left to right: MIN first gives every country 1.0, then the ENG
    // column overwrites country 1 with 2.5. Country 98 has no column and keeps the 1.0.
    EXPECT_FLOAT_EQ(table.Get(0, 1), 2.5f);
    EXPECT_FLOAT_EQ(table.Get(0, 2), 1.0f);
    EXPECT_FLOAT_EQ(table.Get(0, 98), 1.0f);
    EXPECT_FLOAT_EQ(table.Get(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(table.Get(1, 3), 0.5f);
    // The file has no third data line, so row 2 keeps its zeros.
    EXPECT_FLOAT_EQ(table.Get(2, 3), 0.0f);

    // A column before "MIN" is overridden by it.
    dir.WriteFile("db/traders.csv", "x\nYEAR;ENG;MIN;END\n1500;250;100\n");
    CYearTable traders;
    EXPECT_EQ(traders.Load("db\\traders.csv"), 0u);
    // The same rule in reverse: ENG gets 2.5 first, then the MIN column to its right sets it to
    // 1.0. Column order in these files therefore changes the result.
    EXPECT_FLOAT_EQ(traders.Get(0, 1), 1.0f);
}

TEST_F(GlobalsTest, AYearTableKeepsToItsBoundsAndReportsWhatIsLeftOut) {
    std::string text = "title\nYEAR;ENG;QQQ;FRA;END\n";
    // Builds thirteen rows in which ENG holds the row number from 1 and FRA 100 plus the index.
    // The third row gets three extra cells, so one file meets each limit.
    for (int row = 0; row < 13; ++row)
        text += std::to_string(1500 + row) + ";" + std::to_string(row + 1) + ";7;" +
                std::to_string(100 + row) + (row == 2 ? ";5;6;7\n" : "\n");
    dir.WriteFile("db/colonists.csv", text);
    CYearTable table;
    // The unknown tag, the long row 3 and the rows beyond the tenth.
    EXPECT_EQ(table.Load("db\\colonists.csv"), 3u);
    EXPECT_FLOAT_EQ(table.Get(0, 1), 0.01f);
    // The third row still delivers its proper columns, 102 becoming 1.02; just the cells past END
    // are dropped.
    EXPECT_FLOAT_EQ(table.Get(2, 2), 1.02f);
    EXPECT_FLOAT_EQ(table.Get(3, 1), 0.04f); // the row after the long one is whole
    EXPECT_FLOAT_EQ(table.Get(9, 1), 0.10f);
    EXPECT_FLOAT_EQ(table.Get(9, 2), 1.09f);
    // The lookup gives 0 for QQQ, so a column stored without that check would land at country 0.
    for (uint32_t row = 0; row < CYearTable::kRows; ++row)
        EXPECT_FLOAT_EQ(table.Get(row, 0), 0.0f) << "the unknown tag's column went nowhere";
}

TEST_F(GlobalsTest, TheRevoltTableFillsPeriodAndRowSlotsWithinItsBounds) {
    // The figure for a country stands one column to the right of its tag, and the cell under the
    // tag itself holds text. Hence a and b in the rows below, with the numbers behind them.
    std::string text = "YEAR;X;ENG;x;FRA;x;END\n";
    for (int row = 0; row < 15; ++row)
        text += std::to_string(1500 + 20 * row) + ";0;a;" + std::to_string(row + 1) + ";b;" +
                std::to_string(100 + row) + "\n";
    dir.WriteFile("db/revolt.csv", text);
    CRevoltTable table;
    EXPECT_EQ(table.Load("db\\revolt.csv"), 1u); // rows 14 and 15 are left out
    // The arguments are country, period and row slot. The period comes from the year as in the
    // year tables, while the slot is the line's place in the file and does not start again with a
    // new period: 1520 is the second line, so it lies in period 1, slot 2.
    EXPECT_EQ(table.Get(1, 0, 1), 1);            // 1500: period 0, first row slot 1
    EXPECT_EQ(table.Get(2, 0, 1), 100);
    EXPECT_EQ(table.Get(1, 1, 2), 2);   // 1520
    EXPECT_EQ(table.Get(1, 5, 13), 13); // 1740, the thirteenth row
    EXPECT_EQ(table.Get(1, 6, 13), 0);  // 1760 and 1780 are left out

    // "END" ends the table; a row that is cut short keeps zeros.
    dir.WriteFile("db/revolt.csv", "YEAR;X;ENG;x;END\n1500;0;a\nEND\n1500;0;a;9\n");
    EXPECT_EQ(table.Load("db\\revolt.csv"), 0u);
    // This slot held 1 after the first file, so the 0 also shows that Load empties the table
    // before filling it.
    EXPECT_EQ(table.Get(1, 0, 1), 0);
    EXPECT_EQ(table.Get(1, 0, 2), 0);
}

TEST_F(GlobalsTest, InitLoadsTheTablesAndTheRevoltDefinitions) {
    dir.WriteFile("db/revolt.csv", "YEAR;X;ENG;x;END\n1500;0;a;4\n");
    dir.WriteFile("db/colonists.csv", "t\nYEAR;MIN;END\n1500;200\n");
    dir.WriteFile("db/traders.csv", "t\nYEAR;FRA;END\n1500;300\n");
    // HOL gives two lists, QQQ is no known country, and ENG comes after END. Only the first may
    // leave a mark on the provinces.
    dir.WriteFile("db/revolt.txt", "HOL = { minimum = { 240 241 } extra = { 250 } }\n"
                                   "QQQ = { minimum = { 7 } }\n"
                                   "END\nENG = { minimum = { 9 } }\n");
    // Init calls this hook for the body of a definition. It must read up to the closing brace and
    // return the reader's last result, so that Init knows whether to go on.
    g_readCountryDefinition = [](CFieldReader& in, CCountryDefinition& record) {
        // A small stand-in of the countries' reader: the two lists.
        for (;;) {
            const int32_t result = in.ReadFieldOrClose();
            if (result != FIELD_READ)
                return result;
            // Any key other than extra fills the minimum list, which is enough for the two keys in
            // this file.
            in.ReadIntList(in.key.code == KW_EXTRA ? record.extra : record.minimum);
        }
    };
    // g_provinces is shared with other tests, so the provinces named in the file start from 0 here
    // and are put back to 0 at the end.
    for (int32_t id : {7, 9, 240, 241, 250})
        g_provinces[static_cast<size_t>(id)].revoltCountry = 0;
    // A value other than the default, to show that Init sets the emperor back to 3.
    g_globals.emperor = 7;
    g_globals.Init();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(g_globals.emperor, 3u);
    ASSERT_NE(g_scenarioInfo, nullptr);
    EXPECT_EQ(g_globals.revoltTable.Get(1, 0, 1), 4);
    // Country 40 has no column of its own and takes the MIN figure, 200 read as 2.0.
    EXPECT_FLOAT_EQ(g_globals.colonistTable.Get(0, 40), 2.0f);
    EXPECT_FLOAT_EQ(g_globals.traderTable.Get(0, 2), 3.0f);
    EXPECT_EQ(g_provinces[240].revoltCountry, 4);
    EXPECT_EQ(g_provinces[241].revoltCountry, 4);
    // Province 250 is in the extra list, so both lists mark their provinces, while the count of
    // minimum below stays at two.
    EXPECT_EQ(g_provinces[250].revoltCountry, 4);
    EXPECT_EQ(g_provinces[7].revoltCountry, 0);
    EXPECT_EQ(g_provinces[9].revoltCountry, 0); // after END
    ASSERT_NE(g_globals.RevoltDefinition(4), nullptr);
    EXPECT_EQ(g_globals.RevoltDefinition(4)->minimum.GetCount(), 2u);
    EXPECT_EQ(g_globals.RevoltDefinition(99), nullptr);

    // Shutdown has to drop the scenario record and the definitions, as Init is called again
    // further down.
    g_globals.Shutdown();
    EXPECT_EQ(g_scenarioInfo, nullptr);
    EXPECT_EQ(g_globals.RevoltDefinition(4), nullptr);

    // Without the countries' reader the definitions are passed over cleanly.
    boxes.texts.clear();
    g_readCountryDefinition = nullptr;
    // Cleared by hand, so that a 4 left from the first Init isn't taken for a mark made by the
    // second.
    g_provinces[240].revoltCountry = 0;
    dir.WriteFile("db/revolt.txt", "HOL = { minimum = { 240 } capital = 240 }\nEND\n");
    g_globals.Init();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(g_provinces[240].revoltCountry, 0);
    g_globals.Shutdown();

    // Empty files run on, each named in one line of the log.
    dir.WriteFile("log.txt", "");
    dir.WriteFile("db/revolt.txt", "");
    dir.WriteFile("db/traders.csv", "");
    g_globals.Init();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    // The order of the lines shows that the definitions are read before the trader table. The log
    // was emptied just before, and the two other tables still have their files, so nothing else
    // may appear.
    EXPECT_EQ(dir.ReadFile("log.txt"),
              "db\\revolt.txt: the file is empty\ndb\\traders.csv: the table is empty\n");
    g_globals.Shutdown();
    for (int32_t id : {7, 9, 240, 241, 250})
        g_provinces[static_cast<size_t>(id)].revoltCountry = 0;
}

// ---------------------------------------------------------------------------
// The periodic work

TEST_F(GlobalsTest, TheMonthAndTheYearAdvanceTheReformation) {
    g_gameTimer->currentDate = CDate(0, 0, 1600);
    g_globals.eventFlags[3] = true;
    // Progress 0 and the flagged progress 3 each gain 0.01 in a month without wars or alliances.
    SendTimer(EVT_TIMER_MONTH);
    EXPECT_FLOAT_EQ(g_globals.progress[0], 0.01f);
    EXPECT_FLOAT_EQ(g_globals.progress[3], 0.01f);
    EXPECT_FLOAT_EQ(g_globals.progress[4], 0.0f); // not before 1621

    g_wars = 1;
    g_alliances = 7;
    g_gameTimer->currentDate = CDate(0, 0, 1621);
    SendTimer(EVT_TIMER_MONTH);
    // This month adds 0.25 to both values, 0.01 + 0.25 = 0.26, with one war and seven alliances
    // reported by the hooks. The fifth value begins to grow as well, now that the year is 1621.
    EXPECT_FLOAT_EQ(g_globals.progress[0], 0.26f);
    EXPECT_FLOAT_EQ(g_globals.progress[3], 0.26f);
    EXPECT_FLOAT_EQ(g_globals.progress[4], 5 * 0.083333336f);

    g_globals.eventFlags[1] = true;
    // Starts just below the cap, so that the yearly gain has to be cut at 101.
    g_globals.progress[1] = 100.0f;
    SendTimer(EVT_TIMER_YEAR);
    // The yearly step differs by value: progress 0 gains 2 and progress 3 gains 0.5. Flags 1 and 3
    // are set by now, flag 2 is not, and its value stays at 0.
    EXPECT_FLOAT_EQ(g_globals.progress[0], 2.26f);
    EXPECT_FLOAT_EQ(g_globals.progress[1], 101.0f); // capped
    EXPECT_FLOAT_EQ(g_globals.progress[3], 0.76f);
    EXPECT_FLOAT_EQ(g_globals.progress[2], 0.0f); // flag 2 is clear

    // Other messages change nothing.
    SendTimer(EVT_TIMER_TICK_LOOP);
    EXPECT_FLOAT_EQ(g_globals.progress[0], 2.26f);
}

TEST_F(GlobalsTest, TheReformedProgressCountsTheReformedCountries) {
    g_existing = {1, 2, 3};
    // GlobalsTest keeps no copy of these hooks, so the test saves them and puts them back as soon
    // as the event is handled.
    ScenarioStepHooks saved = g_scenarioSteps;
    // Gives one Protestant, one Reformed and one Catholic country, so a count that mixed up the
    // religions would change the sum.
    g_scenarioSteps.stateReligionOf = [](int32_t n) -> int32_t {
        return n == 1 ? RELIGION_PROTESTANT : n == 2 ? RELIGION_REFORMED : RELIGION_CATHOLIC;
    };
    g_globals.eventFlags[2] = true;
    SendTimer(EVT_TIMER_MONTH);
    g_scenarioSteps = saved;
    EXPECT_FLOAT_EQ(g_globals.progress[2], 0.03f);
}

TEST_F(GlobalsTest, OnlyTheHostElectsAnEmperorAndEndsStaleWars) {
    // The emperor's country (3) does not exist.
    g_existing = {1, 2};
    // The start of a game does both jobs at once: country 3 is missing, so one election is held,
    // and the wars are checked.
    SendTimer(EVT_GAME_STARTED);
    EXPECT_EQ(g_elections, 1);
    EXPECT_EQ(g_staleWarChecks, 1);

    BecomeClient();
    SendTimer(EVT_TIMER_MONTH);
    SendTimer(EVT_GAME_STARTED);
    EXPECT_EQ(g_elections, 1) << "a client never elects";
    EXPECT_EQ(g_staleWarChecks, 1);
    // Without a session the game acts as host again; left in place, the checks below would hold
    // for the wrong reason.
    g_netSession = nullptr;

    // Not while the emperor's country exists, nor in the fantasy setting.
    g_existing = {1, 2, 3};
    SendTimer(EVT_TIMER_MONTH);
    EXPECT_EQ(g_elections, 1);
    g_existing = {1, 2};
    g_fantasyMode = 1;
    SendTimer(EVT_TIMER_MONTH);
    EXPECT_EQ(g_elections, 1);
    // One check at the start and one in each of the two host months makes three. Stale wars are
    // thus looked for even when no election is due, and the client's two events add nothing.
    EXPECT_EQ(g_staleWarChecks, 3);
}

} // namespace

namespace {

const char* const kDemoTags[] = {"", "ENG", "FRA", "HAB"};

// The world's tag table lives with the countries: here ENG, FRA and HAB have
// their numbers and every other tag of three capitals (the other nations of
// the revolt table) stands for one further country, 50.
int32_t NumberOfDemoTag(const char* tag) {
    // The three known tags are tried first, so they never fall through to the shared number 50.
    for (int32_t n = 1; n < 4; ++n)
        if (std::strcmp(kDemoTags[n], tag) == 0)
            return n;
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const bool threeCapitals =
        std::strlen(tag) == 3 && capital(tag[0]) && capital(tag[1]) && capital(tag[2]);
    // MIN has the form of a tag but names the column that fills in for all countries, so it must
    // not become country 50. The length is tested before the letters, which keeps tag[2] inside
    // the string.
    return threeCapitals && std::strcmp(tag, "MIN") != 0 ? 50 : 0;
}

TEST(GlobalsDemoWorld, TheDemoTablesLoadWithoutReports) {
    test::InFolder world(test::DemoWorldDir());
    test::BoxRecorder boxes;
    // This is a plain TEST without the fixture, so the hook is saved here and put back after the
    // last Load.
    const ScenarioHeaderHooks saved = g_scenarioHeaderHooks;
    g_scenarioHeaderHooks.findCountryByTag = &NumberOfDemoTag;
    CYearTable colonists;
    CYearTable traders;
    CRevoltTable revolts;
    EXPECT_EQ(colonists.Load("db\\colonists.csv"), 0u);
    EXPECT_EQ(traders.Load("db\\traders.csv"), 0u);
    EXPECT_EQ(revolts.Load("db\\revolt.csv"), 0u);
    g_scenarioHeaderHooks = saved;
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_FLOAT_EQ(colonists.Get(0, 1), 1.5f);
    // Country 50 has to draw its figure from the MIN column, in the last row, which serves from
    // 1760 on.
    EXPECT_FLOAT_EQ(colonists.Get(6, 50), 1.25f); // "MIN"
    // Country 3 is HAB; period 6 begins in 1760, and slot 7 means the seventh line of the file.
    EXPECT_EQ(revolts.Get(3, 6, 7), 1);
}

} // namespace
