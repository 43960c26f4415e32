/*
 * Turns the words of the text format into keyword ids, and ids back into words. BuildKeywordIndex
 * has to run first: it fills the string tree and the hash table from g_keywordTable, and until
 * then the find functions find nothing. FindKeyword and FindKeywordPadded cut a word into
 * eight-byte chunks, hash them without regard to case and probe the table; they differ in how they
 * load the bytes. IsKeywordTextPadded goes from an id straight to the stored chunks and accepts
 * only the exact spelling. KeywordText needs the constant table alone.
 */
#include "data/Keywords.h"

#include <cstring>

// An entry's place is its id minus KW_MIL: KW_DIP, the second entry, stands at index 1.
// KeywordText and IsKeywordTextPadded rely on that, so a new keyword must go in at the place its
// id gives it. A text may have at most kLongestKeyword characters and must differ from the others
// by more than case, as a search stops at the first match. Spellings such as "manuever" are
// matched as they stand, so changing one changes which words are recognised.
const std::array<KeywordEntry, KEYWORD_COUNT> g_keywordTable = {{
    {KW_MIL, "MIL"},
    {KW_DIP, "DIP"},
    {KW_ADM, "ADM"},
    {KW_INFANTRY, "infantry"},
    {KW_CAVALRY, "cavalry"},
    {KW_ARTILLERY, "artillery"},
    {KW_TECHNOLOGY, "technology"},
    {KW_NAME, "name"},
    {KW_LIST, "list"},
    {KW_RELIGION, "religion"},
    {KW_VALUES, "values"},
    {KW_COUNTRY, "country"},
    {KW_UNIT, "unit"},
    {KW_LANDUNIT, "landunit"},
    {KW_NAVALUNIT, "navalunit"},
    {KW_CITY, "city"},
    {KW_LEVEL, "level"},
    {KW_MONOPOLY, "monopoly"},
    {KW_LOCATION, "location"},
    {KW_DATECOMPLETED, "dateCompleted"},
    {KW_DATEPURCHASED, "datePurchased"},
    {KW_OWNINGCOUNTRY, "owningCountry"},
    {KW_CONTROLLINGCOUNTRY, "controllingCountry"},
    {KW_GOLD, "gold"},
    {KW_DATEUPGRADED, "dateupgraded"},
    {KW_GLOBALDATA, "globaldata"},
    {KW_YEAR, "year"},
    {KW_MONTH, "month"},
    {KW_DAY, "day"},
    {KW_DATE, "date"},
    {KW_JANUARY, "january"},
    {KW_FEBRUARY, "february"},
    {KW_MARCH, "march"},
    {KW_APRIL, "april"},
    {KW_MAY, "may"},
    {KW_JUNE, "june"},
    {KW_JULY, "july"},
    {KW_AUGUST, "august"},
    {KW_SEPTEMBER, "september"},
    {KW_OCTOBER, "october"},
    {KW_NOVEMBER, "november"},
    {KW_DECEMBER, "december"},
    {KW_TAG, "tag"},
    {KW_CONTROL, "control"},
    {KW_WARSHIPS, "warships"},
    {KW_GALLEYS, "galleys"},
    {KW_TRANSPORTS, "transports"},
    {KW_STABILITY, "stability"},
    {KW_COLONISTS, "colonists"},
    {KW_MERCHANTS, "merchants"},
    {KW_MANUFACTORY, "manufactory"},
    {KW_MINE, "mine"},
    {KW_MAJOR, "major"},
    {KW_TRADINGPOST, "tradingpost"},
    {KW_YES, "yes"},
    {KW_NO, "no"},
    {KW_MONARCH, "monarch"},
    {KW_DEATHDATE, "deathdate"},
    {KW_CONTROLLEDPROVINCES, "controlledprovinces"},
    {KW_KNOWNPROVINCES, "knownprovinces"},
    {KW_OWNEDPROVINCES, "ownedprovinces"},
    {KW_NATIONALPROVINCES, "nationalprovinces"},
    {KW_TREASURY, "treasury"},
    {KW_CAPITAL, "capital"},
    {KW_LEADER, "leader"},
    {KW_RANK, "rank"},
    {KW_MANUEVER, "manuever"},
    {KW_NEGOTIATION, "negotiation"},
    {KW_FIRE, "fire"},
    {KW_SHOCK, "shock"},
    {KW_SIEGE, "siege"},
    {KW_EXPIRYDATE, "expirydate"},
    {KW_DIPLOMACY, "diplomacy"},
    {KW_DIPLOMATS, "diplomats"},
    {KW_RELATION, "relation"},
    {KW_WAR, "war"},
    {KW_CASUSBELLI, "casusbelli"},
    {KW_PERMANENT, "permanent"},
    {KW_TEMPORARY, "temporary"},
    {KW_ALLIANCE, "alliance"},
    {KW_AGAINST, "against"},
    {KW_ACTION, "action"},
    {KW_DYNASTICALLIANCE, "dynasticalliance"},
    {KW_MILITARYALLIANCE, "militaryalliance"},
    {KW_VASSALIZATION, "vassalization"},
    {KW_ANNEXATION, "annexation"},
    {KW_IAMVASSAL, "iamvassal"},
    {KW_TYPE, "type"},
    {KW_LOAN, "loan"},
    {KW_INTEREST, "interest"},
    {KW_AMOUNT, "amount"},
    {KW_LATIN, "latin"},
    {KW_EXOTIC, "exotic"},
    {KW_LAND, "land"},
    {KW_NAVAL, "naval"},
    {KW_TRADE, "trade"},
    {KW_INFRA, "infra"},
    {KW_VALUE, "value"},
    {KW_GROUP, "group"},
    {KW_TE, "te"},
    {KW_PE, "pe"},
    {KW_RESEARCH, "research"},
    {KW_LANDTHRESHOLDS, "landthresholds"},
    {KW_NAVALTHRESHOLDS, "navalthresholds"},
    {KW_STARTDATE, "startdate"},
    {KW_ENDDATE, "enddate"},
    {KW_REFUSETRADE, "refusetrade"},
    {KW_BANK, "bank"},
    {KW_STOCK, "stock"},
    {KW_CANCELLEDLOANS, "cancelledloans"},
    {KW_INCREASE, "increase"},
    {KW_COLONIALNATION, "colonialnation"},
    {KW_COLONIALATTEMPTS, "colonialattempts"},
    {KW_CONQUISTADOR, "conquistador"},
    {KW_EXPLORER, "explorer"},
    {KW_GENERAL, "general"},
    {KW_ADMIRAL, "admiral"},
    {KW_PRIVATEER, "privateer"},
    {KW_TRADERS, "traders"},
    {KW_TWEAKABLE, "tweakable"},
    {KW_TIV, "tiv"},
    {KW_FORTRESS, "fortress"},
    {KW_COASTAL, "coastal"},
    {KW_GIM_MERCHANT, "gim_merchant"},
    {KW_BASEVALUE, "basevalue"},
    {KW_MONARCHADM, "monarchadm"},
    {KW_NATIONS, "nations"},
    {KW_RTP, "rtp"},
    {KW_MTI, "mti"},
    {KW_TRADELEVEL, "tradelevel"},
    {KW_GIM_ALLIANCE, "gim_alliance"},
    {KW_MONARCHDIP, "monarchdip"},
    {KW_CANCELED, "canceled"},
    {KW_RUNNING, "running"},
    {KW_NATION, "nation"},
    {KW_GIM_EFFICIENCY, "gim_efficiency"},
    {KW_GIM_PROD_FACILITY, "gim_prod_facility"},
    {KW_GIM_PROD_FACILITY_RESULT, "gim_prod_facility_result"},
    {KW_PERFECT, "perfect"},
    {KW_SUCCESS, "success"},
    {KW_FAILURE, "failure"},
    {KW_MPI, "mpi"},
    {KW_GIM_TECH, "gim_tech"},
    {KW_MONARCHMIL, "monarchmil"},
    {KW_MANUF, "manuf"},
    {KW_DELAY, "delay"},
    {KW_GIM_TECH_RESULT, "gim_tech_result"},
    {KW_CITYLIMIT, "citylimit"},
    {KW_COLONY, "colony"},
    {KW_BUILDINGTIME, "buildingtime"},
    {KW_CARRACK, "carrack"},
    {KW_GALLEON, "galleon"},
    {KW_BATTERY, "battery"},
    {KW_VAISSEAU, "vaisseau"},
    {KW_TRIPLE, "triple"},
    {KW_GALLEY, "galley"},
    {KW_TRANSPORT, "transport"},
    {KW_MERCENARIES, "mercenaries"},
    {KW_TERRAIN_COST, "terrain_cost"},
    {KW_CLEAR, "clear"},
    {KW_MARSH, "marsh"},
    {KW_FOREST, "forest"},
    {KW_MOUNTAIN, "mountain"},
    {KW_DESERT, "desert"},
    {KW_SEA, "sea"},
    {KW_TERRAIN_COST_MOD, "terrain_cost_mod"},
    {KW_RIVER, "river"},
    {KW_LOAD, "load"},
    {KW_UNLOAD, "unload"},
    {KW_UNDISCOVERED, "undiscovered"},
    {KW_WINTER, "winter"},
    {KW_STORM, "storm"},
    {KW_LAND_ATTRITION, "land_attrition"},
    {KW_FOOD, "food"},
    {KW_TERRAIN, "terrain"},
    {KW_WEATHER, "weather"},
    {KW_POOR, "poor"},
    {KW_MOONSOON, "moonsoon"},
    {KW_CLIMATE, "climate"},
    {KW_TROPICAL, "tropical"},
    {KW_ARCTIC, "arctic"},
    {KW_LOOTED, "looted"},
    {KW_LEADER_MAN, "leader_man"},
    {KW_DISTANCE, "distance"},
    {KW_LASTBANKRUPTCY, "lastbankruptcy"},
    {KW_LASTPEACE, "lastpeace"},
    {KW_EXTENDEDLOANS, "extendedloans"},
    {KW_MONARCHTABLE, "monarchtable"},
    {KW_LEADERTABLE, "leadertable"},
    {KW_COT, "cot"},
    {KW_MERCHANT, "merchant"},
    {KW_PARTICIPANT, "participant"},
    {KW_VASSAL, "vassal"},
    {KW_DESC, "desc"},
    {KW_PICTURE, "picture"},
    {KW_SELECTABLENATIONS, "selectablenations"},
    {KW_HEADER, "header"},
    {KW_SPECIAL, "special"},
    {KW_REMARK, "remark"},
    {KW_CATEGORY, "category"},
    {KW_MOVEMENT, "movement"},
    {KW_PORT, "port"},
    {KW_ATTACKERS, "attackers"},
    {KW_DEFENDERS, "defenders"},
    {KW_ATTACKERSCORE, "attackerscore"},
    {KW_DEFENDERSCORE, "defenderscore"},
    {KW_REFORMED, "reformed"},
    {KW_COUNTERREFORM, "counterreform"},
    {KW_CATHOLIC, "catholic"},
    {KW_PROTESTANT, "protestant"},
    {KW_ORTHODOX, "orthodox"},
    {KW_MUSLIM, "muslim"},
    {KW_SUNNI, "sunni"},
    {KW_SHIITE, "shiite"},
    {KW_PAGAN, "pagan"},
    {KW_SPRITE, "sprite"},
    {KW_BITMAP, "bitmap"},
    {KW_ORIGIN, "origin"},
    {KW_FRAMES, "frames"},
    {KW_SPEED, "speed"},
    {KW_X, "x"},
    {KW_Y, "y"},
    {KW_STATIC, "static"},
    {KW_PALETTE, "palette"},
    {KW_INFLATION, "inflation"},
    {KW_MANPOWER, "manpower"},
    {KW_PEACE, "peace"},
    {KW_FROM, "from"},
    {KW_TO, "to"},
    {KW_NUMBEROFCOLONIES, "numberofcolonies"},
    {KW_PROVINCES, "provinces"},
    {KW_NEWOWNERS, "newowners"},
    {KW_CASH, "cash"},
    {KW_DEMANDING, "demanding"},
    {KW_SEPERATEFROM, "seperatefrom"},
    {KW_SEPERATETO, "seperateto"},
    {KW_ISBETTER, "isbetter"},
    {KW_SCHEDULED, "scheduled"},
    {KW_BACKGROUND, "background"},
    {KW_SHORTCUT, "shortcut"},
    {KW_UPPER, "upper"},
    {KW_LOWER, "lower"},
    {KW_POSITION, "position"},
    {KW_LIGHTED, "lighted"},
    {KW_PRESS, "press"},
    {KW_HOLD, "hold"},
    {KW_UP, "up"},
    {KW_SHADOW, "shadow"},
    {KW_VICTORYCONDITION, "victorycondition"},
    {KW_VPVALUE, "vpvalue"},
    {KW_PENVALUE, "penvalue"},
    {KW_VPDESC, "vpdesc"},
    {KW_VPCONDITION, "vpcondition"},
    {KW_SCENARIOTACTICS, "scenariotactics"},
    {KW_COUNTRYTACTICS, "countrytactics"},
    {KW_MODIFIERS, "modifiers"},
    {KW_MORALE, "morale"},
    {KW_POPULATIONGROWTH, "populationgrowth"},
    {KW_HISTORICALLEADER, "historicalleader"},
    {KW_HISTORICALMONARCH, "historicalmonarch"},
    {KW_NAVALPERCENTAGE, "navalpercentage"},
    {KW_LANDPERCENTAGE, "landpercentage"},
    {KW_TEPERCENTAGE, "tepercentage"},
    {KW_PEPERCENTAGE, "pepercentage"},
    {KW_STABILITYPERCENTAGE, "stabilitypercentage"},
    {KW_TREASURYPERCENTAGE, "treasurypercentage"},
    {KW_LEDGER, "ledger"},
    {KW_OPINION, "opinion"},
    {KW_INCOME, "income"},
    {KW_MILITARY, "military"},
    {KW_ECONOMY, "economy"},
    {KW_LASTMONTHINCOME, "lastmonthincome"},
    {KW_LASTMONTHEXPENSE, "lastmonthexpense"},
    {KW_LASTYEARINCOME, "lastyearincome"},
    {KW_LASTYEAREXPENSE, "lastyearexpense"},
    {KW_EXPENSE, "expense"},
    {KW_THISMONTHINCOME, "thismonthincome"},
    {KW_THISMONTHEXPENSE, "thismonthexpense"},
    {KW_PROVINCE, "province"},
    {KW_CONSTRUCTION, "construction"},
    {KW_FLAGS, "flags"},
    {KW_VP, "vp"},
    {KW_BASEVP, "basevp"},
    {KW_DISCOVERIES, "discoveries"},
    {KW_AMERICA, "america"},
    {KW_ASIA, "asia"},
    {KW_QUEBEC, "quebec"},
    {KW_GREATLAKE, "greatlake"},
    {KW_CAPEHORN, "capehorn"},
    {KW_GOODHOPE, "goodhope"},
    {KW_HUDSONBAY, "hudsonbay"},
    {KW_ALASKA, "alaska"},
    {KW_PANAMA, "panama"},
    {KW_INLANDCHINA, "inlandchina"},
    {KW_AMAZONES, "amazones"},
    {KW_NORTHAM, "northam"},
    {KW_INDIA, "india"},
    {KW_KAMTCHATSKA, "kamtchatska"},
    {KW_CALIFORNIA, "california"},
    {KW_PACIFIC, "pacific"},
    {KW_AUSTRALIA, "australia"},
    {KW_BEURAUCRACY, "beuraucracy"},
    {KW_DYNAMISM, "dynamism"},
    {KW_EMPEROR, "emperor"},
    {KW_SHIPYARD, "shipyard"},
    {KW_BARRACK, "barrack"},
    {KW_BAILIFF, "bailiff"},
    {KW_CITYRIGHTS, "cityrights"},
    {KW_COURTHOUSE, "courthouse"},
    {KW_ESTABLISHMENTS, "establishments"},
    {KW_COLONYAMERICA, "colonyamerica"},
    {KW_COLONYAFRICA, "colonyafrica"},
    {KW_COLONYSIBERIA, "colonysiberia"},
    {KW_COLONYOCEANIA, "colonyoceania"},
    {KW_TPINDIA, "tpindia"},
    {KW_TPCHINA, "tpchina"},
    {KW_TPJAPAN, "tpjapan"},
    {KW_CHANGEDRELIGION, "changedreligion"},
    {KW_EVENT, "event"},
    {KW_AI, "ai"},
    {KW_SAME, "same"},
    {KW_NEIGHBOUR, "neighbour"},
    {KW_ENEMIES, "enemies"},
    {KW_NATIVES, "natives"},
    {KW_EMPTY, "empty"},
    {KW_IMPORTANCE, "importance"},
    {KW_CONTINENT, "continent"},
    {KW_AREA, "area"},
    {KW_REGION, "region"},
    {KW_EXPLORATION, "exploration"},
    {KW_BUDGET, "budget"},
    {KW_ACTIVEMISSIONS, "activemissions"},
    {KW_ARCHIVEDMISSIONS, "archivedmissions"},
    {KW_ARCHIVEDGAMEEVENTS, "archivedgameevents"},
    {KW_GENERIC, "generic"},
    {KW_POPULATION, "population"},
    {KW_ATTRITION, "attrition"},
    {KW_REVOLT, "revolt"},
    {KW_WHITEMAN, "whiteman"},
    {KW_TUTORIAL, "tutorial"},
    {KW_DIPLOMATICDATES, "diplomaticdates"},
    {KW_COMBATLOSSES, "combatlosses"},
    {KW_ATTRITIONLOSSES, "attritionlosses"},
    {KW_DISBANDLOSSES, "disbandlosses"},
    {KW_MINIMUM, "minimum"},
    {KW_EXTRA, "extra"},
    {KW_CONQUERABLE, "conquerable"},
    {KW_ANNEXABLE, "annexable"},
    {KW_VASSALABLE, "vassalable"},
    {KW_LUXURY, "luxury"},
    {KW_WEAPONS, "weapons"},
    {KW_NAVALEQUIPMENT, "navalequipment"},
    {KW_REFINERY, "refinery"},
    {KW_GOODS, "goods"},
    {KW_TRANSPARENCY, "transparency"},
    {KW_OPACITY, "opacity"},
    {KW_COLONYCOST, "colonycost"},
    {KW_TPCOST, "tpcost"},
    {KW_MERCHANTPLACEMENTCOST, "merchantplacementcost"},
    {KW_FORTRESSCOST, "fortresscost"},
    {KW_UNITCOST, "unitcost"},
    {KW_MANUFACTURYCOST, "manufacturycost"},
    {KW_EFFICIENCYMOD, "efficiencymod"},
    {KW_TAXINCOMEMOD, "taxincomemod"},
    {KW_INFLATIONMOD, "inflationmod"},
    {KW_REVOLTMOD, "revoltmod"},
    {KW_LANDMAINTENANCE, "landmaintenance"},
    {KW_NAVALMAINTENANCE, "navalmaintenance"},
    {KW_COUNTRYDIFFICULTY, "countrydifficulty"},
    {KW_COUNTRYECONOMY, "countryeconomy"},
    {KW_COUNTRYMILITARY, "countrymilitary"},
    {KW_COUNTRYDIPLOMACY, "countrydiplomacy"},
    {KW_STARTYEAR, "startyear"},
    {KW_ENDYEAR, "endyear"},
    {KW_DEVELOPMENT, "development"},
    {KW_EYR, "eyr"},
    {KW_WEALTH, "wealth"},
    {KW_LANDTECH, "landtech"},
    {KW_NAVALTECH, "navaltech"},
    {KW_ARMY, "army"},
    {KW_NAVY, "navy"},
    {KW_SIZE, "size"},
    {KW_SOURCE, "source"},
    {KW_DESTINATION, "destination"},
    {KW_MECENAT, "mecenat"},
    {KW_EXPANSION, "expansion"},
    {KW_INTERFACE, "interface"},
    {KW_MOUSE, "mouse"},
    {KW_MAPMODE, "mapmode"},
    {KW_MAP, "map"},
    {KW_ZOOM, "zoom"},
    {KW_STATE, "state"},
    {KW_UNITS, "units"},
    {KW_COVER, "cover"},
    {KW_ASSAULT, "assault"},
    {KW_COMBAT, "combat"},
    {KW_MOVETIME, "movetime"},
    {KW_SIEGE_P, "siege_p"},
    {KW_SIEGE_D, "siege_d"},
    {KW_SIEGE_BREACHES, "siege_breaches"},
    {KW_RETREAT, "retreat"},
    {KW_WARDATES, "wardates"},
    {KW_EVENT2START, "event2start"},
    {KW_MISSIONTYPE, "missiontype"},
    {KW_MISSIONAREA, "missionarea"},
    {KW_MISSIONALLIANCE, "missionalliance"},
    {KW_MISSIONAREANAME, "missionareaname"},
    {KW_MISSIONNAME, "missionname"},
    {KW_MISSIONPERCENTAGE, "missionpercentage"},
    {KW_MISSIONDESCRIPTION, "missiondescription"},
    {KW_NUMCITIES, "numcities"},
    {KW_NUMCOLONIES, "numcolonies"},
    {KW_NUMTRADINGPOSTS, "numtradingposts"},
    {KW_NUMGOLD, "numgold"},
    {KW_MISSIONCOUNTRY, "missioncountry"},
    {KW_MISSIONTACTICS, "missiontactics"},
    {KW_PLAYERNAME, "playername"},
    {KW_OPTIONFILE, "optionfile"},
    {KW_GAMETYPE, "gametype"},
    {KW_MOD, "mod"},
    {KW_SAVED, "saved"},
    {KW_OPTIONMODE, "optionmode"},
    {KW_SET_AI_AGGRESIVE, "set_ai_aggresive"},
    {KW_SET_DIFFICULTY, "set_difficulty"},
    {KW_SET_GAMESPEED, "set_gamespeed"},
    {KW_SET_FOW, "set_fow"},
    {KW_SET_RAND_EVENTS, "set_rand_events"},
    {KW_SET_HIST_EVENTS, "set_hist_events"},
    {KW_SET_CONQ_CAPITAL, "set_conq_capital"},
    {KW_SET_MISSIONS, "set_missions"},
    {KW_SET_BASEVP, "set_basevp"},
    {KW_TUTORIALFILE, "tutorialfile"},
    {KW_GROUP1, "group1"},
    {KW_GROUP2, "group2"},
    {KW_GROUP3, "group3"},
    {KW_GROUP4, "group4"},
    {KW_GROUP5, "group5"},
    {KW_GROUP6, "group6"},
    {KW_GROUP7, "group7"},
    {KW_GROUP8, "group8"},
    {KW_GROUP9, "group9"},
    {KW_GROUP0, "group0"},
    {KW_INCLUDE, "include"},
    {KW_MISSION, "mission"},
    {KW_DUTCH, "dutch"},
    {KW_PROGRESS, "progress"},
    {KW_MINISTER, "minister"},
    {KW_WILDERNESS, "wilderness"},
    {KW_TAX, "tax"},
    {KW_FEROCITY, "ferocity"},
    {KW_EFFICIENCY, "efficiency"},
    {KW_TOLERANCE, "tolerance"},
    {KW_MAX, "max"},
    {KW_NATIONALISM, "nationalism"},
    {KW_BADBOY, "badboy"},
    {KW_ID, "id"},
}};

// Filled by BuildKeywordIndex with the same words and ids as the hash table. The find functions
// below do not search it; they only share its NOT_FOUND value.
CStringTree g_keywordIndex;

namespace {

// The keyword hash table: open addressing over a power of two well above
// the keyword count. Keyword texts are ASCII letters, digits and "_", at
// most kLongestKeyword characters.
constexpr size_t kHashBits = 10;
// A power of two lets a probe wrap with a mask: (1023 + 1) & 1023 is 0. There must be more slots
// than keywords, because the search for an unknown word ends only at an empty slot.
constexpr size_t kHashSlots = size_t{1} << kHashBits;
// The length of "gim_prod_facility_result", exactly 24: a head, a tail and at most eight bytes
// between them. The find functions turn longer words away before hashing, so a longer keyword
// would be stored but never found unless this grows too.
constexpr size_t kLongestKeyword = 24;

// The first and the last eight bytes of a word of 1 to kLongestKeyword
// bytes, as numbers: the head holds the first bytes (zeros after a shorter
// word), the tail the last eight of a longer word (0 for one of at most
// eight).
struct WordChunks {
    uint64_t head = 0;
    // From 9 to 15 bytes it overlaps the head: "technology" has the head "technolo" and the tail
    // "chnology".
    uint64_t tail = 0;
};

// memcpy allows a load from any address, aligned or not. The result is widened to 64 bits before
// LoadShort shifts it; in 32 bits, the shift by 24 for a seven-byte word would lose the upper
// bytes.
template <class Int> uint64_t Load(const char* bytes) {
    Int value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The bytes of a word of 1 to 8 bytes, read in at most two overlapping
// loads (no byte-wise copy that a following load would wait for).
uint64_t LoadShort(const char* bytes, size_t size) {
    if (size >= 8)
        return Load<uint64_t>(bytes);
    // For six bytes this loads bytes 0 to 3 and bytes 2 to 5, the second load shifted up by 16
    // bits. Bytes 2 and 3 land on themselves, so the OR leaves them unchanged, and nothing outside
    // the word is read. The shifts rely on little-endian loads.
    if (size >= 4)
        return Load<uint32_t>(bytes) | Load<uint32_t>(bytes + size - 4) << (8 * (size - 4));
    if (size >= 2)
        return Load<uint16_t>(bytes) | Load<uint16_t>(bytes + size - 2) << (8 * (size - 2));
    // The cast to unsigned keeps a byte of 0x80 or above from spreading its sign over the upper
    // bytes, which must stay zero.
    return static_cast<unsigned char>(bytes[0]);
}

// The mask of a word's bytes in its head.
uint64_t HeadMask(size_t size) {
    // Three bytes give 0xFFFFFF. Sizes from 8 up need their own case, because shifting a 64-bit
    // number by 64 is undefined.
    return size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1;
}

// Reads no byte outside the word, so it also suits short literals and views that end where their
// memory ends. The word must not be empty, as LoadShort reads the first byte in any case;
// FindKeyword turns an empty one away before.
WordChunks Chunks(std::string_view word) {
    const size_t size = word.size();
    WordChunks chunks;
    chunks.head = LoadShort(word.data(), size);
    if (size > 8)
        chunks.tail = Load<uint64_t>(word.data() + size - 8);
    return chunks;
}

// The same chunks from a text that can be read eight bytes past its start
// whatever its size: whole loads, masked, without a branch on the size.
WordChunks PaddedChunks(const char* text, size_t size) {
    WordChunks chunks;
    // The mask clears whatever follows the word in the buffer, so the head equals the one Chunks
    // makes of the same word.
    chunks.head = Load<uint64_t>(text) & HeadMask(size);
    // A word of at most eight bytes loads from its start again, which stays within the readable
    // bytes, and the result is then dropped. A longer one loads the eight bytes that end with its
    // last.
    const uint64_t tail = Load<uint64_t>(text + (size > 8 ? size - 8 : 0));
    chunks.tail = size > 8 ? tail : 0;
    return chunks;
}

// A hash that ignores ASCII case: the chunks with every byte's 0x20 bit set
// (a letter and its capital give the same byte; other bytes may meet too,
// which only the comparison tells apart), mixed with the length; the
// table's slot from the top bits.
size_t HashNoCase(const WordChunks& chunks, size_t size) {
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    // 'M' is 0x4D and 'm' is 0x6D, the same once 0x20 is set, so "MIL" and "mil" reach the same
    // slot. HeadMask keeps the case bits out of the bytes after a short word.
    uint64_t hash = (chunks.head | (kCaseBits & HeadMask(size))) * 0x9E3779B97F4A7C15ull;
    // All eight tail bytes belong to the word, so the case bits need no mask here. Past 16 bytes
    // the middle takes no part in the hash: words that differ only there start at the same slot,
    // and the comparison tells them apart.
    if (size > 8)
        hash ^= (chunks.tail | kCaseBits) * 0xC2B2AE3D27D4EB4Full;
    hash = (hash ^ (hash >> 29) ^ size) * 0xBF58476D1CE4E5B9ull;
    // A shift by 54 keeps the top 10 bits, which gives a slot from 0 to 1023.
    return static_cast<size_t>(hash >> (64 - kHashBits));
}

// A slot of the table: the keyword's head, code and length beside the
// index of its table entry plus 1 (0: an empty slot), so that a word of at
// most eight bytes written as the table writes it is found in one read.
struct KeywordSlot {
    uint64_t head = 0;
    // Counting from 1 lets a zero-initialised table start out with all its slots empty.
    uint16_t entry = 0;
    // A copy of the entry's code, so that a short match need not read g_keywordTable. Every
    // keyword id has to fit in 16 bits.
    uint16_t code = 0;
    uint32_t length = 0;
};

// The slots serve the search from a word to its id, the three arrays the check of a known id
// against a text. Matches reads the tails too, as a slot has no room for one. BuildKeywordHash
// fills it all once; the lookups only read it.
struct KeywordHash {
    std::array<KeywordSlot, kHashSlots> slots{};
    // By table index: each keyword's chunks and length.
    std::array<uint64_t, KEYWORD_COUNT> heads{};
    std::array<uint64_t, KEYWORD_COUNT> tails{};
    std::array<uint8_t, KEYWORD_COUNT> lengths{};
    bool built = false;
};

KeywordHash g_keywordHash;

constexpr unsigned char FoldCase(unsigned char c) {
    // Only A to Z change, whatever the locale: 'A' (65) becomes 'a' (97), while '_' and bytes
    // above 127 stay as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Compares word.size() characters without looking for the end of the text, so the caller must have
// found the two lengths equal.
bool EqualNoCase(std::string_view word, const char* text) {
    for (size_t i = 0; i < word.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(word[i])) !=
            FoldCase(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Whether the word, of the slot's length, is the slot's keyword: written
// as the table writes it, it matches on its chunks (and, past 16 bytes, its
// middle); any other spelling is compared byte by byte without regard to
// case.
bool Matches(const KeywordSlot& slot, std::string_view word, const WordChunks& chunks) {
    const size_t index = slot.entry - 1u;
    const char* text = g_keywordTable[index].text;
    // Head and tail cover 16 bytes at most. "merchantplacementcost" has 21, which leaves bytes 8
    // to 12, the five that memcmp compares. The size test stands first because size minus 16 would
    // wrap around for a shorter word.
    if (slot.head == chunks.head && g_keywordHash.tails[index] == chunks.tail &&
        (word.size() <= 16 || std::memcmp(word.data() + 8, text + 8, word.size() - 16) == 0))
        return true;
    // Reached by another spelling, such as "Technology", and by a different word of the same
    // length met while probing, for which it answers false.
    return EqualNoCase(word, text);
}

void BuildKeywordHash() {
    for (size_t index = 0; index < KEYWORD_COUNT; ++index) {
        const KeywordEntry& entry = g_keywordTable[index];
        const std::string_view text(entry.text);
        // Not PaddedChunks: a literal can be shorter than the eight bytes that one loads, as "x"
        // takes two with its terminator.
        const WordChunks chunks = Chunks(text);
        g_keywordHash.heads[index] = chunks.head;
        g_keywordHash.tails[index] = chunks.tail;
        g_keywordHash.lengths[index] = static_cast<uint8_t>(text.size());
        size_t slot = HashNoCase(chunks, text.size());
        // A taken slot sends the keyword on to the next free one. FindKeywordOfChunks walks the
        // same way, so the start and the step must stay the same in both.
        while (g_keywordHash.slots[slot].entry != 0)
            slot = (slot + 1) & (kHashSlots - 1);
        g_keywordHash.slots[slot] = {chunks.head, static_cast<uint16_t>(index + 1),
                                     static_cast<uint16_t>(entry.code),
                                     static_cast<uint32_t>(text.size())};
    }
    // Set last, once the slots and arrays are complete, since the lookups take this flag as leave
    // to read them.
    g_keywordHash.built = true;
}

uint32_t FindKeywordOfChunks(std::string_view word, const WordChunks& chunks) {
    for (size_t slot = HashNoCase(chunks, word.size());; slot = (slot + 1) & (kHashSlots - 1)) {
        const KeywordSlot& found = g_keywordHash.slots[slot];
        // Keywords are never removed, so an empty slot ends the search: the word would have been
        // stored here at the latest.
        if (found.entry == 0)
            return CStringTree::NOT_FOUND;
        // Equal lengths are also what allows Matches to read word.size() bytes of the keyword's
        // text.
        if (found.length != word.size())
            continue;
        // The common case: a short word as the table writes it.
        if (found.head == chunks.head && word.size() <= 8)
            return found.code;
        if (Matches(found, word, chunks))
            return found.code;
    }
}

} // namespace

void BuildKeywordIndex() {
    // Lets a repeated call return at once; a second pass would enter every keyword into the hash
    // table again and use up its free slots.
    static bool built = false;
    if (built)
        return;
    built = true;
    for (const KeywordEntry& entry : g_keywordTable)
        g_keywordIndex.Insert(entry.text, entry.text, entry.code);
    BuildKeywordHash();
}

// For a word whose following bytes may not be readable. Case does not matter: "OCTOBER" gives
// KW_OCTOBER. An empty word, one of more than 24 characters and any word before the build give
// NOT_FOUND.
uint32_t FindKeyword(std::string_view word) {
    if (!g_keywordHash.built || word.empty() || word.size() > kLongestKeyword)
        return CStringTree::NOT_FOUND;
    return FindKeywordOfChunks(word, Chunks(word));
}

// Answers as FindKeyword does, but the caller must make sure that eight bytes can be read from the
// start of the text: a one-character word needs seven more behind it. Their content does not
// matter.
uint32_t FindKeywordPadded(const char* text, size_t size) {
    if (!g_keywordHash.built || size == 0 || size > kLongestKeyword)
        return CStringTree::NOT_FOUND;
    return FindKeywordOfChunks(std::string_view(text, size), PaddedChunks(text, size));
}

// Respects case, unlike the find functions: "YES" is not the text of KW_YES, although
// FindKeywordPadded finds it. The text needs the same readable bytes as there, but none is read
// when the id or the size already rules out a match.
bool IsKeywordTextPadded(uint32_t id, const char* text, size_t size) {
    const size_t index = id - KW_MIL;
    // The order matters: the id is checked against both ends of the table before it indexes the
    // lengths.
    if (!g_keywordHash.built || id < KW_MIL || index >= KEYWORD_COUNT ||
        g_keywordHash.lengths[index] != size)
        return false;
    const WordChunks chunks = PaddedChunks(text, size);
    // Up to eight characters the heads decide alone, both tails being 0; the memcmp of the middle
    // is needed only past 16.
    return g_keywordHash.heads[index] == chunks.head && g_keywordHash.tails[index] == chunks.tail &&
           (size <= 16 || std::memcmp(text + 8, g_keywordTable[index].text + 8, size - 16) == 0);
}

// Gives the table's own spelling, so KW_MIL comes back as "MIL" even if a file had "mil". The text
// is a literal that lasts for the whole run and must not be freed; an id outside the table gives
// null.
const char* KeywordText(uint32_t id) {
    // The table is in id order without a gap, so the id finds its entry.
    if (id < KW_MIL || id >= KW_MIL + KEYWORD_COUNT)
        return nullptr;
    return g_keywordTable[id - KW_MIL].text;
}
