// The land and naval technology windows over the demo scenario with the real
// main screen: the slider set from the country's maintenance and held to its
// range, one maintenance request at every Hide with the arm's own value in
// its place, the player's choice kept over a refresh the game has not
// answered yet, the research line and the upkeep preview.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "country/economy/Technology.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Slider.h"
#include "windows/economy/TechWindow.h"

namespace screentest {
namespace {

constexpr int32_t kLandWindow = 23;
constexpr int32_t kNavalWindow = 24;

template <class T> T Read(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A maintenance request as queued: the country, then land and naval.
struct Request {
    uint32_t country;
    float land;
    float naval;
};

class TechWindowTest : public MainScreenTest {
protected:
    CTechWindow* Window(int32_t id) {
        auto* window = dynamic_cast<CTechWindow*>(screen->GetInfoWindow(id));
        EXPECT_NE(window, nullptr);
        return window;
    }

    CTechWindow* Open(int32_t id) {
        screen->ShowInfoWindow(id);
        EXPECT_EQ(screen->activeWindow, id);
        return Window(id);
    }

    std::vector<Request> Requests() const {
        std::vector<Request> out;
        for (const uitest::RecordedMessage& message : harness.Posted())
            if (message.type == EVT_REQUEST_SET_MAINTENANCE)
                out.push_back({Read<uint32_t>(message.bytes, 20),
                               std::bit_cast<float>(Read<uint32_t>(message.bytes, 24)),
                               std::bit_cast<float>(Read<uint32_t>(message.bytes, 28))});
        return out;
    }
};

TEST_F(TechWindowTest, TheSliderShowsTheMaintenanceHeldToItsRange) {
    struct Case {
        float maintenance;
        float shown;
    };
    const Case cases[] = {
        {0.75f, 0.75f},
        {0.3f, 0.5f},
        {1.2f, 1.0f},
        {0.5f, 0.5f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (int32_t id : {kLandWindow, kNavalWindow})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << id << " " << c.maintenance);
            screen->ShowInfoWindow(0);
            screen->m_landMaintenance = screen->m_navalMaintenance = 0.9f;
            // Each arm reads only its own value.
            (id == kLandWindow ? screen->m_landMaintenance : screen->m_navalMaintenance) =
                c.maintenance;
            CTechWindow* window = Open(id);
            EXPECT_FLOAT_EQ(window->slider->value, c.shown);
            EXPECT_TRUE(window->slider->changed);
        }
}

TEST_F(TechWindowTest, EveryHideSendsOneRequestWithTheArmsValueInItsPlace) {
    screen->m_landMaintenance = 0.8f;
    screen->m_navalMaintenance = 0.7f;
    struct Case {
        int32_t id;
        float moveTo; // 0: not moved
        Request expected;
    };
    const Case cases[] = {
        {kLandWindow, 0.0f, {0, 0.8f, 0.7f}},
        {kLandWindow, 0.6f, {0, 0.6f, 0.7f}},
        {kNavalWindow, 0.0f, {0, 0.8f, 0.7f}},
        {kNavalWindow, 0.95f, {0, 0.8f, 0.95f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.moveTo);
        g_scheduler.Clear();
        CTechWindow* window = Open(c.id);
        if (c.moveTo > 0.0f)
            window->slider->SetValue(c.moveTo);
        EXPECT_TRUE(Requests().empty()) << "nothing before the window is put away";
        screen->ShowInfoWindow(0);
        const std::vector<Request> sent = Requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].country, m_player);
        EXPECT_FLOAT_EQ(sent[0].land, c.expected.land);
        EXPECT_FLOAT_EQ(sent[0].naval, c.expected.naval);
        // The country changes only when the game takes the request.
        EXPECT_FLOAT_EQ(screen->m_landMaintenance, 0.8f);
        EXPECT_FLOAT_EQ(screen->m_navalMaintenance, 0.7f);
    }
}

TEST_F(TechWindowTest, ARefreshBeforeTheGameAnswersKeepsThePlayersChoice) {
    for (int32_t id : {kLandWindow, kNavalWindow}) {
        SCOPED_TRACE(id);
        screen->ShowInfoWindow(0);
        screen->m_landMaintenance = screen->m_navalMaintenance = 1.0f;
        CTechWindow* window = Open(id);
        window->slider->SetValue(0.6f);
        g_scheduler.Clear();
        // Shown again while active (as the month's refresh does): the value
        // goes out, the country still holds the old one.
        screen->RefreshInfoWindow();
        EXPECT_FLOAT_EQ(window->slider->value, 0.6f);
        // The next Hide sends the choice again, not the old value.
        screen->ShowInfoWindow(0);
        const std::vector<Request> sent = Requests();
        ASSERT_EQ(sent.size(), 2u);
        const float mine = id == kLandWindow ? sent[1].land : sent[1].naval;
        EXPECT_FLOAT_EQ(mine, 0.6f);
        // Once the game has taken a value, the window reads the country.
        (id == kLandWindow ? screen->m_landMaintenance : screen->m_navalMaintenance) = 0.7f;
        EXPECT_FLOAT_EQ(Open(id)->slider->value, 0.7f);
    }
}

TEST_F(TechWindowTest, TheResearchLineAndTheUpkeepFollowTrackAndSlider) {
    Technology& land = screen->GetLandTech();
    land.SetLevel(0);
    CTechWindow* window = Open(kLandWindow);
    ASSERT_TRUE(land.CanAdvance());
    const std::string value = std::to_string(land.GetValue());
    EXPECT_EQ(window->ResearchLine(),
              "(" + value + "$ / " + std::to_string(land.GetNextLevelCost()) + "$)");
    land.SetLevel(land.GetHighestLevel());
    EXPECT_FALSE(land.CanAdvance());
    EXPECT_EQ(window->ResearchLine(), "---");

    // The upkeep at the slider's setting: half the maintenance, half the
    // upkeep.
    screen->m_landMaintenance = 1.0f;
    AddArmy(kCapital, 5000.0f);
    window = Open(kLandWindow);
    const float full = window->UpkeepPreview();
    ASSERT_GT(full, 0.0f);
    window->slider->SetValue(0.5f);
    EXPECT_NEAR(window->UpkeepPreview(), full * 0.5f, full * 1e-4f);
    // No maintenance at all: a figure, not infinity.
    screen->m_landMaintenance = 0.0f;
    EXPECT_TRUE(std::isfinite(window->UpkeepPreview()));
}

TEST_F(TechWindowTest, TheCloseButtonAndEscReturnToTheEmptyPanel) {
    CTechWindow* window = Open(kNavalWindow);
    const int32_t cx = window->closeButton->x + window->closeButton->GetWidth() / 2;
    const int32_t cy = window->closeButton->y + window->closeButton->GetHeight() / 2;
    EXPECT_EQ(cy - window->closeButton->GetHeight() / 2, 103 + 319);
    harness.Click(cx, cy);
    EXPECT_EQ(screen->activeWindow, 0);
    Open(kLandWindow);
    harness.Key(14);
    EXPECT_EQ(screen->activeWindow, 0);
}

TEST_F(TechWindowTest, TheWindowsLookRight) {
    screen->m_landMaintenance = 0.75f;
    AddArmy(kCapital, 3000.0f);
    harness.Fill(0);
    Open(kLandWindow);
    screen->DrawScreen(0);
    harness.CheckGolden("land_tech_window", 0, 103, 224, 447);
    harness.Fill(0);
    Open(kNavalWindow);
    screen->DrawScreen(0);
    harness.CheckGolden("naval_tech_window", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
