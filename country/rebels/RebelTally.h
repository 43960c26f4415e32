#pragma once
// The road from a revolt to a country's collapse, counted as it happens on
// the host: the long-run tool reads it to report how far the rebels get in
// each period. Counting never changes the game.
#include <cstdint>

struct RebelTally {
    uint64_t revoltsRaised = 0;     // rebel armies raised by the revolt rolls
    uint64_t revoltsHeldAtOnce = 0; // of those, provinces that passed to the rebels at once
    uint64_t civilWars = 0;         // civil wars the stability roll brought
    uint64_t siegesBegun = 0;       // sieges rebel armies began
    uint64_t siegesUncovered = 0;   // of those, ended at once: too few men to cover the fortress
};

extern RebelTally g_rebelTally;
