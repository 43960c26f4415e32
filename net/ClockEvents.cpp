/*
 * Turns the game timer's counts into animation messages on every machine and into day messages
 * from the host, and moves the calendar by them. Update measures interrupts for the animations and
 * game ticks for the days, gathers fractions of a day and posts the whole ones. AdvanceDays then
 * shows each ending day to the hooks, moves the date and makes the month and year messages. While
 * a month turns, MonthTurnHash answers from one kept hash.
 */
#include "net/ClockEvents.h"

#include <cmath>
#include <optional>

#include "data/WorldStateHash.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/DisplayList.h"
#include "engine/Drawable.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"

std::function<int(COVEvent&)> g_animationDispatch;

namespace {

// The engine's drawables find the ticks of this message through the reader.
const bool g_animationTicksRegistered = [] {
    g_animationTicksReader = [](const COVEvent& event, uint32_t& ticks) {
        if (event.GetType() != EVT_TICK_ANIMATIONS)
            return false;
        ticks = event.Payload().Get(COVTickAnimationsEvent::kElapsed);
        return true;
    };
    return true;
}();

} // namespace

COVTickAnimationsEvent::COVTickAnimationsEvent(uint32_t elapsedInterrupts)
    : COVEvent(kSize, EVT_TICK_ANIMATIONS, g_broadcastId) {
    Payload().Set(kElapsed, elapsedInterrupts);
}

int COVTickAnimationsEvent::Execute() {
    return g_animationDispatch ? g_animationDispatch(*this) : DispatchToDisplayList(*this);
}

namespace {

uint32_t TicksPerDayOfSpeed(uint32_t speed) {
    if (speed >= g_gameSpeedTicksPerDay.size()) {
        DebugPrint("Array bounds violation.\n");
        speed = 0;
    }
    return g_gameSpeedTicksPerDay[speed];
}

} // namespace

int CGameTimer::Update() {
    const uint32_t ticksNow = gameTicks;
    ticksNoted = ticksNow;
    // Read again on each call, so a new speed counts from the next update; the part of a day
    // already gathered stays as it is.
    if (g_config)
        ticksPerDay = TicksPerDayOfSpeed(g_config->GetWord(ConfigOffset::kGameSpeed));

    const uint32_t interruptsNow = interrupts;
    // The unsigned difference survives a wrap of the counter: from 4294967294 to 3 is 5.
    const auto elapsed = static_cast<int32_t>(interruptsNow - interruptsSeen);
    interruptsSeen = interruptsNow;
    // Returning here leaves ticksTaken alone, so the game ticks passed so far still count in a
    // later call.
    if (elapsed < 1)
        return 0;
    ExecuteEvent(std::make_unique<COVTickAnimationsEvent>(static_cast<uint32_t>(elapsed)));

    if (!IsHost())
        return 0;

    // While the earliest dated message is overdue the calendar waits for the
    // scheduler; the ticks of the wait are not made up later.
    const COVEvent* earliest = g_scheduler.PeekTimed();
    // A speed of 0 ticks per day stops the calendar, and the test keeps it out of the division. At
    // 20 ticks per day, 30 ticks add 1.5 days.
    if ((!earliest || earliest->GetDueDate().IsAfter(currentDate)) && ticksPerDay != 0) {
        const auto ticks = static_cast<int32_t>(ticksNow - ticksTaken);
        const double days = static_cast<double>(ticks) / static_cast<double>(ticksPerDay);
        dayFraction = static_cast<float>(static_cast<double>(dayFraction) + days);
    }
    ticksTaken = ticksNow;

    if (!(dayFraction >= 1.0f))
        return 0;
    const float whole = std::trunc(dayFraction);
    // The whole part goes even when the message cannot carry it: 13.25 posts 10 days, keeps 0.25
    // and drops 3.
    dayFraction -= whole;
    const uint32_t days = whole > static_cast<float>(kMaxDaysPerMessage)
                              ? kMaxDaysPerMessage
                              : static_cast<uint32_t>(whole);
    PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, days));
    return 0;
}

ClockHooks g_clockHooks;

namespace {
// While the day message runs, up to its end (dayMessageDone).
bool g_dayMessageRunning = false;

// While the first day of a month ends: the world's hash, once taken.
bool g_inMonthTurn = false;
std::optional<uint64_t> g_monthTurnHash;

// The session's comparison of the month, then the layers above.
void TurnMonth(const CDate& day) {
    g_inMonthTurn = true;
    g_monthTurnHash.reset();
    if (g_netSession)
        g_netSession->NoteMonthTurn(day);
    if (g_clockHooks.monthBegun)
        g_clockHooks.monthBegun(day);
    g_monthTurnHash.reset();
    g_inMonthTurn = false;
}
} // namespace

uint64_t MonthTurnHash() {
    if (!g_inMonthTurn)
        return WorldStateHash();
    // Taken at the first request of the turn; later callers get the same value even if the world
    // has changed in between.
    if (!g_monthTurnHash)
        g_monthTurnHash = WorldStateHash();
    return *g_monthTurnHash;
}

void CGameTimer::AdvanceDays(uint32_t days) {
    CDate& date = currentDate;
    const int month = date.month;
    const int year = date.year;
    g_dayMessageRunning = true;
    if (g_clockHooks.dayClosing)
        g_clockHooks.dayClosing(date);
    for (uint32_t i = 0; i < days; ++i) {
        // The date itself stands still during the loop: from day 4 with 3 days, days 4, 5 and 6
        // end here, and only then does it become day 7.
        CDate day = date;
        day.AddDays(static_cast<int32_t>(i));
        if (g_clockHooks.dayEnding)
            g_clockHooks.dayEnding(day);
        if (day.day == 0)
            TurnMonth(day);
    }
    date.AddDays(static_cast<int32_t>(days));

    const CDate last(0, 0, kLastYear);
    // Past the last date the calendar is held there, without month or year messages; landing
    // exactly on it still makes them.
    if (date.IsAfter(last)) {
        date = last;
    } else {
        const CDate first(0, 0, kFirstYear);
        if (!date.IsNotBefore(first))
            date = first;
        if (date.month != month)
            ExecuteEvent(std::make_unique<COVTimerEvent>(EVT_TIMER_MONTH, g_broadcastId, date));
        if (date.year != year) {
            ExecuteEvent(std::make_unique<COVTimerEvent>(EVT_TIMER_YEAR, g_broadcastId, date));
            ExecuteEvent(std::make_unique<COVSimpleEvent>(EVT_UNNAMED_177, g_broadcastId));
        }
    }
    // Lowered before the hook, so that work run from dayMessageDone no longer finds a day message
    // to wait for.
    g_dayMessageRunning = false;
    if (g_clockHooks.dayMessageDone)
        g_clockHooks.dayMessageDone();
}

bool IsDayMessageRunning() {
    return g_dayMessageRunning;
}

void RunTickLoop() {
    ExecuteEvent(std::make_unique<COVSimpleEvent>(EVT_TIMER_TICK_LOOP, g_broadcastId));
}
