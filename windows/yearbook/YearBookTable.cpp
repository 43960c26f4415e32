/*
 * Lays out, sorts and draws tables whose columns share one array of running edges: adding a column
 * extends it, and rows, headers and the frame's dividers all take their positions from it. Adding
 * a column only queues its header; the first event, draw or other use of the headers turns the
 * queue into buttons. Activate sorts the rows already added and then sums them, so they must be in
 * place before it runs, and Deactivate throws them away. Cells compare themselves with one
 * another, and their kind picks the alignment and the form of the total.
 */
#include "windows/yearbook/YearBookTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Image.h"
#include "engine/ImageCache.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/WidgetEvents.h"

// Nonzero when the next row drawn is to be shaded. Each row flips it after reading it, and the
// table's Draw clears it first, so the first row drawn is plain. All tables share it, so one
// table's rows must be drawn without another's in between.
uint8_t g_yearBookRowShade = 0;

namespace {

constexpr const char* kHeaderFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kRowFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kSymbolStrip = "gfx\\interface\\eyr\\eyr_symbols_strip.bmp";
constexpr const char* kSymbolPalette = "eyr_symbols_palette.bmp";
constexpr int32_t kShadeLevel = 6;
constexpr int32_t kSymbolFrameWidth = 32;

// The frame pieces, in the order the table keeps them.
enum Piece { ULeft, UCent, URight, LLeft, LCenter, LRight, MLeft, MRight, LineV, LineH, Center };
// Indexed by Piece, as is m_frame, so the enum and these names must change together or pieces load
// the wrong pictures.
constexpr const char* kPieces[11] = {"uleft", "ucent",  "uright", "lleft", "lcenter", "lright",
                                     "mleft", "mright", "linev",  "lineh", "center"};

// The rollover key of each symbol frame; frame 0 has none.
constexpr const char* kSymbolRollovers[CYearBookTablePage::kSymbolFrames] = {
    nullptr,
    "_EYRSYMBOL_CLOTH_ROLLOVER_",
    "_EYRSYMBOL_GOLD_ROLLOVER_",
    "_EYRSYMBOL_COTTON_ROLLOVER_",
    "_EYRSYMBOL_FISH_ROLLOVER_",
    "_EYRSYMBOL_FURS_ROLLOVER_",
    "_EYRSYMBOL_GRAIN_ROLLOVER_",
    "_EYRSYMBOL_IVORY_ROLLOVER_",
    "_EYRSYMBOL_METAL_ROLLOVER_",
    "_EYRSYMBOL_MINERALS_ROLLOVER_",
    "_EYRSYMBOL_PRODUCTS_OF_THE_ORIENT_ROLLOVER_",
    "_EYRSYMBOL_NAVAL_SUPPLIES_ROLLOVER_",
    "_EYRSYMBOL_SALT_ROLLOVER_",
    "_EYRSYMBOL_SLAVES_ROLLOVER_",
    "_EYRSYMBOL_SPICE_ROLLOVER_",
    "_EYRSYMBOL_SUGAR_ROLLOVER_",
    "_EYRSYMBOL_TOBACCO_ROLLOVER_",
    "_EYRSYMBOL_WINE_ROLLOVER_",
    "_EYRSYMBOL_WOOL_ROLLOVER_",
    "_EYRSYMBOL_SUCCESS_ROLLOVER_",
    "_EYRSYMBOL_FAILURE_ROLLOVER_",
    "_EYRSYMBOL_PROGRESS_ROLLOVER_",
    "_EYRSYMBOL_RANK1_ROLLOVER_",
    "_EYRSYMBOL_RANK2_ROLLOVER_",
    "_EYRSYMBOL_RANK3_ROLLOVER_",
    "_EYRSYMBOL_RANK4_ROLLOVER_",
    "_EYRSYMBOL_RANK5_ROLLOVER_",
    "_EYRSYMBOL_RANK6_ROLLOVER_",
    "_EYRSYMBOL_RANK7_ROLLOVER_",
    "_EYRSYMBOL_INFANTRY_ROLLOVER_",
    "_EYRSYMBOL_CAVALRY_ROLLOVER_",
    "_EYRSYMBOL_ARTILLERY_ROLLOVER_",
    "_EYRSYMBOL_WARSHIPS_ROLLOVER_",
    "_EYRSYMBOL_GALLEYS_ROLLOVER_",
    "_EYRSYMBOL_TRANSPORTS_ROLLOVER_",
    "_EYRSYMBOL_MANUEVER_ROLLOVER_",
    "_EYRSYMBOL_FIRE_ROLLOVER_",
    "_EYRSYMBOL_SHOCK_ROLLOVER_",
    "_EYRSYMBOL_SIEGE_ROLLOVER_",
    "_EYRSYMBOL_GENERAL_ROLLOVER_",
    "_EYRSYMBOL_ADMIRAL_ROLLOVER_",
    "_EYRSYMBOL_CONQUISTADOR_ROLLOVER_",
    "_EYRSYMBOL_EXPLORER_ROLLOVER_",
    "_EYRSYMBOL_FORTRESS_ROLLOVER_",
};

// The text of a symbol frame; a frame outside the strip falls back to the
// first entry.
std::string SymbolRollover(int32_t frame) {
    // Frame 0 is refused as well because its entry is null; only 1 to kSymbolFrames - 1 reach the
    // lookup.
    if (frame <= 0 || frame >= CYearBookTablePage::kSymbolFrames)
        return "Error using the first entry in static char *rollOvers[]";
    return g_textDatabase.GetText(kSymbolRollovers[static_cast<size_t>(frame)]);
}

// Index 0 belongs to level 1, hence the subtraction in FortLevelKey.
constexpr const char* kFortKeys[6] = {"EYRFORT1", "EYRFORT2", "EYRFORT3",
                                      "EYRFORT4", "EYRFORT5", "EYRFORT6"};

CFont* FontOf(const char* name) {
    return g_fonts.Get(name);
}

} // namespace

// ---------------------------------------------------------------------------
// Cells

CYearBookCell::CYearBookCell(const std::string& shown) : text("%000" + shown) {}

CYearBookTextCell::CYearBookTextCell(const std::string& shown) : CYearBookCell(shown) {}

CYearBookSortTextCell::CYearBookSortTextCell(const std::string& shown) : CYearBookCell(shown) {}

// Cells are built with the same leading colour code, so the shown text decides. The comparison is
// by byte and not by alphabet: "Zeta" comes ahead of "alpha".
bool CYearBookSortTextCell::IsBefore(const CYearBookCell& other) const {
    return std::strcmp(text.c_str(), other.text.c_str()) < 0;
}

// The text is rounded but the value is kept whole: 2.4 and 2.3 both show as 2, yet 2.4 sorts
// ahead.
CYearBookNumberCell::CYearBookNumberCell(float number)
    : CYearBookCell(FormatText("%.0f", static_cast<double>(number))), value(number) {}

// A cell without a number answers 0 from GetValue, so against a text cell this asks whether the
// number is above zero.
bool CYearBookNumberCell::IsBefore(const CYearBookCell& other) const {
    return value > other.GetValue();
}

CYearBookMoneyCell::CYearBookMoneyCell(float number) : CYearBookNumberCell(number) {
    // Replaces the plain number written by the base constructor. The doubled percent sign comes
    // out of the formatting as one, so 1250 gives "%0001250 $".
    text = FormatText("%%000%.0f $", static_cast<double>(number));
}

CYearBookPercentCell::CYearBookPercentCell(float number) : CYearBookNumberCell(number) {
    // The font shows a percent sign escaped by a backslash.
    text = FormatText("%%000%.0f\\%%", static_cast<double>(number));
}

CYearBookSymbolCell::CYearBookSymbolCell(int32_t symbolFrame)
    : CYearBookCell(""), frame(symbolFrame) {}

// Cells without a symbol report frame 0, so a symbol with a positive frame does not sort ahead of
// them.
bool CYearBookSymbolCell::IsBefore(const CYearBookCell& other) const {
    return frame < other.GetSymbolFrame();
}

// The fraction is dropped: 3.7 becomes 3 and picks kFortKeys[2], "EYRFORT3", while 0.9 stays below
// the range and gives "EYRFORT0". The range test comes before the cast, which keeps the index
// within 0 to 5 and spares the cast a NaN or a huge value.
const char* FortLevelKey(float level) {
    // One word per level, as the province windows show it: levels 1 to 6
    // have theirs, every other level (none, negative, NaN) "EYRFORT0".
    if (!(level >= 1.0f && level < 7.0f)) // NaN too
        return "EYRFORT0";
    const auto whole = static_cast<int32_t>(level); // toward zero
    return kFortKeys[static_cast<size_t>(whole - 1)];
}

// Only the text is replaced by the level's word. The cell stays numeric, so it is centred, sorts
// by the unrounded level and is summed in a totals row as a plain number.
CYearBookFortCell::CYearBookFortCell(float level) : CYearBookNumberCell(level) {
    text = std::string("%000") + g_textDatabase.GetText(FortLevelKey(level));
}

// ---------------------------------------------------------------------------
// Rows

CYearBookTableRow::CYearBookTableRow(CFont* rowFont, int32_t cellCapacity,
                                     CYearBookTablePage* owner)
    : font(rowFont), page(owner) {
    ReserveCells(cellCapacity);
}

// Destroys the cells the row holds, so pointers from GetCell are dead afterwards. m_capacity is
// the limit AddCell enforces, kept apart because a vector may reserve more than was asked; a
// negative request counts as 0.
void CYearBookTableRow::ReserveCells(int32_t cellCapacity) {
    m_cells.clear();
    m_capacity = std::max(cellCapacity, 0);
    m_cells.reserve(static_cast<size_t>(m_capacity));
}

// The row takes ownership in every case: a cell that finds no room is destroyed on return. Null is
// refused too, so the other methods may dereference each stored cell without a test.
int32_t CYearBookTableRow::AddCell(std::unique_ptr<CYearBookCell> cell) {
    if (!cell)
        return -1;
    if (GetCellCount() >= m_capacity) {
        DebugPrint("no room for addtail in oblist\n");
        return -1;
    }
    m_cells.push_back(std::move(cell));
    return 0;
}

// Because of the fallback, a row shorter than the sort column is sorted by its first cell. Callers
// that need the cell of one particular column must check GetCellCount first, as BuildTotalsRow
// does.
CYearBookCell* CYearBookTableRow::GetCell(int32_t index) const {
    if (m_cells.empty())
        return nullptr;
    if (index < 0 || index >= GetCellCount()) {
        DebugPrint("Array bounds violation.");
        return m_cells.front().get();
    }
    return m_cells[static_cast<size_t>(index)].get();
}

// Edges belong to the page, so the width follows the columns. A row with 2 cells over columns 100
// and 60 wide is 160 wide, whatever its texts measure.
int32_t CYearBookTableRow::GetWidth() const {
    return page ? page->GetEdge(GetCellCount()) : 0;
}

// Cell positions are the page's edges added to the row's own x, which puts the cells under their
// headers only when the row and the table have the same left side.
void CYearBookTableRow::Draw(int32_t /*param*/) {
    if (!g_screen || !page)
        return;
    if (g_yearBookRowShade)
        g_screen->ShadeRect({x + 4, y + 2, x + 1 + page->GetEdge(GetCellCount()), y + 2 + kHeight},
                            kShadeLevel);
    // Flipped even when this row was not shaded; that is what makes the shading alternate.
    g_yearBookRowShade = g_yearBookRowShade ? 0 : 1;
    for (int32_t i = 0; i < GetCellCount(); ++i) {
        const CYearBookCell& cell = *m_cells[static_cast<size_t>(i)];
        const int32_t left = page->GetEdge(i);
        const int32_t right = page->GetEdge(i + 1);
        if (cell.HasSymbol()) {
            // The page has one strip for all its rows and symbol headers, so destination, frame
            // and position are set anew before each draw.
            CSprite& strip = page->GetSymbolStrip();
            strip.SetDestination(g_screen.get());
            strip.SetFrame(cell.GetSymbolFrame());
            // Centres the symbol in its column: with edges 100 and 140 and a strip 32 wide, it
            // starts at x + 100 + 20 - 16 = x + 104.
            strip.SetPosition(x + left + (right - left) / 2 - strip.GetWidth() / 2,
                              y + 12 - strip.GetHeight() / 2);
            strip.Draw(0);
        }
        if (!font)
            continue;
        // Numbers are centred on the middle of the column without a clip; other texts start 5
        // pixels inside it and are clipped.
        if (cell.IsNumeric()) {
            font->DrawTextCentred(cell.text, x + (left + right) / 2, y + 5, g_screen.get(),
                                  colours::kWhitePixel);
        } else {
            // Cuts a long text 3 pixels short of the column's right edge, so it does not run into
            // the next column. The 8 extra pixels below the row leave room for the lower parts of
            // letters, as the text starts 6 pixels down.
            const Rect clip{x, y, x + right - 3, y + kHeight + 8};
            font->DrawTextLeft(cell.text, x + left + 5, y + 6, g_screen.get(), 0, &clip);
        }
    }
}

CYearBookCountryRow::CYearBookCountryRow(CFont* rowFont, int32_t cellCapacity,
                                         CYearBookTablePage* owner)
    : CYearBookTableRow(rowFont, cellCapacity, owner) {}

// ---------------------------------------------------------------------------
// Headers

std::unique_ptr<CRadioButton> CYearBookHeaderGroup::MakeButton(int32_t width) {
    // Rounds the column width down to a multiple of 4 and adds 6: a width of 50 gives 48 + 6 = 54,
    // and the picture, holding four frames side by side, is 216 wide.
    const int32_t frameWidth = (width / 4) * 4 + 6;
    const int32_t height = (font ? font->cellHeight : 14) + 8;
    // The number of buttons so far becomes the new button's id, so ids equal column indices as
    // long as headers are made in column order. Sort relies on this when it is given the selected
    // id.
    auto button = std::make_unique<CRadioButton>(frameWidth * 4, height, GetButtonCount());
    button->hitWholeFrame = 1;
    if (button->image) {
        // Filled with the transparent colour, so that whatever the title or symbol leaves
        // unpainted lets the shaded strip show through.
        button->image->Fill(g_colourKey);
        button->image->hasColourKey = 1;
    }
    return button;
}

CRadioButton* CYearBookHeaderGroup::AddTextHeader(const std::string& titleText, int32_t width) {
    titles.push_back(titleText);
    std::unique_ptr<CRadioButton> button = MakeButton(width);
    if (font && button->image) {
        const int32_t frameWidth = button->frameWidth;
        const int32_t top = std::max((button->image->height - font->cellHeight) / 2, 0);
        // One colour code per button state, in frame order. With frames 54 wide the title is
        // painted at 11, 65, 119 and 173.
        static const char* const kFormats[4] = {"%%000%s", "%%067%s", "%%067%s", "%%555%s"};
        for (int32_t frame = 0; frame < 4; ++frame)
            font->DrawTextLeft(FormatText(kFormats[frame], titleText.c_str()),
                               11 + frame * frameWidth, top, button->image, colours::kWhitePixel);
    }
    return AddButton(std::move(button));
}

CRadioButton* CYearBookHeaderGroup::AddSymbolHeader(int32_t symbolFrame, int32_t width,
                                                    CYearBookTablePage& page) {
    // The empty title keeps titles in step with the buttons, since GetRollover uses one index for
    // both.
    titles.emplace_back();
    CRadioButton* button = AddButton(MakeButton(width));
    page.QueueSymbolHeader(*button, symbolFrame);
    return button;
}

void CYearBookTablePage::QueueSymbolHeader(CRadioButton& button, int32_t symbolFrame) {
    // The pointer is borrowed from the header group, which owns the button, so the button must
    // live until PaintSymbolHeaders has emptied the queue.
    m_symbolHeaders.emplace_back(&button, symbolFrame);
}

// Paints the symbol into all four state frames of each queued button, so a symbol header looks the
// same in every state.
void CYearBookTablePage::PaintSymbolHeaders() {
    for (const auto& [button, symbolFrame] : m_symbolHeaders) {
        if (!button->image)
            continue;
        CSprite& strip = GetSymbolStrip();
        const int32_t frameWidth = button->frameWidth;
        // A strip wider than the button frame starts at the frame's left edge instead of reaching
        // into the frame before it.
        const int32_t x0 = std::max(frameWidth / 2 - strip.GetWidth() / 2, 0);
        strip.SetFrame(symbolFrame);
        strip.SetDestination(button->image);
        for (int32_t frame = 0; frame < 4; ++frame) {
            strip.SetPosition(x0 + frame * frameWidth, 0);
            strip.Draw(0);
        }
        // The strip is shared with the cells, so it is pointed back at the screen once the button
        // is painted.
        strip.SetDestination(g_screen.get());
    }
    // Each header is painted once; emptying the queue also drops the borrowed button pointers.
    m_symbolHeaders.clear();
}

int CYearBookHeaderGroup::Draw(int32_t param) {
    if (g_screen)
        g_screen->ShadeRect({stripLeft + 2, stripTop + 1, stripRight, stripBottom}, kShadeLevel);
    return CRadioGroup::Draw(param);
}

// ---------------------------------------------------------------------------
// The table page

CYearBookTablePage::CYearBookTablePage(const std::string& titleText, int32_t bodyHeightPixels)
    : CYearBookPage(titleText), bodyHeight(bodyHeightPixels) {
    // Set before any column is added, because AddColumn measures titles with this font and would
    // otherwise fit a column to the 12 pixels of margin alone.
    m_headers.font = FontOf(kHeaderFont);
    m_headers.destination = g_screen.get();
}

// bodyHeight is read only when the area is made; changing it later moves the frame but does not
// resize the area.
CTextArea& CYearBookTablePage::GetTextArea() {
    if (!m_textArea)
        m_textArea = std::make_unique<CTextArea>(520, bodyHeight, 3);
    return *m_textArea;
}

// Defined here because the header only declares CTextArea and CSprite, and the unique_ptr members
// need the complete types to delete them.
CYearBookTablePage::~CYearBookTablePage() = default;

CFont* CYearBookTablePage::RowFont() const {
    return FontOf(kRowFont);
}

CSprite& CYearBookTablePage::GetSymbolStrip() {
    if (!m_symbols) {
        m_symbols = std::make_unique<CSprite>(kSymbolStrip);
        m_symbols->SetFrameCount(kSymbolFrames);
        if (CPalette* palette = GetPalette(kSymbolPalette))
            m_symbols->SetPalette(palette);
    }
    return *m_symbols;
}

void CYearBookTablePage::EnsureFrame() {
    // Ahead of the early return, since symbol headers may be queued after the frame pictures are
    // loaded.
    PaintSymbolHeaders();
    // The pieces are loaded together, so the first one stands for all.
    if (m_frame[0])
        return;
    for (size_t i = 0; i < m_frame.size(); ++i)
        m_frame[i] = std::make_unique<CSprite>(
            FormatText("gfx\\interface\\eyr\\eyr_tablet_%s.bmp", kPieces[i]));
}

// m_edges[0] is 0 and entry i + 1 is the right edge of column i: columns 100 and 60 wide give 0,
// 100, 160. Clamping lets a row with more cells than columns draw its surplus at zero width on the
// last edge instead of reading past the array.
int32_t CYearBookTablePage::GetEdge(int32_t index) const {
    return m_edges[static_cast<size_t>(std::clamp(index, 0, m_columnCount))];
}

void CYearBookTablePage::EnsureHeaders() {
    if (m_pendingHeaders.empty())
        return;
    for (const PendingHeader& pending : m_pendingHeaders) {
        CRadioButton* button =
            pending.symbolFrame < 0
                ? m_headers.AddTextHeader(pending.title, pending.width)
                : m_headers.AddSymbolHeader(pending.symbolFrame, pending.width, *this);
        if (static_cast<uint32_t>(button->commandId) == m_headers.selectedId)
            button->Press(); // the sort column's header shows pressed
    }
    // Emptied so that later calls return at once and no column gets a second button.
    m_pendingHeaders.clear();
    PlaceHeaders();
}

// Must run again whenever a column is added or the page moves: GetLeft depends on tableWidth, so
// each new column shifts the whole table. While headers are still queued there are no buttons, and
// only the strip's bounds are set.
void CYearBookTablePage::PlaceHeaders() {
    const std::vector<CRadioButton*> buttons = m_headers.Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        CRadioButton& button = *buttons[i];
        button.homeX = GetLeft() + (m_edges[i] + m_edges[i + 1]) / 2 - button.GetWidth() / 2;
        button.homeY = GetTop() + 2;
        button.SetPosition(button.homeX, button.homeY);
    }
    m_headers.stripLeft = GetLeft() + 1;
    m_headers.stripRight = GetLeft() + tableWidth;
    m_headers.stripBottom = GetTop() + 23;
}

bool CYearBookTablePage::AddColumn(const std::string& titleText, int32_t width) {
    if (m_columnCount >= kMaxColumns) {
        DebugPrint("no room for addtail in oblist\n");
        return false;
    }
    // The title's width plus 12 is the least a text column may have: a title 70 wide asked for at
    // 60 gets 82, and asked for at 100 keeps 100.
    const int32_t fitted = (m_headers.font ? m_headers.font->GetTextWidth(titleText) : 0) + 12;
    if (width <= 0 || width < fitted)
        width = fitted;
    // Frame -1 marks a text header for EnsureHeaders.
    m_pendingHeaders.push_back({titleText, -1, width});
    m_headerRollovers.push_back(titleText);
    m_edges[static_cast<size_t>(m_columnCount + 1)] =
        m_edges[static_cast<size_t>(m_columnCount)] + width;
    ++m_columnCount;
    tableWidth = m_edges[static_cast<size_t>(m_columnCount)];
    PlaceHeaders();
    m_headers.stripTop = GetTop() + 1;
    return true;
}

bool CYearBookTablePage::AddSymbolColumn(int32_t symbolFrame, int32_t width,
                                         const std::string& rollover) {
    if (m_columnCount >= kMaxColumns) {
        DebugPrint("no room for addtail in oblist\n");
        return false;
    }
    // Unlike a text column, a given width is not raised to fit the symbol. Zero takes the strip's
    // frame width, which loads the strip now, and a negative width becomes 32.
    if (width == 0)
        width = GetSymbolStrip().GetWidth() > 0 ? GetSymbolStrip().GetWidth() : kSymbolFrameWidth;
    if (width <= 0)
        width = kSymbolFrameWidth;
    m_pendingHeaders.push_back({std::string(), symbolFrame, width});
    m_headerRollovers.push_back(rollover);
    m_edges[static_cast<size_t>(m_columnCount + 1)] =
        m_edges[static_cast<size_t>(m_columnCount)] + width;
    ++m_columnCount;
    tableWidth = m_edges[static_cast<size_t>(m_columnCount)];
    PlaceHeaders();
    m_headers.stripTop = GetTop();
    return true;
}

std::unique_ptr<CYearBookTableRow> CYearBookTablePage::NewRow(int32_t cellCapacity) {
    // The row keeps a bare pointer to this page for its edges and symbol strip, so it must not
    // outlive the page.
    return std::make_unique<CYearBookTableRow>(RowFont(), cellCapacity, this);
}

void CYearBookTablePage::AddRow(std::unique_ptr<CYearBookTableRow> row) {
    if (row)
        GetTextArea().AddItem(std::move(row));
}

int32_t CYearBookTablePage::GetRowCount() const {
    return m_textArea ? static_cast<int32_t>(m_textArea->GetLineCount()) : 0;
}

// Null also for a line that is not a table row, so callers test the result.
CYearBookTableRow* CYearBookTablePage::GetRow(int32_t index) const {
    if (index < 0 || !m_textArea)
        return nullptr;
    return dynamic_cast<CYearBookTableRow*>(m_textArea->GetLine(static_cast<size_t>(index)));
}

// An insertion sort that takes the rows out of the area one by one and puts them back in order.
// Numbers 5, 9, 5 become 9, 5, 5, with the two fives in their earlier order. It starts from the
// present order, so a column of plain text cells, which never sort ahead, leaves that order
// standing when sortOrder is 1.
void CYearBookTablePage::Sort(int32_t column) {
    if (!m_textArea)
        return;
    std::vector<std::unique_ptr<CTextItem>> sorted;
    while (m_textArea->GetLineCount() > 0) {
        std::unique_ptr<CTextItem> item = m_textArea->TakeLine(0);
        auto* row = dynamic_cast<CYearBookTableRow*>(item.get());
        const CYearBookCell* key = row ? row->GetCell(column) : nullptr;
        // In front of the first row it sorts ahead of; equal keys stay in
        // their order.
        auto place = sorted.end();
        // A line without a key, such as one that is no table row or has no cells, goes to the end.
        if (key) {
            for (auto it = sorted.begin(); it != sorted.end(); ++it) {
                auto* other = dynamic_cast<CYearBookTableRow*>(it->get());
                const CYearBookCell* otherKey = other ? other->GetCell(column) : nullptr;
                if (otherKey && key->IsBefore(*otherKey)) {
                    place = it;
                    break;
                }
            }
        }
        sorted.insert(place, std::move(item));
    }
    // Reversing the finished list turns rows with equal keys around as well.
    if (sortOrder == 0)
        std::reverse(sorted.begin(), sorted.end());
    for (auto& item : sorted)
        m_textArea->AddItem(std::move(item));
    m_textArea->ScrollToTop();
}

void CYearBookTablePage::PlaceTextArea() {
    if (!m_textArea)
        return;
    m_textArea->SetPosition(GetLeft(), GetTop() + kHeaderHeight);
    m_textArea->PlaceScrollbar(GetLeft() + tableWidth + 16);
}

int CYearBookTablePage::HandleEvent(COVEvent& event) {
    // Buttons and positions must be settled before the event is passed on, as an event may arrive
    // before the page was first drawn.
    EnsureHeaders();
    PlaceTextArea();
    PlaceHeaders();
    // A header takes the selection when it is pressed; the click that ends
    // on it sorts, and reverses when the column was already the sort column
    // before the press.
    const uint32_t kind = widget::Kind(event);
    // Noted before the headers see the event, since they change selectedId on the press. With
    // column 0 sorted, a click on column 2 notes 0, ends on 2 and keeps the order; a second click
    // notes 2, ends on 2 and flips it.
    if (kind == widget::kLeftDown)
        m_columnAtPress = m_headers.selectedId;
    const int answer = m_headers.HandleEvent(event);
    if (answer == DRAWABLE_TAKEN && kind == widget::kLeftUp) {
        if (m_headers.selectedId == m_columnAtPress)
            sortOrder = sortOrder ? 0 : 1;
        Sort(static_cast<int32_t>(m_headers.selectedId));
        return DRAWABLE_TAKEN;
    }
    // The rows get only events the headers did not take.
    if (answer != DRAWABLE_NOT_TAKEN || !m_textArea)
        return answer;
    return m_textArea->HandleEvent(event);
}

int CYearBookTablePage::SelectCountryRow(COVEvent& event) {
    // Named with its class so that a page whose own HandleEvent calls this method does not call
    // itself again without end.
    const int answer = CYearBookTablePage::HandleEvent(event);
    auto* row = m_textArea ? dynamic_cast<CYearBookCountryRow*>(m_textArea->clickedLine) : nullptr;
    if (row) {
        // Copied first, because Deactivate deletes the row that holds it.
        const uint32_t number = row->countryNumber;
        Deactivate();
        // Runs between the two calls so that the old rows are gone before the page changes
        // country, and Activate then works on the new one.
        ViewCountry(number);
        Activate();
    }
    return answer;
}

void CYearBookTablePage::Activate() {
    // Keeps the column and order last chosen, since Deactivate leaves both untouched.
    Sort(static_cast<int32_t>(m_headers.selectedId));
    if (HasTotals())
        BuildTotalsRow();
}

void CYearBookTablePage::Deactivate() {
    m_totals.reset();
    if (!m_textArea)
        return;
    m_textArea->Clear();
    m_textArea->ScrollToTop();
    // The line it pointed to has just been deleted; left set, it would be read by the next
    // SelectCountryRow.
    m_textArea->clickedLine = nullptr;
}

// Sums every column over all rows, then lets the first row's cells decide how each sum is shown.
// Money cells of 1200 and 300 give "1500 $"; percentages are added too, not averaged.
void CYearBookTablePage::BuildTotalsRow() {
    m_totals = std::make_unique<CYearBookTableRow>(FontOf(kHeaderFont), m_columnCount, this);
    std::vector<float> sums(static_cast<size_t>(m_columnCount), 0.0f);
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        const CYearBookTableRow* row = GetRow(r);
        if (!row)
            continue;
        for (int32_t c = 0; c < row->GetCellCount() && c < m_columnCount; ++c)
            sums[static_cast<size_t>(c)] += row->GetCell(c)->GetValue();
    }
    const CYearBookTableRow* first = GetRow(0);
    if (!first)
        return; // a table without rows: an empty totals row
    // Adds one cell per column, blank ones included, so that each total stays under its own
    // column.
    for (int32_t c = 0; c < m_columnCount; ++c) {
        const CYearBookCell* cell = c < first->GetCellCount() ? first->GetCell(c) : nullptr;
        const float sum = sums[static_cast<size_t>(c)];
        std::unique_ptr<CYearBookCell> total;
        if (cell && cell->IsNumeric()) {
            if (cell->IsMoney())
                total = std::make_unique<CYearBookMoneyCell>(sum);
            else if (cell->IsPercent())
                total = std::make_unique<CYearBookPercentCell>(sum);
            else
                total = std::make_unique<CYearBookNumberCell>(sum);
        } else if (c == 0) {
            // The label appears only when the first column is not numeric; otherwise that column
            // shows its sum.
            total = std::make_unique<CYearBookSortTextCell>(g_textDatabase.GetText("EYRTOTAL"));
        } else {
            total = std::make_unique<CYearBookTextCell>("");
        }
        m_totals->AddCell(std::move(total));
    }
}

void CYearBookTablePage::Draw(int32_t param) {
    // The order matters: EnsureHeaders queues the symbol headers that EnsureFrame paints, and the
    // text area must exist before PlaceTextArea can place it.
    EnsureHeaders();
    EnsureFrame();
    GetTextArea();
    PlaceTextArea();
    PlaceHeaders();
    const int32_t L = GetLeft();
    const int32_t T = GetTop();
    const int32_t W = tableWidth;
    const bool totals = HasTotals();
    const int32_t B = T + kHeaderHeight + bodyHeight + (totals ? kTotalsHeight : 0);

    CYearBookPage::Draw(param);
    g_yearBookRowShade = 0;
    GetTextArea().Draw(param);
    // The group was given the screen when the page was built; this follows a screen that has been
    // replaced since.
    if (m_headers.destination != g_screen.get())
        m_headers.SetDestination(g_screen.get());
    m_headers.Draw(param);
    GetTextArea().colour = 0;

    auto put = [&](Piece piece, int32_t px, int32_t py) {
        CSprite& sprite = *m_frame[static_cast<size_t>(piece)];
        sprite.SetPosition(px, py);
        sprite.Draw(param);
    };
    // At least 1, because h is the step of the loops below and a height of 0 would never end them.
    const int32_t h = std::max(m_frame[LineV]->GetHeight(), 1);
    if (totals) {
        for (int32_t py = B - kTotalsHeight + h; py < B; py += h) {
            put(LineV, L, py);
            put(LineV, L + W, py);
        }
        if (m_totals) {
            m_totals->SetPosition(L, B - kTotalsHeight + 1);
            // Drawn after the text area, so its shading carries on the alternation of the rows.
            m_totals->Draw(param);
        }
    }
    // The sides leave out T + 5 * h, where the line under the headers meets them. With pieces 5
    // high, they are drawn at T + 5 to T + 20, the junction goes to T + 25, and the sides resume
    // at T + 30.
    for (int32_t py = T + h; py < T + 5 * h; py += h) {
        put(LineV, L, py);
        put(LineV, L + W, py);
    }
    for (int32_t py = T + 6 * h; py < B - (totals ? kTotalsHeight : 0); py += h) {
        put(LineV, L, py);
        put(LineV, L + W, py);
    }
    put(ULeft, L, T);
    put(URight, L + W, T);
    put(LLeft, L, B);
    put(LRight, L + W, B);
    const int32_t lineWidth = std::max(m_frame[LineH]->GetWidth(), 1);
    for (int32_t i = 0; i < m_columnCount; ++i) {
        const int32_t left = m_edges[static_cast<size_t>(i)];
        const int32_t right = m_edges[static_cast<size_t>(i + 1)];
        for (int32_t px = left + lineWidth; px < right; px += lineWidth) {
            put(LineH, L + px, T);
            put(LineH, L + px, T + 5 * h);
            put(LineH, L + px, B);
            if (totals)
                put(LineH, L + px, B - kTotalsHeight);
        }
        // The table's left side is already drawn; only the edges between columns need a divider.
        if (i == 0)
            continue;
        for (int32_t py = T + h; py < B; py += h)
            put(LineV, L + left, py);
        // Junctions go on after the lines, so they cover the places where lines cross.
        put(UCent, L + left, T);
        put(LCenter, L + left, B);
        put(Center, L + left, T + 5 * h);
        if (totals)
            put(Center, L + left, B - kTotalsHeight);
    }
    put(MLeft, L, T + 5 * h);
    put(MRight, L + W, T + 5 * h);
    if (totals) {
        put(MLeft, L, B - kTotalsHeight);
        put(MRight, L + W, B - kTotalsHeight);
    }
}

// The answer points into m_rollover or is null, so it holds only until the next call changes that
// string.
const char* CYearBookTablePage::GetRollover(int32_t mouseX, int32_t mouseY) {
    // The limit keeps out a row that reaches below the body, and the totals row.
    if (mouseY < GetTop() + kHeaderHeight + bodyHeight && m_textArea) {
        // Rows scrolled out above keep the places they were last drawn at.
        for (int32_t r = std::max(m_textArea->GetFirstVisibleIndex(), 0); r < GetRowCount(); ++r) {
            const CYearBookTableRow* row = GetRow(r);
            if (!row || !row->HitTest(mouseX, mouseY))
                continue;
            for (int32_t c = row->GetCellCount() - 1; c >= 0; --c) {
                const CYearBookCell* cell = row->GetCell(c);
                if (cell->HasSymbol()) {
                    m_rollover = SymbolRollover(cell->GetSymbolFrame());
                    return m_rollover.c_str();
                }
            }
            // Only one row can be under the mouse; without a symbol in it, the headers are tried
            // next.
            break;
        }
    }
    EnsureHeaders();
    const std::vector<CRadioButton*> buttons = m_headers.Buttons();
    for (size_t i = 0; i < buttons.size() && i < m_headers.titles.size(); ++i) {
        if (!buttons[i]->HitTest(mouseX, mouseY))
            continue;
        if (!m_headers.titles[i].empty()) {
            m_rollover =
                std::string(g_textDatabase.GetText("EYRSORTBY")) + " " + m_headers.titles[i];
            return m_rollover.c_str();
        }
        if (i < m_headerRollovers.size() && !m_headerRollovers[i].empty()) {
            m_rollover = m_headerRollovers[i];
            return m_rollover.c_str();
        }
    }
    return nullptr;
}
