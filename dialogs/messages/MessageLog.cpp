/*
 * Keeps the message log as two parallel lists, the entries and the text-area lines that point at
 * them, and shows them in a strip at the bottom of the screen. Hooks filled at program start bring
 * the game frame's ticks, input and drawing here; those do nothing while no window exists.
 * AddEntry appends to both lists and RemoveOldest takes from the front of both, so an entry and
 * its line stay a pair. Hiding the strip stops its list's input and drawing, but entries are still
 * added and trimmed.
 */
#include "dialogs/messages/MessageLog.h"

#include "dialogs/events/TextItems.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/GameMessages.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/Pixel.h"
#include "net/Event.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/WidgetEvents.h"

CMessageLogWindow* g_messageLogWindow = nullptr;

namespace {

constexpr int32_t kSidebarWidth = 224;
constexpr int32_t kTextListX = 232;
constexpr int32_t kVisibleLines = 5;
constexpr const char* kLineFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";

// A font that is not there counts as 14 pixels high, so the strip still gets a usable size.
int32_t LineHeightOf(const char* fontName) {
    const CFont* font = g_fonts.Get(fontName);
    return font ? font->cellHeight : 14;
}

// The flag exists only so that its initializer runs and fills the hooks.
const bool g_messageLogFrameRegistered = [] {
    // The game frame appends its own lines (the game speed) as entries,
    // without a date.
    g_gameFrameHooks.addLogEntry = [](const std::string& text) { AddPlainLogLine(text); };
    // The frame tick keeps the log at its size; every message and input
    // the frame offers the log goes to its handler.
    g_gameFrameHooks.messageLog = [](COVEvent& event) {
        if (!g_messageLogWindow)
            return DRAWABLE_NOT_TAKEN;
        if (widget::Kind(event) == widget::kFrameTick) {
            g_messageLogWindow->TrimToKept();
            // The tick is never taken, as it is not meant for the log alone.
            return DRAWABLE_NOT_TAKEN;
        }
        return g_messageLogWindow->HandleEvent(event);
    };
    g_gameFrameHooks.drawMessageLog = [] {
        if (g_messageLogWindow)
            g_messageLogWindow->Draw(0);
    };
    return true;
}();

} // namespace

CMessageLogWindow::CMessageLogWindow()
    : m_toggle(std::make_unique<CButton>("GFX\\interface\\Message_Ena_Disa.bmp", 0,
                                         static_cast<char>(-1))) {
    m_lineHeight = LineHeightOf(kLineFont);
    // Five text lines and one bold line: with both fonts 14 high that is 84, so on a screen 600
    // high GetTopEdge gives 600 - 84 - 16 = 500.
    m_stripHeight = kVisibleLines * m_lineHeight + LineHeightOf(kBoldFont);
    const int32_t screenWidth = CGraphicsBase::GetScreenWidth();
    const int32_t screenHeight = CGraphicsBase::GetScreenHeight();
    m_textList = std::make_unique<CTextArea>(screenWidth - 264, kVisibleLines * m_lineHeight, 1);
    m_textList->font = g_fonts.Get(kLineFont);
    m_textList->SetDestination(g_screen.get());
    m_textList->SetPosition(kTextListX, screenHeight - 7 * m_lineHeight + m_lineHeight / 2);
    m_toggle->hotkey = -1;
    PlaceToggle(true);
}

CMessageLogWindow::~CMessageLogWindow() = default;

int32_t CMessageLogWindow::GetTopEdge() const {
    return CGraphicsBase::GetScreenHeight() - m_stripHeight - 16;
}

// Open, the button sits one pixel below the top edge; hidden, it rests on the bottom of the
// screen.
void CMessageLogWindow::PlaceToggle(bool opened) {
    const int32_t screenHeight = CGraphicsBase::GetScreenHeight();
    const int32_t y =
        opened ? screenHeight - m_stripHeight - 15 : screenHeight - m_toggle->GetHeight();
    m_toggle->SetPosition(kSidebarWidth, y);
}

void CMessageLogWindow::AddEntry(MessageLogEntry entry, int32_t messageType) {
    m_entries.push_back(std::make_unique<MessageLogEntry>(std::move(entry)));
    auto item = std::make_unique<CLinkTextItem>(0, m_entries.back()->text, nullptr,
                                                m_textList->width, g_fonts.Get(kLineFont));
    item->messageType = messageType;
    // The line keeps a bare pointer to the entry, which lives on the heap and so stays put while
    // the deque grows and shrinks.
    item->entry = m_entries.back().get();
    m_textList->AddItem(std::move(item));
    if (m_textList->GetFirstVisibleIndex() < 0)
        m_textList->ScrollToTop();
    for (int i = 0; i < kVisibleLines; ++i)
        if (m_textList->CanScrollDown())
            m_textList->ScrollDown();
    m_toggle->ShowPlain();
}

void CMessageLogWindow::RemoveOldest() {
    if (m_entries.empty())
        return;
    // The line goes before its entry, or it would point at a deleted one.
    m_textList->TakeLine(0);
    m_entries.pop_front();
}

// Removes at most one entry per call: a log of 103 entries needs three ticks to come down to 100.
void CMessageLogWindow::TrimToKept() {
    if (m_entries.size() > kKeptEntries)
        RemoveOldest();
}

std::vector<std::string> CMessageLogWindow::GetLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : m_entries)
        lines.push_back(entry->text);
    return lines;
}

bool CMessageLogWindow::HitTest(int32_t /*px*/, int32_t py) const {
    return open && py >= GetTopEdge();
}

int CMessageLogWindow::HandleEvent(COVEvent& event) {
    if (m_toggle->HandleEvent(event) == DRAWABLE_TAKEN) {
        // A pressed toggle means a hidden strip.
        open = m_toggle->IsPressed() ? 0 : 1;
        return DRAWABLE_TAKEN;
    }
    if (open)
        return m_textList->HandleEvent(event);
    return DRAWABLE_NOT_TAKEN;
}

void CMessageLogWindow::Draw(int32_t layer) {
    if (layer != 0)
        return;
    PlaceToggle(false);
    CImage* screen = g_screen.get();
    if (open) {
        PlaceToggle(true);
        const int32_t width = CGraphicsBase::GetScreenWidth();
        const int32_t height = CGraphicsBase::GetScreenHeight();
        if (screen) {
            screen->DimRect(Rect{kSidebarWidth, GetTopEdge(), width, height});
            // Set again at each draw, so that the list follows the current screen image and not
            // the one the constructor saw.
            m_textList->SetDestination(screen);
            m_textList->Draw(0);
            screen->penColour = colours::Grey();
            screen->DrawLine(kSidebarWidth, GetTopEdge(), width - 1, GetTopEdge());
        }
    }
    if (screen)
        m_toggle->SetDestination(screen);
    m_toggle->Draw(0);
}
