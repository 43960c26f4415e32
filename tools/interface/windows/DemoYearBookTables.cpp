// The year book's tables, drawn here: the eleven pieces of the gilt frame
// around a table (gfx\interface\eyr\eyr_tablet_*.bmp, 24-bit with pure green
// as the transparent key), the strip of the 44 symbols the cells and column
// headers show (eyr_symbols_strip.bmp, 8-bit, index 0 transparent) with its
// colour table (gfx\palette\eyr_symbols_palette.bmp), and the texts of the
// tables.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

// Pure green does two jobs here: it fills the pixels of a frame piece that no band or knot covers,
// and it is the colour given to index 0 of the symbols' table. Neither gilt shade may equal it, or
// the band would turn transparent.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kGilt{196, 156, 70};
constexpr Rgb kGiltDark{112, 80, 34};

// A piece of the frame: w x h, key-coloured, with a gilt band of three
// pixels along the given sides of its top-left corner.
std::vector<uint8_t> Piece(int32_t w, int32_t h, bool horizontal, bool vertical, bool knot) {
    // Every pixel starts as the key, so whatever the steps below leave alone stays transparent.
    // Widening w before the multiplication keeps the count in size_t.
    std::vector<Rgb> pixels(static_cast<size_t>(w) * h, kKey);
    // The bounds test is needed by the knot, which is drawn as 5 x 5 even on pieces three pixels
    // high: on a 5 x 3 piece, row 3 would start at index 15, just past the end of the 15 pixels.
    auto set = [&](int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            pixels[static_cast<size_t>(y) * w + x] = c;
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool inH = horizontal && y < 3;
            const bool inV = vertical && x < 3;
            // The middle line of a band is light and its two outer lines dark. Where both bands
            // cross, the horizontal one decides by its row: pixel (0, 1) is gilt and (1, 0) is
            // dark.
            if (inH || inV)
                set(x, y, (inH ? y : x) == 1 ? kGilt : kGiltDark);
        }
    // Drawn after the bands so that it replaces them: a dark 5 x 5 square with a gilt cross
    // through row 2 and column 2. It covers a 5 x 5 piece entirely; a 6 x 6 one still shows its
    // bands in column 5 and row 5.
    if (knot) {
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 5; ++x)
                set(x - 1 + 1, y - 1 + 1, (x == 2 || y == 2) ? kGilt : kGiltDark);
    }
    return demo::MakeBmp24(w, h, pixels);
}

// Colour indices of the symbol strip.
enum Ink : uint8_t {
    kClear = 0,
    kOutline = 1,
    kGold = 2,
    kRed = 3,
    kGreen = 4,
    kBlue = 5,
    kWhite = 6,
    kBrown = 7,
    kGrey = 8,
    kBlack = 9,
    // The goods take indices 10 to 27, so a new ink must not be numbered in that range. The count
    // 18 is repeated in the colour list, its copying loop and the frame test of DrawSymbol, and
    // these have to change together.
    kGoodsFirst = 10, // 18 colours of the trade goods
};

// Width and height of one symbol in pixels; the coordinates in DrawSymbol are laid out for this
// size and do not scale with it.
constexpr int32_t kFrame = 20;
// Counts frame 0, which is left undrawn, so the symbols are numbered 1 to 43.
constexpr int32_t kFrames = 44;

// Builds the one table that both the strip and the palette picture are written from. Entries after
// the last goods colour, 27, keep what the empty initialiser gave them.
demo::ColourTable SymbolColours() {
    demo::ColourTable colours{};
    colours[kClear] = kKey;
    colours[kOutline] = {30, 22, 14};
    colours[kGold] = {222, 180, 60};
    colours[kRed] = {190, 40, 30};
    colours[kGreen] = {40, 150, 60};
    colours[kBlue] = {40, 80, 180};
    colours[kWhite] = {240, 236, 220};
    colours[kBrown] = {130, 80, 40};
    colours[kGrey] = {130, 130, 130};
    colours[kBlack] = {20, 20, 20};
    // In the order of the goods' frames: the first entry colours frame 1 and the last frame 18.
    // Moving an entry recolours another good.
    static const Rgb kGoods[18] = {
        {180, 60, 120}, {230, 190, 40},  {235, 235, 225}, {70, 130, 190},  {120, 80, 50},
        {210, 180, 80}, {240, 230, 200}, {110, 110, 120}, {150, 100, 160}, {200, 60, 60},
        {90, 120, 70},  {220, 220, 230}, {90, 60, 50},    {200, 110, 30},  {245, 245, 245},
        {120, 90, 40},  {130, 30, 70},   {220, 215, 200}};
    for (size_t i = 0; i < 18; ++i)
        colours[kGoodsFirst + i] = kGoods[i];
    return colours;
}

// One symbol into the frame at its left edge.
void DrawSymbol(demo::Sheet& s, int32_t frame) {
    // The frames lie side by side in one row, so only x is shifted: frame 3 starts at x = 60. The
    // helpers below add this offset, which lets the shapes be given in coordinates of their own
    // frame.
    const int32_t l = frame * kFrame;
    // FillDisc2 is passed the centre and radius doubled, while callers here give plain pixels: in
    // frame 3 a disc at x = 10 with radius 6 goes in as 140 and 12.
    auto disc = [&](int32_t cx, int32_t cy, int32_t r, uint8_t ink) {
        s.FillDisc2(2 * (l + cx), 2 * cy, 2 * r, ink);
    };
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t t, uint8_t ink) {
        s.Line(l + x1, y1, l + x2, y2, t, ink);
    };
    auto rect = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t ink) {
        s.FillRect(l + x1, y1, l + x2, y2, ink);
    };
    // The frame number picks both ink and shape. Frame 5 gets ink 10 + 5 - 1 = 14 and, as 5 % 3 is
    // 2, the heap.
    if (frame >= 1 && frame <= 18) {
        // The goods: a sack, barrel or heap of the good's colour; the shape
        // turns with the number so neighbours differ.
        const uint8_t ink = static_cast<uint8_t>(kGoodsFirst + frame - 1);
        switch (frame % 3) {
        case 0:
            disc(10, 11, 6, ink);
            rect(8, 3, 12, 6, ink);
            break;
        case 1:
            rect(5, 4, 15, 17, ink);
            line(5, 8, 14, 8, 1, kBrown);
            line(5, 13, 14, 13, 1, kBrown);
            break;
        default:
            // Stacks seven rows from the bottom up, each a pixel shorter at both ends: x 3 to 16
            // at y 16, down to x 9 to 10 at y 10. More rows would make the ends cross.
            for (int32_t i = 0; i < 7; ++i)
                line(3 + i, 16 - i, 16 - i, 16 - i, 1, ink);
            break;
        }
    } else if (frame == 19) {
        line(4, 10, 8, 15, 2, kGreen);
        line(8, 15, 16, 4, 2, kGreen);
    } else if (frame == 20) {
        line(4, 4, 15, 15, 2, kRed);
        line(15, 4, 4, 15, 2, kRed);
    } else if (frame == 21) {
        line(5, 3, 14, 3, 1, kBrown);
        line(5, 16, 14, 16, 1, kBrown);
        line(6, 4, 13, 15, 1, kGold);
        line(13, 4, 6, 15, 1, kGold);
    } else if (frame >= 22 && frame <= 28) {
        // Ranks: one to seven chevrons, the monarch's crown at 22.
        const int32_t n = frame - 21;
        // No more than five chevrons are drawn, each two pixels below the last. Frame 22 has n = 1
        // and shows a single one; frame 26 shows five.
        for (int32_t i = 0; i < n && i < 5; ++i) {
            line(4, 6 + 2 * i, 10, 3 + 2 * i, 1, kGold);
            line(10, 3 + 2 * i, 16, 6 + 2 * i, 1, kGold);
        }
        // The last two ranks keep the five chevrons and are told apart by a bar beneath them: blue
        // for frame 27, red for frame 28.
        if (n > 5)
            rect(6, 16, 14, 18, n == 7 ? kRed : kBlue);
    } else if (frame == 29) {
        disc(10, 5, 3, kWhite);
        rect(8, 8, 13, 15, kBlue);
        line(8, 15, 7, 19, 1, kBlue);
        line(12, 15, 13, 19, 1, kBlue);
        line(14, 2, 14, 16, 1, kGrey);
    } else if (frame == 30) {
        rect(4, 9, 16, 13, kBrown);
        line(15, 9, 18, 5, 2, kBrown);
        line(5, 13, 5, 18, 1, kBrown);
        line(14, 13, 14, 18, 1, kBrown);
        disc(10, 6, 2, kBlue);
    } else if (frame == 31) {
        line(4, 12, 17, 7, 3, kBlack);
        disc(7, 15, 3, kBrown);
    } else if (frame >= 32 && frame <= 34) {
        // The three ships share hull, mast and one sail; the tests below add what distinguishes
        // them: a second sail for 32, oars for 33, a gold load for 34.
        rect(3, 13, 17, 17, kBrown);
        line(10, 3, 10, 13, 1, kBrown);
        rect(6, 4, 10, 11, kWhite);
        if (frame == 32)
            rect(11, 5, 15, 11, kWhite);
        // Five oars, at x = 4, 7, 10, 13 and 16, each slanting one pixel to the left below the
        // hull.
        if (frame == 33)
            for (int32_t x = 4; x < 17; x += 3)
                line(x, 17, x - 1, 19, 1, kBrown);
        if (frame == 34)
            rect(12, 10, 16, 13, kGold);
    } else if (frame == 35) {
        line(3, 10, 16, 10, 2, kBlue);
        line(16, 10, 11, 5, 2, kBlue);
        line(16, 10, 11, 15, 2, kBlue);
    } else if (frame == 36) {
        // The gold disc overlaps the upper part of the red one and has to come second to stay
        // visible.
        disc(10, 12, 5, kRed);
        disc(10, 8, 3, kGold);
    } else if (frame == 37) {
        line(4, 16, 16, 4, 2, kGrey);
        line(4, 4, 16, 16, 2, kGrey);
        disc(10, 10, 2, kGold);
    } else if (frame == 38) {
        rect(6, 6, 14, 18, kGrey);
        for (int32_t x = 6; x < 14; x += 3)
            rect(x, 3, x + 2, 6, kGrey);
    } else if (frame >= 39 && frame <= 42) {
        // The leader kinds: a banner of the kind's colour.
        static const uint8_t kInks[4] = {kRed, kBlue, kGold, kGreen};
        // The pole is the same for the four kinds; the frame less 39 indexes the banner's ink, so
        // 39 is red and 42 green.
        line(5, 2, 5, 18, 1, kBrown);
        rect(6, 3, 16, 10, kInks[frame - 39]);
    } else if (frame == 43) {
        rect(3, 8, 17, 18, kGrey);
        for (int32_t x = 3; x < 17; x += 4)
            rect(x, 5, x + 2, 8, kGrey);
        // The gate goes on after the grey wall, which would otherwise paint over it.
        rect(8, 12, 12, 18, kBlack);
    }
    // Comes after the shapes so that the outline is made for the finished symbol. A frame number
    // that matches no branch above gets this step alone.
    s.Outline(l, kFrame, kOutline);
}

// Writes the frame pieces, then the strip, then its palette picture. A failed file does not stop
// the others; the result is true only if all of them were written.
bool WriteTables(const std::filesystem::path& game) {
    const std::filesystem::path dir = game / "gfx" / "interface" / "eyr";
    // One picture to write: the name completes the file name, as "uleft" gives
    // eyr_tablet_uleft.bmp, and the rest goes to Piece unchanged. A 3 x 5 piece with only the
    // vertical band is filled by it and has no transparent pixel left.
    struct PieceSpec {
        const char* name;
        int32_t w, h;
        bool horizontal, vertical, knot;
    };
    // Every piece is placed by its top-left corner on the table's lines.
    static const PieceSpec kPieces[] = {
        {"uleft", 6, 6, true, true, true},    {"ucent", 5, 5, true, true, true},
        {"uright", 5, 6, true, true, true},   {"lleft", 6, 3, true, true, true},
        {"lcenter", 5, 3, true, true, false}, {"lright", 5, 3, true, true, true},
        {"mleft", 6, 3, true, true, true},    {"mright", 5, 3, true, true, true},
        {"linev", 3, 5, false, true, false},  {"lineh", 5, 3, true, false, false},
        {"center", 5, 3, true, true, false},
    };
    bool ok = true;
    // The write stands to the left of && so that it still runs once ok is false; the other way
    // round, the first failure would skip the remaining files.
    for (const PieceSpec& p : kPieces)
        ok = demo::WriteFile(dir / ("eyr_tablet_" + std::string(p.name) + ".bmp"),
                             Piece(p.w, p.h, p.horizontal, p.vertical, p.knot)) &&
             ok;

    demo::Sheet strip(kFrame * kFrames, kFrame);
    // Starts at 1, so the first 20 pixels of the 880-pixel strip are left as the sheet was
    // created.
    for (int32_t frame = 1; frame < kFrames; ++frame)
        DrawSymbol(strip, frame);
    // Made once and used for both files, so that the strip's own colours and the separate palette
    // cannot drift apart.
    const demo::ColourTable colours = SymbolColours();
    ok = demo::WriteFile(dir / "eyr_symbols_strip.bmp", strip.Bmp(colours)) && ok;
    ok = demo::WriteFile(game / "gfx" / "palette" / "eyr_symbols_palette.bmp",
                         demo::PaletteSwatch(colours)) &&
         ok;
    return ok;
}

// Nothing here calls WriteTables directly: this object receives its address when the namespace's
// objects are constructed, with the path that the frame pieces' names begin with, relative to the
// game folder.
const demo::DemoWriter kTablesWriter("gfx/interface/eyr/eyr_tablet", &WriteTables);

// Pairs of a text's key and its English wording. The alliance line holds a %s followed by a %d,
// and a rewording should keep both in that order. The symbols' texts at the end follow the strip's
// numbering, from cloth as frame 1 to the fortress key as frame 43, so a symbol added in the
// middle shifts both.
const demo::DemoText kTableTexts[] = {
    // Shared by the tables.
    {"EYRTOTAL", "Total"},
    {"EYRSORTBY", "Sort by"},
    {"EYRYES", "Yes"},
    {"EYRNOPES", "No"},
    {"NO", "No"},
    {"EYRPERMANENT", "Permanent"},
    {"JAN", "Jan"},
    {"FEB", "Feb"},
    {"MAR", "Mar"},
    {"APR", "Apr"},
    {"MAYS", "May"},
    {"JUN", "Jun"},
    {"JUL", "Jul"},
    {"AUG", "Aug"},
    {"SEP", "Sep"},
    {"OCT", "Oct"},
    {"NOV", "Nov"},
    {"DEC", "Dec"},
    // The reign.
    {"EYRVPINPROGRESS", "A mission in progress"},
    {"EYRVPSOURCE", "Source"},
    {"EYRVPEARNED", "Points"},
    {"BVPECO", "Economy"},
    {"BVPPEACE", "Peace treaties"},
    {"BVPBATTLE", "Battles"},
    {"BVPDIP", "Diplomacy"},
    {"BVPEST", "Establishments"},
    {"BVPDISC", "Discoveries"},
    {"BVPMISS", "Missions"},
    {"EYRMONNAME", "Monarch"},
    {"EYRMONADM", "Administration"},
    {"EYRMONMIL", "Military"},
    {"EYRMONDIP", "Diplomacy"},
    {"EYRMONSTART", "Crowned"},
    {"EYRMONEND", "Died"},
    {"EYRMONVPS", "Points"},
    {"EYRVPOOR", "Very poor"},
    {"EYRPOOR", "Poor"},
    {"EYRAVERAGE", "Average"},
    {"EYRGOOD", "Good"},
    {"EYRVGOOD", "Very good"},
    {"EYREXCELLENT", "Excellent"},
    // The economy.
    {"EYRSOURCE", "Source"},
    {"EYRLASTYEAR", "Last year"},
    {"EYRTHISYEAR", "This year"},
    {"EYRPERCENTAGE", "Share"},
    {"EYRPERCENTAGEE", "Share"},
    {"EYRPVPROVINCE", "Province"},
    {"EYRPVTAX", "Tax"},
    {"EYRPVMP", "Manpower"},
    {"EYRPVPRODVAL", "Production"},
    {"EYRPVPRODUCTION", "Goods"},
    {"EYRCOT", "Centre"},
    {"EYRTRADEOUR", "Our share"},
    {"EYRTRADETOTAL", "Others"},
    {"EYRTRADEVALUE", "Value"},
    {"EYRTCOST", "Merchant"},
    {"EYRLENDER", "Lender"},
    {"EYRBORROWER", "Borrower"},
    {"EYRDUCATS", "Amount"},
    {"EYRINTERESTPERC", "Rate"},
    {"EYRINTERESTCASH", "Interest"},
    {"EYRDUE", "Due"},
    {"EYRBANK", "The Bank"},
    {"EYRCATEGORY", "Kind"},
    {"EYRCURRENTNUM", "Number"},
    {"EYRCOST", "Upkeep"},
    // Diplomacy.
    {"EYRFRNATION", "Nation"},
    {"EYRFRVAS", "Vassal"},
    {"EYRFRMIL", "Allied"},
    {"EYRFRRM", "Married"},
    {"EYRFRTR", "Embargo"},
    {"EYRFRCB", "Claim"},
    {"EYRENNATION", "Nation"},
    {"EYRENWAR", "At war"},
    {"EYRENTRADE", "Embargo"},
    {"EYRENCB", "Claim"},
    {"EYRALEXPIRY", "Alliance until %s %d:"},
    {"EYRWAR", "War:"},
    {"EYRALAGAINST", "against"},
    // The military.
    {"EYRLNAME", "Name"},
    {"EYRLTYPE", "Type"},
    {"EYRLRANK", "Rank"},
    {"EYRLCOMMISION", "Command"},
    {"EYRLACTIVE", "Since"},
    {"EYRANAME", "Army"},
    {"EYRAPROV", "Province"},
    {"EYRAAREA", "Area"},
    {"EYRAREGION", "Region"},
    {"EYRFNAME", "Fleet"},
    {"EYRFPROV", "Province"},
    {"EYRFAREA", "Area"},
    {"EYRFREGION", "Region"},
    {"EYRRECLOCATION", "Place"},
    {"EYRRECAREA", "Area"},
    {"EYRRECREGION", "Region"},
    {"EYRRECINF", "Inf"},
    {"EYRRECCAV", "Cav"},
    {"EYRRECART", "Art"},
    {"EYRRECWARSHIPS", "War"},
    {"EYRRECGALLEYS", "Gal"},
    {"EYRRECTRANSPORTS", "Tra"},
    {"EYRRECREADY", "Ready"},
    {"EYRLOTYPE", "Kind"},
    {"EYRLOTOTAL", "Total"},
    {"EYRLOCOMBAT", "Battle"},
    {"EYRLOATT", "Attrition"},
    {"EYRLODIS", "Disbanded"},
    // Establishments.
    {"EYRTSPROVINCE", "Province"},
    {"EYRTSAREA", "Area"},
    {"EYRTSREGION", "Region"},
    {"EYRTSCITY", "City"},
    {"EYRTSPOP", "People"},
    {"EYRTSMP", "Manpower"},
    {"EYRTSFORTLEVEL", "Fort"},
    {"EYRTSCONTROL", "Held"},
    {"EYRCOLCAT", "Kind"},
    {"EYRCOLPROV", "Province"},
    {"EYRCOLREG", "Area"},
    {"EYRCOLCONTINENT", "Region"},
    {"EYRCOLSIZE", "Size"},
    {"EYRCOLCONTROL", "Held"},
    {"EYRCOLTP", "Trading post"},
    {"EYRCOLCOL", "Colony"},
    // The symbols.
    {"_EYRSYMBOL_CLOTH_ROLLOVER_", "Cloth"},
    {"_EYRSYMBOL_GOLD_ROLLOVER_", "Gold"},
    {"_EYRSYMBOL_COTTON_ROLLOVER_", "Cotton"},
    {"_EYRSYMBOL_FISH_ROLLOVER_", "Fish"},
    {"_EYRSYMBOL_FURS_ROLLOVER_", "Furs"},
    {"_EYRSYMBOL_GRAIN_ROLLOVER_", "Grain"},
    {"_EYRSYMBOL_IVORY_ROLLOVER_", "Ivory"},
    {"_EYRSYMBOL_METAL_ROLLOVER_", "Metal"},
    {"_EYRSYMBOL_MINERALS_ROLLOVER_", "Minerals"},
    {"_EYRSYMBOL_PRODUCTS_OF_THE_ORIENT_ROLLOVER_", "Goods of the Orient"},
    {"_EYRSYMBOL_NAVAL_SUPPLIES_ROLLOVER_", "Naval supplies"},
    {"_EYRSYMBOL_SALT_ROLLOVER_", "Salt"},
    {"_EYRSYMBOL_SLAVES_ROLLOVER_", "Slaves"},
    {"_EYRSYMBOL_SPICE_ROLLOVER_", "Spice"},
    {"_EYRSYMBOL_SUGAR_ROLLOVER_", "Sugar"},
    {"_EYRSYMBOL_TOBACCO_ROLLOVER_", "Tobacco"},
    {"_EYRSYMBOL_WINE_ROLLOVER_", "Wine"},
    {"_EYRSYMBOL_WOOL_ROLLOVER_", "Wool"},
    {"_EYRSYMBOL_SUCCESS_ROLLOVER_", "Success"},
    {"_EYRSYMBOL_FAILURE_ROLLOVER_", "Failure"},
    {"_EYRSYMBOL_PROGRESS_ROLLOVER_", "In progress"},
    {"_EYRSYMBOL_RANK1_ROLLOVER_", "Sovereign"},
    {"_EYRSYMBOL_RANK2_ROLLOVER_", "First rank"},
    {"_EYRSYMBOL_RANK3_ROLLOVER_", "Second rank"},
    {"_EYRSYMBOL_RANK4_ROLLOVER_", "Third rank"},
    {"_EYRSYMBOL_RANK5_ROLLOVER_", "Fourth rank"},
    {"_EYRSYMBOL_RANK6_ROLLOVER_", "Fifth rank"},
    {"_EYRSYMBOL_RANK7_ROLLOVER_", "Junior rank"},
    {"_EYRSYMBOL_INFANTRY_ROLLOVER_", "Infantry"},
    {"_EYRSYMBOL_CAVALRY_ROLLOVER_", "Cavalry"},
    {"_EYRSYMBOL_ARTILLERY_ROLLOVER_", "Artillery"},
    {"_EYRSYMBOL_WARSHIPS_ROLLOVER_", "Warships"},
    {"_EYRSYMBOL_GALLEYS_ROLLOVER_", "Galleys"},
    {"_EYRSYMBOL_TRANSPORTS_ROLLOVER_", "Transports"},
    {"_EYRSYMBOL_MANUEVER_ROLLOVER_", "Manoeuvre"},
    {"_EYRSYMBOL_FIRE_ROLLOVER_", "Fire"},
    {"_EYRSYMBOL_SHOCK_ROLLOVER_", "Shock"},
    {"_EYRSYMBOL_SIEGE_ROLLOVER_", "Siege"},
    {"_EYRSYMBOL_GENERAL_ROLLOVER_", "General"},
    {"_EYRSYMBOL_ADMIRAL_ROLLOVER_", "Admiral"},
    {"_EYRSYMBOL_CONQUISTADOR_ROLLOVER_", "Conquistador"},
    {"_EYRSYMBOL_EXPLORER_ROLLOVER_", "Explorer"},
    {"_EYRSYMBOL_FORTRESS_ROLLOVER_", "Monarch"},
};

} // namespace
