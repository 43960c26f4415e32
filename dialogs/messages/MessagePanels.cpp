/*
 * Builds the panel for a notice, runs its buttons and keeps a set of the panels that exist.
 * OpenMessagePanel picks the class from the type's display kind and links, then sets the style,
 * the text and last the buttons, because the buttons are placed by the size that the text gives.
 * The classes differ only in button places, the second button's action and the history texts; the
 * shared base handles events and drawing. The set of live panels lets a pointer be tested after
 * its panel may have been deleted.
 */
#include "dialogs/messages/MessagePanels.h"

#include <set>
#include <vector>

#include "country/core/Country.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "dialogs/messages/MessageTypes.h"
#include "engine/Colours.h"
#include "engine/Font.h"
#include "engine/GameState.h"
#include "engine/Pixel.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/GameNotices.h"

namespace {

constexpr const char* kButtonFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kFont = "gfx\\fonts\\garamond14.bmp";
constexpr int32_t kEnter = 13;
constexpr int32_t kSpace = 32;
constexpr int32_t kNoHotkey = -1;
constexpr int32_t kHistoryType = 5; // "RANEVENTHIST"
constexpr int32_t kMonarchWindow = 22;
constexpr const char* kUnknownText = "UNKNOWN STRING WANTED\n";

// Panels enter in the constructor and leave in the destructor. Looking one up compares addresses
// only, so a pointer to a deleted panel can be asked about without being followed.
std::set<const CPopupWindow*>& LivePanels() {
    static std::set<const CPopupWindow*> panels;
    return panels;
}

// The number of the first country played on this machine, or the fallback when there is none.
uint32_t PlayerCountry(uint32_t fallback) {
    for (const CCountry* country : g_countries)
        if (country && country->IsLocalHuman())
            return static_cast<uint32_t>(country->GetNumber());
    return fallback;
}

// Only a null label leaves the button out; an empty string still makes one.
std::unique_ptr<CTextButton> MakeButton(const char* label) {
    if (!label)
        return nullptr;
    return std::make_unique<CTextButton>(label, g_fonts.Get(kButtonFont), 0);
}

std::string Text(const std::string& key) {
    return g_textDatabase.GetText(key);
}

} // namespace

CMessagePanel::CMessagePanel(uint32_t country, int32_t type)
    : CEventPopup(type, static_cast<int32_t>(country)), m_type(type) {
    LivePanels().insert(this);
}

CMessagePanel::~CMessagePanel() {
    LivePanels().erase(this);
    m_first.reset();
    m_second.reset();
    m_history.reset();
}

bool CMessagePanel::IsOpen(const CPopupWindow* window) {
    return window && LivePanels().count(window) != 0;
}

void CMessagePanel::CloseAll() {
    // Works on a copy, because each delete erases from the set and would upset a loop running over
    // it.
    const std::vector<const CPopupWindow*> open(LivePanels().begin(), LivePanels().end());
    for (const CPopupWindow* window : open) {
        if (!IsOpen(window))
            continue; // went with one closed before it
        auto* panel = const_cast<CPopupWindow*>(window);
        // Out of the frame first, so that the frame keeps no pointer to a deleted panel.
        RemovePopupFromFrame(panel);
        delete panel;
    }
}

// Call it after SetText: Layout fixes the width and height from which PlaceButtons works.
void CMessagePanel::SetButtons(const char* firstLabel, const char* secondLabel,
                               const char* historyLabel, int32_t value) {
    Layout();
    m_value = value;
    m_first = MakeButton(firstLabel);
    m_second = MakeButton(secondLabel);
    m_history = MakeButton(historyLabel);
    for (CTextButton* button : {m_first.get(), m_second.get(), m_history.get()})
        if (button)
            button->SetDestination(GetImage());
    // The other panels get their Enter key with their first event, when SetHotkeys runs.
    if (m_first && m_enterFirst)
        m_first->hotkey = kEnter;
    PlaceButtons(x, y);
}

// Centres each button on its quarter of the width, 16 pixels above the bottom edge. In a panel 400
// wide, a button 100 wide at quarter 3 starts at 300 - 50 = 250. The origin is the panel's screen
// position for input and 0, 0 for drawing.
void CMessagePanel::PlaceButtons(int32_t originX, int32_t originY) {
    const auto place = [&](CTextButton* button, int32_t quarter) {
        if (button)
            button->SetPosition(originX + width * quarter / 4 - button->GetWidth() / 2,
                                originY + height - button->GetHeight() - 16);
    };
    place(m_first.get(), m_firstQuarter);
    place(m_second.get(), m_secondQuarter);
    place(m_history.get(), m_historyQuarter);
}

// Runs before each event, since the chat line can open or close while the panel is up. Outside
// multiplayer, or with no hook set, the chat counts as closed.
void CMessagePanel::SetHotkeys() {
    const bool chatOpen =
        IsMultiplayerGame() && g_noticeLinks.chatLineOpen && g_noticeLinks.chatLineOpen();
    if (m_first)
        m_first->hotkey = chatOpen ? kNoHotkey : kEnter;
    if (m_second)
        m_second->hotkey = chatOpen ? kNoHotkey : kSpace;
}

// The buttons are asked in a fixed order, and the first to take the event ends the search. The
// right click and the base class get only what the buttons left.
int CMessagePanel::HandleEvent(COVEvent& event) {
    SetHotkeys();
    if (m_first) {
        const int answer = m_first->HandleEvent(event);
        // The answer to delete makes the frame remove the panel; it does not delete itself here.
        if (answer != DRAWABLE_NOT_TAKEN)
            return m_first->clicked ? DRAWABLE_DELETE_ME : answer;
    }
    if (m_second) {
        const int answer = m_second->HandleEvent(event);
        if (answer != DRAWABLE_NOT_TAKEN) {
            if (!m_second->clicked)
                return answer;
            if (m_action == Action::CentreMap)
                CentreMapOnProvince(m_value);
            else if (m_action == Action::InfoWindow)
                ShowInfoWindow(m_value);
            // Following the link leaves the panel open, so the player can use the button again.
            return DRAWABLE_TAKEN;
        }
    }
    if (m_history) {
        // While the history panel is up, the button is held down and gets no events, which
        // prevents a second copy. When that panel has gone, the stale pointer is cleared and the
        // button comes up again.
        if (IsOpen(m_historyPopup)) {
            m_history->Press();
        } else {
            if (m_historyPopup) {
                m_history->Release();
                m_historyPopup = nullptr;
            }
            const int answer = m_history->HandleEvent(event);
            if (answer != DRAWABLE_NOT_TAKEN && m_history->clicked) {
                // The settings of the history type may lead to no panel at all. Only a new last
                // popup that is also a live message panel is remembered.
                const CPopupWindow* before = g_lastPopup;
                PostGameMessage1(kHistoryType,
                                 m_historyForPlayer ? PlayerCountry(static_cast<uint32_t>(country))
                                                    : static_cast<uint32_t>(country),
                                 historyName, historyText);
                if (g_lastPopup != before && IsOpen(g_lastPopup))
                    m_historyPopup = g_lastPopup;
                m_history->Press();
                return DRAWABLE_TAKEN;
            }
            if (answer != DRAWABLE_NOT_TAKEN)
                return answer;
        }
    }
    const int32_t px = widget::PointerX(event);
    const int32_t py = widget::PointerY(event);
    if (widget::Kind(event) == widget::kRightUp && HitTest(px, py)) {
        CMessageSetupPopup::Open(m_type, PopupPosition{px, py});
        return DRAWABLE_TAKEN;
    }
    return CPopupWindow::HandleEvent(event);
}

void CMessagePanel::Draw(int32_t param) {
    // The buttons draw into the panel's own image, so they need places relative to its corner.
    // They go back to screen places afterwards, because the next event is tested against those.
    PlaceButtons(0, 0);
    for (CTextButton* button : {m_first.get(), m_second.get(), m_history.get()})
        if (button)
            button->Draw(param);
    PlaceButtons(x, y);
    CPopupWindow::Draw(param);
}

CMonarchPanel::CMonarchPanel(uint32_t country, std::string name, std::string text, int32_t type)
    : CMessagePanel(country, type) {
    historyName = std::move(name);
    historyText = std::move(text);
    m_action = Action::InfoWindow;
}

CGotoPanel::CGotoPanel(uint32_t country, std::string name, std::string text, int32_t type)
    : CMessagePanel(country, type) {
    historyName = std::move(name);
    historyText = std::move(text);
    m_action = Action::CentreMap;
}

CEventPanel::CEventPanel(uint32_t country, std::string name, std::string text, int32_t type)
    : CMessagePanel(country, type) {
    historyName = std::move(name);
    historyText = std::move(text);
    // No second button here: history stands at one quarter of the width and close at three
    // quarters.
    m_firstQuarter = 3;
    m_historyForPlayer = false;
}

CWindowLinkPanel::CWindowLinkPanel(uint32_t country, int32_t type) : CMessagePanel(country, type) {
    // With two buttons the first moves from the middle to one quarter, opposite the second at
    // three quarters.
    m_firstQuarter = 1;
    m_action = Action::InfoWindow;
}

CMapLinkPanel::CMapLinkPanel(uint32_t country, int32_t type) : CMessagePanel(country, type) {
    m_firstQuarter = 1;
    m_action = Action::CentreMap;
    m_enterFirst = true;
}

CNoticePanel::CNoticePanel(uint32_t country, int32_t type) : CMessagePanel(country, type) {
    m_enterFirst = true;
}

namespace {

// Block 4 of an event page: bold, yellow, upper case.
void MarkBlockFour(CMessagePanel& panel, const std::string& text) {
    // Blocks count from zero, so index 3 is the fourth. The upper case is applied last because it
    // works on the text just set.
    panel.SetBlockFont(3, g_fonts.Get(kButtonFont), colours::Yellow());
    panel.SetText(text);
    panel.UpperCaseBlock(3);
}

void Finish(CMessagePanel& panel, const MessageTypeRecord& record) {
    panel.SetStyleName(record.style);
}

} // namespace

// Answers null for an unknown type and for a display kind without a panel. The type's key gives
// the labels: the stem "DECLWAR" reads "DECLWAR_BTN1" and "DECLWAR_BTN2".
CMessagePanel* OpenMessagePanel(int32_t type, uint32_t country, const std::string& text,
                                int32_t linkA, int32_t linkB) {
    const MessageTypeRecord* record = FindMessageType(type);
    if (!record)
        return nullptr;
    const std::string stem = record->key;
    const std::string first = Text(stem + "_BTN1");
    const std::string second = Text(stem + "_BTN2");
    CMessagePanel* panel = nullptr;
    switch (record->displayKind) {
    case kPlainNotice: {
        const CCountry* owner = country < g_countries.size() ? g_countries[country] : nullptr;
        // The database's answer for a missing text serves as the mark for "no monarch text".
        // Starting with it sends other types, and a country without an object, to the plain
        // one-button panel.
        std::string monarchText = kUnknownText;
        if (type == 0 && owner)
            monarchText = Text("MONARCH" + std::to_string(owner->GetMonarchId()));
        if (type == 0 && owner && monarchText != kUnknownText) {
            panel = new CMonarchPanel(country, owner->GetRulerName(), monarchText, type);
            Finish(*panel, *record);
            panel->SetText(text);
            panel->SetButtons(first.c_str(), second.c_str(), Text("History").c_str(),
                              kMonarchWindow);
        } else {
            panel = new CNoticePanel(country, type);
            Finish(*panel, *record);
            panel->SetText(text);
            panel->SetButtons(first.c_str(), nullptr, nullptr, -1);
        }
        break;
    }
    case kMapLinkNotice:
        panel = new CMapLinkPanel(country, type);
        Finish(*panel, *record);
        panel->SetText(text);
        // A map link passes linkA, a province; a window link below passes linkB, a window number.
        panel->SetButtons(first.c_str(), second.c_str(), nullptr, linkA);
        break;
    case kWindowLinkNotice:
        panel = new CWindowLinkPanel(country, type);
        Finish(*panel, *record);
        panel->SetText(text);
        panel->SetButtons(first.c_str(), second.c_str(), nullptr, linkB);
        break;
    case kEventPage:
        // The window link is tested first and wins when both are set: linkA 40 with linkB 22 opens
        // window 22. A linkA of 0 or below counts as no province and leads to the last branch.
        if (linkB != -1) {
            panel = new CMonarchPanel(country, g_pendingHistoryName, g_pendingHistoryText, type);
            Finish(*panel, *record);
            MarkBlockFour(*panel, text);
            panel->SetButtons(first.c_str(), Text("Details").c_str(), Text("History").c_str(),
                              linkB);
        } else if (linkA > 0) {
            panel = new CGotoPanel(country, g_pendingHistoryName, g_pendingHistoryText, type);
            Finish(*panel, *record);
            MarkBlockFour(*panel, text);
            panel->SetButtons(first.c_str(), Text("Goto").c_str(), Text("HISTORY").c_str(), linkA);
        } else {
            panel = new CEventPanel(country, g_pendingHistoryName, g_pendingHistoryText, type);
            Finish(*panel, *record);
            // Type 1 sets up three text areas of its own, type 6 keeps the plain look, and the
            // rest get the marked fourth block.
            if (type == 1) {
                CFont* font = g_fonts.Get(kFont);
                CFont* bold = g_fonts.Get(kButtonFont);
                const uint16_t orange = colours::Orange();
                panel->SetTextArea(3, font, orange, 288);
                panel->SetTextArea(4, bold, colours::Yellow(), 288);
                panel->SetTextArea(5, font, orange, 288);
                panel->SetText(text);
            } else if (type == 6) {
                panel->SetText(text);
            } else {
                MarkBlockFour(*panel, text);
            }
            // The type's second label goes to the history button here, as this panel has no second
            // button. The value is stored but not followed, since the action is None.
            panel->SetButtons(first.c_str(), nullptr, second.c_str(), linkA);
        }
        break;
    default:
        break;
    }
    return panel;
}
