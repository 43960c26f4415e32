/*
 * Builds the budget table afresh on each Draw and paints it over the window. Rows turns the
 * country's ledger, shares and efficiencies into finished texts, colours and heights without
 * touching the screen; Draw adds the window's position and picks the fonts. Show places the close
 * button from x and y, so the window needs its position by then. HandleEvent turns a click on that
 * button into a switch to the empty panel.
 */
#include "windows/economy/BudgetWindow.h"

#include <array>
#include <cmath>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/economy/Ledger.h"
#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "ui/widgets/TextButton.h"

namespace {

constexpr char kBackground[] = "gfx\\interface\\iw_Budget.bmp";
constexpr char kBoldFont[] = "gfx\\fonts\\garamond14bold.bmp";
constexpr char kBodyFont[] = "gfx\\fonts\\garamond14.bmp";
constexpr int32_t kEmptyPanel = 0;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

int32_t Truncate(float value) {
    if (!(value > -2.0e9f && value < 2.0e9f))
        return 0;
    return static_cast<int32_t>(value);
}

// One decimal; a negated zero shows as 0.0, not -0.0.
std::string Value(float value) {
    return FormatText("%.1f", static_cast<double>(value + 0.0f));
}

} // namespace

CBudgetWindow::CBudgetWindow(CMainScreen* screen) : CInfoWindow(screen, kBackground) {
    closeButton = std::make_unique<CTextButton>(Text("CLOSE"), g_fonts.Get(kBoldFont), 0);
    closeButton->hotkey = 14;
}

CBudgetWindow::~CBudgetWindow() = default;

void CBudgetWindow::Show() {
    closeButton->SetPosition(x + GetWidth() / 2 - closeButton->GetWidth() / 2, y + 319);
}

int CBudgetWindow::HandleEvent(COVEvent& event) {
    const int answer = closeButton->HandleEvent(event);
    // clicked is cleared before the panel is switched, so one click can't act twice. After the
    // callback only the local answer is used.
    if (closeButton->clicked) {
        closeButton->clicked = 0;
        if (mainScreen && g_infoWindowScreen.showInfoWindow)
            g_infoWindowScreen.showInfoWindow(*mainScreen, kEmptyPanel);
        return answer ? answer : DRAWABLE_TAKEN;
    }
    if (answer)
        return answer;
    return CInfoWindow::HandleEvent(event);
}

// Undoes a multiplier to show the base amount: 90 with factor 0.75 gives 120. Truncate catches a
// quotient too large for int32_t, as a tiny factor can yield.
int32_t CBudgetWindow::AmountBeforeFactor(float amount, float factor) {
    if (factor == 0.0f || !std::isfinite(factor))
        return 0;
    return Truncate(amount / factor);
}

std::array<CBudgetWindow::Row, CBudgetWindow::kRowCount>
CBudgetWindow::Rows(const CCountry& country) {
    const CLedger::IncomeTable& in = country.m_ledger.lastMonthIncome;
    const CLedger::ExpenseTable& out = country.m_ledger.lastMonthExpense;
    auto income = [&in](EIncomeKind kind) { return in[kind]; };
    auto expense = [&out](EExpenseKind kind) { return out[kind]; };

    const float taxation =
        income(INCOME_HARBOUR_FEES) + income(INCOME_EXPORT_DUTIES) + income(INCOME_TAX);
    const float incomeTotal = income(INCOME_GOLD) + income(INCOME_PRODUCTION_FACTORY) +
                              income(INCOME_PRODUCTION) + income(INCOME_TRADE) + taxation;
    const float maintenance =
        expense(EXPENSE_FLEET_MAINTENANCE) + expense(EXPENSE_ARMY_MAINTENANCE);
    const float fixedTotal = expense(EXPENSE_INTEREST) + maintenance;
    const float tax = country.m_monthlyTaxIncome;
    // What the treasury does not keep is invested: a treasury share of 0.25 and a tax of 40 give
    // 30. The tax is m_monthlyTaxIncome, not the ledger's INCOME_TAX, and this total agrees with
    // the five lines below only while all the shares add up to 1.
    const float investmentTotal = (1.0f - country.m_treasuryShare) * tax;
    const float balance = incomeTotal - fixedTotal - investmentTotal;

    // Passing 1 through the stability rule yields the bare multiplier, which the taxation row
    // prints and divides out again.
    const float stability = country.ApplyStabilityToTax(1.0f);
    // The factory part drops its fraction before it is added, while incomeTotal takes it whole:
    // 12.7 and 30.5 show as 42.5 here but count as 43.2 there.
    const float production =
        static_cast<float>(Truncate(income(INCOME_PRODUCTION_FACTORY))) + income(INCOME_PRODUCTION);
    const float productionEfficiency = country.GetProductionEfficiency();
    const float trade = income(INCOME_TRADE);
    const float tradeEfficiency = country.GetTradeEfficiency();

    const uint16_t orange = colours::Orange();
    const uint16_t white = colours::White();
    auto heading = [&](int32_t y, const char* label) {
        return Row{y, label, true, white, {}, {}, white};
    };
    auto line = [&](int32_t y, const char* label, float value) {
        return Row{y, label, false, orange, {}, Value(value), orange};
    };
    auto total = [&](int32_t y, float value, uint16_t colour) {
        return Row{y, "IWBTOTAL", true, orange, {}, Value(value), colour};
    };
    // The list must match kRowCount: a surplus row won't compile, and a lacking one leaves a
    // default row with an empty label. A negated amount may be -0.0, which Value evens out. A
    // balance of exactly 0 shows red, whereas an expense total of 0 stays orange.
    return {{
        heading(16, "IWBINCOME"),
        Row{32, "IWBTAXATION", false, orange,
            FormatText("%d (x%.2f)", AmountBeforeFactor(taxation, stability),
                       static_cast<double>(stability)),
            Value(taxation), orange},
        Row{46, "IWBPRODUCTION", false, orange,
            FormatText("%d (%d\\%%)", AmountBeforeFactor(production, productionEfficiency),
                       Truncate(productionEfficiency * 100.0f)),
            Value(production), orange},
        Row{60, "IWBTRADE", false, orange,
            FormatText("%d (%d\\%%)", AmountBeforeFactor(trade, tradeEfficiency),
                       Truncate(tradeEfficiency * 100.0f)),
            Value(trade), orange},
        line(74, "IWBGOLD", income(INCOME_GOLD)),
        total(88, incomeTotal, colours::Green()),
        heading(110, "IWBFEXPENSE"),
        line(126, "IWBMAINTEN", -maintenance),
        line(140, "IWBINTEREST", -expense(EXPENSE_INTEREST)),
        total(154, -fixedTotal, fixedTotal > 0.0f ? colours::Red() : orange),
        heading(171, "IWBBEXP"),
        // Investments are spent like the fixed expenses above: each line
        // shows negative, as their total does.
        line(187, "IWBLTECH", -country.m_landShare * tax),
        line(201, "IWBNTECH", -country.m_navalShare * tax),
        line(215, "IWBSTB", -country.m_stabilityShare * tax),
        line(229, "IWBPE", -country.m_peShare * tax),
        line(243, "IWBTE", -country.m_teShare * tax),
        total(257, -investmentTotal, investmentTotal > 0.0f ? colours::Red() : orange),
        Row{281,
            "IWBMONTHLY",
            false,
            white,
            {},
            Value(balance),
            balance > 0.0f ? colours::Green() : colours::Red()},
        Row{305,
            "IWBINFLATION",
            false,
            white,
            {},
            FormatText("%d\\%%", Truncate(country.GetCostModifier() * 100.0f)),
            white},
    }};
}

void CBudgetWindow::Draw(int32_t param) {
    CInfoWindow::Draw(param);
    CCountry* country = mainScreen && g_infoWindowScreen.playerCountry
                            ? g_infoWindowScreen.playerCountry(*mainScreen)
                            : nullptr;
    if (country && mainScreen && g_infoWindowScreen.setStatusText)
        g_infoWindowScreen.setStatusText(*mainScreen,
                                         GetCountryDisplayName(country->GetNumber()).c_str(),
                                         Text("HEAD_FIN").c_str());
    // Drawn before the early return, so the button still shows when there is no player country or
    // a font is missing.
    closeButton->Draw(0);
    CFont* body = g_fonts.Get(kBodyFont);
    CFont* bold = g_fonts.Get(kBoldFont);
    if (!country || !body || !bold)
        return;
    CImageBase* screen = g_screen.get();
    // Bold affects the label only; the middle and value texts use the body font on every row.
    for (const Row& row : Rows(*country)) {
        (row.bold ? bold : body)
            ->DrawTextLeft(Text(row.label), x + 25, y + row.y, screen, row.labelColour);
        if (!row.middle.empty())
            body->DrawTextCentred(row.middle, x + 152, y + row.y, screen, colours::White());
        if (!row.value.empty())
            body->DrawTextRight(row.value, x + 200, y + row.y, screen, row.valueColour);
    }
}
