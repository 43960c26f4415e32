// The parts of the main game screen that a saved game keeps.
#include "engine/CriticalError.h"
#include "ui/InterfaceState.h"
#include "world/Mecenat.h"

namespace {

// A traveller read from a saved game joins the screen's traveller list.
const bool g_travellerFilerRegistered = [] {
    g_fileTraveller = [](CMecenat* traveller) {
        return g_interfaceState && g_interfaceState->travellers.AddTail(traveller);
    };
    g_travellerList = []() -> CMecenatList* {
        return g_interfaceState ? &g_interfaceState->travellers : nullptr;
    };
    return true;
}();

} // namespace

CInterfaceState::~CInterfaceState() {
    ClearTravellers();
}

CObjectIdList& CInterfaceState::GetUnitGroup(int index) {
    if (index < 0 || index >= kUnitGroupCount) {
        DebugPrint("Array bounds violation.\n");
        index = 0;
    }
    return m_unitGroups[static_cast<size_t>(index)];
}

void CInterfaceState::ClearTravellers() {
    travellers.DeleteAll();
}
