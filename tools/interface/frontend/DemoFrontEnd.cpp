// The front end's pictures and texts: the four backgrounds (the main menu's
// coast at dawn, the set-up screens' walnut table, the victory's sunrise and
// the defeat's storm), the two button strips (four frames: plain, under the
// pointer, pressed, disabled), the four shadows drawn under buttons and
// boxes (8-bit dark maps: each index's top five bits are the brightness
// left of what lies under it, 255 leaves it alone), and the keys of the
// main menu and of the front end's common buttons.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/Maths.h"

namespace {

using demo::Rgb;

// Sizes the screens place by; the boxes themselves are drawn elsewhere.
constexpr int32_t kBigButtonWidth = 240; // one frame
constexpr int32_t kBigButtonHeight = 32;
constexpr int32_t kButtonWidth = 140;
constexpr int32_t kButtonHeight = 30;
constexpr int32_t kBoxWidth = 180;
constexpr int32_t kBoxDoubleHeight = 72;
constexpr int32_t kBoxTripleHeight = 108;
// A shadow reaches this far beyond the left and right of what casts it and
// this far below it (it is placed 8 pixels left of its widget, level with
// its top).
constexpr int32_t kShadowSide = 8;
constexpr int32_t kShadowDrop = 6;

const char* const kGaramondBold = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf";
const char* const kGaramond = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf";

// A 24-bit picture being drawn.
struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    Rgb Get(int32_t x, int32_t y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return pixels[static_cast<size_t>(y) * width + x];
    }
    // Mixes the colour in at the coverage 0..255.
    void Blend(int32_t x, int32_t y, Rgb colour, int32_t coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0)
            return;
        coverage = std::min(coverage, 255);
        Rgb& p = pixels[static_cast<size_t>(y) * width + x];
        auto mix = [coverage](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>((a * (255 - coverage) + b * coverage) / 255);
        };
        p = {mix(p.r, colour.r), mix(p.g, colour.g), mix(p.b, colour.b)};
    }
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    void BlendRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour,
                   int32_t coverage) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Blend(x, y, colour, coverage);
    }
    void Disc(double cx, double cy, double r, Rgb colour, int32_t coverage = 255) {
        for (int32_t y = static_cast<int32_t>(cy - r) - 1; y <= static_cast<int32_t>(cy + r) + 1;
             ++y)
            for (int32_t x = static_cast<int32_t>(cx - r) - 1;
                 x <= static_cast<int32_t>(cx + r) + 1; ++x) {
                const double d = demo::maths::Hypot(x + 0.5 - cx, y + 0.5 - cy);
                const double edge = std::clamp(r - d + 0.5, 0.0, 1.0);
                Blend(x, y, colour, static_cast<int32_t>(coverage * edge));
            }
    }
    // A line of the width, smoothed at its edges.
    void Line(double x1, double y1, double x2, double y2, double w, Rgb colour,
              int32_t coverage = 255) {
        const int32_t left = static_cast<int32_t>(std::min(x1, x2) - w) - 1;
        const int32_t right = static_cast<int32_t>(std::max(x1, x2) + w) + 1;
        const int32_t top = static_cast<int32_t>(std::min(y1, y2) - w) - 1;
        const int32_t bottom = static_cast<int32_t>(std::max(y1, y2) + w) + 1;
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        const double length2 = std::max(dx * dx + dy * dy, 1e-9);
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                const double t = std::clamp(((px - x1) * dx + (py - y1) * dy) / length2, 0.0, 1.0);
                const double d = demo::maths::Hypot(px - (x1 + t * dx), py - (y1 + t * dy));
                const double edge = std::clamp(w / 2 - d + 0.5, 0.0, 1.0);
                Blend(x, y, colour, static_cast<int32_t>(coverage * edge));
            }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

Rgb Scale(Rgb c, double f) {
    auto channel = [f](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v * f), 0L, 255L));
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

uint32_t Hash(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

// A smooth value noise in 0..1 over the plane, of the cell size.
double Noise(double x, double y, double cell, uint32_t seed) {
    const double fx = x / cell;
    const double fy = y / cell;
    const int32_t ix = static_cast<int32_t>(std::floor(fx));
    const int32_t iy = static_cast<int32_t>(std::floor(fy));
    const double tx = fx - ix;
    const double ty = fy - iy;
    auto corner = [seed](int32_t cx, int32_t cy) {
        return (Hash(static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u ^
                     seed) &
                0xFFFF) /
               65535.0;
    };
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
    const double low = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
    return top + (low - top) * sy;
}

double Fractal(double x, double y, double cell, uint32_t seed) {
    return 0.55 * Noise(x, y, cell, seed) + 0.3 * Noise(x, y, cell / 2, seed + 1) +
           0.15 * Noise(x, y, cell / 4, seed + 2);
}

// Draws the text centred on x with its baseline at y; false when the face is
// missing.
bool CentredText(Canvas& canvas, const char* facePath, int32_t size, const std::string& text,
                 int32_t x, int32_t baseline, Rgb colour, Rgb shadow) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, facePath, 0, &face) != 0) {
        std::fprintf(stderr, "make_demo_world: cannot open the font %s\n", facePath);
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    auto render = [&](int32_t penX, int32_t penY, Canvas* target, Rgb ink) {
        for (unsigned char c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            if (target)
                for (uint32_t row = 0; row < slot->bitmap.rows; ++row)
                    for (uint32_t col = 0; col < slot->bitmap.width; ++col)
                        target->Blend(penX + slot->bitmap_left + static_cast<int32_t>(col),
                                      penY - slot->bitmap_top + static_cast<int32_t>(row), ink,
                                      slot->bitmap.buffer[row * slot->bitmap.pitch + col]);
            penX += static_cast<int32_t>(slot->advance.x >> 6);
        }
        return penX;
    };
    const int32_t width = render(0, 0, nullptr, colour);
    render(x - width / 2 + 2, baseline + 2, &canvas, shadow);
    render(x - width / 2, baseline, &canvas, colour);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

// A gold double rule around the rectangle, with small squares at its corners.
void GoldFrame(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Rgb gold{205, 160, 70};
    const Rgb dark{70, 48, 18};
    for (int32_t i : {0, 5}) {
        canvas.FillRect(left + i, top + i, right - i, top + i + 2, gold);
        canvas.FillRect(left + i, bottom - i - 2, right - i, bottom - i, gold);
        canvas.FillRect(left + i, top + i, left + i + 2, bottom - i, gold);
        canvas.FillRect(right - i - 2, top + i, right - i, bottom - i, gold);
        canvas.FillRect(left + i + 2, top + i + 2, right - i - 2, top + i + 3, dark);
        canvas.FillRect(left + i + 2, top + i + 2, left + i + 3, bottom - i - 2, dark);
    }
    for (int32_t cx : {left + 3, right - 4})
        for (int32_t cy : {top + 3, bottom - 4}) {
            canvas.FillRect(cx - 6, cy - 6, cx + 7, cy + 7, gold);
            canvas.FillRect(cx - 3, cy - 3, cx + 4, cy + 4, dark);
            canvas.FillRect(cx - 1, cy - 1, cx + 2, cy + 2, gold);
        }
}

// Backgrounds -------------------------------------------------------------------------

// A rocky coast at dawn: the sky from night to a warm horizon, the last
// stars, ranges of hills, the sea with the sun's path, a ship under sail, a
// lighthouse on the cliff, the game's name in gold above and a dark plaque
// where the main menu's buttons stand.
bool WriteStartBackground(const std::filesystem::path& folder) {
    constexpr int32_t kW = 800;
    constexpr int32_t kH = 600;
    constexpr int32_t kHorizon = 330;
    Canvas c(kW, kH, {0, 0, 0});
    const Rgb night{14, 20, 48};
    const Rgb dawn{222, 132, 70};
    const Rgb glow{255, 214, 140};
    for (int32_t y = 0; y < kHorizon; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const double t = demo::maths::Pow(static_cast<double>(y) / kHorizon, 1.6);
            Rgb sky = Mix(night, dawn, t);
            const double sun = demo::maths::Hypot(x - 560.0, (y - kHorizon) * 1.6);
            sky = Mix(sky, glow, std::clamp(1.0 - sun / 260.0, 0.0, 1.0) * 0.8);
            // Thin clouds lit from below.
            const double cloud = Fractal(x * 0.5, y * 2.2, 90, 11);
            if (y > 120 && cloud > 0.58)
                sky = Mix(sky, Mix(Rgb{120, 70, 80}, Rgb{250, 170, 120}, t),
                          std::min((cloud - 0.58) * 4, 0.7));
            c.Set(x, y, sky);
        }
    for (uint32_t i = 0; i < 140; ++i) {
        const uint32_t r = Hash(i + 500);
        const int32_t x = static_cast<int32_t>(r % kW);
        const int32_t y = static_cast<int32_t>((r >> 12) % 170);
        c.Blend(x, y, {255, 250, 230}, 120 + static_cast<int32_t>((r >> 24) % 120) - y / 2);
    }
    c.Disc(560, kHorizon, 34, {255, 236, 190});
    // Far and near hills on the left, fading into the haze.
    for (int32_t x = 0; x < kW; ++x) {
        const double far =
            kHorizon - 40 - 55 * Fractal(x, 0, 160, 3) * std::clamp((470.0 - x) / 470.0, 0.0, 1.0);
        for (int32_t y = static_cast<int32_t>(far); y < kHorizon; ++y)
            c.Blend(x, y, {96, 70, 96}, 230);
        const double near =
            kHorizon - 10 -
            120 * Fractal(x, 50, 120, 4) * std::clamp((300.0 - x) / 300.0, 0.0, 1.0);
        for (int32_t y = static_cast<int32_t>(near); y < kHorizon + 40; ++y)
            c.Set(x, y, Mix({58, 44, 60}, {34, 28, 40}, (y - near) / 120.0));
    }
    // The sea, darker toward the viewer, with the sun's glitter.
    for (int32_t y = kHorizon; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const double t = static_cast<double>(y - kHorizon) / (kH - kHorizon);
            Rgb sea = Mix(Rgb{150, 100, 100}, Rgb{18, 30, 56}, demo::maths::Pow(t, 0.6));
            const double wave = Noise(x * 0.35, y * 3.0, 14 + 30 * t, 21);
            const double path = std::clamp(1.0 - std::abs(x - 560.0) / (40 + 200 * t), 0.0, 1.0);
            if (wave > 0.62)
                sea = Mix(sea, glow, path * (wave - 0.62) * 2.5);
            sea = Scale(sea, 0.92 + 0.16 * wave);
            c.Set(x, y, sea);
        }
    // The headland and the cliff in front, with the lighthouse.
    for (int32_t x = 0; x < 260; ++x) {
        const double top = kHorizon - 30 + 0.004 * x * x - 20 * Noise(x, 0, 30, 8);
        for (int32_t y = static_cast<int32_t>(top); y < kH; ++y) {
            const double rock = Fractal(x, y, 24, 9);
            c.Set(x, y,
                  Scale(Mix({70, 52, 48}, {26, 20, 26}, (y - top) / 200.0), 0.7 + 0.6 * rock));
        }
    }
    c.FillRect(70, kHorizon - 110, 88, kHorizon - 30, {226, 214, 196});
    for (int32_t band : {0, 1, 2})
        c.FillRect(70, kHorizon - 100 + band * 24, 88, kHorizon - 90 + band * 24, {150, 40, 36});
    c.FillRect(66, kHorizon - 122, 92, kHorizon - 108, {40, 34, 34});
    c.Disc(79, kHorizon - 115, 5, {255, 236, 160});
    for (int32_t i = 0; i < 90; ++i)
        c.Line(79, kHorizon - 115, 79 + 2.2 * i, kHorizon - 115 - 0.35 * i, 1 + i / 12.0,
               {255, 236, 170}, 6);
    // A ship under sail on the sun's path.
    const double sx = 640;
    const double sy = kHorizon + 26;
    for (int32_t i = 0; i < 16; ++i)
        c.Line(sx - 44 + i, sy + i * 0.8, sx + 46 - i * 1.2, sy + i * 0.8, 1.5, {30, 22, 24});
    c.Line(sx, sy, sx, sy - 70, 2, {30, 22, 24});
    c.Line(sx - 22, sy, sx - 22, sy - 50, 2, {30, 22, 24});
    for (int32_t i = 0; i < 26; ++i) {
        c.Line(sx - 16 + i * 0.3, sy - 64 + i * 2, sx + 18 - i * 0.2, sy - 64 + i * 2, 2,
               {236, 214, 186});
        if (i < 20)
            c.Line(sx - 36 + i * 0.3, sy - 46 + i * 2, sx - 9 - i * 0.2, sy - 46 + i * 2, 2,
                   {226, 204, 176});
    }
    c.Line(sx, sy - 70, sx + 10, sy - 66, 2, {170, 40, 36});

    // The name, and the plaque behind the buttons (340 to 532, centred).
    bool ok = CentredText(c, kGaramondBold, 86, "ORVANDEL", 400, 150, {232, 190, 90}, {30, 16, 8});
    ok = CentredText(c, kGaramond, 24, "Crowns, Coasts and Colonies", 400, 190, {250, 226, 180},
                     {30, 16, 8}) &&
         ok;
    c.BlendRect(244, 322, 556, 552, {16, 12, 14}, 150);
    GoldFrame(c, 244, 322, 556, 552);
    return ok && demo::WriteFile(folder / "bg_start.bmp", c.Bmp());
}

// The set-up screens' table: walnut boards with their grain, a gold frame
// along the edge and a compass rose inlaid in the middle.
bool WriteFrontEndBackground(const std::filesystem::path& folder) {
    constexpr int32_t kW = 800;
    constexpr int32_t kH = 600;
    Canvas c(kW, kH, {0, 0, 0});
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const int32_t board = y / 75;
            const double grain =
                demo::maths::Sin((x + 40 * Fractal(x, y, 60, 30 + board)) / 6.0 + board) * 0.5 +
                0.5;
            Rgb wood =
                Mix({64, 38, 22}, {96, 60, 34}, 0.35 * grain + 0.65 * Fractal(x, y * 6, 80, 40));
            if (y % 75 == 0)
                wood = {30, 18, 10};
            c.Set(x, y, wood);
        }
    // The inlaid rose, faint under whatever the screens put on it.
    const double cx = 420;
    const double cy = 300;
    for (int32_t k = 0; k < 16; ++k) {
        const double a = k * 3.14159265358979 / 8;
        const double len = k % 4 == 0 ? 150 : (k % 2 == 0 ? 100 : 60);
        c.Line(cx, cy, cx + len * demo::maths::Sin(a), cy - len * demo::maths::Cos(a), 3,
               {160, 120, 60}, 70);
    }
    for (double r : {40.0, 110.0})
        for (int32_t i = 0; i < 720; ++i) {
            const double a = i * 3.14159265358979 / 360;
            c.Blend(static_cast<int32_t>(cx + r * demo::maths::Cos(a)),
                    static_cast<int32_t>(cy + r * demo::maths::Sin(a)), {170, 130, 60}, 80);
        }
    GoldFrame(c, 2, 2, kW - 2, kH - 2);
    return demo::WriteFile(folder / "bg_frontend.bmp", c.Bmp());
}

// A laurel wreath of the radius around (cx, cy), open at the bottom.
void Wreath(Canvas& c, double cx, double cy, double r, Rgb leaf) {
    for (int32_t side : {-1, 1})
        for (int32_t i = 0; i < 13; ++i) {
            const double a = 0.35 + i * 0.2;
            const double x = cx + side * r * demo::maths::Sin(a);
            const double y = cy + r * demo::maths::Cos(a);
            c.Line(x, y, x + side * 16 * demo::maths::Cos(a + 0.5),
                   y - 16 * demo::maths::Sin(a + 0.5), 7, leaf);
            c.Line(x, y, x - side * 12 * demo::maths::Cos(a - 0.3),
                   y + 12 * demo::maths::Sin(a - 0.3), 6, Scale(leaf, 0.8));
        }
}

// The victory: a sunrise with its rays over a calm sea and a laurel wreath.
// The sky is still the night's deep blue where the table's orange headings
// and names stand, and warms only toward the horizon.
bool WriteWinnerBackground(const std::filesystem::path& folder) {
    Canvas c(800, 600, {0, 0, 0});
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            // A pseudo-angle (the diamond angle, 0..4 round the sun).
            const double dx = x - 400.0;
            const double dy = y - 420.0;
            const double sum = std::abs(dx) + std::abs(dy) + 1e-9;
            const double angle = dy >= 0 ? (dx >= 0 ? dy / sum : 2 - dy / sum)
                                         : (dx < 0 ? 2 - dy / sum : 4 + dy / sum);
            const double ray = demo::maths::Sin(angle * 28) > 0.3 ? 0.18 : 0.0;
            Rgb sky = Mix({22, 26, 62}, {150, 78, 58}, y / 420.0);
            sky = Mix(sky, {120, 110, 150}, ray * (1 - y / 600.0));
            if (y > 420)
                sky = Mix({200, 130, 70}, {40, 40, 70}, (y - 420) / 180.0);
            c.Set(x, y, sky);
        }
    c.Disc(400, 420, 70, {255, 240, 200});
    Wreath(c, 400, 240, 150, {90, 130, 50});
    return demo::WriteFile(folder / "bg_winner.bmp", c.Bmp());
}

// The defeat: a storm over a grey sea, rain, and a broken standard.
bool WriteLoserBackground(const std::filesystem::path& folder) {
    Canvas c(800, 600, {0, 0, 0});
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const double cloud = Fractal(x, y * 1.5, 140, 60);
            Rgb sky = Mix({30, 32, 40}, {110, 112, 120}, cloud * (1 - y / 900.0));
            if (y > 400)
                sky = Mix({60, 66, 72}, {16, 20, 26},
                          (y - 400) / 200.0 + 0.2 * Noise(x, y * 4, 20, 61));
            c.Set(x, y, sky);
        }
    for (uint32_t i = 0; i < 500; ++i) {
        const uint32_t r = Hash(i + 900);
        const double x = r % 820;
        const double y = (r >> 10) % 600;
        c.Line(x, y, x - 6, y + 18, 1, {170, 176, 190}, 70);
    }
    c.Line(300, 560, 470, 380, 6, {50, 36, 26});
    c.Line(470, 380, 520, 400, 6, {50, 36, 26});
    for (int32_t i = 0; i < 60; ++i)
        c.Line(470 - i * 0.6, 380 + i * 0.7, 470 - i * 0.6 + 70 - i * 0.3, 392 + i, 2,
               {110, 30, 30});
    return demo::WriteFile(folder / "bg_loser.bmp", c.Bmp());
}

// Buttons -----------------------------------------------------------------------------

// One frame of a bronze plate with rounded corners: 0 plain, 1 lit (under
// the pointer), 2 pressed (sunk, darker), 3 disabled (grey).
void ButtonFrame(Canvas& c, int32_t left, int32_t w, int32_t h, int32_t state) {
    const double radius = 6;
    Rgb top{150, 104, 46};
    Rgb low{84, 54, 22};
    Rgb rim{226, 184, 96};
    Rgb rimDark{48, 30, 12};
    if (state == 1) {
        top = {186, 134, 62};
        low = {110, 72, 30};
        rim = {255, 220, 130};
    } else if (state == 2) {
        top = {70, 44, 18};
        low = {120, 82, 36};
        std::swap(rim, rimDark);
    } else if (state == 3) {
        top = {104, 100, 96};
        low = {62, 60, 58};
        rim = {150, 146, 140};
        rimDark = {40, 40, 40};
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double qx = std::clamp(px, radius, w - radius);
            const double qy = std::clamp(py, radius, h - radius);
            const double outside = demo::maths::Hypot(px - qx, py - qy) - radius;
            if (outside > 0.5) {
                c.Set(left + x, y, {0, 255, 0});
                continue;
            }
            Rgb colour = Mix(top, low, static_cast<double>(y) / (h - 1));
            colour = Scale(colour, 0.94 + 0.12 * Noise(x * 0.3, y * 2, 6, 70 + state));
            if (outside > -2.0)
                colour = (py < h / 2.0) ? rim : rimDark;
            else if (outside > -3.0)
                colour = Mix(colour, (py < h / 2.0) ? rim : rimDark, 0.5);
            c.Set(left + x, y, colour);
        }
    // Rivets at both ends.
    for (int32_t side : {0, 1}) {
        const double rx = side ? left + w - 9.5 : left + 9.5;
        c.Disc(rx, h / 2.0, 2.5, state == 3 ? Rgb{170, 166, 160} : Rgb{240, 206, 120});
    }
}

bool WriteButtonStrip(const std::filesystem::path& file, int32_t w, int32_t h) {
    Canvas c(4 * w, h, {0, 255, 0});
    for (int32_t state = 0; state < 4; ++state)
        ButtonFrame(c, state * w, w, h, state);
    return demo::WriteFile(file, c.Bmp());
}

// Shadows -----------------------------------------------------------------------------

// The soft shadow of a w x h widget: kShadowSide wider on each side and
// kShadowDrop deeper, darkest under the widget's middle.
bool WriteShadow(const std::filesystem::path& file, int32_t w, int32_t h) {
    const int32_t sw = w + 2 * kShadowSide;
    const int32_t sh = h + kShadowDrop;
    std::vector<uint8_t> indices(static_cast<size_t>(sw) * sh, 255);
    for (int32_t y = 0; y < sh; ++y)
        for (int32_t x = 0; x < sw; ++x) {
            // Distance inside the widget's footprint moved down by the drop.
            const double dx = std::min(x + 0.5, sw - x - 0.5);
            const double dy = std::min(y + 0.5 - 2, sh - y - 0.5);
            const double inside = std::clamp(std::min(dx, dy) / kShadowSide, 0.0, 1.0);
            // Brightness left: 31 (none) at the edge down to 14 inside.
            const int32_t level = static_cast<int32_t>(std::lround(31 - 17 * inside * inside));
            indices[static_cast<size_t>(y) * sw + x] =
                level >= 31 ? 255 : static_cast<uint8_t>(std::max(level, 2) << 3);
        }
    demo::ColourTable grey{};
    for (int32_t i = 0; i < 256; ++i)
        grey[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    return demo::WriteFile(file, demo::MakeBmp8(sw, sh, indices, grey));
}

bool WriteFrontEndPictures(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface" / "frontend";
    bool ok = WriteStartBackground(folder);
    ok = WriteFrontEndBackground(folder) && ok;
    ok = WriteWinnerBackground(folder) && ok;
    ok = WriteLoserBackground(folder) && ok;
    ok = WriteButtonStrip(folder / "btn_frontend_big.bmp", kBigButtonWidth, kBigButtonHeight) && ok;
    ok = WriteButtonStrip(folder / "btn_frontend.bmp", kButtonWidth, kButtonHeight) && ok;
    ok = WriteShadow(folder / "btn_frontend_big_shadow.bmp", kBigButtonWidth, kBigButtonHeight) &&
         ok;
    ok = WriteShadow(folder / "btn_frontend_shadow.bmp", kButtonWidth, kButtonHeight) && ok;
    ok = WriteShadow(folder / "box_doublesize_shadow.bmp", kBoxWidth, kBoxDoubleHeight) && ok;
    ok = WriteShadow(folder / "box_triplesize_shadow.bmp", kBoxWidth, kBoxTripleHeight) && ok;
    return ok;
}

const demo::DemoWriter kFrontEndWriter("gfx/interface/frontend/screens", &WriteFrontEndPictures);

const demo::DemoText kFrontEndTexts[] = {
    {"FEMAINBTN_SINGLE", "Single Player"},
    {"FEMAINBTN_MULTIPLAYER", "Multiplayer"},
    {"FEMAINBTN_CREDITS", "Credits"},
    {"FEMAINBTN_REPLAYINTRO", "Replay Intro"},
    {"FEMAINBTN_EXIT", "Exit"},
    {"FEBTN_BACK", "Back"},
    {"FEBTN_START", "Start"},
    {"FEBTN_ACCEPT", "Accept"},
    {"FEBTN_CANCEL", "Cancel"},
    {"FEBTN_INFO", "Information"},
    {"FEBTN_VICTORY", "Victory"},
    {"FEBTN_OPTIONS", "Options"},
    {"FEBTN_STRATEGY", "Strategy"},
    {"NOFILE", "The chosen file cannot be found."},
    // The speeds by the names the options give them (FEOPT_GAMESPEED0..7).
    {"GAMESPEED0", "Game speed: crawling"},
    {"GAMESPEED1", "Game speed: very slow"},
    {"GAMESPEED2", "Game speed: slow"},
    {"GAMESPEED3", "Game speed: steady"},
    {"GAMESPEED4", "Game speed: normal"},
    {"GAMESPEED5", "Game speed: fast"},
    {"GAMESPEED6", "Game speed: faster"},
    {"GAMESPEED7", "Game speed: fastest"},
    {"GAMESPEED_NETWORK",
     "A network game keeps the speed chosen in its lobby: the speed keys change "
     "nothing here."},
};

} // namespace
