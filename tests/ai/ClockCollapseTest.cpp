// A country the rebels hold breaks up, and the nation whose lands they hold
// rises again, when the game's own clock brings the month: the host's clock
// turns the timer's ticks into day messages, the game server moves the
// calendar, the month's message reaches every country (each on the
// computer) through the broadcast, and the host's revolt check runs once
// the day message is done. No step of the month is called by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "tests/RebelHeldCountry.h"
#include "tests/ai/DemoWorldFixture.h"
#include "world/CountryDefinition.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int32_t kRebels = 98;

class ClockCollapseTest : public test::DemoWorldTest {
protected:
    // One day as the running game plays it: the timer thread counts a
    // day's ticks of the running clock, the frame's clock update turns
    // them into the host's day message, the frame runs what is due, sends
    // and ends with the tick loop.
    static void PlayDayThroughTheClock() {
        CGameTimer& clock = *g_gameTimer;
        clock.interrupts += clock.ticksPerDay;
        clock.gameTicks += clock.ticksPerDay;
        clock.Update();
        g_scheduler.RunDue();
        g_scheduler.FlushSend();
        RunTickLoop();
    }
};

TEST_F(ClockCollapseTest, TheClocksMonthBreaksUpACountryTheRebelsHoldAndANationRises) {
    g_scenario = std::make_unique<CScenario>("scenarios\\world_1492.ovg", 7);
    ASSERT_EQ(g_gameStarted, 1);
    g_scheduler.RunDue();
    g_scheduler.FlushSend();
    // To the first day of the next month, the clock's own way.
    const CDate start = g_gameTimer->GetDate();
    for (int day = 0; day < 31 && (day == 0 || g_gameTimer->GetDate().day != 0); ++day)
        PlayDayThroughTheClock();
    ASSERT_EQ(g_gameTimer->GetDate().day, 0);
    ASSERT_TRUE(g_gameTimer->GetDate().IsAfter(start)) << "the clock did not move";

    // A country the rebels hold whole, with a nation to rise on its first
    // province.
    const test::RebelHeldCountry held = test::TakeACountryForTheRebels();
    ASSERT_NE(held.country, nullptr);
    CCountry* country = held.country;
    const uint32_t nation = held.nation;
    const std::vector<int32_t>& provinces = held.provinces;
    const int32_t rising = held.rising;
    ASSERT_EQ(GetProvince(provinces.back())->GetControllerNumber(), kRebels);

    // The days of the month go by without the check: it is the month's.
    const int32_t month = g_gameTimer->GetDate().month;
    int32_t days = 0;
    while (g_gameTimer->GetDate().month == month && days < 31) {
        ASSERT_EQ(CountryOfNumber(nation), nullptr)
            << "the nation rose before the month turned, on day " << days;
        PlayDayThroughTheClock();
        ++days;
    }
    ASSERT_NE(g_gameTimer->GetDate().month, month) << "the clock did not bring the month";
    EXPECT_EQ(days, 30);

    const CCountry* risen = CountryOfNumber(nation);
    ASSERT_NE(risen, nullptr) << "the nation did not rise; the rebels hold "
                              << country->CountRebelProvinces() << " of " << country->GetTag();
    EXPECT_EQ(GetProvince(rising)->GetOwnerNumber(), static_cast<int32_t>(nation));
    // Broken up: the rebels hold nothing of what it keeps.
    const int32_t self = static_cast<int32_t>(country->GetNumber());
    int32_t kept = 0;
    for (int32_t id : provinces)
        if (GetProvince(id)->GetOwnerNumber() == self) {
            ++kept;
            EXPECT_EQ(GetProvince(id)->GetControllerNumber(), self) << id;
        }
    EXPECT_GT(kept, 0);
    EXPECT_EQ(country->CountRebelProvinces(), 0);
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

} // namespace
