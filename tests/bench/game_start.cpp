// From START to the first frame of the game: the real program (headless,
// the demo world, the virtual clock so that the menus pass quickly) walks
// from the main menu to the 1492 world and starts it; the time from its
// trace line "game start" (the pass that loads the chosen game) to "first
// game frame" (that pass's frame drawn and shown) is taken as the lines
// come. The goal is 40 ms in the release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
        if (line == "game start\n")
            start = Clock::now();
        else if (line == "first game frame\n" && start != Clock::time_point{})
            took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    pclose(lines);
    return took;
}

void BM_StartToFirstFrame(benchmark::State& state, const char* game, const char* nation) {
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
    state.counters["goal_ms"] = kGoalMs;
    state.SetLabel(median <= kGoalMs ? "within its goal" : "slower than its goal");
}
BENCHMARK_CAPTURE(BM_StartToFirstFrame, world_1492, "scenarios\\world_1492", "SPA")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace
