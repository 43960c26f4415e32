// The province's symbols on the map: the capital's shield and faith, the
// landscape and the weather, the natives, the settlement and what stands
// with it, the centre of trade, the local player's national provinces and
// treaty marks, the goods; the commanders and besiegers standing in it; and
// the province's reset at the end of a game.
#include <algorithm>
#include <limits>

#include "engine/Display.h"
#include "engine/DisplayList.h"
#include "engine/Palette.h"
#include "world/CentreOfTrade.h"
#include "world/Goods.h"
#include "world/MapModes.h"
#include "world/MapSymbols.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"
#include "world/ProvinceEconomy.h"
#include "world/ProvinceFactsClock.h"
#include "world/ProvinceTable.h"
#include "world/ProvinceWork.h"
#include "world/ScenarioSteps.h"
#include "world/Settlement.h"

MapSymbolCountryHooks g_mapSymbolCountries;

namespace {

// The strait points wait for their markers.
bool g_straitMarkersDue = false;

constexpr uint32_t kShowSettlements = kMapShowSettlements;
constexpr uint32_t kShowManufactories = kMapShowManufactories;
constexpr uint32_t kShowPorts = kMapShowPorts;
constexpr uint32_t kShowUnits = kMapShowUnits;

// The pictures and their frames.
constexpr const char* kReligionIcons = "gfx\\interface\\religions.bmp";
constexpr int32_t kReligionFrames = 8;
constexpr const char* kStormStrip = "gfx\\map\\landscape\\storm_strip.bmp";
constexpr const char* kIceStrip = "gfx\\map\\landscape\\ice_strip.bmp";
constexpr int32_t kStripFrames = 8;
constexpr const char* kGoodsPictures = "gfx\\interface\\piw\\buildings\\resource.bmp";
// A landscape decoration's frames: summer, winter.
constexpr int32_t kWinterFrame = 1;
// The owner's faith stands beside the capital's shield, and the treaty
// marks in a row beside it, this far apart (map pixels).
constexpr int32_t kMarkSpacing = 14;

// From this many natives on the symbol is the natives' town.
constexpr int32_t kNativesTown = 31;
constexpr int32_t kNativesTownAction = kSpriteActionNone;
constexpr int32_t kNativesTownCultureCap = 15;
constexpr int32_t kNativesAction = 0;

// The natives' look by the row of the province's terrain.
int32_t NativesCulture(int32_t row) {
    switch (row) {
    case 0:
    case 1:
        return 12;
    case 2:
        return 15;
    case 3:
        return 16;
    case 4:
    case 9:
        return 17;
    case 5:
    case 8:
        return 13;
    case 6:
    case 7:
        return 14;
    default:
        return 16;
    }
}

} // namespace

void CProvince::SetMapSymbolLevel(int32_t n) {
    NoteProvinceFactsChanged(GetNumber());
    if (n < 1) {
        nativesSprite.PlaceAt(-100, -100);
        natives = 0;
        return;
    }
    natives = std::min(n, maxNatives);
    const int32_t row =
        g_settlementCountries.terrainRowOf ? g_settlementCountries.terrainRowOf(GetNumber()) : -1;
    int32_t culture = NativesCulture(row);
    nativesSprite.SetLevel(1);
    if (natives < kNativesTown) {
        nativesSprite.SetKind(kSpriteKindArmy);
        nativesSprite.SetAction(kNativesAction);
        nativesSprite.SetCulture(culture);
        // The picture (when it can be had) gives the height to lower it by.
        nativesSprite.Show();
        int32_t halfHeight = 0;
        if (CMapSprite* sprite = nativesSprite.GetSprite())
            halfHeight = sprite->GetSprite().GetHeight() / 2;
        nativesSprite.PlaceAt(symbolPosition.x, symbolPosition.y + halfHeight);
    } else {
        nativesSprite.SetKind(kSpriteKindCity);
        nativesSprite.SetAction(kNativesTownAction);
        if (culture > 16)
            culture = kNativesTownCultureCap;
        nativesSprite.SetCulture(culture);
        nativesSprite.PlaceAt(symbolPosition.x, symbolPosition.y);
    }
    nativesSprite.Show();
}

namespace {

// A picture of the file with its palette (none: the picture's own), in the
// frames given, at frame 0.
std::unique_ptr<SpriteWorld> MakePicture(const char* file, const char* palette, int32_t frames) {
    auto picture = std::make_unique<SpriteWorld>(file);
    if (palette)
        if (CPalette* colours = GetPalette(palette))
            picture->SetPalette(colours);
    picture->SetFrameCount(frames);
    picture->SetFrame(0);
    return picture;
}

// Draws the picture at the map point, dimmed or not.
void DrawPictureAt(SpriteWorld& picture, MapPoint at, int32_t frame, bool dim, int32_t layer) {
    picture.SetFrame(std::clamp(frame, 0, std::max(picture.frameCount - 1, 0)));
    picture.paletteTable = dim ? kPaletteHalf : kPaletteNormal;
    picture.SetPosition(at.x, at.y);
    picture.Draw(layer);
}

void DrawSymbolDimmed(const CSettlementSymbol& symbol, bool dim, int32_t layer) {
    if (CMapSprite* sprite = symbol.GetSprite()) {
        sprite->GetSprite().paletteTable = dim ? kPaletteHalf : kPaletteNormal;
        sprite->Draw(layer);
    }
}

int32_t LocalPlayer() {
    return g_scenarioSteps.localPlayerCountry ? g_scenarioSteps.localPlayerCountry() : -1;
}

int32_t CapitalOf(CCountry* country) {
    return country && g_provinceCountries.capitalOf ? g_provinceCountries.capitalOf(*country) : 0;
}

int32_t StateReligionOf(int32_t country) {
    return country >= 0 && g_settlementCountries.religionOf
               ? g_settlementCountries.religionOf(country)
               : -1;
}

SpriteWorld* ShieldOf(int32_t country) {
    return country >= 0 && g_mapSymbolCountries.shieldOf ? g_mapSymbolCountries.shieldOf(country)
                                                         : nullptr;
}

MapPoint BoxCentre(const Rect& box) {
    return {static_cast<int32_t>((int64_t{box.left} + box.right) / 2),
            static_cast<int32_t>((int64_t{box.top} + box.bottom) / 2)};
}

} // namespace

ProvinceMapPictures& CProvince::MapPictures() {
    if (!m_mapPictures)
        m_mapPictures = std::make_unique<ProvinceMapPictures>();
    return *m_mapPictures;
}

void CProvince::DrawCapitalFaith(int32_t layer) {
    CCountry* owner = GetOwner();
    if (!owner || CapitalOf(owner) != GetNumber())
        return;
    const bool dim = visible == 0;
    if (SpriteWorld* shield = ShieldOf(m_owner))
        DrawPictureAt(*shield, unitPosition, kShieldFramePlain, dim, layer);
    ProvinceMapPictures& pictures = MapPictures();
    if (!pictures.religionIcons)
        pictures.religionIcons = MakePicture(kReligionIcons, nullptr, kReligionFrames);
    const int32_t faith = StateReligionOf(m_owner);
    if (faith >= 0)
        DrawPictureAt(*pictures.religionIcons, {unitPosition.x + kMarkSpacing, unitPosition.y},
                      faith, dim, layer);
    const int32_t own = GetReligion();
    if (faith >= 0 && own != faith)
        DrawPictureAt(*pictures.religionIcons, symbolPosition, own, dim, layer);
}

void CProvince::DrawLandscape(int32_t layer) {
    ProvinceMapPictures& pictures = MapPictures();
    const bool dim = visible == 0;
    if (pictures.landscape.size() != landscapeSprites.size()) {
        pictures.landscape.clear();
        for (const LandscapeDecoration& decoration : landscapeSprites) {
            auto tile = std::make_unique<CLandscapeSprite>();
            tile->SetTerrain(terrain, decoration.variant);
            tile->SetPosition(decoration.x, decoration.y);
            pictures.landscape.push_back(std::move(tile));
        }
    }
    for (const std::unique_ptr<CLandscapeSprite>& tile : pictures.landscape) {
        tile->paletteTable = dim ? kPaletteHalf : kPaletteNormal;
        tile->DrawOnMap(winter ? kWinterFrame : 0);
    }
    const MapPoint centre = BoxCentre(box);
    if (storm) {
        if (!pictures.stormStrip)
            pictures.stormStrip = MakePicture(kStormStrip, "storm_strip_palette.bmp", kStripFrames);
        DrawPictureAt(*pictures.stormStrip, centre, stormFrame, dim, layer);
    }
    if (iceZone && winter) {
        if (!pictures.iceStrip)
            pictures.iceStrip = MakePicture(kIceStrip, "landscape_palette.bmp", kStripFrames);
        DrawPictureAt(*pictures.iceStrip, centre, iceFrame, dim, layer);
    }
}

void CProvince::DrawCountrySymbols(int32_t layer, uint32_t options) {
    const bool dim = visible == 0;
    const int32_t player = LocalPlayer();
    CCentreOfTrade* centre = centreOfTrade;
    const bool seatsCentre = centre && centre->GetProvinceId() == GetNumber();
    // The shield of the country that holds the centre seated here, lit when
    // the local player stands in a treaty with it (or is it).
    if ((options & kMapShowCentreOwners) && seatsCentre && m_owner >= 0)
        if (SpriteWorld* shield = ShieldOf(m_owner)) {
            std::vector<SpriteWorld*> marks;
            if (player >= 0 && player != m_owner && g_mapSymbolCountries.relationMarks)
                g_mapSymbolCountries.relationMarks(player, m_owner, marks);
            const bool marked = player == m_owner || !marks.empty();
            DrawPictureAt(*shield, centre->GetSymbol().GetPosition(),
                          marked ? kShieldFrameMarked : kShieldFramePlain, dim, layer);
        }
    if ((options & kMapShowNational) && player >= 0 && IsInOwnProvinceSet(player)) {
        ProvinceMapPictures& pictures = MapPictures();
        if (!pictures.nationalMark)
            pictures.nationalMark = MakePicture(kNationalMarkPicture, nullptr, 1);
        DrawPictureAt(*pictures.nationalMark, BoxCentre(box), 0, dim, layer);
    }
    // Every capital: its owner's shield and the local player's treaty marks
    // toward that owner in a row beside it.
    if ((options & kMapShowRelations) && m_owner >= 0 && CapitalOf(GetOwner()) == GetNumber()) {
        if (SpriteWorld* shield = ShieldOf(m_owner))
            DrawPictureAt(*shield, unitPosition, kShieldFramePlain, dim, layer);
        std::vector<SpriteWorld*> marks;
        if (player >= 0 && g_mapSymbolCountries.relationMarks)
            g_mapSymbolCountries.relationMarks(player, m_owner, marks);
        int32_t x = unitPosition.x + kMarkSpacing;
        for (SpriteWorld* mark : marks) {
            DrawPictureAt(*mark, {x, unitPosition.y}, mark->frame, dim, layer);
            x += kMarkSpacing;
        }
    }
}

void CProvince::DrawGoodsSymbol(int32_t layer) {
    if (IsSea() || !goods)
        return;
    ProvinceMapPictures& pictures = MapPictures();
    if (!pictures.goods)
        pictures.goods =
            MakePicture(kGoodsPictures, "resource.bmp", static_cast<int32_t>(kGoodsPictureFrames));
    DrawPictureAt(*pictures.goods, manufactoryPosition, static_cast<int32_t>(goods->frame),
                  visible == 0, layer);
}

void CProvince::DrawMapSymbols(int32_t layer) {
    if (g_straitMarkersDue)
        MakeStraitMarkers();
    if (!knownToPlayer)
        return;
    const uint32_t options = g_mapModeFlags;
    const bool dim = visible == 0;
    if (options & kMapShowFaith)
        DrawCapitalFaith(layer);
    if (options & kMapShowLandscape)
        DrawLandscape(layer);
    if (options & kShowSettlements) {
        if (natives > 0) {
            // The symbol is placed anew once its picture can be had (the
            // map's first drawing makes the strait markers, the first map
            // sprites, which load the pictures' definitions).
            if (!nativesSprite.GetSprite() && SettlementGraphicsOn())
                SetMapSymbolLevel(natives);
            DrawSymbolDimmed(nativesSprite, dim, layer);
        }
        m_constructions.Draw(layer);
        if (looted) {
            lootSprite.PlaceAt(unitPosition.x, unitPosition.y);
            lootSprite.Draw(layer);
        }
        if (CSettlement* settlement = GetSettlement())
            settlement->GetSymbol().Draw(layer);
        if (m_city && m_city->HasImprovement(CCity::IMPROVEMENT_BARRACK))
            const_cast<CSettlementSymbol&>(m_city->GetBarrackSymbol()).Draw(layer);
    }
    if (layer == 0 && (options & kShowManufactories) && m_city &&
        m_city->manufactory != CCity::MANUFACTORY_NONE)
        const_cast<CSettlementSymbol&>(m_city->GetManufactorySymbol()).Draw(layer);
    if (options & (kMapShowCentreOwners | kMapShowNational | kMapShowRelations))
        DrawCountrySymbols(layer, options);
    if ((options & (kShowSettlements | kShowPorts)) != 0)
        if (CPort* port = GetPort()) {
            if (!visible)
                port->dimNext = 1;
            port->Draw(layer);
        }
    if (layer == 0 && (options & kMapShowCentres) && centreOfTrade &&
        centreOfTrade->GetProvinceId() == GetNumber()) {
        CSettlementSymbol& symbol = const_cast<CSettlementSymbol&>(centreOfTrade->GetSymbol());
        symbol.Show();
        DrawSymbolDimmed(symbol, dim, layer);
    }
    if (options & kMapShowGoods)
        DrawGoodsSymbol(layer);
}

const CIdEntity* CProvince::FindHostileUnit(int32_t country) const {
    const CIdEntity* best = nullptr;
    int32_t bestRank = std::numeric_limits<int32_t>::max();
    if (!g_provinceEconomy.unitsIn || !g_provinceControl.isHostileTo || country < 0)
        return nullptr;
    for (const EconomyUnit& unit : CUnitsStandingIn(GetNumber()))
        if (unit.commander && unit.owner >= 0 &&
            g_provinceControl.isHostileTo(unit.owner, country) &&
            (!best || unit.commanderRank < bestRank)) {
            best = unit.commander;
            bestRank = unit.commanderRank;
        }
    return best;
}

CCountry* CProvince::GetBesiegingCountry() const {
    if (!m_city || !m_city->IsUnderSiege() || !g_provinceControl.siegeCommanderCountry)
        return nullptr;
    const int32_t besieger = g_provinceControl.siegeCommanderCountry(*this);
    return besieger >= 0 && g_provinceCountries.countryOfNumber
               ? g_provinceCountries.countryOfNumber(besieger)
               : nullptr;
}

void CProvince::Draw(int32_t param) {
    if (!knownToPlayer)
        return;
    if ((g_mapModeFlags & kShowUnits) && g_provinceWork.drawUnits)
        g_provinceWork.drawUnits(*this, param);
    if ((g_mapModeFlags & kShowSettlements) && m_city && visible && m_city->IsUnderSiege())
        const_cast<CSettlementSymbol&>(m_city->GetSiegeTowerSymbol()).Draw(param);
}

// The province keeps no list of its units or fleets (they are found through
// their countries), so only the combats and the orders go.
void CProvince::Reset() {
    combats.reset();
    m_constructions.Clear();
}

// The strait markers -----------------------------------------------------------------

namespace {

// The markers' key: no culture, kind strait, no action, no direction.
constexpr int32_t kSpriteKindStrait = 16;
constexpr int32_t kStraitLayer = kStraitMarkerLayer;

class CStraitMarker;
// The markers alive, owned by the display list (which deletes them when the
// front end takes over).
std::vector<CStraitMarker*> g_straitMarkers;

// A province marker that leaves the list of markers alive when deleted.
class CStraitMarker : public CProvinceMarker {
public:
    using CProvinceMarker::CProvinceMarker;
    ~CStraitMarker() override { std::erase(g_straitMarkers, this); }
};

} // namespace

void FreeStraitMarkers() {
    g_straitMarkersDue = false;
    // Each marker deleted leaves the list.
    while (!g_straitMarkers.empty()) {
        CStraitMarker* marker = g_straitMarkers.back();
        if (!g_displayList || !g_displayList->RemoveAndDelete(marker, 0))
            delete marker;
    }
}

void AwaitStraitMarkers() {
    FreeStraitMarkers();
    g_straitMarkersDue = true;
}

void MakeStraitMarkers() {
    FreeStraitMarkers();
    g_straitMarkersDue = false;
    if (!g_displayList || !g_screen)
        return;
    for (const MapPoint& point : g_straitPoints) {
        auto* marker = new CStraitMarker(ProvinceAtMapPoint(point.x, point.y));
        marker->SetKey(kSpriteCultureNone, kSpriteKindStrait, kSpriteActionNone,
                       kSpriteDirectionNone, kSpriteLevelNone);
        marker->SetPosition(point.x, point.y);
        g_displayList->Add(marker, kStraitLayer, 0);
        g_straitMarkers.push_back(marker);
    }
}

size_t StraitMarkerCount() {
    return g_straitMarkers.size();
}
