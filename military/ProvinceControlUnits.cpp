// The units' part of a province's control: the fleets lying in the port of a
// province that is abandoned put to sea in the port's sea zone; when a
// country takes a province, the units standing still there are sent on
// from it and an occupied city may have its city event.
#include <vector>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "military/server/Natives.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "world/Fortress.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"

namespace {

// The units standing still in the province, of every country, get a move
// order to it: the unit server weighs them anew for its new holder.
void SendUnitsOn(int32_t province) {
    CUnitList standing;
    for (CCountry* owner : g_countries) {
        if (!owner)
            continue;
        owner->m_units.ForEach([&standing, province](CUnit* unit) {
            if (unit && unit->GetLocation() == province && unit->IsPathEmpty() &&
                !unit->IsInCombat())
                standing.AddTail(unit);
        });
    }
    standing.MoveTo(province);
    standing.RemoveAll();
}

const bool g_registered = [] {
    g_countryMilitary.sendUnitsOn = &SendUnitsOn;
    g_countryMilitary.rollCityEvent = [](int32_t province, int32_t percent) {
        if (province > 0)
            RollCityEvent(static_cast<uint32_t>(province), percent);
    };
    g_provinceControl.moveFleetsOutOfPort = [](CProvince& province) {
        CPort* port = province.GetPort();
        if (!port)
            return;
        std::vector<CUnit*> fleets;
        for (CCountry* owner : g_countries) {
            if (!owner)
                continue;
            owner->m_units.ForEach([&](CUnit* unit) {
                if (unit && unit->IsFleet() && port->HasFleet(unit))
                    fleets.push_back(unit);
            });
        }
        for (CUnit* fleet : fleets) {
            fleet->SetLocation(port->GetSeaZone());
            port->RemoveUnit(fleet);
        }
    };
    return true;
}();

} // namespace
