#pragma once
// CStandInScreen: the place of a front-end screen that is not built yet:
// its background only. Escape or a click leaves it: back to where it was
// opened from, or, for the victory and defeat screens, forward to the main
// menu.
#include <cstdint>

#include "frontend/screens/FrontEndScreen.h"

class CStandInScreen : public CFrontEndScreen {
public:
    CStandInScreen(int32_t state, const char* backgroundFile);

    int HandleMessage(COVEvent& event) override;
    int32_t GetState() const override { return m_state; }
    int32_t GetNextState() const override;

private:
    int32_t m_state;
};
