#include "platform/ProgramEnd.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "platform/EventPump.h"
#include "platform/ScriptedInput.h"
#include "platform/SdlLibrary.h"

namespace platform {

namespace {

std::atomic<bool> g_displayLost{false};
// Set once main has returned (or exit was called): a signal then ends the
// program at once instead of asking a main loop that is gone.
std::atomic<bool> g_exiting{false};
// Set while the game's shutdown runs: a deadline that comes meanwhile lets
// it finish (a sanitizer build frees a large world slowly on a busy
// machine) and only cuts a hang.
std::atomic<bool> g_shuttingDown{false};

constexpr auto kSignalDeadline = std::chrono::seconds(3);
// A lost display posts the quit at once; the main loop takes it at its next
// pass, which on a busy machine (a sanitizer build's first game frames, with
// many programs sharing two cores) came later than three seconds: the
// deadline only cuts a loop that hangs.
constexpr auto kDisplayLostDeadline = std::chrono::seconds(10);

// What a shutdown under way and then the program's exit handlers are given
// once the deadline has come: what is left (freeing the world, the
// libraries' own ends, a sanitizer build's leak check of a large world)
// takes its time on a busy machine; only a hang is cut.
constexpr auto kEndingDeadline = std::chrono::seconds(30);

// Ends the program with the code after the time unless it ended before.
void EndAfter(std::chrono::milliseconds time, int code) {
    try {
        std::thread([time, code] {
            std::this_thread::sleep_for(time);
            const auto until = std::chrono::steady_clock::now() + kEndingDeadline;
            while ((g_shuttingDown.load() || g_exiting.load()) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::fflush(stderr);
            _exit(code);
        }).detach();
    } catch (const std::system_error&) {
        _exit(code);
    }
}

void TakeSignals(sigset_t signals) {
    bool first = true;
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            continue;
        if (!first || g_exiting.load())
            _exit(128 + signal);
        first = false;
        // Named in the trace: a close that no script line and no window
        // asked for is told from one that they did.
        Trace("signal " + std::to_string(signal) + ": the game closes");
        PostWindowMessage({MessageType::Quit, 0, 0, 0, 0, 0});
        EndAfter(kSignalDeadline, 128 + signal);
    }
}

} // namespace

void InstallEndSignals() {
    // SDL keeps its hands off the two signals.
    KeepSdlOffEndSignals();
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    static const bool exitNoted = [] { return std::atexit([] { g_exiting.store(true); }) == 0; }();
    (void)exitNoted;
    try {
        std::thread(TakeSignals, signals).detach();
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

void ReportDisplayLost(const std::string& cause) {
    if (g_displayLost.exchange(true))
        return;
    std::fprintf(stderr, "display lost: %s; the game ends\n", cause.c_str());
    std::fflush(stderr);
    EndAfter(kDisplayLostDeadline, kExitDisplayLost);
    PostWindowMessage({MessageType::Quit, 0, 0, 0, 0, 0});
}

void NoteShutdownBegun() {
    g_shuttingDown.store(true);
}

bool DisplayLost() {
    return g_displayLost.load();
}

int ProgramExitCode(int code) {
    return DisplayLost() ? kExitDisplayLost : code;
}

} // namespace platform
