// The country's money, loan, stability, trade-refusal, relation and
// economy-flag handlers, driven through the country's message dispatch on
// the host: what each does to the country and the other countries, the
// notices it posts, and the messages with a bad loan, lender, country or
// kind that are dropped without a change.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "country/diplomacy/RelationTexts.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Loan.h"
#include "engine/Date.h"
#include "net/EventTypes.h"
#include "net/Senders.h"
#include "tests/country/EconomyFixture.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Province.h"

namespace {

// Notice types as the tests expect them in GameNotice::type. They are repeated here as plain
// numbers, so a handler that starts posting another number for the same happening makes a test
// fail.
constexpr int32_t kAutoLoan = 12;
constexpr int32_t kManualLoan = 13;
constexpr int32_t kStabilityDrop = 16;
constexpr int32_t kStabilityRise = 17;
constexpr int32_t kTradeRefused = 29;
constexpr int32_t kOwnTradeRefusal = 31;
constexpr int32_t kLoanRepaid = 44;
constexpr int32_t kLoanDefaulted = 45;
constexpr int32_t kLoanTaken = 48;

// Notices caught by the hook that SetUp installs, in the order they were posted. The hook's lambda
// captures nothing, so the list it fills has to live outside the fixture object. It outlives a
// single test, which is why SetUp empties it.
std::vector<GameNotice> g_posted;

// Fixture for the tests below: it swaps the global notice hook for a recorder while a test runs
// and supplies shorthands for building messages. Countries come from Make of the base fixture, and
// most tests then set a few fields directly, send one message and compare exact numbers.
class MoneyHandlersTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The matrix is global and would carry values from one test into the next. The tests count
        // on neutral relations at the start, for example when a single loss of 25 has to read as
        // exactly -25.
        for (auto& row : g_diplomaticMatrix)
            row.fill(0.0f);
        // The hooks must be saved before post is replaced; the other way round, TearDown would put
        // the recorder back instead of the hooks that were there before.
        m_notices = g_gameNotices;
        g_gameNotices.post = [](const GameNotice& notice) { g_posted.push_back(notice); };
        g_posted.clear();
    }
    void TearDown() override {
        // Gives the global hooks back before the base fixture cleans up, so nothing that runs from
        // here on is recorded in g_posted.
        g_gameNotices = m_notices;
        EconomyTest::TearDown();
    }

    // Reads the relation that a holds towards b. The two directions are separate entries, so tests
    // of a mutual change look at both RelationOf(3, 5) and RelationOf(5, 3). Country a must exist,
    // as the pointer is used unchecked.
    static float RelationOf(uint32_t a, uint32_t b) {
        return CountryOfNumber(a)->m_diplomacy.GetRelation(b)->GetValue();
    }
    // Builds a message addressed to the country with none of its payload fields set; the test
    // fills in those it needs. HandleMessage takes the event by reference and the caller keeps
    // owning it, so a test may change one field and send the same event again.
    static std::unique_ptr<COVDataEvent> DataTo(const CCountry& country, uint32_t type) {
        return std::make_unique<COVDataEvent>(type, country.GetId());
    }
    // A loan message to the borrower; lender {0, 0} is the bank.
    static int Loan(CCountry& borrower, uint32_t type, const ObjectId& loan,
                    const ObjectId& lender = g_nullId, uint32_t amount = 100,
                    uint32_t interest = 10) {
        // The expiry is fixed at year 1500, which the tests on taking and extending loans compare
        // against. Pay, cancel and extend messages go through here too and then carry the default
        // amount and interest, whatever the loan they name really holds.
        CLoanEvent event(type, borrower.GetId(), lender, amount, interest, CDate(1, 1, 1500),
                         borrower.GetNumber());
        // The loan's id is not among the constructor's arguments, so it is set in the payload
        // afterwards. It decides which held loan a pay, cancel or extend message refers to.
        event.Payload().Set(CLoanEvent::kLoan, loan);
        return borrower.HandleMessage(event);
    }
    // The lender's offer of the amount to the borrower, paid, waiting.
    static void Offered(uint32_t lender, const CCountry& borrower, uint32_t amount = 100) {
        // An offer has to be recorded before it can be marked as paid, and Paid finds it by its
        // amount. This writes straight to the lender's list, so no money leaves the lender's
        // treasury, and tests can go on counting from 0.
        CLoanOffersWaiting& offers = CountryOfNumber(lender)->m_loanOffers;
        offers.Offered(borrower.GetNumber(), amount, 10, 0);
        offers.Paid(static_cast<float>(amount));
    }
    // Reduces the recorded notices to their types in posting order, so that one comparison checks
    // which notices came, how many and in what sequence.
    static std::vector<int32_t> PostedKinds() {
        std::vector<int32_t> kinds;
        for (const GameNotice& notice : g_posted)
            kinds.push_back(notice.type);
        return kinds;
    }

    // The hooks found at SetUp, held until TearDown restores them.
    GameNoticeHooks m_notices;
};

// Three distinct loan ids: the first number is the same and the second tells them apart.
const ObjectId kLoanA{20, 1};
const ObjectId kLoanB{20, 2};
const ObjectId kLoanC{20, 3};

TEST_F(MoneyHandlersTest, BankLoanPaysOutRaisesInflationAndIsAnnouncedByTheTreasuryLeft) {
    struct Case {
        float treasury;
        uint32_t amount;
        int32_t notice;
    };
    // The notice depends on what the treasury holds once the loan is in. From -99.5 a loan of 100
    // leaves 0.5 and still gives kAutoLoan; from -99 it leaves 1 and gives kManualLoan. The two
    // middle rows therefore sit on either side of the switch.
    for (const Case& c : {Case{-150.0f, 100, kAutoLoan}, Case{-99.5f, 100, kAutoLoan},
                          Case{-99.0f, 100, kManualLoan}, Case{0.0f, 100, kManualLoan}}) {
        CCountry& country = Make(3);
        // Marks the country as run by a player. Notices go to countries marked so; without this
        // line PostedKinds would come back empty.
        g_countryController[3] = 1;
        country.m_treasury = c.treasury;
        g_posted.clear();
        EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, kLoanA, g_nullId, c.amount), EVENT_CONSUMED);
        ASSERT_EQ(country.m_loans.size(), 1u);
        const CLoan& loan = *country.m_loans[0];
        EXPECT_EQ(loan.GetId(), kLoanA);
        EXPECT_TRUE(loan.IsBankLoan());
        EXPECT_EQ(loan.amount, 100);
        EXPECT_EQ(loan.interest, 10);
        EXPECT_EQ(loan.expiryDate, CDate(1, 1, 1500));
        EXPECT_FLOAT_EQ(country.m_treasury, c.treasury + 100.0f);
        // The country is new in each round, so this is the rise from a single bank loan of 100.
        EXPECT_FLOAT_EQ(country.m_inflation, 0.01f);
        EXPECT_EQ(PostedKinds(), std::vector<int32_t>{c.notice}) << c.treasury;
        // Ends the round with no countries left, so the next Make(3) starts without the loan and
        // the inflation of this one. The references taken above must not be used after this.
        DeleteAllCountries();
    }
}

// A country's loan is its paid offer taken, which ends the offer; without
// one waiting (never made, not paid, of another amount, taken already)
// nothing is lent.
TEST_F(MoneyHandlersTest, LoanFromACountryAddsNoInflationAndBadLoansAreDropped) {
    CCountry& country = Make(3);
    CLoanOffersWaiting& offers = Make(5).m_loanOffers;
    // First attempt: country 5 has made no offer at all. The message is still reported as
    // consumed, so a dropped loan shows in the loans and the treasury and not in the return value.
    EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, kLoanA, MakeCountryId(5)), EVENT_CONSUMED);
    // Second attempt: the offer of 100 exists but has not been paid.
    offers.Offered(3, 100, 10, 0);
    EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, kLoanA, MakeCountryId(5)), EVENT_CONSUMED);
    // Third attempt: an offer of 120 is paid, but the message asks for 100. A paid offer does not
    // stand in for one of another amount, and the one for 100 is still unpaid.
    offers.Offered(3, 120, 10, 0);
    offers.Paid(120.0f);
    EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, kLoanA, MakeCountryId(5)), EVENT_CONSUMED);
    EXPECT_TRUE(country.m_loans.empty());
    EXPECT_FLOAT_EQ(country.m_treasury, 0.0f);
    // Now the offer of 100 is paid as well, so the same message that failed three times goes
    // through.
    offers.Paid(100.0f);
    EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, kLoanA, MakeCountryId(5)), EVENT_CONSUMED);
    ASSERT_EQ(country.m_loans.size(), 1u);
    // Taking the loan removed the offer of 100 and left the one of 120 alone.
    ASSERT_EQ(offers.Offers().size(), 1u);
    EXPECT_EQ(offers.Offers()[0].amount, 120u);
    // A new id with the same amount finds no offer of 100 any more, so one payment cannot be lent
    // out twice.
    EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, kLoanB, MakeCountryId(5)), EVENT_CONSUMED);
    ASSERT_EQ(country.m_loans.size(), 1u);
    EXPECT_EQ(country.m_loans[0]->lender, MakeCountryId(5));
    EXPECT_FLOAT_EQ(country.m_inflation, 0.0f);
    EXPECT_FLOAT_EQ(country.m_treasury, 100.0f);

    struct Bad {
        const char* what;
        ObjectId loan;
        ObjectId lender;
        uint32_t amount;
        uint32_t interest;
    };
    // Each row is wrong in one respect. The last four name the bank as lender, which needs no
    // waiting offer, so they are dropped for their id, amount or interest and not for want of an
    // offer. kLoanB is still free here, because the attempt to take it above was dropped.
    for (const Bad& bad :
         {Bad{"lender without a country", kLoanB, MakeCountryId(77), 100, 10},
          Bad{"itself as lender", kLoanB, MakeCountryId(3), 100, 10},
          Bad{"lender not a country", kLoanB, ObjectId{9, 5}, 100, 10},
          Bad{"id already held", kLoanA, g_nullId, 100, 10},
          Bad{"null id", g_nullId, g_nullId, 100, 10}, Bad{"no amount", kLoanB, g_nullId, 0, 10},
          Bad{"interest too high", kLoanB, g_nullId, 100, 1001}}) {
        EXPECT_EQ(Loan(country, EVT_EXEC_GETLOAN, bad.loan, bad.lender, bad.amount, bad.interest),
                  EVENT_CONSUMED);
        EXPECT_EQ(country.m_loans.size(), 1u) << bad.what;
        EXPECT_FLOAT_EQ(country.m_treasury, 100.0f) << bad.what;
        EXPECT_FLOAT_EQ(country.m_inflation, 0.0f) << bad.what;
    }
}

TEST_F(MoneyHandlersTest, RepaidLoanIsChargedAndTheLendingCountryPaidAndTold) {
    CCountry& country = Make(3);
    CCountry& lender = Make(5);
    g_countryController[5] = 1;
    // Without this paid offer of 120 the loan in the next line would be dropped and there would be
    // nothing to repay.
    Offered(5, country, 120);
    Loan(country, EVT_EXEC_GETLOAN, kLoanA, MakeCountryId(5), 120);
    Loan(country, EVT_EXEC_GETLOAN, kLoanB, g_nullId, 40);
    // Taking the loan has already sent a notice to country 5, the player's; clearing it leaves the
    // repayment notice to be checked alone.
    g_posted.clear();

    // The message carries the default amount of 100 and no lender, yet 120 is charged and goes to
    // country 5. Amount and lender are taken from the held loan that the id names.
    Loan(country, EVT_EXEC_PAYLOAN, kLoanA);
    ASSERT_EQ(country.m_loans.size(), 1u);
    EXPECT_EQ(country.m_loans[0]->GetId(), kLoanB);
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthExpense[EXPENSE_LOAN], 120.0f);
    // The two loans brought in 120 + 40 = 160, and repaying the first takes 120 of it.
    EXPECT_FLOAT_EQ(country.m_treasury, 40.0f);
    EXPECT_FLOAT_EQ(lender.m_ledger.thisMonthIncome[INCOME_LOAN], 120.0f);
    // The lender began at 0 and the offer was marked as paid without charging it, so the whole
    // balance is the repayment.
    EXPECT_FLOAT_EQ(lender.m_treasury, 120.0f);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, kLoanRepaid);
    EXPECT_EQ(g_posted[0].country, 5u);
    // Checked with ASSERT because the next line reads the second value, which would be out of
    // bounds in a shorter list.
    ASSERT_GE(g_posted[0].values.size(), 2u);
    EXPECT_EQ(g_posted[0].values[1].text, "120");

    // The bank is paid by nobody's ledger.
    Loan(country, EVT_EXEC_PAYLOAN, kLoanB);
    // The lender's income stays at the 120 of the first loan, so repaying the bank does not credit
    // the country that lent earlier.
    EXPECT_TRUE(country.m_loans.empty());
    EXPECT_FLOAT_EQ(lender.m_ledger.thisMonthIncome[INCOME_LOAN], 120.0f);
}

TEST_F(MoneyHandlersTest, DefaultOnACountryLoanGivesTheLenderACasusBelliAndCostsRelations) {
    CCountry& country = Make(3);
    CCountry& lender = Make(5);
    g_countryController[5] = 1;
    // Starts at 1 so that the loss of one level by the default shows as 0 and is not hidden by the
    // lower end of the range.
    country.SetStability(1);
    Offered(5, country);
    Loan(country, EVT_EXEC_GETLOAN, kLoanA, MakeCountryId(5));
    // The lender's player hears of its loan taken from the loan.
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, kLoanTaken);
    EXPECT_EQ(g_posted[0].country, 5u);
    g_posted.clear();
    // Raises both relations to 40 after the loan is made. The default then costs 25, and 40 - 25 =
    // 15 is expected in each direction.
    ChangeRelationMutual(3, 5, 40.0f);

    Loan(country, EVT_EXEC_CANCELLOAN, kLoanA);
    EXPECT_TRUE(country.m_loans.empty());
    EXPECT_EQ(country.m_cancelledLoans, 1);
    EXPECT_EQ(country.GetStability(), 0.0);
    EXPECT_FLOAT_EQ(RelationOf(3, 5), 15.0f);
    EXPECT_FLOAT_EQ(RelationOf(5, 3), 15.0f);
    // The claim is kept by the wronged side, in the lender's relation towards the borrower.
    const auto& claims = lender.m_diplomacy.GetRelation(3)->casusBelli;
    ASSERT_EQ(claims.size(), 1u);
    // The claim runs for one year from the current game date, not from the loan's expiry date.
    CDate inAYear = GetGameDate();
    inAYear.AddYears(1);
    EXPECT_EQ(claims[0].expiry, inAYear);
    EXPECT_EQ(claims[0].temporary, 1);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, kLoanDefaulted);
    EXPECT_EQ(g_posted[0].country, 5u);
}

TEST_F(MoneyHandlersTest, DefaultOnABankLoanCostsStabilityOnly) {
    CCountry& country = Make(3);
    CCountry& other = Make(5);
    // Already at the lowest level, so the default has nothing left to take; the count of cancelled
    // loans still goes up.
    country.SetStability(-3);
    Loan(country, EVT_EXEC_GETLOAN, kLoanA);
    Loan(country, EVT_EXEC_CANCELLOAN, kLoanA);
    EXPECT_TRUE(country.m_loans.empty());
    EXPECT_EQ(country.m_cancelledLoans, 1);
    EXPECT_EQ(country.GetStability(), -3.0); // held at the bottom
    // With the bank as lender no country is wronged: the other country's relation stays at 0 and
    // it gains no claim.
    EXPECT_FLOAT_EQ(RelationOf(3, 5), 0.0f);
    EXPECT_TRUE(other.m_diplomacy.GetRelation(3)->casusBelli.empty());
}

TEST_F(MoneyHandlersTest, ExtendingOneLoanRaisesTheInterestOfEveryBankLoan) {
    CCountry& country = Make(3);
    Make(5);
    // Three different rates, 10 and 20 from the bank and 7 from country 5, so that a raise by a
    // fixed step can be told from one that sets a common rate.
    Loan(country, EVT_EXEC_GETLOAN, kLoanA, g_nullId, 100, 10);
    Loan(country, EVT_EXEC_GETLOAN, kLoanB, g_nullId, 100, 20);
    Offered(5, country);
    Loan(country, EVT_EXEC_GETLOAN, kLoanC, MakeCountryId(5), 100, 7);
    // Set by hand so that the extension can be seen to clear it; a loan with a new expiry date has
    // to be able to remind again.
    country.m_loans[0]->reminderSent = true;

    Loan(country, EVT_EXEC_EXTENDLOAN, kLoanA);
    // Five years are added to the loan named by the message, while the other bank loan keeps its
    // date.
    EXPECT_EQ(country.m_loans[0]->expiryDate, CDate(1, 1, 1505));
    EXPECT_FALSE(country.m_loans[0]->reminderSent);
    EXPECT_EQ(country.m_loans[1]->expiryDate, CDate(1, 1, 1500));
    // Both bank loans go up by 3, from 10 to 13 and from 20 to 23, though the message names just
    // the first. The loan from country 5 stays at 7.
    EXPECT_EQ(country.m_loans[0]->interest, 13);
    EXPECT_EQ(country.m_loans[1]->interest, 23);
    EXPECT_EQ(country.m_loans[2]->interest, 7);
}

TEST_F(MoneyHandlersTest, LoanMessagesNamingNoLoanChangeNothing) {
    CCountry& country = Make(3);
    country.SetStability(1);
    Loan(country, EVT_EXEC_GETLOAN, kLoanA);
    // Taken after the loan is paid out, so the later comparison covers what the three messages do
    // and not the loan itself.
    const float treasury = country.m_treasury;
    // The country holds kLoanA and the messages name kLoanB. Falling back on some other held loan
    // would show in its interest, its date or the number of loans.
    for (uint32_t type : {EVT_EXEC_PAYLOAN, EVT_EXEC_CANCELLOAN, EVT_EXEC_EXTENDLOAN}) {
        EXPECT_EQ(Loan(country, type, kLoanB), EVENT_CONSUMED);
        ASSERT_EQ(country.m_loans.size(), 1u) << type;
        EXPECT_EQ(country.m_loans[0]->interest, 10) << type;
        EXPECT_EQ(country.m_loans[0]->expiryDate, CDate(1, 1, 1500)) << type;
    }
    EXPECT_FLOAT_EQ(country.m_treasury, treasury);
    EXPECT_EQ(country.GetStability(), 1.0);
    EXPECT_EQ(country.m_cancelledLoans, 0);
}

TEST_F(MoneyHandlersTest, MoneyMessagesBookTheirKindAndDropAKindOutsideTheTable) {
    CCountry& country = Make(3);
    auto gain = DataTo(country, EVT_GAINMONEY);
    gain->Payload().Set(MoneyPayload::kAmount, 30.0f);
    gain->Payload().Set(MoneyPayload::kKind, uint32_t{INCOME_GIFT});
    country.HandleMessage(*gain);
    auto lose = DataTo(country, EVT_LOSEMONEY);
    lose->Payload().Set(MoneyPayload::kAmount, 12.0f);
    lose->Payload().Set(MoneyPayload::kKind, uint32_t{EXPENSE_GIFT});
    country.HandleMessage(*lose);
    // 30 gained less 12 lost; each amount is also booked under its own kind in the ledger.
    EXPECT_FLOAT_EQ(country.m_treasury, 18.0f);
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthIncome[INCOME_GIFT], 30.0f);
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthExpense[EXPENSE_GIFT], 12.0f);

    // INCOME_KINDS is the first index past the income table, and the largest unsigned value would
    // turn into -1 if read as signed. The amounts of 30 and 12 are still in the events, so a
    // message that was not dropped would move the treasury from 18 or write outside the table.
    gain->Payload().Set(MoneyPayload::kKind, uint32_t{INCOME_KINDS});
    lose->Payload().Set(MoneyPayload::kKind, uint32_t{0xFFFFFFFF});
    EXPECT_EQ(country.HandleMessage(*gain), EVENT_CONSUMED);
    EXPECT_EQ(country.HandleMessage(*lose), EVENT_CONSUMED);
    EXPECT_FLOAT_EQ(country.m_treasury, 18.0f);
}

TEST_F(MoneyHandlersTest, StabilityMessagesMoveOneLevelWithinTheRangeAndTellThePlayer) {
    CCountry& country = Make(3);
    g_countryController[3] = 1;
    country.SetStability(2);
    COVSimpleEvent up(EVT_INCREASE_STABILITY, country.GetId());
    COVSimpleEvent down(EVT_DECREASE_STABILITY, country.GetId());
    country.HandleMessage(up);
    EXPECT_EQ(country.GetStability(), 3.0);
    // At 3 the level cannot rise further, but the player is still told: two rises are expected in
    // the list of notices below.
    country.HandleMessage(up);
    EXPECT_EQ(country.GetStability(), 3.0);
    country.HandleMessage(down);
    EXPECT_EQ(country.GetStability(), 2.0);
    EXPECT_EQ(PostedKinds(),
              (std::vector<int32_t>{kStabilityRise, kStabilityRise, kStabilityDrop}));

    // The special taxes set six months of war tax and cost one level of stability, here from 2 to
    // 1.
    COVSimpleEvent taxes(EVT_EXCEPTIONAL_TAXES, country.GetId());
    country.HandleMessage(taxes);
    EXPECT_EQ(country.m_warTaxMonths, 6);
    EXPECT_EQ(country.GetStability(), 1.0);
}

TEST_F(MoneyHandlersTest, RefusingTradeCostsRelationsWithTheOtherAndItsFellowBelievers) {
    CCountry& country = Make(3);
    CCountry& other = Make(5);
    CCountry& sameFaith = Make(6);
    CCountry& counterReformed = Make(7);
    CCountry& otherFaith = Make(8);
    g_countryController[5] = 1;
    other.m_religion.stateReligion = 3;           // catholic
    sameFaith.m_religion.stateReligion = 3;       // catholic
    counterReformed.m_religion.stateReligion = 2; // counts as catholic
    otherFaith.m_religion.stateReligion = 0;      // protestant
    // The refusing country is catholic as well, so sharing the faith does not spare it the loss
    // with the refused country's fellow believers.
    country.m_religion.stateReligion = 3;
    country.SetStability(1);

    auto refuse = DataTo(country, EVT_EXEC_REFUSETRADE);
    refuse->Payload().Set(TradeRefusalPayload::kCountry, 3u);
    refuse->Payload().Set(TradeRefusalPayload::kOther, 5u);
    country.HandleMessage(*refuse);
    // The refused country loses 25 and not 35: it is not counted again among the believers of its
    // own faith.
    EXPECT_FLOAT_EQ(RelationOf(3, 5), -25.0f);
    EXPECT_FLOAT_EQ(RelationOf(5, 3), -25.0f);
    EXPECT_FLOAT_EQ(RelationOf(3, 6), -10.0f);
    EXPECT_FLOAT_EQ(RelationOf(6, 3), -10.0f);
    EXPECT_FLOAT_EQ(RelationOf(3, 7), -10.0f);
    // A protestant country is not touched by the refusal of a catholic one.
    EXPECT_FLOAT_EQ(RelationOf(3, 8), 0.0f);
    EXPECT_TRUE(country.m_diplomacy.RefusesTradeWith(5));
    EXPECT_EQ(country.GetStability(), 0.0);
    // Country 5 is the one marked as a player's, so it gets its notice and country 3 gets none
    // about its own refusal.
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, kTradeRefused);
    EXPECT_EQ(g_posted[0].country, 5u);

    auto allow = DataTo(country, EVT_EXEC_UNREFUSETRADE);
    allow->Payload().Set(TradeRefusalPayload::kCountry, 3u);
    allow->Payload().Set(TradeRefusalPayload::kOther, 5u);
    country.HandleMessage(*allow);
    // Allowing trade again gives back 15 of the 25 lost, so -25 becomes -10. A refusal followed by
    // a return to trade still leaves a net loss of 10.
    EXPECT_FLOAT_EQ(RelationOf(3, 5), -10.0f);
    EXPECT_FLOAT_EQ(RelationOf(5, 3), -10.0f);
    EXPECT_FALSE(country.m_diplomacy.RefusesTradeWith(5));
}

TEST_F(MoneyHandlersTest, OwnRefusalIsToldToItsPlayerAndAtWarKeepsStability) {
    CCountry& country = Make(3);
    Make(5);
    g_countryController[3] = 1;
    country.SetStability(1);
    // War is the exception to the stability loss in the test above: there the refusal took the
    // level from 1 to 0, here it stays at 1.
    country.m_diplomacy.GetRelation(5)->atWar = 1;
    auto refuse = DataTo(country, EVT_EXEC_REFUSETRADE);
    refuse->Payload().Set(TradeRefusalPayload::kOther, 5u);
    country.HandleMessage(*refuse);
    EXPECT_EQ(country.GetStability(), 1.0);
    EXPECT_EQ(PostedKinds(), std::vector<int32_t>{kOwnTradeRefusal});
}

TEST_F(MoneyHandlersTest, MessagesNamingNoOtherCountryAreDropped) {
    CCountry& country = Make(3);
    country.SetStability(1);
    // The country itself, two numbers for which no country was made, and the largest unsigned
    // value, which lies far outside any table of countries.
    for (uint32_t other : {3u, 4u, 99u, 0xFFFFFFFFu}) {
        auto refuse = DataTo(country, EVT_EXEC_REFUSETRADE);
        refuse->Payload().Set(TradeRefusalPayload::kOther, other);
        EXPECT_EQ(country.HandleMessage(*refuse), EVENT_CONSUMED);
        auto gift = DataTo(country, EVT_SENDGIFT);
        gift->Payload().Set(GiftPayload::kAmount, 100.0f);
        gift->Payload().Set(GiftPayload::kGiver, other);
        country.HandleMessage(*gift);
        auto relation = DataTo(country, EVT_EXEC_RELATION);
        relation->Payload().Set(ExecRelationPayload::kAmount, 10.0f);
        relation->Payload().Set(ExecRelationPayload::kOther, other);
        country.HandleMessage(*relation);
        // This message is judged differently from the other three: a date under the country's own
        // number 3 is stored, as the last check shows. With 0xFFFFFFFF it must not write outside
        // the table of dates.
        auto sendDate = std::make_unique<COVSendDateEvent>(EVT_SET_SEND_DATE, country.GetId(),
                                                           other, CDate(1, 1, 1600));
        country.HandleMessage(*sendDate);
    }
    // Checked once after the loop, as a single accepted refusal, gift or payment among the four
    // rounds would leave its mark here.
    EXPECT_EQ(country.GetStability(), 1.0);
    EXPECT_FLOAT_EQ(country.m_treasury, 0.0f);
    EXPECT_FALSE(country.m_diplomacy.RefusesTradeWith(3));
    EXPECT_EQ(country.m_diplomaticDates[3], CDate(1, 1, 1600));
}

TEST_F(MoneyHandlersTest, GiftRaisesBothRelationsByItsShareOfLastMonthsIncome) {
    struct Case {
        float income;
        float change;
    };
    // The change is the gift divided by last month's income, held at 2. A gift of 100 on an income
    // of 20 would give 5 and is cut to 2; 50 gives exactly 2; 400 gives 0.25.
    for (const Case& c : {Case{20.0f, 2.0f}, Case{50.0f, 2.0f}, Case{400.0f, 0.25f}}) {
        CCountry& country = Make(3);
        Make(5);
        country.m_ledger.lastMonthIncomeTotal = c.income;
        auto gift = DataTo(country, EVT_SENDGIFT);
        gift->Payload().Set(GiftPayload::kAmount, 100.0f);
        gift->Payload().Set(GiftPayload::kGiver, 5u);
        country.HandleMessage(*gift);
        EXPECT_FLOAT_EQ(RelationOf(3, 5), c.change) << c.income;
        EXPECT_FLOAT_EQ(RelationOf(5, 3), c.change) << c.income;
        // The whole gift is booked as income, including where its effect on relations was cut.
        EXPECT_FLOAT_EQ(country.m_ledger.thisMonthIncome[INCOME_GIFT], 100.0f);
        EXPECT_FLOAT_EQ(country.m_treasury, 100.0f);
        DeleteAllCountries();
    }
}

TEST_F(MoneyHandlersTest, RelationChangePaysTheGiftAndSetsBothRelationsHeldInRange) {
    CCountry& country = Make(3);
    CCountry& other = Make(5);
    g_countryController[3] = 1;
    // Starts near the top, so that the change of 50 would reach 230 and has to be held at 200.
    ChangeRelationMutual(3, 5, 180.0f);
    auto relation = DataTo(country, EVT_EXEC_RELATION);
    relation->Payload().Set(ExecRelationPayload::kChange, 50.0f);
    relation->Payload().Set(ExecRelationPayload::kAmount, 30.0f);
    relation->Payload().Set(ExecRelationPayload::kKind, 25u);
    relation->Payload().Set(ExecRelationPayload::kCountry, 3u);
    relation->Payload().Set(ExecRelationPayload::kOther, 5u);
    country.HandleMessage(*relation);
    EXPECT_FLOAT_EQ(RelationOf(3, 5), 200.0f);
    EXPECT_FLOAT_EQ(RelationOf(5, 3), 200.0f);
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthExpense[EXPENSE_GIFT], 30.0f);
    // The amount moves between the two treasuries: 30 leaves country 3 as a gift expense and
    // arrives at country 5 as gift income.
    EXPECT_FLOAT_EQ(country.m_treasury, -30.0f);
    EXPECT_FLOAT_EQ(other.m_ledger.thisMonthIncome[INCOME_GIFT], 30.0f);
    EXPECT_FLOAT_EQ(other.m_treasury, 30.0f);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].type, 95);
    EXPECT_EQ(g_posted[0].values.size(), 5u);

    // No money and no notice for an amount of -1 or less.
    relation->Payload().Set(ExecRelationPayload::kChange, -300.0f);
    // With -1 the payment and the notice are left out while the relation change still applies. It
    // counts from the held value: 200 - 300 = -100, not 230 - 300 = -70.
    relation->Payload().Set(ExecRelationPayload::kAmount, -1.0f);
    country.HandleMessage(*relation);
    EXPECT_FLOAT_EQ(RelationOf(3, 5), -100.0f);
    EXPECT_FLOAT_EQ(RelationOf(5, 3), -100.0f);
    EXPECT_FLOAT_EQ(country.m_treasury, -30.0f);
    EXPECT_EQ(g_posted.size(), 1u);
}

TEST_F(MoneyHandlersTest, RelationNoticeTextsFollowTheirBounds) {
    struct Change {
        float delta;
        const char* text;
    };
    // Several rows sit next to a step: -102 and -101 get different texts, as do 24.9 and 25. No
    // change at all counts as a rise and gets the first rising text.
    for (const Change& c : {Change{-102.0f, "RELCH_DEC_5"}, Change{-101.0f, "RELCH_DEC_4"},
                            Change{-26.0f, "RELCH_DEC_2"}, Change{-0.5f, "RELCH_DEC_1"},
                            Change{0.0f, "RELCH_INC_1"}, Change{24.9f, "RELCH_INC_2"},
                            Change{25.0f, "RELCH_INC_3"}, Change{101.0f, "RELCH_INC_5"}})
        EXPECT_STREQ(RelationChangeText(c.delta), c.text) << c.delta;
    struct Level {
        float relation;
        const char* text;
    };
    // The number in the text grows as the relation falls. The pairs 176 and 175, and -173 and
    // -174, each straddle a step, so moving a bound by one would fail here.
    for (const Level& l :
         {Level{176.0f, "RELCH_R_0"}, Level{175.0f, "RELCH_R_1"}, Level{0.0f, "RELCH_R_3"},
          Level{-74.0f, "RELCH_R_4"}, Level{-174.0f, "RELCH_R_6"}, Level{-173.0f, "RELCH_R_5"}})
        EXPECT_STREQ(RelationLevelText(l.relation), l.text) << l.relation;
    EXPECT_STREQ(RelationActionText(29), "RELCH_A_INSULT");
    EXPECT_STREQ(RelationActionText(30), "RELCH_A_EXCO");
}

TEST_F(MoneyHandlersTest, EconomyFlagsToggleOrSetAndValuesAreTaken) {
    CCountry& country = Make(3);
    // Sends a message without a payload, enough for the flags, where the type alone says what to
    // do.
    auto simple = [&country](uint32_t type) {
        COVSimpleEvent event(type, country.GetId());
        return country.HandleMessage(event);
    };
    // The same message switches the flag on and then off again, so sending it twice ends where it
    // began. The gold flag below behaves alike.
    EXPECT_EQ(simple(EVT_TRADE_RESTRICTIONS), EVENT_CONSUMED);
    EXPECT_EQ(country.m_closedTrade, 1);
    simple(EVT_TRADE_RESTRICTIONS);
    EXPECT_EQ(country.m_closedTrade, 0);
    simple(EVT_GOLD_LOST);
    EXPECT_EQ(country.m_goldLost, 1);
    simple(EVT_GOLD_LOST);
    EXPECT_EQ(country.m_goldLost, 0);
    // These two set their flag to 1 after a single message each.
    simple(EVT_CREATE_BANK);
    simple(EVT_CREATE_STOCK);
    EXPECT_EQ(country.m_bank, 1);
    EXPECT_EQ(country.m_stock, 1);

    auto inflation = DataTo(country, EVT_INFLATION);
    // The payload holds a change and not a new level: 0.02 - 0.005 = 0.015.
    inflation->Payload().Set(InflationPayload::kChange, -0.005f);
    country.m_inflation = 0.02f;
    country.HandleMessage(*inflation);
    EXPECT_FLOAT_EQ(country.m_inflation, 0.015f);

    auto maintenance = DataTo(country, EVT_SET_MAINTENANCE);
    maintenance->Payload().Set(SetMaintenancePayload::kLand, 0.5f);
    maintenance->Payload().Set(SetMaintenancePayload::kNaval, 0.25f);
    country.HandleMessage(*maintenance);
    EXPECT_FLOAT_EQ(country.m_landMaintenance, 0.5f);
    EXPECT_FLOAT_EQ(country.m_navalMaintenance, 0.25f);

    auto tolerance = DataTo(country, EVT_EXEC_CHANGE_TOLERANCE);
    // Signed values that travel as unsigned bytes: -4 is sent as 252 and has to be read back as
    // signed. The ends of the range, -128 and 127, arrive unchanged, while the 9 in third place is
    // expected as 10.
    const int8_t values[] = {-4, -2, 9, 10, 2, -6, -128, 127};
    for (size_t i = 0; i < 8; ++i)
        tolerance->Payload().Set(SetTolerancePayload::kValues[i], static_cast<uint8_t>(values[i]));
    country.HandleMessage(*tolerance);
    EXPECT_EQ(country.m_religion.tolerance,
              (std::array<float, 8>{-4.0f, -2.0f, 10.0f, 10.0f, 2.0f, -6.0f, -128.0f, 127.0f}));

    Make(5);
    COVSendDateEvent sendDate(EVT_SET_SEND_DATE, country.GetId(), 5, CDate(1, 2, 1600));
    country.HandleMessage(sendDate);
    EXPECT_EQ(country.m_diplomaticDates[5], CDate(1, 2, 1600));
}

TEST_F(MoneyHandlersTest, AmountsThatAreNoNumberAreDropped) {
    CCountry& country = Make(3);
    Make(5);
    // A value other than 0, so that both a spoiled and a reset inflation would be noticed.
    country.m_inflation = 0.02f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN is false in every ordered comparison, so a plain range check can let it pass, and once
    // added to a treasury or a relation it would stay there for good. Both infinities are tried as
    // well, since holding a value in range would turn them into a limit instead of dropping them.
    for (float bad : {nan, inf, -inf}) {
        auto gain = DataTo(country, EVT_GAINMONEY);
        gain->Payload().Set(MoneyPayload::kAmount, bad);
        country.HandleMessage(*gain);
        auto lose = DataTo(country, EVT_LOSEMONEY);
        lose->Payload().Set(MoneyPayload::kAmount, bad);
        country.HandleMessage(*lose);
        auto inflation = DataTo(country, EVT_INFLATION);
        inflation->Payload().Set(InflationPayload::kChange, bad);
        country.HandleMessage(*inflation);
        auto maintenance = DataTo(country, EVT_SET_MAINTENANCE);
        maintenance->Payload().Set(SetMaintenancePayload::kLand, bad);
        country.HandleMessage(*maintenance);
        auto gift = DataTo(country, EVT_SENDGIFT);
        gift->Payload().Set(GiftPayload::kAmount, bad);
        gift->Payload().Set(GiftPayload::kGiver, 5u);
        country.HandleMessage(*gift);
        auto relation = DataTo(country, EVT_EXEC_RELATION);
        relation->Payload().Set(ExecRelationPayload::kChange, bad);
        relation->Payload().Set(ExecRelationPayload::kOther, 5u);
        country.HandleMessage(*relation);
        for (uint32_t type : {EVT_CHANGE_TE, EVT_CHANGE_PE}) {
            auto investment = DataTo(country, type);
            investment->Payload().Set(TrackInvestmentPayload::kAmount, bad);
            country.HandleMessage(*investment);
        }
    }
    EXPECT_FLOAT_EQ(country.m_treasury, 0.0f);
    EXPECT_FLOAT_EQ(country.m_inflation, 0.02f);
    // 1.0 is the value a new country starts with, so the maintenance message left it alone.
    EXPECT_FLOAT_EQ(country.m_landMaintenance, 1.0f);
    EXPECT_FLOAT_EQ(RelationOf(3, 5), 0.0f);
    EXPECT_FLOAT_EQ(country.m_ledger.thisMonthIncome[INCOME_TAX], 0.0f);
}

// A city in a province owned and controlled by the country.
CCity& PlaceCity(CCountry& country, int32_t id) {
    CProvince& province = *GetProvince(id);
    // Clears what an earlier test may have left; it has to come before the owner, the controller
    // and the city are set. The province must exist, as the pointer is used unchecked.
    province.ResetForGame();
    province.SetOwner(&country);
    province.SetControllerField(&country);
    auto city = std::make_unique<CCity>();
    city->SetProvinceId(id);
    // The reference is taken before the move, after which the pointer is null. Moving hands over
    // ownership without moving the city itself, so the reference stays good as long as the
    // province keeps the city.
    CCity& placed = *city;
    province.SetCity(std::move(city));
    // The country's list gets a plain pointer, while the province owns the city.
    country.m_cities.AddTail(&placed);
    return placed;
}

TEST_F(MoneyHandlersTest, FinishedImprovementIsSetAndCityRightsLowerInflationToZero) {
    CCountry& country = Make(3);
    CCity& city = PlaceCity(country, 600);
    // City rights lower inflation, and the start is so small that the result is held at 0 and does
    // not go negative.
    country.m_inflation = 0.005f;
    auto finish = [&country](uint32_t province, uint32_t kind) {
        COVImprovementEvent event(EVT_FINISH_BUILD_IMPROVEMENT, country.GetId(),
                                  {province, kind, 0, 0, 3});
        return country.HandleMessage(event);
    };
    EXPECT_EQ(finish(600, CCity::IMPROVEMENT_CITYRIGHTS), EVENT_CONSUMED);
    EXPECT_TRUE(city.HasImprovement(CCity::IMPROVEMENT_CITYRIGHTS));
    EXPECT_FLOAT_EQ(country.m_inflation, 0.0f);
    // A large value, so that any lowering by the shipyard would show; finishing that kind must
    // leave inflation alone.
    country.m_inflation = 0.5f;
    finish(600, CCity::IMPROVEMENT_SHIPYARD);
    EXPECT_TRUE(city.HasImprovement(CCity::IMPROVEMENT_SHIPYARD));
    EXPECT_FLOAT_EQ(country.m_inflation, 0.5f);
    // A kind outside the five, a province without a city or outside the map.
    EXPECT_EQ(finish(600, 5), EVENT_CONSUMED);
    EXPECT_EQ(finish(601, CCity::IMPROVEMENT_COURTHOUSE), EVENT_CONSUMED);
    EXPECT_EQ(finish(5000, CCity::IMPROVEMENT_COURTHOUSE), EVENT_CONSUMED);
    // Neither message for a courthouse named province 600, so its city must not have gained one.
    EXPECT_FALSE(city.HasImprovement(CCity::IMPROVEMENT_COURTHOUSE));
    // Takes the plain pointer out of the country's list before the province that owns the city is
    // reset, so the list is not left pointing at a city that is gone.
    country.m_cities.Remove(&city);
    GetProvince(600)->ResetForGame();
}

TEST_F(MoneyHandlersTest, DestroyedTradingPostCostsRelationsWithTheControllerAndClearsTheProvince) {
    CCountry& country = Make(3);
    CCountry& holder = Make(5);
    // Country 5 both owns and controls the province. The message goes to country 3, the one that
    // destroys the post, and names the province, from which the wronged country is found.
    PlaceCity(holder, 600);
    COVProvinceEvent destroy(EVT_EXEC_DESTROY_TPOST, country.GetId(), 600);
    EXPECT_EQ(country.HandleMessage(destroy), EVENT_CONSUMED);
    // Both directions start at 0, so -20 is the full cost of the one act.
    EXPECT_FLOAT_EQ(RelationOf(3, 5), -20.0f);
    EXPECT_FLOAT_EQ(RelationOf(5, 3), -20.0f);
    EXPECT_EQ(GetProvince(600)->GetCity(), nullptr);
    // The city is gone and country 5 has also lost control of the province.
    EXPECT_NE(GetProvince(600)->GetControllerNumber(), 5);
    GetProvince(600)->ResetForGame();
}

} // namespace
