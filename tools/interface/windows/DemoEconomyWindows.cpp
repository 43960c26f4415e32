// The treasury and centre-of-trade windows' pictures, drawn here:
//   gfx\interface\iw_treasury.bmp (224 x 344): six ledger bands on
//   parchment-brown, one a row of the budget, and a foot for the buttons;
//   gfx\interface\help_dot.bmp: a small gold disc with a question mark;
//   gfx\interface\progress.bmp: the empty bar a track's progress fills;
//   gfx\interface\iw_cot.bmp (224 x 344): a quay with six steps of
//   merchants' benches, the highest the monopoly;
//   gfx\interface\cotlevel1.bmp .. cotlevel6.bmp: the steps' numerals;
//   gfx\interface\merchant.bmp: a merchant's purse;
//   and the windows' texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

// Background of the help dot, the level numerals and the purse. Pixels their discs and boxes leave
// untouched keep this exact green, so no ink should use it.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kDark{34, 26, 18};

// A grid of pixels stored row by row from the top, (x, y) at y * width + x. Boxes are half-open: l
// and t lie inside, r and b are the first column and row outside, so a box is r - l wide and boxes
// that merely share an edge value do not overlap.
struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // Drops a pixel outside the canvas instead of writing past the vector. Disc depends on this,
    // since it does not clip its own square.
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    // Clips the box before looping, so its hidden part costs nothing. An empty or reversed box (r
    // <= l or b <= t) draws nothing.
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = std::max(t, 0); y < std::min(b, height); ++y)
            for (int32_t x = std::max(l, 0); x < std::min(r, width); ++x)
                Set(x, y, c);
    }
    // Draws three nested rings, each one pixel wide: bronze, gold, bronze. On the 224 x 344 window
    // the gold one runs along columns 1 and 222 and rows 1 and 342. The inside is left as it was.
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGold : kBronze;
            Fill(l + i, t + i, r - i, t + i + 1, c);
            Fill(l + i, b - i - 1, r - i, b - i, c);
            Fill(l + i, t + i, l + i + 1, b - i, c);
            Fill(r - i - 1, t + i, r - i, b - i, c);
        }
    }
    // A sunken box: dark upper-left edge, light lower-right edge.
    void Inset(int32_t l, int32_t t, int32_t r, int32_t b, Rgb inside) {
        // The body goes first because the edges are painted over it. The light edges come last and
        // so win the two corners they share with the dark ones, upper right and lower left.
        Fill(l, t, r, b, inside);
        Fill(l, t, r, t + 1, kDark);
        Fill(l, t, l + 1, b, kDark);
        Fill(l, b - 1, r, b, demo::Scaled(inside, 3, 2));
        Fill(r - 1, t, r, b, demo::Scaled(inside, 3, 2));
    }
    // The centre pixel is not part of the radius, so a disc is 2 * radius + 1 pixels across:
    // radius 6 at (6, 6) covers 0 to 12 and just fills a 13-pixel canvas.
    void Disc(int32_t cx, int32_t cy, int32_t radius, Rgb c) {
        for (int32_t y = -radius; y <= radius; ++y)
            for (int32_t x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius)
                    Set(cx + x, cy + y, c);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

constexpr int32_t kWidth = 224;
constexpr int32_t kHeight = 344;

// Grained wood-brown paper.
Canvas Paper(Rgb base) {
    Canvas c(kWidth, kHeight, base);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // The speckle comes from the pixel's position, not from a random generator. 977 and 13
            // share no factor and x stays below 977, so no two pixels hand MixBits the same
            // number.
            const uint32_t h = demo::MixBits(static_cast<uint32_t>(y * 977 + x * 13));
            // The speckle adds -4 to 4 and the sine -3 to 3, in bands that repeat about every 30
            // rows (2 pi / 0.21), so a channel moves by at most 7. The remainder is made signed
            // before 4 is taken off; unsigned, a remainder of 0 would wrap to a huge value.
            const int32_t grain = static_cast<int32_t>(h % 9) - 4 +
                                  static_cast<int32_t>(std::lround(3.0 * std::sin(y * 0.21)));
            auto ch = [grain](uint8_t v) {
                // Clamped as an int before it is narrowed: a channel of 3 with grain -5 gives 0
                // here, where a bare cast would give 254. All three channels take the same grain,
                // so the paper varies in brightness more than in hue.
                return static_cast<uint8_t>(std::clamp(v + grain, 0, 255));
            };
            c.Set(x, y, {ch(base.r), ch(base.g), ch(base.b)});
        }
    return c;
}

Canvas Treasury() {
    Canvas c = Paper({92, 70, 44});
    for (int32_t row = 0; row < 6; ++row) {
        // The bands start at 12, 59, 106, 153, 200 and 247, with 4 rows of paper between them. The
        // last ends at 290, just above the foot's rule at 294, so a taller band or a wider step
        // means moving the foot too.
        const int32_t top = 12 + 47 * row;
        c.Inset(8, top, 216, top + 43, {72, 54, 32});
    }
    // The foot with the war-tax and loan buttons and the close button.
    c.Fill(12, 294, 212, 295, kBronze);
    c.Frame(0, 0, kWidth, kHeight);
    return c;
}

Canvas HelpDot() {
    Canvas c(13, 13, kKey);
    c.Disc(6, 6, 6, kBronze);
    // One pixel smaller than the disc under it, which stays visible as a bronze rim.
    c.Disc(6, 6, 5, kGold);
    // The question mark.
    const Rgb ink{60, 36, 10};
    // The strokes are the top bar, the right side down to row 5, the hook back to column 6, a
    // short stem and the dot. Row 8 stays gold, and that gap is what parts the dot from the stem.
    c.Fill(4, 3, 9, 4, ink);
    c.Fill(8, 3, 9, 6, ink);
    c.Fill(6, 6, 9, 7, ink);
    c.Fill(6, 6, 7, 8, ink);
    c.Fill(6, 9, 7, 10, ink);
    return c;
}

Canvas Progress() {
    Canvas c(130, 11, kDark);
    // The edges overlap at the corners and the later one wins: the left edge makes the lower-left
    // corner bronze, the right edge makes the upper-right one gold.
    c.Fill(0, 0, 130, 1, kBronze);
    c.Fill(0, 10, 130, 11, kGold);
    c.Fill(0, 0, 1, 11, kBronze);
    c.Fill(129, 0, 130, 11, kGold);
    // The trough for the filling is 124 x 7 pixels. It leaves a dark margin of two columns at
    // either side and one row above and below.
    c.Fill(3, 2, 127, 9, {22, 18, 14});
    return c;
}

// The quay: water below, six benches rising to the monopoly's throne.
Canvas TradeCentre() {
    Canvas c = Paper({70, 62, 50});
    c.Inset(8, 6, 216, 44, {52, 44, 34});
    // Index 0 is the lowest bench and index 5 the highest. The steps are uneven, from 41 to 48
    // rows, and each bench is 38 rows high, so tops must stay at least 38 apart to keep the
    // benches from overlapping.
    constexpr int32_t kStepTop[6] = {266, 225, 179, 137, 95, 47};
    for (int32_t level = 0; level < 6; ++level) {
        const int32_t top = kStepTop[level];
        // The factor climbs from 10/12 for the lowest bench to 15/12 for the highest; level 2, at
        // 12/12, has the plain stone colour.
        const Rgb stone = demo::Scaled({110, 96, 78}, 10 + level, 12);
        c.Inset(10, top - 4, 214, top + 34, stone);
    }
    c.Fill(12, 302, 212, 303, kBronze);
    c.Frame(0, 0, kWidth, kHeight);
    return c;
}

// A numeral drawn in blocks, 3 x 5 cells of 3 pixels.
void Numeral(Canvas& c, int32_t left, int32_t top, int32_t digit, Rgb ink) {
    // The digit must be 1 to 6: it picks the glyph at digit - 1 without a check. Every string
    // needs exactly 15 cells, as the loop below reads that many.
    static const char* const kGlyphs[6] = {".#.##..#..#.###", "##...#.#.#..###",
                                           "##...#.#...###.", "#.##.####..#..#",
                                           "####..##...###.", ".###..####.#.#.#"};
    // Each glyph is read as five rows of three cells.
    const char* g = kGlyphs[digit - 1];
    // Cell i sits in column i % 3 and row i / 3. For the digit 1 at (7, 7), cell 7 is column 1,
    // row 2, and fills x 10 to 12 and y 13 to 15.
    for (int32_t i = 0; i < 15; ++i)
        if (g[i] == '#')
            c.Fill(left + (i % 3) * 3, top + (i / 3) * 3, left + (i % 3) * 3 + 3,
                   top + (i / 3) * 3 + 3, ink);
}

Canvas Level(int32_t level) {
    Canvas c(22, 28, kKey);
    // Level 6, the monopoly, gets a gold ring and brighter ink; the others get bronze and plain
    // gold. The darker disc on top leaves the ring two pixels wide.
    c.Disc(11, 14, 10, level == 6 ? kGold : kBronze);
    c.Disc(11, 14, 8, {48, 36, 22});
    // The numeral is 9 x 15 pixels, so starting at (7, 7) puts its middle on the disc's centre,
    // (11, 14).
    Numeral(c, 7, 7, level, level == 6 ? Rgb{255, 226, 120} : kGold);
    return c;
}

Canvas Merchant() {
    Canvas c(18, 20, kKey);
    c.Disc(9, 12, 7, {130, 90, 40});
    c.Disc(9, 12, 5, {170, 120, 56});
    // The neck overlaps the top of the bag in the same brown, so the two join without a seam. The
    // gold tie has to follow it, as it covers the neck's lowest row.
    c.Fill(6, 2, 12, 6, {130, 90, 40});
    c.Fill(5, 5, 13, 6, kGold);
    c.Disc(9, 13, 2, kGold);
    return c;
}

// The colonists' window: a coast seen from the sea, a panel for the
// figures and one for the natives and goods.
Canvas Colonist() {
    Canvas c = Paper({66, 74, 58});
    // The title box and the four panels under it stand 4 rows apart, and the last ends at 292. To
    // resize one, shift all those below it.
    c.Inset(8, 6, 216, 44, {48, 56, 44});
    c.Inset(12, 48, 212, 86, {54, 62, 48});
    c.Inset(12, 90, 212, 156, {54, 62, 48});
    c.Inset(12, 160, 212, 228, {54, 62, 48});
    c.Inset(12, 232, 212, 292, {54, 62, 48});
    c.Frame(0, 0, kWidth, kHeight);
    return c;
}

// Writes twelve pictures and returns true only if every write succeeded.
bool WriteEconomyWindows(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(folder / "iw_treasury.bmp", Treasury().Bmp());
    // The write stands before "&& ok" on purpose: with the operands swapped, one failure would
    // skip all the later files.
    ok = demo::WriteFile(folder / "help_dot.bmp", HelpDot().Bmp()) && ok;
    ok = demo::WriteFile(folder / "progress.bmp", Progress().Bmp()) && ok;
    ok = demo::WriteFile(folder / "iw_cot.bmp", TradeCentre().Bmp()) && ok;
    for (int32_t level = 1; level <= 6; ++level)
        ok = demo::WriteFile(folder / ("cotlevel" + std::to_string(level) + ".bmp"),
                             Level(level).Bmp()) &&
             ok;
    ok = demo::WriteFile(folder / "iw_Colonist.bmp", Colonist().Bmp()) && ok;
    return demo::WriteFile(folder / "merchant.bmp", Merchant().Bmp()) && ok;
}

// Names just one of the pictures, but the function given with it writes the whole set.
const demo::DemoWriter kWriter("gfx/interface/iw_treasury.bmp", &WriteEconomyWindows);

// Placeholders follow printf, and their order and kinds are a contract with the code that fills
// them in: "%s expected in %s %d" needs two strings, then an integer. Reword freely around them,
// but do not swap, drop or retype them. In CCWROLLGOOD the doubled backslash is a single one in
// the text, and the values go integer, integer, character, integer, character, floating point.
const demo::DemoText kTexts[] = {
    // The treasury window.
    {"HEAD_BUD", "Treasury"},
    {"CLOSE", "Close"},
    {"TWLANDTECH", "Land technology"},
    {"TWNAVALTECH", "Naval technology"},
    {"TWSTABILITY", "Stability"},
    {"TWTRADE", "Trade"},
    {"TWPRODUCTION", "Production"},
    {"TWTREASURY", "Treasury"},
    {"STABLEVEL_STABIW", "Stability: how firmly the realm holds together"},
    {"TRADELEVEL_TRADEIW", "Trade: how well your merchants compete"},
    {"INFLEVEL_INFIW", "Production: roads, mills and workshops"},
    {"TWRLANDBAD", "No money goes to land technology: %s will not come"},
    {"TWRLANDOK", "%s expected in %s %d"},
    {"TWRNAVALBAD", "No money goes to naval technology: %s will not come"},
    {"TWRNAVALOK", "%s expected in %s %d"},
    {"TWRSTABBAD", "No money goes to stability: %s will not come"},
    {"TWRSTABOK", "%s expected in %s %d"},
    {"TWRTRADEBAD", "No money goes to trade: %s will not come"},
    {"TWRTRADEOK", "%s expected in %s %d"},
    {"TWRINFRABAD", "No money goes to production: %s will not come"},
    {"TWRINFRAOK", "%s expected in %s %d"},
    {"TWR_END_I", "The highest level is reached"},
    {"TWR_END_D", "Nothing more can be invested in this track."},
    {"TWBUDGET", "a month from the budget"},
    {"TWRCASH", "The treasury grows by about %.1f ducats a month"},
    {"TWRINFLATION", "Money kept in the treasury (%.2f of the income) feeds inflation."},
    {"TWR_5LOANS", "The banks lend you no more"},
    {"TWR_TAKELOAN", "Borrow %d ducats from the bank"},
    {"TWR_WT", "Levy a war tax"},
    {"TWR_WARTAX1", "A war tax is already being levied"},
    {"TWR_WARTAX2", "A war tax can only be levied in war"},
    // The centre-of-trade window and the merchant placement popup.
    {"HEAD_COT", "Centre of trade"},
    {"COTIWBACK", "Back"},
    {"COTIWSEND", "Send merchant"},
    {"COT_AUTO", "Send merchants automatically"},
    {"COTIWSENDOK_I", "Send a merchant to %s for %d ducats"},
    {"COTIWSENDOK_D", "A merchant competes for a share of the centre's trade."},
    {"COTIWSENDERR1_I", "You have no merchant to send"},
    {"COTIWSENDERR1_D", "Merchants come with time and trade technology."},
    {"COTIWSENDERR2_I", "%s refuses to trade with you"},
    {"COTIWSENDERR2_D", "Improve your relations to trade here again."},
    {"COTIWSENDERR3_I", "A merchant costs %d ducats: too much for the treasury"},
    {"COTIWSENDERR4_I", "Your trade technology sends no merchants yet"},
    {"COTIWSENDERR5_I", "A higher trade level is needed for more merchants here"},
    {"COTIWSENDERR6_I", "Too few merchants trade here for a monopoly"},
    {"COTIWSENDERR7_I", "You already have all the merchants you may have here"},
    {"COTIWSENDERR8_I", "You have not discovered %s"},
    {"COTIWROLLOVER", "Merchants of level %d"},
    {"COTIWROLLOVER2", "The monopoly"},
    {"COTIWMONOPOLYD", "Holds the monopoly of this centre"},
    {"COTIWSHIELD_D", "%s: level %d, %d ducats a month"},
    {"COTIW_REFUSED", " (refused by %s)"},
    {"COTIWCENTER_I", "The centre of trade of %s, held by %s"},
    {"COTIWCENTER_D", "%s is a centre of trade. %s owns its province."},
    {"COTIWNUMBERS_I", "Trade value %d, your income %.1f"},
    {"COTIWNUMBERS_D", "Of a trade value of %d you take %d parts in a hundred."},
    {"COTIWINC_I", "You earn %d ducats a month in %s"},
    {"COTIWINC_D", "Your merchants' yearly income here."},
    {"COTIW_DRO",
     "Value %d, level %d: %s trades at %d in a hundred. %s earns %.1f. Merchants of %s."},
    // The colonists' window.
    {"HEAD_COLP", "Colonisation"},
    {"COWBACK", "Back"},
    {"COWSENDOL", "Colonist"},
    {"COWSENDTRA", "Trader"},
    {"CWSENDC", "Send a colonist or a trader to"},
    {"CWMAXTAX", "Tax value: %d"},
    {"CWCITY", "A colony of %d souls"},
    {"CWTP", "A trading post of level %d"},
    {"CWNATIVEVILL", "A native village"},
    {"CWNOSET", "No settlement"},
    {"CWTIME", "Months"},
    {"CWCHANCE", "Chance"},
    {"CWCOST", "Cost"},
    {"CWCOLONIST", "Colonist"},
    {"CWTRADER", "Trader"},
    {"CWNATIVE", "The natives"},
    {"CWNATIVESTR", "Strength"},
    {"CWNATIVETOL", "Temper"},
    {"CWPRO", "Its goods fetch"},
    {"CWVLOW", "a very low price"},
    {"CWLOW", "a low price"},
    {"CWMEDIUM", "a fair price"},
    {"CWHIGH", "a high price"},
    {"CWVHIGH", "a very high price"},
    {"CCWEMPTY", "Found a colony in %s"},
    {"CCWEXPAND", "Send settlers to grow the colony in %s"},
    {"CCWTP", "A colonist turns the trading post into a colony"},
    {"CCWCOLONISTS", "You have no colonist to send"},
    {"CCWCOLONISTSMONEY", "The treasury cannot pay a colonist"},
    {"CCWCOASTAL", "Colonists only reach coasts or land beside your own"},
    {"CCWEMPTYTP", "Found a trading post in %s"},
    {"CCWEXPANDTP", "Strengthen the trading post in %s"},
    {"CCWTPLEVEL", "Your trade technology founds no trading posts yet"},
    {"CCWCITY", "A colony stands there already"},
    {"CCWTPMAXXX", "The trading post is as large as it gets"},
    {"CCWTPMONEY", "The treasury cannot pay a trader"},
    {"CCWROLLGOOD", "Base price %d, supply %d\\%c, demand %d\\%c: now %.1f"},
    {"CCWNATIVEROLLER", "The natives may welcome settlers or attack them"},
    {"CCWEMPTY2", "A new colony grows with every settler that arrives."},
    {"CCWEXPAND2", "More settlers make the colony a city sooner."},
    {"CCWEMPTYTP2", "A trading post earns from the province's goods."},
    {"CCWEXPANDTP2", "A larger trading post earns more."},
};

} // namespace
