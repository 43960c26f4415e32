#pragma once
// The screen's army, navy and recruitment windows (ids 3, 8, 11 and 12) and
// what they ask of the screen.
#include <cstdint>
#include <memory>

class CInfoWindow;
class CMainScreen;

// The window of the id, or null for an id that is not one of these.
std::unique_ptr<CInfoWindow> MakeUnitWindow(CMainScreen* screen, int32_t id);
