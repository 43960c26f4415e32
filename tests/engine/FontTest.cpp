// Bitmap fonts: glyph encoding, loading (bad pictures included), the text
// markup, tab stops, clipping, shadows, picture glyphs, widths and line
// counts on a small hand-made font, and golden pictures of every demo font
// in both pixel formats (tests/engine/golden/fonts.txt).
#include "engine/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Pixel.h"
#include "engine/Sprite.h"
#include "engine/TextUtil.h"
#include "platform/Files.h"
#include "tests/Picture.h"
#include "tests/TestSupport.h"
#include "tests/engine/ImageTestSupport.h"

namespace {

using imagetest::FormatScope;
using imagetest::PixelAt;

constexpr int32_t kFormats[] = {kPixelFormat565, kPixelFormat555};
// The width is chosen so that a space, a sixth of the cell, comes out as exactly 1 pixel.
constexpr int32_t kCellWidth = 6;
constexpr int32_t kCellHeight = 3;
// A colour that differs from the inks used here and from the shadow's 0, so an untouched pixel can
// be told from a drawn one.
constexpr uint16_t kPaper = 0x1234;

// The cells of the hand font, 33 to 255 without a list; all background but
//   'A' a 2 x 3 block of ink (width 2),
//   'B' a one-pixel stroke down column 0 with its advance marked at column
//       2 of the top row (width 3),
//   'C' a 6 x 3 block (width 6).
std::vector<std::string> HandFontRows(int32_t cellCount) {
    // The cells are stacked in one column, three rows to a character. For 223 cells that makes 669
    // rows, filled with the background value 255.
    std::vector<std::string> rows(static_cast<size_t>(cellCount * kCellHeight),
                                  std::string(kCellWidth, '\xFF'));
    // Gives a writable pixel of a character's cell. 'A' is 65, so its cell starts at row (65 - 33)
    // * 3 = 96, 'B' at 99 and 'C' at 102.
    auto cell = [&](char c, int32_t x, int32_t y) -> char& {
        return rows[static_cast<size_t>((c - 33) * kCellHeight + y)][static_cast<size_t>(x)];
    };
    for (int32_t y = 0; y < kCellHeight; ++y) {
        cell('A', 0, y) = cell('A', 1, y) = 15;
        cell('B', 0, y) = 9;
        for (int32_t x = 0; x < kCellWidth; ++x)
            cell('C', x, y) = 3;
    }
    // The value 0 draws nothing but counts for the width. It makes 'B' 3 wide although its ink
    // fills one column.
    cell('B', 2, 0) = 0;
    return rows;
}

// Wraps the rows as an 8-bit picture one cell wide. Palette entry i is the grey i, so a pixel's
// index and its brightness are the same number.
std::string FontBmp(const std::vector<std::string>& rows) {
    std::string greys;
    for (int i = 0; i < 256; ++i)
        greys += imagetest::Bytes({i, i, i, 0});
    return imagetest::MakeBmp(imagetest::BmpSpec(kCellWidth, static_cast<int32_t>(rows.size()), 8,
                                                 imagetest::FileRows(rows), greys));
}

// A game folder with the hand font in it; fonts loaded are dropped after.
class FontTest : public ::testing::Test {
protected:
    // 223 cells cover the characters 33 to 255, both included.
    FontTest() { dir.WriteFile("gfx/fonts/hand.bmp", FontBmp(HandFontRows(223))); }
    ~FontTest() override { g_fonts.DeleteAll(); }

    // Loads the hand font and gives a reference to it. A load that works enters the font into
    // g_fonts, whose DeleteAll in the destructor frees it; keeping the unique_ptr as well would
    // delete it twice.
    CFont& HandFont() {
        auto font = std::make_unique<CFont>();
        EXPECT_TRUE(font->LoadFont("gfx\\fonts\\hand.bmp", kCellHeight, nullptr));
        return *font.release(); // g_fonts owns it now
    }

    test::ScopedGameDir dir;
};

// A text in memory of its exact size, so that reading past its end is
// caught by the address sanitizer.
class ExactText {
public:
    // Copies the characters without a terminator, so the byte after the last one lies outside the
    // allocation.
    explicit ExactText(const std::string& text)
        : m_bytes(new char[text.size()]), m_size(text.size()) {
        std::memcpy(m_bytes.get(), text.data(), text.size());
    }
    std::string_view View() const { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_bytes;
    size_t m_size;
};

std::unique_ptr<CImage> Paper(int32_t width, int32_t height) {
    auto image = std::make_unique<CImage>(width, height, 16, kImageMemory);
    image->Fill(kPaper);
    return image;
}

// Right and bottom are one past the last pixel, as the clipping test relies on.
Rect Whole(const CImage& image) {
    return {0, 0, image.width, image.height};
}

// In a code byte the high four bits hold the run length less one and the low four the shade, where
// 0 means skip. Two background pixels and a 7 become 0x10 and 0x07. Lengths stop at 16, so 17
// pixels of shade 4 become 0xF4 and 0x04.
TEST(FontGlyphTest, EncodesRunsOfUpToSixteenAndKeepsTheLastOpenRun) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> rows;
        uint16_t width;
        std::vector<uint8_t> codes;
    };
    // Runs are counted over the trimmed width, not the cell. In the last case the cell is 4 wide
    // and the glyph 3, so between the 1 and the 2 lie 2 + 2 skipped pixels, 0x30. In the case with
    // 0x23 the stored shade is 3: the second 0x23 differs from 3 and opens a run, which the plain
    // 3 then joins, giving 0x13.
    const std::vector<Case> cases = {
        {"no ink: width 1, no codes", {{255, 255, 255}, {255, 255, 255}}, 1, {}},
        {"the last run is stored", {{255, 255, 7}}, 3, {0x10, 0x07}},
        {"a run across the row end", {{5, 5}, {5, 5}}, 2, {0x35}},
        {"17 pixels: 16 and 1", {std::vector<uint8_t>(17, 4)}, 17, {0xF4, 0x04}},
        {"marker 0 widens and skips", {{9, 255, 0}, {255, 255, 255}}, 3, {0x09, 0x40}},
        {"a value above 15 opens a run per pixel", {{0x23, 0x23, 3}}, 3, {0x03, 0x13}},
        {"width from the widest row",
         {{1, 255, 255, 255}, {255, 255, 2, 255}},
         3,
         {0x01, 0x30, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t cellWidth = static_cast<int32_t>(c.rows[0].size());
        // Lays the rows end to end, which is the form Encode reads.
        std::vector<uint8_t> pixels;
        for (const auto& row : c.rows)
            pixels.insert(pixels.end(), row.begin(), row.end());
        CFontGlyph glyph;
        glyph.Encode(cellWidth, cellWidth, static_cast<int32_t>(c.rows.size()), pixels.data());
        EXPECT_EQ(glyph.width, c.width);
        EXPECT_EQ(glyph.codes, c.codes);
    }
}

TEST_F(FontTest, LoadsOneGlyphPerCellWithSpaceAndEntersTheFont) {
    CFont& font = HandFont();
    // The font was loaded under a lower-case name, so this lookup also shows that letter case does
    // not matter.
    EXPECT_EQ(g_fonts.Get("GFX\\FONTS\\HAND.BMP"), &font);
    EXPECT_EQ(font.cellWidth, kCellWidth);
    EXPECT_EQ(font.cellHeight, kCellHeight);
    // Space lies before the first cell, 33, and has no picture of its own; loading still makes a
    // record for it.
    ASSERT_NE(font.GetGlyph(' '), nullptr);
    EXPECT_EQ(font.GetGlyph(' ')->width, kCellWidth / 6);
    EXPECT_EQ(font.GetGlyph('A')->width, 2);
    EXPECT_EQ(font.GetGlyph('B')->width, 3);
    EXPECT_EQ(font.GetGlyph('C')->width, 6);
    // The last cell is all background, and an empty glyph still advances by 1.
    EXPECT_EQ(font.GetGlyph(255)->width, 1);
    EXPECT_EQ(font.GetGlyph(31), nullptr);
    EXPECT_EQ(font.GetGlyph('\n'), nullptr);
}

TEST_F(FontTest, ACharacterListPicksTheCells) {
    // The list names the first three cells "!", "x" and "\n".
    auto font = std::make_unique<CFont>();
    ASSERT_TRUE(font->LoadFont("gfx\\fonts\\hand.bmp", kCellHeight, "!x\n"));
    CFont& loaded = *font.release();
    // 'x' takes the second cell, which is background, so its width is 1.
    EXPECT_EQ(loaded.GetGlyph('x')->width, 1);
    ASSERT_NE(loaded.GetGlyph('\n'), nullptr);
    // The picture does have ink in the cell that 'A' takes without a list, but the list does not
    // name it, so there is no record.
    EXPECT_EQ(loaded.GetGlyph('A'), nullptr);
    // "\n" has a record, so it breaks the line: "x" lands on the next row.
    auto paper = Paper(8, 8);
    // DrawText returns the x where the last line ended. The second line starts again at 3 and "x"
    // adds 1, so the answer is 4.
    EXPECT_EQ(loaded.DrawText("!\nx", 3, 0, Whole(*paper), paper.get(), 0xFFFF), 4);
}

TEST_F(FontTest, CellsPastTheBottomOfAShortPictureAreEmptyGlyphs) {
    // The picture ends after cell 'B' (and half-way through 'C').
    std::vector<std::string> rows = HandFontRows(223);
    // 34 whole cells and one row more: 34 * 3 + 1 = 103 rows.
    rows.resize(static_cast<size_t>(('C' - 33) * kCellHeight + 1));
    dir.WriteFile("gfx/fonts/short.bmp", FontBmp(rows));
    auto font = std::make_unique<CFont>();
    ASSERT_TRUE(font->LoadFont("gfx\\fonts\\short.bmp", kCellHeight, nullptr));
    CFont& loaded = *font.release();
    EXPECT_EQ(loaded.GetGlyph('B')->width, 3);
    EXPECT_EQ(loaded.GetGlyph('C')->width, 6); // its one row inside
    // The one row left of 'C' is six pixels of shade 3, a single run: length 6 less one, then the
    // shade, 0x53. The rows outside the picture add no codes.
    EXPECT_EQ(loaded.GetGlyph('C')->codes, std::vector<uint8_t>({0x53}));
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int c = 'D'; c <= 255; ++c) {
        ASSERT_NE(loaded.GetGlyph(static_cast<unsigned char>(c)), nullptr);
        EXPECT_EQ(loaded.GetGlyph(static_cast<unsigned char>(c))->width, 1);
        EXPECT_TRUE(loaded.GetGlyph(static_cast<unsigned char>(c))->codes.empty());
    }
    auto paper = Paper(16, 4);
    // 2 for 'A', 6 for 'C' and 1 for each of the two empty glyphs make 10.
    EXPECT_EQ(loaded.DrawText("ACDz", 0, 0, Whole(*paper), paper.get(), 0xFFFF), 10);
}

TEST_F(FontTest, AMissingOrUnfitPictureIsReportedAndLeavesTheFontAlone) {
    // This one is a well-formed picture but has 24 bits a pixel, where the hand font has 8. Its
    // two rows of 6 bytes are padded to 8, hence the 16 bytes.
    dir.WriteFile("gfx/fonts/wide.bmp",
                  imagetest::MakeBmp(imagetest::BmpSpec(2, 2, 24, std::string(16, '\0'))));
    dir.WriteFile("gfx/fonts/junk.bmp", "not a picture");
    test::BoxRecorder boxes;
    for (const char* name :
         {"gfx\\fonts\\none.bmp", "gfx\\fonts\\wide.bmp", "gfx\\fonts\\junk.bmp"}) {
        SCOPED_TRACE(name);
        boxes.texts.clear();
        // The font can live on the stack because a failed load does not enter it into g_fonts,
        // which would otherwise delete it later.
        CFont font;
        EXPECT_FALSE(font.LoadFont(name, kCellHeight, nullptr));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(std::string("didnt find FONT : ") + name), std::string::npos);
        EXPECT_EQ(g_fonts.Get(name), nullptr);
        EXPECT_EQ(font.GetGlyph('A'), nullptr);
    }
}

TEST_F(FontTest, ColourMarkupSetsTheInkAndClampsEachChannel) {
    CFont& font = HandFont();
    struct Case {
        const char* text;
        int32_t r, g, b;
    };
    // The three digits stand for blue, green and red in that order, each times 32: "077" gives
    // blue 0, green 224 and red 224. '9' would be 288 and is held at 255; '/' is one below '0', so
    // it gives -32 and is held at 0. Literals are split after \xA7 where a digit follows, because
    // a hex escape would swallow it.
    const Case cases[] = {
        {"%077A", 224, 224, 0},
        {"\xA7YA", 255, 189, 0},
        {"\xA7WA", 255, 255, 255},
        {"\xA7"
         "077A",
         224, 224, 0},
        {"%/9/A", 0, 255, 0},
        {"%999A", 255, 255, 255},
        {"%\x01\x01\x01"
         "A",
         0, 0, 0},
    };
    for (int32_t format : kFormats) {
        FormatScope scope(format);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(imagetest::FormatName(format)) + " " + c.text);
            auto paper = Paper(8, 4);
            // The ink passed in must be replaced by the markup's colour. The result is 1 + 2 = 3,
            // so the code itself takes no room.
            EXPECT_EQ(font.DrawText(c.text, 1, 1, Whole(*paper), paper.get(), 0x0001), 3);
            uint16_t ink = CGraphicsBase::RgbToPixel(c.r, c.g, c.b);
            EXPECT_EQ(PixelAt(*paper, 1, 1), ink);
            // The far corner of the 2 x 3 block that starts at (1, 1).
            EXPECT_EQ(PixelAt(*paper, 2, 3), ink);
            EXPECT_EQ(PixelAt(*paper, 3, 1), kPaper);
            EXPECT_EQ(PixelAt(*paper, 0, 1), kPaper);
        }
    }
}

TEST_F(FontTest, MarkupCutShortByTheEndOfTheTextEndsTheText) {
    CFont& font = HandFont();
    // The tails stop at different places inside a code: after the sign, and after one or two of
    // its digits.
    for (const char* tail : {"%", "%0", "%07", "\xA7",
                             "\xA7"
                             "0",
                             "|", "\\"}) {
        SCOPED_TRACE(tail);
        // Code that looked for the missing digits would read outside this allocation.
        ExactText text(std::string("A") + tail);
        auto paper = Paper(12, 4);
        // The end of the line is 2, the width of 'A' alone; the broken code adds neither ink nor
        // advance.
        EXPECT_EQ(font.DrawText(text.View(), 0, 0, Whole(*paper), paper.get(), 0xFFFF), 2);
        EXPECT_EQ(PixelAt(*paper, 0, 0), 0xFFFF);
        for (int32_t x = 2; x < 12; ++x)
            EXPECT_EQ(PixelAt(*paper, x, 0), kPaper) << x;
        EXPECT_GE(font.GetTextWidth(text.View()), 2);
        EXPECT_EQ(font.CountWrappedLines(text.View(), 100), 1);
    }
}

TEST_F(FontTest, TabStopsAreAbsoluteAndLinesReturnToTheStart) {
    CFont& font = HandFont();
    auto paper = Paper(24, 8);
    // "CCC" reaches x = 20; "|12" moves back to 12 whatever came before.
    EXPECT_EQ(font.DrawText("CCC|12A", 2, 0, Whole(*paper), paper.get(), 0xFFFF), 14);
    // The 'A' begins at column 12 of the picture. If the stop were counted from the line's start
    // at 2, it would begin at 14.
    EXPECT_EQ(PixelAt(*paper, 12, 0), 0xFFFF);
    EXPECT_EQ(PixelAt(*paper, 13, 2), 0xFFFF);
    // A "|" without a number moves nothing: "x" is an ordinary glyph.
    EXPECT_EQ(font.DrawText("|x", 0, 0, Whole(*paper), paper.get(), 0xFFFF), 1);
    // "\n" (two characters) breaks the line; "\\" with another character
    // draws that one.
    auto lines = Paper(8, 8);
    // The second line starts at x = 1 again and one cell height lower, at y = 4. 'A' and 'B' take
    // 2 + 3 there, so it ends at 6.
    EXPECT_EQ(font.DrawText("C\\nA\\B", 1, 1, Whole(*lines), lines.get(), 0xFFFF), 6);
    EXPECT_EQ(PixelAt(*lines, 1, 4), 0xFFFF);
    EXPECT_EQ(PixelAt(*lines, 3, 4), 0xFFFF); // the B
    // Column 4 lies inside the advance of 'B', whose stroke fills column 3 alone.
    EXPECT_EQ(PixelAt(*lines, 4, 4), kPaper);
    // Fonts without a record for 10 skip it.
    EXPECT_EQ(font.DrawText("A\nA", 0, 0, Whole(*lines), lines.get(), 0xFFFF), 4);
}

TEST_F(FontTest, AGlyphCrossingTheClipIsNotDrawnAndTheNextStartsAfterIt) {
    CFont& font = HandFont();
    auto paper = Paper(12, 6);
    // The right edge 5 is exclusive. The glyphs start at 0, 2, 4 and 6; the third would need
    // columns 4 and 5, so it is left out whole.
    Rect clip{0, 0, 5, 6};
    // The result still counts the glyphs that were not drawn: 4 * 2 = 8.
    EXPECT_EQ(font.DrawText("AAAA", 0, 0, clip, paper.get(), 0xFFFF), 8);
    EXPECT_EQ(PixelAt(*paper, 3, 0), 0xFFFF);
    EXPECT_EQ(PixelAt(*paper, 4, 0), kPaper);
    EXPECT_EQ(PixelAt(*paper, 6, 0), kPaper);
    // Below the clip's bottom, and a clip larger than the picture.
    auto low = Paper(4, 4);
    // Rows 2 to 4 would be needed and the picture ends after row 3, so nothing is drawn while the
    // advance stays 2.
    EXPECT_EQ(font.DrawText("A", 0, 2, Whole(*low), low.get(), 0xFFFF), 2);
    EXPECT_EQ(imagetest::Pixels16(*low), imagetest::Pixels16(*Paper(4, 4)));
    // The picture's own edge limits a larger clip: a glyph at column 3 would need column 4, which
    // a picture 4 wide does not have.
    EXPECT_EQ(font.DrawText("AA", 3, 0, Rect{-50, -50, 50, 50}, low.get(), 0xFFFF), 7);
    EXPECT_EQ(PixelAt(*low, 3, 0), kPaper);
}

TEST_F(FontTest, ShadowsFallBelowRightAndInkOverwritesThem) {
    CFont& font = HandFont();
    for (int32_t format : kFormats) {
        FormatScope scope(format);
        auto paper = Paper(6, 6);
        font.DrawTextLeftShadowed("B", 1, 1, paper.get(), 0xFFFF);
        // The print call sets this field itself. The plain print at the end of the loop must put
        // it back to 0, so one call's shadow does not carry over to the next.
        EXPECT_EQ(font.shadow, 1);
        for (int32_t y = 1; y <= 3; ++y) {
            EXPECT_EQ(PixelAt(*paper, 1, y), 0xFFFF);
            // The shadow is black and lies one pixel right and one down: the stroke at x = 1, rows
            // 1 to 3, throws it to x = 2, rows 2 to 4.
            EXPECT_EQ(PixelAt(*paper, 2, y + 1), 0x0000);
        }
        EXPECT_EQ(PixelAt(*paper, 2, 1), kPaper);
        // A block's own ink covers the shadows inside it.
        auto block = Paper(6, 6);
        font.DrawTextLeftShadowed("A", 0, 0, block.get(), 0xFFFF);
        // Pixel (1, 1) is the block's own ink and also the place of the shadow of (0, 0). Ink has
        // to win, or solid letters would get black holes.
        EXPECT_EQ(PixelAt(*block, 1, 1), 0xFFFF);
        EXPECT_EQ(PixelAt(*block, 2, 3), 0x0000);
        EXPECT_EQ(PixelAt(*block, 0, 3), kPaper);
        font.DrawTextLeft("A", 4, 0, block.get(), 0xFFFF);
        EXPECT_EQ(font.shadow, 0);
    }
}

// With 8 bits a pixel the ink colour is not used: the glyph's shade is written as the index, 15
// for 'A' and 9 for 'B', and the shadow is 0.
TEST_F(FontTest, EightBitDestinationsTakeTheShade) {
    CFont& font = HandFont();
    CImage indices(8, 4, 8, kImageMemory);
    font.DrawTextLeftShadowed("AB", 0, 0, &indices, 0xFFFF);
    EXPECT_EQ(indices.pixels[0], 15);
    EXPECT_EQ(indices.pixels[2], 9);
    // Row 2 of the stroke of 'B', where the shadow of 'A' would also fall, keeps its shade 9. The
    // next check is one right and one down from it and finds the shadow.
    EXPECT_EQ(indices.pixels[indices.pitch * 2 + 2], 9);
    EXPECT_EQ(indices.pixels[indices.pitch * 3 + 3], 0);
}

// Calls the six print methods through one member pointer, so they must keep the same signature.
// The given x is 10: left starts there, centred at 10 - 5 / 2 = 8, right at 10 - 5 = 5. The result
// is the right end of the text.
TEST_F(FontTest, AlignedPrintsPlaceTheLeftEdge) {
    CFont& font = HandFont();
    struct Case {
        int32_t (CFont::*print)(std::string_view, int32_t, int32_t, CImageBase*, uint16_t,
                                const Rect*);
        int32_t left;
    };
    // "AB": width 5.
    const Case cases[] = {{&CFont::DrawTextLeft, 10},           {&CFont::DrawTextCentred, 8},
                          {&CFont::DrawTextRight, 5},           {&CFont::DrawTextLeftShadowed, 10},
                          {&CFont::DrawTextCentredShadowed, 8}, {&CFont::DrawTextRightShadowed, 5}};
    for (const Case& c : cases) {
        auto paper = Paper(20, 4);
        EXPECT_EQ((font.*c.print)("AB", 10, 0, paper.get(), 0xFFFF, nullptr), c.left + 5);
        EXPECT_EQ(PixelAt(*paper, c.left, 0), 0xFFFF);
        // The column just before the text must be untouched, which catches a start one pixel too
        // far left.
        EXPECT_EQ(PixelAt(*paper, c.left - 1, 0), kPaper);
    }
}

TEST_F(FontTest, PictureGlyphsStandInForTheirCharacter) {
    CFont& font = HandFont();
    // The picture file stores a pixel as blue, green, red, so the bytes 50, 180, 230 below are
    // this same colour.
    const uint16_t gold = CGraphicsBase::RgbToPixel(230, 180, 50);
    std::string rows;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            rows += imagetest::Bytes({50, 180, 230});
    dir.WriteFile("coin.bmp", imagetest::MakeBmp(imagetest::BmpSpec(4, 3, 24, rows)));
    EXPECT_TRUE(font.SetPictureGlyph("coin.bmp", '$'));
    EXPECT_EQ(font.GetGlyph('$')->width, 4);
    // The picture's width of 4 replaces that of the character: 2 + 4 + 2 = 8.
    EXPECT_EQ(font.GetTextWidth("A$A"), 8);
    auto paper = Paper(12, 4);
    EXPECT_EQ(font.DrawText("A$A", 0, 0, Whole(*paper), paper.get(), 0xFFFF), 8);
    // The picture covers columns 2 to 5 and keeps its own colour, although the ink passed in is
    // white.
    EXPECT_EQ(PixelAt(*paper, 2, 0), gold);
    EXPECT_EQ(PixelAt(*paper, 5, 2), gold);
    EXPECT_EQ(PixelAt(*paper, 6, 0), 0xFFFF);
    // A second picture replaces the first; the picture is the font's own.
    EXPECT_FALSE(font.SetPictureGlyph("missing.bmp", '$'));
    // After a failed replacement the old picture is gone too: the character stays, with width 0.
    EXPECT_EQ(font.GetGlyph('$')->width, 0);
}

TEST_F(FontTest, WidthsCountGlyphsAndSkipMarkup) {
    CFont& font = HandFont();
    struct Case {
        const char* text;
        int32_t width;
    };
    // A line break adds nothing and does not restart the count, so "A\nB" is 2 + 3 = 5. A tab stop
    // is not applied here: "|12" counts as three empty glyphs of width 1. A character without a
    // record, such as 1, counts a whole cell, while carriage return and line feed count nothing. A
    // colour sign before an unknown letter skips three characters, as it does before digits.
    const Case cases[] = {
        {"", 0},    {"A\nB", 5}, {"A\\nB", 5}, {"%077A", 2},         {"\xA7YA", 2}, {"\xA7x12A", 2},
        {"A B", 6}, {"|12", 3},  {"\\A", 2},   {"\x01", kCellWidth}, {"AB\r\n", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.GetTextWidth(c.text), c.width) << c.text;
}

TEST_F(FontTest, WrappedLinesBreakAtSpacesAndInsideLongWords) {
    CFont& font = HandFont();
    struct Case {
        const char* text;
        int32_t width;
        int32_t lines;
    };
    // With a width of 5, "A A" fits exactly, 2 + 1 + 2, so the third 'A' starts line two. Ten
    // letters without a space are cut after every second one, giving 5 lines. A break at the very
    // end opens no new line, and colour codes take no width.
    const Case cases[] = {
        {"", 5, 0},      {"A", 5, 1},         {"AAAA", 5, 2},   {"AAAAAAAAAA", 5, 5},
        {"A A A", 5, 2}, {"A\nA", 5, 2},      {"A\n", 5, 1},    {"A\\nA\\nA", 50, 3},
        {"A ", 5, 0},    {"%077AA AA", 5, 2}, {"\xA7YA", 5, 1}, {"AA AA AA", 100, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.CountWrappedLines(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

// A player's name through ShownName, whatever markup it holds, is one row
// of the characters kept, in the colour it is drawn in: no colour code, no
// column sign, no line break acts.
TEST_F(FontTest, ANameThroughShownNameDrawsAsOneRowOfItsOwnCharacters) {
    CFont& font = HandFont();
    const uint16_t ink = 0xFFFF;
    for (const std::string name : {"AB%900CA", "A|20BC", "A\\nB\nC\rA",
                                   "\xA7YAB\xA7"
                                   "123C",
                                   "AB\\",
                                   "%s<&>\"A\\n|\xE9"
                                   "B",
                                   "A\x85"
                                   "B\x9B"
                                   "C"}) {
        SCOPED_TRACE(name);
        // Two routes are compared: the shown form goes through the markup reader, while the
        // expected width is added up from the glyphs of the cleaned name.
        const std::string shown = ShownName(name);
        int32_t width = 0;
        for (const char c : CleanPeerName(name, name.size()))
            width += font.GetGlyph(static_cast<unsigned char>(c))->width;
        // Three lines high, so that a line break that took effect would leave its ink inside the
        // picture, where the row check below finds it.
        auto paper = Paper(100, 3 * kCellHeight);
        EXPECT_EQ(font.DrawText(shown, 0, 0, Whole(*paper), paper.get(), ink), width);
        EXPECT_EQ(font.GetTextWidth(shown), width);
        // The width of 1000 is far more than these names need, so a second line could come from
        // nothing but a break.
        EXPECT_EQ(font.CountWrappedLines(shown, 1000), 1);
        for (int32_t y = 0; y < paper->height; ++y)
            for (int32_t x = 0; x < paper->width; ++x) {
                const uint16_t pixel = PixelAt(*paper, x, y);
                if (pixel != kPaper) {
                    // A colour code that took effect would show here as a pixel that is neither
                    // paper nor ink.
                    EXPECT_EQ(pixel, ink) << x << "," << y;
                    EXPECT_LT(y, kCellHeight) << x << "," << y;
                }
            }
    }
}

// The demo world's seven fonts, as the start-up loads them.
struct DemoFont {
    // The path, the cell height to load it with, and whether '$' gets the coin picture.
    const char* file;
    int32_t height;
    bool coin;
};
const DemoFont kDemoFonts[] = {
    {"gfx\\fonts\\garamond14.bmp", 14, true},      {"gfx\\fonts\\garamond14bold.bmp", 14, true},
    {"gfx\\fonts\\garamond24bold.bmp", 24, false}, {"gfx\\fonts\\arial10.bmp", 10, false},
    {"gfx\\fonts\\garamond20bold.bmp", 20, true},  {"gfx\\fonts\\garamond18bold.bmp", 18, false},
    {"gfx\\fonts\\arial8.bmp", 8, false},
};

// Makes the demo world the current folder while it lives. The old folder is noted before the
// change and restored at the end. The path cache is dropped on both moves, because a relative path
// means another file once the folder has changed. It cannot be copied, since a copy would clear
// the fonts and change the folder a second time.
class InDemoWorld {
public:
    InDemoWorld() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(test::DemoWorldDir());
        platform::ForgetPathCache();
    }
    ~InDemoWorld() {
        g_fonts.DeleteAll();
        std::filesystem::current_path(m_previous);
        platform::ForgetPathCache();
    }
    InDemoWorld(const InDemoWorld&) = delete;
    InDemoWorld& operator=(const InDemoWorld&) = delete;

private:
    std::filesystem::path m_previous;
};

TEST(DemoFontTest, EveryDemoFontDrawsMarkupTabsLinesAndCoins) {
    InDemoWorld world;
    imagetest::GoldenFile golden("fonts");
    for (int32_t format : kFormats) {
        FormatScope scope(format);
        for (const DemoFont& demo : kDemoFonts) {
            SCOPED_TRACE(demo.file);
            // Handed to g_fonts by the load below, so nothing deletes it here.
            CFont* font = new CFont;
            ASSERT_TRUE(font->LoadFont(demo.file, demo.height, nullptr));
            if (demo.coin) {
                EXPECT_TRUE(font->SetPictureGlyph("gfx\\fonts\\additional\\coin.bmp", '$'));
            }
            // Shows that the widths come from the glyphs and not from the cell, which is the same
            // for both letters.
            EXPECT_GT(font->GetGlyph('W')->width, font->GetGlyph('i')->width);

            // Two lines of text with a row above for the start at y = 1 and a row below for the
            // shadow.
            CImage paper(80, demo.height * 2 + 2, 16, kImageMemory);
            paper.Fill(CGraphicsBase::RgbToPixel(40, 60, 90));
            uint16_t ink = CGraphicsBase::RgbToPixel(255, 255, 255);
            // One text passes through coin, both colour signs, a tab stop and a line break, so a
            // change in any of them alters the picture. In fonts without the coin '$' stays the
            // font's own glyph.
            font->DrawTextLeftShadowed("5$ %077Gold \xA7Yyear|56\xA7Wok\\nTwo lines", 1, 1, &paper,
                                       ink);
            golden.Check(std::string(imagetest::FormatName(format)) + " " + demo.file, paper);

            // Wrapping: a long word breaks, words move whole.
            int32_t word = font->GetTextWidth("Ducats");
            // The room is one word and 2 pixels, too little for a second word, so that one moves
            // down whole. With half a word's room the word itself has to be cut.
            EXPECT_EQ(font->CountWrappedLines("Ducats Ducats", word + 2), 2);
            EXPECT_GE(font->CountWrappedLines("Ducats", word / 2), 2);
        }
        // Dropping the fonts before the format changes makes the next pass load them again, coins
        // included, under its own format.
        g_fonts.DeleteAll();
    }
}

// The rows of the cell that hold ink when the text is drawn alone at (0, 0).
struct InkRows {
    // -1 stands for no ink found, so a text that draws nothing leaves both at -1.
    int32_t top = -1;
    int32_t bottom = -1; // the last row with ink
    std::vector<uint16_t> pixels;
};

// Draws white on a black picture one cell high, so a pixel other than 0 is ink. Rows are visited
// from the top: the first with ink sets top, and bottom is overwritten until the last one. The
// whole picture is kept, so two results can be compared pixel by pixel.
InkRows InkOf(CFont& font, const char* text) {
    CImage paper(400, font.cellHeight, 16, kImageMemory);
    paper.Fill(0);
    font.DrawTextLeft(text, 0, 0, &paper, 0xFFFF);
    InkRows ink;
    for (int32_t y = 0; y < paper.height; ++y)
        for (int32_t x = 0; x < paper.width; ++x) {
            ink.pixels.push_back(PixelAt(paper, x, y));
            if (ink.pixels.back() == 0)
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

// What a player must tell apart in every font: "t" from "c", "(" from "{",
// "1" from "l" and "2" from "1"; digits as tall as capitals (lining, so
// "2,000" never reads as "1,000"); brackets whole, and the tallest
// characters filling most of the cell. A picture of every font at its size shows
// the hard characters (golden font_samples.bmp).
TEST(DemoFontTest, EveryDemoFontKeepsTheHardCharactersWholeAndApart) {
    InDemoWorld world;
    // The sheet is split as 565 further down, so it has to be drawn in that format.
    FormatScope scope(kPixelFormat565);
    constexpr int32_t kWidth = 120;
    int32_t height = 0;
    // Adds up one line for each font with 2 rows between, the same step by which y moves on in the
    // loop below.
    for (const DemoFont& demo : kDemoFonts)
        height += demo.height + 2;
    CImage sheet(kWidth, height, 16, kImageMemory);
    sheet.Fill(CGraphicsBase::RgbToPixel(30, 40, 70));
    int32_t y = 1;
    for (const DemoFont& demo : kDemoFonts) {
        SCOPED_TRACE(demo.file);
        CFont* font = new CFont;
        ASSERT_TRUE(font->LoadFont(demo.file, demo.height, nullptr));
        font->DrawTextLeft("tc1({})[]2", 2, y, &sheet, CGraphicsBase::RgbToPixel(255, 255, 255));
        y += demo.height + 2;

        const InkRows t = InkOf(*font, "t");
        const InkRows c = InkOf(*font, "c");
        // Rows count downwards, so a smaller top is higher.
        EXPECT_LT(t.top, c.top) << "\"t\" rises above the x-height";
        for (auto [a, b] :
             {std::pair{"t", "c"}, {"(", "{"}, {")", "}"}, {"1", "l"}, {"1", "2"}, {"[", "("}})
            EXPECT_NE(InkOf(*font, a).pixels, InkOf(*font, b).pixels) << a << " and " << b;
        const InkRows capital = InkOf(*font, "H");
        for (const char* digit : {"1", "2", "0"}) {
            EXPECT_EQ(InkOf(*font, digit).top, capital.top) << digit;
            EXPECT_EQ(InkOf(*font, digit).bottom, capital.bottom) << digit;
        }
        for (const char* bracket : {"(", "{", "[", ")", "}", "]"}) {
            const InkRows ink = InkOf(*font, bracket);
            // A bracket must start no lower than the capital "H" and reach below its foot; one cut
            // off at the cell's edge would fail this.
            EXPECT_LE(ink.top, capital.top) << bracket;
            EXPECT_GT(ink.bottom, capital.bottom) << bracket;
        }
        // The small fonts fill their cells; the larger ones keep a line's
        // width to what the screens are laid out for and a little leading.
        const InkRows tallest = InkOf(*font, "Hdlb([{|}])gjpqy");
        // Up to height 10 at most two rows may stay empty: 8 of 10, 6 of 8. Above that three
        // quarters suffice, rounded down: 18 of 24, 10 of 14.
        EXPECT_GE(tallest.bottom - tallest.top + 1,
                  demo.height <= 10 ? demo.height - 2 : demo.height * 3 / 4);
    }
    g_fonts.DeleteAll();

    // The comparison takes 8 bits a channel, so each is stretched from its own range, 31 for red
    // and blue and 63 for green. Full values come out as 255, and a red of 16 becomes 16 * 255 /
    // 31 = 131.
    test::Picture picture;
    picture.width = sheet.width;
    picture.height = sheet.height;
    for (int32_t row = 0; row < sheet.height; ++row)
        for (int32_t x = 0; x < sheet.width; ++x) {
            const PixelChannels channels = SplitPixel(PixelAt(sheet, x, row), kPixelFormat565);
            picture.rgb.push_back(static_cast<uint8_t>(channels.r * 255 / 31));
            picture.rgb.push_back(static_cast<uint8_t>(channels.g * 255 / 63));
            picture.rgb.push_back(static_cast<uint8_t>(channels.b * 255 / 31));
        }
    const std::string failure = test::CompareWithGolden(
        picture, ORV_ENGINE_GOLDEN_DIR, test::FailureFolder().string(), "font_samples");
    // An empty text means the pictures agree; otherwise it says what differs.
    EXPECT_TRUE(failure.empty()) << failure;
}

} // namespace
