// What the computer players make of a peace treaty, with every computer
// player of the game listening: the upkeep each sets after a separate
// peace beside a war that goes on ("The Sworn Crowns", in the game that
// plays on and in the same game saved and loaded).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "net/Scheduler.h"
#include "tests/ai/DemoWorldFixture.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kSworn = "scenarios\\sworn_crowns.ovg";
constexpr const char* kSaved = "scenarios\\save games\\aftermath.ovg";
constexpr uint32_t kSwornWar = 910; // the scenario's war

uint32_t Number(const char* tag) {
    const int32_t number = FindCountryByTag(tag);
    EXPECT_GT(number, 0) << tag;
    return static_cast<uint32_t>(number);
}

void RunDue() {
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
}

class PeaceAftermathTest : public test::DemoWorldTest {
protected:
    void SetUp() override {
        test::DemoWorldTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "scenarios" / "save games");
    }

    // The game of the file as the main loop starts it, the country of the
    // tag played here (its answers are the test's), every other on the
    // computer.
    static void Start(const char* file, const char* player) {
        g_scenario.reset();
        g_scheduler.Clear();
        g_countryController.fill(0);
        g_countryController[Number(player)] = 1;
        g_scenario = std::make_unique<CScenario>(file, 7);
        ASSERT_EQ(g_gameStarted, 1) << file;
        RunDue();
    }

    // The offer of the terms from one country to another, accepted.
    static void MakePeace(const char* from, const char* to, std::array<uint32_t, 16> terms) {
        CCountry& offering = *CountryOfNumber(Number(from));
        CCountry& receiving = *CountryOfNumber(Number(to));
        offering.SendCreatePeaceOffer(receiving.GetNumber(), terms);
        RunDue();
        ASSERT_EQ(g_peaceOffers.size(), 1u);
        receiving.SendAcceptPeace(offering.GetNumber(), g_peaceOffers.front()->id);
        RunDue();
        ASSERT_TRUE(g_peaceOffers.empty());
    }

    // Each listed country's land and naval upkeep.
    static std::map<std::string, std::pair<float, float>> Upkeep() {
        std::map<std::string, std::pair<float, float>> levels;
        for (const char* tag : {"FRA", "ENG", "PRO", "NOR"}) {
            const CCountry* country = CountryOfNumber(Number(tag));
            levels[tag] = {country->m_landMaintenance, country->m_navalMaintenance};
        }
        return levels;
    }
};

// Provence (PRO) and Norland (NOR) leave the war, which goes on as
// Brenmark (FRA) against Avaris (ENG): the peace names the two that go on
// too, as it ends their war with the one that leaves. The countries still
// at war keep the upkeep of war; the one at peace takes that of peace; and
// the same game saved and loaded has them all so.
TEST_F(PeaceAftermathTest, ASeparatePeaceLeavesTheWarUpkeepToTheCountriesStillAtWar) {
    Start(kSworn, "NOR");
    const std::pair<float, float> war{1.0f, 1.0f};
    const std::pair<float, float> peace{1.0f, 0.5f};
    ASSERT_EQ(Upkeep().at("FRA"), war);
    ASSERT_EQ(Upkeep().at("ENG"), war);

    std::array<uint32_t, 16> terms{};
    terms[PeaceOfferTerms::kWarType] = 4712;
    terms[PeaceOfferTerms::kWarNumber] = kSwornWar;
    terms[PeaceOfferTerms::kFlags] = 1u | 1u << 8; // both leave alone
    MakePeace("PRO", "NOR", terms);
    const CCountry& brenmark = *CountryOfNumber(Number("FRA"));
    ASSERT_TRUE(brenmark.m_diplomacy.IsAtWarWith(Number("ENG")));
    ASSERT_FALSE(CountryOfNumber(Number("PRO"))->IsAtWar());

    const auto played = Upkeep();
    EXPECT_EQ(played.at("FRA"), war);
    EXPECT_EQ(played.at("ENG"), war);
    EXPECT_EQ(played.at("PRO"), peace);

    g_scenario->RequestNormalSave(kSaved);
    g_scenario->ProcessRequests();
    Start(kSaved, "NOR");
    EXPECT_EQ(Upkeep(), played);
}

} // namespace
