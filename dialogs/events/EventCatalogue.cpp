// The event numbers and their three steps: prepare (can the event happen
// to the country now, and what does it act on), describe (the arguments of
// the effect and description texts) and execute (the game messages that
// carry the effect out, sent to every machine). Every pick comes from R.
//
// The numbers 1 to 59 are the random events, 101, 102, 204, 302, 401 and
// 1101 the history events. A number without a prepare step is never valid.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryRebels.h"
#include "country/CountryReligion.h"
#include "country/Technology.h"
#include "data/CountryNumbers.h"
#include "dialogs/events/EventDecisionWindow.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/server/GameServer.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/Monarch.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/Scenario.h"

namespace events {

namespace {

constexpr uint32_t kRebels = 98;
constexpr uint32_t kMoneyKindEvent = 6;

using Event = CEventDecisionWindow;

uint32_t R(const Event& e) {
    return static_cast<uint32_t>(e.random) & 0x7FFFFFFFu;
}

int32_t Year() {
    return CScenario::GetGameDate().year;
}

std::string Number(int64_t value) {
    return FormatText("%lld", static_cast<long long>(value));
}

std::string Money(int64_t value) {
    return FormatText("+%lld$", static_cast<long long>(value));
}

std::string ProvinceName(int64_t id) {
    const CProvince* province = GetProvince(id);
    return province ? province->name : std::string();
}

std::string CountryName(int64_t number) {
    const CCountry* country = number > 0 ? CountryOfNumber(number) : nullptr;
    return country ? country->GetName() : std::string();
}

std::string RulerName(const CCountry& country) {
    return country.m_monarch ? country.m_monarch->GetLeader().GetName() : std::string();
}

// The provinces of one of the country's lists that pass the test, in the
// list's order.
template <class Test> std::vector<int32_t> Gather(CIntList& list, Test test) {
    std::vector<int32_t> found;
    list.ForEach([&](int32_t id) {
        if (const CProvince* province = GetProvince(id); province && test(*province))
            found.push_back(id);
    });
    return found;
}

// Picks by R among the candidates: false (the event stays invalid) for
// none.
bool PickInto(Event& e, const std::vector<int32_t>& candidates) {
    if (candidates.empty())
        return false;
    e.subject = static_cast<uint32_t>(candidates[R(e) % candidates.size()]);
    return true;
}

bool Owns(const CProvince& province, const CCountry& country) {
    return province.GetOwnerNumber() == static_cast<int32_t>(country.GetNumber());
}

bool OwnsAndControls(const CProvince& province, const CCountry& country) {
    return Owns(province, country) &&
           province.GetControllerNumber() == static_cast<int32_t>(country.GetNumber());
}

const char* FacilityKey(int32_t kind) {
    switch (kind) {
    case 1:
        return "FACILITY_LUXURYGOODS";
    case 2:
        return "FACILITY_WEAPONS";
    case 3:
        return "FACILITY_NAVALEQUIPMENTS";
    case 4:
        return "FACILITY_REFINERY";
    case 5:
        return "FACILITY_MANUFACTUREDGOODS";
    default:
        return "";
    }
}

std::string FacilityText(int32_t kind) {
    const char* key = FacilityKey(kind);
    return *key ? g_textDatabase.GetText(key) : std::string();
}

CDate Months(int32_t months) {
    CDate date;
    date.AddMonths(months);
    return date;
}

CDate InMonths(int32_t months) {
    CDate date = CScenario::GetGameDate();
    date.AddMonths(months);
    return date;
}

// --- the messages ---

void Now(std::unique_ptr<COVEvent> message) {
    PostAndSendEventNow(std::move(message));
}

void SimpleTo(uint32_t type, const CCountry& country) {
    Now(std::make_unique<COVSimpleEvent>(type, country.GetId()));
}

void GainMoney(const CCountry& country, float amount) {
    auto message = std::make_unique<COVDataEvent>(EVT_GAINMONEY, country.GetId());
    message->Payload().Set(MoneyPayload::kAmount, amount);
    message->Payload().Set(MoneyPayload::kKind, kMoneyKindEvent);
    Now(std::move(message));
}

void TrackChange(uint32_t type, const CCountry& country, float amount) {
    auto message = std::make_unique<COVDataEvent>(type, country.GetId());
    message->Payload().Set(TrackInvestmentPayload::kAmount, amount);
    Now(std::move(message));
}

std::unique_ptr<COVEvent> MonarchValues(const CCountry& country, int32_t adm, int32_t dip,
                                        int32_t mil) {
    auto message = std::make_unique<COVDataEvent>(EVT_SET_MONARCH_VALUES, country.GetId());
    message->Payload().Set(MonarchValuesPayload::kAdm, adm);
    message->Payload().Set(MonarchValuesPayload::kDip, dip);
    message->Payload().Set(MonarchValuesPayload::kMil, mil);
    return message;
}

void ProvinceValue(uint32_t type, uint32_t province, int32_t value) {
    auto message = std::make_unique<COVDataEvent>(type, ObjectId(kProvinceIdType, province));
    message->Payload().Set(ProvinceValuePayload::kValue, value);
    Now(std::move(message));
}

void ExecRelation(const CCountry& country, float change, uint32_t other) {
    auto message = std::make_unique<COVDataEvent>(EVT_EXEC_RELATION, country.GetId());
    message->Payload().Set(ExecRelationPayload::kChange, change);
    message->Payload().Set(ExecRelationPayload::kAmount, -10.0f);
    message->Payload().Set(ExecRelationPayload::kKind, 26u);
    message->Payload().Set(ExecRelationPayload::kCountry, country.GetNumber());
    message->Payload().Set(ExecRelationPayload::kOther, other);
    ExecuteAndSendEvent(std::move(message));
}

// --- prepare steps ---

// Track investments of a quarter of the next level's cost, 100..1000.
int32_t QuarterCost(const Technology& track) {
    return std::clamp(track.GetNextLevelCost() / 4, 100, 1000);
}

// The provinces where the rebels have an army.
std::vector<int32_t> RebelArmyProvinces() {
    std::vector<int32_t> found;
    if (CCountry* rebels = CountryOfNumber(kRebels))
        rebels->m_units.ForEach([&found](CUnit* unit) {
            if (unit && unit->IsArmy())
                found.push_back(unit->GetLocation());
        });
    return found;
}

bool PrepareRevolt(Event& e, CCountry& c) {
    const std::vector<int32_t> armies = RebelArmyProvinces();
    int32_t held = 0;
    const auto candidates = Gather(c.m_ownedProvinces, [&](const CProvince& p) {
        const bool rebels = p.GetControllerNumber() == static_cast<int32_t>(kRebels);
        const bool army = std::find(armies.begin(), armies.end(), p.GetNumber()) != armies.end();
        if (army)
            ++held;
        return !rebels && !army;
    });
    return held < 4 && PickInto(e, candidates);
}

bool PrepareOtherReligion(Event& e, CCountry& c) {
    const auto state = static_cast<int32_t>(c.m_religion.stateReligion);
    return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                        return Owns(p, c) && p.GetReligion() != state;
                    }));
}

// Candidates with a city and without manufactory.
std::vector<int32_t> WithoutManufactory(CCountry& c) {
    return Gather(c.m_ownedProvinces, [&](const CProvince& p) {
        return Owns(p, c) && p.GetCity() && p.GetManufactoryType() == 0;
    });
}

bool Prepare(Event& e, CCountry& c) {
    const uint32_t r = R(e);
    auto& v = e.values;
    switch (e.GetNumber()) {
    case 1:
        return PrepareRevolt(e, c);
    case 3:
    case 7:
        return PrepareOtherReligion(e, c);
    case 8: {
        if (!g_gameServer || !g_gameServer->GetEventFlag(1))
            return false;
        const auto state = static_cast<int32_t>(c.m_religion.stateReligion);
        if (!PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                          return Owns(p, c) && p.GetReligion() == state;
                      })))
            return false;
        const int32_t old = GetProvince(e.subject)->GetReligion();
        v[0] = old == 0 ? 1 : old == 1 || old == 3 ? 0 : old == 5 ? 6 : old == 6 ? 5 : 3;
        if (!IsReligionAvailable(static_cast<uint32_t>(v[0])))
            v[0] = 3;
        return true;
    }
    case 9:
        if (!c.m_monarch)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    case 10: {
        if (!c.m_monarch)
            return false;
        const int32_t adm = c.GetMonarchAdm();
        const int32_t dip = c.GetMonarchDip();
        const int32_t mil = c.GetMonarchMil();
        if (adm + dip + mil >= 24)
            return false;
        v[0] = static_cast<int32_t>(r % 10 + 5);
        v[1] = adm < 9 ? 8 : adm;
        v[2] = mil < 9 ? 8 : mil;
        v[3] = dip < 9 ? 8 : dip;
        return true;
    }
    case 11:
        if (c.m_monarch && c.m_minister.MatchesId(c.m_monarch->GetId()))
            return false;
        v[0] = static_cast<int32_t>(r % 8 + 4);
        return true;
    case 12:
        // Both draws come from R, so every machine writes the same texts.
        v[0] = static_cast<int32_t>(r % 12 + 12);
        v[1] = static_cast<int32_t>(r / 12 % 5);
        return true;
    case 13: {
        bool lost = false;
        c.m_nationalProvinces.ForEach([&](int32_t id) {
            if (const CProvince* p = GetProvince(id); p && !Owns(*p, c))
                lost = true;
        });
        v[0] = lost ? 400 : 200;
        return true;
    }
    case 15: {
        const uint32_t n = c.GetNumber();
        return Year() >= 1700 && n != 1 && n != 2 && n != 4 && n != 6;
    }
    case 16:
    case 17:
    case 25:
    case 28:
    case 41:
    case 43:
    case 44:
    case 45:
    case 49:
        if (e.GetNumber() == 25)
            v[0] = 10;
        return true;
    case 21:
        if (c.m_stock || Year() < 1600)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    case 22:
        if (Year() < 1560)
            return false;
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        return true;
    case 24: {
        v[0] = 25;
        v[1] = 0;
        uint32_t n = r % 80;
        for (int step = 0; step < 98; ++step, n = (n + 3) % 80) {
            const CCountry* other =
                IsOrdinaryCountry(n) && n != c.GetNumber() ? CountryOfNumber(n) : nullptr;
            const CProvince* capital = other ? other->GetCapital() : nullptr;
            if (capital && capital->continent == 2) {
                v[1] = static_cast<int32_t>(n);
                break;
            }
        }
        // No country gathered: the relation change would name country 0.
        return v[1] != 0;
    }
    case 27: {
        v[0] = static_cast<int32_t>(r % 3);
        const TechBase& tech = c.m_technology;
        const bool allowed = v[0] == 0   ? tech.AllowsGoodsManufactory()
                             : v[0] == 1 ? tech.AllowsWeaponsManufactory()
                                         : tech.AllowsNavalManufactory();
        return allowed && PickInto(e, WithoutManufactory(c));
    }
    case 39:
        return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                            return Owns(p, c) && p.GetCity() && p.GetManufactoryType() != 0;
                        }));
    case 52: {
        if (!PickInto(e, WithoutManufactory(c)))
            return false;
        const CProvince* p = GetProvince(e.subject);
        const uint32_t goods = p->GetGoods() ? p->GetGoods()->id : 0;
        switch (goods) {
        case 1:
        case 3:
        case 16:
            v[0] = 5;
            break;
        case 4:
        case 11:
            v[0] = 3;
            break;
        case 8:
        case 9:
            v[0] = 2;
            break;
        case 15:
        case 17:
            v[0] = 4;
            break;
        default:
            v[0] = static_cast<int32_t>(r % 5 + 1);
            break;
        }
        if (static_cast<int32_t>(e.subject) == c.GetCapitalId())
            v[0] = 1;
        const TechBase& tech = c.m_technology;
        switch (v[0]) {
        case 1:
            return tech.AllowsArtsManufactory();
        case 2:
            return tech.AllowsWeaponsManufactory();
        case 3:
            return tech.AllowsNavalManufactory();
        case 4:
            return tech.AllowsRefinery();
        default:
            return tech.AllowsGoodsManufactory();
        }
    }
    case 33:
    case 34: {
        Technology& track = e.GetNumber() == 33 ? c.GetLandTech() : c.GetNavalTech();
        if (!track.CanAdvance())
            return false;
        v[0] = QuarterCost(track);
        if (e.GetNumber() == 33)
            c.AdvanceLandTech(v[0]);
        else
            c.AdvanceNavalTech(v[0]);
        return true;
    }
    case 35: {
        e.subject = static_cast<uint32_t>(c.GetCapitalId());
        const auto s = static_cast<int32_t>(c.GetStability());
        const int32_t base = static_cast<int32_t>(r % 3 + 7) * 10 - s;
        v[0] = base * 50;
        v[1] = base * 10;
        return true;
    }
    case 40:
        v[1] = QuarterCost(c.GetInfraTech());
        v[2] = QuarterCost(c.GetTradeTech());
        return true;
    case 42:
        return c.GetStability() > -3;
    case 46:
        v[0] = static_cast<int32_t>((r % 5 + 1) * 100);
        return true;
    case 47:
        v[0] = static_cast<int32_t>(r % 3 + 4) + (c.GetNumber() == 13 && Year() > 1650 ? 12 : 0);
        return true;
    case 48: {
        v[0] = 12;
        if (c.GetNumber() == 10)
            v[0] += static_cast<int32_t>(r % 24);
        if (c.GetNumber() == 4 || (c.GetNumber() == 1 && Year() >= 1700))
            v[0] -= static_cast<int32_t>(r % 6);
        return true;
    }
    case 54:
        if (c.m_closedTrade)
            return false;
        v[0] = static_cast<int32_t>(r % 30 + 30);
        return true;
    case 57:
        return PickInto(e, Gather(c.m_ownedProvinces, [&](const CProvince& p) {
                            return OwnsAndControls(p, c) && p.GetCity() && p.GetFortressLevel() < 6;
                        }));
    default:
        return false;
    }
}

// --- describe steps ---

void Describe(Event& e, const CCountry& c) {
    auto& E = e.effectArgs;
    auto& D = e.descriptionArgs;
    const auto& v = e.values;
    switch (e.GetNumber()) {
    case 1:
    case 3:
    case 57:
        E[0] = ProvinceName(e.subject);
        break;
    case 7:
        E[0] = ProvinceName(e.subject);
        E[1] = GetReligionDisplayName(c.m_religion.stateReligion);
        break;
    case 8:
        E[0] = ProvinceName(e.subject);
        E[1] = GetReligionDisplayName(static_cast<uint32_t>(v[0]));
        break;
    case 9:
        D[0] = RulerName(c);
        break;
    case 10:
        D[0] = RulerName(c);
        // A seed of 0 would draw from the game's sequence.
        D[1] = GetRandomLeaderName(c.GetNumber(), static_cast<int32_t>(R(e) % 9973 + 1));
        E[0] = Number(v[0]);
        break;
    case 11:
        D[0] = RulerName(c);
        E[0] = Number(v[0]);
        break;
    case 12:
        D[0] = GetScandalTypeText(v[1]);
        E[0] = Number(v[0]);
        break;
    case 13:
    case 46:
        E[0] = Money(v[0]);
        break;
    case 24:
        E[0] = D[0] = CountryName(v[1]);
        E[1] = Number(v[0]);
        break;
    case 27:
        E[0] = FacilityText(v[0] == 0 ? 5 : v[0] == 1 ? 2 : 3);
        E[1] = ProvinceName(e.subject);
        break;
    case 39:
        E[0] = FacilityText(GetProvince(e.subject)->GetManufactoryType());
        break;
    case 52:
        E[0] = FacilityText(v[0]);
        E[1] = ProvinceName(e.subject);
        break;
    case 33:
    case 34:
    case 47:
    case 48:
    case 54:
        E[0] = Number(v[0]);
        break;
    case 35:
        E[0] = Number(v[0]);
        E[1] = Number(v[1]);
        break;
    case 40:
        E[0] = Number(v[1]);
        E[1] = Number(v[2]);
        break;
    default:
        break;
    }
}

// --- execute steps ---

void Execute(Event& e, CCountry& c) {
    const uint32_t r = R(e);
    const auto& v = e.values;
    switch (e.GetNumber()) {
    case 1:
    case 3:
        c.RaiseRevolt(static_cast<int32_t>(e.subject));
        break;
    case 7:
        ProvinceValue(EVT_CHANGE_RELIGION_PROVINCE, e.subject,
                      static_cast<int32_t>(c.m_religion.stateReligion));
        break;
    case 8:
        ProvinceValue(EVT_CHANGE_RELIGION_PROVINCE, e.subject, v[0]);
        break;
    case 9: {
        const int32_t a = static_cast<int32_t>(r % 6 + 3);
        const int32_t b = static_cast<int32_t>((r + static_cast<uint32_t>(a)) % 6 + 3);
        const int32_t d = static_cast<int32_t>((r + static_cast<uint32_t>(b)) % 6 + 3);
        SimpleTo(EVT_REMOVE_MINISTER, c);
        Now(MonarchValues(c, a, b, d));
        auto regency = std::make_unique<COVDataEvent>(EVT_UNNAMED_210, c.GetId());
        regency->Payload().Set(MonarchNamePayload::kName, g_textDatabase.GetText("REGENCY"));
        Now(std::move(regency));
        break;
    }
    case 10: {
        auto minister = std::make_unique<COVDataEvent>(EVT_SET_MINISTER, c.GetId());
        minister->Payload().Set(MinisterPayload::kAdm, v[1]);
        minister->Payload().Set(MinisterPayload::kMil, v[2]);
        minister->Payload().Set(MinisterPayload::kDip, v[3]);
        minister->Payload().Set(MinisterPayload::kName, e.descriptionArgs[1]);
        Now(std::move(minister));
        PostEventAtAndSend(std::make_unique<COVSimpleEvent>(EVT_REMOVE_MINISTER, c.GetId()),
                           InMonths(v[0] * 12));
        break;
    }
    case 11:
    case 47: {
        const int32_t adm = c.GetMonarchAdm();
        const int32_t dip = c.GetMonarchDip();
        const int32_t mil = c.GetMonarchMil();
        if (e.GetNumber() == 11) {
            const auto lower = [r](int32_t value) {
                return std::max(1, value - static_cast<int32_t>(r % 5));
            };
            Now(MonarchValues(c, lower(adm), lower(dip), lower(mil)));
        } else {
            for (int i = 0; i < 3; ++i)
                SimpleTo(EVT_DECREASE_STABILITY, c);
            Now(MonarchValues(c, 2, 2, 2));
        }
        PostEventAtAndSend(MonarchValues(c, adm, dip, mil), InMonths(v[0]));
        break;
    }
    case 12:
        SimpleTo(EVT_REMOVE_MINISTER, c);
        c.PostScandal(1, -9, v[0]);
        break;
    case 13:
    case 46:
        GainMoney(c, static_cast<float>(v[0]));
        break;
    case 15: {
        const CDate year = Months(12);
        c.AddModifier(3, 3.0f, &year);
        break;
    }
    case 16: {
        const CDate year = Months(12);
        c.AddModifier(1, -1.0f, &year);
        break;
    }
    case 17:
        c.SendGetColonist(3);
        break;
    case 21:
        SimpleTo(EVT_CREATE_STOCK, c);
        break;
    case 22: {
        TrackChange(EVT_CHANGE_PE, c, 500.0f);
        GainMoney(c, 200.0f);
        const CDate span = Months(3600);
        c.AddModifier(0, 1.0f, &span);
        break;
    }
    case 24:
        ExecRelation(c, static_cast<float>(v[0]), static_cast<uint32_t>(v[1]));
        break;
    case 25:
        for (uint32_t n = 0; n < kCountrySlots; ++n)
            if (IsOrdinaryCountry(n) && CountryOfNumber(n))
                ExecRelation(c, static_cast<float>(v[0]), n);
        break;
    case 27:
        ProvinceValue(EVT_CREATE_PRODUCTION_FACILITY, e.subject, v[0] == 0 ? 5 : v[0] == 1 ? 2 : 3);
        break;
    case 39:
        ProvinceValue(EVT_CREATE_PRODUCTION_FACILITY, e.subject, 0);
        break;
    case 52:
        ProvinceValue(EVT_CREATE_PRODUCTION_FACILITY, e.subject, v[0]);
        break;
    case 28:
        c.SendGetMerchant(6);
        break;
    case 40:
        SimpleTo(EVT_INCREASE_STABILITY, c);
        TrackChange(EVT_CHANGE_PE, c, static_cast<float>(v[1]));
        TrackChange(EVT_CHANGE_TE, c, static_cast<float>(v[2]));
        break;
    case 41:
        SimpleTo(EVT_DECREASE_STABILITY, c);
        TrackChange(EVT_CHANGE_PE, c, -0.5f * static_cast<float>(c.GetInfraTech().value));
        TrackChange(EVT_CHANGE_TE, c, -0.5f * static_cast<float>(c.GetTradeTech().value));
        break;
    case 42:
        SimpleTo(EVT_DECREASE_STABILITY, c);
        break;
    case 43:
        TrackChange(EVT_CHANGE_PE, c, -0.5f * static_cast<float>(c.GetInfraTech().value));
        break;
    case 44: {
        const CDate year = Months(12);
        c.AddModifier(3, 5.0f, &year);
        break;
    }
    case 45:
        TrackChange(EVT_CHANGE_TE, c, -0.5f * static_cast<float>(c.GetTradeTech().value));
        break;
    case 48: {
        const CDate span = Months(v[0]);
        c.AddModifier(2, 0.25f, &span);
        break;
    }
    case 49: {
        auto message = std::make_unique<COVDataEvent>(EVT_INFLATION, c.GetId());
        message->Payload().Set(InflationPayload::kChange, -0.33f);
        Now(std::move(message));
        break;
    }
    case 54:
        SimpleTo(EVT_TRADE_RESTRICTIONS, c);
        PostEventAtAndSend(std::make_unique<COVSimpleEvent>(EVT_TRADE_RESTRICTIONS, c.GetId()),
                           InMonths(v[0]));
        break;
    case 57: {
        Now(std::make_unique<COVFortressEvent>(EVT_EXPAND_FORTRESS, c.GetId(), e.subject, 0u, 0u,
                                               c.GetNumber()));
        break;
    }
    default:
        break;
    }
}

// The history events set their flag of the game server.
int32_t HistoryFlag(uint32_t number) {
    switch (number) {
    case 101:
        return 1;
    case 102:
        return 3;
    case 204:
        return 2;
    case 302:
        return 4;
    case 401:
        return 5;
    case 1101:
        return 0;
    default:
        return -1;
    }
}

constexpr uint32_t kCatalogue[] = {1,  3,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17,
                                   21, 22, 24, 25, 27, 28, 33, 34, 35, 39, 40, 41,
                                   42, 43, 44, 45, 46, 47, 48, 49, 52, 54, 57};

} // namespace

bool HasSteps(uint32_t number) {
    return HistoryFlag(number) >= 0 ||
           std::find(std::begin(kCatalogue), std::end(kCatalogue), number) != std::end(kCatalogue);
}

void RunPrepare(CEventDecisionWindow& e) {
    e.valid = 0;
    e.subject = 0;
    e.values = {};
    const uint32_t number = e.GetNumber();
    if (HistoryFlag(number) >= 0) {
        // The world's history: no country needed; 401 only while slot 63
        // holds a country.
        e.valid = number != 401 || CountryOfNumber(63) ? 1 : 0;
        return;
    }
    if (!e.target)
        return;
    e.valid = Prepare(e, *e.target) ? 1 : 0;
}

void RunDescribe(CEventDecisionWindow& e) {
    if (e.valid && e.target && HistoryFlag(e.GetNumber()) < 0)
        Describe(e, *e.target);
}

void RunExecute(CEventDecisionWindow& e) {
    if (!e.valid)
        return;
    if (const int32_t flag = HistoryFlag(e.GetNumber()); flag >= 0) {
        SendSetEventFlag(static_cast<uint32_t>(flag), 1);
        return;
    }
    if (e.target)
        Execute(e, *e.target);
}

} // namespace events
