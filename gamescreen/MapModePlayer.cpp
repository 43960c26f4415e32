// The map modes colour the map for the player's country when no other
// country is named: the country of the main game screen while it exists.
// A saved game keeps the map mode the player chose, not the one a window
// shows over it.
#include "gamescreen/MainScreen.h"
#include "ui/InterfaceSection.h"
#include "world/MapModes.h"
#include "world/MapView.h"

namespace {

const bool g_registered = [] {
    g_mapModeHooks.playerCountry = []() -> int32_t {
        return g_mainScreen ? static_cast<int32_t>(g_mainScreen->GetNumber()) : 0;
    };
    // The windows that show a mode of their own push the one they replace:
    // the first pushed is the player's.
    g_interfaceSectionHooks.playerMapMode = []() -> int32_t {
        if (!g_mainScreen || g_mainScreen->mapModeStack.empty())
            return g_mapMode;
        return static_cast<int32_t>(g_mainScreen->mapModeStack.front().mode);
    };
    return true;
}();

} // namespace
