#pragma once
// What the provinces' map symbols ask of the countries, and the strait
// markers.
//
// The symbols that stand for a country (its shield at its capital and at
// the centre of trade it holds, the local player's treaty marks toward it)
// are the countries' pictures, and the countries lie above the world:
// country/ fills g_mapSymbolCountries once, by a static registration. A null
// entry draws none of those pictures.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/map/MapSprite.h"

// The map option bits of the province symbols (g_mapModeFlags).
constexpr uint32_t kMapShowUnits = 0x1;
constexpr uint32_t kMapShowLandscape = 0x2;
constexpr uint32_t kMapShowCentres = 0x4;
constexpr uint32_t kMapShowManufactories = 0x8;
constexpr uint32_t kMapShowSettlements = 0x10;
constexpr uint32_t kMapShowGoods = 0x800;
constexpr uint32_t kMapShowRelations = 0x1000;
constexpr uint32_t kMapShowCentreOwners = 0x2000;
constexpr uint32_t kMapShowFaith = 0x10000;
constexpr uint32_t kMapShowPorts = 0x20000;
constexpr uint32_t kMapShowNational = 0x40000;

// The frames of a country's small shield: plain, and marked (lit).
constexpr int32_t kShieldFramePlain = 0;
constexpr int32_t kShieldFrameMarked = 1;

struct MapSymbolCountryHooks {
    // The country's small shield on the map (4 frames), null when the
    // country has none.
    SpriteWorld* (*shieldOf)(int32_t country) = nullptr;
    // The viewer's treaty pictures toward the country, one for each state
    // that holds between them, in this order: royal marriage, military
    // access, military alliance, war pact, vassal or overlord, war, casus
    // belli. Nothing is appended for the viewer itself.
    void (*relationMarks)(int32_t viewer, int32_t country,
                          std::vector<SpriteWorld*>& out) = nullptr;
};

// Constant-initialised (all null) before any registration runs.
extern MapSymbolCountryHooks g_mapSymbolCountries;

// The picture of the local player's national provinces on the map.
constexpr const char* kNationalMarkPicture = "gfx\\map\\national_mark.bmp";

// The pictures a province draws of its own state, made at its first drawing
// (a game without a screen makes none) and let go with its settlements.
struct ProvinceMapPictures {
    // The terrain decorations, one a decoration of the province table.
    std::vector<std::unique_ptr<CLandscapeSprite>> landscape;
    std::unique_ptr<SpriteWorld> stormStrip;
    std::unique_ptr<SpriteWorld> iceStrip;
    // The religions' signs (8 frames), drawn at the capital and where the
    // province's faith is not its owner's.
    std::unique_ptr<SpriteWorld> religionIcons;
    // The resource picture in the frame of the province's goods.
    std::unique_ptr<SpriteWorld> goods;
    std::unique_ptr<SpriteWorld> nationalMark;
};

// The strait markers: one province marker (kind strait) at every point of
// g_straitPoints, bound to the province under it, in the display list at
// layer 251 (over the map's picture and symbols, layer 250). Made anew (the old ones removed) when
// the display list and the screen exist; nothing otherwise.
void MakeStraitMarkers();
// Just above the map's pass that copies the map's picture to the screen and
// draws the provinces' symbols (layer 250), which would cover them.
constexpr int32_t kStraitMarkerLayer = 251;
// The strait points were read anew: the old markers go, and the map's next
// drawing makes the new ones (the first of the provinces' symbols drawn).
void AwaitStraitMarkers();
// Takes the strait markers out of the display list and deletes them.
void FreeStraitMarkers();
// The strait markers alive, in the order of their points.
size_t StraitMarkerCount();
