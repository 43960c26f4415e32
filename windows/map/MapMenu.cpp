/*
 * Builds a list of commands, opens it in a popup frame at the mouse and runs the chosen entry
 * through the interface button of the same id. Entries are added first, then Open measures them
 * and creates the frame; until then events are answered with DRAWABLE_DELETE_ME and nothing is
 * drawn. The text area is drawn into the frame's own image but hit in screen coordinates, so its
 * position is switched between the two. Choosing an entry moves the frame far off the screen,
 * which makes the next event end the menu.
 */
#include "windows/map/MapMenu.h"

#include <algorithm>

#include "engine/CriticalError.h"
#include "engine/Font.h"
#include "net/EventTypes.h"
#include "net/MousePosition.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

constexpr char kEntryFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr int32_t kFrameTile = 8;

} // namespace

CMapMenuItem::CMapMenuItem(int32_t id, const std::string& text, uint8_t isEnabled,
                           int32_t entryArgument)
    : CTextLink(g_fonts.Get(kEntryFont), text, kMaxWidth, id, ObjectId()), argument(entryArgument) {
    enabled = isEnabled;
    // Without the font the width stays 0, and Open then counts the entry as 0 wide.
    if (CFont* font = g_fonts.Get(kEntryFont))
        width = font->GetTextWidth(text);
}

bool CMapMenuItem::HitTest(int32_t pointX, int32_t pointY) const {
    // Before Open sets rowWidth the text's own width counts. A 60 wide entry in a menu 140 wide
    // takes x + 1 to x + 139, as the edges themselves are outside.
    return pointX > x && pointX < x + std::max(width, rowWidth) && pointY > y &&
           pointY < y + GetHeight();
}

int CMapMenuFrame::HandleEvent(COVEvent& event) {
    if (widget::Kind(event) == widget::kLeftUp)
        return DRAWABLE_NOT_TAKEN;
    return CPopupWindow::HandleEvent(event);
}

CMapMenu::CMapMenu(CInterfaceButtonTable* table) : CTextArea(200, 200, 0), m_table(table) {
    font = g_fonts.Get(kEntryFont);
}

CMapMenu::~CMapMenu() {
    if (frame)
        RemovePopupFromFrame(frame.get());
}

void CMapMenu::AddEntry(std::unique_ptr<CMapMenuItem> entry) {
    if (!entry)
        return;
    if (!m_table || !m_table->Get(entry->commandId)) {
        const char* name = GetInterfaceButtonName(entry->commandId);
        DebugPrint("map menu: no button %s (%d), entry disabled\n", name ? name : "?",
                   entry->commandId);
        entry->enabled = 0;
    }
    AddItem(std::move(entry));
}

void CMapMenu::Open() {
    int32_t total = 0;
    int32_t widest = 0;
    for (size_t i = 0; i < GetLineCount(); ++i) {
        const CTextItem* line = GetLine(i);
        total += line->GetHeight();
        widest = std::max(widest, line->GetWidth());
    }
    height = std::min(total, kMaxHeight);
    width = widest;
    for (size_t i = 0; i < GetLineCount(); ++i)
        if (auto* entry = dynamic_cast<CMapMenuItem*>(GetLine(i)))
            entry->rowWidth = widest;
    const MousePosition* mouse = GetMousePosition();
    // The frame starts up and left of the mouse so that the pointer is inside it at once;
    // otherwise the first event would close the menu. With the inner margin of 10 and 12 the
    // pointer lies 4 pixels right of and below the first entry's corner.
    const PopupPosition at{mouse->x - 14, mouse->y - 16};
    // A second Open must take the old frame out of the popups before the assignment below destroys
    // it.
    if (frame)
        RemovePopupFromFrame(frame.get());
    frame = std::make_unique<CMapMenuFrame>(&at, width + 20, height + 24, kFrameTile);
    // The frame belongs to this menu's unique_ptr, and the flag marks it so for the popup host.
    frame->keptByOwner = 1;
    AddPopupToFrame(frame.get());
    SetDestination(frame->GetImage());
    // The entries show from the first.
    ScrollToTop();
}

int CMapMenu::HandleEvent(COVEvent& event) {
    const MousePosition* mouse = GetMousePosition();
    if (!frame || !frame->HitTest(mouse->x, mouse->y))
        return DRAWABLE_DELETE_ME;
    // Draw and the frame's own movement can change the position, so the entries are put at their
    // screen place before the hit tests.
    SetPosition(frame->x + 10, frame->y + 12);
    if (const int answer = CTextArea::HandleEvent(event); answer != DRAWABLE_NOT_TAKEN)
        return answer;
    return widget::Kind(event) == widget::kLeftUp ? DRAWABLE_TAKEN : DRAWABLE_NOT_TAKEN;
}

void CMapMenu::Draw(int32_t param) {
    if (!frame)
        return;
    // Here the position is relative to the frame's image; the last line restores the screen
    // position.
    SetPosition(10, 12);
    SetDestination(frame->GetImage());
    CTextArea::Draw(param);
    SetPosition(frame->x + 10, frame->y + 12);
}

void CMapMenu::OnLineClicked(CTextItem* line) {
    CTextArea::OnLineClicked(line);
    if (auto* entry = dynamic_cast<CMapMenuItem*>(line))
        Choose(*entry);
}

void CMapMenu::Choose(CMapMenuItem& entry) {
    if (!entry.enabled || !m_table)
        return;
    CInterfaceButton* button = m_table->Get(entry.commandId);
    if (!button)
        return;
    // The argument is set before the listener is called, so that the listener can read it from the
    // button.
    button->argument = entry.argument;
    if (button->listener)
        button->listener->OnButtonCommand(entry.commandId);
    if (frame) {
        // The menu does not delete itself here. With the frame out of the mouse's reach,
        // HandleEvent answers DRAWABLE_DELETE_ME at the next event.
        frame->x = -10000;
        frame->y = -10000;
    }
}
