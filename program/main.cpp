// The program's entry: everything happens in GameMain, except in the
// try-load mode (program/TryLoad.h), which a trial of a chosen game file
// starts.
#include <cstring>
#include <string>

#include "frontend/shell/Shell.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramMemory.h"
#include "platform/ScriptedInput.h"
#include "platform/TrialProcess.h"
#include "program/TryLoad.h"
#include "world/GameFileTrial.h"

namespace {

// Before every static object of the program: they build their tables in the
// heap made ready here.
[[gnu::constructor(101)]] void PrepareMemory() {
    platform::PrepareProgramMemory();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], kTryLoadArgument) == 0)
        TryLoadMain(argc, argv);
    platform::InstallEndSignals();
    // A chosen game file is tried by this program itself, in its try-load
    // mode.
    g_gameFileTrialCommand.program = platform::OwnProgram();
    g_gameFileTrialCommand.arguments = {"orvandel"};
    const int code = platform::ProgramExitCode(GameMain());
    // The trace's last line: what the program answers, before the exit
    // handlers (a sanitizer build's leak check among them) run.
    platform::Trace("exit " + std::to_string(code));
    return code;
}
