// The pirates, natives and rebels: the factory makes them, the pirates'
// raid chance, fleet limit, raid step and technology, the natives' blow to
// the settlements they take, and the rebels' merging, marching and
// assaulting.
#include "ai/CountryVariants.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "country/core/CountryMarks.h"
#include "country/economy/Technology.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryVariants.h"
#include "data/ScenarioHeader.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "military/server/GameServer.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "tests/military/RequestServersFixture.h"
#include "world/CentreOfTrade.h"
#include "world/Globals.h"
#include "world/TradingPost.h"

namespace {

// The tests place provinces, armies and fleets directly, call one step of a force, and then read
// from the scheduler what it asked for, because moves, merges, assaults and new fleets are posted
// as messages and not carried out on the spot.
class CountryVariantsTest : public test::RequestServersTest {
protected:
    void SetUp() override {
        RequestServersTest::SetUp();
        // The monthly step includes research. With rows this dear no track climbs by itself, so a
        // level read after a month is the one the force's own rule set.
        for (CTechTable* table :
             {&g_landTechTable, &g_navalTechTable, &g_infraTechTable, &g_tradeTechTable})
            table->SetRows(std::vector<CTechRow>(60, ExpensiveRow()));
        // The kind each number is created as. It has to stand before a test makes one of the three
        // forces.
        g_countryController[kPiratesCountry] = 6;
        g_countryController[kNativesCountryNumber] = 5;
        g_countryController[kRebelsCountry] = 4;
        // Raid dates, fleet sizes and zone ratings are rolled; a fixed seed makes each run repeat
        // the same rolls.
        GameSrand(7);
    }
    void TearDown() override {
        // The provinces outlast the test, so links, areas and pointers are taken off them here. It
        // comes before the centre is freed, as a province holds a plain pointer to it.
        for (CProvince* province : m_touched) {
            province->ClearNeighbours();
            province->area = province->tolerance = province->revoltCountry = 0;
            province->centreOfTrade = nullptr;
        }
        m_centre.reset();
        g_countryController.fill(0);
        RequestServersTest::TearDown();
    }

    // A level no month's research buys.
    static CTechRow ExpensiveRow() {
        CTechRow row;
        row.stepCost = 1000000;
        return row;
    }

    // Gives the force as its own class, so that tests can call steps such as ScheduleRaid or
    // MoveRebelArmies, and checks on the way that the number was created as the expected kind.
    template <class T> T& MakeAs(uint32_t number) {
        auto* made = dynamic_cast<T*>(&Make(number));
        EXPECT_NE(made, nullptr);
        return *made;
    }

    // Puts an army straight into the country's list without a message. Id, place and strength are
    // set first, so the unit is complete when the country receives it.
    static CLandUnit& Army(CCountry& country, int32_t province, float infantry) {
        auto* army = new CLandUnit(&country);
        army->AssignNewId();
        army->SetLocation(province);
        army->SetStrength(2, infantry);
        country.AddUnit(army);
        return *army;
    }

    static CNavalUnit& Fleet(CCountry& country, int32_t province, float warships) {
        auto* fleet = new CNavalUnit(&country);
        fleet->AssignNewId();
        fleet->SetLocation(province);
        fleet->SetStrength(0, warships);
        country.AddUnit(fleet);
        return *fleet;
    }

    // Owner and controller start out the same. Tests with rebels or an occupier set the controller
    // again afterwards.
    CProvince& Owned(int32_t id, CCountry& owner) {
        CProvince& province = Touch(id);
        province.SetOwner(&owner);
        province.SetControllerField(&owner);
        return province;
    }

    // Links both ways, as units may have to go in either direction. Where only one side's list is
    // read, a test adds the neighbour by hand instead.
    void Link(int32_t a, int32_t b) {
        Touch(a).AddNeighbour({b, 0, 0});
        Touch(b).AddNeighbour({a, 0, 0});
    }

    // The messages of the type posted and not yet run, or run here and
    // queued for the other machines.
    static std::vector<const COVEvent*> Posted(uint32_t type) {
        // The pointers lead into the scheduler's own queues, so read them before the next RunDue
        // or Clear.
        std::vector<const COVEvent*> found;
        g_scheduler.ForEachEvent([&](COVEvent* event) {
            if (event->GetType() == type)
                found.push_back(event);
        });
        g_scheduler.ForEachSend([&](const COVEvent& event) {
            if (event.GetType() == type)
                found.push_back(&event);
        });
        return found;
    }

    // Searches the rebels' units only; the id of another country's unit gives null.
    static const CUnit* FindUnit(const ObjectId& id) {
        const CUnit* found = nullptr;
        CountryOfNumber(kRebelsCountry)->m_units.ForEach([&](CUnit* unit) {
            if (unit->GetId() == id)
                found = unit;
        });
        return found;
    }

    // Owned by the fixture and not by a test's body, because provinces point at it until TearDown
    // has cleared them.
    std::unique_ptr<CCentreOfTrade> m_centre;
};

TEST_F(CountryVariantsTest, TheFactoryMakesEachForceOfTheWorldOnEveryMachine) {
    // Filled with 1 so that the reset has something to undo: an ordinary country must fall back to
    // 0 while the three forces get their kinds.
    g_countryController.fill(1);
    ResetCountryMarks();
    EXPECT_EQ(g_countryController[1], 0u);
    EXPECT_EQ(g_countryController[kPiratesCountry], 6u);
    EXPECT_EQ(g_countryController[kNativesCountryNumber], 5u);
    EXPECT_EQ(g_countryController[kRebelsCountry], 4u);
    // A machine that does not host must build the same classes, since it carries out the messages
    // of these forces too.
    BecomeClient();
    EXPECT_NE(dynamic_cast<CCountryType4*>(MakeCountryOfKind(kRebelsCountry, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCountryType5*>(MakeCountryOfKind(kNativesCountryNumber, 5).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CCountryType6*>(MakeCountryOfKind(kPiratesCountry, 6).get()), nullptr);
}

TEST_F(CountryVariantsTest, TheRaidChanceFallsWithTheYearsButNeverToZero) {
    // From 1680 the chance loses 2 points a year: 1700 gives 100 - 20 x 2 = 60 and 1729 gives 100
    // - 49 x 2 = 2. In 1730 the sum reaches 0 and the floor of 1 takes over.
    const std::pair<int32_t, int32_t> cases[] = {{1492, 100}, {1679, 100}, {1680, 100}, {1700, 60},
                                                 {1729, 2},   {1730, 1},   {1820, 1}};
    for (const auto& [year, chance] : cases)
        EXPECT_EQ(GetPirateRaidChance(year), chance) << year;
}

TEST_F(CountryVariantsTest, TheFleetLimitFollowsTheBaseAndTheCentury) {
    struct Case {
        int32_t base;
        int32_t year;
        int32_t limit;
    };
    // The years stand on both sides of a step where it matters: base 3 allows 1 fleet in 1549 and
    // 4 in 1550. Later the limit shrinks, base 20 giving 10 in 1750 and 5 in 1800. Base 0 still
    // allows one fleet in 1800 but none in 1500.
    const Case cases[] = {
        {3, 1500, 1}, {3, 1549, 1},   {3, 1550, 4},  {3, 1650, 8}, {3, 1750, 2},
        {3, 1800, 1}, {20, 1750, 10}, {20, 1800, 5}, {0, 1800, 1}, {0, 1500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PirateFleetLimitOf(c.base, c.year), c.limit) << c.base << " " << c.year;

    // The world's base: shipyards plus a hundredth of the warships.
    CCountry& england = Make(1);
    CCountry& france = Make(2);
    // The warships of the two countries are added before the division: 150 + 99 = 249 gives 2.
    // Divided country by country they would give 1 + 0, a base of 2 and a limit of 6 instead of 8.
    england.m_figures.shipyards = 1;
    england.m_keptUnits[CCountry::UNIT_WARSHIPS] = 150;
    france.m_keptUnits[CCountry::UNIT_WARSHIPS] = 99;
    EXPECT_EQ(GetPirateFleetLimit(), 2 * 3 + 2); // b = 1 + 249 / 100 in 1600
}

TEST_F(CountryVariantsTest, ARaidStepWithNoRichZoneRaisesTwoToFourWarshipsInTheDefaultZone) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    Make(1).m_keptUnits[CCountry::UNIT_WARSHIPS] = 300; // a limit of 8
    // No sea zone here has an owned coast, so none rates above 0 and the raid falls back on the
    // default zone.
    pirates.ScheduleRaid();

    // The wait is rolled, so the test checks its bounds and not one value.
    const int32_t days = pirates.nextRaidDate.GetDayCount() - kToday.GetDayCount();
    EXPECT_GE(days, 25);
    EXPECT_LE(days, 73);
    EXPECT_EQ(pirates.lastRaidZone, static_cast<uint32_t>(kDefaultRaidZone));
    const auto created = Posted(EVT_CREATE_FLEET);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->Payload().Get(NewUnitHead::kProvince),
              static_cast<uint32_t>(kDefaultRaidZone));
    EXPECT_EQ(created[0]->Payload().Get(NewUnitHead::kCountry), pirates.GetId());
    const uint32_t warships = created[0]->Payload().Get(COVFleetEvent::kWarships);
    EXPECT_GE(warships, 2u);
    EXPECT_LE(warships, 4u);
    EXPECT_EQ(created[0]->Payload().Get(COVFleetEvent::kGalleys), 0u);
    // The naval catch-up comes with the fleet's message: England's naval
    // level less one, at least 1.
    EXPECT_EQ(pirates.GetNavalTech().GetLevel(), 0);
    g_scheduler.RunDue();
    EXPECT_EQ(pirates.GetNavalTech().GetLevel(), 1);
}

// A machine that is not the host never raids, but carries out the host's
// fleet message: its pirates' naval level is the host's.
TEST_F(CountryVariantsTest, TheRaidsNavalCatchUpIsCarriedOutOnEveryMachine) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    // England is the reference for the pirates' naval level: 7 less one gives the 6 expected
    // below.
    Make(1).GetNavalTech().SetLevel(7);
    BecomeClient();
    COVFleetEvent fleet(EVT_CREATE_FLEET, pirates.GetId());
    COVEventData& payload = fleet.Payload();
    // The message is filled in by hand as the host would send it, and given straight to the
    // pirates, because a client never posts one itself.
    payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(kDefaultRaidZone));
    payload.Set(NewUnitHead::kDate, kToday);
    payload.Set(NewUnitHead::kUnit, NewObjectId());
    payload.Set(NewUnitHead::kReady, kToday);
    payload.Set(NewUnitHead::kCountry, pirates.GetId());
    payload.Set(COVFleetEvent::kWarships, 3u);
    pirates.HandleEvent(fleet);
    EXPECT_EQ(pirates.GetNavalTech().GetLevel(), 6);
}

TEST_F(CountryVariantsTest, AtTheLimitARaidStepOnlyMovesTheDate) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    Fleet(pirates, kDefaultRaidZone, 3); // the limit is 0 in 1600 with no ships or yards: 2
    // The second fleet reaches the limit of 2 that a base of 0 gives in 1600.
    Fleet(pirates, kDefaultRaidZone, 3);
    pirates.ScheduleRaid();
    // The date moves on even though no fleet was raised; otherwise the zero date would stay in the
    // past and each tick would try again.
    EXPECT_TRUE(pirates.nextRaidDate.IsAfter(kToday));
    EXPECT_TRUE(Posted(EVT_CREATE_FLEET).empty());
}

TEST_F(CountryVariantsTest, OnlyTheHostRaidsAndTheRaidWaitsForItsDate) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    COVTimerEvent tick(EVT_TIMER_TICK_LOOP, pirates.GetId(), kToday);
    BecomeClient();
    pirates.OnTimerTickLoop(tick);
    EXPECT_TRUE(Posted(EVT_CREATE_FLEET).empty());
    // The client leaves the date untouched, so the later raid is due to the change of role and not
    // to a date already moved.
    EXPECT_EQ(pirates.nextRaidDate.GetDayCount(), 0);

    // Without a network session this machine counts as the host again.
    g_netSession = nullptr;
    pirates.OnTimerTickLoop(tick); // the first tick finds the zero date passed
    EXPECT_EQ(Posted(EVT_CREATE_FLEET).size(), 1u);
    pirates.OnTimerTickLoop(tick); // the next raid is weeks away
    EXPECT_EQ(Posted(EVT_CREATE_FLEET).size(), 1u);
}

TEST_F(CountryVariantsTest, TheRichestCoastDrawsTheRaidAndTheLastZoneIsPassedOver) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    CCountry& owner = Make(1);
    // Each zone borders the province numbered 800 below it, 100 and 101. Both coasts are equally
    // rich, so wealth alone cannot explain why the second choice differs from the first.
    for (int32_t zone : {900, 901}) {
        Touch(zone).area = kSeaArea;
        Link(zone, zone - 800);
        Owned(zone - 800, owner).tax = 40;
    }
    // A rating is a roll that may come out as 0 by chance; twenty zeros in a row show that the
    // zone has no score.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pirates.RateRaidZone(*GetProvince(902)), 0); // no neighbours
    const int32_t first = pirates.ChooseRaidZone();
    EXPECT_TRUE(first == 900 || first == 901) << first;
    // The first choice was remembered as the last raid zone and is passed over now, which leaves
    // the other one.
    const int32_t second = pirates.ChooseRaidZone();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second == 900 || second == 901) << second;

    // A zone that holds a unit rates 0.
    Fleet(owner, 900, 1);
    // The fleet here is England's side of the board, not a pirate one: a zone is ruled out whoever
    // the unit belongs to.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pirates.RateRaidZone(*GetProvince(900)), 0);
}

// A zone rates by its owned neighbours wherever they stand among its links,
// and rolls only for a score above 0: a zone of unowned coasts, or one where
// a unit stands, takes no number from the game's sequence.
TEST_F(CountryVariantsTest, AZoneRatesByItsOwnedNeighboursAndRollsOnlyForAScore) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    CCountry& owner = Make(1);
    Owned(101, owner).tax = 40;
    Owned(102, owner).tax = 40;
    Touch(103); // nobody's
    Touch(104);
    const int32_t income = static_cast<int32_t>(GetProvince(101)->GetTotalIncome());
    // Half the income must be at least 1. With 0 the owned coasts would give no score, and the
    // remainder taken below would divide by 0.
    ASSERT_GT(income, 1);
    struct Case {
        int32_t zone;
        std::vector<int32_t> coasts;
        bool unit;
        int32_t score; // 0: no roll
    };
    // Each owned coast adds half its income, cut to a whole number before adding: two coasts of 5
    // would give 2 + 2 = 4, not 5. The unowned coasts 103 and 104 stand first, last and in
    // between, so a rating that stops at the first of them fails.
    const Case cases[] = {
        {900, {103, 101}, false, income / 2},
        {901, {101, 103}, false, income / 2},
        {902, {103, 101, 104, 102}, false, income / 2 + income / 2},
        {903, {103, 104}, false, 0},
        {904, {103, 101}, true, 0},
        {905, {}, false, 0},
    };
    for (const Case& c : cases) {
        Touch(c.zone).area = kSeaArea;
        // One-way links are enough, as the rating reads only the zone's own neighbours.
        for (int32_t coast : c.coasts)
            Touch(c.zone).AddNeighbour({coast, 0, 0});
        if (c.unit)
            Fleet(owner, c.zone, 1);
        // The sequence is started twice from the same seed, once for the rating and once for the
        // expected rolls. Equal states afterwards prove that the rating took exactly one number
        // for a score, or none without one; an extra roll would put machines that share the
        // sequence out of step.
        GameSrand(11);
        const int32_t rating = pirates.RateRaidZone(*GetProvince(c.zone));
        const uint32_t after = GameRandState();
        GameSrand(11);
        if (c.score == 0) {
            EXPECT_EQ(rating, 0) << c.zone;
            EXPECT_EQ(after, GameRandState()) << c.zone;
        } else {
            EXPECT_EQ(rating, GameRand() % c.score) << c.zone;
            EXPECT_EQ(after, GameRandState()) << c.zone;
        }
    }
}

TEST_F(CountryVariantsTest, FleetsWithoutNeighboursStayAndFreeFleetsSailOnlyToRicherSeas) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    CCountry& owner = Make(1);
    Touch(900).area = kSeaArea;
    Touch(901).area = kSeaArea;
    Touch(902).area = kSeaArea; // no neighbours at all
    // Zone 900 has no coast of its own and rates 0, while 901 borders the rich province 101. The
    // fleet in 900 therefore has one better sea to sail to.
    Link(900, 901);
    Link(901, 101);
    Owned(101, owner).tax = 60;
    Fleet(pirates, 902, 2);
    CNavalUnit& roaming = Fleet(pirates, 900, 2);
    // Whether a fleet sails depends on a roll, so one pass may leave it where it is; ten give it
    // the chance to go.
    for (int i = 0; i < 10; ++i)
        pirates.MovePirateFleets();
    // Only the fleet off the rich coast's zone moves, and only toward it.
    const auto moves = Posted(EVT_UNITMOVE_ADD_DEST);
    // Checked first, because the loop below would pass without testing a thing if no move had been
    // posted.
    ASSERT_FALSE(moves.empty());
    for (const COVEvent* move : moves) {
        EXPECT_EQ(move->Payload().Get(MoveDestinationPayload::kUnit), roaming.GetId());
        EXPECT_EQ(move->Payload().Get(MoveDestinationPayload::kDestination), 901);
    }
}

TEST_F(CountryVariantsTest, TheMonthSetsTheTechnologyOfEachForce) {
    CCountry& a = Make(1);
    CCountry& b = Make(2);
    CCountry& pagan = Make(3);
    a.m_religion.stateReligion = RELIGION_CATHOLIC;
    b.m_religion.stateReligion = RELIGION_SUNNI;
    pagan.m_religion.stateReligion = RELIGION_PAGAN;
    a.GetLandTech().SetLevel(30);
    b.GetLandTech().SetLevel(12);
    pagan.GetLandTech().SetLevel(2);
    // The pagan country's level of 2 is left out; if it counted, the lowest level would be 2 and
    // not 12.
    EXPECT_EQ(GetHighestReferenceLandLevel(), 30);
    EXPECT_EQ(GetLowestReferenceLandLevel(), 12);

    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    CCountryType5& natives = MakeAs<CCountryType5>(kNativesCountryNumber);
    // Every track starts at 9, so a 0 found after the month was set by the month and is not just
    // the level a new country has.
    for (CCountry* force : {static_cast<CCountry*>(&pirates), static_cast<CCountry*>(&rebels),
                            static_cast<CCountry*>(&natives)})
        for (Technology* track : {&force->GetLandTech(), &force->GetNavalTech(),
                                  &force->GetInfraTech(), &force->GetTradeTech()})
            track->SetLevel(9);
    COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, kToday);
    pirates.OnTimerMonth(month);
    rebels.OnTimerMonth(month);
    natives.OnTimerMonth(month);

    // The pirates sail two levels behind the highest land level, 30 - 2 = 28, and the rebels fight
    // one behind the lowest, 12 - 1 = 11.
    EXPECT_EQ(pirates.GetNavalTech().GetLevel(), 28);
    EXPECT_EQ(rebels.GetLandTech().GetLevel(), 11);
    // The pirates keep only their naval level and the rebels only their land level; the natives
    // keep none, so both checks apply to them.
    for (CCountry* force : {static_cast<CCountry*>(&pirates), static_cast<CCountry*>(&rebels),
                            static_cast<CCountry*>(&natives)}) {
        if (force != &pirates) {
            EXPECT_EQ(force->GetNavalTech().GetLevel(), 0);
        }
        if (force != &rebels) {
            EXPECT_EQ(force->GetLandTech().GetLevel(), 0);
        }
        EXPECT_EQ(force->GetInfraTech().GetLevel(), 0);
        EXPECT_EQ(force->GetTradeTech().GetLevel(), 0);
    }

    // Never below 19 for the pirates nor above 20 for the rebels.
    a.GetLandTech().SetLevel(5);
    // Highest and lowest change places between the two countries: 40 - 2 = 38 for the pirates, 5 -
    // 1 = 4 for the rebels. The levels follow the extremes of the month, down as well as up.
    b.GetLandTech().SetLevel(40);
    pirates.OnTimerMonth(month);
    rebels.OnTimerMonth(month);
    EXPECT_EQ(pirates.GetNavalTech().GetLevel(), 38);
    EXPECT_EQ(rebels.GetLandTech().GetLevel(), 4);
    // With no country taking part (pagans do not), 21 stands.
    a.m_religion.stateReligion = RELIGION_PAGAN;
    b.m_religion.stateReligion = RELIGION_PAGAN;
    pirates.OnTimerMonth(month);
    rebels.OnTimerMonth(month);
    // Both searches begin at 21 and find nothing to replace it, so the results are 21 - 2 = 19 and
    // 21 - 1 = 20. These are the bounds named above.
    EXPECT_EQ(pirates.GetNavalTech().GetLevel(), 19);
    EXPECT_EQ(rebels.GetLandTech().GetLevel(), 20);
}

TEST_F(CountryVariantsTest, TheNativesCutTheSettlementOrWipeOutOneThatTradesElsewhere) {
    struct Case {
        bool city;
        float before; // population or trading-post level
        bool tradesElsewhere;
        bool abandoned;
        float after;
    };
    // The blow is 50 in each row. A city of 55 would drop to 5: it is held at 10 unless it trades
    // elsewhere, and then it is lost, while 60 - 50 = 10 just survives. A trading post loses 50 /
    // 60, about 0.83: level 3 falls to 2.17 and is cut to 2, level 1 to 0.17 and is cut to 0.
    const Case cases[] = {
        {true, 200.0f, false, false, 150.0f}, // 400 x 0.025 x 5 = 50
        {true, 55.0f, false, false, 10.0f},   // kept at 10
        {true, 55.0f, true, true, 0.0f},      // wiped out
        {true, 60.0f, true, false, 10.0f},    // just 10 left
        {false, 3.0f, false, false, 2.0f},    // 3 - 50 / 60, truncated
        {false, 1.0f, false, false, 0.0f},    // not raised to 1
        {false, 1.5f, true, true, 0.0f},      // wiped out
    };
    CCountryType5& natives = MakeAs<CCountryType5>(kNativesCountryNumber);
    CCountry& settler = Make(1);
    m_centre = std::make_unique<CCentreOfTrade>();
    // The cases use provinces from 101 up, so a centre in 31 lies elsewhere for each of them.
    m_centre->SetProvinceId(31);
    int32_t id = 100;
    for (const Case& c : cases) {
        // A new province for each case, so the armies of earlier cases do not add to the blow.
        CProvince& province = Owned(++id, settler);
        province.tolerance = 5;
        if (c.city) {
            auto city = std::make_unique<CCity>();
            city->SetPopulation(c.before);
            province.SetCity(std::move(city));
        } else {
            auto post = std::make_unique<CTradingPost>();
            post->level = c.before;
            province.SetTradingPost(std::move(post));
        }
        province.centreOfTrade = c.tradesElsewhere ? m_centre.get() : nullptr;
        // Two armies, because the men of all the natives in the province count together: 300 + 100
        // = 400.
        Army(natives, id, 300.0f);
        Army(natives, id, 100.0f);
        natives.ReduceSettlement(province, &settler);
        if (c.abandoned) {
            // Wiping out takes the settlement and the owner with it. There is nothing left to
            // measure, hence the continue.
            EXPECT_EQ(province.GetSettlement(), nullptr) << id;
            EXPECT_EQ(province.GetOwnerNumber(), -1) << id;
            continue;
        }
        const float now =
            c.city ? province.GetCity()->GetPopulation() : province.GetTradingPost()->level;
        EXPECT_FLOAT_EQ(now, c.after) << id;
    }
}

TEST_F(CountryVariantsTest, ALoneRebelArmyMarchesToTheRichestNeighbourElseTheCapital) {
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    CCountry& owner = Able(1); // capital 11
    CCountry& other = Able(2); // capital 12
    CProvince& held = Owned(100, owner);
    held.SetControllerField(&rebels);
    Link(100, 101);
    Link(100, 102);
    Link(100, 103);
    Owned(101, other).tax = 150; // 150
    Owned(102, owner).tax = 60;  // 60 + 100 of the same owner
    Owned(103, owner).SetControllerField(&rebels);
    GetProvince(103)->tax = 900; // the rebels hold it already
    // 102 wins with 60 + 100 = 160 against 150: the bonus for belonging to the same owner
    // outweighs the higher tax of 101. Province 103 would win by far if land already held were not
    // left out.
    EXPECT_EQ(rebels.ChooseRebelGoal(held), 102);

    GetProvince(102)->tax = 40; // 140 < 150
    EXPECT_EQ(rebels.ChooseRebelGoal(held), 101);

    // The provinces of a nation not in play come first.
    held.revoltCountry = 40;
    EXPECT_EQ(rebels.ChooseRebelGoal(held), 101); // no record: neighbours as before

    held.ClearNeighbours();
    // With no neighbour to march to, the goal is the capital of the province's owner, country 1.
    EXPECT_EQ(rebels.ChooseRebelGoal(held), 11);

    // The walk sends the army on the host, and only there.
    Army(rebels, 100, 5000.0f);
    // The same army and the same walk as on the host below, so the role alone decides whether a
    // move is posted.
    BecomeClient();
    rebels.MoveRebelArmies();
    EXPECT_TRUE(Posted(EVT_UNITMOVE_ADD_DEST).empty());
    g_netSession = nullptr;
    rebels.MoveRebelArmies();
    EXPECT_FALSE(Posted(EVT_UNITMOVE_ADD_DEST).empty());
}

TEST_F(CountryVariantsTest, RebelArmiesTogetherMerge) {
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    CCountry& owner = Able(1);
    Owned(100, owner).SetControllerField(&rebels);
    Army(rebels, 100, 3000.0f);
    Army(rebels, 100, 2000.0f);
    Army(rebels, 101, 2000.0f); // alone and not in a rebel province
    rebels.MoveRebelArmies();
    const auto merges = Posted(EVT_REQUEST_MERGE);
    // Makes sure that the loop has merges to look at.
    ASSERT_FALSE(merges.empty());
    for (const COVEvent* merge : merges) {
        // The message names the joining unit by id only, so it is looked up to show that it stands
        // in 100. The army in 101 has no partner and must not appear.
        const CUnit* unit = FindUnit(merge->Payload().Get(MergeRequestPayload::kJoining));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetLocation(), 100);
    }
}

TEST_F(CountryVariantsTest, BesiegingRebelsInADutchProvinceAssaultOnlyWithoutHolland) {
    // Units with a siege id besiege a fortress in siege mode.
    const UnitStateHooks savedUnits = g_unitStateHooks;
    const auto savedSiege = g_countryMilitary.unitSiegeCombat;
    // The two hooks have to agree: both report combat type 4 for a unit with a siege id, and the
    // second also hands over the id and says whether there is one.
    g_unitStateHooks.combatType = [](const CUnit& unit) {
        return unit.GetSiegeCombat().IsNull() ? 0 : 4;
    };
    g_countryMilitary.unitSiegeCombat = [](const CUnit& unit, uint32_t& type, ObjectId& combat) {
        type = 4;
        combat = unit.GetSiegeCombat();
        return !combat.IsNull();
    };
    auto server = std::make_unique<CGameServer>();
    // The global is a plain pointer to this local server, so it is cleared at the end of the test,
    // before the server is destroyed.
    g_gameServer = server.get();
    g_globals.eventFlags[2] = 1;

    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    rebels.GetLandTech().SetLevel(5);
    CCountry& owner = Able(1);
    Owned(338, owner).SetControllerField(&rebels);
    for (float men : {3000.0f, 2000.0f}) {
        CLandUnit& army = Army(rebels, 338, men);
        // Gives both armies the same siege id, which is what the hooks above look for.
        army.CombatStarted(ObjectId(kEntityIdType, 77), 1, 4);
        army.morale = 10.0f;
    }
    rebels.MoveRebelArmies();
    // Two rebel armies in one rebel province would normally merge; besieging ones do not, and each
    // of the two posts its own assault.
    EXPECT_TRUE(Posted(EVT_REQUEST_MERGE).empty());
    EXPECT_EQ(Posted(EVT_SIEGE_ASSAULT).size(), 2u);
    // Drops the two assaults, so that the check after Holland's arrival sees only the second walk.
    g_scheduler.Clear();

    Able(4); // Holland in play
    rebels.MoveRebelArmies();
    EXPECT_TRUE(Posted(EVT_SIEGE_ASSAULT).empty());

    // These globals outlive the test. The body checks with EXPECT, which carries on after a
    // failure; an ASSERT would leave early and skip the restoring.
    g_globals.eventFlags[2] = 0;
    g_gameServer = nullptr;
    g_unitStateHooks = savedUnits;
    g_countryMilitary.unitSiegeCombat = savedSiege;
}

TEST_F(CountryVariantsTest, WhereTheOwnerIsNotTheControllerTheRebelsThereDisband) {
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    CCountry& owner = Able(1);
    CCountry& occupier = Able(2);
    CProvince& province = Owned(100, owner);
    province.SetControllerField(&occupier);
    Army(rebels, 100, 1000.0f);
    Army(rebels, 101, 1000.0f);
    COVProvinceEvent change(EVT_PROVCHANGECONTROL, rebels.GetId(), 100);
    // The message names province 100, owned by country 1 but controlled by country 2. The army
    // there is told to disband, while the one in 101 is left alone, hence a single request.
    rebels.OnProvChangeControl(change);
    EXPECT_EQ(Posted(EVT_REQUEST_DISBAND_UNIT).size(), 1u);
}

TEST_F(CountryVariantsTest, OverAFewMonthsThePiratesRaidAndTheRebelsMarch) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    CCountry& owner = Able(1);
    // 300 warships make a base of 3, and so a limit of 8 fleets in 1600.
    owner.m_keptUnits[CCountry::UNIT_WARSHIPS] = 300;
    for (int32_t zone : {900, 901, 902, kDefaultRaidZone}) {
        Touch(zone).area = kSeaArea;
        Touch(zone).terrain = kFirstSeaProvinceType;
    }
    // Only 901 touches an owned coast, so it is the one rich zone. When it is passed over or
    // occupied, a raid has to go elsewhere.
    Link(900, 901);
    Link(901, 902);
    Link(901, 101);
    Owned(101, owner).tax = 80;
    CProvince& risen = Owned(100, owner);
    risen.SetControllerField(&rebels);
    // Gives the rebel army in 100 a neighbour worth marching to; the walk is expected to send it
    // to 101.
    Link(100, 101);
    Army(rebels, 100, 4000.0f);

    std::vector<uint32_t> zones;
    bool marched = false;
    CDate today = kToday;
    for (int32_t day = 0; day < 120; ++day) {
        // No clock runs here, so the game's date is moved by hand to match the date in the
        // messages.
        g_gameTimer->currentDate = today;
        COVTimerEvent tick(EVT_TIMER_TICK_LOOP, pirates.GetId(), today);
        pirates.OnTimerTickLoop(tick);
        // Days count from 0, so this is the first of the month, the day on which the rebels'
        // monthly step is due.
        if (today.day == 0) {
            COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, today);
            rebels.OnTimerMonth(month);
        }
        // The queues are read before RunDue and Clear empty them, or the day's moves and fleets
        // would go unseen.
        for (const COVEvent* move : Posted(EVT_UNITMOVE_ADD_DEST))
            marched |= move->Payload().Get(MoveDestinationPayload::kDestination) == 101;
        for (const COVEvent* created : Posted(EVT_CREATE_FLEET))
            zones.push_back(created->Payload().Get(NewUnitHead::kProvince));
        // RunDue carries the messages out, so that new fleets join the pirates. Clear then drops
        // what is left, or the next day's count would find the same fleet again.
        g_scheduler.RunDue();
        g_scheduler.Clear();
        today.AddDays(1);
    }
    // A raid at once and more every 25 to 73 days, never twice running in
    // the rich zone (it was the last, and it holds a fleet); never above
    // the limit.
    ASSERT_GE(zones.size(), 2u);
    for (size_t i = 1; i < zones.size(); ++i)
        EXPECT_FALSE(zones[i] == 901u && zones[i - 1] == 901u);
    // Each fleet message became one fleet, and none was lost or merged on the way.
    EXPECT_EQ(pirates.m_units.GetCount(), zones.size());
    EXPECT_LE(static_cast<int32_t>(pirates.m_units.GetCount()), GetPirateFleetLimit());
    pirates.m_units.ForEach([](CUnit* fleet) {
        EXPECT_TRUE(fleet->IsFleet());
        EXPECT_EQ(GetProvince(fleet->GetLocation())->area, kSeaArea) << fleet->GetLocation();
    });
    EXPECT_TRUE(marched);
}

TEST_F(CountryVariantsTest, ALoadedGameRaidsAtOnceAndANewGameWaitsForTheFirstTick) {
    CCountryType6& pirates = MakeAs<CCountryType6>(kPiratesCountry);
    // A zone left from earlier play, so that the 0 below shows a reset and not a starting value.
    pirates.lastRaidZone = 901;
    // The fixture's scenario info is set aside and put back at the end, so that the test can
    // switch between a new and a saved game.
    std::unique_ptr<ScenarioInfo> before = std::move(g_scenarioInfo);
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    EXPECT_EQ(pirates.SetAIPersonalityFile(), 0);
    EXPECT_EQ(pirates.lastRaidZone, 0u);
    // The zero date lies in the past, so the first tick on the host starts a raid.
    EXPECT_EQ(pirates.nextRaidDate.GetDayCount(), 0);

    g_scenarioInfo->saved = true;
    pirates.SetAIPersonalityFile();
    // In a saved game the raid step runs within the call itself, and that step is what moves the
    // next date beyond today.
    EXPECT_TRUE(pirates.nextRaidDate.IsAfter(kToday));
    g_scenarioInfo = std::move(before);
}

TEST_F(CountryVariantsTest, TheNativesTakingAProvinceCutItsCityAndBadIdsAreDropped) {
    CCountryType5& natives = MakeAs<CCountryType5>(kNativesCountryNumber);
    CCountry& settler = Able(1);
    CProvince& province = Owned(100, settler);
    province.tolerance = 5;
    auto city = std::make_unique<CCity>();
    city->SetPopulation(200.0f);
    province.SetCity(std::move(city));
    // One army of 400 men: 400 x 0.025 x 5 = 50, which takes the city from 200 to 150.
    Army(natives, 100, 400.0f);
    COVProvinceEvent taken(EVT_PROVCHANGECONTROL, natives.GetId(), 100);
    // The handler changes the controller and strikes the settlement in one go, so both can be read
    // at once without running the scheduler.
    EXPECT_EQ(natives.OnProvChangeControl(taken), EVENT_CONSUMED);
    EXPECT_EQ(province.GetControllerNumber(), static_cast<int32_t>(kNativesCountryNumber));
    EXPECT_FLOAT_EQ(province.GetCity()->GetPopulation(), 150.0f);

    // None of these names a province; the last is -1 read as unsigned. The message still counts as
    // consumed, but nothing is looked up for it.
    for (uint32_t id : {0u, 1473u, 0xFFFFFFFFu}) {
        COVProvinceEvent bad(EVT_PROVCHANGECONTROL, natives.GetId(), id);
        EXPECT_EQ(natives.OnProvChangeControl(bad), EVENT_CONSUMED) << id;
    }
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    COVProvinceEvent bad(EVT_PROVCHANGECONTROL, rebels.GetId(), 1473);
    rebels.OnProvChangeControl(bad);
    EXPECT_TRUE(Posted(EVT_REQUEST_DISBAND_UNIT).empty());
}

TEST_F(CountryVariantsTest, ARebelProvinceWithoutAnOwnerSendsNoArmyAnywhere) {
    CCountryType4& rebels = MakeAs<CCountryType4>(kRebelsCountry);
    CProvince& wild = Touch(100);
    // Only the controller is set. Without an owner there is no capital to fall back on, and the
    // neighbour 101 belongs to nobody, so the walk finds no goal and must leave the army where it
    // is.
    wild.SetControllerField(&rebels);
    Link(100, 101);
    Army(rebels, 100, 3000.0f);
    rebels.MoveRebelArmies();
    EXPECT_TRUE(Posted(EVT_UNITMOVE_ADD_DEST).empty());
}

} // namespace
