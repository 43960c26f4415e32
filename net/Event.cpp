#include "net/Event.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <deque>
#include <functional>

#include "data/HookLists.h"
#include "engine/CastCache.h"
#include "engine/CriticalError.h"
#include "engine/Date.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/NetEvent.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Session.h"

// ---------------------------------------------------------------------------
// COVEventData

COVEventData::COVEventData(size_t size) : m_size(std::max(size, EVENT_HEAD_SIZE)) {
    if (m_size > kInlineSize)
        m_heap = std::make_unique<uint8_t[]>(m_size); // zeroed
}

COVEventData::COVEventData(const uint8_t* bytes, size_t size) : m_size(size) {
    if (m_size > kInlineSize)
        m_heap = std::make_unique_for_overwrite<uint8_t[]>(m_size);
    if (m_size > 0)
        std::memcpy(Bytes(), bytes, m_size);
}

COVEventData& COVEventData::operator=(const COVEventData& other) {
    if (this != &other) {
        COVEventData copy(other);
        TakeFrom(copy);
    }
    return *this;
}

COVEventData::COVEventData(COVEventData&& other) noexcept {
    TakeFrom(other);
}

COVEventData& COVEventData::operator=(COVEventData&& other) noexcept {
    if (this != &other)
        TakeFrom(other);
    return *this;
}

void COVEventData::TakeFrom(COVEventData& other) noexcept {
    m_size = other.m_size;
    m_heap = std::move(other.m_heap);
    if (!m_heap)
        std::memcpy(m_inline, other.m_inline, kInlineSize);
    other.m_size = 0;
}

void COVEventData::SetU8(size_t offset, uint8_t value) {
    if (Reaches(offset, 1))
        Bytes()[offset] = value;
}

void COVEventData::SetU16(size_t offset, uint16_t value) {
    if (!Reaches(offset, 2))
        return;
    uint8_t* b = Bytes() + offset;
    b[0] = static_cast<uint8_t>(value);
    b[1] = static_cast<uint8_t>(value >> 8);
}

void COVEventData::SetU32(size_t offset, uint32_t value) {
    if (!Reaches(offset, 4))
        return;
    uint8_t* b = Bytes() + offset;
    for (size_t i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(value >> (8 * i));
}

float COVEventData::GetF32(size_t offset) const {
    return std::bit_cast<float>(GetU32(offset));
}

void COVEventData::SetF32(size_t offset, float value) {
    SetU32(offset, std::bit_cast<uint32_t>(value));
}

ObjectId COVEventData::GetId(size_t offset) const {
    if (!Reaches(offset, EVENT_ID_SIZE))
        return ObjectId();
    return ObjectId(GetU16(offset), GetU32(offset + 4));
}

void COVEventData::SetId(size_t offset, const ObjectId& id) {
    if (!Reaches(offset, EVENT_ID_SIZE))
        return;
    SetU16(offset, id.type);
    SetU16(offset + 2, 0);
    SetU32(offset + 4, id.number);
}

CDate COVEventData::GetDate(size_t offset) const {
    CDate date;
    if (!Reaches(offset, EVENT_DATE_SIZE))
        return date;
    date.day = static_cast<int8_t>(GetU8(offset + 4));
    date.month = static_cast<int8_t>(GetU8(offset + 5));
    date.year = static_cast<int16_t>(GetU16(offset + 6));
    return date;
}

void COVEventData::SetDate(size_t offset, const CDate& date) {
    if (!Reaches(offset, EVENT_DATE_SIZE))
        return;
    SetU8(offset + 4, static_cast<uint8_t>(date.day));
    SetU8(offset + 5, static_cast<uint8_t>(date.month));
    SetU16(offset + 6, static_cast<uint16_t>(date.year));
}

CDate COVEventData::GetDueDate() const {
    return Get(EventHead::kDueDate);
}

void COVEventData::SetDueDate(const CDate& date) {
    Set(EventHead::kDueDate, date);
}

std::string COVEventData::GetText(size_t offset, size_t fieldSize) const {
    Reaches(offset, fieldSize);
    std::string text;
    for (size_t i = 0; i < fieldSize && Holds(offset + i, 1); ++i) {
        const char c = static_cast<char>(Bytes()[offset + i]);
        if (c == '\0')
            break;
        text += c;
    }
    return text;
}

void COVEventData::SetText(size_t offset, size_t fieldSize, std::string_view text) {
    if (fieldSize == 0)
        return;
    Reaches(offset, fieldSize);
    const size_t length = std::min(text.size(), fieldSize - 1);
    for (size_t i = 0; i < fieldSize && Holds(offset + i, 1); ++i)
        Bytes()[offset + i] = i < length ? static_cast<uint8_t>(text[i]) : 0;
}

void COVEventData::SetBytes(size_t offset, const uint8_t* bytes, size_t count) {
    Reaches(offset, count);
    for (size_t i = 0; i < count && Holds(offset + i, 1); ++i)
        Bytes()[offset + i] = bytes[i];
}

void COVEventData::GetBytes(size_t offset, uint8_t* out, size_t count) const {
    Reaches(offset, count);
    for (size_t i = 0; i < count; ++i)
        out[i] = Holds(offset + i, 1) ? Bytes()[offset + i] : 0;
}

// ---------------------------------------------------------------------------
// COVEvent

COVEvent::COVEvent(std::unique_ptr<COVEventData> payload)
    : m_payload(payload ? std::move(*payload) : COVEventData(EVENT_HEAD_SIZE)) {}

COVEvent::COVEvent(const COVEvent& m)
    : m_payload(m.Payload().Bytes(), std::min<size_t>(m.GetPayloadSize(), m.Payload().Size())),
      m_netSender(m.m_netSender) {}

COVEvent::COVEvent(size_t payloadSize, uint32_t type, const ObjectId& receiver)
    : m_payload(payloadSize) {
    m_payload.SetTypeId(type);
    m_payload.SetReceiver(receiver);
}

COVEvent::~COVEvent() = default;

uint16_t COVEvent::GetPayloadSize() const {
    return static_cast<uint16_t>(m_payload.Size());
}

uint32_t COVEvent::GetType() const {
    return m_payload.GetTypeId();
}

ObjectId COVEvent::GetExtraId() const {
    return g_nullId;
}

CDate COVEvent::GetDueDate() const {
    return m_payload.GetDueDate();
}

void COVEvent::SetDueDate(const CDate& date) {
    m_payload.SetDueDate(date);
}

namespace {

constexpr uint16_t kHostRequestIdType = 2;
constexpr uint16_t kCountryIdType = 3;
constexpr uint16_t kServerIdType = 8;

// Registered objects and entities take messages through their own message
// handler when they have one; others let the message pass. Where each kind
// of object holds its handler is kept (engine/CastCache.h).
template <class T> int HandToReceiver(T& object, COVEvent& event) {
    static TCastCache<CMessageReceiver, T> receivers;
    if (CMessageReceiver* receiver = receivers.Cast(&object))
        return receiver->HandleMessage(event);
    return EVENT_NOT_HANDLED;
}

// The broadcast chain (net/Receivers.h): in-game menu, main screen (game
// winner), then the game's receivers while a game runs or the front end
// otherwise. Sets runHooks when the hook test follows.
int DeliverBroadcast(COVEvent& event, bool& runHooks) {
    runHooks = false;
    const uint32_t type = event.GetType();

    const int menuAnswer = OfferToSlot(kSlotGameMenu, event);
    if (menuAnswer != EVENT_NOT_HANDLED)
        return menuAnswer;
    if (type == EVT_GAME_WINNER)
        return OfferToSlot(kSlotMainScreen, event);

    if (!IsGameRunning()) {
        runHooks = true;
        return OfferToSlot(kSlotFrontEnd, event);
    }

    OfferToSlot(kSlotScenario, event);
    OfferToSlot(kSlotHostDispatcher, event);
    int answer = g_netSession ? g_netSession->HandleEvent(event) : EVENT_NOT_HANDLED;
    if (answer == EVENT_CONSUMED)
        return EVENT_CONSUMED;

    // Asked after the scenario has seen the message: the game-started
    // message itself opens the rest of the chain.
    if (IsGameStarted()) {
        OfferToSlot(kSlotMap, event);
        OfferToSlot(kSlotGlobals, event);
        OfferToSlot(kSlotYearBook, event);
        answer = OfferToSlot(kSlotGameFrame, event);
        if (answer == EVENT_NOT_HANDLED)
            answer = OfferToSlot(kSlotCountries, event);
    }

    if (type == EVT_START_GAME_TIMER && g_gameTimer && g_gameTimer->eventId != 0) {
        EndWaitingForStart();
        g_gameTimer->Resume();
        return EVENT_CONSUMED;
    }
    runHooks = true;
    return answer;
}

} // namespace

int COVEvent::SendToObject(CIdObject& object) {
    return HandToReceiver(object, *this);
}

int COVEvent::SendToHandler(CEventHandler& handler) {
    return handler.HandleEvent(*this);
}

int COVEvent::SendToEntity(CIdEntity& entity) {
    return HandToReceiver(entity, *this);
}

int COVEvent::RunScriptHooks() {
    // No script hook is ever added, so there is nothing to run.
    return EVENT_NOT_HANDLED;
}

namespace {

// The messages that every machine carries out being carried out here now,
// one within another, and the type of the outermost.
uint32_t g_sharedDepth = 0;
uint32_t g_sharedOuterType = 0;
// The host's deeds made meanwhile (requests to its servers that it sends
// too among them), in the order they were made and sent: each runs here
// once the outermost message is done, where the other machines, which
// receive it after that message, carry it out.
std::deque<std::unique_ptr<COVEvent>> g_heldDeeds;
// The host's held work (HoldHostWork) and requests to its servers that it
// does not send, in the order they were made: each sends what it carries out as it runs, so it
// runs only once every deed sent before it has run here (every held deed:
// the others carry out the deeds first), one at a time.
struct HeldWork {
    std::unique_ptr<COVEvent> request;
    std::function<void()> work;
};
std::deque<HeldWork> g_heldWork;
bool g_heldWorkRunning = false;
// The held deed or request being carried out now.
const COVEvent* g_heldDeedRunning = nullptr;

// The clock's messages, which every machine makes for itself or takes from
// the host's day message: the day, month and year messages, the year's
// second message and the frame's tick.
bool IsClockType(uint32_t type) {
    return type == EVT_TIMER_DATE || type == EVT_TIMER_MONTH || type == EVT_TIMER_YEAR ||
           type == EVT_UNNAMED_177 || type == EVT_TIMER_TICK_LOOP;
}

// A request to the host's servers (the host request dispatcher): the host
// decides there, and its handler reads what it has just carried out; the
// other machines' servers do nothing with it.
bool IsHostRequest(const COVEvent& event) {
    return event.GetReceiver().type == kHostRequestIdType;
}

// A message that every machine carries out: one that is sent from here and
// run here, one that came from another machine (its sender ran it, or the
// host passed it on as it carried it out), one of the clock's, or a held
// deed; not a request to the host's servers.
bool IsCarriedOutEverywhere(const COVEvent& event) {
    if (IsHostRequest(event))
        return false;
    return (event.GetSendFlag() && event.GetLocalFlag()) ||
           event.GetNetSender() != COVEvent::kMadeHere || IsClockType(event.GetType()) ||
           &event == g_heldDeedRunning;
}

// Counts the message as one that every machine carries out while it runs;
// once the outermost is done, the held deeds run, each counted the same way
// (a request alone not), so that a deed one of them makes is held in its
// turn and runs after those made before it.
class CSharedMessageScope {
public:
    explicit CSharedMessageScope(const COVEvent& event) : m_counted(IsCarriedOutEverywhere(event)) {
        if (!m_counted)
            return;
        if (g_sharedDepth == 0)
            g_sharedOuterType = event.GetType();
        ++g_sharedDepth;
    }
    CSharedMessageScope(const CSharedMessageScope&) = delete;
    CSharedMessageScope& operator=(const CSharedMessageScope&) = delete;
    ~CSharedMessageScope() {
        if (m_counted)
            --g_sharedDepth;
    }
    // Runs the held deeds when this was the outermost message.
    void Close() {
        if (!m_counted || g_sharedDepth != 1)
            return;
        for (;;) {
            if (!g_heldDeeds.empty()) {
                std::unique_ptr<COVEvent> deed = std::move(g_heldDeeds.front());
                g_heldDeeds.pop_front();
                g_sharedOuterType = deed->GetType();
                RunHeld(deed.get(), [&deed] { deed->Execute(); });
            } else if (!g_heldWork.empty() && !g_heldWorkRunning) {
                HeldWork held = std::move(g_heldWork.front());
                g_heldWork.pop_front();
                g_heldWorkRunning = true;
                if (held.request)
                    RunHeld(held.request.get(), [&held] { held.request->Execute(); });
                else
                    RunHeld(nullptr, held.work);
                g_heldWorkRunning = false;
            } else {
                break;
            }
        }
    }

private:
    // Runs a held entry outside the message that held it.
    template <typename Run> static void RunHeld(const COVEvent* event, const Run& run) {
        g_sharedDepth = 0;
        const COVEvent* const outer = g_heldDeedRunning;
        g_heldDeedRunning = event;
        run();
        g_heldDeedRunning = outer;
        g_sharedDepth = 1;
    }

    bool m_counted;
};

} // namespace

void (*g_immediateHostDeedWitness)(const COVEvent& deed, uint32_t outerType) = nullptr;

namespace {

// A host's deed carried out at once inside a message that every machine
// carries out, which the hold could not take: named in the debug trace, and
// to the witness.
void NameImmediateHostDeed(const COVEvent& deed, uint32_t outerType) {
#ifndef NDEBUG
    DebugPrint("Host deed %s carried out at once inside %s\n", GetEventTypeName(deed).c_str(),
               GetEventTypeName(outerType).c_str());
#endif
    if (g_immediateHostDeedWitness)
        g_immediateHostDeedWitness(deed, outerType);
}

} // namespace

bool IsSharedMessageRunning() {
    return g_sharedDepth > 0;
}

bool HoldHostWork(std::function<void()> work) {
    if (!work || g_sharedDepth == 0 || !IsHost())
        return false;
    g_heldWork.push_back({nullptr, std::move(work)});
    return true;
}

uint32_t HeldHostDeedCount() {
    return static_cast<uint32_t>(g_heldDeeds.size() + g_heldWork.size());
}

namespace {
int DeliverHere(COVEvent& event);
}

int COVEvent::Execute() {
    const ObjectId receiver = GetReceiver();
    if (receiver == g_nullId)
        return EVENT_NOT_HANDLED;

    // A guest sends no host's type (net/EventAuthority.h): neither sent nor
    // run here, it would part this machine's world from the host's.
    if (m_send && !MaySendFromHere(GetType())) {
        RefuseSendFromHere(GetType());
        return EVENT_NOT_HANDLED;
    }
    // A guest sends what the host may refuse alone, and carries it out when
    // the host's carried-out copy comes back (net/EventAuthority.h).
    if (m_send && m_local && !SenderRunsHere(GetType()))
        m_local = 0;
    // What the host decides and carries out itself (a message it sends and
    // runs, or a request to its own servers) while a message that every
    // machine carries out runs here: the others receive it after that whole
    // message, so it is sent now, in its place among what the host sends,
    // and runs here once that message is done (net/HostDeeds.h). A held
    // request runs whole then, with what it carries out at once.
    const bool hostDeed = m_local && (m_send || IsHostRequest(*this)) && IsHost();
    if (hostDeed && g_sharedDepth > 0) {
        if (std::unique_ptr<COVEvent> held = CreateEventCopy(*this)) {
            // A request the others do not receive is the host's work alone.
            if (m_send) {
                g_scheduler.QueueSend(std::make_unique<COVNetEvent>(*this));
                g_heldDeeds.push_back(std::move(held));
            } else {
                g_heldWork.push_back({std::move(held), {}});
            }
            return EVENT_NOT_HANDLED;
        }
    }
    if (m_send)
        g_scheduler.QueueSend(std::make_unique<COVNetEvent>(*this));
    if (!m_local)
        return EVENT_NOT_HANDLED;
    if (hostDeed && g_sharedDepth > 0)
        NameImmediateHostDeed(*this, g_sharedOuterType);

    CSharedMessageScope shared(*this);
    const int answer = DeliverHere(*this);
    shared.Close();
    return answer;
}

namespace {

// The delivery to the receiver, once the flags have had their say.
int DeliverHere(COVEvent& event) {
    const ObjectId receiver = event.GetReceiver();
    const uint32_t type = event.GetType();
    int answer = EVENT_NOT_HANDLED;
    bool runHooks = true;

    if (receiver == g_broadcastId) {
        answer = DeliverBroadcast(event, runHooks);
        if (!runHooks)
            return answer;
    } else if (receiver.type >= kFirstPlayerIdType) {
        if (CIdObject* object = FindObjectById(receiver)) {
            if (type == EVT_KILL) {
                delete object;
                return EVENT_CONSUMED;
            }
            answer = event.SendToObject(*object);
        } else if (CIdEntity* entity = ResolveId(receiver)) {
            if (type == EVT_KILL) {
                delete entity;
                return EVENT_CONSUMED;
            }
            answer = event.SendToEntity(*entity);
        }
    } else if (receiver.type == kServerIdType || receiver == g_serverId) {
        if (CIdEntity* server = FindGameServer())
            answer = event.SendToEntity(*server);
    } else if (receiver.type == kProvinceIdType) {
        if (CIdEntity* province = ResolveId(receiver))
            answer = event.SendToEntity(*province);
    } else if (receiver.type == kEntityIdType) {
        if (CIdEntity* entity = ResolveId(receiver))
            answer = HandToReceiver(*entity, event);
    } else if (receiver.type == kHostRequestIdType) {
        if (CEventHandler* dispatcher = FindHostDispatcher())
            answer = event.SendToHandler(*dispatcher);
    } else if (receiver.type == kCountryIdType) {
        if (CEventHandler* country = FindCountryHandler(receiver.number))
            answer = event.SendToHandler(*country);
    }

    if (type < g_eventHooks.size() && !g_eventHooks[type].IsEmpty())
        event.RunScriptHooks();
    // EVT_GAME_STARTED on the host (IsHost): the computer player's
    // start-of-game set-up, after every receiver had the message.
    if (type == EVT_GAME_STARTED && receiver == g_broadcastId && IsHost() && g_gameStartedAI)
        g_gameStartedAI();
    return answer;
}

} // namespace

void (*g_gameStartedAI)() = nullptr;

COVSimpleEvent::COVSimpleEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(EVENT_HEAD_SIZE, type, receiver) {}
