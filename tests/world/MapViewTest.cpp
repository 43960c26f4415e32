// The view onto the map: its rectangle, zoom, centre and origin, the
// conversions, selection, and the map's own scrolling and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameTimer.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "platform/EventPump.h"
#include "tests/world/ProvinceTableFixture.h"
#include "world/Goods.h"
#include "world/Map.h"
#include "world/MapModes.h"
#include "world/MapTables.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

COVEvent Message(uint32_t type, size_t size) {
    auto payload = std::make_unique<COVEventData>(size);
    payload->SetTypeId(type);
    return COVEvent(std::move(payload));
}

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHooks = g_mapMessageHooks;
        InitWorldBounds();
        SetViewRect(224, 0, 800, 608);
        g_zoomShift = 0;
        g_selectedProvince = 0;
        SetViewCentre(5000, 3000);
        g_mousePos = {400, 300};
        g_scrollRequest = {};
    }
    void TearDown() override {
        g_mapMessageHooks = m_savedHooks;
        g_zoomShift = 0;
        g_selectedProvince = 0;
        g_provinces[20].terrain = 0;
        // The month's message runs every province's monthly work (winter
        // among it): the suites after this one start from clean provinces.
        test::ProvinceTableTest::ResetAll();
        FreeMapData();
        SetViewRect(0, 0, 800, 600);
        SetViewCentre(0, 0);
        RecolourMap(0, 0);
    }
    MapMessageHooks m_savedHooks;
};

TEST_F(MapViewTest, ViewRectIsCutToSixteenAndCopied) {
    SetViewRect(230, 7, 799, 601);
    EXPECT_EQ(g_viewRect.left, 224);
    EXPECT_EQ(g_viewRect.top, 0);
    EXPECT_EQ(g_viewRect.right, 784);
    EXPECT_EQ(g_viewRect.bottom, 592);
    EXPECT_EQ(g_savedViewRect.right, 784);
    EXPECT_EQ(g_worldBounds.right, 18943);
    EXPECT_EQ(g_worldBounds.bottom, 7295);
}

TEST_F(MapViewTest, CentreWrapsAndHoldsAndTheOriginFallsOnATile) {
    const struct {
        int32_t zoom, x, y, centreX, centreY, originX, originY;
    } cases[] = {
        {0, 5000, 3000, 5000, 3000, 4704, 2688},   // 5000 - 288, 3000 - 304, cut to 32
        {0, -100, 3000, 18844, 3000, 18528, 2688}, // x wraps
        {0, 100, -50, 100, 0, 18752, -320},        // y held; the origin may lie above the map
        {0, 100, 9000, 100, 7295, 18752, 6976},
        {2, 5000, 3000, 5000, 3000, 3840, 1664}, // 5000 - 1152, 3000 - 1216, cut to 128
    };
    for (const auto& c : cases) {
        g_zoomShift = c.zoom;
        EXPECT_TRUE(SetViewCentre(c.x, c.y));
        EXPECT_EQ(g_viewCentreX, c.centreX) << c.x;
        EXPECT_EQ(g_viewCentreY, c.centreY) << c.y;
        EXPECT_EQ(g_viewOrigin.x, c.originX) << c.x;
        EXPECT_EQ(g_viewOrigin.y, c.originY) << c.y;
    }
    g_zoomShift = 0;
    SetViewCentre(18900, 100);
    ScrollView(100, 10);
    EXPECT_EQ(g_viewCentreX, 56);
    EXPECT_EQ(g_viewCentreY, 110);
}

TEST_F(MapViewTest, ZoomStopsAtBothEnds) {
    EXPECT_FALSE(ZoomIn());
    for (int32_t shift = 1; shift <= 4; ++shift) {
        g_mapRedraw = 0;
        EXPECT_TRUE(ZoomOut());
        EXPECT_EQ(g_zoomShift, shift);
        EXPECT_EQ(g_mapRedraw, 1);
    }
    EXPECT_FALSE(ZoomOut());
    EXPECT_EQ(g_zoomShift, 4);
    EXPECT_EQ(g_viewOrigin.x % 512, 0); // the centre was re-applied at the new zoom
    EXPECT_TRUE(ZoomIn());
    EXPECT_EQ(g_zoomShift, 3);
    // A view wider than the world at the next level keeps the zoom.
    SetViewRect(0, 0, 1280, 608);
    g_zoomShift = 3;
    EXPECT_FALSE(ZoomOut());
}

TEST_F(MapViewTest, ScreenToWorldInvertsWorldToScreen) {
    for (int32_t zoom = 0; zoom <= 4; ++zoom) {
        g_zoomShift = zoom;
        SetViewCentre(100, 3000); // near the seam: the view spans x = 0
        for (int32_t sx : {224, 300, 512, 799})
            for (int32_t sy : {200, 304, 304 + (2000 >> zoom)}) {
                const MapPoint world = ScreenToWorld(sx, sy);
                MapPoint back;
                WorldToScreen(back, world.x, world.y);
                EXPECT_EQ(back.x, sx) << zoom << ": " << sx << "," << sy;
                EXPECT_EQ(back.y, sy) << zoom << ": " << sx << "," << sy;
            }
    }
    // x = -1 and x = 18943 are the same column.
    g_zoomShift = 0;
    MapPoint a;
    MapPoint b;
    WorldToScreen(a, -1, 3000);
    WorldToScreen(b, 18943, 3000);
    EXPECT_EQ(a.x, b.x);
    // Below the map: 7296.
    SetViewCentre(5000, 7295);
    EXPECT_EQ(ScreenToWorld(400, 600).y, 7296);
}

TEST_F(MapViewTest, ConversionsWorkFromTheViewOrigin) {
    const struct {
        int32_t zoom, centreX, mapX, mapY, screenX, screenY;
        bool inView;
    } cases[] = {
        {0, 5000, 4704, 2688, 224, 0, true},   // the origin is the view's corner
        {0, 5000, 4703, 2687, 223, 0, false},  // y held at 0 on the screen
        {0, 5000, 5279, 2700, 799, 12, true},  // the view's last column
        {0, 5000, 5280, 2700, 800, 12, false}, // one past it
        {2, 5000, 3844, 1668, 225, 1, true},   // origin (3840, 1664) at zoom 2
        {0, 100, 10, 3000, 426, 312, true},    // origin x 18752: across the seam
        {0, 100, -10, 3000, 406, 312, true},
    };
    for (const auto& c : cases) {
        g_zoomShift = c.zoom;
        SetViewCentre(c.centreX, 3000);
        MapPoint screen;
        WorldToScreen(screen, c.mapX, c.mapY);
        EXPECT_EQ(screen.x, c.screenX) << c.mapX;
        EXPECT_EQ(screen.y, c.screenY) << c.mapX;
        MapPoint view;
        EXPECT_EQ(WorldToView(c.mapX, c.mapY, view), c.inView) << c.mapX;
    }
    g_zoomShift = 0;
    SetViewCentre(5000, 3000);
    const MapPoint corner = ScreenToWorld(224, 0);
    EXPECT_EQ(corner.x, 4704);
    EXPECT_EQ(corner.y, 2688);
    MapPoint origin;
    GetViewOrigin(origin);
    EXPECT_EQ(origin.x, 4704);
    EXPECT_EQ(origin.y, 2688);
}

TEST_F(MapViewTest, SelectionRecoloursOnceAndRefusesKindEight) {
    RecolourMap(0, MAPMODE_TERRAIN);
    EXPECT_FALSE(SelectProvince(0));
    EXPECT_FALSE(SelectProvince(1473));
    g_provinces[20].terrain = 8;
    EXPECT_FALSE(SelectProvince(20));
    EXPECT_TRUE(SelectProvince(21));
    EXPECT_EQ(g_selectedProvince, 21);
    EXPECT_EQ(g_provinces[21].shade, 0);
    g_provinces[22].shade = 3;
    EXPECT_FALSE(SelectProvince(21)); // already selected: no recolouring
    EXPECT_EQ(g_provinces[22].shade, 3);
    DeselectProvince();
    EXPECT_EQ(g_selectedProvince, 0);
    EXPECT_EQ(g_provinces[21].shade, 15);
    EXPECT_EQ(g_provinces[22].shade, 15);
}

TEST_F(MapViewTest, ProvinceCentreAndOnScreen) {
    g_provinces[1].box = {100, 200, 301, 401};
    g_provinces[2].box = {5000, 3000, 5100, 3100};
    MapPoint centre;
    GetProvinceCentre(centre, -1);
    EXPECT_EQ(centre.x, 200);
    EXPECT_EQ(centre.y, 300);
    EXPECT_TRUE(IsProvinceOnScreen(2));
    EXPECT_FALSE(IsProvinceOnScreen(1)); // far up and left of the view
    EXPECT_FALSE(IsProvinceOnScreen(5000));
    g_provinces[1].box = {};
    g_provinces[2].box = {};
}

// The screen's test as it stood per province: both corners converted to the
// screen, the top-left one left of 801 and above 601, the bottom-right one
// from x 200 and y 0 on.
bool CornersOnScreen(const Rect& box) {
    MapPoint topLeft;
    MapPoint bottomRight;
    WorldToScreenVisible(box.left, box.top, topLeft);
    WorldToScreenVisible(box.right, box.bottom, bottomRight);
    return topLeft.x < 801 && topLeft.y < 601 && bottomRight.x >= 200 && bottomRight.y >= 0;
}

TEST_F(MapViewTest, CullFromTheViewAnswersAsTheCornersDo) {
    const struct {
        int32_t zoom, centreX, centreY;
        Rect view;
    } views[] = {
        {0, 5000, 3000, {224, 0, 800, 608}},
        {0, 100, 3000, {224, 0, 800, 608}},   // the view spans x = 0
        {2, 18900, 500, {224, 0, 800, 608}},  // the seam on the right, near the top
        {4, 9000, 7295, {224, 0, 800, 608}},  // the bottom at the widest zoom
        {3, 0, 0, {0, 0, 800, 600}},          // the corner of the world
        {1, 9472, 3648, {224, 16, 784, 592}}, // a view not on the screen's edges
    };
    // Map x and y at and beside each limit of the screen, near the seam and
    // far off. The four sides are tested apart, left against right (where
    // the seam splits them) and top against bottom, then all mixed.
    const auto near = [](std::vector<int32_t> values, int32_t mapAt0, int32_t zoom,
                         std::initializer_list<int32_t> screenOffsets) {
        for (int32_t offset : screenOffsets)
            for (int32_t nudge : {-1, 0, (1 << zoom) - 1, 1 << zoom})
                values.push_back(mapAt0 + (offset << zoom) + nudge);
        return values;
    };
    for (const auto& v : views) {
        SetViewRect(v.view.left, v.view.top, v.view.right, v.view.bottom);
        g_zoomShift = v.zoom;
        SetViewCentre(v.centreX, v.centreY);
        const MapPoint corner = ScreenToWorld(v.view.left, v.view.top);
        const std::vector<int32_t> xs =
            near({0, 9471, 9472, 18943, -1, -9000, 30000}, corner.x, v.zoom,
                 {200 - v.view.left, 801 - v.view.left, -v.view.left});
        const std::vector<int32_t> ys =
            near({0, 7295, -5000, 12000}, corner.y, v.zoom, {-v.view.top, 601 - v.view.top});
        const ScreenCull cull;
        int32_t seen = 0;
        int32_t unseen = 0;
        const auto check = [&](const Rect& box) {
            const bool expected = CornersOnScreen(box);
            ASSERT_EQ(cull.Sees(box), expected)
                << "zoom " << v.zoom << " centre " << v.centreX << "," << v.centreY << " box "
                << box.left << "," << box.top << " " << box.right << "," << box.bottom;
            ++(expected ? seen : unseen);
        };
        const Rect inside{corner.x + (300 << v.zoom), corner.y + (100 << v.zoom),
                          corner.x + (310 << v.zoom), corner.y + (110 << v.zoom)};
        for (int32_t left : xs)
            for (int32_t right : xs)
                check({left, inside.top, right, inside.bottom});
        for (int32_t top : ys)
            for (int32_t bottom : ys)
                check({inside.left, top, inside.right, bottom});
        for (size_t i = 0; i < xs.size() * ys.size(); ++i)
            check({xs[i % xs.size()], ys[i * 7 % ys.size()], xs[i * 5 % xs.size()],
                   ys[i * 3 % ys.size()]});
        EXPECT_GT(seen, 50) << v.centreX; // both answers were asked for
        EXPECT_GT(unseen, 50) << v.centreX;
    }

    // The zoom or the centre set directly, with no SetViewCentre, still
    // count: the view is applied again before a conversion or a cull.
    SetViewRect(224, 0, 800, 608);
    g_zoomShift = 0;
    SetViewCentre(5000, 3000);
    g_zoomShift = 4;
    g_provinces[2].box = {100, 3000, 450, 3100}; // seen from the origin x 0 of zoom 4 only
    g_provinces[3].box = {5000, 3000, 5100, 3100};
    EXPECT_TRUE(ScreenCull().Sees(2));
    EXPECT_TRUE(IsProvinceOnScreen(2));
    MapPoint origin;
    GetViewOrigin(origin);
    EXPECT_EQ(origin.x, 0);
    g_zoomShift = 0;
    EXPECT_FALSE(IsProvinceOnScreen(2));
    EXPECT_TRUE(ScreenCull().Sees(3));
    g_viewCentreX = 300;
    EXPECT_TRUE(IsProvinceOnScreen(2));
    EXPECT_FALSE(IsProvinceOnScreen(3));
    EXPECT_FALSE(ScreenCull().Sees(0));
    EXPECT_FALSE(ScreenCull().Sees(1473));
    g_provinces[2].box = {};
    g_provinces[3].box = {};
}

TEST_F(MapViewTest, ArrowKeyHeldForOneTickScrollsOneStep) {
    CMap map;
    SetViewRect(224, 0, 800, 608);
    const struct {
        uint32_t key;
        int32_t zoom, dx, dy;
    } cases[] = {{4, 0, 32, 0}, {3, 2, -128, 0}, {1, 1, 0, -64}, {2, 4, 0, 512}};
    for (const auto& c : cases) {
        g_zoomShift = c.zoom;
        SetViewCentre(5000, 3000);
        CInputEvent key(EVT_KEYUP, g_broadcastId, c.key, 0, 0, 0);
        EXPECT_EQ(map.HandleInput(key), 0);
        COVEvent tick = Message(EVT_TIMER_TICK_LOOP, 20);
        EXPECT_EQ(map.HandleMessage(tick), EVENT_NOT_HANDLED);
        EXPECT_EQ(g_viewCentreX, 5000 + c.dx) << c.key;
        EXPECT_EQ(g_viewCentreY, 3000 + c.dy) << c.key;
        map.HandleMessage(tick); // the request was used up
        EXPECT_EQ(g_viewCentreX, 5000 + c.dx) << c.key;
        EXPECT_EQ(g_viewCentreY, 3000 + c.dy) << c.key;
    }
    // The pointer at the screen's edge scrolls too; a scroll lock stops it.
    g_zoomShift = 0;
    SetViewCentre(5000, 3000);
    g_mousePos = {0, 300};
    COVEvent tick = Message(EVT_TIMER_TICK_LOOP, 20);
    map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32);
    g_mapMessageHooks.scrollLocked = [] { return true; };
    map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32);
    g_mapMessageHooks.scrollLocked = nullptr;
    // A pointer that left the game's window keeps its last point at the
    // edge: the map stands still, and the keys still scroll it.
    platform::SetPointerInWindow(false);
    g_mousePos = {799, 300};
    for (int frame = 0; frame < 3; ++frame)
        map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32);
    CInputEvent up(EVT_KEYUP, g_broadcastId, 1, 0, 0, 0);
    map.HandleInput(up);
    map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32);
    EXPECT_EQ(g_viewCentreY, 3000 - 32) << "the key's own direction only";
    platform::SetPointerInWindow(true);
}

// The pointer resting at the edge scrolls at the clock's pace, not one step
// a frame: frames that follow each other faster than the timer scroll once.
TEST_F(MapViewTest, EdgeScrollingKeepsItsPaceWhateverTheFrameRate) {
    CMap map;
    SetViewRect(224, 0, 800, 608);
    auto kept = std::move(g_gameTimer);
    g_gameTimer = std::make_unique<CGameTimer>(15);
    g_gameTimer->interrupts = 1000;
    g_zoomShift = 0;
    SetViewCentre(5000, 3000);
    g_mousePos = {0, 300};
    COVEvent tick = Message(EVT_TIMER_TICK_LOOP, 20);
    for (int frame = 0; frame < 10; ++frame)
        map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32) << "ten frames within one interrupt";
    // About half the view's width a second: the next step comes a
    // tenth of a second (seven interrupts) later, not sooner.
    g_gameTimer->interrupts += 6;
    map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32) << "a step within 90 ms";
    g_gameTimer->interrupts += 1;
    map.HandleMessage(tick);
    map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 64);
    // A key scrolls at once, whatever the pace.
    g_mousePos = {400, 300};
    CInputEvent key(EVT_KEYUP, g_broadcastId, 4, 0, 0, 0);
    map.HandleInput(key);
    map.HandleMessage(tick);
    EXPECT_EQ(g_viewCentreX, 5000 - 32);
    g_gameTimer = std::move(kept);
}

TEST_F(MapViewTest, MonthRecoloursUnlessAProvinceTookTheMessage) {
    CMap map;
    RecolourMap(0, MAPMODE_TERRAIN);
    COVEvent month = Message(EVT_TIMER_MONTH, 28);
    g_provinces[30].shade = 3;
    EXPECT_EQ(map.HandleMessage(month), EVENT_NOT_HANDLED);
    EXPECT_EQ(g_provinces[30].shade, 15);

    static int s_goodsSeen = 0;
    s_goodsSeen = 0;
    g_mapMessageHooks.goods = [](COVEvent&) { return ++s_goodsSeen, EVENT_NOT_HANDLED; };
    g_mapMessageHooks.province = [](CProvince& province, COVEvent&) {
        return &province == &g_provinces[9] ? EVENT_CONSUMED : EVENT_NOT_HANDLED;
    };
    g_provinces[30].shade = 3;
    EXPECT_EQ(map.HandleMessage(month), EVENT_CONSUMED);
    EXPECT_EQ(s_goodsSeen, 1);
    EXPECT_EQ(g_provinces[30].shade, 3);
    g_mapMessageHooks.goods = &HandleGoodsMessage;
    g_mapMessageHooks.province = nullptr;
}

// The map passes over the provinces only with the messages their own
// handler would pass over; a province hook of another kind hears them all.
TEST_F(MapViewTest, TheProvincesMissOnlyWhatTheirOwnHandlerPassesOver) {
    CMap map;
    static int s_heard = 0;
    g_mapMessageHooks.province = [](CProvince&, COVEvent&) { return ++s_heard, EVENT_NOT_HANDLED; };
    for (const uint32_t type : {EVT_REFRESHWINDOWS, EVT_TIMER_YEAR, EVT_TIMER_MONTH}) {
        s_heard = 0;
        COVEvent message = Message(type, 20);
        map.HandleMessage(message);
        EXPECT_EQ(s_heard, kMapTableProvinces) << type;
    }
    // Their own handler: a broadcast it takes still goes round them all.
    g_mapMessageHooks.province = &HandleProvinceMessage;
    EXPECT_FALSE(ProvinceHearsMessage(EVT_REFRESHWINDOWS));
    g_provinces[1].looted = 1;
    g_provinces[1400].looted = 1;
    COVEvent unloot = Message(EVT_UNLOOT_PROVINCE, 20);
    map.HandleMessage(unloot);
    EXPECT_EQ(g_provinces[1].looted, 0);
    EXPECT_EQ(g_provinces[1400].looted, 0);
}

} // namespace
