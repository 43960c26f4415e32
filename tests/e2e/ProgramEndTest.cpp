// How the real program rests and ends on a real clock: a still screen rests
// between the timer's ticks, SIGTERM shuts it down in order, a lost display
// ends it with its own exit code. What these runs take of the machine (the
// processor share, the rests in two seconds, the time to end) depends on
// the machine's load: the still_screen benchmark measures it against its
// goals; the tests hold only what a busy machine cannot break.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/e2e/BackgroundRun.h"
#include "tests/e2e/MenuWalk.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::BackgroundRun;
using e2e::InGame;
using e2e::ProgramRun;

// Limits that only end a hang: a loaded machine can slow a run down many
// times over.
constexpr auto kHangLimit = std::chrono::seconds(60);

// The timer's ticks come a hundred times later than on the game's clock (a
// tick every second and a half): on a machine so busy that a pass of the
// program takes longer than the game's 15 ms tick, the ticks would find the
// main loop always behind and never let it rest; a pass still ends long
// before the next slowed tick.
constexpr const char* kSlowTimer = "ORVANDEL_SLOW_TIMER=100";

// The program's main thread rests (sleeps or waits) again and again while
// the screen stands still and no tick is due; a loop that ran passes back to
// back would not give up the processor of its own accord. Counted until
// twenty rests have been seen, however slow the machine.
bool RestsWhileStill(BackgroundRun& run) {
    const long long before = run.Rests();
    const auto end = Clock::now() + kHangLimit;
    while (Clock::now() < end) {
        if (run.Rests() - before >= 20)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

// A still map (the pointer in the middle of the screen, where the view does
// not scroll) and a still front end rest between the timer's (slowed) ticks
// instead of running passes back to back; SIGTERM then closes the game as
// the window's close does.
TEST(ProgramEnd, AStillScreenRestsAndSigtermShutsDownInOrder) {
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(ProgramRun&)> script;
    };
    const Case cases[] = {
        {"map", InGame({"60 click 400 300", "100 screenshot ready.bmp"})},
        {"front end",
         [](ProgramRun&) {
             std::vector<std::string> script = e2e::kSkipIntroMovies;
             script.push_back("100 screenshot ready.bmp");
             return script;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundRun run(c.script, kSlowTimer);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.WaitForFile("ready.bmp", std::chrono::seconds(90)))
            << "the screen never came: " << run.Stderr();
        EXPECT_TRUE(RestsWhileStill(run)) << "the still screen never rested";

        kill(run.Pid(), SIGTERM);
        EXPECT_EQ(run.WaitForExit(kHangLimit), 0) << run.Stderr();
        const std::string err = run.Stderr();
        // The trace names the signal before the close it brings, so that a
        // run closed from outside says so.
        const size_t signal = err.find("signal 15: the game closes\n");
        const size_t close = err.find("message close 0 shutdown");
        EXPECT_NE(signal, std::string::npos) << err;
        EXPECT_NE(close, std::string::npos) << err;
        EXPECT_LT(signal, close) << err;
        EXPECT_NE(err.find("shutdown done"), std::string::npos) << err;
    }
}

// The display goes away under the running game (the fake loss of the null
// display, the same path as a broken X connection): one line names the
// cause, and the program ends with its own exit code (within a second on a
// quiet machine: the still_screen benchmark times it).
TEST(ProgramEnd, ALostDisplayEndsTheProgramWithItsOwnCode) {
    // The leak check of a sanitizer build at the program's end is the next
    // test's.
    BackgroundRun run(InGame({"60 losedisplay"}), "ASAN_OPTIONS=detect_leaks=0");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForStderr("display lost:", std::chrono::seconds(90))) << run.Stderr();
    EXPECT_EQ(run.WaitForExit(kHangLimit), 2) << run.Stderr();
    const std::string err = run.Stderr();
    const size_t line = err.find("display lost: the script took the display away; the game ends\n");
    EXPECT_NE(line, std::string::npos) << err;
    EXPECT_EQ(err.find("display lost:", line + 1), std::string::npos) << "one line only: " << err;
}

// The same on the virtual clock: the shutdown runs in its order before the
// program ends with the lost display's code.
TEST(ProgramEnd, ALostDisplayStillShutsTheGameDown) {
    ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    walk.lines.push_back(std::to_string(walk.gamePass + 9) + " losedisplay");
    EXPECT_EQ(run.Run(walk.lines), 2) << run.Stderr();
    const int lost = run.IndexOf("display lost: the script took the display away; the game ends");
    EXPECT_GE(lost, 0) << run.Stderr();
    EXPECT_GT(run.IndexOf("message close 0 shutdown"), lost) << run.Stderr();
    EXPECT_GT(run.IndexOf("shutdown done"), lost) << run.Stderr();
}
