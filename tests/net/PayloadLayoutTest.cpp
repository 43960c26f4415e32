// The payload layouts as declared: every field within its payload and
// apart from the others, the sizes those of the type table, values coming
// back through the declarations and through the wire form; and the wire
// image of the layouts no sender test pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/Date.h"
#include "engine/ObjectId.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/NetEvent.h"
#include "net/PayloadRoles.h"

namespace {

// One declared payload layout with what the tests compare it to. The helpers below fill it by
// position, so the order of the members matters, and the two flags stay false unless a caller sets
// them.
struct Layout {
    std::string name;
    // The payload size its builder makes; for a variable layout its size
    // with no entries.
    size_t size = 0;
    // A view of the kFields member of the declaring class, not a copy, so copying a Layout leaves
    // the field list shared. Code that needs to reorder the fields has to copy them first.
    std::span<const PayloadFieldInfo> fields;
    // The types built with it.
    std::vector<uint32_t> types;
    // Built larger than its type's table size: a payload from a peer is only
    // sure to hold the table's size.
    bool largerThanItsType = false;
    // Marks the head that the other payloads start with. It belongs to no single type, so its
    // types list is empty, its fields may lie below EVENT_HEAD_SIZE, and code that takes
    // types.front() has to test this flag first.
    bool isHead = false;
};

// Finds the types by scanning the type table, so a type newly given this layout joins the tests
// without a change here. Local-only types are collected too; the size test skips them itself.
std::vector<uint32_t> TypesOfClass(EventLayout layout) {
    std::vector<uint32_t> types;
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
        if (GetEventTypeInfo(type)->layout == layout)
            types.push_back(type);
    return types;
}

// For classes of fixed size. The size comes from the class and the types from the table, so the
// size test compares two independent sources.
template <class T> Layout OfClass(const char* name, EventLayout layout) {
    return {name, T::kSize, T::kFields, TypesOfClass(layout)};
}

// For classes whose payload grows with its entries. Several table layouts can share one class, as
// ProvinceBattle and CreateCountry share COVCountedEvent, so the types of each are joined into one
// list.
template <class T> Layout OfVariableClass(const char* name, std::vector<EventLayout> layouts) {
    Layout result{name, T::kBaseSize, T::kFields, {}};
    for (EventLayout layout : layouts)
        for (uint32_t type : TypesOfClass(layout))
            result.types.push_back(type);
    return result;
}

// For plain data payloads, which name their types themselves and have no size of their own. The
// size is the table's for the first type in kTypes, so the size test shows that the remaining
// types agree with that first one. kTypes must not be empty.
template <class T> Layout OfData(const char* name) {
    return {name, GetEventPayloadSize(T::kTypes[0]), T::kFields,
            std::vector<uint32_t>(std::begin(T::kTypes), std::end(T::kTypes))};
}

// Builds the list that the tests of this suite walk through. A payload declaration that is not
// entered here is not checked, and a role given to one of its fields fails the role test as
// undeclared. The list is built anew on each call, with a table scan for the class layouts.
std::vector<Layout> AllLayouts() {
    std::vector<Layout> layouts = {
        OfClass<COVProvinceEvent>("COVProvinceEvent", EventLayout::Province),
        OfClass<COVPauseEvent>("COVPauseEvent", EventLayout::Pause),
        OfClass<COVTimerDateEvent>("COVTimerDateEvent", EventLayout::TimerDate),
        OfClass<COVTimerEvent>("COVTimerEvent", EventLayout::Timer),
        OfClass<COVAnnexationEvent>("COVAnnexationEvent", EventLayout::Annexation),
        OfClass<COVConstructionEvent>("COVConstructionEvent", EventLayout::Construction),
        OfClass<COVSendDateEvent>("COVSendDateEvent", EventLayout::SendDate),
        OfClass<COVFortressEvent>("COVFortressEvent", EventLayout::Fortress),
        OfClass<COVWarPactEvent>("COVWarPactEvent", EventLayout::WarPact),
        OfClass<COVAllianceEvent>("COVAllianceEvent", EventLayout::Alliance),
        OfClass<COVPeaceEvent>("COVPeaceEvent", EventLayout::Peace),
        OfClass<COVCombatEvent>("COVCombatEvent", EventLayout::Combat),
        OfClass<COVMergeWarEvent>("COVMergeWarEvent", EventLayout::MergeWar),
        OfClass<COVImprovementEvent>("COVImprovementEvent", EventLayout::Improvement),
        OfClass<COVCreateAllianceEvent>("COVCreateAllianceEvent", EventLayout::CreateAlliance),
        OfClass<COVWarEvent>("COVWarEvent", EventLayout::War),
        OfClass<CLoanEvent>("CLoanEvent", EventLayout::Loan),
        OfClass<COVColonistEvent>("COVColonistEvent", EventLayout::Colonist),
        OfClass<COVMerchantEvent>("COVMerchantEvent", EventLayout::Merchant),
        OfClass<COVCreateArmyOnFleetEvent>("COVCreateArmyOnFleetEvent",
                                           EventLayout::CreateArmyOnFleet),
        OfClass<COVFleetEvent>("COVFleetEvent", EventLayout::Fleet),
        OfClass<COVArmyEvent>("COVArmyEvent", EventLayout::Army),
        OfClass<COVCreateMonarchEvent>("COVCreateMonarchEvent", EventLayout::CreateMonarch),
        OfClass<COVCreateLeaderEvent>("COVCreateLeaderEvent", EventLayout::CreateLeader),
        OfClass<COVScenarioEvent>("COVScenarioEvent", EventLayout::Scenario),
        OfVariableClass<COVChatEvent>("COVChatEvent", {EventLayout::Chat}),
        OfVariableClass<COVUnitMovePathEvent>("COVUnitMovePathEvent", {EventLayout::UnitMovePath}),
        OfVariableClass<COVCountedEvent>("COVCountedEvent",
                                         {EventLayout::ProvinceBattle, EventLayout::CreateCountry}),
        OfData<PlayerDataPayload>("PlayerDataPayload"),
        OfData<SaveHeaderPayload>("SaveHeaderPayload"),
        OfData<SaveChunkPayload>("SaveChunkPayload"),
        OfData<CombatResultPayload>("CombatResultPayload"),
        OfData<CombatRetreatPayload>("CombatRetreatPayload"),
        OfData<SiegeResultPayload>("SiegeResultPayload"),
        OfData<CreateFortressUnitPayload>("CreateFortressUnitPayload"),
        OfData<VictorySettingsPayload>("VictorySettingsPayload"),
        OfData<PlayerRemovePayload>("PlayerRemovePayload"),
        OfData<CountryChoicePayload>("CountryChoicePayload"),
        OfData<GameOptionsPayload>("GameOptionsPayload"),
        OfData<BootupReadyPayload>("BootupReadyPayload"),
        OfData<PlayerStartPayload>("PlayerStartPayload"),
        OfData<MonthHashPayload>("MonthHashPayload"),
        OfData<LeaderArrivalPayload>("LeaderArrivalPayload"),
        OfData<MonarchActivationPayload>("MonarchActivationPayload"),
        OfData<MoveStepPayload>("MoveStepPayload"),
        OfData<UnitMovePayload>("UnitMovePayload"),
        OfData<KillPayload>("KillPayload"),
        OfData<UnitFinishPayload>("UnitFinishPayload"),
        OfData<UnitRequestPayload>("UnitRequestPayload"),
        OfData<MergeRequestPayload>("MergeRequestPayload"),
        OfData<UnitTransferRequestPayload>("UnitTransferRequestPayload"),
        OfData<ActivateLeaderPayload>("ActivateLeaderPayload"),
        OfData<ReplacementLeaderPayload>("ReplacementLeaderPayload"),
        OfData<NewLeaderRequestPayload>("NewLeaderRequestPayload"),
        OfData<ReplacementMonarchPayload>("ReplacementMonarchPayload"),
        OfData<CasusBelliPayload>("CasusBelliPayload"),
        OfData<BoostInvestmentPayload>("BoostInvestmentPayload"),
        OfData<MoneyPayload>("MoneyPayload"),
        OfData<MinisterPayload>("MinisterPayload"),
        OfData<BaseVictoryPointsPayload>("BaseVictoryPointsPayload"),
        OfData<GiftPayload>("GiftPayload"),
        OfData<PairPayload>("PairPayload"),
        OfData<MaintenancePayload>("MaintenancePayload"),
        OfData<HonorAlliancePayload>("HonorAlliancePayload"),
        OfData<ExplorationPayload>("ExplorationPayload"),
        OfData<LoseTradeLevelPayload>("LoseTradeLevelPayload"),
        OfData<RelationRequestPayload>("RelationRequestPayload"),
        OfData<InvestmentChangePayload>("InvestmentChangePayload"),
        OfData<InvestmentSharesPayload>("InvestmentSharesPayload"),
        OfData<RenameObjectPayload>("RenameObjectPayload"),
        OfData<UnitTransferPayload>("UnitTransferPayload"),
        OfData<LeaderTransferPayload>("LeaderTransferPayload"),
        OfData<TolerancePayload>("TolerancePayload"),
        OfData<WhitePeacePayload>("WhitePeacePayload"),
        OfData<PacifyNativePayload>("PacifyNativePayload"),
        OfData<StartEventPayload>("StartEventPayload"),
        OfData<SeparatePeaceRequestPayload>("SeparatePeaceRequestPayload"),
        OfData<SplitWarPayload>("SplitWarPayload"),
        OfData<CityStatePayload>("CityStatePayload"),
        OfData<MonarchValuesPayload>("MonarchValuesPayload"),
        OfData<SwitchAllegiancePayload>("SwitchAllegiancePayload"),
        OfData<UnitLossesPayload>("UnitLossesPayload"),
        OfData<UnitSizeLossesPayload>("UnitSizeLossesPayload"),
        OfData<ProvinceAmountPayload>("ProvinceAmountPayload"),
        OfData<ProvinceValuePayload>("ProvinceValuePayload"),
        OfData<InflationPayload>("InflationPayload"),
        OfData<ChangeModifierPayload>("ChangeModifierPayload"),
        OfData<TradeRefusalPayload>("TradeRefusalPayload"),
        OfData<SetMaintenancePayload>("SetMaintenancePayload"),
        OfData<SetTolerancePayload>("SetTolerancePayload"),
        OfData<ExecRelationPayload>("ExecRelationPayload"),
        OfData<TrackInvestmentPayload>("TrackInvestmentPayload"),
        OfData<MonarchNamePayload>("MonarchNamePayload"),
        OfData<CreateCotPayload>("CreateCotPayload"),
        OfData<ExecuteEventPayload>("ExecuteEventPayload"),
        OfData<MissionPayload>("MissionPayload"),
        OfData<MissionActivatedPayload>("MissionActivatedPayload"),
        OfData<RequestMissionPayload>("RequestMissionPayload"),
        OfData<MissionTakenPayload>("MissionTakenPayload"),
        OfData<ChangeReligionPayload>("ChangeReligionPayload"),
        OfData<CancelConstructionPayload>("CancelConstructionPayload"),
        OfData<UnitMoveCancelPayload>("UnitMoveCancelPayload"),
        OfData<MoveDestinationPayload>("MoveDestinationPayload"),
        OfData<UnitMoralePayload>("UnitMoralePayload"),
        OfData<GotoFriendlyPayload>("GotoFriendlyPayload"),
        OfData<SetEventFlagPayload>("SetEventFlagPayload"),
        OfData<GameEndPayload>("GameEndPayload"),
        OfData<GameWinnerPayload>("GameWinnerPayload"),
        // Local only: no table size to agree with.
        {"COVTickAnimationsEvent",
         COVTickAnimationsEvent::kSize,
         COVTickAnimationsEvent::kFields,
         {EVT_TICK_ANIMATIONS}},
        {"CInputEvent", CInputEvent::kSize, CInputEvent::kFields, {EVT_MOUSELBDOWN, EVT_KEYUP}},
    };
    // Built as a named variable because its flag has to be set after the positional
    // initialisation.
    Layout facility{"COVFacilityEvent",
                    COVFacilityEvent::kSize,
                    COVFacilityEvent::kFields,
                    {EVT_REQ_BUILD_FACILITY}};
    // The flag changes two tests: the size test then expects the table's size to be smaller than
    // the layout, and the role test does not accept this layout as the declaration of a field.
    facility.largerThanItsType = true;
    Layout offer{"COVPeaceOfferEvent",
                 COVPeaceOfferEvent::kSize,
                 COVPeaceOfferEvent::kFields,
                 {EVT_REQ_CREATE_PEACE_OFFER}};
    offer.largerThanItsType = true;
    // The name matters here: it does not end in "Payload", so the size test lets these types also
    // be declared by another layout. Their table sizes must still equal that of
    // EVT_COMBAT_REMOVE_UNIT.
    layouts.push_back({"CombatUnitFields", GetEventPayloadSize(EVT_COMBAT_REMOVE_UNIT),
                       CombatUnitFields::kFields,
                       std::vector<uint32_t>(std::begin(CombatUnitFields::kTypes),
                                             std::end(CombatUnitFields::kTypes))});
    // The empty type list goes with isHead; the size test fails if one is set without the other.
    Layout head{"EventHead", EventHead::kSize, EventHead::kFields, {}};
    head.isHead = true;
    layouts.push_back(facility);
    layouts.push_back(offer);
    layouts.push_back(head);
    return layouts;
}

TEST(PayloadLayoutTest, EveryFieldLiesWithinItsPayloadAfterTheHeadAndApartFromTheOthers) {
    for (const Layout& layout : AllLayouts()) {
        SCOPED_TRACE(layout.name);
        // A copy, because the fields are sorted below and the layout's view is read-only.
        std::vector<PayloadFieldInfo> fields(layout.fields.begin(), layout.fields.end());
        ASSERT_FALSE(fields.empty());
        std::set<std::string> names;
        // These checks look at one field at a time and do not depend on the order of declaration;
        // the overlap check further down needs the sorted order.
        for (const PayloadFieldInfo& field : fields) {
            SCOPED_TRACE(field.name);
            EXPECT_TRUE(names.insert(field.name).second) << "named twice";
            // The head's own fields start below this limit, so the check would fail for them.
            if (!layout.isHead) {
                EXPECT_GE(field.offset, EVENT_HEAD_SIZE);
            }
            // For a variable layout this is the size with no entries, so even its list has to
            // start within the smallest payload.
            EXPECT_LE(field.offset + field.Width(), layout.size);
        }
        // Once sorted by offset, comparing neighbours is enough: if each field ends no later than
        // the next one starts, no two fields further apart can overlap. Declarations may therefore
        // list their fields in whatever order they like.
        std::sort(fields.begin(), fields.end(),
                  [](const auto& a, const auto& b) { return a.offset < b.offset; });
        // The last field is left out because nothing follows it, so it is the one place where a
        // run of open length (count 0) may stand.
        for (size_t i = 0; i + 1 < fields.size(); ++i) {
            // A run whose length another field gives lasts to the end.
            EXPECT_NE(fields[i].count, 0u)
                << fields[i].name << " is followed by " << fields[i + 1].name;
            // Touching is allowed: a two-byte field at offset 24 ends at 26, and a neighbour that
            // starts at 26 passes, while one at 25 fails.
            EXPECT_LE(fields[i].offset + fields[i].Width(), fields[i + 1].offset)
                << fields[i].name << " overlaps " << fields[i + 1].name;
        }
    }
}

TEST(PayloadLayoutTest, SizesAreThoseOfTheTypeTable) {
    // Remembers which plain data layout claimed a type first, across the whole list of layouts, so
    // that a second claim can name the earlier one.
    std::map<uint32_t, std::string> dataLayoutOf;
    for (const Layout& layout : AllLayouts()) {
        SCOPED_TRACE(layout.name);
        // Works in both directions. A class layout that no type in the table uses ends up with an
        // empty list and fails here instead of passing unchecked.
        EXPECT_EQ(layout.isHead, layout.types.empty());
        for (uint32_t type : layout.types) {
            SCOPED_TRACE(type);
            const EventTypeInfo& info = *GetEventTypeInfo(type);
            // Such types do not travel, so no size has to be agreed with a peer.
            if (info.localOnly)
                continue;
            // Strictly smaller: if the table's size ever reached the layout's size, the flag would
            // be out of date and this check would fail.
            if (layout.largerThanItsType) {
                // The fields up to the table's size are the ones the
                // receiving class knows.
                EXPECT_LT(info.payloadSize, layout.size);
                continue;
            }
            // For a variable layout, layout.size is the size with no entries, and the table has to
            // hold that same smallest size.
            EXPECT_EQ(info.payloadSize, layout.size);
            // The name decides what is checked: layouts ending in "Payload" must belong to types
            // the table marks as Data. Class layouts end in "Event" and skip this part, so
            // renaming a declaration changes its checks.
            if (layout.name.ends_with("Payload")) {
                EXPECT_EQ(info.layout, EventLayout::Data);
                // One type, one declaration.
                const auto [it, added] = dataLayoutOf.emplace(type, layout.name);
                // emplace leaves an existing entry alone, so on a clash "it" still points at the
                // layout that declared the type first.
                EXPECT_TRUE(added) << "also declared by " << it->second;
            }
        }
    }
}

// One value per element of a field, distinct across the layout.
class Filler {
public:
    // Writes the next value into element k of the field and answers it as text.
    std::string Write(COVEventData& data, const PayloadFieldInfo& field, size_t k) {
        // Counts up before use, so the first value comes from 1 and differs from a zeroed payload.
        // The counter runs on across fields and elements, which keeps the values of a layout
        // apart.
        ++m_n;
        // Elements lie back to back: element 2 of a run of 32-bit values at offset 32 is at 32 + 2
        // * 4 = 40. Text is written as a whole and does not use this position.
        const size_t at = field.offset + k * PayloadWidth(field.type);
        const auto n = static_cast<uint32_t>(m_n);
        switch (field.type) {
        case PayloadType::U8:
            data.Set(PayloadField<uint8_t>{field.name, at}, static_cast<uint8_t>(n));
            break;
        case PayloadType::U16:
            // The added 0x0100 puts something in the high byte, so a field stored too narrow shows
            // up: the first value is 0x0101, or 257, and would come back as 1 from a single byte.
            data.Set(PayloadField<uint16_t>{field.name, at}, static_cast<uint16_t>(0x0100 + n));
            break;
        case PayloadType::U32:
            data.Set(PayloadField<uint32_t>{field.name, at}, 0x01020300u + n);
            break;
        case PayloadType::I32:
            // Negative values show whether the sign survives; the first is -1001, the second
            // -2001.
            data.Set(PayloadField<int32_t>{field.name, at}, -1000 * static_cast<int32_t>(n) - 1);
            break;
        case PayloadType::F32:
            // A small whole number plus a quarter is exact in binary, so its text form is the same
            // after a round trip.
            data.Set(PayloadField<float>{field.name, at}, static_cast<float>(n) + 0.25f);
            break;
        case PayloadType::Id:
            // Both halves of the id change with n, and the type needs two bytes and the number
            // four. The first id reads back as "513:268435457".
            data.Set(PayloadField<ObjectId>{field.name, at},
                     ObjectId(static_cast<uint16_t>(0x0200 + n), 0x10000000u + n));
            break;
        case PayloadType::Date:
            // The day stays within 1 to 28, so the date exists in whichever month it falls. Day
            // and month repeat, and the year keeps the dates apart: n = 1 gives 2.2.1493 and n =
            // 28 gives 1.5.1520.
            data.Set(PayloadField<CDate>{field.name, at},
                     CDate(static_cast<int>(n % 28 + 1), static_cast<int>(n % 12 + 1),
                           static_cast<int>(1492 + n)));
            break;
        case PayloadType::Text:
            // Fills the field up to its last byte, which is left for the closing zero, so an
            // overlap anywhere in the text is noticed. An open text of six bytes takes five
            // letters, "bbbbb" for n = 1.
            data.Set(Text(field),
                     std::string(Text(field).size - 1, static_cast<char>('a' + n % 26)));
            break;
        }
        // The expected text is read back from the payload straight after the write, not worked out
        // from the value. Later comparisons therefore show that nothing changed since, and the
        // test's check for distinct values covers values that were cut down to the same thing.
        return Read(data, field, k);
    }

    // Turns an element into text so that values of different types fit into one list and can be
    // compared in one step. Position and width follow the same rule as in Write; the two must
    // change together.
    static std::string Read(const COVEventData& data, const PayloadFieldInfo& field, size_t k) {
        const size_t at = field.offset + k * PayloadWidth(field.type);
        switch (field.type) {
        case PayloadType::U8:
            return std::to_string(data.Get(PayloadField<uint8_t>{field.name, at}));
        case PayloadType::U16:
            return std::to_string(data.Get(PayloadField<uint16_t>{field.name, at}));
        case PayloadType::U32:
            return std::to_string(data.Get(PayloadField<uint32_t>{field.name, at}));
        case PayloadType::I32:
            return std::to_string(data.Get(PayloadField<int32_t>{field.name, at}));
        case PayloadType::F32:
            return std::to_string(data.Get(PayloadField<float>{field.name, at}));
        case PayloadType::Id: {
            // The colon keeps the two numbers apart: without it, type 1 with number 23 and type 12
            // with number 3 would read the same.
            const ObjectId id = data.Get(PayloadField<ObjectId>{field.name, at});
            return std::to_string(id.type) + ":" + std::to_string(id.number);
        }
        case PayloadType::Date: {
            const CDate date = data.Get(PayloadField<CDate>{field.name, at});
            return std::to_string(date.day) + "." + std::to_string(date.month) + "." +
                   std::to_string(date.year);
        }
        case PayloadType::Text:
            return data.Get(Text(field));
        }
        // Reached when a field type has no case above. An empty text from two such elements would
        // fail the check for distinct values.
        return "";
    }

    // A text field as a whole; one of open length gets six bytes.
    static PayloadText Text(const PayloadFieldInfo& field) {
        // For text, the count is the size in bytes with the closing zero included, and 0 stands
        // for open length.
        return {field.name, field.offset, field.count ? field.count : 6};
    }
    // Elements written of a field: a run of open length gets three.
    static size_t Elements(const PayloadFieldInfo& field) {
        // Text is set and read in one call, so its count must not be taken as a number of
        // elements.
        if (field.type == PayloadType::Text)
            return 1;
        return field.count ? field.count : 3;
    }
    // Where the bytes written for a field stop, by the same rules as Write. An open run of 32-bit
    // values at offset 32 ends at 32 + 3 * 4 = 44, past a payload of 38 bytes, so the payload has
    // to be made larger before it is filled.
    static size_t End(const PayloadFieldInfo& field) {
        if (field.type == PayloadType::Text)
            return field.offset + Text(field).size;
        return field.offset + Elements(field) * PayloadWidth(field.type);
    }

private:
    // Values written so far. Use a new Filler for each layout: the one-byte values and the letters
    // of texts repeat when the count gets high.
    int m_n = 0;
};

TEST(PayloadLayoutTest, ValuesComeBackThroughTheDeclarationsAndTheWireForm) {
    for (const Layout& layout : AllLayouts()) {
        SCOPED_TRACE(layout.name);
        size_t size = layout.size;
        // Grows the payload for the made-up entries of open runs; without this, writing them would
        // go past a payload of the smallest size.
        for (const PayloadFieldInfo& field : layout.fields)
            size = std::max(size, Filler::End(field));
        auto payload = std::make_unique<COVEventData>(size);
        // The head has no type to take, as its list is empty; its fields, the type id among them,
        // are filled like ordinary values below.
        if (!layout.isHead)
            payload->SetTypeId(layout.types.front());

        // All fields first, then all read back: a field written over by
        // another does not come back.
        Filler filler;
        // Filled in the order of fields and elements that readAll uses as well, so that both lists
        // match position by position.
        std::vector<std::string> written;
        for (const PayloadFieldInfo& field : layout.fields)
            for (size_t k = 0; k < Filler::Elements(field); ++k)
                written.push_back(filler.Write(*payload, field, k));
        // Takes the payload as an argument because it runs twice, on the payload as written and on
        // the one rebuilt from the block.
        const auto readAll = [&layout](const COVEventData& data) {
            std::vector<std::string> values;
            for (const PayloadFieldInfo& field : layout.fields)
                for (size_t k = 0; k < Filler::Elements(field); ++k)
                    values.push_back(Filler::Read(data, field, k));
            return values;
        };
        EXPECT_EQ(readAll(*payload), written);
        // Shows that the comparison above could tell the values apart. One-byte values are n cut
        // to a byte, so two such elements written 256 apart would give the same text and fail
        // here.
        EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), written.size());

        // The event takes the payload over, and the local pointer is empty from here on.
        const COVEvent event(std::move(payload));
        const std::vector<uint8_t> block = COVNetEvent(event).GetBlock();
        // FromBlock is used and not ReceiveEvent, which refuses local-only types and drops
        // payloads whose count runs past their end. The list holds local-only layouts, and the
        // filled-in counts are arbitrary numbers.
        const std::unique_ptr<COVNetEvent> arrived =
            COVNetEvent::FromBlock(block.data(), block.size());
        // Stops the test before the null pointer would be used in the lines below.
        ASSERT_NE(arrived, nullptr);
        // The size has to come from the length field, not from the block, which is padded to a
        // multiple of 4: a payload of 30 bytes travels in a block of 36, with 32 in the length
        // field.
        EXPECT_EQ(arrived->GetPayloadSize(), size);
        EXPECT_EQ(readAll(arrived->Payload()), written);
    }
}

TEST(PayloadLayoutTest, HoldsAnswersWithoutTouchingThePayload) {
    COVProvinceEvent event(EVT_SET_IN_PROVINCE, ObjectId(4712, 1), 7);
    const COVEventData& data = event.Payload();
    const size_t end = data.Size();
    EXPECT_TRUE(data.Holds(COVProvinceEvent::kProvince));
    // The last position where four bytes still fit: the range ends exactly at the payload's end.
    EXPECT_TRUE(data.Holds(end - 4, 4));
    // Starts inside, but two of its four bytes lie outside.
    EXPECT_FALSE(data.Holds(end - 2, 4));
    // Starts beyond the end. Offsets are unsigned, so a check that subtracts the offset from the
    // size without comparing them first would wrap round to a huge number and answer true.
    EXPECT_FALSE(data.Holds(end + 400, 4));
    // An id takes eight bytes, four for the type and four for the number, so only its first half
    // would fit here.
    EXPECT_FALSE(data.Holds(PayloadField<ObjectId>{"id", end - 4}));
    // A run of open length holds while it starts within the payload.
    EXPECT_TRUE(data.Holds(PayloadArray<uint16_t>{"run", end}));
    // One past the end is refused even with no entries, while a run starting exactly at the end
    // counts as an empty list.
    EXPECT_FALSE(data.Holds(PayloadArray<uint16_t>{"run", end + 1}));
}

// ---------------------------------------------------------------------------
// The wire image of the layouts that no sender test pins byte by byte.

using Bytes = std::vector<uint8_t>;

// An expected payload: zero, with the type and receiver of the head.
struct Image {
    // Writes the head by hand, low byte first, without the payload classes under test. Only the
    // low 16 bits of the type are written, which is enough for the ids of the table. Bytes 4 to 11
    // stay zero, so an event that sets something there does not match.
    Image(size_t size, uint32_t type, const ObjectId& receiver) : bytes(size, 0) {
        Put(0, {static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8), 0, 0});
        Put(12,
            {static_cast<uint8_t>(receiver.type), static_cast<uint8_t>(receiver.type >> 8), 0, 0,
             static_cast<uint8_t>(receiver.number), static_cast<uint8_t>(receiver.number >> 8),
             static_cast<uint8_t>(receiver.number >> 16),
             static_cast<uint8_t>(receiver.number >> 24)});
    }
    // Writes the bytes one after another from the given payload offset and returns the image, so
    // calls can be chained. at() throws when a position lies past the image, so a wrong
    // expectation ends the test and does not write outside the vector.
    Image& Put(size_t at, std::initializer_list<uint8_t> values) {
        for (uint8_t value : values)
            bytes.at(at++) = value;
        return *this;
    }
    Bytes bytes;
};

// The event is made by a function, so it is built inside the loop, where a failure is reported
// with the name of its case.
struct WireCase {
    const char* name;
    std::function<std::unique_ptr<COVEvent>()> build;
    Image expected;
};

// Builds an event whose fields are set by the given function. Fields it leaves out keep what the
// constructor gave them, and the images expect zero there. T must be constructible from a type and
// a receiver.
template <class T>
std::unique_ptr<COVEvent> Filled(uint32_t type, const ObjectId& receiver,
                                 const std::function<void(COVEventData&)>& fill) {
    auto event = std::make_unique<T>(type, receiver);
    fill(event->Payload());
    return event;
}

TEST(PayloadLayoutTest, WireImagesStayByteExact) {
    // The four bytes of the number differ, so a wrong byte order shows: it goes out as 0D 0C 0B
    // 0A. The type 4712 is 0x1268 and goes out as 68 12 00 00. The builders below refer to this
    // object, so it has to be declared before the cases.
    const ObjectId unit(4712, 0x0A0B0C0D);
    const std::vector<WireCase> cases = {
        {"scenario", [] { return std::make_unique<COVScenarioEvent>(3, "ab", 0x01020304, 0x0A0B0C0D); },
         Image(160, EVT_APPMSG_SCENARIO, g_broadcastId)
             .Put(20, {3, 0, 0, 0})
             .Put(24, {'a', 'b', 0})
             .Put(152, {4, 3, 2, 1})
             .Put(156, {0x0D, 0x0C, 0x0B, 0x0A})},
        {"chat", [] { return std::make_unique<COVChatEvent>("hey", 0x01020304, g_broadcastId); },
         Image(34, EVT_APPMSG_CHATSTRING, g_broadcastId)
             .Put(20, {4, 3, 2, 1})
             .Put(24, {4, 0})
             .Put(26, {'h', 'e', 'y', 0})},
        {"unit path",
         [&] {
             // Two entries of two bytes on top of the 38 bytes of an empty path make 42. The count
             // 2 is at offset 30 and the entries fill 32 to 35, so the last six bytes are expected
             // to be zero.
             return std::make_unique<COVUnitMovePathEvent>(unit, 7, std::vector<uint16_t>{0x0102, 0x0304});
         },
         Image(42, EVT_UNITMOVEPATH, unit).Put(28, {7, 0, 2, 0}).Put(32, {2, 1, 4, 3})},
        {"move order",
         [&] {
             return Filled<COVDataEvent>(EVT_UNITMOVE_ADD_DEST, g_unitServerId, [&](COVEventData& data) {
                 data.Set(MoveDestinationPayload::kUnit, unit);
                 // Follows the eight bytes of the id, at offset 28, as 02 01; kReplace comes next,
                 // at 30.
                 data.Set(MoveDestinationPayload::kDestination, 0x0102);
                 data.Set(MoveDestinationPayload::kReplace, 1);
             });
         },
         Image(32, EVT_UNITMOVE_ADD_DEST, g_unitServerId)
             .Put(20, {0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A})
             .Put(28, {2, 1, 1, 0})},
        {"unit move",
         [&] {
             return Filled<COVDataEvent>(EVT_UNITMOVE, unit, [&](COVEventData& data) {
                 data.Set(UnitMovePayload::kProvince, 0x0102);
                 // This carrier's number fits into one byte; a later case sends the same type with
                 // a number that fills all four.
                 data.Set(UnitMovePayload::kCarrier, ObjectId(4712, 9));
             });
         },
         Image(32, EVT_UNITMOVE, unit).Put(20, {2, 1, 0, 0, 0x68, 0x12, 0, 0, 9, 0, 0, 0})},
        {"event flag",
         [] {
             return Filled<COVDataEvent>(EVT_SETEVENTFLAG, g_timerDateId, [](COVEventData& data) {
                 // -1 goes out as four bytes of 0xFF, which shows that the value is stored in 32
                 // bits.
                 data.Set(SetEventFlagPayload::kValue, -1);
                 data.Set(SetEventFlagPayload::kFlag, 5);
             });
         },
         Image(28, EVT_SETEVENTFLAG, g_timerDateId).Put(20, {0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0})},
        {"province battle",
         [] {
             // One entry of four bytes on top of the 38 bytes of an empty list makes 42. The count
             // is at 28 and the entry at 32 to 35; the six bytes after it stay zero.
             return std::make_unique<COVProvinceBattleEvent>(EVT_PROVBATTLEWON, ObjectId(3, 9),
                                                             std::vector<uint32_t>{0x01020304});
         },
         Image(42, EVT_PROVBATTLEWON, ObjectId(3, 9)).Put(28, {1, 0}).Put(32, {4, 3, 2, 1})},
        {"timer",
         [] {
             // The date is packed into four bytes at offset 24: day, month, then the year with its
             // low byte first, so 0x0600 goes out as 00 06. Bytes 20 to 23 are expected to be
             // zero.
             return std::make_unique<COVTimerEvent>(EVT_TIMER_MONTH, g_broadcastId,
                                                    CDate(9, 5, 0x0600));
         },
         Image(28, EVT_TIMER_MONTH, g_broadcastId).Put(24, {9, 5, 0x00, 0x06})},
        {"timer date",
         [] { return std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 7); },
         Image(24, EVT_TIMER_DATE, g_timerDateId).Put(20, {7, 0, 0, 0})},
        {"tick animations", [] { return std::make_unique<COVTickAnimationsEvent>(0x0102); },
         Image(24, EVT_TICK_ANIMATIONS, g_broadcastId).Put(20, {2, 1, 0, 0})},
        {"input",
         [] {
             // The last two arguments show sign and width: -3 becomes FD FF FF FF, and 599, which
             // is 0x0257, becomes 57 02 00 00.
             return std::make_unique<CInputEvent>(EVT_MOUSELBDOWN, g_broadcastId, 7, 0x11, -3, 599);
         },
         Image(40, EVT_MOUSELBDOWN, g_broadcastId)
             .Put(20, {7, 0, 0, 0})
             .Put(24, {0x11, 0, 0, 0})
             .Put(28, {0xFD, 0xFF, 0xFF, 0xFF})
             .Put(32, {0x57, 0x02, 0, 0})
             .Put(36, {0, 0, 0, 0})},
        {"player data",
         [] {
             return Filled<COVDataEvent>(EVT_PLAYER_DATA, g_broadcastId, [](COVEventData& data) {
                 data.Set(PlayerDataPayload::kSlot, 1);
                 data.Set(PlayerDataPayload::kPlayer, 2);
                 data.Set(PlayerDataPayload::kSecondWord, 3);
                 // The name starts at 32 and the next field at 96. The bytes after "Ann" must be
                 // zero up to there, so nothing left over in the field is sent along with a short
                 // name.
                 data.Set(PlayerDataPayload::kName, "Ann");
                 data.Set(PlayerDataPayload::kFlags, 4);
                 data.Set(PlayerDataPayload::kCountry, -1);
                 data.Set(PlayerDataPayload::kSlotCount, 5);
             });
         },
         Image(108, EVT_PLAYER_DATA, g_broadcastId)
             .Put(20, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'A', 'n', 'n'})
             .Put(96, {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0})},
        {"country choice",
         [] {
             return Filled<COVDataEvent>(EVT_APPMSG_COUNTRY, g_broadcastId, [](COVEventData& data) {
                 data.Set(CountryChoicePayload::kPlayer, 2);
                 data.Set(CountryChoicePayload::kCountry, -1);
                 // Lies at offset 28; the remaining bytes up to 32 are expected to be zero.
                 data.Set(CountryChoicePayload::kFromHost, 1);
             });
         },
         Image(32, EVT_APPMSG_COUNTRY, g_broadcastId)
             .Put(20, {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1})},
        {"boot-up ready",
         [] {
             return Filled<COVDataEvent>(EVT_BOOTUP_READY, g_broadcastId, [](COVEventData& data) {
                 data.Set(BootupReadyPayload::kPlayer, 9);
             });
         },
         Image(24, EVT_BOOTUP_READY, g_broadcastId).Put(20, {9, 0, 0, 0})},
        {"player start",
         [] {
             return Filled<COVDataEvent>(EVT_PLAYER_START, g_broadcastId, [](COVEventData& data) {
                 data.Set(PlayerStartPayload::kSlot, 3);
             });
         },
         Image(24, EVT_PLAYER_START, g_broadcastId).Put(20, {3, 0, 0, 0})},
        {"month hash",
         [] {
             return Filled<COVDataEvent>(EVT_MONTH_HASH, g_broadcastId, [](COVEventData& data) {
                 data.Set(MonthHashPayload::kYear, 1560);
                 data.Set(MonthHashPayload::kMonth, 2);
                 // The low half comes first, at 28, and the high half at 32, so together they read
                 // as one 64-bit number with its low byte first: 11 22 33 up to 88. The year 1560
                 // is 0x0618 and goes out as 18 06.
                 data.Set(MonthHashPayload::kHashLow, 0x44332211);
                 data.Set(MonthHashPayload::kHashHigh, 0x88776655);
                 data.Set(MonthHashPayload::kParted, 1);
             });
         },
         Image(40, EVT_MONTH_HASH, g_broadcastId)
             .Put(20, {0x18, 0x06, 0, 0, 2, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                       1})},
        {"leader arrival",
         [&] {
             return Filled<COVDataEvent>(EVT_ARRIVE_LEADER, g_leaderRequestsId,
                                         [&](COVEventData& data) {
                                             data.Set(LeaderArrivalPayload::kLeader, unit);
                                         });
         },
         Image(28, EVT_ARRIVE_LEADER, g_leaderRequestsId)
             .Put(20, {0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A})},
        {"monarch activation",
         [&] {
             return Filled<COVDataEvent>(
                 EVT_ACTIVATE_MONARCH, ObjectId(3, 1), [&](COVEventData& data) {
                     data.Set(MonarchActivationPayload::kLeader, unit);
                     // Follows the id at offset 28 as a signed 32-bit value: -2 becomes FE FF FF
                     // FF.
                     data.Set(MonarchActivationPayload::kEvent2Start, -2);
                 });
         },
         Image(32, EVT_ACTIVATE_MONARCH, ObjectId(3, 1))
             .Put(20, {0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"move step",
         [&] {
             return Filled<COVDataEvent>(EVT_UNNAMED_57, g_unitServerId, [&](COVEventData& data) {
                 data.Set(MoveStepPayload::kUnit, unit);
                 // Two bytes at offset 28; the last two bytes of the payload are expected to be
                 // zero.
                 data.Set(MoveStepPayload::kProvince, 0x0102);
             });
         },
         Image(32, EVT_UNNAMED_57, g_unitServerId)
             .Put(20, {0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 2, 1})},
        // 1.5f is 0x3FC00000, -2.0f 0xC0000000, 0.25f 0x3E800000.
        {"unit losses",
         [&] {
             return Filled<COVDataEvent>(EVT_UNITLOSSES, ObjectId(3, 2), [&](COVEventData& data) {
                 data.Set(UnitLossesPayload::kUnit, unit);
                 // Floats go out with their low byte first, so 1.5f appears as 00 00 C0 3F at
                 // offset 28.
                 data.Set(UnitLossesPayload::kAmount, 1.5f);
                 data.Set(UnitLossesPayload::kCause, 1);
             });
         },
         Image(36, EVT_UNITLOSSES, ObjectId(3, 2))
             .Put(20, {0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0xC0, 0x3F, 1, 0, 0, 0})},
        {"unit size losses",
         [&] {
             return Filled<COVDataEvent>(
                 EVT_UNITSIZELOSSES, ObjectId(3, 2), [&](COVEventData& data) {
                     data.Set(UnitSizeLossesPayload::kUnit, unit);
                     // Three different values, one of them negative, so that fields in the wrong
                     // order or a lost sign change the image.
                     data.Set(UnitSizeLossesPayload::kFirst, 1.5f);
                     data.Set(UnitSizeLossesPayload::kSecond, -2.0f);
                     data.Set(UnitSizeLossesPayload::kThird, 0.25f);
                     data.Set(UnitSizeLossesPayload::kCause, 0x01020304);
                 });
         },
         Image(44, EVT_UNITSIZELOSSES, ObjectId(3, 2))
             .Put(20, {0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0,
                       0, 0, 0x80, 0x3E, 4, 3, 2, 1})},
        {"unit move",
         [&] {
             return Filled<COVDataEvent>(EVT_UNITMOVE, unit, [&](COVEventData& data) {
                 data.Set(UnitMovePayload::kProvince, 0x0102);
                 // Here the carrier's number fills all four bytes, so its byte order is pinned as
                 // well.
                 data.Set(UnitMovePayload::kCarrier, unit);
             });
         },
         Image(32, EVT_UNITMOVE, unit)
             .Put(20, {2, 1, 0, 0, 0x68, 0x12, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A})},
        {"set retreat morale",
         [&] {
             return Filled<COVDataEvent>(EVT_SET_RETREAT_MORALE, unit, [](COVEventData& data) {
                 data.Set(UnitMoralePayload::kMorale, 0.25f);
             });
         },
         Image(24, EVT_SET_RETREAT_MORALE, unit).Put(20, {0, 0, 0x80, 0x3E})},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<COVEvent> event = c.build();
        const COVEventData& payload = event->Payload();
        // Compares the payload alone, without the length field and padding of a block. Whole
        // vectors are compared, so a wrong size or a stray byte in a field that was not set fails
        // too.
        EXPECT_EQ(Bytes(payload.Bytes(), payload.Bytes() + payload.Size()), c.expected.bytes);
    }
}

} // namespace

// Every role the receiving check gives a field is a field declared for the
// type, within the type's table size: a whole number, an id for the id role,
// a run for the roles of a list, whose count comes before it.
TEST(PayloadLayoutTest, EveryPayloadRoleIsADeclaredFieldOfItsType) {
    // Built once before the loop, because building the list scans the type table many times.
    const std::vector<Layout> layouts = AllLayouts();
    // Name, position, type and count must all agree, so a role that points at the right bytes
    // under a different declaration is still refused. The names are compared as text.
    const auto sameField = [](const PayloadFieldInfo& a, const PayloadFieldInfo& b) {
        return std::string(a.name) == b.name && a.offset == b.offset && a.type == b.type &&
               a.count == b.count;
    };
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        // Starts again for each type, so a count of one type cannot stand in for that of the next.
        bool counted = false;
        for (const PayloadFieldRole& role : GetPayloadRoles(type)) {
            const PayloadFieldInfo& field = role.field;
            SCOPED_TRACE(GetEventTypeName(type) + " " + field.name);
            // Layouts larger than their type's table size do not count as a declaration, since a
            // peer's payload may end before their later fields. The head has no types, so a role
            // on one of its fields alone would fail here.
            const bool declared =
                std::any_of(layouts.begin(), layouts.end(), [&](const Layout& layout) {
                    return !layout.largerThanItsType &&
                           std::find(layout.types.begin(), layout.types.end(), type) !=
                               layout.types.end() &&
                           std::any_of(layout.fields.begin(), layout.fields.end(),
                                       [&](const auto& f) { return sameField(f, field); });
                });
            EXPECT_TRUE(declared);
            // Measured against the table's size, the smallest payload the type is sure to have, so
            // the receiving check can read the field before it knows of any entries.
            EXPECT_LE(field.offset + field.Width(), GetEventPayloadSize(type));
            const bool list =
                role.role == PayloadRole::Countries || role.role == PayloadRole::Provinces;
            // Holds in both directions: the roles of a list need a field of open length, and a
            // field of open length may have no other role.
            EXPECT_EQ(field.count == 0, list);
            if (list) {
                EXPECT_TRUE(counted) << "no count before the list";
            }
            // Remembers just the role before, so the list has to follow its count directly. Count
            // then Provinces passes; Count, Id, Provinces fails, because the Id sets this back to
            // false.
            counted = role.role == PayloadRole::Count || role.role == PayloadRole::Length;
            // Both ways again: an id field given another role fails just as an Id role on a plain
            // number does. The next check does the same for dates.
            EXPECT_EQ(role.role == PayloadRole::Id, field.type == PayloadType::Id);
            EXPECT_EQ(role.role == PayloadRole::Date, field.type == PayloadType::Date);
            EXPECT_NE(field.type, PayloadType::F32);
            EXPECT_NE(field.type, PayloadType::Text);
        }
    }
}
