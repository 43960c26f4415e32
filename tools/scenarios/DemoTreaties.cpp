// The demo scenario "The Sworn Crowns": the Amber Coast's realms and three
// neighbours of theirs bound by every kind of treaty the game knows, for
// the diplomacy windows to show. Avaris (ENG) has married into Zeluna's
// house (HAB), holds Carrowen (BRI) as its vassal and has sworn a military
// alliance with Vellmark (NOR); Brenmark (FRA) and Osterhold (PRO) have
// declared war on Avaris and Vellmark. Avaris holds lasting claims on
// Osterhold (whose land it counts as its nation's) and on Brenmark (which
// refuses it trade) and a passing one on Zeluna, and refuses trade with
// Osterhold; it owes the bank and Zeluna, and Brenmark owes it. The three
// neighbours hold the land next to the coast (the first three land
// provinces bordering it, in id order).
//   scenarios\sworn_crowns.ovg    the scenario
//   scenarios\sworn_crowns.txt    its description
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/map/WorldMap.h"
#include "tools/scenarios/ScenarioPlacement.h"

namespace {

// Writes a second scenario on the same coast, with three more countries on the land around it.
// WriteScenario asks Neighbours for that land, builds one list of marks and ids, and has Placed
// apply it to both the scenario and its provinces file, so the two agree on every id. The header
// names its descriptions by key, and kTexts at the end supplies the words. Some figures are given
// twice and should move together: numgold and numcities in the header match each country's
// treasury and its city blocks, such as 220 and two cities for ENG.
const char kScenario[] = R"(# The Sworn Crowns: six realms around the Ambersea bound by oaths.
header = {
    name = "The Sworn Crowns"
    desc = "scenarios\sworn_crowns.txt"
    picture = "gfx\scenarios\amber_coast.bmp"
    startyear = 1562
    endyear = 1620
    gametype = 0
    ENG = {
        desc = "SWORNCROWNS_AVR_HISTORY"
        picture = "gfx\scenarios\shield_avr.bmp"
        countrytactics = "SWORNCROWNS_AVR_STRATEGY"
        countrydifficulty = 3
        countryeconomy = 2
        countrymilitary = 2
        countrydiplomacy = 4
        numcities = 2
        numcolonies = 0
        numtradingposts = 0
        numgold = 220
        missiontype = 1
    }
    FRA = {
        desc = "SWORNCROWNS_BRN_HISTORY"
        picture = "gfx\scenarios\shield_brn.bmp"
        countrytactics = "SWORNCROWNS_BRN_STRATEGY"
        countrydifficulty = 3
        countryeconomy = 2
        countrymilitary = 4
        countrydiplomacy = 1
        numcities = 1
        numcolonies = 0
        numtradingposts = 0
        numgold = 160
        missiontype = 2
    }
}

globaldata = {
    startdate = { year = 1562 month = april day = 0 }
    enddate = { year = 1620 month = december day = 29 }
    war = {
        id = { type = 4712 id = 910 }
        date = { year = 1561 month = october day = 0 }
        enddate = { year = 1562 month = february day = 0 }
        attackers = { type = war participant = { FRA PRO } }
        defenders = { type = war participant = { ENG NOR } }
    }
    alliance = {
        type = dynasticalliance
        name = "Marriage of the Reed Crown"
        participant = { ENG HAB }
        startdate = { year = 1554 month = may day = 0 }
        expirydate = { year = 1579 month = may day = 0 }
    }
    alliance = {
        type = vassalization
        name = "Fealty of Carrowen"
        participant = { ENG BRI }
        startdate = { year = 1549 month = august day = 0 }
        expirydate = { year = 1600 month = august day = 0 }
    }
    alliance = {
        type = militaryalliance
        name = "The Sworn Compact of the Northern Shore"
        participant = { ENG NOR }
        startdate = { year = 1558 month = june day = 0 }
        expirydate = { year = 1574 month = june day = 0 }
    }
    alliance = {
        type = militaryalliance
        name = "League of the Eastern Marches"
        participant = { FRA PRO }
        startdate = { year = 1560 month = march day = 0 }
        expirydate = { year = 1570 month = march day = 0 }
    }
}

include = "scenarios\sworn_crowns_provinces.inc"

country = {
    tag = ENG
    ai = "default.ai"
    treasury = 220
    manpower = 10
    vp = 20
    colonists = 1
    diplomats = 4
    merchants = 2
    knownprovinces = { @SEA@ @E1@ @E2@ @F1@ @H1@ @H2@ @N1@ @P1@ @B1@ }
    ownedprovinces = { @E1@ @E2@ }
    controlledprovinces = { @E1@ @E2@ }
    nationalprovinces = { @E1@ @E2@ @P1@ }
    diplomacy = {
        relation = { tag = NOR value = 130 }
        relation = { tag = BRI value = 90 }
        relation = { tag = FRA value = -140 }
        relation = {
            tag = PRO
            value = -190
            refusetrade = yes
            casusbelli = { type = permanent expirydate = { year = 1620 month = january day = 0 } }
        }
        relation = {
            tag = HAB
            value = 180
            casusbelli = { type = temporary expirydate = { year = 1564 month = july day = 0 } }
        }
    }
    city = {
        name = "Avaris"
        location = @E1@
        population = 11000
        capital = yes
        fortress = { level = 2 }
    }
    city = {
        name = "Dunmere"
        location = @E2@
        population = 3000
    }
    loan = {
        tag = bank
        interest = 8
        amount = 120
        expirydate = { year = 1566 month = march day = 0 }
    }
    loan = {
        tag = HAB
        interest = 5
        amount = 60
        expirydate = { year = 1565 month = september day = 0 }
    }
    landunit = {
        name = "Army of the Dunes"
        location = @E1@
        morale = 1.0
        infantry = 7000
        cavalry = 1500
        artillery = 8
    }
}

country = {
    tag = FRA
    ai = "default.ai"
    treasury = 160
    vp = 15
    diplomats = 2
    knownprovinces = { @E1@ @E2@ @F1@ @H1@ @N1@ @P1@ }
    ownedprovinces = { @F1@ }
    controlledprovinces = { @F1@ }
    nationalprovinces = { @F1@ }
    diplomacy = {
        relation = { tag = ENG value = -140 refusetrade = yes }
    }
    loan = {
        tag = ENG
        interest = 6
        amount = 90
        expirydate = { year = 1567 month = june day = 0 }
    }
    city = {
        name = "Brenmark"
        location = @F1@
        population = 7500
        capital = yes
        fortress = { level = 3 }
    }
    landunit = {
        name = "Brenmark Pikes"
        location = @F1@
        morale = 1.0
        infantry = 5000
        cavalry = 800
        artillery = 4
    }
}

country = {
    tag = HAB
    treasury = 140
    vp = 5
    knownprovinces = { @E1@ @H1@ @H2@ }
    ownedprovinces = { @H1@ @H2@ }
    controlledprovinces = { @H1@ @H2@ }
    nationalprovinces = { @H1@ @H2@ }
    city = {
        name = "Zeluna"
        location = @H2@
        population = 2600
        capital = yes
    }
    city = {
        name = "Reedholm"
        location = @H1@
        population = 700
    }
}

country = {
    tag = NOR
    treasury = 110
    vp = 8
    knownprovinces = { @E1@ @N1@ }
    ownedprovinces = { @N1@ }
    controlledprovinces = { @N1@ }
    nationalprovinces = { @N1@ }
    city = {
        name = "Vellmark"
        location = @N1@
        population = 4200
        capital = yes
    }
}

country = {
    tag = PRO
    treasury = 130
    vp = 9
    knownprovinces = { @F1@ @P1@ }
    ownedprovinces = { @P1@ }
    controlledprovinces = { @P1@ }
    nationalprovinces = { @P1@ }
    city = {
        name = "Osterhold"
        location = @P1@
        population = 3900
        capital = yes
        fortress = { level = 1 }
    }
}

country = {
    tag = BRI
    treasury = 40
    vp = 3
    knownprovinces = { @E1@ @B1@ }
    ownedprovinces = { @B1@ }
    controlledprovinces = { @B1@ }
    nationalprovinces = { @B1@ }
    city = {
        name = "Carrowen"
        location = @B1@
        population = 1500
        capital = yes
    }
}
)";

// One line for each of the eight owned provinces, and none for the sea zone. The coast's five
// appear here with values of their own: @H1@, for example, is catholic with no natives, while the
// Amber Coast has it pagan with 300. Only @F1@ and @P1@, the land of the two attackers in the war,
// are protestant.
const char kProvinces[] = R"(# The provinces of the Sworn Crowns.
province = { id = @E1@ natives = 0 income = 8 religion = catholic whiteman = yes }
province = { id = @E2@ natives = 0 income = 5 religion = catholic whiteman = yes }
province = { id = @F1@ natives = 0 income = 6 religion = protestant whiteman = yes }
province = { id = @H1@ natives = 0 income = 3 religion = catholic whiteman = yes }
province = { id = @H2@ natives = 0 income = 2 religion = catholic whiteman = yes }
province = { id = @N1@ natives = 0 income = 5 religion = catholic whiteman = yes }
province = { id = @P1@ natives = 0 income = 4 religion = protestant whiteman = yes }
province = { id = @B1@ natives = 0 income = 2 religion = catholic whiteman = yes }
)";

// The land bordering the coast's five provinces and outside them, in id
// order.
std::vector<int32_t> Neighbours(const demo::AmberCoastPlace& place) {
    const demo::WorldMap& map = demo::TheWorldMap();
    std::vector<int32_t> out;
    // Walks all five provinces, so land touching two of them turns up twice; the last test keeps
    // it once. Without that, two of the three new countries could be given the same province. The
    // coast's own provinces are each other's neighbours and are left out too.
    for (int32_t own : place.provinces)
        for (int32_t id : map.Province(own).neighbours)
            if (map.Province(id).IsLand() &&
                std::find(place.provinces.begin(), place.provinces.end(), id) ==
                    place.provinces.end() &&
                std::find(out.begin(), out.end(), id) == out.end())
                out.push_back(id);
    // Makes the result depend on the ids alone and not on the order of the walk. If the walk
    // collects 40, 25 and 33, the sorted list is 25, 33, 40, so NOR gets 25, PRO gets 33 and BRI
    // gets 40.
    std::sort(out.begin(), out.end());
    return out;
}

// Works on a copy and takes its marks from the caller, so one list can serve several texts. A mark
// that does not occur in a text is passed over, as @SEA@ is in kProvinces; a mark in the text that
// the list lacks stays in the output as it is.
std::string Placed(const char* text, const std::vector<std::pair<const char*, int32_t>>& marks) {
    std::string out(text);
    for (const auto& [mark, id] : marks) {
        const std::string number = std::to_string(id);
        const std::string key(mark);
        // The search resumes where the number was put, not after it. That ends only because a
        // number never contains the key: "@SEA@" is five characters, both signs included, and
        // digits hold no @. A replacement that contained its own key would loop forever.
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at))
            out.replace(at, key.size(), number);
    }
    return out;
}

bool WriteScenario(const std::filesystem::path& game) {
    const demo::AmberCoastPlace& place = demo::AmberCoastPlacement();
    // Can run before the check below because it only iterates over the provinces and never indexes
    // them, so any number of them will do.
    const std::vector<int32_t> land = Neighbours(place);
    // Guards the fixed indexes used for the marks: provinces 0 to 4 and land 0 to 2. More than
    // three neighbours are fine, the rest are simply not used; with fewer, one of the new
    // countries would have no province, so nothing is written at all.
    if (place.provinces.size() != 5 || place.seaZone == 0 || land.size() < 3) {
        std::fprintf(stderr, "make_demo_world: no room on the coast for the Sworn Crowns\n");
        return false;
    }
    // The last three entries decide who gets which land: @N1@ is owned by NOR, @P1@ by PRO and
    // @B1@ by BRI in kScenario. A new mark in either text needs an entry here.
    const std::vector<std::pair<const char*, int32_t>> marks = {{"@SEA@", place.seaZone},
                                                                {"@E1@", place.provinces[0]},
                                                                {"@E2@", place.provinces[1]},
                                                                {"@F1@", place.provinces[2]},
                                                                {"@H1@", place.provinces[3]},
                                                                {"@H2@", place.provinces[4]},
                                                                {"@N1@", land[0]},
                                                                {"@P1@", land[1]},
                                                                {"@B1@", land[2]}};
    // The second and third names must match the include and desc lines of kScenario. Writing stops
    // at the first failure, which then is the result, and files already written stay in place.
    return demo::WriteFile(game / "scenarios" / "sworn_crowns.ovg", Placed(kScenario, marks)) &&
           demo::WriteFile(game / "scenarios" / "sworn_crowns_provinces.inc",
                           Placed(kProvinces, marks)) &&
           demo::WriteFile(game / "scenarios" / "sworn_crowns.txt",
                           std::string("Six crowns of the Ambersea, bound by marriage, fealty "
                                       "and oath, and two of them at war with the others."));
}

// Unlike the tutorial, this writer reads no file made by another, so its place in the order is
// free. The scenario does refer to default.ai, which the Amber Coast's writers produce.
const demo::DemoWriter kWriter("scenarios/sworn_crowns.ovg", &WriteScenario);

// The SWORNCROWNS keys must be spelled exactly as in the header's desc and countrytactics lines.
// The three tags are the countries that the Amber Coast scenario does not have. Where a text is
// split over two literals they are joined with nothing between, so the first half has to end in a
// space.
const demo::DemoText kTexts[] = {
    {"NOR", "Vellmark"},
    {"PRO", "Osterhold"},
    {"BRI", "Carrowen"},
    {"SWORNCROWNS_AVR_HISTORY",
     "Avaris has bound its neighbours to it by marriage, fealty and oath. Now Brenmark and "
     "Osterhold test what those oaths are worth."},
    {"SWORNCROWNS_AVR_STRATEGY",
     "Call on Vellmark, keep Carrowen loyal and make Brenmark pay for its war."},
    {"SWORNCROWNS_BRN_HISTORY",
     "Brenmark and Osterhold have marched together against the sworn crowns of the shore."},
    {"SWORNCROWNS_BRN_STRATEGY", "Break the compact before Avaris can gather its allies."},
};

} // namespace
