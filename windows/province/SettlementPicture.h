#pragma once
// The picture of a province's settlement in a window: the map picture of the
// settlement, cut into that picture's frames.
#include <cstdint>

class CImageBase;
class CProvince;

// The settlement's map picture centred on (x, y) of the destination. Without
// a settlement: with withVillage, the natives' village picture of the
// province in its current frame while natives live there, else
// "gfx\empty.bmp"; without withVillage nothing. A sprite made for this one
// drawing; nothing without the map's pictures.
void DrawSettlementPicture(const CProvince& province, bool withVillage, int32_t x, int32_t y,
                           CImageBase* destination);
