// The country's monthly update: seventeen steps in a fixed order, from the
// scenario mission's progress to the technology freeze of the Aztecs and
// the Incas. Each step is an operation of its own; OnTimerMonth runs them.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Loan.h"
#include "country/seams/CountryMilitary.h"
#include "country/seams/CountryTick.h"
#include "country/seams/MonthlyUpdate.h"
#include "engine/Config.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

CountryMonthHooks g_countryMonth;

namespace {

constexpr uint32_t kReligionProtestant = 0;
constexpr uint32_t kReligionCatholic = 3;
constexpr uint32_t kReligionSunni = 5;
constexpr uint32_t kReligionShiite = 6;
constexpr uint32_t kReligionPagan = 7;
constexpr uint32_t kAztecs = 65;
constexpr uint32_t kIncas = 66;
constexpr int32_t kMissionKinds = 11;

CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

bool MissionsOptionOn() {
    return g_config && g_config->GetWord(ConfigOffset::kMissions) != 0;
}

// Whether the province is the seat of the centre it trades with.
bool HostsOwnCentre(int32_t id) {
    const CProvince& province = g_provinces[static_cast<size_t>(id)];
    return province.centreOfTrade && province.centreOfTrade->GetProvinceId() == id;
}

// The provinces 1..1472 that are the seats of the centres they trade with,
// ascending. Every centre a province trades with is held by the calculator,
// so its seats are the only candidates: a few dozen instead of the whole
// table, each country each month.
std::vector<int32_t> SeatsOfCentres() {
    std::vector<int32_t> seats;
    seats.reserve(CCotCalc::kSlotCount);
    for (int32_t slot = 0; slot < CCotCalc::kSlotCount; ++slot)
        if (const CCentreOfTrade* centre = g_cotCalc.GetSlot(slot)) {
            const int32_t id = centre->GetProvinceId();
            if (id >= 1 && id <= kLastProvinceId && HostsOwnCentre(id))
                seats.push_back(id);
        }
    std::sort(seats.begin(), seats.end());
    seats.erase(std::unique(seats.begin(), seats.end()), seats.end());
#ifndef NDEBUG
    // A debug build checks the seats against a walk of the whole table.
    std::vector<int32_t> walked;
    for (int32_t id = 1; id <= kLastProvinceId; ++id)
        if (HostsOwnCentre(id))
            walked.push_back(id);
    if (walked != seats) {
        std::fprintf(stderr, "a province trades with a centre the calculator does not hold\n");
        std::abort();
    }
#endif
    return seats;
}

} // namespace

int CCountry::OnTimerMonth(COVEvent& event) {
    MonthMissionProgress();
    MonthReligiousPressure();
    MonthManpowerAndUpkeep();
    MonthEnemyCapitals();
    MonthTax();
    MonthMissions();
    MonthVassalTribute();
    MonthBookTax();
    MonthWarSubsidy();
    MonthTradeIncome();
    MonthReceiversAndLedger(event);
    MonthBudgetAndCities(event);
    MonthAllianceWarmth();
    MonthRankingPlace();
    MonthRequestMissions();
    MonthAllianceAtWar();
    MonthTechnologyFreeze();
    // Capitals move as provinces change hands; the computer player reads
    // how far the others' lie.
    UpdateCapitalDistances();
    // The strength figures that the computer player and the country lists'
    // sums read, from this month's figures.
    ComputeStrengthRatings();
    // The player's screen shows the month's figures and what its country
    // sees now.
    RequestShadingUpdate();
    if (IsLocalHuman() && g_countryTick.refreshScreen)
        g_countryTick.refreshScreen(*this);
    return EVENT_NOT_HANDLED;
}

// 1. The scenario mission's progress for the first two types and type 8.
void CCountry::MonthMissionProgress() {
    if (m_missionType < 2 || m_missionType == 8)
        UpdateMissionProgress(-1);
}

// 2. Unrest spreads the reformation: protestant and catholic countries
// below 0 stability push the two progress values.
void CCountry::MonthReligiousPressure() {
    if (GetStability() >= 0.0)
        return;
    if (m_religion.stateReligion == kReligionProtestant)
        g_globals.AddProgress(0, 0.1f);
    else if (m_religion.stateReligion == kReligionCatholic)
        g_globals.AddProgress(1, 0.08f);
}

// 3. The manpower limit and the timed modifiers' month (the forces' upkeep
// is paid in step 11, out of the month's income).
void CCountry::MonthManpowerAndUpkeep() {
    ComputeManpowerLimit();
    m_modifiers.MonthlyUpdate();
}

// 4. The capital of every enemy becomes known.
void CCountry::MonthEnemyCapitals() {
    // Without a relation at war no country is an enemy: the others need not
    // be looked at.
    const auto& relations = m_diplomacy.relations;
    if (std::none_of(relations.begin(), relations.end(),
                     [](const CRelation& relation) { return relation.atWar != 0; }))
        return;
    for (CCountry* enemy : g_countries) {
        if (!enemy || enemy == this || !m_diplomacy.IsAtWarWith(enemy->GetNumber()))
            continue;
        const CProvince* capital = GetProvince(enemy->m_capital);
        if (!capital || capital->discoveredBy[m_number % kCountrySlots] != 0)
            continue;
        ExecuteEvent(std::make_unique<COVProvinceEvent>(EVT_DISCOVERPROVINCE, GetId(),
                                                        static_cast<uint32_t>(enemy->m_capital)));
    }
}

// 5. The month's tax, less the timed modifier of kind 1.
void CCountry::MonthTax() {
    m_monthTax = ComputeMonthlyTaxIncome() * (1.0f - m_modifiers.GetValue(1));
}

// 6. The local player's choice of a new mission.
void CCountry::MonthMissions() {
    if (IsLocalHuman() && MissionsOptionOn() && g_countryMonth.chooseMission)
        g_countryMonth.chooseMission(*this);
}

// 7. A vassal gives half its tax to its overlord.
void CCountry::MonthVassalTribute() {
    if (!m_diplomacy.IsVassal())
        return;
    m_monthTax *= 0.5f;
    if (CCountry* overlord = CountryOfNumber(m_diplomacy.GetOverlord()))
        overlord->BookLedgerEntry(INCOME_TAX, m_monthTax);
}

// 8. The doubled tax's months run down; the tax is booked.
void CCountry::MonthBookTax() {
    if (m_warTaxMonths > 0)
        --m_warTaxMonths;
    BookLedgerEntry(INCOME_TAX, m_monthTax);
}

// 9. A minor country at war gets a war chest and a man a month.
void CCountry::MonthWarSubsidy() {
    if (!IsAtWar() || m_major)
        return;
    const uint32_t religion = m_religion.stateReligion;
    const int32_t limit = religion == kReligionSunni || religion == kReligionShiite ? 100 : 200;
    if (m_figures.totalIncome < limit)
        BookLedgerEntry(INCOME_TAX,
                        static_cast<float>(limit - m_figures.totalIncome) / 12.0f + 5.0f);
    AddToCappedReserve(1.0f);
}

// 10. Trade and the centres of trade.
void CCountry::MonthTradeIncome() {
    float trade = 0.0f;
    m_ownedProvinces.ForEach([&trade](int32_t id) {
        if (const CProvince* province = GetProvince(id))
            trade += province->GetTradeValueFor();
    });
    BookLedgerEntry(INCOME_EXPORT_DUTIES, trade / 12.0f);
    float centres = 0.0f;
    const int32_t self = static_cast<int32_t>(m_number);
    for (int32_t id : SeatsOfCentres())
        centres += g_provinces[static_cast<size_t>(id)].GetCotValueFor(self);
    BookLedgerEntry(INCOME_HARBOUR_FEES, centres / 12.0f);
}

// 11. The loans and the units hear of the month, the leaders are counted,
// the forces' upkeep is paid out of the month's income (the shortfall from
// the treasury), the ledger's month closes.
void CCountry::MonthReceiversAndLedger(COVEvent& event) {
    // A loan charges its interest and may remind its borrower, whose answer
    // can take or repay loans: each loan still held when its turn comes.
    std::vector<CLoan*> loans;
    for (const std::unique_ptr<CLoan>& loan : m_loans)
        loans.push_back(loan.get());
    for (CLoan* loan : loans) {
        const auto held = std::find_if(
            m_loans.begin(), m_loans.end(),
            [loan](const std::unique_ptr<CLoan>& entry) { return entry.get() == loan; });
        if (held != m_loans.end())
            loan->HandleMessage(event);
    }
    if (const auto unitMessage = g_countryMilitary.unitMessage) {
        std::vector<CUnit*> units;
        m_units.ForEach([&units](CUnit* unit) { units.push_back(unit); });
        const uint64_t taken = m_units.GetChangeStamp();
        for (CUnit* unit : units)
            if (unit && m_units.StillContains(unit, taken) &&
                unitMessage(*unit, event) != EVENT_NOT_HANDLED)
                break;
    }
    CountLeaderKinds();
    PayMonthlyUpkeep();
    m_ledger.CloseMonth();
}

// 12. Research and the budget, inflation, the cities, the pools, the
// relations, the sub-objects, the revolts and collapse and the period base
// (the dynamism).
void CCountry::MonthBudgetAndCities(COVEvent& event) {
    m_monthlyTaxIncome = m_income;
    DistributeMonthlyIncome();
    m_inflation += m_treasuryShare * 0.0008333333f;
    UpdateCities();
    AccrueMonthlyDiplomats();
    AccrueMonthlyColonists();
    AccrueMonthlyMerchants();
    if (g_countryMonth.victoryPointsMonth)
        g_countryMonth.victoryPointsMonth(*this);
    MonthRelationDrift();
    PassToSubObjects(event);
    // The host's revolt check: revolts, nations rising again where rebels
    // hold their lands, and the break-up of a country the rebels hold more
    // of than it keeps with its cities; once the day message is done.
    if (IsHost())
        CheckCollapseWhenTheDayIsDone();
    SetPeriodBase();
}

void CCountry::MonthRelationDrift() {
    const uint32_t self = m_number % kCountrySlots;
    // The four levels, land, naval, trade and infrastructure; the drift
    // changes relations alone, so this country's stay as they are.
    const auto levels = [](const TechBase& tech) {
        return std::array<int32_t, 4>{tech.land.level, tech.naval.level, tech.trade.level,
                                      tech.infra.level};
    };
    const std::array<int32_t, 4> mine = levels(m_technology);
    for (CCountry* other : g_countries) {
        if (!other || other == this)
            continue;
        const uint32_t n = other->GetNumber() % kCountrySlots;
        // Below its starting value the relation does not drift: the other
        // country's figures are read only for a relation that may.
        const CRelation* relation = m_diplomacy.GetRelation(n);
        float drift = 0.0f;
        if (!relation || !(relation->GetValue() < StartingRelationValue(self, n))) {
            if (m_figures.neighbour[n] != 0 || other->m_figures.totalIncome > 200) {
                const std::array<int32_t, 4> theirs = levels(other->m_technology);
                for (size_t i = 0; i < mine.size(); ++i)
                    if (mine[i] > theirs[i])
                        drift -= static_cast<float>(mine[i] - theirs[i]);
                drift /= 12.0f;
            }
            const CProvince* capital = GetProvince(other->m_capital);
            const uint32_t religion = other->m_religion.stateReligion;
            if (capital && capital->discoveredBy[self] != 0 && religion != kReligionPagan)
                drift += m_religion.GetTolerance(religion) * 0.025f;
            drift = std::clamp(drift, -0.25f, 0.05f);
        }
        ChangeRelationMutual(self, n, drift);
    }
}

// 13. The leader of a military alliance warms toward its members.
void CCountry::MonthAllianceWarmth() {
    CAlliance* alliance = FindAlliance(m_diplomacy.GetMilitaryAllianceId());
    if (!alliance || alliance->GetLeader() != static_cast<int32_t>(m_number))
        return;
    const std::vector<uint32_t> participants = alliance->participants;
    for (uint32_t p : participants) {
        CCountry* member = CountryOfNumber(p);
        CRelation* toward = m_diplomacy.GetRelation(p);
        if (!member || member == this || !toward)
            continue;
        const float value = toward->GetValue();
        const float add = value < StartingRelationValue(m_number, p) ? 0.5f : 0.1f;
        if (value < kMaxRelationValue)
            toward->SetValue(value + add);
        if (CRelation* back = member->m_diplomacy.GetRelation(m_number))
            back->SetValue(toward->GetValue());
    }
}

// 14. The ranking place among the existing countries.
void CCountry::MonthRankingPlace() {
    int32_t place = 1;
    for (const CCountry* other : g_countries) {
        if (!other || other == this)
            continue;
        if (g_gameType == 2) {
            place += other->m_rankFigure > m_rankFigure ? 1 : 0;
            place += other->m_rankProgress > m_rankProgress ? 1 : 0;
        } else if (g_gameType == 3) {
            place += other->m_rankProgress > m_rankProgress ? 1 : 0;
        } else {
            place += other->GetRankScore() > GetRankScore() ? 1 : 0;
        }
    }
    m_rankPlace = place;
}

// 15. A major country played by a human asks for a mission of every kind
// it lacks.
void CCountry::MonthRequestMissions() {
    if (!IsHost() || !m_major || IsComputerControlled())
        return;
    if (!g_countryMonth.hasMission || !g_countryMonth.requestNewMission)
        return;
    for (int32_t kind = 0; kind < kMissionKinds; ++kind)
        if (!g_countryMonth.hasMission(*this, kind))
            g_countryMonth.requestNewMission(*this, kind);
}

// 16. At war, the military alliance's monthly work, ten days ahead.
void CCountry::MonthAllianceAtWar() {
    if (!IsAtWar())
        return;
    if (const CAlliance* alliance = FindAlliance(m_diplomacy.GetMilitaryAllianceId()))
        alliance->OnMonth(Today().Plus(CDate(10, 0, 0)));
}

// 17. The Aztecs and the Incas stay without technology outside the fantasy
// setting.
void CCountry::MonthTechnologyFreeze() {
    if (g_fantasyMode || (m_number != kAztecs && m_number != kIncas))
        return;
    m_technology.land.SetLevel(0);
    m_technology.naval.SetLevel(0);
    m_technology.infra.SetLevel(0);
    m_technology.trade.SetLevel(0);
}
