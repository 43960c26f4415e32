/*
 * Shows the player an owned province: owner and controller, settlement figures, supply, religion,
 * centre of trade, income and trade. Show paints the texts and most icons once into the window's
 * own image, and Draw lays the goods picture, back button, shields and title over it on the
 * screen. Show also leaves the icons at screen positions, so event handling and the rollover texts
 * can test the pointer against them. The province is looked up from the global selection in each
 * call, so a null result is checked again in each place.
 */
#include "windows/province/ForeignProvinceWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Senders.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/TextButton.h"
#include "windows/province/SettlementHeader.h"
#include "windows/province/SettlementPicture.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"
#include "world/TradingPost.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_hprovince.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kShieldPalette[] = "shield palette.bmp";

// Window ids handed to the main screen's showInfoWindow hook. The last constant, 94, is not a
// window but a command id, the same number DestroyButton uses to find its button, so the two must
// change together.
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kSeaZoneWindow = 1;
constexpr int32_t kProvinceWindow = 9;
constexpr int32_t kDetailWindow = 10;
constexpr int32_t kGoodsWindow = 17;
constexpr int32_t kReligionWindow = 25;
constexpr int32_t kDestroyPost = 94;

// Cuts the fraction off towards zero: 2.9 gives 2 and -2.9 gives -2. The test is written negated
// so that NaN, which fails both comparisons, also gives 0. The bounds keep the cast within
// int32_t, as converting a float beyond that range is undefined.
int32_t Truncate(float value) {
    if (!(value > -2.0e9f && value < 2.0e9f))
        return 0;
    return static_cast<int32_t>(value);
}

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Both ends are exclusive. Of the bands 60 to 74 and 74 to 88, row 74 belongs to neither.
bool Inside(int32_t value, int32_t low, int32_t high) {
    return value > low && value < high;
}

// A country's name; nothing for no country.
std::string NameOf(const CCountry* country) {
    return country ? GetCountryDisplayName(country->GetNumber()) : std::string();
}

} // namespace

// Builds the parts that last as long as the window. The two shields start without a picture
// because theirs depends on the province; Show loads it. Positions are also left to Show, Draw and
// HandleEvent.
CForeignProvinceWindow::CForeignProvinceWindow(CMainScreen* screen)
    : CInfoWindow(screen, kBackground) {
    religionIcon = std::make_unique<CSprite>("gfx\\interface\\religions.bmp");
    // Eight frames, matching the clamp to 0..7 in Show.
    religionIcon->SetFrameCount(8);
    goodsButton = std::make_unique<CButton>("gfx\\interface\\piw\\buildings\\resource.bmp", 0, 0);
    goodsButton->hotkey = -1;
    goodsButton->SetPalette(::GetPalette("resource.bmp"));
    goodsButton->SetFrameCount(kGoodsPictureFrames);
    valueAnimation = std::make_unique<CSprite>("gfx\\interface\\anim_value.bmp");
    // Six frames, one for each result of IncomeLevel, 0 to 5.
    valueAnimation->SetFrameCount(6);
    centreIcon = std::make_unique<CSprite>("gfx\\interface\\cot.bmp");
    backButton = std::make_unique<CTextButton>(Text("BACK"), g_fonts.Get(kBoldFont), 0);
    backButton->hotkey = 14;
    controllerShield = std::make_unique<CSprite>();
    ownerShield = std::make_unique<CSprite>();
}

CForeignProvinceWindow::~CForeignProvinceWindow() {
    // The button belongs to the main screen and is only borrowed here, so it must not keep a
    // pointer to a dead window. The listener is cleared only if it is still this window, as
    // another one may have taken the button over since.
    if (CInterfaceButton* destroy = DestroyButton(); destroy && destroy->listener == this)
        destroy->listener = nullptr;
}

CCountry* CForeignProvinceWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

CInterfaceButton* CForeignProvinceWindow::DestroyButton() const {
    return mainScreen && g_infoWindowScreen.button ? g_infoWindowScreen.button(*mainScreen, 94)
                                                   : nullptr;
}

// Province ids run from 1 to kLastProvinceId; any other selection counts as none. The selection is
// global and can change after Show, so callers ask again rather than store the pointer.
CProvince* CForeignProvinceWindow::GetShownProvince() const {
    if (g_selectedProvince < 1 || g_selectedProvince > kLastProvinceId)
        return nullptr;
    return GetProvince(g_selectedProvince);
}

// Holds the text in a member so the returned pointer outlives the call. It stays valid only until
// the next Keep; descriptions have their own buffer, so fetching one does not spoil the info line.
const char* CForeignProvinceWindow::Keep(std::string text) {
    m_text = std::move(text);
    return m_text.c_str();
}

const char* CForeignProvinceWindow::KeepDescription(std::string text) {
    m_description = std::move(text);
    return m_description.c_str();
}

int32_t CForeignProvinceWindow::IncomeLevel(float income) {
    static constexpr float kBounds[] = {1.0f, 6.0f, 11.0f, 21.0f, 51.0f};
    int32_t level = 0;
    for (float bound : kBounds)
        if (income >= bound)
            ++level;
    return level;
}

const char* CForeignProvinceWindow::IncomeWord(int32_t level) {
    static constexpr const char* kWords[] = {"HPNONE",   "HPVLOW", "HPLOW",
                                             "HPMEDIUM", "HPHIGH", "HPVHIGH"};
    return kWords[std::clamp(level, 0, 5)];
}

// The upper bounds are inclusive: 12 is still HPMEDIUM and 13 is HPHIGH. Zero and negative trade
// share HPNONE.
const char* CForeignProvinceWindow::TradeWord(int32_t trade) {
    if (trade <= 0)
        return "HPNONE";
    if (trade <= 2)
        return "HPVLOW";
    if (trade <= 6)
        return "HPLOW";
    if (trade <= 12)
        return "HPMEDIUM";
    if (trade <= 50)
        return "HPHIGH";
    if (trade <= 100)
        return "HPVHIGH";
    return "HPEHIGH";
}

// Levels outside 1 to 6 fall back to the first word, so an odd level cannot read past the table.
const char* CForeignProvinceWindow::FortressWord(int32_t level) {
    static constexpr const char* kWords[] = {"EYRFORT0", "EYRFORT1", "EYRFORT2", "EYRFORT3",
                                             "EYRFORT4", "EYRFORT5", "EYRFORT6"};
    return level >= 1 && level <= 6 ? kWords[level] : kWords[0];
}

// Fills the image for the selected province. The status text and the button's listener are set
// before the early returns, so they are updated even when nothing is painted. The figures are a
// snapshot: they change on screen only when Show runs again.
void CForeignProvinceWindow::Show() {
    CProvince* province = GetShownProvince();
    CCountry* player = Player();
    auto show = [this](int32_t id) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, id);
    };
    // With no valid selection the player's capital is selected and the lookup repeated. That may
    // still yield null, so the code below keeps testing province.
    if (!province && player) {
        SelectProvince(player->GetCapitalId());
        province = GetShownProvince();
    }
    if (mainScreen && g_infoWindowScreen.setStatusText) {
        const std::string title = province ? UpperCaseText(province->displayName) : std::string();
        const char* key = province ? GetSettlementHeaderKey(*province) : nullptr;
        // The string made by Text lives until the end of this full statement, so its characters
        // are valid during the call.
        g_infoWindowScreen.setStatusText(*mainScreen, title.c_str(), key ? Text(key).c_str() : "");
    }
    if (CInterfaceButton* destroy = DestroyButton())
        destroy->listener = this;
    if (!province)
        return;
    // An unowned province has no detail window: its own window instead.
    if (!province->GetOwner()) {
        // Terrain 4 opens window 9, terrain 5 opens window 1. Past this point the province has an
        // owner, which the owner's shield and name below rely on.
        show(province->terrain < 5 ? kProvinceWindow : kSeaZoneWindow);
        return;
    }

    // The background is loaded afresh so that new texts do not land on top of the old ones. The
    // image is made private before anything is drawn into it, and tested again afterwards because
    // that step may leave none.
    Load(kBackground);
    if (!image || !MakeImagePrivate() || !image)
        return;
    CFont* bold = g_fonts.Get(kBoldFont);
    CFont* body = g_fonts.Get(kBodyFont);
    if (!bold || !body)
        return;
    const uint16_t gold = colours::Orange();

    controllerShield->SetOrigin(0, 0);
    // A province may lack a controller; its shield is then not loaded, and Draw and the rollovers
    // make the same test before using it.
    if (province->GetController()) {
        controllerShield->Load(
            GetCountrySmallShieldPath(static_cast<uint32_t>(province->GetControllerNumber())));
        controllerShield->SetPalette(::GetPalette(kShieldPalette));
        controllerShield->SetFrameCount(4);
    }
    // Screen coordinates, with the window's x and y added, because the shields are drawn by Draw
    // onto the screen and not into the image.
    controllerShield->SetPosition(x + 24, y + 19);
    ownerShield->Load(GetCountrySmallShieldPath(static_cast<uint32_t>(province->GetOwnerNumber())));
    ownerShield->SetPalette(::GetPalette(kShieldPalette));
    ownerShield->SetFrameCount(4);
    ownerShield->SetPosition(x + 172, y + 19);

    // Labels start at column 66 and values at 146, both in the image's own coordinates. The rows
    // used here must agree with the bands tested in the two rollover functions.
    auto label = [&](const char* key, int32_t at) {
        body->DrawTextLeftShadowed(Text(key), 66, at, image, gold);
    };
    // A percent sign drawn as itself is written "\\%" (a lone one starts
    // the font's colour markup).
    auto value = [&](const std::string& text, int32_t at, uint16_t colour) {
        body->DrawTextLeftShadowed(text, 146, at, image, colour);
    };
    const CCity* city = province->GetCity();
    const CTradingPost* post = province->GetTradingPost();
    if (province->GetSettlement()) {
        body->DrawTextCentredShadowed(NameOf(province->GetOwner()), 112, 21 + bold->cellHeight,
                                      image, gold);
        DrawSettlementPicture(*province, false, 40, 74, image);
        // A trading post has no stored population here, so its level times ten stands in: level 3
        // shows 30. With neither city nor post the figure is 0.
        const int32_t population =
            city ? Truncate(city->GetPopulation()) : Truncate(10.0f * (post ? post->level : 0.0f));
        // Only a city shows its fortress level; any other settlement gets the word for 0.
        const int32_t fortress = city ? province->GetFortressLevel() : 0;
        label("HPWPOP", 60);
        // The formatter turns the doubled percent into one and leaves the backslash for the font:
        // 5000 and 75 become "5000 (75\%)".
        value(FormatText("%d (%d\\%%)", population, Truncate(province->GetScore())), 60, gold);
        label("HPWREVOLT", 74);
        value(FormatText("%d\\%%", province->GetRevoltRisk()), 74, gold);
        label("HPWMANPW", 88);
        value(FormatText("%d", Truncate(province->GetManpower())), 88, gold);
        label("HPWFORT", 102);
        value(Text(FortressWord(fortress)), 102, gold);
    }
    if (player) {
        // The tests run from best to worst, so a province that supplies the player directly is
        // green even if a neighbour would do so too.
        supplyColour = province->SuppliesCountryDirectly(*player)    ? colours::Green()
                       : province->NeighbourSuppliesCountry(*player) ? colours::Yellow()
                                                                     : colours::Red();
        label("HPWSUPPLY", 116);
        value(FormatText("%d", province->supplyLevel), 116, supplyColour);
        label("HPWATTRITION", 130);
        value(FormatText("%d\\%%", province->GetAttrition(*player, false)), 130, gold);
    }

    // The clamp keeps a religion outside 0 to 7, such as -1, on an existing frame.
    religionIcon->SetFrame(std::clamp(province->GetReligion(), 0, 7));
    // The icon is painted into the image at window coordinates, then turned back to the screen and
    // moved by x and y. That last move is what makes HitTest work, since the pointer comes in
    // screen coordinates.
    religionIcon->SetDestination(image);
    religionIcon->SetClipRect(0, 0, image->width, image->height);
    religionIcon->SetPosition(28, 102);
    religionIcon->Draw(0);
    religionIcon->SetDestination(g_screen.get());
    religionIcon->SetPosition(x + 28, y + 102);

    // Painted and moved back in the same way as the religion icon. The icon and heading appear for
    // each province shown; the seat's name is added only if there is a centre of trade.
    centreIcon->SetDestination(image);
    centreIcon->SetClipRect(0, 0, image->width, image->height);
    centreIcon->SetPosition(24, 150);
    centreIcon->Draw(0);
    centreIcon->SetDestination(g_screen.get());
    centreIcon->SetPosition(x + 24, y + 150);
    bold->DrawTextCentredShadowed(Text("HPWCOT"), 132, 160, image, gold);
    if (province->centreOfTrade)
        if (const CProvince* seat = GetProvince(province->centreOfTrade->GetProvinceId()))
            body->DrawTextCentredShadowed(seat->displayName, 132, 177, image, gold);

    bold->DrawTextCentredShadowed(Text("HPWTAX"), 132, 216, image, gold);
    const float income = province->GetTotalIncome();
    // An income of 7.4 reaches the bounds 1 and 6, so the level is 2, the word HPLOW and the
    // number filled in 7.
    const int32_t level = IncomeLevel(income);
    body->DrawTextCentredShadowed(FormatDataText(Text(IncomeWord(level)), {Truncate(income)}), 132,
                                  235, image, gold);
    valueAnimation->SetFrame(level);
    valueAnimation->SetDestination(image);
    valueAnimation->SetClipRect(0, 0, image->width, image->height);
    valueAnimation->SetPosition(16, 205);
    valueAnimation->Draw(0);
    valueAnimation->SetDestination(g_screen.get());
    valueAnimation->SetPosition(x + 16, y + 205);

    bold->DrawTextCentredShadowed(Text("HPWTRA"), 132, 276, image, gold);
    // Twelve times the post value, cut to a whole number before the word is chosen: 0.55 gives
    // 6.6, so 6 and HPLOW.
    const int32_t trade = Truncate(12.0f * province->GetTradingPostValue());
    body->DrawTextCentredShadowed(FormatDataText(Text(TradeWord(trade)), {trade}), 132, 293, image,
                                  gold);
}

// Offers the event to the back button, then the goods button, then the window's own icons, and
// last to the base class. The first to take it ends the chain.
int CForeignProvinceWindow::HandleEvent(COVEvent& event) {
    CProvince* province = GetShownProvince();
    CCountry* player = Player();
    auto show = [this](int32_t id) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, id);
    };
    CInterfaceButton* destroy = DestroyButton();
    // Worked out anew for each event, as the right to destroy the post can change while the window
    // is open. The buttons are placed before the event reaches them, so clicks are tested against
    // the current layout.
    const bool mayDestroy =
        province && player && player->CanDestroyTradingPost(province->GetNumber());
    const int32_t buttonY = y + 319;
    if (mayDestroy) {
        if (destroy)
            destroy->SetPosition(x + 158 - destroy->GetWidth() / 2, buttonY);
        // With two buttons, back is centred on column 66 and destroy on 158; alone, back is
        // centred on 112. A back button 60 wide thus starts at x + 36 in the first case and x + 82
        // in the second.
        backButton->SetPosition(x + 66 - backButton->GetWidth() / 2, buttonY);
    } else {
        if (destroy)
            destroy->SetPosition(-1000, -1000);
        backButton->SetPosition(x + 112 - backButton->GetWidth() / 2, buttonY);
    }

    int answer = backButton->HandleEvent(event);
    if (backButton->clicked) {
        // The flag stays set until cleared by hand; left alone, the next event would count as
        // another click.
        backButton->clicked = 0;
        show(kEmptyPanel);
        return DRAWABLE_TAKEN;
    }
    if (answer == DRAWABLE_NOT_TAKEN)
        answer = goodsButton->HandleEvent(event);
    // Acts on the press already, without waiting for the release, so the pressed state has to be
    // undone here as well as the click.
    if (goodsButton->IsPressed() || goodsButton->clicked) {
        goodsButton->Release();
        goodsButton->clicked = 0;
        show(kGoodsWindow);
        return DRAWABLE_TAKEN;
    }
    const uint32_t type = event.GetType();
    if (type == EVT_TIMER_MONTH || type == EVT_REFRESHWINDOWS) {
        // The figures were painted into the image by Show, so new values need the window shown
        // again. The event is not claimed: the buttons' own answer is passed on.
        show(kDetailWindow);
        return answer;
    }
    if (type == EVT_MOUSELBUP) {
        const int32_t px = event.Payload().Get(CInputEvent::kX);
        const int32_t py = event.Payload().Get(CInputEvent::kY);
        if (religionIcon->HitTest(px, py)) {
            show(kReligionWindow);
            return DRAWABLE_TAKEN;
        }
        if (centreIcon->HitTest(px, py) && province && province->centreOfTrade) {
            // Moves the map to the province that holds the centre of trade. The selected province
            // stays the same, so this window keeps its subject.
            MapPoint centre;
            GetProvinceCentre(centre, province->centreOfTrade->GetProvinceId());
            SetViewCentre(centre.x, centre.y);
            SetMapRedraw({});
            return DRAWABLE_TAKEN;
        }
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    return CInfoWindow::HandleEvent(event);
}

// Handles the destroy button's command and passes other ids to the base class. The panel is
// emptied afterwards whether or not an order was sent.
void CForeignProvinceWindow::OnCommand(int32_t id) {
    if (id != kDestroyPost) {
        CInfoWindow::OnCommand(id);
        return;
    }
    const CProvince* province = GetShownProvince();
    const CCountry* player = Player();
    // Only the post the player may give up; the host checks again.
    if (province && player && player->CanDestroyTradingPost(province->GetNumber()))
        SendDestroyTradingPost(static_cast<uint32_t>(province->GetNumber()));
    if (mainScreen && g_infoWindowScreen.showInfoWindow)
        g_infoWindowScreen.showInfoWindow(*mainScreen, kEmptyPanel);
}

// The base class draws first, since the parts below lie on top of its image.
void CForeignProvinceWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    CProvince* province = GetShownProvince();
    if (!province)
        return;
    const CTradeGoods* goods = province->GetGoods();
    goodsButton->SetPosition(x + 16, y + 258);
    // Goods with a frame beyond the picture strip show its last frame; a province without goods
    // shows frame 0.
    goodsButton->SetFrame(
        goods ? static_cast<int32_t>(std::min<uint32_t>(goods->frame, kGoodsPictureFrames - 1))
              : 0);
    // The qualified call skips the button's own Draw and paints just the sprite, with the frame
    // set above.
    goodsButton->CSprite::Draw(0);
    backButton->Draw(0);
    if (province->GetController())
        controllerShield->Draw(0);
    if (province->GetOwner())
        ownerShield->Draw(0);
    if (CFont* bold = g_fonts.Get(kBoldFont)) {
        const CCity* city = province->GetCity();
        // The city's name draws as typed, in capitals as the province's.
        const std::string title = city ? TypedText(UpperCaseText(city->GetName().Bytes())).Shown()
                                       : UpperCaseText(province->displayName);
        bold->DrawTextCentredShadowed(title, x + 112, y + 21, g_screen.get(), colours::Orange());
    }
}

// Takes screen coordinates and tests the icons before the text rows. Texts that are put together
// go through Keep; the others are returned straight from the text database.
const char* CForeignProvinceWindow::GetRolloverInfo(int32_t px, int32_t py) {
    CProvince* province = GetShownProvince();
    CCountry* player = Player();
    if (!province)
        return nullptr;
    if (province->GetController() && controllerShield->HitTest(px, py))
        return Keep(FormatDataText(Text("HPCONI1"), {NameOf(province->GetController())}));
    if (province->GetOwner() && ownerShield->HitTest(px, py))
        return Keep(FormatDataText(Text("HPOWNI1"), {NameOf(province->GetOwner())}));
    if (goodsButton->HitTest(px, py)) {
        const CTradeGoods* goods = province->GetGoods();
        return Keep(FormatDataText(Text("HPINFOABOUT"), {goods ? Text(goods->name.c_str()) : ""}));
    }
    if (valueAnimation->HitTest(px, py))
        return Keep(FormatDataText(Text("HPTAXINFO"), {province->displayName}));
    if (centreIcon->HitTest(px, py))
        return Keep(FormatDataText(Text("HPCOTINFO"), {province->displayName}));
    if (religionIcon->HitTest(px, py))
        return Keep(FormatDataText(Text("HPREL_IRO"), {GetReligionDisplayName(static_cast<uint32_t>(
                                                          std::max(0, province->GetReligion())))}));
    // From here on the pointer is relative to the window, to match the rows painted by Show.
    // Column 66 and everything left of it has no row text.
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    if (!Inside(dx, 66, GetWidth()))
        return nullptr;
    if (Inside(dy, 60, 74))
        return g_textDatabase.GetText("HPPOPI1");
    if (Inside(dy, 102, 118))
        return g_textDatabase.GetText("HPFORTI1");
    if (Inside(dy, 74, 88))
        return Keep(FormatDataText(Text("HPREVOLT"), {province->displayName}));
    if (Inside(dy, 88, 102))
        return g_textDatabase.GetText("HPWMANPW_I");
    // This band and the next overlap slightly: row 130 is answered here as supply, and attrition
    // starts at row 131.
    if (Inside(dy, 116, 131))
        return g_textDatabase.GetText("HPSUPPLY_IRO");
    if (Inside(dy, 130, 144))
        return player ? Keep(province->DescribeAttrition(*player, false)) : nullptr;
    if (Inside(dy, 205, 258))
        return Keep(province->GetIncomeLineKey());
    if (Inside(dy, 258, 320))
        return Keep(province->GetTradeShareKey());
    return nullptr;
}

// The longer text for the same places, so its bands must be kept in step with GetRolloverInfo.
// Rows with only a short text, such as manpower and attrition, fall through to null.
const char* CForeignProvinceWindow::GetRolloverDescription(int32_t px, int32_t py) {
    CProvince* province = GetShownProvince();
    CCountry* player = Player();
    if (!province)
        return nullptr;
    if (province->GetController() && controllerShield->HitTest(px, py))
        return g_textDatabase.GetText("HPCONI2");
    if (province->GetOwner() && ownerShield->HitTest(px, py))
        return g_textDatabase.GetText("HPOWNI2");
    if (religionIcon->HitTest(px, py))
        return g_textDatabase.GetText("HPREL_DRO");
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    if (!Inside(dx, 66, GetWidth()))
        return nullptr;
    if (Inside(dy, 60, 74)) {
        // Only a city has a population breakdown; the estimate shown for a trading post gets no
        // description.
        if (!province->GetCity())
            return nullptr;
        // The joined string is a temporary, so it must be kept before its pointer is returned.
        return KeepDescription(g_textDatabase.GetText("HPPOPI2") + province->DescribePopulation());
    }
    if (Inside(dy, 74, 88))
        return KeepDescription(province->DescribeRevoltRisk());
    if (Inside(dy, 102, 118))
        return g_textDatabase.GetText("HPFORTI2");
    if (Inside(dy, 116, 131))
        return player ? KeepDescription(province->DescribeSupply(*player)) : nullptr;
    if (Inside(dy, 205, 258))
        return KeepDescription(province->GetDelayedIncomeKey());
    if (Inside(dy, 258, 320))
        return KeepDescription(GetTradeShareDroppedText());
    return nullptr;
}
