#pragma once
// CMainMenuScreen: the front end's first screen (state 0): five big buttons
// in a column (single player, multiplayer, credits, intro replay, exit) and
// the version text in the top-left corner.
#include <array>
#include <cstdint>
#include <memory>

#include "frontend/screens/FrontEndScreen.h"

class CButton;

class CMainMenuScreen : public CFrontEndScreen {
public:
    static constexpr size_t kButtonCount = 5;
    static constexpr size_t kExitButton = 4;

    explicit CMainMenuScreen(const char* backgroundFile);
    ~CMainMenuScreen() override;

    // The buttons in order; 0 to 3 finish the screen forward to their
    // state, Exit asks the window to close (the program then shuts down).
    int HandleMessage(COVEvent& event) override;
    // The background, each button over its shadow, the version text.
    void Update(int32_t param) override;
    int32_t GetState() const override { return 0; }
    int32_t GetNextState() const override { return m_nextState; }

    CButton* Button(size_t index) const {
        return index < kButtonCount ? m_buttons[index].get() : nullptr;
    }

private:
    std::array<std::unique_ptr<CButton>, kButtonCount> m_buttons;
    int32_t m_nextState = -1;
};
