#pragma once
// ObjectId: the pair {type, number} that identifies every game object and
// every message receiver; the id counter of this machine, the two id
// registries and the id holders that game objects embed.
//
// Types: 0 null, 1 chat group, 2 host request receiver, 3 country number,
// 4 province id, 6 leader slot, 7 registered entity, 8 game server date
// receiver, 4712 + player number objects made at run time on that player's
// machine, 65534 an id that was withdrawn, 65535 everybody.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CFieldReader;
class CDataObjectId;

struct ObjectId {
    uint16_t type = 0;
    uint32_t number = 0;

    constexpr ObjectId() = default;
    constexpr ObjectId(uint16_t t, uint32_t n) : type(t), number(n) {}

    constexpr bool operator==(const ObjectId& other) const = default;
    constexpr bool IsNull() const { return type == 0 && number == 0; }
    constexpr bool IsUnset() const;

    // The id block of the text format, { type = 4712 id = 17 }, whose "{" has
    // been taken, read up to and including its "}": "type" sets the type,
    // "id" the number (decimal). Answers the field codes of
    // data/TokenFile.h: FIELD_BLOCK_END at the "}"; FIELD_ERROR for any other
    // field or a field without "="; FIELD_END_OF_FILE at the end of the file.
    int32_t Read(CFieldReader& in);
    // A new data-tree node (keyword "id") holding the id.
    CDataObjectId* MakeNode() const;
};

constexpr uint16_t kProvinceIdType = 4;
constexpr uint16_t kLeaderIdType = 6;
constexpr uint16_t kEntityIdType = 7;
constexpr uint16_t kFirstPlayerIdType = 4712;
// The run-time types of the players: 4712 up to this many.
constexpr uint32_t kPlayerIdTypes = 4711;
// The ids of the objects this machine alone holds, which no message to
// another machine names (the computer player's agents, on the host): they
// have a type and counter of their own, so that making them leaves the
// game's ids, which every machine makes alike while a scenario loads, as
// they are on the others.
constexpr uint16_t kMachineIdType = 65533;
// The ids of the objects that every machine makes alike, each on its own
// handling of the same message, while the game runs (the construction
// orders): a type and counter of their own, so that the ids the host alone
// hands out for its requests do not shift them.
constexpr uint16_t kSharedIdType = 65532;
constexpr uint16_t kUnsetIdType = 65534; // marks an id holder whose id was withdrawn
constexpr uint16_t kBroadcastIdType = 65535;

constexpr bool ObjectId::IsUnset() const {
    return type == kUnsetIdType;
}

// Registered types are found through the registries: type 7 and the run-time
// types of the players (4712 and above, below the two marker types).
constexpr bool IsRegisteredIdType(uint16_t type) {
    return type == kEntityIdType || (type >= kFirstPlayerIdType && type < kUnsetIdType);
}

// Well-known ids of the fixed receivers.
inline constexpr ObjectId g_nullId{0, 0};
inline constexpr ObjectId g_broadcastId{kBroadcastIdType, 0xFFFFFFFF};
inline constexpr ObjectId g_allPlayersChatId{1, 0xFFFFFFFF};
inline constexpr ObjectId g_unitRequestsId{2, 0xFFFFFFFF};
inline constexpr ObjectId g_hostDispatcherId{2, 1};
inline constexpr ObjectId g_combatRequestsId{2, 2};
inline constexpr ObjectId g_unitServerId{2, 3};
inline constexpr ObjectId g_leaderRequestsId{2, 5};
inline constexpr ObjectId g_economyRequestsId{2, 6};
inline constexpr ObjectId g_serverId{2, 7};
inline constexpr ObjectId g_nativesRequestsId{2, 8};
inline constexpr ObjectId g_diplomacyRequestsId{2, 9};
inline constexpr ObjectId g_timerDateId{8, 1};

// The id counter: ids made here are {g_newIdType, ++g_newIdCounter}. Both are
// 0 until InitIdRegistries runs.
extern uint16_t g_newIdType;
extern uint32_t g_newIdCounter;

// This machine's player number in the multiplayer session (0 without one
// and on the host, a client's slot), set as a scenario finishes loading; it
// picks g_newIdType from then on (engine/PlayerIds.h), so that the machines
// of a network game never make the same id.
extern uint32_t g_localPlayerNumber;

// Hands out the next id of this machine; the first after a reset has number 1.
ObjectId NewObjectId();
// Hands out the next id of type kMachineIdType; its own counter restarts
// with the game's (InitIdRegistries with the null id, FreeIdRegistries).
ObjectId NewMachineObjectId();
// Hands out the next id of type kSharedIdType; its counter restarts with
// the game's, like the machine's own.
ObjectId NewSharedObjectId();
// A shared id read back from a saved game: numbering continues after it.
void NoteSharedObjectId(const ObjectId& id);

// Scenario start-up calls this with the null id: the registries are emptied
// (made anew at their first size) and the counter restarts for the local
// player. The
// saved-game reader calls it again with the last id stored in the file, so
// that numbering continues after it (only when the type is this machine's).
void InitIdRegistries(const ObjectId& lastId);

// Empties and frees both registries (the objects are not touched) and resets
// the counter.
void FreeIdRegistries();

// A hash table of objects by their id. Entries are added with no test for
// duplicates; an entry matches an id when the id stored in its object equals
// it, and of several objects that carry the same id the one added last is
// found. An object is filed under the id it carries when added and must be
// removed before that id changes (the id holders below do both). T has
// GetId().
//
// The entries sit in one array (open addressing, linear probing, at most half
// full) with their ids beside them, so that a question reads one run of
// slots and none of the objects. Entries of the same id lie along their
// probe run newest first: an entry added behind others of its id is moved up
// to the first of them, the others each moving one place on, and removals
// and growth keep the order along a run.
//
// Beside the table, each player's type (4712 up to kPlayerIdTypes types)
// keeps its count of entries and a bound on their numbers, so that the
// highest number of each in use is answered without reading every slot: Add
// raises the bound, and a Remove of the entry at the bound leaves it standing
// but marks it stale. A question looks down from a stale bound, number by
// number, for a few numbers, and reads the whole table only when none of
// them is there.
template <class T> class CIdRegistry {
public:
    // The slot where the search for the id begins in a table of 2^bits slots.
    static size_t HomeSlot(const ObjectId& id, int bits) { return HomeSlotOfKey(KeyOf(id), bits); }

    CIdRegistry() { Grow(kFirstBits); }

    // Empty, as a new one: a table still at its first size keeps its memory.
    void Clear() {
        if (m_bits == kFirstBits)
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
        else
            m_slots.assign(size_t{1} << kFirstBits, Slot{});
        m_bits = kFirstBits;
        m_count = 0;
        m_players.clear();
    }

    void Add(T* object) {
        if (2 * (m_count + 1) > m_slots.size())
            Grow(m_bits + 1);
        const ObjectId id = object->GetId();
        Place({KeyOf(id), object});
        ++m_count;
        const uint32_t player = uint32_t{id.type} - kFirstPlayerIdType;
        if (player < kPlayerIdTypes)
            NotePlayerAdded(player, id.number);
    }

    // Removes the entry of this very object (filed under its current id);
    // other objects that carry an equal id keep theirs. False when the
    // object has no entry.
    bool Remove(const T* object) {
        const ObjectId id = object->GetId();
        const uint64_t key = KeyOf(id);
        for (size_t at = HomeSlot(id, m_bits); m_slots[at].object; at = Next(at)) {
            if (m_slots[at].object != object || m_slots[at].key != key)
                continue;
            Vacate(at);
            --m_count;
            const uint32_t player = uint32_t{id.type} - kFirstPlayerIdType;
            if (player < kPlayerIdTypes)
                NotePlayerRemoved(player, id.number);
            return true;
        }
        return false;
    }

    // The object added last of those whose id equals the id, or null.
    T* Find(const ObjectId& id) const {
        const uint64_t key = KeyOf(id);
        for (size_t at = HomeSlot(id, m_bits); m_slots[at].object; at = Next(at))
            if (m_slots[at].key == key)
                return m_slots[at].object;
        return nullptr;
    }

    uint32_t GetCount() const { return m_count; }
    int GetSlotBits() const { return m_bits; }

    // Calls the function with each object, in no order to rely on. The
    // function must not add or remove entries.
    template <class Function> void ForEach(Function function) const {
        for (const Slot& slot : m_slots)
            if (slot.object)
                function(slot.object);
    }
    // Calls the function with the id of each entry (the id its object
    // carries), in no order to rely on, reading none of the objects.
    template <class Function> void ForEachId(Function function) const {
        for (const Slot& slot : m_slots)
            if (slot.object)
                function(ObjectId(static_cast<uint16_t>(slot.key >> 32),
                                  static_cast<uint32_t>(slot.key)));
    }

    // Calls the function with {type, the highest number of its entries} for
    // each player's type that has entries, in the types' order: what a walk
    // of ForEachId would find as each one's highest number. The function
    // must not add or remove entries.
    template <class Function> void ForEachHighestPlayerNumber(Function function) const {
        ResolveStaleBounds();
        for (size_t player = 0; player < m_players.size(); ++player)
            if (m_players[player].count > 0)
                function(ObjectId(static_cast<uint16_t>(kFirstPlayerIdType + player),
                                  m_players[player].highest));
    }

private:
    struct Slot {
        uint64_t key = 0;
        T* object = nullptr; // null: an empty slot
    };
    // The entries of a player's type: their count and a bound that no
    // number of theirs passes, which is their highest number unless stale (0
    // without entries).
    struct PlayerType {
        uint32_t count = 0;
        uint32_t highest = 0;
        bool stale = false;
    };
    // The numbers below a stale bound looked up one by one before the whole
    // table is read.
    static constexpr uint32_t kBoundLookups = 32;
    static constexpr int kFirstBits = 13;

    static uint64_t KeyOf(const ObjectId& id) { return (uint64_t{id.type} << 32) | id.number; }
    static size_t HomeSlotOfKey(uint64_t key, int bits) {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    }
    size_t Next(size_t at) const { return (at + 1) & (m_slots.size() - 1); }

    // Files the entry behind everything on its probe run, but ahead of the
    // entries of its own id, which move one place on each.
    void Place(Slot entry) {
        for (size_t at = HomeSlotOfKey(entry.key, m_bits);; at = Next(at)) {
            Slot& slot = m_slots[at];
            if (!slot.object) {
                slot = entry;
                return;
            }
            if (slot.key == entry.key)
                std::swap(slot, entry);
        }
    }

    // Empties the slot and moves up the entries behind it on the run that
    // may stand there (their order along the run kept).
    void Vacate(size_t hole) {
        m_slots[hole] = {};
        for (size_t at = Next(hole); m_slots[at].object; at = Next(at)) {
            const size_t home = HomeSlotOfKey(m_slots[at].key, m_bits);
            // The entry may move to the hole when the hole lies on its run:
            // from its home slot up to where it stands.
            const bool onRun =
                hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
            if (!onRun)
                continue;
            m_slots[hole] = m_slots[at];
            m_slots[at] = {};
            hole = at;
        }
    }

    // A table of 2^bits slots with the entries of this one. Each run is
    // taken from its start (the slot after an empty one) in its order, and
    // an entry is put behind what is on its new run, so that the entries of
    // one id keep their order.
    void Grow(int bits) {
        std::vector<Slot> old(size_t{1} << bits);
        old.swap(m_slots);
        m_bits = bits;
        if (old.empty())
            return;
        const size_t mask = old.size() - 1;
        size_t start = 0;
        while (old[start].object)
            start = (start + 1) & mask;
        for (size_t i = 1; i <= old.size(); ++i) {
            const Slot& entry = old[(start + i) & mask];
            if (!entry.object)
                continue;
            size_t at = HomeSlotOfKey(entry.key, m_bits);
            while (m_slots[at].object)
                at = Next(at);
            m_slots[at] = entry;
        }
    }

    // An entry of the player's type (type - 4712) came or went.
    void NotePlayerAdded(uint32_t player, uint32_t number) {
        if (player >= m_players.size())
            m_players.resize(player + 1);
        PlayerType& type = m_players[player];
        ++type.count;
        if (number >= type.highest) {
            type.highest = number;
            type.stale = false;
        }
    }
    void NotePlayerRemoved(uint32_t player, uint32_t number) {
        PlayerType& type = m_players[player];
        if (--type.count == 0) {
            type.highest = 0;
            type.stale = false;
        } else if (number == type.highest) {
            type.stale = true;
        }
    }

    // Brings every stale bound down to the highest number in use: first by
    // looking up the numbers just below it, then, for the types still
    // stale, by one walk of the table.
    void ResolveStaleBounds() const {
        bool walk = false;
        for (size_t player = 0; player < m_players.size(); ++player) {
            PlayerType& type = m_players[player];
            if (!type.stale)
                continue;
            // The bound itself first: another entry of the same id may hold it.
            uint32_t number = type.highest;
            for (uint32_t looked = 0;; ++looked, --number) {
                // With entries, but none of 1 up to the bound: all are 0.
                if (number == 0 ||
                    Find(ObjectId(static_cast<uint16_t>(kFirstPlayerIdType + player), number))) {
                    type.highest = number;
                    type.stale = false;
                    break;
                }
                if (looked == kBoundLookups)
                    break;
            }
            if (type.stale) {
                type.highest = 0;
                walk = true;
            }
        }
        if (!walk)
            return;
        ForEachId([this](const ObjectId& id) {
            const uint32_t player = uint32_t{id.type} - kFirstPlayerIdType;
            if (player >= m_players.size())
                return;
            PlayerType& type = m_players[player];
            if (type.stale && id.number > type.highest)
                type.highest = id.number;
        });
        for (PlayerType& type : m_players)
            type.stale = false;
    }

    std::vector<Slot> m_slots;
    int m_bits = 0;
    uint32_t m_count = 0;
    // By type from 4712, up to the highest type that has had entries (a
    // question brings the stale bounds down).
    mutable std::vector<PlayerType> m_players;
};

// An id holder registered in g_idEntityRegistry while its id has a
// registered type. Withdrawing the id (Unregister, the destructor) marks it
// unset; a leader's id (type 6) also clears its slot in the leader registry.
class CIdEntity {
public:
    CIdEntity() = default;
    virtual ~CIdEntity();
    CIdEntity(const CIdEntity&) = delete;
    CIdEntity& operator=(const CIdEntity&) = delete;

    virtual void SetId(const ObjectId& id);
    virtual void SetIdParts(uint16_t type, uint32_t number);
    virtual void AssignNewId();
    // Takes a fresh id of this machine's own objects (NewMachineObjectId).
    void AssignMachineId() { SetId(NewMachineObjectId()); }
    virtual bool Unregister();

    const ObjectId& GetId() const { return m_id; }

private:
    bool WithdrawId();

    ObjectId m_id;
};

// An id that is never registered.
class CIdValue {
public:
    CIdValue() = default;
    virtual ~CIdValue();
    CIdValue(const CIdValue&) = delete;
    CIdValue& operator=(const CIdValue&) = delete;

    virtual void SetId(const ObjectId& id);
    // A leader's id (type 6) clears its slot in the leader registry; the id
    // becomes null.
    virtual void Clear();

    const ObjectId& GetId() const { return m_id; }

private:
    void ClearId();

    ObjectId m_id;
};

// The base of the game's objects: registered in g_idObjectRegistry under its
// id whatever the type, except the null and the unset id, which are never
// registered.
class CIdObject {
public:
    CIdObject() = default;
    explicit CIdObject(const ObjectId& id);
    virtual ~CIdObject();
    CIdObject(const CIdObject&) = delete;
    CIdObject& operator=(const CIdObject&) = delete;

    virtual void SetId(const ObjectId& id);
    virtual void AssignNewId();
    // False when the registry is missing or the id is null or unset;
    // otherwise removes the entry and makes the id null.
    virtual bool Unregister();

    const ObjectId& GetId() const { return m_id; }

private:
    void Register();

    ObjectId m_id;
};

// Both absent until the first InitIdRegistries. They are never taken down
// as the program ends: static objects of other files (the province records
// and their construction orders) leave them then, in an order no file
// decides.
extern std::unique_ptr<CIdRegistry<CIdEntity>>& g_idEntityRegistry;
extern std::unique_ptr<CIdRegistry<CIdObject>>& g_idObjectRegistry;

// The object registered under the id in g_idObjectRegistry, or null.
CIdObject* FindObjectById(const ObjectId& id);

// The id holder behind an id: a province record (type 4), the leader
// registry's slot (type 6) or a registered entity; null for any other type
// and for unknown ids.
CIdEntity* ResolveId(const ObjectId& id);

// The holders of the two fixed-slot types belong to the game: the province
// records (type 4) to the world, the leader registry (type 6) to the
// military. Each owner fills its entries once, by a static registration in
// the file that defines its records; a null entry answers as if the records
// did not exist: no holder, nothing to clear.
struct IdSlotHooks {
    // world: the province record of the number; null out of range.
    CIdEntity* (*province)(uint32_t number) = nullptr;
    // military: the leader registry's slot of the number; null without a
    // registry, for an empty slot and out of range.
    CIdEntity* (*leaderSlot)(uint32_t number) = nullptr;
    // military: empties the slot when a leader's id is withdrawn; nothing
    // without a registry.
    void (*clearLeaderSlot)(uint32_t number) = nullptr;
};

// Constant-initialised (all null) before any static registration runs.
extern IdSlotHooks g_idSlots;
