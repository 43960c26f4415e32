#pragma once
// CIntroScreen: the intro replay (state 10). It switches to the movie's
// display mode when made, plays "avi\ovintro.avi" on its first message, puts
// the game's display mode back and goes back to the screen that opened it.
#include "frontend/screens/FrontEndScreen.h"

class CIntroScreen : public CFrontEndScreen {
public:
    // 640 x 480 x 16, the game timer stopped, the sound effects paused, the
    // screen black.
    CIntroScreen();

    // The first message plays the movie, restarts the timer, sets 800 x 600
    // again, reloads the shadows in the new pixel format and finishes the
    // screen backward.
    int HandleMessage(COVEvent& event) override;
    int32_t GetState() const override { return 10; }
};
