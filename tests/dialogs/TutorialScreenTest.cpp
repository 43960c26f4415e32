// The tutorial screen in a started tutorial scenario (the demo world's, its
// script replaced by each test's own): the factory makes it, the steps run
// one a loop tick, messages pause the game until their panel is closed,
// checks wait for the world, arrows come when the screen draws, and the
// country's rules the script changes (colonisation, cavalry, war,
// merchants).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "dialogs/frame/GameFrame.h"
#include "dialogs/messages/MessagePanels.h"
#include "dialogs/missions/GoalPopup.h"
#include "dialogs/tutorial/TutorialScreen.h"
#include "engine/DisplayList.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tests/dialogs/FramedWorldFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DirtySpans.h"
#include "ui/WindowFrame.h"
#include "ui/widgets/InfoArrow.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/InterfaceButtonIds.h"
#include "ui/widgets/PopupList.h"
#include "ui/widgets/PopupWindow.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Map.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

// The demo scenario's provinces.
constexpr int32_t kCapital = 281;     // the player's capital, a city
constexpr int32_t kOwnProvince = 282; // the player's, with the centre of trade
constexpr int32_t kForeign = 284;     // another country's

constexpr const char* kHeader = "Action;All;Amount;Level\r\n";

class TutorialScreenTest : public dialogstest::FramedWorldTest {
protected:
    void SetUp() override {
        FramedWorldTest::SetUp();
        m_previousNotices = g_gameNotices.post;
        g_gameNotices.post = [](const GameNotice& notice) {
            AllNotices().push_back(notice);
            if (s_forward)
                s_forward(notice);
        };
        s_forward = m_previousNotices;
        AllNotices().clear();
    }

    void TearDown() override {
        g_scenario.reset();
        g_gameNotices.post = m_previousNotices;
        s_forward = nullptr;
        FramedWorldTest::TearDown();
    }

    // The screen has asked for war on the country, or is at war with it.
    bool DeclaredWarOn(CTutorialScreen& screen, int32_t country) {
        bool declared = false;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                declared = declared || message.type == EVT_REQ_SETUP_WAR ||
                           message.type == EVT_EXEC_SETUP_WAR;
        return declared || screen.m_diplomacy.IsAtWarWith(country);
    }

    // Starts the tutorial scenario with the rows as its script (after the
    // header line); the clock runs (no briefing holds it).
    CTutorialScreen* Start(const std::string& rows) {
        m_folder.WriteFile("script.csv", kHeader + rows);
        std::ifstream in(test::DemoWorldDir() / "scenarios" / "tutorial.ovg", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string scenario = bytes.str();
        const std::string demoScript = "\"db\\tutorial.csv\"";
        const size_t at = scenario.find(demoScript);
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos)
            return nullptr;
        const std::string script = (m_folder.Path() / "script.csv").string();
        scenario.replace(at, demoScript.size(), "\"" + script + "\"");
        m_folder.WriteFile("tutorial.ovg", scenario);
        g_scenario = std::make_unique<CScenario>((m_folder.Path() / "tutorial.ovg").string(), 7);
        auto* screen = dynamic_cast<CTutorialScreen*>(g_mainScreen);
        EXPECT_NE(screen, nullptr) << "the player's country is not the tutorial screen";
        if (!screen)
            return nullptr;
        g_scenario->waitingForStart = 0;
        harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
        harness.Step(1);
        return screen;
    }

    // The briefing (a dialog too) closed as the frame closes it.
    void CloseBriefing() {
        for (size_t i = m_frame->popups.GetCount(); i-- > 0;)
            if (auto* briefing = dynamic_cast<CGoalPopup*>(m_frame->popups.At(i))) {
                m_frame->RemovePopup(briefing);
                delete briefing;
            }
    }
    // Enter to the popup, closed as the game frame closes one that
    // answers 1.
    void PressEnter(CPopupWindow* window) {
        harness.SetTarget([window](COVEvent& event) { return window->HandleEvent(event); });
        if (harness.Key(13) == 1) {
            m_frame->RemovePopup(window);
            delete window;
        }
        harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    }
    // The open notice panels.
    std::vector<CMessagePanel*> Panels() const {
        std::vector<CMessagePanel*> out;
        for (size_t i = 0; i < m_frame->popups.GetCount(); ++i)
            if (auto* panel = dynamic_cast<CMessagePanel*>(m_frame->popups.At(i)))
                out.push_back(panel);
        return out;
    }

    // Loop ticks to the screen.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            harness.Frame();
    }

    // The pause messages posted, in order, with the player each names.
    std::vector<std::pair<uint32_t, uint32_t>> Pauses() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const uitest::RecordedMessage& message : harness.Posted()) {
            if (message.type != EVT_PAUSE && message.type != EVT_UNPAUSE)
                continue;
            uint32_t player = 0xFFFFFFFF;
            const size_t offset = COVPauseEvent::kValue.offset;
            if (message.bytes.size() >= offset + sizeof player)
                std::memcpy(&player, message.bytes.data() + offset, sizeof player);
            out.emplace_back(message.type, player);
        }
        return out;
    }

    static std::vector<GameNotice>& AllNotices() {
        static std::vector<GameNotice> notices;
        return notices;
    }
    // The tutorial's notices.
    static std::vector<GameNotice> Notices() {
        std::vector<GameNotice> out;
        for (const GameNotice& notice : AllNotices())
            if (notice.type == 1)
                out.push_back(notice);
        return out;
    }

    test::TempDir m_folder;

private:
    static inline void (*s_forward)(const GameNotice&) = nullptr;
    void (*m_previousNotices)(const GameNotice&) = nullptr;
};

TEST_F(TutorialScreenTest, StepsRunOneALoopTickAndAnUnknownOneWaitsForGood) {
    CTutorialScreen* screen =
        Start("AlwaysSuccess\r\nEnableCavalry\r\nGraduate\r\nAlwaysSuccess\r\n");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Steps().size(), 4u);
    EXPECT_FALSE(screen->AlwaysSucceeds());
    EXPECT_FALSE(screen->MayRaiseCavalry());
    EXPECT_NE(screen->GetColonisationChance(kOwnProvince), 100);

    Ticks(1);
    EXPECT_TRUE(screen->AlwaysSucceeds());
    EXPECT_EQ(screen->GetColonisationChance(kOwnProvince), 100);
    EXPECT_FALSE(screen->MayRaiseCavalry()) << "two steps in one tick";
    Ticks(1);
    EXPECT_TRUE(screen->MayRaiseCavalry());
    EXPECT_FALSE(screen->MayRaiseArtillery());
    EXPECT_FALSE(screen->MayRaiseWarships());
    Ticks(50);
    ASSERT_NE(screen->CurrentStep(), nullptr);
    EXPECT_EQ(screen->CurrentStep()->keyword, "Graduate");
    EXPECT_EQ(screen->Steps().size(), 1u);
}

TEST_F(TutorialScreenTest, NothingRunsWhileTheScenarioHoldsTheClock) {
    CTutorialScreen* screen = Start("AlwaysSuccess\r\n");
    ASSERT_NE(screen, nullptr);
    g_scenario->waitingForStart = 1;
    Ticks(5);
    EXPECT_FALSE(screen->AlwaysSucceeds());
    EXPECT_EQ(screen->Steps().size(), 1u);
    g_scenario->waitingForStart = 0;
    Ticks(1);
    EXPECT_TRUE(screen->AlwaysSucceeds());
}

// Each row alone as the script of a new game: done within a few ticks,
// or still waiting.
struct CheckCase {
    const char* what;
    std::string row;
    bool done;
};

class TutorialCheckTest : public TutorialScreenTest {
protected:
    template <size_t N> void RunChecks(const CheckCase (&cases)[N]) {
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(c.what);
            CTutorialScreen* screen = Start(c.row + "\r\n");
            ASSERT_NE(screen, nullptr);
            Ticks(3);
            EXPECT_EQ(screen->CurrentStep() == nullptr, c.done);
            TearDown();
            SetUp();
        }
    }
};

const std::string kCapitalId = std::to_string(kCapital);
const std::string kOwnId = std::to_string(kOwnProvince);
const std::string kForeignId = std::to_string(kForeign);

TEST_F(TutorialCheckTest, ChecksOfOneOrAllListedProvinces) {
    const CheckCase cases[] = {
        {"own province settled", "Colonization;0;0;0;" + kCapitalId, true},
        {"another's province", "Colonization;0;0;0;" + kForeignId, false},
        {"one of them is enough", "Colonization;0;0;0;" + kForeignId + ";" + kCapitalId, true},
        {"all of them", "Colonization;1;0;0;" + kForeignId + ";" + kCapitalId, false},
    };
    RunChecks(cases);
}

TEST_F(TutorialCheckTest, ChecksWithNothingListed) {
    const CheckCase cases[] = {
        {"all of none: at once", "Colonization;1;0;0", true},
        {"one of none: never", "Colonization;0;0;0", false},
        {"all of none, ids dropped: at once", "CheckForCities;1;0;0;5000;0", true},
    };
    RunChecks(cases);
}

TEST_F(TutorialCheckTest, ChecksOfTheCountry) {
    const CheckCase cases[] = {
        {"a city of the player's", "CheckForCities;0;0;0;" + kForeignId + ";" + kCapitalId, true},
        {"discovered", "Discover;1;0;0;" + kCapitalId + ";" + kOwnId, true},
        {"armies: enough", "CheckNumArmies;0;1;0", true},
        {"armies: too few", "CheckNumArmies;0;99;0", false},
        {"trade level far off", "CheckTradeLevel;0;0;99", false},
    };
    RunChecks(cases);
}

TEST_F(TutorialScreenTest, AMessagePausesUntilItsPanelIsClosed) {
    // The cities check remembers the capital; the message's fourth text
    // names it.
    CTutorialScreen* screen =
        Start("CheckForCities;0;0;0;" + std::to_string(kCapital) +
              "\r\nShowMessage;0;0;0;TUTORIAL_CITY_A;TUTORIAL_CITY_B;TUTORIAL_CITY_C;"
              "TUTORIAL_CITY_D;BUTTON_ZOOM_IN\r\nAlwaysSuccess\r\n");
    ASSERT_NE(screen, nullptr);
    Ticks(1);
    EXPECT_EQ(screen->GetRememberedProvince(), kCapital);
    EXPECT_TRUE(Notices().empty());
    // The briefing is still open: the lesson waits for it, so that its
    // panel is never drawn over another dialog.
    Ticks(3);
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(Pauses().empty());
    CloseBriefing();
    Ticks(1);
    ASSERT_EQ(Notices().size(), 1u);
    const GameNotice notice = Notices().front();
    EXPECT_EQ(notice.operation, NoticeOperation::Post4);
    EXPECT_EQ(notice.type, 1);
    EXPECT_EQ(notice.country, m_player);
    const std::string name = GetProvince(kCapital)->name;
    ASSERT_EQ(notice.values.size(), 5u);
    EXPECT_EQ(notice.values[0].text, "");
    EXPECT_EQ(notice.values[1].text, "behold your capital");
    EXPECT_EQ(notice.values[3].text, "Guard it well.");
    EXPECT_EQ(notice.values[4].text, "Its name is " + name + ".");
    EXPECT_NE(screen->GetMessageShown(), 0u);
    EXPECT_EQ(Pauses(), (std::vector<std::pair<uint32_t, uint32_t>>{{EVT_PAUSE, 0}}));

    // The panel is open: the script waits, paused.
    ASSERT_EQ(Panels().size(), 1u);
    Ticks(10);
    EXPECT_EQ(Pauses().size(), 1u);
    EXPECT_FALSE(screen->AlwaysSucceeds());
    ASSERT_NE(screen->CurrentStep(), nullptr);

    // Closed (Enter), the next tick ends the step and unpauses; the one
    // after runs the next step.
    PressEnter(Panels().front());
    ASSERT_TRUE(Panels().empty());
    Ticks(1);
    EXPECT_EQ(screen->CurrentStep(), nullptr);
    EXPECT_EQ(screen->GetMessageShown(), 0u);
    EXPECT_EQ(Pauses(),
              (std::vector<std::pair<uint32_t, uint32_t>>{{EVT_PAUSE, 0}, {EVT_UNPAUSE, 0}}));
    Ticks(1);
    EXPECT_TRUE(screen->AlwaysSucceeds());
}

TEST_F(TutorialScreenTest, AFormatInTheFourthTextIsCheckedAgainstTheName) {
    // Only the remembered province's name is given; further conversions
    // stay as they stand and nothing is read past the arguments.
    CTutorialScreen* screen =
        Start("CheckForCities;0;0;0;" + std::to_string(kCapital) +
              "\r\nShowMessage;0;0;0;TUTORIAL_CITY_A;TUTORIAL_CITY_B;TUTORIAL_CITY_C;"
              "TUTORIAL_CITY_D\r\n");
    ASSERT_NE(screen, nullptr);
    CloseBriefing();
    Ticks(2);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices().front().values[4].text,
              "Its name is " + std::string(GetProvince(kCapital)->name) + ".");
    // Without a remembered province the text is posted as it stands.
    TearDown();
    SetUp();
    screen = Start("ShowMessage;0;0;0;TUTORIAL_CITY_A;TUTORIAL_CITY_B;TUTORIAL_CITY_C;"
                   "TUTORIAL_CITY_D\r\n");
    ASSERT_NE(screen, nullptr);
    CloseBriefing();
    Ticks(1);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices().front().values[4].text, "Its name is %s.");
}

TEST_F(TutorialScreenTest, ArrowsComeOnlyWhenTheScreenDraws) {
    CTutorialScreen* screen = Start("AddArrows;0;0;0;BUTTON_ZOOM_IN;NO_SUCH_BUTTON\r\n"
                                    "AddArrowsPos;0;0;0;100;200;300;400;0\r\n"
                                    "AddArrowsPid;0;0;0;" +
                                    std::to_string(kOwnProvince) + "\r\nRemoveArrows\r\n");
    ASSERT_NE(screen, nullptr);
    Ticks(5);
    EXPECT_TRUE(screen->Arrows().empty());
    ASSERT_NE(screen->CurrentStep(), nullptr);
    screen->DrawScreen(1);
    EXPECT_TRUE(screen->Arrows().empty()) << "only the sidebar pass";
    screen->DrawScreen(2);
    ASSERT_EQ(screen->Arrows().size(), 1u);
    EXPECT_EQ(screen->CurrentStep(), nullptr);
    // It points at the middle of the screen's button.
    const CInterfaceButton& zoomIn = screen->Button(FindInterfaceButtonId("BUTTON_ZOOM_IN"));
    EXPECT_EQ(screen->Arrows()[0]->pointX, zoomIn.GetPosition().x + zoomIn.GetWidth() / 2);
    EXPECT_EQ(screen->Arrows()[0]->pointY, zoomIn.GetPosition().y + zoomIn.GetHeight() / 2);
    Ticks(1);
    screen->DrawScreen(2);
    ASSERT_EQ(screen->Arrows().size(), 3u);
    EXPECT_EQ(screen->Arrows()[1]->pointX, 100);
    EXPECT_EQ(screen->Arrows()[2]->pointY, 400);
    Ticks(1);
    screen->DrawScreen(2);
    ASSERT_EQ(screen->Arrows().size(), 4u);
    EXPECT_EQ(screen->Arrows()[3]->province, kOwnProvince);
    Ticks(1);
    EXPECT_TRUE(screen->Arrows().empty());
}

TEST_F(TutorialScreenTest, WarWaitsForTheScriptsDeclaration) {
    CTutorialScreen* screen = Start("DeclareWar;0;0;0;XXX;FRA\r\n");
    ASSERT_NE(screen, nullptr);
    const int32_t foreigner = FindCountryByTag("FRA");
    ASSERT_NE(CountryOfNumber(foreigner), nullptr);
    EXPECT_FALSE(screen->CanDeclareWarOn(foreigner));
    EXPECT_FALSE(screen->WarAllowed());
    g_scheduler.Clear();
    Ticks(1);
    EXPECT_TRUE(screen->WarAllowed());
    EXPECT_TRUE(DeclaredWarOn(*screen, foreigner));
}

// The lessons' end: a declaration that names no country declares none and
// leaves the player's own declarations to the country's rules.
TEST_F(TutorialScreenTest, ADeclarationNamingNoCountryOnlyAllowsWar) {
    CTutorialScreen* screen = Start("DeclareWar;0;0;0\r\n");
    ASSERT_NE(screen, nullptr);
    const int32_t foreigner = FindCountryByTag("FRA");
    ASSERT_NE(CountryOfNumber(foreigner), nullptr);
    ASSERT_TRUE(screen->CMainScreen::CanDeclareWarOn(foreigner));
    EXPECT_FALSE(screen->CanDeclareWarOn(foreigner));
    g_scheduler.Clear();
    Ticks(1);
    EXPECT_TRUE(screen->WarAllowed());
    EXPECT_TRUE(screen->CanDeclareWarOn(foreigner));
    EXPECT_FALSE(DeclaredWarOn(*screen, foreigner));
}

TEST_F(TutorialScreenTest, MerchantsAreGrantedSentAndCountedByProvince) {
    const std::string own = std::to_string(kOwnProvince);
    const std::string capital = std::to_string(kCapital);
    CTutorialScreen* screen = Start("AddMerchants;0;2;0;" + own + "\r\nCheckMerchant;1;0;0;" + own +
                                    ";" + capital + "\r\n");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(GetProvince(kOwnProvince)->centreOfTrade, nullptr);
    g_scheduler.Clear();
    Ticks(1);
    std::vector<uint32_t> types;
    uint32_t merchants = 0;
    for (const uitest::RecordedMessage& message : harness.Sent()) {
        types.push_back(message.type);
        if (message.type == EVT_SEND_MERCHANT) {
            std::memcpy(&merchants, message.bytes.data() + COVMerchantEvent::kValue.offset, 4);
            uint32_t centre = 0;
            std::memcpy(&centre, message.bytes.data() + COVMerchantEvent::kCentre.offset, 4);
            EXPECT_EQ(centre, static_cast<uint32_t>(kOwnProvince));
        }
    }
    EXPECT_NE(std::find(types.begin(), types.end(), EVT_GET_MERCHANT), types.end());
    EXPECT_EQ(merchants, 2u);

    // Both provinces must be named, each by a success of its own.
    Ticks(1);
    ASSERT_NE(screen->CurrentStep(), nullptr);
    auto success = [&](int32_t province) {
        COVMerchantEvent event(EVT_EXEC_MERCHANT_SUCCESS, screen->GetId());
        event.Payload().Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, province));
        event.Payload().Set(COVMerchantEvent::kCountry, screen->GetId());
        event.Payload().Set(COVMerchantEvent::kSuccess, uint8_t{1});
        screen->OnExecMerchantSuccess(event);
    };
    success(kForeign);
    success(kOwnProvince);
    success(kOwnProvince);
    ASSERT_NE(screen->CurrentStep(), nullptr);
    success(kCapital);
    EXPECT_EQ(screen->CurrentStep(), nullptr);
}

// Every nation the set-up offers for the tutorial plays its lessons: the
// demo world's own script, started with each offered nation as the player,
// reaches its second lesson, which names that nation's own capital.
TEST_F(TutorialScreenTest, EveryNationTheSetupOffersIsTaughtAtItsOwnCapital) {
    ScenarioInfo offered;
    std::string script;
    {
        test::InFolder demo(test::DemoWorldDir());
        offered.Load("scenarios\\tutorial.ovg");
        std::ifstream in("db/tutorial.csv", std::ios::binary);
        std::getline(in, script); // the header line
        std::ostringstream rows;
        rows << in.rdbuf();
        script = rows.str();
    }
    ASSERT_TRUE(offered.tutorial);
    ASSERT_GT(offered.nationCount, 0u);
    ASSERT_FALSE(script.empty());
    for (uint32_t i = 0; i < offered.nationCount; ++i) {
        const uint32_t number = offered.nations[offered.nationOrder[i]]->GetNumber();
        SCOPED_TRACE(FindCountryTagOfNumber(number));
        TearDown();
        SetUp();
        g_countryController.fill(0);
        g_countryController[number] = 1;
        m_player = number;
        CTutorialScreen* screen = Start(script);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetNumber(), number);
        CloseBriefing();
        // The lessons as the player takes them: the screen drawn (which
        // places the arrows) and each panel closed.
        for (int tick = 0; tick < 200 && Notices().size() < 2; ++tick) {
            Ticks(1);
            screen->DrawScreen(2);
            for (CMessagePanel* panel : Panels())
                PressEnter(panel);
        }
        ASSERT_EQ(Notices().size(), 2u) << "the city lesson never comes";
        const CProvince* capital = GetProvince(CountryOfNumber(number)->m_capital);
        ASSERT_NE(capital, nullptr);
        ASSERT_EQ(Notices()[1].values.size(), 5u);
        EXPECT_EQ(Notices()[1].values[4].text, "Its name is " + std::string(capital->name) + ".");
    }
}

TEST_F(TutorialScreenTest, ButtonsAreDisabledAndEnabledByName) {
    CTutorialScreen* screen = Start("DisableButtons;0;0;0;BUTTON_LOCATE_ARMIES;NO_SUCH_BUTTON\r\n"
                                    "EnableButtons;0;0;0;BUTTON_LOCATE_ARMIES\r\n");
    ASSERT_NE(screen, nullptr);
    CInterfaceButton* button = &screen->Button(FindInterfaceButtonId("BUTTON_LOCATE_ARMIES"));
    Ticks(1);
    EXPECT_EQ(button->disabled, 1);
    Ticks(1);
    EXPECT_EQ(button->disabled, 0);
}

} // namespace
