#pragma once
// The common part of the popups that frame a game (the briefing, the end
// and the resume popups): eight text areas from a text cut at ";", the
// country's shield and medal near both top corners, an optional list of
// countries under the texts, and one button at the bottom. Each popup is
// 320 pixels wide and stands right of the sidebar, centred in height.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/missions/GoalTexts.h"
#include "ui/widgets/PopupWindow.h"

class CSprite;
class CTextArea;
class CTextButton;

class CGoalPopup : public CPopupWindow {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kListLineHeight = 30;

    ~CGoalPopup() override;

    // Makes the window for the texts and the list, and enters the game
    // frame's popup list (once).
    void LayOut();
    // The button's answer first; then a click on a listed country; then
    // the window's own handling (dragging).
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    int32_t GetCountry() const { return m_country; }
    CTextArea* GetArea(size_t index) const;
    const std::array<std::string, kGoalPieceCount>& GetPieces() const { return m_pieces; }
    const std::vector<GoalCountry>& GetListed() const { return m_listed; }
    CTextButton* GetButton() const { return m_button.get(); }
    // The screen rectangle of the listed country's line (left, top, right,
    // bottom); all 0 past the list.
    Rect GetListLine(size_t index) const;

protected:
    explicit CGoalPopup(int32_t country);

    // The pieces of the text into the areas.
    void SetBody(const std::string& text);
    void SetListed(std::vector<GoalCountry> listed) { m_listed = std::move(listed); }
    void SetButton(const char* key);
    // The button was clicked: DRAWABLE_DELETE_ME closes the popup.
    virtual int OnButton() = 0;
    // A listed country's line was clicked.
    virtual void OnCountryClicked(int32_t country) { (void)country; }

private:
    int32_t TextBottom() const;
    void PlaceButton(bool onScreen);

    int32_t m_country = 0;
    std::array<std::unique_ptr<CTextArea>, kGoalPieceCount> m_areas;
    std::array<std::string, kGoalPieceCount> m_pieces;
    std::unique_ptr<CSprite> m_smallShield;
    std::unique_ptr<CSprite> m_shield;
    std::unique_ptr<CSprite> m_medal;
    std::string m_medalName = "mon";
    std::vector<GoalCountry> m_listed;
    std::vector<std::unique_ptr<CSprite>> m_listShields;
    std::unique_ptr<CTextButton> m_button;
    bool m_listedInFrame = false;
};
