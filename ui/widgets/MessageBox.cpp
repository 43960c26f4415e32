/*
 * Builds a popup whose text is painted once into the window's own image, then waits for OK or the
 * countdown. Both constructors go through Build, which adds the box to the popup list and the
 * pause once; the destructor undoes both. The OK button lives in two coordinate systems, which
 * Draw switches between.
 */
#include "ui/widgets/MessageBox.h"

#include <algorithm>

#include "engine/Colours.h"
#include "engine/DisplayList.h"
#include "engine/Font.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupPause.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TimedDrawable.h"

namespace {

constexpr int32_t kWrapWidth = 300;
constexpr int32_t kEnter = 13;

} // namespace

CMessageBox::CMessageBox(const std::string& text, int32_t timeout) {
    Build(nullptr, text, timeout);
}

CMessageBox::CMessageBox(const std::string& header, const std::string& text, int32_t timeout) {
    Build(&header, text, timeout);
}

void CMessageBox::Build(const std::string* header, const std::string& text, int32_t timeout) {
    m_text = text;
    CFont* font = g_fonts.Get("gfx\\fonts\\garamond14.bmp");
    const int32_t lines = font ? font->CountWrappedLines(text, kWrapWidth) : 0;
    const int32_t breaks = std::max(lines - 1, 0);
    // One line without a header sizes the window to the text; anything else gets the fixed width,
    // 300 plus 64.
    if (!header && breaks == 0) {
        Create(nullptr, (font ? font->GetTextWidth(text) : 0) + 64, 64, 16);
        if (font)
            font->DrawTextCentredShadowed(text, width / 2, 16, GetImage(), colours::White());
    } else {
        const int32_t lineHeight = font ? font->cellHeight : 0;
        // Three lines of height 14 give 2 breaks and a window 122 high.
        Create(nullptr, 364, lineHeight * (breaks + 1) + 80, 16);
        CListBox list(16, 0, kWrapWidth, breaks + 2, header ? *header : std::string(), font, font,
                      nullptr, nullptr);
        // The list is a local that paints once into the window image. Its constructor registered
        // it for the screen, so it is taken out and redirected before Draw.
        if (g_displayList)
            g_displayList->RemoveObject(&list);
        list.AddText(text, "%777");
        list.SetDestination(GetImage());
        list.centreOnDestination = 1;
        list.Draw(0);
    }
    m_ok = std::make_unique<CTextButton>(g_textDatabase.GetText("OK"),
                                         g_fonts.Get("gfx\\fonts\\garamond14bold.bmp"), 0);
    m_ok->hotkey = kEnter;
    m_ok->SetDestination(GetImage());
    m_countdown = std::make_unique<CCountdown>(timeout, nullptr);
    AddPopupToFrame(this);
    PushPopupPause();
}

CMessageBox::~CMessageBox() {
    RemovePopupFromFrame(this);
    m_countdown.reset();
    m_ok.reset();
    PopPopupPause();
}

int CMessageBox::HandleEvent(COVEvent& event) {
    // A click on OK ends the box before the countdown or the base window sees the event.
    if (m_ok) {
        m_ok->HandleEvent(event);
        if (m_ok->clicked)
            return DRAWABLE_DELETE_ME;
    }
    if (m_countdown && m_countdown->HandleEvent(event) == DRAWABLE_DELETE_ME)
        return DRAWABLE_DELETE_ME;
    return CPopupWindow::HandleEvent(event);
}

void CMessageBox::Draw(int32_t param) {
    if (m_ok) {
        const int32_t okX = width / 2 - m_ok->GetWidth() / 2;
        const int32_t okY = height - m_ok->GetHeight() - 8;
        // The button is drawn into the window image, so it needs window coordinates; afterwards it
        // gets screen coordinates for pointer tests. In a window 364 wide at x 100, a button 60
        // wide is drawn at 152 and then set to 252.
        m_ok->SetPosition(okX, okY);
        m_ok->Draw(param);
        m_ok->SetPosition(okX + x, okY + y);
    }
    CPopupWindow::Draw(param);
}
