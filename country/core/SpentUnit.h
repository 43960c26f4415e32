#pragma once
// A unit that gave all its strength away (merged into another) is deleted
// as spent, not lost: its deletion leaves no wreck on the map and tells the
// player of no army or fleet destroyed.
#include "engine/ObjectId.h"

// Marks the unit as spent while the guard lives.
class SpentUnitGuard {
public:
    explicit SpentUnitGuard(const ObjectId& unit);
    ~SpentUnitGuard();
    SpentUnitGuard(const SpentUnitGuard&) = delete;
    SpentUnitGuard& operator=(const SpentUnitGuard&) = delete;

private:
    ObjectId m_previous;
};

bool IsSpentUnit(const ObjectId& unit);
