// A guest's requests that the host refuses, on two machines of one network
// game (host and client over the loopback hub, the generated world's known
// world of 1492). The client's player levies a war tax, sends a colonist and
// orders twenty armies on the first day; the host hears of them forty days
// later, when its world refuses the tax (no war), the colonist (its arrival
// no longer what the host's calendar brings) and all but the armies the
// client's men raise. A month later both machines hold the same world: the
// client carried out only what the host carried out and handed back, on the
// host's day, with the host's outcome.
//
// The world is the program's own global state, so the machines run one
// after the other: the client's first day once to send its requests into the
// hub, then the host's days, then the client's whole game again, sending
// the same requests and following the host's messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/BuildingCosts.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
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

constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;
constexpr int kArmies = 20;
constexpr int kHostLateDays = 40;

using test::NextDay;
using test::RunAndSend;
using test::SavedGame;

class RefusedRequestsTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Refused requests", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
        ResetRefusedEventLog();
    }

    void TearDown() override {
        g_buildingCostClasses[kClientCountry] = m_costs;
        StopGame();
        LeaveMachines();
        ResetRefusedEventLog();
    }

    // The scenario as the machine starts it; whether it started.
    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession& session) {
        return test::StartMachineGame(&session, kHostCountry, kClientCountry);
    }

    // The client's country also raises every kind of unit (the table of
    // cost classes is not read here).
    void GiveTheClientsCountryItsMeans() {
        CCountry* client = CountryOfNumber(kClientCountry);
        client->m_treasury = 5000.0f;
        client->m_colonists = 5.0f;
        client->m_manpower = 3.0f;
        g_buildingCostClasses[kClientCountry].fill(1);
    }

    static void StopGame() { test::StopMachineGame(); }

    // The client's player's orders of the first day, through its country's
    // senders as its windows call them: a war tax, a colonist to the first
    // province its window offers one, twenty armies of a thousand men in
    // the first province its window lets it raise them, ready in two months.
    static void ClientOrders() {
        CCountry* client = CountryOfNumber(kClientCountry);
        int32_t province = 0;
        int32_t barracks = 0;
        for (int32_t id = 1; id < kProvinceSlots; ++id) {
            if (!province && client->CanSendColonist(id))
                province = id;
            if (!barracks && client->CanRecruitLandUnits(id, 1000, 0, 0))
                barracks = id;
        }
        ASSERT_NE(province, 0);
        ASSERT_NE(barracks, 0);
        client->SendExceptionalTaxes();
        client->SendColonist(static_cast<uint32_t>(province));
        CDate ready = g_gameTimer->GetDate();
        ready.AddMonths(2);
        for (int i = 0; i < kArmies; ++i)
            client->SendBuildArmy(static_cast<uint32_t>(barracks), 1000, 0, 0, ready);
        RunAndSend();
    }

    test::BoxRecorder m_boxes;
    std::array<uint32_t, BUILD_KINDS> m_costs = g_buildingCostClasses[kClientCountry];
};

TEST_F(RefusedRequestsTwoMachinesTest, TheClientHoldsTheHostsWorldAfterTheHostRefusedItsOrders) {
    // The client's first day: its orders go into the hub.
    ASSERT_TRUE(StartGame(*m_client));
    GiveTheClientsCountryItsMeans();
    ClientOrders();
    StopGame();

    // The host: forty days, then the client's orders, then a month.
    ASSERT_TRUE(StartGame(*m_host));
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    GiveTheClientsCountryItsMeans();
    for (int day = 0; day < kHostLateDays; ++day)
        NextDay();
    CCountry* client = CountryOfNumber(kClientCountry);
    ASSERT_FALSE(client->CanLevyWarTax());
    const int32_t taxMonths = client->m_warTaxMonths;
    const float colonists = client->m_colonists;
    const float men = client->m_manpower;
    EXPECT_GE(TakeClientOrders(), kArmies + 2);
    EXPECT_EQ(client->m_warTaxMonths, taxMonths) << "the war tax was levied";
    EXPECT_EQ(client->m_colonists, colonists) << "the colonist left";
    const long raised = std::lround(men - client->m_manpower);
    EXPECT_GE(raised, 1) << m_dir.ReadFile("log.txt");
    EXPECT_LE(raised, 3);
    const std::string log = m_dir.ReadFile("log.txt");
    for (const char* refused :
         {"_COVEVT_EXCEPTIONAL_TAXES_", "_COVEVT_SEND_COLONIST_", "_COVEVT_BUILD_ARMY_"})
        EXPECT_NE(log.find(refused), std::string::npos) << refused << " not refused\n" << log;
    const CDate end = test::PlayMonth();
    const std::string hostText = SavedGame();
    StopGame();

    // The client: the same first day and orders, then every message of the
    // host in the order it arrived.
    ASSERT_TRUE(StartGame(*m_client));
    FollowOnClient(hostStart);
    GiveTheClientsCountryItsMeans();
    ClientOrders();
    const int lines = FollowHostCountingLines();
    EXPECT_GE(lines, 3) << "the client was not told of the refusals";
    EXPECT_EQ(g_gameTimer->GetDate(), end);
    ExpectHostsGame(hostText, "refused");
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

} // namespace
