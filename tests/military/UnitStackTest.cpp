// A province's units drawn as stacks on the map, in the generated demo
// world: where the flags of a stack go, the stacks drawn into a memory
// screen and compared with golden pictures, the hit test of the portraits,
// the animation tick and the visit of the units on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "engine/Display.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "military/units/UnitWidgets.h"
#include "net/ClockEvents.h"
#include "tests/Picture.h"
#include "tests/TestSupport.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/map/MapSprite.h"

namespace {

// Puts armies and fleets at two fixed world points, lays out and draws their stacks, and checks
// the positions, pixels and recorded labels that result. Each test builds its units through Make
// or Army and links them into a CUnitList. The drawing tests then call the layout first, the draw
// second and the hit test last. The screen, the zoom, the provinces and the drawing hooks are
// globals, so the fixture sets them up before a test and resets most of them afterwards.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 160;
constexpr int32_t kLand = 12;
constexpr int32_t kSea = 13;
// World coordinates, not screen ones. With the view centred on (1072, 540), the land stack lies 32
// left of the centre and the sea stack 28 right and 20 below, so both fit on one 160 x 160
// picture.
constexpr MapPoint kLandPoint{1040, 540};
constexpr MapPoint kSeaPoint{1100, 560};
// In 5-6-5 bits this is red 4, green 8, blue 4, which Screen() turns into 32, 32, 32. DrawnAbout
// also takes this value to mean "nothing drawn here", so a stack pixel of exactly this colour
// would not be counted.
constexpr uint16_t kBackground = 0x2104;  // dark grey
constexpr uint16_t kLabelColour = 0xFFE0; // yellow

// The hooks are plain functions without a fixture to write to, so they record into these globals.
// Entries follow the order of the DrawStack calls, which the label checks rely on.
std::vector<std::pair<int32_t, int32_t>> g_labels; // x, size
std::vector<const CUnit*> g_marked;

// The label as a plain box: a width of 2 pixels per unit of size, so that
// the golden picture shows it.
void DrawLabel(int32_t x, int32_t y, int32_t size) {
    // Recorded before the clipping below, so a label that lies wholly off the screen is still
    // counted.
    g_labels.emplace_back(x, size);
    // Four rows, y - 20 to y - 17, starting at x + 6: a size of 32 fills 64 columns, x + 6 to x +
    // 69. The bounds are tested per pixel because the copy goes straight into the screen's memory.
    for (int32_t row = y - 20; row < y - 16; ++row)
        for (int32_t column = x + 6; column < x + 6 + 2 * size; ++column)
            if (row >= 0 && row < g_screen->height && column >= 0 && column < g_screen->width)
                std::memcpy(g_screen->pixels + static_cast<size_t>(row) * g_screen->pitch +
                                static_cast<size_t>(column) * 2,
                            &kLabelColour, sizeof kLabelColour);
}

// Draws nothing, so the golden pictures show no selection mark; the tests compare the recorded
// addresses instead.
void MarkSelected(const CUnit& unit, int32_t, int32_t) {
    g_marked.push_back(&unit);
}

// Owns the countries and units and borrows the global screen and provinces. References returned by
// Make stay good until TearDown empties m_units, so a test may hold them for its whole body.
class UnitStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        ResetStartFrames();
        // Has to be read before the next line replaces the format, since TearDown restores it from
        // here. The palette pixels are rebuilt after each change of format, here and in TearDown.
        m_format = g_pixelFormat;
        SetPixelFormat(kPixelFormat565);
        RebuildPalettePixels();
        g_screen = std::make_unique<CImage>(kWidth, kHeight, 16, kImageMemory);
        g_screen->Fill(kBackground);
        InitWorldBounds();
        SetViewRect(0, 0, kWidth, kHeight);
        g_zoomShift = 0;
        SetViewCentre(1072, 540);
        InitStatusBarColours(GetPalette("statusbar.act"), nullptr);
        Place(kLand, 0, kLandPoint);
        Place(kSea, 5, kSeaPoint);
        // These lists outlive a test, so without the clearing the label counts would include what
        // an earlier test drew.
        g_labels.clear();
        g_marked.clear();
        g_unitStackHooks = {&DrawLabel, &MarkSelected};
    }
    void TearDown() override {
        // The units go first, while the sprite definitions, the screen and the countries they were
        // made with still exist.
        m_units.clear();
        FreeSpriteDefinitions();
        g_unitStackHooks = {};
        for (int32_t id : {kLand, kSea}) {
            // Place wrote the terrain, and the visiting test turns visible on. The positions and
            // the box keep the values from Place.
            g_provinces[static_cast<size_t>(id)].terrain = 0;
            g_provinces[static_cast<size_t>(id)].visible = 0;
        }
        InitStatusBarColours(nullptr, nullptr);
        g_screen.reset();
        SetPixelFormat(m_format);
        RebuildPalettePixels();
        // The message is streamed only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    }

    // Gives the province the same point for units on land and in port, so armies and fleets stand
    // where the tests expect without regard to which of the two is used. For the land point the
    // box runs from (1000, 500) to (1340, 580).
    static void Place(int32_t id, int32_t terrain, MapPoint point) {
        CProvince& province = g_provinces[static_cast<size_t>(id)];
        province.terrain = terrain;
        province.unitPosition = point;
        province.portPosition = point;
        // Reaching past the screen's left 200 pixels, so that it counts as
        // on the screen.
        province.box = {point.x - 40, point.y - 40, point.x + 300, point.y + 40};
    }

    // Makes a standing, idle unit with an id, a location and three strengths. The tests read these
    // by index: for an army, index 2 is the infantry; for a fleet, the three add up to its ships.
    template <typename Unit>
    Unit& Make(CCountry& owner, int32_t location, float a, float b, float c) {
        auto unit = std::make_unique<Unit>(&owner);
        unit->AssignNewId();
        unit->SetLocation(location);
        unit->SetStrength(0, a);
        unit->SetStrength(1, b);
        unit->SetStrength(2, c);
        unit->SetIdleState();
        unit->SetMapPlacement(PLACEMENT_STANDING);
        // Taken before the move, which leaves `unit` null. The object itself stays where it is on
        // the heap, so the reference also survives the vector growing.
        Unit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    CLandUnit& Army(CCountry& owner, float infantry) {
        return Make<CLandUnit>(owner, kLand, 0, 0, infantry);
    }

    static test::Picture Screen() {
        test::Picture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                uint16_t pixel = 0;
                // Copied as bytes because the screen is a byte buffer: the pitch counts bytes per
                // row and a pixel takes two.
                std::memcpy(&pixel,
                            g_screen->pixels + static_cast<size_t>(y) * g_screen->pitch + x * 2,
                            sizeof pixel);
                const PixelChannels c = SplitPixel(pixel, kPixelFormat565);
                // Stretches 5 and 6 bits to 8 so that the top value becomes 255 and 0 stays 0; in
                // between the division truncates, as in 16 * 255 / 31 = 131.
                picture.rgb.push_back(static_cast<uint8_t>(c.r * 255 / 31));
                picture.rgb.push_back(static_cast<uint8_t>(c.g * 255 / 63));
                picture.rgb.push_back(static_cast<uint8_t>(c.b * 255 / 31));
            }
        return picture;
    }

    static void CheckGolden(const std::string& name) {
        const std::string failure = test::CompareWithGolden(Screen(), ORV_MILITARY_GOLDEN_DIR,
                                                            ORV_MILITARY_OUTPUT_DIR, name);
        // An empty text means the pictures match. A mismatch is reported without stopping the
        // test, so the checks after it still run.
        EXPECT_TRUE(failure.empty()) << failure;
    }

    test::InFolder m_folder{test::DemoWorldDir()};
    test::BoxRecorder m_boxes;
    int32_t m_format = 0;
    CCountry m_england{1};
    CCountry m_france{2};
    // Declared after the countries, so it is also destroyed before them.
    std::vector<std::unique_ptr<CUnit>> m_units;
};

TEST_F(UnitStackTest, OnlyTheNineFlagsMetLastFromTheTailArePlaced) {
    CUnitList stack;
    for (int i = 0; i < 12; ++i)
        stack.AddTail(&Army(m_england, 1000));
    struct Case {
        const char* name;
        bool selected;
        bool combat;
        int32_t zoom;
        int32_t shiftX;
        int32_t raise;
    };
    // Expected shifts against the province's point. Combat lowers the flags by 6 (53 to 47), a
    // selected stack moves them 15 left and 25 up, and zoom 1 halves the raise, 53 >> 1 = 26,
    // while the sideways offsets stay. The head's flag of a selected stack therefore lands at x =
    // 1040 + 6 - 15 = 1031, y = 540 - 78 = 462.
    const Case cases[] = {
        {"plain", false, false, 0, 0, 53},
        {"in combat", false, true, 0, 0, 47},
        {"drawn selected", true, false, 0, -15, 78},
        {"zoomed out", false, false, 1, 0, 26},
    };
    // k counts down from 12 at the tail: the head is k = 1.
    const int32_t offsets[] = {6, 12, 0, 18, -6, 24, -12, 30, -18};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_zoomShift = c.zoom;
        std::vector<CUnit*> units;
        stack.ForEach([&units](CUnit* unit) {
            // A mark for "not placed", set again for every case so that a position from the case
            // before cannot pass as a new one.
            unit->GetFlag()->SetPosition(-1, -1);
            units.push_back(unit);
        });
        stack.LayoutFlags(PLACEMENT_STANDING, c.selected, c.combat);
        for (size_t i = 0; i < units.size(); ++i) {
            const SpritePoint at = units[i]->GetFlag()->GetPosition();
            // ForEach starts at the head, so i = k - 1 and the three units nearest the tail, i = 9
            // to 11, must still carry the mark.
            if (i >= 9) {
                EXPECT_EQ(at.x, -1) << i;
                EXPECT_EQ(at.y, -1) << i;
                continue;
            }
            EXPECT_EQ(at.x, kLandPoint.x + offsets[i] + c.shiftX) << i;
            EXPECT_EQ(at.y, kLandPoint.y - c.raise) << i;
        }
    }
    g_zoomShift = 0;
    EXPECT_FALSE(stack.selectedInStack);
    // Another placement is none of this layout's business.
    CUnitList mixed;
    // Selected, but moving: laying out the standing units must neither place its flag nor report a
    // selected unit in the stack.
    CLandUnit& moving = Army(m_france, 1000);
    moving.SetMapPlacement(PLACEMENT_MOVING);
    moving.selected = true;
    moving.GetFlag()->SetPosition(-1, -1);
    mixed.AddTail(&moving);
    mixed.LayoutFlags(PLACEMENT_STANDING, false, false);
    EXPECT_EQ(moving.GetFlag()->GetPosition().x, -1);
    EXPECT_FALSE(mixed.selectedInStack);
    mixed.LayoutAllFlags(false);
    // Alone in its placement the unit is k = 1, so its flag takes the first offset, 6, from its
    // own figure.
    EXPECT_EQ(moving.GetFlag()->GetPosition().x, moving.GetFigurePosition().x + 6);
    EXPECT_TRUE(mixed.selectedInStack);
    moving.selected = false;
    // The result is worked out afresh by each layout, so deselecting the unit shows only after
    // another call.
    mixed.LayoutAllFlags(false);
    EXPECT_FALSE(mixed.selectedInStack);
}

TEST_F(UnitStackTest, StacksDrawTheirFlagsFigureLabelAndPortraits) {
    CUnitList land;
    CLandUnit& big = Army(m_england, 30000);
    CLandUnit& small = Army(m_england, 2500);
    CLandUnit& attacker = Army(m_france, 12000);
    attacker.SetMapPlacement(PLACEMENT_ATTACKER);
    land.AddTail(&big);
    land.AddTail(&small);
    land.AddTail(&attacker);
    CUnitList sea;
    CNavalUnit& fleet = Make<CNavalUnit>(m_england, kSea, 6, 2, 4);
    CLandUnit& aboard = Army(m_england, 1000);
    // The army is reached through its fleet alone: it is not added to the sea list, yet the hit
    // test below must find it.
    aboard.BoardFleet(kSea, &fleet);
    sea.AddTail(&fleet);
    small.selected = true;

    land.LayoutAllFlags(false);
    sea.LayoutAllFlags(false);
    EXPECT_TRUE(land.DrawStack(PLACEMENT_STANDING, false));
    EXPECT_TRUE(land.DrawStack(PLACEMENT_ATTACKER, false));
    // No unit of this list is moving, so nothing is drawn, the result is false and no label is
    // recorded; that is why three labels are expected from four calls.
    EXPECT_FALSE(land.DrawStack(PLACEMENT_MOVING, false));
    EXPECT_TRUE(sea.DrawStack(PLACEMENT_STANDING, false));
    CheckGolden("unit_stacks");
    // Armies count in thousands, fleets in ships.
    ASSERT_EQ(g_labels.size(), 3u);
    // 30000 + 2500 men make 32.5 thousand, cut to 32. The attacker's 12000 give 12 in a label of
    // their own, and the fleet's 6 + 2 + 4 ships give the last 12.
    EXPECT_EQ(g_labels[0].second, 32);
    EXPECT_EQ(g_labels[1].second, 12);
    EXPECT_EQ(g_labels[2].second, 12);
    EXPECT_EQ(g_marked, (std::vector<const CUnit*>{&small}));

    // Hits: a portrait names its unit, the cargo marker the army aboard.
    CUnitPortrait* second = small.GetPortrait();
    EXPECT_EQ(land.HitTest(second->x + 3, second->y + 2), &small);
    CUnitPortrait* ships = fleet.GetPortrait();
    EXPECT_EQ(sea.HitTest(ships->x + 3, ships->y + 2), &fleet);
    // The marker starts 6 pixels right of the bar, so 8 pixels is a point 2 pixels inside it.
    EXPECT_EQ(sea.HitTest(ships->x + ships->GetWidth() + 8, ships->y + 2), &aboard);
    EXPECT_EQ(land.HitTest(0, 0), nullptr);

    // Drawn selected: no label, the figure and the flags to the upper left.
    g_screen->Fill(kBackground);
    g_labels.clear();
    land.LayoutAllFlags(true);
    EXPECT_TRUE(land.DrawStack(PLACEMENT_STANDING, true));
    EXPECT_TRUE(g_labels.empty());
    // The shift of a selected stack is not stored in the figure's position, which stays at the
    // province's point.
    EXPECT_EQ(big.GetFigurePosition().x, kLandPoint.x);
    CheckGolden("unit_stack_selected");
}

// The bounding box of what was drawn over the background, about a point of
// the screen (left, top, right, bottom inclusive); empty (right < left)
// when nothing was drawn.
Rect DrawnAbout(MapPoint at) {
    // Starts inside out, so the first drawn pixel sets all four sides through min and max.
    Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < g_screen->height; ++y)
        for (int32_t x = 0; x < g_screen->width; ++x) {
            uint16_t pixel = 0;
            std::memcpy(&pixel, g_screen->pixels + static_cast<size_t>(y) * g_screen->pitch + x * 2,
                        sizeof pixel);
            if (pixel == kBackground)
                continue;
            box = {std::min(box.left, x - at.x), std::min(box.top, y - at.y),
                   std::max(box.right, x - at.x), std::max(box.bottom, y - at.y)};
        }
    return box;
}

// Flags, figure and portraits (with a fleet's cargo marker) all shrink with
// the map: at zoom z a stack reaches no farther from its unit position than
// the stack at the closest zoom does, shifted right by z (give or take the
// pixel pairs the pictures are drawn in and the pixel under each portrait),
// and its last portrait and cargo marker are hit where they are drawn.
TEST_F(UnitStackTest, AStackShrinksWithTheMapAtEveryZoom) {
    // DrawLabel does not shrink with the zoom: for these 45300 men its box would stay 90 pixels
    // wide and spoil the measured bounds.
    g_unitStackHooks = {};
    CUnitList land;
    for (float men : {30000.0f, 12000.0f, 2500.0f, 800.0f})
        land.AddTail(&Army(m_england, men));
    // Has to be taken here, while the army of 800 men is still the newest unit; making the fleet
    // below changes back().
    CUnit& lastArmy = *m_units.back();
    CUnitList sea;
    CNavalUnit& fleet = Make<CNavalUnit>(m_england, kSea, 6, 2, 4);
    CLandUnit& aboard = Army(m_england, 1000);
    aboard.BoardFleet(kSea, &fleet);
    sea.AddTail(&fleet);
    struct Case {
        const char* name;
        CUnitList& stack;
        MapPoint point;
        int32_t portraits;
        CUnit& last;
        CUnit* cargo;
    };
    const Case cases[] = {
        {"four armies", land, kLandPoint, 4, lastArmy, nullptr},
        {"a fleet with an army aboard", sea, kSeaPoint, 1, fleet, &aboard},
    };
    for (const Case& c : cases) {
        Rect closest{};
        // Zoom 0 must come first, since it fills `closest`, the measure for the other four.
        for (int32_t zoom = 0; zoom <= 4; ++zoom) {
            SCOPED_TRACE(std::string(c.name) + " at zoom " + std::to_string(zoom));
            g_zoomShift = zoom;
            // Called after the zoom is set, and for each case's own point, so that the stack stays
            // about the middle of the screen.
            SetViewCentre(c.point.x, c.point.y);
            g_screen->Fill(kBackground);
            c.stack.LayoutAllFlags(false);
            ASSERT_TRUE(c.stack.DrawStack(PLACEMENT_STANDING, false));
            MapPoint at;
            WorldToScreenVisible(c.point.x, c.point.y, at);
            const Rect drawn = DrawnAbout(at);
            ASSERT_LE(drawn.left, drawn.right);
            if (zoom == 0) {
                closest = drawn;
            } else {
                // The shift rounds negative numbers down: a left side of -30 at zoom 2 becomes -8,
                // and the limit is then -10.
                EXPECT_GE(drawn.left, (closest.left >> zoom) - 2);
                EXPECT_GE(drawn.top, (closest.top >> zoom) - 2);
                EXPECT_LE(drawn.right, (closest.right >> zoom) + 2);
                // One extra pixel per portrait: with four portraits a bottom of 61 allows 30 + 2 +
                // 4 = 36 at zoom 1.
                EXPECT_LE(drawn.bottom, (closest.bottom >> zoom) + 2 + c.portraits);
            }
            // The hit test takes a picture's size shifted right: farther out
            // the bar (from zoom 3) and the marker (from zoom 2) are hit
            // nowhere, though their top row or a row under it still shows.
            if (zoom > 2)
                continue;
            CUnitPortrait* portrait = c.last.GetPortrait();
            EXPECT_EQ(c.stack.HitTest(portrait->x + portrait->GetWidth() / 2, portrait->y),
                      &c.last);
            // Tries every pixel of the marker's full size and needs a single hit, since the area
            // that answers is smaller than the picture once zoomed out.
            if (c.cargo && zoom < 2) {
                const CSprite& marker = portrait->GetPicture();
                bool hit = false;
                for (int32_t dy = 0; dy < marker.GetHeight(); ++dy)
                    for (int32_t dx = 0; dx < marker.GetWidth(); ++dx)
                        hit = hit || c.stack.HitTest(marker.x + dx, marker.y + dy) == c.cargo;
                EXPECT_TRUE(hit);
            }
        }
    }
    // TearDown leaves the zoom alone, so the test puts it back itself.
    g_zoomShift = 0;
}

TEST_F(UnitStackTest, TheTickAnimatesFiguresAndTheArmiesAboard) {
    CUnitList sea;
    CNavalUnit& fleet = Make<CNavalUnit>(m_england, kSea, 6, 0, 4);
    CLandUnit& aboard = Army(m_england, 1000);
    aboard.BoardFleet(kSea, &fleet);
    aboard.SetFigurePose(FIGURE_WALK, 2);
    sea.AddTail(&fleet);
    CSprite& ship = fleet.GetFigure()->GetSprite();
    CSprite& walker = aboard.GetFigure()->GetSprite();
    // With a single frame the next frame would be the same one, and the checks below would prove
    // nothing.
    ASSERT_GT(ship.frameCount, 1);
    ASSERT_GT(walker.frameCount, 1);
    // Copies, because `ship` and `walker` refer to the live sprites that the tick changes.
    const int32_t shipFrame = ship.frame;
    const int32_t walkerFrame = walker.frame;
    // A tick as long as the ship's own speed moves it exactly one frame, from the last frame back
    // to 0. The walker's speed may differ, so for it only a change is checked.
    COVTickAnimationsEvent tick(static_cast<uint32_t>(ship.speed));
    sea.AnimationTick(tick);
    EXPECT_EQ(ship.frame, (shipFrame + 1) % ship.frameCount);
    EXPECT_NE(walker.frame, walkerFrame);
}

// Three of the four units fail one condition each: `filtered` has the wrong owner, `dimmed` stands
// in a province that is not visible, and `far` lies off the screen.
TEST_F(UnitStackTest, OnlyUnitsOfColouredProvincesOnTheScreenThatPassTheFilterAreVisited) {
    CUnitList units;
    CLandUnit& shown = Army(m_england, 1000);
    CLandUnit& filtered = Army(m_france, 1000);
    CNavalUnit& dimmed = Make<CNavalUnit>(m_england, kSea, 1, 0, 0);
    CLandUnit& far = Army(m_england, 1000);
    far.SetLocation(400);
    units.AddTail(&shown);
    units.AddTail(&filtered);
    units.AddTail(&dimmed);
    units.AddTail(&far);
    g_provinces[kLand].visible = 1;
    // Made visible so that its place on the map is the one reason left for skipping `far`.
    g_provinces[400].visible = 1;
    std::vector<std::pair<CUnit*, std::pair<int32_t, int32_t>>> visited;
    units.VisitVisible([this](const CUnit& unit) { return unit.GetOwner() == &m_england; },
                       [&visited](CUnit& unit, MapPoint at) {
                           visited.push_back({&unit, {at.x, at.y}});
                       });
    ASSERT_EQ(visited.size(), 1u);
    EXPECT_EQ(visited[0].first, &shown);
    // The visitor receives the province's point in world coordinates, not the place on the screen.
    EXPECT_EQ(visited[0].second, std::make_pair(kLandPoint.x, kLandPoint.y));
    // TearDown resets the land and sea provinces only, so this one is put back here.
    g_provinces[400].visible = 0;
}

} // namespace
