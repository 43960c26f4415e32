// The window scenario ("The Frost Marches") with the real main screen: each
// kind of province it holds shows its window when clicked on the map, with
// the status lines the player reads; the scenario's own armies and fleets,
// put into the fights the first day brings, show the land battle, naval
// battle and siege windows with their orders and words; the post on enemy
// land may be burnt, a foreign province colours its supply and its trade icon
// centres the map; odd trading-post levels and a missing scene picture do no
// harm; no rollover line of any of these windows is the missing-key text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "engine/Display.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "military/combat/Combat.h"
#include "military/combat/Siege.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/InterfaceButton.h"
#include "windows/military/BattleWindow.h"
#include "windows/military/NavalBattleWindow.h"
#include "windows/military/SiegeWindow.h"
#include "windows/province/ForeignProvinceWindow.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/ProvinceWork.h"
#include "world/TradingPost.h"

namespace screentest {
namespace {

constexpr int32_t kWindowX = CMainScreen::kWindowX;
constexpr int32_t kWindowY = CMainScreen::kWindowY;

class WindowScenarioTest : public MainScreenTest {
protected:
    const char* ScenarioFile() const override { return "scenarios\\frost_marches.ovg"; }

    void SetUp() override {
        MainScreenTest::SetUp();
        enemy = CountryOfTag("FRA");
        ASSERT_NE(enemy, nullptr);
    }
    void TearDown() override {
        g_scheduler.RunDue();
        screen->GetSelection().DeselectAll();
        for (const auto& [province, id] : m_combats)
            g_provinceWork.deleteCombat(*GetProvince(province), id);
        MainScreenTest::TearDown();
    }

    static CCountry* CountryOfTag(const char* tag) {
        const int32_t number = FindCountryByTag(tag);
        return number >= 0 ? g_countries[static_cast<size_t>(number)] : nullptr;
    }

    // --- the scenario's places, found by what stands there ---

    // The province of the city of the name; 0 when none.
    static int32_t CityProvince(const std::string& name) {
        for (int32_t id = 1; id <= kLastProvinceId; ++id)
            if (const CProvince* p = GetProvince(id);
                p && p->GetCity() && name == p->GetCity()->GetName().Bytes())
                return id;
        return 0;
    }
    static int32_t TradingPostProvince() {
        for (int32_t id = 1; id <= kLastProvinceId; ++id)
            if (const CProvince* p = GetProvince(id); p && p->GetTradingPost())
                return id;
        return 0;
    }
    // Land the player knows that nobody holds and a tribe lives on.
    int32_t NativesProvince() const {
        for (int32_t id = 1; id <= kLastProvinceId; ++id)
            if (const CProvince* p = GetProvince(id);
                p && !p->IsSea() && !p->GetOwner() && p->natives > 0 && p->discoveredBy[m_player])
                return id;
        return 0;
    }
    // The unit of the name, of any country; null when none.
    static CUnit* UnitNamed(const std::string& name) {
        for (CCountry* country : g_countries) {
            if (!country)
                continue;
            CUnit* found = nullptr;
            country->m_units.ForEach([&](CUnit* unit) {
                if (!found && unit->GetName() == name)
                    found = unit;
            });
            if (found)
                return found;
        }
        return nullptr;
    }

    // --- as the player does it ---

    // A click on the province on the map, away from its units: the screen
    // picks the window.
    void ClickProvince(int32_t id) {
        screen->GetSelection().DeselectAll();
        CentreOn(id);
        harness.Step(1);
        const MapPoint at = ProvinceOnScreen(id);
        harness.Click(at.x, at.y);
    }
    // The unit selected as a click on it does, its window shown.
    void Select(CUnit* unit) {
        screen->GetSelection().DeselectAll();
        screen->SelectUnit(unit);
        screen->ShowUnitWindow();
    }
    void Tick() {
        COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
        screen->HandleMessage(tick);
    }
    std::string Status1() const { return screen->caption1; }
    std::string Status2() const { return screen->caption2; }
    static std::string Text(const char* key) { return g_textDatabase.GetText(key); }

    // --- the first day's fights, begun as the unit server begins them ---

    // The unit moved into the province (its figure placed there).
    static void MoveTo(CUnit& unit, int32_t province) {
        unit.SetLocation(province);
        unit.PlaceAtLocation();
        unit.GetFigure();
    }
    CCombat& StartCombat(int32_t province, int32_t kind) {
        const ObjectId id = NewObjectId();
        g_provinceWork.startCombat(*GetProvince(province), CDate(), kind, id);
        CCombat* combat = FindCombatById(id);
        EXPECT_NE(combat, nullptr);
        m_combats.push_back({province, id});
        return *combat;
    }
    // The attacker marches into the defender's province and they fight.
    CCombat& Fight(CUnit& attacker, CUnit& defender, int32_t kind) {
        const int32_t province = defender.GetLocation();
        MoveTo(attacker, province);
        CCombat& combat = StartCombat(province, kind);
        combat.RequestJoinAttackers(&attacker);
        combat.RequestJoinDefenders(&defender);
        return combat;
    }
    // The army marches up to the walls of the city's province and lays
    // siege.
    CSiegeCombat& Besiege(CUnit& army, int32_t province) {
        MoveTo(army, province);
        CSiegeCombat& siege = *StartCombat(province, kCombatSiegeCover).GetSiege();
        siege.RequestJoinAttackers(&army);
        siege.OnModeChange(kCombatSiegeSiege);
        return siege;
    }

    // Every rollover line of the window over its whole area.
    static void ExpectNoMissingKeys(CInfoWindow& window) {
        const std::string missing = Text("NO_SUCH_KEY_AT_ALL");
        for (int32_t py = kWindowY; py < kWindowY + window.GetHeight(); py += 2)
            for (int32_t px = kWindowX; px < kWindowX + window.GetWidth(); px += 2) {
                if (const char* info = window.GetRolloverInfo(px, py)) {
                    ASSERT_NE(std::string(info), missing) << px << "," << py;
                }
                if (const char* description = window.GetRolloverDescription(px, py)) {
                    ASSERT_NE(std::string(description), missing) << px << "," << py;
                }
            }
    }

    CCountry* enemy = nullptr;

private:
    std::vector<std::pair<int32_t, ObjectId>> m_combats;
};

TEST_F(WindowScenarioTest, EachKindOfProvinceShowsItsWindowAndStatusLines) {
    struct Case {
        const char* what;
        int32_t province;
        int32_t window;
        const char* header; // the settlement's header key, null for none
    };
    const int32_t capital = CityProvince("Rimeholt");
    const int32_t town = CityProvince("Skarvik");
    const int32_t colony = CityProvince("Larchwatch");
    const int32_t enemyCity = CityProvince("Grauholm");
    const int32_t post = TradingPostProvince();
    const int32_t natives = NativesProvince();
    const Case cases[] = {
        {"the walled capital", capital, WINDOW_PROVINCE, "HEAD_CITY"},
        {"the open town", town, WINDOW_PROVINCE, "HEAD_CITY"},
        {"the colony", colony, WINDOW_PROVINCE, "HEAD_COL"},
        // The post on the enemy's land: the owner's, as the map picks it.
        {"the trading post", post, WINDOW_FOREIGN_PROVINCE, "HEAD_TP"},
        {"the enemy's city", enemyCity, WINDOW_FOREIGN_PROVINCE, "HEAD_CITY"},
        // Nobody's land: the province window's view of it.
        {"the natives' land", natives, WINDOW_PROVINCE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.province, 0);
        ClickProvince(c.province);
        EXPECT_EQ(g_selectedProvince, c.province);
        EXPECT_EQ(screen->activeWindow, c.window);
        // The next event keeps it: no siege, no foreign controller (nobody's
        // land has none), the owner's land stays the owner's.
        Tick();
        EXPECT_EQ(screen->activeWindow, c.window);
        EXPECT_EQ(Status1(), UpperCaseText(GetProvince(c.province)->displayName));
        EXPECT_EQ(Status2(), c.header ? Text(c.header) : std::string());
        screen->DrawScreen(0);
        ExpectNoMissingKeys(*screen->GetInfoWindow(c.window));
    }
    // What the scenario promises besides: a wall at the capital and none
    // at the town, the post on the enemy's land, a tribe.
    EXPECT_GT(GetProvince(capital)->GetCity()->GetFortress().level, 0.0f);
    EXPECT_EQ(GetProvince(town)->GetCity()->GetFortress().level, 0.0f);
    EXPECT_EQ(GetProvince(post)->GetOwner(), enemy);
    EXPECT_EQ(GetProvince(post)->GetController(), screen);
    EXPECT_TRUE(screen->IsHostileTo(enemy->GetNumber()));
    EXPECT_GT(GetProvince(natives)->natives, 0);
    // The player holds the post at war with the land's owner: he may burn
    // it, and its button stands beside BACK.
    ClickProvince(post);
    Tick();
    ASSERT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    const SpritePoint burn = screen->Button(94).GetPosition();
    EXPECT_GE(burn.x, kWindowX);
    EXPECT_LT(burn.x, kWindowX + 224);
    EXPECT_EQ(burn.y, kWindowY + 319);
    // Its command (the button's listener is the window; the game frame
    // passes it the click) asks once to burn the post and clears the
    // sidebar.
    CInfoWindow* window = screen->GetInfoWindow(WINDOW_FOREIGN_PROVINCE);
    ASSERT_EQ(screen->Button(94).listener, window);
    window->OnCommand(94);
    size_t requests = 0;
    for (const auto& list : {harness.Posted(), harness.Sent()})
        for (const uitest::RecordedMessage& message : list)
            requests += message.type == EVT_REQ_DESTROY_TPOST ? 1 : 0;
    EXPECT_EQ(requests, 1u);
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
}

TEST_F(WindowScenarioTest, ThePortsSeaIsFrozenInTheWinterTheGameStartsIn) {
    CUnit* squadron = UnitNamed("Rimeholt Squadron");
    ASSERT_NE(squadron, nullptr);
    const int32_t zone = squadron->GetLocation();
    const CProvince& sea = *GetProvince(zone);
    ASSERT_TRUE(sea.IsSea());
    EXPECT_NE(sea.iceZone, 0);
    EXPECT_TRUE(sea.IsWinter());
    g_selectedProvince = 0;
    SelectProvince(zone);
    screen->ShowInfoWindow(WINDOW_SEA_ZONE);
    ASSERT_EQ(screen->activeWindow, WINDOW_SEA_ZONE);
    screen->DrawScreen(0);
    EXPECT_EQ(Status1(), sea.displayName);
    EXPECT_EQ(Status2(), Text("SEA_ICEY"));
}

TEST_F(WindowScenarioTest, TheFirstDaysFightsShowTheirWindowsWordsAndOrders) {
    CUnit* host = UnitNamed("Host of the Fells");
    CUnit* guard = UnitNamed("Grauholm Guard");
    CUnit* train = UnitNamed("Siege Train of Rimeholt");
    CUnit* squadron = UnitNamed("Rimeholt Squadron");
    CUnit* flotilla = UnitNamed("Grauholm Flotilla");
    for (CUnit* unit : {host, guard, train, squadron, flotilla})
        ASSERT_NE(unit, nullptr);

    // The host meets the guard in the enemy's open town.
    CCombat& battle = Fight(*host, *guard, kCombatLand);
    Select(host);
    ASSERT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
    EXPECT_EQ(Status1(), Text("HEAD_LAN"));
    EXPECT_EQ(Status2(), GetProvince(guard->GetLocation())->displayName);
    // The sides' words are those of their armies' morale: a spirited host
    // against a weary guard.
    EXPECT_EQ(CUnit::GetMoraleLevelKey(battle.Attackers().morale), Text("STRONG"));
    EXPECT_EQ(CUnit::GetMoraleLevelKey(battle.Defenders().morale), Text("WEAK"));
    screen->DrawScreen(0);
    ExpectNoMissingKeys(*screen->GetInfoWindow(WINDOW_LAND_BATTLE));

    // The squadron sails into the flotilla.
    Fight(*squadron, *flotilla, kCombatNaval);
    Select(squadron);
    ASSERT_EQ(screen->activeWindow, WINDOW_NAVAL_BATTLE);
    EXPECT_EQ(Status1(), Text("HEAD_NAV"));
    auto& naval = *dynamic_cast<CNavalBattleWindow*>(screen->GetInfoWindow(WINDOW_NAVAL_BATTLE));
    // Each side's puffs: its first ship's size index + 2.
    EXPECT_GE(naval.smokeGroup->GetCount(), 4u);
    screen->DrawScreen(0);
    ExpectNoMissingKeys(naval);

    // The train lays siege to Grauholm, whose walls are of level 1: enough
    // men to leave a siege force and a cover force.
    const int32_t grauholm = CityProvince("Grauholm");
    Besiege(*train, grauholm);
    Select(train);
    ASSERT_EQ(screen->activeWindow, WINDOW_SIEGE);
    Tick();
    ASSERT_EQ(screen->activeWindow, WINDOW_SIEGE);
    EXPECT_EQ(Status1(), Text("HEAD_SIE"));
    EXPECT_EQ(Status2(), GetProvince(grauholm)->displayName);
    EXPECT_FALSE(screen->Button(CSiegeWindow::kDetachSiegeButton).disabled);
    EXPECT_FALSE(screen->Button(CSiegeWindow::kDetachCoverButton).disabled);
    CSiegeWindow& siege = *dynamic_cast<CSiegeWindow*>(screen->GetInfoWindow(WINDOW_SIEGE));
    harness.ClearSounds();
    siege.OnCommand(CSiegeWindow::kDetachSiegeButton);
    EXPECT_EQ(harness.Sounds(), (std::vector<uint32_t>{23}));
    screen->DrawScreen(0);
    ExpectNoMissingKeys(siege);
}

// The player's own town besieged by the enemy: its window gives way to the
// siege window at the next event, where the player, who lays no siege, has
// no order to give.
TEST_F(WindowScenarioTest, AnOwnTownUnderSiegeHandsItsWindowToTheSiege) {
    CUnit* guard = UnitNamed("Grauholm Guard");
    ASSERT_NE(guard, nullptr);
    const int32_t town = CityProvince("Skarvik");
    ASSERT_NE(town, 0);
    g_selectedProvince = 0;
    SelectProvince(town);
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    ASSERT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    Besiege(*guard, town);
    ASSERT_TRUE(GetProvince(town)->GetCity()->IsUnderSiege());
    // Besieged without a fortress, the town no longer feeds the player's
    // armies itself.
    EXPECT_FALSE(GetProvince(town)->SuppliesCountryDirectly(*screen));
    harness.Move(100, 200);
    ASSERT_EQ(screen->activeWindow, WINDOW_SIEGE);
    EXPECT_EQ(Status1(), Text("HEAD_SIE"));
    EXPECT_EQ(Status2(), GetProvince(town)->displayName);
    Tick();
    for (int32_t id : {CSiegeWindow::kAssaultButton, CSiegeWindow::kDetachSiegeButton,
                       CSiegeWindow::kDetachCoverButton})
        EXPECT_TRUE(screen->Button(id).disabled) << id;
}

// A besieged city still feeds its holder's armies behind a fortress whose
// lock flag is clear; a blockaded one does not.
TEST_F(WindowScenarioTest, ABesiegedFortressSuppliesItsHolderUntilItIsLocked) {
    CUnit* guard = UnitNamed("Grauholm Guard");
    ASSERT_NE(guard, nullptr);
    CProvince& capital = *GetProvince(CityProvince("Rimeholt"));
    ASSERT_GT(capital.GetFortressLevel(), 0);
    EXPECT_TRUE(capital.SuppliesCountryDirectly(*screen));
    EXPECT_FALSE(capital.SuppliesCountryDirectly(*enemy));
    Besiege(*guard, capital.GetNumber());
    ASSERT_TRUE(capital.GetCity()->IsUnderSiege());
    capital.blockaded = 0;
    EXPECT_TRUE(capital.SuppliesCountryDirectly(*screen));
    capital.blockaded = 1;
    EXPECT_FALSE(capital.SuppliesCountryDirectly(*screen));
    capital.blockaded = 0;
}

// A controller's number that names no country (one that has left the game):
// the own province is not taken for foreign, the enemy's city shows without
// the controller's shield, and neither window says anything of it.
TEST_F(WindowScenarioTest, AControllerWithoutACountryIsNotForeignAndSaysNothing) {
    uint32_t gone = 0;
    while (gone < kCountrySlots && g_countries[gone])
        ++gone;
    ASSERT_LT(gone, kCountrySlots);
    CCountry ghost(gone);
    const int32_t town = CityProvince("Skarvik");
    const int32_t enemyCity = CityProvince("Grauholm");
    for (const auto& [province, window] :
         {std::pair{town, WINDOW_PROVINCE}, std::pair{enemyCity, WINDOW_FOREIGN_PROVINCE}}) {
        SCOPED_TRACE(province);
        CProvince& p = *GetProvince(province);
        CCountry* const controller = p.GetController();
        ASSERT_NE(controller, nullptr);
        p.SetControllerField(&ghost);
        ASSERT_EQ(p.GetControllerNumber(), static_cast<int32_t>(gone));
        ASSERT_EQ(p.GetController(), nullptr);
        g_selectedProvince = 0;
        SelectProvince(province);
        screen->ShowInfoWindow(window);
        ASSERT_EQ(screen->activeWindow, window);
        harness.Move(100, 200);
        Tick();
        EXPECT_EQ(screen->activeWindow, window);
        screen->DrawScreen(0);
        ExpectNoMissingKeys(*screen->GetInfoWindow(window));
        if (window == WINDOW_FOREIGN_PROVINCE) {
            auto& foreign = *dynamic_cast<CForeignProvinceWindow*>(screen->GetInfoWindow(window));
            const std::string controlledBy = Text("HPCONI1");
            const std::string prefix = controlledBy.substr(0, controlledBy.find('%'));
            for (int32_t py = kWindowY; py < kWindowY + foreign.GetHeight(); py += 2)
                for (int32_t px = kWindowX; px < kWindowX + foreign.GetWidth(); px += 2)
                    if (const char* info = foreign.GetRolloverInfo(px, py);
                        info && !prefix.empty()) {
                        ASSERT_NE(std::string(info).rfind(prefix, 0), 0u) << px << "," << py;
                    }
        }
        p.SetControllerField(controller);
    }
}

// Texts from the data whose conversions fit none of the values the windows
// give them: every rollover of every kind of province is still made, and
// what does not fit is written as it stands (a printf would have taken the
// "%n" for an address to write to).
TEST_F(WindowScenarioTest, TextsWhoseConversionsDoNotFitTheirValuesAreShownAsTheyStand) {
    g_textDatabase.ForEach([](std::string* text) {
        if (text->find('%') == std::string::npos)
            return;
        std::string swapped;
        for (size_t i = 0; i < text->size(); ++i) {
            if ((*text)[i] == '%' && i + 1 < text->size() &&
                ((*text)[i + 1] == 'd' || (*text)[i + 1] == 's')) {
                swapped += (*text)[i + 1] == 'd' ? "%s" : "%d";
                ++i;
            } else {
                swapped += (*text)[i];
            }
        }
        *text = "%n%99999s" + swapped + "%s%d%f%c";
    });
    size_t kept = 0;
    for (const int32_t province :
         {CityProvince("Rimeholt"), CityProvince("Larchwatch"), CityProvince("Grauholm"),
          TradingPostProvince(), NativesProvince()}) {
        SCOPED_TRACE(province);
        ASSERT_NE(province, 0);
        ClickProvince(province);
        Tick();
        CInfoWindow& window = *screen->GetInfoWindow(screen->activeWindow);
        screen->DrawScreen(0);
        for (int32_t py = kWindowY; py < kWindowY + window.GetHeight(); py += 2)
            for (int32_t px = kWindowX; px < kWindowX + window.GetWidth(); px += 2)
                for (const char* line :
                     {window.GetRolloverInfo(px, py), window.GetRolloverDescription(px, py)}) {
                    if (!line)
                        continue;
                    const std::string text = line;
                    EXPECT_LT(text.size(), 2000u) << px << "," << py;
                    kept += text.rfind("%n%99999s", 0) == 0 ? 1 : 0;
                }
    }
    g_textDatabase.Load(0);
    EXPECT_GT(kept, 0u) << "some rollover was made from a text with conversions";
}

TEST_F(WindowScenarioTest, ATradingPostOfAnyLevelShowsAStageItHas) {
    const int32_t post = TradingPostProvince();
    ASSERT_NE(post, 0);
    CTradingPost& tradingPost = *GetProvince(post)->GetTradingPost();
    // Level less one, truncated, held to the picture's six stages; a post
    // of half a level is the first.
    const std::pair<float, int32_t> cases[] = {{0.0f, 0}, {0.5f, 0}, {1.0f, 0}, {2.9f, 1},
                                               {6.0f, 5}, {9.0f, 5}, {-3.0f, 0}};
    for (const auto& [level, frame] : cases) {
        SCOPED_TRACE(level);
        tradingPost.level = level;
        g_selectedProvince = 0;
        SelectProvince(post);
        screen->ShowInfoWindow(WINDOW_PROVINCE);
        ASSERT_EQ(screen->activeWindow, WINDOW_PROVINCE);
        screen->DrawScreen(0);
        EXPECT_EQ(screen->Button(63).frame, frame);
    }
}

TEST_F(WindowScenarioTest, ABattleWithoutItsScenePictureStillShowsItsSides) {
    CUnit* host = UnitNamed("Host of the Fells");
    CUnit* guard = UnitNamed("Grauholm Guard");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(guard, nullptr);
    Fight(*host, *guard, kCombatLand);
    Select(host);
    ASSERT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
    auto& window = *dynamic_cast<CLandBattleWindow*>(screen->GetInfoWindow(WINDOW_LAND_BATTLE));
    window.backgroundPicture->Load("gfx\\interface\\crb\\combatbg_nowhere1.bmp");
    harness.Fill(0);
    screen->DrawScreen(0);
    // The attacker's morale bar is drawn whatever the scene.
    const CImage& image = *g_screen;
    const uint16_t bar = reinterpret_cast<const uint16_t*>(
        image.pixels + static_cast<size_t>(kWindowY + 192) * image.pitch)[kWindowX + 20];
    EXPECT_EQ(bar, CGraphicsBase::RgbToPixel(31, 98, 22));
    Tick();
    EXPECT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
}

TEST_F(WindowScenarioTest, AForeignProvincesSupplyIsColouredAndItsTradeIconCentresTheMap) {
    const int32_t grauholm = CityProvince("Grauholm");
    const int32_t capital = CityProvince("Rimeholt");
    ASSERT_NE(grauholm, 0);
    ASSERT_NE(capital, 0);
    // Grauholm trades at a centre seated in Rimeholt.
    CCentreOfTrade centre;
    centre.SetProvinceId(capital);
    CProvince& province = *GetProvince(grauholm);
    CCentreOfTrade* const before = province.centreOfTrade;
    province.centreOfTrade = &centre;
    ClickProvince(grauholm);
    ASSERT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    screen->DrawScreen(0);

    // The supply figure in green where the city itself feeds the player's
    // armies, yellow where a neighbour does, else red.
    auto& window =
        *dynamic_cast<CForeignProvinceWindow*>(screen->GetInfoWindow(WINDOW_FOREIGN_PROVINCE));
    CProvince* land = nullptr;
    for (int32_t i = 0; i < province.neighbourCount && !land; ++i)
        if (CProvince* n = GetProvince(province.neighbours[static_cast<size_t>(i)].id);
            n && !n->IsSea() && n->GetController() && n->GetController() != screen)
            land = n;
    ASSERT_NE(land, nullptr);
    CProvince& beside = *land;
    CCountry* const besideController = beside.GetController();
    const int32_t besideLevel = beside.supplyLevel;
    for (int32_t i = 0; i < province.neighbourCount; ++i)
        GetProvince(province.neighbours[static_cast<size_t>(i)].id)->supplyLevel = 0;
    struct Case {
        const char* what;
        CCountry* controller;
        CCountry* besideController;
        uint16_t colour;
    };
    const Case cases[] = {
        {"the enemy's, nothing near", enemy, besideController,
         CGraphicsBase::RgbToPixel(255, 0, 0)},
        {"the enemy's, the player beside", enemy, screen, CGraphicsBase::RgbToPixel(255, 255, 0)},
        {"taken by the player", screen, besideController, CGraphicsBase::RgbToPixel(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        province.SetControllerField(c.controller);
        beside.SetControllerField(c.besideController);
        beside.supplyLevel = c.besideController == screen ? 1 : 0;
        // The month's message paints the window anew.
        COVSimpleEvent month(EVT_TIMER_MONTH, ObjectId());
        window.HandleEvent(month);
        harness.Fill(0);
        screen->DrawScreen(0);
        EXPECT_EQ(window.supplyColour, c.colour);
        const CImage& image = *g_screen;
        int32_t found = 0;
        for (int32_t y = kWindowY + 116; y < kWindowY + 132; ++y)
            for (int32_t x = kWindowX + 146; x < kWindowX + 210; ++x)
                found += reinterpret_cast<const uint16_t*>(
                             image.pixels + static_cast<size_t>(y) * image.pitch)[x] == c.colour;
        EXPECT_GT(found, 0);
    }
    province.SetControllerField(enemy);
    beside.SetControllerField(besideController);
    beside.supplyLevel = besideLevel;

    // A click on the trade icon centres the map on the centre's seat (as
    // far as the map lets the view go).
    MapPoint seat;
    GetProvinceCentre(seat, capital);
    SetViewCentre(seat.x, seat.y);
    const int32_t seatX = g_viewCentreX, seatY = g_viewCentreY;
    CentreOn(grauholm);
    ASSERT_NE(std::make_pair(g_viewCentreX, g_viewCentreY), std::make_pair(seatX, seatY));
    CSprite& icon = *window.centreIcon;
    bool clicked = false;
    for (int32_t y = icon.y; y < icon.y + icon.GetHeight() && !clicked; ++y)
        for (int32_t x = icon.x; x < icon.x + icon.GetWidth() && !clicked; ++x)
            if (icon.HitTest(x, y)) {
                harness.Click(x, y);
                clicked = true;
            }
    ASSERT_TRUE(clicked);
    EXPECT_EQ(g_viewCentreX, seatX);
    EXPECT_EQ(g_viewCentreY, seatY);
    EXPECT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    province.centreOfTrade = before;
}

} // namespace
} // namespace screentest
