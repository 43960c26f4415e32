/*
 * Takes a numbered game event through preparation, wording, notice and execution. Preparation
 * resets the object and settles valid, subject and values, description turns those results into
 * bounded texts, and execution runs the event's steps on the target country; these stages share
 * the object's fields, so their order matters. Execute messages arrive through AutoAnswer and
 * HandleLogEvent, while start messages are played out on a temporary object by ExecuteRandomEvent.
 * In these message paths each machine can show the event, but the host alone executes it. The
 * hooks registered at the end connect all this to the rest of the game.
 */
#include "dialogs/events/EventDecisionWindow.h"

#include <algorithm>
#include <memory>

#include "country/core/Country.h"
#include "country/seams/CountryMissions.h"
#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageLog.h"
#include "engine/CriticalError.h"
#include "engine/DirectSound.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "windows/economy/EventWindow.h"
#include "world/GameNotices.h"
#include "world/Scenario.h"

namespace {

constexpr int32_t kNoticeRandomEvent = 4;     // "RANEVENT"
constexpr int32_t kNoticeHistoricalEvent = 6; // "HISTEVENT"

// The text of the key stem with the event number.
std::string NumberedText(const char* stem, uint32_t number) {
    // The number follows the stem without a separator or padding, so stem "EVENTNAME" with 24
    // looks up "EVENTNAME24".
    return g_textDatabase.GetText(FormatText("%s%u", stem, number));
}

std::string Bounded(std::string text, size_t length) {
    if (text.size() > length)
        text.resize(length);
    return text;
}

// Takes exactly three arguments, the size of effectArgs and descriptionArgs, and caps the finished
// text at kTextLength.
std::string FormatWith(const std::string& format, const std::array<std::string, 3>& args) {
    const FormatArg formatted[] = {args[0], args[1], args[2]};
    DataTextOptions options;
    options.maxLength = CEventDecisionWindow::kTextLength;
    return FormatDataText(format, formatted, options);
}

// The event's own line in the message log, "<name>: <description>", as it
// stands (the notice it posts beside it carries the date).
void AddLogLine(const std::string& name, const std::string& description) {
    AddPlainLogLine(name + ": " + description);
}

// The country played at this machine; null for none.
CCountry* LocalHumanCountry() {
    // The list can hold null entries, so each is tested before use; the first match wins.
    for (CCountry* country : g_countries)
        if (country && country->IsLocalHuman())
            return country;
    return nullptr;
}

CDate Today() {
    return CScenario::GetGameDate();
}

} // namespace

// --- the sound and link tables ---

int32_t EventSoundOf(uint32_t number) {
    // A number outside this list, 0 included, gets the second sound: 3 gives kEventSoundFirst, 4
    // gives kEventSoundSecond.
    static constexpr uint32_t kFirstSoundEvents[] = {1,  2,  3,  8,  9,  11, 12, 14, 15, 30,
                                                     31, 32, 39, 41, 42, 43, 44, 45, 47, 48};
    return std::find(std::begin(kFirstSoundEvents), std::end(kFirstSoundEvents), number) !=
                   std::end(kFirstSoundEvents)
               ? kEventSoundFirst
               : kEventSoundSecond;
}

// The code is handed to the notice that HandleLogEvent posts for an event without a subject.
// Several events can share one, as 24 and 25 both give 2, and -1 stands for an event without a
// link.
int32_t EventLinkCode(uint32_t number) {
    switch (number) {
    case 9:
    case 10:
    case 11:
    case 12:
    case 47:
        return 22;
    case 24:
    case 25:
        return 2;
    case 33:
        return 23;
    case 34:
        return 24;
    case 39:
    case 52:
        return 10;
    case 48:
    case 49:
        return 21;
    default:
        return -1;
    }
}

// --- the plain object ---

CEventDecisionWindow::CEventDecisionWindow() : CGameEventObject(kHistoryEvent) {}

CEventDecisionWindow::CEventDecisionWindow(uint32_t number, int32_t kind)
    : CGameEventObject(number, kind), m_number(number) {}

// Plays two sounds, the first chosen by event number and the second by random, so random must be
// set before the call. Without a sound system it does nothing.
void CEventDecisionWindow::PlayEventSound() const {
    if (!g_sound)
        return;
    g_sound->Play(static_cast<uint32_t>(EventSoundOf(m_number)));
    // The second sound follows the event's own random value, so that no
    // machine draws from the game's shared sequence for a sound.
    g_sound->Play(static_cast<uint32_t>((random >> 4) & 1 ? kEventSoundSecond : kEventSoundFirst));
}

void CEventDecisionWindow::Prepare() {
    PrepareOnly();
    Describe();
}

// For an event that is not valid this returns at once and leaves the texts of an earlier
// description in place, so callers check valid before they use them.
void CEventDecisionWindow::Describe() {
    if (!valid)
        return;
    events::RunDescribe(*this);
    // The arguments are cut before they are formatted in, so one long name cannot use up the room
    // of the whole text.
    for (std::string& arg : effectArgs)
        arg = Bounded(std::move(arg), kArgumentLength);
    for (std::string& arg : descriptionArgs)
        arg = Bounded(std::move(arg), kArgumentLength);
    name = Bounded(NumberedText("EVENTNAME", m_number), kNameLength);
    history = Bounded(NumberedText("EVENTHIST", m_number), kTextLength);
    effect = FormatWith(NumberedText("EVENTEFFE", m_number), effectArgs);
    std::string text = NumberedText("EVENTDESC", m_number);
    // Works on the raw template, before the arguments go in, so text that comes from an argument
    // is not expanded.
    ExpandMasterCall(text);
    description = FormatWith(text, descriptionArgs);
}

// The target is stored even when the event is not valid. A null country is passed on to the steps
// as a null target, which happens when AutoAnswer gets a message naming no country.
void CEventDecisionWindow::Execute(CCountry* country) {
    target = country;
    if (valid)
        events::RunExecute(*this);
}

// Plays the sound and leaves the message unhandled; preparation and execution are not started from
// here.
int CEventDecisionWindow::OnExecuteMessage(COVEvent&) {
    PlayEventSound();
    return EVENT_NOT_HANDLED;
}

namespace {

// R of the message and the country it names (null for none).
int32_t RandomOf(const COVEvent& event) {
    // Dropping the top bit keeps the value from turning negative in the signed field: 0x80000005
    // becomes 5.
    return static_cast<int32_t>(event.Payload().Get(ExecuteEventPayload::kRandom) & 0x7FFFFFFFu);
}

CCountry* CountryOf(const COVEvent& event) {
    const ObjectId subject = event.Payload().Get(ExecuteEventPayload::kSubject);
    if (subject.type != kCountryObjectType || subject.number == 0)
        return nullptr;
    return CountryOfNumber(subject.number);
}

} // namespace

// Handles an event that may concern no country at all: target is then null and country 0, and the
// event still runs. The notice goes to whichever country is played at this machine, not just to
// the one the message names.
int CRandomEventWindow::AutoAnswer(COVEvent& event) {
    if (event.GetType() != EVT_EXECUTE_EVENT)
        return EVENT_NOT_HANDLED;
    // Must precede both the sound and the preparation, which work from the message's value so that
    // machines agree.
    random = RandomOf(event);
    PlayEventSound();
    target = CountryOf(event);
    country = target ? target->GetNumber() : 0;
    // Preparation receives the whole object and could change target, so the message's country is
    // kept aside for the archive and the execution.
    CCountry* remembered = target;
    Prepare();
    if (valid) {
        if (const CCountry* local = LocalHumanCountry()) {
            PostGameMessage2(kNoticeHistoricalEvent, local->GetNumber(), name, description,
                             history);
            AddLogLine(name, description);
        }
        if (remembered)
            remembered->ArchiveGameEvent(GetId(), Today());
        // Every machine handles the message; the host alone carries it out.
        if (IsHost())
            Execute(remembered);
    }
    return EVENT_CONSUMED;
}

// Runs without a message: target and random are used as the caller left them, and execution has no
// host check here, so the caller decides on which machine this may run.
void CRandomEventWindow::FireForOwnCountry() {
    PlayEventSound();
    Prepare();
    if (!valid)
        return;
    if (target && target->IsLocalHuman())
        PostGameMessage1(kNoticeHistoricalEvent, target->GetNumber(), name, description);
    Execute(target);
}

// Handles an event that belongs to one country. Unlike AutoAnswer, it consumes a message without a
// country with no further effect, and it plays the sound only once the event has proved valid.
int CEventLogWindow::HandleLogEvent(COVEvent& event) {
    if (event.GetType() != EVT_EXECUTE_EVENT)
        return EVENT_NOT_HANDLED;
    CCountry* owner = CountryOf(event);
    if (!owner)
        return EVENT_CONSUMED;
    random = RandomOf(event);
    target = owner;
    country = owner->GetNumber();
    Prepare();
    if (!valid)
        return EVENT_CONSUMED;
    PlayEventSound();
    const bool computer = owner->IsComputerControlled();
    // A country under computer control gets no notice or log line, even at its own player's
    // machine, but the event is still archived and executed.
    if (owner->IsLocalHuman() && !computer) {
        const uint32_t number = GetNumber();
        if (subject == 0) {
            PostGameMessage3With(kNoticeRandomEvent, owner->GetNumber(), name, description, effect,
                                 history, EventLinkCode(number));
            AddLogLine(name, description);
        } else if (number > 2) {
            // With a subject, the notice carries that subject in place of a link code. Events 1
            // and 2 with a subject post nothing here and add no log line.
            PostGameMessage3At(kNoticeRandomEvent, owner->GetNumber(), name, description, effect,
                               history, static_cast<int32_t>(subject));
            AddLogLine(name, description);
        }
    }
    owner->ArchiveGameEvent(GetId(), Today());
    if (IsHost())
        Execute(owner);
    return EVENT_CONSUMED;
}

// --- the historical monarch events ---

void CEventDecisionWindow::PrepareOnly() {
    // Clears what an earlier run left, since one object can be prepared repeatedly. Valid starts
    // at 0, so a number without steps stays invalid; values is not cleared here.
    for (std::string& arg : effectArgs)
        arg.clear();
    for (std::string& arg : descriptionArgs)
        arg.clear();
    valid = 0;
    subject = 0;
    if (events::HasSteps(m_number))
        events::RunPrepare(*this);
}

// Tests whether an event could happen now, without wording or executing it. The number is set just
// for the call and ends at 0, not at its former value, while valid, subject and the arguments keep
// the results.
bool CEventDecisionWindow::PrepareNumber(uint32_t number) {
    m_number = number;
    PrepareOnly();
    m_number = 0;
    return valid != 0;
}

// Plays a start message's event for a player's country. The target must be set beforehand; a
// machine that neither plays the country nor carries the event out leaves at once. Each way out
// resets m_number to 0.
void CEventDecisionWindow::ExecuteRandomEvent(const CEventRecord& record, bool carryOut) {
    m_number = record.number;
    if (!target || !target->IsPlayedByAPlayer() || (!target->IsLocalHuman() && !carryOut)) {
        m_number = 0;
        return;
    }
    const auto prepareOnly = [this] { PrepareOnly(); };
    bool run = false;
    switch (m_number) {
    case 10:
        // Preparation comes first because it resets valid and subject; what the record supplies is
        // written over its result. The same order holds for 24 and 50.
        prepareOnly();
        values = {static_cast<int32_t>(record.value), static_cast<int32_t>(record.p1),
                  static_cast<int32_t>(record.p2), static_cast<int32_t>(record.p3)};
        valid = 1;
        run = true;
        break;
    case 24:
        prepareOnly();
        values[0] = 25;
        values[1] = static_cast<int32_t>(record.p1);
        // The event needs an existing country behind p1; 0 or an unknown number makes it invalid,
        // and nothing is worded, executed or shown.
        valid = record.p1 != 0 && CountryOfNumber(record.p1) ? 1 : 0;
        run = valid != 0;
        break;
    case 50: {
        prepareOnly();
        values[0] = static_cast<int32_t>(record.p2);
        values[1] = static_cast<int32_t>(record.p1);
        const CCountry* other = record.p2 != 0 ? CountryOfNumber(record.p2) : nullptr;
        valid = other ? 1 : 0;
        // The other country's capital becomes the subject, so this is read only after the country
        // has been found.
        if (other)
            subject = static_cast<uint32_t>(other->GetCapitalId());
        run = valid != 0;
        break;
    }
    // These events take just their number from the record; their own preparation steps decide
    // whether they are valid.
    case 1:
    case 7:
    case 11:
    case 13:
    case 15:
    case 17:
    case 18:
    case 25:
    case 26:
    case 27:
    case 28:
    case 33:
    case 35:
    case 36:
    case 38:
    case 40:
    case 41:
    case 52:
    case 57:
    case 58:
        prepareOnly();
        run = true;
        break;
    default:
        break;
    }
    if (run && valid) {
        // Describe is called directly, because Prepare would run PrepareOnly again and wipe the
        // valid and subject set from the record. Wording also comes before execution, so the texts
        // describe the world as it was before the effects.
        Describe();
        if (carryOut)
            Execute(target);
        // The host stops here for a country played at another machine, as that machine shows the
        // notice itself.
        if (!target->IsLocalHuman()) {
            m_number = 0;
            return;
        }
        // The listed events post their notice with the subject attached, and the others post it
        // plain: event 1 passes its subject, event 10 does not.
        switch (m_number) {
        case 1:
        case 7:
        case 27:
        case 35:
        case 36:
        case 57:
        case 58:
            PostGameMessage3At(kNoticeRandomEvent, target->GetNumber(), name, description, effect,
                               history, static_cast<int32_t>(subject));
            break;
        default:
            PostGameMessage3(kNoticeRandomEvent, target->GetNumber(), name, description, effect,
                             history);
            break;
        }
    }
    m_number = 0;
}

// Gives null when no object is found or when it is of another class.
CEventDecisionWindow* FindEventObject(uint32_t number) {
    return dynamic_cast<CEventDecisionWindow*>(CRandomEvents::FindEvent(number));
}

// --- the seams: the server's event objects, the monarch events, the
// country's look-up of an event ---

namespace {

// The event object under the id, null for an id of another kind or none.
const CEventDecisionWindow* EventObjectOf(const ObjectId& id) {
    if (id.type != kEntityIdType)
        return nullptr;
    return dynamic_cast<const CEventDecisionWindow*>(ResolveId(id));
}

// The values the player's machine computes for the event (the same pick
// as there: the same world, the same number from the message).
int32_t RandomOfStart(uint32_t number, const ObjectId& monarch, const CDate& due) {
    // Unsigned products wrap at 32 bits and the mask keeps the result non-negative. Month 2 and
    // day 3 contribute 62 ^ 3 = 61. Both machines must use identical inputs and constants, or
    // their picks would differ.
    return static_cast<int32_t>((number * 2654435761u ^ monarch.number * 40503u ^
                                 static_cast<uint32_t>(due.year) * 389u ^ due.month * 31u ^
                                 due.day) &
                                0x7FFFFFFFu);
}

// The variable exists to run this function once during static initialisation, which fills the hook
// tables.
const bool g_registered = [] {
    g_randomEventHooks.makeEventObject = [](uint32_t number, int32_t kind) -> CGameEventObject* {
        // The kind picks the message handling: kRandomEvent gets the class that requires a
        // country, any other kind the one that can do without. The caller receives the raw pointer
        // from new.
        if (kind == CGameEventObject::kRandomEvent)
            return new CEventLogWindow(number);
        return new CRandomEventWindow(number);
    };
    g_randomEventHooks.carryOut = [](CGameEventObject& object, COVEvent& event) {
        if (auto* window = dynamic_cast<CEventDecisionWindow*>(&object))
            window->OnExecuteMessage(event);
    };
    g_randomEventHooks.startEvent = [](uint32_t countryNumber, COVEvent& event) {
        CCountry* owner = CountryOfNumber(countryNumber);
        // A player's event: the host carries it out, whoever plays the
        // country, and its effects reach every machine as the host's
        // messages (a player's machine that ran them itself would send the
        // host's types); the player's own machine shows it.
        if (!owner || !owner->IsPlayedByAPlayer() || (!owner->IsLocalHuman() && !IsHost()))
            return;
        const COVEventData& payload = event.Payload();
        CEventRecord record;
        record.number = payload.Get(StartEventPayload::kNumber);
        record.value = payload.Get(StartEventPayload::kValue);
        record.monarch = payload.Get(StartEventPayload::kEvent);
        record.p1 = payload.Get(StartEventPayload::kParameters[0]);
        record.p2 = payload.Get(StartEventPayload::kParameters[1]);
        record.p3 = payload.Get(StartEventPayload::kParameters[2]);
        record.text = payload.Get(StartEventPayload::kText);
        // A temporary object keeps the registered event objects untouched. Target and random must
        // both be set before the call below, which reads them.
        CEventDecisionWindow worker;
        worker.target = owner;
        // Its picks come from the message, not from the game's shared
        // sequence: the host and the player's machine prepare the same
        // event.
        worker.random = RandomOfStart(record.number, record.monarch, event.GetDueDate());
        // On the host this executes the event, and also shows it if the country is played there;
        // on the player's own machine elsewhere it only shows it.
        worker.ExecuteRandomEvent(record, IsHost());
    };
    g_countryMissions.findGameEvent = [](const ObjectId& id, GameEventFacts& facts) {
        const CEventDecisionWindow* object = EventObjectOf(id);
        if (!object)
            return false;
        // The texts are those of the object's last description; on a false return facts is left
        // unchanged.
        facts.kind = object->GetEventKind();
        facts.name = object->name;
        facts.text = object->description;
        facts.value = object->effect;
        return true;
    };
    // The event window lists an event by what the object holds now; the
    // events here offer no choices of their own.
    g_eventWindowEvents.findEvent = [](const ObjectId& id, EventView& view) {
        const CEventDecisionWindow* object = EventObjectOf(id);
        if (!object)
            return false;
        view.answered = object->IsAnswered();
        view.name = object->name;
        view.description = object->description;
        view.choices.clear();
        return true;
    };
    return true;
}();

} // namespace
