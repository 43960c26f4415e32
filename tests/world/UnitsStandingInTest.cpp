// The units standing in a province as the province's economy reads them:
// one list kept from one question to the next, and a list of its own for a
// question asked while another still reads its units.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/ProvinceEconomy.h"

namespace {

// Province p holds p % 4 units, the i-th of owner 100 * p + i.
void FakeUnitsIn(int32_t province, std::vector<EconomyUnit>& out) {
    for (int32_t i = 0; i < province % 4; ++i) {
        EconomyUnit unit;
        unit.owner = 100 * province + i;
        out.push_back(unit);
    }
}

std::vector<int32_t> Owners(const CUnitsStandingIn& units) {
    std::vector<int32_t> owners;
    for (const EconomyUnit& unit : units)
        owners.push_back(unit.owner);
    return owners;
}

class UnitsStandingInTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_provinceEconomy.unitsIn;
        g_provinceEconomy.unitsIn = &FakeUnitsIn;
    }
    void TearDown() override { g_provinceEconomy.unitsIn = saved; }

    void (*saved)(int32_t, std::vector<EconomyUnit>&) = nullptr;
};

TEST_F(UnitsStandingInTest, EachQuestionHearsOnlyItsOwnProvince) {
    using OwnerList = std::vector<int32_t>;
    const struct {
        int32_t province;
        bool ask;
        OwnerList owners;
    } cases[] = {
        {7, true, {700, 701, 702}},
        {5, true, {500}}, // fewer than the question before left in the list
        {8, true, {}},
        {6, true, {600, 601}},
        {7, false, {}}, // not asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.province);
        const CUnitsStandingIn units(c.province, c.ask);
        EXPECT_EQ(Owners(units), c.owners);
        EXPECT_EQ(units.empty(), c.owners.empty());
    }
    g_provinceEconomy.unitsIn = nullptr;
    EXPECT_TRUE(CUnitsStandingIn(7).empty());
}

// A question asked while the first reads its units (and one asked inside
// that one) leaves the first's units as they were; once they are done the
// kept list serves again.
TEST_F(UnitsStandingInTest, AQuestionInsideAnotherLeavesItsUnitsAlone) {
    const CUnitsStandingIn outer(7);
    std::vector<int32_t> seen;
    for (const EconomyUnit& unit : outer) {
        const CUnitsStandingIn inner(6);
        EXPECT_EQ(Owners(inner), (std::vector<int32_t>{600, 601}));
        {
            const CUnitsStandingIn innermost(5);
            EXPECT_EQ(Owners(innermost), (std::vector<int32_t>{500}));
        }
        seen.push_back(unit.owner);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{700, 701, 702}));
    EXPECT_EQ(Owners(outer), (std::vector<int32_t>{700, 701, 702}));
}

} // namespace
