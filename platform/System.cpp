/*
 * Gives the program its time, random seed word, host name, sleeping and named locks. Two switches
 * make runs repeatable: ORVANDEL_UTC_TIME fixes the time of day and turns the entropy to 0, while
 * the virtual clock replaces the millisecond count and the sleeping. The two are independent of
 * each other here.
 */
#include "platform/System.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "platform/VirtualClock.h"

namespace platform {

bool ParseUtcTime(const std::string& text, UtcTime& out) {
    std::istringstream in(text);
    uint16_t* fields[8] = {&out.year, &out.month,  &out.dayOfWeek, &out.day,
                           &out.hour, &out.minute, &out.second,    &out.milliseconds};
    // The numbers are gathered in a local copy, so out keeps its old contents when a later field
    // fails.
    UtcTime read;
    uint16_t* target[8] = {&read.year, &read.month,  &read.dayOfWeek, &read.day,
                           &read.hour, &read.minute, &read.second,    &read.milliseconds};
    for (uint16_t* field : target) {
        // The wide signed type lets -1 or 70000 be read as such and refused; reading straight into
        // 16 bits could not tell a sign or range error apart.
        long long value = -1;
        if (!(in >> value) || value < 0 || value > 65535)
            return false;
        *field = static_cast<uint16_t>(value);
    }
    // A ninth word of any kind refuses the text; trailing blanks do not.
    std::string rest;
    if (in >> rest)
        return false;
    for (int i = 0; i < 8; ++i)
        *fields[i] = *target[i];
    return true;
}

UtcTime CurrentUtcTime() {
    UtcTime time;
    if (const char* fixed = std::getenv("ORVANDEL_UTC_TIME")) {
        if (ParseUtcTime(fixed, time))
            return time;
        std::fprintf(stderr, "ORVANDEL_UTC_TIME: \"%s\" is not eight numbers 0..65535\n", fixed);
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    const auto sinceEpoch = now.time_since_epoch();
    time.year = static_cast<uint16_t>(parts.tm_year + 1900);
    time.month = static_cast<uint16_t>(parts.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    time.day = static_cast<uint16_t>(parts.tm_mday);
    time.hour = static_cast<uint16_t>(parts.tm_hour);
    time.minute = static_cast<uint16_t>(parts.tm_min);
    time.second = static_cast<uint16_t>(parts.tm_sec);
    // The whole count since the epoch modulo 1000 is the part within the second: 1700000000123
    // gives 123.
    time.milliseconds = static_cast<uint16_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    return time;
}

uint64_t ClockEntropy() {
    UtcTime fixed;
    if (const char* text = std::getenv("ORVANDEL_UTC_TIME"); text && ParseUtcTime(text, fixed))
        return 0;
    try {
        std::random_device source;
        // The cast comes before the shift because the source yields 32-bit values, which cannot be
        // shifted by 32 themselves.
        return static_cast<uint64_t>(source()) << 32 | source();
    } catch (const std::exception&) {
        return 0;
    }
}

bool GetComputerName(std::string& name) {
    char buffer[256] = {};
    // One byte less than the buffer is offered, so the last zero ends even a name that was cut
    // short.
    if (gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
        return false;
    name = buffer;
    return true;
}

// The count wraps to 0 after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the right
// span across the wrap: from 4294967290 to 5 is 11 ms.
uint32_t Milliseconds() {
    if (VirtualClockOn())
        return VirtualMilliseconds();
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

void SleepMilliseconds(uint32_t ms) {
    if (VirtualClockOn()) {
        // At least one millisecond passes, so that a loop waiting for the
        // time to move on ends.
        AdvanceVirtualClock(ms == 0 ? 1 : ms);
        return;
    }
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Counts nanoseconds of the real steady clock, even while the virtual clock is on.
uint64_t CycleCounter() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

std::mutex& NamedMutex(const std::string& name) {
    // The mutexes live as long as the process, as the system's named ones
    // do: an object of static storage may lock one while it is destroyed at
    // exit, after a registry of static storage would already be gone.
    static auto* const registryLock = new std::mutex;
    static auto* const registry = new std::map<std::string, std::unique_ptr<std::mutex>>;
    std::lock_guard<std::mutex> lock(*registryLock);
    // A new name makes an empty slot, filled below. The mutex lies on the heap behind the pointer
    // and no entry is erased, so the returned reference stays valid. Only the registry is locked
    // here; the caller locks the mutex itself.
    auto& slot = (*registry)[name];
    if (!slot)
        slot = std::make_unique<std::mutex>();
    return *slot;
}

} // namespace platform
