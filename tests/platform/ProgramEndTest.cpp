// The end signals at any moment of the program's life.
#include "platform/ProgramEnd.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Once main has returned, the game's message queue goes with the other
// statics: a signal then no longer asks the main loop to quit (posting into
// the queue being torn down) but ends the program at once with 128 + the
// signal. The process of its own here: the signal ends it.
TEST(ProgramEndSignals, ASignalAfterMainHasReturnedEndsTheProgramAtOnce) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Registered before the end signals' own handler, so run after it,
        // while the statics are torn down: the signal that comes late.
        std::atexit([] {
            kill(getpid(), SIGTERM);
            for (int i = 0; i < 200; ++i)
                usleep(10000);
        });
        platform::InstallEndSignals();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}
