/*
 * Draws word-wrapped text items and turns mouse events on them into actions. The base class wraps
 * the text when built and derives height, hit area and line positions from the same lines and
 * font. The link item follows its entry's links or opens a setup popup, while the selectable item
 * only marks itself. Both pick a colour and leave the drawing to DrawLines.
 */
#include "dialogs/events/TextItems.h"

#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/NamedObject.h"
#include "engine/Pixel.h"
#include "engine/Sprite.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

constexpr int32_t kWrapMargin = 20;
constexpr int32_t kTextIndent = 20;

} // namespace

// With width 200 the text wraps at 180 and is drawn from x + 20, which keeps it inside the right
// edge. The font is kept as a bare pointer and must outlive the item.
CWrappedTextItem::CWrappedTextItem(int32_t xValue, const std::string& text, const char* background,
                                   int32_t width, CFont* font)
    : m_font(font), m_width(width), m_lines(WrapTextLines(text, font, width - kWrapMargin)) {
    x = xValue;
    SetBackground(background);
}

// Defined here because deleting the background needs the full CSprite type, which the header only
// forward-declares.
CWrappedTextItem::~CWrappedTextItem() = default;

int32_t CWrappedTextItem::GetHeight() const {
    // The same step as in DrawLines: with a cell height of 14, three lines take 45 pixels. Change
    // both together, or clicks miss the drawn text.
    const int32_t lineHeight = (m_font ? m_font->cellHeight : 0) + 1;
    return static_cast<int32_t>(m_lines.size()) * lineHeight;
}

bool CWrappedTextItem::HitTest(int32_t pointX, int32_t pointY) const {
    // The item's own lines: a taller rectangle would reach over the next
    // item of a list and take its clicks.
    return pointX >= x && pointX < x + m_width && pointY >= y && pointY < y + GetHeight();
}

void CWrappedTextItem::SetBackground(const char* imageFile) {
    m_background.reset();
    if (imageFile)
        m_background = std::make_unique<CSprite>(imageFile);
}

void CWrappedTextItem::DrawLines(uint16_t colour) {
    if (m_background && destination) {
        m_background->SetDestination(destination);
        m_background->SetPosition(x, y);
        m_background->Draw(0);
    }
    if (!m_font || !destination)
        return;
    int32_t lineY = y;
    for (const std::string& line : m_lines) {
        m_font->DrawTextLeft(line, x + kTextIndent, lineY, destination, colour);
        lineY += m_font->cellHeight + 1;
    }
}

CLinkTextItem::CLinkTextItem(int32_t xValue, const std::string& text, const char* background,
                             int32_t width, CFont* font)
    : CWrappedTextItem(xValue, text, background, width, font) {}

int CLinkTextItem::HandleEvent(COVEvent& event) {
    const uint32_t kind = widget::Kind(event);
    if (kind != widget::kDoubleClick && kind != widget::kRightUp && kind != widget::kLeftUp)
        return DRAWABLE_NOT_TAKEN;
    if (!HitTest(widget::PointerX(event), widget::PointerY(event)))
        return DRAWABLE_NOT_TAKEN;
    // Both links are followed when both are set. A double click without an entry, or a right click
    // with type -1, does nothing but is still taken.
    if (kind == widget::kDoubleClick && entry) {
        if (entry->linkA != -1)
            CentreMapOnProvince(entry->linkA);
        if (entry->linkB != -1)
            ShowInfoWindow(entry->linkB);
    } else if (kind == widget::kRightUp && messageType != -1) {
        new CMessageSetupPopup(messageType,
                               PopupPosition{widget::PointerX(event), widget::PointerY(event)});
    }
    return DRAWABLE_TAKEN;
}

void CLinkTextItem::Draw(int32_t /*param*/) {
    // The entry is read again on each draw, so it must stay valid as long as the item points to
    // it.
    const bool linked = entry && (entry->linkA != -1 || entry->linkB != -1);
    DrawLines(hover && linked ? colours::White() : colours::Orange());
}

CSelectableTextItem::CSelectableTextItem(int32_t xValue, const std::string& text,
                                         const char* background, int32_t width, CFont* font)
    : CWrappedTextItem(xValue, text, background, width, font) {}

int CSelectableTextItem::HandleEvent(COVEvent& event) {
    if (widget::Kind(event) == widget::kLeftUp &&
        HitTest(widget::PointerX(event), widget::PointerY(event)))
        selected = 1;
    // Left untaken even on a hit, so the caller can still pass the click on. This handler sets
    // selected but does not clear it; deselecting is up to the code that holds the items.
    return DRAWABLE_NOT_TAKEN;
}

void CSelectableTextItem::Draw(int32_t /*param*/) {
    uint16_t colour = colours::Orange();
    if (selected)
        colour = colours::White();
    else if (hover)
        colour = colours::Yellow();
    DrawLines(colour);
}
