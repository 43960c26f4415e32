#pragma once
// Small operating-system services.
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

// The computer's name; false when it cannot be read.
bool GetComputerName(std::string& name);

// Milliseconds of a steady clock since an arbitrary start.
uint32_t Milliseconds();

// Waits about the given number of milliseconds (0 yields the thread).
void SleepMilliseconds(uint32_t ms);

// A fast, monotonically rising cycle count (for profiling only).
uint64_t CycleCounter();

// True when the standard error stream is a terminal (a progress line may
// then rewrite itself).
bool StandardErrorIsTerminal();

// The time of day in UTC in the eight fields of the system's clock.
struct UtcTime {
    uint16_t year = 0;
    uint16_t month = 0;     // 1..12
    uint16_t dayOfWeek = 0; // 0 Sunday .. 6
    uint16_t day = 0;       // 1..31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};
// Now, from the computer's clock; ORVANDEL_UTC_TIME ("year month dayOfWeek
// day hour minute second milliseconds", eight numbers 0..65535) fixes it,
// so that a headless run knows its game seed. A value that cannot be read
// whole is ignored (with a line on stderr) and the clock is used.
UtcTime CurrentUtcTime();
// A word of the system's random source, to mix with the clock's time;
// 0 while ORVANDEL_UTC_TIME fixes the clock (what is made of the time is
// then known too) or when the source cannot be read.
uint64_t ClockEntropy();
// Reads the eight numbers of ORVANDEL_UTC_TIME's form; false unless there
// are exactly eight, each 0..65535.
bool ParseUtcTime(const std::string& text, UtcTime& out);

// Named mutexes of the process: the same name gives the same mutex.
std::mutex& NamedMutex(const std::string& name);

} // namespace platform
