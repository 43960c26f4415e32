// The interface buttons of the game screen, drawn here:
//   config\buttons.txt: one block for each of the 99 button names, of the
//   kinds "press", "hold", "lighted" and "generic", with hotkeys, tooltip
//   keys, shadows and the "up" lists of the radio-like sets;
//   gfx\interface\button area\btn_round.bmp and btn_square.bmp: the button
//   faces, four frames of 32 x 32 (plain, over, down, disabled);
//   gfx\interface\button area\icon_<id>.bmp: each button's symbol, 32 x 32
//   on the colour key; empty.bmp: a key-only picture for text buttons;
//   gfx\interface\piw\buildings\btn_<name>.bmp: the lighted buttons, 8-bit
//   over the default palette;
//   the tooltip and label texts.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

// Every picture built here starts filled with this colour, and pixels that no shape covers keep
// it. A drawn colour must therefore never equal it, or that part would count as outside the shape.
constexpr Rgb kKey{0, 255, 0};
constexpr int32_t kFace = 32;
// The siege window's three orders stand in the row below its troop table,
// which leaves room for smaller faces only.
constexpr int32_t kSmallFace = 22;

// ButtonsFile picks btn_small.bmp by this test and FaceSize picks the symbol's size by it, so the
// face and the symbol of one button stay the same size.
bool IsSiegeOrder(int32_t id) {
    return id == 17 || id == 18 || id == 19;
}

// The sidebar's foot row (zoom in, settings, zoom out) stands 21 to 29
// pixels above the screen's bottom edge: its faces are small enough to end
// above the frame's bottom rule (the last 3 rows), whole on the screen.
constexpr int32_t kFootFace = 18;

// Zoom in, zoom out and settings. As with the siege orders, the choice of face and the size of the
// symbol both hang on this one test.
bool IsSidebarFoot(int32_t id) {
    return id == 6 || id == 7 || id == 48;
}

// Must agree with the face that ButtonsFile names: 22 goes with btn_small.bmp, 18 with
// btn_foot.bmp and 32 with the round and square faces. The two special groups share no id, so the
// order of the tests does not matter.
int32_t FaceSize(int32_t id) {
    return IsSiegeOrder(id) ? kSmallFace : IsSidebarFoot(id) ? kFootFace : kFace;
}

// The kind decides three things together: the keyword that opens the block, which picture lines
// the block holds, and which picture WriteButtons draws for it.
enum class Kind { Press, Hold, Lighted, Generic };

// The table fills this by position, so the order of the fields matters: a field put in the middle
// would shift the values of the rows. Rows may stop early and take the defaults for the rest.
struct ButtonSpec {
    // Not an index into the table, since 10 and 11 are not used. It also names the symbol's file
    // and sets its colour, shape and size, so a new number gives the button a new look.
    int32_t id;
    // Joined to BUTTON_, BTNT_, BTNB_ and BTNL_ to form the keys, and put in lower case for the
    // picture file of a lighted button.
    const char* name;  // after "BUTTON_"
    const char* label; // the upper tooltip line (and a generic button's text)
    Kind kind = Kind::Press;
    // When null, the block gets no shortcut line at all.
    const char* shortcut = nullptr;
    bool shadow = false;
    // Ids of the other buttons in the same set. Each member lists the rest but not itself: 60 has
    // {61, 62}, 61 has {60, 62} and 62 has {60, 61}. A button added to a set must be entered in
    // all its partners' lists.
    std::vector<int32_t> up = {};
    const char* lowerText = nullptr; // the second tooltip line, when there is one
};

// The one source for the configuration, the texts and the pictures. The table is a static inside
// the function, built on the first call, so it is ready even when kButtonTexts asks for it during
// static initialisation.
const std::vector<ButtonSpec>& Buttons() {
    static const std::vector<ButtonSpec> buttons = {
        {0, "LOCATE_ARMIES", "Next army", Kind::Press, "a"},
        {1, "LOCATE_NAVIES", "Next fleet", Kind::Press, "n"},
        {2, "LOCATE_CONQUISTADORS", "Next conquistador"},
        {3, "LOCATE_EXPLORERS", "Next explorer"},
        {4, "LOCATE_COLONIES", "Next colony"},
        {5, "LOCATE_TP", "Next trading post"},
        {6, "ZOOM_IN", "Zoom in", Kind::Hold, "f2", true, {}, "Hold to keep zooming"},
        {7, "ZOOM_OUT", "Zoom out", Kind::Hold, "f3", true, {}, "Hold to keep zooming"},
        {8, "SHOW_ALL", "Show every unit", Kind::Press, nullptr, false, {9}},
        {9, "SHOW_OWN", "Show own units", Kind::Press, nullptr, false, {8}},
        {12, "SPLIT_ARMY", "Split in two", Kind::Press, nullptr, true},
        {13, "CREATE_DETACHMENT", "Detach a force", Kind::Press, nullptr, true},
        {14, "CREATE_UNIT", "New unit", Kind::Press, nullptr, true},
        {15, "REORGANISE_ARMY", "Reorganise", Kind::Press, nullptr, true},
        {16, "DISBAND_ARMY", "Disband", Kind::Press, "del", true},
        {17, "ASSAULT", "Assault the fortress", Kind::Press, nullptr, true},
        {18, "DETACH_SIEGE", "Leave a siege force", Kind::Press, nullptr, true},
        {19, "CREATE_COVER", "Leave a covering force", Kind::Press, nullptr, true},
        {20, "MERGE", "Merge units", Kind::Press, "m", true},
        {21, "UNLOAD_ARMY", "Unload the armies", Kind::Press, "u", true},
        {22, "EXPAND_FORTRESS", "Strengthen the fortress", Kind::Lighted},
        {23, "EXPAND_COLONY", "Send colonists"},
        {24, "BUILD_MANUFACTORY", "Found a manufactory", Kind::Lighted},
        {25, "BUILD_ARMY", "Raise regiments", Kind::Lighted},
        {26, "BUILD_NAVY", "Build ships", Kind::Lighted},
        {27, "LAND_TECHNOLOGY", "Land technology"},
        {28, "NAVAL_TECHNOLOGY", "Naval technology"},
        {29, "DECLARE_WAR_TEMP_CB", "War on a passing pretext"},
        {30, "DECLARE_WAR_CB", "War with a just cause"},
        {31, "DECLARE_WAR_ON_AGAINST", "War against an alliance"},
        {32, "DECLARE_WAR", "Declare war"},
        {33, "OFFER_PEACE", "Offer peace"},
        {34, "BAN_FROM_ALLIANCE", "Expel from the alliance"},
        {35, "DYNASTIC", "Royal marriage"},
        {36, "VASSAL", "Offer vassalage"},
        {37, "MILITARY", "Military alliance"},
        {38, "DISSOLVE_ALLIANCE", "Leave the alliance"},
        {39, "CANCEL_VASSALIZATION", "Release the vassal"},
        {40, "DIPLOMACY_MINISTER", "Court of envoys"},
        {41, "DIPLOMAT", "Send an envoy"},
        {42, "MERCHANT", "Merchants"},
        {43, "COLONIST", "Colonists"},
        {44, "KILL_NATIVES", "Attack the natives", Kind::Press, nullptr, true},
        {45, "PLACE_MERCHANT", "Place a merchant"},
        {46, "SAVE_GAME", "Save the game", Kind::Press, "f5"},
        {47, "LOAD_GAME", "Load a game", Kind::Press, "f9"},
        {48, "GAME_SETTING", "Settings", Kind::Press, "f10"},
        {49, "EXIT_ORVANDEL", "Leave the game", Kind::Press, "esc"},
        {50, "INVEST_IN_STABILITY", "Invest in stability"},
        {51, "INVEST_IN_TRADE_EFFICIENCY", "Invest in trade"},
        {52, "INVEST_IN_PRODUCTION_EFFICIENCY", "Invest in production"},
        {53, "REPAY_LOAN", "Repay a loan"},
        {54, "TAKE_BANK_LOAN", "Take a loan"},
        {55, "RAISE_WAR_TAXES", "War tax"},
        {56, "OFFER_LOAN", "Lend money"},
        {57, "GIFT", "Send a gift"},
        {58, "LOANS", "Loans"},
        // A symbol, as its neighbours: a label would reach past the
        // sidebar's edge from its place near it.
        {59, "VIEW_STATISTICS", "Chronicle", Kind::Press, "f8"},
        {60, "MAPMODE_RESOURCE", "Goods map", Kind::Press, "f4", false, {61, 62}},
        {61, "MAPMODE_POLITICAL", "Political map", Kind::Press, "f6", false, {60, 62}},
        {62, "MAPMODE_NORMAL", "Terrain map", Kind::Press, "f7", false, {60, 61}},
        {63, "CHURCH", "Faith", Kind::Lighted},
        {64, "VP", "Victory points"},
        {65, "MISSION", "Missions"},
        // Each names the window it opens by that window's title.
        {66, "SET_BUDGET", "Treasury"},
        {67, "VIEW_FINANCIAL", "Monthly budget", Kind::Press, nullptr, false, {68, 69}},
        {68, "VIEW_LAND", "Land forces", Kind::Press, nullptr, false, {67, 69}},
        {69, "VIEW_NAVAL", "Sea forces", Kind::Press, nullptr, false, {67, 68}},
        {70, "CANCEL_CONSTRUCTION", "Stop the work"},
        // F1 is the game-information key of the game screen.
        {71, "QUICK_SAVE", "Quick save", Kind::Press},
        {72, "QUICK_LOAD", "Quick load"},
        {73, "SELECT_ALL", "Select all", Kind::Generic},
        {74, "REORGANISE", "Regroup"},
        {75, "VIEW_PROVINCE", "Province"},
        {76, "ENTER_PROVINCE", "Enter the province", Kind::Press, "enter"},
        {77, "PLACE_COLONIST", "Place colonists"},
        {78, "PLACE_TRADER", "Place a trading post"},
        {79, "VIEW_COUNTRY", "Country"},
        {80, "SEND_DIPLOMAT", "Send an envoy there"},
        {81, "ALLOW_TRADE", "Open trade"},
        {82, "REFUSE_TRADE", "Close trade"},
        {83, "VIEW_PORT", "Harbour"},
        {84, "SEND_MERCHANT", "Send a merchant"},
        {85, "VIEW_COT", "Trade centre"},
        {86, "OFFER_A_LOAN", "Offer credit"},
        {87, "BUILD_SHIPYARD", "Shipyard", Kind::Lighted},
        {88, "BUILD_BARRACK", "Barracks", Kind::Lighted},
        {89, "BUILD_BAILIFF", "Bailiff", Kind::Lighted},
        {90, "BUILD_CITYRIGHTS", "Town charter", Kind::Lighted},
        {91, "BUILD_COURTHOUSE", "Courthouse", Kind::Lighted},
        {92, "VIEW_EYR_PAGE", "Open the page", Kind::Generic},
        {93, "PAUSE", "Pause", Kind::Press, "p"},
        {94, "BURN_TP", "Burn the post", Kind::Press, nullptr, true},
        {95, "EDITOR_CITY", "City", Kind::Generic},
        {96, "EDITOR_PORT", "Port", Kind::Generic},
        {97, "EDITOR_UNIT", "Unit", Kind::Generic},
        {98, "EDITOR_MANUFACTORY", "Manufactory", Kind::Generic},
        {99, "EDITOR_TERRAIN", "Terrain", Kind::Generic},
        {100, "EDITOR_DELETE", "Remove", Kind::Generic},
    };
    return buttons;
}

// Press shares the default branch, so every value yields a keyword and the function returns on
// each path.
const char* KindKeyword(Kind kind) {
    switch (kind) {
    case Kind::Hold:
        return "hold";
    case Kind::Lighted:
        return "lighted";
    case Kind::Generic:
        return "generic";
    default:
        return "press";
    }
}

// Works on its own copy and changes only A to Z; digits and underscores stay. BUILD_SHIPYARD
// becomes build_shipyard.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Writes one block per table row, in table order. The file names and text keys are put together
// here a second time, so they must match those that WriteButtons and ButtonTexts build.
std::string ButtonsFile() {
    std::string out = "# The interface buttons of the game screen: one block a button.\n";
    for (const ButtonSpec& b : Buttons()) {
        out += std::string(KindKeyword(b.kind)) + " = {\n";
        out += std::string("\tid = \"BUTTON_") + b.name + "\"\n";
        switch (b.kind) {
        // Here the bitmap is a text key, not a file name; ButtonTexts supplies the label under the
        // same BTNL_ key.
        case Kind::Generic:
            out += std::string("\tbitmap = \"BTNL_") + b.name + "\"\n";
            break;
        // A lighted button has its whole picture as background and no separate symbol. The name
        // follows the same pattern as in WriteButtons, for example btn_build_shipyard.bmp.
        case Kind::Lighted:
            out += "\tbackground = \"btn_" + Lower(b.name) + ".bmp\"\n";
            break;
        // Press and hold buttons get a face and a symbol. The small groups are tested before the
        // division by 3, because 6, 18 and 48 would otherwise take the large round face. Of the
        // others, 9 is round and 8 is square.
        default:
            out += std::string("\tbackground = \"") +
                   (IsSiegeOrder(b.id)    ? "btn_small.bmp"
                    : IsSidebarFoot(b.id) ? "btn_foot.bmp"
                    : b.id % 3 == 0       ? "btn_round.bmp"
                                          : "btn_square.bmp") +
                   "\"\n";
            out += "\tbitmap = \"icon_" + std::to_string(b.id) + ".bmp\"\n";
            break;
        }
        if (b.shortcut)
            out += std::string("\tshortcut = \"") + b.shortcut + "\"\n";
        out += std::string("\tupper = \"BTNT_") + b.name + "\"\n";
        // The lower line is written even without a second text, then with an empty key. The test
        // is the same as in ButtonTexts, so a BTNB_ key named here has a text there.
        out += b.lowerText ? std::string("\tlower = \"BTNB_") + b.name + "\"\n"
                           : std::string("\tlower = \"\"\n");
        // Ids become names by a search through the table, as an id is no index. For button 60 this
        // gives up = { "BUTTON_MAPMODE_POLITICAL", "BUTTON_MAPMODE_NORMAL" }.
        if (!b.up.empty()) {
            out += "\tup = { ";
            for (size_t i = 0; i < b.up.size(); ++i) {
                for (const ButtonSpec& other : Buttons())
                    if (other.id == b.up[i])
                        out += std::string(i ? ", " : "") + "\"BUTTON_" + other.name + "\"";
            }
            out += " }\n";
        }
        out += std::string("\tshadow = ") + (b.shadow ? "yes" : "no") + "\n";
        out += "}\n";
    }
    return out;
}

// The texts: the tooltip line of each button, the second lines and the
// labels of the text buttons.
struct ButtonTexts {
    // Works in two passes: first all the strings, then the rows that take pointers into them. Made
    // in one pass, a later push_back could move the strings and leave earlier rows with stale
    // pointers.
    ButtonTexts() {
        for (const ButtonSpec& b : Buttons()) {
            keys.push_back(std::string("BTNT_") + b.name);
            texts.push_back(b.label);
            if (b.lowerText) {
                keys.push_back(std::string("BTNB_") + b.name);
                texts.push_back(b.lowerText);
            }
            // A generic button's label serves twice: SELECT_ALL gives "Select all" both as the
            // tooltip BTNT_SELECT_ALL and as the button's own text BTNL_SELECT_ALL.
            if (b.kind == Kind::Generic) {
                keys.push_back(std::string("BTNL_") + b.name);
                texts.push_back(b.label);
            }
        }
        // From here on keys and texts must not change, since the rows were given pointers to their
        // characters.
        for (size_t i = 0; i < keys.size(); ++i)
            rows.emplace_back(keys[i].c_str(), texts[i].c_str());
    }
    // Runs parallel to texts: entry i of one belongs to entry i of the other, so both must grow
    // together. Both stand before rows, so they are destroyed after it.
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    std::vector<demo::DemoText> rows;
};

// Lives until the program ends, which keeps the strings behind the rows' pointers alive.
const ButtonTexts kButtonTexts;

// Pixels lie row by row: (x, y) is at y * width + x.
struct Picture {
    Picture(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // Points outside the picture are dropped. The check knows nothing of frames: in a strip, an x
    // beyond its frame would land in the next one.
    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// Brightens or darkens a colour, cutting fractions and stopping at 255. Bronze {150, 104, 46}
// times 1.3 gives {195, 135, 59}. The factor must not be negative, as the result would not fit a
// byte; Face stays between about 0.36 and 1.64.
Rgb Scale(Rgb c, double f) {
    auto ch = [f](uint8_t v) {
        double s = v * f;
        return static_cast<uint8_t>(s > 255 ? 255 : s);
    };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// A face of four frames: plain bronze, lighter when the pointer is over
// it, sunk when down, grey when disabled. Round faces are discs, square
// ones bevelled squares; outside the face lies the colour key.
std::vector<uint8_t> Face(bool round, int32_t size = kFace) {
    // The frames stand side by side, frame n starting at x = n * size, so a 32 pixel face makes a
    // strip of 128 x 32.
    Picture strip(4 * size, size, kKey);
    const Rgb bronze{150, 104, 46};
    const Rgb grey{120, 120, 120};
    for (int32_t frame = 0; frame < 4; ++frame) {
        // Frames 0 and 2 share the plain bronze; only the reversed light below tells the pressed
        // one apart.
        const Rgb base = frame == 3 ? grey : frame == 1 ? Scale(bronze, 1.3) : bronze;
        const bool sunk = frame == 2;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                // Measured from the pixel's centre to the middle of the face, which keeps it
                // symmetrical: at size 32, columns 15 and 16 give -0.5 and 0.5.
                const double dx = x + 0.5 - size / 2.0;
                const double dy = y + 0.5 - size / 2.0;
                bool inside;
                double light; // -1 shadowed edge .. 1 lit edge
                if (round) {
                    // At size 32 the disc reaches to radius 15.5 and the rim from 12.5 outwards is
                    // shaded, the inside being flat. Upper left is lit and lower right dark; on
                    // the diagonal the light comes to about 1.41 either way. The added 0.01 keeps
                    // the divisor above zero.
                    const double r = std::sqrt(dx * dx + dy * dy);
                    inside = r < size / 2.0 - 0.5;
                    light = r > size / 2.0 - 3.5 ? -(dx + dy) / (r + 0.01) : 0.0;
                } else {
                    // Leaves a margin of one pixel in the key colour, then a bevel two pixels
                    // wide. Top and left are tested first, so the corners they share with the dark
                    // sides are lit.
                    inside = x >= 1 && y >= 1 && x < size - 1 && y < size - 1;
                    const bool edge = x < 3 || y < 3 || x >= size - 3 || y >= size - 3;
                    light = edge ? ((x < 3 || y < 3) ? 1.0 : -1.0) : 0.0;
                }
                if (!inside)
                    continue;
                // Swapping the lit and the dark edge makes the face look pressed in.
                if (sunk)
                    light = -light;
                // The light changes the base colour by 45 percent at strength 1: factor 1.45 on a
                // lit bevel, 0.55 on a dark one, 1.0 in the middle.
                strip.Set(frame * size + x, y, Scale(base, 1.0 + 0.45 * light));
            }
    }
    return demo::MakeBmp24(strip.width, strip.height, strip.pixels);
}

// The symbol of a button: one of eight shapes in a colour of its own,
// centred on the key.
std::vector<uint8_t> Icon(int32_t id, int32_t size = kFace) {
    // The shapes have fixed sizes and reach at most 7 pixels from the centre, so they fit even the
    // 18 pixel foot face without scaling. A larger shape would be cut off there.
    Picture icon(size, size, kKey);
    static const Rgb kColours[] = {{250, 240, 210}, {40, 30, 20},   {200, 40, 30},
                                   {40, 90, 180},   {230, 200, 60}, {30, 120, 60}};
    // Colour and shape both follow from the id: 20 gives colour 2 (red) and, from 20 / 6 = 3, the
    // diamond. The pairs repeat after 48 ids, so 0 and 48 share a symbol.
    const Rgb ink = kColours[id % 6];
    const int32_t shape = (id / 6) % 8;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const int32_t dx = x - size / 2;
            const int32_t dy = y - size / 2;
            const int32_t ax = dx < 0 ? -dx : dx;
            const int32_t ay = dy < 0 ? -dy : dy;
            bool on = false;
            switch (shape) {
            case 0:
                on = dx * dx + dy * dy <= 36;
                break; // disc
            case 1:
                on = ax <= 5 && ay <= 5;
                break; // square
            case 2:
                // The half width grows by one every two rows, from a single pixel at dy = -6 to 11
                // pixels at dy = 5.
                on = dy >= -6 && dy <= 5 && ax <= (dy + 6) / 2;
                break; // triangle
            case 3:
                on = ax + ay <= 7;
                break; // diamond
            case 4:
                on = (ax <= 1 && ay <= 7) || (ay <= 1 && ax <= 7);
                break; // cross
            case 5:
                on = ay <= 6 && ax <= 7 && (dx + 8) % 5 < 2;
                // Adding 8 keeps the left operand of % positive, since dx is at least -7 here. Lit
                // columns are dx = -7, -3, -2, 2, 3 and 7.
                break; // bars
            case 6:
                on = dx * dx + dy * dy <= 49 && dx * dx + dy * dy >= 16;
                break; // ring
            default:
                // Both diagonals, with a small diamond that thickens the crossing.
                on = ay <= 6 && ax <= 6 && (ax == ay || ax + ay <= 2);
                break; // star
            }
            if (on)
                icon.Set(x, y, ink);
        }
    return demo::MakeBmp24(icon.width, icon.height, icon.pixels);
}

// A building for the lighted buttons, 40 x 40, in the indices of the default
// palette's 6 x 6 x 6 cube (index 2 + 36 r + 6 g + b).
std::vector<uint8_t> Building(int32_t variant) {
    // The pixels are indices and are written straight into the vector without the bounds check of
    // Picture::Set, so all the coordinates below must stay within 0 to 39.
    constexpr int32_t kSize = 40;
    auto cube = [](int r, int g, int b) { return static_cast<uint8_t>(2 + 36 * r + 6 * g + b); };
    std::vector<uint8_t> pixels(kSize * kSize, cube(1, 2, 1));
    const uint8_t wall = cube(4, 3, 2);
    // Odd variants get a brighter red roof than even ones.
    const uint8_t roof = cube(3 + variant % 2, 1, 1);
    const uint8_t door = cube(1, 1, 0);
    // Six widths of house; a wider one's roof would rise out of the picture.
    const int32_t houseWidth = 18 + 3 * (variant % 6);
    // Centres the house: width 18 starts at column 11, width 33 at column 3.
    const int32_t left = (kSize - houseWidth) / 2;
    for (int32_t y = 18; y < 34; ++y)
        for (int32_t x = left; x < left + houseWidth; ++x)
            pixels[static_cast<size_t>(y * kSize + x)] = wall;
    // The roof climbs from row 17 and loses a pixel on each side per row, starting two pixels
    // beyond the walls. At the greatest width, 33, it has 18 rows and ends exactly on row 0; a
    // width of 36 would need row -2.
    for (int32_t i = 0; i < houseWidth / 2 + 2; ++i)
        for (int32_t x = left - 2 + i; x < left + houseWidth + 2 - i; ++x)
            pixels[static_cast<size_t>((17 - i) * kSize + x)] = roof;
    // Drawn after the wall, because it overwrites part of it.
    for (int32_t y = 26; y < 34; ++y)
        for (int32_t x = kSize / 2 - 2; x < kSize / 2 + 2; ++x)
            pixels[static_cast<size_t>(y * kSize + x)] = door;
    // Only the cube's entries, 2 to 217, are filled in, and the picture uses no others. The six
    // levels are 51 apart, so level 5 gives 255.
    std::array<Rgb, 256> colours{};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours[cube(r, g, b)] = {static_cast<uint8_t>(r * 51),
                                          static_cast<uint8_t>(g * 51),
                                          static_cast<uint8_t>(b * 51)};
    return demo::MakeBmp8(kSize, kSize, pixels, colours);
}

// Of the lighted buttons in the table, only 87 and 88 are not listed, so WriteButtons draws just
// those two. A new lighted button is drawn here unless its id is added.
bool IsProvinceBuilding(int32_t id) {
    for (int32_t building : {22, 24, 25, 26, 63, 89, 90, 91})
        if (id == building)
            return true;
    return false;
}

// Tries every file even after a failure and returns true only if all were written.
bool WriteButtons(const std::filesystem::path& game) {
    bool ok = demo::WriteFile(game / "config" / "buttons.txt", ButtonsFile());
    const std::filesystem::path area = game / "gfx" / "interface" / "button area";
    // The write stands before && ok on purpose: the other way round, one failure would skip all
    // later files.
    ok = demo::WriteFile(area / "btn_round.bmp", Face(true)) && ok;
    ok = demo::WriteFile(area / "btn_square.bmp", Face(false)) && ok;
    ok = demo::WriteFile(area / "btn_small.bmp", Face(true, kSmallFace)) && ok;
    ok = demo::WriteFile(area / "btn_foot.bmp", Face(true, kFootFace)) && ok;
    const Picture empty(kFace, kFace, kKey);
    ok = demo::WriteFile(area / "empty.bmp", demo::MakeBmp24(kFace, kFace, empty.pixels)) && ok;
    // Counts the lighted buttons, including those drawn elsewhere, so skipping one does not change
    // the look of the next. Button 87 gets variant 5, a house 33 wide, and 88 gets variant 6, one
    // 18 wide.
    int32_t variant = 0;
    for (const ButtonSpec& b : Buttons()) {
        // The province window's buildings are drawn with the window
        // (tools/interface/windows/DemoOwnProvinceWindow.cpp).
        if (b.kind == Kind::Lighted && IsProvinceBuilding(b.id))
            ++variant;
        else if (b.kind == Kind::Lighted)
            ok = demo::WriteFile(game / "gfx" / "interface" / "piw" / "buildings" /
                                     ("btn_" + Lower(b.name) + ".bmp"),
                                 Building(variant++)) &&
                 ok;
        else if (b.kind != Kind::Generic)
            ok = demo::WriteFile(area / ("icon_" + std::to_string(b.id) + ".bmp"),
                                 Icon(b.id, FaceSize(b.id))) &&
                 ok;
    }
    return ok;
}

// Names only the configuration file, but the one function also writes the faces, the symbols and
// the lighted pictures.
const demo::DemoWriter kButtonWriter("config/buttons.txt", &WriteButtons);

} // namespace
