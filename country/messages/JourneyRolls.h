#pragma once
// The rolls that decide a colonist's, a trader's and a merchant's outcome.
// The sender rolls as it sends the journey, and the host rolls again for a
// journey another machine sent: there the sender's own success flag, kept
// with the journey on every machine alike, decides nothing
// (country/messages/HandlersColonists.cpp).
#include <cstdint>

class CDate;

// Whether a colonist's or a trader's journey to the province succeeds:
// outside the tutorial a roll of 0..99 above the chance fails it, and then
// a second roll below the province's colonisation cost sends its natives to
// attack 2 to 5 days after the arrival (a request posted for that day).
bool RollJourney(uint32_t province, const CDate& arrival, int chance, int colonisationCost);

// Whether a merchant of the chance takes its place: RollPercent(chance)
// gives 2 or more; always in the tutorial.
bool RollMerchant(int chance);
