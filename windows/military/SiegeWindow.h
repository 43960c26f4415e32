#pragma once
// The window of a siege: the siege's progress as a twelve-step picture,
// the besiegers' and the garrison's siege ratings, the breach and the
// blockade markers, both sides' panels with the garrison marked, and the
// player's three siege orders on the main screen's buttons 17 (assault),
// 18 (detach the siege force) and 19 (detach the cover force).
//
// It follows the siege through the besieged city at every event and draw,
// so a siege that ends, or turns into an assault, hands the sidebar on.
#include <array>
#include <cstdint>
#include <memory>

#include "military/units/Unit.h"
#include "windows/military/BattleWindow.h"

class CCity;
class CSiegeCombat;

class CSiegeWindow : public CBattleWindow {
public:
    static constexpr int32_t kLevelFrames = 12;
    static constexpr int32_t kAssaultButton = 17;
    static constexpr int32_t kDetachSiegeButton = 18;
    static constexpr int32_t kDetachCoverButton = 19;
    // The interface buttons the window answers.
    static constexpr std::array<int32_t, 3> kCommandButtons = {kDetachSiegeButton,
                                                               kDetachCoverButton, kAssaultButton};

    explicit CSiegeWindow(CMainScreen* screen);
    ~CSiegeWindow() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    const char* GetRolloverInfo(int32_t x, int32_t y) override;
    const char* GetRolloverDescription(int32_t x, int32_t y) override;
    void DrawClassCounts(CCombatSide& side, int32_t centreX) override;
    void OnCommand(int32_t id) override;

    // The picture's frame of the siege level (held to 0..11) and the key of
    // its rollover line (from the level as it is).
    static int32_t LevelFrame(int32_t level);
    static const char* LevelKey(int32_t level);
    // Whether the army may leave a besieging force (button 18) or a
    // covering one (19) behind: the world's detachment checks.
    static bool MayLeaveSiegeForce(const CUnit& unit) { return ::CanDetachSiegeForce(unit); }
    static bool MayLeaveCoverForce(const CUnit& unit) { return ::CanDetachCoverForce(unit); }

    // The city under siege and its siege, null when there is none.
    CCity* GetCity() const;
    CSiegeCombat* GetCitySiege() const;

    int32_t siegeProvince = 0;
    std::unique_ptr<CSprite> siegeLevelPicture;
    std::unique_ptr<CSprite> breachPicture;
    std::unique_ptr<CSprite> ratingsPicture;
    std::unique_ptr<CSprite> lockPicture;

private:
    void EnableButton(int32_t id, bool enabled);
    void DisableAllButtons();
    void PlaceButtons();
    // The player's army the screen holds as its selected object, null for
    // anything else.
    CUnit* SelectedOwnArmy() const;
    void PlaySound(uint32_t id) const;
};
