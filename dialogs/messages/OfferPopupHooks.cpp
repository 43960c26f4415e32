// The offer popups' questions to the message settings, the message setup
// popup and the form of address.
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "dialogs/messages/MessageTypes.h"
#include "windows/popups/DiploPopup.h"

namespace {

const bool g_offerPopupsRegistered = [] {
    g_offerPopupHooks.isShownAsBox = [](int32_t type) { return IsMessageShownAsBox(type) != 0; };
    g_offerPopupHooks.openMessageSetup = [](int32_t type, int32_t x, int32_t y) {
        CMessageSetupPopup::Open(type, PopupPosition{x, y});
    };
    g_offerPopupHooks.expandMasterCall = [](std::string& text) { ExpandMasterCall(text); };
    return true;
}();

} // namespace
