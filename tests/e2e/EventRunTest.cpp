// A random event in the real program: fired from the console over the
// running game, it comes up as the event's panel, with its line in the
// message log, and the player answers it. The screen before and after,
// shrunk, is compared with small golden pictures (ORV_UPDATE_GOLDENS set in
// the environment writes them anew). The events' rules are checked by
// their own tests (tests/dialogs, tests/gamescreen).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
constexpr int32_t kShrink = 2;
// The OK button of the event's panel.
constexpr const char* kPanelOk = "454 248";
// The OK button of the new ruler's panel.
constexpr const char* kRulerPanelOk = "374 248";
// The OK button of the monarch event's panel.
constexpr const char* kEventPanelOk = "472 266";
// Control and the keypad's "+": a faster game speed.
constexpr const char* kControl = "17";
constexpr const char* kKeypadPlus = "107";

TEST(ProgramEvents, AnEventComesUpAndThePlayerAnswersIt) {
    e2e::ProgramRun run;
    e2e::ConsoleWalk walk = e2e::WalkToConsole(run);
    // The treasure event for the player's country.
    const uint32_t pass = e2e::TypeConsoleLine(walk.lines, walk.consolePass, "event 46");
    for (const std::string& line :
         {std::to_string(pass + 2) + " keydown 123", std::to_string(pass + 3) + " keyup 123",
          std::to_string(pass + 20) + " screenshot page.bmp",
          std::to_string(pass + 22) + " click " + kPanelOk,
          std::to_string(pass + 30) + " screenshot answered.bmp",
          std::to_string(pass + 40) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    const e2e::Picture page = e2e::ReadPicture(run.PathOf("page.bmp").string());
    ASSERT_EQ(page.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(page, 0, 0, 800, 600, kShrink), "event_page");
    // The panel is gone once answered; the log keeps the event's line.
    const e2e::Picture answered = e2e::ReadPicture(run.PathOf("answered.bmp").string());
    ASSERT_EQ(answered.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(answered, 0, 0, 800, 600, kShrink), "event_answered");
}

} // namespace

namespace {

// A game of the 1492 world from the main menu, with the missions and the
// historical events on (as a new settings file has them): an heir takes
// Portugal's throne on the game's second day, and his coronation gifts come
// five days later. The new ruler's panel is closed; the event's panel then
// comes up by itself, with its line in the log and the gift in the
// treasury. Its panel answered, the game runs at the fastest speed into
// February: the first month's choice takes one of the offered missions, and
// its notice stands in the log.
TEST(ProgramEvents, AMonarchsEventComesUpEarlyAndTheFirstMonthBringsAMission) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\world_1492", "POR");
    const uint32_t pass = walk.gamePass;
    std::vector<std::string> lines = {std::to_string(pass + 10) + " click " + kBriefingButton,
                                      std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                      std::to_string(pass + 400) + " click " + kRulerPanelOk,
                                      std::to_string(pass + 1000) + " screenshot monarch.bmp",
                                      std::to_string(pass + 1005) + " click " + kEventPanelOk,
                                      std::to_string(pass + 1010) + " keydown " + kControl};
    for (uint32_t i = 0; i < 5; ++i)
        lines.push_back(std::to_string(pass + 1011 + i) + " keydown " + kKeypadPlus);
    for (const std::string& line : {std::to_string(pass + 1016) + " keyup " + kControl,
                                    std::to_string(pass + 1300) + " screenshot mission.bmp",
                                    std::to_string(pass + 1310) + " close"})
        lines.push_back(line);
    walk.lines.insert(walk.lines.end(), lines.begin(), lines.end());
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    const e2e::Picture page = e2e::ReadPicture(run.PathOf("monarch.bmp").string());
    ASSERT_EQ(page.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(page, 0, 0, 800, 600, kShrink), "monarch_event_page");

    // January has ended: the month's check ran.
    bool february = false;
    for (const std::string& line : run.Lines())
        february = february || line.rfind("month 1492-1 hash", 0) == 0;
    EXPECT_TRUE(february);
    // The mission's panel and the log at full size, its last line the
    // mission's notice of the first of February.
    const e2e::Picture mission = e2e::ReadPicture(run.PathOf("mission.bmp").string());
    ASSERT_EQ(mission.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(mission, 224, 150, 800, 600, 1), "first_month_mission");
}

} // namespace
