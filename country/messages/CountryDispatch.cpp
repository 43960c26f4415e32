// The country's message dispatch: each message type that a country takes
// has a handler, a virtual operation that the variants replace; the types
// without one go on to the country's units, its diplomacy block, its
// trading posts and its cities.
#include <vector>

#include "country/core/Country.h"
#include "country/messages/PayloadChecks.h"
#include "country/seams/CountryMilitary.h"
#include "engine/Config.h"
#include "net/EventTypes.h"
#include "world/City.h"
#include "world/GameNotices.h"
#include "world/Globals.h"
#include "world/TradingPost.h"

namespace {

// Offers the message to each unit of the list until one answers.
int OfferToUnits(CLinkedList<CUnit>& units, COVEvent& event) {
    // The operation comes from the military's table and may be unset. The units then hear nothing,
    // and the caller gets the same answer as when each unit has declined.
    const auto unitMessage = g_countryMilitary.unitMessage;
    if (!unitMessage)
        return EVENT_NOT_HANDLED;
    // The pointers are copied out first, so the units are called outside ForEach and a message
    // that adds or removes list entries does not upset the walk itself.
    std::vector<CUnit*> items;
    units.ForEach([&items](CUnit* unit) { items.push_back(unit); });
    // The first unit to answer ends the offer: with A, B and C in the list and B answering, C does
    // not see the message. A unit's own answer is not passed on; anything but EVENT_NOT_HANDLED
    // becomes EVENT_CONSUMED.
    for (CUnit* unit : items)
        if (unit && unitMessage(*unit, event) != EVENT_NOT_HANDLED)
            return EVENT_CONSUMED;
    return EVENT_NOT_HANDLED;
}

// The settlements take messages once they have a message operation
// (HandleEvent); until then none is taken. The provinces own them, so an
// answer of OWNED_ITEM_DELETE only takes the settlement off the country's
// list, and OWNED_ITEM_MOVE_TO_END moves it to the tail.
template <class T> int OfferToSettlements(CLinkedList<T>& list, COVEvent& event) {
    // The test is made at compile time for each T. A class without a HandleEvent that takes the
    // event compiles to the plain EVENT_NOT_HANDLED below, and giving the class that method
    // switches the loop on without a change here.
    if constexpr (requires(T & item) { item.HandleEvent(event); }) {
        // The loop works on a copy because it edits the list itself further down, and because an
        // item's HandleEvent may edit it as well.
        std::vector<T*> items;
        list.ForEach([&items](T* item) { items.push_back(item); });
        for (T* item : items) {
            // An item called earlier may have caused this one to leave the list after the copy was
            // made, so membership is checked again before the pointer is used.
            if (!item || !list.Contains(item))
                continue;
            const int answer = item->HandleEvent(event);
            if (answer == EVENT_NOT_HANDLED)
                continue;
            // The two list answers also count as consumed, so the settlements after this one do
            // not hear the message. Any other answer that reaches this point leaves the list as it
            // stands.
            if (answer == OWNED_ITEM_DELETE) {
                list.Remove(item);
            } else if (answer == OWNED_ITEM_MOVE_TO_END) {
                // The item is removed before it is added again, so that it does not stand in the
                // list twice. With A, B, C and B answering, the order becomes A, C, B.
                list.Remove(item);
                list.AddTail(item);
            }
            return EVENT_CONSUMED;
        }
    }
    return EVENT_NOT_HANDLED;
}

// Offers the message to the units, those in development through the
// military's list handler when there is one, and then to the diplomacy.
void OfferToUnitsAndDiplomacy(CLinkedList<CUnit>& units, CLinkedList<CUnit>& inDevelopment,
                              CCountryDiplomacy& diplomacy, COVEvent& event) {
    // The answers of all three steps are dropped. A unit that consumes the message stops the offer
    // within its own list, but the units in development and the diplomacy still hear it.
    OfferToUnits(units, event);
    // The military's list handler gets the whole list in one call and decides itself how to share
    // the message out. The fallback goes unit by unit and does nothing when the unit operation is
    // unset too.
    if (g_countryMilitary.unitListMessage)
        g_countryMilitary.unitListMessage(inDevelopment, event);
    else
        OfferToUnits(inDevelopment, event);
    diplomacy.HandleEvent(event);
}

} // namespace

// Each case returns its handler's answer at once, so a type listed here does not reach the units,
// the diplomacy or the settlements through this method, even when the handler answers
// EVENT_NOT_HANDLED. A handler that wants them to hear the message can call PassToSubObjects. A
// new case therefore cuts its type off from the sub-objects unless its handler passes it on.
int CCountry::HandleMessage(COVEvent& event) {
    switch (event.GetType()) {
    case EVT_TIMER_MONTH:
        return OnTimerMonth(event);
    case EVT_TIMER_YEAR:
        return OnTimerYear(event);
    case EVT_TIMER_TICK_LOOP:
        return OnTimerTickLoop(event);
    case EVT_UNITDELETE:
        return OnUnitDelete(event);
    case EVT_UNITLOSSES:
        return OnUnitLosses(event);
    case EVT_RENAME_OBJECT:
        return OnRenameObject(event);
    case EVT_BUILD_FACILITY:
        return OnBuildFacility(event);
    case EVT_DISBAND_UNIT:
        return OnDisbandUnit(event);
    case EVT_GAME_STARTED:
        return OnGameStarted(event);
    case EVT_EXCEPTIONAL_TAXES:
        return OnExceptionalTaxes(event);
    case EVT_USE_COLONIST:
        return OnUseColonist(event);
    case EVT_USE_DIPLOMAT:
        return OnUseDiplomat(event);
    case EVT_USE_MERCHANT:
        return OnUseMerchant(event);
    case EVT_GET_COLONIST:
        return OnGetColonist(event);
    case EVT_GET_MERCHANT:
        return OnGetMerchant(event);
    case EVT_GET_DIPLOMAT:
        return OnGetDiplomat(event);
    case EVT_GAINMONEY:
        return OnGainMoney(event);
    case EVT_LOSEMONEY:
        return OnLoseMoney(event);
    case EVT_EXEC_GETLOAN:
        return OnExecGetLoan(event);
    case EVT_EXEC_CANCELLOAN:
        return OnExecCancelLoan(event);
    case EVT_EXEC_PAYLOAN:
        return OnExecPayLoan(event);
    case EVT_EXEC_EXTENDLOAN:
        return OnExecExtendLoan(event);
    // Sending a type to OnUnhandledMessage is not the same as leaving it out of the switch: it is
    // answered as consumed and stops here, while a missing type would go on to the sub-objects.
    case EVT_ASKEXTENDLOAN:
        return OnUnhandledMessage(event);
    // The offer is noted before the message is consumed. The answer is EVENT_CONSUMED whatever the
    // note led to.
    case EVT_OFFERLOAN:
        NoteLoanOffer(event);
        return OnUnhandledMessage(event);
    case EVT_ACCEPTLOANMSG:
        return OnAcceptLoanMsg(event);
    case EVT_DECLINELOANMSG:
        return OnDeclineLoanMsg(event);
    case EVT_TRANSFER_INFANTRY:
        return OnTransferInfantry(event);
    case EVT_TRANSFER_ARTILLERY:
        return OnTransferArtillery(event);
    case EVT_TRANSFER_CAVALRY:
        return OnTransferCavalry(event);
    case EVT_TRANSFER_WARSHIPS:
        return OnTransferWarships(event);
    case EVT_TRANSFER_TRANSPORTS:
        return OnTransferTransports(event);
    case EVT_TRANSFER_GALLEYS:
        return OnTransferGalleys(event);
    case EVT_TRANSFER_ALL_ARMIES:
        return OnTransferAllArmies(event);
    case EVT_TRANSFER_ALL_LEADERS:
        return OnTransferAllLeaders(event);
    case EVT_TRANSFER_ONE_LEADER:
        return OnTransferOneLeader(event);
    case EVT_UNNAMED_123:
        return OnRemoveManufactory(event);
    case EVT_EXEC_BUILD_FACILITY:
        return OnExecBuildFacility(event);
    case EVT_BUILDFACILITY_FAILED:
        return OnBuildFacilityFailed(event);
    case EVT_INCREASE_STABILITY:
        return OnIncreaseStability(event);
    case EVT_DECREASE_STABILITY:
        return OnDecreaseStability(event);
    case EVT_EXEC_BOOST_INVESTMENT:
        return OnExecBoostInvestment(event);
    case EVT_CREATE_ARMY:
        return OnCreateArmy(event);
    case EVT_BUILD_ARMY:
        return OnBuildArmy(event);
    case EVT_CREATE_ARMY_ON_FLEET:
        return OnCreateArmyOnFleet(event);
    case EVT_BUILD_FLEET:
        return OnBuildFleet(event);
    case EVT_CREATE_FLEET:
        return OnCreateFleet(event);
    case EVT_PROVCHANGECONTROL:
        return OnProvChangeControl(event);
    case EVT_PROVBATTLEWON:
        return OnProvBattleWon(event);
    case EVT_PROVBATTLELOST:
        return OnProvBattleLost(event);
    case EVT_PROVSIEGEWON:
        return OnProvSiegeWon(event);
    case EVT_PROVSIEGELOST:
        return OnProvSiegeLost(event);
    case EVT_DISCOVERPROVINCE:
        return OnDiscoverProvince(event);
    case EVT_SEND_STATUS:
        return OnUnhandledMessage(event);
    case EVT_LOSE_TRADELEVEL:
        return OnLoseTradeLevel(event);
    case EVT_SEND_COLONIST:
        return OnSendColonist(event);
    case EVT_COLONISE:
        return OnColonise(event);
    case EVT_COLONIST_ARRIVED:
        return OnColonistArrived(event);
    case EVT_COLONISATION_FAILED:
        return OnColonisationFailed(event);
    case EVT_COLONISATION_BOUNCED:
        return OnColonisationBounced(event);
    case EVT_SEND_TRADER:
        return OnSendTrader(event);
    case EVT_TRADER_ARRIVED:
        return OnTraderArrived(event);
    case EVT_ESTABLISH_TRADEPOST:
        return OnEstablishTradepost(event);
    case EVT_ESTABLISH_TRADEPOST_FAILED:
        return OnEstablishTradepostFailed(event);
    // A trading post that bounced shares the handler of a bounced colonisation, so a change to
    // OnColonisationBounced touches both journeys.
    case EVT_ESTABLISH_TRADEPOST_BOUNCED:
        return OnColonisationBounced(event);
    case EVT_SEND_MERCHANT:
        return OnSendMerchant(event);
    case EVT_REQ_MERCHANT_SUCCESS:
        return OnReqMerchantSuccess(event);
    case EVT_EXEC_MERCHANT_SUCCESS:
        return OnExecMerchantSuccess(event);
    case EVT_EXEC_START_EXPANDING_FORTRESS:
        return OnExecStartExpandingFortress(event);
    case EVT_EXPAND_FORTRESS:
        return OnExpandFortress(event);
    case EVT_GIVECB:
        return OnGiveCB(event);
    case EVT_CHANGE_MODIFIER:
        return OnChangeModifier(event);
    case EVT_CREATE_LEADER:
        return OnCreateLeader(event);
    case EVT_ACTIVATE_LEADER:
        return OnActivateLeader(event);
    case EVT_KILL_LEADER:
        return OnKillLeader(event);
    case EVT_CREATE_MONARCH:
        return OnCreateMonarch(event);
    case EVT_SET_MONARCH_VALUES:
        return OnSetMonarchValues(event);
    case EVT_ACTIVATE_MONARCH:
        return OnActivateMonarch(event);
    case EVT_INVESTMENT_CHANGE:
        return OnInvestmentChange(event);
    case EVT_INVITE_TO_WARPACT:
        return OnUnhandledMessage(event);
    case EVT_MERGE_WAR:
        return OnMergeWar(event);
    case EVT_DECLINE_WARPACT:
        return OnUnhandledMessage(event);
    case EVT_EXECUTE_EVENT:
        return OnExecuteEvent(event);
    case EVT_MISSION_ACTIVATED:
        return OnMissionActivated(event);
    case EVT_REQUEST_NEW_MISSION:
        return OnRequestNewMission(event);
    case EVT_MISSION_COMPLETED:
        return OnMissionCompleted(event);
    case EVT_MISSION_FAILED:
        return OnMissionFailed(event);
    case EVT_UNNAMED_191:
        return OnMessage191(event);
    case EVT_CREATE_COUNTRY:
        return OnCreateCountry(event);
    case EVT_INFLATION:
        return OnInflation(event);
    case EVT_SET_SEND_DATE:
        return OnSetSendDate(event);
    case EVT_SWITCH_ALLEGIANCE:
        return OnSwitchAllegiance(event);
    // The two god mode types share one handler, which gets the wanted state and not the event.
    case EVT_ENABLE_GODMODE:
        return OnSetGodMode(1);
    case EVT_DISABLE_GODMODE:
        return OnSetGodMode(0);
    case EVT_ECOTYPEGOODS:
        return OnUnhandledMessage(event);
    case EVT_UNNAMED_210:
        return OnMessage210(event);
    case EVT_SET_MAINTENANCE:
        return OnSetMaintenance(event);
    case EVT_CREATE_ALLIANCE:
        return OnCreateAlliance(event);
    case EVT_ALLIANCE_ADD_OFFER:
        return OnAllianceAddOffer(event);
    case EVT_ALLIANCE_SUB_OFFER:
        return OnAllianceSubOffer(event);
    case EVT_UNNAMED_218:
        return OnMessage218(event);
    case EVT_WE_DECLARE_WAR:
        return OnWeDeclareWar(event);
    case EVT_THEY_DECLARE_WAR:
        return OnTheyDeclareWar(event);
    case EVT_REQUEST_HONOR_ALLIANCE:
        return OnRequestHonorAlliance(event);
    case EVT_JOIN_WAR:
        return OnJoinWar(event);
    case EVT_OFFER_PEACE:
        return OnOfferPeace(event);
    case EVT_EXEC_OFFER_ANNEXATION:
        return OnUnhandledMessage(event);
    case EVT_EXEC_SET_ANNEXATION:
        return OnExecSetAnnexation(event);
    case EVT_EXEC_DECLINE_ANNEXATION:
        return OnExecDeclineAnnexation(event);
    case EVT_EXEC_DESTROY_ALLIANCE:
        return OnExecDestroyAlliance(event);
    case EVT_EXEC_JOIN_ALLIANCE:
        return OnExecJoinAlliance(event);
    case EVT_EXEC_LEAVE_ALLIANCE:
        return OnExecLeaveAlliance(event);
    case EVT_EXEC_INVITE_ALLIANCE:
        return OnExecInviteAlliance(event);
    // A request to join and an invitation run through the same handler. It gets the whole event,
    // so it can still tell the two apart by type.
    case EVT_EXEC_ASKJOIN_ALLIANCE:
        return OnExecInviteAlliance(event);
    case EVT_EXEC_BANNED_FROM_ALLIANCE:
        return OnExecBannedFromAlliance(event);
    case EVT_EXEC_DECLINE_ALLIANCE_OFFER:
        return OnExecDeclineAllianceOffer(event);
    case EVT_EXEC_DECLINE_ALLIANCE_JOIN:
        return OnExecDeclineAllianceJoin(event);
    case EVT_EXEC_ACCEPT_PEACE:
        return OnExecAcceptPeace(event);
    case EVT_EXEC_DECLINE_PEACE:
        return OnExecDeclinePeace(event);
    case EVT_EXEC_CREATE_PEACE_OFFER:
        return OnExecCreatePeaceOffer(event);
    case EVT_EXEC_SETUP_WAR:
        return OnExecSetupWar(event);
    case EVT_EXEC_DISHONOR_ALLIANCE:
        return OnExecDishonorAlliance(event);
    case EVT_EXEC_HONOR_ALLIANCE:
        return OnExecHonorAlliance(event);
    case EVT_EXEC_REFUSETRADE:
        return OnExecRefuseTrade(event);
    case EVT_EXEC_UNREFUSETRADE:
        return OnExecUnrefuseTrade(event);
    case EVT_EXEC_CHANGE_TOLERANCE:
        return OnExecChangeTolerance(event);
    case EVT_EXEC_CHANGE_RELIGION:
        return OnExecChangeReligion(event);
    case EVT_ASK_SHARE_EXPLORATION:
        return OnUnhandledMessage(event);
    case EVT_ACCEPT_SHARE_EXPLORATION:
        return OnAcceptShareExploration(event);
    case EVT_DECLINE_SHARE_EXPLORATION:
        return OnUnhandledMessage(event);
    case EVT_STEAL_EXPLORATION:
        return OnStealExploration(event);
    case EVT_DISCOVERCOUNTRY:
        return OnDiscoverCountry(event);
    case EVT_SENDGIFT:
        return OnSendGift(event);
    case EVT_EXEC_DESTROY_TPOST:
        return OnExecDestroyTPost(event);
    case EVT_COUNTRY_BROKEN:
        return OnCountryBroken(event);
    case EVT_NEW_EMPEROR:
        return OnNewEmperor(event);
    case EVT_CANCEL_CONSTRUCTION:
        return OnCancelConstruction(event);
    case EVT_EXEC_START_BUILD_IMPROVEMENT:
        return OnExecStartBuildImprovement(event);
    case EVT_FINISH_BUILD_IMPROVEMENT:
        return OnFinishBuildImprovement(event);
    case EVT_CHANGE_TE:
        return OnChangeTE(event);
    case EVT_CHANGE_PE:
        return OnChangePE(event);
    case EVT_TRADE_RESTRICTIONS:
        return OnTradeRestrictions(event);
    case EVT_CREATE_COT:
        return OnCreateCot(event);
    case EVT_CREATE_BANK:
        return OnCreateBank(event);
    case EVT_CREATE_STOCK:
        return OnCreateStock(event);
    case EVT_GOLD_LOST:
        return OnGoldLost(event);
    case EVT_EXEC_RELATION:
        return OnExecRelation(event);
    case EVT_WHITE_PEACE:
        return OnWhitePeace(event);
    case EVT_CHECK_ECO_DATA:
        return OnCheckEcoData(event);
    case EVT_UNITSIZELOSSES:
        return OnUnitSizeLosses(event);
    // Both minister types go to the minister object and not to a virtual operation of the country,
    // so a variant cannot replace them by overriding a handler here.
    case EVT_SET_MINISTER:
    case EVT_REMOVE_MINISTER:
        return m_minister.HandleMessage(event);
    case EVT_UNNAMED_314: {
        const float points = event.Payload().Get(BaseVictoryPointsPayload::kAmount);
        // The amount comes from a message, so it is checked against its range before it can reach
        // the totals. A figure that fails the check adds nothing, yet the message still counts as
        // consumed. The kind is checked later, in AddBaseVictoryPoints.
        if (IsFigureWithin(points, kVictoryPointsRange, "victory points", m_number))
            AddBaseVictoryPoints(event.Payload().Get(BaseVictoryPointsPayload::kKind), points);
        return EVENT_CONSUMED;
    }
    case EVT_UNNAMED_177:
        // The year's statistics: without a year book to sample and close
        // the ledgers, the country closes its own; every country hears it.
        if (!g_yearBookClosesLedgers)
            m_ledger.CloseYear();
        return EVENT_NOT_HANDLED;
    default:
        break;
    }
    // A type without a handler.
    if (event.GetType() != EVT_REFRESHWINDOWS) {
        // A window refresh skips the units and the diplomacy but still goes to the trading posts
        // and cities below.
        OfferToUnitsAndDiplomacy(m_units, m_unitsInDevelopment, m_diplomacy, event);
    }
    // Both settlement lists are offered the message, even when a trading post has consumed it. The
    // answers are dropped: for a type without a handler the country reports EVENT_NOT_HANDLED,
    // whoever took it.
    OfferToSettlements(m_tradingPosts, event);
    OfferToSettlements(m_cities, event);
    return EVENT_NOT_HANDLED;
}

// This is the route by which a handler lets the sub-objects hear a message. It differs from the
// default path of HandleMessage in two ways: the month, the year and the game's start go to the
// diplomacy without being offered to the units, and the result is the cities' answer instead of a
// fixed EVENT_NOT_HANDLED. What the diplomacy and the trading posts answer is dropped.
int CCountry::PassToSubObjects(COVEvent& event) {
    switch (event.GetType()) {
    case EVT_TIMER_MONTH:
    case EVT_TIMER_YEAR:
    case EVT_GAME_STARTED:
        m_diplomacy.HandleEvent(event);
        break;
    case EVT_REFRESHWINDOWS:
        break;
    default:
        OfferToUnitsAndDiplomacy(m_units, m_unitsInDevelopment, m_diplomacy, event);
        break;
    }
    OfferToSettlements(m_tradingPosts, event);
    return OfferToSettlements(m_cities, event);
}

// Despite its name it reports the message as consumed, which keeps the types routed here from
// being offered any further.
int CCountry::OnUnhandledMessage(COVEvent&) {
    return EVENT_CONSUMED;
}

// God mode switches the shields to the alternative banner on every machine.
int CCountry::OnSetGodMode(int enable) {
    // Any nonzero value is stored as 1. The answer EVENT_NOT_HANDLED leaves the message open to
    // whoever else the caller offers it to.
    m_alternativeBanner = enable != 0 ? 1 : 0;
    return EVENT_NOT_HANDLED;
}

// Without a configuration, or with its word for base victory points at zero, the points are
// switched off and the call does nothing.
void CCountry::AddBaseVictoryPoints(uint32_t category, float points) {
    if (!g_config || g_config->GetWord(ConfigOffset::kBaseVictoryPoints) == 0)
        return;
    // The category indexes the array, so one equal to or above kCategories is ignored. The
    // category's total and the rank score change together or not at all, which keeps the two in
    // step; a negative amount would lower both.
    if (category < CBaseVP::kCategories) {
        m_baseVp.values[category] += points;
        AddRankScore(points);
    }
}

int CCountry::OnNewEmperor(COVEvent&) {
    // Every machine applies the host's election here.
    g_globals.emperor = m_number;
    constexpr int32_t kNoticeEmperor = 99;
    PostGameMessage2At(kNoticeEmperor, m_number, GetRulerName(), GetRulerName(), GetName(),
                       GetCapitalId());
    // The 50 points go through AddBaseVictoryPoints, so the election adds nothing to the score
    // when the configuration has base points switched off. The title and the notice do not depend
    // on that setting.
    AddBaseVictoryPoints(kDiplomacyVictoryPoints, 50.0f);
    return EVENT_CONSUMED;
}

// The stub gives a listed handler a body that answers EVENT_NOT_HANDLED. HandleMessage returns
// that answer directly, so a stubbed type has no effect in the country and does not fall through
// to the units or settlements either.
#define ORV_COUNTRY_HANDLER_STUB(name)                                                             \
    int CCountry::name(COVEvent&) {                                                                \
        return EVENT_NOT_HANDLED;                                                                  \
    }
// This one expands to nothing on purpose: the handlers listed with it have their bodies elsewhere,
// and a stub as well would define them twice.
#define ORV_COUNTRY_HANDLER_BUILT(name)
// The list macro applies one of the two macros to each handler's name. When a stubbed handler gets
// a real body, its entry in the list must change to the second macro in the same step, or the
// build fails on a double definition.
ORV_COUNTRY_HANDLERS(ORV_COUNTRY_HANDLER_STUB, ORV_COUNTRY_HANDLER_BUILT)
#undef ORV_COUNTRY_HANDLER_BUILT
#undef ORV_COUNTRY_HANDLER_STUB
