// The own province window over the demo scenario with the real main screen:
// the buildings enabled or greyed by the player's rules with the reason in
// the rollover line, the orders asked and sent, the manufactory panel, the
// hand-over to the siege and detail windows and how the settlement looks.
#include <algorithm>
#include <string>
#include <vector>

#include "country/economy/Technology.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/Event.h"
#include "net/InputEvent.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/InterfaceButton.h"
#include "windows/base/AreYouSureDialog.h"
#include "windows/province/ProvinceWindow.h"
#include "world/City.h"
#include "world/Goods.h"
#include "world/ProvinceSpriteList.h"
#include "world/TradingPost.h"

namespace screentest {
namespace {

// The rollover tests treat this text as a failure. The scan over the whole window searches for it
// as a substring, so a line that merely contains it fails too.
constexpr char kMissingText[] = "UNKNOWN STRING WANTED";
// The player's second city, a town where no army stands.
constexpr int32_t kTown = kOwnProvince;

// The defaults of -1 double as "nothing found", so a search can return an empty Point and callers
// need only test x for a negative value.
struct Point {
    int32_t x = -1;
    int32_t y = -1;
};

// Gives each case a screen with the province window at hand, helpers that remake a settlement, and
// helpers that find real screen points so that clicks and rollovers run over the same pixels a
// player would use.
class ProvinceWindowTest : public MainScreenTest {
public:
    // The base class must run first, because the screen comes from it. A failed assert here ends
    // the set-up and keeps the test body from running, so the cases use the window without a null
    // check.
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CProvinceWindow*>(screen->GetInfoWindow(WINDOW_PROVINCE));
        ASSERT_NE(window, nullptr);
        // Rich enough for every order unless a case says otherwise, and of
        // a religion that builds (the demo's countries have none set).
        screen->m_treasury = 5000.0f;
        screen->m_religion.stateReligion = RELIGION_CATHOLIC;
    }

    // The selection is cleared first, so the call starts from no province even when a loop shows
    // the same one again after altering it. A failed assert leaves only this helper; the calling
    // test goes on.
    void ShowOwn(int32_t province) {
        g_selectedProvince = 0;
        SelectProvince(province);
        screen->ShowInfoWindow(WINDOW_PROVINCE);
        ASSERT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    }

    // The shown province's settlement made over for a case.
    CProvince& Province(int32_t id) { return *GetProvince(id); }
    // The pointer is dereferenced unchecked, so the province must still have its city; after
    // MakeTradingPost on the same province this must not be called.
    CCity& City(int32_t id) { return *Province(id).GetCity(); }
    // Population alone makes the difference: at 400 the city counts as a colony, with no other
    // field touched. It goes through City, so it has to come before MakeTradingPost on the same
    // province.
    void MakeColony(int32_t id) { City(id).SetPopulation(400.0f); }
    // Swaps the city for a trading post: the city is released before the post goes in. Nothing
    // turns the province back, so a loop that uses this must put it after the cases that need a
    // city.
    void MakeTradingPost(int32_t id) {
        CProvince& province = Province(id);
        province.ReleaseCity();
        auto post = std::make_unique<CTradingPost>();
        post->level = 2.0f;
        post->SetProvinceId(id);
        // Ownership passes to the province here and the local pointer is empty afterwards, which
        // is why level and province id are set beforehand.
        province.SetTradingPost(std::move(post));
    }

    // A point of the sprite's picture at its place, or (-1, -1).
    static Point OnPicture(CSprite& sprite) {
        // The rows are searched from the top and the first hit wins, so the result is the leftmost
        // hit of the highest row that has one. The sprite's current position is used, so it must
        // already stand in its place.
        for (int32_t y = sprite.y; y < sprite.y + sprite.GetHeight(); ++y)
            for (int32_t x = sprite.x; x < sprite.x + sprite.GetWidth(); ++x)
                if (sprite.HitTest(x, y))
                    return {x, y};
        return {};
    }

    // A point of the building's picture in the window, or (-1, -1) when the
    // layout has none.
    Point OnBuilding(int32_t button) {
        // The layout comes from the selected province, so ShowOwn has to run first. An unknown
        // layout key gives no list, and the search then ends with (-1, -1).
        const CProvinceSpriteList* list =
            GetProvinceSpriteList(GetProvince(g_selectedProvince)->windowKey);
        CInterfaceButton* b = screen->buttons->Get(button);
        if (!list || !b)
            return {};
        for (const ProvinceSpriteEntry& entry : list->Entries()) {
            if (entry.helpCode != button)
                continue;
            // The hit test works from the button's own position, so the button is moved to the
            // layout's place for the search and put back afterwards. The qualified CSprite calls
            // bypass overrides in the button classes, leaving the plain picture as the only thing
            // tested.
            const SpritePoint before = b->GetPosition();
            const int32_t left = window->x + entry.x;
            const int32_t top = window->y + entry.y;
            b->CSprite::SetPosition(left, top);
            Point found;
            // Searches the right half from the bottom row upwards: with left at 100 and a width of
            // 40, columns 120 to 139 are tried. The break leaves only the inner loop; the outer
            // one stops because found.x is no longer negative.
            for (int32_t y = top + b->GetHeight() - 1; y >= top && found.x < 0; --y)
                for (int32_t x = left + b->GetWidth() / 2; x < left + b->GetWidth(); ++x)
                    if (b->CSprite::HitTest(x, y)) {
                        found = {x, y};
                        break;
                    }
            // Put back before returning, whether or not a point was found, so that looking for a
            // building does not move it for the test that follows.
            b->CSprite::SetPosition(before.x, before.y);
            return found;
        }
        return {};
    }

    // A null line becomes "(none)", since a std::string must not be built from a null pointer; the
    // cases can then compare any result as text.
    std::string Info(Point at) {
        const char* text = window->GetRolloverInfo(at.x, at.y);
        return text ? text : "(none)";
    }
    std::string Description(Point at) {
        const char* text = window->GetRolloverDescription(at.x, at.y);
        return text ? text : "(none)";
    }
    static std::string Text(const char* key) { return g_textDatabase.GetText(key); }

    // The requests of the type the screen posted or sent. On the host a
    // request runs at once and the host's answer goes out: the answer's
    // type stands for its request then.
    std::vector<COVEventData> Requests(uint32_t type) {
        // The harness lists are not cleared here, so the result holds everything recorded so far,
        // and a test that sends several orders has to compare counts before and after. Posted
        // messages come before sent ones, which need not be the order in time.
        m_kept.clear();
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                if (message.type == type)
                    m_kept.push_back(message.bytes);
        std::vector<COVEventData> out;
        for (const std::vector<uint8_t>& bytes : m_kept)
            out.emplace_back(bytes.data(), bytes.size());
        return out;
    }

    // A click on the building, as the player does it.
    void ClickBuilding(int32_t button) {
        // When the building has no point, the assert returns before the click, so the harness is
        // never sent to (-1, -1). The calling test still goes on.
        const Point at = OnBuilding(button);
        ASSERT_GE(at.x, 0) << button;
        harness.Click(at.x, at.y);
    }

    // Not owned: the screen hands it out in SetUp.
    CProvinceWindow* window = nullptr;

private:
    // Holds the bytes behind the last result of Requests, so that the pointers given to
    // COVEventData stay good after the return. The next call clears them, so read a result before
    // asking again.
    std::vector<std::vector<uint8_t>> m_kept;
};

// ---------------------------------------------------------------------------
// Showing

TEST_F(ProvinceWindowTest, StatusLinesNameTheProvinceAndItsSettlement) {
    struct Case {
        const char* name;
        void (ProvinceWindowTest::*prepare)(int32_t);
        const char* header;
    };
    // The order matters, because each case changes the same province further: the untouched city
    // first, then the colony, which still needs a city, then the trading post, which removes it.
    const Case cases[] = {
        {"city", nullptr, "HEAD_CITY"},
        {"colony", &ProvinceWindowTest::MakeColony, "HEAD_COL"},
        {"trading post", &ProvinceWindowTest::MakeTradingPost, "HEAD_TP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null prepare leaves the province as the scenario or the case before left it.
        if (c.prepare)
            (this->*c.prepare)(kOwnProvince);
        ShowOwn(kOwnProvince);
        EXPECT_EQ(std::string(screen->caption1), UpperCaseText(Province(kOwnProvince).displayName));
        EXPECT_EQ(std::string(screen->caption2), Text(c.header));
    }
    // A province without a settlement has a name and no header.
    Province(kOwnProvince).ReleaseTradingPost();
    // The last case left a trading post and no city, so releasing the post leaves the province
    // empty. It is shown again because the captions checked must belong to the new state.
    ShowOwn(kOwnProvince);
    EXPECT_EQ(std::string(screen->caption1), UpperCaseText(Province(kOwnProvince).displayName));
    EXPECT_STREQ(screen->caption2, "");
}

// The houses fill up from the first to the last. At stage 9 house 1 has reached 2 and house 2
// stands at 1; at stage 14 the first three are at 2 and house 4 at 1; at stage 15 all four are at
// 2.
TEST_F(ProvinceWindowTest, HousesGrowWithTheSizeStage) {
    struct Case {
        int32_t stage;
        std::array<int32_t, 4> houses;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},  {3, {1, 0, 0, 0}},  {6, {2, 0, 0, 0}},  {9, {2, 1, 0, 0}},
        {11, {2, 2, 0, 0}}, {12, {2, 2, 1, 0}}, {14, {2, 2, 2, 1}}, {15, {2, 2, 2, 2}},
    };
    for (const Case& c : cases)
        for (int32_t house = 1; house <= 4; ++house)
            EXPECT_EQ(CProvinceWindow::HouseStage(house, c.stage),
                      c.houses[static_cast<size_t>(house - 1)])
                << "stage " << c.stage << " house " << house;
}

// Each of the layout's four houses stands where its own entry puts it, in
// its own picture and stage; a pagan province builds in the eastern style
// for its faith's codes 1, 4 and 6.
TEST_F(ProvinceWindowTest, EachHouseStandsInItsPlaceInItsReligionsStyle) {
    ShowOwn(kTown);
    CProvince& province = Province(kTown);
    // A population this large gives size rank 15, the stage at which HouseStage returns 2 for all
    // four houses. The expected frame is then simply the style plus 2, and the assert below guards
    // that assumption.
    City(kTown).SetPopulation(999999.0f);
    ASSERT_EQ(City(kTown).GetSizeRank(), 15);
    const CProvinceSpriteList* list = GetProvinceSpriteList(province.windowKey);
    ASSERT_NE(list, nullptr);
    struct Case {
        int32_t religion;
        int32_t exotic;
        int32_t style;
    };
    // The style is the offset of the first frame: orthodox expects 6 + 2 = 8, sunni 3 + 2 = 5.
    // Pagan faiths 2 and 0 fall back to offset 0 and share frame 2 with the catholic houses.
    const Case cases[] = {{RELIGION_CATHOLIC, 0, 0}, {RELIGION_ORTHODOX, 0, 6},
                          {RELIGION_SUNNI, 0, 3},    {RELIGION_PAGAN, 1, 3},
                          {RELIGION_PAGAN, 4, 3},    {RELIGION_PAGAN, 6, 3},
                          {RELIGION_PAGAN, 2, 0},    {RELIGION_PAGAN, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "religion " << c.religion << " faith " << c.exotic);
        province.religion = c.religion;
        province.exoticReligion = c.exotic;
        // Pushed far outside the window before each draw, so a position left over from the case
        // before cannot pass for one set by this draw.
        for (auto& house : window->houses)
            house->SetPosition(-500, -500);
        window->Draw(0);
        for (int32_t n = 1; n <= 4; ++n) {
            // Looked up by house number and not by index, since the layout's entries also describe
            // other things, such as buildings.
            const auto entry =
                std::find_if(list->Entries().begin(), list->Entries().end(),
                             [n](const ProvinceSpriteEntry& e) { return e.houseNumber == n; });
            ASSERT_NE(entry, list->Entries().end()) << "the layout has house " << n;
            const CSprite& house = *window->houses[static_cast<size_t>(n - 1)];
            EXPECT_EQ(house.x, window->x + entry->x) << "house " << n;
            EXPECT_EQ(house.y, window->y + entry->y) << "house " << n;
            EXPECT_EQ(house.frame, c.style + 2) << "house " << n;
        }
    }
}

TEST_F(ProvinceWindowTest, ASettlementShowsItsStageOnBuilding63) {
    // A frame of -1 means that no exact frame is expected: populations 200 and 699 only have to
    // stay within 0 to 10, while 700 and 4999 must both give frame 4.
    struct Case {
        float population;
        int32_t frame;
    };
    CCity& city = City(kOwnProvince);
    for (const Case c : {Case{200.0f, -1}, Case{699.0f, -1}, Case{700.0f, 4}, Case{4999.0f, 4}}) {
        city.SetPopulation(c.population);
        const int32_t frame = CProvinceWindow::SettlementFrame(city);
        if (c.frame >= 0) {
            EXPECT_EQ(frame, c.frame) << c.population;
        }
        EXPECT_GE(frame, 0);
        EXPECT_LE(frame, 10);
    }
    city.SetPopulation(12000.0f);
    // For a larger city the frame is 4 plus the size level, so the expected value is worked out
    // from the city itself and follows the level it reports for 12000.
    EXPECT_EQ(CProvinceWindow::SettlementFrame(city), 4 + city.GetSizeLevel());
}

TEST_F(ProvinceWindowTest, AnUnknownTreeNumberDrawsTreeOne) {
    // Tree numbers come from the layout file: 0 for a name the reader did
    // not know, anything from a damaged file.
    for (int32_t number : {0, -3, 16, 1000})
        EXPECT_EQ(window->TreePicture(number), window->trees[0].get()) << number;
    // Tree numbers count from 1, so 15 is the highest that has its own picture, at index 14. The
    // 16 tried above is already out of range and gets tree one.
    EXPECT_EQ(window->TreePicture(15), window->trees[14].get());
}

// ---------------------------------------------------------------------------
// Buildings and their rules

TEST_F(ProvinceWindowTest, AColonyAndATradingPostHaveOnlyTheirBuildings) {
    struct Case {
        const char* name;
        void (ProvinceWindowTest::*prepare)(int32_t);
        std::vector<int32_t> live;
    };
    // All three cases work on the capital in turn, so the city has to be first and the trading
    // post last. Each live list is complete: a button that is not in it must be reported as not
    // live.
    const Case cases[] = {
        {"city", nullptr, {25, 26, 22, 24, 89, 90, 91, 63}},
        {"colony", &ProvinceWindowTest::MakeColony, {25, 26, 22, 63}},
        {"trading post", &ProvinceWindowTest::MakeTradingPost, {63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            (this->*c.prepare)(kCapital);
        ShowOwn(kCapital);
        for (int32_t button : CProvinceWindow::kBuildingButtons) {
            const bool live = std::find(c.live.begin(), c.live.end(), button) != c.live.end();
            EXPECT_EQ(window->IsLiveBuilding(Province(kCapital), button), live) << button;
            // A layout need not place every building. The rule itself has been checked above by
            // then; only the rollover check needs a point and is skipped without one.
            const Point at = OnBuilding(button);
            if (at.x < 0)
                continue;
            // A building that is not live has no rollover line.
            if (!live) {
                EXPECT_NE(Info(at), Text(button == 24 ? "PIWBUILDMANUFACTORYERR2" : "PIWPROVINFO"));
            }
        }
    }
}

// Buttons 25 and 26 stay live in a colony, unlike 24 and 89 to 91, so pointing at them still gives
// a line: the one that tells why a colony cannot use them.
TEST_F(ProvinceWindowTest, ColonyBarracksAndPortSayWhy) {
    MakeColony(kCapital);
    ShowOwn(kCapital);
    EXPECT_EQ(Info(OnBuilding(25)), Text("PIWBUILDTROOPS_COL"));
    EXPECT_EQ(Info(OnBuilding(26)), Text("PIWBUILDSHIPS_COL"));
}

TEST_F(ProvinceWindowTest, TheFortNamesTheFirstReasonItIsRefused) {
    CCity& city = City(kTown);
    struct Case {
        const char* name;
        float level;
        float treasury;
        bool expanding;
        float population;
        std::string expected;
    };
    // The maximum and the price are read before the loop changes treasury, level and population,
    // because the expected texts are built from them once, up front.
    const int32_t max = screen->GetMaxFortressLevel();
    const int32_t cost = screen->GetFortressCost(kTown);
    // Every case sets all of its values, so nothing carries over from the one before. In the level
    // 6 row the special line for that level is expected, not the general one about the maximum.
    const Case cases[] = {
        {"level 6", 6.0f, 5000.0f, false, 12000.0f, Text("PIWEXPANDFORTERR7")},
        {"colony", 1.0f, 5000.0f, false, 400.0f, Text("PIWEXPANDFORTERR5")},
        {"under way", 1.0f, 5000.0f, true, 12000.0f, Text("PIWEXPANDFORTERR1")},
        {"at the maximum", static_cast<float>(max), 5000.0f, false, 12000.0f,
         FormatDataText(Text("PIWEXPANDFORTERR3"), {max})},
        {"poor", 1.0f, 0.0f, false, 12000.0f, FormatDataText(Text("PIWEXPANDFORTERR2"), {cost})},
        {"allowed", 1.0f, 5000.0f, false, 12000.0f, FormatDataText(Text("PIWEXPANDFORT"), {1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        city.SetPopulation(c.population);
        city.GetFortress().level = c.level;
        city.GetFortress().increase = c.expanding ? 1 : 0;
        screen->m_treasury = c.treasury;
        ShowOwn(kTown);
        // Sends one event through the screen with the pointer clear of the buildings, so that the
        // button state read below is taken after the changed city has been seen.
        harness.Move(5, 590);
        EXPECT_EQ(Info(OnBuilding(22)), c.expected);
        EXPECT_EQ(Description(OnBuilding(22)), Text("PIWEXPANDFORT_DRO"));
        // A refused fort is greyed but still answers the pointer with its reason; only the last
        // row leaves it enabled. Wrapping the name in a std::string compares the characters and
        // not the two addresses.
        EXPECT_EQ(screen->buttons->Get(22)->disabled != 0, c.name != std::string("allowed"));
    }
}

// Fortress level 1 and the treasury from SetUp make the order allowed. The same building is
// clicked twice, so the case also shows that cancelling leaves it ready to be ordered again.
TEST_F(ProvinceWindowTest, TheFortAsksWithNameAndPriceAndOkSendsOneRequest) {
    City(kTown).GetFortress().level = 1.0f;
    ShowOwn(kTown);
    harness.Move(5, 590);
    ASSERT_EQ(screen->buttons->Get(22)->disabled, 0);
    // Built before any order is carried out, so the expected price cannot be affected by what the
    // order changes.
    const std::string question = FormatDataText(
        Text("CONFIRMFORT"), {Province(kTown).displayName, screen->GetFortressCost(kTown)});

    // CANCEL: nothing.
    ClickBuilding(22);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    // In these tests key 14 answers the dialog with CANCEL and key 13 with OK.
    harness.Key(14);
    EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
    EXPECT_TRUE(Requests(EVT_EXEC_START_EXPANDING_FORTRESS).empty());
    EXPECT_EQ(City(kTown).GetFortress().increase, 0);

    // OK: one request for the province.
    ClickBuilding(22);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    EXPECT_EQ(screen->ConfirmQuestion(1), question);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    harness.Key(13);
    // The harness still holds whatever the cancelled round recorded, so a count of exactly one
    // covers both rounds.
    const std::vector<COVEventData> sent = Requests(EVT_EXEC_START_EXPANDING_FORTRESS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(City(kTown).GetFortress().increase, 1);
    EXPECT_EQ(sent[0].Get(COVFortressEvent::kProvince), static_cast<uint32_t>(kTown));
    EXPECT_EQ(sent[0].Get(COVFortressEvent::kCountry), m_player);
}

TEST_F(ProvinceWindowTest, ImprovementsAskAndSendTheirKinds) {
    // Technology and money enough for all three; the bailiff stands so that
    // the courthouse may follow.
    screen->m_technology.infra.level = 9;
    struct Case {
        int32_t button;
        uint32_t improvement;
        const char* question;
    };
    // The bailiff has to come first, because the courthouse needs it. The second number is the
    // kind the request must carry, and it differs from the button: button 91 sends 4 and button 90
    // sends 3.
    const Case cases[] = {
        {89, 2, "CONFIRMBAILIFF"}, {91, 4, "CONFIRMCOURTHOUSE"}, {90, 3, "CONFIRMCITYRIGHTS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        ShowOwn(kTown);
        harness.Move(5, 590);
        // A greyed button is reported together with its rollover reason and skipped, so the other
        // improvements are still tried and no click waits for a dialog that will not open.
        if (screen->buttons->Get(c.button)->disabled) {
            ADD_FAILURE() << "refused: " << Info(OnBuilding(c.button));
            continue;
        }
        // Earlier rounds leave their requests in the harness, so this round is judged by the count
        // growing by one and by the last entry.
        const size_t before = Requests(EVT_REQ_START_BUILD_IMPROVEMENT).size();
        ClickBuilding(c.button);
        ASSERT_NE(screen->GetConfirmDialog(), nullptr);
        // Only the first four characters are compared: the real question is filled with a name and
        // a price, the expected one with an empty name and 0. This tells which question was asked,
        // not that its details are right.
        EXPECT_EQ(screen->ConfirmQuestion(screen->GetConfirmDialog()->m_kind).substr(0, 4),
                  FormatDataText(Text(c.question), {"", 0}).substr(0, 4));
        harness.Key(13);
        const std::vector<COVEventData> sent = Requests(EVT_REQ_START_BUILD_IMPROVEMENT);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().Get(COVImprovementEvent::kProvince), static_cast<uint32_t>(kTown));
        EXPECT_EQ(sent.back().Get(COVImprovementEvent::kKind), c.improvement);
        // The bailiff is appointed before the courthouse asks for it.
        if (c.improvement == 2)
            City(kTown).improvements[2] = 1;
    }
}

TEST_F(ProvinceWindowTest, ImprovementRolloversFollowTheirRules) {
    CCity& city = City(kTown);
    struct Case {
        const char* name;
        int32_t infra;
        float treasury;
        bool bailiff;
        int32_t button;
        std::string info;
        int32_t underway = -1; // the improvement the city is building
    };
    const int32_t bailiffCost = screen->GetBailiffCost();
    const int32_t courtCost = screen->GetCourthouseCost();
    // The rows also fix which reason wins. With infra 0 and no money the bailiff gives the line
    // for missing technology, not the one for the price; while the charter is being built, an
    // otherwise allowed bailiff or courthouse gives the line for work under way.
    const Case cases[] = {
        {"bailiff built", 9, 5000.0f, true, 89, Text("PIWBAILIFF_I0")},
        {"bailiff buildable", 9, 5000.0f, false, 89,
         FormatDataText(Text("PIWBAILIFF_I2"), {bailiffCost})},
        {"bailiff poor", 9, 0.0f, false, 89, FormatDataText(Text("PIWBAILIFF_I3"), {bailiffCost})},
        {"bailiff unknown", 0, 0.0f, false, 89, Text("PIWBAILIFF_I1")},
        {"courthouse without bailiff", 9, 5000.0f, false, 91, Text("PIWCOURTHOUSE_I4")},
        {"courthouse poor", 9, 0.0f, true, 91,
         FormatDataText(Text("PIWCOURTHOUSE_I3"), {courtCost})},
        {"charter unknown", 0, 5000.0f, false, 90, Text("PIWCITYRIGHTS_I1")},
        {"bailiff beside the charter under way", 9, 5000.0f, false, 89, Text("PIW_ISIMPROVING"),
         CCity::IMPROVEMENT_CITYRIGHTS},
        {"courthouse beside the charter under way", 9, 5000.0f, true, 91, Text("PIW_ISIMPROVING"),
         CCity::IMPROVEMENT_CITYRIGHTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->m_technology.infra.level = c.infra;
        screen->m_treasury = c.treasury;
        // Cleared on each round, so a bailiff from the row before cannot help the courthouse row
        // that needs him absent.
        city.improvements.fill(0);
        city.improvements[2] = c.bailiff ? 1 : 0;
        // With nothing under way the field still holds a kind, the shipyard, paired with an empty
        // date. The rows for work under way set the charter and a real completion date together.
        city.improvementBuilding = c.underway < 0 ? CCity::IMPROVEMENT_SHIPYARD : c.underway;
        city.dateCompleted = c.underway < 0 ? CDate() : CDate(1, 0, 1600);
        ShowOwn(kTown);
        harness.Move(5, 590);
        EXPECT_EQ(Info(OnBuilding(c.button)), c.info);
        EXPECT_NE(Description(OnBuilding(c.button)), kMissingText);
    }
}

// ---------------------------------------------------------------------------
// The manufactory panel

TEST_F(ProvinceWindowTest, ThePanelsBandsPickTheKindItsRolloversName) {
    // Command 24 opens the panel over the window. The pointer then goes to the middle of each
    // band, and both the hovered kind and the rollover line must agree with the kind expected
    // there.
    ShowOwn(kTown);
    window->OnCommand(24);
    ASSERT_TRUE(window->manufactoryPanelOpen);
    const int32_t left = window->manufactoryPanel->x + 60;
    const int32_t top = window->manufactoryPanel->y;
    // Both key lists are indexed by kind - 1, so their order must follow the kind numbers and
    // match the middles below.
    const char* const costKeys[] = {"MANROLLARTS_COST", "MANROLLWEAP_COST", "MANROLLNAVAL_COST",
                                    "MANROLLREF_COST", "MANROLLGOOD_COST"};
    const char* const errKeys[] = {"MANROLLARTS_ERR", "MANROLLWEAP_ERR", "MANROLLNAVAL_ERR",
                                   "MANROLLREF_ERR", "MANROLLGOOD_ERR"};
    // Vertical offsets from the panel's top, one per kind: for kind 2 the pointer goes to top +
    // 75.
    const int32_t middles[] = {36, 75, 111, 150, 188};
    for (int32_t kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        harness.Move(left, top + middles[kind - 1]);
        EXPECT_EQ(window->hoveredKind, kind);
        const int32_t cost = screen->GetFacilityCost(kTown, kind);
        // Whether a kind is allowed depends on the scenario, so the expected line is chosen by the
        // same rule the screen applies. Both variants are filled with the cost.
        const char* key =
            screen->CanBuildFacility(kTown, kind) ? costKeys[kind - 1] : errKeys[kind - 1];
        EXPECT_EQ(Info({left, top + middles[kind - 1]}), FormatDataText(Text(key), {cost}));
    }
    // Band edges are open: on a border line the kind stays.
    EXPECT_EQ(CProvinceWindow::KindAtPanelOffset(60, 57), 0);
    // The horizontal edge counts too: offset 8 is outside the bands although height 30 is within
    // reach of the first one. The corner (135, 206) still belongs to kind 5.
    EXPECT_EQ(CProvinceWindow::KindAtPanelOffset(8, 30), 0);
    EXPECT_EQ(CProvinceWindow::KindAtPanelOffset(135, 206), 5);
    // Off the panel there is no line.
    EXPECT_EQ(window->GetRolloverInfo(2, 590), nullptr);
}

TEST_F(ProvinceWindowTest, AKindOfThePanelAsksAndOkSendsItsFacility) {
    // Every kind allowed: technology far on, money enough.
    screen->m_technology.infra.level = 9;
    screen->m_technology.land.level = 40;
    screen->m_technology.naval.level = 40;
    ShowOwn(kTown);
    window->OnCommand(24);
    int32_t allowed = 0;
    // Takes the lowest kind that is allowed; the loop stops as soon as one is found, and the
    // assert below catches the case of none.
    for (int32_t kind = 1; kind <= 5 && !allowed; ++kind)
        if (screen->CanBuildFacility(kTown, kind))
            allowed = kind;
    ASSERT_NE(allowed, 0) << "no kind allowed in the capital";
    CButton& button = *window->manufactoryButtons[static_cast<size_t>(allowed - 1)];
    harness.Click(button.x + 4, button.y + 4);
    // Picking a kind closes the panel and opens the question in one step. The screen keeps the
    // chosen kind in facilityKind until the answer, which is where the order gets it from after
    // OK.
    EXPECT_FALSE(window->manufactoryPanelOpen);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    EXPECT_EQ(screen->facilityKind, allowed);
    harness.Key(13);
    const std::vector<COVEventData> sent = Requests(EVT_EXEC_BUILD_FACILITY);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Get(COVFacilityEvent::kProvince), static_cast<uint32_t>(kTown));
    EXPECT_EQ(sent[0].Get(COVFacilityEvent::kKind), static_cast<uint32_t>(allowed));
}

// Technology stays as the scenario sets it, unlike in the case before, because at least one kind
// has to be refused here. The treasury is full, so money is not what refuses it.
TEST_F(ProvinceWindowTest, ARefusedKindOpensNothingAndCancelCloses) {
    ShowOwn(kTown);
    window->OnCommand(24);
    int32_t refused = 0;
    for (int32_t kind = 1; kind <= 5 && !refused; ++kind)
        if (!screen->CanBuildFacility(kTown, kind))
            refused = kind;
    ASSERT_NE(refused, 0);
    CButton& button = *window->manufactoryButtons[static_cast<size_t>(refused - 1)];
    harness.Click(button.x + 4, button.y + 4);
    EXPECT_TRUE(button.disabled);
    EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
    EXPECT_TRUE(window->manufactoryPanelOpen);
    harness.Click(window->cancelButton->x + 4, window->cancelButton->y + 4);
    EXPECT_FALSE(window->manufactoryPanelOpen);
    EXPECT_TRUE(Requests(EVT_EXEC_BUILD_FACILITY).empty());
}

// ---------------------------------------------------------------------------
// Other windows

TEST_F(ProvinceWindowTest, BuildingsAndGoodsOpenTheirWindows) {
    struct Case {
        int32_t command;
        int32_t window;
    };
    for (const Case c : {Case{25, WINDOW_BUY_ARMY}, Case{26, WINDOW_BUY_NAVY},
                         Case{63, WINDOW_FOREIGN_PROVINCE}}) {
        // Shown anew on each round, since the command before has switched the screen to another
        // window.
        ShowOwn(kCapital);
        window->OnCommand(c.command);
        EXPECT_EQ(screen->activeWindow, c.window) << c.command;
    }
    ShowOwn(kCapital);
    // Drawn once before the search, because OnPicture relies on where the goods sprite stands at
    // that moment.
    screen->DrawScreen(0);
    const Point goods = OnPicture(*window->goods);
    ASSERT_GE(goods.x, 0);
    harness.Click(goods.x, goods.y);
    EXPECT_EQ(screen->activeWindow, WINDOW_GOODS);
    // Other commands still reach the screen: the window stays.
    ShowOwn(kCapital);
    window->OnCommand(97);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
}

TEST_F(ProvinceWindowTest, ASiegeOrAForeignControllerHandsOverAtTheNextEvent) {
    ShowOwn(kOwnProvince);
    // A foreign controller: the detail window.
    CCountry* other = GetProvince(kForeign)->GetOwner();
    // The owner of a foreign province serves as the other controller; without one the rest of the
    // case would prove nothing.
    ASSERT_NE(other, nullptr);
    Province(kOwnProvince).SetControllerField(other);
    // Changing the controller does not switch the window by itself. The window notices at its next
    // event, and this mouse move supplies one.
    harness.Move(100, 200);
    EXPECT_EQ(screen->activeWindow, WINDOW_FOREIGN_PROVINCE);
    // Back in the player's hands the window stays.
    Province(kOwnProvince).SetControllerField(screen);
    ShowOwn(kOwnProvince);
    harness.Move(100, 200);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
}

TEST_F(ProvinceWindowTest, NoRolloverIsTheMissingText) {
    screen->m_technology.infra.level = 3;
    // Walks the window in steps of 3 pixels both ways, so an area narrower than that can be
    // missed. The assert leaves only the lambda, so the remaining scans still run after a failure.
    auto scan = [this](const char* what) {
        SCOPED_TRACE(what);
        for (int32_t y = window->y; y < window->y + window->GetHeight(); y += 3)
            for (int32_t x = window->x; x < window->x + window->GetWidth(); x += 3) {
                const std::string info = Info({x, y});
                const std::string description = Description({x, y});
                for (const std::string& text : {info, description})
                    ASSERT_EQ(text.find(kMissingText), std::string::npos) << x << "," << y;
            }
    };
    ShowOwn(kCapital);
    harness.Move(5, 590);
    scan("capital");
    window->OnCommand(24);
    scan("manufactory panel");
    MakeColony(kTown);
    ShowOwn(kTown);
    harness.Move(5, 590);
    scan("colony");
}

// ---------------------------------------------------------------------------
// Bad input

TEST_F(ProvinceWindowTest, BadOrdersAndMissingLayoutsDoNoHarm) {
    // An order for no province, or a manufactory of no kind, sends nothing.
    struct Case {
        int32_t kind;
        int32_t province;
        int32_t facility;
    };
    // Each row breaks one thing: province 0 for three kinds of order including a -4 for the last,
    // a number as high as 1500, or facility 0 and 6, which lie just outside the valid 1 to 5.
    for (const Case c : {Case{1, 0, 0}, Case{5, 0, 0}, Case{6, 1500, 0}, Case{0, kTown, 0},
                         Case{0, kTown, 6}, Case{0, -4, 2}}) {
        screen->commandProvince = c.province;
        screen->facilityKind = c.facility;
        screen->fortProvince = c.kind == 1 ? c.province : 0;
        // Called directly, without the dialog, because the greyed buttons would keep such orders
        // from ever reaching it.
        screen->CarryOutConfirmed(c.kind);
    }
    // Both the request and the executed form of an improvement are checked, since on the host the
    // answer can stand in for the request.
    for (uint32_t type : {EVT_EXEC_START_EXPANDING_FORTRESS, EVT_EXEC_BUILD_FACILITY,
                          EVT_REQ_START_BUILD_IMPROVEMENT, EVT_EXEC_START_BUILD_IMPROVEMENT})
        EXPECT_TRUE(Requests(type).empty()) << type;

    // A province whose layout file is missing shows its window without
    // buildings; a 300-character name is cut in the status line.
    Province(kTown).windowKey = "no such layout";
    Province(kTown).displayName = std::string(300, 'x');
    ShowOwn(kTown);
    harness.Move(5, 590);
    screen->DrawScreen(0);
    // The caption is in capitals, so 300 small letters are expected as 255 large ones.
    EXPECT_EQ(std::string(screen->caption1), std::string(255, 'X'));
    for (int32_t button : CProvinceWindow::kBuildingButtons)
        EXPECT_EQ(OnBuilding(button).x, -1) << button;
}

// Pictures missing from the data: each draws as the placeholder and the
// window's orders still work.
TEST_F(ProvinceWindowTest, MissingPicturesLeaveAWorkingWindow) {
    City(kTown).GetFortress().level = 1.0f;
    ShowOwn(kTown);
    const char* missing = "gfx\\interface\\piw\\no_such_picture.bmp";
    // Only decoration is replaced here and below. The fort's button keeps its picture, which
    // ClickBuilding needs to find a point to click.
    for (auto& house : window->houses)
        house->Load(missing);
    for (auto& tree : window->trees)
        tree->Load(missing);
    for (CSprite* sprite : {window->natives.get(), window->blockade.get(), window->goodsPlate.get(),
                            window->siegeMarker.get(), window->occupierShield.get()})
        sprite->Load(missing);
    harness.Move(5, 590);
    screen->DrawScreen(0);
    EXPECT_EQ(screen->activeWindow, WINDOW_PROVINCE);
    ClickBuilding(22);
    ASSERT_NE(screen->GetConfirmDialog(), nullptr);
    harness.Key(13);
    EXPECT_EQ(Requests(EVT_EXEC_START_EXPANDING_FORTRESS).size(), 1u);
    // Drawn once more after the order, so the changed fortress is also shown with the placeholders
    // in place.
    screen->DrawScreen(0);
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(ProvinceWindowTest, TheWindowLooksRight) {
    struct Case {
        const char* golden;
        int32_t province;
        void (ProvinceWindowTest::*prepare)(int32_t);
    };
    const Case cases[] = {
        {"province_city", kCapital, nullptr},
        {"province_colony", kOwnProvince, &ProvinceWindowTest::MakeColony},
        {"province_trading_post", kOwnProvince, &ProvinceWindowTest::MakeTradingPost},
    };
    // The colony and the trading post share one province and must keep this order; the city
    // picture uses the capital, which stays untouched for the panel picture at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (c.prepare)
            (this->*c.prepare)(c.province);
        // Blanks the picture first, so that nothing from the case before can show through where
        // the window does not draw.
        harness.Fill(0);
        ShowOwn(c.province);
        harness.Move(5, 590);
        screen->DrawScreen(0);
        harness.CheckGolden(c.golden, 0, 103, 224, 447);
    }
    Province(kOwnProvince).ReleaseTradingPost();
    harness.Fill(0);
    ShowOwn(kOwnProvince);
    screen->DrawScreen(0);
    harness.CheckGolden("province_empty", 0, 103, 224, 447);

    harness.Fill(0);
    ShowOwn(kCapital);
    window->OnCommand(24);
    // Offset 75 is the middle of the second band, so the picture is taken with kind 2 under the
    // pointer.
    harness.Move(window->manufactoryPanel->x + 60, window->manufactoryPanel->y + 75);
    screen->DrawScreen(0);
    harness.CheckGolden("province_manufactory_panel", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
