/*
 * Draws the year book's legend entries and keeps, reads, saves and plots the numbers behind them.
 * A series is itself a check box, so ticking, label and underline come from the button class,
 * while the values sit in a fixed array filled by Append, which Read also uses. Append gives every
 * change a new stamp from one shared counter, and Save compares stamps to reuse the text it wrote
 * before. DrawGraph works from the origin, base line and base value in public fields, so these
 * must be set before it is called.
 */
#include "windows/yearbook/YearBookWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "data/DataTree.h"
#include "data/FloatText.h"
#include "data/KeptText.h"
#include "data/SaveWriter.h"
#include "data/TokenFile.h"
#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Image.h"
#include "engine/TextDatabase.h"

namespace {

constexpr const char* kCheckImage = "gfx\\interface\\eyr\\eyr_btn_check_false.bmp";
constexpr const char* kLabelFont = "gfx\\fonts\\garamond14.bmp";

// The text cut with "..." to the room (0: the whole text).
std::string FitLabel(CFont& font, const std::string& text, int32_t room) {
    if (room <= 0 || font.GetTextWidth(text) <= room)
        return text;
    std::string cut = text;
    // Characters go from the end until the text with its dots fits. With a room of 50 and 6 pixels
    // a character, a text of 15 characters (90) is cut to five, as 5 + 3 make 48. If not even the
    // dots fit, they are returned alone.
    while (!cut.empty() && font.GetTextWidth(cut + "...") > room)
        cut.pop_back();
    return cut + "...";
}

// Counts the changes of every series, so that each change of each series
// has a stamp of its own.
uint64_t g_seriesChanges = 0;

} // namespace

CYearBookCheckButton::CYearBookCheckButton(uint16_t lineColour, const std::string& labelKey)
    : CButton(NoPicture{}), colour(lineColour) {
    SetName(labelKey.c_str());
    hotkey = -1;
    releaseWhenLetGo = 0;
    hitWholeFrame = 1;
}

void CYearBookCheckButton::EnsureImage() {
    if (m_imageRead)
        return;
    // Set before the load, so the picture is tried once even if reading it fails.
    m_imageRead = true;
    const SpritePoint at = GetPosition();
    Load(kCheckImage);
    SetFrameCount(4);
    SetPosition(at.x, at.y);
    // The state may have changed while there was no picture, so the frame is picked from it now;
    // disabled wins over pressed.
    if (disabled)
        ShowDisabled();
    else if (IsPressed())
        ShowDown();
    else
        ShowPlain();
}

int CYearBookCheckButton::HandleEvent(COVEvent& event) {
    EnsureImage();
    return CButton::HandleEvent(event);
}

void CYearBookCheckButton::Draw(int32_t param) {
    EnsureImage();
    const SpritePoint at = GetPosition();
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    CFont* font = g_fonts.Get(kLabelFont);
    if (font && g_screen) {
        // At least 1, because FitLabel takes 0 as no limit: a slot of 100 with a box of 16 leaves
        // 77, while a slot of 20 would give -3 and so becomes 1.
        const int32_t room = slotWidth > 0 ? std::max(slotWidth - w - 3 - 4, 1) : 0;
        const std::string label =
            FormatText("%%000%s", FitLabel(*font, g_textDatabase.GetText(GetName()), room).c_str());
        font->DrawTextLeft(label, at.x + w + 3, at.y + h / 2 - font->cellHeight / 2, g_screen.get(),
                           colours::kWhitePixel);
        const int32_t n = font->GetTextWidth(GetName());
        g_screen->penColour = colour;
        g_screen->DrawLine(at.x, at.y + h + 1, at.x + w + n + 3, at.y + h + 1);
        g_screen->DrawLine(at.x, at.y + h, at.x + w + n + 3, at.y + h);
    }
    CButton::Draw(param);
}

CYearBookGraphSeries::CYearBookGraphSeries(uint16_t seriesColour, const std::string& seriesName)
    : CYearBookCheckButton(seriesColour, seriesName), lineColour(seriesColour), m_name(seriesName),
      m_changeStamp(++g_seriesChanges) {}

// Both stamps move on whether or not the value finds room, so Save can tell one append from
// several. The maximum starts at 0, so a series of negative values keeps 0.
void CYearBookGraphSeries::Append(float value) {
    m_stampBeforeAppend = m_changeStamp;
    m_changeStamp = ++g_seriesChanges;
    if (count < kCapacity)
        m_values[static_cast<size_t>(count++)] = value;
    else
        DebugPrint("no room for addtail in oblist\n");
    if (value > maximum)
        maximum = value;
}

float CYearBookGraphSeries::GetValue(int32_t index) const {
    if (index < 0 || index >= kCapacity) {
        DebugPrint("Array bounds violation.");
        return 0.0f;
    }
    return m_values[static_cast<size_t>(index)];
}

// Tokens are peeked at first and taken only once known, which is how a wrong one stays for the
// caller. Values are added to those already held, and those read before an error stay.
int CYearBookGraphSeries::Read(CFieldReader& in) {
    CTokenFile* file = in.GetTokenFile();
    if (!file)
        return FIELD_END_OF_FILE;
    for (;;) {
        const Token* next = file->Peek();
        if (!next || next->code == TOKEN_EOF)
            return FIELD_END_OF_FILE;
        if (next->code == TOKEN_CLOSE_BRACE) {
            file->Next();
            return FIELD_BLOCK_END;
        }
        if (next->code == TOKEN_COMMA) {
            file->Next();
            continue;
        }
        if (next->code != TOKEN_NUMBER) {
            // Left for the caller, so that the block around goes on.
            in.value = *next;
            in.ReportError("not a number");
            return FIELD_ERROR;
        }
        file->Next();
        Append(static_cast<float>(std::strtod(file->Current().text, nullptr)));
    }
}

CDataBlock* CYearBookGraphSeries::MakeNode() const {
    return SaveAsTree([this](CSaveWriter& out) { Save(out); });
}

void CYearBookGraphSeries::Save(CSaveWriter& out) const {
    // The values held, as one run; a count past the capacity (set by hand)
    // writes what GetValue answers beyond it.
    const int32_t held = std::clamp(count, 0, kCapacity);
    const std::span<const float> values(m_values.data(), static_cast<size_t>(held));
    CSaveTextWriter* text = out.AsTextWriter();
    // The shortcut needs a text writer and a count inside the array; any other case writes the
    // values in full and leaves the kept text alone.
    if (!text || held != count) {
        out.Open();
        out.Floats(values);
        for (int32_t i = held; i < count; ++i)
            out.Float(GetValue(i));
        out.Close();
        return;
    }
    // The values stand on one line: the block kept before one value was
    // appended is that value short of the block now.
    const int32_t indent = text->BlockIndent();
    const bool kept =
        m_keptIndent == indent && m_keptStamp == m_changeStamp && m_keptCount == count;
    // True when exactly one value was appended since the text was kept. Kept at 40 values with
    // stamp 900, a 41st value makes 900 the stamp before the append and 40 + 1 the count, so only
    // that number is added. Two appends fail the test and the block is written anew.
    if (!kept && m_keptIndent == indent && m_keptStamp == m_stampBeforeAppend &&
        m_keptCount + 1 == count && m_keptText.size() >= 2) {
        char number[kFloatTextRoom + 1];
        size_t length = FormatFloatText(number, values.back());
        number[length++] = ' ';
        m_keptText.resize(m_keptText.size() - 2); // its "} "
        m_keptText.append(number, length).append("} ");
    } else if (!kept) {
        const size_t start = text->OpenBlockText();
        text->Floats(values);
        m_keptText = text->CloseBlockText(start);
        m_keptIndent = indent;
        m_keptStamp = m_changeStamp;
        m_keptCount = count;
        return;
    }
    m_keptStamp = m_changeStamp;
    m_keptCount = count;
#ifndef NDEBUG
    CheckKeptBlockText(
        m_keptText, indent, [&](CSaveWriter& fresh) { fresh.Floats(values); },
        "a year book series");
#endif
    text->BlockText(m_keptText);
}

float CYearBookGraphSeries::GetMinimum() const {
    if (count <= 0)
        return 0.0f;
    return *std::min_element(m_values.begin(), m_values.begin() + std::min(count, kCapacity));
}

void CYearBookGraphSeries::DrawGraph(int32_t from, int32_t to, float scale) {
    if (to > count - 1)
        to = count - 1;
    if (to - from < 1 || !g_screen)
        return;
    g_screen->penColour = lineColour;
    // Four steps over 520 pixels are 130 each. The x is summed as a float and cut to whole pixels
    // only for drawing, so the lost fractions do not add up.
    const float step = kPlotWidth / static_cast<float>(to - from);
    float xf = static_cast<float>(originX);
    int32_t previousX = static_cast<int32_t>(xf);
    const float floorLine = static_cast<float>(baseY) - 1.0f;
    // With the base at 400, a scale of 2 and a base value of 0, a value of 50 lands at 300; a
    // value of 0 would land at 400, below the floor line at 399, and is drawn at 399.
    auto plotY = [&](int32_t index) {
        const float y = static_cast<float>(baseY) - scale * (GetValue(index) - baseValue);
        return y > floorLine ? baseY - 1 : static_cast<int32_t>(y);
    };
    for (int32_t i = from; i < to; ++i) {
        xf += step;
        const int32_t x = static_cast<int32_t>(xf);
        g_screen->DrawSmoothLine(previousX, plotY(i), x, plotY(i + 1));
        previousX = x;
    }
}
