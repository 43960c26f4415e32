// The treasury window over the demo scenario with the real main screen:
// the six sliders kept at 100, the division sent once when the window goes,
// the boosts, the loan and the war tax with their buttons and tooltips, the
// forecasts and bars of the five tracks, closing, a monthly refresh that
// keeps the player's working values, the knobs kept in a saved game, and
// how the window looks.
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "country/economy/Technology.h"
#include "data/DataTree.h"
#include "data/TokenFile.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "tests/TestSupport.h"
#include "tests/gamescreen/CommandsTestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/InterfaceSection.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/Slider.h"
#include "windows/economy/TreasuryWindow.h"

namespace screentest {
namespace {

// The window id for GetInfoWindow and ShowInfoWindow, also compared with activeWindow.
constexpr int32_t kTreasury = 13;

// The fixture sets known shares and money, and its helpers drive the sliders with real mouse
// input. Opening copies the country's shares into the sliders, frames balance them, and hiding the
// window sends the result, which Requests then reads back.
class TreasuryWindowTest : public MainScreenTest {
public:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CTreasuryWindow*>(screen->GetInfoWindow(kTreasury));
        ASSERT_NE(window, nullptr);
        // The shares add up to 1, so the sliders open at 100 in total and no balancing disturbs
        // the start of a case.
        SetShares(0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f);
        // With an income of 100, a slider's percentage is also its amount of money, which keeps
        // the expected figures easy to follow.
        screen->m_monthlyTaxIncome = 100.0f;
        screen->m_treasury = 1000.0f;
    }

    // Land, naval, stability, trade, production, treasury.
    void SetShares(float land, float naval, float stability, float trade, float production,
                   float treasury) {
        // Shares are fractions from 0 to 1, while the sliders show percent. The parameters follow
        // the order of the slider rows, which is not the order of the values in the request.
        screen->m_landShare = land;
        screen->m_navalShare = naval;
        screen->m_stabilityShare = stability;
        screen->m_teShare = trade;
        screen->m_peShare = production;
        screen->m_treasuryShare = treasury;
    }

    void Open() {
        screen->ShowInfoWindow(kTreasury);
        ASSERT_EQ(screen->activeWindow, kTreasury);
        // The first frame places and refreshes the buttons.
        harness.Frame();
    }

    // Returns the six values by row: land, naval, stability, trade, production, treasury. Expected
    // lists in the tests use the same order.
    std::vector<float> Values() const {
        std::vector<float> out;
        for (int32_t row = 0; row < CTreasuryWindow::kRows; ++row)
            out.push_back(window->Slider(row).value);
        return out;
    }
    float Sum() const {
        float sum = 0.0f;
        for (float value : Values())
            sum += value;
        return sum;
    }

    // The player drags the row's knob to the value and lets it go.
    void Drag(int32_t row, float value) {
        // One pixel along the slider is one percent, so the value is added directly to the
        // slider's x: 60 means 60 pixels from its left end. A fraction in the value is cut off.
        CSlider& slider = window->Slider(row);
        CSliderKnob& knob = slider.Knob();
        const int32_t knobX = knob.x + knob.GetWidth() / 2;
        const int32_t knobY = knob.y + knob.GetHeight() / 2;
        harness.Press(knobX, knobY);
        // If the press missed the knob, the later moves would do nothing and the case would fail
        // far from the cause.
        ASSERT_TRUE(knob.IsPressed());
        // The move is sent with the button held before the release, at the same spot, so letting
        // go does not shift the value again.
        harness.Held(slider.x + static_cast<int32_t>(value), knobY);
        harness.Release(slider.x + static_cast<int32_t>(value), knobY);
    }

    // The messages of the type the screen posted or sent.
    size_t Count(uint32_t type) {
        size_t n = 0;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                n += message.type == type ? 1 : 0;
        return n;
    }

    static std::string Text(const char* key) { return g_textDatabase.GetText(key); }

    // A click on an interface button as the game frame hands it the input.
    void ClickButton(CInterfaceButton& button) {
        // Input goes straight to the button for this one click, and the screen's handler is
        // installed again afterwards. Without the last step, later clicks and keys of the test
        // would still reach the button alone.
        harness.SetTarget(button);
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
        harness.SetTarget([](COVEvent& event) { return g_mainScreen->HandleMessage(event); });
    }

    void ExpectValues(const std::vector<float>& expected) const {
        const std::vector<float> values = Values();
        // The sizes are asserted first, because the loop indexes both lists. The small tolerance
        // absorbs rounding from the balancing.
        ASSERT_EQ(values.size(), expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], expected[i], 1e-3f) << "row " << i;
    }

    // The recorded requests of the type, as payloads.
    std::vector<COVEventData> Requests(uint32_t type) {
        // Joins what the recorder caught with the harness's posted and sent messages, recorder
        // first. The total runs over the whole test, so repeated sends are judged against an
        // earlier size.
        std::vector<COVEventData> out;
        for (const RecordedRequest& request : recorder.requests)
            if (request.type == type)
                out.emplace_back(request.bytes.data(), request.bytes.size());
        // The payloads are built from bytes held by the recorder and by m_kept. Clearing m_kept
        // here means that results of an earlier call must not be read after a new one.
        m_kept.clear();
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                if (message.type == type)
                    m_kept.push_back(message.bytes);
        for (const std::vector<uint8_t>& bytes : m_kept)
            out.emplace_back(bytes.data(), bytes.size());
        return out;
    }

    // Lives as long as the fixture, so requests made at any point of a test, including while a
    // window closes, can be read by Requests.
    RequestRecorder recorder;

    // A point of the window's band of a row (relative y).
    int32_t BandY(int32_t dy) const { return window->y + dy; }

    // Borrowed from the screen and looked up for each test, so it is not deleted here.
    CTreasuryWindow* window = nullptr;

private:
    std::vector<std::vector<uint8_t>> m_kept;
};

// ---------------------------------------------------------------------------
// The sliders

TEST_F(TreasuryWindowTest, ShowLoadsTheSharesAndADragMovesTheOthersToKeep100) {
    Open();
    EXPECT_EQ(Values(), (std::vector<float>{50, 10, 10, 10, 10, 10}));
    EXPECT_STREQ(screen->caption2, Text("HEAD_BUD").c_str());

    // Land gains 10, and the five others pay for it evenly with 2 each, going from 10 to 8.
    Drag(0, 60.0f);
    ExpectValues({60, 8, 8, 8, 8, 8});
    // A slider at 0 gives nothing; the rest follows on the next events.
    Drag(3, 0.0f);
    // The balance may take several events to settle once a slider has reached 0, so the sum is
    // checked only after ten frames.
    for (int i = 0; i < 10; ++i)
        harness.Frame();
    EXPECT_NEAR(Sum(), 100.0f, 1e-3f);
}

TEST_F(TreasuryWindowTest, SharesThatDoNotAddUpAreBalancedAtTheFirstEvents) {
    struct Case {
        const char* what;
        float shares[6];
    };
    // The sums are 0.5, 5.4 and 0, and the last row has no usable sum at all. A slider at 0 and a
    // total of 0 matter because balancing in proportion would have nothing to work with.
    const Case cases[] = {
        {"too little", {0.1f, 0.1f, 0.0f, 0.1f, 0.1f, 0.1f}},
        {"too much", {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}},
        {"nothing at all", {0, 0, 0, 0, 0, 0}},
        {"not numbers", {NAN, INFINITY, 0.2f, 0.2f, 0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetShares(c.shares[0], c.shares[1], c.shares[2], c.shares[3], c.shares[4], c.shares[5]);
        // Closing comes after the new shares are set and before Open, because the window reads the
        // country only when it is opened afresh. While open it keeps its own values.
        screen->ShowInfoWindow(0);
        Open();
        for (int i = 0; i < 20; ++i)
            harness.Frame();
        // A NaN left in any slider would fail here as well, since no comparison with NaN holds.
        EXPECT_NEAR(Sum(), 100.0f, 1e-3f);
        for (float value : Values()) {
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 100.0f);
        }
    }
}

TEST_F(TreasuryWindowTest, ALockedSliderStaysAndTheOnlyFreeOneTakesTheRest) {
    Open();
    // Lock rows 1 to 4 with a double click on their knobs.
    for (int32_t row = 1; row <= 4; ++row) {
        CSliderKnob& knob = window->Slider(row).Knob();
        harness.DoubleClick(knob.x + knob.GetWidth() / 2, knob.y + knob.GetHeight() / 2);
        ASSERT_TRUE(window->Slider(row).IsLocked()) << row;
    }
    // Land gives up 50 - 30 = 20. Rows 1 to 4 are locked at 10, so the treasury row takes it whole
    // and goes from 10 to 30.
    Drag(0, 30.0f);
    harness.Frame();
    ExpectValues({30, 10, 10, 10, 10, 30});
}

// ---------------------------------------------------------------------------
// Sending

TEST_F(TreasuryWindowTest, HideSendsOneDivisionInTheReceiversOrder) {
    // The shares are mostly different from each other, so values put in the wrong place of the
    // request would be noticed.
    SetShares(0.3f, 0.2f, 0.1f, 0.15f, 0.05f, 0.2f);
    Open();
    harness.Frame();
    EXPECT_TRUE(Requests(EVT_REQUEST_INVESTMENT_CHANGE).empty()) << "nothing while open";
    Drag(5, 30.0f);
    for (int i = 0; i < 5; ++i)
        harness.Frame();
    // The values are copied while the window is open, since closing it is what sends them.
    const std::vector<float> shown = Values();
    screen->ShowInfoWindow(0);

    const auto sent = Requests(EVT_REQUEST_INVESTMENT_CHANGE);
    ASSERT_EQ(sent.size(), 1u);
    // Naval, land, trade, production, stability, treasury after the
    // country, as floats.
    const size_t order[6] = {1, 0, 3, 4, 2, 5};
    EXPECT_EQ(sent[0].Get(InvestmentChangePayload::kCountry), m_player);
    float sum = 0.0f;
    for (size_t i = 0; i < 6; ++i) {
        // The request carries each float as its bit pattern in an integer field. A plain
        // conversion would turn the pattern into a huge number instead of the share.
        const float value = std::bit_cast<float>(sent[0].Get(InvestmentChangePayload::kValues[i]));
        // Sliders hold percent and the request holds fractions, so 30 on screen must arrive as
        // 0.3.
        EXPECT_FLOAT_EQ(value, shown[order[i]] * 0.01f) << i;
        sum += value;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_EQ(sent[0].Size(), 48u);
}

TEST_F(TreasuryWindowTest, AMonthlyRefreshKeepsThePlayersWorkingValues) {
    Open();
    Drag(0, 70.0f);
    harness.Frame();
    const std::vector<float> chosen = Values();
    // On a client the host has not answered yet: the country keeps the old
    // shares when the month's refresh shows the window again.
    SetShares(0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f);
    // The refresh shows the window again while it is still active. It must not be taken for a
    // fresh opening, or the player's 70 would fall back to the country's 50.
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->activeWindow, kTreasury);
    ExpectValues(chosen);
    screen->ShowInfoWindow(0);
    const auto sent = Requests(EVT_REQUEST_INVESTMENT_CHANGE);
    // One request comes from the refresh and one from closing. Both have to carry the player's 0.7
    // for land.
    ASSERT_EQ(sent.size(), 2u);
    for (const COVEventData& request : sent)
        EXPECT_FLOAT_EQ(std::bit_cast<float>(request.Get(InvestmentChangePayload::kValues[1])),
                        0.7f);
    // Opened afresh it reads the country again.
    screen->ShowInfoWindow(kTreasury);
    // Closing ended the player's working values, so the next opening takes the country's 0.5
    // again.
    EXPECT_FLOAT_EQ(window->Slider(0).value, 50.0f);
}

TEST_F(TreasuryWindowTest, AFullStabilityTrackMovesItsSliderIntoTheTreasury) {
    SetShares(0.3f, 0.2f, 0.15f, 0.15f, 0.05f, 0.15f);
    Open();
    // At this level the stability track takes no more money, so the month's distribution has to
    // move its share elsewhere while the window is open.
    screen->m_technology.stability.level = 3;
    screen->m_income = 100.0f;
    screen->DistributeMonthlyIncome();
    EXPECT_FLOAT_EQ(screen->m_stabilityShare, 0.0f);
    // The 15 from stability joins the treasury's 15 and makes 30, while the other four rows stay.
    // The open sliders must follow the country here.
    ExpectValues({30.0f, 20.0f, 0.0f, 15.0f, 5.0f, 30.0f});
    // The division sent when the window goes keeps the month's move.
    screen->ShowInfoWindow(0);
    const auto sent = Requests(EVT_REQUEST_INVESTMENT_CHANGE);
    ASSERT_EQ(sent.size(), 1u);
    // Places 4 and 5 of the request are stability and treasury. Had the sliders kept the old
    // figures, closing would send 0.15 for each and undo the month's move.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(sent[0].Get(InvestmentChangePayload::kValues[4])), 0.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(sent[0].Get(InvestmentChangePayload::kValues[5])), 0.3f);
}

TEST_F(TreasuryWindowTest, BoostsAreOfferedWhenAllowedAndSendTheirKind) {
    struct Case {
        int32_t button;
        // A reference into the player's technology, so resetting the date in the loop changes the
        // real track and not a copy.
        Technology& track;
        uint32_t kind;
    };
    TechBase& tech = screen->m_technology;
    // Ties each button to its track and to the kind in the request. The kinds do not follow the
    // buttons: trade is 0, production 1, stability 2, land 3 and naval 4.
    const Case cases[] = {
        {27, tech.land, 3},  {28, tech.naval, 4}, {50, tech.stability, 2},
        {51, tech.trade, 0}, {52, tech.infra, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        screen->m_treasury = 1000.0f;
        // A default date clears any earlier boost of the track, so the button's state depends on
        // money alone.
        c.track.date = CDate();
        Open();
        CInterfaceButton* button = screen->buttons->Get(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->disabled, 0);
        const size_t before = Requests(EVT_REQ_BOOST_INVESTMENT).size();
        ClickButton(*button);
        const auto sent = Requests(EVT_REQ_BOOST_INVESTMENT);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_FLOAT_EQ(sent.back().Get(BoostInvestmentPayload::kAmount), 200.0f);
        EXPECT_EQ(sent.back().Get(BoostInvestmentPayload::kKind), c.kind);
        EXPECT_EQ(sent.back().Get(BoostInvestmentPayload::kCountry), m_player);

        // Too poor: greyed at the next frame, and a click sends nothing.
        screen->m_treasury = 199.0f;
        harness.Frame();
        EXPECT_EQ(button->disabled, 1);
        ClickButton(*button);
        EXPECT_EQ(Requests(EVT_REQ_BOOST_INVESTMENT).size(), before + 1);
        // Closed again so that the next round's Open starts from a newly shown window.
        screen->ShowInfoWindow(0);
    }
}

TEST_F(TreasuryWindowTest, LoanAndWarTaxSayWhyAndSend) {
    Open();
    CInterfaceButton* loan = screen->buttons->Get(CTreasuryWindow::kLoanButton);
    CInterfaceButton* tax = screen->buttons->Get(CTreasuryWindow::kWarTaxButton);
    ASSERT_NE(loan, nullptr);
    ASSERT_NE(tax, nullptr);
    ASSERT_EQ(loan->disabled, 0);
    EXPECT_EQ(loan->upper, FormatDataText(Text("TWR_TAKELOAN"),
                                          {static_cast<int32_t>(screen->GetLoanAmount())}));
    EXPECT_EQ(loan->lower, "");
    // At peace: no war tax.
    EXPECT_EQ(tax->disabled, 1);
    EXPECT_EQ(tax->upper, Text("TWR_WARTAX2"));
    screen->m_warTaxMonths = 3;
    harness.Frame();
    EXPECT_EQ(tax->upper, Text("TWR_WARTAX1"));

    ClickButton(*loan);
    const auto loans = Requests(EVT_REQ_GETLOAN);
    ASSERT_EQ(loans.size(), 1u);
    // The button is greyed at this point, so the command goes directly to the window. This checks
    // just which message command 55 sends.
    window->OnCommand(55);
    EXPECT_EQ(Count(EVT_EXCEPTIONAL_TAXES), 1u);
}

// ---------------------------------------------------------------------------
// Forecasts and bars

TEST_F(TreasuryWindowTest, ForecastsAreDatedOrSayWhyNot) {
    Technology& land = screen->m_technology.land;
    // With nothing invested the whole cost lies ahead, so the forecast depends on the monthly
    // figure alone.
    land.value = 0;
    Open();
    const int32_t cost = land.GetNextLevelCost();
    ASSERT_GT(cost, 0);
    const std::string next = land.GetNextLevelName();
    const std::string withoutFunds = FormatDataText(Text("TWRLANDBAD"), {next});

    // Money goes in: a date.
    const std::string dated = window->GetRolloverInfo(100, BandY(30));
    EXPECT_NE(dated, withoutFunds);
    // rfind with position 0 finds the name only at the very start of the text, so this is a
    // "begins with" check.
    EXPECT_EQ(dated.rfind(next, 0), 0u) << dated;

    // The monthly figure is the bonus + half the income (the slider at 50).
    const float bonus = static_cast<float>(screen->GetLandResearchBonus());
    struct Case {
        const char* what;
        float monthly;
    };
    // A rate of 0.001 still counts as no money. At 0.0015 there is money, but the date would lie
    // too far ahead, so the text is the same.
    const Case cases[] = {
        {"nothing", 0.0f},
        {"the floor", 0.001f},
        {"just over the floor: beyond the calendar", 0.0015f},
        {"a debt", -100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Solves monthly = bonus + income / 2 for the income. With a bonus of 4 and a target of 0
        // the income becomes -8, and 4 - 4 gives 0.
        screen->m_monthlyTaxIncome = (c.monthly - bonus) * 2.0f;
        const float monthly = window->GetMonthlyInvestment(0);
        // The tolerance is smaller than the 0.0005 between the floor and the case just above it,
        // so rounding cannot make the two cases the same.
        ASSERT_NEAR(monthly, c.monthly, 0.0004f);
        EXPECT_EQ(std::string(window->GetRolloverInfo(100, BandY(30))), withoutFunds);
    }
    // The last level: no forecast.
    land.SetLevel(land.GetHighestLevel());
    EXPECT_EQ(std::string(window->GetRolloverInfo(100, BandY(30))), Text("TWR_END_I"));
    EXPECT_EQ(std::string(window->GetRolloverDescription(100, BandY(30))), Text("TWR_END_D"));
}

TEST_F(TreasuryWindowTest, RolloverBandsAndTheHelpDots) {
    TechBase& tech = screen->m_technology;
    // A finished track shows a closing text instead of a forecast, so stability is set back to a
    // level from which it can advance.
    tech.stability.level = 0;
    Open();
    struct Case {
        int32_t dy;
        Technology* track;
    };
    // The pairs 62 and 63, and 203 and 204, sit on both sides of a border between bands, so a
    // limit that is off by one shows up. The other rows are points inside a band.
    const Case cases[] = {{0, &tech.land},        {62, &tech.land},   {63, &tech.naval},
                          {110, &tech.stability}, {203, &tech.trade}, {204, &tech.infra},
                          {250, &tech.infra}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        ASSERT_TRUE(c.track->CanAdvance());
        const char* text = window->GetRolloverInfo(100, BandY(c.dy));
        ASSERT_NE(text, nullptr);
        // The forecast names the band's own next level.
        EXPECT_EQ(std::string(text).rfind(c.track->GetNextLevelName(), 0), 0u) << text;
        const std::string second = window->GetRolloverDescription(100, BandY(c.dy));
        EXPECT_EQ(
            second.rfind(
                FormatDataText("(%d$ / %d$)", {c.track->value, c.track->GetNextLevelCost()}), 0),
            0u)
            << second;
    }
    // One pixel above the window's top and a point below the last band belong to no row and must
    // give null, not an empty text.
    EXPECT_EQ(window->GetRolloverInfo(100, BandY(-1)), nullptr);
    EXPECT_EQ(window->GetRolloverInfo(100, BandY(320)), nullptr);
    EXPECT_EQ(window->GetRolloverDescription(100, BandY(320)), nullptr);
    EXPECT_NE(std::string(window->GetRolloverInfo(100, BandY(300))).find("."), std::string::npos);
    EXPECT_EQ(std::string(window->GetRolloverDescription(100, BandY(300))),
              FormatDataText(Text("TWRINFLATION"), {0.1}));

    // A help dot names the track's level; the second line stays the row's.
    CSprite& dot = *window->helpDots[1];
    const int32_t dx = dot.x + dot.GetWidth() / 2;
    const int32_t dy = dot.y + dot.GetHeight() / 2;
    // The middle of the dot must really count as a hit, otherwise the band's own text would answer
    // and the next check would mislead.
    ASSERT_TRUE(dot.HitTest(dx, dy));
    EXPECT_EQ(std::string(window->GetRolloverInfo(dx, dy)), Text("NTLEVEL_NTIW"));
    const std::string second = window->GetRolloverDescription(dx, dy);
    EXPECT_EQ(second.rfind("(", 0), 0u) << second;
}

TEST_F(TreasuryWindowTest, BarsAreHeldToTheirLengthAndAFreeLevelIsFull) {
    struct Case {
        float fraction;
        int32_t length;
    };
    // A bar 130 wide has 122 pixels to fill, so half is 61. Values below 0 and NaN give an empty
    // bar, and those above 1, infinity included, a full one.
    const Case cases[] = {{-0.5f, 0},  {0.0f, 0}, {0.5f, 61},     {1.0f, 122},
                          {3.0f, 122}, {NAN, 0},  {INFINITY, 122}};
    for (const Case& c : cases)
        EXPECT_EQ(CTreasuryWindow::FillLength(130, c.fraction), c.length) << c.fraction;

    Open();
    Technology& trade = screen->m_technology.trade;
    // Three times the cost gives a fraction above 1. GetProgressFraction does not limit it; that
    // is left to FillLength.
    trade.value = trade.GetNextLevelCost() * 3;
    EXPECT_GT(window->GetProgressFraction(3), 1.0f);
    // Prices fallen to nothing: a next level that costs 0 is a full bar,
    // also with nothing invested yet, and its rollovers still answer.
    screen->m_inflation = -1.0f;
    // Nothing invested towards a cost of 0 would be 0 divided by 0. The fraction must come out as
    // 1 without that division.
    screen->m_technology.land.value = 0;
    ASSERT_EQ(screen->m_technology.land.GetNextLevelCost(), 0);
    EXPECT_EQ(window->GetProgressFraction(0), 1.0f);
    EXPECT_NE(window->GetRolloverInfo(100, BandY(30)), nullptr);
    EXPECT_NE(window->GetRolloverDescription(100, BandY(30)), nullptr);
    // Row 7 does not exist, and row 5 is the treasury, which has no track. Both questions must be
    // answered with 0 and not read past the five tracks.
    EXPECT_EQ(window->GetProgressFraction(7), 0.0f);
    EXPECT_EQ(window->GetMonthlyInvestment(5), 0.0f);
}

// ---------------------------------------------------------------------------
// Closing, saving, looks

TEST_F(TreasuryWindowTest, ClosingReturnsToTheProvinceOrTheEmptyPanel) {
    SelectProvince(kCapital);
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    Open();
    // The window was opened over the province window, so closing it by key goes back there instead
    // of to the empty panel.
    harness.Key(14);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);

    screen->ShowInfoWindow(0);
    Open();
    window->OnCommand(11);
    EXPECT_EQ(screen->activeWindow, 0);

    // The province window is asked for without a selected province, so there is nothing to return
    // to and closing must end at 0.
    g_selectedProvince = 0;
    screen->ShowInfoWindow(WINDOW_PROVINCE);
    Open();
    window->OnCommand(10);
    EXPECT_EQ(screen->activeWindow, 0);
}

TEST_F(TreasuryWindowTest, TheKnobsAreTheSavedSlotsAndSaveLoadSaveIsTheSame) {
    Open();
    // The player holds the land knob while the game is saved.
    CSliderKnob& knob = window->Slider(0).Knob();
    // The knob is pressed and deliberately not released, since the held state is what gets saved.
    harness.Press(knob.x + knob.GetWidth() / 2, knob.y + knob.GetHeight() / 2);
    ASSERT_TRUE(knob.IsPressed());
    // The knob and the screen's saved slot must be one and the same state. A copy would miss a
    // press made after the window opened.
    EXPECT_TRUE(screen->treasuryWindow.controls[0].button.IsPressed());

    test::TempDir dir;
    // Writes the interface section into the temporary folder and returns the file's text. The file
    // is closed before it is read back, so that buffered output is not missing.
    auto save = [&dir](const char* name) {
        test::InFolder in(dir.Path());
        CNodeRef<CDataNode> node(WriteInterfaceSection());
        CFieldReader out;
        out.Open(name, "w");
        EXPECT_EQ(node->Write(out, 0), FIELD_WRITTEN);
        out.Close();
        return dir.ReadFile(name);
    };
    const std::string first = save("first.txt");
    // The first of the six numbers is the land knob, held at this moment, and the other five are
    // free.
    ASSERT_NE(first.find("treasury = { 1 0 0 0 0 0 }"), std::string::npos) << first;

    // Letting go clears the slot, so the pressed state seen after loading can only have come from
    // the file.
    harness.Release(knob.x + knob.GetWidth() / 2, knob.y + knob.GetHeight() / 2);
    EXPECT_FALSE(screen->treasuryWindow.controls[0].button.IsPressed());
    {
        test::InFolder in(dir.Path());
        CFieldReader reader;
        reader.Open("first.txt", "r");
        // Steps over the section's opening token, because ReadInterfaceSection expects to begin
        // inside the block and ends at its closing mark.
        reader.GetTokenFile()->Next();
        EXPECT_EQ(ReadInterfaceSection(reader), FIELD_BLOCK_END);
        reader.Close();
    }
    screen->ShowInfoWindow(kTreasury);
    EXPECT_TRUE(knob.IsPressed());
    // The second save must match the first character for character, which shows that loading lost
    // nothing and added nothing.
    EXPECT_EQ(save("second.txt"), first);
}

TEST_F(TreasuryWindowTest, TheWindowLooksRight) {
    // Land is half paid and trade has twice its cost, so one picture shows a partly filled bar and
    // one held at its full length.
    screen->m_technology.land.value = screen->m_technology.land.GetNextLevelCost() / 2;
    screen->m_technology.trade.value = screen->m_technology.trade.GetNextLevelCost() * 2;
    harness.Fill(0);
    Open();
    screen->DrawScreen(0);
    harness.CheckGolden("treasury_window", 0, 103, 224, 447);
}

TEST_F(TreasuryWindowTest, ATrackThatLosesMoneyHasARedBar) {
    screen->m_technology.land.value = screen->m_technology.land.GetNextLevelCost() / 2;
    // With the land slider at 50 the debt takes 250 a month from the track, more than its bonus
    // makes up for.
    screen->m_monthlyTaxIncome = -500.0f;
    harness.Fill(0);
    Open();
    // Makes sure that the track really loses money, since otherwise the picture would be compared
    // for the wrong state.
    ASSERT_LT(window->GetMonthlyInvestment(0), 0.0f);
    screen->DrawScreen(0);
    // Compares just the strip around the land bar, from y 142 to 154, so changes elsewhere in the
    // window do not affect this case.
    harness.CheckGolden("treasury_red_bar", 60, 103 + 39, 194, 103 + 51);
}

} // namespace
} // namespace screentest
