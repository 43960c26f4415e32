// Where the units stand: the questions about the units of one province are
// answered from an index, which must follow every move, every change of a
// country's unit list and every country that comes or goes, and answer in
// the order of the countries' lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "country/core/Country.h"
#include "military/units/LandUnit.h"
#include "military/units/NavalUnit.h"
#include "military/units/UnitList.h"
#include "military/units/UnitPlacement.h"
#include "tests/military/PlaceArmy.h"
#include "world/Province.h"
#include "world/ProvinceEconomy.h"

namespace {

class UnitPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t number : {7u, 2u, 40u})
            AddCountry(std::make_unique<CCountry>(number));
    }
    void TearDown() override { DeleteAllCountries(); }

    static CUnit& Army(uint32_t country, int32_t province) {
        return test::PlaceArmy(country, province);
    }
    // The units standing in the province as each question sees them.
    static std::vector<const CUnit*> In(int32_t province) {
        std::vector<const CUnit*> placed;
        ForEachPlacedUnit(province, [&placed](CCountry&, CUnit& unit) { placed.push_back(&unit); });
        std::vector<const CUnit*> walked;
        ForEachUnitIn(province, [&walked](CUnit& unit) { walked.push_back(&unit); });
        EXPECT_EQ(walked, placed) << province;
        if (province >= kFirstProvinceId && province <= kLastProvinceId) {
            CUnitList collected;
            CollectProvinceUnits(province, collected);
            std::vector<const CUnit*> listed;
            collected.ForEach([&listed](CUnit* unit) { listed.push_back(unit); });
            EXPECT_EQ(listed, placed) << province;
        }
        std::vector<EconomyUnit> economy;
        g_provinceEconomy.unitsIn(province, economy);
        EXPECT_EQ(economy.size(), placed.size()) << province;
        return placed;
    }
};

using Units = std::vector<const CUnit*>;

// The units standing at the location by a plain walk of the countries' lists.
Units Walked(int32_t location) {
    Units walked;
    for (CCountry* country : g_countries)
        if (country)
            country->m_units.ForEach([&walked, location](CUnit* unit) {
                if (unit->GetLocation() == location)
                    walked.push_back(unit);
            });
    return walked;
}

TEST_F(UnitPlacementTest, AnswersFollowMovesListsAndCountriesInTheListsOrder) {
    CUnit& a = Army(7, 10);
    CUnit& b = Army(2, 10);
    CUnit& c = Army(7, 11);
    CUnit& d = Army(7, 10);
    CUnit& e = Army(40, 10);
    // The countries by number, each list from head to tail.
    EXPECT_EQ(In(10), (Units{&b, &a, &d, &e}));
    EXPECT_EQ(In(11), (Units{&c}));
    EXPECT_EQ(In(12), Units{});

    // A move: the unit takes its place in its list's order, not the end.
    c.SetLocation(10);
    EXPECT_EQ(In(10), (Units{&b, &a, &c, &d, &e}));
    EXPECT_EQ(In(11), Units{});

    // Out of the list, back in at its tail.
    CountryOfNumber(7)->RemoveUnit(&a);
    EXPECT_EQ(In(10), (Units{&b, &c, &d, &e}));
    CountryOfNumber(7)->AddUnit(&a);
    EXPECT_EQ(In(10), (Units{&b, &c, &d, &a, &e}));

    // A unit removed while its list is walked is gone at once.
    CCountry& seven = *CountryOfNumber(7);
    seven.m_units.BeginWalk();
    seven.m_units.Remove(&d);
    EXPECT_EQ(In(10), (Units{&b, &c, &a, &e}));
    seven.m_units.EndWalk();
    EXPECT_EQ(In(10), (Units{&b, &c, &a, &e}));
    delete &d;

    // A country that goes takes its units with it; one that comes brings
    // its own, in its place by number.
    g_countryList.RemoveAndDelete(CountryOfNumber(2));
    EXPECT_EQ(In(10), (Units{&c, &a, &e}));
    AddCountry(std::make_unique<CCountry>(3));
    CUnit& f = Army(3, 10);
    EXPECT_EQ(In(10), (Units{&f, &c, &a, &e}));

    // Locations outside the provinces are answered one by one.
    f.SetLocation(0);
    e.SetLocation(5000);
    a.SetLocation(-3);
    EXPECT_EQ(In(0), (Units{&f}));
    EXPECT_EQ(In(5000), (Units{&e}));
    EXPECT_EQ(In(-3), (Units{&a}));
    EXPECT_EQ(In(10), (Units{&c}));
}

// Moves come in batches between the questions: a unit moved several times,
// one moved away and back, many at once (more than the index follows one
// by one). Every answer must be the plain walk's.
TEST_F(UnitPlacementTest, BatchesOfMovesBetweenQuestionsAnswerAsTheWalk) {
    std::vector<CUnit*> units;
    for (int i = 0; i < 24; ++i)
        units.push_back(&Army(i % 3 == 0 ? 7 : (i % 3 == 1 ? 2 : 40), 10 + i % 4));
    const std::vector<int32_t> places = {10, 11, 12, 13, 0, -1, 5000};
    uint32_t state = 12345;
    const auto next = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    for (const size_t moves : {1u, 2u, 7u, 30u, 5000u, 3u, 0u, 60u}) {
        // The second half of a batch moves only the first two units.
        for (size_t m = 0; m < moves; ++m)
            units[next(m < moves / 2 ? 24 : 2)]->SetLocation(
                places[next(static_cast<uint32_t>(places.size()))]);
        // Away and back between two questions: in its place again.
        const int32_t was = units[5]->GetLocation();
        units[5]->SetLocation(was == 12 ? 13 : 12);
        units[5]->SetLocation(was);
        for (int32_t place : places)
            EXPECT_EQ(In(place), Walked(place)) << place << " after " << moves << " moves";
    }
    // A move right after a list change, and one of a unit in no list.
    CLandUnit loose(CountryOfNumber(7));
    loose.SetLocation(11);
    CountryOfNumber(2)->RemoveUnit(units[1]);
    units[4]->SetLocation(12);
    loose.SetLocation(12);
    for (int32_t place : places)
        EXPECT_EQ(In(place), Walked(place)) << place;
    CountryOfNumber(2)->AddUnit(units[1]);
    units[1]->SetLocation(11);
    for (int32_t place : places)
        EXPECT_EQ(In(place), Walked(place)) << place;
    // A unit in two lists is met twice, and moves in both places.
    CountryOfNumber(40)->AddUnit(units[0]);
    for (const int32_t to : {13, 10, -1, 11}) {
        units[0]->SetLocation(to);
        for (int32_t place : places)
            EXPECT_EQ(In(place), Walked(place)) << place << " the twice listed unit at " << to;
    }
    CountryOfNumber(40)->RemoveUnit(units[0]);
}

// Between two questions several lists change at once while units of other
// lists move: units leave one country's list for another's, are deleted
// and made anew (often at the address of a deleted one), join a list at its
// head, and move before and after their list changes. Only the changed
// lists are read again; every answer must be the plain walk's.
TEST_F(UnitPlacementTest, SeveralListsChangedAtOnceAnswerAsTheWalk) {
    const uint32_t countries[] = {7, 2, 40};
    const std::vector<int32_t> places = {10, 11, 12, 13, 0, -1, 5000};
    std::vector<CUnit*> units;
    for (int i = 0; i < 18; ++i)
        units.push_back(&Army(countries[i % 3], 10 + i % 4));
    uint32_t state = 777;
    const auto next = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    const auto place = [&] { return places[next(static_cast<uint32_t>(places.size()))]; };
    const auto ownerOf = [](CUnit* unit) {
        for (CCountry* country : g_countries)
            if (country && country->m_units.Contains(unit))
                return country;
        return static_cast<CCountry*>(nullptr);
    };
    for (int round = 0; round < 60; ++round) {
        // A move first, so that a unit whose list then changes has moved
        // before it is read again.
        units[next(static_cast<uint32_t>(units.size()))]->SetLocation(place());
        switch (round % 5) {
        case 0: { // to another country's list
            CUnit* unit = units[next(static_cast<uint32_t>(units.size()))];
            ownerOf(unit)->RemoveUnit(unit);
            CountryOfNumber(countries[next(3)])->AddUnit(unit);
            break;
        }
        case 1: { // deleted, and a new one made
            const size_t at = next(static_cast<uint32_t>(units.size()));
            ownerOf(units[at])->RemoveUnit(units[at]);
            delete units[at];
            units[at] = &Army(countries[next(3)], place());
            break;
        }
        case 2: { // in at a list's head
            auto* unit = new CLandUnit(CountryOfNumber(countries[next(3)]));
            unit->SetLocation(place());
            CountryOfNumber(countries[next(3)])->m_units.AddHead(unit);
            units.push_back(unit);
            break;
        }
        case 3: // two lists change, units of a third move
            for (int i = 0; i < 2; ++i) {
                CUnit* unit = units[next(static_cast<uint32_t>(units.size()))];
                CCountry* from = ownerOf(unit);
                from->RemoveUnit(unit);
                from->AddUnit(unit);
            }
            break;
        default: // moves alone
            break;
        }
        for (int i = 0; i < 3; ++i)
            units[next(static_cast<uint32_t>(units.size()))]->SetLocation(place());
        if (round % 2 == 0) {
            for (int32_t at : places)
                EXPECT_EQ(In(at), Walked(at)) << at << " in round " << round;
        }
    }
}

} // namespace
