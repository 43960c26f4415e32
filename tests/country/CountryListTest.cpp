/*
 * Checks a list of country numbers against the global country table. The list holds numbers, not
 * countries, so each question or sum looks up the numbers as it walks and passes over those
 * without a country behind them. The fixture fills slots 2 and 97 and empties the table
 * afterwards. The last test covers removal while a walk is open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryList.h"

namespace {

class CountryListTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddCountry(std::make_unique<CCountry>(2));
        AddCountry(std::make_unique<CCountry>(97));
    }
    void TearDown() override { DeleteAllCountries(); }

    CCountryList list;
};

// The table holds two countries here, so the zero sums show that the list decides who counts.
TEST_F(CountryListTest, AnEmptyListMatchesNothingAndSumsToZero) {
    EXPECT_FALSE(list.AnyMatches(96));
    EXPECT_EQ(list.SumCountryValueA(), 0.0);
    EXPECT_EQ(list.SumCountryValueB(), 0.0);
}

TEST_F(CountryListTest, AnyMatchesAsksTheListedCountriesThatExist) {
    struct Row {
        uint32_t listed;
        uint32_t n;
        bool matches;
    };
    const Row rows[] = {
        {2, 96, true},                    // the natives and rebels are everybody's enemies
        {2, 98, true},    {97, 3, true},  // and everybody is theirs
        {97, 97, false},                  // but never their own
        {2, 2, false},    {5, 96, false}, // slot 5 is empty
        {200, 96, false},                 // no slot at all
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.listed << " against " << row.n);
        CCountryList one;
        one.AddTail(row.listed);
        EXPECT_EQ(one.AnyMatches(row.n), row.matches);
    }
    // The two numbers without a country come first, so the walk must go past them to reach country
    // 2.
    list.AddTail(5);
    list.AddTail(200);
    list.AddTail(2);
    EXPECT_TRUE(list.AnyMatches(96));
    // Only country 2 counts: its two figures start at 1 each.
    EXPECT_EQ(list.SumCountryValueA() + list.SumCountryValueB(), 2.0);
}

TEST_F(CountryListTest, HostilityFollowsTheWarsAndTheSumsTheStrengthFigures) {
    CCountry& two = *g_countries[2];
    list.AddTail(5); // an empty slot, skipped by every walk
    list.AddTail(2);
    EXPECT_FALSE(list.AnyMatches(3));
    // Set on country 2 alone; slot 3 is empty, so the answer comes from the listed country's own
    // record.
    two.SetAtWarWith(3);
    EXPECT_TRUE(list.AnyMatches(3));
    two.EndWarWith(3);
    EXPECT_FALSE(list.AnyMatches(3));

    // Figures count from 0: the first sum is 40 + 4 = 44, the second 20 + 2 = 22.
    two.m_strengthRatings = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f};
    g_countries[97]->m_strengthRatings = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    list.AddTail(97);
    // The first sum adds figure 3, the second figure 1.
    EXPECT_DOUBLE_EQ(list.SumCountryValueA(), 44.0);
    EXPECT_DOUBLE_EQ(list.SumCountryValueB(), 22.0);
}

TEST_F(CountryListTest, EntriesRemovedDuringAWalkAreSkipped) {
    list.AddTail(2);
    list.AddTail(3);
    list.BeginWalk();
    list.Remove(2);
    // Country 2 would match 96, so a false answer shows that its removed entry is passed over
    // while the walk is still open.
    EXPECT_FALSE(list.AnyMatches(96));
    std::vector<uint32_t> seen;
    list.ForEachNumber([&seen](uint32_t n) { seen.push_back(n); });
    EXPECT_EQ(seen, std::vector<uint32_t>{3});
    list.EndWalk();
    EXPECT_EQ(list.GetCount(), 1u);
}

} // namespace
