#pragma once
// A game date as the player reads it.
#include <string>

class CDate;

// The month's name (its text key, month modulo 12).
std::string MonthText(const CDate& date);

// "%s %d, %d": the month's name (its text key, month modulo 12), the day
// as shown to the player plus 1, and the year.
std::string FormatDate(const CDate& date);
