#pragma once
// The player-lag dialog: while another player of a network game keeps this
// machine waiting, a popup lists the lagging players and offers three ways
// out: drop them and go on (the host only, once the lag has lasted), save
// the game and end it for everybody, or keep waiting. It lives in the game
// frame's popup layer, which deletes it when it answers that it is done;
// the main loop shows and hides it (a hidden dialog is done at its next
// message).
#include <array>
#include <cstdint>
#include <memory>

#include "net/Session.h"
#include "ui/widgets/PopupWindow.h"

class CTextArea;
class CTextButton;

class CPlayerLagDialog : public CPopupWindow {
public:
    enum : size_t { kDrop = 0, kSaveQuit = 1, kKeepWaiting = 2, kButtonCount = 3 };
    // Timer ticks of lag after which the host may drop the lagging players.
    static constexpr uint32_t kDropAfterTicks = kNetLagDropTicks;
    // A slot lags once its wait counter reaches this.
    static constexpr int32_t kLagTicks = kNetLagTicks;
    // Each player's share of the window's height.
    static constexpr int32_t kRowHeight = 82;
    // Rows the window shows at most; more players scroll in the list.
    static constexpr int32_t kMaxRows = 6;
    static constexpr int32_t kWidth = 300;

    CPlayerLagDialog();
    // Leaves the popup layer and the global pointer when still there;
    // resumes the game clock.
    ~CPlayerLagDialog() override;

    // Builds the window (once) for the session's players, lists the lagging
    // ones and enters the popup layer.
    void Build();
    void SetVisible(bool show) { visible = show ? 1 : 0; }

    // True when the slot is another machine's, present, and has kept this
    // machine waiting kLagTicks; counts it.
    bool IsPlayerLagging(const NetSlot& slot, int32_t index);

    // DRAWABLE_DELETE_ME when done (a button, the lag over, the players
    // changed, or the save written); otherwise the popup window's answer.
    int HandleEvent(COVEvent& event) override;
    void Draw(int32_t param) override;

    CTextButton& Button(size_t index) const { return *m_buttons.at(index); }
    CTextArea& List() const { return *m_list; }
    uint32_t LaggingCount() const { return m_laggingCount; }
    uint32_t LagTime() const { return m_lagTime; }

    uint8_t built = 0;
    uint8_t visible = 0;

private:
    void PlaceButtons(bool onScreen);

    std::unique_ptr<CTextArea> m_list;
    std::array<std::unique_ptr<CTextButton>, kButtonCount> m_buttons;
    uint32_t m_players = 0;
    uint8_t m_saveRequested = 0;
    uint32_t m_lagTime = 0;
    std::array<NetSlot, kNetMaxSlots> m_lagging{};
    std::array<int32_t, kNetMaxSlots> m_laggingSlots{};
    uint32_t m_laggingCount = 0;
};

// The dialog while the main loop shows it; null otherwise (a dialog that
// is deleted clears it).
extern CPlayerLagDialog* g_playerLagDialog;
