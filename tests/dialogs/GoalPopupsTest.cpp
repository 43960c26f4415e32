// The popups that frame a game: the briefing's body for each victory type,
// its button; the end popup's words, its list of countries and its button;
// the resume popup; their pictures in the generated world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "dialogs/messages/GameMessages.h"
#include "dialogs/missions/BriefingPopup.h"
#include "dialogs/missions/GoalTexts.h"
#include "engine/Config.h"
#include "engine/DateText.h"
#include "engine/GameState.h"
#include "engine/TextDatabase.h"
#include "gamescreen/MainScreen.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/TestSupport.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "world/Globals.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

// These tests drive the popups that open, resume and end a game, from the wording of their goals
// down to the event a click posts. Text tests load a small database of their own, build the body
// as one string and split it into pieces; popup tests create the popup, build its texts, add its
// button, draw the list and click the screen. Game type, options, countries and hooks are global
// state, so the fixture sets them before a test and puts them back after it. The last test
// compares the drawn popups with stored pictures.
constexpr int32_t kPlayer = 4;
// CDate counts days and months from 0, and December has 30 days here. The day before CDate(0, 0,
// 1493) is therefore CDate(29, 11, 1492), shown as "December 30, 1492".
constexpr int32_t kEndYear = 1493;

using Pieces = std::vector<std::string>;

// A small text database of the test's own: ten equal columns a row.
std::string Row(const std::string& key, const std::string& text) {
    // Row("POR", "Porto") gives "POR;Porto;Porto..." with ten copies, one for each column of the
    // header in UseTexts, so the result does not depend on the column the game reads.
    std::string row = key;
    for (int i = 0; i < 10; ++i)
        row += ";" + text;
    return row + "\n";
}

// The fixture replaces the global hooks, options and country table with known values for each
// test. A test that changes other globals, such as the map mode or province names, has to restore
// them itself.
class GoalPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keptSteps = g_scenarioSteps;
        m_keptState = g_gameState;
        // Moving the options out leaves g_config empty, so a fresh CConfig must follow at once,
        // before a test writes a setting.
        m_keptConfig = std::move(g_config);
        g_config = std::make_unique<CConfig>();
        g_scenarioSteps.standardEndYear = [] { return kEndYear; };
        // The year 1821 differs on purpose from what the hook returns: a text that shows 1492 must
        // have taken its year from standardEndYear and not from this date.
        g_globals.endDate = CDate(0, 0, 1821);
        g_gameType = 0;
        // The two values fill the "%d" of the goal texts: "first to %d" becomes "first to 500" in
        // game type 1, and "hold %d" becomes "hold 120" in game type 2.
        g_supremacyValue = 500;
        g_deathmatchValue = 120;
        g_countryController.fill(0);
        g_countryController[kPlayer] = 1;
        // Tests count the posted events exactly, so none may be left over from an earlier test.
        g_scheduler.Clear();
    }
    void TearDown() override {
        ClearCountryTable();
        g_countryController.fill(0);
        g_scenarioSteps = m_keptSteps;
        g_gameState = m_keptState;
        g_config = std::move(m_keptConfig);
        g_gameType = 0;
        g_globals.endDate = CDate();
        g_scheduler.Clear();
        // UseTexts may have replaced the whole database. Loading again outside its folder brings
        // back the texts the other tests expect.
        g_textDatabase.Load(0);
    }

    // Writes a complete text file, header and end mark included, and loads it in place of the
    // current texts. A failed ASSERT here leaves only this helper: the test is marked as failed,
    // but its body goes on.
    void UseTexts(const std::string& rows) {
        m_texts.WriteFile("config/text.csv", "KEY;1;2;3;4;5;6;7;8;9;10\n" + rows + "#EOF\n");
        // The load finds "config/text.csv" from the current folder, so the switch must come before
        // it; it lasts until the end of this function.
        test::InFolder in(m_texts.Path());
        ASSERT_TRUE(g_textDatabase.Load(0));
    }

    // Puts a new country into the global table with the given victory points. The table owns it,
    // so the returned reference is good only until ClearCountryTable.
    static CCountry& Add(int32_t number, float rankScore) {
        auto country = std::make_unique<CCountry>(static_cast<uint32_t>(number));
        country->m_vp = rankScore;
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        CCountry* added = country.get();
        EXPECT_TRUE(AddCountry(std::move(country)));
        return *added;
    }

    // Drops the empty pieces at the end only, so expected lists can be written short. An empty
    // piece between two filled ones stays and still shows up in a comparison.
    static Pieces Filled(const std::array<std::string, kGoalPieceCount>& pieces) {
        Pieces out(pieces.begin(), pieces.end());
        while (!out.empty() && out.back().empty())
            out.pop_back();
        return out;
    }

    popuptest::PopupScreen world;

    test::TempDir m_texts;

private:
    ScenarioStepHooks m_keptSteps;
    GameStateHooks m_keptState;
    std::unique_ptr<CConfig> m_keptConfig;
};

// Each body passes through both steps: BuildBriefingText joins the texts of a key, and
// SplitGoalText cuts them into the areas of the popup.
TEST_F(GoalPopupsTest, TheBriefingBodyOfEachVictoryType) {
    // Empty rows mark where the numbered lines stop: VICTORYGAME_2 is empty, so VICTORYGAME_3 must
    // not appear although it has a text. The name of HOL holds "%d%s" to show that names are not
    // used as formats.
    UseTexts(Row("STANDARDGAME_HEADER", "Head") + Row("STANDARDGAME_1", "One") +
             Row("STANDARDGAME_2", "Two") + Row("STANDARDGAME_3", "ends %s") +
             Row("STANDARDGAME_4", "") + Row("VICTORYGAME_HEADER", "Race") +
             Row("VICTORYGAME_1", "first to %d") + Row("VICTORYGAME_2", "") +
             Row("VICTORYGAME_3", "never read") + Row("DEATHMATCH_HEADER", "War") +
             Row("DEATHMATCH_1", "One") + Row("SCENARIOMISS_HEADER", "Tasks") +
             Row("SCENARIOMISS_1", "One") + Row("SCENARIOMISS_2", "") +
             Row("SCENARIO_STANDSUP_INFO1", "Most points") +
             Row("SCENARIO_STANDSUP_MISSION", "Missions") +
             Row("SCENARIO_STANDSUP_BASEVP", "Base") + Row("SCENARIO_F1INFO", "F1") +
             Row("SCENARIO_DEATHMATCH_INFO1", "hold %d") + Row("SCENARIO_DEATHMATCH_INFO2", "x") +
             Row("SCENARIOMISS_5", "Realms:\\n%s") + Row("HOL", "Hollow 100%d%s") +
             Row("POR", "Porto") + Row("DECEMBER", "December"));
    Add(kPlayer, 0); // HOL
    Add(5, 0);       // POR
    // The last day: one day before the end date (the first of January) in
    // the chosen end year; the fourth piece is in upper case.
    const std::string lastDay = "DECEMBER 30, 1492";
    // One row holds the game type with its key, the two options and the pieces expected after the
    // empty ones at the end are dropped.
    struct Case {
        const char* what;
        int32_t gameType;
        const char* key;
        bool missions;
        bool baseVp;
        Pieces pieces;
    };
    const Case cases[] = {
        {"standard, options off: the goal is only the first text",
         0,
         "STANDARDGAME",
         false,
         false,
         {"Head", "One", "Two", "ENDS " + lastDay, "Most points\n\n"}},
        {"standard with missions and base points",
         0,
         "STANDARDGAME",
         true,
         true,
         {"Head", "One", "Two", "ENDS " + lastDay, "Most points\n\nMissions\n\nBase"}},
        {"supremacy: an empty second line puts the goal in area 2",
         1,
         "VICTORYGAME",
         false,
         false,
         {"Race", "first to 500", "Most points\n\n"}},
        {"deathmatch", 2, "DEATHMATCH", false, false, {"War", "One", "F1\n \nhold 120\n \nx"}},
        // A country's name with conversions in it is shown as it stands.
        {"mission: one line per country",
         3,
         "SCENARIOMISS",
         false,
         false,
         {"Tasks", "One\n", "F1\nRealms:\r\nHOL : Hollow 100%d%s\nPOR : Porto\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gameType = c.gameType;
        // Both options are written for every case, since the configuration is shared by the loop
        // and a 1 from the second case would otherwise carry over.
        g_config->SetWord(ConfigOffset::kMissions, c.missions ? 1 : 0);
        g_config->SetWord(ConfigOffset::kBaseVictoryPoints, c.baseVp ? 1 : 0);
        EXPECT_EQ(Filled(SplitGoalText(BuildBriefingText(c.key))), c.pieces);
    }
}

// Covers the limits of the two text steps: too many pieces, texts longer than the limit, and
// formats that do not fit the value offered.
TEST_F(GoalPopupsTest, TextsOfManyPiecesOrBadFormatsStayBounded) {
    // Twelve pieces: the first eight are shown, the fourth in upper case.
    EXPECT_EQ(Filled(SplitGoalText("a;b;c;dd;e;f;g;h;i;j;k;l")),
              (Pieces{"a", "b", "c", "DD", "e", "f", "g", "h"}));
    // A 3000-character text is cut; a text asking for a text where the game
    // gives a number, and a stray "%", are shown as they stand.
    UseTexts(Row("STANDARDGAME_HEADER", std::string(3000, 'x') + " %s") +
             Row("STANDARDGAME_1", std::string(3000, 'y')) + Row("VICTORYGAME_HEADER", "%s 5%") +
             Row("VICTORYGAME_1", "first"));
    g_gameType = 0;
    const std::string longBody = BuildBriefingText("STANDARDGAME");
    // The two texts together have over 6000 characters and run past the limit, so the cut body
    // fills it to the last character.
    EXPECT_EQ(longBody.size(), kGoalTextLength);
    // The date replaces the "%s" after the 3000 x's of the header and so stands before the cut. It
    // is built with FormatDate, as this database has no row for the month's name.
    EXPECT_NE(longBody.find(FormatDate(CDate(29, 11, kEndYear - 1))), std::string::npos);
    g_gameType = 1;
    const Pieces race = Filled(SplitGoalText(BuildBriefingText("VICTORYGAME")));
    // Guards the two reads below. The count is a minimum because a goal text may follow the
    // numbered line.
    ASSERT_GE(race.size(), 2u);
    EXPECT_EQ(race[0], "%s 5%");
    EXPECT_EQ(race[1], "first");
}

// A click on the button does three things at once: it posts the start event, closes the briefing
// and, if the option is on, opens the hint popup. The cases check all three.
TEST_F(GoalPopupsTest, TheBriefingButtonStartsTheClockAndOpensTheHints) {
    Add(kPlayer, 0);
    struct Case {
        const char* what;
        bool network;
        uint32_t hints;
        // The event type and its send flag belong together: the local timer event carries 0, the
        // player's start in a network game carries 1.
        uint32_t posted;
        uint8_t send;
        size_t popupsAfter;
    };
    const Case cases[] = {
        {"single player with hints", false, 1, EVT_START_GAME_TIMER, 0, 1},
        {"single player without hints", false, 0, EVT_START_GAME_TIMER, 0, 0},
        {"a network game", true, 0, EVT_PLAYER_START, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_scheduler.Clear();
        // The plus signs turn the two lambdas into plain function pointers. Without them the
        // branches would have two unrelated types.
        g_gameState.isMultiplayerGame = c.network ? +[] { return true; } : +[] { return false; };
        g_config->SetWord(ConfigOffset::kShowHints, c.hints);
        // The popup enters the popup list when it is created, and the list deletes it; the test
        // must not delete it itself.
        auto* briefing = new CBriefingPopup(kPlayer);
        briefing->BuildTexts("STANDARDGAME");
        briefing->AddButton();
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        CTextButton& button = *briefing->GetButton();
        const SpritePoint at = button.GetPosition();
        // The click closes the briefing and deletes it with its button. Neither pointer may be
        // used after this line.
        world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
        const auto posted = world.screen.Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].type, c.posted);
        // The posted copies are read for type and bytes; the send flag is taken from the events
        // still waiting in the scheduler.
        std::vector<uint8_t> sendFlags;
        g_scheduler.ForEachEvent(
            [&sendFlags](COVEvent* event) { sendFlags.push_back(event->GetSendFlag()); });
        EXPECT_EQ(sendFlags, std::vector<uint8_t>{c.send});
        if (c.network) {
            const COVEventData payload(posted[0].bytes.data(), posted[0].bytes.size());
            EXPECT_EQ(payload.Get(PlayerStartPayload::kSlot), 0u);
        }
        // The briefing is gone; the hint popup came in its place or not.
        EXPECT_EQ(world.popups.GetCount(), c.popupsAfter);
        // A hint popup writes "config.ov" as it closes: not into the world.
        test::InFolder away(m_texts.Path());
        world.popups.DeleteAll();
    }
}

// ListGoalCountries ranks by score and keeps five, but the player must always be in the list. Only
// the order of the numbers is compared here.
TEST_F(GoalPopupsTest, TheEndListsTheBestFiveWithThePlayerFifth) {
    struct Case {
        const char* what;
        int32_t gameType;
        std::vector<std::pair<int32_t, float>> countries;
        std::vector<int32_t> listed;
    };
    // In the second case the ranking is 2, 3, 5, 6, 1 with 50, 30, 20, 15 and 10 points. The
    // player has -100 and would be sixth, so it takes the place of country 1.
    const Case cases[] = {
        {"the player among the best",
         0,
         {{1, 10}, {2, 50}, {3, 30}, {kPlayer, 40}, {5, 20}, {6, 5}},
         {2, kPlayer, 3, 5, 1}},
        {"the player outside the best five takes the fifth place",
         1,
         {{1, 10}, {2, 50}, {3, 30}, {kPlayer, -100}, {5, 20}, {6, 15}},
         {2, 3, 5, 6, kPlayer}},
        {"equal scores: the first stays ahead",
         0,
         {{1, 7}, {2, 7}, {3, 7}, {kPlayer, 7}},
         {1, 2, 3, kPlayer}},
        {"scores of -500 and below do not count, the player's all the same",
         0,
         {{1, -500}, {2, -600}, {kPlayer, -700}},
         {kPlayer}},
        {"fewer than five, all scores 0", 0, {{1, 0}, {kPlayer, 0}}, {1, kPlayer}},
        {"deathmatch: every country by number",
         2,
         {{6, 90}, {1, 10}, {kPlayer, 0}},
         {1, kPlayer, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases use the same country numbers again, so the table must be empty before each of
        // them.
        ClearCountryTable();
        g_gameType = c.gameType;
        // Countries are added in the order written. The deathmatch case adds 6, 1, 4 and expects
        // 1, 4, 6, which is neither that order nor the order of the scores.
        for (const auto& [number, score] : c.countries)
            Add(number, score);
        std::vector<int32_t> listed;
        for (const GoalCountry& entry : ListGoalCountries(kPlayer))
            listed.push_back(entry.number);
        EXPECT_EQ(listed, c.listed);
    }
    // A mission game: by the mission percentage, highest first, shown whole.
    ClearCountryTable();
    // Both countries have 0 victory points, so only the mission percentage can decide the order.
    g_gameType = 3;
    Add(1, 0).m_missionPercentage = 12.9f;
    Add(kPlayer, 0).m_missionPercentage = 80.5f;
    const std::vector<GoalCountry> missions = ListGoalCountries(kPlayer);
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions[0].number, kPlayer);
    // The fraction is cut, not rounded: 80.5 gives 80 and 12.9 gives 12.
    EXPECT_EQ(missions[0].value, 80);
    EXPECT_EQ(missions[1].value, 12);
}

// The winner is the country of the most whole victory points, the lower
// number on a tie; the end list ranks by the same points so that it never
// shows the winner below another realm.
TEST_F(GoalPopupsTest, TheEndListRanksByTheVictoryPointsThatDecideTheWinner) {
    g_gameType = 0;
    // Add stores its second argument in the same m_vp that is assigned right after it, so the
    // values that count are 40, 120.2, 250 and 120.7.
    Add(1, 300).m_vp = 40.0f; // a high other score, few points
    Add(2, 10).m_vp = 120.2f; // ties in whole points with 6: goes first
    Add(kPlayer, 5).m_vp = 250.0f;
    Add(6, 200).m_vp = 120.7f;
    std::vector<std::pair<int32_t, int32_t>> listed;
    for (const GoalCountry& entry : ListGoalCountries(kPlayer))
        listed.emplace_back(entry.number, entry.value);
    // Both 120.2 and 120.7 count as 120. Country 2 therefore stands before 6, although 6 has the
    // larger fraction.
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {kPlayer, 250}, {2, 120}, {6, 120}, {1, 40}};
    EXPECT_EQ(listed, want);
}

// The header depends on whether the winner is the player, but the posted event must name the
// winner in both cases and go to every receiver.
TEST_F(GoalPopupsTest, TheEndButtonNamesTheWinner) {
    Add(kPlayer, 120);
    Add(6, 300);
    for (const auto& [winner, header] :
         {std::pair{kPlayer, "Victory"}, std::pair{6, "The game is over"}}) {
        SCOPED_TRACE(winner);
        g_scheduler.Clear();
        auto* end = new CGameEndPopup(kPlayer, winner);
        end->BuildTexts();
        end->AddButton();
        EXPECT_EQ(end->GetPieces()[0], header);
        // No raw "%t" may reach the screen. The check does not say what text stands in its place.
        EXPECT_EQ(end->GetPieces()[1].find("%t"), std::string::npos);
        EXPECT_EQ(end->GetListed().size(), 2u);
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        CTextButton& button = *end->GetButton();
        const SpritePoint at = button.GetPosition();
        world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
        const auto posted = world.screen.Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].type, EVT_GAME_WINNER);
        const COVEventData payload(posted[0].bytes.data(), posted[0].bytes.size());
        EXPECT_EQ(payload.Get(GameWinnerPayload::kWinner), winner);
        EXPECT_EQ(payload.GetReceiver(), g_broadcastId);
        EXPECT_EQ(world.popups.GetCount(), 0u);
    }
}

// The key of a game type picks its rows, and reading stops at the first empty one:
// STANDARDGAME_INFO_3 is empty, so the fourth row is not shown. Game type 2 has no rows here and
// gives no pieces.
TEST_F(GoalPopupsTest, TheResumePopupRepeatsTheGoalsOfTheGameType) {
    UseTexts(Row("STANDARDGAME_INFO_HEADER", "Goal") + Row("STANDARDGAME_INFO_1", "ends %s") +
             Row("STANDARDGAME_INFO_2", "two") + Row("STANDARDGAME_INFO_3", "") +
             Row("STANDARDGAME_INFO_4", "never read") + Row("VICTORYGAME_INFO_HEADER", "Race") +
             Row("VICTORYGAME_INFO_1", "to %d") + Row("SCENARIOMISS_INFO_HEADER", "Tasks %d") +
             Row("DECEMBER", "December") + Row("RESUME_BUTTON", "Back"));
    Add(kPlayer, 10);
    struct Case {
        int32_t gameType;
        const char* key;
        Pieces pieces;
    };
    const Case cases[] = {
        {0, "STANDARDGAME_INFO", {"Goal", "ends December 30, 1492", "two"}},
        {1, "VICTORYGAME_INFO", {"Race", "to 500"}},
        {2, "DEATHMATCH_INFO", {}},
        // A mission game's text is shown unformatted.
        {3, "SCENARIOMISS_INFO", {"Tasks %d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        g_gameType = c.gameType;
        EXPECT_STREQ(ResumeKey(c.gameType), c.key);
        auto* resume = new CResumePopup(kPlayer);
        resume->BuildTexts(ResumeKey(c.gameType));
        resume->AddButton();
        EXPECT_EQ(Filled(resume->GetPieces()), c.pieces);
        // Only the player's country is in the table, so the list has one line.
        EXPECT_EQ(resume->GetListed().size(), 1u);
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        CTextButton& button = *resume->GetButton();
        const SpritePoint at = button.GetPosition();
        world.screen.Click(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
        EXPECT_EQ(world.popups.GetCount(), 0u) << "its button closes it";
    }
}

// A country line of the end or resume popup opens that country's window;
// in a mission game the country's mission instead, in a box, with the map
// showing the missions.
TEST_F(GoalPopupsTest, AListedCountryOpensItsWindowOrItsMission) {
    // The hooks below take lambdas without captures, which can reach these lists only because they
    // are static. Static lists outlive the test, so they are cleared before use.
    static std::vector<int32_t> windows;
    static std::vector<int32_t> countries;
    windows.clear();
    countries.clear();
    const NoticeLinkHooks keptLinks = g_noticeLinks;
    const MainScreenHooks keptScreen = g_mainScreenHooks;
    const int32_t keptMode = g_mapMode;
    const int32_t keptViewing = g_viewingCountry;
    g_noticeLinks.showInfoWindow = [](int32_t window) { windows.push_back(window); };
    g_mainScreenHooks.showCountry = [](int32_t number) { countries.push_back(number); };
    Add(kPlayer, 120);
    Add(6, 300);
    auto clickSecondLine = [&](CGoalPopup& popup) {
        world.popups.Draw(0);
        world.screen.SetTarget(world.popups);
        // List lines count from 0, so 1 is the second line. Its place is read after drawing.
        const Rect line = popup.GetListLine(1);
        world.screen.Click((line.left + line.right) / 2, (line.top + line.bottom) / 2);
    };

    auto* end = new CGameEndPopup(kPlayer, 6);
    end->BuildTexts();
    end->AddButton();
    // The click needs a second line, so the test stops here if the list is shorter.
    ASSERT_EQ(end->GetListed().size(), 2u);
    clickSecondLine(*end);
    EXPECT_EQ(windows, std::vector<int32_t>{22});
    EXPECT_EQ(countries, std::vector<int32_t>{kPlayer}) << "the second best";
    EXPECT_EQ(world.popups.GetCount(), 1u) << "the popup stays";
    // The list must be empty before the next part, where a count of 2 stands for the resume popup
    // and the box it opens.
    world.popups.DeleteAll();

    g_gameType = 3;
    auto* resume = new CResumePopup(kPlayer);
    resume->BuildTexts(ResumeKey(g_gameType));
    resume->AddButton();
    ASSERT_EQ(resume->GetListed().size(), 2u);
    clickSecondLine(*resume);
    // The one entry is from the end popup above; the list was not cleared in between, so a second
    // would mean that a window had opened.
    EXPECT_EQ(windows.size(), 1u) << "no country window in a mission game";
    EXPECT_EQ(world.popups.GetCount(), 2u) << "the mission's box";
    EXPECT_EQ(g_mapMode, 8);
    world.popups.DeleteAll();

    // The fixture does not keep these four globals, so the test puts them back.
    g_noticeLinks = keptLinks;
    g_mainScreenHooks = keptScreen;
    g_mapMode = keptMode;
    g_viewingCountry = keptViewing;
}

// A realm's mission in the generated texts: the text of its kind, told to
// the realm played here or of another, with the provinces or realms of the
// mission filled in.
TEST_F(GoalPopupsTest, TheMissionInformationNamesWhatTheMissionAsks) {
    const std::string keptNames[] = {g_provinces[12].name, g_provinces[13].name};
    g_provinces[12].name = "Garlo";
    g_provinces[13].name = "Dunmere";
    CCountry& player = Add(kPlayer, 0);
    CCountry& other = Add(5, 0);
    const std::string realm = GetCountryDisplayName(5);
    struct Case {
        int32_t missionType;
        // The entries are province numbers for most types, but type 3 reads its entry as a
        // country: 5 becomes that realm's name.
        std::vector<int32_t> area;
        int32_t country;
        std::string text;
    };
    // Repeated provinces are named again, as type 0 turns 12, 13, 12 into "Garlo, Dunmere, Garlo".
    // Type 2 leaves out the last entry of the same list and names only "Garlo, Dunmere".
    const Case cases[] = {
        {0, {12, 13, 12}, kPlayer, "Our realm must conquer Garlo, Dunmere, Garlo."},
        {1, {13}, 5, "This realm must hold Dunmere to the end."},
        {2, {12, 13, 12}, 5, "This realm must settle Garlo, Dunmere in the name of " + realm + "."},
        {3, {5}, kPlayer, "Our realm must defeat " + realm + "."},
        {4, {}, kPlayer, "Our realm must hold a monopoly of trade."},
        {5, {}, 5, "This realm must build an empire of colonies."},
        {6, {}, kPlayer, "Our realm must build an empire of trade."},
        {7, {}, 5, "This realm must bring every land to its faith."},
        {8, {12}, kPlayer, "Our realm must control Garlo."},
        {9, {12}, kPlayer, ""},
        {-1, {12}, kPlayer, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missionType);
        CCountry& country = c.country == kPlayer ? player : other;
        country.m_missionType = c.missionType;
        // The same two countries serve all the cases, so the area of the case before must be
        // emptied first.
        country.m_missionArea.RemoveAll();
        for (int32_t entry : c.area)
            country.m_missionArea.AddTail(entry);
        EXPECT_EQ(BuildMissionInformation(c.country, kPlayer), c.text);
    }
    EXPECT_EQ(BuildMissionInformation(60, kPlayer), "") << "no such realm";
    g_provinces[12].name = keptNames[0];
    g_provinces[13].name = keptNames[1];
}

// The pictures, in the generated world: a briefing of each victory type,
// the end popup and the resume popup.
TEST_F(GoalPopupsTest, Pictures) {
    // Three realms of the demo world, the first played here.
    constexpr int32_t kRealm = 1;
    // SetUp gave control to country 4; here it passes to country 1.
    g_countryController.fill(0);
    g_countryController[kRealm] = 1;
    Add(kRealm, 140);
    Add(2, 260);
    Add(3, 90);
    g_config->SetWord(ConfigOffset::kMissions, 1);
    const struct {
        int32_t gameType;
        const char* key;
        const char* golden;
    } briefings[] = {
        {0, "STANDARDGAME", "briefing_standard"},
        {1, "VICTORYGAME", "briefing_supremacy"},
        {2, "DEATHMATCH", "briefing_deathmatch"},
        {3, "SCENARIOMISS", "briefing_mission"},
    };
    for (const auto& b : briefings) {
        SCOPED_TRACE(b.golden);
        g_gameType = b.gameType;
        auto* briefing = new CBriefingPopup(kRealm);
        briefing->BuildTexts(b.key);
        briefing->AddButton();
        world.popups.Draw(0);
        // Only the popup's own rectangle is compared, so its position and size are part of the
        // check but the map around it is not.
        world.screen.CheckGolden(b.golden, briefing->x, briefing->y, briefing->x + briefing->width,
                                 briefing->y + briefing->height);
        // Without this the next briefing would be drawn together with this one.
        world.popups.DeleteAll();
    }
    g_gameType = 0;
    // Country 2 has the most points, 260 against 140 and 90, and is named as the winner.
    auto* end = new CGameEndPopup(kRealm, 2);
    end->BuildTexts();
    end->AddButton();
    world.popups.Draw(0);
    world.screen.CheckGolden("game_end_popup", end->x, end->y, end->x + end->width,
                             end->y + end->height);
    world.popups.DeleteAll();
    auto* resume = new CResumePopup(kRealm);
    resume->BuildTexts(ResumeKey(g_gameType));
    resume->AddButton();
    world.popups.Draw(0);
    world.screen.CheckGolden("resume_popup", resume->x, resume->y, resume->x + resume->width,
                             resume->y + resume->height);
}

} // namespace
