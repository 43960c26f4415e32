/*
 * Plays three forces of the world by overriding a few country event handlers: rebels that merge,
 * march and storm, natives that shrink settlements, and pirates that raise and steer raiding
 * fleets. Control enters through events (control changes, timers, game start, fleet creation); the
 * handlers call the rating and choosing methods and turn the results into orders or messages. They
 * also hand each event on to CCountry, and whether that comes before or after their own work
 * matters. Only the pirates keep state of their own between calls: the next raid date and the last
 * raid zone. Static initialization registers the three classes with the country factory.
 */
#include "ai/CountryVariants.h"

#include <algorithm>
#include <memory>
#include <string>

#include "country/seams/CountryVariants.h"
#include "data/CountryNumbers.h"
#include "data/ScenarioHeader.h"
#include "engine/GameTimer.h"
#include "engine/ObjectId.h"
#include "engine/Random.h"
#include "military/server/GameServer.h"
#include "military/units/LandUnit.h"
#include "military/units/Unit.h"
#include "military/units/UnitList.h"
#include "military/units/UnitPlacement.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/CountryDefinition.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

constexpr int32_t kReferenceLevel = 21;
constexpr uint32_t kEngland = 1;
constexpr uint32_t kFrance = 2;
constexpr uint32_t kHolland = 4;
// Posted when the natives shrink a settlement that survives; the next one is posted when the
// province is abandoned.
constexpr int32_t kNoticeNatives = 115;
constexpr int32_t kNoticeNativesKill = 116;
constexpr uint8_t kReformedEventFlag = 2;
// Unit combat types (UnitCombatType) in which a unit still counts as free:
// a siege in cover or in siege mode.
constexpr int32_t kCoverCombat = 3;
constexpr int32_t kSiegeCombat = 4;

// The sea zones whose raid rating counts double.
constexpr int32_t kRichRaidZones[] = {965,  966,  967,  969,  1009, 1043, 1044, 1045,
                                      1046, 1047, 1048, 1185, 1188, 1325, 1378};

// Falls back to a default date while there is no game timer, so callers need no null check of
// their own.
CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

int32_t ThisYear() {
    return Today().year;
}

bool Exists(uint32_t number) {
    return CountryOfNumber(number) != nullptr;
}

// Whether any unit stands in the province (the first one found ends the
// question).
bool AnyUnitStandingIn(int32_t province) {
    return AnyPlacedUnit(province, [](const CCountry&, const CUnit&) { return true; });
}

// Returns a copy of the pointers, so that callers can disband or move the units without walking
// the live list. Ownership is compared by address: the country passed in must be the very object
// the units point to.
std::vector<CUnit*> UnitsOfIn(const CCountry& country, int32_t province) {
    std::vector<CUnit*> units;
    ForEachUnitIn(province, [&](CUnit& unit) {
        if (unit.GetOwner() == &country)
            units.push_back(&unit);
    });
    return units;
}

// A snapshot for the same reason as UnitsOfIn, here over the country's whole unit list; null
// entries are dropped, so callers may dereference each element.
std::vector<CUnit*> UnitsOf(CCountry& country) {
    std::vector<CUnit*> units;
    country.m_units.ForEach([&units](CUnit* unit) {
        if (unit)
            units.push_back(unit);
    });
    return units;
}

// The unit is not held by a field combat: in none, or in a siege it covers
// or presses.
bool IsFreeOfFieldCombat(const CUnit& unit) {
    if (!unit.IsInCombat())
        return true;
    const int32_t type = UnitCombatType(unit);
    return type == kCoverCombat || type == kSiegeCombat;
}

// Orders the units to the province through a list of their own.
void MoveUnitsTo(const std::vector<CUnit*>& units, int32_t goal) {
    CUnitList list;
    for (CUnit* unit : units)
        list.AddTail(unit);
    list.MoveTo(goal);
    // The list only carries the order. It is emptied before it goes out of scope, and the units
    // stay with their country.
    list.RemoveAll();
}

// Bounds the stored count by the real number of neighbour entries, so that loops and random picks
// below cannot index past them. A negative count becomes 0.
int32_t LeadingNeighbourCount(const CProvince& province) {
    return std::clamp(province.neighbourCount, 0, province.GetNeighbourTotal());
}

// Callers pass differences such as the lowest level minus 1, which can be -1; the floor turns that
// into 0.
void SetTrackLevel(Technology& track, int32_t level) {
    track.SetLevel(std::max(level, 0));
}

// Over the ordinary countries that take part in the reference: the
// smallest (or largest) of their land levels and 21.
int32_t ReferenceLandLevel(bool highest) {
    // Starting from 21 makes it a bound in both directions: the highest is never below 21, the
    // lowest never above. With levels 5 and 12 the results are 21 and 5; with 5 and 30 they are 30
    // and 5.
    int32_t level = kReferenceLevel;
    for (uint32_t number = 0; number < kCountrySlots; ++number) {
        CCountry* country = CountryOfNumber(number);
        if (!country || !IsOrdinaryCountry(number))
            continue;
        // Relies on the order of the religion enum: every state religion numbered after
        // RELIGION_SHIITE is left out unless the fantasy mode is on.
        if (!g_fantasyMode && country->m_religion.stateReligion > RELIGION_SHIITE)
            continue;
        const int32_t own = country->GetLandTech().GetLevel();
        level = highest ? std::max(level, own) : std::min(level, own);
    }
    return level;
}

} // namespace

int32_t GetPirateRaidChance(int32_t year) {
    if (year < 1680)
        return 100;
    if (year < 1730)
        return (1730 - year) * 2;
    // The slope above would reach 0 in 1730; the fixed 1 keeps a raid possible in late years.
    return 1;
}

// The limit peaks in the 17th century. For a base of 10 it is 5 in 1549, 11 in 1550, 22 in 1600, 5
// in 1700 and 2 in 1770. The last two periods have floors of 2 and 1, so a world without shipyards
// still allows some pirates.
int32_t PirateFleetLimitOf(int32_t base, int32_t year) {
    if (year < 1550)
        return base / 2;
    if (year < 1600)
        return base + 1;
    if (year < 1700)
        return 2 * base + 2;
    if (year < 1770)
        return std::max(2, base / 2);
    return std::max(1, base / 4);
}

int32_t GetPirateFleetLimit() {
    int32_t warships = 0;
    int32_t shipyards = 0;
    for (uint32_t number = 0; number < kCountrySlots; ++number) {
        if (CCountry* country = CountryOfNumber(number)) {
            warships += country->GetWarshipCount();
            shipyards += country->m_figures.shipyards;
        }
    }
    // Integer division: 250 warships add 2, and fewer than 100 add nothing. With 20 shipyards the
    // base is then 22, which gives a limit of 46 in 1650.
    return PirateFleetLimitOf(shipyards + warships / 100, ThisYear());
}

int32_t GetHighestReferenceLandLevel() {
    return ReferenceLandLevel(true);
}

int32_t GetLowestReferenceLandLevel() {
    return ReferenceLandLevel(false);
}

bool CanAssaultFortress(CCountry& country, const std::vector<CUnit*>& units) {
    if (units.empty() || country.GetLandTech().GetLevel() < 1)
        return false;
    CUnitList list;
    for (CUnit* unit : units)
        list.AddTail(unit);
    // The list exists just to sum the infantry and is emptied before either return below, so no
    // unit stays linked to it.
    const int32_t infantry = list.TotalInfantry();
    list.RemoveAll();
    if (infantry < 1)
        return false;
    const bool besieging = std::any_of(units.begin(), units.end(), [](const CUnit* unit) {
        return UnitCombatType(*unit) == kSiegeCombat;
    });
    const CUnit& first = *units.front();
    // One besieging unit anywhere in the group is enough for the flag, but the siege, the side and
    // the morale are read from the first unit alone, so the order of the vector matters. With a
    // land morale of 3.0 the first unit needs 1.5.
    return besieging && !first.GetSiegeCombat().IsNull() && first.GetCombatSide() == 1 &&
           first.morale >= GetLandMorale(country) * 0.5f;
}

// ---------------------------------------------------------------------------
// The rebels

int CCountryType4::OnProvChangeControl(COVEvent& event) {
    // The id is checked before the lookup; for 0 or a location that is no province the pointer
    // stays null and only the base handler acts.
    const uint32_t id = event.Payload().Get(COVProvinceEvent::kProvince);
    const CProvince* province = IsProvinceLocation(id) && id != 0 ? GetProvince(id) : nullptr;
    // The disbanding is a request: the host alone asks for it.
    if (province && IsHost() && province->GetOwnerNumber() != province->GetControllerNumber()) {
        for (CUnit* unit : UnitsOfIn(*this, province->GetNumber()))
            SendDisbandUnit(unit->GetId());
    }
    return CCountry::OnProvChangeControl(event);
}

int CCountryType4::OnTimerMonth(COVEvent& event) {
    // The monthly step reuses the after-load hook, which runs MoveRebelArmies. It comes before the
    // levels are set, so an assault is judged by the land level held until now.
    AfterLoad();
    // Keeps the rebels one level behind the weakest reference country: a lowest level of 8 gives
    // 7. The reference never exceeds 21, so the result never exceeds 20.
    SetTrackLevel(GetLandTech(), GetLowestReferenceLandLevel() - 1);
    SetTrackLevel(GetNavalTech(), 0);
    SetTrackLevel(GetInfraTech(), 0);
    SetTrackLevel(GetTradeTech(), 0);
    return CCountry::OnTimerMonth(event);
}

// Tries three sources in turn, each only if the one before found nothing: the lands of the rising
// nation, the neighbours, then the owner's capital. The capital is taken without the ownership
// test, so it may already be in rebel hands.
int32_t CCountryType4::ChooseRebelGoal(const CProvince& province) const {
    int32_t best = 0;
    int32_t bestScore = 0;
    const auto consider = [&](int32_t id, int32_t score) {
        // Strictly greater, from 0: a tie keeps the earlier candidate, and a score of 0 is never
        // chosen.
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    };
    // Unowned provinces and those the rebels already control are no goals. This also rules out the
    // army's own province when the rebels hold it.
    const auto heldByOthers = [this](const CProvince& other) {
        return other.GetOwnerNumber() >= 0 &&
               other.GetControllerNumber() != static_cast<int32_t>(GetNumber());
    };

    // The provinces of a nation no longer in play that rises here.
    const int32_t nation = province.revoltCountry;
    if (nation > 0 && nation < static_cast<int32_t>(kCountrySlots) && !Exists(nation)) {
        if (const CCountryDefinition* record = g_globals.RevoltDefinition(nation)) {
            const auto rate = [&](const CIntList& list, int32_t bonus) {
                // The const_cast is there to call ForEach on a const list; the callback reads the
                // ids and changes nothing in it.
                const_cast<CIntList&>(list).ForEach([&](int32_t id) {
                    const CProvince* listed = GetProvince(id);
                    if (!listed || id == 0 || !heldByOthers(*listed))
                        return;
                    int32_t score = static_cast<int32_t>(listed->GetTotalIncome()) + bonus;
                    // Being adjacent outweighs the list bonus: with an income of 12, a neighbour
                    // from the extra list scores 1512 and a distant province from the minimum list
                    // 1012.
                    if (province.IsNeighbour(id))
                        score += 1000;
                    consider(id, score);
                });
            };
            rate(record->minimum, 1000);
            rate(record->extra, 500);
        }
    }
    if (best == 0) {
        const int32_t leading = LeadingNeighbourCount(province);
        for (int32_t i = 0; i < leading; ++i) {
            const int32_t id = province.neighbours[static_cast<size_t>(i)].id;
            const CProvince* neighbour = GetProvince(id);
            if (!neighbour || id == 0 || !heldByOthers(*neighbour))
                continue;
            // The income is cut to a whole number, so a neighbour of another owner earning less
            // than 1 scores 0 and is passed over, while one of the same owner still gets its 100.
            int32_t score = static_cast<int32_t>(neighbour->GetTotalIncome());
            if (neighbour->GetOwnerNumber() == province.GetOwnerNumber())
                score += 100;
            consider(id, score);
        }
    }
    if (best == 0) {
        if (const CCountry* owner = province.GetOwner())
            best = owner->GetCapitalId();
    }
    return best;
}

void CCountryType4::MoveRebelArmies() {
    if (!IsHost())
        return;
    // The ids are copied first, so that the orders given below cannot disturb the walk over the
    // controlled provinces.
    std::vector<int32_t> provinces;
    m_controlledProvinces.ForEach([&provinces](int32_t id) { provinces.push_back(id); });
    for (const int32_t id : provinces) {
        CProvince* province = id > 0 ? GetProvince(id) : nullptr;
        // Without an owner there is no capital to fall back on.
        if (!province || province->GetOwnerNumber() < 0)
            continue;
        const std::vector<CUnit*> group = UnitsOfIn(*this, id);
        if (group.size() >= 2) {
            const std::vector<const CUnit*> asked(group.begin(), group.end());
            // Merging takes precedence; an assault is considered only for a group that cannot
            // merge, and only while Holland is not in play and the event flag is set.
            if (CanMergeUnits(asked)) {
                std::vector<ObjectId> ids;
                for (const CUnit* unit : group)
                    ids.push_back(unit->GetId());
                SendRequestMerge(ids);
            } else if (province->IsDutchProvince() && g_gameServer &&
                       g_gameServer->GetEventFlag(kReformedEventFlag) && !Exists(kHolland) &&
                       CanAssaultFortress(*this, group)) {
                CUnitList list;
                for (CUnit* unit : group)
                    list.AddTail(unit);
                SendSiegeAssault(list);
                list.RemoveAll();
            }
        } else if (group.size() == 1) {
            const CUnit& unit = *group.front();
            // A lone army leaves only a province the rebels control; elsewhere it stays, as it
            // does while retreating or held in a field combat.
            if (province->GetControllerNumber() != static_cast<int32_t>(GetNumber()) ||
                unit.IsRetreating() || !IsFreeOfFieldCombat(unit))
                continue;
            const int32_t goal = ChooseRebelGoal(*province);
            if (goal > 0 && goal <= kLastProvinceId)
                MoveUnitsTo(group, goal);
        }
    }
}

// ---------------------------------------------------------------------------
// The natives

int CCountryType5::OnGameStarted(COVEvent& event) {
    // The disbanding is a request: the host alone asks for it.
    if (IsHost()) {
        for (CUnit* unit : UnitsOf(*this))
            if (!unit->IsInCombat())
                SendDisbandUnit(unit->GetId());
    }
    return CCountry::OnGameStarted(event);
}

int CCountryType5::OnProvChangeControl(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVProvinceEvent::kProvince);
    CProvince* province = IsProvinceLocation(id) && id != 0 ? GetProvince(id) : nullptr;
    // Read before the base handler runs, because that may install the new controller and the
    // notice below must go to the former one.
    const CCountry* prev = province ? province->GetController() : nullptr;
    CCountry::OnProvChangeControl(event);
    if (province && !CScenario::IsTutorial())
        ReduceSettlement(*province, prev);
    return EVENT_CONSUMED;
}

void CCountryType5::ReduceSettlement(CProvince& province, const CCountry* prev) {
    float size = 0.0f;
    // Each unit adds a fortieth of its size. Units of 4000 in total give 100, and a tolerance of 3
    // makes the loss 300: a city of 1000 falls to 700.
    for (const CUnit* unit : UnitsOfIn(*this, province.GetNumber()))
        size += static_cast<float>(unit->GetSize()) * 0.025f;
    const float loss = static_cast<float>(province.tolerance) * size;
    // The settlement is wiped out only when its province trades with the
    // centre of another province.
    const bool tradesElsewhere = province.IsAssignedToCentreOfTrade() &&
                                 province.centreOfTrade->GetProvinceId() != province.GetNumber();
    int32_t notice = 0;
    if (CCity* city = province.GetCity()) {
        const float v = city->GetPopulation() - loss;
        if (v < 10.0f && tradesElsewhere) {
            province.Abandon();
            notice = kNoticeNativesKill;
        } else {
            // A city that is not abandoned keeps at least 10 people, however large the loss.
            city->SetPopulation(std::max(v, 10.0f));
            notice = kNoticeNatives;
        }
    } else if (CTradingPost* post = province.GetTradingPost()) {
        // A trading post loses a sixtieth of the loss in levels, and the remainder is cut to a
        // whole level: level 4 with a loss of 90 gives 2.5, stored as 2.
        const float v = post->level - loss * (1.0f / 60.0f);
        if (v < 1.0f && tradesElsewhere) {
            province.Abandon();
            notice = kNoticeNativesKill;
        } else {
            post->level = std::min(static_cast<float>(static_cast<int32_t>(v)), 6.0f);
            notice = kNoticeNatives;
        }
    }
    // The settlement changes on every machine that handles the event, but the notice appears only
    // where the former controller is the local human player.
    if (notice != 0 && prev && prev->IsLocalHuman())
        PostGameMessage1At(notice, prev->GetNumber(), "", province.name, province.GetNumber());
}

int CCountryType5::OnTimerMonth(COVEvent& event) {
    const int result = CCountry::OnTimerMonth(event);
    // Set after the base handler, so that any progress it made this month is wiped out again.
    SetTrackLevel(GetLandTech(), 0);
    SetTrackLevel(GetNavalTech(), 0);
    SetTrackLevel(GetInfraTech(), 0);
    SetTrackLevel(GetTradeTech(), 0);
    return result;
}

// ---------------------------------------------------------------------------
// The pirates

int CCountryType6::SetAIPersonalityFile() {
    // Forgets the previous zone, so that the next search does not bar it. The raid step below
    // still applies the unit limit and the yearly chance, so loading does not always bring a
    // fleet.
    lastRaidZone = 0;
    // The raid date is not saved: a loaded game raids at once.
    if (g_scenarioInfo && g_scenarioInfo->saved && IsHost())
        ScheduleRaid();
    return 0;
}

int CCountryType6::OnTimerTickLoop(COVEvent& event) {
    // Rolls and orders are the host's; the others get the fleets and moves.
    if (IsHost() && Today().IsAfter(nextRaidDate)) {
        // Moves the date on first, so this branch runs once per interval and not on every tick;
        // existing fleets get their orders at the same pace.
        ScheduleRaid();
        MovePirateFleets();
    }
    return CCountry::OnTimerTickLoop(event);
}

int CCountryType6::OnTimerMonth(COVEvent& event) {
    // The naval level is derived from land levels here: a highest level of 30 gives 28, and the
    // result is at least 19. It replaces what CatchUpNavalLevel set at the last raid.
    SetTrackLevel(GetNavalTech(), GetHighestReferenceLandLevel() - 2);
    SetTrackLevel(GetLandTech(), 0);
    SetTrackLevel(GetInfraTech(), 0);
    SetTrackLevel(GetTradeTech(), 0);
    return CCountry::OnTimerMonth(event);
}

int32_t CCountryType6::RateRaidZone(const CProvince& zone) const {
    // Only the owned neighbours of a zone where no unit stands count; the
    // score is never below 0 between them, so the others change nothing.
    // Whether a unit stands there is asked at the first owned neighbour: a
    // zone without one, or with a unit, rates 0 without a roll.
    int32_t score = 0;
    bool asked = false;
    const int32_t leading = LeadingNeighbourCount(zone);
    for (int32_t i = 0; i < leading; ++i) {
        const CProvince* neighbour = GetProvince(zone.neighbours[static_cast<size_t>(i)].id);
        if (!neighbour || neighbour->GetOwnerNumber() < 0)
            continue;
        if (!asked) {
            if (AnyUnitStandingIn(zone.GetNumber()))
                return 0;
            asked = true;
        }
        // Charged once for each owned neighbour, so a piracy of 2 costs 16 every time, before that
        // neighbour's wealth is added.
        score -= 8 * zone.piracy;
        const auto income = static_cast<int32_t>(neighbour->GetTotalIncome());
        const CCity* city = neighbour->GetCity();
        const int32_t citySize = city ? city->GetSizeLevel() : 0;
        // Level 0 stands for no city as well. An income of 40 adds 20 without a city, 8 at level 1
        // and 5 at level 3: larger cities attract raids less.
        score += citySize == 0 ? income / 2 : income / (citySize + 4);
        score += static_cast<int32_t>(neighbour->GetTradingPostValue());
        // This factor and the divisions below act on the running total, not just on this
        // neighbour's share, so the order of the neighbours matters: 10 carried over plus 20
        // becomes 90, not 70.
        if (neighbour->GetTradingPost())
            score *= 3;
        if (neighbour->continent == 2)
            score /= 2;
        if (city && city->GetFortress().level >= 1.0f && AnyUnitStandingIn(neighbour->GetNumber()))
            score /= 10;
        score = std::max(score, 0);
    }
    if (score > 0 && std::find(std::begin(kRichRaidZones), std::end(kRichRaidZones),
                               zone.GetNumber()) != std::end(kRichRaidZones))
        score *= 2;
    // The roll runs from 0 to score - 1, so a score of 1 still rates 0 and two calls for the same
    // zone can differ.
    return score > 0 ? GameRand() % score : 0;
}

int32_t CCountryType6::ChooseRaidZone() {
    // The default also stands when it was the last zone raided: the exclusion applies to the
    // search only.
    int32_t best = kDefaultRaidZone;
    int32_t bestScore = 0;
    for (int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* zone = GetProvince(id);
        if (!zone || zone->area != kSeaArea || static_cast<uint32_t>(id) == lastRaidZone)
            continue;
        const int32_t score = RateRaidZone(*zone);
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    lastRaidZone = static_cast<uint32_t>(best);
    return best;
}

void CCountryType6::ScheduleRaid() {
    // The next date is fixed before any early return, so a step that raises no fleet also waits
    // its full interval: 25 to 73 days, with middle values likeliest because two rolls are added.
    nextRaidDate = Today();
    const int32_t first = GameRand() % 25;
    const int32_t second = GameRand() % 25;
    nextRaidDate.AddDays(25 + first + second);

    const int32_t chance = GetPirateRaidChance(ThisYear());
    if (static_cast<int32_t>(m_units.GetCount()) >= GetPirateFleetLimit())
        return;
    if (GameRand() % 100 >= chance)
        return;
    const int32_t zone = ChooseRaidZone();

    const ObjectId fleet = NewObjectId();
    auto create = std::make_unique<COVFleetEvent>(EVT_CREATE_FLEET, GetId());
    COVEventData& payload = create->Payload();
    payload.Set(NewUnitHead::kProvince, static_cast<uint32_t>(zone));
    payload.Set(NewUnitHead::kDate, Today());
    payload.Set(NewUnitHead::kUnit, fleet);
    payload.Set(NewUnitHead::kReady, Today());
    payload.Set(NewUnitHead::kCountry, GetId());
    // 2 to 4 warships, with no galleys or transports.
    payload.Set(COVFleetEvent::kWarships, static_cast<uint32_t>(2 + GameRand() % 3));
    payload.Set(COVFleetEvent::kGalleys, 0u);
    payload.Set(COVFleetEvent::kTransports, 0u);
    PostAndSendEventNow(std::move(create));
}

// The naval level follows the great naval powers as a raid's fleet is
// raised: on every machine, as each carries out the host's message.
int CCountryType6::OnCreateFleet(COVEvent& event) {
    // Done before the base handler, so that the new fleet is created at the level already caught
    // up.
    CatchUpNavalLevel();
    return CCountry::OnCreateFleet(event);
}

void CCountryType6::CatchUpNavalLevel() {
    int32_t naval = GetNavalTech().GetLevel();
    // The first of England, Holland and France that exists decides, even if another is stronger.
    // England at 12 gives 11, France at 12 gives 12; with none of them the present level stays.
    // The level can also fall, but not below 1.
    if (CCountry* england = CountryOfNumber(kEngland))
        naval = england->GetNavalTech().GetLevel() - 1;
    else if (CCountry* holland = CountryOfNumber(kHolland))
        naval = holland->GetNavalTech().GetLevel() - 1;
    else if (CCountry* france = CountryOfNumber(kFrance))
        naval = france->GetNavalTech().GetLevel();
    naval = std::max(naval, 1);
    const int32_t before = GetNavalTech().GetLevel();
    GetNavalTech().SetLevel(naval);
    // Sprites depend on the level, so they are refreshed only when it really changed.
    if (naval != before)
        UpdateUnitSpriteLevels(*this);
}

void CCountryType6::MovePirateFleets() {
    for (CUnit* unit : UnitsOf(*this)) {
        if (unit->IsRetreating() || !IsFreeOfFieldCombat(*unit))
            continue;
        const CProvince* here = GetProvince(unit->GetLocation());
        if (!here || unit->GetLocation() == 0)
            continue;
        const int32_t leading = LeadingNeighbourCount(*here);
        // A province without neighbours offers nowhere to go.
        if (leading == 0)
            continue;
        // Only one random neighbour is tried in each step; if it does not suit, the fleet stays
        // until the next one.
        const int32_t to = here->neighbours[static_cast<size_t>(GameRand() % leading)].id;
        const CProvince* next = GetProvince(to);
        if (!next || to == 0)
            continue;
        const int32_t a = RateRaidZone(*next) + 1;
        // An occupied zone rates 0, so the fleet's own presence normally makes b equal 1 and any
        // positive roll for the neighbour sends it there. Both ratings draw random numbers before
        // the sea test, so reordering these lines changes the random sequence.
        const int32_t b = RateRaidZone(*here) + 1;
        if (next->area == kSeaArea && a > b)
            MoveUnitsTo({unit}, to);
    }
}

// ---------------------------------------------------------------------------
// The factory's variants

namespace {

template <class T> std::unique_ptr<CCountry> MakeVariant(uint32_t number) {
    return std::make_unique<T>(number);
}

// The variable exists to run the registration during static initialization; its value is always
// true.
const bool g_variantsRegistered = [] {
    g_countryVariants.type4 = &MakeVariant<CCountryType4>;
    g_countryVariants.type5 = &MakeVariant<CCountryType5>;
    g_countryVariants.type6 = &MakeVariant<CCountryType6>;
    return true;
}();

} // namespace
