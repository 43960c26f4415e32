#pragma once
// CBanPopup: the box that tells a player the host has removed them from the
// lobby: the header "BAN_HEADER" over the text "BAN_TEXT".
#include "ui/widgets/MessageBox.h"

class CBanPopup : public CMessageBox {
public:
    static constexpr int32_t kCountdown = 666;

    CBanPopup();
};
