/*
 * Fills the goal popups that open a game, end it and show its goals again, and decides what their
 * buttons and country lines do. Each BuildTexts sets the body, and the country list where there is
 * one, before LayOut, which measures both. A button handler posts the event that moves the game
 * on, if there is one, and returns DRAWABLE_DELETE_ME, which CGoalPopup::HandleEvent passes on to
 * its caller.
 */
#include "dialogs/missions/BriefingPopup.h"

#include <memory>

#include "dialogs/frame/HintPopup.h"
#include "dialogs/messages/GameMessages.h"
#include "engine/Config.h"
#include "engine/GameState.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "ui/widgets/MessageBox.h"
#include "world/MapView.h"
#include "world/Scenario.h"

namespace {

// The map mode that shows the countries' missions.
constexpr int32_t kMissionMapMode = 8;
// The message box's count-down of the mission information.
constexpr int32_t kMissionBoxCountdown = 666;

// A country line of the end or resume popup: in a mission game that
// country's mission, else its country window.
void ShowListedCountry(int32_t country, int32_t localCountry) {
    // Game type 3 is the mission game. The other types open the country window first and then
    // point it at the country, if the main screen has set that hook.
    if (g_gameType == 3) {
        ShowMissionInformation(country, localCountry);
        return;
    }
    ShowInfoWindow(WINDOW_COUNTRY);
    if (g_mainScreenHooks.showCountry)
        g_mainScreenHooks.showCountry(country);
}

} // namespace

CBriefingPopup::CBriefingPopup(int32_t country) : CGoalPopup(country) {}

void CBriefingPopup::BuildTexts(const std::string& key) {
    SetBody(BuildBriefingText(key));
    LayOut();
}

// Called after BuildTexts, so the layout has run without a button; CGoalPopup places it when it
// next handles an event or draws.
void CBriefingPopup::AddButton() {
    SetButton("BOX_BUTTON");
}

int CBriefingPopup::OnButton() {
    if (IsMultiplayerGame()) {
        // In a network game the button does not start the clock here: it tells this machine and
        // the others which slot is ready. Without a session the slot is given as 0.
        auto start = std::make_unique<COVDataEvent>(EVT_PLAYER_START, g_broadcastId);
        const int32_t slot = g_netSession ? g_netSession->m_localSlot : 0;
        start->Payload().Set(PlayerStartPayload::kSlot, static_cast<uint32_t>(slot));
        PostAndSendEventNow(std::move(start));
    } else {
        PostEventNow(std::make_unique<COVSimpleEvent>(EVT_START_GAME_TIMER, g_broadcastId));
    }
    if (g_config && g_config->GetWord(ConfigOffset::kShowHints) != 0)
        new CHintPopup; // the game frame's popup list owns it
    return DRAWABLE_DELETE_ME;
}

CGameEndPopup::CGameEndPopup(int32_t localCountry, int32_t winner)
    : CGoalPopup(localCountry), m_winner(winner) {}

void CGameEndPopup::BuildTexts() {
    SetBody(BuildGameEndText(GetCountry(), m_winner));
    // The list must be set before LayOut, which adds its lines to the height and makes one shield
    // for each entry.
    SetListed(ListGoalCountries(GetCountry()));
    LayOut();
}

void CGameEndPopup::AddButton() {
    SetButton("END_BUTTON");
}

int CGameEndPopup::OnButton() {
    // The event is posted on this machine and not sent, and carries the winner given to the
    // constructor. ShowGameEnd posts the same event itself when there is nobody to ask.
    auto winner = std::make_unique<COVDataEvent>(EVT_GAME_WINNER, g_broadcastId);
    winner->Payload().Set(GameWinnerPayload::kWinner, m_winner);
    PostEventNow(std::move(winner));
    return DRAWABLE_DELETE_ME;
}

void CGameEndPopup::OnCountryClicked(int32_t country) {
    ShowListedCountry(country, GetCountry());
}

CResumePopup::CResumePopup(int32_t localCountry) : CGoalPopup(localCountry) {}

void CResumePopup::BuildTexts(const std::string& key) {
    SetBody(BuildResumeText(key));
    SetListed(ListGoalCountries(GetCountry()));
    LayOut();
}

void CResumePopup::AddButton() {
    SetButton("RESUME_BUTTON");
}

int CResumePopup::OnButton() {
    // The game is already running, so closing the popup needs no event.
    return DRAWABLE_DELETE_ME;
}

void CResumePopup::OnCountryClicked(int32_t country) {
    ShowListedCountry(country, GetCountry());
}

void ShowMissionInformation(int32_t country, int32_t localCountry) {
    // The box enters the game frame's popup list, which owns it.
    new CMessageBox(g_textDatabase.GetText("MISSION_INFORMATION"),
                    BuildMissionInformation(country, localCountry), kMissionBoxCountdown);
    // The map is coloured for the listed country, not the local one, so it matches the mission
    // named in the box.
    RecolourMap(country, kMissionMapMode);
}
