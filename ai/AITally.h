#pragma once
// What the computer players did, counted as it happens on the host: the
// long-run tool reads it to report what the computer players did in each
// period. Counting never changes the game.
#include <cstdint>

struct AITally {
    uint64_t fleetsBuilt = 0;               // fleets a build plan ordered and received
    uint64_t fleetsSplit = 0;               // fleets a plan split off another to take
    uint64_t callsToArmsSent = 0;           // calls to arms sent to an ally
    uint64_t callsToArmsHonoured = 0;       // calls answered by joining the war
    uint64_t callsToArmsDishonoured = 0;    // calls answered by refusing
    uint64_t invasionsLaunched = 0;         // invasion plans whose landing went in
    uint64_t transportsLoaded = 0;          // armies put aboard by a transport
    uint64_t landExplorationsCompleted = 0; // explorers arrived in the province aimed at
    uint64_t seaExplorationsCompleted = 0;  // explorers arrived in the sea zone aimed at
    uint64_t mergesRequested = 0;           // merge requests a computer player sent the host
    uint64_t mergesRefused = 0;             // of those, the ones the host did not carry out
    uint64_t armiesOffered = 0;             // armies the King's army round offered to a requester
    uint64_t armiesAnsweredUnoffered = 0; // armies it turned down for a requester without an offer
    uint64_t routesAsked = 0; // units' routes asked (AIRouteOf, AIPlannedRouteOf), searched or not
};

extern AITally g_aiTally;
