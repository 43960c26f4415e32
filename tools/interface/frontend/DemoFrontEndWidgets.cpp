// The pictures and texts of the front end's widgets and options box, all
// drawn here:
//   gfx\interface\prickar.bmp: the rating and lag dots, five frames of
//   one dot each (red for a rating of one, through amber, to green for
//   five);
//   gfx\interface\frontend\box_options.bmp: the game options box, a dark
//   panel with a bronze rim and a groove between the row list and the
//   column of choices;
// and the texts of the options rows, their values, the lag text and the
// player rows. Pure green is transparent.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{0, 255, 0};

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill = kKey)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// Lag dots ----------------------------------------------------------------------------

constexpr int32_t kDotFrameWidth = 8;
constexpr int32_t kDotHeight = 8;

// Five frames of one dot each, coloured by the rating they stand for; a
// rating of n shows n dots of frame n - 1 side by side.
bool WriteLagDots(const std::filesystem::path& game) {
    const Rgb colours[5] = {
        {220, 40, 30}, {230, 120, 30}, {230, 200, 40}, {150, 210, 40}, {40, 200, 60}};
    Canvas sheet(5 * kDotFrameWidth, kDotHeight);
    for (int32_t frame = 0; frame < 5; ++frame) {
        const int32_t left = frame * kDotFrameWidth;
        // A disc of diameter 6 with a dark rim and a light spot.
        const int32_t cx2 = 2 * left + 8;
        const int32_t cy2 = kDotHeight;
        for (int32_t y = 0; y < kDotHeight; ++y)
            for (int32_t x = left; x < left + kDotFrameWidth; ++x) {
                const int32_t dx = 2 * x + 1 - cx2;
                const int32_t dy = 2 * y + 1 - cy2;
                const int32_t r2 = dx * dx + dy * dy;
                if (r2 > 36)
                    continue;
                Rgb colour = colours[frame];
                if (r2 > 20)
                    colour = demo::Scaled(colour, 1, 2);
                else if (dx < 0 && dy < 0 && r2 < 8)
                    colour = demo::Blend(colour, {255, 255, 255}, 1, 2);
                sheet.Set(x, y, colour);
            }
    }
    return demo::WriteFile(game / "gfx" / "interface" / "prickar.bmp", sheet.Bmp());
}

// The options box ---------------------------------------------------------------------

// The box stands at x 238; the CANCEL (BACK) button of the set-up screen
// stands at 520 and is 140 wide: the rim lies a few pixels beyond it.
constexpr int32_t kBoxWidth = 428;
constexpr int32_t kBoxHeight = 200;

bool WriteOptionsBox(const std::filesystem::path& game) {
    Canvas box(kBoxWidth, kBoxHeight, {30, 24, 18});
    const Rgb rimLight{200, 160, 90};
    const Rgb rimDark{90, 64, 30};
    for (int32_t y = 0; y < kBoxHeight; ++y)
        for (int32_t x = 0; x < kBoxWidth; ++x) {
            // A faint weave over the panel.
            const int32_t grain = ((x * 5 + y * 3) % 7 == 0) ? 6 : 0;
            box.Set(x, y,
                    {static_cast<uint8_t>(30 + grain), static_cast<uint8_t>(24 + grain),
                     static_cast<uint8_t>(18 + grain / 2)});
        }
    for (int32_t i = 0; i < 3; ++i) {
        const Rgb outer = i == 1 ? rimLight : rimDark;
        box.FillRect(i, i, kBoxWidth - i, i + 1, outer);
        box.FillRect(i, kBoxHeight - 1 - i, kBoxWidth - i, kBoxHeight - i, outer);
        box.FillRect(i, i, i + 1, kBoxHeight - i, outer);
        box.FillRect(kBoxWidth - 1 - i, i, kBoxWidth - i, kBoxHeight - i, outer);
    }
    // The groove left of the column of choices (x 534 on the screen, the
    // box standing at 238).
    const int32_t groove = 534 - 238 - 12;
    box.FillRect(groove, 8, groove + 1, kBoxHeight - 8, rimDark);
    box.FillRect(groove + 1, 8, groove + 2, kBoxHeight - 8, rimLight);
    return demo::WriteFile(game / "gfx" / "interface" / "frontend" / "box_options.bmp", box.Bmp());
}

const demo::DemoWriter kLagDotsWriter("gfx/interface/prickar", &WriteLagDots);
const demo::DemoWriter kOptionsBoxWriter("gfx/interface/frontend/box_options", &WriteOptionsBox);

const demo::DemoText kFrontEndWidgetTexts[] = {
    {"FESTR_LAGGING", "Lagging"},
    {"FESTR_NOSELECTION", "No country"},
    {"FEOPT_HEADER", "Game options"},
    {"FEOPT_OK", "OK"},
    {"FEOPT_DIFFICULTY", "Difficulty"},
    {"FE_DIFFI1", "Very hard"},
    {"FE_DIFFI2", "Hard"},
    {"FE_DIFFI3", "Normal"},
    {"FE_DIFFI4", "Easy"},
    {"FE_DIFFI5", "Very easy"},
    {"FEOPT_AIAGGRE", "Aggressiveness"},
    {"FEOPT_AI_LEVEL1", "Peaceful"},
    {"FEOPT_AI_LEVEL2", "Cautious"},
    {"FEOPT_AI_LEVEL3", "Ambitious"},
    {"FEOPT_AI_LEVEL4", "Warlike"},
    {"FEOPT_AI_LEVEL5", "Ruthless"},
    {"FEOPT_GAMESPEED", "Game speed"},
    {"FEOPT_GAMESPEED2", "Slow"},
    {"FEOPT_GAMESPEED3", "Steady"},
    {"FEOPT_GAMESPEED4", "Normal"},
    {"FEOPT_GAMESPEED5", "Fast"},
    {"FEOPT_GAMESPEED6", "Faster"},
    {"FEOPT_GAMESPEED7", "Fastest"},
    {"FEOPT_FOGOFWAR", "Fog of war"},
    {"FEOPT_OFF", "Off"},
    {"FEOPT_ON", "On"},
    {"FEOPT_GAMEEVENTS", "Events"},
    {"FEOPT_EVENS_NO", "None"},
    {"FEOPT_EVENTS_RANDOM", "Random only"},
    {"FEOPT_EVENTS_HISTORICAL", "Historical only"},
    {"FEOPT_EVENTS_BOTH", "Both"},
    {"FEOPT_RANDOM", "Random events"},
    {"FEOPT_MONARCH", "Historical events"},
    {"FEOPT_CONQCAP", "Conquer capital"},
    {"FEOPT_MISSIONS", "Missions"},
    {"FEOPT_BASEVP", "Base points"},
    {"FEOPT_AUTOSAVE", "Autosave"},
    {"FEOPT_AUTOSAVE1", "Never"},
    {"FEOPT_AUTOSAVE2", "Every month"},
    {"FEOPT_AUTOSAVE3", "Every 3 months"},
    {"FEOPT_AUTOSAVE4", "Every 6 months"},
    {"FEOPT_AUTOSAVE5", "Every year"},
};

} // namespace
