// The handlers of peace: offers counted as the answers come in, the treaty
// carried out once every answer is an acceptance, and a refusal.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/SoundEffects.h"
#include "country/seams/CountryAI.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/Discovery.h"
#include "world/GameNotices.h"
#include "world/Province.h"

using namespace handlers;

namespace {

// Counts the answers to a standing peace offer and, when the last acceptance arrives, applies the
// offer to the war, the treasuries, the map and the relations between countries. OnOfferPeace
// raises the number of answers awaited, and the accept and decline handlers tally theirs against
// it, so the offers have to be counted before the answers. An offer lives in g_peaceOffers until
// RemoveOffer destroys it, after which its pointer must not be used. The accepting path first
// fixes who is bound and what is given, then pays, moves provinces and ends the war, and last
// rebuilds the figures that depend on all of that.
constexpr uint32_t kPeaceVictoryPoints = 1;
constexpr uint32_t kExpensePeace = 14;
constexpr uint32_t kIncomePeace = 7; // "INCOMESOW"

constexpr int32_t kNoticePeaceAccept = 41;
constexpr int32_t kNoticePeaceReject = 42;
constexpr int32_t kNoticePeaceAcceptOther = 85;

constexpr uint32_t kReligionCatholic = 3;
constexpr uint32_t kReligionSunni = 5;
constexpr uint32_t kTurkeyNumber = 10;

// The offer a peace message names; null when none stands.
CPeaceOffer* OfferOf(const COVEvent& event) {
    // The pointer is borrowed from g_peaceOffers and is valid only until RemoveOffer. Callers
    // treat null as a message for an offer already settled or unknown, and consume it without
    // effect.
    const ObjectId id = event.Payload().Get(COVPeaceEvent::kOffer);
    for (const auto& offer : g_peaceOffers)
        if (offer && offer->id == id)
            return offer.get();
    return nullptr;
}

// Erasing the holder destroys the offer, so a caller copies out the fields it still needs
// beforehand, as OnExecDeclinePeace does with its sender and the ultimatum flag.
void RemoveOffer(const CPeaceOffer* offer) {
    std::erase_if(g_peaceOffers, [offer](const std::unique_ptr<CPeaceOffer>& held) {
        return held.get() == offer;
    });
}

// One side of the treaty: its side of the war and the parties the treaty
// binds there (PeaceSides).
struct TreatySide {
    // Points at the war's own alliance and is not owned here. It may be null, and the treaty is
    // then dropped before anything changes.
    CAlliance* side = nullptr;
    uint32_t named = 0;
    // Set when the named country makes peace for itself alone; the two flags together choose how
    // the war ends.
    bool single = false;
    std::vector<uint32_t> participants;
    // The first bound participant leads, and the named country stands in when the list is empty.
    uint32_t Leader() const { return participants.empty() ? named : participants.front(); }
};

TreatySide MakeSide(CWar& war, PeaceSides::Side&& side) {
    return {war.SideOf(side.named), side.named, side.separate, std::move(side.parties)};
}

// The slots of the offer whose provinces the giving parties still own, each
// province once: a province that passed to another country since the offer
// was made stays with its owner.
std::vector<uint32_t> ProvincesGiven(const CPeaceOffer& offer, const PeaceSides& sides) {
    // Holds slot numbers rather than province ids, so that newOwners can be read from the same
    // slot. With provinces {12, 30, 12}, all still owned by the giving parties, the result is {0,
    // 1}: slot 2 repeats 12 and is skipped, so the first slot decides who receives it.
    std::vector<uint32_t> given;
    // The count comes from the offer and is capped, so no slot past kMaxPeaceProvinces is read.
    const uint32_t count = std::min(offer.provinceCount, kMaxPeaceProvinces);
    const auto listed = [&](uint32_t id) {
        return std::any_of(given.begin(), given.end(),
                           [&](uint32_t slot) { return offer.provinces[slot] == id; });
    };
    for (uint32_t i = 0; i < count; ++i)
        if (!listed(offer.provinces[i]) && sides.GivesProvince(offer.provinces[i]))
            given.push_back(i);
    return given;
}

void AddPeacePoints(uint32_t number, float points) {
    if (CCountry* country = CountryOfNumber(number))
        country->AddBaseVictoryPoints(kPeaceVictoryPoints, points);
}

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The words of the terms, as the notices show them: of the provinces, those
// of the slots given (ProvincesGiven).
std::string TermsText(const CPeaceOffer& offer, const std::vector<uint32_t>& given, uint32_t loser,
                      uint32_t winner) {
    // The order of the tests sets the wording: annexation hides every other term, conversion hides
    // cash and provinces, and the status quo is named only when less than one unit of cash and no
    // province is given.
    if (offer.annexation)
        return FormatDataText(Text("PEACETERM_ANNEX"), {NameOf(loser), NameOf(winner)});
    if (offer.religion)
        return FormatDataText(Text("PEACETERM_CONV"), {NameOf(loser)});
    const size_t count = given.size();
    if (offer.cash < 1.0f && count == 0)
        return Text("PEACETERM_QUO");
    std::string text;
    if (offer.cash > 0.0f)
        text = FormatDataText(Text("PEACETERM_CASH"),
                              {NameOf(loser), static_cast<int32_t>(offer.cash)});
    // Walks backwards, with i already lowered inside the body, so the unsigned counter stops
    // cleanly at zero. Three given provinces A, B, C come out as "C, B & A.": i = 2 adds the
    // comma, i = 1 the ampersand, i = 0 the full stop.
    for (size_t i = count; i-- > 0;) {
        const uint32_t slot = given[i];
        const CProvince* province = GetProvince(offer.provinces[slot]);
        // A new owner of zero means the slot names nobody, and the province goes to the winner.
        // The transfer in OnExecAcceptPeace uses the same rule, so notice and outcome agree.
        const uint32_t beneficiary = offer.newOwners[slot] ? offer.newOwners[slot] : winner;
        text += FormatDataText(Text("PEACETERM_PROV"),
                               {province ? province->name : std::string(), NameOf(beneficiary)});
        text += i == 1 ? " & " : i > 1 ? ", " : ".";
    }
    return text;
}

void EndWarBetween(CCountry& a, CCountry& b) {
    a.EndWarWith(b.GetNumber());
    b.EndWarWith(a.GetNumber());
}

void ReturnBothWays(CCountry& a, CCountry& b) {
    ReturnOccupiedProvinces(a, b);
    ReturnOccupiedProvinces(b, a);
}

// The hook may be unset, and the host alone calls it, although the treaty is carried out on every
// machine.
void NotifySeparatePeace(uint32_t a, uint32_t b) {
    if (IsHost() && g_countryAI.notifyListeners)
        g_countryAI.notifyListeners(kAINoticeSeparatePeace, a, b);
}

} // namespace

// Runs once for each offer message, so an offer sent to three countries ends up awaiting three
// answers.
int CCountry::OnOfferPeace(COVEvent& event) {
    if (CPeaceOffer* offer = OfferOf(event))
        ++offer->expectedAnswers;
    return EVENT_CONSUMED;
}

int CCountry::OnExecDeclinePeace(COVEvent& event) {
    CPeaceOffer* offer = OfferOf(event);
    if (!offer)
        return EVENT_CONSUMED;
    if (IsLocalHuman())
        PostGameMessage2At(kNoticePeaceReject, m_number, NameOf(offer->to), NameOf(offer->to),
                           NameOf(offer->from), -1);
    ++offer->refusals;
    // Both values are copied now because RemoveOffer may destroy the offer before the penalties
    // below are applied.
    const bool ultimatum = offer->isBetter != 0;
    const uint32_t from = offer->from;
    // The offer goes once every answer is in. With three expected, two acceptances and this
    // refusal make three and it is removed; with one acceptance it stays for the last answer.
    if (offer->expectedAnswers <= offer->acceptances + offer->refusals)
        RemoveOffer(offer);
    if (ultimatum) {
        if (CCountry* offering = CountryOfNumber(from)) {
            offering->DecreaseStability(1);
            offering->AddBaseVictoryPoints(kPeaceVictoryPoints, -25.0f);
            // The revolts are rolled on the host alone; their outcome
            // reaches the other machines as messages.
            if (IsHost())
                offering->RevoltPass(2);
        }
    }
    return EVENT_CONSUMED;
}

// Runs on the offering country: the war is looked up in its own diplomacy, and it is the one that
// annexes or gains the points of a conversion.
int CCountry::OnExecAcceptPeace(COVEvent& event) {
    CPeaceOffer* offer = OfferOf(event);
    if (!offer)
        return EVENT_CONSUMED;
    ++offer->acceptances;
    // Only acceptances can carry the treaty, so one refusal is enough to keep it from happening.
    // With three expected, two acceptances and one refusal fall in here and the offer is removed
    // with no treaty made.
    if (offer->acceptances != offer->expectedAnswers) {
        if (offer->expectedAnswers <= offer->acceptances + offer->refusals)
            RemoveOffer(offer);
        return EVENT_CONSUMED;
    }
    if (!IsCountryNumber(offer->from) || !IsCountryNumber(offer->to)) {
        DropMessage(event, "offer without its countries");
        RemoveOffer(offer);
        return EVENT_CONSUMED;
    }
    const uint32_t receivingNumber = offer->to;
    const uint32_t offeringNumber = offer->from;
    // Gathers every country to refresh at the end. Duplicates are allowed while it grows and are
    // taken out just before use.
    std::vector<uint32_t> affected{m_number, receivingNumber, offeringNumber};

    // Without a war the terms of cash and provinces are passed over, but annexation and conversion
    // further down still take place.
    CWar* war = m_diplomacy.FindWarWith(receivingNumber);
    if (war) {
        PeaceSides sides = SidesOfPeace(*war, *offer);
        // Must come before the two moves below, which take the party lists out of sides while this
        // call still asks it who gives what.
        const std::vector<uint32_t> given = ProvincesGiven(*offer, sides);
        TreatySide winner = MakeSide(*war, std::move(sides.taking));
        TreatySide loser = MakeSide(*war, std::move(sides.giving));
        if (!winner.side || !loser.side) {
            RemoveOffer(offer);
            return EVENT_CONSUMED;
        }
        for (uint32_t n : winner.participants)
            affected.push_back(n);
        for (uint32_t n : loser.participants)
            affected.push_back(n);
        // Counts the slots as offered, not as still givable, so trade opens even if every province
        // has since changed owner. Only the losers' refusals towards the winners are lifted.
        const uint32_t provinceCount = std::min(offer->provinceCount, kMaxPeaceProvinces);

        // 4: trade opens between the whole sides.
        if (offer->cash > 0.0f || provinceCount > 0)
            for (uint32_t l : loser.side->participants)
                if (CCountry* losing = CountryOfNumber(l))
                    for (uint32_t w : winner.side->participants)
                        if (CRelation* relation = losing->m_diplomacy.GetRelation(w))
                            relation->refuseTrade = 0;

        // 5: the notice of the terms.
        const std::string terms = TermsText(*offer, given, loser.named, winner.named);
        const CCountry* receivingCountry = CountryOfNumber(receivingNumber);
        const int32_t link = receivingCountry ? receivingCountry->GetCapitalId() : -1;
        // The offering country's player reads that its offer made peace;
        // every other player, the one who accepted it among them, reads
        // the peace and its terms in the log.
        if (IsLocalHuman())
            PostGameMessage2At(kNoticePeaceAccept, m_number, NameOf(receivingNumber),
                               NameOf(receivingNumber), terms, link);
        else
            PostGameMessage3At(kNoticePeaceAcceptOther, m_number, NameOf(receivingNumber),
                               NameOf(receivingNumber), NameOf(offeringNumber), terms, link);

        // 7, 8: annexation marked, cash paid.
        if (offer->annexation)
            if (CCountry* annexed = CountryOfNumber(receivingNumber))
                annexed->m_annexed = true;
        // The named loser pays the whole sum, even when several countries are bound on its side.
        if (CCountry* payer = CountryOfNumber(loser.named))
            payer->SpendMoney(kExpensePeace, offer->cash);
        if (offer->cash <= 0.0f || winner.participants.empty() || winner.single) {
            if (CCountry* payee = CountryOfNumber(winner.named))
                payee->BookLedgerEntry(kIncomePeace, offer->cash);
        } else {
            // A sum of 200 among four participants books 50 to each, and each one but the leader
            // has its relation with the leader changed by 50 * 0.04 = 2. The leader is left out
            // because it has no relation with itself to change.
            const float share = offer->cash / static_cast<float>(winner.participants.size());
            for (uint32_t n : winner.participants) {
                if (CCountry* payee = CountryOfNumber(n))
                    payee->BookLedgerEntry(kIncomePeace, share);
                if (n != winner.Leader())
                    ChangeRelationMutual(n, winner.Leader(), share * 0.04f);
            }
        }

        // 9: the provinces the losing parties still own change hands.
        for (const uint32_t i : given) {
            CProvince* province = GetProvince(offer->provinces[i]);
            const uint32_t beneficiaryNumber =
                offer->newOwners[i] ? offer->newOwners[i] : winner.named;
            CCountry* beneficiary = CountryOfNumber(beneficiaryNumber);
            // A slot whose province, receiver or owner cannot be found is skipped before any
            // points or relations move, so no transfer is left half done.
            if (!province || !beneficiary)
                continue;
            // Owner and income are read before ChangeOwner; afterwards the province would name the
            // beneficiary as its owner, and the loss would fall on the wrong country.
            const int32_t ownerNumber = province->GetOwnerNumber();
            CCountry* owner = CountryOfNumber(ownerNumber);
            if (!owner)
                continue;
            const float income = province->GetTotalIncome();
            owner->AddBaseVictoryPoints(kPeaceVictoryPoints, -income);
            beneficiary->AddBaseVictoryPoints(kPeaceVictoryPoints, income);
            ChangeRelationMutual(static_cast<uint32_t>(ownerNumber), beneficiaryNumber, -25.0f);
            const uint32_t leader = winner.Leader();
            // Allies resent whoever gains. If the leader takes the province, each other
            // participant loses 10 with it. With participants {5, 8, 9} and the province going to
            // 8, the pair 5 and 8 gets +50 and then -5, and the pair 9 and 8 gets -5.
            if (beneficiaryNumber == leader) {
                for (uint32_t n : winner.participants)
                    if (n != leader)
                        ChangeRelationMutual(n, leader, -10.0f);
            } else {
                ChangeRelationMutual(beneficiaryNumber, leader, 50.0f);
                for (uint32_t n : winner.participants)
                    if (n != beneficiaryNumber)
                        ChangeRelationMutual(n, beneficiaryNumber, -5.0f);
            }
            beneficiary->m_aggression += 1;
            owner->m_aggression -= 1;
            province->ChangeOwner(beneficiary);
            // The receiver may never have seen the land it gains, so the discovery is executed
            // here at once.
            if (!IsProvinceDiscovered(beneficiaryNumber, static_cast<int32_t>(offer->provinces[i])))
                ExecuteEvent(std::make_unique<COVProvinceEvent>(
                    EVT_DISCOVERPROVINCE, beneficiary->GetId(), offer->provinces[i]));
        }

        // 10: the war ends between those the treaty binds.
        const float s = static_cast<float>(std::abs(offer->value));
        // The two single flags give four endings. Only when both sides are bound whole does the
        // war itself disappear; otherwise the named country leaves and the war goes on without it.
        // The offer's value counts without its sign, so -30 and 30 both move 60 points.
        if (!winner.single && !loser.single) {
            for (uint32_t w : winner.participants)
                for (uint32_t l : loser.participants) {
                    CCountry* a = CountryOfNumber(w);
                    CCountry* b = CountryOfNumber(l);
                    if (!a || !b)
                        continue;
                    EndWarBetween(*a, *b);
                    ReturnBothWays(*a, *b);
                    NotifySeparatePeace(w, l);
                }
            for (uint32_t l : loser.participants)
                AddPeacePoints(l, -2.0f * s);
            for (uint32_t w : winner.participants)
                AddPeacePoints(w, 2.0f * s);
            // g_wars owns the war, so erasing the entry destroys it; the pointer is cleared to
            // keep later code from reaching it.
            const CWar* ended = war;
            std::erase_if(
                g_wars, [ended](const std::unique_ptr<CWar>& held) { return held.get() == ended; });
            war = nullptr;
        } else if (winner.single && !loser.single) {
            for (uint32_t l : loser.participants)
                AddPeacePoints(l, -2.0f * s);
            AddPeacePoints(winner.named, 2.0f * s);
            if (CCountry* country = CountryOfNumber(winner.named))
                country->MakeSeparatePeace(*war);
        } else if (!winner.single && loser.single) {
            for (uint32_t w : winner.participants)
                AddPeacePoints(w, 2.0f * s);
            AddPeacePoints(loser.named, -2.0f * s);
            if (CCountry* country = CountryOfNumber(loser.named))
                country->MakeSeparatePeace(*war);
        } else {
            const bool winnerAttacks = war->IsAttacker(winner.named);
            AddPeacePoints(winnerAttacks ? winner.named : loser.named, -2.0f * s);
            AddPeacePoints(winnerAttacks ? loser.named : winner.named, 2.0f * s);
            CCountry* a = CountryOfNumber(winner.named);
            CCountry* b = CountryOfNumber(loser.named);
            if (a && b) {
                ReturnBothWays(*a, *b);
                EndWarBetween(*a, *b);
            }
            // Both leave their sides; every machine does this alike, as
            // every machine carries out the treaty.
            for (const TreatySide* side : {&winner, &loser})
                side->side->participants.EraseIf([side](uint32_t n) { return n == side->named; });
            // Out of the war, each is at peace with those left on the
            // other side whom no other war sets against it: their
            // occupations end as the treaty's do, and the flags rebuilt
            // below agree.
            std::vector<std::pair<uint32_t, uint32_t>> ended{{winner.named, loser.named}};
            // With sides {5, 6} and {9, 10} and a treaty between 5 and 9, the sides are now {6}
            // and {10}. The first pass ends the war of 5 with 10, the second that of 9 with 6,
            // each unless another war still opposes them, while 6 and 10 fight on.
            for (const auto& [leaving, others] :
                 {std::pair{&winner, &loser}, std::pair{&loser, &winner}}) {
                CCountry* left = CountryOfNumber(leaving->named);
                for (uint32_t n : others->side->participants) {
                    CCountry* other = CountryOfNumber(n);
                    // This lookup relies on the named countries having been taken out of the sides
                    // above; otherwise the present war would still be found and every pair
                    // skipped.
                    if (!left || !other || n == leaving->named || left->m_diplomacy.FindWarWith(n))
                        continue;
                    ReturnBothWays(*left, *other);
                    EndWarBetween(*left, *other);
                    ended.emplace_back(leaving->named, n);
                    affected.push_back(n);
                }
            }
            // The listeners hear of the peaces only after all of them are in force.
            for (const auto& [x, y] : ended)
                NotifySeparatePeace(x, y);
        }
    }

    // 11: annexation.
    if (offer->annexation) {
        const CCountry* annexed = CountryOfNumber(receivingNumber);
        for (uint32_t n = 0; annexed && n < kCountrySlots; ++n) {
            const CCountry* other = CountryOfNumber(n);
            if (!other || n == m_number || n == receivingNumber)
                continue;
            // Countries on the annexer's own side do not mind; of the rest, those sharing the
            // annexed country's state religion lose 100 with the annexer.
            const CRelation* relation = m_diplomacy.GetRelation(n);
            if (relation && relation->sameSide)
                continue;
            if (other->m_religion.stateReligion == annexed->m_religion.stateReligion)
                ChangeRelationMutual(n, m_number, -100.0f);
        }
        // Comes after the loop, which still reads the religion of the country being annexed.
        Annex(receivingNumber);
    }

    // 12: conversion.
    if (offer->religion) {
        if (CCountry* converted = CountryOfNumber(receivingNumber)) {
            const bool turkish = m_number == kTurkeyNumber;
            // The faith imposed depends on who offered the peace: kTurkeyNumber brings
            // kReligionSunni, any other country kReligionCatholic. The points are 50 in the first
            // case, and in the second 100 for a major country or 20 for a minor one.
            const uint32_t religion = turkish ? kReligionSunni : kReligionCatholic;
            const float points = turkish ? 50.0f : converted->m_major ? 100.0f : 20.0f;
            // The defaults replace the whole religion record, so the state religion is written
            // after them.
            converted->m_religion = GetDefaultTolerances(religion);
            converted->m_religion.stateReligion = religion;
            NoteRelationsChangedForAll();
            AddBaseVictoryPoints(kPeaceVictoryPoints, points);
            if (religion == kReligionCatholic)
                converted->UpdateMissionProgress(7);
        }
    }

    // 13: the offer is done; every country takes stock.
    RemoveOffer(offer);
    RecolourMapNow();
    // Every country is recounted, not just the affected ones, and only now that owners and any
    // annexation are final.
    for (uint32_t n = 0; n < kCountrySlots; ++n)
        if (CCountry* country = CountryOfNumber(n))
            country->RecountProvinces();
    RebuildDiplomaticStatus();
    // std::unique removes only neighbouring duplicates, hence the sort: {7, 3, 7} becomes {3, 7}.
    // Without it a country named twice would be refreshed twice and its sound requested twice.
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (uint32_t n : affected)
        if (CCountry* country = CountryOfNumber(n)) {
            country->RefreshMilitaryState();
            PlayCountrySound(*country, SOUND_PEACE);
        }
    SendRefreshWindows();
    return EVENT_CONSUMED;
}
