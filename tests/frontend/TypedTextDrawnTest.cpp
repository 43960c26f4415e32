// Every place that draws a text that is not the game's own, in one table:
// what a player types in a field, a file's name in the choosers and the
// lists of games, a world object's name (a city, an army, a leader) and a
// player's name in the lag dialog, the end table and the host lobby. Each
// row puts a text full of markup signs there, draws the place and looks at
// what reached the fonts: the text must stand there as one row of its own
// characters, every sign escaped, no line break, colour or column left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "country/core/Country.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "dialogs/frame/PlayerLagDialog.h"
#include "engine/Config.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/FontWitness.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "frontend/lobby/HostLobbyScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "frontend/screens/VictoryScreen.h"
#include "frontend/widgets/FileList.h"
#include "frontend/widgets/VictoryPointsTable.h"
#include "military/units/Leader.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "tests/frontend/SetupTestGame.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "tests/ui/PopupScreen.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/FileBrowser.h"
#include "ui/widgets/ListBox.h"
#include "windows/units/ArmyWindow.h"
#include "world/City.h"
#include "world/Scenario.h"

namespace {

// What the fonts were given to draw while it lives.
class DrawnTexts {
public:
    DrawnTexts() {
        Texts().clear();
        g_fontTextWitness = [](std::string_view text) { Texts().emplace_back(text); };
    }
    ~DrawnTexts() { g_fontTextWitness = nullptr; }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
};

// Whether the drawn text shows the typed one as one row of its own
// characters: it holds the typed text as ShownName gives it (followed by
// the text after, when given), and no escape before it takes its first
// character.
bool ShowsAsTyped(std::string_view drawn, std::string_view typed, std::string_view after = {}) {
    const std::string shown = ShownName(typed) + std::string(after);
    for (size_t at = drawn.find(shown); at != std::string_view::npos;
         at = drawn.find(shown, at + 1)) {
        size_t escapes = 0;
        while (escapes < at && drawn[at - 1 - escapes] == '\\')
            ++escapes;
        if (escapes % 2 == 0)
            return true;
    }
    return false;
}

// The demo world started with the player's main screen, for the rows that
// show the world's objects.
class World : public screentest::MainScreenTest {
public:
    World() { SetUp(); }
    ~World() override { TearDown(); }
    void TestBody() override {}

    using MainScreenTest::AddArmy;
    using MainScreenTest::CentreOn;
    using MainScreenTest::harness;
    using MainScreenTest::OwnUnits;
    using MainScreenTest::screen;
    using MainScreenTest::UnitOnScreen;
};

// A host's session with a guest in slot 1, for the rows of the lobby and
// the game's dialogs.
void HostWithGuest(CNetSession& session, const std::string& guest) {
    session.m_isHost = 1;
    session.m_active = 1;
    session.m_localPlayerId = 1;
    session.m_localSlot = 0;
    session.m_slotCount = 2;
    const std::string names[2] = {"Host", guest};
    for (uint32_t i = 0; i < 2; ++i) {
        NetSlot& slot = session.GetSlot(i);
        slot.playerId = i + 1;
        slot.name = names[i];
        slot.present = 1;
        slot.ready = 1;
        slot.country = -1;
    }
}

// The scenario file the lobby rows list and choose, besides the typed one.
std::string Scenario() {
    return setuptest::Header("", {"ENG", "FRA"}) +
           "country = { tag = ENG }\ncountry = { tag = FRA }\n";
}

// The text as a place shows it (the province window writes the city in
// capitals), and what follows it in its line where the name stands in a
// sentence that the same name may stand beside elsewhere on the screen.
struct Shown {
    std::string text;
    std::string after;
};

// The host's lobby in a game folder of its own holding the game file
// given, with a guest of the name given in slot 1, for as long as it lives.
class HostLobby {
public:
    HostLobby(const std::string& gameFile, const std::string& guest)
        : m_config(std::make_unique<CConfig>()), m_session(nullptr) {
        m_game.Write(gameFile, Scenario());
        m_config->FillDefaults();
        m_config->SetPlayerName("Host");
        std::swap(m_config, g_config);
        HostWithGuest(m_session, guest);
        m_session.SetSendFunction([](const std::vector<uint8_t>&) { return true; });
        g_netSession = &m_session;
        screen = std::make_unique<CHostLobbyScreen>("GFX\\interface\\frontend\\bg_frontend.bmp");
        screen->messageCountdown = 0;
    }
    ~HostLobby() {
        screen.reset();
        g_netSession = nullptr;
        g_scheduler.Clear();
        FreeFrontEndShadows();
        std::swap(m_config, g_config);
    }
    HostLobby(const HostLobby&) = delete;
    HostLobby& operator=(const HostLobby&) = delete;

private:
    uitest::ScreenHarness m_harness;
    setuptest::SetupGame m_game;
    std::unique_ptr<CConfig> m_config;
    CNetSession m_session;

public:
    std::unique_ptr<CHostLobbyScreen> screen;
};

struct Row {
    const char* place;
    // What the row types or names: a file's name cannot hold the path
    // separator, so those rows take a text without it.
    bool fileName;
    // Puts the text there and draws the place.
    std::function<Shown(const std::string& text)> draw;
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"a text field (the name box, the chat line, the address box)", false,
         [](const std::string& text) -> Shown {
             popuptest::PopupScreen world;
             CEditField field(100, 100, 400, 64, g_fonts.Get("gfx\\fonts\\arial10.bmp"),
                              g_screen.get(), nullptr);
             field.SetText(text);
             const DrawnTexts drawn;
             field.Draw(0);
             world.screen.CheckGolden("typed_text_field", 95, 95, 505, 120);
             return {text, ""};
         }},
        {"the Load chooser's list and the Save chooser's name box", true,
         [](const std::string& text) -> Shown {
             popuptest::PopupScreen world;
             test::TempDir folder;
             folder.WriteFile("saves/" + text + ".ovg", "game");
             folder.WriteFile("saves/y\\z.ovg", "game"); // no file the game can open
             std::string path = folder.Path().string() + "/saves";
             std::replace(path.begin(), path.end(), '/', '\\');
             CSprite window(400, 420, 16);
             window.SetPosition(200, 40);
             CFileBrowser browser("Load", &window, "", path.c_str(), "ovg");
             world.screen.SetTarget(browser);
             // The parent folder and the file: not the one with the path
             // separator.
             EXPECT_EQ(browser.List().GetRowCount(), 2);
             // Chosen, the name goes to the name box.
             world.screen.Click(browser.List().x0 + 40, browser.List().RowTop(1) + 2);
             EXPECT_EQ(browser.NameField().GetText(), text);
             const DrawnTexts drawn;
             browser.Draw(0);
             size_t rows = 0;
             for (const std::string& each : DrawnTexts::Texts())
                 rows += ShowsAsTyped(each, text) ? 1 : 0;
             EXPECT_EQ(rows, 2u) << "the list's row and the name box";
             world.screen.CheckGolden("typed_file_chooser", 220, 40, 520, 460);
             return {text, ""};
         }},
        {"the set-up's saved games", true,
         [](const std::string& text) -> Shown {
             uitest::ScreenHarness harness;
             setuptest::SetupGame game;
             game.Write("scenarios/save games/" + text + ".ovg", Scenario());
             CFileList list(200, 300, 1, g_fonts.Get("gfx\\fonts\\arial10.bmp"));
             // A name with the path separator is no file the game can
             // open: not listed.
             game.Write("scenarios/save games/x\\y.ovg", Scenario());
             EXPECT_TRUE(list.AddFiles("scenarios\\save games", "ovg"));
             EXPECT_EQ(list.GetLineCount(), 1u);
             list.SetDestination(g_screen.get());
             list.ScrollToTop();
             const DrawnTexts drawn;
             list.Draw(0);
             return {text, ""};
         }},
        {"the host lobby's list of games", true,
         [](const std::string& text) -> Shown {
             HostLobby lobby("scenarios/save games/" + text + ".ovg", "Guest");
             const DrawnTexts drawn;
             lobby.screen->Update(0);
             return {text, ""};
         }},
        {"the host lobby's line of a guest's start undone", false,
         [](const std::string& text) -> Shown {
             HostLobby lobby("scenarios/amber.ovg", text);
             // The guest's game was started and is undone: it wishes for
             // a country from its lobby again.
             COVDataEvent ready(EVT_BOOTUP_READY, g_broadcastId);
             ready.Payload().Set(BootupReadyPayload::kPlayer, 2u);
             ready.SetNetSender(2);
             lobby.screen->HandleMessage(ready);
             COVDataEvent wish(EVT_APPMSG_COUNTRY, g_broadcastId);
             wish.Payload().Set(CountryChoicePayload::kPlayer, 2u);
             wish.Payload().Set(CountryChoicePayload::kCountry, -1);
             wish.SetNetSender(2);
             lobby.screen->HandleMessage(wish);
             const DrawnTexts drawn;
             lobby.screen->Update(0);
             // The players list names the guest too: the line is the one
             // whose name its sentence's next word follows.
             const std::string line =
                 FormatDataText(g_textDatabase.GetText("GUESTSTARTUNDONE"), {std::string("\x01")});
             const size_t name = line.find('\x01');
             EXPECT_NE(name, std::string::npos);
             const size_t word = line.find(' ', name + 2);
             return {text, name == std::string::npos ? "" : line.substr(name + 1, word - name - 1)};
         }},
        {"the lag dialog", false,
         [](const std::string& text) -> Shown {
             popuptest::PopupScreen world;
             CNetSession session(nullptr);
             HostWithGuest(session, text);
             session.GetSlot(1).wait = 1200;
             g_netSession = &session;
             auto keptScenario = std::move(g_scenario);
             g_scenario = std::make_unique<CScenario>();
             auto* dialog = new CPlayerLagDialog;
             dialog->Build();
             dialog->SetVisible(true);
             g_playerLagDialog = dialog;
             {
                 const DrawnTexts drawn;
                 world.popups.Draw(0);
             }
             world.popups.DeleteAll();
             g_playerLagDialog = nullptr;
             g_scenario = std::move(keptScenario);
             g_netSession = nullptr;
             return {text, ""};
         }},
        {"the end table", false,
         [](const std::string& text) -> Shown {
             uitest::ScreenHarness harness;
             auto config = std::make_unique<CConfig>();
             config->SetPlayerName("Host");
             std::swap(config, g_config);
             const auto keptControllers = g_countryController;
             g_countryController.fill(0);
             for (uint32_t number : {1u, 2u}) {
                 auto country = std::make_unique<CCountry>(number);
                 country->m_vp = 10.0f * static_cast<float>(number);
                 AddCountry(std::move(country));
             }
             g_countryController[1] = 1;
             g_countryController[2] = 2;
             CNetSession session(nullptr);
             HostWithGuest(session, text);
             session.GetSlot(0).country = 1;
             session.GetSlot(1).country = 2;
             g_netSession = &session;
             {
                 CVictoryScreen won("GFX\\interface\\frontend\\bg_winner.bmp");
                 won.CreatePointsTable(1);
                 g_netSession = nullptr;
                 const DrawnTexts drawn;
                 won.Update(0);
             }
             ClearCountryTable();
             g_countryController = keptControllers;
             std::swap(config, g_config);
             return {text, ""};
         }},
        {"the province window's city", false,
         [](const std::string& text) -> Shown {
             World world;
             CCity* city = GetProvince(screentest::kForeign)->GetCity();
             EXPECT_NE(city, nullptr);
             if (!city)
                 return {text, ""};
             city->SetName(text.c_str());
             g_selectedProvince = 0;
             SelectProvince(screentest::kForeign);
             world.screen->ShowInfoWindow(WINDOW_FOREIGN_PROVINCE);
             const DrawnTexts drawn;
             world.screen->DrawScreen(0);
             world.harness.CheckGolden("typed_province_window", 0, 112, 224, 150);
             return {UpperCaseText(text), ""};
         }},
        {"the army window's status line", false,
         [](const std::string& text) -> Shown {
             World world;
             CUnit* army = world.OwnUnits(false).back();
             army->SetName(text);
             const MapPoint at = world.UnitOnScreen(*army);
             world.harness.Click(at.x, at.y);
             EXPECT_EQ(world.screen->activeWindow, WINDOW_ARMY);
             const DrawnTexts drawn;
             world.screen->DrawScreen(0);
             world.screen->DrawScreen(2);
             world.harness.CheckGolden("typed_army_status", 0, 60, 224, 100);
             return {text, ""};
         }},
        {"the map's tooltip of an army", false,
         [](const std::string& text) -> Shown {
             World world;
             CUnit* army = world.AddArmy(screentest::kOwnProvince, 1500.0f);
             World::CentreOn(screentest::kOwnProvince);
             army->SetName(text);
             const MapPoint at = world.UnitOnScreen(*army);
             // The game frame opens the screen's spans before the popups
             // draw: no popup covers the army.
             MarkScreenDirty();
             world.harness.PointAt(at.x, at.y);
             world.screen->UpdateTooltip();
             const DrawnTexts drawn;
             world.screen->DrawTooltipBox();
             return {text, ""};
         }},
    };
    return rows;
}

TEST(TypedTextDrawnTest, EveryPlaceDrawsATextNotTheGamesOwnAsOneRowOfItsOwnCharacters) {
    BuildKeywordIndex();
    // Escapes, a new line written out and a real one, a column, colours
    // of both signs, a trailing escape.
    const std::string typed = "Z\xE9\\nF|30%900R\xA7Y\n\\";
    // A file's name holds no "\\": the game lists no such file.
    const std::string fileName = "B\nF|30%900R\xA7Yx";
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.place);
        const std::string text = row.fileName ? fileName : typed;
        const Shown shown = row.draw(text);
        size_t found = 0;
        for (const std::string& drawn : DrawnTexts::Texts())
            found += ShowsAsTyped(drawn, shown.text, shown.after) ? 1 : 0;
        std::string all;
        for (const std::string& drawn : DrawnTexts::Texts())
            all += "\n  " + drawn;
        EXPECT_GE(found, 1u) << "no drawn text shows " << ShownName(shown.text) << shown.after
                             << " among:" << all;
    }
}

} // namespace
