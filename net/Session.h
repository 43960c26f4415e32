#pragma once
// The multiplayer session: the one connection to the other machines of a
// network game, reached through g_netSession (null until the session holder
// creates it, net/SessionHolder.h). It keeps the table of player slots that
// the set-up screens show, runs the start-up handshake, carries every game
// message as one network message, announces saved games, tells the players
// when somebody joins or leaves, keeps the lag counters and the console's
// chat groups. Main thread only; the main loop polls it without waiting.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DirectX.h"
#include "net/Event.h"
#include "net/GuestStart.h"
#include "net/MonthHashes.h"
#include "net/PlayerRate.h"
#include "platform/Network.h"

class CDate;
class COVNetEvent;

// The compatibility words of a session description: user1 carries the data
// checksum of the main tables (start-up stores it before any session
// exists), user2 the version value.
constexpr uint32_t kNetVersionValue = 112;
extern uint32_t g_netDataChecksum;

constexpr uint32_t kNetMaxSlots = 16;
constexpr uint32_t kNetMaxSessions = 8;
constexpr uint32_t kNetChatGroups = 10;
constexpr uint32_t kNetSlotNameSize = 64; // bytes of a name in the player data message
// A player's chat: lines at once, lines a second after that, and the
// longest line shown (longer ones are dropped with a log line).
constexpr uint32_t kChatBurst = 10;
constexpr uint32_t kChatLinesPerSecond = 4;
// A guest's requests for new objects (alliances, armies, fleets,
// detachments, colonists ...): a burst, then so many a second, more than a
// player's hands make; the host refuses the rest.
constexpr uint32_t kObjectRequestBurst = 30;
constexpr uint32_t kObjectRequestsPerSecond = 10;
// Whether a message of the type asks for a new object.
bool IsObjectRequest(uint32_t type);
constexpr size_t kMaxPeerChatLength = 512;
// Country numbers a slot can hold: 0 to 98, as many as there are country
// slots (country/core/Country.h).
constexpr uint32_t kNetCountrySlots = 99;

// A player lags once this machine has waited this many game-clock ticks
// (15 ms each) for it; the lag dialog then lists it, and the host may drop it
// after the dialog has stood kNetLagDropTicks more.
constexpr int32_t kNetLagTicks = 1000;
constexpr uint32_t kNetLagDropTicks = 990;
constexpr uint32_t kNetTickMs = 15;
// The network itself lets a silent player go only after that: a lagging
// player is first shown in the lag dialog, and the host drops it there;
// while the dialog stands the game frame keeps the network waiting for
// every lagging player, and "Keep waiting" there starts the network's
// time-out again.
constexpr uint32_t kNetKeepAliveMs = 45000;
static_assert(kNetKeepAliveMs > (kNetLagTicks + kNetLagDropTicks) * kNetTickMs);

// A guest has this long to be ready for a game's start, and again to start
// after the host has; one that has not is dropped.
constexpr uint32_t kNetStartLimitMs = 60000;

// How long a host that ends its game keeps its network for its last
// messages to reach the guests (CNetSession::CloseAfterLastWords): a guest
// that lags behind still receives them.
constexpr uint32_t kNetHostLeaveWaitMs = 5000;

// The configuration of the TCP network a session runs over.
platform::net::NetConfig SessionNetConfig();

// InitializeConnection's kinds: ask whether a provider was found, open it.
constexpr uint32_t kNetConnectionQuery = 0x10000;
constexpr uint32_t kNetConnectionOpen = 0x10001;

// A player of the session.
struct NetSlot {
    uint32_t playerId = 0;   // 0 when free
    uint32_t secondWord = 0; // carried in the player data message
    std::optional<std::string> name;
    uint32_t flags = 0;
    int32_t country = -1;      // -1: none chosen
    uint8_t ready = 0;         // answered the start-up handshake; counts for lag
    uint8_t started = 0;       // reported the start of its game
    uint8_t present = 0;       // 1 once filled
    int32_t wait = 0;          // lag counter in timer ticks, never below 0
    uint8_t chatRecipient = 0; // 1: receives the chat lines of this machine
};

// A console chat group; open when the group exists in the session.
struct ChatGroupEntry {
    uint32_t groupId = 0;
    uint8_t open = 0;
};

// A session found by enumeration.
struct NetSessionEntry {
    platform::net::SessionDesc desc;
    bool joinable = false; // same data checksum and version value as this machine
};

// The state of one game's start and of its host: hosting or joining starts
// it afresh (a session made anew for each game must not carry an earlier
// game's handshake, settings or loss into the next).
struct NetGameState {
    uint8_t startPending = 0;   // host: the start-up handshake must run
    uint8_t awaitingStarts = 0; // host: the game started, the players' starts are awaited
    uint8_t timersStarted = 0;  // host: the game clocks' start was sent for this start
    uint32_t startDeadline = 0; // host: platform::Milliseconds() by which guests are ready
    // host: added to the time to be ready when the guests try the game's
    // file before they load it (a saved game, a file sent to a guest): the
    // longest trial the guest's program allows.
    uint32_t startTrialMs = 0;

    // Client: the host's settings now, by kind (scenario, victory,
    // options); empty when none came.
    CGuestStart::Settings hostSettings;
    // Client: the host's last message of each kind as it came, for a lobby
    // made anew.
    std::array<std::vector<uint8_t>, 3> hostSettingBlocks;
    // Client: the way into the game, from the lobby to the game that takes
    // the host's start, and what the host sent after its start meanwhile.
    CGuestStart guestStart;
    // Client: the host of the lost session, as its network named it before
    // the report of the loss (HostPlayer).
    uint32_t lostHostPlayer = 0;
    // Client: the player was told this session's host is gone.
    uint8_t hostLostTold = 0;
    uint8_t droppedByHost = 0;
    // The world's hashes of the months, and what the host compared; client:
    // the month the host found this machine's world parted from its own.
    CMonthHashes monthHashes;
    std::optional<int32_t> partedMonth;
};

class CNetSession : public CDirectXObject {
public:
    // Delivers one block to every other player instead of the network; tests
    // record what is sent through it.
    using SendFunction = std::function<bool(const std::vector<uint8_t>& block)>;

    // Over the TCP network of the platform.
    CNetSession();
    // Over the given network (null: no network, as after a failed creation).
    explicit CNetSession(std::unique_ptr<platform::net::Network> network);
    ~CNetSession() override;
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    bool IsActive() const { return m_active; }
    bool IsHost() const { return m_isHost; }
    // The network, null after Close or a failed host or join.
    platform::net::Network* GetNetwork() const { return m_network.get(); }

    // --- providers and addresses ---
    // Sets a bit of the connection mask for every provider present.
    bool EnumConnections();
    // Resets the slots, then: kind kNetConnectionQuery answers whether the
    // provider of the index was found; kind kNetConnectionOpen opens it with
    // the address (null: the default address). False otherwise.
    bool InitializeConnection(uint32_t index, uint32_t kind, const char* address);

    // --- sessions ---
    // Creates a session named name ("Orvandel" for null) whose local player
    // has the same name. On failure the session is closed and false.
    bool HostSession(const char* name);
    // Joins the session of the session list at the index. Answers 0 when
    // joined and 1 when not (then the session is closed); success also shows
    // in IsActive().
    int32_t JoinSession(const char* name, uint32_t sessionIndex);
    // Asks the opened address for sessions and adds what has answered so far
    // to the session list (up to 8; sessions that take no players are left
    // out). 0 on success, 2 on failure; 0 without a network.
    uint32_t EnumSessions();
    // Leaves the session at once and lets the network go (what its
    // connections cannot take now is lost): the lobby's BACK, a guest that
    // leaves, the program's end. Made anew to host or join again.
    void Close();
    // The game's end: leaves the session at once as Close does, but a host
    // keeps its network until its guests have received what it sent (its
    // end of the game), m_hostLeaveWaitMs at most; each Poll hands on what
    // it can without waiting, so the main loop draws meanwhile. A guest
    // that reads nothing holds the host no longer, and a session made anew
    // (to host or join again) or deleted lets it go at once.
    void CloseAfterLastWords();
    // The host removes a player (or anybody ends its own). True when not
    // active or when the network did it.
    bool DestroyPlayer(uint32_t playerId);
    // The player here keeps waiting for a lagging player: the network's
    // time-out for its silence starts again.
    void KeepWaitingFor(uint32_t playerId);

    // --- players ---
    // Frees the names, country -1, ready and started clear; the slot count
    // becomes 0 when active, else 1.
    void ResetSlots();
    // The host fills the slot table from the network's players (its own
    // first) and answers true; a client only finds its own slot (false).
    bool EnumPlayers();
    // Stores a received player data record (the payload of a
    // _COVEVT_PLAYER_DATA_ message). Refused (false) when it came from
    // another machine than the host, or its slot index is 16 or more. The
    // slot count becomes the host's count (at least the record's own slot).
    bool UpdateSlot(const COVEvent& record);
    // The network player of the host (this machine's own on the host); 0
    // without a session. A client whose session was lost names the host it
    // lost until the session is closed: the host's messages that came
    // before the report of the loss are handled after it (the rooms take
    // them from the queue, the loss's notice behind them), and are the
    // host's all the same.
    uint32_t HostPlayer() const;
    // The slot of the player; -1 when none holds it.
    int32_t SlotOfPlayer(uint32_t playerId) const;
    // Removes the slot; the host then tells everybody the remaining slots.
    void RemoveSlot(uint32_t index);
    // Sends the slot's player data message when the slot has a name.
    void BroadcastSlots(uint32_t index);
    // "APPMSG_COUNTRY" with the local slot's / the player's country.
    void SendLocalSlot();
    void SendSlotOf(uint32_t playerId);
    // Marks the slots' countries in g_countryController: 1 for the local
    // slot, 2 for the others.
    void DumpSlots();

    // --- receiving and sending ---
    // Receives and handles what has arrived (at most a bounded number of
    // messages per call; the rest waits for the next call).
    void Poll();
    // One message from the network: a game message is rebuilt and posted to
    // run here, carrying the network's sender (COVEvent::GetNetSender); a
    // chat line is shown as from its sender's slot. A notice of the network
    // is handled as a system message.
    void HandleNetworkMessage(const platform::net::Message& message);
    // Sends size bytes of the block from the local player to all players (or,
    // with to, to that player alone); the length is rounded up to a multiple
    // of 4 (the bytes added are zero). False without an active session or a
    // transport, or when sending failed.
    bool Send(const uint8_t* data, uint32_t size, uint32_t to = COVEvent::kMadeHere);
    void SetSendFunction(SendFunction send) { m_send = std::move(send); }

    // --- start-up handshake ---
    // A game's start-up begins: the handshake is pending, and this machine's
    // player has not started yet.
    void BeginStartup();
    // Runs while start is pending and the session is active: a client
    // reports ready (and, when asked again, repeats its player's start);
    // the host waits for every slot and then starts the game.
    void UpdateStartup();
    // The session's share of a broadcast message while a game runs: on the
    // host ready reports and player starts; on a client the host's start
    // message, which asks for the ready report again, and this machine's own
    // player start, which is repeated with it (the host, still in its lobby,
    // kept no note of either). Answers EVENT_NOT_HANDLED or EVENT_CONSUMED.
    int HandleEvent(COVEvent& event);
    // Host: "APPMSG_LOADGAME" to the others; only the host is ready.
    void SendLoadGame();
    // Announces "<saveName>.ovg" with its length and its digest from the
    // start value (SaveGameDigest). Nothing when the file cannot be read.
    void AnnounceSaveGame(const char* saveName, uint32_t startValue);

    // --- a guest's start before the host's ---
    // Client: a message of the host's settings ("APPMSG_SCENARIO",
    // "APPSET_VICTORY", "APPSET_OPTIONS", from the host or posted here as
    // the host's) as it arrives, in the lobby or in a game that waits for
    // the host's start: its payload is the host's setting of that kind now.
    void NoteHostSettings(const COVEvent& event);
    // Client: this machine's player started the game from its lobby before
    // the host did: its game starts with the host's settings noted now and
    // the slots as they stand (who plays, and which country).
    void KeepStartSettings();
    // Client: the host's settings or slots since KeepStartSettings are not
    // the ones kept (false when nothing was kept).
    bool HostSettingsChangedSinceStart() const;
    // Client: the host's settings of each kind noted last, the message
    // rebuilt as the host's (null for a kind that never came): a lobby made
    // anew takes them as though they came now.
    std::unique_ptr<COVEvent> HostSetting(uint32_t type) const;
    // Client: the host's grant of a slot's country ("APPMSG_COUNTRY" with
    // the host's mark) stored in the slot; the slot's index, or -1 when it
    // changed nothing (another message, a mark not the host's, a country out
    // of range, a player without a slot: the last three logged).
    int32_t TakeHostCountry(const COVEvent& event);
    // Client: the main loop left the waiting game of an undone START for
    // the lobby: the early start and its handshake are forgotten.
    void LeaveWaitingGame();
    // Client: a lobby opens; after a waiting game was left, it takes the
    // host's settings again, and the host's start when it came meanwhile
    // (what the host sent after it waits for the game the lobby starts).
    CGuestStart::Answer LobbyOpens();
    // Client: the way into the game and what is held for it. Its START
    // undone (LeavesForLobby: the host changed its settings or slots after
    // this machine's early start, or its start came to that game), the
    // game that waits goes for the lobby, where the player may start
    // again: the main loop leaves it and says so with LeaveWaitingGame.
    const CGuestStart& GuestStart() const { return m_game.guestStart; }

    // Client: the host removed this machine from the session (its network
    // said so as the session was lost): the player is told that, not that
    // the host is gone.
    bool DroppedByHost() const { return m_game.droppedByHost != 0; }
    // Client: the player was told this session's host is gone (the game
    // frame's question).
    bool HostLostTold() const { return m_game.hostLostTold != 0; }
    void NoteHostLostTold() { m_game.hostLostTold = 1; }

    // --- the months compared (net/MonthHashes.h) ---
    // The clock's turn of a month, as its first day ends (net/ClockEvents.cpp):
    // the host keeps its own hash of the world while another player is in
    // the session; a guest sends its own to the host alone, until it has
    // parted from the host's world.
    void NoteMonthTurn(const CDate& date);
    // Client: the host found this machine's world parted from its own in the
    // month (MonthNumber) and drops it; none while the worlds agree.
    std::optional<int32_t> PartedMonth() const { return m_game.partedMonth; }
    // The hashes this machine took, and on the host the months compared for
    // each guest's slot.
    const CMonthHashes& MonthHashes() const { return m_game.monthHashes; }

    // --- lag accounting ---
    // Adds to - from to the counter of every other ready slot; true when one
    // has reached 1000.
    bool AddWaitTime(uint32_t fromTicks, uint32_t toTicks);
    // A ping of the slot's player: its counter falls by 100, not below 0,
    // or, when it had reached the lag, to 0; an index out of range is
    // ignored.
    void ReduceWaitTime(uint32_t slotIndex);

    // --- chat groups (indexes 0 to 9; others are ignored) ---
    void CreateChatGroup(const char* name, uint32_t index);
    void AddPlayerToChatGroup(uint32_t playerId, uint32_t index);
    void RemovePlayerFromChatGroup(uint32_t playerId, uint32_t index);
    void DestroyChatGroup(uint32_t index);
    // The number of players the line went to; -1 without an open group.
    int SendGroupChat(const char* text, uint32_t index);
    const ChatGroupEntry* GetChatGroup(uint32_t index) const;

    const NetSlot& GetSlot(uint32_t index) const { return m_slots.at(index); }
    NetSlot& GetSlot(uint32_t index) { return m_slots.at(index); }
    const NetSessionEntry& GetSessionEntry(uint32_t index) const { return m_sessions.at(index); }

    // The state of the game being started (and of its host).
    NetGameState m_game;

    uint32_t m_sessionCount = 0; // entries of the session list filled by enumeration
    // 1 when the last enumeration heard a game that takes no new player:
    // its game has begun.
    uint8_t m_begunGameAnswered = 0;
    uint32_t m_startLimitMs = kNetStartLimitMs; // host: each part of the start's time limit
    // host: how long CloseAfterLastWords keeps the network for the guests
    uint32_t m_hostLeaveWaitMs = kNetHostLeaveWaitMs;
    uint8_t m_isHost = 0;          // 1 on the machine that created the session
    uint8_t m_active = 0;          // 1 while a session is open
    uint32_t m_localPlayerId = 0;  // the network's id of this machine's player
    uint8_t m_limitedPause = 0;    // a pause is timed and may not be repeated for five years
    int32_t m_localSlot = 0;       // index of this machine's slot
    uint32_t m_connectionMask = 0; // bit n: provider n found
    int32_t m_lastResult = 0;      // 0 when the last network call succeeded
    int32_t m_slotCount = 1;       // slots in use
    uint8_t m_playersChanged = 0;  // a slot was added or a player left; the lobby clears it
    std::string m_defaultAddress;  // the address of an open without one
private:
    void ResetSlotsForSession();
    void FindLocalSlot();
    void AddEnumeratedPlayer(uint32_t playerId, const std::string& name);
    void HandleSystemMessage(const platform::net::Message& message);
    void HandleCreation(bool group, const std::string& name);
    bool NameChatSender(COVEvent& line);
    // Whether another chat line of the player may be shown now: a burst of
    // kChatBurst lines, then kChatLinesPerSecond; the rest is dropped.
    bool ChatRateAllows(uint32_t playerId, uint32_t nowMs);
    bool ObjectRequestAllowed(uint32_t playerId, uint32_t type);
    void HandleDeparture(const platform::net::Message& message);
    void DropLateGuests(bool started);
    bool AllPresentStarted() const;
    void StartTimersWhenAllStarted(bool asked);
    void ReleaseNetwork();
    // The network a host that ended its game keeps for its last words: what
    // waits handed on, the guests' words dropped, and the network let go
    // once they have all received it or the deadline has passed.
    void HandOnLastWords();
    // Client: a message that came after the host's start, kept for the
    // game that takes it (a hold beyond its bounds leaves the session); and
    // the messages kept, handled now by the game that took the start.
    void HoldAfterHostStart(const platform::net::Message& message);
    void ReleaseHeldAfterHostStart();

    // A new session starts with nothing of an earlier one's host, start or
    // loss.
    void ResetHostState();
    // The slots as the game's start reads them: who plays, and which
    // country.
    std::vector<std::pair<uint32_t, int32_t>> SlotPlayers() const;
    // Client, while a game started here waits for the host's: the host's
    // slot records and grants kept in the slots, and any change to what
    // the start was held to undoes it.
    void FollowHostWhileWaiting(const COVEvent& event);
    void ReportReadyWhenDue();
    // Host: a guest's hash of a month compared with the host's own; a guest
    // whose world parted is told so and dropped.
    void CompareGuestMonth(const COVEvent& event);
    void DropPartedGuest(int32_t slot, int32_t month, uint64_t guestHash, uint64_t hostHash);
    // Client: the host's word that this machine's world parted from its own.
    void TakePartingNotice(const COVEvent& event);

    std::unique_ptr<platform::net::Network> m_network;
    std::unique_ptr<platform::net::Network> m_leavingNetwork;
    uint32_t m_leaveDeadline = 0; // platform::Milliseconds() when it goes anyway
    std::array<NetSessionEntry, kNetMaxSessions> m_sessions;
    std::array<std::unique_ptr<ChatGroupEntry>, kNetChatGroups> m_chatGroups;
    std::array<NetSlot, kNetMaxSlots> m_slots;
    CPlayerRate m_chatRate{kChatBurst, kChatLinesPerSecond};
    CPlayerRate m_objectRate{kObjectRequestBurst, kObjectRequestsPerSecond};
    platform::net::SessionDesc m_desc;
    SendFunction m_send;
};

extern CNetSession* g_netSession;

// What the session asks of the countries: the tag that names a departed
// player's country, and the table of who plays each country
// (g_countryController: 0 the computer, 1 a human at this machine, 2 a human
// at another machine), which DumpSlots fills and GetSessionPlayerName reads.
// country/core/Country.cpp fills it; an empty entry answers as a country without
// a tag and a table of zeros, and a mark is then not kept. The numbers
// handed over are below kNetCountrySlots.
struct SessionCountryHooks {
    const char* (*tag)(uint32_t number) = nullptr;
    void (*clearMarks)() = nullptr;
    void (*setMark)(uint32_t number, uint32_t mark) = nullptr;
    uint32_t (*mark)(uint32_t number) = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern SessionCountryHooks g_sessionCountries;

// The digest of a saved game as announced, in the announcement's checksum
// field: FNV-1a over every byte, begun from the start value (the digest of
// no bytes is the start value itself); called piece by piece, each call
// goes on from the digest of the bytes before. Each byte is mixed in at its
// place, so files of one length that hold the same bytes in another order,
// or differ in any one byte, have different digests. The host's
// announcement and the client's check of a file and of a received copy all
// use it.
uint32_t SaveGameDigest(uint32_t startValue, const uint8_t* bytes, size_t count);

// True when a session exists and is open.
bool IsSessionActive();
// The session's is-host flag; false without a session.
bool IsSessionHost();
// True when a session is open and another machine's player is still in it
// (present, whether or not it lags): the game is not this machine's alone.
bool OtherPlayersInSession();
// True when this machine runs the authoritative game logic: always without
// an open multiplayer session, otherwise when this machine hosts it.
bool IsHost();
// SendEvent with g_netSession (to every other player, or to the one given);
// false without a session.
bool SendEventToSession(const COVNetEvent& event, uint32_t to = COVEvent::kMadeHere);
