/*
 * Does calendar arithmetic by folding a date into one day total and letting SetFromTotal split it
 * again, so carries between day, month and year need no code of their own. AddYears alone skips
 * the total. ToTicks also depends on the global clock and the scenario's start date.
 */
#include "engine/Date.h"

#include <array>

#include "engine/GameState.h"
#include "engine/GameTimer.h"

namespace {

constexpr int32_t kDaysPerYear = static_cast<int32_t>(kDaysPerMonth * kMonthsPerYear);
constexpr int32_t kMonthDays = static_cast<int32_t>(kDaysPerMonth);
constexpr int32_t kYearMonths = static_cast<int32_t>(kMonthsPerYear);

// Real month lengths, used only to show a day.
constexpr std::array<int32_t, kMonthsPerYear> kRealMonthLength = {31, 28, 31, 30, 31, 30,
                                                                  31, 31, 30, 31, 30, 31};

} // namespace

CDate::CDate(int d, int m, int y)
    : day(static_cast<int8_t>(d)), month(static_cast<int8_t>(m)), year(static_cast<int16_t>(y)) {}

// The totals are formed in 64 bits and taken modulo 2^32, which is what the
// signed 32-bit arithmetic of the calendar gives, without overflow.
void CDate::SetFromTotal(int64_t wide) {
    // For example, 395 splits into year 1, month 1, day 5, and -1 into year 0, month 0, day -1,
    // which still counts as -1.
    const int32_t total = static_cast<int32_t>(wide);
    year = static_cast<int16_t>(total / kDaysPerYear);
    month = static_cast<int8_t>(total % kDaysPerYear / kMonthDays);
    day = static_cast<int8_t>(total % kMonthDays);
}

void CDate::SetFromDays(int32_t dayCount) {
    SetFromTotal(dayCount);
}

int CDate::AddDays(int32_t days) {
    SetFromTotal(static_cast<int64_t>(GetDayCount()) + days);
    return month;
}

int CDate::AddMonths(int32_t months) {
    // Month 11 of year 1 plus 2 months gives 25 months, or 750 days for day 0: year 2, month 1.
    SetFromTotal((static_cast<int64_t>(year) * kYearMonths + month + months) * kMonthDays + day);
    return month;
}

void CDate::AddYears(int32_t years) {
    year = static_cast<int16_t>(year + years);
}

CDate& CDate::operator+=(const CDate& span) {
    SetFromTotal((static_cast<int64_t>(year + span.year) * kYearMonths + month + span.month) *
                     kMonthDays +
                 day + span.day);
    return *this;
}

CDate& CDate::operator-=(const CDate& span) {
    SetFromTotal((static_cast<int64_t>(year - span.year) * kYearMonths + month - span.month) *
                     kMonthDays +
                 day - span.day);
    return *this;
}

CDate CDate::Plus(const CDate& span) const {
    CDate result(*this);
    result += span;
    return result;
}

CDate CDate::Minus(const CDate& span) const {
    CDate result(*this);
    result -= span;
    return result;
}

int32_t CDate::ToTicks() const {
    const uint32_t ticksPerDay = g_gameTimer ? g_gameTimer->ticksPerDay : 0;
    const int64_t days = static_cast<int64_t>(GetDayCount()) - GetScenarioStartDate().GetDayCount();
    // The product is signed, so a date before the scenario's start gives negative ticks.
    return static_cast<int32_t>(days * ticksPerDay);
}

int32_t CDate::GetDisplayDay() const {
    // Negative totals can leave a month below 0, which has no table entry.
    if (month < 0 || month >= kYearMonths)
        return day;
    // The result still counts from 0: day 29 of February gives 28 * 29 / 30 = 27.
    return kRealMonthLength[static_cast<size_t>(month)] * day / kMonthDays;
}
