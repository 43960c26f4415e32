/*
 * Creates, judges, stores and reads the missions given to countries. A new mission takes its
 * target from a random scenario definition if that one is still open, else ChooseObjective scores
 * the candidates and keeps the best. Update asks Evaluate for the state and posts a message once
 * the mission is completed or failed; the handlers end it. Kept missions are owned by
 * g_missionStore and found by id through the object registry. A deleted one moves to a retired
 * list, so a method still running on it does not lose its object.
 */
#include "dialogs/missions/Mission.h"

#include <algorithm>
#include <array>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "world/Areas.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace {

// By type: the reward, and the letter of the title and description keys.
constexpr std::array<float, kMissionTypes> kRewards = {30.0f, 20.0f, 20.0f, 30.0f, 15.0f, 50.0f,
                                                       5.0f,  5.0f,  5.0f,  10.0f, 2.0f};
constexpr std::array<char, kMissionTypes> kKeyLetters = {'F', 'G', 'B', 'C', 'H', 'A',
                                                         'I', 'J', 'K', 'D', 'E'};
// The part of the reward that is lost on failure; see MissionPenalty for the rounding.
constexpr float kPenaltyShare = 0.66f;

// Region missions search the first regions only.
constexpr uint32_t kSearchedRegions = 25;
constexpr int32_t kSeaTerrain = kFirstSeaProvinceType;
constexpr int32_t kUnsearchedTerrain = 6;

int32_t Income(const CProvince& province) {
    return static_cast<int32_t>(province.GetTotalIncome());
}

// The bound is tested first because the country number indexes the province's table.
bool DiscoveredBy(const CProvince& province, uint32_t country) {
    return country < kCountrySlots && province.discoveredBy[country] != 0;
}

// No relation record counts as 0, and the fraction of the value is dropped.
int32_t RelationToward(const CCountry& from, int64_t to) {
    const CRelation* relation = from.m_diplomacy.GetRelation(to);
    return relation ? static_cast<int32_t>(relation->GetValue()) : 0;
}

bool IsOwnersCapital(const CProvince& province) {
    const CCountry* owner = province.GetOwner();
    return owner && owner->GetCapitalId() == province.GetNumber();
}

// The leading neighbours of a province that are land.
template <class Visit> void ForEachLeadingLandNeighbour(const CProvince& province, Visit visit) {
    const int32_t leading =
        std::min<int32_t>(province.neighbourCount, province.GetNeighbourTotal());
    for (int32_t i = 0; i < leading; ++i) {
        const CProvince* other = GetProvince(province.neighbours[static_cast<size_t>(i)].id);
        if (other && other->terrain < kSeaTerrain)
            visit(*other);
    }
}

// The cast is there to call ForEach on a list reached through a const country; the visitor gets
// const provinces, and the list must not be changed during the walk.
template <class Visit> void ForEachOwnedProvince(const CCountry& country, Visit visit) {
    const_cast<CIntList&>(country.m_ownedProvinces).ForEach([&visit](int32_t id) {
        if (const CProvince* province = GetProvince(id); province && id != 0)
            visit(*province);
    });
}

// Keeps the best candidate: only a strictly higher score replaces it.
struct BestCandidate {
    explicit BestCandidate(int32_t start) : score(start) {}
    bool Offer(int32_t candidate) {
        if (candidate <= score)
            return false;
        score = candidate;
        return true;
    }
    int32_t score;
};

std::string ProvinceName(const CProvince* province) {
    return province ? province->displayName : std::string();
}

std::string OwnerName(const CProvince* province) {
    return province && province->GetOwnerNumber() >= 0
               ? GetCountryDisplayName(static_cast<uint32_t>(province->GetOwnerNumber()))
               : std::string();
}

// The missions of the running game; a deleted one waits in the retired list
// until the next mission work, so that a mission whose own message ends it
// is not freed under its caller.
std::vector<std::unique_ptr<CMission>> g_missionStore;
std::vector<std::unique_ptr<CMission>> g_retiredMissions;

} // namespace

// The table is indexed by type, so a type past its end gives 0 instead of a read outside it.
uint32_t MissionReward(uint32_t type) {
    return type < kMissionTypes ? static_cast<uint32_t>(kRewards[type]) : 0;
}

// The cast rounds down: type 0 gives 30 * 0.66 = 19.8, stored as 19, and type 10 gives 1.32,
// stored as 1.
uint32_t MissionPenalty(uint32_t type) {
    return type < kMissionTypes ? static_cast<uint32_t>(kRewards[type] * kPenaltyShare) : 0;
}

// SetTypeValues puts this value into "date" without adding the game's current day, so a newly made
// mission holds a length there and not a calendar deadline.
CDate MissionDuration() {
    return CDate(0, 0, 5);
}

// --- the base ---

bool CMission::IsPassed() const {
    // True from the day after the deadline: on the deadline itself the date is not before the game
    // date, so the mission still counts as running.
    return !date.IsNotBefore(CScenario::GetGameDate());
}

// Sets "found" so that a later BuildTexts is not turned away. Type, objective and date keep their
// old values.
void CMission::Reset() {
    found = 1;
    owner = nullptr;
    penalty = 0;
    reward = 0;
    title.clear();
    description.clear();
}

void CMission::SetTypeValues() {
    reward = MissionReward(type);
    penalty = MissionPenalty(type);
    date = MissionDuration();
}

bool CMission::InitFromDefinition(const CMissionDef& def) {
    SetTypeValues();
    type = def.type;
    objective = def.GetObjective();
    // A definition whose goal is already met or lost is refused. The objective has been
    // overwritten by then, so after a false result the caller must choose another one, as
    // ChooseNewMission does.
    if (Evaluate() != MISSION_OPEN)
        return false;
    BuildTexts();
    return true;
}

// Both texts come from keys ending in the type's letter: type 0 reads MISSION_TITLE_F and
// MISSION_DESC_F. Each has its own length bound. For an unknown type the old texts stay.
void CMission::FormatTexts(std::initializer_list<std::string> titleArgs,
                           std::initializer_list<std::string> descriptionArgs) {
    if (type >= kMissionTypes)
        return;
    const std::string letter(1, kKeyLetters[type]);
    const auto format = [](const std::string& key, std::initializer_list<std::string> args,
                           size_t bound) {
        std::vector<FormatArg> values(args.begin(), args.end());
        DataTextOptions options;
        options.maxLength = bound;
        return FormatDataText(g_textDatabase.GetText(key), values, options);
    };
    title = format("MISSION_TITLE_" + letter, titleArgs, kMissionTitleLength);
    description = format("MISSION_DESC_" + letter, descriptionArgs, kMissionDescriptionLength);
}

// Reads fields until the block closes or the file ends and returns which it was. In the switch
// "continue" means the field was taken; "break" leads to the report at the bottom.
int CMission::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result == FIELD_ERROR)
            continue; // a key without "=": reported, the next field follows
        if (result != FIELD_READ)
            return result;
        const Token& value = in.value;
        switch (in.key.code) {
        case KW_ID:
            if (value.code == TOKEN_OPEN_BRACE) {
                ObjectId id;
                if (const int32_t read = id.Read(in); read == FIELD_END_OF_FILE)
                    return read;
                // Only an id of the kinds the game hands its objects: another
                // kind (a country's, a province's) would stand for that object
                // in the registry and is written in a form that reads as no id.
                if (IsRegisteredIdType(id.type))
                    SetId(id);
                else
                    in.ReportError("Mission: an id of another kind");
                continue;
            }
            break;
        case KW_DATE:
            if (value.code == TOKEN_OPEN_BRACE) {
                if (const int32_t read = date.Read(in); read == FIELD_END_OF_FILE)
                    return read;
                continue;
            }
            break;
        case KW_VPVALUE:
            if ((value.code == TOKEN_NUMBER)) {
                // The lower limit of 0 keeps a negative number from turning into a huge value in
                // the unsigned field.
                reward = static_cast<uint32_t>(TokenToIntInRange(value.text, 0, INT32_MAX));
                continue;
            }
            break;
        case KW_PENVALUE:
            if ((value.code == TOKEN_NUMBER)) {
                penalty = static_cast<uint32_t>(TokenToIntInRange(value.text, 0, INT32_MAX));
                continue;
            }
            break;
        default:
            // Keys the base does not know go to the derived class. "type" is not accepted here, as
            // ReadMission has already used it to pick the class.
            if (ReadOwnField(in))
                continue;
            break;
        }
        in.ReportError("Mission: unexpected field");
        // A refused field may have opened a block; its contents must be passed over, or they would
        // be read as fields of the mission.
        if (value.code == TOKEN_OPEN_BRACE)
            SkipRestOfBlock(in);
    }
}

bool CMission::ReadOwnField(CFieldReader&) {
    return false;
}

void CMission::WriteOwnFields(CDataBlock&) const {}

// The type goes first because ReadMission refuses a block that starts with another field. The new
// block is handed to the caller, with the fields of the derived class last.
CDataBlock* CMission::Write() const {
    auto* block = new CDataBlock;
    const auto add = [block](uint32_t keyword, CDataNode* value) {
        block->AddChild(new CDataAssignment(keyword, value));
    };
    add(KW_TYPE, new CDataInt(static_cast<int32_t>(type)));
    add(KW_ID, GetId().MakeNode());
    add(KW_DATE, date.Write());
    add(KW_VPVALUE, new CDataInt(static_cast<int32_t>(reward)));
    add(KW_PENVALUE, new CDataInt(static_cast<int32_t>(penalty)));
    WriteOwnFields(*block);
    return block;
}

// An open mission, or one without an owner, causes no message. The message carries the ids of the
// mission and the country, not pointers.
void CMission::Update() {
    const int32_t result = Evaluate();
    if (result != MISSION_COMPLETED && result != MISSION_FAILED)
        return;
    if (!owner)
        return;
    auto message = std::make_unique<COVDataEvent>(
        result == MISSION_COMPLETED ? EVT_MISSION_COMPLETED : EVT_MISSION_FAILED, owner->GetId());
    message->Payload().Set(MissionPayload::kMission, GetId());
    message->Payload().Set(MissionPayload::kCountry, owner->GetId());
    // The handlers end the mission: nothing of it is touched afterwards.
    ExecuteAndSendEvent(std::move(message));
}

// --- province missions ---

namespace {

// Returns false without touching the field when the value is not a number, which makes Read report
// it. A negative number wraps: -1 becomes 4294967295, which MissionValuesValid then rejects as a
// province or region.
bool ReadIntField(CFieldReader& in, uint32_t& field) {
    if (in.value.code != TOKEN_NUMBER)
        return false;
    field = static_cast<uint32_t>(TokenToIntInRange(in.value.text, INT32_MIN, INT32_MAX));
    return true;
}

// "tag" holds a country tag; a country number 0, which no tag names, is
// written as an id block.
bool ReadTagField(CFieldReader& in, uint32_t& field) {
    if (in.value.code == TOKEN_OPEN_BRACE) {
        ObjectId id;
        id.Read(in);
        field = id.type == kCountryObjectType && id.number < kCountrySlots ? id.number : 0;
        return true;
    }
    const int32_t number = FindCountryByTag(in.value.text);
    field = number > 0 ? static_cast<uint32_t>(number) : 0;
    return true;
}

} // namespace

bool CProvinceMission::ReadOwnField(CFieldReader& in) {
    return in.key.code == KW_PROVINCE && ReadIntField(in, objective);
}

void CProvinceMission::WriteOwnFields(CDataBlock& block) const {
    block.AddChild(new CDataAssignment(KW_PROVINCE, new CDataInt(static_cast<int32_t>(objective))));
}

// "found" tells whether a target was chosen; the owner's capital, or 0 without one, is a
// placeholder until then. The type must be set before the call, as it selects both the search and
// the reward.
void CProvinceMission::ChooseObjective() {
    SetTypeValues();
    found = 0;
    if (!owner)
        return;
    const uint32_t me = owner->GetNumber();
    const int32_t capital = owner->GetCapitalId();
    objective = static_cast<uint32_t>(std::max(capital, 0));
    BestCandidate best(-1000);
    // The objective and "found" change together with the best score, so they describe the same
    // province at each step.
    const auto offer = [&](const CProvince& province, int32_t score) {
        if (best.Offer(score)) {
            objective = static_cast<uint32_t>(province.GetNumber());
            found = 1;
        }
    };
    switch (type) {
    // First the foreign provinces next to the owner's land, by income. Capitals of their owners
    // are left out.
    case 0:
        ForEachOwnedProvince(*owner, [&](const CProvince& own) {
            ForEachLeadingLandNeighbour(own, [&](const CProvince& other) {
                const int32_t holder = other.GetOwnerNumber();
                if (holder >= 0 && static_cast<uint32_t>(holder) != me && !IsOwnersCapital(other))
                    offer(other, Income(other));
            });
        });
        // An objective still equal to the capital means no neighbour qualified, so the search
        // widens to the discovered, owned provinces of the whole map.
        if (static_cast<int32_t>(objective) == capital) {
            for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
                const CProvince* province = GetProvince(id);
                if (!province || !DiscoveredBy(*province, me) || province->GetOwnerNumber() < 0 ||
                    IsOwnersCapital(*province))
                    continue;
                // A worse relation raises the score: relation -50 and tax 4 give (200 + 50) * 4 =
                // 1000, relation 100 with the same tax gives 400.
                offer(*province,
                      (200 - RelationToward(*owner, province->GetOwnerNumber())) * province->tax);
            }
        }
        break;
    case 1:
        // The income doubles for each land neighbour that the owner does not hold, so exposed
        // provinces win: income 6 with two such neighbours gives 24.
        ForEachOwnedProvince(*owner, [&](const CProvince& own) {
            int32_t score = Income(own);
            ForEachLeadingLandNeighbour(own, [&](const CProvince& other) {
                if (other.GetOwnerNumber() != static_cast<int32_t>(me))
                    score *= 2;
            });
            offer(own, score);
        });
        break;
    case 4:
        // Without the technology for shipyards nothing is searched and "found" stays 0, as the
        // goal could not be reached.
        if (owner->m_technology.AllowsShipyard())
            ForEachOwnedProvince(*owner, [&](const CProvince& own) {
                if (own.GetFortressLevel() > 0 && !own.HasShipyard())
                    offer(own, Income(own));
            });
        break;
    case 6:
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (!province || DiscoveredBy(*province, me) || province->terrain == kUnsearchedTerrain)
                continue;
            // The draw adds 0 to 9 so that poor provinces get a chance: tax 3 and a draw of 5 give
            // 8, or 32 with the zone flag. Each province that passes the filter uses one random
            // number, so changing the filter shifts later draws.
            int32_t score = province->tax + GameRand() % 10;
            if (province->zoneFlag)
                score *= 4;
            offer(*province, score);
        }
        break;
    case 7:
    case 8:
        // Both types look for discovered land without an owner; a city or a trading post there is
        // what Evaluate asks for later.
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (!province || !DiscoveredBy(*province, me) || province->GetOwnerNumber() >= 0 ||
                province->terrain >= kSeaTerrain)
                continue;
            offer(*province, province->tax + GameRand() % 10);
        }
        break;
    default:
        break;
    }
    if (found)
        BuildTexts();
}

// The names are fixed when the texts are built, so a later change of owner does not show in the
// description.
void CProvinceMission::BuildTexts() {
    if (!found)
        return;
    const CProvince* province = GetProvince(objective);
    const std::string name = ProvinceName(province);
    switch (type) {
    case 0:
        FormatTexts({name}, {name, OwnerName(province)});
        break;
    case 1:
    case 4:
        FormatTexts({name}, {name});
        break;
    case 6:
    case 7:
    case 8:
        FormatTexts({name}, {name, GetRegionName(province ? province->region : 0)});
        break;
    default:
        break; // no keys: the texts stay
    }
}

// Judges offers as well as running missions: for one not yet active, MISSION_OPEN means that it
// can still be given. A missing province or owner fails at once.
int32_t CProvinceMission::Evaluate() const {
    const CProvince* province = GetProvince(objective);
    if (!province || objective == 0 || !owner)
        return MISSION_FAILED;
    const auto me = static_cast<int32_t>(owner->GetNumber());
    const int32_t holder = province->GetOwnerNumber();
    const bool discovered = DiscoveredBy(*province, owner->GetNumber());
    const bool active = IsActive();
    const bool passed = IsPassed();
    const bool heldByMe = holder == me && province->GetControllerNumber() == me;
    switch (type) {
    case 0:
        if (holder < 0 || !discovered)
            return MISSION_FAILED;
        // Once active, the result waits for the deadline: taking the province early does not
        // complete the mission, and both ownership and control count on the day it is judged.
        if (active)
            return !passed ? MISSION_OPEN : heldByMe ? MISSION_COMPLETED : MISSION_FAILED;
        // A province the country already owns is no goal for a new mission.
        return holder == me ? MISSION_FAILED : MISSION_OPEN;
    case 1:
        // Losing the province meanwhile does no harm as long as it is owned and controlled again
        // when the deadline has passed.
        if (active)
            return !passed ? MISSION_OPEN : heldByMe ? MISSION_COMPLETED : MISSION_FAILED;
        return holder == me ? MISSION_OPEN : MISSION_FAILED;
    case 4:
        // Losing the fortress ends the mission before the deadline; building the shipyard
        // completes it early.
        if (province->GetFortressLevel() <= 0)
            return MISSION_FAILED;
        if (province->HasShipyard())
            return MISSION_COMPLETED;
        if (!passed)
            return MISSION_OPEN;
        return active ? MISSION_FAILED : MISSION_OPEN;
    case 6:
        // Discovery is tested before the date, so a province found in time still counts when the
        // check itself runs after the deadline.
        if (discovered)
            return MISSION_COMPLETED;
        if (!passed)
            return MISSION_OPEN;
        return active ? MISSION_FAILED : MISSION_OPEN;
    case 7:
        // Success comes before the deadline test, so a city that stands when the mission is judged
        // counts even then.
        if (province->GetCity() && holder == me)
            return MISSION_COMPLETED;
        if ((passed && active) || !discovered)
            return MISSION_FAILED;
        return MISSION_OPEN; // discovered, not settled yet: undecided
    case 8:
        if (province->GetTradingPost() && holder == me)
            return MISSION_COMPLETED;
        // A province that has gained an owner without meeting the test above is lost for this
        // goal, before any deadline.
        if (holder >= 0 || (passed && active) || !discovered)
            return MISSION_FAILED;
        return MISSION_OPEN;
    default:
        return MISSION_OPEN;
    }
}

// --- country missions ---

bool CCountryMission::ReadOwnField(CFieldReader& in) {
    return in.key.code == KW_TAG && ReadTagField(in, objective);
}

void CCountryMission::WriteOwnFields(CDataBlock& block) const {
    block.AddChild(new CDataAssignment(KW_TAG, ObjectId(kCountryObjectType, objective).MakeNode()));
}

// Considers ordinary countries whose capital the owner has discovered. Each type adds its own
// conditions and score, and the best one above -1000 becomes the objective.
void CCountryMission::ChooseObjective() {
    SetTypeValues();
    found = 0;
    if (!owner)
        return;
    const uint32_t me = owner->GetNumber();
    const int32_t income = owner->m_figures.totalIncome;
    BestCandidate best(-1000);
    for (uint32_t c = 0; c < kCountrySlots; ++c) {
        const CCountry* other = CountryOfNumber(c);
        if (!other || other == owner || !IsOrdinaryCountry(c))
            continue;
        const CProvince* capital = other->GetCapital();
        if (!capital || !DiscoveredBy(*capital, me))
            continue;
        const CRelation* relation = owner->m_diplomacy.GetRelation(c);
        // The draw adds 0 to 49 and is made before the type's conditions are tested, so countries
        // refused below use up a random number as well.
        const int32_t base = RelationToward(*owner, c) + GameRand() % 50;
        const bool vassal = other->m_diplomacy.IsVassal();
        const bool overlord = owner->m_diplomacy.IsOverlordOf(c);
        const bool sameKind = other->m_technology.group == owner->m_technology.group;
        // Lies under the floor of -1000, so a type that sets no score of its own chooses nothing.
        int32_t score = -1500;
        bool candidate = false;
        switch (type) {
        // Looks for a minor, independent country of the same technology group. With relation 100,
        // a draw of 20 and income 30 the score is 90, or 180 for a neighbour.
        case 2:
            candidate = !other->m_major && !vassal && sameKind;
            score = (base - income) * (owner->m_figures.neighbour[c] ? 2 : 1);
            break;
        // The target must be a neighbour, and a vassal only when it is the owner's own. The factor
        // 10 makes the floor bite: relation 30, draw 20 and income 150 give -1000, which is
        // refused.
        case 3:
            candidate = !other->m_major && (!vassal || overlord) && owner->m_figures.neighbour[c];
            score = (base - income) * 10;
            break;
        // The owner's income is the same for each candidate, so it does not change their order; it
        // only lifts them over the floor. A relation record is required, without an alliance in it
        // yet.
        case 9:
            candidate = relation && !relation->military && (!vassal || overlord);
            score = base + income;
            break;
        // As above, but for a missing dynastic tie, and within the same technology group.
        case 10:
            candidate = !vassal && relation && !relation->dynastic && sameKind;
            score = base + income;
            break;
        default:
            candidate = true;
            break;
        }
        if (candidate && best.Offer(score)) {
            objective = c;
            found = 1;
        }
    }
    if (found)
        BuildTexts();
}

void CCountryMission::BuildTexts() {
    if (!found)
        return;
    const std::string name = GetCountryDisplayName(objective);
    FormatTexts({name}, {name});
}

// A target country that no longer exists completes the mission, whatever its type and before the
// owner is looked at.
int32_t CCountryMission::Evaluate() const {
    const CCountry* target = objective < kCountrySlots ? CountryOfNumber(objective) : nullptr;
    if (!target)
        return MISSION_COMPLETED;
    if (!owner)
        return MISSION_OPEN;
    const bool active = IsActive();
    const bool passed = IsPassed();
    const CRelation* relation = owner->m_diplomacy.GetRelation(objective);
    // Time alone fails a mission only when it is active; an offer not yet taken stays open.
    const auto byDeadline = [&] {
        if (!passed)
            return MISSION_OPEN;
        return active ? MISSION_FAILED : MISSION_OPEN;
    };
    switch (type) {
    case 2:
        if (owner->m_diplomacy.IsOverlordOf(objective))
            return MISSION_COMPLETED;
        return byDeadline();
    // No test for success stands here: this type is completed by the disappearance of the target,
    // caught at the top.
    case 3:
        return byDeadline();
    case 9:
        // The alliance with the owner must be tested first, since the next test asks whether the
        // target is in an alliance at all and would fail the mission.
        if (relation && relation->military)
            return MISSION_COMPLETED;
        if (target->m_diplomacy.IsInMilitaryAlliance())
            return MISSION_FAILED;
        if (owner->m_diplomacy.IsVassal() && !owner->m_diplomacy.IsOverlordOf(objective))
            return MISSION_FAILED;
        return byDeadline();
    case 10:
        // The tie is looked at after the deadline and not before, so an early marriage does not
        // finish the mission.
        if (!passed || !active)
            return MISSION_OPEN;
        return relation && relation->dynastic ? MISSION_COMPLETED : MISSION_FAILED;
    default:
        return MISSION_OPEN;
    }
}

// --- region missions ---

bool CRegionMission::ReadOwnField(CFieldReader& in) {
    if (in.key.code == KW_TAG)
        return ReadTagField(in, objective);
    return in.key.code == KW_REGION && ReadIntField(in, region);
}

void CRegionMission::WriteOwnFields(CDataBlock& block) const {
    block.AddChild(new CDataAssignment(KW_TAG, ObjectId(kCountryObjectType, objective).MakeNode()));
    block.AddChild(new CDataAssignment(KW_REGION, new CDataInt(static_cast<int32_t>(region))));
}

// Differs from the base by also taking the region, which has to be in place before Evaluate and
// BuildTexts use it.
bool CRegionMission::InitFromDefinition(const CMissionDef& def) {
    SetTypeValues();
    type = def.type;
    objective = def.GetObjective();
    region = def.GetRegion();
    // Reward, penalty and date follow from the type, so they are set again after the definition's
    // type is taken over.
    SetTypeValues();
    if (Evaluate() != MISSION_OPEN)
        return false;
    BuildTexts();
    return true;
}

// Pairs a region with a major country that owns land there but has its capital elsewhere. Types
// other than 5 find nothing.
void CRegionMission::ChooseObjective() {
    SetTypeValues();
    found = 0;
    if (!owner || type != 5)
        return;
    const auto me = static_cast<int32_t>(owner->GetNumber());
    BestCandidate best(-10000);
    for (uint32_t i = 0; i < kSearchedRegions; ++i) {
        auto& provinces = g_regionProvinces[i];
        const auto count = static_cast<int32_t>(provinces.GetCount());
        provinces.ForEach([&](CProvince* province) {
            const int32_t holder = province ? province->GetOwnerNumber() : -1;
            const CCountry* other = holder >= 0 ? CountryOfNumber(holder) : nullptr;
            if (!other || holder == me || !other->m_major)
                return;
            const CProvince* capital = other->GetCapital();
            if (capital && capital->region == static_cast<int32_t>(i))
                return;
            const CRelation* relation = owner->m_diplomacy.GetRelation(holder);
            const float value = relation ? relation->GetValue() : 0.0f;
            // Bad relations and small regions score higher: relation -50 in a region of 10
            // provinces gives 250 - 20 = 230. Further provinces of the same holder in the region
            // score the same and so change nothing.
            const int32_t score = static_cast<int32_t>(200.0f - value) - 2 * count;
            if (best.Offer(score)) {
                objective = static_cast<uint32_t>(holder);
                region = i;
                found = 1;
            }
        });
    }
    if (found)
        BuildTexts();
}

void CRegionMission::BuildTexts() {
    if (!found)
        return;
    FormatTexts({GetCountryDisplayName(objective), GetRegionName(static_cast<int32_t>(region))},
                {GetCountryDisplayName(objective), GetRegionName(static_cast<int32_t>(region))});
}

int32_t CRegionMission::Evaluate() const {
    const CCountry* target = objective < kCountrySlots ? CountryOfNumber(objective) : nullptr;
    if (!target)
        return MISSION_COMPLETED;
    // The goal is judged after the deadline of an active mission; clearing the region early leaves
    // it open.
    if (type != 5 || !IsPassed() || !IsActive())
        return MISSION_OPEN;
    // Also guards the index into the region table below.
    if (region >= static_cast<uint32_t>(kRegionCount))
        return MISSION_COMPLETED;
    bool held = false;
    g_regionProvinces[region].ForEach([&](CProvince* province) {
        if (province && province->GetOwnerNumber() == static_cast<int32_t>(objective))
            held = true;
    });
    // One province left to the target country in the region is enough to fail.
    return held ? MISSION_FAILED : MISSION_COMPLETED;
}

// --- making, reading and keeping missions ---

std::unique_ptr<CMission> CreateMissionOfType(uint32_t type) {
    switch (MissionClassOfType(type)) {
    case EMissionClass::Country:
        return std::make_unique<CCountryMission>(type);
    case EMissionClass::Region:
        return std::make_unique<CRegionMission>(type);
    case EMissionClass::Province:
        break;
    }
    return std::make_unique<CProvinceMission>(type);
}

// Restores a mission from known values: nothing is chosen or evaluated and no texts are built.
std::unique_ptr<CMission> CreateMission(CCountry* owner, const ObjectId& id, uint32_t type,
                                        const CDate& date, uint32_t reward, uint32_t penalty,
                                        uint32_t objective, uint32_t region) {
    std::unique_ptr<CMission> mission = CreateMissionOfType(type);
    mission->owner = owner;
    mission->date = date;
    mission->reward = reward;
    mission->penalty = penalty;
    mission->objective = objective;
    // The cast holds only as long as MissionClassOfType gives type 5 the region class.
    if (type == 5)
        static_cast<CRegionMission&>(*mission).region = region;
    mission->SetId(id);
    return mission;
}

// The result is not kept yet; KeepMission does that. When no target was found the mission still
// comes back, with "found" at 0, so the caller has to look at it.
std::unique_ptr<CMission> ChooseNewMission(CCountry& country, uint32_t type) {
    std::unique_ptr<CMission> mission = CreateMissionOfType(type);
    mission->owner = &country;
    mission->AssignNewId();
    const std::vector<const CMissionDef*>& candidates =
        GetMissionCandidates(country.GetNumber(), type);
    if (!candidates.empty()) {
        const auto pick = static_cast<size_t>(GameRand()) % candidates.size();
        // A picked definition that is no longer open is not replaced by another one; the general
        // search takes over.
        if (!mission->InitFromDefinition(*candidates[pick]))
            mission->ChooseObjective();
    } else {
        mission->ChooseObjective();
    }
    // The candidates hold pointers to definitions and are needed for this choice alone, so they
    // are emptied after the last use.
    g_missionCandidates.clear();
    return mission;
}

namespace {

// The values a mission may hold: the reward table's types, a province on
// the map, a country slot, a region of the table.
bool MissionValuesValid(const CMission& mission, std::string& why) {
    if (mission.type >= kMissionTypes) {
        why = "type " + std::to_string(mission.type);
        return false;
    }
    switch (MissionClassOfType(mission.type)) {
    case EMissionClass::Province:
        if (mission.objective < static_cast<uint32_t>(kFirstProvinceId) ||
            mission.objective > static_cast<uint32_t>(kLastProvinceId)) {
            why = "province " + std::to_string(mission.objective);
            return false;
        }
        break;
    case EMissionClass::Region:
        if (mission.GetRegion() >= static_cast<uint32_t>(kRegionCount)) {
            why = "region " + std::to_string(mission.GetRegion());
            return false;
        }
        // A region mission names a country as well, so it passes both tests.
        [[fallthrough]];
    case EMissionClass::Country:
        if (mission.objective >= kCountrySlots) {
            why = "country " + std::to_string(mission.objective);
            return false;
        }
        break;
    }
    return true;
}

} // namespace

bool IsValidMission(const CMission& mission, std::string& why) {
    return MissionValuesValid(mission, why);
}

// Returns the mission, or null when the block is refused. A refused block is read to its end where
// possible, so the caller can go on with the next field. The result is neither kept nor given
// texts here.
std::unique_ptr<CMission> ReadMission(CCountry* country, CFieldReader& in) {
    switch (in.ReadField()) {
    case FIELD_READ:
        break;
    case FIELD_BLOCK_END:
        in.GetTokenFile()->Next(); // an empty block
        return nullptr;
    case FIELD_ERROR:
        SkipRestOfBlock(in);
        return nullptr;
    default:
        return nullptr;
    }
    if (in.key.code != KW_TYPE || in.value.code != TOKEN_NUMBER) {
        // The whole block is passed over, a block its first field opens
        // included: none of it is the country's.
        in.ReportError("type HAS to be first in mission");
        if (in.value.code == TOKEN_OPEN_BRACE)
            SkipRestOfBlock(in);
        SkipRestOfBlock(in);
        return nullptr;
    }
    const int32_t type = TokenToInt(in.value.text);
    // Tested before the object is made, since the type selects the class and indexes the reward
    // table.
    if (type < 0 || type >= static_cast<int32_t>(kMissionTypes)) {
        AppendToLog("Mission: type " + std::to_string(type) + " dropped");
        SkipRestOfBlock(in);
        return nullptr;
    }
    std::unique_ptr<CMission> mission = CreateMissionOfType(static_cast<uint32_t>(type));
    mission->owner = country;
    if (mission->Read(in) != FIELD_BLOCK_END)
        return nullptr; // the file ended inside the block
    std::string why;
    // The values can be judged only after the whole block is read, as the fields after the type
    // may come in any order.
    if (!MissionValuesValid(*mission, why)) {
        AppendToLog("Mission: " + why + " dropped");
        return nullptr;
    }
    // Missions are found and deleted by id, so one without an id could not be reached again.
    if (mission->GetId().IsNull()) {
        AppendToLog("Mission: a mission without id dropped");
        return nullptr;
    }
    return mission;
}

// The registry holds objects of other kinds too; the dynamic cast turns those into null.
CMission* FindMission(const ObjectId& id) {
    if (id.IsNull())
        return nullptr;
    return dynamic_cast<CMission*>(FindObjectById(id));
}

// Takes ownership and returns a plain pointer that stays valid while the store grows, until the
// mission is deleted and the retired list emptied. Earlier retired missions are freed here, so
// this must not run inside one of their methods.
CMission* KeepMission(std::unique_ptr<CMission> mission) {
    g_retiredMissions.clear();
    // A mission left from an earlier game is no longer registered.
    std::erase_if(g_missionStore, [](const std::unique_ptr<CMission>& held) {
        // Comparing addresses also drops a held mission whose id now belongs to another object.
        return FindObjectById(held->GetId()) != held.get();
    });
    g_missionStore.push_back(std::move(mission));
    return g_missionStore.back().get();
}

// After Unregister the id no longer leads to the mission, but the object lives on in the retired
// list, so an Update that caused the deletion can still return. An unknown id does nothing.
void DeleteMission(const ObjectId& id) {
    const auto held = std::find_if(g_missionStore.begin(), g_missionStore.end(),
                                   [&id](const auto& mission) { return mission->GetId() == id; });
    if (held == g_missionStore.end())
        return;
    (*held)->Unregister();
    g_retiredMissions.push_back(std::move(*held));
    g_missionStore.erase(held);
}

// Frees running and retired missions at once, without the delay that DeleteMission gives, so no
// mission method may be active and pointers from KeepMission end here.
void DeleteAllMissions() {
    g_missionStore.clear();
    g_retiredMissions.clear();
}

// To be called between pieces of mission work, when no method of a deleted mission is still
// running.
void ForgetRetiredMissions() {
    g_retiredMissions.clear();
}
