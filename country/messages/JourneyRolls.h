#pragma once
// The rolls that decide a colonist's, a trader's and a merchant's outcome,
// the host's alone. The host rolls its own journeys as it sends them; a
// guest's machine sends its journey unrolled and does not carry it out
// itself (its row in net/EventAuthority.cpp), and the host rolls it, and
// works out its arrival on its own calendar, as it carries it out, and
// writes both into the journey that every machine, the sender's too,
// then carries out (country/messages/HandlersColonists.cpp). Only the
// host's roll asks the natives to attack.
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
