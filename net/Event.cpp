#include "net/Event.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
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

// Sets a value for a scope and gives the one before back on every way out.
template <typename T> class CScopedValue {
public:
    CScopedValue(T& place, T value) : m_place(place), m_before(place) { m_place = value; }
    CScopedValue(const CScopedValue&) = delete;
    CScopedValue& operator=(const CScopedValue&) = delete;
    ~CScopedValue() { m_place = m_before; }

private:
    T& m_place;
    T m_before;
};

// A held request to the host's servers that it does not send, or held work
// (HoldHostWork).
struct HeldWork {
    std::unique_ptr<COVEvent> request;
    std::function<void()> work;
};

// The hold: what the host carries out itself while a message that every
// machine carries out runs here, kept until the outermost such message is
// done. The held deeds (requests to its servers that it sends too among
// them), sent as they were made, run in that order: the other machines,
// which receive them after that message, carry them out there. The held
// work and the requests it does not send, in the order they were made, send
// what they carry out as they run, so each runs only once every held deed
// has run here (the others carry those out first), one at a time.
//
// One loop at the outermost message's end runs them one after another. An
// entry runs outside every message (depth 0), a held deed counted as a
// message that every machine carries out, so that a deed it makes is held
// in its turn, after those held before it; the loop, not the entry, takes
// the next one, and the stack stays as deep for a thousand entries as for
// one. Whatever way an entry leaves, the depth, the entry running and the
// work's running mark come back as they were; an entry that throws drops
// whatever is still held, so that no later deed waits behind it.
class CHostHold {
public:
    // A message that every machine carries out runs here (up to the end of
    // the entries it held).
    bool IsOpen() const { return m_depth > 0; }
    // The outermost such message's type, or the held deed's that runs.
    uint32_t OuterType() const { return m_outerType; }
    bool IsRunning(const COVEvent& event) const { return &event == m_running; }
    uint32_t Count() const { return static_cast<uint32_t>(m_deeds.size() + m_work.size()); }

    void HoldDeed(std::unique_ptr<COVEvent> deed) { m_deeds.push_back(std::move(deed)); }
    void HoldWork(HeldWork work) { m_work.push_back(std::move(work)); }
    uint32_t Drop() {
        const uint32_t dropped = Count();
        m_deeds.clear();
        m_work.clear();
        return dropped;
    }

    // A message that every machine carries out begins and ends.
    void Enter(uint32_t type) {
        if (m_depth == 0)
            m_outerType = type;
        ++m_depth;
    }
    void Leave() {
        if (m_depth > 0)
            --m_depth;
    }
    // The message that ends now is the outermost, and no held entry: a held
    // deed leaves the next entry to the loop that runs it.
    bool IsOutermost(const COVEvent& event) const { return m_depth == 1 && !IsRunning(event); }

    // An entry that throws leaves the rest to the scope of the message that
    // held them (CSharedMessageScope), which drops it.
    void RunHeld() {
        for (;;) {
            if (!m_deeds.empty()) {
                std::unique_ptr<COVEvent> deed = std::move(m_deeds.front());
                m_deeds.pop_front();
                m_outerType = deed->GetType();
                RunEntry(deed.get(), [&deed] { deed->Execute(); });
            } else if (!m_work.empty() && !m_workRunning) {
                HeldWork held = std::move(m_work.front());
                m_work.pop_front();
                const CScopedValue<bool> running(m_workRunning, true);
                if (held.request)
                    RunEntry(held.request.get(), [&held] { held.request->Execute(); });
                else
                    RunEntry(nullptr, held.work);
            } else {
                return;
            }
        }
    }

private:
    // Runs a held entry outside the message that held it.
    template <typename Run> void RunEntry(const COVEvent* entry, const Run& run) {
        const CScopedValue<uint32_t> depth(m_depth, 0);
        const CScopedValue<const COVEvent*> running(m_running, entry);
        run();
    }

    // The messages that every machine carries out running here now, one
    // within another.
    uint32_t m_depth = 0;
    uint32_t m_outerType = 0;
    std::deque<std::unique_ptr<COVEvent>> m_deeds;
    std::deque<HeldWork> m_work;
    bool m_workRunning = false;
    // The held deed or request being carried out now.
    const COVEvent* m_running = nullptr;
};

CHostHold g_hold;

// A message that every machine carries out: one that is sent from here and
// run here, one that came from another machine (its sender ran it, or the
// host passed it on as it carried it out), one of the clock's, or a held
// deed; not a request to the host's servers.
bool IsCarriedOutEverywhere(const COVEvent& event) {
    if (IsHostRequest(event))
        return false;
    return (event.GetSendFlag() && event.GetLocalFlag()) ||
           event.GetNetSender() != COVEvent::kMadeHere || IsClockType(event.GetType()) ||
           g_hold.IsRunning(event);
}

// Counts the message as one that every machine carries out while it runs;
// the outermost runs the held entries as it closes. The outermost, left by
// an exception (its own or a held entry's), drops what is still held,
// which would otherwise run after another message: the one guard of the
// hold against a throw.
class CSharedMessageScope {
public:
    explicit CSharedMessageScope(const COVEvent& event)
        : m_event(event), m_counted(IsCarriedOutEverywhere(event)),
          m_exceptions(m_counted ? std::uncaught_exceptions() : 0) {
        if (m_counted)
            g_hold.Enter(event.GetType());
    }
    CSharedMessageScope(const CSharedMessageScope&) = delete;
    CSharedMessageScope& operator=(const CSharedMessageScope&) = delete;
    ~CSharedMessageScope() {
        if (!m_counted)
            return;
        if (std::uncaught_exceptions() > m_exceptions && g_hold.IsOutermost(m_event))
            g_hold.Drop();
        g_hold.Leave();
    }
    // Runs the held entries when this is the outermost message.
    void Close() {
        if (m_counted && g_hold.IsOutermost(m_event))
            g_hold.RunHeld();
    }

private:
    const COVEvent& m_event;
    bool m_counted;
    int m_exceptions;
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
    return g_hold.IsOpen();
}

bool HoldHostWork(std::function<void()> work) {
    if (!work || !g_hold.IsOpen() || !IsHost())
        return false;
    g_hold.HoldWork({nullptr, std::move(work)});
    return true;
}

uint32_t HeldHostDeedCount() {
    return g_hold.Count();
}

uint32_t DropHeldHostDeeds() {
#ifndef NDEBUG
    // Outside every message the hold is empty: the outermost message ran
    // what it held, or dropped it when an exception left it. What is held
    // there was lost on the way, and would go without a word.
    if (!g_hold.IsOpen() && g_hold.Count() > 0) {
        std::fprintf(stderr, "the game ended outside a message with %u host deeds held\n",
                     g_hold.Count());
        std::abort();
    }
#endif
    return g_hold.Drop();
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
    if (hostDeed && g_hold.IsOpen()) {
        if (std::unique_ptr<COVEvent> held = CreateEventCopy(*this)) {
            // A request the others do not receive is the host's work alone.
            if (m_send) {
                g_scheduler.QueueSend(std::make_unique<COVNetEvent>(*this));
                g_hold.HoldDeed(std::move(held));
            } else {
                g_hold.HoldWork({std::move(held), {}});
            }
            return EVENT_NOT_HANDLED;
        }
    }
    if (m_send)
        g_scheduler.QueueSend(std::make_unique<COVNetEvent>(*this));
    if (!m_local)
        return EVENT_NOT_HANDLED;
    if (hostDeed && g_hold.IsOpen())
        NameImmediateHostDeed(*this, g_hold.OuterType());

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
