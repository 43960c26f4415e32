#include "frontend/screens/IntroScreen.h"

#include "engine/CriticalError.h"
#include "engine/DirectSound.h"
#include "engine/Display.h"
#include "engine/GameTimer.h"
#include "engine/MoviePlayer.h"
#include "frontend/screens/FrontEndShadows.h"
#include "platform/ScriptedInput.h"

namespace {

const char* const kIntroMovie = "avi\\ovintro.avi";

void ClearAndPresentTwice() {
    if (!g_screen)
        return;
    for (int i = 0; i < 2; ++i) {
        g_screen->Fill(0);
        PresentScreen();
    }
}

} // namespace

CIntroScreen::CIntroScreen() : CFrontEndScreen(nullptr) {
    SetDisplayMode(640, 480, 16, g_windowed != 0);
    StopGameTimer();
    // The movie has the sound to itself; the sound effects stay loaded (the
    // screens after the movie play them again) and only what plays now is
    // paused.
    if (g_sound)
        for (uint32_t slot = 0; slot < g_sound->SlotCount(); ++slot)
            g_sound->Pause(slot);
    ClearAndPresentTwice();
}

int CIntroScreen::HandleMessage(COVEvent&) {
    platform::Trace(std::string("intro replay ") + kIntroMovie);
    if (g_moviePlayer)
        g_moviePlayer->PlayMovie(kIntroMovie, true);
    if (!StartGameTimer(15))
        CriticalError("Fatal error: Could not initialize timer! ");
    InitDisplayMode();
    forward = 0;
    ReloadFrontEndShadows();
    return kScreenFinished;
}
