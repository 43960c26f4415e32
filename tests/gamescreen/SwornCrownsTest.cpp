// The Sworn Crowns started in the process with the player's main game
// screen: the treaties the scenario is written for hold in the game as it
// reads them, so the diplomacy windows have each kind to show. Avaris (ENG)
// is married into Zeluna (HAB), overlord of Carrowen (BRI) and sworn to
// Vellmark (NOR); Brenmark (FRA) and Osterhold (PRO) make war on the two
// sworn crowns; Avaris holds lasting claims and a passing one, refuses
// trade and is refused it, owes the bank and a country and is owed.
#include <set>
#include <vector>

#include "country/core/CountryTags.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Loan.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/diplomacy/AllianceStrip.h"
#include "windows/diplomacy/DiplomacyWindow.h"

namespace screentest {
namespace {

class SwornCrownsTest : public MainScreenTest {
public:
    const char* ScenarioFile() const override { return "scenarios\\sworn_crowns.ovg"; }

    static uint32_t Number(const char* tag) {
        const int32_t n = FindCountryByTag(tag);
        EXPECT_GT(n, 0) << tag;
        return static_cast<uint32_t>(n);
    }
};

TEST_F(SwornCrownsTest, EveryKindOfTreatyHoldsAsTheDiplomacyWindowShowsIt) {
    const uint32_t me = screen->GetNumber();
    ASSERT_EQ(me, Number("ENG"));
    const uint32_t brenmark = Number("FRA");
    const uint32_t osterhold = Number("PRO");
    const uint32_t zeluna = Number("HAB");
    const uint32_t vellmark = Number("NOR");
    const uint32_t carrowen = Number("BRI");

    // Alliances of each kind.
    std::multiset<uint32_t> kinds;
    for (const auto& alliance : g_alliances)
        kinds.insert(alliance->type);
    EXPECT_EQ(kinds.count(ALLIANCE_DYNASTIC), 1u);
    EXPECT_EQ(kinds.count(ALLIANCE_VASSALIZATION), 1u);
    EXPECT_EQ(kinds.count(ALLIANCE_MILITARY), 2u);
    EXPECT_FALSE(screen->m_diplomacy.GetDynasticAllianceWith(zeluna).IsNull());
    EXPECT_TRUE(screen->m_diplomacy.IsOverlordOf(carrowen));
    EXPECT_TRUE(screen->m_diplomacy.IsInMilitaryAlliance());

    // A war of two countries a side.
    ASSERT_EQ(g_wars.size(), 1u);
    const CWar& war = *g_wars.front();
    ASSERT_TRUE(war.attackers && war.defenders);
    EXPECT_EQ(war.attackers->participants, (std::vector<uint32_t>{brenmark, osterhold}));
    EXPECT_EQ(war.defenders->participants, (std::vector<uint32_t>{me, vellmark}));
    EXPECT_TRUE(screen->m_diplomacy.IsAtWarWith(brenmark));
    EXPECT_TRUE(screen->m_diplomacy.IsAtWarWith(osterhold));

    // Casus belli of both kinds.
    const auto& lasting = screen->m_diplomacy.GetRelation(osterhold)->casusBelli;
    const auto& passing = screen->m_diplomacy.GetRelation(zeluna)->casusBelli;
    ASSERT_EQ(lasting.size(), 1u);
    EXPECT_EQ(lasting[0].temporary, 0);
    ASSERT_EQ(passing.size(), 1u);
    EXPECT_NE(passing[0].temporary, 0);
    // The claims held for good: Osterhold holds land of Avaris' nation,
    // Brenmark refuses it trade.
    EXPECT_TRUE(screen->m_diplomacy.HasPermanentCasusBelli(osterhold));
    EXPECT_TRUE(screen->m_diplomacy.HasPermanentCasusBelli(brenmark));
    EXPECT_FALSE(screen->m_diplomacy.HasPermanentCasusBelli(vellmark));

    // Trade refused both ways.
    EXPECT_TRUE(screen->m_diplomacy.RefusesTradeWith(osterhold));
    EXPECT_TRUE(screen->m_diplomacy.IsTradeRefusedBy(brenmark));

    // Loans from the bank and from a country, and one to a country.
    std::set<uint32_t> lenders;
    for (const auto& loan : screen->m_loans)
        lenders.insert(loan->IsBankLoan() ? 0u : loan->lender.number);
    EXPECT_EQ(lenders, (std::set<uint32_t>{0u, zeluna}));
    const CCountry* debtor = g_countries[brenmark];
    ASSERT_NE(debtor, nullptr);
    ASSERT_EQ(debtor->m_loans.size(), 1u);
    EXPECT_EQ(debtor->m_loans[0]->lender.number, me);

    // The alliances view holds a strip of every kind.
    screen->ShowInfoWindow(WINDOW_DIPLOMACY);
    auto* window = dynamic_cast<CDiplomacyWindow*>(screen->GetInfoWindow(WINDOW_DIPLOMACY));
    ASSERT_NE(window, nullptr);
    auto* panel = dynamic_cast<CAllianceStripPanel*>(window->countryPanel.get());
    ASSERT_NE(panel, nullptr);
    std::set<int32_t> strips;
    for (size_t i = 0; i < panel->GetLineCount(); ++i)
        if (const CAllianceStrip* strip = panel->GetStrip(i); strip && strip->kind)
            strips.insert(strip->kind);
    EXPECT_EQ(strips, (std::set<int32_t>{STRIP_DYNASTIC, STRIP_MILITARY, STRIP_VASSALAGE,
                                         STRIP_TEMPORARY_CB, STRIP_PERMANENT_CB, STRIP_WAR,
                                         STRIP_TRADE_REFUSAL}));
}

} // namespace
} // namespace screentest
