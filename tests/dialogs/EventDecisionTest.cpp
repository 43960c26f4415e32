// The event objects: one execute message prepares the same event wherever
// it runs; each catalogued number prepares, describes and sends its
// messages; the numbers without steps stay invalid; the sounds and links by
// number; who is told and who carries an event out; the religious history
// events in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "dialogs/events/EventDecisionWindow.h"
#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/events/ReligiousEvents.h"
#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "military/server/GameServer.h"
#include "military/server/RandomEvents.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "tests/TestSupport.h"
#include "tests/military/RequestServersFixture.h"
#include "windows/economy/ReligionWindow.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Scenario.h"

namespace {

std::vector<GameNotice> g_notices;

class EventDecisionTest : public test::RequestServersTest {
protected:
    void SetUp() override {
        RequestServersTest::SetUp();
        m_notices = g_gameNotices;
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        g_notices.clear();
        // Texts with arguments, so that a different pick shows in them.
        std::string texts;
        const auto row = [&texts](const std::string& key, const std::string& text) {
            texts += key + ";" + text + std::string(CTextDatabase::COLUMNS, ';') + "\n";
        };
        row("EVENTNAME12", "Scandal");
        row("EVENTDESC12", "Whispers of %s");
        row("EVENTEFFE12", "%s months");
        row("EVENTNAME46", "Treasure");
        row("EVENTDESC46", "Coins");
        row("EVENTEFFE46", "Treasury %s");
        row("EVENTNAME101", "Reformation");
        row("EVENTNAME13", std::string(400, 'n'));
        row("EVENTDESC13", std::string(3000, 'd') + "%s");
        row("EVENTEFFE13", std::string(3000, 'e') + "%s");
        row("EVENTNAME102", "Counter-Reformation");
        dir.WriteFile("config/text.csv", texts + "#EOF;\n");
        g_textDatabase.Load(0);
        g_gameServer = new CGameServer;
        g_globals.eventFlags = {};
    }
    void TearDown() override {
        g_randomEvents.reset();
        delete g_gameServer;
        g_gameServer = nullptr;
        g_globals.eventFlags = {};
        g_gameNotices = m_notices;
        g_textDatabase.Load(0);
        RequestServersTest::TearDown();
    }

    // A worker object of the number for the country with the random value.
    static std::unique_ptr<CEventDecisionWindow> Worker(uint32_t number, CCountry& country,
                                                        int32_t random) {
        auto event = std::make_unique<CEventDecisionWindow>();
        event->SetNumber(number);
        event->target = &country;
        event->random = random;
        return event;
    }

    static std::unique_ptr<COVEvent> ExecuteMessage(uint32_t number, uint32_t country,
                                                    uint32_t random) {
        auto message =
            std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, ObjectId(kEntityIdType, number));
        message->Payload().Set(ExecuteEventPayload::kEvent, ObjectId(kEntityIdType, number));
        message->Payload().Set(ExecuteEventPayload::kSubject, MakeCountryId(country));
        message->Payload().Set(ExecuteEventPayload::kRandom, random);
        return message;
    }

    GameNoticeHooks m_notices;
};

TEST_F(EventDecisionTest, OneMessageGivesTheSameEventOnEveryMachine) {
    CCountry& country = Able(3);
    // Two machines' objects of the scandal handle one message: the two
    // picks come from its random value alone.
    for (uint32_t random : {7u, 123457u, 0x7FFFFFFFu}) {
        auto first = Worker(12, country, static_cast<int32_t>(random));
        auto second = Worker(12, country, static_cast<int32_t>(random));
        first->Prepare();
        second->Prepare();
        ASSERT_TRUE(first->IsAnswered());
        EXPECT_EQ(first->subject, second->subject);
        EXPECT_EQ(first->values, second->values);
        EXPECT_EQ(first->name, second->name);
        EXPECT_EQ(first->description, second->description);
        EXPECT_EQ(first->history, second->history);
        EXPECT_EQ(first->effect, second->effect);
        EXPECT_EQ(first->values[0], static_cast<int32_t>(random % 12 + 12));
        EXPECT_EQ(first->effect, std::to_string(random % 12 + 12) + " months");
    }
}

TEST_F(EventDecisionTest, NumbersWithoutStepsAreNeverValid) {
    CCountry& country = Able(3);
    for (uint32_t number : {4u, 5u, 6u, 19u, 23u, 51u, 53u, 55u, 56u, 0u, 999u}) {
        auto event = Worker(number, country, 99);
        event->Prepare();
        EXPECT_FALSE(event->IsAnswered()) << number;
        EXPECT_TRUE(event->name.empty()) << number;
        event->Execute(&country);
    }
    EXPECT_TRUE(TakeSent().empty());
}

// Each row: the event, R, and the messages its execution sends, in order.
struct CatalogueRow {
    uint32_t number;
    uint32_t random;
    std::vector<uint32_t> sent;
};

TEST_F(EventDecisionTest, EachEventSendsItsMessages) {
    CCountry& country = Able(3);
    Able(4);
    country.m_monarch.reset();
    // The capital has a city with low walls and no manufactory.
    auto city = std::make_unique<CCity>();
    city->GetFortress().level = 2.0f;
    GetProvince(country.m_capital)->SetCity(std::move(city));
    const CatalogueRow rows[] = {
        {13, 5, {EVT_GAINMONEY}},
        {46, 3, {EVT_GAINMONEY}},
        {21, 0, {EVT_CREATE_STOCK}},
        {40, 0, {EVT_INCREASE_STABILITY, EVT_CHANGE_PE, EVT_CHANGE_TE}},
        {41, 0, {EVT_DECREASE_STABILITY, EVT_CHANGE_PE, EVT_CHANGE_TE}},
        {42, 0, {EVT_DECREASE_STABILITY}},
        {43, 0, {EVT_CHANGE_PE}},
        {45, 0, {EVT_CHANGE_TE}},
        {49, 0, {EVT_INFLATION}},
        {54, 4, {EVT_TRADE_RESTRICTIONS}},
        {57, 0, {EVT_EXPAND_FORTRESS}},
        {101, 0, {EVT_SETEVENTFLAG}},
        {302, 0, {EVT_SETEVENTFLAG}},
    };
    for (const CatalogueRow& row : rows) {
        auto event = Worker(row.number, country, static_cast<int32_t>(row.random));
        event->Prepare();
        ASSERT_TRUE(event->IsAnswered()) << row.number;
        event->Execute(&country);
        EXPECT_EQ(Types(TakeSent()), row.sent) << row.number;
    }
    GetProvince(country.m_capital)->SetCity(nullptr);
}

TEST_F(EventDecisionTest, AmountsAndTheirTextsComeFromR) {
    CCountry& country = Able(3);
    auto treasure = Worker(46, country, 3); // (3 mod 5 + 1) x 100
    treasure->Prepare();
    ASSERT_TRUE(treasure->IsAnswered());
    EXPECT_EQ(treasure->effect, "Treasury +400$");
    treasure->Execute(&country);
    const auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0]->Payload().Get(MoneyPayload::kAmount), 400.0f);
    EXPECT_EQ(sent[0]->Payload().Get(MoneyPayload::kKind), 6u);
    EXPECT_EQ(sent[0]->GetReceiver(), country.GetId());
}

TEST_F(EventDecisionTest, TextsFromTheDatabaseAreBounded) {
    CCountry& country = Able(3);
    auto gift = Worker(13, country, 1);
    gift->Prepare();
    ASSERT_TRUE(gift->IsAnswered());
    EXPECT_EQ(gift->name.size(), CEventDecisionWindow::kNameLength);
    EXPECT_LE(gift->description.size(), CEventDecisionWindow::kTextLength);
    EXPECT_LE(gift->effect.size(), CEventDecisionWindow::kTextLength);
    EXPECT_GT(gift->effect.size(), 2000u);
}

TEST_F(EventDecisionTest, TheWeddingNeedsACountryToWed) {
    CCountry& country = Able(3);
    // No other country's capital lies on continent 2: the relation change
    // would name country 0.
    auto wedding = Worker(24, country, 11);
    wedding->Prepare();
    EXPECT_FALSE(wedding->IsAnswered());
    wedding->Execute(&country);
    EXPECT_TRUE(TakeSent().empty());

    CCountry& other = Able(5);
    GetProvince(other.m_capital)->continent = 2;
    wedding->Prepare();
    ASSERT_TRUE(wedding->IsAnswered());
    EXPECT_EQ(wedding->values[1], 5);
    wedding->Execute(&country);
    const auto sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]->GetType(), EVT_EXEC_RELATION);
    EXPECT_EQ(sent[0]->Payload().Get(ExecRelationPayload::kOther), 5u);
    GetProvince(other.m_capital)->continent = 0;
}

TEST_F(EventDecisionTest, SoundsAndLinksByNumber) {
    for (uint32_t n : {1u,  2u,  3u,  8u,  9u,  11u, 12u, 14u, 15u, 30u,
                       31u, 32u, 39u, 41u, 42u, 43u, 44u, 45u, 47u, 48u})
        EXPECT_EQ(EventSoundOf(n), kEventSoundFirst) << n;
    for (uint32_t n : {7u, 10u, 13u, 46u, 101u, 302u})
        EXPECT_EQ(EventSoundOf(n), kEventSoundSecond) << n;
    const std::pair<uint32_t, int32_t> links[] = {{9, 22},  {10, 22}, {11, 22}, {12, 22}, {47, 22},
                                                  {24, 2},  {25, 2},  {33, 23}, {34, 24}, {39, 10},
                                                  {52, 10}, {48, 21}, {49, 21}, {13, -1}, {1, -1}};
    for (const auto& [number, link] : links)
        EXPECT_EQ(EventLinkCode(number), link) << number;
}

TEST_F(EventDecisionTest, TheCountrysOwnPlayerIsToldAndTheHostCarriesItOut) {
    g_countryController[3] = 1;
    Able(3);
    g_countryController[3] = 0;
    Able(4);
    CEventLogWindow treasure(46);
    // Country 4 is nobody's here: carried out, told to no one.
    treasure.HandleLogEvent(*ExecuteMessage(46, 4, 1));
    EXPECT_TRUE(g_notices.empty());
    EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_GAINMONEY});
    // Country 3 is played here: its player reads the event.
    g_countryController[3] = 1;
    treasure.HandleLogEvent(*ExecuteMessage(46, 3, 1));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 4);
    EXPECT_EQ(g_notices[0].operation, NoticeOperation::Post3With);
    EXPECT_EQ(g_notices[0].country, 3u);
    EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_GAINMONEY});
    // An empty slot: nothing.
    treasure.HandleLogEvent(*ExecuteMessage(46, 60, 1));
    EXPECT_EQ(g_notices.size(), 1u);
    EXPECT_TRUE(TakeSent().empty());
    // The events shown are kept in the country's list for the event window.
    EXPECT_EQ(CountryOfNumber(3)->m_archivedEvents.GetCount(), 1u);
    EXPECT_EQ(CountryOfNumber(4)->m_archivedEvents.GetCount(), 1u);
}

TEST_F(EventDecisionTest, ReligiousEventsFireOnceInTheirOrder) {
    g_config->SetWord(ConfigOffset::kRandomEvents, 0);
    {
        test::InFolder demo(test::DemoWorldDir());
        g_randomEvents = std::make_unique<CRandomEvents>();
    }
    CCountry& second = Able(2);
    CCountry& protestant = Able(6);
    second.m_religion.stateReligion = 0;
    protestant.m_religion.stateReligion = 2;
    auto& progress = g_gameServer->progress;
    const auto check = [this] {
        CheckReligiousEvents();
        g_scheduler.RunDue();
        TakeSent();
    };
    EXPECT_EQ(GetNextReligiousEventName(), "Reformation");
    progress[1] = 50.0f;
    EXPECT_FLOAT_EQ(GetNextReligiousEventProgress(), 0.5f);
    ASSERT_NE(g_religionEvents.nextEventName, nullptr);
    EXPECT_STREQ(g_religionEvents.nextEventName(), "Reformation");

    // Everything due at once: each event sets its flag before the next is
    // looked at, so 101 and 204 come in one check; 102 waits while neither
    // country 8 nor country 2 holds religion 2 or 3.
    progress = {0.0f, 101.0f, 101.0f, 101.0f, 101.0f, 0.0f};
    check();
    EXPECT_EQ(g_gameServer->GetEventFlag(1), 1);
    EXPECT_EQ(g_gameServer->GetEventFlag(2), 1);
    for (int i = 0; i < 3; ++i)
        check();
    EXPECT_EQ(g_gameServer->GetEventFlag(3), 0);
    EXPECT_EQ(GetNextReligiousEventName(), "Counter-Reformation");
    second.m_religion.stateReligion = 3;
    // 102, then 302, which turns the protestant countries reformed, once.
    CheckReligiousEvents();
    EXPECT_EQ(g_gameServer->GetEventFlag(3), 1);
    auto sent = TakeSent();
    std::vector<uint32_t> changed;
    for (const auto& message : sent)
        if (message->GetType() == EVT_EXEC_CHANGE_RELIGION) {
            changed.push_back(message->Payload().Get(ChangeReligionPayload::kCountry));
            EXPECT_EQ(message->Payload().Get(ChangeReligionPayload::kReligion), 3u);
        }
    EXPECT_EQ(changed, std::vector<uint32_t>{6});
    EXPECT_EQ(g_gameServer->GetEventFlag(4), 1);
    CheckReligiousEvents();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(GetNextReligiousEventName(), "");
    EXPECT_FLOAT_EQ(GetNextReligiousEventProgress(), 0.0f);
}

} // namespace

namespace {

// A historical monarch event: carried out only for the country played
// here; 24 and 50 only when the record names a country; 50 acts on that
// country's capital.
TEST_F(EventDecisionTest, AMonarchsEventRunsOnlyForThePlayerHereAndNeedsItsCountries) {
    g_countryController[3] = 1;
    CCountry& player = Able(3);
    CCountry& computer = Able(4);
    CCountry& other = Able(5);
    CEventRecord wedding;
    wedding.number = 24;
    wedding.p1 = 0; // a tag that no country has
    CEventRecord claim;
    claim.number = 50;
    claim.p1 = 7;
    claim.p2 = 5;
    CEventRecord gift;
    gift.number = 13;

    CEventDecisionWindow worker;
    worker.target = &computer;
    worker.ExecuteRandomEvent(gift);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(g_notices.empty());
    EXPECT_EQ(worker.GetNumber(), 0u);

    worker.target = &player;
    worker.ExecuteRandomEvent(wedding);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(g_notices.empty());

    worker.ExecuteRandomEvent(claim);
    EXPECT_TRUE(worker.IsAnswered());
    EXPECT_EQ(worker.subject, static_cast<uint32_t>(other.m_capital));
    EXPECT_EQ(worker.values[0], 5);
    EXPECT_EQ(worker.values[1], 7);
    EXPECT_EQ(worker.GetNumber(), 0u);

    worker.ExecuteRandomEvent(gift);
    EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_GAINMONEY});
    ASSERT_FALSE(g_notices.empty());
    EXPECT_EQ(g_notices.back().type, 4);
    EXPECT_EQ(g_notices.back().country, 3u);
}

} // namespace
