// The offers other countries make the player: each offer message makes its
// answer popup in the column of waiting offers, which sees every message
// before the rest of the screen.
#include <memory>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "country/economy/Loan.h"
#include "gamescreen/MainScreen.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "windows/popups/AlliancePopups.h"
#include "windows/popups/DiploPopup.h"
#include "windows/popups/OfferPopups.h"
#include "world/Province.h"

namespace {

bool IsInput(uint32_t type) {
    return (type >= EVT_UNNAMED_12 && type <= EVT_MOUSERBUP) ||
           (type >= EVT_MOUSELBDOWN && type <= EVT_KEYUP);
}

// The country controls a province of the map.
bool ControlsAProvince(uint32_t number) {
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (const CProvince* province = GetProvince(id);
            province && province->GetControllerNumber() == static_cast<int32_t>(number))
            return true;
    return false;
}

bool IsStandingAlliance(uint32_t number) {
    for (const auto& alliance : g_alliances)
        if (alliance && alliance->id.number == number)
            return true;
    return false;
}

// The screen's second handler of an exchange offer: a message whose first
// word is this mark names the asking country further on.
constexpr uint32_t kExchangeOfferMark = 7;
constexpr PayloadField<uint32_t> kMarkedExchangeCountry{"marked country", 32};

bool IsStandingPeaceOffer(const ObjectId& id) {
    for (const auto& offer : g_peaceOffers)
        if (offer && offer->id == id)
            return true;
    return false;
}

// An offer to share maps from the country already waits in the column: it
// is not offered a second time.
bool ExchangeWaits(const COfferPopupColumn& column, uint32_t other) {
    for (size_t i = 0; i < column.Size(); ++i)
        if (const auto* waiting = dynamic_cast<const CExchangePopup*>(column.At(i));
            waiting && waiting->other == static_cast<int32_t>(other))
            return true;
    return false;
}

} // namespace

int CMainScreen::CScreenDrawable::HandleEvent(COVEvent& event) {
    if (event.GetType() == EVT_TICK_ANIMATIONS)
        m_screen.HandleOffers(event);
    return DRAWABLE_NOT_TAKEN;
}

int CMainScreen::HandleOffers(COVEvent& event) {
    if (!offerPopups)
        return EVENT_NOT_HANDLED;
    const uint32_t type = event.GetType();
    // The popups see every message (an offer that lapsed goes at the next);
    // only input they take stays theirs.
    if (const int answer = offerPopups->HandleEvent(event);
        answer != DRAWABLE_NOT_TAKEN && IsInput(type))
        return answer;

    const COVEventData& payload = event.Payload();
    switch (type) {
    case EVT_OFFERLOAN: {
        NoteLoanOffer(event);
        if (!payload.Holds(CLoanEvent::kBorrower))
            return EVENT_CONSUMED;
        const ObjectId lender = payload.Get(CLoanEvent::kLender);
        const CCountry* lending = FindCountryById(lender);
        // A loan offer from nobody, or from the player's own country.
        if (!lending || lending == this)
            return EVENT_CONSUMED;
        offerPopups->Add(std::make_unique<CLoanOfferPopup>(
            this, lender, static_cast<float>(payload.Get(CLoanEvent::kAmount)),
            static_cast<int32_t>(payload.Get(CLoanEvent::kInterest)),
            payload.Get(CLoanEvent::kDate)));
        return EVENT_CONSUMED;
    }
    case EVT_ASKEXTENDLOAN:
        if (payload.Holds(CLoanEvent::kLoan))
            offerPopups->Add(
                std::make_unique<CLoanExpiredPopup>(this, payload.Get(CLoanEvent::kLoan)));
        return EVENT_CONSUMED;
    case EVT_OFFER_PEACE: {
        // A message too short to name its offer is dropped whole.
        if (!payload.Holds(COVPeaceEvent::kCountry))
            return EVENT_CONSUMED;
        CCountry::HandleMessage(event);
        const uint32_t offering = payload.Get(COVPeaceEvent::kCountry);
        const ObjectId offer = payload.Get(COVPeaceEvent::kOffer);
        // An offer from no country, from the player's own, or of no standing
        // offer: nothing to answer.
        if (!OfferCountry(offering) || offering == GetNumber() || !IsStandingPeaceOffer(offer))
            return EVENT_CONSUMED;
        // A player who holds nothing takes any peace.
        if (!ControlsAProvince(GetNumber())) {
            SendAcceptPeace(offering, offer);
            return EVENT_CONSUMED;
        }
        offerPopups->Add(
            std::make_unique<CPeaceOfferPopup>(this, offer, static_cast<int32_t>(offering)));
        return EVENT_CONSUMED;
    }
    case EVT_ASK_SHARE_EXPLORATION: {
        if (!payload.Holds(ExplorationPayload::kCountry))
            return EVENT_CONSUMED;
        const uint32_t other = payload.Get(ExplorationPayload::kCountry);
        if (OfferCountry(other) && other != GetNumber() && !ExchangeWaits(*offerPopups, other))
            offerPopups->Add(std::make_unique<CExchangePopup>(this, static_cast<int32_t>(other)));
        if (other == kExchangeOfferMark && payload.Holds(kMarkedExchangeCountry)) {
            const uint32_t marked = payload.Get(kMarkedExchangeCountry);
            if (OfferCountry(marked) && marked != GetNumber() &&
                !ExchangeWaits(*offerPopups, marked))
                offerPopups->Add(
                    std::make_unique<CExchangePopup>(this, static_cast<int32_t>(marked)));
        }
        return EVENT_CONSUMED;
    }
    case EVT_EXEC_INVITE_ALLIANCE:
    case EVT_EXEC_ASKJOIN_ALLIANCE: {
        // The alliance by its number, the country beside it.
        if (!payload.Holds(COVAllianceEvent::kExtraCountry))
            return EVENT_CONSUMED;
        const uint32_t alliance = payload.Get(COVAllianceEvent::kFirst);
        const uint32_t other = payload.Get(COVAllianceEvent::kSecond);
        // An alliance that is none: nothing to answer.
        if (IsStandingAlliance(alliance)) {
            if (type == EVT_EXEC_INVITE_ALLIANCE)
                offerPopups->Add(std::make_unique<CInvitationPopup>(this, alliance));
            else if (OfferCountry(other) && other != GetNumber())
                offerPopups->Add(std::make_unique<CJoinAlliancePopup>(this, alliance,
                                                                      static_cast<int32_t>(other)));
        }
        CCountry::HandleMessage(event);
        return EVENT_CONSUMED;
    }
    case EVT_INVITE_TO_WARPACT: {
        if (!payload.Holds(COVWarPactEvent::kCountry))
            return EVENT_CONSUMED;
        const uint32_t other = payload.Get(COVWarPactEvent::kCountry);
        const ObjectId pact(static_cast<uint16_t>(payload.Get(COVWarPactEvent::kFirst) & 0xFFFF),
                            payload.Get(COVWarPactEvent::kSecond));
        if (OfferCountry(other) && other != GetNumber())
            offerPopups->Add(
                std::make_unique<CWarPactPopup>(this, pact, static_cast<int32_t>(other)));
        return EVENT_CONSUMED;
    }
    case EVT_REQUEST_HONOR_ALLIANCE: {
        if (!payload.Holds(HonorAlliancePayload::kValues))
            return EVENT_CONSUMED;
        CCountry::HandleMessage(event);
        CHonourAlliancePopup::Words words{};
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = payload.Get(HonorAlliancePayload::kValues[i]);
        const uint32_t ally = words[CHonourAlliancePopup::kAlly];
        // A call naming no war: nothing to answer.
        const ObjectId war(static_cast<uint16_t>(words[CHonourAlliancePopup::kWar] & 0xFFFF),
                           words[CHonourAlliancePopup::kWar + 1]);
        if (OfferCountry(ally) && ally != GetNumber() && FindWar(war))
            offerPopups->Add(std::make_unique<CHonourAlliancePopup>(this, words));
        return EVENT_CONSUMED;
    }
    default:
        return EVENT_NOT_HANDLED;
    }
}

void CMainScreen::OnCallToArms(uint32_t enemy, const ObjectId& first, const ObjectId& second,
                               uint32_t /*unused*/) {
    if (offerPopups && OfferCountry(enemy) && enemy != GetNumber())
        offerPopups->Add(
            std::make_unique<CCallToArmsPopup>(this, first, second, static_cast<int32_t>(enemy)));
}
