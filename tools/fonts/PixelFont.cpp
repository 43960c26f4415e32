// The smallest font's drawn glyphs (see PixelFont.h).
#include "tools/fonts/PixelFont.h"

#include <algorithm>
#include <cstring>

namespace demo {
namespace {

// A glyph's ink from its first row down, rows separated by '/'.
struct Drawing {
    // Plain char may be signed, so entries above 0x7F such as '\xA1' can be negative here;
    // DrawnGlyph casts to unsigned char before it compares.
    char c;
    // Counts from the top of the eight-row cell. firstRow plus the number of rows must not pass
    // kPixelFontHeight, since FromDrawing indexes without a check: 'g' starts at 2 and its six
    // rows just reach row 7.
    int32_t firstRow;
    const char* rows;
};

// clang-format off
const Drawing kDrawings[] = {
    {'!', 0, "#/#/#/#/./#"},
    {'"', 0, "#.#/#.#"},
    {'#', 0, ".#.#./#####/.#.#./#####/.#.#."},
    {'$', 0, ".#./.##/#../.#./..#/##./.#."},
    {'%', 0, "#..#/...#/..#./.#../#.../#..#"},
    {'&', 0, ".#../#.#./.#../#.#./#..#/.##."},
    {'\'', 0, "#/#"},
    {'(', 0, ".#/#./#./#./#./#./.#"},
    {')', 0, "#./.#/.#/.#/.#/.#/#."},
    {'*', 1, "#.#/.#./#.#"},
    {'+', 2, ".#./###/.#."},
    {',', 5, ".#/#."},
    {'-', 3, "###"},
    {'.', 5, "#"},
    {'/', 0, "..#/..#/.#./.#./#../#.."},
    {'0', 0, ".#./#.#/#.#/#.#/#.#/.#."},
    {'1', 0, ".#./##./.#./.#./.#./###"},
    {'2', 0, "##./..#/..#/.#./#../###"},
    {'3', 0, "##./..#/.#./..#/..#/##."},
    {'4', 0, "#.#/#.#/#.#/###/..#/..#"},
    {'5', 0, "###/#../##./..#/..#/##."},
    {'6', 0, ".##/#../##./#.#/#.#/.#."},
    {'7', 0, "###/..#/..#/.#./.#./.#."},
    {'8', 0, ".#./#.#/.#./#.#/#.#/.#."},
    {'9', 0, ".#./#.#/#.#/.##/..#/##."},
    {':', 2, "#/./././#"},
    {';', 2, ".#/../../.#/#."},
    {'<', 1, "..#/.#./#../.#./..#"},
    {'=', 2, "###/.../###"},
    {'>', 1, "#../.#./..#/.#./#.."},
    {'?', 0, "##./..#/.#./.#./.../.#."},
    {'@', 0, ".###./#...#/#.###/#.#.#/#.###/#..../.###."},
    {'A', 0, ".##./#..#/#..#/####/#..#/#..#"},
    {'B', 0, "###./#..#/###./#..#/#..#/###."},
    {'C', 0, ".###/#.../#.../#.../#.../.###"},
    {'D', 0, "###./#..#/#..#/#..#/#..#/###."},
    {'E', 0, "####/#.../###./#.../#.../####"},
    {'F', 0, "####/#.../###./#.../#.../#..."},
    {'G', 0, ".###/#.../#.../#.##/#..#/.###"},
    {'H', 0, "#..#/#..#/####/#..#/#..#/#..#"},
    {'I', 0, "###/.#./.#./.#./.#./###"},
    {'J', 0, "..##/...#/...#/...#/#..#/.##."},
    {'K', 0, "#..#/#.#./##../#.#./#..#/#..#"},
    {'L', 0, "#.../#.../#.../#.../#.../####"},
    {'M', 0, "#...#/##.##/#.#.#/#...#/#...#/#...#"},
    {'N', 0, "#..#/##.#/#.##/#..#/#..#/#..#"},
    {'O', 0, ".##./#..#/#..#/#..#/#..#/.##."},
    {'P', 0, "###./#..#/#..#/###./#.../#..."},
    {'Q', 0, ".##./#..#/#..#/#..#/#.#./.#.#"},
    {'R', 0, "###./#..#/#..#/###./#.#./#..#"},
    {'S', 0, ".###/#.../.##./...#/...#/###."},
    {'T', 0, "#####/..#../..#../..#../..#../..#.."},
    {'U', 0, "#..#/#..#/#..#/#..#/#..#/.##."},
    {'V', 0, "#...#/#...#/#...#/.#.#./.#.#./..#.."},
    {'W', 0, "#...#/#...#/#.#.#/#.#.#/##.##/#...#"},
    {'X', 0, "#..#/#..#/.##./.##./#..#/#..#"},
    {'Y', 0, "#...#/#...#/.#.#./..#../..#../..#.."},
    {'Z', 0, "####/...#/..#./.#../#.../####"},
    {'[', 0, "##/#./#./#./#./#./##"},
    {'\\', 0, "#../#../.#./.#./..#/..#"},
    {']', 0, "##/.#/.#/.#/.#/.#/##"},
    {'^', 0, ".#./#.#"},
    {'_', 7, "####"},
    {'`', 0, "#./.#"},
    {'a', 2, ".###/#..#/#.##/.#.#"},
    {'b', 0, "#.../#.../###./#..#/#..#/###."},
    {'c', 2, ".###/#.../#.../.###"},
    {'d', 0, "...#/...#/.###/#..#/#..#/.###"},
    {'e', 2, ".##./####/#.../.###"},
    {'f', 0, ".##/.#./###/.#./.#./.#."},
    {'g', 2, ".###/#..#/#..#/.###/...#/###."},
    {'h', 0, "#.../#.../###./#..#/#..#/#..#"},
    {'i', 0, "#/./#/#/#/#"},
    {'j', 0, ".#/../.#/.#/.#/.#/.#/#."},
    {'k', 0, "#../#../#.#/##./#.#/#.#"},
    {'l', 0, "#/#/#/#/#/#"},
    {'m', 2, "####./#.#.#/#.#.#/#.#.#"},
    {'n', 2, "###./#..#/#..#/#..#"},
    {'o', 2, ".##./#..#/#..#/.##."},
    {'p', 2, "###./#..#/#..#/###./#.../#..."},
    {'q', 2, ".###/#..#/#..#/.###/...#/...#"},
    {'r', 2, "#.#/##./#../#.."},
    {'s', 2, ".###/##../..##/###."},
    {'t', 1, ".#./###/.#./.#./..#"},
    {'u', 2, "#..#/#..#/#..#/.###"},
    {'v', 2, "#.#/#.#/#.#/.#."},
    {'w', 2, "#...#/#.#.#/#.#.#/.#.#."},
    {'x', 2, "#..#/.##./.##./#..#"},
    {'y', 2, "#..#/#..#/#..#/.###/...#/.##."},
    {'z', 2, "####/..#./.#../####"},
    {'{', 0, ".##/.#./.#./#../.#./.#./.##"},
    {'|', 0, "#/#/#/#/#/#/#/#"},
    {'}', 0, "##./.#./.#./..#/.#./.#./##."},
    {'~', 2, ".#.#/#.#."},
    {'\xA1', 0, "#/./#/#/#/#"},
    {'\xA7', 0, ".##/#../.#./#.#/.#./..#/##."},
    {'\xA8', 0, "#.#"},
    {'\xAB', 2, "..#.#/.#.#./#.#../.#.#./..#.#"},
    {'\xB0', 0, ".#./#.#/.#."},
    {'\xB1', 1, ".#./###/.#./.../###"},
    {'\xB4', 0, ".#/#."},
    {'\xB7', 3, "#"},
    {'\xBB', 2, "#.#../.#.#./..#.#/.#.#./#.#.."},
    {'\xBF', 0, ".#./.../.#./.#./#../.##"},
    {'\xD7', 2, "#.#/.#./#.#"},
    {'\xDF', 0, ".##./#..#/#.#./#..#/#..#/#.#."},
    {'\xF7', 1, ".#./.../###/.../.#."},
};
// clang-format on

// The accents: two rows over a small letter, one row over a capital.
enum class Accent { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kCedilla };

// An accented letter stored as a recipe. The base must have an entry in kDrawings, because Compose
// and Overlay index the base glyph's rows without testing for an empty one.
struct Composed {
    unsigned char c;
    char base;
    Accent accent;
};

// Codes in neither table, such as 0xC6 or 0xD8, come out of DrawnGlyph without rows.
const Composed kComposed[] = {
    {0xC0, 'A', Accent::kGrave},      {0xC1, 'A', Accent::kAcute},
    {0xC2, 'A', Accent::kCircumflex}, {0xC3, 'A', Accent::kTilde},
    {0xC4, 'A', Accent::kDiaeresis},  {0xC5, 'A', Accent::kRing},
    {0xC7, 'C', Accent::kCedilla},    {0xC8, 'E', Accent::kGrave},
    {0xC9, 'E', Accent::kAcute},      {0xCA, 'E', Accent::kCircumflex},
    {0xCB, 'E', Accent::kDiaeresis},  {0xCC, 'I', Accent::kGrave},
    {0xCD, 'I', Accent::kAcute},      {0xCE, 'I', Accent::kCircumflex},
    {0xCF, 'I', Accent::kDiaeresis},  {0xD1, 'N', Accent::kTilde},
    {0xD2, 'O', Accent::kGrave},      {0xD3, 'O', Accent::kAcute},
    {0xD4, 'O', Accent::kCircumflex}, {0xD5, 'O', Accent::kTilde},
    {0xD6, 'O', Accent::kDiaeresis},  {0xD9, 'U', Accent::kGrave},
    {0xDA, 'U', Accent::kAcute},      {0xDB, 'U', Accent::kCircumflex},
    {0xDC, 'U', Accent::kDiaeresis},  {0xDD, 'Y', Accent::kAcute},
    {0xE0, 'a', Accent::kGrave},      {0xE1, 'a', Accent::kAcute},
    {0xE2, 'a', Accent::kCircumflex}, {0xE3, 'a', Accent::kTilde},
    {0xE4, 'a', Accent::kDiaeresis},  {0xE5, 'a', Accent::kRing},
    {0xE7, 'c', Accent::kCedilla},    {0xE8, 'e', Accent::kGrave},
    {0xE9, 'e', Accent::kAcute},      {0xEA, 'e', Accent::kCircumflex},
    {0xEB, 'e', Accent::kDiaeresis},  {0xEC, 'i', Accent::kGrave},
    {0xED, 'i', Accent::kAcute},      {0xEE, 'i', Accent::kCircumflex},
    {0xEF, 'i', Accent::kDiaeresis},  {0xF1, 'n', Accent::kTilde},
    {0xF2, 'o', Accent::kGrave},      {0xF3, 'o', Accent::kAcute},
    {0xF4, 'o', Accent::kCircumflex}, {0xF5, 'o', Accent::kTilde},
    {0xF6, 'o', Accent::kDiaeresis},  {0xF9, 'u', Accent::kGrave},
    {0xFA, 'u', Accent::kAcute},      {0xFB, 'u', Accent::kCircumflex},
    {0xFC, 'u', Accent::kDiaeresis},  {0xFD, 'y', Accent::kAcute},
    {0xFF, 'y', Accent::kDiaeresis},
};

// The rows of one mark must be equally wide, as Overlay takes the width from the first. The number
// of rows must suit the room Compose leaves: one blank row above a capital, two above a small
// letter.
std::vector<std::string> AccentRows(Accent accent, bool capital) {
    switch (accent) {
    case Accent::kGrave:
        return capital ? std::vector<std::string>{"#."} : std::vector<std::string>{"#.", ".#"};
    case Accent::kAcute:
        return capital ? std::vector<std::string>{".#"} : std::vector<std::string>{".#", "#."};
    case Accent::kCircumflex:
        return capital ? std::vector<std::string>{"#.#"} : std::vector<std::string>{".#.", "#.#"};
    case Accent::kTilde:
        return capital ? std::vector<std::string>{"###"} : std::vector<std::string>{".#.#", "#.#."};
    case Accent::kDiaeresis:
        // The blank second row adds no ink; it shows that the dots stay on row 0, one row clear of
        // a letter that starts at row 2.
        return capital ? std::vector<std::string>{"#.#"} : std::vector<std::string>{"#.#", "..."};
    case Accent::kRing:
        return capital ? std::vector<std::string>{".#."} : std::vector<std::string>{"##", "##"};
    case Accent::kCedilla:
        // One shape serves both cases, because it hangs below the baseline, where capital and
        // small letter leave the same room.
        return {".#", "#."};
    }
    // Not reached for the listed accents. An empty mark would make Overlay draw nothing.
    return {};
}

// Splits the drawing at each '/' and sets the pieces into a full-height cell. For ',' with
// firstRow 5 and ".#/#.", the width is 2, rows 5 and 6 take the ink and the other six rows stay
// "..".
PixelGlyph FromDrawing(const Drawing& drawing) {
    std::vector<std::string> ink;
    // The last row has no '/' behind it, so the loop ends by the break, after that row has been
    // stored.
    for (const char* p = drawing.rows;;) {
        const char* end = std::strchr(p, '/');
        ink.emplace_back(p, end ? end : p + std::strlen(p));
        if (!end)
            break;
        p = end + 1;
    }
    // The widest row sets the width of the whole glyph, which keeps all rows equally long as
    // PixelGlyph requires.
    size_t width = 0;
    for (const std::string& row : ink)
        width = std::max(width, row.size());
    PixelGlyph glyph;
    glyph.rows.assign(kPixelFontHeight, std::string(width, '.'));
    // Each replace swaps as many characters as it writes, so the row keeps its length; a row
    // shorter than the width would be left-aligned with dots after it.
    for (size_t i = 0; i < ink.size(); ++i)
        glyph.rows[static_cast<size_t>(drawing.firstRow) + i].replace(0, ink[i].size(), ink[i]);
    return glyph;
}

// Writes the mark over the glyph's rows from the first, centred; the glyph
// widens when the mark is the wider.
void Overlay(PixelGlyph& glyph, const std::vector<std::string>& mark, size_t firstRow) {
    const size_t markWidth = mark.empty() ? 0 : mark[0].size();
    if (markWidth > glyph.rows[0].size()) {
        // Every row grows, not just the marked ones, to keep the widths equal. An odd column goes
        // to the right: 'i' is 1 wide, so a 3-wide circumflex adds one column on each side, but a
        // 2-wide grave adds only one on the right.
        const size_t grow = markWidth - glyph.rows[0].size();
        for (std::string& row : glyph.rows)
            row = std::string(grow / 2, '.') + row + std::string(grow - grow / 2, '.');
    }
    // Rounds down, so an uneven remainder leaves the mark left of centre: a 3-wide mark on a
    // 4-wide 'A' starts at column 0.
    const size_t offset = (glyph.rows[0].size() - markWidth) / 2;
    // Only '#' is copied; a dot in the mark leaves the glyph's pixel as it was. The caller must
    // see that firstRow plus the mark's rows stays within the glyph.
    for (size_t i = 0; i < mark.size(); ++i)
        for (size_t x = 0; x < markWidth; ++x)
            if (mark[i][x] == '#')
                glyph.rows[firstRow + i][offset + x] = '#';
}

// Fetches the base through DrawnGlyph, which calls this function in turn; the recursion ends after
// one step because the bases are plain letters found in kDrawings. Room for the mark has to be
// made before Overlay runs.
PixelGlyph Compose(const Composed& composed) {
    const bool capital = composed.base >= 'A' && composed.base <= 'Z';
    PixelGlyph glyph = DrawnGlyph(static_cast<unsigned char>(composed.base));
    const std::vector<std::string> mark = AccentRows(composed.accent, capital);
    // Returns before any row is moved: 'C' and 'c' both end on row 5, so rows 6 and 7 are free and
    // the letter keeps its full height.
    if (composed.accent == Accent::kCedilla) {
        Overlay(glyph, mark, 6);
        return glyph;
    }
    // The dot sits on row 0, where the accent goes, and would otherwise merge with it. The other
    // small bases start at row 2 and need no clearing.
    if (composed.base == 'i') // the dotless stem
        glyph.rows[0] = glyph.rows[1] = std::string(glyph.rows[0].size(), '.');
    if (capital) {
        // The capital gives up one of two like rows to make room above it.
        size_t drop = 4;
        // Compares neighbours from rows 1 and 2 to rows 4 and 5, the last row of a capital, and
        // takes the first equal pair. 'A' gives row 1, 'E' gives row 3. Row 0 is never dropped,
        // and row 4 goes if no pair matches.
        for (size_t row = 1; row < 5; ++row)
            if (glyph.rows[row] == glyph.rows[row + 1]) {
                drop = row;
                break;
            }
        // Erasing one row and adding a blank one on top keeps the count at eight. Rows above the
        // gap move down by one and those below stay, so the letter still stands on row 5.
        glyph.rows.erase(glyph.rows.begin() + static_cast<std::ptrdiff_t>(drop));
        glyph.rows.insert(glyph.rows.begin(), std::string(glyph.rows[0].size(), '.'));
    }
    // For 0xC9 the 2-wide ".#" on the 4-wide 'E' gets offset 1, which puts its single pixel in
    // column 2 of row 0.
    Overlay(glyph, mark, 0);
    return glyph;
}

} // namespace

// Searches the drawn glyphs first, then the composed ones, and builds the result anew on each
// call. The code is expected as 0 to 255; a negative one, as from a signed char, matches nothing.
PixelGlyph DrawnGlyph(int c) {
    for (const Drawing& drawing : kDrawings)
        if (static_cast<unsigned char>(drawing.c) == c)
            return FromDrawing(drawing);
    for (const Composed& composed : kComposed)
        if (composed.c == c)
            return Compose(composed);
    // The space ends here too, so a caller must check for rows before indexing them; Width()
    // answers 0.
    return {};
}

} // namespace demo
