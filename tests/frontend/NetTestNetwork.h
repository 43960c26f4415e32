#pragma once
// The network of the multiplayer screens' tests: the screens' sessions run
// over a loopback hub (g_sessionNetworkFactory), and a test peer hosts on
// the same hub. The loopback answers a query only when the host's network
// works, so every enumeration first lets the other networks of the test
// work, as a second machine would on its own; the enumerations are counted.
#include <functional>
#include <memory>

#include "platform/Network.h"

namespace nettest {

// The hub of the running test; Install makes it and fills the factory,
// Uninstall empties both.
void Install();
void Uninstall();
platform::net::LoopbackHub& Hub();
// A network of the hub listening at the port (0: one drawn by the hub).
std::unique_ptr<platform::net::Network> MakeNetwork(uint16_t port);
// Called before every enumeration of a screen's session.
void SetBeforeEnumeration(std::function<void()> work);
// Enumerations made by the screens' sessions since Install.
int Enumerations();

} // namespace nettest
