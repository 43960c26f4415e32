// The unit window's New unit of a guest's player, on two machines of one
// network game (host and client over the loopback hub, the generated world
// of 1492): an empty army where the player's army stands, and an empty army
// aboard the player's fleet. The host carries each out and hands it back;
// a month later both machines hold the new units under the ids the client
// drew, and the same world. A New unit whose army is gone by the time the
// host carries it out (the player disbanded every army of the province
// just before, and the host carried the disbands out first) is refused by
// the host, and the client's player is told why; both worlds stay the
// same.
//
// The world is the program's own global state, so the machines run one
// after the other: the client's first day once to send its orders into the
// hub, then the host's days, then the client's whole game again, sending
// the same orders and following the host's messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "military/server/UnitServer.h"
#include "military/server/WindowRules.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int kHostLateDays = 10;

using test::NextDay;
using test::RunAndSend;
using test::SavedGame;

// The country's first army on land and first fleet; null for none.
CLandUnit* FirstArmy(CCountry& country) {
    CLandUnit* found = nullptr;
    country.m_units.ForEach([&found](CUnit* unit) {
        if (!found && unit && unit->IsArmy() && !UnitCarrier(*unit))
            found = static_cast<CLandUnit*>(unit);
    });
    return found;
}
CNavalUnit* FirstFleet(CCountry& country) {
    CNavalUnit* found = nullptr;
    country.m_units.ForEach([&found](CUnit* unit) {
        if (!found && unit && unit->IsFleet())
            found = static_cast<CNavalUnit*>(unit);
    });
    return found;
}

// What the client's player orders on its first day.
enum class Order {
    OnLand,    // New unit with its army selected
    Aboard,    // New unit with its army aboard its fleet selected
    NoneThere, // New unit just after disbanding its armies in the province
};

class NewUnitTwoMachinesTest : public test::TwoMachineGame<::testing::TestWithParam<Order>> {
protected:
    void SetUp() override {
        UseDemoWorld();
        // The client plays the first country with an army and a fleet.
        ASSERT_TRUE(StartGame(nullptr));
        for (CCountry* country : g_countries)
            if (country && country->GetNumber() >= 2 && FirstArmy(*country) &&
                FirstFleet(*country)) {
                m_clientCountry = country->GetNumber();
                break;
            }
        StopGame();
        ASSERT_NE(m_clientCountry, 0u) << "no country with an army and a fleet";
        test::ConnectTwoSessions(m_hub, "New units", kHostCountry, m_clientCountry, m_host,
                                 m_client);
        ASSERT_FALSE(HasFatalFailure());
        ResetRefusedEventLog();
    }

    void TearDown() override {
        StopGame();
        LeaveMachines();
        ResetRefusedEventLog();
    }

    [[nodiscard]] ::testing::AssertionResult StartGame(CNetSession* session) const {
        return test::StartMachineGame(session, kHostCountry, m_clientCountry);
    }

    static void StopGame() { test::StopMachineGame(); }

    // What both machines' tests give the client's country alike: its army
    // aboard its fleet, for the order from aboard.
    void Prepare() {
        CCountry* client = CountryOfNumber(m_clientCountry);
        ASSERT_NE(client, nullptr);
        if (GetParam() == Order::Aboard)
            FirstFleet(*client)->LoadArmy(FirstArmy(*client));
    }

    // The client's player's New unit, as the unit window makes it: the
    // message for the selected unit, asked of the window's check, executed
    // and sent. Answers the new unit's id.
    ObjectId ClientOrders() {
        CCountry* client = CountryOfNumber(m_clientCountry);
        CUnit* selected = nullptr;
        client->m_units.ForEach([&selected](CUnit* unit) {
            if (!selected && unit && unit->IsArmy())
                selected = unit;
        });
        EXPECT_NE(selected, nullptr);
        if (!selected)
            return ObjectId();
        const ObjectId id = NewObjectId();
        std::unique_ptr<COVEvent> event = NewUnitMessage(*selected, id);
        EXPECT_NE(event, nullptr);
        if (GetParam() == Order::Aboard) {
            EXPECT_EQ(event->GetType(), EVT_CREATE_ARMY_ON_FLEET);
        } else {
            EXPECT_EQ(event->GetType(), EVT_CREATE_ARMY);
        }
        EXPECT_EQ(NewUnitFault(event->Payload(), *client), nullptr);
        if (GetParam() == Order::NoneThere) {
            // The player disbanded every army of the country in the
            // province the moment before: the orders leave first, and the
            // armies stand here until the host's answer comes back, so the
            // window still offers New unit.
            std::vector<ObjectId> camp;
            client->m_units.ForEach([&](CUnit* unit) {
                if (unit && unit->IsArmy() && !UnitCarrier(*unit) &&
                    unit->GetLocation() == selected->GetLocation())
                    camp.push_back(unit->GetId());
            });
            for (const ObjectId& army : camp)
                SendDisbandUnit(army);
            RunAndSend();
            EXPECT_EQ(NewUnitFault(event->Payload(), *client), nullptr);
        }
        ExecuteAndSendEvent(std::move(event));
        RunAndSend();
        return id;
    }

    static constexpr uint32_t kHostCountry = 1;
    uint32_t m_clientCountry = 0;
    test::BoxRecorder m_boxes;
};

TEST_P(NewUnitTwoMachinesTest, TheNewUnitStandsOnBothMachinesOrThePlayerIsTold) {
    const bool made = GetParam() != Order::NoneThere;
    // The client's first day: its order goes into the hub. Nothing is made
    // on the client before the host carried it out.
    ASSERT_TRUE(StartGame(m_client.get()));
    Prepare();
    const ObjectId id = ClientOrders();
    EXPECT_EQ(FindUnitById(id), nullptr) << "made on the client before the host";
    StopGame();

    // The host: some days, then the client's order, then a month.
    ASSERT_TRUE(StartGame(m_host.get()));
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    Prepare();
    for (int day = 0; day < kHostLateDays; ++day)
        NextDay();
    TakeClientOrders();
    const CUnit* onHost = FindUnitById(id);
    EXPECT_EQ(onHost != nullptr, made) << m_dir.ReadFile("log.txt");
    if (onHost && GetParam() == Order::Aboard) {
        EXPECT_NE(UnitCarrier(*onHost), nullptr) << "the new army is not aboard";
    }
    const CDate end = test::PlayMonth();
    const std::string hostText = SavedGame();
    StopGame();

    // The client: the same first day and order, then every message of the
    // host in the order it arrived.
    ASSERT_TRUE(StartGame(m_client.get()));
    FollowOnClient(hostStart);
    Prepare();
    EXPECT_EQ(ClientOrders(), id);
    const int told = FollowHostCountingLines();
    EXPECT_EQ(told, made ? 0 : 1) << "told lines";
    EXPECT_EQ(FindUnitById(id) != nullptr, made);
    EXPECT_EQ(g_gameTimer->GetDate(), end);
    ExpectHostsGame(hostText, "newunit");
}

INSTANTIATE_TEST_SUITE_P(Orders, NewUnitTwoMachinesTest,
                         ::testing::Values(Order::OnLand, Order::Aboard, Order::NoneThere),
                         [](const ::testing::TestParamInfo<Order>& info) {
                             switch (info.param) {
                             case Order::OnLand:
                                 return std::string("OnLand");
                             case Order::Aboard:
                                 return std::string("AboardAFleet");
                             default:
                                 return std::string("WhereNoArmyStands");
                             }
                         });

} // namespace
