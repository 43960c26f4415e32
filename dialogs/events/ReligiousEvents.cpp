/*
 * Compares the game server's progress values with a threshold and, on the host, starts the
 * religious events that are due. Flags 1 to 4 form a chain, each event waiting for the flag of the
 * one before, while flag 5 stands alone. The same flags, read in table order, give the religion
 * window the name and progress of the next event. A static initialiser hooks the check and both
 * queries into the screens.
 */
#include "dialogs/events/ReligiousEvents.h"

#include <array>
#include <memory>

#include "country/core/Country.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ScreenShellHooks.h"
#include "military/server/GameServer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "windows/economy/ReligionWindow.h"

namespace {

// The comparison is strict: progress of exactly 100 is not yet due, 100.5 is.
constexpr float kDue = 100.0f;
constexpr uint32_t kProtestant = 2;
constexpr uint32_t kReformed = 3;

// The event of each of the flags 1 to 4, in the order they come.
struct NextEvent {
    uint32_t flag;
    const char* nameKey;
};
constexpr std::array<NextEvent, 4> kNextEvents = {
    {{1, "EVENTNAME101"}, {2, "EVENTNAME204"}, {3, "EVENTNAME102"}, {4, "EVENTNAME302"}}};

// FlagSet and Due use the game server unchecked, so callers test g_gameServer first.
bool FlagSet(uint32_t flag) {
    return g_gameServer->GetEventFlag(flag) != 0;
}

bool Due(uint32_t flag) {
    return g_gameServer->GetProgress(flag) > kDue;
}

// "_COVEVT_EXECUTE_EVENT_" of the event to the random-event server, for no
// country, run here: the server hands it on to every machine's object.
void StartEvent(uint32_t number) {
    auto message = std::make_unique<COVDataEvent>(EVT_EXECUTE_EVENT, g_serverId);
    message->Payload().Set(ExecuteEventPayload::kEvent, ObjectId(kEntityIdType, number));
    message->Payload().Set(ExecuteEventPayload::kSubject, ObjectId(0, 0));
    message->Payload().Set(ExecuteEventPayload::kRandom, static_cast<uint32_t>(GameRand()));
    ExecuteEvent(std::move(message));
}

bool HoldsReformedFaith(uint32_t number) {
    const CCountry* country = CountryOfNumber(number);
    return country && (country->m_religion.stateReligion == kProtestant ||
                       country->m_religion.stateReligion == kReformed);
}

const NextEvent* Next() {
    if (!g_gameServer)
        return nullptr;
    for (const NextEvent& next : kNextEvents)
        if (!FlagSet(next.flag))
            return &next;
    return nullptr;
}

} // namespace

void CheckReligiousEvents() {
    if (!g_gameServer || !IsHost())
        return;
    if (!FlagSet(5) && Due(5))
        StartEvent(401);
    if (!FlagSet(1) && Due(1))
        StartEvent(101);
    if (!FlagSet(2) && FlagSet(1) && Due(2))
        StartEvent(204);
    // Until country 8 or country 2 has a Protestant or Reformed state religion, this event waits
    // however high its progress, and event 302 waits behind it.
    if (FlagSet(2) && !FlagSet(3) && (HoldsReformedFaith(8) || HoldsReformedFaith(2)) && Due(3))
        StartEvent(102);
    if (!FlagSet(4) && FlagSet(3) && Due(4)) {
        StartEvent(302);
        // Along with event 302, each country whose state religion is Protestant is sent a change
        // to Reformed. Numbering starts at 1, and numbers without a country are skipped.
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            const CCountry* country = CountryOfNumber(n);
            if (!country || country->m_religion.stateReligion != kProtestant)
                continue;
            auto change =
                std::make_unique<COVDataEvent>(EVT_EXEC_CHANGE_RELIGION, country->GetId());
            change->Payload().Set(ChangeReligionPayload::kCountry, n);
            change->Payload().Set(ChangeReligionPayload::kReligion, kReformed);
            PostAndSendEventNow(std::move(change));
        }
    }
}

std::string GetNextReligiousEventName() {
    const NextEvent* next = Next();
    return next ? g_textDatabase.GetText(next->nameKey) : std::string();
}

float GetNextReligiousEventProgress() {
    const NextEvent* next = Next();
    // Progress 45 gives 0.45. Nothing caps the result here, so 120 gives 1.2.
    return next ? g_gameServer->GetProgress(next->flag) * 0.01f : 0.0f;
}

namespace {

const bool g_registered = [] {
    g_religionEvents.nextEventName = []() -> const char* {
        // The hook hands out a bare pointer, so the text lives in a static string; the pointer
        // holds only until the next call.
        static std::string name;
        name = GetNextReligiousEventName();
        return name.empty() ? nullptr : name.c_str();
    };
    g_religionEvents.nextEventProgress = &GetNextReligiousEventProgress;
    g_screenShellHooks.checkReligiousEvents = &CheckReligiousEvents;
    return true;
}();

} // namespace
