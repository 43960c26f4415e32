#pragma once
// The merchant placement popup (id 15): the centre-of-trade window for
// choosing where a merchant goes. The pointer over a province shows the
// centre it trades with; a click on a province where a merchant may go asks
// to send one there; CANCEL closes it. The trade map is shown from the
// moment it opens until it is hidden.
#include <memory>

#include "windows/economy/TradeCentreWindow.h"

class CMerchantPopup : public CTradeCentreWindow {
public:
    explicit CMerchantPopup(CMainScreen* screen);
    ~CMerchantPopup() override;

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    std::unique_ptr<CTextButton> cancelButton;
};
