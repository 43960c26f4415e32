// The demo world's map pictures, all drawn here:
//   gfx\map\units\*.spr, the sprite definitions, whose file names carry their
//   keys ("t-city.l-1.spr"), with their 8-bit sprite sheets in
//   gfx\map\units\bmp\ and their palette gfx\palette\units.act: two
//   cities, the settlements by every key a city, colony or trading post
//   takes ("c-min.t-city.a-fort1.l-2.spr", "c-mus.t-colony.l-1.spr",
//   "t-tpost.spr"), the ports, a fire drawn as light, a siege tower, the
//   travellers' wagon, the centres of trade, the straits' crossings, a
//   sinking ship and an army's smoke
//   (the units' figures are DemoUnitFigures.cpp's);
//   gfx\map\T-MAP_ARROWS.bmp, the route's arrow heads in 8 frames (n, ne, e,
//   se, s, sw, w, nw), 24 bits with pure green transparent;
//   gfx\map\landscape\Plains0.bmp ... Sea3.bmp, four decorations of each terrain
//   (the province table's decoration variants 0 to 3: tufts, trees, peaks,
//   dunes, reeds, wave crests over transparent ground) in two frames each
//   (summer, winter), with their palette
//   landscape_palette.bmp (in gfx\palette, where palettes are looked up, and beside the tiles).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/Maths.h"

namespace {

using demo::ColourTable;
using demo::Rgb;

// An 8-bit picture being drawn; index 0 is transparent, 1 the shadow.
struct Sheet {
    Sheet(int32_t w, int32_t h) : width(w), height(h), indices(static_cast<size_t>(w) * h, 0) {}

    void Set(int32_t x, int32_t y, uint8_t index) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            indices[static_cast<size_t>(y) * width + x] = index;
    }
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t index) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, index);
    }
    std::vector<uint8_t> Bmp(const ColourTable& colours) const {
        return demo::MakeBmp8(width, height, indices, colours);
    }

    int32_t width;
    int32_t height;
    std::vector<uint8_t> indices;
};

// The units' palette.
enum UnitColour : uint8_t {
    kShadow = 1,
    kBlack = 2,
    kWhite,
    kSkin,
    kRed,
    kDarkRed,
    kBlue,
    kDarkBlue,
    kWood,
    kDarkWood,
    kStone,
    kDarkStone,
    kSail,
    kGold,
    kRoof,
    kFirstFlame = 16, // 16..255: a ramp from dark red through yellow to white
};

ColourTable UnitColours() {
    ColourTable colours{};
    const Rgb named[] = {{0, 0, 0},       {0, 0, 0},       {20, 20, 20},   {245, 245, 235},
                         {230, 190, 150}, {200, 30, 30},   {120, 15, 15},  {40, 70, 200},
                         {20, 35, 110},   {140, 95, 50},   {85, 55, 25},   {160, 160, 155},
                         {95, 95, 95},    {235, 230, 210}, {230, 190, 40}, {170, 60, 40}};
    for (size_t i = 0; i < std::size(named); ++i)
        colours[i] = named[i];
    for (int i = kFirstFlame; i < 256; ++i) {
        const double t = (i - kFirstFlame) / 239.0;
        auto level = [](double v) { return static_cast<uint8_t>(255 * std::clamp(v, 0.0, 1.0)); };
        colours[static_cast<size_t>(i)] = {level(0.5 + t), level(t * 1.5 - 0.3), level(t * 2 - 1)};
    }
    return colours;
}

// A row of n houses standing on the line bottom, each width wide and step
// from the last: walls of one colour under roofs of another.
void HouseRow(Sheet& sheet, int32_t n, int32_t left, int32_t step, int32_t width, int32_t bottom,
              uint8_t wall, uint8_t roof) {
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = left + i * step;
        sheet.FillRect(x, bottom - 7, x + width, bottom, wall);
        sheet.FillRect(x, bottom - 9, x + width, bottom - 7, roof);
    }
}

// Houses under roofs round a church; a larger town at each level up; with
// walls, a stone wall before them (a second course for strong walls).
Sheet CitySheet(int32_t level, int32_t walls = 0) {
    const int32_t size = 16 + 8 * level;
    Sheet sheet(size, size);
    sheet.FillRect(2, size - 3, size - 2, size, kShadow);
    HouseRow(sheet, level + 2, 2, 6, 5, size - 3, kStone, kRoof);
    for (int32_t i = 0; i < level + 2; ++i)
        sheet.Set(4 + i * 6, size - 7, kGold); // a lit window
    sheet.FillRect(size - 7, size - 18, size - 4, size - 3, kDarkStone);
    sheet.Set(size - 6, size - 20, kGold);
    sheet.Set(size - 6, size - 19, kGold);
    for (int32_t course = 0; course < walls; ++course)
        sheet.FillRect(1, size - 4 - 2 * course, size - 1, size - 3 - 2 * course, kDarkStone);
    return sheet;
}

// A colony: log huts behind a palisade, one hut more at level 2.
Sheet ColonySheet(int32_t level) {
    constexpr int32_t kSize = 20;
    Sheet sheet(kSize, kSize);
    sheet.FillRect(1, kSize - 3, kSize - 1, kSize, kShadow);
    HouseRow(sheet, level + 1, 3, 5, 4, kSize - 3, kWood, kDarkWood);
    for (int32_t x = 1; x < kSize - 1; x += 2)
        sheet.FillRect(x, kSize - 6, x + 1, kSize - 2, kDarkWood);
    return sheet;
}

// A trading post: a hut with a golden flag.
Sheet TradingPostSheet() {
    constexpr int32_t kSize = 16;
    Sheet sheet(kSize, kSize);
    sheet.FillRect(2, kSize - 3, kSize - 2, kSize, kShadow);
    HouseRow(sheet, 1, 3, 0, 8, kSize - 3, kWood, kRoof);
    sheet.FillRect(12, 2, 13, kSize - 3, kDarkWood);
    sheet.FillRect(13, 2, 16, 5, kGold);
    return sheet;
}

// A port's symbol: a wooden pier with an anchor; a ship's hull at the pier
// while some fleet lies in port (level 1); the anchor red while the port is
// blockaded; a slipway beside the pier for a shipyard.
Sheet PortSheet(bool fleets, bool blockaded, bool shipyard) {
    constexpr int32_t kSize = 16;
    Sheet sheet(kSize, kSize);
    sheet.FillRect(1, 12, 15, 15, kShadow);
    sheet.FillRect(1, 10, 15, 12, kWood);
    for (int32_t x : {2, 7, 12})
        sheet.FillRect(x, 12, x + 2, 15, kDarkWood);
    const uint8_t iron = blockaded ? kRed : kDarkBlue;
    sheet.FillRect(7, 2, 9, 9, iron);
    sheet.FillRect(5, 3, 11, 4, iron);
    sheet.FillRect(4, 7, 6, 9, iron);
    sheet.FillRect(10, 7, 12, 9, iron);
    sheet.FillRect(6, 8, 10, 9, iron);
    if (fleets) {
        sheet.FillRect(11, 6, 15, 9, kDarkWood);
        sheet.FillRect(13, 1, 14, 6, kDarkWood);
        sheet.FillRect(11, 2, 13, 5, kSail);
    }
    if (shipyard)
        for (int32_t i = 0; i < 4; ++i)
            sheet.FillRect(1 + i, 9 - i, 3 + i, 10 - i, kDarkWood);
    return sheet;
}

// A small sign on a post for the map's work and city marks: scaffolding
// over a construction, a manufactory's chimney, a barracks' flag, the
// stability's column: a square board of the colour with a dark rim.
Sheet SignSheet(uint8_t colour) {
    constexpr int32_t kSize = 12;
    Sheet sheet(kSize, kSize + 4);
    sheet.FillRect(5, 8, 7, kSize + 4, kDarkWood);
    sheet.FillRect(1, 1, kSize - 1, 9, kDarkWood);
    sheet.FillRect(2, 2, kSize - 2, 8, colour);
    sheet.FillRect(2, kSize + 2, kSize - 2, kSize + 4, kShadow);
    return sheet;
}

// Flames for the light map: the index / 8 is the brightening, strongest in
// the middle; four flickering frames.
Sheet FireSheet() {
    constexpr int32_t kSize = 16;
    Sheet sheet(4 * kSize, kSize);
    for (int32_t f = 0; f < 4; ++f)
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const double dx = (x - 7.5) / 6.0;
                const double dy = (y - 9.0 - (f % 2)) / (7.0 + f % 3);
                const double d = dx * dx + dy * dy;
                if (d < 1.0)
                    sheet.Set(f * kSize + x, y,
                              static_cast<uint8_t>(int{kFirstFlame} + (1.0 - d) * 239.0));
            }
    return sheet;
}

// A siege tower by a cannon puffing smoke on the second frame.
Sheet SiegeSheet() {
    Sheet sheet(2 * 20, 20);
    for (int32_t f = 0; f < 2; ++f) {
        const int32_t left = f * 20;
        sheet.FillRect(left + 2, 18, left + 18, 20, kShadow);
        sheet.FillRect(left + 3, 4, left + 9, 18, kWood);
        sheet.FillRect(left + 3, 2, left + 9, 4, kDarkWood);
        sheet.FillRect(left + 11, 14, left + 17, 16, kBlack);
        sheet.FillRect(left + 12, 16, left + 14, 18, kDarkWood);
        if (f == 1)
            sheet.FillRect(left + 15, 10, left + 19, 14, kStone);
    }
    return sheet;
}

// A travelling colonist's or trader's covered wagon drawn by a horse, going
// east; the wheels turn between the two frames.
Sheet WagonSheet() {
    Sheet sheet(2 * 24, 16);
    for (int32_t f = 0; f < 2; ++f) {
        const int32_t left = f * 24;
        sheet.FillRect(left + 2, 14, left + 23, 16, kShadow);
        sheet.FillRect(left + 2, 4, left + 13, 10, kSail);      // the cover
        sheet.FillRect(left + 2, 10, left + 13, 12, kWood);     // the bed
        sheet.FillRect(left + 13, 9, left + 16, 10, kDarkWood); // the shaft
        sheet.FillRect(left + 16, 6, left + 22, 10, kDarkWood); // the horse
        sheet.FillRect(left + 21, 4, left + 23, 7, kDarkWood);
        sheet.FillRect(left + 16 + f, 10, left + 17 + f, 14, kDarkWood);
        sheet.FillRect(left + 21 - f, 10, left + 22 - f, 14, kDarkWood);
        for (int32_t wheel : {4, 10}) {
            sheet.FillRect(left + wheel, 11, left + wheel + 3, 14, kBlack);
            sheet.Set(left + wheel + 1 + (f == 0 ? 0 : 1), 12, kWood);
        }
    }
    return sheet;
}

// A centre of trade's mark: a gold coin on a dark-wood stall.
Sheet CentreSheet() {
    constexpr int32_t kSize = 16;
    Sheet sheet(kSize, kSize);
    sheet.FillRect(2, 13, 14, 16, kShadow);
    sheet.FillRect(2, 10, 14, 13, kDarkWood);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const int32_t dx = 2 * x - 15, dy = 2 * y - 9;
            if (dx * dx + dy * dy <= 81)
                sheet.Set(x, y, dx * dx + dy * dy >= 49 ? kDarkWood : kGold);
        }
    sheet.FillRect(7, 2, 9, 8, kDarkWood); // the coin's stamp
    return sheet;
}

// A strait's crossing: a row of white stepping marks over dark water.
Sheet StraitSheet() {
    Sheet sheet(12, 12);
    for (int32_t i = 0; i < 4; ++i) {
        sheet.FillRect(1 + 3 * i, 9 - 3 * i, 3 + 3 * i, 11 - 3 * i, kDarkBlue);
        sheet.Set(1 + 3 * i, 9 - 3 * i, kWhite);
    }
    return sheet;
}

// A ship going down over four frames: the hull tips and sinks, the sail
// goes last.
Sheet SinkSheet() {
    constexpr int32_t kSize = 16;
    Sheet sheet(4 * kSize, kSize);
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t left = f * kSize;
        const int32_t sunk = f * 3;
        sheet.FillRect(left + 1, 14, left + 15, 16, kBlue);
        for (int32_t x = 3; x < 13; ++x) {
            const int32_t top = 9 + sunk + (x - 3) * f / 6;
            if (top < 14)
                sheet.FillRect(left + x, top, left + x + 1, 14, kDarkWood);
        }
        if (f < 3) {
            sheet.FillRect(left + 7, 2 + sunk, left + 8, 9 + sunk, kDarkWood);
            sheet.FillRect(left + 8, 3 + sunk, left + 12, 7 + sunk, kSail);
        }
    }
    return sheet;
}

// Smoke rising over a lost army's field, thinning over four frames.
Sheet SmokeSheet() {
    constexpr int32_t kSize = 16;
    Sheet sheet(4 * kSize, kSize);
    for (int32_t f = 0; f < 4; ++f)
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const int32_t cx = 8 + (y % 4 == 0 ? 1 : 0), cy = 10 - f;
                const int32_t r = 5 - f;
                const int32_t dx = x - cx, dy = y - cy;
                if (dx * dx + dy * dy <= r * r)
                    sheet.Set(f * kSize + x, y, (x + y + f) % 3 == 0 ? kDarkStone : kStone);
            }
    return sheet;
}

struct Definition {
    std::string file;   // the .spr file's name, holding its key
    std::string bitmap; // the sheet's name
    Sheet sheet;
    int32_t frames;
    int32_t originX;
    int32_t originY;
    int32_t speed;
    bool isStatic = false;
    int32_t transparency = 0;
    int32_t opacity = 0;
};

std::string SprText(const Definition& d) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "# %s\nsprite = {\n    bitmap = \"%s\"\n    frames = %d\n    speed = %d\n"
                  "    origin = { x = %d y = %d }\n    palette = \"units.act\"\n    static = %s\n",
                  d.file.c_str(), d.bitmap.c_str(), d.frames, d.speed, d.originX, d.originY,
                  d.isStatic ? "yes" : "no");
    std::string out = text;
    if (d.transparency != 0) {
        std::snprintf(text, sizeof text, "    transparency = %d\n    opacity = %d\n",
                      d.transparency, d.opacity);
        out += text;
    }
    return out + "}\n";
}

bool WriteUnitSprites(const std::filesystem::path& game) {
    std::vector<Definition> definitions;
    definitions.push_back({"t-city.l-1.spr", "city1.bmp", CitySheet(1), 1, 12, 21, 0, true});
    definitions.push_back({"t-city.l-2.spr", "city2.bmp", CitySheet(2), 1, 16, 29, 0, true});
    // Every key a settlement's map symbol takes: a city of the European or
    // the Muslim world, or of the natives' cultures where no Christian
    // holds it, by its fortress (the action) and size (the level); a colony
    // by its size, keeping the fortress action a city had; a trading post.
    const char* const kSettlementCultures[] = {"min", "mus", "azt", "hin", "chi", "ind", "zul"};
    const char* const kFortActions[] = {"fort0", "fort1", "fort2"};
    for (const char* culture : kSettlementCultures) {
        const std::string prefix = std::string("c-") + culture;
        for (int32_t walls = 0; walls < 3; ++walls)
            for (int32_t level = 1; level <= 3; ++level) {
                const std::string tail = std::to_string(level) + "_" + std::to_string(walls);
                definitions.push_back({prefix + ".t-city.a-" + kFortActions[walls] + ".l-" +
                                           std::to_string(level) + ".spr",
                                       "city" + tail + ".bmp", CitySheet(level, walls), 1,
                                       8 + 4 * level, 13 + 8 * level, 0, true});
            }
        for (int32_t level = 1; level <= 2; ++level) {
            const std::string suffix = ".l-" + std::to_string(level) + ".spr";
            const std::string bitmap = "colony" + std::to_string(level) + ".bmp";
            definitions.push_back(
                {prefix + ".t-colony" + suffix, bitmap, ColonySheet(level), 1, 10, 17, 0, true});
            for (const char* action : kFortActions)
                definitions.push_back({prefix + ".t-colony.a-" + action + suffix, bitmap,
                                       ColonySheet(level), 1, 10, 17, 0, true});
        }
    }
    definitions.push_back({"t-tpost.spr", "tpost.bmp", TradingPostSheet(), 1, 8, 13, 0, true});
    definitions.push_back({"t-fire.spr", "fire.bmp", FireSheet(), 4, 8, 12, 6, false, 1, 0});
    definitions.push_back({"t-siege.a-siegetower.spr", "siege.bmp", SiegeSheet(), 2, 10, 18, 30});
    // The tower a besieged city shows beside it asks for the army kind.
    definitions.push_back(
        {"t-army.a-siegetower.spr", "siege_city.bmp", SiegeSheet(), 2, 10, 18, 30});
    definitions.push_back({"t-mec.a-wagon.d-e.l-1.spr", "wagon.bmp", WagonSheet(), 2, 12, 14, 20});
    // The marks of the work under way ("t-build", the work as the action)
    // and of a city's manufactory, barracks and stability.
    const std::pair<const char*, uint8_t> kWorks[] = {
        {"fort0", kStone},       {"army", kRed},
        {"navy", kBlue},         {"tpost", kGold},
        {"colony", kWood},       {"manufactory", kRoof},
        {"shipyard", kDarkBlue}, {"inshipyard", kDarkBlue},
        {"barrack", kDarkRed},   {"improvement", kSail}};
    for (const auto& [work, colour] : kWorks)
        definitions.push_back({std::string("t-build.a-") + work + ".spr",
                               std::string("build_") + work + ".bmp", SignSheet(colour), 1, 6, 15,
                               0, true});
    definitions.push_back({"t-manu.spr", "manu.bmp", SignSheet(kRoof), 1, 6, 15, 0, true});
    definitions.push_back({"t-barrack.spr", "barrack.bmp", SignSheet(kDarkRed), 1, 6, 15, 0, true});
    definitions.push_back(
        {"t-stability.spr", "stability.bmp", SignSheet(kWhite), 1, 6, 15, 0, true});
    // The centres of trade, the straits' crossings, and what a lost fleet
    // and a lost army leave.
    definitions.push_back({"t-cot.spr", "cot.bmp", CentreSheet(), 1, 8, 13, 0, true});
    definitions.push_back({"t-strait.spr", "strait.bmp", StraitSheet(), 1, 6, 6, 0, true});
    definitions.push_back({"t-navy.a-sink.spr", "sink.bmp", SinkSheet(), 4, 8, 14, 30});
    definitions.push_back({"t-smoke.spr", "smoke.bmp", SmokeSheet(), 4, 8, 12, 40});
    // The port symbols: levels 1 (fleets in port) and 2 (none), plain and
    // blockaded, of a port and of a shipyard.
    for (const char* kind : {"port", "shipyard"})
        for (const bool blockaded : {false, true})
            for (const int32_t level : {1, 2}) {
                const std::string name =
                    std::string(kind) + (blockaded ? "_blockade" : "") + std::to_string(level);
                definitions.push_back(
                    {std::string("t-") + kind + (blockaded ? ".a-blockade" : "") + ".l-" +
                         std::to_string(level) + ".spr",
                     name + ".bmp",
                     PortSheet(level == 1, blockaded, std::string(kind) == "shipyard"), 1, 8, 8, 0,
                     true});
            }

    const ColourTable colours = UnitColours();
    const std::filesystem::path units = game / "gfx" / "map" / "units";
    bool ok = demo::WriteFile(game / "gfx" / "palette" / "units.act", demo::MakeAct(colours));
    std::vector<std::string> written; // sheets several definitions share
    for (const Definition& d : definitions) {
        ok = demo::WriteFile(units / d.file, SprText(d)) && ok;
        if (std::find(written.begin(), written.end(), d.bitmap) != written.end())
            continue;
        written.push_back(d.bitmap);
        ok = demo::WriteFile(units / "bmp" / d.bitmap, d.sheet.Bmp(colours)) && ok;
    }
    return ok;
}

// Arrow heads: a yellow triangle outlined in black, one frame per direction,
// turning clockwise from north.
bool WriteArrows(const std::filesystem::path& game) {
    constexpr int32_t kSize = 16;
    std::vector<Rgb> pixels(static_cast<size_t>(8 * kSize) * kSize, Rgb{0, 255, 0});
    for (int32_t d = 0; d < 8; ++d) {
        const double angle = d * 3.14159265358979 / 4.0;
        const double ux = demo::maths::Sin(angle),
                     uy = -demo::maths::Cos(angle); // the way it points
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const double px = x + 0.5 - kSize / 2.0, py = y + 0.5 - kSize / 2.0;
                const double along = px * ux + py * uy; // -6 (base) .. 6 (tip)
                const double across = px * -uy + py * ux;
                const double halfWidth = (6.0 - along) * 0.5;
                if (along < -5.0 || along > 6.0 || std::abs(across) > halfWidth)
                    continue;
                const bool edge = along < -4.0 || std::abs(across) > halfWidth - 1.2;
                pixels[static_cast<size_t>(y) * 8 * kSize + d * kSize + x] =
                    edge ? Rgb{30, 20, 10} : Rgb{250, 215, 60};
            }
    }
    return demo::WriteFile(game / "gfx" / "map" / "T-MAP_ARROWS.bmp",
                           demo::MakeBmp24(8 * kSize, kSize, pixels));
}

// The landscape: six bands of 40 colours from index 2, one per terrain,
// dark to light.
constexpr int32_t kTerrainShades = 40;
const char* const kTerrains[] = {"Plains", "Forest", "Mountain", "Desert", "Marsh", "Sea"};

ColourTable LandscapeColours() {
    const Rgb dark[] = {{60, 100, 30},  {15, 50, 15}, {70, 65, 60},
                        {170, 130, 70}, {50, 60, 35}, {10, 30, 90}};
    const Rgb light[] = {{150, 200, 80},  {70, 130, 50},  {230, 230, 235},
                         {245, 225, 160}, {130, 150, 90}, {90, 150, 220}};
    ColourTable colours{};
    for (int32_t t = 0; t < 6; ++t)
        for (int32_t i = 0; i < kTerrainShades; ++i) {
            const double k = i / (kTerrainShades - 1.0);
            auto mix = [k](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * k); };
            colours[static_cast<size_t>(2 + t * kTerrainShades + i)] = {
                mix(dark[t].r, light[t].r), mix(dark[t].g, light[t].g), mix(dark[t].b, light[t].b)};
        }
    return colours;
}

// The shade (0..39) of a tile's pixel, -1 where the tile shows the map
// below (a decoration is its trees, peaks, dunes, tufts or wave crests, not
// a square of ground); the second frame is the same in winter's light.
int32_t TileShade(int32_t terrain, int32_t variant, int32_t frame, int32_t x, int32_t y) {
    const uint32_t seed =
        static_cast<uint32_t>((x * 7 + y * 13 + variant * 31) * 2654435761u) >> 28;
    int32_t shade = -1;
    switch (terrain) {
    case 1: // trees
        if (((x + variant * 5) % 8 - 4) * ((x + variant * 5) % 8 - 4) +
                ((y + 3) % 8 - 4) * ((y + 3) % 8 - 4) <
            7)
            shade = 6 + (y % 8);
        break;
    case 2: // peaks
        if (std::abs(x - 16 - variant * 4) < (y - 4) / 2 + 1 && y > 4)
            shade = y < 14 ? 36 : 8 + y / 2;
        break;
    case 3: { // dunes
        const double dune = demo::maths::Sin((x + y * 0.5 + variant * 9) / 4.0);
        if (dune > 0.6)
            shade = 16 + static_cast<int32_t>(8 * dune);
        break;
    }
    case 5: { // wave crests
        const double wave = demo::maths::Sin((x + variant * 7) / 3.0 + y);
        if (wave > 0.85 && y % 4 == 0)
            shade = 20 + static_cast<int32_t>(6 * wave);
        break;
    }
    default: // tufts of grass and reeds
        if ((x * 7 + y * 13 + variant * 5) % 11 == 0 && y > 2)
            shade = 8 + static_cast<int32_t>(seed % 6);
        break;
    }
    if (shade < 0)
        return -1;
    shade += frame ? 6 : 0;
    return shade > kTerrainShades - 1 ? kTerrainShades - 1 : shade;
}

constexpr int32_t kLandscapeVariants = 4;

bool WriteLandscape(const std::filesystem::path& game) {
    constexpr int32_t kTile = 32;
    const ColourTable colours = LandscapeColours();
    const std::filesystem::path folder = game / "gfx" / "map" / "landscape";
    std::vector<uint8_t> swatch(256);
    for (int i = 0; i < 256; ++i)
        swatch[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> palette = demo::MakeBmp8(16, 16, swatch, colours);
    bool ok = demo::WriteFile(folder / "landscape_palette.bmp", palette);
    ok = demo::WriteFile(game / "gfx" / "palette" / "landscape_palette.bmp", palette) && ok;
    for (int32_t terrain = 0; terrain < 6; ++terrain)
        for (int32_t variant = 0; variant < kLandscapeVariants; ++variant) {
            Sheet tile(2 * kTile, kTile);
            for (int32_t frame = 0; frame < 2; ++frame)
                for (int32_t y = 0; y < kTile; ++y)
                    for (int32_t x = 0; x < kTile; ++x)
                        if (const int32_t shade = TileShade(terrain, variant, frame, x, y);
                            shade >= 0)
                            tile.Set(frame * kTile + x, y,
                                     static_cast<uint8_t>(2 + terrain * kTerrainShades + shade));
            ok = demo::WriteFile(
                     folder / (std::string(kTerrains[terrain]) + std::to_string(variant) + ".bmp"),
                     tile.Bmp(colours)) &&
                 ok;
        }
    return ok;
}

const demo::DemoWriter kUnitSpriteWriter("gfx/map/units", &WriteUnitSprites);
const demo::DemoWriter kArrowWriter("gfx/map/T-MAP_ARROWS.bmp", &WriteArrows);
const demo::DemoWriter kLandscapeWriter("gfx/map/landscape", &WriteLandscape);
// The hover text of a traveller's wagon.
const demo::DemoText kTravellerText("MECENATROLLOVER", "A colonist or trader on the way.");

} // namespace
