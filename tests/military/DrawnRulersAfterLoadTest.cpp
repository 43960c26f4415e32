// The rulers of a loaded game end their reigns as they would have in the
// game that was saved. In "The Known World 1492" Denmark and Sweden start
// with rulers the game draws, Castile, Portugal and France with rulers the
// scenario names, Castile and France with their heirs in their tables; the
// game is played on a copy of the scenario that leaves Portugal's table
// empty, a named ruler without heirs. On the second day Denmark's ruler is
// succeeded by one drawn in play, and so is France's while its heirs are
// still to come; each reign is made to end three days later and the game is
// saved as the program saves it. The game that goes on unbroken and the
// game read back, alone and with a guest who plays Denmark, end the same
// reigns: the rulers the game drew are succeeded by new drawn ones on the
// day their reigns end, the host alone posting the requests and the guest
// taking the successor from it; the named rulers reign on, until an heir
// where they have one. A save written before saves said which rulers the
// game drew loads as such saves did: the rulers are told from the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The scenario played: "The Known World 1492" with Portugal's table of
// heirs emptied.
constexpr const char* kWorld = "scenarios\\world_no_heirs.ovg";

// How a country's reigning ruler came to the throne, whether the game draws
// a successor when the reign ends, and whether a save that does not say
// which rulers the game drew (one written before saves said it) had it
// drawn one: such a save told the rulers apart by the heirs to come.
struct Case {
    const char* tag;
    const char* ruler;
    bool succeeded;
    bool succeededFromOlderSave;
};

const Case kCases[] = {
    {"DAN", "drawn in play", true, true},
    {"SWE", "drawn at the start", true, true},
    {"SPA", "named by the scenario, heirs in its table", false, false},
    {"POR", "named by the scenario, no heirs", false, true},
    {"FRA", "drawn in play, heirs still to come", true, false},
};

// A reigning ruler as the saved game holds it.
struct Ruler {
    ObjectId id;
    std::string name;
    CDate end;
    std::optional<bool> drawn;
};

// The scenario's text with the country's table of heirs emptied.
std::string WithoutHeirs(std::string scenario, const std::string& tag) {
    const size_t country = scenario.find("    tag = " + tag + "\r\n");
    const size_t table = scenario.find("monarchtable = {", country);
    EXPECT_NE(country, std::string::npos) << tag;
    EXPECT_LT(table, scenario.find("    tag = ", country + 1)) << tag;
    if (table == std::string::npos)
        return scenario;
    const size_t first = scenario.find('{', table) + 1;
    size_t at = first;
    for (int depth = 1; at < scenario.size() && depth > 0; ++at)
        depth += scenario[at] == '{' ? 1 : scenario[at] == '}' ? -1 : 0;
    scenario.erase(first, at - 1 - first);
    return scenario;
}

// The saved game as a save written before saves said which rulers the game
// drew: without its "drawn" lines.
std::string WithoutDrawnMarks(const std::string& saved) {
    std::string older;
    size_t start = 0;
    for (size_t end; start < saved.size(); start = end + 1) {
        end = saved.find('\n', start);
        if (end == std::string::npos)
            end = saved.size();
        const std::string_view line(saved.data() + start, end - start);
        if (line.find("drawn = ") == std::string_view::npos)
            older.append(line).append(end < saved.size() ? "\n" : "");
    }
    return older;
}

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
        m_dir.WriteFile("scenarios/world_no_heirs.ovg",
                        WithoutHeirs(m_dir.ReadFile("scenarios/world_1492.ovg"), "POR"));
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
    // and France's rulers are succeeded by ones the game draws, every
    // case's reign is made to end three days on and the game is saved; the
    // game goes on unbroken past the reigns' end. Answers the rulers saved.
    std::map<std::string, Ruler> SaveWhileDrawnRulersReign() {
        std::map<std::string, Ruler> saved;
        if (const ::testing::AssertionResult started = Start(nullptr, kWorld); !started) {
            ADD_FAILURE() << started.message();
            return saved;
        }
        test::NextDay();
        EXPECT_TRUE(ReignOf("DAN") && IsSharedRandomMonarch(*ReignOf("DAN")));
        EXPECT_TRUE(CountryOfTag("POR").m_monarchTable.IsEmpty()) << "Portugal's heirs";
        CreateRandomMonarch(CountryOfTag("DAN"));
        CreateRandomMonarch(CountryOfTag("FRA"));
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
            // A drawn reign's end is asked for anew, as its making asks.
            if (country.m_monarch->drawn.value_or(false))
                ScheduleMonarchReplacement(country, *country.m_monarch);
            saved[c.tag] = {leader.GetId(), leader.GetName().Bytes(), end,
                            country.m_monarch->drawn};
        }
        EXPECT_FALSE(IsSharedRandomMonarch(*ReignOf("DAN"))) << "drawn in play";
        EXPECT_TRUE(IsSharedRandomMonarch(*ReignOf("SWE"))) << "drawn at the start";
        for (const char* tag : {"SPA", "FRA"})
            EXPECT_FALSE(CountryOfTag(tag).m_monarchTable.IsEmpty()) << tag << "'s heirs";
        g_scenario->RequestNormalSave(kSave);
        g_scenario->ProcessRequests();
        PlayPastTheReigns(saved, "unbroken", &Case::succeeded);
        StopGame();
        return saved;
    }

    // The game's host plays to the day after the reigns' end: each ruler
    // reigns to the day before its end; on that day a ruler the case has
    // succeeded is succeeded by a new drawn one, any other reigns on.
    // Answers the reigning rulers at the end.
    static std::map<std::string, Ruler> PlayPastTheReigns(const std::map<std::string, Ruler>& saved,
                                                          const char* where,
                                                          bool Case::*succeeded) {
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
                if (today < last || !(c.*succeeded)) {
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
                now[c.tag] = {reign->GetId(), reign->GetLeader().GetName().Bytes(),
                              reign->GetLeader().endDate, reign->drawn};
        return now;
    }

    // The saved game loaded alone: each ruler reigns as saved, taken for a
    // drawn one where the case has it succeeded, and the game is played
    // past the reigns' end.
    void LoadAlonePastTheReigns(const std::map<std::string, Ruler>& saved, const char* file,
                                const char* where, bool Case::*succeeded) {
        ASSERT_TRUE(Start(nullptr, file));
        for (const Case& c : kCases) {
            ASSERT_EQ(ReignOf(c.tag)->GetId(), saved.at(c.tag).id) << c.tag << " as saved";
            EXPECT_EQ(ReignOf(c.tag)->drawn, std::optional<bool>(c.*succeeded)) << c.tag;
        }
        PlayPastTheReigns(saved, where, succeeded);
    }

    uint32_t m_england = 0;
    uint32_t m_denmark = 0;
};

TEST_F(DrawnRulersAfterLoad, TheRulersTheGameDrewAreSucceededWhenTheirReignsEnd) {
    const std::map<std::string, Ruler> saved = SaveWhileDrawnRulersReign();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(saved.size(), std::size(kCases));

    LoadAlonePastTheReigns(saved, kSave, "alone", &Case::succeeded);
}

// A save that does not say which rulers the game drew loads as such saves
// did: a ruler not of the shared kind is taken for a drawn one unless its
// country's table holds an heir to come. A save of the loaded game says
// what was taken.
TEST_F(DrawnRulersAfterLoad, AnOlderSaveHasItsRulersToldFromTheWorld) {
    const std::map<std::string, Ruler> saved = SaveWhileDrawnRulersReign();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(saved.size(), std::size(kCases));
    const std::string older =
        WithoutDrawnMarks(m_dir.ReadFile("scenarios/save games/drawn_rulers.ovg"));
    m_dir.WriteFile("scenarios/save games/older.ovg", older);

    LoadAlonePastTheReigns(saved, "scenarios\\save games\\older.ovg", "older save",
                           &Case::succeededFromOlderSave);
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
    const std::map<std::string, Ruler> onHost = PlayPastTheReigns(saved, "host", &Case::succeeded);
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
        EXPECT_EQ(reign->drawn, onHost.at(c.tag).drawn);
    }
}

} // namespace
