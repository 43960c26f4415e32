// The country's table of monarchs to come, the reigning figure's values
// with a minister standing in, a random reign, and the reigning monarch of a
// saved game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "engine/Random.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/Monarch.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/military/MilitaryBlockFixture.h"
#include "world/ScenarioSteps.h"

namespace {

class MonarchTableTest : public test::MilitaryBlockTest {
protected:
    void SetUp() override {
        MilitaryBlockTest::SetUp();
        SetCountryTagSource(FindCountryTagOfNumber);
        g_countryController.fill(0);
    }
    void TearDown() override {
        reader.Close();
        DeleteAllCountries();
        MilitaryBlockTest::TearDown();
    }
};

TEST_F(MonarchTableTest, HistoricalMonarchsAreReadRegisteredAndWrittenBack) {
    CCountry* country = CCountry::Create(1);
    ASSERT_NE(country, nullptr);
    OpenText("monarchtable = { historicalmonarch = { id = { type = 6 id = 41 } name = \"Henry\" "
             "startdate = { year = 1610 } ADM = 7 DIP = 3 MIL = 5 } "
             "monarch = { name = \"Stray\" } "
             "historicalmonarch = { id = { type = 6 id = 42 } name = \"Anne\" ADM = 4 } } }");
    reader.currentCountry = country;
    ASSERT_EQ(country->Read(reader), FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Monarchtable : Unexpected field"));
    const CMonarchTable& table = country->m_monarchTable;
    ASSERT_EQ(table.GetCount(), 2u);
    EXPECT_TRUE(table.GetMonarchs()[0]->IsHistorical());
    EXPECT_EQ(table.GetMonarchs()[0]->adm, 7);
    EXPECT_EQ(table.GetMonarchs()[1]->GetLeader().GetName(), "Anne");
    // Registered with the leader registry under its id.
    EXPECT_NE(ResolveId(ObjectId(6, 41)), nullptr);

    const std::string first = Print(KW_MONARCHTABLE, table.Write());
    EXPECT_NE(first.find("historicalmonarch"), first.rfind("historicalmonarch"));
    CMonarchTable again;
    reader.Close();
    OpenBlock(first);
    reader.currentCountry = country;
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(again.GetCount(), 2u);
    EXPECT_EQ(Print(KW_MONARCHTABLE, again.Write()), first);
}

TEST_F(MonarchTableTest, TheMinisterStandsInForTheMonarchItMatches) {
    CCountry* country = CCountry::Create(2);
    ASSERT_NE(country, nullptr);
    // Without a monarch every value is 3.
    EXPECT_EQ(country->GetMonarchAdm(), 3);
    EXPECT_EQ(country->GetMonarchMil(), 3);
    const float diplomatsWithoutMonarch = country->GetYearlyDiplomats();

    auto monarch = std::make_unique<CHistoricalMonarch>();
    monarch->GetLeader().SetId(ObjectId(6, 50));
    monarch->adm = 12; // held at 9
    monarch->dip = 4;
    monarch->mil = 6;
    country->m_monarch.reset(monarch.release());
    EXPECT_EQ(country->GetMonarchAdm(), 9);
    EXPECT_EQ(country->GetMonarchDip(), 4);
    EXPECT_EQ(country->GetMonarchMil(), 6);

    country->m_minister.SetId(ObjectId(6, 50));
    country->m_minister.adm = 2;
    country->m_minister.dip = 8;
    country->m_minister.mil = 11;
    EXPECT_EQ(country->GetMonarchAdm(), 2);
    EXPECT_EQ(country->GetMonarchDip(), 8);
    EXPECT_EQ(country->GetMonarchMil(), 9);
    EXPECT_EQ(country->GetBudgetBoostBase(), 4); // pagan: 2 x ADM
    // The yearly diplomats' king term follows the reigning DIP: 8 - 5
    // against at least 1 without a monarch.
    EXPECT_FLOAT_EQ(country->GetYearlyDiplomats() - diplomatsWithoutMonarch, 2.0f);

    // Removing the minister brings the monarch's own values back.
    COVSimpleEvent remove(EVT_REMOVE_MINISTER, country->GetId());
    country->HandleMessage(remove);
    EXPECT_EQ(country->GetMonarchDip(), 4);
    EXPECT_EQ(country->GetBudgetBoostBase(), 18);
}

TEST_F(MonarchTableTest, ARandomReignLastsFiveToFortyFourYears) {
    GameSrand(7);
    int shortest = 1000;
    int longest = 0;
    for (int i = 0; i < 400; ++i) {
        CMonarch monarch;
        monarch.SetRandomReign();
        const CLeader& leader = monarch.GetLeader();
        EXPECT_EQ(leader.startDate, kToday);
        EXPECT_EQ(leader.endDate.day, kToday.day);
        EXPECT_EQ(leader.endDate.month, kToday.month);
        const int years = leader.endDate.year - kToday.year;
        shortest = std::min(shortest, years);
        longest = std::max(longest, years);
    }
    EXPECT_EQ(shortest, 5);
    EXPECT_EQ(longest, 44);
}

// A random monarch the game drew is replaced at the end of its reign in the
// game that was saved; read from the saved game it is so too: once the file
// is read, its replacement request is posted for the end of its reign. The
// file does not say which monarchs were drawn: one of the shared kind was
// drawn at the start; a monarch whose country's table holds an heir to come
// is one a scenario named and reigns until that heir, as it did; any other
// that is not historical was drawn in play.
TEST_F(MonarchTableTest, ARandomMonarchReadFromASavedGameIsStillReplacedAtTheEndOfItsReign) {
    g_scheduler.Clear();
    struct Case {
        uint32_t number;
        const char* block;
        bool replaced;
    } cases[] = {
        {1,
         "monarch = { id = { type = 65532 id = 7 } name = \"Drawn\" "
         "startdate = { year = 1492 month = january day = 1 } "
         "deathdate = { year = 1530 month = may day = 4 } } }",
         true},
        {2,
         "monarch = { id = { type = 4712 id = 18 } name = \"Given\" "
         "startdate = { year = 1585 month = march day = 3 } "
         "deathdate = { year = 1609 month = october day = 20 } } "
         "monarchtable = { historicalmonarch = { id = { type = 6 id = 44 } name = \"Heir\" "
         "startdate = { year = 1609 month = october day = 21 } "
         "deathdate = { year = 1640 month = may day = 1 } } } }",
         false},
        {3,
         "historicalmonarch = { id = { type = 6 id = 43 } name = \"Listed\" "
         "startdate = { year = 1580 month = march day = 3 } "
         "deathdate = { year = 1610 month = october day = 20 } } }",
         false},
        {4,
         "monarch = { id = { type = 4712 id = 19 } name = \"Drawn in play\" "
         "startdate = { year = 1590 month = may day = 4 } "
         "deathdate = { year = 1611 month = may day = 4 } } }",
         true},
        {5,
         "monarch = { id = { type = 4712 id = 20 } name = \"Drawn after the last heir\" "
         "startdate = { year = 1595 month = june day = 2 } "
         "deathdate = { year = 1612 month = june day = 2 } } "
         "monarchtable = { historicalmonarch = { id = { type = 6 id = 45 } name = \"Bygone\" "
         "startdate = { year = 1560 month = june day = 1 } "
         "deathdate = { year = 1595 month = june day = 1 } } } }",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CCountry* country = CCountry::Create(c.number);
        ASSERT_NE(country, nullptr);
        reader.Close();
        OpenText(c.block);
        reader.currentCountry = country;
        ASSERT_EQ(country->Read(reader), FIELD_BLOCK_END);
        ASSERT_NE(country->m_monarch, nullptr);
    }
    // The load's step once the whole file is read.
    ASSERT_NE(g_scenarioSteps.succeedDrawnMonarchsOfSavedGame, nullptr);
    g_scenarioSteps.succeedDrawnMonarchsOfSavedGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const CCountry* country = CountryOfNumber(c.number);
        std::vector<COVEvent*> requests;
        g_scheduler.ForEachEvent([&](COVEvent* event) {
            if (event->GetType() == EVT_REQUEST_REPLACEMENT_MONARCH &&
                event->Payload().Get(ReplacementMonarchPayload::kCountry) == c.number)
                requests.push_back(event);
        });
        ASSERT_EQ(requests.size(), c.replaced ? 1u : 0u);
        if (!c.replaced)
            continue;
        EXPECT_EQ(requests[0]->GetReceiver(), g_leaderRequestsId);
        EXPECT_EQ(requests[0]->GetDueDate(), country->m_monarch->GetLeader().endDate);
        EXPECT_EQ(requests[0]->Payload().Get(ReplacementMonarchPayload::kMonarch),
                  country->m_monarch->GetId());
    }
    g_scheduler.Clear();
}

} // namespace
