#pragma once
// CLobbyScreen: what the host's and the client's lobby share. The chat area
// and its entry line, the ten front-end buttons, the shields of the chosen
// scenario with the panel of the chosen country, the victory-condition panel
// and the game options box, the lobby picture, and the handling of the
// lobby messages both ends read the same way: chat lines coloured by their
// sender, the victory condition and the game options with one green line per
// change. The session (g_netSession) holds the players and their countries.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/screens/FrontEndScreen.h"
#include "frontend/screens/GameOptionRows.h"
#include "frontend/screens/VictoryConditionPanel.h"
#include "net/PeerLog.h"

class CButton;
class CEditField;
class CGameOptionsBox;
class CScenarioInfoPanel;
class CShieldSelector;
class CSprite;
class CTextArea;

class CLobbyScreen : public CFrontEndScreen {
public:
    enum ButtonIndex : size_t {
        kInfo = 0,
        kVictory = 1,
        kOptions = 2,
        kStart = 3,
        kAccept = 4,
        kStrategy = 5,
        kBack = 6,
        kPanelBack = 7,
        kOptionsBack = 8,
        kCancel = 9,
    };
    // The longest chat line typed or shown.
    static constexpr size_t kChatLength = 256;
    // Lines the chat list keeps; the oldest go first.
    static constexpr size_t kChatLinesKept = 200;

    explicit CLobbyScreen(const char* backgroundFile, bool readOnlyVictory);
    ~CLobbyScreen() override;

    int32_t GetNextState() const override { return kStateStartGame; }
    std::string GetChosenFile() const override { return chosenFile; }

    // What the tests look at.
    CButton& Button(size_t index) const { return *buttons[index]; }
    CTextArea& ChatArea() const { return *chatArea; }
    CEditField& ChatField() const { return *chatField; }
    CShieldSelector* Selector() const { return shieldSelector.get(); }
    CScenarioInfoPanel* InfoPanel() const { return infoPanel.get(); }
    int32_t ChosenIndex() const { return chosenIndex; }
    bool VictoryOpen() const { return victoryOpen; }
    bool OptionsOpen() const { return optionsOpen; }
    int32_t VictoryType() const { return victoryType; }
    const CVictoryConditionPanel::Values& VictoryValues() const { return victoryValues; }
    // The text of the chat area's line (empty past the end) and its colour.
    std::string ChatLine(size_t index) const;
    uint16_t ChatLineColour(size_t index) const;

    // Every slot of the session holds a country and there are two or more.
    static bool EverySlotHasCountry(int32_t minimumSlots);

protected:
    // Appends a line of the colour to the chat area and scrolls to its end.
    void AddChatLine(const std::string& text, uint16_t colour);
    void AddGreenLine(const std::string& text);
    // A chat message: its line, white from this machine's slot, green from
    // the session (-1), yellow from anybody else.
    void ShowChat(const COVEvent& event);
    // The chat entry line: on Enter, "<name> : text" as a chat message from
    // the local slot, posted and sent. Answers kScreenHandled when it took
    // the message.
    int HandleChatField(COVEvent& event);
    // An "APPSET_VICTORY": stored, also as the game's settings, with a green
    // line, unless it repeats the current settings or names no known type.
    void ApplyVictory(const COVEvent& event);
    // The victory settings the lobby holds become the game's (g_gameType,
    // g_victoryEndYear, g_supremacyValue, g_deathmatchValue): the game
    // started from the lobby reads them, whatever an earlier game of this
    // run left there.
    void PublishVictory() const;
    // One green line when the option's word changed.
    void LogOptionChange(uint32_t newValue, uint32_t oldValue, size_t offset);
    // The local slot's country: stored and announced when it changes.
    void SetLocalCountry(int32_t number);
    int32_t LocalCountry() const;
    void MakeInfoPanel(int32_t index);
    // The chosen country forgotten: index -1, its panel gone, INFO up.
    void ForgetCountry();
    // The scenario's years and the victory panel set up for the file just
    // read (standard year = end year, supremacy 500, deathmatch 50).
    void ResetVictoryForFile();
    // Before the game starts from the chosen file: true when it can be
    // loaded; otherwise a green line says the game is damaged (or, when its
    // trial could not be made, that it could not be checked: that answer
    // is not remembered), and nothing else changes. A file that wants a
    // trial (GameFileWantsTrial, world/GameFileTrial.h: a saved game, a
    // file received from another machine, now or in an earlier session) is
    // tried once while it stays chosen and its tried copy is kept for the
    // start.
    bool ChosenFileLoads(bool received);
    // Enables or disables the buttons of the list as asked.
    void EnableButtons(std::initializer_list<size_t> list, bool on);
    // Draws the shared parts: the picture, the titles, the shields, the
    // panels, the chat, the five buttons.
    void DrawLobby(int32_t param, const char* noScenarioKey);

    CVictoryConditionPanel::FieldSlots editFields;
    CVictoryConditionPanel::Values victoryValues{};
    int32_t victoryType = 0;
    CVictoryConditionPanel::Values backupValues{};
    int32_t backupType = 0;
    CVictoryConditionPanel::Buttons buttons;
    std::string chosenFile;
    std::unique_ptr<CShieldSelector> shieldSelector;
    int32_t chosenIndex = -1;
    bool victoryOpen = false;
    bool optionsOpen = false;
    std::unique_ptr<CScenarioInfoPanel> infoPanel;
    std::unique_ptr<CVictoryConditionPanel> victoryPanel;
    std::unique_ptr<CGameOptionsBox> optionsBox;
    std::unique_ptr<CTextArea> chatArea;
    std::unique_ptr<CEditField> chatField;
    std::unique_ptr<CSprite> picture;
    // The chosen file's header says it is a saved game (read as it was
    // chosen: the header a selector points to is the last one read).
    bool chosenFileSaved = false;
    // The file ChosenFileLoads tried last, and its answer.
    std::string triedFile;
    bool triedFileLoads = false;
};
