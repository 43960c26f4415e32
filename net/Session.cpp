#include "net/Session.h"

#include <algorithm>
#include <limits>

#include "data/WorldStateHash.h"
#include "engine/CriticalError.h"
#include "engine/DateText.h"
#include "engine/File.h"
#include "engine/Format.h"
#include "engine/GameState.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Posting.h"
#include "net/SessionHolder.h"
#include "net/SessionLog.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"

CNetSession* g_netSession = nullptr;
uint32_t g_netDataChecksum = 0;
SessionCountryHooks g_sessionCountries;

namespace {

using platform::net::Message;
using platform::net::MessageKind;
using platform::net::Network;
using platform::net::PlayerId;
using platform::net::Provider;
using platform::net::SessionDesc;

constexpr const char* kDefaultSessionName = "Orvandel";
// The sender of the chat lines the session makes itself.
constexpr uint32_t kSessionSender = 0xFFFFFFFF;
// Messages handled by one Poll; what arrives beyond waits for the next.
constexpr int kMaxMessagesPerPoll = 4096;
constexpr int32_t kPingRelief = 100;

using PlayerData = PlayerDataPayload;
static_assert(PlayerData::kName.size == kNetSlotNameSize);

// A chat line of the session itself, run here and, with send, at the others.
void PostSessionLine(const std::string& text, bool send) {
    auto line = std::make_unique<COVChatEvent>(text, kSessionSender, g_broadcastId);
    if (send)
        PostAndSendEventNow(std::move(line));
    else
        PostEventNow(std::move(line));
}

std::string CountryTagText(int32_t country) {
    if (country < 0 || static_cast<uint32_t>(country) >= kNetCountrySlots ||
        !g_sessionCountries.tag)
        return {};
    const char* tag = g_sessionCountries.tag(static_cast<uint32_t>(country));
    return tag ? tag : "";
}

const char* DropReasonText(platform::net::DropReason reason) {
    using platform::net::DropReason;
    switch (reason) {
    case DropReason::None:
        return "none";
    case DropReason::Closed:
        return "closed";
    case DropReason::TimedOut:
        return "timed out";
    case DropReason::BadFrame:
        return "bad frame";
    case DropReason::TooLong:
        return "frame too long";
    case DropReason::CutFrame:
        return "cut frame";
    case DropReason::Flood:
        return "flood";
    case DropReason::Backlog:
        return "backlog";
    case DropReason::Removed:
        return "removed";
    }
    return "?";
}

} // namespace

// A request for a new object keeps the pace its row gives
// (net/EventAuthority.cpp).
bool IsObjectRequest(uint32_t type) {
    const PlayerTypeRow* row = GetPlayerTypeRow(type);
    return row && row->pace == RequestPace::NewObject;
}

// ---- Construction ---------------------------------------------------------

namespace {

std::unique_ptr<platform::net::Network> MakeTcpNetwork() {
    return platform::net::CreateTcpNetwork(SessionNetConfig());
}

} // namespace

platform::net::NetConfig SessionNetConfig() {
    platform::net::NetConfig config;
    config.port = platform::net::ConfiguredPort();
    config.keepAliveMs = kNetKeepAliveMs;
    return config;
}

CNetSession::CNetSession() : CNetSession(MakeTcpNetwork()) {
    m_startLimitMs = platform::net::ConfiguredStartLimitMs(kNetStartLimitMs);
}

CNetSession::CNetSession(std::unique_ptr<Network> network) : m_network(std::move(network)) {
    ResetRefusedEventLog();
    ClearPeerGrants();
    // The host passes on only what it would take itself: a forged message
    // reaches nobody. A request it holds back: the others get it from the
    // host once the host has carried it out and found it sound then
    // (CarriedRequest).
    // It also keeps the guests' requests for new objects to a player's pace;
    // what it refuses, the host refuses too (HandleNetworkMessage). A
    // guest's month hash is the host's alone to compare: a guest sends it to
    // the host, and one sent to everybody goes nowhere.
    if (m_network)
        m_network->SetRelayCheck([this](PlayerId from, const std::vector<uint8_t>& bytes) {
            const uint32_t type = BlockTypeId(bytes.data(), bytes.size());
            return !IsJudgedWhenCarriedOut(type) && type != EVT_MONTH_HASH &&
                   MayRelay(bytes.data(), bytes.size(), from) && ObjectRequestAllowed(from, type);
        });
}

CNetSession::~CNetSession() {
    if (m_network) {
        if (m_active)
            DestroyPlayer(m_localPlayerId);
        Close();
    }
}

void CNetSession::ReleaseNetwork() {
    if (m_network) {
        m_network->Close();
        m_network.reset();
    }
}

// ---- Providers and addresses ----------------------------------------------

bool CNetSession::EnumConnections() {
    m_connectionMask = 0;
    if (!m_network)
        return false;
    for (uint32_t index = 0; index < platform::net::kProviderCount; ++index)
        if (platform::net::IsProviderPresent(static_cast<Provider>(index)))
            m_connectionMask |= 1u << index;
    return true;
}

bool CNetSession::InitializeConnection(uint32_t index, uint32_t kind, const char* address) {
    ResetSlots();
    if (!m_network)
        return false;
    if (index >= platform::net::kProviderCount)
        return false;
    if (kind == kNetConnectionQuery)
        return (m_connectionMask >> index) & 1u;
    if (kind != kNetConnectionOpen)
        return false;
    const bool opened =
        ((m_connectionMask >> index) & 1u) != 0 &&
        m_network->OpenProvider(static_cast<Provider>(index), address ? address : m_defaultAddress);
    m_lastResult = opened ? 0 : 1;
    return opened;
}

// ---- Sessions ---------------------------------------------------------------

bool CNetSession::HostSession(const char* name) {
    if (!m_network)
        return false;
    m_desc = {};
    m_desc.name = name ? name : kDefaultSessionName;
    m_desc.flags = platform::net::kSessionKeepAlive;
    m_desc.maxPlayers = kNetMaxSlots;
    m_desc.user1 = g_netDataChecksum;
    m_desc.user2 = kNetVersionValue;
    const bool hosted = m_network->Host(m_desc, name ? name : "");
    m_lastResult = hosted ? 0 : 1;
    if (!hosted) {
        Close();
        return false;
    }
    m_localPlayerId = m_network->LocalPlayer();
    ResetSlotsForSession();
    ResetHostState();
    m_isHost = 1;
    m_active = 1;
    m_playersChanged = 0;
    return true;
}

int32_t CNetSession::JoinSession(const char* name, uint32_t sessionIndex) {
    if (!m_network)
        return 1;
    m_isHost = 0;
    if (sessionIndex >= m_sessionCount || sessionIndex >= kNetMaxSessions) {
        NoteSessionLine(FormatText("Join: no session %u in the list", sessionIndex));
        return 1;
    }
    const SessionDesc& entry = m_sessions[sessionIndex].desc;
    m_desc = {};
    m_desc.instance = entry.instance;
    m_desc.user1 = g_netDataChecksum;
    m_desc.user2 = kNetVersionValue;
    const platform::net::JoinResult result =
        m_network->Join(entry.address, entry.instance, name ? name : "");
    m_lastResult = static_cast<int32_t>(result);
    if (result != platform::net::JoinResult::Joined) {
        Close();
        return 1;
    }
    m_desc = m_network->Session();
    m_localPlayerId = m_network->LocalPlayer();
    ResetSlotsForSession();
    ResetHostState();
    m_isHost = 0;
    m_active = 1;
    m_playersChanged = 0;
    return 0;
}

uint32_t CNetSession::EnumSessions() {
    m_begunGameAnswered = 0;
    if (!m_network)
        return 0;
    const bool ok = m_network->EnumSessions([this](const SessionDesc* session, bool timedOut) {
        if (timedOut || !session || m_sessionCount >= kNetMaxSessions)
            return false;
        if (session->flags & platform::net::kSessionJoinDisabled) {
            m_begunGameAnswered = 1;
            return true;
        }
        NetSessionEntry& entry = m_sessions[m_sessionCount];
        entry.desc = *session;
        entry.joinable = session->user1 == g_netDataChecksum && session->user2 == kNetVersionValue;
        ++m_sessionCount;
        return true;
    });
    m_lastResult = ok ? 0 : 1;
    return ok ? 0 : 2;
}

void CNetSession::Close() {
    m_game.guestStart.Reset();
    m_game.lostHostPlayer = 0;
    ReleaseNetwork();
    m_active = 0;
    m_isHost = 0;
    m_playersChanged = 0;
}

void CNetSession::CloseAfterLastWords() {
    if (m_isHost && m_active && m_network && !m_network->FlushPending(0)) {
        // The game is over here: nothing a guest sends now passes on.
        m_network->SetRelayCheck([](PlayerId, const std::vector<uint8_t>&) { return false; });
        m_leavingNetwork = std::move(m_network);
        m_leaveDeadline = platform::Milliseconds() + m_hostLeaveWaitMs;
    }
    Close();
}

void CNetSession::HandOnLastWords() {
    if (!m_leavingNetwork)
        return;
    // The guests' words are read and dropped: a connection closed with
    // words unread would be reset, and what was under way to the guest lost.
    Message message;
    for (int i = 0; i < kMaxMessagesPerPoll && m_leavingNetwork->Receive(message); ++i) {
    }
    const bool received = m_leavingNetwork->FlushPending(0);
    if (!received && static_cast<int32_t>(platform::Milliseconds() - m_leaveDeadline) < 0)
        return;
    if (!received)
        NoteSessionLine("Session closed before every guest received the host's last messages");
    m_leavingNetwork->Close();
    m_leavingNetwork.reset();
}

bool CNetSession::DestroyPlayer(uint32_t playerId) {
    if (!m_active)
        return true;
    m_lastResult = m_network && m_network->DestroyPlayer(playerId) ? 0 : 1;
    return m_lastResult == 0;
}

void CNetSession::KeepWaitingFor(uint32_t playerId) {
    if (m_active && m_network)
        m_network->KeepWaitingFor(playerId);
}

// ---- Players ----------------------------------------------------------------

void CNetSession::ResetSlots() {
    for (NetSlot& slot : m_slots) {
        slot.name.reset();
        slot.country = -1;
        slot.ready = 0;
        slot.started = 0;
    }
    m_slotCount = m_active ? 0 : 1;
}

void CNetSession::ResetSlotsForSession() {
    for (NetSlot& slot : m_slots)
        slot = NetSlot{};
}

void CNetSession::FindLocalSlot() {
    for (int32_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].playerId == m_localPlayerId) {
            m_localSlot = i;
            return;
        }
    }
}

bool CNetSession::EnumPlayers() {
    if (!m_isHost) {
        FindLocalSlot();
        return false;
    }
    if (!m_active || !m_network)
        return false;
    const std::vector<platform::net::PlayerInfo> players = m_network->Players();
    // The host's own player first, then the others in the order of their ids.
    for (const auto& player : players)
        if (player.id == m_localPlayerId)
            AddEnumeratedPlayer(player.id, player.name);
    for (const auto& player : players)
        if (player.id != m_localPlayerId)
            AddEnumeratedPlayer(player.id, player.name);
    FindLocalSlot();
    return true;
}

void CNetSession::AddEnumeratedPlayer(uint32_t playerId, const std::string& name) {
    // One player, one slot: the slot keeps a cut name, so the player's id
    // alone says whether it has one.
    for (int32_t i = 0; i < m_slotCount; ++i)
        if (m_slots[i].playerId == playerId)
            return;
    if (m_slotCount < 0 || static_cast<uint32_t>(m_slotCount) >= kNetMaxSlots) {
        NoteSessionLine(FormatText("No free slot for player %u", playerId));
        return;
    }
    const uint32_t index = static_cast<uint32_t>(m_slotCount);
    NetSlot& slot = m_slots[index];
    slot.playerId = playerId;
    slot.country = -1;
    slot.secondWord = 0;
    slot.name = CleanPeerName(name, kNetSlotNameSize - 1);
    slot.flags = 0;
    slot.present = 1;
    ++m_slotCount;
    BroadcastSlots(index);
    m_playersChanged = 1;
}

bool CNetSession::UpdateSlot(const COVEvent& record) {
    // The slot table is the host's: a record from any other machine (a
    // client may forge every slot and the count) is refused, and the host
    // takes none from the network at all, whatever sender it names.
    const uint32_t sender = record.GetNetSender();
    if (sender != COVEvent::kMadeHere && (m_isHost || sender != HostPlayer())) {
        LogPeerLine(FormatText("Player data from player %u refused: only the host sends the slots",
                               sender));
        return false;
    }
    const COVEventData& data = record.Payload();
    const uint32_t index = data.Get(PlayerData::kSlot);
    if (index >= kNetMaxSlots) {
        LogPeerLine(
            FormatText("Player data for slot %u refused: only %u slots", index, kNetMaxSlots));
        return false;
    }
    NetSlot& slot = m_slots[index];
    slot.playerId = data.Get(PlayerData::kPlayer);
    slot.secondWord = data.Get(PlayerData::kSecondWord);
    // The field holds a terminated name: 63 characters at most, those a
    // name box takes.
    slot.name = CleanPeerName(data.Get(PlayerData::kName), kNetSlotNameSize - 1);
    slot.flags = data.Get(PlayerData::kFlags);
    slot.country = data.Get(PlayerData::kCountry);
    slot.ready = 0;
    slot.started = 0;
    slot.present = 1;
    // The host's count is the truth (it also shrinks after a departure);
    // the record's own slot is always counted.
    const int32_t count = data.Get(PlayerData::kSlotCount);
    m_slotCount = std::clamp<int32_t>(count, static_cast<int32_t>(index) + 1, kNetMaxSlots);
    FindLocalSlot();
    return true;
}

void CNetSession::RemoveSlot(uint32_t index) {
    if (m_slotCount <= 0 || index >= static_cast<uint32_t>(m_slotCount))
        return;
    --m_slotCount;
    for (uint32_t i = index; i < static_cast<uint32_t>(m_slotCount); ++i)
        m_slots[i] = m_slots[i + 1];
    m_slots[m_slotCount] = NetSlot{};
    if (m_isHost)
        for (int32_t i = 0; i < m_slotCount; ++i)
            BroadcastSlots(static_cast<uint32_t>(i));
    FindLocalSlot();
}

void CNetSession::BroadcastSlots(uint32_t index) {
    if (index >= kNetMaxSlots || !m_slots[index].name)
        return;
    const NetSlot& slot = m_slots[index];
    auto event = std::make_unique<COVDataEvent>(EVT_PLAYER_DATA, g_broadcastId);
    COVEventData& data = event->Payload();
    data.Set(PlayerData::kSlot, index);
    data.Set(PlayerData::kPlayer, slot.playerId);
    data.Set(PlayerData::kSecondWord, slot.secondWord);
    data.Set(PlayerData::kName, *slot.name);
    data.Set(PlayerData::kFlags, slot.flags);
    data.Set(PlayerData::kCountry, slot.country);
    data.Set(PlayerData::kSlotCount, m_slotCount);
    SendEventOnly(std::move(event));
}

namespace {

void SendCountry(uint32_t playerId, int32_t country) {
    auto event = std::make_unique<COVDataEvent>(EVT_APPMSG_COUNTRY, g_broadcastId);
    event->Payload().Set(CountryChoicePayload::kPlayer, playerId);
    event->Payload().Set(CountryChoicePayload::kCountry, country);
    event->Payload().Set(CountryChoicePayload::kFromHost, IsHost() ? 1 : 0);
    SendEventOnly(std::move(event));
}

} // namespace

void CNetSession::SendLocalSlot() {
    if (!m_active || m_localSlot < 0 || static_cast<uint32_t>(m_localSlot) >= kNetMaxSlots)
        return;
    SendCountry(m_slots[m_localSlot].playerId, m_slots[m_localSlot].country);
}

void CNetSession::SendSlotOf(uint32_t playerId) {
    if (!m_isHost || !m_active)
        return;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].playerId == playerId) {
            SendCountry(playerId, m_slots[i].country);
            return;
        }
    }
}

void CNetSession::DumpSlots() {
    // Stands for ResetCountryMarks until the front end provides it.
    if (g_sessionCountries.clearMarks)
        g_sessionCountries.clearMarks();
    std::string countries;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        const int32_t country = m_slots[i].country;
        countries += FormatText(" %d", country);
        if (country >= 0 && static_cast<uint32_t>(country) < kNetCountrySlots &&
            g_sessionCountries.setMark)
            g_sessionCountries.setMark(static_cast<uint32_t>(country), i == m_localSlot ? 1 : 2);
    }
    // Who plays which country, for the trace alone (the log is for what
    // happens to the session).
    platform::Trace(FormatText("session slots %d: countries%s", m_slotCount, countries.c_str()));
}

// ---- Receiving and sending ----------------------------------------------------

void CNetSession::Poll() {
    FlushPeerLog();
    HandOnLastWords();
    Message message;
    for (int i = 0; i < kMaxMessagesPerPoll && m_network; ++i) {
        // The network names the host no more once it handed the report of
        // the loss; the session keeps naming it for what came before.
        const uint32_t host = HostPlayer();
        if (!m_network->Receive(message))
            break;
        if (message.kind == MessageKind::SessionLost && !m_isHost)
            m_game.lostHostPlayer = host;
        HandleNetworkMessage(message);
    }
}

void CNetSession::HandleNetworkMessage(const Message& message) {
    // After a host's start that no game here has taken yet, what comes
    // waits for the game that takes it; only the session's loss is told at
    // once.
    if (m_game.guestStart.Holds() && message.kind != MessageKind::SessionLost) {
        HoldAfterHostStart(message);
        return;
    }
    if (message.kind != MessageKind::Data) {
        HandleSystemMessage(message);
        return;
    }
    // Player 0 is never a player: a message from it would pass for one made
    // here.
    if (message.data.size() < 4 || message.player == COVEvent::kMadeHere)
        return;
    std::unique_ptr<COVEvent> event =
        ReceiveEvent(message.data.data(), message.data.size(), message.player);
    if (!event)
        return;
    // A guest's request the relay check held back from the others (it never
    // passes one on as it arrives): the host judges it again when it carries
    // it out, and passes it on then.
    const bool request = m_isHost && IsJudgedWhenCarriedOut(event->GetType());
    // What the relay check kept from the others the host does not take
    // either; a request, or a message no relay check saw (sent to the host
    // alone), is paced here.
    if ((message.relay == platform::net::RelayAnswer::Refused && !request) ||
        ((request || message.relay == platform::net::RelayAnswer::NotAsked) && m_isHost &&
         !ObjectRequestAllowed(message.player, event->GetType())))
        return;
    if (request) {
        PostEventNow(CarriedRequest(std::move(event),
                                    message.relay != platform::net::RelayAnswer::NotAsked));
        return;
    }
    // The host's word that this machine's world parted from its own is taken
    // as it arrives: the loss of the session that follows it ends what this
    // machine knows of its host.
    if (!m_isHost && event->GetType() == EVT_MONTH_HASH) {
        TakePartingNotice(*event);
        return;
    }
    if (event->GetType() == EVT_APPMSG_CHATSTRING) {
        if (!NameChatSender(*event))
            return;
        if (COVChatEvent(*event).GetText().size() > kMaxPeerChatLength) {
            LogPeerLine(FormatText("Chat line of player %u longer than %zu characters dropped",
                                   message.player, kMaxPeerChatLength));
            return;
        }
        if (!ChatRateAllows(message.player, platform::Milliseconds())) {
            LogPeerLine(FormatText("Chat line of player %u beyond %u a second dropped",
                                   message.player, kChatLinesPerSecond));
            return;
        }
    }
    // The host's start, to the lobby or to a game started here before it:
    // what follows is the host's game's and goes to the game that takes
    // the start (CGuestStart).
    // A second start, once a game here took one, is not followed: it would
    // hold the host's game again and report ready twice.
    if (!m_isHost && event->GetType() == EVT_APPMSG_LOADGAME && message.player == HostPlayer() &&
        m_game.guestStart.HostStartArrives() == CGuestStart::Answer::Refused) {
        LogPeerLine("The host's start refused: the game here took one already");
        return;
    }
    PostEventNow(std::move(event));
}

void CNetSession::HoldAfterHostStart(const Message& message) {
    if (m_game.guestStart.Keep(message))
        return;
    // This machine cannot follow the host's game: it leaves, as when its
    // session is lost, and its player is told.
    RefusePeerData(FormatText("More than %zu messages or %zu bytes after the host's start before "
                              "the game here took it; the session is left",
                              kMaxHeldAfterHostStart, kMaxHeldBytesAfterHostStart));
    m_game.guestStart.Reset();
    if (m_network)
        m_network->Close();
    if (HasFrontEnd() || IsGameRunning())
        PostEventNow(std::make_unique<COVSimpleEvent>(EVT_SESSION_REMOVED, g_broadcastId));
}

void CNetSession::ReleaseHeldAfterHostStart() {
    const std::vector<Message> held = m_game.guestStart.TakeHeld();
    if (!held.empty())
        NoteSessionLine(
            FormatText("%zu messages of the host's game kept since its start", held.size()));
    for (const Message& message : held)
        HandleNetworkMessage(message);
}

uint32_t CNetSession::HostPlayer() const {
    if (m_isHost)
        return m_localPlayerId;
    const uint32_t host = m_network ? m_network->HostPlayer() : 0;
    return host != 0 ? host : m_game.lostHostPlayer;
}

int32_t CNetSession::SlotOfPlayer(uint32_t playerId) const {
    for (int32_t i = 0; i < m_slotCount && i < static_cast<int32_t>(kNetMaxSlots); ++i)
        if (m_slots[i].playerId == playerId && m_slots[i].present)
            return i;
    return -1;
}

// A received chat line shows the slot of the machine it came from, whatever
// its payload claims; only the host's own session lines keep the session's
// sender. A line from a player without a slot yet is dropped.
bool CNetSession::NameChatSender(COVEvent& line) {
    const uint32_t from = line.GetNetSender();
    COVEventData& data = line.Payload();
    if (data.Get(COVChatEvent::kSender) == kSessionSender && !m_isHost && from == HostPlayer())
        return true;
    const int32_t slot = SlotOfPlayer(from);
    if (slot < 0) {
        LogPeerLine(FormatText("Chat line of player %u without a slot dropped", from));
        return false;
    }
    data.Set(COVChatEvent::kSender, static_cast<uint32_t>(slot));
    return true;
}

bool CNetSession::ChatRateAllows(uint32_t playerId, uint32_t nowMs) {
    return m_chatRate.Allows(playerId, nowMs);
}

// Whether a guest's request of a kind that makes a new object comes at a
// pace a player's hands can make; a request of any other kind passes. The
// first refusal of a burst is logged.
bool CNetSession::ObjectRequestAllowed(uint32_t playerId, uint32_t type) {
    if (!IsObjectRequest(type))
        return true;
    switch (m_objectRate.Take(playerId, platform::Milliseconds())) {
    case CPlayerRate::Answer::Allowed:
        return true;
    case CPlayerRate::Answer::FirstRefused:
        LogPeerLine(FormatText("Requests for new objects from player %u beyond %u a second "
                               "refused",
                               playerId, kObjectRequestsPerSecond));
        TellRefusedSender(playerId, "more new orders at once than the host takes");
        return false;
    case CPlayerRate::Answer::Refused:
        return false;
    }
    return false;
}

namespace {

// The name the network gives a joining or departing player, as a name box
// takes it.
std::string NameOfPeer(const Message& message) {
    const std::string name = CleanPeerName(message.name, platform::net::kMaxNameLength);
    return name.empty() ? std::string("unknown") : name;
}

} // namespace

void CNetSession::HandleSystemMessage(const Message& message) {
    const std::string name = NameOfPeer(message);
    switch (message.kind) {
    case MessageKind::PlayerCreated:
        HandleCreation(false, name);
        return;
    case MessageKind::PlayerDestroyed:
        NoteSessionLine(FormatText("Player %u (%s) left: %s", message.player, name.c_str(),
                                   DropReasonText(message.reason)));
        HandleDeparture(message);
        return;
    case MessageKind::SessionLost:
        NoteSessionLine(FormatText("Session lost: %s", DropReasonText(message.reason)));
        if (!m_isHost && message.reason == platform::net::DropReason::Removed)
            m_game.droppedByHost = 1;
        // Through the broadcast chain, so that the open lobby (or, in a
        // running game, the game frame) learns of it.
        if (HasFrontEnd() || IsGameRunning())
            PostEventNow(std::make_unique<COVSimpleEvent>(EVT_SESSION_REMOVED, g_broadcastId));
        return;
    case MessageKind::Data:
        return;
    }
}

// A player joined, or a chat group was made (the network makes groups on
// this machine only, so CreateChatGroup reports its own).
void CNetSession::HandleCreation(bool group, const std::string& name) {
    const std::string line =
        group ? FormatText("%s\n", "%%707Group Created") : BracketedName(name, " has joined>");
    if (IsInFrontEnd()) {
        PostSessionLine(line, false);
        NoteSessionLine(group ? std::string("Chat group created") : name + " joined");
    }
    if (m_isHost && HasFrontEnd()) {
        PostEventNow(std::make_unique<COVSimpleEvent>(EVT_LOBBY_RESEND_SETTINGS, g_broadcastId));
        if (m_active)
            SendLocalSlot();
        if (!group)
            for (uint32_t i = 0; i < kNetMaxSlots; ++i)
                BroadcastSlots(i);
    }
}

// A departed player is known by its id; its name only goes into the text.
void CNetSession::HandleDeparture(const Message& message) {
    const std::string name = NameOfPeer(message);
    if (!IsGameRunning()) {
        if (!m_isHost)
            return;
        int32_t found = -1;
        for (int32_t i = 0; i < m_slotCount; ++i)
            if (m_slots[i].playerId == message.player)
                found = i;
        if (found < 0)
            return;
        RemoveSlot(static_cast<uint32_t>(found));
        if (IsInFrontEnd())
            PostSessionLine(BracketedName(name, " has left>"), true);
        m_playersChanged = 1;
        return;
    }
    for (int32_t i = 0; i < m_slotCount; ++i) {
        NetSlot& slot = m_slots[i];
        if (slot.playerId != message.player)
            continue;
        if (i == 0) {
            // The host: the game cannot go on without it. The line, then the
            // game frame's popup that says so ("HOST_DROP_MSG_CLIENT"), or
            // that it dropped this machine.
            const bool dropped = message.reason == platform::net::DropReason::Removed;
            // A machine whose world parted was told so already.
            if (!m_game.partedMonth)
                PostSessionLine(g_textDatabase.GetText(dropped ? "DROPPEDBYHOST" : "HOSTLEFT"),
                                false);
            PostEventNow(std::make_unique<COVSimpleEvent>(EVT_SESSION_REMOVED, g_broadcastId));
        } else {
            // Every machine learns of the departure from its network and
            // shows the line itself, once; nothing is sent on.
            const std::string tag = CountryTagText(slot.country);
            const char* format = g_textDatabase.GetText("CLIENTLEFT");
            PostSessionLine(FormatDataText(format, {ShownName(name), tag}), false);
            // Before the game's first day no screen shows the line (the game
            // frame takes it from the first day): the log keeps it.
            if (!IsGameStarted())
                AppendToLog(FormatDataText(format, {name, tag}));
            slot.ready = 0;
            // Nobody waits for a departed player, at the start or later.
            slot.present = 0;
            // A pause is its player's own and ends with its player: the host
            // lifts it on every machine, in its own order of the messages
            // (the others learnt of the departure before this). A machine
            // not paused by that player takes it and changes nothing.
            if (m_isHost)
                PostAndSendEventNow(
                    std::make_unique<COVPauseEvent>(EVT_UNPAUSE, g_broadcastId, message.player));
        }
    }
    if (m_isHost)
        StartTimersWhenAllStarted(false);
}

bool CNetSession::Send(const uint8_t* data, uint32_t size, uint32_t to) {
    if (!m_active)
        return false;
    std::vector<uint8_t> block(data, data + size);
    block.resize((static_cast<size_t>(size) + 3) & ~size_t{3}, 0);
    if (m_send)
        return m_send(block);
    if (to != COVEvent::kMadeHere)
        return m_network && m_network->SendTo(to, block.data(), block.size());
    return m_network && m_network->Send(block.data(), block.size());
}

// ---- Start-up handshake ---------------------------------------------------------

void CNetSession::BeginStartup() {
    // A new game: nothing of an earlier game's months.
    m_game.monthHashes.Clear();
    m_game.partedMonth.reset();
    // The host's handshake; a guest's ready report is its way into the
    // game's.
    m_game.startPending = m_isHost ? 1 : 0;
    if (!m_isHost)
        m_game.guestStart.GameBegins();
    m_game.awaitingStarts = 0;
    m_game.timersStarted = 0;
    m_game.startDeadline = platform::Milliseconds() + m_startLimitMs;
}

// Host: a guest not ready (or not started) within the start's limit is
// dropped; its departure then reads as any other (HandleDeparture), and the
// game starts with the others.
void CNetSession::DropLateGuests(bool started) {
    // The starts are counted from the host player's own on.
    const bool hostStarted = m_localSlot >= 0 && m_localSlot < m_slotCount &&
                             m_slots[static_cast<size_t>(m_localSlot)].started;
    // A guest that tries the file first has the trial's time besides.
    const uint32_t extra = started ? 0 : m_game.startTrialMs;
    if ((started && !hostStarted) ||
        static_cast<int32_t>(platform::Milliseconds() - (m_game.startDeadline + extra)) < 0)
        return;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        NetSlot& slot = m_slots[i];
        if (i == m_localSlot || !slot.present || (started ? slot.started : slot.ready))
            continue;
        LogPeerLine(FormatText("Player %u not %s within %u seconds of the start; dropped",
                               slot.playerId, started ? "started" : "ready",
                               (m_startLimitMs + extra) / 1000));
        // Waited for no more; the network's notice of its departure follows.
        slot.present = 0;
        DestroyPlayer(slot.playerId);
    }
}

// Host: once every player still present has started, the game clocks of
// all machines start. Only while the starts are awaited, unless a player's
// start asks (its start came before the game's, which it did before).
bool CNetSession::AllPresentStarted() const {
    for (int32_t i = 0; i < m_slotCount; ++i)
        if (m_slots[i].present && !m_slots[i].started)
            return false;
    return true;
}

void CNetSession::StartTimersWhenAllStarted(bool asked) {
    if ((!m_game.awaitingStarts && !asked) || m_game.timersStarted || !AllPresentStarted())
        return;
    m_game.awaitingStarts = 0;
    m_game.timersStarted = 1;
    PostAndSendEventNow(std::make_unique<COVSimpleEvent>(EVT_START_GAME_TIMER, g_broadcastId));
}

void CNetSession::UpdateStartup() {
    if (m_isHost && m_active && m_game.awaitingStarts) {
        StartTimersWhenAllStarted(false);
        if (m_game.awaitingStarts)
            DropLateGuests(true);
        return;
    }
    if (!m_isHost) {
        if (m_active)
            ReportReadyWhenDue();
        return;
    }
    if (!m_game.startPending || !m_active)
        return;
    DropLateGuests(false);
    for (int32_t i = 0; i < m_slotCount; ++i)
        if (m_slots[i].present && !m_slots[i].ready)
            return;
    PostAndSendEventNow(std::make_unique<COVSimpleEvent>(EVT_GAME_STARTED, g_broadcastId));
    m_game.startPending = 0;
    // The players now start from their briefings, each within the limit,
    // unless the clocks were started already (all did before; the last
    // start started them). Those who started before a guest was dropped
    // have their clocks started on the next update.
    m_game.awaitingStarts = m_game.timersStarted ? 0 : 1;
    m_game.startDeadline = platform::Milliseconds() + m_startLimitMs;
    // Nobody joins a running game.
    if (m_network) {
        SessionDesc desc = m_network->Session();
        desc.flags |= platform::net::kSessionJoinDisabled;
        m_network->SetSessionDesc(desc);
    }
}

// Client: the game reports ready as its way into the game says: a game of
// the player's START at once, to the host's lobby; the game that took the
// host's start after it ran what came after that start; a game that waits
// for the host's start, or goes, not yet or not at all.
void CNetSession::ReportReadyWhenDue() {
    if (!m_game.guestStart.ReadyDue())
        return;
    const CGuestStart::Answer answer = m_game.guestStart.StartupFrame();
    using enum CGuestStart::Answer;
    if (answer != ReportReady && answer != ReleaseAndReportReady &&
        answer != ReleaseAndReportReadyAndStart)
        return; // the game waits
    if (answer != ReportReady)
        ReleaseHeldAfterHostStart();
    auto ready = std::make_unique<COVDataEvent>(EVT_BOOTUP_READY, g_broadcastId);
    ready->Payload().Set(BootupReadyPayload::kPlayer, m_localPlayerId);
    SendEventOnly(std::move(ready));
    // A start of its player that went to the host's lobby, which kept no
    // note of it, goes again, after the ready report: the host counts a
    // start only in its game.
    if (answer == ReleaseAndReportReadyAndStart) {
        auto start = std::make_unique<COVDataEvent>(EVT_PLAYER_START, g_broadcastId);
        start->Payload().Set(PlayerStartPayload::kSlot, static_cast<uint32_t>(m_localSlot));
        SendEventOnly(std::move(start));
    }
}

int CNetSession::HandleEvent(COVEvent& event) {
    if (!m_isHost) {
        // A client whose player started the game from the lobby reported
        // ready, and may have pressed the briefing's button, while the host
        // still sat in its lobby, which kept no note of either: the host's
        // start asks for the report again, and the start goes with it.
        if (event.GetType() == EVT_PLAYER_START && event.GetNetSender() == COVEvent::kMadeHere)
            m_game.guestStart.PlayerStartsInGame();
        NoteHostSettings(event);
        if (!IsGameStarted())
            FollowHostWhileWaiting(event);
        if (event.GetType() == EVT_APPMSG_LOADGAME && !IsGameStarted()) {
            // The game that waits is the host's from here on, and so is
            // what the host sent after its start: it runs it before its
            // ready report. Started here with settings the host's start no
            // longer has, this machine's world would not be the others':
            // it reports no ready and goes: the main loop leaves it, and
            // the lobby takes the host's start (what the host sent after
            // its start waits for the game the lobby then starts).
            if (m_game.guestStart.GameRunsHostStart() == CGuestStart::Answer::LeaveHostStart)
                NoteSessionLine("The host started with settings other than this machine's start");
        }
        return EVENT_NOT_HANDLED;
    }
    switch (event.GetType()) {
    case EVT_MONTH_HASH:
        CompareGuestMonth(event);
        return EVENT_CONSUMED;
    case EVT_BOOTUP_READY: {
        const uint32_t playerId = event.Payload().Get(BootupReadyPayload::kPlayer);
        for (int32_t i = 0; i < m_slotCount; ++i)
            if (m_slots[i].playerId == playerId)
                m_slots[i].ready = 1;
        return EVENT_CONSUMED;
    }
    case EVT_PLAYER_START: {
        const uint32_t index = event.Payload().Get(PlayerStartPayload::kSlot);
        if (m_slotCount <= 0 || index >= static_cast<uint32_t>(m_slotCount)) {
            LogPeerLine(
                FormatText("Player start of slot %u refused: %d slots", index, m_slotCount));
            return EVENT_CONSUMED;
        }
        // A player starts for its own slot alone.
        const uint32_t sender = event.GetNetSender();
        if (sender != COVEvent::kMadeHere && SlotOfPlayer(sender) != static_cast<int32_t>(index)) {
            LogPeerLine(FormatText("Player start of slot %u from player %u refused: not its slot",
                                   index, sender));
            return EVENT_CONSUMED;
        }
        m_slots[index].started = 1;
        // The guests have their limit from the host player's own start on.
        if (static_cast<int32_t>(index) == m_localSlot)
            m_game.startDeadline = platform::Milliseconds() + m_startLimitMs;
        StartTimersWhenAllStarted(true);
        return EVENT_CONSUMED;
    }
    default:
        return EVENT_NOT_HANDLED;
    }
}

void CNetSession::SendLoadGame() {
    if (!m_isHost || !m_active)
        return;
    SendEventOnly(std::make_unique<COVSimpleEvent>(EVT_APPMSG_LOADGAME, g_broadcastId));
    for (NetSlot& slot : m_slots)
        slot.ready = 0;
    m_slots[0].ready = 1;
}

namespace {

// The index of a kind of the host's settings; -1 for other types.
int HostSettingsKind(uint32_t type) {
    switch (type) {
    case EVT_APPMSG_SCENARIO:
        return 0;
    case EVT_APPSET_VICTORY:
        return 1;
    case EVT_APPSET_OPTIONS:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void CNetSession::NoteHostSettings(const COVEvent& event) {
    const int kind = HostSettingsKind(event.GetType());
    const uint32_t sender = event.GetNetSender();
    if (m_isHost || kind < 0 || (sender != COVEvent::kMadeHere && sender != HostPlayer()))
        return;
    const COVEventData& payload = event.Payload();
    std::vector<uint8_t>& kept = m_game.hostSettings[static_cast<size_t>(kind)];
    kept.clear();
    // The head (type, date, receiver) is the same in every copy.
    if (payload.Size() > EVENT_HEAD_SIZE)
        kept.assign(payload.Bytes() + EVENT_HEAD_SIZE, payload.Bytes() + payload.Size());
    m_game.hostSettingBlocks[static_cast<size_t>(kind)] = COVNetEvent(event).GetBlock();
}

std::unique_ptr<COVEvent> CNetSession::HostSetting(uint32_t type) const {
    const int kind = HostSettingsKind(type);
    if (kind < 0 || m_game.hostSettingBlocks[static_cast<size_t>(kind)].empty())
        return nullptr;
    const std::vector<uint8_t>& block = m_game.hostSettingBlocks[static_cast<size_t>(kind)];
    return ReceiveEvent(block.data(), block.size(), HostPlayer());
}

std::vector<std::pair<uint32_t, int32_t>> CNetSession::SlotPlayers() const {
    std::vector<std::pair<uint32_t, int32_t>> players;
    const int32_t count = std::clamp<int32_t>(m_slotCount, 0, kNetMaxSlots);
    for (int32_t i = 0; i < count; ++i) {
        const NetSlot& slot = m_slots[static_cast<size_t>(i)];
        players.emplace_back(slot.present ? slot.playerId : 0, slot.country);
    }
    return players;
}

void CNetSession::KeepStartSettings() {
    m_game.guestStart.StartHere(m_game.hostSettings, SlotPlayers());
    m_game.monthHashes.Clear();
    m_game.partedMonth.reset();
}

bool CNetSession::HostSettingsChangedSinceStart() const {
    return m_game.guestStart.ChangedSinceStart(m_game.hostSettings, SlotPlayers());
}

int32_t CNetSession::TakeHostCountry(const COVEvent& event) {
    if (event.GetType() != EVT_APPMSG_COUNTRY)
        return -1;
    const COVEventData& data = event.Payload();
    if (data.Get(CountryChoicePayload::kFromHost) == 0)
        return -1;
    // The mark is the host's: another player's message that bears it is
    // forged.
    const uint32_t sender = event.GetNetSender();
    if (sender != COVEvent::kMadeHere && sender != HostPlayer()) {
        RefusePeerData(FormatText(
            "lobby: country message from player %u with the host's mark refused", sender));
        return -1;
    }
    const int32_t country = data.Get(CountryChoicePayload::kCountry);
    if (country < -1 || country >= static_cast<int32_t>(kNetCountrySlots)) {
        LogPeerLine(FormatText("Country %d refused", country));
        return -1;
    }
    const int32_t slot = SlotOfPlayer(data.Get(CountryChoicePayload::kPlayer));
    if (slot >= 0)
        m_slots[static_cast<size_t>(slot)].country = country;
    return slot;
}

void CNetSession::FollowHostWhileWaiting(const COVEvent& event) {
    if (m_isHost || !m_game.guestStart.GameStartedHere())
        return;
    if (event.GetType() == EVT_PLAYER_DATA)
        UpdateSlot(event);
    else
        TakeHostCountry(event);
    // The START undone: the game that waits goes, and the main loop leaves
    // it.
    if (m_game.guestStart.FollowHost(m_game.hostSettings, SlotPlayers()) ==
        CGuestStart::Answer::LeaveGame)
        NoteSessionLine("The host changed its settings after this machine's start");
}

void CNetSession::LeaveWaitingGame() {
    m_game.guestStart.GameLeft();
}

CGuestStart::Answer CNetSession::LobbyOpens() {
    return m_game.guestStart.LobbyOpens();
}

void CNetSession::ResetHostState() {
    m_game = NetGameState{};
}

uint32_t SaveGameDigest(uint32_t digest, const uint8_t* bytes, size_t count) {
    // FNV-1a: each step (xor a byte, times an odd prime) is one to one on
    // the 32 bits, so two files that differ in one byte differ here.
    constexpr uint32_t kPrime = 16777619u;
    for (size_t i = 0; i < count; ++i)
        digest = (digest ^ bytes[i]) * kPrime;
    return digest;
}

void CNetSession::AnnounceSaveGame(const char* saveName, uint32_t startValue) {
    if (!m_active || !saveName)
        return;
    const std::string path = std::string(saveName) + ".ovg";
    CFile file(path);
    if (file.IsFailed())
        return;
    const int32_t length = file.GetSize();
    uint32_t digest = startValue;
    std::vector<uint8_t> buffer(64 * 1024);
    for (int32_t done = 0; done < length;) {
        const uint32_t count = static_cast<uint32_t>(
            std::min<int32_t>(length - done, static_cast<int32_t>(buffer.size())));
        if (!file.Read(buffer.data(), count))
            return;
        digest = SaveGameDigest(digest, buffer.data(), count);
        done += static_cast<int32_t>(count);
    }
    SendEventOnly(std::make_unique<COVScenarioEvent>(startValue, saveName,
                                                     static_cast<uint32_t>(length), digest));
}

// ---- Lag accounting ------------------------------------------------------------------

bool CNetSession::AddWaitTime(uint32_t fromTicks, uint32_t toTicks) {
    const int64_t added = static_cast<int64_t>(toTicks) - static_cast<int64_t>(fromTicks);
    bool lagging = false;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        NetSlot& slot = m_slots[i];
        if (i == m_localSlot || !slot.ready)
            continue;
        slot.wait = static_cast<int32_t>(
            std::clamp<int64_t>(slot.wait + added, 0, std::numeric_limits<int32_t>::max()));
        if (slot.wait >= kNetLagTicks)
            lagging = true;
    }
    return lagging;
}

void CNetSession::ReduceWaitTime(uint32_t slotIndex) {
    if (m_slotCount <= 0 || slotIndex >= static_cast<uint32_t>(m_slotCount))
        return;
    NetSlot& slot = m_slots[slotIndex];
    // A lagging player's ping says it is back: its lag ends at once, and
    // the lag dialog comes again only after a new silence of a lag's
    // length. Relieved by a ping's share alone, a player back from a long
    // silence pinging at this machine's pace stood at the edge of the lag,
    // and the dialog opened and closed again and again while it caught up.
    if (slot.wait >= kNetLagTicks) {
        slot.wait = 0;
        return;
    }
    slot.wait = std::max(slot.wait - kPingRelief, 0);
}

// ---- Chat groups ----------------------------------------------------------------------

void CNetSession::CreateChatGroup(const char* name, uint32_t index) {
    if (index >= kNetChatGroups)
        return;
    DestroyChatGroup(index);
    if (!m_active || !m_network)
        return;
    auto entry = std::make_unique<ChatGroupEntry>();
    entry->groupId = m_network->CreateGroup();
    entry->open = entry->groupId != 0;
    const bool created = entry->open;
    m_chatGroups[index] = std::move(entry);
    if (created)
        HandleCreation(true, name ? name : "");
}

void CNetSession::AddPlayerToChatGroup(uint32_t playerId, uint32_t index) {
    if (index < kNetChatGroups && m_chatGroups[index] && m_chatGroups[index]->open && m_network)
        m_network->AddPlayerToGroup(m_chatGroups[index]->groupId, playerId);
}

void CNetSession::RemovePlayerFromChatGroup(uint32_t playerId, uint32_t index) {
    if (index < kNetChatGroups && m_chatGroups[index] && m_chatGroups[index]->open && m_network)
        m_network->DeletePlayerFromGroup(m_chatGroups[index]->groupId, playerId);
}

void CNetSession::DestroyChatGroup(uint32_t index) {
    if (index >= kNetChatGroups || !m_chatGroups[index])
        return;
    if (m_network && m_chatGroups[index]->open)
        m_network->DestroyGroup(m_chatGroups[index]->groupId);
    m_chatGroups[index].reset();
}

int CNetSession::SendGroupChat(const char* text, uint32_t index) {
    if (index >= kNetChatGroups || !m_chatGroups[index])
        return -1;
    return SendChatToGroup(m_chatGroups[index].get(), text ? text : "");
}

const ChatGroupEntry* CNetSession::GetChatGroup(uint32_t index) const {
    return index < kNetChatGroups ? m_chatGroups[index].get() : nullptr;
}

// ---- The months compared ------------------------------------------------------------------

namespace {

static_assert(CMonthHashes::kSlots == kNetMaxSlots);

uint64_t HashOf(const COVEventData& payload) {
    return uint64_t{payload.Get(MonthHashPayload::kHashHigh)} << 32 |
           payload.Get(MonthHashPayload::kHashLow);
}

// The message of a month's hash, with the host's parted mark or without.
COVDataEvent MonthHashMessage(int32_t month, uint64_t hash, bool parted) {
    COVDataEvent message(EVT_MONTH_HASH, g_broadcastId);
    COVEventData& payload = message.Payload();
    payload.Set(MonthHashPayload::kYear, static_cast<uint32_t>(month / 12));
    payload.Set(MonthHashPayload::kMonth, static_cast<uint32_t>(month % 12));
    payload.Set(MonthHashPayload::kHashLow, static_cast<uint32_t>(hash));
    payload.Set(MonthHashPayload::kHashHigh, static_cast<uint32_t>(hash >> 32));
    payload.Set(MonthHashPayload::kParted, static_cast<uint8_t>(parted ? 1 : 0));
    return message;
}

// "March 1560", as the player reads a month.
std::string MonthWords(int32_t month) {
    return MonthText(CDate(0, month % 12, month / 12)) + " " + std::to_string(month / 12);
}

// The log's line of a parting, the same on both machines.
std::string PartingLogLine(const std::string& name, int32_t month, uint64_t guestHash,
                           uint64_t hostHash) {
    return FormatText("The game of %s parted from the host's in %s (%d-%d: hash %s, the "
                      "host's %s)",
                      name.c_str(), MonthWords(month).c_str(), month / 12, month % 12,
                      WorldStateHashText(guestHash).c_str(), WorldStateHashText(hostHash).c_str());
}

} // namespace

void CNetSession::NoteMonthTurn(const CDate& date) {
    if (!m_active || !m_network || !m_network->IsActive())
        return;
    const int32_t month = MonthNumber(date);
    if (m_isHost) {
        // The host keeps its months while a guest may send its own.
        bool guests = false;
        for (int32_t i = 0; i < m_slotCount && i < static_cast<int32_t>(kNetMaxSlots); ++i)
            guests = guests || (i != m_localSlot && m_slots[i].present);
        if (guests)
            m_game.monthHashes.Keep(month, MonthTurnHash());
        return;
    }
    // A guest whose world parted has nothing more to compare.
    const uint32_t host = HostPlayer();
    if (m_game.partedMonth || host == 0)
        return;
    const uint64_t hash = MonthTurnHash();
    m_game.monthHashes.Keep(month, hash);
    SendEventOnlyTo(MonthHashMessage(month, hash, false), host);
}

void CNetSession::CompareGuestMonth(const COVEvent& event) {
    const uint32_t sender = event.GetNetSender();
    const int32_t slot = SlotOfPlayer(sender);
    // Only another machine's guest sends its month (the receiving check
    // wants a slot of the sender).
    if (sender == COVEvent::kMadeHere || slot < 0 || slot == m_localSlot)
        return;
    const COVEventData& payload = event.Payload();
    const uint32_t year = payload.Get(MonthHashPayload::kYear);
    const uint32_t monthOfYear = payload.Get(MonthHashPayload::kMonth);
    if (monthOfYear >= kMonthsPerYear || year < static_cast<uint32_t>(kFirstYear) ||
        year > static_cast<uint32_t>(kLastYear)) {
        LogPeerLine(FormatText("Month hash of player %u for %u-%u refused: no month of the game",
                               sender, year, monthOfYear));
        return;
    }
    const int32_t month =
        MonthNumber(static_cast<int32_t>(year), static_cast<int32_t>(monthOfYear));
    const uint64_t hash = HashOf(payload);
    switch (m_game.monthHashes.Compare(static_cast<uint32_t>(slot), month, hash)) {
    case CMonthHashes::Verdict::Same:
        return;
    case CMonthHashes::Verdict::NotKept:
        LogPeerLine(FormatText("Month hash of player %u for %u-%u not compared: the host keeps "
                               "none of that month",
                               sender, year, monthOfYear));
        return;
    case CMonthHashes::Verdict::Compared:
        LogPeerLine(FormatText("Month hash of player %u for %u-%u not compared: its month %d-%d "
                               "was compared",
                               sender, year, monthOfYear,
                               *m_game.monthHashes.LastCompared(static_cast<uint32_t>(slot)) / 12,
                               *m_game.monthHashes.LastCompared(static_cast<uint32_t>(slot)) % 12));
        return;
    case CMonthHashes::Verdict::Parted:
        DropPartedGuest(slot, month, hash, *m_game.monthHashes.Find(month));
        return;
    }
}

// The guest hears why before it is removed: the host's own hash of the
// month with the parted mark, to it alone and ahead of the removal (the
// network sends a player's messages in order). It leaves the game as a
// player the host drops; the host's game goes on with the others.
void CNetSession::DropPartedGuest(int32_t slot, int32_t month, uint64_t guestHash,
                                  uint64_t hostHash) {
    NetSlot& guest = m_slots[static_cast<size_t>(slot)];
    const std::string name = guest.name.value_or("player " + std::to_string(guest.playerId));
    AppendToLog(PartingLogLine(name, month, guestHash, hostHash) + "; dropped");
    platform::Trace(
        FormatText("game of player %u parted in %d-%d", guest.playerId, month / 12, month % 12));
    SendEventToSession(COVNetEvent(MonthHashMessage(month, hostHash, true)), guest.playerId);
    // The host's player reads who parted and when over the map, and keeps
    // it in the message log.
    const std::string line =
        FormatDataText(g_textDatabase.GetText("GUESTPARTED"), {ShownName(name), MonthWords(month)});
    PostSessionLine(line, false);
    if (g_sessionLog.addLine)
        g_sessionLog.addLine(line);
    // Waited for no more; the network's notice of its departure follows.
    guest.present = 0;
    DestroyPlayer(guest.playerId);
}

void CNetSession::TakePartingNotice(const COVEvent& event) {
    const COVEventData& payload = event.Payload();
    // The host's word alone, and only once.
    if (event.GetNetSender() != HostPlayer() || event.GetNetSender() == COVEvent::kMadeHere ||
        payload.Get(MonthHashPayload::kParted) == 0 || m_game.partedMonth)
        return;
    const uint32_t year = payload.Get(MonthHashPayload::kYear);
    const uint32_t monthOfYear = payload.Get(MonthHashPayload::kMonth);
    if (monthOfYear >= kMonthsPerYear || year > static_cast<uint32_t>(kLastYear))
        return;
    const int32_t month =
        MonthNumber(static_cast<int32_t>(year), static_cast<int32_t>(monthOfYear));
    m_game.partedMonth = month;
    const std::optional<uint64_t> own = m_game.monthHashes.Find(month);
    const NetSlot* self = m_localSlot >= 0 && m_localSlot < static_cast<int32_t>(kNetMaxSlots)
                              ? &m_slots[static_cast<size_t>(m_localSlot)]
                              : nullptr;
    const std::string name = self && self->name ? *self->name : "this machine";
    AppendToLog(PartingLogLine(name, month, own.value_or(0), HashOf(payload)) +
                "; the host drops this machine");
    platform::Trace(FormatText("game parted from the host's in %d-%d", month / 12, month % 12));
    PostSessionLine(FormatDataText(g_textDatabase.GetText("GAMEPARTED"), {MonthWords(month)}),
                    false);
}

// ---- Free functions ----------------------------------------------------------------------

bool IsSessionActive() {
    return g_netSession && g_netSession->IsActive();
}

bool IsSessionHost() {
    return g_netSession && g_netSession->IsHost();
}

bool IsHost() {
    return !g_netSession || !g_netSession->IsActive() || g_netSession->IsHost();
}

bool OtherPlayersInSession() {
    if (!g_netSession || !g_netSession->IsActive())
        return false;
    for (uint32_t slot = 0; slot < kNetMaxSlots; ++slot) {
        const NetSlot& each = g_netSession->GetSlot(slot);
        if (each.present && static_cast<int32_t>(slot) != g_netSession->m_localSlot)
            return true;
    }
    return false;
}

bool SendEventToSession(const COVNetEvent& event, uint32_t to) {
    return g_netSession && SendEvent(*g_netSession, event, to);
}
