#pragma once
// The economy windows of the sidebar the main screen makes by id.
#include <cstdint>
#include <memory>

class CInfoWindow;
class CMainScreen;

// The window of the id, null for an id that is not an economy window.
std::unique_ptr<CInfoWindow> MakeEconomyWindow(CMainScreen* screen, int32_t id);
