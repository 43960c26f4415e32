#include "net/GuestStart.h"

#include <algorithm>
#include <string>

#include "platform/ScriptedInput.h"

namespace {

using State = CGuestStart::State;
using Event = CGuestStart::Event;
using Answer = CGuestStart::Answer;
using enum CGuestStart::State;
using enum CGuestStart::Event;
using enum CGuestStart::Answer;

// What each state is: its name in the trace, whether what arrives from the
// network is held, and whether it keeps what the player's START kept (the
// host's settings and slots then; a move to a state that keeps none
// forgets them).
struct StateRow {
    State state;
    const char* name;
    bool holds;
    bool keepsStart;
};

// clang-format off
constexpr StateRow kStates[] = {
    // state                     name                                 holds  keepsStart
    {Lobby,                      "lobby",                             false, false},
    {StartedHere,                "started here",                      false, true},
    {StartedHereReportDue,       "started here, report due",          false, true},
    {Undone,                     "undone",                            false, true},
    {HostStarted,                "host started",                      true,  false},
    {HostStartTaken,             "host's start taken",                true,  false},
    {HostStartedToWaitingGame,   "host started to the waiting game",  true,  true},
    {HostStartedToUndoneGame,    "host started to the undone game",   true,  true},
    {BackInLobby,                "back in the lobby",                 false, false},
    {BackInLobbyHostStarted,     "back in the lobby, host started",   true,  false},
    {Playing,                    "playing",                           false, false},
};
// clang-format on

constexpr bool StatesInOrder() {
    for (size_t i = 0; i < std::size(kStates); ++i)
        if (static_cast<size_t>(kStates[i].state) != i)
            return false;
    return std::size(kStates) == static_cast<size_t>(Playing) + 1;
}
static_assert(StatesInOrder(), "kStates: one row for each state, in the enum's order");

const StateRow& Of(State state) {
    return kStates[static_cast<size_t>(state)];
}

// The moves. A state and an event that meet have one row: the state after
// it and what the room that told does. Every other pair is refused.
// clang-format off
constexpr CGuestStart::Row kMoves[] = {
    // from                      event              to                        answer
    // The player's START (the lobby). A START again: a new game's start-up
    // follows, with the settings kept anew. With the host's start held,
    // the game that starts takes it.
    {Lobby,                      PlayerStarts,      StartedHere,              Nothing},
    {StartedHere,                PlayerStarts,      StartedHere,              Nothing},
    {StartedHereReportDue,       PlayerStarts,      StartedHereReportDue,     Nothing},
    {HostStarted,                PlayerStarts,      HostStarted,              Nothing},
    {HostStartTaken,             PlayerStarts,      HostStartTaken,           Nothing},

    // A change of the host's to what the START kept (the session): the
    // game that waits goes; undone already, it goes all the same.
    {StartedHere,                HostChanged,       Undone,                   LeaveGame},
    {StartedHereReportDue,       HostChanged,       Undone,                   LeaveGame},
    {HostStartedToWaitingGame,   HostChanged,       HostStartedToUndoneGame,  LeaveGame},
    {Undone,                     HostChanged,       Undone,                   Nothing},
    {HostStartedToUndoneGame,    HostChanged,       HostStartedToUndoneGame,  Nothing},

    // The host's start from the network (the session): held from now on.
    // The other states hold one already (a start among what is held runs
    // once the game took the first), or a game here took one: a second
    // start is not followed.
    {Lobby,                      HostStartArrives,  HostStarted,              Nothing},
    {StartedHere,                HostStartArrives,  HostStartedToWaitingGame, Nothing},
    {StartedHereReportDue,       HostStartArrives,  HostStartedToWaitingGame, Nothing},
    {Undone,                     HostStartArrives,  HostStartedToUndoneGame,  Nothing},
    {BackInLobby,                HostStartArrives,  BackInLobbyHostStarted,   Nothing},

    // A game's start-up (the scenario): its ready report is due; the game
    // of an undone START goes before it reports. A game with no start here
    // is no game of the host's.
    {StartedHere,                GameBegins,        StartedHereReportDue,     Nothing},
    {StartedHereReportDue,       GameBegins,        StartedHereReportDue,     Nothing},
    {HostStarted,                GameBegins,        HostStartTaken,           Nothing},
    {HostStartTaken,             GameBegins,        HostStartTaken,           Nothing},
    {HostStartedToWaitingGame,   GameBegins,        HostStartedToWaitingGame, Nothing},
    {Undone,                     GameBegins,        Undone,                   Nothing},
    {HostStartedToUndoneGame,    GameBegins,        HostStartedToUndoneGame,  Nothing},

    // The host's start run by a game before its first day (the session);
    // a game whose START was undone leaves it to the lobby.
    {HostStarted,                GameRunsHostStart, HostStartTaken,           TakeHostStart},
    {HostStartTaken,             GameRunsHostStart, HostStartTaken,           TakeHostStart},
    {HostStartedToWaitingGame,   GameRunsHostStart, HostStartTaken,           TakeHostStart},
    {HostStartedToUndoneGame,    GameRunsHostStart, HostStartedToUndoneGame,  LeaveHostStart},

    // A frame of the start-up while a report is due (the session).
    {StartedHereReportDue,       StartupFrame,      StartedHere,              ReportReady},
    {HostStartedToWaitingGame,   StartupFrame,      HostStartedToWaitingGame, Wait},
    {HostStartTaken,             StartupFrame,      Playing,                  ReleaseAndReportReady},

    // The game of an undone START left for the lobby (the main loop).
    {Undone,                     GameLeft,          BackInLobby,              Nothing},
    {HostStartedToUndoneGame,    GameLeft,          BackInLobbyHostStarted,   Nothing},

    // A lobby opens (the lobby); after the game of an undone START, it
    // takes the host's settings again, and the host's start that came.
    {Lobby,                      LobbyOpens,        Lobby,                    Nothing},
    {HostStarted,                LobbyOpens,        HostStarted,              Nothing},
    {HostStartTaken,             LobbyOpens,        HostStartTaken,           Nothing},
    {BackInLobby,                LobbyOpens,        Lobby,                    TakeSettingsAgain},
    {BackInLobbyHostStarted,     LobbyOpens,        HostStarted,              TakeSettingsAgainAndHostStart},
};
// clang-format on

constexpr bool OneRowForEachPair() {
    for (size_t i = 0; i < std::size(kMoves); ++i)
        for (size_t j = i + 1; j < std::size(kMoves); ++j)
            if (kMoves[i].from == kMoves[j].from && kMoves[i].event == kMoves[j].event)
                return false;
    return true;
}
static_assert(OneRowForEachPair(), "kMoves: a state and an event meet in one row at most");

const CGuestStart::Row* Find(State from, Event event) {
    const auto row = std::find_if(std::begin(kMoves), std::end(kMoves), [&](const auto& move) {
        return move.from == from && move.event == event;
    });
    return row == std::end(kMoves) ? nullptr : row;
}

// The bytes a held message takes.
size_t HeldSize(const platform::net::Message& message) {
    return message.data.size() + message.name.size();
}

} // namespace

std::span<const CGuestStart::Row> CGuestStart::Table() {
    return kMoves;
}

const char* CGuestStart::StateName(State state) {
    return Of(state).name;
}

const char* CGuestStart::EventName(Event event) {
    switch (event) {
    case Event::PlayerStarts:
        return "the player's START";
    case Event::HostChanged:
        return "a change of the host's";
    case Event::HostStartArrives:
        return "the host's start";
    case Event::GameBegins:
        return "a game's start-up";
    case Event::GameRunsHostStart:
        return "the host's start run by the game";
    case Event::StartupFrame:
        return "a start-up frame";
    case Event::GameLeft:
        return "the game left for the lobby";
    case Event::LobbyOpens:
        return "a lobby opening";
    }
    return "?";
}

bool CGuestStart::GameStartedHere() const {
    return Of(m_state).keepsStart;
}

bool CGuestStart::Holds() const {
    return Of(m_state).holds;
}

bool CGuestStart::ReadyDue() const {
    return Find(m_state, Event::StartupFrame) != nullptr;
}

CGuestStart::Answer CGuestStart::Move(Event event) {
    const Row* row = Find(m_state, event);
    if (!row) {
        platform::Trace(std::string("guest start: ") + EventName(event) + " refused while " +
                        StateName(m_state));
        return Answer::Refused;
    }
    m_state = row->to;
    // A state that keeps no START forgets what one kept.
    if (!Of(m_state).keepsStart) {
        m_startSettings = {};
        m_startSlots.clear();
    }
    Answer answer = row->answer;
    // The player's start in the game of its START goes again with the
    // report of the game that took the host's start; a new start-up, or
    // the game left, forgets it.
    if (answer == Answer::ReleaseAndReportReady && m_playerStartedEarly)
        answer = Answer::ReleaseAndReportReadyAndStart;
    if (event == Event::GameBegins || event == Event::GameLeft)
        m_playerStartedEarly = false;
    return answer;
}

CGuestStart::Answer CGuestStart::StartHere(const Settings& settings, Slots slots) {
    const Answer answer = Move(Event::PlayerStarts);
    if (answer != Answer::Refused && GameStartedHere()) {
        m_startSettings = settings;
        m_startSlots = std::move(slots);
    }
    return answer;
}

bool CGuestStart::ChangedSinceStart(const Settings& settings, const Slots& slots) const {
    return GameStartedHere() && (m_startSettings != settings || m_startSlots != slots);
}

CGuestStart::Answer CGuestStart::FollowHost(const Settings& settings, const Slots& slots) {
    return ChangedSinceStart(settings, slots) ? HostChanged() : Answer::Nothing;
}

bool CGuestStart::Keep(const platform::net::Message& message) {
    const size_t size = HeldSize(message);
    if (m_held.size() >= kMaxHeldAfterHostStart || size > kMaxHeldBytesAfterHostStart - m_heldBytes)
        return false;
    m_held.push_back(message);
    m_heldBytes += size;
    return true;
}

std::vector<platform::net::Message> CGuestStart::TakeHeld() {
    m_heldBytes = 0;
    std::vector<platform::net::Message> held;
    held.swap(m_held);
    return held;
}
