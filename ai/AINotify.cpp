#include "ai/AINotify.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ai/AICountry.h"
#include "ai/diplomacy/DiplomacyAgents.h"
#include "ai/king/King.h"
#include "ai/military/AICombat.h"
#include "ai/military/MilitaryMinister.h"
#include "country/core/Country.h"
#include "country/core/CountryList.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "country/seams/CountryAI.h"
#include "engine/CriticalError.h"
#include "military/combat/Battle.h"
#include "military/units/UnitList.h"
#include "net/Session.h"
#include "world/Province.h"
#include "world/ProvinceControl.h"
#include "world/ScenarioSteps.h"
#include "world/Territory.h"

std::array<CLinkedList<CAIEventListener>, kAIListenerTypes> g_aiListeners;

using CAIListenerNode = CLinkedList<CAIEventListener>::Node;

namespace {

// How many walks of each list are under way; entries are only marked gone
// while one is.
std::array<int32_t, kAIListenerTypes> g_walkDepth{};
// Per list: the entries AddAIListener filed that are still linked (those
// cleared during a walk included, until it ends), and of those the ones
// cleared during the walk under way. A list holding more entries than it
// has filed ones holds entries filed by hand.
std::array<uint32_t, kAIListenerTypes> g_filedCount{};
std::array<uint32_t, kAIListenerTypes> g_filedCleared{};
// Moves on when the lists are emptied: the entries the listeners kept from
// before are gone.
uint64_t g_listsGeneration = 1;
// Per list: the entries cleared (their listener set to none) while a walk of
// it was under way, those filed by hand and those of an emptying included.
// Without one, the end of the outermost walk finds no entry to sweep.
std::array<uint32_t, kAIListenerTypes> g_clearedInWalk{};

bool HoldsEntriesFiledByHand(uint32_t type) {
    return g_aiListeners[type].GetCount() > g_filedCount[type];
}

// A debug build checks the records against the lists and stops at a
// difference.
[[maybe_unused]] void ListenerRecordFault(const char* what, uint32_t type) {
    std::fprintf(stderr, "listener list %u: %s\n", type, what);
    std::abort();
}

} // namespace

// The listener's own record of its filed entries.
struct CAIListenerEntries {
    static std::vector<CAIEventListener::FiledEntry>& Of(CAIEventListener& listener) {
        if (listener.m_filedGeneration != g_listsGeneration) {
            listener.m_filed.clear();
            listener.m_filedGeneration = g_listsGeneration;
        }
        return listener.m_filed;
    }
    static CAIListenerNode* Find(CAIEventListener& listener, uint32_t type) {
        for (const CAIEventListener::FiledEntry& entry : Of(listener))
            if (entry.type == type)
                return entry.node;
        return nullptr;
    }
    static CAIListenerNode* Take(CAIEventListener& listener, uint32_t type) {
        std::vector<CAIEventListener::FiledEntry>& filed = Of(listener);
        for (size_t i = 0; i < filed.size(); ++i)
            if (filed[i].type == type) {
                CAIListenerNode* node = filed[i].node;
                filed.erase(filed.begin() + static_cast<std::ptrdiff_t>(i));
                return node;
            }
        return nullptr;
    }
    static void Keep(CAIEventListener& listener, uint32_t type, CAIListenerNode* node) {
        Of(listener).push_back({type, node});
    }
};

namespace {

void ClearNodesOf(CAIEventListener* listener, uint32_t type) {
    CLinkedList<CAIEventListener>& list = g_aiListeners[type];
    if (CAIListenerNode* own = CAIListenerEntries::Take(*listener, type)) {
#ifndef NDEBUG
        if (own->item != listener || own->removed)
            ListenerRecordFault("a listener's filed entry is not its own", type);
#endif
        own->item = nullptr;
        if (g_walkDepth[type] == 0) {
            list.RemoveNode(own);
            --g_filedCount[type];
        } else {
            ++g_filedCleared[type];
            ++g_clearedInWalk[type];
        }
    }
#ifdef NDEBUG
    if (!HoldsEntriesFiledByHand(type))
        return;
#endif
    // Entries filed by hand: the whole list is searched (in a debug build
    // always, and none may be found where none was filed).
    const bool byHand = HoldsEntriesFiledByHand(type);
    CLinkedList<CAIEventListener>::CListPosition position = nullptr;
    list.GetHeadPosition(position);
    while (position) {
        CLinkedList<CAIEventListener>::CListPosition next = position->next;
        if (position->item == listener) {
            if (!byHand)
                ListenerRecordFault("a listener's entry was filed without its record", type);
            position->item = nullptr;
            if (g_walkDepth[type] == 0)
                list.RemoveNode(position);
            else
                ++g_clearedInWalk[type];
        }
        position = next;
    }
}

} // namespace

void AddAIListener(CAIEventListener* listener, uint32_t type, bool atHead) {
    if (type >= kAIListenerTypes || !listener)
        return;
    CLinkedList<CAIEventListener>& list = g_aiListeners[type];
    const bool filed = CAIListenerEntries::Find(*listener, type) != nullptr;
#ifndef NDEBUG
    // The record answers as the search of the list would.
    if (filed != list.Contains(listener) && !HoldsEntriesFiledByHand(type))
        ListenerRecordFault("a listener's record of its entries differs from its list", type);
#endif
    if (filed || (HoldsEntriesFiledByHand(type) && list.Contains(listener)))
        return;
    CAIListenerNode* node = atHead ? list.AddHead(listener) : list.AddTail(listener);
    if (!node)
        return;
    CAIListenerEntries::Keep(*listener, type, node);
    ++g_filedCount[type];
}

void RemoveAIListener(CAIEventListener* listener, uint32_t type) {
    if (type < kAIListenerTypes && listener)
        ClearNodesOf(listener, type);
}

void RemoveAIListenerEverywhere(CAIEventListener* listener) {
    if (!listener)
        return;
    // Only the lists the listener was filed in through Subscribe, in type
    // order (most agents hear nothing).
    for (uint64_t types = listener->SubscribedTypes(); types != 0; types &= types - 1) {
        const auto type = static_cast<uint32_t>(std::countr_zero(types));
        if (type < kAIListenerTypes)
            ClearNodesOf(listener, type);
    }
}

void ClearAIListeners() {
    ++g_listsGeneration;
    for (uint32_t type = 0; type < kAIListenerTypes; ++type) {
        if (g_walkDepth[type] == 0) {
            g_aiListeners[type].RemoveAll();
            g_filedCount[type] = g_filedCleared[type] = 0;
            continue;
        }
        // A walk is under way: only clear the entries.
        CLinkedList<CAIEventListener>::CListPosition position = nullptr;
        g_aiListeners[type].GetHeadPosition(position);
        for (; position; position = position->next)
            position->item = nullptr;
        g_filedCleared[type] = g_filedCount[type];
        ++g_clearedInWalk[type];
    }
}

namespace {

// The broadcast walk, with the call made in place for each listener.
template <class Call> void WalkListeners(uint32_t type, const Call& call) {
    if (type >= kAIListenerTypes || !IsHost())
        return;
    CLinkedList<CAIEventListener>& list = g_aiListeners[type];
    if (g_walkDepth[type]++ == 0)
        list.BeginWalk();
    CLinkedList<CAIEventListener>::CListPosition position = nullptr;
    list.GetHeadPosition(position);
    while (position) {
        CLinkedList<CAIEventListener>::CListPosition next = position->next;
        if (!position->removed) {
            if (!position->item)
                list.RemoveNode(position);
            else
                call(*position->item);
        }
        // The next node is read after the call, so that a listener filed at
        // the tail meanwhile is reached; a node marked gone stays linked
        // until the walk ends.
        next = position->next;
        position = next;
    }
    if (--g_walkDepth[type] == 0) {
        // Entries cleared behind the walk go with the others; most walks
        // clear none, and their list is not swept (a debug build sweeps it
        // all the same and stops at an entry cleared unseen).
        list.GetHeadPosition(position);
#ifdef NDEBUG
        if (g_clearedInWalk[type] == 0)
            position = nullptr;
#endif
        for (; position; position = position->next)
            if (!position->item && !position->removed) {
                if (g_clearedInWalk[type] == 0)
                    ListenerRecordFault("an entry was cleared during a walk unseen", type);
                list.RemoveNode(position);
            }
        g_clearedInWalk[type] = 0;
        list.EndWalk();
        g_filedCount[type] -= g_filedCleared[type];
        g_filedCleared[type] = 0;
    }
}

} // namespace

namespace {

// The listener as the kind its hearing names; a debug build stops with the
// fault when it is none.
template <class Kind>
Kind& HeardAs(CAIEventListener& listener, [[maybe_unused]] const char* fault,
              [[maybe_unused]] uint32_t type) {
#ifndef NDEBUG
    if (!dynamic_cast<Kind*>(&listener))
        ListenerRecordFault(fault, type);
#endif
    return static_cast<Kind&>(listener);
}

// The moved notices (OnArmyMoved, OnFleetMoved) go to every military
// minister and combat plan of every country; each acts only on its own units
// and on the moves into its territory or onto its objective, as its own
// check says.
bool MayHearMove(CAIEventListener& listener, const CUnit& unit) {
    using Hearing = CAIEventListener::Hearing;
    switch (listener.GetHearing()) {
    case Hearing::MilitaryMinister:
        return HeardAs<CAIMilitaryMinister>(listener,
                                            "a listener heard as a military minister is none", 0)
            .MayHearMoveOf(unit);
    case Hearing::CombatPlan:
        return HeardAs<AICombat>(listener, "a listener heard as a combat plan is none", 0)
            .MayHearMoveOf(unit);
    case Hearing::Every:
    case Hearing::DiplomacyMinister:
        break;
    }
    return true;
}

// A threat report goes to the diplomacy ministers of every country; only
// the reporting country's acts on it.
bool MayHearThreat(CAIEventListener& listener, int32_t reporter) {
    if (listener.GetHearing() != CAIEventListener::Hearing::DiplomacyMinister)
        return true;
    return HeardAs<CAIDiplomacyMinister>(listener,
                                         "a listener heard as a diplomacy minister is none", 20)
        .MayHearThreatTo(reporter);
}

} // namespace

void NotifyAIListenersWith(uint32_t type, const std::function<void(CAIEventListener&)>& call) {
    WalkListeners(type, call);
}

void NotifyAIListeners1(uint32_t type, void (CAIEventListener::*handler)(int32_t), int32_t a) {
    WalkListeners(type, [&](CAIEventListener& l) { (l.*handler)(a); });
}

void NotifyAIListeners(uint32_t type, void (CAIEventListener::*handler)(int32_t, int32_t),
                       int32_t a, int32_t b) {
    WalkListeners(type, [&](CAIEventListener& l) { (l.*handler)(a, b); });
}

void NotifyAIListeners3(uint32_t type,
                        void (CAIEventListener::*handler)(int32_t, CCombat*, int32_t), int32_t a,
                        CCombat* combat, int32_t c) {
    WalkListeners(type, [&](CAIEventListener& l) { (l.*handler)(a, combat, c); });
}

void NotifyAIListeners4(uint32_t type,
                        void (CAIEventListener::*handler)(int32_t, int32_t, int32_t, int32_t),
                        int32_t a, int32_t b, int32_t c, int32_t d) {
    if (handler == &CAIEventListener::OnThreatReport) {
        WalkListeners(type, [&](CAIEventListener& l) {
            if (MayHearThreat(l, a))
                (l.*handler)(a, b, c, d);
        });
        return;
    }
    WalkListeners(type, [&](CAIEventListener& l) { (l.*handler)(a, b, c, d); });
}

void NotifyUnitAI(uint32_t type, void (CAIEventListener::*handler)(CUnit&), CUnit& unit) {
    if (!IsHost())
        return;
    if (CAIAgent* agent = unit.GetAIAgent())
        (agent->*handler)(unit);
    if (handler == &CAIEventListener::OnArmyMoved || handler == &CAIEventListener::OnFleetMoved) {
        WalkListeners(type, [&](CAIEventListener& l) {
            if (MayHearMove(l, unit))
                (l.*handler)(unit);
        });
        return;
    }
    WalkListeners(type, [&](CAIEventListener& l) { (l.*handler)(unit); });
}

namespace {

CAIKing* ActiveKingOf(CCountry* country) {
    auto* ai = dynamic_cast<CAICountry*>(country);
    CAIKing* king = ai ? ai->GetKing() : nullptr;
    return king && king->IsActive() ? king : nullptr;
}

CAIKing* KingOf(CCountry* country) {
    auto* ai = dynamic_cast<CAICountry*>(country);
    return ai ? ai->GetKing() : nullptr;
}

void UnitCreated(CUnit& unit, bool fleet) {
    if (!IsHost())
        return;
    CCountry* owner = unit.GetOwner();
    if (fleet)
        DebugPrint("%s creates a Fleet #%u (%d,%d,%d)!\n", owner ? owner->GetName() : "",
                   unit.GetId().number, static_cast<int32_t>(std::ceil(unit.GetStrength(0))),
                   static_cast<int32_t>(std::ceil(unit.GetStrength(1))),
                   static_cast<int32_t>(std::ceil(unit.GetStrength(2))));
    else
        DebugPrint("%s creates an Army #%u (%d,%d,%d)!\n", owner ? owner->GetName() : "",
                   unit.GetId().number, unit.GetRoundedInfantry(), unit.GetRoundedCavalry(),
                   unit.GetRoundedArtillery());
    if (CAIAgent* agent = unit.GetAIAgent()) {
        if (fleet)
            agent->OfferFleet(&unit);
        else
            agent->OfferArmy(&unit);
    }
    if (fleet)
        NotifyUnitAI(5, &CAIEventListener::OnFleetCreated, unit);
    else
        NotifyUnitAI(4, &CAIEventListener::OnArmyCreated, unit);
    if (!unit.GetAIAgent())
        if (CAIKing* king = ActiveKingOf(owner)) {
            if (fleet)
                king->OfferFleet(&unit);
            else
                king->OfferArmy(&unit);
        }
}

void UnitDeleted(CUnit& unit, bool fleet) {
    if (!IsHost())
        return;
    CCountry* owner = unit.GetOwner();
    DebugPrint("%s #%u (%s) is deleted!\n", fleet ? "Fleet" : "Army", unit.GetId().number,
               owner ? owner->GetName() : "");
    if (CAIAgent* agent = unit.GetAIAgent()) {
        unit.SetAIAgent(nullptr);
        if (fleet)
            agent->RemoveFleet(&unit);
        else
            agent->RemoveArmy(&unit);
    }
    if (fleet)
        NotifyUnitAI(7, &CAIEventListener::OnFleetDeleted, unit);
    else
        NotifyUnitAI(6, &CAIEventListener::OnArmyDeleted, unit);
}

} // namespace

void NotifyAIArmyCreated(CUnit& army) {
    UnitCreated(army, false);
}

void NotifyAIFleetCreated(CUnit& fleet) {
    UnitCreated(fleet, true);
}

void NotifyAIArmyDeleted(CUnit& army) {
    UnitDeleted(army, false);
}

void NotifyAIFleetDeleted(CUnit& fleet) {
    UnitDeleted(fleet, true);
}

void NotifyAIBlockade(CProvince& province, int32_t value) {
    if (!IsHost())
        return;
    if (CAIAgent* holder = province.aiHolder)
        holder->OnBlockade(province.GetNumber(), value);
    NotifyAIListeners(15, &CAIEventListener::OnBlockade, province.GetNumber(), value);
}

void NotifyAICombat(int32_t country, CCombat& combat, int32_t outcome, bool siegeFlag) {
    if (!IsHost())
        return;
    if (siegeFlag && IsSiegeCombatKind(combat.GetType())) {
        // The first mark of a side is its end, the second its retreat.
        const CCombatSide& attackers = combat.Attackers();
        const CCombatSide& examined = attackers.retreating ? combat.Defenders() : attackers;
        if (attackers.finished || !examined.finished)
            if (CAIKing* king = KingOf(combat.GetProvince().GetOwner()))
                king->ReactToSiege(combat.GetProvince());
    }
    NotifyAIListeners3(14, &CAIEventListener::OnCombatResult, country, &combat, outcome);
}

void NotifyAIOfWars() {
    if (!IsHost())
        return;
    for (const std::unique_ptr<CWar>& war : g_wars) {
        if (!war || !war->attackers || !war->defenders)
            continue;
        const std::vector<uint32_t> attackers = war->attackers->participants;
        const std::vector<uint32_t> defenders = war->defenders->participants;
        for (uint32_t a : attackers)
            for (uint32_t d : defenders)
                NotifyAIListeners(19, &CAIEventListener::OnWar, static_cast<int32_t>(a),
                                  static_cast<int32_t>(d));
    }
}

void NotifyAISeaLinkAdded(CTerritory& land, CTerritory& sea) {
    if (!IsHost() || land.GetKind() != TERRITORY_LAND || sea.GetKind() != TERRITORY_SEA)
        return;
    if (CAIKing* king = ActiveKingOf(land.GetOwner()))
        king->CreateAdmiral(&sea);
}

void NotifyAISeaLinkRemoved(CTerritory& land, CTerritory& sea) {
    if (!IsHost() || land.GetKind() != TERRITORY_LAND || sea.GetKind() != TERRITORY_SEA)
        return;
    if (CAIKing* king = KingOf(land.GetOwner()))
        king->KillAdmiral(&sea);
}

void CancelAIPlansForTerritory(CTerritory& territory) {
    if (!IsHost() || territory.GetKind() != TERRITORY_LAND)
        return;
    for (CCountry* country : g_countries)
        if (CAIKing* king = KingOf(country))
            king->KillGeneral(&territory);
}

// ---------------------------------------------------------------------------
// The seams of the layers below

namespace {

void TellProvinceAI(int32_t kind, CCountry* country, CProvince& province) {
    const int32_t number = country ? static_cast<int32_t>(country->GetNumber()) : 0;
    switch (kind) {
    case 16:
        NotifyAIListeners(16, &CAIEventListener::OnProvinceDiscovered, number,
                          province.GetNumber());
        break;
    case 22:
        NotifyAIListeners(22, &CAIEventListener::OnProvinceOwnerChanged, number,
                          province.GetNumber());
        break;
    case 23:
        NotifyAIListeners(22, &CAIEventListener::OnProvinceOwnerChanged, number,
                          province.GetNumber());
        NotifyAIListeners(23, &CAIEventListener::OnSettlementChanged, number, province.GetNumber());
        break;
    default:
        break;
    }
}

// The country handlers name the kind and two numbers.
void TellListeners(uint32_t kind, uint32_t a, uint32_t b) {
    const auto x = static_cast<int32_t>(a);
    const auto y = static_cast<int32_t>(b);
    switch (kind) {
    case 14:
        NotifyAIListeners3(14, &CAIEventListener::OnCombatResult, x, nullptr, y);
        break;
    case 16:
        NotifyAIListeners(16, &CAIEventListener::OnProvinceDiscovered, x, y);
        break;
    case 17:
        NotifyAIListeners(17, &CAIEventListener::OnRefuseTrade, x, y);
        break;
    case 18:
        NotifyAIListeners(18, &CAIEventListener::OnPeace, x, y);
        break;
    case 19:
        NotifyAIListeners(19, &CAIEventListener::OnWar, x, y);
        break;
    case 21:
        NotifyAIListeners(21, &CAIEventListener::OnProvinceControlChanged, x, y);
        break;
    case 22:
        NotifyAIListeners(22, &CAIEventListener::OnProvinceOwnerChanged, x, y);
        break;
    case 23:
        NotifyAIListeners(23, &CAIEventListener::OnSettlementChanged, x, y);
        break;
    case 24:
        NotifyAIListeners(24, &CAIEventListener::OnMerchantPlaced, x, y);
        break;
    case 25:
        NotifyAIListeners1(25, &CAIEventListener::OnReligionChanged, x);
        break;
    case 27:
        NotifyAIListeners1(27, &CAIEventListener::OnUnitRaised, x);
        break;
    case 28:
        NotifyAIListeners(28, &CAIEventListener::OnCasusBelli, x, y);
        break;
    case 29:
    case 30:
        NotifyAIListeners(kind, &CAIEventListener::OnAllianceChanged, x, y);
        break;
    case 31:
        NotifyAIListeners(31, &CAIEventListener::OnAllianceJoined, x, y);
        break;
    case 32:
        NotifyAIListeners(32, &CAIEventListener::OnAllianceLeft, x, y);
        break;
    case 33:
        NotifyAIListeners(33, &CAIEventListener::OnDiplomacyNotice33, x, y);
        break;
    case 34:
        NotifyAIListeners(34, &CAIEventListener::OnDiplomacyNotice34, x, y);
        break;
    case 35:
        NotifyAIListeners(35, &CAIEventListener::OnLeaderEvent, x, y);
        break;
    default:
        break;
    }
}

// Called from the unit's base destructor: its kind can no longer be asked,
// so it leaves both lists of its holder, the list that holds it first: a
// holder weighs what it keeps as a unit leaves, and must no longer find it.
void UnitGone(CUnit& unit) {
    if (CAIAgent* agent = unit.GetAIAgent()) {
        unit.SetAIAgent(nullptr);
        const CUnitList* fleets = agent->GetFleets();
        if (fleets && fleets->Contains(&unit)) {
            agent->RemoveFleet(&unit);
            agent->RemoveArmy(&unit);
        } else {
            agent->RemoveArmy(&unit);
            agent->RemoveFleet(&unit);
        }
    }
    const std::vector<CAIAgent*> rejecting = unit.aiRejectedBy;
    unit.aiRejectedBy.clear();
    for (CAIAgent* agent : rejecting)
        agent->ForgetRejectedUnit(&unit);
}

void UnitCreatedHere(CUnit& unit) {
    if (unit.IsFleet())
        NotifyAIFleetCreated(unit);
    else
        NotifyAIArmyCreated(unit);
}

// The unit's own notices, types 0-3 and 10-13, to their handlers; any other
// type is none of a unit's and goes nowhere.
void UnitNotice(uint32_t type, CUnit& unit) {
    using Handler = void (CAIEventListener::*)(CUnit&);
    static constexpr std::array<Handler, 14> kHandlers = {&CAIEventListener::OnArmyMoved,
                                                          &CAIEventListener::OnFleetMoved,
                                                          &CAIEventListener::OnArmyStopped,
                                                          &CAIEventListener::OnFleetStopped,
                                                          nullptr,
                                                          nullptr,
                                                          nullptr,
                                                          nullptr,
                                                          nullptr,
                                                          nullptr,
                                                          &CAIEventListener::OnArmyCombatStarted,
                                                          &CAIEventListener::OnFleetCombatStarted,
                                                          &CAIEventListener::OnArmyCombatEnded,
                                                          &CAIEventListener::OnFleetCombatEnded};
    if (type >= kHandlers.size() || !kHandlers[type])
        return;
    NotifyUnitAI(type, kHandlers[type], unit);
}

const void* AgentOf(const CUnit& unit) {
    return unit.GetAIAgent();
}

void LandTouchesSea(CLandTerritory& land, CSeaTerritory& sea) {
    NotifyAISeaLinkAdded(land, sea);
}

void LandLeavesSea(CLandTerritory& land, CSeaTerritory& sea) {
    NotifyAISeaLinkRemoved(land, sea);
}

void LandDeleted(CLandTerritory& land) {
    CancelAIPlansForTerritory(land);
}

const bool g_registered = [] {
    g_countryAI.armyDeleted = &NotifyAIArmyDeleted;
    g_countryAI.fleetDeleted = &NotifyAIFleetDeleted;
    g_countryAI.armyConstructionCancelled = [](CUnit& army) {
        NotifyUnitAI(8, &CAIEventListener::OnArmyConstructionCancelled, army);
    };
    g_countryAI.fleetConstructionCancelled = [](CUnit& fleet) {
        NotifyUnitAI(9, &CAIEventListener::OnFleetConstructionCancelled, fleet);
    };
    g_countryAI.notifyListeners = &TellListeners;
    g_provinceControl.notifyAI = &TellProvinceAI;
    g_territoryAI.touch = &LandTouchesSea;
    g_territoryAI.untouch = &LandLeavesSea;
    g_territoryAI.deleted = &LandDeleted;
    g_unitStateHooks.agent = &AgentOf;
    g_scenarioSteps.clearAIListeners = &ClearAIListeners;
    g_unitGoneAI = &UnitGone;
    g_unitCreatedAI = &UnitCreatedHere;
    g_unitAI = &UnitNotice;
    g_combatAI.notifyCombat = [](uint32_t country, CCombat& combat, int32_t outcome, bool first) {
        NotifyAICombat(static_cast<int32_t>(country), combat, outcome, first);
    };
    return true;
}();

} // namespace

namespace {

// The start of a game: the Kings started with the game-started message
// hear of the wars already running.
const bool g_startRegistered = [] {
    g_gameStartedAI = &NotifyAIOfWars;
    return true;
}();

} // namespace
