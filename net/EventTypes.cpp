/*
 * Expands the one event list of the header into a table indexed by type id, and answers questions
 * about a type (name, layout, payload size, local only) from it. CreateEventCopy follows the same
 * table: the source's type id gives the row, the row's layout gives the class, and that class is
 * built from the source. The rest builds messages in their layout classes. Each constructor hands
 * the payload size, type and receiver to COVEvent first, and only then writes fields into the
 * payload at the offsets the header declares. The table is constant, so the lookups share no
 * changing state and can be called in any order.
 */
#include "net/EventTypes.h"

#include <algorithm>
#include <string>

namespace {

// The list's id argument is dropped here, so a row's place in the list is its index. Lookups are
// right only while the place equals the id, which the assertions below enforce. The layout
// argument is a bare enumerator name, completed here with EventLayout.
constexpr std::array<EventTypeInfo, EVENT_TYPE_COUNT> kEventTypes = {{
#define ORV_EVENT_INFO(name, id, text, layout, size, localOnly)                                    \
    {text, EventLayout::layout, size, localOnly},
    ORV_EVENT_TYPES(ORV_EVENT_INFO)
#undef ORV_EVENT_INFO
}};

// The list's ids run from 0 in steps of one, so the enum and the table agree.
constexpr uint32_t kListedIds[] = {
#define ORV_EVENT_ID(name, id, text, layout, size, localOnly) id,
    ORV_EVENT_TYPES(ORV_EVENT_ID)
#undef ORV_EVENT_ID
};
// A std::array with too few initialisers still compiles and leaves its last rows zeroed. Counting
// the listed ids separately turns a missing row into a compile error.
static_assert(std::size(kListedIds) == EVENT_TYPE_COUNT);
// Finds gaps, duplicates and swapped rows: with the ids 0, 1, 3 the check fails at i = 2, where 3
// is found. The count is asserted first, so the loop stays within kListedIds.
constexpr bool IdsCountUp() {
    for (uint32_t i = 0; i < EVENT_TYPE_COUNT; ++i)
        if (kListedIds[i] != i)
            return false;
    return true;
}
static_assert(IdsCountUp());

// The type half of the ids that CountryAt builds; the payload itself carries only the country's
// number.
constexpr uint32_t kCountryIdType = 3;

} // namespace

const std::array<EventTypeInfo, EVENT_TYPE_COUNT>& GetEventTypeTable() {
    return kEventTypes;
}

// The pointer leads into the constant table: it stays valid for the whole run and must not be
// freed. The id is unsigned, so one comparison covers the whole range: 317 gives the last row, 318
// gives null.
const EventTypeInfo* GetEventTypeInfo(uint32_t type) {
    return type < EVENT_TYPE_COUNT ? &kEventTypes[type] : nullptr;
}

// Names are for display and cannot serve as keys, since some types share one: 27, 28 and 29 all
// answer "_COVEVT_COMBAT_REMOVE_UNIT_".
std::string GetEventTypeName(uint32_t type) {
    const EventTypeInfo* info = GetEventTypeInfo(type);
    // Both tests are needed: info is null for an id past the table, and name is null for a listed
    // id without a name, such as 4. Building a std::string from a null pointer is undefined.
    if (info && info->name)
        return info->name;
    return "Uknown event " + std::to_string(type);
}

std::string GetEventTypeName(const COVEvent& event) {
    return GetEventTypeName(event.GetType());
}

// The strings are literals, so the caller never frees them. The switch has no default, which lets
// a compiler warn when a new layout lacks a case; the return after it covers values outside the
// enum.
const char* GetEventLayoutClassName(EventLayout layout) {
    switch (layout) {
    case EventLayout::LocalOnly:
        return "";
    case EventLayout::Data:
        return "COVDataEvent";
    case EventLayout::Simple:
        return "COVSimpleEvent";
    case EventLayout::Province:
        return "COVProvinceEvent";
    case EventLayout::Pause:
        return "COVPauseEvent";
    case EventLayout::TimerDate:
        return "COVTimerDateEvent";
    case EventLayout::Timer:
        return "COVTimerEvent";
    case EventLayout::Annexation:
        return "COVAnnexationEvent";
    case EventLayout::Construction:
        return "COVConstructionEvent";
    case EventLayout::SendDate:
        return "COVSendDateEvent";
    case EventLayout::Fortress:
        return "COVFortressEvent";
    case EventLayout::WarPact:
        return "COVWarPactEvent";
    case EventLayout::Alliance:
        return "COVAllianceEvent";
    case EventLayout::Peace:
        return "COVPeaceEvent";
    case EventLayout::Combat:
        return "COVCombatEvent";
    case EventLayout::MergeWar:
        return "COVMergeWarEvent";
    case EventLayout::Improvement:
        return "COVImprovementEvent";
    case EventLayout::CreateAlliance:
        return "COVCreateAllianceEvent";
    case EventLayout::War:
        return "COVWarEvent";
    case EventLayout::Loan:
        // The one class whose name lacks the "COV" prefix; the text matches the class as declared.
        return "CLoanEvent";
    case EventLayout::Colonist:
        return "COVColonistEvent";
    case EventLayout::Merchant:
        return "COVMerchantEvent";
    case EventLayout::CreateArmyOnFleet:
        return "COVCreateArmyOnFleetEvent";
    case EventLayout::Fleet:
        return "COVFleetEvent";
    case EventLayout::Army:
        return "COVArmyEvent";
    case EventLayout::CreateMonarch:
        return "COVCreateMonarchEvent";
    case EventLayout::CreateLeader:
        return "COVCreateLeaderEvent";
    case EventLayout::Scenario:
        return "COVScenarioEvent";
    case EventLayout::Chat:
        return "COVChatEvent";
    case EventLayout::UnitMovePath:
        return "COVUnitMovePathEvent";
    case EventLayout::ProvinceBattle:
        return "COVProvinceBattleEvent";
    case EventLayout::CreateCountry:
        return "COVCreateCountryEvent";
    }
    return "";
}

// A new variable-size layout must be added here by hand: nothing ties this list to the enum, and
// the compiler will not notice an omission.
bool IsVariableLayout(EventLayout layout) {
    return layout == EventLayout::Chat || layout == EventLayout::UnitMovePath ||
           layout == EventLayout::ProvinceBattle || layout == EventLayout::CreateCountry;
}

// False also comes back for an id past the table, so it does not prove that the type exists or may
// be sent.
bool IsLocalOnlyEvent(uint32_t type) {
    const EventTypeInfo* info = GetEventTypeInfo(type);
    return info && info->localOnly;
}

// Zero has two meanings: an id past the table, and a local-only type such as 13, whose row holds
// 0. For a variable layout the result is just the base, for example 30 for a chat line of any
// length.
uint16_t GetEventPayloadSize(uint32_t type) {
    const EventTypeInfo* info = GetEventTypeInfo(type);
    return info ? info->payloadSize : 0;
}

namespace {

// The argument is a plain COVEvent, so T's explicit constructor from COVEvent is chosen, not T's
// own copy constructor. Each class used here must offer that constructor publicly.
template <class T> std::unique_ptr<COVEvent> CopyAs(const COVEvent& source) {
    return std::make_unique<T>(source);
}

} // namespace

// The class is chosen by the type id alone, not by the class the source object has. A
// COVFacilityEvent or COVPeaceOfferEvent has no layout value of its own, so its copy comes back in
// the class its type's row names. The caller owns the result and must test it for null.
std::unique_ptr<COVEvent> CreateEventCopy(const COVEvent& source) {
    const EventTypeInfo* info = GetEventTypeInfo(source.GetType());
    if (!info || info->localOnly)
        return nullptr;
    switch (info->layout) {
    // The table marks each row of this layout as local only, so the test above has already
    // returned; the case keeps the switch complete.
    case EventLayout::LocalOnly:
        return nullptr;
    case EventLayout::Data:
        return CopyAs<COVDataEvent>(source);
    case EventLayout::Simple:
        return CopyAs<COVSimpleEvent>(source);
    case EventLayout::Province:
        return CopyAs<COVProvinceEvent>(source);
    case EventLayout::Pause:
        return CopyAs<COVPauseEvent>(source);
    case EventLayout::TimerDate:
        return CopyAs<COVTimerDateEvent>(source);
    case EventLayout::Timer:
        return CopyAs<COVTimerEvent>(source);
    case EventLayout::Annexation:
        return CopyAs<COVAnnexationEvent>(source);
    case EventLayout::Construction:
        return CopyAs<COVConstructionEvent>(source);
    case EventLayout::SendDate:
        return CopyAs<COVSendDateEvent>(source);
    case EventLayout::Fortress:
        return CopyAs<COVFortressEvent>(source);
    case EventLayout::WarPact:
        return CopyAs<COVWarPactEvent>(source);
    case EventLayout::Alliance:
        return CopyAs<COVAllianceEvent>(source);
    case EventLayout::Peace:
        return CopyAs<COVPeaceEvent>(source);
    case EventLayout::Combat:
        return CopyAs<COVCombatEvent>(source);
    case EventLayout::MergeWar:
        return CopyAs<COVMergeWarEvent>(source);
    case EventLayout::Improvement:
        return CopyAs<COVImprovementEvent>(source);
    case EventLayout::CreateAlliance:
        return CopyAs<COVCreateAllianceEvent>(source);
    case EventLayout::War:
        return CopyAs<COVWarEvent>(source);
    case EventLayout::Loan:
        return CopyAs<CLoanEvent>(source);
    case EventLayout::Colonist:
        return CopyAs<COVColonistEvent>(source);
    case EventLayout::Merchant:
        return CopyAs<COVMerchantEvent>(source);
    case EventLayout::CreateArmyOnFleet:
        return CopyAs<COVCreateArmyOnFleetEvent>(source);
    case EventLayout::Fleet:
        return CopyAs<COVFleetEvent>(source);
    case EventLayout::Army:
        return CopyAs<COVArmyEvent>(source);
    case EventLayout::CreateMonarch:
        return CopyAs<COVCreateMonarchEvent>(source);
    case EventLayout::CreateLeader:
        return CopyAs<COVCreateLeaderEvent>(source);
    case EventLayout::Scenario:
        return CopyAs<COVScenarioEvent>(source);
    case EventLayout::Chat:
        return CopyAs<COVChatEvent>(source);
    case EventLayout::UnitMovePath:
        return CopyAs<COVUnitMovePathEvent>(source);
    case EventLayout::ProvinceBattle:
        return CopyAs<COVProvinceBattleEvent>(source);
    case EventLayout::CreateCountry:
        return CopyAs<COVCreateCountryEvent>(source);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Layout classes

namespace {

// Reads the payload at the time of the call, so an extra id follows later changes of the field. A
// stored 7 becomes ObjectId(3, 7).
ObjectId CountryAt(const COVEvent& event, const PayloadField<uint32_t>& field) {
    return ObjectId(kCountryIdType, event.Payload().Get(field));
}

// N is deduced from both the field and the values, so a list of the wrong length does not compile.
// Element i goes to field[i]: for five words starting at +20 the last one lands at +36.
template <class T, size_t N>
void PutValues(COVEventData& data, const PayloadArray<T, N>& field,
               const std::array<T, N>& values) {
    for (size_t i = 0; i < N; ++i)
        data.Set(field[i], values[i]);
}

} // namespace

// The only constructor here that takes its size from the table, because one class serves many
// sizes: 24 bytes for EVT_PLAYER_REMOVE, 16412 for EVT_SAVE_CHUNK. An id past the table or a
// local-only type would give a payload of size 0.
COVDataEvent::COVDataEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(GetEventPayloadSize(type), type, receiver) {}

// Like the other fixed layouts below, this uses the class's kSize and does not check the type
// against the table. The caller must pass a type whose row names this layout, since the receiving
// side picks the class by type.
COVProvinceEvent::COVProvinceEvent(uint32_t type, const ObjectId& receiver, uint32_t province)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kProvince, province);
}

COVPauseEvent::COVPauseEvent(uint32_t type, const ObjectId& receiver, uint32_t value)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kValue, value);
}

COVTimerDateEvent::COVTimerDateEvent(uint32_t type, const ObjectId& receiver, uint32_t count)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kCount, count);
}

COVTimerEvent::COVTimerEvent(uint32_t type, const ObjectId& receiver, const CDate& date)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kDate, date);
}

// Both countries are plain numbers, so exchanging them compiles; the first one becomes the extra
// id.
COVAnnexationEvent::COVAnnexationEvent(uint32_t type, const ObjectId& receiver, uint32_t country,
                                       uint32_t other)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kCountry, country);
    Payload().Set(kOther, other);
}

ObjectId COVAnnexationEvent::GetExtraId() const {
    return CountryAt(*this, kCountry);
}

COVConstructionEvent::COVConstructionEvent(uint32_t type, const ObjectId& receiver,
                                           const ObjectId& order, uint32_t province)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kOrder, order);
    Payload().Set(kProvince, province);
}

COVSendDateEvent::COVSendDateEvent(uint32_t type, const ObjectId& receiver, uint32_t value,
                                   const CDate& date)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kValue, value);
    Payload().Set(kDate, date);
}

COVFortressEvent::COVFortressEvent(uint32_t type, const ObjectId& receiver, uint32_t province,
                                   uint32_t worksType, uint32_t worksNumber, uint32_t country)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kProvince, province);
    Payload().Set(kWorksType, worksType);
    Payload().Set(kWorksNumber, worksNumber);
    Payload().Set(kCountry, country);
}

// Writes no fields. The builder fills them in afterwards, and GetExtraId is meaningful only once
// kCountry is set.
COVWarPactEvent::COVWarPactEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

ObjectId COVWarPactEvent::GetExtraId() const {
    return CountryAt(*this, kCountry);
}

COVAllianceEvent::COVAllianceEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

// Uses the country at +32, not the one named kCountry at +20, so a builder must fill both.
ObjectId COVAllianceEvent::GetExtraId() const {
    return CountryAt(*this, kExtraCountry);
}

// The two country numbers stand on either side of the offer's id: other at +20, the offer at +24,
// country at +32. Only the last feeds GetExtraId.
COVPeaceEvent::COVPeaceEvent(uint32_t type, const ObjectId& receiver, uint32_t other,
                             const ObjectId& offer, uint32_t country)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kOther, other);
    Payload().Set(kOffer, offer);
    Payload().Set(kCountry, country);
}

ObjectId COVPeaceEvent::GetExtraId() const {
    return CountryAt(*this, kCountry);
}

COVCombatEvent::COVCombatEvent(uint32_t type, const ObjectId& receiver, uint32_t combatType,
                               const ObjectId& combat, const CDate& date)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kCombatType, combatType);
    Payload().Set(kCombat, combat);
    Payload().Set(kDate, date);
}

COVMergeWarEvent::COVMergeWarEvent(uint32_t type, const ObjectId& receiver,
                                   const std::array<uint32_t, 5>& values)
    : COVEvent(kSize, type, receiver) {
    PutValues(Payload(), kValues, values);
}

// The values are matched by position and share one type, so a wrong order compiles and simply
// lands in the wrong fields.
COVImprovementEvent::COVImprovementEvent(uint32_t type, const ObjectId& receiver,
                                         const std::array<uint32_t, 5>& values)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kProvince, values[0]);
    Payload().Set(kKind, values[1]);
    Payload().Set(kImprovementType, values[2]);
    Payload().Set(kImprovementNumber, values[3]);
    Payload().Set(kCountry, values[4]);
}

// The words at +20 and +36 belong to no declared field and are not written here; the date
// therefore starts at +40, not right after the country.
COVCreateAllianceEvent::COVCreateAllianceEvent(uint32_t type, const ObjectId& receiver,
                                               uint32_t allianceType, uint32_t allianceNumber,
                                               uint32_t country, const CDate& date, uint32_t kind)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kAllianceType, allianceType);
    Payload().Set(kAllianceNumber, allianceNumber);
    Payload().Set(kCountry, country);
    Payload().Set(kDate, date);
    Payload().Set(kKind, kind);
}

COVWarEvent::COVWarEvent(uint32_t type, const ObjectId& receiver,
                         const std::array<uint32_t, 8>& values)
    : COVEvent(kSize, type, receiver) {
    // The loop takes values 0 to 5, which fill +20 to +43; the country and the other country
    // follow as values 6 and 7. Those two indexes are fixed, so they must change along with the
    // length of kAlliances.
    for (size_t i = 0; i < kAlliances.kCount; ++i)
        Payload().Set(kAlliances[i], values[i]);
    Payload().Set(kCountry, values[6]);
    Payload().Set(kOther, values[7]);
}

ObjectId COVWarEvent::GetExtraId() const {
    return CountryAt(*this, kCountry);
}

// kLoan at +20 is not a parameter and is left unwritten; a message that names an existing loan
// needs it set after construction.
CLoanEvent::CLoanEvent(uint32_t type, const ObjectId& receiver, const ObjectId& lender,
                       uint32_t amount, uint32_t interest, const CDate& date, uint32_t borrower)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kLender, lender);
    Payload().Set(kAmount, amount);
    Payload().Set(kInterest, interest);
    Payload().Set(kDate, date);
    Payload().Set(kBorrower, borrower);
}

// The parameters run country, then province, while the payload holds the province first (+20) and
// the country at +44. Both are uint32_t, so a swap goes unnoticed by the compiler. The arrival
// date is not written here.
COVColonistEvent::COVColonistEvent(uint32_t type, const ObjectId& receiver, uint32_t country,
                                   uint32_t province, uint32_t success, uint32_t value)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kCountry, country);
    Payload().Set(kProvince, province);
    Payload().Set(kSuccess, success);
    Payload().Set(kValue, value);
}

// Leaves kEndDate and kFacility unwritten for the sender to set before the message goes out.
COVFacilityEvent::COVFacilityEvent(uint32_t type, const ObjectId& receiver, uint32_t province,
                                   uint32_t kind, uint32_t cost, uint32_t country)
    : COVEvent(kSize, type, receiver) {
    Payload().Set(kProvince, province);
    Payload().Set(kKind, kind);
    Payload().Set(kCost, cost);
    Payload().Set(kCountry, country);
}

COVMerchantEvent::COVMerchantEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

// The nine words start at +44 and end exactly at the payload's 80 bytes.
COVCreateArmyOnFleetEvent::COVCreateArmyOnFleetEvent(uint32_t type, const ObjectId& receiver,
                                                     const std::array<uint32_t, 9>& values)
    : COVEvent(kSize, type, receiver) {
    PutValues(Payload(), kValues, values);
}

// Only the size, type and receiver are set; the unit head, the ship counts and the leader are left
// to the builder. COVArmyEvent works the same way with its own counts.
COVFleetEvent::COVFleetEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

COVArmyEvent::COVArmyEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

COVCreateMonarchEvent::COVCreateMonarchEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

COVPeaceOfferEvent::COVPeaceOfferEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

COVCreateLeaderEvent::COVCreateLeaderEvent(uint32_t type, const ObjectId& receiver)
    : COVEvent(kSize, type, receiver) {}

// Type and receiver are fixed, so this message goes to the broadcast id. The name has a fixed
// field of 128 bytes from +24 to +151, which keeps the size and digest at constant offsets however
// long the name is.
COVScenarioEvent::COVScenarioEvent(uint32_t startValue, std::string_view fileName,
                                   uint32_t fileSize, uint32_t digest)
    : COVEvent(kSize, EVT_APPMSG_SCENARIO, g_broadcastId) {
    Payload().Set(kStartValue, startValue);
    Payload().Set(kFileName, fileName);
    Payload().Set(kFileSize, fileSize);
    Payload().Set(kDigest, digest);
}

// The payload size must be known before the body runs, so the cut length is worked out in the
// initialiser and again below; the two must stay the same expression. For "Hello" the payload is
// 36 bytes, the length field holds 6 and the text fills +26 to +31, which leaves four bytes after
// it.
COVChatEvent::COVChatEvent(std::string_view text, uint32_t sender, const ObjectId& receiver)
    : COVEvent(SizeFor(std::min(text.size(), kMaxTextLength)), EVT_APPMSG_CHATSTRING, receiver) {
    const size_t length = std::min(text.size(), kMaxTextLength) + 1;
    Payload().Set(kSender, sender);
    // The cast loses nothing: the longest text is 65502 characters, so the length with its zero is
    // at most 65503.
    Payload().Set(kLength, static_cast<uint16_t>(length));
    // The full text is passed, and the field narrowed to length bytes is what bounds the write.
    Payload().Set(kText.WithSize(length), text);
}

std::string COVChatEvent::GetText() const {
    // The length field may claim more than arrived: read what is there.
    const COVEventData& payload = Payload();
    // Must come before the subtraction: the sizes are unsigned, so a payload ending ahead of the
    // text's offset would wrap to a huge count. With 30 bytes present and a claimed length of 100,
    // there is 4 and at most 4 bytes are read.
    if (!payload.Holds(kLength) || !payload.Holds(kText))
        return std::string();
    const size_t there = payload.Size() - kText.offset;
    return payload.Get(kText.WithSize(std::min<size_t>(payload.Get(kLength), there)));
}

// Size and count come from the same cut, so the stored count always fits the payload, as CountFits
// expects. Three steps give 44 bytes with the steps at +32 to +37; the most is 32747 steps, which
// also fits the 16-bit count.
COVUnitMovePathEvent::COVUnitMovePathEvent(const ObjectId& receiver, uint8_t value,
                                           const std::vector<uint16_t>& provinces)
    : COVEvent(SizeFor(std::min(provinces.size(), kMaxSteps)), EVT_UNITMOVEPATH, receiver) {
    const size_t count = std::min(provinces.size(), kMaxSteps);
    Payload().Set(kValue, value);
    Payload().Set(kCount, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        Payload().Set(kSteps[i], provinces[i]);
}

// The same id for each path message, whichever unit is the receiver.
ObjectId COVUnitMovePathEvent::GetExtraId() const {
    return g_unitServerId;
}

// Two entries give 46 bytes, with the entries at +32 and +36; the most is 16373 entries.
// kFirstValue and kSecondValue are not written here, so a COVCreateCountryEvent still needs its
// kCountry and kReleaser set after construction.
COVCountedEvent::COVCountedEvent(uint32_t type, const ObjectId& receiver,
                                 const std::vector<uint32_t>& entries)
    : COVEvent(SizeFor(std::min(entries.size(), kMaxEntries)), type, receiver) {
    const size_t count = std::min(entries.size(), kMaxEntries);
    Payload().Set(kCount, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        Payload().Set(kEntries[i], entries[i]);
}
