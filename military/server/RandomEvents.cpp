/*
 * Schedules the countries' random events and carries them, like the history events, from the game
 * server to the event objects. Roll picks an event and posts EVT_EXECUTE_EVENT to g_serverId for a
 * later month; CGameServer hands it through its hook to HandleEvent, and Execute sends it on under
 * the event's own id. There CGameEventObject::HandleMessage calls the carryOut hook. After a
 * random event the host rolls the country's next one, so the draws form a chain. The
 * firedByCommand mark on the shared event object keeps events raised outside that chain from
 * lengthening it.
 */
#include "military/server/RandomEvents.h"

#include <charconv>
#include <cstring>

#include "country/core/Country.h"
#include "country/seams/CountryTick.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/CsvReader.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "military/server/GameServer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/Globals.h"

std::unique_ptr<CRandomEvents> g_randomEvents;
RandomEventHooks g_randomEventHooks;

namespace {

constexpr const char* kEventFile = "db\\RandomEvents.csv";

// The random events that have an object, and the history events.
constexpr uint32_t kRandomEventNumbers[] = {1,  2,  3,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31,
                                            32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                            45, 46, 47, 48, 49, 50, 52, 54, 57, 58, 59};
constexpr uint32_t kHistoryEventNumbers[] = {101, 102, 204, 302, 1101, 401};

void RaiseReformationEvent(int32_t randomNumber);
void RaiseDemarcationEvent(int32_t randomNumber);

// The game server hands the events over; the countries roll their first
// event at the start of the game, which the host alone does.
const bool g_randomEventsRegistered = [] {
    // Both lambdas test g_randomEvents when called, because the registration runs at static
    // initialisation, before the object need exist.
    g_gameServerHooks.randomEvent = [](COVEvent& event) {
        if (g_randomEvents)
            g_randomEvents->HandleEvent(event);
    };
    g_countryTick.rollRandomEvent = [](uint32_t country) {
        if (g_randomEvents)
            g_randomEvents->Roll(country);
    };
    g_raiseReformationEvent = &RaiseReformationEvent;
    g_raiseDemarcationEvent = &RaiseDemarcationEvent;
    return true;
}();

bool RandomEventsOn() {
    return g_config && g_config->GetWord(ConfigOffset::kRandomEvents) != 0;
}

CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

ObjectId EventId(uint32_t number) {
    return ObjectId(kEntityIdType, number);
}

// "_COVEVT_EXECUTE_EVENT_" of the event for the subject with a new random
// value.
std::unique_ptr<COVEvent> ExecuteMessage(const ObjectId& receiver, const ObjectId& event,
                                         const ObjectId& subject) {
    auto message = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, receiver);
    message->Payload().Set(ExecuteEventPayload::kEvent, event);
    message->Payload().Set(ExecuteEventPayload::kSubject, subject);
    // The value is drawn once and travels in the message, so that its receivers work from the same
    // number instead of drawing their own.
    message->Payload().Set(ExecuteEventPayload::kRandom, static_cast<uint32_t>(GameRand()));
    return message;
}

// The cell trimmed of blanks and a carriage return.
std::string Trimmed(const char* cell) {
    std::string text(cell);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    // A cell of blanks is already empty by now, so the loop does not run and substr(0) returns an
    // empty string.
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// The yearly reformation event: event 7 for country 1, marked so that it
// draws no next event of its own.
void RaiseReformationEvent(int32_t randomNumber) {
    constexpr uint32_t kReformationEvent = 7;
    constexpr uint32_t kReformingCountry = 1;
    // The mark must be set before the message runs, since Execute reads and clears it on the way.
    if (CGameEventObject* object = CRandomEvents::FindEvent(kReformationEvent))
        object->firedByCommand = 1;
    auto message = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, g_serverId);
    message->Payload().Set(ExecuteEventPayload::kEvent, EventId(kReformationEvent));
    message->Payload().Set(ExecuteEventPayload::kSubject, MakeCountryId(kReformingCountry));
    message->Payload().Set(ExecuteEventPayload::kRandom, static_cast<uint32_t>(randomNumber));
    ExecuteAndSendEvent(std::move(message));
}

// The demarcation treaty (history event 1101), raised on the host by a
// colony: posted to the game server for no country, which hands it on to
// every machine as it does every history event.
void RaiseDemarcationEvent(int32_t randomNumber) {
    constexpr uint32_t kDemarcationEvent = 1101;
    auto message = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, g_serverId);
    message->Payload().Set(ExecuteEventPayload::kEvent, EventId(kDemarcationEvent));
    message->Payload().Set(ExecuteEventPayload::kSubject, ObjectId(0, 0));
    message->Payload().Set(ExecuteEventPayload::kRandom, static_cast<uint32_t>(randomNumber));
    // Posted here without being sent: Execute on the host sends the event on, and sending this one
    // too would bring it to the other machines' servers twice over.
    PostEventNow(std::move(message));
}

} // namespace

CGameEventObject::CGameEventObject(uint32_t number, int32_t kind) : m_kind(kind) {
    // This id is what FindEvent resolves, so the number alone is enough to reach the object.
    SetIdParts(kEntityIdType, number);
}

int CGameEventObject::HandleMessage(COVEvent& event) {
    if (event.GetType() == EVT_EXECUTE_EVENT && g_randomEventHooks.carryOut)
        g_randomEventHooks.carryOut(*this, event);
    return EVENT_CONSUMED;
}

CRandomEvents::CRandomEvents() {
    CCsvReader reader(kEventFile);
    if (reader.IsOpen()) // a missing file has been shown by the reader
        ReadTable(reader);
    // The hook may supply an object of its own kind; null falls back to the plain one. Whatever it
    // returns must come from new, because the destructor deletes the objects in both lists.
    const auto make = [](uint32_t number, int32_t kind) {
        CGameEventObject* made = g_randomEventHooks.makeEventObject
                                     ? g_randomEventHooks.makeEventObject(number, kind)
                                     : nullptr;
        return made ? made : new CGameEventObject(number, kind);
    };
    for (uint32_t number : kRandomEventNumbers)
        AddLogWindow(make(number, CGameEventObject::kRandomEvent));
    for (uint32_t number : kHistoryEventNumbers)
        AddPopupWindow(make(number, CGameEventObject::kHistoryEvent));
}

CRandomEvents::~CRandomEvents() {
    for (CGameEventObject* object : m_randomEvents)
        delete object;
    for (CGameEventObject* object : m_historyEvents)
        delete object;
}

uint32_t CRandomEvents::ReadTable(CCsvReader& reader) {
    if (!reader.SkipLines(1))
        return 0;
    uint32_t rows = 0;
    // The row's position decides which event gets the name, not the number written in it. If the
    // third row says 4, a line is logged and the name still goes to event 3.
    for (uint32_t number = 1; number <= kEventNumbers; ++number) {
        char numberCell[32] = "";
        char nameCell[128] = "";
        // A failed read ends the table just when it left the cell empty; text that did arrive
        // still counts as a row.
        if (!reader.ReadString(numberCell, sizeof numberCell) && numberCell[0] == '\0')
            break;
        // When the number was the last cell of its line, reading on would take the next row's
        // number for a name, so the name stays empty.
        if (!reader.LastCellEndedLine()) {
            const bool more = reader.ReadString(nameCell, sizeof nameCell);
            if (more && !reader.LastCellEndedLine())
                reader.SkipLines(1); // further cells of the row are not used
        }
        const std::string text = Trimmed(numberCell);
        uint32_t read = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
        // The whole cell must be the number: "7a" stops short of the end and an empty cell is an
        // error, so both are logged.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || read != number)
            AppendToLog(std::string(kEventFile) + ": row " + std::to_string(number) +
                        " names event \"" + text + "\"");
        m_names[number] = Trimmed(nameCell);
        ++rows;
    }
    return rows;
}

const std::string& CRandomEvents::GetEventName(uint32_t number) const {
    // Numbers above the range share entry 0, which ReadTable does not write because its rows start
    // at 1. This gives the returned reference something to refer to.
    return m_names[number <= kEventNumbers ? number : 0];
}

CGameEventObject* CRandomEvents::FindEvent(uint32_t number) {
    return dynamic_cast<CGameEventObject*>(ResolveId(EventId(number)));
}

void CRandomEvents::Roll(uint32_t country) {
    if (!IsHost())
        return;
    const auto months = static_cast<int32_t>(kFirstMonths + GameRand() % kMonthSpread);
    // The cast to unsigned comes before the remainder, so the result lies between 1 and
    // kDrawnNumbers whatever the sign of the random value.
    const uint32_t first = static_cast<uint32_t>(GameRand()) % kDrawnNumbers + 1;
    uint32_t n = first;
    CGameEventObject* object = FindEvent(n);
    // Not every number has an object; kRandomEventNumbers leaves out 4 to 6, for example. The
    // search steps to the next number, going from kDrawnNumbers back to 1, and gives up once it is
    // back at the first, without which it would run for ever if no object existed. An event after
    // a gap therefore comes up more often.
    while (!object) {
        n = n % kDrawnNumbers + 1;
        if (n == first)
            return;
        object = FindEvent(n);
    }
    // The mark belongs to the object, not to the message; left over from an earlier Fire, it would
    // stop this event from drawing the next one.
    object->firedByCommand = 0;
    auto message = ExecuteMessage(g_serverId, EventId(n), MakeCountryId(country));
    CDate due = Today();
    due.AddMonths(months);
    PostEventAtAndSend(std::move(message), due);
}

void CRandomEvents::Fire(uint32_t country, uint32_t n) {
    CGameEventObject* object = n >= 1 ? FindEvent(n) : nullptr;
    if (!object || !CountryOfNumber(country)) {
        DebugPrint("RandomEvents: no event %u for country %u to fire\n", n, country);
        return;
    }
    // The country still has its own pending event. Without the mark Execute would roll another for
    // it, and two chains of events would run side by side from then on.
    object->firedByCommand = 1;
    PostEventNow(ExecuteMessage(g_serverId, EventId(n), MakeCountryId(country)));
}

int CRandomEvents::HandleEvent(COVEvent& event) {
    // Execute sends its messages on under the event's id, so this test keeps them from being
    // executed a second time.
    if (event.GetReceiver() != g_serverId)
        return 0;
    switch (event.GetType()) {
    case EVT_EXECUTE_EVENT:
        Execute(event);
        return 3;
    case EVT_START_EVENT: {
        const COVEventData& payload = event.Payload();
        if (!payload.Holds(StartEventPayload::kCountry))
            return 3;
        const uint32_t number = payload.Get(StartEventPayload::kCountry);
        if (CountryOfNumber(number) && g_randomEventHooks.startEvent)
            g_randomEventHooks.startEvent(number, event);
        return 3;
    }
    default:
        return 0;
    }
}

void CRandomEvents::Execute(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const ObjectId id = payload.Get(ExecuteEventPayload::kEvent);
    auto* object = dynamic_cast<CGameEventObject*>(ResolveId(id));
    if (!object) {
        DebugPrint("RandomEvents: event {%u, %u} without an object\n", id.type, id.number);
        return;
    }
    const ObjectId subject = payload.Get(ExecuteEventPayload::kSubject);
    if (object->GetEventKind() == CGameEventObject::kHistoryEvent) {
        // The host alone hands the event on, to every machine's object with
        // one random value; each machine tells its own player.
        object->country = subject.number;
        if (IsHost())
            ExecuteAndSendEvent(ExecuteMessage(id, id, subject));
        return;
    }
    object->country = subject.number;
    if (!IsHost())
        return;
    // The mark of the console is used up here, so that another country's
    // pending event of the same number still draws that country's next.
    const bool fired = object->firedByCommand != 0;
    object->firedByCommand = 0;
    ExecuteAndSendEvent(ExecuteMessage(id, id, subject));
    // The chain goes on while the option is set and the country exists. The option is tested here
    // and not in Roll, so an event already pending is still carried out after it is switched off,
    // but draws no successor.
    if (id.number <= kEventNumbers && !fired && RandomEventsOn() &&
        subject.type == kCountryObjectType && CountryOfNumber(subject.number))
        Roll(subject.number);
}
