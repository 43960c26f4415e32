/*
 * Builds a list of country numbers and answers questions about the countries behind them.
 * AnyMatches, the two sums and SendGiveCasusBelli all run on ForEachNumber, which hands each
 * number still in the list to a callback. The queries look the number up again on every walk, so
 * they see the countries as they are now, not as they were when the list was filled.
 */
#include "country/core/CountryList.h"

#include <memory>

#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "engine/Date.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"

namespace {

// The two strength figures that the country's monthly update keeps for
// the computer player and that the lists add up: the first sum is of
// figure 3, the second of figure 1 (the figure the computer player weighs
// the sides of a war with).
constexpr size_t kFigureA = 3;
constexpr size_t kFigureB = 1;
static_assert(kFigureA < CCountry::kStrengthRatings && kFigureB < CCountry::kStrengthRatings);

float CountryCachedFigureA(const CCountry& country) {
    return country.m_strengthRatings[kFigureA];
}
float CountryCachedFigureB(const CCountry& country) {
    return country.m_strengthRatings[kFigureB];
}

} // namespace

CCountryList::CCountryList(std::span<const uint32_t> numbers) {
    for (uint32_t number : numbers)
        AddTail(number);
}

void CCountryList::ForEachNumber(const std::function<void(uint32_t)>& function) const {
    CListPosition node = nullptr;
    GetHeadPosition(node);
    while (node) {
        // The next node is fetched before the callback runs, so the walk no longer needs the
        // current node afterwards.
        CListPosition next = node;
        MoveNext(next);
        if (!node->removed)
            function(node->item);
        node = next;
    }
}

bool CCountryList::AnyMatches(uint32_t n) const {
    bool found = false;
    // The walk cannot be stopped early; once found is true, later numbers leave it so. Hostility
    // is asked from the listed country's side toward n.
    ForEachNumber([&](uint32_t number) {
        if (const CCountry* country = CountryOfNumber(number);
            country && CountryIsHostileTo(country->GetNumber(), n))
            found = true;
    });
    return found;
}

double CCountryList::SumCountryValueA() const {
    double sum = 0.0;
    ForEachNumber([&](uint32_t number) {
        if (const CCountry* country = CountryOfNumber(number))
            sum += CountryCachedFigureA(*country);
    });
    return sum;
}

double CCountryList::SumCountryValueB() const {
    double sum = 0.0;
    ForEachNumber([&](uint32_t number) {
        if (const CCountry* country = CountryOfNumber(number))
            sum += CountryCachedFigureB(*country);
    });
    return sum;
}

void SendGiveCasusBelli(const CCountryList& countries, uint32_t other) {
    // The expiry is worked out once, before the walk, so all the events carry the same date.
    CDate expiry = GetGameDate();
    expiry.AddYears(1);
    countries.ForEachNumber([&](uint32_t number) {
        auto event = std::make_unique<COVDataEvent>(EVT_GIVECB, MakeCountryId(number));
        COVEventData& payload = event->Payload();
        payload.Set(CasusBelliPayload::kExpiry, expiry);
        payload.Set(CasusBelliPayload::kAgainst, MakeCountryId(other));
        payload.Set(CasusBelliPayload::kFlags[0], 1);
        payload.Set(CasusBelliPayload::kFlags[1], 0);
        ExecuteEvent(std::move(event));
    });
}
