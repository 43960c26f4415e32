// A chosen game that may be damaged is tried in a process of its own before
// the real program starts it, as a player meets it: a damaged saved game
// chosen in the single-player set-up starts nothing and the set-up stays
// with its box; one loaded from the console of a running game leaves that
// game running, and a whole one loads after it. The trial's bar shows while
// it runs, and no trial's process outlives the program.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestSupport.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

// A copy of the shipped game among the saved games, whole or damaged: an
// object no reader knows between two of its objects, or cut in the middle
// of a block.
enum class Damage { None, UnknownObject, CutShort };

void WriteSave(const e2e::ProgramRun& run, const std::string& name, Damage damage) {
    std::string game = test::ReadWholeFile(run.PathOf("scenarios/amber_coast.ovg"));
    ASSERT_FALSE(game.empty());
    if (damage == Damage::UnknownObject) {
        const size_t country = game.find("\ncountry");
        ASSERT_NE(country, std::string::npos);
        game.insert(country + 1, "nosuchobject = { a = 1 }\n");
    } else if (damage == Damage::CutShort) {
        game.resize(game.size() / 2);
    }
    std::ofstream(run.PathOf("scenarios/save games/" + name + ".ovg"), std::ios::binary) << game;
}

// The processes still running as a trial of the run: a trial works in the
// root folder, but it holds the run's environment, whose script the run
// names by its path in the run's folder.
std::vector<std::string> TrialsLeft(const std::filesystem::path& folder) {
    std::vector<std::string> left;
    DIR* proc = opendir("/proc");
    if (!proc)
        return left;
    const std::string script = "ORVANDEL_SCRIPT=" + (folder / "e2e_script.txt").string();
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string environment = test::ReadWholeFile("/proc/" + pid + "/environ");
        if (environment.find(script + '\0') == std::string::npos)
            continue;
        const std::string command = test::ReadWholeFile("/proc/" + pid + "/cmdline");
        std::string state = test::ReadWholeFile("/proc/" + pid + "/stat");
        state = state.substr(std::min(state.rfind(')') + 2, state.size()), 1);
        if (command.find("--try-load") != std::string::npos && state != "Z")
            left.push_back(pid);
    }
    closedir(proc);
    return left;
}

// The share of the pixels of the rectangle [left, right) x [top, bottom)
// that two pictures of the whole screen have alike; 0 when either is not
// one.
double SharedPixels(const e2e::Picture& a, const e2e::Picture& b, int left, int top, int right,
                    int bottom) {
    if (a.width != 800 || b.width != 800 || a.height < bottom || b.height < bottom ||
        top >= bottom || left >= right || right > a.width)
        return 0.0;
    int same = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            same += std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y)) ? 1 : 0;
    return static_cast<double>(same) / (static_cast<double>(bottom - top) * (right - left));
}

TEST(ProgramGameTrial, ADamagedSaveChosenInTheSetUpStartsNothing) {
    e2e::ProgramRun run;
    WriteSave(run, "broken", Damage::UnknownObject);
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\save games\\broken", "ENG");
    // The set-up as the player sees it before START (the pass before it).
    walk.lines.push_back(std::to_string(walk.gamePass - 2) + " screenshot setup.bmp");
    walk.lines.push_back("game_trial screenshot trial.bmp");
    walk.lines.push_back(std::to_string(walk.gamePass + 4) + " screenshot refused.bmp");
    walk.lines.push_back(std::to_string(walk.gamePass + 20) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    const std::string file = "scenarios\\save games\\broken.ovg";
    EXPECT_GE(run.IndexOf("trial " + file), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("trial " + file + ": loads")) << run.Stderr();
    EXPECT_GE(run.IndexOf("set-up: START scenarios\\save games\\broken"), 0) << run.Stderr();
    for (const std::string& line : run.Lines())
        EXPECT_EQ(line.find("scenario started"), std::string::npos) << line;
    // The reader's error is the log's, not a box of the running program.
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    const std::string log = e2e::ReadAll(run.PathOf("log.txt"));
    EXPECT_NE(log.find("nosuchobject"), std::string::npos) << log;
    // The bar over the set-up while the trial ran: the bar's place in the
    // strip at the bottom of the screen is the bar's, the set-up above the
    // strip as it was. Then the set-up still shown under the box (at the
    // top, over the nation's history), the bar gone.
    const e2e::Picture setup = e2e::ReadPicture(run.PathOf("setup.bmp").string());
    const e2e::Picture trial = e2e::ReadPicture(run.PathOf("trial.bmp").string());
    const e2e::Picture refused = e2e::ReadPicture(run.PathOf("refused.bmp").string());
    ASSERT_EQ(setup.width, 800) << run.Stderr();
    ASSERT_EQ(trial.width, 800) << run.Stderr();
    ASSERT_EQ(refused.width, 800) << run.Stderr();
    constexpr int kStripTop = 509;
    EXPECT_GT(SharedPixels(trial, setup, 0, 0, 800, kStripTop), 0.95);
    EXPECT_LT(SharedPixels(trial, setup, 170, kStripTop, 630, 600), 0.8) << "the bar";
    EXPECT_LT(SharedPixels(refused, setup, 210, 105, 490, 160), 0.5) << "the box";
    EXPECT_GT(SharedPixels(refused, setup, 0, 200, 800, kStripTop), 0.95);
    EXPECT_GT(SharedPixels(refused, setup, 170, kStripTop, 630, 600), 0.95) << "no bar";
    EXPECT_TRUE(TrialsLeft(run.Dir()).empty());
}

// A saved game's file name may hold a line break (one made by hand or on
// another system): chosen in the set-up, tried and refused, every entry
// that names it stays one line, in the trace and in the log alike, the
// break written as "\n".
TEST(ProgramGameTrial, AChosenGamesNameWithALineBreakIsOneLineInTheTraceAndTheLog) {
    e2e::ProgramRun run;
    WriteSave(run, "two\nlines", Damage::CutShort);
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\save games\\two\nlines", "ENG");
    walk.lines.push_back(std::to_string(walk.gamePass + 20) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    const std::string file = "scenarios\\save games\\two\\nlines";
    EXPECT_GE(run.IndexOf("set-up: START " + file), 0) << run.Stderr();
    EXPECT_GE(run.IndexOf("trial " + file + ".ovg"), 0) << run.Stderr();
    for (const std::string& line : run.Lines())
        EXPECT_NE(line.rfind("lines", 0), 0u) << line;
    const std::string log = e2e::ReadAll(run.PathOf("log.txt"));
    std::istringstream entries(log);
    bool refused = false;
    for (std::string entry; std::getline(entries, entry);) {
        EXPECT_NE(entry.rfind("lines", 0), 0u) << log;
        refused = refused || entry == file + ".ovg is not a whole game file";
    }
    EXPECT_TRUE(refused) << log;
}

// A game file whose name holds the game's path separator "\\" is no file
// the program can open: the set-up's lists leave it out, so that choosing
// the first entry, where its name would stand, starts the Amber Coast and
// no system box "Couldn't open file" is ever shown.
TEST(ProgramGameTrial, AGameNamedWithThePathSeparatorIsNotListedInTheSetUp) {
    e2e::ProgramRun run;
    const std::string amber = test::ReadWholeFile(run.PathOf("scenarios/amber_coast.ovg"));
    ASSERT_FALSE(amber.empty());
    std::ofstream(run.PathOf("scenarios/!a\\b.ovg"), std::ios::binary) << amber;
    std::ofstream(run.PathOf("scenarios/save games/!a\\b.ovg"), std::ios::binary) << amber;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    walk.lines.push_back(std::to_string(walk.gamePass + 40) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    EXPECT_GE(run.IndexOf("scenario started scenarios\\amber_coast.ovg running"), 0)
        << run.Stderr();
}

TEST(ProgramGameTrial, ADamagedSaveLoadedFromTheConsoleLeavesTheGameRunning) {
    e2e::ProgramRun run;
    WriteSave(run, "broken", Damage::UnknownObject);
    WriteSave(run, "cut", Damage::CutShort);
    WriteSave(run, "whole", Damage::None);
    e2e::ConsoleWalk walk = e2e::WalkToConsole(run);
    uint32_t pass = e2e::TypeConsoleLine(walk.lines, walk.consolePass, "load broken");
    pass = e2e::TypeConsoleLine(walk.lines, pass + 10, "load cut");
    walk.lines.push_back(std::to_string(pass + 4) + " screenshot console.bmp");
    pass = e2e::TypeConsoleLine(walk.lines, pass + 10, "load whole");
    walk.lines.push_back(std::to_string(pass + 30) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const int first = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
    const int broken = run.IndexOf("trial scenarios\\save games\\broken.ovg");
    const int cut = run.IndexOf("trial scenarios\\save games\\cut.ovg");
    const int whole = run.IndexOf("trial scenarios\\save games\\whole.ovg: loads");
    const int again = run.IndexOf("scenario started scenarios\\save games\\whole.ovg running");
    ASSERT_GE(first, 0) << run.Stderr();
    EXPECT_GT(broken, first) << run.Stderr();
    EXPECT_GT(cut, broken) << run.Stderr();
    EXPECT_GT(whole, cut) << run.Stderr();
    EXPECT_GT(again, whole) << run.Stderr();
    // Between the first start and the whole one's, no other game started.
    for (int i = first + 1; i < again; ++i)
        EXPECT_EQ(run.Lines()[static_cast<size_t>(i)].find("scenario started"), std::string::npos)
            << run.Lines()[static_cast<size_t>(i)];
    const std::string log = e2e::ReadAll(run.PathOf("log.txt"));
    EXPECT_NE(log.find("broken.ovg could not be read whole; the running game goes on"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("cut.ovg is not a whole game file"), std::string::npos) << log;
    EXPECT_TRUE(TrialsLeft(run.Dir()).empty());
}

// The real reader's own refusals, through the program's trial: a saved game
// whose blocks all close but whose start date's year no game reaches, whose
// global data hold a field no reader knows, or whose start date names no
// month. Each is refused with its reader's error in the log, and the
// running game goes on.
TEST(ProgramGameTrial, TheReadersRefusalsReachTheLogThroughTheTrial) {
    e2e::ProgramRun run;
    const std::string game = test::ReadWholeFile(run.PathOf("scenarios/amber_coast.ovg"));
    const std::string start = "startdate = { year = 1560 month = march day = 0 }";
    const std::string globals = "globaldata = {\n";
    ASSERT_NE(game.find(start), std::string::npos);
    ASSERT_NE(game.find(globals), std::string::npos);
    struct Damage {
        const char* name;
        std::string from;
        std::string to;
        const char* error; // the reader's error, as the log names it
    };
    const Damage damages[] = {
        {"badyear", start, "startdate = { year = 99999 month = march day = 0 }",
         "(Date : Year out of range)"},
        {"wrongfield", globals, globals + "    wrongfield = 3\n", "(Globals : Unexpected field)"},
        {"badmonth", start, "startdate = { year = 1560 month = smarch day = 0 }",
         "(Unknown month)"},
    };
    for (const Damage& damage : damages) {
        std::string damaged = game;
        damaged.replace(damaged.find(damage.from), damage.from.size(), damage.to);
        std::ofstream(run.PathOf(std::string("scenarios/save games/") + damage.name + ".ovg"),
                      std::ios::binary)
            << damaged;
    }
    e2e::ConsoleWalk walk = e2e::WalkToConsole(run);
    uint32_t pass = walk.consolePass;
    for (const Damage& damage : damages)
        pass = e2e::TypeConsoleLine(walk.lines, pass + 10, std::string("load ") + damage.name);
    walk.lines.push_back(std::to_string(pass + 30) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const std::string log = e2e::ReadAll(run.PathOf("log.txt"));
    size_t after = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const int tried =
            run.IndexOf(std::string("trial scenarios\\save games\\") + damage.name + ".ovg");
        EXPECT_GE(tried, 0) << run.Stderr();
        // The reader's error, then the refusal of the file it was found in.
        const size_t error = log.find(damage.error, after);
        const size_t refused =
            log.find(std::string("scenarios\\save games\\") + damage.name +
                         ".ovg could not be read whole; the running game goes on",
                     after);
        ASSERT_NE(error, std::string::npos) << log;
        ASSERT_NE(refused, std::string::npos) << log;
        EXPECT_LT(error, refused) << log;
        after = refused;
    }
    // The game that ran is the only one started.
    for (const std::string& line : run.Lines())
        if (line.find("scenario started") != std::string::npos)
            EXPECT_NE(line.find("amber_coast.ovg"), std::string::npos) << line;
    EXPECT_TRUE(TrialsLeft(run.Dir()).empty());
}

} // namespace
