// What the computer players make of a peace treaty, with every computer
// player of the game listening: the upkeep each sets after a separate
// peace beside a war that goes on ("The Sworn Crowns", in the game that
// plays on and in the same game saved and loaded), and the plans of a
// computer country whose territory a treaty ends or merges into another
// ("The Known World 1492", "The Frost Marches"): no defence plan holds the
// territory once it ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/AICountry.h"
#include "ai/AINotify.h"
#include "ai/king/King.h"
#include "ai/military/Defence.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "net/Scheduler.h"
#include "tests/ai/DemoWorldFixture.h"
#include "world/Province.h"
#include "world/ProvinceWork.h"
#include "world/Scenario.h"
#include "world/Territory.h"

namespace {

constexpr const char* kSworn = "scenarios\\sworn_crowns.ovg";
constexpr const char* kSaved = "scenarios\\save games\\aftermath.ovg";
constexpr uint32_t kSwornWar = 910; // the scenario's war
constexpr const char* kWorld = "scenarios\\world_1492.ovg";
constexpr const char* kFrost = "scenarios\\frost_marches.ovg";
constexpr uint32_t kTreatyWar = 990; // the war the treaty ends

uint32_t Number(const char* tag) {
    const int32_t number = FindCountryByTag(tag);
    EXPECT_GT(number, 0) << tag;
    return static_cast<uint32_t>(number);
}

void RunDue() {
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
}

constexpr uint32_t kPeaceNotice = 18;

// The territories there are: the countries' land, the seas and the lakes.
std::set<const CTerritory*> StandingTerritories() {
    std::set<const CTerritory*> standing;
    for (CCountry* country : g_countries)
        if (country)
            country->m_territories.ForEach([&](CLandTerritory* t) { standing.insert(t); });
    for (auto* list : {&g_territories, &g_lakeTerritories})
        list->ForEach([&](CTerritory* t) { standing.insert(t); });
    return standing;
}

// Hears each peace notice before every computer player does, and looks at
// every military minister that hears it, a General killed with its ended
// territory among them (it hears the notice until it is deleted), and at
// its defence plans, running, queued and kept as a pattern: the minister
// holds a territory that stands or none, and each of its defence plans
// the minister's or none. A plan still holding an ended territory would
// read it as it hears the peace.
class PlanInspector : public CAIEventListener {
public:
    PlanInspector() { Subscribe(kPeaceNotice, true); }
    void OnPeace(int32_t, int32_t) override {
        const std::set<const CTerritory*> standing = StandingTerritories();
        NotifyAIListenersWith(kPeaceNotice, [&](CAIEventListener& listener) {
            auto* minister = dynamic_cast<CAIMilitaryMinister*>(&listener);
            if (!minister)
                return;
            const CTerritory* held = minister->GetTerritory();
            EXPECT_TRUE(!held || standing.count(held) == 1) << minister->GetName();
            const auto look = [&](CAIAgent* agent) {
                if (auto* defence = dynamic_cast<CAIDefendPlan*>(agent)) {
                    ++defencePlans;
                    if (!held)
                        ++plansOfEndedTerritories;
                    EXPECT_TRUE(!defence->GetTerritory() || defence->GetTerritory() == held)
                        << minister->GetName() << " of "
                        << (held ? "a standing territory" : "an ended territory");
                }
            };
            const_cast<CLinkedList<CAIAgent>&>(minister->GetChildren()).ForEach(look);
            for (int32_t kind = 0; kind < kMinisterPlanKinds; ++kind)
                look(minister->GetPrototype(kind));
            for (int32_t place = 0; place < kMinisterQueuePlaces; ++place)
                look(minister->GetQueued(place));
        });
    }

    int defencePlans = 0;
    // Those of ministers whose territory ended.
    int plansOfEndedTerritories = 0;
};

class PeaceAftermathTest : public test::DemoWorldTest {
protected:
    void SetUp() override {
        test::DemoWorldTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "scenarios" / "save games");
    }

    // The game of the file as the main loop starts it, the country of the
    // tag played here (its answers are the test's), every other on the
    // computer.
    static void Start(const char* file, const char* player) { Start(file, Number(player)); }
    static void Start(const char* file, uint32_t player) {
        g_scenario.reset();
        g_scheduler.Clear();
        g_countryController.fill(0);
        if (player != 0)
            g_countryController[player] = 1;
        g_scenario = std::make_unique<CScenario>(file, 7);
        ASSERT_EQ(g_gameStarted, 1) << file;
        RunDue();
    }

    // The offer of the terms from one country to another, accepted.
    static void MakePeace(uint32_t from, uint32_t to, const std::array<uint32_t, 16>& terms) {
        CCountry& offering = *CountryOfNumber(from);
        CCountry& receiving = *CountryOfNumber(to);
        offering.SendCreatePeaceOffer(receiving.GetNumber(), terms);
        RunDue();
        ASSERT_EQ(g_peaceOffers.size(), 1u);
        ASSERT_EQ(g_peaceOffers.front()->from, offering.GetNumber());
        receiving.SendAcceptPeace(offering.GetNumber(), g_peaceOffers.front()->id);
        RunDue();
        ASSERT_TRUE(g_peaceOffers.empty());
    }

    // The land territories the country lists.
    static std::vector<CLandTerritory*> TerritoriesOf(CCountry& country) {
        std::vector<CLandTerritory*> territories;
        country.m_territories.ForEach([&](CLandTerritory* t) { territories.push_back(t); });
        return territories;
    }

    // The computer country of the number, with its King at work; null when
    // there is none.
    static CAICountry* Computer(uint32_t number) {
        auto* country = dynamic_cast<CAICountry*>(CountryOfNumber(number));
        return country && country->GetKing() && country->GetKing()->IsActive() ? country : nullptr;
    }

    static std::vector<const CProvince*> LandNeighbours(const CProvince& province) {
        std::vector<const CProvince*> found;
        for (int32_t i = 0; i < province.neighbourCount; ++i) {
            const CProvince* next = GetProvince(province.neighbours[static_cast<size_t>(i)].id);
            if (next && !next->IsSea())
                found.push_back(next);
        }
        return found;
    }

    // A province changing hands between a computer country and the
    // country to be played here.
    struct Treaty {
        uint32_t computer = 0;
        uint32_t player = 0;
        int32_t province = 0;
    };
    using Fit = bool (*)(const CProvince& province, uint32_t computer, uint32_t player);

    // The province is one of several of a territory of the computer
    // country's, beside one of the other country's.
    static bool IsPartOfATerritory(const CProvince& province, uint32_t computer, uint32_t player) {
        return IsBeside(province, computer, player) &&
               province.territory->GetProvinces().GetCount() > 1;
    }
    // The province is the whole of a territory of the computer country's,
    // beside one of the other country's.
    static bool IsAWholeTerritory(const CProvince& province, uint32_t computer, uint32_t player) {
        return IsBeside(province, computer, player) &&
               province.territory->GetProvinces().GetCount() == 1;
    }
    // The province of the other country lies between two territories of
    // the computer country's.
    static bool JoinsTwoTerritories(const CProvince& province, uint32_t computer, uint32_t player) {
        if (province.GetOwnerNumber() != static_cast<int32_t>(player))
            return false;
        std::set<const CTerritory*> beside;
        for (const CProvince* next : LandNeighbours(province))
            if (next->GetOwnerNumber() == static_cast<int32_t>(computer) && next->territory)
                beside.insert(next->territory);
        return beside.size() >= 2;
    }
    static bool IsBeside(const CProvince& province, uint32_t owner, uint32_t other) {
        if (province.GetOwnerNumber() != static_cast<int32_t>(owner) || !province.territory)
            return false;
        for (const CProvince* next : LandNeighbours(province))
            if (next->GetOwnerNumber() == static_cast<int32_t>(other))
                return true;
        return false;
    }

    // The first treaty that fits, by the computer country's number, the
    // other country's, then the province's: the computer country at war
    // with none but the other.
    static Treaty FindTreaty(Fit fits) {
        const auto ordinary = [](uint32_t number) {
            return number < static_cast<uint32_t>(kRebelCountry) && CountryOfNumber(number);
        };
        for (uint32_t number = 1; number < kCountrySlots; ++number) {
            CAICountry* computer = ordinary(number) ? Computer(number) : nullptr;
            if (!computer)
                continue;
            for (uint32_t other = 1; other < kCountrySlots; ++other) {
                if (other == number || !ordinary(other))
                    continue;
                bool foes = false;
                for (uint32_t n = 0; n < kCountrySlots; ++n)
                    foes = foes || (n != other && computer->m_diplomacy.IsAtWarWith(n));
                if (foes)
                    continue;
                for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
                    if (!GetProvince(id)->IsSea() && fits(*GetProvince(id), number, other))
                        return {number, other, id};
            }
        }
        return {};
    }

    // A war of the two alone.
    static void MakeWar(uint32_t attacker, uint32_t defender) {
        auto war = std::make_unique<CWar>();
        war->id = ObjectId(4712, kTreatyWar);
        war->startDate = war->endDate = g_gameTimer->GetDate();
        for (auto* side : {&war->attackers, &war->defenders}) {
            *side = std::make_unique<CAlliance>();
            (*side)->Init();
            (*side)->type = ALLIANCE_WAR_SIDE;
        }
        war->attackers->id = ObjectId(4712, kTreatyWar + 1);
        war->defenders->id = ObjectId(4712, kTreatyWar + 2);
        war->attackers->participants = {attacker};
        war->defenders->participants = {defender};
        g_wars.push_back(std::move(war));
        RebuildDiplomaticStatus();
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
    ASSERT_NO_FATAL_FAILURE(Start(kSworn, "NOR"));
    const std::pair<float, float> war{1.0f, 1.0f};
    const std::pair<float, float> peace{1.0f, 0.5f};
    ASSERT_EQ(Upkeep().at("FRA"), war);
    ASSERT_EQ(Upkeep().at("ENG"), war);

    std::array<uint32_t, 16> terms{};
    terms[PeaceOfferTerms::kWarType] = 4712;
    terms[PeaceOfferTerms::kWarNumber] = kSwornWar;
    terms[PeaceOfferTerms::kFlags] = 1u | 1u << 8; // both leave alone
    ASSERT_NO_FATAL_FAILURE(MakePeace(Number("PRO"), Number("NOR"), terms));
    const CCountry& brenmark = *CountryOfNumber(Number("FRA"));
    ASSERT_TRUE(brenmark.m_diplomacy.IsAtWarWith(Number("ENG")));
    ASSERT_FALSE(CountryOfNumber(Number("PRO"))->IsAtWar());

    const auto played = Upkeep();
    EXPECT_EQ(played.at("FRA"), war);
    EXPECT_EQ(played.at("ENG"), war);
    EXPECT_EQ(played.at("PRO"), peace);

    g_scenario->RequestNormalSave(kSaved);
    g_scenario->ProcessRequests();
    ASSERT_NO_FATAL_FAILURE(Start(kSaved, "NOR"));
    EXPECT_EQ(Upkeep(), played);
}

// A treaty between a computer country and the country played here hands
// over a province, and every computer player hears of the peace: a
// province of a territory that goes on, the province that was the whole
// of a territory (the territory ends), and a province between two
// territories of the computer country's, which wins it (the smaller of the
// two is merged into the larger and ends). The General of a territory
// that ends is killed; it and its plans still hear the peace, and none of
// them holds the territory then, nor does anything of the computer players
// read it later.
TEST_F(PeaceAftermathTest, ATreatyThatEndsOrMergesATerritoryLeavesNoPlanReadingIt) {
    struct Case {
        const char* name;
        const char* file;
        Fit fits;
        bool computerWins;
        bool ends; // a territory of the computer country's ends
    };
    const Case cases[] = {
        {"a province of a territory that goes on", kWorld, &IsPartOfATerritory, false, false},
        {"a territory of one province", kWorld, &IsAWholeTerritory, false, true},
        {"a province that joins two territories", kFrost, &JoinsTwoTerritories, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first such treaty, found in the game started with every
        // country on the computer.
        ASSERT_NO_FATAL_FAILURE(Start(c.file, 0u));
        const Treaty treaty = FindTreaty(c.fits);
        ASSERT_NE(treaty.computer, 0u) << "the world offers no such treaty";

        ASSERT_NO_FATAL_FAILURE(Start(c.file, treaty.player));
        const size_t before = TerritoriesOf(*CountryOfNumber(treaty.computer)).size();
        const CProvince& province = *GetProvince(treaty.province);
        CCountry& player = *CountryOfNumber(treaty.player);
        if (!player.m_diplomacy.IsAtWarWith(treaty.computer))
            MakeWar(treaty.player, treaty.computer);
        const CWar* war = player.m_diplomacy.FindWarWith(treaty.computer);
        ASSERT_NE(war, nullptr);
        std::array<uint32_t, 16> terms{};
        terms[PeaceOfferTerms::kWarType] = war->id.type;
        terms[PeaceOfferTerms::kWarNumber] = war->id.number;
        terms[PeaceOfferTerms::kDemanding] = c.computerWins ? 1 : 0;
        terms[PeaceOfferTerms::kProvinceCount] = 1;
        terms[PeaceOfferTerms::kProvinces] = static_cast<uint32_t>(treaty.province);
        terms[PeaceOfferTerms::kNewOwners] = c.computerWins ? treaty.computer : treaty.player;
        PlanInspector inspector;
        ASSERT_NO_FATAL_FAILURE(MakePeace(treaty.computer, treaty.player, terms));
        EXPECT_GT(inspector.defencePlans, 0);
        EXPECT_EQ(inspector.plansOfEndedTerritories > 0, c.ends);

        EXPECT_EQ(province.GetOwnerNumber(),
                  static_cast<int32_t>(c.computerWins ? treaty.computer : treaty.player));
        EXPECT_FALSE(player.m_diplomacy.IsAtWarWith(treaty.computer));
        if (c.ends) {
            CCountry* computer = CountryOfNumber(treaty.computer);
            EXPECT_EQ(computer ? TerritoriesOf(*computer).size() : 0u, before - 1);
        }
        // Every General of the computer players holds a territory that is
        // there.
        std::set<const CTerritory*> standing;
        for (CCountry* country : g_countries)
            if (country)
                for (CLandTerritory* t : TerritoriesOf(*country))
                    standing.insert(t);
        for (CCountry* country : g_countries)
            if (auto* computer = dynamic_cast<CAICountry*>(country);
                computer && computer->GetKing())
                const_cast<CLinkedList<CAIMilitaryMinister>&>(computer->GetKing()->GetGenerals())
                    .ForEach([&](CAIMilitaryMinister* general) {
                        EXPECT_EQ(standing.count(general->GetTerritory()), 1u) << country->GetTag();
                    });
        // The days after it.
        for (int day = 0; day < 3; ++day)
            test::PlayGameDay();
    }
}

} // namespace
