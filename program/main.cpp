// The program's entry: everything happens in GameMain.
#include <string>

#include "frontend/shell/Shell.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramMemory.h"
#include "platform/ScriptedInput.h"

namespace {

// Before every static object of the program: they build their tables in the
// heap made ready here.
[[gnu::constructor(101)]] void PrepareMemory() {
    platform::PrepareProgramMemory();
}

} // namespace

int main() {
    platform::InstallEndSignals();
    const int code = platform::ProgramExitCode(GameMain());
    // The trace's last line: what the program answers, before the exit
    // handlers (a sanitizer build's leak check among them) run.
    platform::Trace("exit " + std::to_string(code));
    return code;
}
