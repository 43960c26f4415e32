/*
 * Runs the budget screen: six sliders split the monthly tax income among five tracks and the
 * treasury, beside progress bars, forecasts and buttons for boosts, a loan and a war tax. Show
 * loads the country's shares into the sliders, HandleEvent rebalances them to 100 after every
 * event, and Hide sends the result to the country. In between, the sliders hold the working
 * values, so bars and rollovers follow a drag before anything is sent. Sliders, text tables and
 * TrackOf share one row numbering; Hide alone reorders the rows. The country is reached through
 * the hooks of g_infoWindowScreen and may be null at any call.
 */
#include "windows/economy/TreasuryWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/economy/Ledger.h"
#include "country/economy/Technology.h"
#include "country/seams/MonthlyUpdate.h"
#include "engine/Colours.h"
#include "engine/Date.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/TextButton.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_treasury.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kNoArrow[] = "gfx\\empty.bmp";
constexpr char kKnob[] = "gfx\\interface\\button area\\btn_slider.bmp";
constexpr char kTrack[] = "gfx\\interface\\sprite_slider.bmp";
constexpr char kHelpDot[] = "gfx\\interface\\help_dot.bmp";
constexpr char kProgress[] = "gfx\\interface\\progress.bmp";

constexpr int32_t kTreasuryId = 13;
constexpr int32_t kProvinceWindow = 9;
constexpr int32_t kRowStep = 47;
constexpr int32_t kLastYear = 9999;

// This table and the four below it are indexed by row, so moving a row means moving it here, in
// TrackOf, in kBoostButtons, in the shares of Show and in kOrder of Hide alike.
constexpr const char* kTreasuryLabels[CTreasuryWindow::kRows] = {
    "TWLANDTECH", "TWNAVALTECH", "TWSTABILITY", "TWTRADE", "TWPRODUCTION", "TWTREASURY"};
constexpr const char* kTreasuryLevelTexts[CTreasuryWindow::kTracks] = {
    "LTLEVEL_LTIW", "NTLEVEL_NTIW", "STABLEVEL_STABIW", "TRADELEVEL_TRADEIW", "INFLEVEL_INFIW"};
constexpr const char* kTreasuryWithoutFunds[CTreasuryWindow::kTracks] = {
    "TWRLANDBAD", "TWRNAVALBAD", "TWRSTABBAD", "TWRTRADEBAD", "TWRINFRABAD"};
constexpr const char* kTreasuryWithDate[CTreasuryWindow::kTracks] = {
    "TWRLANDOK", "TWRNAVALOK", "TWRSTABOK", "TWRTRADEOK", "TWRINFRAOK"};
constexpr const char* kMonths[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Cuts the fraction off toward zero. Values outside plus or minus two billion give 0, because
// casting a double that does not fit an int32_t is undefined; the negated test catches NaN too, as
// every comparison with it is false.
int32_t Truncate(double value) {
    if (!(value > -2.0e9 && value < 2.0e9))
        return 0;
    return static_cast<int32_t>(value);
}

// The row band of a point relative to the window's top: 0..4 the tracks,
// kTreasuryRow the treasury band, -1 nothing.
int32_t BandOf(int32_t dy) {
    if (dy < 0 || dy >= 320)
        return -1;
    // The first band is 63 pixels high, since it also takes the 16 pixels above the first row; the
    // next four are 47 each. So dy 63 to 109 gives 1, 110 gives 1 + 47 / 47 = 2, and 250 gives 1 +
    // 187 / 47 = 4. What remains, 251 to 319, is the treasury.
    if (dy <= 62)
        return 0;
    if (dy <= 250)
        return 1 + (dy - 63) / kRowStep;
    return CTreasuryWindow::kTreasuryRow;
}

constexpr int32_t kStabilityRow = 2;

// The screen's treasury window, while it exists.
CTreasuryWindow* g_treasuryWindow = nullptr;

// The stability track is full, so the month gave its share to the treasury:
// the window's working values follow, or its Hide would send the old
// stability share back.
void MoveStabilityToTreasury() {
    if (!g_treasuryWindow)
        return;
    CSlider& stability = g_treasuryWindow->Slider(kStabilityRow);
    CSlider& treasury = g_treasuryWindow->Slider(CTreasuryWindow::kTreasuryRow);
    // Read before the stability slider is cleared, or nothing would be left to move. With
    // stability at 12 and treasury at 30 the sliders end at 0 and 42, so their sum is unchanged.
    const float moved = stability.value;
    stability.SetValue(0.0f);
    treasury.SetValue(treasury.value + moved);
}

// Installs the hook during static initialisation, before a window exists; that is why
// MoveStabilityToTreasury has to test g_treasuryWindow first.
const bool g_registered = [] {
    g_countryMonth.stabilitySliderToTreasury = &MoveStabilityToTreasury;
    return true;
}();

} // namespace

// Builds the widgets and registers the window for the monthly hook. Slider and help dot positions
// wait for Show, which knows the window's place; the boost, tax and loan buttons belong to the
// screen and are only borrowed here.
CTreasuryWindow::CTreasuryWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    g_treasuryWindow = this;
    for (auto& slider : m_sliders) {
        slider =
            std::make_unique<CSlider>(0.0f, 100.0f, 50.0f, 1.0f, kNoArrow, kNoArrow, kKnob, kTrack);
        slider->arrowsShown = 0;
    }
    for (auto& dot : helpDots)
        dot = std::make_unique<CSprite>(kHelpDot);
    progressImage = std::make_unique<CSprite>(kProgress);
    closeButton = std::make_unique<CTextButton>(Text("CLOSE"), g_fonts.Get(kBoldFont), 0);
    closeButton->hotkey = 14;
    closeButton->commandId = 10;

    // The labels stay in the window's own picture, above their sliders and
    // clear of the boost buttons on their left.
    if (image && MakeImagePrivate() && image)
        if (CFont* body = g_fonts.Get(kBodyFont))
            for (int32_t row = 0; row < kRows; ++row)
                body->DrawTextLeftShadowed(Text(kTreasuryLabels[row]), 62, 13 + kRowStep * row,
                                           image, colours::kWhitePixel);

    if (!mainScreen || !g_infoWindowScreen.button)
        return;
    // These buttons report to this window, and OnCommand switches on their ids. A button the
    // screen does not have is skipped.
    for (int32_t id : {50, 52, 51, 27, 28, kWarTaxButton, kLoanButton})
        if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, id))
            button->listener = this;
    // The loan and war-tax buttons carry their captions in the body font (a
    // button of the table without a text of its own: its tooltip's title).
    for (int32_t id : {kLoanButton, kWarTaxButton})
        if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, id)) {
            const std::string caption =
                button->GetLabel().empty() ? button->upper : button->GetLabel();
            button->RenderFrames(caption, g_fonts.Get(kBodyFont), 88);
            // A text button: no symbol over the caption.
            button->background.Load(kNoArrow);
        }
}

CTreasuryWindow::~CTreasuryWindow() {
    // Clears the pointer only if it is still this window's: should a newer window have registered
    // itself already, destroying the older one must not cut it off from the monthly hook.
    if (g_treasuryWindow == this)
        g_treasuryWindow = nullptr;
}

CCountry* CTreasuryWindow::Country() const {
    if (!mainScreen || !g_infoWindowScreen.playerCountry)
        return nullptr;
    return g_infoWindowScreen.playerCountry(*mainScreen);
}

// Maps a slider row to the country's live track, not a copy. Null means either that there is no
// player country or that the row has no track, as with the treasury, so callers test the result.
Technology* CTreasuryWindow::TrackOf(int32_t row) const {
    CCountry* country = Country();
    if (!country)
        return nullptr;
    TechBase& tech = country->m_technology;
    switch (row) {
    case 0:
        return &tech.land;
    case 1:
        return &tech.naval;
    case 2:
        return &tech.stability;
    case 3:
        return &tech.trade;
    case 4:
        return &tech.infra;
    default:
        return nullptr;
    }
}

// Copies the pressed state of each slider's knob into the shared interface state, from which
// LoadKnobs restores it at the next Show. Press and Release are called only where the two sides
// differ.
void CTreasuryWindow::StoreKnobs() const {
    if (!g_interfaceState)
        return;
    for (int32_t row = 0; row < kRows; ++row) {
        CButton& slot = g_interfaceState->treasuryWindow.controls[static_cast<size_t>(row)].button;
        const bool pressed = Slider(row).Knob().IsPressed();
        if (pressed != slot.IsPressed()) {
            if (pressed)
                slot.Press();
            else
                slot.Release();
        }
    }
}

// The reverse of StoreKnobs: the interface state wins and the knobs follow. It has to run before
// the next event, because HandleEvent ends its slider work by storing the knobs and would
// overwrite the saved state.
void CTreasuryWindow::LoadKnobs() {
    if (!g_interfaceState)
        return;
    for (int32_t row = 0; row < kRows; ++row) {
        const CButton& slot =
            g_interfaceState->treasuryWindow.controls[static_cast<size_t>(row)].button;
        CSliderKnob& knob = Slider(row).Knob();
        if (slot.IsPressed() != knob.IsPressed()) {
            if (slot.IsPressed())
                knob.Press();
            else
                knob.Release();
        }
    }
}

void CTreasuryWindow::Show() {
    for (int32_t row = 0; row < kRows; ++row)
        Slider(row).SetPosition(x + 62, y + 30 + kRowStep * row);
    for (int32_t row = 0; row < kTracks; ++row)
        helpDots[static_cast<size_t>(row)]->SetPosition(x + 194, y + 39 + kRowStep * row);
    LoadKnobs();

    // Shown again while it was the active window (a refresh): the player's
    // working values stay; the country's may not have the last division
    // yet.
    const bool again = mainScreen && g_infoWindowScreen.previousWindow &&
                       g_infoWindowScreen.previousWindow(*mainScreen) == kTreasuryId;
    CCountry* country = Country();
    if (country && !again) {
        // Listed in slider row order, which differs from the order Hide sends. The country keeps
        // fractions and the sliders percentages, so a share of 0.25 becomes 25.
        const float shares[kRows] = {country->m_landShare,      country->m_navalShare,
                                     country->m_stabilityShare, country->m_teShare,
                                     country->m_peShare,        country->m_treasuryShare};
        for (int32_t row = 0; row < kRows; ++row) {
            // A NaN or infinite share would spread through the balancing to the other sliders, so
            // it counts as 0.
            const float share = std::isfinite(shares[row]) ? shares[row] * 100.0f : 0.0f;
            Slider(row).SetValue(share);
        }
    }
    closeButton->SetPosition(x + GetWidth() / 2 - closeButton->GetWidth() / 2, y + 319);
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(
            *mainScreen, country ? GetCountryDisplayName(country->GetNumber()).c_str() : "",
            Text("HEAD_BUD").c_str());
}

// Hands the working values to the country when the window goes away; dragging alone sends nothing.
// Without a player country they are dropped.
void CTreasuryWindow::Hide() {
    CCountry* country = Country();
    if (!country)
        return;
    // Land, naval, trade, production, stability, treasury.
    constexpr int32_t kOrder[kRows] = {0, 1, 3, 4, 2, 5};
    // Each percentage goes back to a fraction and travels as the raw bits of its float, so 25
    // becomes the bit pattern of 0.25, not the integer 0. Slot 2 holds row 3, trade, and slot 4
    // holds row 2, stability; the receiver must read them in this same order.
    std::array<uint32_t, kRows> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::bit_cast<uint32_t>(Slider(kOrder[i]).value * 0.01f);
    country->SendInvestmentChange(values);
}

// Runs on every timer tick, so the buttons follow the country's money and rules without an event
// of their own. It also places them each time, since they are the screen's buttons and not
// children of this window.
void CTreasuryWindow::RefreshButtons() {
    CCountry* country = Country();
    if (!country || !mainScreen || !g_infoWindowScreen.button)
        return;
    const bool allowed[kTracks] = {country->CanBoostLand(), country->CanBoostNaval(),
                                   country->CanBoostStability(), country->CanBoostTrade(),
                                   country->CanBoostInfrastructure()};
    // Resets the button to its plain, enabled state first and then greys it if needed, so the
    // outcome does not depend on the state of the previous tick.
    auto setState = [](CInterfaceButton& button, bool enabled) {
        button.disabled = 0;
        button.ShowPlain();
        if (enabled)
            return;
        // A button can become forbidden while it is held down; it is released before it is
        // disabled, so that it does not stay pressed.
        if (button.IsPressed())
            button.Release();
        button.ShowDisabled();
        button.disabled = 1;
    };
    for (int32_t row = 0; row < kTracks; ++row)
        if (CInterfaceButton* button =
                g_infoWindowScreen.button(*mainScreen, kBoostButtons[static_cast<size_t>(row)])) {
            button->SetPosition(x + 26, y + 27 + kRowStep * row);
            setState(*button, allowed[row]);
        }
    if (CInterfaceButton* tax = g_infoWindowScreen.button(*mainScreen, kWarTaxButton)) {
        tax->SetPosition(x + 66 - tax->GetWidth() / 2, y + 299);
        const bool enabled = country->CanLevyWarTax();
        setState(*tax, enabled);
        // The tooltip has three cases: the tax may be levied, an earlier one still has months to
        // run, or it is refused for another reason.
        const char* key =
            enabled ? "TWR_WT" : (country->m_warTaxMonths > 0 ? "TWR_WARTAX1" : "TWR_WARTAX2");
        tax->SetTooltip(Text(key), "");
    }
    if (CInterfaceButton* loan = g_infoWindowScreen.button(*mainScreen, kLoanButton)) {
        loan->SetPosition(x + 158 - loan->GetWidth() / 2, y + 299);
        const bool enabled = country->CanTakeLoan();
        setState(*loan, enabled);
        loan->SetTooltip(
            enabled ? FormatDataText(Text("TWR_TAKELOAN"), {Truncate(country->GetLoanAmount())})
                    : Text("TWR_5LOANS"),
            "");
    }
}

// Pulls the six sliders to a common total of 100. The group is made anew at each call and only
// borrows the sliders, so nothing carries over from one balancing to the next.
void CTreasuryWindow::BalanceSliders() {
    CSliderGroup group;
    group.total = 100.0f;
    for (auto& slider : m_sliders)
        group.Add(slider.get());
    group.Balance();
}

int CTreasuryWindow::HandleEvent(COVEvent& event) {
    if (event.GetType() == EVT_TIMER_TICK_LOOP)
        RefreshButtons();
    int taken = DRAWABLE_NOT_TAKEN;
    // The first slider to take the event ends the loop, so one event never moves two sliders. The
    // balancing and storing below come before the return on purpose: a drag is a taken event, and
    // the other sliders must give way to it at once.
    for (auto& slider : m_sliders) {
        taken = slider->HandleEvent(event);
        if (taken != DRAWABLE_NOT_TAKEN)
            break;
    }
    BalanceSliders();
    StoreKnobs();
    if (taken != DRAWABLE_NOT_TAKEN)
        return taken;
    const int closed = closeButton->HandleEvent(event);
    // The click is tested before the button's return value, because a taken event would otherwise
    // return without running the close command. A click counts as taken even if the button did not
    // say so.
    if (closeButton->clicked) {
        OnCommand(10);
        return closed != DRAWABLE_NOT_TAKEN ? closed : DRAWABLE_TAKEN;
    }
    if (closed != DRAWABLE_NOT_TAKEN)
        return closed;
    return CInfoWindow::HandleEvent(event);
}

void CTreasuryWindow::OnCommand(int32_t id) {
    CCountry* country = Country();
    switch (id) {
    case 10:
    case 11: {
        // Closing returns to the province window if the player came from there and a province is
        // still selected; otherwise window 0 is asked for.
        int32_t next = 0;
        if (mainScreen && g_infoWindowScreen.previousWindow &&
            g_infoWindowScreen.previousWindow(*mainScreen) == kProvinceWindow &&
            g_selectedProvince > 0)
            next = kProvinceWindow;
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, next);
        return;
    }
    case 27:
        if (country)
            country->SendBoostLand();
        return;
    case 28:
        if (country)
            country->SendBoostNaval();
        return;
    case 50:
        if (country)
            country->SendBoostStability();
        return;
    case 51:
        if (country)
            country->SendBoostTrade();
        return;
    case 52:
        if (country)
            country->SendBoostInfrastructure();
        return;
    case 54:
        if (country)
            country->SendRequestLoan();
        return;
    case 55:
        if (country)
            country->SendExceptionalTaxes();
        return;
    default:
        CInfoWindow::OnCommand(id);
    }
}

// Adds the track's fixed bonus to its slider's share of the monthly tax income. With a bonus of 5,
// a slider at 20 and an income of 300 this gives 5 + 60 = 65. A negative income can make the
// result negative, which DrawProgressBar shows in red.
float CTreasuryWindow::GetMonthlyInvestment(int32_t row) const {
    const CCountry* country = Country();
    if (!country || row < 0 || row >= kTracks)
        return 0.0f;
    int32_t bonus = 0;
    switch (row) {
    case 0:
        bonus = country->GetLandResearchBonus();
        break;
    case 1:
        bonus = country->GetNavalResearchBonus();
        break;
    case 2:
        bonus = country->GetBudgetBoostBase();
        break;
    case 3:
        bonus = country->GetTradeResearchBonus();
        break;
    default:
        bonus = country->GetInfraResearchBonus();
        break;
    }
    return static_cast<float>(bonus) + Slider(row).value * country->m_monthlyTaxIncome * 0.01f;
}

float CTreasuryWindow::GetProgressFraction(int32_t row) const {
    const Technology* track = TrackOf(row);
    if (!track)
        return 0.0f;
    const int32_t cost = track->GetNextLevelCost();
    // A next level that costs nothing is as good as reached.
    if (cost <= 0)
        return 1.0f;
    // The result is not clamped here and may be below 0 or above 1; FillLength does the limiting.
    return static_cast<float>(track->value) / static_cast<float>(cost);
}

int32_t CTreasuryWindow::FillLength(int32_t imageWidth, float fraction) {
    // Written as a negated test so that NaN becomes 0 as well.
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    // The 8 pixels are the frame, 4 on each side, which is why the fill starts at 66 for an image
    // at 62. An image 108 wide at 0.25 fills (108 - 8) * 0.25 = 25 pixels; one narrower than its
    // frame fills none.
    return static_cast<int32_t>(static_cast<float>(std::max(imageWidth - 8, 0)) * fraction);
}

void CTreasuryWindow::DrawProgressBar(int32_t barY, float fraction, float investment) {
    progressImage->SetPosition(62, barY);
    progressImage->Draw(0);
    CImageBase* target = g_screen.get();
    // The fill writes 16-bit pixels straight into the screen's memory, so with any other depth
    // only the empty bar image is drawn.
    if (!target || !target->pixels || target->bytesPerPixel != 2)
        return;
    const uint16_t colour = investment < 0.0f ? colours::DarkRed() : colours::DarkGreen();
    const int32_t length = FillLength(progressImage->GetWidth(), fraction);
    const int32_t left = std::max(66, 0);
    const int32_t right = std::min(66 + length, target->width);
    // Fills seven lines inside the bar. Lines above or below the screen are skipped and the right
    // end is cut to its width, as StorePixel gets a bare address with no bounds.
    for (int32_t row = barY + 2; row <= barY + 8; ++row) {
        if (row < 0 || row >= target->height)
            continue;
        uint8_t* line = target->pixels + static_cast<size_t>(row) * target->pitch;
        for (int32_t at = left; at < right; ++at)
            StorePixel(line + static_cast<size_t>(at) * 2, colour);
    }
}

void CTreasuryWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    closeButton->Draw(0);
    // The order of drawing is the order of layers: the bars go over the background, the sliders
    // over the bars, and the help dots on top of all.
    for (int32_t row = 0; row < kTracks; ++row)
        DrawProgressBar(y + 39 + kRowStep * row, GetProgressFraction(row),
                        GetMonthlyInvestment(row));
    for (auto& slider : m_sliders)
        slider->Draw(0);
    for (int32_t row = 0; row < kTracks; ++row)
        helpDots[static_cast<size_t>(row)]->Draw(0);
}

// Tells when the track's next level will be reached at the current slider setting. A level that
// can't be paid for, or only after the year 9999, gives the text without a date.
std::string CTreasuryWindow::FormatForecast(const Technology& track, int32_t row,
                                            const char* withoutFunds, const char* withDate) const {
    if (!track.CanAdvance())
        return Text("TWR_END_I");
    const double remainder =
        static_cast<double>(track.GetNextLevelCost()) - static_cast<double>(track.value);
    const double monthly = GetMonthlyInvestment(row);
    const std::string next = track.GetNextLevelName();
    if (!(monthly > 0.001))
        return FormatDataText(Text(withoutFunds), {next});
    CDate when = CScenario::GetGameDate();
    // The calendar has months of 30 days and years of 360. With 300 still to pay and 50 a month,
    // 300 / 50 * 30 gives 180 days.
    const double days = remainder / monthly * 30.0;
    // A date beyond the calendar's last year comes never.
    const double lastDay = (static_cast<double>(kLastYear) + 1.0) * 360.0;
    // Tested in double before the cast below: a tiny monthly sum can give more days than an
    // int32_t holds. The limit is 10000 * 360 = 3600000 days, less those already counted.
    if (!(days < lastDay - static_cast<double>(when.GetDayCount())))
        return FormatDataText(Text(withoutFunds), {next});
    when.AddDays(static_cast<int32_t>(days));
    if (when.year > kLastYear)
        return FormatDataText(Text(withoutFunds), {next});
    // Brings the month into 0 to 11 whatever its sign, so that it can index kMonths: -1 becomes 11
    // and 14 becomes 2.
    const int32_t month = ((when.month % 12) + 12) % 12;
    return FormatDataText(Text(withDate),
                          {next, Text(kMonths[month]), static_cast<int32_t>(when.year)});
}

const char* CTreasuryWindow::GetRolloverInfo(int32_t px, int32_t py) {
    // The help dots lie inside the track bands, so they are tested first; otherwise the band's
    // forecast would hide their text. The returned pointer refers to m_rollover and lasts only
    // until the next rollover call, of either kind, that changes it.
    for (int32_t row = 0; row < kTracks; ++row)
        if (helpDots[static_cast<size_t>(row)]->HitTest(px, py)) {
            m_rollover = Text(kTreasuryLevelTexts[row]);
            return m_rollover.c_str();
        }
    const int32_t band = BandOf(py - y);
    if (band < 0)
        return nullptr;
    if (band < kTracks) {
        const Technology* track = TrackOf(band);
        if (!track)
            return nullptr;
        m_rollover =
            FormatForecast(*track, band, kTreasuryWithoutFunds[band], kTreasuryWithDate[band]);
        return m_rollover.c_str();
    }
    const CCountry* country = Country();
    if (!country)
        return nullptr;
    const CLedger& ledger = country->m_ledger;
    double income = 0.0;
    for (uint32_t kind : {INCOME_TAX, INCOME_TRADE, INCOME_PRODUCTION, INCOME_PRODUCTION_FACTORY,
                          INCOME_GOLD, INCOME_EXPORT_DUTIES, INCOME_HARBOUR_FEES})
        income += ledger.lastMonthIncome[kind];
    for (uint32_t kind : {EXPENSE_ARMY_MAINTENANCE, EXPENSE_FLEET_MAINTENANCE, EXPENSE_INTEREST})
        income -= ledger.lastMonthExpense[kind];
    // The part of the tax income that the treasury slider does not keep goes to the tracks and is
    // taken off. With a tax income of 200 and the slider at 30, 200 * 0.7 = 140 is subtracted from
    // last month's balance.
    income -= static_cast<double>(country->m_monthlyTaxIncome) *
              (1.0 - static_cast<double>(Slider(kTreasuryRow).value) * 0.01);
    m_rollover = FormatDataText(Text("TWRCASH"), {income});
    return m_rollover.c_str();
}

const char* CTreasuryWindow::GetRolloverDescription(int32_t, int32_t py) {
    const int32_t band = BandOf(py - y);
    const CCountry* country = Country();
    if (band < 0 || !country)
        return nullptr;
    if (band == kTreasuryRow) {
        m_rollover = FormatDataText(Text("TWRINFLATION"),
                                    {static_cast<double>(Slider(kTreasuryRow).value) * 0.01});
        return m_rollover.c_str();
    }
    const Technology* track = TrackOf(band);
    if (!track)
        return nullptr;
    if (!track->CanAdvance()) {
        m_rollover = Text("TWR_END_D");
        return m_rollover.c_str();
    }
    // Only the slider's share is shown here, without the bonus that GetMonthlyInvestment adds.
    const int32_t investment = Truncate(static_cast<double>(country->m_monthlyTaxIncome) *
                                        static_cast<double>(Slider(band).value) * 0.01);
    // The sign is passed as a character and the amount as its absolute value, so a gain also gets
    // its plus. A track at 150 of 600 with 60 invested starts with "(150$ / 600$)" and then "+60"
    // before the budget text.
    m_rollover = FormatDataText("(%d$ / %d$)\n%c%d %s\n",
                                {track->value, track->GetNextLevelCost(),
                                 static_cast<int32_t>(investment >= 0 ? '+' : '-'),
                                 investment < 0 ? -investment : investment, Text("TWBUDGET")});
    const char* lines = nullptr;
    switch (band) {
    case 0:
        lines = country->DescribeLandTech();
        break;
    case 1:
        lines = country->DescribeNavalTech();
        break;
    case 2:
        lines = country->DescribeStability();
        break;
    case 3:
        lines = country->DescribeTradeTech();
        break;
    default:
        lines = country->DescribeInfraTech();
        break;
    }
    // The country's own description follows on the lines below the budget; when it is null, the
    // budget lines stand alone.
    if (lines)
        m_rollover += lines;
    return m_rollover.c_str();
}
