/*
 * Carries out a computer-run country's diplomacy as a set of plans, from war declarations and
 * peace offers to marriages, trade bans and gifts. A plan is given a goal country and scored into
 * priority, then Start asks the king for a diplomat and Check either executes it or cancels it.
 * The shared Execute calls the plan's own Send, which hands the action to the country, and then
 * does the bookkeeping. IsReady is the last test before sending, and the Send methods rely on it,
 * since they use the country pointer without testing it again. The free rating functions feed the
 * marriage and trade plans, and the war plan has its own longer scoring and a random delay.
 */
#include "ai/diplomacy/DiplomaticPlans.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/king/King.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "net/EventTypes.h"
#include "net/Senders.h"
#include "world/CentreOfTrade.h"
#include "world/Province.h"

namespace {

// Returns null when the king is no longer live, so callers must test the result before using it.
CAIDiplomacyMinister* MinisterOf(CAIAgent& plan) {
    CAIKing* king = plan.GetKing();
    return CAIKing::IsLive(king) ? king->GetDiplomacyMinister() : nullptr;
}

const char* CountryName(int64_t number) {
    const CCountry* country = ExistingCountry(number);
    return country ? country->GetName() : "";
}

// Own relation record toward the goal names a casus belli.
bool HoldsCasusBelli(const CCountry& own, uint32_t goal) {
    // A missing record counts as no casus belli. Either a listed one or the plain flag is enough.
    const CRelation* relation = own.m_diplomacy.GetRelation(goal);
    return relation && (!relation->casusBelli.empty() || relation->hasCasusBelli);
}

// The goal's merchant level in the centre seated in the province (0 when
// none).
float MerchantLevelIn(int32_t province, uint32_t goal, bool& centre, bool& present) {
    // Both flags are cleared first so that every return leaves them set. They let the caller tell
    // a province without a centre from a centre where the goal has no merchant, as both give level
    // 0.
    centre = false;
    present = false;
    const CCentreOfTrade* seat = g_cotCalc.FindSeatedIn(province);
    if (!seat)
        return 0.0f;
    centre = true;
    const CCotMerchant* merchant = seat->GetMerchant(goal);
    present = merchant != nullptr;
    return merchant ? merchant->level : 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------
// The life cycle

void CAIDiplomaticPlan::SetGoal(CAIAgent* manager, uint32_t goalCountry) {
    Init(manager);
    goal = goalCountry;
}

void CAIDiplomaticPlan::Start() {
    CAIPlan::Start();
    if (CAIKing::IsLive(owner))
        owner->RequestDiplomats(this, 1.0f);
}

// IsReady is asked at this point and not only at scoring time, because relations, wars and
// alliances can change while the plan waits. A plan that is no longer allowed is cancelled rather
// than kept.
void CAIDiplomaticPlan::Check() {
    if (!active)
        return;
    if (diplomats - 1.0f <= 0.05f) {
        if (IsReady())
            Execute();
        else
            Cancel();
        return;
    }
    CAIResourceRequest* request = RequestSlot(AIRES_DIPLOMATS);
    if (!request || request->IsSatisfied())
        Cancel();
}

// Expects IsReady to have passed. The plan's diplomats are cleared only after Send and the debug
// lines, the minister records the action against the goal, and Succeed closes the plan last.
void CAIDiplomaticPlan::Execute() {
    Send();
    // A plan may return null here, and then the first debug line is left out.
    const char* word = GetSendWord();
    if (word)
        DebugPrint("%s sends a '%s' to %s\n", country ? country->GetName() : "", word,
                   CountryName(goal));
    CAIDiplomacyMinister* minister = MinisterOf(*this);
    DebugPrint("%s  King %.2f   Country %.2f  Plans %d  [%s]\n", country ? country->GetName() : "",
               CAIKing::IsLive(owner) ? owner->GetDiplomats() : 0.0,
               country ? country->m_diplomats : 0.0,
               minister ? static_cast<int>(minister->GetPlanCount()) : 0, GetName());
    diplomats = 0.0f;
    if (minister)
        minister->StampLastAction(goal);
    Succeed();
}

// ---------------------------------------------------------------------------
// The war declaration

void CAIPlanDeclareWar::Init(float value, uint32_t reason) {
    m_reason = reason;
    CAIPlan::Evaluate();
    lastScore = 0;
    lastDivisor = 0;
    const CCountry* own = country;
    const CCountry* target = ExistingCountry(goal);
    if (!own || !target) {
        priority = -1.0f;
        return;
    }
    const uint32_t self = own->GetNumber();
    const int32_t aggressiveness = AIAggressiveness();
    const bool ownAtWar = own->IsAtWar();
    const bool goalAtWar = target->IsAtWar();
    const int32_t badboy = target->m_badBoy;
    const int32_t warPreference = static_cast<int32_t>(own->m_aiPrefs.war);

    // a. The divisor.
    const int32_t x =
        target->IsLocalHuman() && !IsGameOfSeveralPlayers() ? (aggressiveness - 3) * 50 : 0;
    // A larger value or x shrinks the divisor and so makes war likelier. With value 0 and a local
    // human goal in a single-player game at aggressiveness 5, x is 100 and b is 100. A war
    // preference of 50 then gives d = 3 * (200 - 50) = 450. If the country is already at war, b
    // doubles to 200 and d becomes 1050.
    int32_t b = std::max(10, 200 - static_cast<int32_t>(std::trunc(value)) - x);
    if (ownAtWar)
        b *= 2;
    const int32_t d = std::max(80, 3 * (2 * b - warPreference));

    // b. The motive.
    const CRelation* record = own->m_diplomacy.GetRelation(goal);
    const bool claim = record && record->claimHeld;
    bool motive = false;
    // With both sides at peace, a first-ranked goal, a better-placed major rival or a held claim
    // is motive enough. Failing those, a colonial nation needs a casus belli and other countries
    // draw against their war preference. If either side is at war, the goal must be the one
    // fighting, share a border and have at most twice the own strength figure.
    if (!ownAtWar && !goalAtWar) {
        if (target->m_rankPlace == 1 ||
            (target->m_rankPlace < own->m_rankPlace && own->m_major && target->m_major) || claim)
            motive = true;
        else if (!own->IsColonialNation())
            motive = GameRand() % 100 < warPreference;
        else
            motive = HoldsCasusBelli(*own, goal);
    } else {
        motive = goalAtWar && StrengthFigure(*target, 1) * 0.5f <= StrengthFigure(*own, 1) &&
                 BordersCountry(*own, goal);
    }

    // c. The gate.
    const bool outlaw = !target->IsComputerControlled() && badboy > 7 - aggressiveness;
    int32_t a = 0;
    int32_t r = 0;
    int32_t f = 0;
    int32_t n = 0;
    // When this gate stays shut, all four terms remain 0, so s normally ends at 0 and only a draw
    // of 0 passes.
    if (outlaw || motive || value > 0.0f) {
        // d. A.
        if (HoldsCasusBelli(*own, goal))
            a += 5;
        // The size of the goal's negative stability is added after truncation, so -2.5 adds 2.
        if (target->GetStability() < 0.0)
            a += std::abs(static_cast<int32_t>(std::trunc(target->GetStability())));
        if (own->GetLandTechLevel() > target->GetLandTechLevel())
            a += 2;
        if (target->GetLandMorale() < own->GetLandMorale())
            a += 5;
        a += target->GetYearlyTaxIncome() < own->GetYearlyTaxIncome() ? 5 : -5;
        if (own->GetStability() < 0.0)
            a -= 5;
        if (own->IsDiplomaticPauseWith(goal))
            a -= 50;
        const CProvince* ownCapital = own->GetCapital();
        const CProvince* goalCapital = target->GetCapital();
        // A caller passing a value of 1 or more lifts the penalty for a goal on another continent.
        if (ownCapital && goalCapital && ownCapital->continent != goalCapital->continent &&
            value < 1.0f)
            a -= 10;
        if (ownAtWar)
            a -= 50;
        if (OwnedCount(*own) < 4)
            a -= 25;
        // The brackets are exclusive, so only one penalty applies. A wealth of 200 costs 5, and
        // 500 or more costs nothing.
        const float wealth = own->m_treasury + own->GetYearlyTaxIncome();
        if (wealth < 150.0f)
            a -= 10;
        else if (wealth < 300.0f)
            a -= 5;
        else if (wealth < 500.0f)
            a -= 2;
        if (OwnedCount(*own) < OwnedCount(*target) / 4)
            a -= 5;

        // e. R.
        if (target->GetRankScore() > own->GetRankScore())
            r += 2;
        if (claim)
            r += 5;
        // Good relations lower r and bad ones raise it, with an extra step of 1 either way.
        // Starting from r = 7, a relation of 100 gives 7 - 1 - 4 = 2, while -100 gives 7 + 1 + 4 =
        // 12.
        const float relation = RelationToward(*own, goal);
        if (relation >= 0.0f)
            r = static_cast<int32_t>(std::trunc(static_cast<float>(r) - 1.0f - 0.04f * relation));
        else
            r = static_cast<int32_t>(std::trunc(static_cast<float>(r) + 1.0f - 0.04f * relation));
        const bool sameReligion =
            !IsDifferentReligion(own->m_religion.stateReligion, target->m_religion.stateReligion);
        if (sameReligion)
            r -= 5;
        if (own->m_diplomacy.IsOverlordOf(goal))
            r -= 25;
        if (record && record->dynastic)
            r -= 10;
        if (own->IsHREMember() && target->IsHREMember() && sameReligion)
            r -= 30;

        // f. F.
        auto sideOf = [](const CCountry& c) {
            std::vector<uint32_t> members;
            const CAlliance* alliance = FindAlliance(c.m_diplomacy.GetMilitaryAllianceId());
            if (alliance && !alliance->participants.empty())
                members = alliance->participants;
            else
                members.push_back(c.GetNumber());
            return members;
        };
        // The own side is counted differently: allies are included only when this country leads
        // the alliance. As a mere member it is weighed alone against the goal's full side.
        std::vector<uint32_t> ownSide{self};
        if (const CAlliance* alliance = FindAlliance(own->m_diplomacy.GetMilitaryAllianceId()))
            if (alliance->GetLeader() == static_cast<int32_t>(self))
                ownSide = alliance->participants;
        const std::vector<uint32_t> goalSide = sideOf(*target);
        // Members that no longer exist are skipped. p adds up strength figures, and t adds up
        // infantry and cavalry.
        auto sums = [](const std::vector<uint32_t>& members, float& p, float& t) {
            p = 0.0f;
            t = 0.0f;
            for (uint32_t member : members)
                if (const CCountry* c = ExistingCountry(member)) {
                    p += StrengthFigure(*c, 1);
                    t += static_cast<float>(c->GetInfantryCount() + c->GetCavalryCount());
                }
        };
        float ownP = 0.0f;
        float ownT = 0.0f;
        float goalP = 0.0f;
        float goalT = 0.0f;
        sums(ownSide, ownP, ownT);
        sums(goalSide, goalP, goalT);
        // A tie counts against war in both comparisons.
        f += ownP > goalP ? 10 : -10;
        f += ownT > goalT ? 10 : -10;
        f -= 10 * own->CountRebelProvinces();
        if (ownT < 5000.0f)
            f -= 20;
        else if (ownT < 10000.0f)
            f -= 10;
        // Provinces won in the last thirty years are not yet safe.
        const int32_t year = GetGameDate().year;
        for (int32_t id : IdsOf(own->m_ownedProvinces)) {
            const CProvince* province = GetProvince(id);
            if (!province || province->nationalismDate.year <= 0)
                continue;
            // The penalty fades by decade: 15 for the first ten years, 10 for the next ten, then
            // 5. A province won 12 years ago costs 15 - 5 * 1 = 10. Each such province is counted,
            // so a recent conqueror is held back strongly.
            const int32_t since = year - province->nationalismDate.year;
            if (since >= 0 && since < 30)
                f -= 15 - 5 * (since / 10);
        }

        // g. N.
        n = BordersCountry(*own, goal) ? 2 : 0;
    }

    // h - k.
    int32_t s = n + r + f + a;
    const bool near =
        BordersCountry(*own, goal) || own->m_capitalDistances[static_cast<size_t>(goal)] < 9.0f;
    // A nearby outlaw gets its badboy added, and a positive r counts three times in all. With s =
    // 34, r = 7 and badboy 6 this gives 34 + 6 + 14 = 54, and a goal already at war raises it to
    // 324. The multiplication is limited to a positive s, since it would push a negative one
    // further down.
    if (outlaw && near) {
        s += badboy;
        if (r > 0)
            s += 2 * r;
        if (goalAtWar && s > 0)
            s *= badboy;
    }
    // Runs after the outlaw bonus so that it overrides it: weak forces and circumstances block war
    // on a goal at peace, however high the other terms are. A score of -1 lies below any
    // non-negative draw.
    if (f + a < -1 && !goalAtWar)
        s = -1;
    // Special case for two fixed country numbers in this direction: a positive score falls to a
    // tenth, so 45 becomes 4.
    if (self == 5 && goal == 8)
        s /= 10;
    // The opposite direction loses 100 points, but only while both countries are
    // computer-controlled.
    if (self == 8 && goal == 5 && own->IsComputerControlled() && target->IsComputerControlled())
        s -= 100;
    // Score and divisor are kept exactly as they enter the draw below.
    lastScore = s;
    lastDivisor = d;
    // l.
    priority = GameRand() % d <= s ? 10.0f : -1.0f;
}

void CAIPlanDeclareWar::Start() {
    if (CAIKing::IsLive(owner)) {
        // Must be set before the generals are called, because they plan against the king's war
        // goal.
        owner->SetWarGoal(goal);
        // The Generals re-plan their garrisons against the new war goal.
        std::vector<CAIMilitaryMinister*> generals;
        // The generals are gathered into a vector first, so PeaceMade runs only after the walk
        // over the linked list has ended.
        const_cast<CLinkedList<CAIMilitaryMinister>&>(owner->GetGenerals())
            .ForEach([&generals](CAIMilitaryMinister* general) { generals.push_back(general); });
        for (CAIMilitaryMinister* general : generals)
            general->PeaceMade();
    }
    CAIDiplomaticPlan::Start();
}

// Delays the declaration by a random time. The chance grows with the days since the start: 75 days
// pass about half the draws, and from 150 days on each draw passes. A failed draw posts a timer,
// whose OnTimer comes back here.
void CAIPlanDeclareWar::Check() {
    if (!active)
        return;
    const CDate started = GetStartDate();
    const int32_t days = GetGameDate().GetDayCount() - started.GetDayCount();
    if (GameRand() % 150 < days) {
        CAIDiplomaticPlan::Check();
        return;
    }
    PostTimer(7, 0);
}

void CAIPlanDeclareWar::OnTimer(uint32_t) {
    Check();
}

bool CAIPlanDeclareWar::IsReady() {
    // The priority test turns away a plan whose draw in Init failed, even if war is legally
    // possible.
    return country && country->CanDeclareWarOn(goal) && priority > 0.001f;
}

void CAIPlanDeclareWar::Send() {
    country->SendSetupWar(goal);
}

void CAIPlanDeclareWar::Execute() {
    if (CAIKing::IsLive(owner)) {
        // The war goal is only needed while the war is being prepared, so it is cleared as the
        // declaration goes out. The reason given to Init is handed to the relation agent before
        // the plan finishes.
        owner->SetWarGoal(0);
        if (CAIRelationAgent* agent = owner->GetRelationAgent(goal))
            agent->warReason = m_reason;
    }
    CAIDiplomaticPlan::Execute();
}

void CAIPlanDeclareWar::Stop() {
    // The king's goal is cleared only if this plan is active and the goal is still its own, so
    // stopping it does not wipe a goal set for another country.
    if (active && CAIKing::IsLive(owner) && owner->GetWarGoal() == goal)
        owner->SetWarGoal(0);
    CAIDiplomaticPlan::Stop();
}

void CAIPlanDeclareWar::Cancel() {
    if (CAIKing::IsLive(owner))
        owner->SetWarGoal(0);
    CAIDiplomaticPlan::Cancel();
}

// ---------------------------------------------------------------------------
// The peace offer

void CAIPlanOfferPeace::OfferDeleter::operator()(CPeaceOffer* offer) const {
    // The delete stands here because it needs the full CPeaceOffer type, which this file includes,
    // for the destructor to run.
    delete offer;
}

CAIPlanOfferPeace::~CAIPlanOfferPeace() = default;

// The plan takes ownership of the offer and frees any earlier one, so the caller must not delete
// it.
void CAIPlanOfferPeace::SetOffer(CPeaceOffer* offer) {
    m_offer.reset(offer);
}

bool CAIPlanOfferPeace::IsReady() {
    // Without an offer the plan is never ready, which is what lets Send read the terms unchecked.
    return m_offer && country && country->EvaluatePeaceWith(goal);
}

void CAIPlanOfferPeace::Send() {
    country->SendCreatePeaceOffer(goal, m_offer->Terms());
}

// ---------------------------------------------------------------------------
// Marriage, vassals and alliances

float RoyalMarriageRating(const CCountry& own, uint32_t goal) {
    // Returns -1 for a goal that does not exist. Otherwise the gains are summed, scaled by the
    // relation, and reduced by penalties that the relation does not touch.
    const CCountry* target = ExistingCountry(goal);
    if (!target)
        return -1.0f;
    float plus = 0.0f;
    const CRelation* record = own.m_diplomacy.GetRelation(goal);
    if (record && record->casusBelli.empty() && !record->hasCasusBelli)
        plus += 10.0f;
    if (!target->m_major)
        plus += 10.0f;
    const bool different =
        IsDifferentReligion(own.m_religion.stateReligion, target->m_religion.stateReligion);
    if (!different)
        plus += 20.0f;
    if (!target->IsAtWar())
        plus += 2.0f;
    if (BordersCountry(own, goal))
        plus += 5.0f;
    for (int i = 0; i < 5; ++i) {
        const float theirs = StrengthFigure(*target, i);
        // Skipping a zero figure avoids dividing by zero. Only superiority counts: a ratio of 1.5
        // adds 5 for the first and last figures and 2.5 for those between.
        if (theirs == 0.0f)
            continue;
        const float ratio = StrengthFigure(own, i) / theirs;
        if (ratio > 1.0f)
            plus += (ratio - 1.0f) * (i == 0 || i == 4 ? 10.0f : 5.0f);
    }
    // The relation dominates the rating. Gains of 32 become 16 at relation 0 and 96 at relation
    // 10, and below -2 the factor turns negative, so larger gains then lower the result.
    plus *= RelationToward(own, goal) * 0.25f + 0.5f;
    float minus = different ? 20.0f : 0.0f;
    // Every dynastic tie the goal already has costs 5 points.
    for (const CRelation& relation : target->m_diplomacy.relations)
        if (relation.dynastic)
            minus += 5.0f;
    return plus - minus;
}

void CAIPlanRoyalMarriage::Evaluate() {
    CAIPlan::Evaluate();
    if (country)
        priority = RoyalMarriageRating(*country, goal);
}

bool CAIPlanRoyalMarriage::IsReady() {
    return country && country->CanProposeDynasticAlliance(goal);
}

void CAIPlanRoyalMarriage::Send() {
    country->SendCreateAlliance(ALLIANCE_DYNASTIC, goal);
}

void CAIPlanVassalization::Evaluate() {
    CAIPlan::Evaluate();
    // If the goal no longer exists, the priority stays as the base Evaluate left it.
    if (const CCountry* target = ExistingCountry(goal))
        priority = target->m_ledger.lastMonthIncomeTotal * 0.25f;
}

bool CAIPlanVassalization::IsReady() {
    return country && country->CanOfferVassalization(goal);
}

void CAIPlanVassalization::Send() {
    country->SendCreateAlliance(ALLIANCE_VASSALIZATION, goal);
}

bool CAIPlanNewAlliance::IsReady() {
    return country && country->CanInviteToAlliance(goal);
}

void CAIPlanNewAlliance::Send() {
    country->SendCreateAlliance(ALLIANCE_MILITARY, goal);
}

bool CAIPlanAnnexation::IsReady() {
    return country && country->CanAnnexVassal(goal);
}

void CAIPlanAnnexation::Send() {
    country->SendOfferAnnexation(goal);
}

bool CAIPlanCancelVassalization::IsReady() {
    // Only the vassal's side can use this plan: the goal must be this country's current overlord.
    return country && country->m_diplomacy.GetOverlord() == static_cast<int32_t>(goal) &&
           country->CanSendDiplomat(goal);
}

void CAIPlanCancelVassalization::Send() {
    country->LeaveVassalization(goal);
}

bool CAIPlanLeaveAlliance::IsReady() {
    // The alliance is looked up again by its id because it may have been dissolved since the plan
    // was made.
    const CAlliance* alliance = FindAlliance(m_alliance);
    return country && alliance && country->CanLeaveAlliance(*alliance);
}

void CAIPlanLeaveAlliance::Send() {
    country->SendLeaveAlliance(m_alliance.number, country->GetNumber());
}

void CAIPlanInviteToAlliance::Evaluate() {
    CAIPlan::Evaluate();
    // The id is taken at scoring time and used unchanged by IsReady and Send, so the plan must be
    // evaluated before it is started.
    if (country)
        m_alliance = country->m_diplomacy.GetMilitaryAllianceId();
}

bool CAIPlanInviteToAlliance::IsReady() {
    const CAlliance* alliance = FindAlliance(m_alliance);
    return country && alliance && country->CanInviteIntoAlliance(*alliance, goal);
}

void CAIPlanInviteToAlliance::Send() {
    country->SendInviteAlliance(m_alliance.number, goal);
}

void CAIPlanAskToJoinAlliance::Evaluate() {
    CAIPlan::Evaluate();
    // Here the id comes from the goal's alliance, not the own one, as this country is the one
    // asking to enter.
    if (const CCountry* target = ExistingCountry(goal))
        m_alliance = target->m_diplomacy.GetMilitaryAllianceId();
}

bool CAIPlanAskToJoinAlliance::IsReady() {
    const CAlliance* alliance = FindAlliance(m_alliance);
    return country && alliance && country->CanJoinAlliance(*alliance);
}

void CAIPlanAskToJoinAlliance::Send() {
    country->SendAskJoinAlliance(m_alliance.number, country->GetNumber());
}

// ---------------------------------------------------------------------------
// Trade, discoveries and gifts

float RefuseTradeRating(const CCountry& own, uint32_t goal) {
    const CCountry* target = ExistingCountry(goal);
    if (!target)
        return 0.0f;
    float rating = 0.0f;
    if (!own.IsAlliedWith(goal))
        rating += 10.0f;
    if (HoldsCasusBelli(own, goal))
        rating += 2.0f;
    if (own.m_diplomacy.IsAtWarWith(goal))
        rating += 10.0f;
    // The zero test guards the division, and only an advantage over the goal adds points: twice
    // its figure adds 10.
    if (StrengthFigure(*target, 0) != 0.0f) {
        const float ratio = StrengthFigure(own, 0) / StrengthFigure(*target, 0);
        if (ratio > 1.0f)
            rating += (ratio - 1.0f) * 10.0f;
    }
    for (int32_t id : IdsOf(own.m_ownedProvinces)) {
        bool centre = false;
        bool present = false;
        // A strong foreign merchant in an own centre is the main reason to refuse trade. Level 4
        // adds 4, while level 6 passes both tests and adds 15 + 6 = 21.
        const float level = MerchantLevelIn(id, goal, centre, present);
        if (level > 5.0f)
            rating += 15.0f;
        if (level > 3.0f)
            rating += level;
    }
    // A quarter of the lead in rank score is added, so 40 points ahead give 10. Being behind takes
    // nothing away.
    const float ahead = (own.GetRankScore() - target->GetRankScore()) * 0.25f;
    if (ahead > 0.0f)
        rating += ahead;
    return rating;
}

float AllowTradeRating(const CCountry& own, uint32_t goal) {
    const CCountry* target = ExistingCountry(goal);
    if (!target)
        return 0.0f;
    float rating = 0.0f;
    const CRelation* record = own.m_diplomacy.GetRelation(goal);
    if (record && record->dynastic)
        rating += 2.0f;
    if (own.m_diplomacy.IsOverlordOf(goal))
        rating += 5.0f;
    if (record && record->military)
        rating += 3.0f;
    if (StrengthFigure(*target, 0) != 0.0f) {
        const float ratio = StrengthFigure(own, 0) / StrengthFigure(*target, 0);
        if (ratio > 1.0f)
            rating += (ratio - 1.0f) * 10.0f;
    }
    for (int32_t id : IdsOf(own.m_ownedProvinces)) {
        bool centre = false;
        bool present = false;
        // Own centres the goal has not entered favour allowing trade. An absent merchant has level
        // 0, so such a centre adds 5 + 2 = 7, while a merchant of level 3 adds only 2.
        const float level = MerchantLevelIn(id, goal, centre, present);
        if (!centre)
            continue;
        if (!present)
            rating += 5.0f;
        if (level < 4.0f)
            rating += 2.0f;
    }
    return rating;
}

void CAIPlanAllowTrade::Evaluate() {
    CAIPlan::Evaluate();
    // The refusing plan uses the same two ratings the other way round, so the two priorities are
    // opposites and at most one is positive. The strength term is in both ratings and cancels out.
    if (country)
        priority = AllowTradeRating(*country, goal) - RefuseTradeRating(*country, goal);
}

bool CAIPlanAllowTrade::IsReady() {
    return country && country->CanAllowTrade(goal);
}

void CAIPlanAllowTrade::Send() {
    country->SendUnrefuseTrade(goal);
}

void CAIPlanRefuseTrade::Evaluate() {
    CAIPlan::Evaluate();
    if (country)
        priority = RefuseTradeRating(*country, goal) - AllowTradeRating(*country, goal);
}

bool CAIPlanRefuseTrade::IsReady() {
    return country && country->CanRefuseTrade(goal);
}

void CAIPlanRefuseTrade::Send() {
    country->SendRefuseTrade(goal);
}

void CAIPlanExchangeDiscoveries::Evaluate() {
    CAIPlan::Evaluate();
    // Friends of long standing are worth the diplomat most.
    if (country)
        priority = RelationToward(*country, goal) * 0.1f - 5.0f;
}

bool CAIPlanExchangeDiscoveries::IsReady() {
    return country && country->CanSendDiplomat(goal);
}

void CAIPlanExchangeDiscoveries::Send() {
    country->SendAskShareExploration(goal);
    // The date is noted when the request is sent, whatever the goal answers.
    if (CAIKing::IsLive(owner))
        if (CAIRelationAgent* agent = owner->GetRelationAgent(goal))
            agent->lastExchange = GetGameDate();
}

// Gives the goal's yearly income, capped at a third of the own income and never below 50. With an
// own income of 300, a goal earning 80 gets 80, one earning 400 gets 100 and one earning 30 gets
// 50.
float GiftAmount(const CCountry& own, const CCountry& goal) {
    float amount = std::min(goal.GetYearlyTaxIncome(), own.GetYearlyTaxIncome() / 3.0f);
    return std::max(amount, 50.0f);
}

void CAIPlanGift::Start() {
    const CCountry* target = ExistingCountry(goal);
    // The amount is fixed before anything is requested, and money starts at zero so that only what
    // arrives from now on counts towards it.
    m_amount = country && target ? GiftAmount(*country, *target) : 50.0f;
    money = 0.0f;
    CAIDiplomaticPlan::Start();
    if (CAIKing::IsLive(owner))
        owner->RequestMoney(this, m_amount);
}

bool CAIPlanGift::IsReady() {
    // The full amount must have arrived by the time Check asks, otherwise the gift is cancelled
    // rather than sent smaller.
    return country && money >= m_amount && country->CanSendDiplomat(goal);
}

void CAIPlanGift::Send() {
    // Only whole units are sent, and clearing money marks the grant as spent.
    country->SendGift(goal, std::trunc(money));
    money = 0.0f;
}
