#pragma once
// A look at something in a copy of this process: the work runs in a copy
// that holds the program's memory as it is and only the calling thread, so
// whatever the work changes goes with the copy. The running program is
// untouched: the copy shows, plays, sends, traces and logs nothing
// (InProcessCopy is asked where the program reaches the outside).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

struct ProcessCopyResult {
    // The copy was made and ended by itself within the time limit.
    bool ended = false;
    // The work's answer (0..255); -1 when the copy died of a signal, was
    // stopped at the limit or could not be made.
    int32_t code = -1;
    // The text the work handed back (at most 4096 bytes).
    std::string text;
};

// Runs the work in a copy of the process and waits for it, at most limitMs
// milliseconds of real time (a copy still running then is killed).
ProcessCopyResult RunInProcessCopy(const std::function<int32_t(std::string& text)>& work,
                                   uint32_t limitMs);

// True inside the copy that RunInProcessCopy made.
bool InProcessCopy();

// A lock that other threads take: it is held while the copy is made, so that
// the copy, which has none of those threads, finds it free and what it
// guards whole. For locks that live as long as the process.
void HoldWhileCopying(std::mutex& lock);

} // namespace platform
