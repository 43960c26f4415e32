#pragma once
// The army window (window 3) and the navy window (window 8): the unit window
// for land and for sea. Each knows its three kinds (their pictures and
// names), the transfer request its arrows send, the status line, and one
// interface button it shows inside itself: the attack on the natives
// (button 44) in the army window, the unloading of the carried armies
// (button 21) in the navy window.
#include <cstdint>

#include "windows/military/UnitWindow.h"

class CArmyWindow : public CUnitWindow {
public:
    static constexpr int32_t kKillNatives = 44;

    explicit CArmyWindow(CMainScreen* screen);

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void OnCommand(int32_t id) override;
    void OnShow() override;
    void TransferStrength(CUnit& from, CUnit& to, int32_t steps, int32_t column) override;
    const char* GetColumnRollover(int32_t column) override;
};

class CNavyWindow : public CUnitWindow {
public:
    static constexpr int32_t kUnload = 21;
    static constexpr int32_t kNoLandingTimeout = 666;

    explicit CNavyWindow(CMainScreen* screen);

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;
    void Show() override;
    void OnCommand(int32_t id) override;
    void OnShow() override;
    void TransferStrength(CUnit& from, CUnit& to, int32_t steps, int32_t column) override;
    const char* GetColumnRollover(int32_t column) override;

private:
    void Unload();
};

// The transfer request of a row: its message type and the amount for the
// steps (an army's men by the thousand, guns by ten; ships one by one).
struct TransferRequest {
    uint32_t type;
    uint32_t amount;
};
TransferRequest LandTransferRequest(int32_t column, int32_t steps);
TransferRequest NavalTransferRequest(int32_t column, int32_t steps);
