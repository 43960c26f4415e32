// A frame of the running game: the real program (headless, the virtual
// clock, so that passes follow each other without rest) starts "The Known
// World 1492", begins it, and plays a short and a long stretch of frames at
// the game's pace. The difference of the two runs' times, from the trace
// line "first game frame" to the program's end, divided by the difference
// of their frame counts, is one frame's cost without the start and the
// shutdown. It is printed against a memcpy of the screen's bytes (the cost
// of a frame that only hands over a finished picture): no goal, a figure to
// watch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kShortFrames = 100;
constexpr uint32_t kLongFrames = 600;
// The briefing's button and the hint popup's Close, at their places on
// the 800 x 600 screen.
constexpr const char* kBriefingButton = "511 402";

// Milliseconds from the first game frame to the end of a run that plays the
// given number of frames after the hints; -1 when the game never started.
double PlayFrames(uint32_t frames) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\world_1492", "SPA");
    const uint32_t pass = walk.gamePass;
    walk.lines.push_back(std::to_string(pass + 10) + " click " + kBriefingButton);
    walk.lines.push_back(std::to_string(pass + 20) + " click " + e2e::kHintClose);
    walk.lines.push_back(std::to_string(pass + 30 + frames) + " close");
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
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, lines))
        if (std::strcmp(buffer, "first game frame\n") == 0)
            start = Clock::now();
    pclose(lines);
    if (start == Clock::time_point{})
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ScreenCopyMs() {
    std::vector<uint8_t> from(800 * 600 * 2, 7);
    std::vector<uint8_t> to(from.size());
    constexpr int kCopies = 2000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCopies; ++i) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kCopies;
}

void BM_GameFrame(benchmark::State& state) {
    std::vector<double> frames;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double shortRun = PlayFrames(kShortFrames);
        const double longRun = PlayFrames(kLongFrames);
        if (shortRun < 0 || longRun < 0) {
            state.SkipWithError("the game never showed its first frame");
            return;
        }
        const double frame = std::max(0.0, (longRun - shortRun) / (kLongFrames - kShortFrames));
        frames.push_back(frame);
        ratios.push_back(frame / ScreenCopyMs());
    }
    std::sort(frames.begin(), frames.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["frame_ms"] = frames[frames.size() / 2];
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.SetLabel("a game frame against a copy of the screen's bytes");
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
