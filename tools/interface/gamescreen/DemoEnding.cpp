// What frames a game: the hint popup's check box and texts, the keyed
// popups' texts, the briefing, resume and end popups' texts, the realms'
// mission information, the tabs and texts of the victory-points table and
// the end screens' texts.
//   gfx\interface\btn_kryssruta_small.bmp: four 16 x 16 frames (empty,
//     pointer over, checked, disabled);
//   gfx\interface\frontend\btn_radio_flik.bmp and btn_radio_flik_2.bmp:
//     four 96 x 28 frames of a tab (plain, over, chosen, disabled); the
//     second is the gilded tab of the total.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

// The in-memory picture both writers below draw on: they create it filled with the key colour,
// paint the frames side by side from left to right and hand the bytes from Bmp to demo::WriteFile.
// Pixels lie row by row from the top, so (x, y) sits at y * width + x. The vector is sized once
// from width and height, and a change to one of the three without the others breaks that index.
struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    void Set(int32_t x, int32_t y, Rgb colour) {
        // Points outside the picture are dropped, so a shape may overlap its outer edge. The test
        // knows nothing of frames: a stroke that runs past its own frame lands in the neighbouring
        // one.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = colour;
    }
    // Right and bottom are exclusive, so the painted width is right - left, and an empty or
    // reversed rectangle paints nothing.
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    // Takes the same exclusive bounds as Fill and draws one pixel wide just inside them, so a Fill
    // and a Border with equal arguments cover the same rectangle.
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

// No drawing colour of these pictures equals this one, so a pixel that still holds it was left
// undrawn. A new colour has to differ from it too.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kGold{230, 185, 70};
constexpr Rgb kPaleGold{250, 225, 150};
constexpr Rgb kDark{40, 28, 18};
// Disabled frames take this grey for their edge in place of gold. The inside of a disabled check
// box is kDarkGrey, while a disabled tab has its own grey in the leather table.
constexpr Rgb kGrey{110, 110, 110};
constexpr Rgb kDarkGrey{60, 60, 60};

// The check box: a dark square with a gold edge; checked, a gold cross.
bool WriteCheckBox(const std::filesystem::path& game) {
    constexpr int32_t kSide = 16;
    Canvas c(4 * kSide, kSide, kKey);
    for (int32_t frame = 0; frame < 4; ++frame) {
        // The frames share one row of a 64 x 16 picture; frame 2, the checked one, covers columns
        // 32 to 47.
        const int32_t left = frame * kSide;
        const bool disabled = frame == 3;
        // The inset of one pixel leaves a ring of key colour round each box. Frame 1 starts at
        // column 16 and paints columns 17 to 30, so two key columns part it from the next box.
        c.Fill(left + 1, 1, left + kSide - 1, kSide - 1, disabled ? kDarkGrey : kDark);
        // Drawn after the fill, because the edge lies on the outermost pixels of the same
        // rectangle and would be painted over in the other order.
        c.Border(left + 1, 1, left + kSide - 1, kSide - 1,
                 disabled ? kGrey : (frame == 1 ? kPaleGold : kGold));
        if (frame == 2)
            for (int32_t i = 4; i < kSide - 4; ++i)
                for (int32_t t = 0; t < 2; ++t) {
                    // The falling stroke, two pixels wide: at row 4 it covers columns 4 and 5 of
                    // the frame, at row 11 columns 11 and 12, which stays clear of the edge at
                    // column 14.
                    c.Set(left + i + t, i, kPaleGold);
                    // The same stroke mirrored, column c becoming 15 - c: at row 4 it covers
                    // columns 11 and 10.
                    c.Set(left + kSide - 1 - i - t, i, kPaleGold);
                }
    }
    return demo::WriteFile(game / "gfx" / "interface" / "btn_kryssruta_small.bmp", c.Bmp());
}

// A tab: a rounded leather top, brighter when chosen; the total's tab has
// a double gold edge.
void Tab(Canvas& c, int32_t left, int32_t w, int32_t h, int32_t frame, bool gilded) {
    // Indexed by frame, so frame must lie between 0 and 3.
    const Rgb leather[4] = {{92, 52, 26}, {120, 72, 36}, {150, 96, 44}, {70, 70, 70}};
    const Rgb edge = frame == 3 ? kGrey : kGold;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Cuts a small triangle off each upper corner: three pixels in row 0, two in row 1,
            // one in row 2. Those pixels are skipped rather than painted, so they keep the key
            // colour from the canvas.
            const bool corner = (y < 3 && (x < 3 - y || x >= w - 3 + y));
            if (!corner)
                c.Set(left + x, y, leather[frame]);
        }
    // The top edge stops short of the cut corners, and the sides below start at row 3, under them.
    for (int32_t x = 3; x < w - 3; ++x)
        c.Set(left + x, 0, edge);
    for (int32_t y = 3; y < h; ++y) {
        c.Set(left, y, edge);
        c.Set(left + w - 1, y, edge);
    }
    // These diagonals close the edge across the cuts. On the left they run through (3, 0), (2, 1)
    // and (1, 2), the first leather pixel of each row, and so link the top edge to the side that
    // begins at (0, 3).
    for (int32_t i = 0; i < 3; ++i) {
        c.Set(left + 3 - i, i, edge);
        c.Set(left + w - 4 + i, i, edge);
    }
    // The second line runs two pixels in from the first, with one pixel of leather between them,
    // and takes the frame's own edge colour, so it turns grey with the disabled frame.
    if (gilded) {
        for (int32_t x = 4; x < w - 4; ++x)
            c.Set(left + x, 2, edge);
        for (int32_t y = 4; y < h; ++y) {
            c.Set(left + 2, y, edge);
            c.Set(left + w - 3, y, edge);
        }
    }
    // The chosen tab gets no bottom line: its leather runs down to the last row between the two
    // sides, so it looks open below while the other three are closed off.
    if (frame != 2)
        for (int32_t x = 0; x < w; ++x)
            c.Set(left + x, h - 1, edge);
}

bool WriteTabs(const std::filesystem::path& game) {
    constexpr int32_t kTabWidth = 96;
    constexpr int32_t kTabHeight = 28;
    const std::filesystem::path folder = game / "gfx" / "interface" / "frontend";
    bool ok = true;
    // Each pass starts from a fresh canvas of four frames, so nothing of the plain tab shows
    // through in the gilded one.
    for (const bool gilded : {false, true}) {
        Canvas c(4 * kTabWidth, kTabHeight, kKey);
        // The step between frames equals the tab's width, which puts frame 2 at columns 192 to 287
        // of 384. Tab itself draws from left to left + w - 1, so the frames do not touch each
        // other's pixels.
        for (int32_t frame = 0; frame < 4; ++frame)
            Tab(c, frame * kTabWidth, kTabWidth, kTabHeight, frame, gilded);
        // The write stands before && ok on purpose: with the operands swapped, a failure of the
        // first file would skip the second. The result is true when both were written.
        ok = demo::WriteFile(folder / (gilded ? "btn_radio_flik_2.bmp" : "btn_radio_flik.bmp"),
                             c.Bmp()) &&
             ok;
    }
    return ok;
}

const demo::DemoWriter kCheckBoxWriter("gfx/interface/btn_kryssruta_small.bmp", &WriteCheckBox);
// The string is the common beginning of both file names that WriteTabs produces, without suffix or
// extension; the check box writer above names its one file in full. Renaming a file means changing
// both places.
const demo::DemoWriter kTabsWriter("gfx/interface/frontend/btn_radio_flik", &WriteTabs);

// Long hints are split into adjacent literals, which the compiler joins into one text, so the
// space before each break has to stay or two words run together.
const demo::DemoText kHintTexts[] = {
    {"HINT_HEADER", "A hint from the chancellery"},
    {"HINT_SHOWHINTS", "Show hints when a game begins"},
    {"HINT_BTN_CLOSE", "Close"},
    {"HINT_BTN_NEXT", "Next"},
    {"HINT_BTN_PREVIOUS", "Previous"},
    {"HINT_1", "Right-click a province of your own to see what it yields and what it could "
               "build."},
    {"HINT_2", "A full treasury wins no wars: keep the budget sliders moving as your needs "
               "change."},
    {"HINT_3", "Merchants in a centre of trade earn every month. The more of them you keep "
               "there, the larger your share."},
    {"HINT_4", "Stability is slow to win and quick to lose. Think twice before a war "
               "without a cause."},
    {"HINT_5", "Colonists settle land no one owns. Send them where your explorers have "
               "been."},
};

// The title and the headline of a question have the room of one line each
// (the dialog grows with the lines below them): the question itself stands
// under the headline.
const demo::DemoText kKeyedTexts[] = {
    {"QUIT_HEADER", "Leave the game"},
    {"QUIT_1", "Are you sure?"},
    {"QUIT_2", "What has not been saved is lost. Leave the game now?"},
    {"QUIT_BTN1", "Leave"},
    {"QUIT_BTN2", "Stay"},
    {"QUITHOST_HEADER", "Leave the game"},
    {"QUITHOST_1", "Are you sure?"},
    // True also of a host whose guests have all gone.
    {"QUITHOST_2", "You are the host: when you leave, the game ends for every player still in it."},
    {"QUITHOST_BTN1", "End the game"},
    {"QUITHOST_BTN2", "Stay"},
    {"QUITCLIENT_HEADER", "Leave the game"},
    {"QUITCLIENT_1", "Are you sure?"},
    {"QUITCLIENT_2", "The others play on without you. Leave the game now?"},
    {"QUITCLIENT_BTN1", "Leave"},
    {"QUITCLIENT_BTN2", "Stay"},
};

// The briefing of each game type, its goal texts and the resume texts. The
// briefing opens every game, a new one and a saved one loaded alike: its
// words announce no new reign.
const demo::DemoText kBriefingTexts[] = {
    {"STANDARDGAME_HEADER", "Your reign"},
    {"STANDARDGAME_1", "The crown is yours."},
    {"STANDARDGAME_2", "Your neighbours watch and wait"},
    {"STANDARDGAME_3", "The chronicle closes on %s."},
    {"STANDARDGAME_4", ""},
    {"VICTORYGAME_HEADER", "The race for glory"},
    {"VICTORYGAME_1", "The crown is yours."},
    {"VICTORYGAME_2", "Glory goes to the swift"},
    {"VICTORYGAME_3", "The first realm to earn %d victory points wins."},
    {"VICTORYGAME_4", ""},
    {"DEATHMATCH_HEADER", "No quarter"},
    {"DEATHMATCH_1", "The crown is yours."},
    {"DEATHMATCH_2", "Only land counts now"},
    {"DEATHMATCH_3", ""},
    {"DEATHMATCH_4", ""},
    {"SCENARIOMISS_HEADER", "A realm with a purpose"},
    {"SCENARIOMISS_1", "The crown is yours."},
    {"SCENARIOMISS_2", "Every realm has its task"},
    {"SCENARIOMISS_3", ""},
    {"SCENARIOMISS_4", ""},
    {"SCENARIO_STANDSUP_INFO1", "The realm with the most victory points wins."},
    {"SCENARIO_STANDSUP_MISSION", "Missions from the court add to your points."},
    {"SCENARIO_STANDSUP_BASEVP", "Every realm begins with points of its own."},
    {"SCENARIO_F1INFO", "F1 shows these goals again."},
    {"SCENARIO_DEATHMATCH_INFO1", "The first realm to hold %d provinces wins."},
    {"SCENARIO_DEATHMATCH_INFO2", "Lose your last province and your game is over."},
    {"SCENARIOMISS_5", "The realms and their rulers:\\n%s"},
    {"BOX_BUTTON", "Begin"},
    {"STANDARDGAME_INFO_HEADER", "The goal of this game"},
    {"STANDARDGAME_INFO_1", "The realm with the most victory points wins."},
    {"STANDARDGAME_INFO_2", "The chronicle closes on %s."},
    {"VICTORYGAME_INFO_HEADER", "The goal of this game"},
    {"VICTORYGAME_INFO_1", "The race for glory."},
    {"VICTORYGAME_INFO_2", "The first realm to earn %d victory points wins."},
    {"DEATHMATCH_INFO_HEADER", "The goal of this game"},
    {"DEATHMATCH_INFO_1", "No quarter."},
    {"DEATHMATCH_INFO_2", "The first realm to hold %d provinces wins."},
    {"SCENARIOMISS_INFO_HEADER", "The goal of this game"},
    {"SCENARIOMISS_INFO_1", "A realm with a purpose."},
    {"SCENARIOMISS_INFO_2", "Fulfil the mission of your realm before any other."},
    {"RESUME_BUTTON", "Back to the game"},
    {"MISSION_INFORMATION", "Mission Information"},
};

// A realm's mission in a mission game, by the mission's kind, told to the
// realm played here ("_YOUR") and of the others ("_OTHER").
const demo::DemoText kMissionInformationTexts[] = {
    {"CONQUER_YOUR", "Our realm must conquer %s."},
    {"CONQUER_OTHER", "This realm must conquer %s."},
    {"HOLD_YOUR", "Our realm must hold %s to the end."},
    {"HOLD_OTHER", "This realm must hold %s to the end."},
    {"COLONIZE_YOUR", "Our realm must settle %s in the name of %s."},
    {"COLONIZE_OTHER", "This realm must settle %s in the name of %s."},
    {"DEFEAT_YOUR", "Our realm must defeat %s."},
    {"DEFEAT_OTHER", "This realm must defeat %s."},
    {"MONOPOLY_YOUR", "Our realm must hold a monopoly of trade."},
    {"MONOPOLY_OTHER", "This realm must hold a monopoly of trade."},
    {"COLOEMPIRE_YOUR", "Our realm must build an empire of colonies."},
    {"COLOEMPIRE_OTHER", "This realm must build an empire of colonies."},
    {"TRADEEMPIRE_YOUR", "Our realm must build an empire of trade."},
    {"TRADEEMPIRE_OTHER", "This realm must build an empire of trade."},
    {"CATHOLIC_YOUR", "Our realm must bring every land to its faith."},
    {"CATHOLIC_OTHER", "This realm must bring every land to its faith."},
    {"CONTROLL_YOUR", "Our realm must control %s."},
    {"CONTROLL_OTHER", "This realm must control %s."},
};

// The FINVP_ and VP_ keys are separate entries even where their words agree: Diplomacy and
// Missions stand under both, so a change of wording has to be made twice to keep them alike. The
// %t in END_GOOD_1 is stored as it stands; nothing here fills it in.
const demo::DemoText kEndTexts[] = {
    {"END_GOOD_HEADER", "Victory"},
    {"END_GOOD_1", "The chroniclers sing of you, %t."},
    {"END_GOOD_2", "No realm stands higher than yours."},
    {"END_BAD_HEADER", "The game is over"},
    {"END_BAD_1", "Another realm has the last word."},
    {"END_BAD_2", "The chroniclers will be kind, perhaps."},
    {"END_BUTTON", "To the chronicle"},
    {"FINVP_MILITARY", "Military"},
    {"FINVP_RESOURCE", "Resources"},
    {"FINVP_DIPLOMACY", "Diplomacy"},
    {"FINVP_MISSION", "Missions"},
    {"FINVP_TOTAL", "Total"},
    {"VP_PEACE", "Peace"},
    {"VP_BATTLE", "Battles"},
    {"VP_ECONOMY", "Economy"},
    {"VP_DISCOVERIES", "Discoveries"},
    {"VP_ESTABLISHMENT", "Establishment"},
    {"VP_DIPLOMACY", "Diplomacy"},
    {"VP_MISSION", "Missions"},
    {"VP_DEATHMATCH", "Provinces"},
    {"VP_TOTAL", "Victory points"},
    {"VP_COUNTRY", "Realm"},
    {"AICONTROLL", "Computer"},
};

} // namespace
