// The handlers of war: a war set up and declared, a country joining it,
// and what battles and sieges change (the war scores, the victory points,
// the controller of a province, the player's notices).
#include <algorithm>
#include <memory>
#include <optional>

#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/SoundEffects.h"
#include "country/rebels/CountryRebels.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Discovery.h"
#include "world/GameNotices.h"
#include "world/Province.h"

using namespace handlers;

namespace {

// The kind of victory points that won battles and sieges count as: the first argument of
// AddBaseVictoryPoints, not an amount. The amounts are passed beside it.
constexpr uint32_t kBattleVictoryPoints = 2;

// Ids of the player's notices. In the pairs, the plain id goes to a player whose own country is
// the receiver of the news, and the id ending in Other is posted in the remaining cases.
// OnTheyDeclareWar also uses kNoticeDeclareWarOther for the declaring player.
constexpr int32_t kNoticeDeclareWar = 39;
constexpr int32_t kNoticeDeclareWarOther = 84;
constexpr int32_t kNoticeJoinWarOther = 86;
constexpr int32_t kNoticeProvinceOccupied = 106;
constexpr int32_t kNoticeLandBattleLost = 107;
constexpr int32_t kNoticeLandBattleWon = 108;
constexpr int32_t kNoticeNavalBattleLost = 109;
constexpr int32_t kNoticeNavalBattleWon = 110;
constexpr int32_t kNoticeSiegeWon = 111;
constexpr int32_t kNoticeSiegeWonOther = 121;
constexpr int32_t kNoticeBattleWonOther = 122;

// The first argument of NotifyAI. The war notice is sent both when a war is declared and when a
// country joins one, there once for each enemy.
constexpr uint32_t kAINoticeWarDeclared = 19;
constexpr uint32_t kAINoticeControlChanged = 21;
// The chance in percent that an occupied city with a manufactory has its
// city event.
constexpr int32_t kOccupiedCityEventChance = 10;

// The ceiling of one country's score against one other. Both AddWarScore and MakeSplitWar hold
// scores to it, so a change here reaches running wars and split ones alike.
constexpr int32_t kMaxWarScore = 7;
// When this country takes control of a province, OnProvChangeControl leaves out the general notice
// to the player who held it.
constexpr uint32_t kPirateCountry = 96;

// The war message's ids and countries; false (the message logged) when a
// country is no country number.
struct WarMessage {
    ObjectId war;
    // In a join message this is the side being joined, which may be the war's defenders: OnJoinWar
    // compares it with both sides to find out.
    ObjectId attackerSide;
    ObjectId defenderSide;
    uint32_t attacker = 0;
    uint32_t defender = 0;
};
bool ReadWarMessage(const COVEvent& event, WarMessage& message) {
    const COVEventData& payload = event.Payload();
    // An id lies in the payload as two neighbouring words, type then number, and the type is cut
    // to 16 bits. The three ids therefore start at entries 0, 2 and 4 of kAlliances.
    auto id = [&payload](size_t first) {
        return ObjectId(static_cast<uint16_t>(payload.Get(COVWarEvent::kAlliances[first])),
                        payload.Get(COVWarEvent::kAlliances[first + 1]));
    };
    message.war = id(0);
    message.attackerSide = id(2);
    message.defenderSide = id(4);
    message.attacker = payload.Get(COVWarEvent::kCountry);
    message.defender = payload.Get(COVWarEvent::kOther);
    // Both numbers are checked here, once, so that the handlers can look up and index by them
    // afterwards. The message's fields are already filled when this fails, so a caller must stop
    // on false and not use them.
    if (!IsCountryNumber(message.attacker) || !IsCountryNumber(message.defender)) {
        DropMessage(event, "no country number");
        return false;
    }
    return true;
}

// Packs the message again for another country: the same eight words, three id pairs and then
// attacker and defender, with only the type and the receiver new. The order has to match what
// ReadWarMessage takes apart.
std::unique_ptr<COVWarEvent> WarEvent(uint32_t type, uint32_t receiver, const WarMessage& m) {
    return std::make_unique<COVWarEvent>(
        type, MakeCountryId(receiver),
        std::array<uint32_t, 8>{m.war.type, m.war.number, m.attackerSide.type,
                                m.attackerSide.number, m.defenderSide.type, m.defenderSide.number,
                                m.attacker, m.defender});
}

// Id and type are set after Init, so they stand whatever Init writes. No participant is put in:
// OnExecSetupWar adds them through AddAllianceMember, MakeSplitWar pushes them itself.
std::unique_ptr<CAlliance> NewWarSide(const ObjectId& id) {
    auto side = std::make_unique<CAlliance>();
    side->Init();
    side->id = id;
    side->type = ALLIANCE_WAR_SIDE;
    return side;
}

// The country leaves every alliance (not a war side) it shares with n.
void LeaveAlliancesWith(CCountry& country, int64_t n) {
    // The ids are gathered first and the country removed afterwards, so that no alliance is
    // changed while g_alliances is being walked.
    std::vector<ObjectId> shared;
    for (const auto& alliance : g_alliances)
        if (alliance && alliance->HasMember(country.GetNumber()) && alliance->HasMember(n))
            shared.push_back(alliance->id);
    for (const ObjectId& id : shared)
        country.RemoveAllianceMember(id, country.GetNumber());
}

// What a country does on entering a war with the enemy: shared alliances
// left, the war state set, the block on war cleared, the enemy's loans
// written off.
void EnterWarWith(CCountry& country, uint32_t enemy) {
    // Works on the one country's state only. A war needs it for both: the two declaration handlers
    // each call it for their own country, and OnJoinWar calls it twice for every enemy.
    LeaveAlliancesWith(country, enemy);
    country.SetAtWarWith(enemy);
    if (CRelation* relation = country.m_diplomacy.GetRelation(enemy))
        relation->warBlocked = 0;
    country.RemoveLoansFrom(enemy);
}

// A country in a military alliance that enters a war (declaring it or
// declared upon) may call its allies to arms against the enemy: its
// controller is asked (the player's screen in a popup), naming the war and
// the country's side in it, and the call is made to each ally not already
// at war with the enemy (the computer player sends it).
void CallAlliesAgainst(CCountry& country, uint32_t enemy, const ObjectId& war,
                       const ObjectId& side) {
    // Both callers run EnterWarWith first, so this finds the military alliance the country is in
    // after leaving those it shared with the enemy. With none there is nobody to call, and nothing
    // is asked.
    const CAlliance* alliance = FindAlliance(country.m_diplomacy.GetMilitaryAllianceId());
    if (!alliance)
        return;
    country.OnCallToArms(enemy, war, side, 0);
    // One set of words serves every ally: it names the war, the side to join, the enemy and the
    // calling country, and nothing about the ally called.
    const std::array<uint32_t, 8> call = CallToArmsWords(war, side, enemy, country.GetNumber());
    // A copy: a call may change the alliance.
    const std::vector<uint32_t> members = alliance->participants;
    for (uint32_t member : members) {
        const CCountry* ally = CountryOfNumber(member);
        // Passed over are the caller itself, the enemy, numbers without a country, and allies
        // already fighting this enemy, who would gain nothing from a second call.
        if (member != country.GetNumber() && member != enemy && ally &&
            !ally->m_diplomacy.IsAtWarWith(enemy))
            country.CallAlliesToWar(member, call);
    }
}

// The war between the two, its last change made today and a's score
// against b raised by the step, held within 0..7.
void AddWarScore(uint32_t a, uint32_t b, int32_t step) {
    // The war is found through a's own diplomacy; if the two are not at war, or a does not exist,
    // nothing changes. Callers can therefore pass any loser without asking first.
    const CCountry* country = CountryOfNumber(a);
    CWar* war = country ? country->m_diplomacy.FindWarWith(b) : nullptr;
    if (!war)
        return;
    // The date is set before the score and whatever the step, so a step of 0 is a way to mark the
    // war as active today without changing who is ahead.
    war->endDate = GetGameDate();
    CWarScoreTable::Row* row = war->GetScoreRow(a);
    // The check on b guards the index into the row. A score of 6 raised by 1 gives 7; raised again
    // it would be 8 and is held at 7.
    if (row && b < kCountrySlots)
        (*row)[b] = std::clamp((*row)[b] + step, 0, kMaxWarScore);
}

} // namespace

// Builds the war with its two empty sides, enters one country on each, and then lets the attacker
// and the defender each carry out their own half through OnWeDeclareWar and OnTheyDeclareWar.
int CCountry::OnExecSetupWar(COVEvent& event) {
    WarMessage m;
    if (!ReadWarMessage(event, m))
        return EVENT_CONSUMED;
    // A country already at war with the defender sets up no second war, so a repeated message
    // leaves no duplicate in g_wars.
    if (!CountryOfNumber(m.attacker) || !CountryOfNumber(m.defender) ||
        m_diplomacy.IsAtWarWith(m.defender))
        return EVENT_CONSUMED;
    auto war = std::make_unique<CWar>();
    war->id = m.war;
    war->startDate = GetGameDate();
    war->endDate = GetGameDate();
    war->attackers = NewWarSide(m.attackerSide);
    war->defenders = NewWarSide(m.defenderSide);
    // The war goes into the list before the members are added, because AddAllianceMember is given
    // only a side's id and the sides live inside the war.
    g_wars.push_back(std::move(war));
    AddAllianceMember(m.attackerSide, m.attacker);
    AddAllianceMember(m.defenderSide, m.defender);
    // Both events carry the same ids, so each handler can name the war and its own side when it
    // calls its allies.
    ExecuteEvent(WarEvent(EVT_WE_DECLARE_WAR, m.attacker, m));
    ExecuteEvent(WarEvent(EVT_THEY_DECLARE_WAR, m.defender, m));
    return EVENT_CONSUMED;
}

// Runs for the attacker. It first charges the price of the declaration in stability, relations,
// victory points and aggression, and only then enters the war. The order matters: the price
// depends on ties with the defender, and EnterWarWith cuts the shared alliances among them.
int CCountry::OnWeDeclareWar(COVEvent& event) {
    WarMessage m;
    if (!ReadWarMessage(event, m))
        return EVENT_CONSUMED;
    const uint32_t defender = m.defender;
    CCountry* enemy = CountryOfNumber(defender);

    if (IsDiplomaticPauseWith(defender)) {
        // Taken from the stability before the drop of 5. A stability of 1 gives s = -1 and a
        // RevoltPass of 1; -3 gives 5; at 2 or more the argument is 0. Only the host runs the
        // pass.
        const int32_t s = static_cast<int32_t>(GetStability() - 2.0);
        DecreaseStability(5);
        if (IsHost())
            RevoltPass(-std::min(s, 0));
        // Breaking the pause costs 50 in relations with each existing neighbour, the defender
        // included if it is one.
        for (uint32_t n = 0; n < kCountrySlots; ++n)
            if (n != m_number && CountryOfNumber(n) && m_figures.neighbour[n])
                ChangeRelationMutual(n, m_number, -50.0f);
        AddBaseVictoryPoints(kDiplomacyVictoryPoints, -25.0f);
    }
    ChangeRelationMutual(m_number, defender, -100.0f);
    const int32_t overlord = m_diplomacy.GetOverlord();
    // The defender is not left out of this loop, and the steps add up: a country that is both
    // dynastic ally and overlord is charged 25 and 100, and if it is also the defender, that comes
    // on top of the 100 above.
    for (uint32_t n = 0; n < kCountrySlots; ++n) {
        if (n == m_number || !CountryOfNumber(n))
            continue;
        if (!m_diplomacy.GetDynasticAllianceWith(n).IsNull())
            ChangeRelationMutual(m_number, n, -25.0f);
        if (overlord == static_cast<int32_t>(n))
            ChangeRelationMutual(m_number, n, -100.0f);
    }
    CRelation* relation = m_diplomacy.GetRelation(defender);
    // Either a casus belli in the list or a held claim is enough. Without a relation there is no
    // claim, and the dearer branch below applies.
    const bool claim = relation && (!relation->casusBelli.empty() || relation->claimHeld != 0);
    if (!claim) {
        DecreaseStability(2);
        AddBaseVictoryPoints(kDiplomacyVictoryPoints, -5.0f);
        m_aggression += 3;
    } else {
        AddBaseVictoryPoints(kDiplomacyVictoryPoints, -3.0f);
        m_aggression += 1;
    }
    // Dropped only after claim has been worked out from the same list; done earlier, a declaration
    // resting on a temporary casus belli would be charged as one without any.
    if (relation)
        relation->DropTemporaryCasusBelli();
    // These losses add to each other and to the 2 for a missing claim. Attacking a dynastic ally
    // of the same faith without a claim costs 2 + 1 + 1 = 4 stability, besides the 5 for a broken
    // pause.
    if (enemy && SharesFaithWith(*enemy))
        DecreaseStability(1);
    if (!m_diplomacy.GetDynasticAllianceWith(defender).IsNull())
        DecreaseStability(1);
    if (m_diplomacy.FindMilitaryAllianceWith(defender))
        DecreaseStability(2);
    if (m_diplomacy.IsOverlordOf(defender))
        DecreaseStability(3);

    // From here on the shared alliances are gone, so any new check on ties with the defender
    // belongs above this line.
    EnterWarWith(*this, defender);
    CallAlliesAgainst(*this, defender, m.war, m.attackerSide);
    SendRefreshWindows();
    RecolourMapNow();
    return EVENT_CONSUMED;
}

// Runs for the defender, the counterpart of OnWeDeclareWar: no price is charged, but the war state
// is entered, the allies are called to the defenders' side, and the one notice that suits this
// machine's player is posted.
int CCountry::OnTheyDeclareWar(COVEvent& event) {
    WarMessage m;
    if (!ReadWarMessage(event, m))
        return EVENT_CONSUMED;
    const uint32_t attacker = m.attacker;
    CCountry* enemy = CountryOfNumber(attacker);
    PlayCountrySound(*this, SOUND_WAR_DECLARED);
    const double lift = enemy && enemy->m_major ? 0.2 : 0.1;
    // The cast cuts toward zero, so the lift shows only where it crosses a whole number: 2 + 0.1
    // stays 2, while -1 + 0.1 becomes 0.
    SetStability(static_cast<int32_t>(GetStability() + lift));
    EnterWarWith(*this, attacker);
    CallAlliesAgainst(*this, attacker, m.war, m.defenderSide);
    SendRefreshWindows();
    RecolourMapNow();
    NotifyAI(kAINoticeWarDeclared, m_number, attacker);
    // Both countries are refreshed after the war state is set, so that the refresh already sees
    // them at war.
    RefreshMilitaryState();
    if (enemy)
        enemy->RefreshMilitaryState();
    // Just one of the three branches posts: the player who is attacked, the player who attacks, or
    // anyone else looking on.
    if (IsLocalHuman()) {
        // The words of the declaration, chosen by the war so that every
        // machine would choose the same: the text of the key, which names
        // the attacker, stands in the notice (not the key itself).
        const std::string key = "MESS_BADWORDS" + std::to_string(m.war.number % 4 + 1);
        // War number 6 gives 6 % 4 + 1 = 3 and so the text of MESS_BADWORDS3.
        const std::string words = FormatDataText(g_textDatabase.GetText(key), {NameOf(attacker)});
        PostGameMessage1At(kNoticeDeclareWar, m_number, words, NameOf(attacker),
                           enemy ? enemy->GetCapitalId() : -1);
    } else if (enemy && enemy->IsLocalHuman()) {
        // The declaring player reads of the war as its own deed.
        const std::string words =
            FormatDataText(g_textDatabase.GetText("MESS_WEDECLAREDWAR"), {GetName()});
        PostGameMessage1(kNoticeDeclareWarOther, attacker, NameOf(attacker), words);
    } else {
        const std::string words = FormatDataText(g_textDatabase.GetText("MESS_WARDECLARED"),
                                                 {NameOf(attacker), GetName()});
        PostGameMessage1(kNoticeDeclareWarOther, m_number, NameOf(attacker), words);
    }
    return EVENT_CONSUMED;
}

// Runs for the joining country. It enters the side, clears its scores there, and goes to war with
// each country on the opposite side.
int CCountry::OnJoinWar(COVEvent& event) {
    WarMessage m;
    if (!ReadWarMessage(event, m))
        return EVENT_CONSUMED;
    // Done before the war is looked at, so that the joined side's participants below already
    // include this country.
    AddAllianceMember(m.attackerSide, m_number);
    CWar* war = FindWar(m.war);
    // The side named must belong to this very war; otherwise no enemy is taken on and only the
    // windows and the map are refreshed.
    if (war && war->HasBothSides() &&
        (war->attackers->id == m.attackerSide || war->defenders->id == m.attackerSide)) {
        const bool attacking = war->attackers->id == m.attackerSide;
        CAlliance& joined = attacking ? *war->attackers : *war->defenders;
        CAlliance& opposing = attacking ? *war->defenders : *war->attackers;
        PostGameMessage2(kNoticeJoinWarOther, m_number, GetName(),
                         FormatCountryList(joined.participants, m_number),
                         FormatCountryList(opposing.participants, m_number));
        CWarScoreTable& table = attacking ? war->attackerScore : war->defenderScore;
        // The row holds this country's scores and the column the scores held against it. Both are
        // emptied so that nothing left from an earlier part in the war counts now.
        table.rows[m_number].fill(0);
        table.ClearColumn(m_number);
        // A copy, since entering a war removes members from alliances and the loop must not depend
        // on a list that could change under it.
        const std::vector<uint32_t> enemies = opposing.participants;
        for (uint32_t n : enemies) {
            CCountry* enemy = CountryOfNumber(n);
            if (!enemy)
                continue;
            // Called both ways, because each call sets the war state of its first country only.
            EnterWarWith(*this, n);
            EnterWarWith(*enemy, m_number);
            NotifyAI(kAINoticeWarDeclared, m_number, n);
        }
        for (uint32_t n : joined.participants)
            if (CCountry* member = CountryOfNumber(n))
                member->RefreshMilitaryState();
    }
    SendRefreshWindows();
    RecolourMapNow();
    return EVENT_CONSUMED;
}

// Runs for the country that takes the province. The former controller is read first, a treaty may
// then change the owner, and only after that is it settled who gets control. The capital, the
// host's follow-ups and the AI's notice all rest on that result.
int CCountry::OnProvChangeControl(COVEvent& event) {
    const uint32_t id = event.Payload().Get(COVProvinceEvent::kProvince);
    CProvince* province = IsProvinceId(id) ? GetProvince(id) : nullptr;
    if (!province) {
        DropMessage(event, "no province");
        return EVENT_CONSUMED;
    }
    // Kept from before SetController; the war's date, the test for an occupied province and the
    // notices below all need the former holder.
    const int32_t old = province->GetControllerNumber();
    // The host cancels the orders, and every machine takes its messages.
    const CConstructionList& orders = province->GetConstructions();
    for (uint32_t i = 0; IsHost() && i < orders.GetCount(); ++i)
        SendCancelConstruction(orders.GetOrder(i).GetId().type, orders.GetOrder(i).GetId().number);
    if (IsBarredByDemarcationTreaty(static_cast<int32_t>(id))) {
        // Read before ChangeOwner: the casus belli against this country, good for one year, goes
        // to the owner who is about to lose the province.
        const int32_t owner = province->GetOwnerNumber();
        if (IsHost() && IsCountryNumber(owner)) {
            CDate expiry = GetGameDate();
            expiry.AddYears(1);
            auto cb = std::make_unique<COVDataEvent>(EVT_GIVECB,
                                                     MakeCountryId(static_cast<uint32_t>(owner)));
            cb->Payload().Set(CasusBelliPayload::kExpiry, expiry);
            cb->Payload().Set(CasusBelliPayload::kAgainst, GetId());
            cb->Payload().Set(CasusBelliPayload::kFlags[0], 1);
            cb->Payload().Set(CasusBelliPayload::kFlags[1], 0);
            ExecuteEvent(std::move(cb));
        }
        province->ChangeOwner(this);
    }
    // A step of 0: the change of control dates the war today but scores nothing by itself.
    if (IsCountryNumber(old))
        AddWarScore(m_number, static_cast<uint32_t>(old), 0);

    // Read only now, because the treaty branch may have made this country the owner.
    const int32_t ownerNumber = province->GetOwnerNumber();
    CCountry* owner = CountryOfNumber(ownerNumber);
    CCountry* controller = this;
    // True when the former controller was not the owner. Rebels who take such a province hand it
    // back to its owner; rebels who take it from the owner himself keep it.
    const bool occupied = ownerNumber != old;
    if (m_number == kRebelCountry && occupied) {
        controller = owner;
        const CCountry* former = CountryOfNumber(old);
        if (former && former->IsLocalHuman())
            PostGameMessage2At(kNoticeProvinceOccupied, static_cast<uint32_t>(old), province->name,
                               province->name, GetName(), static_cast<int32_t>(id));
    } else if (owner && owner != this && IsAlliedWith(ownerNumber) &&
               !m_diplomacy.IsAtWarWith(ownerNumber)) {
        // An ally of the owner who is not fighting it frees the province on its behalf, so control
        // returns to the owner and not to this country.
        controller = owner;
    }
    const CCountry* former = CountryOfNumber(old);
    if (former && former->IsLocalHuman() && m_number != kPirateCountry)
        PostGameMessage2At(kNoticeProvinceOccupied, static_cast<uint32_t>(old), province->name,
                           province->name, GetName(), static_cast<int32_t>(id));
    province->SetController(controller);

    // The capital taken: the conqueror learns what its owner had discovered.
    if (controller == this && owner && owner != this &&
        owner->GetCapitalId() == static_cast<int32_t>(id)) {
        // Only provinces the owner knows and this country does not are discovered. The test above
        // uses the settled controller, so an ally who gives the capital back learns nothing.
        for (int32_t p = 1; p <= 1472; ++p)
            if (IsProvinceDiscovered(static_cast<uint32_t>(ownerNumber), p) &&
                !IsProvinceDiscovered(m_number, p))
                DiscoverProvince(m_number, p);
    }
    // Both functions are tested before the call because they may not be set. This stands after
    // SetController, since the check for an occupied city reads the new controller.
    if (IsHost()) {
        if (g_countryMilitary.sendUnitsOn)
            g_countryMilitary.sendUnitsOn(static_cast<int32_t>(id));
        // An occupied city may lose its manufactory.
        const CCity* city = province->GetCity();
        if (province->GetOwnerNumber() != province->GetControllerNumber() && city &&
            city->manufactory != CCity::MANUFACTORY_NONE && g_countryMilitary.rollCityEvent)
            g_countryMilitary.rollCityEvent(static_cast<int32_t>(id), kOccupiedCityEventChance);
    }
    // The AI told is that of the country that lost control, and the last argument is a province
    // here, where the war notice passes a country.
    if (IsCountryNumber(old))
        NotifyAI(kAINoticeControlChanged, static_cast<uint32_t>(old), id);
    return EVENT_CONSUMED;
}

namespace {

// The battle or siege message: the province, the score flag and the losing
// countries; false (logged) for a province outside the map or a list that
// the payload does not hold.
struct BattleMessage {
    CProvince* province = nullptr;
    int32_t provinceId = 0;
    // Whether the battle counts in full: OnProvBattleWon gives more score and points for it.
    // OnProvSiegeWon does not look at it.
    bool scores = false;
    std::vector<uint32_t> losers;
};
bool ReadBattleMessage(const COVEvent& event, BattleMessage& message) {
    const COVEventData& payload = event.Payload();
    // The province, the count of losers and each loser, in the ranges every
    // received message is held to.
    if (const std::optional<PayloadFault> fault = CheckPayloadRoles(payload)) {
        DropMessage(event, DescribePayloadFault(*fault).c_str());
        return false;
    }
    // Nothing is read before the payload has passed the check, because the count below is used
    // directly as the bound for kEntries.
    const uint32_t id = payload.Get(COVCountedEvent::kFirstValue);
    message.province = GetProvince(id);
    if (!message.province) {
        DropMessage(event, "no province");
        return false;
    }
    message.provinceId = static_cast<int32_t>(id);
    // Only the low 16 bits count: 0x10001 sets the flag, 0x10000 does not.
    message.scores = (payload.Get(COVCountedEvent::kSecondValue) & 0xFFFF) != 0;
    const uint16_t count = payload.Get(COVCountedEvent::kCount);
    for (uint16_t i = 0; i < count; ++i)
        message.losers.push_back(payload.Get(COVCountedEvent::kEntries[i]));
    return true;
}

} // namespace

// Runs for the winner. Each loser is handled in turn, while the victory points and the winner's
// notice come once per battle, however many lost.
int CCountry::OnProvBattleWon(COVEvent& event) {
    BattleMessage m;
    if (!ReadBattleMessage(event, m))
        return EVENT_CONSUMED;
    const bool sea = m.province->IsSea();
    for (uint32_t loser : m.losers) {
        // The host draws a number for every loser, on land too, since the roll stands before the
        // test for sea; reordering the conditions would change how many numbers are drawn. A roll
        // of 0 to 9 passes, 10 in 100.
        if (IsHost() && GameRand() % 100 < 10 && sea && IsOrdinaryCountry(loser))
            SendStealExploration(loser);
        const CCountry* lost = CountryOfNumber(loser);
        if (lost && lost->IsLocalHuman())
            PostGameMessage1At(sea ? kNoticeNavalBattleLost : kNoticeLandBattleLost, loser,
                               m.province->name, GetName(), m.provinceId);
        // A battle that does not count still dates the war, by a step of 0.
        AddWarScore(m_number, loser, m.scores ? 1 : 0);
    }
    AddBaseVictoryPoints(kBattleVictoryPoints, m.scores ? 4.0f : 0.5f);
    // The notice names the first loser only, and an empty list has no first, so none is posted
    // then.
    if (!m.losers.empty()) {
        const std::string first = NameOf(m.losers.front());
        if (IsLocalHuman()) {
            PlaySoundEffect(sea ? SOUND_NAVAL_BATTLE_WON : SOUND_LAND_BATTLE_WON);
            PostGameMessage1(sea ? kNoticeNavalBattleWon : kNoticeLandBattleWon, m_number, first,
                             first);
        } else
            PostGameMessage2(kNoticeBattleWonOther, m_number, GetName(), GetName(), first);
    }
    return EVENT_CONSUMED;
}

// Runs for the besieger. Unlike a battle, a won siege raises the score against every loser by 1
// whatever the message's flag says.
int CCountry::OnProvSiegeWon(COVEvent& event) {
    BattleMessage m;
    if (!ReadBattleMessage(event, m))
        return EVENT_CONSUMED;
    if (!m.losers.empty()) {
        const std::string first = NameOf(m.losers.front());
        if (IsLocalHuman())
            PostGameMessage2(kNoticeSiegeWon, m_number, m.province->name, m.province->name, first);
        else
            PostGameMessage3At(kNoticeSiegeWonOther, m_number, GetName(), GetName(),
                               m.province->name, first, m.provinceId);
    }
    for (uint32_t loser : m.losers)
        AddWarScore(m_number, loser, 1);
    const CCity* city = m.province->GetCity();
    // One point more than the city's size level: level 3 gives 4, and a province without a city
    // gives 1.
    AddBaseVictoryPoints(kBattleVictoryPoints,
                         static_cast<float>((city ? city->GetSizeLevel() : 0) + 1));
    return EVENT_CONSUMED;
}

namespace {

// Takes the country out of the side; the side elects a new leader when the
// country led it.
void LeaveSide(CAlliance& side, uint32_t n) {
    // Asked before the country is erased, and the election held after, so that the country leaving
    // cannot be chosen again.
    const bool led = side.GetLeader() == static_cast<int32_t>(n);
    side.participants.EraseIf([n](uint32_t member) { return member == n; });
    if (led)
        side.ElectLeader();
}

// A new war of the lone attacker against the members, dated today, with
// the scores between them taken from the old war (the attacker's row in
// `ownTable`, the members' rows in `otherTable`).
void MakeSplitWar(const ObjectId& id, const ObjectId& attackersId, const ObjectId& defendersId,
                  uint32_t attacker, const std::vector<uint32_t>& members,
                  const CWarScoreTable& ownTable, const CWarScoreTable& otherTable) {
    // The lone country is the attacker of the new war even if it defended in the old one. The
    // caller therefore picks the tables: ownTable must be that of the side the country fought on.
    auto war = std::make_unique<CWar>();
    war->id = id;
    war->startDate = GetGameDate();
    war->endDate = GetGameDate();
    war->attackers = NewWarSide(attackersId);
    war->defenders = NewWarSide(defendersId);
    war->attackers->participants.push_back(attacker);
    for (uint32_t n : members) {
        war->defenders->participants.push_back(n);
        // Only scores between the lone country and the members are carried over, each way in its
        // own table and held within 0..7. All other entries stay as the new war has them.
        war->attackerScore.rows[attacker][n] =
            std::clamp(ownTable.rows[attacker][n], 0, kMaxWarScore);
        war->defenderScore.rows[n][attacker] =
            std::clamp(otherTable.rows[n][attacker], 0, kMaxWarScore);
    }
    g_wars.push_back(std::move(war));
}

} // namespace

// Two enemies make a separate peace and each goes on alone against the other's former partners.
// With attackers B and C against defenders A and D, the old war keeps C against D, and two new
// ones set B against D and A against C.
int CCountry::OnMessage218(COVEvent& event) {
    const COVEventData& payload = event.Payload();
    const uint32_t first = payload.Get(SplitWarPayload::kFirstCountry);
    const uint32_t second = payload.Get(SplitWarPayload::kSecondCountry);
    if (!IsCountryNumber(first) || !IsCountryNumber(second)) {
        DropMessage(event, "no country number");
        return EVENT_CONSUMED;
    }
    CWar* war = FindWar(payload.Get(SplitWarPayload::kWar));
    if (!war || !war->HasBothSides())
        return EVENT_CONSUMED;
    // The message may name the two in either order: b becomes the one on the attacking side and a
    // the other.
    const uint32_t b = war->IsAttacker(first) ? first : second;
    const uint32_t a = b == first ? second : first;
    CCountry* defender = CountryOfNumber(a);
    CCountry* attacker = CountryOfNumber(b);
    if (defender && attacker) {
        // Ended on both countries, as each keeps its own state; the peace is between these two
        // only.
        defender->EndWarWith(b);
        attacker->EndWarWith(a);
        NotifyAI(kAINoticeSeparatePeace, a, b);
    }
    // Both leave before the lists are read, so that neither is counted among the partners left
    // behind nor becomes its own enemy in a new war.
    LeaveSide(*war->attackers, b);
    LeaveSide(*war->defenders, a);
    CCountryList attackersLeft;
    CCountryList defendersLeft;
    for (uint32_t n : war->attackers->participants)
        attackersLeft.AddTail(n);
    for (uint32_t n : war->defenders->participants)
        defendersLeft.AddTail(n);
    // Each list of partners left behind is paired with the country that deserted it.
    SendGiveCasusBelli(attackersLeft, b);
    SendGiveCasusBelli(defendersLeft, a);

    // The tables and lists are copied first: the new wars grow g_wars.
    const std::vector<uint32_t> attackers = war->attackers->participants;
    const std::vector<uint32_t> defenders = war->defenders->participants;
    const CWarScoreTable attackerScore = war->attackerScore;
    const CWarScoreTable defenderScore = war->defenderScore;
    // The attacker b fought on the attacking side, so the old attackers' table is its own. For a,
    // below, the two tables are swapped, because its row stands in the defenders' table.
    MakeSplitWar(
        payload.Get(SplitWarPayload::kFirstWar), payload.Get(SplitWarPayload::kFirstAttackers),
        payload.Get(SplitWarPayload::kFirstDefenders), b, defenders, attackerScore, defenderScore);
    MakeSplitWar(
        payload.Get(SplitWarPayload::kSecondWar), payload.Get(SplitWarPayload::kSecondAttackers),
        payload.Get(SplitWarPayload::kSecondDefenders), a, attackers, defenderScore, attackerScore);
    // Comes after both new wars are in g_wars, so that the rebuilt status can take them in.
    RebuildDiplomaticStatus();
    SendRefreshWindows();
    return EVENT_CONSUMED;
}
