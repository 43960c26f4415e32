#pragma once
// The table of the year book's table pages: column headers that are also
// sort buttons, rows of cells in a scrolling text area, every other row
// shaded, an optional totals row, a frame tiled from small pictures, and
// rollover texts for the symbols in the cells and for the headers. A page
// adds its columns once, builds its rows in Activate and then calls the
// table's own Activate, which sorts them and adds the totals; Deactivate
// deletes the rows again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextItem.h"
#include "windows/yearbook/YearBookPage.h"

class CFont;
class CRadioButton;
class CSprite;
class CTextArea;
class CYearBookTablePage;

// One cell of a row. Its text starts with the colour code "%000" (black).
class CYearBookCell {
public:
    explicit CYearBookCell(const std::string& shown);
    virtual ~CYearBookCell() = default;

    virtual float GetValue() const { return 0.0f; }
    // Whether this cell sorts ahead of the other.
    virtual bool IsBefore(const CYearBookCell& other) const = 0;
    virtual bool IsNumeric() const { return false; }
    virtual bool HasSymbol() const { return false; }
    virtual bool IsMoney() const { return false; }
    virtual bool IsPercent() const { return false; }
    virtual int32_t GetSymbolFrame() const { return 0; }

    const std::string& GetText() const { return text; }

    std::string text;
};

// A text that never sorts ahead of another.
class CYearBookTextCell : public CYearBookCell {
public:
    explicit CYearBookTextCell(const std::string& shown);
    bool IsBefore(const CYearBookCell& /*other*/) const override { return false; }
};

// A text that sorts by its bytes, colour code included.
class CYearBookSortTextCell : public CYearBookCell {
public:
    explicit CYearBookSortTextCell(const std::string& shown);
    bool IsBefore(const CYearBookCell& other) const override;
};

// A number, "%.0f"; the larger sorts ahead.
class CYearBookNumberCell : public CYearBookCell {
public:
    explicit CYearBookNumberCell(float number);
    float GetValue() const override { return value; }
    bool IsBefore(const CYearBookCell& other) const override;
    bool IsNumeric() const override { return true; }

    float value = 0.0f;
};

// Money, "%.0f $".
class CYearBookMoneyCell : public CYearBookNumberCell {
public:
    explicit CYearBookMoneyCell(float number);
    bool IsMoney() const override { return true; }
};

// A percentage, "%.0f%".
class CYearBookPercentCell : public CYearBookNumberCell {
public:
    explicit CYearBookPercentCell(float number);
    bool IsPercent() const override { return true; }
};

// A frame of the symbol strip in place of a text; the lower frame sorts
// ahead. It takes no part in the totals.
class CYearBookSymbolCell : public CYearBookCell {
public:
    explicit CYearBookSymbolCell(int32_t symbolFrame);
    bool IsBefore(const CYearBookCell& other) const override;
    bool HasSymbol() const override { return true; }
    int32_t GetSymbolFrame() const override { return frame; }

    int32_t frame = 0;
};

// A fort level: sorted as its number, shown as the name of the level
// ("EYRFORT1" for level 0 ... "EYRFORT6" for 5, "EYRFORT0" for any other).
class CYearBookFortCell : public CYearBookNumberCell {
public:
    explicit CYearBookFortCell(float level);
};

// The text key of a fort level.
const char* FortLevelKey(float level);

// A row of cells: a line of the table's text area.
class CYearBookTableRow : public CTextItem {
public:
    static constexpr int32_t kHeight = 20;

    CYearBookTableRow(CFont* rowFont, int32_t cellCapacity, CYearBookTablePage* owner);

    // Room for this many cells, none held.
    void ReserveCells(int32_t cellCapacity);
    // 0 when the cell was appended; -1 for a full row (the cell is dropped).
    int32_t AddCell(std::unique_ptr<CYearBookCell> cell);
    int32_t GetCellCount() const { return static_cast<int32_t>(m_cells.size()); }
    int32_t GetCapacity() const { return m_capacity; }
    // The cell at the index; the first cell for an index out of range (null
    // for a row without cells).
    CYearBookCell* GetCell(int32_t index) const;

    void Draw(int32_t param) override;
    int32_t GetHeight() const override { return kHeight; }
    // The right edge of the column after the last cell.
    int32_t GetWidth() const override;
    void SetHighlight(int32_t /*ignored*/) override {}
    void ClearHighlight() override {}

    CFont* font = nullptr;
    CYearBookTablePage* page = nullptr;

private:
    std::vector<std::unique_ptr<CYearBookCell>> m_cells;
    int32_t m_capacity = 0;
};

// A row that names a country: a click on it views that country.
class CYearBookCountryRow : public CYearBookTableRow {
public:
    CYearBookCountryRow(CFont* rowFont, int32_t cellCapacity, CYearBookTablePage* owner);
    uint32_t countryNumber = 0;
};

// The column headers: radio buttons whose selected id is the sort column,
// on a shaded strip.
class CYearBookHeaderGroup : public CRadioGroup {
public:
    // A button of the title (black, gold when over or down, grey disabled).
    CRadioButton* AddTextHeader(const std::string& titleText, int32_t width);
    // A button showing the symbol frame of the page's strip.
    CRadioButton* AddSymbolHeader(int32_t symbolFrame, int32_t width, CYearBookTablePage& page);
    // The shaded strip, then the buttons.
    int Draw(int32_t param) override;

    CFont* font = nullptr;
    int32_t stripLeft = 0;
    int32_t stripTop = 0;
    int32_t stripRight = 0;
    int32_t stripBottom = 0;
    // The title of each column in column order (empty for a symbol column).
    std::vector<std::string> titles;

private:
    std::unique_ptr<CRadioButton> MakeButton(int32_t width);
};

class CYearBookTablePage : public CYearBookPage {
public:
    // A table has room for this many columns.
    static constexpr int32_t kMaxColumns = 11;
    static constexpr int32_t kSymbolFrames = 44;
    static constexpr int32_t kHeaderHeight = 24;
    static constexpr int32_t kTotalsHeight = 20;

    CYearBookTablePage(const std::string& titleText, int32_t bodyHeightPixels);
    ~CYearBookTablePage() override;

    // A text column: a width of 0, or below the title's width + 12, becomes
    // that. False (nothing added) when the table holds its 11 columns.
    bool AddColumn(const std::string& titleText, int32_t width);
    // A symbol column: a width of 0 is one frame of the strip; the header's
    // rollover is the text given.
    bool AddSymbolColumn(int32_t symbolFrame, int32_t width, const std::string& rollover);

    // A header click sorts by its column; a second click on the same column
    // reverses the order. Other events go to the rows.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    // Sorts the rows the page built, then adds the totals where shown.
    void Activate() override;
    // Deletes the rows and the totals row.
    void Deactivate() override;
    int32_t GetLeft() const override { return x - tableWidth / 2; }
    // A symbol's text under the mouse, else "sort by" and the column's
    // title, else the header's own text.
    const char* GetRollover(int32_t mouseX, int32_t mouseY) override;

    virtual bool HasTotals() const { return false; }
    virtual void BuildTotalsRow();

    // Rows are appended in the page's source order.
    void AddRow(std::unique_ptr<CYearBookTableRow> row);
    // A new row of the page's row font and capacity.
    std::unique_ptr<CYearBookTableRow> NewRow(int32_t cellCapacity);
    // Stable: equal keys keep their order (reversed in order 0).
    void Sort(int32_t column);

    int32_t GetColumnCount() const { return m_columnCount; }
    // The right edge of the column before index (0 for index 0); the last
    // edge for an index beyond the columns.
    int32_t GetEdge(int32_t index) const;
    int32_t GetRowCount() const;
    CYearBookTableRow* GetRow(int32_t index) const;
    CYearBookTableRow* GetTotalsRow() const { return m_totals.get(); }
    // The rows' area, made on first need (its scroll bar reads pictures).
    CTextArea& GetTextArea();
    // The headers with a button for every column added so far.
    CYearBookHeaderGroup& GetHeaders() {
        EnsureHeaders();
        return m_headers;
    }
    CSprite& GetSymbolStrip();
    // A symbol header is painted when the table is first drawn (the strip's
    // picture is read then).
    void QueueSymbolHeader(CRadioButton& button, int32_t symbolFrame);
    uint32_t GetSortColumn() const { return m_headers.selectedId; }

    int32_t tableWidth = 0;
    int32_t bodyHeight = 0;
    uint8_t sortOrder = 1;

protected:
    // The table's HandleEvent, then a clicked row views its country (rows
    // that carry one).
    int SelectCountryRow(COVEvent& event);
    // Rebuilds the page for the country a row names.
    virtual void ViewCountry(uint32_t /*number*/) {}
    CFont* RowFont() const;

private:
    // A column added but not yet given its header button: the buttons (each
    // a picture the width of the column, its title painted four times) are
    // made when the page is first drawn or handed an event, since the book
    // makes every page afresh on each load and most pages are never shown.
    struct PendingHeader {
        std::string title;        // a text header's title
        int32_t symbolFrame = -1; // a symbol header's frame (-1: a text header)
        int32_t width = 0;
    };

    // Makes the header buttons of the columns waiting for them, in column
    // order, then places them.
    void EnsureHeaders();
    void PlaceHeaders();
    void PlaceTextArea();
    void EnsureFrame();
    void PaintSymbolHeaders();

    CYearBookHeaderGroup m_headers;
    std::vector<PendingHeader> m_pendingHeaders;
    std::unique_ptr<CYearBookTableRow> m_totals;
    std::unique_ptr<CTextArea> m_textArea;
    std::array<int32_t, kMaxColumns + 1> m_edges{};
    int32_t m_columnCount = 0;
    // The rollover text of each header, in column order.
    std::vector<std::string> m_headerRollovers;
    std::unique_ptr<CSprite> m_symbols;
    std::vector<std::pair<CRadioButton*, int32_t>> m_symbolHeaders;
    std::array<std::unique_ptr<CSprite>, 11> m_frame;
    std::string m_rollover;
    uint32_t m_columnAtPress = 0;
};

// The shading flip-flop of the rows being drawn.
extern uint8_t g_yearBookRowShade;
