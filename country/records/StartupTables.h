#pragma once
// Tables of the countries that start-up loads once.

bool LoadDiplomaticMatrix();
bool LoadStabilityTable();
// Fills g_buildingCostClasses (country/economy/BuildingCosts.h); false without the
// file.
bool LoadBuildingCosts();
