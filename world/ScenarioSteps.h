#pragma once
// The steps of a scenario's start-up and shutdown that belong to the layers
// above the world: the countries, the host's servers, the screens. The
// scenario runs every step in its fixed order; the owner of each step fills
// its entry once, by a static registration. An entry that is still null is
// a step with nothing to do (a program without that layer).
#include <cstdint>
#include <string>

class ScenarioInfo;

struct ScenarioStepHooks {
    // The first step of every game's start (a new game, a saved game, a
    // game loaded in play; alone, hosted or joined): what an earlier game
    // of the program left behind beside the world that the file is read
    // into (the sequences of this machine's own rolls, the console's
    // switches) is put back as a fresh program has it, so that the game
    // starts as the first game of a fresh program given the same file,
    // options and seed.
    void (*forgetEarlierGames)() = nullptr;
    // The loading screen: made on the first call, its progress (0..100) and
    // the caption of the text key set and drawn; closed by loadingDone.
    void (*loadingProgress)(int32_t percent, const char* captionKey) = nullptr;
    void (*loadingDone)() = nullptr;
    // Empties the country table (before a scenario is read).
    void (*clearCountryTable)() = nullptr;
    // Makes the host's request dispatcher and servers and the console, in
    // their order.
    void (*createHostServers)() = nullptr;
    // Makes the console, when there is none yet (dialogs).
    void (*createConsole)() = nullptr;
    // Deletes the host's servers in their order: the first part before the
    // scheduler is emptied, the second after it.
    void (*deleteServersBeforeScheduler)() = nullptr;
    void (*deleteServersAfterScheduler)() = nullptr;
    // Replaces the message log window with a new, empty one.
    void (*replaceMessageLog)() = nullptr;
    // A saved game has been read: the offers it holds that wait for an
    // answer are declined. The answer of each waits where no saved game
    // keeps it (the letter on a player's screen with its time, a computer
    // player's turn), so that a loaded offer would stand for good.
    void (*declineSavedOffers)() = nullptr;
    // A saved game has been read and the clock stands at its day: on the
    // host, the armies, fleets and trading posts it holds without a name
    // were made that day, and the names chosen for them (due the next day)
    // waited where no saved game keeps them; they are chosen and posted
    // again, as their making did.
    void (*nameUnnamedOfSavedGame)() = nullptr;
    // A saved game has been read and the clock stands at its day: the
    // reigning monarchs' historical events due after that day waited in the
    // queue, which no saved game keeps; the machines that carry them out
    // post them again.
    void (*postMonarchEventsOfSavedGame)() = nullptr;
    // A saved game has been read and the clock stands at its day: on the
    // host, the replacement requests of the reigning monarchs the game drew
    // waited in the queue, which no saved game keeps; they are posted again
    // for the ends of their reigns.
    void (*succeedDrawnMonarchsOfSavedGame)() = nullptr;
    // Derives the countries' relation flags from the treaties.
    void (*rebuildDiplomaticStatus)() = nullptr;
    // Makes the country of the number when the file did not.
    void (*createCountryIfMissing)(uint32_t number) = nullptr;
    // The number of the first country played by the human at this machine
    // (controller kind 1), -1 when none.
    int32_t (*localPlayerCountry)() = nullptr;
    // The tag of the country number (for reports), null when none.
    const char* (*countryTag)(int32_t number) = nullptr;
    // The state religion of the country of the number, -1 when none.
    int32_t (*stateReligionOf)(int32_t number) = nullptr;
    // The country of the number's capital province id, 0 when none.
    int32_t (*capitalOf)(int32_t number) = nullptr;
    // The route arrows' picture.
    void (*loadMapArrows)() = nullptr;
    void (*freeMapArrows)() = nullptr;
    // The year book kept for runs without a main screen forgets the game
    // before (its yearly samples), before a game is read.
    void (*clearKeptYearBook)() = nullptr;
    // Resets the dates of the historical events.
    void (*resetEventDates)() = nullptr;
    // The briefing popup for the player's country, its texts from the key.
    void (*showBriefing)(const char* gameTypeKey) = nullptr;
    // Every country releases its game state (shutdown).
    void (*releaseCountries)() = nullptr;
    // The game's missions are deleted (shutdown).
    void (*releaseMissions)() = nullptr;
    // The computer player forgets its listeners (shutdown).
    void (*clearAIListeners)() = nullptr;
    // Tells the player at this machine (a failed save).
    void (*tellPlayer)(const std::string& text) = nullptr;
    // A game chosen to replace the running one could not be read whole; the
    // running game has been taken back. Tells the player, naming the file.
    void (*damagedGame)(const std::string& file) = nullptr;
    // A game chosen to replace the running one could not be checked (its
    // trial could not be made); the running game goes on. Tells the
    // player, naming the file.
    void (*uncheckedGame)(const std::string& file) = nullptr;
    // A game chosen to replace the running one (the in-game menu's Load,
    // the console's load) starts as the set-up starts the same file chosen
    // and started at once. nationOfChosenGame: the nation the player at this
    // machine leads in the game whose header is given (read apart from the
    // running game), 0 when it offers him none. takeChosenGame, once the
    // running game is shut down: that nation is marked as played here and
    // the file's victory condition and options are taken.
    int32_t (*nationOfChosenGame)(const ScenarioInfo& header) = nullptr;
    void (*takeChosenGame)(const ScenarioInfo& header, int32_t nation) = nullptr;
    // Closes every window, popup, hint and menu of the running game (the
    // game frame's one closing road), before a chosen game replaces it.
    void (*closeGameWindows)() = nullptr;
    // The seed of a game chosen to replace the running one, drawn as the
    // set-up draws the seed of the game it starts; its trial and its start
    // take it (without this step the running game's seed).
    uint32_t (*seedOfChosenGame)() = nullptr;
    // A game chosen to replace the running one offers no nation to the
    // player at this machine; the running game goes on. Tells the player,
    // naming the file, what can be done with it: a saved game (savedGame)
    // or a scenario.
    void (*noNationInGame)(const std::string& file, bool savedGame) = nullptr;
    // The chosen end year of a standard game (1792 unless the set-up
    // changed it).
    int32_t (*standardEndYear)() = nullptr;
};

// Constant-initialised (all null) before any static registration runs.
extern ScenarioStepHooks g_scenarioSteps;
