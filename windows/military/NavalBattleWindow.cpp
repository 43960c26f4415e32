/*
 * Shows a sea fight in the sidebar as a small animated scene laid over the base window's panels.
 * Showing the window rebuilds the scene from the combat the base has found: one ship per side, and
 * puffs of smoke in a group that is replaced each time. Events first check that the combat still
 * exists, then reach the ships, the smoke and the base in turn. The overrides for icons, morale
 * and counts give the base's panels their naval figures, so those three must keep the same class
 * order.
 */
#include "windows/military/NavalBattleWindow.h"

#include <algorithm>

#include "country/core/Country.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Palette.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "military/combat/Battle.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "world/MapView.h"
#include "world/map/MapSprite.h"

namespace {

constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr char kSmokePalette[] = "navysmoke palette.bmp";
constexpr char kAttackerSmoke[] = "gfx\\interface\\T-NAVY A-SMOKE D-SE.bmp";
constexpr char kDefenderSmoke[] = "gfx\\interface\\T-NAVY A-SMOKE D-NW.bmp";
constexpr int32_t kShipSpeed = 10;
constexpr int32_t kSmokeSpeed = 2;

} // namespace

// The rows hold two, three and four smoke points for each side, and the places left over in the
// arrays are zero. BuildSide places row + 2 puffs, so a row with fewer points than that would put
// smoke at the window's corner.
const std::array<CNavalBattleWindow::SceneRow, 3> CNavalBattleWindow::kScene = {{
    {{40, 79}, {120, 101}, {{{60, 94}, {50, 97}}}, {{{94, 96}, {80, 99}}}},
    {{52, 74}, {104, 96}, {{{64, 102}, {58, 104}, {54, 105}}}, {{{74, 98}, {70, 102}, {64, 105}}}},
    {{24, 74},
     {102, 103},
     {{{30, 99}, {42, 97}, {52, 95}, {62, 92}}},
     {{{88, 100}, {80, 103}, {70, 105}, {98, 97}}}},
}};

CNavalBattleWindow::CNavalBattleWindow(CMainScreen* screen)
    : CBattleWindow(screen, "gfx\\interface\\iw_battle.bmp") {
    smokeGroup = std::make_unique<CDrawableGroup>();
    smokeGroup->SetName("Drawable");
    attackerShip = std::make_unique<CSprite>();
    defenderShip = std::make_unique<CSprite>();
}

CNavalBattleWindow::~CNavalBattleWindow() = default;

// The clamp keeps the result a valid index into kScene whatever level the figure has: level 0
// gives row 0, level 2 gives row 1 and level 7 gives row 2.
int32_t CNavalBattleWindow::SizeIndexOf(const CUnit& unit) {
    return std::clamp(unit.GetFigureKey().level, 1, 3) - 1;
}

// Works from the side's first unit alone, which decides the ship's picture, its place and the
// number of puffs. Puffs are appended to smokeGroup, so the group has to be empty before the first
// side is built, as Show makes sure.
void CNavalBattleWindow::BuildSide(CCombatSide& side, bool attackers) {
    CSprite& ship = attackers ? *attackerShip : *defenderShip;
    CUnit* first = side.GetUnits().GetFirst();
    if (!first) {
        // No ship and no smoke for a side without units.
        ship.hidden = 1;
        return;
    }
    ship.hidden = 0;
    if (CMapSprite* figure = first->GetFigure()) {
        const CSprite& source = figure->GetSprite();
        // A figure without an image name gets the dummy picture, so Load is not given an empty
        // path.
        ship.Load(source.GetImageName().empty() ? std::string("gfx\\dummy.bmp")
                                                : source.GetImageName());
        ship.SetFrameCount(source.frameCount);
    }
    // The ship sprites outlive a showing, so the state of their animation is set back here each
    // time.
    ship.tickCounter = 0;
    ship.speed = kShipSpeed;
    ship.finished = 0;
    const int32_t row = SizeIndexOf(*first);
    const SceneRow& scene = kScene[static_cast<size_t>(row)];
    const Point at = attackers ? scene.attackerShip : scene.defenderShip;
    ship.SetPosition(x + at.x, y + at.y);
    CPalette* palette = ::GetPalette(kSmokePalette);
    // Row 1, for example, runs k from 0 to 2 and makes three puffs. The attackers' start at frames
    // 0, 5 and 10, the defenders' at 20, 25 and 30, so the puffs of a row are never all at the
    // same stage. Even the largest row stays within the frame counts, with 15 of 45 and 35 of 51.
    for (int32_t k = 0; k < row + 2; ++k) {
        auto puff = std::make_unique<CSprite>(attackers ? kAttackerSmoke : kDefenderSmoke);
        if (palette)
            puff->SetPalette(palette);
        puff->SetFrameCount(attackers ? kAttackerSmokeFrames : kDefenderSmokeFrames);
        puff->SetFrame(attackers ? 5 * k : 20 + 5 * k);
        puff->speed = kSmokeSpeed;
        puff->tickCounter = 0;
        puff->finished = 0;
        const Point p =
            (attackers ? scene.attackerSmoke : scene.defenderSmoke)[static_cast<size_t>(k)];
        puff->SetPosition(x + p.x, y + p.y);
        // The group takes the puff over from the unique_ptr. It goes when Show replaces the group.
        smokeGroup->AddTail(puff.release());
    }
}

// The base runs first because it finds the combat from which both sides are built.
void CNavalBattleWindow::Show() {
    CBattleWindow::Show();
    DeselectProvince();
    SetMapRedraw({});
    // The scene of the last showing goes with its sprites.
    smokeGroup = std::make_unique<CDrawableGroup>();
    smokeGroup->SetName("Drawable");
    // Both ships start hidden and BuildSide reveals a ship only for a side with units, so a
    // showing without combat displays no ship of an earlier one.
    attackerShip->hidden = defenderShip->hidden = 1;
    if (combat) {
        BuildSide(combat->Attackers(), true);
        BuildSide(combat->Defenders(), false);
    }
    SetStatus(g_textDatabase.GetText("HEAD_NAV"), ProvinceNameOf(FirstSelected()));
}

int CNavalBattleWindow::HandleEvent(COVEvent& event) {
    // The combat is looked up again before anything uses it. Once it is gone the unit window takes
    // over and the event goes no further here.
    if (!RefreshCombat()) {
        ShowUnitWindow();
        return 0;
    }
    attackerShip->HandleEvent(event);
    defenderShip->HandleEvent(event);
    smokeGroup->HandleEvent(event);
    return CBattleWindow::HandleEvent(event);
}

void CNavalBattleWindow::Draw(int32_t param) {
    CBattleWindow::Draw(param);
    DrawCombatPanel();
    if (!combat)
        return;
    // The order sets the layers: smoke covers the attackers' ship where they overlap, and the
    // defenders' ship covers the smoke.
    attackerShip->Draw(param);
    smokeGroup->Draw(param);
    defenderShip->Draw(param);
}

// The order warships, galleys, transports has to match the counts in DrawClassCounts, as the
// figures stand beside these icons.
void CNavalBattleWindow::LoadClassIcons() {
    static constexpr const char* kPictures[] = {"gfx\\interface\\reorganisation\\warships.bmp",
                                                "gfx\\interface\\reorganisation\\galleys.bmp",
                                                "gfx\\interface\\reorganisation\\transports.bmp"};
    for (size_t i = 0; i < classIcons.size(); ++i)
        classIcons[i]->Load(kPictures[i]);
}

// Takes the highest naval morale among the countries of both sides, starting from 1. Morales of
// 0.6 and 0.8 therefore give 1, while 0.8 and 2.5 give 2.5. Numbers outside the country table and
// empty entries are passed over.
float CNavalBattleWindow::GetMoraleScale() {
    float scale = 1.0f;
    if (!combat)
        return scale;
    for (CCombatSide* side : {&combat->Attackers(), &combat->Defenders()})
        for (uint32_t number : side->countries)
            if (number < g_countries.size() && g_countries[number])
                scale = std::max(scale, g_countries[number]->GetNavalMorale());
    return scale;
}

void CNavalBattleWindow::DrawClassCounts(CCombatSide& side, int32_t centreX) {
    CFont* body = g_fonts.Get(kBodyFont);
    if (!body)
        return;
    const CUnitList& units = side.GetUnits();
    const int32_t counts[3] = {units.TotalWarships(), units.TotalGalleys(),
                               units.TotalTransports()};
    for (size_t i = 0; i < 3; ++i)
        body->DrawTextCentred(FormatText("%d", counts[i]), centreX, y + kCountY[i], g_screen.get(),
                              colours::White());
}
