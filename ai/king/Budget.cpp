/*
 * Shares a country's monthly income among treasury, stability, technology and efficiency, and
 * starts the plans that spend money on boosts and manufactories. The King's tick calls the budget
 * and then the chooser; each plan they start asks the King for a sum, collects it through AddMoney
 * and acts once it holds enough. Running flags on the King keep a second plan of the same sort
 * from starting, so every way a plan ends must clear its flag. Both halves draw from the game's
 * random source, and the order of the draws is part of the result.
 */
#include "ai/king/Budget.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>

#include "ai/AINotify.h"
#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "engine/CriticalError.h"
#include "engine/ListWalk.h"
#include "engine/Random.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/Province.h"

namespace {

// The manufactory plan subscribes to this notice in Start and must give up the same number in
// Stop.
constexpr uint32_t kNoticeWar = 19;

// The three expense entries of last month that make the monthly upkeep.
float MonthlyUpkeep(const CCountry& country) {
    const auto& expense = country.m_ledger.lastMonthExpense;
    return expense[EXPENSE_ARMY_MAINTENANCE] + expense[EXPENSE_FLEET_MAINTENANCE] +
           expense[EXPENSE_INTEREST];
}

// The cost modifier of the human player's country at this machine; none
// without such a country.
bool LocalPlayerCostModifier(float& modifier) {
    // The first match in slot order decides. The result is written only when such a country is
    // found, so the caller must test the answer before reading the modifier.
    for (const CCountry* country : g_countries)
        if (country && country->IsLocalHuman()) {
            modifier = country->GetCostModifier();
            return true;
        }
    return false;
}

// The money a plan holds is the sum of the King's grants in floats, and
// it may come a rounding short of the sum its request asked for while the
// request itself counts as served: a plan waiting for that last fraction
// would wait for ever. A hundredth of a ducat is no money.
bool HoldsEnough(float held, float wanted) {
    // With 200 wanted, 199.995 held is enough and 199.98 is not.
    constexpr float kRounding = 0.01f;
    return held + kRounding >= wanted;
}

} // namespace

// Walks the weights, taking each from the draw, and stops at the first kind that brings the rest
// to zero or below. With weights 0,1,1,1,1,1 a draw of 3 goes 3, 2, 1, 0 and gives kind 3. A draw
// of 0 stops at kind 0 at once, which is no real kind, so the second draw decides.
int32_t DrawManufactoryKind(const int32_t (&weights)[6], int32_t firstDraw, int32_t fallbackDraw) {
    int32_t kind = -1;
    int32_t r = firstDraw;
    for (int32_t i = 0; i < 6; ++i) {
        r -= weights[i];
        if (r <= 0) {
            kind = i;
            break;
        }
    }
    if (kind <= 0) {
        static constexpr int32_t kFallback[] = {2, 3, 4, 5, 1};
        // The double remainder keeps the index within 0..4 even for a negative draw: -1 gives -1,
        // then 4, then 4, which is kind 1.
        kind = kFallback[((fallbackDraw % 5) + 5) % 5];
    }
    return kind;
}

// ---------------------------------------------------------------------------
// The budget

void CAIKing::AllocateBudget() {
    // Works out raw shares first (m treasury, s stability, pe production and trade alike, land,
    // naval), then handles inflation, loans and aid, and last scales the shares to a sum of 1 and
    // sends them if they changed.
    if (!country)
        return;
    const float income = country->m_monthlyTaxIncome;
    const float upkeep = MonthlyUpkeep(*country);
    const auto stability = static_cast<float>(country->GetStability());
    const float treasury = country->m_treasury;
    const bool atWar = country->IsAtWar();
    float m = 1.0f;
    float s = 0.0f;
    float land = 0.0f;
    float naval = 0.0f;
    float pe = 0.0f;

    // Guards the division by income below. Without income there is nothing to measure the need
    // against, so an unstable country gets a fixed 0.2 for stability.
    if (income > 0.00001f) {
        // Only a negative base counts as a need: a base of -10 with an income of 40 asks for a
        // quarter of it, and a base of 0 or more asks for nothing.
        const float b = std::max(0.0f, -static_cast<float>(country->GetBudgetBoostBase()));
        float x = std::min(b / income, 1.0f);
        // Low stability overrides the need. Between 0 and 2 the share is at least 0.05 and then
        // grows by a quarter, so 0.05 becomes 0.0625. Below 0 it is 0.75, and below -2 the whole
        // income.
        if (stability < 2.0f) {
            x = std::max(x, 0.05f);
            if (stability < 0.0f) {
                x = stability < -2.0f ? 1.0f : 0.75f;
                if (!m_stabilityBoostRunning) {
                    auto* boost = new CAIBoostPlan(this, AIPLAN_BOOST_STABILITY);
                    boost->Init(this);
                    AddChild(boost);
                    // The lower the stability, the more pressing the plan: -1 gives 48 and -3
                    // gives 60.
                    boost->SetPriority((7.0f - stability) * 6.0f);
                    // Set before Start, because ChildEnded clears it: a plan that ended within
                    // Start would otherwise leave the flag set with no boost running.
                    m_stabilityBoostRunning = true;
                    boost->Start();
                }
            } else {
                x *= 1.25f;
            }
        }
        s = x;
        m = 1.0f - x;
    } else if (stability < 0.0f) {
        s = 0.2f;
        m = 0.8f;
    }

    if (income > 0.0f) {
        // A country with more than a year's tax in hand keeps back just its upkeep: income 100 and
        // upkeep 30 give m = 0.3.
        if (country->GetYearlyTaxIncome() < treasury && upkeep < income * m)
            m = upkeep / income;
        // The treasury share is capped at 0.66 unless upkeep needs more. With income 100, an
        // upkeep of 80 lifts it again to 0.8, and an upkeep above the income stops at 1.
        m = std::min(m, 0.66f);
        if (income * m < upkeep)
            m = upkeep / income;
        m = std::min(m, 1.0f);
    }

    if (!atWar) {
        // Half of what the treasury leaves goes to technology, split by the colonial base, and a
        // quarter each to production and trade. With m = 0.66 that is 0.17, 0.085 and 0.085. The
        // stability share comes on top, which is why the sum is scaled at the end.
        const float rest = (1.0f - m) * 0.5f;
        const float colonial = ColonialBase(*country);
        naval = colonial * rest;
        land = (1.0f - colonial) * rest;
        pe = (1.0f - m) * 0.25f;
        // The chance is 25 in 1000 per tick. The draw stands before the tax test, so a country too
        // poor to boost still uses one up, while a running boost saves it.
        if (!m_otherBoostRunning && GameRand() % 1000 <= 24 &&
            country->GetYearlyTaxIncome() > 100.0f) {
            int32_t type = -1;
            // Each test is reached only when the one before failed. With all shares above zero the
            // odds are 40 percent land, 24 naval, 18 trade and 18 production.
            if (land > 0.0f && GameRand() % 100 <= 39)
                type = AIPLAN_BOOST_LANDTECH;
            else if (naval > 0.0f && GameRand() % 100 <= 39)
                type = AIPLAN_BOOST_NAVALTECH;
            else if (pe > 0.0f && GameRand() % 100 <= 49)
                type = AIPLAN_BOOST_TRADE;
            else if (pe > 0.0f)
                type = AIPLAN_BOOST_PRODUCTION;
            if (type >= 0) {
                auto* boost = new CAIBoostPlan(this, type);
                boost->Init(this);
                AddChild(boost);
                boost->SetPriority(100.0f);
                // As with the stability boost, the flag goes up before Start so that an early end
                // can lower it.
                m_otherBoostRunning = true;
                boost->Start();
            }
        }
    }

    // Inflation of a country dearer than the player's.
    float playerModifier = 0.0f;
    const float modifier = country->GetCostModifier();
    // Without a local human country the comparison is dropped and the modifier alone decides. The
    // one in ten draw is last and is taken only when the other tests hold.
    if (modifier > 0.03f &&
        (!LocalPlayerCostModifier(playerModifier) || modifier > playerModifier) &&
        GameRand() % 100 < 10) {
        auto inflation = std::make_unique<COVDataEvent>(EVT_INFLATION, country->GetId());
        inflation->Payload().Set(InflationPayload::kChange, -0.005f);
        ExecuteAndSendEvent(std::move(inflation));
    }

    // A loan when the urgent requests outrun the money and it can be paid.
    float wanted = 0.0f;
    // Requests already served, those whose requester is gone and those of priority 40 or less do
    // not justify a debt.
    ForEachInPlace(m_queues[AIRES_MONEY], [&wanted](CAIResourceRequest* request) {
        if (request && request->requester && !request->IsSatisfied() &&
            request->requester->GetRequestPriority() > 40.0f)
            wanted += request->GetAmount();
    });
    float spare = country->m_treasuryShare * income - upkeep;
    // War doubles both sides: requests reach the borrowing mark at half the size, and twice the
    // interest is accepted.
    if (atWar) {
        wanted *= 2.0f;
        spare *= 2.0f;
    }
    const bool mayBorrow = country->CanTakeLoan();
    // The product is one month's interest on all loans with the new one counted in. A loan of 200
    // at 5 percent with one already running costs 200 * 5 * 2 * 0.01 / 12, about 1.67, which must
    // stay below the spare money.
    if (country->GetYearlyTaxIncome() + treasury < wanted && mayBorrow &&
        country->GetLoanAmount() *
                (static_cast<float>(country->GetLoanInterest()) *
                 static_cast<float>(country->CountLoans() + 1)) *
                0.01f * 0.083333336f <
            spare)
        country->SendRequestLoan();

    // Bankruptcy aid for a country that can neither pay its upkeep nor
    // borrow.
    if (treasury < upkeep && !mayBorrow) {
        // The aid is five months of upkeep and 10 more, so an upkeep of 20 brings 110 and an
        // upkeep near zero still brings something.
        auto aid = std::make_unique<COVDataEvent>(EVT_GAINMONEY, country->GetId());
        aid->Payload().Set(MoneyPayload::kAmount, upkeep * 5.0f + 10.0f);
        aid->Payload().Set(MoneyPayload::kKind, 6u);
        ExecuteAndSendEvent(std::move(aid));
    }

    // Trade gets what production gets.
    const float te = pe;
    DebugPrint("%24s budget l %5.2f n %5.2f s%5.2f pe %5.2f te %5.2f $ %5.2f\n", country->GetName(),
               static_cast<double>(land), static_cast<double>(naval), static_cast<double>(s),
               static_cast<double>(pe), static_cast<double>(te), static_cast<double>(m));

    // Nothing to share out (no share at all): the shares stay as they are.
    const float total = 2.0f * pe + s + naval + land + m;
    // Written as a negation so that a total that is not a number also fails; the second test
    // catches infinity. Either would spoil all six shares.
    if (!(total > 0.0f) || !std::isfinite(total))
        return;
    // The request's order: land, naval, trade, production, stability,
    // treasury.
    const float shares[6] = {land / total, naval / total, te / total,
                             pe / total,   s / total,     m / total};
    // The treasury share is not compared: the six add up to 1, so it cannot move while the other
    // five stand still. Unchanged shares send no message.
    if (shares[0] != country->m_landShare || shares[1] != country->m_navalShare ||
        shares[2] != country->m_teShare || shares[3] != country->m_peShare ||
        shares[4] != country->m_stabilityShare) {
        std::array<uint32_t, 6> values{};
        // The message carries whole numbers, so the bits of each float are passed as they are. An
        // ordinary conversion would cut nearly every share to 0.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = std::bit_cast<uint32_t>(shares[i]);
        country->SendInvestmentChange(values);
    }
}

// ---------------------------------------------------------------------------
// The manufactory chooser

void CAIKing::ChooseManufactory() {
    // One plan runs at a time and none starts in war, when the plan's OnWar would cancel it again.
    if (!country || m_manufactoryPlanRunning || !active || country->IsAtWar())
        return;
    // Manufactories still being built count too, or the limit would be passed while they are under
    // way.
    const int32_t counters =
        country->m_figures.manufactories + country->m_figures.manufactoriesBuilding;
    const int32_t limit = country->GetYearScaledLimit();
    if (counters >= limit)
        return;
    const auto stability = static_cast<float>(country->GetStability());
    const float colonial = ColonialBase(*country);
    const bool colonialTrade = country->IsColonialNation();
    // Kind 0 has no weight; the other five start equal and gain by the country's state. A stable,
    // poor country with few merchants, no colonial trade and a base of 0.25 ends with 0,1,2,1,1,1.
    int32_t weights[6] = {0, 1, 1, 1, 1, 1};
    if (country->GetBudgetBoostBase() < 3) {
        if (stability < 3.0f)
            weights[1] += 1;
        if (stability < 0.0f)
            weights[1] += 1;
    }
    if (country->GetYearlyMerchants() > 2.0f)
        weights[4] += 3;
    if (colonial < 0.25f && colonialTrade)
        weights[2] += 2;
    if (colonial > 0.5f)
        weights[3] += 1;
    else
        weights[2] += 1;
    if (colonial > 0.75f && colonialTrade)
        weights[3] += 2;
    if (country->m_figures.totalIncome > 100) {
        weights[5] += 2;
        weights[2] += 1;
    }
    int32_t total = 0;
    for (int32_t weight : weights)
        total += weight;
    // The second draw in the next statement is taken whether or not it is needed, so each choice
    // uses the same number of random values.
    const int32_t first = total != 0 ? GameRand() % total : 0;
    int32_t kind = DrawManufactoryKind(weights, first, GameRand() % 5);

    const auto self = static_cast<int32_t>(country->GetNumber());
    const uint32_t religion = country->m_religion.stateReligion;
    // Province 0 stands for none found. As the best score starts at 0 as well, a province must
    // score above 0 to be taken, and among equals the first in the list stays.
    int32_t bestProvince = 0;
    int32_t bestKind = kind;
    int32_t bestScore = 0;
    for (int32_t id : IdsOf(country->m_ownedProvinces)) {
        const CProvince* province = GetProvince(id);
        // Where an army or a fleet stands no building may begin: the plan
        // would gather the price only to be given up, and chosen again.
        if (!province || !country->CanBuildInProvince(id) || province->HasOrdinaryUnit())
            continue;
        // Starts afresh from the drawn kind, as the goods of one province may change it for that
        // province alone.
        int32_t provinceKind = kind;
        int32_t score = 0;
        if (const CCity* city = province->GetCity()) {
            // A colony loses 3 where another city gains its size level. Population adds one point
            // per full thousand: 12,900 adds 12.
            score += city->IsColony() ? -3 : city->GetSizeLevel();
            if (city->IsCapital())
                score += 5;
            score += static_cast<int32_t>(std::trunc(city->GetPopulation() / 1000.0f));
        }
        if (province->IsInOwnProvinceSet(self))
            score += 5;
        if (province->zoneFlag != 0)
            score -= 2;
        if (IsDifferentReligion(static_cast<uint32_t>(province->GetReligion()), religion))
            score -= 3;
        // Each neighbour held by another country costs 2, which pulls the choice away from the
        // border. Owner numbers of 0 or less are not counted as foreign.
        for (const ProvinceNeighbour& next : province->neighbours) {
            const CProvince* neighbour = GetProvince(next.id);
            if (neighbour && neighbour->GetOwnerNumber() > 0 && neighbour->GetOwnerNumber() != self)
                score -= 2;
        }
        const uint32_t goods = province->goods ? province->goods->id : 0;
        // Rewards goods that suit the drawn kind and penalises the rest: a province at 6 with
        // goods 4 rises to 16 for kind 3 and falls to 1 for kind 2.
        auto favours = [&score, provinceKind](int32_t wanted) {
            score += provinceKind == wanted ? 10 : -5;
        };
        switch (goods) {
        case 1:
        case 3:
        case 16:
            // These goods turn the province to kind 5 whatever was drawn, so they earn the bonus
            // without a comparison.
            provinceKind = 5;
            score += 10;
            break;
        case 4:
        case 11:
            favours(3);
            break;
        case 8:
        case 9:
            favours(2);
            break;
        case 15:
        case 17:
            favours(4);
            break;
        default:
            break;
        }
        if (score > bestScore) {
            bestScore = score;
            bestProvince = id;
            bestKind = provinceKind;
        }
    }
    // The technology is asked once, for the winner. If it forbids the kind, no second best is
    // tried and a later call draws again.
    if (bestProvince == 0 || !country->m_technology.AllowsFacility(bestKind))
        return;
    auto* plan = new CAIManufactoryPlan(this);
    plan->SetUp(this, bestProvince, bestKind);
    AddChild(plan);
    // Grows with the country's size and its free places: 8 cities and 2 places left give 46.
    plan->SetPriority(static_cast<float>(country->m_figures.cities) *
                          static_cast<float>(limit - counters) +
                      30.0f);
    // Set before Start: a plan that ends within Start reports back and clears it.
    m_manufactoryPlanRunning = true;
    plan->Start();
}

void CAIKing::OnManufactoryFinished() {
    // The flag must fall first, since ChooseManufactory returns at once while it is set. The next
    // plan may thus start before the old one has finished ending.
    m_manufactoryPlanRunning = false;
    ChooseManufactory();
}

void CAIKing::OnManufactoryCancelled() {
    // A cancelled plan also leads straight to a new choice; if war was the reason, the chooser's
    // own war test stops it there.
    m_manufactoryPlanRunning = false;
    ChooseManufactory();
}

// ---------------------------------------------------------------------------
// Boosts

void CAIBoostPlan::Start() {
    CAIPlan::Start();
    // Set before the request, because AddMoney does not act while the wanted sum is 0.
    m_wanted = 200.0f;
    // The owner is a plain pointer, so it is checked against the living Kings before it is used.
    if (CAIKing::IsLive(owner))
        owner->RequestMoney(this, 200.0f);
}

void CAIBoostPlan::AddMoney(float amount) {
    // The money is booked even when the plan is not active, so the held sum stays right; only an
    // active plan acts on it. Parts add up: 120 and then 80 trigger the boost.
    m_held += amount;
    if (active && m_wanted > 0.0f && HoldsEnough(m_held, m_wanted))
        Act();
}

bool CAIBoostPlan::IsAllowed() const {
    if (!country)
        return false;
    // An unknown type is refused, which makes Act cancel the plan.
    switch (m_type) {
    case AIPLAN_BOOST_STABILITY:
        return country->CanBoostStability();
    case AIPLAN_BOOST_TRADE:
        return country->CanBoostTrade();
    case AIPLAN_BOOST_PRODUCTION:
        return country->CanBoostInfrastructure();
    case AIPLAN_BOOST_LANDTECH:
        return country->CanBoostLand();
    case AIPLAN_BOOST_NAVALTECH:
        return country->CanBoostNaval();
    default:
        return false;
    }
}

void CAIBoostPlan::SendBoost() const {
    static constexpr const char* kLines[] = {
        "%s boosts stability\n", "%s boosts trade efficiency\n",
        "%s boosts production efficiency\n", "%s boosts land tech\n", "%s boosts naval tech\n"};
    // The lines above must stand in the order of the plan types, which have to be consecutive. The
    // range test guards the table and leaves naval technology as the sole type for the default
    // branch below.
    const int32_t index = m_type - AIPLAN_BOOST_STABILITY;
    if (index < 0 || index > 4)
        return;
    DebugPrint(kLines[index], country->GetName());
    switch (m_type) {
    case AIPLAN_BOOST_STABILITY:
        country->SendBoostStability();
        break;
    case AIPLAN_BOOST_TRADE:
        country->SendBoostTrade();
        break;
    case AIPLAN_BOOST_PRODUCTION:
        country->SendBoostInfrastructure();
        break;
    case AIPLAN_BOOST_LANDTECH:
        country->SendBoostLand();
        break;
    default:
        country->SendBoostNaval();
        break;
    }
}

void CAIBoostPlan::Act() {
    // Asked when the money is complete and not at the start, since the country's state may have
    // changed during the wait.
    if (IsAllowed()) {
        SendBoost();
        Finish();
    } else {
        Cancel();
    }
}

void CAIBoostPlan::Finish() {
    // The money is spent, so GetMoney must report nothing left before the plan ends.
    m_held = 0.0f;
    Succeed();
}

// ---------------------------------------------------------------------------
// The manufactory plan

void CAIManufactoryPlan::SetUp(CAIAgent* newParent, int32_t province, int32_t kind) {
    Init(newParent);
    m_kind = kind;
    m_province = province;
}

void CAIManufactoryPlan::Start() {
    CAIPlan::Start();
    // The price is fixed here and the same sum goes into the build request in Finish, even if the
    // cost moves meanwhile. Without a country it is 0.
    m_cost = country ? static_cast<float>(country->GetFacilityCost(m_province, m_kind)) : 0.0f;
    if (CAIKing::IsLive(owner))
        owner->RequestMoney(this, m_cost);
    Subscribe(kNoticeWar, false);
}

void CAIManufactoryPlan::Stop() {
    // Undoes the subscription made in Start, ahead of the base class's own stop.
    Unsubscribe(kNoticeWar);
    CAIPlan::Stop();
}

void CAIManufactoryPlan::AddMoney(float amount) {
    m_held += amount;
    if (!active || !HoldsEnough(m_held, m_cost))
        return;
    // Checked again now that the money is there: the province or the permission may have been lost
    // while waiting.
    if (country && country->CanBuildFacility(m_province, m_kind))
        Finish();
    else
        Cancel();
}

void CAIManufactoryPlan::Finish() {
    const CProvince* province = GetProvince(m_province);
    DebugPrint("%s builds a %d manufacturi in %s\n", country ? country->GetName() : "", m_kind,
               province ? province->name.c_str() : "");
    // The cost is held at 0 or above because a negative float has no valid unsigned value.
    if (country)
        country->SendBuildFacility(static_cast<uint32_t>(m_province), static_cast<uint32_t>(m_kind),
                                   static_cast<uint32_t>(std::max(m_cost, 0.0f)));
    m_held = 0.0f;
    // The King is told before Succeed, while the plan and its parent link are still in place. This
    // call clears the King's running flag.
    if (CAIKing* king = parent && parent->IsKing() ? parent->GetKing() : nullptr)
        king->OnManufactoryFinished();
    Succeed();
}

void CAIManufactoryPlan::Cancel() {
    // Every cancellation must pass here: without the call the King's flag would stay set and no
    // further manufactory would be chosen.
    if (CAIKing* king = parent && parent->IsKing() ? parent->GetKing() : nullptr)
        king->OnManufactoryCancelled();
    CAIPlan::Cancel();
}

void CAIManufactoryPlan::OnWar(int32_t a, int32_t b) {
    // Without a country the number is -1, which is meant to match neither side. Only a war of the
    // own country ends the plan.
    const auto self = country ? static_cast<int32_t>(country->GetNumber()) : -1;
    if (active && (a == self || b == self))
        Cancel();
}
