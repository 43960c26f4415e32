#pragma once
// The game-wide state a scenario's start-up needs in a test: the country
// tags of the demo world, every nation on the computer, a standard game, a
// game clock and an empty scheduler, the global data made; and its tear-down
// in order, after the scenario the test started.
#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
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

} // namespace test
