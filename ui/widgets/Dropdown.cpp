/*
 * Shows a box that opens into a scrollable list and remembers the chosen line. Both looks, closed
 * and open, exist all the time, and the flag closed decides which one SetPosition puts on screen
 * and which it parks far away. HandleEvent only changes closed and selectedItem; the next Draw
 * calls SetPosition and so makes the change visible. The list owns the items, while selectedItem
 * merely points at one of them, so it is valid only as long as that item stays in the list.
 */
#include "ui/widgets/Dropdown.h"

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

constexpr int32_t kListWidth = 110;
constexpr int32_t kListHeight = 85;
constexpr int32_t kListStyle = 2;

} // namespace

CDropdown::CDropdown()
    : font(g_fonts.Find("gfx\\fonts\\garamond14.bmp")),
      m_list(std::make_unique<CTextArea>(kListWidth, kListHeight, kListStyle)),
      m_closedBackground(std::make_unique<CSprite>("gfx\\interface\\frontend\\bg_dropdown_1.bmp")),
      m_openBackground(std::make_unique<CSprite>("gfx\\interface\\frontend\\bg_dropdown_2.bmp")),
      m_closedArrow(std::make_unique<CButton>("gfx\\interface\\frontend\\btn_dropdown_1.bmp", 0,
                                              static_cast<char>(-1))),
      m_openArrow(std::make_unique<CButton>("gfx\\interface\\frontend\\btn_dropdown_2.bmp", 0,
                                            static_cast<char>(-1))) {
    m_list->lineOffset = -6;
    m_list->colour = RgbToPixel(171, 155, 98);
    // closed starts as 1, so this parks the list and the open parts from the beginning.
    SetPosition(0, 0);
}

CDropdown::~CDropdown() = default;

void CDropdown::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
    // HandleEvent offers events to the list and to both arrows without looking at closed. Moving
    // the hidden parts to kParked is what keeps them out of the pointer's way.
    if (closed) {
        m_closedArrow->SetPosition(x + 132, y + 4);
        m_closedBackground->SetPosition(x, y);
        m_openArrow->SetPosition(kParked, kParked);
        m_openBackground->SetPosition(kParked, kParked);
        m_list->SetPosition(kParked, kParked);
    } else {
        m_closedArrow->SetPosition(kParked, kParked);
        m_closedBackground->SetPosition(kParked, kParked);
        m_openArrow->SetPosition(x + 132, y + 4);
        m_openBackground->SetPosition(x, y);
        m_list->SetPosition(x + 10, y + 33);
        m_list->MoveScrollbarBy(12);
    }
}

bool CDropdown::HasItemShowing(const std::string& text) const {
    for (size_t i = 0; i < m_list->GetLineCount(); ++i) {
        // Lines that are not labels have no text to compare and are passed over.
        const auto* label = dynamic_cast<const CTextLabel*>(m_list->GetLine(i));
        if (label && label->GetShownText() == text)
            return true;
    }
    return false;
}

void CDropdown::AddItem(const std::string& text) {
    if (HasItemShowing(text))
        return;
    m_list->AddItem(
        std::make_unique<CTextLabel>(font, UpperCaseText(text), kListWidth, colours::Grey(), 0));
}

void CDropdown::AddItemWithId(const std::string& text, int32_t id) {
    if (HasItemShowing(text))
        return;
    // Has to be read before the item goes in, or the list would never count as empty and no first
    // selection would be made.
    const bool wasEmpty = m_list->GetLineCount() == 0;
    auto link = std::make_unique<CTextLink>(font, UpperCaseText(text), kListWidth, id, ObjectId{});
    link->colour = RgbToPixel(171, 155, 98);
    // A game that can be joined is a choice the list's click can make.
    link->hasId = 1;
    // The plain pointer is taken before the move, because link is null afterwards.
    CTextLink* item = link.get();
    m_list->AddItem(std::move(link));
    if (wasEmpty)
        selectedItem = item;
    m_list->clickedLine = item;
}

int32_t CDropdown::GetSelectedId() const {
    // The cast gives null both for no selection and for a plain item without an id, so both answer
    // -1.
    const auto* link = dynamic_cast<const CTextLink*>(selectedItem);
    return link ? link->commandId : -1;
}

int CDropdown::HandleEvent(COVEvent& event) {
    int answer = m_list->HandleEvent(event);
    if (answer != DRAWABLE_NOT_TAKEN) {
        CTextItem* clicked = m_list->clickedLine;
        // Only a different, selectable line changes the selection and closes the box. A click on
        // the line already chosen leaves the list open.
        if (clicked && clicked != selectedItem && clicked->IsSelectable()) {
            selectedItem = clicked;
            closed = 1;
        }
        return answer;
    }
    answer = m_closedArrow->HandleEvent(event);
    if (answer != DRAWABLE_NOT_TAKEN) {
        // Only the flag changes here; the parts swap places when Draw next calls SetPosition.
        if (m_closedArrow->clicked)
            closed = 0;
        return answer;
    }
    answer = m_openArrow->HandleEvent(event);
    if (answer != DRAWABLE_NOT_TAKEN) {
        if (m_openArrow->clicked)
            closed = 1;
        return answer;
    }
    const uint32_t kind = widget::Kind(event);
    // While open, the box takes every pointer event that reaches this point, so nothing asked
    // after it reacts to the same event. One outside the open background, even a mere move, also
    // closes the list. The range test relies on the kinds from kMouseMove to kDoubleClick being
    // numbered in sequence.
    if (!closed && kind >= widget::kMouseMove && kind <= widget::kDoubleClick) {
        if (!m_openBackground->HitTest(widget::PointerX(event), widget::PointerY(event)))
            closed = 1;
        return DRAWABLE_TAKEN;
    }
    return DRAWABLE_NOT_TAKEN;
}

void CDropdown::Draw(int32_t /*param*/) {
    // Places the parts again on each draw, since HandleEvent may have changed closed since the
    // last one.
    SetPosition(x, y);
    if (closed) {
        m_closedBackground->Draw(0);
        m_closedArrow->Draw(0);
    } else {
        m_openBackground->Draw(0);
        m_openArrow->Draw(0);
        m_list->Draw(0);
    }
    if (!font || !g_screen)
        return;
    // A null selection gives a null label too, which leads to the red caption.
    const auto* label = dynamic_cast<const CTextLabel*>(selectedItem);
    if (!label)
        font->DrawTextLeft(g_textDatabase.GetText("DROPDOWN_NO_SELECTION"), x + 10, y + 6,
                           g_screen.get(), colours::Red());
    else
        font->DrawTextLeft(label->GetShownText(), x + 10, y + 7, g_screen.get(),
                           colours::kWhitePixel);
}
