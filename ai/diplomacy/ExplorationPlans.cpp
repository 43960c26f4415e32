#include "ai/diplomacy/ExplorationPlans.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ai/AITally.h"
#include "ai/king/King.h"
#include "ai/military/AICombat.h"
#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/ObjectIdDraws.h"
#include "engine/Random.h"
#include "military/units/Unit.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceDistance.h"

namespace {

// Land below this terrain code.
constexpr int32_t kFirstNonLandTerrain = 5;
// The country whose coasts of the regions 47 to 51 are worth a little.
constexpr uint32_t kPortugal = 5;

const char* NameOf(const CCountry* country) {
    return country ? country->GetName() : "";
}

size_t Slot(const CCountry& country) {
    return static_cast<size_t>(country.GetNumber());
}

bool Discovered(const CProvince& province, const CCountry& country) {
    const size_t slot = Slot(country);
    return slot < province.discoveredBy.size() && province.discoveredBy[slot] != 0;
}

// Whether the country has neither warships nor transports.
bool Shipless(const CCountry& country) {
    const auto counts = country.GetUnitCounts();
    return counts[CCountry::UNIT_WARSHIPS] <= 0 && counts[CCountry::UNIT_TRANSPORTS] <= 0;
}

// Land on another continent than the capital, for a country without ships
// to get there (shipless: Shipless of the country).
bool OverseasWithoutShips(const CCountry& country, const CProvince& province, bool shipless) {
    if (!shipless)
        return false;
    const CProvince* capital = country.GetCapital();
    return capital && capital->continent != province.continent;
}

bool OverseasWithoutShips(const CCountry& country, const CProvince& province) {
    return OverseasWithoutShips(country, province, Shipless(country));
}

// Whether the country of the land look-out under way has ships, and the
// kept answers of which lists hold a province (null: none).
struct LandLookOut {
    const CCountry* country = nullptr;
    bool shipless = false;
    CAIKeptListsHolding* lists = nullptr;
};

LandLookOut g_landLookOut;

// What the waters of a region add to the wish to sail them.
float RegionBonus(int32_t region, uint32_t self) {
    if ((region >= 25 && region <= 28) || (region >= 52 && region <= 58))
        return 0.0f;
    if (region >= 29 && region <= 46)
        return 100.0f;
    if (region >= 47 && region <= 51)
        return self == kPortugal ? 10.0f : 0.0f;
    return 100.0f;
}

} // namespace

// ---------------------------------------------------------------------------
// The base

CAIExplorationPlan::~CAIExplorationPlan() {
    DetachUnits(m_armies);
    DetachUnits(m_fleets);
}

CProvince* CAIExplorationPlan::GetGoalProvince() const {
    const auto id = static_cast<int32_t>(goal);
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

void CAIExplorationPlan::Start() {
    CAIPlan::Start();
    const CProvince* province = GetGoalProvince();
    DebugPrint("%s starts an %s plan for %s(%d) \n", NameOf(country), GetName(),
               province ? province->name.c_str() : "", static_cast<int>(goal));
}

bool CAIExplorationPlan::HoldsUnit() const {
    if (!m_armies.IsEmpty() || !m_fleets.IsEmpty())
        return true;
    // An army at sea belongs to the transport carrying it.
    bool held = false;
    const_cast<CLinkedList<CAIAgent>&>(children).ForEach([&held](CAIAgent* child) {
        if (child && child->GetArmies() && !child->GetArmies()->IsEmpty())
            held = true;
    });
    return held;
}

void CAIExplorationPlan::RemoveArmy(CUnit* army) {
    CAIDiplomaticPlan::RemoveArmy(army);
    // Whether any is left is asked once the taking is over.
    if (active && !failed && !succeeded)
        PostTimer(0, kUnitLeft);
}

void CAIExplorationPlan::RemoveFleet(CUnit* fleet) {
    CAIDiplomaticPlan::RemoveFleet(fleet);
    if (active && !failed && !succeeded)
        PostTimer(0, kUnitLeft);
}

void CAIExplorationPlan::OnTimer(uint32_t value) {
    if (!active)
        return;
    switch (value) {
    case kWatch:
        OnWatch();
        break;
    case kUnitLeft:
        if (unitRequested && !HoldsUnit())
            Cancel();
        break;
    case kHandedAtGoal:
        if (CUnit* unit = ArmyAtGoal())
            OnAtGoal(*unit);
        break;
    default:
        break;
    }
}

CUnit* CAIExplorationPlan::ArmyAtGoal() {
    const CProvince* province = GetGoalProvince();
    CUnit* found = nullptr;
    if (province)
        m_armies.ForEach([&found, province](CUnit* unit) {
            if (!found && unit->GetLocation() == province->GetNumber())
                found = unit;
        });
    return found;
}

bool CAIExplorationPlan::SendArmy(CUnit* army) {
    CProvince* province = GetGoalProvince();
    if (army && province && country) {
        const bool there = army->GetLocation() == province->GetNumber();
        if (TakeAndSendUnit(army, province, 0)) {
            // An army handed over at the goal (a transport's, landing) is
            // dealt with once the handing over is done.
            if (there)
                PostTimer(0, kHandedAtGoal);
            else
                DebugPrint("%s sends an conquistador towards %s(%d) with a %s plan\n",
                           NameOf(country), province->name.c_str(), province->GetNumber(),
                           GetName());
            return true;
        }
        const uint32_t idsBefore = IdsDrawnSoFar().machine;
        if (TransportUnitTo(army, province)) {
            DebugPrint("%s sends an conquistador and we do it with TRANSPORTS towards %s(%d) "
                       "with a %s plan\n",
                       NameOf(country), province->name.c_str(), province->GetNumber(), GetName());
            return true;
        }
        // No route leads it there: nor any army standing where it stands
        // under its rules.
        NoteRefusedForRoute(IdsDrawnSoFar().machine - idsBefore);
    }
    BounceUnit(army);
    return false;
}

void CAIExplorationPlan::RefuseLikeBefore(CUnit* army) {
    unitRequested = true;
#ifndef NDEBUG
    if (CProvince* province = GetGoalProvince(); army && province && country)
        ExpectNoRouteFor(*army, *province, true);
#endif
    BounceUnit(army);
}

int32_t CAIExplorationPlan::RouteGoal() const {
    const CProvince* province = GetGoalProvince();
    return province ? province->GetNumber() : -1;
}

// ---------------------------------------------------------------------------
// Sea zones

namespace {

// The worth of an unknown neighbour before it is shared out.
float UnknownNeighbourWorth(const CProvince& next, int32_t self, const CTradeGoods* goods) {
    float w = static_cast<float>(next.tax) + (goods ? goods->price : 0.0f);
    if (next.GetOwnerNumber() >= 0 && next.GetOwnerNumber() != self)
        w *= 2.0f;
    return std::max(w - next.ferocity / 2.0f, 1.0f);
}

float UnknownNeighbourWorth(const CProvince& next, int32_t self) {
    return UnknownNeighbourWorth(next, self, next.goods);
}

// An unknown neighbour of a zone as the rating reads it.
struct Unknown {
    float worth;
    uint8_t lists;
};

// The zone's rating from its unknown neighbours, in the order of its links
// (none: 0).
float RateZone(const std::vector<Unknown>& unknown, bool discovered, int32_t region,
               uint32_t self) {
    if (unknown.empty())
        return 0.0f;
    const auto u = static_cast<float>(unknown.size());
    float r = discovered ? 0.0f : 20.0f;
    for (const Unknown& next : unknown)
        r += CAIPrefs::RaiseByLists(next.worth / u, next.lists);
    if (g_fantasyMode == 0)
        r += RegionBonus(region, self);
    return r;
}

} // namespace

void CAIPlanExploreSeazone::Evaluate() {
    priority = 0.0f;
    const CProvince* zone = GetGoalProvince();
    if (!zone || !country)
        return;
    const int32_t self = static_cast<int32_t>(country->GetNumber());
    // The unknown neighbours are gathered in one pass (into a buffer kept
    // between calls), then rated in their order. The explorer's look-outs
    // keep their zones' ratings (CAISeaZoneRatings).
    static std::vector<Unknown> unknown;
    unknown.clear();
    for (const ProvinceNeighbour& link : zone->neighbours) {
        if (link.id < kFirstProvinceId)
            continue;
        const CProvince* next = GetProvince(link.id);
        if (next && !Discovered(*next, *country))
            unknown.push_back(
                {UnknownNeighbourWorth(*next, self), country->m_aiPrefs.ListsHolding(*next)});
    }
    priority = RateZone(unknown, Discovered(*zone, *country), zone->region, country->GetNumber());
}

// ---------------------------------------------------------------------------
// The sea zones' ratings kept between look-outs

struct CAISeaZoneRatings::Store {
    // A neighbour as last read: whether the country knows it, and an
    // unknown one's worth and the lists holding it.
    struct Note {
        bool unknown = false;
        uint8_t lists = 0;
        float worth = 0.0f;
        bool operator==(const Note& o) const {
            return unknown == o.unknown && lists == o.lists &&
                   std::bit_cast<uint32_t>(worth) == std::bit_cast<uint32_t>(o.worth);
        }
    };
    // A province some zone reads, with its note, which of the country's
    // preference lists hold it as read with the lists of listsRead (0:
    // never read), and its goods record. Its goods, area, region and
    // continent are the map's, fixed while the explorer lives: the
    // look-outs read only what the game changes. They walk the provinces
    // in one run through memory: their ids are scattered, and late in a
    // game a look-out reads hundreds.
    struct Read {
        int32_t id = 0;
        Note note;
        uint64_t listsRead = 0;
        uint8_t lists = 0;
        const CTradeGoods* goods = nullptr;
        // What an unknown province's note was made of: its tax, owner,
        // ferocity and goods' price as read. While the province stays
        // unknown and these and the lists' reading stand, the note stands.
        int32_t tax = 0;
        int32_t owner = 0;
        float ferocity = 0.0f;
        float price = 0.0f;
#ifndef NDEBUG
        int32_t area = 0;
        int32_t region = 0;
        int32_t continent = 0;
#endif
    };
    struct Zone {
        bool linked = false; // filed among its neighbours' dependents
        bool rated = false;
        bool discovered = false;
        int32_t region = 0;
        uint8_t fantasy = 0;
        float rating = 0.0f;
    };
    // The provinces some zone reads, in the order first read, and per
    // province its place among them (-1: not read).
    std::vector<Read> read;
    std::vector<int32_t> readAt = std::vector<int32_t>(static_cast<size_t>(kProvinceSlots), -1);
    // Per province: the zones linked to it, whose ratings read it.
    std::vector<std::vector<int32_t>> dependents =
        std::vector<std::vector<int32_t>>(static_cast<size_t>(kProvinceSlots));
    std::vector<Zone> zones = std::vector<Zone>(static_cast<size_t>(kProvinceSlots));
    std::vector<Unknown> unknown;

    // The country's preference lists the held lists were read with, and
    // their reading (it moves on when they change).
    std::vector<int32_t> areas, regions, continents;
    uint64_t listsRead = 0;

    uint8_t ListsHolding(const CCountry& country, const CProvince& province, Read& r) const {
        if (listsRead == 0 || r.listsRead != listsRead) {
            r.listsRead = listsRead;
            r.lists = country.m_aiPrefs.ListsHolding(province);
        }
#ifndef NDEBUG
        // A debug build asks the lists too: the kept answer must be theirs,
        // and the map must not have moved the province.
        if (r.area != province.area || r.region != province.region ||
            r.continent != province.continent || r.goods != province.goods ||
            r.lists != country.m_aiPrefs.ListsHolding(province)) {
            std::fprintf(stderr, "the kept reading of province %d went stale\n",
                         province.GetNumber());
            std::abort();
        }
#endif
        return r.lists;
    }

    Note NoteOf(const CCountry& country, const CProvince& province, Read& r) const {
        Note note;
        note.unknown = !Discovered(province, country);
        if (note.unknown) {
            note.worth =
                UnknownNeighbourWorth(province, static_cast<int32_t>(country.GetNumber()), r.goods);
            note.lists = ListsHolding(country, province, r);
        }
        return note;
    }

    static float PriceOf(const Read& r) {
        return r.goods ? r.goods->price : 0.0f;
    }

    // Makes the province's note afresh and keeps what it was made of.
    void TakeNote(const CCountry& country, const CProvince& province, Read& r) const {
        r.note = NoteOf(country, province, r);
        r.tax = province.tax;
        r.owner = province.GetOwnerNumber();
        r.ferocity = province.ferocity;
        r.price = PriceOf(r);
    }

    // Whether the kept note still holds for the country of the slot with the
    // lists' reading: a known province's note says no more than that, and an
    // unknown one's is made of what TakeNote keeps (the floats compared bit
    // for bit).
    static bool NoteHolds(size_t slot, uint64_t lists, const CProvince& province, const Read& r) {
        if (slot < province.discoveredBy.size() && province.discoveredBy[slot] != 0)
            return !r.note.unknown;
        return r.note.unknown && r.listsRead == lists && r.tax == province.tax &&
               r.owner == province.GetOwnerNumber() &&
               std::bit_cast<uint32_t>(r.ferocity) == std::bit_cast<uint32_t>(province.ferocity) &&
               std::bit_cast<uint32_t>(r.price) == std::bit_cast<uint32_t>(PriceOf(r));
    }
};

// The store is made at the first look-out: most countries never send an
// explorer to sea.
CAISeaZoneRatings::CAISeaZoneRatings() = default;
CAISeaZoneRatings::~CAISeaZoneRatings() = default;

void CAISeaZoneRatings::BeginLookOut(const CCountry& country) {
    if (!m_store)
        m_store = std::make_unique<Store>();
    Store& s = *m_store;
    const CAIPrefs& prefs = country.m_aiPrefs;
    if (s.listsRead == 0 || prefs.areas != s.areas || prefs.regions != s.regions ||
        prefs.continents != s.continents) {
        s.areas = prefs.areas;
        s.regions = prefs.regions;
        s.continents = prefs.continents;
        ++s.listsRead;
    }
    // Late in a game a look-out reads some 800 provinces and finds a dozen
    // notes changed: the rest are passed over by what they were made of.
    // Each id read is a record's, read in place; none is while the records
    // are torn down.
    const CProvince* const provinces = GetProvince(0);
    if (!provinces)
        return;
    const size_t slot = Slot(country);
    const uint64_t lists = s.listsRead;
    for (Store::Read& r : s.read) {
        const CProvince* province = &provinces[r.id];
        if (Store::NoteHolds(slot, lists, *province, r)) {
#ifndef NDEBUG
            // A debug build makes the note afresh: it must be the kept one.
            if (!(s.NoteOf(country, *province, r) == r.note)) {
                std::fprintf(stderr, "the kept note of province %d went stale\n", r.id);
                std::abort();
            }
#endif
            continue;
        }
        const Store::Note before = r.note;
        s.TakeNote(country, *province, r);
        if (r.note == before)
            continue;
        for (const int32_t zone : s.dependents[static_cast<size_t>(r.id)])
            s.zones[static_cast<size_t>(zone)].rated = false;
    }
}

// A look-out late in a game asks for some 500 zones' ratings and finds
// nearly all of them kept: that way asks nothing of the rest.
float CAISeaZoneRatings::Rating(const CCountry& country, int32_t id) {
    const CProvince* zone =
        m_store && id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    if (zone) {
        const Store::Zone& kept = m_store->zones[static_cast<size_t>(id)];
        if (kept.rated && kept.discovered == Discovered(*zone, country) &&
            kept.fantasy == g_fantasyMode) {
#ifndef NDEBUG
            // The zone's region is the map's, fixed while the explorer lives.
            if (kept.region != zone->region) {
                std::fprintf(stderr, "the kept region of sea zone %d went stale\n", id);
                std::abort();
            }
#endif
            return kept.rating;
        }
    }
    return RateAfresh(country, id);
}

[[gnu::noinline]] float CAISeaZoneRatings::RateAfresh(const CCountry& country, int32_t id) {
    if (!m_store)
        BeginLookOut(country);
    Store& s = *m_store;
    const CProvince* zone =
        id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    if (!zone)
        return 0.0f;
    Store::Zone& kept = s.zones[static_cast<size_t>(id)];
    const bool discovered = Discovered(*zone, country);
    if (!kept.linked) {
        kept.linked = true;
        for (const ProvinceNeighbour& link : zone->neighbours) {
            if (link.id < kFirstProvinceId || link.id >= kProvinceSlots)
                continue;
            const CProvince* next = GetProvince(link.id);
            if (!next)
                continue;
            std::vector<int32_t>& dependents = s.dependents[static_cast<size_t>(link.id)];
            int32_t& at = s.readAt[static_cast<size_t>(link.id)];
            if (at < 0) {
                at = static_cast<int32_t>(s.read.size());
                Store::Read& r = s.read.emplace_back();
                r.id = link.id;
                r.goods = next->goods;
#ifndef NDEBUG
                r.area = next->area;
                r.region = next->region;
                r.continent = next->continent;
#endif
                s.TakeNote(country, *next, r);
            }
            if (std::find(dependents.begin(), dependents.end(), id) == dependents.end())
                dependents.push_back(id);
        }
    }
    s.unknown.clear();
    for (const ProvinceNeighbour& link : zone->neighbours) {
        if (link.id < kFirstProvinceId || link.id >= kProvinceSlots)
            continue;
        const int32_t at = s.readAt[static_cast<size_t>(link.id)];
        if (at < 0)
            continue;
        const Store::Note& note = s.read[static_cast<size_t>(at)].note;
        if (note.unknown)
            s.unknown.push_back({note.worth, note.lists});
    }
    kept.rated = true;
    kept.discovered = discovered;
    kept.region = zone->region;
    kept.fantasy = g_fantasyMode;
    kept.rating = RateZone(s.unknown, discovered, zone->region, country.GetNumber());
    return kept.rating;
}

void CAIPlanExploreSeazone::Start() {
    CAIExplorationPlan::Start();
    if (CAIKing::IsLive(owner))
        owner->RequestFleets(this, 1.0f, 0, GetGoalProvince(), 3);
}

bool CAIPlanExploreSeazone::OfferFleet(CUnit* fleet) {
    CProvince* province = GetGoalProvince();
    if (!fleet || !province || !active || failed || succeeded || HoldsUnit())
        return false;
    unitRequested = true;
    // The explorer sails with the ships it asked for, split off as the
    // fleet is taken (SelectUnitPart): a fleet that cannot get there is
    // bounced whole.
    if (!TakeAndSendUnit(fleet, province, 0)) {
        BounceUnit(fleet);
        return false;
    }
    // The plan held no fleet: the one it took is the one that sails.
    CUnit* sailing = m_fleets.IsEmpty() ? fleet : m_fleets.Items().front();
    if (sailing->GetLocation() == province->GetNumber())
        OnAtGoal(*sailing);
    else
        DebugPrint("%s sends an explorer towards %s(%d)\n", NameOf(country), province->name.c_str(),
                   province->GetNumber());
    return true;
}

CUnit* CAIPlanExploreSeazone::SelectUnitPart(CUnit* unit) {
    return unit && unit->IsFleet() ? SplitFleetForPlan(*this, unit) : unit;
}

void CAIPlanExploreSeazone::OnFleetMoved(CUnit& fleet) {
    const CProvince* province = GetGoalProvince();
    if (!active || !province || fleet.GetAIAgent() != this)
        return;
    if (fleet.GetLocation() == province->GetNumber())
        OnAtGoal(fleet);
    else if (fleet.IsPathEmpty())
        Cancel();
}

void CAIPlanExploreSeazone::OnAtGoal(CUnit&) {
    const CProvince* province = GetGoalProvince();
    DebugPrint("%s has now sea explored %s(%d)\n", NameOf(country),
               province ? province->name.c_str() : "", static_cast<int>(goal));
    ++g_aiTally.seaExplorationsCompleted;
    Succeed();
}

// ---------------------------------------------------------------------------
// Land provinces

void CAIKeptListsHolding::Begin(const CAIPrefs& prefs) {
    if (m_reading != 0 && prefs.areas == m_areas && prefs.regions == m_regions &&
        prefs.continents == m_continents)
        return;
    m_areas = prefs.areas;
    m_regions = prefs.regions;
    m_continents = prefs.continents;
    ++m_reading;
}

// Nearly every answer is kept: that way asks nothing of the rest.
uint8_t CAIKeptListsHolding::Holding(const CAIPrefs& prefs, int32_t id, const CProvince& province) {
#ifndef NDEBUG
    if (province.GetNumber() != id) {
        std::fprintf(stderr, "province %d was asked for by the id %d\n", province.GetNumber(), id);
        std::abort();
    }
#endif
    const auto at = static_cast<size_t>(id);
    if (id < 0 || id >= kProvinceSlots || m_read.empty() || m_read[at] != m_reading)
        return HoldingAfresh(prefs, province);
#ifndef NDEBUG
    // A debug build asks the lists: the kept answer must be theirs, and the
    // map must not have moved the province.
    if (m_lists[at] != prefs.ListsHolding(province)) {
        std::fprintf(stderr, "the kept lists holding province %d went stale\n", id);
        std::abort();
    }
#endif
    return m_lists[at];
}

[[gnu::noinline]] uint8_t CAIKeptListsHolding::HoldingAfresh(const CAIPrefs& prefs,
                                                             const CProvince& province) {
    const int32_t id = province.GetNumber();
    if (id < 0 || id >= kProvinceSlots || m_reading == 0)
        return prefs.ListsHolding(province);
    if (m_read.empty()) {
        m_read.assign(static_cast<size_t>(kProvinceSlots), 0);
        m_lists.assign(static_cast<size_t>(kProvinceSlots), 0);
    }
    const auto at = static_cast<size_t>(id);
    m_read[at] = m_reading;
    m_lists[at] = prefs.ListsHolding(province);
    return m_lists[at];
}

CAIPlanExploreProvince::LookOut::LookOut(const CCountry* country, CAIKeptListsHolding* lists) {
    g_landLookOut.country = country;
    g_landLookOut.shipless = country && Shipless(*country);
    g_landLookOut.lists = country ? lists : nullptr;
    if (g_landLookOut.lists)
        g_landLookOut.lists->Begin(country->m_aiPrefs);
}

CAIPlanExploreProvince::LookOut::~LookOut() {
    g_landLookOut.country = nullptr;
    g_landLookOut.lists = nullptr;
}

void CAIPlanExploreProvince::Evaluate() {
    priority = 1.0f;
    const CProvince* province = GetGoalProvince();
    bool shipless = false;
    CAIKeptListsHolding* lists = nullptr;
    if (country && g_landLookOut.country == country) {
        shipless = g_landLookOut.shipless;
        lists = g_landLookOut.lists;
#ifndef NDEBUG
        // A debug build counts the ships too: the look-out must never differ.
        if (shipless != Shipless(*country)) {
            std::fprintf(stderr, "the land look-out's count of ships went stale\n");
            std::abort();
        }
#endif
    } else if (country) {
        shipless = Shipless(*country);
    }
    if (!province || !country || OverseasWithoutShips(*country, *province, shipless)) {
        priority = -1.0f;
        return;
    }
    if (g_fantasyMode != 0) {
        const float distance =
            country->GetCapital() ? ProvinceDistance(country->GetCapitalId(), province->GetNumber())
                                  : 1.0f;
        priority = 100.0f / std::max(distance, 1.0f);
        return;
    }
    const CAIPrefs& prefs = country->m_aiPrefs;
    // The goal is the province's id (GetGoalProvince): a look-out of
    // hundreds of provinces reads none of their records for a kept answer.
    const auto id = static_cast<int32_t>(goal);
    priority =
        lists ? std::max(CAIPrefs::RaiseByLists(1.0f, lists->Holding(prefs, id, *province)), 1.0f)
              : std::max(prefs.RateProvince(1.0f, *province), 1.0f);
}

CProvince* CAIPlanExploreProvince::GatheringProvince() const {
    const CProvince* province = GetGoalProvince();
    CProvince* gathering = nullptr;
    if (province && country)
        for (const ProvinceNeighbour& link : province->neighbours) {
            CProvince* next = link.id >= kFirstProvinceId ? GetProvince(link.id) : nullptr;
            if (next && next->terrain < kFirstNonLandTerrain && Discovered(*next, *country))
                gathering = next;
        }
    if (!gathering && country)
        gathering = country->GetCapital();
    return gathering;
}

void CAIPlanExploreProvince::Start() {
    CAIExplorationPlan::Start();
    if (CAIKing::IsLive(owner))
        owner->RequestArmies(this, 4000.0f, 1, 1, GatheringProvince(), 2);
    PostTimer(30 + GameRand() % 30, kWatch);
}

bool CAIPlanExploreProvince::OfferArmy(CUnit* army) {
    if (!army || !active || failed || succeeded)
        return false;
    unitRequested = true;
    return SendArmy(army);
}

void CAIPlanExploreProvince::OnArmyMoved(CUnit& army) {
    const CProvince* province = GetGoalProvince();
    if (!active || !province || army.GetAIAgent() != this)
        return;
    if (army.GetLocation() == province->GetNumber()) {
        OnAtGoal(army);
    } else if (army.IsPathEmpty()) {
        DebugPrint("%s plan #%d unit #%d isnt moving, we cancel\n", NameOf(country),
                   static_cast<int>(GetId().number), static_cast<int>(army.GetId().number));
        Cancel();
    }
}

void CAIPlanExploreProvince::OnArmyStopped(CUnit& army) {
    if (!active || army.GetAIAgent() != this)
        return;
    DebugPrint("%s plan #%d unit #%d is stopped, we cancel\n", NameOf(country),
               static_cast<int>(GetId().number), static_cast<int>(army.GetId().number));
    Cancel();
}

void CAIPlanExploreProvince::OnAtGoal(CUnit&) {
    const CProvince* province = GetGoalProvince();
    DebugPrint("%s has now land explored %s(%d)\n", NameOf(country),
               province ? province->name.c_str() : "", static_cast<int>(goal));
    ++g_aiTally.landExplorationsCompleted;
    Succeed();
}

void CAIPlanExploreProvince::OnWatch() {
    const CProvince* province = GetGoalProvince();
    if (!province || !country || !m_fleets.IsEmpty() || Discovered(*province, *country) ||
        (unitRequested && !HoldsUnit())) {
        Cancel();
        return;
    }
    PostTimer(30 + GameRand() % 30, kWatch);
}

// ---------------------------------------------------------------------------
// Natives

void CAIPlanGenocide::Evaluate() {
    priority = 1.0f;
    const CProvince* province = GetGoalProvince();
    if (!province || !country || OverseasWithoutShips(*country, *province)) {
        priority = -1.0f;
        return;
    }
    priority = static_cast<float>(province->natives);
}

void CAIPlanGenocide::Start() {
    CAIExplorationPlan::Start();
    CProvince* province = GetGoalProvince();
    if (CAIKing::IsLive(owner) && province)
        owner->RequestArmies(this, static_cast<float>(province->natives) * 150.0f, 1, 1, province,
                             0);
    PostTimer(10 + GameRand() % 15, kWatch);
}

bool CAIPlanGenocide::OfferArmy(CUnit* army) {
    if (!army || !active || failed || succeeded)
        return false;
    unitRequested = true;
    return SendArmy(army);
}

void CAIPlanGenocide::OnArmyMoved(CUnit& army) {
    const CProvince* province = GetGoalProvince();
    if (active && province && army.GetAIAgent() == this &&
        army.GetLocation() == province->GetNumber())
        OnAtGoal(army);
}

void CAIPlanGenocide::OnAtGoal(CUnit& unit) {
    const CProvince* province = GetGoalProvince();
    if (province && country && province->natives > 0 &&
        unit.GetLocation() == province->GetNumber() && IsUnitFree(unit)) {
        DebugPrint("%s will now KillNatives in %s(%d)\n", NameOf(country), province->name.c_str(),
                   province->GetNumber());
        country->SendRequestNativeAttack(static_cast<uint32_t>(province->GetNumber()));
        return;
    }
    if (!province || province->natives <= 0) {
        DebugPrint("%s genocider #%d is done\n", NameOf(country), static_cast<int>(GetId().number));
        Succeed();
        return;
    }
    DebugPrint("%s cancels #%d, can't kill natives (not anyone around)\n", NameOf(country),
               static_cast<int>(GetId().number));
    Cancel();
}

void CAIPlanGenocide::OnWatch() {
    if (CUnit* unit = ArmyAtGoal()) {
        OnAtGoal(*unit);
    } else {
        bool standing = false;
        m_armies.ForEach([&standing](CUnit* army) { standing = standing || army->IsPathEmpty(); });
        if (standing) {
            DebugPrint("%s genocider #%d isnt moving, we cancel\n", NameOf(country),
                       static_cast<int>(GetId().number));
            Cancel();
        }
    }
    if (active)
        PostTimer(20 + GameRand() % 10, kWatch);
}
