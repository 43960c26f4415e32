#pragma once
// A country's treasury and the gifts its ledger booked this year, taken
// whole to compare two games of one country (a gift that reaches the
// treasury twice, or never, shows in both).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "country/core/Country.h"
#include "country/economy/Ledger.h"

namespace test {

struct Money {
    float treasury = 0.0f;
    float gifts = 0.0f;
    bool operator==(const Money&) const = default;
    friend void PrintTo(const Money& money, std::ostream* out) {
        *out << "treasury " << money.treasury << ", gifts " << money.gifts;
    }
};

// The money of the country of the number; a country that is missing fails
// the test and answers none.
inline Money MoneyOf(uint32_t country) {
    const CCountry* found = CountryOfNumber(country);
    EXPECT_NE(found, nullptr) << "country " << country;
    if (!found)
        return {};
    return {found->m_treasury, found->m_ledger.thisYearIncome[INCOME_GIFT]};
}

} // namespace test
