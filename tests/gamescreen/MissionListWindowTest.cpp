// The mission list window over the demo scenario with the real main screen
// and a small table of missions in place of the game's: the lists (offers
// still open, every current slot), the detail panel of a clicked line, the
// accept button's rule and the activation it sends, closing and going back,
// the replacement of untaken offers at closing drawn from the screen's own
// sequence, the deadline line, and how the window looks.
#include <map>
#include <string>
#include <vector>

#include "country/seams/CountryMissions.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/CommandsTestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "windows/economy/MissionListWindow.h"

namespace screentest {
namespace {

// The id under which the screen holds this window: the tests fetch it with GetInfoWindow, open it
// with ShowInfoWindow and compare it with activeWindow.
constexpr int32_t kMissionList = 18;
// The type half of the ObjectIds that Id() makes; both stub lookups refuse an id of another type,
// whatever its number.
constexpr uint16_t kMissionType = 4712;
// A mission judged failed.
constexpr int32_t kDecided = 1;

ObjectId Id(uint32_t number) {
    return ObjectId(kMissionType, number);
}

// The missions of the test by number.
std::map<uint32_t, MissionView>& Missions() {
    // The table outlives a single test, so SetUp and TearDown both empty it.
    static std::map<uint32_t, MissionView> missions;
    return missions;
}

// A mission lives in two places here. The table behind Missions() answers what a mission is,
// through the replaced hooks; the screen's m_archivedMissions and m_activeMissionIds say whether
// it is on offer or current. A test therefore pairs AddMission with Offer or Current, and can
// break the pair on purpose to get an id that names nothing.
class MissionListWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CMissionListWindow*>(screen->GetInfoWindow(kMissionList));
        ASSERT_NE(window, nullptr);
        m_savedWindowHooks = g_missionWindow;
        m_savedCountryHooks = g_countryMissions;
        // The hook lambdas capture nothing, so setDeadline reaches the player's country through
        // this static. It has to be set before an activation can run.
        s_country = screen;
        // An unknown number or a foreign type returns false and leaves the view untouched;
        // otherwise the view receives a copy of the table's entry.
        g_missionWindow.findMission = [](const ObjectId& id, MissionView& view) {
            const auto found = Missions().find(id.number);
            if (id.type != kMissionType || found == Missions().end())
                return false;
            view = found->second;
            return true;
        };
        // The country's side of an activation: the mission leaves the offers.
        g_countryMissions.findMission = [](const ObjectId& id, MissionFacts& facts) {
            const auto found = Missions().find(id.number);
            if (id.type != kMissionType || found == Missions().end())
                return false;
            facts.kind = found->second.kind;
            // The third argument is the year, as the 1497 date in the deadline test shows, so this
            // is a duration of five years and not a calendar date.
            facts.duration = CDate(0, 0, 5);
            return true;
        };
        g_countryMissions.setDeadline = [](const ObjectId& id, const CDate&) {
            // The matching entries are removed from a copy made beforehand, so the list is not
            // changed while ForEach walks it. Remove takes the whole dated entry, which is why the
            // copy keeps DatedId and not just the id.
            std::vector<DatedId> offers;
            s_country->m_archivedMissions.ForEach([&](DatedId entry) { offers.push_back(entry); });
            for (const DatedId& entry : offers)
                if (entry.id == id)
                    s_country->m_archivedMissions.Remove(entry);
        };
        Missions().clear();
        // The demo scenario's own offers and current missions go, so that the lists hold just what
        // a test adds. The count is stored apart from the slots and has to be reset with them.
        screen->m_archivedMissions.RemoveAll();
        screen->m_activeMissionIds.fill(ObjectId());
        screen->m_activeMissionCount = 0;
    }

    void TearDown() override {
        Missions().clear();
        // The hooks are put back before s_country is cleared, because the replaced setDeadline
        // dereferences it.
        g_missionWindow = m_savedWindowHooks;
        g_countryMissions = m_savedCountryHooks;
        s_country = nullptr;
        MainScreenTest::TearDown();
    }

    // Fills the table alone; the mission shows in a list once Offer or Current names it. An
    // evaluation of 0 leaves it open, kDecided closes it. A number used twice overwrites the
    // earlier mission.
    static void AddMission(uint32_t number, const std::string& title, int32_t kind = 0,
                           int32_t evaluation = 0) {
        MissionView view;
        view.title = title;
        view.description = "The orders for " + title + ".";
        view.kind = kind;
        view.evaluation = evaluation;
        view.deadline = CDate(0, 0, 5);
        view.vpSuccess = 30;
        view.vpFailure = 19;
        Missions()[number] = view;
    }
    // The number is not checked against the table, so a test can offer a mission that does not
    // exist.
    void Offer(uint32_t number) {
        screen->m_archivedMissions.AddTail(DatedId{CDate(), Id(number)});
    }
    // The caller picks the slot, so gaps are possible. The count goes up by one on each call, even
    // for a slot already filled, so use each slot once.
    void Current(size_t slot, uint32_t number) {
        screen->m_activeMissionIds[slot] = Id(number);
        ++screen->m_activeMissionCount;
    }

    // A failed ASSERT leaves just this helper; the calling test runs on.
    void Open() {
        screen->ShowInfoWindow(kMissionList);
        ASSERT_EQ(screen->activeWindow, kMissionList);
        harness.Frame();
    }

    // Lines that are not links are skipped, so the result can be shorter than the area's line
    // count.
    static std::vector<std::string> Titles(const CTextArea& area) {
        std::vector<std::string> titles;
        for (size_t i = 0; i < area.GetLineCount(); ++i)
            if (const auto* link = dynamic_cast<const CTextLink*>(area.GetLine(i)))
                titles.push_back(link->GetFullText());
        return titles;
    }

    // A click on the area's line, as the screen hands it the input.
    void ClickLine(const CTextArea& area, size_t index) {
        // Each line is taken to be as high as the first, and the click lands halfway down the
        // wanted one: index 1 is one and a half line heights below the area's top. The area must
        // hold at least one line, and no scrolling is allowed for.
        const int32_t line = area.GetLine(0)->GetHeight();
        harness.Click(area.x + 20, area.y + static_cast<int32_t>(index) * line + line / 2);
    }
    // The click goes by screen position instead of calling the button's listener, so a disabled or
    // hidden button is put to the same test as a live one.
    void ClickButton(const CButton& button) {
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }

    // The kinds of the new missions asked for, in order.
    std::vector<int32_t> RequestedKinds(const RequestRecorder& recorder) const {
        // Requests are gathered from the recorder first and then from the harness's posted and
        // sent messages, so one is found whichever way it went out. The result covers the whole
        // test so far, not just the last closing.
        std::vector<int32_t> kinds;
        const auto take = [&kinds](uint32_t type, const std::vector<uint8_t>& bytes) {
            if (type != EVT_REQUEST_NEW_MISSION)
                return;
            COVEventData payload(bytes.data(), bytes.size());
            kinds.push_back(payload.Get(RequestMissionPayload::kKind));
        };
        for (const RecordedRequest& request : recorder.requests)
            take(request.type, request.bytes);
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                take(message.type, message.bytes);
        return kinds;
    }

    // The count runs from the start of the harness's record; a test with several rounds has to
    // compare it before and after.
    size_t SentOfType(uint32_t type) const {
        size_t count = 0;
        for (const uitest::RecordedMessage& message : harness.Sent())
            count += message.type == type ? 1 : 0;
        return count;
    }

    CMissionListWindow* window = nullptr;
    static inline CCountry* s_country = nullptr;

private:
    MissionWindowHooks m_savedWindowHooks;
    CountryMissionHooks m_savedCountryHooks;
};

TEST_F(MissionListWindowTest, ListsOpenOffersAndEveryCurrentSlot) {
    AddMission(1, "Take Dunmere");
    AddMission(2, "Hold Avaris", 1, kDecided);
    AddMission(3, "Settle the Reed Islands", 7);
    AddMission(4, "Alliance with the Franks", 9);
    AddMission(5, "Marry into the Habsburgs", 10);
    Offer(3);
    Offer(2);  // decided: not on offer any more
    Offer(99); // names no mission
    Offer(1);
    // The first slot's mission has ended: the other two are still current.
    Current(1, 4);
    Current(2, 5);
    Open();
    // The list keeps the order of offering, 3 before 1, and not the order of the numbers; 2 and 99
    // drop out.
    EXPECT_EQ(Titles(*window->m_availableList),
              (std::vector<std::string>{"Settle the Reed Islands", "Take Dunmere"}));
    // Slots 1 and 2 are filled and the count is 2. Reading just the first two slots would find
    // mission 4 and miss mission 5, and stopping at the empty slot 0 would find neither.
    EXPECT_EQ(Titles(*window->m_currentList),
              (std::vector<std::string>{"Alliance with the Franks", "Marry into the Habsburgs"}));
    EXPECT_FALSE(window->IsPanelOpen());
}

TEST_F(MissionListWindowTest, AcceptingAnOfferActivatesItOnce) {
    AddMission(1, "Take Dunmere", 0);
    AddMission(2, "Hold Avaris", 1);
    Offer(1);
    Offer(2);
    Open();
    // Offers were added as 1 and 2, so line index 1 is mission 2, the id expected in the message
    // below.
    ClickLine(*window->m_availableList, 1);
    ASSERT_TRUE(window->IsPanelOpen());
    EXPECT_EQ(window->m_detailTitle->GetLineCount(), 1u);
    EXPECT_EQ(window->m_vpSuccess, 30);
    EXPECT_EQ(window->m_vpFailure, 19);
    harness.Frame();
    EXPECT_FALSE(window->m_acceptButton->disabled);

    const CDate today = CScenario::GetGameDate();
    ClickButton(*window->m_acceptButton);
    ASSERT_EQ(SentOfType(EVT_MISSION_ACTIVATED), 1u);
    for (const uitest::RecordedMessage& message : harness.Sent())
        if (message.type == EVT_MISSION_ACTIVATED) {
            COVEventData payload(message.bytes.data(), message.bytes.size());
            EXPECT_EQ(payload.Get(MissionPayload::kMission), Id(2));
            EXPECT_EQ(payload.Get(MissionPayload::kTaken), today);
        }
    // The list shows again: the mission is current, the panel closed.
    EXPECT_EQ(screen->activeWindow, kMissionList);
    EXPECT_FALSE(window->IsPanelOpen());
    EXPECT_EQ(Titles(*window->m_currentList), std::vector<std::string>{"Hold Avaris"});
    // Mission 2 leaves this list through the fixture's setDeadline, which removes its offer when
    // the activation is carried out.
    EXPECT_EQ(Titles(*window->m_availableList), std::vector<std::string>{"Take Dunmere"});
    // A second click where the button was finds no panel.
    ClickButton(*window->m_acceptButton);
    EXPECT_EQ(SentOfType(EVT_MISSION_ACTIVATED), 1u);
}

// The button needs both an offer and fewer than three current missions. The last case has one
// current mission, so there the refusal can come only from the line not being an offer.
TEST_F(MissionListWindowTest, TheAcceptButtonIsForAnOfferBelowThreeCurrentMissions) {
    struct Case {
        const char* what;
        int current;     // current missions
        bool clickOffer; // an offer's line, else a current one's
        bool enabled;
    };
    const Case cases[] = {
        {"an offer, none current", 0, true, true},
        {"an offer, two current", 2, true, true},
        {"an offer, three current", 3, true, false},
        {"a current mission", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is closed before the lists change, so that Open shows it afresh for each
        // case. Closing may itself ask for new missions, but that is another message type and does
        // not disturb the count below.
        screen->ShowInfoWindow(0);
        Missions().clear();
        screen->m_archivedMissions.RemoveAll();
        screen->m_activeMissionIds.fill(ObjectId());
        screen->m_activeMissionCount = 0;
        AddMission(1, "Take Dunmere");
        Offer(1);
        for (int i = 0; i < c.current; ++i) {
            // Numbers from 10 up keep the current missions clear of the offer, which is number 1.
            AddMission(10 + i, "Current " + std::to_string(i));
            Current(static_cast<size_t>(i), 10 + i);
        }
        Open();
        ClickLine(c.clickOffer ? *window->m_availableList : *window->m_currentList, 0);
        ASSERT_TRUE(window->IsPanelOpen());
        harness.Frame();
        EXPECT_EQ(!window->m_acceptButton->disabled, c.enabled);
        // Messages pile up over the cases: the first two send one each, so the third starts at 2
        // and must still be at 2 after its click.
        const size_t before = SentOfType(EVT_MISSION_ACTIVATED);
        ClickButton(*window->m_acceptButton);
        EXPECT_EQ(SentOfType(EVT_MISSION_ACTIVATED) - before, c.enabled ? 1u : 0u);
    }
}

TEST_F(MissionListWindowTest, AVanishedMissionOpensNothingAndIsNotAccepted) {
    AddMission(1, "Take Dunmere");
    Offer(1);
    Open();
    ClickLine(*window->m_availableList, 0);
    ASSERT_TRUE(window->IsPanelOpen());
    harness.Frame();
    // Only the table is emptied. The offer's id stays in the screen's list and now names nothing,
    // so the accept click has to look the mission up again instead of relying on the open panel.
    Missions().clear(); // ended on the host meanwhile
    ClickButton(*window->m_acceptButton);
    EXPECT_EQ(SentOfType(EVT_MISSION_ACTIVATED), 0u);
    EXPECT_EQ(screen->activeWindow, kMissionList);
    EXPECT_TRUE(window->m_availableList->GetLineCount() == 0);
    // Asking for the mission directly, without a line to click, must fail in the same way.
    window->ShowMission(Id(1));
    EXPECT_FALSE(window->IsPanelOpen());
}

TEST_F(MissionListWindowTest, CloseShowsTheListAndBackTheEmptyPanel) {
    AddMission(1, "Take Dunmere");
    Offer(1);
    Open();
    ClickLine(*window->m_availableList, 0);
    ASSERT_TRUE(window->IsPanelOpen());
    // Close leaves the panel but stays in the window; back, clicked once the panel is gone, leaves
    // the window, and activeWindow becomes 0.
    ClickButton(*window->m_closeButton);
    EXPECT_EQ(screen->activeWindow, kMissionList);
    EXPECT_FALSE(window->IsPanelOpen());
    ClickButton(*window->m_backButton);
    EXPECT_EQ(screen->activeWindow, 0);
}

TEST_F(MissionListWindowTest, ClickingThePanelDoesNotReachTheMap) {
    AddMission(1, "Take Dunmere");
    Offer(1);
    Open();
    ClickLine(*window->m_availableList, 0);
    ASSERT_TRUE(window->IsPanelOpen());
    const int32_t selected = g_selectedProvince;
    const int32_t panelX = window->m_detailPanel->x + 100;
    const int32_t panelY = window->m_detailPanel->y + 330;
    // The nonzero result and the unchanged selection together show that the click stopped at the
    // window.
    EXPECT_NE(harness.Click(panelX, panelY), 0);
    EXPECT_EQ(g_selectedProvince, selected);
    EXPECT_EQ(screen->activeWindow, kMissionList);
}

TEST_F(MissionListWindowTest, ClosingReplacesSomeOffersFromTheScreensOwnSequence) {
    // The recorder has to exist before the first closing, or early requests could be missed. Each
    // offer's kind equals its number, so a requested kind tells which offer was replaced.
    RequestRecorder recorder;
    for (uint32_t n = 1; n <= 5; ++n) {
        AddMission(n, "Offer " + std::to_string(n), static_cast<int32_t>(n));
        Offer(n);
    }
    AddMission(6, "Decided", 6, kDecided);
    Offer(6);
    const uint32_t shared = GameRandState();
    // 40 closings of five open offers: about 14 replacements.
    for (int round = 0; round < 40; ++round) {
        Open();
        screen->ShowInfoWindow(0);
    }
    const std::vector<int32_t> kinds = RequestedKinds(recorder);
    for (int32_t kind : kinds) {
        EXPECT_GE(kind, 1);
        EXPECT_LE(kind, 5) << "a decided offer is not rolled for";
    }
    // 40 closings with five open offers give 200 chances, and 14 replacements are about 7 in 100.
    // The bounds accept 4 to 34, wide enough for chance yet failing if nothing or nearly
    // everything were replaced.
    EXPECT_GT(kinds.size(), 3u);
    EXPECT_LT(kinds.size(), 35u);
    EXPECT_EQ(GameRandState(), shared) << "the shared sequence stays as the other machines have it";

    // With the accept button held down nothing is rolled.
    Open();
    window->m_acceptButton->Press();
    // Hide is called directly, 50 times with five open offers. At the rate above some 17 requests
    // would be expected, so an unchanged total is hardly luck.
    for (int round = 0; round < 50; ++round)
        window->Hide();
    EXPECT_EQ(RequestedKinds(recorder).size(), kinds.size());
    window->m_acceptButton->Release();
}

TEST_F(MissionListWindowTest, ADurationIsCountedFromToday) {
    const CDate today = CScenario::GetGameDate();
    // Ten years on from today, the year being the third argument.
    const CDate inTen = today.Plus(CDate(0, 0, 10));
    const auto month = [](const CDate& date) {
        // The month counts from 0, so these keys must stay in calendar order: month 2 of the date
        // below is MARCH.
        static const char* const keys[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                           "MAY",       "JUNE",     "JULY",     "AUGUST",
                                           "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
        return std::string(g_textDatabase.GetText(keys[date.month]));
    };
    EXPECT_EQ(CMissionListWindow::DeadlineText(CDate(0, 0, 10)),
              month(inTen) + " " + std::to_string(inTen.GetDisplayDay() + 1) + ", " +
                  std::to_string(inTen.year));
    // A full date, unlike the bare duration above, is shown as it stands and not added to today.
    const CDate deadline(14, 2, 1497);
    EXPECT_EQ(CMissionListWindow::DeadlineText(deadline),
              month(deadline) + " " + std::to_string(deadline.GetDisplayDay() + 1) + ", 1497");
}

TEST_F(MissionListWindowTest, ItLooksRight) {
    AddMission(1, "Take Dunmere");
    Missions()[1].description =
        "Take Dunmere from the Franks and hold it at the deadline, with its fortress and port.";
    AddMission(2, "Hold Avaris", 1);
    AddMission(3, "Settle the Reed Islands", 7);
    Offer(1);
    Offer(3);
    Current(0, 2);
    // The picture is blanked before the window opens, so that nothing left from earlier drawing
    // gets into the comparison.
    harness.Fill(0);
    Open();
    ClickLine(*window->m_availableList, 0);
    harness.Frame();
    screen->DrawScreen(0);
    harness.CheckGolden("mission_window", 0, 103, 448, 503);
}

} // namespace
} // namespace screentest
