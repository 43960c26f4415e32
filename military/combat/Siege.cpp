/*
 * Runs a siege as a land combat between field armies and a garrison raised for the occasion. The
 * host decides and rolls, then puts each outcome in an event. HandleMessage applies it on every
 * machine, so the counters stay alike. OnMade needs the siege's id, because the garrison event is
 * addressed to it and ends in CreateGarrison. After that OnPhase calls SiegeStep, whose event
 * reaches OnSiegeResult. The shortages, breaches and penalties kept there change GetSiegeModifier
 * and so weigh on the next roll. Mode changes also travel as events and decide which phases are
 * queued. At start-up the file installs the hooks that answer questions about sieges.
 */
#include "military/combat/Siege.h"

#include <algorithm>

#include "country/core/Country.h"
#include "country/seams/CountryMilitary.h"
#include "engine/CriticalError.h"
#include "engine/GameState.h"
#include "engine/Random.h"
#include "military/combat/CombatTables.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Province.h"

namespace {

// The siege's guns: one of the wall shots (33 to 35), then one of the
// volleys (30 to 32), once after each month's roll.
constexpr PatternStep kSiegeSteps[] = {
    {0, 3, {33, 34, 35}, 160, 0, 3},
    {0, 3, {30, 31, 32}, 160, 0, 3},
    {kPatternEnd, 0, {}, 0, 0, 0},
};

constexpr float kAttackerAttritionStep = 0.05f;
constexpr float kSupplyPenaltyStep = 0.3f;
constexpr int32_t kSurrenderTotal = 14;
constexpr float kCityDamageFloor = 5000.0f;

// The best siege value among the leaders of the side's units (0 without).
int32_t BestSiegeValue(const CCombatSide& side) {
    // Starting from 0 also sets a floor: a side whose leaders all have negative values still
    // counts as 0.
    int32_t best = 0;
    for (CUnit* unit : side.UnitsInOrder())
        if (const CLeader* leader = unit->GetBestSiegeLeader())
            best = std::max(best, leader->siege);
    return best;
}

} // namespace

// ---------------------------------------------------------------------------
// The besiegers

CSiegeCombat* CSiegeAttackerSide::Siege() const {
    return combat ? combat->GetSiege() : nullptr;
}

// The assault codes are written after the base call so that they are the ones that stand. An
// opponent that is no land side is looked up as group 0, and without loaded tables the codes are
// left as the base call leaves them.
void CSiegeAttackerSide::SetOpponent(CCombatSide& opponent) {
    CLandCombatSide::SetOpponent(opponent);
    auto* other = dynamic_cast<CLandCombatSide*>(&opponent);
    const int32_t otherGroup = other ? other->LandGroup() : 0;
    if (g_combatTables) {
        fireCode = g_combatTables->Code(CODES_ASSAULT_FIRE, LandGroup(), otherGroup);
        shockCode = g_combatTables->Code(CODES_ASSAULT_SHOCK, LandGroup(), otherGroup);
    }
}

// Units that are not land units fail the cast and add nothing, here and in the shock sum below.
float CSiegeAttackerSide::GetFireStrength() const {
    float sum = 0.0f;
    for (CUnit* unit : UnitsInOrder())
        if (auto* army = dynamic_cast<CLandUnit*>(unit))
            sum += army->GetInfantryArtilleryFire();
    return sum;
}

float CSiegeAttackerSide::GetShockStrength() const {
    float sum = 0.0f;
    for (CUnit* unit : UnitsInOrder())
        if (auto* army = dynamic_cast<CLandUnit*>(unit))
            sum += army->GetInfantryArtilleryShock();
    return sum;
}

// The walls count in full or not at all. With a base modifier of 2 and a level 4 fortress the
// result is -2, and the first breach brings it back to 2; further breaches change nothing here.
// The shock modifier follows the same rule.
int32_t CSiegeAttackerSide::GetFireModifier() const {
    const CSiegeCombat* siege = Siege();
    const int32_t walls = siege && siege->breaches == 0 ? siege->fortressLevel : 0;
    return CLandCombatSide::GetFireModifier() - walls;
}

int32_t CSiegeAttackerSide::GetShockModifier() const {
    const CSiegeCombat* siege = Siege();
    const int32_t walls = siege && siege->breaches == 0 ? siege->fortressLevel : 0;
    return CLandCombatSide::GetShockModifier() - walls;
}

// Reads the values UpdateSiegeValues stored last, so it is only as fresh as that call. The
// artillery rating can be -1, which lets the sum go below zero.
int32_t CSiegeAttackerSide::GetSiegeValue() const {
    const CSiegeCombat* siege = Siege();
    return siege ? siege->attackerSkill + siege->artilleryRating : 0;
}

// A side without a commander counts as the province's controller when countries are compared.
// Gaining a leader of the controller's own country therefore recomputes nothing.
void CSiegeAttackerSide::SetCommander(CLeader* leader) {
    const CCombatSide* opponent = GetOpponent();
    if (!leader && commander && !finished && opponent && opponent->finished) {
        PutCommander(nullptr);
        return;
    }
    if (!combat) {
        CCombatSide::SetCommander(leader);
        return;
    }
    CProvince& province = combat->GetProvince();
    CCountry* controller = province.GetController();
    // The old country has to be read before the base call replaces the commander. The supply
    // updates come after it, so that they work with the new one.
    CCountry* before = commander ? commander->GetCountry() : controller;
    CCountry* after = leader ? leader->GetCountry() : controller;
    CCombatSide::SetCommander(leader);
    // The besieger decides whether supply passes the city.
    if (before != after) {
        if (before)
            province.UpdateSupply(*before);
        if (after)
            province.UpdateSupply(*after);
    }
}

// The siege test comes before the cover test because its bar is higher. Against level 3, 15000 men
// fall back to a siege, 8000 to cover, and 7000 pass both tests and really retreat. Outside an
// assault the retreat is immediate, whatever the size.
void CSiegeAttackerSide::RequestRetreat(int32_t province) {
    if (!IsHost() || !combat)
        return;
    if (CSiegeCombat* siege = Siege(); siege && siege->GetType() == kCombatSiegeAssault) {
        if (siege->CanBesiege()) {
            siege->RequestModeChange(kCombatSiegeSiege);
            return;
        }
        if (siege->CanCover()) {
            siege->RequestModeChange(kCombatSiegeCover);
            return;
        }
    }
    CCombatSide::RequestRetreat(province);
    // Comes after the base retreat, so that it only meets the units the retreat has left on the
    // side.
    DestroyAllUnits();
}

// ---------------------------------------------------------------------------
// The garrison

CSiegeDefenderSide::CSiegeDefenderSide(CProvince& province)
    : CLandCombatSide(false), m_province(&province) {}

// Defined here because the header only forward-declares CLandUnit, and the unique_ptr needs the
// complete type to delete the garrison.
CSiegeDefenderSide::~CSiegeDefenderSide() = default;

CSiegeCombat* CSiegeDefenderSide::Siege() const {
    return combat ? combat->GetSiege() : nullptr;
}

CCity* CSiegeDefenderSide::GetCity() const {
    return m_province->GetCity();
}

// Does not call the base version: the garrison gets neither a terrain modifier nor cavalry
// superiority, and one table serves for both fire and shock. Without tables both codes become
// kNoLossCode.
void CSiegeDefenderSide::SetOpponent(CCombatSide& opponent) {
    terrainModifier = 0;
    cavalrySuperiority = 0;
    auto* other = dynamic_cast<CLandCombatSide*>(&opponent);
    const int32_t otherGroup = other ? other->LandGroup() : 0;
    if (g_combatTables) {
        fireCode = g_combatTables->Code(CODES_ASSAULT_DEFENDER, LandGroup(), otherGroup);
        shockCode = fireCode;
    } else {
        fireCode = shockCode = kNoLossCode;
    }
}

// The supply penalty is cut to a whole number, so 0.9 costs nothing and 1.2 costs 1. With terrain
// 2, penalty 1.2, shortage 3, fortress 4 and skill 1 the value is 2 - 1 - 3 + 4 + 1 = 3.
int32_t CSiegeDefenderSide::GetSiegeValue() const {
    const CSiegeCombat* siege = Siege();
    if (!siege)
        return 0;
    return siege->terrainBonus - static_cast<int32_t>(siege->supplyPenalty) - siege->shortage +
           siege->fortressLevel + siege->defenderSkill;
}

int32_t CSiegeDefenderSide::GetFortLevel() const {
    const CCity* city = GetCity();
    return city ? static_cast<int32_t>(city->GetFortress().level) : 0;
}

// Runs from the event with the unit id and leader id the host chose, so all machines build the
// same unit under the same id. The checks come before any change: a refused message leaves the
// city and the side as they were.
void CSiegeDefenderSide::CreateGarrison(const COVEvent& event) {
    const auto& payload = event.Payload();
    const std::string name = combat ? combat->GetName() : "Siegecombat";
    CCountry* country = m_province->GetController();
    const ObjectId id = payload.Get(CreateFortressUnitPayload::kUnit);
    if (m_garrison || !country || id.IsNull() || FindObjectById(id)) {
        CombatTrace("%s: no garrison made (one stands, no controller or the id is taken)\n",
                    name.c_str());
        return;
    }
    if (CCity* city = GetCity(); city && combat)
        city->SetSiege(combat->GetId());
    auto unit = std::make_unique<CLandUnit>(country);
    unit->SetId(id);
    unit->SetLocation(m_province->GetNumber());
    // Strength slot 2 takes the infantry, 1 the cavalry and 0 the artillery. Negative numbers in
    // the message count as 0.
    unit->SetStrength(
        2, static_cast<float>(std::max(0, payload.Get(CreateFortressUnitPayload::kInfantry))));
    unit->SetStrength(
        1, static_cast<float>(std::max(0, payload.Get(CreateFortressUnitPayload::kCavalry))));
    unit->SetStrength(
        0, static_cast<float>(std::max(0, payload.Get(CreateFortressUnitPayload::kArtillery))));
    unit->morale = country->GetLandMorale();
    unit->Refresh();
    if (CLeader* leader = FindLeaderById(payload.Get(CreateFortressUnitPayload::kLeader)))
        unit->AttachLeader(leader);
    unit->SetOwner(country);
    unit->garrison = true;
    // The side must own the unit before the combat hears of it, since joining recomputes the siege
    // values and GetGarrison and RemoveIfPresent look at m_garrison.
    m_garrison = std::move(unit);
    if (combat)
        combat->OnUnitJoined(m_garrison.get(), false);
}

// The side's unit list and commander are cleared first, so that neither refers to the garrison
// once it is freed. A second call finds no garrison and stops at the check.
void CSiegeDefenderSide::DestroyGarrison() {
    m_units.RemoveAll();
    PutCommander(nullptr);
    if (!m_garrison)
        return;
    // The leader stays with the leader registry that keeps it.
    if (CLeader* leader = m_garrison->GetCommander();
        leader && leader->GetUnit() == m_garrison.get())
        m_garrison->DetachLeader(leader->GetId());
    m_garrison->dying = true;
    m_garrison.reset();
}

// Answers false for any unit other than the garrison. The trace has to come before
// DestroyGarrison, which frees the very unit it names.
bool CSiegeDefenderSide::RemoveIfPresent(CUnit* unit) {
    if (!unit || !m_garrison || unit != m_garrison.get())
        return false;
    if (combat)
        CombatTrace("%s: Found unit #%d (%s)! Removed it.\n", combat->GetName().c_str(),
                    static_cast<int>(unit->GetId().number), unit->GetName().Bytes().c_str());
    DestroyGarrison();
    finished = true;
    return true;
}

void CSiegeDefenderSide::OnInit() {
    if (m_garrison)
        ReplaceCommander(m_garrison->GetCommander());
}

// The city's mark is cleared only if it still names this combat, so the mark of another siege is
// left in place. This must precede nothing but the garrison's end: the combat's id is needed for
// the comparison.
void CSiegeDefenderSide::OnCombatEnded() {
    if (CCity* city = GetCity(); city && combat && city->GetSiegeId() == combat->GetId())
        city->ClearSiege();
    DestroyGarrison();
}

// The city suffers only when both sides have a commander's country and the two are religious
// enemies. The amount is a tenth of the besiegers' size: 20000 men ask for a loss of 2000 people,
// which DamageCity may still reduce.
void CSiegeDefenderSide::RetreatNow() {
    if (!IsHost())
        return;
    if (combat)
        CombatTrace("%s: The fortress troop retreats!\n", combat->GetName().c_str());
    DamageFortress(1.0f);
    const CCombatSide* opponent = GetOpponent();
    if (commanderCountry && opponent && opponent->commanderCountry &&
        commanderCountry->IsReligiousEnemyOf(*opponent->commanderCountry)) {
        const CSiegeCombat* siege = Siege();
        DamageCity(siege ? static_cast<float>(siege->AttackerSize()) * 0.1f : 0.0f);
    }
    finished = true;
}

// Residues 0 to 79 do nothing, so about one call in five does damage. The number is drawn before
// the level is checked, so the host uses up one draw on each call even without a fortress.
void CSiegeDefenderSide::DamageFortress(float amount) {
    if (!IsHost())
        return;
    const int32_t roll = GameRand();
    const int32_t level = GetFortLevel();
    if (roll % 100 <= 79 || level <= 0)
        return;
    // Keeps the level from falling below 1. An amount of 1 takes level 3 to 2 and level 2 to 1; at
    // level 1 the amount becomes 0 and no event is sent.
    if (static_cast<float>(level) - amount <= 1.0f)
        amount = static_cast<float>(level - 1);
    if (!(amount > 0.0f))
        return;
    auto event = std::make_unique<COVDataEvent>(EVT_FORTRESS_DAMAGE, m_province->GetId());
    event->Payload().Set(ProvinceAmountPayload::kAmount, amount);
    ExecuteAndSendEvent(std::move(event));
}

void CSiegeDefenderSide::DamageCity(float amount) {
    const CCity* city = GetCity();
    if (!IsHost() || !city || !(city->GetPopulation() > kCityDamageFloor) || !(amount > 0.0f))
        return;
    // Trims the loss to what lies above the floor: with 5300 people, a loss of 1000 becomes 300. A
    // city at or below 5000 was already turned away.
    amount = std::min(amount, city->GetPopulation() - kCityDamageFloor);
    auto event = std::make_unique<COVDataEvent>(EVT_CITY_DAMAGE, m_province->GetId());
    event->Payload().Set(ProvinceAmountPayload::kAmount, amount);
    ExecuteAndSendEvent(std::move(event));
}

void CSiegeDefenderSide::SufferLosses(CUnit& unit, float share) {
    unit.ApplyLosses(share, LOSS_BATTLE);
}

// ---------------------------------------------------------------------------
// The siege

CSiegeCombat::CSiegeCombat(CProvince& province, int32_t mode)
    : CLandCombat(province, IsSiegeCombatKind(mode) ? mode : kCombatSiegeCover,
                  std::make_unique<CSiegeAttackerSide>(),
                  std::make_unique<CSiegeDefenderSide>(province)) {
    // Any terrain other than 0 gives the garrison the same bonus of 2. The fortress level set next
    // is only a first value, which UpdateSiegeValues reads again from the city.
    terrainBonus = province.terrain != 0 ? 2 : 0;
    fortressLevel = Garrison().GetFortLevel();
    const MapPoint at = province.unitPosition;
    m_siegePattern = std::make_unique<CSoundPattern>(kSiegeSteps, 4, static_cast<uint32_t>(at.x),
                                                     static_cast<uint32_t>(at.y));
}

CSiegeCombat::~CSiegeCombat() {
    // The player was handed a plain pointer to the pattern, so it has to let go before the
    // unique_ptr frees it.
    g_patternPlayer.Remove(m_siegePattern.get());
}

namespace {

// The garrison a siege made now is raised with; null: the fortress's own.
const GarrisonStrength* g_keptGarrison = nullptr;

// The full garrison of the city's fortress for the country.
GarrisonStrength FullGarrison(const CCity& city, const CCountry& country) {
    // The level is cut to a whole number first. Level 4 in a large city gives 20000 infantry and
    // 40 artillery; in any other city 10000 and 20. Cavalry stays 0, and so does artillery if the
    // country may not raise it.
    const int32_t size = static_cast<int32_t>(city.GetFortress().level);
    GarrisonStrength men;
    men.infantry = size * 5000;
    men.artillery = country.MayRaiseArtillery() ? size * 10 : 0;
    if (!city.IsLargeCity()) {
        men.infantry /= 2;
        men.artillery /= 2;
    }
    return men;
}

} // namespace

// Keeps the address and not a copy, so the men must outlive this object.
CKeptGarrison::CKeptGarrison(const GarrisonStrength& men) {
    g_keptGarrison = &men;
}

// Clears the pointer instead of restoring an earlier one, so two of these must not be nested.
CKeptGarrison::~CKeptGarrison() {
    g_keptGarrison = nullptr;
}

void CSiegeCombat::OnMade() {
    if (IsHost()) {
        CCity* city = Garrison().GetCity();
        CCountry* country = GetProvince().GetController();
        if (city && country) {
            // The host alone picks the leader and the unit id and sends both in the event; if each
            // machine made its own, the garrisons would differ.
            const ObjectId leader =
                CreateRandomLeader(country->GetNumber(), g_nullId, LEADER_GENERAL);
            const ObjectId unit = NewObjectId();
            const GarrisonStrength men =
                g_keptGarrison ? *g_keptGarrison : FullGarrison(*city, *country);
            auto event = std::make_unique<COVDataEvent>(EVT_CREATE_FORTRESS_UNIT, GetId());
            event->Payload().Set(CreateFortressUnitPayload::kSiege, GetId());
            event->Payload().Set(CreateFortressUnitPayload::kUnit, unit);
            event->Payload().Set(CreateFortressUnitPayload::kLeader, leader);
            event->Payload().Set(CreateFortressUnitPayload::kInfantry, men.infantry);
            event->Payload().Set(CreateFortressUnitPayload::kCavalry, men.cavalry);
            event->Payload().Set(CreateFortressUnitPayload::kArtillery, men.artillery);
            ExecuteAndSendEvent(std::move(event));
        } else {
            CombatTrace("%s: no city or no controller to garrison\n", GetName().c_str());
        }
    }
    if (g_combatAI.siegeStarted)
        g_combatAI.siegeStarted(*this);
}

// The const_cast is there to reach the side's unit list, which is only read. CanCover and
// CanBesiege add the sizes up afresh on each call, so a loss or departure shows at once.
int32_t CSiegeCombat::AttackerSize() const {
    int32_t size = 0;
    for (CUnit* unit : const_cast<CSiegeCombat*>(this)->Attackers().UnitsInOrder())
        size += unit->GetSize();
    return size;
}

// Positive favours the besiegers. Skill 2 and rating 3 against a garrison value of 3 give 5 - 3 =
// 2, which is added to the monthly roll.
int32_t CSiegeCombat::GetSiegeModifier() const {
    auto* self = const_cast<CSiegeCombat*>(this);
    return self->Attackers().GetSiegeValue() - self->Defenders().GetSiegeValue();
}

void CSiegeCombat::SetCapitalFlag() {
    const CCity* city = Garrison().GetCity();
    decisive = city && city->IsCapital();
}

// The fortress level is refreshed before the guns are rated, because the thresholds scale with it.
// At level 4, 120 guns rate 3, 80 rate 1, 79 rate 0 and none rates -1; there is no rating of 2.
void CSiegeCombat::UpdateSiegeValues() {
    attackerSkill = BestSiegeValue(Attackers());
    fortressLevel = Garrison().GetFortLevel();
    const int32_t artillery = Attackers().GetUnits().TotalArtillery();
    if (artillery >= 30 * fortressLevel)
        artilleryRating = 3;
    else if (artillery >= 20 * fortressLevel)
        artilleryRating = 1;
    else if (artillery >= 1)
        artilleryRating = 0;
    else
        artilleryRating = -1;
    defenderSkill = BestSiegeValue(Defenders());
}

// The mode is not compared with the current one, so asking for the same mode again runs its entry
// steps again. Callers that care, such as StartAssault, check first.
void CSiegeCombat::RequestModeChange(int32_t mode) {
    if (!IsHost())
        return;
    const ObjectId id = GetId();
    ExecuteAndSendEvent(std::make_unique<COVCombatEvent>(
        EVT_SIEGE_CHANGEMODE, id, static_cast<uint32_t>(mode), id, GetGameDate()));
}

void CSiegeCombat::StartAssault() {
    if (GetType() != kCombatSiegeAssault)
        RequestModeChange(kCombatSiegeAssault);
}

// Takes out all phases queued for this siege, whatever their date. Since a phase queues its
// successor, a leftover one would start a second chain beside the new one.
void CSiegeCombat::RemoveQueuedPhases() {
    if (IsHost())
        g_scheduler.RemoveEvents(EVT_COMBAT_PHASE, GetId(), [](COVEvent*) { return true; });
}

void CSiegeCombat::OnModeChange(int32_t mode) {
    if (!IsSiegeCombatKind(mode)) {
        CombatTrace("%s: no siege mode %d, ignored\n", GetName().c_str(), static_cast<int>(mode));
        return;
    }
    const int32_t previous = GetType();
    // The kind is set before the steps below because ScheduleNextPhase and OnPhase act on the
    // current kind. The old one is kept in previous, as entering a siege differs by where it comes
    // from.
    SetKind(mode);
    const std::string text = GetName();
    const char* name = text.c_str();
    switch (mode) {
    case kCombatSiegeCover:
        if (previous == kCombatSiegeSiege)
            CombatTrace("%s: Don't have enough strength to besiege!\n", name);
        // Nothing is queued in its place, so cover stays without phases until another mode is
        // requested.
        RemoveQueuedPhases();
        CombatTrace("%s: The city is covered!\n", name);
        break;
    case kCombatSiegeSiege:
        CombatTrace("%s: The siege starts!\n", name);
        // Back from an assault, the garrison regains morale twice and the queue is left alone. A
        // phase still waiting there is then handled as a siege roll, since OnPhase goes by the
        // current kind and not by the one in the event.
        if (previous == kCombatSiegeAssault) {
            if (CLandUnit* garrison = Garrison().GetGarrison()) {
                garrison->RegainMorale();
                garrison->RegainMorale();
            }
            RemoveBattleSounds();
        } else if (IsHost()) {
            RemoveQueuedPhases();
            // The base version is named on purpose: the override would put the first roll a month
            // away.
            CCombat::ScheduleNextPhase(); // the first roll comes tomorrow
        }
        break;
    default:
        CombatTrace("%s: The assault begins!\n", name);
        Attackers().RefreshMorale();
        Defenders().RefreshMorale();
        Init();
        if (IsHost()) {
            // The monthly roll must go before the assault's own phase is queued; otherwise it
            // would later run as an extra day of assault.
            RemoveQueuedPhases();
            ScheduleNextPhase();
        }
        break;
    }
}

// The values are refreshed first, because CanBesiege relies on the fortress level. With level 2, a
// covering force that grows from 8000 to 10000 turns the cover into a siege. A joining garrison
// never does so.
void CSiegeCombat::OnUnitJoined(CUnit* unit, bool attackerFlag) {
    CCombat::OnUnitJoined(unit, attackerFlag);
    UpdateSiegeValues();
    if (IsHost() && unit && attackerFlag && GetType() == kCombatSiegeCover && CanBesiege())
        RequestModeChange(kCombatSiegeSiege);
}

bool CSiegeCombat::OnUnitLeft(CUnit* unit) {
    // The garrison is gone once it has left: the unit is not touched again.
    const bool held = CCombat::OnUnitLeft(unit);
    // The values are refreshed only while both sides still have units; once one is empty they keep
    // their last state.
    if (held && !Attackers().GetUnits().IsEmpty() && !Defenders().GetUnits().IsEmpty())
        UpdateSiegeValues();
    return held;
}

// True means a request to join was made. An army for which AllFight holds against both sides, or
// fails against the garrison, is turned down.
bool CSiegeCombat::AssignUnit(CUnit& unit) {
    if (!unit.IsArmy())
        return false;
    if (AllFight(Defenders(), unit) && !AllFight(Attackers(), unit)) {
        RequestJoinAttackers(&unit);
        return true;
    }
    return false;
}

// UpdateSiegeValues has to run before CanCover, which compares the besiegers with the fortress
// level. If they are too few, the host makes them retreat and ends the combat, while the other
// machines just return.
void CSiegeCombat::OnStarted() {
    started = true;
    CombatTrace("%s: Combat started!\n", GetName().c_str());
    Init();
    UpdateSiegeValues();
    if (!CanCover()) {
        CombatTrace("%s: Can't cover!\n", GetName().c_str());
        if (IsHost()) {
            Besiegers().RequestRetreat(0);
            End();
        }
        return;
    }
    NoticeSiege();
    // A siege read back goes on in its mode; a new one waits in cover.
    if (resumed && IsHost()) {
        // Queued phases are cleared first so that only one chain runs. For a siege resumed in
        // cover, ScheduleNextPhase then adds nothing.
        RemoveQueuedPhases();
        ScheduleNextPhase();
    }
    resumed = false;
}

void CSiegeCombat::NoticeSiege() {
    if (!IsGameRunning())
        return;
    // The besieger is looked for first, and its notice returns, so a machine shows one notice at
    // most.
    if (CCountry* besieging = LocalPlayerOn(Besiegers())) {
        PostGameMessage1At(kNoticeSiegeWeBesiege, besieging->GetNumber(), GetProvince().name,
                           GetProvince().name, GetProvinceId());
        return;
    }
    CCountry* controller = GetProvince().GetController();
    if (controller && controller->IsLocalHuman()) {
        const std::string enemy = CommanderCountryName(Besiegers());
        PostGameMessage2At(kNoticeSiegeTheyBesiege, controller->GetNumber(), enemy, enemy,
                           GetProvince().name, GetProvinceId());
    }
}

void CSiegeCombat::ScheduleNextPhase() {
    if (GetType() == kCombatSiegeAssault) {
        CCombat::ScheduleNextPhase();
        return;
    }
    if (GetType() != kCombatSiegeSiege)
        return;
    // The date goes into the event as well as into the queue, so the phase carries the day it is
    // due.
    CDate due = GetGameDate();
    due.AddMonths(1);
    const ObjectId id = GetId();
    PostEventAt(std::make_unique<COVCombatEvent>(EVT_COMBAT_PHASE, id,
                                                 static_cast<uint32_t>(GetType()), id, due),
                due);
}

void CSiegeCombat::OnPhase() {
    // A besieger fights elsewhere too: the siege waits a phase. Its sides'
    // morale stays as every machine holds it (the other combat's losses
    // carry the units' morale into it everywhere, RefreshOtherSieges): the
    // phase runs on the host alone, and a morale taken here would be the
    // host's alone until the next roll.
    if (Attackers().HasUnitInTwoCombats()) {
        // How long the siege waits depends on its mode: a day in an assault, a month in a siege.
        ScheduleNextPhase();
        return;
    }
    if (GetType() == kCombatSiegeAssault) {
        CCombat::OnPhase();
        return;
    }
    if (GetType() != kCombatSiegeSiege)
        return;
    Attackers().RefreshMorale();
    Defenders().RefreshMorale();
    SiegeStep();
    // Tested after the step, because the events it runs can finish a side. In an assault the base
    // phase is left to deal with the end itself.
    if (IsOver())
        End();
}

void CSiegeCombat::SiegeStep() {
    if (!IsHost())
        return;
    // Gives 1 to 10. The roll takes effect inside ExecuteAndSendEvent, so the checks after it
    // already see the month's losses and a surrender.
    const int32_t roll = GameRand() % 10 + 1;
    auto event = std::make_unique<COVDataEvent>(EVT_SIEGE_RESULT, GetId());
    event->Payload().Set(SiegeResultPayload::kSiege, GetId());
    event->Payload().Set(SiegeResultPayload::kRoll, roll);
    event->Payload().Set(SiegeResultPayload::kValue, -100000);
    ExecuteAndSendEvent(std::move(event));
    if (IsOver())
        return;
    // The lower bar is tested first: a force that cannot even cover has to leave, while one that
    // merely cannot besiege drops to cover. At level 2, 4000 men retreat, 6000 cover and 10000
    // queue the next roll.
    if (!CanCover()) {
        CombatTrace("%s: Can't cover!\n", GetName().c_str());
        Besiegers().RequestRetreat(0);
    } else if (!CanBesiege()) {
        RequestModeChange(kCombatSiegeCover);
    } else {
        CombatTrace("%s: The siege continues...\n", GetName().c_str());
        ScheduleNextPhase();
    }
}

void CSiegeCombat::OnSiegeResult(int32_t roll) {
    const std::string name = GetName();
    if (roll < 1 || roll > 10) {
        CombatTrace("%s: a siege roll of %d is no roll, ignored\n", name.c_str(),
                    static_cast<int>(roll));
        return;
    }
    // The sound is this machine's alone: it changes nothing of the world.
    if (LocalPlayerOn(Attackers()) || LocalPlayerOn(Defenders())) {
        m_siegePattern->Restart();
        g_patternPlayer.Add(m_siegePattern.get());
    }
    // Every machine takes the sides' morale from their units, as the host
    // did before it rolled, so that the saved sieges agree.
    Attackers().RefreshMorale();
    Defenders().RefreshMorale();
    // Leaders, guns and fortress may have changed since last month, so the values are renewed
    // before the modifier is taken.
    UpdateSiegeValues();
    // A roll of 8 with a modifier of 2 makes 10, a water shortage. That adds 3 to the shortage and
    // lowers the garrison's value by as much, so the next modifier is 5 if nothing else changes.
    // As a roll is at most 10, surrender needs a modifier of 4 or more.
    const int32_t total = roll + GetSiegeModifier();
    CSiegeDefenderSide& garrison = Garrison();
    if (total <= 2) {
        CombatTrace("%s: Attrition!\n", name.c_str());
        Attackers().attrition += kAttackerAttritionStep;
    } else if (total <= 4) {
        // the walls hold, the besiegers hold
    } else if (total <= 7) {
        CombatTrace("%s: Food shortage!\n", name.c_str());
        shortage += 1;
        garrison.attrition += 0.01f;
    } else if (total <= 10) {
        CombatTrace("%s: Water shortage!\n", name.c_str());
        shortage += 3;
        garrison.attrition += 0.03f;
    } else if (total <= 12) {
        CombatTrace("%s: Breach!\n", name.c_str());
        // Besides making later rolls easier through the shortage, the first breach ends the wall
        // penalty on the besiegers' fire and shock in an assault.
        breaches += 1;
        shortage += 2;
    } else if (total < kSurrenderTotal) {
        CombatTrace("%s: Defender suffer from dessertation!\n", name.c_str());
        garrison.attrition += 0.1f;
    } else {
        CombatTrace("%s: Defender surrenders!\n", name.c_str());
        // The host alone asks for the retreat. The return skips the wasting and the penalties
        // below.
        if (IsHost())
            garrison.RequestRetreat(0);
        return;
    }
    // The garrison wastes away with the side's attrition; every machine
    // takes the same loss. A garrison with no men left is gone.
    if (total >= 5) {
        if (CLandUnit* unit = garrison.GetGarrison()) {
            // Attrition adds up and is not reset here, so the same result costs more each time.
            // Starting from 0, two food shortages and a water shortage bring it to 0.05, which
            // passes a loss of 200 for a garrison of size 4000. A breach adds no attrition but
            // still inflicts the loss.
            unit->ApplyLosses(static_cast<float>(unit->GetSize()) * garrison.attrition,
                              LOSS_ATTRITION);
            if (!(unit->GetTotalStrength() > 0.0f)) {
                CombatTrace("%s: Unit #%d (%s) is killed in action!\n", name.c_str(),
                            static_cast<int>(unit->GetId().number),
                            unit->GetName().Bytes().c_str());
                // This may free the garrison, so unit must not be used after it.
                OnUnitLeft(unit);
            }
        }
    }
    if (fortressLevel <= 0 || GetProvince().blockaded) {
        // The step builds up slowly because GetSiegeValue drops the fraction: 0.3, 0.6 and 0.9
        // cost nothing, and the fourth month's 1.2 costs the first point.
        supplyPenalty += kSupplyPenaltyStep;
    } else {
        supplyPenalty -= kSupplyPenaltyStep;
        // Catches both a negative result and the small rest that repeated float steps can leave,
        // so a recovered supply ends at exactly 0.
        if (supplyPenalty < 0.01f)
            supplyPenalty = 0.0f;
    }
    // The cap is applied after the month's addition: 7 plus a water shortage of 3 ends as 8, not
    // 10.
    shortage = std::min(shortage, kSiegeMaxShortage);
    // Needed again because the losses and the lifted or added penalties change what the next
    // reader sees, such as the hooks below.
    UpdateSiegeValues();
}

// Messages that arrive after the siege has ended are dropped. The three siege events return
// EVENT_NOT_HANDLED even when they were acted on, and they do not reach the base handler.
int CSiegeCombat::HandleMessage(COVEvent& event) {
    switch (event.GetType()) {
    case EVT_SIEGE_CHANGEMODE:
        if (!ended)
            OnModeChange(static_cast<int32_t>(event.Payload().Get(COVCombatEvent::kCombatType)));
        return EVENT_NOT_HANDLED;
    case EVT_SIEGE_RESULT:
        if (!ended) {
            OnSiegeResult(event.Payload().Get(SiegeResultPayload::kRoll));
            UpdateWarDates();
        }
        return EVENT_NOT_HANDLED;
    case EVT_CREATE_FORTRESS_UNIT:
        if (!ended)
            Garrison().CreateGarrison(event);
        return EVENT_NOT_HANDLED;
    default:
        return CCombat::HandleMessage(event);
    }
}

// ---------------------------------------------------------------------------
// What the lower layers ask of sieges

namespace {

// Null for a null id, an id no combat has, and a combat that is no siege, so callers need a single
// check.
CSiegeCombat* SiegeOf(const ObjectId& id) {
    CCombat* combat = id.IsNull() ? nullptr : FindCombatById(id);
    return combat ? combat->GetSiege() : nullptr;
}

// The flag exists to run this lambda during static initialization, which fills the hooks before
// they are needed in play. Code in other static initializers cannot count on them being set.
const bool g_registered = [] {
    // On false, out is left untouched. The count is the number of breaches, and the progress is
    // the siege modifier, which can be negative.
    g_citySiege.stateOf = [](CIdObject& object, CitySiegeState& out) {
        auto* combat = dynamic_cast<CCombat*>(&object);
        CSiegeCombat* siege = combat ? combat->GetSiege() : nullptr;
        if (!siege)
            return false;
        out.hasCommander = siege->Attackers().commander != nullptr;
        out.mode = siege->GetType();
        out.count = siege->breaches;
        out.progress = siege->GetSiegeModifier();
        return true;
    };
    // Gives -1 as soon as one link is missing: the city, its siege, the besiegers' commander or
    // the commander's country.
    g_provinceControl.siegeCommanderCountry = [](const CProvince& province) -> int32_t {
        const CCity* city = province.GetCity();
        CSiegeCombat* siege = city ? SiegeOf(city->GetSiegeId()) : nullptr;
        const CLeader* commander = siege ? siege->Attackers().commander : nullptr;
        const CCountry* country = commander ? commander->GetCountry() : nullptr;
        return country ? static_cast<int32_t>(country->GetNumber()) : -1;
    };
    // A unit besieges when its combat (the field battle first) is a siege
    // in siege mode.
    g_countryMilitary.unitSiegeCombat = [](const CUnit& unit, uint32_t& combatType,
                                           ObjectId& combat) {
        // The siege is looked up only when the unit has no other combat, so a besieger drawn into
        // a field battle does not count as besieging. The two outputs are written only when the
        // answer is true.
        const ObjectId id = unit.GetCombat().IsNull() ? unit.GetSiegeCombat() : unit.GetCombat();
        CSiegeCombat* siege = SiegeOf(id);
        if (!siege || siege->GetType() != kCombatSiegeSiege)
            return false;
        combatType = static_cast<uint32_t>(siege->GetType());
        combat = id;
        return true;
    };
    return true;
}();

} // namespace
