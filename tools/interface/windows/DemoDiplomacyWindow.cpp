// The diplomacy window's pictures, drawn here:
//   gfx\interface\iw_drlw.bmp, the window (224 x 344): dark wood with a
//   band for the two views, a field for the country's name and a sunk
//   panel for the list;
//   gfx\interface\iw_draw.bmp, the action panel beside it (224 x 400);
//   gfx\interface\dip_confirmpopup.bmp, the confirmation (300 x 250);
//   gfx\interface\alliance_strip.bmp, the strips' eight signs (8 frames of
//   16 x 16, colour key): a plain bar, rings, crossed swords, a crown, an
//   hourglass, a seal, a banner and a closed gate;
//   and the window's texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

// Paints four interface pictures pixel by pixel in memory and writes them as 24-bit bitmaps, next
// to a table of keyed texts. Each painter starts from a Canvas filled with one colour, lays a
// texture or shapes over it and returns it by value; Bmp() then turns its pixels into file bytes.
// Later strokes overwrite earlier ones, so the order of the drawing calls decides what shows.
// WriteDiplomacyWindow runs all the painters and is reached through the pointer given to kWriter.
// kKey is the strip's background, so no sign should be painted in that exact green.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr Rgb kSilver{196, 196, 206};
constexpr Rgb kRed{170, 36, 30};
constexpr Rgb kBlue{48, 76, 150};

// Pixels lie row by row from the top left, so (x, y) is at y * width + x. Fill and Frame leave out
// their right and bottom edges, while Ring and Line include their outermost points; mixing the two
// conventions shifts a shape by one pixel.
struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb c) {
        // Points off the canvas are dropped here, so the shape helpers can run over an edge
        // without checks of their own. The test must stay ahead of the index, which would
        // otherwise land in another row or outside the vector.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        // Covers l to r - 1 and t to b - 1: Fill(12, 14, 212, 58) paints 200 x 44 pixels. If r <=
        // l or b <= t, nothing is painted.
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    void Ring(int32_t cx, int32_t cy, int32_t outer, int32_t inner, Rgb c) {
        for (int32_t y = cy - outer; y <= cy + outer; ++y)
            for (int32_t x = cx - outer; x <= cx + outer; ++x) {
                // Squared distances avoid a square root. With radii 4 and 3 a pixel is kept when d
                // is 9 to 16: the offset (3, 0) gives 9 and is painted, (2, 2) gives 8 and stays
                // clear. An inner radius of 0 makes a full disc.
                const int32_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d <= outer * outer && d >= inner * inner)
                    Set(x, y, c);
            }
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c) {
        // One step per pixel of the longer axis leaves no gaps. From (2, 2) to (13, 13) there are
        // 11 steps and so 12 points, both ends included. When both ends coincide steps is 0, and
        // max(1, steps) prevents a division by zero while the single point is still set.
        const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= steps; ++i)
            Set(x0 + (x1 - x0) * i / std::max(1, steps), y0 + (y1 - y0) * i / std::max(1, steps),
                c);
    }
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        // Three nested outlines, each one pixel further in: bronze, gold, bronze. They lie wholly
        // inside the given rectangle, so its outer three pixels on each side are overwritten.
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

// Walnut with a slow grain, a little bluer than the province windows'.
Rgb Wood(int32_t x, int32_t y) {
    // The inner sine bends the horizontal bands as x changes. The result stays between 0 and 1,
    // which keeps each blended channel between its two end values and makes a clamp unnecessary.
    const double grain = 0.5 + 0.5 * std::sin(y * 0.17 + std::sin(x * 0.07) * 2.4);
    auto c = [grain](int a, int b) {
        // Blends linearly from a to b: for c(30, 56) a grain of 0 gives 30, 0.5 gives 43 and 1
        // gives 56.
        return static_cast<uint8_t>(std::lround(a + (b - a) * grain));
    };
    return {c(30, 56), c(22, 40), c(18, 30)};
}

Canvas WoodPanel(int32_t w, int32_t h) {
    Canvas c(w, h, kBronze);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            c.Set(x, y, Wood(x, y));
    // The frame comes after the wood, since the loop sets every pixel and would wipe it out.
    c.Frame(0, 0, w, h);
    return c;
}

// The views' band at the top, the country's field, the list's sunk panel
// and the buttons' room.
Canvas Window() {
    Canvas c = WoodPanel(224, 344);
    // Each field is filled first and framed second, with the frame starting two pixels further
    // out. Here the fill begins at x = 12 and the frame's innermost line also falls on x = 12, so
    // the two overlap by one pixel and no wood shows between them. Move both calls together.
    c.Fill(12, 14, 212, 58, {24, 18, 14});
    c.Frame(10, 12, 214, 60);
    c.Fill(12, 66, 212, 110, {20, 24, 34});
    c.Frame(10, 64, 214, 112);
    c.Fill(20, 134, 200, 284, {14, 12, 10});
    c.Frame(18, 132, 202, 286);
    return c;
}

// The action panel: a header field for the counterpart and a long field
// for the rows.
Canvas ActionPanel() {
    Canvas c = WoodPanel(224, 400);
    c.Fill(12, 10, 212, 68, {20, 24, 34});
    c.Frame(10, 8, 214, 70);
    c.Fill(26, 71, 198, 388, {14, 12, 10});
    // This frame starts on row 69, the last row of the header's frame, so the two share one bronze
    // line.
    c.Frame(24, 69, 200, 390);
    return c;
}

// Parchment inside a gilded frame, a wax seal at the top.
Canvas Confirmation() {
    Canvas c(300, 250, {70, 52, 34});
    for (int32_t y = 0; y < 250; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            // n stays between 0 and 1, so red runs from 60 to 82, green from 44 to 60 and blue
            // from 30 to 40. The casts drop the fraction and cannot overflow a byte.
            const double n = 0.5 + 0.5 * std::sin(x * 0.05 + y * 0.031) * std::cos(y * 0.07);
            c.Set(x, y,
                  {static_cast<uint8_t>(60 + 22 * n), static_cast<uint8_t>(44 + 16 * n),
                   static_cast<uint8_t>(30 + 10 * n)});
        }
    c.Frame(0, 0, 300, 250);
    // The second frame is inset by 8 and the first is 3 wide, which leaves a 5 pixel band of
    // parchment between them.
    c.Frame(8, 8, 292, 242);
    c.Ring(150, 22, 10, 0, kRed);
    // The darker ring must follow the red disc, which would cover it.
    c.Ring(150, 22, 6, 5, {120, 20, 16});
    return c;
}

// Eight 16 x 16 signs in a row.
Canvas StripSigns() {
    constexpr int32_t kSize = 16;
    Canvas c(8 * kSize, kSize, kKey);
    for (int32_t f = 0; f < 8; ++f) {
        // Left edge of the sign's cell. Set clips only at the edge of the whole strip, so a shape
        // reaching past l + 15 would spill into the next sign.
        const int32_t l = f * kSize;
        switch (f) {
        case 0: // continuation: a short bar
            c.Fill(l + 6, 7, l + 10, 9, kBronze);
            break;
        case 1: // dynastic: two rings
            c.Ring(l + 6, 8, 4, 3, kGold);
            c.Ring(l + 10, 8, 4, 3, kGold);
            break;
        case 2: // military: crossed swords
            c.Line(l + 2, 2, l + 13, 13, kSilver);
            c.Line(l + 13, 2, l + 2, 13, kSilver);
            // The gold hilts go on after the blades and cover them where they cross row 11.
            c.Fill(l + 3, 11, l + 6, 12, kGold);
            c.Fill(l + 10, 11, l + 13, 12, kGold);
            break;
        case 3: // vassalage: a crown
            c.Fill(l + 3, 9, l + 13, 13, kGold);
            // Each point is two pixels wide and ends where the band starts, at row 9. The last
            // covers columns 11 and 12, flush with the band's right edge.
            for (int32_t p : {3, 7, 11})
                c.Fill(l + p, 4, l + p + 2, 9, kGold);
            break;
        case 4: // temporary claim: an hourglass
            for (int32_t y = 2; y < 14; ++y) {
                // Integer halving narrows the glass towards the middle: row 2 gives 6 / 2 + 1 = 4,
                // so 8 pixels wide; rows 7 to 9 give 1, so 2 wide; row 13 gives 3, so 6 wide.
                const int32_t half = std::abs(8 - y) / 2 + 1;
                c.Fill(l + 8 - half, y, l + 8 + half, y + 1, y < 8 ? kSilver : kGold);
            }
            break;
        case 5: // permanent claim: a seal
            c.Ring(l + 8, 8, 6, 0, kRed);
            c.Ring(l + 8, 8, 3, 2, {110, 20, 16});
            break;
        case 6: // war: a banner on a pole
            c.Fill(l + 3, 2, l + 4, 15, kBronze);
            c.Fill(l + 4, 2, l + 13, 8, kRed);
            break;
        default: // refused trade: a closed gate
            c.Fill(l + 2, 4, l + 14, 14, kBronze);
            for (int32_t p : {4, 7, 10, 13})
                c.Fill(l + p, 4, l + p + 1, 14, kSilver);
            // Drawn last so that the crossbar runs over the upright bars.
            c.Fill(l + 2, 8, l + 14, 9, kBlue);
            break;
        }
    }
    return c;
}

bool WriteDiplomacyWindow(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(folder / "iw_drlw.bmp", Window().Bmp());
    // WriteFile stands left of && so that it runs even after an earlier failure; with ok first,
    // one failed picture would skip the rest. The result is true only if all four writes succeed.
    ok = demo::WriteFile(folder / "iw_draw.bmp", ActionPanel().Bmp()) && ok;
    ok = demo::WriteFile(folder / "dip_confirmpopup.bmp", Confirmation().Bmp()) && ok;
    return demo::WriteFile(folder / "alliance_strip.bmp", StripSigns().Bmp()) && ok;
}

// The path matches the first picture the function writes, though the function makes four; keep the
// two names in step.
const demo::DemoWriter kWriter("gfx/interface/iw_drlw.bmp", &WriteDiplomacyWindow);

// Several texts are fragments with a space at one or both ends, such as "Allied with " and " and
// ", so those spaces matter when rewording. Keep the number, order and kind of the %s and %d marks
// as well, since each stands for a value put in later.
const demo::DemoText kTexts[] = {
    // The window.
    {"HEAD_DIP", "The diplomacy of %s"},
    {"DW_VIEW_ALL", "Alliances and wars"},
    {"DW_VIEW_REL", "Relations"},
    {"DIWROLL_ALL_I", "Alliances"},
    {"DIWROLL_ALL_D", "The wars, alliances, claims and trade refusals of the country."},
    {"DIWROLL_REL_I", "Relations"},
    {"DIWROLL_REL_D", "How the country regards every country it knows."},
    {"DIWROLL_BACK", "Close the diplomacy window."},
    {"DIWROLL_GOTO", "Show the capital of %s on the map."},
    {"BTNREL", "Relation"},
    {"BTNNAT", "Nation"},
    {"BACKTOMAIN", "Back"},
    {"DWGOTO", "Go to"},
    {"DW_OURREL", "Our relation: %s%d"},
    {"NOALLIANCES", "No alliances"},
    {"DIP_CURR_ALL", "Alliances of"},
    {"DIP_CURR_REL", "Relations of"},
    {"DWCLICK1", "Click a country on the map"},
    {"DWCLICK2", "to send it a diplomat."},
    {"DIP_SENDDIPLO", "Send a diplomat to"},
    {"DIP_MODALL", "Treaties"},
    {"DIP_MODREL", "Courtesies"},
    // The strips.
    {"DIRM", "Royal marriage with %s"},
    {"DILORD", "Overlord of %s"},
    {"DIVASSAL", "Vassal of %s"},
    {"DIMIL", "Allied with "},
    {"DIWARALONE", "At war alone"},
    {"DIWAR", "At war beside "},
    {"DIAGAINST", " against "},
    {"DIAND", " and "},
    {"DIWEPERMCB", "Lasting claims on "},
    {"DIWETEMPCB", "A claim on %s until %s %d"},
    {"DIWEREFTRADE", "We refuse trade with "},
    {"DITHEYREFTRADE", "Trade refused to us by "},
    {"ALL_EXPIRE", "Runs until %s %d"},
    {"ALL_VASSAL", "Vassal since %s %d"},
    // The actions.
    {"DIPOFFDYN", "Offer a royal marriage"},
    {"DIPBRKDYN", "Break the royal marriage"},
    {"DIPOFFVAS", "Offer vassalage"},
    {"DIPBRKVAS", "Release the vassal"},
    {"DIPANNEX", "Annex the vassal"},
    {"DIPWAR", "Declare war"},
    {"DIPPEACE", "Make peace"},
    {"DIPINVAL", "Invite into our alliance"},
    {"DIPCNALL", "Found an alliance"},
    {"DIPJOINALL", "Ask to join their alliance"},
    {"DIPBANALL", "Expel from our alliance"},
    {"DIPBRKALL", "Leave the alliance"},
    {"DIPEXCDIS", "Exchange maps"},
    {"DIPATRADE", "Allow trade"},
    {"DIPRTRADE", "Refuse trade"},
    {"DIPOLOAN", "Offer a loan"},
    {"DIP_STATE_GIFT", "State gift (250)"},
    {"DIP_PERSONAL_GIFT", "Personal gift (100)"},
    {"DIP_INTRODUCTION", "Introduction (25)"},
    {"DIP_WARNING", "Warning"},
    {"DIP_INSULT", "Insult"},
    {"DIP_EXCOMMUNICATION", "Excommunication"},
    // The confirmation.
    {"AWDW1", "Declare war on %s?"},
    {"AWDWLS", " It costs %d stability."},
    {"AWDWCB", " We hold no claim on them."},
    {"AWDWRM", " Our houses are married."},
    {"AWDWMA", " We are allies."},
    {"AWDWVA", " They are our vassal."},
    {"AWDWREL", " They share our faith."},
    {"AWDWQUAT", " The last treaty is too recent."},
    {"AWINV", "Invite %s into the alliance of "},
    {"AWCNEW", "Found an alliance with %s?"},
    {"AWJOIN", "Ask %s to let us join. "},
    {"AWBANALL", "Expel %s from our alliance?"},
    {"AWLVALL", "Leave the alliance with %s?"},
    {"AWEXCHANGE",
     "Exchange maps with %s? They know %d provinces we do not, we know %d they do not."},
    {"AWRTRADE", "Refuse trade with %s?"},
    {"DWCANTINVITE", "The invitation cannot be sent any more."},
    {"DWCANTJOIN", "We cannot ask to join that alliance any more."},
    // The rows' rollover lines.
    {"DIPROL_DIPS_INSTANT", "No diplomat at hand"},
    {"DIPROL_DIPS_DELAYED", "We need a diplomat before we can send one."},
    {"DIPROL_NO_INSTANT", "Our last envoy is still awaited"},
    {"DIPROL_NO_DELAYED", "No envoy can go there before %d %s %d."},
    {"DIPROL_RELIGION0", "A royal marriage needs a court of the %s faith or a kindred one."},
    {"DIPROL_DYN_VASSAL", "%s answers to %s and cannot marry into our house."},
    {"DIPROL_RELIGION1", "A royal marriage lasts until %s %d."},
    {"DIPROL_DYNBRK0", "Breaking with %s sours relations until %s %d."},
    {"DIPROL_VASSAL0", "They may accept our protection."},
    {"DIPROL_VASSAL1", "They would never bow to us now."},
    {"DIPROL_VASBRK0", "Releasing %s keeps them cool until %s %d."},
    {"DIPROL_ANNEX0", "The vassal may join our realm."},
    {"DIPROL_ANNEX1", "Only a contented vassal can be annexed."},
    {"DIPROL_WAR0", "War may be declared."},
    {"DIPROL_WAR1", "No war on %s before %s %d."},
    {"DIPROL_WAR2", "%s is our ally."},
    {"DIPROL_WAR3", "The realm is too unsettled for war."},
    {"DIPROL_PEACE0", "Propose or demand terms."},
    {"DIPROL_PEACE1", "No peace talks before %s %d."},
    {"DIPROL_INV0", "%s may join our alliance."},
    {"DIPROL_INV1", "%s is bound to %s."},
    {"DIPROL_INV2", "We lead no alliance to invite %s into."},
    {"DIPROL_INV3", "We are at war with %s."},
    {"DIPROL_CNA0", "%s is bound to %s."},
    {"DIPROL_CNA1", "We are bound to %s already, so %s cannot found another with us."},
    {"DIPROL_CNA2", "An alliance needs a free partner."},
    {"DIPROL_JOIN0", "%s may take us in beside %s."},
    {"DIPROL_JOIN1", "We belong to an alliance already."},
    {"DIPROL_JOIN2", "We are at war with %s."},
    {"DIPROL_JOIN3", "%s does not want us. Ask %s another time."},
    {"DIPROL_BAN0", "%s cannot be expelled by us."},
    {"DIPROL_BAN1", "Expel %s from our alliance."},
    {"DIPROL_BRKMIL0", "We belong to no alliance."},
    {"DIPROL_BRKMIL1", "Leaving %s sours relations until %s %d."},
    {"DIPROL_BRKMIL2", "%s is no ally of ours. %s leads our alliance."},
    {"DIPROL_DISC0", "Share what we know of the world with %s."},
    {"DIPROL_ALL0", "Open our markets to %s again."},
    {"DIPROL_REFT0", "If we close our markets to %s, %s will resent it."},
    {"DIPROL_REFT1", "Too soon after peace with %s. %s would not forgive it."},
    {"DIPROL_LOAN0", "Lend money to %s."},
    {"DIPROL_R0", "A state gift. Our king's diplomacy is %d."},
    {"DIPROL_R1", "A personal gift. Our king's diplomacy is %d."},
    {"DIPROL_R2", "An introduction. Our king's diplomacy is %d."},
    {"DIPROL_R3", "A warning. Our king's diplomacy is %d."},
    {"DIPROL_R4", "An insult. Our king's diplomacy is %d."},
    {"DIPROL_R5", "An excommunication. Our king's diplomacy is %d."},
};

} // namespace
