/*
 * Gives each kind of offer its texts, its test of validity and the messages its two answers send.
 * The constructors look up the game object by id and return early when it is missing, which leaves
 * the letter incomplete so that its first event declines it. The peace and expired-loan letters
 * keep only the id and search again at each use, because the object may vanish while the letter
 * waits. The loan offer instead copies its terms when it is built. Accept and Decline run through
 * the base class's Answer and check their objects once more before sending.
 */
#include "windows/popups/OfferPopups.h"

#include <algorithm>
#include <cmath>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/economy/Loan.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/Sprite.h"
#include "net/Senders.h"
#include "ui/widgets/TextButton.h"
#include "world/Province.h"

namespace {

constexpr char kButtonFont[] = "gfx\\fonts\\garamond14bold.bmp";

std::string NameOf(int64_t number) {
    return OfferCountry(number) ? GetCountryDisplayName(static_cast<uint32_t>(number))
                                : std::string();
}

// A missing country becomes -1, which OfferCountry turns down, so a failed lookup can be passed
// along without a test.
int32_t NumberOf(const CCountry* country) {
    return country ? static_cast<int32_t>(country->GetNumber()) : -1;
}

// A money figure cut to a whole number, held within the int range.
int32_t WholeMoney(float money) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (!std::isfinite(money))
        return 0;
    // The cut is toward zero: 1250.9 gives 1250, and 3e9 is held at 2000000000. The limits are
    // exact as floats, whereas 2147483647 would round up to a value outside the int32 range.
    return static_cast<int32_t>(std::clamp(std::trunc(money), -2.0e9f, 2.0e9f));
}

} // namespace

// --- the peace offer ---

CPeaceOfferPopup::CPeaceOfferPopup(CCountry* owner, const ObjectId& offer, int32_t offeringCountry)
    : CDiploPopup(owner, offeringCountry), offerId(offer), offering(offeringCountry) {
    // Set before FinishLayout, which asks by this type whether to open the letter at once.
    messageType = kMessageType;
    const CPeaceOffer* terms = FindOffer();
    if (!terms || !OfferCountry(offering))
        return;
    SetAddressedBody("ANSWERPEACE1", NameOf(offering));
    AddText(kFirstBody + 1, OfferText("ANSWERPEACE2"));
    // TermsLine is used only when there is money or a province to list; otherwise two fixed texts
    // fill the same blocks.
    if (terms->cash > 0.0f || terms->provinceCount > 0) {
        AddText(kFirstBody + 2,
                OfferText(terms->demanding == 1 ? "ANSWERPEACEDEM" : "ANSWERPEACEOFF"));
        AddText(kFirstBody + 3, TermsLine(*terms));
    } else {
        AddText(kFirstBody + 2, OfferText("ANSWERPEACEOFF"));
        AddText(kFirstBody + 3, OfferText("ANSWERPEACEWHI"));
    }
    SetCountryHeader(offering);
    FinishLayout(offering, kStripFrame);
}

std::string CPeaceOfferPopup::TermsLine(const CPeaceOffer& offer) {
    std::string line;
    // The count is capped at kMaxPeaceProvinces, which bounds the reads of the provinces array
    // below.
    const uint32_t count = std::min(offer.provinceCount, kMaxPeaceProvinces);
    // The joining text goes between items only. Cash of 250.7 with two provinces gives PEACECASH
    // with 250, INVAND, PEACEPROV, INVAND, PEACEPROV.
    if (offer.cash > 0.0f) {
        line += FormatDataText(OfferText("PEACECASH"), {WholeMoney(offer.cash)});
        if (count > 0)
            line += OfferText("INVAND");
    }
    for (uint32_t i = 0; i < count; ++i) {
        const CProvince* province = GetProvince(offer.provinces[i]);
        line += FormatDataText(OfferText("PEACEPROV"),
                               {province ? province->displayName : std::string()});
        if (i + 1 < count)
            line += OfferText("INVAND");
    }
    if (offer.isBetter)
        line += OfferText("PEACEBETTER");
    return line;
}

// Returns null once the offer has left the list. The pointer is for immediate use; keeping it
// across events could leave it dangling.
CPeaceOffer* CPeaceOfferPopup::FindOffer() const {
    for (const auto& offer : g_peaceOffers)
        if (offer && offer->id == offerId)
            return offer.get();
    return nullptr;
}

// The offer stands only while it is still listed, the offering country exists, the two are at war
// and the offer is addressed to the owner. It is not const because it may move the deadline.
bool CPeaceOfferPopup::IsStillValid() {
    const CPeaceOffer* offer = FindOffer();
    if (!offer || !OfferCountry(offering) || !owner || !owner->m_diplomacy.IsAtWarWith(offering) ||
        !offer->IsAddressedTo(owner->GetNumber()))
        return false;
    // Better terms never lapse by the timer.
    if (offer->isBetter) {
        // HandleEvent calls this before it compares the date with the deadline, so the deadline is
        // a day ahead each time and the blink counter does not advance.
        CDate oneDay(1, 0, 0);
        deadline = GetGameDate().Plus(oneDay);
    }
    return true;
}

void CPeaceOfferPopup::Accept() {
    if (owner && offering >= 0)
        owner->SendAcceptPeace(static_cast<uint32_t>(offering), offerId);
}

// Also runs when IsStillValid failed, for instance because the war ended, so the message may name
// an offer that is no longer listed.
void CPeaceOfferPopup::Decline() {
    if (owner && OfferCountry(offering))
        owner->SendDeclinePeace(static_cast<uint32_t>(offering), offerId);
}

std::string CPeaceOfferPopup::GetRolloverText() const {
    return RolloverOf("PEACE_ROLL", offering);
}

// --- the loan offer ---

CLoanOfferPopup::CLoanOfferPopup(CCountry* owner, const ObjectId& lender, float offered,
                                 int32_t rate, const CDate& expiry)
    : CDiploPopup(owner, NumberOf(FindCountryById(lender))), lenderId(lender),
      amount(WholeMoney(offered)), interest(rate), term(expiry.Minus(GetGameDate())) {
    messageType = kMessageType;
    const int32_t lenderNumber = NumberOf(FindCountryById(lenderId));
    // An unknown lender gives -1 and ends the constructor here, leaving the letter incomplete.
    if (!OfferCountry(lenderNumber))
        return;
    // Both texts go into the same block, one below the other.
    AddText(kFirstBody, FormatDataText(OfferText("OFRLOAN1"), {NameOf(lenderNumber)}));
    AddText(kFirstBody, OfferText("OFRLOAN2"));
    AddText(kFirstBody + 1, OfferText("OFRLOAN3"));
    AddText(kFirstBody + 2, FormatDataText(OfferText("OFRLOAN4"),
                                           {amount, TermMonths(term), InterestText(interest)}));
    SetCountryHeader(lenderNumber);
    FinishLayout(lenderNumber, kStripFrame);
}

// Leftover days are dropped: a span of 1 year, 6 months and 20 days gives 18.
int32_t CLoanOfferPopup::TermMonths(const CDate& span) {
    return span.year * 12 + span.month;
}

// The font reads "%" as a colour code; "\%" draws the sign.
std::string CLoanOfferPopup::InterestText(int32_t rate) {
    // A rate of 5 gives the characters 5\%, as the doubled per cent sign is formatted to a single
    // one.
    return FormatText("%d\\%%", rate);
}

void CLoanOfferPopup::Accept() {
    const CCountry* lender = FindCountryById(lenderId);
    // Nothing is sent unless amount and rate are both positive, which also keeps the unsigned
    // casts from wrapping.
    if (owner && lender && amount > 0 && interest > 0)
        owner->SendAcceptLoan(lender->GetNumber(), static_cast<uint32_t>(amount),
                              static_cast<uint32_t>(interest), term);
}

void CLoanOfferPopup::Decline() {
    // The lender has its money back.
    if (owner && FindCountryById(lenderId) && amount > 0)
        owner->SendDeclineLoan(lenderId, static_cast<uint32_t>(amount));
}

std::string CLoanOfferPopup::GetRolloverText() const {
    return RolloverOf("OFRLOAN_ROLL", NumberOf(FindCountryById(lenderId)));
}

// --- the loan that fell due ---

CLoanExpiredPopup::CLoanExpiredPopup(CCountry* owner, const ObjectId& loan)
    : CDiploPopup(owner, NumberOf(owner)), loanId(loan) {
    messageType = kMessageType;
    // A loan repaid meanwhile leaves the popup empty: its first event
    // declines it without a message.
    const CLoan* found = FindLoan();
    if (!found)
        return;
    bankLoan = found->IsBankLoan() ? 1 : 0;
    // A bank loan has no lending country, so the owner's number stands in for it and picks the
    // shield.
    const int32_t lender = bankLoan ? NumberOf(owner) : NumberOf(FindCountryById(found->lender));
    AddText(kHeaderBlock, OfferText("LOANEXPIRED1"));
    AddText(kNameBlock, OfferText("LOANEXPIRED2"));
    AddText(kFirstBody, OfferText("LOANEXPIRED3"));
    AddText(kFirstBody + 1,
            bankLoan ? FormatDataText(OfferText("EXTBANKLOAN"), {found->amount})
                     : FormatDataText(OfferText("PAYLOANTO"), {NameOf(lender), found->amount}));
    AddText(kFirstBody + 2, OfferText("LOANEXPIRED4"));
    // If the lender no longer exists, the owner's shield is shown instead.
    FinishLayout(OfferCountry(lender) ? lender : NumberOf(owner), kStripFrame);
    // Its own buttons: pay, and extend (bank) or cancel, on the keys of
    // every letter's answers.
    CFont* font = g_fonts.Get(kButtonFont);
    // These replace the buttons the base constructor made. FinishLayout tied only the old ones to
    // the image, so the hotkeys and the destination must be set again; the positions need no care,
    // since they are worked out from the button width at each use.
    acceptButton = std::make_unique<CTextButton>(OfferText("BPAYLOAN"), font, 0);
    acceptButton->hotkey = kAcceptKey;
    declineButton =
        std::make_unique<CTextButton>(OfferText(bankLoan ? "BEXTENDLOAN" : "BCANCELLOAN"), font, 0);
    declineButton->hotkey = kDeclineKey;
    acceptButton->SetDestination(GetImage());
    declineButton->SetDestination(GetImage());
}

CLoan* CLoanExpiredPopup::FindLoan() const {
    // The cast gives null both when the id finds nothing and when it names an object that is not a
    // loan.
    return dynamic_cast<CLoan*>(FindObjectById(loanId));
}

int CLoanExpiredPopup::HandleEvent(COVEvent& event) {
    const CLoan* loan = FindLoan();
    if (answered)
        return DRAWABLE_NOT_TAKEN;
    // Unlike the base class, this tests the deadline for an open letter too, so one left open on
    // screen is also declined.
    if (!complete || !loan || GetGameDate().IsAfter(deadline))
        return Answer(false);
    // The pay button is first restored and then blocked again if need be, so it follows the
    // treasury from event to event.
    if (acceptButton->disabled) {
        acceptButton->ShowPlain();
        acceptButton->disabled = 0;
    }
    // A loan of 500 can be paid from a treasury of exactly 500, but not from 499.9. A button held
    // down is released first, so that it does not stay pressed while disabled.
    if (owner && static_cast<float>(loan->amount) > owner->m_treasury) {
        if (acceptButton->IsPressed())
            acceptButton->Release();
        acceptButton->ShowDisabled();
        acceptButton->disabled = 1;
    }
    return CDiploPopup::HandleEvent(event);
}

void CLoanExpiredPopup::Accept() {
    const CLoan* loan = FindLoan();
    // Negative figures are raised to 0 before the cast; -5 would otherwise turn into 4294967291.
    if (owner && loan)
        owner->SendPayLoan(loanId, loan->lender, static_cast<uint32_t>(std::max(loan->amount, 0)),
                           static_cast<uint32_t>(std::max(loan->interest, 0)), loan->expiryDate);
}

// The deadline leads here as well: an ignored bank loan is extended, and an ignored loan from a
// country is cancelled. If the loan has gone, nothing is sent.
void CLoanExpiredPopup::Decline() {
    const CLoan* loan = FindLoan();
    if (!owner || !loan)
        return;
    const uint32_t amount = static_cast<uint32_t>(std::max(loan->amount, 0));
    const uint32_t rate = static_cast<uint32_t>(std::max(loan->interest, 0));
    if (loan->IsBankLoan())
        owner->SendExtendLoan(loanId, loan->lender, amount, rate, loan->expiryDate);
    else
        owner->SendCancelLoan(loanId, loan->lender, amount, rate, loan->expiryDate);
}

std::string CLoanExpiredPopup::GetRolloverText() const {
    return OfferText("EXTENDLOAN_ROLL");
}

// --- the exchange of discoveries ---

CExchangePopup::CExchangePopup(CCountry* owner, int32_t otherCountry)
    : CDiploPopup(owner, otherCountry), other(otherCountry) {
    messageType = kMessageType;
    // With no such country the letter stays incomplete. Once complete it is always valid, so only
    // the player or the blink timer ends it.
    if (!OfferCountry(other))
        return;
    SetAddressedBody("ANSWEREXCHANGE1", NameOf(other));
    AddText(kFirstBody + 1, OfferText("ANSWEREXCHANGE2"));
    FinishLayout(other, kStripFrame);
}

void CExchangePopup::Accept() {
    if (owner && OfferCountry(other))
        owner->SendAcceptShareExploration(static_cast<uint32_t>(other));
}

// The country is checked again because it may have disappeared while the letter waited.
void CExchangePopup::Decline() {
    if (owner && OfferCountry(other))
        owner->SendDeclineShareExploration(static_cast<uint32_t>(other));
}

std::string CExchangePopup::GetRolloverText() const {
    return RolloverOf("EXCHANGE_ROLL", other);
}
