// What the province knows of the units standing in it (through the units'
// seam of the province economy).
#include <vector>

#include "world/City.h"
#include "world/Fortress.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"
#include "world/ProvinceEconomy.h"

namespace {

// The pirates' country number.
constexpr int32_t kPiratesCountry = 96;

// A fleet came or went on a coastal sea zone: the ports around weigh their
// blockades again, a changed blockade moves its controller's supply, and the
// pirates' fleets set the piracy off the ports.
void FleetPasses(CProvince& sea, int32_t owner) {
    if (!sea.coastalSeaZone)
        return;
    for (int32_t i = 0; i < sea.neighbourCount && i < sea.GetNeighbourTotal(); ++i) {
        CProvince* port = GetProvince(sea.neighbours[static_cast<size_t>(i)].id);
        if (!port || port->GetNumber() <= 0 || !port->UpdateBlockade())
            continue;
        if (CCountry* controller = port->GetController())
            UpdateCountrySupply(*controller);
    }
    if (owner == kPiratesCountry)
        sea.UpdateNeighbourPiracy();
}

} // namespace

bool CProvince::HasOrdinaryUnit() const {
    if (!g_provinceEconomy.unitsIn)
        return false;
    return AnyUnitStandingIn(
        GetNumber(), [](int32_t, int32_t) { return true; }, 0, true);
}

void CProvince::AddUnit(CIdEntity& unit, bool fleet, int32_t owner) {
    if (GetNumber() <= 0 || !fleet)
        return;
    if (CPort* port = GetPort())
        port->AddUnit(&unit);
    FleetPasses(*this, owner);
}

void CProvince::RemoveUnit(CIdEntity& unit, bool fleet, int32_t owner) {
    if (GetNumber() <= 0 || !fleet)
        return;
    if (CPort* port = GetPort())
        port->RemoveUnit(&unit);
    FleetPasses(*this, owner);
}
