/*
 * Builds one of four windows for the given screen by id, new at each call and owned by the caller;
 * nothing is cached here, so making each just once is the caller's duty.
 */
#include "windows/economy/TradeWindows.h"

#include "windows/economy/TradeCentreWindow.h"
#include "windows/economy/TreasuryWindow.h"
#include "windows/province/ColonistWindow.h"
#include "windows/province/MerchantPopup.h"

std::unique_ptr<CInfoWindow> MakeTradeWindow(CMainScreen* screen, int32_t id) {
    switch (id) {
    case 4:
        return std::make_unique<CTradeCentreWindow>(screen);
    case 13:
        return std::make_unique<CTreasuryWindow>(screen);
    case 14:
        return std::make_unique<CColonistWindow>(screen);
    case 15:
        return std::make_unique<CMerchantPopup>(screen);
    default:
        return nullptr;
    }
}
