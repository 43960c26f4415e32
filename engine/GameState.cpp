/*
 * Forwards each question about the running game to the function its owner has entered in
 * g_gameState, with a fixed answer while the entry is null. The yes-or-no questions share Ask for
 * this.
 */
#include "engine/GameState.h"

GameStateHooks g_gameState;

namespace {

// The owner's answer; false while no owner has filled the entry.
bool Ask(bool (*question)()) {
    return question && question();
}

} // namespace

bool IsGameRunning() {
    return Ask(g_gameState.isGameRunning);
}

bool IsGameStarted() {
    return Ask(g_gameState.isGameStarted);
}

bool IsWaitingForStart() {
    return Ask(g_gameState.isWaitingForStart);
}

void EndWaitingForStart() {
    // Without an owner there is no wait to clear, so the call does nothing.
    if (g_gameState.endWaitingForStart)
        g_gameState.endWaitingForStart();
}

CDate GetScenarioStartDate() {
    return g_gameState.scenarioStartDate ? g_gameState.scenarioStartDate() : CDate();
}

bool IsGamePaused() {
    return Ask(g_gameState.isPaused);
}

bool IsWaitingForPlayers() {
    return Ask(g_gameState.isWaitingForPlayers);
}

bool IsInFrontEnd() {
    return Ask(g_gameState.isInFrontEnd);
}

bool HasFrontEnd() {
    return Ask(g_gameState.hasFrontEnd);
}

bool IsMultiplayerGame() {
    return Ask(g_gameState.isMultiplayerGame);
}
