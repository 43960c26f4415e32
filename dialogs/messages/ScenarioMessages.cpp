// What a scenario's start-up asks of the player's dialogs: a new message
// log and pause control for each game read, and the player told of what
// went wrong; and the session's lines that the player keeps in the log.
#include "dialogs/frame/GameMenu.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/MessagePanels.h"
#include "dialogs/messages/PauseControl.h"
#include "net/SessionLog.h"
#include "world/ScenarioSteps.h"

namespace {

void ReplaceMessageLog() {
    // The notices still open belong to the game this one replaces (a game
    // loaded from the in-game menu): they go with its log, and so do the
    // boxes that refused another game in its place.
    CMessagePanel::CloseAll();
    CloseRefusalBoxes();
    delete g_messageLogWindow;
    g_messageLogWindow = new CMessageLogWindow;
    delete g_pauseControl;
    g_pauseControl = new CPauseControl;
}

void TellPlayer(const std::string& text) {
    AddDatedLogLine(text);
}

const bool g_messageStepsRegistered = [] {
    g_scenarioSteps.replaceMessageLog = &ReplaceMessageLog;
    g_scenarioSteps.tellPlayer = &TellPlayer;
    g_sessionLog.addLine = &TellPlayer;
    return true;
}();

} // namespace
