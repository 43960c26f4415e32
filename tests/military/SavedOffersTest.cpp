// A saved game that holds a peace offer still waiting for its answer,
// started with the game's own start-up: the offer is declined as the game is
// loaded, alone, on the host and on a guest of a network game alike, and
// the war can be ended again; the player whose country it was made to reads
// so in the message log. An offer that a scenario sets stands. A game's
// start also ends the alliance offers that stood on the host in the game
// before.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "military/server/DiplomacyRequests.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "tests/WaitingPeaceOffer.h"
#include "world/Globals.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

constexpr const char* kSworn = "scenarios/sworn_crowns.ovg";
constexpr const char* kSaved = "scenarios\\save games\\offer_waiting.ovg";
constexpr const char* kScenario = "scenarios\\offer_standing.ovg";

class SavedOffersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BuildKeywordIndex();
        s_dir = new test::ScopedGameDir;
        test::CopyDemoWorld(s_dir->Path());
        // The sworn crowns with the offer: once as a saved game, once as a
        // scenario of its own.
        const std::string game = s_dir->ReadFile(kSworn);
        s_dir->WriteFile("scenarios/offer_standing.ovg", test::WithWaitingPeace(game, false));
        s_dir->WriteFile("scenarios/save games/offer_waiting.ovg",
                         test::WithWaitingPeace(game, true));
        // The world's texts, which the player reads.
        std::filesystem::copy(test::DemoWorldDir() / "config", s_dir->Path() / "config",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        platform::ForgetPathCache();
        ASSERT_TRUE(g_textDatabase.Load(0));
    }
    static void TearDownTestSuite() {
        g_textDatabase.RemoveAll();
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override { test::BeginDemoGame(); }
    void TearDown() override {
        // The game goes while the session it may have written to stands.
        m_scenario.reset();
        g_netSession = nullptr;
        test::EndDemoGame(m_scenario);
    }

    // Starts the game of the file as the main loop does, Avaris (or the
    // country of the tag) played here.
    void Start(const char* file, const char* player = "ENG") {
        m_scenario.reset();
        g_countryController.fill(0);
        g_countryController[Number(player)] = 1;
        m_scenario = std::make_unique<CScenario>(file, 7);
        ASSERT_EQ(g_gameStarted, 1);
    }

    static uint32_t Number(const char* tag) {
        const int32_t number = FindCountryByTag(tag);
        EXPECT_GT(number, 0) << tag;
        return static_cast<uint32_t>(number);
    }

    static test::ScopedGameDir* s_dir;
    std::unique_ptr<CScenario> m_scenario;
};

test::ScopedGameDir* SavedOffersTest::s_dir = nullptr;

TEST_F(SavedOffersTest, ASavedGamesOfferIsDeclinedOnEveryMachineThatLoadsIt) {
    enum class Machine { Alone, Host, Guest };
    struct Case {
        const char* name;
        const char* file;
        Machine machine;
        bool standing; // the offer still stands once the game runs
        const char* player;
        bool told; // the player reads of the declined offer
    };
    const Case cases[] = {
        {"a saved game alone", kSaved, Machine::Alone, false, "ENG", true},
        {"a saved game on the host", kSaved, Machine::Host, false, "ENG", true},
        {"a saved game on a guest", kSaved, Machine::Guest, false, "ENG", true},
        {"a saved game, the offering country played", kSaved, Machine::Alone, false, "FRA", true},
        {"a saved game, a third country played", kSaved, Machine::Alone, false, "BRI", false},
        {"a scenario's offer", kScenario, Machine::Alone, true, "ENG", false},
    };
    static std::vector<std::string> told;
    g_scenarioSteps.tellPlayer = [](const std::string& text) { told.push_back(text); };
    const std::vector<std::string> declined = {
        "The peace Brenmark offered Avaris waited for an answer in the saved game: it was "
        "declined as the game was loaded."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetSession session;
        if (c.machine != Machine::Alone) {
            session.m_active = 1;
            session.m_isHost = c.machine == Machine::Host ? 1 : 0;
            g_netSession = &session;
        }
        told.clear();
        Start(c.file, c.player);
        EXPECT_EQ(told, c.told ? declined : std::vector<std::string>{});
        const uint32_t avaris = Number("ENG");
        const uint32_t brenmark = Number("FRA");
        const CCountry* player = CountryOfNumber(avaris);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->m_diplomacy.IsAtWarWith(brenmark));
        const CRelation* relation = player->m_diplomacy.GetRelation(brenmark);
        ASSERT_NE(relation, nullptr);

        EXPECT_EQ(g_peaceOffers.size(), c.standing ? 1u : 0u);
        EXPECT_EQ(relation->peacePending != 0, c.standing);
        // What the diplomacy window asks before it opens the peace window.
        EXPECT_EQ(player->EvaluatePeaceWith(brenmark), !c.standing);
        m_scenario.reset();
        g_netSession = nullptr;
    }
    g_scenarioSteps.tellPlayer = nullptr;
}

TEST_F(SavedOffersTest, AGamesStartEndsTheAllianceOffersOfTheGameBefore) {
    Start("scenarios\\sworn_crowns.ovg");
    const uint32_t avaris = Number("ENG");
    const uint32_t carrowen = Number("BRI");
    // Avaris invites its vassal into the compact it leads with Vellmark.
    const CAlliance* compact = nullptr;
    for (const auto& alliance : g_alliances)
        if (alliance->type == ALLIANCE_MILITARY && alliance->HasMember(avaris))
            compact = alliance.get();
    ASSERT_NE(compact, nullptr);
    const uint32_t number = compact->id.number;
    COVAllianceEvent invite(EVT_REQ_INVITE_ALLIANCE, g_diplomacyRequestsId);
    invite.Payload().Set(COVAllianceEvent::kCountry, avaris);
    invite.Payload().Set(COVAllianceEvent::kFirst, number);
    invite.Payload().Set(COVAllianceEvent::kSecond, carrowen);
    invite.Payload().Set(COVAllianceEvent::kExtraCountry, avaris);
    HandleDiplomacyRequest(invite);
    ASSERT_TRUE(IsAllianceOfferStanding(number, avaris, carrowen));

    // Loaded again, the game holds no invitation: Carrowen's answer to the
    // one before would be refused.
    Start(kSaved);
    EXPECT_FALSE(IsAllianceOfferStanding(number, avaris, carrowen));
}

} // namespace
