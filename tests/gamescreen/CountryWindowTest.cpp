// The country window over the demo scenario with the real main screen: the
// arrows stepping in a circle over the countries whose capital the player
// knows, the ratings against the best of all countries, the rollover rows,
// the religion picture opening the religion window, and the screen's hook
// that shows a chosen country.
#include <algorithm>
#include <string>
#include <vector>

#include "country/core/CountryReligion.h"
#include "country/core/CountryTags.h"
#include "data/CountryNumbers.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Button.h"
#include "windows/economy/CountryWindow.h"

namespace screentest {
namespace {

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

class CountryWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CCountryWindow*>(screen->GetInfoWindow(WINDOW_COUNTRY));
        ASSERT_NE(window, nullptr);
        for (CCountry* country : g_countries)
            if (country && IsOrdinaryCountry(country->GetNumber()) && country->m_capital > 0) {
                known.push_back(country);
                GetProvince(country->m_capital)->discoveredBy[m_player] = 1;
            }
        ASSERT_GE(known.size(), 3u);
    }

    void Open() {
        screen->ShowInfoWindow(WINDOW_COUNTRY);
        ASSERT_EQ(screen->activeWindow, WINDOW_COUNTRY);
    }

    void ClickMiddle(CSprite& sprite) {
        harness.Click(sprite.x + sprite.GetWidth() / 2, sprite.y + sprite.GetHeight() / 2);
    }

    CCountryWindow* window = nullptr;
    // The ordinary countries with a capital, by number.
    std::vector<CCountry*> known;
};

TEST_F(CountryWindowTest, TheArrowsStepInACircleOverTheKnownCountries) {
    Open();
    EXPECT_EQ(window->shownCountry, screen);
    // Past the highest number to the lowest, and back.
    window->ShowCountry(known.back());
    EXPECT_EQ(window->StepFrom(1), known.front());
    window->ShowCountry(known.front());
    EXPECT_EQ(window->StepFrom(-1), known.back());
    // A country whose capital the player has not found is passed over.
    CProvince* hidden = GetProvince(known[1]->m_capital);
    hidden->discoveredBy[m_player] = 0;
    EXPECT_EQ(window->StepFrom(1), known[2]);
    window->ShowCountry(known[2]);
    EXPECT_EQ(window->StepFrom(-1), known[0]);
    hidden->discoveredBy[m_player] = 1;
    // The arrow buttons step as StepFrom says.
    window->ShowCountry(known[0]);
    ClickMiddle(*window->nextButton);
    EXPECT_EQ(window->shownCountry, known[1]);
    ClickMiddle(*window->previousButton);
    EXPECT_EQ(window->shownCountry, known[0]);
}

TEST_F(CountryWindowTest, WithNoOtherCountryKnownTheShownOneStays) {
    Open();
    for (CCountry* country : known)
        if (country != screen)
            GetProvince(country->m_capital)->discoveredBy[m_player] = 0;
    EXPECT_EQ(window->StepFrom(1), screen);
    EXPECT_EQ(window->StepFrom(-1), screen);
    // A shown country the player does not know itself (no capital): none.
    const int32_t capital = screen->m_capital;
    GetProvince(capital)->discoveredBy[m_player] = 0;
    EXPECT_EQ(window->StepFrom(1), nullptr);
    ClickMiddle(*window->nextButton);
    EXPECT_EQ(window->shownCountry, screen);
    GetProvince(capital)->discoveredBy[m_player] = 1;
}

TEST_F(CountryWindowTest, RatingsCountAgainstTheBestOfAllCountries) {
    struct Case {
        const char* name;
        int32_t stability;
        float own, best; // own figure and the best other's (all five alike)
        int32_t stabilityDots, figureDots;
    };
    const Case cases[] = {
        {"the best", 3, 40.0f, 20.0f, 5, 5},
        {"equal to the best", 0, 20.0f, 20.0f, 3, 5},
        {"everyone at zero", -3, 0.0f, 0.0f, 1, 1},
        {"a fifth of the best", 1, 4.0f, 20.0f, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CCountry* country : g_countries)
            if (country)
                country->m_strengthRatings.fill(country == screen ? c.own : c.best);
        screen->SetStability(c.stability);
        Open();
        EXPECT_EQ(window->lastRatings[0], c.stabilityDots);
        for (size_t i = 1; i < 6; ++i)
            EXPECT_EQ(window->lastRatings[i], c.figureDots) << i;
        // The rollover rows name the country and the word of its dots.
        const std::string name = GetCountryDisplayName(m_player);
        const char* info = window->GetRolloverInfo(window->x + 100, window->y + 233);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::string(info),
                  FormatDataText(Text("COWROLL0"),
                                 {name, Text(CCountryWindow::RatingWordKey(c.stabilityDots))}));
        info = window->GetRolloverInfo(window->x + 100, window->y + 310);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::string(info),
                  FormatDataText(Text("COWROLL5"),
                                 {name, Text(CCountryWindow::RatingWordKey(c.figureDots))}));
    }
}

TEST_F(CountryWindowTest, TheRankCountsTheCountriesAhead) {
    g_gameType = 0;
    for (CCountry* country : g_countries)
        if (country)
            country->m_vp = 10.0f;
    EXPECT_EQ(CCountryWindow::RankOf(*screen), 1) << "ties do not count";
    known[0]->m_vp = 11.0f;
    known[1]->m_vp = 12.0f;
    screen->m_vp = 5.0f;
    const int32_t ahead =
        static_cast<int32_t>(std::count_if(g_countries.begin(), g_countries.end(),
                                           [](CCountry* c) { return c && c != g_mainScreen; }));
    EXPECT_EQ(CCountryWindow::RankOf(*screen), 1 + ahead);
    Open();
    const std::string rank = std::to_string(1 + ahead);
    EXPECT_EQ(window->rankText, "#" + rank);
    EXPECT_EQ(window->rankSmall, window->rankText.size() >= 4);
    // Game type 2 ranks by provinces owned.
    g_gameType = 2;
    EXPECT_GE(CCountryWindow::RankOf(*screen), 1);
    g_gameType = 0;
}

TEST_F(CountryWindowTest, TheReligionPictureOpensTheReligionWindow) {
    Open();
    const int32_t px = window->religionPicture->x + 2;
    const int32_t py = window->religionPicture->y + 2;
    const char* info = window->GetRolloverInfo(px, py);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info), GetReligionDisplayName(screen->m_religion.stateReligion));
    harness.Click(px, py);
    EXPECT_EQ(screen->activeWindow, 25);
}

TEST_F(CountryWindowTest, TheScreensHookShowsTheChosenCountry) {
    Open();
    ASSERT_NE(g_mainScreenHooks.showCountry, nullptr);
    g_mainScreenHooks.showCountry(static_cast<int32_t>(known[1]->GetNumber()));
    EXPECT_EQ(window->shownCountry, known[1]);
    // Numbers that name no country change nothing.
    for (int32_t number : {-1, 0, 99, 1000})
        g_mainScreenHooks.showCountry(number);
    EXPECT_EQ(window->shownCountry, known[1]);
    EXPECT_EQ(std::string(screen->caption1), GetCountryDisplayName(known[1]->GetNumber()));
    // Show returns to the player's country.
    screen->RefreshInfoWindow();
    EXPECT_EQ(window->shownCountry, screen);
}

TEST_F(CountryWindowTest, ItLooksRight) {
    for (CCountry* country : g_countries)
        if (country)
            country->m_strengthRatings.fill(10.0f);
    screen->m_strengthRatings = {10.0f, 6.0f, 2.0f, 8.0f, 4.0f};
    screen->SetStability(1);
    harness.Fill(0);
    Open();
    screen->DrawScreen(0);
    harness.CheckGolden("country_window", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
