#pragma once
// The game objects the offers to the player name, made in the running
// scenario as the game keeps them: alliances and wars (the diplomatic
// status rebuilt after each change), peace offers and the player's loans;
// and a third country to name beside two.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Loan.h"
#include "data/CountryNumbers.h"
#include "engine/Date.h"
#include "engine/ObjectId.h"
#include "net/Senders.h"

namespace screentest {

// The first ordinary country other than the two; 0 when none.
inline uint32_t OrdinaryCountryBesides(uint32_t one, uint32_t two) {
    for (uint32_t n = 1; n < kCountrySlots; ++n)
        if (g_countries[n] && IsOrdinaryCountry(n) && n != one && n != two)
            return n;
    return 0;
}

inline CAlliance& AddAlliance(uint32_t type, std::vector<uint32_t> members) {
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    alliance->id = NewTreatyId();
    alliance->type = type;
    alliance->participants = std::move(members);
    g_alliances.push_back(std::move(alliance));
    RebuildDiplomaticStatus();
    return *g_alliances.back();
}

inline void RemoveAlliance(const CAlliance& gone) {
    g_alliances.EraseIf([&gone](const auto& held) { return held.get() == &gone; });
    RebuildDiplomaticStatus();
}

// Out of every military alliance.
inline void LeaveMilitaryAlliances(const CCountry& country) {
    while (const CAlliance* held = ::FindAlliance(country.m_diplomacy.GetMilitaryAllianceId()))
        RemoveAlliance(*held);
}

inline CWar& AddWar(std::vector<uint32_t> attackers, std::vector<uint32_t> defenders) {
    auto war = std::make_unique<CWar>();
    war->id = NewTreatyId();
    for (auto* side : {&war->attackers, &war->defenders}) {
        *side = std::make_unique<CAlliance>();
        (*side)->Init();
        (*side)->type = ALLIANCE_WAR_SIDE;
    }
    war->attackers->participants = std::move(attackers);
    war->defenders->participants = std::move(defenders);
    g_wars.push_back(std::move(war));
    RebuildDiplomaticStatus();
    return *g_wars.back();
}

inline CPeaceOffer& AddPeaceOffer(uint32_t from, uint32_t to, float cash,
                                  std::vector<uint32_t> provinces, uint8_t better = 0) {
    auto offer = std::make_unique<CPeaceOffer>();
    offer->id = NewObjectId();
    offer->from = from;
    offer->to = to;
    offer->cash = cash;
    offer->provinceCount = static_cast<uint32_t>(provinces.size());
    for (size_t i = 0; i < provinces.size(); ++i)
        offer->provinces[i] = provinces[i];
    offer->isBetter = better;
    g_peaceOffers.push_back(std::move(offer));
    return *g_peaceOffers.back();
}

// A loan of the country from the lender, due today.
inline CLoan* AddLoan(CCountry& borrower, const ObjectId& lender, int32_t amount) {
    auto loan = std::make_unique<CLoan>(borrower.GetId());
    loan->AssignNewId();
    loan->lender = lender;
    loan->amount = amount;
    loan->interest = 5;
    loan->expiryDate = GetGameDate();
    CLoan* raw = loan.get();
    borrower.m_loans.push_back(std::move(loan));
    return raw;
}

} // namespace screentest
