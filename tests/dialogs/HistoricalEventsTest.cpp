// The historical monarch events: the table's rows by event number, the
// rows it drops, the names of a monarch's events, and the start messages a
// new monarch's events post.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/seams/CountryMilitary.h"
#include "dialogs/events/HistoricalEvents.h"
#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "net/EventTypes.h"
#include "tests/country/EconomyFixture.h"

namespace {

// These tests write small event tables, load them and check what becomes of each row: the record
// it fills, its name in a monarch's list and the start event it posts. The loader fills
// g_monarchEvents and g_historicalEventCount, which the naming and posting functions then read, so
// every test loads its rows first. Posting also needs the monarch in the leader registry, as event
// dates count from the start of the reign.
constexpr const char* kHeader = "monarch;delay;event;value;p1;p2;p3;text;name;a;b;c;d\r\n";

class HistoricalEventsTest : public test::EconomyTest {
protected:
    void SetUp() override {
        // The base fixture must be set up first, because the lines below use its configuration and
        // folder; TearDown ends with its counterpart.
        EconomyTest::SetUp();
        g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
        std::string texts = "FEOPT_EVENS_NO;No historical events";
        // Fills the row with empty columns up to CTextDatabase::COLUMNS, so the one text stands in
        // the first column.
        for (int i = 1; i < CTextDatabase::COLUMNS; ++i)
            texts += ";";
        dir.WriteFile("config/text.csv", texts + ";\n#EOF;\n");
        g_textDatabase.Load(0);
        g_leaderRegistry = std::make_unique<CLeaderRegistry>();
    }
    void TearDown() override {
        g_leaderRegistry.reset();
        FreeHistoricalMonarchEvents();
        g_textDatabase.Load(0);
        EconomyTest::TearDown();
    }

    // Writes the header and the rows, loads them and returns the number of records kept. The
    // header does not count: no rows give 0, and the load still succeeds.
    uint32_t LoadRows(const std::string& rows) {
        dir.WriteFile("db/historical events monarchs.csv", kHeader + rows);
        EXPECT_TRUE(LoadHistoricalMonarchEvents());
        return g_historicalEventCount;
    }
};

// The event number decides how the parameters are read: event 10 takes plain numbers, event 24
// three country tags, and event 50 a number and a tag. An event number such as 999 keeps its
// record but gets no name.
TEST_F(HistoricalEventsTest, RowsAreReadByTheirEventNumber) {
    const std::string longName(100, 'n');
    ASSERT_EQ(LoadRows("7;0;10;3;11;12;13;Edict;Edict of Grace;;;;\r\n"
                       "7;12;24;0;FRA;QQQ;SPA;x;Triple wedding;;;;\r\n"
                       "7;24;50;0;4;ENG;x;x;Claim on England;;;;\r\n"
                       "8;2;57;5;9;x;x;x;" +
                       longName +
                       ";;;;\r\n"
                       "8;2;7;5;9;x;x;x;Not read;;;;\r\n"
                       "8;3;999;1;1;1;1;1;Never;\r\n"),
              6u);
    const CEventRecord& edict = g_monarchEvents[0];
    EXPECT_EQ(edict.monarch, ObjectId(6, 7));
    EXPECT_EQ(edict.number, 10u);
    EXPECT_EQ(edict.value, 3u);
    EXPECT_EQ(edict.delay, 0u);
    EXPECT_EQ(edict.p1, 11u);
    EXPECT_EQ(edict.p2, 12u);
    EXPECT_EQ(edict.p3, 13u);
    EXPECT_EQ(edict.text, "Edict");
    EXPECT_EQ(edict.name, "Edict of Grace");
    const CEventRecord& wedding = g_monarchEvents[1];
    EXPECT_EQ(wedding.p1, static_cast<uint32_t>(FindCountryByTag("FRA")));
    EXPECT_EQ(wedding.p2, 0u); // no country has the tag
    EXPECT_EQ(wedding.p3, static_cast<uint32_t>(FindCountryByTag("SPA")));
    // For event 24 the text comes from the third parameter, "SPA", and not from the text column,
    // which holds "x".
    EXPECT_EQ(wedding.text, "SPA");
    EXPECT_EQ(wedding.delay, 12u);
    const CEventRecord& claim = g_monarchEvents[2];
    EXPECT_EQ(claim.p1, 4u);
    EXPECT_EQ(claim.p2, static_cast<uint32_t>(FindCountryByTag("ENG")));
    EXPECT_EQ(claim.name, "Claim on England");
    EXPECT_EQ(g_monarchEvents[3].p1, 9u);
    // The name has 100 characters in the file and is cut to kEventTextLength.
    EXPECT_EQ(g_monarchEvents[3].name, std::string(kEventTextLength, 'n'));
    EXPECT_EQ(g_monarchEvents[4].name, ""); // event 7 shows no name
    EXPECT_EQ(g_monarchEvents[5].number, 999u);
    EXPECT_EQ(g_monarchEvents[5].name, "");
}

// Three rows end too early, one of them empty, and leave no record behind. The full row after them
// must become record 0.
TEST_F(HistoricalEventsTest, ShortRowsAreDroppedAndTheNextRowsRead) {
    EXPECT_EQ(LoadRows("7;0;10;3;11;12\r\n"
                       "7;0\n"
                       "\r\n"
                       "7;0;11;0;x;x;x;x;Plague;\r\n"),
              1u);
    EXPECT_EQ(g_monarchEvents[0].name, "Plague");
    FreeHistoricalMonarchEvents();
    EXPECT_EQ(LoadRows(""), 0u);
    EXPECT_EQ(ListCountryEventNames(7), "");
}

// The number asked for is matched with the monarch column. Monarch 3 has four rows, but event 7
// has no name and adds no comma, so the result is "D, E & F".
TEST_F(HistoricalEventsTest, NamesJoinWithCommasAndAnAmpersand) {
    LoadRows("1;0;11;0;x;x;x;x;A;\n"
             "2;0;11;0;x;x;x;x;B;\n2;0;13;0;x;x;x;x;C;\n"
             "3;0;11;0;x;x;x;x;D;\n3;0;7;0;x;x;x;x;hidden;\n3;0;13;0;x;x;x;x;E;\n"
             "3;0;15;0;x;x;x;x;F;\n");
    EXPECT_EQ(ListCountryEventNames(1), "A");
    EXPECT_EQ(ListCountryEventNames(2), "B & C");
    EXPECT_EQ(ListCountryEventNames(3), "D, E & F");
    EXPECT_EQ(ListCountryEventNames(4), "");
    // With the option off, the list is replaced by the text loaded in SetUp, even for a monarch
    // with events.
    g_config->SetWord(ConfigOffset::kHistoricalEvents, 0);
    EXPECT_EQ(ListCountryEventNames(3), "No historical events");
}

// The delay counts in months from the start of the reign, which lies in the year before today.
TEST_F(HistoricalEventsTest, AMonarchsEventsArePostedAtTheirDatesAndPastOnesDropped) {
    LoadRows("30;0;10;3;11;12;13;Edict;Edict;\n"   // five days after the start
             "30;2;11;0;x;x;x;x;Past;\n"           // two months after: passed
             "30;60;24;0;FRA;ENG;SPA;x;Wedding;\n" // five years after
             "31;0;11;0;x;x;x;x;Other;\n");
    CHistoricalLeader king;
    king.SetId({kLeaderIdType, 30});
    king.startDate = CDate(0, 0, kToday.year - 1);
    g_leaderRegistry->AddLeader(&king);
    CCountry& england = Make(1);
    g_scheduler.Clear(); // the registry's own start of the leader

    g_config->SetWord(ConfigOffset::kHistoricalEvents, 0);
    PostMonarchEvents(england, 30);
    EXPECT_TRUE(Queued().empty());

    g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
    PostMonarchEvents(england, 30);
    const std::vector<COVEvent*> queued = Queued();
    ASSERT_EQ(queued.size(), 2u);
    const COVEvent& edict = *queued[0];
    EXPECT_EQ(edict.GetType(), static_cast<uint32_t>(EVT_START_EVENT));
    // This date has also passed, yet the row with delay 0 is still posted, while the one with
    // delay 2 is dropped.
    EXPECT_EQ(edict.GetDueDate(), CDate(5, 0, kToday.year - 1));
    const COVEventData& payload = edict.Payload();
    EXPECT_EQ(payload.Get(StartEventPayload::kEvent), ObjectId(6, 30));
    EXPECT_EQ(payload.Get(StartEventPayload::kParameters[0]), 11u);
    EXPECT_EQ(payload.Get(StartEventPayload::kParameters[2]), 13u);
    EXPECT_EQ(payload.Get(StartEventPayload::kValue), 3u);
    EXPECT_EQ(payload.Get(StartEventPayload::kText), "Edict");
    EXPECT_EQ(payload.Get(StartEventPayload::kNumber), 10u);
    EXPECT_EQ(payload.Get(StartEventPayload::kCountry), 1u);
    // 60 months are five years: a start in the year before today leads to four years after it.
    EXPECT_EQ(queued[1]->GetDueDate(), CDate(0, 0, kToday.year + 4));
    EXPECT_EQ(queued[1]->Payload().Get(StartEventPayload::kNumber), 24u);

    // A monarch nobody holds posts nothing.
    g_scheduler.Clear();
    PostMonarchEvents(england, 31);
    EXPECT_TRUE(Queued().empty());
}

} // namespace
