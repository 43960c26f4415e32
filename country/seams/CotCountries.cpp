// What the centres of trade ask of the countries (world/CentreOfTrade.h).
#include "country/core/Country.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/CentreOfTrade.h"

namespace {

// Looks from a's side only: the record comes from a's diplomacy, and b is not checked to be a
// country. Callers must test for null, which also stands for an unknown a.
const CRelation* RelationOf(int32_t a, int32_t b) {
    const CCountry* country = CountryOfNumber(a);
    return country ? country->m_diplomacy.GetRelation(b) : nullptr;
}

// The owner gains a merchant and sends it to the new centre at once, with
// certain success; both messages reach every machine.
void SendFoundingMerchant(int32_t number, int32_t provinceId) {
    CCountry* country = CountryOfNumber(number);
    if (!country)
        return;
    // Goes first, so that the country has gained the merchant before the message below sends one
    // out.
    country->SendGetMerchant(1);
    auto event = std::make_unique<COVMerchantEvent>(EVT_SEND_MERCHANT, country->GetId());
    COVEventData& payload = event->Payload();
    const auto province = static_cast<uint32_t>(provinceId);
    // The province travels twice: here as a bare number for the centre, and below as a typed
    // object id.
    payload.Set(COVMerchantEvent::kCentre, province);
    // Today's date as the arrival leaves no travel time.
    payload.Set(COVMerchantEvent::kArrival, GetGameDate());
    payload.Set(COVMerchantEvent::kCountry, country->GetId());
    payload.Set(COVMerchantEvent::kValue, 1u);
    payload.Set(COVMerchantEvent::kProvince, ObjectId(kProvinceIdType, province));
    payload.Set(COVMerchantEvent::kSuccess, uint8_t{1});
    // The move gives the event away, so payload must not be touched after this line.
    ExecuteAndSendEvent(std::move(event));
}

// Initialising this constant fills the table during static initialisation. The country is looked
// up again on each call, so no pointer is kept, and an unknown number gets a harmless answer:
// false, 0 or no action, except in holdsNoClaimOn.
const bool g_registered = [] {
    g_cotCountries.exists = [](int32_t number) { return CountryOfNumber(number) != nullptr; };
    g_cotCountries.isNonWesternNation = [](int32_t number) {
        const CCountry* country = CountryOfNumber(number);
        return country && country->IsNonWesternNation();
    };
    g_cotCountries.isAtWarWith = [](int32_t a, int32_t b) {
        const CCountry* country = CountryOfNumber(a);
        return country && country->m_diplomacy.IsAtWarWith(b);
    };
    g_cotCountries.holdsNoClaimOn = [](int32_t a, int32_t b) {
        const CRelation* relation = RelationOf(a, b);
        // The question is negative, so a missing relation answers true. Both the flag and the list
        // must be clear: a flag of 0 with one entry in casusBelli still counts as a claim.
        return !relation || (relation->hasCasusBelli == 0 && relation->casusBelli.empty());
    };
    g_cotCountries.isOverlordOf = [](int32_t a, int32_t b) {
        const CCountry* country = CountryOfNumber(a);
        return country && country->m_diplomacy.IsOverlordOf(b);
    };
    g_cotCountries.isDynastic = [](int32_t a, int32_t b) {
        const CRelation* relation = RelationOf(a, b);
        return relation && relation->dynastic != 0;
    };
    g_cotCountries.isTradeRefusedBy = [](int32_t a, int32_t b) {
        const CCountry* country = CountryOfNumber(a);
        return country && country->m_diplomacy.IsTradeRefusedBy(b);
    };
    g_cotCountries.sendFoundingMerchant = &SendFoundingMerchant;
    g_cotCountries.tradeTechLevel = [](int32_t number) -> int32_t {
        const CCountry* country = CountryOfNumber(number);
        return country ? country->m_technology.trade.level : 0;
    };
    g_cotCountries.addEconomyPoints = [](int32_t number, float points) {
        if (CCountry* country = CountryOfNumber(number))
            country->AddBaseVictoryPoints(0, points);
    };
    return true;
}();

} // namespace
