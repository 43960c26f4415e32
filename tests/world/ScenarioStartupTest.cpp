// The scenario's start-up and shutdown run their steps in their fixed
// order; the requests of the main loop; the data checksum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "data/WorldStateHash.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/DisplayList.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "engine/Random.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/Posting.h"
#include "net/Receivers.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "world/DataChecksum.h"
#include "world/GameFileTrial.h"
#include "world/Globals.h"
#include "world/Map.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

std::vector<std::string> g_steps;

void Record(const std::string& step) {
    g_steps.push_back(step);
}

// A country and a year book as the layers above read and write them: a
// game file then holds what a game needs, and a saved game what every save
// holds.
int32_t PassOverObject(CFieldReader& in) {
    SkipRestOfBlock(in);
    return FIELD_BLOCK_END;
}
constexpr GameFileObject kCountry{
    &PassOverObject, [](CGameFileOutput& out) { out.WriteText("country = { tag = ENG } "); }};
constexpr GameFileObject kYearBook{
    &PassOverObject, [](CGameFileOutput& out) { out.WriteText("eyr = { year = 1 } "); }};

// Records every step of the layers above the world.
class ScenarioStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildKeywordIndex();
        m_saved = g_scenarioSteps;
        g_steps.clear();
        ScenarioStepHooks& s = g_scenarioSteps;
        s.loadingProgress = [](int32_t percent, const char* key) {
            Record("loading " + std::to_string(percent) + " " + key);
        };
        s.loadingDone = [] { Record("loading done"); };
        s.clearCountryTable = [] { Record("clear countries"); };
        s.createHostServers = [] { Record("create servers"); };
        s.deleteServersBeforeScheduler = [] { Record("delete servers 1"); };
        s.deleteServersAfterScheduler = [] { Record("delete servers 2"); };
        s.replaceMessageLog = [] { Record("message log"); };
        s.rebuildDiplomaticStatus = [] { Record("diplomatic status"); };
        s.createCountryIfMissing = [](uint32_t number) {
            Record("country " + std::to_string(number));
        };
        s.loadMapArrows = [] { Record("arrows"); };
        s.freeMapArrows = [] { Record("free arrows"); };
        s.resetEventDates = [] { Record("event dates"); };
        s.showBriefing = [](const char* key) { Record(std::string("briefing ") + key); };
        s.releaseCountries = [] { Record("release countries"); };
        s.releaseMissions = [] { Record("release missions"); };
        s.clearAIListeners = [] { Record("ai listeners"); };
        s.tellPlayer = [](const std::string& text) { Record("told: " + text); };
        s.damagedGame = [](const std::string& file) { Record("damaged: " + file); };
        // The pictures the start-up reads come from the demo world.
        // So do the province tables.
        for (const char* file : {"gfx/dummy.bmp", "gfx/palette/palette.act", "db/province.csv",
                                 "db/goods.csv", "db/straits.csv"}) {
            std::filesystem::create_directories((m_dir.Path() / file).parent_path());
            std::filesystem::copy_file(test::DemoWorldDir() / file, m_dir.Path() / file);
        }
        g_gameTimer = std::make_unique<CGameTimer>(15);
        g_scheduler.Clear();
        g_gameType = 0;
        g_netSession = nullptr;
        for (auto& [keyword, kept] : m_objects) {
            const GameFileObject* object = FindGameFileObject(keyword);
            kept = object ? *object : GameFileObject{};
        }
        RegisterGameFileObject(KW_COUNTRY, kCountry);
        RegisterGameFileObject(KW_EYR, kYearBook);
        // A chosen game's trial passes unless a test says otherwise (the
        // program's own trial is the end-to-end tests').
        m_trial = g_gameFileTrial;
        m_command = g_gameFileTrialCommand;
        m_trialLimits = g_gameFileTrialLimits;
        g_gameFileTrialCommand.program = "/bin/sh";
        g_gameFileTrialCommand.arguments = {"sh", "-c", "echo answer loads"};
    }
    void TearDown() override {
        g_gameFileTrial = m_trial;
        g_gameFileTrialCommand = m_command;
        g_gameFileTrialLimits = m_trialLimits;
        for (const auto& [keyword, kept] : m_objects)
            RegisterGameFileObject(keyword, kept);
        g_scenarioSteps = m_saved;
        g_scheduler.Clear();
        g_gameTimer.reset();
        g_gameType = 0;
        g_netSession = nullptr;
        g_globals.startDate = g_globals.endDate = CDate();
    }

    // A scenario file of the game-wide block only.
    void WriteScenario(const std::string& name = "scenario.ovg") {
        m_dir.WriteFile(name, "globaldata = {\n\tstartdate = { year = 1492 month = january day = 0 "
                              "}\n\tenddate = { year = 1600 month = june day = 14 }\n}\n");
    }

    // The due dates of the queued game-end messages.
    std::vector<CDate> QueuedGameEnds() const {
        std::vector<CDate> dates;
        g_scheduler.ForEachEvent([&dates](COVEvent* event) {
            if (event->GetType() == EVT_GAME_END)
                dates.push_back(event->GetDueDate());
        });
        return dates;
    }

    test::ScopedGameDir m_dir;
    test::BoxRecorder m_boxes;
    ScenarioStepHooks m_saved;
    GameFileTrialHooks m_trial;
    GameFileTrialCommand m_command;
    platform::TrialLimits m_trialLimits;
    std::pair<uint32_t, GameFileObject> m_objects[2] = {{KW_COUNTRY, {}}, {KW_EYR, {}}};
};

TEST_F(ScenarioStartupTest, StartAndShutdownRunTheirStepsInOrder) {
    WriteScenario();
    {
        CScenario scenario("scenario.ovg", 7);
        EXPECT_EQ(g_gameStarted, 1);
        EXPECT_EQ(scenario.waitingForStart, 1);
        EXPECT_EQ(scenario.seed, 7u);
        const std::vector<std::string> start = {"loading 22 INIT_PROVINCES",
                                                "clear countries",
                                                "clear countries",
                                                "create servers",
                                                "loading 44 INIT_SCENARIO",
                                                "message log",
                                                "diplomatic status",
                                                "arrows",
                                                "country 98",
                                                "country 96",
                                                "country 97",
                                                "loading 88 INIT_SCRIPT",
                                                "loading done",
                                                "event dates",
                                                "briefing STANDARDGAME"};
        EXPECT_EQ(g_steps, start);
        g_steps.clear();
    }
    const std::vector<std::string> end = {"free arrows",  "release countries", "release missions",
                                          "ai listeners", "delete servers 1",  "delete servers 2"};
    EXPECT_EQ(g_steps, end);
    EXPECT_EQ(g_gameStarted, 0);
    EXPECT_TRUE(g_scheduler.IsEmpty());
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

// A deed that ends the game inside a message that every machine carries
// out leaves the rest of the deeds the host held there: made for the game
// that ended, none runs after it, and the hold is empty for the next game.
TEST_F(ScenarioStartupTest, AGameEndingInsideAMessageDropsTheDeedsTheHostHeld) {
    WriteScenario();
    static CScenario* running = nullptr;
    static std::vector<uint32_t> ran;
    ran.clear();
    // Country 1 holds three deeds for country 2, then ends the game.
    class Country : public CEventHandler {
    public:
        explicit Country(uint32_t number) : m_number(number) {}
        int HandleEvent(COVEvent& event) override {
            if (m_number == 2) {
                ran.push_back(event.Payload().Get(MoneyPayload::kKind));
                return EVENT_CONSUMED;
            }
            for (uint32_t number = 0; number < 3; ++number) {
                auto deed = std::make_unique<COVDataEvent>(EVT_GAINMONEY, ObjectId(3, 2));
                deed->Payload().Set(MoneyPayload::kKind, number);
                ExecuteAndSendEvent(std::move(deed));
            }
            EXPECT_EQ(HeldHostDeedCount(), 3u);
            running->Shutdown();
            return EVENT_CONSUMED;
        }

    private:
        uint32_t m_number;
    };
    static Country ender(1);
    static Country taker(2);
    const DirectReceivers saved = g_directReceivers;
    g_directReceivers.country = [](uint32_t number) -> CEventHandler* {
        return number == 1 ? &ender : number == 2 ? &taker : nullptr;
    };
    {
        CScenario scenario("scenario.ovg", 7);
        running = &scenario;
        ExecuteAndSendEvent(std::make_unique<COVDataEvent>(EVT_GAINMONEY, ObjectId(3, 1)));
        EXPECT_EQ(g_gameStarted, 0);
    }
    g_directReceivers = saved;
    g_scheduler.FlushSend();
    EXPECT_TRUE(ran.empty()) << ran.size() << " deeds ran after the game ended";
    EXPECT_EQ(HeldHostDeedCount(), 0u);
    EXPECT_FALSE(IsSharedMessageRunning());
}

TEST_F(ScenarioStartupTest, TheLocalPlayersDiscoveriesAreRevealedOnTheMap) {
    WriteScenario();
    // Country 3 is played here and, as its block read, knows province 5;
    // country 4 (another machine's) knows province 6.
    const SessionCountryHooks saved = g_sessionCountries;
    g_sessionCountries.mark = [](uint32_t number) -> uint32_t { return number == 3 ? 1 : 0; };
    g_scenarioSteps.rebuildDiplomaticStatus = [] {
        g_provinces[5].discoveredBy[3] = 1;
        g_provinces[6].discoveredBy[4] = 1;
    };
    g_provinces[7].knownToPlayer = 1; // from a game before
    {
        CScenario scenario("scenario.ovg", 7);
        EXPECT_EQ(g_provinces[5].knownToPlayer, 1);
        EXPECT_EQ(g_provinces[6].knownToPlayer, 0);
        EXPECT_EQ(g_provinces[7].knownToPlayer, 0);
    }
    g_sessionCountries = saved;
    for (int32_t id : {5, 6, 7})
        g_provinces[static_cast<size_t>(id)].knownToPlayer = 0;
}

TEST_F(ScenarioStartupTest, TheGameEndsInTheChosenYearOnlyInAStandardGame) {
    WriteScenario();
    struct Case {
        int32_t gameType;
        int16_t year;
        const char* briefing;
    };
    const Case cases[] = {{0, 1792, "briefing STANDARDGAME"},
                          {4, 1792, "briefing STANDARDGAME"},
                          {1, 1600, "briefing VICTORYGAME"},
                          {2, 1600, "briefing DEATHMATCH"},
                          {3, 1600, "briefing SCENARIOMISS"}};
    for (const Case& c : cases) {
        g_gameType = c.gameType;
        g_steps.clear();
        CScenario scenario("scenario.ovg", 0);
        const std::vector<CDate> ends = QueuedGameEnds();
        ASSERT_EQ(ends.size(), 1u) << c.gameType;
        EXPECT_EQ(ends[0].year, c.year) << c.gameType;
        EXPECT_EQ(ends[0].month, 5) << c.gameType;
        EXPECT_EQ(ends[0].day, 14) << c.gameType;
        EXPECT_EQ(g_steps.back(), c.briefing);
        scenario.Shutdown();
    }
}

// The trial's answer for "chosen.ovg" as the program starts a game from
// it (the game before ends, the new one starts from the file), its lines
// told.
std::vector<std::string> TrialLinesOf(CScenario& scenario) {
    static CScenario* running = nullptr;
    static std::vector<std::string> lines;
    running = &scenario;
    lines.clear();
    const auto start = [](const std::string& file, uint32_t seed) {
        running->Shutdown();
        running->seed = seed;
        running->SetFileName(file);
        running->Init();
    };
    const auto tell = [](const std::string& line) { lines.push_back(line); };
    AnswerGameFileTrial("chosen.ovg", 7, start, tell, 40);
    return lines;
}

// A game file's end year lies from its start year to the calendar's last:
// one before the start or past the calendar is read as a file without one
// (the standard year), and a game whose end year lies before its own date
// (a saved game's, the day it was saved) is refused as damaged, never
// started to end on its first day. A standard year the calendar cannot hold leaves the scenario's
// end.
TEST_F(ScenarioStartupTest, AnEndYearOutsideTheGamesYearsIsReadAsTheStandardYearOrRefused) {
    WriteScenario();
    CScenario scenario("scenario.ovg", 0);
    struct Case {
        const char* endYear;
        int32_t read; // 0: refused as damaged
    };
    const Case cases[] = {
        {"-1000", 1792}, {"99999999999", 1792}, {"0", 1792},    {"1491", 1792}, {"32768", 1792},
        {"1500", 0},     {"1509", 0},           {"1510", 1510}, {"1650", 1650}, {"32767", 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endYear);
        m_dir.WriteFile("chosen.ovg",
                        std::string("header = { name = \"x\" startyear = 1492 endyear = ") +
                            c.endYear +
                            " }\ncountry = { tag = ENG }\nglobaldata = {\n\tstartdate = { year = "
                            "1510 }\n\tenddate = { year = 1600 }\n}\n");
        const std::vector<std::string> lines = TrialLinesOf(scenario);
        ASSERT_FALSE(lines.empty());
        if (c.read == 0) {
            EXPECT_TRUE(lines.back().starts_with("answer refused ")) << lines.back();
            EXPECT_NE(lines.back().find("before its date"), std::string::npos) << lines.back();
            continue;
        }
        EXPECT_EQ(lines.back(), "answer loads");
        ASSERT_NE(g_scenarioInfo, nullptr);
        EXPECT_EQ(g_scenarioInfo->endYear, c.read);
    }
    EXPECT_TRUE(m_boxes.texts.empty());

    g_scenarioSteps.standardEndYear = [] { return 99999999; };
    g_scheduler.Clear();
    WriteScenario();
    scenario.Shutdown();
    scenario.SetFileName("scenario.ovg");
    scenario.Init();
    const std::vector<CDate> ends = QueuedGameEnds();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].year, 1600);
    scenario.Shutdown();
}

// A fantasy world draws new natives for every land province, and their
// symbols show them: each province holds as many natives as it may.
TEST_F(ScenarioStartupTest, AFantasyWorldsNativesStandAtTheirNewNumbers) {
    WriteScenario();
    g_fantasyMode = 1;
    {
        CScenario scenario("scenario.ovg", 7);
        int32_t peopled = 0;
        for (int32_t id = 1; id <= kLastProvinceId; ++id) {
            const CProvince& province = g_provinces[static_cast<size_t>(id)];
            peopled += province.maxNatives > 0;
            EXPECT_EQ(province.natives, province.maxNatives) << id;
        }
        EXPECT_GT(peopled, 0);
    }
    g_fantasyMode = 0;
}

// A saved game's world is fixed: a fantasy game read again keeps the
// natives it was saved with instead of drawing new ones.
TEST_F(ScenarioStartupTest, ASavedFantasyGameKeepsItsProvinces) {
    m_dir.WriteFile("saved.ovg", "header = { saved = yes }\n"
                                 "globaldata = {\n\tstartdate = { year = 1492 month = january day "
                                 "= 0 }\n\tenddate = { year = 1600 month = june day = 14 }\n}\n"
                                 "province = { id = 5 max = 33 natives = 33 tax = 4 }\n");
    g_fantasyMode = 1;
    {
        CScenario scenario("saved.ovg", 7);
        const CProvince& province = g_provinces[5];
        EXPECT_EQ(province.maxNatives, 33);
        EXPECT_EQ(province.natives, 33);
        EXPECT_EQ(province.tax, 4);
    }
    g_fantasyMode = 0;
    g_scenarioInfo.reset();
}

// The game's rolls start from the seed the set-up chose, whatever the
// generator held before.
TEST_F(ScenarioStartupTest, TheSharedGeneratorStartsFromTheGamesSeed) {
    WriteScenario();
    for (uint32_t seed : {7u, 8u, 123456u}) {
        GameSrand(99);
        CScenario scenario("scenario.ovg", seed);
        EXPECT_EQ(GameRandState(), seed);
    }
}

TEST_F(ScenarioStartupTest, AClientOfAnOpenSessionSchedulesNoEnd) {
    WriteScenario();
    CNetSession session;
    session.m_active = 1;
    session.m_isHost = 0;
    g_netSession = &session;
    CScenario scenario("scenario.ovg", 0);
    EXPECT_TRUE(QueuedGameEnds().empty());
    scenario.Shutdown();
}

// A saved game's header names the last id of each machine's type: once the
// game has loaded, each machine numbers its own ids after those of its type,
// so that none of its new ids repeats one the file holds.
TEST_F(ScenarioStartupTest, EachMachineNumbersAfterTheLoadedGamesIdsOfItsType) {
    m_dir.WriteFile("saved.ovg",
                    "header = {\n\tsaved = yes\n\tid = { type = 4712 id = 20 }\n"
                    "\tid = { type = 4713 id = 90 }\n\tid = { type = 4715 id = 7 }\n}\n"
                    "globaldata = {\n\tstartdate = { year = 1492 month = january day = 0 }\n"
                    "\tenddate = { year = 1600 month = june day = 14 }\n}\n");
    const struct {
        int32_t slot; // -1: no session, the host's own game
        ObjectId next;
    } cases[] = {
        {-1, {4712, 21}},
        {1, {4713, 91}},
        {2, {4714, 21}}, // nothing of its type in the file
        {3, {4715, 21}}, // its last id lies below the count already reached
    };
    for (const auto& c : cases) {
        CNetSession session;
        if (c.slot >= 0) {
            session.m_active = 1;
            session.m_isHost = 0;
            session.m_localSlot = c.slot;
            g_netSession = &session;
        }
        {
            CScenario scenario("saved.ovg", 0);
            EXPECT_EQ(NewObjectId(), c.next) << "slot " << c.slot;
        }
        g_netSession = nullptr;
    }
    g_localPlayerNumber = 0;
    g_scenarioInfo.reset();
}

TEST_F(ScenarioStartupTest, TheMapViewIsInTheDisplayListWhileTheScenarioRuns) {
    // Without it the running game draws no map.
    WriteScenario();
    CDisplayList list;
    g_displayList = &list;
    g_map = new CMap;
    std::vector<std::pair<int32_t, int32_t>> entries;
    {
        CScenario scenario("scenario.ovg", 7);
        list.ForEach(
            [&entries](DisplayEntry entry) { entries.emplace_back(entry.layer, entry.param); });
    }
    const std::vector<std::pair<int32_t, int32_t>> layersAndPasses = {
        {100, 0}, {250, 2}, {500, 4}, {2150, 3}};
    EXPECT_EQ(entries, layersAndPasses);
    EXPECT_TRUE(list.IsEmpty());
    FreeMapData();
    delete g_map;
    g_map = nullptr;
    g_displayList = nullptr;
}

TEST_F(ScenarioStartupTest, ANewGameStartsWithoutThePreviousGamesReformation) {
    // The first game ends with progress made and flags raised; the next
    // scenario holds neither, so it starts with none of them (a machine that
    // played before joining would otherwise differ from the host).
    WriteScenario();
    {
        CScenario first("scenario.ovg", 7);
        g_globals.SetProgress(0, 12.5f);
        g_globals.SetProgress(4, 3.0f);
        g_globals.eventFlags[1] = g_globals.eventFlags[3] = true;
    }
    {
        CScenario second("scenario.ovg", 7);
        for (uint32_t i = 0; i < CGlobals::kProgressValues; ++i)
            EXPECT_EQ(g_globals.Progress(i), 0.0f) << i;
        for (uint32_t n = 0; n < CGlobals::kEventFlags; ++n)
            EXPECT_FALSE(g_globals.EventFlag(n)) << n;
    }

    // A scenario's own values are still read.
    m_dir.WriteFile("reformed.ovg",
                    "globaldata = {\n\tflags = { 2 }\n\tprogress = { 4 5 0 0 0 }\n}\n");
    CScenario third("reformed.ovg", 7);
    EXPECT_TRUE(g_globals.EventFlag(2));
    EXPECT_EQ(g_globals.Progress(1), 5.0f);
}

TEST_F(ScenarioStartupTest, SaveThenReloadInOnePass) {
    WriteScenario();
    CScenario scenario("scenario.ovg", 0);
    scenario.SetFileName("saved.ovg");
    scenario.saveRequested = 1;
    scenario.reloadRequested = 1;
    g_steps.clear();
    scenario.ProcessRequests();
    // The save was written before the game was read again from it.
    const std::string saved = m_dir.ReadFile("saved.ovg");
    EXPECT_NE(saved.find("globaldata"), std::string::npos);
    ASSERT_GE(g_steps.size(), 2u);
    EXPECT_EQ(g_steps.front(), "free arrows");
    EXPECT_EQ(g_steps.back(), "briefing STANDARDGAME");
    EXPECT_EQ(scenario.saveRequested, 0);
    EXPECT_EQ(scenario.reloadRequested, 0);
    EXPECT_EQ(g_gameStarted, 1);
}

// The trial's own work on a chosen game: the game is started from the file
// as the program would, and the answer says whether it was read whole. A
// file cut short is refused by its layout before any start; one with
// fields a reader refuses is refused with the reader's first error.
TEST_F(ScenarioStartupTest, ATrialAnswersWhetherAGameStartsFromTheFileWhole) {
    WriteScenario();
    CScenario scenario("scenario.ovg", 0);
    ASSERT_EQ(g_globals.startDate.year, 1492);
    // The running game as the writer writes it, and cut short: inside a
    // block, and just before its last object.
    ASSERT_TRUE(SaveGame(scenario, "written.ovg"));
    const std::string written = m_dir.ReadFile("written.ovg");
    const size_t lastObject = written.rfind("\n\neyr");
    ASSERT_NE(lastObject, std::string::npos);
    const std::string head = "header = { name = \"x\" }\ncountry = { tag = ENG }\n";
    struct Case {
        std::string text;
        const char* refusal; // a part of the refusal; null: the game loads
        int32_t year;        // the start year of a game that loads
    };
    // Each reader's error is named in the refusal.
    const Case cases[] = {
        {head + "globaldata = {\n\tstartdate = { year = 1550 }\n}\nnosuchobject = { a = 1 }\n",
         "(Illegal top level object)", 0},
        {head + "globaldata = {\n\tstartdate = { year = 1550 }\n\twrongfield = 3\n}\n",
         "(Globals : Unexpected field)", 0},
        {head + "globaldata = {\n\tstartdate = { year = 1550 month = smarch }\n}\n",
         "(Unknown month)", 0},
        {head + "globaldata = {\n\tstartdate = { year = 99999 }\n}\n", "(Date : Year out of range)",
         0},
        {written.substr(0, written.size() / 2), "chosen.ovg is not a whole game file", 0},
        {written.substr(0, lastObject + 2), "chosen.ovg is not a whole game file", 0},
        {written, nullptr, 1492},
        {head + "globaldata = {\n\tstartdate = { year = 1550 }\n}\n", nullptr, 1550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_dir.WriteFile("chosen.ovg", c.text);
        const std::vector<std::string> lines = TrialLinesOf(scenario);
        ASSERT_GE(lines.size(), 2u);
        // Progress from where the caller's part ended to the whole, then
        // the answer.
        int32_t last = 40;
        EXPECT_EQ(lines.front(), "progress 40");
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_TRUE(lines[i].starts_with("progress ")) << lines[i];
            const int32_t percent = std::stoi(lines[i].substr(9));
            EXPECT_GE(percent, last);
            EXPECT_LE(percent, 100);
            last = percent;
        }
        if (!c.refusal) {
            EXPECT_EQ(lines.back(), "answer loads");
            EXPECT_EQ(g_globals.startDate.year, c.year);
            EXPECT_EQ(scenario.seed, 7u);
        } else {
            const std::string refused = "answer refused ";
            ASSERT_TRUE(lines.back().starts_with(refused)) << lines.back();
            EXPECT_GT(lines.back().size(), refused.size());
            EXPECT_NE(lines.back().find(c.refusal), std::string::npos) << lines.back();
        }
        EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    }
}

// A chosen game replaces the running one only when its trial, a process of
// its own started as "<program> --try-load <file> <seed>", answers that it
// loads and ends well. Every other end of the trial (a refusal, a crash
// after a good answer, a hang, no program to run) leaves the running game
// untouched: no step of a shutdown or a start-up runs, the world is as it
// was, the player is told and the log says why. The game's clock stands
// while the trial runs, and the trial's progress is shown.
TEST_F(ScenarioStartupTest, AReloadReplacesTheRunningGameOnlyWhenTheChosenFilesTrialPasses) {
    WriteScenario();
    // The picture shown while a game is read.
    std::filesystem::copy_file(test::DemoWorldDir() / "gfx/town.bmp",
                               m_dir.Path() / "gfx/town.bmp");
    CScenario scenario("scenario.ovg", 5);
    m_dir.WriteFile("chosen.ovg", "header = { name = \"x\" }\ncountry = { tag = ENG }\n"
                                  "globaldata = {\n\tstartdate = { year = 1550 }\n}\n");
    static int32_t looks = 0;
    static int32_t ends = 0;
    static bool clockRan = false;
    static bool closing = false;
    g_gameFileTrial.waiting = [](int32_t) {
        ++looks;
        clockRan = clockRan || g_gameTimer->running != 0;
        return !closing;
    };
    g_scenarioSteps.uncheckedGame = [](const std::string& file) {
        g_steps.push_back("unchecked: " + file);
    };
    g_gameFileTrial.done = [] { ++ends; };
    struct Case {
        const char* what;
        std::string program;
        std::string line; // the stand-in's shell line
        const char* said; // a part of the log's refusal; null: the game loads
        uint32_t silenceMs = 20000;
        // What the player is told: the file is damaged, or it could not be
        // checked; nothing while the program closes.
        const char* told = "damaged: chosen.ovg";
        bool programCloses = false;
    };
    const Case cases[] = {
        {"loads", "/bin/sh", "echo progress 50; echo answer loads", nullptr},
        {"refused", "/bin/sh", "echo 'answer refused the year is out of range'",
         "the year is out of range"},
        {"called as the program's try-load mode", "/bin/sh", "echo \"answer refused $1 $2 $3\"",
         "--try-load chosen.ovg 5"},
        {"crashes after a good answer", "/bin/sh", "echo answer loads; kill -SEGV $$",
         "chosen.ovg was refused: its check ended by signal 11"},
        {"hangs, or is slowed past its time", "/bin/sh", "echo progress 10; sleep 60",
         "chosen.ovg could not be checked: its check sent no progress for 400 ms", 400,
         "unchecked: chosen.ovg"},
        {"no program to run", "/no/such/program", "",
         "chosen.ovg could not be checked: its check could not be started", 20000,
         "unchecked: chosen.ovg"},
        {"no program at all", "", "", "chosen.ovg could not be checked", 20000,
         "unchecked: chosen.ovg"},
        {"given up as the program closes", "/bin/sh", "echo progress 10; sleep 60", "", 20000, "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenario.SetFileName("scenario.ovg");
        m_dir.WriteFile("log.txt", "");
        g_gameFileTrialCommand.program = c.program;
        g_gameFileTrialCommand.arguments = {"sh", "-c", c.line, "trial"};
        g_gameFileTrialLimits = {c.silenceMs, 30000};
        looks = ends = 0;
        clockRan = false;
        closing = c.programCloses;
        g_gameTimer->running = 1;
        std::string before;
        ASSERT_EQ(WriteGameToMemory(before), FIELD_WRITTEN);
        g_steps.clear();
        scenario.SetFileName("chosen.ovg");
        scenario.reloadRequested = 1;
        scenario.ProcessRequests();
        EXPECT_EQ(g_gameStarted, 1);
        EXPECT_FALSE(clockRan);
        EXPECT_EQ(ends, c.program.empty() ? 0 : 1);
        if (!c.program.empty())
            EXPECT_GE(looks, 1);
        if (!c.said) {
            EXPECT_EQ(scenario.fileName, "chosen.ovg");
            EXPECT_EQ(g_globals.startDate.year, 1550);
            EXPECT_EQ(g_steps.back(), "briefing STANDARDGAME");
            // Back to the game before, for the next case.
            scenario.Shutdown();
            scenario.SetFileName("scenario.ovg");
            scenario.Init();
            continue;
        }
        EXPECT_EQ(scenario.fileName, "scenario.ovg");
        EXPECT_EQ(g_steps, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        std::string after;
        ASSERT_EQ(WriteGameToMemory(after), FIELD_WRITTEN);
        EXPECT_EQ(after, before);
        const std::string log = m_dir.ReadFile("log.txt");
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        // Only a file that was tried is called damaged; one given up as
        // the program closes is not named at all.
        EXPECT_EQ(log.find("chosen.ovg could not be read whole") != std::string::npos,
                  std::string(c.told).starts_with("damaged"))
            << log;
        if (c.programCloses)
            EXPECT_EQ(log, "");
        EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "chosen.ovg"));
        EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    }
    closing = false;
}

// A game loaded while a game runs takes a seed drawn at each load, as the
// set-up draws one for each game it starts: its trial reads the file with
// it, and the game starts from it as a start from the set-up with that seed
// starts; a refused file leaves the running game its own.
TEST_F(ScenarioStartupTest, AGameLoadedInPlayTakesASeedOfItsOwnAsTheSetUpGivesOne) {
    WriteScenario();
    std::filesystem::copy_file(test::DemoWorldDir() / "gfx/town.bmp",
                               m_dir.Path() / "gfx/town.bmp");
    m_dir.WriteFile("chosen.ovg", "header = { name = \"x\" }\ncountry = { tag = ENG }\n"
                                  "globaldata = {\n\tstartdate = { year = 1550 }\n}\n");
    static uint32_t drawn = 0;
    drawn = 98;
    g_scenarioSteps.seedOfChosenGame = [] { return ++drawn; };
    CScenario scenario("scenario.ovg", 5);
    const auto load = [this, &scenario](const char* trial) {
        g_gameFileTrialCommand.arguments = {"sh", "-c", trial, "trial"};
        m_dir.WriteFile("log.txt", "");
        scenario.SetFileName("chosen.ovg");
        scenario.reloadRequested = 1;
        scenario.ProcessRequests();
    };

    load("echo \"answer refused $1 $2 $3\"");
    EXPECT_EQ(scenario.fileName, "scenario.ovg");
    EXPECT_EQ(scenario.seed, 5u);
    const std::string log = m_dir.ReadFile("log.txt");
    EXPECT_NE(log.find("--try-load chosen.ovg 99"), std::string::npos) << log;

    load("echo answer loads");
    ASSERT_EQ(scenario.fileName, "chosen.ovg");
    EXPECT_EQ(scenario.seed, 100u);
    std::string loaded;
    ASSERT_EQ(WriteGameToMemory(loaded), FIELD_WRITTEN);
    const uint32_t rolls = GameRandState();

    // The set-up's start of the same file with the same seed.
    scenario.Shutdown();
    scenario.seed = 100;
    scenario.Init();
    std::string started;
    ASSERT_EQ(WriteGameToMemory(started), FIELD_WRITTEN);
    EXPECT_EQ(GameRandState(), rolls);
    EXPECT_EQ(started, loaded);
}

// The chosen file is read once, into a private copy: the trial reads that
// copy, and the game that starts after a trial that loads reads it too. A
// file renamed over the chosen one once its trial answered (the trial's
// done hook is that moment) is never the game that runs: neither on a
// reload from the in-game menu or the console, nor on a start after the
// set-up's or the lobby's trial. The copy serves one start and then goes.
TEST_F(ScenarioStartupTest, AGameStartsFromTheBytesItsTrialReadNotFromAFileRenamedOverThem) {
    WriteScenario();
    std::filesystem::copy_file(test::DemoWorldDir() / "gfx/town.bmp",
                               m_dir.Path() / "gfx/town.bmp");
    // The temporary folder is where the test can see a copy left behind.
    const std::filesystem::path copies = m_dir.Path() / "copies";
    std::filesystem::create_directories(copies);
    const char* tmp = std::getenv("TMPDIR");
    const std::string keptTmp = tmp ? tmp : "";
    ::setenv("TMPDIR", copies.c_str(), 1);
    const std::string head = "header = { name = \"x\" }\ncountry = { tag = ENG }\n";
    const std::string tried = head + "globaldata = {\n\tstartdate = { year = 1550 }\n}\n";
    // The stand-in keeps what it was given to read.
    g_gameFileTrialCommand.arguments = {"sh", "-c", "cat \"$2\" > tried.txt; echo answer loads",
                                        "trial"};
    static test::ScopedGameDir* dir = nullptr;
    dir = &m_dir;
    g_gameFileTrial.done = [] {
        // Another game, and a damaged one, renamed over the chosen file.
        dir->WriteFile("swap.ovg", "header = { name = \"y\" }\ncountry = { tag = ENG }\n"
                                   "globaldata = {\n\tstartdate = { year = 1600 }\n"
                                   "\thostilefield = 1\n}\n");
        std::filesystem::rename(dir->Path() / "swap.ovg", dir->Path() / "chosen.ovg");
    };
    CScenario scenario("scenario.ovg", 5);
    const struct {
        const char* road;
        void (*start)(CScenario& scenario);
    } roads[] = {
        {"a reload",
         [](CScenario& scenario) {
             scenario.SetFileName("chosen.ovg");
             scenario.reloadRequested = 1;
             scenario.ProcessRequests();
         }},
        {"a start after the set-up's or the lobby's trial",
         [](CScenario& scenario) {
             std::string problem;
             ASSERT_EQ(GameFileLoads("chosen.ovg", 5, problem), TrialAnswer::kLoads) << problem;
             EXPECT_TRUE(HoldsTriedCopy("chosen.ovg"));
             EXPECT_FALSE(HoldsTriedCopy("scenario.ovg"));
             scenario.Shutdown();
             scenario.SetFileName("chosen.ovg");
             scenario.Init();
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        m_dir.WriteFile("chosen.ovg", tried);
        road.start(scenario);
        EXPECT_EQ(m_dir.ReadFile("tried.txt"), tried);
        EXPECT_NE(m_dir.ReadFile("chosen.ovg"), tried) << "the file was replaced";
        EXPECT_EQ(scenario.fileName, "chosen.ovg");
        EXPECT_EQ(g_globals.startDate.year, 1550);
        EXPECT_TRUE(LastStartReadWhole());
        EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
        // The copy went with the start.
        EXPECT_FALSE(HoldsTriedCopy("chosen.ovg"));
        EXPECT_TRUE(std::filesystem::is_empty(copies));
        scenario.Shutdown();
        scenario.SetFileName("scenario.ovg");
        scenario.Init();
    }
    if (keptTmp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
}

// A file received from another machine that its trial refuses is removed:
// it is not offered again (the host sends a fresh copy when asked). The
// player's own files stay, refused or not, also one a name in the received
// files' folder leads to; a file the trial could not
// check stays too: the machine's faults (a trial that could not run, was
// killed from outside or slowed past its time) are not the file's. A trial
// that holds more memory than any game needs is the file's.
TEST_F(ScenarioStartupTest, ARefusedReceivedFileIsRemovedAndNoOtherFile) {
    static constexpr platform::TrialLimits kRoomy{20000, 30000};
    const struct {
        const char* file;
        const char* trial;
        TrialAnswer answer;
        bool kept;
        const char* said = "";
        platform::TrialLimits limits = kRoomy;
    } cases[] = {
        {"scenarios\\received\\got.ovg", "echo answer refused broken", TrialAnswer::kRefused,
         false},
        {"scenarios\\Received\\got-host2.ovg", "kill -SEGV $$", TrialAnswer::kRefused, false},
        {"scenarios\\received\\fine.ovg", "echo answer loads", TrialAnswer::kLoads, true},
        {"scenarios\\save games\\mine.ovg", "echo answer refused broken", TrialAnswer::kRefused,
         true},
        {"scenarios\\mine.ovg", "echo answer refused broken", TrialAnswer::kRefused, true},
        // A name in the received files' folder that leads out of it.
        {"scenarios\\received\\..\\..\\mine.ovg", "echo answer refused broken",
         TrialAnswer::kRefused, true},
        {"scenarios\\received\\big.ovg",
         "echo progress 5; exec dd if=/dev/zero of=/dev/null bs=128M count=100",
         TrialAnswer::kRefused,
         false,
         "its check held more than its memory limit of 64 MB",
         {20000, 30000, uint64_t{64} << 20}},
        {"scenarios\\received\\silent.ovg",
         "echo progress 5; sleep 60",
         TrialAnswer::kNotTried,
         true,
         "could not be checked: its check sent no progress for 300 ms",
         {300, 30000}},
        {"scenarios\\received\\slow.ovg",
         "while :; do echo progress 5; sleep 0.05; done",
         TrialAnswer::kNotTried,
         true,
         "could not be checked: its check ran longer than its limit",
         {20000, 600}},
        {"scenarios\\received\\killed.ovg", "echo progress 5; kill -KILL $$",
         TrialAnswer::kNotTried, true, "could not be checked: its check ended by signal 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = c.file;
        std::replace(path.begin(), path.end(), '\\', '/');
        m_dir.WriteFile(path, "globaldata = { }\n");
        g_gameFileTrialCommand.arguments = {"sh", "-c", c.trial};
        g_gameFileTrialLimits = c.limits;
        std::string problem;
        EXPECT_EQ(GameFileLoads(c.file, 1, problem), c.answer) << problem;
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        EXPECT_EQ(std::filesystem::exists(m_dir.Path() / path), c.kept);
    }
    // No program could be run, or no descriptor was left to open the file
    // or start the trial: nothing is known, the file stays.
    m_dir.WriteFile("scenarios/received/got.ovg", "globaldata = { }\n");
    g_gameFileTrialCommand.arguments = {"sh", "-c", "echo answer refused broken"};
    g_gameFileTrialLimits = kRoomy;
    for (const int spare : {0, 1, 2}) {
        SCOPED_TRACE(spare);
        std::string problem;
        TrialAnswer answer = TrialAnswer::kLoads;
        {
            test::DescriptorShortage shortage(spare);
            answer = GameFileLoads("scenarios\\received\\got.ovg", 1, problem);
        }
        EXPECT_EQ(answer, TrialAnswer::kNotTried) << problem;
        EXPECT_NE(problem.find("could not be checked"), std::string::npos) << problem;
        EXPECT_NE(problem.find("Too many open files"), std::string::npos) << problem;
        EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "scenarios/received/got.ovg"));
    }
    g_gameFileTrialCommand.program = "/no/such/program";
    std::string problem;
    EXPECT_EQ(GameFileLoads("scenarios\\received\\got.ovg", 1, problem), TrialAnswer::kNotTried);
    EXPECT_NE(problem.find("could not be checked"), std::string::npos) << problem;
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "scenarios/received/got.ovg"));
}

// The shipped scenarios start without a trial; everything that may be
// damaged has one.
TEST(GameFileTrialTest, OnlyTheShippedScenariosStartWithoutATrial) {
    struct Case {
        const char* file;
        bool saved;
        bool received;
        bool tried;
    };
    const Case cases[] = {
        {"scenarios\\world_1492.ovg", false, false, false},
        {"scenarios\\world_1492.ovg", true, false, true},
        {"scenarios\\world_1492.ovg", false, true, true},
        {"scenarios\\save games\\England.ovg", false, false, true},
        {"scenarios\\save games\\England.ovg", true, false, true},
        {"scenarios\\received\\world_1492.ovg", false, false, true},
        {"scenarios\\", false, false, true},
        {"chosen.ovg", false, false, true},
        {"gfx\\scenarios\\x.ovg", false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameFileWantsTrial(c.file, c.saved, c.received), c.tried)
            << c.file << " " << c.saved << c.received;
}

TEST_F(ScenarioStartupTest, AFailedSaveIsToldAndKeepsTheOldFile) {
    WriteScenario();
    CScenario scenario("scenario.ovg", 0);
    m_dir.WriteFile("keep.ovg", "old");
    std::filesystem::create_directories(m_dir.Path() / "folder.ovg");
    g_steps.clear();
    EXPECT_FALSE(SaveGame(scenario, "folder.ovg"));
    ASSERT_EQ(g_steps.size(), 1u);
    EXPECT_NE(g_steps[0].find("could not be saved to folder.ovg"), std::string::npos);
    EXPECT_NE(m_dir.ReadFile("log.txt").find("could not be saved"), std::string::npos);
    EXPECT_EQ(m_dir.ReadFile("keep.ovg"), "old");
    EXPECT_EQ(g_gameStarted, 1);

    // The settings go beside a saved game only: a failed save writes no
    // settings file and leaves no temporary file.
    std::unique_ptr<CConfig> keptConfig = std::move(g_config);
    std::unique_ptr<ScenarioInfo> keptInfo = std::move(g_scenarioInfo);
    g_config = std::make_unique<CConfig>();
    g_config->FillDefaults();
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    static CScenario* playing = nullptr;
    playing = &scenario;
    const auto keptHook = g_scenarioHeaderHooks.scenarioFileName;
    g_scenarioHeaderHooks.scenarioFileName = [] { return playing->fileName; };
    for (const char* name : {"folder.ovg", "saved.ovg"}) {
        scenario.SetFileName(name);
        scenario.saveRequested = 1;
        scenario.ProcessRequests();
        const bool saved = std::string(name) == "saved.ovg";
        EXPECT_EQ(std::filesystem::exists(m_dir.Path() / (std::string(name) + ".cfg")), saved)
            << name;
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / (std::string(name) + ".tmp"))) << name;
    }
    g_scenarioHeaderHooks.scenarioFileName = keptHook;
    g_scenarioInfo = std::move(keptInfo);
    g_config = std::move(keptConfig);
}

TEST(DataChecksumTest, TheLastPartialWordIsZeroFilled) {
    const std::vector<uint8_t> five = {0x01, 0x02, 0x03, 0x04, 0x05};
    const uint32_t w1 = 0x04030201u;
    const uint32_t afterFirst = ((0u * 2u) | w1) + w1;
    const uint32_t expected = ((afterFirst * 2u) | 0x05u) + 0x05u;
    EXPECT_EQ(SumDataBytes(five), expected);
    EXPECT_EQ(SumDataBytes({}), 0u);
    test::ScopedGameDir dir;
    EXPECT_EQ(SumDataFile("db\\missing.csv"), 0u);
    dir.WriteFile("db/goods.csv", std::string(five.begin(), five.end()));
    EXPECT_EQ(SumDataFile("db\\goods.csv"), expected);
}

} // namespace
