// The frame of a game in the real program: from the main menu into the demo
// scenario, whose briefing opens over the map (compared with its golden
// picture); its button starts the game and opens the hint popup, which is
// closed and keeps where the player stopped in the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

// The briefing's button for Avaris in the demo scenario's standard game.
constexpr const char* kBriefingButton = "511 402";

// The worst channel difference between the shrunk crop and its golden.
int CompareWithGolden(const e2e::Picture& shot, int left, int top, int right, int bottom,
                      const std::string& name) {
    const e2e::Picture small = e2e::CropAndShrink(shot, left, top, right, bottom, 2);
    const std::string golden = std::string(ORV_GOLDEN_DIR) + "/" + name + ".bmp";
    if (std::getenv("ORV_UPDATE_GOLDENS"))
        e2e::WritePicture(golden, small);
    const e2e::Picture expected = e2e::ReadPicture(golden);
    EXPECT_EQ(expected.width, small.width) << golden;
    EXPECT_EQ(expected.height, small.height) << golden;
    if (expected.rgb.size() != small.rgb.size())
        return 255;
    int worst = 0;
    for (size_t i = 0; i < small.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(small.rgb[i]) - int(expected.rgb[i])));
    return worst;
}

TEST(ProgramGameFraming, TheBriefingStartsTheGameAndTheHintsFollow) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t game = walk.gamePass;
    for (const std::string& line :
         {std::to_string(game + 10) + " screenshot briefing.bmp",
          std::to_string(game + 12) + " click " + kBriefingButton,
          std::to_string(game + 20) + " screenshot hints.bmp",
          std::to_string(game + 22) + " click " + e2e::kHintClose,
          std::to_string(game + 30) + " screenshot game.bmp", std::to_string(game + 31) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    ASSERT_GE(run.IndexOf("scenario started scenarios\\amber_coast.ovg running"), 0)
        << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The briefing, right of the sidebar.
    const e2e::Picture briefing = e2e::ReadPicture(run.PathOf("briefing.bmp").string());
    ASSERT_EQ(briefing.width, 800) << run.Stderr();
    EXPECT_LE(CompareWithGolden(briefing, 352, 168, 672, 432, "briefing_amber_coast"), 8);

    // The button took the briefing away and opened the hints in the middle;
    // Close took them away too.
    const e2e::Picture hints = e2e::ReadPicture(run.PathOf("hints.bmp").string());
    const e2e::Picture after = e2e::ReadPicture(run.PathOf("game.bmp").string());
    ASSERT_EQ(hints.width, 800);
    ASSERT_EQ(after.width, 800);
    auto differs = [](const e2e::Picture& a, const e2e::Picture& b, int x, int y) {
        return !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
    };
    EXPECT_TRUE(differs(briefing, hints, 600, 190)) << "the briefing is gone";
    EXPECT_TRUE(differs(hints, after, 300, 260)) << "the hints are gone";

    // The settings file keeps the hints on and the cursor after hint 1.
    std::ifstream settings(run.PathOf("config.ov"), std::ios::binary);
    const std::vector<char> block((std::istreambuf_iterator<char>(settings)),
                                  std::istreambuf_iterator<char>());
    ASSERT_EQ(block.size(), 620u);
    EXPECT_EQ(block[612], 1) << "show the hints";
    EXPECT_EQ(block[616], 2) << "the next hint";
}

} // namespace
