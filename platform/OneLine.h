#pragma once
// The text of a log entry as one line.
#include <string>
#include <string_view>

namespace platform {

// The text as one line of a log: a line break, a carriage return, any other
// control byte and DEL written as "\n", "\r" and "\xNN", a backslash
// as it stands, so that a name or a file name from anywhere (another
// machine, a file) neither ends the entry nor reaches a terminal as an
// escape. The trace (Trace, platform/ScriptedInput.h) and the log file
// (AppendToLog, engine/CriticalError.h) write every entry so.
std::string OneLine(std::string_view text);

} // namespace platform
