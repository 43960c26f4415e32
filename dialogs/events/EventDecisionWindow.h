#pragma once
// The event objects: one per event number, registered under {7, number},
// which decide whether the event can happen to a country, pick what it acts
// on, fill its four texts, tell the player and carry it out with ordinary
// game messages. Every random pick comes from the random value R that
// "_COVEVT_EXECUTE_EVENT_" carries, so every machine prepares the same
// event from the same message; only the host carries it out.
//
//   CEventDecisionWindow  the plain object; a short-lived worker for the
//                         historical monarch events
//   CRandomEventWindow    the history events (kind 2): shown to every
//                         machine's own player, carried out by the host
//   CEventLogWindow       the random events (kind 1): shown to the
//                         country's own player, carried out by the host
#include <array>
#include <cstdint>
#include <string>

#include "military/server/RandomEvents.h"

class CCountry;
struct CEventRecord;

class CEventDecisionWindow : public CGameEventObject {
public:
    // The longest texts an event keeps (the terminating byte left out).
    static constexpr size_t kNameLength = 255;
    static constexpr size_t kTextLength = 2047;
    static constexpr size_t kArgumentLength = 255;

    // A worker: no id, number 0 until a record gives it one.
    CEventDecisionWindow();
    // The object of the event number, registered under {7, number}.
    CEventDecisionWindow(uint32_t number, int32_t kind);

    uint32_t GetNumber() const { return m_number; }
    void SetNumber(uint32_t number) { m_number = number; }

    // Clears the arguments, runs the number's prepare step, then Describe.
    void Prepare();
    // Fills the four texts of a valid event from its keys and arguments.
    void Describe();
    // Runs the number's execute step for the country (nothing unless valid).
    void Execute(CCountry* target);
    // The valid flag.
    bool IsAnswered() const { return valid != 0; }

    // The plain object: the event sound only; EVENT_NOT_HANDLED.
    virtual int OnExecuteMessage(COVEvent& event);

    // One historical monarch event for the country set in `target`, a
    // player's: the record's number, its values where the number takes
    // them, then shown to the country's player when it plays at this
    // machine, and carried out when carryOut (the host's part: the effects
    // go to every machine as its messages). Nothing for a computer's
    // country, nor for another machine's player without carryOut; the
    // number is 0 again afterwards.
    void ExecuteRandomEvent(const CEventRecord& record, bool carryOut = true);
    // Only the prepare step of the number for `target` (the values, the
    // subject, the valid flag); true when valid. The number is 0 again
    // afterwards.
    bool PrepareNumber(uint32_t number);

    // The event's two sounds: the number's own, then one by R.
    void PlayEventSound() const;

    // --- state of one execution (see the steps in EventCatalogue.cpp) ---
    CCountry* target = nullptr;
    int32_t random = 0; // R, 31 bits
    std::array<int32_t, 4> values{};
    std::array<std::string, 3> effectArgs;
    std::array<std::string, 3> descriptionArgs;
    uint8_t valid = 0;
    uint32_t subject = 0;

    std::string name;
    std::string description;
    std::string history;
    std::string effect;

private:
    void PrepareOnly();

    uint32_t m_number = 0;
};

// The history events' object: every machine's own player is told, the host
// carries the event out.
class CRandomEventWindow : public CEventDecisionWindow {
public:
    explicit CRandomEventWindow(uint32_t number) : CEventDecisionWindow(number, kHistoryEvent) {}
    int OnExecuteMessage(COVEvent& event) override { return AutoAnswer(event); }
    int AutoAnswer(COVEvent& event);
    // Prepares and carries out the event for the object's own country.
    void FireForOwnCountry();
};

// The random events' object: the country's own player is told, the host
// carries the event out.
class CEventLogWindow : public CEventDecisionWindow {
public:
    explicit CEventLogWindow(uint32_t number) : CEventDecisionWindow(number, kRandomEvent) {}
    int OnExecuteMessage(COVEvent& event) override { return HandleLogEvent(event); }
    int HandleLogEvent(COVEvent& event);
};

// The event object of the number held by the random-event server; null
// when none.
CEventDecisionWindow* FindEventObject(uint32_t number);

// The sound slots of the two event sounds.
constexpr int32_t kEventSoundFirst = 47;
constexpr int32_t kEventSoundSecond = 46;
// The number's own event sound.
int32_t EventSoundOf(uint32_t number);
// The link code shown with a "RANEVENT" notice of an event without subject;
// -1 for none.
int32_t EventLinkCode(uint32_t number);

// --- the catalogue of event numbers (EventCatalogue.cpp) ---
namespace events {
// True when the number has steps (the numbers without any are never valid).
bool HasSteps(uint32_t number);
void RunPrepare(CEventDecisionWindow& event);
void RunDescribe(CEventDecisionWindow& event);
void RunExecute(CEventDecisionWindow& event);
} // namespace events
