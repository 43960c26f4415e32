/*
 * Holds the numbers of a payload against what their fields may contain and names the first that
 * does not fit. The constant tables pair field descriptors with roles, and kRoleSets ties each
 * table to a layout or to a list of message types. BuildRoleTable turns them on first use into one
 * array indexed by type, which GetPayloadRoles reads. CheckPayloadRoles walks a type's entries in
 * table order and carries the last count read over to the run after it, so a count must stand
 * before its run.
 */
#include "net/PayloadRoles.h"

#include <array>

#include "engine/CalendarDate.h"
#include "engine/ObjectId.h"
#include "net/Event.h"
#include "net/EventTypes.h"

namespace {

using R = PayloadRole;

// The roles of every type of a layout (types empty), or of the listed types
// of one (these win over their layout's).
struct RoleSet {
    // Read only when types is empty; the sets with a type list carry LocalOnly here as a filler
    // that BuildRoleTable does not look at.
    EventLayout layout;
    std::span<const uint32_t> types;
    std::span<const PayloadFieldRole> roles;
};

// --- layout classes ---
constexpr PayloadFieldRole kProvinceRoles[] = {{COVProvinceEvent::kProvince, R::ProvinceOrNone}};
// The province messages whose senders always name a province.
constexpr uint32_t kNamedProvinceTypes[] = {EVT_BUILD_FACILITY,    EVT_PROVCHANGECONTROL,
                                            EVT_DISCOVERPROVINCE,  EVT_REQUEST_NATIVE_ATTACK,
                                            EVT_REQ_DESTROY_TPOST, EVT_EXEC_DESTROY_TPOST};
// Unlike kProvinceRoles this refuses 0: an EVT_BUILD_FACILITY with province 0 is a fault, with
// province 1472 it passes.
constexpr PayloadFieldRole kNamedProvinceRoles[] = {{COVProvinceEvent::kProvince, R::Province}};
constexpr PayloadFieldRole kAnnexationRoles[] = {{COVAnnexationEvent::kCountry, R::Country},
                                                 {COVAnnexationEvent::kOther, R::Country}};
constexpr PayloadFieldRole kConstructionRoles[] = {{COVConstructionEvent::kProvince, R::Province}};
constexpr PayloadFieldRole kFortressRoles[] = {{COVFortressEvent::kProvince, R::Province},
                                               {COVFortressEvent::kCountry, R::Country}};
constexpr PayloadFieldRole kWarPactRoles[] = {{COVWarPactEvent::kCountry, R::Country}};
// The alliance requests and their executions: the sender, the other country
// and the sender again.
constexpr uint32_t kAllianceRequestTypes[] = {
    EVT_REQ_DESTROY_ALLIANCE,       EVT_REQ_JOIN_ALLIANCE,         EVT_REQ_LEAVE_ALLIANCE,
    EVT_REQ_INVITE_ALLIANCE,        EVT_REQ_ASKJOIN_ALLIANCE,      EVT_REQ_BANNED_FROM_ALLIANCE,
    EVT_REQ_DECLINE_ALLIANCE_OFFER, EVT_REQ_DECLINE_ALLIANCE_JOIN, EVT_EXEC_DESTROY_ALLIANCE,
    EVT_EXEC_JOIN_ALLIANCE,         EVT_EXEC_LEAVE_ALLIANCE,       EVT_EXEC_INVITE_ALLIANCE,
    EVT_EXEC_ASKJOIN_ALLIANCE,      EVT_EXEC_BANNED_FROM_ALLIANCE, EVT_EXEC_DECLINE_ALLIANCE_OFFER,
    EVT_EXEC_DECLINE_ALLIANCE_JOIN};
constexpr PayloadFieldRole kAllianceRoles[] = {{COVAllianceEvent::kCountry, R::Country},
                                               {COVAllianceEvent::kSecond, R::Country},
                                               {COVAllianceEvent::kExtraCountry, R::Country}};
// Entries are checked in the order they stand here, not by offset, so with several bad fields the
// topmost entry is the one reported.
constexpr PayloadFieldRole kPeaceRoles[] = {{COVPeaceEvent::kOther, R::Country},
                                            {COVPeaceEvent::kOffer, R::Id},
                                            {COVPeaceEvent::kCountry, R::Country}};
constexpr PayloadFieldRole kCombatRoles[] = {{COVCombatEvent::kCombat, R::Id}};
constexpr PayloadFieldRole kImprovementRoles[] = {{COVImprovementEvent::kProvince, R::Province},
                                                  {COVImprovementEvent::kCountry, R::Country}};
constexpr PayloadFieldRole kCreateAllianceRoles[] = {
    {COVCreateAllianceEvent::kCountry, R::Country}};
constexpr PayloadFieldRole kWarRoles[] = {{COVWarEvent::kCountry, R::Country},
                                          {COVWarEvent::kOther, R::Country}};
// The loan and the lender are whole ObjectIds, whose type tells which range holds; the borrower is
// a bare country number, held to 0..98.
constexpr PayloadFieldRole kLoanRoles[] = {
    {CLoanEvent::kLoan, R::Id}, {CLoanEvent::kLender, R::Id}, {CLoanEvent::kBorrower, R::Country}};
constexpr PayloadFieldRole kColonistRoles[] = {{COVColonistEvent::kProvince, R::Province},
                                               {COVColonistEvent::kArrival, R::Date},
                                               {COVColonistEvent::kCountry, R::Country}};
// Country and province are ids here, not bare numbers, so IsGoodId judges them, and a province id
// with number 0 passes where R::Province would refuse it.
constexpr PayloadFieldRole kMerchantRoles[] = {{COVMerchantEvent::kArrival, R::Date},
                                               {COVMerchantEvent::kCountry, R::Id},
                                               {COVMerchantEvent::kProvince, R::Id}};
// A new unit's province: none (0) is left to the unit's builder.
constexpr PayloadFieldRole kFleetRoles[] = {{NewUnitHead::kProvince, R::ProvinceOrNone},
                                            {NewUnitHead::kUnit, R::Id},
                                            {NewUnitHead::kCountry, R::Id},
                                            {COVFleetEvent::kLeader, R::Id}};
constexpr PayloadFieldRole kArmyRoles[] = {{NewUnitHead::kProvince, R::ProvinceOrNone},
                                           {NewUnitHead::kUnit, R::Id},
                                           {NewUnitHead::kCountry, R::Id},
                                           {COVArmyEvent::kLeader, R::Id}};
constexpr PayloadFieldRole kCreateMonarchRoles[] = {{COVCreateMonarchEvent::kLeader, R::Id},
                                                    {COVCreateMonarchEvent::kEndDate, R::Date},
                                                    {COVCreateMonarchEvent::kStartDate, R::Date}};
constexpr PayloadFieldRole kCreateLeaderRoles[] = {{COVCreateLeaderEvent::kLeader, R::Id},
                                                   {COVCreateLeaderEvent::kEndDate, R::Date},
                                                   {COVCreateLeaderEvent::kStartDate, R::Date}};
constexpr PayloadFieldRole kTimerRoles[] = {{COVTimerEvent::kDate, R::Date}};
// The count must come before the steps. As a Length it has no cap of 98: a path may be longer, and
// only the end of the payload limits it.
constexpr PayloadFieldRole kUnitMovePathRoles[] = {{COVUnitMovePathEvent::kCount, R::Length},
                                                   {COVUnitMovePathEvent::kSteps, R::Provinces}};
// The province of the battle and its losers.
constexpr PayloadFieldRole kProvinceBattleRoles[] = {{COVCountedEvent::kFirstValue, R::Province},
                                                     {COVCountedEvent::kCount, R::Count},
                                                     {COVCountedEvent::kEntries, R::Countries}};
// The new country, the releasing one and the new country's provinces.
constexpr PayloadFieldRole kCreateCountryRoles[] = {{COVCreateCountryEvent::kCountry, R::Country},
                                                    {COVCreateCountryEvent::kReleaser, R::Country},
                                                    {COVCountedEvent::kCount, R::Count},
                                                    {COVCountedEvent::kEntries, R::Provinces}};

// --- payloads of class COVDataEvent ---
constexpr PayloadFieldRole kPlayerDataRoles[] = {{PlayerDataPayload::kCountry, R::CountryOrNone}};
constexpr PayloadFieldRole kCountryChoiceRoles[] = {
    {CountryChoicePayload::kCountry, R::CountryOrNone}};
constexpr PayloadFieldRole kLeaderArrivalRoles[] = {{LeaderArrivalPayload::kLeader, R::Id}};
constexpr PayloadFieldRole kMonarchActivationRoles[] = {{MonarchActivationPayload::kLeader, R::Id}};
// Province 0 passes here, so code that handles the step must still expect it.
constexpr PayloadFieldRole kMoveStepRoles[] = {{MoveStepPayload::kUnit, R::Id},
                                               {MoveStepPayload::kProvince, R::ProvinceOrNone}};
constexpr PayloadFieldRole kKillRoles[] = {{KillPayload::kUnit, R::Id}};
constexpr PayloadFieldRole kUnitRequestRoles[] = {{UnitRequestPayload::kUnit, R::Id}};
constexpr PayloadFieldRole kMergeRequestRoles[] = {{MergeRequestPayload::kUnit, R::Id},
                                                   {MergeRequestPayload::kJoining, R::Id}};
// R::Id narrows the number only for country and province ids. An id of another type passes with
// any number, so passing does not mean that the object exists.
constexpr PayloadFieldRole kCasusBelliRoles[] = {{CasusBelliPayload::kAgainst, R::Id}};
constexpr PayloadFieldRole kBoostInvestmentRoles[] = {
    {BoostInvestmentPayload::kCountry, R::Country}};
constexpr PayloadFieldRole kMinisterRoles[] = {{MinisterPayload::kMinister, R::Id}};
constexpr PayloadFieldRole kGiftRoles[] = {{GiftPayload::kGiver, R::Country}};
// The pair's first number is a country for these; for the trade refusals the
// second too.
constexpr uint32_t kPairCountryTypes[] = {EVT_ACCEPTLOANMSG, EVT_DECLINELOANMSG,
                                          EVT_REQ_CHANGE_RELIGION, EVT_STEAL_EXPLORATION};
// The second number has no entry and passes unchecked with any value.
constexpr PayloadFieldRole kPairCountryRoles[] = {{PairPayload::kFirst, R::Country}};
constexpr uint32_t kPairCountriesTypes[] = {EVT_REQ_REFUSETRADE, EVT_REQ_UNREFUSETRADE};
constexpr PayloadFieldRole kPairCountriesRoles[] = {{PairPayload::kFirst, R::Country},
                                                    {PairPayload::kSecond, R::Country}};
constexpr PayloadFieldRole kMaintenanceRoles[] = {{MaintenancePayload::kCountry, R::Country}};
constexpr PayloadFieldRole kHonorAllianceRoles[] = {{HonorAlliancePayload::kCountry, R::Country}};
constexpr PayloadFieldRole kExplorationRoles[] = {{ExplorationPayload::kCountry, R::Country}};
constexpr PayloadFieldRole kLoseTradeLevelRoles[] = {
    {LoseTradeLevelPayload::kProvince, R::Province},
    {LoseTradeLevelPayload::kCountry, R::Country},
    {LoseTradeLevelPayload::kOther, R::Country}};
constexpr PayloadFieldRole kRelationRequestRoles[] = {
    {RelationRequestPayload::kCountry, R::Country}, {RelationRequestPayload::kOther, R::Country}};
constexpr PayloadFieldRole kInvestmentSharesRoles[] = {
    {InvestmentSharesPayload::kCountry, R::Country}};
constexpr PayloadFieldRole kRenameObjectRoles[] = {{RenameObjectPayload::kObject, R::Id}};
constexpr PayloadFieldRole kUnitTransferRoles[] = {{UnitTransferPayload::kFrom, R::Id},
                                                   {UnitTransferPayload::kTo, R::Id}};
constexpr PayloadFieldRole kLeaderTransferRoles[] = {{LeaderTransferPayload::kFrom, R::Id},
                                                     {LeaderTransferPayload::kTo, R::Id},
                                                     {LeaderTransferPayload::kLeader, R::Id}};
constexpr PayloadFieldRole kInvestmentChangeRoles[] = {
    {InvestmentChangePayload::kCountry, R::Country}};
constexpr PayloadFieldRole kToleranceRoles[] = {{TolerancePayload::kCountry, R::Country}};
constexpr PayloadFieldRole kWhitePeaceRoles[] = {{WhitePeacePayload::kWar, R::Id}};
constexpr PayloadFieldRole kPacifyNativeRoles[] = {{PacifyNativePayload::kArmy, R::Id}};
constexpr PayloadFieldRole kStartEventRoles[] = {{StartEventPayload::kCountry, R::Country}};
constexpr PayloadFieldRole kSeparatePeaceRequestRoles[] = {
    {SeparatePeaceRequestPayload::kWar, R::Id},
    {SeparatePeaceRequestPayload::kAttacker, R::Country},
    {SeparatePeaceRequestPayload::kDefender, R::Country}};
// The two countries stand last, so a bad id among the seven before them is reported first.
constexpr PayloadFieldRole kSplitWarRoles[] = {{SplitWarPayload::kWar, R::Id},
                                               {SplitWarPayload::kFirstWar, R::Id},
                                               {SplitWarPayload::kFirstAttackers, R::Id},
                                               {SplitWarPayload::kFirstDefenders, R::Id},
                                               {SplitWarPayload::kSecondWar, R::Id},
                                               {SplitWarPayload::kSecondAttackers, R::Id},
                                               {SplitWarPayload::kSecondDefenders, R::Id},
                                               {SplitWarPayload::kFirstCountry, R::Country},
                                               {SplitWarPayload::kSecondCountry, R::Country}};
constexpr PayloadFieldRole kSwitchAllegianceRoles[] = {{SwitchAllegiancePayload::kUnit, R::Id}};
constexpr PayloadFieldRole kUnitLossesRoles[] = {{UnitLossesPayload::kUnit, R::Id}};
constexpr PayloadFieldRole kTradeRefusalRoles[] = {{TradeRefusalPayload::kCountry, R::Country},
                                                   {TradeRefusalPayload::kOther, R::Country}};
constexpr PayloadFieldRole kSetMaintenanceRoles[] = {{SetMaintenancePayload::kCountry, R::Country}};
constexpr PayloadFieldRole kSetToleranceRoles[] = {{SetTolerancePayload::kCountry, R::Country}};
constexpr PayloadFieldRole kExecRelationRoles[] = {{ExecRelationPayload::kCountry, R::Country},
                                                   {ExecRelationPayload::kOther, R::Country}};
constexpr PayloadFieldRole kCreateCotRoles[] = {{CreateCotPayload::kProvince, R::Province}};

// Takes the message types from the payload struct itself, so a type added to its kTypes gets these
// roles without a change here. kTypes must not be empty: BuildRoleTable would take the set for a
// layout set and give its roles to the types of layout LocalOnly.
template <class Payload> constexpr RoleSet ForTypes(std::span<const PayloadFieldRole> roles) {
    return {EventLayout::LocalOnly, Payload::kTypes, roles};
}
constexpr RoleSet ForLayout(EventLayout layout, std::span<const PayloadFieldRole> roles) {
    return {layout, {}, roles};
}

// A table takes effect only through its line here. Layout sets and type sets may stand in either
// order, since they are applied in separate passes. Within one kind a later set replaces an
// earlier one for the same layout or type; their roles are not merged.
constexpr RoleSet kRoleSets[] = {
    ForLayout(EventLayout::Province, kProvinceRoles),
    ForLayout(EventLayout::Annexation, kAnnexationRoles),
    ForLayout(EventLayout::Construction, kConstructionRoles),
    ForLayout(EventLayout::Fortress, kFortressRoles),
    ForLayout(EventLayout::WarPact, kWarPactRoles),
    ForLayout(EventLayout::Peace, kPeaceRoles),
    ForLayout(EventLayout::Combat, kCombatRoles),
    ForLayout(EventLayout::Improvement, kImprovementRoles),
    ForLayout(EventLayout::CreateAlliance, kCreateAllianceRoles),
    ForLayout(EventLayout::War, kWarRoles),
    ForLayout(EventLayout::Loan, kLoanRoles),
    ForLayout(EventLayout::Colonist, kColonistRoles),
    ForLayout(EventLayout::Merchant, kMerchantRoles),
    ForLayout(EventLayout::Fleet, kFleetRoles),
    ForLayout(EventLayout::Army, kArmyRoles),
    ForLayout(EventLayout::CreateMonarch, kCreateMonarchRoles),
    ForLayout(EventLayout::CreateLeader, kCreateLeaderRoles),
    ForLayout(EventLayout::Timer, kTimerRoles),
    ForLayout(EventLayout::UnitMovePath, kUnitMovePathRoles),
    ForLayout(EventLayout::ProvinceBattle, kProvinceBattleRoles),
    ForLayout(EventLayout::CreateCountry, kCreateCountryRoles),
    {EventLayout::LocalOnly, kNamedProvinceTypes, kNamedProvinceRoles},
    {EventLayout::LocalOnly, kAllianceRequestTypes, kAllianceRoles},
    {EventLayout::LocalOnly, kPairCountryTypes, kPairCountryRoles},
    {EventLayout::LocalOnly, kPairCountriesTypes, kPairCountriesRoles},
    ForTypes<PlayerDataPayload>(kPlayerDataRoles),
    ForTypes<CountryChoicePayload>(kCountryChoiceRoles),
    ForTypes<LeaderArrivalPayload>(kLeaderArrivalRoles),
    ForTypes<MonarchActivationPayload>(kMonarchActivationRoles),
    ForTypes<MoveStepPayload>(kMoveStepRoles),
    ForTypes<KillPayload>(kKillRoles),
    ForTypes<UnitRequestPayload>(kUnitRequestRoles),
    ForTypes<MergeRequestPayload>(kMergeRequestRoles),
    ForTypes<CasusBelliPayload>(kCasusBelliRoles),
    ForTypes<BoostInvestmentPayload>(kBoostInvestmentRoles),
    ForTypes<MinisterPayload>(kMinisterRoles),
    ForTypes<GiftPayload>(kGiftRoles),
    ForTypes<MaintenancePayload>(kMaintenanceRoles),
    ForTypes<HonorAlliancePayload>(kHonorAllianceRoles),
    ForTypes<ExplorationPayload>(kExplorationRoles),
    ForTypes<LoseTradeLevelPayload>(kLoseTradeLevelRoles),
    ForTypes<RelationRequestPayload>(kRelationRequestRoles),
    ForTypes<InvestmentSharesPayload>(kInvestmentSharesRoles),
    ForTypes<RenameObjectPayload>(kRenameObjectRoles),
    ForTypes<UnitTransferPayload>(kUnitTransferRoles),
    ForTypes<LeaderTransferPayload>(kLeaderTransferRoles),
    ForTypes<InvestmentChangePayload>(kInvestmentChangeRoles),
    ForTypes<TolerancePayload>(kToleranceRoles),
    ForTypes<WhitePeacePayload>(kWhitePeaceRoles),
    ForTypes<PacifyNativePayload>(kPacifyNativeRoles),
    ForTypes<StartEventPayload>(kStartEventRoles),
    ForTypes<SeparatePeaceRequestPayload>(kSeparatePeaceRequestRoles),
    ForTypes<SplitWarPayload>(kSplitWarRoles),
    ForTypes<SwitchAllegiancePayload>(kSwitchAllegianceRoles),
    ForTypes<UnitLossesPayload>(kUnitLossesRoles),
    ForTypes<TradeRefusalPayload>(kTradeRefusalRoles),
    ForTypes<SetMaintenancePayload>(kSetMaintenanceRoles),
    ForTypes<SetTolerancePayload>(kSetToleranceRoles),
    ForTypes<ExecRelationPayload>(kExecRelationRoles),
    ForTypes<CreateCotPayload>(kCreateCotRoles),
};

using RoleTable = std::array<std::span<const PayloadFieldRole>, EVENT_TYPE_COUNT>;

// Walks over all types once for each layout set, so it is run a single time, through Roles().
// Types that no set reaches keep the empty span of the value-initialized table.
RoleTable BuildRoleTable() {
    RoleTable table{};
    const auto& types = GetEventTypeTable();
    for (const RoleSet& set : kRoleSets) {
        // Without this skip the LocalOnly filler of the type sets would match the types of that
        // layout and give them foreign roles.
        if (!set.types.empty())
            continue;
        for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
            if (types[type].layout == set.layout)
                table[type] = set.roles;
    }
    // Runs after the layouts so that listed types overwrite them: a type of layout Province first
    // gets kProvinceRoles, which lets 0 pass, and then, if listed, kNamedProvinceRoles. The index
    // is not checked, so listed types must be below EVENT_TYPE_COUNT.
    for (const RoleSet& set : kRoleSets)
        for (uint32_t type : set.types)
            table[type] = set.roles;
    return table;
}

// The table is built at the first call, not at program start, so it does not hang on the order in
// which source files initialize their globals. The language makes that first call thread-safe, and
// afterwards the table is only read.
const RoleTable& Roles() {
    static const RoleTable table = BuildRoleTable();
    return table;
}

// A whole number of the field's type, widened; ids are read apart.
int64_t ReadNumber(const COVEventData& payload, PayloadType type, size_t offset) {
    switch (type) {
    case PayloadType::U8:
        return payload.GetU8(offset);
    case PayloadType::U16:
        return payload.GetU16(offset);
    case PayloadType::I32:
        return payload.GetI32(offset);
    // Takes U32 and whatever is not named above, so a float field would give its raw bits and not
    // its value.
    default:
        return payload.GetU32(offset);
    }
}

// A country's id needs a country number, a province's a province slot; ids
// of other types are not known here.
bool IsGoodId(const ObjectId& id) {
    if (id.type == kCountryObjectType)
        return IsPayloadCountry(id.number);
    // Slot 0 passes here, unlike under R::Province: {4, 0} and {4, 1472} are good, {4, 1473} is
    // not.
    if (id.type == kProvinceIdType)
        return id.number <= kLastPayloadProvince;
    return true;
}

// Judges one bare number by its role. CheckPayloadRoles deals with dates, counts and id fields
// before it calls this, so the default simply accepts; a new role with a range needs a case of its
// own or its values pass unchecked.
bool FitsRole(PayloadRole role, int64_t value) {
    switch (role) {
    case R::Country:
    case R::Countries:
        return IsPayloadCountry(value);
    case R::CountryOrNone:
        // The number was widened to 64 bits, so -1 from an I32 stays -1 while the same four bytes
        // read as U32 become 4294967295; both forms have to be named.
        return IsPayloadCountry(value) || value == -1 || value == 0xFFFFFFFF;
    case R::Province:
    case R::Provinces:
        return IsPayloadProvince(value);
    case R::ProvinceOrNone:
        return IsPayloadProvinceOrNone(value);
    default:
        return true;
    }
}

// Returns nothing for a good date. The caller must have made sure that the payload holds the
// field, since it is read without a test.
std::optional<PayloadFault> CheckDate(const COVEventData& payload, uint32_t type,
                                      const PayloadFieldInfo& field) {
    const CDate date = payload.GetDate(field.offset);
    if (IsCalendarDate(date))
        return std::nullopt;
    // Packs the date into one readable number: year 1492, month 13, day 5 gives 14920000 + 1300 +
    // 5 = 14921305.
    return PayloadFault{type, field.name, int64_t{date.year} * 10000 + date.month * 100 + date.day};
}

} // namespace

// The span points into the table behind Roles(), which is built once and not changed, so callers
// may keep it.
std::span<const PayloadFieldRole> GetPayloadRoles(uint32_t type) {
    if (type >= EVENT_TYPE_COUNT)
        return {};
    return Roles()[type];
}

// Stops at the first fault, in this order: due date, receiver, then the entries of the type's
// table. A type without roles still has its head checked.
std::optional<PayloadFault> CheckPayloadRoles(const COVEventData& payload) {
    const uint32_t type = payload.GetTypeId();
    if (payload.Holds(EventHead::kDueDate))
        if (std::optional<PayloadFault> fault = CheckDate(payload, type, EventHead::kDueDate))
            return fault;
    if (payload.Holds(EventHead::kReceiver)) {
        const ObjectId receiver = payload.GetReceiver();
        if (!IsGoodId(receiver))
            return PayloadFault{type, EventHead::kReceiver.name, receiver.number};
    }
    // The last count read: the entries of the run after it.
    size_t count = 0;
    // Kept with the count so that a run reaching past the payload is blamed on the count and not
    // on an entry.
    const char* countName = "";
    for (const PayloadFieldRole& entry : GetPayloadRoles(type)) {
        const PayloadFieldInfo& field = entry.field;
        // Handled before the Holds test below, since a run's length comes from the payload and
        // each entry needs its own test. If no count was read, count is still 0 and the run is
        // passed over.
        if (entry.role == R::Countries || entry.role == R::Provinces) {
            const size_t width = PayloadWidth(field.type);
            // Ends at the first entry outside the payload, so a huge count costs no more steps
            // than the payload has entries. With count 5, two-byte entries and room for three,
            // offsets +0, +2 and +4 are read, +6 is not held, and the fault gives the count field
            // and 5.
            for (size_t i = 0; i < count; ++i) {
                const size_t offset = field.offset + i * width;
                if (!payload.Holds(offset, width))
                    return PayloadFault{type, countName, static_cast<int64_t>(count)};
                const int64_t value = ReadNumber(payload, field.type, offset);
                if (!FitsRole(entry.role, value))
                    return PayloadFault{type, field.name, value};
            }
            continue;
        }
        // Everything below reads at the field's offset, so this test has to come first. A count
        // skipped here leaves count as it was, 0 unless an earlier one was read.
        if (!payload.Holds(field))
            continue;
        if (entry.role == R::Date) {
            if (std::optional<PayloadFault> fault = CheckDate(payload, type, field))
                return fault;
            continue;
        }
        // Goes by the field's type, not by R::Id, because an ObjectId is not one number that
        // ReadNumber could fetch. The fault keeps the id's number but not its type.
        if (field.type == PayloadType::Id) {
            const ObjectId id = payload.GetId(field.offset);
            if (!IsGoodId(id))
                return PayloadFault{type, field.name, id.number};
            continue;
        }
        const int64_t value = ReadNumber(payload, field.type, field.offset);
        if (entry.role == R::Count || entry.role == R::Length) {
            // A negative value would turn into a huge size_t here, which the cap below refuses for
            // a Count and the end of the payload stops for a Length.
            count = static_cast<size_t>(value);
            countName = field.name;
            // 98 entries pass and 99 do not; a Length skips this cap.
            if (entry.role == R::Count && count > kMaxPayloadEntries)
                return PayloadFault{type, field.name, value};
            continue;
        }
        if (!FitsRole(entry.role, value))
            return PayloadFault{type, field.name, value};
    }
    return std::nullopt;
}

// The field name is appended as a C string and must not be null, which the default "" of
// PayloadFault respects. A field "province" with value 1500 ends the text in "): province 1500".
std::string DescribePayloadFault(const PayloadFault& fault) {
    return GetEventTypeName(fault.type) + " (" + std::to_string(fault.type) + "): " + fault.field +
           " " + std::to_string(fault.value);
}
