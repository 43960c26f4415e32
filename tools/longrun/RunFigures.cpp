/*
 * Gathers what happens in a long run into figures per period and writes them out as a text report
 * and as JSON. Most events are found by comparison: a watch keeps a copy of the world as it was at
 * its last look, and each day's look counts the differences and then replaces the copy. Change
 * stamps and a record of changed provinces spare it from reading again what stood still, and a
 * debug build reads everything anyway and aborts if the copies went stale. Messages are counted as
 * they are sent, and a census adds up the state of the world for a period. The watch needs its
 * starting copy before differences mean anything, and the census needs figures still at zero.
 */
#include "tools/longrun/RunFigures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/CountryVariants.h"
#include "ai/king/King.h"
#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "country/economy/Technology.h"
#include "engine/Date.h"
#include "engine/GameTimer.h"
#include "military/combat/Combat.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/ProvinceChanges.h"

namespace longrun {

namespace {

// Nodes marked as removed can still hang in a list, so each walk here passes over them; a plain
// loop over the nodes would count units and provinces that have already left.
template <class Item, class Function> void Walk(const TListBase<Item>& list, Function function) {
    typename TListBase<Item>::CListPosition node = nullptr;
    for (list.GetHeadPosition(node); node; TListBase<Item>::MoveNext(node))
        if (!node->removed)
            function(node->item);
}

// Counts the agent itself and then, by recursion, the whole tree below it. Plans are agents too,
// so they count in both figures: an agent with two children, one of them a plan, gives three
// agents and one plan. A null agent adds nothing, so a country without a King can be passed
// straight in.
void CountAgents(const CAIAgent* agent, PeriodFigures& figures) {
    if (!agent)
        return;
    ++figures.agents;
    figures.plans += agent->IsPlan();
    Walk(agent->GetChildren(), [&figures](CAIAgent* child) { CountAgents(child, figures); });
}

// The text is cut at 63 characters, which leaves ample room for the figures of a run.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            // The cast matters where char is signed: a byte from 0x80 up would be negative, pass
            // for a control character and be escaped wrongly.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The message types of the period, the most run first (ties by type).
std::vector<std::pair<uint32_t, MessageFigures>> ByCount(const PeriodFigures& figures) {
    std::vector<std::pair<uint32_t, MessageFigures>> types(figures.messagesRun.begin(),
                                                           figures.messagesRun.end());
    // Equal counts keep the order in which they were copied, so a stable sort is needed for the
    // ties to stay by type and for two runs to list them alike.
    std::stable_sort(types.begin(), types.end(),
                     [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
    return types;
}

// A period without a day gives 0 and not a division by zero. That also keeps inf and nan out of
// the JSON, which has no way to write them.
double PerDay(double value, uint32_t days) {
    return days ? value / days : 0.0;
}

} // namespace

// The date in words for a reader. The month and the display day count from zero, so month 0 with
// display day 0 is shown as January 1.
std::string ShownDate(const CDate& date) {
    static const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    // The remainder of a negative number is negative in C++: month -1 stays -1 here, and adding 12
    // makes it 11, December, so that the index stays inside the table.
    int month = date.month % 12;
    if (month < 0)
        month += 12;
    return std::string(kMonths[month]) + " " + std::to_string(date.GetDisplayDay() + 1) + ", " +
           std::to_string(date.year);
}

// The date as year, month and day with leading zeros, so that such texts sort by time. Month and
// day are raised by one from their zero-based values: month 0, display day 0 of 1492 gives
// 1492-01-01.
std::string CalendarDate(const CDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month % 12 + 1,
                  date.GetDisplayDay() + 1);
    return text;
}

// A few frequent types have words of their own; the others are named from the type table, freed of
// prefix and underscores and put in lower case. A table name _COVEVT_SOME_THING_ would become
// "some thing".
std::string MessageNameInWords(uint32_t type) {
    switch (type) {
    case EVT_AI_TICK:
        return "computer players' timers";
    case EVT_TIMER_TICK_LOOP:
        return "frame ticks";
    case EVT_TIMER_DATE:
        return "day changes";
    case EVT_TIMER_MONTH:
        return "month changes";
    case EVT_UNNAMED_57:
        return "unit move steps";
    default:
        break;
    }
    // The type table's text for a type without a name is a placeholder, not
    // words for the report.
    const EventTypeInfo* info = GetEventTypeInfo(type);
    if (!info || !info->name)
        return "message type " + std::to_string(type);
    std::string name = GetEventTypeName(type);
    for (const char* prefix : {"_COVEVT_", "_COVREQ_"})
        if (name.rfind(prefix, 0) == 0)
            name.erase(0, std::strlen(prefix));
    // The underscores at the end go before the others turn into spaces; otherwise the name would
    // end in blanks in the report.
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    // tolower is defined only for values an unsigned char can hold, hence the inner cast.
    for (char& c : name)
        c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// These names are both the words of the report and the keys of the JSON, so changing one changes
// the JSON's form for whatever reads it.
const char* MonthPartName(int part) {
    switch (part) {
    case kMonthWorld:
        return "world";
    case kMonthUnits:
        return "units";
    case kMonthCountries:
        return "countries";
    default:
        return "?";
    }
}

// The map has no entry for a type that did not run in the period, so a missing one means no time
// spent.
double PeriodFigures::AiTickSeconds() const {
    const auto found = messagesRun.find(EVT_AI_TICK);
    return found == messagesRun.end() ? 0.0 : found->second.seconds;
}

// The process's resident memory as Linux reports it in its status file. From a line such as
// "VmRSS:   52340 kB" the six characters of the label are cut, and stoull skips the blanks and
// stops at the unit, giving 52340. Where the file or the line does not exist the result is 0.
uint64_t ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoull(line.substr(6));
    return 0;
}

namespace {

// Puts the type above the number in a single value, so ids compare and sort by type first and then
// by number. Type 4 with number 7 becomes 4 * 2^32 + 7 = 17179869191.
uint64_t Key(const ObjectId& id) {
    return (uint64_t{id.type} << 32) | id.number;
}

// Fills a vector the caller keeps, so its memory is used again day after day. Null entries of the
// list are left out.
template <class List> void SortedIds(const List& list, std::vector<uint64_t>& ids) {
    ids.clear();
    for (const auto& item : list)
        if (item)
            ids.push_back(Key(item->id));
    // CountMissing searches forward through both lists and gives wrong counts on unsorted ones.
    std::sort(ids.begin(), ids.end());
}

template <class List> std::vector<uint64_t> SortedIds(const List& list) {
    std::vector<uint64_t> ids;
    SortedIds(list, ids);
    return ids;
}

// The number of ids of the first list missing from the second (both sorted).
template <class Id> uint32_t CountMissing(const std::vector<Id>& from, const std::vector<Id>& in) {
    // The search never goes back, since both lists ascend. With from {2, 5, 9} and in {2, 9}: 2 is
    // found, the search for 5 stops at 9 and counts one missing, and 9 is then found at that same
    // place. The result is 1.
    uint32_t missing = 0;
    auto at = in.begin();
    for (const Id id : from) {
        at = std::lower_bound(at, in.end(), id);
        // The test for the end comes first, because there is nothing to read at the end position;
        // from there on each remaining id counts as missing.
        missing += at == in.end() || *at != id;
    }
    return missing;
}

// The sorted ids a reading gives, read again only when the stamp of what
// they come from moved since the last reading (a debug build reads them
// every time): how many of them were not there at the last reading.
template <class Id, class Read>
uint32_t CountNewSince(uint64_t stamp, uint64_t& readAt, std::vector<Id>& kept,
                       std::vector<Id>& scratch, Read&& read, const char* what) {
    // An id that came and went again between two readings leaves no trace, and one that left and
    // returned is not counted as new.
    uint32_t added = 0;
    if (stamp != readAt) {
        // The scratch still holds ids of some earlier reading, so the reader has to clear it
        // before it fills it. Both lists must come out sorted for the count.
        read(scratch);
        added = CountMissing(scratch, kept);
        // Swapping keeps the memory of both vectors in use. The count has to come before it, while
        // kept still holds the earlier reading.
        kept.swap(scratch);
        readAt = stamp;
    }
#ifndef NDEBUG
    // Overwrites the scratch even when the stamp stood still, so a caller must not expect its
    // contents to survive the call. A difference means that something changed the list without
    // moving its stamp.
    read(scratch);
    if (scratch != kept) {
        std::fprintf(stderr, "%s changed unnoted\n", what);
        std::abort();
    }
#else
    (void)what;
#endif
    return added;
}

// The province ids of a list, sorted.
void SortedProvinces(const CIntList& list, std::vector<int32_t>& ids) {
    ids.clear();
    Walk(list, [&ids](int32_t id) { ids.push_back(id); });
    std::sort(ids.begin(), ids.end());
}

// A country's list of units: ready (slot 2n) or in development (2n + 1);
// none where no country stands.
CLinkedList<CUnit>* UnitListOf(size_t slot) {
    // Two slots for each country number: slot 6 is country 3's ready units and slot 7 its units in
    // development. The slot must be below twice the number of countries.
    CCountry* country = g_countries[slot / 2];
    if (!country)
        return nullptr;
    return slot % 2 == 0 ? &country->m_units : &country->m_unitsInDevelopment;
}

// A unit's key in the kept lists: its id, with the top bit set for a fleet
// (an id's type takes 16 bits), so that a new unit's kind is known.
constexpr uint64_t kFleetKeyBit = uint64_t{1} << 63;

// The kept lists and the debug walk must both build their keys here, since a key with the fleet
// bit never equals the plain key of the same id.
uint64_t UnitKey(const CUnit& unit) {
    return Key(unit.GetId()) | (unit.IsFleet() ? kFleetKeyBit : 0);
}

// The ids stay in the order of the list, unsorted: DifferingRun compares them place by place and
// would find long false differences in anything reordered.
void ReadUnitIds(const CLinkedList<CUnit>& list, std::vector<uint64_t>& ids) {
    ids.clear();
    Walk(list, [&ids](CUnit* unit) {
        if (unit)
            ids.push_back(UnitKey(*unit));
    });
}

// The lengths of the longest equal head and tail of the two lists, not
// overlapping in either: what lies between them is all that differs.
std::pair<size_t, size_t> DifferingRun(const std::vector<uint64_t>& was,
                                       const std::vector<uint64_t>& now) {
    // For was {1, 2, 3, 4} and now {1, 2, 5, 3, 4} the head is 2 and the tail is 2, so nothing of
    // the old list differs and only the 5 of the new one does. Several separate changes are
    // covered by a single run from the first to the last of them.
    const size_t shorter = std::min(was.size(), now.size());
    size_t head = 0;
    while (head < shorter && was[head] == now[head])
        ++head;
    // The tail may use only what the head left of the shorter list. For was {1, 1} and now {1, 1,
    // 1} the head takes 2 and leaves 0, so one entry of the new list differs; without the limit
    // the two would overlap and the run would get a negative length.
    size_t tail = 0;
    while (tail < shorter - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    return {head, tail};
}

#ifndef NDEBUG
// The ids of every country's units, ready and in development, sorted: the
// plain walk a debug build checks the kept lists against.
void SortedUnitIds(std::vector<uint64_t>& ids) {
    ids.clear();
    std::vector<uint64_t> listIds;
    for (size_t slot = 0; slot < 2 * g_countries.size(); ++slot)
        if (const CLinkedList<CUnit>* list = UnitListOf(slot)) {
            ReadUnitIds(*list, listIds);
            ids.insert(ids.end(), listIds.begin(), listIds.end());
        }
    std::sort(ids.begin(), ids.end());
}
#endif

// The owner's number, 0 for land nobody holds.
int32_t OwnerOf(int32_t id) {
    // A negative owner number also counts as nobody, so that the later comparison with 0 catches
    // both.
    const CProvince* province = GetProvince(id);
    return province ? std::max(province->GetOwnerNumber(), 0) : 0;
}

// A province without a city reads as having no manufactory, so a city that appears with one
// already standing counts as a completion.
int32_t ManufactoryOf(const CProvince& province) {
    const CCity* city = province.GetCity();
    return city ? city->manufactory : CCity::MANUFACTORY_NONE;
}

// The countries that research: not the pirates, natives, rebels and the
// others whose levels the rules set.
const CCountry* ResearchingCountry(size_t number) {
    // Null has two meanings here, a number outside the ordinary countries and an ordinary number
    // with no country at present; the callers treat both alike.
    return IsOrdinaryCountry(static_cast<int64_t>(number)) ? g_countries[number] : nullptr;
}

// A country's land, naval, infrastructure and trade levels.
std::array<int32_t, 4> LevelsOf(const CCountry& country) {
    // The position in the array is also the index into the levels gained, which the reports read
    // through the TECH_ constants, so this order has to agree with those constants.
    const TechBase& tech = country.m_technology;
    return {tech.land.level, tech.naval.level, tech.infra.level, tech.trade.level};
}

// Every researching country's levels by number; -1 where no such country
// stands.
void TechLevels(std::vector<std::array<int32_t, 4>>& levels) {
    // The fill value matters to NoteDay: a level below zero marks a number without a country, and
    // so tells a new nation from an advance in technology.
    levels.assign(g_countries.size(), {-1, -1, -1, -1});
    for (size_t n = 0; n < g_countries.size(); ++n)
        if (const CCountry* country = ResearchingCountry(n))
            levels[n] = LevelsOf(*country);
}

} // namespace

// Takes the state that the first NoteDay is compared with. What already stands in the world at
// this moment is therefore never counted as an event.
void WorldEventWatch::Start() {
    // The changes taken here are not looked at, because the loop below reads every province
    // anyway.
    TakeProvinceChanges(m_changed);
    m_wars = SortedIds(g_wars);
    m_alliances = SortedIds(g_alliances);
    m_alliancesStamp = g_allianceMembersStamp;
    // The vectors are indexed by province id itself, hence one place more than the last id; places
    // below the first id keep their default.
    m_owners.assign(kLastProvinceId + 1, 0);
    m_blockaded.assign(kLastProvinceId + 1, 0);
    m_manufactories.assign(kLastProvinceId + 1, CCity::MANUFACTORY_NONE);
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        m_owners[id] = OwnerOf(id);
        m_blockaded[id] = g_provinces[static_cast<size_t>(id)].blockaded;
        m_manufactories[id] = ManufactoryOf(g_provinces[static_cast<size_t>(id)]);
    }
    TakeUnitLists();
    TechLevels(m_levels);
    // Months are numbered in one row across the years, so that the same month of another year
    // differs: month 0 of 1492 is 1492 * 12 = 17904. Without a timer the value is -1 and no month
    // change is seen.
    m_month = g_gameTimer ? g_gameTimer->GetDate().year * 12 + g_gameTimer->GetDate().month : -1;
    // The tallies are running totals that this class does not reset; a copy of them lets the next
    // look add just the growth since now.
    m_tally = g_aiTally;
    m_rebelTally = g_rebelTally;
    // Cleared first because a repeated start may find no rebel country, and the provinces of an
    // earlier one must not stay behind.
    m_rebelHeld.clear();
    m_rebelHeldStamp = 0;
    if (const CCountry* rebels = CountryOfNumber(kRebelsCountry)) {
        SortedProvinces(rebels->m_controlledProvinces, m_rebelHeld);
        m_rebelHeldStamp = rebels->m_controlledProvinces.GetChangeStamp();
    }
}

// Compares the world with the last look, adds the differences to the period's figures and makes
// the present state the new last look. The figures may be exchanged for a new period's between two
// calls, since the comparison state lives in the watch and not in them.
void WorldEventWatch::NoteDay(PeriodFigures& figures) {
    // An unused watch starts itself, so its first look compares the world with itself and finds no
    // new events.
    if (m_owners.empty())
        Start();
    // The same two lists are compared in both directions. With wars {1, 2} at the last look and
    // {2, 3} now, 3 was declared and 1 has ended. A war that began and ended between two looks is
    // not seen.
    SortedIds(g_wars, m_scratch);
    figures.warsDeclared += CountMissing(m_scratch, m_wars);
    figures.warsEnded += CountMissing(m_wars, m_scratch);
    figures.mostWarsAtOnce =
        std::max(figures.mostWarsAtOnce, static_cast<uint32_t>(m_scratch.size()));
    // Only after both counts, which need the earlier list; the old vector becomes the scratch for
    // what follows.
    m_wars.swap(m_scratch);
    // The list of alliances and their ids are as they were while its stamp
    // stands still: no alliance was formed.
    figures.alliancesFormed += CountNewSince(
        g_allianceMembersStamp, m_alliancesStamp, m_alliances, m_scratch,
        [](std::vector<uint64_t>& ids) { SortedIds(g_alliances, ids); }, "the alliances");
    // The provinces whose owner, city, manufactory or blockade did not
    // change hold what they held at the last look.
    TakeProvinceChanges(m_changed);
    // After an overflow the recorded ids no longer tell all that changed, so every province is
    // looked at. That costs time but does not distort the figures, as a province that holds its
    // kept values adds nothing. For the same reason an id recorded twice counts once.
    if (m_changed.overflowed)
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            NoteProvince(id, figures);
    else
        for (const int32_t id : m_changed.ids)
            NoteProvince(id, figures);
#ifndef NDEBUG
    // A debug build checks that every province holds what was taken.
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince& province = g_provinces[static_cast<size_t>(id)];
        if (m_owners[id] != std::max(province.GetOwnerNumber(), 0) ||
            m_manufactories[id] != ManufactoryOf(province) ||
            m_blockaded[id] != province.blockaded) {
            std::fprintf(stderr, "province %d changed unnoted\n", id);
            std::abort();
        }
    }
#endif
    // The fleets are added through the argument and are also part of the returned number, so the
    // units raised include them.
    figures.unitsRaised += CountNewUnits(figures.fleetsRaised);
    // A country that comes into being or changes hands brings its levels
    // with it: only a rise of a standing country's level counts. A number
    // that had no country at the last look and has one now is a new nation.
    for (size_t n = 0; n < g_countries.size(); ++n) {
        // m_levels got its size from g_countries in Start, so the number of country slots must not
        // grow between that and this look.
        const CCountry* country = ResearchingCountry(n);
        if (!country) {
            // Forgetting the levels makes a country that later returns under this number count as
            // a new nation, and keeps its levels from counting as advances.
            m_levels[n].fill(-1);
            continue;
        }
        // The four levels are set and cleared together, so the first one is enough to tell whether
        // a country stood here.
        figures.nationsRisen += m_levels[n][0] < 0;
        const std::array<int32_t, 4> now = LevelsOf(*country);
        // A track that went from 3 to 5 adds 2; one that fell adds nothing, but its lower level is
        // kept, so climbing back counts again.
        for (size_t track = 0; track < now.size(); ++track)
            if (m_levels[n][track] >= 0 && now[track] > m_levels[n][track])
                figures.levelsAdvanced[track] +=
                    static_cast<uint32_t>(now[track] - m_levels[n][track]);
        m_levels[n] = now;
    }
    const int32_t month =
        g_gameTimer ? g_gameTimer->GetDate().year * 12 + g_gameTimer->GetDate().month : -1;
    const bool newMonth = month != m_month;
    // The piracy is read once when a month change is seen, as it stands on that day, so the figure
    // grows by months and not by days.
    if (newMonth) {
        m_month = month;
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            figures.pirateLosses += 0.5 * g_provinces[static_cast<size_t>(id)].piracy;
    }
    NoteRebels(figures, newMonth);
    // Each figure grows by the total now less the total at the last look: 40 then and 43 now add
    // 3. A new tally field needs its own line here to reach the figures.
    const AITally& now = g_aiTally;
    figures.fleetsBuilt += now.fleetsBuilt - m_tally.fleetsBuilt;
    figures.callsToArmsSent += now.callsToArmsSent - m_tally.callsToArmsSent;
    figures.callsToArmsHonoured += now.callsToArmsHonoured - m_tally.callsToArmsHonoured;
    figures.callsToArmsRefused += now.callsToArmsDishonoured - m_tally.callsToArmsDishonoured;
    figures.invasionsLaunched += now.invasionsLaunched - m_tally.invasionsLaunched;
    figures.transportsLoaded += now.transportsLoaded - m_tally.transportsLoaded;
    figures.landExplorations += now.landExplorationsCompleted - m_tally.landExplorationsCompleted;
    figures.seaExplorations += now.seaExplorationsCompleted - m_tally.seaExplorationsCompleted;
    figures.mergesRequested += now.mergesRequested - m_tally.mergesRequested;
    figures.mergesRefused += now.mergesRefused - m_tally.mergesRefused;
    figures.fleetsSplit += now.fleetsSplit - m_tally.fleetsSplit;
    figures.armiesOffered += now.armiesOffered - m_tally.armiesOffered;
    figures.armiesAnsweredUnoffered +=
        now.armiesAnsweredUnoffered - m_tally.armiesAnsweredUnoffered;
    // Has to follow all the differences above; copied any earlier, the tallies would be equal and
    // the rest would add nothing.
    m_tally = now;
}

// The tallies are settled before the rebel country is looked for, so they stay up to date even
// while no such country exists.
void WorldEventWatch::NoteRebels(PeriodFigures& figures, bool newMonth) {
    const RebelTally& now = g_rebelTally;
    figures.revolts += static_cast<uint32_t>(now.revoltsRaised - m_rebelTally.revoltsRaised);
    figures.revoltsHeldAtOnce +=
        static_cast<uint32_t>(now.revoltsHeldAtOnce - m_rebelTally.revoltsHeldAtOnce);
    figures.civilWars += static_cast<uint32_t>(now.civilWars - m_rebelTally.civilWars);
    figures.rebelSieges += static_cast<uint32_t>(now.siegesBegun - m_rebelTally.siegesBegun);
    figures.rebelSiegesUncovered +=
        static_cast<uint32_t>(now.siegesUncovered - m_rebelTally.siegesUncovered);
    m_rebelTally = now;

    const CCountry* rebels = CountryOfNumber(kRebelsCountry);
    if (!rebels)
        return;
    // The rebels' provinces are few: kept whole, and read again only when
    // their list's stamp has moved.
    const CIntList& held = rebels->m_controlledProvinces;
    // Counts the provinces that the rebels control now and did not at the last look; one they lost
    // and took back in between is not counted.
    figures.provincesToRebels += CountNewSince(
        held.GetChangeStamp(), m_rebelHeldStamp, m_rebelHeld, m_rebelScratch,
        [&held](std::vector<int32_t>& ids) { SortedProvinces(held, ids); },
        "the rebels' provinces");
    // The peaks below are sampled at month changes, so a peak inside a month can go unseen. The
    // kept list of provinces above is still brought up to date every day.
    if (!newMonth)
        return;
    figures.mostRebelArmies =
        std::max(figures.mostRebelArmies, static_cast<uint32_t>(rebels->m_units.GetCount()));
    figures.mostRebelProvinces =
        std::max(figures.mostRebelProvinces, static_cast<uint32_t>(m_rebelHeld.size()));
    for (const CCountry* country : g_countries) {
        if (!country || country == rebels)
            continue;
        // Only a higher number replaces the record, so among equals the country that reached it
        // first stays. With the record at 4, a country with 4 is passed over and one with 5 takes
        // its place.
        const int32_t count = country->CountRebelProvinces();
        if (count <= 0 || static_cast<uint32_t>(count) <= figures.mostHeld)
            continue;
        // The number, the cities and the tag are set together, so they describe one country at one
        // moment.
        figures.mostHeld = static_cast<uint32_t>(count);
        figures.mostHeldCities = static_cast<uint32_t>(country->CountProvincesWithoutColony());
        figures.mostHeldTag = country->GetTag();
    }
}

// Each part compares with the kept value first and then overwrites it, which makes a second call
// for the same province harmless. The assertion ensures that the last id still has a place in the
// province array.
void WorldEventWatch::NoteProvince(int32_t id, PeriodFigures& figures) {
    static_assert(kLastProvinceId < static_cast<int32_t>(kProvinceRecords));
    const CProvince& province = g_provinces[static_cast<size_t>(id)];
    const int32_t owner = std::max(province.GetOwnerNumber(), 0);
    // Land that passes from one owner to another is not a founding; nobody must have held it at
    // the last look, and its city must now be a colony.
    if (owner != 0 && m_owners[id] == 0) {
        const CCity* city = province.GetCity();
        figures.coloniesFounded += city && city->IsColony();
    }
    m_owners[id] = owner;
    const int32_t manufactory = ManufactoryOf(province);
    // Only the step from none to some counts; a manufactory replaced by another kind adds nothing.
    figures.manufactoriesCompleted +=
        manufactory != CCity::MANUFACTORY_NONE && m_manufactories[id] == CCity::MANUFACTORY_NONE;
    m_manufactories[id] = manufactory;
    // Counts the start of a blockade and not its days: the flag must be set now and clear at the
    // last look.
    figures.blockadesBegun += province.blockaded && !m_blockaded[id];
    m_blockaded[id] = province.blockaded;
}

// Reads all the lists anew and counts, for each key, how many kept entries hold it. CountNewUnits
// relies on that count matching the kept lists exactly.
void WorldEventWatch::TakeUnitLists() {
    m_unitLists.assign(2 * g_countries.size(), KeptUnitList{});
    m_unitsHeld.clear();
    for (size_t slot = 0; slot < m_unitLists.size(); ++slot) {
        const CLinkedList<CUnit>* list = UnitListOf(slot);
        if (!list)
            continue;
        KeptUnitList& kept = m_unitLists[slot];
        // The list's address is kept to be compared, so that another country standing at the same
        // number is noticed even if the stamps happen to be equal.
        kept.list = list;
        kept.stamp = list->GetChangeStamp();
        ReadUnitIds(*list, kept.ids);
        for (const uint64_t id : kept.ids)
            ++m_unitsHeld[id];
    }
#ifndef NDEBUG
    SortedUnitIds(m_walkedUnits);
#endif
    WatchUnitLists();
}

// To be called once the kept lists are up to date. The list of countries is watched as well, since
// a country that comes or goes changes which list a slot stands for.
void WorldEventWatch::WatchUnitLists() {
    for (size_t slot = 0; slot < m_unitLists.size(); ++slot)
        if (CLinkedList<CUnit>* list = UnitListOf(slot))
            list->Watch();
    g_countryList.Watch();
    // Recorded after the Watch calls, so that only what changes from here on makes the next look
    // read lists again.
    m_watchedStamp = g_watchedListsStamp;
}

uint32_t WorldEventWatch::CountNewUnits(uint32_t& fleets) {
    // First the lists that changed are read again, each entry weighed
    // against the ids held at the last look; then what they hold now
    // replaces what they held (a unit that passed from one list to another
    // is no new unit, whichever list is read first). While no watched list
    // changed, none of them did.
    uint32_t fresh = 0;
    bool anyChanged = false;
    // While the common stamp stands still the loop below ends before its first slot, so a quiet
    // day costs a single comparison.
    const bool anyWatchedChanged = m_watchedStamp != g_watchedListsStamp;
    for (size_t slot = 0; anyWatchedChanged && slot < m_unitLists.size(); ++slot) {
        KeptUnitList& kept = m_unitLists[slot];
        const CLinkedList<CUnit>* list = UnitListOf(slot);
        // Covers a country that came, went or was replaced as well as a list that was altered. Two
        // nulls are equal, so an empty slot that stays empty is not read.
        kept.changed = list != kept.list || (list && list->GetChangeStamp() != kept.stamp);
        if (!kept.changed)
            continue;
        anyChanged = true;
        // If the country is gone this stays empty, and the second pass then lets go of all the ids
        // that the slot held.
        kept.now.clear();
        if (list)
            ReadUnitIds(*list, kept.now);
        // A list mostly changes by a unit or two: the ids before and after
        // the run that differs were in this very list, so held.
        const auto [head, tail] = DifferingRun(kept.ids, kept.now);
        // m_unitsHeld must stay untouched throughout this pass: it still describes the last look,
        // and that is how a unit that moved from development to the ready list is found and not
        // taken for new.
        for (size_t i = head; i < kept.now.size() - tail; ++i)
            if (!m_unitsHeld.contains(kept.now[i])) {
                ++fresh;
                fleets += (kept.now[i] & kFleetKeyBit) != 0;
            }
    }
    if (anyChanged)
        for (size_t slot = 0; slot < m_unitLists.size(); ++slot) {
            KeptUnitList& kept = m_unitLists[slot];
            if (!kept.changed)
                continue;
            // The ids both lists hold in the same places stay held.
            const auto [head, tail] = DifferingRun(kept.ids, kept.now);
            // A unit that moves between lists ends with a count of 1 in either order. If the new
            // list comes first the count goes from 1 to 2 and back; if the old one does, the entry
            // falls to 0, is erased and is then made again.
            for (size_t i = head; i < kept.ids.size() - tail; ++i) {
                const auto held = m_unitsHeld.find(kept.ids[i]);
                // The search cannot miss, as each kept id was counted in when it was kept; that is
                // why the result is used without a test.
                if (--held->second == 0)
                    m_unitsHeld.erase(held);
            }
            for (size_t i = head; i < kept.now.size() - tail; ++i)
                ++m_unitsHeld[kept.now[i]];
            // After the differing run has been used on both sides, since the swap exchanges what
            // was with what is. The old vector is filled again at the next change.
            kept.ids.swap(kept.now);
            const CLinkedList<CUnit>* list = UnitListOf(slot);
            kept.list = list;
            kept.stamp = list ? list->GetChangeStamp() : 0;
            kept.changed = false;
        }
    // Needed even when no unit list was read, because the common stamp moved and would otherwise
    // look changed on each later day.
    if (anyWatchedChanged)
        WatchUnitLists();
#ifndef NDEBUG
    // A debug build walks every list as well: the kept lists must hold what
    // the walk finds, and count what it counts.
    std::vector<uint64_t> walked;
    SortedUnitIds(walked);
    // Compares two full walks, independently of the stamps and the differing runs, so a fault in
    // either shows as a different count.
    const uint32_t walkedFresh = CountMissing(walked, m_walkedUnits);
    m_walkedUnits.swap(walked);
    std::vector<uint64_t> kept;
    for (const KeptUnitList& list : m_unitLists)
        kept.insert(kept.end(), list.ids.begin(), list.ids.end());
    std::sort(kept.begin(), kept.end());
    if (walkedFresh != fresh || kept != m_walkedUnits) {
        std::fprintf(stderr, "the kept unit lists went stale: %u new units, the walk finds %u\n",
                     fresh, walkedFresh);
        std::abort();
    }
#endif
    return fresh;
}

// Counts one message at the moment it is sent; the three rebel figures are taken from events whose
// receiver is the rebel country.
void CountSent(const COVEvent& event, PeriodFigures& figures) {
    ++figures.messagesSent;
    const size_t block = COVNetEvent::kBlockHeadSize + event.GetPayloadSize();
    // The block is rounded up to whole groups of four bytes: 21 bytes count as (21 + 3) / 4 * 4 =
    // 24, while 20 stay 20.
    figures.bytesSent += (block + 3) / 4 * 4;
    figures.whitePeaces += event.GetType() == EVT_WHITE_PEACE;
    if (event.GetType() == EVT_COUNTRY_BROKEN) {
        ++figures.collapses;
        // The event's receiver is the country that collapsed. If it can no longer be found, a
        // question mark stands for its tag, so the list keeps as many entries as there were
        // collapses.
        const CCountry* broken = FindCountryById(event.GetReceiver());
        figures.collapsed +=
            (figures.collapsed.empty() ? "" : " ") + (broken ? broken->GetTag() : std::string("?"));
    }
    if (event.GetReceiver() == MakeCountryId(kRebelsCountry)) {
        figures.armiesDefected += event.GetType() == EVT_SWITCH_ALLEGIANCE;
        figures.rebelSiegesWon += event.GetType() == EVT_PROVSIEGEWON;
        figures.rebelBattlesWon += event.GetType() == EVT_PROVBATTLEWON;
    }
}

// A location below the first province id is no place on the map and gives false, as does a
// location at sea.
bool IsFleetInLandWithoutPort(const CUnit& unit) {
    const CProvince* province =
        unit.GetLocation() >= kFirstProvinceId ? GetProvince(unit.GetLocation()) : nullptr;
    return unit.IsFleet() && province && !province->IsSea() && province->portSeaZone == 0;
}

// Counts the ready units alone; those still in development are left out.
uint64_t UnitsOnTheMap() {
    uint64_t units = 0;
    for (const CCountry* country : g_countries)
        if (country)
            units += country->m_units.GetCount();
    return units;
}

// Most of the census is added to what the figures already hold, so it should be taken once for a
// period, on figures whose census fields are still zero. Taken twice, it would double the armies,
// fleets, agents and income, though not the wars and alliances, which are assigned.
void TakeWorldCensus(PeriodFigures& figures) {
    std::vector<std::pair<std::string, uint32_t>> fleetsByCountry;
    for (const CCountry* country : g_countries) {
        if (!country)
            continue;
        uint32_t fleets = 0;
        // Unlike UnitsOnTheMap, the census takes in the units in development.
        for (const auto* list : {&country->m_units, &country->m_unitsInDevelopment})
            Walk(*list, [&figures, &fleets](CUnit* unit) {
                if (!unit)
                    return;
                // The conditional picks one of the two counters itself, not its value, so the
                // increment reaches the figure.
                ++(unit->IsFleet() ? figures.fleets : figures.armies);
                fleets += unit->IsFleet();
                figures.inlandFleets += IsFleetInLandWithoutPort(*unit);
                // Idle takes two things, no path and no agent; a fleet that waits under a plan is
                // not idle.
                figures.idleFleets += unit->IsFleet() && unit->IsPathEmpty() && !unit->GetAIAgent();
                const CAIAgent* agent = unit->GetAIAgent();
                // An army counts here if it stands somewhere, has no path and belongs directly to
                // the King and not to a plan.
                figures.idleKingArmies += !unit->IsFleet() && unit->GetLocation() != 0 &&
                                          unit->IsPathEmpty() && agent && agent->IsKing();
                figures.leaders += unit->GetLeaders().GetCount();
            });
        if (fleets > 0)
            fleetsByCountry.emplace_back(country->GetTag(), fleets);
        // Only countries of the computer player's class have a King, so for others the cast gives
        // null and no agents are counted.
        if (const auto* ai = dynamic_cast<const CAICountry*>(country))
            CountAgents(ai->GetKing(), figures);
        figures.lastYearIncome += country->m_ledger.lastYearIncomeTotal;
    }
    figures.wars = static_cast<uint32_t>(g_wars.size());
    figures.alliances = static_cast<uint32_t>(g_alliances.size());
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        const CCity* city = province ? province->GetCity() : nullptr;
        figures.colonies += city && city->IsColony();
        // The list of combats may not exist for a province, and then there is nothing to count.
        if (province && province->combats)
            figures.combats += static_cast<uint32_t>(province->combats->GetCount());
    }
    // The most first; among equals by tag, so that runs compare.
    std::sort(fleetsByCountry.begin(), fleetsByCountry.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // Cut after the sort, so that the countries with the most fleets are the ones that remain.
    if (fleetsByCountry.size() > kMostFleetsShown)
        fleetsByCountry.resize(kMostFleetsShown);
    figures.mostFleets = std::move(fleetsByCountry);
    figures.residentKb = ResidentKb();
}

// With 800 days a second in the first period and 600 in the last the result is 0.75. Fewer than
// two periods, or a first one without a speed, give 0, which here means no comparison.
double RunSummary::LastToFirstSpeed() const {
    if (periods.size() < 2 || periods.front().DaysPerSecond() <= 0.0)
        return 0.0;
    return periods.back().DaysPerSecond() / periods.front().DaysPerSecond();
}

// Writes the report for a reader: the run in one sentence, the speed of each period, the details
// period by period, and last the final hash with the outcome. It only reads the summary, so it can
// be printed again or after a fault.
void PrintFigures(const RunSummary& summary, std::ostream& out) {
    out << "Long run: " << summary.scenario << ", seed " << summary.seed << ", "
        << summary.startDate << " to " << summary.endDate << " (" << summary.days << " days, "
        << summary.months << " months checked) in " << Fixed(summary.wallSeconds, 1)
        << " s: " << Fixed(summary.wallSeconds > 0 ? summary.days / summary.wallSeconds : 0.0, 0)
        << " days/s";
    if (summary.loopback)
        out << ", host and client over the loopback network (the client "
            << Fixed(summary.clientSeconds, 1) << " s of it)";
    for (size_t i = 0; i < summary.players.size(); ++i)
        out << (i == 0 ? ", " : " and ") << summary.players[i];
    if (!summary.players.empty())
        out << (summary.players.size() == 1 ? " played by a player" : " played by players")
            << " who " << (summary.players.size() == 1 ? "does" : "do") << " nothing";
    if (!summary.checks)
        out << ", no monthly hash or checks";
    out << "\n";
    // The speed of each period first: how the growing world slows the game.
    if (!summary.periods.empty()) {
        out << "\nGame days a second by period (without the monthly hash and checks), with "
               "the armies and fleets at its end (and the fleets in land without a port), "
               "the countries that collapsed and the nations that rose in it:\n";
        for (const PeriodFigures& period : summary.periods)
            out << "  " << period.firstYear << "-" << period.lastYear << ": "
                << Fixed(period.DaysPerSecond(), 0) << " (" << Fixed(period.PlayDaysPerSecond(), 0)
                << "), " << period.armies << " armies, " << period.fleets << " fleets ("
                << period.inlandFleets << " inland), " << period.collapses << " collapses, "
                << period.nationsRisen << " new nations\n";
        // One period alone has nothing to be compared with, and the ratio would be a meaningless
        // 0.
        if (summary.periods.size() > 1)
            out << "  the last period at " << Fixed(summary.LastToFirstSpeed(), 2)
                << " of the first's speed\n";
    }
    for (const PeriodFigures& period : summary.periods) {
        out << "\n"
            << period.firstYear << "-" << period.lastYear << ": " << period.days << " days in "
            << Fixed(period.wallSeconds, 2) << " s, " << Fixed(period.DaysPerSecond(), 0)
            << " days/s (" << Fixed(period.PlayDaysPerSecond(), 0)
            << " without the monthly hash and checks); processor time "
            << Fixed(period.processorSeconds, 2) << " s, "
            << Fixed(period.ProcessorDaysPerSecond(), 0) << " days/s\n";
        out << "  month tick (s):";
        for (int part = 0; part < kMonthPartCount; ++part)
            out << " " << MonthPartName(part) << " " << Fixed(period.monthSeconds[part], 3);
        out << "; computer players' timers " << Fixed(period.AiTickSeconds(), 3) << "\n";
        out << "  monthly hash " << Fixed(period.hashSeconds, 3) << " s, checks "
            << Fixed(period.checkSeconds, 3) << " s\n";
        // The sum of the queue's sizes is divided by the days, so the average holds if one size is
        // added for each day.
        out << "  scheduler: " << Fixed(PerDay(double(period.heapSizeSum), period.days), 1)
            << " messages waiting on average, " << period.heapSizeMax << " at most\n";
        out << "  sent per day: " << Fixed(PerDay(double(period.messagesSent), period.days), 1)
            << " messages, " << Fixed(PerDay(double(period.bytesSent), period.days), 0)
            << " bytes\n";
        out << "  path searches: " << period.pathSearches << " in " << Fixed(period.pathSeconds, 3)
            << " s\n";
        out << "  messages run per day (the most frequent, with their time):";
        int shown = 0;
        for (const auto& [type, figures] : ByCount(period)) {
            // Stops after the eight most frequent types. The counter is raised in the test, so it
            // is already 1 for the first type, and the semicolon below starts with the second.
            if (shown++ == 8)
                break;
            out << (shown > 1 ? ";" : "") << " " << MessageNameInWords(type) << " "
                << Fixed(PerDay(double(figures.count), period.days), 2) << " ("
                << Fixed(figures.seconds, 3) << " s)";
        }
        out << "\n";
        out << "  at the end: " << period.agents << " agents, " << period.plans << " plans, "
            << period.armies << " armies, " << period.fleets << " fleets (" << period.idleFleets
            << " standing without an agent), " << period.idleKingArmies
            << " armies standing idle with their King, " << period.leaders << " leaders, "
            << period.combats << " combats, " << period.wars << " wars, " << period.alliances
            << " alliances, " << period.colonies << " colonies, " << period.residentKb
            << " kB resident; " << period.inlandFleets << " fleets in land without a port\n";
        out << "  in the period: " << period.warsDeclared << " wars declared, " << period.warsEnded
            << " ended (" << period.whitePeaces << " white peaces sent), at most "
            << period.mostWarsAtOnce << " at once; " << period.alliancesFormed
            << " alliances formed; " << period.coloniesFounded << " colonies founded; "
            << period.unitsRaised << " units raised (" << period.fleetsRaised << " fleets); "
            << period.blockadesBegun << " blockades begun; " << period.manufactoriesCompleted
            << " manufactories completed; " << period.collapses << " countries collapsed"
            << (period.collapsed.empty() ? "" : " (" + period.collapsed + ")") << ", "
            << period.nationsRisen << " new nations\n";
        out << "  rebels: " << period.revolts << " revolts (" << period.revoltsHeldAtOnce
            << " provinces passed to the rebels as they rose), " << period.civilWars
            << " civil wars (" << period.armiesDefected << " armies went over); "
            << period.rebelSieges << " sieges begun (" << period.rebelSiegesUncovered
            << " given up at once, too few to cover the fortress), " << period.rebelSiegesWon
            << " won; " << period.rebelBattlesWon << " battles won; " << period.provincesToRebels
            << " provinces came under the rebels; at a month's start at most "
            << period.mostRebelArmies << " rebel armies and " << period.mostRebelProvinces
            << " provinces held";
        // Left out when no country had a province under the rebels at a month's start, since the
        // tag would then be empty.
        if (period.mostHeld > 0)
            out << ", of one country at most " << period.mostHeld << " (" << period.mostHeldTag
                << ", then controlling " << period.mostHeldCities << " cities)";
        out << "\n";
        out << "  technology levels gained: " << period.levelsAdvanced[TECH_LAND] << " land, "
            << period.levelsAdvanced[TECH_NAVAL] << " naval, " << period.levelsAdvanced[TECH_INFRA]
            << " infrastructure, " << period.levelsAdvanced[TECH_TRADE] << " trade\n";
        out << "  provinces' monthly income " << Fixed(period.provinceIncome, 0)
            << " ducats; trade lost to pirates " << Fixed(period.pirateLosses, 0)
            << " ducats; the countries' income of their last year "
            << Fixed(period.lastYearIncome, 0) << " ducats\n";
        out << "  fleets at the end by country (the most):";
        for (const auto& [tag, count] : period.mostFleets)
            out << " " << tag << " " << count;
        out << "\n";
        out << "  computer players: " << period.fleetsBuilt << " fleets built, "
            << period.fleetsSplit << " split off for a plan; " << period.callsToArmsSent
            << " calls to arms sent, " << period.callsToArmsHonoured << " honoured, "
            << period.callsToArmsRefused << " refused; " << period.invasionsLaunched
            << " invasions launched; " << period.transportsLoaded
            << " transports loaded; explorations completed: " << period.landExplorations
            << " on land, " << period.seaExplorations << " at sea; " << period.mergesRequested
            << " merges asked, " << period.mergesRefused << " refused; " << period.armiesOffered
            << " armies offered to the plans that asked for armies ("
            << period.armiesAnsweredUnoffered << " more turned down unoffered)\n";
    }
    out << "\nFinal world-state hash " << summary.endHash << "; outcome: " << summary.outcome
        << "\n";
    if (!summary.report.empty())
        out << summary.report << "\n";
}

// Holds the same run as the printed report, for programs to read. Texts and names go through
// JsonText, while numbers are written bare, with more decimals than the report shows.
std::string FiguresJson(const RunSummary& summary) {
    std::ostringstream out;
    out << "{\n  \"scenario\": " << JsonText(summary.scenario) << ",\n  \"seed\": " << summary.seed
        << ",\n  \"years\": " << summary.yearsAsked
        << ",\n  \"loopback\": " << (summary.loopback ? "true" : "false") << ",\n  \"players\": [";
    for (size_t i = 0; i < summary.players.size(); ++i)
        out << (i == 0 ? "" : ", ") << JsonText(summary.players[i]);
    out << "]"
        << ",\n  \"start\": " << JsonText(summary.startDay)
        << ",\n  \"end\": " << JsonText(summary.endDay) << ",\n  \"days\": " << summary.days
        << ",\n  \"months\": " << summary.months
        << ",\n  \"checks\": " << (summary.checks ? "true" : "false")
        << ",\n  \"wall_seconds\": " << Fixed(summary.wallSeconds, 3)
        << ",\n  \"client_seconds\": " << Fixed(summary.clientSeconds, 3)
        << ",\n  \"last_to_first_speed\": " << Fixed(summary.LastToFirstSpeed(), 3)
        << ",\n  \"end_hash\": " << JsonText(summary.endHash) << ",\n  \"month_hashes\": [";
    for (size_t i = 0; i < summary.monthHashes.size(); ++i)
        out << (i == 0 ? "" : ", ") << JsonText(summary.monthHashes[i]);
    out << "]"
        << ",\n  \"outcome\": " << JsonText(summary.outcome)
        << ",\n  \"report\": " << JsonText(summary.report) << ",\n  \"periods\": [";
    for (size_t i = 0; i < summary.periods.size(); ++i) {
        const PeriodFigures& p = summary.periods[i];
        out << (i ? "," : "") << "\n    {\"first_year\": " << p.firstYear
            << ", \"last_year\": " << p.lastYear << ", \"days\": " << p.days
            << ", \"months\": " << p.months << ", \"wall_seconds\": " << Fixed(p.wallSeconds, 4)
            << ", \"days_per_second\": " << Fixed(p.DaysPerSecond(), 1)
            << ", \"play_days_per_second\": " << Fixed(p.PlayDaysPerSecond(), 1)
            << ", \"processor_seconds\": " << Fixed(p.processorSeconds, 4)
            << ",\n     \"month_tick_seconds\": {";
        for (int part = 0; part < kMonthPartCount; ++part)
            out << (part ? ", " : "") << "\"" << MonthPartName(part)
                << "\": " << Fixed(p.monthSeconds[part], 4);
        // The computer players' timers stand in the same object as the parts of the month,
        // although their time comes from the messages run and not from the month tick.
        out << ", \"computer_players_timers\": " << Fixed(p.AiTickSeconds(), 4) << "}"
            << ",\n     \"hash_seconds\": " << Fixed(p.hashSeconds, 4)
            << ", \"check_seconds\": " << Fixed(p.checkSeconds, 4)
            << ",\n     \"scheduler_size_mean\": "
            << Fixed(PerDay(double(p.heapSizeSum), p.days), 2)
            << ", \"scheduler_size_max\": " << p.heapSizeMax
            << ",\n     \"sent_messages_per_day\": "
            << Fixed(PerDay(double(p.messagesSent), p.days), 3)
            << ", \"sent_bytes_per_day\": " << Fixed(PerDay(double(p.bytesSent), p.days), 1)
            << ",\n     \"path_searches\": " << p.pathSearches
            << ", \"path_seconds\": " << Fixed(p.pathSeconds, 4)
            << ", \"unit_days\": " << p.unitDays << ",\n     \"messages_run_per_day\": {";
        bool first = true;
        // Unlike the printed report this lists all the types that ran, under their names from the
        // type table and not in words.
        for (const auto& [type, figures] : ByCount(p)) {
            out << (first ? "" : ", ") << JsonText(GetEventTypeName(type))
                << ": {\"per_day\": " << Fixed(PerDay(double(figures.count), p.days), 4)
                << ", \"seconds\": " << Fixed(figures.seconds, 4) << "}";
            first = false;
        }
        out << "},\n     \"agents\": " << p.agents << ", \"plans\": " << p.plans
            << ", \"armies\": " << p.armies << ", \"fleets\": " << p.fleets
            << ", \"leaders\": " << p.leaders << ", \"combats\": " << p.combats
            << ", \"wars\": " << p.wars << ", \"alliances\": " << p.alliances
            << ", \"colonies\": " << p.colonies << ", \"inland_fleets\": " << p.inlandFleets
            << ", \"fleets_without_agent\": " << p.idleFleets
            << ", \"kings_idle_armies\": " << p.idleKingArmies << ", \"most_fleets\": {";
        // An object with the tag as key, written with the most fleets first; a reader that does
        // not keep the order of keys has to sort it again.
        for (size_t k = 0; k < p.mostFleets.size(); ++k)
            out << (k ? ", " : "") << JsonText(p.mostFleets[k].first) << ": "
                << p.mostFleets[k].second;
        out << "}, \"resident_kb\": " << p.residentKb
            << ",\n     \"wars_declared\": " << p.warsDeclared
            << ", \"wars_ended\": " << p.warsEnded << ", \"white_peaces\": " << p.whitePeaces
            << ", \"most_wars_at_once\": " << p.mostWarsAtOnce
            << ", \"alliances_formed\": " << p.alliancesFormed
            << ", \"colonies_founded\": " << p.coloniesFounded
            << ",\n     \"units_raised\": " << p.unitsRaised
            << ", \"fleets_raised\": " << p.fleetsRaised
            << ", \"blockades_begun\": " << p.blockadesBegun
            << ", \"province_income\": " << Fixed(p.provinceIncome, 2)
            << ", \"pirate_losses\": " << Fixed(p.pirateLosses, 2)
            << ", \"last_year_income\": " << Fixed(p.lastYearIncome, 2)
            << ", \"manufactories_completed\": " << p.manufactoriesCompleted
            << ", \"collapses\": " << p.collapses << ", \"new_nations\": " << p.nationsRisen
            << ",\n     \"rebels\": {\"revolts\": " << p.revolts
            << ", \"passed_at_once\": " << p.revoltsHeldAtOnce
            << ", \"civil_wars\": " << p.civilWars << ", \"armies_defected\": " << p.armiesDefected
            << ", \"sieges_begun\": " << p.rebelSieges
            << ", \"sieges_given_up_at_once\": " << p.rebelSiegesUncovered
            << ", \"sieges_won\": " << p.rebelSiegesWon
            << ", \"battles_won\": " << p.rebelBattlesWon
            << ", \"provinces_taken\": " << p.provincesToRebels
            << ", \"most_armies\": " << p.mostRebelArmies
            << ", \"most_provinces\": " << p.mostRebelProvinces
            << ", \"most_of_one_country\": " << p.mostHeld
            << ", \"most_held_country\": " << JsonText(p.mostHeldTag)
            << ", \"its_cities\": " << p.mostHeldCities << "}"
            << ",\n     \"levels_gained\": {\"land\": " << p.levelsAdvanced[TECH_LAND]
            << ", \"naval\": " << p.levelsAdvanced[TECH_NAVAL]
            << ", \"infrastructure\": " << p.levelsAdvanced[TECH_INFRA]
            << ", \"trade\": " << p.levelsAdvanced[TECH_TRADE] << "}"
            << ",\n     \"fleets_built\": " << p.fleetsBuilt
            << ", \"fleets_split\": " << p.fleetsSplit
            << ", \"calls_to_arms_sent\": " << p.callsToArmsSent
            << ", \"calls_to_arms_honoured\": " << p.callsToArmsHonoured
            << ", \"calls_to_arms_refused\": " << p.callsToArmsRefused
            << ", \"invasions_launched\": " << p.invasionsLaunched
            << ", \"transports_loaded\": " << p.transportsLoaded
            << ", \"land_explorations_completed\": " << p.landExplorations
            << ", \"sea_explorations_completed\": " << p.seaExplorations
            << ", \"merges_requested\": " << p.mergesRequested
            << ", \"merges_refused\": " << p.mergesRefused
            << ", \"armies_offered\": " << p.armiesOffered
            << ", \"armies_answered_unoffered\": " << p.armiesAnsweredUnoffered << "}";
    }
    out << "\n  ]\n}\n";
    return out.str();
}

} // namespace longrun
