// The colours of the generated world's political map: every country of
// "The Known World 1492" stands apart from the sea's blue and from each
// country it borders, as the game draws them (the colour scales the
// generator writes, through the game's own shade table and political
// table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/Pixel.h"
#include "tests/TestSupport.h"
#include "tools/map/WorldMap.h"
#include "tools/scenarios/ScenarioPlacement.h"
#include "world/MapModes.h"
#include "world/MapRender.h"

namespace {

struct Colour {
    int32_t r, g, b;
};

Colour ColourAt(int32_t row, int32_t scale) {
    const PixelChannels c = SplitPixel(
        g_mapShadeTable[static_cast<size_t>(row)][static_cast<size_t>(scale)], kPixelFormat565);
    return {c.r * 255 / 31, c.g * 255 / 63, c.b * 255 / 31};
}

// The distance of two colours as the eye weighs it ("redmean").
double Distance(Colour a, Colour b) {
    const double meanRed = (a.r + b.r) / 2.0;
    const double dr = a.r - b.r;
    const double dg = a.g - b.g;
    const double db = a.b - b.b;
    return std::sqrt((2 + meanRed / 256) * dr * dr + 4 * dg * dg +
                     (2 + (255 - meanRed) / 256) * db * db);
}

// Land at its usual light with shade 15, and the sea at its light.
constexpr int32_t kLandRows[] = {ShadeRow(20, 0, 15), ShadeRow(30, 0, 15), ShadeRow(40, 0, 15)};
constexpr int32_t kSeaRow = ShadeRow(31, 0, 15);
// Apart: farther than this at every light.
constexpr double kApart = 100;

double Closest(int32_t scaleA, int32_t rowB, int32_t scaleB) {
    double closest = 1e9;
    for (int32_t row : kLandRows)
        closest = std::min(closest, Distance(ColourAt(row, scaleA), ColourAt(rowB, scaleB)));
    return closest;
}

class WorldColours : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetPixelFormat(kPixelFormat565);
        test::InFolder game{test::DemoWorldDir()};
        ASSERT_TRUE(LoadColourScales("palette.act", g_colourScales));
        BuildMapShadeTable();
    }
};

TEST_F(WorldColours, EveryCountryStandsApartFromTheSeaAndFromItsNeighbours) {
    const demo::WorldMap& map = demo::TheWorldMap();
    std::ostringstream findings;
    std::set<int32_t> numbers;
    std::set<std::pair<int32_t, int32_t>> borders;
    for (const demo::WorldProvince& province : map.Provinces()) {
        const int32_t owner = demo::PlacedOwnerOf(province.id);
        if (owner <= 0 || !province.IsLand())
            continue;
        numbers.insert(owner);
        for (int32_t other : province.neighbours) {
            const int32_t neighbour = demo::PlacedOwnerOf(other);
            if (neighbour > 0 && neighbour != owner && map.Province(other).IsLand())
                borders.insert({std::min(owner, neighbour), std::max(owner, neighbour)});
        }
    }
    ASSERT_GT(numbers.size(), 20u);
    ASSERT_GT(borders.size(), 20u);
    for (int32_t number : numbers) {
        const int32_t scale = PoliticalColour(number, false);
        const double sea = Closest(scale, kSeaRow, kColourSea);
        if (sea < kApart)
            findings << "country " << number << " (scale " << scale << ") is " << sea
                     << " from the sea\n";
        const double land = Closest(scale, kLandRows[1], kColourLand);
        if (land < kApart)
            findings << "country " << number << " (scale " << scale << ") is " << land
                     << " from land without an owner\n";
    }
    for (auto [a, b] : borders) {
        const int32_t scaleA = PoliticalColour(a, false);
        const int32_t scaleB = PoliticalColour(b, false);
        // Denmark (25) and Cologne (36) share their scale in the game's
        // political table, so no colour parts them; they are the one such
        // pair the placement leaves side by side.
        if (scaleA == scaleB && a == 25 && b == 36)
            continue;
        double closest = 1e9;
        for (int32_t row : kLandRows)
            closest = std::min(closest, Closest(scaleA, row, scaleB));
        if (closest < kApart)
            findings << "neighbours " << a << " and " << b << " (scales " << scaleA << ", "
                     << scaleB << ") are " << closest << " apart\n";
    }
    EXPECT_TRUE(findings.str().empty()) << findings.str();
}

} // namespace
