// Every scenario and saved game the demo world ships, chosen in the
// single-player set-up as a player chooses it: each selectable nation has
// its card and its shield, a history the text database knows, and the
// counts the card shows; the scenario's description file exists. A nation
// that lacked one would show the placeholder picture, "UNKNOWN STRING
// WANTED" or a card of noughts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/File.h"
#include "engine/Font.h"
#include "engine/TextDatabase.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "tests/TestSupport.h"
#include "tests/frontend/SetupTestGame.h"
#include "tests/ui/ScreenHarness.h"

namespace {

constexpr std::string_view kUnknownText = "UNKNOWN STRING WANTED\n";

// The game paths of the files the set-up lists: "scenarios\<name>" and
// "scenarios\save games\<name>", without ".ovg".
std::vector<std::string> ShippedGames() {
    std::vector<std::string> games;
    const std::filesystem::path root = test::DemoWorldDir() / "scenarios";
    for (const char* folder : {"", "save games"}) {
        const std::filesystem::path dir = root / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".ovg")
                games.push_back(std::string("scenarios\\") +
                                (*folder ? std::string(folder) + "\\" : std::string()) +
                                entry.path().stem().string());
    }
    return games;
}

TEST(ShippedScenarios, EveryNationOfTheSetupHasItsPicturesTextsAndCounts) {
    uitest::ScreenHarness harness;
    setuptest::SetupGame game(true);
    BuildKeywordIndex();
    g_config = std::make_unique<CConfig>();
    g_config->FillDefaults();
    const std::vector<std::string> games = ShippedGames();
    ASSERT_GE(games.size(), 6u);
    for (const std::string& path : games) {
        SCOPED_TRACE(path);
        CShieldSelector selector(path);
        ASSERT_TRUE(selector.HeaderRead());
        ASSERT_TRUE(g_scenarioInfo);
        const ScenarioInfo& info = *g_scenarioInfo;
        EXPECT_GT(info.nationCount, 0u);
        if (!info.descriptionFile.empty()) {
            EXPECT_TRUE(FileExists(info.descriptionFile)) << info.descriptionFile;
        }
        for (uint32_t i = 0; i < info.nationCount; ++i) {
            const CSelectableNation* nation = info.nations[info.nationOrder[i]].get();
            ASSERT_NE(nation, nullptr);
            const std::string tag = GetCountryTag(nation->GetNumber());
            SCOPED_TRACE(tag);
            EXPECT_FALSE(nation->picture.empty());
            EXPECT_TRUE(FileExists(nation->picture)) << nation->picture;
            EXPECT_TRUE(FileExists("gfx\\map\\shields\\shield_" + tag + ".bmp"));
            EXPECT_FALSE(nation->descriptionFile.empty());
            EXPECT_NE(std::string_view(g_textDatabase.GetText(nation->descriptionFile)),
                      kUnknownText)
                << nation->descriptionFile;
            // Every nation holds a city and some gold.
            EXPECT_GE(nation->numCities, 1);
            EXPECT_GE(nation->numGold, 1);
        }
    }
    g_scenarioInfo.reset();
    g_config.reset();
}

// The shields of a set-up stand side by side, each with its nation's name
// centred under it: every name keeps clear of its neighbours' (its shadow
// and a pixel between), so that the row reads as names, not one line.
TEST(ShippedScenarios, EveryShieldsNameKeepsClearOfItsNeighbours) {
    uitest::ScreenHarness harness;
    setuptest::SetupGame game(true);
    BuildKeywordIndex();
    g_config = std::make_unique<CConfig>();
    g_config->FillDefaults();
    const CFont* font = uitest::ScreenHarness::Font(CCountryShieldButton::kNameFont);
    ASSERT_NE(font, nullptr);
    for (const std::string& path : ShippedGames()) {
        SCOPED_TRACE(path);
        CShieldSelector selector(path);
        ASSERT_TRUE(selector.HeaderRead());
        int32_t previousRight = 0;
        std::string previous;
        for (int32_t i = 0; i < selector.shieldCount; ++i) {
            const CCountryShieldButton* shield = selector.Shield(i);
            ASSERT_NE(shield, nullptr);
            const std::string name =
                GetCountryDisplayName(static_cast<uint32_t>(shield->countryNumber));
            const int32_t width = font->GetTextWidth(name);
            const int32_t left = shield->x + shield->GetWidth() / 2 - width / 2;
            if (i > 0) {
                EXPECT_GE(left - previousRight, 2)
                    << "\"" << previous << "\" and \"" << name << "\"";
            }
            previousRight = left + width + 1; // the shadow
            previous = name;
        }
    }
    g_scenarioInfo.reset();
    g_config.reset();
}

} // namespace
