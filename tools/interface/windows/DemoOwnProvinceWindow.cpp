// The own province window's frame and parts, all drawn here:
//   gfx\interface\iw_province.bmp, the window (224 x 344) round the land
//   picture;
//   gfx\interface\piw\buildings\btn_<name>.bmp, the building buttons of the
//   land picture in the colours of "piw.bmp": the fort (7 frames, fortress
//   levels 0 to 6), the manufactory site (6: none and the five kinds), the
//   barracks (2: plain, with barracks), the port (3: plain, -, shipyard),
//   the church (11) and the bailiff, city-rights and courthouse houses (6:
//   three styles, each unbuilt and built);
//   gfx\interface\bg_buildmanufact.bmp, the manufactory panel, and its five
//   buttons btn_arts.bmp, btn_weapons.bmp, btn_naval.bmp, btn_refinery.bmp,
//   btn_manufgoods.bmp (4 frames: plain, over, down, disabled);
//   gfx\interface\crest.bmp, the plate of the goods and the two figures;
//   gfx\interface\anim_puls.bmp, a pulse of 16 frames with its palette
//   "anim_puls_palette.bmp";
//   gfx\interface\sidebar_banner2.bmp, msgbox_empty_province.bmp,
//   piw_lock_right.bmp and piw_lock_left.bmp;
//   the window's texts.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"
#include "tools/interface/windows/PiwPalette.h"

namespace {

using demo::ColourTable;
using demo::Rgb;
using demo::Sheet;

// Background of the manufactory buttons and the goods plate. The building sheets and the locks
// hold palette indices instead and do not use it.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBronze{120, 82, 40};
// A 24-bit colour, for canvases. The kGold used further down is a palette index, for sheets; the
// two cannot stand in for each other.
constexpr Rgb kGoldRgb{222, 176, 64};

// Blends each channel from a (t = 0) to b (t = 1). Mix({34, 22, 13}, kBlack, 0.4) gives {20, 13,
// 8}.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto c = [t](uint8_t x, uint8_t y) {
        // The clamp keeps the result between x and y, so it fits a byte. y - x is computed as int,
        // so a channel that falls from a to b works as well.
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {c(a.r, b.r), c(a.g, b.g), c(a.b, b.b)};
}

// A 24-bit picture being drawn.
struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb c) {
        // Clips to the whole canvas, not to one frame of a button sheet, so a sign that leaves its
        // 32-pixel frame would show up in its neighbour.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    // Right and bottom are exclusive, so neighbouring rectangles share a coordinate without
    // overlapping; an empty or reversed range paints nothing.
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    // Unlike Fill, the bounds are inclusive: a disc of radius 2 is 5 pixels across, centred on the
    // pixel (cx, cy).
    void Disc(int32_t cx, int32_t cy, int32_t radius, Rgb c) {
        for (int32_t y = cy - radius; y <= cy + radius; ++y)
            for (int32_t x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    Set(x, y, c);
    }
    // A bronze frame of three lines, the middle one gold.
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        // Ring i lies i pixels further in. With exclusive right and bottom edges, r - i - 1 and b
        // - i - 1 are the ring's last column and row.
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGoldRgb : kBronze;
            Fill(l + i, t + i, r - i, t + i + 1, c);
            Fill(l + i, b - i - 1, r - i, b - i, c);
            Fill(l + i, t + i, l + i + 1, b - i, c);
            Fill(r - i - 1, t + i, r - i, b - i, c);
        }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// Dark wood with a faint grain.
Rgb Wood(int32_t x, int32_t y) {
    // The sum stays between 0 and 1. A band repeats about every 30 rows (2 pi / 0.21), and the
    // inner sine bends it by up to 9.5 rows over the width.
    const double grain = 0.5 + 0.5 * std::sin(y * 0.21 + std::sin(x * 0.05) * 2.0);
    return Mix({34, 22, 13}, {62, 42, 25}, grain);
}

// The grain follows the canvas's own coordinates, not the rectangle's corner, so two fills that
// touch on one canvas join without a seam.
void WoodFill(Canvas& c, int32_t l, int32_t t, int32_t r, int32_t b) {
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x)
            c.Set(x, y, Wood(x, y));
}

// The window: the land picture stands at (4, 0) and is 192 x 272; the
// column right of it and the strip under it are wood.
Canvas Window() {
    // Order matters here: wood, then the outer frame, then the bed that covers the frame's top
    // lines between columns 4 and 195, then the frames of the column and the strip, which must
    // stay visible on top.
    Canvas c(224, 344, kBlack);
    WoodFill(c, 0, 0, 224, 344);
    c.Frame(0, 0, 224, 344);
    // Where the land picture lies, a dark bed (it is drawn over).
    c.Fill(4, 0, 196, 272, {20, 14, 8});
    c.Frame(196, 0, 224, 272);
    // Five studs, at rows 40, 84, 128, 172 and 216; 260 is excluded. Column 210 is the middle of
    // the side column, which runs from 196 to 224.
    for (int32_t y = 40; y < 260; y += 44) {
        c.Disc(210, y, 5, kBronze);
        c.Disc(210, y, 2, kGoldRgb);
    }
    c.Frame(0, 272, 224, 344);
    return c;
}

// Building buttons ----------------------------------------------------------------

using namespace demo; // the piw palette's colour names

// Width and height of one frame on the building sheets. The painters below count rows back from
// it, with kCell - 3 = 37 as the usual ground line.
constexpr int32_t kCell = 40;

// Called last by each sheet painter, once its shapes are in place. Going frame by frame hands
// Outline one cell at a time. The frame count must divide the sheet's width evenly: 7 * 40 / 7 =
// 40.
void Finish(Sheet& s, int32_t frames) {
    const int32_t w = s.width / frames;
    for (int32_t f = 0; f < frames; ++f)
        s.Outline(f * w, w, kOutline);
}

// A block of wall with a roof, its ground line at the bottom of the cell.
void Hall(Sheet& s, int32_t left, int32_t width, int32_t height, uint8_t wall, uint8_t roof) {
    // The ground line is row 37. The shadow takes the two rows below it, which leaves the cell's
    // last row free.
    const int32_t bottom = kCell - 3;
    const int32_t top = bottom - height;
    s.FillRect(left + 1, bottom, left + width + 2, bottom + 2, kShadow);
    s.FillRect(left, top, left + width, bottom, wall);
    // The right three columns use the palette index two above the wall's, so whatever wall is
    // passed in needs a fitting shade at wall + 2; the roof likewise needs one at roof + 1.
    s.FillRect(left + width - 3, top, left + width, bottom, static_cast<uint8_t>(wall + 2));
    // Builds the gable from the ridge down, one pixel wider on each side per step but only two
    // rows down per three steps. For the barracks (width 32, height 12) the ridge is at 25 - 10 =
    // 15 and the last step, r = 16, reaches row 25, one pixel past the wall on both sides. Steps 0
    // and 1 fall on the same row, so roof + 1 colours just the ridge.
    for (int32_t r = 0; r <= width / 2; ++r)
        s.FillRect(left + width / 2 - r - 1, top - width / 3 + r * 2 / 3, left + width / 2 + r + 1,
                   top - width / 3 + r * 2 / 3 + 1, r < 2 ? static_cast<uint8_t>(roof + 1) : roof);
    // The door comes last, centred on the front: 4 pixels wide and 6 high.
    s.FillRect(left + width / 2 - 2, bottom - 6, left + width / 2 + 2, bottom, kWoodColour);
}

// The fort: a tower and walls that grow with the level.
Sheet Fort() {
    Sheet s(7 * kCell, kCell);
    // Levels add parts and keep the earlier ones: 0 is a bare tower, 1 adds the flag, 2 the
    // curtain wall, 4 the two side towers. Levels 3, 5 and 6 differ from the one before by the
    // tower's height.
    for (int32_t level = 0; level < 7; ++level) {
        const int32_t l = level * kCell;
        // From 10 pixels at level 0 to 28 at level 6, whose tower wall then starts at row 37 - 28
        // = 9.
        const int32_t height = 10 + 3 * level;
        s.FillRect(l + 12, kCell - 3 - height, l + 28, kCell - 3, kStone);
        s.FillRect(l + 25, kCell - 3 - height, l + 28, kCell - 3, kStone + 2);
        // Four battlements, at columns 12, 16, 20 and 24, each 2 wide and standing 3 pixels above
        // the tower.
        for (int32_t x = l + 12; x < l + 28; x += 4)
            s.FillRect(x, kCell - 6 - height, x + 2, kCell - 3 - height, kStone);
        s.FillRect(l + 18, kCell - 9, l + 22, kCell - 3, kWoodColour);
        // Painted after the tower, so the curtain covers its foot, door included, up to 9 pixels
        // above the ground line.
        if (level >= 2)
            s.FillRect(l + 4, kCell - 12, l + 36, kCell - 3, kStone + 1);
        if (level >= 4) {
            // The side towers rise 17 pixels against the curtain's 9 and are painted over its
            // ends.
            s.FillRect(l + 2, kCell - 20, l + 8, kCell - 3, kStone);
            s.FillRect(l + 32, kCell - 20, l + 38, kCell - 3, kStone);
        }
        if (level >= 1) {
            s.FillRect(l + 19, kCell - 9 - height - 8, l + 20, kCell - 6 - height, kIron);
            s.FillRect(l + 20, kCell - 9 - height - 8, l + 26, kCell - 9 - height - 4, kRed);
        }
    }
    Finish(s, 7);
    return s;
}

// The manufactory site: an empty yard, then a workshop of each kind.
Sheet Manufactory() {
    Sheet s(6 * kCell, kCell);
    // One sign colour per kind, read as marks[kind - 1]; the order is the same as in KindButton:
    // arts, weapons, naval, refinery, goods.
    const uint8_t marks[] = {kGold, kIron, kSail, kRed, kBlue};
    // Frame 0, the empty yard: a plank on two posts. The loop below starts at 1 and leaves this
    // cell alone.
    s.FillRect(6, kCell - 8, 34, kCell - 4, kWoodColour + 2);
    s.FillRect(10, kCell - 14, 14, kCell - 8, kWoodColour);
    s.FillRect(26, kCell - 14, 30, kCell - 8, kWoodColour);
    for (int32_t kind = 1; kind <= 5; ++kind) {
        const int32_t l = kind * kCell;
        Hall(s, l + 4, 26, 14, kWall, kRoof);
        s.FillRect(l + 30, kCell - 26, l + 34, kCell - 3, kStone);
        // The sign takes columns 8 to 13 of the cell; the door that Hall paints starts at column
        // 15, so the two do not touch.
        s.FillRect(l + 8, kCell - 14, l + 14, kCell - 8, marks[kind - 1]);
    }
    Finish(s, 6);
    return s;
}

// The barracks: a long hall, with a flag once barracks stand.
Sheet Barracks() {
    Sheet s(2 * kCell, kCell);
    for (int32_t f = 0; f < 2; ++f) {
        Hall(s, f * kCell + 4, 32, 12, kWall, kThatch);
        // The flag is the sole difference between the two frames. Its cloth ends at column 38, so
        // one column stays free before the next cell.
        if (f == 1) {
            s.FillRect(f * kCell + 34, 6, f * kCell + 35, kCell - 3, kIron);
            s.FillRect(f * kCell + 35, 6, f * kCell + 39, 11, kBlue);
        }
    }
    Finish(s, 2);
    return s;
}

// The port: a quay with a boat; the shipyard adds a ship on the slip.
Sheet Port() {
    Sheet s(3 * kCell, kCell);
    for (int32_t f = 0; f < 3; ++f) {
        const int32_t l = f * kCell;
        s.FillRect(l + 2, kCell - 8, l + 38, kCell - 4, kWoodColour);
        s.FillRect(l + 10, kCell - 14, l + 24, kCell - 9, kWoodColour + 2);
        s.FillRect(l + 16, kCell - 28, l + 17, kCell - 14, kIron);
        s.FillRect(l + 17, kCell - 27, l + 24, kCell - 17, kSail);
        // Frames 0 and 1 come out alike; the shipyard is index 2, so the sheet needs all three
        // cells.
        if (f == 2) {
            s.FillRect(l + 26, kCell - 20, l + 38, kCell - 9, kWoodColour + 1);
            s.FillRect(l + 31, kCell - 34, l + 32, kCell - 20, kIron);
        }
    }
    Finish(s, 3);
    return s;
}

// A church growing from a chapel to a cathedral.
Sheet Church() {
    Sheet s(11 * kCell, kCell);
    for (int32_t f = 0; f < 11; ++f) {
        const int32_t l = f * kCell;
        // The hall grows from 14 to 24 pixels wide and from 10 to 15 high. Subtracting width / 2
        // from column 20 keeps it centred under the tower.
        const int32_t width = 14 + f;
        Hall(s, l + 20 - width / 2, width, 10 + f / 2, kWall, kRoof);
        // The tower gains 2 pixels a frame while the hall gains one every second frame, so it
        // starts level with the wall and ends far above the roof. In frame 10 it is 30 high and
        // its gold top begins at row 40 - 9 - 30 = 1; a further frame at this pace would leave the
        // cell.
        const int32_t tower = 10 + f * 2;
        s.FillRect(l + 18, kCell - 3 - tower, l + 22, kCell - 3, kStone);
        s.FillRect(l + 19, kCell - 9 - tower, l + 21, kCell - 3 - tower, kGold);
    }
    Finish(s, 11);
    return s;
}

// The bailiff's, the charter's and the courthouse's houses: three styles
// (roofs), each unbuilt (a marked plot) and built.
Sheet Improvement(uint8_t mark) {
    Sheet s(6 * kCell, kCell);
    const uint8_t roofs[] = {kRoof, kStone, kThatch};
    for (int32_t style = 0; style < 3; ++style) {
        // Two cells per style, unbuilt first: style 1 has its plot in cell 2 and its house in cell
        // 3, so the frame number is 2 * style, plus 1 when built.
        const int32_t plot = 2 * style * kCell;
        s.FillRect(plot + 8, kCell - 6, plot + 32, kCell - 4, kWoodColour + 2);
        for (int32_t x = plot + 8; x < plot + 32; x += 6)
            s.FillRect(x, kCell - 10, x + 2, kCell - 4, kWoodColour);
        const int32_t built = plot + kCell;
        Hall(s, built + 8, 24, 14, kWall, roofs[style]);
        // The mark is what sets the three sheets apart. It appears on the built houses alone, so
        // the plots look the same whichever improvement the sheet is for.
        s.FillRect(built + 12, kCell - 14, built + 16, kCell - 10, mark);
    }
    Finish(s, 6);
    return s;
}

// Manufactory panel and its buttons -----------------------------------------------

constexpr int32_t kPanelWidth = 148;
constexpr int32_t kPanelHeight = 216;
// Side of one square button frame; a button's sheet is four of them wide, 128 x 32.
constexpr int32_t kKindButton = 32;

Canvas ManufactoryPanel() {
    Canvas c(kPanelWidth, kPanelHeight, kBlack);
    WoodFill(c, 0, 0, kPanelWidth, kPanelHeight);
    c.Frame(0, 0, kPanelWidth, kPanelHeight);
    // The five bands the kinds stand in.
    const int32_t bands[] = {15, 57, 93, 130, 170, 207};
    // Draws the four lines between the bands, at rows 57, 93, 130 and 170. The first and last
    // entries are the outer limits of the five bands and get no line.
    for (int32_t i = 1; i < 5; ++i)
        c.Fill(8, bands[i], kPanelWidth - 8, bands[i] + 1, kBronze);
    return c;
}

// A kind's button: a square face with the kind's sign; over lighter, down
// darker and shifted, disabled grey.
Canvas KindButton(int32_t kind) {
    Canvas c(4 * kKindButton, kKindButton, kKey);
    // Indexed by kind - 1, so kind must be 1 to 5. The default case of the switch below draws kind
    // 5 and does not make other values valid.
    const Rgb signs[] = {
        {210, 170, 60}, {150, 152, 164}, {226, 222, 200}, {180, 60, 40}, {70, 100, 190}};
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t l = f * kKindButton;
        // Frame 3 falls through to the plain brown here; the fill two lines down replaces it with
        // grey.
        const Rgb face = f == 1 ? Rgb{110, 80, 46} : (f == 2 ? Rgb{60, 42, 24} : Rgb{86, 60, 34});
        const Rgb sign = f == 3 ? Rgb{120, 120, 120} : signs[kind - 1];
        c.Fill(l + 1, 1, l + kKindButton - 1, kKindButton - 1, f == 3 ? Rgb{70, 70, 70} : face);
        // While pressed, the sign moves one pixel right and down. The border does not use d, so it
        // stays in place.
        const int32_t d = f == 2 ? 1 : 0;
        // The outer bronze ring covers the one-pixel margin the face left, and the gold ring
        // covers the face's own edge, so no key colour remains in the button.
        for (int32_t i = 0; i < 2; ++i) {
            const Rgb edge = i ? kGoldRgb : kBronze;
            c.Fill(l + i, i, l + kKindButton - i, i + 1, edge);
            c.Fill(l + i, kKindButton - i - 1, l + kKindButton - i, kKindButton - i, edge);
            c.Fill(l + i, i, l + i + 1, kKindButton - i, edge);
            c.Fill(l + kKindButton - i - 1, i, l + kKindButton - i, kKindButton - i, edge);
        }
        switch (kind) {
        case 1: // arts: a vase
            c.Disc(l + 16 + d, 18 + d, 7, sign);
            c.Fill(l + 13 + d, 6 + d, l + 19 + d, 12 + d, sign);
            break;
        case 2: // weapons: crossed blades
            // Each step sets a 2 x 2 block one pixel further along, and the overlapping blocks
            // form solid diagonals. One runs from (7, 7) down to the right, the other from (23, 7)
            // down to the left; they cross at i = 8, on (15, 15).
            for (int32_t i = 0; i < 18; ++i) {
                c.Fill(l + 7 + i + d, 7 + i + d, l + 9 + i + d, 9 + i + d, sign);
                c.Fill(l + 23 - i + d, 7 + i + d, l + 25 - i + d, 9 + i + d, sign);
            }
            break;
        case 3: // naval equipment: a sail on a mast
            c.Fill(l + 15 + d, 5 + d, l + 17 + d, 27 + d, {90, 60, 30});
            c.Fill(l + 8 + d, 8 + d, l + 15 + d, 20 + d, sign);
            c.Fill(l + 17 + d, 8 + d, l + 24 + d, 20 + d, sign);
            break;
        case 4: // refinery: a kettle over a fire
            // The kettle ends at row 21 and the fire starts at 23, so a row of the face separates
            // them.
            c.Disc(l + 16 + d, 14 + d, 7, sign);
            c.Fill(l + 10 + d, 23 + d, l + 22 + d, 27 + d, {240, 140, 30});
            break;
        default: // manufactured goods: a bale
            c.Fill(l + 8 + d, 9 + d, l + 24 + d, 24 + d, sign);
            c.Fill(l + 8 + d, 15 + d, l + 24 + d, 17 + d, {40, 40, 60});
            break;
        }
    }
    return c;
}

// Plate, pulse, banner, box, locks ----------------------------------------------

// The goods plate: two round seats for the figures and the goods' place
// between them.
Canvas Crest() {
    Canvas c(116, 36, kKey);
    c.Fill(10, 6, 106, 30, {54, 36, 20});
    // The bronze lines fall on rows 6 and 29, the first and last rows of the plate.
    for (int32_t i = 0; i < 2; ++i) {
        c.Fill(10, 6 + i * 23, 106, 7 + i * 23, kBronze);
    }
    // Each seat is a bronze disc with a dark one 2 pixels smaller on top, which leaves the rim.
    // The right seat ends at column 101 + 14 = 115, the canvas's last.
    c.Disc(22, 18, 16, kBronze);
    c.Disc(22, 18, 14, {40, 26, 14});
    c.Disc(101, 18, 14, kBronze);
    c.Disc(101, 18, 12, {40, 26, 14});
    // The goods' box comes last because it overlaps the left seat, which reaches to column 38,
    // while the box starts at 29.
    c.Fill(29, 3, 57, 33, kBronze);
    c.Fill(30, 4, 56, 32, {28, 18, 10});
    return c;
}

// The pulse: a gold ring that widens and fades over 16 frames.
bool WritePulse(const std::filesystem::path& game) {
    constexpr int32_t kSize = 24;
    ColourTable colours{};
    // Entry 0 stays zero and no ring pixel uses it. Entry 1 is {246, 219, 113} and entry 15 is the
    // full dark end, {120, 60, 10}.
    for (int32_t i = 1; i < 16; ++i)
        colours[static_cast<size_t>(i)] = Mix({255, 230, 120}, {120, 60, 10}, i / 15.0);
    Sheet s(16 * kSize, kSize);
    for (int32_t f = 0; f < 16; ++f) {
        const int32_t r2 = 4 + f * 3 / 2;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                // The middle of an even-sized cell lies between two pixels. Doubling the
                // coordinates gives odd whole numbers from -23 to 23, symmetric about the middle,
                // so the distances below are in half pixels.
                const int32_t dx = 2 * x + 1 - kSize;
                const int32_t dy = 2 * y + 1 - kSize;
                const int32_t d = static_cast<int32_t>(std::lround(std::sqrt(dx * dx + dy * dy)));
                if (d >= r2 * 2 - 2 && d <= r2 * 2)
                    s.Set(f * kSize + x, y, static_cast<uint8_t>(1 + std::min(14, f)));
            }
    }
    // The swatch and the picture are made from the same table, so a change to the colours reaches
    // both files together.
    bool ok = demo::WriteFile(game / "gfx" / "palette" / "anim_puls_palette.bmp",
                              demo::PaletteSwatch(colours));
    return demo::WriteFile(game / "gfx" / "interface" / "anim_puls.bmp", s.Bmp(colours)) && ok;
}

// As wide as the window, 224 pixels. The 14 studs stand 16 apart from column 8 to 216 and leave a
// bronze row above and below.
Canvas Banner() {
    Canvas c(224, 7, kBronze);
    c.Fill(0, 3, 224, 4, kGoldRgb);
    for (int32_t x = 8; x < 224; x += 16)
        c.Fill(x, 1, x + 2, 6, kGoldRgb);
    return c;
}

Canvas EmptyBox() {
    Canvas c(184, 96, kBlack);
    WoodFill(c, 0, 0, 184, 96);
    // The field begins at 6 while the frame takes the outer 3 pixels, so a 3-pixel strip of wood
    // stays visible between them.
    c.Fill(6, 6, 178, 90, Mix({34, 22, 13}, kBlack, 0.4));
    c.Frame(0, 0, 184, 96);
    return c;
}

// A padlock, its shackle open to the right or the left.
Sheet Lock(bool right) {
    Sheet s(20, 20);
    s.FillRect(3, 9, 17, 19, kGold);
    s.FillRect(3, 16, 17, 19, kGold + 2);
    s.FillRect(9, 12, 11, 16, kIron);
    // Left columns of the shackle's two legs. The leg at fixed starts at row 2 and meets the bar
    // on rows 1 and 2; the one at free starts at row 4, and the gap at row 3 is the opening.
    const int32_t free = right ? 13 : 4;
    const int32_t fixed = right ? 4 : 13;
    s.FillRect(fixed, 2, fixed + 3, 9, kIron);
    s.FillRect(free, 4, free + 3, 9, kIron);
    s.FillRect(std::min(free, fixed), 1, std::max(free, fixed) + 3, 3, kIron);
    Finish(s, 1);
    return s;
}

bool WriteOwnProvinceWindow(const std::filesystem::path& game) {
    const std::filesystem::path interface = game / "gfx" / "interface";
    const std::filesystem::path buildings = interface / "piw" / "buildings";
    // One palette serves the eight building sheets and both locks, whose pixels are indices into
    // it.
    const ColourTable piw = PiwColours();
    bool ok = demo::WriteFile(interface / "iw_province.bmp", Window().Bmp());
    // The eight sheets are painted here, before the first of them is written; the loop then
    // converts and writes them one by one.
    const std::pair<const char*, Sheet> sheets[] = {
        {"btn_expand_fortress.bmp", Fort()},
        {"btn_build_manufactory.bmp", Manufactory()},
        {"btn_build_army.bmp", Barracks()},
        {"btn_build_navy.bmp", Port()},
        {"btn_church.bmp", Church()},
        {"btn_build_bailiff.bmp", Improvement(kGold)},
        {"btn_build_cityrights.bmp", Improvement(kBlue)},
        {"btn_build_courthouse.bmp", Improvement(kRed)},
    };
    for (const auto& [name, sheet] : sheets)
        ok = demo::WriteFile(buildings / name, sheet.Bmp(piw)) && ok;
    ok = demo::WriteFile(interface / "bg_buildmanufact.bmp", ManufactoryPanel().Bmp()) && ok;
    // The order must follow the kinds in KindButton, since the loop pairs kinds[kind - 1] with
    // KindButton(kind).
    const char* const kinds[] = {"btn_arts.bmp", "btn_weapons.bmp", "btn_naval.bmp",
                                 "btn_refinery.bmp", "btn_manufgoods.bmp"};
    for (int32_t kind = 1; kind <= 5; ++kind)
        ok = demo::WriteFile(interface / kinds[kind - 1], KindButton(kind).Bmp()) && ok;
    ok = demo::WriteFile(interface / "crest.bmp", Crest().Bmp()) && ok;
    // Takes the game folder rather than the interface one because it also writes into gfx/palette.
    // As in the other lines, the call stands before "&& ok", so it runs even after an earlier
    // failure.
    ok = WritePulse(game) && ok;
    ok = demo::WriteFile(interface / "sidebar_banner2.bmp", Banner().Bmp()) && ok;
    ok = demo::WriteFile(interface / "msgbox_empty_province.bmp", EmptyBox().Bmp()) && ok;
    ok = demo::WriteFile(interface / "piw_lock_right.bmp", Lock(true).Bmp(piw)) && ok;
    ok = demo::WriteFile(interface / "piw_lock_left.bmp", Lock(false).Bmp(piw)) && ok;
    return ok;
}

// Names one picture, but the function behind it writes the whole set, the pulse's palette
// included.
const demo::DemoWriter kWriter("gfx/interface/iw_province.bmp", &WriteOwnProvinceWindow);

// The number, type and order of the %d and %s marks belong to each text: MANROLLARTS has three
// numbers, the CONFIRM texts a name and then a price, PIWNATIVE a number, a word and a number.
// Rewording must keep them as they are.
const demo::DemoText kTexts[] = {
    // Headers of the status lines.
    {"HEAD_CITY", "City"},
    {"HEAD_COL", "Colony"},
    {"HEAD_TP", "Trading post"},
    // The manufactory panel.
    {"MANARTS1", "Fine arts"},
    {"MANARTS2", "luxuries, fame"},
    {"MANWEAP1", "Weapons"},
    {"MANWEAP2", "cheaper troops"},
    {"MANNAV1", "Naval stores"},
    {"MANNAV2", "cheaper ships"},
    {"MANREF1", "Refinery"},
    {"MANREF2", "sugar, spirits"},
    {"MANGOOD1", "Manufactory"},
    {"MANGOOD2", "trade goods"},
    {"MANROLLARTS_COST", "Found a fine-arts manufactory for %d ducats"},
    {"MANROLLWEAP_COST", "Found a weapons manufactory for %d ducats"},
    {"MANROLLNAVAL_COST", "Found a naval-stores manufactory for %d ducats"},
    {"MANROLLREF_COST", "Found a refinery for %d ducats"},
    {"MANROLLGOOD_COST", "Found a manufactory of goods for %d ducats"},
    {"MANROLLARTS_ERR", "No fine-arts manufactory can be founded here (%d ducats)"},
    {"MANROLLWEAP_ERR", "No weapons manufactory can be founded here (%d ducats)"},
    {"MANROLLNAVAL_ERR", "No naval-stores manufactory can be founded here (%d ducats)"},
    {"MANROLLREF_ERR", "No refinery can be founded here (%d ducats)"},
    {"MANROLLGOOD_ERR", "No manufactory of goods can be founded here (%d ducats)"},
    {"MANROLLARTS", "Raises stability %d points a year. %d more this year. Cost %d."},
    {"MANROLLWEAP", "Troops cost %d tenths less. %d more this year. Cost %d."},
    {"MANROLLNAVAL", "Ships cost %d tenths less. %d more this year. Cost %d."},
    {"MANROLLREF", "Trade grows %d tenths. %d more this year. Cost %d."},
    {"MANROLLGOOD", "Production grows %d tenths. %d more this year. Cost %d."},
    // The buildings.
    {"PIWBUILDTROOPS", "Raise regiments here"},
    {"PIWBUILDTROOPS_COL", "A colony raises no regiments"},
    {"PIWBUILDTROOPS_NOTAX", "Too few people here to raise regiments"},
    {"PIWBUILDSHIPS", "Build ships here"},
    {"PIWBUILDSHIPS_COL", "A colony builds no ships"},
    {"PIWBUILDSHIPS_NOTAX", "Too few people here to build ships"},
    {"PIWEXPANDFORT", "Strengthen the fortress beyond level %d"},
    {"PIWEXPANDFORT_NONE", "Build a fortress"},
    {"PIWEXPANDFORT_DRO", "A stronger fortress holds out longer against a siege."},
    {"PIWEXPANDFORTERR1", "The fortress is being strengthened already"},
    {"PIWEXPANDFORTERR2", "Not enough gold: the fortress costs %d ducats"},
    {"PIWEXPANDFORTERR3", "Your builders know no fortress above level %d"},
    {"PIWEXPANDFORTERR4", "The fortress cannot be strengthened now"},
    {"PIWEXPANDFORTERR5", "A colony cannot have a fortress"},
    {"PIWEXPANDFORTERR6", "Not while an army stands in the province"},
    {"PIWEXPANDFORTERR7", "The fortress is as strong as it can be"},
    {"PIWFACILITY_LUXURYGOODS", "A fine-arts manufactory"},
    {"PIWFACILITY_WEAPONS", "A weapons manufactory"},
    {"PIWFACILITY_NAVALEQUIPMENTS", "A naval-stores manufactory"},
    {"PIWFACILITY_REFINERY", "A refinery"},
    {"PIWFACILITY_MANUFACTUREDGOODS", "A manufactory of goods"},
    {"PIWBUILDMANUFACTORYERR2", "Found a manufactory"},
    {"PIWBUILDMANUFACTORYERR3", "A manufactory is being founded here"},
    {"PIWBUILDMANU_DELAYED", "A manufactory yields from the year after it is founded."},
    {"PIWPROVINFO", "About the province"},
    {"PIWBAILIFF_I0", "A bailiff sits here"},
    {"PIWBAILIFF_I1", "No bailiff can be appointed yet"},
    {"PIWBAILIFF_I2", "Appoint a bailiff for %d ducats"},
    {"PIWBAILIFF_I3", "Not enough gold: a bailiff costs %d ducats"},
    {"PIWBAILIFF_D0", "The bailiff raises the taxes of the province."},
    {"PIWBAILIFF_D1", "A bailiff needs infrastructure level 1."},
    {"PIWBAILIFF_D2", "A bailiff raises the taxes of the province."},
    {"PIWCOURTHOUSE_I0", "A courthouse stands here"},
    {"PIWCOURTHOUSE_I1", "No courthouse can be built yet"},
    {"PIWCOURTHOUSE_I2", "Build a courthouse for %d ducats"},
    {"PIWCOURTHOUSE_I3", "Not enough gold: a courthouse costs %d ducats"},
    {"PIWCOURTHOUSE_I4", "A courthouse needs a bailiff first"},
    {"PIWCOURTHOUSE_D0", "The courthouse lowers the risk of revolt."},
    {"PIWCOURTHOUSE_D1", "A courthouse needs infrastructure level 3."},
    {"PIWCOURTHOUSE_D2", "A courthouse lowers the risk of revolt."},
    {"PIWCITYRIGHTS_I0", "The town holds a charter"},
    {"PIWCITYRIGHTS_I1", "No charter can be granted yet"},
    {"PIWCITYRIGHTS_I2", "Grant a town charter for %d ducats"},
    {"PIWCITYRIGHTS_I3", "Not enough gold: a charter costs %d ducats"},
    {"PIWCITYRIGHTS_D0", "The charter draws trade to the town."},
    {"PIWCITYRIGHTS_D1", "A charter needs infrastructure level 5."},
    {"PIWCITYRIGHTS_D2", "A charter draws trade to the town."},
    {"PIW_ISIMPROVING", "Not while an army stands or a building goes up in the province"},
    {"PIWNATIVE", "%d natives live here, and they are %s (%d)."},
    {"CWNNONE", "peaceful"},
    {"CWNVLOW", "very calm"},
    {"CWNLOW", "calm"},
    {"CWNHIGH", "hostile"},
    {"CWNVHIGH", "very hostile"},
    {"CWNEHIGH", "murderous"},
    {"PIWEMPTYT", "No settlement"},
    {"PIWEMPTY1", "Send colonists to found"},
    {"PIWEMPTY2", "a colony, or a trader"},
    {"PIWEMPTY3", "to open a trading post."},
    // The orders' questions: the province and the price.
    {"CONFIRMMAN", "Found a manufactory in %s for %d ducats?"},
    {"CONFIRMFORT", "Strengthen the fortress of %s for %d ducats?"},
    {"CONFIRMBAILIFF", "Appoint a bailiff in %s for %d ducats?"},
    {"CONFIRMCOURTHOUSE", "Build a courthouse in %s for %d ducats?"},
    {"CONFIRMSHIPYARD", "Build a shipyard in %s for %d ducats?"},
};

} // namespace
