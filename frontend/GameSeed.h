#pragma once
// The game seed a set-up screen or lobby takes from the clock.
#include <cstdint>

#include "platform/System.h"

// A 64-bit integer hash: SplitMix64's finaliser (Steele, Lea, Flood, OOPSLA 2014).
inline constexpr uint64_t kSplitMixGamma = 0x9E3779B97F4A7C15ull; // 2^64 / golden ratio
inline constexpr uint64_t kSplitMixMultiplier1 = 0xBF58476D1CE4E5B9ull;
inline constexpr uint64_t kSplitMixMultiplier2 = 0x94D049BB133111EBull;

constexpr uint64_t MixSeedWord(uint64_t x) {
    x += kSplitMixGamma;
    x = (x ^ (x >> 30)) * kSplitMixMultiplier1;
    x = (x ^ (x >> 27)) * kSplitMixMultiplier2;
    return x ^ (x >> 31);
}

// The game seed of a clock time and a word no one can foretell (0 for
// none): the time's eight fields, packed whole into two 64-bit words, and
// the word run through MixSeedWord, its two halves folded into one. Each
// field moves every bit of the seed, a field of 0 takes nothing with it,
// and a time a millisecond later gives another seed; never 0.
constexpr uint32_t SeedOfTime(const platform::UtcTime& time, uint64_t unforeseen = 0) {
    const uint64_t date = uint64_t{time.year} << 48 | uint64_t{time.month} << 32 |
                          uint64_t{time.dayOfWeek} << 16 | time.day;
    const uint64_t clock = uint64_t{time.hour} << 48 | uint64_t{time.minute} << 32 |
                           uint64_t{time.second} << 16 | time.milliseconds;
    const uint64_t mixed = MixSeedWord(MixSeedWord(MixSeedWord(date) ^ clock) ^ unforeseen);
    const auto seed = static_cast<uint32_t>(mixed ^ (mixed >> 32));
    return seed != 0 ? seed : 1;
}

// The seed of the UTC time now (platform::CurrentUtcTime) and the system's
// random word (platform::ClockEntropy, none while the clock is fixed).
uint32_t SeedFromClock();
