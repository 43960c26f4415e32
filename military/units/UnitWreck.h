#pragma once
// The marks lost units leave on the map (military/units/UnitWreck.cpp).

// Takes every mark still on the map out of the display list and deletes it
// (the game's end).
void ClearUnitWrecks();
