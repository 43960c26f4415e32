#pragma once
// The battle windows: the sidebar of a unit that fights. The base shows the
// combat the first selected unit takes part in: the terrain, both
// commanders with their shields, the attrition of each commander's unit,
// each side's morale as a word and a bar, the strength of the three troop
// classes on each side, the phase (fire or shock) with each side's share of
// the power and the difference of the dice, and a nine-step gauge that
// compares the two sides. The land battle window adds the armies' figures.
//
// The window follows no messages: it reads the combat afresh on every event
// and draw (through the unit's id, so a unit that is gone is never touched)
// and hands the sidebar to the fitting window once the combat is over.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ObjectId.h"
#include "windows/base/InfoWindow.h"

class CCombat;
class CCombatSide;
class CProvince;
class CUnit;
class CUnitList;

class CBattleWindow : public CInfoWindow {
public:
    // The window's places, relative to its corner.
    static constexpr int32_t kClassIconX = 86;
    static constexpr std::array<int32_t, 3> kClassIconY = {208, 244, 279};
    static constexpr int32_t kCountY[3] = {217, 253, 288};
    static constexpr int32_t kBarWidth = 83;
    static constexpr int32_t kBarHeight = 6;
    static constexpr int32_t kGaugeFrames = 9;

    CBattleWindow(CMainScreen* screen, const std::string& background);
    ~CBattleWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void Hide() override {}
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;

    // The three class icons: land pictures of the player's land level.
    virtual void LoadClassIcons();
    // The highest land morale of the countries on either side, at least 1.
    virtual float GetMoraleScale();
    // The side's troop counts centred on x; nothing in the base.
    virtual void DrawClassCounts(CCombatSide& side, int32_t centreX) { (void)side, (void)centreX; }

    // A side's panel (left for the attackers): shield, attrition, morale
    // word and bar, counts. Nothing for a side without commander.
    void DrawSide(CCombatSide& side, bool left);
    // The phase icons, shares, roll difference and the winner gauge.
    void DrawCombatPanel();
    // The map figures of the first three units of the list.
    void DrawUnitPictures(const CUnitList& units, int32_t atX, int32_t atY);
    // Fills width x fraction pixels (fraction clamped to 0..1) of height
    // rows at (x, y) of the screen in the bar's green.
    static void DrawBar(float fraction, int32_t atX, int32_t atY, int32_t width, int32_t height);

    // --- the rules the window draws by ---
    // The gauge's frame for the ratio of the attackers' to the defenders'
    // strength (0: the attackers far ahead .. 8: far behind).
    static int32_t GaugeFrame(float ratio);
    // The word of the background "gfx\interface\crb\combatbg_<word>.bmp".
    static const char* TerrainWord(int32_t combatType, int32_t terrain, bool winter);
    // The roll difference as drawn: "+2", "0", "-3".
    static std::string RollText(int32_t difference);
    // The attackers' share of the phase's power (0.5 when both have none).
    static float Share(float attackers, float defenders);
    // A side's strength in the gauge: (fire + shock) x morale, at least 1.
    static float Strength(const CCombatSide& side);
    // The attrition icon's frame of the unit in the province.
    static int32_t AttritionFrame(const CUnit& unit, const CProvince& province);
    // The bar's colour in the current pixel format.
    static uint16_t BarColour();

    // The unit shown (the first selected when the window was shown), null
    // when it has gone; its combat (the one it leads, else the one it takes
    // part in), null when it has none.
    CUnit* GetUnit() const;
    CCombat* RefreshCombat();

    CCombat* combat = nullptr;
    ObjectId unitId;
    std::unique_ptr<CSprite> shieldPicture;
    std::unique_ptr<CSprite> backgroundPicture;
    std::unique_ptr<CSprite> attritionIcon;
    std::unique_ptr<CSprite> fireIcon;
    std::unique_ptr<CSprite> shockIcon;
    std::unique_ptr<CSprite> winnerGauge;
    std::array<std::unique_ptr<CSprite>, 3> classIcons;

protected:
    // The screen's parts; null or nothing without a screen.
    CCountry* Player() const;
    CUnitList* Selection() const;
    CUnit* FirstSelected() const;
    bool FleetSelection() const;
    void ShowUnitWindow() const;
    void ShowWindow(int32_t id) const;
    void SetStatus(const std::string& title, const std::string& text) const;
    int IssueMoveOrder(COVEvent& event) const;
    // Places the background of the combat at the window's picture place.
    void LoadBackground();
    // Keeps a rollover text until the next call.
    const char* Keep(std::string text);
    const char* KeepDescription(std::string text);
    // The province the unit stands in, its display name ("" for none).
    static std::string ProvinceNameOf(const CUnit* unit);

private:
    std::string m_text;
    std::string m_description;
};

class CLandBattleWindow : public CBattleWindow {
public:
    explicit CLandBattleWindow(CMainScreen* screen);

    void Draw(int32_t param) override;
    void Show() override;
    void DrawClassCounts(CCombatSide& side, int32_t centreX) override;
};
