#pragma once
// The log lines that other machines cause (refused messages, messages of
// the wrong sender): a peer sending thousands of refused messages must not
// grow the log without bound. A line is written the first time; the same
// line again within a second is only counted, and once its second has
// passed it is written once more with its count. Past a limit of lines in
// one session nothing more is written but one line that says so.
#include <cstdint>
#include <string>

// Writes the line to the log (AppendToLog), or counts it.
void LogPeerLine(const std::string& line);
// Another machine's message refused for what it holds (a slot, a country, a
// value out of range, a forged mark): traced, and logged as LogPeerLine.
void RefusePeerData(const std::string& line);
// A line of the session's own (a player joined or left, the session lost,
// what the host sent kept for a waiting game, a host's close before every
// guest received its last words): traced and logged as a refusal is.
void NoteSessionLine(const std::string& line);
// Writes the counted repeats of the lines whose second has passed; the
// session calls it on every poll.
void FlushPeerLog();
// Forgets every line and the limit's count (a new session, a test).
void ResetPeerLog();
// The clock in milliseconds; null for the platform's.
void SetPeerLogClock(uint32_t (*clock)());

// Lines written in one session before the log stops.
constexpr uint32_t kMaxPeerLogLines = 100;
