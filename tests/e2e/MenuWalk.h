#pragma once
// The one way the end-to-end tests reach a game: the script lines that walk
// the real program's menus from the main menu to a started game, clicking
// where a player would.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/GameSeed.h"
#include "tests/e2e/ProgramRun.h"

namespace e2e {

// The clock the walks fix (ORVANDEL_UTC_TIME), and the seed it gives: the
// seed of the games the walks' scripts, pictures and hashes were made in
// (which moment of the game a script's click meets, which battle a year's
// run fights, turns on it).
inline constexpr const char* kWalkClock = "2026 3 1 26 10 22 37 737";
inline constexpr uint32_t kWalkSeed = SeedOfTime({2026, 3, 1, 26, 10, 22, 37, 737});
static_assert(kWalkSeed == 2924172736u, "the walks' scripts were made in this seed's games");

// The hint popup's Close button: the popup opens centred when the
// briefing's button starts the clock (the hints are on in a new settings
// file).
inline constexpr const char* kHintClose = "400 346";

// The middle of the sidebar's game-settings button, which opens the in-game
// menu.
inline constexpr const char* kSettingsButton = "97 580";

// The OK buttons of the tutorial's four lesson panels, as a player who
// follows the lessons meets them (each panel opens a little lower and to the
// right of the one before).
inline constexpr const char* kLessonOk[] = {"463 273", "480 290", "488 313", "519 329"};

// A guest's way from the main menu to the host's lobby on this machine:
// "m", TCP/IP, the address 127.0.0.1 typed, JOIN; the second nation once
// the lobby has the host's file.
inline std::vector<std::string> GuestJoinWalk() {
    std::vector<std::string> script = {"5 char 109", "20 click 400 390"};
    int pass = 35;
    for (const char c : std::string("127.0.0.1"))
        script.push_back(std::to_string(pass++) + " char " + std::to_string(int(c)));
    script.push_back(std::to_string(pass + 5) + " click 400 390");
    script.push_back("lobby_scenario+5 click 334 60");
    return script;
}

struct MenuWalk {
    std::vector<std::string> lines; // the script lines of the walk
    uint32_t gamePass = 0;          // the pass from which the game runs
};

// From the main menu to the game file (a game path without ".ovg":
// "scenarios\<name>" or "scenarios\save games\<name>") played as the nation
// of that tag: "s" opens the single-player set-up at fromPass, then the
// file's entry in its list, the nation's shield and START are clicked. The
// places come from the run's copy of the demo world (the lists show its
// files by name, the shields follow the header's order). The run's clock is
// fixed (kWalkClock), so the game's seed is kWalkSeed. A file or nation the
// set-up would not show fails the calling test.
MenuWalk WalkToGame(ProgramRun& run, const std::string& game, const std::string& nationTag,
                    uint32_t fromPass = 5);

// The walk to a new game of the Amber Coast as England, then on to its
// console: the briefing's button starts the clock, the hint closes and F12
// opens the console, which takes keys from consolePass on.
struct ConsoleWalk : MenuWalk {
    uint32_t consolePass = 0;
};
ConsoleWalk WalkToConsole(ProgramRun& run);

// The script lines that type the text into the console and press Enter,
// one key a pass from the pass given; answers the pass after them.
uint32_t TypeConsoleLine(std::vector<std::string>& lines, uint32_t pass, const std::string& text);

} // namespace e2e
