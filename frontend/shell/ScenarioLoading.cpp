// The loading screen a scenario's start-up shows while it reads the world,
// and the one a chosen game's trial shows while the program waits for it.
#include <memory>

#include "engine/TextDatabase.h"
#include "frontend/shell/Shell.h"
#include "frontend/widgets/LoadingScreen.h"
#include "net/Session.h"
#include "platform/EventPump.h"
#include "platform/Network.h"
#include "platform/ScriptedInput.h"
#include "world/GameFileTrial.h"
#include "world/ScenarioSteps.h"

namespace {

std::unique_ptr<CLoadingScreen> g_scenarioLoading;

void ShowScenarioLoading(int32_t percent, const char* captionKey) {
    if (!g_scenarioLoading) {
        g_scenarioLoading = std::make_unique<CLoadingScreen>(300);
        g_scenarioLoading->Draw();
    }
    g_scenarioLoading->progress = percent;
    g_scenarioLoading->SetCaption(g_textDatabase.GetText(captionKey));
    g_scenarioLoading->Render(0);
    ReachCheckpoint(captionKey);
}

void CloseScenarioLoading() {
    g_scenarioLoading.reset();
}

const bool g_loadingStepsRegistered = [] {
    g_scenarioSteps.loadingProgress = &ShowScenarioLoading;
    g_scenarioSteps.loadingDone = &CloseScenarioLoading;
    return true;
}();

// ---------------------------------------------------------------- a trial

std::unique_ptr<CLoadingScreen> g_trialLoading;
int32_t g_trialShown = -1;

// The window's messages while a trial runs: a close and an activation wait
// for the main loop (a close gives the trial up), the music's notices are
// taken, input goes nowhere (the screen under the bar is not in use).
void AnswerWindowDuringTrial() {
    platform::WindowMessage message;
    while (!g_shell.closePending && platform::PollWindowMessage(message)) {
        switch (message.type) {
        case platform::MessageType::Quit:
            g_shell.closePending = 1;
            platform::Trace("message close kept for the main loop");
            break;
        case platform::MessageType::ActivateApp:
            g_shell.activatePending = static_cast<int32_t>(message.code);
            break;
        case platform::MessageType::MciNotify:
            MainWindowProc(message);
            break;
        default:
            break;
        }
    }
}

bool ShowTrialWaiting(int32_t percent) {
    if (!g_trialLoading) {
        g_trialLoading = std::make_unique<CLoadingScreen>(300);
        g_trialLoading->Draw();
        g_trialLoading->SetCaption(g_textDatabase.GetText("TRYING_GAME"));
        g_trialShown = -1;
    }
    if (percent != g_trialShown) {
        g_trialLoading->progress = percent;
        g_trialLoading->Render(0);
        if (g_trialShown < 0)
            ReachCheckpoint("game_trial");
        g_trialShown = percent;
    }
    AnswerWindowDuringTrial();
    // The other machines hear from this one and it from them; their
    // messages wait for the main loop.
    if (g_netSession && g_netSession->GetNetwork())
        g_netSession->GetNetwork()->Pump();
    return !g_shell.closePending && !g_shell.quitting;
}

void CloseTrialWaiting() {
    if (g_trialLoading)
        g_trialLoading->Restore();
    g_trialLoading.reset();
}

const bool g_trialStepsRegistered = [] {
    g_gameFileTrial.waiting = &ShowTrialWaiting;
    g_gameFileTrial.done = &CloseTrialWaiting;
    return true;
}();

} // namespace
