// The end of the game as the player's machine sees it: who wins at the end
// date or at a victory threshold, a surrender, and the victory or defeat
// screen.
#include <memory>

#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "gamescreen/ScreenShellHooks.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/Scenario.h"

constinit ScreenShellHooks g_screenShellHooks;

namespace {

// Victory points that win a victory game; the score that wins a deathmatch.
constexpr int32_t kVictoryPointsToWin = 500;
constexpr int32_t kScoreToWin = 50;
// The lowest value the leader search starts from.
constexpr int32_t kLowestVictoryPoints = -2000;
// The country slots that may win.
constexpr uint32_t kFirstCountry = 1;
constexpr uint32_t kLastCountry = 98;
// The front end's end screens; a mission game's number on a victory.
constexpr int32_t kVictoryState = 7;
constexpr int32_t kDefeatState = 8;
constexpr int32_t kMissionVictoryNumber = 7;

template <class Score> int32_t Leader(int32_t start, Score score) {
    int32_t best = -1;
    int32_t bestValue = start;
    for (uint32_t number = kFirstCountry; number <= kLastCountry; ++number) {
        const CCountry* country = g_countries[number];
        if (!country)
            continue;
        const int32_t value = score(*country);
        // Strictly higher: a tie keeps the lower number.
        if (best < 0 || value > bestValue) {
            best = static_cast<int32_t>(number);
            bestValue = value;
        }
    }
    return best;
}

int32_t WholePoints(const CCountry& country) {
    return static_cast<int32_t>(country.m_vp);
}

} // namespace

int32_t CMainScreen::DeathmatchScoreOf(const CCountry& country) {
    return static_cast<int32_t>(country.m_ownedProvinces.GetCount());
}

int32_t CMainScreen::LeaderByVictoryPoints() {
    return Leader(kLowestVictoryPoints, WholePoints);
}

int32_t CMainScreen::LeaderByScore() {
    return Leader(0, DeathmatchScoreOf);
}

void CMainScreen::SendGameWinner(int32_t country) {
    auto event = std::make_unique<COVDataEvent>(EVT_GAME_OVER, g_timerDateId);
    event->Payload().Set(GameEndPayload::kResult, static_cast<uint32_t>(country));
    event->Payload().Set(GameEndPayload::kFlag, uint8_t{1});
    PostAndSendEventNow(std::move(event));
}

void CMainScreen::DecideWinnerAtEnd() {
    const bool surrendered = g_scenario && g_scenario->surrendered;
    // A guest told that its host is gone waits for no word of the winner
    // from it: its game ends here as one ended early.
    const bool hostGone = !IsHost() && g_netSession && g_netSession->HostLostTold();
    if (!surrendered && !hostGone && CScenario::GetGameDate().IsNotBefore(GetGameEndDate())) {
        if (!IsHost() || gameEndSent)
            return;
        SendGameWinner(LeaderByVictoryPoints());
        gameEndSent = 1;
        return;
    }
    // Ended early: this machine alone learns that nobody won, unless the
    // player leaves a tutorial whose lessons all went through.
    auto winner = std::make_unique<COVDataEvent>(EVT_GAME_WINNER, g_broadcastId);
    winner->Payload().Set(GameWinnerPayload::kWinner,
                          LessonsComplete() ? static_cast<int32_t>(GetNumber()) : -1);
    PostEventNow(std::move(winner));
}

void CMainScreen::CheckVictoryThreshold() {
    if (!IsHost() || gameEndSent)
        return;
    int32_t leader = -1;
    if (g_gameType == 1) {
        leader = LeaderByVictoryPoints();
        if (leader < 0 ||
            WholePoints(*g_countries[static_cast<size_t>(leader)]) < kVictoryPointsToWin)
            return;
    } else if (g_gameType == 2) {
        leader = LeaderByScore();
        if (leader < 0 ||
            DeathmatchScoreOf(*g_countries[static_cast<size_t>(leader)]) < kScoreToWin)
            return;
    } else {
        return;
    }
    SendGameWinner(leader);
    gameEndSent = 1;
}

int CMainScreen::OnSurrender(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    if (event.GetType() != EVT_UNNAMED_305 || !payload.Holds(KeyedAnswerPayload::kParameter))
        return EVENT_NOT_HANDLED;
    const uint32_t parameter = payload.Get(KeyedAnswerPayload::kParameter);
    if (parameter == kHostLostAnswer) {
        // Without its host the game cannot go on: it ends here alone.
        ExecuteEvent(std::make_unique<COVSimpleEvent>(EVT_GAME_END, g_broadcastId));
        return EVENT_CONSUMED;
    }
    if (parameter != 0)
        return EVENT_NOT_HANDLED;
    if (g_scenario)
        g_scenario->surrendered = 1;
    auto end = std::make_unique<COVSimpleEvent>(EVT_GAME_END, g_broadcastId);
    if (IsSessionActive() && IsSessionHost())
        ExecuteAndSendEvent(std::move(end));
    else
        ExecuteEvent(std::move(end));
    return EVENT_CONSUMED;
}

void CMainScreen::ShowGameEnd() {
    const bool missions = g_gameType == 3;
    const std::string format = g_textDatabase.GetText(missions ? "GAME_MISSION" : "GAME_NORMAL");
    const auto number = static_cast<int32_t>(GetNumber());
    const bool won = g_scenario && static_cast<int32_t>(g_scenario->winner) == number;
    int32_t state = kDefeatState;
    std::string text;
    if (won) {
        const int32_t value = missions ? kMissionVictoryNumber : WholePoints(*this);
        text = FormatDataText(format, {value, g_textDatabase.GetText("GAME_WON")});
        state = kVictoryState;
    } else {
        int32_t value = WholePoints(*this);
        if (missions)
            value = g_screenShellHooks.completedMissions
                        ? g_screenShellHooks.completedMissions(number)
                        : 0;
        text = FormatDataText(format, {value, g_textDatabase.GetText("GAME_LOST")});
        if (g_scenario && g_scenario->surrendered)
            text = g_textDatabase.GetText("GAME_SURRENDER");
    }
    if (g_screenShellHooks.showEndScreen)
        g_screenShellHooks.showEndScreen(state, text, number);
}
