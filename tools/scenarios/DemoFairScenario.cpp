// The demo scenario "The Yarrow Fair": the coast of the Amber Coast (tools/
// ScenarioPlacement.h) with six realms instead of three, the three further
// ones each on a province of the land behind the coast. All six keep
// merchants at one level of the fair, the centre of trade in the first
// realm's second province; beside the first realm lie two provinces nobody
// owns whose natives a colonist or a trader may settle among. The first
// realm runs three missions and keeps four events in its chronicle.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/map/WorldMap.h"
#include "tools/scenarios/ScenarioPlacement.h"
#include "tools/scenarios/Successions.h"

namespace {

// Builds the scenario's files from text templates whose province ids are left as marks such as
// @E1@. FindPlace chooses the provinces from the world map, Place keeps that one choice, and
// PlaceProvinces writes its ids over the marks. WriteFairScenario checks that the choice is
// complete before any template is filled, since the filling indexes the lists without checks of
// its own. Both templates go through the same choice, so an id in the country blocks means the
// same province in the include file.
const char kScenario[] = R"(# The Yarrow Fair: six realms trading at one fair.
header = {
    name = "The Yarrow Fair"
    desc = "scenarios\yarrow_fair.txt"
    picture = "gfx\scenarios\amber_coast.bmp"
    startyear = 1571
    endyear = 1630
    gametype = 0
    ENG = {
        desc = "YARROWFAIR_CND_HISTORY"
        picture = "gfx\scenarios\shield_avr.bmp"
        countrytactics = "YARROWFAIR_CND_STRATEGY"
        countrydifficulty = 2
        countryeconomy = 3
        countrymilitary = 2
        countrydiplomacy = 2
        numcities = 2
        numcolonies = 0
        numtradingposts = 0
        numgold = 400
        missiontype = 1
    }
}

globaldata = {
    startdate = { year = 1571 month = april day = 0 }
    enddate = { year = 1630 month = december day = 29 }
}

include = "scenarios\yarrow_fair_provinces.inc"

country = {
    tag = ENG
    ai = "default.ai"
    treasury = 400
    manpower = 10
    vp = 25
    colonists = 3
    diplomats = 2
    merchants = 3
    landpercentage = 0.25
    navalpercentage = 0.25
    tepercentage = 0.2
    pepercentage = 0.1
    knownprovinces = { @SEA@ @E1@ @E2@ @F1@ @H1@ @H2@ @U1@ @P1@ @V1@ @D1@ }
    ownedprovinces = { @E1@ @E2@ }
    controlledprovinces = { @E1@ @E2@ }
    nationalprovinces = { @E1@ @E2@ }
    technology = {
        land = { level = 2 }
        naval = { level = 2 }
        trade = { level = 3 }
        infra = { level = 1 }
    }
    city = {
        name = "Cindermoor"
        location = @E1@
        population = 14000
        capital = yes
        fortress = { level = 2 }
    }
    city = {
        name = "Wrenfold"
        location = @E2@
        population = 6000
    }
    monarch = {
        name = "King Aldous of the Fair"
        startdate = { year = 1566 month = may day = 2 }
        deathdate = { year = 1601 month = july day = 9 }
        ADM = 6
        DIP = 7
        MIL = 4
    }
@HEIRS@
    landunit = {
        name = "Cindermoor Guard"
        location = @E1@
        morale = 1.0
        infantry = 4000
        cavalry = 1000
        artillery = 4
    }
    mission = {
        type = 0
        id = { type = 4712 id = 90001 }
        date = { year = 1576 month = april day = 0 }
        vpvalue = 30
        penvalue = 19
        province = @F1@
    }
    mission = {
        type = 1
        id = { type = 4712 id = 90002 }
        date = { year = 1578 month = april day = 0 }
        vpvalue = 20
        penvalue = 13
        province = @E1@
    }
    mission = {
        type = 7
        id = { type = 4712 id = 90003 }
        date = { year = 1580 month = april day = 0 }
        vpvalue = 5
        penvalue = 3
        province = @H1@
    }
    archivedgameevents = {
        { year = 1567 month = june day = 4 } 46
        { year = 1568 month = august day = 11 } 12
        { year = 1569 month = march day = 20 } 33
        { year = 1570 month = october day = 1 } 21
    }
}

country = {
    tag = FRA
    ai = "default.ai"
    treasury = 200
    vp = 15
    merchants = 2
    knownprovinces = { @E2@ @F1@ @H1@ }
    ownedprovinces = { @F1@ }
    controlledprovinces = { @F1@ }
    nationalprovinces = { @F1@ }
    city = {
        name = "Ostravel"
        location = @F1@
        population = 9000
        capital = yes
        fortress = { level = 2 }
    }
}

country = {
    tag = HAB
    treasury = 120
    vp = 8
    merchants = 1
    knownprovinces = { @E2@ @H2@ @H1@ }
    ownedprovinces = { @H2@ }
    controlledprovinces = { @H2@ }
    nationalprovinces = { @H2@ }
    city = {
        name = "Quillan"
        location = @H2@
        population = 3000
        capital = yes
    }
}

country = {
    tag = POR
    treasury = 150
    vp = 10
    merchants = 2
    knownprovinces = { @E2@ @P1@ }
    ownedprovinces = { @P1@ }
    controlledprovinces = { @P1@ }
    nationalprovinces = { @P1@ }
    city = {
        name = "Selvaro"
        location = @P1@
        population = 4000
        capital = yes
    }
}

country = {
    tag = VEN
    treasury = 300
    vp = 12
    merchants = 3
    knownprovinces = { @E2@ @V1@ }
    ownedprovinces = { @V1@ }
    controlledprovinces = { @V1@ }
    nationalprovinces = { @V1@ }
    city = {
        name = "Mirenza"
        location = @V1@
        population = 7000
        capital = yes
    }
}

country = {
    tag = DAN
    treasury = 110
    vp = 9
    merchants = 1
    knownprovinces = { @E2@ @D1@ }
    ownedprovinces = { @D1@ }
    controlledprovinces = { @D1@ }
    nationalprovinces = { @D1@ }
    city = {
        name = "Skarholt"
        location = @D1@
        population = 2500
        capital = yes
    }
}

# The fair: every realm's merchants at the second level.
cot = {
    location = @E2@
    merchant = { tag = ENG level = 2 }
    merchant = { tag = FRA level = 2 }
    merchant = { tag = HAB level = 2 }
    merchant = { tag = POR level = 2 }
    merchant = { tag = VEN level = 2 }
    merchant = { tag = DAN level = 2 }
}
)";

// One block for each of the nine land marks: five on the coast, one unowned, three inland. @H1@
// and @U1@ appear in no realm's ownedprovinces, and they are the two with natives above 0 and a
// max. A new mark used here needs an entry in the table of PlaceProvinces, or it stays in the
// written file as it is.
const char kProvinces[] = R"(# The provinces of the Yarrow Fair.
province = {
    id = @E1@
    natives = 0
    income = 8
    religion = catholic
    whiteman = yes
}
province = {
    id = @E2@
    natives = 0
    income = 7
    religion = catholic
    whiteman = yes
}
province = {
    id = @F1@
    natives = 0
    income = 6
    religion = catholic
    whiteman = yes
}
province = {
    id = @H1@
    natives = 50
    max = 1200
    income = 3
    religion = pagan
    ferocity = 1
    efficiency = 1
}
province = {
    id = @H2@
    natives = 0
    income = 3
    religion = catholic
    whiteman = yes
}
province = {
    id = @U1@
    natives = 30
    max = 900
    income = 2
    religion = pagan
    ferocity = 2
    efficiency = 1
}
province = {
    id = @P1@
    natives = 0
    income = 4
    religion = catholic
    whiteman = yes
}
province = {
    id = @V1@
    natives = 0
    income = 5
    religion = catholic
    whiteman = yes
}
province = {
    id = @D1@
    natives = 0
    income = 3
    religion = protestant
    whiteman = yes
}
)";

// Written out as it stands, without PlaceProvinces, so a mark put in here would not be replaced.
// The line ends are spelled out as \r\n, unlike those of the raw strings above.
const char kDescription[] =
    "Six crowns send their merchants to the great fair of Wrenfold, and the\r\n"
    "coast beyond the fair still waits for settlers.\r\n";

// Applied to the unowned province and to each step of the inland search, so any other kind of
// province ends a path there.
bool Holdable(const demo::WorldProvince& p) {
    return p.kind == demo::ProvinceKind::kLand;
}

// The places of the scenario: the coast's five provinces and sea zone, the
// first unowned land beside the first province, and three provinces of the
// land behind the coast, nearest first (by steps over land, then by id).
struct FairPlace {
    // The order matters, because PlaceProvinces goes by index: 0 is the first realm's capital, 1
    // its second town with the fair, 2 and 4 the seats of FRA and HAB, and 3 stays unowned.
    std::vector<int32_t> coast;
    // 0 means none was found; WriteFairScenario refuses to write in that case.
    int32_t seaZone = 0;
    // Also 0 until found, which cannot clash with a real choice because the search accepts ids
    // above 0 only.
    int32_t unowned = 0;
    // Holds at most three, in the order found; they become the seats of POR, VEN and DAN in that
    // order.
    std::vector<int32_t> inland;
};

// On failure it returns early with the later fields still empty or 0 and reports nothing itself;
// the caller tells success by checking each field.
FairPlace FindPlace() {
    const demo::AmberCoastPlace& amber = demo::AmberCoastPlacement();
    const demo::WorldMap& map = demo::TheWorldMap();
    FairPlace place;
    place.coast = amber.provinces;
    place.seaZone = amber.seaZone;
    // Comes before the first use of coast[0], which would be out of range on an empty list.
    if (place.coast.size() != 5)
        return place;
    // Captures the place by reference, so it tests against whatever has been filled in at the time
    // of the call. When the unowned province is sought, that is the coast.
    const auto taken = [&place](int32_t id) {
        return std::find(place.coast.begin(), place.coast.end(), id) != place.coast.end() ||
               id == place.unowned ||
               std::find(place.inland.begin(), place.inland.end(), id) != place.inland.end();
    };
    std::vector<int32_t> beside;
    // The range test stands before Holdable so that an id outside 1 to kLastProvince is never
    // looked up in the map.
    for (int32_t id : map.Province(place.coast[0]).neighbours)
        if (id > 0 && id <= demo::kLastProvince && Holdable(map.Province(id)) && !taken(id))
            beside.push_back(id);
    // Sorting makes the pick the lowest id, whatever order the map lists its neighbours in.
    std::sort(beside.begin(), beside.end());
    if (beside.empty())
        return place;
    place.unowned = beside.front();

    // Over land from the coast, breadth first.
    std::vector<int32_t> seen(place.coast.begin(), place.coast.end());
    // The unowned province counts as seen, so it cannot also become a realm's seat, yet the search
    // still spreads out from it.
    seen.push_back(place.unowned);
    std::deque<int32_t> queue(seen.begin(), seen.end());
    // Ends when three are found or the reachable land runs out; the second case leaves the list
    // short.
    while (!queue.empty() && place.inland.size() < 3) {
        // The queue is first in, first out, so all land one step away is handled before land two
        // steps away. Within a step, the province queued earlier goes first: if coast[0] yields 12
        // and 9 and coast[1] then yields 7, inland becomes 9, 12, 7.
        const int32_t at = queue.front();
        queue.pop_front();
        // A copy, because the map is const and its own neighbour list must keep its order.
        std::vector<int32_t> next = map.Province(at).neighbours;
        std::sort(next.begin(), next.end());
        for (int32_t id : next) {
            if (id <= 0 || id > demo::kLastProvince || !Holdable(map.Province(id)) ||
                std::find(seen.begin(), seen.end(), id) != seen.end())
                continue;
            // Marked when queued, not when taken out, so a province bordering two others is not
            // added twice.
            seen.push_back(id);
            queue.push_back(id);
            // Tested again inside the loop, since one province can bring several neighbours. With
            // two already found and three new ones here, the first fills the list and the others
            // are only queued.
            if (place.inland.size() < 3)
                place.inland.push_back(id);
        }
    }
    return place;
}

// The search runs on the first call only; later calls return the same object, which lives until
// the program ends.
const FairPlace& Place() {
    static const FairPlace place = FindPlace();
    return place;
}

// Call only once the place is known to be complete: the table below reads coast[0] to coast[4] and
// inland[0] to inland[2] unchecked. @HEIRS@ is not in the table, so it passes through untouched
// for PlaceHeirs.
std::string PlaceProvinces(const char* text) {
    const FairPlace& place = Place();
    const std::pair<const char*, int32_t> marks[] = {
        {"@SEA@", place.seaZone},  {"@E1@", place.coast[0]},  {"@E2@", place.coast[1]},
        {"@F1@", place.coast[2]},  {"@H1@", place.coast[3]},  {"@H2@", place.coast[4]},
        {"@U1@", place.unowned},   {"@P1@", place.inland[0]}, {"@V1@", place.inland[1]},
        {"@D1@", place.inland[2]},
    };
    std::string out(text);
    for (const auto& [mark, id] : marks) {
        const std::string number = std::to_string(id);
        const std::string key(mark);
        // The search resumes at the spot just replaced, which cannot loop because the number holds
        // no @. With 300 and 301 for the first two provinces, "{ @E1@ @E2@ }" becomes "{ 300 @E2@
        // }" and then "{ 300 301 }".
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at))
            out.replace(at, key.size(), number);
    }
    return out;
}

// Returns false when the map offers no full set of places, before any file is written, or when one
// of the writes fails.
bool WriteFairScenario(const std::filesystem::path& game) {
    const FairPlace& place = Place();
    if (place.coast.size() != 5 || place.seaZone == 0 || place.unowned == 0 ||
        place.inland.size() != 3) {
        std::fprintf(stderr, "make_demo_world: no room on the coast for the Yarrow Fair\n");
        return false;
    }
    // King Aldous's heirs reign from his death through the scenario's end.
    const demo::Succession heirs{"ENG", {"King Edmer", "Queen Rowena", "King Aldous"}, 1601, 6, 9};
    // The chain stops at the first failed write, and files written before it stay. The 1630
    // repeats the endyear in the scenario text, so the two must change together.
    return demo::WriteFile(game / "scenarios" / "yarrow_fair.ovg",
                           demo::PlaceHeirs(PlaceProvinces(kScenario), heirs, 1630)) &&
           demo::WriteFile(game / "scenarios" / "yarrow_fair_provinces.inc",
                           PlaceProvinces(kProvinces)) &&
           demo::WriteFile(game / "scenarios" / "yarrow_fair.txt", std::string(kDescription));
}

// WriteFairScenario has internal linkage and is called nowhere here, so it is reached only through
// the pointer handed over in this object.
const demo::DemoWriter kFairWriter("scenarios/yarrow_fair.ovg", &WriteFairScenario);

// The keys must match the desc and countrytactics values of the ENG block in the scenario's header
// letter for letter.
const demo::DemoText kTexts[] = {
    {"YARROWFAIR_CND_HISTORY",
     "Avaris rules from Cindermoor and holds the fair of Wrenfold, where six crowns trade "
     "side by side."},
    {"YARROWFAIR_CND_STRATEGY",
     "Keep your merchants at the fair ahead of the others and settle the wild shore."},
};

} // namespace
