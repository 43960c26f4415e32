// The small scenario played as Brenmark at the fastest speed into the
// summer of its first year: the realm's new units join the armies and
// fleets beside them, and a unit that joins another is not a unit lost, so
// the player reads no notice of an army or a fleet destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Config.h"
#include "tests/TestSupport.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";

bool StartsWith(const std::string& line, const std::string& start) {
    return line.rfind(start, 0) == 0;
}

TEST(ProgramMergedUnits, AUnitThatJoinsAnotherIsNotAnnouncedAsDestroyed) {
    e2e::ProgramRun run;
    {
        test::InFolder in(run.Dir());
        CConfig config;
        config.FillDefaults();
        config.SetWord(ConfigOffset::kGameSpeed, kHighestGameSpeed);
        config.Save();
    }
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "FRA");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line : {std::to_string(pass + 10) + " click " + kBriefingButton,
                                    std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                    std::string("month-1560-6+5 close")})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    bool summer = false;
    std::vector<std::string> destroyed;
    for (const std::string& line : run.Lines()) {
        summer = summer || StartsWith(line, "month 1560-6 ");
        if (StartsWith(line, "notice ") && (line.find("An army destroyed") != std::string::npos ||
                                            line.find("A fleet destroyed") != std::string::npos))
            destroyed.push_back(line);
    }
    // The run reaches the summer.
    EXPECT_TRUE(summer) << run.Stderr();
    EXPECT_TRUE(destroyed.empty()) << destroyed.front();
}

} // namespace
