// The victory-condition panel, the scenario information panel and the
// country shield selector, drawn in the demo world through the screen
// harness: the values' rules, the lock of a fixed game type, the fields
// following the chosen type, the ratings held to 1..5, the history and
// strategy tabs, the cap of the shield row and the saved game's options.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/TextDatabase.h"
#include "frontend/screens/ScenarioInfoPanel.h"
#include "frontend/screens/ShieldSelector.h"
#include "frontend/screens/VictoryConditionPanel.h"
#include "frontend/widgets/CountryShieldButton.h"
#include "platform/MessageBox.h"
#include "tests/frontend/SetupTestGame.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"
#include "world/Scenario.h"

namespace {

using setuptest::Header;
using setuptest::SetupGame;

// Shared picture for the buttons the tests create themselves. The panels are handed finished
// buttons and only place, move and read them.
constexpr const char* kButtonPicture = "GFX\\interface\\frontend\\btn_frontend.bmp";

// The owner's side of the victory panel: slots, values and the ten
// buttons, as the set-up screen holds them.
struct VictoryOwner {
    // The slots are filled by the panel and not by this struct: the tests dereference them only
    // once the panel is set up. The panel works on the slots, values and buttons held here, so the
    // owner is declared before the panel and outlives it.
    CVictoryConditionPanel::FieldSlots fields;
    // In order: the end year, the supremacy value and the deathmatch value. The same index picks
    // the matching edit field in the slots.
    CVictoryConditionPanel::Values values{1792, 500, 50};
    CVictoryConditionPanel::Buttons buttons;
    VictoryOwner() {
        for (auto& button : buttons)
            button = std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1));
    }
};

class SetupPanelsTest : public ::testing::Test {
protected:
    // Starts each test from default settings, game type 0 and no scenario header. A header left
    // from an earlier test could still lock the panel's type or change the difficulty scale.
    void SetUp() override {
        BuildKeywordIndex();
        g_config = std::make_unique<CConfig>();
        g_config->FillDefaults();
        g_gameType = 0;
        g_scenarioInfo.reset();
    }
    void TearDown() override {
        g_scenarioInfo.reset();
        g_config.reset();
        g_gameType = 0;
    }
    uitest::ScreenHarness harness;
};

// One panel takes the rows in order, each row setting the three fields and clicking ACCEPT. The
// values are read back through the owner, since the panel writes into the owner's array.
TEST_F(SetupPanelsTest, VictoryValuesAreHeldToTheirRulesOnAccept) {
    VictoryOwner owner;
    CVictoryConditionPanel panel(owner.fields, owner.values, owner.buttons, false);
    // The first two arguments bound the year and the next three are the starting values, followed
    // by the chosen type. The lowest year accepted is one past the first bound, so 1400 and 1492
    // both become 1493, while 1900 comes down to 1792.
    panel.SetUp(1492, 1792, 1792, 500, 50, 0);
    harness.SetTarget(panel);
    struct Case {
        const char* year;
        const char* supremacy;
        const char* deathmatch;
        CVictoryConditionPanel::Values expected;
    };
    // The deathmatch value is held to 10..750: 5 becomes 10 and 999 becomes 750, while both ends
    // pass unchanged. The order of the rows matters, because the last one expects the values the
    // fourth row left behind.
    const Case cases[] = {
        {"1400", "300", "5", {1493, 300, 10}},
        {"1900", "999", "999", {1792, 999, 750}},
        {"1492", "1", "10", {1493, 1, 10}},
        {"1600", "250", "750", {1600, 250, 750}},
        // Empty fields keep the values before and show them again.
        {"", "", "", {1600, 250, 750}},
    };
    for (const Case& c : cases) {
        owner.fields[0]->SetText(c.year);
        owner.fields[1]->SetText(c.supremacy);
        owner.fields[2]->SetText(c.deathmatch);
        CButton& accept = *owner.buttons[CVictoryConditionPanel::kAcceptButton];
        // ACCEPT and CANCEL both return 1 from the click, so the caller has to read the accepted
        // flag to tell them apart.
        EXPECT_EQ(harness.Click(accept.x + 5, accept.y + 5), 1) << c.year;
        EXPECT_TRUE(panel.accepted);
        EXPECT_EQ(owner.values, c.expected) << c.year;
        // The field is rewritten with the held value, so the player sees 1493 and not the 1400
        // that was typed.
        EXPECT_EQ(owner.fields[0]->GetText(), std::to_string(c.expected[0]));
        EXPECT_EQ(owner.fields[2]->GetText(), std::to_string(c.expected[2]));
    }
    CButton& cancel = *owner.buttons[CVictoryConditionPanel::kCancelButton];
    EXPECT_EQ(harness.Click(cancel.x + 5, cancel.y + 5), 1);
    EXPECT_FALSE(panel.accepted);
}

TEST_F(SetupPanelsTest, EnterInTheChosenFieldReadsItAtOnce) {
    VictoryOwner owner;
    CVictoryConditionPanel panel(owner.fields, owner.values, owner.buttons, false);
    panel.SetUp(1492, 1792, 1792, 500, 50, 0);
    harness.SetTarget(panel);
    // Emptied first so that the field holds just the typed digits. No click is needed before
    // typing, as type 0 makes the year field the active one.
    owner.fields[0]->SetText("");
    harness.TypeText("1450");
    // Enter returns 3, distinct from the 1 of the closing buttons, and the value is already held
    // and stored: 1450 becomes 1493 without a click on ACCEPT.
    EXPECT_EQ(harness.Key(CEditField::kKeyEnter), 3);
    EXPECT_EQ(owner.values[0], 1493);
    EXPECT_EQ(owner.fields[0]->GetText(), "1493");
}

TEST_F(SetupPanelsTest, FieldsFollowTheChosenTypeAndMissionLeavesNoneActive) {
    VictoryOwner owner;
    CVictoryConditionPanel panel(owner.fields, owner.values, owner.buttons, false);
    // Set up with type 2, which the panel also stores in the global game type. The focus is
    // checked only after the mouse move below, because it follows the type when an event is
    // handled.
    panel.SetUp(1492, 1792, 1700, 500, 50, 2);
    EXPECT_EQ(g_gameType, 2);
    harness.SetTarget(panel);
    harness.Move(10, 10);
    EXPECT_FALSE(owner.fields[0]->focus);
    EXPECT_TRUE(owner.fields[2]->focus);
    // The mission choice: a click on its radio button, then any event.
    harness.Click(250, 159 + 3 * 40 + 4);
    // The rows are 40 pixels apart from y = 159, so the click at 159 + 120 + 4 = 283 hits row 3,
    // counted from 0.
    EXPECT_EQ(panel.GetType(), 3);
    harness.Move(10, 10);
    for (auto& field : owner.fields)
        EXPECT_FALSE(field->focus);
}

TEST_F(SetupPanelsTest, AHeaderThatFixesItsTypeLocksTheOtherChoices) {
    // Set up with optionmode 1 and gametype 2: only deathmatch can be
    // chosen. Without "gametype" nothing is locked.
    for (const bool typeGiven : {true, false}) {
        // The header has to be in place before the panel is set up and clicked. A gameType of -1
        // stands for a header without that entry.
        g_scenarioInfo = std::make_unique<ScenarioInfo>();
        g_scenarioInfo->optionMode = 1;
        g_scenarioInfo->gameType = typeGiven ? 2 : -1;
        VictoryOwner owner;
        CVictoryConditionPanel panel(owner.fields, owner.values, owner.buttons, false);
        panel.SetUp(1492, 1792, 1792, 500, 50, 2);
        harness.SetTarget(panel);
        harness.Click(250, 159 + 4);
        // The click lands on row 0. With type 2 fixed the choice stays at 2; with no type given
        // the same click moves it to 0, even though optionMode is 1 in both passes.
        EXPECT_EQ(panel.GetType(), typeGiven ? 2 : 0) << typeGiven;
    }
}

TEST_F(SetupPanelsTest, ReadOnlyPanelClosesOnlyByItsOwnBack) {
    VictoryOwner owner;
    CVictoryConditionPanel panel(owner.fields, owner.values, owner.buttons, true);
    panel.SetUp(1492, 1792, 1792, 500, 50, 1);
    harness.SetTarget(panel);
    // The same point picks type 0 on an editable panel. Here the click returns 0, so nothing
    // closes, and type 1 stays chosen.
    EXPECT_EQ(harness.Click(250, 159 + 4), 0);
    EXPECT_EQ(panel.GetType(), 1);
    // ACCEPT is not placed on a read-only panel.
    EXPECT_NE(owner.buttons[CVictoryConditionPanel::kAcceptButton]->x, 374);
}

TEST_F(SetupPanelsTest, VictoryPanelGolden) {
    VictoryOwner owner;
    for (size_t i : {CVictoryConditionPanel::kAcceptButton, CVictoryConditionPanel::kCancelButton})
        owner.buttons[i]->SetDestination(g_screen.get());
    CVictoryConditionPanel panel(owner.fields, owner.values, owner.buttons, false);
    panel.SetUp(1492, 1792, 1700, 500, 50, 0);
    // The flat fill gives known pixels wherever the panel paints nothing, so the picture does not
    // depend on what was on the screen before.
    harness.Fill(CGraphicsBase::RgbToPixel(40, 30, 20));
    panel.Draw(0);
    harness.CheckGolden("victory_panel", 240, 120, 720, 350);
}

// The information panel over a header read from a file of the test.
class InfoPanelTest : public SetupPanelsTest {
protected:
    // The base set-up runs first because it clears the scenario header and creates the settings.
    // The selector then reads the file and fills the header; in the reverse order the header would
    // be lost before the panel could use it.
    void SetUp() override {
        SetupPanelsTest::SetUp();
        game.Write("scenarios/t.ovg", Header("", {"ENG"},
                                             "        desc = \"NARROWSEA_ENG_HISTORY\"\n"
                                             "        countrytactics = \"NO_SUCH_KEY_HERE\"\n"));
        // The selector takes the path without its extension and with a backslash, and finds the
        // file written above as scenarios/t.ovg.
        selector = std::make_unique<CShieldSelector>("scenarios\\t");
        // A fatal failure here makes the test framework skip the test body, so no test
        // dereferences an absent header.
        ASSERT_TRUE(selector->HeaderRead());
        for (auto& button : buttons)
            button = std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1));
    }
    // The selector goes first, while the header and the settings it worked with still exist.
    void TearDown() override {
        selector.reset();
        SetupPanelsTest::TearDown();
    }
    SetupGame game;
    std::unique_ptr<CShieldSelector> selector;
    std::array<std::unique_ptr<CButton>, 2> buttons; // back, strategy
};

TEST_F(InfoPanelTest, StrategyAndBackSwapTheTextsAndAnUnknownKeyShowsItself) {
    CScenarioInfoPanel panel(*g_scenarioInfo, 0, buttons[0].get(), buttons[1].get());
    harness.SetTarget(panel);
    EXPECT_FALSE(panel.ShowsStrategy());
    // The two buttons share one place: the one in use stands at x = 310 and the other is parked at
    // a negative x. That is why the same click at 315, 309 first opens the strategy text and later
    // goes back.
    EXPECT_EQ(buttons[1]->x, 310);
    EXPECT_LT(buttons[0]->x, 0);
    harness.Click(315, 309);
    EXPECT_TRUE(panel.ShowsStrategy());
    EXPECT_EQ(buttons[0]->x, 310);
    EXPECT_LT(buttons[1]->x, 0);
    const CTextArea& strategy = panel.Area(CScenarioInfoPanel::kStrategy);
    ASSERT_GT(strategy.GetLineCount(), 0u);
    auto* line = dynamic_cast<CTextLabel*>(strategy.GetLine(0));
    ASSERT_NE(line, nullptr);
    // The key has no entry in the text database, so the key itself appears as the line.
    EXPECT_EQ(line->GetFullText(), "NO_SUCH_KEY_HERE");
    harness.Click(315, 309);
    EXPECT_FALSE(panel.ShowsStrategy());
}

// A nation whose block names no picture (a file from elsewhere may have such
// nations; the shipped ones have none) shows the placeholder; no box stops
// the set-up.
TEST_F(SetupPanelsTest, ANationWithoutAPictureOpensNoBox) {
    SetupGame game;
    std::string header = Header("", {"ENG", "FRA"});
    const std::string picture = "        picture = \"gfx\\scenarios\\shield_avr.bmp\"\n";
    // Only the first match is removed, and the text must equal the generated line exactly. If it
    // were not found, erase would throw and the test would fail instead of passing on an unchanged
    // header.
    header.erase(header.find(picture), picture.size());
    game.Write("scenarios/nopicture.ovg", header);
    CShieldSelector selector("scenarios\\nopicture");
    ASSERT_TRUE(selector.HeaderRead());
    std::vector<std::string> boxes;
    // Boxes are recorded instead of shown. The handler refers to the local vector, so the previous
    // one is put back before the test ends.
    auto previous = platform::SetBoxHandler([&](const std::string&, const std::string& text) {
        boxes.push_back(text);
        return platform::BoxAnswer::Ignore;
    });
    std::array<std::unique_ptr<CButton>, 2> panelButtons;
    for (auto& button : panelButtons)
        button = std::make_unique<CButton>(kButtonPicture, 0, static_cast<char>(-1));
    for (uint32_t index : {0u, 1u}) {
        CScenarioInfoPanel panel(*g_scenarioInfo, index, panelButtons[0].get(),
                                 panelButtons[1].get());
        panel.Draw(0);
    }
    platform::SetBoxHandler(previous);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(InfoPanelTest, RatingsAndDifficultyScale) {
    struct Case {
        uint32_t difficulty;
        float factor;
        int32_t modifier;
    };
    // Difficulty 99 lies past the last row and gets the same scale as 4.
    for (const Case& c :
         {Case{0, 3.0f, 2}, Case{2, 1.0f, 0}, Case{4, 0.5f, -2}, Case{99, 0.5f, -2}}) {
        g_config->SetWord(ConfigOffset::kDifficulty, c.difficulty);
        float factor = 0;
        // Neither 9 here nor 0 for the factor is an expected result, so an output left unwritten
        // fails the check.
        int32_t modifier = 9;
        CScenarioInfoPanel::DifficultyScale(factor, modifier);
        EXPECT_EQ(factor, c.factor) << c.difficulty;
        EXPECT_EQ(modifier, c.modifier) << c.difficulty;
    }
    // A scenario that fixes its settings uses the plain scale.
    g_scenarioInfo->optionMode = 1;
    float factor = 0;
    int32_t modifier = 9;
    // The setting is still 99 from the last case, yet the result is 1.0 and 0, the same as for
    // difficulty 2.
    CScenarioInfoPanel::DifficultyScale(factor, modifier);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(modifier, 0);
    // The rating is the sum of both arguments held to 1..5: 0 + 0 gives 1, 4 + 2 = 6 gives 5, and
    // 3 - 1 gives 2. The largest int plus 2 must still give 5; a sum that wrapped to a negative
    // number would come out as 1.
    EXPECT_EQ(CScenarioInfoPanel::HeldRating(0, 0), 1);
    EXPECT_EQ(CScenarioInfoPanel::HeldRating(-7, -2), 1);
    EXPECT_EQ(CScenarioInfoPanel::HeldRating(4, 2), 5);
    EXPECT_EQ(CScenarioInfoPanel::HeldRating(3, -1), 2);
    EXPECT_EQ(CScenarioInfoPanel::HeldRating(2147483647, 2), 5);
}

// The shield selector.
TEST_F(SetupPanelsTest, TheShieldRowIsCappedAtTwenty) {
    SetupGame game;
    std::vector<std::string> tags;
    // Keeps only tags that lead back to their own number, so each of the 25 names a distinct
    // country and the lookups below are unambiguous.
    for (uint32_t number = 1; tags.size() < 25; ++number)
        if (FindCountryByTag(GetCountryTag(number)) == static_cast<int32_t>(number))
            tags.push_back(GetCountryTag(number));
    game.Write("scenarios/many.ovg", Header("", tags));
    CShieldSelector selector("scenarios\\many");
    ASSERT_TRUE(selector.HeaderRead());
    // The cap applies to the row alone: the header keeps all 25 nations. Index 19 is the last
    // shield, and index 20 answers -1.
    EXPECT_EQ(g_scenarioInfo->nationCount, 25u);
    EXPECT_EQ(selector.shieldCount, CShieldSelector::kMaxShields);
    EXPECT_EQ(selector.CountryAt(19), FindCountryByTag(tags[19].c_str()));
    EXPECT_EQ(selector.CountryAt(20), -1);
    // This nation is in the header but beyond the capped row, so there is no shield to select and
    // the selection stays at -1.
    selector.SelectCountry(FindCountryByTag(tags[22].c_str()));
    EXPECT_EQ(selector.selected, -1);
    selector.Draw(0);
}

TEST_F(SetupPanelsTest, BadHeadersGiveNoShields) {
    SetupGame game;
    game.Write("scenarios/none.ovg", Header("", {}));
    game.Write("scenarios/unknown.ovg", Header("", {"ENG", "QQQ", "FRA"}));
    for (const char* path : {"scenarios\\none", "scenarios\\unknown"}) {
        CShieldSelector selector(path);
        // The unknown tag stands second, so at most the nation before it may get a shield and the
        // one after it gets none.
        EXPECT_LE(selector.shieldCount, 1) << path;
        // Selecting, clicking and drawing have no expected result here; they only have to get
        // through a row that is empty or cut short.
        selector.SelectCountry(1);
        harness.SetTarget(selector);
        harness.Click(250, 30);
        selector.Draw(0);
    }
    // Declared before the selector so that it is in place while the constructor looks for the
    // absent file.
    test::BoxRecorder boxes;
    CShieldSelector missing("scenarios\\gone");
    EXPECT_FALSE(missing.HeaderRead());
    EXPECT_EQ(missing.shieldCount, 0);
}

TEST_F(SetupPanelsTest, AClickPicksAShieldAndASecondClickLetsItGo) {
    SetupGame game;
    game.Write("scenarios/two.ovg", Header("", {"ENG", "FRA"}));
    CShieldSelector selector("scenarios\\two");
    ASSERT_EQ(selector.shieldCount, 2);
    harness.SetTarget(selector);
    CCountryShieldButton& second = *selector.Shield(1);
    // The row starts at x = 246 and each shield is 64 pixels further on, which puts the second at
    // 310.
    EXPECT_EQ(second.x, 246 + 64);
    EXPECT_EQ(second.y, 27);
    harness.Press(second.x + 24, second.y + 28);
    // The press alone makes the choice, before the button is released. The selection is an index
    // into the row, and -1 means none.
    EXPECT_EQ(selector.selected, 1);
    harness.Release(second.x + 24, second.y + 28);
    harness.Press(second.x + 24, second.y + 28);
    EXPECT_EQ(selector.selected, -1);
    // A taken shield cannot be picked.
    selector.SetTaken(0, true);
    harness.Press(selector.Shield(0)->x + 24, 27 + 28);
    EXPECT_EQ(selector.selected, -1);
}

TEST_F(SetupPanelsTest, OnlyASavedGameBringsItsOptions) {
    SetupGame game;
    // Two values are deliberately out of range, 9 and -5, and come back as 4 and 0. The others
    // differ from what the settings hold beforehand, so a value taken over can be seen.
    const std::string options = "    set_ai_aggresive = 9\n    set_difficulty = 0\n"
                                "    set_gamespeed = 7\n    set_fow = 0\n    set_basevp = -5\n";
    game.Write("scenarios/plain.ovg", Header(options, {"ENG"}));
    game.Write("scenarios/save games/saved.ovg", Header(options + "    saved = yes\n", {"ENG"}));
    g_config->SetWord(ConfigOffset::kGameSpeed, 3);
    {
        CShieldSelector plain("scenarios\\plain");
        // The file asks for difficulty 0, but without the saved mark the default of 2 stays.
        EXPECT_EQ(g_config->GetWord(ConfigOffset::kDifficulty), 2u);
    }
    CShieldSelector saved("scenarios\\save games\\saved");
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kAggressiveness), 4u); // held to its rows
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kDifficulty), 0u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kFogOfWar), 0u);
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kBaseVictoryPoints), 0u);
    // The saved file gives speed 7, yet the 3 set above remains: the game speed is the one option
    // here that a saved game does not bring along.
    EXPECT_EQ(g_config->GetWord(ConfigOffset::kGameSpeed), 3u); // unchanged
}

} // namespace
