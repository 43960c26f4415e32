// The diplomacy window over the demo scenario with the real main screen:
// the strips of the alliances view, the relations list's order and colours,
// the counterpart picked on the map, the messages each action row sends,
// the war confirmation's cost, and the commands and actions that have
// nothing to act on.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "data/DataTree.h"
#include "data/TokenFile.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Receivers.h"
#include "net/Senders.h"
#include "tests/Picture.h"
#include "tests/TestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/InterfaceSection.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextButton.h"
#include "windows/diplomacy/AllianceStrip.h"
#include "windows/diplomacy/DiplomacyWindow.h"

namespace screentest {
namespace {

// Expected wording is looked up by key in the global text database, so the checks follow whatever
// texts are loaded instead of repeating them here.
std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Drives the real window through the main screen: the counterpart is picked by a map click, rows
// and buttons are clicked where they were drawn, and the result is read from the messages the
// harness recorded. Treaties are put straight into the global lists, after which the derived
// status has to be rebuilt.
class DiplomacyWindowTest : public MainScreenTest {
public:
    using MainScreenTest::screen;

    // The base SetUp must come first, since it makes the screen and provinces used below. A fatal
    // assertion here keeps the test body from running, so the tests may use window and other
    // without checking them.
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CDiplomacyWindow*>(screen->GetInfoWindow(WINDOW_DIPLOMACY));
        ASSERT_NE(window, nullptr);
        // The counterpart is whoever owns kForeign, not a fixed country. It must differ from the
        // player, because the tests set up relations, treaties and requests between two distinct
        // countries.
        other = g_provinces[kForeign].GetOwner();
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, static_cast<CCountry*>(screen));
        // A diplomat at hand and money for every courtesy.
        screen->m_diplomats = 3.0f;
        screen->m_treasury = 1000.0f;
    }

    // Wars and alliances are global and would outlive the test, so they go before the base fixture
    // takes its countries and screen down.
    void TearDown() override {
        g_wars.clear();
        g_alliances.clear();
        MainScreenTest::TearDown();
    }

    // Country numbers are what treaties list as participants and what discoveredBy and
    // m_diplomaticDates are indexed by, so the tests pass these around more often than the country
    // objects.
    uint32_t Me() const { return screen->GetNumber(); }
    uint32_t Them() const { return other->GetNumber(); }

    // The window shown and the foreign province clicked on the map.
    void PickCounterpart() {
        // The window has to be open before the click, since it is the open window that takes a
        // click on the map as a choice of counterpart.
        screen->ShowInfoWindow(WINDOW_DIPLOMACY);
        const MapPoint at = ProvinceOnScreen(kForeign);
        harness.Click(at.x, at.y);
        ASSERT_EQ(window->counterpart, other);
        ASSERT_NE(window->actionList, nullptr);
        // Drops the messages that opening the window and clicking the map caused, so that what is
        // recorded from here on comes from the test's own action. An assertion failing above
        // returns from this helper alone, not from the calling test.
        g_scheduler.Clear();
    }

    // The messages posted and sent since the last Clear, by type.
    std::vector<uint32_t> Types() const {
        // Posted messages come first and sent ones after them, so the order between the two lists
        // is not the order in time. Types below 200 are left out.
        std::vector<uint32_t> out;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                if (message.type >= 200)
                    out.push_back(message.type);
        return out;
    }
    // Unlike Types, this keeps the whole message with its payload bytes. The result is a copy, so
    // a later Clear of the scheduler does not touch it.
    std::vector<uitest::RecordedMessage> OfType(uint32_t type) const {
        std::vector<uitest::RecordedMessage> out;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                if (message.type == type)
                    out.push_back(message);
        return out;
    }

    // The row of the action, null when the panel does not list it.
    CDiploActionItem* Row(int32_t action) const {
        // Without a chosen counterpart there is no action list, and the answer is null as for an
        // action that is not listed. Tests look a row up anew after the menu is rebuilt instead of
        // keeping the old pointer.
        if (!window->actionList)
            return nullptr;
        for (size_t i = 0; i < window->actionList->GetLineCount(); ++i)
            if (auto* row = dynamic_cast<CDiploActionItem*>(window->actionList->GetLine(i));
                row && row->action == action)
                return row;
        return nullptr;
    }

    // A click on the row where the panel draws it.
    void ClickRow(int32_t action) {
        // Drawing comes first because the click uses the row's x and y, which have to be those of
        // the current layout. The click lands 20 pixels in from the left edge at half the row's
        // height.
        screen->DrawScreen(0);
        CDiploActionItem* row = Row(action);
        ASSERT_NE(row, nullptr) << action;
        harness.Click(row->x + 20, row->y + row->GetHeight() / 2);
    }

    // Draws before reading the button's place, as ClickRow does. A state set just before, such as
    // a confirmation being opened, has thus been through one drawing when the click arrives.
    void ClickButton(CTextButton& button) {
        screen->DrawScreen(0);
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }

    // A military alliance of the members, the first leading.
    CAlliance* AddAlliance(uint32_t type, std::vector<uint32_t> members) {
        // The type is the caller's choice, so this also makes marriages and vassalages. The order
        // of the members matters: callers put the leader, or the overlord of a vassalage, first.
        auto alliance = std::make_unique<CAlliance>();
        alliance->Init();
        alliance->id = NewTreatyId();
        alliance->type = type;
        alliance->participants = std::move(members);
        // Months count from 0: month 4 of 1530 is shown as MAY 1530 and month 1 of 1490 as
        // FEBRUARY 1490, which the tests of the strips' date lines rely on.
        alliance->expiryDate = CDate(0, 4, 1530);
        alliance->startDate = CDate(0, 1, 1490);
        g_alliances.push_back(std::move(alliance));
        // The status between countries is derived from the treaty lists, so it is rebuilt after
        // the alliance has been added. Rebuilding earlier would leave the new treaty out of the
        // relations.
        RebuildDiplomaticStatus();
        // The list owns the alliance through a unique_ptr, so the pointer stays good while further
        // alliances are added and dies when g_alliances is cleared.
        return g_alliances.back().get();
    }

    // No treaties, wars, claims or refusals anywhere.
    static void ClearTreaties() {
        // The global lists are emptied first, then what the relations themselves store. The loop
        // leaves claimHeld and hasCasusBelli alone; tests that depend on those set them on their
        // own.
        g_alliances.clear();
        g_wars.clear();
        for (CCountry* country : g_countries)
            if (country)
                for (CRelation& relation : country->m_diplomacy.relations) {
                    relation.casusBelli.clear();
                    relation.refuseTrade = 0;
                    relation.atWar = 0;
                }
        // Comes last, when both lists are empty, so the derived status is computed from no
        // treaties at all.
        RebuildDiplomaticStatus();
    }

    // Another ordinary country than the two, whose capital the player
    // knows.
    CCountry* Third(uint32_t skip = 0) const {
        // Takes the lowest number that fits. Slot 0 is passed over, which is why the default skip
        // of 0 excludes nobody. The result is null when no such country exists, and some tests
        // assert on that before they build alliances with it.
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            CCountry* c = g_countries[n];
            if (c && IsOrdinaryCountry(n) && n != Me() && n != Them() && n != skip &&
                c->GetCapital() && c->GetCapital()->discoveredBy[Me()])
                return c;
        }
        return nullptr;
    }

    // Both pointers are borrowed and fetched anew in SetUp; the fixture deletes neither.
    CDiplomacyWindow* window = nullptr;
    CCountry* other = nullptr;
};

// The host runs a request at once: its answer stands for it then.
uint32_t AnswerOf(uint32_t request) {
    // The requests from EVT_REQ_OFFER_ANNEXATION to EVT_REQ_UNREFUSETRADE have their answer
    // exactly 20 numbers higher, so this depends on the numbering of the event types.
    // EVT_REQ_RELATION has its own pair, and a type outside both, such as EVT_CREATE_ALLIANCE,
    // stands for itself.
    if (request >= EVT_REQ_OFFER_ANNEXATION && request <= EVT_REQ_UNREFUSETRADE)
        return request + 20;
    return request == EVT_REQ_RELATION ? static_cast<uint32_t>(EVT_EXEC_RELATION) : request;
}

// Only these types and their answers count as traffic of the rows. A request missing from this
// list would go unnoticed by Requests(), and checks that nothing was sent would pass in spite of
// it.
constexpr uint32_t kDiplomaticTypes[] = {
    EVT_CREATE_ALLIANCE,       EVT_REQ_OFFER_ANNEXATION, EVT_REQ_LEAVE_ALLIANCE,
    EVT_REQ_INVITE_ALLIANCE,   EVT_REQ_ASKJOIN_ALLIANCE, EVT_REQ_BANNED_FROM_ALLIANCE,
    EVT_REQ_SETUP_WAR,         EVT_REQ_REFUSETRADE,      EVT_REQ_UNREFUSETRADE,
    EVT_ASK_SHARE_EXPLORATION, EVT_REQ_RELATION};

// Accepts the request as well as its answer, since the queues may hold either, depending on
// whether the host has already carried the request out.
bool IsDiplomatic(uint32_t type) {
    for (uint32_t request : kDiplomaticTypes)
        if (type == request || type == AnswerOf(request))
            return true;
    return false;
}

// Reads the recorded traffic in terms of requests, so a test can name the request a row stands for
// without caring whether the host has already turned it into its answer.
class DiplomacyActionTest : public DiplomacyWindowTest {
public:
    // The first diplomatic request the rows sent, as its request type.
    std::vector<uint32_t> Requests() const {
        // Gives one entry for each diplomatic message, not just for the first. An answer is turned
        // back into its request: a recorded EVT_REQ_LEAVE_ALLIANCE + 20 comes out as
        // EVT_REQ_LEAVE_ALLIANCE. Other message types are skipped.
        std::vector<uint32_t> out;
        for (uint32_t type : Types()) {
            if (!IsDiplomatic(type))
                continue;
            uint32_t request = type;
            for (uint32_t r : kDiplomaticTypes)
                if (type == AnswerOf(r))
                    request = r;
            out.push_back(request);
        }
        return out;
    }
    // Prefers the request itself and falls back on its answer, so callers read the same payload
    // fields from either. If neither was recorded, the test is marked as failed but goes on with
    // an empty payload.
    COVEventData First(uint32_t request) {
        for (const uitest::RecordedMessage& m : OfType(request))
            return Keep(m);
        for (const uitest::RecordedMessage& m : OfType(AnswerOf(request)))
            return Keep(m);
        ADD_FAILURE() << "no message " << request;
        return Keep({});
    }

private:
    // The recorded message comes from a temporary list, so its bytes are first copied into the
    // fixture and the payload is built on that copy.
    COVEventData Keep(const uitest::RecordedMessage& m) {
        m_kept.push_back(m.bytes);
        return COVEventData(m_kept.back().data(), m_kept.back().size());
    }
    // When the outer vector grows, the inner vectors are moved and keep their buffers, so payloads
    // handed out earlier still point at valid bytes.
    std::vector<std::vector<uint8_t>> m_kept;
};

// Covers rows that need no confirmation: one click sends the request or opens another window, and
// a greyed row does neither. For the rows that send several messages, only the first is compared
// here.
TEST_F(DiplomacyActionTest, RowsThatActAtOnceSendTheirRequest) {
    struct Case {
        int32_t action;
        uint32_t request; // 0: nothing is sent
        int32_t window;   // the sidebar afterwards
        // A plain function pointer, so the lambdas in the table cannot capture. They get the
        // fixture as a parameter instead.
        void (*setUp)(DiplomacyActionTest&);
    };
    const Case cases[] = {
        {0, EVT_CREATE_ALLIANCE, WINDOW_DIPLOMACY, nullptr},
        {1, EVT_REQ_LEAVE_ALLIANCE, WINDOW_DIPLOMACY,
         [](DiplomacyActionTest& t) {
             // A marriage has to exist before the row for breaking it can be clicked.
             t.AddAlliance(ALLIANCE_DYNASTIC, {t.Me(), t.Them()});
         }},
        {3, EVT_REQ_LEAVE_ALLIANCE, WINDOW_DIPLOMACY,
         [](DiplomacyActionTest& t) {
             // The player is named first and so is the overlord, which makes this the row for
             // letting the vassal go.
             t.AddAlliance(ALLIANCE_VASSALIZATION, {t.Me(), t.Them()});
         }},
        {22, EVT_REQ_UNREFUSETRADE, WINDOW_DIPLOMACY,
         [](DiplomacyActionTest& t) {
             // The refusal is the player's own, stored in the player's relation to the other
             // country; action 22 takes it back.
             t.screen->m_diplomacy.GetRelation(t.Them())->refuseTrade = 1;
         }},
        {25, EVT_REQ_RELATION, WINDOW_DIPLOMACY, nullptr},
        {28, EVT_REQ_RELATION, WINDOW_DIPLOMACY, nullptr},
        {30, EVT_REQ_RELATION, WINDOW_DIPLOMACY, nullptr},
        {24, 0, 19, nullptr},
        // Greyed: a state gift with 249.9 in the treasury.
        {25, 0, WINDOW_DIPLOMACY, [](DiplomacyActionTest& t) { t.screen->m_treasury = 249.9f; }},
        // Greyed: no diplomat at hand.
        {0, 0, WINDOW_DIPLOMACY, [](DiplomacyActionTest& t) { t.screen->m_diplomats = 0.5f; }},
    };
    // All cases run on one fixture, so everything an earlier case may have changed is put back
    // before its own setUp runs. The setUp must come after these resets, or its low treasury or
    // missing diplomat would be overwritten.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        screen->m_diplomats = 3.0f;
        screen->m_treasury = 1000.0f;
        // An empty date lifts the wait that follows an envoy. Without this, a request sent by one
        // case could leave the rows of the next one greyed.
        screen->m_diplomaticDates[Them()] = CDate();
        g_alliances.clear();
        RebuildDiplomaticStatus();
        screen->m_diplomacy.GetRelation(Them())->refuseTrade = 0;
        if (c.setUp)
            c.setUp(*this);
        // Actions from 25 up are the courtesies, which are listed in the relations view; the
        // others belong to the alliances view. The view is selected before the counterpart is
        // picked, so the panel is filled with the fitting rows.
        if (c.action >= 25)
            window->viewSelector->Select(1);
        else
            window->viewSelector->Select(0);
        PickCounterpart();
        ASSERT_NE(Row(c.action), nullptr);
        // A row is enabled exactly when its click has an effect, be it a request or another
        // window. Action 24 sends nothing but opens window 19, so it is enabled; action 25 with
        // 249.9 in the treasury does neither and is greyed.
        EXPECT_EQ(Row(c.action)->enabled, c.request != 0 || c.window != WINDOW_DIPLOMACY);
        ClickRow(c.action);
        const std::vector<uint32_t> sent = Requests();
        if (c.request == 0) {
            // The front element is evaluated only when the expectation fails, which means that the
            // list is not empty then.
            EXPECT_TRUE(sent.empty()) << sent.front();
        } else {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.front(), c.request);
        }
        // One request type serves all the courtesies, told apart by the kind in the payload. The
        // kind is the row's own action number: 25, 28 or 30 here.
        if (c.request == EVT_REQ_RELATION) {
            const COVEventData payload = First(EVT_REQ_RELATION);
            EXPECT_EQ(payload.Get(RelationRequestPayload::kKind), static_cast<uint32_t>(c.action));
            EXPECT_EQ(payload.Get(RelationRequestPayload::kOther), Them());
        }
        EXPECT_EQ(screen->activeWindow, c.window);
        // Mode 0 means that no confirmation is open, so these rows acted without asking.
        EXPECT_EQ(window->mode, 0);
    }
}

// The first click on these rows just opens the question, with mode going to 1. The request may go
// out only with the click on OK, after which the mode is back at 0.
TEST_F(DiplomacyActionTest, ConfirmedRowsSendOnlyAfterOk) {
    struct Case {
        int32_t action;
        uint32_t request;
        void (*setUp)(DiplomacyActionTest&);
    };
    const Case cases[] = {
        {8, EVT_CREATE_ALLIANCE, nullptr},
        {12, EVT_ASK_SHARE_EXPLORATION, nullptr},
        {7, EVT_REQ_INVITE_ALLIANCE,
         [](DiplomacyActionTest& t) {
             // For an invitation the player leads a military alliance that the other country is
             // not in; a third country is there because an alliance needs a second member.
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Third()->GetNumber()});
         }},
        {9, EVT_REQ_ASKJOIN_ALLIANCE,
         [](DiplomacyActionTest& t) {
             // The mirror of the invitation: here the counterpart leads the alliance and the
             // player stands outside.
             t.AddAlliance(ALLIANCE_MILITARY, {t.Them(), t.Third()->GetNumber()});
         }},
        {10, EVT_REQ_BANNED_FROM_ALLIANCE,
         [](DiplomacyActionTest& t) {
             // The ban needs the player as the leader, the counterpart as a member and, with the
             // next line, a claim on that member.
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Them(), t.Third()->GetNumber()});
             t.screen->m_diplomacy.GetRelation(t.Them())->casusBelli.emplace_back();
         }},
        {11, EVT_REQ_LEAVE_ALLIANCE,
         [](DiplomacyActionTest& t) {
             // Here the order of the members is turned round: the counterpart leads, so the player
             // is an ordinary member who can leave.
             t.AddAlliance(ALLIANCE_MILITARY, {t.Them(), t.Me()});
         }},
        // Last: the host makes the war at once.
        {5, EVT_REQ_SETUP_WAR, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        screen->m_diplomats = 3.0f;
        screen->m_diplomaticDates[Them()] = CDate();
        g_alliances.clear();
        RebuildDiplomaticStatus();
        if (c.setUp)
            c.setUp(*this);
        window->viewSelector->Select(0);
        PickCounterpart();
        ASSERT_NE(Row(c.action), nullptr);
        ASSERT_TRUE(Row(c.action)->enabled);
        ClickRow(c.action);
        ASSERT_EQ(window->mode, 1);
        // Checked between the two clicks, so that a request sent too early is not mistaken for the
        // one that OK sends.
        EXPECT_TRUE(Requests().empty());
        ClickButton(*window->okButton);
        const std::vector<uint32_t> sent = Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), c.request);
        // These four act on an alliance that already exists, so the first field of the payload has
        // to carry the number of the alliance that the case set up.
        if (c.action == 7 || c.action == 9 || c.action == 10 || c.action == 11) {
            EXPECT_EQ(First(c.request).Get(COVAllianceEvent::kFirst),
                      g_alliances.empty() ? 0u : g_alliances.front()->id.number);
        }
        EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
        EXPECT_EQ(window->mode, 0);
    }
}

// The requests that reach the host, as they came, kept there instead of
// carried out.
class CHostRequests : public CEventHandler {
public:
    // The payload is copied because the event belongs to the caller and is not kept. Reporting it
    // as consumed ends the matter here, so the game state stays as the window left it.
    int HandleEvent(COVEvent& event) override {
        uitest::RecordedMessage message;
        message.type = event.GetType();
        message.bytes.assign(event.Payload().Bytes(),
                             event.Payload().Bytes() + event.Payload().Size());
        requests.push_back(std::move(message));
        return EVENT_CONSUMED;
    }
    // Grows over the cases of a test; the test empties it just before each click it wants to
    // observe.
    std::vector<uitest::RecordedMessage> requests;
};
// A global because the dispatcher hook is a plain function without captures and needs a fixed
// object to return.
CHostRequests g_hostRequests;

// The other a minor country richer in friendship than in income.
void MinorFriend(DiplomacyActionTest& t) {
    // Sets up what the vassal and annexation rows are tried with: a minor counterpart, a relation
    // of 200 and a player whose income is greater by just 1. The test puts the major flag and the
    // income back before each case.
    t.other->m_major = 0;
    t.screen->m_diplomacy.GetRelation(t.Them())->SetValue(200.0f);
    t.screen->m_figures.totalIncome = t.other->m_figures.totalIncome + 1;
}

// Every message of a row, not only its first: the offers of a dynastic,
// vassal or military alliance make the alliance and then invite the other
// into that very alliance; annexing a vassal and refusing trade send their
// one request; the peace row opens the peace window and sends nothing.
TEST_F(DiplomacyActionTest, EachRowSendsAllItsMessagesAndNoOthers) {
    // Compares the complete set of messages, so an extra request fails as surely as a missing one.
    // The host's dispatcher is replaced meanwhile, which lets the test see an invitation before it
    // has any effect.
    struct Case {
        int32_t action;
        bool confirmed;                 // sent only after OK
        // Must be listed in ascending order of the type numbers, since the recorded types are
        // sorted before the comparison.
        std::vector<uint32_t> requests; // sorted
        uint32_t allianceKind;          // of the 214, when one is sent
        int32_t window;                 // the sidebar afterwards
        void (*setUp)(DiplomacyActionTest&);
    };
    const Case cases[] = {
        {0,
         false,
         {EVT_CREATE_ALLIANCE, EVT_REQ_INVITE_ALLIANCE},
         ALLIANCE_DYNASTIC,
         WINDOW_DIPLOMACY,
         nullptr},
        {2,
         false,
         {EVT_CREATE_ALLIANCE, EVT_REQ_INVITE_ALLIANCE},
         ALLIANCE_VASSALIZATION,
         WINDOW_DIPLOMACY,
         [](DiplomacyActionTest& t) {
             // The offer of vassalage is made to a country already tied by marriage, so the
             // friendly minor and the dynastic alliance are both set up here.
             MinorFriend(t);
             t.AddAlliance(ALLIANCE_DYNASTIC, {t.Me(), t.Them()});
         }},
        {8,
         true,
         {EVT_CREATE_ALLIANCE, EVT_REQ_INVITE_ALLIANCE},
         ALLIANCE_MILITARY,
         WINDOW_DIPLOMACY,
         nullptr},
        {4,
         false,
         {EVT_REQ_OFFER_ANNEXATION},
         0,
         WINDOW_DIPLOMACY,
         [](DiplomacyActionTest& t) {
             MinorFriend(t);
             // Annexation is tried on a neighbour that has long been a vassal, so the neighbour
             // entry is set by hand instead of depending on the scenario's borders.
             t.screen->m_figures.neighbour[t.Them()] = 1;
             CAlliance* fealty = t.AddAlliance(ALLIANCE_VASSALIZATION, {t.Me(), t.Them()});
             // AddAlliance starts treaties in 1490. Moving the start back to 1300 makes this an
             // old vassalage, and since the status was already rebuilt with the later date, it is
             // rebuilt once more.
             fealty->startDate = CDate(0, 1, 1300);
             RebuildDiplomaticStatus();
         }},
        {23,
         true,
         {EVT_REQ_REFUSETRADE},
         0,
         WINDOW_DIPLOMACY,
         [](DiplomacyActionTest& t) { t.screen->m_technology.trade.level = 4; }},
        {6,
         false,
         {},
         0,
         WINDOW_PEACE,
         [](DiplomacyActionTest& t) {
             // A war owns its two sides as alliances of the type ALLIANCE_WAR_SIDE, which are not
             // entered in g_alliances. It counts between the countries only after it has joined
             // g_wars and the status has been rebuilt.
             auto war = std::make_unique<CWar>();
             war->id = NewTreatyId();
             war->attackers = std::make_unique<CAlliance>();
             war->attackers->Init();
             war->attackers->type = ALLIANCE_WAR_SIDE;
             war->attackers->participants = {t.Me()};
             war->defenders = std::make_unique<CAlliance>();
             war->defenders->Init();
             war->defenders->type = ALLIANCE_WAR_SIDE;
             war->defenders->participants = {t.Them()};
             g_wars.push_back(std::move(war));
             RebuildDiplomaticStatus();
         }},
    };
    // MinorFriend changes these two values, so they are remembered here, put back at the start of
    // each case and again at the end.
    const uint8_t major = other->m_major;
    const int32_t income = screen->m_figures.totalIncome;
    const auto hostDispatcher = g_directReceivers.hostDispatcher;
    // From here on, requests handed directly to the host end up in g_hostRequests instead of being
    // carried out. Messages that go through the harness's queues are still recorded there.
    g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_hostRequests; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        // Closes whatever window the case before left open, so that PickCounterpart shows the
        // diplomacy window afresh.
        screen->ShowInfoWindow(WINDOW_NONE);
        screen->m_diplomats = 3.0f;
        screen->m_diplomaticDates[Them()] = CDate();
        ClearTreaties();
        other->m_major = major;
        screen->m_figures.totalIncome = income;
        if (c.setUp)
            c.setUp(*this);
        window->viewSelector->Select(0);
        PickCounterpart();
        // Cleared after the counterpart is picked, for the same reason as the scheduler: only what
        // the row's click causes should count.
        g_hostRequests.requests.clear();
        ASSERT_NE(Row(c.action), nullptr);
        ASSERT_TRUE(Row(c.action)->enabled);
        ClickRow(c.action);
        if (c.confirmed) {
            ASSERT_EQ(window->mode, 1);
            EXPECT_TRUE(Requests().empty());
            EXPECT_TRUE(g_hostRequests.requests.empty());
            ClickButton(*window->okButton);
        }
        // The messages come by two routes and are put together before the comparison. For action
        // 0, Requests() holds EVT_CREATE_ALLIANCE and the replaced host holds
        // EVT_REQ_INVITE_ALLIANCE, which together make the expected pair.
        std::vector<uint32_t> sent = Requests();
        for (const uitest::RecordedMessage& request : g_hostRequests.requests)
            sent.push_back(request.type);
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, c.requests);
        if (c.allianceKind) {
            // The invitation names the alliance the first message made and
            // the other country: the request as the window sent it, caught
            // before the host carries it out.
            const COVEventData made = First(EVT_CREATE_ALLIANCE);
            EXPECT_EQ(made.Get(COVCreateAllianceEvent::kKind), c.allianceKind);
            EXPECT_EQ(made.Get(COVCreateAllianceEvent::kCountry), Me());
            const std::vector<uitest::RecordedMessage>& asked = g_hostRequests.requests;
            // Exactly one request may have reached the host directly: the invitation. The
            // assertion also guards the access to asked[0] below.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].type, EVT_REQ_INVITE_ALLIANCE);
            const COVEventData invite(asked[0].bytes.data(), asked[0].bytes.size());
            EXPECT_EQ(invite.Get(COVAllianceEvent::kCountry), Me());
            EXPECT_EQ(invite.Get(COVAllianceEvent::kSecond), Them());
            // The first message carries both parts of the new alliance's id, its type and its
            // number. Finding the alliance by them shows that it already exists, so the number in
            // the invitation refers to something real.
            const CAlliance* alliance =
                FindAlliance(ObjectId(made.Get(COVCreateAllianceEvent::kAllianceType),
                                      made.Get(COVCreateAllianceEvent::kAllianceNumber)));
            ASSERT_NE(alliance, nullptr);
            EXPECT_EQ(invite.Get(COVAllianceEvent::kFirst), alliance->id.number);
        }
        EXPECT_EQ(screen->activeWindow, c.window);
    }
    // The hook is a global setting, so the real dispatcher has to be back before other tests rely
    // on the host.
    g_directReceivers.hostDispatcher = hostDispatcher;
    other->m_major = major;
    screen->m_figures.totalIncome = income;
}

// An invitation or a request to join whose rule fails between the row and
// OK (the other joined a military alliance meanwhile; the player became the
// vassal of a member other than the alliance's leader) says so in a box
// and sends nothing.
// The ban row and the host ask one rule: the row is offered exactly when
// the host carries the ban out.
TEST_F(DiplomacyActionTest, TheBanRowIsOfferedExactlyWhenTheHostBans) {
    // Each case compares two answers to one question: whether the window enables the row, and
    // whether the host carries out the same request when it is sent without the window.
    struct Case {
        const char* what;
        void (*setUp)(DiplomacyActionTest&);
        bool bans;
    };
    const auto led = [](DiplomacyActionTest& t) {
        t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Them(), t.Third()->GetNumber()});
    };
    // Static, so that the lambdas in the table can call it without a capture and still convert to
    // the function pointers the table holds.
    static const auto claim = [](DiplomacyActionTest& t) {
        t.screen->m_diplomacy.GetRelation(t.Them())->casusBelli.emplace_back();
    };
    const Case cases[] = {
        {"a claim on a member of the alliance led",
         [](DiplomacyActionTest& t) {
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Them(), t.Third()->GetNumber()});
             claim(t);
         },
         true},
        {"the claim flag alone",
         [](DiplomacyActionTest& t) {
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Them(), t.Third()->GetNumber()});
             // No claim is stored here, just the flag, and that is enough for the ban.
             t.screen->m_diplomacy.GetRelation(t.Them())->hasCasusBelli = 1;
         },
         true},
        {"no claim", led, false},
        {"the member fights on our side",
         [](DiplomacyActionTest& t) {
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Them(), t.Third()->GetNumber()});
             claim(t);
             // The claim is the same as in the first case; fighting on the same side is what rules
             // the ban out.
             t.screen->m_diplomacy.GetRelation(t.Them())->sameSide = 1;
         },
         false},
        {"another leads",
         [](DiplomacyActionTest& t) {
             // The third country is named first and leads, so a valid claim does not help the
             // player here.
             t.AddAlliance(ALLIANCE_MILITARY, {t.Third()->GetNumber(), t.Me(), t.Them()});
             claim(t);
         },
         false},
    };
    ASSERT_NE(Third(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->m_diplomats = 3.0f;
        screen->m_diplomaticDates[Them()] = CDate();
        g_alliances.clear();
        // Both forms of a claim are wiped, the stored entries and the flag, because either one
        // alone allows the ban and would carry over into the cases that expect none.
        CRelation& toThem = *screen->m_diplomacy.GetRelation(Them());
        toThem.casusBelli.clear();
        toThem.hasCasusBelli = 0;
        RebuildDiplomaticStatus();
        c.setUp(*this);
        window->viewSelector->Select(0);
        PickCounterpart();
        ASSERT_NE(Row(10), nullptr);
        // Action 10 is the ban. The row is expected in every case, since a ban that is not
        // possible greys the row rather than removing it.
        EXPECT_EQ(Row(10)->enabled, c.bans);
        // The request as the row would send it, carried out by the host.
        screen->SendBannedFromAlliance(g_alliances.front()->id.number, Them());
        // The host's answer appears exactly when it carried the ban out, so an empty list means
        // that it refused. This has to agree with the row's state above.
        EXPECT_EQ(OfType(EVT_EXEC_BANNED_FROM_ALLIANCE).empty(), !c.bans);
        // Drops the host's answer, or the next case would find it and take it for its own.
        g_scheduler.Clear();
    }
}

// The rule is checked twice, when the row is clicked and again on OK. Each case makes the first
// check pass and then changes the treaties while the confirmation is open, so that the second one
// fails.
TEST_F(DiplomacyActionTest, ARuleThatFailsBeforeOkSaysSoAndSendsNothing) {
    struct Case {
        int32_t action;
        uint32_t request;
        void (*setUp)(DiplomacyActionTest&);
        // Run while the confirmation is open. It changes the treaties and leaves the window itself
        // alone.
        void (*meanwhile)(DiplomacyActionTest&);
    };
    const Case cases[] = {
        {CDiplomacyWindow::JOIN_ALLIANCE, EVT_REQ_ASKJOIN_ALLIANCE,
         [](DiplomacyActionTest& t) {
             // For a request to join, the other country's side is made ready too: diplomats at
             // hand, no wait towards the player, and the player's capital known to it.
             t.other->m_diplomats = 3.0f;
             t.other->m_diplomaticDates[t.Me()] = CDate();
             // The other knows where to send its diplomat.
             g_provinces[t.screen->GetCapitalId()].discoveredBy[t.Them()] = 1;
             t.AddAlliance(ALLIANCE_MILITARY, {t.Them(), t.Third()->GetNumber()});
         },
         [](DiplomacyActionTest& t) {
             // The player becomes the vassal of the third country, which is a member of the
             // alliance but does not lead it. The row was enabled before this, so the refusal on
             // OK can come only from the new vassalage.
             t.AddAlliance(ALLIANCE_VASSALIZATION, {t.Third()->GetNumber(), t.Me()});
         }},
        {CDiplomacyWindow::INVITE, EVT_REQ_INVITE_ALLIANCE,
         [](DiplomacyActionTest& t) {
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Third()->GetNumber()});
         },
         [](DiplomacyActionTest& t) {
             // The invited country now leads a military alliance of its own, so it can no longer
             // be invited into the player's.
             t.AddAlliance(ALLIANCE_MILITARY, {t.Them(), t.Third()->GetNumber()});
         }},
    };
    // Counts message boxes alone. Other kinds of popup may be open and must not disturb the
    // comparison of before and after.
    const auto boxes = [] {
        return std::count_if(Popups().begin(), Popups().end(), [](CPopupWindow* window) {
            return dynamic_cast<CMessageBox*>(window) != nullptr;
        });
    };
    ASSERT_NE(Third(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        screen->m_diplomats = 3.0f;
        screen->m_diplomaticDates[Them()] = CDate();
        g_alliances.clear();
        RebuildDiplomaticStatus();
        c.setUp(*this);
        window->viewSelector->Select(0);
        PickCounterpart();
        ASSERT_NE(Row(c.action), nullptr);
        ASSERT_TRUE(Row(c.action)->enabled);
        ClickRow(c.action);
        ASSERT_EQ(window->mode, 1);
        c.meanwhile(*this);
        const auto before = boxes();
        ClickButton(*window->okButton);
        EXPECT_EQ(boxes(), before + 1);
        // Only the request under test is ruled out; other diplomatic messages would not fail this
        // check.
        for (const uint32_t type : Requests())
            EXPECT_NE(type, c.request);
        EXPECT_EQ(window->mode, 0);
        // The box closed, the game runs on.
        for (CPopupWindow* box : std::vector<CPopupWindow*>(Popups()))
            if (dynamic_cast<CMessageBox*>(box))
                delete box;
    }
}

// Action 5 is the declaration of war. Cancel takes back the question but not the choice of
// counterpart, so the action list is still there and another row can be clicked.
TEST_F(DiplomacyActionTest, CancelSendsNothingAndKeepsThePanel) {
    PickCounterpart();
    ClickRow(5);
    ASSERT_EQ(window->mode, 1);
    ClickButton(*window->cancelButton);
    EXPECT_EQ(window->mode, 0);
    EXPECT_NE(window->actionList, nullptr);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DiplomacyActionTest, TheWarConfirmationListsTheCostAndItsReasonsInOrder) {
    PickCounterpart();
    // The claim is taken away in all its forms, the held mark, the flag and the stored entries,
    // since a remaining one would lift the charge for having no claim.
    CRelation& relation = *screen->m_diplomacy.GetRelation(Them());
    relation.claimHeld = 0;
    relation.hasCasusBelli = 0;
    relation.casusBelli.clear();
    screen->m_religion.stateReligion = other->m_religion.stateReligion;
    AddAlliance(ALLIANCE_DYNASTIC, {Me(), Them()});
    // The fields are set directly instead of by a click on the row, because the test asks for the
    // cost and the text without opening the confirmation.
    window->counterpart = other;
    window->action = CDiplomacyWindow::DECLARE_WAR;
    std::vector<const char*> reasons;
    const int32_t cost = window->WarStabilityCost(&reasons);
    // No claim 2, the marriage 1, the faith 1; a pause since the last peace
    // adds 5 when the scenario has one.
    const bool pause = screen->IsDiplomaticPauseWith(Them());
    // Without a pause the sum is 2 + 1 + 1 = 4, with one it is 9. The reasons are collected in the
    // same call, so the figure and the list cannot come from different states.
    EXPECT_EQ(cost, 2 + 1 + 1 + (pause ? 5 : 0));
    // Turned into strings so that the keys are compared by their letters; comparing the pointers
    // would say nothing about the text.
    std::vector<std::string> keys(reasons.begin(), reasons.end());
    std::vector<std::string> expected = {"AWDWCB", "AWDWRM", "AWDWREL"};
    if (pause)
        expected.push_back("AWDWQUAT");
    EXPECT_EQ(keys, expected);
    // The body names the cost, then the reasons in the same order.
    const std::string body = window->ConfirmBody();
    // Each search begins where the previous text was found, so a reason that stands in the body
    // but in the wrong place makes the test fail.
    size_t at = body.find(FormatDataText(Text("AWDWLS"), {cost}));
    ASSERT_NE(at, std::string::npos) << body;
    for (const std::string& key : expected) {
        const size_t next = body.find(Text(key.c_str()), at);
        ASSERT_NE(next, std::string::npos) << key << " in " << body;
        at = next;
    }
    // A claim, no marriage and another faith: nothing to pay, no reasons.
    g_alliances.clear();
    RebuildDiplomaticStatus();
    relation.claimHeld = 1;
    // Takes the next religion number and wraps from 7 to 0, which always differs from the other
    // country's faith and stays within the range from 0 to 7.
    screen->m_religion.stateReligion = (other->m_religion.stateReligion + 1) % 8;
    reasons.clear();
    const int32_t free = window->WarStabilityCost(&reasons);
    EXPECT_EQ(free, pause ? 5 : 0);
    // With a pause there is still a cost of 5 and its line belongs in the body, so the absence can
    // be checked only without one.
    if (!pause) {
        // Looks for the first six letters only, as the raw text has not had its figure filled in
        // and need not match the body as a whole.
        EXPECT_EQ(window->ConfirmBody().find(Text("AWDWLS").substr(0, 6)), std::string::npos);
    }
}

// The faith costs the war as the war costs it when declared: shared by
// Christians only before 1615, by Muslims and pagans at any time.
TEST_F(DiplomacyActionTest, TheSharedFaithCostsTheWarAsTheDeclarationDoes) {
    PickCounterpart();
    CRelation& relation = *screen->m_diplomacy.GetRelation(Them());
    // With a claim held and no alliance left, only the shared faith and the pause can still cost
    // anything, so a difference in the sum comes from the faith.
    relation.claimHeld = 1;
    g_alliances.clear();
    RebuildDiplomaticStatus();
    window->counterpart = other;
    window->action = CDiplomacyWindow::DECLARE_WAR;
    // The clock is global and each case moves it, so the date is remembered for the end of the
    // test, as are both countries' religions.
    const CDate today = g_gameTimer->currentDate;
    struct Case {
        int32_t year;
        int32_t mine, theirs;
        bool costs;
    };
    // The first two rows enclose the limit: two Catholic countries pay in 1614 and no longer in
    // 1615. The Sunni pair still pays in 1615 and the pagan pair in 1700, while Sunni and Shiite
    // count as different faiths even in 1500.
    const Case cases[] = {
        {1614, RELIGION_CATHOLIC, RELIGION_CATHOLIC, true},
        {1615, RELIGION_CATHOLIC, RELIGION_CATHOLIC, false},
        {1640, RELIGION_ORTHODOX, RELIGION_ORTHODOX, false},
        {1615, RELIGION_SUNNI, RELIGION_SUNNI, true},
        {1700, RELIGION_PAGAN, RELIGION_PAGAN, true},
        {1500, RELIGION_SUNNI, RELIGION_SHIITE, false},
    };
    const uint32_t mine = screen->m_religion.stateReligion;
    const uint32_t theirs = other->m_religion.stateReligion;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + std::to_string(c.mine) + " " +
                     std::to_string(c.theirs));
        g_gameTimer->currentDate = CDate(0, 0, c.year);
        screen->m_religion.stateReligion = static_cast<uint32_t>(c.mine);
        other->m_religion.stateReligion = static_cast<uint32_t>(c.theirs);
        // The window asks what the declaration's handler charges.
        EXPECT_EQ(screen->SharesFaithWith(*other), c.costs);
        std::vector<const char*> reasons;
        // Asked again for each case because the date has changed, and a pause since the last peace
        // may hold in one year and not in another.
        const int32_t withoutPause = screen->IsDiplomaticPauseWith(Them()) ? 5 : 0;
        // In 1614 with two Catholic countries this is 1, in 1615 it is 0, each raised by 5 if a
        // pause applies.
        EXPECT_EQ(window->WarStabilityCost(&reasons), (c.costs ? 1 : 0) + withoutPause);
        // The reason has to appear exactly when the point is charged, so that the player is never
        // shown a cost without its cause or the reverse.
        const bool named = std::any_of(reasons.begin(), reasons.end(), [](const char* key) {
            return std::string(key) == "AWDWREL";
        });
        EXPECT_EQ(named, c.costs);
    }
    g_gameTimer->currentDate = today;
    screen->m_religion.stateReligion = mine;
    other->m_religion.stateReligion = theirs;
}

// The rows would not open in this state, so the confirmation is opened by hand to reach the
// button. Creating and joining share the rule that a country already in a military alliance cannot
// take another.
TEST_F(DiplomacyActionTest, OkIsDisabledForAllianceRowsWhileInAMilitaryAlliance) {
    for (int32_t action : {CDiplomacyWindow::CREATE_ALLIANCE, CDiplomacyWindow::JOIN_ALLIANCE}) {
        SCOPED_TRACE(action);
        g_alliances.clear();
        PickCounterpart();
        // Added after the counterpart is picked; the confirmation is then opened on a state that
        // already forbids both actions.
        AddAlliance(ALLIANCE_MILITARY, {Me(), Third()->GetNumber()});
        window->counterpart = other;
        window->action = action;
        window->SetConfirmMode(1);
        ClickButton(*window->okButton);
        EXPECT_TRUE(window->okButton->disabled);
        EXPECT_TRUE(Requests().empty());
        // A click on the disabled button changes nothing: the question stays open instead of
        // closing as if it had been answered.
        EXPECT_EQ(window->mode, 1);
    }
}

TEST_F(DiplomacyActionTest, AllianceRowsWithoutAFittingAllianceOpenAndSendNothing) {
    // An earlier action's alliance must not be used by the next one.
    CAlliance* earlier = AddAlliance(ALLIANCE_MILITARY, {Third()->GetNumber(), Them()});
    PickCounterpart();
    for (int32_t action :
         {CDiplomacyWindow::INVITE, CDiplomacyWindow::BAN, CDiplomacyWindow::LEAVE_ALLIANCE}) {
        SCOPED_TRACE(action);
        // An id left by an earlier action is planted here. StartAction has to wipe it even when it
        // refuses, or a later OK would act on an alliance that has nothing to do with the row.
        window->chosenAlliance = earlier->id;
        window->mode = 0;
        // The player is in no alliance at all here, so there is nothing to invite into, to ban
        // from or to leave, and the action does not open.
        EXPECT_EQ(window->StartAction(other, action), 0);
        EXPECT_EQ(window->mode, 0);
        EXPECT_TRUE(window->chosenAlliance.IsNull());
        // Had it opened, OK would act on the earlier alliance.
        EXPECT_EQ(window->CarryOutAction(other, action), WINDOW_DIPLOMACY);
    }
    for (const uint32_t type : Requests())
        EXPECT_NE(type, static_cast<uint32_t>(EVT_REQ_BANNED_FROM_ALLIANCE));
    for (const uint32_t type : Requests())
        EXPECT_NE(type, static_cast<uint32_t>(EVT_REQ_LEAVE_ALLIANCE));
    // An alliance vanishing before OK: nothing goes out either.
    g_alliances.clear();
    // The player leads and, with the claim on the next line, the ban is allowed, so the
    // confirmation really opens this time.
    CAlliance* mine = AddAlliance(ALLIANCE_MILITARY, {Me(), Third()->GetNumber(), Them()});
    screen->m_diplomacy.GetRelation(Them())->casusBelli.emplace_back();
    PickCounterpart();
    ClickRow(CDiplomacyWindow::BAN);
    ASSERT_EQ(window->mode, 1);
    // The window keeps the alliance's id and not a pointer. That is what lets it notice, when OK
    // comes, that the alliance is gone. The comparison has to stand before the clear, which
    // destroys the object that mine points to.
    ASSERT_EQ(window->chosenAlliance, mine->id);
    g_alliances.clear();
    RebuildDiplomaticStatus();
    ClickButton(*window->okButton);
    EXPECT_TRUE(Requests().empty());
}

// A command from the interface works in two steps: OnCommand checks it and sets pendingCommand,
// and the next timer tick starts the action. A command that cannot be used must be dropped in the
// first step.
TEST_F(DiplomacyActionTest, InterfaceCommandsWithoutAUsableCounterpartDoNothing) {
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    struct Case {
        const char* what;
        int32_t province;
        int32_t button;
        void (*setUp)(DiplomacyActionTest&);
    };
    // The button numbers are those of the interface and not the action numbers of the rows: 29
    // asks for war, 35 for a royal marriage and 37 for an alliance.
    const Case cases[] = {
        {"no province selected", 0, 29, nullptr},
        {"the own province", kOwnProvince, 35, nullptr},
        // The row's rule fails: no diplomat for a royal marriage, an
        // alliance while already in one.
        {"no diplomat", kForeign, 35, [](DiplomacyActionTest& t) { t.screen->m_diplomats = 0; }},
        {"already allied", kForeign, 37,
         [](DiplomacyActionTest& t) {
             t.AddAlliance(ALLIANCE_MILITARY, {t.Me(), t.Third()->GetNumber()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_alliances.clear();
        RebuildDiplomaticStatus();
        screen->m_diplomats = 3.0f;
        if (c.setUp)
            c.setUp(*this);
        // The selected province and the screen's diplomacy country are set together, as the two
        // have to agree; -1 stands for no country when no province is selected.
        g_selectedProvince = c.province;
        screen->SetDiplomacyCountry(
            c.province ? static_cast<int32_t>(g_provinces[c.province].GetOwnerNumber()) : -1);
        g_scheduler.Clear();
        window->OnCommand(c.button);
        EXPECT_FALSE(window->pendingCommand);
        COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
        // The tick is sent although nothing is pending, to show that a refused command is not
        // started later either.
        window->HandleEvent(tick);
        EXPECT_EQ(window->mode, 0);
        EXPECT_TRUE(Requests().empty());
    }
    // With a usable counterpart the command starts the row's action.
    g_alliances.clear();
    RebuildDiplomaticStatus();
    screen->m_diplomats = 3.0f;
    g_selectedProvince = kForeign;
    window->OnCommand(29);
    ASSERT_TRUE(window->pendingCommand);
    COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
    // Only this tick opens the confirmation. Up to here the command has been accepted and nothing
    // more.
    window->HandleEvent(tick);
    EXPECT_EQ(window->mode, 1);
    EXPECT_EQ(window->action, CDiplomacyWindow::DECLARE_WAR);
    EXPECT_EQ(window->counterpart, other);
}

TEST_F(DiplomacyWindowTest, TheMapPicksAndClearsTheCounterpartAndGoToCentresOnItsCapital) {
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    // The window puts its own map mode on top of the player's. The depth of 1 is the counterpart
    // of the 0 expected after the window is hidden at the end.
    EXPECT_EQ(screen->GetMapModeDepth(), 1u);
    // No counterpart: go-to is disabled and back stands in the middle.
    screen->DrawScreen(0);
    // The sidebar is 224 wide, so 112 is its middle, and half the button's width is taken off to
    // centre it. The drawing before this lays the buttons out.
    EXPECT_EQ(window->backButton->x, window->x + 112 - window->backButton->GetWidth() / 2);
    const MapPoint foreign = ProvinceOnScreen(kForeign);
    harness.Click(foreign.x, foreign.y);
    ASSERT_EQ(window->counterpart, other);
    EXPECT_EQ(g_viewingCountry, static_cast<int32_t>(Them()));
    EXPECT_TRUE(window->IsOnPanel(window->actionPanel->x + 5, window->actionPanel->y + 5));
    // The action panel lies over the map beside the sidebar, so the screen too has to count its
    // area as interface. Otherwise a click on a row would also pick the province beneath it.
    EXPECT_TRUE(screen->IsPointOnInterface(window->actionPanel->x + 5, window->actionPanel->y + 5));

    // Go to: the view's centre on the counterpart's capital.
    CentreOn(kCapital);
    // The view starts from the player's own capital, so that the jump to the counterpart's is a
    // visible change and not a view that was already there.
    const int32_t beforeX = g_viewCentreX;
    const int32_t beforeY = g_viewCentreY;
    ClickButton(*window->gotoButton);
    const int32_t afterX = g_viewCentreX;
    const int32_t afterY = g_viewCentreY;
    EXPECT_TRUE(afterX != beforeX || afterY != beforeY);
    MapPoint capital;
    // The expected centre is read back after SetViewCentre instead of being compared with the
    // capital's raw position, so any adjustment that function makes applies to both sides.
    GetProvinceCentre(capital, other->GetCapitalId());
    SetViewCentre(capital.x, capital.y);
    EXPECT_EQ(afterX, g_viewCentreX);
    EXPECT_EQ(afterY, g_viewCentreY);

    // The player's own province clears it.
    CentreOn(kCapital);
    // The position is asked for after the view was moved back; the one from before the jump would
    // point at another part of the map.
    const MapPoint own = ProvinceOnScreen(kCapital);
    harness.Click(own.x, own.y);
    EXPECT_EQ(window->counterpart, nullptr);
    EXPECT_EQ(window->actionList, nullptr);
    EXPECT_EQ(g_viewingCountry, static_cast<int32_t>(Me()));

    // Hiding restores the map mode.
    screen->ShowInfoWindow(WINDOW_NONE);
    EXPECT_EQ(screen->GetMapModeDepth(), 0u);
}

// A game saved while the window shows its own map mode keeps the mode the
// player had under it: the loaded game shows that mode, and leaving the
// window there again comes back to it.
TEST_F(DiplomacyWindowTest, AGameSavedUnderTheWindowKeepsThePlayersMapMode) {
    RecolourMap(static_cast<int32_t>(Me()), MAPMODE_RELIGION);
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    // Confirms that the window's own mode is the one on screen at the moment of saving, without
    // which the test would prove nothing.
    ASSERT_EQ(g_mapMode, MAPMODE_DIPLOMACY);
    test::TempDir dir;
    test::InFolder in(dir.Path());
    {
        // The node and the writer live in a block of their own, and the file is closed before it
        // is looked at and read again.
        CNodeRef<CDataNode> node(WriteInterfaceSection());
        CFieldReader out;
        out.Open("saved.txt", "w");
        ASSERT_EQ(node->Write(out, 0), FIELD_WRITTEN);
        out.Close();
    }
    // The file must hold the mode beneath the window's own. The file's whole text is printed on
    // failure, as the search alone says little.
    EXPECT_NE(dir.ReadFile("saved.txt").find("mapmode = 7"), std::string::npos)
        << dir.ReadFile("saved.txt");

    // The game loaded on a screen without the window.
    screen->ShowInfoWindow(WINDOW_NONE);
    // Sets a third mode before loading, so that finding the religion mode afterwards can only come
    // from the file.
    RecolourMap(static_cast<int32_t>(Me()), MAPMODE_POLITICAL);
    CFieldReader reader;
    reader.Open("saved.txt", "r");
    // The reader is moved onto the first token before the section is read from it.
    reader.GetTokenFile()->Next();
    EXPECT_EQ(ReadInterfaceSection(reader), FIELD_BLOCK_END);
    reader.Close();
    EXPECT_EQ(g_mapMode, MAPMODE_RELIGION);
    // Opening and closing the window once more shows that the loaded mode also became the one to
    // return to, and is not merely the one being displayed.
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    screen->ShowInfoWindow(WINDOW_NONE);
    EXPECT_EQ(g_mapMode, MAPMODE_RELIGION);
}

TEST_F(DiplomacyWindowTest, NamesAreJoinedWithCommasAndTheLastWithAnd) {
    const std::string a = GetCountryDisplayName(1);
    const std::string b = GetCountryDisplayName(2);
    const std::string c = GetCountryDisplayName(3);
    const std::string and_ = g_textDatabase.GetText("DIAND");
    struct Case {
        std::vector<uint32_t> members;
        // Signed and wider than a country number, so -1 can mean that nobody is left out without
        // standing for a country.
        int64_t excluded;
        std::string expected;
    };
    // Leaving a name out changes the joining as well: 1, 2, 3 without 2 reads as a pair, with no
    // comma. A list whose sole member is left out gives an empty text, just like an empty list.
    const Case cases[] = {
        {{1}, -1, a},
        {{1, 2}, -1, a + and_ + b},
        {{1, 2, 3}, -1, a + ", " + b + and_ + c},
        {{1, 2, 3}, 2, a + and_ + c},
        {{2}, 2, ""},
        {{}, -1, ""},
    };
    for (const Case& x : cases) {
        // The text starts with a letter to show that the names are added to what is there. The
        // budget of 99999 is large enough that no line break appears in these cases.
        std::string text = "x";
        AppendCountryNames(text, x.members, x.excluded, 99999);
        EXPECT_EQ(text, "x" + x.expected);
    }
    // A small budget breaks the line before a name once it is passed.
    std::string broken;
    const size_t longest = std::max({a.size(), b.size(), c.size()});
    // The budget is derived from the longest name, so the test does not depend on the names of the
    // scenario. The break stands after the comma and its blank; the last name, joined by the word
    // for and, gets none here.
    AppendCountryNames(broken, {1, 2, 3}, -1, static_cast<int32_t>(10 * longest));
    EXPECT_EQ(broken, a + ", \n" + b + and_ + c);
}

// Fills strip panels directly as well as through the window. A strip is one drawn line with a
// kind; a treaty whose text needs more room goes on in strips of the kind STRIP_CONTINUATION.
class AllianceStripPanelTest : public DiplomacyWindowTest {
public:
    // The strips of the panel filled for the country: kind and line each.
    static std::vector<std::pair<int32_t, std::string>> Strips(CAllianceStripPanel& panel) {
        // Lines without a strip are skipped. One test uses positions in this list as line numbers
        // of the panel, which holds as long as no line is left out.
        std::vector<std::pair<int32_t, std::string>> out;
        for (size_t i = 0; i < panel.GetLineCount(); ++i)
            if (const CAllianceStrip* strip = panel.GetStrip(i))
                out.emplace_back(strip->kind, strip->line);
        return out;
    }

    // Every kind of strip for the player: a marriage, a vassal, a military
    // alliance of many long names, a war of two a side, claims and
    // refusals both ways.
    void BuildEveryKind() {
        ClearTreaties();
        std::vector<CCountry*> others;
        for (uint32_t n = 1; n < kCountrySlots; ++n)
            if (g_countries[n] && IsOrdinaryCountry(n) && n != Me())
                others.push_back(g_countries[n]);
        // Two others are the least that works, since the war puts two defenders against the player
        // and the marriage and the vassalage are made with different countries.
        ASSERT_GE(others.size(), 2u);
        // The demo has few countries: the treaties share them.
        auto num = [&](size_t i) { return others[i % others.size()]->GetNumber(); };
        AddAlliance(ALLIANCE_DYNASTIC, {Me(), num(0)});
        AddAlliance(ALLIANCE_VASSALIZATION, {Me(), num(1)});
        // Thirty members: many lines.
        std::vector<uint32_t> members = {Me()};
        // Together with the player this makes 30 entries. The names repeat when there are fewer
        // countries, which does no harm because only the length of the text matters.
        for (size_t i = 0; i < 29; ++i)
            members.push_back(num(i));
        AddAlliance(ALLIANCE_MILITARY, members);
        auto war = std::make_unique<CWar>();
        war->id = NewTreatyId();
        war->attackers = std::make_unique<CAlliance>();
        war->attackers->Init();
        war->attackers->type = ALLIANCE_WAR_SIDE;
        war->attackers->participants = {Me()};
        war->defenders = std::make_unique<CAlliance>();
        war->defenders->Init();
        war->defenders->type = ALLIANCE_WAR_SIDE;
        war->defenders->participants = {num(0), num(1)};
        g_wars.push_back(std::move(war));
        RebuildDiplomaticStatus();
        // A default claim has no expiry and counts as lasting; the second one below is marked as
        // temporary and given a date, June 1495 with months counted from 0.
        CCasusBelli permanent;
        // The numbers wrap round the list of countries: with five others, num(6) is the second of
        // them and num(7) the third.
        screen->m_diplomacy.GetRelation(num(6))->casusBelli = {permanent};
        CCasusBelli temporary;
        temporary.temporary = 1;
        temporary.expiry = CDate(0, 5, 1495);
        screen->m_diplomacy.GetRelation(num(7))->casusBelli = {temporary};
        screen->m_diplomacy.GetRelation(num(7))->refuseTrade = 1;
        // A refusal by the other side also gives the player a lasting claim, as the test of the
        // lasting claims shows, so this line can bring a claim strip in addition to its refusal
        // strip.
        g_countries[num(3)]->m_diplomacy.GetRelation(Me())->refuseTrade = 1;
        names.clear();
        // Runs over the list once without wrapping, so each of the other countries is named a
        // single time.
        for (size_t i = 0; i < others.size(); ++i)
            names.push_back(GetCountryDisplayName(num(i)));
    }

    std::vector<std::string> names;
};

// The panel shows strips in the order the three calls add them, so the expected order rests on
// alliances first, then claims, then refusals, with the wars placed by AddAllAlliances itself.
TEST_F(AllianceStripPanelTest, EveryKindOfStripInItsOrderLongTextsWrapped) {
    BuildEveryKind();
    CAllianceStripPanel panel;
    panel.AddAllAlliances(Me());
    panel.AddCasusBelli(Me());
    panel.AddRefusedTrade(Me());
    const auto strips = Strips(panel);
    std::vector<int32_t> firstKinds;
    for (const auto& [kind, line] : strips) {
        // Continuations are left out, which leaves one kind for each treaty, claim or refusal
        // however many lines its text takes.
        if (kind != STRIP_CONTINUATION)
            firstKinds.push_back(kind);
        // The limit is 136 plus the width of one blank, since a wrapped line may end with the
        // blank at which it was broken.
        EXPECT_LE(panel.font->GetTextWidth(line), 136 + panel.font->GetTextWidth(" ")) << line;
    }
    // Wars first, then the alliances in their order, the claims, the
    // refusals (ours, then theirs).
    EXPECT_EQ(firstKinds,
              (std::vector<int32_t>{STRIP_WAR, STRIP_DYNASTIC, STRIP_VASSALAGE, STRIP_MILITARY,
                                    STRIP_PERMANENT_CB, STRIP_TEMPORARY_CB, STRIP_TRADE_REFUSAL,
                                    STRIP_TRADE_REFUSAL}));
    // The military alliance's names do not fit one line: continuation
    // strips follow, without a date line.
    size_t military = 0;
    while (military < strips.size() && strips[military].first != STRIP_MILITARY)
        ++military;
    // Guards both accesses below: it fails when there is no military strip as well as when that
    // strip is the last one.
    ASSERT_LT(military + 1, strips.size());
    EXPECT_EQ(strips[military + 1].first, STRIP_CONTINUATION);
    EXPECT_FALSE(panel.GetStrip(military)->dateText.empty());
    EXPECT_TRUE(panel.GetStrip(military + 1)->dateText.empty());
    // The lines together hold the whole text, names and all.
    std::string all;
    // The lines are joined without a separator, so a name broken over two lines is still found in
    // the whole.
    for (const auto& [kind, line] : strips)
        all += line;
    for (const std::string& name : names)
        EXPECT_NE(all.find(name), std::string::npos) << name;
    // The marriage's date line is its expiry: the month's word and year.
    size_t dynastic = 0;
    while (strips[dynastic].first != STRIP_DYNASTIC)
        ++dynastic;
    EXPECT_EQ(panel.GetStrip(dynastic)->dateText,
              FormatDataText(Text("ALL_EXPIRE"), {"MAY", 1530}));
    // The vassalage's date line is when it began.
    size_t vassalage = 0;
    while (strips[vassalage].first != STRIP_VASSALAGE)
        ++vassalage;
    EXPECT_EQ(panel.GetStrip(vassalage)->dateText,
              FormatDataText(Text("ALL_VASSAL"), {"FEBRUARY", 1490}));
}

TEST_F(AllianceStripPanelTest, AloneAtWarAndNothingToShow) {
    ClearTreaties();
    CAllianceStripPanel empty;
    empty.AddCasusBelli(Me());
    empty.AddRefusedTrade(Me());
    EXPECT_EQ(empty.GetLineCount(), 0u);
    // A war side of the country alone, against two.
    CAlliance alone;
    // This alliance lives on the stack and is in no global list. AddAlliance works on the object
    // it is given, so no war has to be set up for it.
    alone.Init();
    alone.type = ALLIANCE_WAR_SIDE;
    alone.participants = {Me()};
    const std::vector<uint32_t> enemies = {1, 2};
    CAllianceStripPanel panel;
    // The third argument is the opposing side. It is given for a war and null for other treaties,
    // as in the calls further down.
    panel.AddAlliance(Me(), alone, &enemies);
    std::string all;
    for (const auto& [kind, line] : Strips(panel))
        all += line;
    // With nobody else on the player's side, a fixed phrase replaces the list of allies; the word
    // for against and the enemies' names follow.
    std::string expected = Text("DIWARALONE") + Text("DIAGAINST");
    AppendCountryNames(expected, enemies, -1, 99999);
    EXPECT_EQ(all, expected);
    // A treaty the country is not in, or of one member, adds nothing.
    CAlliance lonely;
    lonely.Init();
    lonely.type = ALLIANCE_MILITARY;
    lonely.participants = {Me()};
    CAllianceStripPanel none;
    none.AddAlliance(Me(), lonely, nullptr);
    // Two members are enough for a strip in general, but the country asked about is not one of
    // them, so again nothing is added.
    lonely.participants = {Them(), Third()->GetNumber()};
    none.AddAlliance(Me(), lonely, nullptr);
    EXPECT_EQ(none.GetLineCount(), 0u);
}

// The lasting claim the panel lists is the one the country holds by the
// casus belli test, not an entry stored in the relation, and drawing it
// leaves the relation unmarked.
TEST_F(AllianceStripPanelTest, LastingClaimsAreTheClaimsTheCountryHolds) {
    const uint32_t them = Them();
    struct Case {
        const char* what;
        // A std::function and not a function pointer, because these lambdas capture the fixture
        // and the counterpart's number.
        std::function<void()> arrange;
        bool listed;
        int32_t ourFaith = 4; // orthodox: no claim by faith
        int32_t theirFaith = 4;
    };
    const auto nothing = [] {};
    // Faith works in one direction for 2 against 0 or 1, where only the side with 2 has a claim,
    // and in both directions between 5 and 6. A refusal of trade counts only when it comes from
    // the other side and singles the player out.
    const Case cases[] = {
        {"nothing", nothing, false},
        {"a stored lasting entry alone",
         [&] { screen->m_diplomacy.GetRelation(them)->casusBelli = {CCasusBelli()}; }, false},
        {"they hold a province of our nation",
         [&] { screen->m_nationalProvinces.AddTail(kForeign); }, true},
        {"they refuse us trade", [&] { other->m_diplomacy.GetRelation(Me())->refuseTrade = 1; },
         true},
        {"they refuse us trade but trade with nobody",
         [&] {
             other->m_diplomacy.GetRelation(Me())->refuseTrade = 1;
             // Being closed to everybody takes the claim away again: the refusal is then not aimed
             // at the player alone.
             other->m_closedTrade = 1;
         },
         false},
        {"we refuse them trade", [&] { screen->m_diplomacy.GetRelation(them)->refuseTrade = 1; },
         false},
        {"counter-reformed against protestant", nothing, true, 2, 0},
        {"counter-reformed against reformed", nothing, true, 2, 1},
        {"protestant against counter-reformed", nothing, false, 0, 2},
        {"sunni against shiite", nothing, true, 5, 6},
        {"shiite against sunni", nothing, true, 6, 5},
    };
    for (const Case& c : cases) {
        ClearTreaties();
        for (CCountry* country : g_countries)
            if (country) {
                // All countries get the same faith, open trade and no national provinces, so no
                // other country can add a strip. That matters because the panel's whole content is
                // compared, not just the line about the counterpart.
                country->m_religion.stateReligion = 4;
                country->m_closedTrade = 0;
                country->m_nationalProvinces.Clear();
            }
        screen->m_religion.stateReligion = c.ourFaith;
        other->m_religion.stateReligion = c.theirFaith;
        // Runs after the general reset and after the faiths are set, since either would otherwise
        // wipe what the case arranges.
        c.arrange();
        CAllianceStripPanel panel;
        panel.AddCasusBelli(Me());
        std::vector<std::pair<int32_t, std::string>> expected;
        if (c.listed)
            expected.emplace_back(STRIP_PERMANENT_CB,
                                  Text("DIWEPERMCB") + GetCountryDisplayName(them));
        // An unlisted claim means an entirely empty panel, a listed one exactly one strip; a
        // duplicate fails as well.
        EXPECT_EQ(Strips(panel), expected) << c.what;
        // Working out the claim for display must not leave its mark in the relation, where other
        // rules, such as the war's cost, would read it.
        EXPECT_EQ(screen->m_diplomacy.GetRelation(them)->claimHeld, 0) << c.what;
    }
}

// Needs neither screen nor scenario, as both functions are static and depend on the value alone.
TEST(RelationItemTest, ValuesTakeTheirBandsColourAndSign) {
    struct Case {
        int32_t value;
        uint32_t rgb;
        const char* text;
    };
    // The pairs stand on both sides of each limit. The bands are not mirrored: the positive ones
    // begin at 75, 125 and 175, the negative ones at -74, -124 and -174. Zero belongs to the
    // middle band and is written without a sign.
    const Case cases[] = {
        {200, 0x006000, "+200"},  {175, 0x006000, "+175"},  {174, 0x00A400, "+174"},
        {125, 0x00A400, "+125"},  {124, 0x80FF00, "+124"},  {75, 0x80FF00, "+75"},
        {74, 0xE0E000, "+74"},    {1, 0xE0E000, "+1"},      {0, 0xE0E000, "0"},
        {-73, 0xE0E000, "-73"},   {-74, 0xE08000, "-74"},   {-123, 0xE08000, "-123"},
        {-124, 0xA04000, "-124"}, {-173, 0xA04000, "-173"}, {-174, 0x800000, "-174"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRelationItem::BandColour(c.value), c.rgb) << c.value;
        EXPECT_EQ(CRelationItem::ValueText(c.value), c.text);
    }
}

// The relations list holds the countries whose capital the viewer knows,
// never the viewer itself.
TEST_F(DiplomacyWindowTest, TheRelationsListHoldsOnlyKnownCountries) {
    // The list is built for the country being viewed, which is set to the player here so that the
    // knowledge of the player is what decides.
    g_viewingCountry = static_cast<int32_t>(Me());
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    window->viewSelector->Select(1);
    const auto listed = [this] {
        // Rebuilt at each call, because a change to discoveredBy has no effect on a list that is
        // already filled.
        window->RebuildCountryList();
        std::vector<std::string> names;
        for (size_t i = 0; i < window->countryPanel->GetLineCount(); ++i)
            if (const auto* item =
                    dynamic_cast<const CRelationItem*>(window->countryPanel->GetLine(i)))
                names.push_back(item->name);
        return names;
    };
    const auto holds = [](const std::vector<std::string>& names, uint32_t n) {
        // The items carry a name and no number for this test to read, so countries are matched by
        // the display name.
        return std::find(names.begin(), names.end(), GetCountryDisplayName(n)) != names.end();
    };
    CProvince* capital = other->GetCapital();
    ASSERT_NE(capital, nullptr);
    capital->discoveredBy[Me()] = 1;
    std::vector<std::string> names = listed();
    EXPECT_TRUE(holds(names, Them()));
    EXPECT_FALSE(holds(names, Me()));
    // The province itself stays as it is; only the player's knowledge of it changes, and that
    // alone takes the country off the list.
    capital->discoveredBy[Me()] = 0;
    names = listed();
    EXPECT_FALSE(holds(names, Them()));
    capital->discoveredBy[Me()] = 1;
}

TEST_F(DiplomacyWindowTest, RelationsPutMajorsFirstInEveryOrderAndTieBelowOne) {
    // Up to six countries, one for each value below. Four are the least that gives two majors and
    // two others, as every second one is made a major.
    std::vector<uint32_t> numbers;
    for (uint32_t n = 1; n < kCountrySlots && numbers.size() < 6; ++n)
        if (g_countries[n] && n != Me())
            numbers.push_back(n);
    ASSERT_GE(numbers.size(), 4u);
    g_viewingCountry = static_cast<int32_t>(Me());
    // Majors 10.2, 10.9 (a tie once truncated) and 55.1; others 55.5, -40
    // and 0.3.
    const float values[] = {10.2f, 55.5f, 10.9f, -40.0f, 55.1f, 0.3f};
    for (size_t i = 0; i < numbers.size(); ++i) {
        g_countries[numbers[i]]->m_major = i % 2 == 0 ? 1 : 0;
        screen->m_diplomacy.GetRelation(numbers[i])->SetValue(values[i]);
    }
    for (bool byName : {false, true})
        for (bool direction : {false, true}) {
            SCOPED_TRACE(testing::Message() << byName << direction);
            std::vector<uint32_t> sorted = numbers;
            // Sorts a fresh copy each time, so one order cannot profit from the one before.
            window->SortRelations(sorted, byName, direction);
            bool seenMinor = false;
            for (uint32_t n : sorted) {
                // Once a minor country has been seen, no major may follow. This is checked in all
                // four combinations, so reversing the direction must not turn the groups round.
                if (!g_countries[n]->m_major)
                    seenMinor = true;
                else
                    EXPECT_FALSE(seenMinor) << n;
            }
            if (!byName) {
                // Within a group by the truncated value, ties by number.
                for (size_t i = 1; i < sorted.size(); ++i) {
                    // Looks at neighbouring pairs and skips the one where the groups meet, since
                    // values there may jump either way.
                    const uint32_t a = sorted[i - 1];
                    const uint32_t b = sorted[i];
                    if (g_countries[a]->m_major != g_countries[b]->m_major)
                        continue;
                    // The comparison uses whole numbers: 10.2 and 10.9 both become 10 and tie, and
                    // then the lower country number stands first whatever the direction. For
                    // different values, a true direction means the highest comes first.
                    const int32_t ra =
                        static_cast<int32_t>(screen->m_diplomacy.GetRelation(a)->GetValue());
                    const int32_t rb =
                        static_cast<int32_t>(screen->m_diplomacy.GetRelation(b)->GetValue());
                    if (ra == rb)
                        EXPECT_LT(a, b);
                    else
                        EXPECT_EQ(ra > rb, direction);
                }
            }
        }
}

TEST_F(AllianceStripPanelTest, TheViewsThePanelAndTheConfirmationLookRight) {
    BuildEveryKind();
    // With no province selected the window opens without a counterpart, so the picture shows the
    // player's own treaties and no action panel.
    g_selectedProvince = 0;
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    harness.Fill(0);
    screen->DrawScreen(0);
    harness.CheckGolden("diplomacy_alliances", 0, 103, 224, 447);
    // The list's date line over the marriage's strip.
    CAllianceStripPanel& panel = dynamic_cast<CAllianceStripPanel&>(*window->countryPanel);
    // The strips' positions come from the drawing above, so the pointer can be placed 4 pixels
    // inside one of them to ask for its line.
    for (size_t i = 0; i < panel.GetLineCount(); ++i)
        if (CAllianceStrip* strip = panel.GetStrip(i); strip->kind == STRIP_DYNASTIC) {
            ASSERT_NE(window->GetRolloverInfo(strip->x + 4, strip->y + 4), nullptr);
            EXPECT_EQ(std::string(window->GetRolloverInfo(strip->x + 4, strip->y + 4)),
                      strip->dateText);
        }

    // The counterpart's panel, then the war's confirmation.
    ClearTreaties();
    // A shared faith and a marriage give the confirmation reasons to list, so the picture covers
    // more than its bare question.
    screen->m_religion.stateReligion = other->m_religion.stateReligion;
    AddAlliance(ALLIANCE_DYNASTIC, {Me(), Them()});
    PickCounterpart();
    harness.Fill(0);
    screen->DrawScreen(0);
    harness.CheckGolden("diplomacy_action_panel", 224, 103, 448, 503);
    ClickRow(CDiplomacyWindow::DECLARE_WAR);
    ASSERT_EQ(window->mode, 1);
    harness.Fill(0);
    screen->DrawScreen(0);
    // The area to compare is taken from the image itself, so it follows the confirmation if that
    // is moved.
    const CSprite& confirm = *window->confirmImage;
    harness.CheckGolden("diplomacy_war_confirmation", confirm.x, confirm.y,
                        confirm.x + confirm.GetWidth(), confirm.y + confirm.GetHeight());

    // The relations view.
    ClickButton(*window->cancelButton);
    ClearTreaties();
    // A value of -80 lies in the band from -74 to -123, so the picture has at least one entry that
    // is not in the middle colour.
    screen->m_diplomacy.GetRelation(Them())->SetValue(-80.0f);
    g_selectedProvince = 0;
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    screen->DrawScreen(0);
    CRadioButton* relations = window->viewSelector->Buttons()[1];
    harness.Click(relations->x + 4, relations->y + 4);
    ASSERT_EQ(window->GetView(), 1);
    harness.Fill(0);
    screen->DrawScreen(0);
    harness.CheckGolden("diplomacy_relations", 0, 103, 224, 447);
}

TEST_F(AllianceStripPanelTest, NoRolloverIsTheMissingText) {
    BuildEveryKind();
    PickCounterpart();
    screen->DrawScreen(0);
    for (int32_t view : {0, 1}) {
        // Samples every third pixel of the sidebar and the action panel beside it, which is close
        // enough to meet each row without asking for every point.
        for (int32_t y = 103; y < 503; y += 3)
            for (int32_t x = 0; x < 448; x += 3) {
                for (const char* text :
                     {window->GetRolloverInfo(x, y), window->GetRolloverDescription(x, y)})
                    ASSERT_EQ(std::string(text ? text : "").find("UNKNOWN STRING WANTED"),
                              std::string::npos)
                        << x << "," << y << " view " << view;
            }
        // Every row's description, with a diplomat at hand and none.
        for (int32_t action = 0; action <= 30; ++action) {
            // Goes through all the numbers from 0 to 30, including those without a row. No text at
            // all is allowed and counts as empty; only the marker for a missing key is a failure.
            const char* text = window->GetActionDescription(action);
            EXPECT_EQ(std::string(text ? text : "").find("UNKNOWN STRING WANTED"),
                      std::string::npos)
                << action;
        }
        // Prepares the second round: the relations view with its menu rebuilt and drawn, so the
        // same points now fall on the other set of rows.
        window->viewSelector->Select(1);
        window->ShowActionMenu(other);
        screen->DrawScreen(0);
    }
}

TEST_F(DiplomacyWindowTest, OurRelationShowsItsSignAndTheTruncatedValue) {
    PickCounterpart();
    struct Case {
        float value;
        const char* sign;
        int32_t shown;
    };
    for (const Case c :
         {Case{-37.6f, "-", 37}, Case{0.0f, "+", 0}, Case{-0.4f, "-", 0}, Case{12.9f, "+", 12}}) {
        // The sign is taken from the exact value and the figure from the truncated one: -37.6
        // gives a minus and 37, and -0.4 keeps its minus although the figure is 0.
        screen->m_diplomacy.GetRelation(Them())->SetValue(c.value);
        EXPECT_EQ(window->OurRelationText(), FormatDataText(Text("DW_OURREL"), {c.sign, c.shown}))
            << c.value;
    }
}

TEST_F(DiplomacyActionTest, DescriptionsNameTheirReasonsAndDates) {
    PickCounterpart();
    const std::string name = GetCountryDisplayName(Them());
    // Works the date out from the game's own clock, so the expectations hold for any start date.
    // The month counts from 0 and serves directly as the index into the words.
    auto date = [](int32_t months) {
        CDate d = GetGameDate();
        d.AddMonths(months);
        static const char* const kWords[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
        return std::pair<std::string, int32_t>(kWords[d.month], d.year);
    };
    auto described = [&](int32_t action) {
        const char* text = window->GetActionDescription(action);
        return std::string(text ? text : "(none)");
    };
    // Another faith: always the player's own religion named.
    screen->m_religion.stateReligion = (other->m_religion.stateReligion + 1) % 8;
    EXPECT_EQ(described(0),
              FormatDataText(Text("DIPROL_RELIGION0"),
                             {GetReligionDisplayName(screen->m_religion.stateReligion)}));
    // The same faith: a marriage lasts 300 months from today.
    screen->m_religion.stateReligion = other->m_religion.stateReligion;
    // 300 months are 25 years, so the month's word is that of today and only the year moves on.
    const auto marriage = date(300);
    EXPECT_EQ(described(0),
              FormatDataText(Text("DIPROL_RELIGION1"), {marriage.first, marriage.second}));
    // Breaking a tie: a year from today.
    const auto year = date(12);
    EXPECT_EQ(described(1),
              FormatDataText(Text("DIPROL_DYNBRK0"), {name, year.first, year.second}));
    EXPECT_EQ(described(3),
              FormatDataText(Text("DIPROL_VASBRK0"), {name, year.first, year.second}));
    // The courtesies: the monarch's diplomacy under each row's own key.
    for (int32_t action = 25; action <= 30; ++action) {
        // The keys count from 0 where the actions start at 25: action 25 uses DIPROL_R0 and action
        // 30 uses DIPROL_R5.
        const std::string key = "DIPROL_R" + std::to_string(action - 25);
        EXPECT_EQ(described(action), FormatDataText(Text(key.c_str()), {screen->GetMonarchDip()}));
    }
    // No text for an id outside the table.
    EXPECT_EQ(described(13), "(none)");
    EXPECT_EQ(described(31), "(none)");
    // Invitation: not at war, the player in an alliance and the other in
    // none, the invitation refused: no text.
    ClearTreaties();
    AddAlliance(ALLIANCE_MILITARY, {Third()->GetNumber(), Me()});
    // Makes sure that the state really is the refused one before the missing text is checked. The
    // third country leads the alliance here and the player is only a member.
    ASSERT_FALSE(screen->CanInviteToAnyOwnAlliance(Them()));
    EXPECT_EQ(described(7), "(none)");
    // Over the rows: the wait for the last envoy comes first.
    screen->m_diplomaticDates[Them()] = GetGameDate();
    // The wait ends two months from now. The menu is rebuilt afterwards and drawn, so the row
    // takes the new state and has a position to point at.
    screen->m_diplomaticDates[Them()].AddMonths(2);
    window->ShowActionMenu(other);
    screen->DrawScreen(0);
    const CDiploActionItem* row = Row(CDiplomacyWindow::OFFER_LOAN);
    ASSERT_NE(row, nullptr);
    const CDate& wait = screen->m_diplomaticDates[Them()];
    const char* line = window->GetRolloverDescription(row->x + 10, row->y + 4);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line),
              FormatDataText(Text("DIPROL_NO_DELAYED"),
                             {wait.GetDisplayDay() + 1, date(2).first, wait.year}));
    // The wait is still running, yet less than one whole diplomat now decides the text. The menu
    // is not rebuilt in between, so the reason is worked out when the pointer asks for it.
    screen->m_diplomats = 0.5f;
    EXPECT_EQ(std::string(window->GetRolloverDescription(row->x + 10, row->y + 4)),
              Text("DIPROL_DIPS_DELAYED"));
    EXPECT_EQ(std::string(window->GetRolloverInfo(row->x + 10, row->y + 4)),
              Text("DIPROL_DIPS_INSTANT"));
}

TEST_F(DiplomacyWindowTest, TheListIsRebuiltOnlyWhenTheViewButtonsTakeTheEvent) {
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    screen->DrawScreen(0);
    // The address is kept to tell a list that was left alone from one that was replaced; a refresh
    // without a counterpart must leave it alone.
    const CTextArea* before = window->countryPanel.get();
    ASSERT_NE(dynamic_cast<const CAllianceStripPanel*>(before), nullptr);
    // Moves the pointer out over the map first, so the view buttons have no reason to react to the
    // refresh.
    harness.Move(600, 300);
    harness.Frame();
    COVSimpleEvent refresh(EVT_REFRESHWINDOWS, ObjectId());
    window->HandleEvent(refresh);
    EXPECT_EQ(window->countryPanel.get(), before);
    CRadioButton* relations = window->viewSelector->Buttons()[1];
    harness.Click(relations->x + 4, relations->y + 4);
    EXPECT_EQ(window->GetView(), 1);
    // The relations' list is a plain text area made anew (the allocator may
    // give it the alliances' panel's old address).
    ASSERT_NE(window->countryPanel, nullptr);
    EXPECT_EQ(dynamic_cast<const CAllianceStripPanel*>(window->countryPanel.get()), nullptr);
    EXPECT_EQ(g_mapMode, 6);
}

// With a counterpart chosen, the refresh that a treaty's change brings
// rebuilds the counterpart's list as well as its rows: a treaty made shows
// at once, and one ended (a peace) goes, instead of standing until the
// player clicks again.
TEST_F(DiplomacyActionTest, TheRefreshShowsTheCounterpartsTreatiesAsTheyStandNow) {
    ClearTreaties();
    PickCounterpart();
    ASSERT_NE(window->countryPanel, nullptr);
    // The count without treaties is the yardstick for both steps, since the panel may have lines
    // of its own even then.
    const size_t before = window->countryPanel->GetLineCount();
    COVSimpleEvent refresh(EVT_REFRESHWINDOWS, ObjectId());
    AddAlliance(ALLIANCE_DYNASTIC, {Me(), Them()});
    // The refresh is given straight to the window, so no click or new choice of counterpart can be
    // what rebuilt the list.
    window->HandleEvent(refresh);
    EXPECT_GT(window->countryPanel->GetLineCount(), before);
    ClearTreaties();
    window->HandleEvent(refresh);
    // The return to the first count shows that the strip of the ended treaty is removed, not just
    // that new ones are added.
    EXPECT_EQ(window->countryPanel->GetLineCount(), before);
}

TEST_F(DiplomacyActionTest, AnInterfaceCommandOpensTheWindowForTheSelectedOwner) {
    screen->ShowInfoWindow(WINDOW_NONE);
    g_selectedProvince = kForeign;
    // Called while the window is hidden: the command itself has to open it, set the country from
    // the selected province and keep the action for the next tick.
    window->OnCommand(29);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
    EXPECT_EQ(screen->GetDiplomacyCountry(), static_cast<int32_t>(Them()));
    ASSERT_TRUE(window->pendingCommand);
    COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
    window->HandleEvent(tick);
    EXPECT_EQ(window->mode, 1);
    EXPECT_EQ(window->action, CDiplomacyWindow::DECLARE_WAR);
    // A command the window does not handle goes to the screen (button 41
    // shows this very window again).
    window->OnCommand(41);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
    // Showing the window anew through its button drops the open question, unlike the monthly
    // refresh, which keeps it.
    EXPECT_EQ(window->mode, 0);
    EXPECT_TRUE(Requests().empty());
}

// The month's refresh shows the sidebar's window again; a command of the
// map's menu not yet taken up and an open confirmation outlive it, and OK
// still declares the war. Without the question the refresh starts afresh.
TEST_F(DiplomacyActionTest, TheMonthsRefreshKeepsACommandAndItsConfirmation) {
    screen->ShowInfoWindow(WINDOW_NONE);
    g_selectedProvince = kForeign;
    window->OnCommand(29);
    ASSERT_TRUE(window->pendingCommand);
    // The first refresh falls between the command and the tick that takes it up, the second one
    // while the question is open. Both moments are tested, as each keeps a different piece of
    // state.
    screen->RefreshInfoWindow();
    ASSERT_TRUE(window->pendingCommand);
    COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
    window->HandleEvent(tick);
    ASSERT_EQ(window->mode, 1);
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
    ASSERT_EQ(window->mode, 1);
    // The counterpart has to survive together with the question, or OK would have nobody to
    // declare war on.
    ASSERT_EQ(window->counterpart, g_provinces[kForeign].GetOwner());
    EXPECT_TRUE(Requests().empty());
    ClickButton(*window->okButton);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), EVT_REQ_SETUP_WAR);
    EXPECT_EQ(window->mode, 0);
    // No question open: the window is shown anew (its sort order reset).
    window->sortDirection = false;
    screen->RefreshInfoWindow();
    // The test turned the direction round beforehand, so finding it true again shows that the
    // window really was started afresh.
    EXPECT_TRUE(window->sortDirection);
}

TEST_F(DiplomacyActionTest, AtWarThePanelOffersPeaceInsteadOfWar) {
    PickCounterpart();
    ClickRow(CDiplomacyWindow::DECLARE_WAR);
    ClickButton(*window->okButton);
    // The declaration is carried out by way of messages, so a few frames are run to let the host
    // deal with them before the state of war is checked.
    for (int i = 0; i < 5; ++i)
        harness.Frame();
    ASSERT_TRUE(screen->m_diplomacy.IsAtWarWith(Them()));
    // The rows are chosen when the menu is built, so it has to be rebuilt for the war to replace
    // one row by the other.
    window->ShowActionMenu(other);
    EXPECT_EQ(Row(CDiplomacyWindow::DECLARE_WAR), nullptr);
    ASSERT_NE(Row(CDiplomacyWindow::PEACE), nullptr);
    // Right after the declaration no terms can be asked: the row is greyed
    // and its click does nothing.
    EXPECT_EQ(Row(CDiplomacyWindow::PEACE)->enabled, screen->EvaluatePeaceWith(Them()));
    if (!Row(CDiplomacyWindow::PEACE)->enabled) {
        // The declaration's own messages are still recorded and would be counted against the click
        // on the greyed row.
        g_scheduler.Clear();
        ClickRow(CDiplomacyWindow::PEACE);
        EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
        EXPECT_TRUE(Requests().empty());
    }
}

} // namespace
} // namespace screentest
