// A trial's process for the trial tests, in the one mode the shell cannot
// play: it makes itself a trial (platform::BecomeTrialProcess), says so
// with a progress line, and waits to be ended.
#include <chrono>
#include <thread>

#include "platform/TrialProcess.h"

int main() {
    if (!platform::BecomeTrialProcess()) {
        platform::TellTrialCaller("answer not a trial");
        platform::EndTrialProcess(0);
    }
    platform::TellTrialCaller("progress a trial");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    platform::EndTrialProcess(0);
}
