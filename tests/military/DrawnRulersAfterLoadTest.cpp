// The rulers of a loaded game end their reigns as they would have in the
// game that was saved. In "The Known World 1492" Denmark and Sweden start
// with rulers the game draws, Castile with the queen the scenario names and
// her heirs in its table. On the second day Denmark's ruler is succeeded by
// one drawn in play; each of the three reigns is made to end three days
// later and the game is saved as the program saves it. Read back, alone and
// with a guest who plays Denmark: the rulers the game drew are succeeded by
// new drawn ones on the day their reigns end, the host alone posting the
// requests and the guest taking the successor from it; the named queen
// reigns on until her heir, as a named reign does in a game never saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/Monarch.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/Scenario.h"

namespace {

constexpr const char* kSave = "scenarios\\save games\\drawn_rulers.ovg";
// The days from the save to the end of the three reigns.
constexpr int kDaysLeft = 3;

// How a country's reigning ruler came to the throne, and whether the game
// draws a successor when the reign ends.
struct Case {
    const char* tag;
    const char* ruler;
    bool succeeded;
};

const Case kCases[] = {
    {"DAN", "drawn in play", true},
    {"SWE", "drawn at the start", true},
    {"SPA", "named by the scenario, heirs in its table", false},
};

// A reigning ruler as the saved game holds it.
struct Ruler {
    ObjectId id;
    std::string name;
    CDate end;
};

CCountry& CountryOfTag(const char* tag) {
    CCountry* country = CountryOfNumber(static_cast<uint32_t>(FindCountryByTag(tag)));
    EXPECT_NE(country, nullptr) << tag;
    return *country;
}

const CMonarch* ReignOf(const char* tag) {
    return CountryOfTag(tag).m_monarch.get();
}

// The replacement requests waiting in the queue: the monarch each names,
// with its due day.
std::map<std::pair<uint16_t, uint32_t>, int32_t> WaitingReplacements() {
    std::map<std::pair<uint16_t, uint32_t>, int32_t> waiting;
    g_scheduler.ForEachEvent([&waiting](COVEvent* event) {
        if (event->GetType() != EVT_REQUEST_REPLACEMENT_MONARCH)
            return;
        const ObjectId id = event->Payload().Get(ReplacementMonarchPayload::kMonarch);
        waiting[{id.type, id.number}] = event->GetDueDate().GetDayCount();
    });
    return waiting;
}

class DrawnRulersAfterLoad : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        UseDemoWorld();
        m_england = static_cast<uint32_t>(FindCountryByTag("ENG"));
        m_denmark = static_cast<uint32_t>(FindCountryByTag("DAN"));
        test::ConnectTwoSessions(m_hub, "Drawn rulers", m_england, m_denmark, m_host, m_client);
        ASSERT_FALSE(HasFatalFailure());
        std::filesystem::create_directories(m_dir.Path() / "scenarios" / "save games");
    }

    void TearDown() override {
        StopGame();
        LeaveMachines();
    }

    [[nodiscard]] ::testing::AssertionResult Start(CNetSession* session, const char* file) {
        return test::StartMachineGame(session, m_england, m_denmark, file);
    }

    static void StopGame() {
        g_scenario.reset();
        test::StopMachineGame();
    }

    // The game played alone from its start: on the second day Denmark's
    // ruler is succeeded by one the game draws, every case's reign is made
    // to end three days on and the game is saved. Answers the rulers saved.
    std::map<std::string, Ruler> SaveWhileDrawnRulersReign() {
        std::map<std::string, Ruler> saved;
        if (const ::testing::AssertionResult started = Start(nullptr, test::kWorld1492); !started) {
            ADD_FAILURE() << started.message();
            return saved;
        }
        test::NextDay();
        EXPECT_TRUE(ReignOf("DAN") && IsSharedRandomMonarch(*ReignOf("DAN")));
        CreateRandomMonarch(CountryOfTag("DAN"));
        CDate end = g_gameTimer->GetDate();
        end.AddDays(kDaysLeft);
        for (const Case& c : kCases) {
            CCountry& country = CountryOfTag(c.tag);
            EXPECT_NE(country.m_monarch, nullptr) << c.tag;
            if (!country.m_monarch)
                continue;
            CLeader& leader = country.m_monarch->GetLeader();
            EXPECT_FALSE(country.m_monarch->IsHistorical()) << c.tag;
            leader.endDate = end;
            saved[c.tag] = {leader.GetId(), leader.GetName(), end};
        }
        EXPECT_FALSE(IsSharedRandomMonarch(*ReignOf("DAN"))) << "drawn in play";
        EXPECT_TRUE(IsSharedRandomMonarch(*ReignOf("SWE"))) << "drawn at the start";
        EXPECT_FALSE(CountryOfTag("SPA").m_monarchTable.IsEmpty()) << "Castile's heirs";
        g_scenario->RequestNormalSave(kSave);
        g_scenario->ProcessRequests();
        StopGame();
        return saved;
    }

    // The loaded game's host plays to the day after the reigns' end: each
    // ruler reigns to the day before its end; on that day a drawn ruler is
    // succeeded by a new drawn one, a named one reigns on. Answers the
    // reigning rulers at the end.
    static std::map<std::string, Ruler> PlayPastTheReigns(const std::map<std::string, Ruler>& saved,
                                                          const char* where) {
        const int32_t last = saved.begin()->second.end.GetDayCount();
        for (;;) {
            const int32_t today = g_gameTimer->GetDate().GetDayCount();
            for (const Case& c : kCases) {
                SCOPED_TRACE(std::string(where) + ": " + c.tag + ", " + c.ruler + ", day " +
                             std::to_string(today - last) + " from the reign's end");
                const CMonarch* reign = ReignOf(c.tag);
                if (!reign) {
                    ADD_FAILURE() << "no ruler";
                    continue;
                }
                const CLeader& leader = reign->GetLeader();
                if (today < last || !c.succeeded) {
                    EXPECT_EQ(leader.GetId(), saved.at(c.tag).id);
                    continue;
                }
                EXPECT_NE(leader.GetId(), saved.at(c.tag).id) << "reigns past its end";
                EXPECT_FALSE(reign->IsHistorical());
                EXPECT_EQ(leader.startDate.GetDayCount(), last) << "crowned another day";
                EXPECT_GT(leader.endDate.GetDayCount(), today);
            }
            if (today > last)
                break;
            test::NextDay();
        }
        std::map<std::string, Ruler> now;
        for (const Case& c : kCases)
            if (const CMonarch* reign = ReignOf(c.tag))
                now[c.tag] = {reign->GetId(), reign->GetLeader().GetName(),
                              reign->GetLeader().endDate};
        return now;
    }

    uint32_t m_england = 0;
    uint32_t m_denmark = 0;
};

TEST_F(DrawnRulersAfterLoad, TheRulersTheGameDrewAreSucceededWhenTheirReignsEnd) {
    const std::map<std::string, Ruler> saved = SaveWhileDrawnRulersReign();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(saved.size(), std::size(kCases));

    ASSERT_TRUE(Start(nullptr, kSave));
    for (const Case& c : kCases)
        ASSERT_EQ(ReignOf(c.tag)->GetId(), saved.at(c.tag).id) << c.tag << " as saved";
    PlayPastTheReigns(saved, "alone");
}

TEST_F(DrawnRulersAfterLoad, TheHostPostsTheSuccessionsAndTheGuestTakesThem) {
    const std::map<std::string, Ruler> saved = SaveWhileDrawnRulersReign();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(saved.size(), std::size(kCases));
    const int32_t end = saved.begin()->second.end.GetDayCount();

    // The host: a request waits for each drawn ruler's last day.
    ASSERT_TRUE(Start(m_host.get(), kSave));
    const auto waiting = WaitingReplacements();
    for (const Case& c : kCases) {
        const ObjectId id = saved.at(c.tag).id;
        const auto found = waiting.find({id.type, id.number});
        if (c.succeeded) {
            ASSERT_NE(found, waiting.end()) << c.tag << ", " << c.ruler;
            EXPECT_EQ(found->second, end) << c.tag;
        } else {
            EXPECT_EQ(found, waiting.end()) << c.tag << ", " << c.ruler;
        }
    }
    const std::map<std::string, Ruler> onHost = PlayPastTheReigns(saved, "host");
    StopGame();

    // The guest posts no request of its own; the host's successors reign.
    ASSERT_TRUE(Start(m_client.get(), kSave));
    EXPECT_TRUE(WaitingReplacements().empty()) << "the guest posted a request";
    FollowHost();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        const CMonarch* reign = ReignOf(c.tag);
        ASSERT_NE(reign, nullptr);
        EXPECT_EQ(reign->GetId(), onHost.at(c.tag).id);
        EXPECT_EQ(reign->GetLeader().GetName(), onHost.at(c.tag).name);
        EXPECT_EQ(reign->GetLeader().endDate.GetDayCount(), onHost.at(c.tag).end.GetDayCount());
    }
}

} // namespace
