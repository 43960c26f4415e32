#pragma once
// The clock messages: the game clock's ticks become animation ticks and day
// messages, and the day messages move the calendar and make the month and
// year messages.
//
// Days advance only through the day message ("_COVEVT_TIMER_DATE_"), which
// the host sends to every machine, so every machine steps its calendar in
// the same order; each machine makes its own month and year messages.
#include <cstdint>
#include <functional>

#include "net/Event.h"

class CDate;
class CGameTimer;

// The most days one day message carries; the rest of a longer stall is
// dropped.
constexpr uint32_t kMaxDaysPerMessage = 10;

// The calendar's bounds: day 0 of January 1492 and of January 1793.
constexpr int kFirstYear = 1492;
constexpr int kLastYear = 1793;

// "_COVEVT_TICK_ANIMATIONS_" for everybody: the timer interrupts since the
// last one. Never sent: carrying it out hands it to the animation dispatch.
class COVTickAnimationsEvent : public COVEvent {
public:
    static constexpr size_t kSize = 24;
    static constexpr PayloadField<uint32_t> kElapsed{"elapsed", 20};
    static constexpr PayloadFieldInfo kFields[] = {kElapsed};

    explicit COVTickAnimationsEvent(uint32_t elapsedInterrupts);
    uint32_t GetElapsed() const { return Payload().Get(kElapsed); }
    int Execute() override;
};

// Where animation ticks go instead of the display list's event dispatch
// (DispatchToDisplayList); empty: to the display list.
extern std::function<int(COVEvent&)> g_animationDispatch;

// What the layers above do as the calendar moves, at the same moment of the
// game on every machine, inside a day message. dayClosing, first, once a
// message: the checks of the day that ends (today's date, before the date
// moves) on what the day brought about (a treasury in debt, an alliance past
// its date). Every machine has carried out the whole day there: the host's
// clock makes the next day once today's messages have run, and a guest has
// the host's messages of the day before the day message that ends it. A
// frame's tick, which each machine runs at its own pace among the day's
// messages, would read the day half done on one machine and whole on
// another. What the host decides in a check is posted, or waits for
// dayMessageDone. dayEnding, for each day that ends, before the date moves:
// the countries note whether they were at war or at peace on the day (their
// only note of it). monthBegun, after that,
// when the day is the first of a month: everything the host did as the
// month began, and sent, has been carried out on every machine by then (the
// network session has taken the world-state hash there to compare the
// machines' worlds, CNetSession::NoteMonthTurn, and the main loop traces
// the same hash, MonthTurnHash). dayMessageDone, once the day message's
// month and year messages have run: the host's own work of the day that
// sends what it decides (the countries' revolt checks), carried out where
// the other machines receive it, after the whole day message. Empty:
// nothing.
struct ClockHooks {
    void (*dayClosing)(const CDate& today) = nullptr;
    void (*dayEnding)(const CDate& day) = nullptr;
    void (*monthBegun)(const CDate& date) = nullptr;
    void (*dayMessageDone)() = nullptr;
};
// Constant-initialised (all null) before any registration runs.
extern ClockHooks g_clockHooks;
// The world-state hash (data/WorldStateHash.h) of the month whose first day
// ends now: taken once while that moment runs, for the network session's
// comparison of the machines' worlds (CNetSession::NoteMonthTurn, before
// monthBegun) and the layers above alike; at any other moment taken afresh.
uint64_t MonthTurnHash();
// True while a day message runs, from its day's close to its month and
// year messages (a check that waits for dayMessageDone is due at its end).
bool IsDayMessageRunning();

// CGameTimer::Update and CGameTimer::AdvanceDays are defined in ClockEvents.cpp.

// The end of every frame of the game and the front end: carries out
// "_COVEVT_TIMER_TICK_LOOP_" for everybody at once on this machine only.
void RunTickLoop();
