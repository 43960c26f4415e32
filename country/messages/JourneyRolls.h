#pragma once
// The rolls that decide a colonist's, a trader's and a merchant's outcome.
// They are the host's: it rolls as it sends its own player's and the
// computer's journeys, and again for a journey another machine sent, whose
// own success flag decides nothing there
// (country/messages/HandlersColonists.cpp). A player's machine sends its
// colonists and traders without a roll; its merchant's flag is kept with
// the voyage on every machine alike.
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
