/*
 * Builds and runs a popup that shows a short text first and, once its scroll button is clicked, a
 * long text in pages. The constructor breaks both texts into lines, paints the opening view into
 * the window's own image and enters the window into the frame's popups; the destructor takes it
 * out again. HandleEvent moves the state from closed scroll to page to page, and DrawPage repaints
 * the image after each such change. Draw adds only the buttons that fit the current state. The
 * same buttons serve for drawing in the image and for mouse hits on the screen, so PlaceButtons
 * moves them between the two origins.
 */
#include "dialogs/events/EventPageWindow.h"

#include <algorithm>

#include "dialogs/messages/GameMessages.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/Pixel.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"

namespace {

constexpr const char* kFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kTitleFont = "gfx\\fonts\\garamond24bold.bmp";
// Window pixels, like kButtonsY: the column on which title, text lines and a lone close button are
// centred.
constexpr int32_t kCentreX = 180;
constexpr int32_t kButtonsY = 294;

// Looks the font up on each call and falls back to 14 pixels when it isn't loaded.
int32_t LineHeight() {
    const CFont* font = g_fonts.Get(kFont);
    return font ? font->cellHeight : 14;
}

} // namespace

CEventPageWindow::CEventPageWindow(const std::string& title, const std::string& firstText,
                                   const std::string& longText, int32_t link)
    : m_right(std::make_unique<CButton>("gfx\\interface\\btn_eventpage_right.bmp", 0,
                                        static_cast<char>(-1))),
      m_left(std::make_unique<CButton>("gfx\\interface\\btn_eventpage_left.bmp", 0,
                                       static_cast<char>(-1))),
      m_close(std::make_unique<CTextButton>(g_textDatabase.GetText("EVENTWINDOW_CLOSE"),
                                            g_fonts.Get(kBoldFont), 0)),
      m_scroll(
          std::make_unique<CButton>("gfx\\interface\\btn_scroll.bmp", 0, static_cast<char>(-1))),
      m_link(link > 0 ? link : 0), m_title(title),
      m_background(std::make_unique<CSprite>("gfx\\interface\\bgbox_event.bmp")),
      m_openScroll(std::make_unique<CSprite>("gfx\\interface\\scroll_open.bmp")),
      m_pageBox(std::make_unique<CSprite>("gfx\\interface\\box_pagenumber.bmp")),
      m_firstText(std::make_unique<CTextArea>(200, 60, 1)),
      m_longText(std::make_unique<CTextArea>(161, 189, 1)) {
    // The jump button exists only with a link above 0, so every later use tests m_jump first.
    if (m_link > 0)
        m_jump = std::make_unique<CTextButton>(g_textDatabase.GetText("EVENTWINDOW_GOTO"),
                                               g_fonts.Get(kBoldFont), 0);
    // Comes before any drawing, because GetImage below supplies the surface that all the sprites
    // and buttons are pointed at.
    Create(nullptr, std::max(m_background->GetWidth(), 24), std::max(m_background->GetHeight(), 24),
           8);
    CImage* image = GetImage();
    // The order matters: the background is painted after the open scroll and so lies over it.
    for (CSprite* sprite : {m_openScroll.get(), m_background.get()}) {
        sprite->SetDestination(image);
        sprite->SetPosition(0, 0);
        sprite->Draw(0);
    }
    DrawTitle(24);

    // The text areas serve only to break the text into lines and are not drawn themselves. The
    // lines go into the image by hand, the first at y 68 and, with a height of 14, the third at
    // 96.
    CFont* font = g_fonts.Get(kFont);
    m_firstText->font = font;
    m_firstText->SetTextColoured(firstText, 0);
    if (font)
        for (size_t i = 0; i < m_firstText->GetLineCount(); ++i)
            if (const auto* line = dynamic_cast<const CTextLabel*>(m_firstText->GetLine(i)))
                font->DrawTextCentred(line->GetFullText(), kCentreX,
                                      68 + static_cast<int32_t>(i) * LineHeight(), image, 0);

    m_longText->font = font;
    m_longText->SetTextColoured(longText, 0);
    m_longText->SetPosition(80, 68);
    // Keeps the broken lines as plain strings, from which PageLines cuts its pages. Entries that
    // aren't text labels are left out and take no place on a page.
    for (size_t i = 0; i < m_longText->GetLineCount(); ++i)
        if (const auto* line = dynamic_cast<const CTextLabel*>(m_longText->GetLine(i)))
            m_longLines.push_back(line->GetFullText());
    // Pages count from 0: 10 lines give last page 0, 11 give 1 and 25 give 2. The empty text is
    // handled apart because its size less one would be -1.
    m_lastPage =
        m_longLines.empty() ? 0 : (static_cast<int32_t>(m_longLines.size()) - 1) / kLinesPerPage;

    for (CButton* button :
         {m_right.get(), m_left.get(), static_cast<CButton*>(m_close.get()), m_scroll.get()})
        button->SetDestination(image);
    if (m_jump)
        m_jump->SetDestination(image);
    m_pageBox->SetDestination(image);
    // Buttons start at their screen places so that events arriving before the first Draw hit them.
    PlaceButtons(x, y);
    AddPopupToFrame(this);
}

CEventPageWindow::~CEventPageWindow() {
    RemovePopupFromFrame(this);
}

std::vector<std::string> CEventPageWindow::PageLines() const {
    std::vector<std::string> lines;
    const size_t from = static_cast<size_t>(m_page) * kLinesPerPage;
    for (size_t i = from; i < m_longLines.size() && i < from + kLinesPerPage; ++i)
        lines.push_back(m_longLines[i]);
    return lines;
}

// The origin is the window's corner on the screen for hits, or 0, 0 for drawing into the image.
void CEventPageWindow::PlaceButtons(int32_t originX, int32_t originY) {
    if (m_jump) {
        // Two buttons leave a gap of 20 pixels around the centre: this one ends at 170 and the
        // close button starts at 190, whatever their widths.
        m_jump->SetPosition(originX + 170 - m_jump->GetWidth(), originY + kButtonsY);
        m_close->SetPosition(originX + 190, originY + kButtonsY);
    } else {
        m_close->SetPosition(originX + kCentreX - m_close->GetWidth() / 2, originY + kButtonsY);
    }
    m_right->SetPosition(originX + 204, originY + 229);
    m_left->SetPosition(originX + 142, originY + 229);
    m_scroll->SetPosition(originX + 42, originY + 123);
    // Takes no origin, since the page box is only drawn into the image and takes no events.
    m_pageBox->SetPosition(172, 229);
}

void CEventPageWindow::DrawTitle(int32_t titleY) {
    if (CFont* font = g_fonts.Get(kTitleFont))
        font->DrawTextCentredShadowed(m_title, kCentreX, titleY, GetImage(), colours::Orange());
}

// Repaints both pictures before the text, as the new lines would otherwise be written over the old
// ones. Without the font it stops after the title, leaving out the page number as well.
void CEventPageWindow::DrawPage() {
    CImage* image = GetImage();
    m_openScroll->SetPosition(0, 0);
    m_openScroll->Draw(0);
    m_background->Draw(0);
    DrawTitle(22);
    CFont* font = g_fonts.Get(kFont);
    if (!font)
        return;
    int32_t lineY = 86;
    for (const std::string& line : PageLines()) {
        font->DrawTextCentred(line, kCentreX, lineY, image, 0);
        lineY += LineHeight();
    }
    if (m_lastPage > 0) {
        m_pageBox->Draw(0);
        font->DrawTextCentred(std::to_string(m_page + 1), 172 + m_pageBox->GetWidth() / 2, 231,
                              image, 0);
    }
}

int CEventPageWindow::HandleEvent(COVEvent& event) {
    // Tried before everything else, so the window can be closed in either state. An event the
    // button takes without a click isn't used up here and goes on to the other controls.
    if (m_close->HandleEvent(event) != DRAWABLE_NOT_TAKEN && m_close->clicked)
        return DRAWABLE_DELETE_ME;
    if (m_jump && m_jump->HandleEvent(event) != DRAWABLE_NOT_TAKEN && m_jump->clicked) {
        CentreMapOnProvince(m_link);
        return DRAWABLE_TAKEN;
    }
    // While the scroll is closed the page buttons get no events, and once it is open the scroll
    // button gets none, matching what Draw shows.
    if (m_scrollClosed) {
        if (m_scroll->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
            if (m_scroll->clicked) {
                m_scrollClosed = 0;
                DrawPage();
            }
            return DRAWABLE_TAKEN;
        }
    } else if (m_lastPage > 0) {
        for (CButton* button : {m_right.get(), m_left.get()}) {
            if (button->HandleEvent(event) == DRAWABLE_NOT_TAKEN)
                continue;
            if (button->clicked) {
                const int32_t step = button == m_right.get() ? 1 : -1;
                // Stops at both ends: left on page 0 stays at 0 and right on the last page stays
                // there, though the page is still redrawn.
                m_page = std::clamp(m_page + step, 0, m_lastPage);
                DrawPage();
            }
            return DRAWABLE_TAKEN;
        }
    }
    return CPopupWindow::HandleEvent(event);
}

void CEventPageWindow::Draw(int32_t param) {
    // The buttons draw into the window's image, so they need places relative to its corner for
    // this step.
    PlaceButtons(0, 0);
    m_close->Draw(param);
    if (m_jump)
        m_jump->Draw(param);
    if (m_scrollClosed) {
        m_scroll->Draw(param);
    } else if (m_lastPage > 0) {
        m_right->Draw(param);
        m_left->Draw(param);
    }
    // Puts the buttons back at their screen places; otherwise the next event would be tested
    // against places near the screen's corner. Using the current x and y also makes them follow a
    // window that has moved.
    PlaceButtons(x, y);
    CPopupWindow::Draw(param);
}
