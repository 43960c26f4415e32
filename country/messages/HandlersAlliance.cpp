// The handlers of the alliances' outcome: an alliance made, an offer sent
// or answered, a member joining, leaving or banned, a vassal annexed, and
// a call to arms honoured or not.
#include <algorithm>
#include <memory>

#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/SoundEffects.h"
#include "country/seams/CountryAI.h"
#include "engine/CriticalError.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/GameNotices.h"
#include "world/MapView.h"

namespace handlers {

// Logging is the whole effect, so the caller still has to return by itself after it.
void DropMessage(const COVEvent& event, const char* reason) {
    DebugPrint("Country message %d dropped: %s\n", static_cast<int>(event.GetType()), reason);
}

// Compares the number of the id and leaves its type aside; the first match wins and null means
// none. The pointer is borrowed from g_alliances, which owns the object, so it is dead once the
// alliance is erased there.
CAlliance* FindAllianceByNumber(uint32_t number) {
    for (const auto& alliance : g_alliances)
        if (alliance && alliance->id.number == number)
            return alliance.get();
    return nullptr;
}

// A number without a country and a country without a name both give the empty string, so the
// notices can take the result unchecked.
std::string NameOf(int64_t number) {
    const CCountry* country = CountryOfNumber(number);
    return country && country->GetName() ? country->GetName() : "";
}

// Members are compared as 64-bit values, so the default -1 of a and b matches no unsigned member
// and excludes nobody. With the list 3, 7, 12 and a = 3, b = 12, the text is the name of 7 alone.
std::string FormatCountryList(const std::vector<uint32_t>& list, int64_t a, int64_t b) {
    std::string text;
    for (uint32_t member : list) {
        if (member == a || member == b || !CountryOfNumber(member))
            continue;
        // The separator depends on the text so far and not on the place in the list, so a skipped
        // first member leaves no leading comma.
        if (!text.empty())
            text += ", ";
        text += NameOf(member);
    }
    return text;
}

void RecolourMapNow() {
    RecolourMap(g_viewingCountry, g_mapMode);
}

// Does nothing on a machine that is not the host, or while no listener function is set.
void NotifyAI(uint32_t kind, uint32_t a, uint32_t b) {
    if (IsHost() && g_countryAI.notifyListeners)
        g_countryAI.notifyListeners(kind, a, b);
}

} // namespace handlers

using namespace handlers;

namespace {

// The player's notices of the alliances.
constexpr int32_t kNoticeRoyalMarriageAccept = 51;
constexpr int32_t kNoticeRoyalMarriageReject = 52;
constexpr int32_t kNoticeMilitaryAccept = 54;
constexpr int32_t kNoticeMilitaryReject = 55;
constexpr int32_t kNoticeMilitaryInviteAccept = 57;
constexpr int32_t kNoticeVassalAccept = 66;
constexpr int32_t kNoticeVassalReject = 67;
constexpr int32_t kNoticeAnnexAccept = 68;
constexpr int32_t kNoticeAnnexReject = 69;
constexpr int32_t kNoticeAnnexAcceptOther = 74;
constexpr int32_t kNoticeVassalAcceptOther = 75;
constexpr int32_t kNoticeMilitaryInviteAcceptOther = 78;
constexpr int32_t kNoticeMilitaryBanOther = 80;
constexpr int32_t kNoticeMilitaryDishonorOther = 82;
constexpr int32_t kNoticeRoyalMarriageAcceptOther = 83;
constexpr int32_t kNoticeMilitaryDishonor = 88;
constexpr int32_t kNoticeWeDishonor = 89;
constexpr int32_t kNoticeMilitaryBreak = 90;
constexpr int32_t kNoticeRoyalMarriageBreak = 91;
constexpr int32_t kNoticeVassalBreak = 92;

// The alliance message's alliance and other country; false (the message
// logged) when the other country is no country number.
struct AllianceMessage {
    // Stays null when no alliance has the number of the message.
    CAlliance* alliance = nullptr;
    uint32_t other = 0;
};
// True promises a valid other country and no more: an alliance that is not found still gives true
// with a null pointer, so callers that use the alliance must test it too.
bool ReadAllianceMessage(const COVEvent& event, AllianceMessage& message) {
    const COVEventData& payload = event.Payload();
    const uint32_t other = payload.Get(COVAllianceEvent::kSecond);
    // The unsigned value is widened to 64 bits for the check, so a -1 written into the message
    // arrives as 4294967295 and fails the upper bound of 98.
    if (!IsCountryNumber(other)) {
        DropMessage(event, "no country number");
        return false;
    }
    message.other = other;
    message.alliance = FindAllianceByNumber(payload.Get(COVAllianceEvent::kFirst));
    return true;
}

bool Contains(const std::vector<uint32_t>& list, int64_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

// The call to arms' values: the war's id at 2 and 3, the alliance's at 4
// and 5, the enemy at 6, the calling country at 7.
constexpr size_t kCallWar = 2;
constexpr size_t kCallAlliance = 4;
constexpr size_t kCallEnemy = 6;
constexpr size_t kCallCaller = 7;

// An id takes two neighbouring values: the type at first, cut to 16 bits, and the number right
// after it. CallId(event, kCallAlliance) therefore reads the values 4 and 5.
ObjectId CallId(const COVEvent& event, size_t first) {
    const COVEventData& payload = event.Payload();
    return ObjectId(static_cast<uint16_t>(payload.Get(HonorAlliancePayload::kValues[first])),
                    payload.Get(HonorAlliancePayload::kValues[first + 1]));
}

// The called-to-arms list of a call's message: the alliance, or the war
// side, that the call names.
CAlliance* CalledAlliance(const COVEvent& event) {
    // The result may be null, and it may be one side of a war instead of a lasting alliance; the
    // three handlers below test it before use.
    return FindAllianceOrWarSide(CallId(event, kCallAlliance));
}

// Works on a copy of the game date, so the running date is not moved.
CDate DateInYears(int32_t years) {
    CDate date = GetGameDate();
    date.AddYears(years);
    return date;
}

} // namespace

// This country is the founder and becomes the first member; the country it makes the offer to is
// added later by OnExecJoinAlliance.
int CCountry::OnCreateAlliance(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    // The id is taken from the message and not made up here, so later messages that name this
    // number find the alliance through FindAllianceByNumber.
    alliance->id =
        ObjectId(static_cast<uint16_t>(payload.Get(COVCreateAllianceEvent::kAllianceType)),
                 payload.Get(COVCreateAllianceEvent::kAllianceNumber));
    alliance->type = payload.Get(COVCreateAllianceEvent::kKind);
    // The id is copied out because the unique_ptr is empty after the move into g_alliances, and
    // the id is still needed for adding the founder.
    const ObjectId id = alliance->id;
    const uint32_t type = alliance->type;
    // A marriage lasts 25 years, a vassalization 350 and any other kind 10: founded in 1500, they
    // run to 1525, 1850 and 1510.
    alliance->expiryDate = DateInYears(type == ALLIANCE_DYNASTIC        ? 25
                                       : type == ALLIANCE_VASSALIZATION ? 350
                                                                        : 10);
    // The count begins with one offer open. OnAllianceAddOffer raises it and OnAllianceSubOffer
    // lowers it, so one further offer and two answers give 1 + 1 - 2 = 0.
    alliance->pendingOffers = 1;
    g_alliances.push_back(std::move(alliance));
    // The member is added by id and not through the pointer, so the alliance goes into g_alliances
    // first.
    AddAllianceMember(id, m_number);
    return EVENT_CONSUMED;
}

int CCountry::OnAllianceAddOffer(COVEvent& event) {
    AllianceMessage message;
    // ReadAllianceMessage has to come first in the condition, since it fills in the pointer tested
    // after it. A message for an unknown alliance changes nothing.
    if (ReadAllianceMessage(event, message) && message.alliance)
        ++message.alliance->pendingOffers;
    return EVENT_CONSUMED;
}

int CCountry::OnAllianceSubOffer(COVEvent& event) {
    AllianceMessage message;
    if (ReadAllianceMessage(event, message) && message.alliance)
        --message.alliance->pendingOffers;
    return EVENT_CONSUMED;
}

// This country is the one already in the alliance and other is the newcomer; in a vassalization
// this country is the overlord and other the vassal. The points go to this country, while the
// relation changes for both.
int CCountry::OnExecJoinAlliance(COVEvent& event) {
    AllianceMessage message;
    if (!ReadAllianceMessage(event, message))
        return EVENT_CONSUMED;
    CAlliance* alliance = message.alliance;
    const uint32_t other = message.other;
    // With the alliance gone there is nothing to join: no points, notice or relation change, just
    // the map redrawn.
    if (!alliance) {
        RecolourMapNow();
        return EVENT_CONSUMED;
    }
    const ObjectId id = alliance->id;
    AddAllianceMember(id, other);
    PlayCountrySound(*this, SOUND_AGREEMENT);
    const std::string otherName = NameOf(other);
    // Zero stands for no change: an alliance type without a case below leaves it so, and the
    // relation step is then skipped.
    float relation = 0.0f;
    switch (alliance->type) {
    case ALLIANCE_DYNASTIC:
        AddBaseVictoryPoints(kDiplomacyVictoryPoints, 2.0f);
        if (IsLocalHuman())
            PostGameMessage1(kNoticeRoyalMarriageAccept, m_number, otherName, otherName);
        else
            PostGameMessage2(kNoticeRoyalMarriageAcceptOther, m_number, otherName, otherName,
                             GetName());
        relation = 15.0f;
        break;
    case ALLIANCE_VASSALIZATION:
        AddBaseVictoryPoints(kDiplomacyVictoryPoints, 20.0f);
        if (IsLocalHuman())
            PostGameMessage1(kNoticeVassalAccept, m_number, otherName, otherName);
        else
            PostGameMessage2(kNoticeVassalAcceptOther, m_number, otherName, otherName, GetName());
        relation = 50.0f;
        break;
    case ALLIANCE_MILITARY: {
        AddBaseVictoryPoints(kDiplomacyVictoryPoints, 5.0f);
        // Both parties are left out, since this lists the further members. With participants 4, 9
        // and 20, this country 4 and newcomer 9, it names 20 alone.
        const std::string members = FormatCountryList(alliance->participants, m_number, other);
        if (IsLocalHuman()) {
            // The newcomer has been added by now, so two participants mean a new alliance of just
            // this pair; more mean that the newcomer was invited into an existing one.
            if (alliance->participants.size() == 2)
                PostGameMessage1(kNoticeMilitaryAccept, m_number, otherName, otherName);
            else
                PostGameMessage2(kNoticeMilitaryInviteAccept, m_number, otherName, otherName,
                                 members);
        } else {
            PostGameMessage2(kNoticeMilitaryInviteAcceptOther, m_number, otherName, otherName,
                             members);
        }
        relation = 20.0f;
        break;
    }
    default:
        break;
    }

    // The vassal keeps no marriage with its overlord.
    if (alliance->type == ALLIANCE_VASSALIZATION)
        m_diplomacy.BreakDynasticAlliancesWith(other);

    SendRefreshWindows();
    if (relation != 0.0f)
        ChangeRelationMutual(m_number, other, relation);
    RecolourMapNow();
    NotifyAI(kAINoticeAllianceChanged, m_number, other);
    NotifyAI(kAINoticeAllianceJoined, m_number, other);
    // The vassal leaves the military alliances without the overlord and the
    // marriages with members the overlord has no marriage with. The host
    // alone asks for it, once everything above is done: its answers reach
    // the other machines as messages after this one, so every machine
    // carries the departures out after the joining (the relation they lower
    // is the one the joining raised, held within its range).
    if (alliance->type == ALLIANCE_VASSALIZATION && IsHost())
        SendVassalDepartures(other);
    return EVENT_CONSUMED;
}

// Called on the overlord. An unknown vassal ends it at once.
void CCountry::SendVassalDepartures(uint32_t vassalNumber) {
    CCountry* vassal = CountryOfNumber(vassalNumber);
    if (!vassal)
        return;
    // The numbers are gathered first and the messages sent after the walk, because a departure
    // that altered g_alliances in the middle of the loop would upset the iteration.
    std::vector<uint32_t> leave;
    for (const auto& held : g_alliances) {
        if (!held || !Contains(held->participants, vassalNumber))
            continue;
        // Say the overlord is 5 and the vassal 12. A military alliance of 12 and 30 is left, one
        // of 5, 12 and 30 is kept. A marriage of 12 and 30 is kept if 5 has a marriage with 30,
        // and left if not. Vassalizations are never left here.
        bool leaves = false;
        if (held->type == ALLIANCE_MILITARY)
            leaves = !Contains(held->participants, m_number);
        else if (held->type == ALLIANCE_DYNASTIC)
            for (uint32_t member : held->participants)
                if (member != vassalNumber && member != m_number &&
                    m_diplomacy.GetDynasticAllianceWith(member).IsNull())
                    leaves = true;
        if (leaves)
            leave.push_back(held->id.number);
    }
    // The overlord goes along as the other country of the departure, so the relation that suffers
    // is the one between vassal and overlord.
    for (uint32_t number : leave)
        vassal->SendLeaveAlliance(number, m_number);
}

// This country is the one leaving, and other is the country whose relation with it suffers. An
// empty alliance is not removed here; that takes OnExecDestroyAlliance.
int CCountry::OnExecLeaveAlliance(COVEvent& event) {
    AllianceMessage message;
    if (!ReadAllianceMessage(event, message) || !message.alliance)
        return EVENT_CONSUMED;
    CAlliance* alliance = message.alliance;
    const uint32_t other = message.other;
    // Leadership has to be read before this country is erased from the participants, as it decides
    // whether a new leader is elected.
    const bool wasLeader = alliance->GetLeader() == static_cast<int32_t>(m_number);
    // Played before the erasure, so the list handed over still holds the leaving country.
    PlayCountrySoundAmong(alliance->participants, SOUND_ALLIANCE_BROKEN);
    alliance->participants.EraseIf([this](uint32_t member) { return member == m_number; });

    // When the last member goes there is nobody left to wrong: points, stability, relations and
    // notices are skipped, and just the status, windows, map and computer players are brought up
    // to date.
    if (!alliance->participants.empty()) {
        if (wasLeader)
            alliance->ElectLeader();
        const std::string members = FormatCountryList(alliance->participants);
        switch (alliance->type) {
        case ALLIANCE_DYNASTIC:
            AddBaseVictoryPoints(kDiplomacyVictoryPoints, -5.0f);
            DecreaseStability(1);
            ChangeRelationMutual(m_number, other, -45.0f);
            PostGameMessage2(kNoticeRoyalMarriageBreak, m_number, GetName(), GetName(), members);
            break;
        case ALLIANCE_VASSALIZATION: {
            AddBaseVictoryPoints(kDiplomacyVictoryPoints, -5.0f);
            PostGameMessage2(kNoticeVassalBreak, m_number, GetName(), GetName(), members);
            ChangeRelationMutual(m_number, other, -150.0f);
            DecreaseStability(3);
            // The break also costs 50 with each third country that shares the overlord's state
            // religion. Without an overlord the loop does not run, and the two parties are skipped
            // because their own relation was lowered above.
            const CCountry* overlord = CountryOfNumber(other);
            for (uint32_t n = 0; overlord && n < kCountrySlots; ++n) {
                const CCountry* third = CountryOfNumber(n);
                if (!third || n == m_number || n == other)
                    continue;
                if (third->m_religion.stateReligion == overlord->m_religion.stateReligion)
                    ChangeRelationMutual(n, m_number, -50.0f);
            }
            break;
        }
        case ALLIANCE_MILITARY: {
            DecreaseStability(1);
            ChangeRelationMutual(m_number, other, -100.0f);
            AddBaseVictoryPoints(kDiplomacyVictoryPoints, -5.0f);
            // Filled after the erasure, so the casus belli against this country goes to the
            // members that stay and not to the leaver itself.
            CCountryList remaining;
            for (uint32_t member : alliance->participants)
                remaining.AddTail(member);
            SendGiveCasusBelli(remaining, m_number);
            PostGameMessage2(kNoticeMilitaryBreak, m_number, GetName(), GetName(), members);
            break;
        }
        default:
            break;
        }
    }
    // Comes after the participants have changed, and runs for an emptied alliance too.
    RebuildDiplomaticStatus();
    SendRefreshWindows();
    RecolourMapNow();
    NotifyAI(kAINoticeAllianceChanged + 1, m_number, other);
    NotifyAI(kAINoticeAllianceLeft, m_number, other);
    return EVENT_CONSUMED;
}

// This country is the one thrown out and other the one that banned it. With members 3, 8, 15 and
// 20, and 8 banned by 3, the relation of 3 and 8 falls by 50, and those of 3 with 15 and with 20
// by 10 each.
int CCountry::OnExecBannedFromAlliance(COVEvent& event) {
    AllianceMessage message;
    if (!ReadAllianceMessage(event, message) || !message.alliance)
        return EVENT_CONSUMED;
    CAlliance* alliance = message.alliance;
    const uint32_t other = message.other;
    ChangeRelationMutual(m_number, other, -50.0f);
    const int32_t leader = alliance->GetLeader();
    // A negative leader means that there is none, and the notice, which is addressed to the
    // leader's number, is then left out.
    if (leader >= 0)
        PostGameMessage2(kNoticeMilitaryBanOther, static_cast<uint32_t>(leader), GetName(),
                         GetName(), NameOf(other));
    alliance->participants.EraseIf([this](uint32_t member) { return member == m_number; });
    for (uint32_t member : alliance->participants)
        if (member != other)
            ChangeRelationMutual(other, member, -10.0f);
    // The banning country loses its temporary casus belli against the banned one. Either lookup
    // may give null, which skips the step.
    if (CCountry* banning = CountryOfNumber(other))
        if (CRelation* relation = banning->m_diplomacy.GetRelation(m_number))
            relation->DropTemporaryCasusBelli();
    RebuildDiplomaticStatus();
    RecolourMapNow();
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// This country made the offer and other refused it. The relation falls on whichever machine
// handles the message, but the notice is shown just where this country is the local player's.
int CCountry::OnExecDeclineAllianceOffer(COVEvent& event) {
    AllianceMessage message;
    if (!ReadAllianceMessage(event, message) || !message.alliance)
        return EVENT_CONSUMED;
    const uint32_t other = message.other;
    const std::string otherName = NameOf(other);
    PlayCountrySound(*this, SOUND_REFUSAL);
    // The -1 never reaches a notice: each handled type sets its own number, and an unknown type
    // returns from the switch before the relation is touched.
    int32_t notice = -1;
    float relation = 0.0f;
    switch (message.alliance->type) {
    case ALLIANCE_DYNASTIC:
        relation = -5.0f;
        notice = kNoticeRoyalMarriageReject;
        break;
    case ALLIANCE_VASSALIZATION:
        relation = -30.0f;
        notice = kNoticeVassalReject;
        break;
    case ALLIANCE_MILITARY:
        relation = -10.0f;
        notice = kNoticeMilitaryReject;
        break;
    default:
        return EVENT_CONSUMED;
    }
    ChangeRelationMutual(m_number, other, relation);
    if (IsLocalHuman())
        PostGameMessage1(notice, m_number, otherName, otherName);
    return EVENT_CONSUMED;
}

// Unlike a declined offer, a declined joining costs no relation. The alliance is not needed, so
// the notice appears even if it is already gone.
int CCountry::OnExecDeclineAllianceJoin(COVEvent& event) {
    AllianceMessage message;
    if (ReadAllianceMessage(event, message) && IsLocalHuman()) {
        PlaySoundEffect(SOUND_REFUSAL);
        PostGameMessage1(kNoticeMilitaryReject, m_number, NameOf(message.other),
                         NameOf(message.other));
    }
    return EVENT_CONSUMED;
}

int CCountry::OnExecInviteAlliance(COVEvent& event) {
    AllianceMessage message;
    if (!ReadAllianceMessage(event, message))
        return EVENT_CONSUMED;
    // The mark is cleared on the other country's relation towards this one, not the reverse. A
    // missing country or relation is passed over, and the alliance itself plays no part.
    if (CCountry* other = CountryOfNumber(message.other))
        if (CRelation* relation = other->m_diplomacy.GetRelation(m_number))
            relation->offerPending = 0;
    return EVENT_CONSUMED;
}

int CCountry::OnExecDestroyAlliance(COVEvent& event) {
    AllianceMessage message;
    if (!ReadAllianceMessage(event, message) || !message.alliance)
        return EVENT_CONSUMED;
    // The pointer serves just for comparing addresses during the erasure. Erasing the unique_ptr
    // frees the alliance, so neither gone nor message.alliance may be used afterwards.
    const CAlliance* gone = message.alliance;
    g_alliances.EraseIf(
        [gone](const std::unique_ptr<CAlliance>& held) { return held.get() == gone; });
    RebuildDiplomaticStatus();
    RecolourMapNow();
    return EVENT_CONSUMED;
}

int CCountry::OnExecSetAnnexation(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t annexed = payload.Get(COVAnnexationEvent::kOther);
    // A country cannot annex itself; the check also keeps this country from being handed to Annex
    // below as its own prey.
    if (!IsCountryNumber(annexed) || annexed == m_number) {
        DropMessage(event, "no annexed country");
        return EVENT_CONSUMED;
    }
    AddBaseVictoryPoints(kDiplomacyVictoryPoints, 20.0f);
    PlayCountrySound(*this, SOUND_AGREEMENT);
    const std::string annexedName = NameOf(annexed);
    if (IsLocalHuman())
        PostGameMessage1(kNoticeAnnexAccept, m_number, annexedName, annexedName);
    else
        PostGameMessage2(kNoticeAnnexAcceptOther, m_number, GetName(), GetName(), annexedName);

    // This walk must come before Annex, since it weighs the relations and borders of the annexed
    // country as they stood while it was independent.
    const CCountry* absorbed = CountryOfNumber(annexed);
    for (uint32_t n = 0; absorbed && n < kCountrySlots; ++n) {
        CCountry* third = CountryOfNumber(n);
        if (!third || n == m_number || n == annexed)
            continue;
        const CRelation* toward = third->m_diplomacy.GetRelation(annexed);
        // A third country without a relation to the annexed one counts as neutral and takes no
        // offence on this score.
        const float value = toward ? toward->GetValue() : 0.0f;
        // The bounds are strict and one step applies: a value of 120 costs 50, while exactly 50
        // costs nothing.
        if (value > 150.0f)
            ChangeRelationMutual(m_number, n, -100.0f);
        else if (value > 100.0f)
            ChangeRelationMutual(m_number, n, -50.0f);
        else if (value > 50.0f)
            ChangeRelationMutual(m_number, n, -25.0f);
        // This comes on top of the loss above. A friend at 160 that also borders the annexed
        // country is lowered by 100 and then by 40. The smaller loss for bordering the annexer
        // applies just when the country does not border the annexed one.
        if (absorbed->m_figures.neighbour[n])
            ChangeRelationMutual(m_number, n, -40.0f);
        else if (m_figures.neighbour[n])
            ChangeRelationMutual(m_number, n, -25.0f);
    }
    Annex(annexed);
    RecolourMapNow();
    return EVENT_CONSUMED;
}

// This country made the demand and other refused. Sound and notice are for the local player alone,
// but the loss of 50 applies whoever plays.
int CCountry::OnExecDeclineAnnexation(COVEvent& event) {
    const uint32_t other = event.Payload().Get(COVAnnexationEvent::kOther);
    if (!IsCountryNumber(other)) {
        DropMessage(event, "no country number");
        return EVENT_CONSUMED;
    }
    if (IsLocalHuman()) {
        PlaySoundEffect(SOUND_REFUSAL);
        PostGameMessage1(kNoticeAnnexReject, m_number, NameOf(other), NameOf(other));
    }
    ChangeRelationMutual(m_number, other, -50.0f);
    return EVENT_CONSUMED;
}

// Writes the layout that CallId and the handlers below read back, through the same kCall
// constants, so both ends change together. Values 0 and 1 stay zero.
std::array<uint32_t, 8> CallToArmsWords(const ObjectId& war, const ObjectId& side, uint32_t enemy,
                                        uint32_t caller) {
    std::array<uint32_t, 8> call{};
    call[kCallWar] = war.type;
    call[kCallWar + 1] = war.number;
    call[kCallAlliance] = side.type;
    call[kCallAlliance + 1] = side.number;
    call[kCallEnemy] = enemy;
    call[kCallCaller] = caller;
    return call;
}

// Notes this country as called and not yet answered. The check keeps a repeated call from listing
// it twice; honouring or dishonouring the call takes it off again.
int CCountry::OnRequestHonorAlliance(COVEvent& event) {
    if (CAlliance* alliance = CalledAlliance(event))
        if (!Contains(alliance->candidates, m_number))
            alliance->candidates.push_back(m_number);
    return EVENT_CONSUMED;
}

int CCountry::OnExecHonorAlliance(COVEvent& event) {
    // The call counts as answered even when the war is no longer found, so the candidate is
    // removed before the war is looked up.
    if (CAlliance* alliance = CalledAlliance(event))
        std::erase_if(alliance->candidates, [this](uint32_t n) { return n == m_number; });
    // The war is joined on the side of the calling country.
    const uint32_t caller = event.Payload().Get(HonorAlliancePayload::kValues[kCallCaller]);
    CWar* war = FindWar(CallId(event, kCallWar));
    // Both sides are dereferenced below, so a war lacking one must be turned away here.
    if (war && war->HasBothSides() && IsCountryNumber(caller)) {
        // A caller among the attackers brings this country in as an attacker, any other caller as
        // a defender. If 3 attacks 8 and 8 calls, this country joins the defenders and the leader
        // of the attackers is its enemy.
        const bool attacker = war->IsAttacker(caller);
        const CAlliance& side = attacker ? *war->attackers : *war->defenders;
        const CAlliance& enemySide = attacker ? *war->defenders : *war->attackers;
        const int32_t enemy = enemySide.GetLeader();
        // The block on war with the enemy leader is lifted before the joining event is executed.
        // No leader, or no relation with him, leaves nothing to lift.
        if (enemy >= 0)
            if (CRelation* relation = m_diplomacy.GetRelation(enemy))
                relation->warBlocked = 0;
        ExecuteEvent(std::make_unique<COVWarEvent>(
            EVT_JOIN_WAR, GetId(),
            std::array<uint32_t, 8>{war->id.type, war->id.number, side.id.type, side.id.number,
                                    enemySide.id.type, enemySide.id.number, m_number,
                                    static_cast<uint32_t>(enemy < 0 ? 0 : enemy)}));
    }
    RecolourMapNow();
    return EVENT_CONSUMED;
}

// Here this country breaks its word to the ally that called. An invalid ally stops everything
// before any penalty falls.
int CCountry::OnExecDishonorAlliance(COVEvent& event) {
    const uint32_t ally = event.Payload().Get(HonorAlliancePayload::kValues[kCallCaller]);
    if (!IsCountryNumber(ally)) {
        DropMessage(event, "no calling country");
        return EVENT_CONSUMED;
    }
    // The deserted ally gets a casus belli against this country that expires six months from the
    // game date; the event is addressed to the ally and names this country as the target.
    CDate expiry = GetGameDate();
    expiry.AddMonths(6);
    auto cb = std::make_unique<COVDataEvent>(EVT_GIVECB, MakeCountryId(ally));
    cb->Payload().Set(CasusBelliPayload::kExpiry, expiry);
    cb->Payload().Set(CasusBelliPayload::kAgainst, GetId());
    cb->Payload().Set(CasusBelliPayload::kFlags[0], 1);
    cb->Payload().Set(CasusBelliPayload::kFlags[1], 0);
    ExecuteEvent(std::move(cb));
    // Like the casus belli above and the stability loss below, this applies even when the alliance
    // of the call is not found.
    m_aggression += 2;

    CAlliance* alliance = CalledAlliance(event);
    if (alliance) {
        PlayCountrySoundAmong(alliance->participants, SOUND_ALLIANCE_BROKEN);
        std::erase_if(alliance->candidates, [this](uint32_t n) { return n == m_number; });
        const std::string members = FormatCountryList(alliance->participants);
        // The local player hears it as his part in the alliance asks: his
        // own broken word, an ally's that failed him, or news of others.
        const bool localMember = std::any_of(alliance->participants.begin(),
                                             alliance->participants.end(), [](uint32_t n) {
                                                 const CCountry* country = CountryOfNumber(n);
                                                 return country && country->IsLocalHuman();
                                             });
        // The order of the tests matters: this country may itself be the local member, so its own
        // broken word is tested before the ally's.
        if (IsLocalHuman())
            PostGameMessage1(kNoticeWeDishonor, m_number, members, members);
        else if (localMember)
            PostGameMessage1(kNoticeMilitaryDishonor, m_number, GetName(), GetName());
        else
            PostGameMessage2(kNoticeMilitaryDishonorOther, m_number, GetName(), GetName(), members);
    }
    DecreaseStability(1);
    // Removal comes last because the sound, the member names and the choice of notice all read the
    // participants with this country still among them.
    if (alliance)
        RemoveAllianceMember(alliance->id, m_number);
    RecolourMapNow();
    return EVENT_CONSUMED;
}
