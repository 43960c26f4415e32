/*
 * Judges one country's dealings with one other: rates it as ally, rival and opponent in war,
 * answers its requests, and drafts peace offers to it. The answers first refuse when either party
 * is gone; most then apply fixed refusals, build a chance from relations, stability and strength,
 * and roll it. Relations are read in both directions, and the two may differ, so the order of
 * arguments matters. The best peace terms met so far are recorded when a peace offer is answered
 * and set a floor for the offers drafted later. Apart from the agent, a kept bit table of
 * discoveries serves the comparison of two countries' maps.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/diplomacy/DiplomaticPlans.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "country/rebels/CountryRebels.h"
#include "data/ScenarioHeader.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Discovery.h"
#include "world/Province.h"
#include "world/ProvinceDistance.h"

namespace {

// A roll of rand() % 100 against the chance, truncated to an integer.
bool Roll(double chance) {
    return RollChance(chance);
}

const CAlliance* MilitaryAllianceOf(const CCountry& country) {
    return FindAlliance(country.m_diplomacy.GetMilitaryAllianceId());
}

// The member limit of an alliance the computer player agrees to.
int32_t AllianceMemberLimit(const CAlliance& alliance) {
    // Starts at four members. The aggressiveness setting raises it only when no participant is the
    // local human and the game is not one of several players, so with those present the computer
    // players keep to the lower limit.
    int32_t limit = 4;
    bool holdsLocal = false;
    for (uint32_t member : alliance.participants)
        if (const CCountry* country = ExistingCountry(member))
            holdsLocal = holdsLocal || country->IsLocalHuman();
    if (!holdsLocal && !IsGameOfSeveralPlayers())
        limit += AIAggressiveness();
    return limit;
}

// Strength figures 1 and 3 summed over the participants.
double SumFigures13(const std::vector<uint32_t>& members) {
    const CCountryList list(members);
    return list.SumCountryValueB() + list.SumCountryValueA();
}

double SumFigures123(const CCountry& country) {
    return StrengthFigure(country, 1) + StrengthFigure(country, 2) + StrengthFigure(country, 3);
}

// The income of the owned provinces the country does not control over the
// income of all it owns, and how many those are.
void Occupation(const CCountry& country, double& share, int32_t& count) {
    // The share is weighted by income, the count is not. With incomes of 10, 10 and 20 and only
    // the last held by someone else, the share is 20 / 40 = 0.5 and the count 1. Without any
    // income the share stays 0, even when provinces are lost.
    double occupied = 0.0;
    double total = 0.0;
    count = 0;
    for (int32_t id : IdsOf(country.m_ownedProvinces)) {
        const CProvince* province = GetProvince(id);
        if (!province)
            continue;
        const double income = province->GetTotalIncome();
        total += income;
        if (province->GetControllerNumber() != static_cast<int32_t>(country.GetNumber())) {
            occupied += income;
            ++count;
        }
    }
    share = total != 0.0 ? occupied / total : 0.0;
}

// Own country is the stronger of the two.
bool IsStronger(const CCountry& own, const CCountry& other) {
    // Equal figures do not count as stronger. Figure 3 decides only when the two colonial bases
    // together exceed 1, so it is ignored between countries with next to no colonies.
    if (StrengthFigure(own, 1) > StrengthFigure(other, 1))
        return true;
    return ColonialBase(own) + ColonialBase(other) > 1.0f &&
           StrengthFigure(own, 3) > StrengthFigure(other, 3);
}

// One artillery unit counts as much as a hundred of infantry or cavalry. The result is meant for a
// ratio between two countries, not as a headcount.
float ArmyPower(const CCountry& country) {
    const auto counts = country.GetUnitCounts();
    return static_cast<float>(counts[CCountry::UNIT_INFANTRY] + counts[CCountry::UNIT_CAVALRY] +
                              100 * counts[CCountry::UNIT_ARTILLERY]);
}

int32_t CountAlliancesHolding(uint32_t type, uint32_t country) {
    int32_t count = 0;
    // The list may hold empty slots, hence the test of the pointer before its use.
    for (const std::unique_ptr<CAlliance>& alliance : g_alliances)
        if (alliance && alliance->type == type && alliance->HasMember(country))
            ++count;
    return count;
}

// Every country's discovery marks, one bit a province, kept in step with
// the province records by the discovery clock (world/Discovery.h): only the
// provinces with a mark newly set since the last reading are read again,
// and all of them after the marks were cleared. An answer to a share of
// exploration compares two countries' marks over the whole map; late in a
// game they are asked often, while few marks change in between.
class DiscoveryMarks {
public:
    // Both numbers index the table unchecked, so the caller must keep them below kCountries;
    // CompareDiscoveries does. A country compared with itself gives zero on both sides.
    DiscoveryDifference Compare(uint32_t own, uint32_t other) {
        CatchUp();
        DiscoveryDifference d;
        const Bits& a = m_bits[own];
        const Bits& b = m_bits[other];
        for (size_t w = 0; w < kWords; ++w) {
            d.ownOnly += std::popcount(a[w] & ~b[w]);
            d.otherOnly += std::popcount(b[w] & ~a[w]);
        }
        return d;
    }

private:
    static constexpr size_t kCountries = std::tuple_size_v<decltype(CProvince::discoveredBy)>;
    // Rounded up, so that the last provinces have a word of their own when the slots are no
    // multiple of 64.
    static constexpr size_t kWords = (static_cast<size_t>(kProvinceSlots) + 63) / 64;
    using Bits = std::array<uint64_t, kWords>;

    void CatchUp() {
        if (m_read && DiscoveryClock() == m_clock)
            return;
        // The empty id list asks for a change that concerns the whole map, such as cleared marks.
        // Reading by changed ids alone would leave stale bits set after one.
        if (!m_read || DiscoveriesChangedSince({}, m_clock)) {
            for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
                Read(id);
        } else {
            // Sixty-four provinces at a time, then eight, then one by one
            // where a mark was set.
            ReadChanged(m_ids, 64);
        }
        m_read = true;
        // Set only after the reading, because ReadChanged compares against the clock of the
        // previous one. Moved ahead of it, no province would look changed.
        m_clock = DiscoveryClock();
    }

    // Goes down from 64 to 8 to 1, the step being divided by 8 each time, so the first step must
    // be a power of 8 to end at exactly 1. A group without a change costs a single question; one
    // changed province costs 1 + 8 + 8 = 17 for its group of 64.
    void ReadChanged(std::span<const int32_t> ids, size_t step) {
        for (size_t at = 0; at < ids.size(); at += step) {
            const auto part = ids.subspan(at, std::min(step, ids.size() - at));
            if (!DiscoveriesChangedSince(part, m_clock))
                continue;
            if (step == 1)
                Read(part[0]);
            else
                ReadChanged(part, step / 8);
        }
    }

    void Read(int32_t id) {
        const CProvince* province = GetProvince(id);
        const size_t word = static_cast<size_t>(id) / 64;
        const uint64_t bit = uint64_t{1} << (static_cast<size_t>(id) % 64);
        // Writes the province's bit for every country at once, and clears it as well as sets it,
        // so that a second reading is right after marks were taken away. A province without a
        // record counts as undiscovered by all.
        for (size_t c = 0; c < kCountries; ++c) {
            if (province && province->discoveredBy[c] != 0)
                m_bits[c][word] |= bit;
            else
                m_bits[c][word] &= ~bit;
        }
    }

    static std::vector<int32_t> MakeIds() {
        std::vector<int32_t> ids;
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            ids.push_back(id);
        return ids;
    }

    std::array<Bits, kCountries> m_bits{};
    const std::vector<int32_t> m_ids = MakeIds();
    uint64_t m_clock = 0;
    bool m_read = false;
};

} // namespace

// Numbers outside the country slots give an empty difference, the same answer as two equal maps.
DiscoveryDifference CompareDiscoveries(uint32_t own, uint32_t other) {
    DiscoveryDifference d;
    if (own >= kCountrySlots || other >= kCountrySlots)
        return d;
    static_assert(kCountrySlots <= std::tuple_size_v<decltype(CProvince::discoveredBy)>);
    // One table lives for the whole run and serves every pair of countries. The assertion above
    // ties the range check to the table's size, so a larger slot count cannot slip past it.
    static DiscoveryMarks marks;
    d = marks.Compare(own, other);
#ifndef NDEBUG
    // A debug build counts over the province records too: the kept marks
    // must give the same.
    DiscoveryDifference fresh;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province)
            continue;
        const bool ours = province->discoveredBy[own] != 0;
        const bool theirs = province->discoveredBy[other] != 0;
        fresh.ownOnly += ours && !theirs;
        fresh.otherOnly += theirs && !ours;
    }
    if (fresh.ownOnly != d.ownOnly || fresh.otherOnly != d.otherOnly) {
        std::fprintf(stderr, "the kept discovery marks of countries %u and %u went stale\n", own,
                     other);
        std::abort();
    }
#endif
    return d;
}

// Turns a ratio of two strengths into a step from -7 to 7. A zero divisor gives 1, the same as
// equal strength, whatever the first figure is.
int32_t PowerRatioStep(float a, float b) {
    if (b == 0.0f)
        return 1;
    const float q = a / b;
    // The thresholds must stay in falling order, since the first one reached wins. 3000 against
    // 2000 is 1.5 and gives 3; 0.9 falls through to the 0.8 entry and gives 0; anything under 0.2
    // leaves the loop for -7.
    static constexpr struct {
        float at;
        int32_t step;
    } kSteps[] = {{4.0f, 7},  {3.0f, 6},   {2.0f, 5},   {1.7f, 4},   {1.5f, 3},
                  {1.25f, 2}, {1.0f, 1},   {0.8f, 0},   {0.66f, -1}, {0.58f, -2},
                  {0.5f, -3}, {0.33f, -4}, {0.25f, -5}, {0.2f, -6}};
    for (const auto& step : kSteps)
        if (q >= step.at)
            return step.step;
    return -7;
}

CAIRelationAgent::CAIRelationAgent(CAIKing* king, uint32_t other)
    : CAIStandingAgent(king), m_other(other) {}

CCountry* CAIRelationAgent::Other() const {
    return ExistingCountry(m_other);
}

void CAIRelationAgent::Start() {
    warReason = 0;
    state = 0;
    active = true;
    Update();
}

// The state is 3 while the other country exists and 0 otherwise. It is worked out afresh on each
// call, so a country that vanishes or returns is picked up at the next one.
void CAIRelationAgent::Update() {
    state = 0;
    if (!Other())
        return;
    state = 3;
}

// Paces the agent by the time since lastAction, which is only read here. In peace the period is 12
// months: after an action in January 1500 the answer is no until January 1501, an even chance per
// call until January 1502, and yes from then on. At war the period is one month. The even chance
// is rolled anew on every call, so asking more often makes a yes come sooner.
bool CAIRelationAgent::CanActNow() {
    if (!Other() || !country)
        return false;
    const int32_t period = country->m_diplomacy.IsAtWarWith(m_other) ? 1 : 12;
    CDate first = lastAction;
    first.AddMonths(period);
    CDate second = lastAction;
    second.AddMonths(2 * period);
    const CDate today = GetGameDate();
    if (!today.IsNotBefore(first))
        return false;
    if (today.IsNotBefore(second))
        return true;
    return GameRand() % 100 < 50;
}

// An enemy of 0 means a general rating. With a relation of 50 and figures summing to 6 the base is
// 50 * 6 * 0.1 = 30, and a common border makes it 60. Against an enemy the other country also
// borders, with a border share of 0.4, it becomes (60 + 40) * 0.5 = 50.
float CAIRelationAgent::GetAllianceValue(uint32_t enemy) const {
    const CCountry* other = Other();
    if (!other || !country)
        return 0.0f;
    float v = RelationToward(*country, m_other) *
              (StrengthFigure(*other, 1) + StrengthFigure(*other, 3)) * 0.1f;
    if (BordersCountry(*country, m_other))
        v += 30.0f;
    if (enemy != 0 && BordersCountry(*other, enemy))
        v += 40.0f;
    if (country->IsHREMember() && other->IsHREMember())
        v += 100.0f;
    if (enemy != 0) {
        // The added 0.1 leaves a tenth of the value to a country that shares no border with the
        // enemy, instead of wiping it out.
        v *= BorderShareWith(*other, enemy) + 0.1f;
        // The country faces the enemy on its own border but does not touch the would-be ally, and
        // at least one of the two has no colonial base. A fixed -1 replaces whatever was summed
        // up.
        if (!BordersCountry(*country, m_other) && BordersCountry(*country, enemy) &&
            (ColonialBase(*country) == 0.0f || ColonialBase(*other) == 0.0f))
            v = -1.0f;
    }
    return v;
}

// The lower the result, the stronger the rivalry. A relation of -150 gives -15, a common border
// makes it -25, and a border share of 0.4 leaves -10. The final factor means that a country with
// no share of the border rates 0, however bad the relation.
float CAIRelationAgent::GetRivalry() const {
    if (!country || !Other())
        return 0.0f;
    float r = RelationToward(*country, m_other) * 0.1f;
    if (BordersCountry(*country, m_other))
        r -= 10.0f;
    if (country->IsDiplomaticPauseWith(m_other))
        r += 10.0f;
    // Old grudges fade in the years of a war, counted from the country's last
    // day at peace (today while at peace). Not from the game's first year: that
    // faded every rivalry for good a few decades into the game.
    const int32_t lastPeaceYear = country->m_lastPeace.year;
    if (lastPeaceYear > 0)
        r += static_cast<float>(GetGameDate().year - lastPeaceYear);
    return r * BorderShareWith(*country, m_other);
}

// ---------------------------------------------------------------------------
// Answers

bool CAIRelationAgent::AnswerLoanRequest(int32_t amount, int32_t interestPercent) {
    const CCountry* other = Other();
    if (!other || !country)
        return false;
    const double rate = interestPercent * 0.01;
    // The percentage is a whole number, so this passes only loans without interest, and before any
    // look at the country's own money.
    if (rate < 0.01)
        return true;
    // The interest on the whole sum may not exceed a twentieth of the monthly tax income. A loan
    // of 200 at 10 percent costs 20 and so needs a monthly income of at least 400.
    if (rate * amount > 0.05 * country->m_monthlyTaxIncome)
        return false;
    const double income = country->m_ledger.GetTotalIncome();
    const double expense = country->m_ledger.GetTotalExpense();
    double d = 1.0;
    if (income + expense >= 1.0) {
        d = (50.0 - (income - expense) / (income + expense) * 50.0) * -10.0;
        if (d < 1.0)
            d = 1.0;
    }
    const double worth = std::trunc(((income - expense) * 4.0 + (country->m_treasury - expense)) /
                                    d * 1.0 / (rate * rate + 1.0));
    double chance = (RelationToward(*other, country->GetNumber()) * 0.25 + 1.0) * worth;
    chance = std::clamp(chance, 1.0, 99.0);
    return Roll(chance);
}

bool CAIRelationAgent::AnswerCallToArms(const ObjectId& allianceId, const ObjectId& warId,
                                        uint32_t enemy) {
    const CCountry* other = Other();
    const CWar* war = FindWar(warId);
    // A call that names no enemy means the leader of the side facing the caller in the war. If
    // that gives nobody either, the call is refused below.
    if (enemy == 0 && war) {
        const CAlliance* side = OtherSideOf(*war, m_other);
        if (side && side->GetLeader() > 0)
            enemy = static_cast<uint32_t>(side->GetLeader());
    }
    const CCountry* foe = enemy != 0 ? ExistingCountry(enemy) : nullptr;
    if (!other || !foe || !country)
        return false;
    // A country does not march against a foe whose capital it has not discovered.
    const CProvince* capital = foe->GetCapital();
    if (!capital || !capital->discoveredBy[country->GetNumber()])
        return false;
    const float toUs = RelationToward(*other, country->GetNumber());
    // Very good relations settle the matter before borders, stability and strength are looked at.
    // The bonuses at the end therefore only ever see relations below 180.
    if (toUs >= 180.0f)
        return true;
    // With neither country next to the enemy, the war can be reached only through colonies, so
    // both the foe and this country need a colonial base.
    if (!BordersCountry(*country, enemy) && !BordersCountry(*other, enemy) &&
        (ColonialBase(*foe) < 0.001f || ColonialBase(*country) < 0.001f))
        return false;
    // Falls by 10 for each point of stability: 50 at stability 3, 110 at stability -3. The
    // strength ratio and the relation are then multiplied in.
    double chance = 80.0 - country->GetStability() * 10.0;
    // The call names the caller's side of the war.
    const CAlliance* alliance = FindAllianceOrWarSide(allianceId);
    if (!alliance || !war)
        return false;
    const CAlliance* friendSide = SideOf(*war, m_other);
    const CAlliance* foeSide = OtherSideOf(*war, m_other);
    if (!friendSide || !foeSide)
        return false;
    double friendly = 0.0;
    for (uint32_t member : friendSide->participants)
        if (const CCountry* c = ExistingCountry(member))
            friendly += SumFigures123(*c);
    // Members of the named alliance that already stand on the caller's side were summed above;
    // skipping them keeps their strength from counting twice.
    for (uint32_t member : alliance->participants)
        if (!friendSide->HasMember(member))
            if (const CCountry* c = ExistingCountry(member))
                friendly += SumFigures123(*c);
    double hostile = 0.0;
    for (uint32_t member : foeSide->participants)
        if (const CCountry* c = ExistingCountry(member))
            hostile += SumFigures123(*c);
    // An enemy side without strength is no reason to refuse: the ratio
    // counts as one.
    const double ratio = hostile > 0.0 ? friendly / hostile : 1.0;
    chance = (toUs * 0.25 + 1.0) * ratio * chance;
    if (EmperorOverMember(*other, *country))
        chance *= 2.0;
    // The three bonuses add up: a relation of 155 earns 25 points, 165 earns 50 and 172 earns 75.
    // Exactly 150 earns none.
    if (toUs >= 170.0f)
        chance += 25.0;
    if (toUs >= 160.0f)
        chance += 25.0;
    if (toUs > 150.0f)
        chance += 25.0;
    return Roll(chance);
}

bool CAIRelationAgent::AnswerJoinRequest(const ObjectId& allianceId) {
    const CCountry* other = Other();
    const CAlliance* alliance = FindAlliance(allianceId);
    if (!other || !alliance || !country)
        return false;
    // A relation of 100 gives 25 + 50 = 75. With two members above the limit that drops by 66 to
    // 9, and an emperor asking a member of his empire doubles it to 18.
    double chance = RelationToward(*other, country->GetNumber()) * 0.25 + 50.0;
    const auto members = static_cast<int32_t>(alliance->participants.size());
    const int32_t limit = AllianceMemberLimit(*alliance);
    if (members > limit)
        chance -= 33.0 * (members - limit);
    if (EmperorOverMember(*other, *country))
        chance *= 2.0;
    return Roll(chance);
}

bool CAIRelationAgent::AnswerAnnexationOffer() {
    const CCountry* other = Other();
    if (!other || !country)
        return false;
    if (RelationToward(*country, m_other) < -150.0f)
        return false;
    // With stability 1 this is 23. A treasury of 200 against an income of 100 on the other side
    // makes the second term 0, and a relation of 100 a factor of 1.25, so the score is 28.75 and
    // rolls as 28. The second term is held to 10 either way, so a huge treasury cannot decide
    // alone.
    const double a = 25.0 - 2.0 * country->GetStability();
    const double b = std::clamp(
        ((100.0 - country->m_treasury) + other->m_ledger.GetTotalIncome()) * 0.01, -10.0, 10.0);
    double score = (RelationToward(*other, country->GetNumber()) * 0.0025 + 1.0) * (a + b);
    if (EmperorOverMember(*other, *country))
        score *= 2.0;
    const bool accepted = Roll(score);
    // However well the roll went, a country never joins one that owns fewer provinces. The roll
    // comes first, so it takes place in both cases.
    return accepted && OwnedCount(*other) >= OwnedCount(*country);
}

bool CAIRelationAgent::AnswerWarPact() {
    return Other() != nullptr;
}

bool CAIRelationAgent::AnswerShareExploration() {
    const CCountry* other = Other();
    if (!other || !country)
        return false;
    if (RelationToward(*country, m_other) < 0.0f)
        return false;
    const DiscoveryDifference d = CompareDiscoveries(country->GetNumber(), m_other);
    // Nothing to learn means no deal. The test also keeps the divisor below from being zero.
    if (d.otherOnly == 0)
        return false;
    // The share is what the other country alone knows, out of all that only one of the two knows.
    // With 300 against 100 it is 0.75, and two own explorers bring it to about 0.55, since a
    // country able to explore for itself gains less.
    const double share = static_cast<double>(d.otherOnly) / (d.ownOnly + d.otherOnly) -
                         0.1 * country->m_explorerCount;
    return Roll(share * 100.0);
}

bool CAIRelationAgent::AnswerMilitaryAllianceOffer(const ObjectId& allianceId) {
    const CCountry* other = Other();
    const CAlliance* alliance = FindAlliance(allianceId);
    if (!other || !country || !alliance)
        return false;
    if (RelationToward(*country, m_other) < -100.0f)
        return false;
    double base =
        IsDifferentReligion(other->m_religion.stateReligion, country->m_religion.stateReligion)
            ? 0.425
            : 0.525;
    const uint32_t theirs = other->m_religion.stateReligion;
    const uint32_t ours = country->m_religion.stateReligion;
    // The comparison relies on the order of the religion values: every value up to
    // RELIGION_ORTHODOX is covered, so inserting a religion before it changes who is affected.
    if (theirs <= RELIGION_ORTHODOX && (ours == RELIGION_SUNNI || ours == RELIGION_SHIITE))
        base *= 0.45;
    if (country->m_diplomacy.IsAlliedWith(m_other))
        base *= 2.0;
    // Unrest makes a country look for allies: the factor is 1.1 at stability 3, 1.4 at 0 and 1.7
    // at -3. A base of 0.525 at stability 0 and relation 0 ends at 0.735, which rolls as 73.
    base *= (6.0 - country->GetStability()) * 0.1 + 0.8;
    CAIDiplomacyMinister* minister = GetKing() ? GetKing()->GetDiplomacyMinister() : nullptr;
    const uint32_t rival = minister ? minister->FindRival() : 0;
    // When the offered alliance holds the country's chief rival, its strength is set against that
    // of the rival's own military alliance, or of the rival alone if it has none. A rival without
    // strength leaves the chance as it was, which also avoids dividing by zero.
    if (rival != 0 && alliance->HasMember(rival)) {
        const double ours13 = SumFigures13(alliance->participants);
        double theirs13 = 0.0;
        const CCountry* rivalCountry = ExistingCountry(rival);
        if (const CAlliance* rivalAlliance =
                rivalCountry ? MilitaryAllianceOf(*rivalCountry) : nullptr)
            theirs13 = SumFigures13(rivalAlliance->participants);
        else if (rivalCountry)
            theirs13 = StrengthFigure(*rivalCountry, 1) + StrengthFigure(*rivalCountry, 3);
        if (theirs13 > 0.0)
            base *= ours13 / theirs13;
    }
    const auto members = static_cast<int32_t>(alliance->participants.size());
    const int32_t limit = AllianceMemberLimit(*alliance);
    if (members > limit)
        base -= 0.5 * (members - limit);
    if (EmperorOverMember(*other, *country))
        base *= 2.0;
    base *= RelationToward(*other, country->GetNumber()) * 0.25 + 1.0;
    return Roll(base * 100.0);
}

bool CAIRelationAgent::AnswerRoyalMarriageOffer() {
    const CCountry* other = Other();
    if (!other || !country)
        return false;
    const uint32_t own = country->GetNumber();
    // Two country numbers refuse every marriage, whatever the relation.
    if (own == 46 || own == 22 || RelationToward(*country, m_other) < -150.0f)
        return false;
    double chance = 0.0;
    {
        // A marriage plan is set up only to borrow its priority as the starting chance, so offers
        // made and offers answered are judged by the same measure. The goal must be set before
        // Evaluate, and the plan is gone at the end of the block.
        CAIPlanRoyalMarriage trial(GetKing());
        trial.SetGoal(this, m_other);
        trial.Evaluate();
        chance = trial.GetPriority();
    }
    // Existing ties count against the match, those of the asking country more than one's own. A
    // priority of 80, two dynastic ties of the other and one own leave 80 - 30 - 5 = 45.
    chance -= 15.0 * CountAlliancesHolding(ALLIANCE_DYNASTIC, m_other);
    chance -= 5.0 * CountAlliancesHolding(ALLIANCE_DYNASTIC, own);
    chance -= 25.0 * CountAlliancesHolding(ALLIANCE_VASSALIZATION, m_other);
    chance -= 25.0 * CountAlliancesHolding(ALLIANCE_VASSALIZATION, own);
    if (EmperorOverMember(*other, *country))
        chance *= 2.0;
    chance *= RelationToward(*other, own) * 0.25 + 1.0;
    return Roll(chance);
}

bool CAIRelationAgent::AnswerVassalizationOffer(const ObjectId&) {
    const CCountry* other = Other();
    if (!other || !country)
        return false;
    const int32_t d = other->GetMonarchDip();
    const int32_t own = OwnedCount(*country);
    const double p = OwnedCount(*other) - own;
    // A suzerain with diplomacy 8 and 42 provinces, bordering a country of 2, scores 40 + 10 + 20
    // and loses 10 for the two provinces: 60. Own stability 1 takes 5 and the suzerain's stability
    // 2 adds 10, for a chance of 65.
    double v = 5.0 * d + p / 4.0 + (BordersCountry(*other, country->GetNumber()) ? 20.0 : -10.0);
    v -= 5.0 * own;
    if (own > static_cast<int32_t>(country->m_nationalProvinces.GetCount()))
        v -= 10.0;
    // A would-be suzerain that controls fewer provinces than this country owns has next to no
    // prospect.
    if (ControlledCount(*other) < own)
        v -= 85.0;
    const double chance =
        std::trunc(v - 5.0 * country->GetStability()) + 5.0 * other->GetStability();
    return Roll(chance);
}

// Tells whether an offer goes against the country's mission area; AnswerPeaceOffer then refuses it
// outright. It applies only while the mission type is 0.
bool CAIRelationAgent::IsHeldOccupier(const CPeaceOffer& offer) const {
    if (!country || country->m_missionType + 1 != 1)
        return false;
    const uint32_t own = country->GetNumber();
    // Whether the country would receive under this offer, be it as the demanding sender or as the
    // one being conceded to.
    const bool taking = offer.demanding ? offer.from == own : offer.to == own;
    auto listed = [&offer](int32_t id) {
        for (uint32_t i = 0; i < std::min(offer.provinceCount, kMaxPeaceProvinces); ++i)
            if (static_cast<int32_t>(offer.provinces[i]) == id)
                return true;
        return false;
    };
    int32_t c1 = 0;
    int32_t c2 = 0;
    for (int32_t id : IdsOf(country->m_missionArea)) {
        const CProvince* province = GetProvince(id);
        if (!province)
            continue;
        // When the country would be the one to give, a single owned province of the mission area
        // on the list is enough to object.
        if (!taking) {
            if (province->GetOwnerNumber() == static_cast<int32_t>(own) && listed(id))
                return true;
            continue;
        }
        if (province->GetOwnerNumber() == static_cast<int32_t>(m_other) &&
            province->GetControllerNumber() == static_cast<int32_t>(own)) {
            ++c1;
            c2 += listed(id);
        }
    }
    // Objects when the offer leaves out even one mission province taken from the other country:
    // with three held and two listed, 2 < 3. With none held it is 0 < 0 and there is no objection.
    return c2 < c1;
}

// Adds steps for armies, taxes and control of the own land to the war score. The tax step is
// halved in whole numbers, so 3 counts as 1 and -3 as -1. Two equal, unoccupied countries at score
// 0 reach 1 + 0 + 1 = 2, which counts as winning; with half the own provinces lost the last step
// is -3 and it does not.
bool CAIRelationAgent::IsWinningWar(int32_t warScore) const {
    const CCountry* other = Other();
    if (!other || !country)
        return false;
    const int32_t score =
        warScore + PowerRatioStep(ArmyPower(*country), ArmyPower(*other)) +
        PowerRatioStep(country->GetYearlyTaxIncome(), other->GetYearlyTaxIncome()) / 2 +
        PowerRatioStep(static_cast<float>(ControlledCount(*country)),
                       static_cast<float>(OwnedCount(*country)));
    return score > 0;
}

bool CAIRelationAgent::HasFewRebels() const {
    const CCountry* other = Other();
    if (!other || OwnedCount(*other) == 0)
        return false;
    // True when the other country controls only about a quarter or less of what it owns: 1 of 4
    // passes, 3 of 10 does not.
    return static_cast<float>(ControlledCount(*other)) / static_cast<float>(OwnedCount(*other)) <
           0.26f;
}

float CAIRelationAgent::RateProvinceForPeace(int32_t id, uint32_t taker, int direction) const {
    const CProvince* province = GetProvince(id);
    const CCountry* takerCountry = ExistingCountry(taker);
    if (!province || !country)
        return 0.0f;
    float v = province->GetTotalIncome();
    if (const CCity* city = province->GetCity())
        v += 5.0f * static_cast<float>(city->GetSizeLevel()) + 5.0f;
    // Direction 0 rates a province to be gained, where worth counts for it; direction 1 rates one
    // to be given up, where the poorest should come first. Income 12 and a city of level 2 make
    // 27, or 73 when giving.
    if (direction == 1)
        v = 100.0f - v;
    v = std::min(v, 100.0f);
    const int32_t own = static_cast<int32_t>(country->GetNumber());
    float bonus = 0.0f;
    if (direction == 0 && province->GetOwnerNumber() == own && province->IsInOwnProvinceSet(own))
        bonus += 25.0f;
    if (direction == 1 && province->GetOwnerNumber() == own &&
        province->IsInOwnProvinceSet(static_cast<int32_t>(taker)))
        bonus += 15.0f;
    if (province->coastal) {
        bonus += 1.0f;
    } else {
        // An inland province is wanted only as an extension of the taker's land. Cut off from it,
        // the loss of 35 outweighs most of the other bonuses.
        bool nextToTaker = false;
        for (const ProvinceNeighbour& next : province->neighbours)
            if (const CProvince* n = GetProvince(next.id))
                nextToTaker = nextToTaker || n->GetOwnerNumber() == static_cast<int32_t>(taker);
        bonus += nextToTaker ? 10.0f : -35.0f;
    }
    float distance = 0.0f;
    if (takerCountry)
        distance = ProvinceDistance(id, takerCountry->GetCapitalId());
    // Distance to the taker's capital costs 0.2 a unit and no more than 10, reached at 50. The
    // floor of 1 keeps every existing province above 0, the value that BuildPeaceOffer takes as
    // not eligible.
    const float rating = bonus - std::min(distance * 0.2f, 10.0f) + v;
    return std::max(rating, 1.0f);
}

// The caller owns the returned offer. Null means there is nothing to propose; a draft given up on
// the way is freed here.
CPeaceOffer* CAIRelationAgent::BuildPeaceOffer(const CWar& war) {
    const CCountry* other = Other();
    if (!other || !country)
        return nullptr;
    const uint32_t own = country->GetNumber();
    auto offer = std::make_unique<CPeaceOffer>();
    offer->id = NewObjectId();
    offer->war = war.id;
    offer->from = own;
    offer->to = m_other;
    offer->value = WarScoreOf(war, own);
    // This one flag settles the roles for the rest: when winning, the other country gives and this
    // one takes, otherwise the reverse.
    offer->demanding = IsWinningWar(offer->value) ? 1 : 0;
    auto leadsASide = [&war](uint32_t n) {
        return (war.attackers && war.attackers->GetLeader() == static_cast<int32_t>(n)) ||
               (war.defenders && war.defenders->GetLeader() == static_cast<int32_t>(n));
    };
    // A party that leads neither side of the war can only make peace for itself, so its part is
    // marked as separate.
    offer->separateFrom = leadsASide(own) ? 0 : 1;
    offer->separateTo = leadsASide(m_other) ? 0 : 1;
    // Annexation goes before conversion, and either goes out at once, before cash or provinces are
    // filled in.
    if (country->CanDemandAnnexation(m_other)) {
        offer->annexation = 1;
        return offer.release();
    }
    if (country->CanDemandConversion(m_other) && own != 10) {
        offer->religion = 1;
        return offer.release();
    }
    const CCountry* giver = offer->demanding ? other : country;
    const uint32_t taker = offer->demanding ? own : m_other;
    offer->cash = offer->demanding || offer->value >= 1 ? 250.0f : 0.0f;

    struct Candidate {
        int32_t province;
        float rating;
    };
    std::vector<Candidate> candidates;
    for (int32_t id : IdsOf(giver->m_ownedProvinces)) {
        const CProvince* province = GetProvince(id);
        // Only land the taker already holds can change hands, and never the giver's capital.
        if (!province || id == giver->GetCapitalId() ||
            province->GetControllerNumber() != static_cast<int32_t>(taker))
            continue;
        const float rating = RateProvinceForPeace(id, taker, offer->demanding ? 0 : 1);
        if (rating <= 0.0f)
            continue;
        // Inserting before the first lower rating keeps the list sorted from the best down, with
        // equals in the order they were met. The offer then simply takes the first n.
        auto at = std::find_if(candidates.begin(), candidates.end(),
                               [rating](const Candidate& c) { return c.rating < rating; });
        candidates.insert(at, Candidate{id, rating});
    }
    int32_t n = GameRand() % 3 + 1;
    // A losing country gives one province for every two points it is behind: at -5 at most 2, at
    // -1 none.
    if (!offer->demanding)
        n = std::min(n, std::abs(offer->value) / 2);
    // The best terms seen are counted at two points a province, as in AnswerPeaceOffer, so the
    // offer does not fall behind them. With 7 on record and 2 provinces drawn, 4 < 7 raises the
    // number to 3.
    if (2 * n < bestScoreSeen)
        n = bestScoreSeen / 2;
    n = std::min(
        {n, static_cast<int32_t>(kMaxPeaceProvinces), static_cast<int32_t>(candidates.size())});
    n = std::max(n, 0);
    offer->provinceCount = static_cast<uint32_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        offer->provinces[static_cast<size_t>(i)] = static_cast<uint32_t>(candidates[i].province);
        offer->newOwners[static_cast<size_t>(i)] = taker;
    }
    // In a war with reason 3 a demand without any province is not worth sending.
    if (warReason == 3 && n == 0 && offer->demanding)
        return nullptr;
    return offer.release();
}

bool CAIRelationAgent::AnswerPeaceOffer(const ObjectId& offerId) {
    const CCountry* other = Other();
    CPeaceOffer* offer = nullptr;
    for (const std::unique_ptr<CPeaceOffer>& held : g_peaceOffers)
        if (held && held->id == offerId)
            offer = held.get();
    if (!other || !offer || !country || IsHeldOccupier(*offer))
        return false;
    const CWar* war = FindWar(offer->war);
    if (!war)
        return false;
    const uint32_t own = country->GetNumber();
    double occ = 0.0;
    int32_t q = 0;
    Occupation(*country, occ, q);
    const uint32_t count = std::min(offer->provinceCount, kMaxPeaceProvinces);
    const auto P = static_cast<double>(count);
    // The size of the offer in war score points: two for a province and one for every 250 in cash,
    // so two provinces and 250 make 5. It is compared with V, which is the score as the sender
    // sees it.
    const double O = 2.0 * P + 0.004 * offer->cash;
    const int32_t V = offer->value;
    const CDate today = GetGameDate();
    const int32_t m = WholeMonthsBetween(war->startDate, today);
    const int32_t mq = WholeMonthsBetween(war->endDate, today);
    int32_t k = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (const CProvince* province = GetProvince(static_cast<int32_t>(offer->provinces[i])))
            k += province->IsInOwnProvinceSet(static_cast<int32_t>(own));
    const CAlliance* ownSide = SideOf(*war, own);
    const bool stronger = IsStronger(*country, *other);

    // With no land lost and none on offer, the country does not leave a war on its own in the
    // first ten years.
    if (occ == 0.0 && count == 0 && offer->separateTo && m < 120)
        return false;
    double s = 0.0;
    if (offer->demanding) {
        // A demand needs a war score in the sender's favour. This also keeps V from being zero in
        // the division further down.
        if (V <= 0)
            return false;
        if (offer->annexation) {
            if (ControlledCount(*country) == 0 && country->m_units.IsEmpty() &&
                OwnedCount(*country) < 2) {
                s = 0.99;
            } else {
                // What the country has left to resist with, at most 0.66. Two provinces owned, one
                // still controlled and a treasury of 20 make 0.3; against a taker of ten provinces
                // the result is 0.8. With four on the own side it is divided down to 0.2, as
                // allies may still turn the war.
                const double t =
                    std::min(0.05 * OwnedCount(*country) + 0.005 * country->m_treasury +
                                 0.1 * ControlledCount(*country),
                             0.66);
                s = 1.0 - t + 0.01 * OwnedCount(*other) + 0.05 * mq;
                if (country->m_diplomacy.FindWarWith(m_other) && ownSide &&
                    ownSide->participants.size() > 2)
                    s /= static_cast<double>(ownSide->participants.size());
            }
        } else {
            if (occ >= 1.0 && country->m_units.IsEmpty())
                return true;
            // At V = 10 a demand of 5 that includes one province of the country's own set gives 2
            // - 0.5 - 0.2 = 1.3. At V = 4 the same demand exceeds the score, and the 0.55 it
            // yields is halved. Occupation then scales the result.
            double w = 2.0 - O / V - 0.2 * k;
            if (V >= O)
                w += 0.05 * mq;
            else
                w *= 0.5;
            s = (0.05 * q + occ + 0.5) * w;
            if (warReason == 3)
                s *= 0.25;
        }
    } else {
        // Less than one point means peace without provinces and with little or no cash.
        if (O < 1.0) {
            if (mq > 12) {
                bool occupied = false;
                for (int32_t id : IdsOf(other->m_ownedProvinces)) {
                    const CProvince* province = GetProvince(id);
                    // Land still open to colonists is passed over, and rebels do not count as
                    // occupiers. If nobody else holds any of the other country's provinces, there
                    // is nothing left to gain by going on.
                    if (!province || province->CanColonise())
                        continue;
                    const int32_t controller = province->GetControllerNumber();
                    occupied = occupied || (controller != province->GetOwnerNumber() &&
                                            controller != kRebelCountry);
                }
                if (!occupied)
                    return true;
            }
            return !stronger;
        }
        if (V > 0) {
            if (!stronger || mq >= 2)
                return true;
            // The sender is ahead and still concedes, so a stronger country may hold out for more:
            // V = 4 accepts on the draws 0 to 3, four times in ten.
            return V > GameRand() % 10;
        }
        double w = 0.0;
        // An offer worth more than the sender's shortfall is judged by its size alone: 5 points at
        // V = -4 give 0.71. A smaller one gains by the length of the war: 5 points at V = -10
        // after 24 months give 0.5 + 0.24 - 0.25 = 0.49.
        if (O > -V) {
            w = O / 7.0;
        } else {
            w = 0.1 * O + 0.01 * m - 0.25;
            if (stronger)
                w -= 0.25;
        }
        if (!stronger)
            w += 0.5;
        s = w + 0.05 * mq;
        if (warReason == 3) {
            s *= 0.25;
            if (count == 0)
                s = 0.0;
            if (m < 24)
                s = std::min(s, 0.02);
        }
    }
    if (occ < 0.001 && ownSide && ownSide->GetLeader() != static_cast<int32_t>(own) && count == 0)
        return false;
    // From here on terms are seen from this country's side: 5 points received count as 5, 5 points
    // demanded as -5. That puts both kinds on one scale for the record.
    int32_t v = static_cast<int32_t>(std::trunc(O));
    if (offer->demanding)
        v = -v;
    if (!offer->annexation) {
        // Terms worse than the best already seen are turned down while the sender's score has not
        // dropped below the highest on record, unless time, heavy occupation or the offer's own
        // mark speaks for them. The records only rise, and annexation leaves them alone because
        // its price is not in points.
        if (!offer->isBetter && v < bestScoreSeen && V >= bestDemandSeen && mq < 4 && occ < 0.66)
            return false;
        bestDemandSeen = std::max(bestDemandSeen, V);
        bestScoreSeen = std::max(bestScoreSeen, v);
    }
    if (offer->isBetter)
        s *= 3.0;
    const int32_t owned = OwnedCount(*country);
    // Rebels make peace a little more welcome: 5 provinces in revolt out of 10 add 0.05, or five
    // points in the roll. The test avoids a division by zero for a country without land.
    if (owned > 0)
        s += 0.1 * country->CountRebelProvinces() / owned;
    return Roll(s * 100.0);
}
