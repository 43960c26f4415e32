#pragma once
// The palette of the province window's buildings, "piw.bmp", shared by the
// pictures drawn in it.
#include <cstdint>
#include <utility>

#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace demo {

// piw.bmp: 0 transparent, 1 shadow, 2 outline; named colours with a lit
// shade at +1 and a dark one at +2.
enum PiwColour : uint8_t {
    kShadow = 1,
    kOutline = 2,
    kStone = 4,
    kWall = 8,
    kRoof = 12,
    kThatch = 16,
    kWoodColour = 20,
    kLeaf = 24,
    kPine = 28,
    kSnowColour = 32,
    kGold = 36,
    kRed = 40,
    kBlue = 44,
    kHide = 48,
    kGreen = 52,
    kIron = 56,
    kSail = 60,
};

// The province window's trees, "tree1.bmp" to "tree15.bmp": broadleaves
// and pines up to this number, palms after it.
constexpr int32_t kLastNorthernTree = 12;
constexpr int32_t kTreeCount = 15;

inline ColourTable PiwColours() {
    ColourTable colours{};
    colours[kShadow] = {24, 20, 16};
    colours[kOutline] = {18, 14, 10};
    const std::pair<PiwColour, Rgb> named[] = {
        {kStone, {150, 146, 136}}, {kWall, {226, 214, 186}},       {kRoof, {168, 62, 40}},
        {kThatch, {196, 160, 80}}, {kWoodColour, {116, 78, 42}},   {kLeaf, {60, 130, 50}},
        {kPine, {30, 84, 50}},     {kSnowColour, {240, 244, 250}}, {kGold, {228, 186, 54}},
        {kRed, {186, 30, 34}},     {kBlue, {40, 72, 170}},         {kHide, {200, 170, 120}},
        {kGreen, {40, 140, 70}},   {kIron, {70, 72, 80}},          {kSail, {236, 232, 214}},
    };
    for (const auto& [index, c] : named) {
        colours[index] = c;
        colours[index + 1] = demo::Blend(c, {255, 255, 255}, 1, 3);
        colours[index + 2] = demo::Scaled(c, 2, 3);
    }
    return colours;
}

} // namespace demo
