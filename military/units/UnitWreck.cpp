// What a deleted unit leaves on the map where it stood, in display-list
// layer 401: a fleet's sinking ship, which plays once and goes; an army's
// smoke over its province, which fades out over its time and goes. The
// game's end takes those still there.
#include "military/units/UnitWreck.h"

#include <vector>

#include "country/seams/CountryMilitary.h"
#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "military/units/Unit.h"
#include "world/Province.h"
#include "world/Settlement.h"
#include "world/map/MapSprite.h"

namespace {

constexpr int32_t kWreckLayer = 401;
// The pictures: a ship sinking, smoke.
constexpr int32_t kSpriteKindNavy = 1;
constexpr int32_t kSpriteKindSmoke = 11;
constexpr int32_t kSpriteActionSink = 24;
// The smoke's time, in animation ticks.
constexpr int32_t kSmokeTicks = 180;

// The wrecks on the map, which the display list owns; each leaves the list
// when deleted.
std::vector<Drawable*> g_wrecks;

class CSinkingShip : public CMapSprite {
public:
    CSinkingShip() { g_wrecks.push_back(this); }
    ~CSinkingShip() override { std::erase(g_wrecks, this); }
};

class CBattleSmoke : public CFadingProvinceMarker {
public:
    CBattleSmoke(int32_t province, int32_t ticks) : CFadingProvinceMarker(province, ticks) {
        g_wrecks.push_back(this);
    }
    ~CBattleSmoke() override { std::erase(g_wrecks, this); }
};

// Where the unit stood: its figure's point, else its province's centre.
MapPoint WreckPoint(const CUnit& unit) {
    MapPoint at = unit.GetFigurePosition();
    if (at.x == 0 && at.y == 0)
        GetProvinceCentre(at, unit.GetLocation());
    return at;
}

void LeaveWreck(const CUnit& unit) {
    // Without a screen nothing is drawn, and nothing is left.
    if (!g_displayList || !g_screen)
        return;
    const MapPoint at = WreckPoint(unit);
    if (unit.IsFleet()) {
        auto* ship = new CSinkingShip();
        ship->SetKey(kSpriteCultureNone, kSpriteKindNavy, kSpriteActionSink, kSpriteDirectionNone,
                     kSpriteLevelNone);
        SpriteWorld& picture = ship->GetSprite();
        picture.oneShot = 1;
        picture.removeWhenDone = 1;
        picture.SetFrame(0);
        ship->SetPosition(at.x, at.y);
        g_displayList->Add(ship, kWreckLayer, 0);
        return;
    }
    auto* smoke = new CBattleSmoke(unit.GetLocation(), kSmokeTicks);
    smoke->SetKey(kSpriteCultureNone, kSpriteKindSmoke, kSpriteActionNone, kSpriteDirectionNone,
                  kSpriteLevelNone);
    smoke->SetPosition(at.x, at.y);
    g_displayList->Add(smoke, kWreckLayer, 0);
}

} // namespace

void ClearUnitWrecks() {
    while (!g_wrecks.empty()) {
        Drawable* wreck = g_wrecks.back();
        if (!g_displayList || !g_displayList->RemoveAndDelete(wreck, 0))
            delete wreck;
    }
}

namespace {

const bool g_registered = [] {
    g_countryMilitary.leaveWreck = &LeaveWreck;
    return true;
}();

} // namespace
