// The game screen's words at the end of a game, each with the conversions
// the screen fills in order: the number (victory points, or missions), then
// the result.
#include "tools/DemoWorld.h"

namespace {

const demo::DemoText kGameEndTexts[] = {
    {"GAME_NORMAL", "With %d victory points: %s"},
    {"GAME_MISSION", "With %d missions fulfilled: %s"},
    {"GAME_WON", "your realm stands first among the nations."},
    {"GAME_LOST", "another realm stands first among the nations."},
    {"GAME_SURRENDER", "You laid down the crown before the chronicle closed."},
};

} // namespace
