#pragma once
// Alliances: a group of countries bound by one treaty (a royal marriage, a
// vassalization, a military alliance) or one side of a war. Every alliance
// of the game stands in g_alliances and is saved as an "alliance" block
// inside "globaldata"; the sides of a war are owned by their war.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/TokenFile.h"
#include "engine/Date.h"
#include "engine/ObjectId.h"

class CDataBlock;
class COVEvent;

enum AllianceType : uint32_t {
    ALLIANCE_NONE = 0,
    ALLIANCE_DYNASTIC = 1,
    ALLIANCE_VASSALIZATION = 2,
    ALLIANCE_MILITARY = 4,
    ALLIANCE_WAR_SIDE = 6,
};

// Objects of the treaties made or read here without an id get one of the
// run-time type of the first player (4712).
ObjectId NewTreatyId();

// Hands back the tag-list block whose "{" has been taken, up to and
// including its "}", as country numbers; a tag that names no country is
// reported (the context) and left out. FIELD_BLOCK_END, FIELD_END_OF_FILE.
int32_t ReadCountryTags(CFieldReader& in, const char* context, std::vector<uint32_t>& numbers);

// Moves on with every change of any alliance's participants (and with every
// list made or dropped) and of the list of alliances: the member index
// behind AlliancesHolding is made again when it moved.
extern uint64_t g_allianceMembersStamp;

// Moves on the relations stamp (CountryRelationsStamp,
// country/diplomacy/Relations.h) of each of the members: their alliances
// changed.
void NoteAllianceMembers(const std::vector<uint32_t>& members);

// The participants of an alliance, the first leading. Readers see a plain
// list; every change goes through the members here, which keep a mask of
// the numbers below 128 (so HasMember needs no walk) and move
// g_allianceMembersStamp and the relations stamps of the members before and
// after the change.
class CMemberList {
public:
    using value_type = uint32_t;
    using const_iterator = std::vector<uint32_t>::const_iterator;
    using iterator = const_iterator;

    CMemberList() { ++g_allianceMembersStamp; }
    CMemberList(std::initializer_list<uint32_t> numbers) : m_list(numbers) { Changed(); }
    CMemberList(const CMemberList& other) : m_list(other.m_list) { Changed(); }
    CMemberList(CMemberList&& other) noexcept : m_list(std::move(other.m_list)) {
        Changed();
        other.Changed();
    }
    ~CMemberList() {
        NoteAllianceMembers(m_list);
        ++g_allianceMembersStamp;
    }
    CMemberList& operator=(const CMemberList& other) {
        NoteAllianceMembers(m_list);
        m_list = other.m_list;
        Changed();
        return *this;
    }
    CMemberList& operator=(std::vector<uint32_t> numbers) {
        NoteAllianceMembers(m_list);
        m_list = std::move(numbers);
        Changed();
        return *this;
    }
    CMemberList& operator=(std::initializer_list<uint32_t> numbers) {
        NoteAllianceMembers(m_list);
        m_list = numbers;
        Changed();
        return *this;
    }

    const std::vector<uint32_t>& list() const { return m_list; }
    operator const std::vector<uint32_t>&() const { return m_list; }
    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }
    size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    uint32_t front() const { return m_list.front(); }
    uint32_t back() const { return m_list.back(); }
    uint32_t operator[](size_t i) const { return m_list[i]; }

    // Whether the number stands in the list.
    bool Holds(int64_t number) const {
        if (number >= 0 && number < kMaskedNumbers)
            return (m_mask[static_cast<size_t>(number) / 64] >> (number % 64)) & 1u;
        return std::find(m_list.begin(), m_list.end(), number) != m_list.end();
    }

    void push_back(uint32_t number) {
        NoteAllianceMembers(m_list);
        m_list.push_back(number);
        Changed();
    }
    void insert(const_iterator at, uint32_t number) {
        NoteAllianceMembers(m_list);
        m_list.insert(at, number);
        Changed();
    }
    void erase(const_iterator at) {
        NoteAllianceMembers(m_list);
        m_list.erase(at);
        Changed();
    }
    void clear() {
        NoteAllianceMembers(m_list);
        m_list.clear();
        Changed();
    }
    // Takes out every number the test holds for.
    template <class Test> void EraseIf(Test test) {
        NoteAllianceMembers(m_list);
        std::erase_if(m_list, test);
        Changed();
    }

    friend bool operator==(const CMemberList& a, const std::vector<uint32_t>& b) {
        return a.m_list == b;
    }
    friend bool operator==(const CMemberList& a, const CMemberList& b) {
        return a.m_list == b.m_list;
    }

private:
    static constexpr int64_t kMaskedNumbers = 128;

    void Changed() {
        m_mask = {};
        for (const uint32_t number : m_list)
            if (number < kMaskedNumbers)
                m_mask[number / 64] |= uint64_t{1} << (number % 64);
        NoteAllianceMembers(m_list);
        ++g_allianceMembersStamp;
    }

    std::vector<uint32_t> m_list;
    std::array<uint64_t, 2> m_mask{};
};

class CAlliance {
public:
    // Empties both lists, clears alwaysValid and starts the alliance today.
    void Init();

    // The block after its "{" up to and including its "}". A tag that names
    // no country is reported and that member left out. FIELD_BLOCK_END;
    // FIELD_ERROR after an unknown key ("Illegal thingie": the rest of the
    // block is passed over); FIELD_END_OF_FILE.
    int32_t Read(CFieldReader& in);
    // "id", "type", "name", "startdate", "expirydate", "participant".
    CDataBlock* Write() const;

    // At the day's close: true when the alliance ended now (too few
    // members, or on the day after its expiry date).
    bool EndIfLapsed();

    // The month's turn of a military alliance one of whose members is at
    // war, for the date ten days ahead. An alliance keeps no monthly state:
    // the turn changes nothing.
    void OnMonth(const CDate& date) const { (void)date; }

    // Moves the participant of the highest score (above 0; the first on
    // ties) to the head.
    void ElectLeader();

    bool IsValid() const {
        return type == ALLIANCE_WAR_SIDE || alwaysValid != 0 || participants.size() >= 2 ||
               pendingOffers > 0;
    }
    bool HasMember(int64_t country) const { return IsValid() && participants.Holds(country); }
    bool HasMemberInSecondList(int64_t country) const;
    // The first participant, -1 when there is none.
    int32_t GetLeader() const;
    // The file word of the type, null for one without.
    static const char* TypeWord(uint32_t type);

    std::string name;
    ObjectId id;
    uint32_t alwaysValid = 0;
    CMemberList participants; // the first leads
    std::vector<uint32_t> candidates;
    uint32_t type = ALLIANCE_NONE;
    CDate expiryDate;
    CDate startDate;
    // --- offers under way ---
    // Offers sent and not yet answered; an alliance with one counts even
    // with fewer than two participants.
    int32_t pendingOffers = 0;
    // --- end of offers ---
};

// The list of every alliance of the game. Readers see a plain list; every
// change goes through the members here, which move g_allianceMembersStamp.
class CAllianceList {
public:
    using value_type = std::unique_ptr<CAlliance>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }
    size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    const value_type& front() const { return m_list.front(); }
    const value_type& back() const { return m_list.back(); }
    const value_type& operator[](size_t i) const { return m_list[i]; }

    void push_back(value_type alliance) {
        m_list.push_back(std::move(alliance));
        ++g_allianceMembersStamp;
    }
    // Deletes every alliance the test holds for.
    template <class Test> void EraseIf(Test test) {
        std::erase_if(m_list, test);
        ++g_allianceMembersStamp;
    }
    void resize(size_t count) {
        m_list.resize(count);
        ++g_allianceMembersStamp;
    }
    void clear() {
        m_list.clear();
        ++g_allianceMembersStamp;
    }

private:
    std::vector<value_type> m_list;
};

// Every alliance of the game, in the order made.
extern CAllianceList g_alliances;

// The alliances of g_alliances that hold the country among their
// participants (whatever their type and whether they count), in the order of
// g_alliances; empty for a number outside 0..98. The index behind it is made
// again when a participant list or g_alliances changed.
const std::vector<CAlliance*>& AlliancesHolding(int64_t country);

// The alliance of the id in g_alliances, null when none.
CAlliance* FindAlliance(const ObjectId& id);

// The player's notice that an alliance of theirs ended (message kind 70 for
// a military alliance, 71 for the others), filled by the message log. A
// null entry tells nobody.
struct TreatyNoticeHooks {
    void (*allianceEnded)(uint32_t kind, uint32_t playerCountry,
                          const std::vector<uint32_t>& participants) = nullptr;
};
extern TreatyNoticeHooks g_treatyNotices;

// At the day's close, on every machine (g_clockHooks.dayClosing): the
// alliances that ended are taken out of the list and deleted.
void EndLapsedAlliances();
