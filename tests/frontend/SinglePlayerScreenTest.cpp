// The single-player set-up screen in the demo world through the screen
// harness: the file lists, choosing a file (header, shields, player names,
// the option file), the nation, the victory panel's outcomes, the options
// log, START with and without a nation and with a file gone, BACK, and
// golden crops of the screen in its states.
#include "frontend/screens/SinglePlayerScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "frontend/screens/ChosenGame.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "frontend/widgets/FileList.h"
#include "frontend/widgets/LabelledControl.h"
#include "net/EventTypes.h"
#include "tests/TestSupport.h"
#include "tests/frontend/SetupTestGame.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupList.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"

namespace {

using setuptest::Header;
using setuptest::SetupGame;

std::vector<std::string> Labels(const CTextArea& list) {
    std::vector<std::string> labels;
    for (size_t i = 0; i < list.GetLineCount(); ++i)
        if (auto* entry = dynamic_cast<const CLabelledControl*>(list.GetLine(i)))
            labels.push_back(entry->GetLabel());
    std::sort(labels.begin(), labels.end());
    return labels;
}

std::vector<std::string> LogLines(const CTextArea& log) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < log.GetLineCount(); ++i)
        if (auto* label = dynamic_cast<const CTextLabel*>(log.GetLine(i)))
            lines.push_back(label->GetFullText());
    return lines;
}

class SinglePlayerScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        g_config = std::make_unique<CConfig>();
        g_config->FillDefaults();
        g_config->SetPlayerName("Player");
        g_gameType = 0;
        g_victoryEndYear = 1792;
        g_supremacyValue = 500;
        g_deathmatchValue = 50;
        g_scenarioInfo.reset();
        g_countryController.fill(0);
        m_keptTrialCommand = g_gameFileTrialCommand;
        m_keptTrialLimits = g_gameFileTrialLimits;
    }
    void TearDown() override {
        screen.reset();
        FreeFrontEndShadows(); // loaded by the screen in this harness's display
        g_scenarioInfo.reset();
        g_config.reset();
        g_gameType = 0;
        // However a case ends, the trial's command and limits are the
        // process's again for the cases after it.
        g_gameFileTrialCommand = m_keptTrialCommand;
        g_gameFileTrialLimits = m_keptTrialLimits;
    }
    void Make() {
        screen = std::make_unique<CSinglePlayerScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
        screen->messageCountdown = 0;
        harness.SetTarget([this](COVEvent& event) { return screen->HandleMessage(event); });
        screen->Update(0);
    }
    // Clicks the entry of the list with the label.
    int ChooseEntry(CFileList& list, const std::string& label) {
        screen->Update(0);
        for (size_t i = 0; i < list.GetLineCount(); ++i)
            if (auto* entry = dynamic_cast<CLabelledControl*>(list.GetLine(i));
                entry && entry->GetLabel() == label)
                return harness.Click(entry->x + 3, entry->y + 3);
        ADD_FAILURE() << "no entry " << label;
        return -1;
    }
    int ClickButton(size_t index) {
        CButton& button = screen->Button(index);
        return harness.Click(button.x + 10, button.y + 10);
    }
    int ClickShield(int32_t index) {
        CCountryShieldButton* shield = screen->Selector()->Shield(index);
        return harness.Click(shield->x + 24, shield->y + 28);
    }

    uitest::ScreenHarness harness;
    std::unique_ptr<SetupGame> game;
    std::unique_ptr<CSinglePlayerScreen> screen;

private:
    GameFileTrialCommand m_keptTrialCommand;
    platform::TrialLimits m_keptTrialLimits;
};

TEST(PlayerNameEntry, SplitsOnlyAWholeEntry) {
    struct Case {
        const char* entry;
        bool split;
        const char* country;
        const char* player;
    };
    const Case cases[] = {
        {"Avaris : Player", true, "Avaris", "Player"},
        {"Avaris : ", true, "Avaris", ""},
        {"Avaris : Two Words", true, "Avaris", "Two Words"},
        {"Avaris", false, "", ""},
        {"Avaris ", false, "", ""},
        {"Avaris :", false, "", ""},
        {"Avaris:Player", false, "", ""},
        {"", false, "", ""},
        {" : x", true, "", "x"},
    };
    for (const Case& c : cases) {
        std::string country;
        std::string player;
        EXPECT_EQ(SplitPlayerNameEntry(c.entry, country, player), c.split) << c.entry;
        if (c.split) {
            EXPECT_EQ(country, c.country) << c.entry;
            EXPECT_EQ(player, c.player) << c.entry;
        }
    }
}

TEST_F(SinglePlayerScreenTest, ListsShowBaseNamesOfBothFolders) {
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/alpha.ovg", Header("", {"ENG"}));
    game->Write("scenarios/my.save.ovg", Header("", {"ENG"}));
    game->Write("scenarios/UPPER.OVG", Header("", {"ENG"}));
    game->Write("scenarios/notes.txt", "x");
    game->Write("scenarios/folder.ovg/inside.ovg", Header("", {"ENG"}));
    game->Write("scenarios/save games/later.ovg", Header("    saved = yes\n", {"ENG"}));
    Make();
    EXPECT_EQ(Labels(screen->ScenarioList()),
              (std::vector<std::string>{"UPPER", "alpha", "my.save"}));
    EXPECT_EQ(Labels(screen->SavedGameList()), (std::vector<std::string>{"later"}));
    // "my.save" starts "my.save.ovg".
    EXPECT_EQ(ChooseEntry(screen->ScenarioList(), "my.save"), 3);
    EXPECT_EQ(screen->GetChosenFile(), "scenarios\\my.save");
    ASSERT_NE(screen->Selector(), nullptr);
    EXPECT_EQ(screen->Selector()->shieldCount, 1);
}

// Games copied into the folders while the program runs (behind its back:
// the test folder's own writer would make the file layer forget what it
// listed) are in the lists the next time the set-up is made, and a copied
// save can be chosen; a file taken away is no longer listed.
TEST_F(SinglePlayerScreenTest, ListsAreReadAfreshEachTimeTheScreenIsMade) {
    game = std::make_unique<SetupGame>();
    const std::string saved = Header("    saved = yes\n", {"ENG"});
    game->Write("scenarios/alpha.ovg", Header("", {"ENG"}));
    game->Write("scenarios/save games/earlier.ovg", saved);
    game->Write("scenarios/save games/gone.ovg", saved);
    Make();
    EXPECT_EQ(Labels(screen->SavedGameList()), (std::vector<std::string>{"earlier", "gone"}));
    screen.reset();

    const std::filesystem::path folder = game->Path() / "scenarios";
    std::ofstream(folder / "save games" / "copied.ovg") << saved;
    std::filesystem::remove(folder / "save games" / "gone.ovg");
    std::ofstream(folder / "beta.ovg") << Header("", {"ENG"});
    Make();
    EXPECT_EQ(Labels(screen->ScenarioList()), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(Labels(screen->SavedGameList()), (std::vector<std::string>{"copied", "earlier"}));
    EXPECT_EQ(ChooseEntry(screen->SavedGameList(), "copied"), 3);
    EXPECT_EQ(screen->GetChosenFile(), "scenarios\\save games\\copied");
}

TEST_F(SinglePlayerScreenTest, EmptyOrMissingFoldersGiveEmptyLists) {
    game = std::make_unique<SetupGame>();
    game->Remove("scenarios/save games");
    Make();
    EXPECT_EQ(screen->ScenarioList().GetLineCount(), 0u);
    EXPECT_EQ(screen->SavedGameList().GetLineCount(), 0u);
    // Without a file START and VICTORY take no click.
    EXPECT_NE(ClickButton(CSinglePlayerScreen::kStart), 1);
    ClickButton(CSinglePlayerScreen::kVictory);
    EXPECT_FALSE(screen->VictoryOpen());
}

TEST_F(SinglePlayerScreenTest, MakingTheScreenPostsAMouseMove) {
    game = std::make_unique<SetupGame>();
    Make();
    const std::vector<uitest::RecordedMessage> posted = harness.Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front().type, 13u);
}

TEST_F(SinglePlayerScreenTest, ChoosingAFileReadsItsHeaderAndLogsItsPlayers) {
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/two.ovg", Header("    gametype = 2\n", {"ENG", "FRA"},
                                            "        playername = \"Somewhere : Someone\"\n"));
    Make();
    EXPECT_EQ(ChooseEntry(screen->ScenarioList(), "two"), 3);
    ASSERT_NE(screen->Selector(), nullptr);
    EXPECT_EQ(screen->Selector()->shieldCount, 2);
    EXPECT_EQ(screen->ChosenNation(), -1);
    EXPECT_EQ(screen->victoryType, 2);
    EXPECT_EQ(screen->victoryValues, (CVictoryConditionPanel::Values{1792, 500, 50}));
    const std::vector<std::string> lines = LogLines(screen->LogArea());
    EXPECT_EQ(lines, (std::vector<std::string>{"Somewhere : Someone", "Somewhere : Someone"}));
    auto* line = dynamic_cast<CTextLabel*>(screen->LogArea().GetLine(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->colour, CGraphicsBase::RgbToPixel(0, 255, 0));
    EXPECT_TRUE(screen->Button(CSinglePlayerScreen::kStart).disabled);
    EXPECT_TRUE(screen->Button(CSinglePlayerScreen::kVictory).disabled);
}

TEST_F(SinglePlayerScreenTest, StartWaitsForANationAndHandsItOn) {
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/two.ovg",
                Header("", {"ENG", "FRA"}) + "country = { tag = ENG }\ncountry = { tag = FRA }\n");
    Make();
    ChooseEntry(screen->ScenarioList(), "two");
    EXPECT_NE(ClickButton(CSinglePlayerScreen::kStart), 1);
    EXPECT_EQ(ClickShield(1), 3);
    EXPECT_EQ(screen->ChosenNation(), 1);
    ASSERT_NE(screen->InfoPanel(), nullptr);
    harness.Move(5, 5);
    EXPECT_FALSE(screen->Button(CSinglePlayerScreen::kStart).disabled);
    g_victoryEndYear = 1111;
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 1);
    EXPECT_EQ(screen->forward, 1);
    EXPECT_EQ(screen->GetNextState(), 12);
    EXPECT_EQ(g_countryController[static_cast<size_t>(FindCountryByTag("FRA"))], 1u);
    EXPECT_EQ(g_countryController[static_cast<size_t>(FindCountryByTag("ENG"))], 0u);
    EXPECT_TRUE(harness.Sent().empty());
    // The game gets the file's end year though the panel was never opened.
    EXPECT_EQ(g_victoryEndYear, 1792);
    EXPECT_EQ(g_gameType, 0);
}

// A file's end year is the header's; a header without one (a file made by
// hand) has the standard game's, 1792, never year 0: the set-up offers it
// and its victory panel takes it as the last year, START gives it to the
// game, and a game loaded in play takes it as the set-up does.
TEST_F(SinglePlayerScreenTest, AFileWithoutAnEndYearEndsInTheStandardGamesYear) {
    struct Case {
        const char* file;
        const char* endYear; // the header's line; empty: none
        int32_t year;
    };
    const Case cases[] = {
        {"given", "    endyear = 1650\n", 1650},
        {"none", "", 1792},
        // A year before the start or past the calendar is read as none.
        {"before the start", "    endyear = -1000\n", 1792},
        {"year 0", "    endyear = 0\n", 1792},
        {"past the calendar", "    endyear = 99999999999\n", 1792},
    };
    game = std::make_unique<SetupGame>();
    for (const Case& c : cases) {
        const std::string standard = "    endyear = 1792\n";
        std::string header = Header("", {"ENG", "FRA"});
        header.replace(header.find(standard), standard.size(), c.endYear);
        game->Write(std::string("scenarios/") + c.file + ".ovg",
                    header + "country = { tag = ENG }\ncountry = { tag = FRA }\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Make();
        ChooseEntry(screen->ScenarioList(), c.file);
        EXPECT_EQ(screen->victoryValues, (CVictoryConditionPanel::Values{c.year, 500, 50}));
        EXPECT_EQ(screen->VictoryPanel().endYear, c.year);
        ScenarioInfo loaded;
        loaded.Load(std::string("scenarios\\") + c.file + ".ovg");
        EXPECT_EQ(VictoryOfFile(&loaded).values[CVictoryConditionPanel::kYear], c.year);
        ClickShield(1);
        harness.Move(5, 5);
        g_victoryEndYear = 1111;
        EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 1);
        EXPECT_EQ(g_victoryEndYear, c.year);
    }
}

TEST_F(SinglePlayerScreenTest, AFileGoneBeforeStartShowsNoFileAndStays) {
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/two.ovg", Header("", {"ENG", "FRA"}));
    Make();
    ChooseEntry(screen->ScenarioList(), "two");
    ClickShield(0);
    harness.Move(5, 5);
    game->Remove("scenarios/two.ovg");
    test::BoxRecorder boxes;
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 3);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(screen->ShowsMissingFile());
    EXPECT_EQ(g_countryController[static_cast<size_t>(FindCountryByTag("ENG"))], 0u);
    screen->Update(0);
}

// The refusal box is the screen's alone: the game frame's popup list,
// which deletes its windows as it closes them all (before a game, at its
// end), leaves it to the screen, which still shows it and deletes it once.
CPopupList* g_framePopups = nullptr;

TEST_F(SinglePlayerScreenTest, TheRefusalBoxStaysTheScreensWhenTheFramesPopupsClose) {
    CPopupList popups;
    g_framePopups = &popups;
    const PopupHostHooks kept = g_popupHost;
    g_popupHost.addPopup = [](CPopupWindow* window) { g_framePopups->Add(window); };
    g_popupHost.removePopup = [](CPopupWindow* window) { g_framePopups->Remove(window); };
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/two.ovg", Header("", {"ENG", "FRA"}));
    Make();
    ChooseEntry(screen->ScenarioList(), "two");
    ClickShield(0);
    harness.Move(5, 5);
    game->Remove("scenarios/two.ovg");
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 3);
    ASSERT_TRUE(screen->ShowsMissingFile());
    EXPECT_EQ(popups.GetCount(), 0u);
    popups.DeleteAll();
    screen->Update(0);
    EXPECT_TRUE(screen->ShowsMissingFile());
    screen.reset();
    g_popupHost = kept;
    g_framePopups = nullptr;
}

// A saved game starts only when its trial (world/GameFileTrial.h, here a
// shell line in its place) passes: one whose trial refuses it or crashes
// starts nothing, the box says the game is damaged, the set-up stays
// as it was and no country is marked as the player's. A shipped scenario
// starts without a trial.
TEST_F(SinglePlayerScreenTest, AGameWhoseTrialDoesNotPassShowsDamagedAndStays) {
    game = std::make_unique<SetupGame>();
    const std::string countries = "country = { tag = ENG }\ncountry = { tag = FRA }\n";
    game->Write("scenarios/save games/saved.ovg",
                Header("    saved = yes\n", {"ENG", "FRA"}) + countries);
    game->Write("scenarios/shipped.ovg", Header("", {"ENG", "FRA"}) + countries);
    g_gameFileTrialCommand.program = "/bin/sh";
    struct Case {
        const char* what;
        const char* file;
        const char* trial; // the trial's shell line
        bool starts;
        uint32_t silenceMs = 20000;
    };
    const Case cases[] = {
        {"refused", "saved", "echo 'answer refused broken'", false},
        {"crashes", "saved", "echo answer loads; kill -SEGV $$", false},
        {"passes", "saved", "echo progress 50; echo answer loads", true},
        {"shipped", "shipped", "echo 'answer refused never asked'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gameFileTrialCommand.arguments = {"sh", "-c", c.trial};
        g_gameFileTrialLimits = {c.silenceMs, 30000};
        g_countryController.fill(0);
        Make();
        ChooseEntry(std::string(c.file) == "saved" ? screen->SavedGameList()
                                                   : screen->ScenarioList(),
                    c.file);
        ClickShield(0);
        harness.Move(5, 5);
        test::BoxRecorder boxes;
        EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), c.starts ? 1 : 3);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(screen->ShowsDamagedFile(), !c.starts);
        EXPECT_EQ(g_countryController[static_cast<size_t>(FindCountryByTag("ENG"))],
                  c.starts ? 1u : 0u);
        EXPECT_EQ(g_countryController[static_cast<size_t>(FindCountryByTag("FRA"))], 0u);
        screen->Update(0);
    }
}

// What a test changes of the chosen games' trial, restored when it ends,
// whatever its asserts did.
struct KeptTrial {
    GameFileTrialCommand command = g_gameFileTrialCommand;
    GameFileTrialHooks hooks = g_gameFileTrial;
    platform::TrialLimits limits = g_gameFileTrialLimits;
    ~KeptTrial() {
        g_gameFileTrialCommand = command;
        g_gameFileTrial = hooks;
        g_gameFileTrialLimits = limits;
    }
};

// A trial that found out nothing about the file calls it nothing: one
// given up because the program closes shows no box, one that could not be
// made or finish (slowed past its time on a busy machine) says the game
// could not be checked. Either way the file stays listed and unmarked,
// and the next START tries it again and starts it.
TEST_F(SinglePlayerScreenTest, AGameWhoseTrialWasNotMadeStaysOfferedAndUnmarked) {
    KeptTrial kept;
    static bool closing = false;
    g_gameFileTrial.waiting = [](int32_t) { return !closing; };
    g_gameFileTrial.done = nullptr;
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/save games/saved.ovg",
                Header("    saved = yes\n", {"ENG", "FRA"}) +
                    "country = { tag = ENG }\ncountry = { tag = FRA }\n");
    const struct {
        const char* what;
        const char* program;
        bool closes;
        bool toldUnchecked;
        uint32_t silenceMs = 20000;
    } cases[] = {
        {"given up as the program closes", "/bin/sh", true, false},
        {"no program to run", "/no/such/program", false, true},
        {"hangs, or is slowed past its time", "/bin/sh", false, true, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_gameFileTrialCommand = {c.program, {"sh", "-c", "echo progress 5; sleep 60"}};
        g_gameFileTrialLimits = {c.silenceMs, 30000};
        closing = c.closes;
        g_countryController.fill(0);
        Make();
        ChooseEntry(screen->SavedGameList(), "saved");
        ClickShield(0);
        harness.Move(5, 5);
        EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 3);
        EXPECT_FALSE(screen->ShowsDamagedFile());
        EXPECT_EQ(screen->ShowsUncheckedFile(), c.toldUnchecked);
        EXPECT_EQ(screen->fileName, "scenarios\\save games\\saved");
        EXPECT_EQ(Labels(screen->SavedGameList()), std::vector<std::string>{"saved"});
        EXPECT_EQ(g_countryController[static_cast<size_t>(FindCountryByTag("ENG"))], 0u);
        // Tried again, it starts.
        closing = false;
        g_gameFileTrialCommand = {"/bin/sh", {"sh", "-c", "echo answer loads"}};
        Make();
        ChooseEntry(screen->SavedGameList(), "saved");
        ClickShield(0);
        harness.Move(5, 5);
        EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 1);
    }
    closing = false;
}

// A file received from another machine stands with the saved games and is
// tried each time it is chosen, whatever its header says; one its trial
// refuses is removed and leaves the list.
TEST_F(SinglePlayerScreenTest, AReceivedFileIsTriedEachTimeItIsChosenAndGoesWhenRefused) {
    KeptTrial kept;
    g_gameFileTrial = {};
    game = std::make_unique<SetupGame>();
    game->Write("scenarios/received/got.ovg",
                Header("", {"ENG", "FRA"}) + "country = { tag = ENG }\ncountry = { tag = FRA }\n");
    g_gameFileTrialCommand = {"/bin/sh",
                              {"sh", "-c", "echo tried >> tried.txt; echo answer loads"}};
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        Make();
        ChooseEntry(screen->SavedGameList(), "got");
        ClickShield(0);
        harness.Move(5, 5);
        EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 1);
        EXPECT_EQ(test::ReadWholeFile(game->Path() / "tried.txt"),
                  time == 1 ? "tried\n" : "tried\ntried\n");
    }
    g_gameFileTrialCommand = {"/bin/sh", {"sh", "-c", "echo answer refused broken"}};
    Make();
    ChooseEntry(screen->SavedGameList(), "got");
    ClickShield(0);
    harness.Move(5, 5);
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kStart), 3);
    EXPECT_TRUE(screen->ShowsDamagedFile());
    EXPECT_FALSE(std::filesystem::exists(game->Path() / "scenarios/received/got.ovg"));
    EXPECT_TRUE(Labels(screen->SavedGameList()).empty());
    EXPECT_TRUE(screen->fileName.empty());
}

TEST_F(SinglePlayerScreenTest, BackGoesBack) {
    game = std::make_unique<SetupGame>();
    Make();
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kBack), 1);
    EXPECT_EQ(screen->forward, 0);
}

TEST_F(SinglePlayerScreenTest, ASavedGameOfThePlayerPreselectsItsNation) {
    game = std::make_unique<SetupGame>();
    const std::string eng = GetCountryDisplayName(static_cast<uint32_t>(FindCountryByTag("ENG")));
    std::string text = Header("    saved = yes\n", {"ENG", "FRA", "SPA"});
    // The second nation is the player's.
    const size_t fra = text.find("    FRA = {\n") + 12;
    text.insert(fra, "        playername = \"" +
                         GetCountryDisplayName(static_cast<uint32_t>(FindCountryByTag("FRA"))) +
                         " : Player\"\n");
    const size_t at = text.find("    ENG = {\n") + 12;
    text.insert(at, "        playername = \"" + eng + " : Somebody\"\n");
    game->Write("scenarios/save games/mine.ovg", text);
    Make();
    ChooseEntry(screen->SavedGameList(), "mine");
    EXPECT_EQ(screen->ChosenNation(), 1);
    ASSERT_NE(screen->InfoPanel(), nullptr);
    CShieldSelector& selector = *screen->Selector();
    EXPECT_EQ(selector.selected, 1);
    EXPECT_TRUE(selector.Shield(0)->taken);
    EXPECT_FALSE(selector.Shield(1)->taken);
    EXPECT_TRUE(selector.Shield(2)->taken);
    // A taken shield does not take the choice.
    ClickShield(2);
    EXPECT_EQ(screen->ChosenNation(), 1);
}

TEST_F(SinglePlayerScreenTest, TheDemoSavedGameNamesTheDefaultPlayer) {
    game = std::make_unique<SetupGame>(true);
    Make();
    ChooseEntry(screen->SavedGameList(), "narrow_sea_saved");
    ASSERT_NE(screen->Selector(), nullptr);
    EXPECT_EQ(screen->ChosenNation(), 0);
    EXPECT_TRUE(screen->Selector()->Shield(1)->taken);
    EXPECT_EQ(LogLines(screen->LogArea()), (std::vector<std::string>{"Avaris : Player"}));
}

TEST_F(SinglePlayerScreenTest, AnOptionFileBringsItsOptionsButNotItsPlayerName) {
    game = std::make_unique<SetupGame>(true);
    g_config->SetWord(ConfigOffset::kAggressiveness, 0);
    Make();
    ChooseEntry(screen->ScenarioList(), "the_narrow_sea");
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kAggressiveness), 3u);
    EXPECT_EQ(g_config->GetPlayerName(), "Player");
    EXPECT_EQ(screen->victoryType, 1);
}

// The victory panel through the screen.
class VictoryThroughScreenTest : public SinglePlayerScreenTest {
protected:
    void SetUp() override {
        SinglePlayerScreenTest::SetUp();
        game = std::make_unique<SetupGame>();
        game->Write("scenarios/two.ovg", Header("", {"ENG", "FRA"}));
        Make();
        ChooseEntry(screen->ScenarioList(), "two");
        ClickShield(0);
        harness.Move(5, 5);
    }
    void OpenVictory() {
        EXPECT_EQ(ClickButton(CSinglePlayerScreen::kVictory), 3);
        ASSERT_TRUE(screen->VictoryOpen());
    }
};

TEST_F(VictoryThroughScreenTest, CancelRestoresTheValues) {
    OpenVictory();
    screen->editFields[0]->SetText("1600");
    harness.Click(250, 199 + 4); // supremacy
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kCancel), 3);
    EXPECT_FALSE(screen->VictoryOpen());
    EXPECT_EQ(screen->victoryValues, (CVictoryConditionPanel::Values{1792, 500, 50}));
    EXPECT_EQ(screen->victoryType, 0);
    EXPECT_EQ(g_victoryEndYear, 1792);
    EXPECT_TRUE(LogLines(screen->LogArea()).empty());
}

TEST_F(VictoryThroughScreenTest, AcceptingUnchangedValuesPublishesNothing) {
    OpenVictory();
    g_victoryEndYear = 1111;
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kAccept), 3);
    EXPECT_EQ(g_victoryEndYear, 1111);
    EXPECT_TRUE(LogLines(screen->LogArea()).empty());
}

TEST_F(VictoryThroughScreenTest, AnAcceptedChangeIsPublishedWithItsLine) {
    OpenVictory();
    screen->editFields[0]->SetText("1650");
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kAccept), 3);
    EXPECT_EQ(g_victoryEndYear, 1650);
    EXPECT_EQ(g_gameType, 0);
    const std::string expected =
        FormatDataText(g_textDatabase.GetText("FEVIC_STANDARD_LOG"), {1650});
    EXPECT_EQ(LogLines(screen->LogArea()), (std::vector<std::string>{expected}));
}

TEST_F(VictoryThroughScreenTest, SupremacyTurnsBaseVictoryPointsOn) {
    // Base points and missions off: the choice turns base points on, and
    // the log says so (the snapshot of the options holds 0).
    g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 0);
    g_config->SetWord(ConfigOffset::kMissions, 0);
    OpenVictory();
    harness.Click(250, 199 + 4);
    screen->editFields[1]->SetText("321");
    EXPECT_EQ(ClickButton(CSinglePlayerScreen::kAccept), 3);
    EXPECT_EQ(g_gameType, 1);
    EXPECT_EQ(g_supremacyValue, 321);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kBaseVictoryPoints), 1u);
    const std::vector<std::string> lines = LogLines(screen->LogArea());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], FormatDataText(g_textDatabase.GetText("FEVIC_SUPREMACY_LOG"), {321}));
    EXPECT_NE(lines[1].find(g_textDatabase.GetText("FEOPT_BASEVP")), std::string::npos);
}

TEST_F(SinglePlayerScreenTest, OptionLogHoldsValuesToTheirRows) {
    game = std::make_unique<SetupGame>();
    Make();
    static constexpr const char* kSpeeds[] = {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3"};
    screen->LogOptionChange(9, 2, kSpeeds, 2, "FEOPT_GAMESPEED");
    screen->LogOptionChange(4, 4, kSpeeds, 2, "FEOPT_GAMESPEED");
    const std::vector<std::string> lines = LogLines(screen->LogArea());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(g_textDatabase.GetText("FEOPT_GAMESPEED3")), std::string::npos);
}

TEST_F(SinglePlayerScreenTest, Goldens) {
    game = std::make_unique<SetupGame>(true);
    Make();
    screen->Update(0);
    harness.CheckGolden("setup_no_file", 0, 0, 800, 600);
    ChooseEntry(screen->ScenarioList(), "the_narrow_sea");
    harness.Move(5, 5);
    screen->Update(0);
    harness.CheckGolden("setup_with_file", 230, 0, 800, 360);
    ClickShield(0);
    CShieldSelector::SetFlareFrame(0);
    harness.Move(5, 5);
    screen->Update(0);
    harness.CheckGolden("setup_with_nation", 230, 0, 800, 360);
    ClickButton(CSinglePlayerScreen::kVictory);
    harness.Move(5, 5);
    screen->Update(0);
    harness.CheckGolden("setup_victory", 230, 100, 800, 360);
}

} // namespace
