// The budget window over the demo scenario with the real main screen: last
// month's ledger summed into income, fixed expenses, investments and the
// balance, each in its colour; zeros shown as zeros (never -0.0, never a
// division by a zero factor); the status lines and the close button.
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "country/core/CountryTags.h"
#include "country/economy/Ledger.h"
#include "engine/Display.h"
#include "engine/TextDatabase.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/economy/BudgetWindow.h"

namespace screentest {
namespace {

// The tests put known amounts into last month's ledger and the economy shares of the real main
// screen, then read the rows that the static CBudgetWindow::Rows builds from that screen. They
// compare finished texts and pixel colours, so both the sums and their formatting are covered. The
// fixture clears the ledger before each test, and a test sets its inputs before asking for rows.
// AmountBeforeFactor is checked by itself, while the caption, closing and picture tests go through
// ShowInfoWindow and DrawScreen.
constexpr int32_t kBudgetWindow = 21;

// The rows by their place in the table.
enum RowIndex : size_t {
    // The values index the vector of rows directly, so a row inserted or removed in the table
    // shifts every later number here. The gaps (0, 6, 10, 12 to 14) are rows these tests don't
    // read.
    kTaxation = 1,
    kProduction = 2,
    kTrade = 3,
    kGold = 4,
    kIncomeTotal = 5,
    kMaintenance = 7,
    kInterest = 8,
    kFixedTotal = 9,
    kLandTech = 11,
    kTradeShare = 15,
    kInvestmentTotal = 16,
    kBalance = 17,
    kInflation = 18,
};

uint16_t Rgb(int r, int g, int b) {
    return CGraphicsBase::RgbToPixel(r, g, b);
}

class BudgetWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // The cast gives null for a window of another class, and the fatal assertion then keeps
        // the test body from running with a null pointer.
        window = dynamic_cast<CBudgetWindow*>(screen->GetInfoWindow(kBudgetWindow));
        ASSERT_NE(window, nullptr);
        // Clears whatever the scenario left in the ledger, so a test only has to set the entries
        // it needs.
        screen->m_ledger.lastMonthIncome.fill(0.0f);
        screen->m_ledger.lastMonthExpense.fill(0.0f);
    }

    CBudgetWindow* window = nullptr;
};

TEST_F(BudgetWindowTest, TheSumsAndTheirColours) {
    const uint16_t orange = Rgb(255, 189, 0);
    const uint16_t red = Rgb(255, 0, 0);
    const uint16_t green = Rgb(0, 255, 0);
    struct Case {
        const char* name;
        float tax, trade, gold, harbour;   // last month's income
        float army, fleet, interest, loan; // last month's expenses (loan not shown)
        float monthlyTax, treasuryShare;
        const char* incomeTotal;
        const char* fixedTotal;
        uint16_t fixedColour;
        const char* investmentTotal;
        uint16_t investmentColour;
        const char* balance;
        uint16_t balanceColour;
    };
    // Worked through for "fixed costs": income 10, fixed 3 + 1 + 2 = 6, invested 10 * (1 - 0.5) =
    // 5, balance 10 - 6 - 5 = -1. In the first case the loan repayment of 50 must stay out: 18 - 0
    // - 5 = 13.
    const Case cases[] = {
        // Nothing fixed: a zero in orange, not a red -0.0.
        {"no fixed costs", 10, 5, 2, 1, 0, 0, 0, 50, 10, 0.5f, "18.0", "0.0", orange, "-5.0", red,
         "13.0", green},
        {"fixed costs", 10, 0, 0, 0, 3, 1, 2, 0, 10, 0.5f, "10.0", "-6.0", red, "-5.0", red, "-1.0",
         red},
        // A balance of exactly 0 is red.
        {"even", 12, 0, 0, 0, 2, 0, 0, 0, 20, 0.5f, "12.0", "-2.0", red, "-10.0", red, "0.0", red},
        // Everything kept: no investment, every line 0.0 in orange.
        {"all kept", 4, 0, 0, 0, 0, 0, 0, 0, 30, 1.0f, "4.0", "0.0", orange, "0.0", orange, "4.0",
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& in = screen->m_ledger.lastMonthIncome;
        auto& out = screen->m_ledger.lastMonthExpense;
        in.fill(0.0f);
        out.fill(0.0f);
        in[INCOME_TAX] = c.tax;
        in[INCOME_TRADE] = c.trade;
        in[INCOME_GOLD] = c.gold;
        in[INCOME_HARBOUR_FEES] = c.harbour;
        // If the loan were counted, the first case would show 118.0 instead of 18.0.
        in[INCOME_LOAN] = 100.0f; // not an income the table shows
        out[EXPENSE_ARMY_MAINTENANCE] = c.army;
        out[EXPENSE_FLEET_MAINTENANCE] = c.fleet;
        out[EXPENSE_INTEREST] = c.interest;
        out[EXPENSE_LOAN] = c.loan;
        screen->m_monthlyTaxIncome = c.monthlyTax;
        screen->m_treasuryShare = c.treasuryShare;
        // Land takes all that the treasury leaves and the other shares are zero, so the land line
        // must equal the investment total, as checked below.
        screen->m_landShare = 1.0f - c.treasuryShare;
        screen->m_navalShare = screen->m_teShare = screen->m_peShare = 0.0f;
        screen->m_stabilityShare = 0.0f;

        const auto rows = CBudgetWindow::Rows(*screen);
        EXPECT_EQ(rows[kIncomeTotal].value, c.incomeTotal);
        EXPECT_EQ(rows[kIncomeTotal].valueColour, green);
        EXPECT_EQ(rows[kFixedTotal].value, c.fixedTotal);
        EXPECT_EQ(rows[kFixedTotal].valueColour, c.fixedColour);
        EXPECT_EQ(rows[kInvestmentTotal].value, c.investmentTotal);
        EXPECT_EQ(rows[kInvestmentTotal].valueColour, c.investmentColour);
        EXPECT_EQ(rows[kBalance].value, c.balance);
        EXPECT_EQ(rows[kBalance].valueColour, c.balanceColour);
        // The lines show no -0.0 either.
        for (size_t i : {kMaintenance, kInterest, kTradeShare, kGold})
            EXPECT_EQ(rows[i].value.rfind("-0.0", 0), std::string::npos) << i;
        if (c.treasuryShare == 1.0f) {
            EXPECT_EQ(rows[kLandTech].value, "0.0");
        }
        // The investments carry the sign of their total.
        EXPECT_EQ(rows[kLandTech].value, c.investmentTotal);
    }
}

TEST_F(BudgetWindowTest, AnIncomeOfZeroStartsEveryMiddleTextWithZero) {
    for (size_t i : {kTaxation, kProduction, kTrade}) {
        const auto rows = CBudgetWindow::Rows(*screen);
        // rfind with position 0 can only match at the very start, which makes this a prefix test;
        // the rest of the text is left open.
        EXPECT_EQ(rows[i].middle.rfind("0 (", 0), 0u) << rows[i].middle;
        EXPECT_EQ(rows[i].value, "0.0");
    }
    // Moves inflation by the gap between 0.25 and the present cost modifier, because the row shows
    // the whole modifier. With a modifier of 0.15 and inflation of 0.10, inflation becomes 0.20
    // and the modifier 0.25.
    screen->m_inflation = 0.25f - screen->GetCostModifier() + screen->m_inflation;
    // The expected text holds one backslash before the percent sign, since a bare one is markup to
    // the font.
    EXPECT_EQ(CBudgetWindow::Rows(*screen)[kInflation].value, "25\\%");
}

TEST_F(BudgetWindowTest, AZeroOrBrokenFactorShowsZeroBeforeIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float amount, factor;
        int32_t before;
    };
    // 31 / 2 = 15.5 gives 15, so the fraction is cut off, not rounded. The last case overflows
    // float to infinity, which has no int32_t value and must give 0 as well.
    const Case cases[] = {
        {30.0f, 0.5f, 60}, {31.0f, 2.0f, 15}, {30.0f, 0.0f, 0},   {30.0f, -0.0f, 0},
        {30.0f, nan, 0},   {30.0f, inf, 0},   {1e30f, 1e-30f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBudgetWindow::AmountBeforeFactor(c.amount, c.factor), c.before)
            << c.amount << " / " << c.factor;
}

TEST_F(BudgetWindowTest, ItNamesTheCountryAndClosesWithItsButtonOrEsc) {
    screen->ShowInfoWindow(kBudgetWindow);
    screen->DrawScreen(0);
    EXPECT_EQ(std::string(screen->caption1), GetCountryDisplayName(m_player));
    EXPECT_EQ(std::string(screen->caption2), g_textDatabase.GetText("HEAD_FIN"));
    harness.Click(window->closeButton->x + window->closeButton->GetWidth() / 2,
                  window->closeButton->y + window->closeButton->GetHeight() / 2);
    EXPECT_EQ(screen->activeWindow, 0);
    // The click has closed the window, so it is opened again to test the key separately.
    screen->ShowInfoWindow(kBudgetWindow);
    harness.Key(14);
    EXPECT_EQ(screen->activeWindow, 0);
}

TEST_F(BudgetWindowTest, ItLooksRight) {
    auto& in = screen->m_ledger.lastMonthIncome;
    auto& out = screen->m_ledger.lastMonthExpense;
    in[INCOME_TAX] = 42.5f;
    in[INCOME_PRODUCTION] = 18.25f;
    in[INCOME_PRODUCTION_FACTORY] = 6.0f;
    in[INCOME_TRADE] = 23.75f;
    in[INCOME_GOLD] = 4.0f;
    out[EXPENSE_ARMY_MAINTENANCE] = 21.0f;
    out[EXPENSE_FLEET_MAINTENANCE] = 7.5f;
    out[EXPENSE_INTEREST] = 3.0f;
    screen->m_monthlyTaxIncome = 80.0f;
    // Clears the surface first, so that no earlier pixels enter the compared picture.
    harness.Fill(0);
    screen->ShowInfoWindow(kBudgetWindow);
    screen->DrawScreen(0);
    harness.CheckGolden("budget_window", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
