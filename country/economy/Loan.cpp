/*
 * Charges a loan's interest each month, asks once for an extension when it falls due, and turns
 * the loan into its saved block and back; a second class holds a lender's offers until they are
 * answered. The borrower is not among the saved entries, so it has to come from the constructor
 * before Read fills in the rest. An offer goes from noted to paid to removed, and these steps find
 * it by borrower and amount, or by amount alone, because offers carry no id.
 */
#include "country/economy/Loan.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/TreatyFile.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"

namespace {

CDate Today() {
    // Without a timer the default date stands in.
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

} // namespace

CLoan::CLoan(const ObjectId& borrowerId) : borrower(borrowerId) {}

bool CLoan::IsValid() const {
    // A lending country needs the country type and a number from 1 to kCountrySlots - 1, which
    // also refuses kNoLender with its number 0.
    const bool lenderKnown = IsBankLoan() || (lender.type == kCountryObjectType &&
                                              lender.number > 0 && lender.number < kCountrySlots);
    return amount >= 1 && interest >= 1 && interest <= 1000 && lenderKnown;
}

int CLoan::HandleMessage(COVEvent& event) {
    if (event.GetType() == EVT_TIMER_MONTH) {
        // Interest is percent a year, so 1200 is 12 months times 100: 1000 lent at 6 costs 1000 x
        // 6 / 1200 = 5 a month.
        const float charge =
            static_cast<float>(amount) * static_cast<float>(interest) * (1.0f / 1200.0f);
        if (CCountry* debtor = FindCountryById(borrower))
            debtor->SpendMoney(EXPENSE_INTEREST, charge);
        // The bank keeps its interest; a loan without a lender pays no one.
        if (!IsBankLoan() && lender.number > 0)
            if (CCountry* creditor = FindCountryById(lender))
                creditor->BookLedgerEntry(INCOME_LOAN, charge);
    }
    // Reached on every message, not just the monthly one.
    const CDate today = Today();
    if (!reminderSent && IsDue(today)) {
        auto reminder = std::make_unique<CLoanEvent>(
            EVT_ASKEXTENDLOAN, borrower, lender, static_cast<uint32_t>(amount),
            static_cast<uint32_t>(interest), today, borrower.number);
        reminder->Payload().Set(CLoanEvent::kLoan, GetId());
        // Set before the event runs, so a message reaching this loan meanwhile cannot send a
        // second reminder.
        reminderSent = true;
        ExecuteEvent(std::move(reminder));
    }
    return EVENT_NOT_HANDLED;
}

int32_t CLoan::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_BLOCK_END)
            break;
        if (result == FIELD_END_OF_FILE)
            return result;
        if (result != FIELD_READ)
            continue;
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_AMOUNT:
            // The value is stored even when it is reported, and IsValid then answers false.
            amount = TokenToInt(value.text);
            if (amount < 1)
                in.ReportError("amount cant be below 1 $");
            break;
        case KW_INTEREST:
            interest = TokenToInt(value.text);
            if (interest < 1 || interest > 1000)
                in.ReportError("interest cant be below 1 or > 1000 \n");
            break;
        case KW_ID: {
            // Read into a local first, so a file that ends inside the block leaves the loan's own
            // id as it was.
            ObjectId id;
            if (value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No left curly");
                break;
            }
            if (ReadObjectIdBlock(in, id) == FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            SetId(id);
            break;
        }
        case KW_TAG:
            if (value.code == KW_BANK) {
                lender = g_bankId;
            } else {
                // An unknown tag leaves the lender unchanged; if no other tag names one, the check
                // after the loop reports that as well.
                const int32_t number = FindCountryByTag(value.text);
                if (number > 0 && number < static_cast<int32_t>(kCountrySlots))
                    lender = ObjectId(kCountryObjectType, static_cast<uint32_t>(number));
                else
                    in.ReportError("unknown tag");
            }
            break;
        case KW_EXPIRYDATE:
            if (value.code != TOKEN_OPEN_BRACE)
                in.ReportError("No left curly");
            else if (ReadDateBlock(in, expiryDate) == FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            break;
        default:
            in.ReportError("Loan : Unexpected field");
            // The value is skipped too, so its contents are not taken for fields of the loan.
            PassOverValue(in);
            break;
        }
    }
    if (lender == kNoLender)
        in.ReportError("Must specify an owner of a loan \n");
    // A loan read without an id (a scenario's) takes one, the same on every
    // machine: the answers to it when it falls due name it by its id.
    if (GetId().IsNull())
        SetId(NewTreatyId());
    return FIELD_BLOCK_END;
}

CDataBlock* CLoan::Write() const {
    // The entries are read from the loan when the callback runs, so the loan must still exist
    // then.
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CLoan::SaveEntries(CSaveWriter& out) const {
    SaveIdBlock(out.Field(KW_ID), GetId());
    if (IsBankLoan())
        out.Field(KW_TAG).Word(KW_BANK);
    else
        out.Field(KW_TAG).Id(lender);
    out.Field(KW_INTEREST).Int(interest);
    out.Field(KW_AMOUNT).Int(amount);
    SaveDate(out.Field(KW_EXPIRYDATE), expiryDate);
}

int32_t MostToLend(float treasury) {
    // The clamp comes before the cast because a float outside the integer range has no defined
    // conversion. The half is cut toward zero: 101.9 becomes 101, then 50.
    return static_cast<int32_t>(std::clamp(std::trunc(treasury), -2.0e9f, 2.0e9f)) / 2;
}

void CLoanOffersWaiting::Offered(uint32_t borrower, uint32_t amount, uint32_t interest,
                                 int32_t termDays) {
    // Offers stand in order of arrival, so the front is the oldest; the searches below rely on
    // that order.
    if (m_offers.size() >= kMaxOffers)
        m_offers.erase(m_offers.begin());
    m_offers.push_back({borrower, amount, false, interest, std::max(termDays, 0)});
}

void CLoanOffersWaiting::Paid(float amount) {
    // The offer's amount is converted to float as well, so one that float rounds, such as 16777217
    // to 16777216, still equals its payment. A payment that matches nothing changes nothing.
    for (Offer& offer : m_offers)
        if (!offer.paid && static_cast<float>(offer.amount) == amount) {
            offer.paid = true;
            return;
        }
}

bool CLoanOffersWaiting::IsWaiting(uint32_t borrower, uint32_t amount) const {
    return Waiting(borrower, amount) != nullptr;
}

const CLoanOffersWaiting::Offer* CLoanOffersWaiting::Waiting(uint32_t borrower,
                                                             uint32_t amount) const {
    const auto found = std::find_if(m_offers.begin(), m_offers.end(), [&](const Offer& offer) {
        return offer.paid && offer.borrower == borrower && offer.amount == amount;
    });
    // The pointer leads into the vector, so it must not be used after Offered or Answered has
    // changed the list.
    return found != m_offers.end() ? &*found : nullptr;
}

bool CLoanOffersWaiting::Answered(uint32_t borrower, uint32_t amount) {
    auto matches = [&](bool paid) {
        return [=](const Offer& offer) {
            return offer.paid == paid && offer.borrower == borrower && offer.amount == amount;
        };
    };
    // The paid pass runs first, so a paid offer goes before an older unpaid one of the same
    // amount. False means either that an unpaid offer was removed or that none matched.
    for (const bool paid : {true, false}) {
        const auto found = std::find_if(m_offers.begin(), m_offers.end(), matches(paid));
        if (found != m_offers.end()) {
            m_offers.erase(found);
            return paid;
        }
    }
    return false;
}

float CLoanOffersWaiting::PaidTotal() const {
    float total = 0.0f;
    for (const Offer& offer : m_offers)
        if (offer.paid)
            total += static_cast<float>(offer.amount);
    return total;
}
