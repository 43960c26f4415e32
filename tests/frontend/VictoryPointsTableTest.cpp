// The victory-points table and the end screens: the rows, the sort, the
// eighth row, the tabs and their columns, the bars; the screens' OK button
// and Enter; the pictures of the table with tabs and in its deathmatch form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Banners.h"
#include "country/core/Country.h"
#include "engine/Config.h"
#include "engine/TextDatabase.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/VictoryScreen.h"
#include "frontend/widgets/VictoryPointsTable.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/RadioGroup.h"
#include "world/Scenario.h"

namespace {

// The categories of the victory points in their order.
struct Points {
    float economy = 0, peace = 0, battle = 0, diplomacy = 0, establishment = 0, discoveries = 0,
          mission = 0;
};

class VictoryPointsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_gameType = 0;
        m_keptConfig = std::move(g_config);
        g_config = std::make_unique<CConfig>();
        g_config->SetPlayerName("Edda");
    }
    void TearDown() override {
        ClearCountryTable();
        g_gameType = 0;
        g_config = std::move(m_keptConfig);
    }

    static CCountry& Add(int32_t number, const Points& p) {
        auto country = std::make_unique<CCountry>(static_cast<uint32_t>(number));
        country->m_baseVp.values = {p.economy,       p.peace,       p.battle, p.diplomacy,
                                    p.establishment, p.discoveries, p.mission};
        // Every point the game adds to a category adds to the victory points.
        country->m_vp = p.economy + p.peace + p.battle + p.diplomacy + p.establishment +
                        p.discoveries + p.mission;
        CCountry* added = country.get();
        EXPECT_TRUE(AddCountry(std::move(country)));
        return *added;
    }
    static Points Total(float economy) {
        Points p;
        p.economy = economy;
        return p;
    }
    static std::vector<int32_t> Rows(const CVictoryPointsTable& table, int32_t count) {
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < count; ++row)
            rows.push_back(table.GetRowCountry(row));
        return rows;
    }

    uitest::ScreenHarness screen;

private:
    std::unique_ptr<CConfig> m_keptConfig;
};

TEST_F(VictoryPointsTableTest, TheSevenBestAndThePlayerInTheEighthRow) {
    // Nine countries with totals 10 .. 90: the player (country 1, 10)
    // falls outside the seven best and takes the eighth row.
    for (int32_t n = 1; n <= 9; ++n)
        Add(n, Total(10.0f * static_cast<float>(n)));
    {
        CVictoryPointsTable table(1);
        EXPECT_EQ(table.GetTab(), CVictoryPointsTable::kTabTotal);
        EXPECT_EQ(Rows(table, 8), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 1}));
        EXPECT_FLOAT_EQ(table.GetRowScore(7), 10.0f);
        EXPECT_FALSE(table.PlayerAmongBest());
        EXPECT_TRUE(table.HasRowShield(7));
    }
    // Among the seven: no eighth row.
    CVictoryPointsTable table(5);
    EXPECT_TRUE(table.PlayerAmongBest());
    EXPECT_EQ(table.GetRowCountry(7), 0);
    EXPECT_FALSE(table.HasRowShield(7));
}

TEST_F(VictoryPointsTableTest, TheExchangeSortAndTheAbsentCountries) {
    // Equal scores keep the order the exchange sort leaves: 1 and 2 tie
    // at 2, and 3 (3) swapped into the first place pushes 1 behind 2.
    Add(1, Total(2));
    Add(2, Total(2));
    Add(3, Total(3));
    CVictoryPointsTable table(1);
    EXPECT_EQ(Rows(table, 3), (std::vector<int32_t>{3, 2, 1}));
    // Fewer than seven countries: the rows after them stay empty, no
    // country of another game shown at -2000.
    for (int32_t row = 3; row < 7; ++row) {
        EXPECT_FLOAT_EQ(table.GetRowScore(row), CVictoryPointsTable::kNoScore) << row;
        EXPECT_FALSE(table.HasRowShield(row)) << row;
    }
    // All of a column at 0 still divides by 1.
    ClearCountryTable();
    Add(1, Points{});
    Add(2, Points{});
    CVictoryPointsTable zeros(1);
    const CVictoryPointsTable::Bar bar = zeros.GetBar(0, 0);
    EXPECT_EQ(bar.maximum, 1);
    EXPECT_EQ(bar.percent, 0);
}

// The total is the victory points the winner was chosen by, which hold
// more than the categories (the scenario's starting points): the table
// ranks and shows them as the end notice does.
TEST_F(VictoryPointsTableTest, TheTotalIsTheVictoryPointsTheGameWasDecidedBy) {
    Add(1, Total(13)).m_vp = 23;
    Add(2, Total(-2)).m_vp = 7;
    Add(3, Total(20)).m_vp = 5;
    CVictoryPointsTable table(2);
    EXPECT_EQ(Rows(table, 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(table.GetRowScore(0), 23.0f);
    EXPECT_FLOAT_EQ(table.GetRowScore(1), 7.0f);
    EXPECT_EQ(table.GetBar(1, 0).value, 7);
}

TEST_F(VictoryPointsTableTest, TabsColumnsAndBars) {
    Points a;
    a.peace = 30;
    a.battle = 50;
    a.economy = 5;
    Points b;
    b.peace = 60;
    b.battle = 0;
    b.economy = 40;
    b.discoveries = 10;
    b.establishment = 2;
    Add(1, a);
    Add(2, b);
    CVictoryPointsTable table(1);
    ASSERT_NE(table.GetTabs(), nullptr);
    EXPECT_EQ(table.GetColumnCount(), 1);
    EXPECT_EQ(Rows(table, 2), (std::vector<int32_t>{2, 1}));

    // The military tab through its radio button.
    screen.SetTarget(table);
    table.Draw(0);
    CRadioButton* military = table.GetTabs()->Buttons()[0];
    const SpritePoint at = military->GetPosition();
    screen.Click(at.x + 10, at.y + 10);
    ASSERT_EQ(table.GetTab(), CVictoryPointsTable::kTabMilitary);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_EQ(table.GetHeading(0), "Peace");
    EXPECT_EQ(table.GetHeading(1), "Battles");
    // 1: 30 + 50 = 80 before 2: 60 + 0.
    EXPECT_EQ(Rows(table, 2), (std::vector<int32_t>{1, 2}));
    const CVictoryPointsTable::Bar peace = table.GetBar(1, 0);
    EXPECT_EQ(peace.maximum, 60);
    EXPECT_EQ(peace.value, 60);
    EXPECT_EQ(peace.percent, 100);
    EXPECT_EQ(peace.x, 284);
    EXPECT_EQ(peace.y, 154);
    const CVictoryPointsTable::Bar battle = table.GetBar(1, 1);
    EXPECT_EQ(battle.percent, 0);
    EXPECT_EQ(battle.x, 460);

    // The resource tab has three columns.
    table.Draw(0);
    CRadioButton* resource = table.GetTabs()->Buttons()[1];
    const SpritePoint r = resource->GetPosition();
    screen.Click(r.x + 10, r.y + 10);
    ASSERT_EQ(table.GetTab(), CVictoryPointsTable::kTabResource);
    EXPECT_EQ(table.GetColumnCount(), 3);
    EXPECT_FLOAT_EQ(table.GetRowScore(0), 52.0f);
    EXPECT_EQ(table.GetBar(0, 2).x, 532);
}

// The end screen's table outlives the game: a tab chosen after the
// countries are gone shows the shields the first tab showed, a major
// country's in its colours and a minor one's in silver.
TEST_F(VictoryPointsTableTest, TabsChosenAfterTheGameKeepTheShieldsOfTheFirst) {
    Add(1, Total(30)).m_major = 1;
    Add(2, Total(20));
    const std::string major = GetCountryShieldPath(1);
    const std::string minor = GetCountryShieldPath(2);
    ASSERT_EQ(major.find("silver"), std::string::npos);
    ASSERT_NE(minor.find("silver"), std::string::npos);
    CVictoryPointsTable table(1);
    EXPECT_EQ(table.GetRowShieldPath(0), major);
    EXPECT_EQ(table.GetRowShieldPath(1), minor);

    ClearCountryTable(); // the game has ended
    screen.SetTarget(table);
    for (size_t tab : {0u, 3u}) {
        table.Draw(0);
        const SpritePoint at = table.GetTabs()->Buttons()[tab]->GetPosition();
        screen.Click(at.x + 10, at.y + 10);
        ASSERT_EQ(table.GetTab(), static_cast<int32_t>(tab));
        EXPECT_EQ(table.GetRowShieldPath(0), major) << tab;
        EXPECT_EQ(table.GetRowShieldPath(1), minor) << tab;
    }
}

TEST_F(VictoryPointsTableTest, DeathmatchAndMissionGamesShowTheirTotalOnly) {
    for (const auto& [gameType, heading] : {std::pair{2, "Provinces"}, std::pair{3, "Missions"}}) {
        SCOPED_TRACE(gameType);
        ClearCountryTable();
        g_gameType = gameType;
        CCountry& first = Add(1, Total(500));
        CCountry& second = Add(2, Total(1));
        first.m_missionPercentage = 10.7f;
        second.m_missionPercentage = 90.2f;
        second.m_ownedProvinces.AddTail(100);
        CVictoryPointsTable table(1);
        EXPECT_EQ(table.GetTabs(), nullptr);
        EXPECT_EQ(table.GetColumnCount(), 1);
        EXPECT_EQ(table.GetHeading(0), heading);
        EXPECT_EQ(table.GetRowCountry(0), 2);
        EXPECT_FLOAT_EQ(table.GetRowScore(0), gameType == 2 ? 1.0f : 90.0f);
    }
}

TEST_F(VictoryPointsTableTest, EndScreensLeaveWithOkOrEnter) {
    Add(1, Total(40));
    for (const bool victory : {true, false}) {
        SCOPED_TRACE(victory);
        std::unique_ptr<CEndScreen> end;
        if (victory)
            end = std::make_unique<CVictoryScreen>("GFX\\interface\\frontend\\bg_winner.bmp");
        else
            end = std::make_unique<CDefeatScreen>("GFX\\interface\\frontend\\bg_loser.bmp");
        end->CreatePointsTable(1);
        EXPECT_EQ(end->GetState(), victory ? 7 : 8);
        EXPECT_EQ(end->GetNextState(), 0);
        // Before the first message the button lies off the screen.
        EXPECT_LT(end->OkButton().GetPosition().x, 0);
        screen.SetTarget([&end](COVEvent& event) { return end->HandleMessage(event); });
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(screen.Frame(), kScreenHandled);
        EXPECT_EQ(end->OkButton().GetPosition().x, 308);
        EXPECT_EQ(screen.Key(13), kScreenFinished);
    }
    // A click on OK finishes too.
    CVictoryScreen won("GFX\\interface\\frontend\\bg_winner.bmp");
    screen.SetTarget([&won](COVEvent& event) { return won.HandleMessage(event); });
    for (int i = 0; i < 5; ++i)
        screen.Frame();
    screen.Frame();
    EXPECT_EQ(screen.Press(320, 570), kScreenHandled);
    EXPECT_EQ(screen.Release(320, 570), kScreenFinished);
}

// The end of a network game: each row's line under the country's name
// says who played it. The player here by the settings' name, the other
// humans by the names they played under, the computer's countries as the
// computer's. Drawing the table leaves the session as it is: the game's
// end closes it (EndTheGame), not the table.
TEST_F(VictoryPointsTableTest, TheHumansOfANetworkGameAreNamedInTheirRows) {
    Add(1, Total(30));
    Add(2, Total(20));
    Add(3, Total(10));
    Add(4, Total(5));
    const auto keptControllers = g_countryController;
    g_countryController.fill(0);
    const struct {
        const char* name;
        int32_t country;
        uint32_t controller;
    } slots[] = {{"Ann", 2, 1}, {"Bob", 3, 2}, {"Cleo", 4, 2}};
    for (const auto& slot : slots)
        g_countryController[static_cast<size_t>(slot.country)] = slot.controller;
    const std::string computer = g_textDatabase.GetText("AICONTROLL");
    EXPECT_NE(computer, "UNKNOWN STRING WANTED");
    platform::net::LoopbackHub hub;
    platform::net::NetConfig config;
    config.port = 0;
    for (const bool victory : {true, false}) {
        SCOPED_TRACE(victory);
        CNetSession session(hub.CreateNetwork(config));
        g_netSession = &session;
        ASSERT_TRUE(session.HostSession("Ann"));
        session.m_slotCount = 3;
        for (uint32_t i = 0; i < 3; ++i) {
            NetSlot& slot = session.GetSlot(i);
            slot.name = slots[i].name;
            slot.country = slots[i].country;
            slot.present = 1;
        }
        std::unique_ptr<CEndScreen> end;
        if (victory)
            end = std::make_unique<CVictoryScreen>("GFX\\interface\\frontend\\bg_winner.bmp");
        else
            end = std::make_unique<CDefeatScreen>("GFX\\interface\\frontend\\bg_loser.bmp");
        end->CreatePointsTable(2);
        g_netSession = nullptr;
        const CVictoryPointsTable* table = end->GetPointsTable();
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(session.IsActive());
        const struct {
            int32_t country;
            std::string player;
        } rows[] = {{1, computer}, {2, "Edda"}, {3, "Bob"}, {4, "Cleo"}};
        for (int32_t row = 0; row < 4; ++row) {
            EXPECT_EQ(table->GetRowCountry(row), rows[row].country) << row;
            EXPECT_EQ(table->GetRowPlayer(row), rows[row].player) << row;
        }
        EXPECT_EQ(table->GetRowPlayer(4), "");
    }
    g_countryController = keptControllers;
}

TEST_F(VictoryPointsTableTest, Pictures) {
    const Points points[] = {
        {120, 40, 60, 30, 10, 20, 15}, {80, 90, 10, 5, 0, 40, 0}, {60, 10, 5, 70, 30, 0, 25}};
    for (int32_t n = 1; n <= 3; ++n)
        Add(n, points[n - 1]);
    for (int32_t gameType : {0, 2}) {
        SCOPED_TRACE(gameType);
        g_gameType = gameType;
        CVictoryScreen won("GFX\\interface\\frontend\\bg_winner.bmp");
        won.CreatePointsTable(1);
        screen.SetTarget([&won](COVEvent& event) { return won.HandleMessage(event); });
        screen.Frame();
        won.Update(0);
        screen.CheckGolden(gameType == 0 ? "points_table_tabs" : "points_table_deathmatch", 0, 0,
                           800, 600);
    }
}

} // namespace
