#pragma once
// A guest's way into a network game, from its lobby to the game that takes
// the host's start, as one state machine that owns its moves: one table of
// rows (from, event, to, answer), GuestStart.cpp. Each room tells it what
// happened and carries out its answer; an event that no row meets in the
// state is refused, changes nothing and is traced. The lobby tells it of
// its player's START and asks, as it opens, whether it takes the host's
// settings and start again; the scenario tells it of a game's start-up;
// the session of the host's start ("APPMSG_LOADGAME") as it arrives and as
// the game runs it, of a change of the host's settings the game that waits
// follows, and asks at each frame of the start-up, while a report is due,
// about the ready report, and of its player's start in the game (the
// briefing's button); the main loop asks it whether the game that waits
// goes for the lobby and tells it that game is left (CNetSession,
// net/Session.h, keeps one for each game and carries the answers out).
// Everything it is made of is in this file: the states and what each
// holds, keeps and means, the events and the answers with their names,
// and the moves (guest_start_table, below the class); GuestStart.cpp only
// walks them.
//
// From the host's start on, until a game of this machine has taken it,
// every message from the network waits here (the hold): the game that
// takes the start runs them, in their order, before its ready report, so
// before the host's game can start its days. A lobby or a game that goes
// runs none of them, however the host's start meets this machine: in the
// lobby, in a game started here that waits for it, or in one being left
// for the lobby.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "platform/Network.h"

// The most the hold keeps, in messages and in their bytes. The host sends
// little of its game before every guest has reported ready; a host that
// sends more cannot be followed, and the guest leaves.
constexpr size_t kMaxHeldAfterHostStart = 100000;
constexpr size_t kMaxHeldBytesAfterHostStart = 32 * 1024 * 1024;

class CGuestStart {
public:
    // The states; what each holds, keeps and means is its row of
    // guest_start_table::kStates (below).
    enum class State : uint8_t {
        // In the lobby (or before it): no start yet.
        Lobby,
        // The player's own START: its game waits for the host's start, with
        // the host's settings and slots kept as they stood then. Its
        // start-up has not begun, or its ready report went.
        StartedHere,
        // The same, its start-up begun: at its next frame it reports ready
        // to the host's lobby.
        StartedHereReportDue,
        // The host changed what the START kept: the game that waits goes.
        Undone,
        // The host's start came to the lobby, or the lobby took again the
        // one that came while its START was undone: the game the lobby
        // starts takes it. Held.
        HostStarted,
        // A game here took the host's start: at its next frame it runs what
        // was held and reports ready. Held.
        HostStartTaken,
        // The host's start came to the game started here; that game has
        // not run it yet, and waits. Held.
        HostStartedToWaitingGame,
        // The host's start came to a game whose START was undone (or that
        // game found its START undone before it ran the start): the lobby
        // takes it once it holds the host's settings again. Held.
        HostStartedToUndoneGame,
        // The game of an undone START was left: the lobby that opens takes
        // the host's settings again and tells the host its player is back.
        BackInLobby,
        // The same, and the host's start came: the lobby that opens takes
        // the host's settings again and then the host's start. Held.
        BackInLobbyHostStarted,
        // The game here took the host's start and ran what was held: what
        // comes runs in it.
        Playing,
        // StartedHere, StartedHereReportDue, HostStartedToWaitingGame and
        // HostStartTaken after the player started in the game of its START
        // before that game took the host's start: the start went to the
        // host's lobby, which kept no note of it, and goes again with the
        // ready report of the game that takes the host's start. A new
        // start-up forgets it; an undone START has no report to go with.
        StartedHerePlayerStarted,
        StartedHereReportDuePlayerStarted,
        HostStartedToWaitingGamePlayerStarted,
        HostStartTakenPlayerStarted,
    };

    // What a room tells; each is met by the rows of the table, and a state
    // that no row meets it in refuses it. Their names: guest_start_table::kEvents.
    enum class Event : uint8_t {
        PlayerStarts,       // the lobby: its player's START
        HostChanged,        // the session: the host's settings or slots
                            // differ from those the START kept
        HostStartArrives,   // the session: the host's start from the network
        GameBegins,         // the scenario: a game's start-up begins here
        GameRunsHostStart,  // the session: a game here, before its first
                            // day, runs the host's start
        StartupFrame,       // the session: a frame of the game's start-up
                            // while a report is due (ReadyDue)
        GameLeft,           // the main loop: the game of an undone START is
                            // left for the lobby
        LobbyOpens,         // the lobby: a lobby opens
        PlayerStartsInGame, // the session: the player starts in the game
                            // (the briefing's button)
    };

    // The answers: what the room that told does. Their names:
    // guest_start_table::kAnswers.
    enum class Answer : uint8_t {
        Refused, // no row meets the event in the state: nothing changed
        Nothing, // the move is made; nothing for the room to do
        // HostChanged: the START is undone: the game that waits goes for
        // the lobby (the main loop leaves it and tells GameLeft).
        LeaveGame,
        // GameRunsHostStart: the game runs the host's start.
        TakeHostStart,
        // GameRunsHostStart: the game's START was undone: it runs nothing
        // and goes for the lobby, which takes the start.
        LeaveHostStart,
        // StartupFrame: the game waits (for the host's start to run).
        Wait,
        // StartupFrame: the game of the player's START reports ready to the
        // host's lobby, ahead of the host's start.
        ReportReady,
        // StartupFrame: the game took the host's start: it runs what was
        // held (TakeHeld), then reports ready.
        ReleaseAndReportReady,
        // StartupFrame: as ReleaseAndReportReady, and the player's start,
        // which went to the host's lobby before, goes again after the
        // report (the states ...PlayerStarted).
        ReleaseAndReportReadyAndStart,
        // LobbyOpens: the lobby takes the host's settings again and tells
        // the host its player is back.
        TakeSettingsAgain,
        // LobbyOpens: the lobby takes the host's settings again, then the
        // host's start.
        TakeSettingsAgainAndHostStart,
    };

    // A row of the table: in state `from`, the event moves to `to` with the
    // answer.
    struct Row {
        State from;
        Event event;
        State to;
        Answer answer;
    };
    // What a state is: its name in the trace; whether what arrives from the
    // network is held; whether it keeps what the player's START kept (the
    // host's settings and slots then; a move to a state that keeps none
    // forgets them); whether its START is undone, so that the game that
    // waits goes for the lobby.
    struct StateRow {
        State state;
        const char* name;
        bool holds;
        bool keepsStart;
        bool undone;
    };
    struct EventRow {
        Event event;
        const char* name;
    };
    struct AnswerRow {
        Answer answer;
        const char* name;
    };
    // The moves, one row for each state and event that meet
    // (guest_start_table::kMoves).
    static std::span<const Row> Table();

    // The host's settings by kind (scenario, victory, options) as their
    // payloads, and who plays which country (slot by slot: player, country).
    using Settings = std::array<std::vector<uint8_t>, 3>;
    using Slots = std::vector<std::pair<uint32_t, int32_t>>;

    State GetState() const { return m_state; }
    static const char* StateName(State state);
    static const char* EventName(Event event);
    static const char* AnswerName(Answer answer);
    // A game of the player's START waits for the host's start, or goes for
    // the lobby: the state keeps what the START kept, and the game follows
    // the host's slots.
    bool GameStartedHere() const;
    // The START is undone: the game that waits goes for the lobby, where
    // the player may start again (the main loop asks at each pass before
    // the game's first day, leaves it and tells GameLeft).
    bool LeavesForLobby() const;
    // The host's start came and no game here has run what came after it:
    // what arrives is held.
    bool Holds() const;
    // A game here must still report ready to the host: the state meets a
    // start-up frame, and the session asks at each.
    bool ReadyDue() const;

    // --- the moves ---
    // The player's START in the lobby, with the host's settings and slots
    // as they stand: kept when the state it moves to keeps a START's (when
    // the host's start is held already, the game that starts takes it; the
    // lobby holds the settings of that start).
    Answer StartHere(const Settings& settings, Slots slots);
    // The game that waits follows the host's settings and slots: a change
    // of what its START kept is told (HostChanged); Nothing when none.
    Answer FollowHost(const Settings& settings, const Slots& slots);
    // The host's settings or slots are not those the START kept (false when
    // nothing is kept).
    bool ChangedSinceStart(const Settings& settings, const Slots& slots) const;
    // The host changed what the START kept (FollowHost tells it).
    Answer HostChanged() { return Move(Event::HostChanged); }
    // The host's start arrives from the network: what comes after it is
    // held from now on. Refused once a game here took a start: a second
    // start is not followed.
    Answer HostStartArrives() { return Move(Event::HostStartArrives); }
    // A game's start-up begins here: its ready report is due.
    Answer GameBegins() { return Move(Event::GameBegins); }
    // A game here, before its first day, runs the host's start.
    Answer GameRunsHostStart() { return Move(Event::GameRunsHostStart); }
    // A frame of the game's start-up: what it does about its ready report.
    // A release answer moves to Playing: nothing is held from then on, and
    // TakeHeld hands what was.
    Answer StartupFrame() { return Move(Event::StartupFrame); }
    // The game that waited is left for the lobby: what its START kept and
    // its player's start are forgotten.
    Answer GameLeft() { return Move(Event::GameLeft); }
    // A lobby opens: whether it takes the host's settings again, and the
    // host's start that came meanwhile.
    Answer LobbyOpens() { return Move(Event::LobbyOpens); }
    // The player starts in the game (the briefing's button). In the game of
    // the player's START before that game took the host's, the start went
    // to the host's lobby, which kept no note of it: it goes again with the
    // ready report.
    Answer PlayerStartsInGame() { return Move(Event::PlayerStartsInGame); }

    // --- the hold ---
    // Keeps a message that arrived while Holds(); false, keeping nothing,
    // when it would take the hold beyond kMaxHeldAfterHostStart messages or
    // kMaxHeldBytesAfterHostStart bytes.
    bool Keep(const platform::net::Message& message);
    size_t HeldCount() const { return m_held.size(); }
    size_t HeldBytes() const { return m_heldBytes; }
    // What was held, in its order, for the game that took the host's start
    // to run before its ready report (after a release answer).
    std::vector<platform::net::Message> TakeHeld();
    // Back to the start, nothing held (a session closed, or left).
    void Reset() { *this = CGuestStart{}; }

private:
    // The event's row in the state: the move to its state and its answer;
    // a refusal is traced here.
    Answer Move(Event event);

    State m_state = State::Lobby;
    // What the START kept (the states that keep a START's, until the
    // host's start is taken or the game is left).
    Settings m_startSettings;
    Slots m_startSlots;
    std::vector<platform::net::Message> m_held;
    size_t m_heldBytes = 0;
};

namespace guest_start_table {

using State = CGuestStart::State;
using Event = CGuestStart::Event;
using Answer = CGuestStart::Answer;
using enum CGuestStart::State;
using enum CGuestStart::Event;
using enum CGuestStart::Answer;

// clang-format off
inline constexpr CGuestStart::StateRow kStates[] = {
    // state                                  name                                                      holds  keepsStart undone
    {Lobby,                                   "lobby",                                                  false, false,     false},
    {StartedHere,                             "started here",                                           false, true,      false},
    {StartedHereReportDue,                    "started here, report due",                               false, true,      false},
    {Undone,                                  "undone",                                                 false, true,      true},
    {HostStarted,                             "host started",                                           true,  false,     false},
    {HostStartTaken,                          "host's start taken",                                     true,  false,     false},
    {HostStartedToWaitingGame,                "host started to the waiting game",                       true,  true,      false},
    {HostStartedToUndoneGame,                 "host started to the undone game",                        true,  true,      true},
    {BackInLobby,                             "back in the lobby",                                      false, false,     false},
    {BackInLobbyHostStarted,                  "back in the lobby, host started",                        true,  false,     false},
    {Playing,                                 "playing",                                                false, false,     false},
    {StartedHerePlayerStarted,                "started here, player started",                           false, true,      false},
    {StartedHereReportDuePlayerStarted,       "started here, report due, player started",               false, true,      false},
    {HostStartedToWaitingGamePlayerStarted,   "host started to the waiting game, player started",       true,  true,      false},
    {HostStartTakenPlayerStarted,             "host's start taken, player started",                     true,  false,     false},
};

inline constexpr CGuestStart::EventRow kEvents[] = {
    {PlayerStarts,       "the player's START"},
    {HostChanged,        "a change of the host's"},
    {HostStartArrives,   "the host's start"},
    {GameBegins,         "a game's start-up"},
    {GameRunsHostStart,  "the host's start run by the game"},
    {StartupFrame,       "a start-up frame"},
    {GameLeft,           "the game left for the lobby"},
    {LobbyOpens,         "a lobby opening"},
    {PlayerStartsInGame, "the player's start in the game"},
};

inline constexpr CGuestStart::AnswerRow kAnswers[] = {
    {Refused,                       "Refused"},
    {Nothing,                       "Nothing"},
    {LeaveGame,                     "LeaveGame"},
    {TakeHostStart,                 "TakeHostStart"},
    {LeaveHostStart,                "LeaveHostStart"},
    {Wait,                          "Wait"},
    {ReportReady,                   "ReportReady"},
    {ReleaseAndReportReady,         "ReleaseAndReportReady"},
    {ReleaseAndReportReadyAndStart, "ReleaseAndReportReadyAndStart"},
    {TakeSettingsAgain,             "TakeSettingsAgain"},
    {TakeSettingsAgainAndHostStart, "TakeSettingsAgainAndHostStart"},
};

// The moves. A state and an event that meet have one row: the state after
// it and what the room that told does. Every other pair is refused.
inline constexpr CGuestStart::Row kMoves[] = {
    // from                                  event               to                                     answer
    // The player's START (the lobby). A START again: a new game's start-up
    // follows, with the settings kept anew. With the host's start held,
    // the game that starts takes it.
    {Lobby,                                  PlayerStarts,       StartedHere,                           Nothing},
    {StartedHere,                            PlayerStarts,       StartedHere,                           Nothing},
    {StartedHereReportDue,                   PlayerStarts,       StartedHereReportDue,                  Nothing},
    {HostStarted,                            PlayerStarts,       HostStarted,                           Nothing},
    {HostStartTaken,                         PlayerStarts,       HostStartTaken,                        Nothing},
    {StartedHerePlayerStarted,               PlayerStarts,       StartedHerePlayerStarted,              Nothing},
    {StartedHereReportDuePlayerStarted,      PlayerStarts,       StartedHereReportDuePlayerStarted,     Nothing},
    {HostStartTakenPlayerStarted,            PlayerStarts,       HostStartTakenPlayerStarted,           Nothing},

    // A change of the host's to what the START kept (the session): the
    // game that waits goes; undone already, it goes all the same. An
    // undone START has no report for the player's start to go with.
    {StartedHere,                            HostChanged,        Undone,                                LeaveGame},
    {StartedHereReportDue,                   HostChanged,        Undone,                                LeaveGame},
    {HostStartedToWaitingGame,               HostChanged,        HostStartedToUndoneGame,               LeaveGame},
    {Undone,                                 HostChanged,        Undone,                                Nothing},
    {HostStartedToUndoneGame,                HostChanged,        HostStartedToUndoneGame,               Nothing},
    {StartedHerePlayerStarted,               HostChanged,        Undone,                                LeaveGame},
    {StartedHereReportDuePlayerStarted,      HostChanged,        Undone,                                LeaveGame},
    {HostStartedToWaitingGamePlayerStarted,  HostChanged,        HostStartedToUndoneGame,               LeaveGame},

    // The host's start from the network (the session): held from now on.
    // The other states hold one already (a start among what is held runs
    // once the game took the first), or a game here took one: a second
    // start is not followed.
    {Lobby,                                  HostStartArrives,   HostStarted,                           Nothing},
    {StartedHere,                            HostStartArrives,   HostStartedToWaitingGame,              Nothing},
    {StartedHereReportDue,                   HostStartArrives,   HostStartedToWaitingGame,              Nothing},
    {Undone,                                 HostStartArrives,   HostStartedToUndoneGame,               Nothing},
    {BackInLobby,                            HostStartArrives,   BackInLobbyHostStarted,                Nothing},
    {StartedHerePlayerStarted,               HostStartArrives,   HostStartedToWaitingGamePlayerStarted, Nothing},
    {StartedHereReportDuePlayerStarted,      HostStartArrives,   HostStartedToWaitingGamePlayerStarted, Nothing},

    // A game's start-up (the scenario): its ready report is due; the game
    // of an undone START goes before it reports. A game with no start here
    // is no game of the host's. A new start-up forgets the player's start.
    {StartedHere,                            GameBegins,         StartedHereReportDue,                  Nothing},
    {StartedHereReportDue,                   GameBegins,         StartedHereReportDue,                  Nothing},
    {HostStarted,                            GameBegins,         HostStartTaken,                        Nothing},
    {HostStartTaken,                         GameBegins,         HostStartTaken,                        Nothing},
    {HostStartedToWaitingGame,               GameBegins,         HostStartedToWaitingGame,              Nothing},
    {Undone,                                 GameBegins,         Undone,                                Nothing},
    {HostStartedToUndoneGame,                GameBegins,         HostStartedToUndoneGame,               Nothing},
    {StartedHerePlayerStarted,               GameBegins,         StartedHereReportDue,                  Nothing},
    {StartedHereReportDuePlayerStarted,      GameBegins,         StartedHereReportDue,                  Nothing},
    {HostStartedToWaitingGamePlayerStarted,  GameBegins,         HostStartedToWaitingGame,              Nothing},
    {HostStartTakenPlayerStarted,            GameBegins,         HostStartTaken,                        Nothing},

    // The host's start run by a game before its first day (the session);
    // a game whose START was undone leaves it to the lobby.
    {HostStarted,                            GameRunsHostStart,  HostStartTaken,                        TakeHostStart},
    {HostStartTaken,                         GameRunsHostStart,  HostStartTaken,                        TakeHostStart},
    {HostStartedToWaitingGame,               GameRunsHostStart,  HostStartTaken,                        TakeHostStart},
    {HostStartedToUndoneGame,                GameRunsHostStart,  HostStartedToUndoneGame,               LeaveHostStart},
    {HostStartedToWaitingGamePlayerStarted,  GameRunsHostStart,  HostStartTakenPlayerStarted,           TakeHostStart},
    {HostStartTakenPlayerStarted,            GameRunsHostStart,  HostStartTakenPlayerStarted,           TakeHostStart},

    // A frame of the start-up while a report is due (the session).
    {StartedHereReportDue,                   StartupFrame,       StartedHere,                           ReportReady},
    {HostStartedToWaitingGame,               StartupFrame,       HostStartedToWaitingGame,              Wait},
    {HostStartTaken,                         StartupFrame,       Playing,                               ReleaseAndReportReady},
    {StartedHereReportDuePlayerStarted,      StartupFrame,       StartedHerePlayerStarted,              ReportReady},
    {HostStartedToWaitingGamePlayerStarted,  StartupFrame,       HostStartedToWaitingGamePlayerStarted, Wait},
    {HostStartTakenPlayerStarted,            StartupFrame,       Playing,                               ReleaseAndReportReadyAndStart},

    // The game of an undone START left for the lobby (the main loop).
    {Undone,                                 GameLeft,           BackInLobby,                           Nothing},
    {HostStartedToUndoneGame,                GameLeft,           BackInLobbyHostStarted,                Nothing},

    // A lobby opens (the lobby); after the game of an undone START, it
    // takes the host's settings again, and the host's start that came.
    {Lobby,                                  LobbyOpens,         Lobby,                                 Nothing},
    {HostStarted,                            LobbyOpens,         HostStarted,                           Nothing},
    {HostStartTaken,                         LobbyOpens,         HostStartTaken,                        Nothing},
    {BackInLobby,                            LobbyOpens,         Lobby,                                 TakeSettingsAgain},
    {BackInLobbyHostStarted,                 LobbyOpens,         HostStarted,                           TakeSettingsAgainAndHostStart},
    {HostStartTakenPlayerStarted,            LobbyOpens,         HostStartTakenPlayerStarted,           Nothing},

    // The player starts in a game (the session): in the game of its START
    // before that game took the host's start, noted, to go again with the
    // report; anywhere else in a game (a game of no host's too: the lobby's
    // state) it changes nothing.
    {StartedHere,                            PlayerStartsInGame, StartedHerePlayerStarted,              Nothing},
    {StartedHereReportDue,                   PlayerStartsInGame, StartedHereReportDuePlayerStarted,     Nothing},
    {HostStartedToWaitingGame,               PlayerStartsInGame, HostStartedToWaitingGamePlayerStarted, Nothing},
    {StartedHerePlayerStarted,               PlayerStartsInGame, StartedHerePlayerStarted,              Nothing},
    {StartedHereReportDuePlayerStarted,      PlayerStartsInGame, StartedHereReportDuePlayerStarted,     Nothing},
    {HostStartedToWaitingGamePlayerStarted,  PlayerStartsInGame, HostStartedToWaitingGamePlayerStarted, Nothing},
    {HostStartTakenPlayerStarted,            PlayerStartsInGame, HostStartTakenPlayerStarted,           Nothing},
    {Undone,                                 PlayerStartsInGame, Undone,                                Nothing},
    {HostStartedToUndoneGame,                PlayerStartsInGame, HostStartedToUndoneGame,               Nothing},
    {HostStartTaken,                         PlayerStartsInGame, HostStartTaken,                        Nothing},
    {Playing,                                PlayerStartsInGame, Playing,                               Nothing},
    {Lobby,                                  PlayerStartsInGame, Lobby,                                 Nothing},
};
// clang-format on

// Each table of what a state is and of names has one row for each item of
// its enum, in the enum's order, to its last item (named here: an item
// added after it is named here as well).
template <typename Row, size_t N, typename Enum>
constexpr bool OneRowEachInOrder(const Row (&rows)[N], Enum Row::*key, Enum last) {
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].*key) != i)
            return false;
    return N == static_cast<size_t>(last) + 1;
}
static_assert(OneRowEachInOrder(kStates, &CGuestStart::StateRow::state,
                                HostStartTakenPlayerStarted),
              "kStates: one row for each state, in the enum's order");
static_assert(OneRowEachInOrder(kEvents, &CGuestStart::EventRow::event, PlayerStartsInGame),
              "kEvents: one row for each event, in the enum's order");
static_assert(OneRowEachInOrder(kAnswers, &CGuestStart::AnswerRow::answer,
                                TakeSettingsAgainAndHostStart),
              "kAnswers: one row for each answer, in the enum's order");

constexpr bool OneRowForEachPair() {
    for (size_t i = 0; i < std::size(kMoves); ++i)
        for (size_t j = i + 1; j < std::size(kMoves); ++j)
            if (kMoves[i].from == kMoves[j].from && kMoves[i].event == kMoves[j].event)
                return false;
    return true;
}
static_assert(OneRowForEachPair(), "kMoves: a state and an event meet in one row at most");

} // namespace guest_start_table
