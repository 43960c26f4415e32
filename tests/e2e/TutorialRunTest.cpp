// The tutorial scenario played from the main menu: after the briefing and
// the hints the script's first message shows with the arrow its first step
// placed (a picture); closing the message runs the next step. And the whole
// tutorial as a player plays it, to its last lesson.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The sidebar's envoy button; Brenmark on the map as the last lesson leaves
// it; the action panel's first row (war) and the confirmation's OK.
constexpr const char* kEnvoyButton = "45 462";
constexpr const char* kBrenmark = "700 110";
constexpr const char* kWarRow = "290 181";
constexpr const char* kConfirmOk = "326 368";

TEST(ProgramTutorial, TheFirstMessageShowsWithItsArrowAndClosingItGoesOn) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\tutorial", "ENG");
    const uint32_t game = walk.gamePass;
    for (const std::string& line : {std::to_string(game + 12) + " click " + kBriefingButton,
                                    std::to_string(game + 22) + " click " + e2e::kHintClose,
                                    std::to_string(game + 40) + " screenshot lesson.bmp",
                                    std::to_string(game + 42) + " click " + e2e::kLessonOk[0],
                                    std::to_string(game + 60) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    ASSERT_GE(run.IndexOf("scenario started scenarios\\tutorial.ovg running"), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const int arrows = run.IndexOf("tutorial part:AddArrows");
    const int message = run.IndexOf("tutorial part:ShowMessage");
    const int next = run.IndexOf("tutorial part:DisableButtons");
    ASSERT_GE(arrows, 0) << run.Stderr();
    EXPECT_LT(arrows, message) << run.Stderr();
    EXPECT_LT(message, next) << run.Stderr();

    const e2e::Picture shot = e2e::ReadPicture(run.PathOf("lesson.bmp").string());
    ASSERT_EQ(shot.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 0, 800, 600, 2), "tutorial_first_lesson");
}

// The four lessons played in turn: each panel closed with its OK and the
// merchant the third lesson asks for sent by the actions given (passes after
// the third OK, and what is done then); the script's steps follow in order,
// the merchant's success before the last lesson, and the merchant trades at
// the fair, in Fenisrak. The lesson's pictures are taken as "capital.bmp"
// and "farewell.bmp"; the last lesson's OK is at the point given (its panel
// stands elsewhere beside the province window than beside the merchants').
void PlayTheLessons(e2e::ProgramRun& run,
                    const std::vector<std::pair<uint32_t, std::string>>& sendMerchant,
                    const char* lastOk = e2e::kLessonOk[3],
                    const std::vector<std::pair<uint32_t, std::string>>& afterwards = {}) {
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\tutorial", "ENG");
    const uint32_t game = walk.gamePass;
    for (const std::string& line : {std::to_string(game + 12) + " click " + kBriefingButton,
                                    std::to_string(game + 32) + " click " + e2e::kHintClose,
                                    std::to_string(game + 52) + " click " + e2e::kLessonOk[0],
                                    std::to_string(game + 70) + " screenshot capital.bmp",
                                    std::to_string(game + 72) + " click " + e2e::kLessonOk[1],
                                    std::to_string(game + 92) + " click " + e2e::kLessonOk[2]})
        walk.lines.push_back(line);
    for (const auto& [later, action] : sendMerchant)
        walk.lines.push_back(std::to_string(game + 92 + later) + " " + action);
    for (const std::string& line : {std::to_string(game + 1000) + " screenshot farewell.bmp",
                                    std::to_string(game + 1002) + " click " + lastOk})
        walk.lines.push_back(line);
    for (const auto& [later, action] : afterwards)
        walk.lines.push_back(std::to_string(game + 1002 + later) + " " + action);
    walk.lines.push_back(std::to_string(game + 1200) + " close");
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The steps in the script's order, the merchant's success among them.
    const std::vector<std::string> lines = run.Lines();
    const std::vector<std::string> expected = {
        "tutorial part:ShowMessage",   "tutorial part:CheckForCities",
        "tutorial part:ShowMessage",   "tutorial part:CheckNumArmies",
        "tutorial part:ShowMessage",   "tutorial part:CheckMerchant",
        "tutorial part:EnableButtons", "tutorial part:DeclareWar",
        "tutorial part:ShowMessage",   "tutorial part:Graduate"};
    size_t next = 0;
    int merchant = -1;
    int graduate = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (next < expected.size() && lines[i] == expected[next])
            ++next;
        if (merchant < 0 && lines[i].find("Merchant placed") != std::string::npos) {
            merchant = static_cast<int>(i);
            EXPECT_NE(lines[i].find("Fenisrak"), std::string::npos) << lines[i];
        }
        if (lines[i] == "tutorial part:Graduate")
            graduate = static_cast<int>(i);
    }
    EXPECT_EQ(next, expected.size()) << run.Stderr();
    EXPECT_GE(merchant, 0) << run.Stderr();
    EXPECT_LT(merchant, graduate) << run.Stderr();
}

// The merchant sent from the merchants' window: the sidebar's merchants
// button, then its window's Send merchant. After the last lesson, which
// says that war is allowed, the player sends an envoy to Brenmark and
// declares war: its row is open, and the war comes.
TEST(ProgramTutorial, TheLessonsArePlayedToTheLastAndWarIsDeclared) {
    e2e::ProgramRun run;
    PlayTheLessons(run, {{18, "click 108 463"}, {28, "click 157 430"}}, e2e::kLessonOk[3],
                   {{20, std::string("click ") + kEnvoyButton},
                    {30, std::string("click ") + kBrenmark},
                    {42, std::string("click ") + kWarRow},
                    {52, std::string("click ") + kConfirmOk},
                    {80, "screenshot war.bmp"}});

    // The lesson that names the capital and the last one, each within its
    // panel.
    const e2e::Picture capital = e2e::ReadPicture(run.PathOf("capital.bmp").string());
    ASSERT_EQ(capital.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(capital, 224, 100, 576, 300, 1),
                      "tutorial_lesson_capital");
    const e2e::Picture farewell = e2e::ReadPicture(run.PathOf("farewell.bmp").string());
    ASSERT_EQ(farewell.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(farewell, 260, 170, 620, 340, 1),
                      "tutorial_lesson_farewell");
    // Brenmark at war with the player: its alliances list the war, the
    // relation fell, and the panel's first row is peace.
    const e2e::Picture war = e2e::ReadPicture(run.PathOf("war.bmp").string());
    ASSERT_EQ(war.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(war, 0, 170, 448, 260, 1), "tutorial_war_declared");
}

// The merchant sent from the fair's own menu, where the lesson's arrow
// points, while the sidebar shows the capital: the fair right-clicked, its
// first entry (Send a merchant) chosen and the question answered with its
// OK; the merchant goes to the fair the question names.
TEST(ProgramTutorial, TheMerchantLessonIsPassedFromTheFairsMenu) {
    e2e::ProgramRun run;
    PlayTheLessons(run, {{18, "rclick 591 104"}, {24, "click 647 107"}, {30, "click 480 352"}},
                   "503 313");
}

} // namespace
