// The console: F12 and the keys it takes, the ring of lines and the
// history, the input filter, every command's and cheat word's lines, the
// multiplayer limits, the script line, the events it fires and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/diplomacy/DiplomacyAgents.h"
#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/Script.h"
#include "dialogs/console/Console.h"
#include "engine/Display.h"
#include "engine/ObjectId.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "military/server/GameServer.h"
#include "military/server/Natives.h"
#include "military/server/RandomEvents.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/TwoSessions.h"
#include "tests/data/ScriptTestScope.h"
#include "tests/ui/PopupScreen.h"
#include "world/GameSwitches.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

// Index of the country this machine plays, in both g_countries and g_countryController.
// OpenSession gives the next number, 6, to the other player.
constexpr uint32_t kPlayer = 5;
using Lines = std::vector<std::string>;

// The console can be driven in two ways here. Toggle and the key calls of world.screen pass
// through HandleInput, with its visibility check and character filter; Run sets the input line
// directly and executes it, which works on a hidden console as well. No session, scenario or game
// server is set up by default, so a test that needs one makes it itself.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_countryController.fill(0);
        g_countryController[kPlayer] = 1;
        country = std::make_unique<CCountry>(kPlayer);
        // The array borrows the country that the unique_ptr owns; TearDown empties the entry
        // before the object goes.
        g_countries[kPlayer] = country.get();
        // The process's console (a scenario's start makes one) comes back
        // afterwards.
        m_savedConsole = g_console;
        g_console = &console;
        // Whatever the tests type, move or send on the screen ends in HandleInput, and its answer
        // comes back as the result of Type, Key and Move.
        world.screen.SetTarget([this](COVEvent& event) { return console.HandleInput(event); });
        ResetSwitches();
    }
    // Runs before the fixture's members are destroyed, so the globals let go of the console, the
    // country and the session while these still exist.
    void TearDown() override {
        g_console = m_savedConsole;
        g_countries[kPlayer] = nullptr;
        g_countryController.fill(0);
        g_netSession = nullptr;
        g_scenario.reset();
        ResetSwitches();
    }
    // The cheat words flip process-wide flags that outlast a test, so they are put back both
    // before and after each one.
    static void ResetSwitches() {
        g_totalControl = g_noFogOfWar = g_noTroopLimits = g_rebelsDefeated = false;
        g_nativesAsleep = g_aiNoWarPlans = false;
    }

    // Sends the event that F12 stands for along the same path as the keys. It flips the
    // visibility, so a second call hides the console again.
    void Toggle() {
        CInputEvent event(EVT_TOGGLE_CONSOLE, g_broadcastId, 0, 0, 0, 0);
        world.screen.Send(event);
    }
    // Types the line (as it is, without the filter) and runs it; answers
    // the lines printed after the typed one, oldest first.
    Lines Run(const std::string& line) {
        console.SetInput(line);
        console.Execute();
        Lines printed;
        for (int32_t i = 0; i < console.GetLineCount(); ++i) {
            const CConsole::Entry& entry = console.GetEntry(i);
            // The typed line is itself an entry, and older commands' output lies behind it.
            // Without the stop, a second Run in the same test would return the first one's lines
            // too.
            if (entry.kind == CConsole::kTypedCommand)
                break;
            printed.insert(printed.begin(), entry.text);
        }
        return printed;
    }
    // A session of two players; this machine plays kPlayer.
    void OpenSession() { test::OpenTwoPlayerSession(session, true, kPlayer, kPlayer + 1); }

    popuptest::PopupScreen world;
    CConsole* m_savedConsole = nullptr;
    CConsole console;
    std::unique_ptr<CCountry> country;
    std::unique_ptr<CNetSession> session;
};

TEST_F(ConsoleTest, F12ShowsAndHidesAndAHiddenConsoleTakesNoKey) {
    EXPECT_FALSE(console.IsVisible());
    // The unhandled answer leaves the key free for others; the checks below show that neither the
    // letter nor Enter left anything in the console.
    EXPECT_EQ(world.screen.Type('a'), EVENT_NOT_HANDLED);
    EXPECT_EQ(world.screen.Key(13), EVENT_NOT_HANDLED);
    EXPECT_EQ(console.GetInput(), "");
    EXPECT_EQ(console.GetLineCount(), 0);

    Toggle();
    EXPECT_TRUE(console.IsVisible());
    // The panel is at its full depth right after the toggle, without a frame having been drawn.
    EXPECT_EQ(console.GetBottom(), CConsole::kBottom);
    EXPECT_EQ(world.screen.Type('a'), EVENT_CONSUMED);
    EXPECT_EQ(world.screen.Move(10, 10), EVENT_NOT_HANDLED) << "only keys";
    EXPECT_EQ(console.GetInput(), "a");

    Toggle();
    EXPECT_FALSE(console.IsVisible());
    // The letter goes nowhere while the console is hidden, but the "a" typed earlier is kept over
    // the hiding.
    world.screen.Type('b');
    EXPECT_EQ(console.GetBottom(), 0);
    EXPECT_EQ(console.GetInput(), "a");
}

TEST_F(ConsoleTest, TheFilterAndTheLengthOfTheInputLine) {
    Toggle();
    // The apostrophe is typed too: chat lines need it ("don't").
    world.screen.TypeText("Az09 ()*+,-./_:%;\"'\\!@");
    // Of the characters typed, the letters, digits, space, the run from ( to / and the apostrophe
    // pass; the other eight are dropped without breaking off the rest of the line.
    EXPECT_EQ(console.GetInput(), "Az09 ()*+,-./'");
    world.screen.Key(8);
    EXPECT_EQ(console.GetInput(), "Az09 ()*+,-./");
    // Thirteen characters are left, so the last seven of these twenty backspaces meet an empty
    // line.
    for (int i = 0; i < 20; ++i)
        world.screen.Key(8);
    EXPECT_EQ(console.GetInput(), "") << "backspace stops at the start";
    // The limit is 100 characters: the 101st is dropped, and the ones already there stay as they
    // are.
    world.screen.TypeText(std::string(101, 'x'));
    EXPECT_EQ(console.GetInput(), std::string(100, 'x'));
    world.screen.Type('y');
    EXPECT_EQ(console.GetInput().size(), 100u);
}

TEST_F(ConsoleTest, TheRingKeepsTwoHundredLinesAndUpBrowsesTypedCommands) {
    Toggle();
    // Up with no typed command leaves the line alone.
    world.screen.TypeText("half");
    // Key 1 is Up and key 2 is Down, next to 8 for backspace and 13 for Enter.
    world.screen.Key(1);
    EXPECT_EQ(console.GetInput(), "half");
    // Enter runs "half", which is no command, yet it joins the history: the count of 2 below
    // includes it.
    world.screen.Key(13);
    world.screen.TypeText("goto 1");
    world.screen.Key(13);
    EXPECT_EQ(console.GetCommandCount(), 2);
    EXPECT_EQ(console.GetInput(), "");

    // Up starts at the newest command and goes back one at each press, Down goes forward; both
    // stay where they are at their end of the list instead of wrapping round.
    world.screen.Key(1);
    EXPECT_EQ(console.GetInput(), "goto 1");
    world.screen.Key(1);
    EXPECT_EQ(console.GetInput(), "half");
    world.screen.Key(1);
    EXPECT_EQ(console.GetInput(), "half") << "no older command";
    world.screen.Key(2);
    EXPECT_EQ(console.GetInput(), "goto 1");
    world.screen.Key(2);
    EXPECT_EQ(console.GetInput(), "goto 1") << "Down stops at the newest";

    // The oldest lines drop out; the oldest typed command with them.
    const int32_t before = console.GetLineCount();
    // Prints just as many lines as the ring still has room for. Nothing is lost yet, and "half",
    // the first line of all, ends up at the highest index.
    for (int32_t i = 0; i < CConsole::kRingSize - before; ++i)
        console.Print("line %d\n", i);
    EXPECT_EQ(console.GetLineCount(), CConsole::kRingSize);
    EXPECT_EQ(console.GetEntry(CConsole::kRingSize - 1).text, "half");
    // With the ring full, each further line costs the oldest one. Here that is the typed "half",
    // so the count of commands falls from 2 to 1 along with it.
    console.Print("one more\n");
    EXPECT_EQ(console.GetLineCount(), CConsole::kRingSize);
    EXPECT_EQ(console.GetEntry(0).text, "one more\n");
    EXPECT_EQ(console.GetCommandCount(), 1);
    world.screen.Key(1);
    EXPECT_EQ(console.GetInput(), "goto 1");
    world.screen.Key(1);
    EXPECT_EQ(console.GetInput(), "goto 1") << "\"half\" has dropped out";
}

TEST_F(ConsoleTest, CommandsPrintTheirLines) {
    struct Case {
        const char* line;
        Lines printed;
    };
    // The expected answer to "language 0" is looked up before any command of the table runs, so it
    // is the text of the language in use at the start.
    const std::string language = g_textDatabase.GetText("LANGUAGE");
    const Lines help = {"%070     Help\n",
                        "%070----------------\n",
                        "%070creategroup %770name (0-9)\n",
                        "%070closegroup %770(0-9)\n",
                        "%070messall %770'text'\n",
                        "%070messgroup %770'text'\n",
                        "%070addplayer %770 Group(0-9) CountryTag\n",
                        "%070removeplayer %770CountryTag\n",
                        "%070listplayers\n",
                        "%070load %770filename\n",
                        "%070save %770filename\n",
                        "%070----------------\n",
                        "%070READY.\n"};
    // No session is open, so the network commands get as far as their refusal only when their
    // arguments pass first: "creategroup a" brings the usage line, "creategroup a 1" the network
    // one. For messgroup a group number alone is enough to get there. Words are case-sensitive, as
    // HELP shows, and the line for an unknown word comes without the closing "\n" entry.
    const Case cases[] = {
        {"", {"\n"}},
        {"   ", {"\n"}},
        {"help", help},
        {"language 0", {language, "\n"}},
        {"language 10", {"%700usage :  %770language num should be between 0 - 9\n", "\n"}},
        {"language -1", {"%700usage :  %770language num should be between 0 - 9\n", "\n"}},
        {"language", {"%700usage :  %770language num should be between 0 - 9\n", "\n"}},
        {"language x", {"%700usage :  %770language num should be between 0 - 9\n", "\n"}},
        {"creategroup a 1", {"%700Not A Network Game\n", "\n"}},
        {"creategroup a", {"%700Usage: %770creategroup name 0-9\n", "\n"}},
        {"closegroup 1", {"%700Not A Network Game\n", "\n"}},
        {"closegroup", {"%700Usage: %770closegroup 0-9\n", "\n"}},
        {"messall hi", {"%700Not A Network Game\n", "\n"}},
        {"messall", {"%700Usage: %770messall message\n", "\n"}},
        {"messgroup 1", {"%700Not A Network Game\n", "\n"}},
        {"messgroup 1 hi", {"%700Not A Network Game\n", "\n"}},
        {"messgroup", {"%700Usage: %770messgroup num mess\n", "\n"}},
        {"addplayer 1 XXX", {"%700Not A Network Game\n", "\n"}},
        {"addplayer 1", {"%700Usage: %770addplayer group COUNTRYTAG\n", "\n"}},
        {"removeplayer", {"%700Usage: %770removeplayer group COUNTRYTAG\n", "\n"}},
        {"listplayers", {"%700Not A Network Game\n", "\n"}},
        {"load", {"\n%700Usage :  %770load filename\n", "\n"}},
        {"save", {"\n%700Usage :  %770save filename\n", "\n"}},
        {"goto", {"\n"}},
        {"goto 5 5", {"\n"}},
        {"event", {"\n%700Usage :  %770event eid (cid)\n", "\n"}},
        {"event x", {"\n%700Usage :  %770event eid (cid)\n", "\n"}},
        {"event 0", {"%700 No event 0\n", "\n"}},
        {"event 500", {"%700 No event 500\n", "\n"}},
        {"revolt 0", {"%700 Not a province of yours\n", "\n"}},
        {"revolt 1473", {"%700 Not a province of yours\n", "\n"}},
        {"revolt 12", {"%700 Not a province of yours\n", "\n"}},
        {"info", {"\n%700Usage :  %770info cid\n", "\n"}},
        {"info XXX", {"%700Unknown country!\n", "\n"}},
        {"dump", {"\n%700Usage :  %770dump cid\n", "\n"}},
        {"HELP", {"%700?unknown %600command %500error\n"}},
        {"nosuchword", {"%700?unknown %600command %500error\n"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), c.printed) << "\"" << c.line << "\"";
}

TEST_F(ConsoleTest, InfoShowsTheCountrysFigures) {
    const char* tag = GetCountryTag(kPlayer);
    // The fraction shows that the figure is cut and not rounded: 1234.9 prints as 1234. The income
    // below is cut to a whole number in the same way.
    country->m_treasury = 1234.9f;
    const Lines printed = Run(std::string("info ") + tag);
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0], "%777Country: " + GetCountryDisplayName(kPlayer) + "\n");
    EXPECT_EQ(printed[1], "%777Treasury: 1234 ducats\n");
    EXPECT_EQ(printed[2], "%777Est. Income: " +
                              std::to_string(static_cast<int32_t>(country->GetYearlyTaxIncome())) +
                              " ducats/year\n");
}

// Saves go among the saved games, never over a scenario; a load looks
// there first, then among the scenarios. A file that opens is handed to the
// reload, whose trial finds out whether it is whole (CScenario::Reload): the
// console reads none of it.
TEST_F(ConsoleTest, LoadAndSaveTakeOnlyNamesInTheirFolders) {
    // The files set up the cases: "kept" exists as a scenario only, "both" in the two folders,
    // "cut" breaks off in the middle of a block, and "older" has the header mark saved = yes that
    // the saved "both" lacks.
    test::TempDir folder;
    const char* whole = "header = { name = \"Kept\" }\nglobaldata = { }\ncountry = { tag = ENG }\n";
    folder.WriteFile("scenarios/kept.ovg", whole);
    folder.WriteFile("scenarios/both.ovg", whole);
    folder.WriteFile("scenarios/save games/both.ovg", whole);
    folder.WriteFile("scenarios/cut.ovg", "globaldata = { startdate = {\n");
    BuildKeywordIndex(); // as the program's start-up builds it: the headers are read
    folder.WriteFile("scenarios/save games/older.ovg",
                     "header = { name = \"Older\" saved = yes }\nglobaldata = { }\n");
    // The console's paths are relative, so the temporary folder has to be the working folder.
    // Being declared after it, this object is destroyed first, before the folder itself.
    test::InFolder inFolder(folder.Path());
    g_scenario = std::make_unique<CScenario>();
    // A name that no command asks for: a row that expects to find it again proves that the refusal
    // left the running game's file alone.
    g_scenario->fileName = "scenarios\\running.ovg";
    struct Case {
        const char* line;
        Lines printed;
        const char* fileName;
        bool save, reload;
    };
    // "load both" takes the saved game before the scenario, and "load kept" falls back to the
    // scenario. "save kept" goes to the save folder although a scenario has that name. "save
    // older" may replace its file because the header marks it as saved, while "save both" may not.
    // "load cut" is accepted since the file opens.
    const Case cases[] = {
        {"load nosuchfile",
         {"%700 Cannot open scenarios\\nosuchfile.ovg\n", "\n"},
         "scenarios\\running.ovg",
         false,
         false},
        {"load cut", {"\n"}, "scenarios\\cut.ovg", false, true},
        {"load ../x",
         {"%700 Not a game name: ../x\n", "\n"},
         "scenarios\\running.ovg",
         false,
         false},
        {"save a/b", {"%700 Not a game name: a/b\n", "\n"}, "scenarios\\running.ovg", false, false},
        {"save ..", {"%700 Not a game name: ..\n", "\n"}, "scenarios\\running.ovg", false, false},
        {"save T.", {"%700 Not a game name: T.\n", "\n"}, "scenarios\\running.ovg", false, false},
        {"load kept", {"\n"}, "scenarios\\kept.ovg", false, true},
        {"load both", {"\n"}, "scenarios\\save games\\both.ovg", false, true},
        {"save mine", {"\n"}, "scenarios\\save games\\mine.ovg", true, false},
        {"save kept", {"\n"}, "scenarios\\save games\\kept.ovg", true, false},
        {"save older", {"\n"}, "scenarios\\save games\\older.ovg", true, false},
        // A file among the saved games that is no saved game is kept.
        {"save both",
         {"%700 scenarios\\save games\\both.ovg is no saved game: nothing was saved\n", "\n"},
         "scenarios\\running.ovg",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The scenario object is shared by the rows, so the name and both requests start afresh
        // for each one.
        g_scenario->fileName = "scenarios\\running.ovg";
        g_scenario->saveRequested = g_scenario->reloadRequested = 0;
        // Run only has the command executed. What it leaves behind is a file name and a raised
        // request flag, and those are what the row compares.
        EXPECT_EQ(Run(c.line), c.printed);
        EXPECT_EQ(g_scenario->fileName, c.fileName);
        EXPECT_EQ(g_scenario->saveRequested, c.save ? 1 : 0);
        EXPECT_EQ(g_scenario->reloadRequested, c.reload ? 1 : 0);
    }
}

// A load in a network game would take this machine alone to another game:
// while another player is in the session it is refused with a line; a save
// goes on as always, and a host left alone loads.
TEST_F(ConsoleTest, LoadIsRefusedWhileOtherPlayersAreInTheGame) {
    test::TempDir folder;
    folder.WriteFile("scenarios/kept.ovg", "header = { name = \"Kept\" }\nglobaldata = { }\n");
    test::InFolder inFolder(folder.Path());
    g_scenario = std::make_unique<CScenario>();
    // The expected line is built from the text database, so the test doesn't depend on the
    // wording.
    const std::string refused =
        std::string("%700 ") + g_textDatabase.GetText("NETLOADREFUSED") + "\n";
    // Without this check a missing text would go unnoticed, because the console's line and the
    // expected one would both hold the same placeholder.
    ASSERT_EQ(refused.find("UNKNOWN STRING WANTED"), std::string::npos);
    struct Case {
        const char* what;
        bool host;
        bool otherPresent;
        const char* line;
        Lines printed;
        bool save, reload;
    };
    // The first two rows show that host and guest are refused alike. The third differs from the
    // first in the command and the last in the other player's presence, so each of these
    // conditions is seen to matter by itself.
    const Case cases[] = {
        {"host with a guest", true, true, "load kept", {refused, "\n"}, false, false},
        {"guest with its host", false, true, "load kept", {refused, "\n"}, false, false},
        {"a save with a guest", true, true, "save mine", {"\n"}, true, false},
        {"host left alone", true, false, "load kept", {"\n"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row opens the session anew before changing it, so an absent player or a swapped
        // role doesn't carry over to the next.
        OpenSession();
        session->m_isHost = c.host ? 1 : 0;
        // The host sits in slot 0 and the guest in slot 1. The next line marks the slot of the
        // other one, so for the guest's row it is slot 0 that is present.
        session->m_localSlot = c.host ? 0 : 1;
        session->GetSlot(c.host ? 1 : 0).present = c.otherPresent ? 1 : 0;
        g_scenario->fileName = "scenarios\\running.ovg";
        g_scenario->saveRequested = g_scenario->reloadRequested = 0;
        EXPECT_EQ(Run(c.line), c.printed);
        EXPECT_EQ(g_scenario->saveRequested, c.save ? 1 : 0);
        EXPECT_EQ(g_scenario->reloadRequested, c.reload ? 1 : 0);
        // A refused load must leave the name alone as well as the flags; the accepted rows are
        // expected to change it and are left out.
        if (!c.save && !c.reload)
            EXPECT_EQ(g_scenario->fileName, "scenarios\\running.ovg");
    }
}

TEST_F(ConsoleTest, SwitchWordsToggleWithTheirLines) {
    struct Case {
        const char* word;
        bool* flag;
        const char* on;
        const char* off;
    };
    // Each row ties a word to the flag it flips. The flags start off through ResetSwitches, so the
    // first run has to print the "on" line and the second the "off" line, which leaves the flag as
    // it was found.
    const Case cases[] = {
        {"moltreban", &g_totalControl, "[CHEAT ON] You have now total control!\n",
         "[CHEAT OFF] You have lost total control!\n"},
        {"quessaland", &g_noFogOfWar, "[CHEAT ON] The fog of war is now gone!\n",
         "[CHEAT OFF] A misty fog of war suddenly appears!\n"},
        {"fennowartilox", &g_noTroopLimits, "[CHEAT] No troop limits!\n",
         "[CHEAT OFF] Troop limits again!\n"},
        {"vombul", &g_nativesAsleep, "[CHEAT ON] The natives went to sleep!\n",
         "[CHEAT OFF] Somebody woke up the natives!\n"},
        {"quax", &g_rebelsDefeated, "[CHEAT ON] All rebels have been defeated!\n",
         "[CHEAT OFF] Rebels are hiding in the closet again!\n"},
        {"grevn", &g_aiNoWarPlans, "[CHEAT ON] The AI is a chicken and won't declare war!\n",
         "[CHEAT OFF] The AI gets courageous and may declare war again!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(Run(c.word), (Lines{c.on, "\n"}));
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(Run(c.word), (Lines{c.off, "\n"}));
        EXPECT_FALSE(*c.flag);
    }
}

TEST_F(ConsoleTest, GiftWordsReachThePlayersCountry) {
    // The amounts are compared with the values from before the word, as more or not more; the
    // exact gain is left open.
    const float diplomats = country->m_diplomats;
    EXPECT_EQ(Run("sulmoga"), (Lines{"[CHEAT] You gained 10 diplomats!\n", "\n"}));
    EXPECT_GT(country->m_diplomats, diplomats);
    EXPECT_EQ(Run("kestul"), (Lines{"[CHEAT] Perfect stability!\n", "\n"}));
    EXPECT_EQ(country->GetStability(), 3.0);
    const float treasury = country->m_treasury;
    EXPECT_EQ(Run("plivernak"), (Lines{"[CHEAT] Yeah, gimme those $50000!\n", "\n"}));
    EXPECT_GT(country->m_treasury, treasury);
    EXPECT_EQ(Run("galbotrimeska"), (Lines{"[CHEAT] Yeah, gimme those cannonfodder!\n", "\n"}));
    EXPECT_EQ(Run("pomix"), (Lines{"[CHEAT] Our Capital have gotten 10000 more souls!\n", "\n"}))
        << "no capital: nothing grows, nothing breaks";
    // The other gifts, each with its line.
    const std::pair<const char*, const char*> lines[] = {
        {"drimmelout", "[CHEAT] 10 new colonists at your service!\n"},
        {"fessik", "[CHEAT] 10 new merchants report for duty!\n"},
        {"lopuv", "[CHEAT] Your NavalTech is increased!\n"},
        {"nimbrale", "[CHEAT] Your LandTech is increased!\n"},
        {"yarbesto", "[CHEAT] Your production efficieny is improved!\n"},
        {"treb", "[CHEAT] Your trade efficieny is improved!\n"},
        {"haspidor", "[CHEAT] You open your eyes and discover a whole world!\n"},
    };
    // Only the printed line is checked for these words, not what they do to the country.
    for (const auto& [word, line] : lines)
        EXPECT_EQ(Run(word), (Lines{line, "\n"})) << word;

    // Without a country played here the words say so and do nothing.
    g_countryController.fill(0);
    // The country object is still in g_countries; clearing the controllers is enough for the words
    // to find no country of the player's.
    for (const char* word : {"sulmoga", "kestul", "plivernak", "pomix", "wetmarko", "haspidor"})
        EXPECT_EQ(Run(word), (Lines{"%700 No country of yours\n", "\n"})) << word;
    EXPECT_EQ(Run("event 3"), (Lines{"%700 No country of yours\n", "\n"}));
    // With a country of one's own the same line is answered with "Not a province of yours", so the
    // check for a country comes before the one for the province.
    EXPECT_EQ(Run("revolt 12"), (Lines{"%700 No country of yours\n", "\n"}));
}

TEST_F(ConsoleTest, EventFlagWordsNeedARunningGame) {
    // The player's country is there as in the other tests; what these words miss is g_gameServer,
    // and they say so instead of touching a flag.
    for (const char* word : {"windax", "ferlap", "bosky", "murtol", "quimberlost"})
        EXPECT_EQ(Run(word), (Lines{"%700 No game is running\n", "\n"})) << word;
}

// In a running game the event-flag words flip their flag (ferlap only sets
// it) and tell the flag's new state.
TEST_F(ConsoleTest, EventFlagWordsFlipTheGamesFlags) {
    // The flags are global and outlast a test. The first run of each word is expected to switch
    // its flag on, so all of them have to start off.
    g_globals.eventFlags.fill(false);
    auto server = std::make_unique<CGameServer>();
    // The global borrows the local server and is set back to null below, before the unique_ptr
    // destroys the server at the end of the test.
    g_gameServer = server.get();
    struct Case {
        const char* word;
        uint32_t flag;
        const char* first;
        const char* second;
        bool afterTwo;
    };
    const Case cases[] = {
        {"windax", 1, "[CHEAT] The Reformation has been invented!\n",
         "[CHEAT] Everybody forgot about the Reformation!\n", false},
        {"bosky", 3, "[CHEAT] The church council has taken place!\n",
         "[CHEAT] Everybody forgot about the church council!\n", false},
        {"murtol", 2, "[CHEAT] The second reformer has arrived!\n",
         "[CHEAT] Everybody forgot about the second reformer!\n", false},
        {"ferlap", 5, "[CHEAT] Japan is now closed!\n", "[CHEAT] Japan is now closed!\n", true},
    };
    // windax, for example, takes flag 1 from 0 to 1 and back to 0, with a different line each
    // time. ferlap leaves flag 5 at 1 and prints the same line twice, which is what afterTwo
    // records.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(Run(c.word), (Lines{c.first, "\n"}));
        EXPECT_EQ(g_gameServer->GetEventFlag(c.flag), 1);
        EXPECT_EQ(Run(c.word), (Lines{c.second, "\n"}));
        EXPECT_EQ(g_gameServer->GetEventFlag(c.flag), c.afterTwo ? 1 : 0);
    }
    g_gameServer = nullptr;
    // Drops any events the words may have queued, so that they can't reach a later test.
    g_scheduler.Clear();
    g_globals.eventFlags.fill(false);
}

TEST_F(ConsoleTest, MultiplayerAnswersCheatsAndInspectionAsUnknown) {
    // From here the same words that work alone are treated as unknown. The session is checked
    // before the arguments: "info XXX" gets the unknown-command line and not the one about an
    // unknown country.
    OpenSession();
    const Lines unknown = {"%700?unknown %600command %500error\n"};
    for (const char* line : {"moltreban", "quessaland", "plivernak", "windax", "haspidor",
                             "event 3", "revolt 12", "info XXX", "dump XXX", "(1)"})
        EXPECT_EQ(Run(line), unknown) << line;
    // The answer alone wouldn't show that the word had no effect, so the flag is looked at too.
    EXPECT_FALSE(g_totalControl);
    // Thirteen is the full length of the help text, which doesn't change in a network game.
    EXPECT_EQ(Run("help").size(), 13u) << "the other commands still answer";
}

TEST_F(ConsoleTest, AScriptLineCompilesOrSaysTheSystemIsMissing) {
    // A line in parentheses is handed to the script compiler and not looked up among the commands.
    // Before the script system is built this gives a single error line.
    EXPECT_EQ(Run("(1)"), (Lines{"\nError: Script system not initialized!\n"}));

    // With the script system a typed line runs through it and the console
    // prints what the compiler prints: its result's line.
    test::ScriptTestScope scope;
    scope.Build();
    // Two statements in one line: they log 1 + 2 = 3 and 10 - 5 = 5, but the console prints one
    // line of result for both.
    const Lines printed = Run("(add 1 2, add 10 -5)");
    // add lacks its second argument here. The compiler reports the bad token, then that nothing
    // can be executed, and the result line still follows with 0.
    const Lines errors = Run("(add 1)");
    // The trees are released while the script system is still in place, and before the checks, so
    // a failing ASSERT can't skip it.
    ReleaseGlobalTrees();
    // Two entries and no third: the faulty line was not executed in part.
    EXPECT_EQ(scope.log, (std::vector<std::string>{"3", "5"}));
    ASSERT_EQ(printed.size(), 1u);
    // rfind with position 0 matches at the very start or not at all, so this asks whether the line
    // begins with the text. The value after it is left open except that it mustn't be 0.
    EXPECT_EQ(printed[0].rfind("\nReturns: ", 0), 0u) << printed[0];
    EXPECT_NE(printed[0], "\nReturns: 0\n") << "a result";
    EXPECT_EQ(errors, (Lines{"Parse error!\nInvalid argument #2: Invalid token.",
                             "Parse error!\nNot an executable statement!", "\nReturns: 0\n"}));
}

TEST_F(ConsoleTest, EventFiresThroughTheRandomEventServer) {
    // The id registries are set up before the event server is made and freed after it is gone.
    InitIdRegistries(ObjectId());
    g_randomEvents = std::make_unique<CRandomEvents>();
    EXPECT_EQ(Run("event 3"), (Lines{"\n"}));
    EXPECT_EQ(Run("event 3 XXX"), (Lines{"\n"}));
    // A copy of the posted events is kept, so that the server and the registries can be torn down
    // before the first ASSERT, which would otherwise leave them behind on a failure.
    const auto posted = world.screen.Posted();
    g_randomEvents.reset();
    FreeIdRegistries();
    // The command with the unknown tag XXX posts an event as well, so both runs are counted.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, static_cast<uint32_t>(EVT_EXECUTE_EVENT));
}

TEST_F(ConsoleTest, TheCursorBlockStaysOnTheScreen) {
    struct Case {
        std::string input;
        int32_t magenta; // pixels of the 8 x 8 block on the screen
    };
    // With an empty line the block lies wholly on the screen, 8 x 8 = 64 pixels. After a hundred
    // wide letters its place would be past the right edge, and not one of its pixels may appear.
    const Case cases[] = {{"", 8 * 8}, {std::string(100, 'W'), 0}};
    for (const Case& c : cases) {
        // Wipes the previous row's picture, whose block would otherwise be counted again.
        world.screen.Fill(0);
        // A new console for each row starts its count of frames from the beginning, so four draws
        // bring the block in both rows. It also starts hidden and has to be toggled.
        CConsole fresh;
        CInputEvent toggle(EVT_TOGGLE_CONSOLE, g_broadcastId, 0, 0, 0, 0);
        fresh.HandleInput(toggle);
        fresh.SetInput(c.input);
        for (int frame = 0; frame < 4; ++frame)
            fresh.Draw(0); // the block shows on the fourth frame
        int32_t magenta = 0;
        // Counts over the whole 800 x 600 picture, so a block that turned up in a wrong place
        // would be noticed too. 0xF81F is full red and blue without green in the 5-6-5 format.
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x)
                magenta += world.screen.PixelAt(x, y) == 0xF81F ? 1 : 0;
        EXPECT_EQ(magenta, c.magenta) << c.input.size();
    }
}

// F12 that hides the console takes the panel off the game picture at once,
// before any other key reaches the console.
TEST_F(ConsoleTest, AHiddenConsoleDrawsNothingAtOnce) {
    // The console has been open, with text in the ring, before it is hidden, so there is something
    // it could draw by mistake.
    Toggle();
    world.screen.TypeText("help");
    world.screen.Key(13);
    Toggle();
    EXPECT_EQ(console.GetBottom(), 0);
    const uint16_t ground = 0x1234;
    world.screen.Fill(ground);
    // Eight frames go well past the fourth, so a cursor block that still blinked on a hidden
    // console would be caught.
    for (int frame = 0; frame < 8; ++frame)
        console.Draw(0); // the cursor block would show on the fourth
    int32_t changed = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            changed += world.screen.PixelAt(x, y) != ground ? 1 : 0;
    EXPECT_EQ(changed, 0);
    Toggle();
    EXPECT_EQ(console.GetBottom(), CConsole::kBottom) << "shown again at once";
}

// The help lines are printed by Enter, while "info ENG" stays on the input line without being run,
// so one picture holds output, input and cursor together.
TEST_F(ConsoleTest, Picture) {
    Toggle();
    world.screen.TypeText("help");
    world.screen.Key(13);
    world.screen.TypeText("info ENG");
    for (int frame = 0; frame < 4; ++frame)
        console.Draw(0); // the cursor block shows on the fourth frame
    world.screen.CheckGolden("console_open", 0, 0, 400, 300);
}

// Over the busy picture of a window the lines keep a dark edge: the
// province window's plains tiled under the console.
TEST_F(ConsoleTest, PictureOverAWindow) {
    CSprite plains("gfx\\interface\\piw\\backgrounds\\piwbg_plains.bmp");
    plains.SetPalette(GetPalette("piwbg_palette.bmp"));
    // With a width of 0 the inner loop below would never advance, so the test ends here in that
    // case.
    ASSERT_GT(plains.GetWidth(), 0);
    // The tiles cover the same 400 x 300 pixels that are compared at the end, and they are drawn
    // before the console so that its lines lie on top.
    for (int32_t y = 0; y < 300; y += plains.GetHeight())
        for (int32_t x = 0; x < 400; x += plains.GetWidth()) {
            plains.SetPosition(x, y);
            plains.Draw(0);
        }
    Toggle();
    world.screen.TypeText("help");
    world.screen.Key(13);
    // The word gives the picture a cheat's line. The switch it flips is put back by TearDown.
    world.screen.TypeText("quax");
    world.screen.Key(13);
    // One frame is enough for the panel and its lines; the cursor block, which shows on the
    // fourth, stays out of this picture.
    console.Draw(0);
    world.screen.CheckGolden("console_over_window", 0, 0, 400, 300);
}

} // namespace
