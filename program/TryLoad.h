#pragma once
// The program's try-load mode (program/TryLoad.cpp).

// Runs the mode for "<program> --try-load <file> <seed>" and ends the
// process; a process not started as a trial answers that it was refused.
[[noreturn]] void TryLoadMain(int argc, char** argv);
