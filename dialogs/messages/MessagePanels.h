#pragma once
// The message panels: a notice whose type is set to box opens as one of six
// framed dialogs over the map, chosen by the type's display kind and links.
// The first button closes the panel (Enter); the second follows the link
// (Space): an information window or the map centred on a province; the
// history button posts the history text as a notice of its own, once at a
// time. A right click opens the setup popup of the panel's type. The panel
// pauses a single-player game while open when its type says so (the event
// popup base does it).
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/PopupDialog.h"

class CTextButton;

// The common part of the six panels: their buttons, link value, type and
// history texts (copies).
class CMessagePanel : public CEventPopup {
public:
    // What the second button does.
    enum class Action { None, InfoWindow, CentreMap };

    CMessagePanel(uint32_t country, int32_t type);
    ~CMessagePanel() override;

    // Sizes the panel to its text (Layout), stores the value and makes the
    // buttons: a null label leaves that button out.
    void SetButtons(const char* firstLabel, const char* secondLabel, const char* historyLabel,
                    int32_t value);

    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    // True while the panel exists (the frame deletes a closed one).
    static bool IsOpen(const CPopupWindow* window);
    // Takes every open panel out of the frame and deletes it: the notices of
    // a game that another replaces go with it.
    static void CloseAll();

    CTextButton* FirstButton() const { return m_first.get(); }
    CTextButton* SecondButton() const { return m_second.get(); }
    CTextButton* HistoryButton() const { return m_history.get(); }
    int32_t GetValue() const { return m_value; }
    const CPopupWindow* GetHistoryPopup() const { return m_historyPopup; }

    std::string historyName;
    std::string historyText;

protected:
    // Centres of the buttons as fractions of the panel width (quarters).
    int32_t m_firstQuarter = 2;
    int32_t m_secondQuarter = 3;
    int32_t m_historyQuarter = 1;
    Action m_action = Action::None;
    // The history notice is posted for the player's country (false: for
    // the panel's own).
    bool m_historyForPlayer = true;
    // The first button answers Enter even when it was given no hotkey yet.
    bool m_enterFirst = false;

private:
    void PlaceButtons(int32_t originX, int32_t originY);
    void SetHotkeys();

    std::unique_ptr<CTextButton> m_first;
    std::unique_ptr<CTextButton> m_second;
    std::unique_ptr<CTextButton> m_history;
    int32_t m_value = -1;
    int32_t m_type = 0;
    CPopupWindow* m_historyPopup = nullptr;
};

// Kind 0 type 0 with a monarch text; kind 3 with a window link.
class CMonarchPanel : public CMessagePanel {
public:
    CMonarchPanel(uint32_t country, std::string historyName, std::string historyText, int32_t type);
};

// Kind 3 with a province link.
class CGotoPanel : public CMessagePanel {
public:
    CGotoPanel(uint32_t country, std::string historyName, std::string historyText, int32_t type);
};

// Other kind 3: the history button and the close button.
class CEventPanel : public CMessagePanel {
public:
    CEventPanel(uint32_t country, std::string historyName, std::string historyText, int32_t type);
};

// Kind 2: close and open the information window.
class CWindowLinkPanel : public CMessagePanel {
public:
    CWindowLinkPanel(uint32_t country, int32_t type);
};

// Kind 1: close and centre the map on the province.
class CMapLinkPanel : public CMessagePanel {
public:
    CMapLinkPanel(uint32_t country, int32_t type);
};

// Kind 0: one button.
class CNoticePanel : public CMessagePanel {
public:
    CNoticePanel(uint32_t country, int32_t type);
};

// The panel of the type's display kind for the text (header and lines
// separated by ";"); nothing for answer boxes or a type outside 0..150.
// Answers the panel, which the game frame owns.
CMessagePanel* OpenMessagePanel(int32_t type, uint32_t country, const std::string& text,
                                int32_t linkA, int32_t linkB);
