/*
 * Shows what it would take to send a colonist or a trader to a province, and sends them. Show puts
 * the map into the colonist mode and Hide takes it back. Until the player clicks a suitable
 * province, Draw follows the mouse over the map; the click sets chosenProvince, which fixes the
 * panel on that province and brings up the two send buttons. HandleEvent refreshes those buttons
 * before they see an event, sends the order and leaves for another window. The main screen is
 * reached only through the g_infoWindowScreen hooks, each tested before use.
 */
#include "windows/province/ColonistWindow.h"

#include <algorithm>
#include <cstddef>

#include "country/core/Country.h"
#include "country/economy/Technology.h"
#include "engine/Colours.h"
#include "engine/Date.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/Event.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "windows/province/ProvinceWindow.h"
#include "windows/province/SettlementPicture.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/TradingPost.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_Colonist.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kNameFont[] = "gfx\\fonts\\garamond24bold.bmp";
constexpr int32_t kColonistMapMode = 10;
// The highest province id that ProvinceOf looks up; 0 is used throughout for no province.
constexpr int32_t kLastProvince = 1472;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

int32_t Truncate(double value) {
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
    // Otherwise the cut is toward zero: 7.9 gives 7 and -7.9 gives -7.
    if (!(value > -2.0e9 && value < 2.0e9))
        return 0;
    return static_cast<int32_t>(value);
}

CProvince* ProvinceOf(int32_t id) {
    return id >= 1 && id <= kLastProvince ? GetProvince(id) : nullptr;
}

// One of the province's leading links is land of the country.
bool NextToLandOf(const CProvince& province, int32_t country) {
    // The stored count is held between 0 and the array's size before it serves as an end position,
    // so neither a negative nor an oversized count leads outside the array.
    const size_t count = std::min(static_cast<size_t>(std::max(province.neighbourCount, 0)),
                                  province.neighbours.size());
    return std::any_of(province.neighbours.begin(),
                       province.neighbours.begin() + static_cast<std::ptrdiff_t>(count),
                       [country](const ProvinceNeighbour& link) {
                           const CProvince* next = ProvinceOf(link.id);
                           // Sea provinces do not count, whoever their owner number names.
                           return next && !next->IsSea() && next->GetOwnerNumber() == country;
                       });
}

// Centres the button: 60 wide around 112, it starts at 82.
void Place(CTextButton& button, int32_t centreX, int32_t top) {
    button.SetPosition(centreX - button.GetWidth() / 2, top);
}

} // namespace

CColonistWindow::CColonistWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    CFont* bold = g_fonts.Get(kBoldFont);
    backButton = std::make_unique<CTextButton>(Text("COWBACK"), bold, 0);
    // The same key code with which the offer popups decline.
    backButton->hotkey = 14;
    religionIcon = std::make_unique<CSprite>("gfx\\interface\\religions.bmp");
    // Eight frames, matching the clamp to 0 .. 7 in Draw.
    religionIcon->SetFrameCount(8);
    goodsIcon = std::make_unique<CSprite>("gfx\\interface\\piw\\buildings\\resource.bmp");
    goodsIcon->SetPalette(::GetPalette("resource.bmp"));
    goodsIcon->SetFrameCount(kGoodsPictureFrames);
    nativesPicture = std::make_unique<CSprite>("gfx\\interface\\piw\\buildings\\native.bmp");
    nativesPicture->SetPalette(::GetPalette("piw.bmp"));
    nativesPicture->SetFrameCount(6);
    sendColonistButton = std::make_unique<CTextButton>(Text("COWSENDOL"), bold, 0);
    sendTraderButton = std::make_unique<CTextButton>(Text("COWSENDTRA"), bold, 0);
}

CColonistWindow::~CColonistWindow() = default;

// Null when there is no main screen, no hook or no player country; the callers here test for it.
CCountry* CColonistWindow::Country() const {
    if (!mainScreen || !g_infoWindowScreen.playerCountry)
        return nullptr;
    return g_infoWindowScreen.playerCountry(*mainScreen);
}

void CColonistWindow::Show() {
    chosenProvince = 0;
    // The flag allows one push between Show and Hide, so a repeated Show does not stack a second
    // map mode that the single pop in Hide would leave behind.
    if (!m_mapPushed && mainScreen && g_infoWindowScreen.pushMapMode) {
        g_infoWindowScreen.pushMapMode(*mainScreen);
        m_mapPushed = true;
    }
    const CCountry* country = Country();
    // The recolouring comes after the push, so that it applies to the pushed mode. Without a
    // country, 0 is passed.
    RecolourMap(country ? static_cast<int32_t>(country->GetNumber()) : 0, kColonistMapMode);
    if (mainScreen && g_infoWindowScreen.requestShadingUpdate)
        g_infoWindowScreen.requestShadingUpdate(*mainScreen);
}

void CColonistWindow::Hide() {
    if (m_mapPushed && mainScreen && g_infoWindowScreen.popMapMode)
        g_infoWindowScreen.popMapMode(*mainScreen);
    // Cleared even if no pop took place, so the next Show pushes afresh.
    m_mapPushed = false;
}

int32_t CColonistWindow::Months(const CDate& span) {
    // Days are left out: 2 years, 3 months and 10 days give 27.
    return span.year * 12 + span.month;
}

// Up to 20 is red, 21 to 60 gold and 61 upwards green. Grey for something unavailable comes before
// any of these.
uint16_t CColonistWindow::ChanceColour(int32_t chance, bool available) {
    if (!available)
        return colours::Grey();
    if (chance < 21)
        return colours::ChanceRed();
    if (chance > 60)
        return colours::ChanceGreen();
    return colours::Gold();
}

const char* CColonistWindow::PriceWord(int32_t goodsIndex, float price) {
    // Goods index 2 is given 21 whatever its price, which always lands in the top band. The other
    // prices are cut to whole numbers first, so 6.9 counts as 6 and is CWLOW, while 7 is CWMEDIUM.
    // The bands are below 3, 3 to 6, 7 to 14, 15 to 19, and 20 upwards.
    const int32_t p = goodsIndex == 2 ? 21 : Truncate(price);
    if (p < 3)
        return "CWVLOW";
    if (p <= 6)
        return "CWLOW";
    if (p <= 14)
        return "CWMEDIUM";
    if (p <= 19)
        return "CWHIGH";
    return "CWVHIGH";
}

const char* CColonistWindow::PriceWordOf(const CTradeGoods& goods) {
    return PriceWord(static_cast<int32_t>(goods.id), goods.price);
}

// The chosen province wins over the one under the mouse, so the panel stays put while the player
// moves to its buttons.
int32_t CColonistWindow::ShownProvince() const {
    if (chosenProvince)
        return chosenProvince;
    const int32_t px = widget::MouseX();
    // Up to the window's right edge the pointer is not over the visible map, so no province is
    // shown.
    if (px <= x + GetWidth())
        return 0;
    const MapPoint at = ScreenToWorld(px, widget::MouseY());
    const int32_t id = ProvinceAtMapPoint(at.x, at.y);
    // An id outside the known range, or one without a province, also becomes 0.
    return ProvinceOf(id) ? id : 0;
}

void CColonistWindow::UpdateButtons() {
    const CCountry* country = Country();
    // Each button is restored before it is judged, so it becomes usable again as soon as the
    // country can send. One that must be disabled is first released if it was held down.
    auto set = [](CTextButton& button, bool enabled) {
        button.disabled = 0;
        button.ShowPlain();
        if (enabled)
            return;
        if (button.IsPressed())
            button.Release();
        button.ShowDisabled();
        button.disabled = 1;
    };
    set(*sendColonistButton, country && country->CanSendColonist(chosenProvince));
    set(*sendTraderButton, country && country->CanSendTrader(chosenProvince));
}

int CColonistWindow::HandleEvent(COVEvent& event) {
    // The back button sees the event first, whether or not a province is chosen.
    const int back = backButton->HandleEvent(event);
    if (backButton->clicked) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, 0);
        return DRAWABLE_TAKEN;
    }
    CCountry* country = Country();
    if (chosenProvince) {
        // Refreshed before the send buttons get the event, so a click is judged by what the
        // country can do now and not at the last event.
        UpdateButtons();
        if (back != DRAWABLE_NOT_TAKEN)
            return back;
        for (CTextButton* button : {sendColonistButton.get(), sendTraderButton.get()}) {
            const int taken = button->HandleEvent(event);
            // The flag alone is not enough: the button must also be enabled and a player country
            // must exist before an order goes out.
            if (button->clicked && !button->disabled && country) {
                const auto province = static_cast<uint32_t>(chosenProvince);
                if (button == sendColonistButton.get())
                    country->SendColonist(province);
                else
                    country->SendTrader(province);
                // The destination is passed on while chosenProvince still holds the province;
                // showing another window comes last, and the method returns straight after it.
                if (mainScreen && g_infoWindowScreen.setColonisationDestination)
                    g_infoWindowScreen.setColonisationDestination(*mainScreen, chosenProvince);
                if (mainScreen && g_infoWindowScreen.showInfoWindow)
                    g_infoWindowScreen.showInfoWindow(*mainScreen, 0);
                return DRAWABLE_TAKEN;
            }
            if (taken != DRAWABLE_NOT_TAKEN)
                return taken;
        }
    } else if (back != DRAWABLE_NOT_TAKEN) {
        return back;
    }
    // Only a release to the right of the window counts as a click on the map. This also works with
    // a province already chosen, so the player can switch to another.
    if (widget::Kind(event) == widget::kLeftUp && widget::PointerX(event) > x + GetWidth()) {
        const MapPoint at = ScreenToWorld(widget::PointerX(event), widget::PointerY(event));
        const int32_t id = ProvinceAtMapPoint(at.x, at.y);
        // Being allowed either a colonist or a trading post is enough to choose the province;
        // UpdateButtons then disables whichever cannot be sent. An unsuitable province leaves the
        // earlier choice in place, but the click is still taken.
        if (country && ProvinceOf(id) &&
            (country->MayPlaceColonist(id) || country->MayPlaceTradingPost(id)))
            chosenProvince = id;
        return DRAWABLE_TAKEN;
    }
    return CInfoWindow::HandleEvent(event);
}

void CColonistWindow::DrawColumn(int32_t columnX, const CDate& travelTime, int32_t cost,
                                 int32_t chance, bool available) {
    CFont* body = g_fonts.Get(kBodyFont);
    if (!body)
        return;
    // A chance of 50 lies in the middle band, so this gives gold for an available column and grey
    // for the other.
    const uint16_t colour = ChanceColour(50, available);
    CImageBase* screen = g_screen.get();
    body->DrawTextCentredShadowed(FormatDataText("%d", {Months(travelTime)}), columnX, y + 110,
                                  screen, colour);
    // Only this line is coloured by the real chance: 15 is drawn red, 45 gold and 75 green. The
    // backslash makes the font draw the per cent sign instead of reading a colour code.
    body->DrawTextCentredShadowed(FormatDataText("%d\\%%", {chance}), columnX, y + 125, screen,
                                  ChanceColour(available ? chance : 50, available));
    body->DrawTextCentredShadowed(FormatDataText("%d $", {cost}), columnX, y + 140, screen, colour);
}

void CColonistWindow::Draw(int32_t param) {
    const int32_t id = ShownProvince();
    const CProvince* province = ProvinceOf(id);
    const CCountry* country = Country();
    // The status text is set on every draw, with an empty name when there is no province, so the
    // last name does not linger.
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, Text("HEAD_COLP").c_str(),
                                         province ? province->displayName.c_str() : "");
    // Placed before the branch below because both ways through the method draw this button.
    Place(*backButton, x + 112, y + 319);
    // Without a province open to a colonist or a trading post, the placement strip takes the place
    // of the panel. Past this point province and country are both known to be set.
    if (!province || !country ||
        !(country->MayPlaceColonist(id) || country->MayPlaceTradingPost(id))) {
        if (placementStrip) {
            placementStrip->SetPosition(x, y);
            placementStrip->Draw(param);
        }
        backButton->Draw(0);
        return;
    }
    // The base class draws first, so the texts and icons below come to lie over it.
    CInfoWindow::Draw(param);
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    CFont* big = g_fonts.Get(kNameFont);
    CImageBase* screen = g_screen.get();
    if (body && bold && big) {
        body->DrawTextCentredShadowed(Text("CWSENDC"), x + 112, y + 11, screen, colours::Gold());
        big->DrawTextCentredShadowed(province->displayName, x + 112, y + 25, screen,
                                     colours::White());
        body->DrawTextLeftShadowed(FormatDataText(Text("CWMAXTAX"), {province->tax}), x + 76,
                                   y + 55, screen, colours::Gold());
        std::string settlement;
        // The first match decides: a city hides a trading post, and either hides the natives.
        // Population and post level are cut to whole numbers, so a level of 2.8 reads 2.
        if (const CCity* city = province->GetCity())
            settlement = FormatDataText(Text("CWCITY"), {Truncate(city->GetPopulation())});
        else if (const CTradingPost* post = province->GetTradingPost())
            settlement = FormatDataText(Text("CWTP"), {Truncate(post->level)});
        else if (province->natives >= 1)
            settlement = Text("CWNATIVEVILL");
        else
            settlement = Text("CWNOSET");
        body->DrawTextLeftShadowed(settlement, x + 76, y + 67, screen, colours::Gold());
        DrawSettlementPicture(*province, true, x + 44, y + 66, nullptr);
        body->DrawTextLeftShadowed(Text("CWTIME"), x + 28, y + 110, screen, colours::Gold());
        body->DrawTextLeftShadowed(Text("CWCHANCE"), x + 28, y + 125, screen, colours::Gold());
        body->DrawTextLeftShadowed(Text("CWCOST"), x + 28, y + 140, screen, colours::Gold());
        body->DrawTextCentredShadowed(Text("CWCOLONIST"), x + 178, y + 92, screen, colours::Gold());
        body->DrawTextCentredShadowed(Text("CWTRADER"), x + 136, y + 92, screen, colours::Gold());
    }
    // The cost is cut for display only, so 199.9 reads 199, while the rollover compares the full
    // figure with the treasury.
    DrawColumn(x + 178, country->GetColonistTravelTime(id), Truncate(country->GetColonistCost(id)),
               country->GetColonisationChance(id), true);
    // A city in the province or a lack of the needed technology turns the whole trader column
    // grey; its figures are still drawn.
    const bool traderAvailable =
        province->GetCity() == nullptr && country->m_technology.AllowsTradingPosts();
    DrawColumn(x + 136, country->GetTraderTravelTime(id), Truncate(country->GetTraderCost(id)),
               country->GetTraderChance(id), traderAvailable);
    if (body && bold) {
        bold->DrawTextCentredShadowed(Text("CWNATIVE"), x + 130, y + 174, screen, colours::Gold());
        body->DrawTextLeftShadowed(Text("CWNATIVESTR"), x + 24, y + 198, screen, colours::Gold());
        body->DrawTextLeftShadowed(Text("CWNATIVETOL"), x + 24, y + 212, screen, colours::Gold());
        // Natives are stored in hundreds: a value of 12 is drawn as 1200.
        body->DrawTextRightShadowed(FormatDataText("%d", {province->natives * 100}), x + 192,
                                    y + 198, screen, colours::Gold());
        body->DrawTextRightShadowed(
            Text(CProvinceWindow::NativeGrade(Truncate(province->ferocity))), x + 192, y + 212,
            screen, colours::Gold());
    }
    // The clamp keeps an out-of-range religion within the icon's eight frames.
    religionIcon->SetFrame(std::clamp(province->GetReligion(), 0, 7));
    religionIcon->SetPosition(x + 74, y + 163);
    religionIcon->Draw(0);
    nativesPicture->SetFrame(CProvinceWindow::NativesFrame(province->terrain));
    nativesPicture->SetPosition(x + 24, y + 161);
    nativesPicture->Draw(0);
    const CTradeGoods* goods = province->GetGoods();
    // Without goods frame 0 is shown, and a frame number past the end is held at the last picture.
    goodsIcon->SetFrame(
        goods ? static_cast<int32_t>(std::min<uint32_t>(goods->frame, kGoodsPictureFrames - 1))
              : 0);
    goodsIcon->SetPosition(x + 24, y + 238);
    goodsIcon->Draw(0);
    if (body && bold) {
        body->DrawTextCentredShadowed(Text("CWPRO"), x + 136, y + 259, screen, colours::Gold());
        if (goods) {
            // PriceWordOf returns a text key, not the word itself, so it goes through Text.
            body->DrawTextCentredShadowed(Text(PriceWordOf(*goods)), x + 136, y + 276, screen,
                                          colours::Gold());
            bold->DrawTextCentredShadowed(UpperCaseText(Text(goods->name.c_str())), x + 136,
                                          y + 238, screen, colours::Gold());
        }
    }
    // A province merely under the mouse gets no send buttons, since HandleEvent serves them only
    // for a chosen one.
    if (chosenProvince) {
        Place(*sendColonistButton, x + 158, y + 298);
        Place(*sendTraderButton, x + 66, y + 298);
        sendColonistButton->Draw(0);
        sendTraderButton->Draw(0);
    }
    backButton->Draw(0);
}

// Answers only for a chosen province. The pointer returned leads into m_rollover, so the next call
// that builds a rollover text overwrites what it points to.
const char* CColonistWindow::GetRolloverInfo(int32_t px, int32_t py) {
    const CProvince* province = ProvinceOf(chosenProvince);
    const CCountry* country = Country();
    if (!province || !country)
        return nullptr;
    const std::string& name = province->displayName;
    const bool city = province->GetCity() != nullptr;
    const CTradingPost* post = province->GetTradingPost();
    if (sendColonistButton->HitTest(px, py)) {
        if (!sendColonistButton->disabled) {
            // A city is looked for before a trading post, so a province with both would get the
            // city's text.
            if (city)
                m_rollover = FormatDataText(Text("CCWEXPAND"), {name});
            else if (post)
                m_rollover = Text("CCWTP");
            else
                m_rollover = FormatDataText(Text("CCWEMPTY"), {name});
            return m_rollover.c_str();
        }
        // The first reason that applies is the one given: colonists, then money, then access.
        // Access means a coastal province or a neighbouring land province of the country's own. If
        // none of them explains the disabled button, there is no text.
        if (country->m_colonists < 0.0f)
            m_rollover = Text("CCWCOLONISTS");
        else if (country->GetColonistCost(chosenProvince) > country->m_treasury)
            m_rollover = Text("CCWCOLONISTSMONEY");
        else if (!province->coastal &&
                 !NextToLandOf(*province, static_cast<int32_t>(country->GetNumber())))
            m_rollover = Text("CCWCOASTAL");
        else
            return nullptr;
        return m_rollover.c_str();
    }
    if (sendTraderButton->HitTest(px, py)) {
        if (!sendTraderButton->disabled) {
            m_rollover = FormatDataText(Text(post || city ? "CCWEXPANDTP" : "CCWEMPTYTP"), {name});
            return m_rollover.c_str();
        }
        // The order matters here too: a country without the technology is told so even if a city
        // or a post above level 5 would also stand in the way.
        if (!country->m_technology.AllowsTradingPosts())
            m_rollover = Text("CCWTPLEVEL");
        else if (city)
            m_rollover = Text("CCWCITY");
        else if (post && post->level > 5.0f)
            m_rollover = Text("CCWTPMAXXX");
        else if (country->m_colonists < 0.0f)
            m_rollover = Text("CCWCOLONISTS");
        else if (country->GetTraderCost(chosenProvince) > country->m_treasury)
            m_rollover = Text("CCWTPMONEY");
        else
            return nullptr;
        return m_rollover.c_str();
    }
    if (goodsIcon->HitTest(px, py)) {
        // The factors are turned into per cent and cut, so a supply factor of 1.25 reads 125. The
        // per cent signs are passed as values of their own, so the text receives six values in
        // this fixed order.
        const CTradeGoods* goods = province->GetGoods();
        if (!goods)
            return nullptr;
        // The base price, the supply and demand in per cent and the price now.
        m_rollover = FormatDataText(Text("CCWROLLGOOD"),
                                    {goods->basePrice, Truncate(goods->supplyFactor * 100.0f), '%',
                                     Truncate(goods->demandFactor * 100.0f), '%',
                                     static_cast<double>(goods->price)});
        return m_rollover.c_str();
    }
    if (nativesPicture->HitTest(px, py)) {
        m_rollover = Text("CCWNATIVEROLLER");
        return m_rollover.c_str();
    }
    return nullptr;
}

// Gives the longer text for an enabled send button only. It reuses m_rollover, so a pointer got
// earlier from GetRolloverInfo must be used before this is called.
const char* CColonistWindow::GetRolloverDescription(int32_t px, int32_t py) {
    const CProvince* province = ProvinceOf(chosenProvince);
    if (!province)
        return nullptr;
    const bool city = province->GetCity() != nullptr;
    if (sendColonistButton->HitTest(px, py) && !sendColonistButton->disabled)
        m_rollover = Text(city ? "CCWEXPAND2" : "CCWEMPTY2");
    else if (sendTraderButton->HitTest(px, py) && !sendTraderButton->disabled)
        m_rollover = Text(city ? "CCWEXPANDTP2" : "CCWEMPTYTP2");
    else
        return nullptr;
    return m_rollover.c_str();
}
