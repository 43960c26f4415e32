// A country's queries and action checks: economy figures, manpower and
// recruiting, colonists, traders and merchants, buildings, money,
// diplomacy and faith. Every check answers from the world as it stands
// and leaves it unchanged.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/War.h"
#include "tests/country/EconomyFixture.h"
#include "world/CentreOfTrade.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Globals.h"
#include "world/MapModes.h"
#include "world/PathSearch.h"
#include "world/ProvinceEconomy.h"
#include "world/TradingPost.h"

namespace {

// The units the seam reports: province and class code.
struct StandingUnit {
    int32_t province;
    int32_t classCode;
};
// The hook set in SetUp reads this list at call time, so a test puts a unit into a province just
// by pushing an entry, without replacing the hook. It outlives a test, so SetUp and TearDown both
// empty it.
std::vector<StandingUnit> g_units;
float g_taxFactor = 1.0f;

// The provinces reset around each test and marked by DiscoverAll. 11, 12, 13, 18 and 19 are the
// capitals that Able gives countries 1, 2, 3, 8 and 9. A test that changes a province not listed
// here must clean it up itself, or later tests see the change.
constexpr int32_t kUsedProvinces[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 216};

class QueriesTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Saved after the base SetUp and before the first hook is replaced, so TearDown puts back
        // exactly the set the base fixture left.
        m_hooks = g_provinceEconomy;
        g_provinceEconomy.applyStabilityToTax = [](int32_t, float tax) {
            // The factor is read on each call, so a test scales the tax value by writing
            // g_taxFactor. With a factor of 0.5 a tax of 4 becomes 2.
            return tax * g_taxFactor;
        };
        g_provinceEconomy.warTaxMonthsOf = nullptr;
        g_provinceEconomy.unitsIn = [](int32_t province, std::vector<EconomyUnit>& out) {
            for (const StandingUnit& unit : g_units)
                if (unit.province == province) {
                    // Just the class code is filled in, since that is what the tests vary. A check
                    // that reads another field of the unit needs that field set here too.
                    EconomyUnit seen;
                    seen.classCode = unit.classCode;
                    out.push_back(seen);
                }
        };
        g_units.clear();
        g_taxFactor = 1.0f;
        g_globals.eventFlags.fill(false);
        g_cotCalc.Clear();
        for (int32_t id : kUsedProvinces)
            ResetProvince(id);
    }
    // Undoes this fixture's state first and calls the base last, mirroring SetUp. The alliance,
    // war and offer lists are globals the tests push into, so a leftover entry would change the
    // diplomacy answers of the next test.
    void TearDown() override {
        g_cotCalc.Clear();
        for (int32_t id : kUsedProvinces)
            ResetProvince(id);
        g_alliances.clear();
        g_wars.clear();
        g_peaceOffers.clear();
        g_globals.eventFlags.fill(false);
        g_provinceEconomy = m_hooks;
        g_units.clear();
        EconomyTest::TearDown();
    }

    // Also called inside test loops, so that a row does not inherit the owner, city or orders of
    // the row before. Besides ResetForGame it zeroes the fields that tests write directly, such as
    // tax, terrain and continent. Lists kept by the country, like its national provinces, are not
    // touched here.
    static void ResetProvince(int32_t id) {
        CProvince& province = *GetProvince(id);
        province.ResetForGame();
        province.ClearNeighbours();
        province.terrain = 0;
        province.tax = 0;
        province.continent = 0;
        province.blockaded = 0;
        province.portSeaZone = 0;
    }

    // A country that may do nearly anything: rich, full pools, every
    // technology far on, a discovered capital in the province of its number
    // + 10 (on continent 0).
    CCountry& Able(uint32_t number) {
        CCountry& country = Make(number);
        country.m_treasury = 100000.0f;
        country.m_colonists = country.m_merchants = country.m_diplomats = 5.0f;
        country.m_manpower = 100.0f;
        country.m_religion.stateReligion = RELIGION_CATHOLIC;
        TechBase& tech = country.m_technology;
        // These levels lie above the thresholds the tests probe, such as land 43 for the sixth
        // fortress level or naval 16 for a shipyard. A test can therefore lower a single field and
        // know that the refusal comes from it.
        tech.land.level = 45;
        tech.naval.level = 40;
        tech.infra.level = 10;
        tech.trade.level = 10;
        // The table is global and indexed by country number, not part of the country object. A 1
        // lets the country raise or build that kind, and the recruiting tests write 0 to take a
        // kind away.
        for (uint32_t kind = 0; kind < BUILD_KINDS; ++kind)
            g_buildingCostClasses[number][kind] = 1;
        // Country 2 thus has its capital in province 12, which is why the diplomacy tests change
        // province 12 when they mean France's capital.
        country.m_capital = static_cast<int32_t>(number) + 10;
        return country;
    }

    // Every existing country has discovered every used province.
    static void DiscoverAll() {
        // Sets the flag for every country number, whether or not the country exists yet. A later
        // ResetProvince takes the discovery away again, so call this after the resets or set the
        // flag anew.
        for (int32_t id : kUsedProvinces)
            g_provinces[static_cast<size_t>(id)].discoveredBy.fill(1);
    }

    // Gives ownership and control together, taking both from any previous holder. For an occupied
    // province, call SetControllerField with the other country afterwards.
    static CProvince& Own(CCountry& country, int32_t id) {
        CProvince& province = *GetProvince(id);
        province.SetOwner(&country);
        province.SetControllerField(&country);
        return province;
    }

    static CCity& City(int32_t id, float population) {
        auto city = std::make_unique<CCity>();
        city->SetProvinceId(id);
        city->SetPopulation(population);
        // The reference is taken before the pointer is moved into the province. Moving a
        // unique_ptr leaves the city where it is, so the reference stays good for as long as the
        // province keeps that city.
        CCity& made = *city;
        GetProvince(id)->SetCity(std::move(city));
        return made;
    }

    // Counts back from the constant kToday and not from the game timer, so a test that moves the
    // timer's date does not shift these dates.
    static CDate MonthsAgo(int32_t months) {
        CDate date = kToday;
        date.AddMonths(-months);
        return date;
    }

    // The hooks as the base fixture left them, held between SetUp and TearDown.
    ProvinceEconomyHooks m_hooks;
};

// Every check that takes a province, asked about one province.
std::vector<bool> ProvinceChecks(const CCountry& c, int32_t p) {
    // The order matters when a test fails, because the failure message gives just the index: check
    // 0 is MayPlaceColonist, 9 is CanBuildFacility and 19 is CanBuildShips. Append new checks at
    // the end to keep the numbers.
    return {c.MayPlaceColonist(p),
            c.CanSendColonist(p),
            c.MayPlaceTradingPost(p),
            c.CanSendTrader(p),
            c.MayPlaceMerchant(p),
            c.MayCompeteInCentre(p),
            c.CanSendMerchant(p),
            c.CanDestroyTradingPost(p),
            c.CanBuildInProvince(p),
            c.CanBuildFacility(p, 1),
            c.CanBuildFortress(p),
            c.CanBuildImprovement(p, CCity::IMPROVEMENT_BAILIFF),
            c.CanRecruitInfantryIn(p),
            c.CanRecruitCavalryIn(p),
            c.CanRecruitArtilleryIn(p),
            c.CanRecruitWarshipsIn(p),
            c.CanRecruitGalleysIn(p),
            c.CanRecruitTransportsIn(p),
            c.CanRecruitLandUnits(p, 1000, 0, 0),
            c.CanBuildShips(p, 1, 0, 0)};
}

// Asks the twenty checks about a well equipped province first and about impossible ids afterwards.
// Without the first round the refusals would prove nothing, since a country that may do nothing
// also refuses.
TEST_F(QueriesTest, ProvinceIdsOutsideTheMapFailEveryProvinceCheck) {
    g_fantasyMode = 1;
    CCountry& eng = Able(1);
    // Province 1 passes most checks, so that a refusal below is the id's.
    CProvince& home = Own(eng, 1);
    home.tax = 9;
    home.coastal = 1;
    // A port sea zone other than 0 is what lets a coastal city build ships. With 0 the ship checks
    // would refuse province 1 as well.
    home.portSeaZone = 1400;
    DiscoverAll();
    City(1, 6500.0f).GetFortress().level = 1.0f;
    eng.m_nationalProvinces.AddTail(1);
    const std::vector<bool> valid = ProvinceChecks(eng, 1);
    // At least half of the twenty checks must pass here, which keeps the loop below from passing
    // on an unfit province. Some are bound to refuse, for instance those about a centre of trade,
    // as there is none.
    EXPECT_GE(std::count(valid.begin(), valid.end(), true), 10);

    // 0 and 1473 probe the ids next to the valid range, -1 and 100000 those well outside it. Cast
    // to size_t, as DiscoverAll casts its ids, -1 would become a huge index.
    for (int32_t id : {0, 1473, -1, 100000}) {
        SCOPED_TRACE(id);
        const std::vector<bool> answers = ProvinceChecks(eng, id);
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_FALSE(answers[i]) << "check " << i;
        // Queries that return a figure answer 0 for such an id, so a caller gets a usable number
        // and not an error.
        EXPECT_EQ(eng.GetProvinceManpower(id), 0);
        EXPECT_EQ(eng.GetRecruitableInfantry(id), 0);
        EXPECT_EQ(eng.GetRecruitableShips(id), 0);
        EXPECT_EQ(eng.GetFortressCost(id), 0);
    }
}

TEST_F(QueriesTest, LandRecruitsFollowTheProvinceBarrackAndPool) {
    struct Case {
        const char* what;
        int32_t tax;
        bool national;
        bool barrack;
        float pool;
        float population;
        int32_t manpower;
        int32_t infantry;
    };
    // Tax 5 gives 5 x 1000 = 5000 men in a national province and half, 2500, elsewhere. The offer
    // is cut to whole thousands before a barrack doubles it: 2500 becomes 2000 and then 4000, not
    // 5000. The country's pool caps the result, also in whole thousands, so a pool of 3.9 allows
    // 3000 of the 10000 a barrack would give.
    const Case cases[] = {
        {"manpower 2500 offers 2 thousand", 5, false, false, 100.0f, 6500.0f, 2500, 2000},
        {"a barrack doubles", 5, false, true, 100.0f, 6500.0f, 2500, 4000},
        {"national provinces give it whole", 5, true, false, 100.0f, 6500.0f, 5000, 5000},
        {"the pool holds it", 5, true, true, 3.9f, 6500.0f, 5000, 3000},
        {"a colony gives nobody", 5, true, true, 100.0f, 600.0f, 0, 0},
        {"an empty pool gives nobody", 5, true, false, 0.5f, 6500.0f, 5000, 0},
    };
    CCountry& eng = Able(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProvince(2);
        // The list belongs to the country and survives ResetProvince. Without this line the
        // national rows would pile up entries for province 2, and a later row that is not national
        // would still be counted as one.
        eng.m_nationalProvinces.RemoveAll();
        CProvince& province = Own(eng, 2);
        province.tax = c.tax;
        CCity& city = City(2, c.population);
        city.improvements[CCity::IMPROVEMENT_BARRACK] = c.barrack;
        if (c.national)
            eng.m_nationalProvinces.AddTail(2);
        eng.m_manpower = c.pool;
        EXPECT_EQ(eng.GetProvinceManpower(2), c.manpower);
        EXPECT_EQ(eng.GetRecruitableInfantry(2), c.infantry);
        EXPECT_EQ(eng.GetRecruitableCavalry(2), c.infantry);
        // Artillery is counted in pieces, one for each hundred men, so 2000 men give 20.
        EXPECT_EQ(eng.GetRecruitableArtillery(2), c.infantry / 100);
        // Recruiting starts at one whole regiment of 1000 men, so an offer of 0 is refused here.
        EXPECT_EQ(eng.CanRecruitInfantryIn(2), c.infantry >= 1000);
    }
}

TEST_F(QueriesTest, ShipsHaveAFloorOfOneAndAShipyardMultipliesTheMen) {
    struct Case {
        const char* what;
        int32_t tax;
        float taxFactor;
        bool shipyard;
        int32_t ships;
    };
    // The men for ships are the province's manpower, ten times as many with a shipyard, and a ship
    // takes 5000. Tax 5 gives 2500, which would be no ship and is lifted to one. With a shipyard,
    // 25000 / 5000 = 5. Tax 0 stays at 0 because the floor needs some men to begin with.
    const Case cases[] = {
        {"manpower 500 still offers one ship", 1, 1.0f, false, 1},
        {"manpower 2500 offers one", 5, 1.0f, false, 1},
        {"a shipyard: 25000 men, five ships", 5, 1.0f, true, 5},
        {"a tax factor halves it: 1000 men, one ship", 4, 0.5f, false, 1},
        {"no men, no floor", 0, 1.0f, true, 0},
    };
    CCountry& eng = Able(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProvince(3);
        // Must be set before the query, since the hook applies the factor while the tax value is
        // worked out.
        g_taxFactor = c.taxFactor;
        Own(eng, 3).tax = c.tax;
        City(3, 6500.0f).improvements[CCity::IMPROVEMENT_SHIPYARD] = c.shipyard;
        EXPECT_EQ(eng.GetRecruitableShips(3), c.ships);
    }
    // The tax value is whole: half of it outside the national provinces is
    // the least manpower there is.
    g_taxFactor = 1.0f;
    // The last row left tax 0 and a shipyard behind, so the province is built afresh before the
    // single checks.
    ResetProvince(3);
    Own(eng, 3).tax = 1;
    CCity& city = City(3, 6500.0f);
    // 1 x 1000 halved outside the national provinces.
    EXPECT_EQ(eng.GetProvinceManpower(3), 500);
    city.GetFortress().level = 1.0f;
    // A city inland builds no ship: the fleet would lie where no sea can
    // be reached.
    GetProvince(3)->portSeaZone = 0;
    EXPECT_FALSE(eng.CanRecruitWarshipsIn(3));
    EXPECT_FALSE(eng.CanRecruitGalleysIn(3));
    EXPECT_FALSE(eng.CanRecruitTransportsIn(3));
    EXPECT_FALSE(eng.CanBuildShips(3, 1, 0, 0));
    GetProvince(3)->portSeaZone = 1400;
    EXPECT_TRUE(eng.CanRecruitWarshipsIn(3));
    // The port gives one ship, 500 men lifted to the floor, yet one warship, one galley and one
    // transport pass together. The limit holds for each kind and not for their sum.
    EXPECT_TRUE(eng.CanBuildShips(3, 1, 1, 1));
    EXPECT_FALSE(eng.CanBuildShips(3, 2, 0, 0)); // more than may be built
    EXPECT_STREQ(eng.ShipsRefusal(3, 2, 0, 0), "more ships than the port gives");
    // A negative count lies below the limit and must still be refused, or an order could ask for
    // less than nothing.
    EXPECT_FALSE(eng.CanBuildShips(3, -5, 0, 0));
    // A fleet needs a fortress.
    city.GetFortress().level = 0.0f;
    EXPECT_FALSE(eng.CanRecruitWarshipsIn(3));
    EXPECT_FALSE(eng.CanBuildShips(3, 1, 0, 0));
}

// Asked with no amounts, a province may recruit when one kind the country
// may raise is paid for and has men there: each kind with its own price and
// its own men (a battery needs a tenth of a regiment's).
TEST_F(QueriesTest, LandRecruitingWithoutAmountsNeedsOneKindRaisedPaidAndManned) {
    CCountry& eng = Able(1);
    CProvince& province = Own(eng, 2);
    province.tax = 5;
    City(2, 6500.0f);
    eng.m_nationalProvinces.AddTail(2);
    // The rows below use the price of one kind as too little for the next. They mean something
    // only while the three prices rise strictly, so the test stops here if they do not.
    ASSERT_LT(eng.GetInfantryPrice(), eng.GetCavalryPrice());
    ASSERT_LT(eng.GetCavalryPrice(), eng.GetArtilleryPrice());
    // The treasury: rich, or the price of a kind (0 infantry .. 2 artillery),
    // or a coin short of the infantry's.
    enum Treasury { kRich, kInfantry, kCavalry, kArtillery, kShort };
    struct Case {
        const char* what;
        // Each entry is written straight into the country's building classes 0 to 2. 0 means the
        // country may not raise that kind.
        std::array<uint32_t, 3> kinds; // the building classes of infantry, cavalry, artillery
        int32_t landLevel;
        Treasury treasury;
        float pool;
        bool may;
    };
    // Each refusal removes one of the three conditions: a kind that may be raised, the money for
    // it, or the men. In the row with artillery and a land level of 2 the class is allowed and
    // paid for, and the missing technology alone refuses it.
    const Case cases[] = {
        {"every kind", {1, 1, 1}, 45, kRich, 100.0f, true},
        {"artillery alone", {0, 0, 1}, 45, kRich, 100.0f, true},
        {"artillery before its technology", {0, 0, 1}, 2, kRich, 100.0f, false},
        {"cavalry alone, its price", {0, 1, 0}, 45, kCavalry, 100.0f, true},
        {"cavalry alone, the infantry's price", {0, 1, 0}, 45, kInfantry, 100.0f, false},
        {"artillery alone, the cavalry's price", {0, 0, 1}, 45, kCavalry, 100.0f, false},
        {"artillery alone, its price", {0, 0, 1}, 45, kArtillery, 100.0f, true},
        {"every kind, a coin short", {1, 1, 1}, 45, kShort, 100.0f, false},
        {"none raised", {0, 0, 0}, 45, kRich, 100.0f, false},
        {"no men in the pool", {1, 1, 1}, 45, kRich, 0.0f, false},
        {"a regiment in the pool", {1, 1, 1}, 45, kRich, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t kind = 0; kind < 3; ++kind)
            g_buildingCostClasses[1][kind] = c.kinds[kind];
        eng.m_technology.land.level = c.landLevel;
        eng.m_manpower = c.pool;
        switch (c.treasury) {
        case kRich:
            eng.m_treasury = 100000.0f;
            break;
        case kInfantry:
            // The price is asked after the row's classes and land level are in place, so the
            // treasury matches exactly what the country charges in this row.
            eng.m_treasury = static_cast<float>(eng.GetInfantryPrice());
            break;
        case kCavalry:
            eng.m_treasury = static_cast<float>(eng.GetCavalryPrice());
            break;
        case kArtillery:
            eng.m_treasury = static_cast<float>(eng.GetArtilleryPrice());
            break;
        case kShort:
            // Infantry is the cheapest kind, so one coin below its price pays for none of the
            // three.
            eng.m_treasury = static_cast<float>(eng.GetInfantryPrice() - 1);
            break;
        }
        // Zero for each amount turns the question from whether this order is possible into whether
        // anything can be raised here.
        EXPECT_EQ(eng.CanRecruitLandUnits(2, 0, 0, 0), c.may);
    }
    // The last row happens to leave each class at 1. Writing them again keeps the global table
    // full even if another row is added at the end.
    for (size_t kind = 0; kind < 3; ++kind)
        g_buildingCostClasses[1][kind] = 1;
}

TEST_F(QueriesTest, LandRecruitingNeedsTheProvinceMoneyAndNoOrderUnderWay) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    CProvince& province = Own(eng, 2);
    province.tax = 5;
    City(2, 6500.0f);
    eng.m_nationalProvinces.AddTail(2);
    ASSERT_EQ(eng.GetRecruitableInfantry(2), 5000);
    // The 5000 men on offer are checked against each kind separately, so 5000 infantry and 5000
    // cavalry pass together, and so do 50 pieces of artillery (5000 / 100).
    EXPECT_TRUE(eng.CanRecruitLandUnits(2, 5000, 5000, 50));
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, 6000, 0, 0));
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, 0, 0, 60));
    // Each refusal names the rule that failed (the host tells the player).
    EXPECT_EQ(eng.LandUnitsRefusal(2, 5000, 5000, 50), nullptr);
    EXPECT_STREQ(eng.LandUnitsRefusal(2, 6000, 0, 0), "more men than the province gives");
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, -1000, 0, 0));

    // The treasury: a regiment's price and not a coin less.
    eng.m_treasury = static_cast<float>(2 * eng.GetInfantryPrice());
    // Incomplete regiments cost nothing. 2999 infantry counts as two regiments, 999 cavalry as
    // none and 9 artillery as none, so the sum is just the two regiments in the treasury.
    EXPECT_TRUE(eng.CanAffordLandUnits(2999, 999, 9)); // whole regiments only
    EXPECT_TRUE(eng.CanRecruitLandUnits(2, 2000, 0, 0));
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, 3000, 0, 0));
    EXPECT_STREQ(eng.LandUnitsRefusal(2, 3000, 0, 0), "the country cannot pay for them");
    // Filled again so that the refusals below cannot come from the price.
    eng.m_treasury = 100000.0f;

    // Another country's army order does not hold it up; its own does.
    province.GetConstructions().AddOrder(CONSTRUCTION_ARMY, 0, 0, 1, kToday, 2, 2);
    EXPECT_TRUE(eng.CanRecruitLandUnits(2, 1000, 0, 0));
    province.GetConstructions().AddOrder(CONSTRUCTION_ARMY, 0, 0, 1, kToday, 2, 1);
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, 1000, 0, 0));
    // An army order under way holds up ships too: each unit the country raises in a province waits
    // for the one before.
    EXPECT_FALSE(eng.CanBuildShips(2, 1, 0, 0));
    EXPECT_STREQ(eng.LandUnitsRefusal(2, 1000, 0, 0),
                 "a unit of the country is being raised there already");

    // Occupied by another country.
    ResetProvince(2);
    Own(eng, 2).tax = 5;
    City(2, 6500.0f);
    GetProvince(2)->SetControllerField(&fra);
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, 1000, 0, 0));
    EXPECT_STREQ(eng.LandUnitsRefusal(2, 1000, 0, 0),
                 "the province is not the country's to raise men in");

    // A class the country may not raise.
    g_buildingCostClasses[1].fill(0);
    // Brings control back to England after the occupation, leaving the missing building classes as
    // the reason to refuse. The refusal then speaks of the men, since a country that may raise no
    // kind is offered none.
    Own(eng, 2);
    EXPECT_FALSE(eng.CanRecruitInfantryIn(2));
    EXPECT_FALSE(eng.CanRecruitLandUnits(2, 1000, 0, 0));
    EXPECT_STREQ(eng.LandUnitsRefusal(2, 1000, 0, 0), "no men to be raised there");
}

TEST_F(QueriesTest, DiplomatsNeedTheWholeSetOfConditions) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    // Country 97 has to exist, so that its refusal comes from its being the natives and not from
    // an empty number. Number 3 is left without a country for the row that tests this.
    Able(97);
    DiscoverAll();
    struct Case {
        const char* what;
        float diplomats;
        int64_t target;
        bool undiscovered;
        bool waiting;
        bool pagan;
        int32_t otherContinent;
        bool expected;
    };
    // The first row is the working case with just enough diplomats. Each refusal after it changes
    // one condition, apart from the last, which needs a pagan sender and a capital on another
    // continent together. The pagan row above it shows that faith alone does not refuse.
    const Case cases[] = {
        {"0.99 suffice", 0.99f, 2, false, false, false, 0, true},
        {"0.98 do not", 0.98f, 2, false, false, false, 0, false},
        {"itself", 1.0f, 1, false, false, false, 0, false},
        {"natives are no ordinary country", 1.0f, 97, false, false, false, 0, false},
        {"a number without a country", 1.0f, 3, false, false, false, 0, false},
        {"out of range", 1.0f, 99, false, false, false, 0, false},
        {"the capital is undiscovered", 1.0f, 2, true, false, false, 0, false},
        {"the diplomat waits", 1.0f, 2, false, true, false, 0, false},
        {"a pagan on the same continent", 1.0f, 2, false, false, true, 0, true},
        {"a pagan across the sea", 1.0f, 2, false, false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng.m_diplomats = c.diplomats;
        // Every field a row can vary is written in each pass, so no row depends on the one before.
        // Province 12 is the capital of country 2, and index 1 is England's discovery flag.
        GetProvince(12)->discoveredBy[1] = c.undiscovered ? 0 : 1;
        CDate later = kToday;
        later.AddDays(1);
        // A date of tomorrow makes the diplomat wait, while today's date no longer does.
        eng.m_diplomaticDates[2] = c.waiting ? later : kToday;
        eng.m_religion.stateReligion = c.pagan ? RELIGION_PAGAN : RELIGION_CATHOLIC;
        // England's own capital, province 11, stays on continent 0, so a 1 here puts the two
        // capitals on different continents.
        GetProvince(12)->continent = c.otherContinent;
        EXPECT_EQ(eng.CanSendDiplomat(c.target), c.expected);
        // Action 1 has no price of its own, so it must agree with CanSendDiplomat in each row.
        EXPECT_EQ(eng.CanTakeDiplomaticAction(1, c.target), c.expected);
    }
    eng.m_diplomats = 1.0f;
    eng.m_religion.stateReligion = RELIGION_CATHOLIC;
    GetProvince(12)->continent = 0;
    // Actions 25, 26 and 27 need money.
    for (auto [action, price] : {std::pair{25, 250.0f}, {26, 100.0f}, {27, 25.0f}}) {
        eng.m_treasury = price;
        EXPECT_TRUE(eng.CanTakeDiplomaticAction(action, 2));
        eng.m_treasury = price - 0.5f;
        EXPECT_FALSE(eng.CanTakeDiplomaticAction(action, 2)) << action;
    }
    (void)fra;
}

TEST_F(QueriesTest, TradeMayBeRefusedSixtyOneMonthsAfterPeace) {
    CCountry& eng = Able(1);
    Able(2);
    DiscoverAll();
    // The pause after a war includes its sixtieth month and ends with the sixty-first. Trade
    // cannot be refused while it lasts.
    eng.m_warDates[2] = MonthsAgo(60);
    EXPECT_TRUE(eng.IsDiplomaticPauseWith(2));
    EXPECT_FALSE(eng.CanRefuseTrade(2));
    eng.m_warDates[2] = MonthsAgo(61);
    EXPECT_FALSE(eng.IsDiplomaticPauseWith(2));
    EXPECT_TRUE(eng.CanRefuseTrade(2));
    // The country itself is neither under a pause nor a partner to refuse, so the checks must not
    // trip over their own number.
    EXPECT_FALSE(eng.IsDiplomaticPauseWith(1));
    EXPECT_FALSE(eng.CanRefuseTrade(1));

    eng.m_technology.trade.level = 3;
    EXPECT_FALSE(eng.CanRefuseTrade(2));
    // The lowest trade level that permits a refusal. It is set here so that the closed trade is
    // the only thing left to refuse.
    eng.m_technology.trade.level = 4;
    eng.m_closedTrade = 1;
    EXPECT_FALSE(eng.CanRefuseTrade(2));
    EXPECT_FALSE(eng.CanAllowTrade(2));
    eng.m_closedTrade = 0;

    // Refusing already: it may be allowed again, not refused twice.
    eng.m_diplomacy.GetRelation(2)->refuseTrade = 1;
    EXPECT_FALSE(eng.CanRefuseTrade(2));
    EXPECT_TRUE(eng.CanAllowTrade(2));
    eng.m_diplomacy.GetRelation(2)->refuseTrade = 0;
    EXPECT_FALSE(eng.CanAllowTrade(2));
}

TEST_F(QueriesTest, ReligionChangesFollowTheHistoryFlags) {
    CCountry& eng = Able(1);
    struct Case {
        uint32_t from;
        uint32_t to;
        std::vector<uint32_t> flags;
        bool fantasy;
        bool expected;
    };
    // Without fantasy mode the history flags decide: flag 1 opens the way from catholic to
    // protestant, 2 from protestant to reformed, 3 from catholic to counter-reformed, and 4 closes
    // the way back from counter-reformed to catholic. Fantasy mode follows rules of its own, since
    // even with flag 3 set the catholic row there is refused. A change to the religion already
    // held is accepted.
    const Case cases[] = {
        {RELIGION_REFORMED, RELIGION_CATHOLIC, {}, false, false},
        {RELIGION_REFORMED, RELIGION_PROTESTANT, {}, false, true},
        {RELIGION_PROTESTANT, RELIGION_CATHOLIC, {}, false, true},
        {RELIGION_PROTESTANT, RELIGION_REFORMED, {}, false, false},
        {RELIGION_PROTESTANT, RELIGION_REFORMED, {2}, false, true},
        {RELIGION_COUNTERREFORM, RELIGION_CATHOLIC, {}, false, true},
        {RELIGION_COUNTERREFORM, RELIGION_CATHOLIC, {4}, false, false},
        {RELIGION_CATHOLIC, RELIGION_PROTESTANT, {}, false, false},
        {RELIGION_CATHOLIC, RELIGION_PROTESTANT, {1}, false, true},
        {RELIGION_CATHOLIC, RELIGION_COUNTERREFORM, {3}, false, true},
        {RELIGION_CATHOLIC, RELIGION_PAGAN, {1, 3}, false, false},
        {RELIGION_CATHOLIC, RELIGION_PAGAN, {}, true, true},
        {RELIGION_CATHOLIC, RELIGION_COUNTERREFORM, {3}, true, false},
        {RELIGION_ORTHODOX, RELIGION_CATHOLIC, {}, false, false},
        {RELIGION_ORTHODOX, RELIGION_CATHOLIC, {}, true, true},
        {RELIGION_SUNNI, RELIGION_SHIITE, {}, true, true},
        {RELIGION_PAGAN, RELIGION_SUNNI, {}, true, true},
        {RELIGION_PAGAN, RELIGION_CATHOLIC, {}, true, false},
        {RELIGION_SHIITE, RELIGION_SHIITE, {}, false, true},
        {RELIGION_PAGAN, 8, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        // A row names just the flags it sets, so the flags of the row before must be wiped first.
        g_globals.eventFlags.fill(false);
        for (uint32_t flag : c.flags)
            g_globals.eventFlags[flag] = true;
        g_fantasyMode = c.fantasy;
        eng.m_religion.stateReligion = c.from;
        EXPECT_EQ(eng.CanChangeReligionTo(c.to), c.expected);
    }
}

TEST_F(QueriesTest, FaithDecidesEnemiesAndDynasticMarriages) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    DiscoverAll();
    struct Case {
        uint32_t mine;
        uint32_t theirs;
        bool peace; // history flag 4
        bool enemies;
        bool marriage;
    };
    // Being enemies and marrying are decided separately. Reformed and catholic are not enemies yet
    // may not marry, and two pagans are enemies who may. Flag 4 ends the enmity between protestant
    // and counter-reformed, but not that between sunni and shiite.
    const Case cases[] = {
        {RELIGION_CATHOLIC, RELIGION_CATHOLIC, false, false, true},
        {RELIGION_PROTESTANT, RELIGION_CATHOLIC, false, true, false},
        {RELIGION_PROTESTANT, RELIGION_COUNTERREFORM, true, false, true},
        {RELIGION_REFORMED, RELIGION_CATHOLIC, false, false, false},
        {RELIGION_ORTHODOX, RELIGION_SUNNI, false, true, false},
        {RELIGION_SUNNI, RELIGION_SHIITE, true, true, false},
        {RELIGION_PAGAN, RELIGION_PAGAN, false, true, true},
        {RELIGION_PAGAN, RELIGION_CATHOLIC, true, true, false},
        {RELIGION_ORTHODOX, RELIGION_CATHOLIC, false, false, true},
    };
    g_fantasyMode = 1; // pagans send diplomats anywhere
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mine << " and " << c.theirs);
        g_globals.eventFlags[4] = c.peace;
        eng.m_religion.stateReligion = c.mine;
        fra.m_religion.stateReligion = c.theirs;
        // Both questions are asked from each side, because the answer must not depend on who asks.
        EXPECT_EQ(eng.IsReligiousEnemyOf(fra), c.enemies);
        EXPECT_EQ(fra.IsReligiousEnemyOf(eng), c.enemies);
        EXPECT_EQ(eng.CanProposeDynasticAlliance(2), c.marriage);
        EXPECT_EQ(fra.CanProposeDynasticAlliance(1), c.marriage);
    }
    // Christians share their faith only before 1615.
    eng.m_religion.stateReligion = fra.m_religion.stateReligion = RELIGION_CATHOLIC;
    EXPECT_TRUE(eng.SharesFaithWith(fra));
    // The check reads the date from the game timer, so moving the timer is enough to end the
    // shared faith of two catholics. The sunni pair below shows that the date does not touch other
    // faiths.
    g_gameTimer->currentDate = CDate(1, 0, 1615);
    EXPECT_FALSE(eng.SharesFaithWith(fra));
    eng.m_religion.stateReligion = fra.m_religion.stateReligion = RELIGION_SUNNI;
    EXPECT_TRUE(eng.SharesFaithWith(fra));
}

// The city builds a barrack due in the days from today, built or not yet.
void BarrackUnderWay(CCity& city, int32_t days, bool built) {
    // An improvement under way is made of three fields that belong together: the kind being built,
    // the day it is due, and whether that kind already stands. The date is counted from the game
    // timer, and negative days put it in the past.
    city.improvementBuilding = CCity::IMPROVEMENT_BARRACK;
    city.dateCompleted = g_gameTimer->GetDate();
    city.dateCompleted.AddDays(days);
    city.improvements[CCity::IMPROVEMENT_BARRACK] = built ? 1 : 0;
}

TEST_F(QueriesTest, ImprovementsNeedTheirTechnologyPriceAndPredecessor) {
    CCountry& eng = Able(1);
    CProvince& province = Own(eng, 4);
    // A tax of 6 and the national list are what the shipyard and the barrack ask for, so each of
    // the first four kinds can be built. The courthouse is left refused by the missing bailiff
    // alone.
    province.tax = 6;
    CCity& city = City(4, 6500.0f);
    eng.m_nationalProvinces.AddTail(4);
    using I = CCity;
    for (int32_t kind : {0, 1, 2, 3})
        EXPECT_TRUE(eng.CanBuildImprovement(4, kind)) << kind;
    EXPECT_FALSE(eng.CanBuildImprovement(4, I::IMPROVEMENT_COURTHOUSE)); // no bailiff yet
    // 5 and -1 lie outside the range of kinds and must be refused before they are used as an
    // index.
    EXPECT_FALSE(eng.CanBuildImprovement(4, 5));
    EXPECT_FALSE(eng.CanBuildImprovement(4, -1));

    struct Case {
        const char* what;
        int32_t kind;
        // A plain function pointer, so the lambdas in the table cannot capture. They work on the
        // country, province and city passed to them, or on globals such as g_units.
        void (*change)(CCountry&, CProvince&, CCity&);
        bool expected;
    };
    // The loop builds a country, province and city in which a bailiff can be built. Each row then
    // makes one change and asks about one kind, so the answer can be laid to that change.
    const Case cases[] = {
        {"a courthouse after a bailiff", I::IMPROVEMENT_COURTHOUSE,
         [](CCountry&, CProvince&, CCity& c) { c.improvements[I::IMPROVEMENT_BAILIFF] = 1; }, true},
        {"no second bailiff", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity& c) { c.improvements[I::IMPROVEMENT_BAILIFF] = 1; },
         false},
        {"a shipyard needs naval 16", I::IMPROVEMENT_SHIPYARD,
         [](CCountry& k, CProvince&, CCity&) { k.m_technology.naval.level = 15; }, false},
        {"a shipyard needs a fortress", I::IMPROVEMENT_SHIPYARD,
         [](CCountry&, CProvince&, CCity& c) { c.GetFortress().level = 0.0f; }, false},
        {"a shipyard needs tax 6", I::IMPROVEMENT_SHIPYARD,
         [](CCountry&, CProvince& p, CCity&) { p.tax = 5; }, false},
        {"a barrack only in a national province", I::IMPROVEMENT_BARRACK,
         [](CCountry& k, CProvince&, CCity&) { k.m_nationalProvinces.RemoveAll(); }, false},
        {"a barrack needs land 31", I::IMPROVEMENT_BARRACK,
         [](CCountry& k, CProvince&, CCity&) { k.m_technology.land.level = 30; }, false},
        {"city rights need infrastructure 5", I::IMPROVEMENT_CITYRIGHTS,
         [](CCountry& k, CProvince&, CCity&) { k.m_technology.infra.level = 4; }, false},
        {"the price of a bailiff", I::IMPROVEMENT_BAILIFF,
         [](CCountry& k, CProvince&, CCity&) {
             // Asked when the row runs, so the price is that of the country as it stands then. One
             // coin less must fail, and the row after this shows that the exact price is enough.
             k.m_treasury = static_cast<float>(k.GetBailiffCost()) - 1.0f;
         },
         false},
        {"exactly the price of a bailiff", I::IMPROVEMENT_BAILIFF,
         [](CCountry& k, CProvince&, CCity&) {
             k.m_treasury = static_cast<float>(k.GetBailiffCost());
         },
         true},
        {"pagans build nothing", I::IMPROVEMENT_BAILIFF,
         [](CCountry& k, CProvince&, CCity&) { k.m_religion.stateReligion = RELIGION_PAGAN; },
         false},
        {"an ordinary unit in the province", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity&) {
             g_units.push_back({5, 0});
         },
         false},
        {"a unit of class 7 does not hold it up", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity&) {
             g_units.push_back({5, 7});
         },
         true},
        {"a colony", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity& c) { c.SetPopulation(500.0f); }, false},
        // One improvement at a time, until its day and while it is not done.
        {"a barrack under way", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity& c) { BarrackUnderWay(c, 12, false); }, false},
        {"a barrack due today", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity& c) { BarrackUnderWay(c, 0, false); }, false},
        {"a barrack due yesterday", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity& c) { BarrackUnderWay(c, -1, false); }, true},
        {"a barrack done on its day", I::IMPROVEMENT_BAILIFF,
         [](CCountry&, CProvince&, CCity& c) { BarrackUnderWay(c, 0, true); }, true},
    };
    CCountry& k = Able(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the country fields that the rows change. A new row that changes another field
        // of the country needs that field restored here too, or the rows after it inherit the
        // change.
        k.m_treasury = 100000.0f;
        k.m_religion.stateReligion = RELIGION_CATHOLIC;
        k.m_technology.land.level = 45;
        k.m_technology.naval.level = 40;
        k.m_technology.infra.level = 10;
        k.m_nationalProvinces.RemoveAll();
        k.m_nationalProvinces.AddTail(5);
        g_units.clear();
        // Clears the improvements, population and fortress of the row before by dropping the old
        // city. The owner, tax and city have to be set up again after it.
        ResetProvince(5);
        CProvince& p = Own(k, 5);
        p.tax = 6;
        CCity& ci = City(5, 6500.0f);
        c.change(k, p, ci);
        EXPECT_EQ(k.CanBuildImprovement(5, c.kind), c.expected);
    }
    (void)city;
}

TEST_F(QueriesTest, FortressLevelsRiseWithTheLandLevel) {
    CCountry& eng = Able(1);
    // The pairs sit on both sides of the steps: the limit is 2 up to land level 11, 3 from 12 to
    // 19, 4 from 20, 5 by 29 and 6 from 43.
    const std::pair<int32_t, int32_t> levels[] = {{0, 2},  {11, 2}, {12, 3}, {19, 3},
                                                  {20, 4}, {29, 5}, {42, 5}, {43, 6}};
    for (auto [land, most] : levels) {
        eng.m_technology.land.level = land;
        EXPECT_EQ(eng.GetMaxFortressLevel(), most) << land;
    }
    Own(eng, 6);
    CCity& city = City(6, 6500.0f);
    eng.m_technology.land.level = 12;
    // Land level 12 allows fortress level 3. The level is a fraction and is compared as it stands,
    // so 2.9 may still be raised while 3.0 is at the limit.
    city.GetFortress().level = 2.9f;
    EXPECT_TRUE(eng.CanBuildFortress(6));
    city.GetFortress().level = 3.0f;
    EXPECT_FALSE(eng.CanBuildFortress(6));
    city.GetFortress().level = 1.0f;
    city.GetFortress().increase = 1;
    EXPECT_FALSE(eng.CanBuildFortress(6)); // already expanding
    city.GetFortress().increase = 0;
    eng.m_treasury = static_cast<float>(eng.GetFortressCost(6)) - 1.0f;
    EXPECT_FALSE(eng.CanBuildFortress(6));
    // Province 7 has an id inside the map but no city, and the cost is then 0, as for an id
    // outside it.
    EXPECT_EQ(eng.GetFortressCost(7), 0); // no city
}

TEST_F(QueriesTest, ColonistsSettleCoastsAndLandBesideOwnCities) {
    struct Case {
        const char* what;
        bool coastal;
        int32_t neighbourOwner; // -1 none
        float neighbourCity;    // population, 0 none
        float ownCity;          // population in the target, 0 none
        int32_t targetOwner;    // -1 none
        int32_t terrain;
        bool expected;
    };
    // A target has to be within reach, either a coast or beside one of the country's own cities. A
    // colony of 500 next door does not count as a city. Once within reach, the target must be
    // land, must not belong to another owner, and must not hold a city that has outgrown a colony:
    // 3000 may still grow, 5000 may not.
    const Case cases[] = {
        {"a coast", true, -1, 0.0f, 0.0f, -1, 0, true},
        {"inland without neighbours", false, -1, 0.0f, 0.0f, -1, 0, false},
        {"beside an own city", false, 1, 6500.0f, 0.0f, -1, 0, true},
        {"beside an own colony", false, 1, 500.0f, 0.0f, -1, 0, false},
        {"beside a foreign city", false, 2, 6500.0f, 0.0f, -1, 0, false},
        {"a town of its own grows", true, -1, 0.0f, 3000.0f, 1, 0, true},
        {"a large city is no colony", true, -1, 0.0f, 5000.0f, 1, 0, false},
        {"another owner's land", true, -1, 0.0f, 0.0f, 2, 0, false},
        {"the sea", true, -1, 0.0f, 0.0f, -1, kFirstSeaProvinceType, false},
    };
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProvince(7);
        // The neighbour is reset as well, since some rows leave it without an owner or city and
        // would otherwise keep those of an earlier row.
        ResetProvince(8);
        CProvince& target = *GetProvince(7);
        target.coastal = c.coastal;
        target.terrain = c.terrain;
        target.AddNeighbour({8});
        target.coastal = c.coastal; // the link may have set it
        if (c.neighbourOwner >= 0)
            Own(c.neighbourOwner == 1 ? eng : fra, 8);
        if (c.neighbourCity > 0.0f)
            City(8, c.neighbourCity);
        if (c.targetOwner >= 0)
            Own(c.targetOwner == 1 ? eng : fra, 7);
        if (c.ownCity > 0.0f)
            City(7, c.ownCity);
        // The reset at the top of the loop took the discovery away, so it is set again here.
        // Without it every row would be refused.
        target.discoveredBy[1] = 1;
        EXPECT_EQ(eng.MayPlaceColonist(7), c.expected);
        EXPECT_EQ(eng.CanSendColonist(7), c.expected);
    }
    // Undiscovered, or a colonist already on its way.
    ResetProvince(7);
    GetProvince(7)->coastal = 1;
    EXPECT_FALSE(eng.MayPlaceColonist(7));
    GetProvince(7)->discoveredBy[1] = 1;
    // Placing asks about the province alone, while sending also needs a whole colonist in the
    // pool. That is why 0.9 separates the two answers.
    eng.m_colonists = 0.9f;
    EXPECT_TRUE(eng.MayPlaceColonist(7));
    EXPECT_FALSE(eng.CanSendColonist(7));
    // The order belongs to country 2 and still refuses England. A colony order closes the province
    // to everyone, unlike an army order, which holds up just the country that gave it.
    GetProvince(7)->GetConstructions().AddOrder(CONSTRUCTION_COLONY, 0, 0, 1, kToday, 7, 2);
    EXPECT_FALSE(eng.MayPlaceColonist(7));
}

TEST_F(QueriesTest, TradingPostsGrowToSixAndNeedAFreeProvince) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    CProvince& target = *GetProvince(9);
    target.coastal = 1;
    target.discoveredBy[1] = 1;
    EXPECT_TRUE(eng.MayPlaceTradingPost(9));
    EXPECT_TRUE(eng.CanSendTrader(9));
    // The trade level limits sending, and 1 is too low for it. It stays at 1 below, where the
    // tests ask about placing and destroying and no longer about sending.
    eng.m_technology.trade.level = 1;
    EXPECT_FALSE(eng.CanSendTrader(9));

    auto post = std::make_unique<CTradingPost>();
    // Keeps the post within reach after the province has taken it over, so its level can be
    // changed in place.
    CTradingPost& own = *post;
    target.SetTradingPost(std::move(post));
    Own(eng, 9);
    // An own post can be raised up to level 6: 5 still has room and 6 is full.
    own.level = 5.0f;
    EXPECT_TRUE(eng.MayPlaceTradingPost(9));
    own.level = 6.0f;
    EXPECT_FALSE(eng.MayPlaceTradingPost(9));
    // Back to a level with room, so that the refusal after the change of owner comes from France
    // owning the province.
    own.level = 2.0f;
    Own(fra, 9);
    EXPECT_FALSE(eng.MayPlaceTradingPost(9));
    // France's post may be destroyed by an enemy who holds the province.
    target.SetControllerField(&eng);
    EXPECT_FALSE(eng.CanDestroyTradingPost(9));
    eng.SetAtWarWith(2);
    EXPECT_TRUE(eng.CanDestroyTradingPost(9));
    ASSERT_TRUE(g_cotCalc.AddCentreOfTrade(CCotCalc::NewCentreOfTrade(9)));
    EXPECT_FALSE(eng.CanDestroyTradingPost(9));
}

// The senders that take no figures from their caller: nothing when the
// country's check refuses; otherwise the journey leaves with the country's
// own cost and travel time (the host pays and uses up the pool at once).
TEST_F(QueriesTest, SendersWithoutFiguresTakeTheCountrysOwn) {
    CCountry& eng = Able(1);
    Own(eng, 10);
    City(10, 6500.0f);
    ASSERT_TRUE(g_cotCalc.AddCentreOfTrade(CCotCalc::NewCentreOfTrade(10)));
    CCentreOfTrade& centre = *GetProvince(10)->centreOfTrade;
    GetProvince(10)->discoveredBy[1] = 1;
    ASSERT_TRUE(eng.CanSendMerchant(10));

    // Cost and arrival are asked before sending, because sending changes the treasury and the
    // pool. They are the figures the sender has to work out for itself.
    const float cost = static_cast<float>(eng.GetMerchantCost(10));
    const CDate arrival = kToday.Plus(eng.GetCapitalDistanceSpan(10));
    float treasury = eng.m_treasury;
    eng.SendMerchant(10);
    const CCotMerchant* entry = centre.GetMerchant(1);
    ASSERT_NE(entry, nullptr);
    // The merchant on his way stands in the entry's extra list with a place and an arrival day. It
    // is not yet part of the entry's level.
    ASSERT_EQ(entry->extra.size(), 1u);
    EXPECT_EQ(entry->extra[0].arrival, arrival);
    EXPECT_EQ(entry->extra[0].location, 10);
    EXPECT_FLOAT_EQ(treasury - eng.m_treasury, cost);
    EXPECT_FLOAT_EQ(eng.m_merchants, 4.0f);
    // No merchant left, or a province without a centre: nothing leaves.
    eng.m_merchants = 0.5f;
    eng.SendMerchant(10);
    eng.m_merchants = 5.0f;
    eng.SendMerchant(9);
    EXPECT_EQ(entry->extra.size(), 1u);

    // ((trade efficiency + 1) x 10 + stability) x 5 + 3 x ADM: no trade
    // table, no monarch (ADM 3).
    const struct {
        int32_t stability;
        int32_t chance;
    } chances[] = {{3, 74}, {0, 59}, {-3, 44}};
    // With a trade efficiency of 0 the sum for stability 3 is (1 x 10 + 3) x 5 + 3 x 3 = 65 + 9 =
    // 74. Each point of stability moves the chance by 5, so 0 gives 59 and -3 gives 44.
    for (const auto& c : chances) {
        eng.SetStability(c.stability);
        EXPECT_EQ(eng.GetMerchantSuccessChance(), c.chance) << c.stability;
    }

    // A trader: the trader's cost, a colonist used, the order of the
    // province made; refused without the trade level for posts.
    CProvince& target = *GetProvince(9);
    target.coastal = 1;
    target.discoveredBy[1] = 1;
    // Makes the check refuse, so the call must leave the province without an order. The level is
    // raised again for the journey that does leave.
    eng.m_technology.trade.level = 1;
    eng.SendTrader(9);
    EXPECT_EQ(target.GetConstructions().GetCount(), 0u);
    eng.m_technology.trade.level = 10;
    ASSERT_TRUE(eng.CanSendTrader(9));
    treasury = eng.m_treasury;
    const float colonists = eng.m_colonists;
    // The price is paid in whole coins, so the expected fall of the treasury is the cost with its
    // fraction cut off.
    const float traderCost = std::trunc(eng.GetTraderCost(9));
    eng.SendTrader(9);
    EXPECT_EQ(target.GetConstructions().GetCount(), 1u);
    EXPECT_FLOAT_EQ(colonists - eng.m_colonists, 1.0f);
    EXPECT_FLOAT_EQ(treasury - eng.m_treasury, traderCost);
}

TEST_F(QueriesTest, MerchantsCompeteOnlyInCrowdedCentresByOneRule) {
    CCountry& eng = Able(1);
    Able(2);
    Own(eng, 10);
    City(10, 6500.0f);
    ASSERT_TRUE(g_cotCalc.AddCentreOfTrade(CCotCalc::NewCentreOfTrade(10)));
    CCentreOfTrade& centre = *GetProvince(10)->centreOfTrade;
    GetProvince(10)->discoveredBy[1] = 1;
    struct Case {
        int32_t total;
        float own; // -1: no entry
        float other;
        bool compete;
        bool place;
    };
    // The answer depends on the centre's total, the country's own level and the level of the
    // other. At a total of 10 an own level of 5 competes against a 6 but not against another 5.
    // With an own level of 6 a merchant can be placed only because the country may compete.
    const Case cases[] = {
        {20, -1.0f, 6.0f, true, true},  {6, 5.0f, 6.0f, false, true}, {7, 6.0f, 1.0f, true, true},
        {7, 4.0f, 6.0f, false, true},   {10, 5.0f, 6.0f, true, true}, {10, 5.0f, 5.0f, false, true},
        {10, -1.0f, 3.0f, false, true}, {10, 6.0f, 4.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " " << c.own << " " << c.other);
        // Takes out the entry of the row before, so that a row with -1 really has no entry for
        // country 1.
        centre.RemoveMerchant(1);
        if (c.own >= 0.0f) {
            auto entry = std::make_unique<CCotMerchant>();
            entry->country = 1;
            entry->level = c.own;
            centre.SetMerchant(std::move(entry));
        }
        auto entry = std::make_unique<CCotMerchant>();
        entry->country = 2;
        entry->level = c.other;
        centre.SetMerchant(std::move(entry));
        // Written by hand and not added up from the entries. The first row has a total of 20 with
        // a single entry of level 6.
        centre.total = c.total;
        EXPECT_EQ(eng.MayCompeteInCentre(10), c.compete);
        EXPECT_EQ(eng.MayPlaceMerchant(10), c.place);
    }
    // Six of its own and no competition: no seventh.
    centre.RemoveMerchant(2);
    auto full = std::make_unique<CCotMerchant>();
    full->country = 1;
    full->level = 6.0f;
    centre.SetMerchant(std::move(full));
    centre.total = 6;
    EXPECT_FALSE(eng.MayPlaceMerchant(10));
    EXPECT_FALSE(eng.CanSendMerchant(10));
    // Five without trade level 3 are refused.
    centre.GetMerchant(1)->level = 5.0f;
    EXPECT_TRUE(eng.CanSendMerchant(10));
    eng.m_technology.trade.level = 2;
    EXPECT_FALSE(eng.MayPlaceMerchant(10));
    // Back at the lowest level that allows a fifth merchant, so that the last refusal comes from
    // the owner's trade policy and not from the level.
    eng.m_technology.trade.level = 3;
    // The seat's owner refusing trade closes the centre.
    eng.m_diplomacy.GetRelation(1); // itself: never refused
    // The centre sits in province 10, so the owner of that province decides who may trade there.
    // The refusal is stored in country 2's relation with country 1.
    Own(*CountryOfNumber(2), 10);
    CountryOfNumber(2)->m_diplomacy.GetRelation(1)->refuseTrade = 1;
    EXPECT_FALSE(eng.MayPlaceMerchant(10));
}

TEST_F(QueriesTest, MoneyChecks) {
    CCountry& eng = Able(1);
    Able(2);
    EXPECT_FALSE(eng.CanLevyWarTax());
    eng.SetAtWarWith(2);
    EXPECT_TRUE(eng.CanLevyWarTax());
    // A war tax that still has a month to run rules out a second one.
    eng.m_warTaxMonths = 1;
    EXPECT_FALSE(eng.CanLevyWarTax());

    EXPECT_TRUE(eng.CanBoostTrade());
    // A boost to trade costs 200, and half a coin less refuses it.
    eng.m_treasury = 199.5f;
    EXPECT_FALSE(eng.CanBoostTrade());
    eng.m_treasury = 200.0f;
    CDate later = kToday;
    later.AddDays(1);
    // Each field of technology has its own waiting date. A naval date of tomorrow blocks the naval
    // boost and leaves the land boost open, and a date of today no longer blocks.
    eng.m_technology.naval.date = later;
    EXPECT_FALSE(eng.CanBoostNaval());
    EXPECT_TRUE(eng.CanBoostLand());
    eng.m_technology.naval.date = kToday;
    EXPECT_TRUE(eng.CanBoostNaval());
}

TEST_F(QueriesTest, WarDeclarationsAndAlliances) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    Able(3);
    DiscoverAll();
    EXPECT_TRUE(eng.CanDeclareWarOn(2));
    // 1 is the country itself, and the other numbers have no country in this test.
    for (int64_t n : {0, 1, 96, 97, 98})
        EXPECT_FALSE(eng.CanDeclareWarOn(n)) << n;
    // -3 is the one step of stability that forbids a declaration of war here, since -2 already
    // permits it.
    eng.SetStability(-3);
    EXPECT_FALSE(eng.CanDeclareWarOn(2));
    eng.SetStability(-2);
    EXPECT_TRUE(eng.CanDeclareWarOn(2));
    eng.m_diplomacy.GetRelation(2)->warBlocked = 1;
    EXPECT_FALSE(eng.CanDeclareWarOn(2));
    eng.m_diplomacy.GetRelation(2)->warBlocked = 0;

    // A military alliance led by England with France.
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    alliance->type = ALLIANCE_MILITARY;
    // The order counts: the first participant leads. England may therefore invite into this
    // alliance, while France may leave it or petition its leader.
    alliance->participants = {1, 2};
    CAlliance& own = *alliance;
    g_alliances.push_back(std::move(alliance));
    // The relations between countries are worked out from the global lists of alliances and wars.
    // After either list changes this has to run, or the checks still answer from the old treaties.
    RebuildDiplomaticStatus();
    EXPECT_FALSE(eng.CanDeclareWarOn(2));
    EXPECT_FALSE(eng.CanInviteToAlliance(3)); // England is in one already
    EXPECT_TRUE(eng.CanInviteIntoAlliance(own, 3));
    EXPECT_FALSE(eng.CanInviteIntoAlliance(own, 2)); // a member
    EXPECT_FALSE(fra.CanInviteIntoAlliance(own, 3)); // not its leader
    EXPECT_TRUE(eng.CanInviteToAnyOwnAlliance(3));
    EXPECT_FALSE(eng.CanJoinAlliance(own));
    EXPECT_TRUE(fra.CanLeaveAlliance(own));
    EXPECT_TRUE(fra.CanPetitionAllianceLeader(1));
    EXPECT_FALSE(fra.CanPetitionAllianceLeader(3));
    // An alliance with a candidate still to be decided on is frozen for its members: France can
    // neither leave nor petition until the list is empty again.
    own.candidates = {3};
    EXPECT_FALSE(fra.CanLeaveAlliance(own));
    EXPECT_FALSE(fra.CanPetitionAllianceLeader(1));
    own.candidates.clear();
    EXPECT_TRUE(CountryOfNumber(3)->CanJoinAlliance(own));
    // The war is with a member that is not the leader, and that is enough to keep country 3 out.
    CountryOfNumber(3)->SetAtWarWith(2);
    EXPECT_FALSE(CountryOfNumber(3)->CanJoinAlliance(own));
}

// A war side or treaty of the given kind and members.
std::unique_ptr<CAlliance> Treaty(uint32_t type, std::vector<uint32_t> members) {
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init();
    alliance->id = NewTreatyId();
    alliance->type = type;
    alliance->participants = std::move(members);
    return alliance;
}

TEST_F(QueriesTest, ANewPeaceProposalWaitsForAnOfferOfTheSamePartiesAndProvincesForOwnOffers) {
    CCountry& eng = Able(1);
    Able(2);
    Able(3);
    DiscoverAll();
    auto war = std::make_unique<CWar>();
    war->id = NewTreatyId();
    war->attackers = Treaty(ALLIANCE_WAR_SIDE, {1});
    war->defenders = Treaty(ALLIANCE_WAR_SIDE, {2, 3});
    // The references to the war and its two sides are taken through the object itself, so they
    // stay good after the pointer has moved into the list.
    const CWar& held = *war;
    g_wars.push_back(std::move(war));
    RebuildDiplomaticStatus();
    const CAlliance& own = *held.attackers;
    const CAlliance& enemy = *held.defenders;
    // Parties: a country, or 0 for its whole side.
    EXPECT_TRUE(eng.CanProposePeace(0, 0, own, enemy, held.id));
    EXPECT_TRUE(eng.CanProposePeace(1, 3, own, enemy, held.id));

    auto offer = std::make_unique<CPeaceOffer>();
    offer->war = held.id;
    offer->from = 3;
    offer->to = 1;
    offer->separateFrom = 1;
    offer->provinceCount = 1;
    offer->provinces[0] = 7;
    g_peaceOffers.push_back(std::move(offer));
    // A separate offer of 3 to the player stands: the same parties wait
    // either way round, the whole side (led by 2) does not.
    EXPECT_FALSE(eng.CanProposePeace(1, 3, own, enemy, held.id));
    EXPECT_TRUE(eng.CanProposePeace(0, 0, own, enemy, held.id));
    // The standing offer names its own war, so it does not hold up a proposal under another war's
    // id.
    EXPECT_TRUE(eng.CanProposePeace(1, 3, own, enemy, NewTreatyId()));
    // Only the offering country's own offers hold its provinces.
    EXPECT_TRUE(eng.MayOfferProvinceInPeace(7));
    EXPECT_FALSE(g_countries[3]->MayOfferProvinceInPeace(7));
    EXPECT_TRUE(g_countries[3]->MayOfferProvinceInPeace(8));

    // The offer now comes from 2, the leader of the other side, and is no longer a separate one.
    // It therefore stands between the two whole sides and makes the general proposal wait.
    g_peaceOffers.front()->separateFrom = 0;
    g_peaceOffers.front()->from = 2;
    EXPECT_FALSE(eng.CanProposePeace(0, 0, own, enemy, held.id));
    // No diplomat: nothing at all.
    g_peaceOffers.clear();
    eng.m_diplomats = 0.0f;
    EXPECT_FALSE(eng.CanProposePeace(0, 0, own, enemy, held.id));
}

TEST_F(QueriesTest, PeaceOffersWarScoresAndCallsToWar) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    Able(3);
    DiscoverAll();
    auto war = std::make_unique<CWar>();
    war->id = NewTreatyId();
    war->attackers = Treaty(ALLIANCE_WAR_SIDE, {1});
    war->defenders = Treaty(ALLIANCE_WAR_SIDE, {2});
    // Copied before the war is moved away, because the local pointer is empty afterwards.
    const ObjectId warId = war->id;
    g_wars.push_back(std::move(war));
    RebuildDiplomaticStatus();
    // The war flag of each country is kept apart from the relations, so it is refreshed after the
    // rebuild. The assertion stops the test if the setup did not take.
    eng.m_diplomacy.UpdateAtWarFlag();
    fra.m_diplomacy.UpdateAtWarFlag();
    ASSERT_TRUE(eng.IsAtWar());

    EXPECT_TRUE(eng.EvaluatePeaceWith(2));
    EXPECT_TRUE(fra.EvaluatePeaceWith(1));
    EXPECT_FALSE(eng.EvaluatePeaceWith(3)); // no war with it
    EXPECT_TRUE(eng.MayOfferPeaceTo(2));
    auto offer = std::make_unique<CPeaceOffer>();
    offer->from = 1;
    offer->to = 2;
    offer->war = warId;
    g_peaceOffers.push_back(std::move(offer));
    // The offer blocks a second one by the same sender, while France may still send its own.
    // Evaluating a peace waits in both directions.
    EXPECT_FALSE(eng.MayOfferPeaceTo(2));
    EXPECT_TRUE(fra.MayOfferPeaceTo(1));
    EXPECT_FALSE(eng.EvaluatePeaceWith(2));
    EXPECT_FALSE(fra.EvaluatePeaceWith(1)); // either way round

    // Asking a third country in: not while it is allied to the enemy.
    EXPECT_TRUE(eng.CanAskToJoinWar(warId, 3));
    EXPECT_FALSE(eng.CanAskToJoinWar(warId, 2));
    // A new id belongs to no war, so there is nothing to join.
    EXPECT_FALSE(eng.CanAskToJoinWar(NewTreatyId(), 3));
    g_alliances.push_back(Treaty(ALLIANCE_DYNASTIC, {2, 3}));
    RebuildDiplomaticStatus();
    EXPECT_FALSE(eng.CanAskToJoinWar(warId, 3));

    // Annexation: the option, the side's lead and a score of 7 (England
    // holds France's capital and France holds no city).
    EXPECT_FALSE(eng.CanDemandAnnexation(2));
    g_config->SetWord(ConfigOffset::kConquerCapitals, 1);
    // The option alone does not suffice, because the war score is still too low at this point.
    EXPECT_FALSE(eng.CanDemandAnnexation(2));
    GetProvince(12)->SetOwner(&fra);
    GetProvince(12)->SetControllerField(&eng);
    EXPECT_TRUE(eng.CanDemandAnnexation(2));
    // A major country cannot be annexed, even though the option and the score are now met.
    fra.m_major = 1;
    EXPECT_FALSE(eng.CanDemandAnnexation(2));

    // Conversion: a counter-reformed country of a protestant one.
    eng.m_religion.stateReligion = RELIGION_COUNTERREFORM;
    fra.m_religion.stateReligion = RELIGION_PROTESTANT;
    EXPECT_TRUE(eng.CanDemandConversion(2));
    fra.m_religion.stateReligion = RELIGION_ORTHODOX;
    EXPECT_FALSE(eng.CanDemandConversion(2));
    EXPECT_FALSE(fra.CanDemandConversion(1)); // its score is -7
}

TEST_F(QueriesTest, VassalsAreOfferedAndAnnexedOnTheirTerms) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    DiscoverAll();
    eng.m_figures.totalIncome = 10;
    fra.m_figures.totalIncome = 5;
    // Offering vassalage needs a relation of at least 190, a dynastic alliance, and an income no
    // higher than the country's own. The value is good from the start, so the first refusal comes
    // from the missing alliance.
    eng.m_diplomacy.GetRelation(2)->SetValue(195.0f);
    EXPECT_FALSE(eng.CanOfferVassalization(2)); // no dynastic alliance
    g_alliances.push_back(Treaty(ALLIANCE_DYNASTIC, {1, 2}));
    RebuildDiplomaticStatus();
    EXPECT_TRUE(eng.CanOfferVassalization(2));
    EXPECT_FALSE(eng.CanProposeDynasticAlliance(2)); // one exists
    eng.m_diplomacy.GetRelation(2)->SetValue(189.0f);
    EXPECT_FALSE(eng.CanOfferVassalization(2));
    // Set to the lowest value that passes, so that the income of 11 against 10 is what refuses the
    // next offer.
    eng.m_diplomacy.GetRelation(2)->SetValue(190.0f);
    fra.m_figures.totalIncome = 11;
    EXPECT_FALSE(eng.CanOfferVassalization(2));
    fra.m_figures.totalIncome = 5;

    // Ten years a vassal, a neighbour, and then it may be annexed.
    auto vassalization = Treaty(ALLIANCE_VASSALIZATION, {1, 2});
    CAlliance& bond = *vassalization;
    g_alliances.push_back(std::move(vassalization));
    RebuildDiplomaticStatus();
    EXPECT_FALSE(eng.CanOfferVassalization(2)); // a vassal already
    // 120 months are the ten years in full, and the check with 119 at the end shows that a month
    // less is refused. The border is still missing here, so the first answer is no.
    bond.startDate = MonthsAgo(120);
    EXPECT_FALSE(eng.CanAnnexVassal(2)); // no common border
    eng.m_figures.neighbour[2] = 1;
    EXPECT_TRUE(eng.CanAnnexVassal(2));
    EXPECT_FALSE(fra.CanAnnexVassal(1));
    bond.startDate = MonthsAgo(119);
    EXPECT_FALSE(eng.CanAnnexVassal(2));
}

// A route search asks for many provinces of the same owners: within one
// search each asking country gets its own answers, and the next search asks
// the relations as they are then.
TEST_F(QueriesTest, EachRouteSearchAsksTheRelationsAsTheyAreForEachCountry) {
    CCountry& spa = Able(8);
    CCountry& other = Able(9);
    Able(3);
    DiscoverAll();
    g_globals.eventFlags.fill(false);
    for (int32_t id : {4, 5}) {
        ResetProvince(id);
        Own(*CountryOfNumber(3), id);
    }
    // From here on country 9 may enter the land of country 3 and country 8 may not, which gives
    // the two askers different answers to compare.
    other.SetAtWarWith(3);
    // Each search: the countries in turn, each of 4 and 5.
    const auto ask = [&](std::vector<CCountry*> countries) {
        CAIArmyPath rules;
        // The search runs for as long as this object lives, and the assertion below sees its
        // number. It ends when the lambda returns, so each call of ask is a search of its own.
        CTargetEntryCheck search(rules, nullptr, *GetProvince(4));
        EXPECT_NE(RunningPathSearch(), 0u);
        std::vector<bool> answers;
        for (const CCountry* c : countries)
            for (int32_t id : {4, 5})
                answers.push_back(c->MayEnterProvince(id));
        return answers;
    };
    using Answers = std::vector<bool>;
    // Spain asks before and after the other country within one search. If answers were kept
    // without regard to who asked, the third pair would come out as the second one.
    EXPECT_EQ(ask({&spa, &other, &spa}), (Answers{false, false, true, true, false, false}));
    // The war starts between two searches and the next one has to see it. An answer carried over
    // from the search before would still refuse.
    spa.SetAtWarWith(3);
    EXPECT_EQ(ask({&spa}), (Answers{true, true}));
    spa.EndWarWith(3);
    EXPECT_EQ(ask({&spa}), (Answers{false, false}));
    other.EndWarWith(3);
    EXPECT_EQ(ask({&other, &spa}), (Answers{false, false, false, false}));
}

TEST_F(QueriesTest, TheDemarcationTreatyKeepsSpainAndPortugalApart) {
    CCountry& spa = Able(8);
    Able(9);
    Able(3);
    Able(2);
    DiscoverAll();
    // The zones: the ranges, and a coast beside them.
    EXPECT_TRUE(GetProvince(6)->IsInSpanishZone());
    EXPECT_TRUE(GetProvince(216)->IsInSpanishZone());
    EXPECT_FALSE(GetProvince(216)->IsInPortugueseZone());
    CProvince& coast = *GetProvince(5);
    coast.AddNeighbour({216});
    // Linking the neighbour may set the coast mark, so it is cleared explicitly. Lying beside the
    // zone counts for a coast and not for inland provinces.
    coast.coastal = 0;
    EXPECT_FALSE(coast.IsInSpanishZone());
    coast.coastal = 1;
    EXPECT_TRUE(coast.IsInSpanishZone());
    EXPECT_FALSE(coast.IsInPortugueseZone());
    ResetProvince(5);

    struct Case {
        const char* what;
        int32_t province;
        int32_t owner; // -1 none
        uint32_t ownerReligion;
        std::vector<uint32_t> flags;
        bool allied;
        bool enter;
        bool barred;
    };
    // Entering and being barred are separate answers: in the first row Spain may enter the land
    // and is still barred by the treaty. Flag 0 brings the treaty into force and flag 4 ends it. A
    // catholic owner's land in the zone opens to Spain under the treaty, but not when the owner is
    // protestant or an ally.
    const Case cases[] = {
        {"unowned land in the zone", 6, -1, 0, {0}, false, true, true},
        {"unowned land outside it", 3, -1, 0, {0}, false, true, false},
        {"a catholic's land in the zone", 6, 9, RELIGION_CATHOLIC, {0}, false, true, true},
        {"a protestant's land in the zone", 6, 9, RELIGION_PROTESTANT, {0}, false, false, false},
        {"an ally's land", 6, 9, RELIGION_CATHOLIC, {0}, true, false, false},
        {"the treaty ended", 6, 9, RELIGION_CATHOLIC, {0, 4}, false, false, false},
        {"no treaty yet", 6, 9, RELIGION_COUNTERREFORM, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The alliance of an earlier row must be gone before the status is rebuilt, or the later
        // rows would still find the two countries allied.
        g_alliances.clear();
        if (c.allied)
            g_alliances.push_back(Treaty(ALLIANCE_MILITARY, {8, 9}));
        RebuildDiplomaticStatus();
        g_globals.eventFlags.fill(false);
        for (uint32_t flag : c.flags)
            g_globals.eventFlags[flag] = true;
        ResetProvince(c.province);
        if (c.owner >= 0)
            Own(*CountryOfNumber(c.owner), c.province);
        CountryOfNumber(9)->m_religion.stateReligion = c.ownerReligion;
        EXPECT_EQ(spa.MayEnterProvince(c.province), c.enter);
        EXPECT_EQ(spa.IsBarredByDemarcationTreaty(c.province), c.barred);
    }

    // Outside the treaty: own land, enemies' land, and the empire's land for
    // an emperor at war.
    g_alliances.clear();
    g_globals.eventFlags.fill(false);
    ResetProvince(4);
    Own(*CountryOfNumber(3), 4);
    EXPECT_FALSE(spa.MayEnterProvince(4));
    // TearDown does not restore the emperor, so the test keeps the old value and puts it back
    // itself.
    const uint32_t emperor = g_globals.emperor;
    g_globals.emperor = 8;
    EXPECT_FALSE(spa.MayEnterProvince(4));
    // The war is with country 2, while province 4 belongs to country 3. It is the emperor at war
    // who may pass through, which is why entry is refused again once the title is gone.
    spa.SetAtWarWith(2);
    EXPECT_TRUE(spa.MayEnterProvince(4));
    g_globals.emperor = emperor;
    EXPECT_FALSE(spa.MayEnterProvince(4));
    spa.SetAtWarWith(3);
    EXPECT_TRUE(spa.MayEnterProvince(4));
    // The computer's path search asks the same.
    ASSERT_TRUE(g_pathSearchHooks.countryMayEnter);
    EXPECT_TRUE(g_pathSearchHooks.countryMayEnter(8, *GetProvince(4)));
    // Country 9 is not at war with the owner, so the hook has to answer for the country it is
    // given and not for Spain.
    EXPECT_FALSE(g_pathSearchHooks.countryMayEnter(9, *GetProvince(4)));
    EXPECT_FALSE(g_pathSearchHooks.countryMayEnter(50, *GetProvince(4))); // no country
    EXPECT_FALSE(spa.MayEnterProvince(0));
    EXPECT_FALSE(spa.MayEnterProvince(1473));
}

TEST_F(QueriesTest, ChecksChangeNothing) {
    CCountry& eng = Able(1);
    CCountry& fra = Able(2);
    DiscoverAll();
    Own(eng, 1).tax = 6;
    City(1, 6500.0f);
    Own(fra, 2).tax = 4;
    City(2, 3000.0f);
    GetProvince(9)->coastal = 1;
    ASSERT_TRUE(g_cotCalc.AddCentreOfTrade(CCotCalc::NewCentreOfTrade(1)));
    // Both provinces now share one centre, so the merchant checks have something to answer in
    // province 2 as well.
    GetProvince(2)->centreOfTrade = GetProvince(1)->centreOfTrade;
    g_alliances.push_back(Treaty(ALLIANCE_MILITARY, {1, 2}));
    RebuildDiplomaticStatus();
    eng.m_warDates[2] = MonthsAgo(10);

    // State is compared in its written form, so a change shows up only if it reaches one of these
    // blocks. A check that touches other state needs that state added here.
    auto snapshot = [&] {
        std::string all = Print(eng.Write()) + Print(fra.Write());
        for (int32_t id : kUsedProvinces)
            all += Print(GetProvince(id)->Write());
        all += Print(g_cotCalc.GetSlot(0)->Write());
        all += Print(g_alliances.front()->Write());
        return all;
    };
    const std::string before = snapshot();
    for (const CCountry* country : {&eng, &fra}) {
        for (int32_t id : kUsedProvinces) {
            ProvinceChecks(*country, id);
            country->MayEnterProvince(id);
            country->IsBarredByDemarcationTreaty(id);
            country->GetRecruitableShips(id);
            // Runs one past the last kind of improvement, so the refusal path is covered as well
            // as the valid kinds.
            for (int32_t kind = 0; kind <= 5; ++kind) {
                country->CanBuildImprovement(id, kind);
                country->CanBuildFacility(id, kind);
            }
        }
        // A mix of no country, both existing countries including the asker itself, and numbers
        // without one. The answers are ignored, as what counts is that asking leaves no trace.
        for (int64_t n : {0, 1, 2, 3, 97, 99}) {
            country->CanSendDiplomat(n);
            country->CanDeclareWarOn(n);
            country->CanRefuseTrade(n);
            country->CanAllowTrade(n);
            country->CanProposeDynasticAlliance(n);
            country->CanOfferVassalization(n);
            country->CanAnnexVassal(n);
            country->CanInviteToAlliance(n);
            country->CanInviteToAnyOwnAlliance(n);
            country->CanCallAllyToArms(*g_alliances.front(), n);
            country->CanBanFromAlliance(*g_alliances.front(), n);
            country->CanPetitionAllianceLeader(n);
            country->EvaluatePeaceWith(n);
            country->CanDemandAnnexation(n);
            country->CanDemandConversion(n);
        }
        country->CanJoinAlliance(*g_alliances.front());
        country->CanLeaveAlliance(*g_alliances.front());
        country->CanTakeLoan();
        country->CanLevyWarTax();
        country->CanBoostStability();
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(QueriesTest, TheMissionMapShowsWhatTheScenarioMissionCovers) {
    ASSERT_TRUE(g_mapModeHooks.inMission);
    CCountry& eng = Make(1);
    CCountry& fra = Make(2);
    eng.m_religion.stateReligion = RELIGION_CATHOLIC;
    fra.m_religion.stateReligion = RELIGION_PROTESTANT;
    Own(fra, 3);
    const auto in = [](int32_t province) {
        return g_mapModeHooks.inMission(1, *GetProvince(province));
    };
    // A list of provinces, or of countries whose land it covers.
    eng.m_missionType = 0;
    eng.m_missionArea.AddTail(4);
    EXPECT_TRUE(in(4));
    EXPECT_FALSE(in(3));
    // With type 3 the same list is read as country numbers. It now holds 4 and 2, and province 3
    // is covered because country 2 owns it. Province 4 has no owner and drops out, although its
    // number is still in the list.
    eng.m_missionType = 3;
    eng.m_missionArea.AddTail(2);
    EXPECT_TRUE(in(3));
    EXPECT_FALSE(in(4)); // unowned
    // The faith: a christian viewer's mission covers protestant land.
    eng.m_missionType = 7;
    EXPECT_TRUE(in(3));
    fra.m_religion.stateReligion = RELIGION_SUNNI;
    EXPECT_FALSE(in(3));
    eng.m_religion.stateReligion = RELIGION_SUNNI;
    fra.m_religion.stateReligion = RELIGION_SHIITE;
    EXPECT_TRUE(in(3));
    // No country of the number: nothing.
    EXPECT_FALSE(g_mapModeHooks.inMission(50, *GetProvince(3)));
}

} // namespace
