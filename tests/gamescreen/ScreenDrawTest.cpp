// What the main game screen draws and tells around the map: the date bar,
// the sidebar for each game type, the selection markers and stacks, the
// tooltip box and the texts of its regions (date bar, buttons, minimap, the
// map by hit code and map mode), the picks of centres of trade, capitals and
// construction orders, the automatic merchants and the centres' labels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "country/core/Banners.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Pixel.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "net/ClockEvents.h"
#include "net/InputEvent.h"
#include "platform/EventPump.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/DirtySpans.h"
#include "windows/economy/TradeCentreWindow.h"
#include "world/Areas.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Fortress.h"
#include "world/GameNotices.h"
#include "world/Minimap.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace screentest {
namespace {

constexpr int32_t kSoldierCounter[2] = {650, 12};
constexpr int32_t kColonistCounter[2] = {302, 12};
constexpr int32_t kDiplomatCounter[2] = {380, 14};
constexpr int32_t kMerchantCounter[2] = {250, 12};
constexpr int32_t kTreasuryCounter[2] = {718, 12};

class ScreenDrawTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // The game frame opens each frame's spans before its popups draw.
        MarkScreenDirty();
        g_inputState.lastMoveTick = harness.Now();
        // The first map sprite loads the sprite definitions, which the
        // settlements' symbols need for their pictures.
        CMapSprite first;
    }
    void TearDown() override {
        g_yearBookOpen = 0;
        g_cotCalc.Clear();
        MainScreenTest::TearDown();
    }

    // The tooltip at the point, as the tick loop rebuilds it.
    void TooltipAt(int32_t x, int32_t y) {
        harness.PointAt(x, y);
        screen->UpdateTooltip();
    }

    std::string Expect(const char* key, std::initializer_list<FormatArg> args) const {
        return FormatDataText(g_textDatabase.GetText(key), args);
    }

    // The centre of trade seated in the province (the demo scenario has one
    // in the player's second province), its symbol shown on the map.
    CCentreOfTrade* FoundCentre(int32_t province) {
        CCentreOfTrade* centre = g_cotCalc.FindSeatedIn(province);
        if (!centre)
            centre = g_cotCalc.CreateCentreOfTrade(province);
        if (centre)
            const_cast<CSettlementSymbol&>(centre->GetSymbol()).Show();
        return centre;
    }

    // The screen point of a map symbol's sprite (its own position).
    static MapPoint SymbolOnScreen(const CSettlementSymbol& symbol) {
        return OnScreen(symbol.GetPosition());
    }
};

// ---------------------------------------------------------------------------
// The date bar and the sidebar

TEST_F(ScreenDrawTest, TheDateBarShowsTheFiguresAndGreysTheDateWhilePaused) {
    screen->m_merchants = 2.7f;
    screen->m_colonists = 1.2f;
    screen->m_diplomats = 3.0f;
    screen->m_manpower = 12.9f;
    screen->m_treasury = 250.4f;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "paused");
        g_gameTimer->running = running ? 1 : 0;
        harness.Fill(0);
        screen->DrawScreen(5);
        harness.CheckGolden(running ? "date_bar_running" : "date_bar_paused", 224, 0, 800, 32);
    }
    // With the year book open the bar is not drawn.
    g_yearBookOpen = 1;
    harness.Fill(0);
    screen->DrawScreen(5);
    EXPECT_EQ(harness.PixelAt(512, 14), 0);
}

TEST_F(ScreenDrawTest, TheSidebarShowsTheScoreOfTheGameType) {
    screen->m_vp = 20.7f;
    screen->m_missionPercentage = 57.9f;
    screen->SetStatusText("Avaris", "Capital of the realm");
    const std::pair<int32_t, const char*> cases[] = {{0, "sidebar_standard"},
                                                     {1, "sidebar_victory"},
                                                     {2, "sidebar_deathmatch"},
                                                     {3, "sidebar_missions"}};
    for (const auto& [type, golden] : cases) {
        SCOPED_TRACE(golden);
        g_gameType = type;
        harness.Fill(0);
        screen->DrawScreen(2);
        harness.CheckGolden(golden, 0, 40, 224, 110);
    }
    g_gameType = 0;
}

TEST_F(ScreenDrawTest, ASaveNoticeLastsOneFrame) {
    screen->autosaveNotice = 1;
    harness.Fill(0);
    screen->DrawScreen(2);
    auto drawnAt = [&](int32_t y) {
        for (int32_t x = 400; x < 620; ++x)
            for (int32_t dy = 0; dy < 14; ++dy)
                if (harness.PixelAt(x, y + dy) != 0)
                    return true;
        return false;
    };
    // The clock stands in the fixture: the notice stands lower.
    EXPECT_TRUE(drawnAt(56));
    EXPECT_EQ(screen->autosaveNotice, 0);
    harness.Fill(0);
    screen->DrawScreen(2);
    EXPECT_FALSE(drawnAt(56));

    // A normal save is told while the scenario keeps its flag; the screen
    // leaves the flag to the scenario.
    g_scenario->normalSave = 1;
    for (int frame = 0; frame < 2; ++frame) {
        harness.Fill(0);
        screen->DrawScreen(2);
        EXPECT_TRUE(drawnAt(56)) << frame;
    }
    g_scenario->normalSave = 0;
    harness.Fill(0);
    screen->DrawScreen(2);
    EXPECT_FALSE(drawnAt(56));
}

TEST_F(ScreenDrawTest, TheSaveNoticeReadsOnALightGround) {
    // White letters on the cream of the date bar: only their shadow shows
    // them.
    const uint16_t cream = CGraphicsBase::RgbToPixel(240, 228, 196);
    const uint16_t white = colours::kWhitePixel;
    screen->autosaveNotice = 1;
    harness.Fill(cream);
    screen->DrawScreen(2);
    int32_t lit = 0;
    int32_t dark = 0;
    for (int32_t x = 400; x < 620; ++x)
        for (int32_t y = 56; y < 72; ++y) {
            const uint16_t pixel = harness.PixelAt(x, y);
            lit += pixel == white;
            dark += pixel != white && pixel != cream;
        }
    EXPECT_GT(lit, 0);
    EXPECT_GT(dark, lit / 2) << "white letters without their shadow";
}

// ---------------------------------------------------------------------------
// Tooltip regions

TEST_F(ScreenDrawTest, TheDateBarCountersDescribeThemselves) {
    screen->m_manpower = 8.6f;
    screen->m_manpowerReference = 5.2f;
    screen->m_colonists = 1.9f;
    screen->m_diplomats = 2.0f;
    screen->m_merchants = 3.3f;
    screen->m_treasury = 250.4f;
    // The month's balance: incomes of kinds 0 and 9, less army upkeep and
    // interest, less the untaxed share: 12 - 4 - 0.75 x 4 = 5.
    screen->m_ledger.thisMonthIncome[0] = 10.0f;
    screen->m_ledger.thisMonthIncome[9] = 2.0f;
    screen->m_ledger.thisMonthIncome[5] = 100.0f; // a loan is no income here
    screen->m_ledger.thisMonthExpense[EXPENSE_ARMY_MAINTENANCE] = 3.0f;
    screen->m_ledger.thisMonthExpense[EXPENSE_INTEREST] = 1.0f;
    screen->m_monthlyTaxIncome = 4.0f;
    screen->m_treasuryShare = 0.25f;
    struct Case {
        const char* what;
        const int32_t* at;
        std::string title;
        std::string body;
    };
    const Case cases[] = {
        {"soldier", kSoldierCounter, "Manpower: 8 men of at most 10",
         "The reserve refills from a base of 5 men."},
        {"colonist", kColonistCounter,
         Expect("BAR_COLONIST_I", {1, static_cast<int32_t>(screen->GetYearlyColonists())}),
         screen->GetYearlyColonistsText()},
        {"diplomat", kDiplomatCounter,
         Expect("BAR_DIPLOMAT_I", {2, static_cast<int32_t>(screen->GetYearlyDiplomats())}),
         screen->GetYearlyDiplomatsText()},
        {"merchant", kMerchantCounter,
         Expect("BAR_MERCHANT_I", {3, static_cast<int32_t>(screen->GetYearlyMerchants())}),
         screen->GetYearlyMerchantsText()},
        {"treasury", kTreasuryCounter, "Treasury: 250 ducats, 5.0 expected this month",
         g_textDatabase.GetText("BAR_TREASURY_D")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TooltipAt(c.at[0], c.at[1]);
        EXPECT_EQ(screen->tooltipTitle, c.title);
        EXPECT_EQ(screen->tooltipText, c.body);
    }
}

TEST_F(ScreenDrawTest, TheStabilityFlagShowsItsSign) {
    // The flag stands at (604, 8) once the game has begun.
    screen->LoadCountryFlags();
    for (const auto& [level, title] : {std::pair{-2, "Stability -2"}, std::pair{0, "Stability +0"},
                                       std::pair{3, "Stability +3"}}) {
        screen->SetStability(level);
        TooltipAt(606, 12);
        EXPECT_EQ(screen->tooltipTitle, title);
        EXPECT_EQ(screen->tooltipText, g_textDatabase.GetText("BAR_FLAG_D"));
    }
}

TEST_F(ScreenDrawTest, ButtonsMinimapAndSidebarComeBeforeTheMap) {
    // An interface button: its lines as formats of its argument.
    screen->PlaceSidebarButtons();
    CInterfaceButton& statistics = screen->Button(59);
    statistics.SetTooltip("Statistics (%d)", "Page %d of the year book");
    statistics.argument = 7;
    TooltipAt(statistics.x + 4, statistics.y + 4);
    EXPECT_EQ(screen->tooltipTitle, "Statistics (7)");
    EXPECT_EQ(screen->tooltipText, "Page 7 of the year book");

    // A text that asks for more than the argument prints safely.
    // A text whose conversions do not fit the argument prints safely: the
    // wrong one as it stands, the missing one as nothing.
    statistics.SetTooltip("%s and %d", "");
    TooltipAt(statistics.x + 4, statistics.y + 4);
    EXPECT_EQ(screen->tooltipTitle, "%s and ");

    // The pause button in the date bar.
    CInterfaceButton& pause = screen->Button(93);
    pause.SetTooltip("Pause", "Stops the clock");
    harness.Fill(0);
    screen->DrawScreen(5);
    TooltipAt(pause.x + pause.GetWidth() / 2, pause.y + pause.GetHeight() / 2);
    EXPECT_EQ(screen->tooltipTitle, "Pause");
    EXPECT_EQ(screen->tooltipText, "Stops the clock");

    // The sidebar without a rollover: nothing; a popup over the map:
    // nothing.
    TooltipAt(100, 300);
    EXPECT_EQ(screen->tooltipTitle, "");
    EXPECT_EQ(screen->tooltipText, "");

    // The minimap: a body alone.
    if (g_minimap) {
        for (int32_t y = 0; y < 600; y += 4)
            for (int32_t x = 0; x < 800; x += 4)
                if (g_minimap->HitTest(x, y) && !screen->Button(0).HitTest(x, y)) {
                    TooltipAt(x, y);
                    EXPECT_EQ(screen->tooltipTitle, "");
                    EXPECT_EQ(screen->tooltipText, g_textDatabase.GetText("MINIMAP_DRO"));
                    y = 600;
                    break;
                }
    }

    // The open year book takes every point, the map's too.
    g_yearBookOpen = 1;
    const MapPoint own = ProvinceOnScreen(kOwnProvince);
    TooltipAt(own.x, own.y);
    EXPECT_EQ(screen->tooltipTitle.find("Fenisrak"), std::string::npos);
    EXPECT_EQ(screen->tooltipText, "");
}

TEST_F(ScreenDrawTest, UnitsAreDescribedByTheirStrengths) {
    // An army: infantry, cavalry and artillery rounded up, then its leader.
    CLandUnit* army = AddArmy(kOwnProvince, 1500.2f);
    army->SetStrength(1, 999.5f);
    army->SetStrength(0, 3.0f);
    const MapPoint armyAt = UnitOnScreen(*army);
    TooltipAt(armyAt.x, armyAt.y);
    EXPECT_EQ(screen->tooltipTitle, army->GetName());
    EXPECT_EQ(screen->tooltipText.substr(0, 16), "(1501/1000/3)");
    EXPECT_EQ(screen->tooltipShieldCountry, static_cast<int32_t>(m_player));

    // A fleet: its ships and the room aboard, 2 x transports + galleys +
    // warships.
    CUnit* fleet = OwnUnits(true).front();
    fleet->SetStrength(0, 3.0f);
    fleet->SetStrength(1, 2.0f);
    fleet->SetStrength(2, 4.0f);
    const MapPoint fleetAt = UnitOnScreen(*fleet);
    TooltipAt(fleetAt.x, fleetAt.y);
    ASSERT_EQ(screen->tooltipTitle, fleet->GetName());
    EXPECT_NE(screen->tooltipText.find("(3/2/4)\nCapacity "), std::string::npos)
        << screen->tooltipText;
    EXPECT_NE(screen->tooltipText.find(" of 13"), std::string::npos) << screen->tooltipText;
}

// The game's start shades the map: before any map-mode button is pressed
// the far provinces are dimmed, the player's own land and the land beside
// it are seen, its port is picked from the sea and a foreign army beside
// it is described.
TEST_F(ScreenDrawTest, TheGameStartShadesTheMapForThePlayer) {
    // The start message the scenario queued reaches the player's screen as
    // the main loop runs it (the fixture runs no queued message).
    COVEvent* started = nullptr;
    g_scheduler.ForEachEvent([&](COVEvent* event) {
        if (event->GetType() == EVT_GAME_STARTED)
            started = event;
    });
    ASSERT_NE(started, nullptr) << "the scenario queues the game's start";
    screen->HandleMessage(*started);

    int32_t dimmed = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        dimmed += g_provinces[static_cast<size_t>(id)].visible == 0 ? 1 : 0;
    EXPECT_GT(dimmed, 0) << "the fog hides the far provinces";
    for (const int32_t seen : {kCapital, kOwnProvince, kForeign})
        EXPECT_EQ(g_provinces[static_cast<size_t>(seen)].visible, 1) << seen;

    const MapPoint port = PortPictureFromTheSea();
    EXPECT_NE(port.x, 0) << "the port's picture is picked from the sea";

    CMapSprite definitions; // loads the figures
    CUnit* foreign = ForeignUnitIn(kForeign, true);
    ASSERT_NE(foreign, nullptr);
    const MapPoint at = UnitOnScreen(*foreign);
    ASSERT_EQ(screen->PickAt(at.x, at.y - 2), PICK_FOREIGN_UNIT);
    TooltipAt(at.x, at.y - 2);
    const std::string owner = GetCountryDisplayName(foreign->GetOwner()->GetNumber());
    EXPECT_NE((screen->tooltipTitle + screen->tooltipText).find(owner), std::string::npos)
        << screen->tooltipTitle << " / " << screen->tooltipText;
}

TEST_F(ScreenDrawTest, AForeignStackNamesEachOwnerOnce) {
    // Two countries' armies in the foreign province, the first owner's twice.
    CCountry* foreign = g_provinces[kForeign].GetOwner();
    ASSERT_NE(foreign, nullptr);
    CCountry* third = g_provinces[285].GetOwner();
    ASSERT_NE(third, nullptr);
    auto addArmy = [&](CCountry* owner, float men) {
        auto* unit = new CLandUnit(owner);
        unit->AssignNewId();
        unit->SetStrength(2, men);
        unit->SetLocation(kForeign);
        owner->AddUnit(unit);
        unit->PlaceAtLocation();
        unit->GetFigure();
        unit->SetMapPlacement(unit->GetMapPlacement());
        return unit;
    };
    CUnitList stack;
    CollectProvinceUnits(kForeign, stack);
    // The armies there already: their strengths, each rounded up.
    int32_t totals[3] = {};
    for (CUnit* unit : stack.Items())
        if (unit->IsArmy())
            for (int kind = 0; kind < 3; ++kind)
                totals[kind] += static_cast<int32_t>(std::ceil(unit->GetStrength(kind)));
    stack.RemoveAll();
    g_provinces[kForeign].visible = 1;
    g_mapModeFlags = 1;
    CUnit* first = addArmy(third, 1000.0f);
    addArmy(foreign, 2000.0f);
    addArmy(third, 500.0f);
    const MapPoint at = UnitOnScreen(*first);
    TooltipAt(at.x, at.y);
    ASSERT_EQ(screen->tooltipTitle, "");
    const std::string& body = screen->tooltipText;
    EXPECT_EQ(body.rfind(Expect("RPMEN", {totals[2] + 3500, totals[1], totals[0]}), 0), 0u) << body;
    // The owners in the order of their first unit in the stack, once each.
    const std::string foreignName = GetCountryDisplayName(foreign->GetNumber());
    const std::string thirdName = GetCountryDisplayName(third->GetNumber());
    const size_t foreignLine = body.find("\n" + foreignName);
    const size_t thirdLine = body.find("\n" + thirdName);
    ASSERT_NE(foreignLine, std::string::npos) << body;
    ASSERT_NE(thirdLine, std::string::npos) << body;
    EXPECT_EQ(body.find("\n" + thirdName, thirdLine + 1), std::string::npos) << body;
}

TEST_F(ScreenDrawTest, ProvincesAreDescribedByTheMapMode) {
    const MapPoint own = ProvinceOnScreen(kOwnProvince);
    const MapPoint foreign = ProvinceOnScreen(kForeign);
    const std::string me = GetCountryDisplayName(m_player);
    const std::string them = GetCountryDisplayName(g_provinces[kForeign].GetOwner()->GetNumber());
    ASSERT_NE(g_provinces[kForeign].GetGoods(), nullptr);
    const std::string goods = g_provinces[kForeign].GetGoods()->nameText;
    const MapPoint offGoods = OffGoodsPicture(kForeign);
    ASSERT_GE(offGoods.x, 0);
    struct Case {
        const char* what;
        int32_t mode;
        MapPoint at;
        std::string title;
        std::string body;
    };
    const Case cases[] = {
        {"normal, own", 1, own, "Fenisrak",
         std::string(g_textDatabase.GetText(
             g_provinces[kOwnProvince].GetCity()->IsColony() ? "HEAD_COL" : "HEAD_CITY")) +
             "\nOwner: " + me},
        {"political, foreign", 0, foreign, them, ""},
        // Over the goods picture at the centre the goods, beside it the
        // province, in the goods and the resources maps alike.
        {"goods map, on the goods", 2, foreign, goods, ""},
        {"resources, on the goods", 3, foreign, goods, ""},
        {"resources, beside the goods", 3, offGoods, "Ularstead", ""},
        {"religion, own", 7, own,
         me + ": " + GetReligionDisplayName(screen->m_religion.stateReligion) +
             std::string(" \nFenisrak: ") +
             GetReligionDisplayName(static_cast<uint32_t>(g_provinces[kOwnProvince].religion)),
         ""},
        {"colonists, foreign", 10, foreign, Expect("CANTSENDCOLONIST1", {them}), ""},
        {"colonists, own", 10, own, "", ""},
        {"diplomacy, foreign", 8, foreign, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_mapMode = c.mode;
        TooltipAt(c.at.x, c.at.y);
        EXPECT_EQ(screen->tooltipTitle, c.title);
        EXPECT_EQ(screen->tooltipText, c.body);
    }
    // A province of the empire's region says it belongs to the empire.
    const int32_t region = g_provinces[kOwnProvince].region;
    g_provinces[kOwnProvince].region = FindRegionByName("HRE");
    g_mapMode = 7;
    TooltipAt(own.x, own.y);
    EXPECT_EQ(screen->tooltipText, g_textDatabase.GetText("ROL_HRE"));
    g_provinces[kOwnProvince].region = region;
    g_mapMode = 1;
}

TEST_F(ScreenDrawTest, UnknownLandAndTheSeaByTheMapMode) {
    const MapPoint unknown = ProvinceOnScreen(283);
    const MapPoint sea = ProvinceOnScreen(kFleetSeaZone);
    const std::string incognita = g_textDatabase.GetText("TERRAINCOGNITA");
    struct Case {
        int32_t mode;
        MapPoint at;
        std::string title;
    };
    const Case cases[] = {
        {1, unknown, incognita},
        {2, unknown, ""},
        {4, unknown, incognita},
        {1, sea, g_provinces[kFleetSeaZone].name},
        {0, sea, g_provinces[kFleetSeaZone].name},
        {2, sea, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_mapMode = c.mode;
        // A point of the province free of units and symbols.
        TooltipAt(c.at.x, c.at.y);
        if (c.at.x == sea.x && screen->PickAt(c.at.x, c.at.y) != PICK_SEA_ZONE)
            continue;
        EXPECT_EQ(screen->tooltipTitle, c.title);
        EXPECT_EQ(screen->tooltipText, "");
    }
    g_mapMode = 1;
}

// ---------------------------------------------------------------------------
// The tooltip box

TEST_F(ScreenDrawTest, ABodyAloneWaitsForTheMouseToRestEvenWhilePaused) {
    // The clock stands: only the timer's interrupts go on.
    g_gameTimer->running = 0;
    harness.Step(1000);
    const uint32_t gameTicks = g_gameTimer->gameTicks.load();
    // The mouse moves onto the minimap's stand-in: a body alone.
    screen->tooltipTitle.clear();
    screen->tooltipText = "A body alone";
    platform::SetCursorPosition(400, 300);
    PollMouse();
    auto boxDrawn = [&] {
        harness.Fill(0);
        MarkScreenDirty();
        screen->DrawScreen(5);
        for (int32_t y = 356; y < 420; ++y)
            for (int32_t x = 400; x < 640; ++x)
                if (harness.PixelAt(x, y) != 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(boxDrawn());
    harness.Step(50);
    EXPECT_FALSE(boxDrawn());
    harness.Step(1);
    EXPECT_EQ(g_gameTimer->gameTicks.load(), gameTicks);
    EXPECT_TRUE(boxDrawn());
    // A title shows at once.
    platform::SetCursorPosition(410, 300);
    PollMouse();
    screen->tooltipTitle = "A title";
    EXPECT_TRUE(boxDrawn());
}

TEST_F(ScreenDrawTest, TheBoxHoldsTitleSeparatorBodyAndShield) {
    screen->tooltipTitle = "Army of the Dunes";
    screen->tooltipText = "(8000/2000/10)\n(Marshal Edda Vosk)";
    screen->tooltipShieldCountry = static_cast<int32_t>(m_player);
    screen->tooltipShield = std::make_unique<CSprite>(GetCountrySmallShieldPath(m_player));
    screen->tooltipShield->SetFrameCount(4);
    harness.PointAt(300, 200);
    harness.Step(100);
    harness.Fill(0);
    screen->DrawScreen(5);
    harness.CheckGolden("tooltip_box", 296, 252, 520, 336);
}

TEST_F(ScreenDrawTest, TheBoxStaysEightPixelsFromTheEdges) {
    screen->tooltipTitle = "A title near the corner";
    harness.PointAt(790, 590);
    harness.Fill(0);
    screen->DrawScreen(5);
    ASSERT_NE(screen->tooltipFrame, nullptr);
    const CPopupWindow& frame = *screen->tooltipFrame;
    EXPECT_LE(frame.x + frame.width, 800 - 8);
    EXPECT_LE(frame.y + frame.height, 600 - 8);
    EXPECT_GT(frame.x, 500);
    // Nothing is drawn in the last column of pixels.
    for (int32_t y = 0; y < 600; ++y)
        EXPECT_EQ(harness.PixelAt(799, y), 0) << y;
    // The frame is made anew only when the size changes.
    const CPopupWindow* kept = screen->tooltipFrame.get();
    screen->SizeTooltipFrame(screen->tooltipFrameSize[0], screen->tooltipFrameSize[1]);
    EXPECT_EQ(screen->tooltipFrame.get(), kept);
    screen->SizeTooltipFrame(100, 40);
    EXPECT_EQ(screen->tooltipFrameSize, (std::array<int32_t, 2>{97, 41}));
}

// The tooltip keeps off the notices open over the game (drawn this frame
// before it): with one below the pointer the box stands above the pointer;
// with one below and one above, no box is drawn. Either way the notices'
// pixels stay as they were drawn.
TEST_F(ScreenDrawTest, TheBoxKeepsOffTheNoticesOverTheGame) {
    screen->tooltipTitle = "A province beside a notice";
    const PopupPosition below{320, 260};
    const PopupPosition above{320, 60};
    CPopupWindow lower(&below, 320, 160, 16);
    CPopupWindow upper(&above, 320, 160, 16);
    harness.PointAt(330, 240);
    struct Case {
        std::vector<CPopupWindow*> notices;
        bool boxAbove;
    };
    for (const Case& c : {Case{{&lower}, true}, Case{{&lower, &upper}, false}}) {
        SCOPED_TRACE(c.notices.size());
        harness.Fill(0);
        MarkScreenDirty();
        for (CPopupWindow* notice : c.notices)
            notice->Draw(0);
        std::vector<uint32_t> before;
        for (int32_t y = 40; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x)
                before.push_back(harness.PixelAt(x, y));
        screen->tooltipFrame.reset();
        screen->DrawScreen(5);
        int32_t changed = 0;
        size_t at = 0;
        for (int32_t y = 40; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x, ++at) {
                const bool onNotice =
                    std::any_of(c.notices.begin(), c.notices.end(),
                                [&](const CPopupWindow* notice) { return notice->HitTest(x, y); });
                if (harness.PixelAt(x, y) == before[at])
                    continue;
                ++changed;
                EXPECT_FALSE(onNotice) << "the box lies on a notice at " << x << "," << y;
                EXPECT_LT(y, 240) << "the box stands above the pointer";
            }
        EXPECT_EQ(changed > 0, c.boxAbove);
        if (c.boxAbove)
            ASSERT_NE(screen->tooltipFrame, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Markers and stacks

TEST_F(ScreenDrawTest, SelectedUnitsStandOnTheirMarkers) {
    CUnit* army = OwnUnits(false).back();
    screen->SelectUnit(army);
    EXPECT_EQ(screen->armySelectMarker->frame, 1);
    // The ring closes in and stays at rest.
    for (int i = 0; i < 80; ++i)
        harness.AnimationTick(1);
    EXPECT_EQ(screen->armySelectMarker->frame, 0);
    harness.Fill(0);
    screen->DrawScreen(3);
    g_provinces[army->GetLocation()].Draw(0);
    const MapPoint at = UnitOnScreen(*army);
    harness.CheckGolden("selection_markers", at.x - 40, at.y - 40, at.x + 40, at.y + 30);
}

// The size labels the stacks draw, at their figures' screen points.
struct StackLabel {
    int32_t x;
    int32_t y;
    int32_t size;
};
std::vector<StackLabel>& StackLabels() {
    static std::vector<StackLabel> labels;
    return labels;
}
void RecordStackLabel(int32_t x, int32_t y, int32_t size) {
    StackLabels().push_back({x, y, size});
}

// A fleet lying in port is the port's: an army of the same country in the
// province (listed after the fleet) stands at the province's unit point
// with its own thousands on its label, no ship stands at the port, and a
// click on the port's picture, where the fleet's figure stood, selects the
// fleet and shows its window.
TEST_F(ScreenDrawTest, AnArmyWhereItsFleetLiesInPortStandsOnItsOwn) {
    CUnit* fleet = OwnUnits(true).front();
    CPort* port = g_provinces[kCapital].GetPort();
    ASSERT_NE(port, nullptr);
    const InCapitalPort inPort(*fleet);
    EXPECT_EQ(port->GetSymbol().GetKey().level, CPort::kLevelFleets);
    fleet->GetFigure();
    fleet->SetMapPlacement(PLACEMENT_STANDING);
    CLandUnit* army = AddArmy(kCapital, 9000.0f);
    g_provinces[kCapital].visible = 1;

    // The province's units as the game counts them: the fleet comes first.
    CUnitList units;
    CollectProvinceUnits(kCapital, units);
    const std::vector<CUnit*> listed = units.Items();
    units.RemoveAll();
    const auto fleetAt = std::find(listed.begin(), listed.end(), fleet);
    ASSERT_NE(fleetAt, listed.end());
    ASSERT_LT(fleetAt, std::find(listed.begin(), listed.end(), army));
    // The thousands of the armies standing there (the scenario's and ours).
    int32_t thousands = 0;
    for (const CUnit* unit : listed)
        if (unit->IsArmy() && unit->GetMapPlacement() == PLACEMENT_STANDING)
            thousands += unit->GetSize() / 1000;

    const auto savedLabel = g_unitStackHooks.drawLabel;
    g_unitStackHooks.drawLabel = &RecordStackLabel;
    StackLabels().clear();
    harness.Fill(0);
    g_provinces[kCapital].Draw(0);
    g_unitStackHooks.drawLabel = savedLabel;
    const MapPoint armyAt = UnitOnScreen(*army);
    const MapPoint portAt = OnScreen(fleet->GetFigurePosition());
    ASSERT_FALSE(StackLabels().empty());
    for (const StackLabel& label : StackLabels()) {
        EXPECT_FALSE(label.x == portAt.x && label.y == portAt.y) << "a stack at the port";
        if (label.x == armyAt.x && label.y == armyAt.y)
            EXPECT_EQ(label.size, thousands);
    }
    EXPECT_TRUE(std::any_of(StackLabels().begin(), StackLabels().end(), [&](const StackLabel& l) {
        return l.x == armyAt.x && l.y == armyAt.y;
    })) << "no stack at the unit point";
    // Drawn is the army's figure, not the fleet's.
    EXPECT_TRUE(army->GetFigure()->HitTest(armyAt.x, armyAt.y - 2));
    EXPECT_EQ(screen->PickAt(armyAt.x, armyAt.y - 2), PICK_OWN_UNIT);
    EXPECT_TRUE(screen->pickedUnit->IsArmy());

    // The fleet's figure, kept from before, lies on the port's picture; a
    // click there is the port's.
    MapPoint click{-1, -1};
    for (int32_t dy = -12; dy <= 4 && click.x < 0; ++dy)
        for (int32_t dx = -12; dx <= 12 && click.x < 0; ++dx)
            if (fleet->GetFigure()->HitTest(portAt.x + dx, portAt.y + dy) &&
                screen->PickProvinceAt(portAt.x + dx, portAt.y + dy) == PICK_PORT)
                click = {portAt.x + dx, portAt.y + dy};
    ASSERT_GE(click.x, 0) << "the fleet's figure lies on no pick of the port";
    EXPECT_EQ(screen->PickAt(click.x, click.y), PICK_PORT);
    EXPECT_EQ(screen->pickedProvince, kCapital);
    screen->SelectUnit(army);
    screen->isNaval = 0;
    harness.Click(click.x, click.y);
    EXPECT_EQ(screen->selection.Items(), std::vector<CUnit*>{fleet});
    EXPECT_EQ(screen->isNaval, 1);
    EXPECT_EQ(screen->activeWindow, WINDOW_NAVY);
}

// ---------------------------------------------------------------------------
// Picks of centres of trade, capitals and construction orders

TEST_F(ScreenDrawTest, CentresOfTradeArePickedAndDescribedByTheirOwnProvince) {
    CCentreOfTrade* centre = FoundCentre(kOwnProvince);
    ASSERT_NE(centre, nullptr);
    const MapPoint at = SymbolOnScreen(centre->GetSymbol());
    ASSERT_NE(centre->GetSymbol().GetSprite(), nullptr);
    struct Case {
        uint32_t flags;
        int32_t code;
        const char* key;
    };
    const Case cases[] = {{4, PICK_CENTRE_OF_TRADE, "RPCOT"},
                          {8192, PICK_CENTRE_OWNER_MARKER, "RPCLICKCOT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        g_mapModeFlags = c.flags;
        // An earlier pick left another province behind.
        screen->pickedProvince = kForeign;
        screen->pickedCentreProvince = 0;
        EXPECT_EQ(screen->PickAt(at.x, at.y), c.code);
        EXPECT_EQ(screen->pickedCentreProvince, kOwnProvince);
        TooltipAt(at.x, at.y);
        EXPECT_EQ(screen->tooltipTitle, Expect(c.key, {"Fenisrak"}));
        EXPECT_EQ(screen->tooltipShieldCountry, static_cast<int32_t>(m_player));
    }
    // Without either bit the centre is no pick.
    g_mapModeFlags = 0;
    EXPECT_NE(screen->PickAt(at.x, at.y), PICK_CENTRE_OF_TRADE);
}

// Clicks on a centre of trade: its symbol opens the trade centre window
// (not while the diplomacy window is open); in the trade map its owner's
// marker sends a merchant there at once, and nothing else there is
// picked.
TEST_F(ScreenDrawTest, ClicksOnACentreOfTradeShowItOrSendAMerchantInTheTradeMap) {
    CCentreOfTrade* centre = FoundCentre(kOwnProvince);
    ASSERT_NE(centre, nullptr);
    const MapPoint at = SymbolOnScreen(centre->GetSymbol());
    ASSERT_NE(centre->GetSymbol().GetSprite(), nullptr);

    g_mapMode = 1;
    g_mapModeFlags = 4;
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    const int32_t diplomacy = screen->activeWindow;
    screen->shownCentreOfTrade = 0;
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->activeWindow, diplomacy);
    screen->ShowInfoWindow(WINDOW_NONE);
    // The window shows the centre clicked, not the selected province's: a
    // second centre seated in the foreign province, which is selected.
    const int32_t elsewhere = kForeign;
    CCentreOfTrade* second = FoundCentre(elsewhere);
    ASSERT_NE(second, nullptr);
    CCentreOfTrade* const kept = g_provinces[elsewhere].centreOfTrade;
    g_provinces[elsewhere].centreOfTrade = second;
    g_selectedProvince = elsewhere;
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->activeWindow, WINDOW_TRADE_CENTRE);
    EXPECT_EQ(screen->shownCentreOfTrade, kOwnProvince);
    const auto* window =
        dynamic_cast<const CTradeCentreWindow*>(screen->GetInfoWindow(WINDOW_TRADE_CENTRE));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->centreProvince, kOwnProvince);
    // Opened by its button it shows the selected province's centre.
    screen->ShowInfoWindow(WINDOW_NONE);
    harness.Frame();
    screen->OnButtonCommand(42);
    EXPECT_EQ(window->centreProvince, elsewhere);
    g_provinces[elsewhere].centreOfTrade = kept;

    screen->ShowInfoWindow(WINDOW_NONE);
    g_mapMode = 4;
    g_mapModeFlags = 8192;
    g_selectedProvince = 0;
    screen->shownCentreOfTrade = 0;
    screen->merchantProvince = 0;
    // Beside the marker the trade map takes no click.
    const MapPoint beside = ProvinceOnScreen(kForeign);
    harness.Click(beside.x, beside.y);
    EXPECT_EQ(g_selectedProvince, 0);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->shownCentreOfTrade, kOwnProvince);
    EXPECT_EQ(g_selectedProvince, kOwnProvince);
    EXPECT_EQ(screen->merchantProvince, kOwnProvince) << "the merchant was sent there";
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
    g_mapMode = 1;
}

TEST_F(ScreenDrawTest, ConstructionOrdersAndTheCapitalsMarkAreSettlementPicks) {
    CProvince& own = g_provinces[kOwnProvince];
    const MapPoint centre = [&] {
        MapPoint point;
        GetProvinceCentre(point, kOwnProvince);
        return point;
    }();
    CDate end = g_gameTimer->currentDate;
    end.year = static_cast<int16_t>(end.year + 1);
    CConstructionOrder* order =
        own.GetConstructions().AddOrder(3, centre.x, centre.y, -1, end, kOwnProvince, m_player);
    ASSERT_NE(order, nullptr);
    const MapPoint at = OnScreen(centre);
    g_mapModeFlags = 16;
    // Orders of a province not shown are not picked.
    own.visible = 0;
    EXPECT_EQ(screen->PickAt(at.x, at.y), PICK_OWN_CITY);
    own.visible = 1;
    EXPECT_EQ(screen->PickAt(at.x, at.y), PICK_CONSTRUCTION);
    EXPECT_EQ(screen->pickedObject, order);
    TooltipAt(at.x, at.y);
    EXPECT_EQ(screen->tooltipTitle, order->GetHoverText());
    // Without the settlements bit it is the province.
    g_mapModeFlags = 0;
    EXPECT_EQ(screen->PickAt(at.x, at.y), PICK_OWN_CITY);
    EXPECT_EQ(screen->pickedObject, nullptr);

    // The capital's stability mark.
    CCity* capital = g_provinces[kCapital].GetCity();
    ASSERT_NE(capital, nullptr);
    ASSERT_TRUE(capital->IsCapital());
    auto& mark = const_cast<CSettlementSymbol&>(capital->GetStabilitySymbol());
    mark.Show();
    if (!mark.GetSprite())
        GTEST_SKIP() << "the stability mark has no picture";
    g_mapModeFlags = 16;
    const MapPoint markAt = SymbolOnScreen(mark);
    ASSERT_EQ(screen->PickAt(markAt.x, markAt.y), PICK_CAPITAL_MARKER);
    // A click on it shows the capital's country.
    harness.Click(markAt.x, markAt.y);
    EXPECT_EQ(screen->activeWindow, WINDOW_COUNTRY);
    screen->SetStability(2);
    TooltipAt(markAt.x, markAt.y);
    EXPECT_EQ(screen->tooltipTitle,
              Expect("RPSTABILITYICON_I", {GetCountryDisplayName(m_player), 2}));
    EXPECT_EQ(screen->tooltipText, g_textDatabase.GetText("RPSTABILITYICON_D"));
}

// ---------------------------------------------------------------------------
// Automatic merchants and the centres' labels

TEST_F(ScreenDrawTest, AutomaticMerchantsSendWholeMerchantsFromTheScreensOwnSequence) {
    ASSERT_NE(FoundCentre(kOwnProvince), nullptr);
    static std::vector<GameNotice> notices;
    notices.clear();
    const GameNoticeHooks saved = g_gameNotices;
    g_gameNotices.post = [](const GameNotice& notice) { notices.push_back(notice); };
    screen->m_technology.trade.level = 3;
    screen->m_treasury = 100000.0f;
    screen->m_merchants = 2.7f;

    // Off: nothing.
    screen->merchant = 0;
    screen->SendAutomaticMerchants();
    EXPECT_TRUE(notices.empty());

    // The centres are rated with the screen's own numbers: the shared
    // sequence is untouched while no merchant can be paid for.
    screen->merchant = 1;
    screen->m_treasury = 0.0f;
    const uint32_t shared = GameRandState();
    const uint32_t own = screen->m_randSeed;
    screen->SendAutomaticMerchants();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(GameRandState(), shared);
    EXPECT_NE(screen->m_randSeed, own);

    // 2.7 merchants: at most two leave.
    screen->m_treasury = 100000.0f;
    screen->SendAutomaticMerchants();
    g_gameNotices = saved;
    ASSERT_LE(notices.size(), 2u);
    ASSERT_FALSE(notices.empty()) << "no merchant could be sent";
    for (const GameNotice& notice : notices) {
        EXPECT_EQ(notice.type, 20);
        EXPECT_EQ(notice.country, m_player);
        EXPECT_EQ(notice.linkProvince, kOwnProvince);
    }
}

TEST_F(ScreenDrawTest, CentreLabelsShowTheValueAndThisCountrysFigure) {
    CCentreOfTrade* centre = FoundCentre(kOwnProvince);
    ASSERT_NE(centre, nullptr);
    centre->value = 123.7f;
    screen->UpdateCentreLabels();
    EXPECT_EQ(g_provinces[kOwnProvince].cotLabel, "123 (0)");
    auto entry = std::make_unique<CCotMerchant>();
    entry->country = static_cast<int32_t>(m_player);
    entry->level = 2.0f;
    entry->value = 4.9f;
    centre->SetMerchant(std::move(entry));
    COVSimpleEvent refresh(EVT_REFRESHWINDOWS, screen->GetId());
    screen->HandleMessage(refresh);
    EXPECT_EQ(g_provinces[kOwnProvince].cotLabel, "123 (4)");
}

} // namespace
} // namespace screentest

namespace screentest {
namespace {

// A move order's animation plays once and leaves: it runs at its own speed.
TEST_F(ScreenDrawTest, AMoveOrdersAnimationPlaysOnceAndGoes) {
    CUnit* army = OwnUnits(false).back();
    screen->SelectUnit(army);
    screen->ShowUnitWindow();
    const MapPoint target = ProvinceOnScreen(kOwnProvince);
    CInputEvent order(EVT_MOUSERBUP, ObjectId(), 0, 0, target.x, target.y);
    harness.Send(order);
    ASSERT_EQ(screen->moveAnimations.GetCount(), 1u);
    COVTickAnimationsEvent tick(1);
    for (int i = 0; i < 21 * 4 - 1; ++i)
        screen->moveAnimations.HandleEvent(tick);
    EXPECT_EQ(screen->moveAnimations.GetCount(), 1u);
    screen->moveAnimations.HandleEvent(tick);
    EXPECT_EQ(screen->moveAnimations.GetCount(), 0u);
}

} // namespace
} // namespace screentest

namespace screentest {
namespace {

// The demo scenario holds every kind of place the map picks.
TEST_F(ScreenDrawTest, TheDemoScenarioHoldsEveryKindOfPlace) {
    // The land the player knows that nobody owns.
    const int32_t unowned = UnownedKnownLand();
    ASSERT_NE(unowned, 0);
    const MapPoint free = ProvinceOnScreen(unowned);
    EXPECT_EQ(screen->PickAt(free.x, free.y), PICK_UNOWNED);

    // The centre of trade.
    const CCentreOfTrade* centre = g_cotCalc.FindSeatedIn(kOwnProvince);
    ASSERT_NE(centre, nullptr);
    const_cast<CSettlementSymbol&>(centre->GetSymbol()).Show();
    g_mapModeFlags = 4;
    const MapPoint seat = SymbolOnScreen(centre->GetSymbol());
    EXPECT_EQ(screen->PickAt(seat.x, seat.y), PICK_CENTRE_OF_TRADE);

    // The capital's port, seen from its sea zone: a point of the sea zone
    // on the port's picture.
    CPort* port = g_provinces[kCapital].GetPort();
    ASSERT_NE(port, nullptr);
    port->UpdateState();
    const_cast<CSettlementSymbol&>(port->GetSymbol()).Show();
    CMapSprite* picture = port->GetSymbol().GetSprite();
    ASSERT_NE(picture, nullptr);
    g_provinces[kCapital].visible = 1;
    g_mapModeFlags = 0;
    const MapPoint at = SymbolOnScreen(port->GetSymbol());
    bool found = false;
    for (int32_t dy = -20; dy <= 20 && !found; ++dy)
        for (int32_t dx = -20; dx <= 20 && !found; ++dx) {
            const MapPoint world = ScreenToWorld(at.x + dx, at.y + dy);
            if (ProvinceAtMapPoint(world.x, world.y) != kFleetSeaZone ||
                !picture->HitTest(at.x + dx, at.y + dy))
                continue;
            found = true;
            // Without fleets in port, the second port test finds it.
            EXPECT_EQ(screen->PickProvinceAt(at.x + dx, at.y + dy), PICK_PORT);
            EXPECT_EQ(screen->pickedProvince, kCapital);
            g_mapModeFlags = 128;
            TooltipAt(at.x + dx, at.y + dy);
            EXPECT_EQ(screen->tooltipTitle, g_textDatabase.GetText("RPPORT") + std::string(" ") +
                                                g_provinces[kCapital].name);
        }
    EXPECT_TRUE(found) << "the port's picture reaches into no sea";
}

} // namespace
} // namespace screentest
