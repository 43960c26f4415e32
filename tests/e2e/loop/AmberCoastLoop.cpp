// Two programs on 127.0.0.1 play "The Amber Coast" on the real clock, again
// and again: the host hosts from its main menu and chooses the scenario and
// its first nation, the guest joins and takes the second, and both run
// the game at its fastest speed for twelve months, answering nothing.
// Each game's "month <date> hash <hash>" lines must be the same on both
// machines for every month; a game whose hashes part, or whose machines
// did not both play the twelve months, fails the run. What the host's log
// refused from the guest is counted and printed per game beside the
// hashes.
//
// Long (a minute or more of real time a game, more on a loaded machine):
// not part of the test command; scripts/amber-loop builds and runs it.
// ORV_AMBER_GAMES sets the number of games (20 by default),
// ORV_AMBER_TOGETHER how many play at once (1 by default), ORV_E2E_COPY a
// folder that keeps each game's traces and logs.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Config.h"
#include "tests/TestSupport.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kBriefingButton = "511 402";
constexpr const char* kHintClose = "400 346";
// The game starts in the calendar's month 1 of 1560; twelve months on, at
// the first day of month 1 of 1561, each machine closes.
constexpr int kMonths = 12;
constexpr const char* kLastMonth = "month-1561-1";
constexpr int kRunLimitSeconds = 900;

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

void WriteSettings(const e2e::ProgramRun& run, const std::string& name) {
    test::InFolder in(run.Dir());
    CConfig config;
    config.FillDefaults();
    config.SetPlayerName(name);
    config.SetWord(ConfigOffset::kGameSpeed, kHighestGameSpeed);
    config.Save();
}

bool HostReached(const e2e::ProgramRun& host, const std::string& checkpoint,
                 std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string line = "checkpoint " + checkpoint + "\n";
    while (e2e::ReadAll(host.PathOf("e2e_stderr.txt")).find(line) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::map<std::string, std::string> MonthHashes(const e2e::ProgramRun& run) {
    std::map<std::string, std::string> months;
    for (const std::string& line : run.Lines())
        if (line.rfind("month ", 0) == 0) {
            const size_t hash = line.find(" hash ");
            if (hash != std::string::npos)
                months[line.substr(6, hash - 6)] = line.substr(hash + 6, 16);
        }
    return months;
}

// The lines of the host's log that refused a message from another machine.
int Refusals(const e2e::ProgramRun& host, std::string& first) {
    std::istringstream log(e2e::ReadAll(host.PathOf("log.txt")));
    int count = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find("refused") != std::string::npos) {
            if (count++ == 0)
                first = line;
        }
    return count;
}

void KeepGame(int game, const e2e::ProgramRun& host, const e2e::ProgramRun& guest) {
    const char* copy = std::getenv("ORV_E2E_COPY");
    if (!copy)
        return;
    for (const auto& [run, name] : {std::pair{&host, "host"}, std::pair{&guest, "guest"}}) {
        const std::filesystem::path to =
            std::filesystem::path(copy) / ("game" + std::to_string(game)) / name;
        std::filesystem::create_directories(to);
        for (const char* file : {"e2e_stderr.txt", "log.txt"})
            if (std::filesystem::exists(run->PathOf(file)))
                std::filesystem::copy_file(run->PathOf(file), to / file,
                                           std::filesystem::copy_options::overwrite_existing);
    }
}

std::mutex& SetupMutex() {
    static std::mutex mutex;
    return mutex;
}

// One game; whether both machines played the twelve months with the same
// hashes.
bool PlayOneGame(int game) {
    // The folders are laid out one game at a time: the settings are written
    // from within the folder (the process's working folder).
    std::unique_lock<std::mutex> setup(SetupMutex());
    const int port = FreePort();
    e2e::ProgramRun host;
    e2e::ProgramRun guest;
    for (e2e::ProgramRun* run : {&host, &guest}) {
        run->env["ORVANDEL_NET_PORT"] = std::to_string(port);
        run->env["ORVANDEL_VIRTUAL_CLOCK"] = "";
        // A loaded machine's guest may take long to try the received file.
        run->env["ORVANDEL_NET_START_LIMIT"] = "600";
        run->timeoutSeconds = kRunLimitSeconds;
    }
    WriteSettings(host, "Hanna");
    WriteSettings(guest, "Tomas");
    setup.unlock();
    const std::vector<std::string> game_end = {
        std::string("INIT_SCRIPT+10 click ") + kBriefingButton,
        std::string("INIT_SCRIPT+20 click ") + kHintClose, std::string(kLastMonth) + "+20 close"};
    // Main menu "m", TCP/IP, HOST; "The Amber Coast" and its first nation;
    // START once the guest has its country.
    std::vector<std::string> hostScript = {"5 char 109",       "20 click 400 390",
                                           "35 click 400 350", "55 click 40 117",
                                           "65 click 270 60",  "lobby_startable+300 click 660 560"};
    hostScript.insert(hostScript.end(), game_end.begin(), game_end.end());
    // The way to the lobby and the second nation; START.
    std::vector<std::string> guestScript = e2e::GuestJoinWalk();
    guestScript.push_back("lobby_country+10 click 660 560");
    guestScript.insert(guestScript.end(), game_end.begin(), game_end.end());

    int hostCode = -1;
    int guestCode = -1;
    std::thread hostThread([&] { hostCode = host.Run(hostScript); });
    HostReached(host, "lobby_scenario", 180s);
    std::thread guestThread([&] { guestCode = guest.Run(guestScript); });
    guestThread.join();
    hostThread.join();
    KeepGame(game, host, guest);

    const auto hostMonths = MonthHashes(host);
    const auto guestMonths = MonthHashes(guest);
    int agreeing = 0;
    std::string parted;
    for (const auto& [month, hash] : hostMonths) {
        const auto other = guestMonths.find(month);
        if (other == guestMonths.end())
            continue;
        if (other->second == hash)
            ++agreeing;
        else if (parted.empty())
            parted = month + " host " + hash + " guest " + other->second;
    }
    std::string firstRefusal;
    const int refusals = Refusals(host, firstRefusal);
    const bool good = hostCode == 0 && guestCode == 0 && parted.empty() && agreeing >= kMonths;
    std::printf("game %2d: %s, %d months agree (host %zu, guest %zu)%s%s; host refused %d%s%s\n",
                game, good ? "good" : "BAD", agreeing, hostMonths.size(), guestMonths.size(),
                parted.empty() ? "" : ", parted at ", parted.c_str(), refusals,
                refusals ? ", first: " : "", firstRefusal.c_str());
    if (hostCode != 0 || guestCode != 0) {
        std::printf("  exit codes host %d guest %d\n", hostCode, guestCode);
        // A debug build's guest that sent a type without its row names it.
        const std::string& text = guest.Stderr();
        if (const size_t at = text.find("has no row in the request table");
            at != std::string::npos) {
            const size_t begin = text.rfind('\n', at);
            std::printf(
                "  guest: %s\n",
                text.substr(begin == std::string::npos ? 0 : begin + 1,
                            text.find('\n', at) - (begin == std::string::npos ? 0 : begin + 1))
                    .c_str());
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
    std::printf("%d of %d games kept one world for %d months\n", good.load(), games, kMonths);
    EXPECT_EQ(good.load(), games);
}

} // namespace
