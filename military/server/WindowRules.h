#pragma once
// The host's rules for the requests that a player's window sends on its
// own (a war tax, a change of religion, a diplomat's action, refusing
// trade, asking for a new mission) and for the figures of a journey that
// decide its outcome (a colonist's, a trader's or a merchant's arrival and
// price). Each asks what the window or the computer player asks before it
// sends, for the country of the sender's slot, reading the world as it is
// when asked; military/server/RequestRules.cpp registers them. Null when
// the request may be carried out, else the reason for the log line.
#include <cstdint>
#include <memory>

#include "engine/ObjectId.h"

class COVEvent;
class COVEventData;
class CCountry;
class CUnit;
struct SenderRights;

// "_COVEVT_REQ_RELATION_": an action of the diplomacy window's (25..30) the
// country may take toward the other now (CCountry::CanTakeDiplomaticAction:
// its cost, a diplomat, no diplomat on the way there this month).
const char* RelationRule(const COVEventData& payload, const SenderRights& sender);

// "_COVEVT_EXCEPTIONAL_TAXES_": the treasury window's war tax
// (CCountry::CanLevyWarTax: at war, no war tax running).
const char* WarTaxRule(const COVEventData& payload, const SenderRights& sender);

// "_COVEVT_REQ_CHANGE_RELIGION_": a religion the religion window lists
// for the country, other than its own (CCountry::CanChangeReligionTo).
const char* ReligionRule(const COVEventData& payload, const SenderRights& sender);

// "_COVEVT_REQ_REFUSETRADE_" and "_COVEVT_REQ_UNREFUSETRADE_": the
// diplomacy window's refusing and allowing of trade
// (CCountry::CanRefuseTrade, CCountry::CanAllowTrade).
const char* RefuseTradeRule(const COVEventData& payload, const SenderRights& sender);
const char* AllowTradeRule(const COVEventData& payload, const SenderRights& sender);

// "_COVEVT_REQUEST_NEW_MISSION_": a new offer in place of one the country
// holds of that kind, made on an earlier day (the mission list replaces an
// offer that was decided, or now and then one left open, once each), and
// no new offer of the kind granted and still on its way.
const char* NewMissionRule(const COVEventData& payload, const SenderRights& sender);

// What the existing rules of "_COVEVT_CREATE_ALLIANCE_",
// "_COVEVT_SEND_COLONIST_", "_COVEVT_SEND_TRADER_" and
// "_COVEVT_SEND_MERCHANT_" ask besides: the alliance is of a kind the
// diplomacy window makes (dynastic, vassalization, military); a journey
// arrives when the country's travel time from today brings it (a month
// either way, for a machine a few days behind); a merchant travels alone
// and pays no less than the country's price, and no more than its treasury
// holds.
const char* AllianceKindFault(const COVEventData& payload);
const char* JourneyFault(const COVEventData& payload, const CCountry& own, bool trader);
const char* MerchantFault(const COVEventData& payload, const CCountry& own);

// "_COVEVT_CREATE_ARMY_", "_COVEVT_CREATE_FLEET_" and
// "_COVEVT_CREATE_ARMY_ON_FLEET_" as the unit window's New unit sends them:
// an empty unit of the country (no men, no ships, no leader), where one
// of its own units of the kind stands (an army on land, a fleet), or an
// empty army aboard a fleet of the country that carries an army of the
// country. The window asks it of the message before it sends it, the host
// of a player's request as it arrives and as it carries it out.
const char* NewUnitFault(const COVEventData& payload, const CCountry& own);

// The unit window's New unit for the selected unit of a country: an empty
// army where the army stands (_COVEVT_CREATE_ARMY_), an empty army aboard
// the fleet that carries it (_COVEVT_CREATE_ARMY_ON_FLEET_, with a second
// new id) or an empty fleet where the fleet lies (_COVEVT_CREATE_FLEET_),
// under the id given, dated today (a new fleet with the selected fleet's
// date, which it takes over); null for a unit without a country.
std::unique_ptr<COVEvent> NewUnitMessage(const CUnit& selected, const ObjectId& id);
