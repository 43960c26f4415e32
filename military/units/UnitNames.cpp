/*
 * Gives units, colonies and trading posts their names. Three csv tables fill lists indexed by
 * country number, and a chooser takes the first fitting name from them, falling back on names
 * built from places. The name is not set at once: it travels as a rename event due the next day.
 * The country code reaches this through hooks set during static initialisation, and a loaded game
 * uses the same path for whatever still lacks a name. The tables must be loaded before names are
 * chosen, or only the fallbacks are left.
 */
#include "military/units/UnitNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "country/records/CsvRows.h"
#include "country/seams/CountryMilitary.h"
#include "engine/CriticalError.h"
#include "engine/CsvReader.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "military/StartupTables.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "world/Areas.h"
#include "world/City.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"
#include "world/Settlement.h"
#include "world/TradingPost.h"

// The index is the country number, 0 to 98. Slot 0 stays empty, since the reader refuses numbers
// below 1.
std::array<CGrowArray<std::string>, 99> g_armyNames;
std::array<CGrowArray<std::string>, 99> g_navyNames;
// The key of an entry depends on the list: a province id here, a region number in the second, and
// an unused 0 in the third.
std::array<CGrowArray<ColonyName>, 99> g_colonyNamesByProvince;
std::array<CGrowArray<ColonyName>, 99> g_colonyNamesByRegion;
std::array<CGrowArray<ColonyName>, 99> g_colonyNamesAnywhere;

namespace {

constexpr const char* kArmyNamesFile = "db\\armynames.csv";
constexpr const char* kNavyNamesFile = "db\\navynames.csv";
constexpr const char* kColonyNamesFile = "db\\colonynames.csv";

// The continent whose provinces give the built colony names.
constexpr int32_t kColonyPrefixContinent = 2;
// Armies from this many men are armies, smaller ones regiments.
constexpr int32_t kMenOfAnArmy = 10000;

template <class T> void ClearAll(std::array<CGrowArray<T>, 99>& lists) {
    for (auto& list : lists)
        list.Clear();
}

// The country number of a row's tag and its name; false (reported) when
// either is missing.
bool ReadTagAndName(const char* file, int line, const std::vector<std::string>& cells,
                    int32_t& country, std::string& name) {
    // The tag is in cell 1 and the name in cell 2; cell 0 is not read. Both results are written
    // even when the row is refused, so a caller must go by the return value.
    const std::string tag = CsvCell(cells, 1);
    name = CsvCell(cells, 2);
    country = FindCountryByTag(tag.c_str());
    if (country <= 0) {
        DebugPrint("%s line %d: unknown country tag \"%s\", skipped\n", file, line, tag.c_str());
        return false;
    }
    if (name.empty()) {
        DebugPrint("%s line %d: no name, skipped\n", file, line);
        return false;
    }
    return true;
}

bool LoadNameList(const char* file, std::array<CGrowArray<std::string>, 99>& lists) {
    // The lists are emptied before the file is opened, so a missing file leaves no names from an
    // earlier load. A bad row is skipped and does not make the load fail.
    ClearAll(lists);
    CCsvReader reader(file);
    if (!reader.IsOpen())
        return false; // the reader has shown the missing file
    std::vector<std::string> cells;
    for (int line = 1; ReadCsvRow(reader, cells); ++line) {
        int32_t country = 0;
        std::string name;
        if (ReadTagAndName(file, line, cells, country, name))
            lists[static_cast<size_t>(country)].Add(std::move(name));
    }
    return true;
}

// Only the first character after blanks and one sign is tested, so "12abc" counts as a number, and
// so does "-5", which the range check of the caller then refuses. The cast matters because isdigit
// is undefined for negative char values.
bool IsNumberText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// Men of an army (a piece of artillery counts 100), 5000 a ship of a fleet.
int64_t SizeInMen(const CUnit& unit) {
    // Strengths are rounded up, negative ones count as 0, and the cap of 1e12 keeps both the cast
    // and the factor 5000 within 64 bits.
    const auto whole = [&unit](int index) {
        return static_cast<int64_t>(std::min(
            1.0e12, std::ceil(static_cast<double>(std::max(0.0f, unit.GetStrength(index))))));
    };
    // Fleet strengths of 0.2, 0 and 3 count as 1 + 0 + 3 ships, or 20000. An army of 4200.5, 800
    // and 10 guns counts 4201 + 800 + 1000 = 6001, which is below kMenOfAnArmy and so a regiment.
    if (unit.IsFleet())
        return 5000 * (whole(0) + whole(1) + whole(2));
    return whole(2) + whole(1) + 100 * whole(0);
}

// Walks all provinces on each call and compares the exact bytes, so a difference in case makes
// another name.
bool CityBears(const std::string& name) {
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        const CCity* city = province ? province->GetCity() : nullptr;
        if (city && name == city->GetName().Bytes())
            return true;
    }
    return false;
}

const char* ColonyPrefix(uint32_t country) {
    switch (country) {
    case 2:
        return "Nouwelle";
    case 3:
    case 6:
        return "Neu";
    case 4:
        return "Nieuw";
    case 5:
    case 8:
    case 11:
        return "Nova";
    case 7:
        return "Novij";
    case 9:
        return "Nya";
    case 25:
        return "Nye";
    default:
        return "New";
    }
}

// The countries name their new units and colonies through these.
const bool g_nameHooksRegistered = [] {
    // This runs once while static objects are initialised; the bool exists only to have something
    // to initialise.
    g_countryMilitary.nameNewUnit = NameNewUnit;
    g_countryMilitary.setUnitName = [](CUnit& unit, const std::string& name) {
        unit.SetName(name);
    };
    // A colony or trading post just founded.
    g_countryMilitary.nameNewColony = [](int32_t province) {
        const CProvince* record = GetProvince(province);
        if (const CSettlement* settlement = record ? record->GetSettlement() : nullptr)
            NameNewColony(*settlement);
    };
    return true;
}();

void PostRename(const ObjectId& object, const ObjectId& receiver, const std::string& name) {
    // The event is addressed to the receiver, the owning country, while the thing to be renamed
    // travels in the payload.
    auto event = std::make_unique<COVDataEvent>(EVT_RENAME_OBJECT, receiver);
    event->Payload().Set(RenameObjectPayload::kObject, object);
    event->Payload().Set(RenameObjectPayload::kName, name);
    CDate due = g_gameTimer ? g_gameTimer->GetDate() : CDate();
    // A name chosen on the 15th takes effect on the 16th. Until then the object keeps its old name
    // or none.
    due.AddDays(1);
    PostEventAtAndSend(std::move(event), due);
}

// A unit or a trading post has a name from the day after it is made on: one
// without a name in a saved game was made on the day of the save, and its
// rename waited in the queue, which the file does not keep. On the host
// each gets its name again as its making gave it: chosen now, from the
// world as read (its country's units that bear names, the cities), and
// due tomorrow. The units are all named before any takes its name, as on
// the day they were made.
void NameUnnamedOfSavedGame() {
    // The host alone chooses, and the posted event carries the name to the others; if each machine
    // chose, every rename would be posted several times.
    if (!IsHost())
        return;
    std::vector<ObjectId> named;
    const auto name = [&named](CUnit* unit) {
        // A posted name does not show on the unit yet, so an empty name cannot tell that a unit
        // was already dealt with. The list of ids keeps one that is met twice from getting two
        // renames.
        if (!unit || !unit->GetName().Empty() ||
            std::find(named.begin(), named.end(), unit->GetId()) != named.end())
            return;
        named.push_back(unit->GetId());
        NameNewUnit(*unit);
    };
    for (CCountry* country : g_countries) {
        if (!country)
            continue;
        country->m_units.ForEach(name);
        country->m_unitsInDevelopment.ForEach(name);
        country->m_tradingPosts.ForEach([](CTradingPost* post) {
            if (post && post->GetName().Empty())
                NameNewColony(*post);
        });
    }
}

const bool g_savedGameStepRegistered = [] {
    g_scenarioSteps.nameUnnamedOfSavedGame = NameUnnamedOfSavedGame;
    return true;
}();

} // namespace

bool LoadUnitNames() {
    // Both loads run before the results are joined, so a missing army file does not keep the fleet
    // names from loading.
    const bool armies = LoadNameList(kArmyNamesFile, g_armyNames);
    const bool fleets = LoadNameList(kNavyNamesFile, g_navyNames);
    return armies && fleets;
}

bool LoadColonyNames() {
    ClearAll(g_colonyNamesByProvince);
    ClearAll(g_colonyNamesByRegion);
    ClearAll(g_colonyNamesAnywhere);
    CCsvReader reader(kColonyNamesFile);
    if (!reader.IsOpen())
        return false;
    std::vector<std::string> cells;
    for (int line = 1; ReadCsvRow(reader, cells); ++line) {
        int32_t country = 0;
        std::string name;
        if (!ReadTagAndName(kColonyNamesFile, line, cells, country, name))
            continue;
        const std::string place = CsvCell(cells, 3);
        const auto slot = static_cast<size_t>(country);
        // The word "any" is tested first, then a number, and whatever is left must be the name of
        // a region. The match is exact, so "Any" would be looked up as a region.
        if (place == "any") {
            g_colonyNamesAnywhere[slot].Add({name, 0});
        } else if (IsNumberText(place)) {
            const int32_t province = ParseCsvInt(place);
            if (province < kFirstProvinceId || province > kLastProvinceId) {
                DebugPrint("%s line %d: no province %s, skipped\n", kColonyNamesFile, line,
                           place.c_str());
                continue;
            }
            g_colonyNamesByProvince[slot].Add({name, province});
        } else {
            const int32_t region = FindRegionByName(place.c_str());
            if (region <= 0) {
                DebugPrint("%s line %d: unknown region \"%s\", skipped\n", kColonyNamesFile, line,
                           place.c_str());
                continue;
            }
            g_colonyNamesByRegion[slot].Add({name, region});
        }
    }
    return true;
}

namespace {

// A unit of the list (nodes marked removed passed over) bears the name. A
// new unit's name is asked for each name of its country's list in turn, so
// this walk runs for every unit of a large country many times over.
bool ListHoldsName(const CLinkedList<CUnit>& units, const std::string& name) {
    CLinkedList<CUnit>::CListPosition node = nullptr;
    for (units.GetHeadPosition(node); node; CLinkedList<CUnit>::MoveNext(node))
        if (!node->removed && node->item && node->item->GetName().Bytes() == name)
            return true;
    return false;
}

} // namespace

// Only the country's own units count, so two countries may use the same name. Units still in
// development hold theirs too.
bool IsUnitNameTaken(const CCountry& country, const std::string& name) {
    return ListHoldsName(country.m_units, name) ||
           ListHoldsName(country.m_unitsInDevelopment, name);
}

std::string ChooseUnitName(const CUnit& unit) {
    // An explorer or conquistador in command comes before the name lists, so such a unit is named
    // after its leader and uses up no listed name.
    if (const CLeader* commander = unit.GetMovementCommander())
        if (commander->category == LEADER_CONQUISTADOR || commander->category == LEADER_EXPLORER)
            return FormatDataText(g_textDatabase.GetText("UNITNAMEEXP"),
                                  {commander->GetName().Bytes()});
    const CCountry* owner = unit.GetOwner();
    const uint32_t number = owner ? owner->GetNumber() : 0;
    // The number is checked against the 99 slots before it is used as an index. The first free
    // name in file order wins, and a name is free again once no unit bears it.
    if (owner && number < g_armyNames.size()) {
        const auto& list = unit.IsFleet() ? g_navyNames[number] : g_armyNames[number];
        for (const std::string& name : list.Items())
            if (!IsUnitNameTaken(*owner, name))
                return name;
    }
    const char* key = nullptr;
    if (unit.IsFleet())
        key = SizeInMen(unit) < 10 ? "UNITNAMESQUADRON" : "UNITNAMEFLEET";
    else
        key = SizeInMen(unit) < kMenOfAnArmy ? "UNITNAMEREGIMENT" : "UNITNAMEARMY";
    const CProvince* province = GetProvince(unit.GetLocation());
    const std::string place = province ? province->name : std::string();
    return place + " " + g_textDatabase.GetText(key);
}

// Goes from the most specific source to the least: the province, its region, anywhere, a prefix
// with a province the country owns, and last the province's own name. The result is empty only for
// an invalid province or one that has no name.
std::string ChooseColonyName(int32_t provinceId, uint32_t owner) {
    const CProvince* province = GetProvince(provinceId);
    if (!province || provinceId < kFirstProvinceId)
        return {};
    if (owner < g_colonyNamesByProvince.size()) {
        // A name listed for this very province is taken without asking whether a city bears it;
        // the region and anywhere lists do ask.
        for (const ColonyName& entry : g_colonyNamesByProvince[owner].Items())
            if (entry.key == provinceId)
                return entry.name;
        for (const ColonyName& entry : g_colonyNamesByRegion[owner].Items())
            if (entry.key == province->region && !CityBears(entry.name))
                return entry.name;
        for (const ColonyName& entry : g_colonyNamesAnywhere[owner].Items())
            if (!CityBears(entry.name))
                return entry.name;
    }
    if (const CCountry* country = CountryOfNumber(owner)) {
        std::string chosen;
        const std::string prefix = ColonyPrefix(owner);
        // The cast only makes ForEach callable on a const country; the lambda changes nothing in
        // the list. ForEach cannot be stopped, so once a name is chosen the remaining calls return
        // at once.
        const_cast<CIntList&>(country->m_ownedProvinces).ForEach([&](int32_t id) {
            const CProvince* own = GetProvince(id);
            if (!chosen.empty() || !own || own->continent != kColonyPrefixContinent)
                return;
            // For owner 9 and an owned province called Halland this gives "Nya Halland".
            const std::string name = prefix + " " + own->name;
            if (!CityBears(name))
                chosen = name;
        });
        if (!chosen.empty())
            return chosen;
    }
    return province->name;
}

void NameNewUnit(const CUnit& unit) {
    if (!unit.GetOwner())
        return;
    PostRename(unit.GetId(), unit.GetOwner()->GetId(), ChooseUnitName(unit));
}

void NameNewColony(const CSettlement& settlement) {
    const CProvince* province = GetProvince(settlement.GetProvinceId());
    const CCountry* owner = province ? province->GetOwner() : nullptr;
    if (!owner)
        return;
    // The object renamed is the province, not the settlement, so the settlement serves only to
    // find it.
    PostRename(province->GetId(), owner->GetId(),
               ChooseColonyName(province->GetNumber(), owner->GetNumber()));
}
