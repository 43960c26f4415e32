/*
 * Decides when the computer player makes which diplomatic plan, and keeps the plans that are worth
 * it. The minister's timer and its notification handlers pick a country and call a plan creator on
 * that country's relation agent. The creator tests its conditions, often with a random roll,
 * builds and rates a plan and passes it through Adopt to AdoptPlan, which starts or deletes it. A
 * timer run makes new plans first, then checks the held ones, then posts the next timer. Many
 * draws hang on short-circuited tests, so reordering conditions changes the random sequence.
 */
#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/AINotify.h"
#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/diplomacy/DiplomaticPlans.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "engine/Random.h"
#include "military/units/UnitList.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/Province.h"

namespace {

// Start and Stop both walk this list, so a number added here is subscribed and unsubscribed alike.
constexpr uint32_t kMinisterNotices[] = {17, 18, 19, 20, 23, 24, 25, 27,
                                         28, 14, 29, 30, 31, 32, 33, 34};

bool Roll(double chance) {
    return RollChance(chance);
}

int32_t CountAlliancesHolding(uint32_t type, uint32_t country) {
    int32_t count = 0;
    for (const std::unique_ptr<CAlliance>& alliance : g_alliances)
        if (alliance && alliance->type == type && alliance->HasMember(country))
            ++count;
    return count;
}

// The floor of 1 lets PlanOfferPeace divide by the result even when the side is missing or none of
// its members exists any more.
double SideSum1(const CAlliance* side) {
    double sum = 0.0;
    if (side)
        for (uint32_t member : side->participants)
            if (const CCountry* c = ExistingCountry(member))
                sum += StrengthFigure(*c, 1);
    return std::max(sum, 1.0);
}

double RebelShare(const CCountry& country) {
    const int32_t owned = OwnedCount(country);
    return owned > 0 ? static_cast<double>(country.CountRebelProvinces()) / owned : 0.0;
}

bool HasCapitalDiscovered(const CCountry& own, const CCountry& other) {
    const CProvince* capital = other.GetCapital();
    return capital && capital->discoveredBy[own.GetNumber()] != 0;
}

} // namespace

bool g_aiNoWarPlans = false;

// ---------------------------------------------------------------------------
// The plan creators of the relation agent

void CAIRelationAgent::Adopt(CAIDiplomaticPlan* plan) {
    CAIKing* king = GetKing();
    // The creators give up the plan here in every case: it goes to the minister or, when there is
    // no live king or no minister, is deleted at once. A caller must not touch the plan after
    // Adopt returns.
    CAIDiplomacyMinister* minister = CAIKing::IsLive(king) ? king->GetDiplomacyMinister() : nullptr;
    if (!minister) {
        delete plan;
        return;
    }
    minister->AdoptPlan(plan);
}

namespace {

template <typename Plan> Plan* MakePlan(CAIRelationAgent& agent, uint32_t goal) {
    CAIKing* king = agent.GetKing();
    auto* plan = new Plan(king);
    // The minister is named as the plan's agent from the start, though the plan becomes its child
    // only if AdoptPlan keeps it. Until Adopt is called the plan belongs to the creator.
    plan->SetGoal(king ? static_cast<CAIAgent*>(king->GetDiplomacyMinister()) : nullptr, goal);
    return plan;
}

} // namespace

template <typename Plan> void CAIRelationAgent::EvaluateAndAdopt() {
    auto* plan = MakePlan<Plan>(*this, m_other);
    // Must come before Adopt, because AdoptPlan reads the priority and deletes a plan whose
    // priority is 0.001 or less.
    plan->Evaluate();
    Adopt(plan);
}

template <typename Plan> void CAIRelationAgent::PlanWhenFree() {
    if (Other() && country && CanActNow())
        EvaluateAndAdopt<Plan>();
}

// There is no roll and no CanActNow test here, so each call that passes the conditions below makes
// a plan. The value and the reason go in through Init, which stands in the place Evaluate has in
// the other creators.
void CAIRelationAgent::PlanDeclareWar(uint32_t reason, float value) {
    CCountry* other = Other();
    CAIKing* king = GetKing();
    if (!other || !country || !king || m_other == country->GetNumber())
        return;
    // A king who already has a war goal gets no further war plan, whatever the reason for this
    // one.
    if (country->m_diplomacy.IsAtWarWith(m_other) || g_aiNoWarPlans || king->GetWarGoal() != 0)
        return;
    if (!g_fantasyMode && country->IsNonWesternNation() && other->IsNonWesternNation())
        return;
    // Rebels at home hold back a war, with an allowance that grows with the cities: under 10
    // cities no rebel province is allowed, 25 cities allow 2, and 40 or more allow 4.
    const int32_t cities = country->m_figures.cities;
    if (country->CountRebelProvinces() > std::min(cities / 10, 4))
        return;
    const uint32_t own = country->GetNumber();
    // Country 7 is held to one target at a time: 35 while it exists, then 54 while that exists,
    // and any country once both are gone. PlanHistoricalWars makes 54 wait for 35 in the same way,
    // so change the two together.
    if (own == 7) {
        const bool first = ExistingCountry(35) != nullptr;
        const bool second = ExistingCountry(54) != nullptr;
        if (first && m_other != 35)
            return;
        if (!first && second && m_other != 54)
            return;
    }
    if (own == 10 && ExistingCountry(39) && m_other != 39)
        return;
    // Without a common border both countries need a coastal share above 0; one landlocked side is
    // enough to rule the war out.
    if (!BordersCountry(*country, m_other) &&
        (ColonialBase(*country) <= 0.0f || ColonialBase(*other) <= 0.0f))
        return;
    auto* plan = MakePlan<CAIPlanDeclareWar>(*this, m_other);
    plan->Init(value, reason);
    Adopt(plan);
}

// Adds up a percent chance from the state of the war, rolls once and builds the offer only if the
// roll passes. For example, a defender with score 2 gets 50; side sums of 8 and 4 add 20; an enemy
// owning 10 provinces but controlling 6 adds another 20. With both countries leading their sides
// and no rebels the chance is 90.
void CAIRelationAgent::PlanOfferPeace() {
    CCountry* other = Other();
    if (!other || !country || !country->m_diplomacy.IsAtWarWith(m_other) ||
        !country->EvaluatePeaceWith(m_other) || !CanActNow() || IsTutorialRunning())
        return;
    const CWar* war = country->m_diplomacy.FindWarWith(m_other);
    if (!war)
        return;
    const uint32_t own = country->GetNumber();
    const int32_t score = WarScoreOf(*war, own);
    const CDate today = GetGameDate();
    // The sign is dropped, so a clear defeat urges peace as much as a clear victory; a score of 4
    // either way gives 100 by itself.
    double chance = std::abs(score) * 25.0;
    // In the first six months a losing country that still holds the better figures does not count
    // its bad score. Only the score's part is cleared, since the terms below are added afterwards
    // and can still bring the chance above 0.
    if (score < 0 && WholeMonthsBetween(country->m_warDate, today) < 6) {
        if (StrengthFigure(*country, 1) > StrengthFigure(*other, 1) ||
            (ColonialBase(*country) + ColonialBase(*other) > 1.0f &&
             StrengthFigure(*other, 3) < StrengthFigure(*country, 3)))
            chance = 0.0;
    }
    // An attacker loses 5 points for each month short of 32: 100 points after 12 months, none from
    // month 32 on. The months run from this war's own start, not from the country's war date used
    // above.
    if (war->IsAttacker(own))
        chance -= 5.0 * std::max(0, 32 - WholeMonthsBetween(war->startDate, today));
    const double ownSum = SideSum1(SideOf(*war, own));
    const double enemySum = SideSum1(OtherSideOf(*war, own));
    // The larger sum is divided by the smaller, so the term is at least 10 and grows with the
    // imbalance, whichever side is the stronger.
    chance += 10.0 * std::max(ownSum, enemySum) / std::min(ownSum, enemySum);
    if (score > 0 && OwnedCount(*other) > 0)
        chance += 50.0 * (OwnedCount(*other) - ControlledCount(*other)) / OwnedCount(*other);
    const CAlliance* ownSide = SideOf(*war, own);
    const CAlliance* enemySide = OtherSideOf(*war, own);
    // Talks are mostly left to the two leaders: a country that does not lead its side loses 50
    // points, and an opponent that does not lead costs another 20. A missing side counts as not
    // led.
    if (!ownSide || ownSide->GetLeader() != static_cast<int32_t>(own))
        chance -= 50.0;
    if (!enemySide || enemySide->GetLeader() != static_cast<int32_t>(m_other))
        chance -= 20.0;
    const double rebels = RebelShare(*country);
    chance += 10.0 * rebels;
    // A war judged winnable is fought on while its score is below 1, unless rebels hold at least a
    // quarter of the owned provinces. This returns before the roll, so no random number is drawn.
    if (IsWinningWar(score) && score < 1 && rebels < 0.25)
        return;
    if (!Roll(chance))
        return;
    CPeaceOffer* offer = BuildPeaceOffer(*war);
    if (!offer)
        return;
    // Up to SetOffer the offer has to be deleted on each way out; nothing here deletes it once the
    // plan has it.
    if (IsHeldOccupier(*offer)) {
        delete offer;
        return;
    }
    auto* plan = MakePlan<CAIPlanOfferPeace>(*this, m_other);
    plan->SetOffer(offer);
    plan->Evaluate();
    Adopt(plan);
}

void CAIRelationAgent::PlanRoyalMarriage() {
    if (!Other() || !country)
        return;
    const uint32_t own = country->GetNumber();
    if (!country->m_diplomacy.GetDynasticAllianceWith(m_other).IsNull() || own == 46 || own == 22 ||
        !CanActNow())
        return;
    // An other country in one dynastic alliance and an own country in two give 50 - 15 - 10 = 25.
    // Four on the other side alone bring the chance below 0, which no roll passes.
    const double chance = 50.0 - 15.0 * CountAlliancesHolding(ALLIANCE_DYNASTIC, m_other) -
                          5.0 * CountAlliancesHolding(ALLIANCE_DYNASTIC, own);
    if (!Roll(chance))
        return;
    EvaluateAndAdopt<CAIPlanRoyalMarriage>();
}

void CAIRelationAgent::PlanInviteToAlliance() {
    PlanWhenFree<CAIPlanInviteToAlliance>();
}

void CAIRelationAgent::PlanNewAlliance() {
    PlanWhenFree<CAIPlanNewAlliance>();
}

void CAIRelationAgent::PlanVassalization() {
    PlanWhenFree<CAIPlanVassalization>();
}

void CAIRelationAgent::PlanAnnexation() {
    PlanWhenFree<CAIPlanAnnexation>();
}

void CAIRelationAgent::PlanCancelVassalization() {
    PlanWhenFree<CAIPlanCancelVassalization>();
}

void CAIRelationAgent::PlanGift() {
    PlanWhenFree<CAIPlanGift>();
}

void CAIRelationAgent::PlanLeaveAlliance() {
    CCountry* other = Other();
    if (!other || !country)
        return;
    // The minister calls this for a leader once the relation is below -100. That is enough to
    // leave a human leader, while one played by the computer is left only below -150.
    if (other->IsComputerControlled() && RelationToward(*country, m_other) >= -150.0f)
        return;
    // The higher the other monarch's figure, the likelier the plan: 6 passes on draws 0 to 6,
    // seven times in ten, and 9 or more passes each time.
    if (other->GetMonarchDip() < GameRand() % 10)
        return;
    auto* plan = MakePlan<CAIPlanLeaveAlliance>(*this, m_other);
    plan->SetAlliance(country->m_diplomacy.GetMilitaryAllianceId());
    plan->Evaluate();
    Adopt(plan);
}

void CAIRelationAgent::PlanAskToJoinAlliance() {
    CCountry* other = Other();
    if (!other || !country || !CanActNow())
        return;
    const CAlliance* alliance = FindAlliance(other->m_diplomacy.GetMilitaryAllianceId());
    // ChooseAllianceAction lets through alliances of up to 3 plus the aggressiveness, so from
    // aggressiveness 3 on this limit of five members is the tighter one.
    if (!alliance || alliance->participants.size() > 5)
        return;
    EvaluateAndAdopt<CAIPlanAskToJoinAlliance>();
}

void CAIRelationAgent::PlanAllowTrade() {
    if (!Other() || !country || !CanActNow())
        return;
    // p is in thousandths, not percent. With a monopoly preference of 40 it starts at 60; at
    // relation 100 an even roll then makes it 120 or 30, so a plan follows in 12 or 3 cases of a
    // hundred.
    double p = 100.0 - static_cast<double>(country->m_aiPrefs.monopoly);
    const float relation = RelationToward(*country, m_other);
    if (relation >= -150.0f) {
        if (Roll((relation + 100.0f) * 0.25f))
            p *= 2.0;
        else
            p *= 0.5;
    } else {
        // A very bad relation halves p outright, without drawing a number.
        p *= 0.5;
    }
    if (GameRand() % 1000 >= p)
        return;
    EvaluateAndAdopt<CAIPlanAllowTrade>();
}

void CAIRelationAgent::PlanRefuseTrade() {
    if (!Other() || !country || !CanActNow())
        return;
    double p = static_cast<double>(country->m_aiPrefs.monopoly);
    const float relation = RelationToward(*country, m_other);
    // Works against p here: a good relation makes refusal less likely. A monopoly preference of 40
    // gives 40 in a thousand, 20 after a passed roll, and 10 if the country is also a trading
    // nation.
    if (relation >= -150.0f && Roll((relation + 100.0f) * 0.25f))
        p *= 0.5;
    if (country->IsTradingNation())
        p *= 0.5;
    if (GameRand() % 1000 >= p)
        return;
    EvaluateAndAdopt<CAIPlanRefuseTrade>();
}

void CAIRelationAgent::PlanExchangeDiscoveries() {
    if (!Other() || !country || RelationToward(*country, m_other) < 100.0f)
        return;
    // At most one exchange a year with the same country.
    CDate due = lastExchange;
    due.AddYears(1);
    if (!GetGameDate().IsNotBefore(due))
        return;
    auto* plan = MakePlan<CAIPlanExchangeDiscoveries>(*this, m_other);
    plan->Evaluate();
    // Deleted here rather than left to AdoptPlan, so that a plan worth nothing does not set
    // lastExchange and use up the year.
    if (plan->GetPriority() <= 0.0f) {
        delete plan;
        return;
    }
    // Set before Adopt, so the year starts even when the minister already holds its three plans.
    lastExchange = GetGameDate();
    Adopt(plan);
}

// ---------------------------------------------------------------------------
// The minister

uint32_t CAIDiplomacyMinister::Self() const {
    // 0 also stands for no country in FindRival and FindAllianceCandidate, and the walks over the
    // countries begin at 1 to match.
    return country ? country->GetNumber() : 0;
}

CAIRelationAgent* CAIDiplomacyMinister::AgentFor(int64_t number) const {
    // Callers pass leaders and notification values unchecked, so numbers outside the slots are
    // refused before the cast. They get null, as they do when the king is no longer live, and have
    // to test for it.
    if (number < 0 || number >= static_cast<int64_t>(kCountrySlots))
        return nullptr;
    CAIKing* king = owner;
    return CAIKing::IsLive(king) ? king->GetRelationAgent(static_cast<uint32_t>(number)) : nullptr;
}

int32_t CAIDiplomacyMinister::NextTimerDelay() {
    // k runs from 6 at aggressiveness 0 down to 1 at 5, and must stay above 0 for the modulo
    // below. At aggressiveness 1, k is 5 and the delay lies between 50 and 159; at 5, k is 1 and
    // it lies between 10 and 31.
    const int32_t k = 6 - AIAggressiveness();
    const int32_t first = (GameRand() % 3 + 2) * k * 5;
    return first + GameRand() % (k * 12);
}

CAIDiplomacyMinister::~CAIDiplomacyMinister() {
    // Takes back the narrower hearing that Start set.
    SetHearing(Hearing::Every);
}

void CAIDiplomacyMinister::Start() {
    SetHearing(Hearing::DiplomacyMinister);
    // AdoptPlan deletes every plan handed over while this is false.
    active = true;
    for (uint32_t type : kMinisterNotices)
        Subscribe(type, false);
    // 1 or 2 plus 0, 2 or 4 gives each delay from 1 to 6 the same chance, so the first review
    // comes sooner than the shortest delay of NextTimerDelay.
    const int32_t first = 1 + GameRand() % 2;
    PostTimer(first + (GameRand() % 3) * 2, 0);
}

void CAIDiplomacyMinister::Stop() {
    for (uint32_t type : kMinisterNotices)
        Unsubscribe(type);
    CAIStandingAgent::Stop();
}

void CAIDiplomacyMinister::AdoptPlan(CAIDiplomaticPlan* plan) {
    if (!plan)
        return;
    if (!active || plan->GetPriority() <= 0.001f || GetPlanCount() >= kMaxPlans) {
        delete plan;
        return;
    }
    // Becomes a child before it starts, so GetPlanCount already includes it if starting it leads
    // to further plans.
    AddChild(plan);
    plan->Start();
}

void CAIDiplomacyMinister::StampLastAction(uint32_t number) {
    if (CAIRelationAgent* agent = AgentFor(number))
        agent->lastAction = GetGameDate();
}

uint32_t CAIDiplomacyMinister::FindRival() const {
    if (!country)
        return 0;
    uint32_t rival = 0;
    // Starting from 0 means that only a negative rivalry makes a rival; if there is none the
    // answer is 0. On equal figures the lower country number stays.
    float lowest = 0.0f;
    for (uint32_t n = 1; n < kCountrySlots; ++n) {
        if (!IsOrdinaryCountry(n) || n == Self())
            continue;
        const CCountry* other = ExistingCountry(n);
        const CAIRelationAgent* agent = AgentFor(n);
        if (!other || !agent || !HasCapitalDiscovered(*country, *other))
            continue;
        const float rivalry = agent->GetRivalry();
        if (rivalry < lowest) {
            lowest = rivalry;
            rival = n;
        }
    }
    return rival;
}

uint32_t CAIDiplomacyMinister::FindAllianceCandidate() const {
    if (!country)
        return 0;
    const uint32_t rival = FindRival();
    uint32_t best = 0;
    float bestValue = 0.0f;
    for (uint32_t n = 1; n < kCountrySlots; ++n) {
        if (!IsOrdinaryCountry(n) || n == Self())
            continue;
        const CCountry* other = ExistingCountry(n);
        const CAIRelationAgent* agent = AgentFor(n);
        if (!other || !agent || other->m_diplomacy.IsInMilitaryAlliance() ||
            !HasCapitalDiscovered(*country, *other))
            continue;
        float value = agent->GetAllianceValue(rival);
        // Puts an own vassal ahead of practically any other candidate. The bonus serves the choice
        // alone: ChooseAllianceAction asks for the plain value again when it rolls for an
        // invitation.
        if (country->m_diplomacy.IsOverlordOf(n))
            value += 100000.0f;
        if (value > bestValue) {
            bestValue = value;
            best = n;
        }
    }
    return best;
}

// Takes one of three ways: without an alliance the country founds one or asks to join one, as
// leader it may invite a candidate, and as plain member it may leave a leader it dislikes. Vassals
// do nothing here.
void CAIDiplomacyMinister::ChooseAllianceAction() {
    if (!country || country->m_diplomacy.IsVassal())
        return;
    const uint32_t rival = FindRival();
    const int32_t aggressiveness = AIAggressiveness();
    const CAlliance* own = FindAlliance(country->m_diplomacy.GetMilitaryAllianceId());
    if (!own) {
        const uint32_t candidate = FindAllianceCandidate();
        if (candidate != 0) {
            // The chance is the province count plus 55 for a major country or 5 for another: with
            // 12 provinces 67 or 17. Even a failed roll ends the search, so joining is considered
            // only when no candidate exists.
            const double chance = OwnedCount(*country) + (country->m_major ? 55.0 : 5.0);
            if (Roll(chance))
                if (CAIRelationAgent* agent = AgentFor(candidate))
                    agent->PlanNewAlliance();
            return;
        }
        // The more alliances there are, the likelier the search: with 20 entries, draws 0 to 30 go
        // on. The size counts every entry, of whatever type.
        if (GameRand() % 100 > static_cast<int32_t>(g_alliances.size()) + 10)
            return;
        const CAlliance* chosen = nullptr;
        // A leader has to be worth more than 20, and the best value then serves as the percent
        // chance of asking.
        float bestValue = 20.0f;
        for (const std::unique_ptr<CAlliance>& alliance : g_alliances) {
            if (!alliance || alliance->type != ALLIANCE_MILITARY || !alliance->IsValid())
                continue;
            const auto members = static_cast<int32_t>(alliance->participants.size());
            if (members < 1 || members > 3 + aggressiveness)
                continue;
            const CAIRelationAgent* agent = AgentFor(alliance->GetLeader());
            if (!agent)
                continue;
            const float value = agent->GetAllianceValue(rival);
            if (value > bestValue) {
                bestValue = value;
                chosen = alliance.get();
            }
        }
        if (chosen && Roll(bestValue))
            if (CAIRelationAgent* agent = AgentFor(chosen->GetLeader()))
                agent->PlanAskToJoinAlliance();
        return;
    }
    // A copy, so that the walk does not depend on the alliance's own list while ImproveRelation
    // executes events.
    const std::vector<uint32_t> members = own->participants;
    // Draws 93 to 99 pass, so each fellow member has a 7 in 100 chance; the own country costs no
    // draw.
    for (uint32_t member : members)
        if (member != Self() && GameRand() % 100 > 92)
            ImproveRelation(member);
    if (own->GetLeader() == static_cast<int32_t>(Self())) {
        // At aggressiveness 1 a leader goes on inviting while the alliance has fewer than five
        // members.
        if (static_cast<int32_t>(members.size()) < 4 + aggressiveness) {
            const uint32_t candidate = FindAllianceCandidate();
            CAIRelationAgent* agent = candidate != 0 ? AgentFor(candidate) : nullptr;
            if (agent && Roll(agent->GetAllianceValue(rival)))
                agent->PlanInviteToAlliance();
        }
    } else if (own->GetLeader() > 0 && RelationToward(*country, own->GetLeader()) < -100.0f) {
        if (CAIRelationAgent* agent = AgentFor(own->GetLeader()))
            agent->PlanLeaveAlliance();
    }
}

void CAIDiplomacyMinister::ImproveRelation(uint32_t number) {
    if (!country || number == Self())
        return;
    const CCountry* other = ExistingCountry(number);
    if (!other || other->IsLocalHuman())
        return;
    // Relations are only mended up to their starting value; at or above it nothing is sent, though
    // one step may go past it.
    if (RelationToward(*country, number) >= StartingRelationValue(Self(), number))
        return;
    // The change, a whole number from 10 to 29, goes out as an event instead of being written into
    // the relation here.
    auto event = std::make_unique<COVDataEvent>(EVT_EXEC_RELATION, country->GetId());
    event->Payload().Set(ExecRelationPayload::kChange, static_cast<float>(GameRand() % 20 + 10));
    event->Payload().Set(ExecRelationPayload::kAmount, 0.0f);
    event->Payload().Set(ExecRelationPayload::kKind, 25u);
    event->Payload().Set(ExecRelationPayload::kCountry, Self());
    event->Payload().Set(ExecRelationPayload::kOther, number);
    ExecuteAndSendEvent(std::move(event));
}

bool CAIDiplomacyMinister::CanAttack(uint32_t number) const {
    const CCountry* other = ExistingCountry(number);
    if (!other || !country || country->IsAtWar() || country->m_diplomacy.IsAtWarWith(number) ||
        country->IsDiplomaticPauseWith(number))
        return false;
    if (country->GetLandTechLevel() < other->GetLandTechLevel())
        return false;
    auto power = [](const CCountry& c) {
        // One artillery unit weighs as much as 100 of the others: 5000 infantry, 1000 cavalry and
        // 20 artillery make 8000. Equal power is enough to attack.
        const auto counts = c.GetUnitCounts();
        return static_cast<float>(counts[CCountry::UNIT_INFANTRY] + counts[CCountry::UNIT_CAVALRY] +
                                  100 * counts[CCountry::UNIT_ARTILLERY]);
    };
    return power(*other) <= power(*country);
}

void CAIDiplomacyMinister::PlanHistoricalWars() {
    // A goal is open once the game year is past afterYear (0 sets no limit) and every country in
    // gone has ceased to exist. The value is passed on to PlanDeclareWar.
    struct Goal {
        uint32_t target;
        float value;
        int32_t afterYear;
        std::vector<uint32_t> gone;
    };
    std::vector<Goal> goals;
    // The order within each list is the order of preference; the values play no part in choosing.
    switch (Self()) {
    case 1:
        goals = {{73, 400.0f, 0, {}}, {52, 50.0f, 1550, {}}, {70, 500.0f, 0, {}}};
        break;
    case 7:
        goals = {{35, 200.0f, 0, {}},
                 {86, 50.0f, 0, {}},
                 {54, 400.0f, 0, {35}},
                 {17, 400.0f, 0, {35, 54}},
                 {53, 400.0f, 0, {17, 35, 54}}};
        break;
    case 8:
        goals = {{65, 400.0f, 0, {}}, {66, 400.0f, 0, {}}};
        break;
    case 10:
        goals = {{39, 300.0f, 0, {}}, {32, 200.0f, 0, {}}};
        break;
    default:
        return;
    }
    for (const Goal& goal : goals) {
        // The year itself does not count yet: 1550 opens the goal in 1551.
        if (goal.afterYear != 0 && GetGameDate().year <= goal.afterYear)
            continue;
        bool waiting = false;
        for (uint32_t gone : goal.gone)
            waiting = waiting || ExistingCountry(gone) != nullptr;
        if (waiting || !CanAttack(goal.target))
            continue;
        if (CAIRelationAgent* agent = AgentFor(goal.target))
            agent->PlanDeclareWar(3, goal.value);
        // Ends the walk at the first open goal that can be attacked, even if PlanDeclareWar then
        // turns it down, so later goals wait for another run.
        return;
    }
}

void CAIDiplomacyMinister::OnTimer(uint32_t) {
    // Posting again keeps the minister's timer going while there is no country to act for.
    if (!country) {
        PostTimer(NextTimerDelay(), 0);
        return;
    }
    const uint32_t self = Self();
    const bool atWar = country->IsAtWar();
    const bool vassal = country->m_diplomacy.IsVassal();
    if (!atWar && !vassal) {
        // a. A royal marriage for the best friend without one.
        // One walk of the alliances for the whole look.
        const std::bitset<kCountrySlots> married = country->m_diplomacy.DynasticPartners();
        uint32_t best = 0;
        float bestValue = 0.0f;
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            if (!IsOrdinaryCountry(n) || n == self || !ExistingCountry(n) || married[n])
                continue;
            // A border doubles the relation, so a neighbour at 60 beats a distant country at 90.
            // The first country looked at is taken whatever its relation, so best can also be one
            // that is disliked.
            float value = RelationToward(*country, n) * (BordersCountry(*country, n) ? 2.0f : 1.0f);
            if (best == 0 || value > bestValue) {
                best = n;
                bestValue = value;
            }
        }
        if (CAIRelationAgent* agent = best != 0 ? AgentFor(best) : nullptr)
            agent->PlanRoyalMarriage();
        // b. A vassal.
        best = 0;
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            if (!IsOrdinaryCountry(n) || n == self || !ExistingCountry(n) ||
                !country->CanOfferVassalization(n))
                continue;
            float value = RelationToward(*country, n) * (BordersCountry(*country, n) ? 2.0f : 1.0f);
            // bestValue still holds the figure of the marriage search, but with best back at 0 the
            // first candidate overwrites it.
            if (best == 0 || value > bestValue) {
                best = n;
                bestValue = value;
            }
        }
        if (CAIRelationAgent* agent = best != 0 ? AgentFor(best) : nullptr)
            agent->PlanVassalization();
        // c. Alliances.
        if (GameRand() % 100 < 5)
            ChooseAllianceAction();
        // d. Each country.
        const uint32_t rival = FindRival();
        const float ownIncome = country->GetYearlyTaxIncome();
        // The three plan places go to whoever comes first, so the marriage, vassal and alliance
        // plans above and then the lower country numbers have the advantage.
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            const CCountry* other = ExistingCountry(n);
            CAIRelationAgent* agent = AgentFor(n);
            if (!IsOrdinaryCountry(n) || n == self || !other || !agent)
                continue;
            const CRelation* record = country->m_diplomacy.GetRelation(n);
            if (n == rival || (record && record->claimHeld))
                agent->PlanDeclareWar(4, 0.0f);
            if (country->m_diplomacy.RefusesTradeWith(n))
                agent->PlanAllowTrade();
            const int32_t r =
                static_cast<int32_t>(std::trunc(RelationToward(*country, n) - 100.0f));
            if (r > 0 && ownIncome > 100.0f) {
                // The points of relation above 100, but at least 25, are the percent of own income
                // that must exceed the other's. At relation 160 and an income of 400 that is 240,
                // so a country at war with less gets a gift.
                const int32_t p = std::max(r, 25);
                if (other->IsAtWar() && ownIncome * p * 0.01f > other->GetYearlyTaxIncome())
                    agent->PlanGift();
            }
            if (country->GetYearlyColonists() > 0.5f && other->GetYearlyColonists() > 0.5f)
                agent->PlanExchangeDiscoveries();
            if (country->m_diplomacy.IsOverlordOf(n))
                agent->PlanAnnexation();
        }
    } else if (!atWar) {
        const int32_t overlord = country->m_diplomacy.GetOverlord();
        if (overlord > 0 && ExistingCountry(overlord) &&
            RelationToward(*country, overlord) < 150.0f)
            if (CAIRelationAgent* agent = AgentFor(overlord))
                agent->PlanCancelVassalization();
    } else {
        // m is a running percent chance carried from one enemy to the next in number order. Ten
        // months into a single war as attacker it is 10 - 18 + 50 = 42.
        int32_t m = WholeMonthsBetween(country->m_warDate, GetGameDate());
        for (uint32_t n = 1; n < kCountrySlots; ++n) {
            CAIRelationAgent* agent = AgentFor(n);
            if (!agent || !country->m_diplomacy.IsAtWarWith(n))
                continue;
            const CWar* war = country->m_diplomacy.FindWarWith(n);
            if (!war)
                continue;
            if (war->IsAttacker(self))
                m -= 18;
            const int32_t warMonths = WholeMonthsBetween(war->startDate, GetGameDate());
            if (warMonths > 3)
                m += 5 * warMonths;
            if (ControlledCount(*country) == 0) {
                if (OwnedCount(*country) < 2) {
                    m += 50;
                } else {
                    agent->PlanOfferPeace();
                    m = 0;
                }
            }
            // When HasFewRebels is true no number is drawn. Either way PlanOfferPeace still
            // applies its own conditions and its own roll.
            if (agent->HasFewRebels() || Roll(m))
                agent->PlanOfferPeace();
        }
    }
    // Called at peace and at war alike, since CanAttack refuses every target while the country is
    // at war.
    PlanHistoricalWars();

    // Every held plan checks; those that end leave the list as they go.
    std::vector<CAIAgent*> held;
    children.ForEach([&held](CAIAgent* child) { held.push_back(child); });
    for (CAIAgent* child : held) {
        // One plan's check may remove another, so each copied pointer is looked up in the list
        // before it is used.
        if (!children.Contains(child))
            continue;
        if (CAIPlan* plan = child->AsPlan())
            if (auto* diplomatic = dynamic_cast<CAIDiplomaticPlan*>(plan))
                diplomatic->Check();
    }

    for (uint32_t n = 1; n < kCountrySlots; ++n) {
        const CCountry* other = ExistingCountry(n);
        if (!other || n == self || !other->IsComputerControlled())
            continue;
        // The draw is made only for neighbours and major countries, each with a chance of 1 in 13.
        if ((BordersCountry(*country, n) || other->m_major) && GameRand() % 13 == 0)
            ImproveRelation(n);
    }
    PostTimer(NextTimerDelay(), 0);
}

// ---------------------------------------------------------------------------
// Notifications

void CAIDiplomacyMinister::OnCombatResult(int32_t a, CCombat*, int32_t kind) {
    // A battle gives just one more occasion for a peace offer, and only toward a country we are at
    // war with; results of other kinds than 0 and 1 are passed over.
    if (!country || (kind != 0 && kind != 1) || !ExistingCountry(a) ||
        !country->m_diplomacy.IsAtWarWith(a))
        return;
    if (CAIRelationAgent* agent = AgentFor(a))
        agent->PlanOfferPeace();
}

void CAIDiplomacyMinister::OnRefuseTrade(int32_t refuser, int32_t refused) {
    // The country that refuses trade with us (or with nobody named).
    if (refused != 0 && refused != static_cast<int32_t>(Self()))
        return;
    if (refuser == static_cast<int32_t>(Self()))
        return;
    if (CAIRelationAgent* agent = AgentFor(refuser))
        agent->PlanDeclareWar(4, 0.0f);
}

void CAIDiplomacyMinister::OnPeace(int32_t a, int32_t b) {
    const auto self = static_cast<int32_t>(Self());
    // A country annexed by this very peace is gone before its requests are
    // carried out: it asks for nothing more.
    if (!country || country->m_annexed || (a != self && b != self))
        return;
    if (CAIRelationAgent* agent = AgentFor(a == self ? b : a))
        agent->warReason = 0;
    // A separate peace also ends the war of those it leaves fighting on
    // with the country that leaves: a war still going on keeps its upkeep.
    if (!country->IsAtWar())
        country->SendSetMaintenance(std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(0.5f));
}

void CAIDiplomacyMinister::OnWar(int32_t attacker, int32_t defender) {
    const auto self = static_cast<int32_t>(Self());
    if (!country)
        return;
    if (attacker == self || defender == self) {
        if (CAIRelationAgent* agent = AgentFor(attacker == self ? defender : attacker)) {
            // These belong to one war; left standing, the figures of an earlier war with the same
            // country would carry over into this one.
            agent->bestScoreSeen = 0;
            agent->bestDemandSeen = 0;
        }
        // The two levels travel as the bits of a float in a whole number. War sets both to 1.0,
        // and OnPeace lowers the second to 0.5 once no war is left.
        country->SendSetMaintenance(std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(1.0f));
        return;
    }
    const CCountry* attacking = ExistingCountry(attacker);
    const CCountry* defending = ExistingCountry(defender);
    if (!attacking || !defending)
        return;
    // From here on the war is between others. With a relation of 130 to the defender, a poorer
    // defender gets a gift plan while we are at peace, and the attacker a war plan of value 30.
    const float toDefender = RelationToward(*country, defender);
    if (toDefender >= 100.0f && defending->GetYearlyTaxIncome() < attacking->GetYearlyTaxIncome() &&
        !country->IsAtWar())
        if (CAIRelationAgent* agent = AgentFor(defender))
            agent->PlanGift();
    if (!country->m_diplomacy.IsAtWarWith(attacker) && toDefender >= 0.0f)
        if (CAIRelationAgent* agent = AgentFor(attacker))
            agent->PlanDeclareWar(4, std::max(0.0f, toDefender - 100.0f));
}

void CAIDiplomacyMinister::OnThreatReport(int32_t us, int32_t other, int32_t, int32_t) {
    // MayHearThreatTo in the header repeats the first two tests so that reports can skip this
    // minister; if they are loosened here, it has to follow.
    if (!country || us != static_cast<int32_t>(Self()) || other >= 96 ||
        !BordersCountry(*country, other))
        return;
    const CCountry* threat = ExistingCountry(other);
    if (!threat)
        return;
    const float relation = RelationToward(*country, other);
    // The parts add up to a percent chance: a relation of -20 gives 6, a Sunni or Shiite state
    // religion 5 and a casus belli 10, together 21. From relation 50 on the start of -9 needs the
    // casus belli to get above 0.
    double chance = 1.0;
    if (relation >= 50.0f)
        chance = -9.0;
    else if (relation < 0.0f)
        chance = 6.0;
    const uint32_t religion = threat->m_religion.stateReligion;
    if (religion == RELIGION_SUNNI || religion == RELIGION_SHIITE)
        chance += 5.0;
    const CRelation* record = country->m_diplomacy.GetRelation(other);
    if (record && (!record->casusBelli.empty() || record->hasCasusBelli))
        chance += 10.0;
    if (Roll(chance))
        if (CAIRelationAgent* agent = AgentFor(other))
            agent->PlanDeclareWar(4, 0.0f);
}

void CAIDiplomacyMinister::OnSettlementChanged(int32_t other, int32_t id) {
    const CProvince* province = GetProvince(id);
    if (!country || other == static_cast<int32_t>(Self()) || !province ||
        province->GetOwnerNumber() <= 0)
        return;
    // Comes before the look at the neighbours, so any such change by another country prompts it,
    // however far away the province is.
    ChooseAllianceAction();
    bool nextToUs = false;
    for (const ProvinceNeighbour& next : province->neighbours)
        if (const CProvince* n = GetProvince(next.id))
            nextToUs = nextToUs || n->GetOwnerNumber() == static_cast<int32_t>(Self());
    if (nextToUs)
        if (CAIRelationAgent* agent = AgentFor(other))
            agent->PlanDeclareWar(4, 0.0f);
}

void CAIDiplomacyMinister::OnMerchantPlaced(int32_t other, int32_t id) {
    const CProvince* province = GetProvince(id);
    // Only a foreign merchant in one of our own provinces matters; the alliance question then
    // comes up only if his country borders ours.
    if (!country || other == static_cast<int32_t>(Self()) || !province ||
        province->GetOwnerNumber() != static_cast<int32_t>(Self()))
        return;
    if (CAIRelationAgent* agent = AgentFor(other))
        agent->PlanRefuseTrade();
    if (BordersCountry(*country, other))
        ChooseAllianceAction();
}

void CAIDiplomacyMinister::OnReligionChanged(int32_t other) {
    const CCountry* changed = ExistingCountry(other);
    if (!country || !changed || other == static_cast<int32_t>(Self()))
        return;
    const uint32_t theirs = changed->m_religion.stateReligion;
    const uint32_t ours = country->m_religion.stateReligion;
    // Works one way only: a Catholic or Counter-Reformation country reacts to a change to
    // Protestant or Reformed, and the opposite change has no effect.
    if ((theirs == RELIGION_PROTESTANT || theirs == RELIGION_REFORMED) &&
        (ours == RELIGION_CATHOLIC || ours == RELIGION_COUNTERREFORM))
        if (CAIRelationAgent* agent = AgentFor(other))
            agent->PlanDeclareWar(4, 0.0f);
}

void CAIDiplomacyMinister::OnUnitRaised(int32_t id) {
    const CProvince* province = GetProvince(id);
    if (!country || !province)
        return;
    // The notice names only the province, so its owner is taken as the one who raised the unit,
    // and only a bordering owner counts.
    const int32_t owner = province->GetOwnerNumber();
    if (owner <= 0 || owner == static_cast<int32_t>(Self()) || !BordersCountry(*country, owner))
        return;
    if (CAIRelationAgent* agent = AgentFor(owner))
        agent->PlanDeclareWar(5, 0.0f);
}

void CAIDiplomacyMinister::OnCasusBelli(int32_t holder, int32_t opponent) {
    const auto self = static_cast<int32_t>(Self());
    if (!country)
        return;
    // Holding the casus belli leads to a war plan. Being its target leads, at peace, to the
    // opposite: a marriage plan toward the holder and a look for allies.
    if (holder == self) {
        if (CAIRelationAgent* agent = AgentFor(opponent))
            agent->PlanDeclareWar(4, 0.0f);
    } else if (opponent == self && !country->IsAtWar()) {
        if (CAIRelationAgent* agent = AgentFor(holder))
            agent->PlanRoyalMarriage();
        ChooseAllianceAction();
    }
}
