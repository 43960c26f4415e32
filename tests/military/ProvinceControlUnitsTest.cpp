// Abandoning a province with a port: its fleets put to sea in the port's sea
// zone and the port lets them go; fleets elsewhere stay where they are.
#include <gtest/gtest.h>

#include <memory>

#include "country/core/Country.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "world/City.h"
#include "world/Fortress.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"
#include "world/Territory.h"

namespace {

// Builds one country owning a port province, places one fleet in the port and a second in province
// 5, then abandons the province and compares both locations. The country is added before the
// province changes owner, and the port is fetched after that change, once city and sea zone are in
// place.
constexpr int32_t kLand = 20;
constexpr int32_t kSeaZone = 21;

class ProvinceControlUnitsTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeTerritories();
        CProvince& land = *GetProvince(kLand);
        // The province is global state shared between tests, so portSeaZone is put back to 0 by
        // hand after the reset.
        land.ResetForGame();
        land.portSeaZone = 0;
        DeleteAllCountries();
    }
    static CNavalUnit& Fleet(CCountry* owner, int32_t province) {
        auto* fleet = new CNavalUnit(owner);
        fleet->SetLocation(province);
        owner->AddUnit(fleet);
        return *fleet;
    }
};

TEST_F(ProvinceControlUnitsTest, AbandonedPortSendsItsFleetsToSea) {
    ASSERT_NE(g_provinceControl.moveFleetsOutOfPort, nullptr);
    AddCountry(std::make_unique<CCountry>(1));
    CCountry* owner = CountryOfNumber(1);
    CProvince& land = *GetProvince(kLand);
    land.portSeaZone = kSeaZone;
    auto city = std::make_unique<CCity>();
    city->SetLocation(kLand);
    land.SetCity(std::move(city));
    land.ChangeOwner(owner);
    CPort* port = land.GetPort();
    ASSERT_NE(port, nullptr);
    CNavalUnit& inPort = Fleet(owner, kLand);
    // Being located in the province and being in the port's own list are set separately. The port
    // pointer must not be used after Abandon, which leaves the province without a port.
    port->AddUnit(&inPort);
    CNavalUnit& elsewhere = Fleet(owner, 5);

    land.Abandon();
    EXPECT_EQ(inPort.GetLocation(), kSeaZone);
    EXPECT_EQ(elsewhere.GetLocation(), 5);
    EXPECT_EQ(land.GetPort(), nullptr);
    EXPECT_EQ(land.GetOwner(), nullptr);
}

} // namespace
