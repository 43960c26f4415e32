/*
 * Loads, saves and ends the treaties between countries, and answers which of them hold a given
 * country. Read fills an alliance from a token file and Write puts its fields back. At the day's
 * close EndLapsedAlliances lets the listed alliances end themselves and then drops the ended ones
 * from g_alliances. Changes to participants or to the list move g_allianceMembersStamp;
 * AlliancesHolding compares it with the stamp its index was built at and rebuilds the index when
 * they differ. The order of participants carries meaning: the first is the leader, which saving
 * keeps and ElectLeader changes.
 */
#include "country/diplomacy/Alliance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "country/core/Country.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/TreatyFile.h"
#include "data/DataTree.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/Saturate.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"

CAllianceList g_alliances;
uint64_t g_allianceMembersStamp = 0;

// CMemberList calls this before and after a change, so that a country that leaves and one that
// joins are both noted.
void NoteAllianceMembers(const std::vector<uint32_t>& members) {
    for (const uint32_t member : members)
        NoteRelationsChanged(member, member);
}
TreatyNoticeHooks g_treatyNotices;

// Only the type of the new id is overwritten; its number stays the one NewObjectId gave.
ObjectId NewTreatyId() {
    ObjectId fresh = NewObjectId();
    fresh.type = kFirstPlayerIdType;
    return fresh;
}

// Appends to numbers without emptying it first. The value 0 from CountryOfTagToken means no
// country, so country 0 cannot enter a list this way.
int32_t ReadCountryTags(CFieldReader& in, const char* context, std::vector<uint32_t>& numbers) {
    return ReadListTokens(in, [&in, context, &numbers](const Token& token) {
        if (const uint32_t number = CountryOfTagToken(in, token, context))
            numbers.push_back(number);
        // A bad tag counts as read too, so the tags after it are still taken.
        return FIELD_READ;
    });
}

// Leaves id, name, type, expiryDate and pendingOffers as they were; the caller sets those.
void CAlliance::Init() {
    participants.clear();
    candidates.clear();
    alwaysValid = 0;
    startDate = GetGameDate();
}

const char* CAlliance::TypeWord(uint32_t type) {
    switch (type) {
    case ALLIANCE_DYNASTIC:
        return "dynasticalliance";
    case ALLIANCE_VASSALIZATION:
        return "vassalization";
    case ALLIANCE_MILITARY:
        return "militaryalliance";
    case ALLIANCE_WAR_SIDE:
        return "war";
    default:
        return nullptr;
    }
}

namespace {

// The reverse of KeywordOfType: a type added to one must be added to the other, or it will not
// survive a save and load. ALLIANCE_NONE tells Read that the word is unknown.
uint32_t TypeOfKeyword(uint32_t keyword) {
    switch (keyword) {
    case KW_DYNASTICALLIANCE:
        return ALLIANCE_DYNASTIC;
    case KW_MILITARYALLIANCE:
        return ALLIANCE_MILITARY;
    case KW_WAR:
        return ALLIANCE_WAR_SIDE;
    case KW_VASSALIZATION:
        return ALLIANCE_VASSALIZATION;
    default:
        return ALLIANCE_NONE;
    }
}

uint32_t KeywordOfType(uint32_t type) {
    switch (type) {
    case ALLIANCE_DYNASTIC:
        return KW_DYNASTICALLIANCE;
    case ALLIANCE_MILITARY:
        return KW_MILITARYALLIANCE;
    case ALLIANCE_WAR_SIDE:
        return KW_WAR;
    case ALLIANCE_VASSALIZATION:
        return KW_VASSALIZATION;
    default:
        return 0;
    }
}

} // namespace

// Takes one field per turn until the closing brace. A field with a wrong value is reported and
// leaves the member as it was; only an unknown key or a broken block ends the reading early.
int32_t CAlliance::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadBlockField();
        if (result == FIELD_BLOCK_END)
            break;
        if (result != FIELD_READ)
            return result;
        switch (in.key.code) {
        case KW_ID:
            // The break leaves the switch, not the loop, so reading goes on with the next field.
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No Left Curly");
                break;
            }
            if (const int32_t read = ReadObjectIdBlock(in, id); read != FIELD_BLOCK_END)
                return read;
            break;
        case KW_PARTICIPANT: {
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No Left Curly");
                break;
            }
            // The tags read join those already listed, even when the block
            // breaks off.
            std::vector<uint32_t> read = participants.list();
            // The tags go into a plain vector that is assigned once, so the stamps move once for
            // the whole block and not for every tag.
            const int32_t end = ReadCountryTags(in, "Illegal Tag", read);
            participants = std::move(read);
            // The list is stored before this test, so the tags read up to the break are kept.
            if (end != FIELD_BLOCK_END)
                return FIELD_END_OF_FILE;
            break;
        }
        case KW_STARTDATE:
        case KW_EXPIRYDATE:
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("No Left Curly");
                break;
            }
            if (const int32_t read =
                    ReadDateBlock(in, in.key.code == KW_STARTDATE ? startDate : expiryDate);
                read != FIELD_BLOCK_END)
                return read;
            break;
        case KW_NAME:
            name = in.value.text;
            break;
        case KW_TYPE: {
            const uint32_t read = TypeOfKeyword(in.value.code);
            if (read == ALLIANCE_NONE)
                in.ReportError("Illegal AllianceType");
            else
                type = read;
            break;
        }
        default:
            // A war keeps a side that ended on an error: it gets its id all
            // the same.
            in.ReportError("Illegal thingie");
            PassOverRestOfBlock(in);
            if (id.IsNull())
                id = NewTreatyId();
            return FIELD_ERROR;
        }
    }
    // A block without an id still needs one, since FindAlliance looks alliances up by id.
    if (id.IsNull())
        id = NewTreatyId();
    return FIELD_BLOCK_END;
}

CDataBlock* CAlliance::Write() const {
    // The lambda holds a plain pointer to this alliance, so it must not run after the alliance is
    // deleted.
    return new CSavedBlock([this](CSaveWriter& out) {
        SaveIdBlock(out.Field(KW_ID), id);
        // A type without a keyword gives 0 and no "type" field; on loading, such an alliance keeps
        // the type it was made with.
        if (const uint32_t keyword = KeywordOfType(type))
            out.Field(KW_TYPE).Word(keyword);
        out.Field(KW_NAME).String(name.c_str());
        SaveDate(out.Field(KW_STARTDATE), startDate);
        SaveDate(out.Field(KW_EXPIRYDATE), expiryDate);
        out.Field(KW_PARTICIPANT).Open();
        // Written in list order, so the leader is first again after loading.
        for (const uint32_t number : participants)
            out.Id(ObjectId(kCountryObjectType, number));
        out.Close();
    });
}

// A candidate counts only while the alliance itself is valid: with one participant, no pending
// offer and alwaysValid at 0, the answer is false even for a listed candidate.
bool CAlliance::HasMemberInSecondList(int64_t country) const {
    return IsValid() &&
           std::find(candidates.begin(), candidates.end(), country) != candidates.end();
}

int32_t CAlliance::GetLeader() const {
    return participants.empty() ? -1 : static_cast<int32_t>(participants.front());
}

namespace {

// The first country played by a human at this machine, -1 when none.
int32_t LocalPlayer() {
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (g_countryController[number] == 1)
            return static_cast<int32_t>(number);
    return -1;
}

} // namespace

bool CAlliance::EndIfLapsed() {
    // The sides of a war are exempt from both tests, so they do not end here.
    const bool warSide = type == ALLIANCE_WAR_SIDE;
    // Example: a marriage of two countries that one has left holds 1 participant and is dissolved,
    // unless a candidate or an unanswered offer still keeps it open.
    const bool dissolved = !warSide && alwaysValid == 0 && participants.size() < 2 &&
                           candidates.empty() && pendingOffers <= 0;
    const bool expired = !warSide && GetGameDate().IsAfter(expiryDate);
    if (!dissolved && !expired)
        return false;
    // Only an alliance that ran out by date is announced; one that dissolved for lack of members
    // ends silently.
    if (!dissolved) {
        const int32_t player = LocalPlayer();
        const bool counts = alwaysValid != 0 || participants.size() >= 2;
        if (counts && player >= 0 && g_treatyNotices.allianceEnded &&
            std::find(participants.begin(), participants.end(), player) != participants.end())
            g_treatyNotices.allianceEnded(type == ALLIANCE_MILITARY ? 70 : 71,
                                          static_cast<uint32_t>(player), participants);
    }
    ExecuteEvent(std::make_unique<COVSimpleEvent>(EVT_REFRESHWINDOWS, g_broadcastId));
    // The participants must go before the rebuild, or the new status would still be worked out
    // with this alliance's members in it.
    participants.clear();
    RebuildDiplomaticStatus();
    return true;
}

// Example: a major country with controller 0, stability 2, diplomacy 6 and 40000 men scores 25 + 2
// + 6 + 4 = 37, while a country with a nonzero controller starts from 100.
void CAlliance::ElectLeader() {
    size_t best = participants.size();
    int32_t bestScore = 0;
    for (size_t i = 0; i < participants.size(); ++i) {
        const CCountry* country = CountryOfNumber(participants[i]);
        if (!country)
            continue;
        int32_t score = g_countryController[participants[i]] != 0 ? 100 : 0;
        if (country->m_major)
            score += 25;
        score += TruncateToInt32(country->GetStability());
        score += country->GetMonarchDip();
        score += (country->m_infantryTotal + country->m_cavalryTotal) / 10000;
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    // The first case means nobody scored above 0, the second that the best already leads.
    // Returning here also leaves the stamps unmoved.
    if (best >= participants.size() || best == 0)
        return;
    const uint32_t leader = participants[best];
    // The others keep their order: {5, 8, 10} with best 2 becomes {10, 5, 8}. The number was
    // copied out first because the erase removes it.
    participants.erase(participants.begin() + static_cast<std::ptrdiff_t>(best));
    participants.insert(participants.begin(), leader);
}

namespace {

// For each country number the alliances holding it, as of the stamp.
struct MemberIndex {
    uint64_t stamp = 0;
    // Needed because both stamps start at 0, so an index not yet built would pass for a current
    // one.
    bool made = false;
    std::array<std::vector<CAlliance*>, kCountrySlots> holding;
};
MemberIndex g_memberIndex;

void MakeMemberIndex() {
    MemberIndex& index = g_memberIndex;
    for (auto& list : index.holding)
        list.clear();
    for (const auto& alliance : g_alliances)
        for (const uint32_t number : alliance->participants)
            if (number < kCountrySlots) {
                // Alliances are walked one at a time, so a repeat within the same alliance can
                // only be the last entry, and looking at back() is enough.
                auto& list = index.holding[number];
                // A number listed twice puts the alliance in once.
                if (list.empty() || list.back() != alliance.get())
                    list.push_back(alliance.get());
            }
    index.stamp = g_allianceMembersStamp;
    index.made = true;
}

#ifndef NDEBUG
// A debug build checks each answer against a walk of every alliance.
void CheckAgainstWalk(int64_t country, const std::vector<CAlliance*>& answer) {
    // Filled in the order of g_alliances, because the comparison below also fails on a different
    // order.
    std::vector<CAlliance*> walked;
    // A plain loop rather than std::find: a search the compiler leaves out
    // of line may be linked to an unoptimised copy of another file's, and
    // this check runs at every question of the debug build's games.
    if (country >= 0 && country < kCountrySlots)
        for (const auto& alliance : g_alliances)
            for (const uint32_t member : alliance->participants)
                if (member == country) {
                    walked.push_back(alliance.get());
                    break;
                }
    if (walked != answer) {
        std::fprintf(stderr, "the alliance member index went stale (country %lld)\n",
                     static_cast<long long>(country));
        std::abort();
    }
}
#endif

} // namespace

// The reference points into the index. Changing a membership and asking again refills that same
// list, so a caller doing so while looping over the answer must copy it first.
const std::vector<CAlliance*>& AlliancesHolding(int64_t country) {
    static const std::vector<CAlliance*> kNone;
    if (!g_memberIndex.made || g_memberIndex.stamp != g_allianceMembersStamp)
        MakeMemberIndex();
    const std::vector<CAlliance*>& answer =
        country >= 0 && country < kCountrySlots
            ? g_memberIndex.holding[static_cast<size_t>(country)]
            : kNone;
#ifndef NDEBUG
    CheckAgainstWalk(country, answer);
#endif
    return answer;
}

CAlliance* FindAlliance(const ObjectId& id) {
    for (const auto& alliance : g_alliances)
        if (alliance->id == id)
            return alliance.get();
    return nullptr;
}

void EndLapsedAlliances() {
    // An alliance that ends rebuilds the status while it is still listed
    // (with no participants); the ended ones leave the list afterwards.
    std::vector<CAlliance*> ended;
    // The size is read again on each turn, and the ended alliances are remembered by pointer,
    // which stays good if the list grows meanwhile.
    for (size_t i = 0; i < g_alliances.size(); ++i)
        if (g_alliances[i]->EndIfLapsed())
            ended.push_back(g_alliances[i].get());
    // EraseIf moves the stamp even when it removes nothing, so this return spares the index a
    // needless rebuild.
    if (ended.empty())
        return;
    g_alliances.EraseIf([&ended](const std::unique_ptr<CAlliance>& alliance) {
        return std::find(ended.begin(), ended.end(), alliance.get()) != ended.end();
    });
}
