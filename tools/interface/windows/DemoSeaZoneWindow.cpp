// The sea zone window's pictures, drawn here (224 x 344, the frame of the
// other windows round a view of the sea):
//   gfx\interface\sziw_good.bmp, a calm sea under a clear sky;
//   gfx\interface\sziw_bad.bmp, a grey sea with high waves under clouds;
//   gfx\interface\iw_seaice.bmp, a frozen sea of floes;
//   gfx\interface\storm.bmp, the storm laid over a stormy sea: three frames
//   of rain and lightning (160 x 120 each) on the colour key;
//   the weather words.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto c = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {c(a.r, b.r), c(a.g, b.g), c(a.b, b.b)};
}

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
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGold : kBronze;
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

constexpr int32_t kWidth = 224;
constexpr int32_t kHeight = 344;
constexpr int32_t kHorizon = 120;

// Sky over sea; the waves' height and the colours make the weather.
Canvas Sea(Rgb skyTop, Rgb skyLow, Rgb deep, Rgb crest, double swell) {
    Canvas c(kWidth, kHeight, deep);
    for (int32_t y = 0; y < kHorizon; ++y)
        c.Fill(0, y, kWidth, y + 1, Mix(skyTop, skyLow, y / double(kHorizon)));
    for (int32_t y = kHorizon; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double depth = (y - kHorizon) / double(kHeight - kHorizon);
            const double wave = std::sin(x * 0.09 + y * 0.35 + std::sin(y * 0.05) * 3.0);
            const double lit = wave > 1.0 - swell * (0.3 + depth) ? 1.0 : 0.0;
            c.Set(x, y, Mix(Mix(skyLow, deep, 0.4 + depth), crest, lit * (0.4 + 0.4 * depth)));
        }
    c.Frame(0, 0, kWidth, kHeight);
    return c;
}

Canvas Ice() {
    Canvas c = Sea({150, 170, 196}, {214, 222, 232}, {24, 54, 96}, {120, 150, 180}, 0.05);
    // Floes: rounded slabs of white with a blue edge, larger nearer.
    for (int32_t i = 0; i < 40; ++i) {
        const uint32_t h = demo::MixBits(static_cast<uint32_t>(i) + 77u);
        const int32_t cy =
            kHorizon + 6 + static_cast<int32_t>((h >> 8) % (kHeight - kHorizon - 16));
        const int32_t cx = 8 + static_cast<int32_t>(h % (kWidth - 16));
        const int32_t r = 4 + (cy - kHorizon) / 14;
        for (int32_t y = -r; y <= r; ++y)
            for (int32_t x = -2 * r; x <= 2 * r; ++x) {
                const int32_t d = x * x / 4 + y * y;
                if (d <= r * r)
                    c.Set(cx + x, cy + y,
                          d >= (r - 1) * (r - 1) ? Rgb{150, 184, 214} : Rgb{236, 242, 248});
            }
    }
    c.Frame(0, 0, kWidth, kHeight);
    return c;
}

// Three frames of slanting rain with a bolt that moves.
std::vector<uint8_t> Storm() {
    constexpr int32_t kFrameW = 160;
    constexpr int32_t kFrameH = 120;
    Canvas c(3 * kFrameW, kFrameH, kKey);
    for (int32_t f = 0; f < 3; ++f) {
        const int32_t l = f * kFrameW;
        for (int32_t i = 0; i < 60; ++i) {
            const uint32_t h = demo::MixBits(static_cast<uint32_t>(i * 7 + f * 131));
            const int32_t x = static_cast<int32_t>(h % kFrameW);
            const int32_t y = static_cast<int32_t>((h >> 12) % (kFrameH - 10));
            for (int32_t k = 0; k < 8; ++k)
                if (x - k / 2 >= 0)
                    c.Set(l + x - k / 2, y + k, {170, 186, 204});
        }
        int32_t bx = 40 + f * 40;
        for (int32_t y = 0; y < 70; ++y) {
            bx += (y / 10) % 2 ? 1 : -1;
            c.Fill(l + bx, y, l + bx + 2, y + 1, {255, 250, 200});
        }
    }
    return c.Bmp();
}

bool WriteSeaZoneWindow(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(
        folder / "sziw_good.bmp",
        Sea({70, 130, 200}, {170, 206, 236}, {20, 70, 130}, {220, 236, 248}, 0.15).Bmp());
    ok = demo::WriteFile(
             folder / "sziw_bad.bmp",
             Sea({40, 44, 52}, {96, 102, 112}, {22, 34, 44}, {190, 200, 206}, 0.6).Bmp()) &&
         ok;
    ok = demo::WriteFile(folder / "iw_seaice.bmp", Ice().Bmp()) && ok;
    return demo::WriteFile(folder / "storm.bmp", Storm()) && ok;
}

const demo::DemoWriter kWriter("gfx/interface/sziw_good.bmp", &WriteSeaZoneWindow);

const demo::DemoText kTexts[] = {
    {"SEA_CLEAR", "Fair weather"},
    {"SEA_STORMY", "Storm"},
    {"SEA_ICEY", "Ice"},
};

} // namespace
