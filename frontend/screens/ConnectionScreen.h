#pragma once
// CConnectionScreen: the first screen of a network game (state 2). The
// player types a name and picks the kind of connection: IPX goes on to the
// host-or-join screen, TCP/IP to the address screen. The name is stored in
// the settings whichever way the screen is left (the controller saves them).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/screens/FrontEndScreen.h"

class CButton;
class CEditField;
class CSprite;

class CConnectionScreen : public CFrontEndScreen {
public:
    enum : size_t { kIpx = 0, kTcpIp = 1, kBack = 2, kButtonCount = 3 };
    static constexpr int32_t kNameLength = 16;

    explicit CConnectionScreen(const char* backgroundFile);
    ~CConnectionScreen() override;

    int HandleMessage(COVEvent& event) override;
    void Update(int32_t param) override;
    int32_t GetState() const override { return 2; }
    int32_t GetNextState() const override { return m_nextState; }

    // 0 IPX, 1 TCP/IP; -1 until chosen.
    int32_t GetConnectionKind() const { return m_kind; }
    const std::string& GetName() const { return m_name; }
    CButton& Button(size_t index) const { return *m_buttons.at(index); }
    CEditField& NameField() const { return *m_field; }

private:
    void TakeName();

    std::array<std::unique_ptr<CButton>, kButtonCount> m_buttons;
    std::unique_ptr<CSprite> m_box;
    std::unique_ptr<CEditField> m_field;
    std::string m_name;
    int32_t m_nextState = -1;
    int32_t m_kind = -1;
};
