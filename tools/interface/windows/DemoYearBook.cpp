// The year book, drawn here: the leather frame around the book (top, bottom
// and right edge), the four papers of the pages, the title banners, the
// page-number frame, the graph axes, the legend's check box, the page and
// exit buttons, the seven chapter tabs (four frames each: plain, over, down,
// disabled), the colour tables of the income and expense lines, and the
// book's texts. All pictures are 24-bit in gfx\interface\eyr\ with pure
// green (0, 255, 0) as the transparent key.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Blend;
using demo::Rgb;
using demo::Scaled;

// A new Canvas is filled with this unless told otherwise, so whatever a drawing function skips
// stays transparent.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kLeather{92, 48, 30};
constexpr Rgb kLeatherDark{52, 26, 16};
constexpr Rgb kGold{214, 176, 84};
constexpr Rgb kGoldDark{132, 98, 40};
constexpr Rgb kPaper{236, 222, 186};
constexpr Rgb kInk{46, 34, 24};

struct Canvas {
    // The cast comes before the multiplication, so the pixel count is worked out in size_t.
    Canvas(int32_t w, int32_t h, Rgb fill = kKey)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    // Points off the canvas are ignored, but only at the edges of the whole canvas: in a strip, a
    // drawing that leaves its own frame lands in the neighbouring one.
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    Rgb Get(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb c) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, c);
    }
    // Right and bottom are exclusive as in Fill, so the last painted column is right - 1 and the
    // last row bottom - 1.
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb c) {
        Fill(left, top, right, top + 1, c);
        Fill(left, bottom - 1, right, bottom, c);
        Fill(left, top, left + 1, bottom, c);
        Fill(right - 1, top, right, bottom, c);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// A grain of the leather or paper: a fixed pattern, the same on every
// machine.
int32_t Grain(int32_t x, int32_t y, uint32_t salt) {
    // The hash is reduced while unsigned, giving 0 to 8, and shifted to -4 to 4 afterwards. A
    // different salt gives another pattern for the same coordinates.
    return static_cast<int32_t>(demo::MixBits(static_cast<uint32_t>(x * 7919 + y * 104729) ^ salt) %
                                9) -
           4;
}

Rgb Grained(Rgb c, int32_t x, int32_t y, uint32_t salt) {
    // Turns the grain into a brightness of 96 to 104 percent, applied to all channels alike so
    // that the hue stays.
    return Scaled(c, 100 + Grain(x, y, salt), 100);
}

// Leather with a gold rule inside its edges.
Canvas Leather(int32_t w, int32_t h) {
    Canvas c(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            c.Set(x, y, Grained(kLeather, x, y, 11));
    c.Frame(0, 0, w, h, kLeatherDark);
    // The rule runs 4 pixels inside the edges, so pieces of 12 pixels or less in either direction
    // go without it.
    if (w > 12 && h > 12)
        c.Frame(4, 4, w - 4, h - 4, kGoldDark);
    return c;
}

// A page of paper (the book's left-hand part up to the right edge), its
// tint shifted a little for each of the four papers; the fold of the spine
// shades its left side.
Canvas Paper(int32_t variant) {
    constexpr int32_t kWidth = 696;
    constexpr int32_t kHeight = 489;
    // Variant 0 is the plain paper, and each further one moves a sixth of the way to the darker
    // tint, so variant 3 is halfway. The salt below changes with the variant too, giving each page
    // its own grain.
    const Rgb tint = Blend(kPaper, Rgb{226, 206, 160}, variant, 6);
    Canvas c(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            Rgb p = Grained(tint, x, y, 23 + static_cast<uint32_t>(variant));
            // The shadow is strongest at the edge: column 0 is the tint at 70 percent, column 15
            // is halfway, and from column 30 on the paper is unshaded.
            if (x < 30)
                p = Blend(Scaled(tint, 70, 100), p, x, 30);
            // The same fade mirrored and narrower: the weight of the paper falls from 11 / 12 to 1
            // / 12 at the last column.
            if (kWidth - x < 12)
                p = Blend(Scaled(tint, 80, 100), p, kWidth - x, 12);
            c.Set(x, y, p);
        }
    // A fine border drawn in ink, and a small ornament in each corner.
    c.Frame(40, 16, kWidth - 24, kHeight - 16, Blend(tint, kInk, 2, 5));
    // These are the corner pixels of the frame above; the exclusive right and bottom limits make
    // them kWidth - 25 and kHeight - 17. A change to the frame must be repeated here.
    for (const auto& [cx, cy] :
         {std::pair{40, 16}, {kWidth - 25, 16}, {40, kHeight - 17}, {kWidth - 25, kHeight - 17}})
        for (int32_t d = -3; d <= 3; ++d) {
            // The two diagonals form a cross 7 pixels wide that shares its middle pixel with the
            // frame's corner.
            c.Set(cx + d, cy + d, kInk);
            c.Set(cx + d, cy - d, kInk);
        }
    return c;
}

// A ribbon banner for the page title.
Canvas Banner(int32_t w) {
    constexpr int32_t kHeight = 36;
    Canvas c(w, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Forked ends: a notch cut into both ends.
            const int32_t edge = std::abs(y - kHeight / 2);
            // Leaves edge - 4 pixels in the key colour at each end: 14 in row 0, where edge is 18,
            // 6 where edge is 10, and none within 4 rows of the middle.
            if ((x < 14 && x < 14 - (kHeight / 2 - edge)) ||
                (x >= w - 14 && w - 1 - x < 14 - (kHeight / 2 - edge)))
                continue;
            // The weight of the lighter tone is 0 in the top row and full in the middle row 18,
            // which makes the ribbon look rounded.
            Rgb p = Blend(Rgb{196, 160, 96}, Rgb{240, 214, 150}, kHeight / 2 - edge, kHeight / 2);
            if (y < 2 || y >= kHeight - 2)
                p = kGoldDark;
            c.Set(x, y, p);
        }
    return c;
}

// An oval frame for the page number.
Canvas NumberFrame() {
    constexpr int32_t kWidth = 80;
    constexpr int32_t kHeight = 30;
    Canvas c(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // Tests the ellipse in whole numbers. Doubling the coordinates places pixel centres on
            // odd values, and multiplying each axis by the other side's length brings both to one
            // scale, so the limit is (80 * 30) squared, 5,760,000. The corner pixel reaches
            // 10,999,300 and is left out.
            const int32_t dx = (2 * x + 1 - kWidth) * kHeight;
            const int32_t dy = (2 * y + 1 - kHeight) * kWidth;
            const int64_t r = int64_t{dx} * dx + int64_t{dy} * dy;
            const int64_t outer = int64_t{kWidth} * kHeight * kWidth * kHeight;
            if (r > outer)
                continue;
            // The rim takes the pixels above three quarters of the squared limit, so it begins at
            // about 87 percent of the way from the centre to the edge.
            c.Set(x, y, r > outer * 3 / 4 ? kGoldDark : Blend(kPaper, kGold, 1, 3));
        }
    return c;
}

// A strip of four frames: plain, pointer over, down, disabled. The face
// draws a frame's contents on a canvas at an x offset with a lightness in
// percent.
template <class Face> Canvas Strip(int32_t w, int32_t h, Face face) {
    // The face is called once per frame and must add the given offset to its x coordinates itself.
    // The last argument is true only for frame 2, the pressed one.
    Canvas c(4 * w, h);
    constexpr int32_t kLight[4] = {100, 118, 80, 55};
    for (int32_t frame = 0; frame < 4; ++frame)
        face(c, frame * w, kLight[frame], frame == 2);
    return c;
}

// A round brass boss with its symbol.
template <class Symbol> Canvas RoundButton(int32_t size, Symbol symbol) {
    return Strip(size, size, [&](Canvas& c, int32_t left, int32_t light, bool down) {
        const int32_t r2 = size * size / 4;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const int32_t dx = 2 * x + 1 - size;
                const int32_t dy = 2 * y + 1 - size;
                // Both offsets are doubled, so dividing the sum by 4 gives the squared distance in
                // pixels. For size 40 the limit is 400, and a corner pixel has 760 and stays
                // transparent.
                const int32_t d = (dx * dx + dy * dy) / 4;
                if (d > r2)
                    continue;
                // A raised button is lighter in the upper left half and darker in the lower right;
                // the pressed frame swaps the sides, so the boss looks sunken.
                const int32_t shade = down ? (dx + dy > 0 ? 110 : 80) : (dx + dy < 0 ? 115 : 85);
                Rgb p = Scaled(kGold, light * shade / 100, 100);
                // With size equal to twice the radius, subtracting it from the squared radius
                // moves in by about one pixel: for size 40 the rim covers squared distances from
                // 361 to 400.
                if (d > r2 - size)
                    p = Scaled(kGoldDark, light, 100);
                c.Set(left + x, y, p);
            }
        // Called after the boss is finished so that the symbol lies on top, in ink dimmed or
        // lightened like the rest of the frame.
        symbol(c, left, Scaled(kInk, light, 100));
    });
}

// The symbols of the chapter tabs, drawn in a 40 x 28 field.
void DrawChapterSymbol(Canvas& c, int32_t left, int32_t top, int32_t chapter, Rgb ink) {
    // Shifts field coordinates onto the canvas but does not hold them inside the 40 x 28 field;
    // each case has to keep to it.
    auto at = [&](int32_t x, int32_t y) { c.Set(left + x, top + y, ink); };
    switch (chapter) {
    case 0: // a crown
        for (int32_t x = 6; x < 34; ++x)
            for (int32_t y = 18; y < 24; ++y)
                at(x, y);
        // Each peak is one pixel wide at row 6 and widens by a pixel on both sides every 3 rows,
        // to 7 pixels at row 17, where the band begins.
        for (int32_t peak : {8, 20, 32})
            for (int32_t y = 6; y < 18; ++y)
                for (int32_t x = peak - (y - 6) / 3; x <= peak + (y - 6) / 3; ++x)
                    at(x, y);
        break;
    case 1: // a stack of coins
        // Coins are 4 rows high but 5 apart, which leaves a gap line between them, and every
        // second coin sits 2 pixels further left.
        for (int32_t coin = 0; coin < 4; ++coin)
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 10 - coin % 2 * 2; x < 30 - coin % 2 * 2; ++x)
                    at(x, 22 - coin * 5 + y);
        break;
    case 2: // a sealed letter
        for (int32_t x = 6; x < 34; ++x) {
            at(x, 6);
            at(x, 24);
        }
        for (int32_t y = 6; y < 25; ++y) {
            at(6, y);
            at(33, y);
        }
        // The flap's two edges run down from the upper corners and meet in the middle: x = 19
        // gives row 6 + 104 / 14 = 13, and its mirror is column 20.
        for (int32_t x = 6; x < 20; ++x) {
            at(x, 6 + (x - 6) * 8 / 14);
            at(39 - x, 6 + (x - 6) * 8 / 14);
        }
        for (int32_t y = 15; y < 21; ++y)
            for (int32_t x = 17; x < 23; ++x)
                at(x, y);
        break;
    case 3: // a cogwheel
        for (int32_t y = 0; y < 28; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const int32_t dx = x - 20;
                const int32_t dy = y - 14;
                const int32_t d = dx * dx + dy * dy;
                // Bars 5 pixels wide along both axes reach out to radius 12 and stick out of the
                // ring as teeth. They also pass through the centre, so they cross the hole of the
                // ring, which spans radius 4 to 9, as spokes.
                const bool tooth = (std::abs(dx) < 3 || std::abs(dy) < 3) && d < 144;
                if ((d < 81 && d > 16) || tooth)
                    at(x, y);
            }
        break;
    case 4: // crossed swords
        // Both blades are 2 pixels thick and run down opposite diagonals, crossing at x 20 in row
        // 14. The bars in row 20 below are the hilts.
        for (int32_t i = 0; i < 22; ++i) {
            for (int32_t t = 0; t < 2; ++t) {
                at(9 + i + t, 3 + i);
                at(31 - i - t, 3 + i);
            }
        }
        for (int32_t x = 6; x < 16; ++x)
            at(x, 20);
        for (int32_t x = 25; x < 35; ++x)
            at(x, 20);
        break;
    case 5: // a tower
        for (int32_t y = 8; y < 26; ++y)
            for (int32_t x = 12; x < 28; ++x)
                at(x, y);
        for (int32_t x = 12; x < 28; x += 6)
            for (int32_t y = 4; y < 8; ++y)
                for (int32_t w = 0; w < 4; ++w)
                    at(x + w, y);
        break;
    default: // an open book
        // Top and bottom edges both drop by a pixel for every 5 columns away from x 20, so the
        // pages slope to the sides; the empty column 20 is the fold.
        for (int32_t x = 6; x < 34; ++x)
            for (int32_t y = 8 + std::abs(x - 20) / 5; y < 22 + std::abs(x - 20) / 5; ++y)
                if (x != 20)
                    at(x, y);
        break;
    }
}

Canvas ChapterTab(int32_t chapter) {
    constexpr int32_t kWidth = 80;
    constexpr int32_t kHeight = 56;
    return Strip(kWidth, kHeight, [&](Canvas& c, int32_t left, int32_t light, bool down) {
        // The margins of 2 columns at the sides, 6 rows above and 4 below stay transparent. The
        // grain uses x without the frame offset, so all four frames share one pattern and the
        // leather does not flicker between states.
        for (int32_t y = 6; y < kHeight - 4; ++y)
            for (int32_t x = 2; x < kWidth - 2; ++x)
                c.Set(left + x, y, Scaled(Grained(kLeather, x, y, 31), light, 100));
        c.Frame(left + 2, 6, left + kWidth - 2, kHeight - 4, Scaled(kGold, light, 100));
        // An offset of 20 centres the 40-wide symbol in the 80-wide tab. In the pressed frame it
        // sits 2 pixels lower.
        DrawChapterSymbol(c, left + 20, down ? 18 : 16, chapter, Scaled(kGold, light, 100));
    });
}

// Left or right pointing triangle in a round button of 40 pixels.
auto Arrow(bool right) {
    // The flag is captured by value because the returned function is used after Arrow has ended.
    return [right](Canvas& c, int32_t left, Rgb ink) {
        for (int32_t y = 10; y < 30; ++y) {
            // The row's length grows from 0 at y = 10 to 10 at y = 20 and falls back to 1 at y =
            // 29. The right arrow grows from column 14 to 23 and the left one from 25 down to 16,
            // its mirror image in 40 pixels.
            const int32_t half = 10 - std::abs(y - 20);
            for (int32_t i = 0; i < half; ++i)
                c.Set(left + (right ? 14 + i : 25 - i), y, ink);
        }
    };
}

bool WriteYearBook(const std::filesystem::path& game) {
    const std::filesystem::path dir = game / "gfx" / "interface" / "eyr";
    auto write = [&](const char* name, const Canvas& c) {
        return demo::WriteFile(dir / name, c.Bmp());
    };
    // The pieces fit an 800 x 600 screen: heights 33 + 489 + 78 make 600, and the 696-wide page
    // beside this 104-wide edge makes 800. Changing one size means changing its partners.
    bool ok = write("eyr_top.bmp", Leather(800, 33));
    ok = write("eyr_bottom.bmp", Leather(800, 78)) && ok;
    ok = write("eyr_right.bmp", Leather(104, 489)) && ok;
    // File names count from 1 while variants count from 0. The temporary string behind c_str lives
    // until the call is over, so write may use the pointer but not keep it.
    for (int32_t i = 0; i < 4; ++i)
        ok = write(("eyr_page" + std::to_string(i + 1) + ".bmp").c_str(), Paper(i)) && ok;
    ok = write("eyr_banner_small.bmp", Banner(336)) && ok;
    ok = write("eyr_banner_large.bmp", Banner(340)) && ok;
    ok = write("eyr_sidenumber_frame.bmp", NumberFrame()) && ok;

    // The axes: the vertical one is as high as the plot area.
    Canvas vertical(5, 267, kInk);
    vertical.Fill(0, 0, 2, 267, kKey);
    ok = write("eyr_graph_vline.bmp", vertical) && ok;
    Canvas horizontal(530, 4, kInk);
    horizontal.Fill(0, 2, 530, 4, kKey);
    ok = write("eyr_graph_hline.bmp", horizontal) && ok;

    ok = write("eyr_btn_check_false.bmp",
               Strip(14, 14,
                     [](Canvas& c, int32_t left, int32_t light, bool down) {
                         c.Fill(left, 0, left + 14, 14, Scaled(kPaper, light, 100));
                         c.Frame(left, 0, left + 14, 14, kInk);
                         if (down)
                             for (int32_t i = 0; i < 8; ++i) {
                                 c.Set(left + 3 + i, 3 + i, kInk);
                                 c.Set(left + 10 - i, 3 + i, kInk);
                             }
                     })) &&
         ok;
    ok = write("eyr_btn_back.bmp", RoundButton(40, Arrow(false))) && ok;
    ok = write("eyr_btn_forward.bmp", RoundButton(40, Arrow(true))) && ok;
    ok = write("eyr_btn_exit.bmp", RoundButton(56,
                                               [](Canvas& c, int32_t left, Rgb ink) {
                                                   // Two diagonals 3 pixels wide cross in the middle of
                                                   // the 56-pixel button; 55 - i mirrors the first one.
                                                   for (int32_t i = 16; i < 40; ++i)
                                                       for (int32_t t = -1; t <= 1; ++t) {
                                                           c.Set(left + i + t, i, ink);
                                                           c.Set(left + 55 - i + t, i, ink);
                                                       }
                                               })) &&
         ok;
    static const char* const kTabs[] = {"monarchy", "economy",        "diplomacy", "technology",
                                        "military", "establishments", "history"};
    // The chapter number selects both the file name and the symbol, so kTabs must keep the order
    // of the cases in DrawChapterSymbol.
    for (int32_t chapter = 0; chapter < 7; ++chapter)
        ok = write(("eyr_btn_" + std::string(kTabs[chapter]) + ".bmp").c_str(),
                   ChapterTab(chapter)) &&
             ok;

    // The lines of the income and expense kinds: entry i is kind i.
    static const Rgb kLines[15] = {{180, 30, 30},  {30, 90, 180},  {30, 140, 60}, {200, 140, 20},
                                   {120, 50, 150}, {20, 150, 150}, {150, 90, 40}, {220, 80, 150},
                                   {90, 90, 90},   {100, 160, 30}, {40, 40, 120}, {160, 60, 20},
                                   {60, 120, 120}, {200, 40, 90},  {110, 110, 20}};
    // Zeroed first, so the entries after the fifteen line colours are defined.
    demo::ColourTable colours{};
    for (size_t i = 0; i < 15; ++i)
        colours[i] = kLines[i];
    // Both files get the same table, so kind i has the same colour among the income lines as among
    // the expense lines.
    for (const char* name : {"income.bmp", "expense.bmp"})
        ok = demo::WriteFile(game / "gfx" / "palette" / name, demo::PaletteSwatch(colours)) && ok;
    return ok;
}

const demo::DemoWriter kYearBookWriter("gfx/interface/eyr/", &WriteYearBook);

// The texts for friends and enemies contain a %s, which the caller has to fill with a string; the
// others are shown as they stand.
const demo::DemoText kYearBookTexts[] = {
    {"EYRVP", "Victory Points"},
    {"EYRHISTVP", "Missions in Progress"},
    {"EYRBASEVP", "Sources of Victory"},
    {"EYRPREVMON", "Monarchs of the Realm"},
    {"EYRWEALTH", "Wealth"},
    {"EYRPE", "Production Efficiency"},
    {"EYRTE", "Trade Efficiency"},
    {"EYRINFLATION", "Inflation"},
    {"EYRINCOME", "Income"},
    {"EYREXPENSE", "Expenses"},
    {"EYRINCOMES", "Income by Source"},
    {"EYREXPENSES", "Expenses by Kind"},
    {"EYRPROVINCEVALUE", "Province Values"},
    {"EYRTRADE", "Centres of Trade"},
    {"EYRLOANS", "Loans"},
    {"EYRMAINTENANCE", "Upkeep"},
    {"EYRFRIEND", "Friends of %s"},
    {"EYRNMY", "Enemies of %s"},
    {"EYRALLIANCES", "Alliances"},
    {"EYRWARS", "Wars"},
    {"EYRLANDTECH", "Land Technology"},
    {"EYRNAVALTECH", "Naval Technology"},
    {"EYRLEADERS", "Leaders"},
    {"EYRARMYSIZE", "Size of Armies"},
    {"NAVYSIZE", "Size of Navies"},
    {"EYRARMIES", "Armies"},
    {"EYRFLEETS", "Fleets"},
    {"EYRRECRUITS", "Recruits"},
    {"EYRLOSSES", "Losses"},
    {"EYRTSIZE", "Size of Realms"},
    {"EYRTSPROVINCES", "Provinces"},
    {"EYRCOLONIES", "Colonies"},
    {"EYRHISTORY", "History"},
    {"CHAPTER_MONARCH", "The Reign"},
    {"CHAPTER_ECONOMY", "Economy"},
    {"CHAPTER_DIPLOMACY", "Diplomacy"},
    {"CHAPTER_TECHNOLOGY", "Technology"},
    {"CHAPTER_MILITARY", "Military"},
    {"CHAPTER_ESTABLISHMENTS", "Establishments"},
    {"CHAPTER_HISTORY", "History"},
    {"EYR_EXIT_ROLLOVER", "Close the Year Book"},
};

} // namespace
