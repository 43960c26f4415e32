#pragma once
// The running game and the small game-state queries the whole program asks.
#include <cstdint>
#include <memory>
#include <string>

#include "data/ScenarioHeader.h"
#include "engine/Date.h"
#include "engine/GameState.h"
#include "net/Session.h"

class COVEvent;

class CSprite;

class CScenario {
public:
    // A scenario object that runs no start-up (tests, and the main loop
    // before it names the file).
    CScenario();
    // Stores the seed, clears the requests, takes the file name and runs
    // the whole start-up (Init).
    CScenario(const std::string& file, uint32_t seedValue);
    // Shuts a started scenario down.
    virtual ~CScenario();
    CScenario(const CScenario&) = delete;
    CScenario& operator=(const CScenario&) = delete;

    // Builds the running game from the file: the steps run in their fixed
    // order, those of the layers above through g_scenarioSteps. Scenario
    // errors are reported (critical-error box); the answer is always true.
    bool Init();
    // Tears down what Init built, in its fixed order. True.
    bool Shutdown();

    // True when the current scenario information says "tutorial".
    static bool IsTutorial();
    // The game clock's date.
    static CDate GetGameDate();
    // Copies the name (cut to 255 characters) into fileName; answers the
    // bytes copied with the terminating zero.
    uint32_t SetFileName(const std::string& name);

    // Takes every broadcast message while a game runs: EVT_GAME_STARTED sets
    // gameStarted and sums the centres of trade, EVT_GAME_END sets
    // gameEnded, the year runs the centres' yearly update and the month
    // their monthly update and sums. Answers EVENT_NOT_HANDLED.
    virtual int HandleMessage(COVEvent& event);

    // True when a multiplayer session is open and has more than one player.
    static bool IsMultiplayerGame();

    // Once per pass of the main loop: carries out a requested save (first)
    // and a requested reload, then clears both requests. A failed save is
    // reported to the player and the game goes on; the old file stays. A
    // reload starts from the chosen file only when it can take the running
    // game's place (GameFileLoads, world/GameFileTrial.h) and offers the
    // player here a nation (nationOfChosenGame, world/ScenarioSteps.h);
    // otherwise the player is told (damagedGame, noNationInGame) and the
    // running game goes on untouched. The file starts with that nation and
    // its own victory condition and options (takeChosenGame).
    void ProcessRequests();

    // The random seed the fantasy start draws from.
    uint32_t seed = 0;
    // The number of the winning country, 0 while the game is undecided.
    uint32_t winner = 0;
    uint8_t reloadRequested = 0;
    uint8_t saveRequested = 0;
    // A save the player asked for by name (the in-game menu, the console):
    // the file is written at the next ProcessRequests, and once it is,
    // normalSave stays set for a few frames so that the game screen tells
    // the player the game was saved.
    void RequestNormalSave(const std::string& file);
    uint8_t normalSave = 0;
    static constexpr int32_t kNormalSaveFrames = 120;
    // Set by the player's screen: the game frame stops drawing.
    uint8_t stopDrawing = 0;
    // True from a finished Init until Shutdown.
    bool IsStarted() const { return m_started; }

    // 1 once the game-started message has reached the scenario; from then on
    // broadcast messages also reach the map, the globals, the game frame and
    // the countries.
    uint8_t gameStarted = 0;
    // 1 once the game-end message has reached the scenario.
    uint8_t gameEnded = 0;
    // 1 when the player at this machine gave up the game (the game screen
    // sets it before the game-end message).
    uint8_t surrendered = 0;
    // 1 from the first step of start-up until the start-game-timer message
    // has run; while it is set the game clock does not resume.
    uint8_t waitingForStart = 0;
    // The scenario or saved-game file being played (its game path).
    std::string fileName;

private:
    uint8_t m_normalSavePending = 0;
    int32_t m_normalSaveFrames = 0;
    // Steps 15 and 22 of the start-up: the end of the game and the start
    // message.
    void ScheduleGameEnd();
    void StartGameMessage();
    // Steps 23 and 24: new native values for every province.
    void FantasyStart();

    // The reload of ProcessRequests.
    void Reload();

    std::unique_ptr<CSprite> m_sprite;
    bool m_started = false;
    // The file the running game was read from (fileName at the last Init):
    // a request names the next one in fileName before the reload.
    std::string m_readFrom;
};

// Writes the running game to the file (the scenario's file name becomes
// it). True when every byte was written; on failure the old file stays.
bool SaveGame(CScenario& scenario, const std::string& name);

// Checks the world just read: each finding goes to the debug trace and to
// "log.txt"; when there was one, the critical-error box says so and names
// that file. Answers the number of findings.
int32_t ValidateScenario();

// Before the front end loads a saved game: the country table is emptied and
// every province forgets who discovered it.
void ResetWorldForLoad();

// The scenario's end date (the game-wide globals').
CDate GetScenarioEndDate();
// The day the game ends: the scenario's end date; a standard game ends in
// the chosen end year.
CDate GetGameEndDate();

// The running game; null between games.
extern std::unique_ptr<CScenario> g_scenario;

// The running game's type: 1 victory game, 2 deathmatch, 3 scenario with
// missions, any other value a standard game.
extern int32_t g_gameType;

// The victory settings the set-up chose beside the game type: the last
// year of a standard game, the victory-point mark of a supremacy game and
// the mark of a deathmatch; the end checks read these.
extern int32_t g_victoryEndYear;
extern int32_t g_supremacyValue;
extern int32_t g_deathmatchValue;
// Their values before any set-up has chosen.
constexpr int32_t kDefaultVictoryEndYear = kStandardEndYear;
constexpr int32_t kDefaultSupremacyValue = 500;
constexpr int32_t kDefaultDeathmatchValue = 50;

// 1 from the end of scenario start-up until its shutdown. Not the
// scenario's gameStarted: that one is set only when the game-started message
// reaches the scenario, which takes broadcast messages only once this is set.
extern uint8_t g_gameStarted;

// IsGameRunning: true when the front end is not active and a scenario has
// been started (g_gameStarted); GetScenarioStartDate: the game-wide
// globals' start date. Both are answered here through g_gameState.

// IsHost (net/Session.h, included here for the scenario's callers): true
// when this machine runs the authoritative game logic.
