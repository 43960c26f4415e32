#pragma once
// The part of the main game screen that lies below the windows: what a saved
// game keeps of the player's interface (the unit groups, the window controls,
// the automatic-merchants choice) and the travellers on the map. The main game
// screen (gamescreen/MainScreen.h) is one; without a screen (computer-only
// runs, the tests of the lower folders) a plain one may stand in. Its message
// handler takes the game-winner broadcast (EVT_GAME_WINNER) and offers every
// message it is given to the travellers.
#include <array>
#include <cstdint>

#include "engine/LinkedList.h"
#include "net/Event.h"
#include "ui/WindowControl.h"
#include "world/Mecenat.h"

class CInterfaceState : public CMessageReceiver {
public:
    static constexpr int kUnitGroupCount = 10;

    CInterfaceState() = default;
    // Deletes the travellers.
    ~CInterfaceState() override;
    CInterfaceState(const CInterfaceState&) = delete;
    CInterfaceState& operator=(const CInterfaceState&) = delete;

    int HandleMessage(COVEvent& event) override;

    // The player's unit group of an index 0..9; another index is reported
    // ("Array bounds violation.") and answers group 0.
    CObjectIdList& GetUnitGroup(int index);

    // Deletes every traveller and empties the list.
    void ClearTravellers();

    // The yes/no copy of the centre-of-trade window's "COT_AUTO" option.
    uint8_t merchant = 0;
    // The travelling colonists and traders on the map, in the order they
    // were filed; the screen owns them.
    CMecenatList travellers;
    // The control slots of the religion window (eight) and of the treasury
    // window (six); a saved game keeps their buttons' pressed states.
    CButtonControls<8> religionWindow;
    CButtonControls<6> treasuryWindow;

private:
    std::array<CObjectIdList, kUnitGroupCount> m_unitGroups;
};

// The main game screen's part while a screen exists (or a stand-in); null
// before.
extern CInterfaceState* g_interfaceState;
