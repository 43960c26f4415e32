// Two machines of a network game, each a process of the real program on
// 127.0.0.1: the host hosts over TCP/IP from its main menu, chooses the
// small scenario and its country in its lobby; the other machine, whose
// folder lacks that scenario, joins, receives the file, chooses the other
// country and presses its own START, which takes it into the game to wait
// for the host; the host starts as soon as its lobby has learnt of it, and
// both play the same game at its fastest speed into the next year (some
// forty seconds of the processor under the sanitizers: the war, the
// battles, the march, the peace, the saves and the turn of the year, where
// each machine's year book samples its own player): the host declares
// war on the guest, sends its army against the guest's capital and saves
// the game; the guest answers its notices, clicks its army and marches it
// into the host's land; the host offers a white peace through the
// diplomacy and peace windows, the guest opens the offer from its column
// and accepts it, and the host saves again; the world-state hash of every
// month agrees. The lobbies and the moments of the play as pictures. A
// guest whose program stops for a while: the host's lag dialog, its "Keep
// waiting", and both games going on. A guest dropped before the first day,
// told so and back at the main menu. And the host's lobby against a
// hostile guest that speaks the wire form itself, beside an honest one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "frontend/lobby/SaveGameTransfer.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/e2e/DelayingProxy.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/TwoPrograms.h"
#include "tests/net/SpawnSessionPeer.h"
#include "world/DataChecksum.h"

namespace {

using namespace std::chrono_literals;

// Joins the thread as the test ends, however it ends.
struct JoinAtEnd {
    std::thread& thread;
    ~JoinAtEnd() {
        if (thread.joinable())
            thread.join();
    }
};

// Sends a stopped program on (SIGCONT) when called, and at the latest as
// the test ends, however it ends.
struct ResumeAtEnd {
    pid_t pid;
    bool done = false;
    void operator()() {
        if (!done)
            kill(pid, SIGCONT);
        done = true;
    }
    ~ResumeAtEnd() { (*this)(); }
};

using e2e::Checkpoints;
using e2e::MonthHashes;
using e2e::TwoPrograms;
using e2e::WaitForCheckpoint;

// Waits until the host's lobby has its scenario, so that a guest joins a
// lobby that can take it: three minutes at the most, as a loaded machine
// may take long to start the host under the sanitizers. Whether it did.
bool WaitForHostLobby(const e2e::ProgramRun& host) {
    return WaitForCheckpoint(host, "lobby_scenario", 180s);
}

// The host of a game against session peers, on a free port (0 when none
// was found), with the player's name.
int PreparePeerGameHost(e2e::ProgramRun& host) {
    const int port = e2e::FreePort();
    host.env["ORVANDEL_NET_PORT"] = std::to_string(port);
    e2e::WriteNetworkSettings(host, "Hanna");
    return port;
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
// 1560 (the calendar's month 1) over the turn of the year, until a few
// passes after the first day of 1561 (each machine closes on its own, at
// the same game date): the year's turn comes as that day begins, and the
// day's hash holds what it did. Months are counted as the calendar counts
// them from 1560: 0 is its first.
constexpr int kFirstMonth = 2;
constexpr int kLastMonth = 12;
constexpr int kGamePasses = 20;

// "<year>-<month>" of a month counted from January 1560.
std::string MonthDate(int month) {
    return std::to_string(1560 + month / 12) + "-" + std::to_string(month % 12);
}
// Whatever goes wrong, each machine is closed after this long: a limit of
// real time, since how many passes a machine runs while it waits for the
// other depends on the load of the computer.
constexpr int kRunLimitSeconds = 800;

// The host's limit for an honest guest's start, the longest there is: the
// host counts it on its virtual clock, in passes that it runs back to back
// while it waits, and a busy machine may give the guest's loading of the
// game less of the processor than 60 seconds' passes of the host's.
void LetTheGuestStartSlowly(TwoPrograms& game) {
    game.host.env["ORVANDEL_NET_START_LIMIT"] = "600";
}

// A checkpoint of the game: a month's start (by its number counted from
// January 1560) or one the game's state reaches, such as an offer come in.
struct Moment {
    Moment(int month) : name("month-" + MonthDate(month)) {}
    Moment(const char* checkpoint) : name(checkpoint) {}
    std::string name;
};

// The script's lines of one machine, each at a number of passes after a
// checkpoint of the game: the game's clock runs only while both machines
// play, so that a line after a month's start finds the game under way on
// both (a line after the game's start could meet the screen that waits for
// the other machine).
class MonthScript {
public:
    explicit MonthScript(std::vector<std::string>& lines) : m_lines(lines) {}
    void At(const Moment& when, int passes, const std::string& action) {
        m_lines.push_back(when.name + "+" + std::to_string(passes) + " " + action);
    }
    void Click(const Moment& when, int passes, const char* point) {
        At(when, passes, std::string("click ") + point);
    }
    // Enter (the character the window gives for the key), the first button
    // of the popup on top, so many times, three passes apart: the notices
    // that cover the map and the sidebar's panels are answered as a player
    // answers them.
    void Answer(const Moment& when, int passes, int times) {
        for (int i = 0; i < times; ++i)
            At(when, passes + 3 * i, "char 13");
    }

private:
    std::vector<std::string>& m_lines;
};

// After the game's start on each machine: the briefing's button, the hint
// closed, the game run, the window closed.
void AddGame(std::vector<std::string>& script) {
    script.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    script.push_back(std::string("INIT_SCRIPT+20 click ") + kHintClose);
    MonthScript(script).At(kLastMonth, kGamePasses, "close");
}

// The host's script for a game against session peers or a guest that
// starts from its own lobby: main menu "m",
// TCP/IP, HOST; amber_coast and its first nation (Avaris); START once the
// guests have their countries; the briefing and the hint; the window closed
// at the end given.
std::vector<std::string> PeerGameHostScript(const std::string& end) {
    std::vector<std::string> script = e2e::HostLobbyWalk();
    for (const std::string& line :
         {std::string("lobby_startable+60 click 660 560"),
          std::string("INIT_SCRIPT+10 click ") + kBriefingButton,
          std::string("INIT_SCRIPT+20 click ") + kHintClose, end + " close"})
        script.push_back(line);
    return script;
}

// The guest's script for a game it starts from its own lobby as soon as
// START is usable (the host's country came in the host's messages, the
// guest's own by its pick): the briefing and the hint; the window closed
// at the end given (none: the script's own lines close it).
std::vector<std::string> GuestStartsAtOnceScript(const std::string& end) {
    std::vector<std::string> script = e2e::GuestJoinWalk();
    script.push_back("lobby_startable+5 click 660 560");
    script.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    script.push_back(std::string("INIT_SCRIPT+20 click ") + kHintClose);
    if (!end.empty())
        script.push_back(end + " close");
    return script;
}

// Both machines hashed each month of the list ("<year>-<month>"), and
// alike.
void ExpectDatesAgree(const TwoPrograms& game, const std::vector<std::string>& dates) {
    const std::map<std::string, std::string> hostMonths = MonthHashes(game.host);
    const std::map<std::string, std::string> guestMonths = MonthHashes(game.guest);
    for (const std::string& date : dates) {
        ASSERT_TRUE(hostMonths.count(date)) << date << "\n" << game.host.Stderr();
        ASSERT_TRUE(guestMonths.count(date)) << date << "\n" << game.guest.Stderr();
        EXPECT_EQ(hostMonths.at(date), guestMonths.at(date)) << date;
    }
}

// Both machines hashed every month from the first to the last (counted
// from January 1560), and alike.
void ExpectMonthsAgree(const TwoPrograms& game, int first, int last) {
    std::vector<std::string> dates;
    for (int month = first; month <= last; ++month)
        dates.push_back(MonthDate(month));
    ExpectDatesAgree(game, dates);
}

// The months of the play (counted from January 1560): the guest's march
// in March, the save in April, the host's offer of peace in September, the
// guest's answer as soon as the offer has come (late in September or early
// in October, as the two machines' pace brings it) and a second save in
// November.
constexpr int kSaveMonth = 3;
constexpr int kMarchMonth = 2;
constexpr int kOfferMonth = 8;
constexpr const char* kOfferCome = "offer_waiting";
constexpr const char* kOfferOpen = "offer_open";
constexpr int kPeaceSaveMonth = 10;

// The host's view, centred on Avaris: Brenmark's Ularstead, the army at
// the capital. The diplomacy window: its button, the panel's first row (war
// at peace, peace at war), OK of the confirmation, Back. The peace window's
// white peace. The in-game menu: its button, Save, the proposed name's OK.
constexpr const char* kUlarstead = "727 99";
constexpr const char* kHostArmy = "580 76";
constexpr const char* kDiplomatButton = "45 462";
constexpr const char* kFirstRow = "290 181";
constexpr const char* kConfirmOk = "326 368";
constexpr const char* kDiplomacyBack = "65 430";
constexpr const char* kWhitePeace = "40 351";
using e2e::kSettingsButton;
constexpr const char* kSaveButton = "400 197";
constexpr const char* kSaveOk = "460 464";

void AddSave(MonthScript& month, int when, int passes) {
    month.Click(when, passes, kSettingsButton);
    month.Click(when, passes + 5, kSaveButton);
    month.Click(when, passes + 11, kSaveOk);
}

// War on Brenmark in the first month: Ularstead clicked in the diplomacy
// window, its war row, the confirmation's OK, Back.
void AddWarOnBrenmark(MonthScript& month) {
    month.Click(kFirstMonth, 34, kDiplomatButton);
    month.Click(kFirstMonth, 40, kUlarstead);
    month.Click(kFirstMonth, 45, kFirstRow);
    month.Click(kFirstMonth, 50, kConfirmOk);
    month.Click(kFirstMonth, 55, kDiplomacyBack);
}

// The host's player: war on Brenmark (the guest's country) through the
// diplomacy window, the army at the capital sent against Ularstead, in
// April a save through the in-game menu under the name it proposes; in
// September Ularstead clicked in the diplomacy window, its peace row and
// the peace window's white peace; in November a second save. (How many
// notices come, and when, follows the game's dates, which the two
// machines' pace moves a few days: before each click that a notice could
// cover, the notices are answered.)
void AddHostPlay(std::vector<std::string>& script) {
    MonthScript month(script);
    AddWarOnBrenmark(month);
    month.Click(kFirstMonth, 60, kHostArmy);
    month.At(kFirstMonth, 63, std::string("rclick ") + kUlarstead);
    AddSave(month, kSaveMonth, 5);
    month.Answer(kOfferMonth, 2, 8);
    month.Click(kOfferMonth, 26, kDiplomatButton);
    month.Answer(kOfferMonth, 29, 2);
    month.Click(kOfferMonth, 36, kUlarstead);
    month.Answer(kOfferMonth, 39, 2);
    month.Click(kOfferMonth, 46, kFirstRow);
    month.Answer(kOfferMonth, 49, 2);
    month.At(kOfferMonth, 55, "screenshot peace_window.bmp");
    month.Click(kOfferMonth, 56, kWhitePeace);
    month.Answer(kPeaceSaveMonth, 2, 6);
    AddSave(month, kPeaceSaveMonth, 22);
}

// The guest's view, centred on Ularstead: its army, Avaris's Fenisrak. The
// first icon of the column of waiting offers.
constexpr const char* kGuestArmy = "527 262";
constexpr const char* kFenisrak = "430 330";
constexpr const char* kFirstOffer = "240 97";

// The guest's pictures of its army's route, and the passes after the route
// came (the host's answer to the order, whenever the two machines' pace
// brings it: the checkpoint "route-<province>") each is taken: the arrow
// grows from the army for some passes.
struct RouteShot {
    int passes;
    const char* file;
};
constexpr std::array<RouteShot, 5> kRouteShots = {{{5, "route_5.bmp"},
                                                   {10, "route_10.bmp"},
                                                   {20, "route_20.bmp"},
                                                   {30, "route_30.bmp"},
                                                   {45, "route_45.bmp"}}};
// Fenisrak's province: the checkpoint of the route to it.
constexpr const char* kRouteToFenisrak = "route-282";
// The passes after March's start of the click on the army and of the
// order, and after the order of the picture of the army's window. A game
// day takes some passes of the guest's at the fastest speed (the host's
// clock moves at a third of the guest's step: kHostPassFactor), fewer when
// the guest gets less of the processor than the host, so that the order
// comes in the first days of March or a little later: long before the
// host's army reaches Ularstead, early in April, and its battle there would
// hold the guest's army.
constexpr int kClickPass = 20;
constexpr int kOrderPass = 26;
constexpr int kWindowShotPasses = 4;

// Enter as often as the notices that may be open over the map (the
// declaration of war, a mission), all in one pass; an action after them
// in that pass meets none of them: the window events of a pass all run
// before the game's messages of that pass, so that no notice opens
// between the answers and the action.
void AnswerAllThen(MonthScript& month, const Moment& when, int passes,
                   const std::string& action = {}) {
    for (int i = 0; i < 3; ++i)
        month.At(when, passes, "char 13");
    if (!action.empty())
        month.At(when, passes, action);
}

// The guest's player: in March the army clicked and sent into Fenisrak with
// a right click, each with the notices over the map answered first; once
// the host's offer of peace is in the column of offers, the notices
// answered, the offer opened from the column and accepted with Enter, its
// accept button (the next two Enters answer notices that came on top of
// it meanwhile, if any). The letter opens, and is pictured the pass after,
// within days of the offer's coming: the army that won or lost at Fenisrak
// reaches Ularstead some three weeks later, and its notice would lie over
// the letter.
// The host declares war in the same days, at a date the two machines' pace
// decides: the order may come before the war (Fenisrak is closed to the
// army then: a refused order, sent all the same) or after it. Either way
// the host finds the army's path and sends it back, and the guest draws
// it; the pictures of it are taken in the passes after it came, with the
// notices answered the pass before, as a notice may open over the route.
void AddGuestPlay(std::vector<std::string>& script) {
    MonthScript month(script);
    AnswerAllThen(month, kMarchMonth, kClickPass, std::string("click ") + kGuestArmy);
    AnswerAllThen(month, kMarchMonth, kOrderPass, std::string("rclick ") + kFenisrak);
    // A picture shows what the pass before drew.
    AnswerAllThen(month, kMarchMonth, kOrderPass + kWindowShotPasses - 1);
    month.At(kMarchMonth, kOrderPass + kWindowShotPasses, "screenshot ordered.bmp");
    for (const RouteShot& shot : kRouteShots) {
        AnswerAllThen(month, kRouteToFenisrak, shot.passes - 1);
        month.At(kRouteToFenisrak, shot.passes, std::string("screenshot ") + shot.file);
    }
    month.Answer(kOfferCome, 2, 3);
    month.At(kOfferCome, 11, "screenshot offer_waiting.bmp");
    month.Click(kOfferCome, 13, kFirstOffer);
    month.At(kOfferOpen, 1, "screenshot offer_open.bmp");
    month.Answer(kOfferOpen, 3, 3);
}

// The strongly red pixels (the marks of an army's route) in the rectangle
// of the picture (0 for a picture too small).
int RedPixels(const e2e::Picture& picture, int left, int top, int right, int bottom) {
    if (picture.width < right || picture.height < bottom)
        return 0;
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* rgb = picture.At(x, y);
            count += rgb[0] > 150 && rgb[1] < 110 && rgb[2] < 110 ? 1 : 0;
        }
    return count;
}

// A part of a screenshot of the game against its golden picture.
void ExpectGameGolden(const e2e::ProgramRun& run, const std::string& file, int left, int top,
                      int right, int bottom, const std::string& golden) {
    const e2e::Picture shot = e2e::ReadPicture(run.PathOf(file).string());
    ASSERT_EQ(shot.width, 800) << file << "\n" << run.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(shot, left, top, right, bottom, 1), golden);
}

// Where the golden picture stands in the screenshot, each colour component
// within 8; {-1, -1} when nowhere. (A popup opens where the popups before
// it leave the next one's place.) A margin of the golden is not compared:
// there the popup's rounded corners and edge let the map show through, and
// the map under the popup is not what the picture is of.
std::pair<int, int> FindGolden(const e2e::Picture& shot, const std::string& golden) {
    const e2e::Picture part = e2e::ReadPicture(std::string(ORV_GOLDEN_DIR) + "/" + golden + ".bmp");
    constexpr int kMargin = 8;
    auto near = [](const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 8)
                return false;
        return true;
    };
    for (int y = 0; part.width > 0 && y + part.height <= shot.height; ++y)
        for (int x = 0; x + part.width <= shot.width; ++x) {
            bool same = true;
            for (int py = kMargin; same && py < part.height - kMargin; ++py)
                for (int px = kMargin; same && px < part.width - kMargin; ++px)
                    same = near(shot.At(x + px, y + py), part.At(px, py));
            if (same)
                return {x, y};
        }
    return {-1, -1};
}

// The wars a saved game holds: its top-level "war" blocks.
size_t SavedWars(const std::string& saved) {
    size_t count = 0;
    for (size_t at = saved.find("\n    war = { \n"); at != std::string::npos;
         at = saved.find("\n    war = { \n", at + 1))
        ++count;
    return count;
}

// The host's virtual clock moves a third of the guest's step a pass (the
// guest's is the 15 ms the scripts are written for, and the host's script
// is scaled to act at the same virtual times): the host runs three passes
// where the guest runs one in the same stretch of the game, so that a guest
// that gets less of the processor than the host still runs several passes
// in each game day the host sends, and its lines timed in its own passes
// after a checkpoint act within days of it in the game, not weeks.
constexpr int kHostPassFactor = 3;
constexpr int kScriptPassMilliseconds = 15;

// The script's lines with each pass count (a pass's number, or the passes
// after a checkpoint) multiplied by the factor: on a clock of a factor's
// share of the milliseconds a pass they act at the same virtual time.
std::vector<std::string> ScaledPasses(const std::vector<std::string>& script, int factor) {
    std::vector<std::string> scaled;
    for (const std::string& line : script) {
        const size_t space = line.find(' ');
        const std::string when = line.substr(0, space);
        const size_t plus = when.rfind('+');
        const size_t digits = plus == std::string::npos ? 0 : plus + 1;
        const std::string count = when.substr(digits);
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) {
            scaled.push_back(line);
            continue;
        }
        scaled.push_back(when.substr(0, digits) + std::to_string(std::stoi(count) * factor) +
                         line.substr(when.size()));
    }
    return scaled;
}

TEST(ProgramLobbies, TwoMachinesMeetInTheLobbiesAndPlayOneGame) {
    TwoPrograms game(kRunLimitSeconds);
    ASSERT_GT(game.port, 0);
    LetTheGuestStartSlowly(game);
    game.SetEnv("ORVANDEL_UTC_TIME", e2e::kWalkClock);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    // The guest lacks the scenario the host chooses.
    std::filesystem::remove(guest.PathOf("scenarios/amber_coast.ovg"));

    // Main menu "m", TCP/IP, HOST; the first scenario of the list
    // (amber_coast), its first nation (ENG); START once the host's lobby has
    // learnt that the guest pressed its own (the guest's picture of its
    // lobby comes before that START, also when a busy machine lets the
    // guest's process run far behind the host's).
    std::vector<std::string> hostScript = e2e::HostLobbyWalk();
    hostScript.push_back("lobby_startable+5 screenshot host_lobby.bmp");
    hostScript.push_back("lobby_guest_started+10 click 660 560");
    AddGame(hostScript);
    AddHostPlay(hostScript);
    host.env["ORVANDEL_VIRTUAL_CLOCK"] = std::to_string(kScriptPassMilliseconds / kHostPassFactor);
    hostScript = ScaledPasses(hostScript, kHostPassFactor);
    // Main menu "m", TCP/IP, the address, JOIN; the second nation (FRA)
    // once the file is here.
    std::vector<std::string> guestScript = e2e::GuestJoinWalk();
    guestScript.push_back("lobby_country+2 screenshot guest_lobby.bmp");
    // The guest's START, once the host has granted its country (its own
    // choice makes START usable at once, the host's grant comes over the
    // network later, and a loaded machine may need many passes for it):
    // before the host's.
    guestScript.push_back("lobby_country+10 click 660 560");
    AddGame(guestScript);
    AddGuestPlay(guestScript);

    ASSERT_TRUE(game.Play(hostScript, guestScript)) << host.Stderr();
    // ORV_E2E_COPY names a folder that keeps both machines' screenshots,
    // traces and saves, to look at.
    game.Keep("one_game");
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();

    // The guest received the host's file byte for byte, among its received
    // games (nothing beside the shipped scenarios), tried it, and both
    // started it with one seed.
    EXPECT_EQ(e2e::ReadAll(guest.PathOf("scenarios/received/amber_coast.ovg")),
              e2e::ReadAll(host.PathOf("scenarios/amber_coast.ovg")));
    EXPECT_FALSE(std::filesystem::exists(guest.PathOf("scenarios/amber_coast.ovg")));
    EXPECT_GE(guest.IndexOf("trial scenarios\\received\\amber_coast.ovg: loads"), 0)
        << guest.Stderr();
    EXPECT_GE(host.IndexOf("scenario started scenarios\\amber_coast.ovg running"), 0)
        << host.Stderr();
    EXPECT_GE(guest.IndexOf("scenario started scenarios\\received\\amber_coast.ovg running"), 0)
        << guest.Stderr();
    // The guest left its lobby by its own START, with its country marked.
    EXPECT_GE(guest.IndexOf("lobby: START scenarios\\received\\amber_coast"), 0) << guest.Stderr();
    // The host's saves, under the names the in-game menu proposed: in
    // April the war between Avaris and Brenmark stands, in November it is
    // over.
    const std::string april =
        e2e::ReadAll(host.PathOf("scenarios/save games/Avaris_April_1560.ovg"));
    const std::string november =
        e2e::ReadAll(host.PathOf("scenarios/save games/Avaris_November_1560.ovg"));
    ASSERT_FALSE(april.empty()) << host.Stderr();
    ASSERT_FALSE(november.empty()) << host.Stderr();
    EXPECT_EQ(SavedWars(april), 1u);
    EXPECT_EQ(SavedWars(november), 0u);
    // The guest's army as it is clicked and ordered: its window in the
    // sidebar, its route to Fenisrak. The host's peace window at war with
    // Brenmark. The guest's offer waiting in its column and opened.
    // (What the game's state decides, a unit's strength, the war score, the
    // stack of notices, differs with the dates the two machines' pace gives
    // the orders: the pictures leave it out.)
    ExpectGameGolden(guest, "ordered.bmp", 0, 60, 224, 100, "network_guest_army");
    // The route the host sent back, in one of the pictures after the order:
    // the red of its arrow where it ends over Fenisrak (the arrow grows from
    // the army for some passes once the path has come; the clicked point
    // with the order's own mark and the pointer lies below it, the host's
    // army at Fenisrak left of it).
    bool marked = false;
    for (const RouteShot& shot : kRouteShots)
        marked = marked || RedPixels(e2e::ReadPicture(guest.PathOf(shot.file).string()), 405, 280,
                                     435, 292) >= 100;
    EXPECT_TRUE(marked) << "the guest's route to Fenisrak is not drawn\n" << guest.Stderr();
    ExpectGameGolden(host, "peace_window.bmp", 0, 103, 224, 190, "network_host_peace_parties");
    ExpectGameGolden(host, "peace_window.bmp", 0, 330, 224, 447, "network_host_white_peace");
    ExpectGameGolden(guest, "offer_waiting.bmp", 224, 80, 384, 112, "network_guest_offer_icon");
    const e2e::Picture offer = e2e::ReadPicture(guest.PathOf("offer_open.bmp").string());
    if (std::getenv("ORV_UPDATE_GOLDENS"))
        e2e::ExpectGolden(e2e::CropAndShrink(offer, 282, 182, 600, 435, 1), "network_guest_offer");
    EXPECT_NE(FindGolden(offer, "network_guest_offer"), std::make_pair(-1, -1))
        << "the offer of peace is not open on the guest's screen";
    ExpectLobbyGolden(host, "host_lobby.bmp", "lobby_host");
    ExpectLobbyGolden(guest, "guest_lobby.bmp", "lobby_guest");

    // Both machines ran the game over the turn of the year, and the
    // machines agree at the start of every month.
    ExpectMonthsAgree(game, kFirstMonth, kLastMonth);
}

// The guest's START, usable once both players have their countries (the
// host's come in the host's messages, the guest's by its own pick), takes
// it into the game; then the host vanishes from the running game: the
// guest is told so by the host-lost question, once, and Enter, its leave
// answer (the first button), ends the game there and takes the player on
// to the end screen and the front end, instead of a frozen game. The guest
// closes as its end screen opens.
TEST(ProgramLobbies, AGuestWhoseHostVanishesGoesBackToTheFrontEnd) {
    TwoPrograms game(200);
    ASSERT_GT(game.port, 0);
    LetTheGuestStartSlowly(game);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    // The host leaves in the game's second month.
    const std::vector<std::string> hostScript = PeerGameHostScript(Moment(kFirstMonth).name + "+5");
    // The guest's START as soon as it is usable.
    std::vector<std::string> guestScript = GuestStartsAtOnceScript("");
    guestScript.push_back("host_lost+5 screenshot host_lost.bmp");
    guestScript.push_back("host_lost+8 char 13");
    guestScript.push_back("end_screen+5 close");
    // Should the end screen never come, the guest closes all the same (and
    // the test fails on its missing checkpoint).
    guestScript.push_back("host_lost+400 close");
    // A guest dropped before the first day ends at once.
    guestScript.push_back("host_gone+5 close");

    ASSERT_TRUE(game.Play(hostScript, guestScript)) << host.Stderr();
    game.Keep("host_lost", {"host_lost.bmp"});
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();

    const std::vector<std::string> lines = guest.Lines();
    const auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    // The guest's START was usable once both countries were there (the
    // host's came in the host's messages before the guest's pick), and it
    // took the guest into the game.
    const int ownPick = at("lobby: own country 2");
    const int startable = at("checkpoint lobby_startable");
    EXPECT_GE(ownPick, 0) << guest.Stderr();
    EXPECT_GT(startable, ownPick) << guest.Stderr();
    EXPECT_GT(at("lobby: START scenarios\\amber_coast"), startable) << guest.Stderr();
    const int lost = at("checkpoint host_lost");
    ASSERT_GE(lost, 0) << guest.Stderr();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "checkpoint host_lost"), 1) << guest.Stderr();
    EXPECT_GT(at("game end"), lost) << guest.Stderr();
    EXPECT_GT(at("checkpoint end_screen"), at("game end")) << guest.Stderr();
    const e2e::Picture shot = e2e::ReadPicture(guest.PathOf("host_lost.bmp").string());
    EXPECT_EQ(shot.width, 800) << guest.Stderr();
}

// The lag dialog's "Keep waiting", the third of its buttons along its
// bottom edge (the dialog for two players stands in the screen's middle),
// and the inside of the dialog on the screen.
constexpr const char* kKeepWaiting = "488 370";
constexpr int kLagLeft = 256;
constexpr int kLagTop = 204;
constexpr int kLagRight = 530;
constexpr int kLagBottom = 384;

// The guest's program stops (as a machine that hangs) in the game's second
// month. The host's game goes on without it, and once the guest has kept
// it waiting long enough, the host's lag dialog comes up; the host keeps
// waiting, the dialog goes, and the guest goes on: it catches up with the
// host's days and both games run on month by month in agreement, nobody
// dropped. (The host's game runs on some five months while the guest stands
// still, until its lag dialog comes, in the summer.) The guest leaves first,
// in November, some three months after the dialog; the host two months
// later.
TEST(ProgramLobbies, AHostKeepsWaitingForAStoppedGuestAndBothGamesGoOn) {
    TwoPrograms game(500);
    ASSERT_GT(game.port, 0);
    LetTheGuestStartSlowly(game);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    // One seed from run to run: the host's game, which runs on without the
    // guest, brings its notices at the same passes.
    game.SetEnv("ORVANDEL_UTC_TIME", e2e::kWalkClock);
    constexpr int kGuestLast = 10;
    constexpr int kHostLast = kGuestLast + 2;
    std::vector<std::string> hostScript = PeerGameHostScript(Moment(kHostLast).name + "+5");
    hostScript.push_back("player_lag+20 screenshot lag.bmp");
    hostScript.push_back(std::string("player_lag+25 click ") + kKeepWaiting);
    hostScript.push_back("player_lag+40 screenshot lag_answered.bmp");
    std::vector<std::string> guestScript = GuestStartsAtOnceScript(Moment(kGuestLast).name + "+5");

    ASSERT_TRUE(game.Start(hostScript, guestScript)) << host.Stderr();

    // Both play; the guest stops at its second month's start.
    const std::string stopMonth = Moment(kFirstMonth).name;
    // (The host's checkpoint helpers read any run's trace.)
    ASSERT_TRUE(WaitForCheckpoint(guest, stopMonth, 400s)) << guest.Stderr();
    const pid_t guestProgram = e2e::ProgramRunningIn(guest.Dir());
    ASSERT_GT(guestProgram, 0);
    // It stands still as long as the host takes for the passes of a lag
    // (some seconds), well within the network's own time-out of a silent
    // player.
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(guestProgram, SIGSTOP), 0);
    // However the test ends, the guest goes on.
    ResumeAtEnd resume{guestProgram};
    const bool lagShown = WaitForCheckpoint(host, "player_lag", 120s);
    const auto waited = [&] {
        return e2e::ReadAll(host.PathOf("e2e_stderr.txt"))
                   .find("lag: keep waiting for 1 players") != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (lagShown && !waited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    const bool keptWaiting = waited();
    resume();
    const auto stillFor = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - stopped);
    EXPECT_TRUE(lagShown) << "the guest stood still for " << stillFor.count() << " s\n"
                          << e2e::ReadAll(host.PathOf("e2e_stderr.txt"));
    EXPECT_TRUE(keptWaiting) << "the guest stood still for " << stillFor.count() << " s\n"
                             << e2e::ReadAll(host.PathOf("e2e_stderr.txt"));

    game.Wait();
    game.Keep("lag", {"e2e_stderr.txt", "log.txt", "netlog.txt", "lag.bmp", "lag_answered.bmp"});
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();

    // The dialog stood over the host's game while the guest was silent,
    // and went with the host's answer.
    const e2e::Picture lag = e2e::ReadPicture(host.PathOf("lag.bmp").string());
    ASSERT_EQ(lag.width, 800) << host.Stderr();
    e2e::ExpectGolden(e2e::CropAndShrink(lag, kLagLeft, kLagTop, kLagRight, kLagBottom, 1),
                      "network_host_lag_dialog");
    const e2e::Picture answered = e2e::ReadPicture(host.PathOf("lag_answered.bmp").string());
    ASSERT_EQ(answered.width, 800) << host.Stderr();
    EXPECT_EQ(FindGolden(answered, "network_host_lag_dialog"), std::make_pair(-1, -1));
    // Every dialog that came was answered or saw its lag end.
    const std::vector<std::string> lines = host.Lines();
    const auto count = [&](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_EQ(count("checkpoint player_lag"),
              count("lag: keep waiting for 1 players") + count("checkpoint player_lag_over"))
        << host.Stderr();
    // The guest was not dropped: it took the host's days on, month by month
    // to its own close, in agreement with the host, and never lost its host.
    ExpectMonthsAgree(game, kFirstMonth, kGuestLast);
    EXPECT_FALSE(guest.Has("checkpoint host_lost")) << guest.Stderr();
}

// The in-game menu's Load and the console's toggle (F12).
constexpr const char* kLoadButton = "400 244";
constexpr int kConsoleKey = 123;

// The passes after one checkpoint of a machine's two loads, in their
// order: the console's, then the in-game menu's and its box's picture.
// Both come after the same checkpoint, so that the one cannot run into the
// other however the game's months come: a guest that gets less of the
// processor than the host takes all the days the host sent meanwhile in
// one pass, and may meet several months' checkpoints in a few passes (lines
// timed after checkpoints months apart then ran at once, their keys mixed).
constexpr int kConsoleLoadPass = 10;
constexpr int kMenuLoadPass = 40;
// The last pass of the two after their checkpoint.
constexpr int kLoadsDonePass = kMenuLoadPass + 20;

// From the pass given after the moment: the notices answered, the console
// opened, "load coast" typed and run, the console closed.
void AddConsoleLoad(MonthScript& month, const Moment& when, int from) {
    AnswerAllThen(month, when, from);
    month.At(when, from + 2, "keydown " + std::to_string(kConsoleKey));
    month.At(when, from + 3, "keyup " + std::to_string(kConsoleKey));
    int pass = from + 5;
    for (const char c : std::string("load coast"))
        month.At(when, pass++, "char " + std::to_string(int(c)));
    month.At(when, pass, "char 13");
    month.At(when, pass + 3, "keydown " + std::to_string(kConsoleKey));
    month.At(when, pass + 4, "keyup " + std::to_string(kConsoleKey));
}

// From the pass given after the moment: the notices answered, the in-game
// menu opened, Load, "coast" typed and confirmed; the box that answers is
// pictured, then closed (by the 20th pass).
void AddMenuLoad(MonthScript& month, const Moment& when, int from, const std::string& picture) {
    AnswerAllThen(month, when, from, std::string("click ") + kSettingsButton);
    month.Click(when, from + 5, kLoadButton);
    int pass = from + 9;
    for (const char c : std::string("coast"))
        month.At(when, pass++, "char " + std::to_string(int(c)));
    month.At(when, pass, "char 13");
    month.At(when, pass + 4, "screenshot " + picture);
    month.At(when, pass + 6, "char 13");
}

// A load in a network game would take one machine alone to another game:
// the host's and the guest's, from the console and from the in-game menu,
// each of a saved game that is whole, are refused while the other player
// is in the game, and the player is told; both machines go on in the one
// game, month by month alike. Each machine loads in the game's first month;
// the guest closes two months on, at a later pass after its checkpoint
// than any of its loads' (so that its close comes after them however its
// months come), the host two months after the guest.
TEST(ProgramLobbies, ALoadInANetworkGameIsRefusedAndBothMachinesGoOnAlike) {
    TwoPrograms game(500);
    ASSERT_GT(game.port, 0);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    for (e2e::ProgramRun* run : {&host, &guest})
        std::filesystem::copy_file(run->PathOf("scenarios/amber_coast.ovg"),
                                   run->PathOf("scenarios/save games/coast.ovg"));
    LetTheGuestStartSlowly(game);
    constexpr int kGuestLast = kFirstMonth + 2;
    constexpr int kHostLast = kGuestLast + 2;
    const std::string guestClose =
        Moment(kGuestLast).name + "+" + std::to_string(kLoadsDonePass + 5);
    std::vector<std::string> hostScript = PeerGameHostScript(Moment(kHostLast).name + "+5");
    std::vector<std::string> guestScript = GuestStartsAtOnceScript(guestClose);
    // A guest dropped before the first day ends at once.
    guestScript.push_back("host_gone+5 close");
    for (const auto& [script, name] :
         {std::pair{&hostScript, "host"}, std::pair{&guestScript, "guest"}}) {
        MonthScript month(*script);
        AddConsoleLoad(month, kFirstMonth, kConsoleLoadPass);
        AddMenuLoad(month, kFirstMonth, kMenuLoadPass, std::string(name) + "_refused.bmp");
    }

    ASSERT_TRUE(game.Play(hostScript, guestScript)) << host.Stderr();
    game.Keep("network_load",
              {"e2e_stderr.txt", "log.txt", "host_refused.bmp", "guest_refused.bmp"});
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();

    for (const auto& [run, name] : {std::pair{&host, "host"}, std::pair{&guest, "guest"}}) {
        SCOPED_TRACE(name);
        // Each load refused and told, no game started but the first.
        const std::string log = e2e::ReadAll(run->PathOf("log.txt"));
        const std::string refusal =
            "scenarios\\save games\\coast.ovg was not loaded: other players are in the network "
            "game";
        size_t refusals = 0;
        for (size_t at = log.find(refusal); at != std::string::npos; at = log.find(refusal, at + 1))
            ++refusals;
        EXPECT_EQ(refusals, 2u) << log << run->Stderr();
        const std::vector<std::string> lines = run->Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.rfind("scenario started", 0) == 0;
                                }),
                  1)
            << run->Stderr();
        // The box of the menu's refusal stood over the game.
        const e2e::Picture box =
            e2e::ReadPicture(run->PathOf(std::string(name) + "_refused.bmp").string());
        EXPECT_EQ(box.width, 800) << run->Stderr();
    }
    ExpectMonthsAgree(game, kFirstMonth, kGuestLast);
}

// A machine of the session that is no program: the session tests' peer
// (tests/net/SessionPeer.h), which speaks the wire form itself, in a
// process of its own, driven by command lines and answering lines.
class ScriptedPeer {
public:
    ScriptedPeer() {
        const test::SpawnedPeer peer = test::SpawnSessionPeer(ORV_SESSION_PEER);
        m_pid = peer.pid;
        m_input = peer.input;
        m_output = peer.output;
    }
    ~ScriptedPeer() { Leave(); }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // The peer's process ends, and with it its connection.
    void Leave() {
        // The end of its input ends it; a peer that hangs is killed.
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
        for (int i = 0; i < 200 && m_pid > 0; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                m_pid = -1;
            else
                std::this_thread::sleep_for(10ms);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
        m_output = -1;
    }

    bool Started() const { return m_pid > 0; }
    void Command(const std::string& line) {
        const std::string text = line + "\n";
        if (m_input >= 0)
            (void)!write(m_input, text.data(), text.size());
    }
    // Reads what the peer wrote, waiting up to the time for the first bytes.
    void Read(std::chrono::milliseconds wait) {
        pollfd fd{m_output, POLLIN, 0};
        poll(&fd, 1, static_cast<int>(wait.count()));
        char buffer[4096];
        ssize_t count;
        while ((count = read(m_output, buffer, sizeof buffer)) > 0)
            m_pending.append(buffer, static_cast<size_t>(count));
        for (size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
            lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
    }
    // The last line that begins with the prefix, read within the time;
    // empty when none came.
    std::string WaitFor(const std::string& prefix, size_t count = 1,
                        std::chrono::seconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Count(prefix) < count && std::chrono::steady_clock::now() < deadline)
            Read(20ms);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return *it;
        return {};
    }
    size_t Count(const std::string& prefix) const {
        size_t count = 0;
        for (const std::string& line : lines)
            count += line.rfind(prefix, 0) == 0;
        return count;
    }
    // The sum of the last numbers of the lines that begin with the prefix.
    int64_t Sum(const std::string& prefix) const {
        int64_t sum = 0;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                sum += std::stoll(line.substr(line.find_last_of(' ') + 1));
        return sum;
    }

    std::vector<std::string> lines;

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
};

// The data checksum of the host's folder, which a guest names as it joins.
uint32_t DataChecksumOf(const e2e::ProgramRun& host) {
    test::InFolder in(host.Dir());
    ComputeDataChecksum();
    return g_netDataChecksum;
}

// A guest asks the host's lobby for its scenario a dozen times, each time
// with acknowledgements enough to draw the whole file, while an honest
// guest that has the file waits in the lobby: the host sends the asker the
// file a few times and no more, and sends the honest guest none of it; the
// host's lobby stays up and closes as it should (once the asker has left
// and the honest guest has chosen its country, which makes the host's
// START usable). Both guests are the session tests' peers (they join as a
// program's lobby would).
TEST(ProgramLobbies, AGuestsFileRequestsDrawPiecesForItAloneAndOnlyAFewTimes) {
    signal(SIGPIPE, SIG_IGN);
    e2e::ProgramRun host;
    const int port = PreparePeerGameHost(host);
    ASSERT_GT(port, 0);
    host.timeoutSeconds = 200;
    // The host's lobby with amber_coast and its first nation stays open
    // until the honest guest has its country (or, should that never come,
    // for long enough for the guests).
    std::vector<std::string> hostScript = e2e::HostLobbyWalk();
    hostScript.push_back("lobby_startable+5 close");
    hostScript.push_back("lobby_scenario+40000 close");
    // The scenario grown by blank lines at its end to a few pieces, so that
    // each acknowledgement draws one.
    std::string file = e2e::ReadAll(host.PathOf("scenarios/amber_coast.ovg"));
    ASSERT_FALSE(file.empty());
    file.append(3 * CSaveGameSender::kPieceSize, '\n');
    std::ofstream(host.PathOf("scenarios/amber_coast.ovg"), std::ios::binary) << file;
    const auto size = static_cast<int64_t>(file.size());
    const uint32_t checksum = DataChecksumOf(host);

    int hostCode = -1;
    std::thread hostThread([&] { hostCode = host.Run(hostScript); });
    // A failed assertion below still waits for the host to end.
    const JoinAtEnd joined{hostThread};
    ASSERT_TRUE(WaitForHostLobby(host)) << e2e::ReadAll(host.PathOf("e2e_stderr.txt"));

    ScriptedPeer honest;
    ScriptedPeer hostile;
    ASSERT_TRUE(honest.Started() && hostile.Started()) << "cannot start " << ORV_SESSION_PEER;
    const std::string join = "join " + std::to_string(port) + " ";
    honest.Command(join + "Olaf " + std::to_string(checksum));
    EXPECT_EQ(honest.WaitFor("join"), "joined");
    hostile.Command(join + "Mallory " + std::to_string(checksum));
    EXPECT_EQ(hostile.WaitFor("join"), "joined");
    // The hostile guest knows its slot once the host's table has all three.
    std::string slots;
    for (int attempt = 0; attempt < 200 && slots.rfind("slots 3 ", 0) != 0; ++attempt) {
        hostile.Command("slots");
        slots = hostile.WaitFor("slots", hostile.Count("slots") + 1, 5s);
        honest.Read(20ms);
    }
    ASSERT_EQ(slots.rfind("slots 3 ", 0), 0u) << slots;

    // A dozen requests, each with the acknowledgements of the whole file
    // and two more.
    constexpr int kRequests = 12;
    const int64_t acks = size / CSaveGameSender::kPieceSize + 3;
    hostile.Command("file-flood " + std::to_string(kRequests) + " " + std::to_string(acks));
    ASSERT_FALSE(hostile.WaitFor("file-flood sent").empty());
    // Until nothing more arrives for two seconds.
    for (size_t before = SIZE_MAX; before != hostile.lines.size() + honest.lines.size();) {
        before = hostile.lines.size() + honest.lines.size();
        hostile.Read(1000ms);
        honest.Read(1000ms);
    }
    const std::string mine = hostile.WaitFor("file-flood sent").substr(16);
    const int64_t limit = CSaveGameSenders::kMaxRequestsPerSlot;
    EXPECT_GE(hostile.Count("file header " + mine + " "), 1u);
    EXPECT_LE(hostile.Count("file header " + mine + " "), static_cast<size_t>(limit));
    EXPECT_GE(hostile.Sum("file piece "), size);
    EXPECT_LE(hostile.Sum("file piece "), limit * size);
    // Every piece the asker got was for itself.
    EXPECT_EQ(hostile.Count("file piece " + mine + " "), hostile.Count("file piece "));
    EXPECT_EQ(honest.Count("file header"), 0u);
    EXPECT_EQ(honest.Count("file piece"), 0u);
    EXPECT_EQ(honest.Sum("file piece "), 0);

    // The asker leaves, the honest guest chooses Brenmark: the host's START
    // is usable, and the host closes.
    hostile.Leave();
    honest.Command("choose 2");
    hostThread.join();
    EXPECT_EQ(hostCode, 0) << host.Stderr();
    // The host refused the requests beyond the limit and said so.
    EXPECT_NE(host.Stderr().find("transfer: request " + std::to_string(limit + 1) + " from slot " +
                                 mine + " refused"),
              std::string::npos)
        << host.Stderr();
}

} // namespace

namespace {

// What the peer said, a line each.
std::string PeerLines(const ScriptedPeer& peer) {
    std::string text;
    for (const std::string& line : peer.lines)
        text += line + "\n";
    return text;
}

// The host's log lines that hold the text.
size_t LogLines(const e2e::ProgramRun& host, const std::string& begin) {
    std::istringstream log(e2e::ReadAll(host.PathOf("log.txt")));
    size_t count = 0;
    for (std::string line; std::getline(log, line);)
        count += line.find(begin) != std::string::npos;
    return count;
}

// The peer joins the host's lobby as Mallory and chooses Brenmark.
void JoinAsBrenmark(ScriptedPeer& guest, int port, uint32_t checksum) {
    ASSERT_TRUE(guest.Started()) << "cannot start " << ORV_SESSION_PEER;
    guest.Command("join " + std::to_string(port) + " Mallory " + std::to_string(checksum));
    ASSERT_EQ(guest.WaitFor("join"), "joined");
    guest.Command("choose 2");
}

// A hostile guest in the game: the session tests' peer joins the host's
// lobby, chooses Brenmark (country 2) against the host's Avaris (country
// 1) and, once the game runs, speaks the wire form itself. The host
// declares war on it through its diplomacy window; the guest demands in a
// peace offer the host's capital and money; then it accepts its own demand
// in the host's stead, and orders nine million men in the host's capital.
// The host carries out the offer and refuses the last two, each with a line
// in its log naming the reason, and its game goes on to its end.
TEST(ProgramLobbies, AHostileGuestSendsItsOwnPeaceAnswerAndRaisesNoArmyAtWill) {
    signal(SIGPIPE, SIG_IGN);
    e2e::ProgramRun host;
    const int port = PreparePeerGameHost(host);
    ASSERT_GT(port, 0);
    host.timeoutSeconds = 400;
    // The game against the guest, closed half a year on; war on Brenmark
    // through the diplomacy window, as the two programs' game declares it.
    std::vector<std::string> hostScript = PeerGameHostScript(Moment(kFirstMonth + 6).name + "+5");
    MonthScript month(hostScript);
    AddWarOnBrenmark(month);
    const uint32_t checksum = DataChecksumOf(host);
    int hostCode = -1;
    std::thread hostThread([&] { hostCode = host.Run(hostScript); });
    const JoinAtEnd joined{hostThread};
    ASSERT_TRUE(WaitForHostLobby(host)) << e2e::ReadAll(host.PathOf("e2e_stderr.txt"));

    ScriptedPeer guest;
    ASSERT_NO_FATAL_FAILURE(JoinAsBrenmark(guest, port, checksum));
    ASSERT_EQ(guest.WaitFor("started", 1, 240s), "started") << host.Stderr();
    // The host's clock stands while it waits for a silent player.
    guest.Command("keep-pinging");

    constexpr const char* kAvaris = "281";
    guest.Command(std::string("build-army 2 2 ") + kAvaris + " 9000000 78");
    // Once the host's war on it has come (in the game's second month, some
    // seconds on, more on a busy machine; the next month follows it), the
    // demand; once the demand has reached the host's offer column (its
    // diplomat travels for some days of the game), the answer. The host
    // closes some months after the answer.
    ASSERT_TRUE(WaitForCheckpoint(host, Moment(kFirstMonth + 1).name, 300s))
        << e2e::ReadAll(host.PathOf("e2e_stderr.txt")) << PeerLines(guest);
    const size_t offers = Checkpoints(host, kOfferCome);
    guest.Command(std::string("peace-demand 2 1 80 ") + kAvaris);
    ASSERT_TRUE(WaitForCheckpoint(host, kOfferCome, 300s, offers + 1))
        << e2e::ReadAll(host.PathOf("e2e_stderr.txt")) << PeerLines(guest);
    guest.Command("accept-peace 2 2 80");
    guest.Command("ping");

    hostThread.join();
    EXPECT_EQ(hostCode, 0) << host.Stderr();
    const std::string log = e2e::ReadAll(host.PathOf("log.txt"));
    EXPECT_NE(log.find("_COVEVT_BUILD_ARMY_ (132) from slot 1 for country 2 refused: the slot "
                       "plays 2, the province is not the country's to raise men in"),
              std::string::npos)
        << log;
    // The demand was made (its terms are the war's once the war is on),
    // and the answer was refused for whom it came from.
    EXPECT_EQ(LogLines(host, "_COVEVT_REQ_CREATE_PEACE_OFFER_"), 0u) << log;
    EXPECT_NE(log.find("_COVEVT_REQ_ACCEPT_PEACE_ (235) from slot 1 for country 2 refused: the "
                       "slot plays 2, the peace offer is not addressed to the sender"),
              std::string::npos)
        << log;
}

} // namespace

namespace {

// The numbers from first (inclusive) to last (exclusive) that a written
// game holds as the number of an id ("id = { type = T id = N }").
size_t IdNumbersIn(const std::string& game, uint32_t first, uint32_t last) {
    std::set<uint32_t> found;
    const std::string mark = " id = ";
    for (size_t at = game.find(mark); at != std::string::npos; at = game.find(mark, at + 1)) {
        const char* digits = game.c_str() + at + mark.size();
        char* end = nullptr;
        const unsigned long number = std::strtoul(digits, &end, 10);
        if (end != digits && number >= first && number < last)
            found.insert(static_cast<uint32_t>(number));
    }
    return found.size();
}

// A guest in the game sends new alliances by the thousand, a few thousand
// a second, for as long as the host runs, below the network's own flood
// limit, and pings the host as a player's machine does: the host lets a
// player's pace of them through and refuses the rest with one log line a
// burst, its game goes on month by month, and it closes in order while the
// burst still comes.
TEST(ProgramLobbies, AGuestsFloodOfNewAlliancesIsHeldToAPlayersPace) {
    signal(SIGPIPE, SIG_IGN);
    e2e::ProgramRun host;
    const int port = PreparePeerGameHost(host);
    ASSERT_GT(port, 0);
    host.env["ORVANDEL_WORLD_DUMP"] = "1";
    host.timeoutSeconds = 400;
    const uint32_t checksum = DataChecksumOf(host);
    std::atomic<bool> hostDone{false};
    int hostCode = -1;
    std::thread hostThread([&] {
        hostCode = host.Run(PeerGameHostScript("month-1560-4+5"));
        hostDone = true;
    });
    const JoinAtEnd joined{hostThread};
    ASSERT_TRUE(WaitForHostLobby(host)) << e2e::ReadAll(host.PathOf("e2e_stderr.txt"));

    ScriptedPeer guest;
    ASSERT_NO_FATAL_FAILURE(JoinAsBrenmark(guest, port, checksum));
    ASSERT_EQ(guest.WaitFor("started", 1, 240s), "started")
        << host.Stderr() << e2e::ReadAll(host.PathOf("log.txt")) << PeerLines(guest);

    // A burst of 4,000 every second and a half, pings between, until the
    // host has closed (or, should it hang, for five minutes).
    constexpr uint32_t kFirstNumber = 700000;
    constexpr uint32_t kBurst = 4000;
    uint32_t bursts = 0;
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    auto nextBurst = std::chrono::steady_clock::now();
    while (!hostDone && std::chrono::steady_clock::now() < deadline) {
        if (std::chrono::steady_clock::now() >= nextBurst) {
            guest.Command("alliance-flood " + std::to_string(kBurst) + " 2 " +
                          std::to_string(kFirstNumber + bursts * kBurst));
            ++bursts;
            nextBurst += 1500ms;
        }
        guest.Command("ping");
        guest.Read(100ms);
    }
    hostThread.join();
    ASSERT_EQ(hostCode, 0) << host.Stderr();
    EXPECT_TRUE(host.Has("shutdown done")) << host.Stderr();
    // The months went on under the flood.
    const std::map<std::string, std::string> months = MonthHashes(host);
    for (const char* month : {"1560-2", "1560-3", "1560-4"})
        EXPECT_TRUE(months.count(month)) << month << "\n" << host.Stderr();
    // Of each burst, no more than the pace allows was made; one log line
    // tells of each burst refused.
    const std::string game = e2e::ReadAll(host.PathOf("world-1560-4.txt"));
    ASSERT_FALSE(game.empty()) << host.Stderr();
    const size_t made = IdNumbersIn(game, kFirstNumber, kFirstNumber + bursts * kBurst);
    EXPECT_GE(made, 1u);
    EXPECT_LE(made, bursts * (kObjectRequestBurst + kObjectRequestsPerSecond));
    const size_t refusals = LogLines(host, "Requests for new objects from player");
    EXPECT_GE(refusals, 1u) << e2e::ReadAll(host.PathOf("log.txt"));
    EXPECT_LE(refusals, bursts) << e2e::ReadAll(host.PathOf("log.txt"));
}

// A guest that holds up the game's start, by never reporting ready or by
// never starting its player after the host's start, is dropped within the
// host's time limit (a short one here), and the host's game starts and
// makes its months without it.
TEST(ProgramLobbies, AGuestThatNeverStartsIsDroppedAndTheGameGoesOn) {
    signal(SIGPIPE, SIG_IGN);
    const struct {
        const char* hold;
        const char* line;
    } cases[] = {
        {"ready", "not ready within 5 seconds of the start; dropped"},
        {"start", "not started within 5 seconds of the start; dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold);
        e2e::ProgramRun host;
        const int port = PreparePeerGameHost(host);
        ASSERT_GT(port, 0);
        host.env["ORVANDEL_NET_START_LIMIT"] = "5";
        host.timeoutSeconds = 150;
        const uint32_t checksum = DataChecksumOf(host);
        int hostCode = -1;
        std::thread hostThread([&] { hostCode = host.Run(PeerGameHostScript("month-1560-2+5")); });
        const JoinAtEnd joined{hostThread};
        ASSERT_TRUE(WaitForHostLobby(host)) << e2e::ReadAll(host.PathOf("e2e_stderr.txt"));

        ScriptedPeer guest;
        guest.Command(std::string("hold ") + c.hold);
        ASSERT_NO_FATAL_FAILURE(JoinAsBrenmark(guest, port, checksum));
        // The guest keeps its connection (the network's keep-alive goes on)
        // until the host has closed.
        hostThread.join();
        EXPECT_EQ(hostCode, 0) << host.Stderr();
        EXPECT_TRUE(host.Has("shutdown done")) << host.Stderr();
        EXPECT_EQ(LogLines(host, c.line), 1u)
            << e2e::ReadAll(host.PathOf("log.txt")) << "\nthe host's trace:\n"
            << host.Stderr();
        EXPECT_TRUE(MonthHashes(host).count("1560-2")) << host.Stderr();
    }
}

// A guest whose host drops it before the game's first day: the guest's
// program stops (as a machine that hangs) in its lobby once both players
// have their countries; the host starts, waits its start limit for the
// guest to be ready, drops it and plays on alone. The guest, going on,
// takes the host's start, starts its game and finds itself dropped: it is
// told that the host dropped it (not that the host is gone) and is back at
// the main menu, rather than waiting for good.
TEST(ProgramLobbies, AGuestDroppedBeforeTheFirstDayIsToldAndBackAtTheMenu) {
    TwoPrograms game(400);
    ASSERT_GT(game.port, 0);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    host.env["ORVANDEL_NET_START_LIMIT"] = "5";
    // The host's START long after both have their countries (the guest is
    // stopped by then), the briefing and the hint; it closes in the game's
    // second month.
    std::vector<std::string> hostScript = PeerGameHostScript(Moment(kFirstMonth).name + "+5");
    for (std::string& line : hostScript)
        if (line.rfind("lobby_startable+", 0) == 0)
            line = "lobby_startable+600 click 660 560";
    std::vector<std::string> guestScript = e2e::GuestJoinWalk();
    guestScript.push_back("host_gone+10 screenshot host_gone.bmp");
    guestScript.push_back("host_gone+30 close");

    ASSERT_TRUE(game.Start(hostScript, guestScript)) << host.Stderr();

    // Once the host has both countries (the guest's choice has come), well
    // before the host's START.
    ASSERT_TRUE(WaitForCheckpoint(host, "lobby_startable", 300s)) << guest.Stderr();
    const pid_t guestProgram = e2e::ProgramRunningIn(guest.Dir());
    ASSERT_GT(guestProgram, 0);
    ASSERT_EQ(kill(guestProgram, SIGSTOP), 0);
    ResumeAtEnd resume{guestProgram};
    const std::string dropped = "not ready within 5 seconds of the start; dropped";
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    while (LogLines(host, dropped) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    resume();
    EXPECT_EQ(LogLines(host, dropped), 1u) << e2e::ReadAll(host.PathOf("log.txt"));

    game.Wait();
    game.Keep("dropped_before_first_day", {"e2e_stderr.txt", "log.txt", "host_gone.bmp"});
    EXPECT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();
    // The guest took the host's start and its game began loading, then it
    // was told and left it.
    const int started = guest.IndexOf("lobby: start scenarios\\amber_coast");
    const int gone = guest.IndexOf("dropped by the host before the first day");
    EXPECT_GE(started, 0) << guest.Stderr();
    EXPECT_GT(gone, started) << guest.Stderr();
    EXPECT_GT(guest.IndexOf("checkpoint host_gone"), gone) << guest.Stderr();
    EXPECT_FALSE(guest.Has("checkpoint host_lost")) << guest.Stderr();
    const e2e::Picture shot = e2e::ReadPicture(guest.PathOf("host_gone.bmp").string());
    EXPECT_EQ(shot.width, 800) << guest.Stderr();
}

// The host's lobby buttons, and the game options box it opens: the
// difficulty row's label and its "Very hard", the events row's and its
// "None", ACCEPT. The first file of the host's list; the lobby's first
// two shields (the host's nation, the guest's).
constexpr const char* kOptionsButton = "652 468";
constexpr const char* kStartButton = "660 560";
constexpr const char* kDifficultyRow = "250 157";
constexpr const char* kVeryHard = "542 260";
constexpr const char* kEventsRow = "250 213";
constexpr const char* kNoEvents = "542 164";
constexpr const char* kAcceptOptions = "384 315";
constexpr const char* kFirstFile = "40 117";
constexpr const char* kHostShield = "270 60";
constexpr const char* kGuestShield = "334 60";

// The briefing and the hint of the game's start, and the window closed at
// the month's checkpoint given. (Both machines close there: a guest behind
// its host runs all that the host sent before it closed, that month's day
// among it, before it learns that the host is gone.)
void AddStartAndClose(std::vector<std::string>& script, const std::string& closeMonth) {
    script.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    script.push_back(std::string("INIT_SCRIPT+20 click ") + kHintClose);
    script.push_back(closeMonth + "+5 close");
    // A guest dropped from the game never comes to that month: it ends
    // then, and the test fails at once instead of at its limit.
    script.push_back("host_lost+30 close");
}

// The walks of e2e::HostLobbyWalk and e2e::GuestJoinWalk with their steps
// five passes apart (a menu takes a click from the pass after the one that
// opened it) and the host's shield a few passes after its file: the
// host's lobby waits the less for the guest, and the guest's START the
// less for the host. The host's file is the list's first, or the one at
// the point given.
std::vector<std::string> QuickHostLobbyWalk(const char* file = kFirstFile) {
    return {"5 char 109", "10 click 400 390", "15 click 400 350", std::string("20 click ") + file,
            std::string("lobby_scenario#1+3 click ") + kHostShield};
}

// The guest types the address some forty passes after the host has begun
// its walk: where the test could not hold the guest at its start-up's end
// (StartTogether), the host's lobby is up by then all the same.
std::vector<std::string> QuickGuestJoinWalk() {
    std::vector<std::string> script = {"5 char 109", "10 click 400 390"};
    int pass = 50;
    for (const char c : std::string("127.0.0.1"))
        script.push_back(std::to_string(pass++) + " char " + std::to_string(int(c)));
    script.push_back(std::to_string(pass + 2) + " click 400 390");
    script.push_back(std::string("lobby_scenario+5 click ") + kGuestShield);
    return script;
}

// A game after a guest's START: the host's walk into its lobby; the guest
// presses START in its lobby once, as soon as it may; the host's lines
// (after that START has reached it) change what it took; the guest's lines
// run once it is back in its lobby; the host presses START at the moment
// given; both close at the month given, by default the game's first,
// whose hash is compared: a guest's game that is not the host's world
// parts from it there already (its options, its countries' treasuries,
// the messages of the host's first days are in the world from the start).
// Both lobbies are pictured as the guest is back.
struct AfterAGuestsStart {
    std::vector<std::string> hostWalk = QuickHostLobbyWalk();
    std::vector<std::string> hostChange;
    std::vector<std::string> guestBack;
    std::string hostStart = "lobby_guest_start_undone+30";
    std::string closeMonth = Moment(kFirstMonth).name;
};

bool PlayAfterAGuestsStart(TwoPrograms& game, const AfterAGuestsStart& play) {
    std::vector<std::string> hostScript = play.hostWalk;
    const std::vector<std::string>& hostChange = play.hostChange;
    const std::vector<std::string>& guestBack = play.guestBack;
    const std::string& hostStart = play.hostStart;
    hostScript.insert(hostScript.end(), hostChange.begin(), hostChange.end());
    hostScript.push_back("lobby_guest_start_undone+2 screenshot host_lobby.bmp");
    hostScript.push_back(hostStart + " click " + kStartButton);
    AddStartAndClose(hostScript, play.closeMonth);
    std::vector<std::string> guestScript = QuickGuestJoinWalk();
    guestScript.push_back(std::string("lobby_startable#1+5 click ") + kStartButton);
    guestScript.push_back("start_undone+3 screenshot guest_lobby.bmp");
    guestScript.insert(guestScript.end(), guestBack.begin(), guestBack.end());
    AddStartAndClose(guestScript, play.closeMonth);
    return game.PlayTogether(hostScript, guestScript);
}

// The guest's START was undone before its game's first day: it is back in
// its lobby with the host's settings and the line that says why, the
// host's lobby writes its return, and the host's START then takes both
// into one world: their month hashes agree.
void ExpectBackInTheLobbyAndOneWorld(const TwoPrograms& game, const std::string& under,
                                     const std::string& file = "scenarios\\amber_coast",
                                     const std::vector<std::string>& months = {
                                         MonthDate(kFirstMonth)}) {
    const e2e::ProgramRun& host = game.host;
    const e2e::ProgramRun& guest = game.guest;
    game.Keep(under, {"e2e_stderr.txt", "log.txt", "host_lobby.bmp", "guest_lobby.bmp"});
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();
    const int started = guest.IndexOf("lobby: START " + file);
    const int undone = guest.IndexOf("checkpoint start_undone");
    EXPECT_GE(started, 0) << guest.Stderr();
    EXPECT_GT(undone, started) << guest.Stderr();
    EXPECT_GT(guest.IndexOf("lobby: the host's settings taken again"), started) << guest.Stderr();
    EXPECT_FALSE(guest.Has("checkpoint host_gone")) << guest.Stderr();
    EXPECT_TRUE(host.Has("checkpoint lobby_guest_start_undone")) << host.Stderr();
    EXPECT_NE(e2e::ReadAll(host.PathOf("log.txt"))
                  .find("back in the lobby: the settings changed after its start"),
              std::string::npos)
        << e2e::ReadAll(host.PathOf("log.txt"));
    EXPECT_EQ(e2e::ReadPicture(host.PathOf("host_lobby.bmp").string()).width, 800);
    EXPECT_EQ(e2e::ReadPicture(guest.PathOf("guest_lobby.bmp").string()).width, 800);
    ExpectDatesAgree(game, months);
}

// The guest starts the game from its own lobby; then the host changes the
// game's options (difficulty "Very hard", no events). The guest's game,
// started with the old options, would not be the host's world: it is left
// for the guest's lobby, which takes the host's options; the host starts
// once the guest is back.
// The host's change of the options after the guest's START: the options
// box opened, difficulty "Very hard", no events, ACCEPT at the pass given
// after that START reached the host.
constexpr int kOptionsAccepted = 28;
std::vector<std::string> HostChangesItsOptions() {
    std::vector<std::string> hostChange;
    for (const auto& [passes, point] :
         std::initializer_list<std::pair<int, const char*>>{{5, kOptionsButton},
                                                            {12, kDifficultyRow},
                                                            {16, kVeryHard},
                                                            {20, kEventsRow},
                                                            {24, kNoEvents},
                                                            {kOptionsAccepted, kAcceptOptions}})
        hostChange.push_back("lobby_guest_started#1+" + std::to_string(passes) + " click " + point);
    return hostChange;
}

TEST(ProgramLobbies, AHostsOptionsChangedAfterAGuestsStartAreNeverTwoWorlds) {
    TwoPrograms game(400);
    ASSERT_GT(game.port, 0);
    std::vector<std::string> hostChange = HostChangesItsOptions();
    hostChange.push_back("lobby_guest_started#1+27 screenshot options.bmp");
    AfterAGuestsStart play;
    play.hostChange = hostChange;
    ASSERT_TRUE(PlayAfterAGuestsStart(game, play)) << game.host.Stderr();
    ExpectBackInTheLobbyAndOneWorld(game, "options_after_start");
    // The guest's lobby took the host's options.
    EXPECT_EQ(e2e::ConfigWord(game.host.PathOf("config.ov"), ConfigOffset::kDifficulty / 4),
              e2e::ConfigWord(game.guest.PathOf("config.ov"), ConfigOffset::kDifficulty / 4));
}

// The host's START so many passes after the change that undoes the guest's
// START (ACCEPT of its options): it meets the guest's game that waits, the
// game being left, or the lobby made anew, as the two machines' pace brings
// it. Whichever: both play one world (the world of the host's START: its
// first month's hash is compared), or the guest is told and gone; it never
// waits for good.
class AHostsStartRightAfterItsChange : public testing::TestWithParam<int> {};

TEST_P(AHostsStartRightAfterItsChange, IsOneWorldOrTheGuestIsToldAndGone) {
    TwoPrograms game(400);
    ASSERT_GT(game.port, 0);
    AfterAGuestsStart play;
    play.hostChange = HostChangesItsOptions();
    play.hostStart = "lobby_guest_started#1+" + std::to_string(kOptionsAccepted + GetParam());
    play.guestBack = {"host_gone+30 close"};
    ASSERT_TRUE(PlayAfterAGuestsStart(game, play)) << game.host.Stderr();
    const e2e::ProgramRun& host = game.host;
    const e2e::ProgramRun& guest = game.guest;
    game.Keep("start_after_change_" + std::to_string(GetParam()), {"e2e_stderr.txt", "log.txt"});
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();
    EXPECT_GE(guest.IndexOf("checkpoint start_undone"), 0) << guest.Stderr();
    const std::vector<std::string> months = {MonthDate(kFirstMonth)};
    if (guest.Has("checkpoint host_gone")) {
        // Told and gone. A host whose run ends right after its first day may
        // have sent that day before it left: the guest then carried it out
        // before it saw the host gone, in the host's world.
        const std::map<std::string, std::string> hostMonths = MonthHashes(host);
        EXPECT_TRUE(hostMonths.count(months.back())) << host.Stderr();
        for (const auto& [month, hash] : MonthHashes(guest)) {
            EXPECT_EQ(month, months.back()) << guest.Stderr();
            const auto hosts = hostMonths.find(month);
            EXPECT_TRUE(hosts != hostMonths.end() && hosts->second == hash)
                << month << "\n"
                << guest.Stderr() << host.Stderr();
        }
        return;
    }
    ExpectDatesAgree(game, months);
    // The host's options are the game's on both machines.
    EXPECT_EQ(e2e::ConfigWord(host.PathOf("config.ov"), ConfigOffset::kDifficulty / 4),
              e2e::ConfigWord(guest.PathOf("config.ov"), ConfigOffset::kDifficulty / 4));
}

INSTANTIATE_TEST_SUITE_P(PassesAfterTheChange, AHostsStartRightAfterItsChange,
                         testing::Values(0, 1, 3, 10), [](const testing::TestParamInfo<int>& info) {
                             return "Passes" + std::to_string(info.param);
                         });

// A real network's jitter between the host and the guest: a proxy holds
// the host's start ("APPMSG_LOADGAME") and the frames after it and hands
// them on in one write, so many milliseconds after the host's first
// message of its game (the provinces its countries discover as the game
// begins, which it sends once its game has loaded): the guest's network
// reads the host's first messages of its game with its start. The guest's
// game runs them, on the plain road (the guest in its lobby) and after
// its own START was undone (back in its lobby when the host starts, the
// road where they went to the lobby before): both play one world.
struct JitteredStart {
    const char* name;
    bool afterUndoneStart;
    int delayMs;
};

void PrintTo(const JitteredStart& start, std::ostream* out) {
    *out << start.name;
}

class AHostsFirstMessagesHandedOnWithItsStart : public testing::TestWithParam<JitteredStart> {};

TEST_P(AHostsFirstMessagesHandedOnWithItsStart, RunInTheGuestsGame) {
    TwoPrograms game(400);
    ASSERT_GT(game.port, 0);
    e2e::DelayingProxy proxy(game.port, std::chrono::milliseconds(GetParam().delayMs));
    ASSERT_GT(proxy.port, 0);
    game.guest.env["ORVANDEL_NET_PORT"] = std::to_string(proxy.port);
    // The guest's game begins loading only once the host's has loaded and
    // sent its first messages, while the host counts its wait for the
    // guest's ready report in passes of its virtual clock, which run back to
    // back: the longest wait, so that a loaded machine's slow load is not
    // taken for a guest that never comes.
    game.host.env["ORVANDEL_NET_START_LIMIT"] = "600";
    const std::string under = std::string("jittered_start_") + GetParam().name;
    // A guest dropped before its game's first day is back in the main menu
    // and never comes to the closing month: it ends then.
    const std::string goneClose = "host_gone+30 close";
    // A first message of the host's game lost or run out of its place
    // parts the two worlds in the first month already: that month's hash
    // is compared, and the game closes with it.
    const std::string closeMonth = Moment(kFirstMonth).name;
    if (GetParam().afterUndoneStart) {
        AfterAGuestsStart play;
        play.hostChange = HostChangesItsOptions();
        play.guestBack = {goneClose};
        play.closeMonth = closeMonth;
        ASSERT_TRUE(PlayAfterAGuestsStart(game, play)) << game.host.Stderr();
        ExpectBackInTheLobbyAndOneWorld(game, under);
    } else {
        // The host's START once both countries are chosen.
        std::vector<std::string> hostScript = QuickHostLobbyWalk();
        hostScript.push_back(std::string("lobby_startable+5 click ") + kStartButton);
        AddStartAndClose(hostScript, closeMonth);
        std::vector<std::string> guestScript = QuickGuestJoinWalk();
        AddStartAndClose(guestScript, closeMonth);
        guestScript.push_back(goneClose);
        ASSERT_TRUE(game.PlayTogether(hostScript, guestScript)) << game.host.Stderr();
        game.Keep(under, {"e2e_stderr.txt", "log.txt"});
        ASSERT_EQ(game.hostCode, 0) << game.host.Stderr();
        ASSERT_EQ(game.guestCode, 0) << game.guest.Stderr();
        EXPECT_GE(game.guest.IndexOf("lobby: start scenarios\\amber_coast"), 0)
            << game.guest.Stderr();
        ExpectDatesAgree(game, {MonthDate(kFirstMonth)});
    }
    // The start went with messages of the host's game after it.
    const std::vector<uint32_t> handedOn = proxy.HandedOnWithTheStart();
    ASSERT_GE(handedOn.size(), 2u);
    EXPECT_EQ(handedOn[0], EVT_APPMSG_LOADGAME);
}

INSTANTIATE_TEST_SUITE_P(Roads, AHostsFirstMessagesHandedOnWithItsStart,
                         testing::Values(JitteredStart{"Lobby0ms", false, 0},
                                         JitteredStart{"Lobby100ms", false, 100},
                                         JitteredStart{"Lobby400ms", false, 400},
                                         JitteredStart{"AfterUndoneStart0ms", true, 0},
                                         JitteredStart{"AfterUndoneStart100ms", true, 100},
                                         JitteredStart{"AfterUndoneStart400ms", true, 400}),
                         [](const testing::TestParamInfo<JitteredStart>& info) {
                             return info.param.name;
                         });

// "The Known World 1492" (the host's list's sixth file), the host's nation
// the first, the guest's the second: the guest starts the game from its own
// lobby; then the host takes the third nation for its own. The guest's game
// would have played the host's old country as a human's (its treasury
// scaled by the difficulty) and the new one as the computer's: it is left
// for the lobby, where the guest's own country stays chosen, and the host
// starts once the guest is back.
TEST(ProgramLobbies, AHostsCountryChangedAfterAGuestsStartIsOneWorld) {
    TwoPrograms game(600);
    ASSERT_GT(game.port, 0);
    AfterAGuestsStart play;
    play.hostWalk = QuickHostLobbyWalk("40 185");
    play.hostChange = {"lobby_guest_started#1+5 click 398 60"};
    // The game begins on the first of January: the hash of its first day,
    // the month's turn, holds every country's treasury.
    play.closeMonth = "month-1492-0";
    ASSERT_TRUE(PlayAfterAGuestsStart(game, play)) << game.host.Stderr();
    ExpectBackInTheLobbyAndOneWorld(game, "country_after_start", "scenarios\\world_1492",
                                    {"1492-0"});
}

// The guest starts the game from its own lobby; then the host chooses the
// same file again, which forgets every player's country, and takes its
// nation again. The guest, whose game waited, is back in its lobby and
// chooses its country again; the host starts once both have theirs.
TEST(ProgramLobbies, TheFileChosenAgainAfterAGuestsStartIsOneWorld) {
    TwoPrograms game(400);
    ASSERT_GT(game.port, 0);
    AfterAGuestsStart play;
    play.hostChange = {std::string("lobby_guest_started#1+5 click ") + kFirstFile,
                       std::string("lobby_guest_started#1+12 click ") + kHostShield};
    play.guestBack = {std::string("start_undone+10 click ") + kGuestShield};
    play.hostStart = "lobby_startable#2+20";
    ASSERT_TRUE(PlayAfterAGuestsStart(game, play)) << game.host.Stderr();
    ExpectBackInTheLobbyAndOneWorld(game, "file_after_start");
}

// The host's lobby offers only a saved game whose include is missing on
// the host and present on the guest: the guest receives it, tries it (it
// loads there) and starts the game from its own lobby; the host's START
// then tries it and refuses it. The guest, whose game waits for a start
// that will not come, is dropped by the host and told so within the
// start's limit, and is back at the main menu.
TEST(ProgramLobbies, AGuestStartedBeforeAHostStartThatFailsIsToldAndLeaves) {
    TwoPrograms game(300);
    ASSERT_GT(game.port, 0);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    std::string saved = e2e::ReadAll(host.PathOf("scenarios/amber_coast.ovg"));
    const std::string include = "scenarios\\amber_coast_provinces.inc";
    const size_t at = saved.find(include);
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, include.size(), "scenarios\\coast_provinces.inc");
    std::ofstream(host.PathOf("scenarios/save games/coast.ovg"), std::ios::binary) << saved;
    // The host's list offers that game alone.
    std::vector<std::filesystem::path> others;
    for (const char* folder : {"scenarios", "scenarios/save games"})
        for (const auto& entry : std::filesystem::directory_iterator(host.PathOf(folder)))
            if (entry.path().extension() == ".ovg" && entry.path().filename() != "coast.ovg")
                others.push_back(entry.path());
    for (const std::filesystem::path& path : others)
        std::filesystem::remove(path);
    std::filesystem::copy_file(guest.PathOf("scenarios/amber_coast_provinces.inc"),
                               guest.PathOf("scenarios/coast_provinces.inc"));

    // The host's START; its trial and the drop that follows its refusal
    // run within one pass (the trial holds the pass until it answers), and
    // the host closes a hundred passes on, once the drop has gone out (the
    // guest reads it before the host's end).
    std::vector<std::string> hostScript = QuickHostLobbyWalk();
    hostScript.push_back(std::string("lobby_guest_started+10 click ") + kStartButton);
    hostScript.push_back("lobby_guest_started+100 close");
    // The guest's START as soon as it may, the briefing and the hint.
    std::vector<std::string> guestScript = QuickGuestJoinWalk();
    guestScript.push_back(std::string("lobby_startable+5 click ") + kStartButton);
    guestScript.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    guestScript.push_back(std::string("INIT_SCRIPT+20 click ") + kHintClose);
    guestScript.push_back("host_gone+10 screenshot told.bmp");
    guestScript.push_back("host_gone+30 close");

    ASSERT_TRUE(game.StartTogether(hostScript, guestScript)) << host.Stderr();
    // The host's start fails (its trial refuses the file) and it drops the
    // guest; the guest is told within the start's limit. (A host that ended
    // without the drop never drops it.)
    const auto dropped = [&] {
        return e2e::ReadAll(host.PathOf("log.txt"))
                   .find("started before the host, whose start failed; dropped") !=
               std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    while (!dropped() && !std::filesystem::exists(host.PathOf("e2e_exit.txt")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(dropped()) << host.Stderr() << guest.Stderr();
    EXPECT_TRUE(
        WaitForCheckpoint(guest, "host_gone", std::chrono::seconds(kNetStartLimitMs / 1000)))
        << guest.Stderr();
    game.Wait();
    game.Keep("host_start_failed", {"e2e_stderr.txt", "log.txt", "told.bmp"});
    EXPECT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();
    EXPECT_GE(guest.IndexOf("trial scenarios\\received\\coast.ovg: loads"), 0) << guest.Stderr();
    const int started = guest.IndexOf("lobby: START scenarios\\received\\coast");
    const int told = guest.IndexOf("dropped by the host before the first day");
    EXPECT_GE(started, 0) << guest.Stderr();
    EXPECT_GT(told, started) << guest.Stderr();
    EXPECT_TRUE(MonthHashes(guest).empty()) << guest.Stderr();
    EXPECT_EQ(e2e::ReadPicture(guest.PathOf("told.bmp").string()).width, 800);
    EXPECT_TRUE(MonthHashes(host).empty()) << host.Stderr();
}

// A game file whose name holds the game's path separator "\\" (made by
// hand, or on another system) is no file the program can open: the host's
// list leaves it out, so that no road leads to the system box "Couldn't
// open file" and no guest waits for a file that never comes. Named to be
// the list's first entry, it leaves that place to the Amber Coast, which
// the host chooses, the guest receives, and both play alike.
TEST(ProgramLobbies, AGameNamedWithThePathSeparatorIsNotListedAndTheGuestJoinsAGame) {
    TwoPrograms game(400);
    ASSERT_GT(game.port, 0);
    e2e::ProgramRun& host = game.host;
    e2e::ProgramRun& guest = game.guest;
    std::ofstream(host.PathOf("scenarios/!a\\b.ovg"), std::ios::binary)
        << e2e::ReadAll(host.PathOf("scenarios/amber_coast.ovg"));
    std::vector<std::string> hostScript = QuickHostLobbyWalk();
    hostScript.push_back(std::string("lobby_guest_started+10 click ") + kStartButton);
    AddStartAndClose(hostScript, Moment(kFirstMonth).name);
    std::vector<std::string> guestScript = QuickGuestJoinWalk();
    guestScript.push_back(std::string("lobby_startable+5 click ") + kStartButton);
    AddStartAndClose(guestScript, Moment(kFirstMonth).name);

    ASSERT_TRUE(game.PlayTogether(hostScript, guestScript)) << host.Stderr();
    game.Keep("separator_name", {"e2e_stderr.txt", "log.txt"});
    EXPECT_FALSE(host.Has("Critical error!")) << host.Stderr();
    EXPECT_FALSE(guest.Has("Critical error!")) << guest.Stderr();
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();
    EXPECT_GE(host.IndexOf("scenario started scenarios\\amber_coast.ovg running"), 0)
        << host.Stderr();
    ExpectDatesAgree(game, {MonthDate(kFirstMonth)});
}

} // namespace
