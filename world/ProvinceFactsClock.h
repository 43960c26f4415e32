#pragma once
// A clock of what a province holds of its own that decides who may enter
// it: its owner and controller, its natives, whether it has a city, and the
// city's fortress level, port and siege. Every writer of these tells
// NoteProvinceFactsChanged, which moves the clock on and stamps the
// province with it; ProvinceFactsChangedSince(id, value) tells whether the
// province's may have changed since the clock had that value. Whether
// the city is under siege turns on the siege's besiegers having a
// commander: they tell it when they come to have one or have none, and the
// siege's end clears it from the city, which tells it too.
#include <cstdint>
#include <span>

uint64_t ProvinceFactsClock();
bool ProvinceFactsChangedSince(int32_t province, uint64_t clock);
// Whether any of the provinces' may have.
bool ProvinceFactsChangedSince(std::span<const int32_t> provinces, uint64_t clock);
// An id out of range stamps every province.
void NoteProvinceFactsChanged(int32_t province);
