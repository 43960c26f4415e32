/*
 * Builds the text of five alliance and war popups and turns the player's answer into a message
 * sent by the owner country. The popups keep only numbers and ids, so the constructors, the
 * validity checks and the answers each look the alliance, war or country up again. A constructor
 * that finds one missing returns early and adds no text. An answer that finds one missing sends
 * nothing.
 */
#include "windows/popups/AlliancePopups.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "engine/TextUtil.h"

namespace {

// The words of the call that name the war (type, number).
constexpr size_t kCallWar = CHonourAlliancePopup::kWar;

// Gives an empty string for a number with no country. The 64-bit parameter takes signed numbers,
// with -1 for none, as well as full unsigned words without changing their value.
std::string NameOf(int64_t number) {
    return OfferCountry(number) ? GetCountryDisplayName(static_cast<uint32_t>(number))
                                : std::string();
}

// Compares the number alone, not the type half of the id, and skips null entries. The alliance
// stays owned by g_alliances, so the pointer is for immediate use, not for keeping.
CAlliance* AllianceOfNumber(uint32_t number) {
    for (const auto& alliance : g_alliances)
        if (alliance && alliance->id.number == number)
            return alliance.get();
    return nullptr;
}

// Reads the type at the index and the number in the word after it, so the index must leave room
// for both. The type keeps its low 16 bits: 0x00010005 becomes 5.
ObjectId IdAt(const CHonourAlliancePopup::Words& words, size_t at) {
    return ObjectId(static_cast<uint16_t>(words[at] & 0xFFFF), words[at + 1]);
}

} // namespace

std::string OfferCountryList(const std::vector<uint32_t>& countries) {
    std::string text;
    for (uint32_t number : countries) {
        if (!OfferCountry(number))
            continue;
        // The comma depends on the text so far, not on the position, so a skipped number leaves no
        // stray separator: a known, an unknown and a known country give "A, B".
        if (!text.empty())
            text += ", ";
        text += GetCountryDisplayName(number);
    }
    return text;
}

// --- the invitation ---

CInvitationPopup::CInvitationPopup(CCountry* owner, uint32_t number)
    : CDiploPopup(owner, -1), allianceNumber(number) {
    const CAlliance* alliance = FindAlliance();
    if (!alliance)
        return;
    const bool dynastic = alliance->type == ALLIANCE_DYNASTIC;
    const bool military = alliance->type == ALLIANCE_MILITARY;
    messageType = dynastic ? kDynasticType : military ? kMilitaryType : kDefaultMessageType;
    const int32_t first = FirstMember();
    // An alliance of nobody, or of no country there is.
    if (!OfferCountry(first))
        return;
    SetAddressedBody("ANSWERINVITATION", NameOf(first));
    if (dynastic || military)
        AddText(kFirstBody + 1, OfferText(dynastic ? "INVDYN" : "INVMIL"));
    // A single member is already named in the letter, so the list appears from two members on. It
    // then names them all, the first included.
    if (military && alliance->participants.size() > 1)
        AddText(kFirstBody + 2, OfferText("INVALONG") + OfferCountryList(alliance->participants));
    SetCountryHeader(first);
    FinishLayout(first, dynastic ? 2 : 0);
}

CAlliance* CInvitationPopup::FindAlliance() const {
    return AllianceOfNumber(allianceNumber);
}

// Also -1 when the alliance itself is gone, which lets the callers test both cases at once.
int32_t CInvitationPopup::FirstMember() const {
    const CAlliance* alliance = FindAlliance();
    return alliance && !alliance->participants.empty()
               ? static_cast<int32_t>(alliance->participants.front())
               : -1;
}

bool CInvitationPopup::IsStillValid() {
    const CAlliance* alliance = FindAlliance();
    if (!alliance || !owner)
        return false;
    const int32_t first = FirstMember();
    // A dynastic offer lapses once the owner has a dynastic tie with the first member. Having no
    // relation at all counts as having no tie.
    if (alliance->type == ALLIANCE_DYNASTIC) {
        const CRelation* relation = owner->m_diplomacy.GetRelation(first);
        return !(relation && relation->dynastic);
    }
    // A military offer lapses when the owner is already in a military alliance or is at war with
    // even one member, not just the first.
    if (alliance->type == ALLIANCE_MILITARY) {
        if (owner->m_diplomacy.IsInMilitaryAlliance())
            return false;
        return std::none_of(
            alliance->participants.begin(), alliance->participants.end(),
            [this](uint32_t member) { return owner->m_diplomacy.IsAtWarWith(member); });
    }
    return true;
}

// The test for a negative number must come before the cast, which would turn -1 into 4294967295.
void CInvitationPopup::Accept() {
    const int32_t first = FirstMember();
    if (owner && first >= 0)
        owner->SendAcceptAllianceOffer(allianceNumber, static_cast<uint32_t>(first));
}

void CInvitationPopup::Decline() {
    const int32_t first = FirstMember();
    if (owner && first >= 0)
        owner->SendDeclineAllianceOffer(allianceNumber, static_cast<uint32_t>(first));
}

// Every case but a military alliance, a missing one included, takes the second text.
std::string CInvitationPopup::GetRolloverText() const {
    const CAlliance* alliance = FindAlliance();
    const bool military = alliance && alliance->type == ALLIANCE_MILITARY;
    return RolloverOf(military ? "INV_M_ROLL" : "INV_D_ROLL", FirstMember());
}

// --- the request to join ---

CJoinAlliancePopup::CJoinAlliancePopup(CCountry* owner, uint32_t number, int32_t askingCountry)
    : CDiploPopup(owner, askingCountry), allianceNumber(number), asking(askingCountry) {
    messageType = kMessageType;
    if (!FindAlliance() || !OfferCountry(asking))
        return;
    SetAddressedBody("ANSWERJOIN1", NameOf(asking));
    AddText(kFirstBody + 1, OfferText("ANSWERJOIN2"));
    AddText(kFirstBody + 2, OfferText("ANSWERJOIN3"));
    SetCountryHeader(asking);
    FinishLayout(asking, kStripFrame);
}

CAlliance* CJoinAlliancePopup::FindAlliance() const {
    return AllianceOfNumber(allianceNumber);
}

// The test is on the asking country, not the owner: the request lapses once the asker has entered
// a military alliance.
bool CJoinAlliancePopup::IsStillValid() {
    const CCountry* other = OfferCountry(asking);
    return FindAlliance() && other && !other->m_diplomacy.IsInMilitaryAlliance();
}

void CJoinAlliancePopup::Accept() {
    if (owner && FindAlliance() && OfferCountry(asking))
        owner->SendAcceptAllianceJoin(allianceNumber, static_cast<uint32_t>(asking));
}

void CJoinAlliancePopup::Decline() {
    if (owner && FindAlliance() && OfferCountry(asking))
        owner->SendDeclineAllianceJoin(allianceNumber, static_cast<uint32_t>(asking));
}

std::string CJoinAlliancePopup::GetRolloverText() const {
    return FindAlliance() ? RolloverOf("JOIN_ROLL", asking) : std::string();
}

// --- the war pact ---

CWarPactPopup::CWarPactPopup(CCountry* owner, const ObjectId& pact, int32_t countryNumber)
    : CDiploPopup(owner, countryNumber), pactWar(pact), country(countryNumber) {
    messageType = kMessageType;
    if (!owner || !OfferCountry(country))
        return;
    // This is the war between the owner and the country. The pact's war is kept apart and used
    // only when accepting.
    warId = owner->m_diplomacy.GetWarIdWith(country);
    const CWar* war = FindWar(warId);
    // Both sides are dereferenced below, so a war lacking either stops here.
    if (!war || !war->attackers || !war->defenders)
        return;
    // Here "own" is the country's side, not the player's. If the country is among the attackers,
    // the letter comes from the attackers' leader and lists the defenders; otherwise the roles
    // swap.
    const bool attacks = war->attackers->HasMember(country);
    const CAlliance& own = attacks ? *war->attackers : *war->defenders;
    const CAlliance& other = attacks ? *war->defenders : *war->attackers;
    // The leader is asked for only when the side has participants; an empty side leaves the
    // country to sign for itself.
    const int32_t leader = own.participants.empty() ? country : own.GetLeader();
    SetAddressedBody("ANSWERWARPACT1", NameOf(leader));
    AddText(kFirstBody + 1, OfferText("ANSWERWARPACT2"));
    AddText(kFirstBody + 2, OfferText("ANSWERWARPACT3"));
    AddText(kFirstBody + 3, OfferCountryList(other.participants));
    SetCountryHeader(country);
    FinishLayout(country, kStripFrame);
}

bool CWarPactPopup::IsStillValid() {
    const CWar* war = owner ? WarBroughtToPact(*owner, country) : nullptr;
    if (!war)
        return false;
    // The check also stores the war it found, so a later accept sends that id rather than the one
    // from the constructor.
    warId = war->id;
    return true;
}

void CWarPactPopup::Accept() {
    const CWar* war = FindWar(warId);
    if (!owner || !war || !OfferCountry(country))
        return;
    // The player's war goes into the pact's: into, from, then the country
    // whose side moves.
    owner->SendMergeWar(static_cast<uint32_t>(country), {pactWar.type, pactWar.number, war->id.type,
                                                         war->id.number, owner->GetNumber()});
}

// --- the ally's call to honour the alliance ---

CHonourAlliancePopup::CHonourAlliancePopup(CCountry* owner, const Words& callWords)
    : CDiploPopup(owner, static_cast<int32_t>(std::min<uint32_t>(callWords[kAlly], 0x7FFFFFFF))),
      words(callWords) {
    messageType = kMessageType;
    // Widened to 64 bits so that a large word does not turn negative: 0xFFFFFFFF stays 4294967295,
    // while the base class was given it capped at 0x7FFFFFFF.
    const auto ally = static_cast<int64_t>(words[kAlly]);
    const auto enemy = static_cast<int64_t>(words[kEnemy]);
    if (!FindWar(IdAt(words, kCallWar)) || !OfferCountry(ally) || !OfferCountry(enemy))
        return;
    SetAddressedBody("ANSWERHONOR1", NameOf(ally));
    AddText(kFirstBody + 1, OfferText("ANSWERHONOR2"));
    AddText(kFirstBody + 2, OfferText("ANSWERHONOR3"));
    AddText(kFirstBody + 3, UpperCaseText(NameOf(enemy)));
    SetCountryHeader(static_cast<int32_t>(ally));
    FinishLayout(static_cast<int32_t>(ally), kStripFrame);
}

bool CHonourAlliancePopup::IsStillValid() {
    return owner && MayAnswerCallToArms(*owner, IdAt(words, kCallWar), words[kAlly], words[kEnemy]);
}

// The eight words go back just as they came, for a refusal as well.
void CHonourAlliancePopup::Accept() {
    if (owner && OfferCountry(words[kAlly]))
        owner->SendHonorAlliance(words);
}

void CHonourAlliancePopup::Decline() {
    if (owner && OfferCountry(words[kAlly]))
        owner->SendDishonorAlliance(words);
}

std::string CHonourAlliancePopup::GetRolloverText() const {
    return RolloverOf("HONOR_ROLL", words[kAlly]);
}

// --- the player's call to arms ---

CCallToArmsPopup::CCallToArmsPopup(CCountry* owner, const ObjectId& firstId,
                                   const ObjectId& secondId, int32_t enemyCountry)
    : CDiploPopup(owner, owner ? static_cast<int32_t>(owner->GetNumber()) : -1), first(firstId),
      second(secondId), enemy(enemyCountry) {
    messageType = kMessageType;
    const CAlliance* alliance =
        owner ? ::FindAlliance(owner->m_diplomacy.GetMilitaryAllianceId()) : nullptr;
    if (!owner || !alliance || !OfferCountry(enemy))
        return;
    // The participants include the owner, who is left out: members 4, 7 and 9 with owner 7 give 4
    // and 9.
    std::vector<uint32_t> allies;
    for (uint32_t member : alliance->participants)
        if (member != owner->GetNumber())
            allies.push_back(member);
    const auto self = static_cast<int32_t>(owner->GetNumber());
    SetAddressedBody("ANCALL1", std::string());
    AddText(kFirstBody + 1, UpperCaseText(NameOf(enemy)));
    AddText(kFirstBody + 2, OfferText("ANCALL2"));
    AddText(kFirstBody + 3, OfferCountryList(allies));
    // The player's own call names no other court: no letter's header and
    // name, the player's shield.
    FinishLayout(self, kStripFrame);
}

bool CCallToArmsPopup::IsStillValid() {
    return owner && ::FindAlliance(owner->m_diplomacy.GetMilitaryAllianceId()) != nullptr;
}

// Members are read at the moment of the answer, so a country that joined after the popup was built
// is called too, and one that left is not.
void CCallToArmsPopup::Accept() {
    const CAlliance* alliance =
        owner ? ::FindAlliance(owner->m_diplomacy.GetMilitaryAllianceId()) : nullptr;
    if (!alliance || !OfferCountry(enemy))
        return;
    const CHonourAlliancePopup::Words call =
        CallToArmsWords(first, second, static_cast<uint32_t>(enemy), owner->GetNumber());
    // A copy: sending may change the alliance.
    const std::vector<uint32_t> members = alliance->participants;
    // Each ally gets the same words in a request of its own. The owner and numbers without a
    // country are passed over.
    for (uint32_t member : members)
        if (member != owner->GetNumber() && OfferCountry(member))
            owner->SendRequestHonorAlliance(member, call);
}

std::string CCallToArmsPopup::GetRolloverText() const {
    return OfferText("CALL_ROLL");
}
