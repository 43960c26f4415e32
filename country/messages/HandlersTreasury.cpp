// The country's handlers of money, loans, stability, inflation, the
// reigning monarch's values and name, casus belli and trade refusals.
// Every machine runs them; the revolt roll runs on the host only. A
// message naming a country, a loan or a lender that does not exist is
// dropped with a trace line and changes nothing.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Ledger.h"
#include "country/economy/Loan.h"
#include "country/messages/PayloadChecks.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "engine/CriticalError.h"
#include "net/EventAuthority.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/GameNotices.h"

namespace {

constexpr int32_t kNoticeAutoLoan = 12;        // "AUTOLOAN"
constexpr int32_t kNoticeManualLoan = 13;      // "MANULOAN"
constexpr int32_t kNoticeStabilityDrop = 16;   // "STABDROP"
constexpr int32_t kNoticeStabilityRise = 17;   // "STABINCREASE"
constexpr int32_t kNoticeTradeRefused = 29;    // "TRADEREFUSAL"
constexpr int32_t kNoticeTradeAllowed = 30;    // "TRADEALLOW"
constexpr int32_t kNoticeOwnTradeRefusal = 31; // "OWNTRADEREFUSAL"
constexpr int32_t kNoticeOwnTradeAllow = 32;   // "OWNTRADEALLOW"
constexpr int32_t kNoticeLoanRepaid = 44;      // "LOANSREPAY"
constexpr int32_t kNoticeLoanDefaulted = 45;   // "LOANSNOREPAY"
constexpr int32_t kNoticeLoanTaken = 48;       // "LOANSACCEPT"

// These go to the computer players' listeners and are numbered apart from the notices above: 17
// means a refusal here but a rise of stability in a player's notice, so the two sets must not be
// mixed.
constexpr uint32_t kAINoticeTradeRefused = 17;
constexpr uint32_t kAINoticeCasusBelli = 28;

constexpr int32_t kExceptionalTaxMonths = 6;
constexpr float kBankLoanInflation = 0.01f;
// Added to the interest figure of a bank loan, not multiplied: a loan at 5 goes to 8 with one
// extension and to 11 with the next.
constexpr int32_t kExtensionInterest = 3;

// The lender of a loan message: the null id stands for the bank.
ObjectId LenderOf(const ObjectId& lender) {
    // The swap is made before the loan is checked, so the later tests for a bank loan and for an
    // existing lender see the bank's own id and not the null one.
    return lender == g_nullId ? g_bankId : lender;
}

// The country another country's message names, null (with a trace line)
// when the number names none or names the receiver itself.
CCountry* OtherCountry(const CCountry& self, uint32_t number, const char* what) {
    // Number 0 gets no test of its own here; whether it names a country is left to
    // CountryOfNumber. The receiver itself is refused because the trade handlers would otherwise
    // change a country's relation with itself.
    CCountry* other = CountryOfNumber(number);
    if (!other || other == &self) {
        DebugPrint("%s: country %u of country %u dropped\n", what, number, self.GetNumber());
        return nullptr;
    }
    return other;
}

std::string AmountText(int32_t amount) {
    return std::to_string(amount);
}

void TellComputerPlayers(uint32_t kind, uint32_t a, uint32_t b) {
    if (g_countryAI.notifyListeners)
        g_countryAI.notifyListeners(kind, a, b);
}

using LoanList = std::vector<std::unique_ptr<CLoan>>;

// Empty slots are skipped, and a missing id gives end(), which callers must test before use. The
// iterator points into the vector, so it is good only until a loan is added or erased; the
// handlers below therefore erase as their last step.
LoanList::iterator FindLoan(LoanList& loans, const ObjectId& id) {
    return std::find_if(loans.begin(), loans.end(), [&id](const std::unique_ptr<CLoan>& loan) {
        return loan && loan->GetId() == id;
    });
}

} // namespace

// The count of months is set, not added to: a second message with two months left gives six again,
// not eight. Stability falls before the revolt roll, so the roll is made against the lowered
// figure.
int CCountry::OnExceptionalTaxes(COVEvent&) {
    m_warTaxMonths = kExceptionalTaxMonths;
    DecreaseStability(1);
    if (IsHost())
        RevoltPass(0);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

int CCountry::OnGainMoney(COVEvent& event) {
    const uint32_t kind = event.Payload().Get(MoneyPayload::kKind);
    // The kind is unsigned, so this one test bounds it on both sides before it reaches the ledger.
    // A bad kind or amount is dropped whole; nothing is clamped or booked in part.
    if (kind >= INCOME_KINDS) {
        DebugPrint("gain money: income kind %u of country %u dropped\n", kind, m_number);
        return EVENT_CONSUMED;
    }
    const float amount = event.Payload().Get(MoneyPayload::kAmount);
    if (!IsFigureWithin(amount, kMoneyRange, "gain money", m_number))
        return EVENT_CONSUMED;
    BookLedgerEntry(kind, amount);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// Spends under an expense kind, with the same checks as OnGainMoney but against the expense kinds.
// For a loan it also marks the offer as paid, which OnExecGetLoan requires: the lender's payment
// has to be handled before the borrower's loan message, or that message is dropped. Repayments go
// through SpendMoney directly in OnExecPayLoan and so never count as an offer paid.
int CCountry::OnLoseMoney(COVEvent& event) {
    const uint32_t kind = event.Payload().Get(MoneyPayload::kKind);
    if (kind >= EXPENSE_KINDS) {
        DebugPrint("lose money: expense kind %u of country %u dropped\n", kind, m_number);
        return EVENT_CONSUMED;
    }
    const float amount = event.Payload().Get(MoneyPayload::kAmount);
    if (!IsFigureWithin(amount, kMoneyRange, "lose money", m_number))
        return EVENT_CONSUMED;
    SpendMoney(kind, amount);
    // The lender's money for a loan it offered.
    if (kind == EXPENSE_LOAN)
        m_loanOffers.Paid(amount);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// Builds the loan first, tests it, then changes the country. Until the last test has passed
// nothing outside the new object is touched, so each early return simply lets the unique_ptr free
// it.
int CCountry::OnExecGetLoan(COVEvent& event) {
    const auto& payload = event.Payload();
    const ObjectId id = payload.Get(CLoanEvent::kLoan);
    // The range is tested on the payload's own figure, ahead of the conversion to int32_t below,
    // since converting a float that does not fit an int32_t is undefined. A fraction is cut off:
    // 200.9 is lent as 200.
    if (!IsFigureWithin(payload.Get(CLoanEvent::kAmount), kPaymentRange, "get loan", m_number))
        return EVENT_CONSUMED;
    auto loan = std::make_unique<CLoan>(GetId());
    loan->interest = static_cast<int32_t>(payload.Get(CLoanEvent::kInterest));
    loan->expiryDate = payload.Get(CLoanEvent::kDate);
    loan->amount = static_cast<int32_t>(payload.Get(CLoanEvent::kAmount));
    loan->lender = LenderOf(payload.Get(CLoanEvent::kLender));
    // A loan needs an id of its own, a sound amount and interest, and a
    // lender that is the bank or another existing country.
    const bool lenderExists =
        loan->IsBankLoan() || (FindCountryById(loan->lender) && loan->lender != GetId());
    // The search for the id also stops a repeated message: the second copy finds the loan already
    // in the list and pays nothing out again.
    if (id == g_nullId || FindLoan(m_loans, id) != m_loans.end() || !loan->IsValid() ||
        !lenderExists) {
        DebugPrint("get loan: loan {%u, %u} from {%u, %u} of country %u dropped\n", id.type,
                   id.number, loan->lender.type, loan->lender.number, m_number);
        return EVENT_CONSUMED;
    }
    // Another country's loan is its offer to this country, paid and still
    // waiting, taken: the offer ends with it (the paid one goes first). The
    // lender's player hears of it from the loan, on its own machine; the
    // borrower's notice to the lender tells nothing more
    // (CCountry::OnAcceptLoanMsg), and the host lets a guest's notice
    // through only for a loan it carried out.
    const auto amount = static_cast<uint32_t>(loan->amount);
    if (!loan->IsBankLoan()) {
        // This cannot be null: lenderExists has already required that a lender other than the bank
        // is found.
        CCountry* lender = FindCountryById(loan->lender);
        CLoanOffersWaiting& offers = lender->m_loanOffers;
        // The offer is matched by borrower and amount together, so a paid offer of 200 does not
        // serve for a loan of 250. Without this test a country could draw money that no lender had
        // spent.
        if (!offers.IsWaiting(m_number, amount)) {
            DebugPrint("get loan: no paid offer of %u from {%u, %u} to country %u, dropped\n",
                       amount, loan->lender.type, loan->lender.number, m_number);
            return EVENT_CONSUMED;
        }
        offers.Answered(m_number, amount);
        if (lender->IsLocalHuman())
            PostGameMessage1At(kNoticeLoanTaken, lender->GetNumber(), GetName(), GetName(),
                               GetCapitalId());
        if (IsPlayedByAPlayer() && !IsLocalHuman())
            NoteLoanTaken(static_cast<int32_t>(m_number), static_cast<int32_t>(lender->GetNumber()),
                          amount);
    }
    loan->SetId(id);
    // The sum goes straight to the treasury and is not booked under an income kind, unlike a
    // repayment, which the lender books as INCOME_LOAN.
    AddToTreasury(static_cast<float>(loan->amount));
    // Read before the move below, because loan is empty once the list has taken it over.
    const bool bankLoan = loan->IsBankLoan();
    m_loans.push_back(std::move(loan));
    if (bankLoan) {
        // Only the bank's money raises inflation; a loan from another country is money that
        // country has already spent.
        ChangeInflation(kBankLoanInflation);
        if (IsLocalHuman())
            PostGameMessage0(m_treasury < 1.0f ? kNoticeAutoLoan : kNoticeManualLoan, m_number);
    }
    return EVENT_CONSUMED;
}

// Settles the loan for its principal alone; interest plays no part here. Borrower and lender are
// both booked in this one handler, so the lender needs no message of its own. If the lender no
// longer exists, the borrower still pays and the loan still ends.
int CCountry::OnExecPayLoan(COVEvent& event) {
    const auto found = FindLoan(m_loans, event.Payload().Get(CLoanEvent::kLoan));
    if (found == m_loans.end()) {
        DebugPrint("ERROR: recieved a payloan event for an loan we dont have ..\n");
        return EVENT_CONSUMED;
    }
    const CLoan& loan = **found;
    SpendMoney(EXPENSE_LOAN, static_cast<float>(loan.amount));
    if (!loan.IsBankLoan()) {
        if (CCountry* lender = FindCountryById(loan.lender)) {
            lender->BookLedgerEntry(INCOME_LOAN, static_cast<float>(loan.amount));
            if (lender->IsLocalHuman())
                PostGameMessage1At(kNoticeLoanRepaid, lender->GetNumber(), GetName(),
                                   AmountText(loan.amount), GetCapitalId());
        }
    }
    // Last, because the reference loan points into this entry and the notice above still reads its
    // amount.
    m_loans.erase(found);
    return EVENT_CONSUMED;
}

// Ends a loan unpaid. With the bank as lender the price is one step of stability and a higher
// count of cancelled loans; a lending country also gets a claim and worse relations.
int CCountry::OnExecCancelLoan(COVEvent& event) {
    const auto found = FindLoan(m_loans, event.Payload().Get(CLoanEvent::kLoan));
    if (found == m_loans.end()) {
        DebugPrint("ERROR: recieved a cancelloan event for an loan we dont have ..\n");
        return EVENT_CONSUMED;
    }
    const CLoan& loan = **found;
    ++m_cancelledLoans;
    DecreaseStability(1);
    if (!loan.IsBankLoan()) {
        if (CCountry* lender = FindCountryById(loan.lender)) {
            // The lender gains a casus belli against this country for a year.
            CDate expiry = GetGameDate();
            expiry.AddYears(1);
            // The event is addressed to the lender, so OnGiveCB runs there with this country as
            // the target. The first flag, set to 1, makes the claim temporary. It is executed in
            // place rather than sent, since each machine handles the cancellation and makes the
            // claim for itself.
            auto claim = std::make_unique<COVDataEvent>(EVT_GIVECB, lender->GetId());
            claim->Payload().Set(CasusBelliPayload::kExpiry, expiry);
            claim->Payload().Set(CasusBelliPayload::kAgainst, GetId());
            claim->Payload().Set(CasusBelliPayload::kFlags[0], uint8_t{1});
            claim->Payload().Set(CasusBelliPayload::kFlags[1], uint8_t{0});
            ExecuteEvent(std::move(claim));
            ChangeRelationMutual(m_number, lender->GetNumber(), -25.0f);
            if (lender->IsLocalHuman())
                PostGameMessage1At(kNoticeLoanDefaulted, lender->GetNumber(), GetName(),
                                   AmountText(loan.amount), GetCapitalId());
        }
    }
    // The loan goes after the notice that quotes its amount; erasing it earlier would leave the
    // reference dangling.
    m_loans.erase(found);
    return EVENT_CONSUMED;
}

// Moves the expiry on from the old date, not from today, and clears the reminder mark so that the
// new date can be announced in its turn.
int CCountry::OnExecExtendLoan(COVEvent& event) {
    const auto found = FindLoan(m_loans, event.Payload().Get(CLoanEvent::kLoan));
    if (found == m_loans.end()) {
        DebugPrint("extend loan: no loan of the id in country %u\n", m_number);
        return EVENT_CONSUMED;
    }
    (*found)->expiryDate.AddYears(kBankLoanYears);
    (*found)->reminderSent = false;
    // The dearer interest falls on the country's bank loans together, not just on the one
    // extended: with two at 4 and 6, extending either leaves them at 7 and 9.
    for (const auto& loan : m_loans)
        if (loan && loan->IsBankLoan())
            loan->interest += kExtensionInterest;
    return EVENT_CONSUMED;
}

// The message carries no amount, so a change of several steps takes as many messages. The same
// holds for OnDecreaseStability.
int CCountry::OnIncreaseStability(COVEvent&) {
    if (IsLocalHuman())
        PostGameMessage0(kNoticeStabilityRise, m_number);
    IncreaseStability(1);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

int CCountry::OnDecreaseStability(COVEvent&) {
    if (IsLocalHuman())
        PostGameMessage0(kNoticeStabilityDrop, m_number);
    DecreaseStability(1);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// The receiver is the country that gains the claim; the payload names its target. A claim against
// itself is ignored without a trace. Claims are appended to the relation and not merged, so two
// messages leave two claims, each with its own expiry.
int CCountry::OnGiveCB(COVEvent& event) {
    const auto& payload = event.Payload();
    const ObjectId against = payload.Get(CasusBelliPayload::kAgainst);
    if (against == GetId())
        return EVENT_CONSUMED;
    CCountry* other = FindCountryById(against);
    CRelation* relation = other ? m_diplomacy.GetRelation(other->GetNumber()) : nullptr;
    if (!relation) {
        DebugPrint("give casus belli: {%u, %u} of country %u dropped\n", against.type,
                   against.number, m_number);
        return EVENT_CONSUMED;
    }
    CCasusBelli claim;
    claim.expiry = payload.Get(CasusBelliPayload::kExpiry);
    claim.temporary = payload.Get(CasusBelliPayload::kFlags[0]);
    relation->casusBelli.push_back(claim);
    SendRefreshWindows();
    TellComputerPlayers(kAINoticeCasusBelli, m_number, other->GetNumber());
    return EVENT_CONSUMED;
}

int CCountry::OnSetMonarchValues(COVEvent& event) {
    const auto& payload = event.Payload();
    const int32_t adm = payload.Get(MonarchValuesPayload::kAdm);
    const int32_t dip = payload.Get(MonarchValuesPayload::kDip);
    const int32_t mil = payload.Get(MonarchValuesPayload::kMil);
    // The three values stand or fall together: one out of range drops the message before the
    // military sees it, so a monarch never gets a mixture of old and new figures.
    for (int32_t value : {adm, dip, mil})
        if (!IsFigureWithin(value, kRulerValueRange, "monarch values", m_number))
            return EVENT_CONSUMED;
    if (m_monarch && g_countryMilitary.setMonarchValues)
        g_countryMilitary.setMonarchValues(*m_monarch, adm, dip, mil);
    return EVENT_CONSUMED;
}

int CCountry::OnInflation(COVEvent& event) {
    // A change to be added to the present inflation, not a new level. The bank loan above goes
    // through the same ChangeInflation with 0.01.
    const float change = event.Payload().Get(InflationPayload::kChange);
    if (IsFigureWithin(change, kInflationChangeRange, "inflation", m_number))
        ChangeInflation(change);
    return EVENT_CONSUMED;
}

// Every machine adds the modifier the host's event gave the country: its
// sums price what the country buys and cut its tax each month.
int CCountry::OnChangeModifier(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint16_t kind = payload.Get(ChangeModifierPayload::kKind);
    const float value = payload.Get(ChangeModifierPayload::kValue);
    // Tested before the table is touched, since kKinds is the number of kinds it holds and the
    // largest one accepted is kKinds - 1.
    if (kind >= CModifierTable::kKinds) {
        DebugPrint("modifier: kind %u out of range for country %u, dropped\n", kind, m_number);
        return EVENT_CONSUMED;
    }
    if (IsFigureWithin(value, kModifierValueRange, "modifier", m_number))
        m_modifiers.Add(kind, value, payload.Get(ChangeModifierPayload::kMonths));
    return EVENT_CONSUMED;
}

// Gives the reigning monarch the name in the payload. With no monarch on the throne the message is
// consumed and the name is not kept for a later one.
int CCountry::OnMessage210(COVEvent& event) {
    if (m_monarch && g_countryMilitary.setMonarchName)
        g_countryMilitary.setMonarchName(*m_monarch,
                                         event.Payload().Get(MonarchNamePayload::kName));
    return EVENT_CONSUMED;
}

// The receiver refuses; the payload names the country refused. The price is paid in relations with
// that country, in relations with its fellow believers, and, in peace, in stability.
int CCountry::OnExecRefuseTrade(COVEvent& event) {
    const uint32_t number = event.Payload().Get(TradeRefusalPayload::kOther);
    CCountry* other = OtherCountry(*this, number, "refuse trade");
    if (!other)
        return EVENT_CONSUMED;
    if (IsLocalHuman())
        PostGameMessage1At(kNoticeOwnTradeRefusal, m_number, other->GetName(), other->GetName(),
                           other->GetCapitalId());
    else if (other->IsLocalHuman())
        PostGameMessage1At(kNoticeTradeRefused, number, GetName(), GetName(), GetCapitalId());

    ChangeRelationMutual(m_number, number, -25.0f);
    // The other's fellow believers take it ill too.
    const uint32_t faith = other->m_religion.stateReligion;
    // The refuser is left out even when it shares the faith, and the refused country has had its
    // larger loss already. With three further countries of that faith, relations fall by 25 once
    // and by 10 three times.
    for (CCountry* third : g_countries)
        if (third && third != this && third != other &&
            !IsDifferentReligion(third->m_religion.stateReligion, faith))
            ChangeRelationMutual(m_number, third->GetNumber(), -10.0f);

    // The mark is set in the refuser's own relation alone, as the refusal runs one way; the other
    // country's record is left as it was.
    if (CRelation* relation = m_diplomacy.GetRelation(number))
        relation->refuseTrade = 1;
    // Refusing trade to an enemy in war costs no stability.
    if (!m_diplomacy.IsAtWarWith(number))
        DecreaseStability(1);
    TellComputerPlayers(kAINoticeTradeRefused, m_number, number);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// Lifts the refusal but does not undo its whole price: 25 points lost and 15 regained leave the
// relation 10 lower. The fellow believers' 10 points and the step of stability are not given back.
int CCountry::OnExecUnrefuseTrade(COVEvent& event) {
    const uint32_t number = event.Payload().Get(TradeRefusalPayload::kOther);
    CCountry* other = OtherCountry(*this, number, "allow trade");
    if (!other)
        return EVENT_CONSUMED;
    if (IsLocalHuman())
        PostGameMessage1At(kNoticeOwnTradeAllow, m_number, other->GetName(), other->GetName(),
                           other->GetCapitalId());
    else if (other->IsLocalHuman())
        PostGameMessage1At(kNoticeTradeAllowed, number, GetName(), GetName(), GetCapitalId());
    ChangeRelationMutual(m_number, number, 15.0f);
    if (CRelation* relation = m_diplomacy.GetRelation(number))
        relation->refuseTrade = 0;
    SendRefreshWindows();
    return EVENT_CONSUMED;
}
