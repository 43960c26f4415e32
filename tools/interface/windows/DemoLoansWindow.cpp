// The loans window's pictures, drawn here:
//   gfx\interface\iw_loans.bmp, the window (224 x 344): a dark green
//   counting-house cloth with three framed fields, one per value (amount,
//   interest, length), a gauge well on the left of each;
//   gfx\interface\timglas.bmp, an hourglass in 12 frames (24 x 40 each,
//   colour key) whose upper bulb empties frame by frame;
//   the window's texts.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kCloth{28, 62, 44};
constexpr Rgb kClothLight{40, 80, 58};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kWell{16, 34, 26};
constexpr Rgb kGlass{200, 220, 226};
constexpr Rgb kSand{226, 190, 110};
constexpr Rgb kWood{96, 60, 28};

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b, int32_t thickness) {
        for (int32_t i = 0; i < thickness; ++i) {
            const Rgb c = i == thickness / 2 ? kGold : kBronze;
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

Canvas Window() {
    Canvas c(224, 344, kCloth);
    // A woven cloth: a faint diagonal rib.
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            if ((x + y) % 6 == 0)
                c.Set(x, y, kClothLight);
    // The three fields: gauge well at the left, the value and its label
    // right of it, the arrows at the right edge.
    // Each field holds its value, its arrows and, under them, its label.
    constexpr int32_t kTops[] = {50, 120, 189};
    constexpr int32_t kBottoms[] = {122, 189, 262};
    for (size_t i = 0; i < 3; ++i) {
        const int32_t top = kTops[i];
        const int32_t bottom = kBottoms[i];
        c.Frame(14, top, 210, bottom, 3);
        c.Fill(18, top + 4, 60, bottom - 4, kWell);
    }
    c.Frame(0, 0, 224, 344, 3);
    return c;
}

// The hourglass: frame f has the upper bulb (11 - f) / 11 full.
std::vector<uint8_t> Hourglass() {
    constexpr int32_t kW = 24;
    constexpr int32_t kH = 40;
    constexpr int32_t kFrames = 12;
    Canvas c(kW * kFrames, kH, kKey);
    for (int32_t f = 0; f < kFrames; ++f) {
        const int32_t l = f * kW;
        c.Fill(l + 1, 0, l + kW - 1, 3, kWood);
        c.Fill(l + 1, kH - 3, l + kW - 1, kH, kWood);
        // Bulbs: half-width shrinking to the waist at the middle.
        const int32_t waist = kH / 2;
        const int32_t upperSand = 3 + (waist - 4) * f / (kFrames - 1);
        const int32_t lowerSand = kH - 3 - (waist - 5) * f / (kFrames - 1);
        for (int32_t y = 3; y < kH - 3; ++y) {
            const int32_t d = y < waist ? waist - y : y - waist;
            const int32_t half = std::max(1, d * 9 / (waist - 3));
            const bool sand = (y < waist && y >= upperSand) || (y >= waist && y >= lowerSand);
            for (int32_t x = kW / 2 - half; x < kW / 2 + half; ++x)
                c.Set(l + x, y, sand ? kSand : kGlass);
            c.Set(l + kW / 2 - half - 1, y, kBronze);
            c.Set(l + kW / 2 + half, y, kBronze);
        }
        // The falling thread while sand is left above.
        if (f < kFrames - 1)
            c.Fill(l + kW / 2, waist, l + kW / 2 + 1, lowerSand, kSand);
    }
    return c.Bmp();
}

bool WriteLoansWindow(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(folder / "iw_loans.bmp", Window().Bmp());
    return demo::WriteFile(folder / "timglas.bmp", Hourglass()) && ok;
}

const demo::DemoWriter kWriter("gfx/interface/iw_loans.bmp", &WriteLoansWindow);

const demo::DemoText kTexts[] = {
    {"HEAD_LOA", "Lend money"},    {"LWTITLE", "A loan to"}, {"LWAMOUNT", "Amount"},
    {"LWRATE", "Yearly interest"}, {"LWLENGTH", "Length"},   {"LWMONTHS", "months"},
};

} // namespace
