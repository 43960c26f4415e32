/*
 * Writes lines to the log, folds a line that soon comes again into a repeat count, and stops after
 * kMaxPeerLogLines lines. Counts wait in g_lines until a later LogPeerLine or FlushPeerLog call
 * finds them due; ResetPeerLog drops them unwritten.
 */
#include "net/PeerLog.h"

#include <map>

#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"

namespace {

constexpr uint32_t kRepeatInterval = 1000;
// Lines remembered at once; past it the oldest counts are written and all
// are forgotten.
constexpr size_t kMaxRemembered = 512;

struct Entry {
    uint32_t writtenAt = 0;
    uint32_t repeats = 0;
};

std::map<std::string, Entry> g_lines;
uint32_t g_written = 0;
bool g_stopped = false;
uint32_t (*g_clock)() = nullptr;

uint32_t Now() {
    return g_clock ? g_clock() : platform::Milliseconds();
}

void Write(const std::string& text) {
    if (g_written >= kMaxPeerLogLines) {
        // The closing notice goes out once and bypasses the limit, which is already used up.
        if (!g_stopped)
            AppendToLog("More lines caused by other machines; no longer logged");
        g_stopped = true;
        return;
    }
    ++g_written;
    AppendToLog(text);
}

void WriteRepeats(const std::string& line, const Entry& entry) {
    Write(FormatText("%s (repeated %u times)", line.c_str(), entry.repeats));
}

} // namespace

void LogPeerLine(const std::string& line) {
    // Due entries go first: a line that did not repeat is forgotten and written in full again,
    // while one that did stays and is counted further.
    FlushPeerLog();
    auto found = g_lines.find(line);
    if (found != g_lines.end()) {
        ++found->second.repeats;
        return;
    }
    if (g_lines.size() >= kMaxRemembered) {
        for (const auto& [text, entry] : g_lines)
            if (entry.repeats > 0)
                WriteRepeats(text, entry);
        g_lines.clear();
    }
    g_lines.emplace(line, Entry{Now(), 0});
    Write(line);
}

void FlushPeerLog() {
    const uint32_t now = Now();
    for (auto it = g_lines.begin(); it != g_lines.end();) {
        Entry& entry = it->second;
        // Unsigned subtraction holds when the clock wraps: written at 0xFFFFFF00, now 0x100 gives
        // 512, still below 1000.
        if (now - entry.writtenAt < kRepeatInterval) {
            ++it;
        } else if (entry.repeats > 0) {
            WriteRepeats(it->first, entry);
            entry.writtenAt = now;
            entry.repeats = 0;
            ++it;
        } else {
            it = g_lines.erase(it);
        }
    }
}

void ResetPeerLog() {
    g_lines.clear();
    g_written = 0;
    g_stopped = false;
}

void SetPeerLogClock(uint32_t (*clock)()) {
    g_clock = clock;
}

void RefusePeerData(const std::string& line) {
    NoteSessionLine(line);
}

void NoteSessionLine(const std::string& line) {
    platform::Trace(line);
    LogPeerLine(line);
}
