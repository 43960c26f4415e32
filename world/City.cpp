/*
 * Keeps the state of one city and turns it into size levels, map symbols and a saved block.
 * Population enters through SetPopulation, which recomputes the levels and the trade factor that
 * the rank and symbol code read. Read fills the city field by field from its block and then, on
 * the host, posts timed events for the works under way; SaveEntries writes the block back through
 * the same keyword tables. Siege and country data come through hooks that may be unset, so they
 * are tested before use. The province is looked up from the stored id, so SetLocation has to come
 * before work that needs it.
 */
#include "world/City.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/TokenFile.h"
#include "engine/CriticalError.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceChanges.h"
#include "world/ProvinceFactsClock.h"

CitySiegeHooks g_citySiege;

namespace {

// The size levels: a city's level is the first entry its population does not
// exceed (a colony's: the first entry it lies below).
constexpr float kSizeTable[] = {5000.0f,  10000.0f,  20000.0f,    40000.0f,
                                80000.0f, 200000.0f, 499995008.0f};
// Serves two ways: PopulationOfCityLevel picks an entry by index, while UpdateSizeLevels compares
// with "below". Level 1 therefore gives 200 people, and 200 people give colony level 2, because
// 200 is not below the first entry.
constexpr float kColonyTable[] = {200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f};
constexpr float kTownTable[] = {700.0f, 1400.0f, 2800.0f, 5000.0f};

// Doubles as the mark of a symbol whose native look is not chosen yet: the constructor sets it,
// and UpdateSprite picks a look by terrain only while it still stands.
constexpr int32_t kCultureEurope = 11;
constexpr int32_t kCultureIslam = 17;
constexpr int32_t kReligionPaganOwner = 7;

// The keywords of the manufactories 1..5 and of the improvements 0..4.
constexpr uint32_t kManufactoryKeywords[] = {KW_LUXURY, KW_WEAPONS, KW_NAVALEQUIPMENT, KW_REFINERY,
                                             KW_GOODS};
// The order is fixed by EImprovement: the index is the improvement's kind, and SaveEntries uses
// the same index into improvements. Reordering it would load and save one improvement as another.
constexpr uint32_t kImprovementKeywords[] = {KW_SHIPYARD, KW_BARRACK, KW_BAILIFF, KW_CITYRIGHTS,
                                             KW_COURTHOUSE};

// The manufactory of the keyword (1..5), 0 for any other.
int32_t ManufactoryOfKeyword(uint32_t keyword) {
    for (size_t i = 0; i < std::size(kManufactoryKeywords); ++i)
        if (kManufactoryKeywords[i] == keyword)
            return static_cast<int32_t>(i) + 1;
    return CCity::MANUFACTORY_NONE;
}

// The improvement of the keyword (0..4), -1 for any other.
int32_t ImprovementOfKeyword(uint32_t keyword) {
    for (size_t i = 0; i < std::size(kImprovementKeywords); ++i)
        if (kImprovementKeywords[i] == keyword)
            return static_cast<int32_t>(i);
    // Failure cannot be 0 here, as it is for manufactories, because 0 is the shipyard.
    return -1;
}

// Only 1..5 pass, so a code accepted here can be used as code - 1 in the five-entry manufactory
// tables. MANUFACTORY_NONE would index entry -1.
bool IsManufactory(int32_t code) {
    return code >= CCity::MANUFACTORY_LUXURY && code <= CCity::MANUFACTORY_GOODS;
}

// The symbol key of an overlay: culture none, the kind, action none,
// direction none, level 1.
SpriteKey OverlayKey(int32_t kind, int32_t action = kSpriteActionNone) {
    return SpriteKey{kind, kSpriteCultureNone, action, kSpriteDirectionNone, kSpriteLevelNone};
}

// The country number whose block is being read, else the province's owner;
// -1 when neither is known.
int32_t OwnerNumberForRead(const CFieldReader& in, const CProvince* province) {
    // The country being read takes precedence over the province's owner, which is the fallback
    // when no country is set or the lookup hook is not filled.
    if (in.currentCountry && g_provinceCountries.numberOf)
        return g_provinceCountries.numberOf(*in.currentCountry);
    return province ? province->GetOwnerNumber() : -1;
}

// The market counts a city's improvements and its manufactory, by kind.
const bool g_goodsCitiesRegistered = [] {
    // The bool exists only so that its initialiser runs during static initialisation and fills the
    // hook.
    g_goodsCities.countCity = [](int32_t provinceId, MarketCounts& counts) {
        const CProvince* province = GetProvince(provinceId);
        const CCity* city = province ? province->GetCity() : nullptr;
        if (!city)
            return;
        counts.barracks += province->HasBarrack() ? 1 : 0;
        counts.shipyards += province->HasShipyard() ? 1 : 0;
        counts.courthouses += province->HasCourthouse() ? 1 : 0;
        counts.cityRights += province->HasCityRights() ? 1 : 0;
        if (city->manufactory == CCity::MANUFACTORY_NONE)
            return;
        // Every finished manufactory counts here, and four kinds also have a counter of their own.
        // Weapons raise both manufactories and weapons; luxury reaches the default case and raises
        // only the total. One still under construction is not counted, since only manufactory is
        // looked at.
        ++counts.manufactories;
        switch (city->manufactory) {
        case CCity::MANUFACTORY_WEAPONS:
            ++counts.weapons;
            break;
        case CCity::MANUFACTORY_NAVAL_EQUIPMENT:
            ++counts.navalEquipment;
            break;
        case CCity::MANUFACTORY_REFINERY:
            ++counts.refineries;
            break;
        case CCity::MANUFACTORY_GOODS:
            ++counts.goodsManufactories;
            break;
        default:
            break;
        }
    };
    return true;
}();

} // namespace

// Turns a scenario's level into a population by one of two tables. Level 3 gives index 2 and 400
// people; level 250 gives index 2 of the size table and 20000. A level beyond the tables still
// yields the nearest usable entry, with the flag raised: 50 gives 700, and 700 gives the top.
float PopulationOfCityLevel(float level, bool* outside) {
    bool out = std::isnan(level);
    float population = kColonyTable[0];
    if (out) {
        // No usable level: the smallest colony.
    } else if (level < 99.99999f) {
        // Levels 1..6 give the colonies of 200..700.
        const float index = std::trunc(level - 1.0f);
        // The flag is taken before clamping, which would hide the overrun. Truncation goes towards
        // zero, so level 0.5 becomes index 0 and counts as inside, while level 0 becomes -1 and is
        // flagged.
        out = index < 0.0f || index > 5.0f;
        population = kColonyTable[static_cast<size_t>(std::clamp(index, 0.0f, 5.0f))];
    } else {
        // From 100 up the hundreds index the size table; 600..699 give its
        // top, which the population's own limit holds.
        const float index = std::trunc(level / 100.0f);
        out = index > 6.0f;
        population = kSizeTable[static_cast<size_t>(std::min(index, 6.0f))];
    }
    if (outside)
        *outside = out;
    // Only the top size entry, 499995008, is cut here, to 999999. That is still above 200000, so
    // SetPopulation gives it size level 6.
    return std::min(population, CCity::kMaxPopulation);
}

CCity::CCity()
    : CSettlement(SpriteKey{kSpriteKindCity, kCultureEurope, kSpriteActionNone,
                            kSpriteDirectionNone, kSpriteLevelNone}),
      m_fire(OverlayKey(kSpriteKindFire)), m_manufactorySymbol(OverlayKey(kSpriteKindManu)),
      m_barrack(OverlayKey(kSpriteKindBarrack)), m_stability(OverlayKey(kSpriteKindStability)),
      m_siegeTower(OverlayKey(kSpriteKindArmy, kSpriteActionSiegeTower)) {
    // Replaces the members' initial levels with those of an empty city: size level 0, colony level
    // 1, town level 0 and a trade factor of 1/6.
    SetPopulation(0.0f);
}

CCity::~CCity() = default;

// Levels and population -------------------------------------------------------------

void CCity::SetPopulation(float value) {
    // The levels follow the value before the clamp, so any value above the
    // top still gives the top levels.
    if (std::isnan(value) || value < 0.0f)
        value = 0.0f;
    // UpdateSizeLevels reads m_population, not an argument, so the value must be stored before the
    // call and clamped after it.
    m_population = value;
    UpdateSizeLevels();
    m_population = std::min(value, kMaxPopulation);
}

// Works out all three levels whatever the city's class; callers pick the one that fits. For 6500
// people the size level is 1, while the colony and town levels stay at their tops, 6 and 3.
void CCity::UpdateSizeLevels() {
    m_sizeLevel = 6;
    for (int32_t i = 0; i < 7; ++i)
        if (m_population <= kSizeTable[i]) {
            m_sizeLevel = i;
            break;
        }
    m_colonyLevel = 6;
    for (int32_t i = 0; i < 6; ++i)
        if (m_population < kColonyTable[i]) {
            m_colonyLevel = i + 1;
            break;
        }
    m_townLevel = 3;
    for (int32_t i = 0; i < 4; ++i)
        if (m_population <= kTownTable[i]) {
            m_townLevel = i;
            break;
        }
    // Towns have no branch of their own: from 700 people up the colony level is 6, which gives
    // them 1.0. A large city starts at the same 1.0 with 5000 people and reaches 2.0 at size level
    // 6; 6500 people give 1/6 + 1, about 1.17.
    m_tradeFactor = IsLargeCity() ? static_cast<float>(m_sizeLevel) / 6.0f + 1.0f
                                  : static_cast<float>(m_colonyLevel) / 6.0f;
}

// Puts the three classes on one scale: colonies 1..6, towns 6..9, large cities 9..15. The ends
// meet, so a town of exactly 700 shares rank 6 with a colony of 650, and a city of 5000 shares
// rank 9 with a town of 4000.
int32_t CCity::GetSizeRank() const {
    if (IsLargeCity())
        return m_sizeLevel + 9;
    if (IsTown())
        return m_townLevel + 6;
    return m_colonyLevel;
}

// Place, capital, manufactory, siege ------------------------------------------------

void CCity::SetLocation(int32_t provinceId) {
    SetProvinceId(provinceId);
    const CProvince* province = GetProvince();
    // Without a province the method stops here, and the overlays and port stay as they were.
    if (!province)
        return;
    const MapPoint unit = province->unitPosition;
    const MapPoint symbol = province->symbolPosition;
    m_fire.PlaceAt(unit.x, unit.y);
    m_stability.PlaceAt(unit.x, unit.y);
    m_siegeTower.PlaceAt(symbol.x + 16, symbol.y - 16);
    siegeBarPosition = {unit.x + 4, unit.y + 8};
    m_symbol.PlaceAt(symbol.x, symbol.y);
    // The old port goes first, so a city moved to a province without a port sea zone ends up with
    // none. The city owns the port; a pointer taken earlier from GetPort is invalid after this.
    m_port.reset();
    if (province->portSeaZone != 0) {
        m_port = std::make_unique<CPort>();
        m_port->Attach(provinceId);
    }
    NoteProvinceFactsChanged(provinceId);
    for (CSettlementSymbol* shown :
         {&m_symbol, &m_fire, &m_manufactorySymbol, &m_barrack, &m_stability, &m_siegeTower})
        shown->Show();
    UpdateFlag();
    UpdateSprite();
}

void CCity::MakeCapital() {
    // The mark is set before the owner is looked up, so it survives when there is no owner.
    // UpdateStatus calls this method again while the mark stands, which passes the capital on once
    // an owner exists.
    m_capital = 1;
    const CProvince* province = GetProvince();
    const int32_t owner = province ? province->GetOwnerNumber() : -1;
    if (owner < 0) {
        DebugPrint("hmm... no owner of the province we want as capital\n");
        return;
    }
    if (g_settlementCountries.setCapital)
        g_settlementCountries.setCapital(owner, GetProvinceId());
}

void CCity::RemoveManufactory() {
    // Clears the one under construction as well, so that CanBuildManufactory becomes true again.
    manufactory = manufactoryBuilding = MANUFACTORY_NONE;
    NoteProvinceChanged(GetProvinceId());
}

void CCity::FinishManufactory() {
    // manufactoryBuilding keeps its value, and the two being equal is how SaveEntries tells a
    // finished manufactory from one in progress. StartManufactory has to come first: with nothing
    // under construction this would set manufactory to none.
    manufactory = manufactoryBuilding;
    NoteProvinceChanged(GetProvinceId());
    UpdateManufactorySprite();
    const CProvince* province = GetProvince();
    const int32_t owner = province ? province->GetOwnerNumber() : -1;
    if (owner >= 0 && g_settlementCountries.recountProvinces)
        g_settlementCountries.recountProvinces(owner);
}

void CCity::UpdateManufactorySprite() {
    // luxury arts, weapons weap, naval equipment naval, refinery wine, goods
    static constexpr int32_t kActions[] = {20, 21, 23, 22, 19};
    if (IsManufactory(manufactory))
        m_manufactorySymbol.SetAction(kActions[manufactory - 1]);
}

void CCity::SetSiege(const ObjectId& combatId) {
    // The id is kept, not the combat: a combat that ends meanwhile is simply
    // not found any more.
    if (FindObjectById(combatId)) {
        m_siege = combatId;
        NoteProvinceFactsChanged(GetProvinceId());
    }
}

void CCity::ClearSiege() {
    m_siege = g_nullId;
    NoteProvinceFactsChanged(GetProvinceId());
}

// False covers several cases: no id, a combat that is gone, no hook, a combat that is not a siege,
// or one without a commander. UpdateStatus relies on a true result to use the hook and the found
// combat without testing them again.
bool CCity::IsUnderSiege() const {
    CIdObject* combat = m_siege.IsNull() ? nullptr : FindObjectById(m_siege);
    CitySiegeState state;
    return combat && g_citySiege.stateOf && g_citySiege.stateOf(*combat, state) &&
           state.hasCommander;
}

// Symbols ---------------------------------------------------------------------------

void CCity::UpdateSprite() {
    const CProvince* province = GetProvince();
    const int32_t owner = province ? province->GetOwnerNumber() : -1;
    const int32_t ownerReligion = owner >= 0 && g_settlementCountries.religionOf
                                      ? g_settlementCountries.religionOf(owner)
                                      : -1;
    // A missing religion hook gives -1, which is not the pagan value, so an owned city then takes
    // the ordinary branch below.
    if (owner < 0 || ownerReligion == kReligionPaganOwner) {
        // The natives' own look, by the lie of the land, chosen once.
        if (m_symbol.GetKey().culture == kCultureEurope) {
            const int32_t row = g_settlementCountries.terrainRowOf && province
                                    ? g_settlementCountries.terrainRowOf(GetProvinceId())
                                    : -1;
            switch (row) {
            case 0:
            case 1:
                m_symbol.SetCulture(12);
                break;
            case 2:
            case 9:
                m_symbol.SetCulture(15);
                break;
            case 4:
                m_symbol.SetCulture(17);
                m_symbol.SetKind(kSpriteKindColony);
                m_symbol.SetLevel(1);
                break;
            case 5:
            case 8:
                m_symbol.SetCulture(13);
                break;
            case 6:
            case 7:
                m_symbol.SetCulture(14);
                break;
            default: // row 3 and any other
                m_symbol.SetCulture(16);
                break;
            }
        }
    } else {
        const bool islam = province && (province->religion == RELIGION_SUNNI ||
                                        province->religion == RELIGION_SHIITE);
        m_symbol.SetCulture(islam ? kCultureIslam : kCultureEurope);
    }
    if (IsColony()) {
        m_symbol.SetKind(kSpriteKindColony);
        // Colony level 4 starts at 400 people, so 399 shows level 1 and 400 shows level 2. The
        // return leaves the symbol's action untouched, since only towns and large cities show
        // their fortress by it.
        m_symbol.SetLevel(m_colonyLevel > 3 ? 2 : 1);
        return;
    }
    m_symbol.SetKind(kSpriteKindCity);
    // A town shows 1, a large city up to 20000 people shows 2, and a bigger one 3.
    m_symbol.SetLevel(IsTown() ? 1 : (m_sizeLevel > 2 ? 3 : 2));
    const int32_t fortress = static_cast<int32_t>(m_fortress.level);
    // Fortress levels 1..3 give action 4 and 4..6 give action 5; any other level, 0 included,
    // gives 3.
    m_symbol.SetAction(fortress >= 1 && fortress <= 3 ? 4
                                                      : (fortress >= 4 && fortress <= 6 ? 5 : 3));
}

void CCity::UpdateStatus() {
    UpdateSprite();
    // Repeating the call brings the capital to whoever owns the province now.
    if (m_capital)
        MakeCapital();
    // Leaving here keeps the fire level and the siege bar at their last values.
    if (!IsUnderSiege())
        return;
    CitySiegeState state;
    g_citySiege.stateOf(*FindObjectById(m_siege), state);
    // The two conditions add up to a level from 0 to 3: a count above 0 in mode 4 gives 3, mode 4
    // alone 1, and a count in another mode 2.
    m_fire.SetLevel((state.count > 0 ? 2 : 0) + (state.mode == 4 ? 1 : 0));
    const int32_t v = std::clamp(state.progress, 0, 12);
    // The fill shrinks as progress grows: 3 gives 900 / 12 = 75, and 12 gives 0. Multiplying first
    // matters, because (12 - 3) / 12 is 0 in integers. Progress 3 also gives colour 2.
    siegeBarFill = (12 - v) * 100 / 12;
    siegeBarColour = v <= 1 ? 0 : (v <= 4 ? 2 : (v <= 7 ? 3 : 4));
}

// Messages --------------------------------------------------------------------------

int CCity::HandleMessage(COVEvent& event) {
    // The fire overlay's result is dropped, so other message types count as not handled even if
    // the overlay used them.
    m_fire.HandleEvent(event);
    if (event.GetType() != EVT_UNNAMED_209)
        return EVENT_NOT_HANDLED;
    const COVEventData& payload = event.Payload();
    // Population and fortress level are applied before the manufactory code is checked, so a bad
    // code does not hold them back.
    SetPopulation(payload.Get(CityStatePayload::kPopulation));
    m_fortress.level = CapFortressLevel(payload.Get(CityStatePayload::kFortressLevel));
    NoteProvinceFactsChanged(GetProvinceId());
    const int32_t code = payload.Get(CityStatePayload::kManufactory);
    if (code != MANUFACTORY_NONE && !IsManufactory(code))
        return EVENT_CONSUMED; // no manufactory of that code: it stays as it is
    if (manufactory == MANUFACTORY_NONE && code != MANUFACTORY_NONE) {
        StartManufactory(code);
        FinishManufactory();
    } else if (code == MANUFACTORY_NONE) {
        // Code 0 also cancels a manufactory still under construction.
        RemoveManufactory();
    } else {
        RemoveManufactory();
        StartManufactory(code);
        FinishManufactory();
    }
    return EVENT_CONSUMED;
}

// The block -------------------------------------------------------------------------

int32_t CCity::Read(CFieldReader& in) {
    bool hasPopulation = false;
    for (;;) {
        const int32_t result = in.ReadField();
        // An error or the end of the file leaves at once, without the name fallback or the
        // completion events below; only the population is given a value.
        if (result == FIELD_ERROR || result == FIELD_END_OF_FILE) {
            if (!hasPopulation)
                SetPopulation(kDefaultPopulation);
            return result;
        }
        if (result == FIELD_BLOCK_END) {
            in.GetTokenFile()->Next(); // the "}"
            break;
        }
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_NAME:
            SetName(value.text);
            break;
        case KW_LEVEL: {
            bool outside = value.code != TOKEN_NUMBER;
            bool beyond = false;
            // The value is used even when it is reported: level 800 is an error, yet the city gets
            // the top population. If a block has both level and population, the later one wins.
            SetPopulation(PopulationOfCityLevel(TokenToFloat(value.text), &beyond));
            if (outside || beyond)
                in.ReportError("City : level outside the level tables");
            hasPopulation = true;
            break;
        }
        case KW_POPULATION: {
            const float population = TokenToFloat(value.text);
            if (value.code != TOKEN_NUMBER || population < 0.0f || population > kMaxPopulation)
                in.ReportError("City : population outside 0..999999");
            // SetPopulation holds a reported value to the limits, so 1200000 becomes 999999.
            SetPopulation(population);
            hasPopulation = true;
            break;
        }
        case KW_LOCATION: {
            const int32_t id = TokenToInt(value.text);
            if (value.code != TOKEN_NUMBER || id < kFirstProvinceId || id > kLastProvinceId) {
                in.ReportError("City : illegal location");
                SetProvinceId(0);
                break;
            }
            SetLocation(id);
            break;
        }
        case KW_DATECOMPLETED:
        case KW_DATE:
            if (value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No left curly");
                break;
            }
            // Only the end of the file stops the block here; any other result of the date's own
            // Read lets the loop go on.
            if ((in.key.code == KW_DATE ? manufactoryDate : dateCompleted).Read(in) ==
                FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            break;
        case KW_MANUFACTORY:
        case KW_CONSTRUCTION: {
            const int32_t code = ManufactoryOfKeyword(value.code);
            if (code == MANUFACTORY_NONE) {
                in.ReportError("City : Unknow manufactury type");
                break;
            }
            // A "manufactory" key sets both members and "construction" only this one, so their
            // order matters. Weapons followed by construction = refinery keeps both; the other way
            // round, the refinery under construction would be overwritten. SaveEntries writes
            // manufactory first.
            manufactoryBuilding = code;
            if (in.key.code == KW_MANUFACTORY) {
                manufactory = code;
                NoteProvinceChanged(GetProvinceId());
            }
            UpdateManufactorySprite();
            break;
        }
        case KW_CAPITAL:
            // Only the mark is set; the owner's capital follows when UpdateStatus calls
            // MakeCapital.
            if (value.code == KW_YES)
                m_capital = 1;
            break;
        case KW_FORTRESS:
            if (value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("no left curly");
                break;
            }
            if (const int32_t read = m_fortress.Read(in); read != FIELD_BLOCK_END)
                return read;
            break;
        case KW_RUNNING: {
            const int32_t kind = ImprovementOfKeyword(value.code);
            if (kind < 0)
                in.ReportError("City : Unknow constructing improvement type");
            else
                improvementBuilding = kind;
            break;
        }
        case KW_SHIPYARD:
        case KW_BARRACK:
        case KW_BAILIFF:
        case KW_CITYRIGHTS:
        case KW_COURTHOUSE:
            // The case labels admit just the five improvement keywords, so the lookup cannot give
            // -1 as an index. "no" does not clear an improvement already set.
            if (value.code == KW_YES)
                improvements[static_cast<size_t>(ImprovementOfKeyword(in.key.code))] = 1;
            break;
        default:
            in.ReportError("City : Unexpected Field");
            if (!hasPopulation)
                SetPopulation(kDefaultPopulation);
            return FIELD_ERROR;
        }
    }

    if (!hasPopulation) {
        in.ReportError("City : no population or level");
        SetPopulation(kDefaultPopulation);
    }
    const CProvince* province = GetProvince();
    // Done after the loop because the location may come later in the block than the name would,
    // and the fallback needs the province.
    if (GetName().Empty() && province)
        SetName(province->name.c_str());
    // SetLocation already chose a symbol, but the population or fortress may have been read after
    // it.
    UpdateSprite();

    // The works under way end on their dates; the host tells the owner.
    const int32_t owner = OwnerNumberForRead(in, province);
    if (!IsHost() || !province || owner < 0)
        return FIELD_BLOCK_END;
    const uint32_t id = static_cast<uint32_t>(GetProvinceId());
    const ObjectId ownerId = MakeCountryId(static_cast<uint32_t>(owner));
    // A year above 0 is the sign that a date was given. The event carries the improvement's kind
    // with the province and owner numbers.
    if (dateCompleted.year > 0)
        PostEventAtAndSend(
            std::make_unique<COVImprovementEvent>(
                EVT_FINISH_BUILD_IMPROVEMENT, ownerId,
                std::array<uint32_t, 5>{id, static_cast<uint32_t>(improvementBuilding), 0u, 0u,
                                        static_cast<uint32_t>(owner)}),
            dateCompleted);
    if (manufactoryDate.year > 0)
        PostEventAtAndSend(std::make_unique<COVProvinceEvent>(EVT_BUILD_FACILITY, ownerId, id),
                           manufactoryDate);
    if (m_fortress.increase)
        PostEventAtAndSend(std::make_unique<COVFortressEvent>(EVT_EXPAND_FORTRESS, ownerId, id, 0u,
                                                              0u, static_cast<uint32_t>(owner)),
                           m_fortress.date);
    return FIELD_BLOCK_END;
}

bool CCity::IsImprovementUnderway() const {
    // improvementBuilding starts as the shipyard, so a valid kind alone does not show that
    // anything is being built; the other tests decide.
    return improvementBuilding >= 0 && improvementBuilding < kImprovementCount &&
           !HasImprovement(improvementBuilding) && dateCompleted.year > 0 &&
           !GetGameDate().IsAfter(dateCompleted);
}

// The city's entries are streamed when the block is written.
CDataBlock* CCity::Write() const {
    // The function holds the city's address and not a copy, so the city must outlive the block,
    // and what gets written is its state at that later moment.
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

void CCity::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_NAME).String(GetName().Bytes().c_str());
    // The exact population is written, never a level, which would bring back only a table value.
    out.Field(KW_POPULATION).Float(m_population);
    out.Field(KW_LOCATION).Int(GetProvinceId());
    for (size_t i = 0; i < std::size(kImprovementKeywords); ++i)
        out.Field(kImprovementKeywords[i]).Bool(improvements[i] != 0);
    out.Field(KW_FORTRESS).Open();
    m_fortress.SaveEntries(out);
    out.Close();
    out.Field(KW_CAPITAL).Bool(m_capital != 0);
    if (IsManufactory(manufactory))
        out.Field(KW_MANUFACTORY).Word(kManufactoryKeywords[manufactory - 1]);
    if (IsManufactory(manufactoryBuilding)) {
        out.Field(KW_CONSTRUCTION).Word(kManufactoryKeywords[manufactoryBuilding - 1]);
        // The date a manufactory under construction is set up goes with
        // it, so that a saved game still finishes it.
        if (manufactoryBuilding != manufactory && manufactoryDate.IsAfter(GetGameDate()))
            SaveDate(out.Field(KW_DATE), manufactoryDate);
    }
    // A finished improvement's date must stay out: Read posts a completion event for any date with
    // a year above 0, without asking whether the improvement is already built.
    if (improvementBuilding >= 0 && improvementBuilding < kImprovementCount &&
        !HasImprovement(improvementBuilding) && dateCompleted.IsAfter(GetGameDate())) {
        out.Field(KW_RUNNING).Word(kImprovementKeywords[static_cast<size_t>(improvementBuilding)]);
        SaveDate(out.Field(KW_DATECOMPLETED), dateCompleted);
    }
}
