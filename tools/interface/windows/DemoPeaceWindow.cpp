// The peace window's pictures, drawn here:
//   gfx\interface\iw_peace.bmp, the window (224 x 344): a blue-grey
//   council-table cloth, a framed band for the two countries at the top;
//   gfx\interface\peace resolution\: heavens.bmp, a night-sky band (184 x 36)
//   that holds the war score's row; star.bmp, a star in 3 frames (11 x 11:
//   none, spent, free); tomb.bmp, a grave stone in 4 frames (11 x 14: none,
//   free, lost, owed); chest.bmp, a money chest (28 x 30); btn_offer.bmp,
//   btn_notribute.bmp and btn_demand.bmp, the choice buttons (48 x 34, four
//   frames: an open hand, an olive branch, a raised sword); btn_goto.bmp,
//   a small spyglass button (14 x 12, four frames);
//   the window's texts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kCloth{38, 46, 66};
constexpr Rgb kClothLight{50, 60, 84};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kNight{14, 18, 42};
constexpr Rgb kStarGold{255, 214, 90};
constexpr Rgb kStarPale{120, 120, 150};
constexpr Rgb kStone{150, 146, 136};
constexpr Rgb kStoneDark{86, 82, 76};
constexpr Rgb kBlood{170, 36, 30};
constexpr Rgb kWood{110, 70, 34};
constexpr Rgb kIron{70, 70, 76};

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
    void Border(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        Fill(l, t, r, t + 1, c);
        Fill(l, b - 1, r, b, c);
        Fill(l, t, l + 1, b, c);
        Fill(r - 1, t, r, b, c);
    }
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b, int32_t thickness) {
        for (int32_t i = 0; i < thickness; ++i)
            Border(l + i, t + i, r - i, b - i, i == thickness / 2 ? kGold : kBronze);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

Canvas Window() {
    Canvas c(224, 344, kCloth);
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            if ((x * 3 + y) % 8 == 0)
                c.Set(x, y, kClothLight);
    // The band of the two countries.
    c.Frame(10, 8, 214, 80, 2);
    c.Frame(0, 0, 224, 344, 3);
    return c;
}

Canvas Heavens() {
    Canvas c(184, 36, kNight);
    // A few faint fixed stars and a horizon of hills.
    for (int32_t i = 0; i < 40; ++i)
        c.Set((i * 37) % 184, (i * 11) % 24, {90, 96, 130});
    for (int32_t x = 0; x < c.width; ++x) {
        const int32_t hill = 30 + (x % 23 < 12 ? x % 23 : 23 - x % 23) / 4;
        c.Fill(x, hill, x + 1, c.height, {26, 40, 30});
    }
    c.Border(0, 0, c.width, c.height, kBronze);
    return c;
}

// Frame 0 empty, 1 a spent (gold) star, 2 a free (pale) one.
Canvas Star() {
    constexpr int32_t kS = 11;
    Canvas c(kS * 3, kS, kKey);
    for (int32_t f = 1; f < 3; ++f) {
        const Rgb ink = f == 1 ? kStarGold : kStarPale;
        const int32_t l = f * kS;
        for (int32_t y = 0; y < kS; ++y)
            for (int32_t x = 0; x < kS; ++x) {
                const int32_t dx = std::abs(x - kS / 2);
                const int32_t dy = std::abs(y - kS / 2);
                if (dx + dy <= 2 || (dx == 0 && dy <= 5) || (dy == 0 && dx <= 5))
                    c.Set(l + x, y, ink);
            }
    }
    return c;
}

// Frame 0 empty, 1 a plain stone, 2 a stone marked red (lost), 3 a dark one.
Canvas Tomb() {
    constexpr int32_t kW = 11;
    constexpr int32_t kH = 14;
    Canvas c(kW * 4, kH, kKey);
    for (int32_t f = 1; f < 4; ++f) {
        const int32_t l = f * kW;
        const Rgb body = f == 3 ? kStoneDark : kStone;
        c.Fill(l + 1, 4, l + kW - 1, kH, body);
        c.Fill(l + 3, 1, l + kW - 3, 4, body);
        c.Fill(l + 2, 2, l + kW - 2, 4, body);
        const Rgb cross = f == 2 ? kBlood : Rgb{60, 56, 50};
        c.Fill(l + 5, 4, l + 6, 11, cross);
        c.Fill(l + 3, 6, l + 8, 7, cross);
    }
    return c;
}

Canvas Chest() {
    Canvas c(28, 30, kKey);
    c.Fill(1, 10, 27, 29, kWood);
    c.Fill(3, 3, 25, 10, kWood);
    c.Fill(0, 9, 28, 11, kIron);
    c.Fill(0, 20, 28, 22, kIron);
    c.Fill(12, 12, 16, 18, kGold);
    // Coins spilling over the edge.
    for (int32_t i = 0; i < 5; ++i)
        c.Fill(4 + i * 4, 1 + (i % 2), 7 + i * 4, 4 + (i % 2), kGold);
    c.Border(1, 3, 27, 29, {60, 36, 16});
    return c;
}

// A four-frame button with a drawn emblem: 0 hand, 1 olive branch, 2 sword.
Canvas ChoiceButton(int32_t emblem) {
    constexpr int32_t kW = 48;
    constexpr int32_t kH = 34;
    Canvas c(kW * 4, kH, kKey);
    const Rgb faces[4] = {{150, 112, 50}, {190, 150, 70}, {110, 80, 36}, {90, 90, 90}};
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t l = f * kW;
        const int32_t p = f == 2 ? 1 : 0;
        c.Fill(l, 0, l + kW, kH, faces[f]);
        c.Border(l, 0, l + kW, kH, {60, 44, 20});
        c.Border(l + 1, 1, l + kW - 1, kH - 1, f == 2 ? Rgb{80, 58, 26} : Rgb{220, 180, 100});
        const Rgb ink = f == 3 ? Rgb{60, 60, 60} : Rgb{250, 235, 190};
        const int32_t cx = l + kW / 2 + p;
        const int32_t cy = kH / 2 + p;
        if (emblem == 0) {
            // An open hand: the palm and four fingers, the thumb aside.
            c.Fill(cx - 6, cy - 2, cx + 6, cy + 8, ink);
            for (int32_t i = 0; i < 4; ++i)
                c.Fill(cx - 6 + i * 3, cy - 10, cx - 4 + i * 3, cy - 2, ink);
            c.Fill(cx + 6, cy, cx + 10, cy + 3, ink);
        } else if (emblem == 1) {
            // An olive branch: a bent twig with leaves.
            const Rgb leaf = f == 3 ? Rgb{70, 70, 70} : Rgb{120, 170, 80};
            for (int32_t i = -10; i <= 10; ++i)
                c.Set(cx + i, cy + (i * i) / 16 - 3, ink);
            for (int32_t i = -8; i <= 8; i += 4) {
                c.Fill(cx + i, cy + (i * i) / 16 - 7, cx + i + 3, cy + (i * i) / 16 - 4, leaf);
                c.Fill(cx + i - 1, cy + (i * i) / 16 - 1, cx + i + 2, cy + (i * i) / 16 + 2, leaf);
            }
        } else {
            // A raised sword: blade, guard, grip.
            c.Fill(cx - 1, cy - 12, cx + 2, cy + 5, ink);
            c.Fill(cx - 6, cy + 5, cx + 7, cy + 7, ink);
            c.Fill(cx - 1, cy + 7, cx + 2, cy + 12, f == 3 ? ink : kWood);
        }
    }
    return c;
}

Canvas GotoButton() {
    constexpr int32_t kW = 14;
    constexpr int32_t kH = 12;
    Canvas c(kW * 4, kH, kKey);
    const Rgb faces[4] = {{150, 112, 50}, {190, 150, 70}, {110, 80, 36}, {90, 90, 90}};
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t l = f * kW;
        c.Fill(l, 0, l + kW, kH, faces[f]);
        c.Border(l, 0, l + kW, kH, {60, 44, 20});
        const Rgb ink = f == 3 ? Rgb{60, 60, 60} : Rgb{250, 235, 190};
        // A spyglass lying across.
        c.Fill(l + 3, 5, l + 11, 7, ink);
        c.Fill(l + 9, 4, l + 12, 8, ink);
    }
    return c;
}

bool WritePeaceWindow(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    const std::filesystem::path set = folder / "peace resolution";
    bool ok = demo::WriteFile(folder / "iw_peace.bmp", Window().Bmp());
    ok = demo::WriteFile(set / "heavens.bmp", Heavens().Bmp()) && ok;
    ok = demo::WriteFile(set / "star.bmp", Star().Bmp()) && ok;
    ok = demo::WriteFile(set / "tomb.bmp", Tomb().Bmp()) && ok;
    ok = demo::WriteFile(set / "chest.bmp", Chest().Bmp()) && ok;
    ok = demo::WriteFile(set / "btn_offer.bmp", ChoiceButton(0).Bmp()) && ok;
    ok = demo::WriteFile(set / "btn_notribute.bmp", ChoiceButton(1).Bmp()) && ok;
    ok = demo::WriteFile(set / "btn_demand.bmp", ChoiceButton(2).Bmp()) && ok;
    return demo::WriteFile(set / "btn_goto.bmp", GotoButton().Bmp()) && ok;
}

const demo::DemoWriter kWriter("gfx/interface/iw_peace.bmp", &WritePeaceWindow);

const demo::DemoText kTexts[] = {
    {"HEAD_PEA", "Make peace"},
    {"PCSEND", "Send"},
    {"PCANNEX", "Demand annexation"},
    {"PCCONVERT", "Demand conversion"},
    {"PCAMSG", "%s lies at our mercy. Let its crown and its %s people pass to us."},
    {"PCRMSG", "%s is beaten. Let it forswear its errors and take the %s faith."},
    {"POOFFER", "Offer terms"},
    {"PONO", "A peace without tribute"},
    {"PODEMAND", "Demand terms"},
    {"POPROVINCE", "Province"},
    {"PORECIVER", "Held by"},
    {"POGOTO", "Go"},
    {"POLEADER", "%s and allies"},
    {"PONATION", "%s alone"},
    {"PONEGBLABLA", "treat for peace with"},
    {"PO_PD_A", "The war is lost beyond hope."},
    {"PO_PD_B", "The war goes very badly."},
    {"PO_PD_C", "The war goes badly."},
    {"PO_PD_D", "Neither side has the upper hand."},
    {"PO_PD_E", "The war goes somewhat our way."},
    {"PO_PD_F", "The war goes well."},
    {"PO_PD_G", "The war goes very well."},
    {"PO_PD_H", "The enemy is at our feet."},
    {"PO_PD_I", "The enemy may be made to give up its crown."},
    {"PO_PD_J", "The enemy may be made to take the %s faith."},
    {"POROLLDEMAND", "demand"},
    {"POROLLOFFER", "offer"},
    {"POROLLPROV", "Click to take %s out of what we %s."},
    {"POROLLPLUS", "Add 250 ducats to what we %s."},
    {"POROLLMINUS", "Take 250 ducats from what we %s."},
    {"POROLLCENTER", "Show %s on the map."},
    {"POROLLDEMPROV", "Click to demand %s."},
    {"POROLLOFFPROV", "Click to offer %s."},
};

} // namespace
