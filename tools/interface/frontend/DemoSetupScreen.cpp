// The single-player set-up screen's pictures and texts:
//   gfx\interface\frontend\shield_flare.bmp, a turning burst of light behind
//   the chosen shield in 100 frames (a light map: the index over 8 is how
//   much it lightens), and shield_shadow.bmp, the soft shadow under the
//   others (a dark map: 255 leaves the screen as it is);
//   gfx\scenarios\shield_<name>.bmp, the picture of each nation of the demo
//   scenarios that the information panel shows: a parchment card with the
//   icons of cities, colonies, trading posts and gold down its left side
//   and the nation's banner on the right;
//   gfx\interface\frontend\editbox.bmp, the box behind the victory
//   panel's number fields (frame 0 active, 1 inactive);
//   the victory, screen, rating and log texts of the set-up screens, and the
//   history, strategy and mission texts of the nations;
//   scenarios\the_narrow_sea.ovg, a scenario that fixes its options and
//   game type ("optionmode" 1) and names an option file, and
//   scenarios\save games\narrow_sea_saved.ovg, a saved game whose first
//   nation is held by the default player.
// Both files take the body of the Amber Coast (written before them, in name
// order) under a header of their own.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/Maths.h"
#include "tools/formats/PictureSheet.h"

namespace {

constexpr int32_t kFlareFrames = 100;
constexpr int32_t kFlareWidth = 116;
constexpr int32_t kFlareHeight = 124;
constexpr int32_t kShadowWidth = 56;
constexpr int32_t kShadowHeight = 66;

demo::ColourTable GreyRamp() {
    demo::ColourTable grey{};
    for (int32_t i = 0; i < 256; ++i)
        grey[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                        static_cast<uint8_t>(i)};
    return grey;
}

// Twelve rays around a soft core, turned by 1/100 of a ray pair per frame.
bool WriteFlare(const std::filesystem::path& game) {
    const int32_t width = kFlareWidth * kFlareFrames;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * kFlareHeight, 0);
    const double pi = 3.14159265358979323846;
    for (int32_t frame = 0; frame < kFlareFrames; ++frame) {
        const double turn = 2.0 * pi * frame / (kFlareFrames * 6.0);
        for (int32_t y = 0; y < kFlareHeight; ++y)
            for (int32_t x = 0; x < kFlareWidth; ++x) {
                const double dx = x + 0.5 - kFlareWidth / 2.0;
                const double dy = y + 0.5 - kFlareHeight / 2.0;
                const double r = demo::maths::Hypot(dx, dy) / (kFlareWidth / 2.0);
                if (r >= 1.0)
                    continue;
                // The angle from the slope, folded into rays by a cosine of
                // twelve times it (built from the unit vector, no atan).
                const double len = demo::maths::Hypot(dx, dy);
                const double c = len > 0 ? dx / len : 1.0;
                const double s = len > 0 ? dy / len : 0.0;
                const double ct = demo::maths::Cos(turn);
                const double st = demo::maths::Sin(turn);
                // cos(angle - turn), then cos 12a by the Chebyshev doubling.
                double a = c * ct + s * st;
                double c2 = 2 * a * a - 1;
                double c4 = 2 * c2 * c2 - 1;
                double c12 = 4 * c4 * c4 * c4 - 3 * c4;
                const double rays = 0.55 + 0.45 * c12;
                const double fall = (1.0 - r) * (1.0 - r);
                const double core = r < 0.45 ? (0.45 - r) / 0.45 : 0.0;
                const double light = std::min(1.0, fall * rays * 1.2 + core * 0.6);
                const int32_t level = static_cast<int32_t>(light * 24.0);
                if (level < 1)
                    continue;
                indices[static_cast<size_t>(y) * width + frame * kFlareWidth + x] =
                    static_cast<uint8_t>(level << 3 | 4);
            }
    }
    return demo::WriteFile(game / "gfx" / "interface" / "frontend" / "shield_flare.bmp",
                           demo::MakeBmp8(width, kFlareHeight, indices, GreyRamp()));
}

// A soft oval shadow, darkest toward the lower right of the shield.
bool WriteShieldShadow(const std::filesystem::path& game) {
    std::vector<uint8_t> indices(static_cast<size_t>(kShadowWidth) * kShadowHeight, 255);
    for (int32_t y = 0; y < kShadowHeight; ++y)
        for (int32_t x = 0; x < kShadowWidth; ++x) {
            const double dx = (x + 0.5 - 30.0) / 26.0;
            const double dy = (y + 0.5 - 36.0) / 30.0;
            const double d = demo::maths::Hypot(dx, dy);
            if (d >= 1.0)
                continue;
            const int32_t level = static_cast<int32_t>(31 - 15 * (1.0 - d) * (1.0 - d) * 1.4);
            if (level < 31)
                indices[static_cast<size_t>(y) * kShadowWidth + x] =
                    static_cast<uint8_t>(std::max(level, 8) << 3);
        }
    return demo::WriteFile(game / "gfx" / "interface" / "frontend" / "shield_shadow.bmp",
                           demo::MakeBmp8(kShadowWidth, kShadowHeight, indices, GreyRamp()));
}

// The box behind each number field of the victory panel, two frames side
// by side: 0 the active field (a bright rim), 1 an inactive one.
bool WriteEditBox(const std::filesystem::path& game) {
    constexpr int32_t w = 78;
    constexpr int32_t h = 26;
    std::vector<demo::Rgb> pixels(static_cast<size_t>(2 * w) * h);
    for (int32_t frame = 0; frame < 2; ++frame) {
        const demo::Rgb rim = frame == 0 ? demo::Rgb{236, 196, 96} : demo::Rgb{120, 92, 48};
        const demo::Rgb dark{24, 16, 8};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                const bool shade = x < 4 || y < 4;
                pixels[static_cast<size_t>(y) * 2 * w + frame * w + x] =
                    edge ? rim : (shade ? demo::Rgb{12, 8, 4} : dark);
            }
    }
    return demo::WriteFile(game / "gfx" / "interface" / "frontend" / "editbox.bmp",
                           demo::MakeBmp24(2 * w, h, pixels));
}

// The nation cards: 240 x 112, parchment with a dark rim, four icons at the
// rows of the figures (y 18, 42, 66, 90; the figures stand at x 55) and a
// banner of the nation's colours on the right.
struct Card {
    const char* file;
    demo::Rgb field;
    demo::Rgb charge;
};

const Card kCards[] = {
    {"shield_avr.bmp", {32, 62, 168}, {222, 180, 48}},
    {"shield_brn.bmp", {188, 26, 32}, {236, 236, 226}},
    {"shield_nse.bmp", {30, 110, 60}, {236, 236, 226}},
    {"shield_nsw.bmp", {110, 40, 120}, {222, 180, 48}},
    // The Frost Marches (tools/scenarios/DemoFrostMarches.cpp).
    {"shield_frm.bmp", {70, 120, 170}, {240, 244, 250}},
    {"shield_grh.bmp", {96, 96, 104}, {222, 180, 48}},
};

} // namespace

bool demo::WriteNationCard(const std::filesystem::path& path, Rgb field, Rgb charge) {
    constexpr int32_t w = 240;
    constexpr int32_t h = 112;
    demo::ColourTable colours{};
    colours[0] = {0, 255, 0};
    colours[1] = {0, 0, 0};
    colours[2] = {70, 48, 24};    // rim and ink
    colours[3] = {214, 190, 140}; // parchment
    colours[4] = {196, 170, 120}; // parchment shade
    colours[5] = field;
    colours[6] = charge;
    colours[7] = {150, 150, 150}; // stone
    colours[8] = {222, 180, 48};  // gold
    colours[9] = {120, 80, 40};   // wood
    demo::Sheet sheet(w, h);
    sheet.FillRect(0, 0, w, h, 2);
    for (int32_t y = 2; y < h - 2; ++y)
        for (int32_t x = 2; x < w - 2; ++x)
            sheet.Set(x, y, ((x * 3 + y * 7) % 13) < 3 ? 4 : 3);
    // The icons: a tower, a hut, a crate, a coin.
    sheet.FillRect(20, 20, 34, 36, 7);
    sheet.FillRect(18, 18, 22, 22, 7);
    sheet.FillRect(26, 18, 30, 22, 7);
    sheet.FillRect(32, 18, 36, 22, 7);
    sheet.FillRect(25, 28, 29, 36, 2);
    for (int32_t i = 0; i < 8; ++i)
        sheet.FillRect(27 - i, 42 + i, 29 + i, 43 + i, 9);
    sheet.FillRect(20, 50, 36, 60, 9);
    sheet.FillRect(25, 53, 30, 60, 2);
    sheet.FillRect(18, 68, 38, 82, 9);
    sheet.Line(18, 68, 37, 81, 1, 2);
    sheet.Line(37, 68, 18, 81, 1, 2);
    sheet.FillDisc2(56, 196, 18, 8);
    sheet.FillDisc2(56, 196, 10, 2);
    sheet.FillDisc2(56, 196, 8, 8);
    // The banner on its pole.
    sheet.FillRect(150, 10, 153, 104, 9);
    sheet.FillRect(153, 14, 226, 66, 5);
    for (int32_t i = 0; i < 12; ++i)
        sheet.FillRect(153 + i * 6, 66, 153 + i * 6 + 3, 70, 5);
    sheet.FillDisc2(2 * 189, 2 * 40, 30, 6);
    sheet.FillDisc2(2 * 189, 2 * 40, 18, 5);
    sheet.FillDisc2(2 * 189, 2 * 40, 10, 6);
    // A plain picture of its own colours (24 bits), not tied to a palette.
    std::vector<demo::Rgb> pixels;
    pixels.reserve(sheet.indices.size());
    for (uint8_t index : sheet.indices)
        pixels.push_back(colours[index]);
    return demo::WriteFile(path, demo::MakeBmp24(w, h, pixels));
}

namespace {

bool WriteCards(const std::filesystem::path& game) {
    bool ok = true;
    for (const Card& card : kCards)
        ok = demo::WriteNationCard(game / "gfx" / "scenarios" / card.file, card.field,
                                   card.charge) &&
             ok;
    return ok;
}

// The Narrow Sea: the Amber Coast's world under a header that fixes the
// options and the game type and names an option file; and a saved game of
// it whose first nation the default player holds.
const char kNarrowSeaHeader[] = R"(header = {
    name = "The Narrow Sea"
    desc = "scenarios\the_narrow_sea.txt"
    picture = "gfx\scenarios\amber_coast.bmp"
    optionfile = "scenarios\the_narrow_sea.cfg"
    startyear = 1560
    endyear = 1620
    optionmode = 1
    set_ai_aggresive = 3
    set_difficulty = 1
    set_gamespeed = 4
    set_fow = 1
    set_rand_events = 0
    set_hist_events = 1
    set_conq_capital = 1
    set_missions = 1
    set_basevp = 1
    gametype = 1
    ENG = {
        desc = "NARROWSEA_ENG_HISTORY"
        picture = "gfx\scenarios\shield_nse.bmp"
        countrytactics = "NARROWSEA_ENG_STRATEGY"
        missioncountry = "NARROWSEA_ENG_MISSION"
        missiontactics = "NARROWSEA_ENG_MISSIONTACTICS"
        countrydifficulty = 2
        countryeconomy = 4
        countrymilitary = 2
        countrydiplomacy = 3
        numcities = 3
        numcolonies = 0
        numtradingposts = 1
        numgold = 250
        missiontype = 1
PLAYERNAME    }
    FRA = {
        desc = "NARROWSEA_FRA_HISTORY"
        picture = "gfx\scenarios\shield_nsw.bmp"
        countrytactics = "NARROWSEA_FRA_STRATEGY"
        missioncountry = "NARROWSEA_FRA_MISSION"
        missiontactics = "NARROWSEA_FRA_MISSIONTACTICS"
        countrydifficulty = 4
        countryeconomy = 2
        countrymilitary = 5
        countrydiplomacy = 1
        numcities = 2
        numcolonies = 1
        numtradingposts = 0
        numgold = 120
        missiontype = 2
    }
}
)";

// The Amber Coast as written, without its header: everything from its
// "globaldata".
bool AmberCoastBody(const std::filesystem::path& game, std::string& body) {
    std::ifstream in(game / "scenarios" / "amber_coast.ovg", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("globaldata");
    if (at == std::string::npos)
        return false;
    body = text.substr(at);
    return true;
}

std::string WithPlayer(const char* player) {
    std::string header = kNarrowSeaHeader;
    const std::string line =
        player ? std::string("        playername = \"") + player + "\"\n" : std::string();
    header.replace(header.find("PLAYERNAME"), 10, line);
    return header;
}

bool WriteNarrowSea(const std::filesystem::path& game) {
    std::string body;
    if (!AmberCoastBody(game, body))
        return false;
    // The option file: the default settings block with the options of the
    // header (format 272, 620 bytes, 151 notice types).
    std::vector<uint8_t> block(620, 0);
    auto put = [&block](size_t offset, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, 272);
    put(4, 620);
    put(8, 151);
    for (size_t i = 0; i < 151; ++i)
        block[12 + i] = 1;
    const uint32_t options[14] = {3, 1, 4, 1, 0, 1, 1, 1, 1, 128, 1, 0, 1, 1};
    for (size_t i = 0; i < 14; ++i)
        put(564 + 4 * i, options[i]);
    std::string saved = WithPlayer("Avaris : Player");
    saved.insert(saved.find("    ENG"), "    saved = yes\n");
    return demo::WriteFile(game / "scenarios" / "the_narrow_sea.ovg",
                           WithPlayer(nullptr) + "\n" + body) &&
           demo::WriteFile(game / "scenarios" / "the_narrow_sea.txt",
                           std::string("Two crowns watch each other across a narrow sea.")) &&
           demo::WriteFile(game / "scenarios" / "the_narrow_sea.cfg", block) &&
           demo::WriteFile(game / "scenarios" / "save games" / "narrow_sea_saved.ovg",
                           saved + "\n" + body);
}

const demo::DemoWriter kFlareWriter("gfx/interface/frontend/shield_flare.bmp", &WriteFlare);
const demo::DemoWriter kShadowWriter("gfx/interface/frontend/shield_shadow.bmp",
                                     &WriteShieldShadow);
const demo::DemoWriter kEditBoxWriter("gfx/interface/frontend/editbox.bmp", &WriteEditBox);
const demo::DemoWriter kCardWriter("gfx/scenarios/shield_avr.bmp", &WriteCards);
const demo::DemoWriter kNarrowSeaWriter("scenarios/the_narrow_sea.ovg", &WriteNarrowSea);

const demo::DemoText kSetupTexts[] = {
    {"FEVIC_HEADER", "Victory Conditions"},
    {"FEVIC_STANDARD", "Standard"},
    {"FEVIC_STANDARD_DESC", "The game ends in the year"},
    {"FEVIC_STANDARD_LOG", "Victory: the game ends in %d."},
    {"FEVIC_SUPREMACY", "Supremacy"},
    {"FEVIC_SUPREMACY_DESC", "The first nation to reach the points"},
    {"FEVIC_SUPREMACY_LOG", "Victory: supremacy at %d points."},
    {"FEVIC_DEATHMATCH", "Deathmatch"},
    {"FEVIC_DEATHMATCH_DESC", "Hold this many provinces"},
    {"FEVIC_DEATHMATCH_LOG", "Victory: deathmatch at %d provinces."},
    {"FEVIC_MISSION", "Mission"},
    {"FEVIC_MISSION_DESC", "Fulfil the missions of your crown before its rivals."},
    {"FEVIC_MISSION_LOG", "Victory: by missions."},
    {"FESTR_SCENARIOS", "Scenarios"},
    {"FESTR_SAVEDGAMES", "Saved Games"},
    {"FESTR_NOSCENARIO", "Choose a scenario or a saved game."},
    {"FESTR_NOCOUNTRY", "Choose a nation from the shields above."},
    {"FESTR_HISTORICALINFO", "History"},
    {"FESTR_STRATEGY", "Strategy"},
    {"FESTR_DIFFICULTY", "Difficulty"},
    {"FESTR_ECONOMY", "Economy"},
    {"FESTR_MILITARY", "Military"},
    {"FESTR_DIPLOMACY", "Diplomacy"},
    {"FE_STAT1", "Poor"},
    {"FE_STAT2", "Weak"},
    {"FE_STAT3", "Fair"},
    {"FE_STAT4", "Good"},
    {"FE_STAT5", "Great"},
    {"FECLI_HOSTSET1", "Option %s "},
    {"FECLI_HOSTSET2", "is now %s."},
    {"AMBERCOAST_AVR_HISTORY",
     "Avaris keeps the western shore of the Ambersea and the amber it yields. Its towns "
     "are rich, its fleet small, its neighbours hungry."},
    {"AMBERCOAST_AVR_STRATEGY", "Hold the straits with your fleet."},
    {"AMBERCOAST_BRN_HISTORY",
     "Brenmark is a land of farms and levies on the eastern shore, long jealous of the "
     "amber trade across the water."},
    {"AMBERCOAST_BRN_STRATEGY", "Raise regiments and march on the coast."},
    {"NARROWSEA_ENG_HISTORY",
     "The island crown holds the northern shore and the tolls of the narrow sea. Its "
     "merchants prosper while its captains keep the straits."},
    {"NARROWSEA_ENG_STRATEGY",
     "Keep the fleet together, guard the ports and let trade pay for the war."},
    {"NARROWSEA_ENG_MISSION", "The crown asks you to command the straits by the year's end."},
    {"NARROWSEA_ENG_MISSIONTACTICS", "Sink or drive off every hostile fleet in the narrow sea."},
    {"NARROWSEA_FRA_HISTORY",
     "The mainland kingdom counts many regiments and few ships. Its lords look across the "
     "water at the rich island towns."},
    {"NARROWSEA_FRA_STRATEGY", "Raise regiments early and strike before the island's fleet grows."},
    {"NARROWSEA_FRA_MISSION", "The king wants a foothold on the far shore."},
    {"NARROWSEA_FRA_MISSIONTACTICS", "Carry an army over the water and take a coastal town."},
};

} // namespace
