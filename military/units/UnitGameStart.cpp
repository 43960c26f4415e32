// The units' part of a country's start and of its technology changes: each
// unit takes its figure level from its owner's technology; at the start of
// the game a unit without morale takes its owner's land or naval morale and
// a fleet that has no port date counts its time at sea from today.
#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryTick.h"
#include "engine/Date.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "world/Scenario.h"

namespace {

void StartUnit(CUnit& unit, CCountry& country) {
    unit.UpdateSpriteLevel();
    // Every city has its port now: a fleet read into a port lies in it.
    unit.EnterProvince();
    if (unit.morale < 0.001f)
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
