#include "net/NetEvent.h"

#include <mutex>
#include <optional>
#include <string>

#include "engine/CriticalError.h"
#include "engine/Date.h"
#include "engine/Format.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/PeerLog.h"
#include "net/PlayerRate.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/System.h"

namespace {

std::mutex& NetlogMutex() {
    return platform::NamedMutex("Netlog Mutex");
}

// "Sending" and "Recieved" lines: with a running game the date comes first.
void TraceTransfer(const char* verb, uint32_t type) {
    const std::string name = GetEventTypeName(type);
    if (IsGameRunning() && g_gameTimer) {
        const CDate& date = g_gameTimer->GetDate();
        DebugPrint("%d-%02d-%02d : %s %d (%s)\n", date.year, date.month, date.day, verb,
                   static_cast<int>(type), name.c_str());
    } else {
        DebugPrint("%s %d (%s)\n", verb, static_cast<int>(type), name.c_str());
    }
}

// The payload size a received message of the type needs: the class's size,
// or for the variable layouts the size their length or count implies (the
// base size while the payload is too short to hold the length or count).
size_t NeededPayloadSize(const EventTypeInfo& info, const COVEventData& payload) {
    switch (info.layout) {
    case EventLayout::Chat:
        if (!payload.Holds(COVChatEvent::kLength))
            return COVChatEvent::kBaseSize;
        return COVChatEvent::kBaseSize + payload.Get(COVChatEvent::kLength);
    case EventLayout::UnitMovePath:
        if (!payload.Holds(COVUnitMovePathEvent::kCount))
            return COVUnitMovePathEvent::kBaseSize;
        return COVUnitMovePathEvent::SizeFor(payload.Get(COVUnitMovePathEvent::kCount));
    case EventLayout::ProvinceBattle:
    case EventLayout::CreateCountry:
        if (!payload.Holds(COVCountedEvent::kCount))
            return COVCountedEvent::kBaseSize;
        return COVCountedEvent::SizeFor(payload.Get(COVCountedEvent::kCount));
    default:
        return info.payloadSize;
    }
}

// What the session knows of the sender of a received message; nothing for
// a message whose sender is not known (kMadeHere), which the check lets by.
std::optional<SenderRights> RightsOf(uint32_t sender) {
    if (sender == COVEvent::kMadeHere)
        return std::nullopt;
    SenderRights rights;
    rights.player = sender;
    if (!g_netSession)
        return rights;
    rights.host = sender == g_netSession->HostPlayer();
    rights.judge = g_netSession->IsHost();
    rights.slot = g_netSession->SlotOfPlayer(sender);
    if (rights.slot >= 0)
        rights.country = g_netSession->GetSlot(static_cast<uint32_t>(rights.slot)).country;
    return rights;
}

// The sender of the session's own chat lines (net/Session.cpp), which a
// guest takes from the host alone.
constexpr uint32_t kSessionLineSender = 0xFFFFFFFF;

CPlayerRate& RefusalLines() {
    static CPlayerRate rate{kRefusalLineBurst, kRefusalLinesPerSecond};
    return rate;
}

// Whether a received payload may arrive from the sender: its size, its
// ranges and the sender's authority. Sets refusal to the log line of a
// message that must not arrive from this peer. A grant the message matches
// is used up unless consume is false.
bool Acceptable(const COVEventData& payload, uint32_t sender, std::optional<std::string>& refusal,
                bool consume, const char** reason = nullptr) {
    const uint32_t type = payload.GetTypeId();
    const EventTypeInfo* info = GetEventTypeInfo(type);
    if (!info || info->localOnly) {
        if (!info)
            DebugPrint("Recieved unsupported event %d, go blame someone else..\n",
                       static_cast<int>(type));
        refusal = FormatText("Event %d from player %u has no network support; refused",
                             static_cast<int>(type), sender);
        return false;
    }
    const size_t needed = NeededPayloadSize(*info, payload);
    if (payload.Size() < needed) {
        refusal = FormatText("Event %d from player %u with %d payload bytes, %d needed; dropped",
                             static_cast<int>(type), sender, static_cast<int>(payload.Size()),
                             static_cast<int>(needed));
        return false;
    }
    if (const std::optional<PayloadFault> fault = CheckPayloadRoles(payload)) {
        refusal = FormatText("Event %s from player %u out of range; dropped",
                             DescribePayloadFault(*fault).c_str(), sender);
        return false;
    }
    if (const std::optional<SenderRights> rights = RightsOf(sender)) {
        if (const std::optional<AuthorityFault> fault =
                CheckSenderAuthority(payload, *rights, consume)) {
            refusal = DescribeAuthorityFault(*fault);
            if (reason)
                *reason = fault->reason;
            return false;
        }
    }
    return true;
}

// The factory; the caller holds the mutex.
std::unique_ptr<COVEvent> Rebuild(const COVNetEvent& wrapper, uint32_t sender,
                                  std::optional<std::string>& refusal, const char*& reason) {
    const COVEventData& payload = wrapper.Payload();
    if (!Acceptable(payload, sender, refusal, true, &reason))
        return nullptr;
    // A request is noted once the host carries it out (JudgeWhenCarriedOut).
    if (IsSessionHost() && !IsJudgedWhenCarriedOut(payload.GetTypeId()))
        NoteCarriedMessage(payload);
    std::unique_ptr<COVEvent> event = CreateEventCopy(wrapper);
    if (event)
        TraceTransfer("Recieved", payload.GetTypeId());
    return event;
}

} // namespace

std::unique_ptr<COVNetEvent> COVNetEvent::FromBlock(const uint8_t* data, size_t size,
                                                    std::string* refusal) {
    if (!data || size < kBlockHeadSize + EVENT_HEAD_SIZE) {
        if (refusal)
            *refusal = FormatText("Received block of %d bytes is too short; dropped",
                                  static_cast<int>(size));
        return nullptr;
    }
    const size_t length = static_cast<size_t>(data[0] | (data[1] << 8));
    if (length < EVENT_HEAD_SIZE + 2 || length - 2 > size - kBlockHeadSize) {
        if (refusal)
            *refusal = FormatText("Received block of %d bytes has the length field %d; dropped",
                                  static_cast<int>(size), static_cast<int>(length));
        return nullptr;
    }
    auto payload = std::make_unique<COVEventData>(data + kBlockHeadSize, length - 2);
    return std::unique_ptr<COVNetEvent>(new COVNetEvent(std::move(payload)));
}

std::vector<uint8_t> COVNetEvent::GetBlock() const {
    const size_t size = GetPayloadSize();
    std::vector<uint8_t> block(kBlockHeadSize + size, 0);
    const size_t length = size + 2;
    block[0] = static_cast<uint8_t>(length);
    block[1] = static_cast<uint8_t>(length >> 8);
    Payload().GetBytes(0, block.data() + kBlockHeadSize, size);
    return block;
}

int COVNetEvent::Execute() {
    if (IsSessionActive())
        SendEventToSession(*this, m_addressee);
    return EVENT_NOT_HANDLED;
}

void ResetRefusedEventLog() {
    ResetPeerLog();
    RefusalLines() = CPlayerRate{kRefusalLineBurst, kRefusalLinesPerSecond};
}

void TellRefusedSender(uint32_t player, const char* reason) {
    if (!reason || player == COVEvent::kMadeHere || !g_netSession || !g_netSession->IsHost() ||
        !g_netSession->IsActive() || player == g_netSession->m_localPlayerId ||
        !RefusalLines().Allows(player, platform::Milliseconds()))
        return;
    const std::string text =
        FormatDataText(g_textDatabase.GetText("REQUESTREFUSED"), {std::string_view(reason)});
    SendEventOnlyTo(COVChatEvent(text, kSessionLineSender, g_broadcastId), player);
}

bool SendEvent(CNetSession& session, const COVNetEvent& event, uint32_t to) {
    std::lock_guard<std::mutex> lock(NetlogMutex());
    const uint32_t type = event.GetType();
    if (event.GetPayloadSize() > COVNetEvent::kMaxPayloadSize) {
        DebugPrint("Event %d has %d payload bytes, too many to send; dropped\n",
                   static_cast<int>(type), static_cast<int>(event.GetPayloadSize()));
        return false;
    }
    TraceTransfer("Sending", type);
    if (session.IsHost())
        NoteCarriedMessage(event.Payload());
    const std::vector<uint8_t> block = event.GetBlock();
    return session.Send(block.data(), static_cast<uint32_t>(block.size()), to);
}

std::unique_ptr<COVEvent> ReceiveEvent(const COVNetEvent& wrapper, uint32_t sender) {
    std::optional<std::string> refusal;
    const char* reason = nullptr;
    {
        std::lock_guard<std::mutex> lock(NetlogMutex());
        std::unique_ptr<COVEvent> event = Rebuild(wrapper, sender, refusal, reason);
        if (event)
            event->SetNetSender(sender);
        if (!refusal)
            return event;
    }
    // A peer's bad data: one line in the log, no box (a peer could
    // otherwise stack a modal box per message, and Abort would end the
    // game); repeats are counted.
    LogPeerLine(*refusal);
    TellRefusedSender(sender, reason);
    return nullptr;
}

uint32_t BlockTypeId(const uint8_t* data, size_t size) {
    const std::unique_ptr<COVNetEvent> wrapper = COVNetEvent::FromBlock(data, size);
    return wrapper ? wrapper->Payload().GetTypeId() : UINT32_MAX;
}

bool MayRelay(const uint8_t* data, size_t size, uint32_t sender) {
    std::lock_guard<std::mutex> lock(NetlogMutex());
    std::unique_ptr<COVNetEvent> wrapper = COVNetEvent::FromBlock(data, size);
    std::optional<std::string> refusal;
    return wrapper && Acceptable(wrapper->Payload(), sender, refusal, false);
}

namespace {

// The host's carried-out copy of a guest's request: to every other player
// (when the network held it from them) and back to its sender, unless the
// type is one its sender ran as it sent it; as the host's own, in the
// host's order of sending (the scheduler's send queue), after what the
// host sent before. The copy is made as it goes out, after the host carried
// the request out: an outcome that the host decides (a journey's roll and
// arrival) and writes into the request goes to every machine alike.
class CPassedOnRequest : public COVEvent {
public:
    CPassedOnRequest(std::shared_ptr<COVEvent> request, uint32_t from, bool others)
        : COVEvent(*request), m_request(std::move(request)), m_from(from), m_others(others) {}

    int Execute() override {
        if (!g_netSession || !g_netSession->IsActive())
            return EVENT_NOT_HANDLED;
        COVNetEvent wrapper(*m_request);
        wrapper.SetDueDate(GetDueDate());
        const bool back = !SenderRunsIt(m_request->GetType());
        std::lock_guard<std::mutex> lock(NetlogMutex());
        if (wrapper.GetPayloadSize() > COVNetEvent::kMaxPayloadSize)
            return EVENT_NOT_HANDLED;
        const std::vector<uint8_t> block = wrapper.GetBlock();
        const auto size = static_cast<uint32_t>(block.size());
        if (m_others && back) {
            TraceTransfer("Sending", GetType());
            g_netSession->Send(block.data(), size);
        } else if (back) {
            TraceTransfer("Sending", GetType());
            g_netSession->Send(block.data(), size, m_from);
        } else if (m_others) {
            TraceTransfer("Sending", GetType());
            platform::net::Network* network = g_netSession->GetNetwork();
            for (const platform::net::PlayerInfo& player :
                 network ? network->Players() : std::vector<platform::net::PlayerInfo>{})
                if (player.id != g_netSession->m_localPlayerId && player.id != m_from)
                    g_netSession->Send(block.data(), size, player.id);
        }
        return EVENT_NOT_HANDLED;
    }

private:
    // Whether the sender's machine ran the request as it sent it (on the
    // host no type is held back, so the row is read, not SenderRunsHere).
    static bool SenderRunsIt(uint32_t type) {
        const PlayerTypeRow* row = GetPlayerTypeRow(type);
        return row && row->senderRuns;
    }

    std::shared_ptr<COVEvent> m_request;
    uint32_t m_from;
    bool m_others;
};

// A guest's request the host received, waiting in the scheduler: it holds
// the request in its own class and carries the same payload, so that the
// scheduler and what looks through it see the request.
class CCarriedRequest : public COVEvent {
public:
    CCarriedRequest(std::unique_ptr<COVEvent> request, bool passOn)
        : COVEvent(*request), m_request(std::move(request)), m_passOn(passOn) {}

    int Execute() override {
        // Taken away meanwhile (the scheduler's RemoveEvents, a country
        // gone): the receiver is the null id.
        if (GetReceiver() == g_nullId)
            return EVENT_NOT_HANDLED;
        if (!Judge())
            return EVENT_NOT_HANDLED;
        return m_request->Execute();
    }

private:
    // The sender's authority and the type's rule asked again, against the
    // world as it is now; the request noted and passed on when it passes,
    // the sender told why when it does not.
    bool Judge() {
        const uint32_t sender = m_request->GetNetSender();
        std::optional<std::string> refusal;
        const char* reason = nullptr;
        {
            std::lock_guard<std::mutex> lock(NetlogMutex());
            if (std::optional<SenderRights> rights = RightsOf(sender)) {
                rights->carrying = true;
                if (const std::optional<AuthorityFault> fault =
                        CheckSenderAuthority(m_request->Payload(), *rights)) {
                    refusal = DescribeAuthorityFault(*fault) + " when carried out";
                    reason = fault->reason ? fault->reason : kNotTheSendersNow;
                }
            }
            if (!refusal && IsSessionHost())
                NoteCarriedMessage(m_request->Payload());
        }
        if (refusal) {
            LogPeerLine(*refusal);
            TellRefusedSender(sender, reason);
            return false;
        }
        // The others, and a sender that did not run it, see the request
        // only now, among the host's own messages in the order the host
        // carried them out, and from the host, whose judgment it passed: a
        // machine that judged it on its own world could come to another
        // answer.
        if (IsSessionActive())
            g_scheduler.QueueSend(std::make_unique<CPassedOnRequest>(m_request, sender, m_passOn));
        return true;
    }

    static constexpr const char* kNotTheSendersNow = "the country no longer gives that order";

    std::shared_ptr<COVEvent> m_request;
    bool m_passOn;
};

} // namespace

std::unique_ptr<COVEvent> CarriedRequest(std::unique_ptr<COVEvent> request, bool passOn) {
    if (!request)
        return nullptr;
    return std::make_unique<CCarriedRequest>(std::move(request), passOn);
}

std::unique_ptr<COVEvent> ReceiveEvent(const uint8_t* data, size_t size, uint32_t sender) {
    std::optional<std::string> refusal;
    const char* reason = nullptr;
    {
        std::lock_guard<std::mutex> lock(NetlogMutex());
        std::string cut;
        if (std::unique_ptr<COVNetEvent> wrapper = COVNetEvent::FromBlock(data, size, &cut)) {
            std::unique_ptr<COVEvent> event = Rebuild(*wrapper, sender, refusal, reason);
            if (event)
                event->SetNetSender(sender);
            if (!refusal)
                return event;
        } else {
            refusal = std::move(cut);
        }
    }
    LogPeerLine(*refusal);
    TellRefusedSender(sender, reason);
    return nullptr;
}
