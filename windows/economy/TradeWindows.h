#pragma once
// The treasury, centre-of-trade, merchant placement and colonist windows
// the main game screen makes once, by window id.
#include <cstdint>
#include <memory>

class CInfoWindow;
class CMainScreen;

// The window of the id (13 treasury, 4 centre of trade, 15 merchant
// placement, 14 colonists); null for another id.
std::unique_ptr<CInfoWindow> MakeTradeWindow(CMainScreen* screen, int32_t id);
