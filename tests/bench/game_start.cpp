// From START to the first frame of the game: the real program (headless,
// the demo world, the virtual clock so that the menus pass quickly) walks
// from the main menu to the 1492 world and starts it; the time from its
// trace line "set-up: START" (the set-up took the click on START) to "first
// game frame" (the game's first frame drawn and shown) is taken as the
// lines come. Between them lie the trial of a game that may be damaged (a
// process of its own that reads the game's data and the file), the pass
// that hands the game over and the start itself. The goal is 40 ms in the
// release build for a shipped scenario, which has no trial; a saved game
// (the same world among the saved games) has its trial.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 40.0;

// One start of the game file as the nation; the milliseconds from START to
// the first frame, -1 when the program never got there.
double StartToFirstFrame(const std::string& game, const std::string& nation) {
    e2e::ProgramRun run;
    const std::string saved = "scenarios\\save games\\";
    if (game.starts_with(saved)) {
        // The shipped world, copied among the saved games.
        std::filesystem::copy_file(
            run.PathOf("scenarios/world_1492.ovg"),
            run.PathOf("scenarios/save games/" + game.substr(saved.size()) + ".ovg"));
    }
    e2e::MenuWalk walk = e2e::WalkToGame(run, game, nation);
    walk.lines.push_back(std::to_string(walk.gamePass + 2) + " close");
    std::string script;
    for (const std::string& line : walk.lines)
        script += line + "\n";
    std::ofstream(run.PathOf("bench_script.txt")) << script;
    std::string command = "cd '" + run.Dir().string() + "' && env";
    for (const auto& [name, value] : run.env)
        command += " " + name + "='" + value + "'";
    command += " ORVANDEL_SCRIPT=bench_script.txt '" ORV_PROGRAM "' 2>&1 >/dev/null";
    FILE* lines = popen(command.c_str(), "r");
    if (!lines)
        return -1;
    Clock::time_point start{};
    double took = -1;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, lines)) {
        const std::string line(buffer);
        if (line.starts_with("set-up: START "))
            start = Clock::now();
        else if (line == "first game frame\n" && start != Clock::time_point{})
            took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    pclose(lines);
    return took;
}

void BM_StartToFirstFrame(benchmark::State& state, const char* game, const char* nation,
                          bool withGoal) {
    std::vector<double> times;
    for (auto _ : state) {
        const double took = StartToFirstFrame(game, nation);
        if (took < 0) {
            state.SkipWithError("the game never showed its first frame");
            return;
        }
        times.push_back(took);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["start_ms"] = median;
    if (!withGoal)
        return;
    state.counters["goal_ms"] = kGoalMs;
    state.SetLabel(median <= kGoalMs ? "within its goal" : "slower than its goal");
}
BENCHMARK_CAPTURE(BM_StartToFirstFrame, world_1492, "scenarios\\world_1492", "SPA", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StartToFirstFrame, world_1492_saved, "scenarios\\save games\\world_1492",
                  "SPA", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace
