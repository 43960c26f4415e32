#include "windows/economy/TradeWindows.h"

#include "windows/economy/TreasuryWindow.h"

std::unique_ptr<CInfoWindow> MakeTradeWindow(CMainScreen* screen, int32_t id) {
    switch (id) {
    case 13:
        return std::make_unique<CTreasuryWindow>(screen);
    default:
        return nullptr;
    }
}
