#pragma once
// The one way the end-to-end tests reach a game: the script lines that walk
// the real program's menus from the main menu to a started game.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"

namespace e2e {

// The clock the walks fix (ORVANDEL_UTC_TIME), and the seed it gives.
inline constexpr const char* kWalkClock = "2026 12 5 11 19 30 12 345";
inline constexpr uint32_t kWalkSeed = 2026u * 12 * 5 * 11 * 19 * 30 * 12 * 345;

struct MenuWalk {
    std::vector<std::string> lines; // the script lines of the walk
    uint32_t gamePass = 0;          // the pass from which the game runs
};

// From the main menu to the scenario (a game path without ".ovg") played as
// the nation (1..98) in the game type (0: a single player): "s" opens the
// single-player set-up at fromPass, and the set-up makes its choice. The
// run's clock is fixed (kWalkClock), so the game's seed is kWalkSeed.
//
// Until the set-up screen chooses through its own lists, buttons and
// shields, the choice is the driver's interim "play" line, which the
// program takes only while the set-up is open.
MenuWalk WalkToGame(ProgramRun& run, const std::string& scenario, int32_t nation,
                    int32_t gameType = 0, uint32_t fromPass = 5);

} // namespace e2e
