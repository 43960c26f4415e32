// The country's handlers for its armies, fleets, leaders and monarchs:
// units created or bought, losses reaching a unit, leaders made, activated
// and killed, and monarchs made and brought to the throne. The units,
// leaders and monarchs themselves are the military's, reached through
// g_countryMilitary.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "country/diplomacy/Emperor.h"
#include "country/economy/Ledger.h"
#include "country/messages/HandlerSupport.h"
#include "country/messages/MonarchEventsHere.h"
#include "country/records/CountryRecords.h"
#include "country/seams/CountryAI.h"
#include "country/seams/CountryMilitary.h"
#include "data/CountryNumbers.h"
#include "engine/Config.h"
#include "engine/CriticalError.h"
#include "engine/GameState.h"
#include "engine/ObjectId.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/GameNotices.h"
#include "world/Province.h"

using namespace handlers;

namespace {

constexpr int32_t kNoticeNewMonarch = 0;
constexpr int32_t kNoticeNewMonarchOther = 8;
constexpr int32_t kNoticeRevolt = 113;
constexpr int32_t kNoticeRebelFleet = 114;
constexpr int32_t kNoticeRevoltOther = 120;

constexpr uint32_t kRebels = 98;
// The morale of the units of a country that is no ordinary one.
constexpr float kOutsiderMorale = 0.5f;
// Manpower is counted in these units: a thousand infantry or cavalry cost one point, and so do ten
// artillery pieces.
constexpr float kMenPerRegiment = 1000.0f;
constexpr float kPiecesPerBattery = 10.0f;

// Army strengths in the order of the payload and of NewUnitOrder.
constexpr size_t kInfantry = 0;
constexpr size_t kCavalry = 1;
constexpr size_t kArtillery = 2;

// The province is the rebels': the player hears of the rising from the
// country that holds it.
void TellOfRising(int32_t id, bool fleet) {
    // An unknown province gives an empty name rather than an end to the notice. For a rising on
    // land the controller is asked before the owner, so in an occupied province the occupier is
    // named. With no holder at all the notice is issued under the rebels' number.
    const CProvince* province = GetProvince(id);
    const std::string place = province ? province->name : std::string();
    if (fleet) {
        PostGameMessage1At(kNoticeRebelFleet, kRebels, place, place, id);
        return;
    }
    const CCountry* holder = province ? province->GetController() : nullptr;
    if (!holder && province)
        holder = province->GetOwner();
    // Chooses the wording: the notice for one's own land when the holder is the local player or
    // there is none, the one for others' land when another country holds it.
    const bool other = holder && !holder->IsLocalHuman();
    PostGameMessage1At(other ? kNoticeRevoltOther : kNoticeRevolt,
                       holder ? holder->GetNumber() : kRebels, place,
                       holder ? holder->GetName() : std::string(), id);
}

// The common path for armies and fleets, whether raised or split off. The tests come first, so a
// refused order leaves no notice, unit or event behind. The unit is then made and listed as in
// development on each machine, and the host alone goes on to name it and issue its finish event.
// Null means no unit was made, and callers must charge nothing then.
CUnit* MakeForce(CCountry& country, bool fleet, int32_t province,
                 const std::array<float, 3>& strengths, const ObjectId& id, const CDate& ready,
                 bool raised) {
    const CountryMilitaryHooks& m = g_countryMilitary;
    if (!m.makeUnit)
        return nullptr;
    // This has to come before GetProvince below and before the notice of a rising, both of which
    // use the number.
    if (!IsProvinceId(province)) {
        DebugPrint("new unit: province %d out of range, dropped\n", province);
        return nullptr;
    }
    // A unit's id is one a machine made for it, of a player's type: the kill
    // message that ends the unit deletes only those, so a unit under an
    // event's type 7 would outlive the lists it leaves; the shared and the
    // machine's own types belong to other objects.
    if (id.type < kFirstPlayerIdType || id.type >= kSharedIdType || ResolveId(id)) {
        DebugPrint("new unit: id {%u, %u} is no free unit id, dropped\n", id.type, id.number);
        return nullptr;
    }
    // A fleet stands at sea or in a port: ships raised in a walled town
    // inland could never sail, and would be paid for every month.
    if (const CProvince* place = GetProvince(province);
        fleet && place && !place->IsSea() && !place->HasHarbourFortress()) {
        DebugPrint("new unit: a fleet in land province %d without a port, dropped\n", province);
        return nullptr;
    }
    // No army or fleet holds ten million men or ships.
    constexpr float kMostStrength = 1.0e7f;
    // The finite test is needed besides the two bounds, because a NaN compares false with both and
    // would pass them. Zero is allowed, as an army may lack one of the arms.
    for (float strength : strengths)
        if (!std::isfinite(strength) || strength < 0.0f || strength > kMostStrength) {
            DebugPrint("new unit: strength %f, dropped\n", static_cast<double>(strength));
            return nullptr;
        }

    if (country.GetNumber() == kRebels)
        TellOfRising(province, fleet);

    NewUnitOrder order;
    order.id = id;
    order.province = province;
    order.strengths = strengths;
    // The morale is fixed here from the country's number and technology, so that it is in the
    // order before the military makes the unit.
    if (!IsOrdinaryCountry(country.GetNumber()))
        order.morale = kOutsiderMorale;
    else
        order.morale = fleet ? country.GetNavalMorale() : country.GetLandMorale();
    order.ready = ready;
    CUnit* unit = m.makeUnit(country, fleet, order);
    if (!unit)
        return nullptr;
    // Listed before the finish event is issued below, so that the unit is already among the
    // country's units when that event is handled.
    country.m_unitsInDevelopment.AddTail(unit);
    // Guests stop here: if each machine sent a finish event, one unit would receive several.
    if (!IsHost())
        return unit;
    if (m.nameNewUnit)
        m.nameNewUnit(*unit);
    // The computer players hear where the rebels rose.
    if (country.GetNumber() == kRebels && g_countryAI.notifyListeners)
        g_countryAI.notifyListeners(kAINoticeUnitRaised, static_cast<uint32_t>(province),
                                    country.GetNumber());
    // The first value 0 lets a unit raised join the idle ones where it is
    // finished; a unit split off another (1) keeps to itself.
    auto finish = MakeUnitFinishEvent(id, raised ? 0 : 1, 0, false);
    // A date ahead puts the event on the calendar; today or an earlier date finishes the unit at
    // once. OnCreateArmy passes today and so takes the second path, while a unit built for 30 days
    // from now takes the first.
    if (ready.IsAfter(GetGameDate()))
        PostEventAtAndSend(std::move(finish), ready);
    else
        PostAndSendEventNow(std::move(finish));
    return unit;
}

// Serves fleets as well, with warships, galleys and transports in the three strengths. The readers
// below convert and test nothing; the limits are MakeForce's to check.
struct ArmyOrder {
    int32_t province;
    std::array<float, 3> strengths;
    ObjectId id;
    CDate ready;
};

ArmyOrder ReadArmyOrder(const COVEvent& event) {
    const auto& payload = event.Payload();
    ArmyOrder order;
    order.province = static_cast<int32_t>(payload.Get(NewUnitHead::kProvince));
    order.strengths[kInfantry] = static_cast<float>(payload.Get(COVArmyEvent::kInfantry));
    order.strengths[kCavalry] = static_cast<float>(payload.Get(COVArmyEvent::kCavalry));
    order.strengths[kArtillery] = static_cast<float>(payload.Get(COVArmyEvent::kArtillery));
    order.id = payload.Get(NewUnitHead::kUnit);
    order.ready = payload.Get(NewUnitHead::kReady);
    return order;
}

ArmyOrder ReadFleetOrder(const COVEvent& event) {
    const auto& payload = event.Payload();
    ArmyOrder order;
    order.province = static_cast<int32_t>(payload.Get(NewUnitHead::kProvince));
    order.strengths[0] = static_cast<float>(payload.Get(COVFleetEvent::kWarships));
    order.strengths[1] = static_cast<float>(payload.Get(COVFleetEvent::kGalleys));
    order.strengths[2] = static_cast<float>(payload.Get(COVFleetEvent::kTransports));
    order.id = payload.Get(NewUnitHead::kUnit);
    order.ready = payload.Get(NewUnitHead::kReady);
    return order;
}

CUnit* FindUnit(const ObjectId& id) {
    return g_countryMilitary.findUnit ? g_countryMilitary.findUnit(id) : nullptr;
}

// A unit of the country's lists: losses and leaders reach only those.
CUnit* FindOwnUnit(const CCountry& country, const ObjectId& id) {
    // When the military offers isListedUnit, its answer is final; the two lists are searched only
    // without it. Units still in development count as the country's own. A message that names
    // another country's unit gets null here and so cannot harm or command it.
    CUnit* unit = FindUnit(id);
    if (!unit)
        return nullptr;
    if (g_countryMilitary.isListedUnit)
        return g_countryMilitary.isListedUnit(*unit, country) ? unit : nullptr;
    if (!country.m_units.Contains(unit) && !country.m_unitsInDevelopment.Contains(unit))
        return nullptr;
    return unit;
}

// False when nobody reigns or ids cannot be read, which sends OnActivateMonarch to search the
// table instead.
bool IsCurrentMonarch(const CCountry& country, const ObjectId& id) {
    return country.m_monarch && g_countryMilitary.monarchId &&
           g_countryMilitary.monarchId(*country.m_monarch) == id;
}

} // namespace

// Deletion is handed to the military, to which the leader objects belong, so the owning pointers
// here need not know how one is taken apart.
void CCountry::LeaderDeleter::operator()(CLeader* leader) const {
    if (leader && g_countryMilitary.deleteLeader)
        g_countryMilitary.deleteLeader(leader);
}

// Takes a monarch out of the table and hands ownership to the caller, which has to keep or delete
// it.
CMonarch* CMonarchTable::Take(const ObjectId& id) {
    if (!g_countryMilitary.monarchId)
        return nullptr;
    for (auto it = m_monarchs.begin(); it != m_monarchs.end(); ++it)
        if (*it && g_countryMilitary.monarchId(**it) == id) {
            // Released before the erase; otherwise erasing the slot would delete the monarch about
            // to be returned.
            CMonarch* monarch = it->release();
            m_monarchs.erase(it);
            return monarch;
        }
    return nullptr;
}

// The base from technology and nothing more: GetReligionMoraleBonus is not added here, so a new
// army's morale does not include it. The naval figure below is formed in the same way.
float CCountry::GetLandMorale() const {
    return GetLandMoraleBase();
}

float CCountry::GetNavalMorale() const {
    return GetNavalMoraleBase();
}

float CCountry::GetLandMoraleBase() const {
    // Read afresh from the current technology row at each call, so an advance shows in units made
    // after it; MakeForce copies the figure into the order.
    return m_technology.land.CurrentRow().morale;
}

float CCountry::GetNavalMoraleBase() const {
    return m_technology.naval.CurrentRow().morale;
}

float CCountry::GetReligionMoraleBonus() const {
    const uint32_t religion = m_religion.stateReligion;
    return religion == RELIGION_REFORMED || religion == RELIGION_SHIITE ? 1.0f : 0.0f;
}

// Only an army raised costs manpower. One split off another or made by an event passes raised as
// false, since its men are not drawn from the pool.
CUnit* CCountry::CreateArmy(int32_t province, const std::array<float, 3>& strengths,
                            const ObjectId& id, const CDate& ready, bool raised) {
    CUnit* unit = MakeForce(*this, false, province, strengths, id, ready, raised);
    if (unit && raised) {
        // Regiments of a thousand men and batteries of ten pieces.
        const float regiments = (strengths[kInfantry] + strengths[kCavalry]) / kMenPerRegiment +
                                strengths[kArtillery] / kPiecesPerBattery;
        // For 5000 infantry, 2000 cavalry and 20 pieces the cost is 7 + 2 = 9: a pool of 12.5
        // falls to 3.5, and one of 6 stops at 0 instead of going below.
        m_manpower = std::max(0.0f, m_manpower - regiments);
    }
    return unit;
}

// Ships draw on no manpower, raised or not, so nothing is left to do after MakeForce.
CUnit* CCountry::CreateFleet(int32_t province, const std::array<float, 3>& strengths,
                             const ObjectId& id, const CDate& ready, bool raised) {
    return MakeForce(*this, true, province, strengths, id, ready, raised);
}

// Makes the army at no cost and as of today; the ready date in the message is not used.
int CCountry::OnCreateArmy(COVEvent& event) {
    const ArmyOrder order = ReadArmyOrder(event);
    if (CreateArmy(order.province, order.strengths, order.id, GetGameDate(), false))
        SendRefreshWindows();
    return EVENT_CONSUMED;
}

// The paid counterpart of OnCreateArmy: it keeps the message's ready date and charges both
// manpower and money.
int CCountry::OnBuildArmy(COVEvent& event) {
    const ArmyOrder order = ReadArmyOrder(event);
    CUnit* unit = CreateArmy(order.province, order.strengths, order.id, order.ready, true);
    if (!unit)
        return EVENT_CONSUMED;
    SendRefreshWindows();
    // The price is asked of the finished unit, so it can be charged only after the unit exists; a
    // refused order has returned before this and costs nothing.
    if (g_countryMilitary.unitCost)
        SpendMoney(EXPENSE_ARMY, static_cast<float>(g_countryMilitary.unitCost(*unit)));
    return EVENT_CONSUMED;
}

int CCountry::OnCreateArmyOnFleet(COVEvent& event) {
    // Nine values: the new army's id, the carrying fleet's id, a second id
    // and three strengths (infantry, cavalry, artillery).
    const auto& payload = event.Payload();
    // Each id takes two values, type then number: 0 and 1 are the army's, 2 and 3 the fleet's.
    // Values 4 and 5 are read but not used, and the strengths start at 6.
    std::array<uint32_t, 9> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = payload.Get(COVCreateArmyOnFleetEvent::kValues[i]);
    const ObjectId armyId(static_cast<uint16_t>(values[0]), values[1]);
    const ObjectId fleetId(static_cast<uint16_t>(values[2]), values[3]);
    CUnit* fleet = FindOwnUnit(*this, fleetId);
    UnitFacts facts;
    if (fleet && g_countryMilitary.describeUnit)
        g_countryMilitary.describeUnit(*fleet, facts);
    // Being a unit of the country is not enough: an army's id in the fleet's place is turned away
    // as well.
    if (!fleet || !facts.fleet) {
        DropMessage(event, "no fleet of the country to carry the army");
        return EVENT_CONSUMED;
    }
    const std::array<float, 3> strengths{static_cast<float>(values[6]),
                                         static_cast<float>(values[7]),
                                         static_cast<float>(values[8])};
    // The army is made in the fleet's own province, which may be sea, since MakeForce tests the
    // ground for fleets alone. It must exist before it can be loaded below.
    CUnit* army = CreateArmy(facts.province, strengths, armyId, GetGameDate(), false);
    if (!army)
        return EVENT_CONSUMED;
    if (g_countryMilitary.loadArmy)
        g_countryMilitary.loadArmy(*fleet, *army);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

int CCountry::OnCreateFleet(COVEvent& event) {
    const ArmyOrder order = ReadFleetOrder(event);
    CUnit* fleet = CreateFleet(order.province, order.strengths, order.id, GetGameDate());
    if (!fleet)
        return EVENT_CONSUMED;
    // The message's date is the new fleet's own (the day it was last in
    // port): today for ships raised, the selected fleet's for the unit
    // window's New unit, so that every machine dates the fleet alike. None
    // lies ahead of today.
    const CDate date = event.Payload().Get(NewUnitHead::kDate);
    // A day count of zero or less is taken as no date given and leaves the fleet with the date it
    // was made with.
    if (date.GetDayCount() > 0 && !date.IsAfter(GetGameDate()) && g_countryMilitary.setFleetDate)
        g_countryMilitary.setFleetDate(*fleet, date);
    SendRefreshWindows();
    return EVENT_CONSUMED;
}

// Follows OnBuildArmy, but books the price under the fleets' expense and takes no manpower.
int CCountry::OnBuildFleet(COVEvent& event) {
    const ArmyOrder order = ReadFleetOrder(event);
    CUnit* unit = CreateFleet(order.province, order.strengths, order.id, order.ready, true);
    if (!unit)
        return EVENT_CONSUMED;
    SendRefreshWindows();
    if (g_countryMilitary.unitCost)
        SpendMoney(EXPENSE_FLEET, static_cast<float>(g_countryMilitary.unitCost(*unit)));
    return EVENT_CONSUMED;
}

// The loss and kill messages answer EVENT_NOT_HANDLED, as the unit
// deletion does.
int CCountry::OnUnitLosses(COVEvent& event) {
    const auto& payload = event.Payload();
    CUnit* unit = FindOwnUnit(*this, payload.Get(UnitLossesPayload::kUnit));
    const float amount = payload.Get(UnitLossesPayload::kAmount);
    // A NaN or an infinity would spoil the unit's strength for good, so it is stopped before the
    // military applies it.
    if (!unit || !std::isfinite(amount)) {
        DropMessage(event, "no unit of the country or no amount");
        return EVENT_NOT_HANDLED;
    }
    if (g_countryMilitary.applyLosses)
        g_countryMilitary.applyLosses(*unit, amount, payload.Get(UnitLossesPayload::kCause));
    return EVENT_NOT_HANDLED;
}

int CCountry::OnUnitSizeLosses(COVEvent& event) {
    const auto& payload = event.Payload();
    CUnit* unit = FindOwnUnit(*this, payload.Get(UnitSizeLossesPayload::kUnit));
    const std::array<float, 3> losses{payload.Get(UnitSizeLossesPayload::kFirst),
                                      payload.Get(UnitSizeLossesPayload::kSecond),
                                      payload.Get(UnitSizeLossesPayload::kThird)};
    bool valid = unit != nullptr;
    // One bad figure spoils the whole message; losses are never applied to some of the strengths
    // and left off the others.
    for (float loss : losses)
        valid = valid && std::isfinite(loss);
    if (!valid) {
        DropMessage(event, "no unit of the country or no losses");
        return EVENT_NOT_HANDLED;
    }
    if (g_countryMilitary.applySizeLosses)
        g_countryMilitary.applySizeLosses(*unit, losses,
                                          payload.Get(UnitSizeLossesPayload::kCause));
    return EVENT_NOT_HANDLED;
}

int CCountry::OnCreateLeader(COVEvent& event) {
    if (!g_countryMilitary.createLeader || !g_countryMilitary.createLeader(*this, event))
        DropMessage(event, "no leader made of the record");
    return EVENT_CONSUMED;
}

// The leader must exist, but the unit need not: without a usable unit of the country the leader is
// simply not attached, and the rest of the handler still runs.
int CCountry::OnActivateLeader(COVEvent& event) {
    const CountryMilitaryHooks& m = g_countryMilitary;
    const auto& payload = event.Payload();
    const ObjectId leaderId = payload.Get(ActivateLeaderPayload::kLeader);
    LeaderFacts leader;
    if (!m.describeLeader || !m.describeLeader(leaderId, leader)) {
        DropMessage(event, "no such leader");
        return EVENT_CONSUMED;
    }
    const ObjectId unitId = payload.Get(ActivateLeaderPayload::kUnit);
    CUnit* unit = FindOwnUnit(*this, unitId);
    UnitFacts facts;
    if (unit && m.describeUnit)
        m.describeUnit(*unit, facts);
    // Order matters in this chain: attachLeader does the work as it is tested, so it stands last,
    // behind the checks of the unit.
    if (unit && !facts.destroyed && m.attachLeader && m.attachLeader(*this, *unit, leaderId)) {
        // A historical leader does not wait for his unit's ready date: the unit is finished at
        // once, by the same kind of event MakeForce issues, with the first value 0. It is executed
        // in place, as each machine handles the activation.
        if (leader.historical && m.unitWaiting && m.unitWaiting(*unit))
            ExecuteEvent(MakeUnitFinishEvent(unitId, 0, 0, false));
    }
    // Outside the branch above, so the colonist is granted even when no unit took the leader.
    if (leader.category == 2 || leader.category == 3)
        AddColonists(1.0f);
    return EVENT_CONSUMED;
}

int CCountry::OnKillLeader(COVEvent& event) {
    const ObjectId id = event.Payload().Get(LeaderArrivalPayload::kLeader);
    if (!g_countryMilitary.killLeader || !g_countryMilitary.killLeader(*this, id))
        DropMessage(event, "no such leader");
    return EVENT_NOT_HANDLED;
}

// Puts the new monarch on the throne directly, without a stay in the table. The old one is deleted
// by the reset, which comes after the test, so a record that yields no monarch leaves the old one
// reigning.
int CCountry::OnCreateMonarch(COVEvent& event) {
    if (!g_countryMilitary.makeMonarch)
        return EVENT_CONSUMED;
    CMonarch* monarch = g_countryMilitary.makeMonarch(*this, event);
    if (!monarch) {
        DropMessage(event, "no monarch made of the record");
        return EVENT_CONSUMED;
    }
    m_monarch.reset(monarch);
    return EVENT_CONSUMED;
}

// For a guest's country this is true on two machines, the guest's own and the host, and false on
// other guests. For a country no player leads it is false on the host and the guests alike.
bool TakesMonarchEventsHere(const CCountry& country) {
    return country.IsLocalHuman() || (IsHost() && country.IsPlayedByAPlayer());
}

int CCountry::OnActivateMonarch(COVEvent& event) {
    const auto& payload = event.Payload();
    const ObjectId id = payload.Get(MonarchActivationPayload::kLeader);
    // The monarch made by "_COVEVT_CREATE_MONARCH_" reigns already: it stays
    // (deleting "the old one" would delete it).
    if (!IsCurrentMonarch(*this, id)) {
        // Ownership passes from the table to m_monarch, whose reset below deletes the predecessor.
        // An unknown id changes nothing and also skips the events, the notice and the election.
        CMonarch* monarch = m_monarchTable.Take(id);
        if (!monarch) {
            DropMessage(event, "no such monarch");
            return EVENT_CONSUMED;
        }
        m_monarch.reset(monarch);
    }

    if (TakesMonarchEventsHere(*this) && g_config &&
        g_config->GetWord(ConfigOffset::kHistoricalEvents) != 0 &&
        g_countryMilitary.postMonarchEvents)
        g_countryMilitary.postMonarchEvents(*this,
                                            payload.Get(MonarchActivationPayload::kEvent2Start));

    // With the scenario starting on day 100, firstDay is 101: monarchs enthroned on day 100 cause
    // neither notice nor election, those from day 101 on do.
    CDate firstDay = GetScenarioStartDate();
    firstDay.AddDays(1);
    const bool pastFirstDay = GetGameDate().IsNotBefore(firstDay);
    if (m_major && pastFirstDay) {
        // Read after the throne has changed hands, so it is the new ruler's name.
        const std::string ruler = GetRulerName();
        if (IsLocalHuman()) {
            const std::string events = g_countryMilitary.monarchEventNames
                                           ? g_countryMilitary.monarchEventNames(*this)
                                           : std::string();
            PostGameMessage2(kNoticeNewMonarch, m_number, ruler, ruler, events);
        } else {
            PostGameMessage2(kNoticeNewMonarchOther, m_number, GetName(), ruler, GetName());
        }
    }
    // A new ruler in the emperor's country calls an election. It runs on the host alone, and after
    // the change of monarch, so the new one is already in place when it is held.
    if (IsHost() && IsEmperor() && pastFirstDay)
        ElectEmperor();
    return EVENT_CONSUMED;
}
