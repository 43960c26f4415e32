// The units' part of a country's start and of its technology changes: each
// unit takes its figure level from its owner's technology; at the start of
// a new game a unit without morale takes its owner's land or naval morale
// and a fleet that has no port date counts its time at sea from today.
#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryTick.h"
#include "data/ScenarioHeader.h"
#include "engine/Date.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "world/Scenario.h"

namespace {

void StartUnit(CUnit& unit, CCountry& country) {
    unit.UpdateSpriteLevel();
    // Every city has its port now: a fleet read into a port lies in it.
    unit.EnterProvince();
    // A scenario may leave a unit's morale out; a saved game's unit has the
    // morale it was saved with, a broken army's none at all, and keeps it.
    const bool saved = g_scenarioInfo && g_scenarioInfo->saved;
    if (!saved && unit.morale < 0.001f)
        unit.morale = unit.IsFleet() ? country.GetNavalMorale() : country.GetLandMorale();
    if (unit.IsFleet()) {
        auto& fleet = static_cast<CNavalUnit&>(unit);
        if (fleet.portDate.GetDayCount() == 0)
            fleet.portDate = CScenario::GetGameDate();
    }
}

const bool g_registered = [] {
    g_countryMilitary.recomputeStrength = [](CUnit& unit) { unit.UpdateSpriteLevel(); };
    g_countryTick.startUnits = [](CCountry& country) {
        for (CLinkedList<CUnit>* list : {&country.m_units, &country.m_unitsInDevelopment})
            list->ForEach([&country](CUnit* unit) {
                if (unit)
                    StartUnit(*unit, country);
            });
    };
    return true;
}();

} // namespace
