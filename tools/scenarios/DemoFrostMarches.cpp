// The scenario "The Frost Marches": a small northern war that puts every
// window of the sidebar to work in its first days. The player's realm (ENG)
// holds a fortified port whose sea zone freezes in winter, a town without
// walls and a young colony (a city block without a fortress gets the
// strongest, so theirs say level 0); it keeps a trading post in a province of its
// enemy (FRA), and a tribe of natives lives beside them. The war is on from
// the start: on the first day one army of the player's marches into the
// enemy's field army, another lays siege to the enemy's walled city, and
// the player's squadron sails into the enemy's fleet. The places come from
// the world map (the first northern port on a freezing sea with enough land
// round it), so the scenario follows the map whatever it looks like.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/map/WorldMap.h"

namespace {

using demo::ProvinceKind;
using demo::WorldMap;
using demo::WorldProvince;

struct FrostPlace {
    int32_t capital = 0;    // the player's fortified port
    int32_t town = 0;       // the player's town without walls
    int32_t colony = 0;     // the player's colony
    int32_t enemyCity = 0;  // the enemy's walled city, besieged on day one
    int32_t enemyField = 0; // the enemy's open town, where its army waits
    int32_t post = 0;       // the enemy's land with the player's trading post
    int32_t natives = 0;    // nobody's land, a tribe's
    int32_t iceZone = 0;    // the capital's port, freezing in winter
    int32_t battleZone = 0; // the sea beside it, where the fleets meet
};

bool Holdable(const WorldProvince& p) {
    return p.kind == ProvinceKind::kLand;
}

// The holdable land one and two steps from the province, nearest first,
// each step in id order.
std::vector<int32_t> LandAround(const WorldMap& map, int32_t from) {
    std::vector<int32_t> out;
    std::vector<int32_t> ring{from};
    for (int32_t step = 0; step < 2; ++step) {
        std::vector<int32_t> next;
        for (int32_t id : ring)
            for (int32_t n : map.Province(id).neighbours) {
                if (n <= 0 || n > demo::kLastProvince || n == from || !Holdable(map.Province(n)))
                    continue;
                if (std::find(out.begin(), out.end(), n) != out.end() ||
                    std::find(next.begin(), next.end(), n) != next.end())
                    continue;
                next.push_back(n);
            }
        std::sort(next.begin(), next.end());
        out.insert(out.end(), next.begin(), next.end());
        ring = next;
    }
    return out;
}

FrostPlace ComputeFrostPlace() {
    const WorldMap& map = demo::TheWorldMap();
    for (const WorldProvince& p : map.Provinces()) {
        if (!Holdable(p) || p.portSeaZone <= 0 || p.portSeaZone > demo::kLastProvince)
            continue;
        const WorldProvince& zone = map.Province(p.portSeaZone);
        if (zone.kind != ProvinceKind::kSea || zone.ice == 0)
            continue;
        int32_t battleZone = 0;
        for (int32_t n : zone.neighbours)
            if (n > 0 && n <= demo::kLastProvince && map.Province(n).kind == ProvinceKind::kSea) {
                battleZone = n;
                break;
            }
        if (battleZone == 0)
            continue;
        // Both armies march one step: the enemy's two provinces touch the
        // capital.
        std::vector<int32_t> near;
        for (int32_t n : p.neighbours)
            if (n > 0 && n <= demo::kLastProvince && Holdable(map.Province(n)))
                near.push_back(n);
        std::sort(near.begin(), near.end());
        if (near.size() < 2)
            continue;
        std::vector<int32_t> rest;
        for (int32_t id : LandAround(map, p.id))
            if (id != near[0] && id != near[1])
                rest.push_back(id);
        if (rest.size() < 4)
            continue;
        FrostPlace place;
        place.capital = p.id;
        place.enemyCity = near[0];
        place.enemyField = near[1];
        place.town = rest[0];
        place.colony = rest[1];
        place.post = rest[2];
        place.natives = rest[3];
        place.iceZone = p.portSeaZone;
        place.battleZone = battleZone;
        return place;
    }
    return {};
}

const char kScenario[] = R"(# The Frost Marches: a winter war on a northern coast.
header = {
    name = "The Frost Marches"
    desc = "scenarios\frost_marches.txt"
    picture = "gfx\scenarios\amber_coast.bmp"
    startyear = 1572
    endyear = 1600
    gametype = 0
    ENG = {
        desc = "FROSTMARCH_ENG_HISTORY"
        picture = "gfx\scenarios\shield_frm.bmp"
        countrytactics = "FROSTMARCH_ENG_STRATEGY"
        countrydifficulty = 2
        countryeconomy = 2
        countrymilitary = 3
        countrydiplomacy = 2
        numcities = 2
        numcolonies = 1
        numtradingposts = 1
        numgold = 400
        missiontype = 1
    }
    FRA = {
        desc = "FROSTMARCH_FRA_HISTORY"
        picture = "gfx\scenarios\shield_grh.bmp"
        countrytactics = "FROSTMARCH_FRA_STRATEGY"
        countrydifficulty = 3
        countryeconomy = 2
        countrymilitary = 2
        countrydiplomacy = 2
        numcities = 2
        numcolonies = 0
        numtradingposts = 0
        numgold = 220
        missiontype = 2
    }
}

globaldata = {
    startdate = { year = 1572 month = january day = 9 }
    enddate = { year = 1600 month = december day = 29 }
    war = {
        id = { type = 4712 id = 1572 }
        date = { year = 1571 month = december day = 2 }
        enddate = { year = 1573 month = december day = 0 }
        attackers = { type = war participant = { ENG } }
        defenders = { type = war participant = { FRA } }
    }
}

province = {
    id = @CAP@
    natives = 0
    income = 7
    religion = catholic
    whiteman = yes
    winter = yes
}
province = {
    id = @TOWN@
    natives = 0
    income = 4
    religion = catholic
    whiteman = yes
    winter = yes
}
province = {
    id = @COL@
    natives = 150
    max = 600
    income = 2
    religion = catholic
    whiteman = yes
}
province = {
    id = @EC@
    natives = 0
    income = 6
    religion = protestant
    whiteman = yes
    winter = yes
}
province = {
    id = @EF@
    natives = 0
    income = 3
    religion = protestant
    whiteman = yes
}
province = {
    id = @POST@
    natives = 200
    max = 500
    income = 3
    religion = protestant
    whiteman = yes
}
province = {
    id = @NAT@
    natives = 900
    max = 1200
    income = 2
    religion = pagan
    ferocity = 3
    efficiency = 1
}
province = {
    id = @ICE@
    winter = yes
    storm = yes
}

country = {
    tag = ENG
    ai = "default.ai"
    treasury = 400
    manpower = 9.0
    vp = 10
    colonists = 2
    diplomats = 2
    merchants = 2
    knownprovinces = { @ICE@ @SEA@ @CAP@ @TOWN@ @COL@ @EC@ @EF@ @POST@ @NAT@ }
    ownedprovinces = { @CAP@ @TOWN@ @COL@ }
    controlledprovinces = { @CAP@ @TOWN@ @COL@ @POST@ }
    nationalprovinces = { @CAP@ @TOWN@ }
    city = {
        name = "Rimeholt"
        location = @CAP@
        population = 9000
        capital = yes
        fortress = { level = 2 }
    }
    city = {
        name = "Skarvik"
        location = @TOWN@
        population = 2600
        fortress = { level = 0 }
    }
    city = {
        name = "Larchwatch"
        location = @COL@
        population = 350
        fortress = { level = 0 }
    }
    tradingpost = {
        name = "Fellmonger's Post"
        level = 2
        location = @POST@
    }
    navalunit = {
        name = "Rimeholt Squadron"
        location = @ICE@
        morale = 1.5
        warships = 8
        galleys = 0
        transports = 2
        leader = {
            name = "Admiral Tove Brand"
            category = admiral
            rank = 1
            fire = 3
            shock = 2
            siege = 0
            movement = 4
            startdate = { year = 1565 month = january day = 0 }
            deathdate = { year = 1595 month = january day = 0 }
        }
        movetime = 1
        movement = { @SEA@ }
    }
    landunit = {
        name = "Host of the Fells"
        location = @CAP@
        morale = 2.6
        infantry = 9000
        cavalry = 1500
        artillery = 2
        leader = {
            name = "Marshal Ivar Holm"
            category = general
            rank = 1
            fire = 2
            shock = 3
            siege = 1
            movement = 3
            startdate = { year = 1560 month = may day = 0 }
            deathdate = { year = 1590 month = may day = 0 }
        }
        movetime = 1
        movement = { @EF@ }
    }
    landunit = {
        name = "Siege Train of Rimeholt"
        location = @CAP@
        morale = 1.5
        infantry = 7000
        cavalry = 500
        artillery = 12
        leader = {
            name = "General Sigrun Vale"
            category = general
            rank = 2
            fire = 1
            shock = 1
            siege = 3
            movement = 2
            startdate = { year = 1562 month = march day = 0 }
            deathdate = { year = 1592 month = march day = 0 }
        }
        movetime = 1
        movement = { @EC@ }
    }
}

country = {
    tag = FRA
    ai = "default.ai"
    treasury = 220
    vp = 10
    colonists = 1
    diplomats = 1
    merchants = 1
    knownprovinces = { @SEA@ @CAP@ @EC@ @EF@ @POST@ }
    ownedprovinces = { @EC@ @EF@ @POST@ }
    controlledprovinces = { @EC@ @EF@ }
    nationalprovinces = { @EC@ @EF@ @POST@ }
    city = {
        name = "Grauholm"
        location = @EC@
        population = 7000
        capital = yes
        fortress = { level = 1 }
    }
    city = {
        name = "Hallstead"
        location = @EF@
        population = 1800
        fortress = { level = 0 }
    }
    navalunit = {
        name = "Grauholm Flotilla"
        location = @SEA@
        morale = 1.2
        warships = 4
        galleys = 2
        transports = 0
    }
    landunit = {
        name = "Grauholm Guard"
        location = @EF@
        morale = 1.0
        infantry = 6000
        cavalry = 800
        artillery = 0
        leader = {
            name = "Captain Berthold Ash"
            category = general
            rank = 1
            fire = 1
            shock = 2
            siege = 1
            movement = 2
            startdate = { year = 1560 month = june day = 0 }
            deathdate = { year = 1588 month = june day = 0 }
        }
    }
}
)";

// The texts of the set-up screen's nations.
const demo::DemoText kTexts[] = {
    {"FROSTMARCH_ENG_HISTORY",
     "Avaris rules the north from Rimeholt, whose harbour freezes every winter, and every "
     "winter Brenmark's guard comes over the fells from Grauholm. This year the crown of "
     "Avaris marches first."},
    {"FROSTMARCH_ENG_STRATEGY",
     "Take Grauholm before the thaw and keep the squadron between the enemy and the ice."},
    {"FROSTMARCH_FRA_HISTORY",
     "Brenmark holds the fells from Grauholm with one fortress and a stubborn guard. A trader "
     "of Avaris keeps a post on its land."},
    {"FROSTMARCH_FRA_STRATEGY", "Hold the walls until spring and strike at the colony."},
};

std::string Placed(const FrostPlace& place) {
    std::string out(kScenario);
    const std::pair<const char*, int32_t> marks[] = {
        {"@CAP@", place.capital},  {"@TOWN@", place.town},     {"@COL@", place.colony},
        {"@EC@", place.enemyCity}, {"@EF@", place.enemyField}, {"@POST@", place.post},
        {"@NAT@", place.natives},  {"@ICE@", place.iceZone},   {"@SEA@", place.battleZone}};
    for (const auto& [mark, id] : marks) {
        const std::string name(mark);
        const std::string number = std::to_string(id);
        for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at))
            out.replace(at, name.size(), number);
    }
    return out;
}

bool WriteFrostMarches(const std::filesystem::path& game) {
    const FrostPlace place = ComputeFrostPlace();
    if (place.capital == 0) {
        std::fprintf(stderr, "make_demo_world: no freezing port for the Frost Marches\n");
        return false;
    }
    return demo::WriteFile(game / "scenarios" / "frost_marches.ovg", Placed(place)) &&
           demo::WriteFile(game / "scenarios" / "frost_marches.txt",
                           std::string("A winter war on a northern coast: a siege, a battle in "
                                       "the snow and two fleets among the ice."));
}

const demo::DemoWriter kWriter("scenarios/frost_marches.ovg", &WriteFrostMarches);

} // namespace
