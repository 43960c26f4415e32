// The main game screen's pictures and texts: the empty info-window panel
// (gfx\interface\iw_none.bmp), the colonists' placement strip (the rating
// dots are the front end's, DemoFrontEndWidgets.cpp), the move-order animations (accepted and
// refused), the map markers' dots, and the texts of the empty panel, the move-order warnings and
// the confirmation dialog.
#include <algorithm>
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

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGold{230, 185, 70};
constexpr Rgb kBronze{120, 85, 35};
constexpr Rgb kRed{210, 40, 30};

Rgb Mix(Rgb a, Rgb b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

struct Picture {
    Picture(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}

    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = colour;
    }
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    // The pixels within r of the centre and beyond inner.
    void Disc(double cx, double cy, double r, Rgb colour, double inner = -1) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r && d > inner)
                    Set(x, y, colour);
            }
    }
    void Line(double x0, double y0, double x1, double y1, double thick, Rgb colour) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                if (std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= thick / 2)
                    Set(x, y, colour);
            }
    }
    // A bronze frame of three lines, the middle one gold.
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGold : kBronze;
            Fill(left + i, top + i, right - i, top + i + 1, c);
            Fill(left + i, bottom - i - 1, right - i, bottom - i, c);
            Fill(left + i, top + i, left + i + 1, bottom - i, c);
            Fill(right - i - 1, top + i, right - i, bottom - i, c);
        }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// Dark wood with a faint grain.
Rgb Wood(int32_t x, int32_t y) {
    const double grain = 0.5 + 0.5 * std::sin(y * 0.21 + std::sin(x * 0.05) * 2.0);
    return Mix({34, 22, 13}, {62, 42, 25}, grain);
}

Picture Panel(int32_t width, int32_t height) {
    Picture p(width, height, kBlack);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.Set(x, y, Wood(x, y));
    p.Frame(0, 0, width, height);
    // A darker inset where a window's contents stand.
    p.Fill(12, 12, width - 12, height - 12, Mix({34, 22, 13}, kBlack, 0.45));
    p.Frame(10, 10, width - 10, height - 10);
    return p;
}

// The sidebar's info-window panel: 224 wide, from y = 103 to the bottom
// block of the sidebar.
bool WritePanels(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    Picture none = Panel(224, 344);
    // A compass rose under the "please select" text.
    none.Disc(112, 250, 30, kBronze, 27);
    none.Line(112, 214, 112, 286, 2, kBronze);
    none.Line(76, 250, 148, 250, 2, kBronze);
    none.Disc(112, 250, 4, kGold);

    // The placement cover hides the whole window it is drawn over.
    Picture strip = Panel(224, 344);
    for (int32_t x = 40; x < 184; x += 24)
        strip.Disc(x, 260, 5, {90, 60, 30});
    bool ok = demo::WriteFile(folder / "iw_none.bmp", none.Bmp());
    return demo::WriteFile(folder / "iw_mecenatplacement.bmp", strip.Bmp()) && ok;
}

// The move-order animations, 32 x 32 frames over the colour key, 8-bit
// pictures in the colours of "armypalette 3.bmp": a gold ring that widens
// and thins (accepted), a red cross that pulses (refused).
constexpr uint8_t kArmyBlack = 1;
constexpr uint8_t kArmyRed = 2;
constexpr uint8_t kArmyGold = 3;
constexpr uint8_t kArmyRing = 4; // 21 shades from gold to bronze

demo::ColourTable ArmyPalette() {
    demo::ColourTable colours{};
    colours[0] = kKey;
    colours[kArmyBlack] = kBlack;
    colours[kArmyRed] = kRed;
    colours[kArmyGold] = kGold;
    for (int32_t i = 0; i < 21; ++i)
        colours[static_cast<size_t>(kArmyRing + i)] = Mix(kGold, kBronze, i / 20.0);
    return colours;
}

bool WriteMoveOrderAnimations(const std::filesystem::path& game) {
    constexpr int32_t kSide = 32;
    constexpr int32_t kAccepted = 21;
    constexpr int32_t kRefused = 10;
    const demo::ColourTable colours = ArmyPalette();
    demo::Sheet accepted(kSide * kAccepted, kSide);
    for (int32_t frame = 0; frame < kAccepted; ++frame) {
        const double t = frame / double(kAccepted - 1);
        const int32_t cx2 = 2 * (frame * kSide + 16);
        const double r = 3 + 12 * t;
        const double inner = r - 2.5 + 1.5 * t;
        accepted.FillDisc2(cx2, 32, static_cast<int32_t>(std::lround(2 * r)),
                           static_cast<uint8_t>(kArmyRing + frame));
        accepted.FillDisc2(cx2, 32, static_cast<int32_t>(std::lround(2 * inner)), 0);
        accepted.FillDisc2(cx2, 32, 4, kArmyGold);
    }
    demo::Sheet refused(kSide * kRefused, kSide);
    for (int32_t frame = 0; frame < kRefused; ++frame) {
        const int32_t size = static_cast<int32_t>(
            std::lround(6 + 6 * std::sin(frame / double(kRefused - 1) * 3.14159)));
        const int32_t cx = frame * kSide + 16;
        refused.Line(cx - size, 16 - size, cx + size, 16 + size, 4, kArmyBlack);
        refused.Line(cx - size, 16 + size, cx + size, 16 - size, 4, kArmyBlack);
        refused.Line(cx - size, 16 - size, cx + size, 16 + size, 2, kArmyRed);
        refused.Line(cx - size, 16 + size, cx + size, 16 - size, 2, kArmyRed);
    }
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(game / "gfx" / "palette" / "armypalette 3.bmp",
                              demo::PaletteSwatch(colours));
    ok = demo::WriteFile(folder / "moveorderanim.bmp", accepted.Bmp(colours)) && ok;
    return demo::WriteFile(folder / "illegalmoveorder.bmp", refused.Bmp(colours)) && ok;
}

// The minimap markers' dots, 5 x 5 over the colour key.
bool WriteMarkerDots(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    Picture red(5, 5, kKey);
    red.Disc(2.5, 2.5, 2.5, kBlack);
    red.Disc(2.5, 2.5, 1.6, {230, 30, 30});
    Picture pink(5, 5, kKey);
    pink.Disc(2.5, 2.5, 2.5, kBlack);
    pink.Disc(2.5, 2.5, 1.6, {250, 140, 190});
    bool ok = demo::WriteFile(folder / "dot_red.bmp", red.Bmp());
    return demo::WriteFile(folder / "dot_pink.bmp", pink.Bmp()) && ok;
}

const demo::DemoWriter kPanelsWriter("gfx/interface/iw_", &WritePanels);
const demo::DemoWriter kMoveOrderWriter("gfx/interface/moveorderanim.bmp",
                                        &WriteMoveOrderAnimations);
const demo::DemoWriter kMarkerDotsWriter("gfx/interface/dot_", &WriteMarkerDots);

const demo::DemoText kMainScreenTexts[] = {
    {"PLEASESELECT", "Select a province, a fleet or an army on the map."},
    {"MECENATPLACE", "Choose the province where the colonist shall settle."},
    {"LANDMORON",
     "Your soldiers will not march into unknown land without a conquistador to lead them."},
    {"NAVALMORON",
     "Your captains will not sail into uncharted waters without an explorer to lead them."},
    {"RIKTIGTERRA", "There is nothing there to march or sail to."},
    {"DWMLORD", "My Lord!"},
    {"DWAREYOUSURE1", "Are you sure"},
    {"DWAREYOUSURE2", "you want to do this?"},
};

} // namespace
