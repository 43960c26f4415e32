#include "world/Province.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/CountryNumbers.h"
#include "data/DataTree.h"
#include "data/DateBlock.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/MapSymbols.h"
#include "world/ProvinceControl.h"
#include "world/ProvinceFactsClock.h"
#include "world/Scenario.h"

uint8_t g_fantasyMode = 0;

namespace {

// By owner number, the records it owns in ascending order.
std::array<std::vector<int16_t>, kCountrySlots> g_recordsOfOwner;

} // namespace

namespace {

// The records' storage: the reference is bound before the records are
// built, since a record finds its own number from its place in the table.
ProvinceRecordTable& ProvinceStorage() {
    return *static_cast<ProvinceRecordTable*>(::operator new(sizeof(ProvinceRecordTable)));
}

} // namespace

ProvinceRecordTable& g_provinces = ProvinceStorage();

namespace {

// Builds the records in their storage, and takes them down (as the table of
// static storage they were) in the reverse order of the static objects.
struct ProvinceRecordsHolder {
    ProvinceRecordsHolder() { new (&g_provinces) ProvinceRecordTable; }
    ~ProvinceRecordsHolder() {
        g_provinces.~ProvinceRecordTable();
        ::operator delete(&g_provinces);
    }
} g_provinceRecordsHolder;

} // namespace

const std::vector<int16_t>& RecordsOwnedBy(int64_t owner) {
    static const std::vector<int16_t> kNone;
    return owner >= 0 && owner < kCountrySlots ? g_recordsOfOwner[static_cast<size_t>(owner)]
                                               : kNone;
}

// Set as the program's static objects are torn down, just before the
// provinces: a unit destroyed after that (a country held by a static of
// another file) finds no province to leave instead of a destroyed one.
bool g_provincesTornDown = false;

namespace {

struct ProvincesTearDown {
    ~ProvincesTearDown() { g_provincesTornDown = true; }
} g_provincesTearDown;

} // namespace

ProvinceCountryHooks g_provinceCountries;

namespace {

// The whole-number figures of a province are read within these bounds, so
// that the rules that shift, double or square them (the natives' raid
// chance squares the tolerance, the supply text multiplies the tax, the
// colonists' cost scales the natives) stay within 32 bits.
constexpr int32_t kFigureLimit = 10000;
constexpr int32_t kNativesLimit = 1000000;

int32_t ReadFigure(const char* text, int32_t limit) {
    return TokenToIntInRange(text, -limit, limit);
}

// Record n answers to the id {4, n}.
const bool g_provincesNumbered = [] {
    for (size_t i = 0; i < g_provinces.size(); ++i)
        g_provinces[i].SetId({kProvinceIdType, static_cast<uint32_t>(i)});
    return true;
}();

// Ids of type 4 resolve to the records.
const bool g_provinceIdsRegistered = [] {
    g_idSlots.province = [](uint32_t number) -> CIdEntity* {
        return GetProvince(static_cast<int64_t>(number));
    };
    return true;
}();

// The religion keywords in religion order.
constexpr uint32_t kReligionKeywords[] = {KW_PROTESTANT, KW_REFORMED, KW_COUNTERREFORM, KW_CATHOLIC,
                                          KW_ORTHODOX,   KW_SUNNI,    KW_SHIITE,        KW_PAGAN};
constexpr int32_t kReligionCount = 8;

CCountry* CountryOfNumber(int32_t number) {
    return g_provinceCountries.countryOfNumber ? g_provinceCountries.countryOfNumber(number)
                                               : nullptr;
}

// "yes" sets the flag, "no" leaves it; anything else is reported. True when
// the flag was set.
bool ReadFlag(CFieldReader& in, uint8_t& flag) {
    if (in.value.code == KW_YES) {
        flag = 1;
        return true;
    }
    if (in.value.code != KW_NO)
        in.ReportError("Illegal Argument");
    return false;
}

// Truncated toward zero, held within the integer range (0 for NaN).
int32_t TruncateToInt(float value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The index of the province in the table, -1 for a province made elsewhere.
int32_t RecordOf(const CProvince* province) {
    const auto at = reinterpret_cast<std::uintptr_t>(province);
    const auto first = reinterpret_cast<std::uintptr_t>(g_provinces.data());
    if (at < first || at >= first + sizeof(g_provinces))
        return -1;
    return static_cast<int32_t>((at - first) / sizeof(CProvince));
}

} // namespace

CProvince::CProvince() : m_constructions(RecordOf(this)) {}

void CProvince::SetOwnerField(int32_t owner) {
    const int32_t record = RecordOf(this);
    if (record >= 0 && owner != m_owner) {
        const auto id = static_cast<int16_t>(record);
        if (m_owner >= 0 && m_owner < static_cast<int32_t>(kCountrySlots)) {
            std::vector<int16_t>& from = g_recordsOfOwner[static_cast<size_t>(m_owner)];
            const auto at = std::lower_bound(from.begin(), from.end(), id);
            if (at != from.end() && *at == id)
                from.erase(at);
        }
        if (owner >= 0 && owner < static_cast<int32_t>(kCountrySlots)) {
            std::vector<int16_t>& to = g_recordsOfOwner[static_cast<size_t>(owner)];
            to.insert(std::lower_bound(to.begin(), to.end(), id), id);
        }
    }
    m_owner = owner;
    NoteProvinceFactsChanged(GetNumber());
}
CProvince::~CProvince() = default;

CCountry* CProvince::GetOwner() const {
    return CountryOfNumber(m_owner);
}

CCountry* CProvince::GetController() const {
    return CountryOfNumber(m_controller);
}

bool CProvince::HasSaveState() const {
    return g_fantasyMode || looted || IsWinter() || storm || whiteman || natives != maxNatives ||
           tax != initialTax || religion != initialReligion || !m_constructions.IsEmpty() ||
           nationalismDate.year > 0;
}

namespace {

// A date as its saved block prints it.
struct SavedDate {
    int16_t year = 0;
    int8_t month = 0;
    int8_t day = 0;
    bool operator==(const SavedDate&) const = default;

    SavedDate() = default;
    explicit SavedDate(const CDate& date) : year(date.year), month(date.month), day(date.day) {}
    CDate Date() const { return CDate(day, month, year); }
};

// The values of a province's saved block but its constructions, as they
// are written: the block is written from them alone, so equal values give
// the same text.
struct ProvinceSavedValues {
    int32_t id = 0;
    SavedDate lootEnd;
    SavedDate nationalism;
    bool looted = false;
    bool winter = false;
    bool storm = false;
    bool whiteman = false;
    int32_t natives = 0;
    int32_t tax = 0;
    int32_t wilderness = 0;
    int32_t ferocity = 0;
    int32_t efficiency = 0;
    int32_t negotiation = 0;
    int32_t tolerance = 0;
    int32_t maxNatives = 0;
    uint32_t religion = 0; // its keyword; 0 for none written
    bool operator==(const ProvinceSavedValues&) const = default;

    ProvinceSavedValues() = default;
    explicit ProvinceSavedValues(const CProvince& province)
        : id(province.GetNumber()), lootEnd(province.lootEndDate),
          nationalism(province.nationalismDate), looted(province.looted != 0),
          winter(province.winter != 0), storm(province.storm != 0),
          whiteman(province.whiteman != 0), natives(province.natives), tax(province.tax),
          wilderness(province.wilderness), ferocity(TruncateToInt(province.ferocity)),
          efficiency(TruncateToInt(province.efficiency)), negotiation(province.negotiation),
          tolerance(province.tolerance), maxNatives(province.maxNatives),
          religion(province.religion >= 0 && province.religion < kReligionCount
                       ? kReligionKeywords[static_cast<size_t>(province.religion)]
                       : 0) {}
};

// What an order's block is written from (CConstructionOrder::SaveEntries),
// its builder's tag as the tag source answers it: equal values give the
// same text.
struct ConstructionSavedValues {
    ObjectId id;
    int32_t kind = 0;
    int32_t province = 0;
    int32_t flags = 0;
    SavedDate start;
    SavedDate end;
    int32_t x = 0;
    int32_t y = 0;
    int32_t country = 0;
    const char* tag = nullptr;
    bool operator==(const ConstructionSavedValues&) const = default;

    ConstructionSavedValues() = default;
    explicit ConstructionSavedValues(const CConstructionOrder& order)
        : id(order.GetId()), kind(order.GetKind()), province(order.provinceId), flags(order.flags),
          start(order.startDate), end(order.endDate), x(order.GetPoint().x), y(order.GetPoint().y),
          country(order.country),
          tag(order.country > 0
                  ? ObjectIdTag(ObjectId(kCountryObjectType, static_cast<uint32_t>(order.country)))
                  : nullptr) {}
};

// The province's saved block.
void SaveProvince(CSaveWriter& out, const ProvinceSavedValues& values,
                  const CConstructionList& constructions) {
    out.Open();
    out.Field(KW_ID).Int(values.id);
    SaveDate(out.Field(KW_DATE), values.lootEnd.Date());
    SaveDate(out.Field(KW_NATIONALISM), values.nationalism.Date());
    out.Field(KW_LOOTED).Bool(values.looted);
    out.Field(KW_WINTER).Bool(values.winter);
    out.Field(KW_STORM).Bool(values.storm);
    out.Field(KW_WHITEMAN).Bool(values.whiteman);
    out.Field(KW_NATIVES).Int(values.natives);
    out.Field(KW_INCOME).Int(values.tax);
    out.Field(KW_WILDERNESS).Int(values.wilderness);
    out.Field(KW_TAX).Int(values.tax);
    out.Field(KW_FEROCITY).Int(values.ferocity);
    out.Field(KW_EFFICIENCY).Int(values.efficiency);
    out.Field(KW_NEGOTIATION).Int(values.negotiation);
    out.Field(KW_TOLERANCE).Int(values.tolerance);
    out.Field(KW_MAX).Int(values.maxNatives);
    if (values.religion != 0)
        out.Field(KW_RELIGION).Word(values.religion);
    // Each order's block in place, without a saved block of its own.
    for (uint32_t i = 0; i < constructions.GetCount(); ++i) {
        out.Field(KW_CONSTRUCTION).Open();
        constructions.GetOrder(i).SaveEntries(out);
        out.Close();
    }
    out.Close();
}

void SaveProvince(CSaveWriter& out, const CProvince& province) {
    SaveProvince(out, ProvinceSavedValues(province), province.GetConstructions());
}

} // namespace

CDataBlock* CProvince::Write() const {
    return SaveAsTree([this](CSaveWriter& out) { SaveProvince(out, *this); });
}

int32_t CProvince::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_RELIGION: {
            int32_t found = -1;
            for (int32_t i = 0; i < kReligionCount; ++i)
                if (value.code == kReligionKeywords[i])
                    found = i;
            if (found >= 0)
                religion = found;
            else
                in.ReportError("Unknown religion");
            break;
        }
        case KW_DATE:
        case KW_NATIONALISM:
            if (value.code == TOKEN_OPEN_BRACE)
                (in.key.code == KW_DATE ? lootEndDate : nationalismDate).Read(in);
            break;
        case KW_INCOME:
        case KW_TAX:
            tax = ReadFigure(value.text, kFigureLimit);
            break;
        case KW_NATIVES:
            natives = ReadFigure(value.text, kNativesLimit);
            break;
        case KW_WILDERNESS:
            wilderness = ReadFigure(value.text, kFigureLimit);
            break;
        case KW_NEGOTIATION:
            negotiation = ReadFigure(value.text, kFigureLimit);
            break;
        case KW_TOLERANCE:
            tolerance = ReadFigure(value.text, kFigureLimit);
            break;
        case KW_MAX:
            maxNatives = ReadFigure(value.text, kNativesLimit);
            break;
        case KW_FEROCITY:
            ferocity = static_cast<float>(TokenToInt(value.text));
            break;
        case KW_EFFICIENCY:
            efficiency = static_cast<float>(TokenToInt(value.text));
            break;
        case KW_WINTER:
            ReadFlag(in, winter);
            break;
        case KW_STORM:
            ReadFlag(in, storm);
            break;
        case KW_WHITEMAN:
            ReadFlag(in, whiteman);
            break;
        case KW_LOOTED:
            // The recovery waits for the looted-until date read before.
            if (ReadFlag(in, looted) && IsHost())
                PostEventAtAndSend(std::make_unique<COVSimpleEvent>(EVT_UNLOOT_PROVINCE, GetId()),
                                   lootEndDate);
            break;
        case KW_CONSTRUCTION:
            if (value.code == TOKEN_OPEN_BRACE) {
                auto order = std::make_unique<CConstructionOrder>();
                order->Read(in);
                m_constructions.AddOrder(std::move(order));
            }
            break;
        default:
            in.ReportError("Province : Unexpected field");
            return FIELD_ERROR;
        }
    }
}

// ---------------------------------------------------------------------------
// The provinces in scenarios and saved games

namespace {

// The "province" object after its "{": the first field "id" names the
// province, which reads the rest of the block. A first field that is not
// "id" (FIELD_ERROR), an id that is no number or no province
// (FIELD_BLOCK_END, reported) pass over the block.
int32_t ReadProvinceObject(CFieldReader& in) {
    int32_t answer = FIELD_BLOCK_END;
    if (!ReadOpeningField(in, KW_ID, "id HAS to be first in province", FIELD_ERROR, answer))
        return answer;
    if (in.value.code != TOKEN_NUMBER) {
        SkipRestOfBlock(in);
        return FIELD_BLOCK_END;
    }
    int32_t id = TokenToInt(in.value.text);
    if (id < 0 || id > kLastProvinceId) {
        in.ReportError("illegal province id");
        SkipRestOfBlock(in);
        return FIELD_BLOCK_END;
    }
    GetProvince(id)->Read(in);
    return FIELD_BLOCK_END;
}

// The file goes on after every province block, whatever its reader answered.
int32_t ReadProvinceAndGoOn(CFieldReader& in) {
    ReadProvinceObject(in);
    return FIELD_BLOCK_END;
}

// The object text of a province written last, with the values it was
// written from, its orders' included. Most provinces keep their values from
// month to month (the world-state hash writes them every month), and so do
// the orders of one building something: the text is written again only
// when they changed.
struct KeptProvinceText {
    ProvinceSavedValues values;
    std::vector<ConstructionSavedValues> orders;
    std::string text;
    bool kept = false;
    // The joined run (JoinedProvinceTexts) holds the text as it is, where
    // it holds the province.
    bool inRun = false;
};

std::string_view ProvinceText(CSaveTextWriter& writer, const ProvinceSavedValues& values,
                              const CConstructionList& constructions) {
    writer.Begin(KW_PROVINCE);
    SaveProvince(writer, values, constructions);
    return writer.Text();
}

// The kept texts of the provinces written, one after the other, each after
// the blank line that separates objects, in one string: handed over whole,
// read in order, instead of a copy of each province's text from where it
// lies. A province's text changed since the run took it is changed in
// place while the provinces written and the lengths of their texts stay;
// otherwise the run is joined anew, the unchanged texts taken from the run
// before.
struct JoinedProvinces {
    std::string text;
    std::vector<int32_t> ids;   // the provinces, in order
    std::vector<size_t> starts; // where each one's text starts in `text`
};

std::string_view JoinedProvinceTexts(const std::vector<std::pair<int32_t, bool>>& written,
                                     const std::vector<KeptProvinceText>& kept) {
    static JoinedProvinces joined;
    static JoinedProvinces fresh;
    const auto textOf = [&kept](int32_t id) -> const std::string& {
        return kept[static_cast<size_t>(id)].text;
    };
    const auto lengthAt = [](const JoinedProvinces& run, size_t k) {
        const size_t end = k + 1 < run.starts.size() ? run.starts[k + 1] - 2 : run.text.size();
        return end - run.starts[k];
    };
    bool inPlace = written.size() == joined.ids.size();
    for (size_t k = 0; inPlace && k < written.size(); ++k)
        inPlace = written[k].first == joined.ids[k] &&
                  (!written[k].second || textOf(written[k].first).size() == lengthAt(joined, k));
    if (inPlace) {
        for (size_t k = 0; k < written.size(); ++k)
            if (written[k].second) {
                const std::string& text = textOf(written[k].first);
                std::memcpy(joined.text.data() + joined.starts[k], text.data(), text.size());
            }
    } else {
        // An unchanged province stood in the run before with the same text.
        fresh.text.clear();
        fresh.ids.clear();
        fresh.starts.clear();
        size_t before = 0;
        for (const auto& [id, changed] : written) {
            while (before < joined.ids.size() && joined.ids[before] < id)
                ++before;
            const bool stood = !changed && before < joined.ids.size() && joined.ids[before] == id;
            const std::string_view text =
                stood ? std::string_view(joined.text)
                            .substr(joined.starts[before], lengthAt(joined, before))
                      : std::string_view(textOf(id));
            fresh.text.append("\n\n");
            fresh.ids.push_back(id);
            fresh.starts.push_back(fresh.text.size());
            fresh.text.append(text);
        }
        std::swap(joined, fresh);
    }
#ifndef NDEBUG
    // A debug build joins the kept texts afresh: the run must be them.
    std::string whole;
    for (const auto& province : written)
        whole.append("\n\n").append(textOf(province.first));
    if (whole != joined.text) {
        std::fprintf(stderr, "the joined texts of the provinces went stale\n");
        std::abort();
    }
#endif
    return joined.text;
}

// The provinces with state to save, in id order.
void WriteProvinceObjects(CGameFileOutput& out) {
    if (out.BuildsTrees()) {
        for (int32_t id = 0; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (province->HasSaveState() &&
                !out.Stream([province](CSaveWriter& writer) { SaveProvince(writer, *province); }))
                return;
        }
        return;
    }
    static std::vector<KeptProvinceText> kept(kLastProvinceId + 1);
    static CSaveTextWriter writer;
    static std::vector<ConstructionSavedValues> orders;
    // The provinces written, in order, and whether each one's text changed
    // since the joined run took it.
    static std::vector<std::pair<int32_t, bool>> written;
    written.clear();
    for (int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province->HasSaveState())
            continue;
        const ProvinceSavedValues values(*province);
        const CConstructionList& constructions = province->GetConstructions();
        orders.clear();
        for (uint32_t i = 0; i < constructions.GetCount(); ++i)
            orders.emplace_back(constructions.GetOrder(i));
        KeptProvinceText& entry = kept[static_cast<size_t>(id)];
        const bool same = entry.kept && entry.values == values && entry.orders == orders;
        if (same) {
#ifndef NDEBUG
            // A debug build writes the block afresh as well: the kept text
            // must be what it writes.
            if (ProvinceText(writer, values, constructions) != entry.text) {
                std::fprintf(stderr, "the kept text of province %d went stale\n", id);
                std::abort();
            }
#endif
        } else {
            entry.text = ProvinceText(writer, values, constructions);
            entry.values = values;
            entry.orders = orders;
            entry.kept = true;
            entry.inRun = false;
        }
        written.emplace_back(id, !entry.inRun);
    }
    if (!out.JoinsTexts()) {
        for (const auto& province : written)
            if (!out.WriteText(kept[static_cast<size_t>(province.first)].text))
                return;
        return;
    }
    const std::string_view run = JoinedProvinceTexts(written, kept);
    for (const auto& province : written)
        kept[static_cast<size_t>(province.first)].inRun = true;
    out.WriteJoinedTexts(run);
}

const bool g_gameFileRegistered = [] {
    RegisterGameFileObject(
        KW_PROVINCE, {&ReadProvinceAndGoOn, &WriteProvinceObjects, GameFileValue::QuietBlock});
    return true;
}();

} // namespace

void CProvince::AddNeighbour(const ProvinceNeighbour& link) {
    const int32_t at =
        neighbourCount < 0 ? 0 : std::min<int32_t>(neighbourCount, GetNeighbourTotal());
    neighbours.insert(neighbours.begin() + at, link);
    neighbourCount = at + 1;
    SetNeighbour(at, link);
}

void CProvince::SetNeighbour(int32_t index, const ProvinceNeighbour& link) {
    if (index < 0 || index >= GetNeighbourTotal())
        return;
    neighbours[static_cast<size_t>(index)] = link;
    const CProvince* other = GetProvince(link.id);
    if (other && terrain < kFirstSeaProvinceType && other->terrain == kFirstSeaProvinceType)
        coastal = 1;
    if (other && area == kSeaArea && other->terrain < kFirstSeaProvinceType)
        coastalSeaZone = 1;
    if (link.kind == kProvinceLinkStrait)
        hasStrait = 1;
}

bool CProvince::IsNeighbour(int32_t id) const {
    const int32_t count = std::min<int32_t>(neighbourCount, GetNeighbourTotal());
    for (int32_t i = 0; i < count; ++i)
        if (neighbours[static_cast<size_t>(i)].id == id)
            return true;
    return false;
}

void CProvince::ClearNeighbours() {
    neighbours.clear();
    neighbourCount = 0;
    hasStrait = coastal = coastalSeaZone = 0;
}
