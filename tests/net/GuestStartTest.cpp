// The guest's way into a network game as one table of moves: each road is
// a row of what the rooms tell it, and the last event's answer and the
// state it leaves are checked; an event the state cannot meet is refused
// and changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "net/GuestStart.h"

namespace {

using Answer = CGuestStart::Answer;
using Event = CGuestStart::Event;
using State = CGuestStart::State;

// Tells the machine the event; the START keeps no settings here, and the
// host's change is told as such.
Answer Tell(CGuestStart& start, Event event) {
    switch (event) {
    case Event::PlayerStarts:
        return start.StartHere({}, {});
    case Event::HostChanged:
        return start.FollowHost({}, {{1, 2}}) ? Answer::Nothing : Answer::Refused;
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
    }
    return Answer::Refused;
}

TEST(GuestStartTest, EachMoveAnswersAndAStateThatCannotMeetAnEventRefusesIt) {
    using enum CGuestStart::Event;
    // The roads into a game, each to the state it is checked in.
    const std::vector<Event> lobbyGame = {HostStartArrives, GameBegins};
    const std::vector<Event> ownStart = {PlayerStarts, GameBegins};
    const std::vector<Event> ownStartReported = {PlayerStarts, GameBegins, StartupFrame};
    const std::vector<Event> hostToWaiting = {PlayerStarts, GameBegins, StartupFrame,
                                              HostStartArrives};
    const std::vector<Event> waitingRan = {PlayerStarts, GameBegins, StartupFrame, HostStartArrives,
                                           GameRunsHostStart};
    const std::vector<Event> playing = {HostStartArrives, GameBegins, StartupFrame};
    const std::vector<Event> undone = {PlayerStarts, GameBegins, StartupFrame, HostChanged};
    const std::vector<Event> undoneHostStarted = {PlayerStarts, GameBegins, HostChanged,
                                                  HostStartArrives};
    const std::vector<Event> left = {PlayerStarts, GameBegins, HostChanged, GameLeft};
    const std::vector<Event> leftHostStarted = {PlayerStarts, GameBegins, HostChanged,
                                                HostStartArrives, GameLeft};
    const auto then = [](std::vector<Event> road, std::vector<Event> more) {
        road.insert(road.end(), more.begin(), more.end());
        return road;
    };
    const struct {
        const char* what;
        std::vector<Event> road;
        Answer last;
        State state;
        bool readyDue;
    } cases[] = {
        // The ready report: once, and after the host's start only from the
        // game that ran it.
        {"the lobby's game reports after the held start", then(lobbyGame, {StartupFrame}),
         Answer::ReleaseAndReportReady, State::Playing, false},
        {"and never again", then(playing, {StartupFrame}), Answer::Nothing, State::Playing, false},
        {"a START's game reports to the host's lobby", ownStart, Answer::Nothing,
         State::StartedHere, true},
        {"", then(ownStart, {StartupFrame}), Answer::ReportReady, State::StartedHere, false},
        {"the waiting game waits for the host's start to run",
         then(hostToWaiting, {GameBegins, StartupFrame}), Answer::Wait,
         State::HostStartedToWaitingGame, true},
        {"the waiting game takes the host's start", waitingRan, Answer::TakeHostStart,
         State::HostStarted, true},
        {"and reports after what was held", then(waitingRan, {StartupFrame}),
         Answer::ReleaseAndReportReady, State::Playing, false},
        // A host's start while playing: not followed, no second report.
        {"a host's start while playing", then(playing, {HostStartArrives}), Answer::Refused,
         State::Playing, false},
        {"run while playing", then(playing, {GameRunsHostStart}), Answer::Refused, State::Playing,
         false},
        {"a report after it", then(playing, {HostStartArrives, GameRunsHostStart, StartupFrame}),
         Answer::Nothing, State::Playing, false},
        {"a game begun while playing", then(playing, {GameBegins}), Answer::Refused, State::Playing,
         false},
        {"a START while playing", then(playing, {PlayerStarts}), Answer::Refused, State::Playing,
         false},
        // A start that never arrived is never run.
        {"the START's game runs a start that never came",
         then(ownStartReported, {GameRunsHostStart}), Answer::Refused, State::StartedHere, false},
        {"the lobby's", {GameRunsHostStart}, Answer::Refused, State::Lobby, false},
        // The undone START: the game goes, and reports nothing.
        {"an undone START's game", then(undone, {StartupFrame}), Answer::Nothing, State::Undone,
         false},
        {"a game begun after its START was undone",
         {PlayerStarts, HostChanged, GameBegins, StartupFrame},
         Answer::Nothing,
         State::Undone,
         false},
        {"the host's start to the undone game", then(undoneHostStarted, {GameRunsHostStart}),
         Answer::LeaveHostStart, State::HostStartedToUndoneGame, false},
        {"a game left that was not undone", then(ownStart, {GameLeft}), Answer::Refused,
         State::StartedHere, true},
        {"left once", left, Answer::Nothing, State::BackInLobby, false},
        {"left twice", then(left, {GameLeft}), Answer::Refused, State::BackInLobby, false},
        {"the lobby that opens takes the settings again", then(left, {LobbyOpens}),
         Answer::TakeSettingsAgain, State::Lobby, false},
        {"and only that lobby", then(left, {LobbyOpens, LobbyOpens}), Answer::Nothing, State::Lobby,
         false},
        {"the host's start after the game was left", then(left, {HostStartArrives, LobbyOpens}),
         Answer::TakeSettingsAgainAndHostStart, State::HostStarted, false},
        {"the host's start before it", then(leftHostStarted, {LobbyOpens}),
         Answer::TakeSettingsAgainAndHostStart, State::HostStarted, false},
        {"the lobby's game of it reports once",
         then(leftHostStarted, {LobbyOpens, GameBegins, StartupFrame, StartupFrame}),
         Answer::Nothing, State::Playing, false},
        {"a START before the lobby opened", then(left, {PlayerStarts}), Answer::Refused,
         State::BackInLobby, false},
        {"a START in the lobby again", then(left, {LobbyOpens, PlayerStarts}), Answer::Nothing,
         State::StartedHere, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGuestStart start;
        Answer answer = Answer::Nothing;
        for (const Event event : c.road)
            answer = Tell(start, event);
        EXPECT_EQ(answer, c.last);
        EXPECT_EQ(start.GetState(), c.state) << CGuestStart::StateName(start.GetState());
        EXPECT_EQ(start.ReadyDue(), c.readyDue);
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
