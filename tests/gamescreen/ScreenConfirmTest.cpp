// The questions of the main game screen before costly or final actions,
// what OK carries out and CANCEL does not, the disband of the selected
// units, the stack of saved map modes and which provinces are drawn dimmed.
#include "country/core/CountryReligion.h"
#include "country/diplomacy/Alliance.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "military/units/Leader.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "tests/gamescreen/CommandsTestSupport.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "windows/base/AreYouSureDialog.h"
#include "world/CentreOfTrade.h"
#include "world/Construction.h"
#include "world/GameSwitches.h"

namespace screentest {
namespace {

constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 14;
constexpr uint32_t kSoundDisbandArmy = 14;
constexpr uint32_t kSoundDisbandNavy = 15;

class ScreenConfirmTest : public MainScreenTest {
protected:
    std::string Question(const char* key, std::initializer_list<FormatArg> args) {
        return FormatDataText(g_textDatabase.GetText(key), args);
    }
    std::vector<uitest::RecordedMessage> PostedOf(uint32_t type) const {
        std::vector<uitest::RecordedMessage> out;
        for (const uitest::RecordedMessage& message : harness.Posted())
            if (message.type == type)
                out.push_back(message);
        return out;
    }

    RequestRecorder recorder;
};

struct ConfirmRow {
    int32_t kind;
    std::string question;
    uint32_t request; // 0: none
    size_t field;     // the offset of the request's second figure
    uint32_t value;   // its value
};

TEST_F(ScreenConfirmTest, EachKindAsksItsQuestionAndOkSendsItsRequest) {
    const int32_t p = kOwnProvince;
    screen->commandProvince = p;
    screen->facilityKind = 2;
    screen->newReligion = RELIGION_ORTHODOX;
    const std::string name = "Fenisrak";
    const std::string faith = GetReligionDisplayName(screen->m_religion.stateReligion);
    // City rights cost what a bailiff costs, which differs from a
    // courthouse here, so the two cannot be mixed up unseen.
    ASSERT_NE(screen->GetBailiffCost(), screen->GetCourthouseCost());
    const std::vector<ConfirmRow> rows = {
        {0, Question("CONFIRMMAN", {name, screen->GetFacilityCost(p, 2)}), EVT_REQ_BUILD_FACILITY,
         48, 2},
        {1, Question("CONFIRMFORT", {name, screen->GetFortressCost(p)}),
         EVT_REQ_START_EXPANDING_FORTRESS, 20, static_cast<uint32_t>(p)},
        // Nothing selected: no unit to name.
        {3, Question("CONFIRMDISBAND", {""}), 0, 0, 0},
        {4, Question("CONFIRMRELIGION", {faith, GetReligionDisplayName(RELIGION_ORTHODOX), faith}),
         EVT_REQ_CHANGE_RELIGION, 24, RELIGION_ORTHODOX},
        {5, Question("CONFIRMBAILIFF", {name, screen->GetBailiffCost()}),
         EVT_REQ_START_BUILD_IMPROVEMENT, 24, 2},
        {6, Question("CONFIRMCOURTHOUSE", {name, screen->GetCourthouseCost()}),
         EVT_REQ_START_BUILD_IMPROVEMENT, 24, 4},
        {7, Question("CONFIRMCITYRIGHTS", {name, screen->GetBailiffCost()}),
         EVT_REQ_START_BUILD_IMPROVEMENT, 24, 3},
        {8, Question("CONFIRMBARRACKS", {name, screen->GetConscriptionCenterCost()}),
         EVT_REQ_START_BUILD_IMPROVEMENT, 24, 1},
        {9, Question("CONFIRMSHIPYARD", {name, screen->GetShipyardCost()}),
         EVT_REQ_START_BUILD_IMPROVEMENT, 24, 0},
    };
    // The requests of the kinds' types, whether run now or queued.
    const auto requests = [&] {
        std::vector<RecordedRequest> out = recorder.requests;
        for (const uitest::RecordedMessage& message : harness.Posted())
            for (const ConfirmRow& row : rows)
                if (row.request != 0 && message.type == row.request) {
                    out.push_back({message.type, message.bytes});
                    break;
                }
        return out;
    };
    for (const ConfirmRow& row : rows) {
        SCOPED_TRACE(row.kind);
        g_scheduler.Clear();
        recorder.requests.clear();
        EXPECT_EQ(screen->ConfirmQuestion(row.kind), row.question);
        // CANCEL (Esc) sends nothing and closes.
        ASSERT_NE(screen->Confirm(row.kind), nullptr);
        EXPECT_EQ(screen->GetConfirmDialog()->m_kind, row.kind);
        harness.Key(kEscape);
        EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
        EXPECT_TRUE(requests().empty());
        // OK (Enter) sends the request.
        screen->Confirm(row.kind);
        harness.Key(kEnter);
        EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
        const std::vector<RecordedRequest> sent = requests();
        if (row.request == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].type, row.request);
            EXPECT_EQ(Field(sent[0].bytes, row.field), row.value);
            EXPECT_EQ(Field(sent[0].bytes, 20),
                      row.kind == 4 ? m_player : static_cast<uint32_t>(p));
        }
    }
    EXPECT_EQ(screen->fortProvince, p);
    // Kinds outside 0 to 9 ask nothing.
    for (int32_t kind : {-1, 10, 1000}) {
        EXPECT_EQ(screen->Confirm(kind), nullptr);
        EXPECT_EQ(screen->GetConfirmDialog(), nullptr);
        screen->CarryOutConfirmed(kind);
    }
    EXPECT_TRUE(recorder.requests.empty());

    // The merchant's question names the province's centre of trade and its
    // price; the question keeps the province for the merchant.
    const CProvince& own = *GetProvince(p);
    ASSERT_NE(own.centreOfTrade, nullptr);
    const int32_t centre = own.centreOfTrade->GetProvinceId();
    EXPECT_EQ(screen->ConfirmQuestion(2),
              Question("CONFIRMMERCHANT",
                       {GetProvince(centre)->displayName.empty() ? GetProvince(centre)->name
                                                                 : GetProvince(centre)->displayName,
                        screen->GetMerchantCost(centre)}));
    screen->merchantProvince = 0;
    ASSERT_NE(screen->Confirm(2), nullptr);
    screen->commandProvince = kCapital;
    harness.Key(kEnter);
    EXPECT_EQ(screen->merchantProvince, p);
}

TEST_F(ScreenConfirmTest, TheFortressQuestionKeepsItsProvinceWhileTheCommandMovesOn) {
    screen->commandProvince = kOwnProvince;
    screen->Confirm(1);
    screen->commandProvince = kCapital;
    harness.Key(kEnter);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(Field(recorder.requests[0].bytes, 20), static_cast<uint32_t>(kOwnProvince));
}

TEST_F(ScreenConfirmTest, TheDisbandQuestionNamesOnlyAHistoricalCommander) {
    CLandUnit* army = AddArmy(kOwnProvince, 3000);
    army->SetName("Army of the Fens");
    screen->SetSelectedObject(army);
    EXPECT_EQ(screen->ConfirmQuestion(3), Question("CONFIRMDISBAND", {"Army of the Fens"}));
    auto historical = std::make_unique<CHistoricalLeader>();
    historical->SetName("Aldric the Grey");
    CHistoricalLeader* leader = historical.get();
    army->AdoptLeader(std::move(historical));
    ASSERT_EQ(army->GetCommander(), leader);
    EXPECT_EQ(screen->ConfirmQuestion(3), Question("CONFIRMDISBANDHIS", {"Aldric the Grey"}));
    // The unit gone: the plain question.
    screen->SetSelectedObject(nullptr);
    screen->selectedObjectId = ObjectId(army->GetId().type, 999999);
    EXPECT_EQ(screen->ConfirmQuestion(3), Question("CONFIRMDISBAND", {""}));
    ASSERT_NE(screen->Confirm(3), nullptr);
}

TEST_F(ScreenConfirmTest, DisbandSendsTheSelectedUnitsInOrderThenClearsTheSelection) {
    CLandUnit* first = AddArmy(kOwnProvince, 3000);
    CLandUnit* unselected = AddArmy(kOwnProvince, 2000);
    CLandUnit* last = AddArmy(kOwnProvince, 1000);
    screen->SelectUnit(last);
    screen->SelectUnit(first);
    screen->ShowUnitWindow();
    ASSERT_EQ(screen->activeWindow, WINDOW_ARMY);
    screen->menuUnits.AddTail(first);
    screen->menuUnits.AddTail(unselected);
    screen->menuUnits.AddTail(last);
    screen->commandUnits = &screen->menuUnits;
    screen->SetSelectedObject(first);
    harness.ClearSounds();
    screen->Confirm(3);
    harness.Key(kEnter);
    const std::vector<uitest::RecordedMessage> sent = PostedOf(EVT_REQUEST_DISBAND_UNIT);
    ASSERT_EQ(sent.size(), 2u);
    const COVEventData a(sent[0].bytes.data(), sent[0].bytes.size());
    const COVEventData b(sent[1].bytes.data(), sent[1].bytes.size());
    EXPECT_EQ(a.Get(UnitRequestPayload::kUnit), first->GetId());
    EXPECT_EQ(b.Get(UnitRequestPayload::kUnit), last->GetId());
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{kSoundDisbandArmy});
    EXPECT_TRUE(screen->selection.IsEmpty());
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);

    // A fleet named: the navy sound. Nothing resolvable, no list: no sound,
    // nothing sent, still a clean end.
    const std::vector<CUnit*> fleets = OwnUnits(true);
    ASSERT_FALSE(fleets.empty());
    screen->SetSelectedObject(fleets.front());
    harness.ClearSounds();
    screen->CarryOutConfirmed(3);
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{kSoundDisbandNavy});
    screen->selectedObjectId = ObjectId();
    screen->commandUnits = nullptr;
    harness.ClearSounds();
    g_scheduler.Clear();
    screen->CarryOutConfirmed(3);
    EXPECT_TRUE(harness.Sounds().empty());
    EXPECT_TRUE(PostedOf(EVT_REQUEST_DISBAND_UNIT).empty());
}

TEST_F(ScreenConfirmTest, MapModesPushAndPopNewestFirst) {
    const int32_t me = static_cast<int32_t>(m_player);
    screen->PopMapMode(); // empty: nothing
    EXPECT_EQ(g_mapMode, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), 0u);

    RecolourMap(me, 3);
    const uint32_t firstFlags = g_mapModeFlags;
    screen->PushMapMode();
    RecolourMap(2, 0); // another country's political map
    screen->PushMapMode();
    RecolourMap(me, 1);
    EXPECT_EQ(screen->GetMapModeDepth(), 2u);

    screen->PopMapMode();
    EXPECT_EQ(g_mapMode, 0);
    // The viewing country is the player's again, whatever was saved.
    EXPECT_EQ(g_mapCountry, me);
    screen->PopMapMode();
    EXPECT_EQ(g_mapMode, 3);
    EXPECT_EQ(g_mapModeFlags, firstFlags);
    EXPECT_EQ(screen->GetMapModeDepth(), 0u);
    screen->PopMapMode();
    EXPECT_EQ(g_mapMode, 3);
}

TEST_F(ScreenConfirmTest, ShadingShowsOwnLandItsNeighboursAndWhereUnitsStand) {
    const auto shown = [](int32_t id) { return g_provinces[id].visible != 0; };
    RecolourMap(static_cast<int32_t>(m_player), 1);
    screen->UpdateProvinceShading();
    EXPECT_TRUE(shown(kCapital));
    EXPECT_TRUE(shown(kOwnProvince));
    // Land beside the player's provinces is seen.
    bool landNeighbour = false;
    for (const ProvinceNeighbour& link : g_provinces[kOwnProvince].neighbours) {
        const CProvince& other = g_provinces[link.id];
        if (!other.IsSea() && other.GetOwner() != screen) {
            EXPECT_TRUE(shown(link.id)) << link.id;
            landNeighbour = true;
        }
    }
    EXPECT_TRUE(landNeighbour);
    // Far from everything of the player's: dimmed.
    int32_t far = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId && !far; ++id)
        if (!shown(id))
            far = id;
    ASSERT_NE(far, 0);
    // A sea zone beside the player's land is seen only from naval level 13
    // (unless a unit stands there).
    int32_t sea = 0;
    for (int32_t id : {kCapital, kOwnProvince})
        for (const ProvinceNeighbour& link : g_provinces[id].neighbours)
            if (g_provinces[link.id].IsSea() && !shown(link.id))
                sea = link.id;
    ASSERT_NE(sea, 0);
    const auto level = screen->m_technology.naval.level;
    screen->m_technology.naval.level = 13;
    screen->UpdateProvinceShading();
    EXPECT_TRUE(shown(sea));
    screen->m_technology.naval.level = level;
    screen->UpdateProvinceShading();

    // Another map mode, or the console's switch, dims nothing.
    RecolourMap(static_cast<int32_t>(m_player), 0);
    screen->UpdateProvinceShading();
    EXPECT_TRUE(shown(far));
    RecolourMap(static_cast<int32_t>(m_player), 1);
    screen->UpdateProvinceShading();
    EXPECT_FALSE(shown(far));
    g_noFogOfWar = true;
    screen->UpdateProvinceShading();
    g_noFogOfWar = false;
    EXPECT_TRUE(shown(far));

    // A request is carried out at the screen's next message.
    g_noFogOfWar = true;
    screen->UpdateProvinceShading();
    g_noFogOfWar = false;
    screen->RequestShadingUpdate();
    EXPECT_TRUE(shown(far));
    harness.Frame();
    EXPECT_EQ(screen->shadingPending, 0);
    EXPECT_FALSE(shown(far));

    // A unit of the player's standing there makes it seen.
    screen->UpdateProvinceShading();
    ASSERT_FALSE(shown(far));
    if (!g_provinces[far].IsSea()) {
        AddArmy(far, 1000);
        screen->UpdateProvinceShading();
        EXPECT_TRUE(shown(far));
    }
}

// Who sees another's province: the country that owns or controls it (with
// the land around), its ruler's ally, overlord or vassal (the owner rules,
// the controller only where nobody owns it), and the country whose
// construction order stands there; not a stranger, nor a former ally. The
// rows run one after another on the same provinces, so that an answer kept
// from an earlier shading, or one country's answer given for another, shows.
TEST_F(ScreenConfirmTest, WhoSeesAnotherCountrysProvince) {
    const auto shown = [](int32_t id) { return g_provinces[id].visible != 0; };
    const uint32_t me = m_player;
    RecolourMap(static_cast<int32_t>(me), 1);
    screen->UpdateProvinceShading();
    // Two dim lands nobody owns, apart: the first, with a dim land
    // neighbour, is given to a stranger.
    const auto dimLand = [&](int32_t id) {
        const CProvince& province = g_provinces[id];
        return !province.IsSea() && province.terrain != 8 && !province.GetOwner() &&
               !province.GetController() && province.GetConstructions().IsEmpty() && !shown(id);
    };
    const auto nextTo = [](int32_t a, int32_t b) {
        for (const ProvinceNeighbour& link : g_provinces[a].neighbours)
            if (link.id == b)
                return true;
        return false;
    };
    int32_t far = 0;
    int32_t beside = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId && !far; ++id) {
        if (!dimLand(id))
            continue;
        for (const ProvinceNeighbour& link : g_provinces[id].neighbours)
            if (!beside && dimLand(link.id))
                beside = link.id;
        if (beside)
            far = id;
    }
    ASSERT_NE(far, 0);
    int32_t unowned = 0;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId && !unowned; ++id)
        if (dimLand(id) && id != far && id != beside && !nextTo(id, far) && !nextTo(id, beside))
            unowned = id;
    ASSERT_NE(unowned, 0);
    CCountry* stranger = g_provinces[kForeign].GetOwner();
    ASSERT_NE(stranger, nullptr);
    ASSERT_NE(stranger, screen);
    ASSERT_FALSE(screen->IsAlliedWith(stranger->GetNumber()));
    // Another country whose alliance alone shows none of these provinces.
    CCountry* ally = nullptr;
    for (CCountry* country : g_countries) {
        if (!country || country == screen || country == stranger ||
            screen->IsAlliedWith(country->GetNumber()))
            continue;
        CRelation* relation = screen->m_diplomacy.GetRelation(country->GetNumber());
        ASSERT_NE(relation, nullptr);
        relation->military = 1;
        screen->UpdateProvinceShading();
        relation->military = 0;
        if (!shown(far) && !shown(beside) && !shown(unowned)) {
            ally = country;
            break;
        }
    }
    ASSERT_NE(ally, nullptr);
    const uint32_t them = ally->GetNumber();

    enum Tie { kNoTie, kMilitary, kOverlord, kVassal };
    struct Row {
        const char* what;
        int32_t province;
        CCountry* owner; // null: as it is
        CCountry* controller;
        Tie tie; // of the player with the ally
        bool order;
        bool seen;
        bool besideSeen; // far's neighbour
    };
    const Row rows[] = {
        {"a stranger's", far, stranger, stranger, kNoTie, false, false, false},
        {"an ally's", far, ally, ally, kMilitary, false, true, false},
        {"a former ally's", far, ally, ally, kNoTie, false, false, false},
        {"a vassal's", far, ally, ally, kVassal, false, true, false},
        {"an overlord's", far, ally, ally, kOverlord, false, true, false},
        {"a stranger's held by an ally", far, stranger, ally, kMilitary, false, false, false},
        {"a stranger's held by the player", far, stranger, screen, kNoTie, false, true, true},
        {"the player's held by a stranger", far, screen, stranger, kNoTie, false, true, true},
        {"a stranger's with the player's order", far, stranger, stranger, kNoTie, true, true,
         false},
        {"a stranger's again", far, stranger, stranger, kMilitary, false, false, false},
        {"nobody's held by an ally", unowned, nullptr, ally, kMilitary, false, true, false},
        {"nobody's held by a former ally", unowned, nullptr, ally, kNoTie, false, false, false},
        {"nobody's held by a vassal", unowned, nullptr, ally, kVassal, false, true, false},
    };
    const size_t alliancesBefore = g_alliances.size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CProvince& province = g_provinces[row.province];
        if (row.owner)
            province.SetOwner(row.owner);
        province.SetControllerField(row.controller);
        screen->m_diplomacy.GetRelation(them)->military = row.tie == kMilitary ? 1 : 0;
        if (row.tie == kOverlord || row.tie == kVassal) {
            auto alliance = std::make_unique<CAlliance>();
            alliance->type = ALLIANCE_VASSALIZATION;
            alliance->participants = row.tie == kVassal ? std::vector<uint32_t>{me, them}
                                                        : std::vector<uint32_t>{them, me};
            alliance->id = ObjectId(kEntityIdType, 9000);
            g_alliances.push_back(std::move(alliance));
        }
        if (row.order)
            province.GetConstructions().AddOrder(std::make_unique<CConstructionOrder>(
                0, 0, CDate(), row.province, static_cast<int32_t>(me)));
        screen->UpdateProvinceShading();
        EXPECT_EQ(shown(row.province), row.seen);
        EXPECT_EQ(shown(beside), row.besideSeen);
        g_alliances.resize(alliancesBefore);
        province.GetConstructions().Clear();
    }
}

} // namespace
} // namespace screentest
