#pragma once
// The ids each player's machine makes while a game runs. While a scenario
// loads every machine makes the same ids, of the common type
// kFirstPlayerIdType (engine/ObjectId.h); once it has loaded, the ids a
// machine makes are of its own player's type, so that what one machine
// makes for its own requests never takes an id another machine hands out.
// The host's player is number 0 (its ids keep the common type), a client's
// the number of its slot (g_localPlayerNumber).
#include <cstdint>

#include "engine/ObjectId.h"

// The type of the ids the player of the number makes while a game runs.
constexpr uint16_t PlayerIdType(uint32_t playerNumber) {
    return static_cast<uint16_t>(kFirstPlayerIdType + playerNumber);
}

// From now on NewObjectId hands out ids of this machine's player's type
// (g_localPlayerNumber); the count goes on.
void UseOwnIdType();
