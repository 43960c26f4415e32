/*
 * Looks up both ban texts when the box is constructed; all later behaviour is CMessageBox's.
 */
#include "frontend/screens/BanPopup.h"

#include "engine/TextDatabase.h"

CBanPopup::CBanPopup()
    : CMessageBox(g_textDatabase.GetText("BAN_HEADER"), g_textDatabase.GetText("BAN_TEXT"),
                  kCountdown) {}
