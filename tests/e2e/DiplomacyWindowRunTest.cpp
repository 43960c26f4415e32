// The diplomacy window in the real program: the demo scenario started
// through the menus; the diplomat button opens the window, a click on
// Brenmark makes it the counterpart and opens the action panel, the war row
// and OK declare war, and a second click on Brenmark shows the war among
// its alliances. The sidebar and the panel of each screenshot, shrunk, are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;

// The demo scenario's view centred on Avaris: the diplomat button of the
// sidebar, Brenmark, the panel's first row (declare war) and the
// confirmation's OK.
constexpr const char* kDiplomatButton = "45 462";
constexpr const char* kBrenmark = "727 99";
constexpr const char* kWarRow = "290 181";
constexpr const char* kConfirmOk = "326 368";
constexpr const char* kBriefingButton = "511 402";

void CheckWindow(const e2e::Picture& shot, const std::string& name) {
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 103, 448, 503, kShrink), name);
}

TEST(ProgramDiplomacyWindow, TheDiplomatButtonBrenmarkAndTheWarRowDeclareWar) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line :
         {std::to_string(pass + 10) + " click " + kBriefingButton,
          std::to_string(pass + 20) + " click " + e2e::kHintClose,
          std::to_string(pass + 30) + " click " + kDiplomatButton,
          std::to_string(pass + 34) + " screenshot window.bmp",
          std::to_string(pass + 36) + " click " + kBrenmark,
          std::to_string(pass + 40) + " screenshot panel.bmp",
          std::to_string(pass + 42) + " click " + kWarRow,
          std::to_string(pass + 46) + " screenshot confirm.bmp",
          std::to_string(pass + 48) + " click " + kConfirmOk,
          std::to_string(pass + 60) + " click " + kBrenmark,
          std::to_string(pass + 64) + " screenshot war.bmp", std::to_string(pass + 66) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    for (const char* name : {"window", "panel", "confirm", "war"}) {
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << name << run.Stderr();
        CheckWindow(shot, std::string("diplomacy_run_") + name);
    }
}

} // namespace
