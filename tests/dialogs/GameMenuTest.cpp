// The in-game menu in the generated world: the clock it stops and gives
// back, saving and loading through the file chooser and the scenario's
// requests, the quit question by session, hints, the tutorial's limits and
// its picture.
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "dialogs/console/Console.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/frame/GameMenu.h"
#include "dialogs/frame/HintPopup.h"
#include "dialogs/frame/KeyedPopup.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/messages/PauseControl.h"
#include "dialogs/missions/BriefingPopup.h"
#include "engine/Config.h"
#include "engine/Date.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "net/SessionHolder.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoSessions.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/FileBrowser.h"
#include "ui/widgets/MessageBox.h"
#include "world/GameFileTrial.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr uint32_t kPlayer = 5;

class GameMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keptConfig = std::move(g_config);
        g_config = std::make_unique<CConfig>();
        g_config->FillDefaults();
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_gameTimer->currentDate = CDate(0, 3, 1603);
        g_gameTimer->running = 1;
        g_scenario = std::make_unique<CScenario>();
        g_scenario->fileName = "scenarios\\the running game.ovg";
        g_gameStarted = 1;
        g_countryController.fill(0);
        g_countryController[kPlayer] = 1;
        world.screen.SetTarget([](COVEvent& event) {
            return g_gameFrameHooks.gameMenu(static_cast<CInputEvent&>(event));
        });
    }
    void TearDown() override {
        delete g_gameMenu;
        {
            // A closing hint popup writes "config.ov": never into the world.
            test::InFolder away(saves.Path());
            world.popups.DeleteAll();
        }
        g_netSession = nullptr;
        g_scenarioInfo.reset();
        g_scenario.reset();
        g_gameTimer.reset();
        g_gameStarted = 0;
        g_countryController.fill(0);
        g_config = std::move(m_keptConfig);
    }

    void Click(CButton& button) {
        const SpritePoint at = button.GetPosition();
        world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
    }
    void ClickMenu(size_t index) { Click(g_gameMenu->Button(index)); }
    // Types the name into the open chooser and confirms it.
    void Choose(const std::string& name) {
        ASSERT_NE(g_gameMenu->Chooser(), nullptr);
        g_gameMenu->Chooser()->NameField().SetText(name);
        Click(g_gameMenu->Chooser()->OkButton());
    }
    std::string LastPopupKey() const {
        if (world.popups.GetCount() == 0)
            return "";
        auto* keyed = dynamic_cast<CKeyedPopup*>(world.popups.At(world.popups.GetCount() - 1));
        return keyed ? keyed->GetKey() : "(another popup)";
    }
    bool MessageBoxShown() const {
        for (size_t i = 0; i < world.popups.GetCount(); ++i)
            if (dynamic_cast<CMessageBox*>(world.popups.At(i)))
                return true;
        return false;
    }
    // The picture shown while a chosen game is read, and the box's
    // placeholder, from the world into the folder the choice is made in.
    void CopyReloadPictures() {
        for (const char* picture : {"gfx/town.bmp", "gfx/dummy.bmp"}) {
            std::ifstream file(picture, std::ios::binary);
            saves.WriteFile(picture, std::string(std::istreambuf_iterator<char>(file), {}));
        }
    }
    // A session of two players; this machine plays kPlayer.
    void OpenSession(bool host) { test::OpenTwoPlayerSession(session, host, kPlayer, kPlayer + 1); }

    test::TempDir saves;
    popuptest::PopupScreen world;
    std::unique_ptr<CNetSession> session;

private:
    std::unique_ptr<CConfig> m_keptConfig;
};

TEST_F(GameMenuTest, StopsTheSinglePlayerClockUntilItCloses) {
    for (const size_t closer : {CGameMenu::kBack, CGameMenu::kHints}) {
        SCOPED_TRACE(closer);
        g_gameTimer->running = 1;
        OpenGameMenu();
        EXPECT_EQ(g_gameTimer->running, 0);
        EXPECT_EQ(OpenGameMenu(), g_gameMenu) << "one menu at most";
        ClickMenu(closer);
        EXPECT_EQ(g_gameMenu, nullptr);
        EXPECT_EQ(g_gameTimer->running, 1);
        test::InFolder away(saves.Path());
        world.popups.DeleteAll();
    }
}

// Quit hands the stopped clock on to its question: the game stands until
// the answer, runs again on Stay and stays stopped on Leave (the game ends).
TEST_F(GameMenuTest, TheQuitQuestionKeepsTheClockStoppedUntilStay) {
    for (const bool stay : {true, false}) {
        SCOPED_TRACE(stay ? "stay" : "leave");
        g_gameTimer->running = 1;
        OpenGameMenu();
        ClickMenu(CGameMenu::kQuit);
        EXPECT_EQ(g_gameMenu, nullptr);
        ASSERT_EQ(world.popups.GetCount(), 1u);
        auto* question = dynamic_cast<CKeyedPopup*>(world.popups.At(0));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(g_gameTimer->running, 0) << "the game waits for the answer";
        world.screen.SetTarget(
            [question](COVEvent& event) { return question->HandleEvent(event); });
        Click(stay ? *question->SecondButton() : question->FirstButton());
        EXPECT_EQ(g_gameTimer->running, stay ? 1 : 0);
        world.popups.DeleteAll();
        g_scheduler.Clear();
        world.screen.SetTarget([](COVEvent& event) {
            return g_gameFrameHooks.gameMenu(static_cast<CInputEvent&>(event));
        });
    }
}

// The Leave question is the player's to answer: a notice that arrives while
// it is open, exactly over it, opens beneath it, and so does a notice the
// player presses; the click on "End the game" reaches the question. A
// question opened under an older notice comes on top of it.
TEST_F(GameMenuTest, NoticesArrivingOverTheLeaveQuestionOpenBeneathIt) {
    constexpr int32_t kRandomEvent = 4; // a notice with a link: OK / Go there
    ShowGameMessage(kRandomEvent, kPlayer, "An older notice;line", 5, -1);
    ASSERT_EQ(world.popups.GetCount(), 1u);
    CPopupWindow* older = world.popups.At(0);
    OpenGameMenu();
    ClickMenu(CGameMenu::kQuit);
    auto* question = dynamic_cast<CKeyedPopup*>(world.popups.At(0));
    ASSERT_NE(question, nullptr) << "the question opens above the older notice";
    older->x = question->x;
    older->y = question->y;

    world.screen.SetTarget(world.popups);
    ShowGameMessage(kRandomEvent, kPlayer, "A new emperor;line;two", 5, -1);
    ASSERT_EQ(world.popups.GetCount(), 3u);
    CPopupWindow* notice = world.popups.At(1);
    EXPECT_NE(notice, older);
    EXPECT_EQ(world.popups.At(0), question) << "the notice opens beneath the question";
    notice->x = question->x;
    notice->y = question->y;
    // A press on the notice where it shows does not raise it over the
    // question.
    world.screen.Click(notice->x + 2, notice->y + notice->height - 2);
    EXPECT_EQ(world.popups.At(0), question);

    world.popups.Draw(0);
    g_scheduler.Clear();
    const SpritePoint at = question->FirstButton().GetPosition();
    world.screen.Click(at.x + question->FirstButton().GetWidth() / 2,
                       at.y + question->FirstButton().GetHeight() / 2);
    EXPECT_FALSE(world.popups.Contains(question)) << "the click answered the question";
    EXPECT_TRUE(world.popups.Contains(notice));
    const auto posted = world.screen.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, CKeyedPopup::kFirstAnswer);
    world.popups.DeleteAll();
    g_scheduler.Clear();
}

TEST_F(GameMenuTest, TheScreensButtonOpensOneMenu) {
    ASSERT_NE(g_mainScreenHooks.openGameMenu, nullptr);
    g_mainScreenHooks.openGameMenu();
    CGameMenu* menu = g_gameMenu;
    ASSERT_NE(menu, nullptr);
    g_mainScreenHooks.openGameMenu();
    EXPECT_EQ(g_gameMenu, menu);
    EXPECT_TRUE(g_gameFrameHooks.gameMenuOpen());
    ClickMenu(CGameMenu::kBack);
    EXPECT_FALSE(g_gameFrameHooks.gameMenuOpen());
}

TEST_F(GameMenuTest, NeverTouchesAMultiplayerClock) {
    OpenSession(true);
    for (const uint8_t running : {uint8_t{1}, uint8_t{0}}) {
        g_gameTimer->running = running;
        OpenGameMenu();
        EXPECT_EQ(g_gameTimer->running, running);
        ClickMenu(CGameMenu::kBack);
        EXPECT_EQ(g_gameMenu, nullptr);
        EXPECT_EQ(g_gameTimer->running, running);
    }
}

TEST_F(GameMenuTest, SaveProposesTheDatedNameAndRequestsTheSave) {
    OpenGameMenu();
    ClickMenu(CGameMenu::kSave);
    ASSERT_TRUE(g_gameMenu->SaveChooserOpen());
    const std::string expected =
        GetCountryDisplayName(kPlayer) + "_" + g_textDatabase.GetText("APRIL") + "_1603";
    EXPECT_EQ(g_gameMenu->Chooser()->NameField().GetText(), expected);
    EXPECT_EQ(g_gameMenu->Chooser()->GetFolder(), "scenarios\\save games");

    Choose("England");
    EXPECT_EQ(g_scenario->fileName, "scenarios\\save games\\England.ovg");
    EXPECT_EQ(g_scenario->saveRequested, 1);
    EXPECT_EQ(g_scenario->reloadRequested, 0);
    EXPECT_TRUE(g_gameMenu->Closing());
    EXPECT_EQ(g_gameTimer->running, 0) << "the clock waits until the menu is gone";
    world.screen.Move(1, 1);
    EXPECT_EQ(g_gameMenu, nullptr) << "the menu closes at the next event";
    EXPECT_EQ(g_gameTimer->running, 1);

    // The main loop carries the request out: the file is written.
    test::InFolder inSaves(saves.Path());
    std::filesystem::create_directories(saves.Path() / "scenarios" / "save games");
    g_scenario->ProcessRequests();
    EXPECT_FALSE(saves.ReadFile("scenarios/save games/England.ovg").empty());
    EXPECT_EQ(g_scenario->saveRequested, 0);

    // The player is told for a few frames that the game was saved.
    EXPECT_EQ(g_scenario->normalSave, 1);
    for (int32_t frame = 1; frame < CScenario::kNormalSaveFrames; ++frame)
        g_scenario->ProcessRequests();
    EXPECT_EQ(g_scenario->normalSave, 1);
    g_scenario->ProcessRequests();
    EXPECT_EQ(g_scenario->normalSave, 0);

    // A save of the game's own (the autosave) says nothing of a normal save,
    // nor does a normal save that could not be written.
    g_scenario->SetFileName("scenarios\\save games\\autosave.ovg");
    g_scenario->saveRequested = 1;
    g_scenario->ProcessRequests();
    EXPECT_EQ(g_scenario->normalSave, 0);
    g_scenario->RequestNormalSave("scenarios\\no such folder\\England.ovg");
    g_scenario->ProcessRequests();
    EXPECT_EQ(g_scenario->normalSave, 0);
}

TEST_F(GameMenuTest, CancellingAChooserReturnsToTheButtons) {
    OpenGameMenu();
    for (const size_t button : {CGameMenu::kSave, CGameMenu::kLoad}) {
        ClickMenu(button);
        ASSERT_NE(g_gameMenu->Chooser(), nullptr);
        Click(g_gameMenu->Chooser()->CancelButton());
        EXPECT_EQ(g_gameMenu->Chooser(), nullptr);
        EXPECT_FALSE(g_gameMenu->SaveChooserOpen() || g_gameMenu->LoadChooserOpen());
        EXPECT_FALSE(g_gameMenu->Closing());
    }
    EXPECT_EQ(g_scenario->fileName, "scenarios\\the running game.ovg");
    EXPECT_EQ(g_scenario->saveRequested + g_scenario->reloadRequested, 0);
}

TEST_F(GameMenuTest, LoadKeepsTheGameUnlessTheChosenFileOpens) {
    const std::string header = "header = { name = \"x\" ENG = { } }\n";
    saves.WriteFile("scenarios/save games/Present.ovg",
                    header + "globaldata = { }\ncountry = { tag = ENG }\n");
    saves.WriteFile("scenarios/save games/Damaged.ovg", "globaldata = { startdate = {\n");
    // Cut just after a whole block: no countries, an empty world.
    saves.WriteFile("scenarios/save games/Cut.ovg", header + "globaldata = { }\n");
    // The box that the missing file opens takes its placeholder picture from
    // the folder the choice is made in.
    std::ifstream dummy("gfx/dummy.bmp", std::ios::binary);
    saves.WriteFile("gfx/dummy.bmp", std::string(std::istreambuf_iterator<char>(dummy), {}));
    struct Case {
        const char* name;
        bool reloads;
    };
    // A file that opens is handed to the reload, whose trial finds out
    // whether it is whole (CScenario::Reload): the menu reads none of it.
    for (const Case& c : {Case{"Missing", false}, Case{"Damaged", true}, Case{"Cut", true},
                          Case{"Present", true}}) {
        SCOPED_TRACE(c.name);
        g_scenario->fileName = "scenarios\\the running game.ovg";
        g_scenario->reloadRequested = 0;
        OpenGameMenu();
        ClickMenu(CGameMenu::kLoad);
        {
            test::InFolder inSaves(saves.Path());
            Choose(c.name);
        }
        EXPECT_EQ(g_scenario->reloadRequested, c.reloads ? 1 : 0);
        EXPECT_EQ(g_scenario->fileName,
                  c.reloads ? "scenarios\\save games\\" + std::string(c.name) + ".ovg"
                            : "scenarios\\the running game.ovg");
        EXPECT_EQ(MessageBoxShown(), !c.reloads) << "the NOFILE box";
        EXPECT_TRUE(g_gameMenu->Closing());
        world.screen.Move(1, 1);
        EXPECT_EQ(g_gameMenu, nullptr);
        world.popups.DeleteAll();
    }
}

// A load in a network game would take this machine alone to another game:
// while another player is in the session the chosen game is not loaded and
// the player is told why; a host left alone loads as a single player does.
TEST_F(GameMenuTest, LoadIsRefusedWhileOtherPlayersAreInTheGame) {
    saves.WriteFile("scenarios/save games/Present.ovg",
                    "header = { name = \"x\" ENG = { } }\nglobaldata = { }\n");
    // The box takes its placeholder picture from the folder the choice is
    // made in.
    std::ifstream dummy("gfx/dummy.bmp", std::ios::binary);
    saves.WriteFile("gfx/dummy.bmp", std::string(std::istreambuf_iterator<char>(dummy), {}));
    struct Case {
        const char* what;
        bool host;
        bool otherPresent;
        bool reloads;
    };
    const Case cases[] = {{"host with a guest", true, true, false},
                          {"guest with its host", false, true, false},
                          {"host left alone", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSession(c.host);
        session->m_localSlot = c.host ? 0 : 1;
        session->GetSlot(c.host ? 1 : 0).present = c.otherPresent ? 1 : 0;
        g_scenario->fileName = "scenarios\\the running game.ovg";
        g_scenario->reloadRequested = 0;
        OpenGameMenu();
        ClickMenu(CGameMenu::kLoad);
        {
            test::InFolder inSaves(saves.Path());
            Choose("Present");
        }
        EXPECT_EQ(g_scenario->reloadRequested, c.reloads ? 1 : 0);
        EXPECT_EQ(g_scenario->fileName, c.reloads ? "scenarios\\save games\\Present.ovg"
                                                  : "scenarios\\the running game.ovg");
        const CMessageBox* box =
            world.popups.GetCount() == 1 ? dynamic_cast<CMessageBox*>(world.popups.At(0)) : nullptr;
        if (c.reloads) {
            EXPECT_EQ(world.popups.GetCount(), 0u);
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetText(), g_textDatabase.GetText("NETLOADREFUSED"));
            EXPECT_NE(box->GetText(), "UNKNOWN STRING WANTED");
        }
        world.screen.Move(1, 1);
        EXPECT_EQ(g_gameMenu, nullptr);
        world.popups.DeleteAll();
    }
}

// A game its player paused stays paused when the load chosen in the menu is
// refused: neither the menu, the reload's trial nor the box that tells of
// the refusal lets its clock run.
TEST_F(GameMenuTest, ARefusedLoadLeavesAPausedGamePaused) {
    saves.WriteFile("scenarios/save games/Cut.ovg", "header = { name = \"x\" ENG = { } }\nglob");
    CopyReloadPictures();
    // However the case ends, the process's hooks, pause control and trial
    // come back.
    struct Kept {
        GameStateHooks state = g_gameState;
        CPauseControl* control = g_pauseControl;
        GameFileTrialCommand command = g_gameFileTrialCommand;
        ~Kept() {
            g_gameFileTrialCommand = command;
            g_pauseControl = control;
            g_gameState = state;
            g_scheduler.Clear();
        }
    } kept;
    g_gameState.isGameRunning = [] { return true; };
    g_gameState.isWaitingForStart = [] { return false; };
    CPauseControl control;
    g_pauseControl = &control;
    g_gameFileTrialCommand = {"/bin/sh", {"sh", "-c", "echo 'answer refused it is cut short'"}};
    // The messages posted since the last look, handed to the pause control
    // as the game frame hands them, until none is left.
    const auto deliver = [&control] {
        for (int round = 0; round < 8; ++round) {
            std::vector<std::unique_ptr<COVPauseEvent>> posted;
            g_scheduler.ForEachEvent([&posted](COVEvent* event) {
                posted.push_back(std::make_unique<COVPauseEvent>(*event));
            });
            g_scheduler.Clear();
            if (posted.empty())
                return;
            for (const auto& event : posted)
                control.HandleMessage(*event);
        }
    };
    g_scheduler.Clear();
    // The player's pause, as the Pause key sends it.
    COVPauseEvent pause(EVT_PAUSE, g_broadcastId, LocalNetPlayerId());
    control.HandleMessage(pause);
    ASSERT_TRUE(control.IsPaused());
    ASSERT_EQ(g_gameTimer->running, 0);

    OpenGameMenu();
    ClickMenu(CGameMenu::kLoad);
    {
        test::InFolder inSaves(saves.Path());
        Choose("Cut");
        world.screen.Move(1, 1);
        EXPECT_EQ(g_gameMenu, nullptr);
        ASSERT_EQ(g_scenario->reloadRequested, 1);
        g_scenario->ProcessRequests();
    }
    deliver();
    EXPECT_EQ(g_scenario->reloadRequested, 0);
    EXPECT_TRUE(MessageBoxShown()) << "the refusal is told";
    EXPECT_TRUE(control.IsPaused());
    EXPECT_EQ(g_gameTimer->running, 0);
    // The box goes; the game is still the player's to unpause.
    world.popups.DeleteAll();
    deliver();
    EXPECT_TRUE(control.IsPaused());
    EXPECT_EQ(g_gameTimer->running, 0);
}

// A chosen game the running game goes on without: one that opened and
// closed its blocks but could not be read whole (the running game was taken
// back), and one whose check could not be made, which is not called
// damaged. The player reads why in the box and in the console, and without
// a console in the box alone.
TEST_F(GameMenuTest, AChosenGameNotTakenIsToldInTheBoxAndTheConsole) {
    const struct {
        const char* name;
        void (*ScenarioStepHooks::*step)(const std::string&);
        const char* file;
        const char* line;
    } cases[] = {
        {"damaged", &ScenarioStepHooks::damagedGame, "scenarios\\save games\\Broken.ovg",
         "%700 The game scenarios\\save games\\Broken.ovg is damaged\n"},
        {"not checked", &ScenarioStepHooks::uncheckedGame, "scenarios\\save games\\Autumn.ovg",
         "%700 The game scenarios\\save games\\Autumn.ovg could not be checked\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = g_scenarioSteps.*c.step;
        ASSERT_NE(step, nullptr);
        CConsole* const processConsole = g_console;
        CConsole console;
        g_console = &console;
        step(c.file);
        g_console = processConsole;
        EXPECT_TRUE(MessageBoxShown());
        ASSERT_GE(console.GetLineCount(), 1);
        EXPECT_EQ(console.GetEntry(0).text, c.line);
        world.popups.DeleteAll();
        step("x.ovg");
        EXPECT_TRUE(MessageBoxShown());
        world.popups.DeleteAll();
    }
}

// A box that refused a chosen game (one found damaged while it was read,
// one the menu found missing) is about the game that runs on: it goes when
// another game takes that one's place, as the start of every game makes the
// message log anew. A box of another kind stays.
TEST_F(GameMenuTest, ARefusalBoxGoesWhenAnotherGameStarts) {
    ASSERT_NE(g_scenarioSteps.damagedGame, nullptr);
    ASSERT_NE(g_scenarioSteps.replaceMessageLog, nullptr);
    g_scenarioSteps.damagedGame("scenarios\\save games\\Broken.ovg");
    OpenGameMenu();
    ClickMenu(CGameMenu::kLoad);
    Choose("Missing");
    world.screen.Move(1, 1);
    auto* other = new CMessageBox("Another box", 100);
    ASSERT_EQ(world.popups.GetCount(), 3u);

    g_scenarioSteps.replaceMessageLog();
    ASSERT_EQ(world.popups.GetCount(), 1u);
    EXPECT_EQ(world.popups.At(0), other);
    world.popups.DeleteAll();
}

TEST_F(GameMenuTest, NamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"../x", "a/b", "..", "c:evil", "sub\\game"}) {
        SCOPED_TRACE(name);
        for (const size_t button : {CGameMenu::kSave, CGameMenu::kLoad}) {
            OpenGameMenu();
            ClickMenu(button);
            Choose(name);
            EXPECT_EQ(g_scenario->fileName, "scenarios\\the running game.ovg");
            EXPECT_EQ(g_scenario->saveRequested + g_scenario->reloadRequested, 0);
            EXPECT_TRUE(MessageBoxShown());
            world.screen.Move(1, 1);
            EXPECT_EQ(g_gameMenu, nullptr);
            world.popups.DeleteAll();
        }
    }
}

// The chooser may be walked up to the scenarios, but a save never replaces
// a file that is no saved game (a scenario, the tutorial): the player is
// told and nothing is written. A saved game, or a new name, takes the save.
TEST_F(GameMenuTest, ASaveOverAScenarioOrTheTutorialIsRefusedAndWritesNothing) {
    BuildKeywordIndex(); // as the program's start-up builds it: the headers are read
    const std::string scenario = "header = { name = \"Amber Coast\" startyear = 1492 }\n";
    const std::string tutorial = "header = { name = \"Tutorial\" tutorial = yes }\n";
    const std::string saved = "header = { name = \"Older\" saved = yes }\nglobaldata = { }\n";
    saves.WriteFile("scenarios/amber_coast.ovg", scenario);
    saves.WriteFile("scenarios/tutorial.ovg", tutorial);
    saves.WriteFile("scenarios/save games/older.ovg", saved);
    std::ifstream dummy("gfx/dummy.bmp", std::ios::binary);
    saves.WriteFile("gfx/dummy.bmp", std::string(std::istreambuf_iterator<char>(dummy), {}));
    const struct {
        const char* name;
        bool up; // the chooser walked up to the scenarios
        bool saves;
    } cases[] = {
        {"amber_coast", true, false},
        {"tutorial", true, false},
        {"a new scenario name", true, true},
        {"older", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_scenario->fileName = "scenarios\\the running game.ovg";
        OpenGameMenu();
        ClickMenu(CGameMenu::kSave);
        ASSERT_NE(g_gameMenu->Chooser(), nullptr);
        {
            test::InFolder inSaves(saves.Path());
            if (c.up) {
                ASSERT_TRUE(g_gameMenu->Chooser()->GoUp(false));
                EXPECT_EQ(g_gameMenu->Chooser()->GetFolder(), "scenarios");
            }
            Choose(c.name);
            EXPECT_EQ(g_scenario->saveRequested, c.saves ? 1 : 0);
            EXPECT_EQ(MessageBoxShown(), !c.saves);
            g_scenario->ProcessRequests();
        }
        world.screen.Move(1, 1);
        EXPECT_EQ(g_gameMenu, nullptr);
        world.popups.DeleteAll();
    }
    EXPECT_EQ(saves.ReadFile("scenarios/amber_coast.ovg"), scenario);
    EXPECT_EQ(saves.ReadFile("scenarios/tutorial.ovg"), tutorial);
    EXPECT_NE(saves.ReadFile("scenarios/save games/older.ovg"), saved);
    EXPECT_FALSE(saves.ReadFile("scenarios/a new scenario name.ovg").empty());
}

// A scenario chosen in the Load chooser, walked up to the scenarios, that
// offers none of the player's nations: the game goes on, and the box says
// why, as the log does; it does not say the file cannot be loaded for
// being a scenario, as a scenario that offers his nation loads.
TEST_F(GameMenuTest, AScenarioWithoutThePlayersNationIsRefusedForThatReason) {
    BuildKeywordIndex(); // as the program's start-up builds it: the headers are read
    saves.WriteFile("scenarios/amber_coast.ovg", "header = { name = \"Amber Coast\" }\n");
    CopyReloadPictures();
    struct Kept {
        GameFileTrialCommand command = g_gameFileTrialCommand;
        int32_t (*nation)(const ScenarioInfo&) = g_scenarioSteps.nationOfChosenGame;
        ~Kept() {
            g_gameFileTrialCommand = command;
            g_scenarioSteps.nationOfChosenGame = nation;
            g_scheduler.Clear();
        }
    } kept;
    // The file passes its trial; it offers the player's nation only in its
    // header, as the set-up's start finds it.
    g_gameFileTrialCommand = {"/bin/sh", {"sh", "-c", "echo 'answer loads'"}};
    g_scenarioSteps.nationOfChosenGame = [](const ScenarioInfo& header) -> int32_t {
        return header.nations[kPlayer] ? static_cast<int32_t>(kPlayer) : 0;
    };

    OpenGameMenu();
    ClickMenu(CGameMenu::kLoad);
    {
        test::InFolder inSaves(saves.Path());
        ASSERT_TRUE(g_gameMenu->Chooser()->GoUp(false));
        ASSERT_EQ(g_gameMenu->Chooser()->GetFolder(), "scenarios");
        Choose("amber_coast");
        ASSERT_EQ(g_scenario->reloadRequested, 1);
        g_scenario->ProcessRequests();
    }
    ASSERT_GE(world.popups.GetCount(), 1u);
    const auto* box =
        dynamic_cast<const CMessageBox*>(world.popups.At(world.popups.GetCount() - 1));
    ASSERT_NE(box, nullptr) << "the refusal is a message box";
    EXPECT_EQ(box->GetText(), g_textDatabase.GetText("NONATIONSCENARIO"));
    EXPECT_NE(box->GetText().find("offers no nation of yours"), std::string::npos)
        << box->GetText();
    EXPECT_EQ(box->GetText().find("not a saved game"), std::string::npos) << box->GetText();
    EXPECT_NE(saves.ReadFile("log.txt").find(
                  "scenarios\\amber_coast.ovg offers no nation to the player here"),
              std::string::npos)
        << saves.ReadFile("log.txt");
    world.screen.Move(1, 1);
    world.popups.DeleteAll();
}

TEST_F(GameMenuTest, ALongNameStillSavesAWholeGameFileName) {
    OpenGameMenu();
    ClickMenu(CGameMenu::kSave);
    Choose(std::string(300, 'x'));
    const std::string& file = g_scenario->fileName;
    EXPECT_EQ(g_scenario->saveRequested, 1);
    EXPECT_LE(file.size(), 255u);
    EXPECT_EQ(file.rfind("scenarios\\save games\\xxx", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".ovg") << "never cut inside the extension";
}

TEST_F(GameMenuTest, ProposedNamesHoldOnlyWhatAFileNameCan) {
    EXPECT_EQ(ProposedSaveName("England", "May", 1560), "England_May_1560");
    EXPECT_EQ(ProposedSaveName("Holy Roman/Empire: \"Old\"", "May", 1560),
              "Holy Roman_Empire_ _Old__May_1560");
    EXPECT_EQ(ProposedSaveName("a\\b*c?d<e>f|g\th", "X", -3), "a_b_c_d_e_f_g_h_X_-3");
    for (const auto& [name, plain] :
         {std::pair{"England", true}, std::pair{"England_May_1560", true}, std::pair{"", false},
          std::pair{"a/b", false}, std::pair{"a\\b", false}, std::pair{"..", false},
          std::pair{"x..y", false}, std::pair{".", false}, std::pair{".hidden", false},
          std::pair{"c:x", false}, std::pair{"Mr. Smith", true}, std::pair{"T.", false}})
        EXPECT_EQ(IsPlainSaveName(name), plain) << name;
}

TEST_F(GameMenuTest, QuitAsksTheQuestionOfTheSession) {
    struct Case {
        const char* what;
        int session; // 0 none, 1 host, 2 client, 3 inactive
        const char* key;
    };
    const Case cases[] = {{"no session", 0, "QUIT"},
                          {"host", 1, "QUITHOST"},
                          {"client", 2, "QUITCLIENT"},
                          {"session not active", 3, "QUIT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_netSession = nullptr;
        if (c.session != 0) {
            OpenSession(c.session == 1);
            session->m_active = c.session == 3 ? 0 : 1;
        }
        OpenGameMenu();
        ClickMenu(CGameMenu::kQuit);
        EXPECT_EQ(g_gameMenu, nullptr);
        ASSERT_EQ(world.popups.GetCount(), 1u);
        EXPECT_EQ(LastPopupKey(), c.key);
        auto* popup = dynamic_cast<CKeyedPopup*>(world.popups.At(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetParameter(), 0u);
        world.popups.DeleteAll();
    }
}

// The host of a running game is lost: a client's game frame opens the
// host-lost question once, whose leave answer ends the game here; the host
// itself is never asked. A client whose network says the host removed it
// is asked with the words that say so, not that the host is gone, and one
// the host told first that its world had parted, with the words of that.
TEST_F(GameMenuTest, ALostHostIsToldOnceOnAClient) {
    const GameStateHooks kept = g_gameState;
    g_gameState.isGameRunning = [] { return true; };
    g_gameState.isInFrontEnd = [] { return false; };
    using platform::net::DropReason;
    const struct {
        const char* name;
        bool host;
        DropReason reason;
        bool parted;     // the host's word of a parted world came first
        const char* key; // empty: not asked
        bool wait;       // a second answer, to wait for the host, is offered
    } cases[] = {
        {"client", false, DropReason::Closed, false, "HOST_DROP_MSG_CLIENT", true},
        // A player the host dropped cannot come back: leaving is all it can do.
        {"client removed by the host", false, DropReason::Removed, false, "DROPPEDBYHOST", false},
        {"client whose world parted", false, DropReason::Removed, true, "GAMEPARTED", false},
        {"host", true, DropReason::Closed, false, "", false},
    };
    platform::net::LoopbackHub hub;
    std::unique_ptr<CNetSession> host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.parted) {
            // A host that sends the mark of a parted month and drops this
            // client; the client's network then tells it so.
            test::ConnectTwoSessions(hub, "Lost", kPlayer, kPlayer + 1, host, session);
            g_netSession = session.get();
            COVDataEvent notice(EVT_MONTH_HASH, g_broadcastId);
            notice.Payload().Set(MonthHashPayload::kYear, 1500);
            notice.Payload().Set(MonthHashPayload::kParted, static_cast<uint8_t>(1));
            std::vector<uint8_t> block = COVNetEvent(notice).GetBlock();
            block.resize((block.size() + 3) & ~size_t{3}, 0);
            const uint32_t client = session->GetNetwork()->LocalPlayer();
            host->GetNetwork()->SendTo(client, block.data(), block.size());
            host->GetNetwork()->DestroyPlayer(client);
            session->Poll();
            EXPECT_EQ(session->PartedMonth(), 1500 * 12);
            EXPECT_TRUE(session->DroppedByHost());
        } else {
            OpenSession(c.host);
            // The network's notice (its posted message is the frame's below).
            session->HandleNetworkMessage(platform::net::Message{
                platform::net::MessageKind::SessionLost, 0, "", c.reason, {}});
        }
        CGameFrame frame;
        COVSimpleEvent lost(EVT_SESSION_REMOVED, g_broadcastId);
        EXPECT_EQ(frame.HandleMessage(lost), EVENT_CONSUMED);
        EXPECT_EQ(frame.HandleMessage(lost), EVENT_CONSUMED);
        if (!*c.key) {
            EXPECT_EQ(world.popups.GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(world.popups.GetCount(), 1u);
        EXPECT_EQ(LastPopupKey(), c.key);
        auto* popup = dynamic_cast<CKeyedPopup*>(world.popups.At(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetParameter(), kHostLostAnswer);
        for (const char* suffix : {"_HEADER", "_1", "_BTN1"})
            EXPECT_NE(g_textDatabase.GetText(std::string(c.key) + suffix),
                      "UNKNOWN STRING WANTED\n")
                << suffix;
        EXPECT_EQ(popup->SecondButton() != nullptr, c.wait);
        world.popups.DeleteAll();
    }
    g_scheduler.Clear();
    g_gameState = kept;
    // The sessions of the hub go before it.
    session.reset();
    host.reset();
    g_netSession = nullptr;
}

// A client's game frame in a running game whose host is lost: the game
// state says the game runs, the session is opened (by the test's own
// call) before the frame is made, and the frame's popups are the screen's;
// all of it is put back as the test ends.
class LostHostFrame {
public:
    explicit LostHostFrame(const std::function<void()>& openSession)
        : m_kept(RunningGame()), m_opened((openSession(), true)) {
        popuptest::ScreenPopups() = &frame.popups;
    }
    ~LostHostFrame() {
        frame.popups.DeleteAll();
        popuptest::ScreenPopups() = m_keptList;
        g_scheduler.Clear();
        g_gameState = m_kept;
    }
    LostHostFrame(const LostHostFrame&) = delete;
    LostHostFrame& operator=(const LostHostFrame&) = delete;

    void Tick(uint32_t elapsed) {
        COVTickAnimationsEvent event(elapsed);
        frame.HandleMessage(event);
    }

private:
    static GameStateHooks RunningGame() {
        const GameStateHooks kept = g_gameState;
        g_gameState.isGameRunning = [] { return true; };
        g_gameState.isInFrontEnd = [] { return false; };
        return kept;
    }
    GameStateHooks m_kept;
    bool m_opened;
    CPopupList* m_keptList = popuptest::ScreenPopups();

public:
    CGameFrame frame;
    COVSimpleEvent lost{EVT_SESSION_REMOVED, g_broadcastId};
};

// A client that answers the host-lost question with Escape (keep waiting)
// is not left in the stopped game without a way out: the frame asks again
// once the question has stood closed for its while, and again after that.
TEST_F(GameMenuTest, ALostHostIsAskedAgainAfterTheClientChoseToWait) {
    constexpr uint32_t kEscape = 14;
    LostHostFrame lostHost([this] { OpenSession(false); });
    CGameFrame& frame = lostHost.frame;
    frame.HandleMessage(lostHost.lost);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(frame.popups.GetCount(), 1u);
        lostHost.Tick(CGameFrame::kHostLostAskAgainTicks); // an open question is not asked twice
        ASSERT_EQ(frame.popups.GetCount(), 1u);
        world.screen.SetTarget(frame.popups);
        world.screen.Key(kEscape);
        EXPECT_EQ(frame.popups.GetCount(), 0u);
        lostHost.Tick(CGameFrame::kHostLostAskAgainTicks - 1);
        EXPECT_EQ(frame.popups.GetCount(), 0u);
        lostHost.Tick(1);
        ASSERT_EQ(frame.popups.GetCount(), 1u);
        auto* question = dynamic_cast<CKeyedPopup*>(frame.popups.At(0));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetParameter(), kHostLostAnswer);
    }
}

// The host-lost question belongs to its game. The guest kept waiting,
// then left: the end of the game closed its session (the end screen's
// table does). The games played afterwards (the session object still
// there, closed) are never asked about that host: not after the
// question's while, however long they run, nor when a stray report of the
// lost session comes.
TEST_F(GameMenuTest, TheLostHostQuestionEndsWithItsGame) {
    constexpr uint32_t kEscape = 14;
    LostHostFrame lostHost([this] { OpenSession(false); });
    CGameFrame& frame = lostHost.frame;
    frame.HandleMessage(lostHost.lost);
    ASSERT_EQ(frame.popups.GetCount(), 1u);
    world.screen.SetTarget(frame.popups);
    world.screen.Key(kEscape);
    ASSERT_EQ(frame.popups.GetCount(), 0u);
    lostHost.Tick(CGameFrame::kHostLostAskAgainTicks / 2);
    session->Close();
    for (int i = 0; i < 3; ++i)
        lostHost.Tick(CGameFrame::kHostLostAskAgainTicks);
    frame.HandleMessage(lostHost.lost);
    EXPECT_EQ(frame.popups.GetCount(), 0u);
}

// A host that leaves a game which has ended here is not asked about: the
// host ended it for every player (its end came before the end date), the
// host's word of the winner has come (the end popup stands), or the winner
// is known and the end screen follows. At the end date a guest waits for
// its host's word of the winner: a host lost before it came is asked
// about, as in a game that runs.
TEST_F(GameMenuTest, AHostLostAfterTheGameEndedHereIsNotAskedAbout) {
    const GameStateHooks kept = g_gameState;
    g_gameState.isGameRunning = [] { return true; };
    g_gameState.isInFrontEnd = [] { return false; };
    CPopupList* const keptList = popuptest::ScreenPopups();
    const struct {
        const char* what;
        uint8_t gameEnded;
        int32_t daysToEnd;
        uint32_t winner;
        bool endPopup;
        bool asked;
    } cases[] = {{"running", 0, 30, 0, false, true},
                 {"ended early", 1, 30, 0, false, false},
                 {"winner known", 0, 30, 3, false, false},
                 {"nobody won", 0, 30, 0xFFFFFFFF, false, false},
                 {"at the end date", 1, 0, 0, false, true},
                 {"the host's word of the winner came", 1, 0, 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSession(false);
        CDate date = GetGameEndDate();
        date.AddDays(-c.daysToEnd);
        g_gameTimer->SetDate(date);
        g_scenario->gameEnded = c.gameEnded;
        g_scenario->winner = c.winner;
        CGameFrame frame;
        popuptest::ScreenPopups() = &frame.popups;
        if (c.endPopup) {
            auto* end = new CGameEndPopup(kPlayer, kPlayer + 1); // the popup list owns it
            end->BuildTexts();
            end->AddButton();
            ASSERT_EQ(frame.popups.GetCount(), 1u);
        }
        const size_t before = frame.popups.GetCount();
        COVSimpleEvent lost(EVT_SESSION_REMOVED, g_broadcastId);
        frame.HandleMessage(lost);
        EXPECT_EQ(frame.popups.GetCount() - before, c.asked ? 1u : 0u);
        frame.popups.DeleteAll();
        popuptest::ScreenPopups() = keptList;
    }
    g_scenario->gameEnded = 0;
    g_scenario->winner = 0;
    g_gameState = kept;
}

// A guest plays two network games in one run. In each its host leaves:
// the guest hears of it through its session, is asked once and leaves with
// Enter. The second game's session is made anew where the first one stood
// (as a deleted session's place is often taken by the next): that game
// hears nothing of the first game's host however long it runs, only of its
// own host once that leaves.
TEST_F(GameMenuTest, EachNetworkGameOfARunHearsOnlyOfItsOwnLostHost) {
    constexpr uint32_t kEnter = 13;
    const GameStateHooks kept = g_gameState;
    g_gameState.isGameRunning = [] { return true; };
    g_gameState.isInFrontEnd = [] { return false; };
    g_gameState.isGameStarted = [] { return true; };
    CGameFrame frame;
    g_gameFrame = &frame;
    CPopupList* const keptList = popuptest::ScreenPopups();
    popuptest::ScreenPopups() = &frame.popups;
    // The guest's session of each game, at one address.
    std::optional<CNetSession> guest;
    struct Restore {
        CGameFrame& frame;
        std::optional<CNetSession>& guest;
        CPopupList* list;
        GameStateHooks state;
        ~Restore() {
            frame.popups.DeleteAll();
            g_scheduler.Clear();
            g_netSession = nullptr;
            guest.reset();
            g_gameFrame = nullptr;
            popuptest::ScreenPopups() = list;
            g_gameState = state;
        }
    } restore{frame, guest, keptList, kept};
    const auto questions = [&] {
        int count = 0;
        for (size_t i = 0; i < frame.popups.GetCount(); ++i)
            if (auto* question = dynamic_cast<CKeyedPopup*>(frame.popups.At(i)))
                count += question->GetParameter() == kHostLostAnswer ? 1 : 0;
        return count;
    };
    const auto play = [&](uint32_t ticks) {
        for (uint32_t played = 0; played < ticks; played += 50) {
            guest->Poll();
            g_scheduler.RunDue();
            COVTickAnimationsEvent tick(50);
            frame.HandleMessage(tick);
        }
    };
    const CNetSession* first = nullptr;
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        platform::net::LoopbackHub hub;
        platform::net::NetConfig config;
        config.port = 0;
        auto hostNetwork = hub.CreateNetwork(config);
        auto guestNetwork = hub.CreateNetwork(config);
        platform::net::SessionDesc desc;
        desc.name = "game";
        desc.maxPlayers = 2;
        ASSERT_TRUE(hostNetwork->Host(desc, "Host"));
        ASSERT_EQ(
            guestNetwork->Join("127.0.0.1:" + std::to_string(hostNetwork->Port()), 0, "Guest"),
            platform::net::JoinResult::Joined);
        guest.emplace(std::move(guestNetwork));
        test::SetTwoPlayerSlots(*guest, false, kPlayer + 1, kPlayer);
        g_netSession = &*guest;
        if (game == 0)
            first = &*guest;
        ASSERT_EQ(&*guest, first);

        play(3 * CGameFrame::kHostLostAskAgainTicks);
        EXPECT_EQ(questions(), 0) << "a host that is there is not lost";
        hostNetwork.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (questions() == 0 && std::chrono::steady_clock::now() < deadline)
            play(50);
        play(200);
        ASSERT_EQ(questions(), 1);
        world.screen.SetTarget(frame.popups);
        world.screen.Key(kEnter);
        EXPECT_EQ(questions(), 0);
        g_scheduler.Clear();
        g_netSession = nullptr;
        guest.reset();
    }
}

// The host-lost question answers the keys as its buttons: Enter leaves
// (the first answer), Esc keeps waiting (the second); either closes it.
TEST_F(GameMenuTest, HintsOpensTheHintPopup) {
    OpenGameMenu();
    ClickMenu(CGameMenu::kHints);
    EXPECT_EQ(g_gameMenu, nullptr);
    ASSERT_EQ(world.popups.GetCount(), 1u);
    EXPECT_NE(dynamic_cast<CHintPopup*>(world.popups.At(0)), nullptr);
}

TEST_F(GameMenuTest, TutorialDisablesSaveAndLoad) {
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    g_scenarioInfo->tutorial = true;
    OpenGameMenu();
    for (const size_t button : {CGameMenu::kSave, CGameMenu::kLoad}) {
        ClickMenu(button);
        EXPECT_EQ(g_gameMenu->Chooser(), nullptr);
        EXPECT_NE(g_gameMenu->Button(button).disabled, 0);
    }
    ClickMenu(CGameMenu::kOptions);
    EXPECT_TRUE(g_gameMenu->OptionsOpen()) << "the other buttons still work";
}

TEST_F(GameMenuTest, HitTestIsStrictlyInsideTheBackground) {
    OpenGameMenu();
    const CSprite& back = g_gameMenu->Background();
    const int32_t l = back.x;
    const int32_t t = back.y;
    const int32_t r = l + back.GetWidth();
    const int32_t b = t + back.GetHeight();
    EXPECT_EQ(l, (800 - back.GetWidth()) / 2);
    EXPECT_EQ(t, (600 - back.GetHeight()) / 2);
    EXPECT_TRUE(g_gameMenu->HitTest(l + 1, t + 1));
    EXPECT_TRUE(g_gameMenu->HitTest(r - 1, b - 1));
    for (const auto& [x, y] :
         {std::pair{l, t + 5}, std::pair{l + 5, t}, std::pair{r, t + 5}, std::pair{l + 5, b}})
        EXPECT_FALSE(g_gameMenu->HitTest(x, y)) << x << "," << y;
}

TEST_F(GameMenuTest, Picture) {
    OpenGameMenu();
    g_gameMenu->Draw(0);
    const CSprite& back = g_gameMenu->Background();
    world.screen.CheckGolden("game_menu", back.x, back.y, back.x + back.GetWidth(),
                             back.y + back.GetHeight());
}

} // namespace
