// The demo world's unit figures on the map, all drawn here:
//   gfx\map\units\c-<culture>.t-army.a-<action>[.d-<direction>].l-<level>.spr
//   for each of the 19 figure cultures and the land levels 1 to 3, and
//   gfx\map\units\t-navy.a-<action>[.d-<direction>].l-<level>.spr for the
//   naval levels 1 to 3; the actions stand (no direction), walk (the eight
//   compass directions) and fire (ne, sw, l, r), which are the poses a unit
//   takes on the map. Their 8-bit sheets lie in gfx\map\units\bmp\ (one sheet
//   serves the directions that look alike) with the palette
//   gfx\palette\unit_figures.act.
// Soldiers wear their culture's coat, facings and breeches; a pikeman in a
// steel helmet at level 1, a musketeer in a broad hat at level 2 and a
// fusilier in a cocked hat with crossbelts and bayonet at level 3. Ships
// carry one, two and three masts by level.
// The natives' warriors (DemoProvincePictures.cpp) stand for the level-1
// standing army of their cultures, so that key is not written here.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::ColourTable;
using demo::Rgb;

// Fixed colours; each culture has three more from kCultureBase.
enum FigureColour : uint8_t {
    kClear = 0,
    kShadow = 1,
    kOutline = 2,
    kWhite,
    kSkin,
    kWood,
    kDarkWood,
    kSteel,
    kDarkSteel,
    kSail,
    kGold,
    kSmoke,
    kFlash,
    kHair,
    kHullRed,
    kFoam,
    kCultureBase = 16,
};

struct Culture {
    const char* name;
    Rgb coat;
    Rgb facings;
    Rgb breeches;
};

// In the order of the figure cultures' key names.
const Culture kCultures[] = {
    {"eng", {190, 30, 35}, {245, 245, 235}, {40, 40, 70}},
    {"fra", {35, 70, 190}, {245, 245, 235}, {235, 235, 225}},
    {"hab", {235, 235, 225}, {200, 40, 40}, {60, 60, 70}},
    {"hol", {230, 120, 30}, {40, 60, 150}, {60, 50, 40}},
    {"por", {30, 110, 60}, {230, 200, 60}, {50, 40, 30}},
    {"pru", {25, 40, 90}, {200, 40, 40}, {230, 230, 220}},
    {"rus", {40, 110, 50}, {200, 40, 40}, {40, 40, 40}},
    {"spa", {220, 190, 60}, {180, 30, 30}, {90, 30, 30}},
    {"swe", {40, 90, 180}, {240, 210, 50}, {40, 60, 120}},
    {"tur", {170, 30, 40}, {40, 140, 70}, {240, 240, 230}},
    {"ven", {140, 30, 60}, {230, 190, 60}, {50, 30, 40}},
    {"min", {230, 180, 40}, {40, 60, 140}, {60, 40, 20}},
    {"azt", {30, 150, 120}, {230, 200, 60}, {150, 90, 50}},
    {"hin", {220, 120, 30}, {240, 240, 230}, {120, 60, 30}},
    {"chi", {190, 40, 40}, {240, 200, 60}, {40, 40, 40}},
    {"ind", {150, 90, 50}, {40, 90, 200}, {110, 70, 40}},
    {"zul", {120, 80, 40}, {240, 240, 230}, {60, 40, 20}},
    {"mus", {40, 140, 60}, {240, 240, 230}, {60, 60, 60}},
    {"reb", {110, 110, 100}, {160, 60, 40}, {70, 60, 50}},
};
// The cultures whose level-1 standing army is the natives' warrior.
const char* const kNativeWarriorCultures[] = {"azt", "hin", "chi", "ind", "zul", "mus"};

constexpr int32_t kLevels = 3;

ColourTable FigureColours() {
    ColourTable colours{};
    const Rgb fixed[] = {{0, 0, 0},       {0, 0, 0},       {20, 20, 20},   {240, 240, 230},
                         {225, 185, 145}, {140, 95, 50},   {85, 55, 25},   {190, 195, 205},
                         {110, 115, 125}, {235, 230, 210}, {230, 190, 40}, {205, 205, 200},
                         {255, 230, 90},  {70, 45, 25},    {150, 40, 30},  {220, 235, 245}};
    for (size_t i = 0; i < std::size(fixed); ++i)
        colours[i] = fixed[i];
    for (size_t c = 0; c < std::size(kCultures); ++c) {
        colours[kCultureBase + 3 * c] = kCultures[c].coat;
        colours[kCultureBase + 3 * c + 1] = kCultures[c].facings;
        colours[kCultureBase + 3 * c + 2] = kCultures[c].breeches;
    }
    return colours;
}

// An 8-bit sheet of equal frames; index 0 is transparent, 1 the shadow.
// Every write is clipped to the sheet.
struct Sheet {
    Sheet(int32_t frame, int32_t h, int32_t count)
        : frameWidth(frame), height(h), frames(count),
          indices(static_cast<size_t>(frame) * count * h, kClear) {}

    int32_t Width() const { return frameWidth * frames; }

    // Within frame f; points outside the frame are dropped.
    void Set(int32_t f, int32_t x, int32_t y, uint8_t index) {
        if (f < 0 || f >= frames || x < 0 || y < 0 || x >= frameWidth || y >= height)
            return;
        indices[static_cast<size_t>(y) * Width() + f * frameWidth + x] = index;
    }
    void Fill(int32_t f, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t index) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(f, x, y, index);
    }
    void Line(int32_t f, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t index) {
        const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= steps; ++i) {
            const int32_t x = steps ? x0 + (x1 - x0) * i / steps : x0;
            const int32_t y = steps ? y0 + (y1 - y0) * i / steps : y0;
            Set(f, x, y, index);
        }
    }
    // The same frames turned left for right.
    Sheet Mirrored() const {
        Sheet out(frameWidth, height, frames);
        for (int32_t f = 0; f < frames; ++f)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < frameWidth; ++x)
                    out.Set(f, frameWidth - 1 - x, y,
                            indices[static_cast<size_t>(y) * Width() + f * frameWidth + x]);
        return out;
    }
    std::vector<uint8_t> Bmp(const ColourTable& colours) const {
        return demo::MakeBmp8(Width(), height, indices, colours);
    }

    int32_t frameWidth;
    int32_t height;
    int32_t frames;
    std::vector<uint8_t> indices;
};

// ------------------------------------------------------------------ soldiers

constexpr int32_t kSoldierWidth = 20;
constexpr int32_t kSoldierHeight = 24;

struct Dress {
    uint8_t coat;
    uint8_t facings;
    uint8_t breeches;
};

// The headgear of the level over a head whose top is at (x, y), 4 wide.
void Headgear(Sheet& s, int32_t f, int32_t x, int32_t y, int32_t level, const Dress& dress) {
    switch (level) {
    case 1: // a steel helmet with a comb
        s.Fill(f, x - 1, y - 1, x + 5, y + 1, kSteel);
        s.Fill(f, x + 1, y - 2, x + 3, y - 1, kDarkSteel);
        break;
    case 2: // a broad hat with a feather
        s.Fill(f, x - 2, y, x + 6, y + 1, kOutline);
        s.Fill(f, x, y - 2, x + 4, y, kOutline);
        s.Set(f, x + 4, y - 3, dress.facings);
        s.Set(f, x + 5, y - 3, dress.facings);
        break;
    default: // a cocked hat laced with the facings
        s.Fill(f, x - 1, y - 1, x + 5, y + 1, kOutline);
        s.Set(f, x - 1, y - 1, dress.facings);
        s.Set(f, x + 4, y - 1, dress.facings);
        s.Set(f, x + 1, y - 2, kGold);
        break;
    }
}

// A soldier seen from the front (or the back), stepping by the frame.
void FrontSoldier(Sheet& s, int32_t f, int32_t level, const Dress& dress, bool back, int32_t step) {
    s.Fill(f, 5, 21, 15, 23, kShadow);
    // Legs: one lifted while the other carries.
    const int32_t lift = step == 1 ? 1 : 0;
    const int32_t lift2 = step == 3 ? 1 : 0;
    s.Fill(f, 7, 15, 9, 21 - lift, dress.breeches);
    s.Fill(f, 11, 15, 13, 21 - lift2, dress.breeches);
    s.Fill(f, 7, 20 - lift, 9, 21 - lift, kOutline);
    s.Fill(f, 11, 20 - lift2, 13, 21 - lift2, kOutline);
    // Coat, arms and belt.
    s.Fill(f, 6, 8, 14, 16, dress.coat);
    s.Fill(f, 5, 9, 6, 15, dress.coat);
    s.Fill(f, 14, 9, 15, 15, dress.coat);
    s.Set(f, 5, 14, dress.facings);
    s.Set(f, 14, 14, dress.facings);
    s.Fill(f, 6, 13, 14, 14, dress.facings);
    if (level >= 3) {
        s.Line(f, 6, 8, 13, 13, kWhite);
        s.Line(f, 13, 8, 6, 13, kWhite);
    } else if (!back) {
        s.Fill(f, 9, 8, 11, 13, dress.facings);
    }
    s.Set(f, 5, 15, kSkin);
    s.Set(f, 14, 15, kSkin);
    // Head.
    s.Fill(f, 8, 4, 12, 8, back ? kHair : kSkin);
    if (!back) {
        s.Set(f, 9, 5, kOutline);
        s.Set(f, 11, 5, kOutline);
    }
    Headgear(s, f, 8, 3, level, dress);
    // The weapon in the right hand.
    if (level == 1) {
        s.Fill(f, 15, 1, 16, 21, kDarkWood);
        s.Fill(f, 15, 0, 16, 2, kSteel);
        s.Set(f, 14, 1, kSteel);
        s.Set(f, 16, 1, kSteel);
    } else {
        s.Fill(f, 15, 5, 16, 19, kWood);
        s.Fill(f, 15, 3, 16, 8, kDarkSteel);
        if (level >= 3)
            s.Fill(f, 15, 0, 16, 3, kSteel);
    }
}

// A soldier facing right; step 0..3 moves the legs, firing holds the weapon
// level (the second firing frame shows the shot).
void SideSoldier(Sheet& s, int32_t f, int32_t level, const Dress& dress, int32_t step,
                 bool firing) {
    s.Fill(f, 5, 21, 15, 23, kShadow);
    static const int32_t kStride[] = {-2, 0, 2, 0};
    const int32_t stride = firing ? 2 : kStride[step & 3];
    s.Fill(f, 9 + stride / 2, 15, 11 + stride / 2, 21, dress.breeches);
    s.Fill(f, 9 - stride / 2, 15, 11 - stride / 2, 21, dress.breeches);
    s.Fill(f, 9 + stride / 2, 20, 12 + stride / 2, 21, kOutline);
    s.Fill(f, 9 - stride / 2, 20, 12 - stride / 2, 21, kOutline);
    s.Fill(f, 7, 8, 13, 16, dress.coat);
    s.Fill(f, 7, 13, 13, 14, dress.facings);
    s.Fill(f, 12, 8, 13, 13, dress.facings); // the lapel
    if (level >= 3)
        s.Line(f, 7, 8, 12, 13, kWhite);
    // Head facing right: hair behind, an eye in front.
    s.Fill(f, 8, 4, 12, 8, kSkin);
    s.Fill(f, 8, 4, 9, 7, kHair);
    s.Set(f, 11, 5, kOutline);
    Headgear(s, f, 8, 3, level, dress);
    if (firing) {
        // The weapon held level to the right, the arm along it.
        s.Fill(f, 10, 10, 14, 11, dress.coat);
        if (level == 1) {
            s.Line(f, 3, 11, 19, 11, kDarkWood);
            s.Fill(f, 17, 10, 20, 12, kSteel);
        } else {
            s.Line(f, 8, 10, 18, 10, kWood);
            s.Line(f, 13, 9, 18, 9, kDarkSteel);
            if (level >= 3)
                s.Line(f, 19, 9, 19, 9, kSteel);
            if (f == 1) {
                s.Fill(f, 19, 8, 20, 12, kFlash);
                s.Fill(f, 15, 5, 19, 8, kSmoke);
                s.Fill(f, 17, 3, 20, 6, kSmoke);
            }
        }
        return;
    }
    // On the march: the arm swings, the weapon rests on the shoulder.
    s.Fill(f, 10 - stride / 2, 9, 12 - stride / 2, 14, dress.coat);
    s.Set(f, 10 - stride / 2, 14, kSkin);
    if (level == 1) {
        s.Line(f, 5, 19, 16, 0, kDarkWood);
        s.Fill(f, 16, 0, 18, 2, kSteel);
    } else {
        s.Line(f, 12, 10, 5, 1, kWood);
        s.Line(f, 9, 6, 5, 1, kDarkSteel);
        if (level >= 3)
            s.Line(f, 4, 0, 5, 1, kSteel);
    }
}

enum class Pose { kStand, kWalkUp, kWalkDown, kWalkRight, kFireRight };

Sheet SoldierSheet(Pose pose, int32_t level, const Dress& dress) {
    switch (pose) {
    case Pose::kStand: {
        Sheet s(kSoldierWidth, kSoldierHeight, 1);
        FrontSoldier(s, 0, level, dress, false, 0);
        return s;
    }
    case Pose::kWalkUp:
    case Pose::kWalkDown: {
        Sheet s(kSoldierWidth, kSoldierHeight, 4);
        for (int32_t f = 0; f < 4; ++f)
            FrontSoldier(s, f, level, dress, pose == Pose::kWalkUp, f);
        return s;
    }
    case Pose::kWalkRight: {
        Sheet s(kSoldierWidth, kSoldierHeight, 4);
        for (int32_t f = 0; f < 4; ++f)
            SideSoldier(s, f, level, dress, f, false);
        return s;
    }
    case Pose::kFireRight:
    default: {
        Sheet s(kSoldierWidth, kSoldierHeight, 2);
        for (int32_t f = 0; f < 2; ++f)
            SideSoldier(s, f, level, dress, 0, true);
        return s;
    }
    }
}

// ------------------------------------------------------------------ ships

constexpr int32_t kShipWidth = 32;
constexpr int32_t kShipHeight = 26;

// The mast positions of a side view by level.
std::vector<int32_t> Masts(int32_t level) {
    if (level <= 1)
        return {16};
    if (level == 2)
        return {12, 20};
    return {10, 16, 22};
}

// A ship seen from the side, bow to the right; the frame rocks it, firing
// shows the guns' smoke.
void SideShip(Sheet& s, int32_t f, int32_t level, bool firing) {
    const int32_t rock = f & 1;
    for (int32_t y = 16; y < 22; ++y) {
        const int32_t left = 4 + (y - 16) / 2;
        const int32_t right = 29 - (y - 16);
        s.Fill(f, left, y + rock, right, y + 1 + rock, y == 16 ? kHullRed : kWood);
    }
    s.Fill(f, 3, 22 + rock, 28, 23 + rock, kFoam);
    if (level >= 2)
        for (int32_t x = 8; x < 24; x += 3)
            s.Set(f, x, 18 + rock, kOutline);
    const int32_t castleTop = level >= 3 ? 11 : 13;
    s.Fill(f, 4, castleTop + rock, 9, 16 + rock, kDarkWood);
    s.Set(f, 6, castleTop + 1 + rock, kGold);
    const std::vector<int32_t> masts = Masts(level);
    for (size_t i = 0; i < masts.size(); ++i) {
        const int32_t m = masts[i];
        const int32_t top = (i + 1 == masts.size() / 2 + 1) ? 1 : 3;
        s.Fill(f, m, top + rock, m + 1, 16 + rock, kDarkWood);
        const int32_t billow = rock;
        s.Fill(f, m - 4 + billow, top + 3 + rock, m + 4 + billow, top + 8 + rock, kSail);
        s.Fill(f, m - 3 + billow, top + 9 + rock, m + 4 + billow, 15 + rock, kSail);
        if (top == 1)
            s.Fill(f, m + 1, 1 + rock, m + 5, 3 + rock, kHullRed);
    }
    if (firing)
        for (int32_t x = 9; x < 24; x += 6) {
            const int32_t size = f == 1 ? 3 : 2;
            s.Fill(f, x - size, 19 - size, x + size, 19 + size, kSmoke);
            s.Set(f, x, 19, kFlash);
        }
}

// A ship seen from ahead (or astern), rocking.
void EndShip(Sheet& s, int32_t f, int32_t level, bool astern) {
    const int32_t rock = f & 1;
    s.Fill(f, 10, 22 + rock, 22, 23 + rock, kFoam);
    if (astern) {
        s.Fill(f, 11, 12 + rock, 21, 22 + rock, kDarkWood);
        for (int32_t x = 13; x < 20; x += 3)
            s.Set(f, x, 15 + rock, kGold);
        s.Fill(f, 11, 12 + rock, 21, 13 + rock, kHullRed);
    } else {
        s.Fill(f, 13, 14 + rock, 19, 22 + rock, kWood);
        s.Fill(f, 12, 14 + rock, 20, 15 + rock, kHullRed);
        s.Fill(f, 15, 10 + rock, 17, 14 + rock, kDarkWood); // the bowsprit
    }
    s.Fill(f, 16, 1 + rock, 17, 14 + rock, kDarkWood);
    const int32_t spread = 5 + level;
    s.Fill(f, 16 - spread, 4 + rock, 17 + spread, 8 + rock, kSail);
    s.Fill(f, 17 - spread, 9 + rock, 16 + spread, 13 + rock, kSail);
    if (level >= 3)
        s.Fill(f, 13, 1 + rock, 20, 3 + rock, kSail);
    s.Fill(f, 17, 0 + rock, 20, 2 + rock, kHullRed);
}

Sheet ShipSheet(Pose pose, int32_t level) {
    Sheet s(kShipWidth, kShipHeight, 2);
    for (int32_t f = 0; f < 2; ++f)
        switch (pose) {
        case Pose::kWalkUp:
            EndShip(s, f, level, true);
            break;
        case Pose::kWalkDown:
            EndShip(s, f, level, false);
            break;
        case Pose::kFireRight:
            SideShip(s, f, level, true);
            break;
        default:
            SideShip(s, f, level, false);
            break;
        }
    return s;
}

// ------------------------------------------------------------------ files

// Which sheet a direction of a pose shows: up, down, right or left.
enum class Facing { kUp, kDown, kRight, kLeft };
struct Direction {
    const char* name;
    Facing facing;
};
const Direction kWalkDirections[] = {
    {"n", Facing::kUp},   {"ne", Facing::kRight}, {"e", Facing::kRight}, {"se", Facing::kRight},
    {"s", Facing::kDown}, {"sw", Facing::kLeft},  {"w", Facing::kLeft},  {"nw", Facing::kLeft}};
// Firing faces north-east (attackers), south-west (defenders) or a side.
const Direction kFireDirections[] = {
    {"ne", Facing::kRight}, {"sw", Facing::kLeft}, {"l", Facing::kLeft}, {"r", Facing::kRight}};

struct Writer {
    std::filesystem::path units;
    ColourTable colours;
    bool ok = true;

    void Bitmap(const std::string& name, const Sheet& sheet) {
        ok = demo::WriteFile(units / "bmp" / name, sheet.Bmp(colours)) && ok;
    }
    void Definition(const std::string& file, const std::string& bitmap, int32_t frames,
                    int32_t speed, int32_t originX, int32_t originY) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "# %s\nsprite = {\n    bitmap = \"%s\"\n    frames = %d\n    speed = %d\n"
                      "    origin = { x = %d y = %d }\n    palette = \"unit_figures.act\"\n"
                      "    static = no\n}\n",
                      file.c_str(), bitmap.c_str(), frames, speed, originX, originY);
        ok = demo::WriteFile(units / file, std::string(text)) && ok;
    }
};

bool IsNativeWarriorCulture(const char* name) {
    for (const char* native : kNativeWarriorCultures)
        if (std::string(native) == name)
            return true;
    return false;
}

// Definitions an earlier generator wrote for two cultures at level 1 only:
// left in a game folder they would answer for the same keys as the files
// above.
void RemoveRetiredFigures(const std::filesystem::path& units) {
    std::error_code ignored;
    for (const char* culture : {"eng", "fra"}) {
        const std::string key = std::string("c-") + culture + ".t-army.a-";
        std::filesystem::remove(units / (key + "stand.spr"), ignored);
        for (const char* way : {"n", "e", "s", "w"})
            std::filesystem::remove(units / (key + "walk.d-" + way + ".spr"), ignored);
    }
    std::filesystem::remove(units / "t-navy.a-stand.spr", ignored);
}

bool WriteUnitFigures(const std::filesystem::path& game) {
    Writer w{game / "gfx" / "map" / "units", FigureColours()};
    RemoveRetiredFigures(w.units);
    w.ok = demo::WriteFile(game / "gfx" / "palette" / "unit_figures.act", demo::MakeAct(w.colours));

    for (size_t c = 0; c < std::size(kCultures); ++c) {
        const Culture& culture = kCultures[c];
        const Dress dress{static_cast<uint8_t>(kCultureBase + 3 * c),
                          static_cast<uint8_t>(kCultureBase + 3 * c + 1),
                          static_cast<uint8_t>(kCultureBase + 3 * c + 2)};
        for (int32_t level = 1; level <= kLevels; ++level) {
            const std::string stem =
                std::string("fig_") + culture.name + "_l" + std::to_string(level) + "_";
            const std::string key = std::string("c-") + culture.name + ".t-army.";
            const std::string levelKey = ".l-" + std::to_string(level) + ".spr";
            w.Bitmap(stem + "stand.bmp", SoldierSheet(Pose::kStand, level, dress));
            w.Bitmap(stem + "up.bmp", SoldierSheet(Pose::kWalkUp, level, dress));
            w.Bitmap(stem + "down.bmp", SoldierSheet(Pose::kWalkDown, level, dress));
            const Sheet right = SoldierSheet(Pose::kWalkRight, level, dress);
            w.Bitmap(stem + "right.bmp", right);
            w.Bitmap(stem + "left.bmp", right.Mirrored());
            const Sheet fire = SoldierSheet(Pose::kFireRight, level, dress);
            w.Bitmap(stem + "fire_right.bmp", fire);
            w.Bitmap(stem + "fire_left.bmp", fire.Mirrored());

            if (level > 1 || !IsNativeWarriorCulture(culture.name))
                w.Definition(key + "a-stand" + levelKey, stem + "stand.bmp", 1, 25, 10, 22);
            static const char* const kFacingNames[] = {"up", "down", "right", "left"};
            for (const Direction& d : kWalkDirections)
                w.Definition(key + "a-walk.d-" + d.name + levelKey,
                             stem + kFacingNames[static_cast<int>(d.facing)] + ".bmp", 4, 12, 10,
                             22);
            for (const Direction& d : kFireDirections)
                w.Definition(key + "a-fire.d-" + d.name + levelKey,
                             stem + (d.facing == Facing::kLeft ? "fire_left" : "fire_right") +
                                 ".bmp",
                             2, 20, 10, 22);
        }
    }

    for (int32_t level = 1; level <= kLevels; ++level) {
        const std::string stem = "ship_l" + std::to_string(level) + "_";
        const std::string levelKey = ".l-" + std::to_string(level) + ".spr";
        const Sheet right = ShipSheet(Pose::kWalkRight, level);
        w.Bitmap(stem + "right.bmp", right);
        w.Bitmap(stem + "left.bmp", right.Mirrored());
        w.Bitmap(stem + "up.bmp", ShipSheet(Pose::kWalkUp, level));
        w.Bitmap(stem + "down.bmp", ShipSheet(Pose::kWalkDown, level));
        const Sheet fire = ShipSheet(Pose::kFireRight, level);
        w.Bitmap(stem + "fire_right.bmp", fire);
        w.Bitmap(stem + "fire_left.bmp", fire.Mirrored());
        w.Definition("t-navy.a-stand" + levelKey, stem + "right.bmp", 2, 40, 16, 22);
        static const char* const kFacingNames[] = {"up", "down", "right", "left"};
        for (const Direction& d : kWalkDirections)
            w.Definition(std::string("t-navy.a-walk.d-") + d.name + levelKey,
                         stem + kFacingNames[static_cast<int>(d.facing)] + ".bmp", 2, 25, 16, 22);
        for (const Direction& d : kFireDirections)
            w.Definition(std::string("t-navy.a-fire.d-") + d.name + levelKey,
                         stem + (d.facing == Facing::kLeft ? "fire_left" : "fire_right") + ".bmp",
                         2, 20, 16, 22);
    }
    return w.ok;
}

const demo::DemoWriter kUnitFigureWriter("gfx/map/units/figures", &WriteUnitFigures);

} // namespace
