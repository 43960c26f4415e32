#pragma once
// The popups that frame a game:
// - CBriefingPopup opens when a scenario starts: the country's shield, the
//   scenario's header and introduction and the goal of the chosen victory
//   type; its button starts the game clock (and opens the hints when the
//   player keeps them on);
// - CGameEndPopup opens when the game is decided: won or lost, the leading
//   countries; its button names the winner to the game;
// - CResumePopup shows the goals of the running game again.
// Each is made, given its texts (BuildTexts) and its button (AddButton) in
// that order.
#include <cstdint>
#include <string>

#include "dialogs/missions/GoalPopup.h"

class CBriefingPopup : public CGoalPopup {
public:
    explicit CBriefingPopup(int32_t country);
    // The texts of the key of the game type ("STANDARDGAME" ...) with the
    // goal of the victory type; lays the popup out.
    void BuildTexts(const std::string& key);
    void AddButton();

protected:
    // Single player: "_COVEVT_START_GAME_TIMER_" posted; a network game:
    // "_COVEVT_PLAYER_START_" with this machine's slot posted and sent.
    // Then the hint popup when the hints are on.
    int OnButton() override;
};

class CGameEndPopup : public CGoalPopup {
public:
    CGameEndPopup(int32_t localCountry, int32_t winner);
    void BuildTexts();
    void AddButton();

    int32_t GetWinner() const { return m_winner; }

protected:
    // "_COVEVT_GAME_WINNER_" with the winner, posted at once.
    int OnButton() override;
    // In a mission game the country's "Mission Information".
    void OnCountryClicked(int32_t country) override;

private:
    int32_t m_winner = -1;
};

class CResumePopup : public CGoalPopup {
public:
    explicit CResumePopup(int32_t localCountry);
    // The key by the game type: ResumeKey (g_gameType).
    void BuildTexts(const std::string& key);
    void AddButton();

protected:
    int OnButton() override;
    void OnCountryClicked(int32_t country) override;
};

// The "Mission Information" box of a listed country in a mission game; the
// map coloured for that country's mission.
void ShowMissionInformation(int32_t country, int32_t localCountry);
