// The unit window's New unit of a guest's player, on two machines of one
// network game over the loopback hub (the Amber Coast, the guest playing
// ENG): the guest's window makes nothing itself, the host carries each new
// unit out and hands it back, and once it arrives the guest's window opens
// the reorganisation with it as the bottom unit, as the host's own does at
// once. A new fleet takes over the selected fleet's date on both machines.
//
// The world is the program's global state, so the machines run one after
// the other: the guest's screen once to send its orders into the hub, then
// the host (no screen), then the guest's screen again, giving the same
// orders and taking the host's messages one at a time.
#include <memory>
#include <vector>

#include "military/server/UnitServer.h"
#include "military/units/UnitList.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TwoMachineGame.h"
#include "tests/TwoSessions.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/units/ArmyWindow.h"

namespace screentest {
namespace {

// What the guest's player presses New unit on.
enum class Beside { Fleet, ArmyAboard, ArmyOnLand };

// The day the selected fleet was last in port, long before the game's
// start, on both machines alike.
const CDate kPortDate(3, 2, 1550);
// The army resting in Dunmere, under an id of a player of neither machine.
const ObjectId kRestingArmy(kFirstPlayerIdType + 9, 1);

class NewUnitGuestWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        SetCountryTagSource(FindCountryTagOfNumber);
        m_guestCountry = static_cast<uint32_t>(FindCountryByTag("ENG"));
        m_hostCountry = static_cast<uint32_t>(FindCountryByTag("FRA"));
        ASSERT_NE(m_guestCountry, 0u);
        ASSERT_NE(m_hostCountry, 0u);
        test::ConnectTwoSessions(m_hub, "New units", m_hostCountry, m_guestCountry, m_host,
                                 m_guest);
        ASSERT_FALSE(HasFatalFailure());
        MainScreenTest::SetUp();
    }

    void TearDown() override {
        if (g_mainScreen)
            MainScreenTest::TearDown();
        else
            test::StopMachineGame();
        g_netSession = nullptr;
        m_guest.reset();
        m_host.reset();
    }

    // The guest's screen joins the session before the scenario starts, so
    // that it draws ids of its own.
    void BeforeScenario() override {
        g_netSession = m_guest.get();
        g_countryController[m_hostCountry] = 2;
    }

    // The host's world, without a screen: the guest's country is a remote
    // player's. Whether it started.
    [[nodiscard]] ::testing::AssertionResult StartHost() const {
        return test::StartMachineGame(m_host.get(), m_hostCountry, m_guestCountry, ScenarioFile());
    }

    // ENG's fleet, the army aboard it and the resting army.
    static CUnit* UnitOfGuest(CCountry& guest, Beside beside) {
        CUnit* found = nullptr;
        guest.m_units.ForEach([&](CUnit* unit) {
            const bool fits = beside == Beside::Fleet        ? unit->IsFleet()
                              : beside == Beside::ArmyAboard ? unit->IsArmy() && UnitCarrier(*unit)
                                                             : unit->GetId() == kRestingArmy;
            if (!found && fits)
                found = unit;
        });
        return found;
    }
    // What both machines give ENG alike: its fleet's date, and an army
    // resting in Dunmere (the scenario's own army is on the march, which
    // may not be reorganised).
    static void Prepare(CCountry& guest) {
        auto* fleet = dynamic_cast<CNavalUnit*>(UnitOfGuest(guest, Beside::Fleet));
        ASSERT_NE(fleet, nullptr);
        fleet->portDate = kPortDate;
        auto* army = new CLandUnit(&guest);
        army->SetId(kRestingArmy);
        army->SetStrength(2, 2000.0f);
        army->SetLocation(kOwnProvince);
        guest.AddUnit(army);
        army->PlaceAtLocation();
    }

    // The guest's player selects the unit and presses its window's
    // Reorganise, which makes a new unit for a unit alone in its place;
    // answers the id the window drew.
    ObjectId PressNewUnit(Beside beside) {
        CUnit* unit = UnitOfGuest(*screen, beside);
        EXPECT_NE(unit, nullptr);
        if (!unit)
            return ObjectId();
        screen->GetSelection().DeselectAll();
        screen->SelectUnit(unit);
        screen->ShowUnitWindow();
        const int32_t window = beside == Beside::Fleet ? WINDOW_NAVY : WINDOW_ARMY;
        EXPECT_EQ(screen->activeWindow, window);
        // Reorganise, with no other unit of the player's there: a new one.
        // (The game frame's layer of interface buttons hands the click to
        // the button.)
        harness.Frame();
        CInterfaceButton& reorganise = screen->Button(15);
        EXPECT_GT(reorganise.GetPosition().x, 0);
        EXPECT_FALSE(reorganise.disabled);
        reorganise.Click();
        // The new unit's message waits to be sent, under the id drawn.
        ObjectId id;
        size_t count = 0;
        for (const uitest::RecordedMessage& sent : harness.Sent()) {
            const COVEventData payload(sent.bytes.data(), sent.bytes.size());
            if (sent.type == EVT_CREATE_ARMY_ON_FLEET) {
                id = ObjectId(
                    static_cast<uint16_t>(payload.Get(COVCreateArmyOnFleetEvent::kValues[0])),
                    payload.Get(COVCreateArmyOnFleetEvent::kValues[1]));
                ++count;
            } else if (sent.type == EVT_CREATE_ARMY || sent.type == EVT_CREATE_FLEET) {
                id = payload.Get(NewUnitHead::kUnit);
                ++count;
            }
        }
        EXPECT_EQ(count, 1u) << "new units asked for";
        test::RunAndSend();
        return id;
    }
    CUnitWindow& Window(Beside beside) {
        return *dynamic_cast<CUnitWindow*>(
            screen->GetInfoWindow(beside == Beside::Fleet ? WINDOW_NAVY : WINDOW_ARMY));
    }

    uint32_t m_guestCountry = 0;
    uint32_t m_hostCountry = 0;
    platform::net::LoopbackHub m_hub;
    std::unique_ptr<CNetSession> m_host;
    std::unique_ptr<CNetSession> m_guest;
};

constexpr Beside kOrders[] = {Beside::Fleet, Beside::ArmyAboard, Beside::ArmyOnLand};

TEST_F(NewUnitGuestWindowTest, TheNewUnitArrivesFromTheHostAndOpensTheReorganisation) {
    // The guest's orders go into the hub; nothing is made before the host
    // carried it out, and the window stays as it was.
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(IsHost());
    Prepare(*screen);
    std::vector<ObjectId> ids;
    for (Beside beside : kOrders) {
        SCOPED_TRACE(static_cast<int>(beside));
        ids.push_back(PressNewUnit(beside));
        EXPECT_EQ(FindUnitById(ids.back()), nullptr) << "made on the guest before the host";
        EXPECT_NE(Window(beside).GetViewMode(), CUnitWindow::VIEW_REORGANISE);
    }
    MainScreenTest::TearDown();

    // The host carries the three out.
    ASSERT_TRUE(StartHost());
    CCountry* guestOnHost = CountryOfNumber(m_guestCountry);
    ASSERT_NE(guestOnHost, nullptr);
    Prepare(*guestOnHost);
    test::EachDataMessage(*m_host, [this](const platform::net::Message& message) {
        m_host->HandleNetworkMessage(message);
        test::RunAndSend();
    });
    for (const ObjectId& id : ids)
        EXPECT_NE(FindUnitById(id), nullptr)
            << "the host did not make {" << id.type << ", " << id.number << "}";
    const auto* hostFleet = dynamic_cast<const CNavalUnit*>(FindUnitById(ids[0]));
    ASSERT_NE(hostFleet, nullptr);
    EXPECT_EQ(hostFleet->portDate.GetDayCount(), kPortDate.GetDayCount());
    test::StopMachineGame();
    // The harness's clock, which the host's game took down with its own.
    g_gameTimer = std::make_unique<CGameTimer>(15);

    // The guest again: the same orders, then the host's messages until each
    // new unit stands; the window shows it as its bottom unit.
    MainScreenTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    Prepare(*screen);
    std::vector<platform::net::Message> fromHost;
    test::EachDataMessage(*m_guest, [&fromHost](const platform::net::Message& message) {
        fromHost.push_back(message);
    });
    size_t next = 0;
    for (size_t i = 0; i < std::size(kOrders); ++i) {
        const Beside beside = kOrders[i];
        SCOPED_TRACE(static_cast<int>(beside));
        ASSERT_EQ(PressNewUnit(beside), ids[i]);
        EXPECT_NE(Window(beside).GetViewMode(), CUnitWindow::VIEW_REORGANISE);
        while (!FindUnitById(ids[i]) && next < fromHost.size()) {
            m_guest->HandleNetworkMessage(fromHost[next++]);
            test::RunAndSend();
        }
        ASSERT_NE(FindUnitById(ids[i]), nullptr) << "the host's messages brought no new unit";
        harness.Frame();
        EXPECT_EQ(screen->activeWindow, beside == Beside::Fleet ? WINDOW_NAVY : WINDOW_ARMY);
        CUnitWindow& window = Window(beside);
        EXPECT_EQ(window.GetViewMode(), CUnitWindow::VIEW_REORGANISE);
        ASSERT_NE(window.GetBottomPanel(), nullptr);
        EXPECT_EQ(window.GetBottomPanel()->GetUnit()->GetId(), ids[i]);
    }
    const auto* guestFleet = dynamic_cast<const CNavalUnit*>(FindUnitById(ids[0]));
    ASSERT_NE(guestFleet, nullptr);
    EXPECT_EQ(guestFleet->portDate.GetDayCount(), kPortDate.GetDayCount());
}

} // namespace
} // namespace screentest
