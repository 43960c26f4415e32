#pragma once
// The year book's legend entries: CYearBookCheckButton, a latching check box
// with a text label and a coloured underline, and CYearBookGraphSeries, such
// a check box that also holds one line of a graph: up to 301 yearly values
// (every year from 1492 to 1792), their maximum and the drawing of the line.
#include <array>
#include <cstdint>
#include <string>

#include "ui/widgets/Button.h"

class CDataBlock;
class CFieldReader;
class CSaveWriter;

class CYearBookCheckButton : public CButton {
public:
    // The name becomes the label key; the button latches (each click
    // toggles it; down is ticked) and is hit over its whole frame. The
    // check-box picture is read when the box is first shown or clicked, so
    // that books that are never shown (runs without a screen) read none.
    CYearBookCheckButton(uint16_t colour, const std::string& labelKey);

    int HandleEvent(COVEvent& event) override;
    // The label, the underline in the colour, then the box.
    void Draw(int32_t param) override;

    uint16_t colour = 0;
    // The width of the entry's place, box and label (0: the label as wide
    // as it is); a longer label is cut and ends in "...", so that it stops
    // 4 pixels short of the next legend entry.
    int32_t slotWidth = 0;

private:
    void EnsureImage();
    bool m_imageRead = false;
};

class CYearBookGraphSeries : public CYearBookCheckButton {
public:
    static constexpr int32_t kCapacity = 301;
    // The plot's width in pixels.
    static constexpr float kPlotWidth = 520.0f;

    CYearBookGraphSeries(uint16_t colour, const std::string& name);

    // Appends the value (a full series drops it with the debug line "no room
    // for addtail in oblist\n"); the maximum rises to it either way.
    void Append(float value);
    // Reads the values after the name's "=" and "{" up to and including the
    // "}": numbers are appended, commas passed over. Another token ends the
    // block there (reported, FIELD_ERROR, the token left for the caller);
    // the end of the file answers FIELD_END_OF_FILE. FIELD_BLOCK_END after
    // the "}".
    int Read(CFieldReader& in) override;
    // A block of one decimal node per value, in order (the caller owns it).
    CDataBlock* MakeNode() const;
    // The same block as a value of the writer.
    void Save(CSaveWriter& out) const;
    // The values from index from to index to as a line; the value
    // baseValue (0 unless the graph reaches below 0) at base y, scale pixels
    // a unit; values at or below the base line are drawn one pixel above it.
    void DrawGraph(int32_t from, int32_t to, float scale);
    // The smallest of the values held; 0 without values.
    float GetMinimum() const;

    // The value at the index; outside 0..capacity - 1 reported ("Array
    // bounds violation.") as 0.
    float GetValue(int32_t index) const;
    int32_t GetCount() const { return count; }
    float GetMaximum() const { return maximum; }
    const std::string& GetSeriesName() const { return m_name; }
    // A stamp of the values as they stand: Append gives a new one, never
    // given before to this series or any other.
    uint64_t GetChangeStamp() const { return m_changeStamp; }

    int32_t count = 0;
    uint16_t lineColour = 0;
    int32_t originX = 0;
    int32_t baseY = 0;
    float maximum = 0.0f;
    float baseValue = 0.0f;

private:
    std::array<float, kCapacity> m_values{};
    std::string m_name;
    uint64_t m_changeStamp = 0;
    // The stamp the values had before the last value was appended.
    uint64_t m_stampBeforeAppend = 0;
    // The block as Save last wrote it into a text, with the indent (-1:
    // none), count and stamp it was written from: the month's hash writes
    // the series of a page each year, after a value was appended.
    mutable std::string m_keptText;
    mutable int32_t m_keptIndent = -1;
    mutable int32_t m_keptCount = 0;
    mutable uint64_t m_keptStamp = 0;
};
