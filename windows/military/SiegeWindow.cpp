/*
 * Shows the siege of a city and lets the besieging player order an assault or detach a siege or
 * cover force. Everything hangs on siegeProvince: Show sets it from the selected unit's combat or,
 * with no unit selected, from the selected province, and later calls go from it to the city and on
 * to the siege by id. Each event decides anew whether the window still applies and which buttons
 * are enabled. The buttons belong to the main screen and report here through OnCommand, which
 * checks an order again before it is sent.
 */
#include "windows/military/SiegeWindow.h"

#include <algorithm>
#include <cmath>

#include "ai/CountryVariants.h"
#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/DirectSound.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "military/combat/Siege.h"
#include "military/server/CombatServer.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "net/Senders.h"
#include "ui/widgets/InterfaceButton.h"
#include "windows/military/UnitWindow.h"
#include "world/City.h"
#include "world/Province.h"

namespace {

constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
// The window opened when the siege is over and no unit is selected.
constexpr int32_t kOwnProvinceWindow = 9;
// Distance of the three order buttons from the window's top.
constexpr int32_t kButtonRow = 319;

// The sounds of the three orders.
constexpr uint32_t kAssaultSound = 9;
constexpr uint32_t kSiegeForceSound = 23;
constexpr uint32_t kCoverForceSound = 24;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The right and lower edges are outside: a sprite at x 20 with width 10 covers 20 to 29.
bool Contains(const CSprite& sprite, int32_t px, int32_t py) {
    return px >= sprite.x && py >= sprite.y && px < sprite.x + sprite.GetWidth() &&
           py < sprite.y + sprite.GetHeight();
}

// Ids run from 1 to kLastProvinceId. Any other id, such as 0, gives null instead of reaching
// GetProvince.
CProvince* ProvinceAt(int32_t id) {
    return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// A null country is never among them, so callers can pass the player without a check.
bool IsAmong(const std::vector<uint32_t>& countries, const CCountry* country) {
    return country &&
           std::find(countries.begin(), countries.end(), country->GetNumber()) != countries.end();
}

} // namespace

CSiegeWindow::CSiegeWindow(CMainScreen* screen)
    : CBattleWindow(screen, "gfx\\interface\\iw_battle.bmp") {
    siegeLevelPicture = std::make_unique<CSprite>("gfx\\interface\\crb\\siege_levels.bmp");
    siegeLevelPicture->SetFrameCount(kLevelFrames);
    breachPicture = std::make_unique<CSprite>("gfx\\interface\\crb\\breach.bmp");
    ratingsPicture = std::make_unique<CSprite>("gfx\\interface\\crb\\siege_ratings.bmp");
    // The screen owns the command buttons. The window only enters itself as their listener, which
    // the destructor has to undo.
    if (mainScreen && g_infoWindowScreen.button)
        for (int32_t id : kCommandButtons)
            if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, id))
                button->listener = this;
    lockPicture = std::make_unique<CSprite>("gfx\\interface\\siege_lock.bmp");
}

CSiegeWindow::~CSiegeWindow() {
    // Only buttons that still report to this window are released, so a listener that has been set
    // since then stays in place. Without this a button would keep a pointer to a destroyed window.
    if (mainScreen && g_infoWindowScreen.button)
        for (int32_t id : kCommandButtons)
            if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, id);
                button && button->listener == this)
                button->listener = nullptr;
}

// --- the rules ---

int32_t CSiegeWindow::LevelFrame(int32_t level) {
    // Negative levels share the first frame and levels past the end share the last one, so -3
    // gives frame 0. LevelKey still tells the negative levels apart in words.
    return std::clamp(level, 0, kLevelFrames - 1);
}

// The tests run upwards, so each one only needs its upper bound. The bands are below -5, -5 to -1,
// 0 to 2, 3 to 4, 5 to 8, and 9 or more; a level of 4 passes the first three tests and gives
// CRBSIEGE4.
const char* CSiegeWindow::LevelKey(int32_t level) {
    if (level < -5)
        return "CRBSIEGE1";
    if (level < 0)
        return "CRBSIEGE2";
    if (level < 3)
        return "CRBSIEGE3";
    if (level < 5)
        return "CRBSIEGE4";
    if (level < 9)
        return "CRBSIEGE5";
    return "CRBSIEGE6";
}

// Null both for a province id out of range and for a province without a city.
CCity* CSiegeWindow::GetCity() const {
    const CProvince* province = ProvinceAt(siegeProvince);
    return province ? province->GetCity() : nullptr;
}

// The siege is found through the city's siege id on every call and no pointer is kept between
// calls, so a siege that has ended gives null. Callers have to test the result each time.
CSiegeCombat* CSiegeWindow::GetCitySiege() const {
    const CCity* city = GetCity();
    if (!city || city->GetSiegeId().IsNull())
        return nullptr;
    CCombat* siege = FindCombatById(city->GetSiegeId());
    return siege ? siege->GetSiege() : nullptr;
}

// --- the buttons ---

void CSiegeWindow::EnableButton(int32_t id, bool enabled) {
    // The table comes through a hook of the screen. With no screen or no hook set, the call does
    // nothing.
    CInterfaceButtonTable* table = mainScreen && g_unitWindowScreen.buttons
                                       ? g_unitWindowScreen.buttons(*mainScreen)
                                       : nullptr;
    if (!table)
        return;
    if (enabled)
        table->Enable(id);
    else
        table->Disable(id);
}

void CSiegeWindow::DisableAllButtons() {
    for (int32_t id : {kDetachCoverButton, kDetachSiegeButton, kAssaultButton})
        EnableButton(id, false);
}

// The numbers are the centres of the buttons, measured from the window's left edge. A button 50
// wide with centre 38 starts at x + 38 - 25, which is x + 13.
void CSiegeWindow::PlaceButtons() {
    if (!mainScreen || !g_infoWindowScreen.button)
        return;
    for (const auto& [id, centre] :
         {std::pair{kDetachCoverButton, 38}, std::pair{kAssaultButton, 112},
          std::pair{kDetachSiegeButton, 186}})
        if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, id))
            button->SetPosition(x + centre - button->GetWidth() / 2, y + kButtonRow);
}

// Reads the screen's single selected unit, which Show sets to the first of the selection, and not
// the selection list itself. Returns null unless that unit is an army of the player, so the detach
// orders can rely on both.
CUnit* CSiegeWindow::SelectedOwnArmy() const {
    CUnit* unit = mainScreen && g_unitWindowScreen.selectedUnit
                      ? g_unitWindowScreen.selectedUnit(*mainScreen)
                      : nullptr;
    const CCountry* player = Player();
    if (!unit || !player || unit->GetOwner() != player || !unit->IsArmy())
        return nullptr;
    return unit;
}

void CSiegeWindow::PlaySound(uint32_t id) const {
    if (g_sound)
        g_sound->Play(id);
}

// --- showing ---

void CSiegeWindow::Show() {
    // There are two ways in: a selected unit leads to its own combat, and without one the selected
    // province leads to the siege of its city.
    CUnitList* selection = Selection();
    if (CUnit* first = FirstSelected()) {
        // The screen can be dereferenced here because FirstSelected gives null when there is none.
        if (g_unitWindowScreen.setSelectedUnit)
            g_unitWindowScreen.setSelectedUnit(*mainScreen, first);
        if (g_unitWindowScreen.setCommandUnits)
            g_unitWindowScreen.setCommandUnits(*mainScreen, selection);
        unitId = first->GetId();
        combat = CurrentCombatOf(*first);
    } else {
        siegeProvince = g_selectedProvince;
        combat = GetCitySiege();
    }
    PlaceButtons();
    // Nothing to show, so window 0 is opened instead. This has to come before the combat's
    // province is read below.
    if (!combat) {
        ShowWindow(0);
        return;
    }
    // For a selected unit this is where the province becomes known. GetCity and GetCitySiege
    // depend on it from here on.
    siegeProvince = combat->GetProvinceId();
    CBattleWindow::Show();
    // The base took the combat of the selection; without one it stays the
    // siege of the province.
    if (!FirstSelected())
        combat = GetCitySiege();
    // Comes after the combat is settled, since the background is chosen by the combat.
    LoadBackground();
    const CProvince* province = ProvinceAt(siegeProvince);
    SetStatus(Text("HEAD_SIE"), province ? province->displayName : std::string());
}

// The checks go from the general to the particular: is there still a siege, does the player take
// part as a besieger, is a unit selected. The first one that fails ends the window's own work and
// leaves the event to CInfoWindow.
int CSiegeWindow::HandleEvent(COVEvent& event) {
    siegeLevelPicture->HandleEvent(event);
    const CCity* city = GetCity();
    CUnit* first = FirstSelected();
    // The siege is over. A player with a unit selected goes on to the unit window, otherwise the
    // province window opens.
    if (!city || !city->IsUnderSiege()) {
        if (first)
            ShowUnitWindow();
        else
            ShowWindow(kOwnProvinceWindow);
        return CInfoWindow::HandleEvent(event);
    }
    CSiegeCombat* siege = GetCitySiege();
    // Only a country among the attackers may give orders here, so for the besieged and for
    // onlookers all three buttons are disabled.
    if (!siege || !IsAmong(siege->Attackers().countries, Player())) {
        DisableAllButtons();
        return CInfoWindow::HandleEvent(event);
    }
    if (!first)
        return CInfoWindow::HandleEvent(event);
    CUnitList* selection = Selection();
    if (selection->AllInOneProvince())
        ShowUnitWindow();
    // The window may have handed over; the selection is read again.
    first = FirstSelected();
    if (!first)
        return CInfoWindow::HandleEvent(event);
    // The buttons are set again on every event, because what the army may do can change while the
    // window is open.
    EnableButton(kDetachSiegeButton, MayLeaveSiegeForce(*first));
    EnableButton(kDetachCoverButton, MayLeaveCoverForce(*first));
    CCountry* player = Player();
    const std::vector<CUnit*> units = selection->Items();
    const bool assault = player && CanAssaultFortress(*player, units);
    EnableButton(kAssaultButton, assault);
    if (mainScreen && g_infoWindowScreen.button)
        if (CInterfaceButton* button = g_infoWindowScreen.button(*mainScreen, kAssaultButton)) {
            // The tooltip explains the button's state. The text about missing infantry appears
            // only when the assault is refused and the selection has no infantry at all.
            if (assault)
                button->SetTooltip(Text("BUTTON_0088"), "");
            else if (selection->TotalInfantry() < 1)
                button->SetTooltip(Text("ASSAULT_NOINF"), "");
        }
    // Once the siege has turned into an assault, the unit window takes over. The siege is looked
    // up again because the window may have changed hands above.
    if (CSiegeCombat* now = GetCitySiege(); now && now->GetType() == kCombatSiegeAssault)
        ShowUnitWindow();
    // An event that was used as a move order stops here with its result. Any other goes on to the
    // base.
    if (const int result = IssueMoveOrder(event); result != EVENT_NOT_HANDLED)
        return result;
    return CInfoWindow::HandleEvent(event);
}

// --- drawing ---

void CSiegeWindow::Draw(int32_t param) {
    // Draws through CInfoWindow and not through CBattleWindow, and puts the siege's own parts
    // together here. Without a siege, only the base picture and the class icons appear.
    const CCity* city = GetCity();
    if (!city || !city->IsUnderSiege())
        return;
    CInfoWindow::Draw(param);
    for (auto& icon : classIcons)
        icon->Draw(param);
    CSiegeCombat* siege = GetCitySiege();
    if (!siege)
        return;
    // Keeps the base's combat pointer on the siege just looked up before the side panels are
    // drawn.
    combat = siege;
    siegeLevelPicture->SetPosition(x + 20, y + 74);
    // The modifier goes through LevelFrame, so a value beyond the picture's frames shows the
    // nearest one.
    siegeLevelPicture->SetFrame(LevelFrame(siege->GetSiegeModifier()));
    siegeLevelPicture->Draw(param);
    ratingsPicture->SetPosition(x + 14, y + 127);
    ratingsPicture->Draw(param);
    DrawSide(siege->Attackers(), true);
    DrawSide(siege->Defenders(), false);
    // The breach picture stands for at least one breach and does not show how many there are.
    if (siege->breaches > 0) {
        breachPicture->SetPosition(x + 150, y + 149);
        breachPicture->Draw(param);
    }
    if (CFont* bold = g_fonts.Get(kBoldFont)) {
        const uint16_t white = colours::White();
        // Drawn after the ratings picture, so that the numbers lie on top of it: the attackers' on
        // the left, the defenders' on the right.
        bold->DrawTextCentredShadowed(FormatText("%d", siege->Attackers().GetSiegeValue()), x + 20,
                                      y + 133, g_screen.get(), white);
        bold->DrawTextCentredShadowed(FormatText("%d", siege->Defenders().GetSiegeValue()), x + 206,
                                      y + 133, g_screen.get(), white);
    }
    const CProvince* province = ProvinceAt(siegeProvince);
    if (province && province->blockaded) {
        lockPicture->SetPosition(x + 194, y + 164);
        lockPicture->Draw(param);
    }
}

void CSiegeWindow::DrawClassCounts(CCombatSide& side, int32_t centreX) {
    CFont* body = g_fonts.Get(kBodyFont);
    if (!body)
        return;
    // A garrison is marked twice, by the word above its counts and by grey figures instead of
    // white.
    const bool garrison = side.IsGarrison();
    const uint16_t colour = garrison ? colours::Grey() : colours::White();
    if (garrison)
        body->DrawTextCentred(Text("GARRISON"), centreX, y + 203, g_screen.get(), colour);
    const CUnitList& units = side.GetUnits();
    // Infantry, cavalry and artillery, in the order of the places in kCountY.
    const int32_t counts[3] = {units.TotalInfantry(), units.TotalCavalry(), units.TotalArtillery()};
    for (size_t i = 0; i < 3; ++i)
        body->DrawTextCentred(FormatText("%d", counts[i]), centreX, y + kCountY[i], g_screen.get(),
                              colour);
}

// --- rollover lines ---

const char* CSiegeWindow::GetRolloverInfo(int32_t px, int32_t py) {
    CSiegeCombat* siege = GetCitySiege();
    // Contains tests the sprite's present position, so the picture is put at its drawing place
    // first. The offsets have to stay equal to those in Draw, or the text would answer for the
    // wrong spot.
    siegeLevelPicture->SetPosition(x + 20, y + 74);
    if (siege && Contains(*siegeLevelPicture, px, py))
        return Keep(Text(LevelKey(siege->GetSiegeModifier())));
    breachPicture->SetPosition(x + 150, y + 149);
    if (Contains(*breachPicture, px, py))
        return Keep(Text("CRBBREACH"));
    if (!siege)
        return nullptr;
    // Both sides share one attrition icon, which is moved to each side's place in turn before the
    // test. A side without a commander has no panel and so gives no text.
    for (const auto& [side, left] :
         {std::pair{&siege->Attackers(), 68}, std::pair{&siege->Defenders(), 120}}) {
        attritionIcon->SetPosition(x + left, y + 56);
        if (side->commander && Contains(*attritionIcon, px, py))
            return Keep(Text("UNITATTRITION1"));
    }
    return nullptr;
}

// Only the attrition icons have a longer description. Their places must match those in
// GetRolloverInfo, so that both texts belong to the same spot.
const char* CSiegeWindow::GetRolloverDescription(int32_t px, int32_t py) {
    CSiegeCombat* siege = GetCitySiege();
    if (!siege)
        return nullptr;
    for (const auto& [side, left] :
         {std::pair{&siege->Attackers(), 68}, std::pair{&siege->Defenders(), 120}}) {
        attritionIcon->SetPosition(x + left, y + 56);
        if (side->commander && Contains(*attritionIcon, px, py))
            return KeepDescription(Text("UNITATTRITION2"));
    }
    return nullptr;
}

// --- the orders ---

void CSiegeWindow::OnCommand(int32_t id) {
    switch (id) {
    case kAssaultButton: {
        // The map's command menu reaches it too, for the stack it was
        // opened on: only a selection that may storm the walls sends.
        SelectMenuUnits(mainScreen);
        // Has to come before Selection is read, so that an order from the map's menu works on the
        // stack the menu was opened for.
        CUnitList* selection = Selection();
        CCountry* player = Player();
        // The button's state is no guarantee here, because the menu does not pass through
        // HandleEvent. The sound is played only after this check, so a refused order stays silent.
        if (!selection || !player || !CanAssaultFortress(*player, selection->Items()))
            return;
        PlaySound(kAssaultSound);
        player->SendSiegeAssault(*selection);
        return;
    }
    case kDetachSiegeButton:
    case kDetachCoverButton: {
        // Also reached from the map's command menu: only the player's army
        // that may detach sends.
        const bool siegeForce = id == kDetachSiegeButton;
        // Both detach orders concern this one army, not the whole selection, and send just its id.
        // The rule tested is the one that enables the matching button in HandleEvent.
        const CUnit* army = SelectedOwnArmy();
        if (!army || !(siegeForce ? MayLeaveSiegeForce(*army) : MayLeaveCoverForce(*army)))
            return;
        PlaySound(siegeForce ? kSiegeForceSound : kCoverForceSound);
        if (siegeForce)
            SendRequestDetachSiegeForce(army->GetId());
        else
            SendRequestDetachCoverForce(army->GetId());
        return;
    }
    default:
        CInfoWindow::OnCommand(id);
    }
}
