/*
 * Conducts a peace negotiation with one enemy over four pages: a choice of offer, white peace or
 * demand, a terms page of provinces and cash, and one page each for annexation and conversion.
 * Show finds the war and sorts its alliances into own and enemy side; each event then goes to the
 * handler of the current page, and SendOffer turns the terms into a proposal. The two shields tell
 * whether a party acts alone or for its alliance, which shapes the province list, the proposal
 * test and the offer. The side pointers are borrowed from the war, so HandleEvent checks the war
 * again before a page runs.
 */
#include "windows/diplomacy/PeaceWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "data/CountryNumbers.h"
#include "engine/Colours.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/City.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_peace.bmp";
constexpr char kPlus[] = "gfx\\interface\\button area\\btn_plus.bmp";
constexpr char kMinus[] = "gfx\\interface\\button area\\btn_minus.bmp";
constexpr char kTomb[] = "gfx\\interface\\peace resolution\\tomb.bmp";
constexpr char kStar[] = "gfx\\interface\\peace resolution\\star.bmp";
constexpr char kChest[] = "gfx\\interface\\peace resolution\\chest.bmp";
constexpr char kHeavens[] = "gfx\\interface\\peace resolution\\heavens.bmp";
constexpr char kOfferPicture[] = "gfx\\interface\\peace resolution\\btn_offer.bmp";
constexpr char kWhitePeacePicture[] = "gfx\\interface\\peace resolution\\btn_notribute.bmp";
constexpr char kDemandPicture[] = "gfx\\interface\\peace resolution\\btn_demand.bmp";
constexpr char kGotoPicture[] = "gfx\\interface\\peace resolution\\btn_goto.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kShieldPalette[] = "shield palette.bmp";

constexpr int32_t kEmptyPanel = 0;
constexpr int32_t kDiplomacyWindow = 2;
constexpr int32_t kListWidth = 168;
constexpr int32_t kListHeight = 84;
// The table of chosen provinces.
constexpr int32_t kTableLeft = 20;
constexpr int32_t kTableRight = 144;
constexpr int32_t kTableTop = 262;
constexpr int32_t kTableBottom = 311;
// Rows start at 262, 278 and 294, so three fit above the table's bottom at 311.
constexpr int32_t kTableRow = 16;
// The most a war score counts either way.
constexpr int32_t kMostTombs = 7;
// An offer stops below 500 ducats, a demand at 2000.
constexpr float kOfferCashLimit = 300.0f;
// Both limits are compared with the cash before a step is added, so the last step may carry the
// sum past them by up to one kCashStep.
constexpr float kDemandCashLimit = 1750.0f;
// Religion 2 shows under the name of religion 3.
constexpr uint32_t kCounterReformed = 2;
constexpr uint32_t kCatholic = 3;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Takes a wide signed number so that signed and unsigned callers share one range test. An empty
// slot gives null just as a number out of range does.
CCountry* CountryAt(int64_t n) {
    return n >= 0 && n < static_cast<int64_t>(kCountrySlots) ? g_countries[static_cast<size_t>(n)]
                                                             : nullptr;
}

std::string ProvinceName(int64_t id) {
    const CProvince* province = GetProvince(id);
    return province ? province->displayName : std::string();
}

uint32_t Leader(const CAlliance* side) {
    // The first participant counts as leader, so the order of the list matters. A missing or empty
    // side gives 0, which is also the number for "no single country" in this window.
    return side && !side->participants.empty() ? side->participants.front() : 0;
}

// The name of the religion as the peace window shows it.
std::string ReligionName(const CCountry* country) {
    if (!country)
        return {};
    uint32_t religion = country->m_religion.stateReligion;
    if (religion == kCounterReformed)
        religion = kCatholic;
    return GetReligionDisplayName(religion);
}

// The words of the war score over the heavens.
const char* WarScoreKey(int32_t score) {
    // Tested from the top down, so the first bound reached decides: 4 gives F, -3 gives C, -7
    // gives A. Scores from 0 down to -2 share one text.
    if (score >= 7)
        return "PO_PD_H";
    if (score >= 5)
        return "PO_PD_G";
    if (score >= 3)
        return "PO_PD_F";
    if (score >= 1)
        return "PO_PD_E";
    if (score >= -2)
        return "PO_PD_D";
    if (score >= -4)
        return "PO_PD_C";
    if (score >= -6)
        return "PO_PD_B";
    return "PO_PD_A";
}

// The labels of the choice page's buttons: offer, white peace, demand.
constexpr const char* kChoiceKeys[] = {"POOFFER", "PONO", "PODEMAND"};

// Enables the button, or disables it (released first) when the rule fails.
void Gate(CButton& button, bool allowed) {
    // Acts just on a change, so the handlers can call it at each event without disturbing a button
    // that is already in the right state.
    if (allowed) {
        if (button.disabled)
            button.Enable();
        return;
    }
    if (!button.disabled) {
        button.Release();
        button.Disable();
    }
}

// The button took the event and was clicked in it.
bool Clicked(CButton& button, COVEvent& event, int& answer) {
    // The answer is handed back even when there was no click, because a button can take an event,
    // such as the press itself, without being clicked yet. Callers must test it before offering
    // the event to the next button.
    answer = button.HandleEvent(event);
    if (!button.clicked)
        return false;
    button.clicked = 0;
    return true;
}

std::unique_ptr<CButton> MakeShield(uint32_t country) {
    auto shield = std::make_unique<CButton>(GetCountrySmallShieldPath(country), 0, -1);
    shield->SetPalette(::GetPalette(kShieldPalette));
    shield->SetFrameCount(4);
    shield->SetFrame(0);
    // With this off the shield stays as it was put when the mouse lets go, and so works as a
    // switch. It starts pressed, which means the party acts for its whole alliance.
    shield->releaseWhenLetGo = 0;
    shield->Press();
    return shield;
}

} // namespace

// --- the province entries ---

CPeaceProvinceItem::CPeaceProvinceItem(CFont* font, int32_t width, int32_t provinceId,
                                       std::string occupier)
    : CTextLink(font, ProvinceName(provinceId), width, provinceId, g_nullId), province(provinceId),
      occupierName(std::move(occupier)) {
    colour = colours::Gold();
    // The button gets its place from SetPosition and again from Draw.
    gotoButton = std::make_unique<CButton>(kGotoPicture, 0, -1);
}

CPeaceProvinceItem::~CPeaceProvinceItem() = default;

void CPeaceProvinceItem::SetPosition(int32_t newX, int32_t newY) {
    CTextLink::SetPosition(newX, newY);
    gotoButton->SetPosition(newX + 134, newY);
}

int CPeaceProvinceItem::HandleEvent(COVEvent& event) {
    // Just the button that centres the map is offered the event here. A click on the row itself is
    // reported by the list through OnLineClicked.
    const int answer = gotoButton->HandleEvent(event);
    if (gotoButton->clicked) {
        gotoButton->clicked = 0;
        // The button would otherwise stay pressed after the map has moved.
        gotoButton->Release();
        MapPoint centre{};
        GetProvinceCentre(centre, province);
        SetViewCentre(centre.x, centre.y);
        SetMapRedraw({});
    }
    return answer;
}

void CPeaceProvinceItem::Draw(int32_t /*param*/) {
    if (!font || !destination)
        return;
    const uint16_t pixel = highlight ? colours::White() : colour;
    // Each column cut to its room.
    const CTextLabel name(font, GetFullText(), 68, pixel, 0);
    // The occupier starts at 70 and may take 62 pixels, so it ends at 132, short of the button at
    // 134. The name's 68 pixels likewise end before 70.
    const CTextLabel occupier(font, occupierName, 62, pixel, 0);
    font->DrawTextLeftShadowed(name.GetShownText(), x, y, destination, pixel);
    font->DrawTextLeftShadowed(occupier.GetShownText(), x + 70, y, destination, pixel);
    // Placed again from the row's present corner, so the button follows even if x or y changed
    // without SetPosition.
    gotoButton->SetPosition(x + 134, y);
    gotoButton->Draw(0);
}

CPeaceProvinceList::CPeaceProvinceList() : CTextArea(kListWidth, kListHeight, 0) {}

void CPeaceProvinceList::OnLineClicked(CTextItem* line) {
    CTextArea::OnLineClicked(line);
    // The click is merely noted, and HandleTermsPage acts on it once the list has finished with
    // the event. Acting here would rebuild the list and destroy the line still being handled.
    if (const auto* entry = dynamic_cast<const CPeaceProvinceItem*>(line))
        clickedProvince = entry->province;
}

// --- the window ---

CPeaceWindow::CPeaceWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    provinceList = std::make_unique<CPeaceProvinceList>();
    provinceList->font = g_fonts.Get(kBodyFont);
    // Kept at 1 or more, since a small window would otherwise give a negative size.
    messageArea = std::make_unique<CTextArea>(std::max(1, GetWidth() - 40),
                                              std::max(1, GetHeight() - 190), 0);
    tombSprite = std::make_unique<CSprite>(kTomb);
    tombSprite->SetFrameCount(4);
    starSprite = std::make_unique<CSprite>(kStar);
    starSprite->SetFrameCount(3);
    chestSprite = std::make_unique<CSprite>(kChest);
    heavensSprite = std::make_unique<CSprite>(kHeavens);
    plusButton = std::make_unique<CButton>(kPlus, 0, '+');
    minusButton = std::make_unique<CButton>(kMinus, 0, '-');
    cancelButton = std::make_unique<CTextButton>(Text("CANCEL"), g_fonts.Get(kBoldFont), 0);
    cancelButton->hotkey = 14;
    sendButton = std::make_unique<CTextButton>(Text("PCSEND"), g_fonts.Get(kBodyFont), 0);
    // The window holds an offer from here on. Hide and SetUpWar replace it and do not leave it
    // null, because the page handlers use it without a test.
    offer = std::make_unique<CPeaceOffer>();
    offerButton = std::make_unique<CButton>(kOfferPicture, 0, -1);
    whitePeaceButton = std::make_unique<CButton>(kWhitePeacePicture, 0, -1);
    demandButton = std::make_unique<CButton>(kDemandPicture, 0, -1);
}

CPeaceWindow::~CPeaceWindow() = default;

CCountry* CPeaceWindow::Player() const {
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

CCountry* CPeaceWindow::Enemy() const {
    const CCountry* player = Player();
    CCountry* enemy = enemyCountry != 0 ? CountryAt(enemyCountry) : nullptr;
    // A country cannot make peace with itself, so the player's own country counts as no enemy.
    return enemy != player ? enemy : nullptr;
}

void CPeaceWindow::ShowWindow(int32_t id) {
    if (mainScreen && g_infoWindowScreen.showInfoWindow)
        g_infoWindowScreen.showInfoWindow(*mainScreen, id);
}

void CPeaceWindow::Leave() {
    const bool fromMenu = mainScreen && g_infoWindowScreen.openedFromMapMenu &&
                          g_infoWindowScreen.openedFromMapMenu(*mainScreen);
    ShowWindow(fromMenu ? kEmptyPanel : kDiplomacyWindow);
}

uint32_t CPeaceWindow::GetOfferingCountry() const {
    const CCountry* player = Player();
    // Returns 0 for the whole side when the shield is pressed, and also when there is no player.
    // SendOffer later replaces the 0 by the side's leader.
    return ownShield && ownShield->IsPressed() ? 0 : player ? player->GetNumber() : 0;
}

uint32_t CPeaceWindow::GetReceivingCountry() const {
    // The same convention for the other party: 0 for the whole enemy side, else the chosen enemy
    // alone.
    return enemyShield && enemyShield->IsPressed() ? 0 : enemyCountry;
}

int32_t CPeaceWindow::Cost() const {
    if (!offer)
        return 0;
    const auto provinces = static_cast<int32_t>(std::min(offer->provinceCount, kMaxPeaceProvinces));
    // A province costs 2 and each full kCashStep costs 1, with a part step dropped. Two provinces
    // and three steps of cash make 7.
    return 2 * provinces + static_cast<int32_t>(std::trunc(offer->cash / kCashStep));
}

std::vector<int32_t> CPeaceWindow::ScoreRow(int32_t score, int32_t cost) {
    std::vector<int32_t> frames;
    // A score of 0 or more gives one frame per point, at most 7. The first ones, as many as the
    // cost, get frame 1 and the rest frame 2: score 5 at cost 3 gives 1 1 1 2 2. A cost above the
    // score adds no frames.
    if (score >= 0) {
        for (int32_t i = 0; i < std::min(score, kMostTombs); ++i)
            frames.push_back(i < cost ? 1 : 2);
        return frames;
    }
    // Widened before the sign is turned, since the lowest 32-bit number has no positive
    // counterpart.
    const int32_t lost = std::min(-static_cast<int64_t>(score), int64_t{kMostTombs});
    // Unlike the row for a positive score, this one grows with the cost: score -3 at cost 5 gives
    // 2 2 2 3 3, the 3s being what goes beyond the score. At cost 2 it gives 2 2 1, the last point
    // being uncovered.
    const int32_t n = std::min(kMostTombs, std::max(lost, cost));
    for (int32_t i = 0; i < n; ++i)
        frames.push_back(i >= cost ? 1 : i < lost ? 2 : 3);
    return frames;
}

bool CPeaceWindow::MayPropose() const {
    const CCountry* player = Player();
    // The order matters: the sides are dereferenced in the call, so they and the war are tested
    // before it. The country numbers may be 0 for a party that acts for its whole side.
    return player && ownSide && enemySide && FindWar(warId) &&
           player->CanProposePeace(GetOfferingCountry(), GetReceivingCountry(), *ownSide,
                                   *enemySide, warId);
}

// Builds the button and the message of the annexation or conversion page. The constructor makes no
// action button, so this must run before PlaceControls or HandleActionPage uses it.
void CPeaceWindow::SetActionPage(bool annexation) {
    const CCountry* enemy = Enemy();
    const std::string enemyName = enemy ? GetCountryDisplayName(enemy->GetNumber()) : "";
    // A new area drops the text of the page shown before.
    messageArea = std::make_unique<CTextArea>(std::max(1, GetWidth() - 40),
                                              std::max(1, GetHeight() - 190), 0);
    messageArea->font = g_fonts.Get(kBodyFont);
    messageArea->colour = colours::White();
    messageArea->SetPosition(x + 20, y + 191);
    std::string message;
    if (annexation) {
        actionButton = std::make_unique<CTextButton>(Text("PCANNEX"), g_fonts.Get(kBodyFont), 0);
        // The annexation text names the enemy's religion, the conversion text below the player's
        // own, which the enemy would take.
        message = FormatDataText(Text("PCAMSG"), {enemyName, ReligionName(enemy)});
    } else {
        actionButton = std::make_unique<CTextButton>(Text("PCCONVERT"), g_fonts.Get(kBodyFont), 0);
        message = FormatDataText(Text("PCRMSG"), {enemyName, ReligionName(Player())});
    }
    messageArea->SetTextColoured(message, colours::White());
}

void CPeaceWindow::PlaceControls() {
    // Send and the action button share this place, since they belong to different pages.
    // Subtracting half the width centres each on 158, whatever the length of its label.
    actionButton->SetPosition(x + 158 - actionButton->GetWidth() / 2, y + 319);
    sendButton->SetPosition(x + 158 - sendButton->GetWidth() / 2, y + 319);
    plusButton->SetPosition(x + 186, y + 262);
    minusButton->SetPosition(x + 186, y + 287);
    demandButton->SetPosition(x + 20, y + 191);
    whitePeaceButton->SetPosition(x + 20, y + 232);
    offerButton->SetPosition(x + 20, y + 274);
    chestSprite->SetPosition(x + 152, y + 262);
}

void CPeaceWindow::Show() {
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, Text("HEAD_PEA").c_str(), "");
    // Read first, because Enemy, SetUpWar and the two demand tests work from this number.
    enemyCountry = mainScreen && g_infoWindowScreen.diplomacyCountry
                       ? g_infoWindowScreen.diplomacyCountry(*mainScreen)
                       : 0;
    const CCountry* player = Player();
    const bool annexation = player && player->CanDemandAnnexation(enemyCountry);
    // Also runs when neither demand is open: PlaceControls needs an action button on whichever
    // page the window starts.
    SetActionPage(annexation);
    sendButton->Release();
    cancelButton->Release();
    // Without a war the diplomacy window has taken the sidebar.
    if (!SetUpWar())
        return;
    PlaceControls();
    // The choice page sets this again when a kind of proposal is picked.
    demanding = 0;
    // The strongest demand open to the player comes first. Cancel walks down the same order, from
    // annexation to conversion to the choice.
    if (annexation)
        page = ANNEXATION;
    else if (player && player->CanDemandConversion(enemyCountry))
        page = CONVERSION;
    else
        page = CHOICE;
}

void CPeaceWindow::Hide() {
    // A fresh offer throws away provinces, cash and flags, so nothing of an abandoned negotiation
    // reaches the next one.
    offer = std::make_unique<CPeaceOffer>();
    // Clearing the id is also the signal by which HandleEvent notices that a page handler has left
    // the window. The side pointers go with it, as the war may end while the window is hidden.
    warId = g_nullId;
    ownSide = nullptr;
    enemySide = nullptr;
}

bool CPeaceWindow::SetUpWar() {
    const CCountry* player = Player();
    const CCountry* enemy = Enemy();
    // The war is looked up just when both countries exist. A war lacking either alliance is
    // treated like no war.
    CWar* war = player && enemy ? FindWar(player->m_diplomacy.GetWarIdWith(enemyCountry)) : nullptr;
    if (!war || !war->attackers || !war->defenders) {
        warId = g_nullId;
        ownSide = nullptr;
        enemySide = nullptr;
        ShowWindow(kDiplomacyWindow);
        return false;
    }
    warId = war->id;
    ownSide = war->attackers.get();
    enemySide = war->defenders.get();
    // The attackers are first taken for the player's side; finding the player among the others
    // swaps the two.
    if (enemySide->HasMember(player->GetNumber()))
        std::swap(ownSide, enemySide);
    offer = std::make_unique<CPeaceOffer>();
    offer->war = warId;
    // Needs the war id and the new offer set above, as it looks up the war and writes into the
    // offer.
    ResetTerms();
    return true;
}

void CPeaceWindow::ResetTerms() {
    const CWar* war = FindWar(warId);
    const CCountry* player = Player();
    if (!war || !player)
        return;
    // A snapshot: the page rules, the score row and the value sent with the offer use this number
    // until the terms are reset.
    warScore = player->GetWarScoreWith(enemyCountry);
    offer->provinceCount = 0;
    offer->cash = 0.0f;
    // New shields start pressed, so both parties begin as whole alliances.
    ownShield = MakeShield(player->GetNumber());
    enemyShield = MakeShield(enemyCountry);
    ownShield->SetPosition(x + 24, y + 14);
    enemyShield->SetPosition(x + 24, y + 49);
    // Comes after the shields, since the list depends on which of them are pressed.
    RebuildProvinceList();
}

void CPeaceWindow::ClearTerms() {
    // With the count at 0 the old entries of the province array are no longer read, so they need
    // no wiping. The war id in the offer stays.
    offer->provinceCount = 0;
    offer->cash = 0.0f;
}

// Lists the provinces that the owner still owns but the occupier controls, and notes the occupier
// of each for a later choice.
void CPeaceWindow::AddEntries(uint32_t owner, uint32_t occupier) {
    CCountry* owning = CountryAt(owner);
    const CCountry* occupying = CountryAt(occupier);
    if (!owning || !occupying)
        return;
    const std::string occupierName = GetCountryDisplayName(occupier);
    std::vector<int32_t> owned;
    // The ids are copied out first, so the checks below do not run in the middle of the
    // container's own walk.
    owning->m_ownedProvinces.ForEach([&owned](int32_t id) { owned.push_back(id); });
    for (int32_t id : owned) {
        const CProvince* province = GetProvince(id);
        // The range test also protects occupierOf, which is indexed by the province id further
        // down.
        if (!province || id <= 0 || id >= kProvinceIds ||
            province->GetControllerNumber() != static_cast<int32_t>(occupier))
            continue;
        // A province whose city is a capital is left out of the list.
        if (const CCity* city = province->GetCity(); city && city->IsCapital())
            continue;
        // Both countries must allow the transfer; a refusal by either keeps the province out.
        if (!owning->MayOfferProvinceInPeace(id) || !occupying->MayOfferProvinceInPeace(id))
            continue;
        provinceList->AddItem(std::make_unique<CPeaceProvinceItem>(
            provinceList->font, provinceList->width, id, occupierName));
        // HandleTermsPage reads this back as the new owner when the province is picked.
        occupierOf[static_cast<size_t>(id)] = occupier;
    }
}

void CPeaceWindow::RebuildProvinceList() {
    // The old list and its lines are destroyed here, so a caller must not keep a pointer to an
    // entry across this call.
    provinceList = std::make_unique<CPeaceProvinceList>();
    provinceList->font = g_fonts.Get(kBodyFont);
    provinceList->SetPosition(x + 20, y + 173);
    const CCountry* player = Player();
    if (!player || !ownSide || !enemySide)
        return;
    const uint32_t me = player->GetNumber();
    const bool wholeEnemy = enemyShield && enemyShield->IsPressed();
    const bool wholeOwn = ownShield && ownShield->IsPressed();
    // Copies: adding entries reads the countries, never the sides.
    const std::vector<uint32_t> enemies = enemySide->participants;
    const std::vector<uint32_t> friends = ownSide->participants;
    // An offer gives away the player's own provinces, even when he acts for his alliance. The
    // enemy's shield decides whether those held by the chosen enemy or by any country of its side
    // are listed.
    if (!demanding) {
        if (wholeEnemy)
            for (uint32_t other : enemies)
                AddEntries(me, other);
        else
            AddEntries(me, enemyCountry);
        return;
    }
    // A demand pairs every owner with every occupier. With both shields pressed, two enemies and
    // three friends make six passes; with neither pressed, just the enemy's provinces held by the
    // player are listed.
    const std::vector<uint32_t> owners = wholeEnemy ? enemies : std::vector<uint32_t>{enemyCountry};
    const std::vector<uint32_t> occupiers = wholeOwn ? friends : std::vector<uint32_t>{me};
    for (uint32_t owner : owners)
        for (uint32_t occupier : occupiers)
            AddEntries(owner, occupier);
}

bool CPeaceWindow::HoldsProvince(uint32_t province) const {
    // Capped at the array's size, so a count beyond it cannot lead the search outside.
    const uint32_t count = std::min(offer->provinceCount, kMaxPeaceProvinces);
    for (uint32_t i = 0; i < count; ++i)
        if (offer->provinces[i] == province)
            return true;
    return false;
}

void CPeaceWindow::SendOffer() {
    CCountry* player = Player();
    if (!player || !ownSide || !enemySide || !FindWar(warId))
        return;
    uint32_t to = GetReceivingCountry();
    offer->separateTo = 1;
    // Without a single receiver, or with a side of one country, the offer goes to the side's
    // leader and is not marked separate. A lone enemy thus gets the same offer whether its shield
    // is pressed or not.
    if (to == 0 || enemySide->participants.size() == 1) {
        to = Leader(enemySide);
        offer->separateTo = 0;
    }
    uint32_t from = GetOfferingCountry();
    offer->separateFrom = 1;
    // The same rule for the sender: a country alone on its side counts as the whole side.
    if (from == 0 || ownSide->participants.size() == 1) {
        from = Leader(ownSide);
        offer->separateFrom = 0;
    }
    offer->from = from;
    offer->to = to;
    offer->demanding = demanding;
    // The score goes out as it stood when the terms were last reset.
    offer->value = warScore;
    offer->war = warId;
    player->SendCreatePeaceOffer(to, offer->Terms());
    // Must come last, because leaving the window can run Hide, which replaces the offer that was
    // just read.
    Leave();
}

int CPeaceWindow::HandleChoicePage(COVEvent& event) {
    Gate(*offerButton, true);
    // White peace is sent straight from this page, so it must be allowed to propose now. The offer
    // button merely opens the terms, where Send makes that test.
    Gate(*whitePeaceButton, MayPropose());
    // A demand needs a score of at least 1; at 0 or below just an offer or white peace is open.
    Gate(*demandButton, warScore >= 1);
    int answer = DRAWABLE_NOT_TAKEN;
    if (Clicked(*offerButton, event, answer)) {
        offerButton->Release();
        // Set before the list is rebuilt, since the list shows different provinces for an offer
        // and a demand.
        demanding = 0;
        ClearTerms();
        RebuildProvinceList();
        page = TERMS;
        return DRAWABLE_TAKEN;
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    if (Clicked(*whitePeaceButton, event, answer)) {
        whitePeaceButton->Release();
        demanding = 0;
        // White peace is an offer with no provinces and no cash, so cleared terms are all it
        // takes.
        ClearTerms();
        SendOffer();
        return DRAWABLE_TAKEN;
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    if (Clicked(*demandButton, event, answer)) {
        demandButton->Release();
        demanding = 1;
        ClearTerms();
        RebuildProvinceList();
        page = TERMS;
        return DRAWABLE_TAKEN;
    }
    return answer;
}

int CPeaceWindow::HandleTermsPage(COVEvent& event) {
    const CCountry* player = Player();
    const float treasury = player ? player->m_treasury : 0.0f;
    // Terms without a cost would amount to white peace, which has its own button. Provinces count
    // here as well as cash, so either is enough.
    Gate(*sendButton, MayPropose() && Cost() != 0);
    // An offer must keep the next step within the treasury and stop after 300; a demand ignores
    // the treasury and stops after 1750. The demand's limit is tested for both, but an offer meets
    // its lower one first.
    Gate(*plusButton,
         !((!demanding && (offer->cash + kCashStep > treasury || offer->cash > kOfferCashLimit)) ||
           offer->cash > kDemandCashLimit));
    Gate(*minusButton, offer->cash > 0.0f);
    int answer = DRAWABLE_NOT_TAKEN;
    if (Clicked(*sendButton, event, answer)) {
        SendOffer();
        return DRAWABLE_TAKEN;
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    answer = plusButton->HandleEvent(event);
    if (plusButton->pulse) {
        offer->cash += kCashStep;
        // Released after a step, so holding the button down does not keep adding.
        plusButton->Release();
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    answer = minusButton->HandleEvent(event);
    if (minusButton->pulse) {
        // Cut at zero, as a sum smaller than one step would otherwise turn negative.
        offer->cash = std::max(0.0f, offer->cash - kCashStep);
        minusButton->Release();
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    // Cleared before the list sees the event, so a number found afterwards belongs to this event.
    provinceList->clickedProvince = 0;
    answer = provinceList->HandleEvent(event);
    if (const int32_t clicked = provinceList->clickedProvince; clicked > 0) {
        provinceList->clickedProvince = 0;
        const auto id = static_cast<uint32_t>(clicked);
        // Provinces already chosen stay in the list, so a second click on one is taken without
        // adding it twice.
        if (HoldsProvince(id))
            return DRAWABLE_TAKEN;
        // A full table takes no more provinces; the click still counts as handled.
        if (offer->provinceCount < kMaxPeaceProvinces) {
            const CProvince* province = GetProvince(clicked);
            const CCity* city = province ? province->GetCity() : nullptr;
            const size_t at = offer->provinceCount;
            offer->provinces[at] = id;
            // A province without a city, or with a colony, is entered with new owner 0. Otherwise
            // the new owner is the occupier noted when the list was built.
            offer->newOwners[at] =
                !city || city->IsColony() ? 0 : occupierOf[static_cast<size_t>(clicked)];
            ++offer->provinceCount;
        }
        // Done after the list has returned from its own event handling, since this destroys it.
        RebuildProvinceList();
        return DRAWABLE_TAKEN;
    }
    if (answer != DRAWABLE_NOT_TAKEN)
        return answer;
    if (widget::Kind(event) == widget::kLeftUp) {
        const int32_t px = widget::PointerX(event);
        const int32_t py = widget::PointerY(event);
        if (px > x + kTableLeft + 4 && px < x + kTableRight && py >= y + kTableTop &&
            py <= y + kTableBottom) {
            const uint32_t count = std::min(offer->provinceCount, kMaxPeaceProvinces);
            // An empty table has nothing to remove.
            if (count > 0) {
                // A release 28 pixels below the table's top gives 28 / 16 = row 1, the second one.
                uint32_t row = static_cast<uint32_t>((py - y - kTableTop) / kTableRow);
                // A click on an empty row below the entries removes the last one. At the bottom
                // edge the division gives 49 / 16 = 3, which is pulled back in the same way.
                row = std::min(row, count - 1);
                // Closes the gap so that the entries stay packed from 0. Provinces and new owners
                // move together because they belong together by index: removing row 0 of three
                // moves rows 1 and 2 up.
                for (uint32_t i = row; i + 1 < count; ++i) {
                    offer->provinces[i] = offer->provinces[i + 1];
                    offer->newOwners[i] = offer->newOwners[i + 1];
                }
                offer->provinces[count - 1] = 0;
                offer->newOwners[count - 1] = 0;
                offer->provinceCount = count - 1;
                // The terms do not filter the list, so this gives it a fresh set of lines for the
                // same parties.
                RebuildProvinceList();
            }
            return DRAWABLE_TAKEN;
        }
    }
    return DRAWABLE_NOT_TAKEN;
}

int CPeaceWindow::HandleActionPage(COVEvent& event) {
    const CCountry* player = Player();
    const bool annexation = page == ANNEXATION;
    // Tested at every event, as the right to the demand can lapse while the page is open.
    const bool allowed = player && (annexation ? player->CanDemandAnnexation(enemyCountry)
                                               : player->CanDemandConversion(enemyCountry));
    Gate(*actionButton, MayPropose() && allowed);
    int answer = DRAWABLE_NOT_TAKEN;
    if (Clicked(*actionButton, event, answer)) {
        actionButton->Release();
        demanding = 1;
        // Such a demand stands alone: provinces and cash are dropped before its flag is set.
        ClearTerms();
        if (annexation)
            offer->annexation = 1;
        else
            offer->religion = 1;
        SendOffer();
        return DRAWABLE_TAKEN;
    }
    return answer;
}

int CPeaceWindow::HandleShields(COVEvent& event) {
    const CCountry* player = Player();
    if (!ownShield || !enemyShield || !player)
        return DRAWABLE_NOT_TAKEN;
    // Both states are saved before anything can change them, for the comparison at the end.
    const bool wasOwn = ownShield->IsPressed();
    const bool wasEnemy = enemyShield->IsPressed();
    const bool leadsOwn = Leader(ownSide) == player->GetNumber();
    // A country that does not lead its side cannot speak for it, so its shield is forced up before
    // the button is disabled. GetOfferingCountry then names the player alone.
    if (!leadsOwn)
        ownShield->Release();
    Gate(*ownShield, leadsOwn);
    int answer = ownShield->HandleEvent(event);
    // The enemy's shield is gated and offered the event just when the player's own did not take
    // it.
    if (answer == DRAWABLE_NOT_TAKEN) {
        const bool leadsEnemy = Leader(enemySide) == enemyCountry;
        if (!leadsEnemy)
            enemyShield->Release();
        Gate(*enemyShield, leadsEnemy);
        answer = enemyShield->HandleEvent(event);
    }
    // The parties changed: so did the provinces they may trade.
    if (page == TERMS && (wasOwn != ownShield->IsPressed() || wasEnemy != enemyShield->IsPressed()))
        RebuildProvinceList();
    return answer;
}

int CPeaceWindow::HandleEvent(COVEvent& event) {
    // The enemy can vanish while the window is open, and then there is no counterpart to return
    // to, hence the empty panel.
    if (!Enemy()) {
        ShowWindow(kEmptyPanel);
        return DRAWABLE_NOT_TAKEN;
    }
    const CWar* war = FindWar(warId);
    // The war is found anew by its id, and ownSide is compared by address with its present
    // alliances before its participants are read. The test accepts either position, since the
    // player may be attacker or defender.
    const bool sidesStand = war && ownSide && enemySide &&
                            (war->attackers.get() == ownSide || war->defenders.get() == ownSide);
    if (!sidesStand || ownSide->participants.empty() || enemySide->participants.empty()) {
        ShowWindow(kDiplomacyWindow);
        return DRAWABLE_NOT_TAKEN;
    }
    int answer = DRAWABLE_NOT_TAKEN;
    // Annexation and conversion share the last handler, which tells them apart by the page.
    switch (page) {
    case CHOICE:
        answer = HandleChoicePage(event);
        break;
    case TERMS:
        answer = HandleTermsPage(event);
        break;
    default:
        answer = HandleActionPage(event);
        break;
    }
    // Sending left the window: nothing more is read of it.
    if (!FindWar(warId) || !ownShield)
        return DRAWABLE_TAKEN;
    if (answer == DRAWABLE_NOT_TAKEN)
        answer = HandleShields(event);
    // Cancel is offered the event even if the page or a shield has already answered, so its own
    // answer is kept apart.
    int cancel = DRAWABLE_NOT_TAKEN;
    if (Clicked(*cancelButton, event, cancel)) {
        cancelButton->Release();
        switch (page) {
        // Cancelling the annexation falls back to the conversion if that is open to the player,
        // else to the choice page.
        case ANNEXATION: {
            const CCountry* player = Player();
            if (player && player->CanDemandConversion(enemyCountry)) {
                // The order matters: this makes the new action button, SetUpWar resets war and
                // terms, and PlaceControls then gives the new button its place.
                SetActionPage(false);
                if (!SetUpWar())
                    return DRAWABLE_TAKEN;
                PlaceControls();
                page = CONVERSION;
            } else {
                page = CHOICE;
            }
            break;
        }
        case CONVERSION:
            page = CHOICE;
            break;
        // Both the terms page and the choice page end here, so Cancel on the terms leaves the
        // window and does not go back to the choice.
        default:
            Leave();
            break;
        }
        return DRAWABLE_TAKEN;
    }
    // The page's or shield's answer goes before that of Cancel. The base window sees the event
    // just when none of them took it.
    if (answer != DRAWABLE_NOT_TAKEN || cancel != DRAWABLE_NOT_TAKEN)
        return answer != DRAWABLE_NOT_TAKEN ? answer : cancel;
    return CInfoWindow::HandleEvent(event);
}

void CPeaceWindow::DrawScoreRow(int32_t top) {
    // The cost follows the terms being composed, so the row changes as provinces and cash are
    // added.
    const std::vector<int32_t> frames = ScoreRow(warScore, Cost());
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto step = static_cast<int32_t>(12 * i);
        if (warScore >= 0) {
            starSprite->SetFrame(frames[i] % 3);
            // Stars run to the right from 116 and tombs to the left from 96, 12 pixels apart.
            // Seven of them reach 188 and 24.
            starSprite->SetPosition(x + 116 + step, top);
            starSprite->Draw(0);
        } else {
            tombSprite->SetFrame(frames[i] % 4);
            tombSprite->SetPosition(x + 96 - step, top);
            tombSprite->Draw(0);
        }
    }
}

void CPeaceWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    const CCountry* player = Player();
    if (!Enemy() || !player || !ownShield || !enemyShield)
        return;
    CImageBase* screen = g_screen.get();
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    const uint16_t white = colours::White();
    const uint16_t gold = colours::Gold();
    // Alone on the choice page, Cancel stands in the middle at 112. On the other pages it moves
    // left to leave room for the button centred on 158.
    const int32_t cancelCentre = page == CHOICE ? 112 : 66;
    cancelButton->SetPosition(x + cancelCentre - cancelButton->GetWidth() / 2, y + 319);
    if (page == CHOICE) {
        // The order must match kChoiceKeys, which labels the buttons by the same index.
        CButton* choices[] = {offerButton.get(), whitePeaceButton.get(), demandButton.get()};
        for (size_t i = 0; i < 3; ++i) {
            CButton& button = *choices[i];
            button.Draw(0);
            if (body)
                body->DrawTextLeftShadowed(Text(kChoiceKeys[i]), x + 80,
                                           button.y + button.GetHeight() / 2 - body->cellHeight / 2,
                                           screen, white);
        }
    } else if (page == TERMS) {
        sendButton->Draw(0);
        plusButton->Draw(0);
        minusButton->Draw(0);
        provinceList->Draw(0);
        chestSprite->Draw(0);
        // The pen and the lines belong to CImage, so a screen of another kind gets the page
        // without the grid.
        if (auto* image = dynamic_cast<CImage*>(screen)) {
            image->penColour = colours::Orange();
            image->DrawLine(x + kTableLeft, y + kTableTop, x + kTableLeft, y + kTableBottom);
            image->DrawLine(x + kTableRight, y + kTableTop, x + kTableRight, y + kTableBottom);
            for (int32_t rowY : {262, 277, 294, 311})
                image->DrawLine(x + kTableLeft, y + rowY, x + kTableRight, y + rowY);
            image->penColour = white;
            image->DrawLine(x + 20, y + 167, x + 196, y + 167);
        }
        if (body) {
            const uint32_t count = std::min(offer->provinceCount, kMaxPeaceProvinces);
            for (uint32_t i = 0; i < count; ++i) {
                // The name is cut to 118 pixels so that it does not run over the table's right
                // edge.
                const CTextLabel name(body, ProvinceName(offer->provinces[i]),
                                      kTableRight - kTableLeft - 6, white, 0);
                body->DrawTextLeftShadowed(name.GetShownText(), x + 24,
                                           y + kTableTop + kTableRow * static_cast<int32_t>(i),
                                           screen, white);
            }
            body->DrawTextLeft(Text("POPROVINCE"), x + 20, y + 157, screen, white);
            body->DrawTextLeft(Text("PORECIVER"), x + 90, y + 157, screen, white);
            body->DrawTextLeft(Text("POGOTO"), x + 154, y + 157, screen, white);
        }
        if (bold)
            bold->DrawTextCentredShadowed(FormatText("%d", static_cast<int32_t>(offer->cash)),
                                          x + 166, y + 300, screen, gold);
    } else {
        actionButton->Draw(0);
        messageArea->Draw(0);
    }
    ownShield->Draw(0);
    enemyShield->Draw(0);
    cancelButton->Draw(0);
    // The picture sits higher on the terms page, where the province list needs the room from 157
    // down. The score row is drawn 11 pixels below its top on every page.
    const int32_t heavensY = y + (page == TERMS ? 84 : 117);
    heavensSprite->SetPosition(x + 20, heavensY);
    heavensSprite->Draw(0);
    DrawScoreRow(heavensY + 11);
    // A pressed shield shows the party under the alliance wording, otherwise under the wording for
    // a single nation. These texts thus follow the same switch as the numbers SendOffer uses.
    const bool wholeOwn = ownShield->IsPressed() || player->GetNumber() == 0;
    const bool wholeEnemy = enemyShield->IsPressed() || enemyCountry == 0;
    if (bold) {
        bold->DrawTextCentredShadowed(FormatDataText(Text(wholeOwn ? "POLEADER" : "PONATION"),
                                                     {GetCountryDisplayName(player->GetNumber())}),
                                      x + 112, y + 24, screen, gold);
        bold->DrawTextCentredShadowed(FormatDataText(Text(wholeEnemy ? "POLEADER" : "PONATION"),
                                                     {GetCountryDisplayName(enemyCountry)}),
                                      x + 112, y + 58, screen, gold);
    }
    if (body)
        body->DrawTextCentredShadowed(Text("PONEGBLABLA"), x + 112, y + 41, screen, gold);
}

const char* CPeaceWindow::Keep(std::string text) {
    // The window owns the text, so the returned pointer holds until the next call replaces it.
    m_rollover = std::move(text);
    return m_rollover.c_str();
}

const char* CPeaceWindow::GetRolloverInfo(int32_t px, int32_t py) {
    const CCountry* player = Player();
    // The right and bottom edges are left out, so touching buttons do not both claim a point.
    auto over = [px, py](const CSprite& sprite) {
        return px >= sprite.x && px < sprite.x + sprite.GetWidth() && py >= sprite.y &&
               py < sprite.y + sprite.GetHeight();
    };
    // The picture over the score is drawn on all pages and so is tested before the page is looked
    // at.
    if (over(*heavensSprite)) {
        if (page == ANNEXATION)
            return Keep(Text("PO_PD_I"));
        if (page == CONVERSION)
            return Keep(FormatDataText(Text("PO_PD_J"), {ReligionName(player)}));
        return Keep(Text(WarScoreKey(warScore)));
    }
    if (page != TERMS)
        return nullptr;
    const std::string base = Text(demanding ? "POROLLDEMAND" : "POROLLOFFER");
    const uint32_t count = std::min(offer->provinceCount, kMaxPeaceProvinces);
    // Just the filled rows answer: with two provinces the area ends 32 pixels below the table's
    // top, which keeps the row below the count.
    if (px > x + kTableLeft && px < x + kTableRight && py >= y + kTableTop &&
        py < y + kTableTop + kTableRow * static_cast<int32_t>(count)) {
        const auto row = static_cast<size_t>((py - y - kTableTop) / kTableRow);
        return Keep(
            FormatDataText(Text("POROLLPROV"), {ProvinceName(offer->provinces[row]), base}));
    }
    if (over(*plusButton))
        return Keep(FormatDataText(Text("POROLLPLUS"), {base}));
    if (over(*minusButton))
        return Keep(FormatDataText(Text("POROLLMINUS"), {base}));
    for (size_t i = 0; i < provinceList->GetLineCount(); ++i) {
        auto* entry = dynamic_cast<CPeaceProvinceItem*>(provinceList->GetLine(i));
        // Lines scrolled out of the list's height keep their entries but are not visible, so they
        // must not answer.
        if (!entry || entry->y < provinceList->y ||
            entry->y >= provinceList->y + provinceList->height)
            continue;
        // Tested before the row as a whole, since the row's own area may take in the button.
        if (over(*entry->gotoButton))
            return Keep(FormatDataText(Text("POROLLCENTER"), {ProvinceName(entry->province)}));
        if (entry->HitTest(px, py))
            return Keep(FormatDataText(Text(demanding ? "POROLLDEMPROV" : "POROLLOFFPROV"),
                                       {ProvinceName(entry->province)}));
    }
    return nullptr;
}

const char* CPeaceWindow::GetRolloverDescription(int32_t /*x*/, int32_t /*y*/) {
    return nullptr;
}
