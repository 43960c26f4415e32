/*
 * Keeps a column of coloured text rows under a header line, shows a stretch of them and lets the
 * player scroll and select. Rows enter through AddRow, which also turns the scroll bar on; events
 * then move the first visible, selected and hovered rows, and Draw paints from that state. The
 * scroll position has two forms, firstVisibleRow and the knob's pixel offset knobY, and knobDrag
 * says which one leads. PlaceScrollBar derives the other, so it has to run after either has
 * changed.
 */
#include "ui/widgets/ListBox.h"

#include <algorithm>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextItem.h"
#include "ui/widgets/WidgetEvents.h"

namespace {

constexpr const char* kKnobImage = "gfx\\interface\\menu\\scrollbar_bar.bmp";
constexpr int32_t kInterfaceClickSound = 0;

// A null name gives a null button, which callers test for; the knob's name is a constant, so
// m_knob is used without a test.
std::unique_ptr<CButton> MakeButton(const char* image) {
    if (!image)
        return nullptr;
    auto button = std::make_unique<CButton>(image, 0, static_cast<char>(-1));
    if (button->image)
        button->image->hasColourKey = 1;
    return button;
}

int32_t WidthOf(const CButton* button) {
    return button ? button->GetWidth() : 0;
}

int32_t HeightOf(const CButton* button) {
    return button ? button->GetHeight() : 0;
}

} // namespace

CListBox::CListBox(int32_t x, int32_t yValue, int32_t widthValue, int32_t visibleRowsValue,
                   const std::string& headerText, CFont* headerFontValue, CFont* rowFontValue,
                   const char* downImage, const char* upImage)
    : y(yValue), width(widthValue), destination(g_screen.get()), header("%777" + headerText),
      headerFont(headerFontValue), rowFont(rowFontValue), visibleRows(visibleRowsValue) {
    rowHeight = rowFont ? rowFont->cellHeight : 0;
    x0 = x;
    // The header starts one row height below y, while y1 counts from y itself: y 100, a row height
    // of 14 and 10 visible rows give y0 114 and y1 250.
    y0 = y + rowHeight;
    x1 = x0 + width;
    y1 = y + rowHeight * visibleRows + 10;
    // One free row waits from the start, so the first AddRow fills it and leaves the scroll state
    // alone.
    m_rows.resize(1);
    m_up = MakeButton(upImage);
    m_down = MakeButton(downImage);
    m_knob = MakeButton(kKnobImage);
    SetDestination(g_screen.get());
    if (g_displayList)
        g_displayList->Add(this, kLayer, 0);
}

CListBox::~CListBox() = default; // the drawable's destructor leaves the display list

void CListBox::SetDestination(CImageBase* image) {
    destination = image;
    for (CButton* button : {m_up.get(), m_down.get(), m_knob.get()})
        if (button)
            button->SetDestination(image);
}

// The first free row is filled before the list grows. Growing may move the rows in memory, so a
// pointer from GetRow must not be kept across this call.
void CListBox::AddRow(const std::string& text, uint32_t data, uint8_t selectable, ObjectId id,
                      const char* fullText) {
    auto freeRow = std::find_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return !r.used; });
    const bool appended = freeRow == m_rows.end();
    Row& row = appended ? m_rows.emplace_back() : *freeRow;
    row.used = true;
    row.data = data;
    row.id = id;
    row.done = 0;
    row.selectable = selectable;
    row.text = text;
    row.fullText = fullText ? fullText : text;
    ++rowCount;
    // A row added at the end scrolls into view: with 5 visible rows, the sixth turns the scroll
    // bar on and sets firstVisibleRow to 1. A drag ends here, since the knob must now follow the
    // row.
    if (appended) {
        if (rowCount == visibleRows + 1)
            scrollBarActive = 1;
        if (rowCount > visibleRows)
            firstVisibleRow = rowCount - visibleRows;
        knobDrag = 0;
    }
}

// Letters gather in word, which joins line at a space; sum is the width of the letters since the
// row began. When a letter takes sum over the width, line goes out as a row and the unfinished
// word opens the next one.
void CListBox::AddText(const std::string& text, const std::string& prefix) {
    std::string line = prefix;
    std::string word;
    int32_t sum = 0;
    auto addLine = [&] {
        AddRow(line, 0, 1, ObjectId{});
        line = prefix;
    };
    auto widthOf = [this](unsigned char c) { return rowFont ? GlyphWidth(*rowFont, c) : 0; };
    auto wordWidth = [&] { return rowFont ? rowFont->GetTextWidth(word) : 0; };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool escapedBreak = c == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        // A forced break adds a row even when line holds no more than the prefix, which keeps
        // blank lines.
        if (c == '\r' || c == '\n' || escapedBreak) {
            line += word;
            addLine();
            word.clear();
            sum = 0;
            if (escapedBreak)
                ++i;
        } else if (c == ' ') {
            line += word + " ";
            word.clear();
        } else if (c == '%' || c == 167) {
            // A colour code: the sign and its three digits take no width.
            word.append(text, i, 4);
            // The jump stops at the last character if the text ends inside a code: for "%7" at the
            // end, i moves on by 1 instead of 3.
            i += std::min<size_t>(3, text.size() - i - 1);
        } else if (c == '\\') {
            word.append(text, i, 2);
            i += i + 1 < text.size() ? 1 : 0;
        } else {
            sum += widthOf(c);
            word += static_cast<char>(c);
            // A word wider than the row stays whole when nothing stands before it, as a break
            // there would only add an empty row.
            if (sum > width && line.size() > prefix.size()) {
                addLine();
                sum = wordWidth();
            }
        }
    }
    line += word;
    if (line.size() > prefix.size())
        addLine();
}

// The character that crosses the limit is still counted: a width of 130 leaves 100, and glyphs 30
// wide give 4 characters. Colour codes are measured like other characters.
size_t CListBox::TruncatedLength(std::string_view text) const {
    const int32_t room = width - 30;
    int32_t sum = 0;
    size_t i = 0;
    for (; i < text.size() && sum < room; ++i)
        sum += rowFont ? GlyphWidth(*rowFont, static_cast<unsigned char>(text[i])) : 0;
    return i;
}

void CListBox::AddTruncated(const std::string& text, uint32_t data, ObjectId id) {
    const size_t kept = TruncatedLength(text);
    AddRow(text.substr(0, kept) + (kept < text.size() ? "..." : ""), data, 1, id, text.c_str());
}

void CListBox::AddTruncated(const std::string& code, const TypedText& text, uint32_t data,
                            ObjectId id) {
    const std::string full = code + text.Bytes();
    // The cut never falls inside the colour code; otherwise the unsigned kept - code.size() below
    // would wrap round.
    const size_t kept = std::max(TruncatedLength(full), code.size());
    // The code stays outside TypedText so that it still acts as a colour code, while the name is
    // drawn as typed.
    std::string shown = code + TypedText(full.substr(code.size(), kept - code.size())).Shown();
    if (kept < full.size())
        shown += "...";
    AddRow(shown, data, 1, id, full.c_str());
}

const CListBox::Row* CListBox::GetRow(int32_t index) const {
    // Rows in display order are the used ones.
    int32_t seen = 0;
    // seen grows on used rows only; an index below zero or past the last used row gives null.
    for (const Row& row : m_rows)
        if (row.used && seen++ == index)
            return &row;
    return nullptr;
}

// The 64-bit result keeps -1 apart from any stored value: data 0xFFFFFFFF comes back as
// 4294967295.
int64_t CListBox::GetSelectedData() const {
    const Row* row = selectedRow >= 0 ? GetRow(selectedRow) : nullptr;
    return row ? static_cast<int64_t>(row->data) : -1;
}

const char* CListBox::GetSelectedFullText() const {
    const Row* row = selectedRow >= 0 ? GetRow(selectedRow) : nullptr;
    return row ? row->fullText.c_str() : nullptr;
}

int32_t CListBox::HeaderHeight() const {
    return headerFont ? headerFont->cellHeight : 0;
}

// The first row that puts the last one at the bottom: 15 rows with 10 visible give 5.
int32_t CListBox::MaxFirstRow() const {
    return std::max(rowCount - visibleRows, 0);
}

int32_t CListBox::UpY() const {
    return y0 + HeaderHeight() + scrollOffsetY;
}

int32_t CListBox::KnobHalf() const {
    return m_knob->GetHeight() / 2;
}

int32_t CListBox::TrackTop() const {
    return UpY() + KnobHalf();
}

int32_t CListBox::RowTop(int32_t visibleIndex) const {
    return y0 + HeaderHeight() + 10 + visibleIndex * rowHeight;
}

void CListBox::PlaceScrollBar() {
    const int32_t barX = x1 + scrollBarShiftX + scrollOffsetX;
    const int32_t upY = UpY();
    const int32_t downY = y1 + 8 + scrollOffsetY;
    if (m_up)
        m_up->SetPosition(barX, upY);
    if (m_down)
        m_down->SetPosition(barX, downY);
    trackLength = std::max(downY - upY - m_knob->GetHeight(), 0);
    const int32_t span = rowCount - visibleRows;
    // Track pixels per row, in units of 1/65536 to keep the fraction: a track of 100 and a span of
    // 5 give 20 pixels.
    const int64_t step = span > 0 ? int64_t{trackLength} * 65536 / span : 0;
    // Outside a drag the row leads, and at 20 pixels a row, row 2 puts the knob at 40. In a drag
    // the knob leads: knobY 50 shows row 2, as row 3 stands at 60.
    if (!knobDrag)
        knobY = static_cast<int32_t>(int64_t{firstVisibleRow} * step / 65536);
    else
        for (int32_t i = MaxFirstRow(); i >= 0; --i)
            if (int64_t{i} * step / 65536 <= knobY) {
                firstVisibleRow = i;
                break;
            }
    const int32_t buttonWidth = std::max(WidthOf(m_up.get()), WidthOf(m_down.get()));
    m_knob->SetPosition(barX + (buttonWidth - m_knob->GetWidth()) / 2, upY + KnobHalf() + knobY);
}

// The result is an index into the whole list, not a place on the screen. Bottom and right edges
// are left out, so a point between two rows matches just one.
int32_t CListBox::RowAt(int32_t pointX, int32_t pointY, bool selectableOnly) const {
    if (pointX < x0 || pointX >= x1)
        return -1;
    for (int32_t i = 0; i < visibleRows && firstVisibleRow + i < rowCount; ++i) {
        const int32_t top = RowTop(i);
        if (pointY < top || pointY >= top + rowHeight)
            continue;
        const Row* row = GetRow(firstVisibleRow + i);
        if (!row || (selectableOnly && !row->selectable))
            return -1;
        return firstVisibleRow + i;
    }
    return -1;
}

int CListBox::HandleEvent(COVEvent& event) {
    const uint32_t kind = widget::Kind(event);
    const int32_t px = widget::PointerX(event);
    const int32_t py = widget::PointerY(event);

    if (scrollBarActive) {
        // The buttons and the knob test the pointer against their positions, so these must be
        // current first.
        PlaceScrollBar();
        if (m_up)
            m_up->HandleEvent(event);
        if (m_down)
            m_down->HandleEvent(event);
        m_knob->HandleEvent(event);
        const SpritePoint knob = m_knob->GetPosition();
        const int32_t upY = UpY();
        if (kind == widget::kLeftDown) {
            if (m_knob->HitTest(px, py)) {
                // Keeps the knob from jumping to the pointer: knobY 40 grabbed at 250 stores 210,
                // and moving to 260 then gives knobY 50.
                knobGrab = py - knobY;
                return DRAWABLE_TAKEN;
            }
            // The track takes clicks over the middle half of the knob's width: for a knob 16 wide,
            // offsets 4 to 11.
            const int32_t quarter = m_knob->GetWidth() / 4;
            if (px >= knob.x + quarter && px < knob.x + m_knob->GetWidth() - quarter &&
                py >= upY + HeightOf(m_up.get()) && py < y1 + 8 + scrollOffsetY) {
                knobY = std::clamp(py - upY - KnobHalf(), 0, trackLength);
                knobGrab = py - knobY;
                knobDrag = 1;
                // Pressing the knob here lets the same hold continue as a drag in the held branch
                // below.
                m_knob->Press();
                PlaceScrollBar();
                return DRAWABLE_TAKEN;
            }
        }
        if (kind == widget::kWheel && px > x0 && px < x1 && py > y0 && py < y1) {
            // Positive turns (away from the player) scroll up.
            firstVisibleRow = std::clamp(firstVisibleRow - widget::Data(event), 0, MaxFirstRow());
            return DRAWABLE_TAKEN;
        }
        if (kind == widget::kLeftHeld && m_knob->IsPressed()) {
            if (m_up)
                m_up->Release();
            if (m_down)
                m_down->Release();
            knobY = std::clamp(py - knobGrab, 0, trackLength);
            knobDrag = 1;
            scrolling = 1;
            PlaceScrollBar();
            return DRAWABLE_TAKEN;
        }
    }

    doubleClicked = 0;
    // Once an event gets this far, the two rows differ only if it changes the selection. Events
    // taken by the scroll bar above leave them, and doubleClicked, as they were.
    previousSelectedRow = selectedRow;
    if (kind == widget::kLeftUp || kind == widget::kKey) {
        // With the drag over, the next PlaceScrollBar snaps the knob to the exact place of the
        // first visible row.
        knobDrag = 0;
        scrolling = 0;
        m_knob->Release();
    }
    // Read after the buttons have handled the event above. Clearing knobDrag makes the knob follow
    // the new row.
    if (scrollBarActive) {
        if (m_up && m_up->pulse) {
            firstVisibleRow = std::max(firstVisibleRow - 1, 0);
            knobDrag = 0;
        }
        if (m_down && m_down->pulse) {
            firstVisibleRow = std::min(firstVisibleRow + 1, MaxFirstRow());
            knobDrag = 0;
        }
    }
    // Without highlight the list still scrolls, but the pointer neither selects nor hovers.
    if (!highlight || rowCount == 0)
        return DRAWABLE_NOT_TAKEN;
    if (kind == widget::kLeftUp || kind == widget::kDoubleClick) {
        // RowAt works without the scroll offsets, so they are taken off the pointer first.
        const int32_t row = RowAt(px - scrollOffsetX, py - scrollOffsetY, true);
        if (row >= 0) {
            selectedRow = row;
            if (kind == widget::kDoubleClick)
                doubleClicked = 1;
            widget::PlaySound(kInterfaceClickSound);
            return DRAWABLE_TAKEN;
        }
        return DRAWABLE_NOT_TAKEN;
    }
    hoveredRow = RowAt(widget::MouseX(), widget::MouseY(), false);
    return DRAWABLE_NOT_TAKEN;
}

// Selected wins over hovered, and hovered over selectable; without highlight each row gets the
// plain code.
std::string CListBox::RowShown(int32_t rowIndex) const {
    const Row* row = GetRow(rowIndex);
    if (!row)
        return {};
    const std::string& code = !highlight                ? plainCode
                              : rowIndex == selectedRow ? chosenCode
                              : rowIndex == hoveredRow  ? hoveredCode
                              : row->selectable         ? selectableCode
                                                        : plainCode;
    // A selected or hovered row loses its own leading code, which would otherwise follow and
    // override the highlight: "%333Name" becomes "%777Name" when selected, but "%057%333Name" when
    // merely selectable.
    const bool strong = highlight && (rowIndex == selectedRow || rowIndex == hoveredRow);
    if (strong && !row->text.empty() && row->text[0] == '%')
        return code + row->text.substr(std::min<size_t>(4, row->text.size()));
    return code + row->text;
}

void CListBox::Draw(int32_t /*param*/) {
    if (!visible || !drawingEnabled || !destination)
        return;
    if (scrollBarActive) {
        // Rows may have been added since the last event, so the bar is placed again.
        PlaceScrollBar();
        CButton* up = m_up ? m_up.get() : m_knob.get();
        const int32_t top = y0 + HeaderHeight() + HeightOf(m_up.get()) + scrollOffsetY;
        const int32_t bottom =
            std::min((m_down ? m_down->GetPosition().y : y1 + 8), destination->height - 1);
        const int32_t left = up->GetPosition().x + up->GetWidth() / 2 - 1;
        static const uint8_t kStyle0[5][3] = {
            {64, 52, 14}, {219, 193, 45}, {207, 176, 34}, {178, 141, 12}, {77, 64, 27}};
        static const uint8_t kStyle1[4][3] = {
            {77, 65, 22}, {222, 196, 44}, {175, 137, 10}, {77, 65, 22}};
        const int32_t columns = trackStyle == 1 ? 4 : 5;
        // The track is painted straight into 16-bit pixels, so columns and rows outside the image
        // have to be skipped here.
        if (destination->pixels && destination->bytesPerPixel == 2)
            for (int32_t c = 0; c < columns; ++c) {
                const uint8_t* rgb = trackStyle == 1 ? kStyle1[c] : kStyle0[c];
                const uint16_t pixel = RgbToPixel(rgb[0], rgb[1], rgb[2]);
                const int32_t tx = left + c;
                if (tx < 0 || tx >= destination->width)
                    continue;
                for (int32_t ty = std::max(top, 0); ty < bottom; ++ty)
                    StorePixel(destination->pixels + static_cast<size_t>(ty) * destination->pitch +
                                   static_cast<size_t>(tx) * 2,
                               pixel);
            }
        if (m_up)
            m_up->Draw(0);
        if (m_down)
            m_down->Draw(0);
        m_knob->Draw(0);
    }
    const int32_t centreX = centreOnDestination ? destination->width / 2 : x0 + (x1 - x0) / 2;
    if (headerFont) {
        if (centredHeader)
            headerFont->DrawTextCentred("%000" + header, centreX, y0, destination,
                                        colours::kWhitePixel);
        else
            headerFont->DrawTextLeft("%000" + header, x0, y0, destination, colours::kWhitePixel);
    }
    if (!rowFont)
        return;
    for (int32_t i = 0; i < visibleRows && firstVisibleRow + i < rowCount; ++i) {
        const std::string shown = RowShown(firstVisibleRow + i);
        // GetRow finds a row here because the index is below rowCount, which AddRow raises once
        // for each row it fills.
        if (GetRow(firstVisibleRow + i)->text.empty())
            continue;
        if (centredRows)
            rowFont->DrawTextCentred(shown, centreX, RowTop(i), destination, colours::kWhitePixel);
        else
            rowFont->DrawTextLeft(shown, x0, RowTop(i), destination, colours::kWhitePixel);
    }
}
