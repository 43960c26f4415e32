// The demo world's pictures that provinces and the province window load: each
// has its frames, loads through the game's loaders with the palette it is
// drawn with, and the
// natives' and the loot's map symbols are found by the keys the province
// gives them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "engine/Display.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "tests/TestSupport.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceSpriteList.h"
#include "world/map/MapSprite.h"

namespace {

class DemoProvincePicturesTest : public ::testing::Test {
protected:
    DemoProvincePicturesTest() : inDemo(test::DemoWorldDir()) {
        BuildKeywordIndex();
        g_screen = std::make_unique<CImage>(64, 48, 16, kImageMemory);
    }
    ~DemoProvincePicturesTest() override {
        FreeSpriteDefinitions();
        g_screen.reset();
    }

    test::InFolder inDemo;
    test::BoxRecorder boxes;
};

// True when every frame of an 8-bit picture holds a pixel that is not
// transparent.
bool EveryFrameDrawn(const CBitmap& picture, int32_t frames) {
    const int32_t frameWidth = picture.width / frames;
    for (int32_t f = 0; f < frames; ++f) {
        bool drawn = false;
        for (int32_t y = 0; y < picture.height && !drawn; ++y)
            for (int32_t x = f * frameWidth; x < (f + 1) * frameWidth && !drawn; ++x)
                drawn = picture.pixels[static_cast<size_t>(y) * picture.pitch + x] != 0;
        if (!drawn)
            return false;
    }
    return true;
}

TEST_F(DemoProvincePicturesTest, PicturesHaveTheirFramesAndPalettes) {
    struct Case {
        std::string path;
        int32_t bits;   // in memory
        int32_t frames; // of equal width side by side
        bool firstFrameEmpty;
        const char* palette; // drawn with; null: the picture's own colours
    };
    const std::string piw = "gfx\\interface\\piw\\";
    std::vector<Case> cases = {
        {"gfx\\interface\\religions.bmp", 16, 8, false, nullptr},
        {"gfx\\map\\landscape\\storm_strip.bmp", 8, 8, false, "storm_strip_palette.bmp"},
        {"gfx\\map\\landscape\\ice_strip.bmp", 8, 8, false, "landscape_palette.bmp"},
        // Frame 0 is no goods; a frame for every frame a good may name.
        {piw + "buildings\\resource.bmp", 8, 23, true, "resource.bmp"},
        // The province window's pictures.
        {piw + "backgrounds\\coast.bmp", 8, 1, false, "piwbg_palette.bmp"},
        {piw + "buildings\\native.bmp", 8, 6, false, "piw.bmp"},
        // Frame 0 is fortress level 0.
        {piw + "buildings\\Fortutbyggd.bmp", 8, 7, true, "piw.bmp"},
        {piw + "buildings\\blockade.bmp", 8, 1, false, "piw.bmp"},
        {piw + "buildings\\siege.bmp", 8, 1, false, "piw.bmp"},
        {piw + "buildings\\trading.bmp", 8, 6, false, "piw.bmp"},
        {piw + "buildings\\church.bmp", 8, 11, false, "piw.bmp"},
        {piw + "buildings\\orthodoxchurches.bmp", 8, 11, false, "piw.bmp"},
        {piw + "buildings\\muslimmosques.bmp", 8, 11, false, "piw.bmp"},
    };
    for (const char* name : {"plains", "forest1", "mountain", "desert", "marsh", "winter", "loot"})
        cases.push_back(
            {piw + "backgrounds\\piwbg_" + name + ".bmp", 8, 1, false, "piwbg_palette.bmp"});
    for (int32_t n = 1; n <= 4; ++n)
        cases.push_back(
            {piw + "buildings\\house" + std::to_string(n) + ".bmp", 8, 9, false, "piw.bmp"});
    for (int32_t n = 1; n <= 15; ++n)
        cases.push_back(
            {piw + "buildings\\tree" + std::to_string(n) + ".bmp", 8, 2, false, "piw.bmp"});
    for (const Case& c : cases) {
        CBitmap picture;
        ASSERT_TRUE(picture.LoadBmp(c.path)) << c.path;
        EXPECT_EQ(picture.bitsPerPixel, c.bits) << c.path;
        EXPECT_EQ(picture.width % c.frames, 0) << c.path;
        EXPECT_GE(picture.width / c.frames, 12) << c.path;
        if (c.bits != 8)
            continue;
        if (!c.firstFrameEmpty) {
            EXPECT_TRUE(EveryFrameDrawn(picture, c.frames)) << c.path;
        }
        CPalette palette;
        ASSERT_TRUE(palette.LoadPalette(c.palette)) << c.palette;
        // Every index the picture uses is a colour of its palette.
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x) {
                const uint8_t index = picture.pixels[static_cast<size_t>(y) * picture.pitch + x];
                const PaletteColour& colour = palette.colours[index];
                ASSERT_TRUE(index == 0 || colour.red || colour.green || colour.blue)
                    << c.path << " uses index " << int{index} << " at " << x << "," << y;
            }
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// The windows show a good in the frame its keyword names (GOLD in 4, not in
// its id's 2): exactly the frames of the world's goods are drawn.
TEST_F(DemoProvincePicturesTest, EachGoodIsDrawnInItsOwnFrame) {
    CBitmap picture;
    ASSERT_TRUE(picture.LoadBmp("gfx\\interface\\piw\\buildings\\resource.bmp"));
    constexpr int32_t kFrames = 23;
    const int32_t frameWidth = picture.width / kFrames;
    const auto drawn = [&](int32_t frame) {
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = frame * frameWidth; x < (frame + 1) * frameWidth; ++x)
                if (picture.pixels[static_cast<size_t>(y) * picture.pitch + x] != 0)
                    return true;
        return false;
    };
    CGoodsTable table;
    ASSERT_TRUE(LoadGoods(table));
    std::vector<bool> named(kFrames, false);
    for (uint32_t id = 1; id < kGoodsSlots; ++id)
        if (const CTradeGoods* goods = table.Get(id)) {
            ASSERT_LT(goods->frame, static_cast<uint32_t>(kFrames)) << goods->name;
            named[goods->frame] = true;
        }
    EXPECT_TRUE(named[GetGoodsFrame("GOLD")]);
    for (int32_t frame = 0; frame < kFrames; ++frame)
        EXPECT_EQ(drawn(frame), named[static_cast<size_t>(frame)]) << "frame " << frame;
    table.Clear();
}

// A province where winter comes shows its window's trees in their winter
// frame, over snow: each is bare or carries snow, never green leaves
// without snow (a palm). The trees are those of the province's layout and
// trees 1 to 4, which stand in for the houses of a small town or none.
TEST_F(DemoProvincePicturesTest, NoTreeShowsGreenLeavesUnderSnow) {
    // The climates whose months bring winter.
    const std::set<int32_t> wintry = {0, 5, 7, 8};
    CPalette palette;
    ASSERT_TRUE(palette.LoadPalette("piw.bmp"));
    const auto evergreenWithoutSnow = [&](int32_t number) {
        CBitmap picture;
        const std::string path =
            "gfx\\interface\\piw\\buildings\\tree" + std::to_string(number) + ".bmp";
        if (!picture.LoadBmp(path) || picture.width < 2)
            return false;
        bool leaves = false;
        bool snow = false;
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = picture.width / 2; x < picture.width; ++x) {
                const uint8_t index = picture.pixels[static_cast<size_t>(y) * picture.pitch + x];
                if (index == 0)
                    continue;
                const PaletteColour& c = palette.colours[index];
                leaves = leaves || (c.green > c.red + 30 && c.green > c.blue + 20);
                snow = snow || (c.red > 220 && c.green > 220 && c.blue > 220);
            }
        return leaves && !snow;
    };
    std::ifstream table(test::DemoWorldDir() / "db" / "province.csv");
    ASSERT_TRUE(table);
    std::map<std::string, std::set<int32_t>> keys; // window key -> wintry province ids
    std::string line;
    std::getline(table, line); // the header
    while (std::getline(table, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ';');)
            cells.push_back(cell);
        if (cells.size() < 12)
            continue;
        const int32_t id = std::atoi(cells[0].c_str());
        const int32_t terrain = std::atoi(cells[11].c_str());
        if (id > 0 && terrain < kFirstSeaProvinceType && wintry.count(std::atoi(cells[5].c_str())))
            keys[cells[2]].insert(id);
    }
    ASSERT_FALSE(keys.empty());
    for (const auto& [key, provinces] : keys) {
        const CProvinceSpriteList* layout = GetProvinceSpriteList(key);
        ASSERT_NE(layout, nullptr) << key;
        std::set<int32_t> trees = {1, 2, 3, 4};
        for (const ProvinceSpriteEntry& entry : layout->Entries())
            if (entry.kind == kPiwTree)
                trees.insert(entry.treeNumber);
        for (const int32_t tree : trees)
            EXPECT_FALSE(evergreenWithoutSnow(tree))
                << "tree " << tree << " in the window \"" << key << "\" of " << provinces.size()
                << " provinces where winter comes (the first " << *provinces.begin() << ")";
    }
    FreeProvinceSpriteLists();
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DemoProvincePicturesTest, EveryLandscapeDecorationHasItsTile) {
    for (int32_t terrain = 0; terrain < 6; ++terrain)
        for (int32_t variant = 0; variant < 4; ++variant) {
            CLandscapeSprite tile;
            tile.SetTerrain(terrain, variant);
            ASSERT_NE(tile.image, nullptr);
            EXPECT_NE(tile.GetImageName().find("landscape"), std::string::npos)
                << terrain << " " << variant;
            EXPECT_GT(tile.image->width, 0) << terrain << " " << variant;
        }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DemoProvincePicturesTest, NativesAndLootSymbolsAreFoundByTheirKeys) {
    LoadSpriteDefinitions();
    ASSERT_NE(g_spriteDefinitions, nullptr);
    // The natives' warriors of cultures 12..17 (kind army, action stand),
    // their villages of cultures 12..16 (kind city), the loot (kind 15).
    std::vector<SpriteKey> keys;
    for (int32_t culture = 12; culture <= 17; ++culture)
        keys.push_back({0, culture, 0, kSpriteDirectionNone, 1});
    for (int32_t culture = 12; culture <= 16; ++culture)
        keys.push_back({3, culture, kSpriteActionNone, kSpriteDirectionNone, 1});
    keys.push_back({15, kSpriteCultureNone, kSpriteActionNone, kSpriteDirectionNone, 1});
    for (const SpriteKey& key : keys) {
        const SpriteDefinition* found = g_spriteDefinitions->Find(key);
        ASSERT_NE(found, nullptr) << "kind " << key.kind << " culture " << key.culture;
        ASSERT_NE(found->sprite, nullptr);
        ASSERT_NE(found->sprite->image, nullptr);
        EXPECT_GT(found->sprite->image->width, 0);
        EXPECT_NE(found->sprite->GetPalette(), nullptr);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// Every key a settlement's symbol takes finds its picture, which the map
// and the province windows show: a city of cultures 11 (Europe) to 17 (the
// Muslim world and the natives' peoples) by fortress (actions fort0 to
// fort2) and size (levels 1 to 3); a colony at levels 1 and 2, with no
// action yet or the fortress action a shrunken city kept; a trading post.
TEST_F(DemoProvincePicturesTest, EverySettlementKeyFindsItsPicture) {
    LoadSpriteDefinitions();
    ASSERT_NE(g_spriteDefinitions, nullptr);
    constexpr int32_t kCity = 3, kColony = 4, kTradingPost = 5;
    std::vector<SpriteKey> keys;
    for (int32_t culture = 11; culture <= 17; ++culture) {
        for (int32_t action = 3; action <= 5; ++action)
            for (int32_t level = 1; level <= 3; ++level)
                keys.push_back({kCity, culture, action, kSpriteDirectionNone, level});
        for (const int32_t action : {kSpriteActionNone, 3, 4, 5})
            for (int32_t level = 1; level <= 2; ++level)
                keys.push_back({kColony, culture, action, kSpriteDirectionNone, level});
    }
    keys.push_back({kTradingPost, kSpriteCultureNone, kSpriteActionNone, kSpriteDirectionNone, 1});
    for (const SpriteKey& key : keys) {
        const SpriteDefinition* found = g_spriteDefinitions->Find(key);
        ASSERT_NE(found, nullptr) << "kind " << key.kind << " culture " << key.culture << " action "
                                  << key.action << " level " << key.level;
        ASSERT_NE(found->sprite, nullptr);
        ASSERT_NE(found->sprite->image, nullptr);
        EXPECT_NE(found->sprite->GetImageName().find("gfx\\map\\units\\bmp"), std::string::npos)
            << found->sprite->GetImageName();
        EXPECT_NE(found->sprite->GetPalette(), nullptr);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
