/*
 * Runs a fleet's life: saving and loading it, carrying armies, moving between sea zones and ports,
 * wearing down at sea, and paying, fighting and retreating. The three strengths (warships,
 * galleys, transports) are fractions that attrition can eat into, while most rules count a
 * part-lost ship as whole through Ceil. The cargo list and each army's carrier link mirror one
 * another and are changed together in LoadArmy, UnloadArmy and the destructor. SetProvince ties
 * movement to the rest: it stamps the port date that GetMonthsAtSea counts from, takes the cargo
 * along, and lands it at the end of a way into a port.
 */
#include "military/units/NavalUnit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "country/core/Country.h"
#include "country/messages/PayloadChecks.h"
#include "data/DataTree.h"
#include "data/DateBlock.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/Saturate.h"
#include "engine/TextDatabase.h"
#include "military/server/UnitServer.h"
#include "military/units/Leader.h"
#include "net/EventTypes.h"
#include "net/Session.h"
#include "world/City.h"
#include "world/Province.h"

namespace {

// Where the figure of an army aboard goes: off the map.
constexpr int32_t kOffMap = -100;

// Without a game timer this gives a default date, so callers need no check of their own.
CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

// Rounds up to whole ships: 4.1 gives 5 and 4.0 stays 4. Zero, a negative figure or a NaN gives 0,
// because none of them passes the test above zero.
int32_t Ceil(float value) {
    return value > 0.0f ? static_cast<int32_t>(std::ceil(value)) : 0;
}

// The fortress fleets lie in.
bool HasFortress(const CProvince& province) {
    return province.HasHarbourFortress();
}

// Either mark is enough: the province's own coastal flag, or a coastal sea zone set for it.
bool IsCoastal(const CProvince& province) {
    return province.coastal != 0 || province.coastalSeaZone != 0;
}

// The inner seas where galleys are at home.
constexpr int32_t kGalleySeas[] = {40, 43, 44};

const char* OwnerName(const CUnit& unit) {
    const CCountry* owner = unit.GetOwner();
    return owner ? owner->GetTag().c_str() : "";
}

} // namespace

// Needs no fleet, only ship counts, which are used as given and not rounded up as in GetPower. The
// morale is that of the technology row, not one a fleet has at the moment.
float EstimateFleetPower(CCountry& country, float warships, float galleys) {
    // The morale and the ships' fire and shock all stand in the naval
    // level's row: it is looked up once.
    const CTechRow& row = country.GetNavalTech().CurrentRow();
    return row.morale * (warships * (row.warshipFire + row.warshipShock) +
                         galleys * (row.galleyFire + row.galleyShock));
}

// --------------------------------------------------------------- CNavalUnit

CNavalUnit::~CNavalUnit() {
    // The cargo list does not own the armies, so they outlive the fleet in their owner's unit
    // list. Their carrier links must be cleared here, or they would point at a destroyed fleet.
    m_cargo.ForEach([](CLandUnit* army) { army->m_carrier = nullptr; });
    NoteFiguresChanged();
}

void CNavalUnit::SaveEntries(CSaveWriter& out) const {
    SaveCommonEntries(out);
    out.Field(KW_WARSHIPS).Float(m_strength[0]);
    out.Field(KW_GALLEYS).Float(m_strength[1]);
    out.Field(KW_TRANSPORTS).Float(m_strength[2]);
    if (GetMonthsAtSea() > 0)
        SaveDate(out.Field(KW_PORT), portDate);
    CLinkedList<CLandUnit>::CListPosition position = nullptr;
    // Nodes marked as removed can still be met on a walk of the list, so they are skipped here and
    // in the other cargo walks.
    for (m_cargo.GetHeadPosition(position); position; CLinkedList<CLandUnit>::MoveNext(position))
        if (!position->removed && position->item)
            position->item->SaveBlock(out.Field(KW_LANDUNIT));
}

// True means the key belongs to a fleet, even when its value was unusable and nothing was stored;
// false means the key is not one of the fleet's own. The three ship keys only choose an index here
// and share the store after the switch.
bool CNavalUnit::ReadOwnField(CFieldReader& in) {
    const Token& value = in.value;
    size_t index = 0;
    switch (in.key.code) {
    case KW_WARSHIPS:
        index = 0;
        break;
    case KW_GALLEYS:
        index = 1;
        break;
    case KW_TRANSPORTS:
        index = 2;
        break;
    case KW_PORT:
        if (value.code == TOKEN_OPEN_BRACE)
            portDate.Read(in);
        return true;
    case KW_LANDUNIT: {
        if (value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("No left curly");
            return true;
        }
        CCountry* owner = GetOwner();
        // The army is read even when the fleet has no owner, so that its block is consumed and the
        // reader stands behind it. Until an owner takes it, the smart pointer frees it on the
        // early return.
        auto army = std::make_unique<CLandUnit>(owner);
        army->SetOwner(owner);
        army->SetIdleState();
        army->Read(in);
        // The owner's unit list owns its armies; an army without a country
        // has nobody to keep it.
        if (!owner)
            return true;
        // From here the owner's unit list keeps the army; the fleet's cargo list only refers to
        // it.
        CLandUnit* aboard = army.release();
        owner->AddUnit(aboard);
        LoadArmy(aboard);
        // Comes after Read, so that the totals are added to with the army's figures from the file.
        aboard->AddToOwnerTotals();
        return true;
    }
    default:
        return false;
    }
    // A value that is not a number leaves the strength as it was.
    if (value.code == TOKEN_NUMBER) {
        m_strength[index] = HoldFileFigure(TokenToFloat(value.text), kStrengthRange, in);
        NoteFiguresChanged();
    }
    return true;
}

// Keeps an army in one cargo list at most, and in that list once: an army already aboard this
// fleet is left alone. The space is not checked here; a caller that cares asks CanCarry first.
void CNavalUnit::LoadArmy(CLandUnit* army) {
    if (!army || army->m_carrier == this)
        return;
    // The old fleet has to let go before the link is overwritten, since UnloadArmy refuses an army
    // whose carrier is not that fleet.
    if (army->m_carrier)
        army->m_carrier->UnloadArmy(army);
    m_cargo.AddTail(army);
    army->m_carrier = this;
    NoteFiguresChanged();
    // Aboard, the army's figure leaves the map.
    army->SetFigurePosition(kOffMap, kOffMap);
}

// Undoes only the list entry and the carrier link. It does not itself set the army's location or
// bring its figure back from the off-map place LoadArmy gave it.
bool CNavalUnit::UnloadArmy(CLandUnit* army) {
    if (!army || army->m_carrier != this)
        return false;
    m_cargo.Remove(army);
    army->m_carrier = nullptr;
    NoteFiguresChanged();
    // The figures of the army's own country are noted apart from the fleet's, as the army has just
    // stopped being cargo.
    NoteFiguresOf(army->GetOwner());
    return true;
}

int32_t CNavalUnit::GetMonthsAtSea() const {
    const CProvince* province = GetProvince(GetLocation());
    if (!province || !province->IsSea())
        return 0;
    const CDate today = Today();
    // Days do not count, only the change of calendar month: from the 30th of one month to the 1st
    // of the next is already 1. December 1499 to February 1500 gives 12 + 2 - 12 = 2.
    return (today.year - portDate.year) * 12 + today.month - portDate.month;
}

// ------------------------------------------------------ the fleet's rules

int32_t CNavalUnit::GetTransportCapacity() const {
    // 2.3 transports, 1 galley and 0.5 warships give 2 x 3 + 1 + 1 = 8. Capacity therefore drops
    // only when a whole ship's worth is gone.
    return 2 * Ceil(GetTransports()) + Ceil(GetGalleys()) + Ceil(GetWarships());
}

int32_t CNavalUnit::GetCargoLoad() const {
    int32_t load = 0;
    CLinkedList<CLandUnit>::CListPosition node = nullptr;
    for (m_cargo.GetHeadPosition(node); node; CLinkedList<CLandUnit>::MoveNext(node))
        if (!node->removed && node->item)
            load += node->item->GetTransportNeed();
    return load;
}

// The armies asked about should not be aboard already: their need is part of GetCargoLoad and
// would count twice. Null entries are skipped, and a load that fills the space exactly still fits.
bool CNavalUnit::CanCarry(const std::vector<const CLandUnit*>& armies) const {
    int32_t need = 0;
    for (const CLandUnit* army : armies)
        if (army)
            need += army->GetTransportNeed();
    return need <= GetTransportCapacity() - GetCargoLoad();
}

// Province 0 counts as no province, and a fleet without cargo can unload nowhere.
bool CNavalUnit::CanUnloadTo(int32_t provinceId) const {
    const CProvince* target = GetProvince(provinceId);
    const CProvince* here = GetProvince(GetLocation());
    if (!target || !here || provinceId == 0 || target->IsSea() || !HasCargo() ||
        !here->IsNeighbour(provinceId))
        return false;
    const CCountry* owner = GetOwner();
    const uint32_t n = owner ? owner->GetNumber() : 0;
    // The list is indexed by country number, so a number beyond its end counts as not discovered.
    // A fleet without an owner goes straight on to the explorer test.
    if (owner && n < target->discoveredBy.size() && target->discoveredBy[n] != 0)
        return true;
    // One army able to explore is enough to open an undiscovered province to the fleet.
    bool explorer = false;
    CLinkedList<CLandUnit>::CListPosition node = nullptr;
    for (m_cargo.GetHeadPosition(node); node; CLinkedList<CLandUnit>::MoveNext(node))
        explorer = explorer || (!node->removed && node->item && node->item->CanExplore());
    return explorer;
}

bool CNavalUnit::CanUnload() const {
    const CProvince* here = GetProvince(GetLocation());
    if (!IsPathEmpty() || !here)
        return false;
    // Both the province's count and the size of its neighbour list bound the walk, so that a count
    // larger than the list cannot read past the end.
    for (int32_t i = 0; i < here->neighbourCount && i < here->GetNeighbourTotal(); ++i)
        if (CanUnloadTo(here->neighbours[static_cast<size_t>(i)].id))
            return true;
    return false;
}

// Any galley left, even a fraction of one, holds the whole fleet to 3.0.
float CNavalUnit::GetMovementFactor() const {
    if (Ceil(GetGalleys()) > 0)
        return 3.0f;
    const CCountry* owner = GetOwner();
    const int32_t level = owner ? owner->GetNavalTechLevel() : 0;
    // The division is in whole numbers before the conversion: level 10 gives 100 / 42 = 2, so 5.0,
    // and levels 0 to 4 add nothing.
    return 3.0f + static_cast<float>(10 * level / 42);
}

// The armies are copied out of the cargo list first, so the list may change while they are put
// ashore one by one.
void CNavalUnit::LandCargo() {
    std::vector<CLandUnit*> armies;
    m_cargo.ForEach([&armies](CLandUnit* army) {
        if (army)
            armies.push_back(army);
    });
    for (CLandUnit* army : armies)
        army->BoardFleet(GetLocation(), this);
}

// The order of steps matters: the port date is judged by the old province, the cargo is moved
// after the fleet, and landing comes after both because LandCargo uses the fleet's new location.
void CNavalUnit::SetProvince(int32_t provinceId) {
    const CProvince* here = GetProvince(GetLocation());
    const CProvince* there = GetProvince(provinceId);
    const uint32_t number = GetId().number;
    if (!there || provinceId == 0) {
        DebugPrint("Error: Naval Unit #%u (%s) moved to no province (%d)!\n", number,
                   OwnerName(*this), provinceId);
        return;
    }
    // Leaving such a province is only traced and the move goes on, whereas entering one is refused
    // below. A wrongly placed fleet can thus still get back to sea.
    if (here && GetLocation() != 0 && !here->IsSea() && !HasFortress(*here))
        DebugPrint("Error: Naval Unit #%u (%s) moved from a land province  (%d) without a port!\n",
                   number, OwnerName(*this), GetLocation());
    if (!there->IsSea() && !HasFortress(*there)) {
        DebugPrint("Error: Naval Unit #%u (%s) moved to a land province (%d) without a port!\n",
                   number, OwnerName(*this), provinceId);
        return;
    }
    // Must run before TakeProvince, while GetLocation still names the port being left. The time at
    // sea is counted from this date.
    if (here && GetLocation() != 0 && HasFortress(*here))
        portDate = Today();
    TakeProvince(provinceId);
    m_cargo.ForEach([provinceId](CLandUnit* army) {
        if (army)
            army->SetLocation(provinceId);
    });
    if (HasFortress(*there)) {
        // Part-lost ships are made good in port: 4.2 warships become 5.0, while a kind that is at
        // 0 stays at 0.
        for (size_t i = 0; i < m_strength.size(); ++i)
            m_strength[i] = static_cast<float>(Ceil(m_strength[i]));
        NoteFiguresChanged();
        if (IsPathEmpty())
            LandCargo();
    }
    CheckArrival(provinceId);
}

void CNavalUnit::CancelMovement() {
    // Asked before the base stop, because afterwards the path no longer tells whether the fleet
    // had further to go.
    const bool cutShort = !IsPathEmpty();
    CUnit::CancelMovement();
    // The fleet's way now ends where it stands; the armies aboard planned
    // theirs from where it ended before, and a way that does not start
    // beside the fleet's new end would land them from a sea zone the fleet
    // never reaches.
    if (cutShort && IsHost() && g_unitServer)
        g_unitServer->StopCargoMoves(*this, true);
    // Stopped in a port, the fleet puts the armies aboard ashore there, as
    // it does at the end of its way.
    if (const CProvince* here = GetProvince(GetLocation());
        here && GetLocation() != 0 && HasFortress(*here))
        LandCargo();
}

// The fleet must lie in coastal water itself. What counts next door is the port's controller, not
// its owner, so a port taken by a hostile country qualifies.
bool CNavalUnit::IsBlockadingHostilePort() const {
    const CProvince* here = GetProvince(GetLocation());
    const CCountry* owner = GetOwner();
    if (!here || !owner || !IsCoastal(*here))
        return false;
    for (int32_t i = 0; i < here->neighbourCount && i < here->GetNeighbourTotal(); ++i) {
        const CProvince* neighbour = GetProvince(here->neighbours[static_cast<size_t>(i)].id);
        if (neighbour && neighbour->blockaded && neighbour->GetControllerNumber() >= 0 &&
            owner->IsHostileTo(neighbour->GetControllerNumber()))
            return true;
    }
    return false;
}

// Works in whole percent and turns it into a fraction at the end. With 4 ships, supply 5, a tech
// value of 0.5, 3 months at sea and a manoeuvre of 2, v is 5 + 3 - 2 = 6; the cap is 25, so the
// rate is 0.06. The size test also guards the division by size below.
float CNavalUnit::GetAttritionRateIn(const CProvince& province) const {
    CCountry* owner = GetOwner();
    const int32_t size = GetSize();
    if (HasFortress(province) || size <= 0 || !owner)
        return 0.0f;
    int32_t floor = 1;
    int32_t v = g_provinceSupplyValue ? g_provinceSupplyValue(province, *owner, false) : 0;
    const CProvince* here = GetProvince(GetLocation());
    // The months at sea and the blockade follow from where the fleet is now, not from the province
    // asked about. A fleet still in port is thus charged no months for a sea zone it is
    // considering.
    if (here && here->IsSea())
        v = TruncateToInt32(static_cast<float>(v) + owner->GetNavalTechValue36() * 2.0f *
                                                        static_cast<float>(GetMonthsAtSea()));
    // Without a listed leader the built-in one commands.
    const CLeader& commander = GetCommanderInPlace();
    // An explorer's manoeuvre counts double and also lifts the minimum of one percent.
    if (commander.category == LEADER_EXPLORER) {
        v -= 2 * commander.manoeuvre;
        floor = 0;
    } else {
        v -= commander.manoeuvre;
    }
    if (IsBlockadingHostilePort())
        v -= 3;
    // A fleet lying still may lose nothing; one under way loses at least one percent unless an
    // explorer leads it.
    if (IsPathEmpty())
        floor = 0;
    // Keeps the loss to at most about one ship a month: 30 ships give a cap of 3 percent, or 0.9
    // ship. Above 100 ships the cap is 0, and only the floor can still give a rate.
    const int32_t cap = 100 / size;
    v = std::min(v, cap);
    // Small fleets have a least loss too, if they lose at all: 2 ships have a cap of 50, so a v of
    // 1 is raised to 5, or 0.1 ship.
    if (v > 0 && v < cap / 10)
        v = cap / 10;
    // Comes last, so it also lifts values the leader or a blockade pushed below zero, and it
    // overrides a cap of 0.
    if (v < floor)
        v = floor;
    return static_cast<float>(v) * 0.01f;
}

// Explains the attrition of the present province, starting from a general text and adding a line
// for each influence that is not zero. It works out supply, months at sea and leader again by
// itself, so a change to those terms in GetAttritionRateIn has to be made here as well.
std::string CNavalUnit::GetAttritionKey() const {
    CCountry* owner = GetOwner();
    const CProvince* here = GetProvince(GetLocation());
    if (here && HasFortress(*here))
        return g_textDatabase.GetText("NU_ATTRITION_I7");
    std::string text = g_textDatabase.GetText("NU_ATTRITION_I0");
    const int32_t size = GetSize();
    if (size <= 0 || !owner || !here || GetLocation() == 0)
        return text;
    const auto line = [&text](const char* key, int32_t value) {
        text += FormatDataText(g_textDatabase.GetText(key), {value});
    };
    text += here->DescribeSupply(*owner);
    const int32_t supply = g_provinceSupplyValue ? g_provinceSupplyValue(*here, *owner, false) : 0;
    const bool blockade = IsBlockadingHostilePort();
    if (blockade)
        text += g_textDatabase.GetText("NU_ATTRITION_I2");
    const int32_t atSea = here->IsSea() ? TruncateToInt32(owner->GetNavalTechValue36() * 2.0f *
                                                          static_cast<float>(GetMonthsAtSea()))
                                        : 0;
    if (atSea != 0)
        line("NU_ATTRITION_I6", atSea);
    const CLeader& commander = GetCommanderInPlace();
    const int32_t leader = (commander.category == LEADER_EXPLORER ? 2 : 1) * commander.manoeuvre;
    if (leader != 0)
        line("NU_ATTRITION_I4", leader);
    const int32_t total = supply + atSea - leader - 100 / size;
    if (total > 0)
        line("NU_ATTRITION_I5", total);
    return text;
}

std::string CNavalUnit::DescribeAttrition() const {
    return g_textDatabase.GetText("NU_ATTRITION_D");
}

float CNavalUnit::GetAttritionRate() const {
    const CProvince* here = GetProvince(GetLocation());
    return here && GetLocation() != 0 ? GetAttritionRateIn(*here) : 0.0f;
}

// The rate applies to the whole fleet: 4 ships at 0.06 lose 0.24 of a ship.
float CNavalUnit::GetMonthlyAttrition() const {
    const float rate = GetAttritionRate();
    return rate > 0.0f ? static_cast<float>(GetSize()) * rate : 0.0f;
}

// Part-lost ships cost as much as whole ones. The owner's maintenance setting scales the entire
// sum, so a setting of 0 makes the fleet free even at war.
float CNavalUnit::GetMaintenance() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    const float upkeep = owner->m_navalMaintenance *
                         (static_cast<float>(owner->GetTransportPrice()) *
                              static_cast<float>(Ceil(GetTransports())) * 0.01f +
                          static_cast<float>(owner->GetGalleyPrice()) *
                              static_cast<float>(Ceil(GetGalleys())) * 0.001f +
                          static_cast<float>(owner->GetWarshipPrice()) *
                              static_cast<float>(Ceil(GetWarships())) * 0.001f) *
                         0.008333334f;
    return owner->IsAtWar() ? upkeep * 1.5f : upkeep;
}

int32_t CNavalUnit::GetCost() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0;
    return owner->GetWarshipPrice() * Ceil(GetWarships()) +
           owner->GetGalleyPrice() * Ceil(GetGalleys()) +
           owner->GetTransportPrice() * Ceil(GetTransports());
}

// The step is 30 percent of the aim, not of the gap, so recovery is even until the aim is reached.
// With an aim of 3.0 the step is 0.9: 1.5 becomes 2.4, then 3.0.
bool CNavalUnit::RegainMorale() {
    CCountry* owner = GetOwner();
    if (!owner)
        return false;
    const float aim = GetNavalMorale(*owner);
    const float before = morale;
    const float step = 0.3f * aim;
    // Works in both directions and stops at the aim: morale above it, say 4.5 against 3.0, sinks
    // to 3.6.
    morale = morale >= aim ? std::max(aim, morale - step) : std::min(aim, morale + step);
    RefreshFigure();
    return morale != before;
}

// Transports add nothing to fire, shock or power.
float CNavalUnit::GetFirePower() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    return static_cast<float>(Ceil(GetWarships())) * owner->GetNavalWarshipFire() +
           static_cast<float>(Ceil(GetGalleys())) * owner->GetNavalGalleyFire();
}

float CNavalUnit::GetShockPower() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    return static_cast<float>(Ceil(GetWarships())) * owner->GetNavalWarshipShock() +
           static_cast<float>(Ceil(GetGalleys())) * owner->GetNavalGalleyShock();
}

// Fire and shock together, scaled by the fleet's present morale, so a fleet with broken morale
// counts for little however many ships it has.
float CNavalUnit::GetPower() const {
    const CCountry* owner = GetOwner();
    if (!owner)
        return 0.0f;
    return (static_cast<float>(Ceil(GetWarships())) *
                (owner->GetNavalWarshipFire() + owner->GetNavalWarshipShock()) +
            static_cast<float>(Ceil(GetGalleys())) *
                (owner->GetNavalGalleyFire() + owner->GetNavalGalleyShock())) *
           morale;
}

bool CNavalUnit::RisksGalleysIn(const CProvince& province) const {
    if (Ceil(GetGalleys()) <= 0 || HasFortress(province) || IsCoastal(province))
        return false;
    return std::find(std::begin(kGalleySeas), std::end(kGalleySeas), province.region) ==
           std::end(kGalleySeas);
}

// Computed in 64 bits so that a large fleet cannot overflow the product. 30 ships on a bar of 50
// give 3000 / 100 = 30.
int32_t CNavalUnit::GetStatusBarFill(int32_t barWidth) const {
    if (barWidth <= 0)
        return 0;
    const int64_t fill = int64_t{GetSize()} * 100 / (2 * int64_t{barWidth});
    return static_cast<int32_t>(std::min<int64_t>(100, fill));
}

bool CNavalUnit::HandleCargoOrder(const COVEvent& event) {
    switch (event.GetType()) {
    case EVT_UNIT_UNLOADONARRIVAL:
        m_keepAboard = 0;
        return true;
    case EVT_UNIT_REMAINONBOARD:
        m_keepAboard = 1;
        return true;
    default:
        return false;
    }
}

// The country number must lie within the discovery list, and a land province also needs a
// controller that exists.
bool CNavalUnit::CanRetreatTo(int32_t provinceId) const {
    const CCountry* owner = GetOwner();
    const CProvince* here = GetProvince(GetLocation());
    const CProvince* target = GetProvince(provinceId);
    if (!owner || !here || !target || provinceId == 0 || !here->IsNeighbour(provinceId))
        return false;
    const uint32_t n = owner->GetNumber();
    if (n >= target->discoveredBy.size() || target->discoveredBy[n] == 0)
        return false;
    if (target->IsSea())
        return true;
    const CCountry* controller = CountryOfNumber(target->GetControllerNumber());
    return HasFortress(*target) && controller && controller->HasAccessTo(n);
}

// Works in two stages: it gathers the neighbours CanRetreatTo accepts, then picks the one leading
// towards the best home port. An answer of 0 means there is no way out.
int32_t CNavalUnit::FindRetreatProvince() const {
    const CCountry* owner = GetOwner();
    const CProvince* here = GetProvince(GetLocation());
    if (!owner || !here)
        return 0;
    constexpr size_t kMaxCandidates = 50;
    std::vector<const CProvince*> candidates;
    for (int32_t i = 0; i < here->neighbourCount && i < here->GetNeighbourTotal() &&
                        candidates.size() < kMaxCandidates;
         ++i) {
        const int32_t id = here->neighbours[static_cast<size_t>(i)].id;
        if (CanRetreatTo(id))
            candidates.push_back(GetProvince(id));
    }
    if (candidates.empty())
        return 0;
    // Squared distances are enough for comparing, and 64 bits keep the squares from overflowing.
    const auto distance = [](const MapPoint& a, const MapPoint& b) {
        const int64_t dx = int64_t{a.x} - b.x;
        const int64_t dy = int64_t{a.y} - b.y;
        return dx * dx + dy * dy;
    };
    // The home port: near, the owner's own, held and not besieged.
    const int32_t n = static_cast<int32_t>(owner->GetNumber());
    const CProvince* home = nullptr;
    int64_t homeScore = 0;
    CIntList::CListPosition node = nullptr;
    for (owner->m_ownedProvinces.GetHeadPosition(node); node; CIntList::MoveNext(node)) {
        const CProvince* port = node->removed ? nullptr : GetProvince(node->item);
        if (!port || !HasFortress(*port))
            continue;
        // The lowest score wins, and the additions rank the faults: a siege outweighs foreign
        // control and foreign ownership together. A sound port 300 away scores 90000 and beats one
        // 100 away under foreign control, at 4010000. As the distance is squared, 1000 units weigh
        // as much as foreign ownership.
        int64_t score = distance(port->unitPosition, here->unitPosition);
        if (port->GetOwnerNumber() != n)
            score += 1000000;
        if (port->GetControllerNumber() != n)
            score += 4000000;
        if (port->IsUnderSiege())
            score += 16000000;
        if (!home || score < homeScore) {
            home = port;
            homeScore = score;
        }
    }
    // The random number is drawn only when there is no home port to steer by.
    if (!home)
        return candidates[static_cast<size_t>(GameRand()) % candidates.size()]->GetNumber();
    const CProvince* best = candidates.front();
    // Only a strictly shorter distance replaces the choice, so the earlier neighbour wins a tie.
    for (const CProvince* candidate : candidates)
        if (distance(candidate->unitPosition, home->unitPosition) <
            distance(best->unitPosition, home->unitPosition))
            best = candidate;
    return best->GetNumber();
}

// Each kind of ship is offered with its own transfer event and its count rounded up to whole
// ships. A fleet without an owner does nothing.
void CNavalUnit::DistributeTroops(int32_t count) {
    if (!GetOwner())
        return;
    SpreadTroops(*this, count,
                 {SpreadKind{EVT_TRANSFER_WARSHIPS, Ceil(GetWarships())},
                  SpreadKind{EVT_TRANSFER_GALLEYS, Ceil(GetGalleys())},
                  SpreadKind{EVT_TRANSFER_TRANSPORTS, Ceil(GetTransports())}});
}
