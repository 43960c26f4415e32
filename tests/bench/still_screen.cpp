// What the real program takes of the machine while it stands still and how
// quickly it ends (release build, real clock, headless, the demo world):
// the processor share of a still map and of a still front end over two
// seconds, the times the main thread rested meanwhile, and the time from a
// lost display to the program's end. Each is reported against its goal:
// a tenth of a core, at least 20 rests in two seconds (the timer's ticks
// come 66 times a second), and an end within a second. A busy machine moves
// these figures: read them from a quiet one.
#include <benchmark/benchmark.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BackgroundRun.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::BackgroundRun;
using e2e::ProgramRun;

constexpr double kShareGoal = 0.10;
constexpr double kRestsGoal = 20;
constexpr double kEndGoalMs = 1000;

std::vector<std::string> StillFrontEnd(ProgramRun&) {
    return {"movie1 keyup 27", "movie2 keyup 27", "100 screenshot ready.bmp"};
}

void StillScreen(benchmark::State& state,
                 const std::function<std::vector<std::string>(ProgramRun&)>& script) {
    double share = 0;
    double rests = 0;
    for (auto _ : state) {
        BackgroundRun run(script);
        const e2e::Stillness still = e2e::MeasureStillness(run, "ready.bmp");
        if (still.share < 0) {
            state.SkipWithError("the screen never came");
            return;
        }
        share = still.share;
        rests = static_cast<double>(still.rests);
        kill(run.Pid(), SIGTERM);
        run.WaitForExit(std::chrono::seconds(30));
    }
    state.counters["share_percent"] = share * 100;
    state.counters["share_goal"] = kShareGoal * 100;
    state.counters["rests"] = rests;
    state.counters["rests_goal"] = kRestsGoal;
    state.SetLabel(share < kShareGoal && rests >= kRestsGoal ? "within its goals"
                                                             : "outside its goals");
}

void BM_StillMap(benchmark::State& state) {
    StillScreen(state, e2e::InGame({"60 click 400 300", "100 screenshot ready.bmp"}));
}
BENCHMARK(BM_StillMap)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StillFrontEnd(benchmark::State& state) {
    StillScreen(state, StillFrontEnd);
}
BENCHMARK(BM_StillFrontEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// From the line that names the lost display to the program's end.
void BM_LostDisplayToEnd(benchmark::State& state) {
    double took = 0;
    for (auto _ : state) {
        BackgroundRun run(e2e::InGame({"60 losedisplay"}));
        if (!run.WaitForStderr("display lost:", std::chrono::seconds(90))) {
            state.SkipWithError("the display was never lost");
            return;
        }
        const auto lost = Clock::now();
        if (run.WaitForExit(std::chrono::seconds(30)) != 2) {
            state.SkipWithError("the program did not end with the lost display's code");
            return;
        }
        took = std::chrono::duration<double, std::milli>(Clock::now() - lost).count();
    }
    state.counters["end_ms"] = took;
    state.counters["end_goal_ms"] = kEndGoalMs;
    state.SetLabel(took < kEndGoalMs ? "within its goal" : "outside its goal");
}
BENCHMARK(BM_LostDisplayToEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
