// A country's economy figures and the checks the windows and the computer
// player ask before they offer or request an action: building prices,
// manpower and recruiting, colonists, traders and merchants, buildings and
// money. Every operation here reads the world and changes nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "country/core/Country.h"
#include "country/economy/BuildingCosts.h"
#include "country/records/CountryRecords.h"
#include "country/seams/CountryMilitary.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Province.h"
#include "world/TradingPost.h"

namespace {

// Countries that may build no fortress, manufactory or improvement outside
// fantasy mode beside the pagans.
constexpr uint32_t kNoBuildingCountries[] = {44, 65, 66};

constexpr int32_t kMenPerRegiment = 1000;
// Ten pieces make one regiment, so in the manpower sums one piece weighs 1000 / 10 = 100 men.
constexpr int32_t kPiecesPerBattery = 10;
constexpr int32_t kMenPerShip = 5000;
constexpr int32_t kMaxTradingPostLevel = 6;
constexpr int32_t kMaxMerchantsInCentre = 6;
constexpr int32_t kFullCentre = 20;
// The threshold is inclusive: a treasury of exactly 200 passes the boost checks and 199.9 does
// not.
constexpr float kBoostReserve = 200.0f;
constexpr int32_t kMaxBankLoans = 5;

bool IsFantasy() {
    return g_fantasyMode != 0;
}

// The province record of an id 1..1472, null otherwise.
const CProvince* ProvinceOf(int32_t id) {
    // The range is tested before the lookup, so ids such as 0 or -1 give null and never reach
    // GetProvince. Callers can pass an unchecked id as long as they test the result.
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

bool IsUnderSiege(const CProvince& province) {
    // A province without a city counts as not besieged. A caller that needs a city must therefore
    // test for it separately.
    const CCity* city = province.GetCity();
    return city && city->IsUnderSiege();
}

bool HasFortress(const CCity& city) {
    // The cast drops the fraction, so a level of 0.9 is no fortress yet and 1.0 is one.
    return static_cast<int32_t>(city.GetFortress().level) >= 1;
}

int32_t Truncated(float value) {
    // The fraction is cut towards zero, not rounded: 99.9 becomes 99 and -0.5 becomes 0.
    return static_cast<int32_t>(value);
}

// The merchants the country holds in the centre (whole part), 0 without an
// entry.
int32_t MerchantCount(const CCentreOfTrade& centre, int64_t country) {
    const CCotMerchant* entry = centre.GetMerchant(country);
    return entry ? Truncated(entry->level) : 0;
}

} // namespace

// --- building prices and figures ---

int32_t CCountry::GetBailiffCost() const {
    // The modifier is a fraction added to 1, and the product is cut to a whole number: a modifier
    // of 0.25 gives 1.25 * 50 = 62.5, so 62. The base of 50 is repeated in CanBuildImprovement, as
    // are the bases of the three prices below; change both places together, or the price shown and
    // the price checked drift apart.
    return Truncated((1.0f + GetCostModifier()) * 50.0f);
}

int32_t CCountry::GetCourthouseCost() const {
    return Truncated((1.0f + GetCostModifier()) * 100.0f);
}

int32_t CCountry::GetShipyardCost() const {
    return Truncated((1.0f + GetCostModifier()) * 1000.0f);
}

int32_t CCountry::GetConscriptionCenterCost() const {
    return Truncated((1.0f + GetCostModifier()) * 250.0f);
}

// The province only decides whether there is a price; the amount is the same for any city. The 0
// for an unknown id or a missing city is no free fortress: it would pass a money check, so the
// caller has to test for the city itself, as CanBuildFortress does.
int32_t CCountry::GetFortressCost(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    if (!target || !target->GetCity())
        return 0;
    return Truncated((1.0f + GetCostModifier()) * 100.0f);
}

int32_t CCountry::GetMaxFortressLevel() const {
    const TechBase& tech = m_technology;
    // The highest threshold is asked first and the first one that holds decides. In rising order a
    // country that passes several would stop at the smallest limit.
    if (tech.LandLevelAtLeast43())
        return 6;
    if (tech.LandLevelAtLeast29())
        return 5;
    if (tech.LandLevelAtLeast20())
        return 4;
    if (tech.LandLevelAtLeast12())
        return 3;
    return 2;
}

float CCountry::GetLandLevelValue() const {
    // The row holds a bonus on top of 1, so an extra value of 0.5 gives 1.5 and a row with 0 gives
    // the neutral 1.
    return m_technology.land.CurrentRow().extraValue + 1.0f;
}

float CCountry::GetNavalLevelFigure() const {
    return m_technology.naval.CurrentRow().extraValue + 1.0f;
}

CProvince* CCountry::GetCapital() const {
    // An id outside the province range gives null, so callers must test the pointer. GetCapitalId
    // hands out the stored number without this test.
    return m_capital >= kFirstProvinceId && m_capital <= kLastProvinceId ? GetProvince(m_capital)
                                                                         : nullptr;
}

int32_t CCountry::GetCapitalId() const {
    return m_capital;
}

// --- manpower and recruiting ---

int32_t CCountry::GetProvinceManpower(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    // A trading post rules out manpower even where a city stands, and so does a city that is still
    // a colony.
    if (!target || !target->GetCity() || target->GetTradingPost())
        return 0;
    if (target->GetCity()->IsColony())
        return 0;
    // One point of tax income stands for a thousand men, fractions included: an income of 3.5
    // gives 3500 men.
    int32_t men = Truncated(target->GetTaxIncome() * 1000.0f);
    // Outside fantasy mode a province that is not national gives half: 3500 men become 1750, which
    // AvailableRegiments then counts as a single regiment.
    if (!m_nationalProvinces.Contains(province) && !IsFantasy())
        men /= 2;
    return men;
}

bool CCountry::IsRecruitingInProvince(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    if (!target)
        return false;
    const CConstructionList& orders = target->GetConstructions();
    for (uint32_t i = 0; i < orders.GetCount(); ++i) {
        const CConstructionOrder& order = orders.GetOrder(i);
        const int32_t kind = order.GetKind();
        // An order counts only if it belongs to this country and raises an army or a navy. Orders
        // of other countries in the same province, and orders of other kinds, do not block
        // recruiting.
        if (order.country == static_cast<int32_t>(m_number) &&
            (kind == CONSTRUCTION_ARMY || kind == CONSTRUCTION_NAVY ||
             kind == CONSTRUCTION_NAVY_IN_SHIPYARD))
            return true;
    }
    return false;
}

int32_t CCountry::GetCommittedManpower(int32_t province) const {
    // With describeUnit unset nothing can be read from the units, so the answer is 0 and callers
    // deduct nothing.
    if (province < kFirstProvinceId || province > kLastProvinceId ||
        !g_countryMilitary.describeUnit)
        return 0;
    int64_t men = 0;
    // The cast lets this const method use ForEach. The lambda only reads each unit's facts and
    // adds to the sum; keep it so, since the list belongs to a country that callers see as const.
    const_cast<CLinkedList<CUnit>&>(m_unitsInDevelopment).ForEach([&](CUnit* unit) {
        UnitFacts facts;
        g_countryMilitary.describeUnit(*unit, facts);
        if (facts.province != province)
            return;
        // Both kinds are turned into men. A fleet's strength is rounded up to whole ships, so 2.3
        // counts as 3 ships or 15000 men. For land units the first two troop figures are men and
        // the third is pieces: 1000, 0 and 20 come to 1000 + 20 * 100 = 3000 men.
        if (facts.fleet)
            men += int64_t{kMenPerShip} * static_cast<int64_t>(std::ceil(facts.strength));
        else
            men += int64_t{facts.troops[0]} + facts.troops[1] +
                   int64_t{facts.troops[2]} * (kMenPerRegiment / kPiecesPerBattery);
    });
    // The sum runs in 64 bits and is held to 0..INT32_MAX before the cast, so a very large sum
    // cannot wrap to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(men, 0, INT32_MAX));
}

namespace {

// Regiments (of a thousand men) the country may still raise in the
// province: the province's men, doubled by a barrack, held to the pool,
// less what is being raised there.
int32_t AvailableRegiments(const CCountry& country, int32_t province) {
    // Men are cut to whole regiments before the barrack doubles them: 2900 men are 2 regiments and
    // give 4 with a barrack, not 5.
    int32_t limit = country.GetProvinceManpower(province) / kMenPerRegiment;
    const CProvince* target = ProvinceOf(province);
    if (target && target->GetCity() &&
        target->GetCity()->HasImprovement(CCity::IMPROVEMENT_BARRACK))
        limit *= 2;
    // The country's pool is counted in regiments, not men. With a pool of 3.8, a limit of 4 and
    // 1000 men being raised, the result is min(3, 4) - 1 = 2. It drops below 0 when more is being
    // raised than the limit allows; MenOf and PiecesOf turn that into 0.
    return std::min(Truncated(country.m_manpower), limit) -
           country.GetCommittedManpower(province) / kMenPerRegiment;
}

// Men (infantry and cavalry) or pieces (artillery) the regiments give.
int32_t MenOf(int32_t regiments) {
    return std::max(0, regiments) * kMenPerRegiment;
}
int32_t PiecesOf(int32_t regiments) {
    return std::max(0, regiments) * kPiecesPerBattery;
}

// The country's half of a land kind's leave to recruit: it may raise the
// kind and its treasury holds the price. The province's half (one man or
// piece to be had) is asked after it: counting the province's regiments
// walks the units being raised.
bool InfantryPaid(const CCountry& country) {
    // The price is a whole number, so dropping the treasury's fraction does not change the answer:
    // 10.9 pays for a price of 10 but not for 11.
    return country.MayRaiseInfantry() &&
           Truncated(country.m_treasury) >= country.GetInfantryPrice();
}
bool CavalryPaid(const CCountry& country) {
    return country.MayRaiseCavalry() && Truncated(country.m_treasury) >= country.GetCavalryPrice();
}
bool ArtilleryPaid(const CCountry& country) {
    return country.MayRaiseArtillery() &&
           Truncated(country.m_treasury) >= country.GetArtilleryPrice();
}

} // namespace

int32_t CCountry::GetRecruitableInfantry(int32_t province) const {
    return MenOf(AvailableRegiments(*this, province));
}

int32_t CCountry::GetRecruitableCavalry(int32_t province) const {
    // Infantry and cavalry draw on the same regiments, and each figure is what the room gives if
    // it all goes to that kind. Two free regiments read as 2000 infantry, 2000 cavalry or 20
    // pieces.
    return GetRecruitableInfantry(province);
}

int32_t CCountry::GetRecruitableArtillery(int32_t province) const {
    return PiecesOf(AvailableRegiments(*this, province));
}

int32_t CCountry::GetRecruitableShips(int32_t province) const {
    // Ships are reckoned from the province's men alone; the country's manpower pool, which limits
    // land units, is not asked here.
    int64_t men = GetProvinceManpower(province);
    const CProvince* target = ProvinceOf(province);
    if (target && target->GetCity() &&
        target->GetCity()->HasImprovement(CCity::IMPROVEMENT_SHIPYARD))
        men *= 10;
    // A province with some men gives at least one ship: 3000 men are lifted to 5000. One with no
    // men stays at 0. The shipyard's factor comes first, so 3000 men with a shipyard are 30000 and
    // need no lifting.
    if (men > 0 && men < kMenPerShip)
        men = kMenPerShip;
    // Units being raised, land units included, are taken off before the division: 30000 men less
    // 5000 leave 25000, so 5 ships. The clamp turns a negative remainder into 0.
    const int64_t ships = (men - GetCommittedManpower(province)) / kMenPerShip;
    return static_cast<int32_t>(std::clamp<int64_t>(ships, 0, INT32_MAX));
}

bool CCountry::MayRaiseInfantry() const {
    // A class of 0 in the country's row of the table bars the kind. Fantasy mode is asked first
    // and lifts the bar without reading the table.
    return IsFantasy() || g_buildingCostClasses[m_number][BUILD_INFANTRY] != 0;
}

bool CCountry::MayRaiseCavalry() const {
    return IsFantasy() || g_buildingCostClasses[m_number][BUILD_CAVALRY] != 0;
}

bool CCountry::MayRaiseArtillery() const {
    // Fantasy mode lifts only the bar set by the table. The technology condition stands outside
    // the brackets and holds in both modes; transports follow the same pattern.
    return (IsFantasy() || g_buildingCostClasses[m_number][BUILD_ARTILLERY] != 0) &&
           m_technology.LandLevelAtLeast3();
}

bool CCountry::MayRaiseWarships() const {
    return IsFantasy() || g_buildingCostClasses[m_number][BUILD_WARSHIPS] != 0;
}

bool CCountry::MayRaiseGalleys() const {
    return IsFantasy() || g_buildingCostClasses[m_number][BUILD_GALLEYS] != 0;
}

bool CCountry::MayRaiseTransports() const {
    return (IsFantasy() || g_buildingCostClasses[m_number][BUILD_TRANSPORTS] != 0) &&
           m_technology.NavalLevelAtLeast1();
}

bool CCountry::CanAffordLandUnits(int32_t infantry, int32_t cavalry, int32_t artillery) const {
    // Negative amounts are turned down before the sum, where they would lower the price of the
    // other kinds.
    if (infantry < 0 || cavalry < 0 || artillery < 0)
        return false;
    // Amounts come in men and pieces, prices per regiment and battery: 2000 infantry and 30 pieces
    // cost two infantry prices and three artillery prices. The 64-bit sum keeps large orders from
    // overflowing.
    const int64_t price = int64_t{GetInfantryPrice()} * (infantry / kMenPerRegiment) +
                          int64_t{GetCavalryPrice()} * (cavalry / kMenPerRegiment) +
                          int64_t{GetArtilleryPrice()} * (artillery / kPiecesPerBattery);
    // The comparison is made in double because a float holds whole numbers exactly only up to
    // 16777216. An empty order costs 0 and still fails if the treasury is below 0.
    return static_cast<double>(price) <= static_cast<double>(m_treasury);
}

bool CCountry::CanAffordShips(int32_t warships, int32_t galleys, int32_t transports) const {
    if (warships < 0 || galleys < 0 || transports < 0)
        return false;
    // Ships are ordered singly, so the counts are multiplied as they are, unlike the men and
    // pieces of land units.
    const int64_t price = int64_t{GetWarshipPrice()} * warships +
                          int64_t{GetGalleyPrice()} * galleys +
                          int64_t{GetTransportPrice()} * transports;
    return static_cast<double>(price) <= static_cast<double>(m_treasury);
}

bool CCountry::CanRecruitInfantryIn(int32_t province) const {
    return InfantryPaid(*this) && GetRecruitableInfantry(province) >= 1;
}

bool CCountry::CanRecruitCavalryIn(int32_t province) const {
    return CavalryPaid(*this) && GetRecruitableCavalry(province) >= 1;
}

bool CCountry::CanRecruitArtilleryIn(int32_t province) const {
    return ArtilleryPaid(*this) && GetRecruitableArtillery(province) >= 1;
}

namespace {

// The province may take a fleet order: a city with a fortress, a port for
// the ships to put to sea from and a ship to be had. The player's window,
// the computer player and the host all ask this one rule.
bool MayBuildShipsIn(const CCountry& country, int32_t province) {
    const CProvince* target = ProvinceOf(province);
    // A sea zone of 0 means that the province has no port. These cheap tests come before
    // GetRecruitableShips, which has to walk the units being raised.
    if (!target || !target->GetCity() || !HasFortress(*target->GetCity()) ||
        target->portSeaZone == 0)
        return false;
    return country.GetRecruitableShips(province) >= 1;
}

} // namespace

bool CCountry::CanRecruitWarshipsIn(int32_t province) const {
    return MayRaiseWarships() && MayBuildShipsIn(*this, province) &&
           Truncated(m_treasury) >= GetWarshipPrice();
}

bool CCountry::CanRecruitGalleysIn(int32_t province) const {
    return MayRaiseGalleys() && MayBuildShipsIn(*this, province) &&
           Truncated(m_treasury) >= GetGalleyPrice();
}

bool CCountry::CanRecruitTransportsIn(int32_t province) const {
    return MayRaiseTransports() && MayBuildShipsIn(*this, province) &&
           Truncated(m_treasury) >= GetTransportPrice();
}

bool CCountry::CanRecruitLandUnits(int32_t province, int32_t infantry, int32_t cavalry,
                                   int32_t artillery) const {
    // A null reason means yes. The answer and its explanation come from the same checks, so a new
    // rule belongs in LandUnitsRefusal and takes effect here too.
    return LandUnitsRefusal(province, infantry, cavalry, artillery) == nullptr;
}

// Returns the first reason that applies, so the order of the checks decides which one the caller
// sees. The texts are string literals: the caller must not free them and may keep the pointer.
const char* CCountry::LandUnitsRefusal(int32_t province, int32_t infantry, int32_t cavalry,
                                       int32_t artillery) const {
    const CProvince* target = ProvinceOf(province);
    const int32_t self = static_cast<int32_t>(m_number);
    // Owner and controller must both be the country, which shuts out its own provinces under
    // occupation as well as foreign ones it holds.
    if (!target || target->GetOwnerNumber() != self || !target->GetCity() ||
        IsUnderSiege(*target) || target->GetControllerNumber() != self)
        return "the province is not the country's to raise men in";
    // One of the kinds may be raised there (as CanRecruitInfantryIn and
    // the others ask), the province's regiments counted once for the three.
    const bool infantryPaid = InfantryPaid(*this);
    const bool cavalryPaid = CavalryPaid(*this);
    const bool artilleryPaid = ArtilleryPaid(*this);
    bool someKind = false;
    if (infantryPaid || cavalryPaid || artilleryPaid) {
        const int32_t regiments = AvailableRegiments(*this, province);
        someKind = ((infantryPaid || cavalryPaid) && MenOf(regiments) >= 1) ||
                   (artilleryPaid && PiecesOf(regiments) >= 1);
    }
#ifndef NDEBUG
    // A debug build asks each kind as its own check does: the answer must
    // be the same.
    if (someKind != (CanRecruitInfantryIn(province) || CanRecruitCavalryIn(province) ||
                     CanRecruitArtilleryIn(province))) {
        std::fprintf(stderr, "CanRecruitLandUnits: the kinds' checks differ in province %d\n",
                     province);
        std::abort();
    }
#endif
    if (!someKind)
        return "no men to be raised there";
    // This check also stops negative amounts, which CanAffordLandUnits refuses. The test of the
    // amounts below looks only at those above 0.
    if (!CanAffordLandUnits(infantry, cavalry, artillery))
        return "the country cannot pay for them";
    // The recruitable amounts are never below 0: the computer players ask
    // only whether the province may recruit at all (no amounts), many times
    // a day, and need not weigh its manpower.
    if ((infantry > 0 && infantry > GetRecruitableInfantry(province)) ||
        (cavalry > 0 && cavalry > GetRecruitableCavalry(province)) ||
        (artillery > 0 && artillery > GetRecruitableArtillery(province)))
        return "more men than the province gives";
    // This holds for an order without amounts too, so a province where a unit is already being
    // raised answers no whatever is asked.
    if (IsRecruitingInProvince(province))
        return "a unit of the country is being raised there already";
    return nullptr;
}

bool CCountry::CanBuildShips(int32_t province, int32_t warships, int32_t galleys,
                             int32_t transports) const {
    return ShipsRefusal(province, warships, galleys, transports) == nullptr;
}

// Works like LandUnitsRefusal: null means that the order may go ahead, otherwise the first failing
// check names the reason.
const char* CCountry::ShipsRefusal(int32_t province, int32_t warships, int32_t galleys,
                                   int32_t transports) const {
    const CProvince* target = ProvinceOf(province);
    const int32_t self = static_cast<int32_t>(m_number);
    if (!target || IsUnderSiege(*target) || !target->GetCity() ||
        target->GetOwnerNumber() != self || target->GetControllerNumber() != self)
        return "the province is not the country's to build ships in";
    if (!CanRecruitWarshipsIn(province) && !CanRecruitGalleysIn(province) &&
        !CanRecruitTransportsIn(province))
        return "no ships to be built there";
    if (IsRecruitingInProvince(province))
        return "a unit of the country is being raised there already";
    const int32_t ships = GetRecruitableShips(province);
    if (warships > ships || galleys > ships || transports > ships)
        return "more ships than the port gives";
    // Negative counts slip through the comparison with the port's figure above and are turned down
    // here by CanAffordShips.
    if (!CanAffordShips(warships, galleys, transports))
        return "the country cannot pay for them";
    return nullptr;
}

// --- colonists, traders and merchants ---

namespace {

// One of the province's leading land links is owned by the country; with
// needCity that neighbour must also hold a city that is no colony.
bool BordersOwnLand(const CProvince& province, int32_t country, bool needCity) {
    // The stored count is held to the size of the array, so a count that is too large cannot lead
    // the loop past its end.
    const int32_t count = std::min<int32_t>(province.neighbourCount,
                                            static_cast<int32_t>(province.neighbours.size()));
    for (int32_t i = 0; i < count; ++i) {
        const CProvince* next = ProvinceOf(province.neighbours[static_cast<size_t>(i)].id);
        // Sea links and links with an invalid id are skipped, not taken as the end of the list.
        if (!next || next->IsSea() || next->GetOwnerNumber() != country)
            continue;
        if (!needCity || (next->GetCity() && !next->GetCity()->IsColony()))
            return true;
    }
    return false;
}

// The terrain code whose provinces may be settled from any owned neighbour,
// with or without a city there.
constexpr int32_t kOpenSettlementTerrain = 13;

} // namespace

bool CCountry::MayPlaceColonist(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    const int32_t self = static_cast<int32_t>(m_number);
    if (!target || target->IsSea() || !target->discoveredBy[m_number])
        return false;
    if (target->GetConstructions().HasColonyOrder() || IsUnderSiege(*target))
        return false;
    const int32_t owner = target->GetOwnerNumber();
    // A negative owner number means that nobody owns the province, which is open to settlers; only
    // a different, real owner shuts it.
    if (owner >= 0 && owner != self)
        return false;
    if (owner == self && target->GetControllerNumber() != self)
        return false;
    // A smaller city does not stand in the way, so a colonist may also go to a settlement that
    // already exists.
    if (target->GetCity() && target->GetCity()->IsLargeCity())
        return false;
    // A coastal province needs no link to the country's land. An inland one must border an owned
    // province with a city past the colony stage, or any owned province if its terrain is the open
    // one.
    if (target->coastal)
        return true;
    return BordersOwnLand(*target, self, target->terrain != kOpenSettlementTerrain);
}

bool CCountry::CanSendColonist(int32_t province) const {
    // At least one whole colonist must be there: 0.9 is not enough. CanSendTrader draws on the
    // same m_colonists figure, so the two actions compete for it.
    return MayPlaceColonist(province) &&
           Truncated(m_treasury) >= Truncated(GetColonistCost(province)) && m_colonists >= 1.0f;
}

bool CCountry::MayPlaceTradingPost(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    const int32_t self = static_cast<int32_t>(m_number);
    if (!target || target->GetCity() || IsUnderSiege(*target) || target->IsSea() ||
        !target->discoveredBy[m_number] || target->GetConstructions().HasColonyOrder())
        return false;
    const int32_t owner = target->GetOwnerNumber();
    // An existing post can only be raised further, and only by the province's owner. Its level
    // counts by the whole part: 5.9 is 5 and may still grow, 6.0 may not.
    if (const CTradingPost* post = target->GetTradingPost()) {
        if (owner != self || Truncated(post->level) >= kMaxTradingPostLevel)
            return false;
    }
    // A province the country owns and controls needs neither a coast nor a neighbour.
    if (owner == self && target->GetControllerNumber() == self)
        return true;
    if (owner >= 0 && owner != self)
        return false;
    // Unlike the rule for colonists, the owned neighbour needs no city here, whatever the terrain.
    return target->coastal || BordersOwnLand(*target, self, false);
}

bool CCountry::CanSendTrader(int32_t province) const {
    return m_technology.AllowsTradingPosts() && MayPlaceTradingPost(province) &&
           GetTraderCost(province) <= m_treasury && m_colonists >= 1.0f;
}

bool CCountry::MayCompeteInCentre(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    const CCentreOfTrade* centre = target ? target->centreOfTrade : nullptr;
    if (!centre)
        return false;
    // A full centre is open to competition whatever the country holds there, even nothing.
    if (centre->total == kFullCentre)
        return true;
    if (centre->total < 7)
        return false;
    // In a centre with 7 to 19 merchants the country's own share decides: with 6 it may compete,
    // with fewer than 5 it may not. With 5 it may only if some country holds 6, which is what the
    // loop over the country slots looks for.
    const int32_t own = MerchantCount(*centre, m_number);
    if (own == kMaxMerchantsInCentre)
        return true;
    if (own < 5)
        return false;
    for (uint32_t n = 0; n < kCountrySlots; ++n)
        if (MerchantCount(*centre, n) == kMaxMerchantsInCentre)
            return true;
    return false;
}

bool CCountry::MayPlaceMerchant(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    if (!target || !target->discoveredBy[m_number])
        return false;
    const CCentreOfTrade* centre = target->centreOfTrade;
    if (!centre || target->GetOwnerNumber() < 0)
        return false;
    // The refusal is asked of the owner of the province where the centre sits, which need not be
    // the province passed in. If that seat has no valid id or no owner, nobody can refuse.
    if (const CProvince* seat = ProvinceOf(centre->GetProvinceId())) {
        const CCountry* seatOwner = CountryOfNumber(seat->GetOwnerNumber());
        if (seatOwner && seatOwner->m_diplomacy.RefusesTradeWith(m_number))
            return false;
    }
    const int32_t own = MerchantCount(*centre, m_number);
    // Of the whole counts this stops exactly 5: without the trade level a country cannot go from 5
    // to 6. A country that already holds 6 passes on to the rules below.
    if (!m_technology.TradeLevelAtLeast3() && own > 4 && own < kMaxMerchantsInCentre)
        return false;
    if (MayCompeteInCentre(province))
        return true;
    if (!centre->GetMerchant(m_number))
        return true;
    // Reached when the country has an entry but may not compete. With 3 merchants it may add one;
    // with 6 in a centre whose total is 6 it may not.
    return own < kMaxMerchantsInCentre;
}

bool CCountry::CanSendMerchant(int32_t province) const {
    if (!m_technology.AllowsMerchants() || !MayPlaceMerchant(province))
        return false;
    // No null test is needed, because MayPlaceMerchant has just returned true, which it does only
    // for a valid province with a centre. Keep this line after that check.
    const CCentreOfTrade* centre = ProvinceOf(province)->centreOfTrade;
    // MayPlaceMerchant can say yes to a country with 6 merchants, for example in a full centre,
    // but none can be sent there: sending needs room below 6.
    if (MerchantCount(*centre, m_number) > 5)
        return false;
    return static_cast<float>(GetMerchantCost(province)) <= m_treasury && m_merchants >= 1.0f;
}

bool CCountry::CanDestroyTradingPost(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    if (!target)
        return false;
    // Several provinces can point to one centre; only the province where the centre itself sits is
    // protected.
    if (target->centreOfTrade && target->centreOfTrade->GetProvinceId() == province)
        return false;
    if (!target->GetTradingPost() ||
        target->GetControllerNumber() != static_cast<int32_t>(m_number))
        return false;
    // The country must control the province while its owner is hostile, so the rule fits land
    // occupied in a war.
    return IsHostileTo(target->GetOwnerNumber());
}

// --- buildings ---

namespace {

// Outside fantasy mode pagans and a few further countries build nothing.
bool MayBuildAtAll(const CCountry& country) {
    // Fantasy mode lifts both bars, the one on religion and the one on the listed countries, so it
    // is asked first.
    if (IsFantasy())
        return true;
    if (country.m_religion.stateReligion == static_cast<uint32_t>(RELIGION_PAGAN))
        return false;
    return std::find(std::begin(kNoBuildingCountries), std::end(kNoBuildingCountries),
                     country.GetNumber()) == std::end(kNoBuildingCountries);
}

bool OwnsAndControls(const CProvince& province, uint32_t country) {
    return province.GetOwnerNumber() == static_cast<int32_t>(country) &&
           province.GetControllerNumber() == static_cast<int32_t>(country);
}

} // namespace

bool CCountry::CanBuildInProvince(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    if (!target || !OwnsAndControls(*target, m_number))
        return false;
    const CCity* city = target->GetCity();
    if (!city || IsUnderSiege(*target) || city->IsColony())
        return false;
    return city->CanBuildManufactory();
}

bool CCountry::CanBuildFacility(int32_t province, int32_t kind) const {
    const CProvince* target = ProvinceOf(province);
    // An ordinary unit in the province blocks building. Facilities, fortresses and improvements
    // share this rule.
    if (!target || target->HasOrdinaryUnit())
        return false;
    const bool allowed = m_technology.AllowsFacility(kind);
    if (!allowed || !MayBuildAtAll(*this) || !CanBuildInProvince(province))
        return false;
    return static_cast<float>(GetFacilityCost(province, kind)) <= m_treasury;
}

bool CCountry::CanBuildFortress(int32_t province) const {
    const CProvince* target = ProvinceOf(province);
    if (!target || !OwnsAndControls(*target, m_number) || IsUnderSiege(*target))
        return false;
    const CCity* city = target->GetCity();
    // A fortress already being enlarged must be finished before the next level can be ordered.
    if (!city || city->IsColony() || city->GetFortress().increase)
        return false;
    // The city was tested above, so a price of 0 from GetFortressCost cannot stand for a missing
    // city here.
    if (static_cast<float>(GetFortressCost(province)) > m_treasury)
        return false;
    if (target->HasOrdinaryUnit() || !MayBuildAtAll(*this))
        return false;
    // The level counts by its whole part and must lie below the limit: with a limit of 2, levels 0
    // and 1 may be raised and 2 may not.
    return Truncated(city->GetFortress().level) < GetMaxFortressLevel();
}

bool CCountry::CanBuildImprovement(int32_t province, int32_t kind) const {
    const CProvince* target = ProvinceOf(province);
    if (!target || !OwnsAndControls(*target, m_number))
        return false;
    const CCity* city = target->GetCity();
    if (!city || city->IsColony() || IsUnderSiege(*target) || !MayBuildAtAll(*this) ||
        target->HasOrdinaryUnit())
        return false;
    // One improvement at a time: the city holds the kind and the day of a
    // single one under way, and so does its block in a saved game.
    if (city->IsImprovementUnderway())
        return false;
    // Each case sets its own conditions and base price, and the treasury is weighed once at the
    // end. A new kind needs both values: with the base left at 0 it would cost nothing.
    bool allowed = false;
    float base = 0.0f;
    switch (kind) {
    case CCity::IMPROVEMENT_SHIPYARD:
        // A shipyard needs a standing fortress and a tax income of at least 6.0 besides the
        // technology. The port is not asked here.
        allowed = m_technology.AllowsShipyard() && HasFortress(*city) &&
                  !city->HasImprovement(kind) && target->GetTaxIncome() >= 6.0f;
        base = 1000.0f;
        break;
    case CCity::IMPROVEMENT_BARRACK:
        allowed = m_technology.AllowsConscriptionCenter() && !city->HasImprovement(kind) &&
                  (m_nationalProvinces.Contains(province) || IsFantasy());
        base = 250.0f;
        break;
    case CCity::IMPROVEMENT_BAILIFF:
        allowed = m_technology.AllowsBailiff() && !city->HasImprovement(kind);
        base = 50.0f;
        break;
    case CCity::IMPROVEMENT_CITYRIGHTS:
        allowed = m_technology.AllowsCityRights() && !city->HasImprovement(kind);
        base = 50.0f;
        break;
    case CCity::IMPROVEMENT_COURTHOUSE:
        // A courthouse builds on a finished bailiff, so the two can only be ordered one after the
        // other.
        allowed = m_technology.AllowsCourthouse() &&
                  city->HasImprovement(CCity::IMPROVEMENT_BAILIFF) && !city->HasImprovement(kind);
        base = 100.0f;
        break;
    default:
        return false;
    }
    // The price is cut to a whole number as in the cost getters: a base of 50 with a modifier of
    // 0.25 asks for 62, and a treasury of exactly 62 is enough.
    return allowed &&
           static_cast<float>(Truncated((1.0f + GetCostModifier()) * base)) <= m_treasury;
}

// --- money ---

bool CCountry::CanTakeLoan() const {
    // With four loans a fifth may be taken; with five the answer is no.
    return CountLoans() < kMaxBankLoans;
}

bool CCountry::CanLevyWarTax() const {
    // The count of months must have fallen below 1 before the tax can be levied again, and peace
    // rules it out at any count.
    return IsAtWar() && m_warTaxMonths < 1;
}

namespace {

bool MayBoost(const Technology& track, float treasury) {
    // Both must hold: the date kept in the track has been reached and the reserve is in the
    // treasury. The date differs by track while the treasury is shared, so one boost may be open
    // while another is closed.
    return IsDateReached(track.date) && treasury >= kBoostReserve;
}

} // namespace

bool CCountry::CanBoostTrade() const {
    return MayBoost(m_technology.trade, m_treasury);
}

bool CCountry::CanBoostInfrastructure() const {
    return MayBoost(m_technology.infra, m_treasury);
}

bool CCountry::CanBoostStability() const {
    return MayBoost(m_technology.stability, m_treasury);
}

bool CCountry::CanBoostLand() const {
    return MayBoost(m_technology.land, m_treasury);
}

bool CCountry::CanBoostNaval() const {
    return MayBoost(m_technology.naval, m_treasury);
}

bool CCountry::CanBoost(uint32_t track) const {
    // The numbers fix the order trade, infrastructure, stability, land, naval, and callers rely on
    // it. The parameter is unsigned, so a negative number passed in becomes a huge one and gets
    // the default answer, no.
    switch (track) {
    case 0:
        return CanBoostTrade();
    case 1:
        return CanBoostInfrastructure();
    case 2:
        return CanBoostStability();
    case 3:
        return CanBoostLand();
    case 4:
        return CanBoostNaval();
    default:
        return false;
    }
}
