// The demo world's pictures of the widget toolkit, all drawn here:
//   gfx\interface\tb_* and tbsmall_* (the text buttons' left caps, centre
//   pieces and right caps for the states plain, over, down and dis) and
//   their palette gfx\palette\tb.bmp;
//   the scroll bars' arrows and knobs of the four looks (menu, small menu,
//   front end, year book), four frames each;
//   the drop-down list's closed and open backgrounds and arrow buttons;
//   the slider's knob and track, the radio button and the empty picture;
// and the texts the widgets show. 16-bit pictures are written as 24-bit
// files; pure green is transparent.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

// Canvas fills itself with this colour unless told otherwise, so a pixel that no drawing step
// touches comes out transparent.
constexpr Rgb kKey{0, 255, 0};
// The state number is an index shared by StateColour, the file names of the text buttons and the
// frame order in Strip, so the order must stay the same in all three.
constexpr int32_t kStates = 4; // plain, over, down, disabled

struct Canvas {
    // The product is worked out in size_t because the first factor is cast before multiplying.
    // Width and height must not be negative.
    Canvas(int32_t w, int32_t h, Rgb fill = kKey)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // Points outside the canvas are dropped, so shapes may run over an edge without harming the
    // pixel array. Pixels lie row by row from the top.
    void Set(int32_t x, int32_t y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    // Right and bottom are exclusive, so a rectangle with right equal to left draws nothing. The
    // tips of the arrows in Strip rely on that.
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                Set(x, y, colour);
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

// The body colour of a state: a warm bronze, lighter under the pointer,
// darker pressed, grey disabled.
Rgb StateColour(Rgb base, int32_t state) {
    switch (state) {
    case 1:
        return demo::Scaled(base, 5, 4);
    case 2:
        return demo::Scaled(base, 3, 4);
    case 3: {
        // The channels are added as int, so the sum cannot overflow a byte. The base {170, 130,
        // 40} gives 340 / 3 = 113 for all three channels.
        const uint8_t grey = static_cast<uint8_t>((base.r + base.g + base.b) / 3);
        return {grey, grey, grey};
    }
    default:
        return base;
    }
}

// A vertical shade of the colour: light at the top, dark at the bottom.
Rgb Shade(Rgb colour, int32_t y, int32_t height) {
    // The percentage falls from 140 in the top row to 80 in the bottom one. With height 24, row 12
    // gives 140 - 720 / 23 = 109. The max keeps a height of 1 from dividing by zero.
    return demo::Scaled(colour, 140 - 60 * y / std::max(height - 1, 1), 100);
}

// Text buttons ------------------------------------------------------------------------

enum class Piece { Left, Centre, Right };

// Left and right caps are mirror images, because both are worked out from the distance to their
// outer side. Centre pieces get a rim only along the top and bottom, so no upright line shows
// where pieces meet.
Canvas TextButtonPiece(Piece piece, int32_t state, int32_t width, int32_t height) {
    const Rgb body = StateColour({150, 112, 48}, state);
    const Rgb rim = demo::Scaled(body, 2, 5);
    Canvas canvas(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The caps round off the button: the outer corners stay clear.
            const int32_t edge = piece == Piece::Left    ? x
                                 : piece == Piece::Right ? width - 1 - x
                                                         : width;
            // The distance in rows to the nearer of the top and bottom edges, which lets one test
            // serve both corners.
            const int32_t corner = std::min(y, height - 1 - y);
            // Three pixels are left out at each outer corner, those with (edge, corner) of (0,0),
            // (1,0) and (0,1).
            if (piece != Piece::Centre && edge + corner < 2)
                continue;
            // The sum of 2 closes the rim round the cut corner. It adds the pixel at (1,1), while
            // (2,0) and (0,2) already belong to the straight edges.
            const bool border = y == 0 || y == height - 1 ||
                                (piece != Piece::Centre && (edge == 0 || edge + corner == 2));
            canvas.Set(x, y, border ? rim : Shade(body, y, height));
        }
    return canvas;
}

// Writes twelve files, three pieces for each of the four states. The caps share one width and all
// pieces share one height, so they line up in a row.
bool WriteTextButtonSet(const std::filesystem::path& folder, const std::string& prefix,
                        int32_t capWidth, int32_t centreWidth, int32_t height) {
    // Listed in the order of the state numbers that StateColour understands.
    static const char* const kStateNames[kStates] = {"plain", "over", "down", "dis"};
    bool ok = true;
    for (int32_t state = 0; state < kStates; ++state) {
        // For the prefix tb and state 1 the stem is tb_over_, and the piece's letter completes it
        // to tb_over_l.bmp.
        const std::string stem = prefix + "_" + kStateNames[state] + "_";
        // The write stands to the left of &&, so it runs even when an earlier one failed. One
        // failure still makes the final result false.
        ok = demo::WriteFile(folder / (stem + "l.bmp"),
                             TextButtonPiece(Piece::Left, state, capWidth, height).Bmp()) &&
             ok;
        ok = demo::WriteFile(folder / (stem + "c.bmp"),
                             TextButtonPiece(Piece::Centre, state, centreWidth, height).Bmp()) &&
             ok;
        ok = demo::WriteFile(folder / (stem + "r.bmp"),
                             TextButtonPiece(Piece::Right, state, capWidth, height).Bmp()) &&
             ok;
    }
    return ok;
}

bool WriteTextButtons(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = WriteTextButtonSet(folder, "tb", 6, 8, 24);
    ok = WriteTextButtonSet(folder, "tbsmall", 4, 6, 18) && ok;
    demo::ColourTable colours{};
    // Entry i takes i of 255 as its blending weight, which makes the table one even ramp between a
    // dark brown and a pale gold.
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = demo::Blend({40, 24, 8}, {250, 220, 150}, i, 255);
    return demo::WriteFile(game / "gfx" / "palette" / "tb.bmp", demo::PaletteSwatch(colours)) && ok;
}

// Scroll bars -------------------------------------------------------------------------

enum class Glyph { Up, Down, Knob, Left, Right, Radio, Empty };

// Four frames side by side, each w x h, the glyph drawn on a framed body.
Canvas Strip(Glyph glyph, int32_t w, int32_t h, Rgb base) {
    // The result is four times as wide as the w passed in, so a strip of 12 x 20 frames is 48 x 20
    // pixels.
    Canvas canvas(kStates * w, h);
    for (int32_t state = 0; state < kStates; ++state) {
        const int32_t x0 = state * w;
        const Rgb body = StateColour(base, state);
        const Rgb rim = demo::Scaled(body, 2, 5);
        // The glyph's colour does not come from the body, so the disabled state needs its own grey
        // here.
        const Rgb ink = state == 3 ? Rgb{70, 70, 70} : Rgb{250, 235, 190};
        // A pressed glyph moves down by one pixel while its frame stays where it is.
        const int32_t press = state == 2 ? 1 : 0;
        // Nothing is drawn, so the whole strip keeps the transparent fill and the base colour has
        // no effect.
        if (glyph == Glyph::Empty)
            continue;
        if (glyph == Glyph::Radio) {
            // A ring; filled when pressed.
            const int32_t r2 = std::min(w, h) - 1;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // Distances are measured in half pixels from the centre, which lets an even
                    // width have its centre between two pixels. For w = 16, columns 7 and 8 give
                    // -1 and 1, and column 0 gives -15.
                    const int32_t dx = 2 * x + 1 - w;
                    const int32_t dy = 2 * y + 1 - h;
                    const int32_t d = dx * dx + dy * dy;
                    if (d > r2 * r2)
                        continue;
                    // With 16 x 16 frames r2 is 15, so squared distances from 145 to 225 form the
                    // ring.
                    const bool ring = d > (r2 - 3) * (r2 - 3);
                    // For r2 = 15 the dot takes squared distances up to 7 * 7 = 49. It gets the
                    // ink colour in the pressed state and the body's shade otherwise.
                    const bool dot = d <= (r2 / 2) * (r2 / 2);
                    canvas.Set(x0 + x, y,
                               ring ? rim : (dot && state == 2 ? ink : Shade(body, y, h)));
                }
            continue;
        }
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                canvas.Set(x0 + x, y, border ? rim : Shade(body, y, h));
            }
        const int32_t cx = x0 + w / 2;
        const int32_t cy = h / 2 + press;
        // Leaves room between the arrow and the border. A 12 x 12 frame gives 4, a 9 x 9 frame 2
        // and a 14 x 20 frame 5.
        const int32_t size = std::max(std::min(w, h) / 2 - 2, 1);
        switch (glyph) {
        case Glyph::Up:
        case Glyph::Down:
            for (int32_t row = 0; row <= size; ++row) {
                // Row 0 is the tip in both cases. The up arrow is built downwards from it and the
                // down arrow upwards, so for a 12 x 12 frame at rest both cover rows 4 to 8.
                const int32_t y = glyph == Glyph::Up ? cy - size / 2 + row : cy + size / 2 - row;
                // An odd width has a middle column, so the rows are 1, 3, 5 pixels wide. An even
                // width has none, so the rows are 0, 2, 4 wide and the tip row stays empty.
                canvas.FillRect(cx - row, y, cx + row + (w % 2), y + 1, ink);
            }
            break;
        case Glyph::Left:
        case Glyph::Right:
            for (int32_t col = 0; col <= size; ++col) {
                const int32_t x = glyph == Glyph::Left ? cx - size / 2 + col : cx + size / 2 - col;
                canvas.FillRect(x, cy - col, x + 1, cy + col + (h % 2), ink);
            }
            break;
        // The lines lie three pixels apart and stop three pixels short of each side. A knob 20
        // high has them in rows 7, 10 and 13, or one lower when pressed.
        case Glyph::Knob:
            // Three grip lines across the middle.
            for (int32_t line = -1; line <= 1; ++line)
                canvas.FillRect(x0 + 3, cy + 3 * line, x0 + w - 3, cy + 3 * line + 1, ink);
            break;
        default:
            break;
        }
    }
    return canvas;
}

// One row of the table in WriteScrollBars. The sizes are those of a single frame, and the three
// names are files inside the folder.
struct ScrollLook {
    std::filesystem::path folder;
    const char* up;
    const char* down;
    const char* knob;
    // Shared by both arrows and the knob, so the parts of one bar line up.
    int32_t width;
    int32_t arrowHeight;
    int32_t knobHeight;
    Rgb base;
};

bool WriteScrollBars(const std::filesystem::path& game) {
    const std::filesystem::path gfx = game / "gfx" / "interface";
    // The first and third looks use the same file names, and only the folder keeps their pictures
    // apart.
    const ScrollLook looks[] = {
        {gfx / "menu",
         "scrollbar_top.bmp",
         "scrollbar_bottom.bmp",
         "scrollbar_bar.bmp",
         12,
         12,
         20,
         {170, 130, 40}},
        {gfx / "menu",
         "scrollbar_small_upp.bmp",
         "scrollbar_small_ner.bmp",
         "scrollbar_small_bar.bmp",
         9,
         9,
         14,
         {160, 125, 30}},
        {gfx / "frontend",
         "scrollbar_top.bmp",
         "scrollbar_bottom.bmp",
         "scrollbar_bar.bmp",
         12,
         12,
         20,
         {150, 130, 80}},
        {gfx / "eyr",
         "scrollbar_dark_pilupp.bmp",
         "scrollbar_dark_pilner.bmp",
         "scrollbar_dark_knapp.bmp",
         12,
         12,
         20,
         {100, 90, 76}},
    };
    bool ok = true;
    for (const ScrollLook& look : looks) {
        ok = demo::WriteFile(look.folder / look.up,
                             Strip(Glyph::Up, look.width, look.arrowHeight, look.base).Bmp()) &&
             ok;
        ok = demo::WriteFile(look.folder / look.down,
                             Strip(Glyph::Down, look.width, look.arrowHeight, look.base).Bmp()) &&
             ok;
        ok = demo::WriteFile(look.folder / look.knob,
                             Strip(Glyph::Knob, look.width, look.knobHeight, look.base).Bmp()) &&
             ok;
    }
    return ok;
}

// The drop-down list ------------------------------------------------------------------

// A framed panel: a dark rim, a lighter bevel and a shaded body.
Canvas Panel(int32_t w, int32_t h, Rgb body) {
    Canvas canvas(w, h, body);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The bevel runs along the left and top only, as if light fell from the upper left.
            // The rim is tested first, so the bevel never reaches the outermost pixels.
            const bool bevel = x == 1 || y == 1;
            // The body darkens slightly towards the bottom. With h = 28 the last row gets 100 -
            // 270 / 28 = 91 percent.
            canvas.Set(x, y,
                       rim     ? demo::Scaled(body, 1, 3)
                       : bevel ? demo::Scaled(body, 3, 2)
                               : demo::Scaled(body, 100 - 10 * y / h, 100));
        }
    return canvas;
}

bool WriteDropdown(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface" / "frontend";
    const Rgb body{70, 56, 36};
    Canvas closed = Panel(150, 28, body);
    Canvas open = Panel(150, 130, body);
    // The open list's well below the box.
    Canvas well = Panel(136, 100, demo::Scaled(body, 2, 3));
    // The well covers columns 6 to 141 and rows 24 to 123 of the 150 x 130 panel, rim and bevel
    // included, so the panel's own edge stays visible all round.
    for (int32_t y = 0; y < well.height; ++y)
        for (int32_t x = 0; x < well.width; ++x)
            open.Set(6 + x, 24 + y, well.pixels[static_cast<size_t>(y) * well.width + x]);
    bool ok = demo::WriteFile(folder / "bg_dropdown_1.bmp", closed.Bmp());
    ok = demo::WriteFile(folder / "bg_dropdown_2.bmp", open.Bmp()) && ok;
    // The closed list gets the arrow pointing down, the open one the arrow pointing up.
    ok = demo::WriteFile(folder / "btn_dropdown_1.bmp",
                         Strip(Glyph::Down, 14, 20, {170, 130, 40}).Bmp()) &&
         ok;
    ok = demo::WriteFile(folder / "btn_dropdown_2.bmp",
                         Strip(Glyph::Up, 14, 20, {170, 130, 40}).Bmp()) &&
         ok;
    return ok;
}

// Sliders and radio buttons -----------------------------------------------------------

bool WriteSliderParts(const std::filesystem::path& game) {
    const std::filesystem::path gfx = game / "gfx";
    bool ok = demo::WriteFile(gfx / "interface" / "button area" / "btn_slider.bmp",
                              Strip(Glyph::Knob, 10, 16, {190, 150, 60}).Bmp());
    // The track: a groove with notches every tenth.
    Canvas track(100, 8);
    track.FillRect(0, 2, 100, 6, {60, 44, 20});
    // Drawn over the darker band, of which one row stays visible above and one below. Swapping the
    // two fills would hide this one.
    track.FillRect(0, 3, 100, 5, {120, 96, 50});
    // There are eleven notches. The last would fall on column 100, just outside the track, so it
    // is pulled back to column 99.
    for (int32_t x = 0; x <= 100; x += 10)
        track.FillRect(std::min(x, 99), 0, std::min(x, 99) + 1, 8, {60, 44, 20});
    ok = demo::WriteFile(gfx / "interface" / "sprite_slider.bmp", track.Bmp()) && ok;
    ok = demo::WriteFile(gfx / "settings" / "btn_radio.bmp",
                         Strip(Glyph::Radio, 16, 16, {170, 140, 70}).Bmp()) &&
         ok;
    ok = demo::WriteFile(gfx / "empty.bmp", Strip(Glyph::Empty, 8, 8, {0, 0, 0}).Bmp()) && ok;
    return ok;
}

// The functions above are not called directly in this file; these constants pass their addresses
// on when they are constructed at start-up. The strings are names for the groups, not paths of
// files written here.
const demo::DemoWriter kTextButtonWriter("gfx/interface/tb", &WriteTextButtons);
const demo::DemoWriter kScrollBarWriter("gfx/interface/scrollbars", &WriteScrollBars);
const demo::DemoWriter kDropdownWriter("gfx/interface/frontend/dropdown", &WriteDropdown);
const demo::DemoWriter kSliderWriter("gfx/interface/sliders", &WriteSliderParts);

const demo::DemoText kWidgetTexts[] = {
    {"DROPDOWN_NO_SELECTION", "No game chosen"},
};

} // namespace
