#pragma once
// What the session asks of the player's message log (dialogs/, above it):
// a line the player at this machine keeps to read after the chat line over
// the map has gone, dated as a notice's line (the host's line of a guest
// whose world parted from its own and that it dropped). The message log
// fills it at start-up; a null entry writes nothing.
#include <string>

struct SessionLogHooks {
    void (*addLine)(const std::string& text) = nullptr;
};

// Constant-initialised (null) before any registration runs.
extern constinit SessionLogHooks g_sessionLog;
