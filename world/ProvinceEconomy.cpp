/*
 * Works out what a province yields in tax, production, trade and manufactories, rates it for trade
 * and by a general score, and keeps its piracy and blockade states. The getters combine the
 * province's own fields with answers about countries, centres of trade and units, which come
 * through g_provinceEconomy. UpdatePiracy and UpdateBlockade store piracy and blockaded, and the
 * income getters only read them, so an income is as current as the last update. Production is a
 * monthly figure while tax counts for a year, which is why totals multiply production by 12.
 * Questions about units go through CUnitsStandingIn, whose outermost holder fills one shared list.
 */
#include "world/ProvinceEconomy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceChanges.h"

ProvinceEconomyHooks g_provinceEconomy;

namespace {

// The country numbers and provinces the trade rating treats apart.
constexpr int32_t kPirates = 96;
constexpr int32_t kDutch = 4;
constexpr int32_t kReligionPagan = 7;
constexpr float kMonthShare = 0.083333336f; // one twelfth as the rules round it
constexpr float kBlockadeStrength = 5.0f;
constexpr int32_t kBlockadeNavalLevel = 19;
constexpr float kLargeCityPopulation = 5000.0f;

const ProvinceEconomyHooks& Hooks() {
    return g_provinceEconomy;
}

// This wrapper and those after it supply the answer for a hook that is null, so the getters can
// call them without testing the entry first.
bool CountryExists(int32_t country) {
    return Hooks().countryExists && Hooks().countryExists(country);
}
int32_t StateReligionOf(int32_t country) {
    return Hooks().stateReligionOf ? Hooks().stateReligionOf(country) : -1;
}
float TradeEfficiencyOf(int32_t country) {
    return Hooks().tradeEfficiencyOf ? Hooks().tradeEfficiencyOf(country) : 1.0f;
}
float ProductionEfficiencyOf(int32_t country) {
    return Hooks().productionEfficiencyOf ? Hooks().productionEfficiencyOf(country) : 1.0f;
}
int32_t NavalLevelOf(int32_t country) {
    return Hooks().navalLevelOf ? Hooks().navalLevelOf(country) : 0;
}
bool IsHostileTo(int32_t country, int32_t other) {
    return Hooks().isHostileTo && Hooks().isHostileTo(country, other);
}
int32_t CentreSeatOf(int32_t province) {
    return Hooks().centreSeatOf ? Hooks().centreSeatOf(province) : 0;
}
int32_t CentreTotalOf(int32_t province) {
    return Hooks().centreTotalOf ? Hooks().centreTotalOf(province) : 0;
}
// Asks the hook only for a positive id; otherwise the holder is simply empty. The holder cannot be
// copied, so it has to be built directly in the return statement, which also means its destructor
// releases the shared list just once.
CUnitsStandingIn UnitsIn(int32_t province) {
    return CUnitsStandingIn(province, province > 0);
}

// The list the first holder at a time fills (CUnitsStandingIn).
std::vector<EconomyUnit> g_keptUnits;
// True while a holder uses g_keptUnits. A holder made in that time must not clear the list,
// because the outer loop still iterates over it.
bool g_keptUnitsHeld = false;

// Cuts toward zero: 3.9 becomes 3 and -0.5 becomes 0.
int32_t Truncate(float value) {
    return static_cast<int32_t>(value);
}

int32_t CurrentYear() {
    return g_gameTimer ? g_gameTimer->GetDate().year : 0;
}

bool IsBesieged(const CCity* city) {
    return city && city->IsUnderSiege();
}

// A fractional level below 1 counts as no fortress, and so does a missing city, which lets callers
// pass the pointer of a trading-post province unchecked.
int32_t FortressLevel(const CCity* city) {
    return city ? Truncate(city->GetFortress().level) : 0;
}

// The settlement's trade factor: the city's, or the trading post's.
float SettlementTradeFactor(const CCity* city, const CTradingPost* post) {
    // The post goes before the city. A post of level 3 gives 0.7.
    if (post)
        return post->level * 0.1f + 0.4f;
    return city ? city->GetTradeFactor() : 0.0f;
}

// A land province with at least one land province among its leading links.
bool HasLandNeighbour(const CProvince& province) {
    // Both limits matter: neighbourCount bounds the leading links, GetNeighbourTotal the whole set
    // that may be indexed.
    for (int32_t i = 0; i < province.neighbourCount && i < province.GetNeighbourTotal(); ++i) {
        const CProvince* other = GetProvince(province.neighbours[static_cast<size_t>(i)].id);
        if (other && other->GetNumber() > 0 && !other->IsSea())
            return true;
    }
    return false;
}

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

std::string Formatted(const char* key, FormatArg value) {
    return FormatDataText(g_textDatabase.GetText(key), {value});
}

} // namespace

// Flat additions come first, then the factors for war tax, religion, stability and blockade, and
// the fraction is cut only at the end. Base tax 5 with a bailiff is 6; a Protestant state religion
// makes it 7.2, a blockade 3.6, and the result is 3. Trading posts and colonies pay nothing.
float CProvince::GetTaxIncome() const {
    if (m_tradingPost || (m_city && m_city->IsColony()))
        return 0.0f;
    float t = static_cast<float>(tax);
    if (m_city) {
        if (m_city->HasImprovement(CCity::IMPROVEMENT_BAILIFF))
            t += 1.0f;
        if (m_city->HasImprovement(CCity::IMPROVEMENT_COURTHOUSE))
            t += 1.0f;
    }
    if (m_owner >= 0) {
        if (Hooks().warTaxMonthsOf && Hooks().warTaxMonthsOf(m_owner) > 0)
            t *= 2.0f;
        switch (StateReligionOf(m_owner)) {
        case RELIGION_PROTESTANT:
            t *= 1.2f;
            break;
        case RELIGION_REFORMED:
        case RELIGION_SHIITE:
            t *= 0.7f;
            break;
        case RELIGION_COUNTERREFORM:
            t *= 0.8f;
            break;
        default:
            break;
        }
        if (Hooks().applyStabilityToTax)
            t = Hooks().applyStabilityToTax(m_owner, t);
    }
    if (blockaded)
        t *= 0.5f;
    return static_cast<float>(Truncate(t));
}

// Gold yields by goldValue and ignores the owner's production efficiency; other goods use
// basePrice, not the current price, times that efficiency. Each of the two improvements adds a
// twelfth, so 1 a year, and a blockade halves the whole sum including them.
float CProvince::GetMonthlyProduction() const {
    if (!m_city)
        return 0.0f;
    const float factor = m_city->GetTradeFactor();
    float p = 0.0f;
    if (goods && goods->id == GOODS_GOLD) {
        p = static_cast<float>(goldValue) * factor / 12.0f;
    } else if (goods) {
        const float efficiency = m_owner >= 0 ? ProductionEfficiencyOf(m_owner) : 1.0f;
        p = static_cast<float>(goods->basePrice) * factor / 12.0f * efficiency;
    }
    if (m_city->HasImprovement(CCity::IMPROVEMENT_BAILIFF))
        p += 1.0f / 12.0f;
    if (m_city->HasImprovement(CCity::IMPROVEMENT_CITYRIGHTS))
        p += 1.0f / 12.0f;
    if (blockaded)
        p *= 0.5f;
    return p;
}

float CProvince::GetManufactoryIncome() const {
    if (!m_city)
        return 0.0f;
    const uint32_t id = goods ? goods->id : GOODS_NOTHING;
    // A manufactory yields 12 where it suits the province, by its goods or by being in a capital,
    // and 6 elsewhere.
    const auto yield = [](bool favoured) { return favoured ? 12.0f : 6.0f; };
    switch (m_city->manufactory) {
    case CCity::MANUFACTORY_LUXURY:
        return yield(m_city->IsCapital());
    case CCity::MANUFACTORY_WEAPONS:
        return yield(id == GOODS_METAL || id == GOODS_MINERAL);
    case CCity::MANUFACTORY_NAVAL_EQUIPMENT:
        return yield(id == GOODS_FISH || id == GOODS_NAVS);
    case CCity::MANUFACTORY_REFINERY:
        return yield(id == GOODS_SUG || id == GOODS_WINE);
    case CCity::MANUFACTORY_GOODS:
        return yield(id == GOODS_CLO || id == GOODS_TOB || id == GOODS_COT);
    default:
        return 0.0f;
    }
}

// Counts only while the owner also controls the province. A post yields its level, a large city
// its size level plus 6 and any other city its colony level, each times trade efficiency: size
// level 2 at efficiency 1.0 gives 8.
float CProvince::GetTradeValueFor() const {
    if (m_owner < 0 || m_controller != m_owner)
        return 0.0f;
    const float efficiency = TradeEfficiencyOf(m_owner);
    if (m_tradingPost)
        return m_tradingPost->level * efficiency;
    if (m_city) {
        if (m_city->IsLargeCity())
            return static_cast<float>(m_city->GetSizeLevel() + 6) * efficiency;
        return static_cast<float>(m_city->GetColonyLevel()) * efficiency;
    }
    return 0.0f;
}

float CProvince::GetCotValueFor(int32_t country) const {
    // The seat must be this very province: other provinces belonging to the same centre get
    // nothing. The income goes to the controller, not the owner, and stops during a siege.
    if (country < 0 || CentreSeatOf(GetNumber()) != GetNumber() || country != m_controller ||
        IsBesieged(m_city.get()))
        return 0.0f;
    return 3.0f * static_cast<float>(CentreTotalOf(GetNumber()));
}

float CProvince::GetTotalIncome() const {
    float s = GetTaxIncome() + 12.0f * GetMonthlyProduction();
    if (m_owner >= 0) {
        s += GetCotValueFor(m_owner);
        s += GetTradeValueFor();
        s += GetManufactoryIncome();
    }
    // A fortress of at least level 1 keeps piracy from costing anything. Without one each point of
    // piracy takes 0.5, and the total stops at 0.
    if (m_city && FortressLevel(m_city.get()) != 0)
        return s;
    return std::max(0.0f, s - 0.5f * static_cast<float>(piracy));
}

// A monthly value that serves cities as well as posts, at the current price of the goods. A post
// of level 3 with goods at price 12 gives 0.7 a month; piracy 1 lowers that to 0.2. Unlike in
// GetTotalIncome, a fortress does not prevent the loss.
float CProvince::GetTradingPostValue() const {
    const float price = goods ? goods->price : 0.0f;
    const float v = SettlementTradeFactor(m_city.get(), m_tradingPost.get()) * price * kMonthShare -
                    static_cast<float>(piracy) * 0.5f;
    return std::max(0.0f, v);
}

// The country's part of the province's monthly trade value, 5% for each merchant. Although const,
// each successful call also reports volume through addTradeVolume, so calling it again just to
// display the number would count the volume twice.
float CProvince::GetTradeShare(int32_t country) const {
    float level = 0.0f;
    if (!Hooks().merchantLevelOf || !Hooks().merchantLevelOf(GetNumber(), country, level) ||
        (!m_city && !m_tradingPost))
        return 0.0f;
    int32_t merchants = Truncate(level);
    // A country with six merchants also takes the places left free up to 20. When the centre's
    // total is 6 it counts as 20 and the share is 100%; when the total is 20 it stays 6, or 30%.
    if (merchants == 6)
        merchants = 26 - CentreTotalOf(GetNumber());
    const float k = static_cast<float>(merchants) * 0.05f;
    const float value = GetTradingPostValue();
    if (Hooks().addTradeVolume)
        Hooks().addTradeVolume(country, goods ? goods->id : GOODS_NOTHING,
                               SettlementTradeFactor(m_city.get(), m_tradingPost.get()) * k);
    return value * k * TradeEfficiencyOf(country);
}

// A rating, not an amount of money: it sums unrelated bonuses. -1 marks a province that cannot be
// rated, a sea or one without a settlement, and stays distinct from the 0 that a rated province
// can get.
float CProvince::GetTradeValue() const {
    if (IsSea() || (!m_city && !m_tradingPost))
        return -1.0f;
    float r = 5.0f;
    if (m_tradingPost)
        r = 1.0f;
    else if (m_city->IsLargeCity())
        r = 2.0f * static_cast<float>(m_city->GetSizeLevel()) + 5.0f;
    if (FortressLevel(m_city.get()) >= 3)
        r += 1.0f;
    if (coastal)
        r += 1.0f;
    if (continent == 2)
        r += 4.0f * static_cast<float>(column17);
    // The naval level is halved as an integer, so level 19 adds 9.
    r += 30.0f * TradeEfficiencyOf(m_owner) + static_cast<float>(NavalLevelOf(m_owner) / 2);

    const int32_t year = CurrentYear();
    switch (GetNumber()) {
    case 247:
        // Grows by one a year after 1650 and stops at 40: 1670 adds 20, 1690 and later add 40.
        if (year - 1650 > 0)
            r += static_cast<float>(std::min(year - 1650, 40));
        break;
    case 370:
    case 403:
        // Shrinks by one a year: 1500 adds 50, and from 1550 on nothing is added.
        if (1550 - year > 0)
            r += static_cast<float>(1550 - year);
        break;
    case 338:
        if (CountryExists(kDutch))
            r += 50.0f;
        break;
    case 380:
        // The counterpart of case 338: this bonus lasts until country 4 exists and province 338 is
        // the seat of its own centre.
        if (!CountryExists(kDutch) || CentreSeatOf(338) != 338)
            r += 40.0f;
        break;
    default:
        break;
    }

    r += 0.2f * GetTradingPostValue();
    if (m_city && m_city->manufactory != CCity::MANUFACTORY_NONE)
        r += 10.0f;
    // The hook gives a squared distance, so the root comes first: 250000 becomes 500 and adds 5.
    if (CentreSeatOf(GetNumber()) != 0 && Hooks().centreDistanceSquaredTo)
        r += 0.01f * std::sqrt(Hooks().centreDistanceSquaredTo(GetNumber()));
    if (m_owner >= 0) {
        const int32_t religion = StateReligionOf(m_owner);
        // A range test, so it depends on the order of the religion values; a religion inserted
        // between these two would get the bonus as well.
        if (religion >= RELIGION_PROTESTANT && religion <= RELIGION_ORTHODOX)
            r += 40.0f;
        else if (religion == kReligionPagan && !g_fantasyMode)
            r = 0.0f;
    }
    // Has to follow the pagan reset: such a province ends at 20 outside continent 2 and at 0 on
    // it.
    if (continent != 2)
        r += 20.0f;
    return r;
}

// Starts from stability plus 4, adds for trade, manufactory and city rights, and subtracts for
// hostile units, foreign control, siege and looting. Only then may a penalty for the surroundings
// apply, softened by population and limited to 14.
float CProvince::GetScore() const {
    if (m_owner < 0 || !m_city)
        return 0.0f;
    float s = static_cast<float>((Hooks().stabilityOf ? Hooks().stabilityOf(m_owner) : 0) + 4);
    const int32_t seat = CentreSeatOf(GetNumber());
    if (seat != 0) {
        if (seat == GetNumber())
            s += 5.0f;
        for (int32_t i = 0; i < neighbourCount && i < GetNeighbourTotal(); ++i)
            if (neighbours[static_cast<size_t>(i)].id == seat)
                s += 2.0f;
    }
    if (m_city->manufactory != CCity::MANUFACTORY_NONE)
        s += 2.0f;
    if (!m_city->IsLargeCity() && (g_fantasyMode || continent != 2))
        s += 5.0f;
    // AnyUnitStandingIn does not check the id itself, so the number is tested first. One hostile
    // unit is enough; more do not lower the score further.
    if (GetNumber() > 0 &&
        AnyUnitStandingIn(
            GetNumber(), [](int32_t owner, int32_t arg) { return IsHostileTo(owner, arg); },
            m_owner))
        s -= 5.0f;
    if (m_controller != m_owner)
        s -= 3.0f;
    if (m_city->HasImprovement(CCity::IMPROVEMENT_CITYRIGHTS))
        s += 1.0f;
    if (m_city->IsUnderSiege())
        s -= 5.0f;
    if (looted)
        s -= 5.0f;
    // Fantasy games, pagan owners and cities of 5000 or more skip the penalty below.
    if (g_fantasyMode || StateReligionOf(m_owner) == kReligionPagan ||
        m_city->GetPopulation() >= kLargeCityPopulation)
        return s;

    // Penalties for climate and continent are much heavier for a province joined to other land
    // than for one without land links.
    const bool joined = IsSea() || HasLandNeighbour(*this);
    float p = 0.0f;
    if (climate == 4 || climate == 6)
        p = joined ? -8.0f : -1.0f;
    if (continent == 3)
        p -= joined ? 4.0f : 1.0f;
    else if (continent == 5)
        p -= joined ? 12.0f : 2.0f;
    if (!IsSea() && HasLandNeighbour(*this))
        p -= 0.5f * static_cast<float>(wilderness);
    const float population = m_city->GetPopulation();
    // The penalty shrinks as the city grows. Climate 4 on continent 5, joined to land and with no
    // wilderness, gives -20; a population of 1500 makes it about -13.3, while at 1000 it stays -20
    // and the limit below raises it to -14.
    if (population > 3500.0f)
        p *= 0.25f;
    else if (population > 2500.0f)
        p *= 1.0f / 3.0f;
    else if (population > 2000.0f)
        p *= 0.5f;
    else if (population > 1000.0f)
        p *= 2.0f / 3.0f;
    return s + std::max(p, -14.0f);
}

std::string CProvince::GetIncomeLineKey() const {
    if (!m_city && !m_tradingPost)
        return Text("PIWINC_NONE");
    std::string text;
    if (m_tradingPost)
        text += Formatted("PIWINC_TPBASEETAX", tax);
    if (m_city) {
        text += Formatted("PIWINC_TAX", static_cast<double>(GetTaxIncome()));
        text += Formatted("PIWINC_PROD", static_cast<double>(12.0f * GetMonthlyProduction()));
    }
    const float trade = GetTradeValueFor();
    // Repeats the conditions under which the total counts trade, so a line appears only for income
    // that is there.
    if (m_owner >= 0 && m_controller == m_owner && trade > 0.0f)
        text += Formatted("PIWINC_EXP", static_cast<double>(trade));
    const int32_t harbour = m_owner >= 0 ? Truncate(GetCotValueFor(m_owner)) : 0;
    if (harbour > 0)
        text += Formatted("PIWINC_HARB", harbour);
    if (m_city && Truncate(GetManufactoryIncome()) > 0)
        text += Formatted("PIWINC_MANU", Truncate(GetManufactoryIncome()));
    if (piracy != 0 && FortressLevel(m_city.get()) == 0)
        text += Formatted("PIWINC_PIRATES", piracy / 2);
    return text;
}

std::string CProvince::GetDelayedIncomeKey() const {
    std::string text;
    if (GetTaxIncome() > 0.0f)
        text += Text("PIWINC_DELAYED1");
    if (GetMonthlyProduction() > 0.0f)
        text += Text("PIWINC_DELAYED2");
    if (m_owner >= 0 && m_controller == m_owner && GetTradeValueFor() > 0.0f)
        text += Text("PIWINC_DELAYED3");
    if (m_owner >= 0 && GetCotValueFor(m_owner) > 0.0f)
        text += Text("PIWINC_DELAYED4");
    if (blockaded)
        text += Text("PIWINC_DELAYED5");
    return text;
}

std::string CProvince::GetTradeShareKey() const {
    return Text("PIWTRADESHARE") + Formatted("PIWINC_PIRATES", piracy / 2);
}

// Recounts from zero, so a province without a port or controller ends with none. Ships are rounded
// up fleet by fleet: two pirate fleets of 1.2 ships give 4. Armies have no ships and add nothing.
void CProvince::UpdatePiracy() {
    piracy = 0;
    if (portSeaZone == 0 || m_controller < 0)
        return;
    for (const EconomyUnit& unit : UnitsIn(portSeaZone))
        if (unit.owner == kPirates && !unit.inCombat && !unit.retreating)
            piracy += static_cast<int32_t>(std::ceil(unit.ships));
}

// Meant to be called on a sea zone: it recounts the piracy of the provinces linked to it.
void CProvince::UpdateNeighbourPiracy() {
    if (!coastalSeaZone)
        return;
    for (int32_t i = 0; i < neighbourCount && i < GetNeighbourTotal(); ++i)
        if (CProvince* other = ::GetProvince(neighbours[static_cast<size_t>(i)].id);
            other && other->GetNumber() > 0)
            other->UpdatePiracy();
}

// Returns true only when the fleets off the port change the state. Losing the port or controller
// also clears a blockade, but returns false and does not call notifyBlockade.
bool CProvince::UpdateBlockade() {
    if (portSeaZone == 0 || m_controller < 0) {
        if (blockaded)
            NoteProvinceChanged(GetNumber());
        blockaded = 0;
        return false;
    }
    float strength = 0.0f;
    // Galleys count half, and each count is rounded up per fleet: 3.2 warships and 2 galleys make
    // 4 + 1 = 5, just enough. The naval level is that of each fleet's owner, so a weaker ally's
    // ships are left out.
    for (const EconomyUnit& unit : UnitsIn(portSeaZone))
        if (!unit.inCombat && !unit.retreating && IsHostileTo(unit.owner, m_controller) &&
            NavalLevelOf(unit.owner) >= kBlockadeNavalLevel)
            strength += std::ceil(unit.ships) + 0.5f * std::ceil(unit.secondShips);
    const uint8_t now = strength >= kBlockadeStrength ? 1 : 0;
    if (now == blockaded)
        return false;
    // Stored before anyone is told, so that a listener reading the province sees the new state.
    blockaded = now;
    NoteProvinceChanged(GetNumber());
    if (Hooks().notifyBlockade)
        Hooks().notifyBlockade(GetNumber(), now != 0);
    DebugPrint("Blockade: Detected a change (%d) in prov %d!\n", now, GetNumber());
    return true;
}

void UpdateCountryBlockades(CCountry& country) {
    if (!g_provinceCountries.provinceList)
        return;
    CIntList* controlled = g_provinceCountries.provinceList(country, true);
    if (!controlled)
        return;
    controlled->ForEach([](int32_t id) {
        if (CProvince* province = GetProvince(id); province && province->GetNumber() > 0)
            province->UpdateBlockade();
    });
}

std::string GetTradeShareDroppedText() {
    return Text("PIWTRADESHAREDRO");
}

namespace {

// Class codes of units that do not hold up building in the province.
bool IsNonBlockingClass(int32_t code) {
    return code == 6 || code == 7 || code == 13;
}

bool AnyListedUnit(int32_t province, bool (*test)(int32_t owner, int32_t arg), int32_t arg,
                   bool ordinaryOnly) {
    // The holder lives until the loop ends, so a unit question asked inside test gets a list of
    // its own.
    for (const EconomyUnit& unit : CUnitsStandingIn(province))
        if ((!ordinaryOnly || !IsNonBlockingClass(unit.classCode)) && test(unit.owner, arg))
            return true;
    return false;
}

} // namespace

bool AnyUnitStandingIn(int32_t province, bool (*test)(int32_t owner, int32_t arg), int32_t arg,
                       bool ordinaryOnly) {
    if (!Hooks().anyUnitIn)
        return AnyListedUnit(province, test, arg, ordinaryOnly);
    // The hook's units are all of class 0, which counts either way.
    const bool any = Hooks().anyUnitIn(province, test, arg);
#ifndef NDEBUG
    // The debug check runs test a second time over the list, so test must give the same answer
    // again and have no side effects.
    if (any != AnyListedUnit(province, test, arg, ordinaryOnly)) {
        std::fprintf(stderr, "AnyUnitStandingIn: province %d answers %d without its list\n",
                     province, any ? 1 : 0);
        std::abort();
    }
#endif
    return any;
}

// Both members read the flag before the body sets it, so they agree on which list is used.
// Clearing the shared list keeps its capacity for the next question.
CUnitsStandingIn::CUnitsStandingIn(int32_t province, bool ask)
    : m_units(g_keptUnitsHeld ? &m_own : &g_keptUnits), m_kept(!g_keptUnitsHeld) {
    if (m_kept) {
        g_keptUnitsHeld = true;
        g_keptUnits.clear();
    }
    if (ask && Hooks().unitsIn)
        Hooks().unitsIn(province, *m_units);
}

CUnitsStandingIn::~CUnitsStandingIn() {
    // Only the holder that took the shared list gives it back; an inner one would otherwise free
    // it under the outer loop.
    if (m_kept)
        g_keptUnitsHeld = false;
}
