// Two machines of a network game, each a process of the real program on
// 127.0.0.1: the host hosts over TCP/IP from its main menu, chooses the
// small scenario and its country in its lobby; the other machine, whose
// folder lacks that scenario, joins, receives the file, chooses the other
// country; the host starts, and both play the same game at its fastest
// speed for two years (about a minute and a half of the processor under the
// sanitizers: the war, the battle, the save and two turns of the year, and
// short enough for the test run): the host declares war on the guest,
// sends its army against the guest's capital and saves the game; the guest
// answers its notices; the world-state hash of every month agrees. Both
// lobbies as pictures.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Config.h"
#include "tests/TestSupport.h"
#include "tests/e2e/ProgramRun.h"

namespace {

using namespace std::chrono_literals;

// A port that nobody listens on now.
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

// The machine's settings file with the player's name, so that the pictures
// do not show the computer's.
void WriteSettings(const e2e::ProgramRun& run, const std::string& name) {
    test::InFolder in(run.Dir());
    CConfig config;
    config.FillDefaults();
    config.SetPlayerName(name);
    config.SetWord(ConfigOffset::kGameSpeed, kHighestGameSpeed);
    config.Save();
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "month <date> hash <hash>" lines of a run, by date.
std::map<std::string, std::string> MonthHashes(const e2e::ProgramRun& run) {
    std::map<std::string, std::string> months;
    for (const std::string& line : run.Lines())
        if (line.rfind("month ", 0) == 0) {
            const size_t hash = line.find(" hash ");
            if (hash != std::string::npos)
                months[line.substr(6, hash - 6)] = line.substr(hash + 6);
        }
    return months;
}

// The picture of a lobby: the players with their countries and the chat.
// (The shields' flare turns and the pointer stands where the last click
// was, so the rest of the screen differs from run to run.)
void ExpectLobbyGolden(const e2e::ProgramRun& run, const std::string& file,
                       const std::string& golden) {
    const e2e::Picture shot = e2e::ReadPicture(run.PathOf(file).string());
    ASSERT_EQ(shot.width, 800) << file << "\n" << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(shot, 0, 370, 620, 540, 1), golden);
}

constexpr const char* kBriefingButton = "511 402";
constexpr const char* kHintClose = "400 346";
// The game runs at its fastest speed from its start in the first month of
// 1560 (the calendar's month 1) for two years, until a few passes after the
// first day of month 1 of 1562 (each machine closes on its own, at the same
// game date). Months are counted as the calendar counts them from 1560: 0
// is its first.
constexpr int kFirstMonth = 2;
constexpr int kLastMonth = 25;
constexpr int kGamePasses = 20;

// "<year>-<month>" of a month counted from January 1560.
std::string MonthDate(int month) {
    return std::to_string(1560 + month / 12) + "-" + std::to_string(month % 12);
}
// Whatever goes wrong, each machine is closed after this long: a limit of
// real time, since how many passes a machine runs while it waits for the
// other depends on the load of the computer.
constexpr int kRunLimitSeconds = 400;

// After the game's start on each machine: the briefing's button, the hint
// closed, the game run, the window closed.
void AddGame(std::vector<std::string>& script) {
    script.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    script.push_back(std::string("INIT_SCRIPT+20 click ") + kHintClose);
    script.push_back("month-" + MonthDate(kLastMonth) + "+" + std::to_string(kGamePasses) +
                     " close");
}

// The host's player: war on Brenmark (the guest's country) through the
// diplomacy window (its button, Ularstead, the war row, OK, Back), the army
// at the capital sent against Ularstead, and in the third month a save
// through the in-game menu under the name it proposes.
void AddHostPlay(std::vector<std::string>& script) {
    for (const char* line : {"INIT_SCRIPT+34 click 45 462", "INIT_SCRIPT+40 click 727 99",
                             "INIT_SCRIPT+45 click 290 181", "INIT_SCRIPT+50 click 326 368",
                             "INIT_SCRIPT+55 click 65 430", "INIT_SCRIPT+60 click 580 76",
                             "INIT_SCRIPT+63 rclick 727 99", "month-1560-3+5 click 104 587",
                             "month-1560-3+10 click 400 205", "month-1560-3+16 click 460 472"})
        script.push_back(line);
}

// The guest's player answers the notices of the war and of its mission.
void AddGuestPlay(std::vector<std::string>& script) {
    for (const char* line : {"month-1560-3+4 click 302 242", "month-1560-3+8 click 302 242",
                             "month-1560-4+4 click 302 242"})
        script.push_back(line);
}

TEST(ProgramLobbies, TwoMachinesMeetInTheLobbiesAndPlayOneGame) {
    const int port = FreePort();
    ASSERT_GT(port, 0);
    e2e::ProgramRun host;
    e2e::ProgramRun guest;
    for (e2e::ProgramRun* run : {&host, &guest}) {
        run->env["ORVANDEL_NET_PORT"] = std::to_string(port);
        run->env["ORVANDEL_UTC_TIME"] = "2026 12 5 11 19 30 12 345";
        run->timeoutSeconds = kRunLimitSeconds;
    }
    WriteSettings(host, "Hanna");
    WriteSettings(guest, "Tomas");
    // The guest lacks the scenario the host chooses.
    std::filesystem::remove(guest.PathOf("scenarios/amber_coast.ovg"));

    // Main menu "m", TCP/IP, HOST; the first scenario of the list
    // (amber_coast), its first nation (ENG); START once the guest has its
    // country.
    std::vector<std::string> hostScript = {"5 char 109",
                                           "20 click 400 390",
                                           "35 click 400 350",
                                           "55 click 40 117",
                                           "65 click 270 60",
                                           "lobby_startable+5 screenshot host_lobby.bmp",
                                           "lobby_startable+8 click 660 560"};
    AddGame(hostScript);
    AddHostPlay(hostScript);
    // Main menu "m", TCP/IP, the address, JOIN; the second nation (FRA)
    // once the file is here.
    std::vector<std::string> guestScript = {"5 char 109", "20 click 400 390"};
    int pass = 35;
    for (const char c : std::string("127.0.0.1"))
        guestScript.push_back(std::to_string(pass++) + " char " + std::to_string(int(c)));
    guestScript.push_back(std::to_string(pass + 5) + " click 400 390");
    guestScript.push_back("lobby_scenario+5 click 334 60");
    guestScript.push_back("lobby_country+5 screenshot guest_lobby.bmp");
    AddGame(guestScript);
    AddGuestPlay(guestScript);

    int hostCode = -1;
    int guestCode = -1;
    std::thread hostThread([&] { hostCode = host.Run(hostScript); });
    // The guest starts once the host's lobby has its scenario.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ReadAll(host.PathOf("e2e_stderr.txt")).find("checkpoint lobby_scenario") ==
               std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    std::thread guestThread([&] { guestCode = guest.Run(guestScript); });
    guestThread.join();
    hostThread.join();
    ASSERT_EQ(hostCode, 0) << host.Stderr();
    ASSERT_EQ(guestCode, 0) << guest.Stderr();

    // The guest received the host's file byte for byte and both started it
    // with one seed.
    EXPECT_EQ(ReadAll(guest.PathOf("scenarios/amber_coast.ovg")),
              ReadAll(host.PathOf("scenarios/amber_coast.ovg")));
    for (const e2e::ProgramRun* run : {&host, &guest})
        EXPECT_GE(run->IndexOf("scenario started scenarios\\amber_coast.ovg running"), 0)
            << run->Stderr();
    // The host's save, under the name the in-game menu proposed.
    EXPECT_TRUE(std::filesystem::exists(host.PathOf("scenarios/save games/Avaris_April_1560.ovg")))
        << host.Stderr();
    ExpectLobbyGolden(host, "host_lobby.bmp", "lobby_host");
    ExpectLobbyGolden(guest, "guest_lobby.bmp", "lobby_guest");

    // Both machines ran the game to the last month, and the machines agree
    // at the start of every month.
    const std::map<std::string, std::string> hostMonths = MonthHashes(host);
    const std::map<std::string, std::string> guestMonths = MonthHashes(guest);
    for (int month = kFirstMonth; month <= kLastMonth; ++month) {
        const std::string date = MonthDate(month);
        ASSERT_TRUE(hostMonths.count(date)) << date << "\n" << host.Stderr();
        ASSERT_TRUE(guestMonths.count(date)) << date << "\n" << guest.Stderr();
        EXPECT_EQ(hostMonths.at(date), guestMonths.at(date)) << date;
    }
}

} // namespace
