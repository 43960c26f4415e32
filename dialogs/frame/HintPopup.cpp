/*
 * Shows a hint window whose place in the series is a single number in the settings, read and
 * rewritten by both ShowNext and ShowPrevious. A forward move leaves that cursor one past the hint
 * shown, a backward move one before it, and m_lastMoveForward tells the next move which of the two
 * it finds. HandleEvent offers each event to the buttons, then the check box, then the window
 * itself. Draw paints everything into the window's own image, so the widgets switch between window
 * and screen coordinates.
 */
#include "dialogs/frame/HintPopup.h"

#include <string_view>

#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr const char* kTextFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kCheckBoxPicture = "gfx\\interface\\btn_kryssruta_small.bmp";
constexpr std::string_view kMissingText = "UNKNOWN STRING WANTED\n";

// The text area and the buttons sit evenly in the 300 wide window: 18 + 264 leaves 18 free on the
// right, and the button centres 54 and 246 both lie 96 from the middle, 150.
constexpr int32_t kAreaWidth = 264;
constexpr int32_t kAreaHeight = 94;
constexpr int32_t kAreaLeft = 18;
constexpr int32_t kAreaTop = 36;
// A hint shown forward is centred on this line.
constexpr int32_t kAreaMiddle = 83;
constexpr int32_t kButtonLine = 136;
constexpr int32_t kPreviousCentre = 54;
constexpr int32_t kCloseCentre = 150;
constexpr int32_t kNextCentre = 246;
constexpr int32_t kCheckBoxLeft = 18;
constexpr int32_t kCheckBoxTop = 162;
constexpr int32_t kHeaderCentre = 150;
constexpr int32_t kHeaderTop = 12;
constexpr int32_t kLabelTop = 164;

uint32_t ConfigWord(size_t offset) {
    return g_config ? g_config->GetWord(offset) : 0;
}

void SetConfigWord(size_t offset, uint32_t value) {
    if (g_config)
        g_config->SetWord(offset, value);
}

PopupPosition Centred() {
    return {(CGraphicsBase::GetScreenWidth() - CHintPopup::kWidth) / 2,
            (CGraphicsBase::GetScreenHeight() - CHintPopup::kHeight) / 2};
}

std::unique_ptr<CTextButton> LabelledButton(const char* key) {
    return std::make_unique<CTextButton>(g_textDatabase.GetText(key), g_fonts.Get(kBoldFont), 0);
}

} // namespace

std::string HintText(int32_t number) {
    const std::string text = g_textDatabase.GetText(FormatText("HINT_%d", number));
    // A key without an entry is recognised by comparing with the whole placeholder, line break
    // included. Both cases become an empty string, so callers need a single test.
    if (text.empty() || text == kMissingText)
        return {};
    return text;
}

CHintPopup::CHintPopup() {
    const PopupPosition at = Centred();
    // Create comes before the rest because PlaceButtons works from the window's x and y, and
    // NewTextArea draws into its image.
    Create(&at, kWidth, kHeight, 8);
    m_checkBox = std::make_unique<CButton>(kCheckBoxPicture, 0, -1);
    // The box latches: each press turns it over.
    m_checkBox->releaseWhenLetGo = 0;
    if (ConfigWord(ConfigOffset::kShowHints) != 0)
        m_checkBox->Press();
    m_close = LabelledButton("HINT_BTN_CLOSE");
    m_next = LabelledButton("HINT_BTN_NEXT");
    m_previous = LabelledButton("HINT_BTN_PREVIOUS");
    PlaceButtons();
    ShowNext();
    AddPopupToFrame(this);
}

CHintPopup::~CHintPopup() {
    RemovePopupFromFrame(this);
    // The destructor does the saving, so the box is kept however the popup goes, not just after a
    // click on Close.
    SetConfigWord(ConfigOffset::kShowHints, IsChecked() ? 1 : 0);
    if (g_config)
        g_config->Save();
}

bool CHintPopup::IsChecked() const {
    return m_checkBox && m_checkBox->IsPressed();
}

void CHintPopup::NewTextArea(const std::string& text, int32_t top) {
    m_area = std::make_unique<CTextArea>(kAreaWidth, kAreaHeight, 0);
    m_area->font = g_fonts.Get(kTextFont);
    m_area->colour = colours::White();
    m_area->SetDestination(GetImage());
    m_area->SetText(text);
    m_area->SetPosition(kAreaLeft, top);
    m_text = text;
}

void CHintPopup::ShowNext() {
    int32_t n = static_cast<int32_t>(ConfigWord(ConfigOffset::kHintCursor));
    // After a backward move the cursor is one below the hint shown, so adding 2 gives the one
    // after it. With hint 4 shown the cursor is 3, and Next shows 5.
    if (!m_lastMoveForward)
        n += 2;
    std::string text = HintText(n);
    // Going forward does not skip gaps: the first number without a text leads back to hint 1.
    if (text.empty()) {
        n = 1;
        text = HintText(1);
    }
    SetConfigWord(ConfigOffset::kHintCursor, static_cast<uint32_t>(n + 1));
    NewTextArea(text, kAreaTop);
    // The height is known only once the text is set, so the area is placed a second time. Content
    // 40 high goes to 83 - 20 = 63.
    m_area->SetPosition(kAreaLeft, kAreaMiddle - m_area->GetContentHeight() / 2);
    m_current = n;
    m_lastMoveForward = true;
}

void CHintPopup::ShowPrevious() {
    int32_t n = static_cast<int32_t>(ConfigWord(ConfigOffset::kHintCursor));
    // After a forward move the cursor is one past the hint shown. With hint 5 shown it is 6, and
    // the search starts at 4.
    if (m_lastMoveForward)
        n -= 2;
    if (n < 1 || n > kHighestHint)
        n = kHighestHint;
    for (; n >= 1; --n) {
        const std::string text = HintText(n);
        // Going backward skips numbers without a text, unlike ShowNext. If the loop runs out,
        // neither the cursor nor the text has been touched.
        if (text.empty())
            continue;
        SetConfigWord(ConfigOffset::kHintCursor, static_cast<uint32_t>(n - 1));
        NewTextArea(text, kAreaTop);
        m_current = n;
        m_lastMoveForward = false;
        return;
    }
}

void CHintPopup::PlaceButtons() {
    auto centre = [this](CButton& button, int32_t cx) {
        button.SetPosition(x + cx - button.GetWidth() / 2, y + kButtonLine);
    };
    centre(*m_previous, kPreviousCentre);
    centre(*m_close, kCloseCentre);
    centre(*m_next, kNextCentre);
    m_checkBox->SetPosition(x + kCheckBoxLeft, y + kCheckBoxTop);
}

int CHintPopup::HandleEvent(COVEvent& event) {
    // The window may have been dragged since the last event, so the widgets are moved to its
    // present place before they test the pointer.
    PlaceButtons();
    if (m_next->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        if (m_next->clicked)
            ShowNext();
        return DRAWABLE_TAKEN;
    }
    if (m_previous->HandleEvent(event) != DRAWABLE_NOT_TAKEN) {
        if (m_previous->clicked)
            ShowPrevious();
        return DRAWABLE_TAKEN;
    }
    // Close can take an event without being clicked, and the popup must then stay open.
    if (m_close->HandleEvent(event) != DRAWABLE_NOT_TAKEN)
        return m_close->clicked ? DRAWABLE_DELETE_ME : DRAWABLE_TAKEN;
    if (m_checkBox->HandleEvent(event) != DRAWABLE_NOT_TAKEN)
        return DRAWABLE_TAKEN;
    return CPopupWindow::HandleEvent(event);
}

void CHintPopup::Draw(int32_t param) {
    CImage* target = GetImage();
    if (!target)
        return;
    DrawFrame();
    const uint16_t orange = colours::Orange();
    if (CFont* bold = g_fonts.Get(kBoldFont))
        bold->DrawTextCentred(FormatDataText(g_textDatabase.GetText("HINT_HEADER"), {}),
                              kHeaderCentre, kHeaderTop, target, orange, nullptr);
    if (CFont* font = g_fonts.Get(kTextFont))
        font->DrawTextLeft(g_textDatabase.GetText("HINT_SHOWHINTS"), kCheckBoxLeft + 24, kLabelTop,
                           target, orange, nullptr);
    if (m_area)
        m_area->Draw(param);
    // The widgets are drawn into the window at their places in it, then
    // put back at their screen places for the pointer.
    auto drawAt = [&](CButton& button, int32_t left, int32_t top) {
        button.SetDestination(target);
        button.SetPosition(left, top);
        button.Draw(param);
        button.SetPosition(x + left, y + top);
    };
    drawAt(*m_previous, kPreviousCentre - m_previous->GetWidth() / 2, kButtonLine);
    drawAt(*m_close, kCloseCentre - m_close->GetWidth() / 2, kButtonLine);
    drawAt(*m_next, kNextCentre - m_next->GetWidth() / 2, kButtonLine);
    drawAt(*m_checkBox, kCheckBoxLeft, kCheckBoxTop);
    CPopupWindow::Draw(param);
}
