#include "tests/e2e/MenuWalk.h"

namespace e2e {

MenuWalk WalkToGame(ProgramRun& run, const std::string& scenario, int32_t nation, int32_t gameType,
                    uint32_t fromPass) {
    run.env["ORVANDEL_UTC_TIME"] = kWalkClock;
    MenuWalk walk;
    // The main menu's "s"; the set-up swallows its first messages, then
    // chooses.
    walk.lines.push_back(std::to_string(fromPass) + " char 115");
    const uint32_t choosePass = fromPass + 4;
    walk.lines.push_back(std::to_string(choosePass) + " play " + scenario + " " +
                         std::to_string(nation) + " " + std::to_string(gameType));
    walk.gamePass = choosePass + 1;
    return walk;
}

} // namespace e2e
