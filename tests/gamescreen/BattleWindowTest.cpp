// The battle and siege windows over the demo scenario with the real main
// screen: the rules they draw by (gauge bands, background words, roll
// texts, siege steps, the scene's rows), the land battle's panels and
// hand-over, the naval scene, the siege's orders and their checks, and
// golden pictures of the three windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/DirectSound.h"
#include "engine/Display.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "military/combat/Combat.h"
#include "military/combat/Siege.h"
#include "military/server/UnitRequests.h"
#include "military/units/Leader.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Posting.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/map/MapMarkers.h"
#include "windows/military/BattleWindow.h"
#include "windows/military/NavalBattleWindow.h"
#include "windows/military/SiegeWindow.h"
#include "world/City.h"
#include "world/ProvinceWork.h"

namespace screentest {
namespace {

// The window's top left corner on the screen. Positions in the tables below are relative to it, so
// pixel and rollover checks add it, and the scene checks subtract it from sprite positions.
constexpr int32_t kWindowX = CMainScreen::kWindowX;
constexpr int32_t kWindowY = CMainScreen::kWindowY;

// --- the rules ---

TEST(BattleWindowRules, TheGaugeFollowsTheRatioBands) {
    // The values sit on both sides of the band edges. An edge belongs to the lower frame: 4.0
    // still gives frame 0 and 3.99 gives 1. Even strength is not alone in its band, as 1.0 and
    // 0.66 both give frame 4 and 0.65 starts frame 5.
    const std::pair<float, int32_t> cases[] = {
        {100.0f, 0}, {4.0f, 0},  {3.99f, 1}, {3.0f, 1},  {2.0f, 2},  {1.5f, 3},  {1.0f, 4},
        {0.66f, 4},  {0.65f, 5}, {0.5f, 5},  {0.33f, 6}, {0.25f, 7}, {0.24f, 8}, {0.0f, 8},
    };
    for (const auto& [ratio, frame] : cases)
        EXPECT_EQ(CBattleWindow::GaugeFrame(ratio), frame) << ratio;
}

TEST(BattleWindowRules, TheBackgroundFollowsTerrainWinterAndAssault) {
    struct Case {
        int32_t type, terrain;
        bool winter;
        const char* word;
    };
    // Winter changes the word for forest and mountain, while plains and desert keep theirs. Type 2
    // gives the sea for terrain 5 and 8, and terrain -1 gives it even for type 1. An assault
    // overrides both terrain and season.
    const Case cases[] = {
        {1, 0, false, "plains1"},
        {1, 0, true, "plains1"},
        {1, 1, false, "forest1"},
        {1, 1, true, "forestwinter1"},
        {1, 2, false, "mountain1"},
        {1, 2, true, "mountainwinter1"},
        {1, 3, true, "desert1"},
        {1, 4, false, "marsh1"},
        {2, 5, false, "sea1"},
        {2, 8, true, "sea1"},
        {1, -1, false, "sea1"},
        {kCombatSiegeAssault, 1, true, "assault"},
        {kCombatSiegeAssault, 5, false, "assault"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CBattleWindow::TerrainWord(c.type, c.terrain, c.winter), c.word)
            << c.type << " " << c.terrain << " " << c.winter;
}

// Share is the first value over the sum of both: 3 and 1 give 3 / 4 = 0.75. With a sum of zero, or
// a negative one as in -2 + 1 = -1, it falls back to an even 0.5.
TEST(BattleWindowRules, RollsShowTheirSignAndSharesNeverDivideByNothing) {
    EXPECT_EQ(CBattleWindow::RollText(0), "0");
    EXPECT_EQ(CBattleWindow::RollText(2), "+2");
    EXPECT_EQ(CBattleWindow::RollText(-3), "-3");
    EXPECT_FLOAT_EQ(CBattleWindow::Share(3.0f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(CBattleWindow::Share(0.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(CBattleWindow::Share(-2.0f, 1.0f), 0.5f);
}

// The frame is clamped to 0..11 but the key is chosen from the raw level. So -6 and -5 share frame
// 0 and still read different keys, and 14 shows frame 11 with the same key as 9.
TEST(BattleWindowRules, TheSiegePictureIsHeldToItsFramesAndTheKeyReadsTheLevelAsItIs) {
    struct Case {
        int32_t level, frame;
        const char* key;
    };
    // The two integer limits are included because arithmetic on the level ahead of the clamp could
    // overflow there.
    const Case cases[] = {
        {INT_MIN, 0, "CRBSIEGE1"},  {-6, 0, "CRBSIEGE1"},  {-5, 0, "CRBSIEGE2"},
        {-1, 0, "CRBSIEGE2"},       {0, 0, "CRBSIEGE3"},   {2, 2, "CRBSIEGE3"},
        {3, 3, "CRBSIEGE4"},        {5, 5, "CRBSIEGE5"},   {8, 8, "CRBSIEGE5"},
        {9, 9, "CRBSIEGE6"},        {11, 11, "CRBSIEGE6"}, {14, 11, "CRBSIEGE6"},
        {INT_MAX, 11, "CRBSIEGE6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSiegeWindow::LevelFrame(c.level), c.frame) << c.level;
        EXPECT_STREQ(CSiegeWindow::LevelKey(c.level), c.key) << c.level;
    }
}

// --- the windows on the demo scenario ---

class BattleWindowTest : public MainScreenTest {
protected:
    // The base set-up comes first because the provinces and the screen are used right after it.
    // The enemy is whoever owns kForeign; were that nobody or the player, the battles below would
    // not have two opposing countries.
    void SetUp() override {
        MainScreenTest::SetUp();
        m_enemy = GetProvince(kForeign)->GetOwner();
        ASSERT_NE(m_enemy, nullptr);
        ASSERT_NE(m_enemy, screen);
    }
    // Puts back what a test may have changed while the screen and provinces still exist, so the
    // base tear-down comes last. The selection is let go before the combats are deleted, and
    // m_combats holds just those that EndCombat has not already removed.
    void TearDown() override {
        SetPixelFormat(kPixelFormat565);
        g_scheduler.RunDue();
        screen->GetSelection().DeselectAll();
        for (const auto& [province, id] : m_combats)
            g_provinceWork.deleteCombat(*GetProvince(province), id);
        MainScreenTest::TearDown();
    }

    // The three getters dereference the cast result, so they need the screen to hold a window of
    // exactly that class under the id.
    CLandBattleWindow& Land() {
        return *dynamic_cast<CLandBattleWindow*>(screen->GetInfoWindow(WINDOW_LAND_BATTLE));
    }
    CNavalBattleWindow& Naval() {
        return *dynamic_cast<CNavalBattleWindow*>(screen->GetInfoWindow(WINDOW_NAVAL_BATTLE));
    }
    CSiegeWindow& Siege() {
        return *dynamic_cast<CSiegeWindow*>(screen->GetInfoWindow(WINDOW_SIEGE));
    }

    // A unit of the country standing in the province, its figure placed.
    template <class T>
    T* AddUnit(CCountry& country, int32_t province, std::array<float, 3> strength) {
        // The country receives the unit through AddUnit; the fixture keeps no owning pointer and
        // its tear-down deletes no units. The location is set before PlaceAtLocation, which has no
        // other source for it here.
        auto* unit = new T(&country);
        unit->AssignNewId();
        // The slot order matters to callers: for an army slot 2 is infantry and slot 1 cavalry,
        // for a fleet slot 0 holds the warships.
        for (int32_t kind = 0; kind < 3; ++kind)
            unit->SetStrength(kind, strength[static_cast<size_t>(kind)]);
        unit->SetLocation(province);
        country.AddUnit(unit);
        unit->PlaceAtLocation();
        unit->GetFigure();
        // A common starting morale for all units made here. Tests that need an army willing to
        // storm raise it themselves.
        unit->morale = 3.0f;
        return unit;
    }
    CLandUnit* Army(CCountry& country, int32_t province, float infantry) {
        return AddUnit<CLandUnit>(country, province, {0.0f, 0.0f, infantry});
    }
    CNavalUnit* Fleet(CCountry& country, int32_t province, float warships) {
        return AddUnit<CNavalUnit>(country, province, {warships, 0.0f, 0.0f});
    }
    // The unit gets a commander of its country.
    void Lead(CUnit& unit) {
        // The unit gets a bare pointer, so the leader is held by unique_ptr: its address stays the
        // same when the vector grows with the next leader.
        m_leaders.push_back(std::make_unique<CLeader>());
        CLeader& leader = *m_leaders.back();
        leader.SetCountry(unit.GetOwner());
        leader.rank = 10;
        unit.AttachLeader(&leader);
    }

    // The id is made first and handed in, which lets the new combat be found again by that id. The
    // check is an EXPECT because gtest's ASSERT works only in functions returning void. The pair
    // is recorded for TearDown.
    CCombat& StartCombat(int32_t province, int32_t kind) {
        const ObjectId id = NewObjectId();
        g_provinceWork.startCombat(*GetProvince(province), CDate(), kind, id);
        CCombat* combat = FindCombatById(id);
        EXPECT_NE(combat, nullptr);
        m_combats.push_back({province, id});
        return *combat;
    }
    // Ends a combat in two steps: the event tells its listeners, then the province drops it.
    // Province and id are copied first because the combat must not be touched after deletion.
    // Forgetting the entry keeps TearDown from deleting it a second time. The caller's reference
    // is finished after this call.
    void EndCombat(CCombat& combat) {
        const int32_t province = combat.GetProvinceId();
        const ObjectId id = combat.GetId();
        ExecuteEvent(std::make_unique<COVCombatEvent>(EVT_COMBAT_ENDED, id, 0, id, CDate()));
        g_provinceWork.deleteCombat(*GetProvince(province), id);
        std::erase_if(m_combats, [&](const auto& entry) { return entry.second == id; });
    }

    // The player's led army against the enemy's in the province.
    CCombat& LandBattle(int32_t province, CLandUnit*& ours, CLandUnit*& theirs) {
        // Both armies stand in the province and have their leaders before they ask to join. The
        // 12000 against 8000 men make the sides unequal. The two pointers are outputs, and what
        // they held before is overwritten.
        ours = Army(*screen, province, 12000.0f);
        theirs = Army(*m_enemy, province, 8000.0f);
        Lead(*ours);
        Lead(*theirs);
        CCombat& combat = StartCombat(province, kCombatLand);
        combat.RequestJoinAttackers(ours);
        combat.RequestJoinDefenders(theirs);
        return combat;
    }

    // Clearing the selection first leaves this unit as the one selected. ShowUnitWindow then picks
    // the window from the unit's situation, which is why tests check activeWindow afterwards
    // instead of naming a window here.
    void Select(CUnit* unit) {
        screen->GetSelection().DeselectAll();
        screen->SelectUnit(unit);
        screen->ShowUnitWindow();
    }
    // Hands the screen one loop message. The screen revises its choice of window while handling
    // it, so a change such as an ended combat shows in activeWindow only after this call.
    void Tick() {
        COVSimpleEvent tick(EVT_TIMER_TICK_LOOP, ObjectId());
        screen->HandleMessage(tick);
    }
    // The row offset, y times the pitch, is added before the cast to 16-bit pixels, and x is
    // counted after it in whole pixels. Neither coordinate is checked, so both must lie on the
    // screen.
    uint16_t PixelAt(int32_t x, int32_t y) const {
        const CImage& image = *g_screen;
        return reinterpret_cast<const uint16_t*>(image.pixels +
                                                 static_cast<size_t>(y) * image.pitch)[x];
    }
    // Takes the longer of the two lists instead of joining them, so a message recorded both as
    // sent and as posted counts once: one of each gives 1, not 2. The harness keeps earlier
    // messages, so a test that repeats an action compares against a count taken before it.
    std::vector<uitest::RecordedMessage> Messages(uint32_t type) const {
        std::vector<uitest::RecordedMessage> sent;
        std::vector<uitest::RecordedMessage> posted;
        for (const uitest::RecordedMessage& message : harness.Sent())
            if (message.type == type)
                sent.push_back(message);
        for (const uitest::RecordedMessage& message : harness.Posted())
            if (message.type == type)
                posted.push_back(message);
        return sent.size() >= posted.size() ? sent : posted;
    }
    // Every rollover line of the window over its whole area; none of them
    // may be the missing-key text.
    void ExpectNoMissingKeys(CInfoWindow& window) {
        // The text returned for a key that does not exist serves as the marker to look for. It is
        // copied into a string before the window makes its own lookups.
        const std::string missing = g_textDatabase.GetText("NO_SUCH_KEY_AT_ALL");
        // Samples every second pixel in both directions, 172 by 112 points. A null answer is
        // accepted, since parts of the window name nothing.
        for (int32_t py = kWindowY; py < kWindowY + 344; py += 2)
            for (int32_t px = kWindowX; px < kWindowX + 224; px += 2) {
                if (const char* info = window.GetRolloverInfo(px, py)) {
                    // ASSERT leaves just this helper, at the first bad point, so one missing key
                    // is reported once and not for each pixel of its area. The calling test goes
                    // on.
                    ASSERT_NE(std::string(info), missing) << px << "," << py;
                }
                if (const char* description = window.GetRolloverDescription(px, py)) {
                    ASSERT_NE(std::string(description), missing) << px << "," << py;
                }
            }
    }

    CCountry* m_enemy = nullptr;
    // Leaders live until the fixture object is destroyed, which gtest does after TearDown. Units
    // may therefore keep their pointers throughout the base tear-down.
    std::vector<std::unique_ptr<CLeader>> m_leaders;
    // Province and id of each combat still open, in order of starting.
    std::vector<std::pair<int32_t, ObjectId>> m_combats;
};

TEST_F(BattleWindowTest, TheFightingArmyShowsTheLandBattleWithItsProvinceAndTerrain) {
    CLandUnit* ours = nullptr;
    CLandUnit* theirs = nullptr;
    CCombat& combat = LandBattle(kForeign, ours, theirs);
    Select(ours);
    ASSERT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
    EXPECT_EQ(Land().combat, &combat);
    EXPECT_EQ(std::string(screen->caption1), g_textDatabase.GetText("HEAD_LAN"));
    EXPECT_EQ(std::string(screen->caption2), GetProvince(kForeign)->displayName);
    const CProvince& province = *GetProvince(kForeign);
    // The expected name is built from the province's own terrain and season, so it stays right if
    // the demo scenario's terrain or date differs.
    EXPECT_EQ(Land().backgroundPicture->GetImageName(),
              std::string("gfx\\interface\\crb\\combatbg_") +
                  CBattleWindow::TerrainWord(kCombatLand, province.terrain, province.IsWinter()) +
                  ".bmp");
    screen->DrawScreen(0);
    ExpectNoMissingKeys(Land());
}

TEST_F(BattleWindowTest, TheRolloversNameGaugeRollsAndClasses) {
    CLandUnit* ours = nullptr;
    CLandUnit* theirs = nullptr;
    CCombat& combat = LandBattle(kForeign, ours, theirs);
    Select(ours);
    screen->DrawScreen(0);
    CLandBattleWindow& window = Land();
    // The gauge's frame is read from the window, not fixed here, and picks the key: frame 3 would
    // need RATIO3. The probe point lies two pixels inside the sprite's corner.
    const CSprite& gauge = *window.winnerGauge;
    const std::string ratio =
        g_textDatabase.GetText(("RATIO" + std::to_string(gauge.frame)).c_str());
    EXPECT_STREQ(window.GetRolloverInfo(gauge.x + 2, gauge.y + 2), ratio.c_str());
    EXPECT_STREQ(window.GetRolloverDescription(gauge.x + 2, gauge.y + 2),
                 g_textDatabase.GetText("RATIO_D"));
    // One spot answers for two keys. At 22,160 are the attacker's rolls and at 170,76 the
    // defender's; the combat's phase decides between fire and shock.
    struct Case {
        bool fire;
        int32_t x, y;
        const char* key;
    };
    const Case rolls[] = {
        {true, 22, 160, "CRB_ROLL_AFIRE"},
        {false, 22, 160, "CRB_ROLL_ASHOCK"},
        {true, 170, 76, "CRB_ROLL_DFIRE"},
        {false, 170, 76, "CRB_ROLL_DSHOCK"},
    };
    for (const Case& c : rolls) {
        // The phase is set directly and nothing is redrawn before the question, so the window has
        // to read it from the combat at the time of asking.
        combat.firePhase = c.fire;
        EXPECT_STREQ(window.GetRolloverInfo(kWindowX + c.x, kWindowY + c.y),
                     g_textDatabase.GetText(c.key))
            << c.key;
        EXPECT_STREQ(window.GetRolloverDescription(kWindowX + c.x, kWindowY + c.y),
                     g_textDatabase.GetText("CRB_ROLL_DADA"));
    }
    // The rows are one pixel apart: 237 is still infantry, 238 names nothing and 239 is already
    // cavalry. Values at both ends of a row catch a shift by a single pixel.
    const std::pair<int32_t, const char*> classes[] = {
        {209, "CRBINF"}, {237, "CRBINF"}, {239, "CRBCAV"}, {276, "CRBART"}, {309, "CRBART"}};
    for (const auto& [py, key] : classes)
        EXPECT_STREQ(window.GetRolloverInfo(kWindowX + 87, kWindowY + py),
                     g_textDatabase.GetText(key))
            << py;
    // Between the rows and beside the column nothing is named.
    EXPECT_EQ(window.GetRolloverInfo(kWindowX + 87, kWindowY + 238), nullptr);
    EXPECT_EQ(window.GetRolloverInfo(kWindowX + 137, kWindowY + 220), nullptr);
}

TEST_F(BattleWindowTest, TheMoraleBarIsGreenInEitherPixelFormat) {
    CLandUnit* ours = nullptr;
    CLandUnit* theirs = nullptr;
    CCombat& combat = LandBattle(kForeign, ours, theirs);
    Select(ours);
    // Low enough that the bar is partly filled, so that both its last green pixel and the first
    // pixel beyond it can be checked.
    combat.Attackers().morale = 1.0f;
    const float scale = Land().GetMoraleScale();
    ASSERT_GE(scale, 1.0f);
    // The full bar is 83 pixels and the fraction is cut off: with a scale of 4, 83 * 0.25 = 20.75
    // gives 20. The two asserts after it make sure the end of the bar lies strictly inside its
    // track.
    const int32_t length = static_cast<int32_t>(83.0f * (1.0f / scale));
    ASSERT_GT(length, 0);
    ASSERT_LT(length, 83);
    for (int32_t format : {kPixelFormat565, kPixelFormat555}) {
        SCOPED_TRACE(format);
        // The format is switched before the expected green is computed. The same colour packs to
        // different 16-bit values, as green has six bits in one format and five in the other.
        SetPixelFormat(format);
        // Clears the last pass, whose pixels could otherwise satisfy the check without being drawn
        // again.
        harness.Fill(0);
        screen->DrawScreen(0);
        const uint16_t green = CGraphicsBase::RgbToPixel(31, 98, 22);
        const int32_t left = kWindowX + 20;
        const int32_t top = kWindowY + 192;
        for (int32_t row = 0; row < 6; ++row) {
            EXPECT_EQ(PixelAt(left, top + row), green);
            EXPECT_EQ(PixelAt(left + length - 1, top + row), green);
            EXPECT_NE(PixelAt(left + length, top + row), green);
        }
    }
    // A morale above the scale fills the bar and no more.
    combat.Attackers().morale = scale * 3.0f;
    SetPixelFormat(kPixelFormat565);
    screen->DrawScreen(0);
    // The bar's 83 columns are offsets 0 to 82, so 82 must be green and 83 must not, although the
    // morale is three times the scale.
    EXPECT_EQ(PixelAt(kWindowX + 20 + 82, kWindowY + 192), CGraphicsBase::RgbToPixel(31, 98, 22));
    EXPECT_NE(PixelAt(kWindowX + 20 + 83, kWindowY + 192), CGraphicsBase::RgbToPixel(31, 98, 22));
}

TEST_F(BattleWindowTest, TheWindowHandsOverWhenTheCombatEndsOrTheUnitGoes) {
    CLandUnit* ours = nullptr;
    CLandUnit* theirs = nullptr;
    CCombat& combat = LandBattle(kForeign, ours, theirs);
    Select(ours);
    ASSERT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
    EndCombat(combat);
    // Drawn before the loop message on purpose of order: the land battle window is still the
    // active one here and has to cope without its combat.
    screen->DrawScreen(0); // no combat: the panels are left out
    Tick();
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);

    // The unit destroyed while its battle is shown.
    CLandUnit* second = nullptr;
    CLandUnit* enemy = nullptr;
    // A second battle with new armies in another province, so nothing left from the ended one
    // takes part.
    LandBattle(kOwnProvince, second, enemy);
    Select(second);
    ASSERT_EQ(screen->activeWindow, WINDOW_LAND_BATTLE);
    // The pointer must not be used after this. Work that the deletion left due is run before the
    // next draw, so the window is tested with the unit really gone. What follows the land battle
    // is left open; the check is just that it is no longer shown.
    screen->DeleteUnit(second->GetId());
    g_scheduler.RunDue();
    screen->DrawScreen(0);
    Tick();
    EXPECT_NE(screen->activeWindow, WINDOW_LAND_BATTLE);
}

// --- the naval scene ---

class NavalBattleTest : public BattleWindowTest {
protected:
    // With defenders set to false no enemy fleet is made, theirShips is ignored and the theirs
    // member stays null.
    CCombat& SeaBattle(float ourShips, float theirShips, bool defenders = true) {
        ours = Fleet(*screen, kFleetSeaZone, ourShips);
        Lead(*ours);
        CCombat& combat = StartCombat(kFleetSeaZone, kCombatNaval);
        combat.RequestJoinAttackers(ours);
        if (defenders) {
            theirs = Fleet(*m_enemy, kFleetSeaZone, theirShips);
            Lead(*theirs);
            combat.RequestJoinDefenders(theirs);
        }
        return combat;
    }
    struct Puff {
        int32_t x, y, frame;
        std::string image;
    };
    // Lists the smoke in the group's own order, with positions relative to the window. Tests
    // compare by index, so the order in which the window adds the puffs matters. Each drawable in
    // the group must be a sprite.
    std::vector<Puff> Puffs() {
        std::vector<Puff> out;
        Naval().smokeGroup->ForEach([&](Drawable* drawable) {
            auto* sprite = dynamic_cast<CSprite*>(drawable);
            out.push_back({sprite->x - kWindowX, sprite->y - kWindowY, sprite->frame,
                           sprite->GetImageName()});
        });
        return out;
    }
    // Changes the level alone and keeps the rest of the figure's key, so a test can pick a ship
    // size without working out the strength that leads to it. It takes effect in the scene when
    // the window is next shown.
    void SetFigureSize(CUnit& unit, int32_t size) {
        SpriteKey key = unit.GetFigureKey();
        key.level = size;
        unit.SetFigureKey(key);
    }

    CNavalUnit* ours = nullptr;
    CNavalUnit* theirs = nullptr;
};

// The attacker's puffs come first, then the defender's. First frames rise by 5 within a side, from
// 0 for the attacker and from 20 for the defender, so the puffs are not in step. Size 1 has two
// puffs and size 3 has four: 3 against 1 gives 4 + 2 = 6.
TEST_F(NavalBattleTest, EachSideGetsItsRowOfSmokeBesideItsShip) {
    SeaBattle(10, 10);
    struct Case {
        int32_t ourSize, theirSize;
        std::vector<std::array<int32_t, 3>> puffs; // x, y, first frame
        std::array<int32_t, 4> ships;              // attacker x, y, defender x, y
    };
    const Case cases[] = {
        {1, 1, {{60, 94, 0}, {50, 97, 5}, {94, 96, 20}, {80, 99, 25}}, {40, 79, 120, 101}},
        {3,
         1,
         {{30, 99, 0}, {42, 97, 5}, {52, 95, 10}, {62, 92, 15}, {94, 96, 20}, {80, 99, 25}},
         {24, 74, 120, 101}},
        // Sizes outside 1..3 take the nearest row.
        {0,
         4,
         {{60, 94, 0}, {50, 97, 5}, {88, 100, 20}, {80, 103, 25}, {70, 105, 30}, {98, 97, 35}},
         {40, 79, 102, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ourSize << " against " << c.theirSize);
        SetFigureSize(*ours, c.ourSize);
        SetFigureSize(*theirs, c.theirSize);
        // Selecting anew rebuilds the scene for the sizes just set. The exact count below also
        // shows that no puffs of the previous case were left in the group.
        Select(ours);
        ASSERT_EQ(screen->activeWindow, WINDOW_NAVAL_BATTLE);
        const std::vector<Puff> puffs = Puffs();
        ASSERT_EQ(puffs.size(), c.puffs.size());
        for (size_t i = 0; i < puffs.size(); ++i) {
            EXPECT_EQ(puffs[i].x, c.puffs[i][0]) << i;
            EXPECT_EQ(puffs[i].y, c.puffs[i][1]) << i;
            EXPECT_EQ(puffs[i].frame, c.puffs[i][2]) << i;
        }
        // The first puff is from the attacker's row and the last from the defender's; the two
        // sides use different pictures.
        EXPECT_EQ(puffs.front().image, "gfx\\interface\\T-NAVY A-SMOKE D-SE.bmp");
        EXPECT_EQ(puffs.back().image, "gfx\\interface\\T-NAVY A-SMOKE D-NW.bmp");
        EXPECT_EQ(Naval().attackerShip->x - kWindowX, c.ships[0]);
        EXPECT_EQ(Naval().attackerShip->y - kWindowY, c.ships[1]);
        EXPECT_EQ(Naval().defenderShip->x - kWindowX, c.ships[2]);
        EXPECT_EQ(Naval().defenderShip->y - kWindowY, c.ships[3]);
    }
    EXPECT_EQ(std::string(screen->caption1), g_textDatabase.GetText("HEAD_NAV"));
}

TEST_F(NavalBattleTest, ShowingTwiceLeavesOneSceneAndTheSmokeMoves) {
    SeaBattle(10, 10);
    Select(ours);
    ASSERT_EQ(Puffs().size(), 4u);
    // The window is already active, so this builds its scene a second time. Two puffs for each
    // side must stay four in all, not become eight.
    screen->ShowInfoWindow(WINDOW_NAVAL_BATTLE);
    ASSERT_EQ(Puffs().size(), 4u);
    COVTickAnimationsEvent tick(4);
    // The first puff starts at frame 0, so a different frame afterwards proves that the tick moved
    // it.
    Naval().HandleEvent(tick);
    EXPECT_NE(Puffs().front().frame, 0);
    screen->DrawScreen(0);
    ExpectNoMissingKeys(Naval());
    // A fleet's classes are ships.
    const std::pair<int32_t, const char*> classes[] = {
        {220, "CRBWAR"}, {250, "CRBGAL"}, {290, "CRBTRA"}};
    for (const auto& [py, key] : classes)
        EXPECT_STREQ(Naval().GetRolloverInfo(kWindowX + 100, kWindowY + py),
                     g_textDatabase.GetText(key));
}

TEST_F(NavalBattleTest, ASideWithoutShipsGetsNoSceneAndAnEndedBattleHandsOver) {
    CCombat& combat = SeaBattle(10, 0, false);
    Select(ours);
    ASSERT_EQ(screen->activeWindow, WINDOW_NAVAL_BATTLE);
    // These are the attacker's two puffs alone. The defender's ship sprite still exists but is
    // hidden.
    EXPECT_EQ(Puffs().size(), 2u);
    EXPECT_TRUE(Naval().defenderShip->hidden);
    screen->DrawScreen(0);
    EndCombat(combat);
    Tick();
    EXPECT_EQ(screen->activeWindow, WINDOW_NAVY);
}

TEST_F(NavalBattleTest, TheNavalSceneLooksRight) {
    SeaBattle(20, 10);
    // Size 2 against 1 puts into the picture the one row of ship sizes that the table of positions
    // above does not try.
    SetFigureSize(*ours, 2);
    SetFigureSize(*theirs, 1);
    // The screen is cleared before anything is shown, so spots the window leaves untouched have
    // the same value on each run.
    harness.Fill(0);
    Select(ours);
    screen->DrawScreen(0);
    harness.CheckGolden("naval_battle", 0, kWindowY, 224, kWindowY + 344);
}

TEST_F(BattleWindowTest, TheLandBattleLooksRight) {
    CLandUnit* ours = nullptr;
    CLandUnit* theirs = nullptr;
    LandBattle(kForeign, ours, theirs);
    harness.Fill(0);
    Select(ours);
    screen->DrawScreen(0);
    harness.CheckGolden("land_battle", 0, kWindowY, 224, kWindowY + 344);
}

// --- the siege ---

class SiegeWindowTest : public BattleWindowTest {
protected:
    // The town gets a city if the scenario gives it none. Walls of level 1 fix the limits the
    // tests count on, 6000 and 3000 men. Sounds are cleared last, because the tests compare the
    // whole list of sounds played.
    void SetUp() override {
        BattleWindowTest::SetUp();
        m_town = GetProvince(kForeign);
        if (!m_town->GetCity()) {
            m_town->SetCity(std::make_unique<CCity>());
            m_town->GetCity()->SetLocation(kForeign);
        }
        m_town->GetCity()->GetFortress().level = 1.0f;
        harness.ClearSounds();
    }

    // The player's led army of the men laying a siege in the mode.
    CSiegeCombat& Besiege(float men, int32_t mode) {
        army = Army(*screen, kForeign, men);
        Lead(*army);
        CSiegeCombat& siege = *StartCombat(kForeign, kCombatSiegeCover).GetSiege();
        siege.RequestJoinAttackers(army);
        siege.OnModeChange(mode);
        return siege;
    }
    bool Enabled(int32_t id) { return !screen->Button(id).disabled; }
    // The window shown for the army, one event handled.
    void ShowFor(CUnit* unit) {
        Select(unit);
        ASSERT_EQ(screen->activeWindow, WINDOW_SIEGE);
        Tick();
        ASSERT_EQ(screen->activeWindow, WINDOW_SIEGE);
        // The window keeps the selection and makes its first unit the
        // screen's selected object.
        EXPECT_TRUE(unit->selected);
        EXPECT_EQ(screen->GetSelectedObject(), unit);
    }

    CProvince* m_town = nullptr;
    CLandUnit* army = nullptr;
};

// The player's army laying a siege is seen with the town it besieges: the
// siege tower stands over the town.
TEST_F(SiegeWindowTest, TheSiegeTowerStandsOverTheBesiegedTown) {
    CMapSprite definitions; // loads the map pictures
    // The tower's picture, made anew now that the pictures are known.
    auto& tower = const_cast<CSettlementSymbol&>(m_town->GetCity()->GetSiegeTowerSymbol());
    tower.Hide();
    tower.Show();
    ASSERT_NE(tower.GetSprite(), nullptr);
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    ASSERT_TRUE(m_town->GetCity()->IsUnderSiege());
    // Cleared by hand, so the 1 found after the message can come only from the screen working out
    // visibility again.
    m_town->visible = 0;
    Tick(); // the next message shades what the army's arrival changed
    EXPECT_EQ(m_town->visible, 1);
    // The mode flags are global, so they are saved here and put back at the end. Only EXPECT
    // checks stand in between, which do not leave the test early.
    const uint32_t flags = g_mapModeFlags;
    g_mapModeFlags = 0x10; // the settlements alone
    // Counts the pixels the province itself draws onto a cleared screen. The same count with and
    // without the siege tells the tower from the town: zero after the siege ends means that all
    // pixels counted before depended on it.
    const auto drawnPixels = [&] {
        harness.Fill(0);
        m_town->Draw(0);
        const CImage& image = *g_screen;
        int32_t drawn = 0;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                drawn += PixelAt(x, y) != 0 ? 1 : 0;
        return drawn;
    };
    EXPECT_GT(drawnPixels(), 0) << "the tower";
    EndCombat(siege);
    EXPECT_EQ(drawnPixels(), 0) << "no siege, no tower";
    g_mapModeFlags = flags;
}

// The month's turn shows the active window again with its figures; the
// siege window first makes its siege's province the selected one.
TEST_F(SiegeWindowTest, TheMonthShowsTheSiegeWindowAgainOverItsProvince) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    ShowFor(army);
    ASSERT_EQ(Siege().siegeProvince, kForeign);
    // Moves the selected province away from the siege, so finding kForeign selected again shows
    // that the window set it.
    g_selectedProvince = kCapital;
    COVSimpleEvent month(EVT_TIMER_MONTH, screen->GetId());
    screen->HandleMessage(month);
    EXPECT_EQ(screen->activeWindow, WINDOW_SIEGE);
    EXPECT_EQ(g_selectedProvince, kForeign);
    screen->GetSelection().DeselectAll();
    EndCombat(siege);
}

// The siege window showing the army's siege stays shown from message to
// message, whatever province is selected: it is not hidden and shown anew,
// which would clear the markers the player asked the map for.
TEST_F(SiegeWindowTest, TheWindowOfTheArmysSiegeStaysShownFromMessageToMessage) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    // Set before the window is shown. The siege must still be found through the army's province,
    // kForeign, and not through the selected one.
    g_selectedProvince = kCapital;
    ShowFor(army);
    ASSERT_EQ(Siege().siegeProvince, kForeign);
    CMapMarkers* markers = screen->GetMapMarkers();
    ASSERT_NE(markers, nullptr);
    markers->SetKind(1);
    // Read after the window has been shown for the first time, so only a later showing could
    // change it.
    const int32_t before = screen->previousWindow;
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(screen->activeWindow, WINDOW_SIEGE);
    EXPECT_EQ(screen->previousWindow, before) << "the window was shown again";
    EXPECT_EQ(markers->GetKind(), 1);
    screen->GetSelection().DeselectAll();
    EndCombat(siege);
}

TEST_F(SiegeWindowTest, TheDetachmentsFollowTheMenPerFortressLevel) {
    struct Case {
        float men;
        int32_t mode;
        bool siegeForce, coverForce;
    };
    // The host's rule (walls of level 1): a besieging force takes 6000 men
    // and a besieging army, a covering force 3000.
    const Case cases[] = {
        {6000.0f, kCombatSiegeSiege, true, true},
        {5999.0f, kCombatSiegeSiege, false, true},
        {3000.0f, kCombatSiegeSiege, false, true},
        {2999.0f, kCombatSiegeSiege, false, false},
        // In cover only the cover force may ever leave.
        {9000.0f, kCombatSiegeCover, false, true},
        {2999.0f, kCombatSiegeCover, false, false},
    };
    // The pairs differ by one man: 5999 loses the siege force but is still enough for the cover
    // force, and 2999 loses both. In cover mode 9000 men exceed the 6000 limit and the siege force
    // is refused all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.men << " men in mode " << c.mode);
        // The window and the host, each on a fresh siege: the host leaves
        // the force behind (a new army) exactly when the window offers it.
        for (const bool cover : {false, true}) {
            // Detaching changes the army, so the two requests cannot share one siege; each starts
            // with the full number of men.
            CSiegeCombat& siege = Besiege(c.men, c.mode);
            ShowFor(army);
            EXPECT_EQ(Enabled(CSiegeWindow::kDetachSiegeButton), c.siegeForce);
            EXPECT_EQ(Enabled(CSiegeWindow::kDetachCoverButton), c.coverForce);
            EXPECT_EQ(CSiegeWindow::MayLeaveSiegeForce(*army), c.siegeForce);
            EXPECT_EQ(CSiegeWindow::MayLeaveCoverForce(*army), c.coverForce);
            // The record of messages grows over all passes, so the host's answer is read as an
            // increase over this count.
            const size_t armies = Messages(EVT_CREATE_ARMY).size();
            COVDataEvent request(cover ? EVT_REQUEST_DETACH_COVER_FORCE
                                       : EVT_REQUEST_DETACH_SIEGE_FORCE,
                                 g_unitRequestsId);
            request.Payload().Set(UnitRequestPayload::kUnit, army->GetId());
            // Given to the host's handler directly, past the window's buttons. The request is thus
            // made even where the button is disabled, and the host has to refuse it by its own
            // rule.
            HandleUnitRequest(request);
            // The comparison gives a bool, which is matched with the expectation for the force
            // asked for.
            EXPECT_EQ(Messages(EVT_CREATE_ARMY).size() > armies,
                      cover ? c.coverForce : c.siegeForce)
                << (cover ? "cover force" : "siege force");
            screen->GetSelection().DeselectAll();
            EndCombat(siege);
        }
    }
}

TEST_F(SiegeWindowTest, TheOrdersSendOneRequestEachWithTheirSounds) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    // A technology that knows the assault, a morale that dares it.
    screen->GetLandTech().level = std::max(screen->GetLandTech().level, 1);
    army->morale = std::max(army->morale, GetLandMorale(*screen));
    ShowFor(army);
    for (int32_t id : {17, 18, 19})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(screen->Button(17).upper, g_textDatabase.GetText("BUTTON_0088"));
    CSiegeWindow& window = Siege();
    window.OnCommand(CSiegeWindow::kAssaultButton);
    window.OnCommand(CSiegeWindow::kDetachSiegeButton);
    window.OnCommand(CSiegeWindow::kDetachCoverButton);
    // The whole list is compared, so the order counts too: 9 for the assault, 23 for the siege
    // force, 24 for the cover force, and nothing besides.
    EXPECT_EQ(harness.Sounds(), (std::vector<uint32_t>{9, 23, 24}));
    const auto assaults = Messages(EVT_SIEGE_ASSAULT);
    ASSERT_EQ(assaults.size(), 1u);
    EXPECT_EQ(Messages(EVT_REQUEST_DETACH_SIEGE_FORCE).size(), 1u);
    EXPECT_EQ(Messages(EVT_REQUEST_DETACH_COVER_FORCE).size(), 1u);
    (void)siege;
}

// Another army selected, the besieging army right-clicked on the map and
// its menu's "storm the walls" chosen: the army right-clicked storms.
TEST_F(SiegeWindowTest, StormingFromTheMapsMenuSendsTheArmyRightClicked) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    screen->GetLandTech().level = std::max(screen->GetLandTech().level, 1);
    army->morale = std::max(army->morale, GetLandMorale(*screen));
    CUnit* selectedBefore = OwnUnits(false).front();
    // The unit selected first must stand elsewhere, or the test could not tell its location from
    // that of the besieging army.
    ASSERT_NE(selectedBefore->GetLocation(), kForeign);
    Select(selectedBefore);
    RouteInputThroughTheMenu();

    OpenUnitMenu(army);
    ASSERT_TRUE(ChooseEntry(CSiegeWindow::kAssaultButton));
    harness.Move(700, 500);
    const auto assaults = Messages(EVT_SIEGE_ASSAULT);
    ASSERT_EQ(assaults.size(), 1u) << "no assault";
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{9});
    // The order also moves the selection: the army right-clicked replaces the unit selected
    // before, rather than joining it.
    EXPECT_EQ(screen->GetSelection().Items(), std::vector<CUnit*>{army});
    EXPECT_FALSE(selectedBefore->selected);
    (void)siege;
}

TEST_F(SiegeWindowTest, TheOrdersStandInTheRowBelowTheTroopsInsideTheFrame) {
    Besiege(12000.0f, kCombatSiegeSiege);
    ShowFor(army);
    const CSiegeWindow& window = Siege();
    // The window's frame is three pixels wide; the troop table ends on its
    // ledge at 316.
    constexpr int32_t kFrame = 3;
    constexpr int32_t kLedge = 316;
    for (int32_t id : {17, 18, 19}) {
        SCOPED_TRACE(id);
        CInterfaceButton& button = screen->Button(id);
        const SpritePoint at = button.GetPosition();
        // A button without height would meet the limits below without showing anything.
        ASSERT_GT(button.GetHeight(), 0);
        EXPECT_GE(at.y, window.y + kLedge);
        // The lower edge has to stay above the frame as well. In a window 344 pixels high that
        // leaves 344 - 3 - 316 = 25 pixels for the row.
        EXPECT_LE(at.y + button.GetHeight(), window.y + window.GetHeight() - kFrame);
        EXPECT_GE(at.x, window.x + kFrame);
        EXPECT_LE(at.x + button.GetWidth(), window.x + window.GetWidth() - kFrame);
    }
}

TEST_F(SiegeWindowTest, AnArmyWithoutInfantryMayNotStormAndIsToldWhy) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    army->SetStrength(2, 0.0f);
    // The total stays at 12000 men, and technology and morale are raised below. The lack of
    // infantry is then the one condition that fails, and the button's text must name it.
    army->SetStrength(1, 12000.0f); // cavalry only
    screen->GetLandTech().level = std::max(screen->GetLandTech().level, 1);
    army->morale = std::max(army->morale, GetLandMorale(*screen));
    ShowFor(army);
    EXPECT_FALSE(Enabled(17));
    EXPECT_EQ(screen->Button(17).upper, g_textDatabase.GetText("ASSAULT_NOINF"));
    // Nor does the order reach the host by the map's menu.
    Siege().OnCommand(CSiegeWindow::kAssaultButton);
    // The command was called directly although its button is disabled, so the window has to check
    // the conditions again itself. A refused order also plays no sound.
    EXPECT_TRUE(Messages(EVT_SIEGE_ASSAULT).empty());
    EXPECT_TRUE(harness.Sounds().empty());
    (void)siege;
}

TEST_F(SiegeWindowTest, DetachmentsWithNothingOrNoOwnArmySelectedSendNothing) {
    Besiege(12000.0f, kCombatSiegeSiege);
    ShowFor(army);
    CSiegeWindow& window = Siege();
    // As the map's command menu reaches them: nothing selected.
    screen->GetSelection().DeselectAll();
    // The selection and the selected object are kept separately, and the orders could take their
    // army from either, so both are emptied.
    screen->SetSelectedObject(nullptr);
    window.OnCommand(CSiegeWindow::kDetachSiegeButton);
    window.OnCommand(CSiegeWindow::kDetachCoverButton);
    window.OnCommand(CSiegeWindow::kAssaultButton);
    // Another country's army as the selected object.
    CLandUnit* foreign = Army(*m_enemy, kForeign, 20000.0f);
    // With 20000 men this army is well over both limits, so size cannot be the reason for the
    // refusal; its owner is.
    screen->SetSelectedObject(foreign);
    window.OnCommand(CSiegeWindow::kDetachSiegeButton);
    window.OnCommand(CSiegeWindow::kDetachCoverButton);
    // The player's army that is too small.
    CLandUnit* small = Army(*screen, kForeign, 100.0f);
    // Now the owner is right but 100 men are under both limits. The checks at the end cover all
    // three situations together, since nothing may have been sent or played in any of them.
    screen->SetSelectedObject(small);
    window.OnCommand(CSiegeWindow::kDetachSiegeButton);
    window.OnCommand(CSiegeWindow::kDetachCoverButton);
    EXPECT_TRUE(Messages(EVT_REQUEST_DETACH_SIEGE_FORCE).empty());
    EXPECT_TRUE(Messages(EVT_REQUEST_DETACH_COVER_FORCE).empty());
    EXPECT_TRUE(Messages(EVT_SIEGE_ASSAULT).empty());
    EXPECT_TRUE(harness.Sounds().empty());
}

// A click on a city of the player's under siege shows the siege and lets
// the selection go.
TEST_F(SiegeWindowTest, AClickOnABesiegedCityOfOursShowsTheSiege) {
    // Built by hand because Besiege makes an army of the player's, and here the enemy lays the
    // siege to the player's own city.
    CProvince* own = GetProvince(kOwnProvince);
    ASSERT_NE(own->GetCity(), nullptr);
    own->GetCity()->GetFortress().level = 1.0f;
    CLandUnit* enemy = Army(*m_enemy, kOwnProvince, 30000.0f);
    Lead(*enemy);
    CSiegeCombat& siege = *StartCombat(kOwnProvince, kCombatSiegeCover).GetSiege();
    siege.RequestJoinAttackers(enemy);
    siege.OnModeChange(kCombatSiegeSiege);
    ASSERT_TRUE(own->GetCity()->IsUnderSiege());
    // Something must be selected before the click, or the empty selection checked afterwards would
    // prove nothing.
    Select(OwnUnits(false).front());
    ASSERT_FALSE(screen->GetSelection().IsEmpty());
    const MapPoint at = ProvinceOnScreen(kOwnProvince);
    harness.Click(at.x, at.y);
    EXPECT_EQ(g_selectedProvince, kOwnProvince);
    EXPECT_TRUE(screen->GetSelection().IsEmpty());
    EXPECT_EQ(screen->activeWindow, WINDOW_SIEGE);
    EXPECT_EQ(Siege().combat, &siege);
}

TEST_F(SiegeWindowTest, AnObserverSeesEveryOrderDisabled) {
    // The enemy's 30000 men would be enough for either detachment, so the buttons are not disabled
    // for want of men. The player has no army in this siege.
    CLandUnit* enemy = Army(*m_enemy, kForeign, 30000.0f);
    Lead(*enemy);
    CSiegeCombat& siege = *StartCombat(kForeign, kCombatSiegeCover).GetSiege();
    siege.RequestJoinAttackers(enemy);
    siege.OnModeChange(kCombatSiegeSiege);
    // Shown without a selection: the siege of the selected province.
    screen->GetSelection().DeselectAll();
    // Must be set before the window is shown, since without a selected unit this province is where
    // the window finds its siege.
    g_selectedProvince = kForeign;
    screen->ShowInfoWindow(WINDOW_SIEGE);
    ASSERT_EQ(screen->activeWindow, WINDOW_SIEGE);
    EXPECT_EQ(Siege().combat, &siege);
    Tick();
    for (int32_t id : {17, 18, 19})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(SiegeWindowTest, ASiegeThatEndsHandsOverAndDrawsNothing) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    ShowFor(army);
    EndCombat(siege);
    harness.Fill(0);
    // The window is drawn directly, before the loop message lets the screen replace it. The siege
    // is already gone, and the cleared pixel inside the window must stay untouched.
    Siege().Draw(0);
    EXPECT_EQ(PixelAt(kWindowX + 100, kWindowY + 100), 0);
    Tick();
    EXPECT_EQ(screen->activeWindow, WINDOW_ARMY);
}

TEST_F(SiegeWindowTest, WithoutACityOrASiegeTheWindowClosesAndWithoutAShipNothingIsDrawn) {
    // Shown without a selection on a sea zone (no city) and on a city that
    // nobody besieges.
    for (int32_t province : {kFleetSeaZone, kForeign}) {
        screen->GetSelection().DeselectAll();
        g_selectedProvince = province;
        screen->ShowInfoWindow(WINDOW_SIEGE);
        EXPECT_EQ(screen->activeWindow, WINDOW_NONE) << province;
    }
    // The naval window shown with no combat has no scene.
    screen->ShowInfoWindow(WINDOW_NAVAL_BATTLE);
    EXPECT_EQ(Naval().smokeGroup->GetCount(), 0u);
    // There is no combat behind the window, so the draw has to get by without either side.
    screen->DrawScreen(0);
}

TEST_F(SiegeWindowTest, TheSiegeLooksRight) {
    CSiegeCombat& siege = Besiege(12000.0f, kCombatSiegeSiege);
    // Set directly on the siege and the town before the window is shown, so that the picture
    // includes a breach, a roll and a blockade without playing any days.
    siege.breaches = 1;
    siege.attackerSkill = 5;
    m_town->blockaded = 1;
    harness.Fill(0);
    ShowFor(army);
    screen->DrawScreen(0);
    // The orders are interface buttons, which the game frame draws over the
    // screen.
    for (int32_t id : {CSiegeWindow::kAssaultButton, CSiegeWindow::kDetachSiegeButton,
                       CSiegeWindow::kDetachCoverButton})
        screen->Button(id).Draw(0);
    // Scanned with this siege's values in place, so keys picked from the breach, the roll and the
    // blockade are among those looked up.
    ExpectNoMissingKeys(Siege());
    harness.CheckGolden("siege_window", 0, kWindowY, 224, kWindowY + 344);
}

} // namespace
} // namespace screentest
