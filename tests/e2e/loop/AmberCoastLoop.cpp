// Two programs on 127.0.0.1 play "The Amber Coast" on the real clock, again
// and again: the host hosts from its main menu and chooses the scenario and
// its first nation, the guest joins and takes the second, and both run
// the game at its fastest speed for twelve months, answering nothing.
// Each game's "month <date> hash <hash>" lines must be the same on both
// machines for every month; a game whose host never reached its lobby,
// whose hashes part, whose machines did not both play the twelve months,
// or in which either machine refused a message of the other (the guest
// plays honestly: a refusal is a fault of the game), fails the run. Each
// game has a port of its own, also when several play at once.
//
// Long (a minute or more of real time a game, more on a loaded machine):
// not part of the test command; scripts/amber-loop builds and runs it.
// ORV_AMBER_GAMES sets the number of games (20 by default),
// ORV_AMBER_TOGETHER how many play at once (1 by default), ORV_E2E_COPY a
// folder that keeps each game's traces and logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/TwoPrograms.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
constexpr const char* kHintClose = "400 346";
// The game starts in the calendar's month 1 of 1560; twelve months on, at
// the first day of month 1 of 1561, each machine closes.
constexpr size_t kMonths = 12;
constexpr const char* kLastMonth = "month-1561-1";
constexpr int kRunLimitSeconds = 900;

// The lines of a machine's log in which it refused a message of the other
// machine (the receiving check, the request rules, the lobby's checks, the
// transfer); the first of them kept.
int Refusals(const e2e::ProgramRun& run, std::string& first) {
    std::istringstream log(e2e::ReadAll(run.PathOf("log.txt")));
    int count = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find(" refused") != std::string::npos) {
            if (count++ == 0)
                first = line;
        }
    return count;
}

// One game; whether both machines played the twelve months with the same
// hashes and refused nothing of each other.
bool PlayOneGame(int game) {
    e2e::TwoPrograms programs(kRunLimitSeconds);
    programs.SetEnv("ORVANDEL_VIRTUAL_CLOCK", "");
    // A loaded machine's guest may take long to try the received file.
    programs.SetEnv("ORVANDEL_NET_START_LIMIT", "600");
    const std::vector<std::string> gameEnd = {
        std::string("INIT_SCRIPT+10 click ") + kBriefingButton,
        std::string("INIT_SCRIPT+20 click ") + kHintClose, std::string(kLastMonth) + "+20 close"};
    // "The Amber Coast" and its first nation; START once the guest has its
    // country.
    std::vector<std::string> hostScript = e2e::HostLobbyWalk();
    hostScript.push_back("lobby_startable+300 click 660 560");
    hostScript.insert(hostScript.end(), gameEnd.begin(), gameEnd.end());
    // The way to the lobby and the second nation; START.
    std::vector<std::string> guestScript = e2e::GuestJoinWalk();
    guestScript.push_back("lobby_country+10 click 660 560");
    guestScript.insert(guestScript.end(), gameEnd.begin(), gameEnd.end());

    const bool lobby = programs.port > 0 && programs.Play(hostScript, guestScript);
    programs.Keep("game" + std::to_string(game), {"e2e_stderr.txt", "log.txt"});

    std::string parted;
    const size_t agreeing = programs.AgreeingMonths(parted);
    std::string hostRefusal;
    std::string guestRefusal;
    const int hostRefusals = Refusals(programs.host, hostRefusal);
    const int guestRefusals = Refusals(programs.guest, guestRefusal);
    const bool good = lobby && programs.BothEnded() && parted.empty() && agreeing >= kMonths &&
                      hostRefusals == 0 && guestRefusals == 0;
    const size_t hostMonths = e2e::MonthHashes(programs.host).size();
    const size_t guestMonths = e2e::MonthHashes(programs.guest).size();
    std::printf("game %2d: %s, %zu months agree (host %zu, guest %zu)%s%s; refused: host %d, "
                "guest %d\n",
                game, good ? "good" : "BAD", agreeing, hostMonths, guestMonths,
                parted.empty() ? "" : ", parted at ", parted.c_str(), hostRefusals, guestRefusals);
    if (!lobby)
        std::printf("  the host never reached its lobby (port %d)\n", programs.port);
    for (const auto& [machine, line] :
         {std::pair{"host", &hostRefusal}, std::pair{"guest", &guestRefusal}})
        if (!line->empty())
            std::printf("  %s's first refusal: %s\n", machine, line->c_str());
    if (!programs.BothEnded()) {
        std::printf("  exit codes host %d guest %d\n", programs.hostCode, programs.guestCode);
        // A debug build's guest that sent a type without its row names it.
        const std::string& text = programs.guest.Stderr();
        if (const size_t at = text.find("has no row in the request table");
            at != std::string::npos) {
            const size_t begin = text.rfind('\n', at);
            const size_t from = begin == std::string::npos ? 0 : begin + 1;
            std::printf("  guest: %s\n", text.substr(from, text.find('\n', at) - from).c_str());
        }
    }
    std::fflush(stdout);
    return good;
}

TEST(AmberCoastLoop, EveryGameKeepsOneWorldForTwelveMonths) {
    int games = 20;
    if (const char* set = std::getenv("ORV_AMBER_GAMES"))
        games = std::max(1, std::atoi(set));
    int together = 1;
    if (const char* set = std::getenv("ORV_AMBER_TOGETHER"))
        together = std::clamp(std::atoi(set), 1, 8);
    std::atomic<int> good = 0;
    for (int first = 1; first <= games; first += together) {
        std::vector<std::thread> running;
        for (int game = first; game < first + together && game <= games; ++game)
            running.emplace_back([game, &good] { good += PlayOneGame(game) ? 1 : 0; });
        for (std::thread& thread : running)
            thread.join();
    }
    std::printf("%d of %d games kept one world for %zu months\n", good.load(), games, kMonths);
    EXPECT_EQ(good.load(), games);
}

} // namespace
