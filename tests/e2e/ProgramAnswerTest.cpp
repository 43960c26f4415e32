// How a run of the program is read when a sanitizer build's leak check
// crashes after main returned.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ProgramRun.h"

namespace {

// A sanitizer build's leak check that crashes after main has answered gives
// the run the program's own answer; a leak found, or a crash before the
// answer, does not.
TEST(ProgramAnswer, TheLeakChecksOwnCrashAfterTheAnswerKeepsTheAnswer) {
    const std::string crash = "==1==LeakSanitizer has encountered a fatal error.\n";
    const struct {
        const char* name;
        std::string err;
        int answer;
    } cases[] = {
        {"a crash after exit 0", "shutdown done\nexit 0\n" + crash, 0},
        {"a crash after exit 2", "display lost: x; the game ends\nexit 2\n" + crash, 2},
        {"no crash", "shutdown done\nexit 0\n", -1},
        {"a crash before the answer", "shutdown done\n" + crash, -1},
        {"a leak found", "exit 0\n==1==ERROR: LeakSanitizer: detected memory leaks\n" + crash, -1},
        {"no number", "exit \n" + crash, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(e2e::SanitizerCrashAfterExit(c.err), c.answer) << c.name;
}

} // namespace
