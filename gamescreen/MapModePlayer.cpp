// The map modes colour the map for the player's country when no other
// country is named: the country of the main game screen while it exists.
#include "gamescreen/MainScreen.h"
#include "world/MapModes.h"

namespace {

const bool g_registered = [] {
    g_mapModeHooks.playerCountry = []() -> int32_t {
        return g_mainScreen ? static_cast<int32_t>(g_mainScreen->GetNumber()) : 0;
    };
    return true;
}();

} // namespace
