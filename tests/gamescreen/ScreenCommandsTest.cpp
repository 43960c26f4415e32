// The interface button commands of the main game screen: every id 0 to 93
// clicked through OnButtonCommand with its effect, then the commands that
// act on a province without an owner, the arguments the command menu hands
// over, and select-all.
#include <algorithm>
#include <map>
#include <optional>

#include "engine/GameTimer.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Session.h"
#include "tests/gamescreen/CommandsTestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/map/MapMarkers.h"
#include "world/Construction.h"
#include "world/Map.h"

namespace screentest {
namespace {

constexpr int32_t kUnowned = 399; // no owner, no city
// The key code that harness.Key takes to cancel an open question. It is not the ASCII code for
// Esc, which is 27.
constexpr int32_t kEscape = 14;

// A test calls Reset, sets any extra input its command reads, runs OnButtonCommand, then compares
// the screen, the globals, the queue and the recorder with what it expects. Reset writes no button
// argument, command object or command list, so a test that depends on one has to set it itself.
class ScreenCommandsTest : public MainScreenTest {
protected:
    // The screen as a test starts a command from: the empty panel in the
    // normal map mode, zoom level 1, no markers, nothing queued, no
    // province selected, the book and any question closed.
    void Reset(int32_t province) {
        // The question is closed by key, as a player would cancel it. This and the other closing
        // steps come before the scheduler is cleared, so whatever they queue is not counted
        // against the next command.
        if (screen->GetConfirmDialog())
            harness.Key(kEscape);
        if (g_yearBookOpen)
            screen->CYearBook::Close();
        g_mapMode = 1;
        // The flag word comes from the same index as the mode above. The two belong together, so
        // changing the starting mode means changing both.
        g_mapModeFlags = kMapModeFlagWords[1];
        screen->ShowInfoWindow(WINDOW_NONE);
        SetZoomShift(1);
        screen->GetMapMarkers()->SetKind(0);
        DeselectProvince();
        g_scheduler.Clear();
        // Cleared after the map mode and window changes, because a request for shading left by one
        // of them would look like an effect of the command under test.
        screen->shadingPending = 0;
        screen->commandProvince = province;
        recorder.requests.clear();
        recorder.gameMenus = 0;
        recorder.countriesShown.clear();
    }

    // Keeps the queue's order and its duplicates, so comparing the result with a list checks the
    // number and the order of messages as well as their types.
    std::vector<uint32_t> PostedTypes() const {
        std::vector<uint32_t> out;
        for (const uitest::RecordedMessage& message : harness.Posted())
            out.push_back(message.type);
        return out;
    }

    // Holds the requests apart from the messages waiting in the queue, which is why Effect has
    // both requests and posted. It also notes game menus opened and countries shown.
    RequestRecorder recorder;
};

using Types = std::vector<uint32_t>;

// What a command leaves behind; the defaults are the state Reset leaves.
struct Effect {
    // The table names these fields with designated initialisers, which must follow the order of
    // declaration. Moving a field can stop the rows from compiling.
    int32_t window = WINDOW_NONE;
    int32_t mapMode = 1;
    int32_t marker = 0;
    int32_t zoom = 1;
    std::vector<uint32_t> requests = {};
    // Unset: what the world posts after the request is not looked at here.
    std::optional<std::vector<uint32_t>> posted = std::vector<uint32_t>{};
    // -1 means no question is open. 0 cannot serve for that, since it is the number of a real
    // question.
    int32_t confirmKind = -1;
    bool bookOpen = false;
    int32_t selected = 0;
    int gameMenus = 0;
    std::vector<int32_t> countriesShown = {};
    bool shading = false;
};

// The province is part of the row because some commands act on its owner: those rows use kForeign,
// the others the player's own province.
struct CommandRow {
    int32_t id;
    int32_t province;
    Effect effect;
};

// Runs each id from a fresh Reset and checks every field of Effect, so a command fails for a side
// effect as well as for a missing one. An id without a row must leave the state exactly as Reset
// made it.
TEST_F(ScreenCommandsTest, EveryButtonIdHasItsEffectAndTheOthersNone) {
    const int32_t own = kOwnProvince;
    // For ids 0 to 5 the marker kind is the id plus one (id 3 gives kind 4), as kind 0 means no
    // marker. Ids 6 and 7 move the zoom from Reset's 1 to 0 and to 2.
    const std::vector<CommandRow> rows = {
        {0, own, {.marker = 1, .posted = Types{EVT_UNNAMED_287}}},
        {1, own, {.marker = 2, .posted = Types{EVT_UNNAMED_287}}},
        {2, own, {.marker = 3, .posted = Types{EVT_UNNAMED_287}}},
        {3, own, {.marker = 4, .posted = Types{EVT_UNNAMED_287}}},
        {4, own, {.marker = 5, .posted = Types{EVT_UNNAMED_287}}},
        {5, own, {.marker = 6, .posted = Types{EVT_UNNAMED_287}}},
        {6, own, {.zoom = 0}},
        {7, own, {.zoom = 2}},
        // The diplomacy window shows its own map mode.
        {41, own, {.window = WINDOW_DIPLOMACY, .mapMode = 5, .shading = true}},
        // The centre-of-trade window shows the trade map.
        {42, own, {.window = WINDOW_TRADE_CENTRE, .mapMode = 4}},
        // The colonist window shows the colonists' map and asks for its
        // shading as it opens.
        {43, own, {.window = 14, .mapMode = 10, .shading = true}},
        {48, own, {.gameMenus = 1}},
        {59, own, {.bookOpen = true}},
        {60,
         own,
         {.window = WINDOW_FOREIGN_PROVINCE, .mapMode = 3, .selected = kCapital, .shading = true}},
        {61, own, {.mapMode = 0, .shading = true}},
        {62, own, {.shading = true}},
        {64, own, {.window = WINDOW_COUNTRY}},
        {65, own, {.window = 18}},
        {66, own, {.window = 13}},
        {67, own, {.window = 21}},
        {68, own, {.window = 23}},
        {69, own, {.window = 24}},
        {70, own, {.requests = {EVT_REQUEST_CANCEL_CONSTRUCTION}}},
        {75, own, {.window = WINDOW_FOREIGN_PROVINCE, .selected = own}},
        {76, own, {.window = WINDOW_PROVINCE, .selected = own}},
        {77, own, {.posted = std::nullopt}}, // the journey is checked below
        {78, own, {}},
        {79, kForeign, {.window = WINDOW_COUNTRY, .countriesShown = {2}}},
        {80,
         kForeign,
         {.window = WINDOW_DIPLOMACY, .mapMode = 5, .selected = kForeign, .shading = true}},
        {81, kForeign, {.requests = {EVT_REQ_UNREFUSETRADE}}},
        {82, kForeign, {.requests = {EVT_REQ_REFUSETRADE}}},
        {83, own, {.window = WINDOW_PROVINCE, .selected = own}},
        {84, own, {.confirmKind = 2}},
        {85, own, {.selected = own}},
        {86, kForeign, {.window = 19, .selected = kForeign}},
        {87, own, {.confirmKind = 9, .selected = own}},
        {88, own, {.confirmKind = 8, .selected = own}},
        {92, own, {.bookOpen = true}},
        {93, own, {.posted = Types{EVT_PAUSE}}},
    };
    // A second row with the same id would silently replace the first, so each id may have only one
    // row.
    std::map<int32_t, CommandRow> byId;
    for (const CommandRow& row : rows)
        byId[row.id] = row;

    // Something for id 70 to cancel. It is a local object that the screen only points to, so the
    // pointer must not outlive this test.
    CConstructionOrder order(6, 0, CDate(), own, static_cast<int32_t>(m_player));
    // Goes past the last command, 93, so that 94 to 100 are shown to do nothing.
    for (int32_t id = 0; id <= 100; ++id) {
        const auto found = byId.find(id);
        const CommandRow row = found != byId.end() ? found->second : CommandRow{id, own, {}};
        Reset(row.province);
        // Set for every id, not just 70, so the check of the requests also proves that no other
        // button cancels the order.
        screen->commandObject = &order;
        screen->OnButtonCommand(id);

        const Effect& want = row.effect;
        SCOPED_TRACE(testing::Message() << "button " << id);
        EXPECT_EQ(screen->activeWindow, want.window);
        EXPECT_EQ(g_mapMode, want.mapMode);
        EXPECT_EQ(screen->GetMapMarkers()->GetKind(), want.marker);
        EXPECT_EQ(g_zoomShift, want.zoom);
        EXPECT_EQ(recorder.Types(), want.requests);
        // Skipped only for id 77, whose row leaves posted unset.
        if (want.posted) {
            EXPECT_EQ(PostedTypes(), *want.posted);
        }
        CAreYouSureDialog* dialog = screen->GetConfirmDialog();
        EXPECT_EQ(dialog ? dialog->m_kind : -1, want.confirmKind);
        EXPECT_EQ(g_yearBookOpen != 0, want.bookOpen);
        EXPECT_EQ(g_selectedProvince, want.selected);
        EXPECT_EQ(recorder.gameMenus, want.gameMenus);
        EXPECT_EQ(recorder.countriesShown, want.countriesShown);
        EXPECT_EQ(screen->shadingPending != 0, want.shading);
    }
    Reset(0);
    // The order is destroyed when the test returns, while the screen lives on in the fixture.
    screen->commandObject = nullptr;
}

TEST_F(ScreenCommandsTest, LocateMarkersClearTenDaysAhead) {
    Reset(kOwnProvince);
    screen->OnButtonCommand(3);
    CDate due = g_gameTimer->GetDate();
    due.AddDays(10);
    std::vector<CDate> dates;
    // The due date is read from the queued event itself, because PostedTypes keeps only the types.
    g_scheduler.ForEachEvent([&](COVEvent* event) {
        if (event->GetType() == EVT_UNNAMED_287)
            dates.push_back(event->Payload().Get(EventHead::kDueDate));
    });
    // Stops here if no event or several were found, as the next line reads the first element.
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_TRUE(dates[0] == due);
}

TEST_F(ScreenCommandsTest, RequestsCarryTheOwnerOfTheCommandProvince) {
    Reset(kForeign);
    screen->OnButtonCommand(82);
    ASSERT_EQ(recorder.requests.size(), 1u);
    // The first figure is the country that asks and the second the owner of kForeign, country 2.
    // Swapping them would name the wrong side.
    EXPECT_EQ(Field(recorder.requests[0].bytes, PairPayload::kFirst.offset), m_player);
    EXPECT_EQ(Field(recorder.requests[0].bytes, PairPayload::kSecond.offset), 2u);

    Reset(kForeign);
    screen->OnButtonCommand(86);
    EXPECT_EQ(screen->loansCountry, 2);
}

// The owner of the command province may be missing: the commands that name
// it do nothing then (no window, no request, nothing selected).
TEST_F(ScreenCommandsTest, OwnerCommandsOnAProvinceWithoutOwnerDoNothing) {
    // Mixes real provinces that have no owner with 0, a negative and a large number, so the lookup
    // of the owner is tried on odd ids too.
    for (const int32_t province : {kUnowned, kFleetSeaZone, 0, -5, 5000}) {
        for (const int32_t id : {79, 81, 82, 86}) {
            SCOPED_TRACE(testing::Message() << "button " << id << " province " << province);
            Reset(province);
            // Button 79 prefers an argument that names a country, so a value left from earlier
            // would open that country's window here.
            screen->Button(79).argument = 0;
            const int32_t loans = screen->loansCountry;
            screen->OnButtonCommand(id);
            EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
            EXPECT_TRUE(recorder.requests.empty());
            EXPECT_TRUE(recorder.countriesShown.empty());
            EXPECT_EQ(screen->loansCountry, loans);
            EXPECT_EQ(g_selectedProvince, 0);
        }
    }
}

TEST_F(ScreenCommandsTest, ViewCountryTakesTheArgumentOnlyWhenItNamesACountry) {
    struct Case {
        int32_t argument;
        int32_t shown;
    };
    // Only 3 is accepted. The other arguments fall back to the owner of kForeign, country 2,
    // whether they are zero, negative or too large.
    for (const Case& c :
         {Case{3, 3}, Case{0, 2}, Case{42, 2}, Case{-1, 2}, Case{99, 2}, Case{1000, 2}}) {
        SCOPED_TRACE(c.argument);
        Reset(kForeign);
        screen->Button(79).argument = c.argument;
        screen->OnButtonCommand(79);
        EXPECT_EQ(recorder.countriesShown, std::vector<int32_t>{c.shown});
        EXPECT_EQ(screen->activeWindow, WINDOW_COUNTRY);
    }
    // An argument naming a country helps even without an owner.
    Reset(kUnowned);
    screen->Button(79).argument = 3;
    screen->OnButtonCommand(79);
    EXPECT_EQ(recorder.countriesShown, std::vector<int32_t>{3});
}

TEST_F(ScreenCommandsTest, SendDiplomatGoesToTheChosenCountrysCapitalFromTheDiplomacyWindow) {
    Reset(kOwnProvince);
    // The argument of button 80 counts only while this window is open, so it has to be shown
    // before the command.
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    screen->Button(80).argument = 3;
    screen->OnButtonCommand(80);
    EXPECT_EQ(screen->commandProvince, 479);
    EXPECT_EQ(g_selectedProvince, 479);
    // Elsewhere the argument is not looked at.
    Reset(kForeign);
    // Reset has closed the diplomacy window but did not touch the argument, still 3, so selecting
    // kForeign shows that it was ignored.
    screen->OnButtonCommand(80);
    EXPECT_EQ(g_selectedProvince, kForeign);
}

TEST_F(ScreenCommandsTest, MapModeButtonsLeaveOrKeepTheUnitWindow) {
    CLandUnit* army = AddArmy(kOwnProvince, 3000);
    // Id 61 closes the unit window and 62 leaves it open. The same army serves both rounds.
    for (const auto& [id, kept] : {std::pair{61, false}, std::pair{62, true}}) {
        SCOPED_TRACE(id);
        Reset(kOwnProvince);
        screen->SelectUnit(army);
        screen->ShowUnitWindow();
        // Without this the round for id 61 would pass even if the unit window had never opened.
        ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
        screen->OnButtonCommand(id);
        EXPECT_EQ(screen->activeWindow, kept ? WINDOW_ARMY : WINDOW_NONE);
    }
}

TEST_F(ScreenCommandsTest, ResourceModeKeepsASelectedProvince) {
    Reset(kOwnProvince);
    // Must follow Reset, which deselects. With nothing selected the same button selects the
    // capital, as the table above shows.
    SelectProvince(kForeign);
    screen->OnButtonCommand(60);
    EXPECT_EQ(g_selectedProvince, kForeign);
    EXPECT_EQ(g_viewingCountry, static_cast<int32_t>(m_player));
}

TEST_F(ScreenCommandsTest, TheOpenBookHoldsTheMapsScrolling) {
    Reset(kOwnProvince);
    // The hook is called on the next line, so a missing one has to end the test first.
    ASSERT_NE(g_mapMessageHooks.scrollLocked, nullptr);
    EXPECT_FALSE(g_mapMessageHooks.scrollLocked());
    screen->OnButtonCommand(92);
    ASSERT_TRUE(g_yearBookOpen);
    EXPECT_TRUE(g_mapMessageHooks.scrollLocked());
    screen->CYearBook::Close();
    EXPECT_FALSE(g_mapMessageHooks.scrollLocked());
}

TEST_F(ScreenCommandsTest, YearBookPageAndPauseFollowTheBook) {
    Reset(kOwnProvince);
    screen->Button(92).argument = 20; // the first page of the fourth chapter
    screen->OnButtonCommand(92);
    EXPECT_TRUE(g_yearBookOpen);
    // Chapters count from 0, so the fourth is 3.
    EXPECT_EQ(screen->GetCurrentChapter(), 3);
    // While the book is open the pause button sends nothing.
    g_scheduler.Clear();
    screen->OnButtonCommand(93);
    EXPECT_TRUE(PostedTypes().empty());
    screen->CYearBook::Close();

    // The pause names this machine's player by its network id, as the
    // pause control reads it (not by its slot).
    CNetSession session;
    session.m_localSlot = 1;
    // Differs from the slot so that an event carrying the slot number would fail the last check.
    session.m_localPlayerId = 4321;
    CNetSession* const saved = g_netSession;
    g_netSession = &session;
    screen->OnButtonCommand(93);
    // Put back before any check, because a failing ASSERT returns at once and would leave the
    // global pointing at a destroyed local.
    g_netSession = saved;
    const std::vector<uitest::RecordedMessage> posted = harness.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, EVT_PAUSE);
    EXPECT_EQ(Field(posted[0].bytes, COVPauseEvent::kValue.offset), 4321u);
}

TEST_F(ScreenCommandsTest, ColonistCommandsSendWhereTheCountryMay) {
    // Fenisrak takes a colonist; Ularstead, another country's, takes none.
    for (const auto& [province, sent] :
         {std::pair{kOwnProvince, true}, std::pair{kForeign, false}}) {
        SCOPED_TRACE(province);
        Reset(province);
        screen->OnButtonCommand(77);
        // The journey may be sent, queued or handed over as a request, so all three places are
        // gathered and the total must be exactly one, or none for the foreign province.
        std::vector<uint32_t> journeys;
        for (const uitest::RecordedMessage& message : harness.Sent())
            journeys.push_back(message.type);
        for (const uitest::RecordedMessage& message : harness.Posted())
            journeys.push_back(message.type);
        for (uint32_t type : recorder.Types())
            journeys.push_back(type);
        EXPECT_EQ(std::count(journeys.begin(), journeys.end(), EVT_SEND_COLONIST), sent ? 1 : 0);
    }
}

TEST_F(ScreenCommandsTest, SelectAllTakesTheSelectableUnitsOfTheCommandList) {
    CLandUnit* first = AddArmy(kOwnProvince, 3000);
    CLandUnit* second = AddArmy(kOwnProvince, 2000);
    CLandUnit* elsewhere = AddArmy(kCapital, 2000);
    Reset(kOwnProvince);
    // Selected first and absent from the list, to show that the command replaces the old selection
    // instead of adding to it.
    screen->SelectUnit(elsewhere);
    screen->menuUnits.AddTail(first);
    screen->menuUnits.AddTail(second);
    // A pointer to the list, not a copy, which is what lets the second half of the test point it
    // at the selection itself.
    screen->commandUnits = &screen->menuUnits;
    screen->OnButtonCommand(73);
    EXPECT_EQ(screen->selection.Items(), (std::vector<CUnit*>{first, second}));
    EXPECT_FALSE(elsewhere->selected);
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);

    // The selection as its own command list keeps its units.
    screen->commandUnits = &screen->selection;
    // Source and target are now the same list. Emptying the selection before reading the command
    // list would lose both units.
    screen->OnButtonCommand(73);
    EXPECT_EQ(screen->selection.Items(), (std::vector<CUnit*>{first, second}));
}

} // namespace
} // namespace screentest
