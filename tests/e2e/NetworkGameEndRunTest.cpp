// The end of a network game of two processes of the real program on
// 127.0.0.1, and what the guest's program plays after it. The host ends the
// game from its in-game menu: the game ends on both machines, each with its
// end screen, whose table names the other human player. A guest whose host
// vanishes lets the question whether to leave stand for a while, leaves,
// and plays a game of its own afterwards: nothing of the network game's
// question comes back in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestSupport.h"
#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/TwoPrograms.h"

namespace {

constexpr const char* kBriefingButton = "511 402";
// The in-game menu's Quit, under its Save, Load, Options and Hints.
constexpr const char* kQuitButton = "400 385";

// A machine's way into the game: its walk into the lobby, START at the
// moment given, the briefing and the hint (of every game it starts).
std::vector<std::string> GameScript(std::vector<std::string> walk, const std::string& start) {
    walk.push_back(start + " click 660 560");
    walk.push_back(std::string("INIT_SCRIPT+10 click ") + kBriefingButton);
    walk.push_back(std::string("INIT_SCRIPT+20 click ") + e2e::kHintClose);
    return walk;
}

// The host's way: main menu "m", TCP/IP, HOST; "The Amber Coast" and its
// first nation (Avaris); START once the guest has its country.
std::vector<std::string> HostGameScript() {
    return GameScript(e2e::HostLobbyWalk(), "lobby_startable+60");
}

// The guest's way into the host's game: the lobby joined, the second nation
// (Brenmark), START as soon as it is usable.
std::vector<std::string> GuestGameScript() {
    return GameScript(e2e::GuestJoinWalk(), "lobby_startable+5");
}

// The index of the first line that begins with the prefix at or after the
// index; -1 when none.
int FirstFrom(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

// The rows of the end screen's table the run's trace lists ("points table
// <row> <tag> <score> <player>"), as "<tag> <player>".
std::vector<std::string> TableRows(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        if (line.rfind("points table ", 0) != 0)
            continue;
        std::istringstream words(line.substr(13));
        std::string row;
        std::string tag;
        std::string score;
        std::string player;
        words >> row >> tag >> score;
        std::getline(words >> std::ws, player);
        rows.push_back(tag + " " + player);
    }
    return rows;
}

// A province of the guest's view of the map (Brenmark's country, at the
// game's start): right-clicked, its command menu opens under the pointer.
constexpr const char* kGuestProvince = "560 300";

// The end popup's button (clicked a few times, from before the popup
// comes until after it went).
constexpr const char* kEndPopupButton = "512 419";

// The two ways a network game of two humans ends, on both machines alike.
// The host ends it in its second month from the in-game menu (F10, Quit,
// "End the game"): nobody won a game ended before its end date, so each
// machine shows the defeat screen (the host's words are those of a
// surrender), and the guest is not told that its host is gone. Or the game
// reaches its end date (ten days into its second month): each machine shows the
// end popup and, after its button, the victory screen where its own
// country leads the table and the defeat screen elsewhere. Each end
// screen's table names the two humans, each machine's own player by its
// settings' name and the other by the name it played under; the computer's
// countries as the computer's. The host's end also comes while the guest
// has right-clicked a province and its command menu stands open: the end
// closes the menu on the guest before it frees the game, and both machines
// reach their tables and close normally.
TEST(ProgramNetworkGameEnd, BothMachinesEndTheGameAlikeWithTheirPlayersNamed) {
    std::vector<std::string> popupClicks;
    for (int pass = 30; pass <= 900; pass += 60)
        popupClicks.push_back("month-1560-2+" + std::to_string(pass) + " click " + kEndPopupButton);
    // The host ends the game from its in-game menu, the given passes into
    // the month.
    const auto hostEndsAt = [](int pass) {
        const std::string at = "month-1560-2+";
        return std::vector<std::string>{at + std::to_string(pass) + " keydown 121",
                                        at + std::to_string(pass + 1) + " keyup 121",
                                        at + std::to_string(pass + 10) + " click " + kQuitButton,
                                        at + std::to_string(pass + 20) + " char 13",
                                        "end_screen+20 screenshot end.bmp",
                                        "end_screen+60 close"};
    };
    const std::vector<std::string> hostEnds = hostEndsAt(5);
    // Late enough that a guest kept behind by a busy machine has reached
    // the month and opened its menu.
    const std::vector<std::string> hostEndsLater = hostEndsAt(200);
    // The guest closes as soon as its end screen is pictured; the host stays
    // on its own a while, its passes handing its last words on to the guest.
    // A guest that lost its host instead (checked below) leaves at once.
    const std::vector<std::string> guestEnds = {"end_screen+20 screenshot end.bmp",
                                                "end_screen+21 close", "host_lost+30 close"};
    const struct {
        const char* what;
        bool endDate;
        bool guestMenu; // the guest's command menu stands open at the end
        std::vector<std::string> host;
        std::vector<std::string> guest;
    } endings[] = {
        {"the host ends it", false, false, hostEnds, guestEnds},
        {"the host ends it while the guest's command menu is open",
         false,
         true,
         hostEndsLater,
         {std::string("month-1560-2+1 rclick ") + kGuestProvince,
          "month-1560-2+3 screenshot menu.bmp", guestEnds[0], guestEnds[1], guestEnds[2]}},
        {"the end date",
         true,
         false,
         {"end_screen+20 screenshot end.bmp", "end_screen+60 close"},
         guestEnds},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        e2e::TwoPrograms game(400);
        ASSERT_GT(game.port, 0);
        const e2e::ProgramRun& host = game.host;
        const e2e::ProgramRun& guest = game.guest;
        std::vector<std::string> hostScript = HostGameScript();
        std::vector<std::string> guestScript = GuestGameScript();
        if (ending.endDate) {
            for (const e2e::ProgramRun* run : {&host, &guest})
                ASSERT_NO_FATAL_FAILURE(
                    e2e::EndAmberCoastSoon(run->PathOf("scenarios/amber_coast.ovg")));
            for (std::vector<std::string>* script : {&hostScript, &guestScript})
                script->insert(script->end(), popupClicks.begin(), popupClicks.end());
        }
        hostScript.insert(hostScript.end(), ending.host.begin(), ending.host.end());
        guestScript.insert(guestScript.end(), ending.guest.begin(), ending.guest.end());

        ASSERT_TRUE(game.PlayTogether(hostScript, guestScript)) << host.Stderr();
        // ORV_E2E_COPY names a folder that keeps the end screens (and the
        // guest's open menu), to look at.
        game.Keep(ending.endDate     ? "end_date"
                  : ending.guestMenu ? "host_ends_menu_open"
                                     : "host_ends",
                  {"end.bmp", "menu.bmp"});
        ASSERT_EQ(game.hostCode, 0) << host.Stderr();
        ASSERT_EQ(game.guestCode, 0) << guest.Stderr();

        const struct {
            const e2e::ProgramRun& run;
            const char* own;
            const char* other;
        } machines[] = {{host, "ENG Hanna", "FRA Tomas"}, {guest, "FRA Tomas", "ENG Hanna"}};
        for (const auto& machine : machines) {
            SCOPED_TRACE(machine.own);
            const std::vector<std::string> lines = machine.run.Lines();
            EXPECT_EQ(FirstFrom(lines, "checkpoint host_lost"), -1) << machine.run.Stderr();
            const std::vector<std::string> rows = TableRows(lines);
            ASSERT_GE(rows.size(), 3u) << machine.run.Stderr();
            EXPECT_EQ(std::count(rows.begin(), rows.end(), machine.own), 1) << machine.run.Stderr();
            EXPECT_EQ(std::count(rows.begin(), rows.end(), machine.other), 1)
                << machine.run.Stderr();
            for (const std::string& row : rows)
                if (row != machine.own && row != machine.other)
                    EXPECT_EQ(row.substr(4), "Computer") << row;
            // Who won: at the end date the leader of the table.
            const bool won = ending.endDate && rows.front() == machine.own;
            const int ended =
                FirstFrom(lines, won ? "game end avi\\good.avi" : "game end avi\\bad.avi");
            ASSERT_GE(ended, 0) << machine.run.Stderr();
            EXPECT_GT(FirstFrom(lines, won ? "front end state 7" : "front end state 8", ended),
                      ended)
                << machine.run.Stderr();
            EXPECT_EQ(FirstFrom(lines, won ? "front end state 8" : "front end state 7"), -1)
                << machine.run.Stderr();
            const e2e::Picture shot = e2e::ReadPicture(machine.run.PathOf("end.bmp").string());
            EXPECT_EQ(shot.width, 800) << machine.run.Stderr();
        }
        // The end closed what stood open over the game before it freed the
        // game: on the guest, the command menu it had opened.
        if (ending.guestMenu) {
            const std::vector<std::string> lines = guest.Lines();
            const int closing = FirstFrom(lines, "closing the game's windows: ");
            ASSERT_GE(closing, 0) << guest.Stderr();
            EXPECT_NE(lines[static_cast<size_t>(closing)].find("command menu 1"), std::string::npos)
                << lines[static_cast<size_t>(closing)];
            EXPECT_LT(closing, FirstFrom(lines, "game end avi\\bad.avi")) << guest.Stderr();
        }
    }
}

// A guest whose host vanishes in the game's second month: the question
// whether to leave stands some 35 seconds (2340 passes of 15 ms) before
// the player leaves the game; the end screen, OK, the main menu. Then a
// game of its own, "The Amber Coast" as Avaris from the single-player
// set-up, played on for more than the question's while (1000 ticks) and
// pictured: the network game's question is not asked in it.
TEST(ProgramNetworkGameEnd, AGuestsNextGameHearsNothingOfTheHostItLost) {
    e2e::TwoPrograms game(600);
    ASSERT_GT(game.port, 0);
    const e2e::ProgramRun& host = game.host;
    const e2e::ProgramRun& guest = game.guest;
    std::vector<std::string> hostScript = HostGameScript();
    hostScript.push_back("month-1560-2+5 close");
    std::vector<std::string> guestScript = GuestGameScript();
    for (const std::string& line :
         {std::string("host_lost+5 screenshot host_lost.bmp"),
          std::string("host_lost+2340 char 13"), std::string("end_screen+10 screenshot end.bmp"),
          std::string("end_screen+20 char 13"), std::string("end_screen+70 char 115"),
          std::string("end_screen+85 click 40 117"), std::string("end_screen+95 click 270 60"),
          std::string("end_screen+105 click 660 560"),
          std::string("INIT_SCRIPT#2+1100 screenshot next_game.bmp"),
          std::string("INIT_SCRIPT#2+1101 close")})
        guestScript.push_back(line);

    ASSERT_TRUE(game.PlayTogether(hostScript, guestScript)) << host.Stderr();
    // ORV_E2E_COPY names a folder that keeps the guest's pictures, to look
    // at.
    game.Keep("lost_host", {"host_lost.bmp", "end.bmp", "next_game.bmp"});
    ASSERT_EQ(game.hostCode, 0) << host.Stderr();
    ASSERT_EQ(game.guestCode, 0) << guest.Stderr();

    const std::vector<std::string> lines = guest.Lines();
    const int lost = FirstFrom(lines, "checkpoint host_lost");
    ASSERT_GE(lost, 0) << guest.Stderr();
    // The player left the network game: its end screen, then the main menu.
    const int ended = FirstFrom(lines, "front end state 8", lost);
    const int menu = FirstFrom(lines, "front end state 0", ended);
    ASSERT_GT(ended, lost) << guest.Stderr();
    ASSERT_GT(menu, ended) << guest.Stderr();
    // The next game began from the single-player set-up and ran on until
    // the picture was taken.
    const int next = FirstFrom(lines, "set-up: START scenarios\\amber_coast", menu);
    ASSERT_GT(next, menu) << guest.Stderr();
    EXPECT_GT(FirstFrom(lines, "checkpoint month-1560-3", next), next) << guest.Stderr();
    EXPECT_GT(FirstFrom(lines, "screenshot next_game.bmp", next), next) << guest.Stderr();
    // Asked once, in its own game, and never again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "checkpoint host_lost"), 1) << guest.Stderr();
    EXPECT_EQ(FirstFrom(lines, "checkpoint host_lost_again"), -1) << guest.Stderr();
    const e2e::Picture shot = e2e::ReadPicture(guest.PathOf("next_game.bmp").string());
    EXPECT_EQ(shot.width, 800) << guest.Stderr();
}

} // namespace
