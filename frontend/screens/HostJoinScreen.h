#pragma once
// CHostJoinScreen: the list of network games found (state 3). HOST makes a
// new game and goes to the host lobby; JOIN, usable once a game is chosen,
// joins it and goes to the client lobby. A failed host or join keeps the
// screen, with a fresh session whose connection is open again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/screens/FrontEndScreen.h"

class CButton;
class CDropdown;
class CSprite;

class CHostJoinScreen : public CFrontEndScreen {
public:
    enum : size_t { kHost = 0, kJoin = 1, kBack = 2, kButtonCount = 3 };

    explicit CHostJoinScreen(const char* backgroundFile);
    ~CHostJoinScreen() override;

    int HandleMessage(COVEvent& event) override;
    void Update(int32_t param) override;
    int32_t GetState() const override { return 3; }
    int32_t GetNextState() const override { return m_nextState; }

    // A game found: a choice of the list carrying the id.
    void AddSession(const std::string& name, int32_t id);
    // A plain line of the list.
    void AddSessionName(const std::string& name);

    CButton& Button(size_t index) const { return *m_buttons.at(index); }
    CDropdown& SessionList() const { return *m_list; }

private:
    // Lists the games the session has found that the list does not show yet.
    void TakeFoundSessions();
    // The index in the session's list of the game chosen; -1 when it is
    // gone.
    int32_t ChosenSessionIndex() const;

    std::array<std::unique_ptr<CButton>, kButtonCount> m_buttons;
    std::unique_ptr<CSprite> m_box;
    std::unique_ptr<CDropdown> m_list;
    // The instance of each game listed; a list id indexes it.
    std::vector<uint64_t> m_listed;
    int32_t m_nextState = -1;
};
