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
// about the ready report; the main loop tells it the game of an undone
// START is left (CNetSession, net/Session.h, keeps one for each game and
// carries the answers out).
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
    // The states; what each holds and keeps is in the table of states
    // (GuestStart.cpp).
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
    };

    // What a room tells; each is met by the rows of the table, and a state
    // that no row meets it in refuses it.
    enum class Event : uint8_t {
        PlayerStarts,      // the lobby: its player's START
        HostChanged,       // the session: the host's settings or slots
                           // differ from those the START kept
        HostStartArrives,  // the session: the host's start from the network
        GameBegins,        // the scenario: a game's start-up begins here
        GameRunsHostStart, // the session: a game here, before its first
                           // day, runs the host's start
        StartupFrame,      // the session: a frame of the game's start-up
                           // while a report is due (ReadyDue)
        GameLeft,          // the main loop: the game of an undone START is
                           // left for the lobby
        LobbyOpens,        // the lobby: a lobby opens
    };

    // The answers: what the room that told does.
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
        // StartupFrame: as ReleaseAndReportReady; the player's start went
        // to the host's lobby, which kept no note of it, and goes again
        // after the report (the table's row answers ReleaseAndReportReady;
        // the early start, NotePlayerStart, makes it this one).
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
    // The table, one row for each state and event that meet.
    static std::span<const Row> Table();

    // The host's settings by kind (scenario, victory, options) as their
    // payloads, and who plays which country (slot by slot: player, country).
    using Settings = std::array<std::vector<uint8_t>, 3>;
    using Slots = std::vector<std::pair<uint32_t, int32_t>>;

    State GetState() const { return m_state; }
    static const char* StateName(State state);
    static const char* EventName(Event event);
    // A game of the player's START waits for the host's start, or goes for
    // the lobby: the state keeps what the START kept, and the game follows
    // the host's slots.
    bool GameStartedHere() const;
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
    // The player starts in the game (the briefing's button). A start in the
    // game of the player's START before that game took the host's went to
    // the host's lobby, which kept no note of it: it goes again with the
    // ready report.
    void NotePlayerStart() {
        if (GameStartedHere())
            m_playerStartedEarly = true;
    }
    bool PlayerStartedEarly() const { return m_playerStartedEarly; }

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
    bool m_playerStartedEarly = false;
    std::vector<platform::net::Message> m_held;
    size_t m_heldBytes = 0;
};
