// The menu of a running game, its options screen and the console:
//   gfx\settings\setupscreen_bg.bmp: the menu's background, 360 x 456, a
//     dark panel with a gilded double edge, tall enough that the message
//     settings page's buttons (48 above its bottom) clear the fourth radio
//     row (388 below its top, 16 high);
//   gfx\interface\button area\btn_minus.bmp and btn_plus.bmp: the slider's
//     arrows, four 14 x 16 frames (plain, pointer over, pressed, disabled)
//     with a minus or a plus;
// and the texts of the menu, the options and the console.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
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
    void Border(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t x = left; x < right; ++x) {
            Set(x, top, colour);
            Set(x, bottom - 1, colour);
        }
        for (int32_t y = top; y < bottom; ++y) {
            Set(left, y, colour);
            Set(right - 1, y, colour);
        }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

constexpr Rgb kGold{200, 160, 70};
constexpr Rgb kPaleGold{245, 215, 140};

bool WriteMenuBackground(const std::filesystem::path& game) {
    constexpr int32_t kWidth = 360;
    constexpr int32_t kHeight = 456;
    Canvas c(kWidth, kHeight, {0, 0, 0});
    // A dark leather panel, lighter towards its middle.
    for (int32_t y = 0; y < kHeight; ++y) {
        const int32_t glow = 18 - std::abs(y - kHeight / 2) * 18 / (kHeight / 2);
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t grain = ((x * 7 + y * 13) % 11 == 0) ? 6 : 0;
            c.Set(x, y,
                  {static_cast<uint8_t>(46 + glow + grain),
                   static_cast<uint8_t>(32 + glow / 2 + grain),
                   static_cast<uint8_t>(22 + glow / 3)});
        }
    }
    c.Border(0, 0, kWidth, kHeight, {20, 14, 8});
    c.Border(3, 3, kWidth - 3, kHeight - 3, kGold);
    c.Border(4, 4, kWidth - 4, kHeight - 4, kPaleGold);
    c.Border(8, 8, kWidth - 8, kHeight - 8, kGold);
    // Small squares in the corners.
    for (const auto& [x, y] : {std::pair{8, 8}, std::pair{kWidth - 14, 8},
                               std::pair{8, kHeight - 14}, std::pair{kWidth - 14, kHeight - 14}})
        c.Fill(x, y, x + 6, y + 6, kGold);
    return demo::WriteFile(game / "gfx" / "settings" / "setupscreen_bg.bmp", c.Bmp());
}

// An arrow button of the slider: four frames with a minus or a plus.
Canvas ArrowStrip(bool plus) {
    constexpr int32_t kW = 14;
    constexpr int32_t kH = 16;
    Canvas c(4 * kW, kH, {0, 255, 0});
    const Rgb bodies[4] = {{150, 112, 50}, {190, 150, 70}, {110, 80, 36}, {90, 90, 90}};
    for (int32_t frame = 0; frame < 4; ++frame) {
        const int32_t x0 = frame * kW;
        c.Fill(x0 + 1, 1, x0 + kW - 1, kH - 1, bodies[frame]);
        c.Border(x0, 0, x0 + kW, kH, {60, 44, 20});
        const Rgb ink = frame == 3 ? Rgb{60, 60, 60} : Rgb{250, 235, 190};
        const int32_t press = frame == 2 ? 1 : 0;
        c.Fill(x0 + 3 + press, 7 + press, x0 + kW - 3 + press, 9 + press, ink);
        if (plus)
            c.Fill(x0 + 6 + press, 4 + press, x0 + 8 + press, 12 + press, ink);
    }
    return c;
}

bool WriteSliderArrows(const std::filesystem::path& game) {
    const std::filesystem::path area = game / "gfx" / "interface" / "button area";
    bool ok = demo::WriteFile(area / "btn_minus.bmp", ArrowStrip(false).Bmp());
    ok = demo::WriteFile(area / "btn_plus.bmp", ArrowStrip(true).Bmp()) && ok;
    return ok;
}

const demo::DemoWriter kMenuBackgroundWriter("gfx/settings/setupscreen_bg.bmp",
                                             &WriteMenuBackground);
const demo::DemoWriter kSliderArrowsWriter("gfx/interface/button area/btn_minus",
                                           &WriteSliderArrows);

const demo::DemoText kMenuTexts[] = {
    {"OPTHEADER", "The Chancellery"},
    {"OPTBTN_SAVE", "Save the game"},
    {"OPTBTN_LOAD", "Load a game"},
    {"OPTBTN_OPTIONS", "Options"},
    {"OPTBTN_HINTS", "Hints"},
    {"OPTBTN_QUIT", "Leave the game"},
    {"OPTBTN_BACK", "Back to the game"},
    {"SAVEGAME_TITLE", "Save Game"},
    {"LOADGAME_TITLE", "Load Game"},
    {"BADSAVENAME", "A saved game's name may not hold a folder or a drive."},
    {"DAMAGEDSAVE", "The chosen game is damaged and cannot be loaded."},
    {"UNCHECKEDSAVE", "The chosen game could not be checked, so it was not loaded."},
    {"NETLOADREFUSED", "No game can be loaded while other players are in this one."},
    {"NONATIONSAVE", "The chosen game offers no nation of yours: choose it among the saved "
                     "games when you start a new game."},
    // A scenario chosen in the Load chooser that offers none of the
    // player's nations: its set-up offers them all.
    {"NONATIONSCENARIO", "The chosen scenario offers no nation of yours: start it as a new "
                         "game from the set-up, and choose your nation there."},
    // A save chosen over a file that is no saved game (a scenario, the
    // tutorial): the file is kept and nothing is saved.
    {"SAVEOVEROTHERFILE", "That file is not a saved game and is kept: the game was not saved. "
                          "Choose another name."},
    {"OPTIONHEADER", "Options"},
    {"OPTION_SFXVOLUME", "Effect volume"},
    {"OPTION_MUSICVOLUME", "Music"},
    {"INGAME_MESSAGES", "Message settings"},
    {"FEOPT_GAMESPEED0", "Crawling"},
    {"FEOPT_GAMESPEED1", "Very slow"},
    {"LANGUAGE", "English"},
};

} // namespace
