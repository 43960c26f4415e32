#pragma once
// The headless driver's script of window events. ORVANDEL_SCRIPT names a
// text file of lines "<when> <action> [arguments]"; empty lines and lines
// beginning with "#" are passed over. <when> is a main loop pass (0 is the
// first), the name of a checkpoint of the program (a start-up step, see
// ORVANDEL_TRACE; docs/headless.md lists them with their moments), or
// "<checkpoint>+<n>": n passes after the pass in which the checkpoint was
// reached (each time it is reached); "<checkpoint>#<k>" and
// "<checkpoint>#<k>+<n>" the same for the k-th time alone. Actions:
//   keydown <vk>, keyup <vk>, char <code>    a key by its virtual key code
//   click <x> <y>                            left button down, then up
//   ldown <x> <y>, lup <x> <y>, rclick <x> <y>
//   activate <0|1>                           the application (de)activated
//   close                                    the window is closed
//   losedisplay                              the display is lost, as when
//                                            the X server goes away
//   screenshot <file>                        the shown picture as a BMP
// The events of a pass or checkpoint are posted as window messages (in the
// script's order) when the program reaches it; the screenshots are handed
// back to the program to write. ORVANDEL_TRACE=1 prints each checkpoint
// (and what the program chooses to trace) to stderr.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The script, read on first use; a line that cannot be read is reported on
// stderr and passed over.
// At a main loop pass: posts its events and answers its screenshot files.
std::vector<std::string> ScriptFrame(uint32_t pass);
// At a named checkpoint: the same, and the trace line "checkpoint <name>".
// The times each name was reached are counted only while a script runs.
std::vector<std::string> ScriptCheckpoint(const std::string& name);
// Whether a checkpoint is seen at all: a script runs or the trace is on.
// A checkpoint whose name must be made first asks this before it is made.
bool CheckpointsWatched();

// True when ORVANDEL_TRACE is "1".
bool TraceOn();
// ORVANDEL_WORLD_DUMP=1: with the trace on, each month's hashed world is
// also written whole, as "world-<year>-<month>.txt" in the current folder.
bool WorldDumpOn();
// Writes the line (a newline is added) to stderr when TraceOn.
void Trace(const std::string& line);

} // namespace platform
