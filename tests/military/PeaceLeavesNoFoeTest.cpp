// Peace treaties in "The Sworn Crowns" (Brenmark and Provence attack
// Avaris and Norland), offered and accepted by the game's own requests:
// after each, two countries are at war exactly while a war has them on
// opposite sides, in the game that plays on and in the same game saved and
// loaded through the game's own start-up.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "data/Keywords.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kScenario = "scenarios\\sworn_crowns.ovg";
constexpr const char* kSaved = "scenarios\\save games\\after_peace.ovg";
constexpr uint32_t kWarNumber = 910; // the scenario's war

uint32_t Number(const char* tag) {
    const int32_t number = FindCountryByTag(tag);
    EXPECT_GT(number, 0) << tag;
    return static_cast<uint32_t>(number);
}

// A pair of tags, in their alphabetical order.
std::string Pair(uint32_t a, uint32_t b) {
    const std::string x = CountryOfNumber(a)->GetTag();
    const std::string y = CountryOfNumber(b)->GetTag();
    return x < y ? x + " " + y : y + " " + x;
}

// The pairs of existing countries either of which holds the other at war.
std::set<std::string> Hostile() {
    std::set<std::string> pairs;
    for (uint32_t a = 0; a < kCountrySlots; ++a)
        for (uint32_t b = a + 1; b < kCountrySlots; ++b) {
            const CCountry* x = CountryOfNumber(a);
            const CCountry* y = CountryOfNumber(b);
            if (x && y && (x->m_diplomacy.IsAtWarWith(b) || y->m_diplomacy.IsAtWarWith(a)))
                pairs.insert(Pair(a, b));
        }
    return pairs;
}

// The pairs a war sets on opposite sides.
std::set<std::string> Opposed() {
    std::set<std::string> pairs;
    for (const auto& war : g_wars)
        if (war->HasBothSides())
            for (uint32_t a : war->attackers->participants)
                for (uint32_t d : war->defenders->participants)
                    if (a != d && CountryOfNumber(a) && CountryOfNumber(d))
                        pairs.insert(Pair(a, d));
    return pairs;
}

// The countries at war with anyone, as the game asks it.
std::set<std::string> AtWarWithAny() {
    std::set<std::string> tags;
    for (const CCountry* country : g_countries)
        if (country && country->IsAtWar())
            tags.insert(country->GetTag());
    return tags;
}

class PeaceLeavesNoFoe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BuildKeywordIndex();
        s_dir = new test::ScopedGameDir;
        test::CopyDemoWorld(s_dir->Path());
        std::filesystem::create_directories(s_dir->Path() / "scenarios" / "save games");
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override { test::BeginDemoGame(); }
    void TearDown() override { test::EndDemoGame(g_scenario); }

    // The game of the file as the main loop starts it, the country of the
    // tag played here (it answers the offers; the computer players would
    // answer by their own lights).
    static void Start(const char* file, const char* player) {
        g_scenario.reset();
        g_scheduler.Clear();
        g_countryController.fill(0);
        g_countryController[Number(player)] = 1;
        g_scenario = std::make_unique<CScenario>(file, 7);
        ASSERT_EQ(g_gameStarted, 1) << file;
        RunDue();
    }

    static void RunDue() {
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
    }

    static test::ScopedGameDir* s_dir;
};

test::ScopedGameDir* PeaceLeavesNoFoe::s_dir = nullptr;

TEST_F(PeaceLeavesNoFoe, TwoCountriesAreAtWarExactlyWhileAWarSetsThemOnOppositeSides) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool separateFrom;
        bool separateTo;
        bool demanding;
        float cash;
        const char* province; // the owner of the province asked for, or null
        bool secondWar;       // Norland and Habsburg fight Brenmark in a war of their own
        std::set<std::string> hostile;
    };
    const std::vector<Case> cases = {
        {"a single against a single, white", "FRA", "ENG", true, true, false, 0.0f, nullptr,
         false, {"NOR PRO"}},
        {"a single against a single, forced", "PRO", "ENG", true, true, true, 50.0f, "ENG", false,
         {"FRA NOR"}},
        {"a single against a single, another war going on", "FRA", "ENG", true, true, false,
         0.0f, nullptr, true, {"NOR PRO", "FRA NOR", "FRA HAB"}},
        {"a single against a side, forced", "FRA", "ENG", true, false, true, 50.0f, "ENG", false,
         {"ENG PRO", "NOR PRO"}},
        {"a side against a single, forced", "ENG", "PRO", false, true, true, 50.0f, nullptr, false,
         {"ENG FRA", "FRA NOR"}},
        {"a side against a side, white", "FRA", "ENG", false, false, false, 0.0f, nullptr, false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kScenario, c.to);
        if (c.secondWar) {
            auto war = std::make_unique<CWar>();
            war->id = ObjectId(4712, 990);
            war->startDate = war->endDate = g_gameTimer->GetDate();
            for (auto* side : {&war->attackers, &war->defenders}) {
                *side = std::make_unique<CAlliance>();
                (*side)->Init();
                (*side)->type = ALLIANCE_WAR_SIDE;
            }
            war->attackers->id = ObjectId(4712, 991);
            war->defenders->id = ObjectId(4712, 992);
            war->attackers->participants = {Number("NOR"), Number("HAB")};
            war->defenders->participants = {Number("FRA")};
            g_wars.push_back(std::move(war));
            RebuildDiplomaticStatus();
        }
        CCountry& offering = *CountryOfNumber(Number(c.from));
        CCountry& receiving = *CountryOfNumber(Number(c.to));
        std::array<uint32_t, 16> terms{};
        terms[PeaceOfferTerms::kWarType] = 4712;
        terms[PeaceOfferTerms::kWarNumber] = kWarNumber;
        terms[PeaceOfferTerms::kDemanding] = c.demanding ? 1 : 0;
        terms[PeaceOfferTerms::kCash] = std::bit_cast<uint32_t>(c.cash);
        terms[PeaceOfferTerms::kFlags] = (c.separateFrom ? 1u : 0u) | (c.separateTo ? 1u : 0u) << 8;
        if (c.province) {
            // A province of the owner, to the offering country.
            const int32_t owner = static_cast<int32_t>(Number(c.province));
            for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
                if (GetProvince(id)->GetOwnerNumber() == owner &&
                    id != CountryOfNumber(Number(c.province))->GetCapitalId()) {
                    terms[PeaceOfferTerms::kProvinceCount] = 1;
                    terms[PeaceOfferTerms::kProvinces] = static_cast<uint32_t>(id);
                    terms[PeaceOfferTerms::kNewOwners] = offering.GetNumber();
                    break;
                }
            ASSERT_EQ(terms[PeaceOfferTerms::kProvinceCount], 1u);
        }
        offering.SendCreatePeaceOffer(receiving.GetNumber(), terms);
        RunDue();
        ASSERT_EQ(g_peaceOffers.size(), 1u);
        receiving.SendAcceptPeace(offering.GetNumber(), g_peaceOffers.front()->id);
        RunDue();
        ASSERT_TRUE(g_peaceOffers.empty());

        // The game that plays on.
        EXPECT_EQ(Hostile(), c.hostile);
        EXPECT_EQ(Opposed(), c.hostile);
        std::set<std::string> fighting;
        for (const std::string& pair : c.hostile) {
            fighting.insert(pair.substr(0, 3));
            fighting.insert(pair.substr(4));
        }
        EXPECT_EQ(AtWarWithAny(), fighting);

        // The same game saved and loaded.
        g_scenario->RequestNormalSave(kSaved);
        g_scenario->ProcessRequests();
        Start(kSaved, c.to);
        EXPECT_EQ(Hostile(), c.hostile);
        EXPECT_EQ(Opposed(), c.hostile);
        EXPECT_EQ(AtWarWithAny(), fighting);
    }
}

} // namespace
