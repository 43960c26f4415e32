// Posting a notice: its type's setting chooses nothing, one dated log line,
// or the line and then the panel of its kind; the special rows of the
// history and event pages; the texts formatted with typed values, bounded,
// and the form of address by the player's rank.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "dialogs/events/EventPageWindow.h"
#include "dialogs/frame/GameFrameHooks.h"
#include "dialogs/messages/MessageSetupPopup.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "tests/TestSupport.h"
#include "tests/dialogs/NoticeWorld.h"
#include "world/ScenarioSteps.h"

namespace {

using noticetest::NoticeWorld;

class GameNoticesTest : public NoticeWorld {
protected:
    // Posts a notice of the type shown as a box: its log line and the
    // panel's text (the panel of the kind given) as they read.
    template <class Panel = CMessagePanel>
    void ExpectLineAndPanel(int32_t type, const std::function<void()>& post, const std::string& log,
                            const std::string& text) {
        SCOPED_TRACE(type);
        SetSetting(type, kSettingBox);
        post();
        ASSERT_FALSE(LogLines().empty());
        EXPECT_EQ(LogLines().back(), Today() + " : " + log);
        auto* panel = Top<Panel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(BlockText(*panel, 2), text);
        popups.DeleteAll();
    }
};

constexpr int32_t kDeclareWar = 39; // map link
constexpr int32_t kHistoryPage = 5; // plain, the History buttons' notice
constexpr int32_t kHistEvent = 6;   // event page
constexpr int32_t kRandomEvent = 4; // event page
constexpr int32_t kTheySeaCombat = 128;
constexpr int32_t kTutorial = 1;

TEST_F(GameNoticesTest, ALogTypeWritesExactlyOneDatedLine) {
    SetSetting(kDeclareWar, kSettingLog);
    PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12);
    EXPECT_EQ(Today(), "March 14, 1550");
    ASSERT_EQ(LogLines(),
              std::vector<std::string>{
                  "March 14, 1550 : Declaration of war: Brenmark has declared war on us."});
    EXPECT_EQ(g_messageLogWindow->GetEntry(0).linkA, 12);
    EXPECT_EQ(g_messageLogWindow->GetEntry(0).linkB, -1);
    EXPECT_EQ(popups.GetCount(), 0u);
}

// Each road by which a line enters the log, dated or not: a notice's line
// and the game's words of its file (a failed save, an offer a loaded game
// declined) carry the date; the game frame's own lines (the game speed, a
// pause lifted by a departure) stand as they are, and so do the event
// windows' (EventDecisionTest).
TEST_F(GameNoticesTest, EachRoadIntoTheLogDatesItsLineOrNot) {
    ASSERT_NE(g_gameFrameHooks.addLogEntry, nullptr);
    ASSERT_NE(g_scenarioSteps.tellPlayer, nullptr);
    SetSetting(kDeclareWar, kSettingLog);
    struct Road {
        const char* what;
        std::function<void()> post;
        std::string text;
        bool dated;
    };
    const Road roads[] = {
        {"a notice", [] { PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12); },
         "Declaration of war: Brenmark has declared war on us.", true},
        {"the game frame", [] { g_gameFrameHooks.addLogEntry("Game speed: fastest"); },
         "Game speed: fastest", false},
        {"the scenario's start-up",
         [] { g_scenarioSteps.tellPlayer("The peace waited in the saved game."); },
         "The peace waited in the saved game.", true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const size_t before = LogLines().size();
        road.post();
        ASSERT_EQ(LogLines().size(), before + 1);
        EXPECT_EQ(LogLines().back(), road.dated ? "March 14, 1550 : " + road.text : road.text);
    }
}

TEST_F(GameNoticesTest, ABoxedTypeWritesItsLineThenOpensItsPanel) {
    SetSetting(kDeclareWar, kSettingBox);
    size_t linesWhenOpened = 99;
    // The line stands before the panel is made.
    struct Watch {
        static size_t& Lines() {
            static size_t n = 0;
            return n;
        }
    };
    const auto addPopup = g_popupHost.addPopup;
    g_popupHost.addPopup = [](CPopupWindow* window) {
        Watch::Lines() = g_messageLogWindow->GetEntryCount();
        popuptest::ScreenPopups()->Add(window);
    };
    PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12);
    g_popupHost.addPopup = addPopup;
    linesWhenOpened = Watch::Lines();
    EXPECT_EQ(linesWhenOpened, 1u);
    ASSERT_EQ(LogLines().size(), 1u);
    auto* panel = Top<CMapLinkPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetValue(), 12);
    EXPECT_EQ(panel->styleName, "dip");
    EXPECT_EQ(BlockText(*panel, 0), "Declaration of war");
    // The sentence stands in the body, which the panel grows with; the
    // headline under the title is left empty.
    EXPECT_EQ(BlockText(*panel, 1), "");
    EXPECT_EQ(BlockText(*panel, 2), "My lord, Brenmark has declared war on us.");
}

// A unit at the end of its way posts its own name, then the place it
// reached: the panel names both, the log line the place.
TEST_F(GameNoticesTest, AUnitsArrivalNamesTheUnitInItsPanelAndThePlaceInBoth) {
    const struct {
        int32_t type;
        const char* unit;
        const char* log;
    } cases[] = {
        {125, "Army of the Dunes", "An army arrives: our army has reached Fenisrak."},
        {126, "Ambersea Squadron", "A fleet arrives: our fleet has reached Fenisrak."},
    };
    for (const auto& c : cases)
        ExpectLineAndPanel<CMapLinkPanel>(
            c.type, [&] { PostGameMessage1At(c.type, 1, c.unit, "Fenisrak", 12); }, c.log,
            std::string("My lord, ") + c.unit + " has reached Fenisrak.");
}

// A lost battle is posted with the place and the winner, a won one with
// the loser twice (as the country's handler posts them): each text names
// the place as the place and the country as the enemy.
TEST_F(GameNoticesTest, BattleNoticesNameThePlaceAndTheEnemyEachInItsPlace) {
    const struct {
        int32_t type;
        bool lost;
        const char* panel;
        const char* log;
    } cases[] = {
        {107, true, "My lord, we lost the battle at Ularstead to Brenmark.",
         "A battle lost: Brenmark beat our army."},
        {109, true, "My lord, our fleet was beaten at Ularstead by Brenmark.",
         "A sea battle lost: Brenmark beat our fleet."},
        {108, false, "My lord, we beat Brenmark in battle.",
         "A battle won: we beat Brenmark in battle."},
        {110, false, "My lord, our fleet beat Brenmark at sea.",
         "A sea battle won: our fleet beat Brenmark at sea."},
    };
    for (const auto& c : cases)
        ExpectLineAndPanel(
            c.type,
            [&] {
                if (c.lost)
                    PostGameMessage1At(c.type, 1, "Ularstead", "Brenmark", 12);
                else
                    PostGameMessage1(c.type, 1, "Brenmark", "Brenmark");
            },
            c.log, c.panel);
}

// The screen's notices of a name and a place (a manufactory, a new leader),
// of two countries (a burnt trading post, stolen maps) or of a mission's
// title and value: the panel and the log line read each value in its place.
TEST_F(GameNoticesTest, NoticesOfANameAndAPlaceReadEachInItsPlace) {
    const struct {
        int32_t type;
        const char* name;
        const char* value;
        const char* panel;
        const char* log;
    } cases[] = {
        {14, "Weapons cheaper troops", "Garlo",
         "My lord, a new manufactory (Weapons cheaper troops) stands in Garlo.",
         "Manufactory built in Garlo."},
        {15, "Refinery sugar, spirits", "Garlo",
         "My lord, the manufactory (Refinery sugar, spirits) in Garlo could not be founded.",
         "Manufactory failed in Garlo."},
        {105, "Aldo Brenn", "Garlo", "My lord, Aldo Brenn takes command in Garlo.",
         "A new leader takes command in Garlo."},
        {118, "England", "Brenmark", "My lord, the trading post of England was burnt by Brenmark.",
         "A trading post burnt by Brenmark."},
    };
    for (const auto& c : cases)
        ExpectLineAndPanel(
            c.type, [&] { PostGameMessage1At(c.type, 1, c.name, c.value, 12); }, c.log, c.panel);
    // An ended mission: its title as the name, then its value and title.
    const struct {
        int32_t type;
        const char* panel;
        const char* log;
    } missions[] = {
        {2, "My lord, our mission The Harbour is fulfilled, and our victory points rise by 25.",
         "Mission accomplished: our victory points rise by 25 with our mission The Harbour."},
        {3, "My lord, our mission The Harbour has failed, and our victory points fall by 25.",
         "Mission failed: our victory points fall by 25 with our mission The Harbour."},
    };
    for (const auto& c : missions)
        ExpectLineAndPanel(
            c.type,
            [&] { PostGameMessage2With(c.type, 1, "The Harbour", "25", "The Harbour", 18); }, c.log,
            c.panel);
    SetSetting(149, kSettingBox);
    PostGameMessage1(149, 1, "Brenmark", "Brenmark");
    EXPECT_EQ(LogLines().back(),
              Today() + " : Maps stolen: our spies copied the maps of Brenmark.");
    // A country joining a war is posted with its name, then the side it
    // joined and the side it fights (each without it): the line names both.
    SetSetting(86, kSettingLog);
    PostGameMessage2With(86, 1, "Sweden", "Denmark", "Scotland", 18);
    EXPECT_EQ(LogLines().back(),
              Today() + " : A war widens: a new ally stands with Denmark against Scotland.");
    // A foreign crown is posted with the country's name, then the ruler
    // and the country again: the line names the ruler, then the realm.
    SetSetting(8, kSettingLog);
    PostGameMessage2With(8, 1, "Portugal", "King Joao", "Portugal", 18);
    EXPECT_EQ(LogLines().back(),
              Today() + " : A new ruler abroad: King Joao now reigns in Portugal.");
}

// An enemy's attack or siege is posted with the enemy's name twice, then
// the place: the panel and the log line name both, each in its place.
TEST_F(GameNoticesTest, AnEnemysAttackOrSiegeNamesTheEnemyAndThePlace) {
    const struct {
        int32_t type;
        const char* panel;
        const char* log;
    } cases[] = {
        {128, "My lord, Brenmark attacks our fleet.",
         "A fleet attacks us: at Garlo, Brenmark attacks our fleet."},
        {130, "My lord, Brenmark attacks our army.",
         "An army attacks us: at Garlo, Brenmark attacks our army."},
        {132, "My lord, Brenmark is at our gates: the army of Brenmark besieges Garlo.",
         "We are besieged: Brenmark besieges Garlo."},
    };
    for (const auto& c : cases)
        ExpectLineAndPanel<CMapLinkPanel>(
            c.type, [&] { PostGameMessage2At(c.type, 1, "Brenmark", "Brenmark", "Garlo", 12); },
            c.log, c.panel);
}

TEST_F(GameNoticesTest, WithoutAPopupLayerOnlyTheLineIsWritten) {
    // As in a program without the game screen: nothing would hold a panel.
    const auto hasLayer = g_popupHost.hasPopupLayer;
    g_popupHost.hasPopupLayer = nullptr;
    PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12);
    PostGameMessage2At(kHistEvent, 2, "Title", "First", "Long", -1);
    EXPECT_EQ(CMessageSetupPopup::Open(kDeclareWar, {300, 200}), nullptr);
    g_popupHost.hasPopupLayer = hasLayer;
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(popups.GetCount(), 0u);
}

TEST_F(GameNoticesTest, SwitchedOffAndUnknownTypesPostNothing) {
    SetSetting(kDeclareWar, kSettingOff);
    PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12);
    for (int32_t type : {-1, 151, 100000})
        PostGameMessage2(type, 2, "a", "b", "c");
    ShowGameMessage(-1, 0, "text", -1, -1);
    std::string untouched = "kept";
    EXPECT_FALSE(FetchMessageText(kDeclareWar, untouched));
    EXPECT_FALSE(FetchMessageText(151, untouched));
    EXPECT_EQ(untouched, "kept");
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(popups.GetCount(), 0u);
}

TEST_F(GameNoticesTest, TheSpecialRows) {
    SetText("HISTEVENT_LOG", "hist log %s %s");
    SetText("HISTEVENT_1", "hist box %s %s %s");
    SetText("THEYSNCOM_LOG", "log %s then %s");
    SetText("THEYSNCOM_1", "box %s %s %s");
    SetText("TUTORIAL_LOG", "tutorial %s %s %s");

    // The History buttons' notice: no line, only the box.
    PostGameMessage1(kHistoryPage, 2, "Oswin", "A long reign.");
    EXPECT_TRUE(LogLines().empty());
    ASSERT_NE(Top<CNoticePanel>(), nullptr);
    popups.DeleteAll();

    // A history page through PostGameMessage2: no line, the box takes
    // (name, a), the pending history is (name, b).
    PostGameMessage2(kHistEvent, 2, "Name", "A", "B");
    EXPECT_TRUE(LogLines().empty());
    auto* page = Top<CEventPanel>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(BlockText(*page, 1), "hist box Name A %s");
    EXPECT_EQ(page->historyName, "Name");
    EXPECT_EQ(page->historyText, "B");
    popups.DeleteAll();

    // The same values through PostGameMessage2At, even with no link and the
    // type switched off: the paged event window.
    SetSetting(kHistEvent, kSettingOff);
    PostGameMessage2At(kHistEvent, 2, "Title", "First", "Long", -1);
    EXPECT_TRUE(LogLines().empty());
    ASSERT_NE(Top<CEventPageWindow>(), nullptr);
    EXPECT_EQ(Top<CEventPageWindow>()->JumpButton(), nullptr);
    popups.DeleteAll();

    // A fleet attacking us: the log line takes (b, a), the box (name, a, b).
    PostGameMessage2At(kTheySeaCombat, 2, "Name", "A", "B", 7);
    EXPECT_EQ(LogLines().back(), Today() + " : log B then A");
    ASSERT_NE(Top<CMapLinkPanel>(), nullptr);
    EXPECT_EQ(BlockText(*Top<CMapLinkPanel>(), 1), "box Name A B");
    popups.DeleteAll();
    SetSetting(kTheySeaCombat, kSettingLog);
    PostGameMessage2At(kTheySeaCombat, 2, "Name", "A", "B", 7);
    EXPECT_EQ(LogLines().back(), Today() + " : log B then A");
    EXPECT_EQ(popups.GetCount(), 0u);

    // Four values: the pending history is (a, d); the tutorial's line takes
    // (a, c) only.
    PostGameMessage4(kTutorial, 2, "Name", "A", "B", "C", "D");
    EXPECT_EQ(LogLines().back(), Today() + " : tutorial A C %s");
    EXPECT_EQ(g_pendingHistoryName, "A");
    EXPECT_EQ(g_pendingHistoryText, "D");
    popups.DeleteAll();

    // An event page through PostGameMessage3 (a monarch's event): its line
    // and its panel, whose History tells (name, c).
    PostGameMessage3(kRandomEvent, 2, "Gift", "A", "B", "Told");
    auto* event = Top<CEventPanel>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->historyName, "Gift");
    EXPECT_EQ(event->historyText, "Told");
    popups.DeleteAll();

    // An event page through PostGameMessage3At: one notice only, with the
    // pending history (name, c).
    const size_t lines = LogLines().size();
    PostGameMessage3At(kRandomEvent, 2, "Name", "A", "B", "C", 9);
    EXPECT_EQ(LogLines().size(), lines);
    ASSERT_EQ(popups.GetCount(), 1u);
    auto* gotoPanel = Top<CGotoPanel>();
    ASSERT_NE(gotoPanel, nullptr);
    EXPECT_EQ(gotoPanel->historyName, "Name");
    EXPECT_EQ(gotoPanel->historyText, "C");
    popups.DeleteAll();
    SetSetting(kRandomEvent, kSettingLog);
    SetText("RANEVENT_LOG", "event %s %s");
    PostGameMessage3With(kRandomEvent, 2, "Name", "A", "B", "C", 22);
    EXPECT_EQ(LogLines().size(), lines + 1);
    EXPECT_EQ(LogLines().back(), Today() + " : event A %s");
    EXPECT_EQ(g_messageLogWindow->GetEntry(g_messageLogWindow->GetEntryCount() - 1).linkB, 22);
}

TEST_F(GameNoticesTest, OperationsWithoutValuesHandTheirTextsOverUnchanged) {
    constexpr int32_t kBankrupt = 11;
    SetSetting(kBankrupt, kSettingLog);
    SetText("BANKRUPT_LOG", "100%% lost %s");
    PostGameMessage0(kBankrupt, 2);
    EXPECT_EQ(LogLines().back(), Today() + " : 100%% lost %s");
    PostGameMessageWith(kBankrupt, 2, 30);
    EXPECT_EQ(LogLines().back(), Today() + " : 100%% lost %s");
    EXPECT_EQ(g_messageLogWindow->GetEntry(1).linkB, 30);
    // Only a name: the log text as it stands, the box text with the name.
    PostGameMessageN(kBankrupt, 2, "Name");
    EXPECT_EQ(LogLines().back(), Today() + " : 100%% lost %s");
    SetSetting(kBankrupt, kSettingBox);
    SetText("BANKRUPT_1", "%s is bankrupt, 100%%");
    PostGameMessageN(kBankrupt, 2, "Name");
    ASSERT_NE(Top<CNoticePanel>(), nullptr);
    EXPECT_EQ(BlockText(*Top<CNoticePanel>(), 1), "Name is bankrupt, 100%");
}

TEST_F(GameNoticesTest, ABoxTextStopsAtItsFirstEmptyLine) {
    SetText("DECLWAR_HEADER", "Head");
    SetText("DECLWAR_1", "one");
    SetText("DECLWAR_2", "two");
    SetText("DECLWAR_3", "");
    SetText("DECLWAR_4", "four");
    std::string text;
    ASSERT_TRUE(FetchMessageText(kDeclareWar, text));
    EXPECT_EQ(text, "Head;one;two");
    SetText("DECLWAR_2", "");
    ASSERT_TRUE(FetchMessageText(kDeclareWar, text));
    EXPECT_EQ(text, "Head;one");
    // An empty log text stays empty.
    SetSetting(kDeclareWar, kSettingLog);
    SetText("DECLWAR_LOG", "");
    ASSERT_TRUE(FetchMessageText(kDeclareWar, text));
    EXPECT_EQ(text, "");
}

// Texts whose keys the database lacks: the database's own text stands in
// their place, in the line and in the panel, and nothing else is lost.
TEST_F(GameNoticesTest, AMissingKeyShowsTheDatabasesOwnText) {
    const std::string missing = "UNKNOWN STRING WANTED\n";
    test::TempDir texts;
    texts.WriteFile("config/text.csv", "KEY;T;T;T;T;T;T;T;T;T;T\n#EOF\n");
    {
        test::InFolder in(texts.Path());
        ASSERT_TRUE(g_textDatabase.Load(0));
    }
    std::string text;
    SetSetting(kDeclareWar, kSettingLog);
    ASSERT_TRUE(FetchMessageText(kDeclareWar, text));
    EXPECT_EQ(text, missing);
    PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12);
    // The month's key is missing too.
    ASSERT_EQ(LogLines(), std::vector<std::string>{missing + " 14, 1550 : " + missing});
    SetSetting(kDeclareWar, kSettingBox);
    PostGameMessage1At(kDeclareWar, 2, "Brenmark", "Brenmark", 12);
    EXPECT_EQ(LogLines().size(), 2u);
    auto* panel = Top<CMapLinkPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(BlockText(*panel, 0).find("UNKNOWN STRING WANTED"), std::string::npos);
    EXPECT_NE(BlockText(*panel, 1).find("UNKNOWN STRING WANTED"), std::string::npos);
}

// The generated lesson texts: the tutorial posts an empty name and four
// texts; its panel shows all four, its log line the first and the third,
// and its "More" box (the History button's notice) the first and the
// fourth, each ending in one full stop.
TEST_F(GameNoticesTest, ALessonShowsEachOfItsFourTexts) {
    SetSetting(kTutorial, kSettingBox);
    const auto text = [](const char* key) { return g_textDatabase.GetText(key); };
    const std::string first = text("TUTORIAL_CITY_A");
    const std::string fourth = FormatDataText(text("TUTORIAL_CITY_D"), {std::string_view("Garlo")});
    PostGameMessage4(kTutorial, 2, "", first, text("TUTORIAL_CITY_B"), text("TUTORIAL_CITY_C"),
                     fourth);
    EXPECT_EQ(LogLines().back(), Today() + " : Lesson: behold your capital. Guard it well.");
    ASSERT_EQ(popups.GetCount(), 1u);
    auto* panel = Top<CEventPanel>();
    ASSERT_NE(panel, nullptr);
    const std::string shown = BlockText(*panel, 2);
    EXPECT_NE(shown.find("behold your capital. It holds the land. Guard it well. Its name is "
                         "Garlo."),
              std::string::npos)
        << shown;
    popups.DeleteAll();

    // More: the history notice of the lesson's first and fourth text.
    PostGameMessage1(kHistoryPage, 2, g_pendingHistoryName, g_pendingHistoryText);
    auto* more = Top<CNoticePanel>();
    ASSERT_NE(more, nullptr);
    const std::string told = BlockText(*more, 2);
    EXPECT_NE(told.find("behold your capital. Its name is Garlo."), std::string::npos) << told;
    EXPECT_EQ(told.find(".."), std::string::npos) << told;
}

TEST_F(GameNoticesTest, TheFormOfAddressFollowsTheRankInOnePass) {
    struct Case {
        float score;
        const char* key;
    };
    const Case cases[] = {{-50, "MESS_MASTERCALL1"},  {99.9f, "MESS_MASTERCALL1"},
                          {100, "MESS_MASTERCALL2"},  {250, "MESS_MASTERCALL3"},
                          {499, "MESS_MASTERCALL5"},  {500, "MESS_MASTERCALL6"},
                          {90000, "MESS_MASTERCALL6"}};
    for (const Case& c : cases)
        EXPECT_EQ(MasterCallKey(c.score), c.key) << c.score;

    // Without a player's country the lowest form.
    std::string text = "%t, the %tide turns; 100%% sure, %t";
    ExpandMasterCall(text);
    EXPECT_EQ(text, "My lord, the My lordide turns; 100%% sure, My lord");

    // A form of address holding "%t" is put in once, not expanded again.
    SetText("MESS_MASTERCALL1", "%t of %t");
    text = "%t!";
    ExpandMasterCall(text);
    EXPECT_EQ(text, "%t of %t!");

    // The player's country gives the rank: 250 is the third form.
    auto player = std::make_unique<CCountry>(3);
    player->m_vp = 250;
    g_countries[3] = player.get();
    g_countryController[3] = 1;
    text = "%t, a ship";
    ExpandMasterCall(text);
    EXPECT_EQ(text, std::string(g_textDatabase.GetText("MESS_MASTERCALL3")) + ", a ship");
    SetSetting(kDeclareWar, kSettingBox);
    PostGameMessage1At(kDeclareWar, 3, "Brenmark", "Brenmark", 12);
    g_countries[3] = nullptr;
    g_countryController[3] = 0;
    ASSERT_NE(Top<CMapLinkPanel>(), nullptr);
    EXPECT_EQ(BlockText(*Top<CMapLinkPanel>(), 2), "Your Grace, Brenmark has declared war on us.");

    // Bounded, however many times the form is put in.
    SetText("MESS_MASTERCALL1", std::string(100, 'x'));
    text.clear();
    for (int i = 0; i < 100; ++i)
        text += "%t";
    ExpandMasterCall(text);
    EXPECT_EQ(text.size(), kNoticeTextLength);
}

TEST_F(GameNoticesTest, ValuesOfTheWrongKindOrTooFewStandAsWritten) {
    SetSetting(kDeclareWar, kSettingLog);
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"%s wins", "%s wins"},              // a number where a text comes
        {"%d%% of %d", "7% of %d"},          // one value for two numbers
        {"50%, %d", "50%, 7"},               // a stray '%'
        {"%d %s %d %s %d", "7 %s %d %s %d"}, // five conversions, one value
        {"%n %p %x", "%n %p 7"},             // conversions it never takes
    };
    for (const Case& c : cases) {
        SetText("DECLWAR_LOG", c.text);
        PostGameMessage1At(kDeclareWar, 2, "name", 7, 12);
        EXPECT_EQ(LogLines().back(), Today() + " : " + c.expected) << c.text;
    }
    // A 3000-character text and value: the notice and the line are bounded.
    SetText("DECLWAR_LOG", std::string(3000, 'a') + "%s");
    PostGameMessage1At(kDeclareWar, 2, "name", std::string(3000, 'b'), 12);
    EXPECT_EQ(LogLines().back().size(), kLogLineLength);
    SetSetting(kDeclareWar, kSettingBox);
    SetText("DECLWAR_1", std::string(3000, 'c') + "%s");
    PostGameMessage1At(kDeclareWar, 2, std::string(3000, 'n'), "a", 12);
    EXPECT_EQ(popups.GetCount(), 1u);
}

TEST_F(GameNoticesTest, TheLogOfAMonarchWithoutHistoryOpensTheOneButtonPanel) {
    // Type 0 of a country that does not exist: the plain panel.
    PostGameMessage2(0, 40, "King", "King", "events");
    ASSERT_NE(Top<CNoticePanel>(), nullptr);
    EXPECT_NE(Top<CNoticePanel>()->FirstButton(), nullptr);
    EXPECT_EQ(Top<CNoticePanel>()->SecondButton(), nullptr);
}

} // namespace

TEST_F(GameNoticesTest, AnEndedAllianceNamesThePartnersButThePlayer) {
    // England 1, France 2, the Habsburgs 3.
    SetText("ENG", "Albion");
    SetText("FRA", "Gallia");
    SetText("HAB", "Ostmark");
    std::vector<std::unique_ptr<CCountry>> countries;
    for (uint32_t number : {1u, 2u, 3u}) {
        countries.push_back(std::make_unique<CCountry>(number));
        g_countries[number] = countries.back().get();
    }
    SetSetting(70, kSettingLog);
    SetSetting(71, kSettingLog);
    ASSERT_NE(g_treatyNotices.allianceEnded, nullptr);
    g_treatyNotices.allianceEnded(70, 2, {1, 2, 3});
    g_treatyNotices.allianceEnded(71, 2, {2, 3, 9});
    for (uint32_t number : {1u, 2u, 3u})
        g_countries[number] = nullptr;
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Today() + " : An alliance ends: our alliance with Albion and Ostmark has "
                                  "ended.");
    EXPECT_EQ(lines[1], Today() + " : A marriage ends: our royal ties with Ostmark have ended.");
}
