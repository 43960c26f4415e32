// The game frame's pictures and texts: the mouse cursors of the map orders
// (gfx\interface\cursor_*.bmp, 32 x 32 over the colour key; the plain
// select cursor is DemoGraphics.cpp's), the sidebar's header, bottom and
// bottom fill, the top-blob palette and the game speed and waiting texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

// Compared exactly, byte for byte, when the outline is made. The drawing methods paint whole
// pixels without blending, so no half-green shades arise at the edges of a shape that the
// comparison would miss.
constexpr Rgb kKey{0, 255, 0};
// Outline does not count black as part of a drawing, so an emblem painted in this colour would get
// no outline.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{210, 40, 30};
constexpr Rgb kGreen{60, 170, 60};
constexpr Rgb kBlue{60, 110, 210};
constexpr Rgb kGold{230, 185, 70};

bool Same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Blends from a at t = 0 to b at t = 1, and a t outside that range is clamped, so each result lies
// between its two inputs and fits a byte. Halfway between 38 and 78 gives 58.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// The drawing surface for cursors and sidebar pieces. Shapes are painted over one another in call
// order, the last one winning, and go through Set, which clips them to the picture. Bmp turns the
// finished pixels into file bytes.
struct Picture {
    Picture(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}

    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = colour;
    }
    // Unlike Set this has no range check, so the caller must stay inside the picture, as the loops
    // in Outline do.
    Rgb Get(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    // Everything within the distance of the centre (ring: within the band).
    void Disc(double cx, double cy, double r, Rgb colour, double inner = -1) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Distances are measured from pixel centres, so whole coordinates mean the borders
                // between pixels: a disc at (16, 16) in a 32 x 32 picture is exactly central.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // A distance is at least 0, so the default inner of -1 excludes nothing and gives
                // a full disc. With r 12 and inner 8.5 a ring 3.5 wide remains.
                if (d <= r && d > inner)
                    Set(x, y, colour);
            }
    }
    // A straight stroke of the thickness.
    void Line(double x0, double y0, double x1, double y1, double thick, Rgb colour) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // The position along the stroke of the point nearest to this pixel, 0 at the start
                // and 1 at the end. A stroke of no length would divide by zero, so it takes t = 0
                // and becomes a dot; UpDown relies on this for the tip of its arrowhead.
                double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
                // Clamping measures pixels beyond an end from the end point itself, which gives
                // rounded ends instead of an endless line.
                t = std::clamp(t, 0.0, 1.0);
                // For the upright stroke at x = 23 with thickness 2.5 the reach is 1.25: columns
                // 22 and 23 have centres 0.5 away and are painted, column 21 is 1.5 away and is
                // not.
                if (std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= thick / 2)
                    Set(x, y, colour);
            }
    }
    // Key pixels next to the drawing become its black outline.
    void Outline() {
        // Neighbours are judged by the picture as it was on entry, not by pixels this pass has
        // blackened. As black is left out as well, the outline stays one pixel wide, even if the
        // method is called again.
        const std::vector<Rgb> before = pixels;
        auto drawn = [&](int32_t x, int32_t y) {
            // The range test has to come first: x = -1 would otherwise read the end of the row
            // above, or memory before the vector.
            return x >= 0 && y >= 0 && x < width && y < height &&
                   !Same(before[static_cast<size_t>(y * width + x)], kKey) &&
                   !Same(before[static_cast<size_t>(y * width + x)], kBlack);
        };
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (Same(Get(x, y), kKey) &&
                    (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)))
                    Set(x, y, kBlack);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// The pointer's arrow, its tip at (0, 0), scaled.
void Arrow(Picture& picture, double scale, Rgb colour) {
    // Corners in order round the outline; the last one joins back to the first.
    const double shape[][2] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
    const int corners = static_cast<int>(std::size(shape));
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            // The pixel is scaled back into the shape's own units, so a scale of 0.6 shrinks the
            // 20-high arrow to 12 pixels.
            const double px = (x + 0.5) / scale, py = (y + 0.5) / scale;
            bool in = false;
            for (int i = 0, j = corners - 1; i < corners; j = i++) {
                const double xi = shape[i][0], yi = shape[i][1];
                const double xj = shape[j][0], yj = shape[j][1];
                // Even-odd rule: each edge crossed to the right of the point flips the answer. At
                // scale 1, pixel (1, 5) has its centre at (1.5, 5.5); the edge from (12, 12) to
                // (0, 0) crosses that height at x = 5.5 and flips it to inside, the left edge at x
                // = 0 does not. The first test rejects level edges, so the division by yj - yi
                // cannot meet zero.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    in = !in;
            }
            if (in)
                picture.Set(x, y, colour);
        }
}

// Emblems in the lower right quarter of the cursor.
void Swords(Picture& p, Rgb blade) {
    p.Line(15, 15, 29, 29, 2.5, blade);
    p.Line(29, 15, 15, 29, 2.5, blade);
    // The short gold strokes cross the blades near their lower ends, at (18, 26) and (26, 26), and
    // come last so that they lie on top.
    p.Line(17, 25, 21, 29, 2, kGold);
    p.Line(27, 25, 23, 29, 2, kGold);
}

void Anchor(Picture& p, Rgb colour) {
    p.Line(23, 14, 23, 29, 2.5, colour);
    p.Line(18, 18, 28, 18, 2, colour);
    p.Disc(23, 24, 6.5, colour, 4.5);
    // Wipes rows 17 to 23 to cut away the upper part of the ring and leave the curved arms. The
    // area starts at column 16, clear of the arrow, which ends at column 11.
    p.Fill(16, 17, 31, 24, kKey);
    // The wipe also took most of the shank and crossbar, so both are drawn again.
    p.Line(23, 14, 23, 29, 2.5, colour);
    p.Line(18, 18, 28, 18, 2, colour);
}

void Glass(Picture& p, Rgb colour) {
    p.Disc(21, 20, 6, colour, 3.8);
    // The handle starts about 5.7 from the centre of the ring, inside its band of 3.8 to 6, so the
    // two join.
    p.Line(25, 24, 30, 29, 3, colour);
}

void Boot(Picture& p, Rgb colour) {
    p.Fill(18, 15, 24, 26, colour);
    p.Fill(18, 24, 30, 29, colour);
}

void Wave(Picture& p, Rgb colour) {
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t x = 15; x < 31; ++x) {
            const double y = 20 + row * 6 + 2 * std::sin((x - 15) * 0.8);
            // The end of each piece uses x - 14, which is the next column's x - 15, so the pieces
            // meet without gaps.
            p.Line(x, y, x + 1, 20 + row * 6 + 2 * std::sin((x - 14) * 0.8), 2, colour);
        }
}

void UpDown(Picture& p, bool up, Rgb colour) {
    const double tip = up ? 14 : 30, base = up ? 24 : 20;
    p.Line(23, base, 23, up ? 30 : 14, 3, colour);
    // Level strokes widen by one on each side per row away from the tip. They reach 0.6 up and
    // down while pixel centres lie 0.5 off, so no row between them stays empty.
    for (int32_t i = 0; i < 7; ++i)
        p.Line(23 - i, tip + (up ? i : -i), 23 + i, tip + (up ? i : -i), 1.2, colour);
}

bool WriteCursor(const std::filesystem::path& folder, const char* name, void (*emblem)(Picture&)) {
    Picture picture(32, 32, kKey);
    emblem(picture);
    // Must follow the emblem: it outlines what is drawn by then, arrow and emblem alike.
    picture.Outline();
    return demo::WriteFile(folder / ("cursor_" + std::string(name) + ".bmp"), picture.Bmp());
}

bool WriteCursors(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    struct Entry {
        const char* name;
        // A plain function pointer; the lambdas below convert to it because they capture nothing.
        void (*draw)(Picture&);
    };
    const Entry entries[] = {
        {"attack_army",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Swords(p, kRed);
         }},
        {"attack_navy",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Anchor(p, kRed);
         }},
        {"click",
         [](Picture& p) {
             Arrow(p, 1, kGold);
             p.Disc(22, 22, 5, kGold, 3);
         }},
        {"enterport",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Anchor(p, kBlue);
         }},
        {"explore_army",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Glass(p, kGreen);
         }},
        {"explore_navy",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Glass(p, kBlue);
         }},
        {"illegal",
         [](Picture& p) {
             p.Disc(16, 16, 12, kRed, 8.5);
             // The bar ends about 11.3 from the centre, within the ring's band, so it meets the
             // ring on both sides. This cursor has no arrow and is built round the middle of the
             // picture.
             p.Line(8, 24, 24, 8, 3.5, kRed);
         }},
        {"load",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             UpDown(p, true, kGold);
         }},
        {"move_army",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Boot(p, kGreen);
         }},
        {"move_navy",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             Wave(p, kBlue);
         }},
        {"send_colonist",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             p.Fill(17, 20, 29, 29, {170, 120, 60});
             p.Line(16, 21, 23, 14, 2, {120, 60, 30});
             p.Line(30, 21, 23, 14, 2, {120, 60, 30});
         }},
        {"send_merchant",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             p.Disc(23, 22, 6.5, kGold);
             // The darker disc goes over the gold one, leaving a gold rim 3.5 wide.
             p.Disc(23, 22, 3, {170, 130, 40});
         }},
        {"unload",
         [](Picture& p) {
             Arrow(p, 1, kWhite);
             UpDown(p, false, kGold);
         }},
        {"small", [](Picture& p) { Arrow(p, 0.6, kWhite); }},
    };
    bool ok = true;
    for (const Entry& entry : entries)
        ok = WriteCursor(folder, entry.name, entry.draw) && ok;
    return ok;
}

// Dark oak with a bronze frame: the sidebar's pieces share the grain.
Rgb Wood(int32_t x, int32_t y) {
    // The waves add at most 0.4 either way, so grain stays between 0.1 and 0.9 and Mix has nothing
    // to clamp. At (0, 0) it is 0.5, which gives {58, 38, 22}.
    const double grain = 0.5 + 0.25 * std::sin(x * 0.11 + 3 * std::sin(y * 0.05)) +
                         0.15 * std::sin(x * 0.43 + y * 0.02);
    return Mix({38, 24, 14}, {78, 52, 30}, grain);
}

void Bronze(Picture& p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t i = 0; i < 3; ++i) {
        // Three nested frames, each one pixel further in: dark, gold, dark. The bounds are
        // exclusive, so on a panel 224 wide the gold stands in columns 1 and 222.
        const Rgb c = i == 1 ? kGold : Rgb{120, 85, 35};
        p.Fill(left + i, top + i, right - i, top + i + 1, c);
        p.Fill(left + i, bottom - i - 1, right - i, bottom - i, c);
        p.Fill(left + i, top + i, left + i + 1, bottom - i, c);
        p.Fill(right - i - 1, top + i, right - i, bottom - i, c);
    }
}

Picture WoodPanel(int32_t width, int32_t height) {
    Picture p(width, height, kBlack);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.Set(x, y, Wood(x, y));
    return p;
}

bool WriteSidebar(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    constexpr int32_t kWidth = 224;

    Picture header = WoodPanel(kWidth, 40);
    Bronze(header, 0, 0, kWidth, 40);
    // A row of rivets and a central medallion.
    for (int32_t x = 14; x < kWidth; x += 28)
        header.Disc(x, 20, 2.5, kGold);
    // Painted from the largest disc inwards, as each covers the middle of the one before. The
    // nearest rivets, at x = 98 and 126, end 11.5 from the centre and so clear the radius of 11.
    header.Disc(kWidth / 2.0, 20, 11, {120, 85, 35});
    header.Disc(kWidth / 2.0, 20, 9, kGold, 6);
    header.Disc(kWidth / 2.0, 20, 4, {150, 30, 30});

    // Drawn at y = 447: the inner frame holds the minimap (down to y = 577)
    // and ends under it, so that the foot row of buttons (y = 571 to 596)
    // stands on plain wood above the outer rule, crossed by no line.
    Picture bottom = WoodPanel(kWidth, 153);
    Bronze(bottom, 0, 0, kWidth, 153);
    // The dark ground ends where the inner frame's rules run, at rows 10 to 12 and 129 to 131; the
    // frame comes afterwards and covers the shared row and column at 12.
    bottom.Fill(12, 12, kWidth - 12, 129, Mix({38, 24, 14}, kBlack, 0.4));
    Bronze(bottom, 10, 10, kWidth - 10, 132);
    for (int32_t x : {20, kWidth - 20})
        bottom.Disc(x, 20, 3, kGold);

    Picture fill = WoodPanel(kWidth, 16);
    // The same dark, gold, dark rules as Bronze, in the same columns, but at the sides alone: a
    // rule across the top or bottom would cut the frame where this strip meets another piece.
    fill.Fill(0, 0, 3, 16, {120, 85, 35});
    fill.Fill(1, 0, 2, 16, kGold);
    fill.Fill(kWidth - 3, 0, kWidth, 16, {120, 85, 35});
    fill.Fill(kWidth - 2, 0, kWidth - 1, 16, kGold);

    bool ok = demo::WriteFile(folder / "sidebar_header.bmp", header.Bmp());
    ok = demo::WriteFile(folder / "sidebar_bottom.bmp", bottom.Bmp()) && ok;
    return demo::WriteFile(folder / "sidebar_bottom_fill.bmp", fill.Bmp()) && ok;
}

// Night blue through bronze to a pale gold.
bool WriteTopBlob(const std::filesystem::path& game) {
    demo::ColourTable colours{};
    const Rgb stops[] = {{8, 12, 40}, {40, 60, 120}, {150, 110, 50}, {250, 230, 170}};
    for (size_t i = 0; i < colours.size(); ++i) {
        const double t = static_cast<double>(i) / 255.0 * 3.0;
        // Splits t into a pair of stops and a fraction. Entry 100 has t of about 1.18, so it lies
        // 0.18 of the way from stop 1 to stop 2: {59, 69, 108}. Entry 255 reaches t = 3, and the
        // cap at 2 keeps at + 1 within the four stops while the fraction of 1 gives the last
        // colour.
        const size_t at = std::min<size_t>(static_cast<size_t>(t), 2);
        colours[i] = Mix(stops[at], stops[at + 1], t - static_cast<double>(at));
    }
    return demo::WriteFile(game / "gfx" / "palette" / "topblob.act", demo::MakeAct(colours));
}

// The string is the beginning shared by the names WriteCursor builds, as sidebar_ is for the three
// files of WriteSidebar.
const demo::DemoWriter kCursorsWriter("gfx/interface/cursor_", &WriteCursors);
const demo::DemoWriter kSidebarWriter("gfx/interface/sidebar_", &WriteSidebar);
const demo::DemoWriter kTopBlobWriter("gfx/palette/topblob.act", &WriteTopBlob);

const demo::DemoText kGameFrameTexts[] = {
    {"WAITING_FOR_PLAYERS", "Waiting for the other players"},
};

} // namespace
