#pragma once
// How many ids each counter of engine/ObjectId.h has handed out: what a
// piece of work drew tells by them.
#include <cstdint>

struct ObjectIdsDrawn {
    uint32_t local = 0;   // NewObjectId's, this machine's
    uint32_t machine = 0; // NewMachineObjectId's, this machine's own objects'
    uint32_t shared = 0;  // NewSharedObjectId's
    bool operator==(const ObjectIdsDrawn&) const = default;
};
ObjectIdsDrawn IdsDrawnSoFar();
