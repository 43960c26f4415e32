// The credits: db\credits.txt (CR LF line ends, every kind of line the
// credits screen knows) with its text keys, and the screen's pictures:
// gfx\interface\frontend\credits\back.bmp (640 x 440, a night sea under a
// starry sky with a compass rose) and bar.bmp (640 x 20, a carved walnut
// strip with gold edges, laid over the top and the bottom edge).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/Maths.h"

namespace {

using demo::Rgb;

constexpr int32_t kWidth = 640;
constexpr int32_t kBackHeight = 440;
constexpr int32_t kBarHeight = 20;

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(x + (y - x) * t + 0.5, 0.0, 255.0));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

struct Canvas {
    Canvas(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    void Blend(int32_t x, int32_t y, Rgb colour, double t) {
        if (Inside(x, y))
            At(x, y) = Mix(At(x, y), colour, t);
    }
    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// A dim sky that darkens towards the top, stars by a fixed pattern, a
// horizon of faint moonlit waves and a compass rose in the middle, all kept
// dark enough for orange and white lines to read over it.
std::vector<uint8_t> MakeBack() {
    Canvas c(kWidth, kBackHeight);
    const Rgb skyTop{6, 8, 20};
    const Rgb skyLow{22, 26, 48};
    const Rgb sea{10, 18, 30};
    constexpr int32_t kHorizon = 330;
    for (int32_t y = 0; y < kBackHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            if (y < kHorizon) {
                c.At(x, y) = Mix(skyTop, skyLow, static_cast<double>(y) / kHorizon);
            } else {
                const double wave = demo::maths::Sin(x * 0.07 + y * 0.9) * 0.5 + 0.5;
                const double moonPath = 1.0 - std::min(1.0, std::abs(x - 470) / 90.0);
                c.At(x, y) = Mix(sea, Rgb{70, 80, 100}, wave * moonPath * 0.6);
            }
        }
    // Stars: a fixed scatter, brighter ones with a cross of light.
    uint32_t seed = 20261212;
    for (int32_t i = 0; i < 160; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int32_t x = static_cast<int32_t>((seed >> 8) % kWidth);
        seed = seed * 1103515245u + 12345u;
        const int32_t y = static_cast<int32_t>((seed >> 8) % (kHorizon - 10));
        const bool bright = (seed >> 4) % 7 == 0;
        c.Blend(x, y, Rgb{230, 230, 210}, bright ? 0.9 : 0.5);
        if (bright)
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                c.Blend(x + dx, y + dy, Rgb{200, 200, 190}, 0.35);
    }
    // The moon.
    for (int32_t y = 40; y < 100; ++y)
        for (int32_t x = 440; x < 500; ++x) {
            const double d = demo::maths::Hypot(x - 470 + 0.5, y - 70 + 0.5);
            if (d <= 22)
                c.Blend(x, y, Rgb{220, 214, 180}, 0.8);
            else if (d <= 30)
                c.Blend(x, y, Rgb{120, 120, 110}, (30 - d) / 30.0);
        }
    // A compass rose, faint gold lines: a ring and eight points.
    const double cx = 320;
    const double cy = 200;
    const Rgb gold{150, 120, 60};
    for (int32_t y = 60; y < 340; ++y)
        for (int32_t x = 180; x < 460; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d = demo::maths::Hypot(dx, dy);
            if (std::abs(d - 110) < 1.2 || std::abs(d - 100) < 0.8)
                c.Blend(x, y, gold, 0.35);
            // The points: thin diamonds along the axes and the diagonals.
            const double ax = std::abs(dx);
            const double ay = std::abs(dy);
            const double along = std::max(ax, ay);
            const double across = std::min(ax, ay);
            if (along < 130 && across < (130 - along) * 0.12)
                c.Blend(x, y, gold, 0.30);
            const double diagonal = std::abs(ax - ay) / 1.41421356;
            const double out = (ax + ay) / 1.41421356;
            if (out < 80 && diagonal < (80 - out) * 0.10)
                c.Blend(x, y, gold, 0.22);
        }
    return demo::MakeBmp24(kWidth, kBackHeight, c.pixels);
}

// Walnut with a grain, a gold line along each long edge and small rosettes
// spaced along it; the same both ways up, so it fits the top and the bottom.
std::vector<uint8_t> MakeBar() {
    Canvas c(kWidth, kBarHeight);
    const Rgb dark{40, 24, 12};
    const Rgb light{86, 54, 28};
    const Rgb gold{210, 170, 80};
    for (int32_t y = 0; y < kBarHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double grain = demo::maths::Sin(x * 0.045 + demo::maths::Sin(y * 0.8) * 1.5);
            c.At(x, y) = Mix(dark, light, 0.35 + grain * 0.25);
            if (y == 1 || y == kBarHeight - 2)
                c.At(x, y) = gold;
            else if (y == 0 || y == kBarHeight - 1)
                c.At(x, y) = Rgb{20, 12, 6};
        }
    for (int32_t rx = 20; rx < kWidth; rx += 40)
        for (int32_t y = 3; y < kBarHeight - 3; ++y)
            for (int32_t x = rx - 6; x <= rx + 6; ++x) {
                const double d = demo::maths::Hypot(x - rx, y - (kBarHeight - 1) / 2.0);
                if (d <= 4.5)
                    c.Blend(x, y, gold, d < 2 ? 0.9 : 0.5);
            }
    return demo::MakeBmp24(kWidth, kBarHeight, c.pixels);
}

// Every kind of line: fonts #0 to #8 (the smallest only for the fine
// print, each name in a font a player reads at a glance), key lines (also behind a font), a
// comment line, a spacer "!" line, and "-END" with a line after it that is
// never read.
const char* const kCreditsLines[] = {
    "#8@CREDITS_TITLE",
    "#1@CREDITS_SUBTITLE",
    "!",
    "#7@CREDITS_DESIGN",
    "Maren Holloway",
    "Teodor Vasko",
    "!",
    "- the programmers, in the order they joined",
    "#6@CREDITS_PROGRAMMING",
    "Ilse Brandvik",
    "Joaquim Ferreira",
    "#4Sunniva Aaberg",
    "!",
    "#3@CREDITS_ART",
    "Ottilie Marchand",
    "#5Pieter van Roon",
    "!",
    "#2@CREDITS_MUSIC",
    "Casimir Lund",
    "!",
    "#3@CREDITS_TESTING",
    "Edda Rask, Fionn Keady, Lior Amsel",
    "!",
    "#0@CREDITS_FINE_PRINT",
    "!",
    "@CREDITS_THANKS",
    "!",
    "-END",
    "Nothing after the end is shown.",
};

const demo::DemoText kCreditsTexts[] = {
    {"CREDITS_TITLE", "ORVANDEL"},
    {"CREDITS_SUBTITLE", "Crowns, Coasts and Colonies"},
    {"CREDITS_DESIGN", "Game Design"},
    {"CREDITS_PROGRAMMING", "Programming"},
    {"CREDITS_ART", "Pictures and Maps"},
    {"CREDITS_MUSIC", "Music and Sounds"},
    {"CREDITS_TESTING", "Testing"},
    {"CREDITS_THANKS", "Thank you for playing"},
    {"CREDITS_FINE_PRINT", "Every picture, sound and text here was made for this game."},
};

bool WriteCredits(const std::filesystem::path& game) {
    std::string text;
    for (const char* line : kCreditsLines)
        text += std::string(line) + "\r\n";
    const std::filesystem::path pictures = game / "gfx" / "interface" / "frontend" / "credits";
    const bool ok = demo::WriteFile(game / "db" / "credits.txt", text);
    return demo::WriteFile(pictures / "back.bmp", MakeBack()) &&
           demo::WriteFile(pictures / "bar.bmp", MakeBar()) && ok;
}

const demo::DemoWriter kCreditsWriter("db/credits.txt", &WriteCredits);

} // namespace
