// The country's handlers of decided economic and diplomatic changes: the
// diplomat send dates, maintenance, gifts and relation changes, tolerance,
// the answers to loan offers, the investment in the trade and the
// infrastructure tracks, and the economy flags (closed trade, bank, stock
// exchange, gold lost). A message naming a country that does not exist is
// dropped with a trace line and changes nothing.
#include <algorithm>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/RelationTexts.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Ledger.h"
#include "country/messages/PayloadChecks.h"
#include "country/messages/SoundEffects.h"
#include "engine/CriticalError.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Province.h"

namespace {

constexpr int32_t kNoticeLoanRejected = 49;   // "LOANSREJECT"
constexpr int32_t kNoticeRelationChange = 95; // "RELCHANGE"

constexpr float kCityRightsInflation = 0.01f;
constexpr float kDestroyedTradingPostRelation = -20.0f;

// A gift is weighed against last month's income, at least this much.
constexpr float kLeastGiftIncome = 50.0f;

// Gives the other country of a two-sided change, or null when the number has no country or names
// the country itself. The word in what only labels the trace line.
CCountry* ExistingOther(const CCountry& self, uint32_t number, const char* what) {
    CCountry* other = CountryOfNumber(number);
    if (!other || other == &self) {
        DebugPrint("%s: country %u of country %u dropped\n", what, number, self.GetNumber());
        return nullptr;
    }
    return other;
}

// The loan's answer, told to the human at this machine with the name of the
// country that answered.
void TellLoanAnswer(const CCountry& self, const COVEvent& event, int32_t notice) {
    // Every machine handles the message, but only the one whose player is this country shows the
    // answer.
    if (!self.IsLocalHuman())
        return;
    const CCountry* other = CountryOfNumber(event.Payload().Get(PairPayload::kFirst));
    if (!other)
        return;
    PostGameMessage1At(notice, self.GetNumber(), other->GetName(), other->GetName(),
                       other->GetCapitalId());
}

std::string TextOf(const char* key) {
    return g_textDatabase.GetText(key);
}

} // namespace

// Returns a key of the text database, not the text; OnExecRelation looks it up with TextOf. Kinds
// other than 25 to 29 share the last key.
const char* RelationActionText(uint32_t kind) {
    switch (kind) {
    case 25:
        return "RELCH_A_SGIFT";
    case 26:
        return "RELCH_A_PGIFT";
    case 27:
        return "RELCH_A_INT";
    case 28:
        return "RELCH_A_WARNING";
    case 29:
        return "RELCH_A_INSULT";
    default:
        return "RELCH_A_EXCO";
    }
}

const char* RelationChangeText(float delta) {
    struct Step {
        float below;
        const char* text;
    };
    // The bounds must stay in ascending order, because the first one above delta wins. A delta of
    // -20 passes -101, -51 and -26 and stops at -11, giving RELCH_DEC_2. Bounds are exclusive: 0
    // counts as the smallest increase, and 101 or more falls through to RELCH_INC_5.
    static constexpr Step kSteps[] = {
        {-101.0f, "RELCH_DEC_5"}, {-51.0f, "RELCH_DEC_4"}, {-26.0f, "RELCH_DEC_3"},
        {-11.0f, "RELCH_DEC_2"},  {0.0f, "RELCH_DEC_1"},   {11.0f, "RELCH_INC_1"},
        {25.0f, "RELCH_INC_2"},   {51.0f, "RELCH_INC_3"},  {101.0f, "RELCH_INC_4"}};
    for (const Step& step : kSteps)
        if (delta < step.below)
            return step.text;
    return "RELCH_INC_5";
}

const char* RelationLevelText(float relation) {
    struct Step {
        float above;
        const char* text;
    };
    // Here the bounds descend, and the first one the relation exceeds wins. A relation of 0 passes
    // 175, 124 and 76 and stops at -74, giving RELCH_R_3; exactly -174 exceeds none and gets
    // RELCH_R_6.
    static constexpr Step kSteps[] = {{175.0f, "RELCH_R_0"},  {124.0f, "RELCH_R_1"},
                                      {76.0f, "RELCH_R_2"},   {-74.0f, "RELCH_R_3"},
                                      {-124.0f, "RELCH_R_4"}, {-174.0f, "RELCH_R_5"}};
    for (const Step& step : kSteps)
        if (relation > step.above)
            return step.text;
    return "RELCH_R_6";
}

int CCountry::OnSetSendDate(COVEvent& event) {
    const uint32_t number = event.Payload().Get(COVSendDateEvent::kValue);
    // The number is used as an index into m_diplomaticDates, so its range is what matters here;
    // whether such a country exists is not asked.
    if (!IsPayloadCountry(number)) {
        DebugPrint("send date: country %u of country %u dropped\n", number, m_number);
        return EVENT_CONSUMED;
    }
    m_diplomaticDates[number] = event.Payload().Get(COVSendDateEvent::kDate);
    return EVENT_CONSUMED;
}

int CCountry::OnSetMaintenance(COVEvent& event) {
    const float land = event.Payload().Get(SetMaintenancePayload::kLand);
    const float naval = event.Payload().Get(SetMaintenancePayload::kNaval);
    // Both figures are checked before either is stored, so a message with one bad figure leaves
    // both settings as they were.
    if (!IsFigureWithin(land, kMaintenanceRange, "maintenance", m_number) ||
        !IsFigureWithin(naval, kMaintenanceRange, "maintenance", m_number))
        return EVENT_CONSUMED;
    m_landMaintenance = land;
    m_navalMaintenance = naval;
    return EVENT_CONSUMED;
}

// Runs on the country that receives the gift and books only its income; nothing is taken from the
// giver here.
int CCountry::OnSendGift(COVEvent& event) {
    const uint32_t giver = event.Payload().Get(GiftPayload::kGiver);
    if (!ExistingOther(*this, giver, "gift"))
        return EVENT_CONSUMED;
    const float amount = event.Payload().Get(GiftPayload::kAmount);
    if (!IsFigureWithin(amount, kMoneyRange, "gift", m_number))
        return EVENT_CONSUMED;
    BookLedgerEntry(INCOME_GIFT, amount);
    // The relation grows by the gift's share of last month's income. A gift of 200 to a country
    // that earned 100 adds 2; if it earned 40, the floor of 50 applies and it adds 4. The floor
    // also keeps an income of zero from being a divisor.
    ChangeRelationMutual(m_number, giver,
                         amount / std::max(m_ledger.lastMonthIncomeTotal, kLeastGiftIncome));
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

int CCountry::OnExecChangeTolerance(COVEvent& event) {
    // Tolerance can be negative, so each value is narrowed to a signed byte before it becomes a
    // float: 253 is read as -3.
    for (uint32_t religion = 0; religion < kReligionCount; ++religion)
        m_religion.tolerance[religion] = static_cast<float>(
            static_cast<int8_t>(event.Payload().Get(SetTolerancePayload::kValues[religion])));
    // Called after the loop, so that it works from the complete new set of tolerances.
    m_religion.SyncCounterReformed();
    return EVENT_CONSUMED;
}

// Called on the borrower, but the offer is kept with the lender, whose OnDeclineLoanMsg later
// looks it up by borrower and amount.
void CCountry::NoteLoanOffer(const COVEvent& event) {
    const COVEventData& payload = event.Payload();
    // The payload is asked for the borrower field first; without it the message is passed over
    // before any other loan field is read.
    if (!payload.Holds(CLoanEvent::kBorrower))
        return;
    CCountry* lender = FindCountryById(payload.Get(CLoanEvent::kLender));
    const uint32_t amount = payload.Get(CLoanEvent::kAmount);
    if (!lender || lender == this ||
        !IsFigureWithin(amount, kPaymentRange, "loan offer", lender->GetNumber()))
        return;
    // The lender's terms: its interest, and the term from today to the day
    // the offer names.
    lender->m_loanOffers.Offered(m_number, amount, payload.Get(CLoanEvent::kInterest),
                                 payload.Get(CLoanEvent::kDate).GetDayCount() -
                                     GetGameDate().GetDayCount());
}

// The notice that the loan was taken changes nothing and tells nobody: the
// loan made of the offer ended it and told the lender (CCountry::OnExecGetLoan),
// once for each loan however many notices come.
int CCountry::OnAcceptLoanMsg(COVEvent&) {
    return EVENT_CONSUMED;
}

// The host gives the offered money back to the lender (kind 5) for every
// machine, when the lender paid it; the others only tell their player.
int CCountry::OnDeclineLoanMsg(COVEvent& event) {
    TellLoanAnswer(*this, event, kNoticeLoanRejected);
    // The offer is settled before the host test, so every machine updates its own record of it.
    // Moving this below the test would leave the offer open on the other machines.
    const bool paid = m_loanOffers.Answered(event.Payload().Get(PairPayload::kFirst),
                                            event.Payload().Get(PairPayload::kSecond));
    if (!IsHost())
        return EVENT_CONSUMED;
    const float amount = static_cast<float>(event.Payload().Get(PairPayload::kSecond));
    // Without a paid offer a refund would create money the lender never gave.
    if (!paid) {
        DebugPrint("declined loan: no paid offer of %g from country %u to %u, nothing back\n",
                   static_cast<double>(amount), m_number, event.Payload().Get(PairPayload::kFirst));
        return EVENT_CONSUMED;
    }
    if (!IsFigureWithin(amount, kMoneyRange, "declined loan", m_number))
        return EVENT_CONSUMED;
    auto refund = std::make_unique<COVDataEvent>(EVT_GAINMONEY, GetId());
    refund->Payload().Set(MoneyPayload::kAmount, amount);
    refund->Payload().Set(MoneyPayload::kKind, uint32_t{INCOME_LOAN});
    ExecuteAndSendEvent(std::move(refund));
    return EVENT_CONSUMED;
}

int CCountry::OnChangePE(COVEvent& event) {
    const float amount = event.Payload().Get(TrackInvestmentPayload::kAmount);
    // The check comes before the conversion to an integer, which drops the fraction: 12.9 advances
    // the track by 12.
    if (IsFigureWithin(amount, kMoneyRange, "infrastructure investment", m_number))
        AdvanceInfraTech(TruncateToInt(amount));
    return EVENT_CONSUMED;
}

int CCountry::OnChangeTE(COVEvent& event) {
    const float amount = event.Payload().Get(TrackInvestmentPayload::kAmount);
    if (IsFigureWithin(amount, kMoneyRange, "trade investment", m_number))
        AdvanceTradeTech(TruncateToInt(amount));
    return EVENT_CONSUMED;
}

int CCountry::OnTradeRestrictions(COVEvent&) {
    // The message carries no target state and flips the flag, so handling it twice restores the
    // old one. OnGoldLost works the same way.
    m_closedTrade = m_closedTrade ? 0 : 1;
    return EVENT_CONSUMED;
}

int CCountry::OnCreateBank(COVEvent&) {
    // Set rather than flipped, as is the stock exchange below, so a repeated message changes
    // nothing.
    m_bank = 1;
    return EVENT_CONSUMED;
}

int CCountry::OnCreateStock(COVEvent&) {
    m_stock = 1;
    return EVENT_CONSUMED;
}

int CCountry::OnGoldLost(COVEvent&) {
    m_goldLost = m_goldLost ? 0 : 1;
    return EVENT_CONSUMED;
}

int CCountry::OnRemoveManufactory(COVEvent& event) {
    const CProvince* province = GetProvince(event.Payload().Get(COVProvinceEvent::kProvince));
    // A missing province and a province without a city both end here with nothing removed.
    if (CCity* city = province ? province->GetCity() : nullptr)
        city->RemoveManufactory();
    return EVENT_CONSUMED;
}

// This country is the one acting and paying, the other receives. Everything is checked before any
// money moves, so a dropped message leaves both ledgers and the relation untouched.
int CCountry::OnExecRelation(COVEvent& event) {
    const auto& payload = event.Payload();
    const uint32_t number = payload.Get(ExecRelationPayload::kOther);
    CCountry* other = ExistingOther(*this, number, "relation");
    if (!other)
        return EVENT_CONSUMED;
    const float delta = payload.Get(ExecRelationPayload::kChange);
    const float amount = payload.Get(ExecRelationPayload::kAmount);
    // The relation itself is held to -200..200 where it is set.
    if (!IsFigureWithin(delta, kAnyFiniteFigure, "relation", m_number) ||
        !IsFigureWithin(amount, kMoneyRange, "relation", m_number))
        return EVENT_CONSUMED;
    // An amount of zero or less moves no money, yet the relation still changes.
    if (amount > 0.0f) {
        SpendMoney(EXPENSE_GIFT, amount);
        other->BookLedgerEntry(INCOME_GIFT, amount);
    }
    ChangeRelationMutual(m_number, number, delta);
    // An amount of -1 or less that passes the range check changes the relation without a notice,
    // while 0 still shows one.
    if (IsLocalHuman() && amount > -1.0f) {
        // Read after the change, so the notice tells the new level. A change of 30 that brings the
        // relation to 80 shows RELCH_INC_3 and RELCH_R_2; with no relation on record the level is
        // that of 0.
        const CRelation* relation = m_diplomacy.GetRelation(number);
        const float value = relation ? relation->GetValue() : 0.0f;
        PostGameMessage4At(kNoticeRelationChange, m_number, other->GetName(),
                           TextOf(RelationActionText(payload.Get(ExecRelationPayload::kKind))),
                           TextOf(RelationChangeText(delta)), other->GetName(),
                           TextOf(RelationLevelText(value)), other->GetCapitalId());
    }
    return EVENT_CONSUMED;
}

int CCountry::OnCreateCot(COVEvent& event) {
    const uint32_t province = event.Payload().Get(CreateCotPayload::kProvince);
    // Province 0 is refused on its own, even if the lookup returns something for it.
    if (!GetProvince(province) || province == 0) {
        DebugPrint("create centre of trade: province %u of country %u dropped\n", province,
                   m_number);
        return EVENT_CONSUMED;
    }
    g_cotCalc.CreateCentreOfTrade(static_cast<int32_t>(province));
    return EVENT_CONSUMED;
}

int CCountry::OnFinishBuildImprovement(COVEvent& event) {
    const uint32_t kind = event.Payload().Get(COVImprovementEvent::kKind);
    const CProvince* province = GetProvince(event.Payload().Get(COVImprovementEvent::kProvince));
    CCity* city = province ? province->GetCity() : nullptr;
    // The kind indexes the city's improvements, so it is bounded here before use; being unsigned,
    // it needs no test for negative values.
    if (!city || kind >= static_cast<uint32_t>(CCity::kImprovementCount)) {
        DebugPrint("finish improvement: kind %u of country %u dropped\n", kind, m_number);
        return EVENT_CONSUMED;
    }
    PlayCountrySound(*this, SOUND_IMPROVEMENT_BUILT);
    city->improvements[kind] = 1;
    // City rights also lower the inflation of the whole country, never below zero: 0.03 becomes
    // 0.02, but 0.004 becomes 0.
    if (kind == CCity::IMPROVEMENT_CITYRIGHTS)
        m_inflation = std::max(m_inflation - kCityRightsInflation, 0.0f);
    return EVENT_CONSUMED;
}

int CCountry::OnExecDestroyTPost(COVEvent& event) {
    CProvince* province = GetProvince(event.Payload().Get(COVProvinceEvent::kProvince));
    if (!province || province->GetNumber() == 0) {
        DebugPrint("destroy trading post: province of country %u dropped\n", m_number);
        return EVENT_CONSUMED;
    }
    // The controller is read before Abandon is called, so the loss of 20 in relations falls on
    // whoever held the province until then. A negative number means there is no controller to
    // offend.
    const int32_t controller = province->GetControllerNumber();
    if (controller >= 0)
        ChangeRelationMutual(m_number, static_cast<uint32_t>(controller),
                             kDestroyedTradingPostRelation);
    province->Abandon();
    return EVENT_CONSUMED;
}
