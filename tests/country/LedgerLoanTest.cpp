// The ledger's bookings and its block, loans with their interest, reminder
// and block, and the price of a new loan.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "data/Keywords.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "tests/country/EconomyFixture.h"

namespace {

using LedgerTest = test::EconomyTest;

TEST_F(LedgerTest, IncomeOfEachKindGoesToTheMonthsIncomeOrTheTreasury) {
    struct Case {
        uint32_t kind;
        bool ordinary; // into this month's running income, else the treasury
    };
    const Case cases[] = {{0, true},  {1, true},  {4, true}, {5, false}, {6, false},
                          {7, false}, {8, false}, {9, true}, {10, true}};
    for (const Case& c : cases) {
        // Each row needs a new country, since bookings add up in the ledger and the same number is
        // made again.
        DeleteAllCountries();
        CCountry& country = Make(1);
        country.m_treasury = 50.0f;
        country.m_income = 10.0f;
        country.BookLedgerEntry(c.kind, 4.0f);
        // An amount of 4 lands in exactly one place: 10 + 4 = 14 in the income or 50 + 4 = 54 in
        // the treasury, while the other figure stays put.
        EXPECT_FLOAT_EQ(country.m_income, c.ordinary ? 14.0f : 10.0f) << c.kind;
        EXPECT_FLOAT_EQ(country.m_treasury, c.ordinary ? 50.0f : 54.0f) << c.kind;
        EXPECT_FLOAT_EQ(country.m_ledger.thisMonthIncome[c.kind], 4.0f) << c.kind;
        EXPECT_FLOAT_EQ(country.m_ledger.thisYearIncome[c.kind], 4.0f) << c.kind;
        // The entry stands in both the month's and the year's table, yet the total counts it once.
        EXPECT_FLOAT_EQ(country.m_ledger.GetTotalIncome(), 4.0f) << c.kind;
    }
}

// SpendMoney pays from the treasury first. For kinds 0 and 1 a shortfall is then taken from the
// month's income as far as that reaches, and only what is still unpaid drives the treasury below
// zero.
TEST_F(LedgerTest, MaintenanceTakesWhatTheTreasuryLacksFromTheMonthsIncome) {
    struct Case {
        uint32_t kind;
        float treasury, income, amount;
        float treasuryAfter, incomeAfter;
    };
    // The second row in full: 25 against a treasury of 10 leaves 15 short, the income gives its 5
    // and drops to zero, and the remaining 10 become a treasury of -10.
    const Case cases[] = {
        {0, 10.0f, 30.0f, 25.0f, 0.0f, 15.0f},   // 15 short: from the income, 10 paid
        {1, 10.0f, 5.0f, 25.0f, -10.0f, 0.0f},   // the income covers only 5
        {0, 40.0f, 30.0f, 25.0f, 15.0f, 30.0f},  // enough in the treasury
        {2, 10.0f, 30.0f, 25.0f, -15.0f, 30.0f}, // other kinds: the treasury alone
        {13, 0.0f, 30.0f, 10.0f, -10.0f, 30.0f},
    };
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(1);
        country.m_treasury = c.treasury;
        country.m_income = c.income;
        country.SpendMoney(c.kind, c.amount);
        EXPECT_FLOAT_EQ(country.m_treasury, c.treasuryAfter) << c.kind << " " << c.amount;
        EXPECT_FLOAT_EQ(country.m_income, c.incomeAfter) << c.kind << " " << c.amount;
        // The ledger books the full amount, however it was split between treasury and income.
        EXPECT_FLOAT_EQ(country.m_ledger.thisMonthExpense[c.kind], c.amount);
        EXPECT_FLOAT_EQ(country.m_ledger.GetTotalExpense(), c.amount);
    }
}

TEST_F(LedgerTest, ClosingTheMonthAndTheYearMovesTheTables) {
    CLedger ledger;
    ledger.BookIncome(INCOME_TAX, 10.0f);
    ledger.BookIncome(INCOME_GOLD, 5.0f);
    ledger.BookExpense(EXPENSE_INTEREST, 3.0f);
    // The count of kinds is one past the last valid index. Such a booking must be dropped before
    // it indexes a table, and the total of 15 below shows that the 99 went nowhere.
    ledger.BookIncome(INCOME_KINDS, 99.0f);   // no such kind
    ledger.BookExpense(EXPENSE_KINDS, 99.0f); // no such kind
    // Closing the month moves its tables to last month and clears them, but leaves the year's
    // tables running.
    ledger.CloseMonth();
    EXPECT_FLOAT_EQ(ledger.lastMonthIncomeTotal, 15.0f);
    EXPECT_FLOAT_EQ(ledger.lastMonthExpenseTotal, 3.0f);
    EXPECT_FLOAT_EQ(ledger.lastMonthIncome[INCOME_GOLD], 5.0f);
    EXPECT_FLOAT_EQ(ledger.thisMonthIncome[INCOME_TAX], 0.0f);
    EXPECT_FLOAT_EQ(ledger.thisYearIncome[INCOME_TAX], 10.0f);

    // Booked after the month closed, this 2 belongs to the year only: the tax comes to 10 + 2 = 12
    // and all income to 10 + 5 + 2 = 17.
    ledger.BookIncome(INCOME_TAX, 2.0f);
    ledger.CloseYear();
    EXPECT_FLOAT_EQ(ledger.lastYearIncomeTotal, 17.0f);
    EXPECT_FLOAT_EQ(ledger.lastYearExpenseTotal, 3.0f);
    EXPECT_FLOAT_EQ(ledger.lastYearIncome[INCOME_TAX], 12.0f);
    EXPECT_FLOAT_EQ(ledger.GetTotalIncome(), 0.0f);
    // Closing the year clears the running month as well, so the 2 does not carry over into the new
    // year's first month.
    EXPECT_FLOAT_EQ(ledger.thisMonthIncome[INCOME_TAX], 0.0f);
    // Last month's figures stay until the next month closes.
    EXPECT_FLOAT_EQ(ledger.lastMonthIncomeTotal, 15.0f);
}

// The year's statistics message closes a country's year itself only where
// no year book does it (a run without the screens): never twice.
TEST_F(LedgerTest, TheYearlyStatisticsCloseTheYearOnlyWhereNoBookDoes) {
    // The flag is global, so it is saved and put back at the end. The checks in between are
    // EXPECTs, which do not leave the function on failure, so the restore is still reached.
    const bool kept = g_yearBookClosesLedgers;
    for (const bool bookCloses : {false, true}) {
        DeleteAllCountries();
        CCountry& country = Make(1);
        country.m_ledger.BookIncome(INCOME_TAX, 12.0f);
        g_yearBookClosesLedgers = bookCloses;
        COVSimpleEvent year(EVT_UNNAMED_177, g_broadcastId);
        EXPECT_EQ(country.HandleMessage(year), EVENT_NOT_HANDLED) << "every country hears it";
        // With the flag set, the country leaves its 12 in the running year for the book to close.
        // Closing here as well would overwrite last year's figures with the emptied tables.
        EXPECT_FLOAT_EQ(country.m_ledger.lastYearIncomeTotal, bookCloses ? 0.0f : 12.0f);
        EXPECT_FLOAT_EQ(country.m_ledger.GetTotalIncome(), bookCloses ? 12.0f : 0.0f);
    }
    g_yearBookClosesLedgers = kept;
}

TEST_F(LedgerTest, KindKeysAndNone) {
    EXPECT_STREQ(GetIncomeKindKey(0), "INCOMETAX");
    EXPECT_STREQ(GetIncomeKindKey(10), "INCOMEHARBORFEES");
    // The first index past the last kind gives "NONE" instead of reading beyond the table: 11 for
    // income, 15 for expenses.
    EXPECT_STREQ(GetIncomeKindKey(11), "NONE");
    EXPECT_STREQ(GetExpenseKindKey(13), "EXPENSEINTEREST");
    EXPECT_STREQ(GetExpenseKindKey(14), "EXPENSEGIFT");
    EXPECT_STREQ(GetExpenseKindKey(15), "NONE");
}

// The block keeps every table: the format's keys as the format orders
// them, then last month's tables by kind, which the budget window shows. A
// block without those (written before they were kept) reads them as zeros.
TEST_F(LedgerTest, TheBlockRoundTripsWithLastMonthsKindsAfterTheFormatsKeys) {
    CLedger ledger;
    ledger.BookIncome(INCOME_TRADE, 7.5f);
    ledger.BookExpense(EXPENSE_FORT, 2.25f);
    // Closing here puts the trade and fort figures into last month and leaves the later tax in
    // this month, so the tables hold different numbers and a mix-up on reading would show.
    ledger.CloseMonth();
    ledger.BookIncome(INCOME_TAX, 1.5f);
    // Last year's tables are filled directly and their totals are not, which lets the reading side
    // prove that it works the totals out from the tables.
    ledger.lastYearIncome[INCOME_GIFT] = 4.0f;
    ledger.lastYearExpense[EXPENSE_GIFT] = 6.0f;
    const std::string first = Print(KW_LEDGER, ledger.Write());
    const std::vector<std::string> keys = {"income",
                                           "expense",
                                           "thismonthincome",
                                           "thismonthexpense",
                                           "lastyearincome",
                                           "lastyearexpense",
                                           "lastmonthincome",
                                           "lastmonthexpense",
                                           "lastmonthincomebykind",
                                           "lastmonthexpensebykind"};
    size_t at = 0;
    for (const std::string& key : keys) {
        // The space before and the " = " after make the match a whole key. Without them "income"
        // would be found inside "thismonthincome", and "lastmonthincome" inside
        // "lastmonthincomebykind". Starting at the previous hit is what checks the order.
        const size_t found = first.find(" " + key + " = ", at);
        ASSERT_NE(found, std::string::npos) << key << " in order in " << first;
        at = found + 1;
    }

    CLedger again;
    // The fixture's reader is shared within the test, so the block before is closed before another
    // is opened.
    reader.Close();
    OpenBlock(first);
    ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
    EXPECT_FLOAT_EQ(again.thisYearIncome[INCOME_TRADE], 7.5f);
    EXPECT_FLOAT_EQ(again.thisMonthIncome[INCOME_TAX], 1.5f);
    EXPECT_FLOAT_EQ(again.lastMonthIncomeTotal, 7.5f);
    EXPECT_FLOAT_EQ(again.lastMonthExpenseTotal, 2.25f);
    EXPECT_FLOAT_EQ(again.lastMonthIncome[INCOME_TRADE], 7.5f);
    EXPECT_FLOAT_EQ(again.lastMonthExpense[EXPENSE_FORT], 2.25f);
    EXPECT_FLOAT_EQ(again.lastYearIncomeTotal, 4.0f); // recomputed
    EXPECT_FLOAT_EQ(again.lastYearExpenseTotal, 6.0f);
    // The second ledger has last-year totals that were never set in the first, so equal text also
    // shows that those totals are not written.
    EXPECT_EQ(Print(KW_LEDGER, again.Write()), first);

    // The same block as a file written before last month's tables were
    // kept: the totals stand, the tables are zeros.
    const std::string older = first.substr(0, first.find("lastmonthincomebykind")) + "}\n";
    CLedger old;
    reader.Close();
    OpenBlock(older);
    ASSERT_EQ(old.Read(reader), FIELD_BLOCK_END) << older;
    EXPECT_FLOAT_EQ(old.lastMonthIncomeTotal, 7.5f);
    EXPECT_FLOAT_EQ(old.lastMonthIncome[INCOME_TRADE], 0.0f);
    EXPECT_FLOAT_EQ(old.lastMonthExpense[EXPENSE_FORT], 0.0f);
    EXPECT_FLOAT_EQ(old.thisYearIncome[INCOME_TRADE], 7.5f);
    // A block without the newer tables must read without any message box.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(LedgerTest, BadTablesAreReportedAndKeepWhatWasRead) {
    struct Case {
        const char* block;
        int32_t result;
        const char* message;
        float firstTax, lastValue; // income[0], income[10]
    };
    // A fault inside a table is reported but the block still ends normally, while a field the
    // ledger itself does not accept gives FIELD_ERROR. In the first row the eleventh value, 11,
    // fills the last kind and the twelfth is not stored. In the second row the last kind stays 0.
    const Case cases[] = {
        {"ledger = { income = { 1 2 3 4 5 6 7 8 9 10 11 12 } expense = { 3 } }", FIELD_BLOCK_END,
         "Too many values for ledger-table", 1.0f, 11.0f},
        {"ledger = { income = { 1, 2, yes 4 } expense = { 3 } }", FIELD_BLOCK_END,
         "ledger-table: Unexpected field", 1.0f, 0.0f},
        {"ledger = { income = { 5 } month = 3 }", FIELD_ERROR, "Ledger : Unexpected field", 5.0f,
         0.0f},
        {"ledger = { income = 5 }", FIELD_ERROR, "Ledger : Unexpected field", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Cleared for each row, or a message left by an earlier row could satisfy the check.
        boxes.texts.clear();
        CLedger ledger;
        EXPECT_EQ(ReadBlock(ledger, std::string(c.block) + " after = 1\n"), c.result) << c.block;
        EXPECT_TRUE(BoxShown(c.message)) << c.block;
        EXPECT_FLOAT_EQ(ledger.thisYearIncome[0], c.firstTax) << c.block;
        EXPECT_FLOAT_EQ(ledger.thisYearIncome[10], c.lastValue) << c.block;
        // The whole block was taken: the field after it comes next.
        ASSERT_EQ(reader.ReadField(), FIELD_READ) << c.block;
        EXPECT_STREQ(reader.key.text, "after") << c.block;
    }
}

// ---------------------------------------------------------------------------
// Loans

// A country that records the messages no handler takes.
class RecordingCountry : public CCountry {
public:
    using CCountry::CCountry;
    // Stands at the end of the country's dispatch, so a type is recorded only when the country has
    // no handler for it. Clearing m_loans destroys the very loan that is sending the reminder
    // while the country is still going through its loans, so neither the loan nor that loop may
    // touch the loan once the message returns.
    int OnUnhandledMessage(COVEvent& event) override {
        received.push_back(event.GetType());
        if (repayOnReminder && event.GetType() == EVT_ASKEXTENDLOAN)
            m_loans.clear();
        return EVENT_CONSUMED;
    }
    std::vector<uint32_t> received;
    // Answers a due loan's reminder by dropping every loan it holds.
    bool repayOnReminder = false;
};

class LoanTest : public test::EconomyTest {
protected:
    // The raw pointer is taken before the move, because AddCountry takes over ownership. The
    // reference is good until the countries are deleted.
    RecordingCountry& MakeRecording(uint32_t number) {
        auto country = std::make_unique<RecordingCountry>(number);
        RecordingCountry* made = country.get();
        AddCountry(std::move(country));
        return *made;
    }

    // A month event without a date of its own, for tests that hand it straight to a loan.
    static std::unique_ptr<COVEvent> Month() {
        return std::make_unique<COVSimpleEvent>(EVT_TIMER_MONTH, g_broadcastId);
    }
};

// The interest is a yearly percentage charged in twelfths: amount x interest / 1200, so 1000 x 12
// / 1200 = 10 and 600 x 5 / 1200 = 2.5. When the lender is a country, the same sum goes into its
// treasury and is booked as loan income.
TEST_F(LoanTest, TheMonthChargesInterestAndACountryLenderEarnsIt) {
    struct Case {
        ObjectId lender;
        int32_t amount, interest;
        float charge;
        bool lenderEarns;
    };
    // ObjectId(3, 2) is the id of country 2, made below. With the bank as lender nobody receives
    // the charge, and country 2 must stay at zero.
    const Case cases[] = {{ObjectId(3, 2), 1000, 12, 10.0f, true},
                          {g_bankId, 1000, 12, 10.0f, false},
                          {ObjectId(3, 2), 600, 5, 2.5f, true}};
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& borrower = Make(1);
        CCountry& lender = Make(2);
        borrower.m_treasury = 100.0f;
        CLoan loan(borrower.GetId());
        loan.lender = c.lender;
        loan.amount = c.amount;
        loan.interest = c.interest;
        // Far in the future, so that no reminder mixes with the interest.
        loan.expiryDate = CDate(0, 0, 1700);
        auto month = Month();
        loan.HandleMessage(*month);
        EXPECT_FLOAT_EQ(borrower.m_treasury, 100.0f - c.charge) << c.amount;
        EXPECT_FLOAT_EQ(borrower.m_ledger.thisMonthExpense[EXPENSE_INTEREST], c.charge);
        EXPECT_FLOAT_EQ(lender.m_treasury, c.lenderEarns ? c.charge : 0.0f);
        EXPECT_FLOAT_EQ(lender.m_ledger.thisMonthIncome[INCOME_LOAN],
                        c.lenderEarns ? c.charge : 0.0f);
    }
}

TEST_F(LoanTest, TheReminderGoesOutOnceOnOrAfterTheExpiryDate) {
    RecordingCountry& borrower = MakeRecording(1);
    Make(2);
    CLoan loan(borrower.GetId());
    loan.SetId(ObjectId(4712, 30));
    loan.lender = ObjectId(3, 2);
    loan.amount = 100;
    loan.interest = 6;
    loan.expiryDate = kToday;
    // One day after the current date, so the first month finds the loan not yet due.
    loan.expiryDate.AddDays(1);
    auto month = Month();
    loan.HandleMessage(*month); // the day before
    EXPECT_TRUE(borrower.received.empty());

    // The month event carries no date, so the loan has to judge its expiry by the game timer.
    // Setting the timer to the expiry date itself shows that the day counts as due.
    g_gameTimer->currentDate = loan.expiryDate;
    // The loan stays due through all three months, and only the reminderSent flag keeps the second
    // and third from asking again.
    for (int i = 0; i < 3; ++i) {
        auto again = Month();
        loan.HandleMessage(*again);
    }
    EXPECT_EQ(borrower.received, std::vector<uint32_t>{EVT_ASKEXTENDLOAN});
    EXPECT_TRUE(loan.reminderSent);
}

// The country's month reaches its loans: each charges its interest into
// the month the ledger closes, and a due loan reminds its borrower once.
// A borrower that answers the reminder by dropping its loans leaves the
// rest of the month's loans unvisited.
TEST_F(LoanTest, TheCountrysMonthReachesEveryLoanItHolds) {
    for (const bool repay : {false, true}) {
        DeleteAllCountries();
        RecordingCountry& borrower = MakeRecording(1);
        CCountry& lender = Make(2);
        borrower.repayOnReminder = repay;
        const auto add = [&borrower](ObjectId from, int32_t amount, int32_t interest,
                                     CDate expiry) {
            auto loan = std::make_unique<CLoan>(borrower.GetId());
            loan->lender = from;
            loan->amount = amount;
            loan->interest = interest;
            loan->expiryDate = expiry;
            borrower.m_loans.push_back(std::move(loan));
        };
        // The order matters. The first loan is not due, and the other two fall due today. When the
        // second one's reminder makes the borrower drop its loans, the first two have already
        // charged their interest and the third is never reached.
        add(ObjectId(3, 2), 1000, 12, CDate(0, 0, 1700));
        add(g_bankId, 600, 5, kToday);
        add(g_bankId, 1200, 10, kToday);

        // Sent to the country, not to a loan, so it tests the country's own walk over its loans.
        COVTimerEvent month(EVT_TIMER_MONTH, borrower.GetId(), kToday);
        EXPECT_EQ(borrower.HandleMessage(month), EVENT_NOT_HANDLED);
        // Counts only the reminders, since the country may record other unhandled messages during
        // its month.
        const auto reminders = [&borrower] {
            return std::count(borrower.received.begin(), borrower.received.end(),
                              EVT_ASKEXTENDLOAN);
        };
        // 1000 x 12 / 1200 + 600 x 5 / 1200, and the third loan's 10 unless
        // the first reminder repaid it.
        EXPECT_FLOAT_EQ(borrower.m_ledger.lastMonthExpense[EXPENSE_INTEREST],
                        repay ? 12.5f : 22.5f);
        // The lender has had no month message of its own, so its 10 is still in the running month.
        EXPECT_FLOAT_EQ(lender.m_ledger.thisMonthIncome[INCOME_LOAN], 10.0f);
        EXPECT_EQ(reminders(), repay ? 1 : 2);
        if (repay)
            continue;

        // A second month on the same date: both loans are still due and charge again, so last
        // month's interest is 22.5 once more instead of growing to 45.
        COVTimerEvent next(EVT_TIMER_MONTH, borrower.GetId(), kToday);
        borrower.HandleMessage(next);
        EXPECT_EQ(reminders(), 2) << "a reminder goes out once";
        EXPECT_FLOAT_EQ(borrower.m_ledger.lastMonthExpense[EXPENSE_INTEREST], 22.5f);
    }
}

TEST_F(LoanTest, TheBlockRoundTripsForTheBankAndForACountry) {
    // One lender is the bank, written as the tag "bank", and the other a country given by its tag.
    // The second expiry date has only a year, so a date without month and day must survive the
    // round trip too.
    for (const char* text :
         {"loan = { id = { type = 4712 id = 7 } tag = bank interest = 8 amount = 500 "
          "expirydate = { year = 1610 month = march day = 2 } }",
          "loan = { id = { type = 4712 id = 8 } tag = FRA interest = 1000 amount = 1 "
          "expirydate = { year = 1605 } }"}) {
        CLoan loan(ObjectId(3, 1));
        ASSERT_EQ(ReadBlock(loan, text), FIELD_BLOCK_END) << text;
        EXPECT_TRUE(loan.IsValid()) << text;
        // Reading the block also registers the loan under its id, so it can be looked up at once.
        EXPECT_EQ(FindObjectById(loan.GetId()), &loan) << text;
        const std::string first = Print(KW_LOAN, loan.Write());
        CLoan again(ObjectId(3, 1));
        reader.Close();
        OpenBlock(first);
        ASSERT_EQ(again.Read(reader), FIELD_BLOCK_END);
        EXPECT_EQ(again.lender, loan.lender);
        EXPECT_EQ(again.expiryDate, loan.expiryDate);
        EXPECT_EQ(Print(KW_LOAN, again.Write()), first);
    }
    // Saved games are byte-exact: the layout is pinned.
    CLoan loan(ObjectId(3, 1));
    // Comparing one printed block with the next would miss a change that alters both alike, so
    // this text is compared with a literal, spaces and line breaks included.
    ASSERT_EQ(ReadBlock(loan, "loan = { id = { type = 4712 id = 9 } tag = FRA interest = 8 "
                              "amount = 500 expirydate = { year = 1610 month = march day = 2 } }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(Print(KW_LOAN, loan.Write()),
              "loan = { \n    id = { type = 4712 id = 9 } \n    tag = FRA \n    interest = 8 \n"
              "    amount = 500 \n    expirydate = { year = 1610 month = march day = 2 } \n    } ");
    EXPECT_TRUE(boxes.texts.empty());
}

// A loan that breaks its rules used to be kept after the report; its
// interest was then booked for country 0. It is dropped now.
TEST_F(LoanTest, ABrokenLoanIsReportedAndDropped) {
    struct Case {
        const char* loan;
        const char* message;
    };
    // The rows cover an amount below 1, interest above and below its range, a lender left out, and
    // a tag that names no country. The last two give the same message. An interest of 2000 is
    // reported with the same words as one of 0.
    const Case cases[] = {
        {"loan = { tag = FRA amount = 0 interest = 5 }", "amount cant be below 1 $"},
        {"loan = { tag = bank amount = 100 interest = 2000 }", "interest cant be below 1"},
        {"loan = { tag = bank amount = 100 interest = 0 }", "interest cant be below 1"},
        {"loan = { amount = 100 interest = 5 }", "Must specify an owner of a loan"},
        {"loan = { tag = XYZ amount = 100 interest = 5 }", "Must specify an owner of a loan"},
    };
    for (const Case& c : cases) {
        // Every row starts without loans from the row before, so an empty list means that this
        // row's loan was dropped.
        DeleteAllCountries();
        boxes.texts.clear();
        CCountry& country = Make(1);
        Make(2);
        country.m_treasury = 100.0f;
        // The loan sits inside a country block, and the closing brace after badboy ends the
        // country. A broken loan must therefore be read to its own end before it is thrown away.
        EXPECT_EQ(Read(country, std::string(c.loan) + " badboy = 3 }"), FIELD_BLOCK_END) << c.loan;
        EXPECT_TRUE(BoxShown(c.message)) << c.loan;
        EXPECT_TRUE(country.m_loans.empty()) << c.loan;
        EXPECT_EQ(country.m_badBoy, 3) << c.loan; // the country block goes on
    }
    // A sound loan in the same block is kept.
    DeleteAllCountries();
    CCountry& country = Make(1);
    // Without the sound loan, a reader that dropped every loan would pass the rows above.
    ASSERT_EQ(Read(country, "loan = { tag = bank amount = 100 interest = 5 } }"), FIELD_BLOCK_END);
    EXPECT_EQ(country.m_loans.size(), 1u);
    EXPECT_EQ(country.CountLoans(), 1);
    // Read without an id (as a scenario gives it), it takes one by which the
    // answers to it are found when it falls due.
    const CLoan& loan = *country.m_loans.front();
    EXPECT_FALSE(loan.GetId().IsNull());
    EXPECT_EQ(FindObjectById(loan.GetId()), &loan);
}

// The rate starts at 10, or 7 for countries 1 and 4, and loses the stability level and a
// thousandth of the treasury. A cancelled and an extended loan add 3 each, a running bank loan
// adds 2, and a recent bankruptcy adds 25. The result is held to at least 5, and only then halved
// for a country with m_stock set.
TEST_F(LoanTest, TheInterestOfANewLoanFollowsTheCountrysStanding) {
    struct Case {
        uint32_t number;
        int32_t stability, cancelled, extended, bankLoans;
        float treasury;
        CDate bankruptcy;
        bool stock;
        int32_t interest;
    };
    const CDate longAgo(0, 0, 1500);
    const CDate recent(0, 0, 1597); // five years end in 1602
    // The second row in full: 10 + 3 for the stability of -3, 3 for the cancelled loan, 3 for the
    // extended one and 2 x 2 for the bank loans make 23. Halving drops the fraction, so 35 becomes
    // 17 and 5 becomes 2. The last two treasuries lie far outside what an int32_t holds, and
    // converting such a float is undefined in C++, so the value has to be limited first.
    const Case cases[] = {
        {2, 3, 0, 0, 0, 0.0f, longAgo, false, 7},     // 10 - 3
        {2, -3, 1, 1, 2, 0.0f, longAgo, false, 23},   // 13 + 3 + 3 + 4
        {2, 0, 0, 0, 0, 1000.5f, longAgo, false, 9},  // 10 - trunc(1000.5) x 0.001
        {1, 3, 0, 0, 0, 0.0f, longAgo, false, 5},     // ENG: 7 - 3 = 4, at least 5
        {4, 0, 0, 0, 0, 0.0f, longAgo, false, 7},     // HOL
        {2, 0, 0, 0, 0, 0.0f, recent, false, 35},     // bankrupt within five years
        {2, 0, 0, 0, 0, 0.0f, recent, true, 17},      // halved
        {2, 3, 0, 0, 0, 50000.0f, longAgo, false, 5}, // rich: at least 5
        {2, 3, 0, 0, 0, 50000.0f, longAgo, true, 2},  // at least 5, then halved
        {2, 0, 0, 0, 0, 1.0e25f, longAgo, false, 5},  // beyond any treasury: held
        {2, 0, 0, 0, 0, -1.0e25f, longAgo, false, 1000000},
    };
    for (const Case& c : cases) {
        DeleteAllCountries();
        CCountry& country = Make(c.number);
        country.m_technology.stability.SetLevel(c.stability);
        country.m_cancelledLoans = c.cancelled;
        country.m_extendedLoans = c.extended;
        country.m_treasury = c.treasury;
        country.m_lastBankruptcy = c.bankruptcy;
        country.m_stock = c.stock ? 1 : 0;
        // Only the lender is set, since the rate depends on how many loans the bank has given, not
        // on their amounts.
        for (int32_t i = 0; i < c.bankLoans; ++i) {
            country.m_loans.push_back(std::make_unique<CLoan>(country.GetId()));
            country.m_loans.back()->lender = g_bankId;
        }
        // A loan from a country does not count.
        country.m_loans.push_back(std::make_unique<CLoan>(country.GetId()));
        // This loan is present in every row, so counting it by mistake would raise the rows that
        // are not held at a limit by 2.
        country.m_loans.back()->lender = ObjectId(3, 3);
        EXPECT_EQ(country.GetLoanInterest(), c.interest)
            << c.number << " stability " << c.stability << " treasury " << c.treasury;
    }
}

} // namespace
