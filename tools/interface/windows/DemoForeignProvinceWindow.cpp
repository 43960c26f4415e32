// The foreign province window's pictures, drawn here:
//   gfx\interface\iw_hprovince.bmp, the window (224 x 344): wood with a
//   parchment page for the figures;
//   gfx\interface\anim_value.bmp, the income level as a heap of coins in 6
//   frames (32 x 32, colour key);
//   gfx\interface\cot.bmp, the centre of trade's sign (32 x 32);
//   the window's texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

// The coin and centre-of-trade sheets start filled with this green, and whatever the shapes leave
// uncovered stays key colour. A shape painted in exactly this colour would merge with the
// background.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb c) {
        // Points off the canvas are dropped, so a shape may overlap the edge. The test covers the
        // whole canvas, not one frame of a sheet: a coin drawn too wide would spill into the next
        // frame.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    // Right and bottom are exclusive: Fill(8, 26, 24, 29, c) paints 16 x 3 pixels, and r <= l or b
    // <= t paints nothing.
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    void Disc(int32_t cx, int32_t cy, int32_t radius, Rgb c) {
        for (int32_t y = cy - radius; y <= cy + radius; ++y)
            for (int32_t x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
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

Rgb Wood(int32_t x, int32_t y) {
    // The grain swings between 0 and 1 about every 30 rows (2 pi / 0.21). The inner sine shifts
    // the bands by at most 2 / 0.21, about 9.5 rows, so they wave instead of running straight.
    const double grain = 0.5 + 0.5 * std::sin(y * 0.21 + std::sin(x * 0.05) * 2.0);
    auto c = [grain](int a, int b) {
        return static_cast<uint8_t>(std::lround(a + (b - a) * grain));
    };
    return {c(34, 62), c(22, 42), c(13, 25)};
}

// Dark wood; a band for the name and the shields at the top, a darker
// field for the figures, rules between the parts; the buttons' room at the
// bottom.
Canvas Window() {
    Canvas c(224, 344, kBronze);
    for (int32_t y = 0; y < 344; ++y)
        for (int32_t x = 0; x < 224; ++x)
            c.Set(x, y, Wood(x, y));
    c.Frame(0, 0, 224, 344);
    // The frame drawn next has its innermost line on row 48, the field's first row, so no wood
    // shows between the two.
    c.Fill(10, 48, 214, 306, {26, 17, 10});
    c.Frame(8, 46, 216, 308);
    for (int32_t y : {146, 200, 254})
        c.Fill(14, y, 210, y + 1, kBronze);
    return c;
}

// Coins heaped higher level by level; level 0 an empty purse.
Canvas Coins() {
    constexpr int32_t kSize = 32;
    Canvas c(6 * kSize, kSize, kKey);
    for (int32_t f = 0; f < 6; ++f) {
        const int32_t l = f * kSize;
        // The purse goes in before the coins, which then pile up over it.
        c.Disc(l + 16, 24, 7, {110, 70, 36});
        c.Fill(l + 13, 14, l + 19, 18, {90, 56, 28});
        for (int32_t k = 0; k < f * 2; ++k) {
            // 7k mod 17 scatters the ten coins of the last frame without a repeat: 0, 7, 14, 4,
            // 11, 1, 8, 15, 5, 12. With radius 3 they cover columns 5 to 26 of the 32. The place
            // depends on k alone, so a frame keeps the coins of the one before and adds two.
            const int32_t cx = l + 8 + (k * 7) % 17;
            // Three coins share a row and each row sits 4 pixels higher: the tenth coin (k = 9)
            // lands at 27 - 12 = 15.
            const int32_t cy = 27 - (k / 3) * 4;
            c.Disc(cx, cy, 3, kGold);
            c.Set(cx, cy, {255, 230, 130});
        }
    }
    return c;
}

// Scales over a quay: the centre of trade.
Canvas Centre() {
    Canvas c(32, 32, kKey);
    c.Fill(15, 4, 17, 26, kGold);
    c.Fill(5, 8, 27, 10, kGold);
    // The pans' centres; each pan reaches from side - 5 to side + 3, so columns 2 to 10 and 20 to
    // 28.
    for (int32_t side : {7, 25}) {
        c.Fill(side - 1, 10, side, 17, kBronze);
        c.Fill(side - 5, 17, side + 4, 20, kGold);
    }
    c.Fill(8, 26, 24, 29, kBronze);
    return c;
}

bool WriteForeignProvinceWindow(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(folder / "iw_hprovince.bmp", Window().Bmp());
    // The write stands before "&& ok", so one failed picture does not stop the next from being
    // written; the result is true if all three succeeded.
    ok = demo::WriteFile(folder / "anim_value.bmp", Coins().Bmp()) && ok;
    return demo::WriteFile(folder / "cot.bmp", Centre().Bmp()) && ok;
}

const demo::DemoWriter kWriter("gfx/interface/iw_hprovince.bmp", &WriteForeignProvinceWindow);

// HPPOPI2 ends in a backslash and an n as two characters, not in a line break.
const demo::DemoText kTexts[] = {
    {"BACK", "Back"},
    {"HPWPOP", "People"},
    {"HPWREVOLT", "Revolt"},
    {"HPWMANPW", "Manpower"},
    {"HPWFORT", "Fortress"},
    {"HPWSUPPLY", "Supply"},
    {"HPWATTRITION", "Attrition"},
    {"HPWCOT", "Centre of trade"},
    {"HPWTAX", "Income"},
    {"HPWTRA", "Trade"},
    {"EYRFORT0", "none"},
    {"EYRFORT1", "palisade"},
    {"EYRFORT2", "walls"},
    {"EYRFORT3", "keep"},
    {"EYRFORT4", "castle"},
    {"EYRFORT5", "citadel"},
    {"EYRFORT6", "fortress"},
    {"HPNONE", "None (%d)"},
    {"HPVLOW", "Very low (%d)"},
    {"HPLOW", "Low (%d)"},
    {"HPMEDIUM", "Medium (%d)"},
    {"HPHIGH", "High (%d)"},
    {"HPVHIGH", "Very high (%d)"},
    {"HPEHIGH", "Outstanding (%d)"},
    {"HPCONI1", "Held by %s"},
    {"HPCONI2", "The country whose troops hold the province."},
    {"HPOWNI1", "Owned by %s"},
    {"HPOWNI2", "The country the province belongs to."},
    {"HPINFOABOUT", "About %s"},
    {"HPTAXINFO", "The income of %s"},
    {"HPCOTINFO", "Where %s trades"},
    {"HPREL_IRO", "Religion: %s"},
    {"HPREL_DRO", "Provinces of another faith than their owner's revolt more easily."},
    {"HPPOPI1", "The people and the province's worth"},
    {"HPPOPI2", "Towns grow from colonies, cities from towns.\\n"},
    {"HPPOP_COLONY", "A colony of %d people."},
    {"HPPOP_TOWN", "A town of %d people."},
    {"HPPOP_CITY", "A city of %d people."},
    {"HPFORTI1", "The fortress"},
    {"HPFORTI2", "A stronger fortress holds out longer against a siege."},
    {"HPREVOLT", "The risk of revolt in %s"},
    {"HPWMANPW_I", "The men the province yields for regiments"},
    {"HPSUPPLY_IRO", "Supply: green feeds your armies, yellow a neighbour does, red none"},
};

} // namespace
