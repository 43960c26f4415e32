// The front-end controller with its main menu, lobbies and intro replay,
// driven through the screen harness: the shortcuts and where they lead,
// the swallowed first messages, Escape, F4, the way back, the states that
// build nothing, the seed from a fixed clock, the hand-over to a game and
// the main menu as a picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/DirectSound.h"
#include "engine/Display.h"
#include "engine/GameTimer.h"
#include "frontend/FrontEnd.h"
#include "frontend/GameSeed.h"
#include "frontend/screens/FrontEndScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/MainMenuScreen.h"
#include "platform/EventPump.h"
#include "platform/System.h"
#include "tests/TestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "world/DataChecksum.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr uint32_t kEscape = 14;
constexpr uint32_t kF4 = 252;

bool QuitWasPosted() {
    platform::WindowMessage message;
    bool quit = false;
    while (platform::PollWindowMessage(message))
        quit = quit || message.type == platform::MessageType::Quit;
    return quit;
}

class FrontEndControllerTest : public ::testing::Test {
protected:
    FrontEndControllerTest() {
        platform::ClearWindowMessages();
        screen.SetTarget([this](COVEvent& event) { return frontEnd.HandleMessage(event); });
        g_frontEnd = &frontEnd;
    }
    ~FrontEndControllerTest() override {
        g_frontEnd = nullptr;
        g_inFrontEnd = 0;
        platform::ClearWindowMessages();
        // The shadows the screens loaded draw onto this harness's screen.
        FreeFrontEndShadows();
    }
    // The intro stops the game timer and starts a running one: the
    // harness's timer, stepped by hand, comes back.
    static void RestoreHandSteppedTimer() {
        StopGameTimer();
        g_gameTimer = std::make_unique<CGameTimer>(15);
    }
    // The first five messages of a new screen are swallowed.
    void Settle() {
        for (int i = 0; i < 5; ++i)
            screen.Frame();
    }
    uitest::ScreenHarness screen;
    CFrontEnd frontEnd;
};

TEST_F(FrontEndControllerTest, ShortcutsLeadToTheirStates) {
    const struct {
        uint32_t key;
        int32_t state;
    } cases[] = {{'s', 1}, {'m', 2}, {'c', 11}, {'i', 10}};
    for (const auto& c : cases) {
        ASSERT_NE(frontEnd.SetState(kStateMainMenu), nullptr);
        EXPECT_EQ(g_inFrontEnd, 1);
        Settle();
        EXPECT_EQ(screen.Type(c.key), kScreenHandled) << c.key;
        EXPECT_EQ(frontEnd.GetScreenState(), c.state) << c.key;
        EXPECT_EQ(frontEnd.StackDepth(), 1u) << c.key;
        EXPECT_EQ(frontEnd.StackEntry(0), kStateMainMenu) << c.key;
        if (c.state == kStateIntro) {
            InitDisplayMode(); // the movie's mode back for the next case
            RestoreHandSteppedTimer();
        }
        EXPECT_FALSE(QuitWasPosted()) << c.key;
    }
}

TEST_F(FrontEndControllerTest, FirstFiveMessagesAfterOpeningDoNothing) {
    frontEnd.SetState(kStateMainMenu);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen.Type('s'), kScreenHandled);
        EXPECT_EQ(frontEnd.GetScreenState(), kStateMainMenu) << i;
    }
    screen.Type('s');
    EXPECT_EQ(frontEnd.GetScreenState(), kStateSinglePlayer);
    // The click that opened the stand-in does not leave it.
    for (int i = 0; i < 2; ++i)
        screen.Click(400, 300);
    EXPECT_EQ(frontEnd.GetScreenState(), kStateSinglePlayer);
}

TEST_F(FrontEndControllerTest, EscapeInTheMainMenuClosesTheWindow) {
    frontEnd.SetState(kStateMainMenu);
    Settle();
    screen.Key(kEscape);
    EXPECT_TRUE(QuitWasPosted());
    EXPECT_EQ(frontEnd.GetScreenState(), kStateMainMenu);
}

TEST_F(FrontEndControllerTest, BackFromStandInsAndEndScreensReachesTheMainMenu) {
    // Opened from the main menu: back to it, by Escape or a click.
    for (uint32_t leave : {0u, 1u}) {
        frontEnd.SetState(kStateMainMenu);
        Settle();
        screen.Type('c');
        ASSERT_EQ(frontEnd.GetScreenState(), kStateCredits);
        Settle();
        if (leave == 0)
            screen.Key(kEscape);
        else
            screen.Click(100, 100);
        EXPECT_EQ(frontEnd.GetScreenState(), kStateMainMenu) << leave;
        EXPECT_EQ(frontEnd.StackDepth(), 0u);
    }
    // The end screens go forward to the main menu with their OK (Enter); a
    // stand-in opened with nothing to go back to goes to the main menu too.
    constexpr uint32_t kEnter = 13;
    for (int32_t state : {kStateVictory, kStateDefeat, kStateConnection, kStateHostLobby}) {
        frontEnd.ChooseGame("scenarios\\x"); // drops the screen, as a game does
        ASSERT_NE(frontEnd.SetState(state), nullptr) << state;
        Settle();
        const bool endScreen = state == kStateVictory || state == kStateDefeat;
        screen.Key(endScreen ? kEnter : kEscape);
        EXPECT_EQ(frontEnd.GetScreenState(), kStateMainMenu) << state;
        EXPECT_EQ(frontEnd.StackDepth(), 0u) << state;
        EXPECT_EQ(frontEnd.gameStarted, 0) << state;
    }
}

TEST_F(FrontEndControllerTest, StatesWithoutAScreenBuildNothing) {
    for (int32_t state : {9, 12, 13, 40, -1}) {
        g_inFrontEnd = 0;
        EXPECT_EQ(frontEnd.SetState(state), nullptr) << state;
        EXPECT_FALSE(frontEnd.HasScreen());
        EXPECT_EQ(g_inFrontEnd, 0);
        EXPECT_EQ(screen.Click(400, 350), kScreenNotHandled);
        EXPECT_EQ(frontEnd.Update(0), 0);
    }
}

TEST_F(FrontEndControllerTest, F4WritesTheNextFreeScreenshotUnseenByTheScreen) {
    frontEnd.SetState(kStateMainMenu);
    test::ScopedGameDir folder;
    folder.WriteFile("ScreenSave0.bmp", "taken");
    screen.WatchFolder(folder.Path());
    const uint32_t countdown = frontEnd.GetScreen()->messageCountdown;
    EXPECT_EQ(screen.Key(kF4), kScreenHandled);
    EXPECT_EQ(frontEnd.GetScreen()->messageCountdown, countdown);
    EXPECT_EQ(screen.FilesWritten(), std::vector<std::string>{"ScreenSave1.bmp"});
    EXPECT_EQ(folder.ReadFile("ScreenSave0.bmp"), "taken");
}

// The single-player set-up and the host's lobby take the seed of the
// clock's time, which the environment fixes here: each time its own seed,
// never 0, whatever field is 0 (a Sunday is day 0 of the week), and another
// a millisecond later; a game loaded in play draws its seed so too. The
// main menu takes none.
TEST_F(FrontEndControllerTest, SeedComesFromTheFixedClock) {
    struct Case {
        const char* what;
        platform::UtcTime time;
    };
    const Case cases[] = {
        {"a Friday", {2026, 12, 5, 11, 19, 30, 12, 345}},
        {"a Sunday", {2026, 12, 0, 13, 19, 30, 12, 345}},
        {"minute 0", {2026, 12, 5, 11, 19, 0, 12, 345}},
        {"millisecond 0", {2026, 12, 5, 11, 19, 30, 12, 0}},
        {"a millisecond later", {2026, 12, 5, 11, 19, 30, 12, 1}},
        {"a Sunday's midnight", {2026, 12, 0, 13, 0, 0, 0, 0}},
        {"a millisecond after it", {2026, 12, 0, 13, 0, 0, 0, 1}},
    };
    auto clockOf = [](const platform::UtcTime& t) {
        std::string text;
        for (uint16_t field :
             {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds})
            text += std::to_string(field) + " ";
        return text;
    };
    // The single-player set-up and the host's lobby by turns.
    std::set<uint32_t> seeds;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        setenv("ORVANDEL_UTC_TIME", clockOf(c.time).c_str(), 1);
        g_gameSeed = 4711;
        frontEnd.SetState(i % 2 == 0 ? kStateSinglePlayer : kStateHostLobby);
        EXPECT_EQ(g_gameSeed, SeedOfTime(c.time)) << c.what;
        EXPECT_NE(g_gameSeed, 0u) << c.what;
        ASSERT_NE(g_scenarioSteps.seedOfChosenGame, nullptr);
        EXPECT_EQ(g_scenarioSteps.seedOfChosenGame(), g_gameSeed) << c.what;
        seeds.insert(g_gameSeed);
        frontEnd.SetState(kStateMainMenu);
    }
    EXPECT_EQ(seeds.size(), std::size(cases));

    // Every millisecond of a Sunday's first second its own seed, its low
    // bits as mixed as its high ones.
    std::set<uint32_t> second;
    int even = 0;
    for (uint16_t ms = 0; ms < 1000; ++ms) {
        const uint32_t seed = SeedOfTime({2026, 12, 0, 13, 0, 0, 0, ms});
        second.insert(seed);
        even += seed % 2 == 0;
    }
    EXPECT_EQ(second.size(), 1000u);
    EXPECT_GT(even, 400);
    EXPECT_LT(even, 600);
    // The system's random word makes another seed of the same time.
    EXPECT_NE(SeedOfTime(cases[0].time, 1), SeedOfTime(cases[0].time, 2));

    setenv("ORVANDEL_UTC_TIME", clockOf(cases[0].time).c_str(), 1);
    frontEnd.SetState(kStateSinglePlayer);
    frontEnd.ChooseGame("scenarios\\amber_coast");
    EXPECT_EQ(frontEnd.chosenFile, "scenarios\\amber_coast");
    EXPECT_EQ(frontEnd.gameStarted, 1);
    EXPECT_EQ(g_inFrontEnd, 0);
    EXPECT_FALSE(frontEnd.HasScreen());
    frontEnd.SetState(kStateMainMenu);
    EXPECT_EQ(frontEnd.gameStarted, 0);
    EXPECT_EQ(g_gameSeed, SeedOfTime(cases[0].time));
    unsetenv("ORVANDEL_UTC_TIME");

    // A name longer than the controller keeps is cut.
    frontEnd.ChooseGame(std::string(400, 'a'));
    EXPECT_EQ(frontEnd.chosenFile.size(), CFrontEnd::kChosenFileSize - 1);
}

TEST(UtcTimeTest, OnlyEightNumbersInRangeAreRead) {
    platform::UtcTime time;
    EXPECT_TRUE(platform::ParseUtcTime("1 2 3 4 5 6 7 65535", time));
    EXPECT_EQ(time.year, 1);
    EXPECT_EQ(time.milliseconds, 65535);
    for (const char* bad : {"", "1 2 3 4 5 6 7", "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 65536",
                            "1 2 3 4 5 6 7 -1", "1 2 3 4 5 6 7 x"}) {
        platform::UtcTime untouched;
        untouched.year = 99;
        EXPECT_FALSE(platform::ParseUtcTime(bad, untouched)) << bad;
        EXPECT_EQ(untouched.year, 99) << bad;
    }
    setenv("ORVANDEL_UTC_TIME", "not a time", 1);
    EXPECT_GE(platform::CurrentUtcTime().year, 2020); // the clock instead
    // The system's random word, none while the clock is fixed.
    EXPECT_NE(platform::ClockEntropy(), platform::ClockEntropy());
    setenv("ORVANDEL_UTC_TIME", "1 2 3 4 5 6 7 8", 1);
    EXPECT_EQ(platform::ClockEntropy(), 0u);
    unsetenv("ORVANDEL_UTC_TIME");
}

TEST_F(FrontEndControllerTest, IntroReplayReturnsWithTheGameModeAndSound) {
    CDirectSound* const sound = g_sound;
    frontEnd.SetState(kStateMainMenu);
    Settle();
    screen.Type('i');
    ASSERT_EQ(frontEnd.GetScreenState(), kStateIntro);
    EXPECT_EQ(g_screen->width, 640);
    // The intro leaves on its first message, the movie played.
    screen.Frame();
    RestoreHandSteppedTimer();
    EXPECT_EQ(frontEnd.GetScreenState(), kStateMainMenu);
    EXPECT_EQ(frontEnd.StackDepth(), 0u);
    EXPECT_EQ(g_screen->width, 800);
    EXPECT_EQ(g_screen->height, 600);
    ASSERT_EQ(g_sound, sound);
    screen.ClearSounds();
    g_sound->PlaySound(3, 0, 0, 0);
    EXPECT_EQ(screen.Sounds(), std::vector<uint32_t>{3});
}

TEST_F(FrontEndControllerTest, MainMenuPicture) {
    g_versionRecord.text = {};
    const std::string version = "VO 1.07";
    std::copy(version.begin(), version.end(), g_versionRecord.text.begin());
    CFrontEndScreen* menu = frontEnd.SetState(kStateMainMenu);
    ASSERT_NE(menu, nullptr);
    auto* mainMenu = static_cast<CMainMenuScreen*>(menu);
    for (size_t i = 0; i < CMainMenuScreen::kButtonCount; ++i) {
        const SpritePoint at = mainMenu->Button(i)->GetPosition();
        EXPECT_EQ(at.y, 340 + 40 * static_cast<int32_t>(i));
        EXPECT_EQ(at.x + mainMenu->Button(i)->GetWidth() / 2, 400);
    }
    frontEnd.Update(0);
    screen.CheckGolden("main_menu_buttons", 240, 330, 560, 550);
    screen.CheckGolden("main_menu_version", 0, 0, 64, 16);
}

// The buttons share one reading of their picture, yet each writes its label
// on a copy of its own; the next main menu reads the file afresh.
TEST_F(FrontEndControllerTest, MainMenuButtonsCopyTheirPictureAndTheNextMenuRereadsIt) {
    test::ScopedGameDir dir;
    const std::string button = "gfx/interface/frontend/btn_frontend_big.bmp";
    auto cornerOf = [](const CButton& shown) {
        uint16_t pixel = 0;
        std::memcpy(&pixel, shown.image->pixels + shown.image->pitch + 2, 2);
        return pixel;
    };
    for (const auto& [red, green, blue] : {std::array<uint8_t, 3>{200, 40, 40}, {40, 40, 200}}) {
        dir.WriteFile(button, popuptest::PlainBmp(400, 32, red, green, blue));
        frontEnd.SetState(9); // no screen: the last menu goes
        auto* menu = static_cast<CMainMenuScreen*>(frontEnd.SetState(kStateMainMenu));
        ASSERT_NE(menu, nullptr);
        for (size_t i = 0; i < CMainMenuScreen::kButtonCount; ++i) {
            const CButton& shown = *menu->Button(i);
            ASSERT_TRUE(shown.image && shown.image->pixels);
            EXPECT_EQ(cornerOf(shown), CGraphicsBase::RgbToPixel(red, green, blue)) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(shown.image->pixels, menu->Button(j)->image->pixels) << i << " " << j;
        }
    }
}

TEST_F(FrontEndControllerTest, MissingPicturesLeaveAWorkingMenu) {
    test::ScopedGameDir empty; // no pictures at all (the fonts are loaded)
    screen.Fill(0x0841);
    ASSERT_NE(frontEnd.SetState(kStateMainMenu), nullptr);
    frontEnd.Update(0);
    Settle();
    screen.Type('c');
    EXPECT_EQ(frontEnd.GetScreenState(), kStateCredits);
}

} // namespace
