// The texts of the multiplayer session: the chat lines it shows when a
// player or the host leaves a running game, the host drops a player or
// refuses an order, the host-lost popup, the boxes of a guest whose game
// the host will not start, the lobbies' lines of a guest's START that the
// host's changes undid, and the lines and question of a guest whose world
// parted from the host's.
#include "tools/DemoWorld.h"

namespace {

const demo::DemoText kSessionTexts[] = {
    // Formatted with the player's name and the tag of the player's country,
    // which is no name to show: it is taken and not written.
    {"CLIENTLEFT", "%s%.0s has left the game."},
    {"HOSTLEFT", "The host has left the game."},
    // The line the host sends a player whose order it refused, with the
    // reason.
    {"REQUESTREFUSED", "The host refused your order: %s."},
    {"HOST_DROP_MSG_CLIENT",
     "The connection to the host is lost. The game cannot go on without the host."},
    {"HOST_DROP_MSG_CLIENT_HEADER", "The host is gone"},
    // The headline has the room of one line; the lines under it make the
    // popup grow.
    {"HOST_DROP_MSG_CLIENT_1", "Connection lost"},
    {"HOST_DROP_MSG_CLIENT_2", "The game cannot go on without the host."},
    {"HOST_DROP_MSG_CLIENT_BTN1", "Leave the game"},
    // A player the host removed from the game (the lag dialog's Drop, not
    // ready in time, or started before a start of the host's that failed):
    // the line, the question in a running game and the box before its
    // first day.
    {"DROPPEDBYHOST", "The host has dropped you from the game."},
    {"DROPPEDBYHOST_HEADER", "Dropped by the host"},
    // The headline has the room of one line; the box before the first day
    // shows it under the header.
    {"DROPPEDBYHOST_1", "Out of the game"},
    {"DROPPEDBYHOST_2", "The host has dropped you from the game: you cannot come back into it."},
    // A dropped player cannot come back: leaving is its only answer.
    {"DROPPEDBYHOST_BTN1", "Leave the game"},
    // The line in the lobby of a player whose game started before the
    // host's, brought back when the host then changed the game's options,
    // victory condition, file or who plays which country.
    {"STARTUNDONE", "The host changed the settings after your START: press it again."},
    // The host's lobby line when that player is back, with its name.
    {"GUESTSTARTUNDONE", "%s is back in the lobby: the settings changed after its START."},
    // The host's message log when it dropped a player, with the player's
    // name.
    {"PLAYERDROPPED", "%s was dropped from the game."},
    // A guest whose world the host found other than its own at a month's
    // turn: the guest's line, with the month ("March 1560"), the question of
    // its running game and the host's line, with the guest's name and the
    // month.
    {"GAMEPARTED", "Your game parted from the host's in %s: the host has dropped you from the "
                   "game."},
    {"GAMEPARTED_HEADER", "Your game parted"},
    {"GAMEPARTED_1", "Out of the game"},
    {"GAMEPARTED_2", "Your game no longer matched the host's, and the host dropped you: you "
                     "cannot come back into it."},
    {"GAMEPARTED_BTN1", "Leave the game"},
    {"GUESTPARTED", "The game of %s parted from ours in %s: the player was dropped."},
};

} // namespace
