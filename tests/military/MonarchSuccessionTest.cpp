// The rulers of the demo world's scenarios follow one another until each
// scenario's end. A monarch the scenario names reigns until an heir of its
// country's table takes the throne on the heir's start date; a monarch the
// game drew is replaced at the end of its reign. Each scenario is started
// with the game's own start-up and its calendar taken a season at a time to
// its end, what falls due on the way run: nobody reigns past the end of the
// reign, and the named rulers are followed by others.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "military/units/Leader.h"
#include "military/units/Monarch.h"
#include "net/Scheduler.h"
#include "tests/DemoGameState.h"
#include "tests/TestSupport.h"
#include "world/Globals.h"
#include "world/Scenario.h"

namespace {

class MonarchSuccessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BuildKeywordIndex();
        s_dir = new test::ScopedGameDir;
        test::CopyDemoWorld(s_dir->Path());
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { test::BeginDemoGame(); }
    void TearDown() override { test::EndDemoGame(m_scenario); }

    std::unique_ptr<CScenario> m_scenario;
    static test::ScopedGameDir* s_dir;
};

test::ScopedGameDir* MonarchSuccessionTest::s_dir = nullptr;

std::string DateText(const CDate& date) {
    return std::to_string(date.year) + "-" + std::to_string(date.month + 1) + "-" +
           std::to_string(date.day + 1);
}

TEST_F(MonarchSuccessionTest, EveryReignEndsInASuccessionUntilTheScenariosEnd) {
    // Each scenario with the countries whose first ruler it names.
    const std::map<std::string, std::set<std::string>> kScenarios = {
        {"scenarios\\amber_coast.ovg", {"ENG"}},
        {"scenarios\\yarrow_fair.ovg", {"ENG"}},
        {"scenarios\\frost_marches.ovg", {}},
        {"scenarios\\sworn_crowns.ovg", {}},
        {"scenarios\\world_1492.ovg",
         {"SPA", "POR", "ENG", "FRA", "HAB", "TUR", "RUS", "VEN", "CHI"}},
    };
    for (const auto& [file, named] : kScenarios) {
        SCOPED_TRACE(file);
        test::EndDemoGame(m_scenario);
        test::BeginDemoGame();
        m_scenario = std::make_unique<CScenario>(file, 7);
        ASSERT_EQ(g_gameStarted, 1);
        g_gameTimer->SetDate(g_globals.startDate);
        g_scheduler.RunDue();

        // The names each country's throne has seen, and the first ruler
        // of each country found reigning past the reign's end.
        std::map<std::string, std::set<std::string>> rulers;
        std::map<std::string, std::string> overstayed;
        const CDate end = g_globals.endDate;
        for (CDate today = g_globals.startDate; !today.IsAfter(end); today.AddMonths(3)) {
            g_gameTimer->SetDate(today);
            g_scheduler.RunDue();
            for (CCountry* country : g_countries) {
                if (!country || !country->m_monarch)
                    continue;
                const CLeader& ruler = country->m_monarch->GetLeader();
                rulers[country->GetTag()].insert(ruler.GetName().Bytes());
                // The heir is crowned the day after the reign ends.
                CDate succession = ruler.endDate;
                succession.AddDays(1);
                if (today.IsAfter(succession))
                    overstayed.emplace(country->GetTag(), ruler.GetName().Bytes() + " on " +
                                                              DateText(today) + ", reign ended " +
                                                              DateText(ruler.endDate));
            }
        }
        for (const auto& [tag, ruler] : overstayed)
            ADD_FAILURE() << tag << ": " << ruler;
        for (const std::string& tag : named)
            EXPECT_GE(rulers[tag].size(), 3u) << tag << " kept its rulers";
    }
}

} // namespace
