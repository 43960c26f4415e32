// The game screen's words at the end of a game, each with the conversions
// the screen fills in order: the number (victory points, or missions), then
// the result; and the ranks its monthly notice names.
#include "tools/DemoWorld.h"

namespace {

const demo::DemoText kGameEndTexts[] = {
    {"GAME_NORMAL", "With %d victory points: %s"},
    {"GAME_MISSION", "With %d missions fulfilled: %s"},
    {"GAME_WON", "your realm stands first among the nations."},
    {"GAME_LOST", "another realm stands first among the nations."},
    {"GAME_SURRENDER", "You laid down the crown before the chronicle closed."},
};

const demo::DemoText kRankTexts[] = {
    {"MESS_RANK0", "a realm in disgrace"},
    {"MESS_RANK1", "a minor realm"},
    {"MESS_RANK2", "a realm of note"},
    {"MESS_RANK3", "a respected power"},
    {"MESS_RANK4", "a great power"},
    {"MESS_RANK5", "a power of the first rank"},
    {"MESS_RANK6", "the foremost realm of the age"},
};

} // namespace
