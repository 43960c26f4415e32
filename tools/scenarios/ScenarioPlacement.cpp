// The placements of the demo scenarios' countries, computed from the world
// map: nothing here knows a province id, a grid row or a column.
#include "tools/scenarios/ScenarioPlacement.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "tools/map/WorldMap.h"

namespace demo {

namespace {

// Land a country may hold: ordinary land, not the linked or waste kinds.
bool Holdable(const WorldProvince& p) {
    return p.kind == ProvinceKind::kLand;
}

// Works in 64 bits because the squares of map distances can outgrow 32. The root is left out,
// since callers only compare distances with one another.
int64_t DistanceSquared(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

int64_t DistanceSquared(const WorldProvince& a, const WorldProvince& b) {
    return DistanceSquared(a.insideX, a.insideY, b.insideX, b.insideY);
}

// A sea zone a fleet may lie in: the port's zone when it is open sea (a
// port on a lake keeps no fleet of the scenarios).
int32_t FleetZoneOf(const WorldProvince& land) {
    const WorldMap& map = TheWorldMap();
    // The id is checked before the map is asked, so a land province without a port (0 or less)
    // never reaches Province(). The result 0 serves everywhere here as "no fleet zone".
    if (land.portSeaZone <= 0 || land.portSeaZone > kLastProvince)
        return 0;
    return map.Province(land.portSeaZone).kind == ProvinceKind::kSea ? land.portSeaZone : 0;
}

// ---------------------------------------------------------------------------
// The Amber Coast

constexpr size_t kAmberLength = 5;

// Depth-first walk over holdable European land in neighbour (id) order,
// collecting the first simple path of five; with coastOnly every province of
// the path must have a port.
bool ExtendPath(std::vector<int32_t>& path, bool coastOnly) {
    // The caller puts the start into the path, so the walk goes at most four steps deeper. On true
    // the path holds all five ids; on false it is again just as it was handed in.
    if (path.size() == kAmberLength)
        return true;
    const WorldMap& map = TheWorldMap();
    for (int32_t next : map.Province(path.back()).neighbours) {
        if (next <= 0 || next > kLastProvince)
            continue;
        const WorldProvince& p = map.Province(next);
        // Ports matter only in the coastOnly walk. In the relaxed one an inland province may
        // follow the start, so only the first of the five is sure to have a port.
        if (!Holdable(p) || p.continent != kEurope || (coastOnly && FleetZoneOf(p) == 0))
            continue;
        // Keeps the path simple: without this test the walk could go from A to B and straight back
        // to A, and count one province twice.
        if (std::find(path.begin(), path.end(), next) != path.end())
            continue;
        path.push_back(next);
        if (ExtendPath(path, coastOnly))
            return true;
        // Takes back the step that led nowhere, so the next neighbour is tried from the same end
        // of the path.
        path.pop_back();
    }
    return false;
}

AmberCoastPlace ComputeAmberCoast() {
    const WorldMap& map = TheWorldMap();
    // A stretch of coast where all five have a port, else any five that
    // begin at a port.
    for (bool coastOnly : {true, false}) {
        // The first start that yields a path wins, in the order of Provinces(). A start must have
        // a fleet zone in both passes, so a place that is found has a nonzero seaZone.
        for (const WorldProvince& p : map.Provinces()) {
            if (!Holdable(p) || p.continent != kEurope || FleetZoneOf(p) == 0)
                continue;
            std::vector<int32_t> path{p.id};
            if (ExtendPath(path, coastOnly))
                return {path, FleetZoneOf(p)};
        }
    }
    // Reached when neither pass finds a chain of five: the place then has no provinces and sea
    // zone 0, which a caller must check before it indexes the list.
    return {};
}

// ---------------------------------------------------------------------------
// The known world of 1492

// clang-format off
const NationPlan kNations[] = {
    // Western Europe
    {"POR", 5,  "catholic", "latin", "Portugal", {kEurope, 0, 0}, 3, 80, 3, true},
    {"SPA", 8,  "catholic", "latin", "Castile", {kEurope, 0, 0}, 15, 82, 6, true},
    {"ENG", 1,  "catholic", "latin", nullptr, {kEurope, 0, 0}, 18, 30, 4, true},
    {"SCO", 52, "catholic", "latin", "Scotland", {kEurope, 0, 0}, 15, 10, 2, true},
    {"FRA", 2,  "catholic", "latin", nullptr, {kEurope, 0, 0}, 30, 55, 7, true},
    {"BUR", 89, "catholic", "latin", "Burgundy", {kEurope, 0, 0}, 40, 45, 3, false},
    {"KOL", 36, "catholic", "latin", "Cologne", {kEurope, 0, 0}, 38, 36, 2, false},
    {"DAN", 25, "catholic", "latin", "Denmark", {kEurope, 0, 0}, 45, 25, 3, true},
    {"SWE", 9,  "catholic", "latin", "Sweden", {kEurope, 0, 0}, 55, 8, 5, true},
    // Central Europe and Italy
    {"HAB", 3,  "catholic", "latin", nullptr, {kEurope, 0, 0}, 58, 55, 5, false},
    {"BAY", 19, "catholic", "latin", "Bavaria", {kEurope, 0, 0}, 48, 52, 2, false},
    {"BOH", 21, "catholic", "latin", "Bohemia", {kEurope, 0, 0}, 55, 42, 3, false},
    {"SAV", 51, "catholic", "latin", "Savoy", {kEurope, 0, 0}, 40, 65, 2, false},
    {"GEN", 26, "catholic", "latin", "Genoa", {kEurope, 0, 0}, 44, 72, 2, true},
    {"VEN", 11, "catholic", "latin", "Venice", {kEurope, 0, 0}, 53, 66, 3, true},
    {"TOS", 57, "catholic", "latin", "Tuscany", {kEurope, 0, 0}, 47, 77, 2, false},
    {"PAP", 46, "catholic", "latin", "Papal States", {kEurope, 0, 0}, 51, 82, 2, false},
    {"NAP", 78, "catholic", "latin", "Naples", {kEurope, 0, 0}, 56, 92, 3, true},
    {"KNI", 22, "catholic", "latin", "Knights of Saint John", {kEurope, 0, 0}, 78, 97, 1, true},
    // Eastern Europe
    {"POL", 13, "catholic", "orthodox", "Poland", {kEurope, 0, 0}, 66, 40, 6, false},
    {"HUN", 32, "catholic", "orthodox", "Hungary", {kEurope, 0, 0}, 65, 62, 5, false},
    {"RUS", 7,  "orthodox", "orthodox", "Muscovy", {kEurope, 0, 0}, 88, 25, 8, false},
    {"MOL", 42, "orthodox", "orthodox", "Moldavia", {kEurope, 0, 0}, 76, 62, 2, false},
    {"WAL", 60, "orthodox", "orthodox", "Wallachia", {kEurope, 0, 0}, 72, 73, 2, false},
    {"UKR", 68, "orthodox", "orthodox", "Ruthenia", {kEurope, 0, 0}, 83, 50, 3, false},
    {"TUR", 10, "sunni", "muslim", "Ottomans", {kEurope, kAsia, 0}, 86, 86, 7, true},
    {"CRI", 23, "sunni", "muslim", "Crimea", {kEurope, kAsia, 0}, 88, 68, 2, false},
    {"KAZ", 35, "sunni", "muslim", "Kazan", {kEurope, kAsia, 0}, 97, 15, 2, false},
    // North Africa
    {"MOR", 40, "sunni", "muslim", "Morocco", {kAfrica, kAsia, kEurope}, 8, 8, 4, true},
    {"ALD", 15, "sunni", "muslim", "Algiers", {kAfrica, kAsia, kEurope}, 28, 5, 2, true},
    {"TUN", 59, "sunni", "muslim", "Tunis", {kAfrica, kAsia, kEurope}, 45, 5, 2, true},
    {"TRI", 58, "sunni", "muslim", "Tripoli", {kAfrica, kAsia, kEurope}, 60, 8, 2, true},
    {"MAM", 39, "sunni", "muslim", "Mamluk Sultanate", {kAfrica, kAsia, kEurope}, 85, 10, 5, true},
    // The Middle East and India
    {"PER", 48, "shiite", "muslim", "Persia", {kAsia, kEurope, 0}, 14, 40, 6, false},
    {"ARA", 16, "sunni", "muslim", "Arabia", {kAsia, kAfrica, 0}, 6, 68, 3, false},
    {"OMA", 45, "sunni", "muslim", "Oman", {kAsia, kAfrica, 0}, 18, 76, 2, true},
    {"MOG", 64, "sunni", "exotic", "Delhi", {kAsia, 0, 0}, 33, 58, 5, false},
    {"HYD", 33, "sunni", "muslim", "Bahmani", {kAsia, 0, 0}, 34, 78, 3, true},
    {"MYS", 43, "pagan", "muslim", "Vijayanagara", {kAsia, 0, 0}, 36, 92, 2, true},
    // The Far East
    {"CHI", 62, "pagan", "exotic", "Ming Empire", {kAsia, 0, 0}, 75, 42, 8, true},
    {"NIP", 63, "pagan", "exotic", "Japan", {kAsia, kOceania, 0}, 96, 38, 3, true},
    // Africa south of the desert
    {"SUD", 55, "pagan", "exotic", "Songhai", {kAfrica, kAsia, 0}, 30, 35, 4, false},
    {"BAN", 76, "pagan", "exotic", "Benin", {kAfrica, kAsia, 0}, 40, 52, 2, true},
    // America
    {"OHI", 44, "pagan", "exotic", "Haudenosaunee", {kAmerica, 0, 0}, 62, 22, 3, false},
    {"AZT", 65, "pagan", "exotic", "Aztec Empire", {kAmerica, 0, 0}, 30, 55, 5, false},
    {"INC", 66, "pagan", "exotic", "Inca Empire", {kAmerica, 0, 0}, 55, 85, 6, false},
};
// clang-format on

struct Box {
    // The box starts inside out, so the first point sets all four sides and a box that met no
    // point still has left > right. A single point gives left == right, which is not empty.
    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t top = std::numeric_limits<int32_t>::max();
    int32_t right = std::numeric_limits<int32_t>::min();
    int32_t bottom = std::numeric_limits<int32_t>::min();
    bool Empty() const { return left > right; }
};

// The box around the inside points of a continent's holdable land.
Box ContinentBox(int32_t continent) {
    Box box;
    for (const WorldProvince& p : TheWorldMap().Provinces()) {
        // The same test of kind and continent as in ChooseCapital, so an empty box means there is
        // no candidate there at all. Land already taken still counts, which keeps the box the same
        // for each nation.
        if (!Holdable(p) || p.continent != continent)
            continue;
        box.left = std::min(box.left, p.insideX);
        box.right = std::max(box.right, p.insideX);
        box.top = std::min(box.top, p.insideY);
        box.bottom = std::max(box.bottom, p.insideY);
    }
    return box;
}

// Hands out provinces through one shared table, m_owner, which holds a country number by province
// id, 0 meaning free. Place() writes it and the private choosers read it, so each choice sees the
// ones before. Nothing is ever given back: Place() is meant to run once on a Placer, and Owners()
// is of use only after it.
class Placer {
public:
    // One slot more than the last id lets a province id index the table directly. Slot 0 stays 0,
    // because 0 is the choosers' answer for "none" and is never written.
    Placer() : m_owner(static_cast<size_t>(kLastProvince) + 1, 0) {}

    std::vector<PlacedNation> Place() {
        std::vector<PlacedNation> placed;
        // All capitals are set before anyone grows, so a large nation cannot swallow the spot of a
        // small one planned after it. Plan order decides who picks first, so moving a row of
        // kNations can move other nations too.
        for (const NationPlan& plan : kNations) {
            PlacedNation nation;
            // Points into the static table kNations, so it outlives the placement. NationPlans()
            // hands out copies, whose addresses differ from this one: compare tags or numbers, not
            // pointers.
            nation.plan = &plan;
            if (const int32_t capital = ChooseCapital(plan)) {
                nation.provinces.push_back(capital);
                m_owner[static_cast<size_t>(capital)] = plan.number;
            }
            // Added even without a capital, so the result keeps the length and order of the plans.
            placed.push_back(nation);
        }
        // The nations grow in turns, one province each a round, each toward
        // the land nearest its capital.
        for (bool grew = true; grew;) {
            // A round in which nobody grows ends the loop. It must come, since each other round
            // uses up free land and each nation stops at its size.
            grew = false;
            for (PlacedNation& nation : placed) {
                // An unplaced nation has no capital to measure from and must be passed over before
                // NextProvince. The size counts the capital: a plan of size 1 never grows, one of
                // size 4 takes three more.
                if (nation.provinces.empty() ||
                    static_cast<int32_t>(nation.provinces.size()) >= nation.plan->size)
                    continue;
                if (const int32_t next = NextProvince(nation)) {
                    nation.provinces.push_back(next);
                    m_owner[static_cast<size_t>(next)] = nation.plan->number;
                    grew = true;
                }
            }
        }
        const WorldMap& map = TheWorldMap();
        for (PlacedNation& nation : placed)
            for (int32_t id : nation.provinces)
                if (!nation.fleetZone) {
                    // Provinces are looked at in the order taken, so a port at the capital comes
                    // first; once a zone is found the rest are skipped. The plan's naval flag is
                    // not asked here, so a nation planned without a fleet can still carry a zone
                    // and a port.
                    nation.fleetZone = FleetZoneOf(map.Province(id));
                    nation.fleetPort = nation.fleetZone ? id : 0;
                }
        return placed;
    }

    const std::vector<int32_t>& Owners() const { return m_owner; }

private:
    // The id must lie in 0..kLastProvince; callers filter neighbour ids before they ask.
    bool Taken(int32_t id) const { return m_owner[static_cast<size_t>(id)] != 0; }

    // Free land with no held land beside it.
    bool HasRoom(const WorldProvince& p) const {
        if (Taken(p.id))
            return false;
        for (int32_t n : p.neighbours)
            if (n > 0 && n <= kLastProvince && Taken(n))
                return false;
        return true;
    }

    // The free province nearest the plan's point in the first continent that
    // has one: with room around it first, a port first for a sea power.
    int32_t ChooseCapital(const NationPlan& plan) const {
        const WorldMap& map = TheWorldMap();
        for (int32_t continent : plan.continents) {
            if (continent == 0)
                continue;
            const Box box = ContinentBox(continent);
            if (box.Empty())
                continue;
            // The hint is a percentage of the box's width, widened to 64 bits before it is
            // multiplied. With left 200, right 1200 and hintX 15 the point is 200 + 1000 * 15 /
            // 100 = 350.
            const int64_t x =
                box.left + static_cast<int64_t>(box.right - box.left) * plan.hintX / 100;
            const int64_t y =
                box.top + static_cast<int64_t>(box.bottom - box.top) * plan.hintY / 100;
            // Pass 0 wants room and a port, pass 1 only room, pass 2 takes any free land. All
            // passes run on one continent before the next is tried, so a cramped spot on the first
            // continent beats a roomy one on the second.
            for (int pass = 0; pass < 3; ++pass) {
                const bool needRoom = pass < 2;
                const bool needPort = pass == 0 && plan.naval;
                // Without the need for a port pass 0 would make the same search as pass 1, so it
                // is left out for land powers.
                if (pass == 0 && !plan.naval)
                    continue;
                int32_t best = 0;
                int64_t bestDistance = 0;
                for (const WorldProvince& p : map.Provinces()) {
                    if (!Holdable(p) || p.continent != continent || Taken(p.id))
                        continue;
                    if ((needRoom && !HasRoom(p)) || (needPort && FleetZoneOf(p) == 0))
                        continue;
                    const int64_t d = DistanceSquared(p.insideX, p.insideY, x, y);
                    // A best of 0 means nothing is found yet, so the first candidate is taken
                    // whatever its distance. The strict comparison leaves a tie with the province
                    // that comes first in Provinces().
                    if (best == 0 || d < bestDistance) {
                        best = p.id;
                        bestDistance = d;
                    }
                }
                if (best)
                    return best;
            }
        }
        // No continent of the plan has free holdable land; Place() then leaves the nation without
        // provinces.
        return 0;
    }

    // The free land of the capital's continent beside the nation that lies
    // nearest its capital.
    int32_t NextProvince(const PlacedNation& nation) const {
        const WorldMap& map = TheWorldMap();
        // Distance is measured from the capital, not from the border, which keeps a nation
        // compact. Capital() must not be 0 here; Place() sees to that.
        const WorldProvince& capital = map.Province(nation.Capital());
        int32_t best = 0;
        int64_t bestDistance = 0;
        // The border is gathered anew on each call, because other nations may have taken
        // neighbouring land since the last round.
        for (int32_t held : nation.provinces) {
            for (int32_t n : map.Province(held).neighbours) {
                if (n <= 0 || n > kLastProvince || Taken(n))
                    continue;
                const WorldProvince& p = map.Province(n);
                // Growth stays on the continent where the capital ended up, which need not be the
                // first in the plan: a nation pushed to its second choice grows only there.
                if (!Holdable(p) || p.continent != capital.continent)
                    continue;
                const int64_t d = DistanceSquared(p, capital);
                // Equal distances go to the lower id, so the result does not hang on the order of
                // held provinces or neighbours. A province reached from two held ones changes
                // nothing the second time.
                if (best == 0 || d < bestDistance || (d == bestDistance && n < best)) {
                    best = n;
                    bestDistance = d;
                }
            }
        }
        // 0 means the nation is shut in. As land is never freed it stays so, and Place() simply
        // finds nothing for it in later rounds.
        return best;
    }

    std::vector<int32_t> m_owner;
};

struct WorldPlacementData {
    std::vector<PlacedNation> nations;
    std::vector<int32_t> owners;
};

// The placement is made on the first call and kept, so references and pointers into it stay valid
// while the program runs. Nations and owners come from one Placer and therefore agree.
const WorldPlacementData& World() {
    static const WorldPlacementData data = [] {
        Placer placer;
        WorldPlacementData made;
        // Place() must come before Owners(), whose table is all zeros until then. The table is
        // copied because the Placer ends with this lambda.
        made.nations = placer.Place();
        made.owners = placer.Owners();
        return made;
    }();
    return data;
}

} // namespace

const std::vector<NationPlan>& NationPlans() {
    static const std::vector<NationPlan> plans(std::begin(kNations), std::end(kNations));
    return plans;
}

const AmberCoastPlace& AmberCoastPlacement() {
    static const AmberCoastPlace place = ComputeAmberCoast();
    return place;
}

const std::vector<PlacedNation>& WorldPlacement() {
    return World().nations;
}

const PlacedNation* PlacedNationOf(const std::string& tag) {
    // The tag is compared as text, since one side is a std::string. A nation found may still be
    // unplaced, so look at its provinces before using Capital() as an id.
    for (const PlacedNation& nation : World().nations)
        if (tag == nation.plan->tag)
            return &nation;
    return nullptr;
}

int32_t PlacedOwnerOf(int32_t province) {
    const std::vector<int32_t>& owners = World().owners;
    // Ids outside the table, negative ones included, count as unowned, so callers need not check
    // them first.
    if (province < 0 || province >= static_cast<int32_t>(owners.size()))
        return 0;
    return owners[static_cast<size_t>(province)];
}

} // namespace demo
