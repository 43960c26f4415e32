/*
 * Holds the game's switches as plain globals and marks all map cells for redrawing.
 */
#include "world/GameSwitches.h"

#include <algorithm>
#include <cstdint>

#include "world/Map.h"

bool g_noFogOfWar = false;
bool g_totalControl = false;
bool g_noTroopLimits = false;
bool g_rebelsDefeated = false;

void RedrawWholeMap() {
    std::fill(g_dirtyCells.begin(), g_dirtyCells.end(), uint8_t{1});
}
