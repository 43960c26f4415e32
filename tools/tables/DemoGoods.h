#pragma once
// The trade goods of the demo world, in the order of the game's goods ids
// (0 "NOTHING" .. 18 "WOOL"): the keyword the tables use, the name shown,
// the base price in ducats and the frame of its picture. The goods table ("db\goods.csv") is
// written from this list and the province table picks each land province's good from it.
#include <array>

namespace demo {

struct Goods {
    const char* keyword;
    const char* name;
    int basePrice;
    // The frame of the resource picture that shows it (the game's fixed
    // frame of the keyword, not the id).
    int frame;
};

inline constexpr std::array<Goods, 19> kGoods = {{
    {"NOTHING", "Nothing", 0, 0},   {"CLO", "Cloth", 7, 1},    {"GOLD", "Gold", 12, 4},
    {"COT", "Cotton", 5, 2},        {"FISH", "Fish", 3, 5},    {"FURS", "Furs", 6, 6},
    {"GRAI", "Grain", 2, 7},        {"IVOR", "Ivory", 8, 9},   {"METAL", "Metal", 5, 10},
    {"MINERAL", "Minerals", 4, 11}, {"ORIENT", "Silk", 9, 13}, {"NAVS", "Naval supplies", 4, 12},
    {"SALT", "Salt", 3, 14},        {"SLAV", "Labour", 6, 15}, {"SPIC", "Spices", 10, 16},
    {"SUG", "Sugar", 7, 18},        {"TOB", "Tobacco", 6, 19}, {"WINE", "Wine", 5, 21},
    {"WOOL", "Wool", 4, 22},
}};

// The resource picture's frames: one for every frame a good of the game may
// name (the demo world leaves four of them empty).
inline constexpr int kGoodsPictureFrames = 23;

} // namespace demo
