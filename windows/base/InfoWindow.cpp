/*
 * Provides what information windows share: a background sprite, a labelled placement strip, a row
 * of rating dots and the routes to the main game screen. Windows reach that screen through the
 * function hooks in g_infoWindowScreen; each hook is tested before use, so a window also works
 * with hooks unset. DrawRating turns a value into one to five dots and notes the count in
 * lastRatings.
 */
#include "windows/base/InfoWindow.h"

#include <cmath>

#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "ui/widgets/TextArea.h"
#include "world/MapView.h"

// Constant initialisation sets the hooks before any start-up code runs, so hooks filled in during
// start-up are not wiped afterwards.
constinit InfoWindowScreenHooks g_infoWindowScreen;

namespace {

constexpr char kPlacementStrip[] = "gfx\\interface\\iw_mecenatplacement.bmp";
constexpr char kRatingDots[] = "gfx\\interface\\prickar.bmp";
constexpr char kLabelFont[] = "gfx\\fonts\\garamond14bold.bmp";

// The strip's label: centred in the column 34 to 180, its lines centred on
// y = 150.
void LabelPlacementStrip(CSprite& strip) {
    // The label is painted into the strip's pixels, so the sprite needs its own image first;
    // otherwise the text would appear wherever the picture is shared.
    if (!strip.image || !strip.MakeImagePrivate() || !strip.image)
        return;
    CTextArea label(146, 230, 0);
    label.font = g_fonts.Get(kLabelFont);
    label.centred = 1;
    label.SetTextColoured(g_textDatabase.GetText("MECENATPLACE"), colours::Orange());
    label.SetDestination(strip.image);
    // The height is known once the text is set: a label of 40 starts at 130, centred on 150.
    label.SetPosition(34, 150 - label.GetContentHeight() / 2);
    label.Draw(0);
}

} // namespace

CInfoWindow::CInfoWindow(CMainScreen* screen, const std::string& background)
    : CSprite(background), mainScreen(screen),
      backgroundCopy(std::make_unique<CSprite>(background)),
      placementStrip(std::make_unique<CSprite>(kPlacementStrip)),
      ratingDots(std::make_unique<CSprite>(kRatingDots)) {
    ratingDots->SetFrameCount(kRatingFrames);
    LabelPlacementStrip(*placementStrip);
}

CInfoWindow::~CInfoWindow() = default;

const char* CInfoWindow::GetRolloverInfo(int32_t, int32_t) {
    return nullptr;
}

const char* CInfoWindow::GetRolloverDescription(int32_t, int32_t) {
    return nullptr;
}

void CInfoWindow::OnCommand(int32_t id) {
    // Commands 95 to 100 stop here and do not reach the main screen.
    if (id >= 95 && id <= 100)
        return;
    if (mainScreen && g_infoWindowScreen.handleCommand)
        g_infoWindowScreen.handleCommand(*mainScreen, id);
}

int32_t CInfoWindow::CommandProvince() const {
    // A menu province above 0 wins over the selected one.
    if (mainScreen && g_infoWindowScreen.menuProvince)
        if (const int32_t province = g_infoWindowScreen.menuProvince(*mainScreen); province > 0)
            return province;
    return g_selectedProvince;
}

int32_t CInfoWindow::RatingDots(float value, float limit) {
    if (limit < 1.0f)
        limit = 1.0f;
    // The scale falls just short of 5, so a value equal to the limit cuts to -4 and gives 5 dots.
    // With a limit of 100, 50 gives -2.4995 and so 3 dots, and 0 gives 1. A NaN fails the
    // comparison below and answers 5.
    const double scaled = static_cast<double>(value) * -4.999 / static_cast<double>(limit);
    // A value far beyond the limit must not overflow the cut to an integer.
    if (!(scaled > -10.0))
        return 5;
    const int32_t dots = 1 - static_cast<int32_t>(std::trunc(scaled));
    return dots < 1 ? 1 : (dots > 5 ? 5 : dots);
}

void CInfoWindow::DrawRating(int32_t x, int32_t y, float value, float limit, int32_t index,
                             bool centred) {
    const int32_t dots = RatingDots(value, limit);
    // Frames count from 0, so a rating of 3 draws frame 2 three times.
    ratingDots->SetFrame(dots - 1);
    const int32_t width = ratingDots->GetWidth();
    // With dots 10 wide, a centred rating of 3 starts at x + 2 - 18 and runs from x - 16 to x +
    // 18.
    int32_t left = centred ? x + 2 - (dots * (width + 2)) / 2 : x;
    for (int32_t i = 0; i < dots; ++i) {
        ratingDots->SetPosition(left, y);
        ratingDots->Draw(0);
        left += width + 2;
    }
    // An index outside the slots, such as -1, draws the dots without noting the count.
    if (index >= 0 && index < kRatingSlots)
        lastRatings[static_cast<size_t>(index)] = dots;
}

int CSelectionWindow::HandleEvent(COVEvent& event) {
    // The move order hook sees the event first, and a nonzero answer keeps it from the base
    // window.
    if (mainScreen && g_infoWindowScreen.issueMoveOrder)
        if (const int taken = g_infoWindowScreen.issueMoveOrder(*mainScreen, event))
            return taken;
    return CInfoWindow::HandleEvent(event);
}
