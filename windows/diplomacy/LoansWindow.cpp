/*
 * Lets the player compose a loan from three numbers and offers it to the country now chosen as
 * diplomacy counterpart. Show resets the numbers and makes the window the listener of the screen's
 * offer button; HandleEvent then moves them by arrow pulses and clamps them, and Draw turns them
 * into texts and picture frames. The offer arrives as a command in OnCommand, which looks up both
 * countries afresh, sends the loan and leaves. Since the offer button is fetched from the screen
 * and not held here, the destructor must detach the window from it.
 */
#include "windows/diplomacy/LoansWindow.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Date.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_loans.bmp";
constexpr char kUpArrow[] = "gfx\\interface\\reorganisation\\btn_pil_upp.bmp";
constexpr char kDownArrow[] = "gfx\\interface\\reorganisation\\btn_pil_ner.bmp";
constexpr char kHourglass[] = "gfx\\interface\\timglas.bmp";
constexpr char kGauge[] = "gfx\\interface\\anim_value.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kLargeFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kDiplomacyWindow = 2;
constexpr int32_t kGaugeFrames = 6;
// The frame functions clamp to one less than these counts, so a picture with another number of
// frames needs its count changed here.
constexpr int32_t kHourglassFrames = 12;

// The arrows' places, from the window's corner: up, then down, per value.
constexpr std::array<int32_t, 3> kUpY{58, 124, 192};
// Same order as values: amount, interest, length. The loops use one index for the places, buttons,
// steps and maxima.
constexpr std::array<int32_t, 3> kDownY{80, 146, 216};
constexpr int32_t kArrowX = 180;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

} // namespace

CLoansWindow::CLoansWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    backButton = std::make_unique<CTextButton>(Text("BACK"), g_fonts.Get(kBoldFont), 0);
    backButton->hotkey = 14;
    for (size_t i = 0; i < 3; ++i) {
        // The arrows get no usable place here; Show sets it from the window's corner.
        upButtons[i] = std::make_unique<CButton>(kUpArrow, 0, 0);
        upButtons[i]->hotkey = -1;
        downButtons[i] = std::make_unique<CButton>(kDownArrow, 0, 0);
        downButtons[i]->hotkey = -1;
    }
    hourglass = std::make_unique<CSprite>(kHourglass);
    hourglass->SetFrameCount(kHourglassFrames);
    // One gauge sprite serves both amount and interest, so Draw sets its frame and place before
    // each of its two uses.
    gauge = std::make_unique<CSprite>(kGauge);
    gauge->SetFrameCount(kGaugeFrames);
}

CLoansWindow::~CLoansWindow() {
    // The button may outlive the window, and a listener still pointing here would dangle. The
    // comparison leaves alone a listener that something else has set since.
    if (CInterfaceButton* offer = OfferButton(); offer && offer->listener == this)
        offer->listener = nullptr;
}

CCountry* CLoansWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

CCountry* CLoansWindow::Addressee() const {
    if (!mainScreen || !g_infoWindowScreen.diplomacyCountry)
        return nullptr;
    // Held unsigned, so a negative number would become a huge one and fail the same upper test as
    // a number past the table. Number 0 is refused as well.
    const uint32_t number = g_infoWindowScreen.diplomacyCountry(*mainScreen);
    if (number == 0 || number >= kCountrySlots)
        return nullptr;
    CCountry* country = g_countries[number];
    // Without a player an existing country still passes here; OnCommand tests the player
    // separately.
    const CCountry* player = Player();
    if (!country || (player && country->GetNumber() == player->GetNumber()))
        return nullptr;
    return country;
}

CInterfaceButton* CLoansWindow::OfferButton() const {
    return mainScreen && g_infoWindowScreen.button
               ? g_infoWindowScreen.button(*mainScreen, kOfferButton)
               : nullptr;
}

std::string CLoansWindow::AmountText(int32_t amount) {
    return std::to_string(amount) + " D";
}

// The font reads "%" as a colour code; "\%" draws the sign.
std::string CLoansWindow::InterestText(int32_t interest) {
    // The sign goes in as a character argument so that the formatter does not read it as a
    // specifier: 10 gives "10 \%".
    return FormatText("%d \\%c", interest, '%');
}

std::string CLoansWindow::LengthText(int32_t months) {
    return std::to_string(months) + " " + Text("LWMONTHS");
}

// One frame per 50: an amount of 100 shows frame 2, and 250 or more stays at frame 5.
int32_t CLoansWindow::AmountFrame(int32_t amount) {
    return std::clamp(amount / 50, 0, kGaugeFrames - 1);
}

// Multiplied before dividing to keep the integer precision: 5 gives 30 / 10 = frame 3, while 10
// gives 6 and is cut to 5.
int32_t CLoansWindow::InterestFrame(int32_t interest) {
    return std::clamp(interest * 6 / 10, 0, kGaugeFrames - 1);
}

// One frame per 25 months: 36 gives 432 / 300 = frame 1, and 300 gives 12, cut to the last frame
// 11.
int32_t CLoansWindow::LengthFrame(int32_t months) {
    return std::clamp(months * 12 / 300, 0, kHourglassFrames - 1);
}

void CLoansWindow::Show() {
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, Text("HEAD_LOA").c_str(), "");
    if (CInterfaceButton* offer = OfferButton()) {
        // Being the listener is what lets the offer button's command reach OnCommand.
        offer->listener = this;
        offer->SetPosition(x + 112 - offer->GetWidth() / 2, y + 272);
        offer->Enable();
    }
    backButton->SetPosition(x + GetWidth() / 2 - backButton->GetWidth() / 2, y + 302);
    for (size_t i = 0; i < 3; ++i) {
        upButtons[i]->SetPosition(x + kArrowX, y + kUpY[i]);
        downButtons[i]->SetPosition(x + kArrowX, y + kDownY[i]);
        // Drops a press left over from an earlier opening, so that no value starts to move by
        // itself.
        upButtons[i]->Release();
        downButtons[i]->Release();
    }
    // The maxima are not touched here; the amount meets the current treasury at the next event,
    // when HandleEvent clamps it.
    values = {kStartAmount, kStartInterest, kStartLength};
}

void CLoansWindow::Leave() {
    if (!mainScreen || !g_infoWindowScreen.showInfoWindow)
        return;
    // A missing hook counts as not opened from the map menu, which leads back to the diplomacy
    // window.
    const bool fromMenu =
        g_infoWindowScreen.openedFromMapMenu && g_infoWindowScreen.openedFromMapMenu(*mainScreen);
    g_infoWindowScreen.showInfoWindow(*mainScreen, fromMenu ? kEmptyPanel : kDiplomacyWindow);
}

void CLoansWindow::Clamp() {
    for (size_t i = 0; i < 3; ++i) {
        // The upper bound first: a maximum below 1 still leaves 1.
        values[i] = std::min(values[i], maxima[i]);
        // With a maximum of 0, an amount of 100 falls to 0 and is then lifted to 1.
        values[i] = std::max(values[i], 1);
    }
}

int CLoansWindow::HandleEvent(COVEvent& event) {
    // Taken anew at each event because the treasury can change while the window is open. Without a
    // player the last limit stands.
    if (const CCountry* player = Player())
        maxima[kAmount] = MostToLend(player->m_treasury);
    int answer = backButton->HandleEvent(event);
    // The flag must be cleared by hand, or the same click would count again at the next event.
    if (answer != DRAWABLE_NOT_TAKEN && backButton->clicked) {
        backButton->clicked = 0;
        Leave();
        return DRAWABLE_TAKEN;
    }
    // Once a button takes the event, the later ones are not offered it. The pulse is read whatever
    // the button answered, so a step can also come with an event it did not take.
    for (size_t i = 0; i < 3; ++i) {
        if (answer == DRAWABLE_NOT_TAKEN) {
            answer = upButtons[i]->HandleEvent(event);
            if (upButtons[i]->pulse)
                values[i] += steps[i];
        }
        if (answer == DRAWABLE_NOT_TAKEN) {
            answer = downButtons[i]->HandleEvent(event);
            if (downButtons[i]->pulse)
                values[i] -= steps[i];
        }
    }
    // The steps above may overshoot: an amount of 1 less 10 is -9 here and comes back to 1. Going
    // up from that floor gives 11, not 10.
    Clamp();
    // Enabled whether or not there is a borrower; OnCommand makes that check when the offer is
    // pressed.
    if (CInterfaceButton* offer = OfferButton())
        offer->Enable();
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    return CInfoWindow::HandleEvent(event);
}

void CLoansWindow::OnCommand(int32_t id) {
    if (id != kOfferButton) {
        CInfoWindow::OnCommand(id);
        return;
    }
    CCountry* player = Player();
    const CCountry* borrower = Addressee();
    // No country to lend to (none chosen, gone, or the player's own): the
    // money stays where it is.
    if (!player || !borrower) {
        DebugPrint("loan offer without a borrower\n");
        Leave();
        return;
    }
    // Leaves the three values at 1 or more, so the casts to unsigned below cannot wrap.
    Clamp();
    // A zero date plus the months serves as a length of time, not as a day in the calendar.
    CDate duration(0, 0, 0);
    duration.AddMonths(values[kLength]);
    player->SendOfferLoan(borrower->GetNumber(), static_cast<uint32_t>(values[kAmount]),
                          static_cast<uint32_t>(values[kInterest]), duration);
    Leave();
}

void CLoansWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    CImageBase* screen = g_screen.get();
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    CFont* large = g_fonts.Get(kLargeFont);
    const uint16_t white = colours::White();
    if (body) {
        body->DrawTextCentredShadowed(Text("LWTITLE"), x + 112, y + 11, screen, white);
        // Nested in the body font's test because the height of the name is taken from that font's
        // cell.
        if (large)
            if (const CCountry* borrower = Addressee())
                large->DrawTextCentredShadowed(GetCountryDisplayName(borrower->GetNumber()),
                                               x + 112, y + body->cellHeight + 8, screen, white);
    }
    if (bold) {
        bold->DrawTextCentredShadowed(Text("LWAMOUNT"), x + 136, y + 106, screen, white);
        bold->DrawTextCentredShadowed(Text("LWRATE"), x + 136, y + 174, screen, white);
        bold->DrawTextCentredShadowed(Text("LWLENGTH"), x + 136, y + 244, screen, white);
    }
    if (large) {
        large->DrawTextCentredShadowed(AmountText(values[kAmount]), x + 136, y + 65, screen, white);
        large->DrawTextCentredShadowed(InterestText(values[kInterest]), x + 136, y + 131, screen,
                                       white);
        large->DrawTextCentredShadowed(LengthText(values[kLength]), x + 136, y + 199, screen,
                                       white);
    }
    for (size_t i = 0; i < 3; ++i) {
        upButtons[i]->Draw(0);
        downButtons[i]->Draw(0);
    }
    backButton->Draw(0);
    gauge->SetFrame(AmountFrame(values[kAmount]));
    gauge->SetPosition(x + 20, y + 58);
    gauge->Draw(0);
    gauge->SetFrame(InterestFrame(values[kInterest]));
    gauge->SetPosition(x + 20, y + 124);
    gauge->Draw(0);
    hourglass->SetFrame(LengthFrame(values[kLength]));
    hourglass->SetPosition(x + 34, y + 187);
    hourglass->Draw(0);
}
