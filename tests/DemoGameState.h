#pragma once
// The game-wide state a scenario's start-up needs in a test: the country
// tags of the demo world, every nation on the computer, a standard game, a
// game clock and an empty scheduler, the global data made; and its tear-down
// in order, after the scenario the test started; and one day of the game.
#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "world/Globals.h"
#include "world/Scenario.h"

namespace test {

inline void BeginDemoGame() {
    SetCountryTagSource(FindCountryTagOfNumber);
    g_countryController.fill(0);
    g_gameType = 0;
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_scheduler.Clear();
    g_globals.Init();
}

inline void EndDemoGame(std::unique_ptr<CScenario>& scenario) {
    scenario.reset();
    g_globals.Shutdown();
    g_scheduler.Clear();
    g_gameTimer.reset();
    g_countryController.fill(0);
    SetCountryTagSource(nullptr);
}

// One day of the game, as the long runs play it: the day's message, what
// it brings about, the messages for the others and the frame's own work.
inline void PlayGameDay() {
    PostAndSendEventNow(std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
    RunTickLoop();
}

} // namespace test
