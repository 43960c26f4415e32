// The peace and loans windows in the real program: the demo scenario, in a
// copy where Avaris and Brenmark are at war from the start, is started
// through the menus; the diplomat button opens the diplomacy window, a click
// on Brenmark the action panel, whose peace row opens the peace window; its
// cancel leads back to the diplomacy window with Brenmark's panel, whose
// loan row opens the loans window. The sidebar
// and the panel of each screenshot, shrunk, are compared with small golden
// pictures (ORV_UPDATE_GOLDENS set in the environment writes them anew).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;
constexpr const char* kBriefingButton = "511 402";
constexpr const char* kDiplomatButton = "45 462";
constexpr const char* kBrenmark = "727 99";
// The panel's first row (peace while at war), the peace window's cancel and
// the panel's loan row.
constexpr const char* kPeaceRow = "290 181";
constexpr const char* kPeaceCancel = "112 431";
constexpr const char* kLoanRow = "290 358";

void CheckWindow(const e2e::Picture& shot, const std::string& name) {
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 103, 448, 503, kShrink), name);
}

// The run's copy of the scenario starts with a war of Avaris on Brenmark.
void AtWar(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::string before = "    alliance = {\n        type = militaryalliance";
    const size_t at = s.find(before);
    ASSERT_NE(at, std::string::npos);
    s.insert(at, "    war = {\n"
                 "        id = { type = 4712 id = 900 }\n"
                 "        date = { year = 1560 month = january day = 0 }\n"
                 "        enddate = { year = 1560 month = march day = 0 }\n"
                 "        attackers = { type = war participant = { ENG } }\n"
                 "        defenders = { type = war participant = { FRA } }\n"
                 "    }\n");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << s;
}

TEST(ProgramPeaceAndLoans, ThePeaceRowOpensThePeaceWindowAndTheLoanRowTheLoansWindow) {
    e2e::ProgramRun run;
    AtWar(run.PathOf("scenarios/amber_coast.ovg"));
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\amber_coast", "ENG");
    const uint32_t pass = walk.gamePass;
    for (const std::string& line : {std::to_string(pass + 10) + " click " + kBriefingButton,
                                    std::to_string(pass + 20) + " click " + e2e::kHintClose,
                                    std::to_string(pass + 30) + " click " + kDiplomatButton,
                                    std::to_string(pass + 36) + " click " + kBrenmark,
                                    std::to_string(pass + 40) + " screenshot panel.bmp",
                                    std::to_string(pass + 42) + " click " + kPeaceRow,
                                    std::to_string(pass + 46) + " screenshot peace.bmp",
                                    std::to_string(pass + 48) + " click " + kPeaceCancel,
                                    std::to_string(pass + 52) + " screenshot back.bmp",
                                    std::to_string(pass + 56) + " click " + kLoanRow,
                                    std::to_string(pass + 60) + " screenshot loans.bmp",
                                    std::to_string(pass + 62) + " close"})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    for (const char* name : {"panel", "peace", "back", "loans"}) {
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << name << run.Stderr();
        CheckWindow(shot, std::string("peace_loans_run_") + name);
    }
}

} // namespace
