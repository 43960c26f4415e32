/*
 * Builds, runs and tears down whole games on the program's global state. StartProgramGameData
 * comes first, then StartProgramGame for each game, since it replaces the settings and the clock
 * and empties the scheduler itself, and FreeProgramGameData comes last. A failed ASSERT returns
 * only from the helper it is in, so the caller carries on unless it checks for the failure.
 */
#include "tests/frontend/ProgramGames.h"

#include <gtest/gtest.h>

#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/Config.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "frontend/shell/GameStart.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
#include "tests/TestSupport.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace test {

void StartProgramGameData(const std::filesystem::path& dir) {
    CopyDemoWorld(dir);
    // Files already present in the folder are overwritten; without that option the copy would
    // throw on them.
    for (const char* folder : {"map", "config", "gfx"})
        std::filesystem::copy(DemoWorldDir() / folder, dir / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(dir / "scenarios" / "save games");
    platform::ForgetPathCache();
    SetCountryTagSource(FindCountryTagOfNumber);
    ASSERT_EQ(StartWholeGameData().outcome, GameStartupResult::kStarted);
}

void FreeProgramGameData() {
    g_scenario.reset();
    FreeWholeGameData();
    g_scheduler.Clear();
    g_gameTimer.reset();
    g_config.reset();
    // The provinces stay in their global container, so their neighbours are cleared in place.
    for (CProvince& province : g_provinces)
        province.ClearNeighbours();
    SetCountryTagSource(nullptr);
}

void StartProgramGame(const std::string& file, uint32_t seed, const char* player) {
    g_countryController.fill(0);
    g_countryController[96] = 6;
    g_countryController[97] = 5;
    g_countryController[98] = 4;
    if (player) {
        const int32_t number = FindCountryByTag(player);
        // Checked before the number becomes an index: a negative one cast to size_t would lie far
        // outside the table.
        ASSERT_GT(number, 0) << player;
        g_countryController[static_cast<size_t>(number)] = 1;
    }
    g_gameType = 0;
    g_config = std::make_unique<CConfig>();
    g_config->FillDefaults();
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_scheduler.Clear();
    StartGame(file, seed);
    ASSERT_EQ(g_gameStarted, 1) << file;
    g_gameTimer->SetDate(g_globals.startDate);
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
}

} // namespace test
