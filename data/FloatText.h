#pragma once
// A float as the saved games print it: "%f" of the value widened to double
// (six decimals, rounded exactly, ties to even), independent of the locale.
#include <cstddef>

// Room for the longest text: the largest float prints 46 characters.
constexpr size_t kFloatTextRoom = 48;

// Writes the text (no terminating zero) and answers its length.
size_t FormatFloatText(char* out, float value);

// "00" to "99", two characters each, for the number writers.
extern const char kDigitPairs[201];
