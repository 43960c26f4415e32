// The checks a country answers before a diplomat is sent, a treaty offered,
// a war declared or a peace proposed, and its questions of faith toward
// other countries. Every operation here reads the world and changes
// nothing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/diplomacy/WarChecks.h"
#include "engine/Config.h"
#include "net/Senders.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

// History flags of the game: 1 protestant allowed, 2 reformed allowed, 3
// counter-reformation, 4 religious peace (also the end of the demarcation
// treaty).
constexpr uint32_t kFlagProtestant = 1;
// Opens the step from protestant to reformed in CanChangeReligionTo.
constexpr uint32_t kFlagReformed = 2;
constexpr uint32_t kFlagCounterReformation = 3;
// Once set, it lifts the bar on marriages between reformers and catholics, ends protestant and
// catholic enmity, closes the way back from the counter-reformation and ends the treaty zones.
constexpr uint32_t kFlagReligiousPeace = 4;

constexpr uint32_t kTurkey = 10;
// Counted in months of 30 days: the pause covers days 0 to 1829 after a peace and is over on day
// 1830.
constexpr int32_t kPauseMonths = 61;
// The stock of diplomats is fractional and compared just below one: 0.995 is enough, 0.98 is not.
constexpr float kMinDiplomats = 0.99f;
constexpr float kMinRelationForVassal = 190.0f;
// The lowest war score at which a country may be annexed in a peace; a conversion needs only
// kConversionScore.
constexpr int32_t kAnnexationScore = 7;
constexpr int32_t kConversionScore = 5;
constexpr int32_t kVassalYearsBeforeAnnexation = 10;

// Read afresh at each call, so an answer given here can change once the game sets another flag.
bool HistoryFlag(uint32_t n) {
    return g_globals.EventFlag(n);
}

bool IsFantasy() {
    return g_fantasyMode != 0;
}

uint32_t ReligionOf(const CCountry& country) {
    return country.m_religion.stateReligion;
}

// Rests on the numbering of the religions: those up to RELIGION_ORTHODOX count as christian. A
// faith added in that range becomes christian here without further change.
bool IsChristian(uint32_t religion) {
    return religion <= RELIGION_ORTHODOX;
}

bool IsMuslim(uint32_t religion) {
    return religion == RELIGION_SUNNI || religion == RELIGION_SHIITE;
}

// Covers both reformed faiths; IsReligiousEnemyOf deliberately tests for protestant alone instead.
bool IsReformation(uint32_t religion) {
    return religion == RELIGION_PROTESTANT || religion == RELIGION_REFORMED;
}

bool IsCatholicFaith(uint32_t religion) {
    return religion == RELIGION_CATHOLIC || religion == RELIGION_COUNTERREFORM;
}

// Either of the pair is a and the other b.
template <class A, class B> bool EitherWay(uint32_t x, uint32_t y, A a, B b) {
    // Tests both orders, so callers need not know which country holds which faith: protestant with
    // catholic and catholic with protestant both match.
    return (a(x) && b(y)) || (a(y) && b(x));
}

// The comparison is made in 64 bits, so a negative n matches no listed number.
bool Holds(const std::vector<uint32_t>& list, int64_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

// A country of the number that exists.
const CCountry* Existing(int64_t n) {
    return CountryOfNumber(n);
}

} // namespace

// --- diplomats and diplomatic actions ---

bool CCountry::CanSendDiplomat(int64_t n) const {
    return !WhyNoDiplomat(*this, n);
}

// Gives the first reason that stands in the way, or null when a diplomat may go. Most checks below
// end with this one, so the cheaper or more particular refusals come first.
const char* WhyNoDiplomat(const CCountry& country, int64_t n) {
    if (country.m_diplomats < kMinDiplomats)
        return "no diplomat is at hand";
    // The number must pass here before it is used as an index into m_diplomaticDates below.
    const CCountry* other = IsOrdinaryCountry(n) ? Existing(n) : nullptr;
    if (!other || n == country.GetNumber())
        return "no such country to send a diplomat to";
    // Knowing the country is not enough: its capital province must have been discovered by the
    // sender.
    const CProvince* otherCapital = other->GetCapital();
    if (!otherCapital || !otherCapital->discoveredBy[country.GetNumber()])
        return "the other country's capital is not known";
    // The stored date is the first day on which another diplomat may go: on that very day the test
    // no longer refuses.
    if (country.m_diplomaticDates[static_cast<size_t>(n)].IsAfter(GetGameDate()))
        return "a diplomat went there lately; the next may go later";
    // The continent rule binds pagan countries outside fantasy mode; the rest are finished here.
    if (ReligionOf(country) != RELIGION_PAGAN || IsFantasy())
        return nullptr;
    const CProvince* ownCapital = country.GetCapital();
    // A pagan country without a capital has no continent to compare and is refused too.
    if (!ownCapital || ownCapital->continent != otherCapital->continent)
        return "a pagan country sends no diplomat beyond its continent";
    return nullptr;
}

// Kinds without a price of their own cost 0, so CanTakeDiplomaticAction asks no money for them.
float CCountry::RelationActionCost(uint32_t kind) {
    switch (kind) {
    case 25:
        return 250.0f;
    case 26:
        return 100.0f;
    case 27:
        return 25.0f;
    default:
        return 0.0f;
    }
}

bool CCountry::CanTakeDiplomaticAction(int32_t action, int64_t n) const {
    // A free action still needs a treasury of at least 0, so a country in debt is refused even
    // then.
    const float needed = action < 0 ? 0.0f : RelationActionCost(static_cast<uint32_t>(action));
    return m_treasury >= needed && CanSendDiplomat(n);
}

bool CCountry::CanDeclareWarOn(int64_t n) const {
    return !WhyNoWarOn(*this, n);
}

// Gives the first reason against a war, or null. The order decides which text is shown when
// several apply: an ally at war elsewhere is called an ally before stability is looked at.
const char* WhyNoWarOn(const CCountry& country, int64_t n) {
    // These numbers are shut out whatever the relations say, as is the country itself.
    if (n == 0 || n == 96 || n == 97 || n == 98 || n == country.GetNumber())
        return "no war may be declared on that country";
    const CRelation* relation = country.m_diplomacy.GetRelation(n);
    if (!relation)
        return "no war may be declared on that country";
    if (relation->military || relation->sameSide)
        return "the two countries are allies";
    // Stability of exactly -2 still allows a war; only a value below it does not.
    if (country.GetStability() < -2.0)
        return "the country's stability is too low for a war";
    if (relation->atWar)
        return "the two countries are at war already";
    if (relation->warBlocked)
        return "a declaration of war on that country is under way";
    // A declaration is carried by a diplomat, so the diplomat's reasons apply as well.
    return WhyNoDiplomat(country, n);
}

// Refusing needs a trade level, open trade and no recent peace; CanAllowTrade asks for neither the
// level nor the pause, since it only takes a refusal back.
bool CCountry::CanRefuseTrade(int64_t n) const {
    if (n == m_number || m_diplomacy.RefusesTradeWith(n))
        return false;
    if (!m_technology.TradeLevelAtLeast4() || m_closedTrade || IsDiplomaticPauseWith(n))
        return false;
    return CanSendDiplomat(n);
}

bool CCountry::CanAllowTrade(int64_t n) const {
    const CRelation* relation = m_diplomacy.GetRelation(n);
    // Only a refusal now in force can be lifted.
    if (n == m_number || !relation || !relation->refuseTrade || m_closedTrade)
        return false;
    return CanSendDiplomat(n);
}

// Beyond war and vassalage, the two faiths decide. The tests run from the one that history can
// lift to those that always hold.
bool CCountry::CanProposeDynasticAlliance(int64_t n) const {
    const CCountry* other = IsOrdinaryCountry(n) ? Existing(n) : nullptr;
    // The other country must be free of an overlord; whether this country is a vassal is not
    // asked.
    if (!other || m_diplomacy.IsAtWarWith(n) || other->m_diplomacy.IsVassal())
        return false;
    const uint32_t mine = ReligionOf(*this);
    const uint32_t theirs = ReligionOf(*other);
    // Example: with flag 4 unset, a reformed and a counter-reformed country are refused; once it
    // is set, they pass this test.
    if (!HistoryFlag(kFlagReligiousPeace) &&
        EitherWay(mine, theirs, IsReformation, IsCatholicFaith))
        return false;
    if (EitherWay(mine, theirs, IsMuslim, IsChristian))
        return false;
    // Pagans marry only among themselves.
    if ((mine == RELIGION_PAGAN || theirs == RELIGION_PAGAN) && mine != theirs)
        return false;
    // The numbers differ only when one is sunni and the other shiite.
    if (IsMuslim(mine) && IsMuslim(theirs) && mine != theirs)
        return false;
    const CRelation* relation = m_diplomacy.GetRelation(n);
    // Two sources are asked, the flag in the relation and the alliance itself; either one means
    // the tie already exists.
    if (relation->dynastic || !m_diplomacy.GetDynasticAllianceWith(n).IsNull())
        return false;
    return CanSendDiplomat(n);
}

// The other must be a minor country at peace, free of an overlord, on very good terms, already
// tied by marriage and no richer than this one.
bool CCountry::CanOfferVassalization(int64_t n) const {
    const CCountry* other = IsOrdinaryCountry(n) ? Existing(n) : nullptr;
    if (!other || other->m_major || other->IsAtWar())
        return false;
    // The fields first: the computer players ask this of every country on
    // each of their diplomatic looks, and few pass them; the alliance
    // searches come after.
    const CRelation* relation = m_diplomacy.GetRelation(n);
    // Equal incomes pass. Example: relations of 190 and incomes of 50 against 50 are enough, 189
    // or 49 against 50 are not.
    if (relation->offerPending || relation->GetValue() < kMinRelationForVassal ||
        m_figures.totalIncome < other->m_figures.totalIncome)
        return false;
    if (other->m_diplomacy.IsVassal())
        return false;
    // The marriage may show in the relation or as a dynastic alliance; only when both are missing
    // is the offer refused.
    if (!relation->dynastic && m_diplomacy.GetDynasticAllianceWith(n).IsNull())
        return false;
    return CanSendDiplomat(n);
}

// The peaceful way to annex: a minor neighbour at peace that has been this country's vassal for
// long enough. CanDemandAnnexation is the way by war.
bool CCountry::CanAnnexVassal(int64_t n) const {
    const CCountry* other = IsOrdinaryCountry(n) ? Existing(n) : nullptr;
    if (!other || other->m_major || other->IsAtWar())
        return false;
    if (!m_figures.neighbour[static_cast<size_t>(n)])
        return false;
    if (m_diplomacy.GetRelation(n)->GetValue() < kMinRelationForVassal ||
        !m_diplomacy.IsOverlordOf(n))
        return false;
    // Refuses a vassal whose recorded overlord is some other country.
    if (other->m_diplomacy.IsVassal() &&
        other->m_diplomacy.GetOverlord() != static_cast<int32_t>(m_number))
        return false;
    // Example: a vassalage that began on 1 January 1500 allows annexation from 1 January 1510,
    // that day included. When no such alliance is found, there is no waiting time.
    if (const CAlliance* vassalization = FindAlliance(m_diplomacy.GetVassalizationWith(n))) {
        CDate allowed = vassalization->startDate;
        allowed.AddYears(kVassalYearsBeforeAnnexation);
        if (!GetGameDate().IsNotBefore(allowed))
            return false;
    }
    return CanSendDiplomat(n);
}

// --- alliances ---

bool CCountry::CanInviteToAlliance(int64_t n) const {
    // This is for founding a new alliance, so neither side may already be in a military one.
    if (!IsOrdinaryCountry(n) || m_diplomacy.IsInMilitaryAlliance())
        return false;
    const CCountry* other = Existing(n);
    if (!other || other->m_diplomacy.IsInMilitaryAlliance() || m_diplomacy.IsAtWarWith(n))
        return false;
    return CanSendDiplomat(n);
}

// Checks one given alliance that this country leads; the invited country must be free of other
// military alliances.
bool CCountry::CanInviteIntoAlliance(const CAlliance& alliance, int64_t n) const {
    if (alliance.GetLeader() != static_cast<int32_t>(m_number))
        return false;
    const CCountry* other = Existing(n);
    if (!other || other->m_diplomacy.IsInMilitaryAlliance() || Holds(alliance.participants, n))
        return false;
    // A vassal may be invited by its own overlord but by nobody else.
    if (other->m_diplomacy.IsVassal() &&
        other->m_diplomacy.GetOverlord() != static_cast<int32_t>(m_number))
        return false;
    for (uint32_t member : alliance.participants)
        if (m_diplomacy.IsAtWarWith(member))
            return false;
    return CanSendDiplomat(n);
}

namespace {

// The first participant leads, so this asks whether the country heads a military alliance. The
// test for an empty list must come first, as front() needs an element.
bool IsOwnMilitaryAlliance(const CAlliance& alliance, uint32_t country) {
    return !alliance.participants.empty() && alliance.participants.front() == country &&
           alliance.type == ALLIANCE_MILITARY;
}

} // namespace

// A quick look: it asks only whether some led alliance lacks n, not whether n is free to join.
// CanInviteToAnyOwnAlliance adds that.
bool CCountry::CanInviteIntoOwnAlliance(int64_t n) const {
    if (m_diplomacy.IsAtWarWith(n) || !CanSendDiplomat(n))
        return false;
    for (const auto& alliance : g_alliances)
        if (IsOwnMilitaryAlliance(*alliance, m_number) && !Holds(alliance->participants, n))
            return true;
    return false;
}

bool CCountry::CanInviteToAnyOwnAlliance(int64_t n) const {
    if (!CanInviteIntoOwnAlliance(n))
        return false;
    // The quick look has passed; now at least one of the led alliances must also accept n under
    // the full rules.
    for (const auto& alliance : g_alliances)
        if (IsOwnMilitaryAlliance(*alliance, m_number) && CanInviteIntoAlliance(*alliance, n))
            return true;
    return false;
}

// Asked from the side of the one joining. No diplomat is needed, but the leader's capital must be
// known, as for sending one.
bool CCountry::CanJoinAlliance(const CAlliance& alliance) const {
    if (alliance.type == ALLIANCE_MILITARY && m_diplomacy.IsInMilitaryAlliance())
        return false;
    if (Holds(alliance.participants, m_number))
        return false;
    // An empty alliance gives -1 here; without a leader that exists there is nobody to join.
    const int32_t leader = alliance.GetLeader();
    const CCountry* head = IsOrdinaryCountry(leader) ? Existing(leader) : nullptr;
    if (!head)
        return false;
    // A vassal may follow only its overlord into an alliance.
    if (m_diplomacy.IsVassal() && m_diplomacy.GetOverlord() != leader)
        return false;
    const CProvince* capital = head->GetCapital();
    if (!capital || !capital->discoveredBy[m_number] || leader == static_cast<int32_t>(m_number))
        return false;
    // One enemy among the members is enough to keep the country out.
    for (uint32_t member : alliance.participants)
        if (m_diplomacy.IsAtWarWith(member))
            return false;
    return true;
}

bool CCountry::CanLeaveAlliance(const CAlliance& alliance) const {
    // Nobody leaves during a war of their own, or while the alliance still has candidates.
    if (IsAtWar() || !Holds(alliance.participants, m_number) || !alliance.candidates.empty())
        return false;
    // The last member of a permanent alliance has to stay, since it is also the leader; in an
    // alliance of two or more even the leader may go.
    return !(alliance.alwaysValid && alliance.participants.size() < 2 &&
             alliance.GetLeader() == static_cast<int32_t>(m_number));
}

// Only the leader may call, and only a listed participant.
bool CCountry::CanCallAllyToArms(const CAlliance& alliance, int64_t n) const {
    if (!Holds(alliance.participants, n) || alliance.GetLeader() != static_cast<int32_t>(m_number))
        return false;
    const CRelation* relation = m_diplomacy.GetRelation(n);
    // A casus belli against the ally stops the call unless warBlocked is set; without a casus
    // belli, warBlocked makes no difference.
    if (!relation || (!relation->warBlocked && relation->hasCasusBelli))
        return false;
    // An ally already on the same side needs no call.
    if (relation->sameSide)
        return false;
    return CanSendDiplomat(n);
}

bool CCountry::CanBanFromAlliance(const CAlliance& alliance, int64_t n) const {
    if (!Holds(alliance.participants, n) || alliance.GetLeader() != static_cast<int32_t>(m_number))
        return false;
    const CRelation* relation = m_diplomacy.GetRelation(n);
    // A ban needs grounds: the casus belli flag or at least one entry in the list. An ally now
    // fighting on the same side cannot be banned.
    if (!relation || !(relation->hasCasusBelli || !relation->casusBelli.empty()) ||
        relation->sameSide)
        return false;
    return CanSendDiplomat(n);
}

bool CCountry::CanPetitionAllianceLeader(int64_t n) const {
    const CAlliance* alliance = FindAlliance(m_diplomacy.GetMilitaryAllianceId());
    // The leader cannot petition itself: with n as its own number, CanSendDiplomat refuses at the
    // end.
    if (!alliance || !Holds(alliance->participants, m_number) || alliance->GetLeader() != n ||
        !alliance->candidates.empty())
        return false;
    return CanSendDiplomat(n);
}

// --- wars and peace ---

bool CCountry::CanAskToJoinWar(const ObjectId& warId, int64_t n) const {
    if (m_diplomacy.IsAtWarWith(n))
        return false;
    const CWar* war = FindWar(warId);
    // A country already in this war, on either side, cannot be asked in.
    if (!war || war->IsAttacker(n) || war->IsDefender(n))
        return false;
    // Ends up as the enemy's side as seen from this country; a country outside the war may not ask
    // at all.
    const CAlliance* otherSide = nullptr;
    if (war->IsAttacker(m_number))
        otherSide = war->defenders.get();
    else if (war->IsDefender(m_number))
        otherSide = war->attackers.get();
    else
        return false;
    const CCountry* other = Existing(n);
    if (other && otherSide) {
        // A tie to a single enemy is enough to refuse. Example: with enemies {5, 8}, a marriage
        // between n and 8 rules n out.
        for (uint32_t member : otherSide->participants) {
            const CRelation* relation = other->m_diplomacy.GetRelation(member);
            if (relation && (relation->dynastic || relation->military || relation->sameSide))
                return false;
        }
    }
    return CanSendDiplomat(n);
}

// Finds the war and sorts its two sides into own and enemy, then leaves the decision to
// EvaluatePeaceTerms.
bool CCountry::EvaluatePeaceWith(int64_t n) const {
    if (!m_diplomacy.IsAtWarWith(n))
        return false;
    const CWar* war = m_diplomacy.FindWarWith(n);
    if (!war || !war->attackers || !war->defenders)
        return false;
    // If n is an attacker, this country must be defending, and the other way round.
    const bool enemyAttacks = war->IsAttacker(n);
    const CAlliance& ownSide = enemyAttacks ? *war->defenders : *war->attackers;
    const CAlliance& enemySide = enemyAttacks ? *war->attackers : *war->defenders;
    return EvaluatePeaceTerms(m_number, n, ownSide, enemySide, war->id);
}

bool CCountry::EvaluatePeaceTerms(uint32_t own, int64_t n, const CAlliance& ownSide,
                                  const CAlliance& enemySide, const ObjectId& war) const {
    // An offer in either direction between the two blocks a new one, but only within the same war.
    for (const auto& offer : g_peaceOffers) {
        if (offer->war != war)
            continue;
        if ((offer->from == own && offer->to == n) || (offer->from == n && offer->to == own))
            return false;
    }
    // An offer already standing between the two sides also blocks, even if other members made it.
    if (CCountryDiplomacy::HasPeaceOffer(ownSide, enemySide, war))
        return false;
    return CanSendDiplomat(n);
}

// Looks in one direction only and at any war: an offer from n to this country does not stand in
// the way.
bool CCountry::MayOfferPeaceTo(int64_t n) const {
    for (const auto& offer : g_peaceOffers)
        if (offer->from == m_number && offer->to == n)
            return false;
    return true;
}

namespace {

// The first participant of the side, 0 for an empty one.
uint32_t FirstParticipant(const CAlliance& side) {
    return side.participants.empty() ? 0 : side.participants.front();
}

} // namespace

// A 0 for own or enemy stands for the whole side, and its first participant then speaks for it.
bool CCountry::CanProposePeace(uint32_t own, uint32_t enemy, const CAlliance& ownSide,
                               const CAlliance& enemySide, const ObjectId& war) const {
    // Only when both speak for their sides does an offer between the sides block; a separate peace
    // is checked by its two countries alone.
    if (own == 0 && enemy == 0 && CCountryDiplomacy::HasPeaceOffer(ownSide, enemySide, war))
        return false;
    // Example: own 0 with ownSide {5, 8} gives from 5, while own 8 gives from 8.
    const uint32_t from = own != 0 ? own : FirstParticipant(ownSide);
    const uint32_t to = enemy != 0 ? enemy : FirstParticipant(enemySide);
    for (const auto& offer : g_peaceOffers)
        if (offer->war == war &&
            ((offer->from == from && offer->to == to) || (offer->from == to && offer->to == from)))
            return false;
    // An enemy side without participants leaves to at 0, and there is nobody to send to.
    return to != 0 && CanSendDiplomat(to);
}

// Keeps the country from promising one province in two offers at once. Offers made by others are
// not looked at.
bool CCountry::MayOfferProvinceInPeace(int32_t province) const {
    for (const auto& offer : g_peaceOffers) {
        if (offer->from != m_number)
            continue;
        // The loop reads at most kMaxPeaceProvinces entries, whatever count the offer carries.
        const uint32_t count = std::min(offer->provinceCount, kMaxPeaceProvinces);
        for (uint32_t i = 0; i < count; ++i)
            if (offer->provinces[i] == static_cast<uint32_t>(province))
                return false;
    }
    return true;
}

namespace {

// The war between the country and n, with both sides; null when none.
const CWar* WarBetween(const CCountry& country, int64_t n) {
    const CWar* war = country.m_diplomacy.FindWarWith(n);
    return war && war->attackers && war->defenders ? war : nullptr;
}

} // namespace

// Without a war the score is 0, which lies below both thresholds, so the demands that use it fail.
int32_t CCountry::GetWarScoreWith(int64_t n) const {
    const CWar* war = WarBetween(*this, n);
    return war ? war->GetWarScore(m_number, m_number, static_cast<uint32_t>(n)) : 0;
}

bool CCountry::CanDemandAnnexation(int64_t n) const {
    // The demand depends on a setting; with no configuration loaded it is refused as well.
    if (!g_config || g_config->GetWord(ConfigOffset::kConquerCapitals) == 0)
        return false;
    const CCountry* other = Existing(n);
    if (!other || !m_diplomacy.IsAtWarWith(n) || other->m_major)
        return false;
    const CWar* war = WarBetween(*this, n);
    if (!war)
        return false;
    // Only the leader of a side may demand annexation; CanDemandConversion has no such rule.
    const int32_t self = static_cast<int32_t>(m_number);
    if (war->attackers->GetLeader() != self && war->defenders->GetLeader() != self)
        return false;
    return GetWarScoreWith(n) >= kAnnexationScore;
}

bool CCountry::CanDemandConversion(int64_t n) const {
    if (!m_diplomacy.IsAtWarWith(n))
        return false;
    const CCountry* other = Existing(n);
    if (!other || !WarBetween(*this, n) || GetWarScoreWith(n) < kConversionScore)
        return false;
    const uint32_t theirs = ReligionOf(*other);
    // Two cases allow it: this country number against a shiite enemy, whatever its own faith, and
    // a counter-reformed country against a protestant or reformed one.
    if (m_number == kTurkey && theirs == RELIGION_SHIITE)
        return true;
    return ReligionOf(*this) == RELIGION_COUNTERREFORM && IsReformation(theirs);
}

// --- relations and faith ---

bool CCountry::IsDiplomaticPauseWith(int64_t n) const {
    // Without this a country would be measured against its own entry of last peace.
    if (n == m_number)
        return false;
    // Whole months count: 1829 days give 60, still a pause; 1830 days give 61, and the pause is
    // over.
    const int32_t days = GetGameDate().GetDayCount() - GetLastPeaceWith(n).GetDayCount();
    // Months of 30 days, years of twelve.
    return days / 30 < kPauseMonths;
}

bool CCountry::IsReligiousEnemyOf(const CCountry& other) const {
    const uint32_t mine = ReligionOf(*this);
    const uint32_t theirs = ReligionOf(other);
    // One pagan side is enough, and two pagan countries count as enemies too.
    if (mine == RELIGION_PAGAN || theirs == RELIGION_PAGAN)
        return true;
    // Reformed countries are left out here, unlike in CanProposeDynasticAlliance.
    if (!HistoryFlag(kFlagReligiousPeace) &&
        EitherWay(
            mine, theirs, [](uint32_t r) { return r == RELIGION_PROTESTANT; }, IsCatholicFaith))
        return true;
    // This enmity ends with the year 1700; the one between sunni and shiite below has no end date.
    if (GetGameDate().year < 1700 && EitherWay(mine, theirs, IsChristian, IsMuslim))
        return true;
    return IsMuslim(mine) && IsMuslim(theirs) && mine != theirs;
}

bool CCountry::SharesFaithWith(const CCountry& other) const {
    const uint32_t mine = ReligionOf(*this);
    // From 1615 a common christian faith no longer counts: two catholic countries share it in 1614
    // but not a year later. Muslim and pagan countries are unaffected.
    return mine == ReligionOf(other) && (GetGameDate().year < 1615 || !IsChristian(mine));
}

bool CCountry::CanChangeReligionTo(uint32_t religion) const {
    // Relies on RELIGION_PAGAN having the highest number of the religions.
    if (religion > RELIGION_PAGAN)
        return false;
    const uint32_t current = ReligionOf(*this);
    // Staying with the present faith is allowed, so a true answer does not by itself mean a
    // change.
    if (religion == current)
        return true;
    // The steps go one way unless listed under both faiths. Example: reformed may turn protestant
    // at any time, but protestant may turn reformed only once flag 2 is set.
    switch (current) {
    case RELIGION_PROTESTANT:
        return religion == RELIGION_CATHOLIC ||
               (religion == RELIGION_REFORMED && HistoryFlag(kFlagReformed));
    case RELIGION_REFORMED:
        return religion == RELIGION_PROTESTANT;
    case RELIGION_COUNTERREFORM:
        // The way back to catholic closes when the religious peace comes.
        return religion == RELIGION_CATHOLIC && !HistoryFlag(kFlagReligiousPeace);
    case RELIGION_CATHOLIC:
        // Fantasy mode has its own steps and ignores the history flags; the counter-reformation
        // cannot be chosen there.
        if (IsFantasy())
            return religion == RELIGION_PROTESTANT || religion == RELIGION_PAGAN;
        return (religion == RELIGION_PROTESTANT && HistoryFlag(kFlagProtestant)) ||
               (religion == RELIGION_COUNTERREFORM && HistoryFlag(kFlagCounterReformation));
    case RELIGION_ORTHODOX:
        // Outside fantasy mode this faith, like the three below, cannot be left.
        return IsFantasy() && (religion == RELIGION_CATHOLIC || religion == RELIGION_PAGAN);
    case RELIGION_SUNNI:
        return IsFantasy() && (religion == RELIGION_SHIITE || religion == RELIGION_PAGAN);
    case RELIGION_SHIITE:
        return IsFantasy() && (religion == RELIGION_SUNNI || religion == RELIGION_PAGAN);
    case RELIGION_PAGAN:
        return IsFantasy() && (religion == RELIGION_ORTHODOX || religion == RELIGION_SUNNI);
    default:
        return false;
    }
}

// --- entering provinces ---

namespace {

constexpr uint32_t kSpain = 8;
constexpr uint32_t kPortugal = 5;
// History flag 0: the demarcation treaty is recorded.
constexpr uint32_t kFlagDemarcation = 0;

bool TreatyHolds() {
    // The treaty starts with one flag and ends with another, so it holds only between the two
    // events.
    return HistoryFlag(kFlagDemarcation) && !HistoryFlag(kFlagReligiousPeace);
}

// The country is Spain in the Spanish zone or Portugal in the Portuguese.
bool InOwnTreatyZone(uint32_t country, const CProvince& province) {
    return (country == kSpain && province.IsInSpanishZone()) ||
           (country == kPortugal && province.IsInPortugueseZone());
}

// The owner is catholic and not in a military alliance with the country.
bool IsUnalliedCatholic(const CCountry& country, const CCountry& owner) {
    // Without a relation to the owner the answer is false, so no right is drawn from the treaty.
    const CRelation* relation = country.m_diplomacy.GetRelation(owner.GetNumber());
    return IsCatholicFaith(ReligionOf(owner)) && relation && !relation->military;
}

// Whether the country's relations let it into the land of the owner: at
// war with it, fighting beside it, the emperor at war in a member's land,
// or its overlord.
bool RelationsLetInto(const CCountry& country, const CCountry& owner) {
    // The answers are kept by CRelationsKept. A condition added here must depend only on what
    // moves the relations stamp or on the emperor, or an old answer will be served.
    const int64_t ownerNumber = owner.GetNumber();
    if (country.IsHostileTo(ownerNumber) || country.IsCobelligerentWith(ownerNumber))
        return true;
    if (country.IsAtWar() && country.IsEmperor() && owner.IsHREMember())
        return true;
    return country.m_diplomacy.IsOverlordOf(ownerNumber);
}

// A route search asks for every province it weighs, and most of a search's
// provinces share a few owners: the relations are asked once per owner and
// kept for the country that asked while its relations stamp and the
// emperor stay the same (what they read of its relations, wars and
// alliances moves the stamp; the Empire's members are fixed).
class CRelationsKept {
public:
    // Keeps answers for one asking country at a time; a question from another country empties the
    // table.
    bool LetInto(const CCountry& country, const CCountry& owner) {
        const uint32_t number = owner.GetNumber();
        // Numbers beyond the table are worked out directly and not kept.
        if (number >= m_answers.size())
            return RelationsLetInto(country, owner);
        const uint64_t stamp = CountryRelationsStamp(country.GetNumber());
        // m_made is needed for the first question: the starting zeros could match a real stamp,
        // country and emperor, and the zeroed table would then read as refusals.
        if (stamp != m_stamp || country.GetNumber() != m_country ||
            g_globals.emperor != m_emperor || !m_made) {
            m_answers.fill(kUnasked);
            m_made = true;
            m_stamp = stamp;
            m_country = country.GetNumber();
            m_emperor = g_globals.emperor;
        }
        // A reference, so that the answer worked out below is stored for the next province of the
        // same owner.
        uint8_t& answer = m_answers[number];
        if (answer == kUnasked)
            answer = RelationsLetInto(country, owner) ? 1 : 0;
#ifndef NDEBUG
        // A debug build asks all the same: the kept answer must still hold.
        if ((answer != 0) != RelationsLetInto(country, owner)) {
            std::fprintf(stderr, "MayEnterProvince: a kept relation of %u to %u changed\n",
                         country.GetNumber(), number);
            std::abort();
        }
#endif
        return answer != 0;
    }

private:
    // Must differ from 0 and 1, which are the kept answers no and yes.
    static constexpr uint8_t kUnasked = 2;
    bool m_made = false;
    uint64_t m_stamp = 0;
    uint32_t m_country = 0;
    uint32_t m_emperor = 0;
    std::array<uint8_t, 256> m_answers{};
};

// Shared by all countries, so it pays when one country asks many times in a row, as a route search
// does; alternating askers refill it each time.
CRelationsKept g_relationsKept;

} // namespace

// Answers yes at the first ground that lets the country in. An unknown province is closed, while a
// known one without an owner is open.
bool CCountry::MayEnterProvince(int32_t province) const {
    // The range is tested before GetProvince, so a number outside it never reaches the lookup.
    const CProvince* target = province >= kFirstProvinceId && province <= kLastProvinceId
                                  ? GetProvince(province)
                                  : nullptr;
    if (!target)
        return false;
    // Each of the first answers lets the country in: the cheapest go first.
    const int32_t self = static_cast<int32_t>(m_number);
    // Control is enough: land held by this country but owned by another is open to it.
    if (target->GetOwnerNumber() == self || target->GetControllerNumber() == self)
        return true;
    const CCountry* owner = CountryOfNumber(target->GetOwnerNumber());
    if (!owner)
        return true;
    // Inside its own zone, the treaty opens a catholic owner's land to Spain or Portugal without a
    // war, unless the two are military allies.
    if (TreatyHolds() && InOwnTreatyZone(m_number, *target) && IsUnalliedCatholic(*this, *owner))
        return true;
    return g_relationsKept.LetInto(*this, *owner);
}

// Answers only for Spain or Portugal inside its own zone while the treaty holds; for other
// countries it is false.
bool CCountry::IsBarredByDemarcationTreaty(int32_t province) const {
    const CProvince* target = province >= kFirstProvinceId && province <= kLastProvinceId
                                  ? GetProvince(province)
                                  : nullptr;
    if (!target || !TreatyHolds() || !InOwnTreatyZone(m_number, *target))
        return false;
    const CCountry* owner = CountryOfNumber(target->GetOwnerNumber());
    // Land without an owner counts as well; otherwise it is the same owner test that
    // MayEnterProvince uses.
    return !owner || IsUnalliedCatholic(*this, *owner);
}
