// The full-world scenario "The Known World 1492": every nation of the
// placement (tools/scenarios/ScenarioPlacement.h) with its provinces, a city in each
// (a fortress at the capital and on the borders, a port on the coasts), an
// army at home, a fleet in the port's sea zone of the sea powers, a few
// monarchs and leaders, some alliances and one war, the taxes of the
// nations' lands; the pirates with a fleet at sea and the rebels without
// land. Land nobody holds keeps the natives and the taxes of the province
// table. Beside it, the display names of the nations.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/map/WorldMap.h"
#include "tools/scenarios/ScenarioPlacement.h"
#include "tools/scenarios/Successions.h"

namespace {

using demo::PlacedNation;

constexpr int32_t kStartYear = 1492;
constexpr int32_t kEndYear = 1792;

// The display names of the nations (ENG, FRA and HAB have theirs in
// DemoCountries.cpp).
const bool kNationNamesRegistered = [] {
    for (const demo::NationPlan& plan : demo::NationPlans())
        if (plan.name)
            demo::DemoText(plan.tag, plan.name);
    return true;
}();

// The history of a nation as the set-up screen tells it, from its plan.
std::string History(const demo::NationPlan& plan) {
    std::string text = plan.size >= 6   ? "One of the great powers of the age. "
                       : plan.size >= 3 ? "A realm of middling strength. "
                                        : "A small realm. ";
    text += "From their capital its rulers watch their neighbours and count their gold.";
    text += plan.naval ? " Its ships know the coasts, and the seas beyond wait for its captains."
                       : " Its strength lies on land, and its roads lead to its neighbours.";
    return text;
}

const bool kHistoriesRegistered = [] {
    for (const demo::NationPlan& plan : demo::NationPlans())
        demo::DemoText((std::string("WORLD1492_") + plan.tag + "_HISTORY").c_str(),
                       History(plan).c_str());
    return true;
}();

std::string Date(int32_t year, const char* month, int32_t day) {
    return "{ year = " + std::to_string(year) + " month = " + month +
           " day = " + std::to_string(day) + " }";
}

std::string IdList(const std::vector<int32_t>& ids) {
    std::string text = "{";
    for (int32_t id : ids)
        text += " " + std::to_string(id);
    return text + " }";
}

// The name of the nation's capital: its province's on the map, which its
// city takes.
std::string CapitalName(const PlacedNation& nation) {
    return demo::TheWorldMap().Province(nation.Capital()).name;
}

std::vector<const PlacedNation*> Placed() {
    std::vector<const PlacedNation*> out;
    for (const PlacedNation& nation : demo::WorldPlacement())
        if (!nation.provinces.empty())
            out.push_back(&nation);
    return out;
}

const PlacedNation* Nation(const char* tag) {
    const PlacedNation* nation = demo::PlacedNationOf(tag);
    return nation && !nation->provinces.empty() ? nation : nullptr;
}

bool Holds(const PlacedNation& nation, int32_t id) {
    return std::find(nation.provinces.begin(), nation.provinces.end(), id) !=
           nation.provinces.end();
}

// A province with land of the nation beside it.
bool Borders(int32_t id, const PlacedNation& other) {
    for (int32_t n : demo::TheWorldMap().Province(id).neighbours)
        if (Holds(other, n))
            return true;
    return false;
}

// Two nations across a strait from each other.
bool AcrossAStrait(const PlacedNation& a, const PlacedNation& b) {
    for (const demo::WorldMap::Strait& strait : demo::TheWorldMap().Straits())
        if ((Holds(a, strait.a) && Holds(b, strait.b)) ||
            (Holds(a, strait.b) && Holds(b, strait.a)))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Treaties

// An alliance lapses the day after its expiry date: the treaties of 1488 run
// into the game's first years (a marriage for longer).
struct AllianceSpec {
    const char* type;
    const char* name;
    std::vector<const char*> tags;
    int32_t expiryYear;
};

const AllianceSpec kAlliances[] = {
    {"militaryalliance", "The Iberian Compact", {"SPA", "POR"}, 1498},
    {"militaryalliance", "The Old Alliance", {"FRA", "SCO"}, 1498},
    {"dynasticalliance", "The Crown Marriage", {"HAB", "BUR"}, 1513},
    {"militaryalliance", "The Holy League", {"PAP", "VEN", "NAP"}, 1498},
    {"militaryalliance", "The Northern Union", {"DAN", "SWE"}, 1498},
};

bool Allied(const char* a, const char* b) {
    for (const AllianceSpec& alliance : kAlliances) {
        const auto has = [&alliance](const char* tag) {
            return std::any_of(alliance.tags.begin(), alliance.tags.end(),
                               [tag](const char* t) { return std::string(t) == tag; });
        };
        if (has(a) && has(b))
            return true;
    }
    return false;
}

// Two nations whose lands touch.
bool BordersNation(const PlacedNation& a, const PlacedNation& b) {
    for (int32_t id : a.provinces)
        if (Borders(id, b))
            return true;
    return false;
}

// Old claims: the claimant counts a border province of the holder among
// its national provinces (the holder's capital and last province excepted),
// for each of these pairs whose lands touch.
struct ClaimSpec {
    const char* claimant;
    const char* holder;
};

const ClaimSpec kClaims[] = {{"FRA", "BUR"}, {"TUR", "HUN"}, {"RUS", "UKR"}, {"HAB", "BOH"},
                             {"POL", "MOL"}, {"SPA", "MOR"}, {"PER", "ARA"}, {"MOG", "HYD"},
                             {"CHI", "BAN"}, {"MAM", "ARA"}, {"SWE", "DAN"}, {"INC", "AZT"}};

// The provinces the nation claims beyond its own land.
std::vector<int32_t> ClaimedProvinces(const PlacedNation& nation) {
    std::vector<int32_t> claimed;
    for (const ClaimSpec& claim : kClaims) {
        if (std::string(claim.claimant) != nation.plan->tag)
            continue;
        const PlacedNation* holder = Nation(claim.holder);
        if (!holder)
            continue;
        for (size_t i = 1; i + 1 < holder->provinces.size(); ++i)
            if (Borders(holder->provinces[i], nation)) {
                claimed.push_back(holder->provinces[i]);
                break;
            }
    }
    return claimed;
}

// The war of the scenario: the first pair of these whose lands touch (else
// the first pair placed at all); the attacker holds a border province of
// the defender when they touch.
struct WarPlan {
    const PlacedNation* attacker = nullptr;
    const PlacedNation* defender = nullptr;
    int32_t occupied = 0;
};

WarPlan ChooseWar() {
    static const std::pair<const char*, const char*> kPairs[] = {
        {"TUR", "HUN"}, {"TUR", "VEN"}, {"TUR", "WAL"}, {"FRA", "BUR"}, {"POL", "RUS"},
        {"SPA", "FRA"}, {"ENG", "FRA"}, {"MAM", "TUR"}, {"AZT", "INC"}, {"CHI", "NIP"}};
    WarPlan first;
    for (const auto& [a, b] : kPairs) {
        const PlacedNation* attacker = Nation(a);
        const PlacedNation* defender = Nation(b);
        if (!attacker || !defender || Allied(a, b))
            continue;
        if (!first.attacker)
            first = {attacker, defender, 0};
        // Not the capital: a border province that is not the defender's last.
        for (size_t i = 1; i < defender->provinces.size(); ++i) {
            const int32_t id = defender->provinces[i];
            if (Borders(id, *attacker))
                return {attacker, defender, id};
        }
    }
    return first;
}

const WarPlan& TheWar() {
    static const WarPlan war = ChooseWar();
    return war;
}

// ---------------------------------------------------------------------------
// People: monarchs and leaders (invented names)

struct MonarchSpec {
    const char* tag;
    const char* name;
    int32_t born, dies, adm, dip, mil;
};

// Heirs who take the throne in the game's first days, under a fixed number
// that their historical events name (db\historical events monarchs.csv).
struct HeirSpec {
    const char* tag;
    const char* name;
    int32_t number, day, dies, adm, dip, mil;
};

const HeirSpec kHeirs[] = {
    {"POR", "King Joao the Bold", 1492, 1, 1521, 8, 7, 6},
};

const MonarchSpec kMonarchs[] = {
    {"SPA", "Queen Aldonza the Wise", 1474, 1504, 8, 7, 6},
    {"POR", "King Tristao the Navigator", 1481, 1495, 7, 6, 4},
    {"ENG", "King Edric the Careful", 1485, 1509, 8, 5, 5},
    {"FRA", "King Lothaire the Young", 1483, 1498, 5, 4, 7},
    {"HAB", "Emperor Leopold the Patient", 1440, 1493, 4, 6, 3},
    {"TUR", "Sultan Bayram the Just", 1481, 1512, 6, 5, 6},
    {"RUS", "Grand Prince Vsevolod the Great", 1462, 1505, 8, 6, 7},
    {"VEN", "Doge Marin Contarelli", 1486, 1501, 6, 8, 4},
    {"CHI", "Emperor Hongshan", 1487, 1505, 7, 6, 4},
};

// The names of the rulers after the named ones, taken in turn until the
// game's end (in the order of kMonarchs).
const std::vector<std::string> kSuccessors[] = {
    {"King Ferran", "Queen Isaura", "King Ramiro", "King Sancho", "Queen Beatriz"},
    {"King Duarte", "Queen Filipa", "King Gaspar", "King Vasco"},
    {"King Aldric", "Queen Maud", "King Osric", "King Edwin"},
    {"King Thibault", "King Amaury", "Queen Blanche", "King Clovis"},
    {"Emperor Rudolf", "Emperor Albrecht", "Empress Kunigunde", "Emperor Sigmund"},
    {"Sultan Orhan", "Sultan Selim", "Sultan Murad", "Sultan Kasim"},
    {"Grand Prince Yaroslav", "Tsar Fyodor", "Tsaritsa Yelena", "Tsar Boris"},
    {"Doge Piero Morosan", "Doge Alvise Grimaldo", "Doge Zuan Barbaran", "Doge Lunardo Vendrame"},
    {"Emperor Jingtai", "Emperor Longwu", "Emperor Tianqing", "Emperor Yongshun"},
};
static_assert(std::size(kSuccessors) == std::size(kMonarchs));

// The first id of a country's heirs: a hundred ids apart, clear of the
// numbers the events table names.
uint32_t FirstHeirId(size_t monarch) {
    return 2001u + 100u * static_cast<uint32_t>(monarch);
}

struct LeaderSpec {
    const char* tag;
    const char* name;
    const char* category; // general or admiral
    int32_t fire, shock, siege, movement;
};

const LeaderSpec kLeaders[] = {
    {"SPA", "Captain-General Rodrigo Alvaran", "general", 3, 4, 2, 3},
    {"TUR", "Pasha Davud Karacan", "general", 4, 3, 3, 3},
    {"FRA", "Marshal Gaspard de Loury", "general", 2, 4, 1, 4},
    {"ENG", "Admiral Hugh Blackmore", "admiral", 3, 2, 0, 4},
    {"POR", "Admiral Nuno Avelar", "admiral", 2, 3, 0, 5},
    {"RUS", "Voivode Daniil Sheremov", "general", 2, 3, 1, 3},
};

const LeaderSpec* LeaderOf(const char* tag, const char* category) {
    for (const LeaderSpec& leader : kLeaders)
        if (std::string(leader.tag) == tag && std::string(leader.category) == category)
            return &leader;
    return nullptr;
}

std::string LeaderBlock(const LeaderSpec& leader, const std::string& indent) {
    return indent + "leader = {\r\n" + indent + "    name = \"" + leader.name + "\"\r\n" + indent +
           "    category = " + leader.category + "\r\n" + indent + "    rank = 1\r\n" + indent +
           "    fire = " + std::to_string(leader.fire) + "\r\n" + indent +
           "    shock = " + std::to_string(leader.shock) + "\r\n" + indent +
           "    siege = " + std::to_string(leader.siege) + "\r\n" + indent +
           "    movement = " + std::to_string(leader.movement) + "\r\n" + indent +
           "    startdate = " + Date(1485, "january", 0) + "\r\n" + indent +
           "    deathdate = " + Date(1515, "january", 0) + "\r\n" + indent + "}\r\n";
}

// ---------------------------------------------------------------------------
// The blocks

// The size class of a nation: 0 small, 1 middling, 2 great.
int32_t SizeClass(const PlacedNation& nation) {
    const int32_t size = nation.plan->size;
    return size >= 6 ? 2 : (size >= 3 ? 1 : 0);
}

// The nations a player may choose, in the order of their shields: as many
// as the set-up screen's row shows whole (eight of 64 pixels from x 246 on
// an 800-pixel screen); every other nation is left to the computer.
const char* const kSelectable[] = {"POR", "SPA", "ENG", "FRA", "DAN", "RUS", "HAB", "TUR"};

// The file of the nation's card on the set-up screen, in gfx\scenarios.
std::string CardName(const char* tag) {
    std::string name = std::string("world_") + tag + ".bmp";
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The scenario's year, and how many years behind it each technology group
// starts: the latin nations at the levels of 1492, the muslim and orthodox
// ones a decade or so behind, the exotic ones two generations behind. A
// nation starts where the level tables put its year, so that it may explore
// inland (land level 11), build refineries (infrastructure 2) and naval
// manufactories (naval 5) as its contemporaries could.
constexpr int kScenarioYear = 1492;

int TechLag(const std::string& group) {
    if (group == "latin")
        return 0;
    if (group == "muslim")
        return 10;
    if (group == "orthodox")
        return 15;
    return 60;
}

std::string TechnologyBlock(const demo::NationPlan& plan) {
    const demo::TechLevels levels = demo::TechLevelsOfYear(kScenarioYear - TechLag(plan.group));
    auto track = [](const char* name, int level) {
        return std::string("        ") + name + " = { level = " + std::to_string(level) + " }\r\n";
    };
    return "    technology = {\r\n" + track("land", levels.land) + track("naval", levels.naval) +
           track("trade", levels.trade) + track("infra", levels.infra) + "    }\r\n";
}

int32_t Treasury(const PlacedNation& nation) {
    return 60 + 90 * SizeClass(nation) + nation.plan->number % 7 * 10;
}

std::string HeaderBlock() {
    std::string text = "header = {\r\n"
                       "    name = \"The Known World 1492\"\r\n"
                       "    desc = \"scenarios\\world_1492.txt\"\r\n"
                       "    startyear = 1492\r\n"
                       "    endyear = 1792\r\n"
                       "    gametype = 0\r\n";
    for (const char* tag : kSelectable) {
        const PlacedNation* nation = Nation(tag);
        if (!nation)
            continue;
        const int32_t size = SizeClass(*nation);
        const int32_t difficulty = 3 - size;
        const std::string lower = CardName(tag);
        text += std::string("    ") + tag + " = {\r\n";
        text += std::string("        desc = \"WORLD1492_") + tag + "_HISTORY\"\r\n";
        text += "        picture = \"gfx\\scenarios\\" + lower + "\"\r\n";
        text +=
            "        countrytactics = \"Hold " + CapitalName(*nation) + " and grow from it.\"\r\n";
        text += "        countrydifficulty = " + std::to_string(difficulty) + "\r\n";
        text += "        countryeconomy = " + std::to_string(1 + size) + "\r\n";
        text +=
            "        countrymilitary = " + std::to_string(1 + (nation->plan->number % 3)) + "\r\n";
        text +=
            "        countrydiplomacy = " + std::to_string(1 + (nation->plan->number % 2)) + "\r\n";
        // Every province is held with a city; nobody has colonies or trading
        // posts yet.
        text += "        numcities = " + std::to_string(nation->provinces.size()) + "\r\n";
        text += "        numcolonies = 0\r\n";
        text += "        numtradingposts = 0\r\n";
        text += "        numgold = " + std::to_string(Treasury(*nation)) + "\r\n";
        text += "    }\r\n";
    }
    return text + "}\r\n\r\n";
}

std::string GlobalBlock() {
    std::string text = "globaldata = {\r\n";
    text += "    startdate = " + Date(kStartYear, "january", 0) + "\r\n";
    text += "    enddate = " + Date(kEndYear, "december", 29) + "\r\n";
    if (Nation("HAB"))
        text += "    emperor = HAB\r\n";
    for (const AllianceSpec& alliance : kAlliances) {
        std::string tags;
        for (const char* tag : alliance.tags)
            if (Nation(tag))
                tags += std::string(" ") + tag;
        if (std::count(tags.begin(), tags.end(), ' ') < 2)
            continue; // an alliance needs two members on the map
        text += std::string("    alliance = {\r\n        type = ") + alliance.type +
                "\r\n        name = \"" + alliance.name + "\"\r\n        participant = {" + tags +
                " }\r\n        startdate = " + Date(1488, "may", 1) +
                "\r\n        expirydate = " + Date(alliance.expiryYear, "may", 1) + "\r\n    }\r\n";
    }
    const WarPlan& war = TheWar();
    if (war.attacker) {
        text += "    war = {\r\n";
        text += "        date = " + Date(1491, "september", 14) + "\r\n";
        text += "        enddate = " + Date(1497, "september", 14) + "\r\n";
        text += std::string("        attackers = { type = war participant = { ") +
                war.attacker->plan->tag + " } }\r\n";
        text += std::string("        defenders = { type = war participant = { ") +
                war.defender->plan->tag + " } }\r\n";
        text += "    }\r\n";
    }
    return text + "}\r\n\r\n";
}

// A city's population: the capital by the nation's size, the others from
// the province id (1,500 to 7,400).
int32_t Population(const PlacedNation& nation, int32_t id) {
    if (id == nation.Capital())
        return 8000 + 12000 * SizeClass(nation);
    return 1500 + (id * 37 % 60) * 100;
}

// The yearly tax of a nation's province. A province of the known world is a
// whole land (a great power holds six to eight of them), so a nation's lands
// pay the taxes that put its income where the prices of the age expect it:
// a great power earns some 600 to 800 ducats a year, about the price of a
// manufactory, which its King saves in a year's income; a middling realm
// 250 to 400; a small one about 100. The capital pays the most, by the
// nation's size (60, 120 or 180); the other lands 10 to 20, 25 to 55 or 40
// to 90, by their id.
int32_t LandTax(const PlacedNation& nation, int32_t id) {
    const int32_t size = SizeClass(nation);
    if (id == nation.Capital())
        return 60 + 60 * size;
    return 10 + 15 * size + id * 37 % (11 + 20 * size);
}

// The province blocks of the nations' lands: their taxes.
std::string LandBlocks(const std::vector<const PlacedNation*>& placed) {
    std::string text;
    for (const PlacedNation* nation : placed)
        for (int32_t id : nation->provinces)
            text += "province = {\r\n    id = " + std::to_string(id) +
                    "\r\n    income = " + std::to_string(LandTax(*nation, id)) + "\r\n}\r\n";
    return text + "\r\n";
}

int32_t FortressLevel(const PlacedNation& nation, int32_t id) {
    if (id == nation.Capital())
        return 2 + SizeClass(nation);
    // The walls of the port the fleet lies in.
    if (id == nation.fleetPort && nation.plan->naval)
        return 1;
    const demo::WorldMap& map = demo::TheWorldMap();
    for (int32_t n : map.Province(id).neighbours) {
        const int32_t owner = demo::PlacedOwnerOf(n);
        if (owner != 0 && owner != nation.plan->number)
            return 1; // a border
    }
    return 0;
}

// The regions the nation has land in.
std::vector<int32_t> RegionsOf(const PlacedNation& nation) {
    std::vector<int32_t> regions;
    for (int32_t id : nation.provinces)
        regions.push_back(demo::TheWorldMap().Province(id).region);
    std::sort(regions.begin(), regions.end());
    regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
    return regions;
}

bool SharesRegion(const std::vector<int32_t>& regions, int32_t region) {
    return region != 0 && std::binary_search(regions.begin(), regions.end(), region);
}

// The seas a nation's ports open on, by their regions, sorted.
std::vector<int32_t> PortSeaRegions(const PlacedNation& nation) {
    const demo::WorldMap& map = demo::TheWorldMap();
    std::vector<int32_t> seas;
    for (int32_t id : nation.provinces) {
        const int32_t zone = map.Province(id).portSeaZone;
        if (zone > 0 && map.Province(zone).region != 0)
            seas.push_back(map.Province(zone).region);
    }
    std::sort(seas.begin(), seas.end());
    seas.erase(std::unique(seas.begin(), seas.end()), seas.end());
    return seas;
}

// A nation knows its own regions whole, the whole land of each nation that
// borders it (by land or across a strait) or has land in one of those regions (their capitals among
// it, so that its envoys find them), the capital of each nation with a port
// on a sea where it has one (the courts its ships trade with), and the land
// and sea beside all it knows.
std::vector<int32_t> KnownProvinces(const PlacedNation& nation) {
    const demo::WorldMap& map = demo::TheWorldMap();
    const std::vector<int32_t> regions = RegionsOf(nation);
    const std::vector<int32_t> seas = PortSeaRegions(nation);
    std::vector<int32_t> land(nation.provinces);
    for (const PlacedNation* other : Placed()) {
        if (other == &nation)
            continue;
        const std::vector<int32_t> theirs = PortSeaRegions(*other);
        if (std::any_of(theirs.begin(), theirs.end(), [&](int32_t sea) {
                return std::binary_search(seas.begin(), seas.end(), sea);
            }))
            land.push_back(other->Capital());
    }
    for (const demo::WorldProvince& p : map.Provinces())
        if (p.IsLand() && SharesRegion(regions, p.region))
            land.push_back(p.id);
    for (const PlacedNation* other : Placed()) {
        if (other == &nation)
            continue;
        const bool near =
            BordersNation(nation, *other) || AcrossAStrait(nation, *other) ||
            std::any_of(other->provinces.begin(), other->provinces.end(),
                        [&](int32_t id) { return SharesRegion(regions, map.Province(id).region); });
        if (near)
            land.insert(land.end(), other->provinces.begin(), other->provinces.end());
    }
    std::vector<int32_t> known = land;
    for (int32_t id : land)
        for (int32_t n : map.Province(id).neighbours)
            if (n > 0 && n <= demo::kLastProvince)
                known.push_back(n);
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
    return known;
}

std::string CountryBlock(const PlacedNation& nation) {
    const demo::NationPlan& plan = *nation.plan;
    const WarPlan& war = TheWar();
    const int32_t size = SizeClass(nation);
    std::vector<int32_t> controlled;
    for (int32_t id : nation.provinces)
        if (id != war.occupied)
            controlled.push_back(id);
    if (&nation == war.attacker && war.occupied)
        controlled.push_back(war.occupied);

    std::string text = "country = {\r\n";
    text += std::string("    tag = ") + plan.tag + "\r\n";
    text += "    ai = \"default.ai\"\r\n";
    text += "    treasury = " + std::to_string(Treasury(nation)) + "\r\n";
    text += "    manpower = " + std::to_string(4 + 6 * size) + "\r\n";
    text += "    colonists = " + std::to_string(plan.naval ? 1 + size / 2 : 0) + "\r\n";
    text += "    diplomats = " + std::to_string(1 + size) + "\r\n";
    text += "    merchants = " + std::to_string(1 + size) + "\r\n";
    text += std::string("    religion = { type = ") + plan.religion + " }\r\n";
    text += "    knownprovinces = " + IdList(KnownProvinces(nation)) + "\r\n";
    text += "    ownedprovinces = " + IdList(nation.provinces) + "\r\n";
    text += "    controlledprovinces = " + IdList(controlled) + "\r\n";
    std::vector<int32_t> national = nation.provinces;
    for (int32_t id : ClaimedProvinces(nation))
        national.push_back(id);
    text += "    nationalprovinces = " + IdList(national) + "\r\n";
    text += TechnologyBlock(plan);

    // Friends and enemies.
    std::string relations;
    for (const AllianceSpec& alliance : kAlliances) {
        if (std::none_of(alliance.tags.begin(), alliance.tags.end(),
                         [&plan](const char* t) { return std::string(t) == plan.tag; }))
            continue;
        for (const char* tag : alliance.tags)
            if (std::string(tag) != plan.tag && Nation(tag))
                relations +=
                    std::string("        relation = { tag = ") + tag + " value = 100 }\r\n";
    }
    const PlacedNation* enemy =
        &nation == war.attacker ? war.defender : (&nation == war.defender ? war.attacker : nullptr);
    if (enemy)
        relations +=
            std::string("        relation = { tag = ") + enemy->plan->tag + " value = -150 }\r\n";
    if (!relations.empty())
        text += "    diplomacy = {\r\n" + relations + "    }\r\n";

    for (int32_t id : nation.provinces) {
        text += "    city = {\r\n";
        text += "        location = " + std::to_string(id) + "\r\n";
        text += "        population = " + std::to_string(Population(nation, id)) + "\r\n";
        if (id == nation.Capital())
            text += "        capital = yes\r\n";
        text +=
            "        fortress = { level = " + std::to_string(FortressLevel(nation, id)) + " }\r\n";
        text += "    }\r\n";
    }

    for (const MonarchSpec& monarch : kMonarchs) {
        if (std::string(monarch.tag) != plan.tag)
            continue;
        text += std::string("    monarch = {\r\n        name = \"") + monarch.name + "\"\r\n";
        text += "        startdate = " + Date(monarch.born, "march", 3) + "\r\n";
        text += "        deathdate = " + Date(monarch.dies, "october", 20) + "\r\n";
        text += "        ADM = " + std::to_string(monarch.adm) + "\r\n";
        text += "        DIP = " + std::to_string(monarch.dip) + "\r\n";
        text += "        MIL = " + std::to_string(monarch.mil) + "\r\n    }\r\n";
    }
    // The country's monarchs to come: its heir, then rulers one after the
    // other until the game's end, each crowned the day after the one before
    // dies.
    for (size_t i = 0; i < std::size(kMonarchs); ++i) {
        const MonarchSpec& monarch = kMonarchs[i];
        if (std::string(monarch.tag) != plan.tag)
            continue;
        std::string table;
        demo::Succession succession{monarch.tag, kSuccessors[i], monarch.dies, 9, 20};
        for (const HeirSpec& heir : kHeirs) {
            if (std::string(heir.tag) != plan.tag)
                continue;
            table += demo::MonarchBlock({heir.name, static_cast<uint32_t>(heir.number), 1492, 0,
                                         heir.day, heir.dies, 9, 20, heir.adm, heir.dip, heir.mil});
            succession.year = heir.dies;
        }
        uint32_t id = FirstHeirId(i);
        text += demo::MonarchTable(table + demo::HeirBlocks(succession, kEndYear, id));
    }

    // The home army at the capital; a great power keeps a second one at its
    // last province; the attacker of the war holds the province it took.
    const auto army = [&](const std::string& name, int32_t location, int32_t infantry,
                          int32_t cavalry, int32_t artillery, const LeaderSpec* leader) {
        std::string block = "    landunit = {\r\n        name = \"" + name + "\"\r\n";
        block += "        location = " + std::to_string(location) + "\r\n";
        block += "        morale = 1.0\r\n";
        block += "        infantry = " + std::to_string(infantry) + "\r\n";
        block += "        cavalry = " + std::to_string(cavalry) + "\r\n";
        block += "        artillery = " + std::to_string(artillery) + "\r\n";
        if (leader)
            block += LeaderBlock(*leader, "        ");
        return block + "    }\r\n";
    };
    text += army("Army of " + CapitalName(nation), nation.Capital(), 3000 + 3000 * size,
                 1000 + 1000 * size, size == 2 ? 10 : 0, LeaderOf(plan.tag, "general"));
    if (size == 2 && nation.provinces.size() > 1)
        text += army("Guard of " + CapitalName(nation), nation.provinces.back(), 4000, 1000, 0,
                     nullptr);
    if (&nation == war.attacker && war.occupied)
        text += army("Vanguard of " + CapitalName(nation), war.occupied, 6000, 2000, 4, nullptr);

    if (plan.naval && nation.fleetZone) {
        const bool galleys = plan.religion == std::string("sunni") || plan.number == 11 ||
                             plan.number == 26 || plan.number == 78 || plan.number == 22;
        text += "    navalunit = {\r\n        name = \"Fleet of " + CapitalName(nation) + "\"\r\n";
        // In its port, as a fleet is kept in peacetime.
        text += "        location = " + std::to_string(nation.fleetPort) + "\r\n";
        text += "        morale = 1.0\r\n";
        text += "        warships = " + std::to_string(galleys ? 2 : 3 + 3 * size) + "\r\n";
        text += "        galleys = " + std::to_string(galleys ? 4 + 3 * size : 0) + "\r\n";
        text += "        transports = " + std::to_string(2 + 2 * size) + "\r\n";
        if (const LeaderSpec* admiral = LeaderOf(plan.tag, "admiral"))
            text += LeaderBlock(*admiral, "        ");
        text += "    }\r\n";
    }
    return text + "}\r\n\r\n";
}

// The pirates keep a fleet in the first sea zone (by id) that some land has
// its port in and no nation keeps its own fleet in.
int32_t PirateSeaZone() {
    const demo::WorldMap& map = demo::TheWorldMap();
    std::vector<bool> port(static_cast<size_t>(demo::kLastProvince) + 1, false);
    for (const demo::WorldProvince& p : map.Provinces())
        if (p.IsLand() && p.portSeaZone > 0 && p.portSeaZone <= demo::kLastProvince)
            port[static_cast<size_t>(p.portSeaZone)] = true;
    for (const PlacedNation* nation : Placed())
        if (nation->fleetZone)
            port[static_cast<size_t>(nation->fleetZone)] = false;
    for (const demo::WorldProvince& p : map.Provinces())
        if (p.kind == demo::ProvinceKind::kSea && port[static_cast<size_t>(p.id)])
            return p.id;
    return 0;
}

std::string OutlawBlocks() {
    std::string text = "country = {\r\n    tag = PIR\r\n    treasury = 0\r\n";
    if (const int32_t zone = PirateSeaZone())
        text += "    navalunit = {\r\n        name = \"The Corsair Fleet\"\r\n"
                "        location = " +
                std::to_string(zone) +
                "\r\n        morale = 1.0\r\n        warships = 2\r\n        galleys = 3\r\n"
                "        transports = 0\r\n    }\r\n";
    text += "}\r\n\r\ncountry = {\r\n    tag = REB\r\n    treasury = 0\r\n}\r\n";
    return text;
}

bool WriteWorldScenario(const std::filesystem::path& game) {
    const std::vector<const PlacedNation*> placed = Placed();
    if (placed.size() < 40) {
        std::fprintf(stderr, "make_demo_world: only %zu nations found land for 1492\n",
                     placed.size());
        return false;
    }
    std::string text = "# The Known World 1492: every nation of the world on the map.\r\n";
    text += HeaderBlock();
    text += GlobalBlock();
    text += LandBlocks(placed);
    for (const PlacedNation* nation : placed)
        text += CountryBlock(*nation);
    text += OutlawBlocks();
    const std::string description =
        "The year is 1492. Kingdoms, empires and city states share the known world; the seas "
        "beyond it wait for the first to sail them.\r\n";
    // The cards of the nations a player may choose, each in colours of its own.
    static const demo::Rgb kFields[] = {{188, 26, 32},  {32, 62, 168},  {28, 126, 52},
                                        {118, 40, 128}, {204, 112, 30}, {104, 168, 220},
                                        {128, 30, 62},  {34, 32, 30}};
    static const demo::Rgb kCharges[] = {{222, 180, 48}, {236, 236, 226}};
    bool cards = true;
    for (size_t i = 0; i < std::size(kSelectable); ++i)
        cards = demo::WriteNationCard(game / "gfx" / "scenarios" / CardName(kSelectable[i]),
                                      kFields[i % std::size(kFields)],
                                      kCharges[i % std::size(kCharges)]) &&
                cards;
    return cards && demo::WriteFile(game / "scenarios" / "world_1492.ovg", text) &&
           demo::WriteFile(game / "scenarios" / "world_1492.txt", description);
}

const demo::DemoWriter kWorldScenarioWriter("scenarios/world_1492.ovg", &WriteWorldScenario);

} // namespace
