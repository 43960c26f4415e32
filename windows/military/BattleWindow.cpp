/*
 * Shows a running battle: both sides' shields, attrition, morale and troop counts, the strength of
 * the present phase and a gauge of who is winning. Show takes the first selected unit and keeps
 * its id; RefreshCombat then finds the unit and its combat again from that id before events are
 * handled and pictures drawn. The base class draws what lies on the two sides, and the land window
 * adds the phase panel, the unit figures and the counts by class. Several sprites are shared by
 * both sides, so each is placed and drawn before the other side uses it. The rollover lines test
 * against positions and the gauge frame left by the last drawing.
 */
#include "windows/military/BattleWindow.h"

#include <algorithm>
#include <cmath>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "military/combat/Battle.h"
#include "military/server/CombatServer.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "windows/military/UnitWindow.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/map/MapSprite.h"

namespace {

constexpr char kBattleBackground[] = "gfx\\interface\\iw_battle.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kShieldPalette[] = "shield palette.bmp";
constexpr char kClassPlaceholder[] = "gfx\\interface\\reorganisation\\btn_pil_ner.bmp";

// The land battle's status title and where the figures stand.
constexpr int32_t kPictureX = 20;
constexpr int32_t kPictureY = 74;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

bool Contains(const CSprite& sprite, int32_t px, int32_t py) {
    return px >= sprite.x && py >= sprite.y && px < sprite.x + sprite.GetWidth() &&
           py < sprite.y + sprite.GetHeight();
}

// A figure truncated toward zero; 0 for a figure no integer holds.
int32_t Truncate(float value) {
    // Written as a negated range so that NaN fails it too. The limits lie just inside the 32-bit
    // range, where the cast below would otherwise be undefined.
    if (!(value > -2.0e9f && value < 2.0e9f))
        return 0;
    return static_cast<int32_t>(value);
}

// Id 0 gives null here, as does an id past the last province, so callers must test the result.
CProvince* ProvinceAt(int32_t id) {
    return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

} // namespace

CBattleWindow::CBattleWindow(CMainScreen* screen, const std::string& background)
    : CInfoWindow(screen, background) {
    shieldPicture = std::make_unique<CSprite>();
    // The placeholder stands only until LoadClassIcons loads the pictures for the player's land
    // level.
    for (auto& icon : classIcons)
        icon = std::make_unique<CSprite>(kClassPlaceholder);
    attritionIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\attrition.bmp");
    // Four frames match the answers 0 to 3 of AttritionFrame.
    attritionIcon->SetFrameCount(4);
    backgroundPicture = std::make_unique<CSprite>();
    fireIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\fire.bmp");
    shockIcon = std::make_unique<CSprite>("gfx\\interface\\reorganisation\\shock.bmp");
    winnerGauge = std::make_unique<CSprite>("gfx\\interface\\crb\\winner_gauge.bmp");
    winnerGauge->SetFrameCount(kGaugeFrames);
}

CBattleWindow::~CBattleWindow() = default;

// --- the screen's parts ---

CCountry* CBattleWindow::Player() const {
    // The screen is reached through function hooks. Here and in the helpers below a missing screen
    // or an unset hook gives null or does nothing, so the window also works without them.
    return mainScreen && g_infoWindowScreen.playerCountry
               ? g_infoWindowScreen.playerCountry(*mainScreen)
               : nullptr;
}

CUnitList* CBattleWindow::Selection() const {
    return mainScreen && g_unitWindowScreen.selection ? g_unitWindowScreen.selection(*mainScreen)
                                                      : nullptr;
}

CUnit* CBattleWindow::FirstSelected() const {
    CUnitList* selection = Selection();
    return selection ? selection->GetFirst() : nullptr;
}

bool CBattleWindow::FleetSelection() const {
    const CUnit* first = FirstSelected();
    return first && first->IsFleet();
}

void CBattleWindow::ShowUnitWindow() const {
    if (mainScreen && g_unitWindowScreen.showUnitWindow)
        g_unitWindowScreen.showUnitWindow(*mainScreen);
}

void CBattleWindow::ShowWindow(int32_t id) const {
    if (mainScreen && g_infoWindowScreen.showInfoWindow)
        g_infoWindowScreen.showInfoWindow(*mainScreen, id);
}

void CBattleWindow::SetStatus(const std::string& title, const std::string& text) const {
    if (mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen, title.c_str(), text.c_str());
}

int CBattleWindow::IssueMoveOrder(COVEvent& event) const {
    // Without a hook the answer is EVENT_NOT_HANDLED, which lets HandleEvent carry on with the
    // event.
    return mainScreen && g_infoWindowScreen.issueMoveOrder
               ? g_infoWindowScreen.issueMoveOrder(*mainScreen, event)
               : EVENT_NOT_HANDLED;
}

// The returned pointer refers to m_text and holds only until the next Keep. Descriptions have
// their own string, so an info line and its description can be in use together.
const char* CBattleWindow::Keep(std::string text) {
    m_text = std::move(text);
    return m_text.c_str();
}

const char* CBattleWindow::KeepDescription(std::string text) {
    m_description = std::move(text);
    return m_description.c_str();
}

std::string CBattleWindow::ProvinceNameOf(const CUnit* unit) {
    const CProvince* province = unit ? ProvinceAt(unit->GetLocation()) : nullptr;
    return province ? province->displayName : std::string();
}

// --- the unit and its combat ---

CUnit* CBattleWindow::GetUnit() const {
    // The unit is kept as an id and looked up each time; an id that leads to something other than
    // a unit gives null through the dynamic_cast.
    return unitId.IsNull() ? nullptr : dynamic_cast<CUnit*>(ResolveId(unitId));
}

// The result also goes into the member combat, which GetMoraleScale, LoadBackground and the
// rollover lines read without a lookup of their own.
CCombat* CBattleWindow::RefreshCombat() {
    const CUnit* unit = GetUnit();
    combat = unit ? CurrentCombatOf(*unit) : nullptr;
    return combat;
}

// --- the rules ---

int32_t CBattleWindow::GaugeFrame(float ratio) {
    // The bands fall from the attackers' clear lead to the defenders', and the frame is the index
    // of the first band reached. A ratio of 2.5 misses 4 and 3 and gives frame 2, an even 1.0
    // gives frame 4, and anything under 0.25 gives frame 8.
    static constexpr float kBands[] = {4.0f, 3.0f, 2.0f, 1.5f, 0.66f, 0.5f, 0.33f, 0.25f};
    int32_t frame = 0;
    for (float band : kBands) {
        if (ratio >= band)
            return frame;
        ++frame;
    }
    return frame;
}

const char* CBattleWindow::TerrainWord(int32_t combatType, int32_t terrain, bool winter) {
    // An assault has its own picture whatever the terrain, so it is decided first. Winter changes
    // only forest and mountain.
    if (combatType == kCombatSiegeAssault)
        return "assault";
    switch (terrain) {
    case 0:
        return "plains1";
    case 1:
        return winter ? "forestwinter1" : "forest1";
    case 2:
        return winter ? "mountainwinter1" : "mountain1";
    case 3:
        return "desert1";
    case 4:
        return "marsh1";
    default:
        return "sea1";
    }
}

std::string CBattleWindow::RollText(int32_t difference) {
    // Only a lead gets a sign of its own: 3 becomes "+3", while 0 stays "0" and -2 brings its
    // minus from the number.
    return difference >= 1 ? FormatText("+%d", difference) : FormatText("%d", difference);
}

float CBattleWindow::Share(float attackers, float defenders) {
    const float sum = attackers + defenders;
    // Two sides without strength count as even, which also avoids a division by zero. Attackers
    // with 30 against 10 get 0.75.
    return sum > 0.0f ? attackers / sum : 0.5f;
}

float CBattleWindow::Strength(const CCombatSide& side) {
    const float strength = (side.GetFireStrength() + side.GetShockStrength()) * side.morale;
    // The floor of 1 keeps the gauge's division from meeting zero. Fire 12 and shock 8 at morale
    // 0.5 give 10; a total of 0.8 is raised to 1.
    return strength >= 1.0f ? strength : 1.0f;
}

// The frame grows with the hardship, and the first case that fits decides. For a fleet, winter ice
// outranks the nearness of a coast; on land, missing supply outranks terrain, and terrain outranks
// the attrition rate.
int32_t CBattleWindow::AttritionFrame(const CUnit& unit, const CProvince& province) {
    if (unit.IsFleet()) {
        if (!province.IsSea())
            return 0; // in port
        if (province.iceZone != 0 && province.IsWinter())
            return 3;
        return province.coastalSeaZone ? 1 : 2;
    }
    if (!unit.HasSupplyHere())
        return 3;
    if (province.terrain == 4 || province.terrain == 6)
        return 2;
    return unit.GetAttritionRateIn(province) > 0.0f ? 1 : 0;
}

uint16_t CBattleWindow::BarColour() {
    return colours::DarkGreen();
}

void CBattleWindow::DrawBar(float fraction, int32_t atX, int32_t atY, int32_t width,
                            int32_t height) {
    CImage* screen = g_screen.get();
    // The loop below writes 16-bit pixels directly, so any other screen depth is left alone.
    if (!screen || !screen->pixels || screen->bytesPerPixel != 2)
        return;
    // The negated test turns NaN into an empty bar as well as negative fractions.
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    fraction = std::min(fraction, 1.0f);
    const int32_t length = static_cast<int32_t>(static_cast<float>(width) * fraction);
    const uint16_t colour = BarColour();
    const int32_t pitch = CGraphicsBase::GetScreenPitch();
    // The bar is clipped to the screen on all four sides, because a window partly outside would
    // otherwise write beyond the pixels. The length is worked out before the clipping, so a cut
    // bar keeps its scale.
    const int32_t left = std::max(atX, 0);
    const int32_t right = std::min(atX + length, screen->width);
    for (int32_t row = std::max(atY, 0); row < std::min(atY + height, screen->height); ++row) {
        auto* line = reinterpret_cast<uint16_t*>(screen->pixels + static_cast<size_t>(row) * pitch);
        for (int32_t at = left; at < right; ++at)
            line[at] = colour;
    }
}

// --- showing ---

void CBattleWindow::LoadClassIcons() {
    const CCountry* player = Player();
    // The level is cut to a whole number for the file name: 3.7 loads infantry3.bmp. Without a
    // player level 1 is used.
    const int32_t level = player ? Truncate(player->GetLandLevelValue()) : 1;
    static constexpr const char* kKinds[] = {"infantry", "cavalry", "artillery"};
    for (size_t i = 0; i < classIcons.size(); ++i)
        classIcons[i]->Load(
            FormatText("gfx\\interface\\reorganisation\\%s%d.bmp", kKinds[i], level));
}

// The best land morale among the countries of both sides, and at least 1. Both bars are divided by
// this one figure, so their lengths can be compared: morale 1.5 where the best is 3.0 fills half a
// bar.
float CBattleWindow::GetMoraleScale() {
    float scale = 1.0f;
    if (!combat)
        return scale;
    for (CCombatSide* side : {&combat->Attackers(), &combat->Defenders()})
        for (uint32_t number : side->countries)
            if (number < g_countries.size() && g_countries[number])
                scale = std::max(scale, g_countries[number]->GetLandMorale());
    return scale;
}

void CBattleWindow::LoadBackground() {
    // The sea picture also serves when there is no combat.
    std::string word = "sea1";
    if (combat) {
        const CProvince& province = combat->GetProvince();
        word = TerrainWord(combat->GetType(), province.terrain, province.IsWinter());
    }
    backgroundPicture->Load("gfx\\interface\\crb\\combatbg_" + word + ".bmp");
    backgroundPicture->SetPosition(x + kPictureX, y + kPictureY);
}

void CBattleWindow::Show() {
    LoadClassIcons();
    for (size_t i = 0; i < classIcons.size(); ++i)
        classIcons[i]->SetPosition(x + kClassIconX, y + kClassIconY[i]);
    // A selected unit replaces the remembered one; with nothing selected the window stays with the
    // unit it had.
    if (CUnit* first = FirstSelected()) {
        unitId = first->GetId();
        combat = CurrentCombatOf(*first);
    } else {
        RefreshCombat();
    }
    // This comes last because the picture depends on the combat found just above.
    LoadBackground();
}

int CBattleWindow::HandleEvent(COVEvent& event) {
    // A move order goes first and ends the handling when it is taken, so the click reaches neither
    // the window switch nor the base class.
    if (const int result = IssueMoveOrder(event); result != EVENT_NOT_HANDLED)
        return result;
    const CUnit* first = FirstSelected();
    const int32_t firstType = first ? UnitCombatType(*first) : 0;
    // With no combat left, or when the first selected unit is covering or conducting a siege, the
    // unit window is asked for instead. The event still goes on to the base class afterwards.
    if (!RefreshCombat() || firstType == kCombatSiegeCover || firstType == kCombatSiegeSiege)
        ShowUnitWindow();
    // ShowUnitWindow runs the screen's own code, so the combat is looked up again after it.
    RefreshCombat();
    return CInfoWindow::HandleEvent(event);
}

// --- drawing ---

void CBattleWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    if (RefreshCombat()) {
        // The terrain picture goes down first, as the sides are drawn over it.
        backgroundPicture->Draw(param);
        DrawSide(combat->Attackers(), true);
        DrawSide(combat->Defenders(), false);
    }
    for (auto& icon : classIcons)
        icon->Draw(param);
}

void CBattleWindow::DrawSide(CCombatSide& side, bool left) {
    const CLeader* commander = side.commander;
    // A side without a commander shows nothing at all, not even its counts and morale bar.
    if (!commander)
        return;
    CFont* body = g_fonts.Get(kBodyFont);
    // The shield of the commander's country.
    if (const CCountry* country = commander->GetCountry()) {
        // One sprite serves both shields, so it is loaded, placed and drawn here in one go for
        // each side.
        shieldPicture->Load(GetCountryShieldPath(country->GetNumber()));
        shieldPicture->SetPosition(x + (left ? 14 : 150), y + 11);
        shieldPicture->SetPalette(::GetPalette(kShieldPalette));
        shieldPicture->SetFrameCount(4);
        shieldPicture->SetFrame(0);
        shieldPicture->Draw(0);
    }
    // The attrition of the commander's unit where it stands.
    std::string attrition;
    const CUnit* unit = commander->GetUnit();
    const CProvince* province = unit ? ProvinceAt(unit->GetLocation()) : nullptr;
    if (unit && province) {
        attritionIcon->SetFrame(AttritionFrame(*unit, *province));
        attritionIcon->SetPosition(x + (left ? 68 : 120), y + 56);
        attritionIcon->Draw(0);
        // The rate is a fraction and is shown in percent: 0.05 appears as 5.
        attrition =
            FormatText("%.0f", static_cast<double>(unit->GetAttritionRateIn(*province)) * 100.0);
    }
    if (body)
        body->DrawTextCentredShadowed(CUnit::GetMoraleLevelKey(side.morale), x + (left ? 60 : 164),
                                      y + 175, g_screen.get(), colours::White());
    // The counts come from the derived window, which knows the classes to be counted.
    DrawClassCounts(side, x + (left ? 50 : 174));
    if (body && !attrition.empty())
        body->DrawTextCentredShadowed(attrition, x + (left ? 90 : 142), y + 56, g_screen.get(),
                                      colours::White());
    // The scale is never below 1, so the division needs no test.
    DrawBar(side.morale / GetMoraleScale(), x + (left ? 20 : 120), y + 192, kBarWidth, kBarHeight);
}

void CBattleWindow::DrawCombatPanel() {
    if (!RefreshCombat())
        return;
    CFont* bold = g_fonts.Get(kBoldFont);
    CCombatSide& attackers = combat->Attackers();
    CCombatSide& defenders = combat->Defenders();
    const bool fire = combat->firePhase;
    CSprite& icon = fire ? *fireIcon : *shockIcon;
    // The phase's icon stands once by the attackers' figures and once by the defenders'.
    for (const auto& [ix, iy] : {std::pair{20, 158}, std::pair{168, 74}}) {
        icon.SetPosition(x + ix, y + iy);
        icon.Draw(0);
    }
    const float a = fire ? attackers.GetFireStrength() : attackers.GetShockStrength();
    const float d = fire ? defenders.GetFireStrength() : defenders.GetShockStrength();
    const float p = Share(a, d);
    // Each side's die and its modifier for the phase are added, then the defenders' sum is taken
    // off: 7 + 2 against 5 + 1 shows "+3" beside the attackers.
    const int32_t roll = fire ? (attackers.die + attackers.GetFireModifier()) -
                                    (defenders.die + defenders.GetFireModifier())
                              : (attackers.die + attackers.GetShockModifier()) -
                                    (defenders.die + defenders.GetShockModifier());
    if (bold) {
        CImage* screen = g_screen.get();
        // Shares are shown in tenths and cut, not rounded, so the two need not add up to 10: 0.75
        // and 0.25 appear as 7 and 2.
        bold->DrawTextRightShadowed(FormatText("%d", Truncate(p * 10.0f)), x + 43, y + 159, screen,
                                    colours::White());
        bold->DrawTextRightShadowed(FormatText("%d", Truncate((1.0f - p) * 10.0f)), x + 199, y + 75,
                                    screen, colours::White());
        bold->DrawTextRightShadowed(RollText(roll), x + 59, y + 159, screen, colours::White());
    }
    winnerGauge->SetPosition(x + 72, y + 11);
    // Unlike the shares above, the gauge weighs fire and shock together with morale, so a change
    // of phase alone does not move it. GetRolloverInfo reads its text key from the frame set here.
    winnerGauge->SetFrame(GaugeFrame(Strength(attackers) / Strength(defenders)));
    winnerGauge->Draw(0);
}

void CBattleWindow::DrawUnitPictures(const CUnitList& units, int32_t atX, int32_t atY) {
    const std::vector<CUnit*> items = units.Items();
    // At most three figures are shown, each 20 right of and 8 below the one before. A lone figure
    // is moved by one such step and so takes the middle of the three places.
    const size_t count = std::min<size_t>(items.size(), 3);
    if (items.size() == 1) {
        atX += 20;
        atY += 8;
    }
    CSprite picture;
    for (size_t i = 0; i < count; ++i) {
        CMapSprite* figure = items[i] ? items[i]->GetFigure() : nullptr;
        // A unit without a picture leaves its place empty, since the step follows the index.
        if (!figure)
            continue;
        const CSprite& source = figure->GetSprite();
        if (source.GetImageName().empty())
            continue;
        // The picture is loaded into a local sprite, so the map figure's own position and frame
        // stay as they are.
        picture.Load(source.GetImageName());
        picture.SetFrameCount(source.frameCount);
        picture.SetFrame(source.frame);
        picture.SetPosition(atX + 20 * static_cast<int32_t>(i), atY + 8 * static_cast<int32_t>(i));
        picture.Draw(0);
    }
}

// --- rollover lines ---

const char* CBattleWindow::GetRolloverInfo(int32_t px, int32_t py) {
    if (Contains(*winnerGauge, px, py))
        return Keep(Text(FormatText("RATIO%d", winnerGauge->frame).c_str()));
    const bool fire = combat && combat->firePhase;
    // The shock icon is moved to each of the two places just to test the pointer, in the fire
    // phase too. DrawCombatPanel places it again before drawing.
    shockIcon->SetPosition(x + 20, y + 158);
    if (Contains(*shockIcon, px, py))
        return Keep(Text(fire ? "CRB_ROLL_AFIRE" : "CRB_ROLL_ASHOCK"));
    shockIcon->SetPosition(x + 168, y + 74);
    if (Contains(*shockIcon, px, py))
        return Keep(Text(fire ? "CRB_ROLL_DFIRE" : "CRB_ROLL_DSHOCK"));
    const int32_t cx = px - x;
    const int32_t cy = py - y;
    // The column of class icons, in window coordinates. The rows do not quite meet: at 238, 274
    // and 275 no line is given.
    if (cx >= 87 && cx <= 136) {
        // The same three rows name ship classes when the selection begins with a fleet.
        const bool fleets = FleetSelection();
        if (cy >= 209 && cy <= 237)
            return Keep(Text(fleets ? "CRBWAR" : "CRBINF"));
        if (cy >= 239 && cy <= 273)
            return Keep(Text(fleets ? "CRBGAL" : "CRBCAV"));
        if (cy >= 276 && cy <= 309)
            return Keep(Text(fleets ? "CRBTRA" : "CRBART"));
    }
    return nullptr;
}

const char* CBattleWindow::GetRolloverDescription(int32_t px, int32_t py) {
    if (Contains(*winnerGauge, px, py))
        return KeepDescription(Text("RATIO_D"));
    // Both icon places share one description; the class icons have none and end in null.
    for (const auto& [ix, iy] : {std::pair{20, 158}, std::pair{168, 74}}) {
        shockIcon->SetPosition(x + ix, y + iy);
        if (Contains(*shockIcon, px, py))
            return KeepDescription(Text("CRB_ROLL_DADA"));
    }
    return nullptr;
}

// --- the land battle window ---

CLandBattleWindow::CLandBattleWindow(CMainScreen* screen)
    : CBattleWindow(screen, kBattleBackground) {}

void CLandBattleWindow::Show() {
    // The base class runs first, so that the unit, combat and background are set before the map
    // and the status text change.
    CBattleWindow::Show();
    DeselectProvince();
    SetMapRedraw({});
    // With nothing selected the status text is empty under the same title.
    SetStatus(Text("HEAD_LAN"), ProvinceNameOf(FirstSelected()));
}

void CLandBattleWindow::Draw(int32_t param) {
    CBattleWindow::Draw(param);
    DrawCombatPanel();
    if (RefreshCombat()) {
        // In an assault only the attackers' figures appear. The defenders are drawn first, so
        // attackers lie on top where the pictures overlap.
        if (combat->GetType() != kCombatSiegeAssault)
            DrawUnitPictures(combat->Defenders().GetUnits(), x + 88, y + 81);
        DrawUnitPictures(combat->Attackers().GetUnits(), x + 84, y + 98);
    }
}

void CLandBattleWindow::DrawClassCounts(CCombatSide& side, int32_t centreX) {
    CFont* body = g_fonts.Get(kBodyFont);
    if (!body)
        return;
    const CUnitList& units = side.GetUnits();
    // The order must follow that of the class icons and of kCountY: infantry, cavalry, artillery.
    const int32_t counts[3] = {units.TotalInfantry(), units.TotalCavalry(), units.TotalArtillery()};
    for (size_t i = 0; i < 3; ++i)
        body->DrawTextCentred(FormatText("%d", counts[i]), centreX, y + kCountY[i], g_screen.get(),
                              colours::White());
}
