/*
 * Loads bitmap fonts, then measures, draws and wraps text that carries inline markup. LoadFont
 * cuts an 8-bit picture into cells stacked from top to bottom, and each cell becomes a run-length
 * coded glyph that DrawGlyph later unpacks straight into the destination. Colour codes, backslash
 * escapes and line breaks are parsed separately by GetTextWidth, CountWrappedLines and DrawText,
 * so a change to the markup has to be made in all three. The aligned drawing calls go through
 * Print, which sets the shadow state that DrawGlyph reads.
 */
#include "engine/Font.h"

#include <algorithm>
#include <limits>

#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/FontWitness.h"
#include "engine/Image.h"
#include "engine/ImageAccess.h"
#include "engine/Sprite.h"
#include "platform/Files.h"

CStringDictionary<CFont> g_fonts;
void (*g_fontTextWitness)(std::string_view text) = nullptr;
// Encode only adds to this total, so encoding a character again counts it again.
uint64_t g_fontGlyphBytes = 0;

namespace {

constexpr unsigned char kSection = 0xA7; // the colour sign of the code page

bool IsLineBreak(unsigned char c) {
    return c == 10 || c == 13;
}

// A colour digit of the markup: (d - 48) x 32, held to a channel.
int32_t MarkupChannel(char digit) {
    // The digit '7' gives 224, while '8' would give 256 and is held to 255. Characters below '0'
    // give 0.
    return std::clamp((static_cast<unsigned char>(digit) - 48) * 32, 0, 255);
}

// The colour of "%" d1 d2 d3 at text[at + 1 ..]; the caller checked that
// the three characters are there.
uint16_t MarkupColour(std::string_view text, size_t at) {
    // The digits are passed in reverse: the third one after the sign is the first argument and the
    // first one is the last.
    return CGraphicsBase::RgbToPixel(MarkupChannel(text[at + 3]), MarkupChannel(text[at + 2]),
                                     MarkupChannel(text[at + 1]));
}

// The characters a colour code starting at text[at] ("\xA7" or "%") takes.
size_t ColourCodeLength(std::string_view text, size_t at) {
    if (static_cast<unsigned char>(text[at]) == kSection && at + 1 < text.size() &&
        (text[at + 1] == 'Y' || text[at + 1] == 'W'))
        return 2;
    // Answers 4 even when fewer characters are left. The measuring loops then simply end past the
    // text, while DrawText checks the remaining length itself.
    return 4;
}

// The decimal number at text[at] as "%d" reads it (blanks, a sign, digits,
// held to 32 bits); the characters taken, 0 when there is no number.
size_t ReadNumber(std::string_view text, size_t at, int32_t& value) {
    size_t i = at;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    size_t digits = i;
    int64_t number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Capped at every digit, so a long row of digits cannot overflow: even 2^32 times ten plus
        // nine fits in 64 bits. The clamp below then brings the value into 32 bits, so
        // "99999999999" reads as 2147483647.
        number = std::min<int64_t>(number * 10 + (text[i] - '0'), int64_t{1} << 32);
        ++i;
    }
    // Without digits the value is left alone and nothing counts as taken, not even blanks or a
    // sign already passed.
    if (i == digits)
        return 0;
    number = negative ? -number : number;
    value = static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    return i - at;
}

// Rectangles that do not meet give a left beyond the right or a top beyond the bottom. No glyph
// passes DrawText's bounds test against such a result.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

} // namespace

// CFontGlyph --------------------------------------------------------------------

void CFontGlyph::Encode(int32_t pitch, int32_t cellWidth, int32_t cellHeight,
                        const uint8_t* pixels) {
    // Works in two passes: the first finds the rightmost column with ink in any row, the second
    // codes only the columns up to it. The glyph's width is thus its ink width, which makes the
    // font proportional although the cells are equally wide.
    codes.clear();
    int32_t inkWidth = 0;
    for (int32_t row = 0; row < cellHeight; ++row) {
        const uint8_t* line = pixels + static_cast<size_t>(row) * pitch;
        // Scans from the right and only as far as the widest row so far, since a narrower row
        // cannot change the result.
        for (int32_t col = cellWidth - 1; col >= inkWidth; --col)
            if (line[col] < 255) {
                inkWidth = col + 1;
                break;
            }
    }
    // A cell without ink, or with no rows at all, gets width 1 and no codes, so it draws nothing
    // but still moves the pen.
    if (inkWidth == 0) {
        width = 1;
        g_fontGlyphBytes += 8;
        return;
    }
    width = static_cast<uint16_t>(std::min(inkWidth, 0xFFFF));

    // A pixel continues the open run only when its value (255 read as 0)
    // equals the run's shade and the run holds fewer than 16 pixels.
    int32_t runShade = 0;
    // Each code holds the run length less one in its high four bits and the shade in its low four.
    // Twenty pixels of shade 3 become 0xF3 for sixteen of them and 0x33 for the other four. Runs
    // go on from one row into the next, so the decoder must use the same width.
    int32_t runLength = 0;
    for (int32_t row = 0; row < cellHeight; ++row) {
        const uint8_t* line = pixels + static_cast<size_t>(row) * pitch;
        for (int32_t col = 0; col < width; ++col) {
            int32_t value = line[col] == 255 ? 0 : line[col];
            if (runLength > 0 && value == runShade && runLength < 16) {
                ++runLength;
                continue;
            }
            if (runLength > 0)
                codes.push_back(static_cast<uint8_t>((runLength - 1) << 4 | runShade));
            runShade = value & 15;
            runLength = 1;
        }
    }
    if (runLength > 0)
        codes.push_back(static_cast<uint8_t>((runLength - 1) << 4 | runShade));
    g_fontGlyphBytes += codes.size() + 8;
}

// CFont: loading ----------------------------------------------------------------

CFont::CFont() = default;
CFont::~CFont() = default;

// The picture's full width is the cell width, and entry k of the character list takes the rows
// from k x height on. With a height of 12, the third character starts at row 24. Without a list
// the cells stand for the codes 33 to 255 in order.
bool CFont::LoadFont(const std::string& name, int32_t height, const char* characters) {
    CBitmap picture;
    if (!platform::GameFileExists(name) || !picture.LoadBmp(name) || picture.bitsPerPixel != 8) {
        CriticalError("didnt find FONT : %s\n", name.c_str());
        return false;
    }
    // Reached only once the picture has proved usable, so a failed load leaves the glyphs of an
    // earlier one in place.
    for (auto& glyph : glyphs)
        glyph.reset();
    fileName = name;
    cellWidth = picture.width;
    cellHeight = std::max(height, 0);
    glyphs[' '] = std::make_unique<CFontGlyph>();
    // The space has no cell in the default list; it gets a sixth of the cell width, so 4 for a
    // cell of 24.
    glyphs[' ']->width = static_cast<uint16_t>(std::min(cellWidth / 6, 0xFFFF));

    std::string_view list;
    std::string allGlyphs;
    if (characters) {
        list = characters;
    } else {
        for (int c = 33; c <= 255; ++c)
            allGlyphs += static_cast<char>(c);
        list = allGlyphs;
    }
    const int64_t rowsPerCell = cellHeight;
    for (size_t k = 0; k < list.size(); ++k) {
        auto glyph = std::make_unique<CFontGlyph>();
        // Cells past the bottom of the picture are empty; a cell cut by it
        // has only its rows inside.
        int64_t top = static_cast<int64_t>(k) * rowsPerCell;
        int64_t rows = std::clamp<int64_t>(picture.height - top, 0, rowsPerCell);
        if (rows > 0)
            glyph->Encode(picture.pitch, picture.width, static_cast<int32_t>(rows),
                          picture.pixels + static_cast<size_t>(top) * picture.pitch);
        else
            glyph->Encode(picture.pitch, picture.width, 0, nullptr);
        glyphs[static_cast<unsigned char>(list[k])] = std::move(glyph);
    }
    // Registered under the file name as passed in, and only after the glyphs are in place.
    g_fonts.Insert(fileName, this);
    return true;
}

bool CFont::SetPictureGlyph(const std::string& imageFile, unsigned char character) {
    auto sprite = std::make_unique<CSprite>(imageFile);
    sprite->MakeImagePrivate();
    // DrawText skips a character without an entry in glyphs before it looks for a picture, so the
    // entry must exist even if the font never had this character. Its width is also what moves the
    // pen.
    if (!glyphs[character])
        glyphs[character] = std::make_unique<CFontGlyph>();
    glyphs[character]->width = static_cast<uint16_t>(std::clamp(sprite->GetWidth(), 0, 0xFFFF));
    // Asked before the move below, which leaves sprite empty. The picture is installed whatever
    // the answer.
    bool hasPixels = sprite->image && sprite->image->pixels;
    pictureGlyphs[character] = std::move(sprite);
    return hasPixels;
}

// CFont: measuring ----------------------------------------------------------------

int32_t CFont::SpaceAdvance() const {
    return glyphs[' '] ? glyphs[' ']->width : cellWidth;
}

int32_t CFont::Advance(unsigned char c) const {
    if (c == ' ')
        return SpaceAdvance();
    // A character without a glyph measures as a full cell.
    return glyphs[c] ? glyphs[c]->width : cellWidth;
}

// Colour codes and line breaks add no width, and an escape counts only the character it shows. The
// sum does not restart at a line break, so text of several lines gives the total of them all.
int32_t CFont::GetTextWidth(std::string_view text) const {
    int64_t width = 0;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == kSection || c == '%') {
            i += ColourCodeLength(text, i);
        } else if (IsLineBreak(c)) {
            ++i;
        } else if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] != 'n')
                width += Advance(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            width += Advance(c);
            ++i;
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max()));
}

// Counts greedily. With letters 10 wide, a space of 4 and a width of 35, "ab cd" reaches 44 at the
// "d"; the word "cd" moves down with its 20 and the answer is 2. A line may fill the width
// exactly.
int32_t CFont::CountWrappedLines(std::string_view text, int32_t width) const {
    int32_t count = 0;
    int64_t lineWidth = 0;
    int64_t wordWidth = 0;
    bool wordOpen = false;
    bool lineHasSpace = false;
    auto endLine = [&] {
        ++count;
        wordOpen = false;
        wordWidth = 0;
        lineWidth = 0;
        lineHasSpace = false;
    };
    auto addCharacter = [&](unsigned char c) {
        int32_t advance = Advance(c);
        lineWidth += advance;
        wordWidth += advance;
        wordOpen = true;
        if (lineWidth <= width)
            return;
        // With no space on the line there is nowhere earlier to break, so only this character
        // moves down. Otherwise wordWidth already holds the whole word, this character included,
        // and all of it moves.
        if (!lineHasSpace)
            wordWidth = advance; // the word breaks before this character
        lineWidth = wordWidth;
        ++count;
        lineHasSpace = false;
    };
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == kSection || c == '%') {
            i += ColourCodeLength(text, i);
        } else if (IsLineBreak(c)) {
            endLine();
            ++i;
        } else if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == 'n')
                endLine();
            else if (i + 1 < text.size())
                addCharacter(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else if (c == ' ') {
            wordOpen = false;
            wordWidth = 0;
            // A space never wraps by itself, even past the edge; the next visible character then
            // causes the break.
            lineWidth += SpaceAdvance();
            lineHasSpace = true;
            ++i;
        } else {
            addCharacter(c);
            ++i;
        }
    }
    // The last line counts only while a word is open: a text that ends in a
    // space or a line break adds no line.
    return wordOpen ? count + 1 : count;
}

// CFont: drawing ----------------------------------------------------------------

void CFont::DrawGlyph(const CFontGlyph& glyph, int32_t x, int32_t y, CImageBase& destination,
                      uint16_t colour) const {
    // Walks the codes in the row order Encode wrote them, with col and row as the place inside the
    // glyph. A width of 0 must leave early, since the skip below divides by it.
    CPixelAccess access(destination);
    const PixelView& view = access.view;
    const int32_t width = glyph.width;
    if (!view.pixels || width <= 0)
        return;
    const bool wide = destination.bytesPerPixel == 2;
    const bool withShadow = shadow != 0;
    int32_t col = 0;
    int32_t row = 0;
    for (uint8_t code : glyph.codes) {
        int32_t run = (code >> 4) + 1;
        int32_t shade = code & 15;
        if (shade == 0) {
            // Shade 0 is transparent, so its run is skipped in one step. With a width of 5, a run
            // of 9 from column 3 reaches 12, which is two rows down at column 2.
            col += run;
            row += col / width;
            col %= width;
        } else {
            for (; run > 0; --run) {
                if (row >= cellHeight)
                    return;
                // The caller placed the glyph wholly inside the picture.
                int32_t px = x + col;
                int32_t py = y + row;
                uint8_t* at = access.Row(py);
                // Two-byte pixels take the text colour for every shade but 0; other destinations
                // get the shade itself as the pixel value.
                if (wide)
                    StorePixel(at + px * 2, colour);
                else
                    at[px] = static_cast<uint8_t>(shade);
                // The shadow lies one pixel right and down, so it can leave the picture even when
                // the glyph does not. Ink at that spot belongs to the next row and is drawn later,
                // so it covers the shadow.
                if (withShadow && px + 1 < view.width && py + 1 < view.height) {
                    uint8_t* below = access.Row(py + 1);
                    if (wide)
                        StorePixel(below + (px + 1) * 2, 0);
                    else
                        below[px + 1] = 0;
                }
                if (++col == width) {
                    col = 0;
                    ++row;
                }
            }
        }
        if (row >= cellHeight)
            return;
    }
}

int32_t CFont::DrawText(std::string_view text, int32_t startX, int32_t startY, const Rect& clip,
                        CImageBase* destination, uint16_t colour) {
    // Called ahead of the destination test, so it also receives text that is not drawn.
    if (g_fontTextWitness)
        g_fontTextWitness(text);
    if (!destination)
        return startX;
    Rect bounds;
    {
        // This access ends with its block, before the drawing below opens others on the same
        // destination.
        CPixelAccess access(*destination);
        bounds = Intersect(clip, {0, 0, access.view.width, access.view.height});
    }
    // The pen runs in 64 bits: tab stops and long texts cannot overflow it.
    int64_t x = startX;
    int64_t y = startY;
    // The caller must have checked that glyphs[c] exists. A picture glyph is handed the bounds to
    // clip by, while a coded glyph is drawn only if it fits them whole. The pen moves on either
    // way, so clipped text keeps its spacing.
    auto drawCharacter = [&](unsigned char c) {
        const CFontGlyph& glyph = *glyphs[c];
        if (pictureGlyphs[c]) {
            if (x >= std::numeric_limits<int32_t>::min() &&
                x <= std::numeric_limits<int32_t>::max() &&
                y >= std::numeric_limits<int32_t>::min() &&
                y <= std::numeric_limits<int32_t>::max()) {
                CSprite& picture = *pictureGlyphs[c];
                picture.SetDestination(destination);
                picture.SetClipRectFrom(bounds);
                picture.SetPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
                picture.Draw(0);
            }
        } else if (x >= bounds.left && x + glyph.width <= bounds.right && y >= bounds.top &&
                   y <= int64_t{bounds.bottom} - cellHeight) {
            DrawGlyph(glyph, static_cast<int32_t>(x), static_cast<int32_t>(y), *destination,
                      colour);
        }
        x += glyph.width;
    };
    auto newLine = [&] {
        x = startX;
        y += cellHeight;
    };

    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Tested before the markup, so a markup sign or line break has its effect only in a font
        // with a glyph for that character.
        if (!glyphs[c]) {
            ++i;
            continue;
        }
        if (c == kSection && i + 1 < n && (text[i + 1] == 'Y' || text[i + 1] == 'W')) {
            // Changes the colour for the rest of this call only, since colour is the function's
            // own copy.
            colour = text[i + 1] == 'Y' ? colours::Orange() : colours::White();
            i += 2;
        } else if (c == kSection || c == '%') {
            if (n - i < 4)
                break; // a colour code cut short ends the text
            colour = MarkupColour(text, i);
            i += 4;
        } else if (c == '|') {
            // The number is an absolute column in the destination, not counted from startX: "|120"
            // puts the pen at 120. With no number after it, the bar alone is skipped.
            int32_t column = 0;
            size_t taken = ReadNumber(text, i + 1, column);
            if (taken > 0)
                x = column;
            i += 1 + taken;
        } else if (c == ' ') {
            x += SpaceAdvance();
            ++i;
        } else if (IsLineBreak(c)) {
            newLine();
            ++i;
            // Two break characters in a row make one new line, which keeps a carriage return and
            // line feed pair together.
            if (i < n && IsLineBreak(static_cast<unsigned char>(text[i])))
                ++i;
        } else if (c == '\\') {
            if (i + 1 >= n)
                break;
            unsigned char next = static_cast<unsigned char>(text[i + 1]);
            // Any other escaped character is drawn as it is, which is how a percent sign or a bar
            // can be shown without starting markup.
            if (next == 'n')
                newLine();
            else if (glyphs[next])
                drawCharacter(next);
            i += 2;
        } else {
            drawCharacter(c);
            ++i;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t CFont::Print(std::string_view text, int32_t left, int32_t y, CImageBase* destination,
                     uint16_t colour, const Rect* clip, bool withShadow) {
    if (!destination)
        return left;
    // Stored in the font and not reset afterwards, so a direct DrawText call draws with the shadow
    // setting of the last Print.
    shadow = withShadow ? 1 : 0;
    Rect whole{0, 0, destination->width, destination->height};
    return DrawText(text, left, y, clip ? *clip : whole, destination, colour);
}

int32_t CFont::DrawTextLeft(std::string_view text, int32_t x, int32_t y, CImageBase* destination,
                            uint16_t colour, const Rect* clip) {
    return Print(text, x, y, destination, colour, clip, false);
}

int32_t CFont::DrawTextCentred(std::string_view text, int32_t x, int32_t y, CImageBase* destination,
                               uint16_t colour, const Rect* clip) {
    // For x = 100 and a text 31 wide, drawing starts at 85, as the half is rounded down.
    return Print(text, x - GetTextWidth(text) / 2, y, destination, colour, clip, false);
}

int32_t CFont::DrawTextRight(std::string_view text, int32_t x, int32_t y, CImageBase* destination,
                             uint16_t colour, const Rect* clip) {
    return Print(text, x - GetTextWidth(text), y, destination, colour, clip, false);
}

int32_t CFont::DrawTextLeftShadowed(std::string_view text, int32_t x, int32_t y,
                                    CImageBase* destination, uint16_t colour, const Rect* clip) {
    return Print(text, x, y, destination, colour, clip, true);
}

int32_t CFont::DrawTextCentredShadowed(std::string_view text, int32_t x, int32_t y,
                                       CImageBase* destination, uint16_t colour, const Rect* clip) {
    return Print(text, x - GetTextWidth(text) / 2, y, destination, colour, clip, true);
}

int32_t CFont::DrawTextRightShadowed(std::string_view text, int32_t x, int32_t y,
                                     CImageBase* destination, uint16_t colour, const Rect* clip) {
    return Print(text, x - GetTextWidth(text), y, destination, colour, clip, true);
}

std::vector<std::string> WrapTextLines(const std::string& text, const CFont* font,
                                       int32_t wrapWidth) {
    // Without a font each byte counts as 1, so wrapWidth is then a number of characters.
    const auto widthOf = [font](const std::string& part) {
        return font ? font->GetTextWidth(part) : static_cast<int32_t>(part.size());
    };
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    // Words arrive with their trailing space. Counted in characters with a wrapWidth of 10, "one
    // two three" gives "one two " and then "    three": all on one line would be 13, while the
    // indented word takes 9. Continuation lines carry four blanks, which count towards their
    // width.
    const auto placeWord = [&] {
        if (word.empty())
            return;
        // For a word of blanks alone the search finds nothing, and adding 1 to that result wraps
        // to 0, so shown is empty.
        const std::string shown = word.substr(0, word.find_last_not_of(' ') + 1);
        if (widthOf(line + word) < wrapWidth) {
            line += word;
        } else if (!line.empty() && widthOf("    " + shown) < wrapWidth) {
            lines.push_back(line);
            line = "    " + word;
        } else {
            // Wider than a line of its own: the word fills this line and
            // goes on at the room's edge, one character at least on each.
            // An escape stays with the character it shows: apart, the
            // escape would end one line and the sign begin markup on the
            // next.
            for (size_t at = 0; at < word.size();) {
                const size_t length = word[at] == '\\' && at + 1 < word.size() ? 2 : 1;
                const std::string piece = word.substr(at, length);
                at += length;
                // A line that is empty or holds only the indent accepts its next piece whatever
                // the width. Without this a very small wrapWidth would add lines with no text on
                // them.
                const bool fresh = line.empty() || line == "    ";
                if (!fresh && widthOf(line + piece) >= wrapWidth && piece != " ") {
                    lines.push_back(line);
                    line = "    ";
                }
                line += piece;
            }
        }
        word.clear();
    };
    // Runs one step past the end, where a made-up line break flushes the last word and line.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '\n' || c == '\r') {
            placeWord();
            // Empty lines are dropped, so blank lines in the text leave no entry and a carriage
            // return with a line feed acts as one break.
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            continue;
        }
        word += c;
        if (c == ' ')
            placeWord();
    }
    return lines;
}
