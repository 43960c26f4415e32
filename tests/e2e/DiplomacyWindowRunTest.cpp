// The diplomacy windows in the real program: "The Sworn Crowns" started
// through the menus as Avaris, which is married into Zeluna, holds Carrowen
// as its vassal, is sworn to Vellmark and at war with Brenmark and
// Osterhold. The diplomat button opens the diplomacy window with every kind
// of treaty; a click on Brenmark makes it the counterpart and opens the
// action panel, whose peace row opens the peace window; its cancel leads
// back to the panel, whose loan row opens the loans window, and its back
// button to the diplomacy window again. A click on Zeluna, the war row and
// OK declare war on Zeluna: the call to arms of the allies waits in the
// column of offers, and a second click on Zeluna shows the new war among
// its alliances. The sidebar and the panel of each screenshot, shrunk, are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

constexpr int kShrink = 2;
constexpr const char* kBriefingButton = "511 402";
constexpr const char* kDiplomatButton = "45 462";
// The view centred on Avaris: Brenmark's and Zeluna's provinces.
constexpr const char* kBrenmark = "727 99";
constexpr const char* kZeluna = "760 180";
// The panel's first row (peace while at war, else war), the peace
// window's cancel, the panel's loan row, the loans window's back button
// and the confirmation's OK.
constexpr const char* kFirstRow = "290 181";
constexpr const char* kPeaceCancel = "112 431";
constexpr const char* kLoanRow = "290 358";
constexpr const char* kLoansBack = "112 412";
// The diplomacy window's two views.
constexpr const char* kRelations = "35 148";
constexpr const char* kAlliances = "35 130";
constexpr const char* kConfirmOk = "326 368";

void CheckWindow(const e2e::Picture& shot, const std::string& name) {
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 103, 448, 503, kShrink), name);
}

TEST(ProgramDiplomacy, TheSwornCrownsTreatiesPeaceLoansAndANewWar) {
    e2e::ProgramRun run;
    e2e::MenuWalk walk = e2e::WalkToGame(run, "scenarios\\sworn_crowns", "ENG");
    const uint32_t pass = walk.gamePass;
    auto at = [pass](uint32_t offset, const std::string& action) {
        return std::to_string(pass + offset) + " " + action;
    };
    for (const std::string& line : {at(10, std::string("click ") + kBriefingButton),
                                    at(20, std::string("click ") + e2e::kHintClose),
                                    at(30, std::string("click ") + kDiplomatButton),
                                    at(34, "screenshot window.bmp"),
                                    at(35, std::string("click ") + kRelations),
                                    at(37, "screenshot relations.bmp"),
                                    at(38, std::string("click ") + kAlliances),
                                    at(40, std::string("click ") + kBrenmark),
                                    at(42, "screenshot panel.bmp"),
                                    at(44, std::string("click ") + kFirstRow),
                                    at(47, "screenshot peace.bmp"),
                                    at(48, std::string("click ") + kPeaceCancel),
                                    at(52, "screenshot back.bmp"),
                                    at(56, std::string("click ") + kLoanRow),
                                    at(60, "screenshot loans.bmp"),
                                    at(62, std::string("click ") + kLoansBack),
                                    at(66, "screenshot left.bmp"),
                                    at(68, std::string("click ") + kZeluna),
                                    at(72, std::string("click ") + kFirstRow),
                                    at(76, "screenshot confirm.bmp"),
                                    at(78, std::string("click ") + kConfirmOk),
                                    at(90, std::string("click ") + kZeluna),
                                    at(94, "screenshot war.bmp"),
                                    at(96, "close")})
        walk.lines.push_back(line);
    ASSERT_EQ(run.Run(walk.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();
    for (const char* name :
         {"window", "relations", "panel", "peace", "back", "loans", "left", "confirm", "war"}) {
        const e2e::Picture shot = e2e::ReadPicture(run.PathOf(std::string(name) + ".bmp").string());
        ASSERT_EQ(shot.width, 800) << name << run.Stderr();
        CheckWindow(shot, std::string("diplomacy_run_") + name);
        // The call to arms of the allies waits in the column of offers
        // above the panel.
        if (std::string(name) == "war")
            e2e::ExpectGolden(e2e::CropAndShrink(shot, 224, 80, 384, 112, 1),
                              "diplomacy_run_call_to_arms");
    }
}

} // namespace
