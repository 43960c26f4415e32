// The event window over the demo scenario with the real main screen: the
// country's answered events as lines, the panel of a clicked event with a
// button for each of its first two choices, one request per choice (a
// second click finds the panel closed) and a line whose event has gone.
#include <map>
#include <string>
#include <vector>

#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "windows/economy/EventWindow.h"

namespace screentest {
namespace {

// The number under which the screen keeps this window: SetUp fetches it with GetInfoWindow, and
// Open shows it and compares it with activeWindow.
constexpr int32_t kEventWindow = 20;

// The events that exist for the window, keyed by id number. It stands at file level because the
// findEvent hook captures nothing; a test makes an event vanish by erasing its entry.
std::map<uint32_t, EventView> g_events;

class EventWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CEventWindow*>(screen->GetInfoWindow(kEventWindow));
        ASSERT_NE(window, nullptr);
        // The real hooks are kept before findEvent is replaced, so that TearDown can put them back
        // for later tests.
        m_hooks = g_eventWindowEvents;
        // An id of another type or a number not in g_events gives false and leaves the view
        // untouched.
        g_eventWindowEvents.findEvent = [](const ObjectId& id, EventView& view) {
            const auto found = g_events.find(id.number);
            if (id.type != kEntityIdType || found == g_events.end())
                return false;
            view = found->second;
            return true;
        };
        // The map outlives each test, so entries left or erased by an earlier one must not carry
        // over.
        g_events.clear();
        const auto add = [](uint32_t number, bool answered, std::string name,
                            std::vector<EventChoice> choices) {
            g_events[number] = EventView{answered, std::move(name),
                                         "The estates meet in the great hall and the "
                                         "envoys wait for an answer.",
                                         std::move(choices)};
        };
        add(12, true, "Scandal at Court", {});
        add(13, false, "Not answered", {});
        add(46, true, "Treasure Found", {{"Keep it", 460}});
        add(47, true, "Madness of the King", {{"Regency", 471}, {"Wait", 472}, {"Pray", 473}});
        // 99 is archived but has no entry in g_events, and 13 is unanswered. The remaining lines
        // are therefore 0 for event 12, 1 for event 46 and 2 for event 47.
        for (uint32_t number : {12u, 13u, 99u, 46u, 47u})
            screen->ArchiveGameEvent(ObjectId(kEntityIdType, number), CDate(1, 1, 1500));
    }
    void TearDown() override {
        g_eventWindowEvents = m_hooks;
        MainScreenTest::TearDown();
    }

    void Open() {
        screen->ShowInfoWindow(kEventWindow);
        ASSERT_EQ(screen->activeWindow, kEventWindow);
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < window->eventList->GetLineCount(); ++i)
            lines.push_back(
                dynamic_cast<CTextLabel*>(window->eventList->GetLine(i))->GetFullText());
        return lines;
    }

    // Clicks the list's line (a frame first, so the lines have their places).
    void ClickLine(size_t index) {
        harness.Frame();
        CTextItem* line = window->eventList->GetLine(index);
        harness.Click(line->x + 8, line->y + line->GetHeight() / 2);
    }
    void ClickButton(CTextButton& button) {
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }
    // Picks the execute requests out of everything posted, in posting order, and returns copies.
    std::vector<uitest::RecordedMessage> EventRequests() const {
        std::vector<uitest::RecordedMessage> out;
        for (const uitest::RecordedMessage& message : harness.Posted())
            if (message.type == EVT_EXECUTE_EVENT)
                out.push_back(message);
        return out;
    }

    CEventWindow* window = nullptr;
    EventWindowHooks m_hooks;
};

TEST_F(EventWindowTest, OnlyAnsweredEventsThatStillExistAreListed) {
    Open();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"%777Scandal at Court", "%777Treasure Found",
                                                 "%777Madness of the King"}));
    EXPECT_EQ(window->descriptionArea, nullptr);
}

TEST_F(EventWindowTest, ThePanelHasAButtonForEachOfTheFirstTwoChoices) {
    Open();
    // The panel is as wide as the window and adjoins its right side, so its right edge lies two
    // widths from the window's x: x 0 and width 200 would give 400.
    const int32_t right = window->x + 2 * window->GetWidth();
    const int32_t bottom = window->y + window->GetHeight();
    ClickLine(0); // no choices
    ASSERT_NE(window->descriptionArea, nullptr);
    EXPECT_EQ(window->firstChoiceButton, nullptr);
    EXPECT_EQ(window->secondChoiceButton, nullptr);

    ClickLine(1); // one choice: at the panel's bottom right
    ASSERT_NE(window->firstChoiceButton, nullptr);
    EXPECT_EQ(window->secondChoiceButton, nullptr);
    EXPECT_EQ(window->firstChoiceButton->x + window->firstChoiceButton->GetWidth(), right);
    EXPECT_EQ(window->firstChoiceButton->y + window->firstChoiceButton->GetHeight(), bottom);
    EXPECT_EQ(window->firstChoiceId, ObjectId(kEntityIdType, 460));

    ClickLine(2); // three choices: two buttons
    ASSERT_NE(window->secondChoiceButton, nullptr);
    // The second choice starts at the panel's left edge, which is the window's right edge. Event
    // 47's third choice, 473, gets no button.
    EXPECT_EQ(window->secondChoiceButton->x, window->x + window->GetWidth());
    EXPECT_EQ(window->firstChoiceId, ObjectId(kEntityIdType, 471));
    EXPECT_EQ(window->secondChoiceId, ObjectId(kEntityIdType, 472));
}

TEST_F(EventWindowTest, AChoiceSendsOneRequestAndClosesThePanel) {
    Open();
    ClickLine(2);
    ASSERT_NE(window->secondChoiceButton, nullptr);
    // The position is copied now because the first click closes the panel and leaves
    // secondChoiceButton null, so the second click could not read it.
    const int32_t bx = window->secondChoiceButton->x + 4;
    const int32_t by = window->secondChoiceButton->y + 4;
    harness.Click(bx, by);
    harness.Click(bx, by); // the double click's second half
    const auto requests = EventRequests();
    // This must stop the test on failure, since requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    const COVEventData request(requests[0].bytes.data(), requests[0].bytes.size());
    // The event field carries the id of the choice, 472, not that of event 47 which offered it.
    EXPECT_EQ(request.Get(ExecuteEventPayload::kEvent), ObjectId(kEntityIdType, 472));
    EXPECT_EQ(request.Get(ExecuteEventPayload::kSubject), screen->GetId());
    // To the game server, which hands the choice to its event on the host.
    EXPECT_EQ(request.GetReceiver(), g_serverId);
    EXPECT_EQ(window->descriptionArea, nullptr);
    EXPECT_EQ(window->secondChoiceButton, nullptr);
}

TEST_F(EventWindowTest, ALineWhoseEventHasGoneEmptiesThePanel) {
    Open();
    // A panel is opened first, so that the null checks below show it was closed by the second
    // click.
    ClickLine(1);
    ASSERT_NE(window->descriptionArea, nullptr);
    g_events.erase(12);
    ClickLine(0);
    EXPECT_EQ(window->descriptionArea, nullptr);
    EXPECT_EQ(window->panel, nullptr);
}

TEST_F(EventWindowTest, ItLooksRight) {
    harness.Fill(0);
    Open();
    ClickLine(2);
    screen->DrawScreen(0);
    harness.CheckGolden("event_window", 0, 103, 448, 447);
}

} // namespace
} // namespace screentest
