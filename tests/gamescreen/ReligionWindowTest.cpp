// The religion window over the demo scenario with the real main screen: the
// radio rows by the conversions the country may make, the tolerance rows
// with one row for both Muslim faiths, the tolerances sent at Hide as
// truncated signed bytes (none after a change of religion while open), the
// sliders kept at a sum of zero, the conversion through the confirmation,
// and the knobs' states kept in the screen's saved slots.
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/TextButton.h"
#include "windows/economy/ReligionWindow.h"
#include "world/Globals.h"

namespace screentest {
namespace {

constexpr int32_t kReligionWindow = 25;
constexpr uint32_t kCatholic = 3;

class ReligionWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CReligionWindow*>(screen->GetInfoWindow(kReligionWindow));
        ASSERT_NE(window, nullptr);
        g_globals.eventFlags.fill(false);
        g_fantasyMode = 0;
        screen->m_religion.stateReligion = kCatholic;
        for (uint32_t r = 0; r < 8; ++r)
            screen->m_religion.tolerance[r] = 0.0f;
    }

    void Open() {
        screen->ShowInfoWindow(kReligionWindow);
        ASSERT_EQ(screen->activeWindow, kReligionWindow);
    }

    std::vector<int32_t> RadioIds() const {
        std::vector<int32_t> ids;
        for (CRadioButton* button : window->m_religionRadio->Buttons())
            ids.push_back(button->commandId);
        return ids;
    }

    CReligionWindow* window = nullptr;
};

TEST_F(ReligionWindowTest, TheRadioRowsAreTheConversionsAllowed) {
    struct Case {
        bool flag1, flag3;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {false, false, {3}},
        {true, false, {3, 0}},
        {false, true, {3, 2}},
        {true, true, {3, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag1 << c.flag3);
        screen->ShowInfoWindow(0);
        g_globals.eventFlags[1] = c.flag1;
        g_globals.eventFlags[3] = c.flag3;
        Open();
        EXPECT_EQ(RadioIds(), c.ids);
        EXPECT_EQ(window->m_religionRadio->selectedId, kCatholic);
    }
}

TEST_F(ReligionWindowTest, OneMuslimRowForBothAndTheValuesSentTruncated) {
    Open();
    const size_t rows = window->m_sliderGroup.sliders.size();
    // The state religion's row and the others available: SHIITE never
    // shows for a Catholic country, SUNNI's row stands for both.
    for (CSlider* slider : window->m_sliderGroup.sliders)
        EXPECT_NE(slider, window->m_toleranceSliders[6].get());
    EXPECT_GE(rows, 2u);
    g_scheduler.Clear();
    window->m_toleranceSliders[5]->SetValue(3.7f);
    window->m_toleranceSliders[4]->SetValue(-3.7f);
    window->m_toleranceSliders[3]->SetValue(9.99f);
    window->m_toleranceSliders[6]->SetValue(-8.0f); // hidden: replaced by SUNNI's
    screen->ShowInfoWindow(0);
    const auto& taken = screen->m_religion.tolerance;
    EXPECT_FLOAT_EQ(taken[5], 3.0f);
    EXPECT_FLOAT_EQ(taken[6], 3.0f) << "SHIITE takes SUNNI's value";
    EXPECT_FLOAT_EQ(taken[4], -3.0f);
    EXPECT_FLOAT_EQ(taken[3], 9.0f);
}

// A country holding tolerances beyond the sliders' range (a hand-edited
// save) shows them at the range's ends and sends them so, still summing
// to 0.
TEST_F(ReligionWindowTest, TolerancesBeyondTheRangeAreShownAndSentAtItsEnds) {
    screen->m_religion.tolerance[3] = 15.0f;
    screen->m_religion.tolerance[5] = -15.0f;
    Open();
    EXPECT_FLOAT_EQ(window->m_toleranceSliders[3]->value, 10.0f);
    EXPECT_FLOAT_EQ(window->m_toleranceSliders[5]->value, -10.0f);
    harness.Frame();
    float sum = 0.0f;
    for (CSlider* slider : window->m_sliderGroup.sliders)
        sum += slider->value;
    EXPECT_NEAR(sum, 0.0f, 1e-3f);
    g_scheduler.Clear();
    screen->ShowInfoWindow(0);
    const auto& taken = screen->m_religion.tolerance;
    EXPECT_FLOAT_EQ(taken[3], 10.0f);
    EXPECT_FLOAT_EQ(taken[5], -10.0f);
    EXPECT_FLOAT_EQ(taken[6], -10.0f);
}

TEST_F(ReligionWindowTest, AMuslimCountryCopiesProtestantToReformed) {
    screen->m_religion.stateReligion = 5;
    Open();
    g_scheduler.Clear();
    window->m_toleranceSliders[0]->SetValue(-2.5f);
    window->m_toleranceSliders[1]->SetValue(7.0f);
    screen->ShowInfoWindow(0);
    EXPECT_FLOAT_EQ(screen->m_religion.tolerance[0], -2.0f);
    EXPECT_FLOAT_EQ(screen->m_religion.tolerance[1], -2.0f);
}

TEST_F(ReligionWindowTest, AReligionChangedWhileOpenSendsNoTolerances) {
    Open();
    g_scheduler.Clear();
    window->m_toleranceSliders[5]->SetValue(4.0f);
    screen->m_religion.stateReligion = 0;
    screen->ShowInfoWindow(0);
    EXPECT_FLOAT_EQ(screen->m_religion.tolerance[5], 0.0f);
}

TEST_F(ReligionWindowTest, ARefreshBeforeTheGameAnswersKeepsThePlayersTolerances) {
    Open();
    window->m_toleranceSliders[5]->SetValue(4.0f);
    window->m_toleranceSliders[4]->SetValue(-4.0f);
    // The game has not taken the values yet (as on a client): the country
    // keeps the old ones through the refresh.
    const auto before = screen->m_religion.tolerance;
    CReligionWindow* shown = window;
    window->Hide();
    screen->m_religion.tolerance = before;
    shown->Show();
    EXPECT_FLOAT_EQ(window->m_toleranceSliders[5]->value, 4.0f);
    EXPECT_FLOAT_EQ(window->m_toleranceSliders[4]->value, -4.0f);
    // Once the country shows other values, the window reads them.
    window->Hide();
    screen->m_religion.tolerance[5] = 1.0f;
    screen->m_religion.tolerance[4] = -1.0f;
    window->Show();
    EXPECT_FLOAT_EQ(window->m_toleranceSliders[5]->value, 1.0f);
    EXPECT_FLOAT_EQ(window->m_toleranceSliders[4]->value, -1.0f);
    screen->ShowInfoWindow(0);
}

TEST_F(ReligionWindowTest, ConversionsFollowReligionFlagsAndSetting) {
    struct Case {
        uint32_t from;
        std::vector<uint32_t> flags;
        bool fantasy;
        std::vector<uint32_t> allowed; // besides the own religion
    };
    const Case cases[] = {
        {0, {}, false, {3}},        {0, {2}, false, {1, 3}}, {1, {}, false, {0}},
        {2, {}, false, {3}},        {2, {4}, false, {}},     {3, {}, false, {}},
        {3, {1, 3}, false, {0, 2}}, {3, {}, true, {0, 7}},   {4, {}, false, {}},
        {4, {}, true, {3, 7}},      {5, {}, true, {6, 7}},   {6, {}, true, {5, 7}},
        {7, {}, true, {4, 5}},      {7, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " fantasy " << c.fantasy);
        g_globals.eventFlags.fill(false);
        for (uint32_t flag : c.flags)
            g_globals.eventFlags[flag] = true;
        g_fantasyMode = c.fantasy ? 1 : 0;
        screen->m_religion.stateReligion = c.from;
        std::vector<uint32_t> allowed;
        for (uint32_t to = 0; to < 8; ++to)
            if (to != c.from && screen->CanConvertTo(to))
                allowed.push_back(to);
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_TRUE(screen->CanConvertTo(c.from));
    }
    // A religion code out of range converts nowhere.
    screen->m_religion.stateReligion = 9;
    EXPECT_FALSE(screen->CanConvertTo(3));
    g_fantasyMode = 0;
}

TEST_F(ReligionWindowTest, TheShownTolerancesKeepASumOfZero) {
    Open();
    std::vector<CSlider*>& shown = window->m_sliderGroup.sliders;
    ASSERT_GE(shown.size(), 3u);
    // All at 0 as Show left them (each marked changed).
    for (CSlider* slider : shown) {
        slider->value = 0.0f;
        slider->changed = 1;
        slider->SetPosition(slider->x, slider->y);
    }
    // The player drags the first shown knob to the right.
    CSliderKnob& knob = shown[0]->Knob();
    const int32_t kx = knob.x + knob.GetWidth() / 2;
    const int32_t ky = knob.y + knob.GetHeight() / 2;
    harness.Press(kx, ky);
    harness.Held(kx + 10, ky);
    harness.Release(kx + 10, ky);
    const float raised = shown[0]->value;
    ASSERT_GT(raised, 0.5f);
    const float others = -raised / static_cast<float>(shown.size() - 1);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i]->value, others, 1e-3f) << i;
    const float sum = std::accumulate(shown.begin(), shown.end(), 0.0f,
                                      [](float s, CSlider* slider) { return s + slider->value; });
    EXPECT_NEAR(sum, 0.0f, 1e-3f);
}

TEST_F(ReligionWindowTest, ConvertingAsksFirstAndIsGreyForTheOwnReligion) {
    g_globals.eventFlags[1] = true;
    Open();
    CTextButton& convert = *window->m_convertButton;
    auto clickConvert = [&] {
        harness.Click(convert.x + convert.GetWidth() / 2, convert.y + convert.GetHeight() / 2);
    };
    screen->newReligion = -1;
    clickConvert();
    EXPECT_EQ(screen->newReligion, -1) << "no conversion to the own religion";
    EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
    window->m_religionRadio->Select(0);
    clickConvert();
    EXPECT_EQ(screen->newReligion, 0);
    EXPECT_NE(screen->GetConfirmDialog(), nullptr) << "the confirmation is asked";
}

TEST_F(ReligionWindowTest, TheKnobsKeepTheirStatesInTheSavedSlots) {
    CButton& saved = screen->religionWindow.controls[4].button;
    saved.Press();
    Open();
    EXPECT_TRUE(window->m_toleranceSliders[4]->Knob().IsPressed());
    EXPECT_FALSE(window->m_toleranceSliders[3]->Knob().IsPressed());
    window->m_toleranceSliders[4]->Knob().Release();
    window->m_toleranceSliders[3]->Knob().Press();
    screen->ShowInfoWindow(0);
    EXPECT_FALSE(saved.IsPressed());
    EXPECT_TRUE(screen->religionWindow.controls[3].button.IsPressed());
}

TEST_F(ReligionWindowTest, TheMapShowsReligionsWhileOpen) {
    g_mapMode = 1;
    const size_t depth = screen->GetMapModeDepth();
    Open();
    EXPECT_EQ(g_mapMode, 7);
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    screen->ShowInfoWindow(0);
    EXPECT_EQ(g_mapMode, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), depth);
}

TEST_F(ReligionWindowTest, ItLooksRight) {
    g_globals.eventFlags[1] = true;
    screen->m_religion.tolerance[3] = 3.0f;
    screen->m_religion.tolerance[0] = -3.0f;
    harness.Fill(0);
    Open();
    screen->DrawScreen(0);
    harness.CheckGolden("religion_window", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
