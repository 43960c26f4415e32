// Missions on a small world: how each kind judges itself, how a new one is
// chosen (from the table or by its own search), the messages a decided one
// sends, the mission blocks of the country files, and the offers and
// activations the country handlers reach through their seam.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/seams/CountryMissions.h"
#include "country/seams/CountryTick.h"
#include "country/seams/MonthlyUpdate.h"
#include "data/Keywords.h"
#include "dialogs/missions/Mission.h"
#include "dialogs/missions/MissionTable.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "gamescreen/ScreenShellHooks.h"
#include "net/EventTypes.h"
#include "tests/country/EconomyFixture.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "windows/economy/MissionListWindow.h"
#include "windows/yearbook/YearBookTablePages.h"
#include "world/Areas.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Province.h"
#include "world/TradingPost.h"

namespace {

// These numbers also index the discovery marks, the relations and the mission table.
constexpr uint32_t kEng = 1;
constexpr uint32_t kFra = 2;
constexpr uint32_t kSpa = 8;
constexpr uint32_t kMissionPoints = 6; // the base victory points' mission category

// Province ids of the small world.
constexpr int32_t kHome = 640;
// SetUp gives kHome to England and kOther to France as their capitals; the four provinces between
// are left for the tests to hand out.
constexpr int32_t kSecond = 641;
constexpr int32_t kBorder = 642;
constexpr int32_t kFar = 643;
constexpr int32_t kWild = 644;
constexpr int32_t kOther = 645;

// The test's texts: each row a key and the ten language columns.
std::string TextRows() {
    // The mission texts are patterns whose %s places take names, so the tests can compare finished
    // titles such as "Take Province 642".
    const std::pair<const char*, const char*> rows[] = {
        {"MISSION_TITLE_F", "Take %s"},
        {"MISSION_DESC_F", "Take %s from %s"},
        {"MISSION_TITLE_I", "Find %s"},
        {"MISSION_DESC_I", "Find %s in %s"},
        {"MISSION_TITLE_D", "Ally with %s"},
        {"MISSION_DESC_D", "Make an alliance with %s"},
        {"MISSION_TITLE_A", "Drive %s out of %s"},
        {"MISSION_DESC_A", "Drive %s out of %s %s %s"},
        {"ENG", "England"},
        {"FRA", "France"},
        {"SPA", "Spain"},
    };
    std::string text;
    for (const auto& [key, value] : rows) {
        // With ten columns a row gets 1 + 9 + 1 = 11 semicolons: one after the key, and one after
        // each column, of which only the first is filled.
        text += std::string(key) + ";" + value;
        for (int i = 1; i < CTextDatabase::COLUMNS; ++i)
            text += ";";
        text += ";\n";
    }
    return text + "#EOF;\n";
}

// The notice hook set in SetUp captures nothing and stores what it receives here. SetUp empties
// the list, so a test sees its own notices alone.
std::vector<GameNotice> g_notices;

// Builds three major countries on an emptied map, with a fixed random seed. The members are public
// because EvaluateCase names State from outside the class and its functions reach the countries
// through a MissionsTest reference.
class MissionsTest : public test::EconomyTest {
public:
    void SetUp() override {
        EconomyTest::SetUp();
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, 1);
        g_config->SetWord(ConfigOffset::kMissions, 1);
        // The text file has to be written before the load that reads it.
        dir.WriteFile("config/text.csv", TextRows());
        g_textDatabase.Load(0);
        g_notices.clear();
        // The hooks are saved before post is replaced, so that TearDown can put the old ones back.
        m_notices = g_gameNotices;
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        ClearWorld();
        eng = &Make(kEng);
        fra = &Make(kFra);
        spa = &Make(kSpa);
        for (CCountry* country : {eng, fra, spa})
            country->m_major = 1;
        Own(*eng, kHome);
        eng->m_capital = kHome;
        Own(*fra, kOther);
        fra->m_capital = kOther;
        // A fixed seed makes the random part of the search scores repeat from run to run.
        GameSrand(7);
    }
    void TearDown() override {
        // Missions hold a pointer to their owner, so they go before the base class takes its world
        // down.
        DeleteAllMissions();
        FreeMissionTable();
        ClearWorld();
        g_gameNotices = m_notices;
        g_textDatabase.Load(0);
        EconomyTest::TearDown();
    }

    static void ClearWorld() {
        ClearAreaGroups();
        // The whole map is cleared and not just the six test provinces, because some searches look
        // through all of it and would pick up leftovers.
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince& province = *GetProvince(id);
            province.ResetForGame();
            province.SetCity(nullptr);
            province.SetTradingPost(nullptr);
            province.ClearNeighbours();
            // The count is a field of its own beside the neighbour list, so it is reset with it;
            // Border likewise brings it up to date after adding.
            province.neighbourCount = 0;
            province.terrain = 0;
            province.tax = 0;
            province.zoneFlag = 0;
            province.region = 0;
            province.piracy = 0;
            province.discoveredBy.fill(0);
        }
        // These names end up in the mission texts, which is how a test can tell which province a
        // title means.
        for (int32_t id = kHome; id <= kOther; ++id)
            P(id).displayName = "Province " + std::to_string(id);
    }

    static CProvince& P(int32_t id) { return *GetProvince(id); }
    // An alliance of the kind; the first member leads it.
    static void Alliance(uint32_t type, std::vector<uint32_t> members) {
        // The alliance is moved into the global list, which owns it from then on. A test that
        // needs a clean list between its cases clears it itself.
        auto alliance = std::make_unique<CAlliance>();
        alliance->type = type;
        alliance->participants = std::move(members);
        g_alliances.push_back(std::move(alliance));
    }

    static void Own(CCountry& country, int32_t id) {
        // Sets owner and controller together; a test for an occupied province changes the
        // controller afterwards.
        P(id).SetOwner(&country);
        P(id).SetControllerField(&country);
        // The check keeps a province from standing twice in the country's list when Own is called
        // again for it.
        if (!country.m_ownedProvinces.Contains(id))
            country.m_ownedProvinces.AddTail(id);
        // Only the owner learns of the province. Another country that should know it needs its own
        // mark, as the French border cases do for England.
        P(id).discoveredBy[country.GetNumber()] = 1;
    }
    static void Border(int32_t a, int32_t b) {
        // Runs once for each direction, so both provinces list the other; a one-sided entry would
        // make the result depend on which side is searched.
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            P(from).AddNeighbour({to, 0, 0});
            P(from).neighbourCount = P(from).GetNeighbourTotal();
        }
    }
    // A fortress level of 0 stands for a city without walls, and the shipyard is an improvement
    // flag of the same city.
    static void PlaceCity(int32_t id, float fortress, bool shipyard) {
        auto city = std::make_unique<CCity>();
        city->GetFortress().level = fortress;
        city->improvements[CCity::IMPROVEMENT_SHIPYARD] = shipyard ? 1 : 0;
        P(id).SetCity(std::move(city));
    }
    // Every province discovered by the country (the world searches then
    // find only what a test leaves undiscovered).
    static void DiscoverAll(uint32_t country) {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            P(id).discoveredBy[country] = 1;
    }

    // A mission of England with the objective, offered or running.
    enum class State { Offered, Running, Overdue };
    // An offer carries the duration, a span of years, while Running and Overdue carry a deadline
    // one year after or before today. The id follows from the type, 100 + type, so two missions of
    // one type would share an id. The caller owns the result until it passes it to KeepMission.
    std::unique_ptr<CMission> MissionOf(uint32_t type, uint32_t objective, State state,
                                        uint32_t region = 0) {
        CDate date = MissionDuration();
        if (state == State::Running)
            date = CDate(0, 0, kToday.year + 1);
        else if (state == State::Overdue)
            date = CDate(0, 0, kToday.year - 1);
        return CreateMission(eng, ObjectId(4712, 100 + type), type, date, MissionReward(type),
                             MissionPenalty(type), objective, region);
    }

    CCountry* eng = nullptr;
    CCountry* fra = nullptr;
    CCountry* spa = nullptr;
    GameNoticeHooks m_notices;
};

// --- judging ---

struct EvaluateCase {
    const char* name;
    uint32_t type;
    MissionsTest::State state;
    std::function<void(MissionsTest&)> world;
    int32_t expected;
    // Province missions use kBorder unless a row says otherwise; country missions give a country
    // number here.
    uint32_t objective = kBorder;
};

TEST_F(MissionsTest, EvaluateJudgesEachTypeByItsStateAndTheWorld) {
    using S = State;
    // England's mark is set by hand, because a province to take must be known as well as foreign.
    const auto frenchBorder = [](MissionsTest& t) {
        Own(*t.fra, kBorder);
        P(kBorder).discoveredBy[kEng] = 1;
    };
    // Own also marks the province as discovered by England.
    const auto englishBorder = [](MissionsTest& t) { Own(*t.eng, kBorder); };
    const auto wildKnown = [](MissionsTest&) { P(kBorder).discoveredBy[kEng] = 1; };
    const auto nothing = [](MissionsTest&) {};
    // The same world is often judged under several states, so a row shows what the deadline
    // changes. An offer to take a province England already owns fails, the running mission stays
    // open, and the overdue one is completed.
    const EvaluateCase cases[] = {
        // take a province
        {"0 unowned", 0, S::Offered, wildKnown, MISSION_FAILED},
        {"0 undiscovered", 0, S::Offered, [](MissionsTest& t) { Own(*t.fra, kBorder); },
         MISSION_FAILED},
        {"0 offered, foreign", 0, S::Offered, frenchBorder, MISSION_OPEN},
        {"0 offered, already ours", 0, S::Offered, englishBorder, MISSION_FAILED},
        {"0 running, ours before the deadline", 0, S::Running, englishBorder, MISSION_OPEN},
        {"0 overdue, owned and controlled", 0, S::Overdue, englishBorder, MISSION_COMPLETED},
        {"0 overdue, owned but occupied", 0, S::Overdue,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             // England still owns the province but France controls it, so owning alone does not
             // complete the mission.
             P(kBorder).SetControllerField(t.fra);
         },
         MISSION_FAILED},
        // hold a province
        {"1 offered, ours", 1, S::Offered, englishBorder, MISSION_OPEN},
        {"1 offered, lost", 1, S::Offered, frenchBorder, MISSION_FAILED},
        {"1 running, lost before the deadline", 1, S::Running, frenchBorder, MISSION_OPEN},
        {"1 overdue, held", 1, S::Overdue, englishBorder, MISSION_COMPLETED},
        {"1 overdue, lost", 1, S::Overdue, frenchBorder, MISSION_FAILED},
        // a shipyard
        {"4 no fortress", 4, S::Running, englishBorder, MISSION_FAILED},
        {"4 shipyard built", 4, S::Offered,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             // The shipyard completes the mission at once, even while it is merely an offer.
             PlaceCity(kBorder, 3.0f, true);
         },
         MISSION_COMPLETED},
        {"4 running", 4, S::Running,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             // Walls without a shipyard leave the matter open. The overdue and offered rows below
             // use this same world, so their results differ by state alone.
             PlaceCity(kBorder, 3.0f, false);
         },
         MISSION_OPEN},
        {"4 overdue", 4, S::Overdue,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             PlaceCity(kBorder, 3.0f, false);
         },
         MISSION_FAILED},
        {"4 offered", 4, S::Offered,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             PlaceCity(kBorder, 3.0f, false);
         },
         MISSION_OPEN},
        // discover
        {"6 discovered while offered", 6, S::Offered, wildKnown, MISSION_COMPLETED},
        {"6 offered", 6, S::Offered, nothing, MISSION_OPEN},
        {"6 overdue", 6, S::Overdue, nothing, MISSION_FAILED},
        // settle: a discovered, unowned province is undecided until then
        {"7 city of ours", 7, S::Running,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             // Settling needs no walls: a city with fortress 0 in an owned province is enough.
             PlaceCity(kBorder, 0.0f, false);
         },
         MISSION_COMPLETED},
        {"7 known, unsettled, offered", 7, S::Offered, wildKnown, MISSION_OPEN},
        {"7 known, unsettled, running", 7, S::Running, wildKnown, MISSION_OPEN},
        {"7 overdue", 7, S::Overdue, wildKnown, MISSION_FAILED},
        {"7 undiscovered", 7, S::Offered, nothing, MISSION_FAILED},
        {"8 trading post of ours", 8, S::Running,
         [](MissionsTest& t) {
             Own(*t.eng, kBorder);
             // For type 8 a trading post takes the place that the city has for type 7.
             P(kBorder).SetTradingPost(std::make_unique<CTradingPost>());
         },
         MISSION_COMPLETED},
        {"8 taken by another", 8, S::Running, frenchBorder, MISSION_FAILED},
        {"8 known, unsettled, offered", 8, S::Offered, wildKnown, MISSION_OPEN},
        {"8 undiscovered", 8, S::Running, nothing, MISSION_FAILED},
        // countries: a country that is gone is done with
        {"3 gone", 3, S::Running, nothing, MISSION_COMPLETED, 50},
        {"3 running", 3, S::Running, nothing, MISSION_OPEN, kFra},
        {"3 overdue: only its end completes it", 3, S::Overdue, nothing, MISSION_FAILED, kFra},
        {"3 offered", 3, S::Offered, nothing, MISSION_OPEN, kFra},
        {"2 overdue", 2, S::Overdue, nothing, MISSION_FAILED, kFra},
        {"2 vassal of ours", 2, S::Running,
         [](MissionsTest&) {
             // England stands first and leads, so France is its vassal.
             Alliance(ALLIANCE_VASSALIZATION, {kEng, kFra});
         },
         MISSION_COMPLETED, kFra},
        {"2 running", 2, S::Running, nothing, MISSION_OPEN, kFra},
        {"2 offered", 2, S::Offered, nothing, MISSION_OPEN, kFra},
        {"9 allied elsewhere", 9, S::Running,
         [](MissionsTest&) {
             // Spain leads this military alliance, and a France bound elsewhere can no longer be
             // won.
             Alliance(ALLIANCE_MILITARY, {kSpa, kFra});
         },
         MISSION_FAILED, kFra},
        {"9 we are another's vassal", 9, S::Running,
         [](MissionsTest&) {
             // The order is turned round against the type 2 case: Spain leads and England is the
             // vassal.
             Alliance(ALLIANCE_VASSALIZATION, {kSpa, kEng});
         },
         MISSION_FAILED, kFra},
        {"9 running", 9, S::Running, nothing, MISSION_OPEN, kFra},
        {"9 allied", 9, S::Offered,
         [](MissionsTest& t) { t.eng->m_diplomacy.relations[kFra].military = 1; },
         MISSION_COMPLETED, kFra},
        {"9 overdue", 9, S::Overdue, nothing, MISSION_FAILED, kFra},
        {"10 married before the deadline", 10, S::Running,
         [](MissionsTest& t) { t.eng->m_diplomacy.relations[kFra].dynastic = 1; }, MISSION_OPEN,
         kFra},
        {"10 married at the deadline", 10, S::Overdue,
         [](MissionsTest& t) { t.eng->m_diplomacy.relations[kFra].dynastic = 1; },
         MISSION_COMPLETED, kFra},
        {"10 unmarried at the deadline", 10, S::Overdue, nothing, MISSION_FAILED, kFra},
        {"10 offered", 10, S::Offered,
         [](MissionsTest& t) { t.eng->m_diplomacy.relations[kFra].dynastic = 1; }, MISSION_OPEN,
         kFra},
    };
    for (const EvaluateCase& c : cases) {
        // All cases share one world, so everything a case may have set is undone before the next.
        g_alliances.clear();
        ClearWorld();
        // Clearing the provinces is not relied on to empty the countries' own lists, so these are
        // cleared as well.
        eng->m_ownedProvinces.RemoveAll();
        fra->m_ownedProvinces.RemoveAll();
        eng->m_diplomacy.Init(kEng);
        // The alliance and marriage marks are set to 0 explicitly, since the type 9 and 10 cases
        // turn on them.
        eng->m_diplomacy.relations[kFra].military = 0;
        eng->m_diplomacy.relations[kFra].dynastic = 0;
        c.world(*this);
        const std::unique_ptr<CMission> mission = MissionOf(c.type, c.objective, c.state);
        EXPECT_EQ(mission->Evaluate(), c.expected) << c.name;
    }
    // The list is global, and the last alliances must not reach the test that follows.
    g_alliances.clear();
}

TEST_F(MissionsTest, ARegionMissionEndsByWhetherTheCountryStillHoldsTheRegion) {
    constexpr uint32_t kRegion = 11;
    Own(*fra, kBorder);
    P(kBorder).region = static_cast<int32_t>(kRegion);
    // The region is set before the province enters the groups, an order the other region tests
    // keep too.
    AddProvinceToGroups(P(kBorder));
    EXPECT_EQ(MissionOf(5, kFra, State::Running, kRegion)->Evaluate(), MISSION_OPEN);
    EXPECT_EQ(MissionOf(5, kFra, State::Offered, kRegion)->Evaluate(), MISSION_OPEN);
    EXPECT_EQ(MissionOf(5, kFra, State::Overdue, kRegion)->Evaluate(), MISSION_FAILED);
    // With its one province in the region now Spanish, France holds nothing there, and the overdue
    // mission turns from failed to completed.
    P(kBorder).SetOwner(spa);
    EXPECT_EQ(MissionOf(5, kFra, State::Overdue, kRegion)->Evaluate(), MISSION_COMPLETED);
    // No country has number 50, so the mission is completed without waiting for its deadline.
    EXPECT_EQ(MissionOf(5, 50, State::Running, kRegion)->Evaluate(), MISSION_COMPLETED);
}

TEST_F(MissionsTest, TheEndOfAMissionGameCountsTheCurrentMissionsThatStandCompleted) {
    ASSERT_NE(g_screenShellHooks.completedMissions, nullptr);
    constexpr uint32_t kRegion = 11;
    Own(*fra, kBorder);
    P(kBorder).region = static_cast<int32_t>(kRegion);
    AddProvinceToGroups(P(kBorder));
    const CDate overdue(0, 0, kToday.year - 1);
    // Nobody holds region 50 (completed); France still holds region 11 when
    // its time is up (failed).
    eng->AddActiveMission(KeepMission(MissionOf(5, 50, State::Running, kRegion))->GetId());
    // This mission is created by hand with id 201, because MissionOf would give both type 5
    // missions the id 105.
    eng->AddActiveMission(
        KeepMission(CreateMission(eng, ObjectId(4712, 201), 5, overdue, MissionReward(5),
                                  MissionPenalty(5), kFra, kRegion))
            ->GetId());
    // The first mission aims at a country that does not exist and counts; the overdue one does not
    // while France holds the region.
    EXPECT_EQ(g_screenShellHooks.completedMissions(kEng), 1);
    EXPECT_EQ(g_screenShellHooks.completedMissions(kFra), 0);
    EXPECT_EQ(g_screenShellHooks.completedMissions(98), 0); // no such country
    P(kBorder).SetOwner(spa); // France has lost the region: both stand completed
    EXPECT_EQ(g_screenShellHooks.completedMissions(kEng), 2);
}

TEST_F(MissionsTest, RewardsAndPenaltiesByType) {
    const uint32_t rewards[] = {30, 20, 20, 30, 15, 50, 5, 5, 5, 10, 2};
    // Each penalty is 66 percent of its reward, rounded down: 30 gives 19.8 and so 19, 50 gives
    // 33, and 2 gives 1.32 and so 1.
    const uint32_t penalties[] = {19, 13, 13, 19, 9, 33, 3, 3, 3, 6, 1};
    for (uint32_t type = 0; type < kMissionTypes; ++type) {
        EXPECT_EQ(MissionReward(type), rewards[type]) << type;
        EXPECT_EQ(MissionPenalty(type), penalties[type]) << type;
    }
    // Type 11 is the first past the table and has no reward.
    EXPECT_EQ(MissionReward(11), 0u);
    const std::unique_ptr<CMission> chosen = ChooseNewMission(*eng, 1);
    // A new mission's date is a span of five years, not a day in the calendar. Activating the
    // mission turns it into a deadline.
    EXPECT_EQ(chosen->date, CDate(0, 0, 5));
    EXPECT_FALSE(chosen->IsActive());
}

// --- choosing ---

TEST_F(MissionsTest, TheSearchesScoreTheirCandidates) {
    // Hold: income, doubled for each foreign land neighbour; the first of
    // equal scores wins.
    Own(*eng, kSecond);
    P(kHome).tax = 5;
    P(kSecond).tax = 8;
    // France's province beside kHome is the foreign neighbour that doubles kHome's score; kSecond
    // has none.
    Own(*fra, kBorder);
    Border(kHome, kBorder);
    std::unique_ptr<CMission> hold = ChooseNewMission(*eng, 1);
    EXPECT_EQ(hold->found, 1);
    EXPECT_EQ(hold->objective, static_cast<uint32_t>(kHome)); // 5 x 2 beats 8
    P(kSecond).tax = 10;
    // Both now score 10 and kHome, the first, is kept; it takes the 11 below to displace it.
    EXPECT_EQ(ChooseNewMission(*eng, 1)->objective, static_cast<uint32_t>(kHome)); // 10 = 10
    P(kSecond).tax = 11;
    EXPECT_EQ(ChooseNewMission(*eng, 1)->objective, static_cast<uint32_t>(kSecond));

    // Take: the richest foreign neighbour that is not its owner's capital.
    Own(*fra, kFar);
    Border(kHome, kFar);
    P(kBorder).tax = 3;
    P(kFar).tax = 7;
    EXPECT_EQ(ChooseNewMission(*eng, 0)->objective, static_cast<uint32_t>(kFar));
    // kFar is still the richer at 7 to 3, but as France's capital it is left out.
    fra->m_capital = kFar;
    EXPECT_EQ(ChooseNewMission(*eng, 0)->objective, static_cast<uint32_t>(kBorder));
    const std::unique_ptr<CMission> take = ChooseNewMission(*eng, 0);
    EXPECT_EQ(take->title, "Take Province 642");
    EXPECT_EQ(take->description, "Take Province 642 from France");
}

TEST_F(MissionsTest, DiscoveryAndSettlingSearchesWeighTaxAndTheZone) {
    // With the whole map known, the two provinces hidden again are the only ones left to discover.
    DiscoverAll(kEng);
    P(kFar).discoveredBy[kEng] = 0;
    P(kFar).tax = 100; // 100..109
    P(kWild).discoveredBy[kEng] = 0;
    P(kWild).tax = 30; // (30..39) x 4 in the zone
    EXPECT_EQ(ChooseNewMission(*eng, 6)->objective, static_cast<uint32_t>(kFar));
    // The zone raises kWild to between 120 and 156, above the 109 that kFar can reach at best, so
    // the random part cannot change the result.
    P(kWild).zoneFlag = 1;
    EXPECT_EQ(ChooseNewMission(*eng, 6)->objective, static_cast<uint32_t>(kWild));
    P(kWild).terrain = 6; // never searched
    EXPECT_EQ(ChooseNewMission(*eng, 6)->objective, static_cast<uint32_t>(kFar));

    // Settling: discovered, unowned land only.
    P(kWild).terrain = 0;
    // kFar stays undiscovered with its tax of 100, so it has to be passed over here.
    P(kWild).discoveredBy[kEng] = 1;
    P(kWild).tax = 20;
    P(kSecond).tax = 50;
    // The richer candidates are ruled out by kind, one being sea and the other French, which
    // leaves kWild with its 20.
    P(kSecond).terrain = kFirstSeaProvinceType;
    P(kOther).tax = 60; // French
    for (uint32_t type : {7u, 8u}) {
        const std::unique_ptr<CMission> settle = ChooseNewMission(*eng, type);
        EXPECT_EQ(settle->objective, static_cast<uint32_t>(kWild)) << type;
        // The search must not propose a mission that is already decided.
        EXPECT_EQ(settle->Evaluate(), MISSION_OPEN) << type;
    }
}

TEST_F(MissionsTest, TheCountrySearchWeighsRelationsAndSkipsAllies) {
    // Own told only France of its capital. England has to know it before France can be a
    // candidate.
    P(kOther).discoveredBy[kEng] = 1;
    Own(*spa, kFar);
    spa->m_capital = kFar;
    P(kFar).discoveredBy[kEng] = 1;
    eng->m_diplomacy.relations[kFra].SetValue(150.0f);
    eng->m_diplomacy.relations[kSpa].SetValue(0.0f);
    std::unique_ptr<CMission> ally = ChooseNewMission(*eng, 9);
    EXPECT_EQ(ally->found, 1);
    EXPECT_EQ(ally->objective, kFra);
    EXPECT_EQ(ally->title, "Ally with France");
    // An ally is skipped, so Spain is taken although its relation value is 0 against 150.
    eng->m_diplomacy.relations[kFra].military = 1;
    EXPECT_EQ(ChooseNewMission(*eng, 9)->objective, kSpa);
    // A capital England has not discovered hides its country.
    P(kFar).discoveredBy[kEng] = 0;
    // France is allied and Spain's capital is hidden, so no candidate remains.
    EXPECT_EQ(ChooseNewMission(*eng, 9)->found, 0);
}

TEST_F(MissionsTest, TheShipyardCountryAndRegionSearchesScoreTheirCandidates) {
    // Shipyard: the richest own province with walls and no shipyard, once
    // the fleet's technology allows one.
    Own(*eng, kSecond);
    Own(*eng, kBorder);
    P(kHome).tax = 5;
    P(kSecond).tax = 8;
    P(kBorder).tax = 9;
    // Only kHome, the poorest, qualifies: kSecond has a shipyard already and kBorder has no walls.
    PlaceCity(kHome, 2.0f, false);
    PlaceCity(kSecond, 2.0f, true);
    PlaceCity(kBorder, 0.0f, false);
    // Level 15 is still too low and 16 is enough; nothing else changes between the two calls.
    eng->m_technology.naval.level = 15;
    EXPECT_EQ(ChooseNewMission(*eng, 4)->found, 0);
    eng->m_technology.naval.level = 16;
    EXPECT_EQ(ChooseNewMission(*eng, 4)->objective, static_cast<uint32_t>(kHome));

    // Two small countries beside the three great ones, every capital known
    // to England; England's own income does not count here.
    constexpr uint32_t kNear = 20;
    constexpr uint32_t kAway = 21;
    CCountry& near = Make(kNear);
    CCountry& away = Make(kAway);
    Own(near, kFar);
    near.m_capital = kFar;
    Own(away, kWild);
    away.m_capital = kWild;
    // Called after the provinces are handed out, so that England knows the capitals of the two new
    // countries as well.
    DiscoverAll(kEng);
    eng->m_figures.totalIncome = 0;
    eng->m_diplomacy.relations[kNear].SetValue(100.0f);
    eng->m_diplomacy.relations[kAway].SetValue(150.0f);
    // France has the best relations of all, and would be chosen for vassalising if great powers
    // were allowed there.
    eng->m_diplomacy.relations[kFra].SetValue(200.0f);
    eng->m_diplomacy.relations[kSpa].SetValue(-100.0f);
    // Vassalise: a small country only (100 + 0..49 against 150 + 0..49),
    // a neighbour's score doubled (200 + 0..98).
    EXPECT_EQ(ChooseNewMission(*eng, 2)->objective, kAway);
    // The doubled score is at least 200 and the other at most 199, so the random part cannot turn
    // the result.
    eng->m_figures.neighbour[kNear] = 1;
    EXPECT_EQ(ChooseNewMission(*eng, 2)->objective, kNear);
    // Destroy: a small neighbour only.
    EXPECT_EQ(ChooseNewMission(*eng, 3)->objective, kNear);
    // Without a neighbour there is no small country left to destroy, whatever the relations.
    eng->m_figures.neighbour[kNear] = 0;
    EXPECT_EQ(ChooseNewMission(*eng, 3)->found, 0);
    // Marry: the best relation, not one married already.
    eng->m_diplomacy.relations[kAway].SetValue(0.0f);
    // Great powers do count for marriage, so France wins with 200. Once it is married, kNear with
    // 100 is next.
    EXPECT_EQ(ChooseNewMission(*eng, 10)->objective, kFra);
    eng->m_diplomacy.relations[kFra].dynastic = 1;
    EXPECT_EQ(ChooseNewMission(*eng, 10)->objective, kNear);

    // Drive out: a great power's province in a region away from its
    // capital, worse relations first, fewer provinces in the region first.
    ClearAreaGroups();
    Own(*fra, kBorder);
    // France and Spain each get one province in a region of their own, so the number of provinces
    // is equal and the relations, 200 against -100, decide for Spain.
    P(kBorder).region = 11;
    Own(*spa, kSecond);
    P(kSecond).region = 12;
    AddProvinceToGroups(P(kBorder));
    AddProvinceToGroups(P(kSecond));
    std::unique_ptr<CMission> region = ChooseNewMission(*eng, 5);
    ASSERT_EQ(region->found, 1);
    EXPECT_EQ(region->objective, kSpa);
    EXPECT_EQ(region->GetRegion(), 12u);
    // Spain's region 12 now holds its capital and drops out, which leaves France in region 11.
    spa->m_capital = kSecond; // its capital's region is its own
    region = ChooseNewMission(*eng, 5);
    EXPECT_EQ(region->objective, kFra);
    EXPECT_EQ(region->GetRegion(), 11u);
}

TEST_F(MissionsTest, ATableDefinitionIsTakenUnlessItIsAlreadyDecided) {
    Own(*eng, kSecond);
    // Makes kHome the better choice for the search, so that a result of kSecond can only come from
    // the table.
    P(kHome).tax = 9;
    dir.WriteFile("db/missions.csv", "header\nENG;1;1500;1700;641;\n");
    ASSERT_TRUE(LoadMissionTable());
    std::unique_ptr<CMission> hold = ChooseNewMission(*eng, 1);
    EXPECT_EQ(hold->objective, static_cast<uint32_t>(kSecond)); // the search would take 640
    // The candidate list is emptied after the choice, while the definition itself stays in the
    // table for later use.
    EXPECT_TRUE(g_missionCandidates.empty());
    EXPECT_EQ(g_missionTable[kEng].GetCount(), 1u);

    // Lost already: the definition is decided and the search runs.
    P(kSecond).SetOwner(fra);
    EXPECT_EQ(ChooseNewMission(*eng, 1)->objective, static_cast<uint32_t>(kHome));
}

// --- the tick and the handlers ---

TEST_F(MissionsTest, ADecidedMissionEndsWithItsMessageAndItsPoints) {
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        // The points are set back because both rounds use the same country, and the second would
        // otherwise add to the first.
        eng->m_baseVp.values[kMissionPoints] = 0.0f;
        g_scheduler.Clear();
        DiscoverAll(kEng);
        if (!completed)
            P(kWild).discoveredBy[kEng] = 0;
        // A discovery mission is completed as soon as the province is known. For the failing round
        // the province is hidden and the deadline, 1500, lies in the past.
        CMission* mission = KeepMission(CreateMission(eng, ObjectId(4712, 7), 6,
                                                      CDate(0, 0, completed ? 1700 : 1500),
                                                      MissionReward(6), MissionPenalty(6), kWild));
        eng->AddActiveMission(mission->GetId());
        // The mission is gone after this call, as the lookup below shows. From here the test goes
        // by the id and leaves the pointer alone.
        g_countryTick.updateMission(*eng, ObjectId(4712, 7));
        // Sent to the other machines: the mission's id and its country's,
        // due at once.
        std::vector<const COVEvent*> sent;
        g_scheduler.ForEachSend([&sent](const COVEvent& event) { sent.push_back(&event); });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->GetType(),
                  static_cast<uint32_t>(completed ? EVT_MISSION_COMPLETED : EVT_MISSION_FAILED));
        EXPECT_EQ(sent[0]->GetReceiver(), eng->GetId());
        EXPECT_EQ(sent[0]->GetDueDate(), CDate());
        EXPECT_EQ(sent[0]->Payload().Size(), 36u);
        EXPECT_EQ(sent[0]->Payload().Get(MissionPayload::kMission), ObjectId(4712, 7));
        EXPECT_EQ(sent[0]->Payload().Get(MissionPayload::kCountry), eng->GetId());
        EXPECT_EQ(FindMission(ObjectId(4712, 7)), nullptr);
        // Type 6 has reward 5 and penalty 3, and the penalty is taken off the points.
        EXPECT_FLOAT_EQ(eng->m_baseVp.values[kMissionPoints], completed ? 5.0f : -3.0f);
        EXPECT_EQ(eng->m_activeMissionCount, 0u);
        // The host asks for a new mission of the type.
        const std::vector<COVEvent*> queued = Queued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0]->GetType(), static_cast<uint32_t>(EVT_REQUEST_NEW_MISSION));
        // The request names the type of the mission that ended, so a discovery is followed by
        // another discovery.
        EXPECT_EQ(queued[0]->Payload().Get(RequestMissionPayload::kKind), 6);
    }
    // An open mission sends nothing.
    g_scheduler.Clear();
    // Hidden again and with its deadline ahead, the province leaves the mission undecided.
    P(kWild).discoveredBy[kEng] = 0;
    KeepMission(CreateMission(eng, ObjectId(4712, 8), 6, CDate(0, 0, 1700), 5, 3, kWild));
    g_countryTick.updateMission(*eng, ObjectId(4712, 8));
    EXPECT_NE(FindMission(ObjectId(4712, 8)), nullptr);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MissionsTest, AnOfferReplacesTheOffersOfItsTypeAndBadOffersAreDropped) {
    // A settling mission needs a known, unowned province.
    P(kWild).discoveredBy[kEng] = 1;
    MissionValues values;
    values.kind = 7;
    values.goals = {static_cast<uint32_t>(kWild), 0, 5};
    values.date = MissionDuration();
    values.id = ObjectId(4712, 20);
    ASSERT_TRUE(g_countryMissions.takeMission(*eng, values));
    // Taking an offer creates the mission but does not enter it in the country's list, so the test
    // adds the entry that the next offer has to remove.
    CCountry::AddDatedEntry(eng->m_archivedMissions, values.id);
    values.id = ObjectId(4712, 21);
    ASSERT_TRUE(g_countryMissions.takeMission(*eng, values));
    // Both the earlier mission and its entry must go; an entry left behind would name a mission
    // that can no longer be found.
    EXPECT_EQ(FindMission(ObjectId(4712, 20)), nullptr);
    EXPECT_EQ(eng->m_archivedMissions.GetCount(), 0u);
    ASSERT_NE(FindMission(ObjectId(4712, 21)), nullptr);
    EXPECT_EQ(FindMission(ObjectId(4712, 21))->reward, 5u);
    EXPECT_TRUE(g_countryMonth.hasMission(*eng, 7) == false); // not in the lists yet
    CCountry::AddDatedEntry(eng->m_archivedMissions, values.id);
    EXPECT_TRUE(g_countryMonth.hasMission(*eng, 7));
    EXPECT_FALSE(g_countryMonth.hasMission(*eng, 8));

    const struct {
        int32_t kind;
        uint32_t objective;
    } bad[] = {{11, kWild}, {-1, kWild}, {7, 5000}, {7, 0}, {9, 99}, {5, 200}};
    // Kinds 11 and -1 come with a good province, so the kind alone is wrong there. The others pair
    // a valid kind with a province or country number that does not exist.
    for (const auto& b : bad) {
        values.kind = b.kind;
        values.goals = {b.objective, 0, 0};
        values.id = ObjectId(4712, 30);
        EXPECT_FALSE(g_countryMissions.takeMission(*eng, values)) << b.kind << " " << b.objective;
        // A refused offer must not leave a mission behind under its id.
        EXPECT_EQ(FindMission(values.id), nullptr);
    }
    values.kind = 5;
    // France is a valid country, so the region 60 is what makes this offer bad. The second goal
    // carries the region.
    values.goals = {kFra, 60, 0};
    EXPECT_FALSE(g_countryMissions.takeMission(*eng, values)); // region outside the table
}

// The offer message as every machine takes it: a good one becomes an offer
// of the country under the message's id; one naming no mission is dropped
// and leaves no id in the country's offers.
TEST_F(MissionsTest, TheOfferMessageKeepsGoodOffersAndDropsBadOnes) {
    // Builds the message and hands it to the country's own handler, so the test covers the list
    // entry as well as the mission.
    const auto offer = [this](int32_t kind, uint32_t objective, uint32_t number) {
        COVDataEvent message(EVT_UNNAMED_191, eng->GetId());
        COVEventData& payload = message.Payload();
        payload.Set(MissionTakenPayload::kKind, kind);
        payload.Set(MissionTakenPayload::kGoals[0], objective);
        payload.Set(MissionTakenPayload::kDate, MissionDuration());
        payload.Set(MissionTakenPayload::kMission, ObjectId(4712, number));
        payload.Set(MissionTakenPayload::kCountry, kEng);
        eng->HandleMessage(message);
    };
    offer(1, kHome, 50);
    ASSERT_EQ(eng->m_archivedMissions.GetCount(), 1u);
    ASSERT_NE(FindMission(ObjectId(4712, 50)), nullptr);
    EXPECT_EQ(FindMission(ObjectId(4712, 50))->owner, eng);
    for (auto [kind, objective] : {std::pair{11, kHome}, std::pair{1, 5000}, std::pair{9, 120}})
        offer(kind, static_cast<uint32_t>(objective), 51);
    // The count still being 1 shows that no bad offer left its id 51 in the list.
    EXPECT_EQ(eng->m_archivedMissions.GetCount(), 1u);
    EXPECT_EQ(FindMission(ObjectId(4712, 51)), nullptr);
}

TEST_F(MissionsTest, TheMonthlyChoiceActivatesTheBestOpenOfferWithItsNotice) {
    eng->m_technology.naval.level = 0;
    P(kWild).discoveredBy[kEng] = 0;
    // The province of offer 42 is known, so that offer is already completed and must not be
    // activated.
    P(kBorder).discoveredBy[kEng] = 1; // discovered already: decided
    for (auto [number, type, objective] :
         {std::tuple{40u, 6u, kWild}, std::tuple{41u, 1u, kHome}, std::tuple{42u, 6u, kBorder}}) {
        KeepMission(CreateMission(eng, ObjectId(4712, number), type, MissionDuration(),
                                  MissionReward(type), MissionPenalty(type),
                                  static_cast<uint32_t>(objective)));
        FindMission(ObjectId(4712, number))->BuildTexts();
        CCountry::AddDatedEntry(eng->m_archivedMissions, ObjectId(4712, number));
    }
    // Cleared so that the queue holds just what the monthly choice sends.
    g_scheduler.Clear();
    g_countryMonth.chooseMission(*eng);
    // The discovery needs explorers England lacks; holding its capital wins.
    ASSERT_EQ(eng->m_activeMissionIds[0], ObjectId(4712, 41));
    const CMission* active = FindMission(ObjectId(4712, 41));
    ASSERT_NE(active, nullptr);
    // The five years of the offer are added to today's date.
    EXPECT_EQ(active->date, CDate(kToday.day, kToday.month, kToday.year + 5));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 7);
    EXPECT_EQ(g_notices[0].linkWindow, 18);
    // The decided offer is replaced by a new request of its type.
    const std::vector<COVEvent*> queued = Queued();
    // Without this check the loop below would pass on an empty queue.
    ASSERT_FALSE(queued.empty());
    for (const COVEvent* event : queued) {
        EXPECT_EQ(event->GetType(), static_cast<uint32_t>(EVT_REQUEST_NEW_MISSION));
        // Offer 42, the decided one, is of type 6. A request of type 1 would mean that the
        // activated offer was replaced as well.
        EXPECT_EQ(event->Payload().Get(RequestMissionPayload::kKind), 6);
    }
}

TEST_F(MissionsTest, TheMissionWindowReadsAnOfferAndTakingItMakesItCurrent) {
    const ObjectId id(4712, 41);
    KeepMission(CreateMission(eng, id, 1, MissionDuration(), MissionReward(1), MissionPenalty(1),
                              static_cast<uint32_t>(kHome)));
    FindMission(id)->BuildTexts();
    CCountry::AddDatedEntry(eng->m_archivedMissions, id);

    MissionView view;
    ASSERT_NE(g_missionWindow.findMission, nullptr);
    EXPECT_FALSE(g_missionWindow.findMission(ObjectId(4712, 99), view));
    ASSERT_TRUE(g_missionWindow.findMission(id, view));
    // England holds kHome, so the offer is still open, which the view gives as 0.
    EXPECT_EQ(view.evaluation, 0);
    EXPECT_EQ(view.kind, 1);
    // While the mission is an offer the view shows the span of five years; after activation it
    // shows a real deadline.
    EXPECT_EQ(view.deadline, MissionDuration());
    EXPECT_EQ(view.vpSuccess, static_cast<int32_t>(MissionReward(1)));
    EXPECT_EQ(view.vpFailure, static_cast<int32_t>(MissionPenalty(1)));
    EXPECT_EQ(view.title, FindMission(id)->title);
    EXPECT_EQ(view.description, FindMission(id)->description);

    g_scheduler.Clear();
    eng->ActivateMission(ObjectId(4712, 99)); // no such mission: nothing sent
    EXPECT_TRUE(Queued().empty());
    eng->ActivateMission(id);
    EXPECT_EQ(eng->m_activeMissionIds[0], id);
    EXPECT_EQ(eng->m_activeMissionCount, 1u);
    // Activating moves the id from the offers to the active slots, so it must not stand in both.
    EXPECT_EQ(eng->m_archivedMissions.GetCount(), 0u);
    ASSERT_TRUE(g_missionWindow.findMission(id, view));
    EXPECT_EQ(view.deadline, CDate(kToday.day, kToday.month, kToday.year + 5));
}

// The year book's reign chapter lists each mission in progress with the
// mission's own text; a slot whose mission is gone keeps its line alone.
TEST_F(MissionsTest, TheYearBookShowsEachMissionInProgressWithItsText) {
    const ObjectId id(4712, 41);
    KeepMission(CreateMission(eng, id, 1, MissionDuration(), MissionReward(1), MissionPenalty(1),
                              static_cast<uint32_t>(kHome)));
    FindMission(id)->BuildTexts();
    CCountry::AddDatedEntry(eng->m_archivedMissions, id);
    eng->ActivateMission(id);
    ASSERT_EQ(eng->m_activeMissionCount, 1u);
    const std::string description = FindMission(id)->description;
    ASSERT_FALSE(description.empty());
    // Spaces and line breaks are removed on both sides, so the comparison does not depend on where
    // the page wraps its text.
    const auto squeezed = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    // Builds a new page at each call, so the text reflects the active slots as they stand at that
    // moment. Lines that are not labels are left out.
    const auto pageText = [&] {
        CYearBookVictoryHistoryPage page;
        page.Activate();
        std::string all;
        for (size_t i = 0; i < page.GetTextArea()->GetLineCount(); ++i)
            if (auto* label = dynamic_cast<CTextLabel*>(page.GetTextArea()->GetLine(i)))
                all += label->GetFullText();
        return squeezed(all);
    };
    // The controller is global, so its value is kept and put back at the end.
    const uint32_t controller = g_countryController[kEng];
    g_countryController[kEng] = 1; // the player's country
    const std::string line = squeezed(g_textDatabase.GetText("EYRVPINPROGRESS"));
    EXPECT_EQ(pageText(), line + squeezed(description));
    // The active count stays 1 while the slot names an unknown mission, so the page prints the
    // heading line without a description.
    eng->m_activeMissionIds[0] = ObjectId(4712, 99); // a mission no longer kept
    EXPECT_EQ(pageText(), line);
    eng->m_activeMissionIds[0] = id;
    g_countryController[kEng] = controller;
}

// --- blocks ---

TEST_F(MissionsTest, MissionBlocksOfEachKindReadBackAsWritten) {
    // One mission for each block layout, with a province, a country, and a country with a region,
    // and each in a different state.
    const std::unique_ptr<CMission> written[] = {
        MissionOf(0, kBorder, State::Running),
        MissionOf(9, kFra, State::Offered),
        MissionOf(5, kSpa, State::Overdue, 11),
    };
    for (const auto& mission : written) {
        const std::string text = Print(KW_MISSION, mission->Write());
        OpenBlock(text);
        const std::unique_ptr<CMission> read = ReadMission(eng, reader);
        ASSERT_NE(read, nullptr) << text;
        EXPECT_EQ(read->type, mission->type);
        EXPECT_EQ(read->GetObjective(), mission->GetObjective());
        EXPECT_EQ(read->GetRegion(), mission->GetRegion());
        EXPECT_EQ(read->owner, eng);
        // Comparing the printed text again also covers the values not checked one by one above.
        EXPECT_EQ(Print(KW_MISSION, read->Write()), text);
        // The reader is closed before the next round opens another block.
        reader.Close();
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MissionsTest, ACountryWithThreeMissionsSavesLoadsAndSavesTheSameBytes) {
    eng->AddActiveMission(KeepMission(MissionOf(0, kBorder, State::Running))->GetId());
    eng->AddActiveMission(KeepMission(MissionOf(10, kFra, State::Running))->GetId());
    eng->AddActiveMission(KeepMission(MissionOf(5, kSpa, State::Running, 11))->GetId());
    const std::string first = Print(KW_COUNTRY, eng->Write());
    // MissionOf numbers by type, so the marriage mission of type 10 has the id 110.
    EXPECT_NE(Flat(first).find("mission = { type = 10 id = { type = 4712 id = 110 }"),
              std::string::npos)
        << first;

    // The old missions must be gone, or the lookups below could find them instead of the ones read
    // from the text.
    DeleteAllMissions();
    DeleteAllCountries();
    // A game read afresh knows only what its file says.
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        g_provinces[static_cast<size_t>(id)].discoveredBy.fill(0);
    CCountry& again = Make(kEng);
    reader.Close();
    OpenText(first);
    for (int i = 0; i < 3; ++i)
        File().Next();
    // Read expects the first field to be fetched already, so that is done here, past the opening
    // of the block.
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    // Set before Read, so that what is read inside the country's block has a country to refer to.
    reader.currentCountry = &again;
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(again.m_activeMissionCount, 3u);
    const CMission* region = FindMission(again.m_activeMissionIds[2]);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRegion(), 11u);
    // The owner is the newly made country, not a pointer to the deleted one.
    EXPECT_EQ(region->owner, &again);
    EXPECT_EQ(Print(KW_COUNTRY, again.Write()), first);
}

// A bad mission block yields no mission and leaves the fields after it to
// the country: nothing of the block is read as the country's own.
TEST_F(MissionsTest, BadMissionBlocksYieldNoMissionAndTheCountryReadsOn) {
    // Some blocks hold badboy = 9. If reading left such a block too early, the 9 would go to the
    // country and the block's closing brace would end the country before its own 4 was read.
    const struct {
        const char* block;
        const char* name;
    } cases[] = {
        {"mission = { id = { type = 4712 id = 3 } type = 0 province = 642 badboy = 9 }",
         "type not first"},
        {"mission = { type = 11 province = 642 badboy = 9 }", "type 11"},
        {"mission = { type = 0 province = 1473 }", "province outside the map"},
        {"mission = { type = 9 id = { type = 4712 id = 4 } tag = FRA province = 642 }",
         "province in a country mission"},
        {"mission = { type = 9 tag = FRA }", "no id"},
        {"mission = { type = 9 id = { type = 3 id = 2 } tag = FRA }", "a country's id"},
        // The id's block ends at its stray "=", and its "}" closes the mission.
        {"mission = { type= 5 id={type =3 id =1 =}", "a country's id, cut"},
    };
    for (const auto& c : cases) {
        // Each case starts without missions and countries, so that the counts below come from its
        // own block.
        DeleteAllMissions();
        DeleteAllCountries();
        CCountry& country = Make(kEng);
        Read(country, std::string(c.block) + " badboy = 4 }");
        EXPECT_EQ(country.m_badBoy, 4) << c.name;
        // This case alone keeps its mission: the unexpected province is reported and ignored, and
        // the objective stays France.
        if (std::string(c.name) == "province in a country mission") {
            ASSERT_EQ(country.m_activeMissionCount, 1u);
            EXPECT_EQ(FindMission(country.m_activeMissionIds[0])->GetObjective(), kFra);
            EXPECT_TRUE(BoxShown("Mission: unexpected field"));
        } else {
            EXPECT_EQ(country.m_activeMissionCount, 0u) << c.name;
        }
    }
    // The boxes are collected over all cases; this text belongs to the block whose id comes before
    // its type.
    EXPECT_TRUE(BoxShown("type HAS to be first in mission"));

    // A block the file ends in gives nothing.
    DeleteAllCountries();
    CCountry& country = Make(kEng);
    // Neither the mission nor the country is closed here, and a mission cut off by the end of the
    // text must not become active.
    Read(country, "mission = { type = 0 province = 642");
    EXPECT_EQ(country.m_activeMissionCount, 0u);
}

} // namespace
