/*
 * Builds, draws and runs the screens shown once a game is decided. The button exists from
 * construction, but the table only after CreatePointsTable, so messages and drawing both check for
 * it. A message stops at the base screen or the button if either takes it.
 */
#include "frontend/screens/VictoryScreen.h"

#include "frontend/widgets/VictoryPointsTable.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"

namespace {

const char* const kButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
const char* const kLabelFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kEnter = 13;
constexpr int32_t kButtonX = 308;
constexpr int32_t kButtonY = 561;

} // namespace

CEndScreen::CEndScreen(const char* backgroundFile, int32_t state)
    : CFrontEndScreen(backgroundFile), m_state(state) {
    m_ok = std::make_unique<CButton>(kButtonPicture, 0, kEnter);
    if (!m_ok->image || !m_ok->image->pixels || m_ok->image->width <= 0)
        ReportMissingPicture(kButtonPicture);
    m_ok->MakeImagePrivate();
    m_ok->SetFrameCount(4);
    RenderButtonLabel("FEOPT_OK", *m_ok, kLabelFont);
    // Off the screen, out of reach, until the first message.
    m_ok->SetPosition(-100, -100);
}

CEndScreen::~CEndScreen() = default;

void CEndScreen::CreatePointsTable(int32_t country) {
    // The new table is built before the old one is destroyed.
    m_table = std::make_unique<CVictoryPointsTable>(country);
}

int CEndScreen::HandleMessage(COVEvent& event) {
    // Placed ahead of the base's turn, so the button is in reach even when the base answers and
    // returns early.
    m_ok->SetPosition(kButtonX, kButtonY);
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    const int taken = m_ok->HandleEvent(event);
    if (taken != DRAWABLE_NOT_TAKEN) {
        // Taken without a click: the button's own answer goes back and the screen stays.
        if (!m_ok->clicked)
            return taken;
        return kScreenFinished;
    }
    // The table's result is not used; the caller still gets kScreenNotHandled.
    if (m_table)
        m_table->HandleMessage(event);
    return kScreenNotHandled;
}

void CEndScreen::Update(int32_t param) {
    CFrontEndScreen::Update(param);
    if (m_table)
        m_table->Draw(param);
    m_ok->Draw(param);
}

CVictoryScreen::CVictoryScreen(const char* backgroundFile) : CEndScreen(backgroundFile, 7) {}

CDefeatScreen::CDefeatScreen(const char* backgroundFile) : CEndScreen(backgroundFile, 8) {}
