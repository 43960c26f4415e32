/*
 * Runs the single-player set-up: the player picks a file, then a nation, may change victory terms
 * and options, and starts. Choosing a file builds a shield selector, which loads the global
 * header; choosing a shield builds an information panel from that header. Events go through a
 * fixed chain in which the first part that answers ends the handling, and two flags, of which at
 * most one is set, say whether the victory or options box is open. START checks the file before it
 * hands the chosen nation and victory terms to the game.
 */
#include "frontend/screens/SinglePlayerScreen.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryMarks.h"
#include "country/core/CountryTags.h"
#include "data/ScenarioHeader.h"
#include "engine/Colours.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/Display.h"
#include "engine/File.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/ChosenGame.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/GameOptionRows.h"
#include "frontend/screens/GameOptionsBox.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "frontend/widgets/FileList.h"
#include "frontend/widgets/LabelledControl.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/MousePosition.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonLabel.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/WidgetEvents.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr const char* kButtonPicture = "GFX\\interface\\frontend\\btn_frontend.bmp";
constexpr const char* kBoldFont = "gfx\\fonts\\garamond14bold.bmp";
constexpr const char* kPlainFont = "gfx\\fonts\\garamond14.bmp";
constexpr const char* kTitleFont = "gfx\\fonts\\garamond20bold.bmp";
constexpr const char* kScenarioFolder = "scenarios";
constexpr const char* kSavedGameFolder = "scenarios\\save games";
// The box that says why START was refused stays until OK (its countdown,
// in units of about a second, runs out only after some minutes).
constexpr int32_t kRefusalTimeout = 666;
// Entry i labels buttons[i], so the order must follow the button constants of the class.
constexpr const char* kLabelKeys[10] = {
    "FEBTN_INFO",     "FEBTN_VICTORY", "FEBTN_OPTIONS", "FEBTN_START", "FEBTN_ACCEPT",
    "FEBTN_STRATEGY", "FEBTN_BACK",    "FEBTN_BACK",    "FEBTN_BACK",  "FEBTN_CANCEL"};
// The buttons Update draws itself; the others are handed to the panels and stay parked until one
// of them places them.
constexpr size_t kScreenButtons[5] = {CSinglePlayerScreen::kInfo, CSinglePlayerScreen::kVictory,
                                      CSinglePlayerScreen::kOptions, CSinglePlayerScreen::kStart,
                                      CSinglePlayerScreen::kBack};
constexpr int32_t kLogLineWidth = 346;
constexpr int32_t kSupremacyType = 1;

// Turns a setting's byte offset into its place in the snapshot: 8 bytes past kAggressiveness is
// index 2. The offset must not lie before kAggressiveness, as the unsigned subtraction would wrap.
size_t SnapshotIndex(size_t offset) {
    return (offset - ConfigOffset::kAggressiveness) / 4;
}

uint32_t ConfigWord(size_t offset) {
    return g_config ? g_config->GetWord(offset) : 0;
}

// The end year of a standard game reaches the scenario through its step.
const bool g_endYearRegistered = [] {
    // Runs while the program's statics are initialised; the bool exists only to make that happen.
    // The inner function reads g_victoryEndYear when it is called, so it returns the year chosen
    // by then.
    g_scenarioSteps.standardEndYear = [] { return g_victoryEndYear; };
    return true;
}();

} // namespace

CSinglePlayerScreen::CSinglePlayerScreen(const char* backgroundFile)
    : CFrontEndScreen(backgroundFile) {
    // 1. and 2. The ten buttons, each with its own labelled picture.
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto button = std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1));
        // Ten buttons load the same picture and the label is drawn into the image, so each needs a
        // copy of its own first.
        button->MakeImagePrivate();
        RenderButtonLabel(kLabelKeys[i], *button, kBoldFont);
        button->SetDestination(g_screen.get());
        // All start off the screen. The five main ones are placed below, and the rest wait there
        // for their panel.
        button->SetPosition(-100, -100);
        buttons[i] = std::move(button);
    }
    buttons[kInfo]->SetPosition(642, 367);
    buttons[kVictory]->SetPosition(642, 412);
    buttons[kOptions]->SetPosition(642, 458);
    buttons[kBack]->SetPosition(642, 504);
    buttons[kStart]->SetPosition(642, 552);

    // 3. The two file lists.
    CFont* listFont = g_fonts.Find(kBoldFont);
    // The upper list spans y 110 to 330, which leaves room for the saved games heading at 390
    // above the lower list at 420.
    const struct {
        int32_t height;
        int32_t y;
        const char* folder;
    } lists[2] = {{220, 110, kScenarioFolder}, {142, 420, kSavedGameFolder}};
    for (size_t i = 0; i < 2; ++i) {
        auto list = std::make_unique<CFileList>(134, lists[i].height, 1, listFont);
        list->SetPosition(36, lists[i].y);
        list->AddFiles(lists[i].folder, "ovg");
        // The files received from other machines stand with the saved
        // games: each is tried whenever it is chosen.
        if (i == 1)
            list->AddFiles(kReceivedGamesFolder, "ovg");
        list->ScrollToTop();
        fileLists[i] = std::move(list);
    }

    // 4. and 5. No nation; the victory panel over the current settings.
    victoryValues = {g_victoryEndYear, g_supremacyValue, g_deathmatchValue};
    victoryType = 0;
    victoryPanel =
        std::make_unique<CVictoryConditionPanel>(editFields, victoryValues, buttons, false);

    // 6. Hover states right on the first frame.
    PostEventNow(std::make_unique<CInputEvent>(EVT_MOUSEMOVE, g_broadcastId, 0, 0, g_mousePos.x,
                                               g_mousePos.y));

    // 7. The options box, the log area, the snapshot.
    optionsBox =
        std::make_unique<CGameOptionsBox>(buttons[kOptionsBack].get(), buttons[kAccept].get());
    // The area is 354 wide and log lines wrap at 346, so the text stays inside it.
    logArea = std::make_unique<CTextArea>(354, 161, 1);
    logArea->SetPosition(246, 390);
    // Zeros until OPTIONS is opened, which fills the snapshot with the current settings.
    optionsSnapshot.fill(0);
}

CSinglePlayerScreen::~CSinglePlayerScreen() {
    // The panels hold the buttons; they go first.
    infoPanel.reset();
    victoryPanel.reset();
    optionsBox.reset();
}

void CSinglePlayerScreen::AddLogLine(const std::string& text, int32_t scrollLines) {
    logArea->AddItem(std::make_unique<CTextLabel>(g_fonts.Find(kPlainFont), text, kLogLineWidth,
                                                  colours::Green(), 0));
    // Scrolling follows the adding, because the new line stands at the end; a caller that adds
    // several lines can pass 0 and scroll once afterwards.
    for (int32_t i = 0; i < scrollLines; ++i)
        logArea->ScrollDown();
}

void CSinglePlayerScreen::LogOptionChange(uint32_t newValue, uint32_t oldValue,
                                          const char* const* valueKeys, size_t valueCount,
                                          const char* optionKey) {
    // An option with no value texts has nothing to print, so it is skipped even when it changed.
    if (newValue == oldValue || valueCount == 0)
        return;
    AddLogLine(OptionChangeLine(optionKey, valueKeys, valueCount, newValue), 1);
}

// Compares the settings as they are now with the snapshot taken when OPTIONS was opened, and logs
// a line for each row that differs.
void CSinglePlayerScreen::LogOptionChanges() {
    for (const GameOptionRow& row : kGameOptionRows)
        LogOptionChange(ConfigWord(row.offset), optionsSnapshot[SnapshotIndex(row.offset)],
                        row.values, row.valueCount, row.key);
}

void CSinglePlayerScreen::MakeInfoPanel(int32_t index) {
    // The old panel goes first, so a negative index or a missing header leaves none. The new panel
    // moves the two buttons to their starting places.
    infoPanel.reset();
    if (index >= 0 && g_scenarioInfo)
        infoPanel = std::make_unique<CScenarioInfoPanel>(
            *g_scenarioInfo, static_cast<uint32_t>(index), buttons[kPanelBack].get(),
            buttons[kStrategy].get());
}

// Splits at the first blank, which must begin " : ". "FRA : Player One" gives "FRA" and "Player
// One", while "New France : Player One" fails because its first blank is inside the name. On
// failure both outputs keep their old values.
bool SplitPlayerNameEntry(const std::string& entry, std::string& country, std::string& player) {
    static constexpr std::string_view kSeparator = " : ";
    const size_t blank = entry.find(' ');
    if (blank == std::string::npos || entry.compare(blank, kSeparator.size(), kSeparator) != 0)
        return false;
    country = entry.substr(0, blank);
    player = entry.substr(blank + kSeparator.size());
    return true;
}

void CSinglePlayerScreen::ChooseOwnNation(int32_t number) {
    // When no shield belongs to the number, the current choice and panel stay as they are.
    if (!shieldSelector || SelectOwnShield(*shieldSelector, number) == 0)
        return;
    chosenNation = shieldSelector->selected;
    MakeInfoPanel(chosenNation);
}

// Replaces everything that depends on the previous file. The panel and selector are rebuilt first,
// then the nation, options and victory terms are taken from the new header, in that order.
int CSinglePlayerScreen::ChooseFile(CLabelledControl& item) {
    // a. The file's header and shields.
    item.selected = 1;
    chosenItem = &item;
    // The panel refers to the global header, which the new selector replaces, so it must go before
    // that. The old selector goes next, which closes its file before another is opened.
    infoPanel.reset();
    shieldSelector.reset();
    // The second text serves as the folder: "scenarios" and "europe" give "scenarios\europe". The
    // ending ".ovg" is added wherever the file itself is needed.
    const std::string path = item.GetSecondText() + "\\" + item.GetLabel();
    shieldSelector = std::make_unique<CShieldSelector>(path);
    // The old index counted shields of the previous file and means nothing in the new row.
    chosenNation = -1;
    fileName = path;
    // Null when no header could be made; the steps below test for it and fall back to years of 0.
    ScenarioInfo* header = shieldSelector->info;

    // b. The players named in a saved game; the nation it names for this
    // machine's player chosen.
    if (header) {
        for (uint32_t i = 0; i < header->nationCount; ++i) {
            // Goes through the order list as the shields do, so the names are logged in the order
            // of the row. An entry may be null.
            const CSelectableNation* nation = header->nations[header->nationOrder[i]].get();
            if (nation && !nation->playerName.empty())
                AddLogLine(ShownName(nation->playerName), 1);
        }
        ChooseOwnNation(OwnNationOfFile(*header));
    }

    // c. The header's option file.
    // The file brings options; the player keeps the name typed here.
    if (header)
        LoadOptionFileOf(*header);

    // d. The header's game type; the boxes closed.
    const FileVictory victory = VictoryOfFile(header);
    victoryType = victory.type;
    victoryOpen = optionsOpen = false;
    if (chosenNation < 0)
        infoPanel.reset();
    // Both are off for the moment. With a nation chosen, the button pass at the next event in
    // HandleMessage switches them on again; without one they stay off.
    buttons[kVictory]->Disable();
    buttons[kStart]->Disable();
    buttons[kOptions]->Release();

    // e. The values of the file.
    const int32_t start = header ? header->startYear : 0;
    const int32_t end = header ? header->endYear : 0;
    victoryValues = victory.values;
    // The panel is set up at once, though closed, so that it holds the new file's years and
    // values.
    victoryPanel->SetUp(start, end, victoryValues[0], victoryValues[1], victoryValues[2],
                        victoryType);
    return kScreenHandled;
}

bool CSinglePlayerScreen::ChosenFileExists() const {
    // An empty name is ruled out first, since the test would otherwise look for a file called just
    // ".ovg".
    return !fileName.empty() && FileExists(fileName + ".ovg");
}

void CSinglePlayerScreen::ForgetChosenFile() {
    for (auto& list : fileLists)
        for (size_t i = 0; list && i < list->GetLineCount(); ++i)
            if (list->GetEntry(i) == chosenItem) {
                list->TakeLine(i);
                break;
            }
    // The item has left its list, so the pointer to it must not be kept. The rest returns the
    // screen to its state before a file was chosen.
    chosenItem = nullptr;
    infoPanel.reset();
    shieldSelector.reset();
    chosenNation = -1;
    fileName.clear();
    buttons[kStart]->Disable();
    buttons[kVictory]->Disable();
}

// Ends the victory box. A refusal restores the values saved when it was opened; an acceptance is
// written to the globals and logged only if something differs from them.
int CSinglePlayerScreen::HandleVictoryAnswer() {
    if (!victoryPanel->accepted) {
        victoryValues = backupValues;
        victoryType = backupType;
    } else {
        // The type is fetched from the panel, while the numbers are already in victoryValues.
        victoryType = victoryPanel->GetType();
        if (victoryValues != backupValues || victoryType != backupType) {
            g_victoryEndYear = victoryValues[0];
            g_supremacyValue = victoryValues[1];
            g_deathmatchValue = victoryValues[2];
            g_gameType = victoryType;
            const int32_t start = g_scenarioInfo ? g_scenarioInfo->startYear : 0;
            const int32_t end = g_scenarioInfo ? g_scenarioInfo->endYear : 0;
            victoryPanel->SetUp(start, end, victoryValues[0], victoryValues[1], victoryValues[2],
                                victoryType);
            static constexpr const char* kLogKeys[4] = {"FEVIC_STANDARD_LOG", "FEVIC_SUPREMACY_LOG",
                                                        "FEVIC_DEATHMATCH_LOG",
                                                        "FEVIC_MISSION_LOG"};
            // The clamp keeps the table index valid for an unexpected type. Types 0 to 2 put their
            // own number into the text, so type 1 prints victoryValues[1]; the mission text has no
            // number.
            const char* format = g_textDatabase.GetText(kLogKeys[std::clamp(victoryType, 0, 3)]);
            if (victoryType < 3)
                AddLogLine(
                    FormatDataText(format, {victoryValues[static_cast<size_t>(victoryType)]}), 0);
            else
                AddLogLine(format, 0);
            // Supremacy with neither base victory points nor missions would leave both settings
            // off, so base victory points are switched on. The change is logged only if the
            // snapshot did not already hold 1.
            if (victoryType == kSupremacyType && g_config &&
                g_config->GetWord(ConfigOffset::kBaseVictoryPoints) == 0 &&
                g_config->GetWord(ConfigOffset::kMissions) == 0) {
                g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
                for (const GameOptionRow& row : kGameOptionRows)
                    if (row.offset == ConfigOffset::kBaseVictoryPoints)
                        LogOptionChange(1, optionsSnapshot[SnapshotIndex(row.offset)], row.values,
                                        row.valueCount, row.key);
            }
            // The victory line was added with a scroll count of 0; these steps bring it into view.
            for (int32_t i = 0; i < 3; ++i)
                logArea->ScrollDown();
        }
    }
    victoryOpen = optionsOpen = false;
    buttons[kVictory]->Release();
    return kScreenHandled;
}

// Acts only on clicks and only while both boxes are closed. START and BACK can finish the screen;
// a refused START leaves it open with a message box.
int CSinglePlayerScreen::HandleButtons(COVEvent& event) {
    const bool boxesClosed = !victoryOpen && !optionsOpen;
    if (boxesClosed) {
        for (size_t index : {kVictory, kOptions, kStart, kBack}) {
            CButton& button = *buttons[index];
            // A button that took the event without a click does not end the loop, so the next ones
            // still see it.
            if (button.HandleEvent(event) == DRAWABLE_NOT_TAKEN || !button.clicked)
                continue;
            if (button.IsPressed() && index != kStart && index != kBack) {
                // INFO, VICTORY and OPTIONS behave as tabs.
                for (size_t tab : {kInfo, kVictory, kOptions})
                    buttons[tab]->Release();
                victoryOpen = optionsOpen = false;
                // The loop above released this button along with the other tabs, so it is pressed
                // again.
                button.Press();
            }
            switch (index) {
            case kVictory:
                if (!shieldSelector)
                    return kScreenHandled;
                victoryOpen = true;
                // Saved before the panel can change anything; HandleVictoryAnswer restores from
                // here and compares with it.
                backupValues = victoryValues;
                backupType = victoryType;
                victoryPanel->PlaceButtons();
                victoryPanel->SetUp(g_scenarioInfo ? g_scenarioInfo->startYear : 0,
                                    g_scenarioInfo ? g_scenarioInfo->endYear : 0, victoryValues[0],
                                    victoryValues[1], victoryValues[2], victoryType);
                return kScreenHandled;
            case kOptions:
                // A click that leaves the tab unpressed opens nothing.
                if (!button.IsPressed())
                    return kScreenHandled;
                // Word i lies 4 * i bytes past kAggressiveness, the reverse of SnapshotIndex. It
                // must be filled before the box opens, or LogOptionChanges would compare with old
                // values.
                for (size_t i = 0; i < kOptionWords; ++i)
                    optionsSnapshot[i] = ConfigWord(ConfigOffset::kAggressiveness + 4 * i);
                optionsBox->Open();
                optionsOpen = true;
                victoryOpen = false;
                return kScreenHandled;
            case kStart: {
                // Both are needed below: the selector turns the shield index into a country
                // number.
                if (chosenNation < 0 || !shieldSelector)
                    return kScreenHandled;
                platform::Trace("set-up: START " + fileName);
                if (!ChosenFileExists()) {
                    // The file went away after it was chosen: say so, stay.
                    button.Release();
                    platform::Trace("set-up: file missing " + fileName);
                    ShowRefusal("NOFILE");
                    return kScreenHandled;
                }
                // A saved game cut short, damaged or one that crashes its
                // reader starts nothing: say so, stay. A file that could
                // not be checked stays offered as it was.
                std::string problem;
                const bool saved = g_scenarioInfo && g_scenarioInfo->saved;
                const std::string file = fileName + ".ovg";
                // A file that wants no trial counts as one that loads. The trial runs before
                // TakeChosenGame, so a refusal leaves the choices on the screen untouched.
                const TrialAnswer answer = GameFileWantsTrial(file, saved, false)
                                               ? GameFileLoads(file, g_gameSeed, problem)
                                               : TrialAnswer::kLoads;
                if (answer != TrialAnswer::kLoads) {
                    button.Release();
                    if (problem.empty()) // the program closes
                        return kScreenHandled;
                    platform::Trace(
                        "set-up: file " +
                        std::string(answer == TrialAnswer::kRefused ? "refused " : "not checked ") +
                        fileName + ": " + problem);
                    AppendToLog(problem);
                    // An unchecked file and a refused one get different messages, and only the
                    // refused one may be dropped from the list below.
                    if (answer == TrialAnswer::kNotTried) {
                        ShowRefusal("UNCHECKEDSAVE");
                        return kScreenHandled;
                    }
                    ShowRefusal("DAMAGEDSAVE");
                    // A received copy that was refused is gone: no longer
                    // offered.
                    if (!ChosenFileExists())
                        ForgetChosenFile();
                    return kScreenHandled;
                }
                // The game gets what the screen shows, also when the
                // victory panel was never opened (the file's end year).
                TakeChosenGame(g_scenarioInfo.get(), shieldSelector->CountryAt(chosenNation),
                               FileVictory{victoryType, victoryValues});
                // The value of forward is left as it is here, while BACK sets it to 0; that is how
                // the two ways out differ.
                return kScreenFinished;
            }
            case kBack:
                forward = 0;
                return kScreenFinished;
            default:
                return kScreenHandled;
            }
        }
    }
    // Reached when no click returned earlier. With both boxes closed and a nation chosen, the
    // information panel is on view, so its tab is shown pressed.
    if (!victoryOpen && !optionsOpen && chosenNation >= 0)
        buttons[kInfo]->Press();
    return kScreenNotHandled;
}

void CSinglePlayerScreen::ShowRefusal(const char* key) {
    refusalKey = key;
    refusalBox = std::make_unique<CMessageBox>(g_textDatabase.GetText(key), kRefusalTimeout);
    // The screen answers, draws and deletes its box: out of the game
    // frame's popup list, which deletes what it holds as it closes every
    // window and at its own end.
    RemovePopupFromFrame(refusalBox.get());
}

// The order of the steps is the priority of the parts: the first one that answers ends the
// handling. Button states are set before the parts run, so a disabled button is already off when
// HandleButtons sees the event.
int CSinglePlayerScreen::HandleMessage(COVEvent& event) {
    // The refusal box takes everything while it is shown.
    if (refusalBox) {
        // The box is deleted only after its own handler has returned, and the event that closes it
        // goes no further.
        if (refusalBox->HandleEvent(event) == DRAWABLE_DELETE_ME)
            refusalBox.reset();
        return kScreenHandled;
    }
    // 1. The base.
    if (const int answer = CFrontEndScreen::HandleMessage(event))
        return answer;

    // 2. Button states.
    auto enable = [this](std::initializer_list<size_t> list, bool on) {
        // Touches only buttons in the opposite state, because this runs on each event and should
        // not enable or disable a button again.
        for (size_t index : list) {
            if (on && buttons[index]->disabled)
                buttons[index]->Enable();
            else if (!on && !buttons[index]->disabled)
                buttons[index]->Disable();
        }
    };
    // An open box locks the other buttons but not its own tab. With victory open, the first call
    // disables START, OPTIONS, INFO and BACK and the second is skipped; with options open it is
    // the reverse, and with neither open both calls enable.
    if (!optionsOpen)
        enable({kStart, kOptions, kInfo, kBack}, !victoryOpen);
    if (!victoryOpen)
        enable({kStart, kVictory, kInfo, kBack}, !optionsOpen);

    // 3. The log area's scroll bar.
    if (const int answer = logArea->HandleEvent(event))
        return answer;

    // 4. The file lists.
    for (auto& list : fileLists) {
        if (!list || list->HandleEvent(event) == DRAWABLE_NOT_TAKEN)
            continue;
        // The list can take an event with no current entry; it is then used up and the chosen file
        // stays.
        CLabelledControl* item = list->GetCurrentItem();
        if (!item)
            return kScreenHandled;
        // Marks are cleared in both lists so that they act as one choice; ChooseFile marks its
        // item again afterwards.
        for (auto& other : fileLists)
            if (other)
                other->ClearMarks();
        // The file is read only when the left button is released, since ChooseFile resets the
        // world and loads a header.
        if (widget::Kind(event) == widget::kLeftUp)
            return ChooseFile(*item);
        return kScreenHandled;
    }

    // 5. The options box.
    if (optionsOpen) {
        enable({kStart}, false);
        const int answer = optionsBox->HandleMessage(event);
        // The box has finished: the flag is cleared, the changes are logged against the snapshot
        // and the tab is released.
        if (answer == kScreenFinished) {
            victoryOpen = optionsOpen = false;
            LogOptionChanges();
            buttons[kOptions]->Release();
            enable({kStart}, true);
            return kScreenHandled;
        }
        // An event the box does not want falls through to the shields and the steps after them.
        if (answer != kScreenNotHandled)
            return answer;
    }

    // 6. No nation: nothing to start.
    if (chosenNation < 0)
        enable({kVictory, kStart, kInfo}, false);

    // 7. and 8. The shields.
    if (!shieldSelector)
        return HandleButtons(event);
    if (const int answer = shieldSelector->HandleEvent(event)) {
        const int32_t index = shieldSelector->selected;
        // No shield is selected now, so the remaining enabled ones are released and the panel of
        // the old nation goes.
        if (index == -1) {
            shieldSelector->SelectCountry(-1);
            infoPanel.reset();
            chosenNation = -1;
        } else if (index != chosenNation) {
            chosenNation = index;
            MakeInfoPanel(index);
        }
        return answer;
    }

    // 9. The information panel.
    if (infoPanel && !victoryOpen && !optionsOpen)
        if (const int answer = infoPanel->HandleEvent(event))
            return answer;

    // 10. The victory panel.
    if (victoryOpen) {
        enable({kStart}, false);
        const int answer = victoryPanel->HandleEvent(event);
        // Finished covers both accepting and cancelling; HandleVictoryAnswer tells them apart.
        if (answer == kScreenFinished)
            return HandleVictoryAnswer();
        if (answer != kScreenNotHandled)
            return answer;
    }

    // 11. The buttons.
    return HandleButtons(event);
}

// Paints from back to front: the base, the buttons with shadows, the log and headings, the open
// box or panel, the lists, the buttons again and the message box.
void CSinglePlayerScreen::Update(int32_t param) {
    CFrontEndScreen::Update(param);
    CSprite* shadow = g_frontEndShadows[kShadowButton];
    for (size_t index : kScreenButtons) {
        if (shadow) {
            // One shadow sprite serves all five buttons, so it is moved and drawn before each of
            // them.
            shadow->SetPosition(buttons[index]->x - 8, buttons[index]->y);
            shadow->Draw(param);
        }
        buttons[index]->Draw(param);
    }
    logArea->Draw(param);
    CImage* screen = g_screen.get();
    if (CFont* title = g_fonts.Find(kTitleFont); title && screen) {
        const uint16_t white = colours::White();
        title->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_SCENARIOS"), 112, 66, screen,
                                       white);
        title->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_SAVEDGAMES"), 112, 390, screen,
                                       white);
    }
    if (optionsOpen)
        optionsBox->Draw(param);
    CFont* bold = g_fonts.Find(kBoldFont);
    const uint16_t white = colours::White();
    // Without a file the middle of the screen asks for a scenario, and with a file but no nation
    // it asks for a country. Both texts give way to an open box, which uses the same area.
    if (!shieldSelector) {
        if (!optionsOpen && bold && screen)
            bold->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_NOSCENARIO"), 494, 226,
                                          screen, white);
    } else {
        shieldSelector->Draw(param);
        if (infoPanel && !victoryOpen && !optionsOpen)
            infoPanel->Draw(param);
        if (victoryOpen)
            victoryPanel->Draw(param);
        if (!infoPanel && !victoryOpen && !optionsOpen && bold && screen)
            bold->DrawTextCentredShadowed(g_textDatabase.GetText("FESTR_NOCOUNTRY"), 494, 226,
                                          screen, white);
    }
    for (auto& list : fileLists)
        if (list)
            list->Draw(param);
    // Drawn a second time, without shadows, so that the panels painted since then do not cover the
    // buttons.
    for (size_t index : kScreenButtons)
        buttons[index]->Draw(param);
    // Last, so that the message lies over everything else; it also takes the events while it is
    // shown.
    if (refusalBox)
        refusalBox->Draw(param);
}
