// The country's messages that make, cost and hurt its armies and fleets and
// that make, activate and kill its leaders and monarchs, carried out on the
// host (and a client where they differ) over real units, leaders and
// monarchs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Ledger.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Config.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/Monarch.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitNames.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "tests/country/EconomyFixture.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Territory.h"

namespace {

// Sends messages to a country through HandleMessage and then reads back what the world holds:
// units, leaders and monarchs by id, queued messages, the ledger, manpower and notices. The static
// helpers each fill one message's payload and return the handler's answer, so a test reads as a
// series of orders followed by checks. SetUp lays out a land province, a walled port town and its
// sea zone, and points the notice hook at this vector. The vector is shared by the tests, so a
// test clears it before the step whose notices it counts. Client behaviour is tested by calling
// BecomeClient before the messages are sent.
std::vector<GameNotice> g_notices;

constexpr int32_t kLand = 12;    // a land province of the test world
constexpr int32_t kCoast = 13;   // another one, a walled town with a port
constexpr int32_t kHarbour = 14; // the sea zone of its port

class UnitMessagesTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        g_leaderRegistry = std::make_unique<CLeaderRegistry>();
        g_notices.clear();
        // The notice hooks, start date and emperor are globals that outlive a test, so their old
        // values are kept in members until TearDown.
        m_savedNotices = g_gameNotices;
        g_gameNotices.post = [](const GameNotice& notice) { g_notices.push_back(notice); };
        m_savedStart = g_globals.startDate;
        m_savedEmperor = g_globals.emperor;
        // Today counts as the scenario's first day. The monarch tests depend on it: an activation
        // on that day posts no notice and calls no election, and they move the clock on to get
        // either.
        g_globals.startDate = kToday;
        // The two morale values differ, so a unit that took its morale from the wrong table would
        // be noticed.
        CTechRow land;
        land.morale = 3.0f;
        CTechRow naval;
        naval.morale = 2.5f;
        g_landTechTable.SetRows({land});
        g_navalTechTable.SetRows({naval});
        GetProvince(kHarbour)->terrain = kFirstSeaProvinceType;
        // The sea zone is set before the city is placed, because it is SetLocation that gives the
        // city its port from the province.
        SetPort(kHarbour);
        GetProvince(kCoast)->SetCity(std::make_unique<CCity>());
        GetProvince(kCoast)->GetCity()->SetLocation(kCoast);
    }
    void TearDown() override {
        // Leaders of history leave their registry slots as they go.
        DeleteAllCountries();
        FreeTerritories();
        GetProvince(kCoast)->SetCity(nullptr);
        SetPort(0);
        GetProvince(kHarbour)->terrain = 0;
        GetProvince(kLand)->ResetForGame();
        // The registry outlives the countries, since a leader of history still clears his slot in
        // it while he is being deleted.
        g_leaderRegistry.reset();
        g_gameNotices = m_savedNotices;
        g_globals.startDate = m_savedStart;
        g_globals.emperor = m_savedEmperor;
        EconomyTest::TearDown();
    }

    // The town's port opens on the sea zone (0: no port); its city gets or
    // loses the port with it.
    static void SetPort(int32_t sea) {
        GetProvince(kCoast)->portSeaZone = sea;
        // The place does not change; the call is repeated so that the city works out its port
        // again from the new sea zone.
        if (CCity* city = GetProvince(kCoast)->GetCity())
            city->SetLocation(kCoast);
    }

    // Sends an army order of the given type, EVT_CREATE_ARMY for troops that exist already or
    // EVT_BUILD_ARMY for a levy that is paid for. The troops come as infantry, cavalry, artillery,
    // the reverse of the unit's strength slots, where infantry is 2 and artillery 0. Without a
    // ready date the unit is due to finish today.
    static int Army(CCountry& country, uint32_t type, const ObjectId& id,
                    std::array<uint32_t, 3> troops, int32_t province = kLand,
                    const CDate& ready = kToday) {
        COVArmyEvent event(type, country.GetId());
        auto& payload = event.Payload();
        payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(province));
        payload.Set(NewUnitHead::kDate, kToday);
        payload.Set(NewUnitHead::kUnit, id);
        payload.Set(NewUnitHead::kReady, ready);
        payload.Set(NewUnitHead::kCountry, country.GetId());
        payload.Set(COVArmyEvent::kInfantry, troops[0]);
        payload.Set(COVArmyEvent::kCavalry, troops[1]);
        payload.Set(COVArmyEvent::kArtillery, troops[2]);
        return country.HandleMessage(event);
    }
    // Sends a fleet order with ships as warships, galleys, transports, the same order as the
    // strength slots 0 to 2. It leaves the date out, so fleets raised through it count as in port
    // today; the test of fleet dates fills its own message for that reason.
    static int Fleet(CCountry& country, uint32_t type, const ObjectId& id,
                     std::array<uint32_t, 3> ships, int32_t province = kCoast,
                     const CDate& ready = kToday) {
        COVFleetEvent event(type, country.GetId());
        auto& payload = event.Payload();
        payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(province));
        payload.Set(NewUnitHead::kUnit, id);
        payload.Set(NewUnitHead::kReady, ready);
        payload.Set(COVFleetEvent::kWarships, ships[0]);
        payload.Set(COVFleetEvent::kGalleys, ships[1]);
        payload.Set(COVFleetEvent::kTransports, ships[2]);
        return country.HandleMessage(event);
    }
    // This message is filled by position rather than by named fields: the army's id, the fleet's
    // id, two zeros, then infantry, cavalry and artillery. A value added or moved in the list
    // shifts the ones after it.
    static int ArmyOnFleet(CCountry& country, const ObjectId& army, const ObjectId& fleet,
                           std::array<uint32_t, 3> troops) {
        COVCreateArmyOnFleetEvent event(EVT_CREATE_ARMY_ON_FLEET, country.GetId(),
                                        {army.type, army.number, fleet.type, fleet.number, 0, 0,
                                         troops[0], troops[1], troops[2]});
        return country.HandleMessage(event);
    }
    // Rank 2 and fire 3 are fixed here and checked again in the leader test. The category is a
    // plain number, so that a test can also send one that no leader has.
    static int CreateLeader(CCountry& country, const ObjectId& id, uint32_t category,
                            const char* name = "Tilly") {
        COVCreateLeaderEvent event(EVT_CREATE_LEADER, country.GetId());
        auto& payload = event.Payload();
        payload.Set(COVCreateLeaderEvent::kLeader, id);
        payload.Set(COVCreateLeaderEvent::kCategory, category);
        payload.Set(COVCreateLeaderEvent::kRank, 2u);
        payload.Set(COVCreateLeaderEvent::kFire, 3u);
        payload.Set(COVCreateLeaderEvent::kName, std::string(name));
        return country.HandleMessage(event);
    }
    static int ActivateLeader(CCountry& country, const ObjectId& unit, const ObjectId& leader) {
        COVDataEvent event(EVT_ACTIVATE_LEADER, country.GetId());
        event.Payload().Set(ActivateLeaderPayload::kUnit, unit);
        event.Payload().Set(ActivateLeaderPayload::kLeader, leader);
        return country.HandleMessage(event);
    }
    // The kill message carries its leader in the layout of the arrival payload, not in one of its
    // own.
    static int KillLeader(CCountry& country, const ObjectId& leader) {
        COVDataEvent event(EVT_KILL_LEADER, country.GetId());
        event.Payload().Set(LeaderArrivalPayload::kLeader, leader);
        return country.HandleMessage(event);
    }
    // Diplomacy 4 and military 5 are fixed, and the tests expect them back; only the
    // administrative skill varies, which helps to tell one monarch from the next.
    static int CreateMonarch(CCountry& country, const ObjectId& id, const char* name, uint8_t adm) {
        COVCreateMonarchEvent event(EVT_CREATE_MONARCH, country.GetId());
        auto& payload = event.Payload();
        payload.Set(COVCreateMonarchEvent::kLeader, id);
        payload.Set(COVCreateMonarchEvent::kName, std::string(name));
        payload.Set(COVCreateMonarchEvent::kAdm, adm);
        payload.Set(COVCreateMonarchEvent::kDip, uint8_t{4});
        payload.Set(COVCreateMonarchEvent::kMil, uint8_t{5});
        return country.HandleMessage(event);
    }
    static int ActivateMonarch(CCountry& country, const ObjectId& id) {
        COVDataEvent event(EVT_ACTIVATE_MONARCH, country.GetId());
        event.Payload().Set(MonarchActivationPayload::kLeader, id);
        return country.HandleMessage(event);
    }

    // Gives null both for an id nobody holds and for an object of another kind, such as an army
    // asked for as a CNavalUnit. After a kill or a replacement the tests look ids up again through
    // this, because a pointer taken earlier may no longer be valid.
    template <class T = CUnit> static T* UnitOf(const ObjectId& id) {
        return dynamic_cast<T*>(ResolveId(id));
    }
    static CLeader* LeaderOf(const ObjectId& id) { return dynamic_cast<CLeader*>(ResolveId(id)); }
    // The unit-finish messages queued for the unit.
    std::vector<COVEvent*> FinishesOf(const ObjectId& unit) const {
        // Matched by receiver: a finish message is addressed to the unit itself, whereas renames
        // and losses go to the country and name the unit in their payload.
        std::vector<COVEvent*> found;
        for (COVEvent* event : Queued())
            if (event->GetType() == EVT_UNIT_FINISH && event->GetReceiver() == unit)
                found.push_back(event);
        return found;
    }

    // Unit ids carry the player type and leader ids the entity type. The two cannot be exchanged
    // for units: an order to raise a unit under an entity id is dropped.
    static inline const ObjectId kArmy{kFirstPlayerIdType, 501};
    static inline const ObjectId kFleet{kFirstPlayerIdType, 502};
    static inline const ObjectId kLeader{kEntityIdType, 601};

    GameNoticeHooks m_savedNotices;
    CDate m_savedStart;
    uint32_t m_savedEmperor = 0;
};

TEST_F(UnitMessagesTest, ArmiesAndFleetsAreRaisedWithMoraleAndFinishedOnTheHost) {
    CCountry& country = Make(1);
    ASSERT_EQ(Army(country, EVT_CREATE_ARMY, kArmy, {3000, 1000, 20}), EVENT_CONSUMED);
    auto* army = UnitOf<CLandUnit>(kArmy);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetOwner(), &country);
    EXPECT_EQ(army->GetLocation(), kLand);
    EXPECT_EQ(army->GetRoundedInfantry(), 3000);
    EXPECT_EQ(army->GetRoundedCavalry(), 1000);
    EXPECT_EQ(army->GetRoundedArtillery(), 20);
    EXPECT_FLOAT_EQ(army->morale, 3.0f); // the land row's morale
    EXPECT_TRUE(country.m_unitsInDevelopment.Contains(army));
    // The army is ready today, yet it still waits among the units in development with one finish
    // message queued. Creation does not finish it on the spot.
    EXPECT_EQ(FinishesOf(kArmy).size(), 1u);
    // A split army is no levy: the manpower stays.
    EXPECT_FLOAT_EQ(country.m_manpower, 10.0f);

    ASSERT_EQ(Fleet(country, EVT_CREATE_FLEET, kFleet, {4, 2, 3}), EVENT_CONSUMED);
    auto* fleet = UnitOf<CNavalUnit>(kFleet);
    ASSERT_NE(fleet, nullptr);
    EXPECT_FLOAT_EQ(fleet->GetStrength(0), 4.0f);
    EXPECT_FLOAT_EQ(fleet->GetStrength(1), 2.0f);
    EXPECT_FLOAT_EQ(fleet->GetStrength(2), 3.0f);
    EXPECT_FLOAT_EQ(fleet->morale, 2.5f); // the naval row's morale

    // The rebels, the pirates and the natives field units of morale 0.5.
    for (uint32_t number : {96u, 97u, 98u}) {
        SCOPED_TRACE(number);
        CCountry& outsider = Make(number);
        // Numbers 796 to 798, clear of the ids above and of one another.
        const ObjectId id{kFirstPlayerIdType, 700 + number};
        Army(outsider, EVT_CREATE_ARMY, id, {1000, 0, 0});
        ASSERT_NE(UnitOf(id), nullptr);
        EXPECT_FLOAT_EQ(UnitOf(id)->morale, 0.5f);
    }
}

TEST_F(UnitMessagesTest, BoughtUnitsAreBookedAsTheirExpenseAndFinishOnTheirReadyDay) {
    CCountry& country = Make(1);
    country.m_treasury = 1000.0f;
    CDate ready = kToday;
    ready.AddDays(40);
    // 2500 infantry pay for two regiments, 1000 cavalry for one, 15
    // artillery for one battery: whole regiments only.
    Army(country, EVT_BUILD_ARMY, kArmy, {2500, 1000, 15}, kLand, ready);
    ASSERT_NE(UnitOf(kArmy), nullptr);
    // The price drops what does not fill a regiment of 1000 or a battery of 10: 2500 men pay for 2
    // and 15 guns for 1. The manpower below counts the fractions as well, 2.5 + 1 regiments and
    // 1.5 batteries, so 5 of the 10 are left.
    const float armyCost = static_cast<float>(
        2 * country.GetInfantryPrice() + country.GetCavalryPrice() + country.GetArtilleryPrice());
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthExpense[EXPENSE_ARMY], armyCost);
    EXPECT_FLOAT_EQ(country.m_treasury, 1000.0f - armyCost);
    // The levy takes 3.5 regiments and 1.5 batteries of the manpower.
    EXPECT_FLOAT_EQ(country.m_manpower, 10.0f - 3.5f - 1.5f);
    const auto finishes = FinishesOf(kArmy);
    ASSERT_EQ(finishes.size(), 1u);
    // The finish carries the order's own ready date, 40 days ahead, and not the day the unit was
    // made.
    EXPECT_EQ(finishes[0]->GetDueDate(), ready);

    Fleet(country, EVT_BUILD_FLEET, kFleet, {2, 3, 1});
    ASSERT_NE(UnitOf(kFleet), nullptr);
    const float fleetCost = static_cast<float>(
        2 * country.GetWarshipPrice() + 3 * country.GetGalleyPrice() + country.GetTransportPrice());
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthExpense[EXPENSE_FLEET], fleetCost);
    // Both purchases come out of the same treasury, while the ledger keeps them under separate
    // expenses.
    EXPECT_FLOAT_EQ(country.m_treasury, 1000.0f - armyCost - fleetCost);
}

TEST_F(UnitMessagesTest, AClientMakesTheUnitButLeavesTheFinishToTheHost) {
    // The machine turns client before the country exists, so the whole order is carried out as on
    // a client.
    BecomeClient();
    CCountry& country = Make(1);
    Army(country, EVT_BUILD_ARMY, kArmy, {1000, 0, 0});
    ASSERT_NE(UnitOf(kArmy), nullptr);
    EXPECT_TRUE(FinishesOf(kArmy).empty());
}

// The computer players hear where the rebels rose (the province and the
// rebels' number), on the host only; a country's own levies they do not.
TEST_F(UnitMessagesTest, TheComputerPlayersHearWhereTheRebelsRoseOnTheHost) {
    // Static, so that the hook's lambda can reach it without a capture. It is cleared at the start
    // because a static keeps its contents if the test runs again in the same process.
    static std::vector<std::array<uint32_t, 3>> told;
    told.clear();
    const auto saved = g_countryAI.notifyListeners;
    g_countryAI.notifyListeners = [](uint32_t kind, uint32_t a, uint32_t b) {
        told.push_back({kind, a, b});
    };
    CCountry& country = Make(1);
    CCountry& rebels = Make(98);
    Army(country, EVT_BUILD_ARMY, kArmy, {1000, 0, 0});
    Army(rebels, EVT_CREATE_ARMY, ObjectId(kFirstPlayerIdType, 503), {1000, 0, 0});
    BecomeClient();
    Army(rebels, EVT_CREATE_ARMY, ObjectId(kFirstPlayerIdType, 504), {1000, 0, 0});
    g_countryAI.notifyListeners = saved;
    using Told = std::vector<std::array<uint32_t, 3>>;
    // Of three armies only one is told of: the first is a country's own levy, and the third rises
    // after the machine has become a client. The entry holds the kind of notice, province 12 and
    // the rebels' number 98.
    EXPECT_EQ(told, (Told{{kAINoticeUnitRaised, static_cast<uint32_t>(kLand), 98}}));
}

// A unit raised on the host is named from its country's list by a message
// due the next day, which every machine carries out alike; a client takes
// the host's message. The name is what the unit's own notices tell.
TEST_F(UnitMessagesTest, ARaisedUnitIsNamedTheNextDayOnHostAndClientAlike) {
    struct Named {
        ObjectId unit;
        std::string name;
    };
    // Filled in the host's pass and replayed in the client's, so the host must come first in the
    // loop below.
    std::vector<Named> posted;
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client" : "host");
        // The first pass leaves the clock a day ahead; without this the client's pass would start
        // on the wrong date.
        g_gameTimer->currentDate = kToday;
        // Each list is emptied and given a single name, so that the name a unit gets is certain in
        // both passes.
        g_armyNames[1].Clear();
        g_navyNames[1].Clear();
        g_armyNames[1].Add("Royal Guard");
        g_navyNames[1].Add("Golden Hind");
        if (client)
            BecomeClient();
        CCountry& country = Make(1);
        g_countryController[1] = 1;
        Army(country, EVT_BUILD_ARMY, kArmy, {1000, 0, 0});
        Fleet(country, EVT_BUILD_FLEET, kFleet, {2, 0, 0});
        ASSERT_NE(UnitOf(kArmy), nullptr);
        ASSERT_NE(UnitOf(kFleet), nullptr);

        std::vector<Named> renames;
        for (COVEvent* event : Queued())
            if (event->GetType() == EVT_RENAME_OBJECT) {
                EXPECT_EQ(event->GetReceiver(), country.GetId());
                renames.push_back({event->Payload().Get(RenameObjectPayload::kObject),
                                   event->Payload().Get(RenameObjectPayload::kName)});
            }
        if (!client) {
            ASSERT_EQ(renames.size(), 2u);
            posted = renames;
        } else {
            // Only the host names; its messages reach the client for the
            // next day.
            EXPECT_TRUE(renames.empty());
            for (const Named& rename : posted) {
                // Stands in for the delivery from the host: the same object and name, due on the
                // same day. From here on both passes run the same steps and must end with the same
                // names.
                auto event = std::make_unique<COVDataEvent>(EVT_RENAME_OBJECT, country.GetId());
                event->Payload().Set(RenameObjectPayload::kObject, rename.unit);
                event->Payload().Set(RenameObjectPayload::kName, rename.name);
                CDate due = kToday;
                due.AddDays(1);
                PostEventAt(std::move(event), due);
            }
        }
        // Running the queue on the day of the order must leave the unit nameless, since the rename
        // is not due yet. Only after the clock moves on does the second run apply it.
        g_scheduler.RunDue();
        EXPECT_EQ(UnitOf(kArmy)->GetName(), "");
        g_gameTimer->currentDate.AddDays(1);
        g_scheduler.RunDue();
        EXPECT_EQ(UnitOf(kArmy)->GetName(), "Royal Guard");
        EXPECT_EQ(UnitOf(kFleet)->GetName(), "Golden Hind");

        // At the end of its way the army tells where it is, by its name.
        g_notices.clear();
        // The army has not marched in this test, so the province it comes from is set by hand
        // before it arrives.
        UnitOf(kArmy)->previousProvince = kLand;
        UnitOf(kArmy)->SetProvince(kCoast);
        ASSERT_EQ(g_notices.size(), 1u);
        EXPECT_EQ(g_notices[0].type, 125);
        ASSERT_FALSE(g_notices[0].values.empty());
        EXPECT_EQ(g_notices[0].values[0].text, "Royal Guard");

        // Both passes use country 1 and the same unit ids, so queue and countries have to be empty
        // before the next one begins.
        g_scheduler.Clear();
        DeleteAllCountries();
    }
    g_armyNames[1].Clear();
    g_navyNames[1].Clear();
}

TEST_F(UnitMessagesTest, AnArmyMadeOnAFleetGoesAboard) {
    CCountry& country = Make(1);
    Fleet(country, EVT_CREATE_FLEET, kFleet, {3, 0, 4});
    // Three warships and four transports offer 3 + 4 * 2 = 11 places, ample for the 3 that 3000
    // infantry need.
    ASSERT_EQ(ArmyOnFleet(country, kArmy, kFleet, {3000, 0, 0}), EVENT_CONSUMED);
    auto* army = UnitOf<CLandUnit>(kArmy);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetCarrier(), UnitOf<CNavalUnit>(kFleet));
    EXPECT_EQ(army->GetRoundedInfantry(), 3000);
    EXPECT_TRUE(UnitOf<CNavalUnit>(kFleet)->GetCargo().Contains(army));

    // No fleet of the country to carry it (none, an army, another
    // country's): no army is made.
    CCountry& other = Make(2);
    Fleet(other, EVT_CREATE_FLEET, ObjectId(kFirstPlayerIdType, 503), {1, 0, 1});
    // The second id finds a unit that is no fleet. The third finds a real fleet with 1 + 2 = 3
    // places, enough for 1000 men, so only its owner can be the ground for refusal.
    const ObjectId carriers[] = {ObjectId(kFirstPlayerIdType, 999), kArmy,
                                 ObjectId(kFirstPlayerIdType, 503)};
    uint32_t number = 800;
    for (const ObjectId& carrier : carriers) {
        const ObjectId id{kFirstPlayerIdType, ++number};
        // A refused order is still consumed. The caller learns nothing from the answer, which is
        // why the test looks for the unit.
        EXPECT_EQ(ArmyOnFleet(country, id, carrier, {1000, 0, 0}), EVENT_CONSUMED);
        EXPECT_EQ(UnitOf(id), nullptr) << carrier.number;
    }
}

TEST_F(UnitMessagesTest, BadUnitOrdersAreDroppedWithoutAUnit) {
    CCountry& country = Make(1);
    Army(country, EVT_CREATE_ARMY, kArmy, {1000, 0, 0});
    struct Case {
        const char* what;
        ObjectId id;
        int32_t province;
    };
    const Case cases[] = {
        {"province 0", ObjectId(kFirstPlayerIdType, 10), 0},
        {"province 5000", ObjectId(kFirstPlayerIdType, 11), 5000},
        // An event's id: the kill message that ends a unit would not reach it.
        {"an event's id", ObjectId(kEntityIdType, 15), kLand},
        {"a shared id's type", ObjectId(kSharedIdType, 16), kLand},
        {"the machine's own type", ObjectId(kMachineIdType, 17), kLand},
        {"the null id", g_nullId, kLand},
        {"a province's id", ObjectId(kProvinceIdType, 12), kLand},
        {"a leader's slot", ObjectId(kLeaderIdType, 12), kLand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The units in development are counted instead of looking up the id, since some of these
        // ids may belong to objects of another kind.
        const uint32_t before = country.m_unitsInDevelopment.GetCount();
        EXPECT_EQ(Army(country, EVT_BUILD_ARMY, c.id, {1000, 0, 0}, c.province), EVENT_CONSUMED);
        EXPECT_EQ(Fleet(country, EVT_BUILD_FLEET, c.id, {1, 0, 0}, c.province), EVENT_CONSUMED);
        EXPECT_EQ(country.m_unitsInDevelopment.GetCount(), before);
    }
    // Strengths no army or fleet holds.
    const uint32_t before = country.m_unitsInDevelopment.GetCount();
    // Both amounts fit the message's unsigned 32-bit fields, so it is the handler that has to turn
    // them down. The fleet's 4000000000 is even beyond the largest signed 32-bit number,
    // 2147483647.
    EXPECT_EQ(Army(country, EVT_BUILD_ARMY, ObjectId(kFirstPlayerIdType, 13), {20000000u, 0, 0}),
              EVENT_CONSUMED);
    EXPECT_EQ(
        Fleet(country, EVT_BUILD_FLEET, ObjectId(kFirstPlayerIdType, 14), {0, 0, 4000000000u}),
        EVENT_CONSUMED);
    EXPECT_EQ(country.m_unitsInDevelopment.GetCount(), before);
    // An id another unit holds: the unit stays as it was, nothing is paid.
    const float treasury = country.m_treasury;
    // The order is a paid one and asks for 5000 men, so a handler that overwrote the unit or
    // booked the cost before checking the id would show in the infantry or in the treasury.
    Army(country, EVT_BUILD_ARMY, kArmy, {5000, 0, 0});
    EXPECT_EQ(UnitOf(kArmy)->GetRoundedInfantry(), 1000);
    EXPECT_EQ(country.m_unitsInDevelopment.GetCount(), 1u);
    EXPECT_FLOAT_EQ(country.m_treasury, treasury);
}

// Ships are raised at sea or behind walls that open on it: a fleet ordered
// into a town inland, whose ships could never sail, is not made, whatever
// machine or event sent the order.
TEST_F(UnitMessagesTest, AFleetIsRaisedOnlyAtSeaOrInAWalledPort) {
    CCountry& country = Make(1);
    struct Case {
        const char* what;
        int32_t province;
        // Alters the world just before the row's orders. Nothing is put back between rows, so the
        // two rows that expect a fleet stand before those that change the town.
        void (*change)();
        bool made;
    };
    const Case cases[] = {
        {"a walled port", kCoast, [] {}, true},
        {"its sea zone", kHarbour, [] {}, true},
        {"land without a town", kLand, [] {}, false},
        {"a walled town without its port", kCoast, [] { SetPort(0); }, false},
        {"a port without walls", kCoast,
         [] { GetProvince(kCoast)->GetCity()->GetFortress().level = 0.0f; }, false},
    };
    uint32_t number = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Each row tries a bought fleet and a given one, as the rule on places holds for both
        // messages.
        const ObjectId built{kFirstPlayerIdType, ++number};
        const ObjectId given{kFirstPlayerIdType, ++number};
        EXPECT_EQ(Fleet(country, EVT_BUILD_FLEET, built, {2, 0, 0}, c.province), EVENT_CONSUMED);
        EXPECT_EQ(Fleet(country, EVT_CREATE_FLEET, given, {2, 0, 0}, c.province), EVENT_CONSUMED);
        EXPECT_EQ(UnitOf(built) != nullptr, c.made);
        EXPECT_EQ(UnitOf(given) != nullptr, c.made);
        if (c.made) {
            EXPECT_EQ(UnitOf(built)->GetLocation(), c.province);
        }
    }
}

// A new fleet's date (the day it was last in port) is its message's: the
// unit window's New unit sends the selected fleet's, so that every machine
// dates the new fleet alike. A message without a date, or one dated ahead
// of today, gives today.
TEST_F(UnitMessagesTest, ANewFleetTakesTheDateOfItsMessageNeverOneAhead) {
    CCountry& country = Make(1);
    CDate longAgo = kToday;
    longAgo.AddMonths(-7);
    CDate tomorrow = kToday;
    tomorrow.AddDays(1);
    struct Case {
        const char* what;
        CDate sent;
        CDate dated;
    };
    // The rows cover a past date, which is kept, a missing one, and the nearest date that is too
    // late, a single day ahead. The last two both fall back to today.
    const Case cases[] = {
        {"the selected fleet's date", longAgo, longAgo},
        {"no date", CDate(), kToday},
        {"a day ahead", tomorrow, kToday},
    };
    uint32_t number = 650;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectId id{kFirstPlayerIdType, ++number};
        // Built by hand, because the Fleet helper sends no date.
        COVFleetEvent event(EVT_CREATE_FLEET, country.GetId());
        auto& payload = event.Payload();
        payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(kHarbour));
        payload.Set(NewUnitHead::kDate, c.sent);
        payload.Set(NewUnitHead::kUnit, id);
        payload.Set(NewUnitHead::kReady, kToday);
        ASSERT_EQ(country.HandleMessage(event), EVENT_CONSUMED);
        const auto* fleet = UnitOf<CNavalUnit>(id);
        ASSERT_NE(fleet, nullptr);
        EXPECT_EQ(fleet->portDate.GetDayCount(), c.dated.GetDayCount());
    }
}

TEST_F(UnitMessagesTest, TheRebelsRisingIsToldByWhoHoldsTheProvince) {
    CCountry& player = Make(1);
    CCountry& other = Make(2);
    Make(98);
    g_countryController[1] = 1; // played at this machine
    struct Case {
        CCountry* holder;
        int32_t notice;
    };
    // The same rising in the same province gives notice 113 when its holder is played at this
    // machine and 120 when another country holds it.
    const Case cases[] = {{&player, 113}, {&other, 120}};
    uint32_t number = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        GetProvince(kLand)->ChangeOwner(c.holder);
        // Cleared after the change of owner, so that only the rising itself is counted.
        g_notices.clear();
        Army(*CountryOfNumber(98), EVT_CREATE_ARMY, ObjectId(kFirstPlayerIdType, ++number),
             {1000, 0, 0});
        ASSERT_EQ(g_notices.size(), 1u);
        EXPECT_EQ(g_notices[0].type, c.notice);
        EXPECT_EQ(g_notices[0].linkProvince, kLand);
    }
    GetProvince(kLand)->ChangeOwner(nullptr);
    // A rebel fleet: notice 114; an ordinary country's army: none.
    g_notices.clear();
    Fleet(*CountryOfNumber(98), EVT_CREATE_FLEET, ObjectId(kFirstPlayerIdType, 950), {1, 0, 0});
    Army(other, EVT_CREATE_ARMY, ObjectId(kFirstPlayerIdType, 951), {1000, 0, 0});
    // Two units were raised but one notice is expected, the rebel fleet's. An army of country 2
    // adding its own would raise the count.
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 114);
}

TEST_F(UnitMessagesTest, LossesReachTheUnitAndTheLossRecords) {
    CCountry& country = Make(1);
    Army(country, EVT_CREATE_ARMY, kArmy, {3000, 1000, 10});
    Fleet(country, EVT_CREATE_FLEET, kFleet, {4, 2, 3});
    CLandUnit& army = *UnitOf<CLandUnit>(kArmy);
    CNavalUnit& fleet = *UnitOf<CNavalUnit>(kFleet);

    // 1500 men: 1000 from the infantry first, then 500 spread evenly over
    // infantry, cavalry and the artillery (a hundred men a piece) for a
    // battle.
    COVDataEvent losses(EVT_UNITLOSSES, country.GetId());
    losses.Payload().Set(UnitLossesPayload::kUnit, kArmy);
    losses.Payload().Set(UnitLossesPayload::kAmount, 1500.0f);
    losses.Payload().Set(UnitLossesPayload::kCause, uint8_t{1});
    // Loss messages answer EVENT_NOT_HANDLED even when they have been carried out, so the
    // strengths are what show the effect.
    EXPECT_EQ(country.HandleMessage(losses), EVENT_NOT_HANDLED);
    // The 500 left after the infantry's first 1000 make 166.67 men for each arm. Infantry ends at
    // 3000 - 1000 - 166.67 = 1833.33 and cavalry at 833.33; at a hundred men a piece the artillery
    // loses 1.67 guns and keeps 8.33.
    const float third = 500.0f / 3.0f;
    EXPECT_NEAR(army.GetStrength(2), 2000.0f - third, 0.01f);
    EXPECT_NEAR(army.GetStrength(1), 1000.0f - third, 0.01f);
    EXPECT_NEAR(army.GetStrength(0), 10.0f - third / 100.0f, 0.001f);
    // The record takes the difference between strengths rounded up, not the raw loss. The infantry
    // lost 1166.67 but is entered as 3000 - 1834 = 1166, and the artillery as 10 - 9 = 1.
    const CLossesRecord& record = *country.GetLossRecord(1);
    EXPECT_FLOAT_EQ(record.infantry, 1166.0f); // 3000 - ceil(1833.3)
    EXPECT_FLOAT_EQ(record.cavalry, 166.0f);   // 1000 - ceil(833.3)
    EXPECT_FLOAT_EQ(record.artillery, 1.0f);

    // Losses by kind: warships, galleys, transports of a fleet; nothing
    // below 0; a negative or unset loss takes nothing.
    struct Case {
        std::array<float, 3> losses;
        std::array<float, 3> left;
    };
    // Each row starts from what the row before left. The first turns 4, 2, 3 into 3, 1.5, 3. The
    // second asks for 9 warships where 3 remain and stops at 0, ignores the -4 and takes one
    // transport. The third changes nothing.
    const Case cases[] = {{{1.0f, 0.5f, 0.0f}, {3.0f, 1.5f, 3.0f}},
                          {{9.0f, -4.0f, 1.0f}, {0.0f, 1.5f, 2.0f}},
                          {{0.0f, 0.0f, 0.0f}, {0.0f, 1.5f, 2.0f}}};
    for (const Case& c : cases) {
        COVDataEvent sizes(EVT_UNITSIZELOSSES, country.GetId());
        sizes.Payload().Set(UnitSizeLossesPayload::kUnit, kFleet);
        sizes.Payload().Set(UnitSizeLossesPayload::kFirst, c.losses[0]);
        sizes.Payload().Set(UnitSizeLossesPayload::kSecond, c.losses[1]);
        sizes.Payload().Set(UnitSizeLossesPayload::kThird, c.losses[2]);
        EXPECT_EQ(country.HandleMessage(sizes), EVENT_NOT_HANDLED);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(fleet.GetStrength(i), c.left[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(UnitMessagesTest, LossesForUnknownUnitsOrWithoutANumberChangeNothing) {
    CCountry& country = Make(1);
    CCountry& other = Make(2);
    Army(country, EVT_CREATE_ARMY, kArmy, {3000, 0, 0});
    struct Case {
        const char* what;
        CCountry* receiver;
        ObjectId unit;
        float amount;
    };
    // Comparisons with a value that is not a number are false, so a plain test for amounts below
    // zero would let that row through; it needs a check of its own, as does infinity. In the
    // second row the unit exists, but the country that receives the message does not own it.
    const Case cases[] = {
        {"no such unit", &country, ObjectId(kEntityIdType, 999), 100.0f},
        {"another country's unit", &other, kArmy, 100.0f},
        {"not a number", &country, kArmy, std::nanf("")},
        {"infinite", &country, kArmy, std::numeric_limits<float>::infinity()},
        {"negative", &country, kArmy, -500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COVDataEvent losses(EVT_UNITLOSSES, c.receiver->GetId());
        losses.Payload().Set(UnitLossesPayload::kUnit, c.unit);
        losses.Payload().Set(UnitLossesPayload::kAmount, c.amount);
        EXPECT_EQ(c.receiver->HandleMessage(losses), EVENT_NOT_HANDLED);
        // Every row is sent as both kinds of loss. Only the first of the three sizes is set here;
        // the other two stay unset and take nothing.
        COVDataEvent sizes(EVT_UNITSIZELOSSES, c.receiver->GetId());
        sizes.Payload().Set(UnitSizeLossesPayload::kUnit, c.unit);
        sizes.Payload().Set(UnitSizeLossesPayload::kFirst, c.amount);
        EXPECT_EQ(c.receiver->HandleMessage(sizes), EVENT_NOT_HANDLED);
        EXPECT_FLOAT_EQ(UnitOf(kArmy)->GetStrength(2), 3000.0f);
    }
}

TEST_F(UnitMessagesTest, LeadersAreMadeActivatedAndKilled) {
    CCountry& country = Make(1);
    Army(country, EVT_CREATE_ARMY, kArmy, {1000, 0, 0});
    ASSERT_EQ(CreateLeader(country, kLeader, LEADER_GENERAL, "Tilly"), EVENT_CONSUMED);
    CLeader* leader = LeaderOf(kLeader);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetName(), "Tilly");
    EXPECT_EQ(leader->rank, 2);
    EXPECT_EQ(leader->fire, 3);
    EXPECT_EQ(leader->GetCountry(), &country);
    // Until he joins a unit, a new leader is held in the country's list of new leaders. Activation
    // takes him out of it, and the checks below follow him from one owner to the other.
    EXPECT_EQ(country.m_newLeaders.size(), 1u);

    ASSERT_EQ(ActivateLeader(country, kArmy, kLeader), EVENT_CONSUMED);
    CUnit* army = UnitOf(kArmy);
    // The link runs both ways, from leader to unit and from the unit's list to the leader, and
    // both ends must agree.
    EXPECT_EQ(leader->GetUnit(), army);
    EXPECT_TRUE(army->GetLeaders().Contains(leader));
    EXPECT_TRUE(country.m_newLeaders.empty()); // the army owns him now
    EXPECT_FLOAT_EQ(country.m_colonists, 0.0f);

    ASSERT_EQ(KillLeader(country, kLeader), EVENT_NOT_HANDLED);
    // The leader is looked up by id, since the pointer taken above no longer leads to a living
    // object after the kill.
    EXPECT_EQ(LeaderOf(kLeader), nullptr);
    EXPECT_EQ(army->GetLeaders().GetCount(), 0u);

    // A second record under a taken id and one of an unknown category make
    // nothing; killing an unknown leader changes nothing.
    CreateLeader(country, ObjectId(kEntityIdType, 602), LEADER_ADMIRAL, "Tromp");
    EXPECT_EQ(CreateLeader(country, ObjectId(kEntityIdType, 602), LEADER_GENERAL, "Other"),
              EVENT_CONSUMED);
    EXPECT_EQ(LeaderOf(ObjectId(kEntityIdType, 602))->GetName(), "Tromp");
    CreateLeader(country, ObjectId(kEntityIdType, 603), 9);
    EXPECT_EQ(LeaderOf(ObjectId(kEntityIdType, 603)), nullptr);
    EXPECT_EQ(KillLeader(country, ObjectId(kEntityIdType, 999)), EVENT_NOT_HANDLED);
    // Only Tromp, number 602, is left: the second record under his id and the one of category 9
    // added nobody.
    EXPECT_EQ(country.m_newLeaders.size(), 1u);
    // A leader who never joined a unit dies from the country's list.
    KillLeader(country, ObjectId(kEntityIdType, 602));
    EXPECT_TRUE(country.m_newLeaders.empty());
    EXPECT_EQ(LeaderOf(ObjectId(kEntityIdType, 602)), nullptr);
}

// A new army's message names the leader that goes over to it with the
// transfer after it (a split); the message itself moves him on no machine,
// so that host and client hold the same world between the two.
TEST_F(UnitMessagesTest, ANewArmysMessageMovesTheLeaderItNamesOnNoMachine) {
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "on a client" : "on the host");
        if (client)
            BecomeClient();
        CCountry& country = Make(1);
        Army(country, EVT_CREATE_ARMY, kArmy, {1000, 0, 0});
        CreateLeader(country, kLeader, LEADER_GENERAL);
        ActivateLeader(country, kArmy, kLeader);
        const CLeader* leader = LeaderOf(kLeader);
        ASSERT_NE(leader, nullptr);
        ASSERT_EQ(leader->GetUnit(), UnitOf(kArmy));

        const ObjectId split(kFirstPlayerIdType, 511);
        // Filled here rather than by the Army helper, which has no field for a leader.
        COVArmyEvent event(EVT_CREATE_ARMY, country.GetId());
        auto& payload = event.Payload();
        payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(kLand));
        payload.Set(NewUnitHead::kUnit, split);
        payload.Set(NewUnitHead::kReady, kToday);
        payload.Set(COVArmyEvent::kInfantry, 1000u);
        payload.Set(COVArmyEvent::kLeader, kLeader);
        country.HandleMessage(event);
        ASSERT_NE(UnitOf(split), nullptr);
        // Only the later transfer may move him. If creation did so already, the new army would
        // hold him before that message came.
        EXPECT_EQ(leader->GetUnit(), UnitOf(kArmy));
        EXPECT_TRUE(UnitOf(split)->GetLeaders().IsEmpty());
        // The next pass makes country 1 and the same ids again, so they have to be free.
        DeleteAllCountries();
    }
}

TEST_F(UnitMessagesTest, ConquistadorsAndExplorersBringAColonistUpToSix) {
    CCountry& country = Make(1);
    Army(country, EVT_CREATE_ARMY, kArmy, {1000, 0, 0});
    struct Case {
        uint32_t category;
        float colonists;
        float expected;
    };
    // A conquistador or an explorer adds 1, cut off at 6: 2 becomes 3, 5.5 becomes 6 and 6 stays.
    // A general or an admiral adds nothing.
    const Case cases[] = {{LEADER_GENERAL, 2.0f, 2.0f},      {LEADER_ADMIRAL, 2.0f, 2.0f},
                          {LEADER_CONQUISTADOR, 2.0f, 3.0f}, {LEADER_EXPLORER, 2.0f, 3.0f},
                          {LEADER_EXPLORER, 5.5f, 6.0f},     {LEADER_CONQUISTADOR, 6.0f, 6.0f}};
    uint32_t number = 610;
    for (const Case& c : cases) {
        SCOPED_TRACE(number);
        const ObjectId id{kEntityIdType, ++number};
        CreateLeader(country, id, c.category);
        // Set after the leader is made and just before he is activated, so that the change
        // measured belongs to the activation alone.
        country.m_colonists = c.colonists;
        ActivateLeader(country, kArmy, id);
        EXPECT_FLOAT_EQ(country.m_colonists, c.expected);
    }
}

TEST_F(UnitMessagesTest, ALeaderOfHistoryFinishesTheArmyHeJoins) {
    CCountry& country = Make(1);
    Army(country, EVT_CREATE_ARMY, kArmy, {1000, 0, 0});
    // Making the army queued a finish of its own. It is dropped here, so the later check for an
    // empty queue speaks only of what the activation did.
    g_scheduler.Clear();
    // An id of the leader type also names a slot in the registry, here 42, which the leader takes
    // when made and leaves when killed.
    const ObjectId historical{kLeaderIdType, 42};
    CreateLeader(country, historical, LEADER_GENERAL, "Turenne");
    ASSERT_NE(LeaderOf(historical), nullptr);
    EXPECT_EQ(g_leaderRegistry->GetSlot(42), LeaderOf(historical));
    // The finish runs at once: no unit here takes it, so nothing is queued
    // and the leader is with the army.
    ActivateLeader(country, kArmy, historical);
    EXPECT_EQ(LeaderOf(historical)->GetUnit(), UnitOf(kArmy));
    EXPECT_TRUE(FinishesOf(kArmy).empty());

    // Killed, he leaves his slot.
    KillLeader(country, historical);
    EXPECT_EQ(g_leaderRegistry->GetSlot(42), nullptr);
    EXPECT_EQ(UnitOf(kArmy)->GetLeaders().GetCount(), 0u);
}

TEST_F(UnitMessagesTest, ALeaderIsNotAttachedToAMissingOrForeignUnit) {
    CCountry& country = Make(1);
    CCountry& other = Make(2);
    Army(other, EVT_CREATE_ARMY, kArmy, {1000, 0, 0});
    CreateLeader(country, kLeader, LEADER_GENERAL);
    // An unknown unit, a unit of country 2 and the null id. The order is consumed each time, and
    // the leader stays without a unit in his country's list, where a later order can still find
    // him.
    for (const ObjectId& unit : {ObjectId(kEntityIdType, 999), kArmy, g_nullId}) {
        EXPECT_EQ(ActivateLeader(country, unit, kLeader), EVENT_CONSUMED);
        EXPECT_EQ(LeaderOf(kLeader)->GetUnit(), nullptr);
    }
    EXPECT_EQ(UnitOf(kArmy)->GetLeaders().GetCount(), 0u);
    EXPECT_EQ(country.m_newLeaders.size(), 1u);
    // An unknown leader: nothing at all.
    EXPECT_EQ(ActivateLeader(country, kArmy, ObjectId(kEntityIdType, 999)), EVENT_CONSUMED);
}

TEST_F(UnitMessagesTest, AMonarchIsMadeAndReplacesTheOldOne) {
    CCountry& country = Make(1);
    ASSERT_EQ(CreateMonarch(country, ObjectId(kEntityIdType, 40), "Henri", 6), EVENT_CONSUMED);
    ASSERT_TRUE(country.m_monarch);
    EXPECT_EQ(country.GetRulerName(), "Henri");
    EXPECT_EQ(country.GetMonarchAdm(), 6);
    EXPECT_EQ(country.GetMonarchDip(), 4);
    EXPECT_EQ(country.GetMonarchMil(), 5);
    EXPECT_EQ(country.m_monarch->GetLeader().GetCountry(), &country);

    // Making a monarch puts him on the throne at once, without an activation. The country holds
    // one monarch, so the old one is deleted and his id no longer resolves.
    CreateMonarch(country, ObjectId(kEntityIdType, 41), "Louis", 7);
    EXPECT_EQ(country.GetRulerName(), "Louis");
    // The old one is gone, id and all.
    EXPECT_EQ(ResolveId(ObjectId(kEntityIdType, 40)), nullptr);
}

TEST_F(UnitMessagesTest, AMonarchComesToTheThroneFromTheTableOrAsMade) {
    CCountry& country = Make(1);
    country.m_major = 1;
    g_countryController[1] = 1;
    reader.currentCountry = &country;
    // The table is filled from scenario text. The type 6 written here is the one kLeaderIdType
    // stands for, which is how the activation below finds number 77.
    OpenBlock("monarchs = { historicalmonarch = { id = { type = 6 id = 77 } name = \"Philippe\" "
              "ADM = 8 DIP = 2 MIL = 3 } }");
    ASSERT_EQ(country.m_monarchTable.Read(reader), FIELD_BLOCK_END);
    ASSERT_EQ(country.m_monarchTable.GetMonarchs().size(), 1u);
    CreateMonarch(country, ObjectId(kEntityIdType, 40), "Henri", 6);

    // On the scenario's first day: no notice.
    ASSERT_EQ(ActivateMonarch(country, ObjectId(kLeaderIdType, 77)), EVENT_CONSUMED);
    EXPECT_EQ(country.GetRulerName(), "Philippe");
    EXPECT_EQ(country.GetMonarchAdm(), 8);
    // The activated monarch has left the table for the throne, and Henri, who reigned until then,
    // is deleted with his id.
    EXPECT_TRUE(country.m_monarchTable.GetMonarchs().empty());
    EXPECT_EQ(ResolveId(ObjectId(kEntityIdType, 40)), nullptr);
    EXPECT_TRUE(g_notices.empty());

    // Later the made monarch is activated as it reigns: it stays, and the
    // player hears of it.
    g_gameTimer->currentDate.AddDays(1);
    CreateMonarch(country, ObjectId(kEntityIdType, 41), "Louis", 7);
    // Louis reigns already from being made, so the activation finds the monarch it names on the
    // throne. It must not delete him as the old one; it only announces him.
    ActivateMonarch(country, ObjectId(kEntityIdType, 41));
    ASSERT_TRUE(country.m_monarch);
    EXPECT_EQ(country.GetRulerName(), "Louis");
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 0);
    EXPECT_EQ(g_notices[0].country, 1u);

    // Another machine's country hears "NEWMONOTHER"; an unknown monarch
    // changes nothing.
    g_countryController[1] = 2;
    g_notices.clear();
    ActivateMonarch(country, ObjectId(kEntityIdType, 41));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].type, 8);
    EXPECT_EQ(ActivateMonarch(country, ObjectId(kLeaderIdType, 78)), EVENT_CONSUMED);
    EXPECT_EQ(country.GetRulerName(), "Louis");
}

TEST_F(UnitMessagesTest, TheEmperorsNewMonarchBringsAnElectionOnTheHostAfterTheFirstDay) {
    CCountry& emperor = Make(6);
    Make(3);
    g_globals.emperor = 6;
    struct Case {
        const char* what;
        int32_t days;
        bool client;
        uint32_t emperor;
    };
    // Nobody is a catholic elector: country 3 is elected.
    const Case cases[] = {
        {"first day", 0, false, 6}, {"client", 1, true, 6}, {"host, later", 1, false, 3}};
    uint32_t number = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectId monarch{kEntityIdType, ++number};
        // Emperor and date are set anew for each row, because the last row changes the emperor and
        // each row moves the clock by its own number of days.
        g_globals.emperor = 6;
        g_gameTimer->currentDate = kToday;
        g_gameTimer->currentDate.AddDays(c.days);
        if (c.client)
            BecomeClient();
        CreateMonarch(emperor, monarch, "Rudolf", 5);
        ActivateMonarch(emperor, monarch);
        // The first two rows each fail one condition, the day or the host, and country 6 stays
        // emperor. Only the third meets both, and the election passes the title to country 3.
        EXPECT_EQ(g_globals.emperor, c.emperor);
        // Ends the client state that the second row may have set, so that the third runs as the
        // host again.
        g_netSession = nullptr;
    }
}

} // namespace
