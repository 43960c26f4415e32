// A guest's historical monarch event on the guest's screen, two machines of
// one network game over the loopback hub (the generated world of 1492 with
// the historical events on; the guest plays Portugal, the host Spain): the
// heir takes Portugal's throne on the second day and his coronation gifts
// come five days later. The host carries the event out; the guest's player
// reads its panel, and the panel's History opens the page of the event's
// history, "From the chronicles", as a single player's does.
//
// The machines run one after the other (the world is the program's global
// state): the host plays its days, then the world starts afresh as the
// guest's, which takes the host's messages in the order they arrived.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "country/core/Country.h"
#include "dialogs/events/HistoricalEvents.h"
#include "dialogs/messages/MessagePanels.h"
#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "tests/TwoMachineGame.h"
#include "tests/TwoSessions.h"
#include "tests/dialogs/NoticeWorld.h"
#include "tests/dialogs/ScenarioDialogs.h"
#include "ui/widgets/TextButton.h"
#include "world/Scenario.h"
#include "world/ScenarioSteps.h"

namespace {

// Past the heir's accession and his gifts' day, short of the first month.
constexpr int kDays = 12;
constexpr int32_t kRandomEventNotice = 4; // "RANEVENT"
constexpr int32_t kHistoryNotice = 5;     // "RANEVENTHIST", the History button's page
constexpr uint32_t kGiftEvent = 13;       // "A Gift of the Estates"

class EventHistoryTwoMachinesTest : public test::TwoMachineGame<noticetest::NoticeWorld> {
protected:
    void SetUp() override {
        m_steps = test::LeaveOutScreenSteps();
        BuildKeywordIndex();
        SetCountryTagSource(FindCountryTagOfNumber);
        // Read by the program's start-up, kept from game to game.
        ASSERT_TRUE(LoadHistoricalMonarchEvents());
        for (const auto& [tag, country] :
             {std::pair{"POR", &m_guestCountry}, std::pair{"SPA", &m_hostCountry}}) {
            *country = static_cast<uint32_t>(FindCountryByTag(tag));
            ASSERT_NE(*country, 0u) << tag;
        }
        test::ConnectTwoSessions(m_hub, "Event history", m_hostCountry, m_guestCountry, m_host,
                                 m_client);
        ASSERT_FALSE(HasFatalFailure());
        screen.SetTarget([this](COVEvent& event) { return popups.HandleEvent(event); });
    }

    void TearDown() override {
        StopGame();
        FreeHistoricalMonarchEvents();
        g_scenarioSteps = m_steps;
        LeaveMachines();
    }

    [[nodiscard]] ::testing::AssertionResult StartGame(CNetSession& session) const {
        return test::StartMachineGame(&session, m_hostCountry, m_guestCountry, test::kWorld1492,
                                      [] {
                                          g_config = std::make_unique<CConfig>();
                                          g_config->SetWord(ConfigOffset::kHistoricalEvents, 1);
                                          g_config->SetWord(ConfigOffset::kRandomEvents, 0);
                                          g_config->SetWord(ConfigOffset::kMissions, 0);
                                      });
    }

    // The game gone, its screen's popups with it, then the notices.
    void StopGame() {
        g_scenario.reset();
        popups.DeleteAll();
        test::StopMachineGame();
        g_config.reset();
    }

    // The open panel of the type, null for none.
    template <class Panel> Panel* PanelOfType(int32_t type) const {
        for (CPopupWindow* window : Popups())
            if (auto* panel = dynamic_cast<Panel*>(window); panel && panel->messageType == type)
                return panel;
        return nullptr;
    }

    // Every text block of the panel, one after the other.
    static std::string AllText(const CPopupDialog& panel) {
        std::string text;
        for (int32_t block = 0; block < static_cast<int32_t>(kDialogBlockCount); ++block)
            text += BlockText(panel, block) + "\n";
        return text;
    }

    // The game plays in the generated world's folder, where the player's
    // screen finds its pictures.
    test::InFolder m_world{test::DemoWorldDir()};
    uint32_t m_guestCountry = 0;
    uint32_t m_hostCountry = 0;
    ScenarioStepHooks m_steps;
};

TEST_F(EventHistoryTwoMachinesTest, TheGuestsEventPanelOpensItsHistory) {
    ASSERT_TRUE(StartGame(*m_host));
    for (int day = 0; day < kDays; ++day)
        test::NextDay();
    EXPECT_EQ(PanelOfType<CMessagePanel>(kRandomEventNotice), nullptr)
        << "the host's player was shown the guest's event";
    StopGame();

    ASSERT_TRUE(StartGame(*m_client));
    FollowHost();
    CEventPanel* event = PanelOfType<CEventPanel>(kRandomEventNotice);
    ASSERT_NE(event, nullptr) << "the guest's player was not shown the event";
    const std::string name = g_textDatabase.GetText("EVENTNAME" + std::to_string(kGiftEvent));
    ASSERT_NE(AllText(*event).find(name), std::string::npos) << AllText(*event);

    // The event's panel the only notice, topmost, and its History pressed.
    for (CPopupWindow* window : Popups())
        if (dynamic_cast<CMessagePanel*>(window) && window != event) {
            popups.Remove(window);
            delete window;
        }
    popups.Add(event);
    ASSERT_NE(event->HistoryButton(), nullptr);
    const CTextButton& history = *event->HistoryButton();
    screen.Click(history.x + history.GetWidth() / 2, history.y + history.GetHeight() / 2);

    auto* page = Top<CNoticePanel>();
    ASSERT_NE(page, nullptr) << "History opened nothing";
    EXPECT_EQ(page->messageType, kHistoryNotice);
    EXPECT_EQ(event->GetHistoryPopup(), page);
    EXPECT_EQ(BlockText(*page, 0), g_textDatabase.GetText("RANEVENTHIST_HEADER"));
    const std::string told = BlockText(*page, 2);
    EXPECT_NE(told.find(name), std::string::npos) << told;
    EXPECT_NE(told.find(g_textDatabase.GetText("EVENTHIST" + std::to_string(kGiftEvent))),
              std::string::npos)
        << told;
    g_screen->Fill(0);
    popups.Draw(0);
    screen.CheckGolden("guest_event_history", page->x, page->y, page->x + page->width,
                       page->y + page->height);
}

} // namespace
