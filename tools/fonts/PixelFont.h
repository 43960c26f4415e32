#pragma once
// The smallest font's glyphs, drawn pixel by pixel: at eight rows no outline
// font keeps "t" apart from "c" or "(" from "{". Eight rows: capitals and
// ascenders on rows 0 to 5, the x-height rows 2 to 5, descenders rows 6
// and 7. Latin-1 letters with accents are built from their base letter; the
// other characters are left to the outline font.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr int32_t kPixelFontHeight = 8;
constexpr int32_t kPixelFontBaseline = 6; // the first row below the baseline

// A drawn glyph: kPixelFontHeight rows of equal width, '#' for ink.
struct PixelGlyph {
    std::vector<std::string> rows;
    int32_t Width() const { return rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()); }
};

// The glyph of the Latin-1 character, or one without rows when the font
// does not draw it.
PixelGlyph DrawnGlyph(int c);

} // namespace demo
