/*
 * Keeps the timed building orders of each province and shows them as map symbols with progress
 * bars. An order enters a list either from a saved block through Read or through
 * ScheduleExpireConstruction; both ways post an expiry event that names the order by its id, the
 * key by which FindOrder and RemoveOrder look it up. Symbol, bar offset and hover text all follow
 * from the order's kind, and the bar's fill from today's date between its two dates. The lists
 * share one bit table, refreshed after each change, so that a caller can step over province
 * records without orders.
 */
#include "world/Construction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/ScenarioHeader.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/MapModes.h"
#include "world/Province.h"

namespace {

// By province record, one bit each: its construction list holds an order.
constexpr size_t kHeldWords = (kProvinceRecords + 63) / 64;
std::array<uint64_t, kHeldWords> g_recordHoldsOrders{};

// Bounds of a symbol's point as read: far beyond any map.
constexpr int32_t kPointLimit = 1000000;

// A kind's text key and the bar's offset from the order's point (the
// vertical one is added to half the symbol's height).
struct KindRow {
    int32_t kind;
    const char* textKey;
    int32_t barX;
    int32_t barY;
};

// The two fleet kinds, 7 and 13, share a text but not a bar offset. A kind without a row here
// still works: its bar gets no offset and its hover text has no kind name.
constexpr KindRow kKindRows[] = {
    {CONSTRUCTION_FORTRESS, "CONSTRUCTIONFORT", 3, -18},
    {CONSTRUCTION_ARMY, "CONSTRUCTIONARMY", 1, -25},
    {CONSTRUCTION_NAVY, "CONSTRUCTIONNAVY", 1, -10},
    {CONSTRUCTION_TRADING_POST, "CONSTRUCTIONTP", 4, -10},
    {CONSTRUCTION_COLONY, "CONSTRUCTIONCOLONY", 4, -16},
    {CONSTRUCTION_MANUFACTORY, "CONSTRUCTIONMAN", -3, -12},
    {CONSTRUCTION_SHIPYARD, "CONSTRUCTIONSHIPYARD", 1, -21},
    {CONSTRUCTION_NAVY_IN_SHIPYARD, "CONSTRUCTIONNAVY", 1, -21},
    {CONSTRUCTION_BARRACK, "CONSTRUCTIONBARRACK", 1, -25},
    {CONSTRUCTION_IMPROVEMENT, "CONSTRUCTIONIMPROVEMENT", 0, -16},
};

const KindRow* FindKindRow(int32_t kind) {
    for (const KindRow& row : kKindRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Without a game timer a default date stands in, so orders can be made and asked for their
// progress before the timer exists.
CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

SpriteKey BuildKey(int32_t kind) {
    return SpriteKey{kSpriteKindBuild, kSpriteCultureNone, kind, kSpriteDirectionNone,
                     kSpriteLevelNone};
}

// The country a "tag" value names: a tag, a number or a country's id block;
// 0 when none.
int32_t CountryOfValue(CFieldReader& in, int32_t& nested) {
    const Token& value = in.value;
    int32_t number = 0;
    if (value.code == TOKEN_OPEN_BRACE) {
        // The id block is read up to its end even if it names something other than a country, so
        // that the reader stands at the next field. Its result goes back through nested, which
        // lets the caller notice a file ending inside it.
        ObjectId id;
        nested = id.Read(in);
        if (id.type == kCountryObjectType)
            number = static_cast<int32_t>(id.number);
    } else if (value.code == TOKEN_NUMBER)
        number = TokenToInt(value.text);
    else if (g_scenarioHeaderHooks.findCountryByTag)
        number = g_scenarioHeaderHooks.findCountryByTag(value.text);
    // Saved numbers are held below kCountrySlots; zero, negative and too large ones all become 0,
    // which means no country.
    return number > 0 && number < static_cast<int32_t>(kCountrySlots) ? number : 0;
}

// Posts the order's expiry, addressed to its province, for the date on this
// machine.
void PostExpiry(const ObjectId& order, int32_t provinceId, const CDate& date) {
    // The province's id is passed twice, once as the typed address and once as a plain number. The
    // order is given by id and not by pointer, since it may have left its list before the date
    // comes.
    PostEventAt(std::make_unique<COVConstructionEvent>(
                    EVT_EXPIRE_CONSTRUCTION,
                    ObjectId(kProvinceIdType, static_cast<uint32_t>(provinceId)), order,
                    static_cast<uint32_t>(provinceId)),
                date);
}

} // namespace

// CConstructionOrder -----------------------------------------------------------------

CConstructionOrder::CConstructionOrder() : m_symbol(BuildKey(kSpriteActionNone)) {}

// The start date is taken at this moment, so progress counts from here. The order has no id and no
// place yet; AddOrder gives it both before anyone else sees it.
CConstructionOrder::CConstructionOrder(int32_t kind, int32_t flagsValue, const CDate& end,
                                       int32_t province, int32_t builder)
    : flags(flagsValue), startDate(Today()), endDate(end), country(builder), provinceId(province),
      m_symbol(BuildKey(kind)) {}

// The id and the point are gathered in locals and applied only after the closing brace. Place
// needs the kind to find the bar's offset, and the keys may come in any order relative to
// "action". A read that ends early therefore leaves the order without id and place.
int32_t CConstructionOrder::Read(CFieldReader& in) {
    ObjectId id;
    MapPoint point;
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_ERROR)
            continue; // a key without "=": reported, the next field follows
        if (result == FIELD_END_OF_FILE)
            return result;
        if (result == FIELD_BLOCK_END)
            break;
        const Token& value = in.value;
        const bool block = value.code == TOKEN_OPEN_BRACE;
        // Starts as a normal block end, so that fields with a plain value pass the end-of-file
        // test after the switch.
        int32_t nested = FIELD_BLOCK_END;
        switch (in.key.code) {
        case KW_ID:
            if (block)
                nested = id.Read(in);
            break;
        case KW_ACTION:
            m_symbol.SetAction(TokenToInt(value.text));
            break;
        case KW_PROVINCE:
            provinceId = TokenToInt(value.text);
            break;
        case KW_FLAGS:
            flags = TokenToInt(value.text);
            break;
        case KW_STARTDATE:
            if (block)
                nested = startDate.Read(in);
            break;
        case KW_ENDDATE:
            if (block)
                nested = endDate.Read(in);
            // The expiry is posted with the id and province read so far, so both keys must stand
            // before "enddate" in the block, as SaveEntries writes them. A date cut off by the end
            // of the file posts nothing.
            if (nested != FIELD_END_OF_FILE)
                PostExpiry(id, provinceId, endDate);
            break;
        // The symbol's bar is placed at an offset from the point and hit-tested
        // around it: a damaged file's point is held where that stays in range.
        case KW_X:
            point.x = TokenToIntInRange(value.text, -kPointLimit, kPointLimit);
            break;
        case KW_Y:
            point.y = TokenToIntInRange(value.text, -kPointLimit, kPointLimit);
            break;
        case KW_TAG:
            country = CountryOfValue(in, nested);
            break;
        default:
            in.ReportError("construction: Unexpected field");
            // With a nested block two levels are open: this call leaves the inner one and the next
            // leaves the construction block. A plain value needs only the second call.
            if (block)
                SkipRestOfBlock(in); // the nested block
            SkipRestOfBlock(in);
            return FIELD_ERROR;
        }
        if (nested == FIELD_END_OF_FILE)
            return nested;
    }
    // An id from the file must be kept, because the expiry already posted names the order by it.
    if (id.IsNull()) {
        SetId(NewSharedObjectId());
    } else {
        NoteSharedObjectId(id);
        SetId(id);
    }
    Place(point.x, point.y);
    return FIELD_BLOCK_END;
}

// The order's entries are streamed when the block is written.
CDataBlock* CConstructionOrder::Write() const {
    // The lambda holds a bare pointer to this order, so the order must outlive the block, and what
    // is written is its state at that later moment.
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

// The bar's place and fill are not saved: Place works out the first again on reading, and
// UpdateBar the second.
void CConstructionOrder::SaveEntries(CSaveWriter& out) const {
    out.Field(KW_ID).Open();
    out.Field(KW_TYPE).Int(GetId().type);
    out.Field(KW_ID).Int(static_cast<int32_t>(GetId().number));
    out.Close();
    out.Field(KW_ACTION).Int(GetKind());
    out.Field(KW_PROVINCE).Int(provinceId);
    out.Field(KW_FLAGS).Int(flags);
    SaveDate(out.Field(KW_STARTDATE), startDate);
    SaveDate(out.Field(KW_ENDDATE), endDate);
    out.Field(KW_X).Int(GetPoint().x);
    out.Field(KW_Y).Int(GetPoint().y);
    // A country by its tag; none as 0.
    if (country > 0)
        out.Field(KW_TAG).Id(ObjectId(kCountryObjectType, static_cast<uint32_t>(country)));
    else
        out.Field(KW_TAG).Int(0);
}

void CConstructionOrder::Place(int32_t x, int32_t y) {
    m_symbol.PlaceAt(x, y);
    m_symbol.Show();
    const KindRow* row = FindKindRow(GetKind());
    CMapSprite* sprite = m_symbol.GetSprite();
    const int32_t halfHeight = sprite ? sprite->GetSprite().GetHeight() / 2 : 0;
    // The bar hangs from the point by half the sprite's height plus the kind's offset. A fortress
    // at (310, 150) with a sprite 40 high gets its bar at (313, 152), from 310 + 3 and 150 + 20 -
    // 18. Without a sprite the half height counts as 0.
    barPosition = {x + (row ? row->barX : 0), y + halfHeight + (row ? row->barY : 0)};
}

bool CConstructionOrder::HitTest(int32_t x, int32_t y) const {
    // The right and lower edges are exclusive: a bar at (313, 152) takes x from 313 to 332 and y
    // from 152 to 155.
    if (x >= barPosition.x && x < barPosition.x + kBarWidth && y >= barPosition.y &&
        y < barPosition.y + kBarHeight)
        return true;
    CMapSprite* sprite = m_symbol.GetSprite();
    return sprite && sprite->HitTest(x, y);
}

std::string CConstructionOrder::GetHoverText(int32_t x, int32_t y) const {
    return HitTest(x, y) ? GetHoverText() : std::string();
}

std::string CConstructionOrder::GetHoverText() const {
    const KindRow* row = FindKindRow(GetKind());
    std::string text = row ? g_textDatabase.GetText(row->textKey) : "";
    const CDate today = Today();
    int32_t months = 0;
    // The division drops the part of a month, so an order with less than a full month left shows
    // the same text as one that is due. The date test keeps a past end date from giving a negative
    // count.
    if (endDate.IsAfter(today))
        months =
            (endDate.GetDayCount() - today.GetDayCount()) / static_cast<int32_t>(kDaysPerMonth);
    if (months > 0)
        text += FormatDataText(g_textDatabase.GetText("CONSTRUCTIONREMAIN"), {months});
    else
        text += g_textDatabase.GetText("CONSTRUCTIONREMAIN2");
    return text;
}

int32_t CConstructionOrder::ComputeProgress() const {
    return ProgressOn(Today().GetDayCount());
}

int32_t CConstructionOrder::ProgressOn(int32_t today) const {
    const int64_t start = startDate.GetDayCount();
    const int64_t span = int64_t{endDate.GetDayCount()} - start;
    // An order due the day it was made is complete.
    if (span <= 0)
        return 100;
    // Worked in 64 bits so that the product with 100 cannot overflow. From day 1000 to day 1360,
    // day 1090 gives 90 * 100 / 360 = 25. A day before the start gives a negative value, which the
    // clamp turns into 0.
    const int64_t percent = (int64_t{today} - start) * 100 / span;
    return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

void CConstructionOrder::UpdateBar(int32_t today) {
    const int32_t percent = ProgressOn(today);
    // Since progress starts at -1, outside the range of ProgressOn, the first call sets the fill
    // even at 0 percent.
    if (percent != progress) {
        barFill = percent;
        progress = percent;
    }
}

int CConstructionOrder::HandleMessage(COVEvent& event) {
    if (event.GetType() == EVT_TIMER_TICK_LOOP)
        UpdateBar(Today().GetDayCount());
    // The answer is the symbol's alone: a tick that only moved the bar does not count as handled
    // on that account.
    return m_symbol.HandleEvent(event);
}

void CConstructionOrder::Draw(int32_t param) {
    m_symbol.Draw(param);
}

// CConstructionList ------------------------------------------------------------------

CConstructionOrder* CConstructionList::AddOrder(int32_t kind, int32_t x, int32_t y, int32_t flags,
                                                const CDate& endDate, int32_t provinceId,
                                                int32_t country) {
    auto order = std::make_unique<CConstructionOrder>(kind, flags, endDate, provinceId, country);
    // Every machine places the order on its own handling of the same
    // message: the id is one that all of them make alike.
    order->SetId(NewSharedObjectId());
    order->Place(x, y);
    // Taken before the move below empties the unique_ptr. The pointer stays good as long as the
    // list owns the order, because a growing vector moves its unique_ptrs and not the orders.
    CConstructionOrder* made = order.get();
    const bool above = kind == CONSTRUCTION_NAVY || kind == CONSTRUCTION_SHIPYARD ||
                       kind == CONSTRUCTION_NAVY_IN_SHIPYARD;
    // Draw goes from head to tail, so later entries cover earlier ones. Armies A and then B stand
    // as B, A; a fleet added next goes behind them and is drawn over both.
    m_orders.insert(above ? m_orders.end() : m_orders.begin(), std::move(order));
    NoteHeld();
    return made;
}

void CConstructionList::AddOrder(std::unique_ptr<CConstructionOrder> order) {
    if (order)
        m_orders.push_back(std::move(order));
    NoteHeld();
}

CConstructionOrder* CConstructionList::FindOrder(const ObjectId& id) const {
    for (const auto& order : m_orders)
        if (order->GetId() == id)
            return order.get();
    return nullptr;
}

// Ownership passes to the caller, and dropping the result destroys the order. The slot is erased
// before NoteHeld runs, so taking out the last order also clears the record's bit.
std::unique_ptr<CConstructionOrder> CConstructionList::RemoveOrder(const ObjectId& id) {
    for (auto it = m_orders.begin(); it != m_orders.end(); ++it)
        if ((*it)->GetId() == id) {
            std::unique_ptr<CConstructionOrder> order = std::move(*it);
            m_orders.erase(it);
            NoteHeld();
            return order;
        }
    return nullptr;
}

CConstructionList::~CConstructionList() {
    // The orders must go first: NoteHeld looks at the list, and the bit table outlives it.
    // Otherwise the record would still be marked as holding orders.
    m_orders.clear();
    NoteHeld();
}

void CConstructionList::Clear() {
    m_orders.clear();
    NoteHeld();
}

// Each method that adds or removes orders has to end with this call, or the scan by
// NextRecordHoldingOrders misses the record or visits it in vain. Record 130 is bit 2 of word 2. A
// list with record -1 stays out of the table.
void CConstructionList::NoteHeld() {
    if (m_record < 0 || m_record >= kProvinceRecords)
        return;
    const size_t record = static_cast<size_t>(m_record);
    const uint64_t bit = uint64_t{1} << (record % 64);
    if (m_orders.empty())
        g_recordHoldsOrders[record / 64] &= ~bit;
    else
        g_recordHoldsOrders[record / 64] |= bit;
}

bool ProvinceRecordHoldsOrders(int32_t record) {
    return record >= 0 && record < kProvinceRecords &&
           ((g_recordHoldsOrders[static_cast<size_t>(record) / 64] >> (record % 64)) & 1u) != 0;
}

// The start index itself is included, so a caller walking all records goes on from the answer plus
// one. A negative start counts as 0.
int32_t NextRecordHoldingOrders(int32_t from) {
    if (from < 0)
        from = 0;
    if (from >= kProvinceRecords)
        return kProvinceRecords;
    size_t word = static_cast<size_t>(from) / 64;
    // The mask drops the records before the start in its first word: from 70, word 1 is shifted by
    // 6 and records 64 to 69 are ignored. Later words are taken whole.
    uint64_t bits = g_recordHoldsOrders[word] & (~uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++word == kHeldWords)
            return kProvinceRecords;
        bits = g_recordHoldsOrders[word];
    }
    // The lowest set bit is the nearest record: bit 9 in word 1 gives 73. The loop above ensures
    // that at least one bit is set.
    return static_cast<int32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
}

void CConstructionList::Draw(int32_t param) {
    for (const auto& order : m_orders)
        if ((static_cast<uint32_t>(order->flags) & g_mapModeFlags) != 0)
            order->Draw(param);
}

void CConstructionList::Broadcast(COVEvent& event) {
    // The loop walks the vector itself, so handling a message must not add orders to this list or
    // remove them from it.
    for (const auto& order : m_orders)
        order->HandleMessage(event);
}

void CConstructionList::UpdateBars([[maybe_unused]] COVEvent& event) {
    if (m_orders.empty())
        return;
    const int32_t today = Today().GetDayCount();
    for (const auto& order : m_orders) {
        order->UpdateBar(today);
#ifndef NDEBUG
        // Release builds skip the symbols here, which is right only while none of them reacts to
        // this tick. This check stops a debug build as soon as that no longer holds.
        if (order->GetSymbol().HandleEvent(event) != EVENT_NOT_HANDLED) {
            std::fprintf(stderr, "UpdateBars: a symbol took the game loop's tick\n");
            std::abort();
        }
#endif
    }
}

bool CConstructionList::HasColonyOrder() const {
    return std::any_of(m_orders.begin(), m_orders.end(), [](const auto& order) {
        return order->GetKind() == CONSTRUCTION_TRADING_POST ||
               order->GetKind() == CONSTRUCTION_COLONY;
    });
}

std::string CConstructionList::GetHoverText(int32_t x, int32_t y) const {
    for (const auto& order : m_orders)
        if (std::string text = order->GetHoverText(x, y); !text.empty())
            return text;
    return {};
}

CConstructionOrder* ScheduleExpireConstruction(uint32_t country, uint32_t kind, uint32_t province,
                                               const CDate& endDate, int32_t flags) {
    // The id is tested before the lookup, so GetProvince is asked only for ids in range.
    CProvince* record = province >= kFirstProvinceId && province <= kLastProvinceId
                            ? GetProvince(province)
                            : nullptr;
    if (!record)
        return nullptr;
    // Kinds 7 and 13 also hide the port's symbol until the expiry, once the
    // port carries that flag.
    CConstructionOrder* order = record->GetConstructions().AddOrder(
        static_cast<int32_t>(kind), record->symbolPosition.x, record->symbolPosition.y, flags,
        endDate, static_cast<int32_t>(province), static_cast<int32_t>(country));
    // Must follow AddOrder, which gives the order the id that the event carries.
    PostExpiry(order->GetId(), static_cast<int32_t>(province), endDate);
    return order;
}
