#pragma once
// The map's right-click command menu: a framed list of entries at the mouse,
// each performing the command of an interface button with an argument, as a
// click on that button would. The main game screen builds it, keeps it as
// its open menu, hands it the input events and deletes it when it answers
// DRAWABLE_DELETE_ME.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

class CInterfaceButtonTable;

// One entry: a link in "gfx\fonts\garamond14.bmp" at most 200 wide.
class CMapMenuItem : public CTextLink {
public:
    static constexpr int32_t kMaxWidth = 200;

    CMapMenuItem(int32_t commandId, const std::string& text, uint8_t isEnabled, int32_t argument);

    // The width of its text.
    int32_t GetWidth() const override { return width; }
    // The whole row of the open menu takes the pointer, not only the text:
    // a short entry is chosen where the player clicks beside its words.
    bool HitTest(int32_t pointX, int32_t pointY) const override;

    int32_t width = 0;
    int32_t argument = 0;
    // The width of the menu's rows (set when the menu opens).
    int32_t rowWidth = 0;
};

// The menu's frame: a left button up passes through it to the menu.
class CMapMenuFrame : public CPopupWindow {
public:
    using CPopupWindow::CPopupWindow;
    int HandleEvent(COVEvent& event) override;
};

class CMapMenu : public CTextArea {
public:
    // The tallest menu; more entries scroll.
    static constexpr int32_t kMaxHeight = 570;

    // An empty menu whose entries perform the commands of the table's
    // buttons (not owned).
    explicit CMapMenu(CInterfaceButtonTable* table);
    // Takes the frame out of the game frame's popups.
    ~CMapMenu() override;

    // Appends the entry. An entry whose command has no button in the table
    // is disabled, and the missing button is logged.
    void AddEntry(std::unique_ptr<CMapMenuItem> entry);
    // Sizes the menu to its entries and opens its frame at the mouse.
    void Open();

    // DRAWABLE_DELETE_ME while the mouse is outside the frame; the entries'
    // and the scroll bar's answer; DRAWABLE_TAKEN for a left button up
    // inside the frame; else DRAWABLE_NOT_TAKEN.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // An enabled entry hands its argument to its button and performs the
    // button's command; the frame then leaves the screen.
    void OnLineClicked(CTextItem* line) override;
    void Choose(CMapMenuItem& entry);

    CMapMenuFrame* GetFrame() const { return frame.get(); }
    // The screen point lies on the open menu's frame (its entries and
    // border).
    bool IsOnMenu(int32_t pointX, int32_t pointY) const {
        return frame && frame->HitTest(pointX, pointY);
    }

private:
    CInterfaceButtonTable* m_table;
    std::unique_ptr<CMapMenuFrame> frame;
};
