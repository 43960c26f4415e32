/*
 * Prepares what the derived screens share, shadows and an optional background, and holds back
 * their first messages by a countdown that only HandleMessage lowers.
 */
#include "frontend/screens/FrontEndScreen.h"

#include <new>

#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "frontend/screens/FrontEndShadows.h"
#include "platform/ScriptedInput.h"

void ReportMissingPicture(const std::string& file) {
    DebugPrint("picture missing %s\n", file.c_str());
    platform::Trace("picture missing " + file);
}

CFrontEndScreen::CFrontEndScreen(const char* backgroundFile) {
    // Entry 0 stands for all four shadows.
    if (!g_frontEndShadows[0])
        LoadFrontEndShadows();
    if (!backgroundFile)
        return;
    background.reset(new (std::nothrow) CImage(backgroundFile, kPlaceMemory, false));
    if (background && (!background->pixels || background->width <= 0)) {
        ReportMissingPicture(backgroundFile);
        // Dropping the unreadable image lets Update decide by the pointer alone.
        background.reset();
    }
}

CFrontEndScreen::~CFrontEndScreen() = default;

int CFrontEndScreen::HandleMessage(COVEvent&) {
    if (messageCountdown > 0) {
        --messageCountdown;
        return kScreenHandled;
    }
    return kScreenNotHandled;
}

void CFrontEndScreen::Update(int32_t) {
    if (background && g_screen)
        background->DrawWhole(0, 0, g_screen.get());
}

std::string CFrontEndScreen::GetChosenFile() const {
    return "scenarios\\Deri Zov Oru Daru";
}
