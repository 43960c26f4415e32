// The event objects: one execute message prepares the same event wherever
// it runs; each catalogued number prepares, describes and sends its
// messages; the numbers without steps stay invalid; the sounds and links by
// number; who is told and who carries an event out; the religious history
// events in their order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "dialogs/events/EventDecisionWindow.h"
#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/events/ReligiousEvents.h"
#include "dialogs/messages/MessageLog.h"
#include "engine/Config.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "military/server/GameServer.h"
#include "military/server/RandomEvents.h"
#include "military/units/LandUnit.h"
#include "military/units/Monarch.h"
#include "military/units/NavalUnit.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/military/RequestServersFixture.h"
#include "windows/economy/ReligionWindow.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Goods.h"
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
        g_globals.ClearGameValues();
    }
    void TearDown() override {
        g_randomEvents.reset();
        delete g_gameServer;
        g_gameServer = nullptr;
        g_globals.ClearGameValues();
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
        const std::vector<std::unique_ptr<COVEvent>> sent = TakeSent();
        EXPECT_EQ(Types(sent), row.sent) << row.number;
        // The other machines take a message only at its type's size.
        for (const auto& message : sent)
            if (!IsVariableLayout(GetEventTypeInfo(message->GetType())->layout)) {
                EXPECT_EQ(message->GetPayloadSize(), GetEventPayloadSize(message->GetType()))
                    << row.number << ": " << GetEventTypeName(*message);
            }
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

// The event's own line in the message log, "name: description", stands
// without the date that a notice's line carries.
TEST_F(EventDecisionTest, TheEventsLogLineStandsWithoutADate) {
    g_countryController[3] = 1;
    Able(3);
    CMessageLogWindow* const kept = g_messageLogWindow;
    g_messageLogWindow = new CMessageLogWindow;
    CEventLogWindow treasure(46);
    treasure.HandleLogEvent(*ExecuteMessage(46, 3, 1));
    const std::vector<std::string> lines = g_messageLogWindow->GetLines();
    delete g_messageLogWindow;
    g_messageLogWindow = kept;
    g_countryController[3] = 0;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Treasure: Coins");
}

// The years after 1500 bring the Reformation as the game runs them: the
// globals' yearly work raises its progress by 2 a year, and the screen's
// check of each frame starts the event once the progress is past 100.
TEST_F(EventDecisionTest, TheYearsAfter1500BringTheReformation) {
    g_config->SetWord(ConfigOffset::kRandomEvents, 0);
    {
        test::InFolder demo(test::DemoWorldDir());
        g_randomEvents = std::make_unique<CRandomEvents>();
    }
    g_gameTimer->currentDate = CDate(1, 0, 1501);
    const auto years = [](int count) {
        for (int i = 0; i < count; ++i) {
            COVTimerEvent year(EVT_TIMER_YEAR, ObjectId(), g_gameTimer->GetDate());
            g_globals.HandleEvent(year);
        }
    };
    const auto check = [this] {
        CheckReligiousEvents();
        g_scheduler.RunDue();
        TakeSent();
    };
    years(25);
    EXPECT_FLOAT_EQ(GetNextReligiousEventProgress(), 0.5f);
    years(25);
    check();
    EXPECT_EQ(g_gameServer->GetEventFlag(1), 0) << "due only once past 100";
    years(1);
    check();
    EXPECT_EQ(g_gameServer->GetEventFlag(1), 1);
    EXPECT_EQ(g_gameServer->GetEventFlag(2), 0);
}

TEST_F(EventDecisionTest, ReligiousEventsFireOnceInTheirOrder) {
    g_config->SetWord(ConfigOffset::kRandomEvents, 0);
    {
        test::InFolder demo(test::DemoWorldDir());
        g_randomEvents = std::make_unique<CRandomEvents>();
    }
    // Country 2 is played here: each event is told to its player.
    g_countryController[2] = 1;
    CCountry& second = Able(2);
    CCountry& protestant = Able(6);
    second.m_religion.stateReligion = 0;
    protestant.m_religion.stateReligion = 2;
    // The progress values are the globals' (value 1 leads to flag 1).
    auto& progress = g_globals.progress;
    const auto check = [this] {
        CheckReligiousEvents();
        g_scheduler.RunDue();
        TakeSent();
    };
    EXPECT_EQ(GetNextReligiousEventName(), "Reformation");
    progress[0] = 50.0f;
    EXPECT_FLOAT_EQ(GetNextReligiousEventProgress(), 0.5f);
    ASSERT_NE(g_religionEvents.nextEventName, nullptr);
    EXPECT_STREQ(g_religionEvents.nextEventName(), "Reformation");

    // Everything due at once: each event sets its flag before the next is
    // looked at, so 101 and 204 come in one check; 102 waits while neither
    // country 8 nor country 2 holds religion 2 or 3.
    progress = {101.0f, 101.0f, 101.0f, 101.0f, 0.0f};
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
    // The four, each once, as history pages for the player here.
    std::vector<uint32_t> told;
    for (const GameNotice& notice : g_notices)
        if (notice.type == 6)
            told.push_back(notice.country);
    EXPECT_EQ(told, std::vector<uint32_t>(4, 2));
    g_countryController[2] = 0;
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
    // The claim: the relation changes by the record's value, then the
    // casus belli against the country it names.
    const auto claimed = TakeSent();
    ASSERT_EQ(Types(claimed), (std::vector<uint32_t>{EVT_EXEC_RELATION, EVT_GIVECB}));
    EXPECT_FLOAT_EQ(claimed[0]->Payload().Get(ExecRelationPayload::kChange), 7.0f);
    EXPECT_EQ(claimed[1]->Payload().Get(CasusBelliPayload::kAgainst), MakeCountryId(5));

    worker.ExecuteRandomEvent(gift);
    EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_GAINMONEY});
    ASSERT_FALSE(g_notices.empty());
    EXPECT_EQ(g_notices.back().type, 4);
    EXPECT_EQ(g_notices.back().country, 3u);
}

} // namespace

namespace {

// The province's port opens on the sea zone (0: no port); its city gets or
// loses the port with it.
void Harbour(int32_t id, int32_t sea) {
    CProvince& province = *GetProvince(id);
    province.portSeaZone = sea;
    if (CCity* city = province.GetCity())
        city->SetLocation(id);
}

// A small world for the events that act on provinces, other countries and
// units: country 3 holds its capital (13, with walls and a port) and three
// walled colonies (30 to 32) inland without manufactory, an army and a
// fleet; country 4 is a great power tied to it by a royal marriage, with a
// walled capital; country 5 is a small friendly neighbour of the same
// faith.
class EventWorldTest : public EventDecisionTest {
protected:
    void SetUp() override {
        EventDecisionTest::SetUp();
        CCountry& own = Able(3);
        own.m_religion.stateReligion = 0;
        City(own.m_capital, 12000.0f);
        Harbour(own.m_capital, kCoast);
        // Unmarked plains without natives all of them, whatever map an
        // earlier test of the process loaded.
        for (int32_t id : {own.m_capital, 30, 31, 32}) {
            CProvince& province = *GetProvince(id);
            province.terrain = 0;
            province.column9Flag = 0;
            province.natives = province.maxNatives = 0;
        }
        for (int32_t id : {30, 31, 32}) {
            CProvince& colony = Touch(id);
            colony.SetOwner(&own);
            colony.SetControllerField(&own);
            colony.discoveredBy.fill(1);
            City(id, 500.0f);
        }
        CCountry& power = Able(4);
        power.m_major = 1;
        power.m_religion.stateReligion = 0;
        City(power.m_capital, 8000.0f);
        power.m_diplomacy.GetRelation(3)->dynastic = 1;
        CCountry& small = Able(5);
        small.m_religion.stateReligion = 0;
        own.m_diplomacy.GetRelation(5)->SetValue(180.0f);
        m_army = Unit<CLandUnit>(own, 30, 0.0f, 1000.0f, 9000.0f);
        m_fleet = Unit<CNavalUnit>(own, 31, 0.0f, 0.0f, 8.0f);
        // Gold in one colony, cloth (goods 5) in another.
        m_gold.id = 2;
        m_cloth.id = 5;
        GetProvince(31)->goods = &m_gold;
        GetProvince(32)->goods = &m_cloth;
    }
    void TearDown() override {
        Harbour(CountryOfNumber(3)->m_capital, m_capitalPort);
        for (CProvince* province : m_touched)
            province->SetCity(nullptr);
        EventDecisionTest::TearDown();
    }

    void City(int32_t id, float population) {
        auto city = std::make_unique<CCity>();
        city->SetPopulation(population);
        GetProvince(id)->SetCity(std::move(city));
    }

    template <class T> ObjectId Unit(CCountry& owner, int32_t province, float a, float b, float c) {
        auto* unit = new T(&owner);
        unit->SetIdParts(5, m_nextUnit++);
        unit->SetLocation(province);
        unit->SetStrength(0, a);
        unit->SetStrength(1, b);
        unit->SetStrength(2, c);
        owner.AddUnit(unit);
        return unit->GetId();
    }
    // The event of the number prepared for country 3 with R.
    std::unique_ptr<CEventDecisionWindow> Prepared(uint32_t number, uint32_t random) {
        auto event = Worker(number, *CountryOfNumber(3), static_cast<int32_t>(random));
        event->Prepare();
        return event;
    }

    // The country's first army (kind 0) or fleet (kind 1).
    static CUnit* FindOwn(CCountry& own, int kind) {
        CUnit* found = nullptr;
        own.m_units.ForEach([&](CUnit* unit) {
            if (!found && unit && unit->IsFleet() == (kind == 1))
                found = unit;
        });
        return found;
    }

    static constexpr int32_t kCoast = 900;
    const int32_t m_capitalPort = GetProvince(3 + kCapitalOffset)->portSeaZone;
    ObjectId m_army;
    ObjectId m_fleet;
    uint32_t m_nextUnit = 900;
    CTradeGoods m_gold{"gold", 10};
    CTradeGoods m_cloth{"cloth", 10};
};

// Each row: the event, R, the subject it picks and the messages its
// execution sends, in order.
struct WorldRow {
    uint32_t number;
    uint32_t random;
    uint32_t subject;
    std::vector<uint32_t> sent;
};

// A player's historical event is the host's to carry out, whoever plays the
// country: a guest's machine shows its own country's event and sends none
// of its effects (new units, an army aboard, colonists, a leader: the
// host's types, which the guest would run before the host did); the host
// carries out the event of a player at another machine and shows it
// nothing; the host's own player's event is shown and carried out there.
TEST_F(EventWorldTest, APlayersHistoricalEventIsCarriedOutByTheHost) {
    {
        test::InFolder demo(test::DemoWorldDir());
        g_randomEvents = std::make_unique<CRandomEvents>();
    }
    CNetSession session(nullptr);
    session.m_active = 1;
    g_netSession = &session;
    g_allowRefusedGuestSends = true;
    struct Restore {
        ~Restore() {
            g_allowRefusedGuestSends = false;
            g_countryController[3] = 0;
            g_netSession = nullptr;
        }
    } restore;
    struct Case {
        const char* what;
        bool host;
        uint8_t controller;
        bool carriedOut;
        bool shown;
    };
    const Case cases[] = {
        {"the guest's own country", false, 1, false, true},
        {"a guest's country on the host", true, 2, true, false},
        {"the host's own country", true, 1, true, true},
    };
    // The treasure's gain and the fleet with soldiers aboard, colonists and
    // a general.
    for (const uint32_t number : {13u, 26u})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", event " + std::to_string(number));
            session.m_isHost = c.host ? 1 : 0;
            g_countryController[3] = c.controller;
            g_notices.clear();
            const uint32_t refused = RefusedGuestSends();
            COVDataEvent start(EVT_START_EVENT, g_serverId);
            start.Payload().Set(StartEventPayload::kEvent, ObjectId(6, 1492));
            start.Payload().Set(StartEventPayload::kNumber, number);
            start.Payload().Set(StartEventPayload::kCountry, 3u);
            EXPECT_EQ(g_randomEvents->HandleEvent(start), 3);
            const std::vector<uint32_t> sent = Types(TakeSent());
            EXPECT_EQ(RefusedGuestSends(), refused);
            if (c.carriedOut) {
                ASSERT_FALSE(sent.empty());
                EXPECT_EQ(sent[0], number == 13 ? EVT_GAINMONEY : EVT_CREATE_FLEET);
            } else {
                EXPECT_TRUE(sent.empty()) << sent.size() << " sent, the first " << sent[0];
            }
            EXPECT_EQ(!g_notices.empty(), c.shown);
        }
}

TEST_F(EventWorldTest, EachEventPicksFromTheWorldAndSendsItsMessages) {
    const WorldRow rows[] = {
        // The one large city, the capital, loses people, then rises (no
        // natives to call on).
        {2, 4, 13, {EVT_UNNAMED_209, EVT_CREATE_ARMY}},
        {14, 4, 0, {EVT_GOLD_LOST}},
        {18, 4, 0, {EVT_GAINMONEY}},
        {20, 4, 13, {EVT_CREATE_BANK}},
        // Ships, soldiers aboard, two colonists; the new units' finishing.
        {26,
         4,
         13,
         {EVT_CREATE_FLEET, EVT_CREATE_ARMY_ON_FLEET, EVT_GET_COLONIST, EVT_GET_COLONIST,
          EVT_UNIT_FINISH, EVT_UNIT_FINISH}},
        {29, 4, 0, {EVT_STEAL_EXPLORATION}},
        // The capital's walls stand at the most its land level allows: only
        // the second and third city lose half their people.
        {30, 4, 13, {EVT_UNNAMED_209, EVT_UNNAMED_209}},
        {31, 4, 31, {EVT_UNITLOSSES}},
        {32, 4, 30, {EVT_UNITLOSSES}},
        {35, 4, 13, {EVT_CREATE_ARMY, EVT_UNIT_FINISH}},
        {36, 4, 13, {EVT_CREATE_FLEET, EVT_UNIT_FINISH}},
        {38,
         4,
         0,
         {EVT_CHANGE_INCOME_PROVINCE, EVT_CHANGE_INCOME_PROVINCE, EVT_CHANGE_INCOME_PROVINCE,
          EVT_CHANGE_INCOME_PROVINCE}},
        {50, 4, 14, {EVT_EXEC_RELATION, EVT_GIVECB}},
        {58, 4, 13, {EVT_CREATE_FLEET, EVT_UNIT_FINISH}},
        {59, 4, 13, {EVT_CREATE_ARMY, EVT_UNIT_FINISH}},
        // Last: the annexation takes country 5 in for good.
        {37, 4, 0, {EVT_EXEC_SET_ANNEXATION}},
    };
    for (const WorldRow& row : rows) {
        auto event = Prepared(row.number, row.random);
        ASSERT_TRUE(event->IsAnswered()) << row.number;
        EXPECT_EQ(event->subject, row.subject) << row.number;
        event->Execute(CountryOfNumber(3));
        EXPECT_EQ(Types(TakeSent()), row.sent) << row.number;
    }
    EXPECT_EQ(GetProvince(5 + kCapitalOffset)->GetOwnerNumber(), 3);
}

TEST_F(EventWorldTest, TheAmountsComeFromRAndTheWorld) {
    // The large city keeps (4 mod 40 + 10) percent of its 12000 people.
    auto famine = Prepared(2, 4);
    EXPECT_EQ(famine->values[0], 14);
    famine->Execute(CountryOfNumber(3));
    auto sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]->GetReceiver(), ObjectId(kProvinceIdType, 13));
    EXPECT_FLOAT_EQ(sent[0]->Payload().Get(CityStatePayload::kPopulation), 1680.0f);

    // Goods 4 mod 18 + 1 = 5: province 32's yearly income, as a gift.
    auto goods = Prepared(18, 4);
    ASSERT_TRUE(goods->IsAnswered());
    EXPECT_EQ(goods->values[1], 32);
    EXPECT_EQ(goods->values[0], static_cast<int32_t>(GetProvince(32)->GetTotalIncome()));
    const std::string gift = std::to_string(goods->values[0]);
    EXPECT_EQ(goods->effectArgs[0], "+" + gift + "$");

    // The fleet of 8 ships loses (4 mod 100 + 10) percent, whole ships.
    auto storm = Prepared(31, 4);
    EXPECT_EQ(storm->values[0], 1);
    EXPECT_EQ(storm->values[2], 14);
    storm->Execute(CountryOfNumber(3));
    sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->Payload().Get(UnitLossesPayload::kUnit), m_fleet);
    EXPECT_FLOAT_EQ(sent[0]->Payload().Get(UnitLossesPayload::kAmount), 1.0f);

    // The claim on the great power: a year's casus belli and a relation
    // change of R mod 30 that every machine applies.
    auto claim = Prepared(50, 4);
    // The description names the country the claim is on, then the change.
    EXPECT_EQ(claim->descriptionArgs[0], CountryOfNumber(4)->GetName());
    EXPECT_FALSE(claim->descriptionArgs[0].empty());
    EXPECT_EQ(claim->descriptionArgs[1], "4");
    claim->Execute(CountryOfNumber(3));
    sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FLOAT_EQ(sent[0]->Payload().Get(ExecRelationPayload::kChange), 4.0f);
    EXPECT_EQ(sent[0]->Payload().Get(ExecRelationPayload::kOther), 4u);
    EXPECT_EQ(sent[1]->GetReceiver(), CountryOfNumber(3)->GetId());
    EXPECT_EQ(sent[1]->Payload().Get(CasusBelliPayload::kAgainst), MakeCountryId(4));
    CDate expiry = CScenario::GetGameDate();
    expiry.AddMonths(12);
    EXPECT_EQ(sent[1]->Payload().Get(CasusBelliPayload::kExpiry), expiry);
    // Carried out on a machine, the relation changes both ways.
    CCountry& own = *CountryOfNumber(3);
    const float before = own.m_diplomacy.GetRelation(4)->GetValue();
    own.HandleMessage(*sent[0]);
    EXPECT_FLOAT_EQ(own.m_diplomacy.GetRelation(4)->GetValue(), before + 4.0f);
    EXPECT_FLOAT_EQ(CountryOfNumber(4)->m_diplomacy.GetRelation(3)->GetValue(), before + 4.0f);

    // A raised army: ((4 mod 3 + 7) x 10 - stability) x 50 men and a fifth
    // as many horse, at the capital.
    auto levy = Prepared(35, 4);
    levy->Execute(CountryOfNumber(3));
    sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]->Payload().Get(NewUnitHead::kProvince), 13u);
    EXPECT_EQ(sent[0]->Payload().Get(COVArmyEvent::kInfantry),
              static_cast<uint32_t>(levy->values[0]));
    EXPECT_EQ(sent[0]->Payload().Get(COVArmyEvent::kCavalry),
              static_cast<uint32_t>(levy->values[1]));
}

// Each row: the event and what takes away the one condition it needs.
struct BrokenRow {
    uint32_t number;
    void (*breakIt)(CCountry& own);
};

// The capital one soul short of a large city; the colonies grown to towns.
void NoLargeCity(CCountry& own) {
    GetProvince(own.m_capital)->GetCity()->SetPopulation(4999.0f);
    for (int32_t id : {30, 31, 32})
        GetProvince(id)->GetCity()->SetPopulation(4000.0f);
}
void NoWalls(CCountry&) {
    for (int32_t id : {13, 30, 31, 32})
        GetProvince(id)->GetCity()->GetFortress().level = 0.0f;
}
// The capital's port silted up: walls everywhere, and none on the sea. New
// ships in a walled town inland could never sail.
void NoHarbour(CCountry& own) {
    Harbour(own.m_capital, 0);
}

TEST_F(EventWorldTest, EachEventWaitsForWhatItNeeds) {
    const BrokenRow rows[] = {
        {2, NoLargeCity},
        {14, [](CCountry& own) { own.m_goldLost = 1; }},
        {18, [](CCountry&) { GetProvince(32)->goods = nullptr; }},
        {20, [](CCountry& own) { own.m_bank = 1; }},
        {26, NoWalls},
        {26, NoHarbour},
        {29, [](CCountry&) { CountryOfNumber(4)->m_diplomacy.GetRelation(3)->dynastic = 0; }},
        {29, [](CCountry&) { GetProvince(14)->GetCity()->GetFortress().level = 0.0f; }},
        // Only two cities without manufactory left.
        {30,
         [](CCountry&) {
             GetProvince(31)->GetCity()->manufactory = 2;
             GetProvince(32)->GetCity()->manufactory = 2;
         }},
        // One ship: 14 percent of it is no whole ship.
        {31, [](CCountry& own) { FindOwn(own, 1)->SetStrength(2, 1.0f); }},
        {32,
         [](CCountry& own) {
             FindOwn(own, 0)->SetStrength(1, 0.0f);
             FindOwn(own, 0)->SetStrength(2, 5.0f);
         }},
        {36,
         [](CCountry&) {
             for (int32_t id : {13, 30, 31, 32})
                 GetProvince(id)->discoveredBy[3] = 0;
         }},
        {36, NoHarbour},
        {37, [](CCountry& own) { own.m_diplomacy.GetRelation(5)->SetValue(149.0f); }},
        {37, [](CCountry&) { CountryOfNumber(5)->m_religion.stateReligion = 1; }},
        {50, [](CCountry& own) { own.m_diplomacy.GetRelation(4)->casusBelli.emplace_back(); }},
        {50, [](CCountry&) { CountryOfNumber(4)->m_diplomacy.GetRelation(3)->atWar = 1; }},
        {58, NoWalls},
        {58, NoHarbour},
        {59,
         [](CCountry&) {
             for (int32_t id : {13, 30, 31, 32})
                 GetProvince(id)->SetCity(nullptr);
         }},
    };
    for (const BrokenRow& row : rows) {
        TearDown();
        SetUp();
        GetProvince(31)->goods = &m_gold;
        GetProvince(32)->goods = &m_cloth;
        ASSERT_TRUE(Prepared(row.number, 4)->IsAnswered()) << row.number;
        CCountry& own = *CountryOfNumber(3);
        row.breakIt(own);
        auto event = Prepared(row.number, 4);
        EXPECT_FALSE(event->IsAnswered()) << row.number;
        event->Execute(&own);
        EXPECT_TRUE(TakeSent().empty()) << row.number;
    }
}

// Every value the generated description and effect of an event ask for
// ("%s") is filled: a text never reads with a gap where a name or a figure
// belongs. The world is named as a game's is (every province from the map,
// the ruler from the scenario or at the game's start), so that an empty
// value is one the event left out.
TEST_F(EventWorldTest, EveryValueAnEventsTextsAskForIsFilled) {
    CTextDatabase texts;
    {
        test::InFolder demo(test::DemoWorldDir());
        ASSERT_TRUE(texts.Load(0));
    }
    GetProvince(31)->goods = &m_gold;
    GetProvince(32)->goods = &m_cloth;
    // The names the map gives, taken away again for the tests after.
    struct Named {
        std::vector<CProvince*> provinces;
        ~Named() {
            for (CProvince* province : provinces)
                province->name.clear();
        }
    } named;
    for (int32_t id = 1; id < 200; ++id)
        if (CProvince* province = GetProvince(id); province && province->name.empty()) {
            named.provinces.push_back(province);
            province->name = "Province " + std::to_string(id);
        }
    auto ruler = std::make_unique<CHistoricalMonarch>();
    ruler->GetLeader().SetName("Queen Ysolde");
    CountryOfNumber(3)->m_monarch.reset(ruler.release());
    const auto asked = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
            ++n;
        return n;
    };
    size_t valid = 0;
    for (uint32_t number = 1; number < 100; ++number) {
        if (!events::HasSteps(number))
            continue;
        auto event = Prepared(number, 4);
        if (!event->IsAnswered())
            continue;
        ++valid;
        const std::string n = std::to_string(number);
        const size_t description = asked(texts.GetText("EVENTDESC" + n));
        const size_t effect = asked(texts.GetText("EVENTEFFE" + n));
        ASSERT_LE(description, event->descriptionArgs.size()) << number;
        ASSERT_LE(effect, event->effectArgs.size()) << number;
        for (size_t i = 0; i < description; ++i)
            EXPECT_FALSE(event->descriptionArgs[i].empty()) << "EVENTDESC" << n << " value " << i;
        for (size_t i = 0; i < effect; ++i)
            EXPECT_FALSE(event->effectArgs[i].empty()) << "EVENTEFFE" << n << " value " << i;
    }
    EXPECT_GT(valid, 10u);
}

} // namespace

namespace {

// A starving city's unrest has a subject but a number below 3: its player
// reads nothing of it, and the host still carries it out.
TEST_F(EventWorldTest, AStarvingCitysUnrestIsCarriedOutWithoutAPage) {
    g_countryController[3] = 1;
    CEventLogWindow unrest(2);
    unrest.HandleLogEvent(*ExecuteMessage(2, 3, 4));
    EXPECT_TRUE(unrest.IsAnswered());
    EXPECT_EQ(unrest.subject, 13u);
    EXPECT_TRUE(g_notices.empty());
    EXPECT_EQ(Types(TakeSent()), (std::vector<uint32_t>{EVT_UNNAMED_209, EVT_CREATE_ARMY}));
}

// The start message of a monarch's event: carried out for the country
// played here, dropped for an empty slot.
TEST_F(EventWorldTest, AStartedMonarchsEventRunsForThePlayerAndNotForAnEmptySlot) {
    {
        test::InFolder demo(test::DemoWorldDir());
        g_randomEvents = std::make_unique<CRandomEvents>();
    }
    g_countryController[3] = 1;
    const auto start = [](uint32_t country) {
        COVDataEvent message(EVT_START_EVENT, g_serverId);
        message.Payload().Set(StartEventPayload::kEvent, ObjectId(6, 1492));
        message.Payload().Set(StartEventPayload::kNumber, 13u);
        message.Payload().Set(StartEventPayload::kCountry, country);
        return g_randomEvents->HandleEvent(message);
    };
    EXPECT_EQ(start(60), 3);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(g_notices.empty());
    EXPECT_EQ(start(3), 3);
    EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_GAINMONEY});
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 4);
    EXPECT_EQ(g_notices[0].country, 3u);
}

} // namespace

namespace {

// The bank: a country founds one while its trade and production together
// stay below the mark, which the first countries reach sooner and two
// others pass over from 1640.
TEST_F(EventDecisionTest, ABankComesWhileTradeStaysBelowTheMark) {
    struct Row {
        uint32_t country;
        int32_t year;
        int32_t tradeBonus; // percent of trade efficiency
        bool valid;
    };
    const Row rows[] = {
        {3, 1600, 110, true},  {3, 1650, 110, false}, {3, 1650, 90, true},
        {1, 1600, 80, false},  {1, 1600, 70, true},   {7, 1600, 110, true},
        {7, 1600, 130, false}, {7, 1650, 500, true},  {3, 1539, 0, false},
    };
    for (const Row& row : rows) {
        CCountry& country =
            CountryOfNumber(row.country) ? *CountryOfNumber(row.country) : Able(row.country);
        country.m_tradeBonus = row.tradeBonus;
        g_gameTimer->currentDate = CDate(0, 0, row.year);
        auto bank = Worker(20, country, 1);
        bank->Prepare();
        EXPECT_EQ(bank->IsAnswered(), row.valid) << row.country << " " << row.year;
    }
    g_gameTimer->currentDate = kToday;
}

} // namespace

namespace {

// The rest of the catalogue on the small world, each with what it needs:
// the event, its set-up, the subject it picks, the messages it sends now
// (later ones wait in the queue) and the payload that carries its effect.
struct EffectRow {
    uint32_t number;
    void (*setUp)(CCountry& own);
    uint32_t subject;
    std::vector<uint32_t> sent;
    std::function<void(const std::vector<std::unique_ptr<COVEvent>>&)> check;
};

void Nothing(CCountry&) {}
void Reigning(CCountry& own) {
    own.m_monarch.reset(new CHistoricalMonarch);
}
// Every manufactory known, and land and naval tracks that can advance.
void Learned(CCountry& own) {
    static CTechTable land("LTLEVEL");
    static CTechTable naval("NTLEVEL");
    land.SetRows(std::vector<CTechRow>(50));
    naval.SetRows(std::vector<CTechRow>(50));
    own.GetLandTech().table = &land;
    own.GetNavalTech().table = &naval;
    for (Technology* track : {&own.m_technology.land, &own.m_technology.naval,
                              &own.m_technology.infra, &own.m_technology.trade})
        track->level = 40;
}
void Year(int32_t year) {
    g_gameTimer->currentDate = CDate(0, 0, year);
}

TEST_F(EventWorldTest, TheOtherEventsSendTheirEffects) {
    const auto value = [](size_t index, int32_t expected) {
        return [index, expected](const std::vector<std::unique_ptr<COVEvent>>& sent) {
            ASSERT_GT(sent.size(), index);
            EXPECT_EQ(sent[index]->Payload().Get(ProvinceValuePayload::kValue), expected);
        };
    };
    const auto monarch = [](size_t index, int32_t adm, int32_t dip, int32_t mil) {
        return [=](const std::vector<std::unique_ptr<COVEvent>>& sent) {
            ASSERT_GT(sent.size(), index);
            const COVEvent& values = *sent[index];
            EXPECT_EQ(values.Payload().Get(MonarchValuesPayload::kAdm), adm);
            EXPECT_EQ(values.Payload().Get(MonarchValuesPayload::kDip), dip);
            EXPECT_EQ(values.Payload().Get(MonarchValuesPayload::kMil), mil);
        };
    };
    const auto flag = [](uint32_t index) {
        return [index](const std::vector<std::unique_ptr<COVEvent>>& sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]->Payload().Get(SetEventFlagPayload::kFlag), index);
            EXPECT_EQ(sent[0]->Payload().Get(SetEventFlagPayload::kValue), 1);
        };
    };
    const auto none = [](const std::vector<std::unique_ptr<COVEvent>>&) {};
    const EffectRow rows[] = {
        // Unrest in a province: the rebels rise.
        {1, Nothing, 13, {EVT_CREATE_ARMY}, none},
        // A province of another faith rises, or takes up the own faith (0).
        {3, Nothing, 13, {EVT_CREATE_ARMY}, none},
        {7, Nothing, 13, {EVT_CHANGE_RELIGION_PROVINCE}, value(0, 0)},
        // The reformation reaches a catholic province: it would turn
        // protestant, which this world does not offer, so it turns to
        // religion 3.
        {8,
         [](CCountry&) {
             g_globals.eventFlags[1] = 1;
             GetProvince(13)->religion = 0;
         },
         13,
         {EVT_CHANGE_RELIGION_PROVINCE},
         value(0, 3)},
        // A regency: the minister goes, the monarch's values are set, and
        // the regent's name comes.
        {9,
         Reigning,
         13,
         {EVT_REMOVE_MINISTER, EVT_SET_MONARCH_VALUES, EVT_UNNAMED_210},
         monarch(1, 4 % 6 + 3, (4 + 7) % 6 + 3, (4 + 8) % 6 + 3)},
        // A minister for (4 mod 10 + 5) years; he leaves later.
        {10, Reigning, 0, {EVT_SET_MINISTER}, none},
        // The monarch falls ill: each value down by 4 mod 5, at least 1.
        {11, Nothing, 0, {EVT_SET_MONARCH_VALUES}, monarch(0, 1, 1, 1)},
        // A timed modifier reaches every machine as its own message.
        {15, [](CCountry&) { Year(1700); }, 0, {EVT_CHANGE_MODIFIER}, none},
        {16, Nothing, 0, {EVT_CHANGE_MODIFIER}, none},
        {17, Nothing, 0, {EVT_GET_COLONIST, EVT_GET_COLONIST, EVT_GET_COLONIST}, none},
        {22,
         [](CCountry&) { Year(1560); },
         13,
         {EVT_CHANGE_MODIFIER, EVT_CHANGE_PE, EVT_GAINMONEY},
         [](const std::vector<std::unique_ptr<COVEvent>>& sent) {
             ASSERT_EQ(sent.size(), 3u);
             EXPECT_FLOAT_EQ(sent[1]->Payload().Get(TrackInvestmentPayload::kAmount), 500.0f);
             EXPECT_FLOAT_EQ(sent[2]->Payload().Get(MoneyPayload::kAmount), 200.0f);
         }},
        // Good relations with every ordinary country there is.
        {25,
         Nothing,
         0,
         {EVT_EXEC_RELATION, EVT_EXEC_RELATION, EVT_EXEC_RELATION},
         [](const std::vector<std::unique_ptr<COVEvent>>& sent) {
             std::vector<uint32_t> others;
             for (const auto& message : sent) {
                 EXPECT_FLOAT_EQ(message->Payload().Get(ExecRelationPayload::kChange), 10.0f);
                 others.push_back(message->Payload().Get(ExecRelationPayload::kOther));
             }
             EXPECT_EQ(others, (std::vector<uint32_t>{3, 4, 5}));
         }},
        // A manufactory of the kind 4 mod 3 (weapons) in the capital, the
        // first city without one.
        {27, Learned, 13, {EVT_CREATE_PRODUCTION_FACILITY}, value(0, 2)},
        {28, Nothing, 0, std::vector<uint32_t>(6, EVT_GET_MERCHANT), none},
        // The capital gets the arts manufactory.
        {52, Learned, 13, {EVT_CREATE_PRODUCTION_FACILITY}, value(0, 1)},
        // A manufactory lost in the colony that had one.
        {39,
         [](CCountry&) { GetProvince(30)->GetCity()->manufactory = 2; },
         30,
         {EVT_CREATE_PRODUCTION_FACILITY},
         value(0, 0)},
        {44, Nothing, 0, {EVT_CHANGE_MODIFIER}, none},
        // Madness: three falls of stability and the values 2, 2, 2 for
        // (4 mod 3 + 4) months.
        {47,
         Nothing,
         0,
         {EVT_DECREASE_STABILITY, EVT_DECREASE_STABILITY, EVT_DECREASE_STABILITY,
          EVT_SET_MONARCH_VALUES},
         monarch(3, 2, 2, 2)},
        {48, Nothing, 0, {EVT_CHANGE_MODIFIER}, none},
        {102, Nothing, 0, {EVT_SETEVENTFLAG}, flag(3)},
        {204, Nothing, 0, {EVT_SETEVENTFLAG}, flag(2)},
        {401, [](CCountry&) { (void)CountryOfNumber(63); }, 0, {}, none},
        {1101, Nothing, 0, {EVT_SETEVENTFLAG}, flag(0)},
    };
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(row.number);
        TearDown();
        SetUp();
        CCountry& own = *CountryOfNumber(3);
        row.setUp(own);
        // The rebels' strength draws from the game's generator.
        GameSrand(7);
        const size_t modifiers = own.m_modifiers.GetEntries().size();
        auto event = Prepared(row.number, 4);
        if (row.number == 401) {
            // Valid only while slot 63 holds a country.
            EXPECT_FALSE(event->IsAnswered());
            Able(63);
            event = Prepared(row.number, 4);
            ASSERT_TRUE(event->IsAnswered());
            event->Execute(&own);
            EXPECT_EQ(Types(TakeSent()), std::vector<uint32_t>{EVT_SETEVENTFLAG});
            continue;
        }
        ASSERT_TRUE(event->IsAnswered());
        EXPECT_EQ(event->subject, row.subject);
        event->Execute(&own);
        const auto sent = TakeSent();
        EXPECT_EQ(Types(sent), row.sent);
        row.check(sent);
        // The modifiers of 15, 16, 22, 44 and 48, on the host at once.
        const bool modifier = row.number == 15 || row.number == 16 || row.number == 22 ||
                              row.number == 44 || row.number == 48;
        EXPECT_EQ(own.m_modifiers.GetEntries().size(), modifiers + (modifier ? 1 : 0));
    }
    // A push of the land or naval track: every machine's preparation
    // invests a quarter of the next level's cost (at least 100) itself, and
    // nothing is sent.
    for (const uint32_t number : {33u, 34u}) {
        SCOPED_TRACE(number);
        TearDown();
        SetUp();
        CCountry& own = *CountryOfNumber(3);
        Learned(own);
        const Technology& track = number == 33 ? own.GetLandTech() : own.GetNavalTech();
        const int32_t before = track.GetLevel() * 100000 + track.value;
        auto event = Prepared(number, 4);
        ASSERT_TRUE(event->IsAnswered());
        EXPECT_EQ(event->values[0], 100);
        EXPECT_GT(track.GetLevel() * 100000 + track.value, before);
        event->Execute(&own);
        EXPECT_TRUE(TakeSent().empty());
    }
    g_gameTimer->currentDate = kToday;
}

} // namespace

namespace {

// Every event that can happen has its name, description, chronicle line
// and effect in the generated config\text.csv: none comes up as the
// database's unknown text in the panel, the log or the event window.
TEST(EventTexts, EveryEventWithStepsHasItsFourTextsInTheGeneratedWorld) {
    test::InFolder demo(test::DemoWorldDir());
    test::BoxRecorder boxes;
    CTextDatabase texts;
    ASSERT_TRUE(texts.Load(0));
    const std::string unknown = texts.GetText("NO_SUCH_KEY_AT_ALL");
    size_t events = 0;
    for (uint32_t number = 0; number <= 2000; ++number) {
        if (!events::HasSteps(number))
            continue;
        ++events;
        for (const char* stem : {"EVENTNAME", "EVENTDESC", "EVENTHIST", "EVENTEFFE"}) {
            const std::string key = stem + std::to_string(number);
            EXPECT_NE(texts.GetText(key), unknown) << key << " is not in the generated world";
        }
    }
    // The fifty random events and the six of history.
    EXPECT_EQ(events, 56u);
}

} // namespace
