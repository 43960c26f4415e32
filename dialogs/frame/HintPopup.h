#pragma once
// CHintPopup: one numbered hint at a time ("HINT_1", "HINT_2" ...) with
// Previous, Next and Close and a check box that keeps the hints coming at
// the start of every game. Where the player stopped (the hint cursor) and
// the check box live in the settings block, so the hints go on across
// games; closing the popup writes "config.ov".
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/PopupWindow.h"

class CButton;
class CTextArea;
class CTextButton;

class CHintPopup : public CPopupWindow {
public:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 200;
    // The highest hint number the backward search starts from.
    static constexpr int32_t kHighestHint = 100;

    // Centred on the screen; the box checked when the show-hints switch is
    // on; shows the next hint and enters the game frame's popup list.
    CHintPopup();
    // Stores the box into the show-hints switch, writes the settings file
    // and leaves the popup list.
    ~CHintPopup() override;

    // DRAWABLE_DELETE_ME after a click on Close; Next, Previous and the box
    // act on their clicks; anything else is the window's (dragging).
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    // The hint after the cursor (after a backward move: the one after the
    // hint shown); past the last one, "HINT_1".
    void ShowNext();
    // The nearest hint before the one shown (from kHighestHint below 1);
    // when no number at or below the start has a hint, the hint shown stays.
    void ShowPrevious();

    int32_t GetCurrentHint() const { return m_current; }
    bool IsChecked() const;
    const std::string& GetText() const { return m_text; }
    CTextArea* GetTextArea() const { return m_area.get(); }
    CButton& CheckBox() const { return *m_checkBox; }
    CTextButton& CloseButton() const { return *m_close; }
    CTextButton& NextButton() const { return *m_next; }
    CTextButton& PreviousButton() const { return *m_previous; }

private:
    void NewTextArea(const std::string& text, int32_t top);
    void PlaceButtons();

    std::unique_ptr<CButton> m_checkBox;
    std::unique_ptr<CTextButton> m_close;
    std::unique_ptr<CTextButton> m_next;
    std::unique_ptr<CTextButton> m_previous;
    std::unique_ptr<CTextArea> m_area;
    std::string m_text;
    int32_t m_current = 0;
    // Starts true: the first Previous then steps back from the hint shown.
    bool m_lastMoveForward = true;
};

// The text of "HINT_<n>", or empty when the key is missing or empty.
std::string HintText(int32_t number);
