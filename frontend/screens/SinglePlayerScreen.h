#pragma once
// CSinglePlayerScreen: front-end state 1. The player picks a scenario or a
// saved game from two file lists, a nation from the shields of that file,
// may change the victory conditions and the game options, and presses
// START. The screen hands on the chosen file (the controller keeps it), the
// nation (marked as played here in g_countryController) and the settings
// (already in the settings block and the world's victory settings). A log
// area under the lists reports each change in green.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontend/screens/FrontEndScreen.h"
#include "frontend/screens/VictoryConditionPanel.h"

class CButton;
class CEditField;
class CFileList;
class CGameOptionsBox;
class CLabelledControl;
class CScenarioInfoPanel;
class CShieldSelector;
class CTextArea;

// A nation's player-name entry, "<country name> : <player name>": the
// country part runs to the first blank, the player part begins three
// characters after it. False for an empty entry and for one without " : "
// right after its first blank.
bool SplitPlayerNameEntry(const std::string& entry, std::string& country, std::string& player);

class CSinglePlayerScreen : public CFrontEndScreen {
public:
    // The buttons, by index.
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
    static constexpr size_t kOptionWords = 14;

    explicit CSinglePlayerScreen(const char* backgroundFile);
    ~CSinglePlayerScreen() override;

    int HandleMessage(COVEvent& event) override;
    void Update(int32_t param) override;
    int32_t GetState() const override { return 1; }
    int32_t GetNextState() const override { return kStateStartGame; }
    std::string GetChosenFile() const override { return fileName; }

    // A line of the log when the value changed: the option's name and the
    // value's name joined by the two FECLI_HOSTSET texts. valueKeys: the
    // value names in value order; a value past them shows the nearest one.
    void LogOptionChange(uint32_t newValue, uint32_t oldValue, const char* const* valueKeys,
                         size_t valueCount, const char* optionKey);
    // Appends a green line to the log area and scrolls it down by lines.
    void AddLogLine(const std::string& text, int32_t scrollLines);

    // What the tests and the lobbies look at.
    CButton& Button(size_t index) const { return *buttons[index]; }
    CShieldSelector* Selector() const { return shieldSelector.get(); }
    CScenarioInfoPanel* InfoPanel() const { return infoPanel.get(); }
    CTextArea& LogArea() const { return *logArea; }
    CFileList& ScenarioList() const { return *fileLists[0]; }
    CFileList& SavedGameList() const { return *fileLists[1]; }
    CVictoryConditionPanel& VictoryPanel() const { return *victoryPanel; }
    int32_t ChosenNation() const { return chosenNation; }
    bool VictoryOpen() const { return victoryOpen; }
    bool OptionsOpen() const { return optionsOpen; }
    // The "NOFILE" box is up.
    bool ShowsMissingFile() const { return ShowsRefusal("NOFILE"); }
    // The "DAMAGEDSAVE" box is up: the chosen file cannot be loaded.
    bool ShowsDamagedFile() const { return ShowsRefusal("DAMAGEDSAVE"); }
    // The "UNCHECKEDSAVE" box is up: the chosen file could not be checked
    // (it stays offered).
    bool ShowsUncheckedFile() const { return ShowsRefusal("UNCHECKEDSAVE"); }

    CVictoryConditionPanel::FieldSlots editFields;
    CVictoryConditionPanel::Values victoryValues{};
    int32_t victoryType = 0;
    CVictoryConditionPanel::Values backupValues{};
    int32_t backupType = 0;
    std::array<std::unique_ptr<CFileList>, 4> fileLists;
    CVictoryConditionPanel::Buttons buttons;
    std::string fileName;

private:
    // The choice of a file's entry; answers 3.
    int ChooseFile(CLabelledControl& item);
    // The saved game's nation of the configured player (a number of 0:
    // none) preselected.
    void ChooseOwnNation(int32_t number);
    void MakeInfoPanel(int32_t index);
    void LogOptionChanges();
    int HandleButtons(COVEvent& event);
    int HandleVictoryAnswer();
    // START: the file must still be there.
    bool ChosenFileExists() const;
    // The chosen file is gone (a received copy refused): its entry leaves
    // its list and nothing is chosen.
    void ForgetChosenFile();
    bool ShowsRefusal(std::string_view key) const { return refusalBox && refusalKey == key; }

    std::unique_ptr<CShieldSelector> shieldSelector;
    CLabelledControl* chosenItem = nullptr;
    int32_t chosenNation = -1;
    bool victoryOpen = false;
    bool optionsOpen = false;
    std::unique_ptr<CScenarioInfoPanel> infoPanel;
    std::unique_ptr<CVictoryConditionPanel> victoryPanel;
    std::unique_ptr<CGameOptionsBox> optionsBox;
    std::unique_ptr<CTextArea> logArea;
    std::array<uint32_t, kOptionWords> optionsSnapshot{};
    // The box that says why the start was refused (its text key
    // refusalKey: "NOFILE", "DAMAGEDSAVE" or "UNCHECKEDSAVE"), while it is
    // shown; the screen's own, in no popup list.
    std::unique_ptr<class CMessageBox> refusalBox;
    void ShowRefusal(const char* key);
    std::string refusalKey;
};
