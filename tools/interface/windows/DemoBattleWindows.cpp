// The battle and siege windows' pictures and texts, drawn here:
//   gfx\interface\iw_battle.bmp, the window (224 x 344): two shield places
//   and the gauge's place at the top, the scene's frame, the troughs of the
//   two morale bars and the two columns of troop counts;
//   gfx\interface\crb\combatbg_<word>.bmp, the scene (184 x 80) for the
//   words plains1, forest1, forestwinter1, mountain1, mountainwinter1,
//   desert1, marsh1, sea1 and assault;
//   gfx\interface\crb\winner_gauge.bmp, a dial of 9 frames (74 x 40 each),
//   the needle from the attackers' side (frame 0) to the defenders' (8);
//   gfx\interface\crb\siege_levels.bmp, 12 frames (184 x 52) of walls worn
//   down step by step; breach.bmp and siege_ratings.bmp beside them;
//   gfx\interface\siege_lock.bmp, the blockade's padlock;
//   gfx\interface\T-NAVY A-SMOKE D-SE.bmp (45 frames) and D-NW.bmp (51
//   frames) of gun smoke (24 x 20 each) over gfx\palette\navysmoke
//   palette.bmp;
//   the texts of the three windows.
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

// Fills the canvases of the ratings, the breach and the lock, which need clear parts, and is
// colour 0 of the smoke palette.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kInk{40, 28, 16};
constexpr Rgb kPanel{70, 52, 34};
constexpr Rgb kPlate{52, 38, 24};
constexpr Rgb kStone{150, 144, 130};
constexpr Rgb kDarkStone{96, 90, 80};
constexpr Rgb kWhite{240, 240, 236};

// Returns a at t = 0 and b at t = 1. The clamp matters to Landscape, which passes values above 1
// for the lower rows of the ground.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto c = [t](uint8_t x, uint8_t y) {
        // The difference is an int and may be negative, so the blend works in both directions.
        // Going from 52 to 28 at 0.35 gives 43.6, which is rounded to 44.
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {c(a.r, b.r), c(a.g, b.g), c(a.b, b.b)};
}

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // Points outside are dropped. Disc depends on this, as it does not check the canvas size
    // itself.
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    // Right and bottom are exclusive. The rectangle is cut to the canvas before the loops start,
    // and one that is empty or wholly outside draws nothing.
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = std::max(t, 0); y < std::min(b, height); ++y)
            for (int32_t x = std::max(l, 0); x < std::min(r, width); ++x)
                Set(x, y, c);
    }
    // The lines lie inside the rectangle. A Border with the same numbers as a Fill therefore
    // overwrites the fill's outermost pixels and must come after it.
    void Border(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        Fill(l, t, r, t + 1, c);
        Fill(l, b - 1, r, b, c);
        Fill(l, t, l + 1, b, c);
        Fill(r - 1, t, r, b, c);
    }
    // Three nested one-pixel borders, bronze, gold, bronze, take up three pixels on each side.
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        for (int32_t i = 0; i < 3; ++i)
            Border(l + i, t + i, r - i, b - i, i == 1 ? kGold : kBronze);
    }
    // A pixel belongs to the disc when its centre, half a pixel in from its corner, is within the
    // radius. The loops start and end a pixel further out, so truncating the bounds to int loses
    // nothing.
    void Disc(double cx, double cy, double radius, Rgb c) {
        for (int32_t y = static_cast<int32_t>(cy - radius) - 1; y <= cy + radius + 1; ++y)
            for (int32_t x = static_cast<int32_t>(cx - radius) - 1; x <= cx + radius + 1; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <=
                    radius * radius)
                    Set(x, y, c);
    }
    // The line is a chain of discs, two for each pixel along the longer axis, so that no gaps
    // show. From (5, 9) to (5, 4) there are 10 steps and 11 discs. At least one step is taken,
    // which avoids dividing by zero when both ends coincide.
    void Line(double x1, double y1, double x2, double y2, double thickness, Rgb c) {
        const int32_t steps =
            std::max(1, static_cast<int32_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) * 2));
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = i / static_cast<double>(steps);
            Disc(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, thickness / 2, c);
        }
    }
    // A triangle of the colour with its top at (x, top) and the base at y =
    // bottom, half as wide as high on each side times the slope.
    void Peak(int32_t x, int32_t top, int32_t bottom, double slope, Rgb c) {
        // Each row is 2 * half + 1 pixels wide and the row at bottom is not drawn. With slope 0.4
        // and twelve rows, the last has half = 4 and is 9 wide.
        for (int32_t y = top; y < bottom; ++y) {
            const int32_t half = static_cast<int32_t>((y - top) * slope);
            Fill(x - half, y, x + half + 1, y + 1, c);
        }
    }
    // Another canvas copied in at (left, top).
    void Paste(const Canvas& other, int32_t left, int32_t top) {
        for (int32_t y = 0; y < other.height; ++y)
            for (int32_t x = 0; x < other.width; ++x)
                Set(left + x, top + y, other.pixels[static_cast<size_t>(y) * other.width + x]);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// --- the window ---

Canvas Window() {
    constexpr int32_t w = 224, h = 344;
    // The parts are painted from back to front, so each step may cover earlier ones. The grain
    // below is seeded with the pixel's index in the window.
    Canvas c(w, h, kPanel);
    // A grain over the leather.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (demo::MixBits(static_cast<uint32_t>(y * w + x) * 7u + 3u) % 9 == 0)
                c.Set(x, y, Mix(kPanel, kInk, 0.35));
    // Comes after the grain, which would otherwise speckle the frame.
    c.Frame(0, 0, w, h);
    // The shields' and the gauge's places.
    c.Fill(12, 9, 64, 69, kPlate);
    // Both shield places are 52 x 60 including the border, which leaves 50 x 58 inside.
    c.Border(12, 9, 64, 69, kBronze);
    c.Fill(149, 9, 201, 69, kPlate);
    c.Border(149, 9, 201, 69, kBronze);
    c.Fill(70, 9, 148, 53, kPlate);
    // The place is 78 x 44, so a gauge frame of 74 x 40 fits inside the border with one pixel to
    // spare on each side.
    c.Border(70, 9, 148, 53, kBronze);
    // The scene's frame.
    c.Fill(17, 71, 207, 157, kInk);
    // The opening is 190 x 86, three pixels larger on each side than a scene of 184 x 80.
    c.Border(17, 71, 207, 157, kGold);
    // The morale bars' troughs.
    c.Fill(19, 191, 104, 199, kInk);
    c.Border(19, 191, 104, 199, kBronze);
    c.Fill(119, 191, 204, 199, kInk);
    c.Border(119, 191, 204, 199, kBronze);
    // The columns of troop counts (the first row also holds the
    // garrison's word) and the class icons' column between.
    constexpr std::array<std::array<int32_t, 2>, 3> kRows = {{{201, 237}, {241, 273}, {276, 308}}};
    // Each pair is the top and the exclusive bottom of a row, used for the left and the right
    // column alike. The first row is 36 high and the other two 32.
    for (const auto& [top, bottom] : kRows) {
        c.Fill(22, top, 80, bottom, kPlate);
        c.Border(22, top, 80, bottom, kBronze);
        c.Fill(144, top, 202, bottom, kPlate);
        c.Border(144, top, 202, bottom, kBronze);
    }
    // There is no fill here, so the leather shows through. The border ends at row 314, where the
    // ledge begins.
    c.Border(84, 206, 138, 314, kBronze);
    // The buttons' ledge.
    c.Fill(8, 314, 216, 316, kBronze);
    return c;
}

// --- the scenes ---

constexpr int32_t kSceneW = 184;
constexpr int32_t kSceneH = 80;
// The sky takes rows 0 to 33 and the ground rows 34 to 79. The trees, dunes, pools and waves are
// placed relative to this row.
constexpr int32_t kSceneHorizon = 34;

// Builds the backdrop that every scene starts from. The ground blends from the far colour at the
// horizon to the near one over twenty rows; from row 54 on, Mix clamps and the colour stays the
// same.
Canvas Landscape(Rgb skyTop, Rgb skyLow, Rgb ground, Rgb far) {
    Canvas c(kSceneW, kSceneH, ground);
    // The horizon is turned into a double because dividing two ints would give 0 for each row of
    // the sky.
    for (int32_t y = 0; y < kSceneHorizon; ++y)
        c.Fill(0, y, kSceneW, y + 1, Mix(skyTop, skyLow, y / double(kSceneHorizon)));
    for (int32_t y = kSceneHorizon; y < kSceneH; ++y)
        c.Fill(0, y, kSceneW, y + 1, Mix(far, ground, (y - kSceneHorizon) / 20.0));
    return c;
}

// Scatters dashes of 2 x 1 pixels. One hash gives both coordinates, with the row taken from higher
// bits than the column. The top must be less than kSceneH, or the remainder would be taken by
// zero.
void Speckle(Canvas& c, uint32_t seed, int32_t count, Rgb colour, int32_t top) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t h = demo::MixBits(seed + static_cast<uint32_t>(i) * 31u);
        const int32_t x = static_cast<int32_t>(h % kSceneW);
        const int32_t y =
            top + static_cast<int32_t>((h >> 10) % static_cast<uint32_t>(kSceneH - top));
        c.Fill(x, y, x + 2, y + 1, colour);
    }
}

void Trees(Canvas& c, bool winter) {
    const Rgb leaf = winter ? Rgb{200, 212, 220} : Rgb{40, 96, 44};
    for (int32_t i = 0; i < 26; ++i) {
        const uint32_t h = demo::MixBits(900u + static_cast<uint32_t>(i));
        const int32_t x = static_cast<int32_t>(h % kSceneW);
        // The foot of the tree falls in rows 38 to 77.
        const int32_t base = kSceneHorizon + 4 + static_cast<int32_t>((h >> 9) % 40);
        // Trees lower in the picture look nearer and are drawn larger: a foot at row 38 gives size
        // 7, one at row 77 gives 16.
        const int32_t size = 6 + (base - kSceneHorizon) / 4;
        // The crown drawn next ends just above row base, so only the trunk's lowest three rows
        // stay visible.
        c.Fill(x, base - 2, x + 2, base + 3, Rgb{70, 48, 28});
        c.Peak(x + 1, base - size * 2, base, 0.4, Mix(leaf, kInk, 0.15));
        // The snow has the same tip and slope as the crown, so it covers the upper half exactly
        // without spilling over the sides.
        if (winter)
            c.Peak(x + 1, base - size * 2, base - size, 0.4, kWhite);
    }
}

void Mountains(Canvas& c, bool winter) {
    // Each entry holds the column of the summit, its row and the height. All the feet lie below
    // the horizon, so no sky shows under a mountain.
    const std::array<std::array<int32_t, 3>, 5> peaks = {
        {{20, 6, 60}, {64, 2, 50}, {110, 10, 46}, {150, 0, 54}, {180, 12, 40}}};
    for (const auto& [x, top, height] : peaks) {
        c.Peak(x, top, top + height, 1.0, kDarkStone);
        // With the same summit and slope, the cap fits exactly on the top third. A mountain 60
        // high gets a cap of 20 rows.
        c.Peak(x, top, top + height / 3, 1.0, winter ? kWhite : kStone);
    }
}

// Picks the picture by comparing the word. A word that matches none of the tests gets the sea,
// which is also how sea1 is drawn.
Canvas Scene(const std::string& word) {
    const Rgb sky{96, 150, 210}, pale{196, 218, 236};
    if (word == "plains1") {
        Canvas c = Landscape(sky, pale, {104, 150, 60}, {150, 178, 100});
        Speckle(c, 11, 160, {80, 122, 44}, kSceneHorizon);
        return c;
    }
    if (word == "forest1" || word == "forestwinter1") {
        const bool winter = word == "forestwinter1";
        Canvas c =
            winter ? Landscape({150, 164, 184}, {220, 226, 232}, {226, 230, 236}, {190, 198, 210})
                   : Landscape(sky, pale, {60, 110, 50}, {100, 140, 80});
        Trees(c, winter);
        return c;
    }
    if (word == "mountain1" || word == "mountainwinter1") {
        const bool winter = word == "mountainwinter1";
        Canvas c =
            winter ? Landscape({150, 164, 184}, {220, 226, 232}, {214, 220, 228}, {180, 186, 196})
                   : Landscape(sky, pale, {120, 120, 90}, {150, 150, 120});
        Mountains(c, winter);
        return c;
    }
    if (word == "desert1") {
        Canvas c = Landscape({120, 170, 220}, {236, 226, 190}, {222, 190, 120}, {236, 212, 160});
        for (int32_t x = 0; x < kSceneW; ++x) {
            // The crest swings between rows 37 and 47, because the cast drops the fraction of the
            // sine term. One wave is about 90 pixels long.
            const int32_t dune = kSceneHorizon + 8 + static_cast<int32_t>(6 * std::sin(x * 0.07));
            c.Fill(x, dune, x + 1, dune + 2, {190, 150, 90});
        }
        return c;
    }
    if (word == "marsh1") {
        Canvas c = Landscape({130, 150, 160}, {190, 200, 196}, {70, 96, 70}, {110, 130, 110});
        for (int32_t i = 0; i < 12; ++i) {
            const uint32_t h = demo::MixBits(400u + static_cast<uint32_t>(i));
            // Keeping the left end below 154 lets a pool of 30 pixels fit inside the scene.
            const int32_t x = static_cast<int32_t>(h % (kSceneW - 30));
            const int32_t y = kSceneHorizon + 6 + static_cast<int32_t>((h >> 8) % 36);
            c.Fill(x, y, x + 30, y + 3, {80, 110, 130});
        }
        // The flecks come after the pools, so some of them may lie on the water.
        Speckle(c, 77, 90, {150, 140, 70}, kSceneHorizon);
        return c;
    }
    if (word == "assault") {
        Canvas c = Landscape({110, 90, 80}, {210, 160, 110}, {110, 96, 70}, {140, 120, 90});
        // The walls with their towers, smoke over them.
        c.Fill(0, 18, kSceneW, 50, kStone);
        // Battlements 7 pixels wide with gaps of 5 between them, standing directly on the wall's
        // top row.
        for (int32_t x = 0; x < kSceneW; x += 12)
            c.Fill(x, 12, x + 7, 18, kStone);
        // The towers are drawn after the wall and battlements and cover them. Each has a dark
        // gateway 6 wide and 14 high at its foot.
        for (int32_t x : {30, 92, 150}) {
            c.Fill(x, 4, x + 22, 50, kDarkStone);
            c.Fill(x + 8, 36, x + 14, 50, kInk);
        }
        // The courses have the colour of the towers and vanish there, but the ones in rows 40 and
        // 46 show as bars across the gateways.
        for (int32_t y = 22; y < 48; y += 6)
            c.Fill(0, y, kSceneW, y + 1, kDarkStone);
        c.Disc(70, 10, 8, {170, 160, 150});
        c.Disc(124, 6, 6, {170, 160, 150});
        return c;
    }
    // The sea.
    Canvas c = Landscape(sky, pale, {24, 70, 126}, {70, 120, 170});
    // The waves begin at a column that changes with the row, so they do not line up: row 36 starts
    // at 10, row 41 at 1 and row 46 at 3.
    for (int32_t y = kSceneHorizon + 2; y < kSceneH; y += 5)
        for (int32_t x = (y * 7) % 11; x < kSceneW; x += 17)
            c.Fill(x, y, x + 6, y + 1, {160, 196, 226});
    return c;
}

// --- the gauge, the siege pictures, the lock ---

Canvas Gauge() {
    constexpr int32_t fw = 74, fh = 40;
    // The nine frames lie side by side, giving a sheet 666 pixels wide. All drawing below is
    // offset by the frame's left edge l.
    Canvas c(9 * fw, fh, kPlate);
    for (int32_t f = 0; f < 9; ++f) {
        const int32_t l = f * fw;
        // The pivot is in the middle of the frame, five pixels above its bottom edge. The dial is
        // the half circle above it.
        const double cx = l + fw / 2.0, cy = fh - 5.0;
        // The dial: the attackers' half red, the defenders' blue.
        for (int32_t y = 0; y < fh; ++y)
            for (int32_t x = l; x < l + fw; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                // The coloured band lies between radius 26 and 32 and the pale face inside it.
                // Pixels further out or below the pivot keep the plate colour.
                if (dy <= 0 && d <= 32 && d >= 26)
                    c.Set(x, y, dx < 0 ? Rgb{180, 50, 40} : Rgb{50, 80, 170});
                else if (dy <= 0 && d < 26)
                    c.Set(x, y, Rgb{214, 196, 150});
            }
        // The ticks of the nine steps and the needle of this one.
        for (int32_t t = 0; t < 9; ++t) {
            // Tick 0 is at the left and tick 8 at the right. The sine is subtracted because rows
            // count downwards.
            const double a = 3.14159265 * (1.0 - t / 8.0);
            c.Line(cx + 26 * std::cos(a), cy - 26 * std::sin(a), cx + 22 * std::cos(a),
                   cy - 22 * std::sin(a), 1.2, kInk);
        }
        // The angle here starts from the left, so the needle of frame f points at tick f. Frame 0
        // lies flat to the left, frame 4 stands upright and frame 8 lies flat to the right.
        const double a = 3.14159265 * (f / 8.0);
        c.Line(cx, cy, cx - 24 * std::cos(a), cy - 24 * std::sin(a), 2.2, kInk);
        // Drawn after the needle to cover its lower end.
        c.Disc(cx, cy, 3.5, kGold);
        c.Border(l, 0, l + fw, fh, kBronze);
    }
    return c;
}

Canvas SiegeLevels() {
    constexpr int32_t fw = 184, fh = 52;
    Canvas c(12 * fw, fh, kPlate);
    for (int32_t f = 0; f < 12; ++f) {
        const int32_t l = f * fw;
        c.Fill(l, 0, l + fw, 30, Rgb{150, 180, 210});
        // The wall, lower and more broken with every step.
        const int32_t top = 8 + f;
        // The top sinks by one row per frame, from row 8 to row 19, while the foot stays at row
        // 40.
        c.Fill(l + 4, top, l + fw - 4, 40, kStone);
        for (int32_t x = l + 4; x < l + fw - 4; x += 12)
            c.Fill(x, top - 5, x + 7, top, kStone);
        for (int32_t y = top + 5; y < 40; y += 6)
            c.Fill(l + 4, y, l + fw - 4, y + 1, kDarkStone);
        // Frame f has f gaps. The hash depends on k alone, so a gap keeps its column from frame to
        // frame and each new frame adds one more.
        for (int32_t k = 0; k < f; ++k) {
            const uint32_t h = demo::MixBits(static_cast<uint32_t>(k) * 13u + 5u);
            const int32_t x = l + 10 + static_cast<int32_t>(h % (fw - 30));
            const int32_t depth = 4 + static_cast<int32_t>((h >> 8) % 10) + k;
            // The gap is painted in the sky's colour, which makes the stone look missing. The
            // limit of 40 keeps it from reaching below the wall.
            c.Peak(x + 6, top - 1, std::min(top + depth, 40), 0.6, Rgb{150, 180, 210});
        }
        // The steps: twelve cells, the first f + 1 lit.
        for (int32_t k = 0; k < 12; ++k) {
            const int32_t x = l + 6 + k * 14 + 2;
            // The colour belongs to the cell and not to the frame: cell 0 is green, cell 11 red,
            // with a blend between. Frame 0 lights one cell and frame 11 all twelve.
            c.Fill(x, 43, x + 12, 49, k <= f ? Mix({60, 170, 60}, {200, 40, 30}, k / 11.0) : kInk);
        }
        c.Border(l, 0, l + fw, fh, kBronze);
    }
    return c;
}

Canvas Ratings() {
    // Two plates for the numbers, joined by a bar with two swords.
    Canvas c(198, 20, kKey);
    c.Fill(0, 0, 16, 20, kPlate);
    c.Border(0, 0, 16, 20, kGold);
    c.Fill(182, 0, 198, 20, kPlate);
    c.Border(182, 0, 198, 20, kGold);
    c.Fill(16, 9, 182, 11, kBronze);
    // The two strokes cross at (99, 10), the middle of the picture, and lie over the bar drawn
    // before them.
    c.Line(88, 4, 110, 16, 2, kStone);
    c.Line(110, 4, 88, 16, 2, kStone);
    return c;
}

Canvas Breach() {
    Canvas c(20, 16, kKey);
    c.Fill(0, 3, 20, 16, kStone);
    for (int32_t y = 7; y < 16; y += 4)
        c.Fill(0, y, 20, y + 1, kDarkStone);
    // Painting with the key colour cuts a clear wedge out of the finished wall, courses included.
    // In the lowest row it spans columns 3 to 17 of 20.
    c.Peak(10, 1, 16, 0.55, kKey);
    // This stroke runs inside the wedge, so it has to follow the cut or it would be wiped out.
    c.Line(10, 3, 5, 15, 1, kInk);
    return c;
}

Canvas Lock() {
    Canvas c(18, 20, kKey);
    // The shackle is made of two uprights and two slanting strokes that meet at (9, 1). The body
    // drawn afterwards covers the lower ends.
    c.Line(5, 9, 5, 4, 2, kStone);
    c.Line(13, 9, 13, 4, 2, kStone);
    c.Line(5, 4, 9, 1, 2, kStone);
    c.Line(13, 4, 9, 1, 2, kStone);
    c.Fill(2, 9, 16, 19, kGold);
    c.Border(2, 9, 16, 19, kBronze);
    c.Fill(8, 12, 10, 16, kInk);
    return c;
}

// --- the gun smoke ---

// The palette: grey from the shadow to the white of fresh smoke, a few
// orange flashes.
demo::ColourTable SmokePalette() {
    demo::ColourTable colours{};
    // Colour 0 is the transparent one, so the greys start at 1.
    colours[0] = kKey;
    for (int32_t i = 1; i < 16; ++i) {
        // Brightness rises with the index, from 106 at 1 to 246 at 15. Smoke relies on this order
        // when it darkens an ageing puff by lowering the index.
        const uint8_t v = static_cast<uint8_t>(96 + i * 10);
        colours[static_cast<size_t>(i)] = {v, v, static_cast<uint8_t>(std::min(255, v + 6))};
    }
    // Colours 16 and 17 are the flash, used by Smoke in the first frames only.
    colours[16] = {255, 200, 80};
    colours[17] = {240, 120, 30};
    return colours;
}

// A puff that flashes, swells and thins over the frames, drifting with the
// wind (to the right for the south-east sheet).
demo::Sheet Smoke(int32_t frames, int32_t drift) {
    constexpr int32_t fw = 24, fh = 20;
    demo::Sheet sheet(frames * fw, fh);
    for (int32_t f = 0; f < frames; ++f) {
        // Each frame drawn alone, so that nothing runs into its neighbours.
        demo::Sheet puff(fw, fh);
        // Sheets of different lengths run through the same life. The last frame has age 39 in
        // both, 44 * 40 / 45 and 50 * 40 / 51.
        const int32_t age = f * 40 / frames; // 0..39
        // The flash fills the first four frames of either sheet, with ages 0, 0, 1 and 2. The
        // orange disc goes over the yellow one and is smaller, so a yellow edge remains.
        if (age < 3) {
            puff.FillDisc2(24, 24, 2 + age * 2, 16);
            puff.FillDisc2(24, 24, age * 2, 17);
        } else {
            // The size grows from 5 at age 3 to its limit of 14 at age 20.
            const int32_t radius2 = std::min(14, 4 + age / 2);
            // By age 39 a drift of 3 has moved the centre from column 12 to 21, and a drift of -3
            // to column 3. The puff also rises by four rows.
            const int32_t cx = 12 + drift * age / 12;
            const int32_t cy = 12 - age / 8;
            // Falls from 14 at age 3 to 2 at age 39. The clamp keeps the index among the greys,
            // away from the key colour 0 and the flash colours.
            const uint8_t shade = static_cast<uint8_t>(std::clamp(15 - age / 3, 1, 15));
            for (int32_t k = 0; k < 3; ++k) {
                // From age 31 on, even frames keep only the middle disc and odd frames only the
                // two outer ones, so the smoke looks broken up.
                if (age > 30 && (f + k) % 2 == 0)
                    continue; // thinning
                // The outer discs move apart with age, from 2 pixels off the centre at first to 6
                // at the end.
                const int32_t ox = (k - 1) * (2 + age / 8);
                // The centre is passed in doubled pixels, as with the 24 of the flash, which
                // stands for 12. The middle disc sits one pixel higher than the others.
                puff.FillDisc2(2 * (cx + ox), 2 * (cy - (k == 1 ? 1 : 0)), radius2, shade);
            }
        }
        for (int32_t y = 0; y < fh; ++y)
            for (int32_t x = 0; x < fw; ++x)
                sheet.Set(f * fw + x, y, puff.Get(x, y));
    }
    return sheet;
}

bool WriteBattleWindows(const std::filesystem::path& game) {
    const std::filesystem::path interface = game / "gfx" / "interface";
    const std::filesystem::path crb = interface / "crb";
    bool ok = demo::WriteFile(interface / "iw_battle.bmp", Window().Bmp());
    // The same word picks the picture in Scene and names the file, so a new landscape needs a
    // branch there as well as an entry here.
    for (const char* word : {"plains1", "forest1", "forestwinter1", "mountain1", "mountainwinter1",
                             "desert1", "marsh1", "sea1", "assault"})
        ok = demo::WriteFile(crb / (std::string("combatbg_") + word + ".bmp"), Scene(word).Bmp()) &&
             ok;
    ok = demo::WriteFile(crb / "winner_gauge.bmp", Gauge().Bmp()) && ok;
    ok = demo::WriteFile(crb / "siege_levels.bmp", SiegeLevels().Bmp()) && ok;
    ok = demo::WriteFile(crb / "siege_ratings.bmp", Ratings().Bmp()) && ok;
    ok = demo::WriteFile(crb / "breach.bmp", Breach().Bmp()) && ok;
    ok = demo::WriteFile(interface / "siege_lock.bmp", Lock().Bmp()) && ok;
    // One table serves the palette file and both smoke sheets, so the indices drawn by Smoke mean
    // the same colours in all three.
    const demo::ColourTable smoke = SmokePalette();
    ok = demo::WriteFile(game / "gfx" / "palette" / "navysmoke palette.bmp",
                         demo::PaletteSwatch(smoke)) &&
         ok;
    ok = demo::WriteFile(interface / "T-NAVY A-SMOKE D-SE.bmp", Smoke(45, 3).Bmp(smoke)) && ok;
    // The write comes before ok in the expression, so it is tried even after an earlier failure.
    // The negative drift carries this smoke to the left.
    return demo::WriteFile(interface / "T-NAVY A-SMOKE D-NW.bmp", Smoke(51, -3).Bmp(smoke)) && ok;
}

const demo::DemoWriter kWriter("gfx/interface/iw_battle.bmp", &WriteBattleWindows);

// RATIO0 to RATIO8 follow the order of the gauge's frames, from the attackers' side to the
// defenders', with RATIO4 matching the upright needle.
const demo::DemoText kTexts[] = {
    {"HEAD_LAN", "Battle"},
    {"HEAD_NAV", "Sea battle"},
    {"HEAD_SIE", "Siege"},
    {"RATIO0", "The attackers are overwhelming"},
    {"RATIO1", "The attackers are far stronger"},
    {"RATIO2", "The attackers are much stronger"},
    {"RATIO3", "The attackers are stronger"},
    {"RATIO4", "The two sides are even"},
    {"RATIO5", "The defenders are stronger"},
    {"RATIO6", "The defenders are much stronger"},
    {"RATIO7", "The defenders are far stronger"},
    {"RATIO8", "The defenders are overwhelming"},
    {"RATIO_D", "Each side's fire and shock power times its morale"},
    {"CRB_ROLL_AFIRE", "The attackers' fire"},
    {"CRB_ROLL_ASHOCK", "The attackers' shock"},
    {"CRB_ROLL_DFIRE", "The defenders' fire"},
    {"CRB_ROLL_DSHOCK", "The defenders' shock"},
    {"CRB_ROLL_DADA",
     "The side's share of the power in tenths. Beside the attackers, their roll less the "
     "defenders'"},
    {"CRBINF", "Infantry"},
    {"CRBCAV", "Cavalry"},
    {"CRBART", "Artillery"},
    {"CRBWAR", "Warships"},
    {"CRBGAL", "Galleys"},
    {"CRBTRA", "Transports"},
    {"CRBSIEGE1", "The garrison holds firm"},
    {"CRBSIEGE2", "The garrison has the better of the siege"},
    {"CRBSIEGE3", "The siege is even"},
    {"CRBSIEGE4", "The walls begin to give"},
    {"CRBSIEGE5", "The walls are crumbling"},
    {"CRBSIEGE6", "The fortress is about to fall"},
    {"CRBBREACH", "The walls are breached"},
    {"GARRISON", "Garrison"},
    {"ASSAULT_NOINF", "An assault needs infantry"},
    {"BUTTON_0088", "Storm the fortress"},
};

} // namespace
