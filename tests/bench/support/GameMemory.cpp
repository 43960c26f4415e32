// Every benchmark program times the game's work in the memory the game
// runs in: its heap made ready, as the program makes it, before the static
// objects build their tables.
#include "platform/ProgramMemory.h"

namespace {

[[gnu::constructor(101)]] void PrepareMemory() {
    platform::PrepareProgramMemory();
}

} // namespace
