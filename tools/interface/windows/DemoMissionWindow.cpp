// The mission list window's picture, drawn here:
//   gfx\interface\iw_missionlist.bmp (224 x 344), a dark map-room table in
//   the bronze frame of the other windows: a wax-sealed heading band over
//   each list, a short well for the three current missions and a tall one
//   for the missions on offer, a compass rose in the corner;
//   the window's texts (its detail panel is the diplomacy window's
//   gfx\interface\iw_draw.bmp).
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kShadow{12, 10, 8};
constexpr Rgb kSeal{140, 28, 22};
constexpr int32_t kWidth = 224;
constexpr int32_t kHeight = 344;

struct Canvas {
    Canvas() : pixels(static_cast<size_t>(kWidth) * kHeight) {}
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            pixels[static_cast<size_t>(y) * kWidth + x] = c;
    }
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    void Well(int32_t l, int32_t t, int32_t r, int32_t b) {
        Fill(l, t, r, b, {22, 20, 18});
        Fill(l, t, r, t + 1, kShadow);
        Fill(l, t, l + 1, b, kShadow);
        Fill(l, b - 1, r, b, kBronze);
        Fill(r - 1, t, r, b, kBronze);
    }
    // A heading band with a wax seal at its left end.
    void Band(int32_t t, int32_t b) {
        Fill(20, t, 172, b, {58, 40, 24});
        Fill(20, t, 172, t + 1, kGold);
        Fill(20, b - 1, 172, b, kBronze);
        Disc(14, (t + b) / 2, 6, kSeal);
        Disc(14, (t + b) / 2, 3, {96, 16, 12});
    }
    void Disc(int32_t cx, int32_t cy, int32_t r, Rgb c) {
        for (int32_t y = cy - r; y <= cy + r; ++y)
            for (int32_t x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    Set(x, y, c);
    }
    // Eight points of a compass rose around (cx, cy).
    void Rose(int32_t cx, int32_t cy, int32_t r) {
        for (int32_t point = 0; point < 8; ++point) {
            const double angle = point * 3.14159265358979 / 4.0;
            const int32_t length = point % 2 == 0 ? r : r / 2;
            for (int32_t step = 0; step <= length; ++step) {
                const int32_t x = cx + static_cast<int32_t>(std::lround(std::cos(angle) * step));
                const int32_t y = cy + static_cast<int32_t>(std::lround(std::sin(angle) * step));
                Set(x, y, point % 2 == 0 ? kGold : kBronze);
            }
        }
        Disc(cx, cy, 2, kGold);
    }
    void Frame() {
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGold : kBronze;
            Fill(i, i, kWidth - i, i + 1, c);
            Fill(i, kHeight - i - 1, kWidth - i, kHeight - i, c);
            Fill(i, i, i + 1, kHeight - i, c);
            Fill(kWidth - i - 1, i, kWidth - i, kHeight - i, c);
        }
    }
    std::vector<Rgb> pixels;
};

// Dark stained wood with a faint grain, a chart's faded lines over it.
Canvas MissionList() {
    Canvas c;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double grain = 0.5 + 0.5 * std::sin(y * 0.21 + std::sin(x * 0.05) * 2.0);
            c.Set(x, y,
                  {static_cast<uint8_t>(44 + 14 * grain), static_cast<uint8_t>(30 + 9 * grain),
                   static_cast<uint8_t>(20 + 5 * grain)});
        }
    for (int32_t x = 20; x < kWidth; x += 40)
        c.Fill(x, 4, x + 1, kHeight - 4, {60, 44, 30});
    c.Band(6, 26);
    c.Well(28, 38, 180, 42 + 4 * 16 + 4);
    c.Band(97, 117);
    c.Well(28, 132, 180, 136 + 157 + 4);
    c.Rose(200, 24, 14);
    c.Frame();
    return c;
}

bool WriteMissionWindow(const std::filesystem::path& game) {
    return demo::WriteFile(game / "gfx" / "interface" / "iw_missionlist.bmp",
                           demo::MakeBmp24(kWidth, kHeight, MissionList().pixels));
}

const demo::DemoWriter kWriter("gfx/interface/iw_missionlist.bmp", &WriteMissionWindow);

const demo::DemoText kTexts[] = {
    {"HEAD_MIS", "Missions"},
    {"MWCURRENT", "Current missions"},
    {"MWAVAILABLE", "Missions on offer"},
    {"MWCLOSE", "Close"},
    {"MWACCEPT", "Accept"},
    {"MWFINISHED", "Deadline"},
    {"MWVPSUCCESS", "Victory points if done: "},
    {"MWVPFAILURE", "Victory points if failed: -"},
};

} // namespace
