/*
 * Shows one centre of trade with its value, the player's merchants and the shields of the
 * countries trading there. Show picks a province, and ShowCentreOfTrade paints the figures into
 * the window's image and leaves centreProvince and the shields' hit rectangles for event handling
 * and the rollover texts. Draw adds just the buttons, the level images and the automatic option,
 * so new figures appear once ShowCentreOfTrade runs again, after a map click or a refresh event.
 * Show puts the trade map on and Hide takes it off.
 */
#include "windows/economy/TradeCentreWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "ui/InterfaceState.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/CentreOfTrade.h"
#include "world/Goods.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_cot.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kTitleFont[] = "gfx\\fonts\\garamond20bold.bmp";
constexpr char kShieldPalette[] = "shield palette.bmp";
// The two fours are unrelated: this one is compared with the active window's number, the next goes
// to RecolourMap.
constexpr int32_t kWindowId = 4;
constexpr int32_t kTradeMapMode = 4;
constexpr int32_t kLastProvince = 1472;

// The rows of the levels' images (level 1 first) and of their shields.
constexpr int32_t kLevelImageY[CTradeCentreWindow::kLevels] = {266, 225, 179, 137, 95, 47};
// Indexed by level less one. There are five rows because level 6 has a fixed place of its own in
// ShowCentreOfTrade.
constexpr int32_t kShieldRowY[5] = {270, 228, 186, 145, 102};
constexpr int32_t kMerchantY[CTradeCentreWindow::kMaxMerchantIcons] = {273, 231, 189, 147, 106, 56};

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3. The range is tested first
// because converting a double that does not fit an int32_t is undefined. The negated form also
// sends NaN to 0.
int32_t Truncate(double value) {
    if (!(value > -2.0e9 && value < 2.0e9))
        return 0;
    return static_cast<int32_t>(value);
}

std::string ProvinceName(int32_t id) {
    const CProvince* province = id >= 0 && id <= kLastProvince ? GetProvince(id) : nullptr;
    return province ? province->displayName : std::string();
}

// Takes a wide signed number so that -1, meaning no owner, can be refused before the conversion to
// unsigned. The result is then an empty name.
std::string CountryName(int64_t number) {
    if (number < 0 || number >= static_cast<int64_t>(kCountrySlots))
        return {};
    return GetCountryDisplayName(static_cast<uint32_t>(number));
}

// Gives -1 for an id out of range or without a record, which CountryName turns into an empty
// string.
int32_t OwnerOf(int32_t province) {
    const CProvince* record =
        province >= 0 && province <= kLastProvince ? GetProvince(province) : nullptr;
    return record ? record->GetOwnerNumber() : -1;
}

// Whether the centre's owner refuses trade with the country.
bool Refuses(int32_t owner, int64_t country) {
    // An owner number without a country record refuses nobody.
    const CCountry* seatOwner = CountryOfNumber(owner);
    return seatOwner && seatOwner->m_diplomacy.RefusesTradeWith(country);
}

} // namespace

CTradeCentreWindow::CTradeCentreWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    // The files are numbered from 1 and the array from 0, so index 0 loads cotlevel1.bmp.
    for (int32_t level = 0; level < kLevels; ++level)
        levelImages[static_cast<size_t>(level)] = std::make_unique<CSprite>(
            "gfx\\interface\\cotlevel" + std::to_string(level + 1) + ".bmp");
    CFont* bold = g_fonts.Get(kBoldFont);
    backButton = std::make_unique<CTextButton>(Text("COTIWBACK"), bold, 0);
    backButton->hotkey = 14;
    sendButton = std::make_unique<CTextButton>(Text("COTIWSEND"), bold, 0);
    merchantImage = std::make_unique<CSprite>("gfx\\interface\\merchant.bmp");
    automaticButton =
        std::make_unique<CButton>("gfx\\settings\\btn_radio.bmp", 0, static_cast<char>(-1));
}

CTradeCentreWindow::~CTradeCentreWindow() = default;

CCountry* CTradeCentreWindow::Country() const {
    if (!mainScreen || !g_infoWindowScreen.playerCountry)
        return nullptr;
    return g_infoWindowScreen.playerCountry(*mainScreen);
}

// False without a main screen or hook, in which case the back and send buttons are neither drawn
// nor given events.
bool CTradeCentreWindow::IsActive(int32_t id) const {
    return mainScreen && g_infoWindowScreen.activeWindow &&
           g_infoWindowScreen.activeWindow(*mainScreen) == id;
}

// Looked up from the province number on each call instead of being kept as a pointer. Province 0
// and anything past the last one count as no centre.
CCentreOfTrade* CTradeCentreWindow::Centre() const {
    if (centreProvince < 1 || centreProvince > kLastProvince)
        return nullptr;
    return GetProvince(centreProvince)->centreOfTrade;
}

// The flag allows one push until the next pop, however often Show runs. Without a player's country
// the map is coloured for number 0.
void CTradeCentreWindow::PushTradeMap() {
    if (m_mapPushed)
        return;
    if (mainScreen && g_infoWindowScreen.pushMapMode)
        g_infoWindowScreen.pushMapMode(*mainScreen);
    m_mapPushed = true;
    const CCountry* country = Country();
    RecolourMap(country ? static_cast<int32_t>(country->GetNumber()) : 0, kTradeMapMode);
    if (mainScreen && g_infoWindowScreen.updateShading)
        g_infoWindowScreen.updateShading(*mainScreen);
}

// Does nothing unless a push came before, so a second Hide in a row does not pop again.
void CTradeCentreWindow::PopTradeMap() {
    if (!m_mapPushed)
        return;
    m_mapPushed = false;
    if (mainScreen && g_infoWindowScreen.popMapMode)
        g_infoWindowScreen.popMapMode(*mainScreen);
}

void CTradeCentreWindow::Show() {
    PushTradeMap();
    // Starts from the released state, then presses the button if the saved option is on, so the
    // look does not depend on the last showing.
    automaticButton->Release();
    if (g_interfaceState && g_interfaceState->merchant)
        automaticButton->Press();

    backButton->SetPosition(x + 66 - backButton->GetWidth() / 2, y + 319);
    sendButton->SetPosition(x + 158 - sendButton->GetWidth() / 2, y + 319);
    for (int32_t level = 0; level < kLevels; ++level)
        levelImages[static_cast<size_t>(level)]->SetPosition(x + 14, y + kLevelImageY[level]);

    const CCountry* country = Country();
    // The range test comes before GetProvince, so 0, used below for none, fails without a lookup.
    auto linked = [](int32_t id) {
        return id >= 1 && id <= kLastProvince && GetProvince(id)->centreOfTrade != nullptr;
    };
    // The centre clicked on the map, else the selected province's, else
    // the capital's.
    int32_t province = mainScreen && g_infoWindowScreen.shownCentreOfTrade
                           ? g_infoWindowScreen.shownCentreOfTrade(*mainScreen)
                           : 0;
    if (!linked(province))
        province = g_selectedProvince;
    if (!linked(province))
        province = country ? country->GetCapitalId() : 0;
    // None of the three candidates has a centre, so the screen switches to window 0. The trade map
    // put on above stays until Hide.
    if (!linked(province)) {
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, 0);
        return;
    }
    ShowCentreOfTrade(province);
}

void CTradeCentreWindow::Hide() {
    PopTradeMap();
}

int32_t CTradeCentreWindow::ShieldSpacing(int32_t count) {
    // Up to five shields stand 20 apart; more share 92 pixels and overlap. Eight get 92 / 8 = 11,
    // so the last one starts at 82 + 77 = 159. The test also keeps a count of zero out of the
    // division.
    return count > 5 ? 92 / count : 20;
}

// Returns false, with the previous centre left on show, when the province is out of range or has
// no centre.
bool CTradeCentreWindow::ShowCentreOfTrade(int32_t province) {
    if (province < 1 || province > kLastProvince)
        return false;
    const CCentreOfTrade* centre = GetProvince(province)->centreOfTrade;
    if (!centre)
        return false;
    hits.clear();
    // The province asked for can be one that merely trades through the centre. From here on the
    // centre's own province number is used.
    centreProvince = centre->GetProvinceId();
    Load(kBackground);
    if (!MakeImagePrivate())
        return true;

    const CCountry* country = Country();
    // Without a country the number is -1, and no merchant is looked up for it.
    const int64_t player = country ? static_cast<int64_t>(country->GetNumber()) : -1;
    const CCotMerchant* own = player >= 0 ? centre->GetMerchant(player) : nullptr;
    playerIncome = own ? Truncate(own->value) : 0;
    merchantIcons = 0;
    if (own) {
        // The clamp keeps the count within kMerchantY. A level of 3.7 gives three icons, at
        // heights 273, 231 and 189, filled from the bottom up.
        merchantIcons =
            std::clamp(Truncate(own->level), 0, static_cast<int32_t>(kMaxMerchantIcons));
        merchantImage->SetDestination(image);
        for (int32_t i = 0; i < merchantIcons; ++i) {
            merchantImage->SetPosition(198, kMerchantY[i]);
            merchantImage->Draw(0);
        }
        // Cleared so that the sprite does not go on pointing at an image the next load may
        // replace.
        merchantImage->SetDestination(nullptr);
    }
    const std::string name = ProvinceName(centreProvince);
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, name.c_str(), Text("HEAD_COT").c_str());

    centreValue = centre->value;
    // Works from the truncated income: 25 out of 200 gives 12.5 percent. A centre without value
    // gives 0 instead of a division by zero.
    playerShare =
        centreValue > 0.0f ? static_cast<float>(playerIncome) * 100.0f / centreValue : 0.0f;
    const int32_t owner = OwnerOf(centreProvince);
    CFont* title = g_fonts.Get(kTitleFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    if (title) {
        title->DrawTextCentredShadowed(name, 80, 15, image, colours::White());
        const std::string value = FormatDataText("%d", {Truncate(centreValue)});
        // Right-aligned by hand: a figure 30 pixels wide starts at 146 and so ends at 176.
        title->DrawTextLeftShadowed(value, 176 - title->GetTextWidth(value), 15, image,
                                    colours::White());
    }
    if (bold) {
        bold->DrawTextCentredShadowed(CountryName(owner), 80, 31, image, colours::Orange());
        bold->DrawTextCentredShadowed(FormatDataText("(%d$)", {playerIncome}), 176, 30, image,
                                      colours::Orange());
    }

    // Levels are truncated, so a merchant at 2.9 stands in row 2 and one below 1 gets no shield.
    // Countries are gathered first because the spacing depends on how many share the row.
    for (int32_t level = 1; level <= kLevels; ++level) {
        std::vector<int32_t> countries;
        for (int32_t n = 0; n < 99; ++n)
            if (const CCotMerchant* entry = centre->GetMerchant(n))
                if (Truncate(entry->level) == level)
                    countries.push_back(n);
        const int32_t spacing = ShieldSpacing(static_cast<int32_t>(countries.size()));
        int32_t left = 82;
        for (int32_t n : countries) {
            CSprite shield(GetCountrySmallShieldPath(static_cast<uint32_t>(n)));
            shield.SetPalette(::GetPalette(kShieldPalette));
            shield.SetFrameCount(4);
            // Frame 3 marks a country the centre's owner refuses to trade with.
            shield.SetFrame(Refuses(owner, n) ? 3 : 0);
            // Level 6 has a single place at 160, 53 and ignores the running left position.
            const int32_t sx = level == 6 ? 160 : left;
            const int32_t sy = level == 6 ? 53 : kShieldRowY[level - 1];
            shield.SetDestination(image);
            shield.SetPosition(sx, sy);
            shield.Draw(0);
            // Drawing is relative to the image, but the pointer comes in screen coordinates, so
            // the window's x and y are added. A second shield at level 2 with normal spacing is
            // hit from x + 102 to x + 122. Crowded rectangles overlap, and the searches take the
            // first match, the one further left.
            hits.push_back({x + sx, y + sy, x + sx + 20, y + sy + shield.GetHeight(), n});
            left += spacing;
        }
    }
    return true;
}

// Starts from the enabled look and takes it back if the country cannot send. A pressed button is
// released before being disabled, so it does not stay down.
void CTradeCentreWindow::UpdateSendButton() {
    const CCountry* country = Country();
    sendButton->disabled = 0;
    sendButton->ShowPlain();
    if (country && country->CanSendMerchant(centreProvince))
        return;
    if (sendButton->IsPressed())
        sendButton->Release();
    sendButton->ShowDisabled();
    sendButton->disabled = 1;
}

int CTradeCentreWindow::HandleEvent(COVEvent& event) {
    const uint32_t kind = widget::Kind(event);
    if (IsActive(kWindowId)) {
        int taken = backButton->HandleEvent(event);
        if (backButton->clicked) {
            if (mainScreen && g_infoWindowScreen.showInfoWindow)
                g_infoWindowScreen.showInfoWindow(*mainScreen, 0);
            return taken != DRAWABLE_NOT_TAKEN ? taken : DRAWABLE_TAKEN;
        }
        if (taken == DRAWABLE_NOT_TAKEN) {
            taken = automaticButton->HandleEvent(event);
            // The option keeps its state until the next click.
            if (automaticButton->clicked && g_interfaceState)
                g_interfaceState->merchant = g_interfaceState->merchant ? 0 : 1;
            // Runs for each event the back button did not take. The saved option decides the look,
            // so a press or release made by the widget itself is overruled.
            if (g_interfaceState) {
                if (g_interfaceState->merchant && !automaticButton->IsPressed())
                    automaticButton->Press();
                else if (!g_interfaceState->merchant && automaticButton->IsPressed())
                    automaticButton->Release();
            }
        }
        if (taken != DRAWABLE_NOT_TAKEN)
            return taken;
    }

    // The send button, only while it is shown (the merchant placement
    // popup draws none).
    UpdateSendButton();
    if (IsActive(kWindowId)) {
        const int sent = sendButton->HandleEvent(event);
        // The disabled mark was set earlier in this same event, so it reflects whether the country
        // can send now.
        if (sendButton->clicked && !sendButton->disabled)
            if (CCountry* country = Country())
                country->SendMerchant(static_cast<uint32_t>(centreProvince));
        if (sent != DRAWABLE_NOT_TAKEN)
            return sent;
    }

    if (kind == widget::kLeftUp) {
        const int32_t px = widget::PointerX(event);
        const int32_t py = widget::PointerY(event);
        const bool onInterface = mainScreen && g_infoWindowScreen.isPointOnInterface &&
                                 g_infoWindowScreen.isPointOnInterface(*mainScreen, px, py);
        // A point on the interface must not select the province lying under it. This part also
        // works while another window is active, so the centre can be changed from the map then
        // too.
        if (!onInterface) {
            const MapPoint at = ScreenToWorld(px, py);
            const int32_t province = ProvinceAtMapPoint(at.x, at.y);
            if (province >= 1 && province <= kLastProvince &&
                GetProvince(province)->centreOfTrade) {
                widget::PlaySound(0);
                ShowCentreOfTrade(province);
                return DRAWABLE_TAKEN;
            }
        }
    }
    // Reads the same centre again. The event is not marked as taken, so the base class still gets
    // it.
    if (event.GetType() == EVT_REFRESHWINDOWS)
        ShowCentreOfTrade(centreProvince);
    return CInfoWindow::HandleEvent(event);
}

void CTradeCentreWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    // While another window is active these two buttons are left out, but the level images and the
    // automatic option are still drawn.
    if (IsActive(kWindowId)) {
        backButton->Draw(0);
        sendButton->Draw(0);
    }
    for (auto& level : levelImages)
        level->Draw(0);
    automaticButton->SetPosition(x + 20, y + 305);
    automaticButton->Draw(0);
    if (CFont* body = g_fonts.Get(kBodyFont))
        body->DrawTextLeftShadowed(Text("COT_AUTO"), x + 40, y + 305, g_screen.get(),
                                   colours::Orange());
}

// Gives the first reason that applies, so the order of the tests decides what the player reads. An
// empty string means none of them applied.
std::string CTradeCentreWindow::SendRefusal() const {
    const CCountry* country = Country();
    const CCentreOfTrade* centre = Centre();
    if (!country || !centre)
        return {};
    const int64_t player = static_cast<int64_t>(country->GetNumber());
    const CProvince& seat = *GetProvince(centreProvince);
    const CCotMerchant* own = centre->GetMerchant(player);
    const float level = own ? own->level : 0.0f;
    const int32_t owner = seat.GetOwnerNumber();
    const int32_t cost = country->GetMerchantCost(centreProvince);
    if (!seat.discoveredBy[static_cast<size_t>(player)])
        return FormatDataText(Text("COTIWSENDERR8_I"), {seat.displayName});
    if (!country->m_technology.AllowsMerchants())
        return Text("COTIWSENDERR4_I");
    if (level > 4.0f && !country->m_technology.TradeLevelAtLeast3())
        return Text("COTIWSENDERR5_I");
    // A level above 5 is tested twice: here together with a total below 7, and again at the end on
    // its own. At level 5.5 with the technology in place, a total of 6 stops here, while a total
    // of 20 reaches the last test if merchants, trade and money raise no objection.
    if (level > 5.0f && centre->total < 7)
        return Text("COTIWSENDERR6_I");
    // The merchant count has a fraction, and 0.9 is not yet a merchant to send.
    if (country->m_merchants < 1.0f)
        return Text("COTIWSENDERR1_I");
    if (Refuses(owner, player))
        return FormatDataText(Text("COTIWSENDERR2_I"), {CountryName(owner)});
    // A cost exactly equal to the treasury passes.
    if (static_cast<float>(cost) > country->m_treasury)
        return FormatDataText(Text("COTIWSENDERR3_I"), {cost});
    if (level > 5.0f)
        return Text("COTIWSENDERR7_I");
    return {};
}

// Returns a pointer into m_rollover, which both rollover methods overwrite, so the text has to be
// used or copied before either is called again. Null means there is nothing to say at this point.
const char* CTradeCentreWindow::GetRolloverInfo(int32_t px, int32_t py) {
    const CCountry* country = Country();
    const CCentreOfTrade* centre = Centre();
    if (!country || !centre)
        return nullptr;
    const std::string name = ProvinceName(centreProvince);
    const int32_t owner = OwnerOf(centreProvince);
    if (sendButton->HitTest(px, py)) {
        if (!sendButton->disabled) {
            m_rollover = FormatDataText(Text("COTIWSENDOK_I"),
                                        {name, country->GetMerchantCost(centreProvince)});
            return m_rollover.c_str();
        }
        m_rollover = SendRefusal();
        // If no reason was found, the search goes on with the other areas instead of showing an
        // empty text.
        if (!m_rollover.empty())
            return m_rollover.c_str();
    }
    for (int32_t level = 0; level < kLevels; ++level)
        if (levelImages[static_cast<size_t>(level)]->HitTest(px, py)) {
            // The first five levels share a text that takes the level number; the top one has its
            // own.
            m_rollover = level < 5 ? FormatDataText(Text("COTIWROLLOVER"), {level + 1})
                                   : Text("COTIWROLLOVER2");
            return m_rollover.c_str();
        }
    for (const ShieldHit& hit : hits) {
        // The edges themselves do not count as inside. The level images were tested before this,
        // so they win where they overlap a shield.
        if (!(px > hit.left && px < hit.right && py > hit.top && py < hit.bottom))
            continue;
        // The rectangles date from the last ShowCentreOfTrade, so the merchant is looked up again
        // and a shield whose merchant has gone gives no text.
        const CCotMerchant* entry = centre->GetMerchant(hit.country);
        if (!entry)
            continue;
        m_rollover = entry->level >= 6.0f
                         ? Text("COTIWMONOPOLYD")
                         : FormatDataText(Text("COTIWSHIELD_D"),
                                          {CountryName(hit.country), Truncate(entry->level),
                                           Truncate(entry->value)});
        if (Refuses(owner, hit.country))
            m_rollover += FormatDataText(Text("COTIW_REFUSED"), {CountryName(owner)});
        return m_rollover.c_str();
    }
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    // The heading is split in three: left of 155 the name and owner, and to the right the value
    // for dy 16 to 30 and the income for dy 31 to 41.
    if (dy >= 16 && dy <= 41 && dx < GetWidth()) {
        if (dx < 155)
            m_rollover = FormatDataText(Text("COTIWCENTER_I"), {name, CountryName(owner)});
        else if (dy < 31)
            m_rollover = FormatDataText(Text("COTIWNUMBERS_I"),
                                        {Truncate(centreValue), static_cast<double>(playerIncome)});
        else
            m_rollover = FormatDataText(Text("COTIWINC_I"), {playerIncome, name});
        return m_rollover.c_str();
    }
    return nullptr;
}

std::string CTradeCentreWindow::TradeLines() const {
    struct Line {
        int32_t value;
        int32_t province;
    };
    std::vector<Line> lines;
    const CCentreOfTrade* centre = Centre();
    if (!centre)
        return {};
    for (int32_t id = 0; id <= kLastProvince; ++id) {
        const CProvince* province = GetProvince(id);
        // Multiplied before truncating: 2.3 becomes 27.6 and then 27, where truncating first would
        // give 24.
        if (province && province->centreOfTrade == centre)
            lines.push_back({Truncate(province->GetTradingPostValue() * 12.0f), id});
    }
    // Highest value first, with equal values left in order of province number. The cut to
    // kMaxTradeLines has to follow the sort, or valuable provinces with high numbers would be
    // lost.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.value > b.value; });
    if (lines.size() > static_cast<size_t>(kMaxTradeLines))
        lines.resize(static_cast<size_t>(kMaxTradeLines));
    std::string out;
    for (const Line& line : lines) {
        const CProvince* province = GetProvince(line.province);
        const CTradeGoods* goods = province->GetGoods();
        // A province without goods gets empty brackets. The province needs no null test, because
        // the ids in the list passed one above.
        out += FormatDataText("%d$ %s (%s)\n", {line.value, province->displayName,
                                                goods ? Text(goods->name.c_str()) : std::string()});
    }
    return out;
}

const char* CTradeCentreWindow::GetRolloverDescription(int32_t px, int32_t py) {
    const CCountry* country = Country();
    const CCentreOfTrade* centre = Centre();
    if (!country || !centre)
        return nullptr;
    const int32_t owner = OwnerOf(centreProvince);
    const std::string name = ProvinceName(centreProvince);
    if (sendButton->HitTest(px, py)) {
        if (!sendButton->disabled) {
            m_rollover = Text("COTIWSENDOK_D");
            return m_rollover.c_str();
        }
        // Of the refusals, these two have a longer text here. For the others the search goes on
        // with the remaining areas.
        if (country->m_merchants < 1.0f) {
            m_rollover = Text("COTIWSENDERR1_D");
            return m_rollover.c_str();
        }
        if (Refuses(owner, static_cast<int64_t>(country->GetNumber()))) {
            m_rollover = Text("COTIWSENDERR2_D");
            return m_rollover.c_str();
        }
    }
    for (const ShieldHit& hit : hits) {
        if (!(px > hit.left && px < hit.right && py > hit.top && py < hit.bottom))
            continue;
        const CCotMerchant* entry = centre->GetMerchant(hit.country);
        if (!entry)
            continue;
        int32_t level = Truncate(entry->level);
        // At level 6 the figure shown is 26 less the centre's total: a total of 20 gives 6, a
        // total of 12 gives 14.
        if (level == 6)
            level = 26 - centre->total;
        const CCountry* other = CountryOfNumber(hit.country);
        const std::string who = CountryName(hit.country);
        // The order of the arguments has to fit the text, which takes the country's name three
        // times. Efficiency is a fraction shown in percent, so 0.5 gives 50, and a country without
        // a record gives 0.
        m_rollover = FormatDataText(Text("COTIW_DRO"),
                                    {Truncate(centreValue), level, who,
                                     Truncate(other ? other->GetTradeEfficiency() * 100.0f : 0.0f),
                                     who, static_cast<double>(entry->value), who});
        return m_rollover.c_str();
    }
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    // Tested before the heading band below, so the list of provinces wins where the two overlap,
    // at dy 16 to 30.
    if (dy >= 6 && dy <= 30 && dx >= 156 && dx < GetWidth()) {
        m_rollover = TradeLines();
        return m_rollover.c_str();
    }
    if (dy >= 16 && dy <= 41 && dx < GetWidth()) {
        if (dx < 155)
            m_rollover = FormatDataText(Text("COTIWCENTER_D"), {name, CountryName(owner)});
        else if (dy < 31)
            m_rollover = FormatDataText(Text("COTIWNUMBERS_D"),
                                        {Truncate(centreValue), Truncate(playerShare)});
        else
            m_rollover = Text("COTIWINC_D");
        return m_rollover.c_str();
    }
    return nullptr;
}
