/*
 * Runs the land and naval technology panels from one base class, which asks IsNaval and RatingsOf
 * for whatever differs between them. Show goes through ShowTrack and BuildPanel, which paint the
 * fixed labels, ratings and level name into the background image. Draw adds the unit counts, the
 * upkeep and the research line afresh each time. Moving the slider changes only the preview; the
 * value leaves the window at Hide through SendMaintenance, which also records it so that the next
 * ShowTrack can keep it until the country changes.
 */
#include "windows/economy/TechWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "country/core/Country.h"
#include "country/economy/Technology.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_tech.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kLargeFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr int32_t kEmptyPanel = 0;
// These ends match the 50 and 100 percent labels painted in BuildPanel, so the two have to be
// changed together.
constexpr float kSliderLow = 0.5f;
constexpr float kSliderHigh = 1.0f;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The maintenance within the slider's range; a value that is no number
// counts as full maintenance.
float ClampToSlider(float value) {
    // Tested before the clamp, which would pass a NaN on. Infinities end here too, so even minus
    // infinity gives 1.0 and not the low end.
    if (!std::isfinite(value))
        return kSliderHigh;
    return std::clamp(value, kSliderLow, kSliderHigh);
}

} // namespace

CTechWindow::CTechWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    closeButton = std::make_unique<CTextButton>(Text("MILWCLOSE"), g_fonts.Get(kBoldFont), 0);
    closeButton->hotkey = 14;
    // The slider exists from here on, while description stays null until the first BuildPanel.
    // That is why only description is tested before use.
    slider = std::make_unique<CSlider>(
        kSliderLow, kSliderHigh, kSliderHigh, 0.01f, "gfx\\empty.bmp", "gfx\\empty.bmp",
        "gfx\\interface\\button area\\btn_slider.bmp", "gfx\\interface\\sprite_slider.bmp");
}

// Defined here because the header only declares the widget classes, and unique_ptr needs the full
// types to delete them.
CTechWindow::~CTechWindow() = default;

CCountry* CTechWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

Technology& CTechWindow::Track(CCountry& country) const {
    return IsNaval() ? country.GetNavalTech() : country.GetLandTech();
}

// The value the country holds now, which can differ from the slider's. It is the divisor in
// UpkeepPreview and the reference SendMaintenance records.
float CTechWindow::Maintenance(const CCountry& country) const {
    return IsNaval() ? country.m_navalMaintenance : country.m_landMaintenance;
}

int CTechWindow::HandleEvent(COVEvent& event) {
    const int answer = closeButton->HandleEvent(event);
    if (closeButton->clicked) {
        closeButton->clicked = 0;
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, kEmptyPanel);
        // A click that closes the window counts as taken even if the button's own answer was zero,
        // so nothing after it handles the same event.
        return answer ? answer : DRAWABLE_TAKEN;
    }
    if (answer)
        return answer;
    if (const int taken = slider->HandleEvent(event))
        return taken;
    if (description)
        if (const int taken = description->HandleEvent(event))
            return taken;
    return CInfoWindow::HandleEvent(event);
}

void CTechWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    slider->Draw(0);
    if (description)
        description->Draw(0);
    closeButton->Draw(0);
}

void CTechWindow::Show() {
    // Centred by halves: in a window 220 wide, a button 60 wide starts at x + 80.
    closeButton->SetPosition(x + GetWidth() / 2 - closeButton->GetWidth() / 2, y + 319);
    slider->SetPosition(x + 48, y + 207);
}

// Scales the upkeep to the slider, then divides out the maintenance already in it. An upkeep of
// 100 at maintenance 0.5 with the slider at 0.75 gives 75 times 2, or 150, which is three quarters
// of the full 200.
float CTechWindow::UpkeepPreview() const {
    const CCountry* country = Player();
    if (!country)
        return 0.0f;
    const float s = slider->value;
    const float upkeep = IsNaval()
                             ? country->GetTransportUpkeep() * s + country->GetGalleyUpkeep() * s +
                                   country->GetWarshipUpkeep() * s
                             : country->GetArtilleryUpkeep() * s + country->GetCavalryUpkeep() * s +
                                   country->GetInfantryUpkeep() * s;
    // The upkeep already carries the current maintenance; without one (0)
    // there is nothing to scale and the figure is the upkeep itself.
    const float maintenance = Maintenance(*country);
    // The negated comparison catches NaN as well as zero and negative values, and the finite test
    // catches infinity, whose inverse would turn the figure into 0.
    if (!(maintenance > 0.0f) || !std::isfinite(maintenance))
        return upkeep;
    return upkeep * (1.0f / maintenance);
}

std::string CTechWindow::ResearchLine() const {
    CCountry* country = Player();
    if (!country)
        return "---";
    const Technology& track = Track(*country);
    // Asked first, so the next level's cost is read only for a track that has a further level.
    if (!track.CanAdvance())
        return "---";
    return FormatText("(%d$ / %d$)", track.GetValue(), track.GetNextLevelCost());
}

void CTechWindow::ShowTrack() {
    // The class name is needed: a plain Show would call the derived override, which calls
    // ShowTrack again without end.
    CTechWindow::Show();
    CCountry* country = Player();
    if (!country)
        return;
    const Ratings ratings = RatingsOf(*country);
    // Compared below for exact equality, which works because both sides are copies of the
    // country's value. If 0.7 was sent while the country held 1.0, the slider keeps 0.7 as long as
    // 1.0 is read here.
    const float current = Maintenance(*country);
    // Shown again before the game took the value sent at the last Hide: the
    // player's choice stays (reading the old value back would undo it at
    // the next Hide).
    if (m_sent && current == m_maintenanceWhenSent)
        slider->SetValue(m_sentValue);
    else
        slider->SetValue(ClampToSlider(current));
    // The record serves one showing. The next Hide makes a new one from the slider, which by then
    // carries the kept value.
    m_sent = false;
    slider->changed = 1;
    // The knob moves to the value.
    slider->SetPosition(x + 48, y + 207);
    const Technology& track = Track(*country);
    BuildPanel(track.GetLevelName(track.GetLevel()),
               Text(IsNaval() ? "NTLEVEL_NTIW" : "LTLEVEL_LTIW"), ratings);
    // Has to follow BuildPanel, which loads the background again: titles drawn earlier would be
    // lost. The image is tested because that load can leave none.
    if (CFont* bold = g_fonts.Get(kBoldFont); bold && image) {
        bold->DrawTextCentred(Text(IsNaval() ? "MILNAVAL" : "MILLAND"), 112, 20, image,
                              colours::Orange());
        bold->DrawTextCentred(Text(IsNaval() ? "MILNAVALMA" : "MILLANDMA"), 112, 131, image,
                              colours::Orange());
    }
}

void CTechWindow::BuildPanel(const std::string& levelName, const std::string& text,
                             const Ratings& ratings) {
    // Made before the image is loaded, so the description is there even when the background is
    // missing and the painted labels are left out.
    description = std::make_unique<CTextArea>(162, 73, 0);
    description->font = g_fonts.Get(kBodyFont);
    description->SetPosition(x + 32, y + 225);
    description->PlaceScrollbar(x + 207);
    description->SetTextColoured(text, colours::White());

    LoadImage(kBackground);
    if (!image || !MakeImagePrivate() || !image)
        return;
    // The dots are turned to the panel image for three ratings and then back to the screen.
    // Without the switch back, later ratings would be drawn into this image.
    ratingDots->SetDestination(image);
    DrawRating(54, 85, ratings.shock, 1.0f, 0, true);
    DrawRating(112, 85, ratings.morale, 1.0f, 1, true);
    DrawRating(168, 85, ratings.fire, 1.0f, 2, true);
    ratingDots->SetDestination(g_screen.get());

    if (CFont* large = g_fonts.Get(kLargeFont))
        large->DrawTextCentred(levelName, 112, 37, image, colours::White());
    if (CFont* body = g_fonts.Get(kBodyFont)) {
        body->DrawTextLeft(Text("MILWRESEARCH"), 24, 101, image, colours::Orange());
        body->DrawTextCentred(Text("MILWSHOCK"), 54, 70, image, colours::Orange());
        body->DrawTextCentred(Text("MILWMORALE"), 112, 70, image, colours::Orange());
        body->DrawTextCentred(Text("MILWFIRE"), 168, 70, image, colours::Orange());
        body->DrawTextLeft("50\\%", 22, 203, image, colours::Orange());
        body->DrawTextRight("100\\%", 210, 203, image, colours::Orange());
        body->DrawTextLeft(Text("MILCOST"), 24, 169, image, colours::Orange());
        body->DrawTextLeft(Text("MILTOTALS"), 24, 150, image, colours::Orange());
    }
    if (CFont* bold = g_fonts.Get(kBoldFont))
        bold->DrawTextCentred(Text("MILMAIN"), 112, 189, image, colours::Orange());
}

void CTechWindow::SendMaintenance() {
    CCountry* country = Player();
    if (!country)
        return;
    const float value = slider->value;
    // The request carries both arms, so the one this window does not show is sent back unchanged.
    // The land window at 0.8 with naval maintenance at 1.0 sends 0.8 and 1.0.
    const float land = IsNaval() ? country->m_landMaintenance : value;
    const float naval = IsNaval() ? value : country->m_navalMaintenance;
    m_sent = true;
    m_sentValue = value;
    m_maintenanceWhenSent = Maintenance(*country);
    // The floats travel as their raw 32 bits; a numeric conversion would cut 0.75 to 0. The
    // receiver has to turn the bits back into floats.
    country->SendSetMaintenance(std::bit_cast<uint32_t>(land), std::bit_cast<uint32_t>(naval));
}

void CLandTechWindow::Show() {
    ShowTrack();
}

void CNavalTechWindow::Show() {
    ShowTrack();
}

// Sends on every Hide, whether or not the slider was moved.
void CLandTechWindow::Hide() {
    SendMaintenance();
}

void CNavalTechWindow::Hide() {
    SendMaintenance();
}

CTechWindow::Ratings CLandTechWindow::RatingsOf(const CCountry& c) const {
    Ratings r;
    r.shock =
        (c.GetLandInfantryShock() + c.GetLandCavalryShock() + 0.1f * c.GetLandArtilleryShock()) *
        0.09090909f;
    r.morale = c.GetLandMorale() * 0.2f;
    // The fire sum takes the warships' fire, as the game always has.
    r.fire = (c.GetLandCavalryFire() + c.GetNavalWarshipFire() + 0.1f * c.GetLandArtilleryFire()) *
             0.013245033f;
    return r;
}

// Here 1.0 is reached at a shock sum of 4, a morale of 4 and a fire sum of 3. Warship shock 2 and
// galley shock 1 give 0.75.
CTechWindow::Ratings CNavalTechWindow::RatingsOf(const CCountry& c) const {
    Ratings r;
    r.shock = (c.GetNavalWarshipShock() + c.GetNavalGalleyShock()) * 0.25f;
    r.morale = c.GetNavalMorale() * 0.25f;
    r.fire = (c.GetNavalWarshipFire() + c.GetNavalGalleyFire()) * 0.33333334f;
    return r;
}

namespace {

// The three unit counts, the upkeep preview and the research line, drawn
// each frame.
void DrawFigures(const CTechWindow& window, int32_t x, int32_t y, const int32_t (&counts)[3]) {
    CFont* body = g_fonts.Get(kBodyFont);
    if (!body)
        return;
    CImageBase* screen = g_screen.get();
    // Right edges of the three counts. The callers must list their units in this order, from left
    // to right.
    const int32_t columns[3] = {106, 150, 196};
    for (size_t i = 0; i < 3; ++i)
        body->DrawTextRight(FormatText("%d", counts[i]), x + columns[i], y + 150, screen,
                            colours::White());
    // Reads the slider at each draw, so the figure follows the knob while it is dragged.
    body->DrawTextRight(FormatText("%.1f$", static_cast<double>(window.UpkeepPreview())), x + 198,
                        y + 169, screen, colours::White());
    body->DrawTextCentred(window.ResearchLine(), x + 140, y + 101, screen, colours::White());
}

} // namespace

void CLandTechWindow::Draw(int32_t param) {
    // The base class paints the panel first; figures drawn before it would be covered.
    CTechWindow::Draw(param);
    if (const CCountry* c = Player())
        DrawFigures(*this, x, y,
                    {c->GetInfantryCount(), c->GetCavalryCount(), c->GetArtilleryCount()});
}

void CNavalTechWindow::Draw(int32_t param) {
    CTechWindow::Draw(param);
    if (const CCountry* c = Player())
        DrawFigures(*this, x, y,
                    {c->GetWarshipCount(), c->GetGalleyCount(), c->GetTransportCount()});
}
