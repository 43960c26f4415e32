// The popups that frame a game take their places in the game: the briefing
// is the scenario's last start-up step, the end popup the game server's
// answer to the end of the game.
#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "dialogs/frame/GameWindows.h"
#include "dialogs/missions/BriefingPopup.h"
#include "gamescreen/MainScreen.h"
#include "military/server/GameServer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/PopupHost.h"
#include "world/ScenarioSteps.h"

namespace {

int32_t LocalCountry() {
    for (size_t number = 0; number < g_countryController.size(); ++number)
        if (g_countryController[number] == 1)
            return static_cast<int32_t>(number);
    return -1;
}

// A popup needs the game frame's popup layer and a player at this machine
// to be answered; without them the game goes on as its button would.
bool CanAsk() {
    return HasPopupLayer() && LocalCountry() >= 0;
}

void ShowBriefing(const char* key) {
    if (!CanAsk()) {
        PostEventNow(std::make_unique<COVSimpleEvent>(EVT_START_GAME_TIMER, g_broadcastId));
        return;
    }
    // What stands open as the game opens (none of a game it replaced).
    if (platform::TraceOn())
        platform::Trace("open at the briefing: " + OpenGameWindowsText());
    // The game frame's popup list owns it.
    auto* briefing = new CBriefingPopup(LocalCountry());
    briefing->BuildTexts(key ? key : "");
    briefing->AddButton();
    // Whose briefing it is and its closing line (the game's end).
    platform::Trace(std::string("briefing ") +
                    GetCountryTag(static_cast<uint32_t>(LocalCountry())) + ": " +
                    briefing->GetPieces()[3]);
}

void ShowGameEnd(uint32_t winner) {
    const auto winnerNumber = static_cast<int32_t>(winner);
    if (!CanAsk()) {
        auto named = std::make_unique<COVDataEvent>(EVT_GAME_WINNER, g_broadcastId);
        named->Payload().Set(GameWinnerPayload::kWinner, winnerNumber);
        PostEventNow(std::move(named));
        return;
    }
    // A command menu left open would take the popup's first click (the
    // game frame offers input to the menu first) only to close itself.
    if (platform::TraceOn())
        platform::Trace("open at the end popup: " + OpenGameWindowsText());
    if (g_mainScreen)
        g_mainScreen->CloseMapMenu();
    auto* end = new CGameEndPopup(LocalCountry(), winnerNumber);
    end->BuildTexts();
    end->AddButton();
}

const bool g_registered = [] {
    g_scenarioSteps.showBriefing = &ShowBriefing;
    g_gameServerHooks.gameEnd = &ShowGameEnd;
    return true;
}();

} // namespace
