#include "engine/DateText.h"

#include "engine/Date.h"
#include "engine/TextDatabase.h"

std::string FormatDate(const CDate& date) {
    static const char* const kMonths[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                            "MAY",       "JUNE",     "JULY",     "AUGUST",
                                            "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    int month = date.month % 12;
    if (month < 0)
        month += 12;
    return std::string(g_textDatabase.GetText(kMonths[month])) + " " +
           std::to_string(date.GetDisplayDay() + 1) + ", " + std::to_string(date.year);
}
