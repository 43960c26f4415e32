// The offer popups' pictures, drawn here:
//   gfx\interface\diplopup.bmp, the waiting offer's icon (24 x 24, colour
//   key): a sealed letter on which the offering country's shield stands;
//   gfx\interface\dipstrip.bmp, the ribbon beside the icon that tells the
//   kind of offer, 8-bit, 9 frames of 96 x 24 (index 0 transparent), one
//   colour and sign per kind, with its palette gfx\palette\dipstrip.bmp;
//   the popups' texts.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

constexpr Rgb kKey{0, 255, 0};
constexpr int32_t kIconSide = 24;
constexpr int32_t kStripW = 96;
constexpr int32_t kStripH = 24;
constexpr int32_t kKinds = 9;

// Palette: 0 transparent, 1 outline, 2 gold, 3 light; 16 + 4k .. 19 + 4k
// the shades of kind k.
constexpr std::array<Rgb, kKinds> kKindColours = {{
    {168, 36, 36},   // military alliance
    {206, 120, 30},  // honour, call to arms
    {120, 60, 160},  // dynastic alliance
    {40, 90, 170},   // joining an alliance
    {110, 20, 20},   // war pact
    {230, 230, 214}, // peace
    {30, 130, 130},  // exchange of discoveries
    {110, 110, 110}, // a loan fell due
    {200, 160, 40},  // a loan
}};

demo::ColourTable Palette() {
    demo::ColourTable colours{};
    colours[0] = kKey;
    colours[1] = {30, 20, 10};
    colours[2] = {222, 176, 64};
    colours[3] = {250, 244, 220};
    for (int32_t k = 0; k < kKinds; ++k)
        for (int32_t s = 0; s < 4; ++s)
            colours[static_cast<size_t>(16 + 4 * k + s)] =
                demo::Scaled(kKindColours[static_cast<size_t>(k)], 6 + s * 2, 10);
    return colours;
}

// A ribbon with a swallow-tail end and the kind's sign on it.
demo::Sheet Strip() {
    demo::Sheet sheet(kStripW * kKinds, kStripH);
    for (int32_t k = 0; k < kKinds; ++k) {
        const int32_t l = k * kStripW;
        const uint8_t base = static_cast<uint8_t>(16 + 4 * k);
        for (int32_t y = 3; y < kStripH - 3; ++y) {
            const int32_t notch = 8 - std::abs(y - kStripH / 2);
            for (int32_t x = 0; x < kStripW - notch; ++x)
                sheet.Set(l + x, y, static_cast<uint8_t>(base + (y < kStripH / 2 ? 3 : 2)));
        }
        sheet.FillRect(l, 3, l + kStripW - 8, 4, 2);
        sheet.FillRect(l, kStripH - 4, l + kStripW - 8, kStripH - 3, 2);
        // The sign, left on the ribbon.
        const int32_t cx = l + 14;
        const int32_t cy = kStripH / 2;
        switch (k) {
        case 0: // crossed swords
        case 4:
            sheet.Line(cx - 5, cy - 5, cx + 5, cy + 5, 2, 3);
            sheet.Line(cx - 5, cy + 5, cx + 5, cy - 5, 2, 3);
            break;
        case 1: // a banner
            sheet.Line(cx - 4, cy - 6, cx - 4, cy + 6, 2, 3);
            sheet.FillRect(cx - 3, cy - 6, cx + 5, cy, 2);
            break;
        case 2: // a ring
        case 3:
            sheet.FillDisc2(2 * cx, 2 * cy, 12, 2);
            sheet.FillDisc2(2 * cx, 2 * cy, 7, base);
            break;
        case 5: // an olive branch
            sheet.Line(cx - 6, cy + 5, cx + 6, cy - 5, 1, 1);
            for (int32_t i = -4; i <= 4; i += 4)
                sheet.FillDisc2(2 * (cx + i) + 2, 2 * (cy - i) - 4, 3, 16 + 4 * 6);
            break;
        case 6: // a compass rose
            sheet.Line(cx, cy - 7, cx, cy + 7, 1, 3);
            sheet.Line(cx - 7, cy, cx + 7, cy, 1, 3);
            sheet.FillDisc2(2 * cx, 2 * cy, 4, 2);
            break;
        default: // coins
            for (int32_t i = 0; i < 3; ++i)
                sheet.FillDisc2(2 * (cx - 3 + 3 * i), 2 * (cy + 3 - 3 * i), 7, 2);
            break;
        }
        sheet.Outline(l, kStripW, 1);
    }
    return sheet;
}

// A folded letter with a red seal; the shield covers its middle.
std::vector<uint8_t> Icon() {
    std::vector<Rgb> pixels(static_cast<size_t>(kIconSide * kIconSide), kKey);
    auto set = [&](int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < kIconSide && y < kIconSide)
            pixels[static_cast<size_t>(y * kIconSide + x)] = c;
    };
    for (int32_t y = 1; y < kIconSide - 1; ++y)
        for (int32_t x = 1; x < kIconSide - 1; ++x) {
            const bool edge = x == 1 || y == 1 || x == kIconSide - 2 || y == kIconSide - 2;
            set(x, y, edge ? Rgb{96, 70, 30} : Rgb{236, 222, 184});
        }
    for (int32_t i = 2; i < kIconSide / 2; ++i) {
        set(i, i, {170, 150, 110});
        set(kIconSide - 1 - i, i, {170, 150, 110});
    }
    for (int32_t y = -3; y <= 3; ++y)
        for (int32_t x = -3; x <= 3; ++x)
            if (x * x + y * y <= 9)
                set(kIconSide - 6 + x, kIconSide - 6 + y, {170, 30, 30});
    return demo::MakeBmp24(kIconSide, kIconSide, pixels);
}

bool WriteOfferPopups(const std::filesystem::path& game) {
    const demo::ColourTable palette = Palette();
    bool ok = demo::WriteFile(game / "gfx" / "interface" / "diplopup.bmp", Icon());
    ok = demo::WriteFile(game / "gfx" / "interface" / "dipstrip.bmp", Strip().Bmp(palette)) && ok;
    return demo::WriteFile(game / "gfx" / "palette" / "dipstrip.bmp",
                           demo::PaletteSwatch(palette)) &&
           ok;
}

const demo::DemoWriter kWriter("gfx/interface/diplopup.bmp", &WriteOfferPopups);

const demo::DemoText kTexts[] = {
    {"INVACCEPT", "Accept"},
    {"INVDECLINE", "Decline"},
    {"POPRESP", "What is your answer?"},
    {"POPDIPLO", "A letter from the court of"},
    {"ANSWERPEACE1", "%t, the envoys of %s ask for an end to the war."},
    {"ANSWERPEACE2", "They bring terms sealed by their ruler."},
    {"ANSWERPEACEDEM", "They demand:"},
    {"ANSWERPEACEOFF", "They offer:"},
    {"ANSWERPEACEWHI", "Peace as things stand, nothing given and nothing taken."},
    {"PEACECASH", "%d ducats"},
    {"PEACEPROV", "the province of %s"},
    {"PEACEBETTER", ", and they will offer no better"},
    {"PEACE_ROLL", "%s offers peace"},
    {"OFRLOAN1", "The treasurers of %s offer us a loan."},
    {"OFRLOAN2", "Their bankers wait for our seal."},
    {"OFRLOAN3", "The money would be ours at once."},
    {"OFRLOAN4", "%d ducats for %d months at %s a year."},
    {"OFRLOAN_ROLL", "%s offers a loan"},
    {"LOANEXPIRED1", "A loan falls due"},
    {"LOANEXPIRED2", "The treasury"},
    {"LOANEXPIRED3", "The time of one of our loans has run out."},
    {"LOANEXPIRED4", "Shall we pay it back now?"},
    {"EXTBANKLOAN", "The bank wants its %d ducats back, or will extend the loan."},
    {"PAYLOANTO", "%s wants its %d ducats back, or will cancel the loan."},
    {"EXTENDLOAN_ROLL", "A loan falls due"},
    {"BPAYLOAN", "Pay"},
    {"BEXTENDLOAN", "Extend"},
    {"BCANCELLOAN", "Cancel"},
    {"ANSWEREXCHANGE1", "%t, the explorers of %s offer to share their maps with ours."},
    {"ANSWEREXCHANGE2", "Each side would learn the other's discoveries."},
    {"EXCHANGE_ROLL", "%s offers to share maps"},
};

} // namespace
