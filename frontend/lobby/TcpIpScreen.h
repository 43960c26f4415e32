#pragma once
// CTcpIpScreen: the address screen of a TCP/IP game (state 4). HOST makes a
// game here and goes to the host lobby; JOIN connects to the typed address
// (a "user@domain" player address is first looked up through the address
// locator), waits about ten seconds for the game there to answer and joins
// it, going to the client lobby. The typed text is kept in the settings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/screens/FrontEndScreen.h"

class CButton;
class CEditField;
class CMessageBox;
class CSprite;

// Turns a "user@domain" player address into the address to connect to;
// null when it cannot (the locator's status then tells why). By default the
// address locator through the default DNS server; tests put a fake here.
using PlayerAddressResolver = const char* (*)(const char* playerAddress);
extern PlayerAddressResolver g_playerAddressResolver;

class CTcpIpScreen : public CFrontEndScreen {
public:
    enum : size_t { kHost = 0, kJoin = 1, kBack = 2, kButtonCount = 3 };
    // The settings keep 31 characters and the terminating zero.
    static constexpr int32_t kAddressLength = 31;
    // Passes of the search for the game at the address, 100 ms apart.
    static constexpr int32_t kSearchPasses = 100;
    static constexpr uint32_t kSearchPauseMs = 100;

    explicit CTcpIpScreen(const char* backgroundFile);
    ~CTcpIpScreen() override;

    int HandleMessage(COVEvent& event) override;
    void Update(int32_t param) override;
    int32_t GetState() const override { return 4; }
    int32_t GetNextState() const override { return m_nextState; }

    CButton& Button(size_t index) const { return *m_buttons.at(index); }
    CEditField& AddressField() const { return *m_field; }
    // How many "no game at the address" boxes the screen has opened.
    int32_t FailureBoxesShown() const { return m_failBoxesShown; }
    // The box of the last join that found no game, while it is shown.
    CMessageBox* FailureBox() const { return m_failBox.get(); }

private:
    // Answers kScreenFinished when joined, kScreenHandled otherwise.
    int Join();
    void StoreAddress();

    std::array<std::unique_ptr<CButton>, kButtonCount> m_buttons;
    std::unique_ptr<CSprite> m_box;
    std::unique_ptr<CEditField> m_field;
    // The box of a join that found no game: the screen's own while it is
    // shown, and gone with the screen.
    std::unique_ptr<CMessageBox> m_failBox;
    int32_t m_failBoxesShown = 0;
    int32_t m_nextState = -1;
};
