// The centre-of-trade window and the merchant placement popup over the demo
// scenario with the real main screen: which centre shows, the shields by
// level, the player's merchants, the send button and its first reason, the
// automatic option, map clicks, the trade lines, the map mode kept balanced
// and the popup's confirmation.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/economy/TradeCentreWindow.h"
#include "windows/province/MerchantPopup.h"
#include "world/CentreOfTrade.h"

namespace screentest {
namespace {

// This id goes to GetInfoWindow and ShowInfoWindow, and activeWindow is compared with it. The map
// mode the tests expect while the window is open is also 4, but that is a separate number.
constexpr int32_t kTradeWindow = 4;
constexpr int32_t kPopup = 15;

// The fixture borrows the screen's two windows, gives the player means to send merchants and puts
// a second centre in the world. A typical case prepares a centre, selects a province, calls Open
// and then reads the window's fields, its rollovers or the messages picked out by Sent.
class TradeCentreWindowTest : public MainScreenTest {
public:
    // The base class has to run first, because it provides the screen and the world used below.
    // The pointers are asserted before use, so a changed window id or scenario stops the case here
    // instead of crashing it later.
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CTradeCentreWindow*>(screen->GetInfoWindow(kTradeWindow));
        popup = dynamic_cast<CMerchantPopup*>(screen->GetInfoWindow(kPopup));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(popup, nullptr);
        // The province's own pointer is borrowed. Tests compare other provinces with it to tell
        // "the same centre" from "another centre", and use it to put the capital back after
        // clearing its link.
        capitalCentre = GetProvince(kCapital)->centreOfTrade;
        ASSERT_NE(capitalCentre, nullptr) << "the demo's capital trades with a centre";
        // A player who may send merchants unless a case says otherwise.
        screen->m_technology.trade.level = 3;
        screen->m_merchants = 3.0f;
        screen->m_treasury = 5000.0f;
        // A second centre seated in the foreign province beside the capital.
        otherCentre = CCotCalc::NewCentreOfTrade(kForeign);
        // The original link is saved before the next line overwrites it. From then on the province
        // points into an object the fixture owns, so the link must be restored before the fixture
        // is destroyed.
        m_foreignCentre = GetProvince(kForeign)->centreOfTrade;
        GetProvince(kForeign)->centreOfTrade = otherCentre.get();
        GetProvince(kForeign)->discoveredBy[m_player] = 1;
    }

    // The link goes back before the base class tears down. Otherwise the province would still
    // point at otherCentre when that object is destroyed along with the fixture.
    void TearDown() override {
        GiveBackForeignCentre();
        MainScreenTest::TearDown();
    }

    // The foreign province trades with its own centre again.
    void GiveBackForeignCentre() { GetProvince(kForeign)->centreOfTrade = m_foreignCentre; }

    // A country's entry in the centre.
    CCotMerchant& Place(CCentreOfTrade& centre, int32_t country, float level, float value = 0) {
        auto entry = std::make_unique<CCotMerchant>();
        entry->country = country;
        entry->level = level;
        entry->value = value;
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // returned reference relies on the centre keeping this very object, and it must not be
        // used after the entry is removed.
        CCotMerchant* kept = entry.get();
        centre.SetMerchant(std::move(entry));
        return *kept;
    }
    // Entries are removed by number from 0 to 98, whether or not one exists, so a test can count
    // on just the merchants it places itself. A higher number would be left standing.
    void ClearMerchants(CCentreOfTrade& centre) {
        for (int32_t n = 0; n < 99; ++n)
            centre.RemoveMerchant(n);
    }

    // A land province on screen whose centre is another than the
    // capital's, or 0.
    int32_t OtherCentreProvince() const {
        // Takes the first province that passes every filter, so the result depends on id order and
        // on where the map currently stands. The position must be clickable, because callers send
        // real mouse input to it.
        for (int32_t id = 1; id <= 1472; ++id) {
            const CProvince* p = GetProvince(id);
            if (!p || !p->centreOfTrade || p->centreOfTrade == capitalCentre)
                continue;
            const MapPoint at = ProvinceOnScreen(id);
            // The limits are strict: x from 241 to 999 and y from 41 to 699 pass. A point inside
            // them can still lie under a panel, which would take the click, hence the extra
            // interface check.
            if (at.x > 240 && at.x < 1000 && at.y > 40 && at.y < 700 &&
                !screen->IsPointOnInterface(at.x, at.y)) {
                // The point is converted back to the map and looked up again. A province's screen
                // point may fall on a neighbour, and a click there would then select the wrong
                // province.
                const MapPoint world = ScreenToWorld(at.x, at.y);
                if (ProvinceAtMapPoint(world.x, world.y) == id)
                    return id;
            }
        }
        // Zero stands for "none found", so each caller asserts on it before using the id.
        return 0;
    }

    // Works only for a window that stays open, because it asserts that the id is active. A case
    // where the window closes itself calls ShowInfoWindow directly. The frame afterwards lets the
    // controls settle before a test reads or clicks them.
    void Open(int32_t id = kTradeWindow) {
        screen->ShowInfoWindow(id);
        ASSERT_EQ(screen->activeWindow, id);
        harness.Frame();
    }

    // Gathers the posted and the sent messages of one type since recording began, not since the
    // last call. Tests that send repeatedly therefore take the size first and compare with it
    // afterwards.
    std::vector<COVEventData> Sent(uint32_t type) {
        m_kept.clear();
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                if (message.type == type)
                    m_kept.push_back(message.bytes);
        // The event data is built from pointers into m_kept, which is why the bytes are stored in
        // the fixture and not in a local. The next call clears them, so read one result before
        // asking for another.
        std::vector<COVEventData> out;
        for (const std::vector<uint8_t>& bytes : m_kept)
            out.emplace_back(bytes.data(), bytes.size());
        return out;
    }

    static std::string Text(const char* key) { return g_textDatabase.GetText(key); }
    // Uses integer halves: a button at x 100 with a width of 41 gives 120. The position is only
    // right once the window has placed its buttons.
    static void Centre(CTextButton& button, int32_t& x, int32_t& y) {
        x = button.x + button.GetWidth() / 2;
        y = button.y + button.GetHeight() / 2;
    }

    // Both window pointers belong to the screen and are looked up afresh for each test, so nothing
    // here deletes them.
    CTradeCentreWindow* window = nullptr;
    CMerchantPopup* popup = nullptr;
    CCentreOfTrade* capitalCentre = nullptr;
    // Owns the second centre while the foreign province refers to it by raw pointer. It is not
    // entered in the calculator's own collection of centres, which matters to the month test.
    std::unique_ptr<CCentreOfTrade> otherCentre;

private:
    // The link that province had before SetUp changed it. It may be null if the province traded
    // with no centre.
    CCentreOfTrade* m_foreignCentre = nullptr;
    // Backing bytes for the event data returned by Sent, replaced at each call.
    std::vector<std::vector<uint8_t>> m_kept;
};

// ---------------------------------------------------------------------------
// Which centre

TEST_F(TradeCentreWindowTest, ShowTakesTheSelectionsCentreOrTheCapitalsOrCloses) {
    const int32_t other = OtherCentreProvince();
    ASSERT_NE(other, 0);
    SelectProvince(other);
    Open();
    // The window stores the province where the centre is seated, which need not be the province
    // that was selected. Comparing with the selected id directly would fail for provinces that
    // merely trade there.
    EXPECT_EQ(window->centreProvince, GetProvince(other)->centreOfTrade->GetProvinceId());
    EXPECT_EQ(g_mapMode, 4);
    EXPECT_STREQ(screen->caption2, Text("HEAD_COT").c_str());

    // A selection without a centre: the capital's.
    screen->ShowInfoWindow(0);
    EXPECT_EQ(g_mapMode, 1);
    // The selection is set directly to a sea zone, which has no centre of its own, so the window
    // has to fall back to the capital.
    g_selectedProvince = kFleetSeaZone;
    Open();
    EXPECT_EQ(window->centreProvince, capitalCentre->GetProvinceId());

    // Neither: the window closes and the map comes back.
    screen->ShowInfoWindow(0);
    // The depth is taken while the window is closed. If opening saved a map mode and the early
    // close did not give it back, the later comparison would show one entry too many.
    const size_t depth = screen->GetMapModeDepth();
    // The sea zone is still selected, so removing the capital's link takes away the last
    // candidate.
    GetProvince(kCapital)->centreOfTrade = nullptr;
    screen->ShowInfoWindow(kTradeWindow);
    EXPECT_EQ(screen->activeWindow, 0);
    EXPECT_EQ(g_mapMode, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), depth);
    // Put back by hand, because TearDown restores the foreign province's link and not this one.
    GetProvince(kCapital)->centreOfTrade = capitalCentre;
}

// Covers the switch made by a click while the window is already open, as opposed to the choice
// made when it is shown. The window must follow the clicked province's centre and ignore a click
// that leads to none.
TEST_F(TradeCentreWindowTest, AMapClickSwitchesToAnotherCentreAndAnywhereElseIsLeft) {
    const int32_t other = OtherCentreProvince();
    ASSERT_NE(other, 0);
    SelectProvince(kCapital);
    Open();
    const MapPoint at = ProvinceOnScreen(other);
    // Selecting and opening may have made sounds of their own. Clearing here lets the check below
    // demand exactly one sound, number 0, for the click.
    harness.ClearSounds();
    harness.Click(at.x, at.y);
    EXPECT_EQ(window->centreProvince, GetProvince(other)->centreOfTrade->GetProvinceId());
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{0});
    // The sea trades with no centre: nothing changes.
    const int32_t shown = window->centreProvince;
    const MapPoint sea = ProvinceOnScreen(kFleetSeaZone);
    harness.Click(sea.x, sea.y);
    EXPECT_EQ(window->centreProvince, shown);
}

// ---------------------------------------------------------------------------
// What it shows

TEST_F(TradeCentreWindowTest, ShieldsStandByLevelAndSqueezeFromSix) {
    // Pairs of shield count and step in pixels. The squeeze keeps a row about equally wide: five
    // shields span 4 * 20 = 80, six span 5 * 15 = 75, seven span 6 * 13 = 78 and twenty span 19 *
    // 4 = 76.
    const std::pair<int32_t, int32_t> spacing[] = {{0, 20}, {1, 20}, {5, 20},
                                                   {6, 15}, {7, 13}, {20, 4}};
    for (const auto& [count, room] : spacing)
        EXPECT_EQ(CTradeCentreWindow::ShieldSpacing(count), room) << count;

    // Merchants already in the scenario would add shields and shift the expected positions, so the
    // centre starts empty.
    ClearMerchants(*capitalCentre);
    // Six countries at level 2, five at level 3, one holding the monopoly.
    for (int32_t n = 10; n < 16; ++n)
        Place(*capitalCentre, n, 2.5f);
    for (int32_t n = 20; n < 25; ++n)
        Place(*capitalCentre, n, 3.0f);
    // A level of 6 puts the country in the monopoly place, apart from the rows for the lower
    // levels.
    Place(*capitalCentre, 30, 6.0f);
    SelectProvince(kCapital);
    // The picture is blanked before the window opens, so the stored image is compared with what
    // this case draws and not with earlier content.
    harness.Fill(0);
    Open();
    // Six shields at level 2, five at level 3 and one monopoly make 12. The assertion also guards
    // the fixed index and back() used on the hits below.
    ASSERT_EQ(window->hits.size(), 12u);
    screen->DrawScreen(0);
    harness.CheckGolden("trade_centre_squeezed_shields", 60, 103 + 40, 224, 103 + 300);
    // Collects the left edges of the hits whose top matches exactly, relative to the window. The
    // expected numbers thus hold wherever the window stands, but a row moved by one pixel gives an
    // empty list.
    auto row = [this](int32_t top) {
        std::vector<int32_t> lefts;
        for (const auto& hit : window->hits)
            if (hit.top == window->y + top)
                lefts.push_back(hit.left - window->x);
        return lefts;
    };
    // Six shields use the step of 15: 82, then 97 and so on up to 82 + 5 * 15 = 157. The 2.5
    // levels stand in the row for level 2.
    EXPECT_EQ(row(228), (std::vector<int32_t>{82, 97, 112, 127, 142, 157}));
    // Five shields still have the full step of 20, ending at 82 + 4 * 20 = 162.
    EXPECT_EQ(row(186), (std::vector<int32_t>{82, 102, 122, 142, 162}));
    EXPECT_EQ(row(53), (std::vector<int32_t>{160}));

    // The shield's rollovers: the country's level and income, the
    // monopoly.
    const auto& fifth = window->hits[4];
    // The value is changed after the window was filled, so the rollover has to read it live.
    // Fractions are cut off: level 2.5 is told as 2 and income 7.5 as 7.
    capitalCentre->GetMerchant(fifth.country)->value = 7.5f;
    EXPECT_EQ(std::string(window->GetRolloverInfo(fifth.right - 2, fifth.top + 2)),
              FormatDataText(Text("COTIWSHIELD_D"),
                             {GetCountryDisplayName(static_cast<uint32_t>(fifth.country)), 2, 7}));
    // The monopoly's hit is the last in the list, which is what back() depends on.
    const auto& monopoly = window->hits.back();
    EXPECT_EQ(std::string(window->GetRolloverInfo(monopoly.left + 2, monopoly.top + 2)),
              Text("COTIWMONOPOLYD"));
    // On the edge is outside.
    EXPECT_EQ(window->GetRolloverInfo(monopoly.left, monopoly.top + 2), nullptr);
}

// Each round rebuilds the player's entry and reopens the window, then compares the icon count and
// the share. The three rows cover a missing entry, a normal one and the limits.
TEST_F(TradeCentreWindowTest, ThePlayersMerchantsIncomeAndShare) {
    struct Case {
        float level;
        float income;
        float centreValue;
        int32_t icons;
        float share;
    };
    // The second row shows the order of the arithmetic: 25.9 is cut to 25 first and then divided
    // by 100, giving 25 percent and not 25.9. The third has a centre value of 0, where the share
    // must be 0 and not the result of a division.
    const Case cases[] = {
        {0.0f, 0.0f, 100.0f, 0, 0.0f},   // no entry at all
        {2.0f, 25.9f, 100.0f, 2, 25.0f}, // the income truncated
        {8.0f, 10.0f, 0.0f, 6, 0.0f},    // six icons at most; no value, no share
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ClearMerchants(*capitalCentre);
        // Level 0 means that no entry is placed at all, so the window has to cope with a country
        // missing from the centre.
        if (c.level > 0.0f)
            Place(*capitalCentre, static_cast<int32_t>(m_player), c.level, c.income);
        capitalCentre->value = c.centreValue;
        SelectProvince(kCapital);
        // The window may still be open from the round before. Closing it first makes Open fill it
        // from the changed centre.
        screen->ShowInfoWindow(0);
        Open();
        EXPECT_EQ(window->merchantIcons, c.icons);
        EXPECT_FLOAT_EQ(window->playerShare, c.share);
    }
}

TEST_F(TradeCentreWindowTest, TradeLinesAreTheTwentyBestProvinces) {
    // Sixty provinces trade with the capital's centre.
    std::vector<int32_t> moved;
    // Sixty provinces are far more than the list can hold, so the limit of twenty is really
    // reached. Sea zones and provinces already trading here are passed over, since they would not
    // add to the centre.
    for (int32_t id = 1; id <= 1472 && moved.size() < 60; ++id) {
        CProvince* p = GetProvince(id);
        if (p && !p->IsSea() && p->centreOfTrade != capitalCentre) {
            moved.push_back(id);
            p->centreOfTrade = capitalCentre;
        }
    }
    SelectProvince(kCapital);
    Open();
    const std::string lines = window->TradeLines();
    int32_t count = 0;
    // Starts above any expected value, so the first line passes the order check.
    int32_t last = 1 << 30;
    // Steps from one newline to the next, so a line counts only if it ends with one. std::stoi
    // reads the number at the start of the line and stops at the first character that is not part
    // of it.
    for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
        const int32_t value = std::stoi(lines.substr(at));
        // Equal neighbours are allowed: the order must never rise, but it need not fall strictly.
        EXPECT_LE(value, last) << lines;
        last = value;
        ++count;
    }
    EXPECT_EQ(count, 20);
    // The band over the figures gives the list.
    EXPECT_EQ(std::string(window->GetRolloverDescription(window->x + 180, window->y + 10)), lines);

    // A centre nobody trades with: an empty list.
    for (int32_t id = 1; id <= 1472; ++id)
        if (GetProvince(id)->centreOfTrade == capitalCentre)
            GetProvince(id)->centreOfTrade = nullptr;
    EXPECT_EQ(window->TradeLines(), "");
    GetProvince(kCapital)->centreOfTrade = capitalCentre;
}

// ---------------------------------------------------------------------------
// Sending

TEST_F(TradeCentreWindowTest, SendIsGreyedExactlyWhenTheRuleRefusesAndSaysWhyFirst) {
    // Each case alters one copy of the rules' input and names the text that must come first. The
    // function is a plain pointer, so the lambdas in the table cannot capture anything and get the
    // player as an argument.
    struct Case {
        const char* what;
        void (*setUp)(CCountry& player);
        const char* key; // the first line's key, null for the enabled text
    };
    // Half a merchant is refused like none, so a whole one is needed. The last case breaks two
    // conditions at once to fix which reason is shown first.
    const Case cases[] = {
        {"allowed", [](CCountry&) {}, nullptr},
        {"no trade technology", [](CCountry& p) { p.m_technology.trade.level = 0; },
         "COTIWSENDERR4_I"},
        {"no merchant", [](CCountry& p) { p.m_merchants = 0.5f; }, "COTIWSENDERR1_I"},
        {"no money", [](CCountry& p) { p.m_treasury = 0.0f; }, "COTIWSENDERR3_I"},
        {"no money and no merchant: merchants first",
         [](CCountry& p) {
             p.m_treasury = 0.0f;
             p.m_merchants = 0.0f;
         },
         "COTIWSENDERR1_I"},
    };
    // The screen is itself the player's country, so a case's changes would carry over. All three
    // values are set again before setUp alters them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->m_technology.trade.level = 3;
        screen->m_merchants = 3.0f;
        screen->m_treasury = 5000.0f;
        c.setUp(*screen);
        SelectProvince(kCapital);
        screen->ShowInfoWindow(0);
        Open();
        // The expected button state comes from the screen's own rule and not from the table, so
        // the button and the rule cannot drift apart unnoticed.
        const bool allowed = screen->CanSendMerchant(window->centreProvince);
        EXPECT_EQ(window->sendButton->disabled != 0, !allowed);
        int32_t x = 0, y = 0;
        Centre(*window->sendButton, x, y);
        // A missing rollover becomes an empty text, because building a std::string from null is
        // undefined. The comparison then fails with a readable message.
        const std::string first =
            window->GetRolloverInfo(x, y) ? window->GetRolloverInfo(x, y) : "";
        if (!c.key) {
            ASSERT_TRUE(allowed);
            EXPECT_EQ(first, FormatDataText(Text("COTIWSENDOK_I"),
                                            {GetProvince(window->centreProvince)->displayName,
                                             screen->GetMerchantCost(window->centreProvince)}));
            // Recorded messages add up over the cases, so the click is judged by the difference
            // and not by the total.
            const size_t before = Sent(EVT_SEND_MERCHANT).size();
            harness.Click(x, y);
            const auto sent = Sent(EVT_SEND_MERCHANT);
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back().Get(COVMerchantEvent::kCentre),
                      static_cast<uint32_t>(window->centreProvince));
        } else {
            const std::string expected = Text(c.key);
            // Just the first 12 characters are compared. The expected text is filled with 0, so a
            // number further on may differ, and other text may follow.
            EXPECT_EQ(first.substr(0, 12), FormatDataText(expected, {0}).substr(0, 12)) << first;
            const size_t before = Sent(EVT_SEND_MERCHANT).size();
            harness.Click(x, y);
            EXPECT_EQ(Sent(EVT_SEND_MERCHANT).size(), before);
        }
    }
}

// The button and the screen's flag must agree in both directions: a click changes the flag, and
// opening the window takes the button's state from it.
TEST_F(TradeCentreWindowTest, TheAutomaticOptionIsTheScreensFlagAndBackCloses) {
    SelectProvince(kCapital);
    screen->merchant = 0;
    Open();
    EXPECT_FALSE(window->automaticButton->IsPressed());
    // The extra frame and drawing come before the button's position is read, so the click uses the
    // place where it finally stands.
    harness.Frame();
    screen->DrawScreen(0);
    const int32_t x = window->automaticButton->x + window->automaticButton->GetWidth() / 2;
    const int32_t y = window->automaticButton->y + window->automaticButton->GetHeight() / 2;
    harness.Click(x, y);
    EXPECT_EQ(screen->merchant, 1);
    EXPECT_TRUE(window->automaticButton->IsPressed());
    harness.Frame();
    EXPECT_TRUE(window->automaticButton->IsPressed()) << "it keeps its state";
    harness.Click(x, y);
    EXPECT_EQ(screen->merchant, 0);

    // Opened with the flag set it shows it.
    screen->merchant = 1;
    screen->ShowInfoWindow(0);
    Open();
    EXPECT_TRUE(window->automaticButton->IsPressed());
    // Key 14 closes the window, and map mode 1 must be back afterwards.
    harness.Key(14);
    EXPECT_EQ(screen->activeWindow, 0);
    EXPECT_EQ(g_mapMode, 1);
}

// The button's choice is the one the screen acts on at the month's turn.
TEST_F(TradeCentreWindowTest, TheAutomaticButtonSendsMerchantsAtTheMonthsTurn) {
    ASSERT_NE(g_cotCalc.FindSeatedIn(kOwnProvince), nullptr) << "the demo's own centre";
    // The month's trade walks the centres the calculator holds, as every
    // centre of the game is: the fixture's second centre is not one of them.
    GiveBackForeignCentre();
    screen->m_treasury = 100000.0f;
    // The first month event runs with the option off and gives the baseline: merchants sent later
    // can then only be due to the button.
    screen->merchant = 0;
    COVSimpleEvent month(EVT_TIMER_MONTH, ObjectId());
    harness.Send(month);
    ASSERT_TRUE(Sent(EVT_SEND_MERCHANT).empty()) << "the option starts off";

    SelectProvince(kCapital);
    Open();
    screen->DrawScreen(0);
    harness.Click(window->automaticButton->x + window->automaticButton->GetWidth() / 2,
                  window->automaticButton->y + window->automaticButton->GetHeight() / 2);
    ASSERT_TRUE(window->automaticButton->IsPressed());
    // The first month event may have changed merchants and money. Both are set again so that a
    // lack of either cannot be the reason for sending nothing.
    screen->m_merchants = 3.0f;
    screen->m_treasury = 100000.0f;
    harness.Send(month);
    // The number of merchants sent is left open, because it depends on the centres and costs. One
    // message is enough to show that the option took effect.
    EXPECT_FALSE(Sent(EVT_SEND_MERCHANT).empty());
}

TEST_F(TradeCentreWindowTest, ProvincesThatAreNoneChangeNothing) {
    SelectProvince(kCapital);
    Open();
    const int32_t shown = window->centreProvince;
    // Covers a negative id, zero, the first id past 1472, a very large id and a real province that
    // has no centre. Each must be refused before anything shown is replaced.
    for (int32_t bad : {-1, 0, 1473, 1 << 30, kFleetSeaZone})
        EXPECT_FALSE(window->ShowCentreOfTrade(bad)) << bad;
    EXPECT_EQ(window->centreProvince, shown);
    // A window left without a centre answers nothing and draws.
    window->centreProvince = 0;
    EXPECT_EQ(window->GetRolloverInfo(window->x + 50, window->y + 20), nullptr);
    EXPECT_EQ(window->GetRolloverDescription(window->x + 50, window->y + 20), nullptr);
    EXPECT_EQ(window->TradeLines(), "");
    COVSimpleEvent refresh(EVT_REFRESHWINDOWS, ObjectId());
    harness.Send(refresh);
    screen->DrawScreen(0);
}

TEST_F(TradeCentreWindowTest, TheWindowLooksRight) {
    ClearMerchants(*capitalCentre);
    // The levels run 1, 2, 3, 4, 5, 1, 2 for countries 10 to 16, so one picture shows the lower
    // rows with one or two shields each.
    for (int32_t n = 10; n < 17; ++n)
        Place(*capitalCentre, n, 1.0f + static_cast<float>(n % 5));
    Place(*capitalCentre, static_cast<int32_t>(m_player), 3.0f, 12.0f);
    capitalCentre->value = 140.0f;
    SelectProvince(kCapital);
    harness.Fill(0);
    Open();
    screen->DrawScreen(0);
    harness.CheckGolden("trade_centre_window", 0, 103, 224, 447);
}

// ---------------------------------------------------------------------------
// The merchant placement popup

TEST_F(TradeCentreWindowTest, ThePopupLooksRight) {
    // A fixed set of entries makes the picture repeatable: three countries at level 2 and the
    // player with 4 of the centre's 90.
    ClearMerchants(*capitalCentre);
    for (int32_t n = 10; n < 13; ++n)
        Place(*capitalCentre, n, 2.0f);
    Place(*capitalCentre, static_cast<int32_t>(m_player), 1.0f, 4.0f);
    capitalCentre->value = 90.0f;
    SelectProvince(kCapital);
    harness.Fill(0);
    Open(kPopup);
    screen->DrawScreen(0);
    harness.CheckGolden("merchant_popup", 0, 103, 224, 447);
}

TEST_F(TradeCentreWindowTest, ThePopupKeepsTheMapModeStackBalanced) {
    SelectProvince(kCapital);
    // Taken before opening, this depth is the reference for the whole case: one more while the
    // popup is open, and the same again once it has closed.
    const size_t depth = screen->GetMapModeDepth();
    Open(kPopup);
    EXPECT_EQ(g_mapMode, 4);
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1) << "one map mode saved";
    // Refreshes fill it again without touching the stack.
    for (int i = 0; i < 3; ++i) {
        COVSimpleEvent refresh(EVT_REFRESHWINDOWS, ObjectId());
        harness.Send(refresh);
    }
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    // This path refreshes the active window directly instead of through the event. It must not
    // save the map mode a second time, or closing would leave an entry behind.
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->GetMapModeDepth(), depth + 1);
    harness.Key(14);
    EXPECT_EQ(screen->activeWindow, 0);
    EXPECT_EQ(screen->GetMapModeDepth(), depth);
    EXPECT_EQ(g_mapMode, 1);
}

TEST_F(TradeCentreWindowTest, ThePopupFollowsThePointerToAnotherCentreOnce) {
    const int32_t other = OtherCentreProvince();
    ASSERT_NE(other, 0);
    SelectProvince(kCapital);
    Open(kPopup);
    EXPECT_EQ(popup->centreProvince, capitalCentre->GetProvinceId());
    const MapPoint at = ProvinceOnScreen(other);
    // Moving the pointer is enough for the popup, without a click. The selection then becomes the
    // seat of the centre, not the province under the pointer.
    harness.Move(at.x, at.y);
    const int32_t centre = GetProvince(other)->centreOfTrade->GetProvinceId();
    EXPECT_EQ(popup->centreProvince, centre);
    EXPECT_EQ(g_selectedProvince, centre);
    // Again over the same centre: the filling stays.
    CImage* filled = popup->image;
    harness.Move(at.x + 1, at.y);
    EXPECT_EQ(popup->image, filled);
    EXPECT_EQ(g_mapMode, 4);
}

TEST_F(TradeCentreWindowTest, APopupClickWhereAMerchantMayGoAsksAndOkSends) {
    const int32_t other = OtherCentreProvince();
    ASSERT_NE(other, 0);
    SelectProvince(kCapital);
    Open(kPopup);
    // Confirms that the rule allows a merchant before the click, so a missing dialog below points
    // to the popup and not to the scenario.
    ASSERT_TRUE(screen->CanSendMerchant(other));
    const MapPoint at = ProvinceOnScreen(other);
    harness.Click(at.x, at.y);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    // The screen remembers the province that was clicked, while the question and the message name
    // the seat of its centre. The two ids may differ.
    EXPECT_EQ(screen->commandProvince, other);
    EXPECT_NE(screen->ConfirmQuestion(2).find(
                  GetProvince(GetProvince(other)->centreOfTrade->GetProvinceId())->displayName),
              std::string::npos);
    // Key 13 accepts the question. The count of exactly one then shows that the click alone sent
    // nothing.
    harness.Key(13);
    const auto sent = Sent(EVT_SEND_MERCHANT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Get(COVMerchantEvent::kCentre),
              static_cast<uint32_t>(GetProvince(other)->centreOfTrade->GetProvinceId()));

    // Where no merchant may go, a click asks nothing.
    screen->m_merchants = 0.0f;
    harness.Click(at.x, at.y);
    EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
    EXPECT_EQ(Sent(EVT_SEND_MERCHANT).size(), 1u);
}

} // namespace
} // namespace screentest
