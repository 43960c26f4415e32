#pragma once
// A network's last words before it closes: what Close finds unsent is lost.
#include <cstdint>

#include "platform/Network.h"

namespace platform::net {

// Keeps handing on what waits to be sent, and doing the network's work as
// Pump does, until the other machines have received all of it or waitMs of
// real time have passed; answers whether they have. A host's last messages
// (the end of the game) reach a guest that reads slowly so before the host
// closes, and a guest that reads nothing holds the caller no longer than
// the wait. A network of neither back-end has nothing waiting.
bool FlushPending(Network& network, uint32_t waitMs);

} // namespace platform::net
