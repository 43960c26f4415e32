// The end of the game on the player's screen (the winner at the end date
// and at the thresholds, surrender, the end screens) and the screen's
// shortcut keys.
#include <cstring>
#include <optional>

#include "engine/Config.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/ScreenShellHooks.h"
#include "military/server/UnitServer.h"
#include "net/InputEvent.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "world/Globals.h"

namespace screentest {
namespace {

// Codes for harness.Key. The digit shortcuts go through harness.Type instead, with the character
// itself.
constexpr uint32_t kKeyHome = 16;
constexpr uint32_t kKeyFlag = 5;
constexpr uint32_t kKeyF1 = 255;
constexpr uint32_t kKeyPageUp = 260;
constexpr uint32_t kKeyPageDown = 261;
constexpr uint32_t kKeyF11 = 266;
constexpr uint32_t kKeyShiftF12 = 267;

// Copies the value out with memcpy, so the offset need not be aligned for T; T must be trivially
// copyable. A field that would run past the end gives T's zero value instead of reading beyond the
// payload, so a zero answer can also mean a short message. Check the size first where zero is a
// possible result.
template <class T> T Read(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The size is that of the whole payload, head included: callers pass 20 for an event without an
// argument and 24 for one with a 32-bit argument behind the head. The caller owns the event and
// may deliver it more than once.
std::unique_ptr<COVEvent> MakeEvent(size_t size, uint32_t type, const ObjectId& receiver) {
    auto event = std::make_unique<COVEvent>(std::make_unique<COVEventData>(size));
    event->Payload().Set(EventHead::kType, type);
    event->Payload().Set(EventHead::kReceiver, receiver);
    return event;
}

// What the screen asked of the layers above it.
struct EndScreenCall {
    // 7 when the player won, 8 when he lost or surrendered.
    int32_t state = 0;
    std::string text;
    int32_t country = 0;
};
// The records live in a static because the hook that fills them captures nothing. They outlast a
// single test, so SetUp empties them, and so does each case that counts its own calls.
std::vector<EndScreenCall>& EndScreens() {
    static std::vector<EndScreenCall> calls;
    return calls;
}

// Starts each test as a type 1 game in which the countries have no victory points and the
// scheduler is empty, so that what Queued finds stems from the test's own calls. The tests then
// set points, date or flags, call the screen and read the queue or EndScreens.
class GameEndTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // Saved after the base set-up, so that TearDown puts back the hooks as the base fixture
        // left them.
        m_savedHooks = g_screenShellHooks;
        EndScreens().clear();
        g_screenShellHooks.showEndScreen = [](int32_t state, const std::string& text,
                                              int32_t country) {
            EndScreens().push_back({state, text, country});
        };
        m_savedType = g_gameType;
        g_gameType = 1;
        for (CCountry* country : g_countries)
            if (country)
                country->m_vp = 0.0f;
        // Comes last, so that nothing queued during the set-up above is counted by a test.
        g_scheduler.Clear();
    }
    // The globals go back before the base class tears down, the reverse of the order in SetUp.
    void TearDown() override {
        g_gameType = m_savedType;
        g_screenShellHooks = m_savedHooks;
        MainScreenTest::TearDown();
    }

    // Two countries other than the player's, in number order.
    std::pair<uint32_t, uint32_t> TwoOthers() const {
        // Scanning upwards puts the lower number first, which the tie test relies on. With fewer
        // than two other countries, at() throws and the test fails there instead of going on with
        // a wrong number.
        std::vector<uint32_t> others;
        for (uint32_t n = 1; n <= 98 && others.size() < 2; ++n)
            if (g_countries[n] && n != m_player)
                others.push_back(n);
        return {others.at(0), others.at(1)};
    }

    // Zero is the end date itself and a negative number lies before it: -1 is the day before the
    // end, -30 thirty days before.
    void SetDateToEnd(int32_t daysPast) {
        CDate date = GetGameEndDate();
        date.AddDays(daysPast);
        g_gameTimer->SetDate(date);
    }

    // The queued messages of the type, with their send flags.
    std::vector<std::pair<std::vector<uint8_t>, uint8_t>> Queued(uint32_t type) const {
        // Copies the payload bytes, so the result stays valid after the scheduler is cleared. The
        // events stay queued, so a later call counts them again: the numbers add up from the last
        // g_scheduler.Clear().
        std::vector<std::pair<std::vector<uint8_t>, uint8_t>> out;
        g_scheduler.ForEachEvent([&](COVEvent* event) {
            if (event->GetType() == type)
                out.push_back(
                    {std::vector<uint8_t>(event->Payload().Bytes(),
                                          event->Payload().Bytes() + event->Payload().Size()),
                     event->GetSendFlag()});
        });
        return out;
    }

    // Hands the event straight to the screen, past the scheduler, so its effects can be checked as
    // soon as the call returns. The caller keeps the event.
    static int Deliver(COVEvent& event) { return g_mainScreen->HandleMessage(event); }

    ScreenShellHooks m_savedHooks;
    int32_t m_savedType = 0;
};

TEST_F(GameEndTest, AtTheEndDateTheHostSendsTheLeaderOnceTiesToTheLowerNumber) {
    const auto [low, high] = TwoOthers();
    g_countries[low]->m_vp = 120.7f;
    g_countries[high]->m_vp = 120.2f; // the same whole points
    SetDateToEnd(0);
    screen->DecideWinnerAtEnd();
    // The repeated call must queue nothing more; the count below covers both calls.
    screen->DecideWinnerAtEnd();
    const auto sent = Queued(EVT_GAME_OVER);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& bytes = sent[0].first;
    // The size is asserted before the fields are looked at: Read would answer zero for a field
    // past the end, and bytes[24] is indexed without a check.
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(Read<ObjectId>(bytes, 12), g_timerDateId);
    EXPECT_EQ(Read<int32_t>(bytes, 20), static_cast<int32_t>(low));
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(sent[0].second, 1) << "posted and sent";
    EXPECT_TRUE(Queued(EVT_GAME_WINNER).empty());
}

// In both cases this machine alone is told that nobody won: one winner message with -1 and a send
// flag of 0, and no EVT_GAME_OVER for the others.
TEST_F(GameEndTest, BeforeTheEndDateOrAfterASurrenderNobodyWinsHereOnly) {
    struct Case {
        const char* name;
        int32_t daysPast;
        uint8_t surrendered;
    };
    const Case cases[] = {{"end date ahead", -1, 0}, {"surrendered at the end", 0, 1}};
    for (const Case& c : cases) {
        g_scheduler.Clear();
        // Reset together with the queue, so that no case depends on what the one before it has
        // sent.
        screen->gameEndSent = 0;
        g_scenario->surrendered = c.surrendered;
        SetDateToEnd(c.daysPast);
        screen->DecideWinnerAtEnd();
        const auto winner = Queued(EVT_GAME_WINNER);
        ASSERT_EQ(winner.size(), 1u) << c.name;
        EXPECT_EQ(Read<int32_t>(winner[0].first, 20), -1) << c.name;
        EXPECT_EQ(winner[0].second, 0) << c.name << ": not sent";
        EXPECT_TRUE(Queued(EVT_GAME_OVER).empty()) << c.name;
    }
}

// Each type has its own measure. Type 1 ends at 500 victory points and type 2 at 50 owned
// provinces, while types 0 and 3 go on with 9000 points, and type 3 with 60 provinces as well.
TEST_F(GameEndTest, ThresholdsEndAVictoryGameAndADeathmatchOnce) {
    const auto [low, high] = TwoOthers();
    struct Case {
        int32_t gameType;
        float points;
        int32_t provinces; // owned by the second country
        bool ends;
    };
    // The pairs sit on either side of the limits: 499.9 points go on and 500.0 end the game, 49
    // provinces go on and 50 end it.
    const Case cases[] = {
        {1, 499.9f, 0, false}, {1, 500.0f, 0, true}, {0, 9000.0f, 0, false},
        {2, 0.0f, 49, false},  {2, 0.0f, 50, true},  {3, 9000.0f, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.gameType << " points " << c.points
                                        << " provinces " << c.provinces);
        g_scheduler.Clear();
        screen->gameEndSent = 0;
        g_gameType = c.gameType;
        g_countries[high]->m_vp = c.points;
        CCountry& owner = *g_countries[high];
        std::vector<int32_t> saved;
        // The country's real provinces are set aside and replaced by made-up ids from 1000 on,
        // since the number of entries is what the case varies.
        owner.m_ownedProvinces.ForEach([&](int32_t id) { saved.push_back(id); });
        owner.m_ownedProvinces.RemoveAll();
        for (int32_t i = 0; i < c.provinces; ++i)
            owner.m_ownedProvinces.AddTail(1000 + i);
        screen->CheckVictoryThreshold();
        // The second check must not add a second message, as the expected count is 1 even where
        // the threshold is passed.
        screen->CheckVictoryThreshold();
        // The real list goes back before the assertions: a failing ASSERT_EQ leaves the test at
        // once and would otherwise leave the made-up provinces with the country.
        owner.m_ownedProvinces.RemoveAll();
        for (int32_t id : saved)
            owner.m_ownedProvinces.AddTail(id);
        const auto sent = Queued(EVT_GAME_OVER);
        ASSERT_EQ(sent.size(), c.ends ? 1u : 0u);
        if (c.ends) {
            // The winner must be the second country, the one given the points or provinces, and
            // not simply the first in number order.
            EXPECT_EQ(Read<int32_t>(sent[0].first, 20), static_cast<int32_t>(high));
        }
    }
    (void)low;
}

// A mission game ends once the player's goal is reached: on the next
// message the screen sees, once, even when the progress falls and rises
// again; other game types never send it.
TEST_F(GameEndTest, TheReachedMissionGoalEndsTheGameOnce) {
    struct Step {
        int32_t gameType;
        float progress;
        size_t sent; // 303 messages queued so far
    };
    // Read as one running game: 99.9 is short of the goal, 100 in a type 1 game does not count,
    // and 100 in type 3 sends the message. The fall to 40 and the rise to 120 must leave the count
    // at 1.
    const Step steps[] = {
        {3, 99.9f, 0}, {1, 100.0f, 0}, {3, 100.0f, 1}, {3, 40.0f, 1}, {3, 120.0f, 1}};
    // Cleared once before the loop and not per step, and the queue is not cleared either; the
    // steps build on each other.
    screen->gameEndSent = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "type " << step.gameType << " at " << step.progress);
        g_gameType = step.gameType;
        screen->m_rankProgress = step.progress;
        // The mouse move has no meaning of its own. It gives the screen a message to handle, and
        // the goal is checked on the way.
        harness.Move(400, 300);
        const auto sent = Queued(EVT_GAME_OVER);
        ASSERT_EQ(sent.size(), step.sent);
        if (!sent.empty()) {
            EXPECT_EQ(Read<uint32_t>(sent[0].first, 20), m_player);
            EXPECT_EQ(Read<uint8_t>(sent[0].first, 24), 1);
            EXPECT_EQ(sent[0].second, 1) << "sent to the others";
        }
    }
    screen->m_rankProgress = 0.0f;
}

// The points a game awards (battles, missions, the months' base points)
// are the victory points that pick the winner and reach the threshold, as
// the sidebar shows them.
TEST_F(GameEndTest, TheWinnerFollowsThePointsTheGameAwards) {
    // The guard below empties g_config at the end and does not put an earlier one back, so there
    // must be none to begin with.
    ASSERT_FALSE(g_config);
    g_config = std::make_unique<CConfig>();
    // A destructor does the cleaning up, because it also runs when a failing ASSERT_EQ returns
    // early.
    struct ConfigGone {
        ~ConfigGone() { g_config.reset(); }
    } gone;
    g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
    const auto [other, unused] = TwoOthers();
    g_countries[other]->m_vp = 15.0f; // as the scenario gave them
    // The screen is itself the player's country, so its m_vp competes with the points of the
    // others: at 10 against 15 the other country leads.
    screen->m_vp = 10.0f;
    EXPECT_EQ(CMainScreen::LeaderByVictoryPoints(), static_cast<int32_t>(other));
    // The numbers are chosen around both limits: 10 + 30 = 40 passes the other country's 15 but
    // stays far below 500, and the 460 added later bring it to 500, the threshold of a type 1
    // game.
    screen->AddBaseVictoryPoints(2, 30.0f);
    EXPECT_EQ(CMainScreen::LeaderByVictoryPoints(), static_cast<int32_t>(m_player));

    g_gameType = 1;
    screen->CheckVictoryThreshold();
    EXPECT_TRUE(Queued(EVT_GAME_OVER).empty());
    screen->AddBaseVictoryPoints(6, 460.0f);
    screen->CheckVictoryThreshold();
    const auto sent = Queued(EVT_GAME_OVER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Read<int32_t>(sent[0].first, 20), static_cast<int32_t>(m_player));
    (void)unused;
}

// The type, the presence of the argument and its value must all fit. The other cases each break
// one of the three and must leave the scenario's flags and the queue untouched.
TEST_F(GameEndTest, SurrenderEndsTheGameOnlyForType305WithArgumentZero) {
    struct Case {
        uint32_t type;
        std::optional<uint32_t> argument;
        bool ends;
    };
    const Case cases[] = {
        {EVT_UNNAMED_305, 0u, true},
        {EVT_UNNAMED_305, 7u, false}, // 1 is the host-lost answer's

        {EVT_UNNAMED_306, 0u, false},
        {EVT_UNNAMED_305, std::nullopt, false},
    };
    // The broadcast reaches the countries once the game has started.
    g_scenario->gameStarted = 1;
    for (const Case& c : cases) {
        // The queue and both flags start afresh, or the first case, which does surrender, would
        // show through in the ones after it.
        g_scheduler.Clear();
        g_scenario->surrendered = 0;
        g_scenario->gameEnded = 0;
        // Without an argument the payload is made 4 bytes shorter, so that the argument is really
        // absent. A 24-byte event left unset could pass for argument zero, the very value that
        // surrenders.
        std::unique_ptr<COVEvent> event = MakeEvent(c.argument ? 24 : 20, c.type, screen->GetId());
        if (c.argument)
            event->Payload().Set(KeyedAnswerPayload::kParameter, *c.argument);
        Deliver(*event);
        EXPECT_EQ(g_scenario->surrendered, c.ends ? 1 : 0) << c.type;
        // The game-end message ran here: the scenario took it and the screen
        // told this machine that nobody won.
        EXPECT_EQ(g_scenario->gameEnded, c.ends ? 1 : 0) << c.type;
        EXPECT_EQ(Queued(EVT_GAME_WINNER).size(), c.ends ? 1u : 0u) << c.type;
    }
}

// The leave answer of the host-lost question ends the guest's game here,
// without a surrender: nobody won, and the player goes on to the end
// screen. At the end date too, where the guest's own end waits for the
// host's word of the winner, which will not come now.
TEST_F(GameEndTest, TheHostLostAnswerEndsTheGameHereWithoutASurrender) {
    g_scenario->gameStarted = 1;
    // A guest whose session is still active and who has been told that the host is lost; the
    // answer delivered below belongs to that question.
    CNetSession session(nullptr);
    session.m_active = 1;
    session.NoteHostLostTold();
    g_netSession = &session;
    // Thirty days before the end and on the end date itself. The outcome must be the same on both.
    for (const int32_t daysPast : {-30, 0}) {
        SCOPED_TRACE(daysPast);
        SetDateToEnd(daysPast);
        g_scheduler.Clear();
        g_scenario->surrendered = 0;
        g_scenario->gameEnded = 0;
        std::unique_ptr<COVEvent> event = MakeEvent(24, EVT_UNNAMED_305, screen->GetId());
        event->Payload().Set(KeyedAnswerPayload::kParameter, kHostLostAnswer);
        Deliver(*event);
        EXPECT_EQ(g_scenario->surrendered, 0);
        EXPECT_EQ(g_scenario->gameEnded, 1);
        const auto winners = Queued(EVT_GAME_WINNER);
        ASSERT_EQ(winners.size(), 1u);
        EXPECT_EQ(Read<int32_t>(winners[0].first, 20), -1);
        // The end stays on this machine, so no game-over message may be queued for the others.
        EXPECT_TRUE(Queued(EVT_GAME_OVER).empty());
    }
    g_scheduler.Clear();
    // The session lives on this test's stack, so the global pointer must be cleared before the
    // test returns.
    g_netSession = nullptr;
}

TEST_F(GameEndTest, TheWinnerMessageIsKeptByTheScenario) {
    std::unique_ptr<COVEvent> made = MakeEvent(24, EVT_GAME_WINNER, g_broadcastId);
    COVEvent& winner = *made;
    winner.Payload().Set(GameWinnerPayload::kWinner, 17);
    EXPECT_EQ(Deliver(winner), EVENT_CONSUMED);
    EXPECT_EQ(g_scenario->winner, 17u);
    // The scenario keeps the winner unsigned, so -1 is stored as the largest 32-bit value. Code
    // that asks for "nobody" has to cast it back to signed, as the check below does.
    winner.Payload().Set(GameWinnerPayload::kWinner, -1);
    Deliver(winner);
    EXPECT_EQ(static_cast<int32_t>(g_scenario->winner), -1);
}

// Type 3 uses the mission text and the other types here the normal one with the player's points. A
// surrender replaces both by a text without a number, and shows state 8 like a loss.
TEST_F(GameEndTest, TheEndScreenShowsTheResultInTheGamesWords) {
    auto text = [](const char* key) { return std::string(g_textDatabase.GetText(key)); };
    // Builds the expected text from the same database and formatter as the game, so the test does
    // not depend on the wording. Equality alone would not show that the number gets into the text,
    // hence the search for "321" after the loop.
    auto filled = [&](const char* format, int32_t number, const char* result) {
        return FormatDataText(text(format), {number, text(result)});
    };
    const auto player = static_cast<int32_t>(m_player);
    struct Case {
        const char* name;
        int32_t gameType;
        int32_t winner;
        uint8_t surrendered;
        int32_t state;
        std::string shown;
    };
    // The points are shown as whole points with the fraction dropped: 321.9 appears as 321, not
    // 322.
    screen->m_vp = 321.9f;
    const Case cases[] = {
        {"won", 1, player, 0, 7, filled("GAME_NORMAL", 321, "GAME_WON")},
        {"won the missions", 3, player, 0, 7, filled("GAME_MISSION", 7, "GAME_WON")},
        {"lost", 0, player + 1, 0, 8, filled("GAME_NORMAL", 321, "GAME_LOST")},
        {"lost the missions", 3, -1, 0, 8, filled("GAME_MISSION", 0, "GAME_LOST")},
        {"surrendered", 1, -1, 1, 8, text("GAME_SURRENDER")},
    };
    for (const Case& c : cases) {
        // The list grows with each call, so it is emptied to let the size check count this case
        // alone.
        EndScreens().clear();
        g_gameType = c.gameType;
        g_scenario->winner = static_cast<uint32_t>(c.winner);
        g_scenario->surrendered = c.surrendered;
        screen->ShowGameEnd();
        ASSERT_EQ(EndScreens().size(), 1u) << c.name;
        EXPECT_EQ(EndScreens()[0].state, c.state) << c.name;
        EXPECT_EQ(EndScreens()[0].text, c.shown) << c.name;
        EXPECT_EQ(EndScreens()[0].country, player) << c.name;
    }
    // The texts are the game's own, with the number in them.
    EXPECT_NE(filled("GAME_NORMAL", 321, "GAME_WON").find("321"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Shortcut keys

class ShortcutKeyTest : public GameEndTest {
protected:
    // Ctrl is a global input state. It is released here too, so that no later test starts with the
    // key held.
    void TearDown() override {
        g_inputState.ctrlHeld = 0;
        GameEndTest::TearDown();
    }
    // Types one digit, 0 to 9, with Ctrl held just for that key, so that the next harness.Type
    // counts as a plain digit again.
    int CtrlDigit(int32_t digit) {
        g_inputState.ctrlHeld = 1;
        const int answer = harness.Type(static_cast<uint32_t>('0' + digit));
        g_inputState.ctrlHeld = 0;
        return answer;
    }
    std::vector<CUnit*> Selected() { return screen->selection.Items(); }
};

TEST_F(ShortcutKeyTest, HomeCentresOnTheCapital) {
    CentreOn(kForeign);
    EXPECT_EQ(harness.Key(kKeyHome), EVENT_CONSUMED);
    MapPoint capital;
    GetProvinceCentre(capital, kCapital);
    // The expected centre is taken from the view itself after centring on the capital, so it
    // includes whatever CentreOn does to the position.
    CentreOn(kCapital);
    const int32_t x = g_viewCentreX;
    const int32_t y = g_viewCentreY;
    // The view must leave the capital again, or the comparison would hold even if the key did
    // nothing.
    CentreOn(kForeign);
    harness.Key(kKeyHome);
    EXPECT_EQ(g_viewCentreX, x);
    EXPECT_EQ(g_viewCentreY, y);
}

TEST_F(ShortcutKeyTest, PageKeysCycleThroughTheUnitsAndWrap) {
    AddArmy(kOwnProvince, 1000.0f);
    std::vector<CUnit*> units;
    // The keys are expected to follow the order of m_units, so the test collects the units in that
    // same order.
    screen->m_units.ForEach([&](CUnit* unit) { units.push_back(unit); });
    ASSERT_GE(units.size(), 2u);
    const size_t n = units.size();
    struct Case {
        size_t from;
        uint32_t key;
        size_t to;
    };
    // Page Up goes to the next unit and Page Down to the one before. The ends wrap: with 3 units,
    // Page Up leads from index 2 to 0 and Page Down from 0 to 2.
    const Case cases[] = {
        {0, kKeyPageUp, 1},
        {n - 1, kKeyPageUp, 0},
        {1, kKeyPageDown, 0},
        {0, kKeyPageDown, n - 1},
    };
    for (const Case& c : cases) {
        // SelectUnit adds to the selection, so the unit of the case before has to go first.
        screen->selection.DeselectAll();
        screen->SelectUnit(units[c.from]);
        EXPECT_EQ(harness.Key(c.key), EVENT_CONSUMED);
        EXPECT_EQ(Selected(), std::vector<CUnit*>{units[c.to]}) << c.from << " key " << c.key;
        EXPECT_NE(screen->activeWindow, WINDOW_NONE);
    }
    // Nothing selected: nothing is chosen.
    screen->selection.DeselectAll();
    harness.Key(kKeyPageUp);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ShortcutKeyTest, DigitGroupsStoreRecallCentreAndForgetDeadUnits) {
    CLandUnit* first = AddArmy(kOwnProvince, 1000.0f);
    CLandUnit* second = AddArmy(kOwnProvince, 1000.0f);
    screen->SelectUnit(first);
    screen->SelectUnit(second);
    // Drops the sounds made so far, so that the list checked next holds just the one for storing
    // the group, 4. Recalling a group is checked the same way and plays 0.
    harness.ClearSounds();
    EXPECT_EQ(CtrlDigit(3), EVENT_CONSUMED);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{4});
    ASSERT_EQ(screen->unitGroups[3].size(), 2u);

    screen->selection.DeselectAll();
    // Puts the view away from the two armies, so that centring on the group shows as a change of
    // g_viewCentreX.
    CentreOn(kForeign);
    const int32_t farX = g_viewCentreX;
    harness.ClearSounds();
    EXPECT_EQ(harness.Type('3'), EVENT_CONSUMED);
    EXPECT_EQ(Selected(), (std::vector<CUnit*>{first, second}));
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{0});
    EXPECT_EQ(screen->lastGroup, 3);
    EXPECT_EQ(g_viewCentreX, farX) << "the first press does not move the view";
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);

    // lastGroup is already 3 from the press before, and the repeated digit is what moves the view.
    harness.Type('3');
    EXPECT_NE(g_viewCentreX, farX) << "the second press centres on the group";

    // A unit that died leaves the group's recall.
    screen->selection.DeselectAll();
    // The unit is marked as dying but still exists, and the stored group may still list it; the
    // recall has to leave it out.
    second->dying = true;
    harness.Type('3');
    EXPECT_EQ(Selected(), std::vector<CUnit*>{first});
    second->dying = false;

    // Ctrl+digit with nothing selected empties the group.
    screen->selection.DeselectAll();
    CtrlDigit(3);
    EXPECT_TRUE(screen->unitGroups[3].empty());
    harness.Type('3');
    EXPECT_TRUE(Selected().empty());

    // Without unit picking the digits are not the screen's.
    const uint32_t flags = g_mapModeFlags;
    g_mapModeFlags = 0;
    // Goes to HandleKey directly, so that the answer checked is the screen's own.
    EXPECT_EQ(
        screen->HandleKey(*std::make_unique<CInputEvent>(EVT_KEYUP, g_broadcastId, '3', 1, 0, 0)),
        EVENT_NOT_HANDLED);
    g_mapModeFlags = flags;
}

TEST_F(ShortcutKeyTest, F11WritesNumberedScreenshots) {
    test::ScopedGameDir folder;
    harness.WatchFolder(folder.Path());
    EXPECT_EQ(harness.Key(kKeyF11), EVENT_CONSUMED);
    // The second press has to take the next number, 1, and leave ScreenSave0.bmp as it is.
    harness.Key(kKeyF11);
    EXPECT_EQ(harness.FilesWritten(),
              (std::vector<std::string>{"ScreenSave0.bmp", "ScreenSave1.bmp"}));
}

TEST_F(ShortcutKeyTest, FlagKeyF1AndUnlistedKeys) {
    EXPECT_EQ(harness.Key(kKeyFlag), EVENT_CONSUMED);
    EXPECT_EQ(screen->showFlag, 1);
    harness.Key(kKeyFlag);
    EXPECT_EQ(screen->showFlag, 0);

    // Static because the hook below captures nothing; cleared since it keeps its contents if the
    // test runs again in the same process.
    static std::vector<CPopupWindow*> asked;
    asked.clear();
    // Stands in for the frame: it notes the popup it is given and returns that one, or the made-up
    // address 0x10 if there is none. The address is compared but must never be dereferenced.
    g_screenShellHooks.showGameInfo = [](CPopupWindow* shown, int32_t) -> CPopupWindow* {
        asked.push_back(shown);
        return shown ? shown : reinterpret_cast<CPopupWindow*>(0x10);
    };
    harness.Key(kKeyF1);
    harness.Key(kKeyF1);
    // The second press hands over the popup shown, so that the frame keeps
    // it rather than opening another.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], nullptr);
    EXPECT_EQ(asked[1], reinterpret_cast<CPopupWindow*>(0x10));
    // The made-up address must not stay in the screen, where later code would take it for a real
    // popup.
    screen->gameInfoPopup = nullptr;

    // Several of these lie right beside a known key: 6 after the flag key's 5, 262 after Page
    // Down's 261, 268 after Shift+F12's 267.
    for (uint32_t code : {6u, 18u, 262u, 268u, 9999u})
        EXPECT_EQ(screen->HandleKey(
                      *std::make_unique<CInputEvent>(EVT_KEYUP, g_broadcastId, code, 1, 0, 0)),
                  EVENT_NOT_HANDLED)
            << code;
}

TEST_F(ShortcutKeyTest, ShiftF12OpensTheChatOnlyInASession) {
    static int hidden = 0;
    // The initialiser of a static runs once per process, so the counter is set to zero again for a
    // repeated run.
    hidden = 0;
    g_screenShellHooks.hideMessageLog = [] { ++hidden; };
    harness.Key(kKeyShiftF12);
    EXPECT_EQ(screen->chatWindow, nullptr);
    EXPECT_EQ(hidden, 0);

    // The smallest session that will do: active, with one slot held by the player's country.
    CNetSession session(nullptr);
    session.m_active = 1;
    session.m_slotCount = 1;
    session.GetSlot(0).country = static_cast<int32_t>(m_player);
    g_netSession = &session;
    harness.Key(kKeyShiftF12);
    ASSERT_NE(screen->chatWindow, nullptr);
    EXPECT_EQ(screen->chatWindow->left, 232);
    EXPECT_EQ(screen->chatWindow->top, 560);
    EXPECT_EQ(hidden, 1);
    // A second press keeps the entry and gives it the focus again.
    CChatWindow* window = screen->chatWindow.get();
    // The focus is taken away by hand, so that the check below can tell that the key gave it back.
    // The message log must not be hidden a second time.
    window->focus = 0;
    harness.Key(kKeyShiftF12);
    EXPECT_EQ(screen->chatWindow.get(), window);
    EXPECT_EQ(window->focus, 1);
    EXPECT_EQ(hidden, 1);
    // The chat window goes first and the global pointer after it, both before the session on this
    // stack is destroyed.
    screen->chatWindow.reset();
    g_netSession = nullptr;
}

} // namespace
} // namespace screentest
