// The demo scenario "The Amber Coast": a header with three selectable
// nations, the game-wide globals, three countries with their cities on five
// adjoining provinces of a European coast (found on the world map, see
// tools/scenarios/ScenarioPlacement.h), a handful of provinces (kept in an included
// file), a fleet carrying an army in the sea zone of the first one's port,
// leaders, a monarch, a marching army and a regiment still being raised;
// a centre of trade in the second province of the first realm, which also
// knows a piece of land nobody owns and borders one it has not discovered;
// beside it the computer-player file and the monarch and leader history
// files of one country.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/map/WorldMap.h"
#include "tools/scenarios/ScenarioPlacement.h"
#include "tools/scenarios/Successions.h"

namespace {

// Builds a demo scenario, two computer-player files and two history files from text templates. The
// scenario texts carry marks such as @E1@ where a province id belongs: WriteScenario checks the
// coast that was found, PlaceProvinces turns the marks into ids, and the heirs are placed last.
// The other texts hold no marks and are written as they stand. Three DemoWriter objects tie the
// write functions to names. The tutorial's writer later reads the finished scenario and searches
// it for exact lines, so indentation and block order in kScenario matter beyond this code.
const char kScenario[] = R"(# The Amber Coast: three small realms around the Ambersea.
header = {
    name = "The Amber Coast"
    desc = "scenarios\amber_coast.txt"
    picture = "gfx\scenarios\amber_coast.bmp"
    startyear = 1560
    endyear = 1620
    gametype = 0
    ENG = {
        desc = "AMBERCOAST_AVR_HISTORY"
        picture = "gfx\scenarios\shield_avr.bmp"
        countrytactics = "AMBERCOAST_AVR_STRATEGY"
        countrydifficulty = 2
        countryeconomy = 3
        countrymilitary = 2
        countrydiplomacy = 1
        numcities = 2
        numcolonies = 0
        numtradingposts = 0
        numgold = 250
        missiontype = 1
    }
    FRA = {
        desc = "AMBERCOAST_BRN_HISTORY"
        picture = "gfx\scenarios\shield_brn.bmp"
        countrytactics = "AMBERCOAST_BRN_STRATEGY"
        countrydifficulty = 3
        countryeconomy = 1
        countrymilitary = 3
        countrydiplomacy = 2
        numcities = 1
        numcolonies = 0
        numtradingposts = 0
        numgold = 180
        missiontype = 2
    }
}

globaldata = {
    startdate = { year = 1560 month = march day = 0 }
    enddate = { year = 1620 month = december day = 29 }
    alliance = {
        type = militaryalliance
        name = "Amber Compact"
        participant = { ENG HAB }
        startdate = { year = 1558 month = june day = 0 }
        expirydate = { year = 1575 month = june day = 0 }
    }
}

include = "scenarios\amber_coast_provinces.inc"

country = {
    tag = ENG
    ai = "default.ai"
    treasury = 250
    manpower = 12.5
    vp = 20
    colonists = 2
    diplomats = 3
    merchants = 2
    landpercentage = 0.3
    navalpercentage = 0.3
    tepercentage = 0.1
    pepercentage = 0.1
    knownprovinces = { @SEA@ @E1@ @E2@ @F1@ @H1@ @H2@ @U1@ }
    ownedprovinces = { @E1@ @E2@ }
    controlledprovinces = { @E1@ @E2@ }
    nationalprovinces = { @E1@ @E2@ }
    city = {
        name = "Avaris"
        location = @E1@
        population = 12000
        capital = yes
        fortress = { level = 2 }
    }
    city = {
        name = "Dunmere"
        location = @E2@
        population = 3500
    }
    loan = {
        tag = bank
        interest = 8
        amount = 100
        expirydate = { year = 1566 month = march day = 0 }
    }
    combatlosses = { infantry = 1200 cavalry = 300 warships = 1 }
    attritionlosses = { infantry = 450 cavalry = 80 }
    monarch = {
        name = "Queen Ysolde the Steadfast"
        startdate = { year = 1551 month = june day = 4 }
        deathdate = { year = 1589 month = october day = 11 }
        ADM = 7
        DIP = 6
        MIL = 4
    }
@HEIRS@
    navalunit = {
        name = "Ambersea Squadron"
        location = @SEA@
        morale = 1.0
        warships = 6
        galleys = 0
        transports = 8
        leader = {
            name = "Admiral Corvin Hale"
            category = admiral
            rank = 1
            fire = 3
            shock = 2
            siege = 0
            movement = 4
            startdate = { year = 1555 month = january day = 0 }
            deathdate = { year = 1590 month = january day = 0 }
        }
        landunit = {
            name = "Marines of Avaris"
            location = @SEA@
            morale = 1.0
            infantry = 3000
            cavalry = 500
            artillery = 0
        }
    }
    landunit = {
        name = "Army of the Dunes"
        location = @E1@
        morale = 0.9
        infantry = 8000
        cavalry = 2000
        artillery = 10
        leader = {
            name = "Marshal Edda Vosk"
            category = general
            rank = 1
            fire = 2
            shock = 4
            siege = 1
            movement = 3
            startdate = { year = 1552 month = may day = 0 }
            deathdate = { year = 1585 month = may day = 0 }
        }
        movetime = 6
        movement = { @E2@ @F1@ }
    }
}

country = {
    tag = FRA
    ai = "default.ai"
    treasury = 180
    vp = 15
    colonists = 1
    diplomats = 2
    merchants = 1
    knownprovinces = { @E2@ @F1@ @H1@ }
    ownedprovinces = { @F1@ }
    controlledprovinces = { @F1@ }
    nationalprovinces = { @F1@ }
    loan = {
        tag = ENG
        interest = 6
        amount = 150
        expirydate = { year = 1568 month = september day = 0 }
    }
    city = {
        name = "Brenmark"
        location = @F1@
        population = 8000
        capital = yes
        fortress = { level = 3 }
    }
    landunit = {
        name = "Brenmark Pikes"
        location = @F1@
        morale = 1.0
        infantry = 5000
        cavalry = 1000
        artillery = 4
    }
    landunit = {
        name = "Brenmark Levy"
        location = @F1@
        date = { year = 1560 month = may day = 14 }
        development = yes
        morale = 0.5
        infantry = 2000
        cavalry = 0
        artillery = 0
    }
}

country = {
    tag = HAB
    treasury = 90
    vp = 5
    knownprovinces = { @H1@ @H2@ }
    ownedprovinces = { @H1@ @H2@ }
    controlledprovinces = { @H1@ @H2@ }
    nationalprovinces = { @H1@ }
    city = {
        name = "Zeluna"
        location = @H2@
        population = 2400
        capital = yes
    }
    city = {
        name = "Reedholm"
        location = @H1@
        population = 400
    }
}

mission = {
    tag = HAB
    missiontype = 2
    missionname = "The Reed Islands"
    missionareaname = "Ambersea shore"
    missionarea = { @H1@ @H2@ }
    missionpercentage = 50
}

# The centre of trade of the coast, in the second of the realm's provinces.
cot = {
    location = @E2@
    merchant = {
        tag = ENG
        level = 1
    }
}
)";

// This text becomes the file that the include line in kScenario names. It passes through the same
// PlaceProvinces, so an id here and the owner's province lists there come out as the same number.
// The five coast provinces have one block each; the sea zone and the unowned land have none.
const char kProvinces[] = R"(# The provinces of the Amber Coast.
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
    income = 5
    religion = catholic
    whiteman = yes
}
province = {
    id = @F1@
    natives = 0
    income = 6
    religion = protestant
    whiteman = yes
    winter = yes
}
province = {
    id = @H1@
    natives = 300
    max = 800
    income = 3
    religion = pagan
    ferocity = 2
    efficiency = 1
}
province = {
    id = @H2@
    natives = 0
    income = 2
    religion = pagan
    whiteman = yes
}
)";

// The computer player's personalities: seven weights and the continents,
// regions and areas a country of that temper favours.
const char kAiPrefs[] = R"(# The computer player's default temper: a steady
# landholder that trades where it can and fights where it must.
tradingpost = 30
neighbour = 25
enemies = 15
expansion = 20
traders = 25
monopoly = 10
war = 15
continent = { Europe }
region = { }
area = { }
)";

// Uses the same ten keys as kAiPrefs with other values, for example tradingpost 60 against 30 and
// war 5 against 15. It is written as holland.ai, while the countries of this scenario that set an
// ai name default.ai.
const char kTraderPrefs[] = R"(# A merchant republic: ports, trading posts and
# monopolies over the seas before any conquest.
tradingpost = 60
neighbour = 10
enemies = 10
expansion = 15
traders = 55
monopoly = 45
war = 5
continent = { Asia America Africa }
region = { Indonesia Carribean "Indochina" }
area = { }
)";

// The two reigns join without a gap: Oswin's ends on 20 August 1571 and Maren's starts on the
// 21st. The scenario's start in March 1560 falls in Oswin's reign, and the FRA country block
// itself names no monarch.
const char kMonarchs[] = R"(# The rulers of Brenmark.
historicalmonarch = {
    name = "Duke Oswin the Tall"
    startdate = { year = 1548 month = february day = 2 }
    deathdate = { year = 1571 month = august day = 20 }
    ADM = 5
    DIP = 4
    MIL = 6
}
historicalmonarch = {
    name = "Duchess Maren"
    startdate = { year = 1571 month = august day = 21 }
    deathdate = { year = 1602 month = april day = 1 }
    ADM = 6
    DIP = 7
    MIL = 3
}
)";

// Has the same fields as the leader blocks in kScenario, but starts in April 1563, three years
// after the scenario opens, so he is not among the leaders placed there on units.
const char kLeaders[] = R"(# The captains of Brenmark.
historicalleader = {
    name = "Captain Ulric Dorn"
    category = general
    rank = 2
    fire = 2
    shock = 3
    siege = 2
    movement = 3
    startdate = { year = 1563 month = april day = 0 }
    deathdate = { year = 1580 month = april day = 0 }
}
)";

// The land the first realm knows and nobody owns: of the land neighbours of
// its first province outside the coast, in id order, the second (the first
// stays undiscovered); nothing when there are fewer than two.
std::string UnownedLand(const demo::AmberCoastPlace& place) {
    const demo::WorldMap& map = demo::TheWorldMap();
    std::vector<int32_t> free;
    // Looks only at the first province's neighbours, which may include sea zones and the realm's
    // own or its rivals' coast provinces. Both kinds are dropped, so what remains is land that no
    // country of this scenario owns.
    for (int32_t id : map.Province(place.provinces[0]).neighbours)
        if (map.Province(id).IsLand() &&
            std::find(place.provinces.begin(), place.provinces.end(), id) == place.provinces.end())
            free.push_back(id);
    // The choice goes by id, not by the order of the neighbour list. With 412, 97 and 233 left
    // over, sorting gives 97, 233, 412: the result is "233", and 97 is the bordering land that
    // stays out of knownprovinces.
    std::sort(free.begin(), free.end());
    return free.size() >= 2 ? std::to_string(free[1]) : std::string();
}

// The text with each place mark replaced by the province it stands for.
std::string PlaceProvinces(const char* text) {
    const demo::AmberCoastPlace& place = demo::AmberCoastPlacement();
    std::string out(text);
    // Kept apart from the marks below because it can be empty, which an int32_t id cannot express.
    // An empty text simply deletes @U1@, leaving a shorter knownprovinces list that still reads
    // correctly.
    const std::string unowned = UnownedLand(place);
    for (size_t at = out.find("@U1@"); at != std::string::npos; at = out.find("@U1@", at))
        out.replace(at, 4, unowned);
    // Indexes provinces 0 to 4 without a check, so the caller must have made sure that there are
    // five. The order gives the first two to ENG, the third to FRA and the last two to HAB.
    const std::pair<const char*, int32_t> marks[] = {
        {"@SEA@", place.seaZone},     {"@E1@", place.provinces[0]}, {"@E2@", place.provinces[1]},
        {"@F1@", place.provinces[2]}, {"@H1@", place.provinces[3]}, {"@H2@", place.provinces[4]}};
    // The order of the marks does not matter: the inserted digits contain no @, so they can
    // neither form a new mark nor match again when the search resumes at the same spot. If
    // provinces[0] were 300, "location = @E1@" would become "location = 300".
    for (const auto& [mark, id] : marks) {
        const std::string number = std::to_string(id);
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at))
            out.replace(at, std::string(mark).size(), number);
    }
    return out;
}

bool WriteScenario(const std::filesystem::path& game) {
    const demo::AmberCoastPlace& place = demo::AmberCoastPlacement();
    // Must come before any call to PlaceProvinces, which relies on five provinces. A sea zone of 0
    // counts as none found; the fleet and its army would have nowhere to stand. Nothing has been
    // written yet when this fails.
    if (place.provinces.size() != 5 || place.seaZone == 0) {
        std::fprintf(stderr, "make_demo_world: no stretch of European coast for the Amber Coast\n");
        return false;
    }
    // Queen Ysolde's heirs reign from her death through the scenario's end.
    const demo::Succession heirs{
        "ENG", {"King Corwen", "Queen Elswyth", "King Harald"}, 1589, 9, 11};
    // The province marks go first and leave @HEIRS@ untouched for PlaceHeirs. The succession's
    // 1589 and 11 repeat the year and day of Queen Ysolde's deathdate in kScenario, and 1620
    // repeats the scenario's end year, so these must change together. The file names must match
    // the include and desc lines. The && chain stops at the first write that fails.
    return demo::WriteFile(game / "scenarios" / "amber_coast.ovg",
                           demo::PlaceHeirs(PlaceProvinces(kScenario), heirs, 1620)) &&
           demo::WriteFile(game / "scenarios" / "amber_coast_provinces.inc",
                           PlaceProvinces(kProvinces)) &&
           demo::WriteFile(game / "scenarios" / "amber_coast.txt",
                           std::string("Three small realms share the shores of the Ambersea "
                                       "and quarrel over its amber and its straits.\r\n"));
}

// The name default.ai is what the ENG and FRA blocks refer to in their ai lines, so renaming the
// file means changing the scenario texts as well.
bool WriteAiFile(const std::filesystem::path& game) {
    return demo::WriteFile(game / "ai" / "default.ai", std::string(kAiPrefs)) &&
           demo::WriteFile(game / "ai" / "holland.ai", std::string(kTraderPrefs));
}

// These texts hold no marks, so unlike WriteScenario this needs no placement and works even when
// no coast was found.
bool WriteHistory(const std::filesystem::path& game) {
    return demo::WriteFile(game / "db" / "monarchs" / "monarchs.brn", std::string(kMonarchs)) &&
           demo::WriteFile(game / "db" / "leaders" / "leaders.brn", std::string(kLeaders));
}

// Writers run in name order, and this name sorts before "scenarios/tutorial.ovg", whose writer
// reads the file made here. That writer takes the first "    tag = ENG" line as the realm's; the
// loan in the FRA block also contains that text, so the ENG country has to stay ahead of it.
const demo::DemoWriter kScenarioWriter("scenarios/amber_coast.ovg", &WriteScenario);
const demo::DemoWriter kAiWriter("ai/default.ai", &WriteAiFile);
const demo::DemoWriter kHistoryWriter("db/monarchs/monarchs.brn", &WriteHistory);

} // namespace
