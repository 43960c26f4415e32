#pragma once
// An army of a country standing in a province, in its owner's unit list,
// for the tests that ask who stands where.
#include <cstdint>

#include "country/core/Country.h"
#include "military/units/LandUnit.h"

namespace test {

inline CUnit& PlaceArmy(uint32_t country, int32_t province) {
    CCountry* owner = CountryOfNumber(country);
    auto* army = new CLandUnit(owner);
    army->SetLocation(province);
    owner->AddUnit(army);
    return *army;
}

} // namespace test
