// The agents' moves: routes found with the computer player's path rules,
// sent as move orders to the unit server, and merges of units that stand
// and go together.
#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AIPlan.h"
#include "ai/AITally.h"
#include "ai/king/King.h"
#include "ai/military/Transport.h"
#include "country/core/Country.h"
#include "country/diplomacy/DiplomaticQueries.h"
#include "country/diplomacy/Relations.h"
#include "engine/CriticalError.h"
#include "engine/ObjectId.h"
#include "military/server/UnitServer.h"
#include "military/units/CityMen.h"
#include "military/units/Leader.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "military/units/UnitPlacement.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/Posting.h"
#include "world/City.h"
#include "world/Discovery.h"
#include "world/Fortress.h"
#include "world/Globals.h"
#include "world/PathSearch.h"
#include "world/Province.h"
#include "world/ProvinceFactsClock.h"

namespace {

const char* OwnerName(const CUnit& unit) {
    return unit.GetOwner() ? unit.GetOwner()->GetName() : "";
}

// The computer player's route rules: an army's march, its planned route
// (over the sea) and a fleet's voyage.
enum class RouteKind : uint8_t { March, Planned, Voyage };

// What decides which provinces a unit may enter on a route (what its steps
// cost tells only for a search refused past its flood: SearchRefusal).
struct RouteRules {
    RouteKind kind = RouteKind::March;
    int32_t owner = -1;
    int32_t landOwner = -1; // the owner of the province the army stands in
    bool standsNowhere = false;
    bool trespassing = false;
    bool explores = false;
    int32_t size = 0;

    // The same but for the size.
    bool Matches(const RouteRules& o) const {
        return kind == o.kind && owner == o.owner && landOwner == o.landOwner &&
               standsNowhere == o.standsNowhere && trespassing == o.trespassing &&
               explores == o.explores;
    }
};

// What the entry rules answered, for units under the same rules but for
// their size and toward one goal, to whether a unit may take none of the
// ways out of a reach. A larger unit passes every fortress a smaller one
// passes: every size up to refusedUpTo may take none of them, every size
// from leavesFrom may take one. They hold while the owner's relations stamp
// (its relations and alliances) is relationsAt, as when they were first
// given, and the world of the reach is unchanged (EntryWorld).
struct EntryAnswers {
    RouteRules rules;
    int32_t goal = 0;
    int32_t refusedUpTo = std::numeric_limits<int32_t>::min();
    int32_t leavesFrom = std::numeric_limits<int32_t>::max();
    uint64_t relationsAt = 0;
    // Since refusedUpTo was learnt the world of some of the ways' provinces
    // (FloodReach::changed) changed, and nothing else: the other ways still
    // refuse those sizes.
    bool waysChanged = false;
    // Some answer given here refused a way for the units standing in it
    // (g_stepsRefusedForUnits): a refusal read from them counts as one.
    bool forUnits = false;
};

// What the entry checks read of a province of its own: who owns and
// controls it, its natives, whether it has a city, the city's fortress
// level (as it stands: any change counts), port and siege. (Its
// discoveries and the units standing in it are told by their clocks; so
// are these.)
struct ProvinceFacts {
    int32_t owner = 0;
    int32_t controller = 0;
    float fortress = 0.0f;
    int32_t portSeaZone = 0;
    bool natives = false;
    bool city = false;
    bool siege = false; // the city names a siege
    bool besieged = false;

    bool operator==(const ProvinceFacts&) const = default;
};

ProvinceFacts FactsOf(const CProvince& province) {
    ProvinceFacts facts;
    facts.owner = province.GetOwnerNumber();
    facts.controller = province.GetControllerNumber();
    facts.natives = province.natives > 0;
    if (const CCity* city = province.GetCity()) {
        facts.city = true;
        facts.fortress = city->GetFortress().level;
        facts.portSeaZone = city->GetPort() ? city->GetPort()->GetSeaZone() : -1;
        // Besieged only while the siege it names is on.
        facts.siege = !city->GetSiegeId().IsNull();
        facts.besieged = facts.siege && city->IsUnderSiege();
    }
    return facts;
}

// The province a way out of a reach leads into: a province next to it, or
// the end of a step out of it (null for a link to no record, which the
// checks pass over).
const CProvince* WayInto(int32_t id) {
    return id >= 0 && id < kProvinceSlots ? &g_provinces[static_cast<size_t>(id)] : nullptr;
}

const CProvince* WayInto(const ProvinceStep& step) {
    const CProvince* from = GetProvince(step.from);
    if (!from || step.link < 0 || step.link >= from->GetNeighbourTotal())
        return nullptr;
    const int32_t to = from->neighbours[static_cast<size_t>(step.link)].id;
    return to >= 0 && to < kProvinceSlots ? GetProvince(to) : nullptr;
}

// Whether the way leads into one of the provinces (a province next to the
// reach) or out of or into one (a step).
bool Touches(int32_t id, const std::bitset<kProvinceSlots>& provinces) {
    return id >= 0 && id < kProvinceSlots && provinces[static_cast<size_t>(id)];
}

bool Touches(const ProvinceStep& step, const std::bitset<kProvinceSlots>& provinces) {
    const CProvince* to = WayInto(step);
    return Touches(step.from, provinces) || (to && Touches(to->GetNumber(), provinces));
}

// Provinces of the map marked, read back in the order of their ids, once
// each: as cheap for the few provinces next to an army's reach as for the
// many the steps out of a fleet's waters lead out of and into.
class ProvinceMarks {
public:
    void Mark(int32_t id) {
        if (id >= 0 && id < kProvinceSlots)
            m_words[static_cast<size_t>(id) / 64] |= uint64_t{1} << (static_cast<size_t>(id) % 64);
    }
    void AppendTo(std::vector<int32_t>& ids) const {
        for (size_t word = 0; word < m_words.size(); ++word)
            for (uint64_t bits = m_words[word]; bits != 0; bits &= bits - 1)
                ids.push_back(static_cast<int32_t>(word * 64) + std::countr_zero(bits));
    }

private:
    std::array<uint64_t, (kProvinceSlots + 63) / 64> m_words{};
};

// The provinces the ways out of a reach lead into (a province next to it)
// or out of and into (a step).
void MarkWayProvinces(ProvinceMarks& marks, const std::vector<int32_t>& ways) {
    for (const int32_t id : ways)
        marks.Mark(id);
}

void MarkWayProvinces(ProvinceMarks& marks, const std::vector<ProvinceStep>& ways) {
    for (const ProvinceStep& step : ways) {
        marks.Mark(step.from);
        if (const CProvince* to = WayInto(step))
            marks.Mark(to->GetNumber());
    }
}

// The entry round: it moves on with each round of offers begun or ended
// and each forgetting of the refusals. Within one nothing an entry check
// reads changes (as for the round's own floods), so what the checks
// answered for a reach holds for every unit under the same rules.
uint64_t g_entryRound = 1;

// What the entry checks read of the world beyond the rules of the unit
// asking, as they ask the ways out of one reach, but for the asking
// country's relations and alliances (EntryAnswers::relationsAt): the
// emperor and the treaty flags, and of each province a way leads into or
// out of, its own facts, its discoveries and the units standing in it (who
// they are and whether they retreat). While none of it changed, every check
// under the same rules answers as it did.
struct EntryWorld {
    uint64_t standing = 0;
    uint64_t discoveries = 0;
    uint64_t factsAt = 0;
    uint32_t emperor = 0;
    std::array<bool, CGlobals::kEventFlags> eventFlags{};
    // The provinces of the ways (made once: a reach's ways stay the same)
    // and their facts, in that order.
    bool provincesMade = false;
    std::vector<int32_t> provinces;
    std::vector<ProvinceFacts> facts;
    bool anySiege = false; // of the facts

    template <class Ways> void Take(const Ways& ways) {
        standing = StandingClock();
        discoveries = DiscoveryClock();
        factsAt = ProvinceFactsClock();
        emperor = g_globals.emperor;
        eventFlags = g_globals.eventFlags;
        if (!provincesMade) {
            // In the order of their ids, once each.
            provincesMade = true;
            ProvinceMarks marks;
            MarkWayProvinces(marks, ways);
            marks.AppendTo(provinces);
        }
        facts.clear();
        anySiege = false;
        for (const int32_t id : provinces) {
            facts.push_back(FactsOf(g_provinces[static_cast<size_t>(id)]));
            anySiege = anySiege || facts.back().siege;
        }
    }

    enum class Change : uint8_t { None, Local, Other };

    // Whether what the checks read changed since Take, for the answers
    // (each country's relations unchanged since they were given): not at
    // all; only in some of the provinces, which are set in `changed` (their
    // discoveries, the units standing in them that count for the answers,
    // or their facts, read again: fortressesChanged when a city or its
    // fortress level did); or more, the emperor or the treaty flags. What
    // it found is taken as the world now: the next round asks only what
    // changed since this one (a clock that stood still, not at all).
    Change Compare(const std::vector<EntryAnswers>& answers, std::bitset<kProvinceSlots>& changed,
                   bool& fortressesChanged) {
        if (emperor != g_globals.emperor || eventFlags != g_globals.eventFlags)
            return Change::Other;
        bool local = false;
        const auto note = [&changed, &local](int32_t id) {
            changed.set(static_cast<size_t>(id));
            local = true;
        };
        if (DiscoveryClock() != discoveries && DiscoveriesChangedSince(provinces, discoveries))
            for (const int32_t& id : provinces)
                if (DiscoveriesChangedSince(std::span(&id, 1), discoveries))
                    note(id);
        // Of the units, the checks ask only whether one of a country
        // hostile to the asking one stands there. While its relations
        // stand still, so do those countries: where they are the outlaws
        // alone for every answer, only the outlaws' units count.
        if (StandingClock() != standing) {
            const bool outlawsOnly = std::ranges::all_of(answers, [](const EntryAnswers& given) {
                return OnlyOutlawsHostileKept(given.rules.owner);
            });
            // Asked first without a list: mostly none moved there.
            if (UnitsStandingChangedSince(provinces, standing, outlawsOnly)) {
                static std::vector<int32_t> moved;
                moved.clear();
                UnitsStandingChangedIn(provinces, standing, outlawsOnly, moved);
                for (const int32_t id : moved)
                    note(id);
            }
        }
        // The facts of the provinces stamped since are read again, and a
        // siege's, whose commander may have come or gone.
        const bool anyStamped =
            ProvinceFactsClock() != factsAt && ProvinceFactsChangedSince(provinces, factsAt);
#ifdef NDEBUG
        const bool readAny = anyStamped || anySiege;
#else
        const bool readAny = true; // a debug build reads them all (below)
#endif
        bool factsChanged = false;
        fortressesChanged = false;
        for (size_t i = 0; readAny && i < provinces.size(); ++i) {
            const bool reread =
                facts[i].siege || (anyStamped && ProvinceFactsChangedSince(provinces[i], factsAt));
#ifdef NDEBUG
            if (!reread)
                continue;
#endif
            // A debug build reads the others too: unstamped, their facts
            // must be as they were.
            const ProvinceFacts now = FactsOf(g_provinces[static_cast<size_t>(provinces[i])]);
            if (now == facts[i])
                continue;
            if (!reread) {
                std::fprintf(stderr, "the facts of province %d changed without the clock\n",
                             provinces[i]);
                std::abort();
            }
            fortressesChanged =
                fortressesChanged || now.city != facts[i].city || now.fortress != facts[i].fortress;
            facts[i] = now;
            factsChanged = true;
            note(provinces[i]);
        }
        if (factsChanged)
            anySiege = std::ranges::any_of(facts, [](const ProvinceFacts& f) { return f.siege; });
        discoveries = DiscoveryClock();
        factsAt = ProvinceFactsClock();
        standing = StandingClock();
        return local ? Change::Local : Change::None;
    }
};

// What a route searched in vain that gave up in its flood reached: the
// provinces it could reach from its start, and those and every province
// next to them, the only goals it could have found. Apart from the goal
// itself, the army rules let a province in or not by that province alone,
// whatever the goal, and a fleet's by that province and the one it comes
// from: from anywhere in the reach the same unit reaches no more, and no
// goal outside the touched provinces. Nothing here depends on the rules of
// the unit searched for, so the refusals copied from one for other units
// share it (and what it learns of the ways out).
struct FloodReach {
    std::bitset<kProvinceSlots> reached;
    // What the flood refused, when it could tell: with the reach, the
    // provinces next to it, and no others.
    bool refusedKnown = false;
    // Made when first asked, as most refusals are never asked again: the
    // touched provinces and the border, the exits, and the fortresses
    // (below). The flags stand together: a reach is made for every search
    // in vain, and one a few words larger no longer comes from the
    // allocator's quick lists.
    bool touchedMade = false;
    bool exitsMade = false;
    bool fortressesFound = false;
    std::vector<int32_t> refused;
    std::bitset<kProvinceSlots> touched;
    std::vector<int32_t> border;

    // The steps out of the reach, and the provinces they lead into.
    std::vector<ProvinceStep> exits;
    std::bitset<kProvinceSlots> exitsInto;

    // Whether units could leave the reach (see EntryAnswers), as asked in
    // the world the entry round answersRound found and the rounds after it
    // found unchanged but in some of its provinces (changed).
    uint64_t answersRound = 0;
    std::vector<EntryAnswers> answers;
    EntryWorld answersWorld;
    // The provinces whose world changed since it was taken with the
    // answers (see EntryAnswers::waysChanged).
    std::bitset<kProvinceSlots> changed;
    // The ways into a fortress, found when first asked for in the world of
    // the answers (and again when a city or its fortress changed there):
    // the men a unit needs to pass it (CityMen) and the way's place among
    // the ways.
    struct Fortress {
        int32_t men = 0;
        uint32_t way = 0;

        bool operator==(const Fortress&) const = default;
    };
    std::vector<Fortress> fortresses;

    // The steps out of the reach, none of which the unit could take.
    const std::vector<ProvinceStep>& Exits() {
        if (exitsMade)
            return exits;
        exitsMade = true;
        ForEachLinkOut([this](int32_t from, int32_t link, const CProvince& next) {
            if (!reached[static_cast<size_t>(next.GetNumber())]) {
                exits.push_back({from, link});
                exitsInto.set(static_cast<size_t>(next.GetNumber()));
            }
        });
        return exits;
    }

    // The provinces next to the reach, none of which the army could enter.
    const std::vector<int32_t>& Border() {
        Touched();
        return border;
    }

    const std::bitset<kProvinceSlots>& Touched() { return touchedMade ? touched : MakeTouched(); }

    const std::bitset<kProvinceSlots>& MakeTouched() {
        touchedMade = true;
        if (refusedKnown) {
            touched = reached;
            for (const int32_t id : refused)
                touched.set(static_cast<size_t>(id));
            border = refused;
            std::ranges::sort(border);
            border.erase(std::unique(border.begin(), border.end()), border.end());
            std::erase_if(border, [this](int32_t id) { return reached[static_cast<size_t>(id)]; });
#ifndef NDEBUG
            // A debug build walks the reach's links all the same: the flood
            // must have met every province next to it.
            std::bitset<kProvinceSlots> walked;
            std::vector<int32_t> walkedBorder;
            WalkLinks(walked, walkedBorder);
            if (walked != touched || walkedBorder != border) {
                std::fprintf(stderr, "a flood's refusals differ from its reach's links\n");
                std::abort();
            }
#endif
            std::vector<int32_t>().swap(refused); // not needed again, nor by a copy
            return touched;
        }
        WalkLinks(touched, border);
        return touched;
    }

    // Calls visit(from, link, next) for each leading link of each province
    // reached that leads to a province record: the record's id, the link's
    // index and the record it leads to.
    template <class Visit> void ForEachLinkOut(Visit&& visit) const {
        for (size_t id = 0; id < reached.size(); ++id) {
            if (!reached[id])
                continue;
            const CProvince& province = g_provinces[id];
            const int32_t links =
                std::clamp<int32_t>(province.neighbourCount, 0, province.GetNeighbourTotal());
            for (int32_t i = 0; i < links; ++i)
                if (const CProvince* next =
                        GetProvince(province.neighbours[static_cast<size_t>(i)].id))
                    visit(static_cast<int32_t>(id), i, *next);
        }
    }

    // The reach and every province next to it, and those of them outside
    // the reach (in order of their ids), from the links.
    void WalkLinks(std::bitset<kProvinceSlots>& all, std::vector<int32_t>& outside) const {
        all = reached;
        ForEachLinkOut([&all](int32_t, int32_t, const CProvince& next) {
            all.set(static_cast<size_t>(next.GetNumber()));
        });
        outside.clear();
        for (size_t id = 0; id < all.size(); ++id)
            if (all[id] && !reached[id])
                outside.push_back(static_cast<int32_t>(id));
    }
};

// A route searched in vain that gave up in its flood, for the rules of the
// unit searched for, or copied for another unit found hemmed in its reach.
struct FloodRefusal {
    RouteRules rules;
    bool copied = false; // another's reach, asked for this army's rules
    // Its search (or check) refused some step for the units standing there.
    bool forUnits = true;
    std::shared_ptr<FloodReach> reach = std::make_shared<FloodReach>();
};

// A planned route searched in vain past its flood (it reached the goal,
// but not by a route the sea rules allow): the route depends on the costs,
// so only the same search is refused.
struct SearchRefusal {
    RouteRules rules;
    double costFactor = 0.0; // of the provinces its owner has not discovered
    int32_t start = 0;
    int32_t goal = 0;
    bool forUnits = true; // as FloodRefusal's
};

struct RouteRefusals {
    std::vector<FloodRefusal> floods;
    std::vector<SearchRefusal> searches;
};
RouteRefusals* g_routeRefusals = nullptr;

} // namespace

bool OnlyOutlawsHostileKept(int32_t country) {
    if (country < 0 || country >= static_cast<int32_t>(kCountrySlots))
        return OnlyOutlawsHostileTo(country);
    static std::array<bool, kCountrySlots> asked{};
    static std::array<uint64_t, kCountrySlots> askedAt{};
    static std::array<bool, kCountrySlots> answer{};
    const auto n = static_cast<size_t>(country);
    const uint64_t stamp = CountryRelationsStamp(country);
    if (!asked[n] || askedAt[n] != stamp) {
        asked[n] = true;
        askedAt[n] = stamp;
        answer[n] = OnlyOutlawsHostileTo(country);
    }
#ifndef NDEBUG
    // A debug build asks again: the kept answer must still be so.
    if (OnlyOutlawsHostileTo(country) != answer[n]) {
        std::fprintf(stderr, "the hostility toward country %d changed without its stamp\n",
                     country);
        std::abort();
    }
#endif
    return answer[n];
}

// The flood refusals of the rounds before, the latest last, asked only by
// whether the army may enter a province next to the reach as the map is
// now: that answer needs nothing to have stayed as it was.
struct CAIRouteReaches::Store {
    std::vector<FloodRefusal> floods;
};

CAIRouteReaches::CAIRouteReaches() : store(std::make_unique<Store>()) {}
CAIRouteReaches::~CAIRouteReaches() = default;

namespace {

constexpr size_t kEarlierFloods = 64;
CAIRouteReaches::Store* g_earlierFloods = nullptr;

RouteRules RulesOf(const CUnit& army, RouteKind kind) {
    RouteRules rules;
    rules.kind = kind;
    rules.owner = army.GetOwner() ? static_cast<int32_t>(army.GetOwner()->GetNumber()) : -1;
    const CProvince* here = GetProvince(army.GetLocation());
    rules.standsNowhere = here == nullptr;
    rules.landOwner = here ? here->GetOwnerNumber() : -1;
    rules.trespassing = army.trespassing != 0;
    rules.explores = army.CanExplore();
    rules.size = army.GetSize();
    return rules;
}

// The ways into a fortress as they stand now (see FloodReach::fortresses).
template <class Ways>
void FindFortresses(const Ways& ways, std::vector<FloodReach::Fortress>& fortresses) {
    fortresses.clear();
    for (size_t i = 0; i < ways.size(); ++i)
        if (const CProvince* into = WayInto(ways[i]); into && into->GetFortressLevel() >= 1)
            fortresses.push_back({CityMen(into->GetFortressLevel()), static_cast<uint32_t>(i)});
}

// Whether the unit may take none of the ways out of the reach (the
// provinces next to it, or the steps out of it), asked of the check as
// little as the answers of the entry round allow. A unit's size lets it in
// only where a fortress stands (it passes one with CityMen of its level),
// and a larger unit passes every fortress a smaller one passes: one no
// larger than a unit refused is refused, one no smaller than a unit let out
// is let out, and one larger than every unit refused may open only the ways
// into a fortress that unit fell short of and it does not. The goal tells
// only for a fleet's steps, which may lead into it (a province next to an
// army's reach is never its goal here). (open: whether the check asks the
// strategy at all; one that does not refuses nothing.)
template <class Check, class Ways>
bool RefusesAllWays(Check& check, bool open, FloodReach& reach, const RouteRules& rules,
                    const CProvince& goal, const Ways& ways) {
    if (!open)
        return check.RefusesAll(ways);
    // Within a round nothing a check reads changes; in a later one the
    // answers hold while the world they were given in is unchanged.
    if (reach.answersRound != g_entryRound) {
        reach.answersRound = g_entryRound;
        std::erase_if(reach.answers, [](const EntryAnswers& answers) {
            return CountryRelationsStamp(answers.rules.owner) != answers.relationsAt;
        });
        bool fortressesChanged = false;
        if (!reach.answers.empty())
            switch (reach.answersWorld.Compare(reach.answers, reach.changed, fortressesChanged)) {
            case EntryWorld::Change::None:
                break;
            case EntryWorld::Change::Local:
                // What refused every way holds for the ways the changes did
                // not touch; what let a unit out may have closed. A fortress
                // may have risen or fallen.
                for (EntryAnswers& given : reach.answers) {
                    given.leavesFrom = std::numeric_limits<int32_t>::max();
                    given.waysChanged = given.refusedUpTo != std::numeric_limits<int32_t>::min();
                }
                if (fortressesChanged)
                    reach.fortressesFound = false;
                break;
            case EntryWorld::Change::Other:
                reach.answers.clear();
                break;
            }
        if (reach.answers.empty()) {
            reach.answersWorld.Take(ways);
            reach.changed.reset();
            reach.fortressesFound = false;
        }
    }
    // A fleet's step is let into its goal whoever stands there: the goal
    // tells only where a step out of the reach leads into it, and answers
    // for the goals no step leads into are shared.
    const int32_t goalId = goal.GetNumber();
    const int32_t goalKey = rules.kind == RouteKind::Voyage && goalId >= 0 &&
                                    goalId < kProvinceSlots &&
                                    reach.exitsInto[static_cast<size_t>(goalId)]
                                ? goalId
                                : 0;
    EntryAnswers* known = nullptr;
    for (EntryAnswers& answers : reach.answers)
        if (answers.goal == goalKey && answers.rules.Matches(rules)) {
            known = &answers;
            break;
        }
    // A unit larger than one refused may take only the ways into a
    // fortress whose men the one refused fell short of and it does not:
    // its size tells nowhere else.
    static Ways asked;
    asked.clear();
    const auto askFortresses = [&](int32_t refusedSize) {
        if (!reach.fortressesFound) {
            reach.fortressesFound = true;
            FindFortresses(ways, reach.fortresses);
        }
        for (const FloodReach::Fortress& fortress : reach.fortresses)
            if (fortress.men > refusedSize && fortress.men <= rules.size)
                asked.push_back(ways[fortress.way]);
    };
    bool refused = false;
    const uint64_t unitsBefore = g_stepsRefusedForUnits;
    // Whatever the kept answers give (all or some of the ways) was learnt by
    // checks that may have refused ways for the units standing there.
    const bool keptForUnits = known && known->forUnits;
    if (known && known->waysChanged) {
        // The ways the changes touched are asked again, and for a larger
        // unit those ways into a fortress. Refused, every way now refuses
        // every size up to this one; let out, the sizes below are not
        // known.
        for (const auto& way : ways)
            if (Touches(way, reach.changed))
                asked.push_back(way);
        if (rules.size > known->refusedUpTo)
            askFortresses(known->refusedUpTo);
        refused = check.RefusesAll(asked);
        known->waysChanged = false;
        known->refusedUpTo = std::numeric_limits<int32_t>::min();
    } else if (known && (rules.size <= known->refusedUpTo || rules.size >= known->leavesFrom)) {
        refused = rules.size <= known->refusedUpTo;
    } else if (known && known->refusedUpTo != std::numeric_limits<int32_t>::min()) {
        askFortresses(known->refusedUpTo);
        refused = check.RefusesAll(asked);
    } else {
        refused = check.RefusesAll(ways);
    }
    const bool askedForUnits = g_stepsRefusedForUnits != unitsBefore;
#ifndef NDEBUG
    // A debug build asks the check of every way: the answer must be the
    // same; and the fortresses must stand as they were found.
    const uint64_t counted = g_stepsRefusedForUnits;
    static std::vector<FloodReach::Fortress> fortresses;
    if (reach.fortressesFound)
        FindFortresses(ways, fortresses);
    if (reach.fortressesFound && fortresses != reach.fortresses) {
        std::fprintf(stderr, "the kept fortresses of a reach's ways went stale\n");
        std::abort();
    }
    if (known && check.RefusesAll(ways) != refused) {
        std::fprintf(stderr, "a kept answer of the ways out of a reach went stale\n");
        std::abort();
    }
    g_stepsRefusedForUnits = counted;
#endif
    if (refused && keptForUnits)
        ++g_stepsRefusedForUnits;
    if (!known) {
        reach.answers.push_back({rules, goalKey});
        known = &reach.answers.back();
        known->relationsAt = CountryRelationsStamp(rules.owner);
    }
    known->forUnits = known->forUnits || askedForUnits;
    if (refused)
        known->refusedUpTo = std::max(known->refusedUpTo, rules.size);
    else
        known->leavesFrom = std::min(known->leavesFrom, rules.size);
    return refused;
}

// The army cannot leave the reach when it may enter none of the provinces
// next to it, whatever else has changed; a goal outside them is out of its
// reach.
bool HemmedIn(CTargetEntryCheck& check, bool open, FloodRefusal& refusal, const RouteRules& rules,
              size_t at, const CProvince& goal) {
    FloodReach& reach = *refusal.reach;
    return refusal.rules.kind == rules.kind && reach.reached[at] &&
           !reach.Touched()[static_cast<size_t>(goal.GetNumber())] &&
           RefusesAllWays(check, open, reach, rules, goal, reach.Border());
}

// A fleet's step is let in by where it comes from as well: it cannot leave
// the waters reached when it may take none of the steps out of them, asked
// with its own goal, whatever else has changed; a goal outside them is out
// of its reach.
bool HemmedIn(CStepEntryCheck& check, bool open, FloodRefusal& refusal, const RouteRules& rules,
              size_t at, const CProvince& goal) {
    FloodReach& reach = *refusal.reach;
    return refusal.rules.kind == rules.kind && reach.reached[at] &&
           !reach.reached[static_cast<size_t>(goal.GetNumber())] &&
           RefusesAllWays(check, open, reach, rules, goal, reach.Exits());
}

// The kind of route a strategy searches.
template <class Strategy> constexpr RouteKind KindOf() {
    if constexpr (std::is_same_v<Strategy, CAIArmyPlanPath>)
        return RouteKind::Planned;
    else if constexpr (std::is_same_v<Strategy, CAIFleetPath>)
        return RouteKind::Voyage;
    else
        return RouteKind::March;
}

// Within the round a larger army passes every fortress a smaller one
// passes, so a flood refusal holds at once for armies under the same rules
// no larger than the one searched for; for any other army it holds when
// the army is hemmed in.
template <class Strategy>
bool Refused(CUnit& army, const RouteRules& rules, const CProvince& start, const CProvince& goal) {
    const auto at = static_cast<size_t>(start.GetNumber());
    const auto to = static_cast<size_t>(goal.GetNumber());
    // A refusal given again is one for the units standing about when the
    // first was.
    for (FloodRefusal& refusal : g_routeRefusals->floods)
        if (refusal.reach->reached[at] && refusal.rules.Matches(rules) &&
            rules.size <= refusal.rules.size && !refusal.reach->Touched()[to]) {
            g_stepsRefusedForUnits += refusal.forUnits;
            return true;
        }
    for (const SearchRefusal& refusal : g_routeRefusals->searches)
        if (refusal.start == start.GetNumber() && refusal.goal == goal.GetNumber() &&
            refusal.rules.Matches(rules) && refusal.rules.size == rules.size &&
            refusal.costFactor == army.GetPathCostFactor()) {
            g_stepsRefusedForUnits += refusal.forUnits;
            return true;
        }
    Strategy strategy;
    // The check asks the strategy when it began the search number running
    // now (none ran before it).
    const bool searchBefore = RunningPathSearch() != 0;
    std::conditional_t<KindOf<Strategy>() == RouteKind::Voyage, CStepEntryCheck, CTargetEntryCheck>
        check(strategy, &army, goal);
    const bool open = !searchBefore && RunningPathSearch() != 0;
    const uint64_t unitsBefore = g_stepsRefusedForUnits;
    const FloodRefusal* hemming = nullptr;
    for (FloodRefusal& refusal : g_routeRefusals->floods)
        if (!hemming && HemmedIn(check, open, refusal, rules, at, goal))
            hemming = &refusal;
    if (g_earlierFloods)
        for (FloodRefusal& refusal : g_earlierFloods->floods)
            if (!hemming && HemmedIn(check, open, refusal, rules, at, goal))
                hemming = &refusal;
    if (!hemming)
        return false;
    // Hemmed in now, the army is refused as by a search of its own: armies
    // under its rules and no larger are refused at once for the rest of
    // the round.
    FloodRefusal own = *hemming;
    own.rules = rules;
    own.copied = true;
    // Hemmed in by what the ways out answered now.
    own.forUnits = g_stepsRefusedForUnits != unitsBefore;
    g_routeRefusals->floods.push_back(std::move(own));
    return true;
}

// After a search in vain: keeps what it reached, or the search itself.
void NoteRefusal(const CUnit& army, const RouteRules& rules, const CProvince& start,
                 const CProvince& goal, bool forUnits) {
    FloodRefusal flood;
    if (!LastFloodReach(flood.reach->reached)) {
        g_routeRefusals->searches.push_back(
            {rules, army.GetPathCostFactor(), start.GetNumber(), goal.GetNumber(), forUnits});
        return;
    }
    flood.reach->refusedKnown = LastFloodRefused(flood.reach->refused);
    flood.rules = rules;
    flood.forUnits = forUnits;
    g_routeRefusals->floods.push_back(std::move(flood));
}

// A unit's route by the strategy, the memory of refusals asked first when
// it is kept.
template <class Strategy>
std::vector<int32_t> UnitRoute(CUnit& army, CProvince& start, CProvince& goal) {
    Strategy path;
    // A search the rules refuse to begin (a goal the unit may not enter or
    // not explore to) finds nothing: neither the memory nor the search need
    // be asked, and nothing is noted.
    if (!path.Begin(&army, start, goal))
        return {};
    RouteRules rules;
    if (g_routeRefusals) {
        rules = RulesOf(army, KindOf<Strategy>());
        if (Refused<Strategy>(army, rules, start, goal)) {
#ifndef NDEBUG
            // A debug build searches all the same (uncounted): the memory
            // must never refuse a route there is.
            const PathSearchFigures figures = g_pathSearchFigures;
            const uint64_t counted = g_stepsRefusedForUnits;
            Strategy check;
            const bool found = FindPath(check, &army, start, goal);
            check.RemoveAll();
            g_pathSearchFigures = figures;
            g_stepsRefusedForUnits = counted;
            if (found) {
                std::fprintf(stderr, "a remembered refusal hid a route (%d to %d)\n",
                             start.GetNumber(), goal.GetNumber());
                std::abort();
            }
#endif
            return {};
        }
    }
    std::vector<int32_t> ids;
    const uint64_t unitsBefore = g_stepsRefusedForUnits;
    if (FindPath(path, &army, start, goal))
        ids = path.GetIds();
    else if (g_routeRefusals)
        NoteRefusal(army, rules, start, goal, g_stepsRefusedForUnits != unitsBefore);
    path.RemoveAll();
    return ids;
}

} // namespace

CAIRouteRefusals::CAIRouteRefusals(CAIRouteReaches* earlier) {
    if (g_routeRefusals)
        return;
    g_routeRefusals = new RouteRefusals;
    g_earlierFloods = earlier ? earlier->store.get() : nullptr;
    ++g_entryRound;
}

CAIRouteRefusals::~CAIRouteRefusals() {
    if (g_routeRefusals && g_earlierFloods) {
        std::vector<FloodRefusal>& kept = g_earlierFloods->floods;
        for (FloodRefusal& flood : g_routeRefusals->floods)
            if (!flood.copied)
                kept.push_back(std::move(flood));
        if (kept.size() > kEarlierFloods)
            kept.erase(kept.begin(), kept.end() - static_cast<ptrdiff_t>(kEarlierFloods));
    }
    delete g_routeRefusals;
    g_routeRefusals = nullptr;
    g_earlierFloods = nullptr;
    ++g_entryRound;
}

void CAIRouteRefusals::Forget() {
    if (g_routeRefusals) {
        g_routeRefusals->floods.clear();
        g_routeRefusals->searches.clear();
    }
    if (g_earlierFloods)
        g_earlierFloods->floods.clear();
    ++g_entryRound;
}

std::vector<int32_t> AIRouteOf(CUnit& unit, CProvince& goal) {
    CProvince* start = GetProvince(unit.GetLocation());
    if (!start)
        return {};
    ++g_aiTally.routesAsked;
    std::vector<int32_t> ids;
    if (unit.IsFleet())
        ids = UnitRoute<CAIFleetPath>(unit, *start, goal);
    else
        ids = UnitRoute<CAIArmyPath>(unit, *start, goal);
    if (!ids.empty() && ids.front() == start->GetNumber())
        ids.erase(ids.begin());
    return ids;
}

std::vector<int32_t> AIPlannedRouteOf(CUnit& army, CProvince& start, CProvince& goal) {
    ++g_aiTally.routesAsked;
    return UnitRoute<CAIArmyPlanPath>(army, start, goal);
}

#ifndef NDEBUG
void ExpectNoRouteFor(CUnit& army, CProvince& goal, bool bySea) {
    const PathSearchFigures figures = g_pathSearchFigures;
    const AITally tally = g_aiTally;
    const uint64_t counted = g_stepsRefusedForUnits;
    // Searched without the memory of refusals, which learns nothing from
    // these searches: a release build makes none, and its later questions
    // must meet the memory as the debug build's do.
    RouteRefusals* const round = std::exchange(g_routeRefusals, nullptr);
    CAIRouteReaches::Store* const earlier = std::exchange(g_earlierFloods, nullptr);
    // One standing at the goal would have been taken there.
    const bool found = army.GetLocation() == goal.GetNumber() || !AIRouteOf(army, goal).empty() ||
                       (bySea && !AITransport::RouteFor(army.GetOwner(), &army, &goal).empty());
    g_routeRefusals = round;
    g_earlierFloods = earlier;
    g_pathSearchFigures = figures;
    g_aiTally = tally;
    g_stepsRefusedForUnits = counted;
    if (found) {
        std::fprintf(stderr, "an army turned down as another was had a route (%d to %d)\n",
                     army.GetLocation(), goal.GetNumber());
        std::abort();
    }
}
#endif

namespace {

bool InFightingCombat(const CUnit& unit) {
    const int32_t combat = UnitCombatType(unit);
    return combat != 0 && combat != 3 && combat != 4;
}

void CancelMove(CUnit& unit) {
    if (g_unitServer)
        g_unitServer->CancelMove(unit);
    else
        unit.CancelMovement();
}

} // namespace

void SendMoveSteps(const CUnit& unit, const std::vector<int32_t>& steps) {
    bool first = true;
    for (int32_t id : steps) {
        auto order = std::make_unique<COVDataEvent>(EVT_UNITMOVE_ADD_DEST, g_unitServerId);
        order->Payload().Set(MoveDestinationPayload::kUnit, unit.GetId());
        order->Payload().Set(MoveDestinationPayload::kDestination, static_cast<uint16_t>(id));
        order->Payload().Set(MoveDestinationPayload::kReplace, static_cast<uint8_t>(first ? 1 : 0));
        order->SetSendFlag(0);
        ExecuteEvent(std::move(order));
        first = false;
    }
}

void CAIAgent::HaltUnit(CUnit* unit) {
    if (!unit || unit->IsPathEmpty())
        return;
    if (!unit->IsRetreating() && IsUnitFree(*unit)) {
        CAIAgent* holder = unit->GetAIAgent();
        unit->SetAIAgent(nullptr);
        const CProvince* at = GetProvince(unit->GetLocation());
        DebugPrint("Unit #%u (%s) is halted in %s!\n", unit->GetId().number, OwnerName(*unit),
                   at ? at->name.c_str() : "");
        CancelMove(*unit);
        // The stop is carried out at once and may set off what hands the
        // unit on: a siege begun where it stands ends the plan that held it,
        // and that plan gives its units to the King. The holder gets the
        // unit back only when nobody took it meanwhile and its list still
        // keeps it; one taken by another agent leaves the holder's list,
        // which the taker could not clear while the unit named nobody.
        if (holder) {
            CUnitList* held = unit->IsFleet() ? holder->GetFleets() : holder->GetArmies();
            CAIAgent* taker = unit->GetAIAgent();
            if (!taker && held && held->Contains(unit))
                unit->SetAIAgent(holder);
            else if (taker && taker != holder && unit->IsFleet())
                holder->RemoveFleet(unit);
            else if (taker && taker != holder)
                holder->RemoveArmy(unit);
        }
    } else {
        DebugPrint("Check this out!\n");
    }
}

int32_t CAIAgent::MoveUnitToProvince(CUnit* unit, CProvince* province, int32_t skip) {
    if (!unit || !province)
        return MOVE_NO_PATH;
    if (unit->GetLocation() == province->GetNumber())
        return MOVE_THERE;
    if (unit->IsRetreating() || InFightingCombat(*unit))
        return MOVE_NOT_FREE;
    std::vector<int32_t> steps = AIRouteOf(*unit, *province);
    if (steps.empty())
        return MOVE_NO_PATH;
    steps.erase(steps.begin(),
                steps.begin() +
                    std::min<ptrdiff_t>(std::max(skip, 0), static_cast<ptrdiff_t>(steps.size())));
    if (steps.empty()) {
        HaltUnit(unit);
        return MOVE_THERE;
    }
    SendMoveSteps(*unit, steps);
    return MOVE_ORDERED;
}

bool CAIAgent::TakeAndSendUnit(CUnit* unit, CProvince* province, int32_t skip) {
    if (!unit || !province)
        return false;
    if (unit->GetLocation() == province->GetNumber()) {
        CUnit* part = SelectUnitPart(unit);
        if (!part)
            return false;
        if (!failed && !succeeded)
            HaltUnit(part);
        AcceptUnit(part);
        MergeInto(part);
        return true;
    }
    if (unit->IsRetreating() || !IsUnitFree(*unit) || failed || succeeded)
        return false;
    std::vector<int32_t> steps = AIRouteOf(*unit, *province);
    if (steps.empty())
        return false;
    CUnit* part = SelectUnitPart(unit);
    if (!part)
        return false;
    AcceptUnit(part);
    steps.erase(steps.begin(),
                steps.begin() +
                    std::min<ptrdiff_t>(std::max(skip, 0), static_cast<ptrdiff_t>(steps.size())));
    SendMoveSteps(*part, steps);
    MergeInto(part);
    return true;
}

bool CAIAgent::TransportUnitTo(CUnit* unit, CProvince* province) {
    if (!unit || !province || unit->IsFleet())
        return false;
    if (unit->GetLocation() == province->GetNumber()) {
        CUnit* part = SelectArmyPart(unit);
        if (!part)
            return false;
        AcceptUnit(part);
        MergeInto(part);
        return true;
    }
    if (unit->IsRetreating() || InFightingCombat(*unit))
        return false;
    CAIKing* king = GetKing();
    if (!king)
        return false;
    // Most armies offered cannot be carried: the route is asked before the
    // transport is made. One that is not made still takes the id it would
    // have had, so that the ids of the agents made later stay the same.
    std::vector<int32_t> route = AITransport::RouteFor(king->GetCountry(), unit, province);
    if (route.empty()) {
        NewMachineObjectId();
        return false;
    }
    auto* transport = new AITransport(king);
    transport->Init(this);
    transport->Adopt(province, std::move(route));
    CUnit* part = SelectArmyPart(unit);
    if (!part) {
        delete transport;
        return false;
    }
    AddChild(transport);
    if (CAIAgent* holder = part->GetAIAgent())
        holder->RemoveArmy(part);
    part->SetAIAgent(nullptr);
    transport->OfferArmy(part);
    transport->StartTransport(part);
    return true;
}

bool CAIAgent::MergeInto(CUnit* unit) {
    if (!unit)
        return false;
    return MergeUnitsInto(unit, unit->IsFleet() ? GetFleets() : GetArmies());
}

bool CAIAgent::MergeUnitsInto(CUnit* unit, CUnitList* list) {
    if (!list || !unit || unit->GetLocation() == 0 || unit->IsRetreating() ||
        unit->HasExplorerLeader())
        return false;
    const CProvince* at = GetProvince(unit->GetLocation());
    if (!at || at->HasCombat())
        return false;
    const int32_t destination = unit->GetFinalDestination();
    // The units standing here, in the order of the province's units (a
    // fleet in a land province only in its port), read where they stand.
    std::vector<CUnit*> candidates;
    if (!unit->IsFleet() || at->IsSea() || at->portSeaZone)
        ForEachProvinceUnit(at->GetNumber(), [&](CUnit& c) {
            if (&c != unit && c.IsFleet() == unit->IsFleet() && c.GetAIAgent() == this &&
                !c.IsRetreating() && c.GetFinalDestination() == destination &&
                !c.HasExplorerLeader() && CanMergeUnits({unit, &c}))
                candidates.push_back(&c);
            return true;
        });
    // The plan's order of its units, to put a unit whose merge is refused
    // back in its place.
    std::vector<ObjectId> planned;
    for (CUnit* held : list->Items())
        planned.push_back(held->GetId());
    for (CUnit* c : candidates) {
        c->SetAIAgent(nullptr);
        list->Remove(c);
        DebugPrint("%s (#%u, %s) merges unit #%u into unit #%u!\n",
                   country ? country->GetName() : "", GetId().number, GetName(), c->GetId().number,
                   unit->GetId().number);
        const ObjectId joining = c->GetId();
        const float before = c->GetTotalStrength();
        auto merge = std::make_unique<COVDataEvent>(EVT_REQUEST_MERGE, g_unitRequestsId);
        merge->Payload().Set(MergeRequestPayload::kUnit, unit->GetId());
        merge->Payload().Set(MergeRequestPayload::kJoining, joining);
        const uint32_t heldBefore = HeldHostDeedCount();
        ExecuteAndSendEvent(std::move(merge));
        ++g_aiTally.mergesRequested;
        // Outside a message that every machine carries out, the host carries
        // the request out at once. Inside one, the merge is held until that
        // message is done: it is judged then, the agent and the unit found
        // again by their ids.
        if (HeldHostDeedCount() > heldBefore &&
            HoldHostWork([agentId = GetId(), fleet = c->IsFleet(), joining, before, planned] {
                auto* agent = dynamic_cast<CAIAgent*>(FindObjectById(agentId));
                if (!agent)
                    return;
                KeepUnitIfNotMerged(agent, fleet ? agent->GetFleets() : agent->GetArmies(), joining,
                                    before, planned);
            }))
            continue;
        KeepUnitIfNotMerged(this, list, joining, before, planned);
    }
    return !candidates.empty();
}

void CAIAgent::KeepUnitIfNotMerged(CAIAgent* agent, CUnitList* list, const ObjectId& joining,
                                   float before, const std::vector<ObjectId>& planned) {
    // A merged unit is gone or has given its strength away.
    CUnit* left = FindUnitById(joining);
    if (!left || left->GetTotalStrength() != before || before <= 0.0f)
        return;
    // Refused: the unit stays with the agent, where it was planned: before
    // the first unit planned after it that the list still holds.
    ++g_aiTally.mergesRefused;
    left->SetAIAgent(agent);
    auto at = std::find(planned.begin(), planned.end(), joining);
    if (!list || at == planned.end())
        return;
    CUnitList::Node* place = nullptr;
    for (++at; at != planned.end() && !place; ++at)
        if (CUnit* next = FindUnitById(*at))
            place = list->Find(next);
    list->InsertBefore(left, place);
}
