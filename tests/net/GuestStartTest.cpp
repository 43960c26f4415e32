// The guest's way into a network game as one table of moves: each road is
// a row of what the rooms tell it, and the last event's answer and the
// state it leaves are checked; every row of the table is the last move of
// a road. An event that no row meets in a state is refused there, changes
// nothing and is traced.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "net/GuestStart.h"

// The names in a failure's message.
static void PrintTo(CGuestStart::State state, std::ostream* out) {
    *out << CGuestStart::StateName(state);
}
static void PrintTo(CGuestStart::Answer answer, std::ostream* out) {
    *out << CGuestStart::AnswerName(answer);
}

namespace {

using Answer = CGuestStart::Answer;
using Event = CGuestStart::Event;
using State = CGuestStart::State;

// Tells the machine the event; the START keeps no settings here.
Answer Tell(CGuestStart& start, Event event) {
    switch (event) {
    case Event::PlayerStarts:
        return start.StartHere({}, {});
    case Event::HostChanged:
        return start.HostChanged();
    case Event::HostStartArrives:
        return start.HostStartArrives();
    case Event::GameBegins:
        return start.GameBegins();
    case Event::GameRunsHostStart:
        return start.GameRunsHostStart();
    case Event::StartupFrame:
        return start.StartupFrame();
    case Event::GameLeft:
        return start.GameLeft();
    case Event::LobbyOpens:
        return start.LobbyOpens();
    case Event::PlayerStartsInGame:
        return start.PlayerStartsInGame();
    }
    return Answer::Refused;
}

using Road = std::vector<Event>;

Road Then(Road road, const Road& more) {
    road.insert(road.end(), more.begin(), more.end());
    return road;
}

// The roads into a game, each to the state it is named for.
using enum CGuestStart::Event;
const Road kLobbyHeld = {HostStartArrives};
const Road kLobbyGame = {HostStartArrives, GameBegins};
const Road kOwnStart = {PlayerStarts, GameBegins};
const Road kOwnStartReported = {PlayerStarts, GameBegins, StartupFrame};
const Road kHostToWaiting = {PlayerStarts, GameBegins, StartupFrame, HostStartArrives};
const Road kWaitingRan = Then(kHostToWaiting, {GameRunsHostStart});
const Road kPlaying = {HostStartArrives, GameBegins, StartupFrame};
const Road kUndone = {PlayerStarts, GameBegins, StartupFrame, HostChanged};
const Road kUndoneHostStarted = {PlayerStarts, GameBegins, HostChanged, HostStartArrives};
const Road kLeft = {PlayerStarts, GameBegins, HostChanged, GameLeft};
const Road kLeftHostStarted = Then(kUndoneHostStarted, {GameLeft});
// The player's start in the game of its START (the briefing's button).
const Road kPressedReported = Then(kOwnStartReported, {PlayerStartsInGame});
const Road kPressedDue = Then(kOwnStart, {PlayerStartsInGame});
const Road kPressedWaiting = Then(kHostToWaiting, {PlayerStartsInGame});
const Road kPressedTaken = Then(kPressedWaiting, {GameRunsHostStart});

// A road to each state, for the refusals.
const struct {
    State state;
    Road road;
} kRoadTo[] = {
    {State::Lobby, {}},
    {State::StartedHere, kOwnStartReported},
    {State::StartedHereReportDue, kOwnStart},
    {State::Undone, kUndone},
    {State::HostStarted, kLobbyHeld},
    {State::HostStartTaken, kLobbyGame},
    {State::HostStartedToWaitingGame, kHostToWaiting},
    {State::HostStartedToUndoneGame, kUndoneHostStarted},
    {State::BackInLobby, kLeft},
    {State::BackInLobbyHostStarted, kLeftHostStarted},
    {State::Playing, kPlaying},
    {State::StartedHerePlayerStarted, kPressedReported},
    {State::StartedHereReportDuePlayerStarted, kPressedDue},
    {State::HostStartedToWaitingGamePlayerStarted, kPressedWaiting},
    {State::HostStartTakenPlayerStarted, kPressedTaken},
};

CGuestStart Walk(const Road& road) {
    CGuestStart start;
    for (const Event event : road)
        Tell(start, event);
    return start;
}

const CGuestStart::Row* RowOf(State from, Event event) {
    for (const CGuestStart::Row& row : CGuestStart::Table())
        if (row.from == from && row.event == event)
            return &row;
    return nullptr;
}

TEST(GuestStartTest, EachRowOfTheTableIsTheLastMoveOfARoadThatAnswersAsItSays) {
    const struct {
        const char* what;
        Road road;
        Answer last;
        State state;
        bool readyDue;
    } cases[] = {
        // The player's START.
        {"a START in the lobby", {PlayerStarts}, Answer::Nothing, State::StartedHere, false},
        {"a START again after its game reported", Then(kOwnStartReported, {PlayerStarts}),
         Answer::Nothing, State::StartedHere, false},
        {"a START again before its game reported", Then(kOwnStart, {PlayerStarts}), Answer::Nothing,
         State::StartedHereReportDue, true},
        {"a START while the lobby holds the host's start", Then(kLobbyHeld, {PlayerStarts}),
         Answer::Nothing, State::HostStarted, false},
        {"a START once a game took the host's start", Then(kLobbyGame, {PlayerStarts}),
         Answer::Nothing, State::HostStartTaken, true},
        // The ready report: once, and after the host's start only from the
        // game that ran it.
        {"a START's game begins", kOwnStart, Answer::Nothing, State::StartedHereReportDue, true},
        {"and again", Then(kOwnStart, {GameBegins}), Answer::Nothing, State::StartedHereReportDue,
         true},
        {"a START's game reports to the host's lobby", kOwnStartReported, Answer::ReportReady,
         State::StartedHere, false},
        {"the host's start to the lobby", kLobbyHeld, Answer::Nothing, State::HostStarted, false},
        {"the lobby's game takes the held start", kLobbyGame, Answer::Nothing,
         State::HostStartTaken, true},
        {"and begins again", Then(kLobbyGame, {GameBegins}), Answer::Nothing, State::HostStartTaken,
         true},
        {"the lobby's game reports after the held start", kPlaying, Answer::ReleaseAndReportReady,
         State::Playing, false},
        {"the lobby runs the start it holds", Then(kLobbyHeld, {GameRunsHostStart}),
         Answer::TakeHostStart, State::HostStartTaken, true},
        {"the lobby's game runs it", Then(kLobbyGame, {GameRunsHostStart}), Answer::TakeHostStart,
         State::HostStartTaken, true},
        {"the host's start to a START's game that reported", kHostToWaiting, Answer::Nothing,
         State::HostStartedToWaitingGame, true},
        {"the host's start to a START's game before its report",
         Then(kOwnStart, {HostStartArrives}), Answer::Nothing, State::HostStartedToWaitingGame,
         true},
        {"the waiting game waits for the host's start to run",
         Then(kHostToWaiting, {GameBegins, StartupFrame}), Answer::Wait,
         State::HostStartedToWaitingGame, true},
        {"after its report too", Then(kHostToWaiting, {StartupFrame}), Answer::Wait,
         State::HostStartedToWaitingGame, true},
        {"a game begun while it waits", Then(kHostToWaiting, {GameBegins}), Answer::Nothing,
         State::HostStartedToWaitingGame, true},
        {"the waiting game takes the host's start", kWaitingRan, Answer::TakeHostStart,
         State::HostStartTaken, true},
        {"and reports after what was held", Then(kWaitingRan, {StartupFrame}),
         Answer::ReleaseAndReportReady, State::Playing, false},
        // A host's start while playing: not followed, no second report.
        {"a host's start while playing", Then(kPlaying, {HostStartArrives}), Answer::Refused,
         State::Playing, false},
        {"run while playing", Then(kPlaying, {GameRunsHostStart}), Answer::Refused, State::Playing,
         false},
        {"a frame after it", Then(kPlaying, {HostStartArrives, GameRunsHostStart, StartupFrame}),
         Answer::Refused, State::Playing, false},
        {"a game begun while playing", Then(kPlaying, {GameBegins}), Answer::Refused,
         State::Playing, false},
        {"a START while playing", Then(kPlaying, {PlayerStarts}), Answer::Refused, State::Playing,
         false},
        // A start that never arrived is never run; a game without a start
        // is not one of the host's.
        {"the START's game runs a start that never came",
         Then(kOwnStartReported, {GameRunsHostStart}), Answer::Refused, State::StartedHere, false},
        {"the lobby's", {GameRunsHostStart}, Answer::Refused, State::Lobby, false},
        {"a game begun in the lobby with no start",
         {GameBegins},
         Answer::Refused,
         State::Lobby,
         false},
        // The undone START: the game goes, and reports nothing.
        {"the host's change to a START's game that reported", kUndone, Answer::LeaveGame,
         State::Undone, false},
        {"to one before its report", Then(kOwnStart, {HostChanged}), Answer::LeaveGame,
         State::Undone, false},
        {"to one before its start-up",
         {PlayerStarts, HostChanged},
         Answer::LeaveGame,
         State::Undone,
         false},
        {"to the waiting game", Then(kHostToWaiting, {HostChanged}), Answer::LeaveGame,
         State::HostStartedToUndoneGame, false},
        {"a change again: it goes all the same", Then(kUndone, {HostChanged}), Answer::Nothing,
         State::Undone, false},
        {"and after the host's start", Then(kUndoneHostStarted, {HostChanged}), Answer::Nothing,
         State::HostStartedToUndoneGame, false},
        {"an undone START's game has no frame to report in", Then(kUndone, {StartupFrame}),
         Answer::Refused, State::Undone, false},
        {"a game begun after its START was undone",
         {PlayerStarts, HostChanged, GameBegins},
         Answer::Nothing,
         State::Undone,
         false},
        {"the host's start to the undone game", kUndoneHostStarted, Answer::Nothing,
         State::HostStartedToUndoneGame, false},
        {"a game begun then", Then(kUndoneHostStarted, {GameBegins}), Answer::Nothing,
         State::HostStartedToUndoneGame, false},
        {"the undone game leaves the host's start", Then(kUndoneHostStarted, {GameRunsHostStart}),
         Answer::LeaveHostStart, State::HostStartedToUndoneGame, false},
        {"a game left that was not undone", Then(kOwnStart, {GameLeft}), Answer::Refused,
         State::StartedHereReportDue, true},
        {"left once", kLeft, Answer::Nothing, State::BackInLobby, false},
        {"left with the host's start", kLeftHostStarted, Answer::Nothing,
         State::BackInLobbyHostStarted, false},
        {"left twice", Then(kLeft, {GameLeft}), Answer::Refused, State::BackInLobby, false},
        {"a frame of the game left", Then(kLeft, {StartupFrame}), Answer::Refused,
         State::BackInLobby, false},
        {"the lobby that opens takes the settings again", Then(kLeft, {LobbyOpens}),
         Answer::TakeSettingsAgain, State::Lobby, false},
        {"and only that lobby", Then(kLeft, {LobbyOpens, LobbyOpens}), Answer::Nothing,
         State::Lobby, false},
        {"a lobby opens that holds the host's start", Then(kLobbyHeld, {LobbyOpens}),
         Answer::Nothing, State::HostStarted, false},
        {"one once a game took it", Then(kLobbyGame, {LobbyOpens}), Answer::Nothing,
         State::HostStartTaken, true},
        {"the host's start after the game was left", Then(kLeft, {HostStartArrives}),
         Answer::Nothing, State::BackInLobbyHostStarted, false},
        {"and the lobby", Then(kLeft, {HostStartArrives, LobbyOpens}),
         Answer::TakeSettingsAgainAndHostStart, State::HostStarted, false},
        {"the host's start before it", Then(kLeftHostStarted, {LobbyOpens}),
         Answer::TakeSettingsAgainAndHostStart, State::HostStarted, false},
        {"the lobby's game of it reports once",
         Then(kLeftHostStarted, {LobbyOpens, GameBegins, StartupFrame, StartupFrame}),
         Answer::Refused, State::Playing, false},
        {"a START before the lobby opened", Then(kLeft, {PlayerStarts}), Answer::Refused,
         State::BackInLobby, false},
        {"a START in the lobby again", Then(kLeft, {LobbyOpens, PlayerStarts}), Answer::Nothing,
         State::StartedHere, false},
        // The player's start in the game of its START, before that game
        // took the host's, is noted to go with the report of the game that
        // takes it; anywhere else in a game it changes nothing.
        {"the player starts in a START's game that reported", kPressedReported, Answer::Nothing,
         State::StartedHerePlayerStarted, false},
        {"before its report", kPressedDue, Answer::Nothing,
         State::StartedHereReportDuePlayerStarted, true},
        {"while it waits for the host's start to run", kPressedWaiting, Answer::Nothing,
         State::HostStartedToWaitingGamePlayerStarted, true},
        {"again", Then(kPressedReported, {PlayerStartsInGame}), Answer::Nothing,
         State::StartedHerePlayerStarted, false},
        {"again before the report", Then(kPressedDue, {PlayerStartsInGame}), Answer::Nothing,
         State::StartedHereReportDuePlayerStarted, true},
        {"again while it waits", Then(kPressedWaiting, {PlayerStartsInGame}), Answer::Nothing,
         State::HostStartedToWaitingGamePlayerStarted, true},
        {"again once it took the host's start", Then(kPressedTaken, {PlayerStartsInGame}),
         Answer::Nothing, State::HostStartTakenPlayerStarted, true},
        {"in an undone START's game", Then(kUndone, {PlayerStartsInGame}), Answer::Nothing,
         State::Undone, false},
        {"in the undone game the host's start came to",
         Then(kUndoneHostStarted, {PlayerStartsInGame}), Answer::Nothing,
         State::HostStartedToUndoneGame, false},
        {"in the lobby's game before its report", Then(kLobbyGame, {PlayerStartsInGame}),
         Answer::Nothing, State::HostStartTaken, true},
        {"in the game playing", Then(kPlaying, {PlayerStartsInGame}), Answer::Nothing,
         State::Playing, false},
        {"in a game of no host's", {PlayerStartsInGame}, Answer::Nothing, State::Lobby, false},
        {"a START again after it", Then(kPressedReported, {PlayerStarts}), Answer::Nothing,
         State::StartedHerePlayerStarted, false},
        {"and before the report", Then(kPressedDue, {PlayerStarts}), Answer::Nothing,
         State::StartedHereReportDuePlayerStarted, true},
        {"and once the host's start was taken", Then(kPressedTaken, {PlayerStarts}),
         Answer::Nothing, State::HostStartTakenPlayerStarted, true},
        {"the host's change after it: undone, nothing to report",
         Then(kPressedReported, {HostChanged}), Answer::LeaveGame, State::Undone, false},
        {"and before the report", Then(kPressedDue, {HostChanged}), Answer::LeaveGame,
         State::Undone, false},
        {"and while it waits", Then(kPressedWaiting, {HostChanged}), Answer::LeaveGame,
         State::HostStartedToUndoneGame, false},
        {"the host's start after it", Then(kPressedReported, {HostStartArrives}), Answer::Nothing,
         State::HostStartedToWaitingGamePlayerStarted, true},
        {"and before the report", Then(kPressedDue, {HostStartArrives}), Answer::Nothing,
         State::HostStartedToWaitingGamePlayerStarted, true},
        {"a new start-up forgets it", Then(kPressedReported, {GameBegins}), Answer::Nothing,
         State::StartedHereReportDue, true},
        {"before the report too", Then(kPressedDue, {GameBegins}), Answer::Nothing,
         State::StartedHereReportDue, true},
        {"while it waits too", Then(kPressedWaiting, {GameBegins}), Answer::Nothing,
         State::HostStartedToWaitingGame, true},
        {"once the host's start was taken too", Then(kPressedTaken, {GameBegins}), Answer::Nothing,
         State::HostStartTaken, true},
        {"the waiting game takes the host's start", kPressedTaken, Answer::TakeHostStart,
         State::HostStartTakenPlayerStarted, true},
        {"and runs it again", Then(kPressedTaken, {GameRunsHostStart}), Answer::TakeHostStart,
         State::HostStartTakenPlayerStarted, true},
        {"its report to the host's lobby keeps it", Then(kPressedDue, {StartupFrame}),
         Answer::ReportReady, State::StartedHerePlayerStarted, false},
        {"the waiting game waits with it", Then(kPressedWaiting, {StartupFrame}), Answer::Wait,
         State::HostStartedToWaitingGamePlayerStarted, true},
        {"and its start goes with the report", Then(kPressedTaken, {StartupFrame}),
         Answer::ReleaseAndReportReadyAndStart, State::Playing, false},
        {"a lobby opening keeps it", Then(kPressedTaken, {LobbyOpens}), Answer::Nothing,
         State::HostStartTakenPlayerStarted, true},
    };
    const auto rows = CGuestStart::Table();
    std::vector<bool> walked(rows.size(), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.road.empty());
        CGuestStart start = Walk(Road(c.road.begin(), c.road.end() - 1));
        if (const CGuestStart::Row* row = RowOf(start.GetState(), c.road.back()))
            walked[static_cast<size_t>(row - rows.data())] = true;
        EXPECT_EQ(Tell(start, c.road.back()), c.last);
        EXPECT_EQ(start.GetState(), c.state);
        EXPECT_EQ(start.ReadyDue(), c.readyDue);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(walked[i]) << "no road ends with the row of "
                               << CGuestStart::EventName(rows[i].event) << " while "
                               << CGuestStart::StateName(rows[i].from);
}

// An event that no row meets in a state is refused there and changes
// nothing: neither the state nor the START it keeps.
TEST(GuestStartTest, EveryStateRefusesTheEventsNoRowMeetsInIt) {
    const CGuestStart::Settings settings = {{{1}, {2}, {3}}};
    const CGuestStart::Slots slots = {{1, 2}};
    ASSERT_EQ(std::size(kRoadTo), std::size(guest_start_table::kStates)) << "a road to each state";
    for (const auto& to : kRoadTo) {
        SCOPED_TRACE(CGuestStart::StateName(to.state));
        ASSERT_EQ(Walk(to.road).GetState(), to.state);
        for (size_t e = 0; e < std::size(guest_start_table::kEvents); ++e) {
            const Event event = static_cast<Event>(e);
            if (RowOf(to.state, event))
                continue;
            SCOPED_TRACE(CGuestStart::EventName(event));
            CGuestStart start = Walk(to.road);
            const bool changed = start.ChangedSinceStart(settings, slots);
            EXPECT_EQ(event == Event::PlayerStarts ? start.StartHere(settings, slots)
                                                   : Tell(start, event),
                      Answer::Refused);
            EXPECT_EQ(start.GetState(), to.state);
            EXPECT_EQ(start.ChangedSinceStart(settings, slots), changed);
        }
    }
}

// A start-up frame where no report is due (the game playing, a START
// undone, the game left) is refused and traced as any move out of place.
// The trace is read once a process: each case runs in one of its own.
TEST(GuestStartDeathTest, AStartupFrameWhereNoReportIsDueIsTraced) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        Road road;
        const char* line;
    } cases[] = {
        {kPlaying, "guest start: a start-up frame refused while playing"},
        {kUndone, "guest start: a start-up frame refused while undone"},
        {kLeft, "guest start: a start-up frame refused while back in the lobby"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                setenv("ORVANDEL_TRACE", "1", 1);
                CGuestStart start = Walk(c.road);
                std::exit(start.StartupFrame() == Answer::Refused ? 0 : 1);
            },
            testing::ExitedWithCode(0), c.line);
    }
}

// The game that waits follows the host: a change of what its START kept
// undoes the START once; the same settings, or a state that keeps no
// START, tell nothing.
TEST(GuestStartTest, TheHostsChangeUndoesTheStartOnce) {
    const CGuestStart::Settings kept = {{{1}, {2}, {3}}};
    const CGuestStart::Slots slots = {{1, 2}, {3, 4}};
    CGuestStart::Settings other = kept;
    other[2] = {9};
    const CGuestStart::Slots otherSlots = {{1, 2}, {3, 5}};
    CGuestStart start;
    EXPECT_EQ(start.FollowHost(other, slots), Answer::Nothing); // nothing kept
    ASSERT_EQ(start.StartHere(kept, slots), Answer::Nothing);
    start.GameBegins();
    EXPECT_EQ(start.FollowHost(kept, slots), Answer::Nothing);
    EXPECT_EQ(start.GetState(), State::StartedHereReportDue);
    EXPECT_EQ(start.FollowHost(kept, otherSlots), Answer::LeaveGame);
    EXPECT_EQ(start.GetState(), State::Undone);
    // Back to what it was, or another change: undone all the same.
    EXPECT_EQ(start.FollowHost(kept, slots), Answer::Nothing);
    EXPECT_EQ(start.FollowHost(other, slots), Answer::Nothing);
    EXPECT_EQ(start.GetState(), State::Undone);
    // Left: nothing kept, nothing to follow.
    ASSERT_EQ(start.GameLeft(), Answer::Nothing);
    EXPECT_FALSE(start.ChangedSinceStart(other, otherSlots));
    EXPECT_EQ(start.FollowHost(other, otherSlots), Answer::Nothing);
    EXPECT_EQ(start.GetState(), State::BackInLobby);
    // A START again keeps the settings as they stand then; the game that
    // took the host's start keeps none.
    start.LobbyOpens();
    ASSERT_EQ(start.StartHere(other, slots), Answer::Nothing);
    EXPECT_FALSE(start.ChangedSinceStart(other, slots));
    EXPECT_TRUE(start.ChangedSinceStart(kept, slots));
    start.HostStartArrives();
    EXPECT_EQ(start.GameRunsHostStart(), Answer::TakeHostStart);
    EXPECT_FALSE(start.ChangedSinceStart(kept, otherSlots));
    EXPECT_EQ(start.FollowHost(kept, otherSlots), Answer::Nothing);
    EXPECT_EQ(start.GetState(), State::HostStartTaken);
}

// The player's start in the game of its START, before that game took the
// host's, goes again with the report; a new game's start-up forgets it,
// and a start in a game not of a START is not noted.
TEST(GuestStartTest, AnEarlyPlayerStartGoesWithTheReportOfItsGame) {
    const struct {
        const char* what;
        Road before; // to the press
        Road after;  // from the press to the host's start run
        Answer report;
    } cases[] = {
        {"pressed before the host's start",
         kOwnStartReported,
         {HostStartArrives},
         Answer::ReleaseAndReportReadyAndStart},
        {"pressed while it waits", kHostToWaiting, {}, Answer::ReleaseAndReportReadyAndStart},
        {"pressed in an earlier game",
         kOwnStartReported,
         {GameBegins, StartupFrame, HostStartArrives},
         Answer::ReleaseAndReportReady},
        {"pressed in the lobby's game", kLobbyGame, {}, Answer::ReleaseAndReportReady},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGuestStart start = Walk(c.before);
        start.PlayerStartsInGame();
        for (const Event event : c.after)
            Tell(start, event);
        Tell(start, GameRunsHostStart);
        EXPECT_EQ(start.StartupFrame(), c.report);
        EXPECT_EQ(start.GetState(), State::Playing);
    }
}

// Once the start is held, a refused move keeps the hold as it was; what
// was held goes to the game that takes the start, in its order, once.
TEST(GuestStartTest, ARefusedMoveKeepsWhatIsHeld) {
    CGuestStart start;
    ASSERT_EQ(start.HostStartArrives(), Answer::Nothing);
    platform::net::Message message;
    message.data = {1, 2, 3, 4};
    ASSERT_TRUE(start.Keep(message));
    EXPECT_EQ(start.GameLeft(), Answer::Refused);
    EXPECT_EQ(start.StartHere({}, {}), Answer::Nothing); // the game that starts takes it
    EXPECT_TRUE(start.Holds());
    EXPECT_EQ(start.HeldCount(), 1u);
    start.GameBegins();
    EXPECT_EQ(start.StartupFrame(), Answer::ReleaseAndReportReady);
    EXPECT_FALSE(start.Holds());
    EXPECT_EQ(start.TakeHeld().size(), 1u);
    EXPECT_EQ(start.HeldCount(), 0u);
}

} // namespace
