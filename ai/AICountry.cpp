/*
 * Runs a country played by the computer by placing a king beside the ordinary country bookkeeping.
 * Resource gains, new or lost territories and unit changes go to the base class and are also
 * reported to the king. Offers arrive as messages, are checked against their payload, and go to
 * the king's relation agent for the other country, whose yes or no becomes an accept or decline
 * request. Stopping or destroying the AI leaves the king null while the country lives on, so the
 * methods test for it before use. Colony limits, a dated religion change and random monthly points
 * are decided here without the king.
 */
#include "ai/AICountry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ai/AITally.h"
#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/diplomacy/DiplomacyFigures.h"
#include "ai/king/King.h"
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "country/economy/Loan.h"
#include "country/messages/HandlerSupport.h"
#include "country/seams/CountryVariants.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/GameState.h"
#include "engine/Random.h"
#include "military/server/GameServer.h"
#include "military/server/UnitServer.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/Province.h"
#include "world/Scenario.h"
#include "world/Territory.h"

namespace {

// Gives an empty string for a number beyond the slots or for an empty slot, so the debug prints
// can pass on numbers taken straight from a message.
const char* NameOf(uint32_t number) {
    const CCountry* country = number < kCountrySlots ? g_countries[number] : nullptr;
    return country ? country->GetName() : "";
}

// The fallback stands in when no configuration is loaded, which lets callers state their own
// default beside the setting they read.
uint32_t ConfigWord(size_t offset, uint32_t fallback) {
    return g_config ? g_config->GetWord(offset) : fallback;
}

} // namespace

CAICountry::CAICountry(uint32_t number) : CCountry(number) {
    king = new CAIKing(this);
    // The agents live on the host alone: their ids leave the game's alone.
    king->AssignMachineId();
}

// After Release or StopAI the pointer is already null, and deleting null does nothing.
CAICountry::~CAICountry() {
    delete king;
    king = nullptr;
}

// Stricter than testing king alone: a king that exists but is not active gives false. Methods that
// test king directly therefore also run while the king is inactive, which matters when choosing
// between the two.
bool CAICountry::Guarded() const {
    return king && king->IsActive();
}

// Null means there is no king or the king has no agent for that number. The answering methods
// treat it as a refusal, so the other side still gets a reply.
CAIRelationAgent* CAICountry::AgentFor(uint32_t number) const {
    return king ? king->GetRelationAgent(number) : nullptr;
}

// ---------------------------------------------------------------------------
// Lifecycle

int CAICountry::SetAIPersonalityFile() {
    // An active king is not started again, so repeated calls are harmless. The shutdown flag set
    // by DestroyAI keeps a country that is being torn down from starting its AI once more.
    if (king && !king->IsActive() && !aiShutdown && IsGameStarted())
        king->Start();
    return CCountry::SetAIPersonalityFile();
}

void CAICountry::StopAI() {
    if (king) {
        // The member is cleared before Fail runs, so a call that comes back into this country
        // meanwhile finds no king and skips its reports.
        CAIKing* stopping = king;
        king = nullptr;
        stopping->Fail();
    }
    // The units stay with the country after the king is gone, so their agent pointers are cleared
    // to keep them from referring to the stopped AI.
    m_units.ForEach([](CUnit* unit) { unit->SetAIAgent(nullptr); });
}

int CAICountry::DestroyAI() {
    // Set first, and never reset here, so that SetAIPersonalityFile cannot start a king from now
    // on. StopAI leaves this flag as it is. A second call of DestroyAI finds a null king and
    // merely clears the units again.
    aiShutdown = 1;
    delete king;
    king = nullptr;
    m_units.ForEach([](CUnit* unit) {
        unit->aiRejectedBy.clear();
        unit->SetAIAgent(nullptr);
    });
    return 0;
}

// The AI goes first, while m_units is still as the country had it; the base class then releases
// its own part.
void CAICountry::Release() {
    DestroyAI();
    CCountry::Release();
}

// ---------------------------------------------------------------------------
// Reports to the King

void CAICountry::AddToCappedReserve(float amount) {
    // The base class may add less than was asked, so the gain is measured rather than taken from
    // the argument. If 10 is asked and the reserve grows by 3, the king is told of 3.
    const float before = m_manpower;
    CCountry::AddToCappedReserve(amount);
    const float gain = m_manpower - before;
    // A loss or an unchanged reserve is not reported through this path.
    if (Guarded() && gain > 0.0f)
        king->AddManpower(gain);
}

void CAICountry::AddToTreasury(float amount) {
    // Zero leaves before the base call too, so neither the treasury nor the king sees an empty
    // booking.
    if (amount == 0.0f)
        return;
    CCountry::AddToTreasury(amount);
    if (!Guarded())
        return;
    // Unlike the other resources, money is reported in both directions and by the amount asked
    // for. The king receives positive figures: -50 becomes TakeMoney(50), and 50 becomes
    // AddMoney(50).
    if (amount < 0.0f)
        king->TakeMoney(-amount);
    else
        king->AddMoney(amount);
}

void CAICountry::AddMerchants(float amount) {
    // Measured before and after for the same reason as manpower: the king may plan with what
    // really arrived, not with what was requested. Colonists and diplomats below follow the same
    // pattern.
    const float before = m_merchants;
    CCountry::AddMerchants(amount);
    if (Guarded() && m_merchants - before > 0.0f)
        king->AddMerchants(m_merchants - before);
}

void CAICountry::AddColonists(float amount) {
    const float before = m_colonists;
    CCountry::AddColonists(amount);
    if (Guarded() && m_colonists - before > 0.0f)
        king->AddColonists(m_colonists - before);
}

void CAICountry::AddDiplomats(float amount) {
    const float before = m_diplomats;
    CCountry::AddDiplomats(amount);
    if (Guarded() && m_diplomats - before > 0.0f)
        king->AddDiplomats(m_diplomats - before);
}

void CAICountry::DeleteUnit(const ObjectId& id) {
    CCountry::DeleteUnit(id);
    if (!king)
        return;
    // The lookup comes after the base call, and the king is told only if the unit can still be
    // found. The fleet test picks which of the king's two removal calls applies, and an inactive
    // king is told as well.
    if (CUnit* unit = FindUnitById(id)) {
        if (unit->IsFleet())
            king->RemoveFleet(unit);
        else
            king->RemoveArmy(unit);
    }
}

void CAICountry::AddTerritory(CLandTerritory* territory) {
    if (territory && Guarded()) {
        // The king hears of the territory before the base class adds it, so code called from here
        // must not expect the country to list it yet. A null territory skips this block but still
        // reaches the base class.
        king->CreateGeneral(territory);
        king->PostAddOwnerArea();
    }
    CCountry::AddTerritory(territory);
}

void CAICountry::CallAlliesToWar(uint32_t ally, const std::array<uint32_t, 8>& call) {
    const CProvince* capital = GetCapital();
    // State religions numbered 0 to 4 count as Christian here, and higher numbers do not.
    const bool christian = m_religion.stateReligion <= 4;
    // In a normal game a Christian country calls its allies only when its capital lies on
    // continent 2; having no capital also stops the call. Religion 1 with a capital on continent 3
    // sends nothing, while religion 6 sends from anywhere. The tutorial and fantasy mode lift the
    // limit.
    if (!IsTutorialRunning() && !g_fantasyMode && christian &&
        (!capital || capital->continent != 2))
        return;
    ++g_aiTally.callsToArmsSent;
    SendRequestHonorAlliance(ally, call);
}

// The general is removed before the base class takes the territory away, and this happens even
// while the king is inactive.
bool CAICountry::RemoveTerritory(CLandTerritory* territory) {
    if (territory && king)
        king->KillGeneral(territory);
    return CCountry::RemoveTerritory(territory);
}

// ---------------------------------------------------------------------------
// Colonisation limits

bool CAICountry::PassesColonyLimits(int32_t id) const {
    // The id is checked against the province range before the lookup, so an id outside it is
    // refused like a missing province.
    const CProvince* province =
        id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    if (!province)
        return false;
    const auto self = static_cast<int32_t>(GetNumber());
    // True when at least one neighbour belongs to this country. The scan stops at the smaller of
    // the two neighbour counts, so with 5 and 7 it reads entries 0 to 4; missing provinces are
    // skipped.
    auto bordersOwn = [&]() {
        const int32_t leading = std::min(province->neighbourCount, province->GetNeighbourTotal());
        for (int32_t i = 0; i < leading; ++i) {
            const CProvince* next = GetProvince(province->neighbours[static_cast<size_t>(i)].id);
            if (next && next->GetOwnerNumber() == self)
                return true;
        }
        return false;
    };
    if (GetNumber() == 8 && !province->IsInSpanishZone())
        return false;
    if (GetNumber() == 5 && !province->IsInPortugueseZone())
        return false;
    // Country 82 may settle only next to its own land. If another country owns province 357, the
    // relation with that owner must also be at least 100: 99 fails, and so does having no
    // relation. An unowned province 357, or one this country holds itself, adds no condition.
    if (GetNumber() == 82) {
        if (!bordersOwn())
            return false;
        const CProvince* key = GetProvince(357);
        const int32_t owner = key ? key->GetOwnerNumber() : 0;
        if (owner > 0 && owner != self) {
            const CRelation* relation = m_diplomacy.GetRelation(owner);
            if (!relation || relation->GetValue() < 100.0f)
                return false;
        }
    }
    // Until easternHoldings is set, country 7 needs both region 13 and a border with its own land.
    // Once it is set, this rule no longer applies.
    if (GetNumber() == 7) {
        if (!m_figures.easternHoldings && (province->region != 13 || !bordersOwn()))
            return false;
    }
    // This last rule goes by faith, not by country number: Sunni and Shiite countries are kept to
    // continents 3 and 5. It adds to the rules above, so passing one of those does not skip it.
    const uint32_t religion = m_religion.stateReligion;
    if ((religion == RELIGION_SUNNI || religion == RELIGION_SHIITE) && province->continent != 5 &&
        province->continent != 3)
        return false;
    return true;
}

// The limits run first and can only narrow the choice; the base class still has to agree. Trading
// posts below follow the same rule.
bool CAICountry::MayPlaceColonist(int32_t province) const {
    return PassesColonyLimits(province) && CCountry::MayPlaceColonist(province);
}

bool CAICountry::MayPlaceTradingPost(int32_t province) const {
    return PassesColonyLimits(province) && CCountry::MayPlaceTradingPost(province);
}

// ---------------------------------------------------------------------------
// The religion schedule and the mission points

namespace {

// One country's dated change of state religion. The flagged pair replaces religion and year
// together, and a flaggedReligion of -1 makes the row ignore the flag, so its flaggedYear of 0 is
// never used.
struct ReligionStep {
    uint32_t country;
    uint32_t religion;
    int32_t year;
    int32_t flaggedReligion; // -1: the same row with the event flag
    int32_t flaggedYear;
};

// Each country has a single row. The first one gives country 1 religion 0 from 1531, or religion 1
// from 1534 when the event flag is set.
constexpr ReligionStep kReligionSchedule[] = {
    {1, 0, 1531, 1, 1534},  {3, 2, 1536, -1, 0},  {4, 0, 1530, 1, 1566}, {6, 0, 1525, -1, 0},
    {27, 0, 1525, -1, 0},   {56, 0, 1525, -1, 0}, {8, 2, 1535, -1, 0},   {9, 0, 1527, -1, 0},
    {20, 0, 1534, -1, 0},   {21, 0, 1540, -1, 0}, {22, 2, 1530, -1, 0},  {46, 2, 1530, -1, 0},
    {25, 0, 1536, -1, 0},   {26, 2, 1545, -1, 0}, {28, 0, 1526, -1, 0},  {29, 0, 1526, 1, 1536},
    {31, 0, 1524, 1, 1545}, {37, 0, 1539, -1, 0}, {50, 0, 1539, -1, 0},  {49, 0, 1527, 1, 1541},
    {52, 0, 1547, 1, 1560}, {61, 0, 1522, -1, 0}, {83, 0, 1535, -1, 0},
};

// The draw takes a remainder by 11, the length of this table, so the two must change together.
// Repeated values weigh the draw: 5 comes up in three cases of eleven, 50 in one.
constexpr float kMissionPoints[] = {30, 20, 20, 30, 15, 50, 5, 5, 5, 10, 2};

} // namespace

void CAICountry::ApplyHistoricalReligion() {
    const ReligionStep* step = nullptr;
    for (const ReligionStep& row : kReligionSchedule)
        if (row.country == GetNumber())
            step = &row;
    // Countries without a row keep their religion as far as this schedule goes.
    if (!step)
        return;
    uint32_t religion = step->religion;
    int32_t year = step->year;
    if (step->flaggedReligion >= 0 && g_gameServer && g_gameServer->GetEventFlag(2)) {
        religion = static_cast<uint32_t>(step->flaggedReligion);
        year = step->flaggedYear;
    }
    // Once the change has been made, later calls stop here. Until then the year test below accepts
    // any year from the scheduled one on, so a religion that was not yet available is tried again
    // at the next call.
    if (religion == m_religion.stateReligion)
        return;
    // The year's message runs on every machine, the computer player on the
    // host alone: the request waits until the message is done, as it does
    // on the other machines, which receive the change after the day. Carried
    // out within it, the change would come before the year's close on the
    // host and after it elsewhere (the new faith's gift in different years'
    // ledgers).
    if (CScenario::GetGameDate().year >= year && IsReligionAvailable(religion))
        PostChangeReligion(religion);
}

void CAICountry::AddMonthlyMissionPoints() {
    // Without a configuration the missions setting counts as 1, so the points stay on; a stored 0
    // turns them off.
    if (!m_major || ConfigWord(ConfigOffset::kMissions, 1) == 0)
        return;
    const int32_t roll = GameRand() % 1000;
    const auto difficulty = static_cast<int32_t>(ConfigWord(ConfigOffset::kDifficulty, 2));
    const auto aggressiveness = static_cast<int32_t>(ConfigWord(ConfigOffset::kAggressiveness, 1));
    // The roll lies between 0 and 999. With the defaults the limit is 2 / 2 + 1 + 2 = 4, so rolls
    // 0 to 3 win, or 4 months in 1000. The division is in whole numbers, so difficulty 3 gives the
    // same limit as 2.
    if (roll >= difficulty / 2 + aggressiveness + 2)
        return;
    // The computer player runs on the host alone: the points go to every
    // machine as a message, so that all of them keep the same base points.
    // The host too adds them once the month's message is done, as the other
    // machines do when the message reaches them: the victory points are a
    // sum of floats, whose last digit follows the order of the additions.
    auto points = std::make_unique<COVDataEvent>(EVT_UNNAMED_314, GetId());
    points->Payload().Set(BaseVictoryPointsPayload::kKind, 6u);
    // A second random number is drawn here, and only after a winning roll. The table holds whole
    // numbers, so truncation leaves its values as they are.
    points->Payload().Set(BaseVictoryPointsPayload::kAmount,
                          std::trunc(kMissionPoints[GameRand() % 11]));
    PostAndSendEventNow(std::move(points));
}

int CAICountry::OnTimerMonth(COVEvent& event) {
    AddMonthlyMissionPoints();
    return CCountry::OnTimerMonth(event);
}

void CAICountry::YearlyAndBankruptcyHook() {
    if (king)
        ApplyHistoricalReligion();
}

// ---------------------------------------------------------------------------
// Answers to offers

int CAICountry::OnUnhandledMessage(COVEvent& event) {
    // Answering does not consume the message: after the switch, handled and unhandled types alike
    // go on to the base class, whose result is returned.
    switch (event.GetType()) {
    case EVT_ASKEXTENDLOAN:
        AnswerLoanExtension(event);
        break;
    case EVT_OFFERLOAN:
        AnswerLoanOffer(event);
        break;
    case EVT_EXEC_OFFER_ANNEXATION:
        AnswerAnnexation(event);
        break;
    case EVT_INVITE_TO_WARPACT:
        AnswerWarPact(event);
        break;
    case EVT_ASK_SHARE_EXPLORATION:
        AnswerShareExploration(event);
        break;
    default:
        break;
    }
    return CCountry::OnUnhandledMessage(event);
}

void CAICountry::AnswerLoanExtension(COVEvent& event) {
    if (!Guarded() || !event.Payload().Holds(CLoanEvent::kBorrower))
        return;
    const ObjectId loanId = event.Payload().Get(CLoanEvent::kLoan);
    const CLoan* loan = nullptr;
    for (const std::unique_ptr<CLoan>& held : m_loans)
        if (held && held->GetId() == loanId)
            loan = held.get();
    // The loan is no longer among this country's loans, so there is no record to read from. The
    // payment request is built from the message's own figures instead.
    if (!loan) {
        SendPayLoan(loanId, event.Payload().Get(CLoanEvent::kLender),
                    event.Payload().Get(CLoanEvent::kAmount),
                    event.Payload().Get(CLoanEvent::kInterest),
                    event.Payload().Get(CLoanEvent::kDate));
        return;
    }
    // The amount is raised to at least 0 before it becomes unsigned, since a negative number would
    // turn into a huge one.
    const auto amount = static_cast<uint32_t>(std::max(loan->amount, 0));
    const auto rate = static_cast<uint32_t>(loan->interest);
    // The loan is repaid whenever the treasury covers it. With 200 in hand a loan of 150 is paid;
    // with 100 in hand it is extended if a bank gave it and cancelled if a country did.
    if (static_cast<float>(loan->amount) <= m_treasury)
        SendPayLoan(loanId, loan->lender, amount, rate, loan->expiryDate);
    else if (loan->IsBankLoan())
        SendExtendLoan(loanId, loan->lender, amount, rate, loan->expiryDate);
    else
        SendCancelLoan(loanId, loan->lender, amount, rate, loan->expiryDate);
}

void CAICountry::AnswerLoanOffer(COVEvent& event) {
    if (!Guarded() || !event.Payload().Holds(CLoanEvent::kBorrower))
        return;
    const ObjectId lender = event.Payload().Get(CLoanEvent::kLender);
    const uint32_t amount = event.Payload().Get(CLoanEvent::kAmount);
    const uint32_t interest = event.Payload().Get(CLoanEvent::kInterest);
    CAIRelationAgent* agent = AgentFor(lender.number);
    if (agent &&
        agent->AnswerLoanRequest(static_cast<int32_t>(amount), static_cast<int32_t>(interest))) {
        DebugPrint("%s accepts an offerloan from %s\n", GetName(), NameOf(lender.number));
        const CDate expiry = event.Payload().Get(CLoanEvent::kDate);
        // The message carries an expiry date, while the acceptance takes the time left, counted
        // from the current game date.
        SendAcceptLoan(lender.number, amount, interest, expiry.Minus(CScenario::GetGameDate()));
    } else {
        DebugPrint("%s declines an offerloan from %s\n", GetName(), NameOf(lender.number));
        SendDeclineLoan(lender, amount);
    }
}

void CAICountry::AnswerAnnexation(COVEvent& event) {
    if (!Guarded() || !event.Payload().Holds(COVAnnexationEvent::kCountry))
        return;
    const uint32_t other = event.Payload().Get(COVAnnexationEvent::kCountry);
    // The number comes from the message, so it is checked against the slots before it is used to
    // find an agent. A number out of range gets no answer at all.
    if (other >= kCountrySlots)
        return;
    CAIRelationAgent* agent = AgentFor(other);
    if (agent && agent->AnswerAnnexationOffer()) {
        DebugPrint("%s accepts an annexation from %s\n", GetName(), NameOf(other));
        // The acceptance hands this country to the other one, which deletes
        // it: the request waits for the scheduler's next pass, so that this
        // country is not deleted while its own handler runs.
        PostRequestNow(std::make_unique<COVAnnexationEvent>(
            EVT_REQ_SET_ANNEXATION, g_diplomacyRequestsId, other, GetNumber()));
    } else {
        DebugPrint("%s declines an annexation from %s\n", GetName(), NameOf(other));
        SendDeclineAnnexation(other);
    }
}

void CAICountry::AnswerWarPact(COVEvent& event) {
    if (!Guarded() || !event.Payload().Holds(COVWarPactEvent::kCountry))
        return;
    const uint32_t inviting = event.Payload().Get(COVWarPactEvent::kCountry);
    if (inviting >= kCountrySlots)
        return;
    CAIRelationAgent* agent = AgentFor(inviting);
    // The two values from the invitation go back unchanged, with this country's number placed
    // third.
    if (agent && agent->AnswerWarPact())
        SendMergeWar(inviting, {event.Payload().Get(COVWarPactEvent::kFirst),
                                event.Payload().Get(COVWarPactEvent::kSecond), GetNumber(), 0, 0});
    else
        SendDeclineWarPact(inviting);
}

void CAICountry::AnswerShareExploration(COVEvent& event) {
    if (!event.Payload().Holds(ExplorationPayload::kCountry))
        return;
    const uint32_t other = event.Payload().Get(ExplorationPayload::kCountry);
    if (other >= kCountrySlots)
        return;
    CAIRelationAgent* agent = AgentFor(other);
    // King is tested here and not at the top, so a country whose AI has stopped still sends a
    // refusal and does not leave the other side waiting.
    if (king && agent && agent->AnswerShareExploration())
        SendAcceptShareExploration(other);
    else
        SendDeclineShareExploration(other);
}

int CAICountry::OnOfferPeace(COVEvent& event) {
    // The base class handles the offer first, and its result is what every path below returns; the
    // reply to the other country goes out separately.
    const int answer = CCountry::OnOfferPeace(event);
    if (!Guarded() || !event.Payload().Holds(COVPeaceEvent::kCountry))
        return answer;
    const ObjectId offerId = event.Payload().Get(COVPeaceEvent::kOffer);
    const uint32_t other = event.Payload().Get(COVPeaceEvent::kCountry);
    if (other >= kCountrySlots)
        return answer;
    CPeaceOffer* offer = nullptr;
    for (const std::unique_ptr<CPeaceOffer>& held : g_peaceOffers)
        if (held && held->id == offerId)
            offer = held.get();
    // An offer no longer in the list cannot be judged, so it is declined by the id the message
    // gave.
    if (!offer) {
        SendDeclinePeace(other, offerId);
        return answer;
    }
    // An offer that counts as acceptable is taken at once, without asking the agent, which
    // therefore cannot refuse it.
    if (offer->IsAcceptable()) {
        DebugPrint("%s accepts peace(forced) with %s\n", GetName(), NameOf(other));
        SendAcceptPeace(other, offerId);
        return answer;
    }
    CAIRelationAgent* agent = AgentFor(other);
    if (agent && agent->AnswerPeaceOffer(offerId)) {
        DebugPrint("%s accepts peace with %s\n", GetName(), NameOf(other));
        SendAcceptPeace(other, offerId);
    } else {
        DebugPrint("%s declines peace with %s\n", GetName(), NameOf(other));
        SendDeclinePeace(other, offerId);
    }
    return answer;
}

int CAICountry::OnExecInviteAlliance(COVEvent& event) {
    // Here the reply is sent before the base class handles the event, the reverse of the peace
    // offer. If the king is inactive or the payload is short, no reply goes out and the base class
    // still runs.
    if (Guarded() && event.Payload().Holds(COVAllianceEvent::kExtraCountry)) {
        const uint32_t first = event.Payload().Get(COVAllianceEvent::kFirst);
        const uint32_t second = event.Payload().Get(COVAllianceEvent::kSecond);
        const uint32_t other = event.Payload().Get(COVAllianceEvent::kExtraCountry);
        // The alliance goes by its number alone; the country that offers or
        // asks stands beside it.
        const CAlliance* alliance = handlers::FindAllianceByNumber(first);
        // The empty id is just a filler: both branches below require the alliance to exist before
        // they pass the id to the agent.
        const ObjectId allianceId = alliance ? alliance->id : ObjectId();
        CAIRelationAgent* agent = other < kCountrySlots ? AgentFor(other) : nullptr;
        if (event.GetType() == EVT_EXEC_ASKJOIN_ALLIANCE) {
            if (agent && alliance && agent->AnswerJoinRequest(allianceId)) {
                DebugPrint("%s allows %s to join\n", GetName(), NameOf(other));
                SendAcceptAllianceJoin(first, second);
            } else {
                DebugPrint("%s disallows %s to join\n", GetName(), NameOf(other));
                SendDeclineAllianceJoin(first, second);
            }
        } else {
            // Refusal is the starting point, so a missing agent, a missing alliance or a type
            // other than 1, 2 and 4 ends in a decline.
            bool accept = false;
            if (agent && alliance) {
                if (alliance->type == 1)
                    accept = agent->AnswerRoyalMarriageOffer();
                else if (alliance->type == 2)
                    accept = agent->AnswerVassalizationOffer(allianceId);
                else if (alliance->type == 4)
                    accept = agent->AnswerMilitaryAllianceOffer(allianceId);
            }
            if (accept) {
                DebugPrint("%s accepts alliance with %s\n", GetName(), NameOf(other));
                SendAcceptAllianceOffer(first, second);
            } else {
                DebugPrint("%s declines alliance with %s\n", GetName(), NameOf(other));
                SendDeclineAllianceOffer(first, second);
            }
        }
    }
    return CCountry::OnExecInviteAlliance(event);
}

int CAICountry::OnRequestHonorAlliance(COVEvent& event) {
    const int answer = CCountry::OnRequestHonorAlliance(event);
    if (!Guarded() || !event.Payload().Holds(HonorAlliancePayload::kValues))
        return answer;
    // All eight words are kept because the reply sends them back whole, whichever way the decision
    // falls.
    std::array<uint32_t, 8> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = event.Payload().Get(HonorAlliancePayload::kValues[i]);
    // The war's id at +32, the alliance's at +40, the calling country at +52.
    const ObjectId war(static_cast<uint16_t>(values[2] & 0xFFFF), values[3]);
    // An id fills two words: the low sixteen bits of the first and the whole of the second. The
    // mask drops the upper half, so 0x00030005 gives 5.
    const ObjectId alliance(static_cast<uint16_t>(values[4] & 0xFFFF), values[5]);
    const uint32_t caller = values[7];
    CAIRelationAgent* agent = caller < kCountrySlots ? AgentFor(caller) : nullptr;
    // A caller beyond the slots or without an agent counts as a refusal and is tallied as
    // dishonoured, so each call that gets this far raises exactly one of the two counters.
    if (agent && agent->AnswerCallToArms(alliance, war)) {
        DebugPrint("%s honors an alliance with %s\n", GetName(), NameOf(caller));
        ++g_aiTally.callsToArmsHonoured;
        SendHonorAlliance(values);
    } else {
        DebugPrint("%s dishonors an alliance with %s\n", GetName(), NameOf(caller));
        ++g_aiTally.callsToArmsDishonoured;
        SendDishonorAlliance(values);
    }
    return answer;
}

int CAICountry::OnSwitchAllegiance(COVEvent& event) {
    const int answer = CCountry::OnSwitchAllegiance(event);
    if (!king || !event.Payload().Holds(SwitchAllegiancePayload::kUnit))
        return answer;
    CUnit* unit = FindUnitById(event.Payload().Get(SwitchAllegiancePayload::kUnit));
    // The owner is checked after the base class has handled the switch, so the king is offered
    // just those units that belong to this country at that point.
    if (unit && unit->GetOwner() == this) {
        if (unit->IsFleet())
            king->OfferFleet(unit);
        else
            king->OfferArmy(unit);
    }
    return answer;
}

// ---------------------------------------------------------------------------
// The factory's computer variant

namespace {

std::unique_ptr<CCountry> MakeComputerCountry(uint32_t number) {
    return std::make_unique<CAICountry>(number);
}

// The lambda runs while the program's globals are being initialised and hands the country factory
// its computer variant. The bool exists to give that assignment a place to run, so removing it as
// unused would leave the variant unset from here.
const bool g_registered = [] {
    g_countryVariants.computer = &MakeComputerCountry;
    return true;
}();

} // namespace
