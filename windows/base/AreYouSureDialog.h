#pragma once
// The confirmation dialog: a framed question with OK (Enter) and CANCEL
// (Esc) in the middle of the screen. OK hands the confirmation kind back to
// the main game screen (CMainScreen::CarryOutConfirmed); either button
// finishes the dialog, which the screen then deletes.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/TextButton.h"

class CMainScreen;
class COVEvent;

class CAreYouSureDialog {
public:
    // The text area the question is wrapped in, and the room around it.
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kTextWidth = 288;
    static constexpr int32_t kRoom = 120;

    // The question word-wrapped (white) under the title "DWMLORD", the two
    // lines "DWAREYOUSURE1" and "DWAREYOUSURE2" and the buttons under it. A
    // question too long for the screen is cut so that the buttons stay on
    // the screen.
    CAreYouSureDialog(const std::string& question, int32_t kind, CMainScreen* screen);
    virtual ~CAreYouSureDialog();
    CAreYouSureDialog(const CAreYouSureDialog&) = delete;
    CAreYouSureDialog& operator=(const CAreYouSureDialog&) = delete;

    // DRAWABLE_DELETE_ME when a button finished the dialog (after OK the
    // kind was carried out), else the buttons' answer.
    virtual int HandleEvent(COVEvent& event);
    virtual int Draw(int32_t param);

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_height = 0;
    std::unique_ptr<CPopupWindow> m_frame;
    int32_t m_kind = 0;
    // The question as asked, before it was wrapped.
    std::string m_question;
    CMainScreen* m_mainScreen = nullptr;
    std::unique_ptr<CTextButton> m_okButton;
    std::unique_ptr<CTextButton> m_cancelButton;
};
