/*
 * Sends a computer-ruled country's merchants, colonists and traders abroad. On a timer the agent
 * rates the centres of trade, draws one by weight and starts a child plan for it. A plan's Start
 * asks the King for money and one person; deliveries through the Add methods lead to Check, which
 * waits, asks for a higher price, sends, or cancels. A merchant plan reports its end to the agent,
 * which may then start another at once. SetUp must come before Start, because the price depends on
 * the province.
 */
#include "ai/king/MerchantAgent.h"

#include <cmath>

#include "ai/king/King.h"
#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/Random.h"
#include "world/CentreOfTrade.h"
#include "world/Province.h"

namespace {

constexpr uint32_t kNoticeWar = 19;
// Held or wanted amounts closer than this count as equal.
constexpr float kAmountTolerance = 0.01f;

const char* CountryName(const CCountry* country) {
    return country ? country->GetName() : "";
}

// The centre seated in the province, else the one it trades with.
const CCentreOfTrade* CentreOf(int32_t province) {
    if (const CCentreOfTrade* seated = g_cotCalc.FindSeatedIn(province))
        return seated;
    const CProvince* found = GetProvince(province);
    return found ? found->centreOfTrade : nullptr;
}

} // namespace

// With weights 5, 3 and 2, draws 0 to 4 land on index 0, 5 to 7 on index 1, and 8 and 9 on index
// 2. Draw 6 becomes 1, then -2, so it stops at index 1. An entry of weight 0 is never hit.
int32_t DrawWeightedIndex(const std::vector<AIWeightedProvince>& entries, int32_t draw) {
    for (size_t i = 0; i < entries.size(); ++i) {
        draw -= entries[i].weight;
        if (draw < 0)
            return static_cast<int32_t>(i);
    }
    // Reached with an empty list or a draw not below the total.
    return -1;
}

// ---------------------------------------------------------------------------
// The merchant agent

void CAIMerchantAgent::Start() {
    CAIStandingAgent::Start();
    ConsiderMerchantPlan();
    PostTimer(AIRandomDelay(30, 30), 0);
}

void CAIMerchantAgent::OnTimer(uint32_t value) {
    (void)value;
    // Posted again before the active test, so an inactive agent still gets its next tick.
    PostTimer(AIRandomDelay(30, 30), 0);
    if (!active)
        return;
    if (children.IsEmpty()) {
        ConsiderMerchantPlan();
        return;
    }
    // Checking may end a plan (and start the next): walk a copy.
    std::vector<CAIAgent*> plans;
    children.ForEach([&plans](CAIAgent* child) { plans.push_back(child); });
    for (CAIAgent* child : plans) {
        // The Check of an earlier plan may have removed this one. Membership is tested before the
        // cast, which would read the object.
        if (!children.Contains(child))
            continue;
        if (auto* plan = dynamic_cast<CAISendMerchantPlan*>(child))
            plan->Check();
    }
}

// The plan calls this before it marks itself succeeded, so a follow-up plan can be started while
// the old one is still ending.
void CAIMerchantAgent::OnMerchantPlanFinished(int32_t province) {
    (void)province;
    if (active)
        ConsiderMerchantPlan();
}

void CAIMerchantAgent::OnMerchantPlanCancelled(int32_t province) {
    (void)province;
    if (active)
        ConsiderMerchantPlan();
}

std::vector<AIWeightedProvince> CAIMerchantAgent::MerchantCandidates() const {
    std::vector<AIWeightedProvince> entries;
    if (!country)
        return entries;
    for (int32_t slot = 0; slot < CCotCalc::kSlotCount; ++slot) {
        const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot);
        if (!centre || centre->GetProvinceId() == 0)
            continue;
        const float weight = RateCentreOfTrade(centre->GetProvinceId());
        // Ratings below 1, including the -1 for a forbidden centre, would give no positive whole
        // weight and are dropped; 3.7 becomes 3. The cap keeps the cast within int32_t.
        if (weight >= 1.0f)
            entries.push_back({centre->GetProvinceId(),
                               static_cast<int32_t>(std::min(std::trunc(weight), 1.0e9f))});
    }
    const CProvince* capital = country->GetCapital();
    // Added without a rating, so it can repeat a centre already listed, raising its weight by 1,
    // or name one where no merchant may go. In the latter case the plan's own check cancels it.
    if (capital && capital->centreOfTrade && capital->centreOfTrade->GetProvinceId() != 0)
        entries.push_back({capital->centreOfTrade->GetProvinceId(), 1});
    return entries;
}

void CAIMerchantAgent::ConsiderMerchantPlan() {
    if (!country || !owner)
        return;
    // A roll equal to the preference still passes: with traders at 30, a roll of 30 goes on and 31
    // stops.
    if (GameRand() % 100 > static_cast<int32_t>(country->m_aiPrefs.traders))
        return;
    DebugPrint("Considering a new merchant plan for %s!\n", country->GetName());
    const std::vector<AIWeightedProvince> entries = MerchantCandidates();
    // Summed in 64 bits, since three weights of 1000000000 already exceed int32_t. The clamp below
    // makes the total fit the modulo.
    int64_t total = 0;
    for (const AIWeightedProvince& entry : entries)
        total += entry.weight;
    if (total <= 0)
        return;
    total = std::min<int64_t>(total, INT32_MAX);
    const int32_t index = DrawWeightedIndex(entries, GameRand() % static_cast<int32_t>(total));
    if (index < 0)
        return;
    auto* plan = new CAISendMerchantPlan(owner);
    // The parent and province must be set before Start, which prices that province; the parent is
    // also how the plan reports its end.
    plan->SetUp(this, entries[static_cast<size_t>(index)].province);
    AddChild(plan);
    plan->Start();
}

// A value of 100 with one rival point is boosted twice to 225. In the country's own province that
// becomes 1125; elsewhere, at a squared distance of 9 from the capital, it becomes 25.
float CAIMerchantAgent::RateCentreOfTrade(int32_t province) const {
    if (!country || !country->MayPlaceMerchant(province))
        return -1.0f;
    const CCentreOfTrade* centre = CentreOf(province);
    if (!centre)
        return -1.0f;
    float value = centre->value;
    // A centre whose stored value is 0 is valued by summing the trading posts of the provinces
    // assigned to it.
    if (value == 0.0f) {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* assigned = GetProvince(id);
            if (assigned && assigned->centreOfTrade == centre)
                value += assigned->GetTradingPostValue();
        }
    }
    const CCotMerchant* own = centre->GetMerchant(country->GetNumber());
    // The own level is truncated and taken off twice: a total of 9 with an own level of 2.6 leaves
    // 5, which earns the first boost but not the second.
    const int32_t others =
        centre->total - 2 * (own ? static_cast<int32_t>(std::trunc(own->level)) : 0);
    if (others < 6)
        value *= 1.5f;
    if (others < 2)
        value *= 1.5f;
    const CProvince* seat = GetProvince(province);
    if (seat && seat->GetOwnerNumber() == static_cast<int32_t>(country->GetNumber()))
        return value * 5.0f;
    const int32_t capital = country->GetCapitalId();
    if (capital < kFirstProvinceId || capital > kLastProvinceId)
        return value;
    const float distance = centre->DistanceSquaredTo(capital);
    // A squared distance below 1, as at the capital itself, would divide by zero or inflate the
    // value.
    return distance >= 1.0f ? value / distance : value;
}

// ---------------------------------------------------------------------------
// The plans' common part

void CAISettlementPlanBase::SetUp(CAIAgent* newParent, int32_t province) {
    m_province = province;
    Init(newParent);
}

void CAISettlementPlanBase::AddMoney(float amount) {
    m_money += amount;
    // Comes last because the check can end the plan.
    Check();
}

void CAISettlementPlanBase::Finish() {
    Succeed();
}

bool CAISettlementPlanBase::AskForPriceRise() {
    // Start wants the truncated price, so the first full check asks for one more even at a steady
    // price: cost 20.4 gives wanted 20, then 21. After that, no rise is asked for until the cost
    // reaches 21.
    const float price = std::trunc(CurrentCost() + 1.0f);
    if (price - std::trunc(m_moneyWanted) <= 0.0f)
        return false;
    if (CAIKing::IsLive(owner))
        owner->RequestMoney(this, price - std::trunc(m_moneyWanted));
    m_moneyWanted = price;
    return true;
}

const char* CAISettlementPlanBase::ProvinceName() const {
    const CProvince* province = GetProvince(m_province);
    return province ? province->name.c_str() : "";
}

// ---------------------------------------------------------------------------
// The merchant plan

void CAISendMerchantPlan::Start() {
    CAIPlan::Start();
    priority = 85.0f;
    m_moneyWanted = std::trunc(CurrentCost());
    m_peopleWanted = 1.0f;
    if (CAIKing::IsLive(owner)) {
        owner->RequestMoney(this, m_moneyWanted);
        owner->RequestMerchants(this, 1.0f);
    }
}

float CAISendMerchantPlan::CurrentCost() const {
    return country ? static_cast<float>(country->GetMerchantCost(m_province)) : 0.0f;
}

void CAISendMerchantPlan::AddMerchants(float amount) {
    m_people += amount;
    Check();
}

// Tests money, then the merchant, then the price, and stops at the first that is lacking. While
// something is short, a false RequestSlot ends the plan instead of letting it wait.
void CAISendMerchantPlan::Check() {
    if (!active || !country)
        return;
    if (m_moneyWanted - m_money > kAmountTolerance) {
        if (!RequestSlot(AIRES_MONEY))
            Cancel();
        return;
    }
    if (m_peopleWanted - m_people > kAmountTolerance) {
        if (!RequestSlot(AIRES_MERCHANTS))
            Cancel();
        return;
    }
    if (AskForPriceRise())
        return;
    // Asked again at the moment of sending, since permission may have been lost while the plan was
    // collecting.
    if (country->CanSendMerchant(m_province) && CurrentCost() <= m_moneyWanted) {
        country->SendMerchant(static_cast<uint32_t>(m_province));
        DebugPrint("%s sends a merchant to %s\n", CountryName(country), ProvinceName());
        Finish();
    } else {
        DebugPrint("%s cant send a merchant to %s as he wanted\n", CountryName(country),
                   ProvinceName());
        Cancel();
    }
}

void CAISendMerchantPlan::Finish() {
    // The merchant has been used, so the plan must no longer report holding one.
    m_people = 0.0f;
    if (auto* agent = dynamic_cast<CAIMerchantAgent*>(parent))
        agent->OnMerchantPlanFinished(m_province);
    CAISettlementPlanBase::Finish();
}

void CAISendMerchantPlan::Cancel() {
    // The agent is told before the base class ends the plan. The cast fails harmlessly for a
    // parent of another type.
    if (auto* agent = dynamic_cast<CAIMerchantAgent*>(parent))
        agent->OnMerchantPlanCancelled(m_province);
    CAISettlementPlanBase::Cancel();
}

// ---------------------------------------------------------------------------
// The colonist and trader plans

void CAISendColonistPlan::Start() {
    // Also serves the trader plan, which differs through the virtual CurrentCost and likewise asks
    // for one colonist.
    CAIPlan::Start();
    m_moneyWanted = std::trunc(CurrentCost());
    m_peopleWanted = 1.0f;
    if (CAIKing::IsLive(owner)) {
        owner->RequestMoney(this, m_moneyWanted);
        owner->RequestColonists(this, 1.0f);
    }
    Subscribe(kNoticeWar, true);
}

void CAISendColonistPlan::Stop() {
    // Undoes the subscription made in Start.
    Unsubscribe(kNoticeWar);
    CAISettlementPlanBase::Stop();
}

void CAISendColonistPlan::AddColonists(float amount) {
    m_people += amount;
    Check();
}

void CAISendColonistPlan::TakeMoney(float amount) {
    // The wanted sum stays as it was, so losing 20 of 50 leaves Check waiting until the 20 asked
    // for here arrives.
    m_money -= amount;
    if (active && amount > 0.0f && CAIKing::IsLive(owner))
        owner->RequestMoney(this, amount);
}

void CAISendColonistPlan::TakeColonists(float amount) {
    m_people -= amount;
    if (active && amount > 0.0f && CAIKing::IsLive(owner))
        owner->RequestColonists(this, amount);
}

float CAISendColonistPlan::CurrentCost() const {
    return country ? country->GetColonistCost(m_province) : 0.0f;
}

bool CAISendColonistPlan::MaySend() const {
    return country && country->CanSendColonist(m_province);
}

void CAISendColonistPlan::Send() const {
    // Uses country without a test; MaySend must have returned true first.
    country->SendColonist(static_cast<uint32_t>(m_province));
}

float CAISendTraderPlan::CurrentCost() const {
    return country ? country->GetTraderCost(m_province) : 0.0f;
}

bool CAISendTraderPlan::MaySend() const {
    return country && country->CanSendTrader(m_province);
}

void CAISendTraderPlan::Send() const {
    country->SendTrader(static_cast<uint32_t>(m_province));
}

void CAISendColonistPlan::Check() {
    if (!active || !country)
        return;
    // A shortage just waits here, without RequestSlot, because the Take methods have already asked
    // for what was lost.
    if (m_moneyWanted - m_money > kAmountTolerance || m_peopleWanted - m_people > kAmountTolerance)
        return;
    if (AskForPriceRise())
        return;
    if (MaySend()) {
        Send();
        // SendLine serves as the format string, so each override must hold exactly two %s, country
        // first and province second.
        DebugPrint(SendLine(), CountryName(country), ProvinceName());
        m_people = 0.0f;
        Finish();
    } else {
        Cancel();
    }
}
