#pragma once
// The offers the player answers by accept or decline, one popup class per
// kind: a peace, a loan, a loan that fell due, and an exchange of
// discoveries. Each reads its texts from the text database and from the game
// objects its message names; a popup whose object is gone (or whose message
// names no country) is built empty and declined by its first event.
#include <cstdint>
#include <string>

#include "engine/Date.h"
#include "engine/ObjectId.h"
#include "windows/popups/DiploPopup.h"

class CLoan;
class CPeaceOffer;

class CPeaceOfferPopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 40;
    static constexpr int32_t kStripFrame = 5;

    CPeaceOfferPopup(CCountry* owner, const ObjectId& offerId, int32_t offering);
    std::string GetRolloverText() const override;
    bool IsStillValid() override;

    // The terms line of the offer (money, provinces, better terms).
    static std::string TermsLine(const CPeaceOffer& offer);

    ObjectId offerId;
    int32_t offering = 0;

protected:
    void Accept() override;
    void Decline() override;

private:
    CPeaceOffer* FindOffer() const;
};

class CLoanOfferPopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 43;
    static constexpr int32_t kStripFrame = 8;

    // The term is the expiry date less today.
    CLoanOfferPopup(CCountry* owner, const ObjectId& lenderId, float amount, int32_t interest,
                    const CDate& expiry);
    std::string GetRolloverText() const override;
    bool IsStillValid() override { return true; }

    // The term in whole months (its days left out).
    static int32_t TermMonths(const CDate& term);
    static std::string InterestText(int32_t interest);

    ObjectId lenderId;
    int32_t amount = 0;
    int32_t interest = 0;
    CDate term;

protected:
    void Accept() override;
    void Decline() override;
};

class CLoanExpiredPopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 10;
    static constexpr int32_t kStripFrame = 7;

    CLoanExpiredPopup(CCountry* owner, const ObjectId& loanId);
    // Declines at once past the deadline (it never blinks); the pay button
    // is usable only while the treasury covers the loan.
    int HandleEvent(COVEvent& event) override;
    std::string GetRolloverText() const override;
    bool IsStillValid() override { return FindLoan() != nullptr; }

    ObjectId loanId;
    uint8_t bankLoan = 0;

protected:
    void Accept() override;
    void Decline() override;

private:
    CLoan* FindLoan() const;
};

class CExchangePopup : public CDiploPopup {
public:
    static constexpr int32_t kMessageType = 87;
    static constexpr int32_t kStripFrame = 6;

    CExchangePopup(CCountry* owner, int32_t other);
    std::string GetRolloverText() const override;
    bool IsStillValid() override { return true; }

    int32_t other = 0;

protected:
    void Accept() override;
    void Decline() override;
};
