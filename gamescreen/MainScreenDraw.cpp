// The main game screen's drawing: the passes of DrawScreen, the sidebar with
// its captions and score, the date bar, the selection markers, the tooltip
// box, and the stacks of units on the map with their size labels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "country/core/Banners.h"
#include "country/economy/Ledger.h"
#include "engine/Colours.h"
#include "engine/DateText.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ChatWindow.h"
#include "gamescreen/MainScreen.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/InputEvent.h"
#include "ui/DirtySpans.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/base/InfoWindow.h"
#include "windows/map/MapMenu.h"
#include "windows/popups/DiploPopup.h"
#include "world/CentreOfTrade.h"
#include "world/Fortress.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/ProvinceWork.h"
#include "world/Scenario.h"
#include "world/map/MapSprite.h"

namespace {

// The fonts go by file name: the drawing code asks g_fonts for them at each draw and tests the
// answer before it measures or draws a text with it.
constexpr char kCaptionFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kScoreFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBarFont[] = "gfx\\fonts\\garamond20bold.bmp";
constexpr char kLabelFont[] = "gfx\\fonts\\arial10.bmp";
// A picture of the colour key alone.
constexpr char kPlaceholder[] = "gfx\\interface\\button area\\empty.bmp";
// A stack's size stands right of the figure, level with its top.
constexpr int32_t kLabelOffsetX = 12;
constexpr int32_t kLabelOffsetY = -14;
// The mark over a selected stack stands above the figure's head.
constexpr int32_t kStackMarkRise = 24;
// The sidebar's band is placed at y = 80 and drawn from the header's foot.
constexpr int32_t kMaskRise = 40;

// The date bar's pictures and figures.
constexpr int32_t kBarTextY = 6;
constexpr int32_t kDateCentreX = 512;
constexpr int32_t kStabilityX = 624;
constexpr int32_t kFlagX = 604;
constexpr int32_t kFlagY = 8;
constexpr int32_t kPauseButtonX = 768;
constexpr int32_t kPauseButtonY = 8;
constexpr int32_t kPauseButton = 93;

// The top bar's frame and the tooltip box.
constexpr int32_t kTopBarX = 232;
constexpr int32_t kTopBarY = 4;
constexpr int32_t kTopBarWidth = 560;
constexpr int32_t kTopBarHeight = 4;
constexpr int32_t kTooltipWidth = 200;
constexpr int32_t kTooltipHeight = 560;
constexpr int32_t kTooltipMaxWidth = 220;
constexpr int32_t kTooltipMaxHeight = 590;
constexpr int32_t kTooltipDrop = 56;
// Above the pointer the tooltip's bottom stands this far over it.
constexpr int32_t kTooltipRise = 8;
constexpr int32_t kTooltipMargin = 23;
constexpr int32_t kScreenEdge = 8;
// A body alone shows once the mouse has rested longer than this many timer
// interrupts.
constexpr uint32_t kTooltipRest = 50;

// The frame behind the date bar: drawn by the game frame's popup list, never
// raised, dragged or closed by it.
class CTopBarFrame : public CPopupWindow {
public:
    // The frame is created at its fixed place in the top bar; DrawSidebar sets the same place
    // again each time it puts the frame back on the popup list.
    CTopBarFrame() {
        const PopupPosition at{kTopBarX, kTopBarY};
        Create(&at, kTopBarWidth, kTopBarHeight, 8);
    }
    // Refusing each event lets clicks on the frame pass on to whatever else wants them, such as
    // the pause button drawn over the bar.
    int HandleEvent(COVEvent&) override { return DRAWABLE_NOT_TAKEN; }
};

// The tooltip's line between title and body: a horizontal line in its colour
// across the middle of its height.
class CAreaSeparatorItem : public CTextItem {
public:
    // The separator stands among the area's text items, so its height counts in the tooltip's
    // content height. The line takes the middle row: with height 4 it is drawn at y + 2, and it
    // covers exactly width pixels, as both end points are drawn.
    CAreaSeparatorItem(int32_t width, int32_t height, uint16_t lineColour)
        : m_width(width), m_height(height) {
        colour = lineColour;
    }
    int32_t GetHeight() const override { return m_height; }
    int32_t GetWidth() const override { return m_width; }
    void Draw(int32_t) override {
        // Drawn where the area draws its lines: the screen.
        auto* image = dynamic_cast<CImage*>(destination);
        if (!image)
            return;
        image->penColour = colour;
        image->DrawLine(x, y + m_height / 2, x + m_width - 1, y + m_height / 2);
    }

private:
    int32_t m_width;
    int32_t m_height;
};

// With wholeRectangle the sprite's hitWholeFrame is set. The bar's icons ask for it; the
// backgrounds and flags do not.
std::unique_ptr<CSprite> LoadPicture(const char* file, bool wholeRectangle = false) {
    auto sprite = std::make_unique<CSprite>(file);
    if (wholeRectangle)
        sprite->hitWholeFrame = 1;
    return sprite;
}

std::unique_ptr<SpriteWorld> LoadMarker(const char* file, int32_t frames) {
    auto marker = std::make_unique<SpriteWorld>(file);
    marker->SetFrameCount(frames);
    marker->SetFrame(0);
    marker->oneShot = 1;
    return marker;
}

// The width of the widest line of a text.
int32_t WidestLine(const CFont& font, std::string_view text) {
    // The text is cut at each line break and the pieces are measured one by one: for "ab\nabcd"
    // the widths of "ab" and "abcd" are compared. Without a further break substr takes the whole
    // rest and the loop ends. An empty text gives 0.
    int32_t widest = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        widest = std::max(widest, font.GetTextWidth(text.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return widest;
}

// A picture that is not loaded is passed over, so the passes can name their pictures without
// testing each one.
void DrawAt(CSprite* sprite, int32_t x, int32_t y) {
    if (!sprite)
        return;
    sprite->SetPosition(x, y);
    sprite->Draw(0);
}

// --- the stacks of units on the map ---
// A fleet lying in port is the port's: the port's symbol shows it, and the
// armies of its province stand on their own.

void DrawProvinceUnits(CProvince& province, int32_t) {
    // The stack is gathered anew at every draw and kept nowhere. The layout must come before the
    // drawing, and the placements are painted in the order of the list, so attackers lie over
    // defenders, and both over standing and moving units. The local list is emptied before it goes
    // out of scope.
    CUnitList stack;
    CollectMapStack(province.GetNumber(), stack);
    if (stack.IsEmpty())
        return;
    stack.LayoutAllFlags(false);
    for (int32_t placement :
         {PLACEMENT_STANDING, PLACEMENT_MOVING, PLACEMENT_DEFENDER, PLACEMENT_ATTACKER})
        stack.DrawStack(placement, false);
    stack.RemoveAll();
}

// The units are gathered by the same CollectMapStack as in DrawProvinceUnits, so the figures that
// get the tick are those that get drawn.
void AnimateProvinceUnits(CProvince& province, COVEvent& event) {
    CUnitList stack;
    CollectMapStack(province.GetNumber(), stack);
    stack.AnimationTick(event);
    stack.RemoveAll();
}

// The size of a stack beside its figure: armies in thousands, fleets in
// ships.
void DrawStackLabel(int32_t screenX, int32_t screenY, int32_t size) {
    // The offsets are screen pixels: a figure at 300, 200 gets its number at 312, 186. A size of 0
    // or less shows no label at all.
    CFont* font = g_fonts.Get(kLabelFont);
    if (!font || !g_screen || size <= 0)
        return;
    font->DrawTextLeftShadowed(FormatText("%d", size), screenX + kLabelOffsetX,
                               screenY + kLabelOffsetY, g_screen.get(), colours::kWhitePixel);
}

// The small animated mark over a selected unit of a stack.
void DrawStackSelection(const CUnit&, int32_t screenX, int32_t screenY) {
    // The mark is a map sprite and wants map coordinates. It is raised above the figure while the
    // point is still in screen pixels and converted afterwards, so the rise is measured on the
    // screen and not on the map.
    if (!g_mainScreen || !g_mainScreen->statusBarSelect || !g_screen)
        return;
    CSprite& mark = *g_mainScreen->statusBarSelect;
    const MapPoint at = ScreenToWorld(screenX, screenY - kStackMarkRise);
    mark.SetPosition(at.x, at.y);
    mark.Draw(0);
}

// The initialiser runs with the program's other statics and hands these functions to the map and
// unit code, which call them through the hooks. The assignments are its purpose; the value itself
// is not read here.
const bool g_registered = [] {
    g_provinceWork.drawUnits = &DrawProvinceUnits;
    g_provinceWork.animateUnits = &AnimateProvinceUnits;
    g_unitStackHooks.drawLabel = &DrawStackLabel;
    g_unitStackHooks.drawSelectionMarker = &DrawStackSelection;
    return true;
}();

} // namespace

// Loads what the drawing passes use. The members own their pictures, so a second call would
// replace them. The country's flag is a placeholder here, because LoadCountryFlags loads the real
// one when the game starts.
void CMainScreen::LoadScreenPictures() {
    sidebarMask = LoadPicture("gfx\\interface\\sidebar_mask.bmp");
    // The band reaches up to the header, behind the score line.
    sidebarMask->originY = kMaskRise;
    sidebarBanner = LoadPicture("gfx\\interface\\sidebar_banner1.bmp");
    // The placeholders show nothing until they are given a picture.
    cornerPicture = LoadPicture(kPlaceholder);
    flagPicture = LoadPicture(kPlaceholder);
    warFlag = LoadPicture("gfx\\map\\flags\\flag_war.bmp");
    merchantIcon = LoadPicture("gfx\\interface\\button area\\btn_bar_merchant.bmp", true);
    colonistIcon = LoadPicture("gfx\\interface\\button area\\btn_bar_colonist.bmp", true);
    diplomatIcon = LoadPicture("gfx\\interface\\diplomat_icon.bmp", true);
    treasuryIcon = LoadPicture("gfx\\interface\\button area\\btn_bar_treasury.bmp", true);
    soldierIcon = LoadPicture("gfx\\interface\\button area\\btn_bar_soldier.bmp", true);
    // This one is set up by hand and not through LoadMarker, which would set oneShot and hold 13
    // frames instead of 9.
    statusBarSelect = std::make_unique<SpriteWorld>("gfx\\interface\\statusbarselect.bmp");
    statusBarSelect->SetFrameCount(9);
    statusBarSelect->SetFrame(0);
    statusBarSelect->tickCounter = 0;
    // The animation runs at the sprite's own speed, not the definition's.
    statusBarSelect->CSprite::speed = 15;
    navySelectMarker = LoadMarker("gfx\\interface\\selectanim_navy.bmp", 13);
    armySelectMarker = LoadMarker("gfx\\interface\\selectanim_army.bmp", 13);
    armySelectMarker2 = LoadMarker("gfx\\interface\\selectanim_army.bmp", 13);
    tooltipArea = std::make_unique<CTextArea>(kTooltipWidth, kTooltipHeight, 0);
    tooltipArea->font = g_fonts.Get(kScoreFont);
    topBarFrame = std::make_unique<CTopBarFrame>();
    // The screen owns the frame through its unique_ptr, so the frame is marked as kept by its
    // owner before the popup list gets the bare pointer.
    topBarFrame->keptByOwner = 1;
    AddPopupToFrame(topBarFrame.get());
}

// Needs the player's country number, so StartGame calls it and LoadScreenPictures does not. The
// palettes are set only when they are found; without one the flag keeps the colours of its file.
void CMainScreen::LoadCountryFlags() {
    const uint32_t number = GetNumber();
    flagPicture = std::make_unique<CSprite>(GetCountryFlagPath(number));
    flagPicture->SetFrameCount(25);
    flagPicture->SetFrame(0);
    flagPicture->speed = 10;
    if (CPalette* colours = GetPalette("flag palette.bmp"))
        flagPicture->SetPalette(colours);
    if (warFlag) {
        warFlag->SetFrameCount(25);
        warFlag->speed = 10;
        if (CPalette* colours = GetPalette("flag_palette5.bmp"))
            warFlag->SetPalette(colours);
        // Both flags have 25 frames and speed 10 and get the same ticks from
        // AnimateScreenPictures. Starting the war flag on the other's frame keeps the two waving
        // in step, which matters because DrawDateBar draws them at the same spot.
        warFlag->SetFrame(flagPicture->frame);
    }
    RefreshCountryShield();
}

// Gives button 64 the shield of the player's country. The picture is loaded first, then palette
// and frame count are set on it. Without the button table or the button nothing happens, so it can
// be called early.
void CMainScreen::RefreshCountryShield() {
    if (!buttons)
        return;
    if (CInterfaceButton* shield = buttons->Get(64)) {
        shield->Load(GetCountryShieldPath(GetNumber()));
        if (CPalette* colours = GetPalette("shield palette.bmp"))
            shield->SetPalette(colours);
        shield->SetFrameCount(4);
    }
}

// Passes one animation tick to the moving pictures of the screen. The second army marker uses the
// same file as the first but is a sprite of its own with its own frame, so it has to be named here
// too, or it would stand still.
void CMainScreen::AnimateScreenPictures(COVEvent& tick) {
    for (CSprite* sprite :
         {static_cast<CSprite*>(warFlag.get()), static_cast<CSprite*>(flagPicture.get()),
          static_cast<CSprite*>(armySelectMarker.get()),
          static_cast<CSprite*>(armySelectMarker2.get()),
          static_cast<CSprite*>(navySelectMarker.get()),
          static_cast<CSprite*>(statusBarSelect.get())})
        if (sprite)
            sprite->HandleEvent(tick);
}

// Keeps the picture 10 pixels from the right and bottom edges: on a screen of 1024 by 768 a
// picture of 100 by 50 goes to 914, 708. The place depends on both sizes, so it must be worked out
// again when either changes.
void CMainScreen::PlaceCornerPicture() {
    if (!cornerPicture || !g_screen)
        return;
    cornerPicture->SetPosition(g_screen->width - 10 - cornerPicture->GetWidth(),
                               g_screen->height - 10 - cornerPicture->GetHeight());
}

int32_t CMainScreen::StabilityFigure(double stability) {
    return std::clamp(static_cast<int32_t>(stability), -3, 3);
}

// Draws one pass per call: 0 the routes, drag box and windows, 2 the sidebar, 3 the selection
// markers, 4 the year book, 5 the map menu, date bar and tooltip. Other numbers draw nothing. The
// screen is tested here once, and DrawSidebar, DrawDateBar and DrawTooltipBox rely on that test,
// so they must not be called without a screen.
void CMainScreen::DrawScreen(int32_t pass) {
    CImage* screen = g_screen.get();
    if (!screen)
        return;
    switch (pass) {
    case 0: {
        // The routes of the player's marching armies, while units are shown.
        if (g_mapModeFlags & 0x1)
            m_units.ForEach([](CUnit* unit) {
                if (unit->IsArmy() && !unit->IsPathEmpty())
                    unit->DrawRoute();
            });
        // The box runs from the point where the button went down to the mouse as it is now. The
        // four lines share their corners, so it closes whichever way the mouse was dragged.
        if (IsMouseButtonHeld() && IsDragging()) {
            const MousePosition* mouse = GetMousePosition();
            screen->penColour = colours::kWhitePixel;
            screen->DrawLine(dragStartX, dragStartY, mouse->x, dragStartY);
            screen->DrawLine(mouse->x, dragStartY, mouse->x, mouse->y);
            screen->DrawLine(mouse->x, mouse->y, dragStartX, mouse->y);
            screen->DrawLine(dragStartX, mouse->y, dragStartX, dragStartY);
        }
        DrawCentreLabels();
        if (cornerPicture)
            cornerPicture->Draw(0);
        if (CInfoWindow* window = GetInfoWindow(activeWindow))
            window->Draw(0);
        if (chatWindow)
            chatWindow->Draw(0);
        if (chatDisplay)
            chatDisplay->Draw(0);
        if (confirmDialog)
            confirmDialog->Draw(0);
        if (offerPopups)
            offerPopups->Draw();
        break;
    }
    case 2:
        DrawSidebar();
        break;
    case 3:
        DrawSelectionMarkers();
        break;
    case 4:
        CYearBook::Draw(pass);
        break;
    case 5:
        if (mapMenu)
            mapMenu->Draw(0);
        // The open year book hides the date bar; DrawSidebar takes the bar's frame away on the
        // same condition. The tooltip comes last so that it covers both the menu and the bar.
        if (!g_yearBookOpen)
            DrawDateBar();
        DrawTooltipBox();
        break;
    default:
        break;
    }
}

// One sprite per kind serves every selected unit: it is moved to each unit in turn and drawn
// there, so all markers of a kind show the same frame. A fleet lying in a land province is marked
// at the port's symbol, if there is a port; with no province found it counts as a fleet at sea.
void CMainScreen::DrawSelectionMarkers() {
    for (CUnit* unit : selection.Items()) {
        SpriteWorld* marker = nullptr;
        MapPoint at = unit->GetFigurePosition();
        const CProvince* province = GetProvince(unit->GetLocation());
        if (unit->IsArmy()) {
            marker = armySelectMarker.get();
        } else if (province && !province->IsSea()) {
            marker = armySelectMarker2.get();
            if (const CPort* port = province->GetPort())
                at = port->GetSymbol().GetPosition();
        } else {
            marker = navySelectMarker.get();
        }
        if (!marker)
            continue;
        marker->SetPosition(at.x, at.y);
        marker->Draw(3);
    }
}

void CMainScreen::DrawSidebar() {
    CImage* screen = g_screen.get();
    DrawAt(sidebarMask.get(), 0, 80);
    // The captions are centred on x = 112 by hand: a text 60 pixels wide starts at 112 - 30 = 82.
    if (CFont* font = g_fonts.Get(kCaptionFont)) {
        font->DrawTextLeft(caption1, 112 - font->GetTextWidth(caption1) / 2, 70, screen, 0);
        font->DrawTextLeft(caption2, 112 - font->GetTextWidth(caption2) / 2, 84, screen, 0);
    }
    if (CFont* font = g_fonts.Get(kScoreFont)) {
        std::string score;
        // The game type decides which figure is the score: deathmatch points for 2, the mission's
        // percentage for 3, otherwise the victory points with their fraction cut off.
        if (g_gameType == 2)
            score = FormatText("%d", DeathmatchScoreOf(*this));
        else if (g_gameType == 3)
            // The backslash makes the font draw the percent sign as it is.
            score = FormatText("%d\\%c", static_cast<int32_t>(m_missionPercentage), '%');
        else
            score = FormatText("%d", static_cast<int32_t>(m_vp));
        font->DrawTextCentredShadowed(score, 112, 52, screen, colours::kWhitePixel);
    }
    if (topBarFrame) {
        // The frame is taken off the popup list at every sidebar draw and put back only while the
        // year book is closed. That way it comes and goes with the date bar it stands behind.
        RemovePopupFromFrame(topBarFrame.get());
        if (!g_yearBookOpen) {
            topBarFrame->x = kTopBarX;
            topBarFrame->y = kTopBarY;
            AddPopupToFrame(topBarFrame.get());
        }
    }
    DrawAt(sidebarBanner.get(), 0, 97);

    // One notice at most is shown; when several are set, the first in this order wins.
    const char* notice = nullptr;
    if (autosaveNotice)
        notice = "AUTOSAVE";
    else if (quickLoadNotice)
        notice = "QUICKLOAD";
    else if (quickSaveNotice)
        notice = "QUICKSAVE";
    else if (g_scenario && g_scenario->normalSave)
        notice = "NORMALSAVE";
    if (notice)
        if (CFont* font = g_fonts.Get(kCaptionFont)) {
            // The text is centred in the part of the screen right of the sidebar. It stands 16
            // pixels lower while the game is paused.
            const bool running = g_gameTimer && g_gameTimer->running.load() != 0;
            // White stands on the light date bar only with its shadow.
            font->DrawTextCentredShadowed(g_textDatabase.GetText(notice),
                                          (screen->width - kSidebarWidth) / 2 + kSidebarWidth,
                                          running ? 40 : 56, screen, colours::kWhitePixel);
        }
    // The three notices are cleared after each sidebar draw, so whoever sets one gets it shown for
    // a single draw. The scenario's normalSave is not ours to clear and is left alone.
    autosaveNotice = 0;
    quickLoadNotice = 0;
    quickSaveNotice = 0;
}

void CMainScreen::DrawDateBar() {
    CImage* screen = g_screen.get();
    DrawAt(merchantIcon.get(), 244, 5);
    DrawAt(colonistIcon.get(), 296, 5);
    DrawAt(diplomatIcon.get(), 374, 7);
    DrawAt(soldierIcon.get(), 644, 6);
    DrawAt(treasuryIcon.get(), 712, 5);
    // Button returns a reference, so Get is asked first whether the button exists. The place is
    // set at every draw, which keeps the button on the bar.
    if (buttons && buttons->Get(kPauseButton)) {
        CInterfaceButton& pause = Button(kPauseButton);
        pause.SetPosition(kPauseButtonX, kPauseButtonY);
        pause.Draw(0);
    }
    CFont* font = g_fonts.Get(kBarFont);
    if (!font)
        return;
    // Each figure is paired with its x, a little right of its icon: the merchants' icon stands at
    // 244, their number at 264. Fractions are cut off, so 2.9 merchants show as 2.
    const std::pair<float, int32_t> figures[] = {
        {m_merchants, 264}, {m_colonists, 328}, {m_diplomats, 402},
        {m_manpower, 684},  {m_treasury, 736},
    };
    for (const auto& [value, x] : figures)
        font->DrawTextLeftShadowed(FormatText("%d", static_cast<int32_t>(value)), x, kBarTextY,
                                   screen, colours::kWhitePixel);

    if (g_gameTimer) {
        // The day counts from 0 and gets 1 added for the reader. The month is held in a local
        // string because FormatText is given a bare pointer into it. White text means the clock
        // runs, grey that it is paused.
        const CDate& date = g_gameTimer->currentDate;
        const std::string month = MonthText(date);
        const std::string text =
            FormatText("%s %d, %d", month.c_str(), date.GetDisplayDay() + 1, date.year);
        const bool running = g_gameTimer->running.load() != 0;
        const uint16_t colour = running ? colours::kWhitePixel : colours::Grey();
        dateTextWidth = font->GetTextWidth(text);
        font->DrawTextCentredShadowed(text, kDateCentreX, kBarTextY, screen, colour);
    }

    // A plus sign is written for positive values only: 2 gives "+2", 0 gives "0" and -1 gives
    // "-1".
    const int32_t stability = StabilityFigure(GetStability());
    font->DrawTextLeftShadowed(FormatText(stability > 0 ? "+%d" : "%d", stability), kStabilityX,
                               kBarTextY, screen, colours::kWhitePixel);
    // Both flags stand at the same point, so the order counts: the country's flag is painted over
    // the war flag.
    if (IsAtWar())
        DrawAt(warFlag.get(), kFlagX, kFlagY);
    DrawAt(flagPicture.get(), kFlagX, kFlagY);
}

// Sizes are brought to a multiple of 8 plus 1: every width from 144 to 151 gives 145. The rounded
// size is remembered, and a frame of the same size is used again instead of being built anew at
// each draw.
void CMainScreen::SizeTooltipFrame(int32_t width, int32_t height) {
    width = width / 8 * 8 + 1;
    height = height / 8 * 8 + 1;
    if (tooltipFrame && tooltipFrameSize[0] == width && tooltipFrameSize[1] == height)
        return;
    tooltipFrame = std::make_unique<CPopupWindow>(nullptr, width, height, 8);
    tooltipFrameSize = {width, height};
}

// Tells whether a rectangle would lie on a popup, the confirm dialog or a question of the open
// window. Touching edges do not count for the dialog: a tooltip ending at x = 150 does not meet a
// dialog that begins at 150.
bool CMainScreen::TooltipMeetsQuestion(int32_t x, int32_t y, int32_t width, int32_t height) const {
    if (IsRectUnderPopup(x, y, width, height))
        return true;
    if (const CAreYouSureDialog* dialog = confirmDialog.get())
        if (x < dialog->m_x + CAreYouSureDialog::kWidth && dialog->m_x < x + width &&
            y < dialog->m_y + dialog->m_height && dialog->m_y < y + height)
            return true;
    const CInfoWindow* window = GetInfoWindow(activeWindow);
    return window && window->QuestionMeets(x, y, width, height);
}

// Builds the tooltip afresh at each draw. The texts are put into the area first, because the
// height can only be measured from them; then the box is fitted to the screen and moved off open
// questions; frame, texts and shield are drawn last, in that order.
void CMainScreen::DrawTooltipBox() {
    CImage* screen = g_screen.get();
    if (!tooltipArea)
        return;
    CFont* font = g_fonts.Get(kScoreFont);
    const MousePosition* mouse = GetMousePosition();
    // A title 150 pixels wide gives 173 with the margin; one of 210 would give 233 and is held to
    // 220.
    int32_t width =
        std::min((font ? font->GetTextWidth(tooltipTitle) : 0) + kTooltipMargin, kTooltipMaxWidth);
    int32_t x = mouse->x;
    int32_t y = mouse->y + kTooltipDrop;
    // The area is a member and is filled again below, so the last draw's items must go first or
    // they would pile up.
    tooltipArea->Clear();

    const uint32_t now = g_gameTimer ? g_gameTimer->interrupts.load() : 0;
    // The mouse must have rested for more than 50 interrupts: at 50 the body still waits, at 51 it
    // shows. A title does not wait.
    const bool rested = now - g_inputState.lastMoveTick > kTooltipRest;
    const bool showBody = !tooltipText.empty() && rested;
    if (tooltipTitle.empty() && !showBody)
        return;

    tooltipArea->SetDestination(screen);
    int32_t extra = 0;
    if (!tooltipTitle.empty()) {
        tooltipArea->SetTextColoured(tooltipTitle, colours::kWhitePixel);
        extra = 4;
    }
    if (showBody) {
        // The box is widened for the body before the separator is made, because the separator
        // takes its length from the final text width.
        if (font)
            width = std::max(
                width, std::min(WidestLine(*font, tooltipText) + kTooltipMargin, kTooltipMaxWidth));
        if (!tooltipTitle.empty())
            tooltipArea->AddItem(
                std::make_unique<CAreaSeparatorItem>(width - kTooltipMargin, 4, colours::Orange()));
        tooltipArea->SetTextColoured(tooltipText, colours::kWhitePixel);
        // The 4 pixels are padding for a title standing alone; once a body is shown they are
        // dropped.
        extra = 0;
    }
    const int32_t height =
        std::min(tooltipArea->GetContentHeight() + 10 + extra, kTooltipMaxHeight);
    // The shield stands right of the texts, beside the separator.
    const bool shield = tooltipShieldCountry != 0 && tooltipShield;
    // The shield's room is added after the cap and after the separator, so a box with a shield may
    // pass 220 pixels and the line ends before the shield.
    if (shield)
        width += tooltipShield->GetWidth() + 4;
    // Pushes the box back inside the edge: with a screen 1024 wide and a box of 200, x = 900 would
    // end at 1100, past 1016, so x becomes 816.
    if (x + width > screen->width - kScreenEdge)
        x = screen->width - kScreenEdge - width;
    if (y + height > screen->height - kScreenEdge)
        y = screen->height - kScreenEdge - height;
    // The tooltip keeps off the notices and questions open over the game:
    // where it would lie on one below the pointer it stands above the
    // pointer, and where it would lie on one there too it is not shown.
    if (TooltipMeetsQuestion(x & ~1, y, width, height)) {
        // Above the pointer the bottom edge stands 8 pixels over it: with the mouse at y = 300 and
        // a height of 60 the top is at 232. A top above the screen's edge also means no tooltip.
        y = mouse->y - kTooltipRise - height;
        if (y < 0 || TooltipMeetsQuestion(x & ~1, y, width, height))
            return;
    }

    SizeTooltipFrame(width, height);
    if (tooltipFrame) {
        // The lowest bit is cleared to get an even x, 817 becoming 816. The same masked x is used
        // for the test above, the texts and the shield, so all of them stay lined up.
        tooltipFrame->x = x & ~1;
        tooltipFrame->y = y;
        tooltipFrame->Draw(0);
    }
    tooltipArea->SetPosition((x & ~1) + 10, y + 5);
    tooltipArea->Draw(0);
    if (shield) {
        tooltipShield->SetPosition((x & ~1) + width - tooltipShield->GetWidth() - 4, y + 4);
        tooltipShield->Draw(0);
    }
}
