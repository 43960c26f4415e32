#pragma once
// CClientLobbyScreen: front-end state 5, the lobby of a player who joined
// another machine's network game. It shows the players and their countries,
// takes the scenario, the victory condition and the game options the host
// announces (asking the host for a file it lacks or holds in another form),
// lets the player wish for a country of the scenario and chat, and starts
// the game with START (the game then waits for the host's start) or when
// the host starts it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frontend/lobby/LobbyScreen.h"
#include "frontend/lobby/SaveGameTransfer.h"
#include "platform/Files.h"

class CClientLobbyScreen : public CLobbyScreen {
public:
    explicit CClientLobbyScreen(const char* backgroundFile);
    ~CClientLobbyScreen() override;

    int HandleMessage(COVEvent& event) override;
    void Update(int32_t param) override;
    int32_t GetState() const override { return 5; }

    const CSaveGameReceiver& Receiver() const { return *receiver; }
    // The text shown for the slot's country in the player list: the
    // download's percentage on the local row while a file arrives, the
    // country's name, or the no-country text.
    std::string CountryText(int32_t slot) const;
    // How many whole files this lobby has digested to compare them with the
    // host's announcements.
    size_t DigestsMade() const { return digestsMade; }

private:
    // Steps 1 to 7 of a message, in their order.
    int HandleMessageInOrder(COVEvent& event);
    void RefreshStart();
    int HandleLobbyMessage(COVEvent& event);
    void HandleScenario(const COVEvent& event);
    void HandleCountry(const COVEvent& event);
    void HandleOptions(const COVEvent& event);
    // The file is here as announced: its shields and settings.
    void TakeScenario(const std::string& name);
    int HandleButtons(COVEvent& event);
    // START may be pressed: the scenario is here, and every player of the
    // session has a country, this machine's own among them (picked here or
    // given by the host).
    bool CanStart() const;
    // Into the game with the chosen country.
    int Start();
    // Leaves the lobby backwards with the session closed.
    int Leave();
    // The chosen file is the one this lobby received from the host.
    bool ChosenFileReceived() const;
    // The host's start: into the game with the chosen file, or out of the
    // session when it cannot be loaded here.
    int StartWithHost();
    // A lobby made as the player is back from a game of its own START that
    // the host's changes undid (the session says so): the host's settings as
    // the session noted them, the line that says why, the country the host
    // holds for this player, and the host's start if it came meanwhile.
    void TakeHostSettingsAgain();
    // The file holds the announced length and digest from the start value.
    bool MatchesAnnounced(const std::string& path, uint32_t start, uint32_t size, uint32_t digest);

    struct DigestedFile {
        platform::FileStamp stamp;
        uint32_t start = 0;
        uint32_t digest = 0;
    };

    std::unique_ptr<CSaveGameReceiver> receiver;
    // The files found to be an announced one, by path.
    std::map<std::string, DigestedFile> digested;
    size_t digestsMade = 0;
    bool takingAgain = false;
};
