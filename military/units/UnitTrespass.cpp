// Which armies trespass: an army standing (not aboard) where its owner may
// not enter carries the exiled flag until it leaves. The flags are refreshed
// when a province changes hands and when a country's situation changes; the
// supply of the country's provinces is refreshed with them.
#include <vector>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "military/units/LandUnit.h"
#include "military/units/Unit.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"

namespace {

// The army's trespass flag from where it stands; a unit that is not
// retreating shows its flag again.
void RefreshTrespass(CUnit& unit) {
    if (unit.IsFleet())
        return;
    const auto& army = static_cast<const CLandUnit&>(unit);
    const CCountry* owner = unit.GetOwner();
    if (army.GetCarrier() || unit.GetLocation() <= 0 || !owner)
        return;
    unit.trespassing = !owner->MayEnterProvince(unit.GetLocation());
    if (!unit.IsRetreating())
        unit.RestoreFlag();
}

const bool g_registered = [] {
    g_countryMilitary.updateTrespassFlags = [](CCountry& country) {
        std::vector<CUnit*> units;
        country.m_units.ForEach([&units](CUnit* unit) { units.push_back(unit); });
        for (CUnit* unit : units)
            if (unit)
                RefreshTrespass(*unit);
    };
    g_countryMilitary.updateSupply = [](CCountry& country) { UpdateCountrySupply(country); };
    g_provinceControl.updateTrespassFlags = [](CProvince& province) {
        std::vector<CUnit*> units;
        ForEachUnitIn(province.GetNumber(), [&units](CUnit& unit) { units.push_back(&unit); });
        for (CUnit* unit : units)
            RefreshTrespass(*unit);
    };
    return true;
}();

} // namespace
