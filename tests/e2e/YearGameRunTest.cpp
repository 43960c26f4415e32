// A year of the demo world played in the real program as a player plays it,
// from the main menu to the end screen and back. The set-up: the scenario,
// a game option, a standard game whose chronicle closes a year after the
// start (the run's copy ends on the first of March; the year typed into the
// victory panel), Avaris, START. On the main screen: the briefing and the
// hints; a regiment and a ship raised through the map's command menu; the
// sidebar's windows; the budget's split changed for more land investment; the
// foreign province, the sea zone and, through the command menu, the rival's
// realm; a mission accepted; war declared on Brenmark through the diplomacy
// window, and the call to arms that follows it (an offer popup) accepted;
// the army sent against Brenmark; a treasure event answered; every page of
// the year book; the console's help; a save and a load through the in-game
// menu. Then the year runs at the fastest speed: in April the battle before
// Brenmark's walls is watched in the battle window; Brenmark's larger army
// wins it and ours goes back to Fenisrak. Brenmark then offers a white
// peace: in May its letter is opened from the column of waiting offers and
// declined with its Decline button. In May too a revolt raised through
// the console (the revolt command, as the treasure event was) puts the
// rebels before the capital: their notices closed, the besieged capital
// clicked on the map shows the siege window, which the trace names. In
// August peace is offered through the diplomacy and peace windows (four
// steps of 250 ducats) and Brenmark accepts it (the notice closed, the
// diplomacy window left with Back). The year ends: the end popup, the
// movie, the defeat screen with its table (another realm won the most
// points), OK, the main menu.
// Every run of this script is the same game: the trace's monthly world-state
// hash of the last month is fixed, and the moments of the fast part are
// taken from the months' checkpoints. A score of moments are
// compared with small golden pictures (ORV_UPDATE_GOLDENS set in the
// environment writes them anew).
// Left out, for what blocks them: no naval battle (nothing in the demo world
// meets the player's fleet within the year).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/MenuWalk.h"
#include "tests/e2e/ProgramRun.h"

namespace {

// Windows key codes.
constexpr int kEnter = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kEscape = 27;
constexpr int kRight = 39;
constexpr int kKeypadPlus = 107;
constexpr int kF8 = 119;
constexpr int kF12 = 123;

// The single-player set-up: the first scenario, the first shield, the
// victory panel (standard, its year field, ACCEPT), the options box (the
// game speed's row, its third value, ACCEPT), START.
constexpr const char* kFirstScenario = "40 117";
constexpr const char* kFirstShield = "270 60";
constexpr const char* kVictoryButton = "660 420";
constexpr const char* kStandardChoice = "252 165";
constexpr const char* kVictoryAccept = "390 312";
constexpr const char* kOptionsButton = "710 472";
constexpr const char* kSpeedRow = "270 184";
constexpr const char* kThirdSpeed = "540 212";
constexpr const char* kOptionsAccept = "445 319";
constexpr const char* kStart = "660 560";

// The main screen, the view on the capital: Fenisrak (the capital's
// neighbour), Brenmark's Ularstead, the sea, the army at the capital.
constexpr const char* kBriefingButton = "511 402";
constexpr const char* kFenisrak = "600 100";
constexpr const char* kUlarstead = "727 99";
constexpr const char* kSea = "391 307";
constexpr const char* kArmy = "580 76";
// The command menu opened at Fenisrak: "Raise regiments", "Build ships";
// at Ularstead: "View the realm".
constexpr const char* kRaiseRegiments = "635 135";
constexpr const char* kBuildShips = "635 149";
constexpr const char* kViewRealm = "620 114";
// The recruitment windows: the lower arrow of the first and the second
// column adds a step; OK.
constexpr const char* kMoreInfantry = "43 297";
constexpr const char* kMoreGalleys = "107 297";
constexpr const char* kRecruitOk = "157 430";

struct SidebarButton {
    const char* point;
    const char* name;
};
constexpr SidebarButton kSidebar[] = {
    {"204 40", "budget"},   {"50 22", "land technology"}, {"18 40", "naval technology"},
    {"96 15", "country"},   {"104 459", "trade centre"},  {"160 461", "colonists"},
    {"168 22", "treasury"},
};
// In the treasury: the knob of the land technology slider and the point it
// is dragged to (the other investments give way).
constexpr const char* kLandKnob = "90 138";
constexpr const char* kLandMore = "150 138";
// The mission window: its second offer and the detail's Accept.
constexpr const char* kMissionsButton = "12 508";
constexpr const char* kSecondOffer = "60 259";
constexpr const char* kAcceptMission = "424 437";
// The diplomacy window: its button, the war row, OK of the confirmation,
// Back.
constexpr const char* kDiplomatButton = "45 462";
constexpr const char* kWarRow = "290 181";
constexpr const char* kConfirmOk = "326 368";
constexpr const char* kDiplomacyBack = "65 430";
// The offer popups' column beside the sidebar: the first icon; the open
// popup's Accept. Brenmark's letter of peace, shorter, stands higher: its
// Decline.
constexpr const char* kOfferIcon = "243 97";
constexpr const char* kOfferAccept = "590 434";
constexpr const char* kLetterDecline = "298 385";
// The notices of the army's arrival and engagement at Ularstead stand one
// over the other, 8 pixels apart: a point on both OK buttons closes the
// engagement's on top, then the arrival's. The army at Ularstead.
constexpr const char* kNoticesOk = "285 238";
constexpr const char* kArmyAtUlarstead = "703 52";
// The capital's province (Garlo, with Avaris) and its city on the map.
constexpr int kCapitalProvince = 281;
constexpr const char* kCapitalCity = "520 300";
// The diplomacy window's "Make peace"; the peace window's "Offer terms",
// its "+" and Send.
constexpr const char* kPeaceRow = "285 181";
constexpr const char* kOfferTerms = "44 392";
constexpr const char* kMoreDucats = "196 372";
constexpr const char* kSendPeace = "158 430";
// The months' checkpoints the fast part of the year acts on.
constexpr const char* kApril = "month-1560-3";
constexpr const char* kMay = "month-1560-4";
constexpr const char* kAugust = "month-1560-7";
// The event's panel: OK.
constexpr const char* kEventOk = "607 402";
// The in-game menu: the settings button, Save and Load.
using e2e::kSettingsButton;
constexpr const char* kSaveButton = "400 197";
constexpr const char* kLoadButton = "400 244";
// The end popup's button and the end screen's OK.
constexpr const char* kEndPopupButton = "512 419";
constexpr const char* kEndScreenOk = "420 578";

// The trace's line of the last month the year reaches.
constexpr const char* kLastMonth = "month 1561-1 hash e909d50e45594b50";

// The sidebar's siege window (WINDOW_SIEGE of the main screen).
constexpr int kSiegeWindow = 6;

// The year book has 33 pages.
constexpr int kBookPages = 33;

// The script, moment by moment.
class Script {
public:
    void At(uint32_t after, const std::string& action) {
        m_pass += after;
        lines.push_back(std::to_string(m_pass) + " " + action);
    }
    void Click(uint32_t after, const char* point) { At(after, std::string("click ") + point); }
    void RightClick(uint32_t after, const char* point) {
        At(after, std::string("rclick ") + point);
    }
    void Key(uint32_t after, int key) {
        At(after, "keydown " + std::to_string(key));
        At(1, "keyup " + std::to_string(key));
    }
    // One character a pass, then Enter.
    void Type(uint32_t after, const std::string& text) {
        m_pass += after;
        for (const char c : text)
            At(1, "char " + std::to_string(int(c)));
        At(1, "char " + std::to_string(kEnter));
    }
    void Shot(uint32_t after, const std::string& name) { At(after, "screenshot " + name + ".bmp"); }
    // An action a number of passes after a checkpoint of the game (a
    // month's first day), whatever the pass.
    void OnDate(const char* checkpoint, uint32_t after, const std::string& action) {
        lines.push_back(std::string(checkpoint) + "+" + std::to_string(after) + " " + action);
    }
    // Keys and characters one pass apart after a checkpoint, from the pass
    // given on; answers the pass after the last.
    uint32_t KeyOnDate(const char* checkpoint, uint32_t after, int key) {
        OnDate(checkpoint, after, "keydown " + std::to_string(key));
        OnDate(checkpoint, after + 1, "keyup " + std::to_string(key));
        return after + 2;
    }
    uint32_t TypeOnDate(const char* checkpoint, uint32_t after, const std::string& text) {
        for (const char c : text)
            OnDate(checkpoint, after++, "char " + std::to_string(int(c)));
        OnDate(checkpoint, after++, "char " + std::to_string(kEnter));
        return after;
    }
    uint32_t Pass() const { return m_pass; }

    std::vector<std::string> lines;

private:
    uint32_t m_pass = 0;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The run's copy of the scenario: its chronicle closes on the first of
// March (the year is the one chosen in the set-up), its header's end year
// the year after the start, which a game saved of it keeps (a saved game's
// load takes the end year its header names).
void YearGame(const std::filesystem::path& file) {
    std::string s = ReadFile(file);
    const std::string from = "enddate = { year = 1620 month = december day = 29 }";
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), "enddate = { year = 1620 month = march day = 0 }");
    const std::string year = "endyear = 1620";
    const size_t header = s.find(year);
    ASSERT_NE(header, std::string::npos) << year;
    s.replace(header, year.size(), "endyear = 1561");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << s;
}

// The window the sidebar showed when the screenshot was taken: the last
// "sidebar window <n>" line before its "screenshot <file>" line; -1 when
// there is none.
int SidebarWindowAtShot(const std::vector<std::string>& lines, const std::string& file) {
    const std::string prefix = "sidebar window ";
    int window = -1;
    for (const std::string& line : lines) {
        if (line == "screenshot " + file)
            return window;
        if (line.rfind(prefix, 0) == 0)
            window = std::stoi(line.substr(prefix.size()));
    }
    return -1;
}

// The last "month <date> hash <hash>" line of the trace.
std::string LastMonthHash(const std::vector<std::string>& lines) {
    std::string last;
    for (const std::string& line : lines)
        if (line.rfind("month ", 0) == 0 && line.find(" hash ") != std::string::npos)
            last = line;
    return last;
}

e2e::Picture Shot(const e2e::ProgramRun& run, const std::string& name) {
    return e2e::ReadPicture(run.PathOf(name + ".bmp").string());
}

TEST(ProgramYearGame, AYearFromTheMainMenuThroughEveryScreenToTheEndScreen) {
    e2e::ProgramRun run;
    YearGame(run.PathOf("scenarios/amber_coast.ovg"));
    run.env["ORVANDEL_UTC_TIME"] = e2e::kWalkClock;
    Script script;

    // The set-up: "s", the scenario, the nation; the victory panel with
    // the year after the start typed over the proposed one; the options.
    script.At(5, "char 115");
    script.Click(8, kFirstScenario);
    script.Click(8, kFirstShield);
    script.Click(8, kVictoryButton);
    script.Click(8, kStandardChoice);
    for (int i = 0; i < 4; ++i)
        script.At(i == 0 ? 2 : 1, "char 8");
    script.Type(0, "1561");
    script.Shot(1, "victory");
    script.Click(2, kVictoryAccept);
    script.Click(8, kOptionsButton);
    script.Click(8, kSpeedRow);
    script.Click(6, kThirdSpeed);
    script.Click(6, kOptionsAccept);
    script.Shot(6, "setup");
    script.Click(2, kStart);
    // The briefing; its button starts the clock, the hints follow.
    script.Shot(12, "briefing");
    script.Click(2, kBriefingButton);
    script.Click(10, e2e::kHintClose);

    // A regiment and a ship, each through the command menu of Fenisrak.
    script.Click(8, kFenisrak);
    script.RightClick(4, kFenisrak);
    script.Click(3, kRaiseRegiments);
    script.Click(3, kMoreInfantry);
    script.Shot(2, "regiment");
    script.Click(2, kRecruitOk);
    script.RightClick(4, kFenisrak);
    script.Click(3, kBuildShips);
    script.Click(3, kMoreGalleys);
    script.Click(2, kRecruitOk);
    // The sidebar's windows; in the treasury more of the budget for land.
    for (const SidebarButton& button : kSidebar)
        script.Click(6, button.point);
    script.At(4, std::string("ldown ") + kLandKnob);
    script.At(2, std::string("ldown ") + kLandMore);
    script.At(2, std::string("lup ") + kLandMore);
    script.Shot(3, "treasury");
    // A foreign province, the sea, and the realm of Brenmark through the
    // command menu.
    script.Click(4, kUlarstead);
    script.Click(4, kSea);
    script.RightClick(4, kUlarstead);
    script.Click(3, kViewRealm);
    script.Shot(3, "realm");
    // A mission accepted.
    script.Click(4, kMissionsButton);
    script.Click(4, kSecondOffer);
    script.Click(4, kAcceptMission);
    script.Shot(4, "mission");
    // War on Brenmark through the diplomacy window.
    script.Click(4, kDiplomatButton);
    script.Click(6, kUlarstead);
    script.Click(4, kWarRow);
    script.Click(4, kConfirmOk);
    script.Shot(4, "war");
    script.Click(2, kDiplomacyBack);
    // Our ally called to arms: the popup's icon beside the sidebar, its
    // Accept.
    script.Click(4, kOfferIcon);
    script.Shot(4, "call_to_arms");
    script.Click(2, kOfferAccept);
    // The army at the capital, sent against Brenmark.
    script.Click(4, kArmy);
    script.RightClick(3, kUlarstead);
    script.Shot(3, "army");
    // A treasure event from the console, answered.
    script.Key(4, kF12);
    script.Type(1, "event 46");
    script.Key(1, kF12);
    script.Shot(10, "event");
    script.Click(2, kEventOk);
    // Every page of the year book, then Escape.
    script.Key(4, kF8);
    for (int page = 1; page < kBookPages; ++page) {
        script.Key(2, kRight);
        if (page == 20)
            script.Shot(1, "book");
    }
    script.Key(3, kEscape);
    // The console's help.
    script.Key(4, kF12);
    script.Type(1, "help");
    script.Shot(3, "help");
    script.Key(1, kF12);
    // Save under a typed name through the in-game menu, then load it.
    script.Click(4, kSettingsButton);
    script.Click(4, kSaveButton);
    for (int i = 0; i < 40; ++i)
        script.At(i == 0 ? 2 : 1, "char 8");
    script.Type(0, "yeargame");
    script.Key(1, kShift);
    script.Click(6, kSettingsButton);
    script.Click(4, kLoadButton);
    script.Type(2, "yeargame");
    script.Key(1, kShift);
    // The loaded game opens with its briefing again.
    script.Click(40, kBriefingButton);
    script.Click(10, e2e::kHintClose);
    // The fastest speed: Control and the keypad's "+" five times.
    script.At(4, "keydown " + std::to_string(kControl));
    for (int i = 0; i < 5; ++i)
        script.At(1, "keydown " + std::to_string(kKeypadPlus));
    script.At(1, "keyup " + std::to_string(kControl));
    // In April the army fights before Brenmark's walls: the notices of its
    // arrival and engagement closed, the army chosen on the map shows the
    // battle.
    script.OnDate(kApril, 2, std::string("click ") + kNoticesOk);
    script.OnDate(kApril, 4, std::string("click ") + kNoticesOk);
    script.OnDate(kApril, 6, std::string("click ") + kArmyAtUlarstead);
    script.OnDate(kApril, 9, "screenshot battle.bmp");
    // Brenmark's letter, come after the battle, waits in the column: at
    // the start of May it is opened from its icon and declined with its
    // button (while it waits, neither side may offer peace).
    script.OnDate(kMay, 2, std::string("click ") + kOfferIcon);
    script.OnDate(kMay, 5, "screenshot letter.bmp");
    script.OnDate(kMay, 7, std::string("click ") + kLetterDecline);
    // In May the capital revolts through the console; the rebels lay
    // siege to it. The notices of the revolt and the siege closed with
    // Enter, a click on the capital's city shows its siege.
    uint32_t may = script.KeyOnDate(kMay, 10, kF12);
    may = script.TypeOnDate(kMay, may, "revolt " + std::to_string(kCapitalProvince));
    script.KeyOnDate(kMay, may, kF12);
    for (int i = 0; i < 3; ++i)
        script.OnDate(kMay, 30 + 2 * i, "char " + std::to_string(kEnter));
    script.OnDate(kMay, 66, std::string("click ") + kCapitalCity);
    script.OnDate(kMay, 70, "screenshot siege.bmp");
    // In August: the notices closed with Enter, then peace through the
    // diplomacy window and its peace window: terms offered, four steps of
    // 250 ducats, Send. Brenmark accepts (its answer is drawn from the
    // game's rand: sent a few days earlier, the same terms are rejected).
    // The peace goes out on August 28, this many passes into the month.
    constexpr uint32_t kPeacePass = 64;
    for (int i = 0; i < 14; ++i)
        script.OnDate(kAugust, 2 + 2 * i, "char " + std::to_string(kEnter));
    script.OnDate(kAugust, kPeacePass + 52, std::string("click ") + kDiplomatButton);
    script.OnDate(kAugust, kPeacePass + 56, std::string("click ") + kUlarstead);
    script.OnDate(kAugust, kPeacePass + 62, std::string("click ") + kPeaceRow);
    script.OnDate(kAugust, kPeacePass + 68, std::string("click ") + kOfferTerms);
    for (int i = 0; i < 4; ++i)
        script.OnDate(kAugust, kPeacePass + 72 + 4 * i, std::string("click ") + kMoreDucats);
    script.OnDate(kAugust, kPeacePass + 88, "screenshot peace.bmp");
    script.OnDate(kAugust, kPeacePass + 92, std::string("click ") + kSendPeace);
    script.OnDate(kAugust, kPeacePass + 116, "screenshot peace_accepted.bmp");
    script.OnDate(kAugust, kPeacePass + 118, "char " + std::to_string(kEnter));
    script.OnDate(kAugust, kPeacePass + 122, std::string("click ") + kDiplomacyBack);
    // The year runs to its end; the end popup waits for its button. The
    // notice of a loan the treasury took on the last day lies over it:
    // Enter closes it.
    script.At(2598, "char " + std::to_string(kEnter));
    script.Shot(2, "end_popup");
    script.Click(2, kEndPopupButton);
    script.Shot(100, "end_screen");
    script.Click(2, kEndScreenOk);
    script.Shot(150, "menu");
    script.At(2, "close");

    ASSERT_EQ(run.Run(script.lines), 0) << run.Stderr();
    EXPECT_FALSE(run.Has("Critical error!")) << run.Stderr();

    // The game saved through the menu came back from its file.
    EXPECT_TRUE(std::filesystem::is_regular_file(run.PathOf("scenarios/save games/yeargame.ovg")));
    const int first = run.IndexOf("scenario started scenarios\\amber_coast.ovg running");
    const int again = run.IndexOf("scenario started scenarios\\save games\\yeargame.ovg running");
    ASSERT_GE(first, 0) << run.Stderr();
    EXPECT_GT(again, first) << run.Stderr();
    // The year ran out: the chronicle (the winner is the one the end table
    // puts first) is led by another realm, the player's won battle and
    // peace notwithstanding: the bad movie, the defeat screen, then the
    // main menu.
    const int movie = run.IndexOf("game end avi\\bad.avi");
    const int victory = run.IndexOf("front end state 8");
    ASSERT_GT(movie, again) << run.Stderr();
    ASSERT_GT(victory, movie);
    EXPECT_FALSE(run.Has("front end state 7"));
    const std::vector<std::string> lines = run.Lines();
    EXPECT_NE(std::find(lines.begin() + victory, lines.end(), "front end state 0"), lines.end())
        << run.Stderr();
    // The same seed and the same moves make the same world.
    EXPECT_EQ(LastMonthHash(lines), kLastMonth) << run.Stderr();
    // The rebels besieged the capital, and the click on it showed the
    // siege window: the window in the sidebar of the siege's picture.
    EXPECT_TRUE(run.Has("notice May 5, 1560 : We are besieged: Coraria besieges Garlo."))
        << run.Stderr();
    EXPECT_EQ(SidebarWindowAtShot(lines, "siege.bmp"), kSiegeWindow) << run.Stderr();
    // Brenmark's own offer declined, the player's peace was made.
    EXPECT_TRUE(run.Has("notice August 28, 1560 : Peace accepted: we are at peace with Brenmark."))
        << run.Stderr();

    struct Golden {
        const char* shot;
        int left, top, right, bottom, shrink;
    };
    const Golden goldens[] = {
        {"victory", 224, 100, 704, 340, 2},
        {"setup", 0, 0, 800, 600, 4},
        {"briefing", 352, 172, 672, 428, 2},
        {"regiment", 0, 0, 224, 456, 2},
        {"treasury", 0, 103, 400, 447, 2},
        {"realm", 0, 0, 224, 456, 2},
        {"mission", 0, 60, 448, 500, 2},
        {"war", 0, 60, 448, 392, 2},
        {"call_to_arms", 344, 248, 680, 480, 2},
        {"battle", 0, 0, 224, 456, 2},
        {"letter", 232, 136, 568, 416, 2},
        {"siege", 0, 0, 224, 456, 2},
        {"peace", 0, 0, 224, 456, 2},
        {"peace_accepted", 344, 248, 680, 400, 2},
        {"event", 224, 0, 800, 500, 2},
        {"book", 0, 0, 800, 600, 4},
        {"help", 0, 0, 400, 300, 2},
        {"end_popup", 0, 0, 800, 600, 4},
        {"end_screen", 0, 0, 800, 600, 4},
        {"menu", 0, 0, 800, 600, 4},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.shot);
        const e2e::Picture shot = Shot(run, g.shot);
        ASSERT_EQ(shot.width, 800) << run.Stderr();
        e2e::ExpectGolden(e2e::CropAndShrink(shot, g.left, g.top, g.right, g.bottom, g.shrink),
                          std::string("year_game_") + g.shot);
    }
}

} // namespace
