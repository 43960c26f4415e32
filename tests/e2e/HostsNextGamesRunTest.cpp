// One host program plays three network games of "The Known World 1492" in
// a row, each against a guest program started fresh for it, on 127.0.0.1:
// the host ends each game from its in-game menu as February's first day
// ends, goes back through its end screen and the main menu into a new
// lobby, and hosts the same file again (the third time with its options
// changed). The fresh guest starts from the state of a fresh program, so
// each game's turn of the month agrees only when the host's later games
// start from it as well. A guest whose join fails, or whose lobby loses its
// session, joins again as a player would; a guest that never comes stops
// the run at its own limit, which fails with every program's trace.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/TwoPrograms.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kBriefingButton = "511 402";
constexpr const char* kStartButton = "660 560";
// The in-game menu's Quit (F10 opens the menu); Enter then ends the game,
// and Enter on the end screen goes back to the main menu.
constexpr const char* kQuitButton = "400 385";
// The main menu's "m", TCP/IP and HOST; "The Known World 1492" (the list's
// sixth file) and its first nation; the guest takes the second.
constexpr const char* kWorldFile = "40 185";
constexpr const char* kHostShield = "270 60";
// The host lobby's options box: difficulty "Very hard", no events, ACCEPT.
constexpr const char* kOptionsButton = "652 468";
constexpr const char* kDifficultyRow = "250 157";
constexpr const char* kVeryHard = "542 260";
constexpr const char* kEventsRow = "250 213";
constexpr const char* kNoEvents = "542 164";
constexpr const char* kAcceptOptions = "384 315";
// The host's lobby pictured after the change: the third guest comes then.
constexpr const char* kOptionsChanged = "options_changed.bmp";

// The difficulty of the players' settings (e2e::WriteNetworkSettings).
constexpr uint32_t kSettingsDifficulty = 1;

constexpr int kGames = 3;
// Each game's month compared ("<year>-<month>", January is month 0): the
// turn of the month to February, the first after the game's start. The
// month's hash is the whole world as a saved game holds it, after the
// month's work: what an earlier game left in the host's world (the globals'
// discoveries kept, the options of the lobby before) parts the two there,
// and so does what only the month's work reads or changes (the
// reformation's progress, which the month adds to, kept into the next
// game). The run's copies of the world begin the game on January's last
// day, the day before that turn. The host ends the game as the month's
// hash is written.
const std::vector<std::string> kMonths = {"1492-1"};
const std::string kEndMonth = "month-1492-1";
constexpr const char* kWorld = "scenarios/world_1492.ovg";
constexpr const char* kStartDate = "startdate = { year = 1492 month = january day = 0 }";
constexpr const char* kLateStartDate = "startdate = { year = 1492 month = january day = 29 }";

// The run's copy of the world begins on January's last day, 1492 (a
// month's days are 0 to 29).
void StartLateInJanuary(const e2e::ProgramRun& run) {
    std::string world = e2e::ReadAll(run.PathOf(kWorld));
    const size_t at = world.find(kStartDate);
    ASSERT_NE(at, std::string::npos) << kStartDate;
    world.replace(at, std::string(kStartDate).size(), kLateStartDate);
    std::ofstream(run.PathOf(kWorld), std::ios::binary | std::ios::trunc) << world;
}

// The host's script: into its lobby with the file and its nation, START once
// the guest has pressed its own (with its country chosen), the briefing and
// the hint, the game ended at its last month, the end screen left as soon
// as it takes a key (after the last game the program closes there once its
// passes have handed its last words on to the guest); the
// third lobby changes the game's options before the guest comes.
std::vector<std::string> HostScript() {
    std::vector<std::string> script;
    // A line so many passes after the checkpoint (none: after the start).
    const auto at = [&script](const std::string& when, int passes, const std::string& action) {
        script.push_back((when.empty() ? std::string() : when + "+") + std::to_string(passes) +
                         " " + action);
    };
    const auto walkToLobby = [&](const std::string& when, int from) {
        at(when, from, "char 109");
        at(when, from + 15, "click 400 390");
        at(when, from + 30, "click 400 350");
        at(when, from + 50, std::string("click ") + kWorldFile);
        at(when, from + 60, std::string("click ") + kHostShield);
    };
    walkToLobby("", 5);
    script.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    script.push_back(std::string("INIT_SCRIPT+20 click ") + e2e::kHintClose);
    for (int game = 1; game <= kGames; ++game) {
        const std::string k = "#" + std::to_string(game);
        at("lobby_guest_started" + k, 30, std::string("click ") + kStartButton);
        const std::string end = kEndMonth + k;
        at(end, 5, "keydown 121");
        at(end, 6, "keyup 121");
        at(end, 15, std::string("click ") + kQuitButton);
        at(end, 25, "char 13");
        const std::string endScreen = "end_screen" + k;
        if (game == kGames) {
            at(endScreen, 60, "close");
            break;
        }
        at(endScreen, 10, "char 13");
        walkToLobby(endScreen, 25);
    }
    for (const auto& [passes, point] :
         std::initializer_list<std::pair<int, const char*>>{{25, kOptionsButton},
                                                            {32, kDifficultyRow},
                                                            {36, kVeryHard},
                                                            {40, kEventsRow},
                                                            {44, kNoEvents},
                                                            {48, kAcceptOptions}})
        at("lobby_scenario#3", passes, std::string("click ") + point);
    at("lobby_scenario#3", 60, std::string("screenshot ") + kOptionsChanged);
    return script;
}

// The TCP/IP screen's JOIN (e2e::GuestJoinWalk clicks it first).
constexpr const char* kJoinButton = "400 390";

// A fresh guest's script: the host's lobby joined with the second nation,
// START as soon as it is usable, the briefing and the hint, closed as its
// end screen opens once the host has ended the game (or once the host is
// lost). A JOIN that found no game (its box closed with Enter) or was
// refused is clicked again, and so is JOIN on the TCP/IP screen after a
// lobby that lost its session.
std::vector<std::string> GuestScript() {
    std::vector<std::string> script = e2e::GuestJoinWalk();
    script.push_back("join_failed+10 keyup 13");
    script.push_back(std::string("join_failed+25 click ") + kJoinButton);
    script.push_back(std::string("lobby_left+25 click ") + kJoinButton);
    script.push_back(std::string("lobby_startable+5 click ") + kStartButton);
    script.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    script.push_back(std::string("INIT_SCRIPT+20 click ") + e2e::kHintClose);
    script.push_back("end_screen+1 close");
    // A guest whose game parted from the host's is dropped: it leaves.
    script.push_back("host_lost+30 close");
    return script;
}

// The "month <date> hash <hash>" lines of each game the run started, in
// order: a game's lines run from its "scenario started" line to the next.
std::vector<std::map<std::string, std::string>> GamesMonthHashes(const e2e::ProgramRun& run) {
    std::vector<std::map<std::string, std::string>> games;
    for (const std::string& line : run.Lines()) {
        if (line.rfind("scenario started ", 0) == 0)
            games.emplace_back();
        else if (line.rfind("month ", 0) == 0 && !games.empty())
            if (const size_t hash = line.find(" hash "); hash != std::string::npos)
                games.back()[line.substr(6, hash - 6)] = line.substr(hash + 6);
    }
    return games;
}

// The run's own limits, well within the test command's: the host's lobby
// of each game has its guest's START within kGuestLimit of having the file
// (the guest released then), and the three games end within kRunLimit. At
// either, every program of the run is closed, and the test fails with why
// and the programs' traces.
constexpr auto kGuestLimit = std::chrono::seconds(180);
constexpr auto kRunLimit = std::chrono::seconds(600);
// The last lines of each program's trace the failure shows.
constexpr size_t kTraceLines = 120;

// The last lines of the text.
std::string LastLines(const std::string& text, size_t lines) {
    size_t at = text.size();
    for (size_t left = lines + 1; left > 0 && at != std::string::npos && at > 0; --left)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// Closes the program of each run that still runs (a held one goes on to
// take the close).
void CloseAll(const std::vector<const e2e::ProgramRun*>& runs) {
    for (const e2e::ProgramRun* run : runs)
        if (const pid_t program = e2e::ProgramRunningIn(run->Dir()); program > 0) {
            kill(program, SIGTERM);
            kill(program, SIGCONT);
        }
}

// The end of each program's trace, named.
std::string Traces(const std::vector<const e2e::ProgramRun*>& runs) {
    std::ostringstream out;
    for (size_t i = 0; i < runs.size(); ++i)
        out << "--- " << (i == 0 ? std::string("host") : "guest " + std::to_string(i))
            << ", the last " << kTraceLines << " lines of its trace ---\n"
            << LastLines(e2e::ReadAll(runs[i]->PathOf("e2e_stderr.txt")), kTraceLines);
    return out.str();
}

// Watches the run against its limits until it is told the run ended;
// answers why it closed the programs, empty when it did not.
std::string WatchLimits(const e2e::ProgramRun& host,
                        const std::vector<const e2e::ProgramRun*>& runs,
                        const std::function<bool(int)>& released, const std::atomic<bool>& ended) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::array<std::optional<Clock::time_point>, kGames> lobbyReady;
    while (!ended) {
        const Clock::time_point now = Clock::now();
        std::string why;
        const size_t guestsStarted = e2e::Checkpoints(host, "lobby_guest_started");
        for (int game = 1; game <= kGames && why.empty(); ++game) {
            std::optional<Clock::time_point>& since = lobbyReady[static_cast<size_t>(game - 1)];
            if (!since && released(game))
                since = now;
            if (since && guestsStarted < static_cast<size_t>(game) && now - *since > kGuestLimit)
                why = "game " + std::to_string(game) + ": no guest started in the host's lobby " +
                      std::to_string(kGuestLimit.count()) + " s after it had the file";
        }
        if (why.empty() && now - start > kRunLimit)
            why = "the games did not end within " + std::to_string(kRunLimit.count()) + " s";
        if (!why.empty()) {
            CloseAll(runs);
            return why;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

TEST(ProgramHostsNextGames, ThreeGamesInARowAgainstFreshGuestsAreEachOneWorld) {
    e2e::ProgramRun host;
    host.timeoutSeconds = 800;
    const int port = e2e::FreePort();
    ASSERT_GT(port, 0);
    host.env["ORVANDEL_NET_PORT"] = std::to_string(port);
    e2e::WriteNetworkSettings(host, "Hanna");
    StartLateInJanuary(host);
    std::vector<std::unique_ptr<e2e::ProgramRun>> guests;
    for (int game = 0; game < kGames; ++game) {
        guests.push_back(std::make_unique<e2e::ProgramRun>());
        e2e::ProgramRun& guest = *guests.back();
        guest.timeoutSeconds = 800;
        guest.env["ORVANDEL_NET_PORT"] = std::to_string(port);
        e2e::WriteNetworkSettings(guest, "Tomas");
        StartLateInJanuary(guest);
    }
    if (testing::Test::HasFatalFailure())
        return;

    // The host and the guests start at once; each guest's program stands
    // still as its start-up ends until the host's lobby of its game has
    // the file (the third's, until the host has stored its new options):
    // the host's lobby waits for no guest's start-up, and the guests' run
    // beside the host's games.
    std::atomic<int> hostCode = -1;
    std::thread hostThread([&] { hostCode = host.Run(HostScript()); });
    std::vector<int> guestCodes(kGames, -1);
    std::vector<std::thread> guestThreads;
    for (int game = 0; game < kGames; ++game)
        guestThreads.emplace_back([&, game] {
            guestCodes[static_cast<size_t>(game)] =
                guests[static_cast<size_t>(game)]->Run(GuestScript());
        });
    // The host's lobby of the game has its file (the third's, its new
    // options too): the game's guest goes on.
    const auto lobbyReady = [&](int game) {
        return e2e::Checkpoints(host, "lobby_scenario") >= static_cast<size_t>(game) &&
               (game != 3 || std::filesystem::exists(host.PathOf(kOptionsChanged)));
    };
    std::array<std::atomic<bool>, kGames> joined{};
    std::vector<std::thread> holds;
    for (int game = 1; game <= kGames; ++game)
        holds.emplace_back([&, game] {
            joined[static_cast<size_t>(game - 1)] = e2e::HoldStartUpUntil(
                *guests[static_cast<size_t>(game - 1)], [&] { return lobbyReady(game); }, 600s,
                [&] { return hostCode != -1; });
        });
    std::vector<const e2e::ProgramRun*> runs = {&host};
    for (const auto& guest : guests)
        runs.push_back(guest.get());
    std::atomic<bool> ended = false;
    std::string stopped;
    std::thread watch([&] { stopped = WatchLimits(host, runs, lobbyReady, ended); });
    for (std::thread& hold : holds)
        hold.join();
    for (std::thread& guest : guestThreads)
        guest.join();
    hostThread.join();
    ended = true;
    watch.join();
    ASSERT_TRUE(stopped.empty()) << stopped << "\n" << Traces(runs);
    ASSERT_EQ(hostCode.load(), 0) << host.Stderr();
    for (int game = 0; game < kGames; ++game)
        ASSERT_TRUE(joined[static_cast<size_t>(game)]) << "game " << game + 1 << "\n"
                                                       << host.Stderr();

    const std::vector<std::map<std::string, std::string>> hostGames = GamesMonthHashes(host);
    ASSERT_EQ(hostGames.size(), static_cast<size_t>(kGames)) << host.Stderr();
    for (int game = 0; game < kGames; ++game) {
        SCOPED_TRACE("game " + std::to_string(game + 1));
        const e2e::ProgramRun& guest = *guests[static_cast<size_t>(game)];
        EXPECT_EQ(guestCodes[static_cast<size_t>(game)], 0) << guest.Stderr();
        const std::vector<std::map<std::string, std::string>> guestGames = GamesMonthHashes(guest);
        ASSERT_EQ(guestGames.size(), 1u) << guest.Stderr();
        for (const std::string& month : kMonths) {
            const std::map<std::string, std::string>& hostMonths =
                hostGames[static_cast<size_t>(game)];
            ASSERT_TRUE(hostMonths.count(month)) << month << "\n" << host.Stderr();
            ASSERT_TRUE(guestGames[0].count(month)) << month << "\n" << guest.Stderr();
            EXPECT_EQ(hostMonths.at(month), guestGames[0].at(month)) << month;
        }
        EXPECT_FALSE(guest.Has("checkpoint host_lost")) << guest.Stderr();
    }
    // The last game was played with the host's new options.
    EXPECT_NE(e2e::ConfigWord(host.PathOf(CConfig::kFileName), ConfigOffset::kDifficulty / 4),
              kSettingsDifficulty);
    EXPECT_EQ(
        e2e::ConfigWord(host.PathOf(CConfig::kFileName), ConfigOffset::kDifficulty / 4),
        e2e::ConfigWord(guests.back()->PathOf(CConfig::kFileName), ConfigOffset::kDifficulty / 4));
}

} // namespace
