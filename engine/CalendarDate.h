#pragma once
// The dates that files and peers may name.
#include <cstdint>

#include "engine/Date.h"

// The years a game file or a peer may name; no game reaches the end of them.
constexpr int32_t kFirstGameYear = 1;
constexpr int32_t kLastGameYear = 9999;

// A date as the calendar makes it: day 0..29, month 0..11 and a year from 0
// (the unset date's) to kLastGameYear. Dates from files and peers are held
// to it where they are read, so that their order by parts and by day count
// agree.
inline bool IsCalendarDate(const CDate& date) {
    return date.day >= 0 && date.day < static_cast<int32_t>(kDaysPerMonth) && date.month >= 0 &&
           date.month < static_cast<int32_t>(kMonthsPerYear) && date.year >= 0 &&
           date.year <= kLastGameYear;
}
