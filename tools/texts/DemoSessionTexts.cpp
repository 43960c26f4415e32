// The texts of the multiplayer session: the chat lines it shows when a
// player or the host leaves a running game or the host refuses an order,
// and the host-lost popup.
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
};

} // namespace
