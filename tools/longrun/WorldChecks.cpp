#include "tools/longrun/WorldChecks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "engine/CastCache.h"
#include "engine/ObjectId.h"
#include "military/combat/Battle.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Scheduler.h"
#include "tools/longrun/RunFigures.h"
#include "world/City.h"
#include "world/Province.h"

namespace longrun {

namespace {

// The King's money pool and its holders may pass the treasury by this much
// (the pool's own clamp allows 0.0001) plus the rounding of sums of floats.
constexpr double kPoolTolerance = 0.0001;
constexpr double kPoolRelativeTolerance = 1e-5;
constexpr uint32_t kMaxDiplomaticPlans = 3;

template <class Item, class Function> void Walk(const TListBase<Item>& list, Function function) {
    typename TListBase<Item>::CListPosition node = nullptr;
    for (list.GetHeadPosition(node); node; TListBase<Item>::MoveNext(node))
        if (!node->removed)
            function(node->item);
}

// A set asked only whether it holds a key, never for an order: open
// addressing in a table of a power of two, at most half full. The empty key
// (null pointers) is never stored. Emptied, it keeps its table: each slot
// names the round it was filled in, and a slot of an earlier round is empty,
// so that a month's checks fill the room of the month before without
// clearing it first.
template <class Key> class FlatSet {
public:
    // Empties the set and keeps its room.
    void Clear() {
        m_count = 0;
        if (++m_round == 0) {
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            m_round = 1;
        }
    }
    // Room for the keys without growing.
    void Reserve(size_t count) {
        if (2 * count > m_slots.size())
            Rehash(std::bit_ceil(std::max<size_t>(64, 2 * count)));
    }
    // True when the key was not there yet.
    bool Insert(const Key& key) {
        if (2 * (m_count + 1) > m_slots.size())
            Rehash(std::max<size_t>(64, 2 * m_slots.size()));
        const bool fresh = Place(m_slots, m_shift, m_round, key);
        m_count += fresh;
        return fresh;
    }
    bool Contains(const Key& key) const {
        if (m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = Hash(key, m_shift);; at = (at + 1) & mask) {
            if (m_slots[at].round != m_round)
                return false;
            if (m_slots[at].key == key)
                return true;
        }
    }

private:
    struct Slot {
        Key key{};
        uint32_t round = 0; // the round the slot was filled in; 0 never
    };
    // The top bits of the product: the slot of a table of 2^(64 - shift).
    static uint64_t Mix(const void* pointer) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)) * 0x9E3779B97F4A7C15ull;
    }
    static size_t Hash(const void* key, int shift) {
        return static_cast<size_t>(Mix(key) >> shift);
    }
    // True when the key was not there yet.
    static bool Place(std::vector<Slot>& slots, int shift, uint32_t round, const Key& key) {
        const size_t mask = slots.size() - 1;
        for (size_t at = Hash(key, shift);; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.round != round) {
                slot = {key, round};
                return true;
            }
            if (slot.key == key)
                return false;
        }
    }
    void Rehash(size_t size) {
        std::vector<Slot> slots(size);
        const int shift = 64 - std::countr_zero(size);
        for (const Slot& slot : m_slots)
            if (slot.round == m_round)
                Place(slots, shift, m_round, slot.key);
        m_slots.swap(slots);
        m_shift = shift;
    }

    std::vector<Slot> m_slots;
    int m_shift = 64;
    uint32_t m_round = 1;
    size_t m_count = 0;
};

// Whether the registered object is a unit, answered by the table of virtual
// functions its first word points to: one table belongs to one kind of object
// seen as one of its bases, so each table has one answer, which the kept
// cast gives once and a small table of tables keeps (a debug build asks the
// cast every time and stops at a difference).
struct RegisteredKind {
    const void* table = nullptr;
    bool unit = false;
};
constexpr size_t kRegisteredKinds = 64;
std::array<RegisteredKind, kRegisteredKinds> g_registeredKinds;

[[gnu::noinline]] RegisteredKind NewRegisteredKind(const CIdEntity* entity, const void* table) {
    // A failed cast walks the whole class tree: the answers are kept.
    static TCastCache<const CUnit, const CIdEntity> units;
    return {table, units.Cast(entity) != nullptr};
}

bool IsUnit(const CIdEntity* entity) {
    const void* table = nullptr;
    std::memcpy(&table, static_cast<const void*>(entity), sizeof table);
    RegisteredKind& kind =
        g_registeredKinds[(reinterpret_cast<uintptr_t>(table) >> 4) % kRegisteredKinds];
    if (kind.table != table)
        kind = NewRegisteredKind(entity, table);
#ifndef NDEBUG
    if (kind.unit != (dynamic_cast<const CUnit*>(entity) != nullptr)) {
        std::fprintf(stderr, "the kept kind of a registered %s went wrong\n",
                     typeid(*entity).name());
        std::abort();
    }
#endif
    return kind.unit;
}

// A list a walk fills and empties at its end, in a vector used at its whole
// size: its place, length and room stand in the walk's own locals, so that
// the calls the walk makes between two entries do not have them read again.
// The entries past the length are left as they are.
template <class T> class Filling {
public:
    explicit Filling(std::vector<T>& list)
        : m_list(list), m_data(list.data()), m_room(list.size()) {}
    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    void Push(T item) {
        if (m_size == m_room) {
            m_list.resize(std::max<size_t>(64, 2 * m_room));
            m_data = m_list.data();
            m_room = m_list.size();
        }
        m_data[m_size++] = item;
    }
    T Pop() { return m_data[--m_size]; }
    // The entries from the one at first to the end in reverse order.
    void ReverseFrom(size_t first) { std::reverse(m_data + first, m_data + m_size); }

private:
    std::vector<T>& m_list;
    T* m_data;
    size_t m_size = 0;
    size_t m_room;
};

uint64_t IdKey(const ObjectId& id) {
    return (uint64_t{id.type} << 32) | id.number;
}

std::string IdText(const ObjectId& id) {
    return "{" + std::to_string(id.type) + ", " + std::to_string(id.number) + "}";
}

std::string UnitText(const CUnit& unit) {
    std::string text = unit.IsFleet() ? "fleet \"" : "army \"";
    text += unit.GetName().Bytes() + "\" " + IdText(unit.GetId());
    if (const CCountry* owner = unit.GetOwner())
        text += " of " + owner->GetTag();
    return text;
}

std::string CountryText(const CCountry& country) {
    return "country " + std::to_string(country.GetNumber()) + " " + country.GetTag();
}

std::string ProvinceText(int32_t id) {
    const CProvince* province = GetProvince(id);
    std::string text = "province " + std::to_string(id);
    if (province && !province->name.empty())
        text += " (" + province->name + ")";
    return text;
}

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

class Checker {
public:
    // A new round of checks: the lists and sets are emptied and keep their
    // room.
    void Reset(bool host) {
        m_host = host;
        m_faults.clear();
        m_units.clear();
        m_holders.clear();
        m_listed.Clear();
        m_liveAgents.Clear();
        m_responsible.clear();
        m_asked.Clear();
        m_met.Clear();
        m_heldByOwnAgent.Clear();
        m_agentNodeCount = 0;
        m_unitNodeCount = 0;
    }

    std::vector<WorldFault> Run() {
        CollectUnits();
        CheckPlaces();
        CheckKeptTroops();
        CheckFigures();
        CheckLeaders();
        CheckCombats();
        if (m_host)
            CheckMovement();
        NoteResponsibleAgents();
        CheckComputerPlayers();
        CheckProvinces();
        CheckWars();
        return std::move(m_faults);
    }

private:
    void Fault(int rule, std::string what, std::string where, std::string objects) {
        m_faults.push_back({rule, std::move(what), std::move(where), std::move(objects)});
    }

    // Every unit of the countries' lists, in country and list order.
    // The lists change little from month to month: the nodes the last
    // month's walk met a little further on are fetched ahead of their turn
    // (a fetch of memory that has gone since does no harm).
    void CollectUnits() {
        Filling<const void*> nodes(m_unitNodes);
        const void* const* const ahead = g_lastUnitNodes.data();
        const size_t aheadCount = g_lastUnitNodeCount;
        constexpr size_t kAhead = 16;
        for (const CCountry* country : g_countries) {
            if (!country)
                continue;
            for (const auto* list : {&country->m_units, &country->m_unitsInDevelopment}) {
                CLinkedList<CUnit>::CListPosition node = nullptr;
                for (list->GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node)) {
                    if (nodes.Size() + kAhead < aheadCount)
                        __builtin_prefetch(ahead[nodes.Size() + kAhead]);
                    nodes.Push(node);
                    if (node->removed || !node->item)
                        continue;
                    CUnit* unit = node->item;
                    if (!m_listed.Insert(unit)) {
                        const size_t first = static_cast<size_t>(
                            std::find(m_units.begin(), m_units.end(), unit) - m_units.begin());
                        Fault(1, "a unit is in two lists",
                              CountryText(*m_holders[first]) + " and " + CountryText(*country),
                              UnitText(*unit));
                        continue;
                    }
                    m_units.push_back(unit);
                    m_holders.push_back(country);
                }
            }
        }
        m_unitNodeCount = nodes.Size();
    }

    void CheckPlaces() {
        for (size_t i = 0; i < m_units.size(); ++i) {
            const CUnit* unit = m_units[i];
            const CCountry* holder = m_holders[i];
            if (unit->GetOwner() != holder)
                Fault(1, "a unit names another owner than the country whose list holds it",
                      CountryText(*holder), UnitText(*unit));
            if (!unit->IsFleet()) {
                const CNavalUnit* carrier = static_cast<const CLandUnit*>(unit)->GetCarrier();
                if (carrier) {
                    // Aboard, an army has no province of its own: 0, or
                    // (as the units keep it) its carrier's province.
                    if (unit->GetLocation() != 0 && unit->GetLocation() != carrier->GetLocation())
                        Fault(1, "an army aboard a fleet stands in another province than its fleet",
                              ProvinceText(unit->GetLocation()),
                              UnitText(*unit) + ", carrier " + UnitText(*carrier) + " in " +
                                  ProvinceText(carrier->GetLocation()));
                    if (!m_listed.Contains(carrier))
                        Fault(1, "an army's carrier is in no country's list", "the carrier's cargo",
                              UnitText(*unit));
                    else if (!carrier->GetCargo().Contains(
                                 static_cast<CLandUnit*>(const_cast<CUnit*>(unit))))
                        Fault(1, "an army names a carrier whose cargo does not hold it",
                              "the cargo of " + UnitText(*carrier), UnitText(*unit));
                    continue;
                }
            }
            if (!IsProvinceLocation(unit->GetLocation()) || unit->GetLocation() < kFirstProvinceId)
                Fault(1, "a unit stands in no province and on no fleet",
                      ProvinceText(unit->GetLocation()), UnitText(*unit));
            if (unit->IsFleet())
                Walk(static_cast<const CNavalUnit*>(unit)->GetCargo(), [&](CLandUnit* army) {
                    if (!army)
                        return;
                    if (army->GetCarrier() != unit)
                        Fault(1, "a fleet carries an army that names another carrier",
                              "the cargo of " + UnitText(*unit), UnitText(*army));
                    if (!m_listed.Contains(army))
                        Fault(1, "a fleet carries an army that is in no country's list",
                              "the cargo of " + UnitText(*unit), UnitText(*army));
                });
            if (g_idEntityRegistry && ResolveId(unit->GetId()) != unit)
                Fault(1, "a unit's id does not find it in the id registry", CountryText(*holder),
                      UnitText(*unit));
        }
        if (!g_idEntityRegistry)
            return;
        // Each object's type is read a few objects after it is met in the
        // table, fetched when met, so that the reads overlap: the objects met
        // wait their turn in a ring.
        constexpr size_t kAhead = 8;
        std::array<const CIdEntity*, kAhead> waiting{};
        size_t met = 0;
        uint32_t registered = 0;
        g_idEntityRegistry->ForEach([&](CIdEntity* entity) {
            __builtin_prefetch(entity);
            const CIdEntity*& place = waiting[met++ % kAhead];
            if (met > kAhead)
                registered += IsUnit(place);
            place = entity;
        });
        for (size_t i = met > kAhead ? met - kAhead : 0; i < met; ++i)
            registered += IsUnit(waiting[i % kAhead]);
        // A siege's garrison is in no country's list: it stands in its
        // fortress.
        uint32_t garrisons = 0;
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (!province || !province->combats)
                continue;
            for (size_t i = 0; i < province->combats->GetCount(); ++i) {
                auto* combat = dynamic_cast<CCombat*>(province->combats->At(i));
                if (combat && combat->GetSiege())
                    for (const CUnit* unit : combat->Defenders().UnitsInOrder())
                        garrisons += !m_listed.Contains(unit);
            }
        }
        if (registered != m_units.size() + garrisons)
            Fault(1, "the id registry holds another number of units than the countries' lists",
                  "the id registry",
                  std::to_string(registered) + " registered, " + std::to_string(m_units.size()) +
                      " in lists, " + std::to_string(garrisons) + " in garrisons");
    }

    void CheckKeptTroops() {
        for (const CCountry* country : g_countries) {
            if (!country)
                continue;
            for (size_t kind = 0; kind < country->m_keptUnits.size(); ++kind)
                if (country->m_keptUnits[kind] < 0)
                    Fault(2, "a country keeps a negative number of troops outside its units",
                          CountryText(*country),
                          "class " + std::to_string(kind) + ": " +
                              std::to_string(country->m_keptUnits[kind]));
        }
    }

    void CheckFigures() {
        for (const CCountry* country : g_countries) {
            if (!country)
                continue;
            const std::pair<const char*, float> figures[] = {
                {"treasury", country->m_treasury},   {"income", country->m_income},
                {"inflation", country->m_inflation}, {"manpower", country->m_manpower},
                {"colonists", country->m_colonists}, {"diplomats", country->m_diplomats},
                {"merchants", country->m_merchants}};
            for (const auto& [name, value] : figures)
                if (!std::isfinite(value))
                    Fault(3, std::string("a country's ") + name + " is not a number",
                          CountryText(*country), Number(value));
            const std::pair<const char*, float> stocks[] = {{"manpower", country->m_manpower},
                                                            {"colonists", country->m_colonists},
                                                            {"diplomats", country->m_diplomats},
                                                            {"merchants", country->m_merchants}};
            for (const auto& [name, value] : stocks)
                if (value < 0.0f)
                    Fault(3, std::string("a country's ") + name + " is negative",
                          CountryText(*country), Number(value));
            CheckKingsMoney(*country);
        }
        for (const CUnit* unit : m_units) {
            for (int i = 0; i < 3; ++i) {
                const float strength = unit->GetStrength(i);
                if (!std::isfinite(strength) || strength < 0.0f)
                    Fault(3, "a unit's strength is negative or not a number",
                          ProvinceText(unit->GetLocation()),
                          UnitText(*unit) + " strength " + std::to_string(i) + " = " +
                              Number(strength));
            }
            if (!std::isfinite(unit->morale) || unit->morale < 0.0f)
                Fault(3, "a unit's morale is negative or not a number",
                      ProvinceText(unit->GetLocation()),
                      UnitText(*unit) + " morale " + Number(unit->morale));
        }
    }

    void CheckKingsMoney(const CCountry& country) {
        const auto* ai = dynamic_cast<const CAICountry*>(&country);
        const CAIKing* king = ai ? ai->GetKing() : nullptr;
        if (!king)
            return;
        double held = 0.0;
        Walk(king->GetHolders(AIRES_MONEY), [&held](CAIAgent* agent) {
            if (agent)
                held += agent->GetMoney();
        });
        const double pool = king->GetMoney();
        const double treasury = country.m_treasury;
        const double tolerance = kPoolTolerance + kPoolRelativeTolerance * std::fabs(treasury);
        if (!std::isfinite(pool) || !std::isfinite(held))
            Fault(3, "a King's money is not a number", CountryText(country),
                  "pool " + Number(pool) + ", held " + Number(held));
        else if (pool + held > treasury + tolerance)
            Fault(3, "a King's pool and its holders' money exceed the treasury",
                  CountryText(country),
                  "pool " + Number(pool) + " + held " + Number(held) + " > treasury " +
                      Number(treasury));
    }

    void CheckLeaders() {
        std::unordered_map<const CLeader*, const CUnit*> onUnit;
        for (const CUnit* unit : m_units)
            Walk(unit->GetLeaders(), [&](CLeader* leader) {
                if (!leader)
                    return;
                if (leader->GetUnit() != unit)
                    Fault(4, "a unit lists a leader that names another unit",
                          ProvinceText(unit->GetLocation()),
                          UnitText(*unit) + ", leader \"" + leader->GetName().Bytes() + "\"");
                const auto [it, fresh] = onUnit.emplace(leader, unit);
                if (!fresh)
                    Fault(4, "a leader is on two units", ProvinceText(unit->GetLocation()),
                          "leader \"" + leader->GetName().Bytes() + "\" on " +
                              UnitText(*it->second) + " and " + UnitText(*unit));
            });
    }

    // Each combat's sides list live units that name it (as their field
    // battle or their siege), and each unit's combat lists it.
    void CheckCombats() {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (!province || !province->combats)
                continue;
            for (size_t i = 0; i < province->combats->GetCount(); ++i) {
                auto* combat = dynamic_cast<CCombat*>(province->combats->At(i));
                if (!combat)
                    continue;
                const ObjectId combatId = combat->GetId();
                if (FindCombatById(combatId) != combat)
                    Fault(4, "a combat's id does not find it", ProvinceText(id),
                          combat->GetName() + " " + IdText(combatId));
                for (CCombatSide* side : {&combat->Attackers(), &combat->Defenders()})
                    Walk(side->GetUnits(), [&](CUnit* unit) {
                        if (!unit)
                            return;
                        // Named only where a fault is found.
                        const auto objects = [&] {
                            return combat->GetName() + " " + IdText(combatId) +
                                   (side->attacker ? ", attacker " : ", defender ");
                        };
                        // A siege's garrison stands in its fortress, in
                        // no country's list, but must still name its siege.
                        const bool garrison = !side->attacker && combat->GetSiege();
                        if (!m_listed.Contains(unit) && !garrison)
                            Fault(4, "a combat lists a unit that is in no country's list",
                                  ProvinceText(id), objects() + "unit (gone)");
                        else if (unit->GetCombat() != combatId &&
                                 unit->GetSiegeCombat() != combatId)
                            Fault(4, "a combat lists a unit that does not name it",
                                  ProvinceText(id), objects() + UnitText(*unit));
                    });
            }
        }
        for (const CUnit* unit : m_units)
            for (const ObjectId& combatId : {unit->GetCombat(), unit->GetSiegeCombat()}) {
                if (combatId.IsNull())
                    continue;
                CCombat* combat = FindCombatById(combatId);
                auto* self = const_cast<CUnit*>(unit);
                if (!combat)
                    Fault(4, "a unit names a combat that does not exist",
                          ProvinceText(unit->GetLocation()),
                          UnitText(*unit) + ", combat " + IdText(combatId));
                else if (!combat->Attackers().GetUnits().Contains(self) &&
                         !combat->Defenders().GetUnits().Contains(self))
                    Fault(4, "a unit names a combat whose sides do not list it",
                          ProvinceText(unit->GetLocation()),
                          UnitText(*unit) + ", " + combat->GetName() + " " + IdText(combatId));
            }
    }

    void CheckMovement() {
        // The units of the pending steps, one entry a step, sorted: a
        // unit's steps are its run of equal entries.
        std::vector<uint64_t>& steps = m_steps;
        steps.clear();
        g_scheduler.ForEachEvent([&steps](COVEvent* event) {
            if (!event || event->GetType() != EVT_UNNAMED_57 ||
                event->GetReceiver() != g_unitServerId)
                return;
            steps.push_back(IdKey(event->Payload().Get(MoveStepPayload::kUnit)));
        });
        std::sort(steps.begin(), steps.end());
        for (const CUnit* unit : m_units) {
            const auto [first, last] =
                std::equal_range(steps.begin(), steps.end(), IdKey(unit->GetId()));
            const auto pending = static_cast<int>(last - first);
            const bool moving = !unit->IsPathEmpty() && !unit->IsInCombat() &&
                                !unit->IsInDevelopment() && unit->GetLocation() != 0;
            if (pending > 1 || (moving && pending != 1))
                Fault(5,
                      moving ? "a moving unit has not exactly one pending move step"
                             : "a unit has more than one pending move step",
                      ProvinceText(unit->GetLocation()),
                      UnitText(*unit) + ", " + std::to_string(pending) + " steps pending");
            // An army aboard plans its landing from where its fleet's
            // voyage ends, not from the sea zone the fleet is crossing.
            const CNavalUnit* carrier =
                unit->IsArmy() ? static_cast<const CLandUnit*>(unit)->GetCarrier() : nullptr;
            int32_t previous = carrier ? carrier->GetFinalDestination() : unit->GetLocation();
            Walk(unit->GetPath(), [&](int32_t next) {
                const CProvince* from =
                    previous >= kFirstProvinceId ? GetProvince(previous) : nullptr;
                if (from && !from->IsNeighbour(next))
                    Fault(5, "a path steps between provinces that are not neighbours",
                          ProvinceText(previous) + " to " + ProvinceText(next), UnitText(*unit));
                previous = next;
            });
            if (unit->IsFleet() && unit->GetLocation() >= kFirstProvinceId) {
                const CProvince* province = GetProvince(unit->GetLocation());
                if (province && !province->IsSea() && province->GetFortressLevel() < 1)
                    Fault(5, "a fleet stands in a land province without a fortress",
                          ProvinceText(unit->GetLocation()), UnitText(*unit));
                else if (IsFleetInLandWithoutPort(*unit))
                    Fault(5, "a fleet stands in a land province without a port",
                          ProvinceText(unit->GetLocation()), UnitText(*unit));
            }
        }
    }

    // Only when the units' agents are looked at one by one (a fault is
    // there): every live agent, a walk of the trees of its own.
    bool IsLive(const CAIAgent* agent) {
        if (!m_allLive) {
            CollectLiveAgents();
            m_allLive = true;
        }
        return m_liveAgents.Contains(agent);
    }

    // The agents of every computer player's tree, in a set.
    void CollectLiveAgents() {
        m_liveAgents.Clear();
        m_liveAgents.Reserve(g_lastAgentCount);
        std::vector<const CAIAgent*> stack;
        for (CCountry* country : g_countries) {
            auto* ai = dynamic_cast<CAICountry*>(country);
            if (!ai || !ai->GetKing())
                continue;
            stack.assign(1, ai->GetKing());
            while (!stack.empty()) {
                const CAIAgent* agent = stack.back();
                stack.pop_back();
                if (!agent || !m_liveAgents.Insert(agent))
                    continue;
                Walk(agent->GetChildren(), [&stack](CAIAgent* child) { stack.push_back(child); });
            }
        }
    }

    // The provinces' responsible agents, in province order, and the set of
    // them: the walk of the trees asks each agent it meets whether it is
    // one, a question to a small table where a set of every agent would be
    // a large one.
    void NoteResponsibleAgents() {
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (province && province->aiHolder)
                m_responsible.push_back({id, province->aiHolder});
        }
        m_asked.Reserve(m_responsible.size());
        m_met.Reserve(m_responsible.size());
        for (const auto& [id, agent] : m_responsible)
            m_asked.Insert(agent);
    }

    // Visits the tree's agents, each before its children, in their order. The
    // children of an agent are fetched as they are met, before their turn;
    // and the trees change little from month to month, so the list nodes
    // the last month's walk met a little further on (and the agents' lists)
    // are fetched too (a fetch of memory that has gone since does no harm).
    template <class Visit>
    void VisitAgents(CAIAgent* king, Filling<const void*>& nodes, Visit&& visit) {
        Filling<CAIAgent*> stack(m_agentStack);
        const void* const* const ahead = g_lastAgentNodes.data();
        const size_t aheadCount = g_lastAgentNodeCount;
        constexpr size_t kAhead = 16;
        stack.Push(king);
        while (!stack.Empty()) {
            CAIAgent* agent = stack.Pop();
            if (!agent)
                continue;
            visit(agent);
            const size_t children = stack.Size();
            const CLinkedList<CAIAgent>& list = agent->GetChildren();
            if (nodes.Size() + kAhead < aheadCount)
                __builtin_prefetch(ahead[nodes.Size() + kAhead]);
            nodes.Push(&list);
            CLinkedList<CAIAgent>::CListPosition node = nullptr;
            for (list.GetHeadPosition(node); node; CLinkedList<CAIAgent>::MoveNext(node)) {
                const size_t met = nodes.Size();
                if (met + kAhead < aheadCount)
                    __builtin_prefetch(ahead[met + kAhead]);
                nodes.Push(node);
                if (node->removed)
                    continue;
                CAIAgent* child = node->item;
                stack.Push(child);
                if (child) {
                    __builtin_prefetch(child);
                    __builtin_prefetch(&child->GetChildren());
                }
            }
            stack.ReverseFrom(children);
        }
    }

    static uint32_t PlansOf(const CAIAgent& agent) {
        uint32_t plans = 0;
        Walk(agent.GetChildren(), [&plans](CAIAgent* child) { plans += child && child->IsPlan(); });
        return plans;
    }

    void CheckComputerPlayers() {
        static TCastCache<CAIDiplomacyMinister, CAIAgent> ministers;
        // Each agent is checked as the walk of its tree meets it; the sets
        // are made at last month's size at once.
        m_allLive = false;
#ifndef NDEBUG
        // A debug build gathers every live agent as well, to weigh the
        // responsible agents met against.
        m_liveAgents.Reserve(g_lastAgentCount);
#endif
        uint32_t agents = 0;
        m_heldByOwnAgent.Reserve(m_units.size());
        uint32_t held = 0;
        Filling<const void*> nodes(m_agentNodes);
        for (CCountry* country : g_countries) {
            auto* ai = dynamic_cast<CAICountry*>(country);
            if (!ai || !ai->GetKing())
                continue;
            // Named only where a fault is found.
            const auto where = [country] { return CountryText(*country); };
            VisitAgents(ai->GetKing(), nodes, [&](CAIAgent* agent) {
                ++agents;
                if (m_asked.Contains(agent))
                    m_met.Insert(agent);
#ifndef NDEBUG
                m_liveAgents.Insert(agent);
#endif
                CUnitList* const armies = agent->GetArmies();
                CUnitList* const fleets = agent->GetFleets();
                const auto walkHeld = [&](CUnitList* list) {
                    if (!list)
                        return;
                    Walk(*list, [&](CUnit* unit) {
                        if (!unit)
                            return;
                        if (!m_listed.Contains(unit))
                            Fault(6, "an agent holds a unit that is in no country's list", where(),
                                  std::string(agent->GetName()) + " " + IdText(agent->GetId()) +
                                      ", unit " + IdText(unit->GetId()));
                        else if (unit->GetAIAgent() != agent)
                            Fault(6, "an agent holds a unit that names another agent", where(),
                                  std::string(agent->GetName()) + " " + IdText(agent->GetId()) +
                                      ", " + UnitText(*unit));
                        // The list a unit of its kind stands in, of the
                        // agent it names.
                        else if (list == (unit->IsFleet() ? fleets : armies))
                            held += m_heldByOwnAgent.Insert(unit);
                    });
                };
                walkHeld(armies);
                walkHeld(fleets);
                // An agent of three children or fewer (the list counts
                // each child it holds) runs three plans at most, whatever
                // its kind: only the others are asked whether they are
                // ministers.
                const bool few = agent->GetChildren().GetCount() <= kMaxDiplomaticPlans;
#ifndef NDEBUG
                if (few && ministers.Cast(agent) && PlansOf(*agent) > kMaxDiplomaticPlans) {
                    std::fprintf(stderr, "a minister of few children ran more plans\n");
                    std::abort();
                }
#endif
                if (!few && ministers.Cast(agent)) {
                    const uint32_t plans = PlansOf(*agent);
                    if (plans > kMaxDiplomaticPlans)
                        Fault(6, "a diplomacy minister runs more than three plans", where(),
                              std::to_string(plans) + " plans");
                }
            });
        }
        g_lastAgentCount = agents;
        m_agentNodeCount = nodes.Size();
#ifndef NDEBUG
        m_allLive = true;
        for (const auto& [id, agent] : m_responsible)
            if (m_met.Contains(agent) != m_liveAgents.Contains(agent)) {
                std::fprintf(stderr, "the responsible agent of province %d was met wrongly\n", id);
                std::abort();
            }
#endif
        // Every live agent's lists were walked above: a unit met there in
        // the list of its kind of the agent it names is held by it. The
        // units that name an agent are all held so when there are as many;
        // only otherwise is each looked at for its fault.
        uint32_t naming = 0;
        for (const CUnit* unit : m_units)
            naming += unit->GetAIAgent() != nullptr;
        if (naming == held)
            return;
        for (const CUnit* unit : m_units) {
            CAIAgent* agent = unit->GetAIAgent();
            if (!agent)
                continue;
            if (!IsLive(agent))
                Fault(6, "a unit names an agent that is not alive",
                      ProvinceText(unit->GetLocation()), UnitText(*unit));
            else if (!m_heldByOwnAgent.Contains(unit))
                Fault(6, "a unit names an agent that does not hold it",
                      ProvinceText(unit->GetLocation()),
                      UnitText(*unit) + ", agent " + agent->GetName() + " " +
                          IdText(agent->GetId()));
        }
    }

    void CheckProvinces() {
        // The responsible agents noted before the walk, in province order.
        auto responsible = m_responsible.begin();
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (!province)
                continue;
            if (responsible != m_responsible.end() && responsible->first == id) {
                const CAIAgent* agent = responsible->second;
                if (!m_met.Contains(agent))
                    Fault(6, "a province's responsible agent is not alive", ProvinceText(id),
                          "agent " + IdText(agent->GetId()));
                ++responsible;
            }
            if (province->natives > province->maxNatives && province->maxNatives >= 0)
                Fault(7, "a province holds more natives than its maximum", ProvinceText(id),
                      std::to_string(province->natives) + " > " +
                          std::to_string(province->maxNatives));
            if (province->GetControllerNumber() >= 0 && province->GetOwnerNumber() < 0)
                Fault(7, "a province has a controller and no owner", ProvinceText(id),
                      "controller " + std::to_string(province->GetControllerNumber()));
        }
    }

    // Two countries are hostile exactly while a war has them on opposite
    // sides: each pair is named once, the lower number first.
    void CheckWars() {
        std::array<std::bitset<kCountrySlots>, kCountrySlots> opposed{};
        for (const auto& war : g_wars) {
            if (!war->attackers || !war->defenders)
                continue;
            for (const uint32_t a : war->attackers->participants)
                for (const uint32_t d : war->defenders->participants)
                    if (a < kCountrySlots && d < kCountrySlots && a != d) {
                        opposed[a].set(d);
                        opposed[d].set(a);
                    }
        }
        for (uint32_t a = 0; a < kCountrySlots; ++a) {
            const CCountry* first = CountryOfNumber(a);
            for (uint32_t b = a + 1; first && b < kCountrySlots; ++b) {
                const CCountry* second = CountryOfNumber(b);
                if (!second)
                    continue;
                const bool hostile = first->m_diplomacy.relations[b].atWar != 0 ||
                                     second->m_diplomacy.relations[a].atWar != 0;
                if (hostile == opposed[a].test(b))
                    continue;
                Fault(8,
                      hostile ? "two countries are hostile without a war"
                              : "a war has two countries on opposite sides that are not hostile",
                      CountryText(*first) + " and " + CountryText(*second),
                      "at war " + std::to_string(first->m_diplomacy.relations[b].atWar) + "/" +
                          std::to_string(second->m_diplomacy.relations[a].atWar));
            }
        }
    }

    bool m_host = false;
    std::vector<WorldFault> m_faults;
    std::vector<const CUnit*> m_units;
    std::vector<const CCountry*> m_holders; // the country whose list holds each of m_units
    FlatSet<const void*> m_listed;          // the units of m_units
    // The agents of the computer players' trees, and the units held in the
    // list of their kind by the agent they name, gathered by
    // CheckComputerPlayers.
    FlatSet<const void*> m_liveAgents; // filled only when asked for (a debug build: always)
    bool m_allLive = false;            // m_liveAgents holds every live agent
    std::vector<std::pair<int32_t, const CAIAgent*>> m_responsible; // province, its agent
    FlatSet<const void*> m_asked;                                   // the agents of m_responsible
    FlatSet<const void*> m_met; // those met in the walk of the trees
    FlatSet<const void*> m_heldByOwnAgent;
    std::vector<CAIAgent*> m_agentStack; // VisitAgents' agents still to visit (Filling's room)
    std::vector<uint64_t> m_steps;       // CheckMovement's units of the pending steps
    // The children lists and their nodes the walk met, in its order, the
    // first m_agentNodeCount entries (Filling's room): the next month's walk
    // fetches them ahead of its turn.
    std::vector<const void*> m_agentNodes;
    size_t m_agentNodeCount = 0;
    // The nodes of the countries' unit lists the walk met, in its order, the
    // first m_unitNodeCount entries (Filling's room), for the next month's.
    std::vector<const void*> m_unitNodes;
    size_t m_unitNodeCount = 0;

public:
    static inline std::vector<const void*> g_lastAgentNodes;
    static inline size_t g_lastAgentNodeCount = 0;
    static inline std::vector<const void*> g_lastUnitNodes;
    static inline size_t g_lastUnitNodeCount = 0;
    static inline uint32_t g_lastAgentCount = 0; // the agents the last walk met
    void KeepAgentNodes() {
        g_lastAgentNodes.swap(m_agentNodes);
        std::swap(g_lastAgentNodeCount, m_agentNodeCount);
        g_lastUnitNodes.swap(m_unitNodes);
        std::swap(g_lastUnitNodeCount, m_unitNodeCount);
    }
};

} // namespace

std::vector<WorldFault> CheckWorld(bool host) {
    // The month before's room is kept for the next checks.
    thread_local Checker checker;
    checker.Reset(host);
    std::vector<WorldFault> faults = checker.Run();
    checker.KeepAgentNodes();
    std::stable_sort(faults.begin(), faults.end(),
                     [](const WorldFault& a, const WorldFault& b) { return a.rule < b.rule; });
    return faults;
}

std::vector<WorldFault> EndedCombatWatch::NoteDay() {
    std::vector<WorldFault> faults;
    m_scratch.clear();
    // A combat stands in the province it was made in: the provinces of the
    // combats in being are the ones whose combats are looked at, in order.
    m_provinces.clear();
    for (const CCombat* combat : CombatsInBeing())
        m_provinces.push_back(combat->GetProvinceId());
    std::sort(m_provinces.begin(), m_provinces.end());
    m_provinces.erase(std::unique(m_provinces.begin(), m_provinces.end()), m_provinces.end());
#ifndef NDEBUG
    // A debug build checks that no other province lists a combat.
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince& province = g_provinces[static_cast<size_t>(id)];
        if (!province.combats || std::binary_search(m_provinces.begin(), m_provinces.end(), id))
            continue;
        for (size_t i = 0; i < province.combats->GetCount(); ++i)
            if (dynamic_cast<CCombat*>(province.combats->At(i))) {
                std::fprintf(stderr, "province %d lists a combat made elsewhere\n", id);
                std::abort();
            }
    }
#endif
    static_assert(kLastProvinceId < static_cast<int32_t>(kProvinceRecords));
    for (const int32_t id : m_provinces) {
        if (id < kFirstProvinceId || id > kLastProvinceId)
            continue;
        const CProvince& province = g_provinces[static_cast<size_t>(id)];
        if (!province.combats)
            continue;
        for (size_t i = 0; i < province.combats->GetCount(); ++i) {
            auto* combat = dynamic_cast<CCombat*>(province.combats->At(i));
            if (!combat || !combat->ended)
                continue;
            const std::pair<uint16_t, uint32_t> key{combat->GetId().type, combat->GetId().number};
            if (std::binary_search(m_ended.begin(), m_ended.end(), key))
                faults.push_back({4, "an ended combat is still there a day later", ProvinceText(id),
                                  combat->GetName() + " " + IdText(combat->GetId())});
            m_scratch.push_back(key);
        }
    }
    std::sort(m_scratch.begin(), m_scratch.end());
    m_ended.swap(m_scratch);
    return faults;
}

std::string DescribeFault(const WorldFault& fault) {
    return "rule " + std::to_string(fault.rule) + ": " + fault.what + "; where: " + fault.where +
           "; objects: " + fault.objects;
}

} // namespace longrun
