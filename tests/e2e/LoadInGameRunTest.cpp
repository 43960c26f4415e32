// A saved game loaded while another game runs, as a player meets it: "The
// Frost Marches" saved as Gerhavn (FRA) is loaded into "The Amber Coast"
// played as Avaris (ENG), through the in-game menu's Load and through the
// console's load. The game goes on as the set-up would start the same file:
// the player leads the nation the file names for him, and the briefing
// closes on the saved game's own end. A file that offers him no nation
// leaves the running game as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
using e2e::kSettingsButton;
constexpr const char* kLoadButton = "400 244";

// The briefings of the two games' standard ends, as the trace gives them.
constexpr const char* kAmberBriefing = "briefing ENG: THE CHRONICLE CLOSES ON DECEMBER 29, 1620.";
constexpr const char* kFrostBriefing = "briefing FRA: THE CHRONICLE CLOSES ON DECEMBER 29, 1600.";

void At(std::vector<std::string>& lines, uint32_t pass, const std::string& action) {
    lines.push_back(std::to_string(pass) + " " + action);
}

// The game's briefing answered and the hint closed, then F12: the console
// takes keys from the pass answered.
uint32_t OpenConsole(std::vector<std::string>& lines, uint32_t gamePass) {
    At(lines, gamePass + 10, std::string("click ") + kBriefingButton);
    At(lines, gamePass + 20, std::string("click ") + e2e::kHintClose);
    At(lines, gamePass + 30, "keydown 123");
    At(lines, gamePass + 31, "keyup 123");
    return gamePass + 32;
}

// The header's block of the nation of the tag in the game file: from
// "<tag> = {" to the first closing brace after it; empty when none.
std::string NationBlock(const std::string& game, const std::string& tag) {
    const size_t header = game.find("header");
    const size_t at = game.find("\n    " + tag + " = {", header);
    if (header == std::string::npos || at == std::string::npos)
        return std::string();
    return game.substr(at, game.find('}', at) - at);
}

// The first run of the program: the Frost Marches as FRA, saved from the
// console as "frost". Fails the calling test when the save does not name
// the player at FRA.
void SaveFrostMarchesAsFra(e2e::ProgramRun& run) {
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\frost_marches", "FRA");
    uint32_t pass = OpenConsole(walk.lines, walk.gamePass);
    pass = e2e::TypeConsoleLine(walk.lines, pass, "save frost");
    At(walk.lines, pass + 20, "close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    ASSERT_GE(run.IndexOf(kFrostBriefing), 0) << run.Stderr();
    const std::string save = e2e::ReadAll(run.PathOf("scenarios/save games/frost.ovg"));
    ASSERT_NE(NationBlock(save, "FRA").find("playername"), std::string::npos) << save;
    ASSERT_EQ(NationBlock(save, "ENG").find("playername"), std::string::npos) << save;
}

// The run's folder as a run of SaveFrostMarchesAsFra left its own (one
// such run serves every road of a test): the saved games beside the frost
// save and the settings file; then the walk into a new game of the Amber
// Coast as ENG (Avaris).
e2e::MenuWalk AmberCoastAfterFrostSaved(const e2e::ProgramRun& frost, e2e::ProgramRun& run) {
    namespace fs = std::filesystem;
    fs::copy(frost.PathOf("scenarios/save games"), run.PathOf("scenarios/save games"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(frost.PathOf("config.ov"), run.PathOf("config.ov"),
                  fs::copy_options::overwrite_existing);
    return e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
}

TEST(ProgramLoadInGame, ASaveOfAnotherGameLoadsAsTheNationItNamesByEitherRoad) {
    e2e::ProgramRun frost;
    SaveFrostMarchesAsFra(frost);
    if (testing::Test::HasFatalFailure())
        return;
    enum class Road { Menu, Console };
    for (const Road road : {Road::Menu, Road::Console}) {
        SCOPED_TRACE(road == Road::Menu ? "the in-game menu" : "the console");
        e2e::ProgramRun run;
        e2e::MenuWalk walk = AmberCoastAfterFrostSaved(frost, run);
        std::vector<std::string>& lines = walk.lines;
        uint32_t pass = walk.gamePass;
        if (road == Road::Menu) {
            At(lines, pass + 10, std::string("click ") + kBriefingButton);
            At(lines, pass + 20, std::string("click ") + e2e::kHintClose);
            At(lines, pass + 30, std::string("click ") + kSettingsButton);
            At(lines, pass + 34, std::string("click ") + kLoadButton);
            pass = e2e::TypeConsoleLine(lines, pass + 36, "frost");
            // A key that nothing answers: the closing menu takes it and goes.
            At(lines, pass, "keydown 16");
            At(lines, pass + 1, "keyup 16");
            // The loaded game's briefing answered, then on to the console.
            pass = OpenConsole(lines, pass + 40);
        } else {
            pass = OpenConsole(lines, pass);
            pass = e2e::TypeConsoleLine(lines, pass, "load frost");
            // The load closed the console with the game it replaced: the
            // loaded game's briefing answered, then the console again.
            pass = OpenConsole(lines, pass + 40);
        }
        // What the game holds after the load, as its own save writes it.
        pass = e2e::TypeConsoleLine(lines, pass, "save after");
        At(lines, pass + 20, "close");
        ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
        EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

        const int first = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
        const int amber = run.IndexOf(kAmberBriefing);
        const int loaded = run.IndexOf("scenario started scenarios\\save games\\frost.ovg running");
        const int frost = run.IndexOf(kFrostBriefing);
        ASSERT_GE(first, 0) << run.Stderr();
        EXPECT_GE(amber, 0) << run.Stderr();
        EXPECT_GT(loaded, first) << run.Stderr();
        // The loaded game's briefing is the saved nation's, with the saved
        // game's end.
        EXPECT_GT(frost, first) << run.Stderr();
        EXPECT_LT(frost, loaded) << run.Stderr();
        const std::string after = e2e::ReadAll(run.PathOf("scenarios/save games/after.ovg"));
        EXPECT_NE(NationBlock(after, "FRA").find("playername"), std::string::npos) << after;
        EXPECT_EQ(NationBlock(after, "ENG").find("playername"), std::string::npos) << after;
    }
}

// A load in play opens the loaded game as the set-up's START would: what
// stood open over the replaced game closes before that game goes, and
// nothing of it stands over the loaded game's briefing. By the console (the
// replaced game's hint and a command menu open, the console typed into) and
// by the in-game menu (the hint open, the menu's Load).
TEST(ProgramLoadInGame, NothingOfTheReplacedGameStaysOpenOverTheLoadedOne) {
    enum class Road { Menu, Console };
    const struct {
        Road road;
        std::vector<std::string> open; // what the load found open
    } roads[] = {
        {Road::Console, {"command menu 1", "in-game menu 0", "console 1"}},
        {Road::Menu, {"command menu 0", "in-game menu 1", "console 0"}},
    };
    e2e::ProgramRun frost;
    SaveFrostMarchesAsFra(frost);
    if (testing::Test::HasFatalFailure())
        return;
    for (const auto& each : roads) {
        SCOPED_TRACE(each.road == Road::Menu ? "the in-game menu" : "the console");
        e2e::ProgramRun run;
        e2e::MenuWalk walk = AmberCoastAfterFrostSaved(frost, run);
        std::vector<std::string>& lines = walk.lines;
        uint32_t pass = walk.gamePass;
        // The briefing's button starts the clock and opens the hint, which
        // stays.
        At(lines, pass + 10, std::string("click ") + kBriefingButton);
        if (each.road == Road::Console) {
            // Fenisrak right-clicked beside the hint: its command menu stands
            // under the pointer while the console takes the keys.
            At(lines, pass + 20, "rclick 600 100");
            At(lines, pass + 24, "keydown 123");
            At(lines, pass + 25, "keyup 123");
            pass = e2e::TypeConsoleLine(lines, pass + 26, "load frost");
        } else {
            At(lines, pass + 20, std::string("click ") + kSettingsButton);
            At(lines, pass + 24, std::string("click ") + kLoadButton);
            pass = e2e::TypeConsoleLine(lines, pass + 26, "frost");
        }
        At(lines, pass + 30, "screenshot loaded.bmp");
        At(lines, pass + 40, "close");
        ASSERT_EQ(run.Run(lines), 0) << run.Stderr();
        EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

        const std::vector<std::string> trace = run.Lines();
        const int frost = run.IndexOf(kFrostBriefing);
        ASSERT_GE(frost, 0) << run.Stderr();
        const auto before = [&](const std::string& prefix) -> std::string {
            for (int i = frost; i-- > 0;)
                if (trace[static_cast<size_t>(i)].rfind(prefix, 0) == 0)
                    return trace[static_cast<size_t>(i)].substr(prefix.size());
            return std::string();
        };
        const std::string closed = before("closing the game's windows: ");
        EXPECT_EQ(closed.find("popups 0"), std::string::npos) << closed << "\n" << run.Stderr();
        for (const std::string& part : each.open)
            EXPECT_NE(closed.find(part), std::string::npos) << closed << "\n" << run.Stderr();
        EXPECT_EQ(before("open at the briefing: "),
                  "popups 0, command menu 0, in-game menu 0, console 0")
            << run.Stderr();
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf("loaded.bmp").string());
        EXPECT_EQ(shot.width, 800) << run.Stderr();
    }
}

// The saved game of another player: it names no nation for the player
// here; it offers the nation he leads (the Amber Coast's ENG) only as long
// as its header keeps that nation. Without it the load is refused, the
// console says so and the running game goes on; with it the player goes on
// leading that nation in the loaded game, with its end.
TEST(ProgramLoadInGame, ASaveNamingNoNationOfThePlayerKeepsHisNationOrIsRefused) {
    e2e::ProgramRun run;
    SaveFrostMarchesAsFra(run);
    if (testing::Test::HasFatalFailure())
        return;
    std::string save = e2e::ReadAll(run.PathOf("scenarios/save games/frost.ovg"));
    // The one player named, at FRA, becomes another.
    const size_t named = save.find(" : ", save.find("playername = \""));
    ASSERT_NE(named, std::string::npos) << save;
    save.replace(named, save.find('"', named) - named, " : Somebody Else");
    std::ofstream(run.PathOf("scenarios/save games/others.ovg"), std::ios::binary) << save;
    const std::string eng = NationBlock(save, "ENG");
    ASSERT_FALSE(eng.empty());
    const size_t at = save.find(eng);
    save.erase(at, save.find('}', at) + 1 - at);
    std::ofstream(run.PathOf("scenarios/save games/noeng.ovg"), std::ios::binary) << save;

    e2e::ConsoleWalk walk = e2e::WalkToConsole(run);
    uint32_t pass = e2e::TypeConsoleLine(walk.lines, walk.consolePass, "load noeng");
    pass = e2e::TypeConsoleLine(walk.lines, pass + 20, "load others");
    At(walk.lines, pass + 40, "close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const int first = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
    const int tried = run.IndexOf("trial scenarios\\save games\\noeng.ovg: loads");
    const int others = run.IndexOf("scenario started scenarios\\save games\\others.ovg running");
    ASSERT_GE(first, 0) << run.Stderr();
    EXPECT_GT(tried, first) << run.Stderr();
    EXPECT_GT(others, tried) << run.Stderr();
    // Between the first start and the other player's game, no game started.
    for (int i = first + 1; i < others; ++i)
        EXPECT_EQ(run.Lines()[static_cast<size_t>(i)].find("scenario started"), std::string::npos)
            << run.Lines()[static_cast<size_t>(i)];
    EXPECT_GT(run.IndexOf("briefing ENG: THE CHRONICLE CLOSES ON DECEMBER 29, 1600."), tried)
        << run.Stderr();
    const std::string log = e2e::ReadAll(run.PathOf("log.txt"));
    EXPECT_NE(log.find("noeng.ovg offers no nation to the player here; the running game goes on"),
              std::string::npos)
        << log;
}

} // namespace
