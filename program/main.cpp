// The program's entry: everything happens in GameMain.
#include "frontend/shell/Shell.h"
#include "platform/ProgramEnd.h"

int main() {
    platform::InstallEndSignals();
    return platform::ProgramExitCode(GameMain());
}
