// A game played to its end in the real program, reached as a player would:
// the demo scenario, in a copy whose chronicle closes ten days after its
// start, is started through the menus; the briefing's button starts the
// clock, and at the end date the end popup comes; its button leads, after
// the movie, to the victory or defeat screen with its table (a golden
// screenshot); OK there leads back to the main menu. On the way F11 leaves
// a screenshot file, and F1 shows the goals of the game again, whose
// country lines open the country window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 4;
constexpr const char* kBriefingButton = "511 402";
// The resume popup that F1 opens: its second country line and its button.
constexpr const char* kResumeSecondLine = "500 361";
constexpr const char* kResumeButton = "511 418";
// The end popup's button and the end screen's OK.
constexpr const char* kEndPopupButton = "512 419";
constexpr const char* kEndScreenOk = "420 578";

// Ctrl and the keypad's "+" five times from the pass on make the game's
// fastest speed: the days to the end then pass in about a hundred passes.
void AtFastestSpeed(std::vector<std::string>& script, uint32_t pass) {
    script.push_back(std::to_string(pass) + " keydown 17");
    for (uint32_t i = 1; i <= 5; ++i)
        script.push_back(std::to_string(pass + i) + " keydown 107");
    script.push_back(std::to_string(pass + 6) + " keyup 17");
}

void CheckGolden(const e2e::Picture& shot, const std::string& name) {
    const e2e::Picture small = e2e::CropAndShrink(shot, 0, 0, 800, 600, kShrink);
    e2e::ExpectGolden(small, name);
}

TEST(ProgramGameEnd, AGamePlayedToItsEndShowsTheEndScreenAndLeadsToTheMenu) {
    e2e::ProgramRun run;
    e2e::EndAmberCoastSoon(run.PathOf("scenarios/amber_coast.ovg"));
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    // The end popup waits for its button.
    std::vector<std::string> script = {std::to_string(pass + 10) + " click " + kBriefingButton,
                                       std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                       std::to_string(pass + 30) + " keydown 122",
                                       std::to_string(pass + 31) + " keyup 122",
                                       std::to_string(pass + 40) + " keydown 112",
                                       std::to_string(pass + 41) + " keyup 112",
                                       std::to_string(pass + 60) + " screenshot resume.bmp",
                                       std::to_string(pass + 70) + " click " + kResumeSecondLine,
                                       std::to_string(pass + 80) + " click " + kResumeButton,
                                       std::to_string(pass + 100) + " screenshot country.bmp"};
    AtFastestSpeed(script, pass + 110);
    for (const std::string& line : {std::to_string(pass + 400) + " screenshot popup.bmp",
                                    std::to_string(pass + 410) + " click " + kEndPopupButton,
                                    std::to_string(pass + 500) + " screenshot end.bmp",
                                    std::to_string(pass + 520) + " click " + kEndScreenOk,
                                    std::to_string(pass + 700) + " screenshot menu.bmp",
                                    std::to_string(pass + 720) + " close"})
        script.push_back(line);
    for (const std::string& line : script)
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    // F11 in the game left the screen in the game folder.
    EXPECT_TRUE(std::filesystem::exists(run.PathOf("ScreenSave0.bmp")));

    // The player's realm leads the chronicle at the end date: the good
    // movie, the victory screen, then the main menu.
    const int movie = run.IndexOf("game end avi\\good.avi");
    const int victory = run.IndexOf("front end state 7");
    ASSERT_GE(movie, 0) << run.Stderr();
    EXPECT_GT(victory, movie);
    const std::vector<std::string> lines = run.Lines();
    EXPECT_NE(std::find(lines.begin() + victory, lines.end(), "front end state 0"), lines.end())
        << run.Stderr();

    const e2e::Picture resume = e2e::ReadPicture(run.PathOf("resume.bmp").string());
    const e2e::Picture popup = e2e::ReadPicture(run.PathOf("popup.bmp").string());
    const e2e::Picture end = e2e::ReadPicture(run.PathOf("end.bmp").string());
    const e2e::Picture menu = e2e::ReadPicture(run.PathOf("menu.bmp").string());
    ASSERT_EQ(end.width, 800) << run.Stderr();
    // F1 showed the goals again; a country line of that popup opened the
    // country's window in the sidebar.
    const e2e::Picture country = e2e::ReadPicture(run.PathOf("country.bmp").string());
    e2e::ExpectGolden(e2e::CropAndShrink(resume, 352, 156, 672, 444, 2), "game_resume_popup");
    e2e::ExpectGolden(e2e::CropAndShrink(country, 0, 0, 224, 600, 2), "game_resume_country");
    CheckGolden(popup, "game_end_popup");
    CheckGolden(end, "game_end_victory");
    CheckGolden(menu, "game_end_menu");
}

// The end date comes while the player's command menu stands open (a
// province right-clicked, the pointer left on the menu): the end popup opens
// alone, and its button's first click ends the game.
TEST(ProgramGameEnd, TheEndPopupTakesItsFirstClickOverACommandMenuLeftOpen) {
    e2e::ProgramRun run;
    e2e::EndAmberCoastSoon(run.PathOf("scenarios/amber_coast.ovg"));
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    std::vector<std::string>& script = walk.lines;
    script.push_back(std::to_string(pass + 10) + " click " + kBriefingButton);
    script.push_back(std::to_string(pass + 20) + " click " + e2e::kHintClose);
    AtFastestSpeed(script, pass + 30);
    // Fenisrak, the player's province at the top of the view.
    for (const std::string& line : {std::to_string(pass + 40) + " rclick 600 100",
                                    std::to_string(pass + 44) + " screenshot menu.bmp",
                                    std::to_string(pass + 400) + " screenshot popup_menu.bmp",
                                    std::to_string(pass + 410) + " click " + kEndPopupButton,
                                    std::to_string(pass + 500) + " screenshot end.bmp",
                                    std::to_string(pass + 520) + " close"})
        script.push_back(line);
    ASSERT_EQ(run.Run(script), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The menu stood open until the end popup came.
    const std::vector<std::string> lines = run.Lines();
    const auto popup = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("open at the end popup: ", 0) == 0;
    });
    ASSERT_NE(popup, lines.end()) << run.Stderr();
    EXPECT_NE(popup->find("command menu 1"), std::string::npos) << *popup;
    const int movie = run.IndexOf("game end avi\\good.avi");
    ASSERT_GE(movie, 0) << run.Stderr();
    EXPECT_GT(run.IndexOf("front end state 7"), movie) << run.Stderr();
    const e2e::Picture end = e2e::ReadPicture(run.PathOf("end.bmp").string());
    EXPECT_EQ(end.width, 800) << run.Stderr();
}

} // namespace
