// The main game screen's sidebar and date bar: the band under the sidebar's
// header with the caption plate (gfx\interface\sidebar_mask.bmp), the banner over the
// info window (sidebar_banner1.bmp), the date bar's counter pictures
// (button area\btn_bar_*.bmp, diplomat_icon.bmp), the selection markers
// under selected armies and fleets (selectanim_army.bmp, selectanim_navy.bmp,
// 13 frames) and the mark over a selected unit's stack (statusbarselect.bmp,
// 9 frames); and the texts of the date bar's, the map's and the sidebar's
// tooltips and of the save notices.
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

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kGold{230, 185, 70};
constexpr Rgb kBronze{120, 85, 35};
constexpr Rgb kParchment{236, 222, 186};
constexpr Rgb kWood{48, 32, 19};
constexpr Rgb kWoodLight{62, 42, 25};
constexpr Rgb kParchmentDark{205, 185, 140};

Rgb Mix(Rgb a, Rgb b, int32_t t, int32_t of) {
    auto ch = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>((x * (of - t) + y * t) / of);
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
    // The pixels whose centre lies within the ellipse (rx, ry) around (cx,
    // cy) and outside the inner one (scaled by inner / 16).
    void Ellipse(int32_t cx2, int32_t cy2, int32_t rx2, int32_t ry2, Rgb colour,
                 int32_t inner16 = 0) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int64_t dx = 2 * x + 1 - cx2;
                const int64_t dy = 2 * y + 1 - cy2;
                const int64_t outer = dx * dx * ry2 * ry2 + dy * dy * rx2 * rx2;
                const int64_t limit = int64_t{rx2} * rx2 * ry2 * ry2;
                if (outer > limit)
                    continue;
                if (inner16 > 0 && outer * 256 < limit * inner16 * inner16)
                    continue;
                Set(x, y, colour);
            }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// The band under the sidebar's header, 224 x 57, drawn from 40 pixels above
// its place (y = 80) down to the banner: dark wood behind the score line,
// with the places of the header's buttons that reach into it (32 x 32
// faces at (6, 28), (38, 10), (156, 10) and (192, 28)) left on the colour
// key so that the band does not cover them; then a parchment plate between
// bronze rules behind the two captions.
constexpr int32_t kBandTop = 40;
constexpr int32_t kHeaderFace = 32;
constexpr int32_t kHeaderButtons[][2] = {{6, 28}, {38, 10}, {156, 10}, {192, 28}};

Picture CaptionPlate() {
    Picture p(224, 57, kWood);
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if ((x * 3 + y * 5) % 11 == 0)
                p.Set(x, y, kWoodLight);
    for (const auto& [x, y] : kHeaderButtons)
        p.Fill(x, 0, x + kHeaderFace, y + kHeaderFace - kBandTop, kKey);
    p.Fill(0, 24, 224, 57, kParchment);
    for (int32_t y = 26; y < 55; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if ((x + y) % 7 == 0)
                p.Set(x, y, Mix(kParchment, kParchmentDark, 1, 3));
    p.Fill(0, 24, 224, 25, kBronze);
    p.Fill(0, 25, 224, 26, kGold);
    p.Fill(0, 55, 224, 56, kGold);
    p.Fill(0, 56, 224, 57, kBronze);
    return p;
}

// The banner over the info window: a gold rule with bronze edges and a
// lozenge in the middle.
Picture Banner() {
    Picture p(224, 6, kBronze);
    p.Fill(0, 2, 224, 4, kGold);
    for (int32_t y = 0; y < 6; ++y) {
        const int32_t half = 6 - std::abs(2 * y - 5);
        p.Fill(112 - half, y, 112 + half, y + 1, y == 0 || y == 5 ? kBronze : kGold);
    }
    return p;
}

// The date bar's counters, 18 x 18 on the colour key.
Picture Icon(const char* kind) {
    Picture p(18, 18, kKey);
    const std::string name(kind);
    if (name == "merchant") {
        // A money bag tied at the neck.
        p.Ellipse(18, 24, 7, 6, kBronze);
        p.Ellipse(18, 24, 6, 5, {196, 150, 80});
        p.Fill(7, 4, 11, 7, {196, 150, 80});
        p.Fill(6, 6, 12, 7, kBronze);
        p.Fill(8, 10, 10, 15, kGold);
    } else if (name == "colonist") {
        // A hut with a pitched roof.
        for (int32_t y = 2; y < 9; ++y)
            p.Fill(9 - (y - 1), y, 9 + (y - 1), y + 1, {150, 50, 40});
        p.Fill(4, 9, 14, 16, {196, 150, 80});
        p.Fill(8, 11, 11, 16, kBronze);
    } else if (name == "diplomat") {
        // A sealed scroll.
        p.Fill(3, 4, 15, 14, kParchment);
        p.Fill(2, 3, 16, 5, kParchmentDark);
        p.Fill(2, 13, 16, 15, kParchmentDark);
        for (int32_t y = 7; y < 12; y += 2)
            p.Fill(5, y, 13, y + 1, kBronze);
        p.Ellipse(24, 24, 3, 3, {180, 30, 30});
    } else if (name == "soldier") {
        // A helmet over crossed pikes.
        for (int32_t i = 0; i < 16; ++i) {
            p.Set(1 + i, 16 - i, kBronze);
            p.Set(16 - i, 16 - i, kBronze);
        }
        p.Ellipse(18, 16, 6, 5, {170, 170, 180});
        p.Fill(3, 8, 15, 10, {170, 170, 180});
        p.Fill(8, 10, 10, 13, {120, 120, 130});
    } else {
        // A stack of coins.
        for (int32_t i = 0; i < 4; ++i) {
            p.Ellipse(18, 30 - 6 * i, 7, 2, kBronze);
            p.Ellipse(18, 30 - 6 * i - 1, 6, 2, kGold);
        }
    }
    return p;
}

// The selection marker: a ring on the ground around the unit's feet, 48 x
// 32 a frame (the ring's centre 10 pixels below the frame's). Frame 0 is the
// ring at rest; frames 1 to 12 close in on it from wider rings.
Picture SelectionRings(Rgb colour) {
    constexpr int32_t kFrames = 13;
    constexpr int32_t kW = 48;
    constexpr int32_t kH = 32;
    Picture p(kW * kFrames, kH, kKey);
    for (int32_t f = 0; f < kFrames; ++f) {
        Picture frame(kW, kH, kKey);
        const int32_t rx = f == 0 ? 17 : 23 - f / 2;
        const int32_t ry = f == 0 ? 6 : 8 - f / 6;
        frame.Ellipse(kW, 2 * 26, rx, ry, colour, 12);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                p.Set(f * kW + x, y, frame.pixels[static_cast<size_t>(y * kW + x)]);
    }
    return p;
}

// The mark over a selected stack: a gold chevron that bobs over 9 frames,
// 12 x 10 each.
Picture StackMark() {
    constexpr int32_t kFrames = 9;
    constexpr int32_t kW = 12;
    constexpr int32_t kH = 10;
    Picture p(kW * kFrames, kH, kKey);
    for (int32_t f = 0; f < kFrames; ++f) {
        const int32_t lift = f < 5 ? f / 2 : (8 - f) / 2;
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t y = 2 + i - lift + 2;
            p.Fill(f * kW + 1 + i, y, f * kW + 3 + i, y + 2, kGold);
            p.Fill(f * kW + kW - 3 - i, y, f * kW + kW - 1 - i, y + 2, kGold);
        }
    }
    return p;
}

bool WriteSidebarPictures(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    const std::filesystem::path area = folder / "button area";
    bool ok = demo::WriteFile(folder / "sidebar_mask.bmp", CaptionPlate().Bmp());
    ok = demo::WriteFile(folder / "sidebar_banner1.bmp", Banner().Bmp()) && ok;
    ok = demo::WriteFile(area / "btn_bar_merchant.bmp", Icon("merchant").Bmp()) && ok;
    ok = demo::WriteFile(area / "btn_bar_colonist.bmp", Icon("colonist").Bmp()) && ok;
    ok = demo::WriteFile(area / "btn_bar_soldier.bmp", Icon("soldier").Bmp()) && ok;
    ok = demo::WriteFile(area / "btn_bar_treasury.bmp", Icon("treasury").Bmp()) && ok;
    ok = demo::WriteFile(folder / "diplomat_icon.bmp", Icon("diplomat").Bmp()) && ok;
    ok = demo::WriteFile(folder / "selectanim_army.bmp", SelectionRings(kGold).Bmp()) && ok;
    ok = demo::WriteFile(folder / "selectanim_navy.bmp", SelectionRings({150, 210, 255}).Bmp()) &&
         ok;
    return demo::WriteFile(folder / "statusbarselect.bmp", StackMark().Bmp()) && ok;
}

const demo::DemoWriter kSidebarWriter("gfx/interface/sidebar_mask.bmp", &WriteSidebarPictures);

const demo::DemoText kSidebarTexts[] = {
    // The save notices over the map.
    {"AUTOSAVE", "The game was saved (autosave)."},
    {"QUICKSAVE", "The game was saved."},
    {"QUICKLOAD", "The saved game was loaded."},
    {"NORMALSAVE", "The game was saved."},
    // The date bar's counters.
    {"BAR_FLAG_I", "Stability %c%d"},
    {"BAR_FLAG_D", "Stability runs from -3 to +3. Unrest and revolts grow as it falls."},
    {"BAR_SOLDIER_I", "Manpower: %d men of at most %d"},
    {"BAR_SOLDIER_D", "The reserve refills from a base of %d men."},
    {"BAR_COLONIST_I", "Colonists: %d (%d a year)"},
    {"BAR_DIPLOMAT_I", "Diplomats: %d (%d a year)"},
    {"BAR_MERCHANT_I", "Merchants: %d (%d a year)"},
    {"BAR_TREASURY_I", "Treasury: %d ducats, %.1f expected this month"},
    {"BAR_TREASURY_D", "Income less upkeep and interest, as the budget stands."},
    {"MINIMAP_DRO", "Click to move the map there, or right-click to send the selected units."},
    // The map.
    {"RINFO", "%s"},
    {"ROWN", "Owner: %s"},
    {"ROWNCON", "Owner: %s, held by %s"},
    {"HEAD_TP", "Trading post"},
    {"HEAD_COL", "Colony"},
    {"HEAD_CITY", "City"},
    {"CWNNONE", "peaceful"},
    {"CWNVLOW", "very calm"},
    {"CWNLOW", "calm"},
    {"CWNMEDIUM", "restless"},
    {"CWNHIGH", "hostile"},
    {"CWNVHIGH", "very hostile"},
    {"CWNEHIGH", "murderous"},
    {"RPMEN", "%d infantry, %d cavalry, %d artillery"},
    {"RPSHIP", "%d warships, %d galleys, %d transports"},
    {"RPPORT", "Port of"},
    {"RPCOT", "Centre of trade in %s"},
    {"RPCLICKCOT", "Click to see the centre of trade in %s"},
    {"RPSTABILITYICON_I", "%s: stability %d"},
    {"RPSTABILITYICON_D", "The stability of the realm whose capital this is."},
    {"BORDER", "The edge of the world"},
    {"TERRAINCOGNITA", "Terra incognita"},
    {"ROLLREFTRADE", "%s refuses to trade with us"},
    {"RCOTTR", "%s trades in %s"},
    {"SNDMERCHANT", "Send a merchant to %s for %d ducats"},
    {"CANTSENDMER", "No centre of trade trades with this province."},
    {"ROL_EMP", "The emperor's realm. "},
    {"ROL_ELEC", "An elector of the empire. "},
    {"ROL_HRE", "Land of the empire."},
    {"CANTSENDCOLONIST1", "%s holds this land: no colonist can settle it."},
    {"CANTSENDCOLONIST2", "The treasury cannot pay a colonist or a trader here."},
    {"CANTSENDCOLONIST3", "A colonist or trader is already on the way here."},
    {"ALR_WAR", "%s and %s are at war."},
    {"ALR_VASSAL", "%s is a vassal of %s."},
    {"ALR_DYNASTIC", "%s and %s are joined by a royal marriage since %s %d."},
    {"ALR_MILITARY", "%s and %s are allies in the %s since %s %d."},
    {"ALR_TRADE", "%s refuses trade with %s."},
    {"ALR_PERMCB", "%s holds a lasting claim against %s."},
};

} // namespace
