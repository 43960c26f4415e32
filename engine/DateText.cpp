/*
 * Builds the date text shown to the player, with the month's name looked up in the text database.
 */
#include "engine/DateText.h"

#include "engine/Date.h"
#include "engine/TextDatabase.h"

namespace {
const char* const kMonths[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                 "MAY",       "JUNE",     "JULY",     "AUGUST",
                                 "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
} // namespace

std::string MonthText(const CDate& date) {
    int month = date.month % 12;
    // The remainder keeps the sign, so month -1 becomes 11, DECEMBER, instead of indexing before
    // the table.
    if (month < 0)
        month += 12;
    return g_textDatabase.GetText(kMonths[month]);
}

std::string FormatDate(const CDate& date) {
    return MonthText(date) + " " + std::to_string(date.GetDisplayDay() + 1) + ", " +
           std::to_string(date.year);
}
