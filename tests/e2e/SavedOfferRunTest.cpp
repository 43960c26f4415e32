// A saved game with a peace offer still waiting for its answer, loaded in
// the real program as a player does: "The Sworn Crowns" saved while Brenmark
// had offered Avaris a white peace. The load declines the offer (one line
// in the log says so, one in the player's message log) and leaves no letter
// waiting; Avaris's diplomat to Brenmark finds "Make peace" open, the peace
// window's peace without tribute goes to Brenmark, and Brenmark's answer
// comes back as a notice.
// With the offer read back and standing, "Make peace" stayed grey. The
// game opens with its briefing (a shrunk crop against its golden), whose
// words fit a game loaded as well as one begun.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/TestSupport.h"
#include "tests/WaitingPeaceOffer.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
constexpr const char* kDiplomatButton = "45 462";
// Brenmark's land in the view centred on Avaris, the action panel's first
// row (peace while at war) and the peace window's peace without tribute.
constexpr const char* kBrenmark = "727 99";
constexpr const char* kFirstRow = "290 181";
constexpr const char* kWhitePeace = "44 351";

TEST(ProgramSavedOffer, ALoadedGamesWaitingPeaceIsDeclinedAndPeaceCanBeMade) {
    e2e::ProgramRun run;
    const std::string game =
        test::WithWaitingPeace(test::ReadWholeFile(run.PathOf("scenarios/sworn_crowns.ovg")), true);
    ASSERT_FALSE(game.empty());
    {
        std::ofstream out(run.PathOf("scenarios/save games/offer_waiting.ovg"), std::ios::binary);
        out << game;
    }

    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\save games\\offer_waiting", "ENG");
    const uint32_t pass = walk.gamePass;
    auto at = [pass](uint32_t offset, const std::string& action) {
        return std::to_string(pass + offset) + " " + action;
    };
    for (const std::string& line :
         {at(8, "screenshot briefing.bmp"), at(10, std::string("click ") + kBriefingButton),
          at(20, std::string("click ") + e2e::kHintClose),
          at(30, std::string("click ") + kDiplomatButton),
          at(40, std::string("click ") + kBrenmark), at(44, std::string("click ") + kFirstRow),
          at(48, std::string("click ") + kWhitePeace), at(400, "close")})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    ASSERT_GE(run.IndexOf("scenario started scenarios\\save games\\offer_waiting.ovg running"), 0)
        << run.Stderr();

    // The briefing opens the loaded game as it opens every game, and
    // announces no new reign.
    const e2e::Picture briefing = e2e::ReadPicture(run.PathOf("briefing.bmp").string());
    ASSERT_EQ(briefing.width, 800) << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(briefing, 352, 168, 672, 432, 2), "saved_game_briefing");

    const std::string log = test::ReadWholeFile(run.PathOf("log.txt"));
    EXPECT_NE(log.find("The peace that Brenmark offered Avaris waited for its answer in the "
                       "saved game: declined as the game is loaded"),
              std::string::npos)
        << log;
    // Avaris's player reads of the declined offer in the message log, on a
    // dated line.
    const std::regex told("log entry [A-Z][a-z]+ [0-9]+, [0-9]{4} : The peace Brenmark offered "
                          "Avaris waited for an answer in the saved game: it was declined as the "
                          "game was loaded\\.");
    const std::vector<std::string> lines = run.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&told](const std::string& line) {
        return std::regex_match(line, told);
    })) << run.Stderr();
    // Brenmark heard the offer and answered it, whichever way.
    bool answered = false;
    for (const std::string& line : run.Lines())
        if (line.starts_with("notice ") &&
            (line.find("Peace rejected: Brenmark") != std::string::npos ||
             line.find("Peace accepted: we are at peace with Brenmark") != std::string::npos))
            answered = true;
    EXPECT_TRUE(answered) << run.Stderr();
}

} // namespace
