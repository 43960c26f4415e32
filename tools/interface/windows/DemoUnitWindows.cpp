// The army, navy and recruitment windows' pictures and texts:
//   gfx\interface\iw_army.bmp, iw_navy.bmp, iw_purchasearmy.bmp,
//   iw_purchasenavy.bmp: the four window backgrounds, 224 x 344;
//   gfx\interface\reorganisation\: the kinds' pictures (infantry, cavalry
//   and artillery for the land levels 1 to 3, warships, galleys,
//   transports; 48 x 34), the four arrows (4 frames of 16 x 20 each), the
//   leader button (4 frames of 24 x 16), the panel's icons and frames;
//   gfx\interface\rank.bmp (7 frames), profbig.bmp (2 frames);
//   gfx\interface\crb\: the terrain backdrops (13 frames of 60 x 44), the
//   selection ring, the size icon, and the unit strips over the palette
//   gfx\palette\aiw_armystripp palette.bmp: an army strip per land level 1
//   to 3 (19 frames of 48 x 64, one per culture), the fleet strip (3 frames,
//   one per naval level figure);
//   the texts of the windows, the panel and the recruitment.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

// Buttons, icons and the backdrop strip start out filled with this green and only their shapes are
// painted over it, so a shape colour must never equal it. StripColours repeats the same value as
// entry 0 for the indexed strips.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGold{230, 185, 70};
constexpr Rgb kBronze{120, 85, 35};
constexpr Rgb kParchment{214, 196, 150};
constexpr Rgb kInk{60, 40, 20};
constexpr Rgb kSteel{170, 175, 185};
constexpr Rgb kRed{190, 40, 30};
constexpr Rgb kBlue{50, 80, 170};

// Blends channel by channel: t = 0 gives a, t = 1 gives b, and values outside that range are
// clamped rather than extrapolated. Mixing kParchment into kBronze at 0.3 takes red from 214 to
// 214 - 28.2, rounded to 186.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        // Both channels are promoted to int before the subtraction, so a falling channel gives a
        // negative difference instead of wrapping around.
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// A 24-bit picture over the colour key.
struct Picture {
    // The product is formed in int32_t before the cast, so width and height must be positive and
    // small enough for it; the largest picture here, 224 x 344, needs 77056 pixels.
    Picture(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    // Pixels outside the picture are dropped silently, which lets the shape methods run over an
    // edge. Rows are stored top first: in a picture 48 wide, (5, 2) is element 101.
    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = colour;
    }
    Rgb Get(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // Right and bottom are exclusive, so Fill(0, 0, 48, 34) covers a whole 48 x 34 picture, and a
    // rectangle whose right equals its left paints nothing. The mountain peaks in Backdrops rely
    // on that for their top row.
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    // Paints the pixels whose distance from the centre is above inner and at most r; a positive
    // inner therefore leaves a ring. The default of -1 lets a distance of exactly 0 pass, which an
    // inner of 0 would exclude.
    void Disc(double cx, double cy, double r, Rgb colour, double inner = -1) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Pixels are measured at their centres, so a whole-number cx lies on the boundary
                // between two columns and the disc comes out symmetrical around that boundary.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r && d > inner)
                    Set(x, y, colour);
            }
    }
    // Measures each pixel centre against the nearest point of the segment and paints it when that
    // lies within half the thickness. A vertical line at x = 16 with thickness 1.2 reaches 0.6 to
    // each side and so fills columns 15 and 16, whose centres are 0.5 away.
    void Line(double x0, double y0, double x1, double y1, double thick, Rgb colour) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // The fraction t is where the pixel projects onto the segment, 0 at the start and
                // 1 at the end. When both ends coincide len2 is 0, and t is set to 0 to avoid the
                // division; the line then becomes a dot.
                double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
                // Clamping keeps the nearest point between the two ends, which rounds them off;
                // without it the line would run on across the whole picture.
                t = std::clamp(t, 0.0, 1.0);
                if (std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= thick / 2)
                    Set(x, y, colour);
            }
    }
    // A one-pixel border.
    void Border(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        // The four strips overlap in the corners, which is harmless in a single colour. The - 1 on
        // the right and bottom follows from Fill's exclusive limits and keeps the border inside
        // the rectangle.
        Fill(left, top, right, top + 1, colour);
        Fill(left, bottom - 1, right, bottom, colour);
        Fill(left, top, left + 1, bottom, colour);
        Fill(right - 1, top, right, bottom, colour);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

bool Write(const std::filesystem::path& path, const Picture& picture) {
    return demo::WriteFile(path, picture.Bmp());
}

// ------------------------------------------------------------ backgrounds

Rgb Wood(int32_t x, int32_t y) {
    // The outer sine repeats about every 27 rows, and the inner one shifts it by up to 2 radians,
    // about 9 rows, as x changes, so the grain lines wave. Halving and adding 0.5 brings the
    // result into 0 to 1 for Mix.
    const double grain = 0.5 + 0.5 * std::sin(y * 0.23 + std::sin(x * 0.04) * 2.0);
    return Mix({36, 24, 14}, {66, 45, 26}, grain);
}

// A wooden panel with a dark inset for the panel and one for the lower
// part; recruitment windows get three column plates instead.
Picture Background(bool recruitment, Rgb accent) {
    // Painted from back to front: wood over the whole picture, then the rims, then the insets.
    // Later steps overwrite earlier ones, so their order decides what stays visible.
    Picture p(224, 344, kBlack);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.Set(x, y, Wood(x, y));
    // Each pass moves one pixel inwards on all sides, giving a bronze, a gold and another bronze
    // rim.
    for (int32_t i = 0; i < 3; ++i)
        p.Border(i, i, p.width - i, p.height - i, i == 1 ? kGold : kBronze);
    const Rgb inset = Mix({36, 24, 14}, kBlack, 0.5);
    if (recruitment) {
        for (int32_t column = 0; column < 3; ++column) {
            // The columns start at 16, 80 and 144 and are 64 wide, so the last one ends at 208 and
            // leaves the same 16 pixels on the right as on the left.
            const int32_t left = 16 + column * 64;
            p.Fill(left, 38, left + 64, 250, inset);
            p.Border(left, 38, left + 64, 250, kBronze);
        }
        // The row titles run across the columns ("Price per regiment" is
        // wider than one): the inner rims open where they stand (y 86, 124
        // and 213, one line of the label font).
        for (const int32_t title : {86, 124, 213})
            for (int32_t y = title - 1; y < title + 17; ++y)
                for (const int32_t x : {79, 80, 143, 144})
                    p.Set(x, y, inset);
        // The title plate ends at row 35, two rows above the columns, which begin at 38, so a
        // strip of wood stays visible between them.
        p.Fill(10, 4, 214, 36, inset);
        p.Border(10, 4, 214, 36, accent);
    } else {
        // The two insets leave the wood bare in rows 124 to 199 between them and from row 296 down
        // to the rims.
        p.Fill(8, 6, 216, 124, inset);
        p.Border(8, 6, 216, 124, accent);
        p.Fill(8, 200, 216, 296, inset);
        p.Border(8, 200, 216, 296, kBronze);
    }
    return p;
}

bool WriteBackgrounds(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = Write(folder / "iw_army.bmp", Background(false, kRed));
    // The write stands before && ok on purpose: the operator skips its right side when the left is
    // false, so the other order would stop writing after the first failure. This way each picture
    // is attempted and one failure still makes the result false. The other writers follow the same
    // pattern.
    ok = Write(folder / "iw_navy.bmp", Background(false, kBlue)) && ok;
    ok = Write(folder / "iw_purchasearmy.bmp", Background(true, kRed)) && ok;
    return Write(folder / "iw_purchasenavy.bmp", Background(true, kBlue)) && ok;
}

// ---------------------------------------------------- kinds and arrows

// A small soldier, rider or gun on a parchment plate, 48 x 34; the level
// darkens the coats and adds plumes.
Picture KindPicture(int32_t kind, int32_t level) {
    Picture p(48, 34, kParchment);
    p.Border(0, 0, 48, 34, kBronze);
    // Level 1 keeps the plain red, level 2 mixes in 35 percent of the dark tone and level 3 70
    // percent, taking red from 190 down to 99. Only infantry and cavalry use the coat.
    const Rgb coat = Mix(kRed, {60, 20, 20}, (level - 1) * 0.35);
    switch (kind) {
    case 0: // infantry: three men with pikes
        for (int32_t i = 0; i < 3; ++i) {
            // The men stand at x 12, 24 and 36; each coat is 6 wide, which leaves room for the
            // pike 4 pixels to the right of its man.
            const double cx = 12 + i * 12;
            p.Disc(cx, 10, 3, kInk);
            p.Fill(static_cast<int32_t>(cx) - 3, 13, static_cast<int32_t>(cx) + 3, 24, coat);
            p.Line(cx + 4, 4, cx + 4, 30, 1.2, kInk);
            if (level >= 2)
                p.Disc(cx, 6, 1.5, kGold);
        }
        break;
    case 1: // cavalry: a horse and rider
        p.Fill(10, 16, 34, 24, {110, 70, 40});
        p.Line(12, 24, 10, 31, 2, {110, 70, 40});
        p.Line(32, 24, 34, 31, 2, {110, 70, 40});
        p.Line(33, 17, 40, 11, 4, {110, 70, 40});
        p.Fill(18, 7, 25, 16, coat);
        p.Disc(21.5, 5, 3, kInk);
        // Levels 2 and 3 both get the steel stroke in front of the rider; between those two only
        // the coat's shade differs.
        if (level >= 2)
            p.Line(25, 6, 36, 2, 1.5, kSteel);
        break;
    case 2: // artillery: a gun on its carriage
        p.Line(8, 14, 36, 20, 5, kSteel);
        // An inner radius of 4 leaves a rim 2 pixels thick, and the two lines through its centre
        // (30, 24) are the spokes of the wheel.
        p.Disc(30, 24, 6, kInk, 4);
        p.Line(30, 18, 30, 30, 1, kInk);
        p.Line(24, 24, 36, 24, 1, kInk);
        // The gun has no coat colour, so levels 1 and 2 give the same picture and only level 3
        // adds this gold disc at the left end of the barrel.
        if (level >= 3)
            p.Disc(10, 14, 2, kGold);
        break;
    case 3: // warship: three masts
    case 4: // galley: oars
    case 5: // transport: a broad hull
    {
        const Rgb hull{90, 60, 30};
        // The three ship kinds share the hull and differ in what follows: three masts for kind 3,
        // one mast with oars for kind 4, one mast with a deck block for kind 5. None of them looks
        // at the level.
        const int32_t masts = kind == 3 ? 3 : 1;
        p.Fill(6, 22, 42, 27, hull);
        p.Line(6, 22, 10, 27, 2, hull);
        for (int32_t m = 0; m < masts; ++m) {
            // A single mast stands in the middle at 24; three stand at 14, 24 and 34. With sails 8
            // wide this leaves a gap of 2 pixels between neighbours.
            const int32_t mx = masts == 1 ? 24 : 14 + m * 10;
            p.Line(mx, 6, mx, 22, 1.5, kInk);
            // Painted after the mast, so the sail hides it in rows 8 to 17 and the mast shows
            // above and below.
            p.Fill(mx - 4, 8, mx + 4, 18, {240, 235, 220});
        }
        if (kind == 4)
            for (int32_t o = 10; o < 40; o += 5)
                p.Line(o, 27, o - 3, 32, 1, kInk);
        // Comes after the mast and sail because it covers the mast's foot and the lowest row of
        // the sail.
        if (kind == 5)
            p.Fill(12, 17, 36, 22, {150, 110, 60});
        break;
    }
    default:
        break;
    }
    return p;
}

// Four frames of an arrow pointing (dx, dy): plain, over, down, disabled.
Picture ArrowButton(int32_t width, int32_t height, int32_t dx, int32_t dy) {
    // Frames lie side by side in one row, so frame n starts at x = n * width. Exactly one of dx
    // and dy should be 1 or -1 and the other 0; when dx is set, dy is ignored.
    Picture p(width * 4, height, kKey);
    const std::array<Rgb, 4> faces = {kBronze, Mix(kBronze, kGold, 0.5), kGold, {90, 90, 90}};
    for (int32_t frame = 0; frame < 4; ++frame) {
        const int32_t left = frame * width;
        const double cx = left + width / 2.0;
        const double cy = height / 2.0;
        const Rgb face = faces[static_cast<size_t>(frame)];
        // A triangle by rows or columns.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Both offsets are scaled to run from -1 to 1 across the frame, so one shape test
                // serves each button size. In a frame 16 wide, column 0 gives -7.5 / 8 = -0.9375
                // and column 15 gives 0.9375.
                const double u = (x + 0.5 - width / 2.0) / (width / 2.0);
                const double v = (y + 0.5 - height / 2.0) / (height / 2.0);
                // Along the direction from -1 (base) to 1 (tip).
                const double along = dx != 0 ? u * dx : v * dy;
                const double across = dx != 0 ? v : u;
                // The permitted half-width shrinks evenly towards the tip, and pixels beyond -0.9
                // at the base are left out as a margin. For the 16 x 20 up arrow, row 18 has along
                // = -0.85 and a limit of 0.871, which fills columns 1 to 14; row 1 has 0.85 and
                // 0.089, which fills the two middle columns. Rows 0 and 19 stay in the key colour.
                if (std::abs(across) <= 0.92 * (1.0 - along) / 2.0 + 0.02 && along >= -0.9)
                    p.Set(left + x, y, face);
            }
        (void)cx;
        (void)cy;
    }
    return p;
}

// The leader button: a small banner with a turning arrow, 4 frames.
Picture LeaderButton() {
    constexpr int32_t w = 24, h = 14;
    Picture p(w * 4, h, kKey);
    const std::array<Rgb, 4> faces = {kBronze, Mix(kBronze, kGold, 0.5), kGold, {90, 90, 90}};
    for (int32_t frame = 0; frame < 4; ++frame) {
        const int32_t left = frame * w;
        // The face must come first: border, ring and stroke are drawn in ink on top of it, and
        // only the face colour changes from frame to frame.
        p.Fill(left + 1, 1, left + w - 1, h - 1, faces[static_cast<size_t>(frame)]);
        p.Border(left, 0, left + w, h, kInk);
        p.Disc(left + 12, 7, 5, kInk, 3.5);
        p.Line(left + 16, 2, left + 18, 6, 2, kInk);
    }
    return p;
}

bool WriteKindsAndArrows(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface" / "reorganisation";
    bool ok = true;
    // The order has to match kinds 0 to 2 of KindPicture, because the same index picks both the
    // file name and the drawing. Kind 1 at level 2 is written as cavalry2.bmp.
    static constexpr std::array<const char*, 3> kLand = {"infantry", "cavalry", "artillery"};
    for (int32_t level = 1; level <= 3; ++level)
        for (int32_t kind = 0; kind < 3; ++kind)
            ok = Write(folder / (std::string(kLand[static_cast<size_t>(kind)]) +
                                 std::to_string(level) + ".bmp"),
                       KindPicture(kind, level)) &&
                 ok;
    // Ships are written once with no level in the name; the 1 passed here has no effect on their
    // drawing.
    ok = Write(folder / "warships.bmp", KindPicture(3, 1)) && ok;
    ok = Write(folder / "galleys.bmp", KindPicture(4, 1)) && ok;
    ok = Write(folder / "transports.bmp", KindPicture(5, 1)) && ok;
    // Rows count downwards, so dy = -1 puts the tip at the top.
    ok = Write(folder / "btn_pil_upp.bmp", ArrowButton(16, 20, 0, -1)) && ok;
    ok = Write(folder / "btn_pil_ner.bmp", ArrowButton(16, 20, 0, 1)) && ok;
    ok = Write(folder / "btn_pil_left.bmp", ArrowButton(12, 20, -1, 0)) && ok;
    ok = Write(folder / "btn_pil_right.bmp", ArrowButton(12, 20, 1, 0)) && ok;
    return Write(folder / "btn_navyleader.bmp", LeaderButton()) && ok;
}

// ------------------------------------------------------- panel pictures

Picture Plate(int32_t w, int32_t h) {
    // The ink rim is the outermost pixel and the gold one lies directly inside it.
    Picture p(w, h, Mix(kParchment, kBronze, 0.3));
    p.Border(0, 0, w, h, kInk);
    p.Border(1, 1, w - 1, h - 1, kGold);
    return p;
}

// An icon of 14 x 14 on the colour key.
Picture Icon(int32_t kind) {
    // Whatever a case leaves unpainted keeps the key colour, and a kind outside 0 to 5 yields an
    // icon of nothing but key.
    Picture p(14, 14, kKey);
    switch (kind) {
    case 0: // siege: a tower
        p.Fill(3, 4, 11, 14, kSteel);
        // The three battlements begin at x 3, 6 and 9 and are 2 wide, leaving gaps at 5 and 8
        // above the tower's body.
        for (int32_t x = 3; x < 11; x += 3)
            p.Fill(x, 1, x + 2, 4, kSteel);
        p.Fill(6, 9, 8, 14, kInk);
        break;
    case 1: // manoeuvre: a boot print of arrows
        // The three strokes meet at (12, 2): a diagonal shaft and two short barbs that together
        // make one arrow pointing up and right.
        p.Line(2, 12, 12, 2, 2, kGold);
        p.Line(12, 2, 7, 2, 2, kGold);
        p.Line(12, 2, 12, 7, 2, kGold);
        break;
    case 2: // fire: a flame
        p.Disc(7, 9, 4.5, {230, 110, 20});
        p.Line(7, 1, 7, 8, 3, {240, 190, 40});
        break;
    case 3: // shock: crossed swords
        p.Line(2, 2, 12, 12, 2, kSteel);
        p.Line(12, 2, 2, 12, 2, kSteel);
        break;
    case 4: // an army's weight
        p.Fill(3, 5, 11, 13, kSteel);
        // The ring's lower edge reaches into the block below, so handle and weight join into one
        // shape.
        p.Disc(7, 4, 2.5, kSteel, 1.2);
        break;
    case 5: // a fleet's load: a crate
        p.Fill(2, 3, 12, 13, {150, 110, 60});
        p.Line(2, 3, 12, 13, 1, kInk);
        p.Line(12, 3, 2, 13, 1, kInk);
        break;
    default:
        break;
    }
    return p;
}

// The four attrition states, 12 x 12 each: none, some, heavy, unsupplied.
Picture Attrition() {
    Picture p(48, 12, kKey);
    const std::array<Rgb, 4> colours = {{{60, 170, 60}, {220, 200, 50}, {230, 120, 30}, kRed}};
    for (int32_t frame = 0; frame < 4; ++frame) {
        // The slightly larger ink disc goes first; the coloured one, a pixel smaller in radius,
        // leaves it visible as a dark rim.
        p.Disc(frame * 12 + 6, 6, 5.5, kInk);
        p.Disc(frame * 12 + 6, 6, 4.5, colours[static_cast<size_t>(frame)]);
    }
    return p;
}

// The rank picture's seven frames, 24 x 16: a crown, then fewer and fewer
// stars.
Picture Ranks() {
    Picture p(24 * 7, 16, kKey);
    for (int32_t frame = 0; frame < 7; ++frame) {
        const int32_t left = frame * 24;
        p.Fill(left, 0, left + 24, 16, Mix(kInk, kBlack, 0.3));
        p.Border(left, 0, left + 24, 16, kGold);
        if (frame == 0) {
            p.Fill(left + 6, 8, left + 18, 12, kGold);
            for (int32_t s = 0; s < 3; ++s)
                p.Line(left + 7 + s * 5, 8, left + 7 + s * 5, 4, 2, kGold);
            continue;
        }
        // Five stars for the highest rank below the crown, down to one.
        const int32_t stars = 6 - frame;
        // The row is centred on the frame's middle at 12 with 4 pixels between stars: five stars
        // begin at 12 - 4 * 2 = 4 and end at 20, while one star sits at 12.
        for (int32_t s = 0; s < std::max(stars, 1); ++s)
            p.Disc(left + 12 - (std::max(stars, 1) - 1) * 2.0 + s * 4.0, 8, stars > 0 ? 1.9 : 1.2,
                   stars > 0 ? kGold : kSteel);
    }
    return p;
}

// The category badge: explorer (a compass) and conquistador (a helmet).
Picture Categories() {
    Picture p(52, 16, kKey);
    for (int32_t frame = 0; frame < 2; ++frame) {
        const int32_t left = frame * 26;
        p.Fill(left, 0, left + 26, 16, Mix(kInk, kBlack, 0.3));
        p.Border(left, 0, left + 26, 16, kGold);
    }
    // The symbols are drawn after the loop has painted both plates. The first uses plain
    // coordinates for frame 0; the helmet adds 26, the frame width, to land in frame 1.
    p.Disc(13, 8, 5, kGold, 3.8);
    p.Line(13, 3, 13, 13, 1.2, kGold);
    p.Line(8, 8, 18, 8, 1.2, kGold);
    p.Fill(26 + 8, 7, 26 + 18, 12, kSteel);
    p.Line(26 + 13, 3, 26 + 13, 7, 2, kSteel);
    return p;
}

bool WritePanelPictures(const std::filesystem::path& game) {
    const std::filesystem::path interface = game / "gfx" / "interface";
    const std::filesystem::path folder = interface / "reorganisation";
    bool ok = Write(interface / "rank.bmp", Ranks());
    ok = Write(interface / "profbig.bmp", Categories()) && ok;
    ok = Write(folder / "attrition.bmp", Attrition()) && ok;
    ok = Write(folder / "siege.bmp", Icon(0)) && ok;
    ok = Write(folder / "maneuver.bmp", Icon(1)) && ok;
    ok = Write(folder / "fire.bmp", Icon(2)) && ok;
    ok = Write(folder / "shock.bmp", Icon(3)) && ok;
    ok = Write(folder / "niw_shipload.bmp", Icon(5)) && ok;
    // This icon and the rank pictures go to other folders than the rest of the panel, so a change
    // to folder does not move them.
    ok = Write(interface / "crb" / "unitweight.bmp", Icon(4)) && ok;
    Picture badge(26, 16, kKey);
    badge.Fill(0, 0, 26, 16, Mix(kInk, kBlack, 0.3));
    badge.Border(0, 0, 26, 16, kGold);
    badge.Line(6, 4, 20, 12, 2, kSteel);
    badge.Line(20, 4, 6, 12, 2, kSteel);
    ok = Write(folder / "rankframe.bmp", badge) && ok;
    ok = Write(folder / "numberframe.bmp", Plate(48, 16)) && ok;
    // Only the rim is painted, so the inside keeps the key colour, unlike the rank and name
    // frames, which have a dark ground.
    Picture empty(24, 14, kKey);
    empty.Border(0, 0, 24, 14, kBronze);
    ok = Write(folder / "emptyframe.bmp", empty) && ok;
    // The leader's name stands 6 pixels below the plate's top, its capitals
    // 10 high with room for the descenders below them.
    Picture name(96, 22, Mix(kInk, kBlack, 0.4));
    name.Border(0, 0, 96, 22, kGold);
    ok = Write(folder / "nameframe.bmp", name) && ok;
    Picture morale(60, 8, {20, 14, 8});
    morale.Border(0, 0, 60, 8, kGold);
    return Write(folder / "morale_bar.bmp", morale) && ok;
}

// ------------------------------------------------------------ the strips

// The 13 terrain backdrops, 48 x 44: 0 desert, 1 forest, 2 forest in
// winter, 3 and 4 steppe, 5 marsh, 6 mountains, 7 mountains in winter,
// 8 plains, 9 and 10 hills, 11 sea, 12 a harbour.
Picture Backdrops() {
    constexpr int32_t w = 48, h = 44;
    Picture p(w * 13, h, kKey);
    struct Look {
        Rgb sky;
        Rgb ground;
        int32_t feature; // 0 none, 1 trees, 2 peaks, 3 reeds, 4 waves, 5 pier
        // Read only for trees, where it swaps the green for a pale tone. Mountains have pale tops
        // whatever this says, and the winter ground and sky come from their own colours.
        bool snow;
    };
    const std::array<Look, 13> looks = {{
        {{200, 180, 140}, {220, 190, 120}, 0, false},
        {{150, 180, 200}, {60, 110, 50}, 1, false},
        {{190, 200, 215}, {230, 235, 240}, 1, true},
        {{170, 190, 200}, {170, 160, 90}, 0, false},
        {{170, 190, 200}, {150, 150, 80}, 0, false},
        {{150, 170, 170}, {80, 100, 70}, 3, false},
        {{150, 170, 200}, {110, 100, 90}, 2, false},
        {{190, 200, 215}, {200, 205, 215}, 2, true},
        {{150, 180, 210}, {110, 160, 70}, 0, false},
        {{150, 180, 210}, {100, 140, 70}, 2, false},
        {{150, 180, 210}, {120, 150, 80}, 2, false},
        {{150, 180, 210}, {40, 80, 140}, 4, false},
        {{150, 180, 210}, {40, 80, 140}, 5, false},
    }};
    // Frames must be painted from left to right. Some features pass their frame's right edge, such
    // as the fourth tree, centred at 50 in a frame 48 wide; the next frame then repaints its full
    // 48 x 44 area and removes the overhang.
    for (int32_t frame = 0; frame < 13; ++frame) {
        const Look& look = looks[static_cast<size_t>(frame)];
        const int32_t left = frame * w;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                p.Set(left + x, y, y < 22 ? Mix(look.sky, {255, 255, 255}, y / 60.0) : look.ground);
        switch (look.feature) {
        case 1:
            for (int32_t t = 0; t < 4; ++t)
                p.Disc(left + 8 + t * 14, 20, 6, look.snow ? Rgb{210, 220, 225} : Rgb{30, 80, 30});
            break;
        case 2:
            for (int32_t t = 0; t < 3; ++t)
                for (int32_t y = 6; y < 24; ++y) {
                    // Whole-number division widens each peak in steps: 0 at row 6, 5 at row 15 and
                    // 9 at row 23. The rectangle spans half to both sides, so row 15 is 10 pixels
                    // wide.
                    const int32_t half = (y - 6) * 10 / 18;
                    p.Fill(left + 10 + t * 20 - half, y, left + 10 + t * 20 + half, y + 1,
                           y < 11 ? Rgb{245, 245, 250} : Rgb{100, 95, 90});
                }
            break;
        case 3:
            for (int32_t r = 4; r < w; r += 7)
                p.Line(left + r, 30, left + r + 2, 22, 1, {60, 80, 40});
            break;
        case 4:
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t x = 4; x < w; x += 12)
                    p.Line(left + x, 27 + r * 6, left + x + 6, 25 + r * 6, 1, {200, 220, 240});
            break;
        case 5:
            p.Fill(left, 16, left + 20, 30, {120, 90, 60});
            p.Fill(left + 20, 26, left + 46, 29, {100, 70, 40});
            break;
        default:
            break;
        }
        // The border goes on last so that no feature covers it.
        p.Border(left, 0, left + w, h, kBronze);
    }
    return p;
}

// The strips' palette: 0 transparent, 1 shadow, then the colours below.
enum : uint8_t {
    kShadow = 1,
    kOutline = 2,
    kSkin = 3,
    kWood = 4,
    kSail = 5,
    kMetal = 6,
    kGoldIndex = 7,
    // Culture n uses entry 16 + n, so the coats take 16 to 34, and new fixed colours have room
    // between 7 and 16.
    kCulture = 16, // 19 culture coats from here
};

demo::ColourTable StripColours() {
    // The braces set the whole table to zero first, so entries with no colour assigned below are
    // defined.
    demo::ColourTable colours{};
    colours[0] = {0, 255, 0};
    colours[kShadow] = {20, 20, 20};
    colours[kOutline] = {25, 18, 10};
    colours[kSkin] = {230, 190, 150};
    colours[kWood] = {110, 70, 35};
    colours[kSail] = {240, 235, 215};
    colours[kMetal] = {175, 180, 190};
    colours[kGoldIndex] = {230, 185, 70};
    // The 19 here and the 19 frames in ArmyStrip belong together: a frame without a colour entry
    // would get a black coat.
    for (uint32_t i = 0; i < 19; ++i) {
        // The colour depends on the index alone, so a culture keeps its coat from run to run. The
        // ranges are red 60 to 239, green 40 to 199 and blue 40 to 219, which cannot produce the
        // key green, since its red is 0.
        const uint32_t bits = demo::MixBits(i * 977u + 13u);
        colours[kCulture + i] = {static_cast<uint8_t>(60 + bits % 180),
                                 static_cast<uint8_t>(40 + (bits >> 8) % 160),
                                 static_cast<uint8_t>(40 + (bits >> 16) % 180)};
    }
    return colours;
}

// An army strip of the land level: three soldiers in the culture's coat
// standing in the lower 36 rows of each 48 x 64 frame; a higher level adds
// a gun (level 2) and a standard (level 3).
demo::Sheet ArmyStrip(int32_t level) {
    constexpr int32_t w = 48, h = 64;
    demo::Sheet sheet(w * 19, h);
    for (int32_t frame = 0; frame < 19; ++frame) {
        const int32_t left = frame * w;
        // Frame 0 uses entry 16 and frame 18 entry 34; the figures are otherwise identical in each
        // frame of a strip.
        const auto coat = static_cast<uint8_t>(kCulture + frame);
        for (int32_t man = 0; man < 3; ++man) {
            const int32_t cx = left + 10 + man * 12;
            // The centre is passed doubled, so 2 * 40 stands for row 40, just above the coat that
            // starts at 43.
            sheet.FillDisc2(2 * cx, 2 * 40, 4, kSkin);
            sheet.FillRect(cx - 3, 43, cx + 3, 54, coat);
            sheet.FillRect(cx - 3, 54, cx - 1, 60, kOutline);
            sheet.FillRect(cx + 1, 54, cx + 3, 60, kOutline);
            sheet.Line(cx + 4, 32, cx + 4, 58, 1, kWood);
        }
        // Drawn after the men because the gun lies across the legs of the third one, who stands at
        // x 34. Levels add up: level 3 has both the gun and the standard.
        if (level >= 2)
            sheet.FillRect(left + 34, 57, left + 46, 60, kMetal);
        if (level >= 3) {
            sheet.Line(left + 3, 30, left + 3, 60, 1, kWood);
            sheet.FillRect(left + 4, 30, left + 11, 36, kGoldIndex);
        }
        // Runs once per frame after all its figures are in place, so that the outline follows the
        // finished shapes.
        sheet.Outline(left, w, kOutline);
    }
    return sheet;
}

// The fleet strip: a ship per naval level figure (one, two, three masts),
// in the upper rows of each 48 x 64 frame.
demo::Sheet FleetStrip() {
    constexpr int32_t w = 48, h = 64;
    demo::Sheet sheet(w * 3, h);
    for (int32_t frame = 0; frame < 3; ++frame) {
        const int32_t left = frame * w;
        sheet.FillRect(left + 8, 28, left + 44, 35, kWood);
        sheet.Line(left + 8, 28, left + 13, 35, 2, kWood);
        // The condition includes frame itself, so frame n carries n + 1 masts.
        for (int32_t mast = 0; mast <= frame; ++mast) {
            // Keeps the masts centred on x 26 with 10 pixels between them. Frame 0 gives 26; frame
            // 2 gives 16, 26 and 36. For two masts the whole-number frame / 2 is 0, giving 26 and
            // 36, and the extra 5 moves them to 21 and 31.
            const int32_t mx = left + 26 + (mast - frame / 2) * 10 - (frame == 1 ? 5 : 0);
            sheet.Line(mx, 6, mx, 28, 1, kWood);
            sheet.FillRect(mx - 4, 9, mx + 5, 23, kSail);
        }
        sheet.Outline(left, w, kOutline);
    }
    return sheet;
}

bool WriteStrips(const std::filesystem::path& game) {
    const std::filesystem::path crb = game / "gfx" / "interface" / "crb";
    // One table colours both the strips and the palette picture written at the end, so the pixel
    // indices mean the same in each of them.
    const demo::ColourTable colours = StripColours();
    bool ok = Write(crb / "aiw_bgstripp.bmp", Backdrops());
    // Two nested borders make a rim 2 pixels thick, and the inside stays in the key colour. The
    // size equals one backdrop frame.
    Picture ring(48, 44, kKey);
    ring.Border(0, 0, 48, 44, kGold);
    ring.Border(1, 1, 47, 43, kGold);
    ok = Write(crb / "aiw_bg_select.bmp", ring) && ok;
    for (int32_t level = 1; level <= 3; ++level)
        ok = demo::WriteFile(crb / ("t-armystripp l-" + std::to_string(level) + ".bmp"),
                             ArmyStrip(level).Bmp(colours)) &&
             ok;
    ok = demo::WriteFile(crb / "T-Navystripp.bmp", FleetStrip().Bmp(colours)) && ok;
    return demo::WriteFile(game / "gfx" / "palette" / "aiw_armystripp palette.bmp",
                           demo::PaletteSwatch(colours)) &&
           ok;
}

// These four objects are built during static initialisation, each pairing a path below the game
// folder with the function that draws that group. The path names one picture or the folder of a
// group that has many, and each function returns false if any of its writes failed.
const demo::DemoWriter kBackgroundsWriter("gfx/interface/iw_army.bmp", &WriteBackgrounds);
const demo::DemoWriter kKindsWriter("gfx/interface/reorganisation/", &WriteKindsAndArrows);
const demo::DemoWriter kPanelWriter("gfx/interface/rank.bmp", &WritePanelPictures);
const demo::DemoWriter kStripsWriter("gfx/interface/crb/aiw_bgstripp.bmp", &WriteStrips);

// Pairs of text key and English text. The %d, %s and %.2f marks are printf style, so their number,
// order and types have to stay as the caller fills them in. A doubled backslash before n puts a
// backslash and a letter into the text, not a line break.
const demo::DemoText kUnitWindowTexts[] = {
    // The detail panel.
    {"ANWMORALE", "Morale"},
    {"ANW_MORALE_IRO", "Morale"},
    {"ANW_MORALE_DRO", "Technology %.2f, realm %.2f, modifier %.2f"},
    {"NIWNTP", "%d/%d"},
    {"RANKKING", "King"},
    {"RANKFMARSHAL", "Field marshal"},
    {"RANKMARSHAL", "Marshal"},
    {"RANKGENERAL", "General"},
    {"RANKCOLONEL", "Colonel"},
    {"RANKMAJOR", "Major"},
    {"RANKCAPTAIN", "Captain"},
    {"RANKLADMIRAL", "Lord admiral"},
    {"RANKADMIRAL", "Admiral"},
    {"RANKVADMIRAL", "Vice admiral"},
    {"RANKRADMIRAL", "Rear admiral"},
    {"RANKCOMMODORE", "Commodore"},
    {"RANKSEACAPTAIN", "Sea captain"},
    {"UNITLANDSHOCK1", "Shock"},
    {"UNITLANDSHOCK2", "How hard the commander's troops strike in close combat."},
    {"UNITNAVALSHOCK1", "Boarding"},
    {"UNITNAVALSHOCK2", "How well the commander's crews fight when ships close."},
    {"UNITLANDFIRE1", "Fire"},
    {"UNITLANDFIRE2", "How well the commander's troops use their muskets and guns."},
    {"UNITNAVALFIRE1", "Gunnery"},
    {"UNITNAVALFIRE2", "How well the commander's ships use their guns."},
    {"UNITLANDWEIGHT1", "Regiments"},
    {"UNITLANDWEIGHT2", "Every started thousand men and ten guns make one regiment."},
    {"UNITNAVALWEIGHT1", "Cargo"},
    {"UNITNAVALWEIGHT2", "The regiments aboard and the room the ships have for them."},
    {"UNITSIEGE1", "Siege"},
    {"UNITSIEGE2", "The commander's skill at taking fortresses."},
    {"UNITMANUEVER1", "Manoeuvre"},
    {"UNITMANUEVER2", "How fast and how cleverly the commander moves his troops."},
    {"UNITATTRITION1", "Attrition"},
    {"UNITATTRITION2", "The share of the unit lost each month where it stands."},
    {"LU_ATTRITION_I0", "Army attrition"},
    {"LU_ATTRITION_I1", "\\nAboard: the fleet's rate, %d"},
    {"LU_ATTRITION_I2", "\\nRegiments in the province: +%d"},
    {"LU_ATTRITION_I3", "\\nSupply: -%d"},
    {"LU_ATTRITION_I4", "\\nThe commander: -%d"},
    {"LU_ATTRITION_I5", "\\nAt most here: %d"},
    {"NU_ATTRITION_I0", "Fleet attrition\\n"},
    {"NU_ATTRITION_I2", "Keeping a blockade: -3\\n"},
    {"NU_ATTRITION_I4", "The admiral: -%d\\n"},
    {"NU_ATTRITION_I5", "In all: %d\\n"},
    {"NU_ATTRITION_I6", "Time at sea: +%d\\n"},
    {"NU_ATTRITION_I7", "In port: the ships wear nothing"},
    {"NU_ATTRITION_D", "Ships wear out the longer they stay at sea, less so with a good admiral."},
    {"UNITLEADERNAME", "The commander"},
    {"ANWVIERWLEADER", "Next leader"},
    {"ANWVIERWLEADER2", "Shows the next of the unit's leaders."},
    // The army and navy windows.
    {"BACK", "Back"},
    {"UIW_NOREORG", "Units on the march or in battle cannot be reorganised."},
    {"UIW_ARMY", "%d armies"},
    {"UIW_NAVY", "%d fleets"},
    {"ANWINFANTRY", "Infantry"},
    {"ANWCAVALRY", "Cavalry"},
    {"ANWARTILLERY", "Artillery"},
    {"ANWWARSHIPS", "Warships"},
    {"ANWGALLEYS", "Galleys"},
    {"ANWTRANSPORTS", "Transports"},
    {"NOUNLOADSPACE", "There is no shore here where the armies could land."},
    {"CONFIRMSHIPYARD", "Build a shipyard in %s for %d ducats?"},
    // The recruitment windows.
    {"IWPTITLE", "Recruitment"},
    {"IWPAVIA", "Available"},
    {"IWPORD", "Ordered"},
    {"IWPCOST", "Price per regiment"},
    {"IWPCOSTNAV", "Price per ship"},
    {"IWPTOTAL", "Total"},
    {"HEAD_ARC", "Raise an army"},
    {"HEAD_NAC", "Build a fleet"},
    {"BUILDBARRACK", "Build barracks"},
    {"BUILDSHIPYARD", "Build a shipyard"},
    {"PURCHASEINF", "Infantry: a thousand men a step"},
    {"PURCHASECAV", "Cavalry: a thousand riders a step"},
    {"PURCHASEART", "Artillery: ten guns a step"},
    {"PURCHASEW", "Warships"},
    {"PURCHASEG", "Galleys"},
    {"PURCHASET", "Transports"},
    {"PURCHASEBAR_I1", "Barracks cost %d ducats."},
    {"PURCHASEBAR_IF1", "The province has barracks."},
    {"PURCHASEBAR_IF2", "Your land technology does not allow barracks yet."},
    {"PURCHASEBAR_IF3", "Barracks cost %d ducats, more than the treasury holds."},
    {"PURCHASEBAR_IF4", "Something is being built here already."},
    {"PURCHASEBAR_IF5", "Barracks may be built only in your own provinces."},
    {"PURCHASEBAR_D", "Barracks let a province raise more men."},
    {"PURCHASESHIP_I1", "A shipyard costs %d ducats."},
    {"PURCHASESHIP_IF1", "The province has a shipyard."},
    {"PURCHASESHIP_IF2", "Your naval technology does not allow a shipyard yet."},
    {"PURCHASESHIP_IF3", "A shipyard costs %d ducats, more than the treasury holds."},
    {"PURCHASESHIP_IF4", "Something is being built here already."},
    {"PURCHASESHIP_IF5", "The province is too poor for a shipyard."},
    {"PURCHASESHIP_D", "A shipyard lets a port build more ships."},
};

} // namespace
