#include "data/FloatText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

constexpr char kDigitPairs[201] = "00010203040506070809101112131415161718192021222324"
                                  "25262728293031323334353637383940414243444546474849"
                                  "50515253545556575859606162636465666768697071727374"
                                  "75767778798081828384858687888990919293949596979899";

size_t FormatFloatText(char* out, float value) {
    // A float is m * 2^e with a 24-bit m. With e < 0 (every float below
    // 2^23), the value in millionths is m * 10^6 / 2^-e: m * 10^6 fits in 64
    // bits and the division rounds exactly on the remainder. The rest (whole
    // numbers from 2^23 up, infinities, NaN) is left to the library.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    if ((bits & 0x7FFFFFFFu) == 0) {
        // Zero, the most common value of all.
        out[0] = '-';
        std::memcpy(out + (negative ? 1 : 0), "0.000000", 8);
        return negative ? 9 : 8;
    }
    const uint32_t biased = (bits >> 23) & 0xFFu;
    uint64_t mantissa = bits & 0x7FFFFFu;
    int32_t exponent = 0;
    if (biased == 0) {
        exponent = -149; // subnormal (or zero)
    } else {
        mantissa |= 0x800000u;
        exponent = static_cast<int32_t>(biased) - 150;
    }
    if (biased == 0xFFu || exponent >= 0)
        return static_cast<size_t>(std::to_chars(out, out + kFloatTextRoom,
                                                 static_cast<double>(value),
                                                 std::chars_format::fixed, 6)
                                       .ptr -
                                   out);
    const uint64_t scaled = mantissa * 1000000u; // < 2^44
    const int32_t shift = -exponent;             // 1 .. 149
    uint64_t millionths = 0;
    if (shift < 64) {
        millionths = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (millionths & 1u) != 0))
            ++millionths;
    } // else below half a millionth: 0
    char* at = out;
    *at = '-';
    at += negative ? 1 : 0;
    const uint64_t whole = millionths / 1000000u;
    const auto fraction = static_cast<uint32_t>(millionths - whole * 1000000u);
    at = PutDecimalDigits(at, whole);
    *at = '.';
    // The six decimals as three pairs of digits: the fraction as a binary
    // fraction of 2^48 (rounded up, which no fraction below 10^6 carries to
    // the next millionth), each pair the whole part of a hundred times the
    // rest.
    constexpr int kPoint = 48;
    constexpr uint64_t kMask = (uint64_t{1} << kPoint) - 1;
    uint64_t rest = uint64_t{fraction} * ((uint64_t{1} << kPoint) / 1000000u + 1);
    for (int pair = 0; pair < 3; ++pair) {
        rest *= 100u;
        std::memcpy(at + 1 + 2 * pair, kDigitPairs + 2 * (rest >> kPoint), 2);
        rest &= kMask;
    }
    return static_cast<size_t>(at + 7 - out);
}

size_t FormatExactFloatText(char* out, float value) {
    // Zero and the whole numbers below 2^24, the most common figures: every
    // whole number there is a float, so no shorter text reads back as it
    // than its own digits.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t biased = (bits >> 23) & 0xFFu;
    if (biased <= 150) {
        char* at = out;
        *at = '-';
        at += bits >> 31;
        if ((bits & 0x7FFFFFFFu) == 0) {
            *at = '0';
            return static_cast<size_t>(at + 1 - out);
        }
        const uint32_t shift = 150 - biased; // the bits after the point
        const uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
        if (biased >= 127 && (mantissa & ((uint32_t{1} << shift) - 1)) == 0)
            return static_cast<size_t>(PutDecimalDigits(at, mantissa >> shift) - out);
    }
    if (!std::isfinite(value))
        return FormatFloatText(out, value);
    return static_cast<size_t>(
        std::to_chars(out, out + kExactFloatTextRoom, value, std::chars_format::fixed).ptr - out);
}
