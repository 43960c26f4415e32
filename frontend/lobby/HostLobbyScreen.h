#pragma once
// CHostLobbyScreen: front-end state 6, the lobby of the machine that hosts a
// network game. The host picks the scenario or saved game from one list,
// its own country from the shields, the game options and the victory
// condition, chats, may ban a player, and starts the game once every player
// holds a country. It is the host's end of the lobby exchange: it announces
// the file, the victory condition and the options, answers the players'
// country wishes (a country held by another slot is refused, none is always
// accepted) and sends the file to a player that lacks it.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "frontend/lobby/LobbyScreen.h"
#include "frontend/lobby/SaveGameTransfer.h"

class CFileList;
class CLabelledControl;
class CProgressBar;

class CHostLobbyScreen : public CLobbyScreen {
public:
    explicit CHostLobbyScreen(const char* backgroundFile);
    ~CHostLobbyScreen() override;

    int HandleMessage(COVEvent& event) override;
    void Update(int32_t param) override;
    int32_t GetState() const override { return 6; }

    // What the tests look at.
    CFileList& FileList() const { return *fileList; }
    CTextArea& PlayersList() const { return *playersList; }
    CButton& BanButton() const { return *banButton; }
    int32_t SelectedSlot() const { return selectedSlot; }
    const CSaveGameSenders& Senders() const { return senders; }

private:
    int HandleMessageInOrder(COVEvent& event);
    // START, once every slot holds a country and no panel is open.
    void RefreshStart();
    int HandleLobbyMessage(COVEvent& event);
    // A player's wish for a country.
    void HandleCountryWish(const COVEvent& event);
    int HandleButtons(COVEvent& event);
    int HandleVictoryAnswer();
    int ChooseFile(CLabelledControl& item);
    // The saved game's country of the host's player name preselected.
    void ApplySavedPlayerText(const std::string& entry);
    void SendSettings();
    // Drops the guests whose games wait for a start of this host's that
    // failed.
    void DropStartedGuests();
    // The player's country wish came from its lobby: a START of its own
    // undone is told.
    void NoteStartUndone(uint32_t player, int32_t slotIndex);
    void RebuildPlayers();
    int HandlePlayersList(COVEvent& event);

    std::unique_ptr<CFileList> fileList;
    std::unique_ptr<CTextArea> playersList;
    std::unique_ptr<CButton> banButton;
    std::unique_ptr<CProgressBar> bar;
    std::array<uint32_t, 14> optionsCopy{};
    CSaveGameSenders senders;
    int32_t selectedSlot = -1;
    // The players that reported ready from a game started in their own
    // lobby, before this host's start.
    std::set<uint32_t> startedGuests;
};
