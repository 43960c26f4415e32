#pragma once
// A float as the saved games print it: "%f" of the value widened to double
// (six decimals, rounded exactly, ties to even), independent of the locale.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Room for the longest text: the largest float prints 46 characters.
constexpr size_t kFloatTextRoom = 48;

// Writes the text (no terminating zero) and answers its length.
size_t FormatFloatText(char* out, float value);

// Room for the longest exact text (the smallest floats take 48 characters
// and a sign).
constexpr size_t kExactFloatTextRoom = 64;

// The shortest decimal text that reads back as the same float, without an
// exponent (digits, "." and "-" only, as the format's numbers are): "1.35"
// for the float nearest 1.35, "1.3499999" for the one below it, which "%f"
// makes "1.350000" as well. Infinities and NaN as FormatFloatText writes
// them. Writes no terminating zero; answers the length.
size_t FormatExactFloatText(char* out, float value);

// "00" to "99", two characters each, for the number writers.
extern const char kDigitPairs[201];

// Writes a whole number's digits as "%d" prints them (no terminating zero)
// and answers the end; `at` has room for 20. Most numbers of a saved game
// are below 100: those take no conversion.
inline char* PutDecimalDigits(char* at, uint64_t value) {
    if (value < 10) {
        *at++ = static_cast<char>('0' + value);
        return at;
    }
    if (value < 100) {
        std::memcpy(at, kDigitPairs + 2 * value, 2);
        return at + 2;
    }
    if (value < 10000) {
        // Years, ids and the strengths of units: two pairs of digits.
        const uint64_t high = value / 100;
        if (high < 10) {
            *at++ = static_cast<char>('0' + high);
        } else {
            std::memcpy(at, kDigitPairs + 2 * high, 2);
            at += 2;
        }
        std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
        return at + 2;
    }
    return std::to_chars(at, at + 20, value).ptr;
}
