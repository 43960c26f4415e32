#pragma once
// A guest's way into a network game, from its lobby to the game that takes
// the host's start, as one state machine: the lobby tells it of its
// player's START and of its return after an undone one, the game that
// waits of the host's settings it follows and of the host's start it runs,
// the main loop of the game it leaves for the lobby, and the session of
// the host's start ("APPMSG_LOADGAME") as it arrives and of the game's
// ready report (CNetSession, net/Session.h, which keeps one for each game).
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
    enum class State : uint8_t {
        // In the lobby (or before it): no start yet.
        Lobby,
        // The player's own START: its game waits for the host's start, with
        // the host's settings and slots kept as they stood then.
        StartedHere,
        // The host changed what the START kept: the game that waits goes,
        // and the player is back in the lobby.
        Undone,
        // The host's start came to the lobby, or the lobby took again the
        // one that came while its START was undone: the game the lobby
        // starts takes it. Held.
        HostStarted,
        // The host's start came to the game started here; that game has
        // not run it yet. Held.
        HostStartedToWaitingGame,
        // The host's start came to a game whose START was undone (or that
        // game found its START undone before it ran the start): the lobby
        // takes it once it holds the host's settings again. Held.
        HostStartedToUndoneGame,
        // The game here took the host's start and ran what was held: what
        // comes runs in it.
        Playing,
    };

    // The host's settings by kind (scenario, victory, options) as their
    // payloads, and who plays which country (slot by slot: player, country).
    using Settings = std::array<std::vector<uint8_t>, 3>;
    using Slots = std::vector<std::pair<uint32_t, int32_t>>;

    State GetState() const { return m_state; }
    // The player's START was undone: the game that waits goes.
    bool Undone() const {
        return m_state == State::Undone || m_state == State::HostStartedToUndoneGame;
    }
    // A game of the player's START waits for the host's start, or goes
    // for the lobby: it follows the host's slots.
    bool GameStartedHere() const {
        return m_state == State::StartedHere || m_state == State::HostStartedToWaitingGame ||
               Undone();
    }
    // The host's start came and no game here has taken it: what arrives is
    // held.
    bool Holds() const {
        return m_state == State::HostStarted || m_state == State::HostStartedToWaitingGame ||
               m_state == State::HostStartedToUndoneGame;
    }

    // --- what happened ---
    // The player's START in the lobby, with the host's settings and slots
    // as they stand. When the host's start is held already, the game that
    // starts takes it (the lobby holds the settings of that start).
    void StartHere(const Settings& settings, Slots slots);
    // The game that waits follows the host's settings and slots: any change
    // of what its START kept undoes it. True when this undid it.
    bool FollowHost(const Settings& settings, const Slots& slots);
    // The host's settings or slots are not those the START kept (false when
    // nothing is kept).
    bool ChangedSinceStart(const Settings& settings, const Slots& slots) const;
    // The host's start arrives from the network: what comes after it is
    // held from now on.
    void HostStartArrives();
    // A game here, before its first day, runs the host's start: whether it
    // takes it (false when its START was undone: the lobby takes it).
    bool GameRunsHostStart();
    // The game that waited is left for the lobby: what its START kept and
    // its player's start are forgotten. True when the host's start came
    // meanwhile: the lobby takes it, and the game it starts what is held.
    bool BackInLobby();
    // A game's start-up begins here; its player starts in it (the
    // briefing's button). A start in the game of the player's START before
    // that game took the host's went to the host's lobby, which kept no
    // note of it: it goes again with the ready report.
    void BeginGame() { m_playerStartedEarly = false; }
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
    // The game here took the host's start and reports ready: what was held,
    // in its order, for it to run; from now on nothing is held.
    std::vector<platform::net::Message> TakeHeld();
    // Back to the start, nothing held (a session closed, or left).
    void Reset() { *this = CGuestStart{}; }

private:
    State m_state = State::Lobby;
    // What the START kept (StartedHere and the states after it until the
    // host's start is taken or the game is left).
    Settings m_startSettings;
    Slots m_startSlots;
    bool m_playerStartedEarly = false;
    std::vector<platform::net::Message> m_held;
    size_t m_heldBytes = 0;
};
