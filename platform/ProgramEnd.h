#pragma once
// How the program ends from outside: the end signals and a lost display.
//
// SIGINT and SIGTERM close the game as its window's close does (the quit
// message, then the shutdown in order; the trace names the signal first:
// "signal <number>: the game closes"); when it has not ended three seconds
// later, or at a second signal, the program ends at once with the exit code
// 128 + the signal. A lost display (the X server gone) writes one line
// naming the cause, posts the quit so that the shutdown runs as far as it
// can without the display (which is no longer touched), and the program
// ends with kExitDisplayLost. Each deadline is the main loop's to start the
// shutdown: a shutdown under way (and then the exit handlers) is let finish,
// and only a hang of half a minute is cut.
#include <string>

namespace platform {

constexpr int kExitDisplayLost = 2;

// Takes SIGINT and SIGTERM on a thread of their own. Called first thing in
// main, before any other thread starts (the threads inherit the blocked
// signals).
void InstallEndSignals();

// The display is gone: "display lost: <cause>; the game ends" on stderr,
// the quit posted and the deadline set. Only the first call counts. Any
// thread.
void ReportDisplayLost(const std::string& cause);
// The game's shutdown has begun (see above): the main thread, first thing
// in the shutdown.
void NoteShutdownBegun();
// True once the display was reported lost.
bool DisplayLost();

// The program's exit code: kExitDisplayLost after a lost display, else the
// code.
int ProgramExitCode(int code);

} // namespace platform
