// The loans window over the demo scenario with the real main screen: the
// values held within their bounds at every event, the arrows, the offer
// sent by button 56 with its expiry, BACK and the way out, an offer with no
// country to lend to, and the window as a picture.
#include <cstring>
#include <string>
#include <vector>

#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Senders.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/diplomacy/LoansWindow.h"
#include "windows/map/MapMenu.h"

namespace screentest {
namespace {

COVEventData Payload(const uitest::RecordedMessage& message) {
    return COVEventData(message.bytes.data(), message.bytes.size());
}

class LoansWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CLoansWindow*>(screen->GetInfoWindow(WINDOW_LOANS));
        ASSERT_NE(window, nullptr);
        borrower = g_provinces[kForeign].GetOwner();
        ASSERT_NE(borrower, nullptr);
        ASSERT_NE(borrower, screen);
        screen->m_treasury = 1000.0f;
        screen->loansCountry = static_cast<int32_t>(borrower->GetNumber());
        screen->ShowInfoWindow(WINDOW_LOANS);
        ASSERT_EQ(screen->activeWindow, WINDOW_LOANS);
        g_scheduler.Clear();
    }

    // An event that no control takes (the pointer far from the window).
    void Idle() { harness.Move(700, 500); }

    // The messages of the types, posted or sent, in order.
    std::vector<uitest::RecordedMessage> Messages(uint32_t type) const {
        std::vector<uitest::RecordedMessage> out;
        for (const auto& message : harness.Posted())
            if (message.type == type)
                out.push_back(message);
        return out;
    }

    void ClickArrow(const std::unique_ptr<CButton>& arrow) {
        // Apart enough not to make a double click, a frame between.
        harness.Step(100);
        harness.Click(arrow->x + arrow->GetWidth() / 2, arrow->y + arrow->GetHeight() / 2);
        harness.Frame();
    }

    // The button's command reaches whoever listens to it.
    void ClickOffer() {
        CInterfaceButton& offer = screen->Button(CLoansWindow::kOfferButton);
        EXPECT_EQ(offer.listener, window);
        EXPECT_FALSE(offer.disabled);
        offer.Click();
    }

    CLoansWindow* window = nullptr;
    CCountry* borrower = nullptr;
};

TEST_F(LoansWindowTest, ValuesStayWithinTheirBoundsAfterEveryEvent) {
    struct Case {
        float treasury;
        std::array<int32_t, 3> before;
        std::array<int32_t, 3> after;
    };
    const Case cases[] = {
        // Half the treasury, cut: 1000 and 1001 both allow 500.
        {1000.0f, {900, 5, 36}, {500, 5, 36}},
        {1001.9f, {501, 5, 36}, {500, 5, 36}},
        {1000.0f, {500, 5, 36}, {500, 5, 36}},
        // The interest within 1 .. 10, the length within 1 .. 300.
        {1000.0f, {100, 20, 301}, {100, 10, 300}},
        {1000.0f, {100, 0, 0}, {100, 1, 1}},
        {1000.0f, {-5, -3, -7}, {1, 1, 1}},
        // Under 2 ducats the maximum is 0, yet the amount stays 1.
        {1.0f, {100, 5, 36}, {1, 5, 36}},
        {-250.0f, {100, 5, 36}, {1, 5, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.treasury << " " << c.before[0]);
        screen->m_treasury = c.treasury;
        window->values = c.before;
        Idle();
        EXPECT_EQ(window->values, c.after);
    }
}

TEST_F(LoansWindowTest, ShowStartsAgainAndTheArrowsStepEachValue) {
    EXPECT_STREQ(screen->caption1, g_textDatabase.GetText("HEAD_LOA"));
    window->values = {300, 2, 100};
    screen->ShowInfoWindow(WINDOW_LOANS);
    EXPECT_EQ(window->values, (std::array<int32_t, 3>{100, 10, 36}));
    ClickArrow(window->upButtons[CLoansWindow::kAmount]);
    EXPECT_EQ(window->values[CLoansWindow::kAmount], 110);
    ClickArrow(window->downButtons[CLoansWindow::kInterest]);
    EXPECT_EQ(window->values[CLoansWindow::kInterest], 9);
    ClickArrow(window->downButtons[CLoansWindow::kLength]);
    ClickArrow(window->downButtons[CLoansWindow::kLength]);
    EXPECT_EQ(window->values[CLoansWindow::kLength], 34);
    // At the top the arrow changes nothing.
    ClickArrow(window->upButtons[CLoansWindow::kInterest]);
    ClickArrow(window->upButtons[CLoansWindow::kInterest]);
    EXPECT_EQ(window->values[CLoansWindow::kInterest], 10);
    EXPECT_TRUE(Messages(EVT_OFFERLOAN).empty());
}

// The month's refresh leaves the loan being composed as it is.
TEST_F(LoansWindowTest, TheMonthsRefreshKeepsTheLoanBeingComposed) {
    ClickArrow(window->upButtons[CLoansWindow::kAmount]);
    ClickArrow(window->downButtons[CLoansWindow::kLength]);
    const std::array<int32_t, 3> composed = window->values;
    ASSERT_NE(composed, (std::array<int32_t, 3>{100, 10, 36}));
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->activeWindow, WINDOW_LOANS);
    EXPECT_EQ(window->values, composed);
}

TEST_F(LoansWindowTest, TheOfferGoesToTheBorrowerWithItsExpiryThenTheMoneyLeaves) {
    window->values = {250, 7, 18};
    Idle();
    ClickOffer();
    const auto offers = Messages(EVT_OFFERLOAN);
    const auto losses = Messages(EVT_LOSEMONEY);
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_EQ(losses.size(), 1u);
    const COVEventData offer = Payload(offers[0]);
    EXPECT_EQ(offer.GetReceiver(), MakeCountryId(borrower->GetNumber()));
    EXPECT_EQ(offer.Get(CLoanEvent::kLender), screen->GetId());
    EXPECT_EQ(offer.Get(CLoanEvent::kBorrower), borrower->GetNumber());
    EXPECT_EQ(offer.Get(CLoanEvent::kAmount), 250u);
    EXPECT_EQ(offer.Get(CLoanEvent::kInterest), 7u);
    CDate expiry = GetGameDate();
    expiry.AddMonths(18);
    EXPECT_EQ(offer.Get(CLoanEvent::kDate).GetDayCount(), expiry.GetDayCount());
    const COVEventData loss = Payload(losses[0]);
    EXPECT_EQ(loss.GetReceiver(), screen->GetId());
    EXPECT_EQ(loss.Get(MoneyPayload::kAmount), 250.0f);
    // The offer first, the money after.
    const auto sent = harness.Posted();
    size_t offerAt = sent.size(), lossAt = sent.size();
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].type == EVT_OFFERLOAN && offerAt == sent.size())
            offerAt = i;
        if (sent[i].type == EVT_LOSEMONEY && lossAt == sent.size())
            lossAt = i;
    }
    EXPECT_LT(offerAt, lossAt);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
}

TEST_F(LoansWindowTest, BackSendsNothingAndLeavesByTheWayItCame) {
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu);
        screen->ShowInfoWindow(WINDOW_LOANS);
        screen->menuWasOpen = fromMenu ? 1 : 0;
        harness.Key(14);
        EXPECT_EQ(screen->activeWindow, fromMenu ? WINDOW_NONE : WINDOW_DIPLOMACY);
    }
    EXPECT_TRUE(Messages(EVT_OFFERLOAN).empty());
    EXPECT_TRUE(Messages(EVT_LOSEMONEY).empty());
}

TEST_F(LoansWindowTest, NoOfferWithoutACountryToLendTo) {
    // The player's own country, nobody, and a country that has left the
    // game: the money stays.
    CCountry* gone = nullptr;
    for (uint32_t n = 1; n < kCountrySlots && !gone; ++n)
        if (g_countries[n] && g_countries[n] != screen && g_countries[n] != borrower)
            gone = g_countries[n];
    ASSERT_NE(gone, nullptr);
    const uint32_t goneNumber = gone->GetNumber();
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        screen->ShowInfoWindow(WINDOW_LOANS);
        if (which == 0)
            screen->loansCountry = static_cast<int32_t>(m_player);
        else if (which == 1)
            screen->loansCountry = -1;
        else {
            screen->loansCountry = static_cast<int32_t>(goneNumber);
            g_countries[goneNumber] = nullptr;
        }
        EXPECT_EQ(screen->GetDiplomacyCountry(), which == 0 ? static_cast<int32_t>(m_player) : -1);
        ClickOffer();
        EXPECT_TRUE(Messages(EVT_OFFERLOAN).empty());
        EXPECT_TRUE(Messages(EVT_LOSEMONEY).empty());
        EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
        g_countries[goneNumber] = gone;
    }
}

TEST_F(LoansWindowTest, TextsAndGaugesFollowTheValues) {
    // The amount is the number and " D", nothing after it.
    EXPECT_EQ(CLoansWindow::AmountText(100), "100 D");
    EXPECT_EQ(CLoansWindow::InterestText(5), "5 \\%"); // the sign escaped, drawn as it stands
    EXPECT_EQ(CLoansWindow::LengthText(36),
              std::string("36 ") + g_textDatabase.GetText("LWMONTHS"));
    struct Frame {
        int32_t value;
        int32_t amount;
        int32_t interest;
        int32_t length;
    };
    const Frame frames[] = {
        {1, 0, 0, 0},    {49, 0, 5, 1},     {50, 1, 5, 2},   {24, 0, 5, 0},
        {250, 5, 5, 10}, {10, 0, 6 - 1, 0}, {300, 5, 5, 11}, {9000, 5, 5, 11},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.value);
        EXPECT_EQ(CLoansWindow::AmountFrame(f.value), f.amount);
        EXPECT_EQ(CLoansWindow::InterestFrame(f.value), f.interest);
        EXPECT_EQ(CLoansWindow::LengthFrame(f.value), f.length);
    }
    EXPECT_EQ(CLoansWindow::InterestFrame(1), 0);
    EXPECT_EQ(CLoansWindow::InterestFrame(5), 3);
}

TEST_F(LoansWindowTest, TheWindowLooksRight) {
    window->values = {250, 6, 120};
    harness.Fill(0);
    screen->DrawScreen(0);
    harness.CheckGolden("loans_window", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
