#pragma once
// The men a unit needs to pass a hostile or barring city: a level of its
// fortress holds off this many. A unit's size tells nowhere else on its way
// (CUnit::CanEnterProvince), so a route's rules ask it only there.
#include <cstdint>

constexpr int32_t kMenPerCityLevel = 2500;

// The men a city with the fortress level (as CProvince::GetFortressLevel
// reads it) holds off; none without a fortress.
constexpr int32_t CityMen(int32_t fortressLevel) {
    return fortressLevel * kMenPerCityLevel;
}
