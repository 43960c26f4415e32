// A bank loan in the real program: the player of the small scenario takes
// one through the treasury window in the game's first month, and a year on
// it still runs, due five years after it was taken, with the interest it
// was taken at (no reminder came, so it was neither repaid nor extended).
// The game runs at its fastest speed; the monthly world dumps show the
// player's loans.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "tests/TestSupport.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The treasury button of the sidebar and the window's bank-loan button.
constexpr const char* kTreasuryButton = "168 22";
constexpr const char* kLoanButton = "158 410";

// The loan blocks of the country of the tag in a written game, each up to
// its expiry date.
std::vector<std::string> LoansOf(const std::string& game, const std::string& tag) {
    std::vector<std::string> loans;
    const size_t named = game.find("\n    tag = " + tag + " \n");
    if (named == std::string::npos)
        return loans;
    const size_t start = game.rfind("country = {", named);
    const size_t end = game.find("\ncountry = {", named);
    const std::string block = game.substr(start, end == std::string::npos ? end : end - start);
    for (size_t at = block.find("\n    loan = {"); at != std::string::npos;
         at = block.find("\n    loan = {", at + 1)) {
        const size_t expiry = block.find("expirydate", at);
        loans.push_back(block.substr(at, block.find('\n', expiry) - at));
    }
    return loans;
}

TEST(ProgramLoan, ABankLoanTakenInTheFirstMonthStillRunsAYearLater) {
    e2e::ProgramRun run;
    run.env["ORVANDEL_WORLD_DUMP"] = "1";
    {
        test::InFolder in(run.Dir());
        CConfig config;
        config.FillDefaults();
        config.SetWord(ConfigOffset::kGameSpeed, kHighestGameSpeed);
        config.Save();
    }
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line :
         {std::to_string(pass + 10) + " click " + kBriefingButton,
          std::to_string(pass + 20) + " click " + e2e::kHintClose,
          std::to_string(pass + 30) + " click " + kTreasuryButton,
          std::to_string(pass + 36) + " click " + kLoanButton,
          std::to_string(pass + 42) + " screenshot loan.bmp", std::string("month-1561-3+5 close")})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The scenario's own loan (due in March 1566) and the one taken in
    // March 1560, due in March 1565: so in the first dump after it and a
    // year later.
    const std::string taken = "expirydate = { year = 1565 month = march";
    for (const char* month : {"world-1560-3.txt", "world-1561-3.txt"}) {
        SCOPED_TRACE(month);
        const std::vector<std::string> loans = LoansOf(e2e::ReadAll(run.PathOf(month)), "ENG");
        ASSERT_EQ(loans.size(), 2u) << run.Stderr();
        EXPECT_NE(loans[1].find(taken), std::string::npos) << loans[1];
    }
    const auto interestOf = [&](const char* month) {
        const std::string loan = LoansOf(e2e::ReadAll(run.PathOf(month)), "ENG")[1];
        const size_t at = loan.find("interest = ");
        return at == std::string::npos ? std::string() : loan.substr(at, loan.find('\n', at) - at);
    };
    EXPECT_EQ(interestOf("world-1561-3.txt"), interestOf("world-1560-3.txt"));
}

} // namespace
