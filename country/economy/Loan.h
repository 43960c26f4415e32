#pragma once
// A loan of a country from the bank or from another country: it charges its
// interest every month, reminds its borrower once when it falls due, and is
// read from and written to the "loan" block of the borrower.
#include <cstdint>
#include <vector>

#include "data/TokenFile.h"
#include "engine/Date.h"
#include "engine/ObjectId.h"
#include "net/Event.h"

class CDataBlock;
class CSaveWriter;

// The lender of every bank loan.
inline constexpr ObjectId g_bankId{3, 12};
// The years a bank loan runs, and the years an extension adds.
inline constexpr int32_t kBankLoanYears = 5;
// A new loan's lender until one is given: no country.
inline constexpr ObjectId kNoLender{3, 0};

// What a country may offer another as a loan (the loans window's limits):
// an interest of 1 to 10 percent a year, a term of 1 to 300 months, and at
// most half its treasury.
inline constexpr int32_t kMostOfferedInterest = 10;
inline constexpr int32_t kLongestOfferedMonths = 300;
int32_t MostToLend(float treasury);

class CLoan : public CIdObject, public CMessageReceiver {
public:
    // An empty loan of the borrower (a country's id) from no lender.
    explicit CLoan(const ObjectId& borrower);

    // The month message charges the interest: amount x interest / 1200 is
    // the borrower's interest expense and, when a country lent it, that
    // country's loan income. Every message, the first on or after the expiry
    // date, sends the borrower the reminder "_COVEVT_ASKEXTENDLOAN_" once.
    // Answers EVENT_NOT_HANDLED.
    int HandleMessage(COVEvent& event) override;

    // The block after its "{" up to and including its "}". A field that
    // breaks the loan's rules (an amount below 1, an interest outside
    // 1..1000, no lender at the end) is reported and reading goes on.
    // FIELD_BLOCK_END; FIELD_END_OF_FILE when the file ends in the block.
    int32_t Read(CFieldReader& in);
    // "id", "tag" ("bank" or the lender's tag), "interest", "amount",
    // "expirydate".
    CDataBlock* Write() const;
    // The block's entries into the writer's open block, as Write has them.
    void SaveEntries(CSaveWriter& out) const;

    // An amount of at least 1, an interest of 1..1000 and a lender that is
    // the bank or a country (not number 0).
    bool IsValid() const;
    bool IsBankLoan() const { return lender == g_bankId; }
    // Fallen due: today is on or after its expiry date. Its borrower is
    // reminded then, and only then may a bank's loan be extended.
    bool IsDue(const CDate& today) const { return today.IsNotBefore(expiryDate); }

    int32_t interest = 0; // percent a year
    int32_t amount = 0;
    CDate expiryDate;
    ObjectId lender = kNoLender;
    ObjectId borrower;
    bool reminderSent = false;
};

// The loans a country has offered that wait for their answer, as every
// machine sees them: an offer is noted when it reaches the borrower, it is
// paid when the lender's loss of the loan's kind for its amount follows,
// and it goes with its answer. Only a paid offer may be taken, or given
// back when declined. A saved game holds no waiting offer (the borrower's
// answer waits on its screen, which is not saved): the lender's treasury
// is written with its paid offers given back, as declined.
class CLoanOffersWaiting {
public:
    // A lender keeps this many; a new one pushes the oldest out.
    static constexpr size_t kMaxOffers = 32;

    // An offer and the lender's terms: its interest, and its term in days
    // (a loan taken runs that long from the day it is taken).
    struct Offer {
        uint32_t borrower = 0;
        uint32_t amount = 0;
        bool paid = false;
        uint32_t interest = 0;
        int32_t termDays = 0;
    };

    void Offered(uint32_t borrower, uint32_t amount, uint32_t interest, int32_t termDays);
    // The lender's loss of the amount pays its oldest unpaid offer of it.
    void Paid(float amount);
    // A paid offer to the borrower of the amount waits.
    bool IsWaiting(uint32_t borrower, uint32_t amount) const;
    // The paid offer to the borrower of the amount that an answer takes
    // (the oldest); null when none waits.
    const Offer* Waiting(uint32_t borrower, uint32_t amount) const;
    // The answer: the borrower's offer of the amount goes (a paid one
    // first); true when it was paid.
    bool Answered(uint32_t borrower, uint32_t amount);
    // The money of the paid offers.
    float PaidTotal() const;
    const std::vector<Offer>& Offers() const { return m_offers; }

private:
    std::vector<Offer> m_offers;
};
