/*
 * Presents the trade goods of g_selectedProvince as a table of market, production and trade
 * figures, and lets map clicks change which goods are shown. Fill draws the whole table once into
 * the window's own image, so Draw only adds the button and the goods picture on top. The rollover
 * methods map the pointer's height back to the rows Fill drew, so row positions there and bands
 * here have to change together. Show and Hide bracket a saved map mode, and HandleEvent switches
 * between the goods and political modes in between.
 */
#include "windows/economy/GoodsWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/economy/Ledger.h"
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
#include "ui/InterfaceState.h"
#include "ui/widgets/TextButton.h"
#include "world/Discovery.h"
#include "world/Goods.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_Resource.bmp";
constexpr char kGoodsPictures[] = "gfx\\interface\\piw\\buildings\\resource.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kLargeFont[] = "gfx\\fonts\\garamond24bold.bmp";
// The first two are window ids handed to showInfoWindow, the last two are values of g_mapMode.
constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kProvinceDetailWindow = 10;
constexpr int32_t kGoodsMapMode = 2;
constexpr int32_t kPoliticalMapMode = 3;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Cuts towards zero, so 10.9 gives 10. The test is written as a negation so that NaN, which fails
// both comparisons, also gives 0; converting NaN or an out-of-range float to int32_t would be
// undefined.
int32_t Truncate(float value) {
    if (!(value > -2.0e9f && value < 2.0e9f))
        return 0;
    return static_cast<int32_t>(value);
}

// The fraction is cut, not rounded: 0.255 becomes 25.5 and is written as 25, followed by a
// backslash and the percent sign.
std::string Percent(float fraction) {
    return FormatText("%d\\%c", Truncate(fraction * 100.0f), '%');
}

// A goods entry with its own name text uses it; otherwise its name serves as a key into the text
// database.
std::string NameOf(const CTradeGoods& goods) {
    return goods.nameText.empty() ? Text(goods.name.c_str()) : goods.nameText;
}

// An id beyond the table counts as an amount of 0, so callers can pass a goods id unchecked.
float Units(const std::array<float, kGoodsSlots>& table, uint32_t id) {
    return id < table.size() ? table[id] : 0.0f;
}

} // namespace

// Places the shared sprite on the map for this province and then hit-tests it. Because one sprite
// serves every province asked about, the frame and position have to be set again on each call.
bool IsOnGoodsPicture(CSprite& pictures, int32_t province, int32_t x, int32_t y) {
    const CProvince* record = province >= kFirstProvinceId && province <= kLastProvinceId
                                  ? GetProvince(province)
                                  : nullptr;
    const CTradeGoods* goods = record ? record->GetGoods() : nullptr;
    if (!goods)
        return false;
    CSprite& picture = pictures;
    // An empty image name marks the first call; later calls skip the loading.
    if (picture.GetImageName().empty()) {
        picture.LoadImage(kGoodsPictures);
        picture.SetPalette(::GetPalette("resource.bmp"));
        picture.SetFrameCount(kGoodsPictureFrames);
    }
    // The frame is unsigned, so only the upper end needs limiting; a number past the last picture
    // shows the last one.
    picture.SetFrame(
        static_cast<int32_t>(std::min<uint32_t>(goods->frame, kGoodsPictureFrames - 1)));
    MapPoint centre;
    GetProvinceCentre(centre, province);
    MapPoint onScreen;
    WorldToScreen(onScreen, centre.x, centre.y);
    // The province centre is a map position, converted to the screen first. Half the picture's
    // size is then taken off: a picture 32 wide centred on 400 starts at 384.
    picture.SetPosition(onScreen.x - picture.GetWidth() / 2, onScreen.y - picture.GetHeight() / 2);
    return picture.HitTest(x, y);
}

CGoodsWindow::CGoodsWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    m_backButton = std::make_unique<CTextButton>(Text("RWBACK"), g_fonts.Get(kBoldFont), 0);
    m_backButton->hotkey = 14;
    m_goodsPicture = std::make_unique<CSprite>();
}

CGoodsWindow::~CGoodsWindow() = default;

// Null without a main screen, without the hook, or when the hook finds no country; callers have to
// check the result.
CCountry* CGoodsWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

// The text is held in m_rollover so that a plain pointer can be returned. The pointer holds only
// until the next Keep, and both rollover methods share this one string.
const char* CGoodsWindow::Keep(std::string text) {
    m_rollover = std::move(text);
    return m_rollover.c_str();
}

// The range test comes before the lookup, so a selection that is no province id ends as null and
// GetProvince is not asked.
CTradeGoods* CGoodsWindow::ShownGoods() {
    if (g_selectedProvince < kFirstProvinceId || g_selectedProvince > kLastProvinceId)
        return nullptr;
    const CProvince* province = GetProvince(g_selectedProvince);
    return province ? province->GetGoods() : nullptr;
}

CCountry* CGoodsWindow::LeadingProducer(uint32_t goodsId) {
    // The best is kept whole: a truncated best would let a smaller later
    // producer (10.9 against 10.5) take the lead.
    float best = 0.0f;
    CCountry* leader = nullptr;
    // Empty slots are skipped. The comparison with a starting best of 0 is strict, so a country
    // producing nothing cannot lead, and an equal later producer does not displace the earlier
    // one.
    for (CCountry* country : g_countries)
        if (country && country->GetGoodsProduction(goodsId) > best) {
            best = country->GetGoodsProduction(goodsId);
            leader = country;
        }
    return leader;
}

// The limits are exclusive and tested from the top down: 16 is very high, 15 and 11 are high, 10
// and 6 are medium, 5 and below are low.
const char* CGoodsWindow::PriceLevelKey(int32_t basicPrice) {
    if (basicPrice > 15)
        return "RW_I_PRICE_VH";
    if (basicPrice > 10)
        return "RW_I_PRICE_H";
    if (basicPrice > 5)
        return "RW_I_PRICE_M";
    return "RW_I_PRICE_L";
}

void CGoodsWindow::Show() {
    // 112 is the centre line that the headings and the goods picture also use; a button 60 wide
    // starts at x + 82.
    m_backButton->SetPosition(x + 112 - m_backButton->GetWidth() / 2, y + 319);
    Fill();
    // Saved once while the window is up: a second Show without a Hide
    // between would otherwise leave a mode on the stack.
    if (!m_mapModeSaved && mainScreen && g_infoWindowScreen.pushMapMode) {
        // The push comes before g_mapMode is changed below; afterwards it would save the goods
        // mode instead of the one the player had.
        g_infoWindowScreen.pushMapMode(*mainScreen);
        m_mapModeSaved = true;
    }
    if (const CCountry* player = Player()) {
        g_mapMode = kGoodsMapMode;
        RecolourMap(static_cast<int32_t>(player->GetNumber()), kGoodsMapMode);
    }
    if (mainScreen && g_infoWindowScreen.updateShading)
        g_infoWindowScreen.updateShading(*mainScreen);
}

void CGoodsWindow::Hide() {
    // The mode saved at Show comes back unless another was chosen while
    // the window was open (a click that opens a province in the political
    // map, the player's map mode button): that one stays.
    const int32_t chosen = g_mapMode;
    // Pops only what a Show pushed, so a Hide without a Show leaves the screen's stack alone.
    if (m_mapModeSaved && mainScreen && g_infoWindowScreen.popMapMode) {
        g_infoWindowScreen.popMapMode(*mainScreen);
        if (chosen != kGoodsMapMode)
            if (const CCountry* player = Player())
                RecolourMap(static_cast<int32_t>(player->GetNumber()), chosen);
    }
    // Cleared even when nothing could be popped, so the next Show saves the mode afresh.
    m_mapModeSaved = false;
}

// Runs at Show and again when a map click picks other goods. Without goods it leaves the bare
// background, an empty name in the status text and picture frame 0, which Draw does not show.
void CGoodsWindow::Fill() {
    const CTradeGoods* goods = ShownGoods();
    const CCountry* player = Player();
    const std::string name = goods ? NameOf(*goods) : std::string();
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, Text("HEAD_RES").c_str(), name.c_str());

    m_goodsPicture->LoadImage(kGoodsPictures);
    m_goodsPicture->SetPalette(::GetPalette("resource.bmp"));
    m_goodsPicture->SetFrameCount(kGoodsPictureFrames);
    m_goodsPicture->SetFrame(
        goods ? static_cast<int32_t>(std::min<uint32_t>(goods->frame, kGoodsPictureFrames - 1))
              : 0);

    // Reloading the background wipes the figures of the goods shown before, since they were drawn
    // into its pixels.
    LoadImage(kBackground);
    // The text goes into the image itself, so the window needs a copy of its own before the first
    // draw. The pointer is tested again after that call.
    if (!image || !MakeImagePrivate() || !image || !goods)
        return;
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    if (CFont* large = g_fonts.Get(kLargeFont))
        large->DrawTextCentred(UpperCaseText(name), GetWidth() / 2, 19, image, colours::Orange());
    if (!body || !bold)
        return;

    const bool gold = goods->id == kGoldId;
    const std::string na = Text("RW_NA");
    // Draws one table line: the label from 26 rightwards, the value ending at 194. Rows with
    // naForGold set show the "not available" text for gold in place of the value.
    auto row = [&](int32_t rowY, const char* label, const std::string& value, bool naForGold) {
        body->DrawTextLeft(Text(label), 26, rowY, image, colours::Orange());
        body->DrawTextRight(gold && naForGold ? na : value, 194, rowY, image, colours::White());
    };
    auto heading = [&](int32_t rowY, const char* label) {
        bold->DrawTextCentred(Text(label), 112, rowY, image, colours::White());
    };
    // Without a player these four stay 0, and the market rows are still filled.
    const float production = player ? Units(player->m_goodsProduction, goods->id) : 0.0f;
    const float trade = player ? Units(player->m_tradeVolume, goods->id) : 0.0f;
    const float productionEfficiency = player ? player->GetProductionEfficiency() : 0.0f;
    const float tradeEfficiency = player ? player->GetTradeEfficiency() : 0.0f;

    row(90, "RWBASIC", FormatText("%d$", goods->basePrice), true);
    row(104, "RWSUPPLY", Percent(goods->supplyFactor), true);
    row(118, "RWDEMAND", Percent(goods->demandFactor), true);
    row(132, "RWCURRENT", FormatText("%.2f$", static_cast<double>(goods->price)), true);
    heading(166, "RWPROD");
    // Stored amounts are shown a hundredfold as whole units: a production of 0.5 reads as 50.
    row(180, "RWOURP", FormatDataText(Text("RWUNITS"), {Truncate(production * 100.0f)}), false);
    row(194, "RWPE", Percent(productionEfficiency), false);
    // Gold income is last month's ledger entry times twelve, so 4.0 shows as 48.0$. Other goods
    // multiply amount, efficiency and price: 2.0 at efficiency 0.5 and price 10 gives 10.0$.
    const float productionIncome = gold && player
                                       ? player->m_ledger.lastMonthIncome[INCOME_GOLD] * 12.0f
                                       : production * productionEfficiency * goods->price;
    row(208, "RWPINC", FormatText("%.1f$", static_cast<double>(productionIncome)), false);
    const CCountry* leader = LeadingProducer(goods->id);
    row(222, "RWLEADING", leader ? GetCountryDisplayName(leader->GetNumber()) : Text("RWNONE"),
        false);
    heading(254, "RWTRADE");
    row(269, "RWOURT", FormatDataText(Text("RWUNITS"), {Truncate(trade * 100.0f)}), true);
    row(283, "RWTE", Percent(tradeEfficiency), true);
    // Worked out like the production income, with the trade figures: a volume of 3.0 at efficiency
    // 0.4 and price 10 gives 12.0$.
    row(297, "RWTINC",
        FormatText("%.1f$", static_cast<double>(trade * tradeEfficiency * goods->price)), true);
}

void CGoodsWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    m_backButton->Draw(0);
    // The place set here is also where GetRolloverInfo tests the pointer against the picture.
    m_goodsPicture->SetPosition(x + 112 - m_goodsPicture->GetWidth() / 2, y + 37);
    if (ShownGoods())
        m_goodsPicture->Draw(0);
}

// The back button sees the event first, then the map click is looked for, and whatever is left
// goes to the base class.
int CGoodsWindow::HandleEvent(COVEvent& event) {
    const int answer = m_backButton->HandleEvent(event);
    if (m_backButton->clicked) {
        // The click flag stays set until cleared here; left alone, the next event would close the
        // window again.
        m_backButton->clicked = 0;
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, kEmptyPanel);
        // A click is reported as taken even if the button itself answered 0.
        return answer ? answer : DRAWABLE_TAKEN;
    }
    if (answer)
        return answer;

    // Map clicks count on release of the left button, and only in the two map modes this window
    // switches between; in another mode they go straight to the base class.
    if ((g_mapMode == kGoodsMapMode || g_mapMode == kPoliticalMapMode) &&
        event.GetType() == EVT_MOUSELBUP) {
        const int32_t px = event.Payload().Get(CInputEvent::kX);
        const int32_t py = event.Payload().Get(CInputEvent::kY);
        const bool onInterface = mainScreen && g_infoWindowScreen.isPointOnInterface &&
                                 g_infoWindowScreen.isPointOnInterface(*mainScreen, px, py);
        const CCountry* player = Player();
        if (!onInterface && player) {
            const MapPoint at = ScreenToWorld(px, py);
            const int32_t id = ProvinceAtMapPoint(at.x, at.y);
            const CProvince* province =
                id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
            // Types from kFirstSeaProvinceType upwards are sea. Sea and undiscovered provinces
            // leave the selection as it was.
            if (province && province->terrain < kFirstSeaProvinceType &&
                IsProvinceDiscovered(player->GetNumber(), id)) {
                // Selected before anything else, because Fill reads the goods from the selected
                // province.
                SelectProvince(id);
                if (IsOnGoodsPicture(m_mapGoodsPictures, id, px, py)) {
                    g_mapMode = kGoodsMapMode;
                    RecolourMap(static_cast<int32_t>(player->GetNumber()), kGoodsMapMode);
                    Fill();
                } else {
                    // Set before the other window is asked for: should that hide this one, Hide
                    // finds a mode other than goods and keeps it.
                    g_mapMode = kPoliticalMapMode;
                    RecolourMap(static_cast<int32_t>(player->GetNumber()), kPoliticalMapMode);
                    if (mainScreen && g_infoWindowScreen.showInfoWindow)
                        g_infoWindowScreen.showInfoWindow(*mainScreen, kProvinceDetailWindow);
                }
            }
        }
    }
    // Reached after a map click too, so the base class still sees that event and gives the answer.
    return CInfoWindow::HandleEvent(event);
}

// Turns the pointer's height within the window into the row under it. The bands are tested from
// the top down, so each test needs only its lower edge: 110 fails the first test and passes dy <=
// 117, the supply row drawn at 104.
const char* CGoodsWindow::GetRolloverInfo(int32_t px, int32_t py) {
    const CTradeGoods* goods = ShownGoods();
    if (!goods)
        return nullptr;
    // Tested before the bands, since the picture starts at 37 and heights below 90 give no text.
    if (m_goodsPicture->HitTest(px, py))
        return Keep(goods->descriptionText);
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    if (dx < 0 || dx > GetWidth() || dy < 90)
        return nullptr;
    // For gold a single text covers everything from 90 down to the back button.
    if (goods->id == kGoldId && dy < 319)
        return Keep(Text("RW_I_GOLD"));
    const std::string name = NameOf(*goods);
    const CCountry* player = Player();
    const int32_t production = Truncate((player ? player->GetProductionEfficiency() : 0) * 100);
    const int32_t trade = Truncate((player ? player->GetTradeEfficiency() : 0) * 100);
    if (dy <= 103)
        return Keep(
            FormatDataText(Text("RW_I_BASICPRICE"), {name, Text(PriceLevelKey(goods->basePrice))}));
    if (dy <= 117)
        return Keep(FormatDataText(Text("RW_I_SUPPLY"), {name}));
    if (dy <= 131)
        return Keep(goods->demandText);
    if (dy <= 159)
        return Keep(Text("RW_I_MAIN"));
    // Heights 160 to 165 are the gap above the production heading.
    if (dy <= 165)
        return nullptr;
    if (dy <= 193)
        return Keep(FormatDataText(Text("RW_I_PROD"), {name}));
    if (dy <= 207)
        return Keep(FormatDataText(Text("RW_I_INFRA"), {production}));
    if (dy <= 221)
        return Keep(FormatDataText(Text("RW_I_OURPI"), {name}));
    if (dy <= 235)
        return Keep(FormatDataText(Text("RW_I_LEADER"), {name}));
    // Heights 236 to 253 separate the leading producer from the trade block.
    if (dy <= 253)
        return nullptr;
    if (dy <= 282)
        return Keep(Text("RW_I_OTRADE"));
    if (dy <= 296)
        return Keep(FormatDataText(Text("RW_I_TRADE"), {trade}));
    if (dy <= 310)
        return Keep(FormatDataText(Text("RW_I_OURTI"), {name}));
    return nullptr;
}

// Uses the same heights as GetRolloverInfo, but with both edges written out, because some rows,
// such as basic price and demand, have no longer description and fall through to null.
const char* CGoodsWindow::GetRolloverDescription(int32_t px, int32_t py) {
    const CTradeGoods* goods = ShownGoods();
    if (!goods)
        return nullptr;
    const int32_t dx = px - x;
    const int32_t dy = py - y;
    if (dx < 0 || dx > GetWidth() || dy < 90)
        return nullptr;
    if (goods->id == kGoldId && dy < 319)
        return Keep(Text("RW_D_GOLD"));
    // The number of producers comes before the name in the argument list, so the text has to take
    // them in that order.
    if (dy >= 104 && dy <= 117)
        return Keep(FormatDataText(Text("RW_D_SUPPLY"),
                                   {static_cast<int32_t>(goods->producers), NameOf(*goods)}));
    if (dy >= 166 && dy <= 193)
        return Keep(Text("RW_D_PROD"));
    if (dy >= 194 && dy <= 207)
        return Keep(Text("RW_D_INFRA"));
    if (dy >= 208 && dy <= 221)
        return Keep(Text("RW_D_OURPI"));
    if (dy >= 222 && dy <= 235)
        return Keep(FormatDataText(Text("RW_D_LEADER"), {0}));
    if (dy >= 254 && dy <= 282)
        return Keep(Text("RW_D_OTRADE"));
    if (dy >= 283 && dy <= 296)
        return Keep(Text("RW_D_TRADE"));
    if (dy >= 297 && dy <= 310)
        return Keep(Text("RW_D_OURTI"));
    return nullptr;
}
