/*
 * Runs the natives' side of the game on the host: settlements grow, attack, shrink or are emptied,
 * and trading posts are destroyed on request. HandleNativesRequest is entered through
 * g_hostServers and sorts the messages; NativesRaid is a second way in, through g_provinceWork.
 * Both can lead to NativeAttack, which trades the settlement for an army and posts
 * EVT_PACIFY_NATIVE to have it looked at again later. New counts of natives go out through
 * SendSetNatives, and GetProvinceCultureGroup decides both the monthly growth and the make-up of
 * the army.
 */
#include "military/server/Natives.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "engine/CriticalError.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "military/server/HostDispatcher.h"
#include "military/server/RequestSupport.h"
#include "military/units/LandUnit.h"
#include "military/units/Leader.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/PayloadRoles.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "world/CentreOfTrade.h"
#include "world/Province.h"
#include "world/ProvinceWork.h"

bool g_nativesAsleep = false;

namespace {

constexpr const char* kServer = "Natives";

// Regions that change the natives' ways.
constexpr int32_t kNorthAmerica = 1;
constexpr int32_t kCentralAmerica = 2;
constexpr int32_t kCarribean = 3;
constexpr int32_t kSouthAmerica = 4;
constexpr int32_t kSiberia = 13;
constexpr int32_t kIndia = 14;
constexpr int32_t kChina = 15;
constexpr int32_t kIndochina = 16;
constexpr int32_t kIndonesia = 17;
constexpr int32_t kJapan = 18;
constexpr int32_t kAustralia = 19;
constexpr int32_t kEastAfrica = 21;
constexpr int32_t kWestAfrica = 22;
constexpr int32_t kPacific = 23;
constexpr int32_t kSunni = 5;

// The countries whose leaders fare better (Spain) or worse (France) among
// the natives.
constexpr uint32_t kSpain = 8;
constexpr uint32_t kFrance = 2;

// A native army stays this many days unless it fights.
constexpr int32_t kPacifyDays = 5;

const bool g_nativesRegistered = [] {
    g_hostServers[HOST_NATIVES] = HandleNativesRequest;
    // Negative numbers are dropped before the cast, which would turn -1 into 4294967295.
    g_provinceWork.nativesRaid = [](int32_t province) {
        if (province > 0)
            NativesRaid(static_cast<uint32_t>(province));
    };
    return true;
}();

CDate Today() {
    return g_gameTimer ? g_gameTimer->GetDate() : CDate();
}

// The province the request names; null, with a log line, for none.
CProvince* RequestedProvince(const COVEvent& event, uint32_t id) {
    CProvince* province = IsPayloadProvince(id) ? GetProvince(id) : nullptr;
    if (!province)
        LogRefusedRequest(event, kServer, ("province " + std::to_string(id)).c_str());
    return province;
}

// The natives a province holds, within its maximum.
int32_t NativesOf(const CProvince& province) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed. With 50 natives and a maximum of 30 the answer is 30; with a
    // maximum of -1 it is 0.
    return std::clamp(province.natives, 0, std::max(province.maxNatives, 0));
}

int32_t MonthlyGrowth(int32_t group) {
    if (group <= 2)
        return 1;
    if (group <= 4 || group == 9)
        return 3;
    return 5;
}

void GrowNatives() {
    for (uint32_t id = 1; id <= kLastPayloadProvince; ++id) {
        const CProvince* province = GetProvince(id);
        // A settlement at 0 is skipped, so one emptied by an attack does not grow back through
        // this loop.
        if (!province || province->natives <= 0 || province->natives >= province->maxNatives)
            continue;
        // The sum may pass the maximum, as 29 + 3 does with a maximum of 30; the province holds it
        // down when it takes the count.
        SendSetNatives(id, province->natives + MonthlyGrowth(GetProvinceCultureGroup(id)));
    }
}

// The settlement attacks: it empties and becomes an army of the natives'
// country, to be disbanded after a few days unless it fights. request: the
// request that asked for it, null for the month's raid.
void NativeAttack(const COVEvent* request, CProvince& province) {
    // One native counts as 100 men. The size is taken here because the province is set to 0
    // further down, before the army is made.
    const float size = static_cast<float>(NativesOf(province)) * 100.0f;
    if (size <= 0.0f)
        return;
    // Checked before anything is changed: otherwise the settlement would be emptied with no
    // country to own its army.
    CCountry* natives = CountryOfNumber(kNativesCountry);
    if (!natives) {
        if (request)
            LogRefusedRequest(*request, kServer, "the natives' country does not exist");
        else
            DebugPrint("Natives: no raid in province %u: the natives' country does not exist\n",
                       province.GetNumber());
        return;
    }
    const uint32_t id = province.GetNumber();
    float infantryShare = 1.0f;
    float cavalryShare = 0.0f;
    const int32_t group = GetProvinceCultureGroup(id);
    if (group == 4) {
        infantryShare = cavalryShare = 0.5f;
    } else if (group >= 5 && group <= 8) {
        infantryShare = 0.8f;
        cavalryShare = 0.2f;
    } else if (group == 9) {
        infantryShare = 0.75f;
        cavalryShare = 0.25f;
    }
    // Ten natives make 1000 men: 1000 infantry in groups 0 to 3, 500 infantry and 500 cavalry in
    // group 4, 750 and 250 in group 9. The casts cut off fractions of a man.
    const auto infantry = static_cast<uint32_t>(size * infantryShare);
    const auto cavalry = static_cast<uint32_t>(size * cavalryShare);
    SendSetNatives(id, 0);

    // The id is chosen before the army exists because the pacify message below must name the same
    // army.
    const ObjectId army = NewObjectId();
    auto create = std::make_unique<COVArmyEvent>(EVT_CREATE_ARMY, natives->GetId());
    COVEventData& payload = create->Payload();
    payload.Set(NewUnitHead::kProvince, id);
    payload.Set(NewUnitHead::kDate, Today());
    payload.Set(NewUnitHead::kUnit, army);
    payload.Set(NewUnitHead::kReady, Today());
    payload.Set(NewUnitHead::kCountry, natives->GetId());
    payload.Set(COVArmyEvent::kInfantry, infantry);
    payload.Set(COVArmyEvent::kCavalry, cavalry);
    PostAndSendEventNow(std::move(create));

    // Leads to Pacify on the due date: an attack on 10 May is looked at again on 15 May.
    auto pacify = std::make_unique<COVDataEvent>(EVT_PACIFY_NATIVE, g_nativesRequestsId);
    pacify->Payload().Set(PacifyNativePayload::kArmy, army);
    CDate due = Today();
    due.AddDays(kPacifyDays);
    PostEventAt(std::move(pacify), due);
}

// Whether the natives attack the arrivals: the worse their hostility and
// the fewer the men the likelier, less so against a skilled commander.
bool NativesAttack(const CProvince& province) {
    // Leaves before GameRand is called, so a province that cannot attack uses up no random value.
    if (g_nativesAsleep || province.natives <= 0)
        return false;
    int32_t base = 10 * province.tolerance;
    int32_t best = 9999;
    int32_t size = 0;
    const CLeader* leader = nullptr;
    ForEachUnitIn(province.GetNumber(), [&](CUnit& unit) {
        const CLeader* commander = unit.GetMovementCommander();
        if (!commander || commander->rank >= best || !unit.IsArmy())
            return;
        best = commander->rank;
        leader = commander;
        size += unit.GetSize();
    });
    if (leader) {
        base -= 10 * leader->manoeuvre;
        if (leader->GetCountryNumber() == kSpain)
            base += 20;
        if (leader->GetCountryNumber() == kFrance)
            base -= 20;
        if (leader->category == LEADER_CONQUISTADOR)
            base -= 30;
    }
    // Without a commanded army, a tolerance of 3 and 20 natives give 0 - 2 + 30 + 25 = 53. A
    // ferocity of 0.5 makes that 26.5, cut to 26, so rolls 0 to 25 bring an attack.
    const int32_t roll = GameRand() % 100;
    const float chance =
        static_cast<float>(size / 1000 - NativesOf(province) / 10 + base + 25) * province.ferocity;
    // The finite test comes first because casting an infinite or NaN float to an integer is
    // undefined. A chance of 0 or less brings no attack.
    return std::isfinite(chance) && roll < static_cast<int32_t>(chance);
}

// A conquistador's first meeting with the natives kills part of them.
void ConquistadorTest(CProvince& province) {
    if (province.conquistadorTested)
        return;
    // The percentage is the share that remains, not the share killed. A draw of 30, a leader with
    // manoeuvre 3, shock 2 and fire 4, Spain's 2 and a Central American province's 5 make 46; of
    // 45 natives 20.7 are left, cut to 20.
    int32_t percent = 40 - GameRand() % 20;
    const CLeader* leader = nullptr;
    ForEachUnitIn(province.GetNumber(), [&leader](CUnit& unit) {
        const CLeader* commander = unit.GetMovementCommander();
        if (commander && commander->category == LEADER_CONQUISTADOR &&
            (!leader || commander->rank < leader->rank))
            leader = commander;
    });
    if (leader) {
        percent += leader->manoeuvre + leader->GetShock() + leader->GetFire();
        if (leader->GetCountryNumber() == kSpain || leader->GetCountryNumber() == kFrance)
            percent += 2;
    }
    if (province.region == kCentralAmerica || province.region == kCarribean ||
        province.region == kSouthAmerica)
        percent += 5;
    // Set even when no conquistador or no natives were found, so the province has used up its one
    // test either way.
    province.conquistadorTested = 1;
    // A province without natives has nothing to lose (and nothing to tell).
    if (NativesOf(province) > 0)
        SendSetNatives(province.GetNumber(),
                       static_cast<int32_t>(static_cast<float>(percent) * 0.01f *
                                            static_cast<float>(NativesOf(province))));
}

void Pacify(const COVEvent& event) {
    // The army is looked up by id because it may have vanished since the message was posted; the
    // cast then yields null and nothing happens. An army in combat on that day is left alone, and
    // no further message is posted here.
    const ObjectId id = event.Payload().Get(PacifyNativePayload::kArmy);
    if (const CUnit* army = dynamic_cast<CUnit*>(ResolveId(id)))
        DisbandUnitIfIdle(*army);
}

void DestroyTradingPost(const COVEvent& event, const CProvince& province) {
    const CCentreOfTrade* centre = province.centreOfTrade;
    // A post stays when the province is itself the seat of its centre of trade; a centre seated in
    // another province does not protect it.
    if (!province.GetTradingPost() ||
        (centre && centre->GetProvinceId() == static_cast<int32_t>(province.GetNumber())))
        return;
    const CCountry* owner = province.GetOwner();
    if (!owner) {
        LogRefusedRequest(event, kServer, "a trading post without an owner");
        return;
    }
    PostAndSendEventNow(std::make_unique<COVProvinceEvent>(EVT_EXEC_DESTROY_TPOST, owner->GetId(),
                                                           province.GetNumber()));
}

} // namespace

int HandleNativesRequest(COVEvent& event) {
    if (!IsHost())
        return 0;
    const uint32_t type = event.GetType();
    // The first switch settles the messages that need no province and drops unknown types, so the
    // province field is read just for the four requests that carry one.
    switch (type) {
    case EVT_TIMER_MONTH:
        GrowNatives();
        return 0;
    case EVT_PACIFY_NATIVE:
        if (IsSoundRequest(event, kServer))
            Pacify(event);
        return 0;
    case EVT_REQUEST_CONQUISTADOR_TEST:
    case EVT_REQUEST_NATIVE_ATTACK:
    case EVT_REQUEST_PERHAPS_NATIVE_ATTACK:
    case EVT_REQ_DESTROY_TPOST:
        break;
    default:
        return 0;
    }
    CProvince* province =
        RequestedProvince(event, event.Payload().Get(COVProvinceEvent::kProvince));
    if (!province)
        return 0;
    switch (type) {
    case EVT_REQUEST_CONQUISTADOR_TEST:
        ConquistadorTest(*province);
        break;
    case EVT_REQUEST_NATIVE_ATTACK:
        NativeAttack(&event, *province);
        break;
    // The roll comes first here, while a plain attack request and the raid go straight to
    // NativeAttack and so pay no heed to g_nativesAsleep.
    case EVT_REQUEST_PERHAPS_NATIVE_ATTACK:
        if (NativesAttack(*province))
            NativeAttack(&event, *province);
        break;
    default:
        DestroyTradingPost(event, *province);
        break;
    }
    return 0;
}

void NativesRaid(uint32_t province) {
    if (!IsHost())
        return;
    if (CProvince* raided = IsPayloadProvince(province) ? GetProvince(province) : nullptr)
        NativeAttack(nullptr, *raided);
}

void SendSetNatives(uint32_t province, int32_t count) {
    if (!IsHost() || province == 0)
        return;
    auto event =
        std::make_unique<COVDataEvent>(EVT_SET_NATIVES, ObjectId(kProvinceIdType, province));
    event->Payload().Set(ProvinceValuePayload::kValue, count);
    ExecuteAndSendEvent(std::move(event));
}

int32_t GetProvinceCultureGroup(uint32_t id) {
    const CProvince* province = GetProvince(id);
    if (!province)
        return 4;
    // An African province of Sunni religion falls in group 4, which fields half cavalry; with
    // another religion it is group 3 and fields infantry alone. Both grow by 3 a month.
    switch (province->region) {
    case kNorthAmerica:
        return 2;
    case kCentralAmerica:
    case kCarribean:
        return 1;
    case kSouthAmerica:
        return 0;
    case kSiberia:
        return 9;
    case kIndia:
        return 5;
    case kChina:
        return 6;
    case kIndochina:
    case kIndonesia:
    case kAustralia:
    case kPacific:
        return 8;
    case kJapan:
        return 7;
    case kEastAfrica:
    case kWestAfrica:
        return province->GetReligion() == kSunni ? 4 : 3;
    default:
        return 4;
    }
}

void RollCityEvent(uint32_t province, int32_t percent) {
    if (!IsHost())
        return;
    const CProvince* place = GetProvince(province);
    // The random value is drawn before the province is looked at, so a call on the host uses one
    // up even when there is no owner. With 25 percent, rolls 0 to 24 succeed.
    if (GameRand() % 100 >= percent || !place || !place->GetOwner())
        return;
    ExecuteAndSendEvent(
        std::make_unique<COVProvinceEvent>(EVT_UNNAMED_123, place->GetOwner()->GetId(), province));
}

void DisbandUnitIfIdle(const CUnit& unit) {
    if (!unit.IsInCombat())
        SendDisbandUnit(unit.GetId());
}
