#pragma once
// The picture of a province's settlement in a window: the map picture of the
// settlement, cut into that picture's frames.
#include <cstdint>

class CImageBase;
class CProvince;

// The settlement's map picture centred on (x, y) of the destination (the
// screen when null). Without a settlement: with withVillage, the picture of
// the natives' map symbol in the frame it shows while natives live there,
// else "gfx\empty.bmp"; without withVillage nothing. The picture is the one
// the map's sprite definitions give the symbol's key; nothing is drawn
// before the definitions are loaded.
void DrawSettlementPicture(const CProvince& province, bool withVillage, int32_t x, int32_t y,
                           CImageBase* destination);
