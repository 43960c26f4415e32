#pragma once
// The battle window of a fleet at sea: the base's panels with ship classes
// and naval morale, and a scene of each side's leading ship with a row of
// gun smoke beside it, built when the window is shown.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Drawable.h"
#include "windows/military/BattleWindow.h"

class CNavalBattleWindow : public CBattleWindow {
public:
    struct Point {
        int32_t x;
        int32_t y;
    };
    // One row of the scene per size index (the figure size of the side's
    // first unit, 1 to 3, less 1): the ships and the smoke points.
    struct SceneRow {
        Point attackerShip;
        Point defenderShip;
        std::array<Point, 4> attackerSmoke;
        std::array<Point, 4> defenderSmoke;
    };
    static const std::array<SceneRow, 3> kScene;
    static constexpr int32_t kAttackerSmokeFrames = 45;
    static constexpr int32_t kDefenderSmokeFrames = 51;

    explicit CNavalBattleWindow(CMainScreen* screen);
    ~CNavalBattleWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void LoadClassIcons() override;
    float GetMoraleScale() override;
    void DrawClassCounts(CCombatSide& side, int32_t centreX) override;

    // The row of the unit's figure size, held to the table.
    static int32_t SizeIndexOf(const CUnit& unit);

    std::unique_ptr<CDrawableGroup> smokeGroup;
    std::unique_ptr<CSprite> attackerShip;
    std::unique_ptr<CSprite> defenderShip;

private:
    // The scene of the side's first unit: its ship and index + 2 puffs;
    // nothing for a side without units.
    void BuildSide(CCombatSide& side, bool attackers);
};
