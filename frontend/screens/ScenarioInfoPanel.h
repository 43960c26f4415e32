#pragma once
// CScenarioInfoPanel: what a set-up screen or lobby tells of the chosen
// nation: its picture, four figures (cities, colonies, trading posts and the
// gold scaled by the difficulty), its history or strategy text (a mission
// game's own pair in a mission game) and four ratings shown as a word and
// dots. Everything comes from the nation's block of the loaded header; the
// panel is made anew whenever the chosen nation changes.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Drawable.h"

class CButton;
class CSelectableNation;
class CSprite;
class CTextArea;
class ScenarioInfo;

class CScenarioInfoPanel : public Drawable {
public:
    // Indices of the text areas.
    static constexpr size_t kHistory = 0;
    static constexpr size_t kMissionHistory = 1;
    static constexpr size_t kStrategy = 2;
    static constexpr size_t kMissionStrategy = 3;

    // index: of the nation in the header's nation order. The two buttons
    // are the owner's; the panel places them (strategy shown, back parked).
    CScenarioInfoPanel(ScenarioInfo& info, uint32_t index, CButton* backButton,
                       CButton* strategyButton);
    ~CScenarioInfoPanel() override;
    CScenarioInfoPanel(const CScenarioInfoPanel&) = delete;
    CScenarioInfoPanel& operator=(const CScenarioInfoPanel&) = delete;

    // The shown button swaps history and strategy; else the shown text area
    // scrolls. Never closes the panel.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    // While true the strategy text is shown (the back button on screen).
    bool ShowsStrategy() const { return m_showsStrategy; }
    const CTextArea& Area(size_t index) const { return *m_areas[index]; }
    // The factor of the gold figure and the rating modifier of the game
    // options' difficulty (0 hardest .. 4 easiest); 1.0 and 0 when the
    // scenario fixes its settings.
    static void DifficultyScale(float& factor, int32_t& modifier);
    // A rating with its modifier, held to 1..5.
    static int32_t HeldRating(int32_t value, int32_t modifier);

    // Set by a lobby; read by nothing here.
    bool ownerFlag = false;

private:
    CTextArea& ShownArea() const;
    void DrawRating(const char* prefix, int32_t value, int32_t y) const;

    std::array<std::unique_ptr<CTextArea>, 4> m_areas;
    std::unique_ptr<CSprite> m_picture;
    std::unique_ptr<CSprite> m_dots;
    CButton* m_strategyButton = nullptr;
    CButton* m_backButton = nullptr;
    ScenarioInfo& m_info;
    uint32_t m_index = 0;
    const CSelectableNation* m_nation = nullptr;
    bool m_showsStrategy = false;
};
