#pragma once
// Where a country's monarchs' historical events come due.
class CCountry;

// At this machine: where the country's player plays, which shows them, and
// on the host for every player's country, which carries them out (their
// effects reach every machine as its messages). A computer player's
// country gets none.
bool TakesMonarchEventsHere(const CCountry& country);
