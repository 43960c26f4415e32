/*
 * Builds a question from the texts of one key stem and turns the player's choice into an event for
 * the local country. The constructor joins the texts, lays the dialog out and creates one or two
 * buttons. HandleEvent posts the answer before it asks for the dialog to be deleted. The clock is
 * touched only if HoldClock was called, and of the two answers only the second starts it again.
 */
#include "dialogs/frame/KeyedPopup.h"

#include <string_view>

#include "country/core/Country.h"
#include "engine/Font.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/Posting.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr const char* kButtonFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr std::string_view kMissingText = "UNKNOWN STRING WANTED\n";
constexpr int32_t kButtonMargin = 16;
// The key codes of Enter (a typed character) and Escape.
constexpr int32_t kEnterKey = 13;
constexpr int32_t kEscapeKey = 14;

// The first country whose controller is 1, or country 0 when there is none. The constructor uses
// it for both the dialog and the receiver of the answer.
int32_t LocalCountry() {
    for (size_t number = 0; number < g_countryController.size(); ++number)
        if (g_countryController[number] == 1)
            return static_cast<int32_t>(number);
    return 0;
}

} // namespace

COVKeyedPopupAnswer::COVKeyedPopupAnswer(uint32_t type, const ObjectId& receiver,
                                         uint32_t parameter)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kParameter, parameter);
}

std::string JoinKeyTexts(const std::string& key, std::initializer_list<const char*> suffixes) {
    std::string joined;
    for (const char* suffix : suffixes) {
        const std::string text = g_textDatabase.GetText(key + suffix);
        if (text.empty() || text == kMissingText)
            continue;
        // The separator goes in only before a later text, so skipped keys leave no empty piece:
        // "A", a missing key and "B" give "A;B".
        if (!joined.empty())
            joined += ';';
        joined += text;
    }
    return joined;
}

CKeyedPopup::CKeyedPopup(const std::string& key, uint32_t parameter)
    : CPopupDialog(LocalCountry()), m_key(key),
      m_receiver(kCountryObjectType, static_cast<uint32_t>(LocalCountry())),
      m_parameter(parameter) {
    SetText(JoinKeyTexts(m_key, {"_HEADER", "_1", "_2", "_3", "_4", "_5", "_6"}));
    Layout();
    CFont* font = g_fonts.Get(kButtonFont);
    m_first = std::make_unique<CTextButton>(g_textDatabase.GetText(m_key + "_BTN1"), font, 0);
    // A stem without a second label offers the first answer alone (a guest
    // the host dropped cannot stay in the game).
    const std::string second = g_textDatabase.GetText(m_key + "_BTN2");
    if (!second.empty() && second != kMissingText)
        m_second = std::make_unique<CTextButton>(second, font, 0);
    // As the other questions take their keys: Enter answers with the first
    // button, Escape with the second.
    m_first->hotkey = kEnterKey;
    if (m_second)
        m_second->hotkey = kEscapeKey;
    // Placing comes last: it needs the dialog's size and the buttons' own sizes, and m_second
    // decides where m_first goes.
    PlaceButtons(true);
}

CKeyedPopup::~CKeyedPopup() = default;

void CKeyedPopup::HoldClock() {
    m_holdsClock = true;
    if (g_gameTimer)
        g_gameTimer->running = 0;
}

// With onScreen the places include the window's x and y, as pointer tests need; without it they
// are relative to the window's image, for drawing. In a dialog 400 wide two buttons are centred at
// 100 and 300, a single one at 200.
void CKeyedPopup::PlaceButtons(bool onScreen) {
    const int32_t dx = onScreen ? x : 0;
    const int32_t dy = onScreen ? y : 0;
    for (const auto& [button, centre] : {std::pair{m_first.get(), m_second ? width / 4 : width / 2},
                                         std::pair{m_second.get(), width * 3 / 4}})
        if (button)
            button->SetPosition(dx + centre - button->GetWidth() / 2,
                                dy + height - kButtonMargin - button->GetHeight());
}

int CKeyedPopup::HandleEvent(COVEvent& event) {
    PlaceButtons(true);
    for (const auto& [button, type] :
         {std::pair{m_first.get(), kFirstAnswer}, std::pair{m_second.get(), kSecondAnswer}}) {
        if (!button || button->HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        // A button may take an event without being clicked; the question then stays open and
        // nothing is posted.
        if (!button->clicked)
            return DRAWABLE_TAKEN;
        PostEventNow(std::make_unique<COVKeyedPopupAnswer>(type, m_receiver, m_parameter));
        if (m_holdsClock && type == kSecondAnswer && g_gameTimer)
            g_gameTimer->Resume();
        return DRAWABLE_DELETE_ME;
    }
    return CPopupDialog::HandleEvent(event);
}

void CKeyedPopup::Draw(int32_t param) {
    if (CImage* target = GetImage()) {
        // Window places are used just for drawing. The screen places must be back afterwards, or
        // the buttons would be left near the screen's corner.
        PlaceButtons(false);
        for (CTextButton* button : {m_first.get(), m_second.get()}) {
            if (!button)
                continue;
            button->SetDestination(target);
            button->Draw(param);
        }
        PlaceButtons(true);
    }
    CPopupDialog::Draw(param);
}
