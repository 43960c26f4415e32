#pragma once
// CEventPageWindow: the popup of an event page: a title, a short first text
// and a long text read ten lines a page behind a closed scroll, a close
// button and, with a province link, a button that moves the map there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/PopupWindow.h"

class CButton;
class CSprite;
class CTextArea;
class CTextButton;

class CEventPageWindow : public CPopupWindow {
public:
    static constexpr int32_t kLinesPerPage = 10;

    // Builds the window and enters it into the game frame's popups. A link
    // of 0 or less is none.
    CEventPageWindow(const std::string& title, const std::string& firstText,
                     const std::string& longText, int32_t link);
    ~CEventPageWindow() override;

    // Close: 1; jump: the map to the province, 3; the scroll opens; the
    // page buttons turn the page within 0 .. last page. Else as a popup.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    int32_t GetPage() const { return m_page; }
    int32_t GetLastPage() const { return m_lastPage; }
    bool IsScrollClosed() const { return m_scrollClosed != 0; }
    // The lines of the long text shown on the current page.
    std::vector<std::string> PageLines() const;

    CButton& RightButton() const { return *m_right; }
    CButton& LeftButton() const { return *m_left; }
    CTextButton& CloseButton() const { return *m_close; }
    CTextButton* JumpButton() const { return m_jump.get(); }
    CButton& ScrollButton() const { return *m_scroll; }

private:
    void DrawTitle(int32_t titleY);
    void DrawPage();
    void PlaceButtons(int32_t originX, int32_t originY);

    std::unique_ptr<CButton> m_right;
    std::unique_ptr<CButton> m_left;
    std::unique_ptr<CTextButton> m_close;
    std::unique_ptr<CTextButton> m_jump;
    std::unique_ptr<CButton> m_scroll;
    uint8_t m_scrollClosed = 1;
    int32_t m_page = 0;
    int32_t m_lastPage = 0;
    int32_t m_link = 0;
    std::string m_title;
    std::unique_ptr<CSprite> m_background;
    std::unique_ptr<CSprite> m_openScroll;
    std::unique_ptr<CSprite> m_pageBox;
    std::unique_ptr<CTextArea> m_firstText;
    std::unique_ptr<CTextArea> m_longText;
    std::vector<std::string> m_longLines;
};
