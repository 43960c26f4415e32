#include "military/units/Unit.h"
#include "military/units/NavalUnit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "country/core/Country.h"
#include "country/messages/PayloadChecks.h"
#include "country/seams/CountryMilitary.h"
#include "data/DataTree.h"
#include "data/DateBlock.h"
#include "data/KeptText.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/WorldStateHash.h"
#include "engine/CastCache.h"
#include "engine/GameTimer.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/UnitPlacement.h"
#include "military/units/UnitWidgets.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/Fortress.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

// A unit block of a country block: the unit joins the list of units under
// development or, idle and placed at its location, the list of units.
void ReadCountryUnit(CCountry& country, CFieldReader& in, bool fleet) {
    CUnit* unit = fleet ? static_cast<CUnit*>(new CNavalUnit(&country)) : new CLandUnit(&country);
    unit->SetCountry(&country);
    unit->Read(in);
    if (unit->IsInDevelopment()) {
        country.m_unitsInDevelopment.AddTail(unit);
        unit->Refresh();
        return;
    }
    unit->SetIdleState();
    country.m_units.AddTail(unit);
    unit->PlaceAtLocation();
    // A fleet took its province as its block was read: its figure stands
    // there too (a move into the province would change its port date, its
    // strengths and its cargo, which the block gave).
    if (unit->IsFleet())
        unit->SetMapPlacement(unit->IsPathEmpty() ? PLACEMENT_STANDING : PLACEMENT_MOVING);
    unit->Refresh();
}

// A fleet writes the armies it carries inside its own block.
void SaveCountryUnit(const CUnit& unit, CSaveWriter& out) {
    if (unit.IsFleet()) {
        unit.SaveBlock(out.Field(KW_NAVALUNIT));
        return;
    }
    if (static_cast<const CLandUnit&>(unit).GetCarrier())
        return;
    unit.SaveBlock(out.Field(KW_LANDUNIT));
}

// Fleets first: a fleet sets its cargo ashore when it goes. Sort them out
// before deleting anything, so no deleted unit is asked.
void DeleteCountryUnits(const std::vector<CUnit*>& units) {
    std::vector<CUnit*> armies;
    for (CUnit* unit : units) {
        if (unit->IsFleet())
            delete unit;
        else
            armies.push_back(unit);
    }
    for (CUnit* unit : armies)
        delete unit;
}

// The units among the registered entities, told apart by a kept cast.
TCastCache<CUnit, CIdEntity> g_unitsById;

CUnit* FindUnit(const ObjectId& id) {
    return g_unitsById.Cast(ResolveId(id));
}

void DescribeUnit(const CUnit& unit, UnitFacts& facts) {
    facts.id = unit.GetId();
    facts.name = unit.GetName().Bytes();
    facts.fleet = unit.IsFleet();
    facts.province = unit.GetLocation();
    facts.strength = unit.GetStrength(0) + unit.GetStrength(1) + unit.GetStrength(2);
    // Every field is written: one facts record may serve a whole walk.
    facts.destroyed = false;
    facts.troops = {};
    facts.cargo.clear();
    if (facts.fleet) {
        const_cast<CLinkedList<CLandUnit>&>(static_cast<const CNavalUnit&>(unit).GetCargo())
            .ForEach([&facts](CLandUnit* army) { facts.cargo.push_back(army); });
    } else {
        facts.troops = {unit.GetRoundedInfantry(), unit.GetRoundedCavalry(),
                        unit.GetRoundedArtillery()};
    }
}

// An army aboard a fleet goes ashore before it goes.
void ReleaseUnit(CUnit& unit) {
    if (unit.IsFleet())
        return;
    auto& army = static_cast<CLandUnit&>(unit);
    if (CNavalUnit* carrier = army.GetCarrier())
        carrier->UnloadArmy(&army);
}

// A message the country does not take goes to its units.
int UnitMessage(CUnit& unit, COVEvent& event) {
    return unit.HandleEvent(event);
}

// The second list offers the message to each of its units and, when a fleet
// does not take it, to the armies the fleet carries, until one takes it.
int UnitListMessage(CLinkedList<CUnit>& units, COVEvent& event) {
    std::vector<CUnit*> items;
    units.ForEach([&items](CUnit* unit) { items.push_back(unit); });
    for (CUnit* unit : items) {
        if (!unit || !units.Contains(unit))
            continue;
        if (unit->HandleEvent(event) != EVENT_NOT_HANDLED)
            return EVENT_CONSUMED;
        if (!unit->IsFleet())
            continue;
        std::vector<CLandUnit*> cargo;
        const_cast<CLinkedList<CLandUnit>&>(static_cast<const CNavalUnit*>(unit)->GetCargo())
            .ForEach([&cargo](CLandUnit* army) { cargo.push_back(army); });
        for (CLandUnit* army : cargo)
            if (army && army->HandleEvent(event) != EVENT_NOT_HANDLED)
                return EVENT_CONSUMED;
    }
    return EVENT_NOT_HANDLED;
}

// The countries read, write and delete their units through these.
const bool g_countryUnitsRegistered = [] {
    g_countryMilitary.readUnit = ReadCountryUnit;
    g_countryMilitary.saveUnit = SaveCountryUnit;
    g_countryMilitary.deleteUnits = DeleteCountryUnits;
    g_countryMilitary.findUnit = FindUnit;
    // A country's units are those it owns: the lists need no search. A
    // siege's garrison has an owner but stands in none of its lists.
    g_countryMilitary.isListedUnit = [](const CUnit& unit, const CCountry& country) {
        return unit.GetOwner() == &country && !unit.garrison;
    };
    g_countryMilitary.describeUnit = DescribeUnit;
    g_countryMilitary.fleetShips = [](const CUnit& unit, float& ships) {
        if (!unit.IsFleet())
            return false;
        ships = unit.GetStrength(0) + unit.GetStrength(1) + unit.GetStrength(2);
        return true;
    };
    g_countryMilitary.releaseUnit = ReleaseUnit;
    g_countryMilitary.unitMessage = UnitMessage;
    g_countryMilitary.unitListMessage = UnitListMessage;
    return true;
}();

} // namespace

std::unique_ptr<COVEvent> MakeUnitFinishEvent(const ObjectId& unit) {
    return std::make_unique<COVDataEvent>(EVT_UNIT_FINISH, unit);
}

std::unique_ptr<COVEvent> MakeMoveStepEvent(const ObjectId& unit, uint16_t province) {
    auto event = std::make_unique<COVDataEvent>(EVT_UNNAMED_57, g_unitServerId);
    event->Payload().Set(MoveStepPayload::kUnit, unit);
    event->Payload().Set(MoveStepPayload::kProvince, province);
    return event;
}

// -------------------------------------------------------------------- CUnit

CUnit::CUnit(CCountry* owner) : created(Today()), m_owner(owner) {
    m_defaultLeader.SetUnit(this);
    // A unit without leaders is commanded by its built-in one, whose country
    // is the one its combat sides fight for.
    m_defaultLeader.SetCountry(owner);
    m_figureKey.action = FIGURE_STAND;
}

void (*g_unitGoneAI)(CUnit& unit) = nullptr;
void (*g_unitCreatedAI)(CUnit& unit) = nullptr;

CUnit::~CUnit() {
    if (g_unitRoutes.forget)
        g_unitRoutes.forget(*this);
    LeaveProvince(false);
    if ((aiAgent || !aiRejectedBy.empty()) && g_unitGoneAI)
        g_unitGoneAI(*this);
    m_defaultLeader.SetUnit(nullptr);
    m_leaders.ForEach([this](CLeader* leader) {
        if (leader->GetUnit() == this)
            leader->SetUnit(nullptr);
    });
}

void CUnit::SetLocation(int32_t province) {
    if (province == m_location && province == m_enteredProvince)
        return;
    const bool moved = province != m_location;
    m_location = province;
    if (moved)
        NoteUnitPlaced(*this);
    if (m_enteredProvince != province)
        LeaveProvince();
    EnterProvince();
    // The owner and the countries fighting beside it see around the unit.
    if (moved)
        CCountry::RequestShadingUpdateForAll();
}

void CUnit::EnterProvince() {
    CProvince* province = m_location > 0 ? GetProvince(m_location) : nullptr;
    if (!province || dying)
        return;
    // The pure kind query is not called while the object is torn down.
    m_enteredAsFleet = IsFleet();
    m_enteredOwner = m_owner ? static_cast<int32_t>(m_owner->GetNumber()) : -1;
    m_enteredProvince = m_location;
    province->AddUnit(*this, m_enteredAsFleet, m_enteredOwner);
}

void CUnit::LeaveProvince(bool passes) {
    const int32_t left = m_enteredProvince;
    m_enteredProvince = 0;
    CProvince* province = left > 0 ? GetProvince(left) : nullptr;
    if (!province)
        return;
    if (passes)
        province->RemoveUnit(*this, m_enteredAsFleet, m_enteredOwner);
    else if (CPort* port = m_enteredAsFleet ? province->GetPort() : nullptr)
        port->RemoveUnit(this);
}

void CUnit::SetName(const std::string& name) {
    m_name = TypedText(name.substr(0, kMaxObjectNameLength));
}

int32_t CUnit::RoundUp(float value) {
    const float up = std::ceil(value);
    if (!(up > static_cast<float>(std::numeric_limits<int32_t>::min())))
        return up != up ? 0 : std::numeric_limits<int32_t>::min();
    if (up >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(up);
}

bool CUnit::AttachLeader(const ObjectId& id) {
    CLeader* leader = FindLeaderById(id);
    if (!leader)
        return false;
    AttachLeader(leader);
    return true;
}

void CUnit::AttachLeader(CLeader* leader) {
    if (!leader || m_leaders.Find(leader))
        return;
    AttachLeaderAfter(leader, nullptr);
    GetCommander();
}

CLinkedList<CLeader>::Node* CUnit::AttachLeaderAfter(CLeader* leader,
                                                     CLinkedList<CLeader>::Node* after) {
    if (CLinkedList<CLeader>::Node* node = m_leaders.Find(leader))
        return node;
    // A leader that another unit's block made goes on belonging to the unit
    // that has it in its list.
    if (CUnit* previous = leader->GetUnit(); previous && previous != this) {
        previous->m_leaders.Remove(leader);
        auto& owned = previous->m_ownLeaders;
        for (auto it = owned.begin(); it != owned.end(); ++it) {
            if (it->get() == leader) {
                m_ownLeaders.push_back(std::move(*it));
                owned.erase(it);
                break;
            }
        }
    }
    leader->SetCountry(m_owner);
    leader->SetUnit(this);
    if (!after)
        return m_leaders.AddHead(leader);
    return m_leaders.InsertBefore(leader, after->next);
}

int32_t CUnit::GetNextPathProvince() const {
    CIntList::CListPosition position = nullptr;
    m_path.GetHeadPosition(position);
    return position ? position->item : 0;
}

void CUnit::SetPath(int32_t replace, const CIntList& provinces) {
    const bool extends = !replace && !m_path.IsEmpty();
    if (replace && !m_path.IsEmpty() && g_unitRoutes.hide)
        g_unitRoutes.hide(*this);
    if (replace)
        m_path.RemoveAll();
    CIntList::CListPosition position = nullptr;
    for (provinces.GetHeadPosition(position); position; CIntList::MoveNext(position))
        if (!position->removed)
            m_path.AddTail(position->item);
    DebugPrint("New move path size: %d in Unit #%d.\n", static_cast<int>(m_path.GetCount()),
               static_cast<int>(GetId().number));
    // Appending to a path under way changes neither the state nor the
    // figure: only the appended part joins the drawn route.
    if (extends) {
        ShowRoutePreview(provinces, true);
        return;
    }
    if (m_path.IsEmpty())
        return;
    FaceNextStep();
    SetMapPlacement(PLACEMENT_MOVING);
    m_state = EState::Moving;
    ShowRoute(true);
}

// The unit's entries are streamed when the block is written.
CDataBlock* CUnit::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CUnit::SaveEntries(CSaveWriter& out) const {
    SaveCommonEntries(out);
}

namespace {

// What the block of a unit without path or cargo holds besides its name and
// leaders, as it is written, and the indent it stands at.
struct UnitSavedValues {
    uint64_t id = 0;
    int32_t location = 0;
    int32_t indent = 0;
    uint32_t morale = 0;        // the float's bits: -0 and 0 print apart
    uint32_t strength[3] = {};  // the same
    int16_t completion[3] = {}; // year, month, day
    int16_t port[3] = {};       // a fleet's port date while it is at sea
    uint8_t fleet = 0;
    uint8_t development = 0;
    uint8_t atSea = 0;
    uint8_t unused = 0;
    // No padding between the members: the bytes compare at once.
    bool operator==(const UnitSavedValues& other) const {
        return std::memcmp(this, &other, sizeof other) == 0;
    }
};
static_assert(sizeof(UnitSavedValues) == 48);

// What a leader's block holds besides its name.
struct LeaderSavedValues {
    uint64_t id = 0;
    int32_t figures[9] = {}; // category, location, rank, fire, shock, siege, manoeuvre, special
    int16_t start[3] = {};
    int16_t end[3] = {};
    uint8_t historical = 0;
    uint8_t unused[7] = {};
    bool operator==(const LeaderSavedValues& other) const {
        return std::memcmp(this, &other, sizeof other) == 0;
    }
};
static_assert(sizeof(LeaderSavedValues) == 64);

// Everything a unit's block is written from: equal values give the same
// text.
struct UnitSaved {
    UnitSavedValues values;
    std::vector<LeaderSavedValues> leaders;
    std::string names; // the unit's, then each leader's, each ended by a zero
    bool operator==(const UnitSaved&) const = default;
};

// The block's text written last for a unit (by id), with what it was
// written from.
struct KeptUnitText {
    UnitSaved saved;
    std::string text;
};

void PutDate(int16_t (&to)[3], const CDate& date) {
    to[0] = date.year;
    to[1] = date.month;
    to[2] = date.day;
}

// The fleet the unit is, null for an army; false when the unit's block is
// not kept as text (a path, cargo, an id printed as a tag).
bool KeptAsText(const CUnit& unit, const CNavalUnit*& fleet) {
    if (!unit.IsPathEmpty() || ObjectIdTag(unit.GetId()))
        return false;
    fleet = unit.IsFleet() ? static_cast<const CNavalUnit*>(&unit) : nullptr;
    return !fleet || !fleet->HasCargo();
}

void PutValues(const CUnit& unit, const CNavalUnit* fleet, int32_t indent,
               UnitSavedValues& values) {
    values = {};
    values.id = (uint64_t{unit.GetId().type} << 32) | unit.GetId().number;
    values.location = unit.GetLocation();
    values.indent = indent;
    values.morale = std::bit_cast<uint32_t>(unit.morale);
    for (int i = 0; i < 3; ++i)
        values.strength[i] = std::bit_cast<uint32_t>(unit.GetStrength(i));
    PutDate(values.completion, unit.completionDate);
    values.fleet = fleet ? 1 : 0;
    values.development = unit.IsInDevelopment() ? 1 : 0;
    if (fleet && fleet->GetMonthsAtSea() > 0) {
        values.atSea = 1;
        PutDate(values.port, fleet->portDate);
    }
}

void PutLeader(const CLeader& leader, LeaderSavedValues& entry) {
    entry = {};
    entry.id = (uint64_t{leader.GetId().type} << 32) | leader.GetId().number;
    const int32_t figures[] = {leader.category,  leader.location, leader.rank,
                               leader.fire,      leader.shock,    leader.siege,
                               leader.manoeuvre, leader.special,  0};
    std::copy(std::begin(figures), std::end(figures), entry.figures);
    PutDate(entry.start, leader.startDate);
    PutDate(entry.end, leader.endDate);
    entry.historical = leader.IsHistorical() ? 1 : 0;
}

// Calls visit(leader) for each of the unit's leaders in the list's order, up
// to the first it answers false for: false then, and false at once for a
// leader whose id is printed as a tag (the block is not kept as text).
template <class Visit> bool VisitKeptLeaders(const CUnit& unit, Visit&& visit) {
    CLinkedList<CLeader>::CListPosition position = nullptr;
    for (unit.GetLeaders().GetHeadPosition(position); position;
         CLinkedList<CLeader>::MoveNext(position)) {
        const CLeader* leader = position->item;
        if (position->removed || !leader)
            continue;
        if (ObjectIdTag(leader->GetId()) || !visit(*leader))
            return false;
    }
    return true;
}

// What the unit's block at the indent is written from; false when the block
// is not kept as text (a path, cargo, an id printed as a tag).
bool SavedValuesOf(const CUnit& unit, int32_t indent, UnitSaved& saved) {
    const CNavalUnit* fleet = nullptr;
    if (!KeptAsText(unit, fleet))
        return false;
    PutValues(unit, fleet, indent, saved.values);
    saved.names.assign(unit.GetName().Bytes()).push_back('\0');
    saved.leaders.clear();
    return VisitKeptLeaders(unit, [&saved](const CLeader& leader) {
        PutLeader(leader, saved.leaders.emplace_back());
        saved.names.append(leader.GetName().Bytes()).push_back('\0');
        return true;
    });
}

// Whether SavedValuesOf would give the kept values, read from the unit as
// they are compared, without making them: a unit that stands still is
// written from its kept text without a copy of its names.
bool SameSavedValues(const CUnit& unit, int32_t indent, const UnitSaved& kept) {
    const CNavalUnit* fleet = nullptr;
    if (!KeptAsText(unit, fleet))
        return false;
    UnitSavedValues values;
    PutValues(unit, fleet, indent, values);
    if (!(values == kept.values))
        return false;
    // The names stand one after the other, each ended by a zero.
    std::string_view names = kept.names;
    const auto takeName = [&names](const std::string& name) {
        if (names.size() <= name.size() || names[name.size()] != '\0' ||
            names.compare(0, name.size(), name) != 0)
            return false;
        names.remove_prefix(name.size() + 1);
        return true;
    };
    if (!takeName(unit.GetName().Bytes()))
        return false;
    size_t taken = 0;
    LeaderSavedValues entry;
    const bool same = VisitKeptLeaders(unit, [&](const CLeader& leader) {
        if (taken == kept.leaders.size())
            return false;
        PutLeader(leader, entry);
        return entry == kept.leaders[taken++] && takeName(leader.GetName().Bytes());
    });
    return same && taken == kept.leaders.size() && names.empty();
}

} // namespace

// In place, without a saved block of its own. The month's hash writes every
// unit, and a unit that stands still keeps its values for months: into a
// text writer its block is written again as the text kept from the last
// write while its values are the same.
void CUnit::SaveBlock(CSaveWriter& out) const {
    CSaveTextWriter* text = out.AsTextWriter();
    if (!text) {
        out.Open();
        SaveEntries(out);
        out.Close();
        return;
    }
    // By id: the units of games gone are let go past this many.
    constexpr size_t kMostKept = 16384;
    thread_local std::unordered_map<uint64_t, KeptUnitText> kept;
    const int32_t indent = text->BlockIndent();
    const uint64_t id = (uint64_t{GetId().type} << 32) | GetId().number;
    if (const auto found = kept.find(id);
        found != kept.end() && SameSavedValues(*this, indent, found->second.saved)) {
#ifndef NDEBUG
        // A debug build makes the values all the same, and writes the block.
        UnitSaved made;
        if (!SavedValuesOf(*this, indent, made) || !(made == found->second.saved)) {
            std::fprintf(stderr, "CUnit::SaveBlock: the unit's kept values are not its own\n");
            std::abort();
        }
        CheckKeptBlockText(
            found->second.text, indent, [this](CSaveWriter& fresh) { SaveEntries(fresh); },
            "a unit");
#endif
        text->BlockText(found->second.text);
        return;
    }
    thread_local UnitSaved saved;
    if (!SavedValuesOf(*this, indent, saved)) {
        out.Open();
        SaveEntries(out);
        out.Close();
        return;
    }
    if (kept.size() >= kMostKept && !kept.contains(id))
        kept.clear();
    KeptUnitText& entry = kept[id];
    if (entry.saved == saved) {
#ifndef NDEBUG
        CheckKeptBlockText(
            entry.text, indent, [this](CSaveWriter& fresh) { SaveEntries(fresh); }, "a unit");
#endif
        text->BlockText(entry.text);
        return;
    }
    const size_t start = text->OpenBlockText();
    SaveEntries(out);
    entry.text = text->CloseBlockText(start);
    std::swap(entry.saved, saved);
}

void CUnit::SaveCommonEntries(CSaveWriter& out) const {
    out.Field(KW_ID).Id(GetId());
    out.Field(KW_NAME).String(m_name.Bytes().c_str());
    out.Field(KW_LOCATION).Int(m_location);
    SaveDate(out.Field(KW_DATE), completionDate);
    out.Field(KW_DEVELOPMENT).Bool(m_development != 0);
    out.Field(KW_MORALE).Float(morale);
    // TListBase::ForEach is not const; walk the nodes.
    CLinkedList<CLeader>::CListPosition position = nullptr;
    for (m_leaders.GetHeadPosition(position); position; CLinkedList<CLeader>::MoveNext(position)) {
        const CLeader* leader = position->item;
        if (position->removed || !leader)
            continue;
        // The leader's block in place, without a saved block of its own.
        out.Field(leader->IsHistorical() ? KW_HISTORICALLEADER : KW_LEADER).Open();
        leader->SaveEntries(out);
        out.Close();
    }
    if (!m_path.IsEmpty())
        WriteMovement(out);
}

void CUnit::WriteMovement(CSaveWriter& out) const {
    // The next step's date is the host's alone (clients never learn it).
    if (!WritingSharedStateOnly()) {
        const CDate today = Today();
        const int32_t days =
            ((nextStepDate.year - today.year) * 12 + nextStepDate.month - today.month) * 30 +
            nextStepDate.day - today.day;
        out.Field(KW_MOVETIME).Int(days);
    }
    out.Field(KW_MOVEMENT).Open();
    CIntList::CListPosition position = nullptr;
    for (m_path.GetHeadPosition(position); position; CIntList::MoveNext(position))
        if (!position->removed)
            out.Int(position->item);
    out.Close();
    if (m_retreating)
        out.Field(KW_RETREAT).Bool(true);
}

int32_t CUnit::Read(CFieldReader& in) {
    m_development = 0;
    int32_t location = 0;
    CIntList path;
    bool retreat = false;
    // The completion message waits for the unit's final id.
    bool postFinish = false;
    CDate finishDate;
    // The block's leaders stand in the list in the file's order.
    CLinkedList<CLeader>::Node* lastLeader = nullptr;
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        if (result != FIELD_READ)
            break; // the block's "}" was taken
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_NAME:
            if (value.code == TOKEN_STRING)
                SetName(value.text);
            break;
        case KW_LOCATION:
            if (value.code != TOKEN_NUMBER)
                break;
            if (IsProvinceLocation(TokenToInt(value.text)))
                location = TokenToInt(value.text);
            else
                in.ReportError("Illegal province ID");
            break;
        case KW_MORALE:
            morale = HoldFileFigure(TokenToFloat(value.text), kMoraleRange, in);
            break;
        case KW_DATE:
            if (value.code == TOKEN_OPEN_BRACE)
                completionDate.Read(in);
            break;
        case KW_DEVELOPMENT:
            if (value.code == KW_YES) {
                m_development = 1;
                if (IsHost() && !postFinish) {
                    postFinish = true;
                    finishDate = completionDate;
                }
            } else if (value.code != KW_NO) {
                in.ReportError("Illegal Argument");
            }
            break;
        case KW_LEADER:
        case KW_HISTORICALLEADER: {
            if (value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No left curly");
                break;
            }
            std::unique_ptr<CLeader> leader;
            if (in.key.code == KW_LEADER)
                leader = std::make_unique<CRandomLeader>();
            else
                leader = std::make_unique<CHistoricalLeader>();
            leader->Read(in);
            leader->SetCountry(in.currentCountry);
            if (leader->IsHistorical()) {
                leader->loadedActive = 1;
                if (g_leaderRegistry)
                    g_leaderRegistry->AddLeader(leader.get());
            }
            // The leader just read is the one its id names; with an id that
            // another leader holds already (or no registry to find it in),
            // this one is attached all the same, so that no unit lists a
            // leader that belongs to another.
            lastLeader = AttachLeaderAfter(leader.get(), lastLeader);
            m_ownLeaders.push_back(std::move(leader));
            break;
        }
        case KW_MOVEMENT: {
            if (value.code != TOKEN_OPEN_BRACE || in.ReadIntList(path) != FIELD_BLOCK_END)
                return FIELD_ERROR;
            // Provinces outside the map are dropped.
            CIntList::CListPosition position = nullptr;
            path.GetHeadPosition(position);
            while (position) {
                CIntList::CListPosition current = position;
                CIntList::MoveNext(position);
                if (!IsProvinceLocation(current->item)) {
                    in.ReportError("Illegal province ID");
                    path.RemoveNode(current);
                }
            }
            break;
        }
        case KW_MOVETIME:
            moveStartDate = Today();
            nextStepDate = moveStartDate;
            nextStepDate.AddDays(TokenToInt(value.text));
            break;
        case KW_RETREAT:
            if (value.code == KW_YES)
                retreat = true;
            break;
        case KW_ID:
            if (value.code == TOKEN_OPEN_BRACE) {
                ObjectId id;
                id.Read(in);
                SetId(id);
            }
            break;
        default:
            // Kind-specific keys; any other key is passed over.
            ReadOwnField(in);
            break;
        }
    }
    FinishRead(location, path, retreat, postFinish, finishDate);
    return FIELD_BLOCK_END;
}

void CUnit::FinishRead(int32_t location, const CIntList& path, bool retreat, bool postFinish,
                       const CDate& finishDate) {
    if (GetId().IsNull())
        SetId(NewLoadedObjectId());
    RefreshFigure();
    SetLocation(location);
    if (!path.IsEmpty()) {
        CIntList::CListPosition first = nullptr;
        path.GetHeadPosition(first);
        if (retreat)
            SetRetreating(first->item);
        SetPath(1, path);
        if (IsHost()) {
            auto step = MakeMoveStepEvent(GetId(), static_cast<uint16_t>(GetNextPathProvince()));
            pendingStep = step.get();
            PostEventAt(std::move(step), nextStepDate);
        }
    }
    if (postFinish)
        PostEventAtAndSend(MakeUnitFinishEvent(GetId()), finishDate);
}
