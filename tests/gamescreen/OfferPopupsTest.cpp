// The offers other countries make the player, over the demo scenario with
// the real main screen: each offer message makes its popup in the column of
// waiting offers; the popups' arrival sound, opening, deadline and blinking,
// answers, lapsing, the expired loan's buttons, and offers that name
// nothing (no popup, no message).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "country/diplomacy/PeaceOffer.h"
#include "country/economy/Loan.h"
#include "engine/Format.h"
#include "engine/GameTimer.h"
#include "engine/TextDatabase.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Receivers.h"
#include "net/Senders.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "tests/gamescreen/OfferMessage.h"
#include "tests/gamescreen/OfferObjects.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "windows/map/MapMenu.h"
#include "windows/popups/DiploPopup.h"
#include "windows/popups/OfferPopups.h"
#include "world/Discovery.h"
#include "world/Map.h"
#include "world/MapView.h"

namespace screentest {
namespace {

constexpr size_t kPeaceOffer = 24;   // COVPeaceEvent: the offer's id
constexpr size_t kPeaceCountry = 32; // and the offering country
constexpr size_t kLoanId = 20;       // CLoanEvent: the loan
constexpr size_t kLender = 28;
constexpr size_t kAmount = 36;
constexpr size_t kInterest = 40;
constexpr size_t kDate = 44;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// The block's lines joined (a wrapped line keeps its space).
std::string BlockText(const CDiploPopup& popup, int32_t block) {
    std::string out;
    if (const CTextArea* area = popup.GetBlock(block))
        for (size_t i = 0; i < area->GetLineCount(); ++i)
            if (const auto* label = dynamic_cast<const CTextLabel*>(area->GetLine(i))) {
                out += label->GetFullText();
            }
    return out;
}

struct Recorded {
    bool shownAsBox = false;
    std::vector<int32_t> setups;
    // The requests the host carried out at once.
    std::vector<uint32_t> requests;
};
Recorded& Hooks() {
    static Recorded recorded;
    return recorded;
}

class CRequestRecorder : public CEventHandler {
public:
    int HandleEvent(COVEvent& event) override {
        Hooks().requests.push_back(event.GetType());
        return EVENT_CONSUMED;
    }
};
CRequestRecorder g_requestRecorder;

class OfferPopupsTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        Hooks() = Recorded{};
        g_offerPopupHooks.isShownAsBox = [](int32_t) { return Hooks().shownAsBox; };
        g_offerPopupHooks.openMessageSetup = [](int32_t type, int32_t, int32_t) {
            Hooks().setups.push_back(type);
        };
        g_offerPopupHooks.expandMasterCall = [](std::string& text) {
            if (const size_t at = text.find("%t"); at != std::string::npos)
                text.replace(at, 2, "My lord");
        };
        m_hostDispatcher = g_directReceivers.hostDispatcher;
        g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_requestRecorder; };
        enemy = g_provinces[kForeign].GetOwner();
        ASSERT_NE(enemy, nullptr);
        column = screen->offerPopups.get();
        ASSERT_NE(column, nullptr);
        g_scheduler.Clear();
    }

    void TearDown() override {
        screen->offerPopups.reset();
        g_offerPopupHooks = OfferPopupHooks{};
        g_directReceivers.hostDispatcher = m_hostDispatcher;
        g_peaceOffers.clear();
        MainScreenTest::TearDown();
    }

    uint32_t Enemy() const { return enemy->GetNumber(); }

    void SetWar(bool atWar) { screen->m_diplomacy.GetRelation(Enemy())->atWar = atWar ? 1 : 0; }

    CPeaceOffer& AddPeaceOffer(float cash, std::vector<uint32_t> provinces, uint8_t better = 0) {
        return screentest::AddPeaceOffer(Enemy(), m_player, cash, std::move(provinces), better);
    }

    void OfferPeace(const ObjectId& offer, uint32_t from) {
        std::vector<OfferWord> words = IdWords(kPeaceOffer, offer);
        words.push_back({kPeaceCountry, from});
        HandOffer(*screen, EVT_OFFER_PEACE, words);
    }

    CPeaceOfferPopup* PeacePopup() {
        SetWar(true);
        const CPeaceOffer& offer = AddPeaceOffer(0.0f, {});
        OfferPeace(offer.id, Enemy());
        EXPECT_EQ(column->Size(), 1u);
        return dynamic_cast<CPeaceOfferPopup*>(column->At(0));
    }

    // In the game frame's popup list.
    static bool Listed(const CPopupWindow* popup) {
        return std::find(Popups().begin(), Popups().end(), popup) != Popups().end();
    }

    // Any message that is not an offer: the popups see it first.
    void Nudge() { harness.Move(700, 500); }

    // Opens the waiting popup from its icon and presses its accept or
    // decline button: the popup leaves the column.
    void Answer(CDiploPopup& popup, bool accept) {
        harness.Click(popup.icon->x + 2, popup.icon->y + 2);
        ASSERT_FALSE(popup.collapsed);
        Nudge();
        CTextButton& button = accept ? *popup.acceptButton : *popup.declineButton;
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
        EXPECT_EQ(column->Size(), 0u);
    }

    std::set<uint32_t> MessageTypes() const {
        std::set<uint32_t> types(Hooks().requests.begin(), Hooks().requests.end());
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const auto& message : list)
                types.insert(message.type);
        return types;
    }

    void PassDays(int32_t days) { g_gameTimer->currentDate.AddDays(days); }

    CLoan* AddLoan(const ObjectId& lender, int32_t amount) {
        return screentest::AddLoan(*screen, lender, amount);
    }

    void OfferExpiredLoan(const ObjectId& loan) {
        HandOffer(*screen, EVT_ASKEXTENDLOAN, IdWords(kLoanId, loan));
    }

    CCountry* enemy = nullptr;
    COfferPopupColumn* column = nullptr;

private:
    CEventHandler* (*m_hostDispatcher)() = nullptr;
};

TEST_F(OfferPopupsTest, APeaceOfferWaitsCollapsedSoundsOnceAndOpensOnAClick) {
    CPeaceOfferPopup* popup = PeacePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->collapsed);
    EXPECT_EQ(BlockText(*popup, CDiploPopup::kHeaderBlock), Text("POPDIPLO"));
    EXPECT_EQ(BlockText(*popup, CDiploPopup::kNameBlock), GetCountryDisplayName(Enemy()));
    EXPECT_NE(BlockText(*popup, CDiploPopup::kFirstBody).find("My lord"), std::string::npos);
    // A white peace.
    EXPECT_EQ(BlockText(*popup, CDiploPopup::kFirstBody + 2), Text("ANSWERPEACEOFF"));
    EXPECT_EQ(BlockText(*popup, CDiploPopup::kFirstBody + 3), Text("ANSWERPEACEWHI"));
    harness.ClearSounds();
    for (int i = 0; i < 3; ++i)
        Nudge();
    EXPECT_EQ(harness.Sounds(), std::vector<uint32_t>{CDiploPopup::kArrivalSound});
    screen->DrawScreen(0);
    EXPECT_EQ(column->RolloverAt(popup->icon->x + 2, popup->icon->y + 2),
              FormatDataText(Text("PEACE_ROLL"), {GetCountryDisplayName(Enemy())}));
    // The screen's tooltip names the waiting offer under the pointer.
    harness.PointAt(popup->icon->x + 2, popup->icon->y + 2);
    screen->UpdateTooltip();
    EXPECT_EQ(screen->tooltipTitle,
              FormatDataText(Text("PEACE_ROLL"), {GetCountryDisplayName(Enemy())}));
    EXPECT_FALSE(Listed(popup));
    harness.Click(popup->icon->x + 2, popup->icon->y + 2);
    EXPECT_FALSE(popup->collapsed);
    EXPECT_TRUE(Listed(popup));
    EXPECT_EQ(column->RolloverAt(popup->icon->x + 2, popup->icon->y + 2), "");
    // A right click opens the message settings of its type and answers
    // nothing.
    CInputEvent right(EVT_MOUSERBUP, g_broadcastId, 0, 0, popup->x + 30, popup->y + 30);
    harness.Send(right);
    EXPECT_EQ(Hooks().setups, std::vector<int32_t>{CPeaceOfferPopup::kMessageType});
    EXPECT_EQ(column->Size(), 1u);
    const auto types = MessageTypes();
    EXPECT_FALSE(types.count(EVT_REQ_ACCEPT_PEACE) || types.count(EVT_REQ_DECLINE_PEACE));
}

// The open command menu over a waiting offer's icon: a click on its entry
// is the menu's and the icon beneath takes nothing; beside the menu the
// offers take their clicks. Input goes as the game frame hands it: to the
// open menu first, then to the screen.
TEST_F(OfferPopupsTest, AMenuOverAnOffersIconKeepsItsClicks) {
    harness.SetTarget([](COVEvent& event) {
        const int answer = g_mainScreen->DispatchToMapMenu(event);
        return answer != EVENT_NOT_HANDLED ? answer : g_mainScreen->HandleMessage(event);
    });
    struct Listener : CButtonCommandListener {
        void OnButtonCommand(int32_t id) override { commands.push_back(id); }
        std::vector<int32_t> commands;
    } listener;
    CInterfaceButton& button = screen->Button(26);
    CButtonCommandListener* saved = button.listener;
    button.listener = &listener;
    const auto openMenuAt = [&](int32_t x, int32_t y) {
        harness.PointAt(x, y);
        auto menu = std::make_unique<CMapMenu>(screen->buttons.get());
        menu->AddEntry(std::make_unique<CMapMenuItem>(26, "Entry", 1, 0));
        menu->Open();
        screen->SetMapMenu(std::move(menu));
        return screen->GetMapMenu()->GetFrame();
    };
    CPeaceOfferPopup* popup = PeacePopup();
    ASSERT_NE(popup, nullptr);
    Nudge();
    screen->DrawScreen(0);
    const int32_t iconX = popup->icon->x + 2;
    const int32_t iconY = popup->icon->y + 2;

    const CMapMenuFrame* frame = openMenuAt(iconX, iconY);
    ASSERT_NE(frame, nullptr);
    harness.Click(frame->x + 14, frame->y + 14);
    EXPECT_EQ(listener.commands, std::vector<int32_t>{26});
    EXPECT_TRUE(popup->collapsed) << "the icon beneath the entry took nothing";
    harness.Move(700, 500);
    EXPECT_EQ(screen->GetMapMenu(), nullptr);

    // The menu elsewhere: the click on the icon opens the offer.
    openMenuAt(500, 300);
    harness.Click(iconX, iconY);
    EXPECT_FALSE(popup->collapsed);
    EXPECT_EQ(listener.commands, std::vector<int32_t>{26});
    harness.Move(700, 500);
    EXPECT_EQ(screen->GetMapMenu(), nullptr);
    button.listener = saved;
}

// A waiting offer is its icon and the ribbon beside it, drawn over the map:
// pointing at the ribbon names the offer, a click on it opens the offer as
// one on the icon does, and neither the press nor the release reaches the
// map beneath (its province stays unselected).
TEST_F(OfferPopupsTest, TheRibbonOfAWaitingOfferIsTheOffers) {
    // As the game frame hands input on: the screen first, the map view last.
    harness.SetTarget([](COVEvent& event) {
        const int answer = g_mainScreen->HandleMessage(event);
        auto* input = dynamic_cast<CInputEvent*>(&event);
        return answer != EVENT_NOT_HANDLED || !input ? answer : g_map->HandleInput(*input);
    });
    CPeaceOfferPopup* popup = PeacePopup();
    ASSERT_NE(popup, nullptr);
    Nudge();
    screen->DrawScreen(0);
    const int32_t x = popup->strip->x + popup->strip->GetWidth() / 2;
    const int32_t y = popup->strip->y + popup->strip->GetHeight() / 2;
    ASSERT_FALSE(popup->icon->HitTest(x, y));
    ASSERT_TRUE(popup->strip->HitTest(x, y));
    const MapPoint at = ScreenToWorld(x, y);
    const int32_t beneath = ProvinceAtMapPoint(at.x, at.y);
    ASSERT_GT(beneath, 0) << "a province lies under the ribbon";
    // The sea there discovered, so that a click on the map would select it.
    CProvince& sea = g_provinces[static_cast<size_t>(beneath)];
    const auto discovered = sea.discoveredBy;
    MarkProvinceDiscovered(screen->GetNumber(), beneath);
    const int32_t selected = g_selectedProvince;
    g_selectedProvince = 0;

    harness.PointAt(x, y);
    screen->UpdateTooltip();
    EXPECT_EQ(screen->tooltipTitle,
              FormatDataText(Text("PEACE_ROLL"), {GetCountryDisplayName(Enemy())}));
    harness.Click(x, y);
    EXPECT_FALSE(popup->collapsed);
    EXPECT_EQ(g_selectedProvince, 0) << "the map under the ribbon took the click";
    // Open, the offer has left the column: the map there takes its clicks.
    harness.Click(x, y);
    EXPECT_EQ(g_selectedProvince, beneath);
    sea.discoveredBy = discovered;
    NoteDiscoveriesCleared();
    g_selectedProvince = selected;
}

// The open year book lies over the waiting offers: a click on an offer's
// icon under it is the book's; once the book is closed the icon takes it.
TEST_F(OfferPopupsTest, TheOpenYearBookKeepsTheClicksOffTheOffersBeneath) {
    CPeaceOfferPopup* popup = PeacePopup();
    ASSERT_NE(popup, nullptr);
    Nudge();
    screen->DrawScreen(0);
    const int32_t iconX = popup->icon->x + 2;
    const int32_t iconY = popup->icon->y + 2;
    screen->CYearBook::Open();
    harness.Click(iconX, iconY);
    EXPECT_TRUE(popup->collapsed) << "the icon under the book took the click";
    screen->CYearBook::Close();
    harness.Click(iconX, iconY);
    EXPECT_FALSE(popup->collapsed);
}

TEST_F(OfferPopupsTest, AnOfferSetToShowAsABoxIsOpenAtOnce) {
    Hooks().shownAsBox = true;
    CPeaceOfferPopup* popup = PeacePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->collapsed);
    EXPECT_TRUE(Listed(popup));
    // The game frame may delete an open popup (closing every window): it
    // leaves the column too.
    delete popup;
    EXPECT_EQ(column->Size(), 0u);
    EXPECT_FALSE(Listed(popup));
    Nudge();
}

TEST_F(OfferPopupsTest, TheAnswerButtonsSendTheirAnswer) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        g_scheduler.Clear();
        Hooks().requests.clear();
        harness.Step(100);
        Hooks().shownAsBox = true;
        CPeaceOfferPopup* popup = PeacePopup();
        ASSERT_NE(popup, nullptr);
        Nudge();
        CTextButton& button = accept ? *popup->acceptButton : *popup->declineButton;
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
        EXPECT_EQ(column->Size(), 0u);
        const auto types = MessageTypes();
        EXPECT_EQ(types.count(EVT_REQ_ACCEPT_PEACE), accept ? 1u : 0u);
        EXPECT_EQ(types.count(EVT_REQ_DECLINE_PEACE), accept ? 0u : 1u);
        g_peaceOffers.clear();
    }
}

TEST_F(OfferPopupsTest, PastTheDeadlineTheBlinkingRunsOutThenTheOfferIsDeclined) {
    PeacePopup();
    // Before the deadline no wait is too long.
    for (int i = 0; i < 20; ++i)
        harness.AnimationTick(100);
    EXPECT_EQ(column->Size(), 1u);
    EXPECT_EQ(column->At(0)->blinkCounter, 0);
    PassDays(61);
    harness.AnimationTick(300);
    harness.AnimationTick(20);
    EXPECT_EQ(column->Size(), 1u) << "exactly 320 does not decline";
    EXPECT_EQ(column->At(0)->blinkCounter, 320);
    EXPECT_FALSE(MessageTypes().count(EVT_REQ_DECLINE_PEACE));
    harness.AnimationTick(1);
    EXPECT_EQ(column->Size(), 0u);
    EXPECT_TRUE(MessageTypes().count(EVT_REQ_DECLINE_PEACE));
}

// In the program the animation ticks go to the display list, never to the
// screen's messages: there too an offer left unanswered runs out.
TEST_F(OfferPopupsTest, TheProgramsAnimationTicksRunAnUnansweredOfferOut) {
    PeacePopup();
    PassDays(61);
    for (uint32_t ticks : {300u, 21u}) {
        COVTickAnimationsEvent tick(ticks);
        tick.Execute();
    }
    EXPECT_EQ(column->Size(), 0u);
    EXPECT_TRUE(MessageTypes().count(EVT_REQ_DECLINE_PEACE));
}

TEST_F(OfferPopupsTest, TheStripBlinksAsATriangle) {
    const std::pair<int32_t, int32_t> levels[] = {{0, 31},  {1, 1},  {31, 31}, {32, 32},
                                                  {33, 31}, {63, 1}, {64, 0},  {97, 31}};
    for (const auto& [counter, level] : levels)
        EXPECT_EQ(CDiploPopup::BlinkLevel(counter), level) << counter;
}

TEST_F(OfferPopupsTest, BetterTermsNeverLapseByTheTimer) {
    SetWar(true);
    const CPeaceOffer& offer = AddPeaceOffer(100.0f, {}, 1);
    OfferPeace(offer.id, Enemy());
    PassDays(200);
    for (int i = 0; i < 10; ++i)
        harness.AnimationTick(100);
    EXPECT_EQ(column->Size(), 1u);
}

TEST_F(OfferPopupsTest, AnOfferThatNoLongerStandsIsDeclinedAtTheNextMessage) {
    PeacePopup();
    SetWar(false);
    screen->DrawScreen(0); // not drawn, not answered
    EXPECT_EQ(column->Size(), 1u);
    Nudge();
    EXPECT_EQ(column->Size(), 0u);
    EXPECT_TRUE(MessageTypes().count(EVT_REQ_DECLINE_PEACE));
}

TEST_F(OfferPopupsTest, APlayerHoldingNoProvinceTakesThePeaceWithoutAPopup) {
    SetWar(true);
    std::vector<int32_t> held;
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (g_provinces[id].GetControllerNumber() == static_cast<int32_t>(m_player)) {
            held.push_back(id);
            g_provinces[id].SetController(enemy);
        }
    ASSERT_FALSE(held.empty());
    const CPeaceOffer& offer = AddPeaceOffer(0.0f, {});
    OfferPeace(offer.id, Enemy());
    EXPECT_EQ(column->Size(), 0u);
    EXPECT_TRUE(MessageTypes().count(EVT_REQ_ACCEPT_PEACE));
    for (int32_t id : held)
        g_provinces[id].SetController(screen);
}

TEST_F(OfferPopupsTest, ThePeaceTermsLineListsMoneyAndProvinces) {
    const CPeaceOffer& offer = AddPeaceOffer(750.9f, {kForeign, kOwnProvince});
    const std::string expected =
        FormatDataText(Text("PEACECASH"), {750}) + Text("INVAND") +
        FormatDataText(Text("PEACEPROV"), {g_provinces[kForeign].displayName}) + Text("INVAND") +
        FormatDataText(Text("PEACEPROV"), {g_provinces[kOwnProvince].displayName});
    EXPECT_EQ(CPeaceOfferPopup::TermsLine(offer), expected);
    CPeaceOffer better = offer;
    better.isBetter = 1;
    better.cash = 0.0f;
    better.provinceCount = 1;
    EXPECT_EQ(CPeaceOfferPopup::TermsLine(better),
              FormatDataText(Text("PEACEPROV"), {g_provinces[kForeign].displayName}) +
                  Text("PEACEBETTER"));
}

TEST_F(OfferPopupsTest, OffersNamingNothingMakeNoPopupAndSendNothing) {
    SetWar(true);
    const CPeaceOffer& offer = AddPeaceOffer(0.0f, {});
    uint32_t empty = 0;
    for (uint32_t n = 1; n < kCountrySlots && !empty; ++n)
        if (!g_countries[n])
            empty = n;
    ASSERT_NE(empty, 0u);
    for (uint32_t from : {99u, 200u, 0xFFFFFFFFu, empty, m_player}) {
        SCOPED_TRACE(from);
        OfferPeace(offer.id, from);
    }
    // An offer id of nothing.
    OfferPeace(ObjectId{kCountryObjectType, 0x7FFFFFF0u}, Enemy());
    // Loans from nobody, a country slot out of range and the player itself.
    for (const ObjectId& lender : {ObjectId{}, ObjectId{kCountryObjectType, 99},
                                   ObjectId{kCountryObjectType, 5000}, screen->GetId()}) {
        std::vector<OfferWord> words = IdWords(kLender, lender);
        words.push_back({kAmount, 100});
        words.push_back({kInterest, 5});
        HandOffer(*screen, EVT_OFFERLOAN, words);
    }
    // A loan repaid before its reminder came.
    OfferExpiredLoan(ObjectId{3, 0x7FFFFFF1u});
    // Exploration from no country.
    HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, 150}});
    Nudge();
    Nudge();
    EXPECT_EQ(column->Size(), 0u);
    const auto types = MessageTypes();
    for (uint32_t type :
         {EVT_REQ_ACCEPT_PEACE, EVT_REQ_DECLINE_PEACE, EVT_DECLINELOANMSG, EVT_REQ_CANCELLOAN,
          EVT_REQ_EXTENDLOAN, EVT_REQ_PAYLOAN, EVT_DECLINE_SHARE_EXPLORATION})
        EXPECT_EQ(types.count(type), 0u) << type;
    // A short message of each kind is taken and makes nothing.
    for (uint32_t type :
         {EVT_OFFER_PEACE, EVT_OFFERLOAN, EVT_ASKEXTENDLOAN, EVT_ASK_SHARE_EXPLORATION}) {
        auto event = MakeOffer(type, screen->GetId(), {}, 20);
        screen->HandleMessage(*event);
    }
    EXPECT_EQ(column->Size(), 0u);
}

TEST_F(OfferPopupsTest, ALoanOfferShowsItsTermsAndAnswers) {
    EXPECT_EQ(CLoanOfferPopup::TermMonths(CDate(12, 6, 1)), 18);
    EXPECT_EQ(CLoanOfferPopup::InterestText(5), "5\\%"); // the sign escaped, drawn as it stands
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        g_scheduler.Clear();
        Hooks().requests.clear();
        harness.Step(100);
        CDate expiry = GetGameDate();
        expiry.AddMonths(18);
        std::vector<OfferWord> words = IdWords(kLender, enemy->GetId());
        words.push_back({kAmount, 100});
        words.push_back({kInterest, 5});
        words.push_back({kDate + 4, static_cast<uint32_t>(expiry.day) |
                                        (static_cast<uint32_t>(expiry.month) << 8) |
                                        (static_cast<uint32_t>(expiry.year) << 16)});
        HandOffer(*screen, EVT_OFFERLOAN, words);
        ASSERT_EQ(column->Size(), 1u);
        auto* popup = dynamic_cast<CLoanOfferPopup*>(column->At(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->amount, 100);
        EXPECT_EQ(CLoanOfferPopup::TermMonths(popup->term), 18);
        EXPECT_EQ(BlockText(*popup, CDiploPopup::kFirstBody + 2),
                  FormatDataText(Text("OFRLOAN4"), {100, 18, std::string("5\\%")}));
        screen->DrawScreen(0);
        const CDate accepted = GetGameDate();
        Answer(*popup, accept);
        const auto types = MessageTypes();
        EXPECT_EQ(types.count(EVT_ACCEPTLOANMSG), accept ? 1u : 0u);
        EXPECT_EQ(types.count(EVT_DECLINELOANMSG), accept ? 0u : 1u);
        // The loan taken runs the 18 months offered from the day it is
        // accepted.
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const uitest::RecordedMessage& message : list)
                if (message.type == EVT_REQ_GETLOAN) {
                    const COVEventData loan(message.bytes.data(), message.bytes.size());
                    EXPECT_EQ(loan.Get(CLoanEvent::kDate), accepted.Plus(CDate(0, 6, 1)));
                }
        EXPECT_EQ(types.count(EVT_REQ_GETLOAN), accept ? 1u : 0u);
    }
}

// The exchange of discoveries: no header or name block, the question and
// the rollover name the asking country, and either answer goes to that
// country with the player's as the one answering.
// The screen's second handler of the exchange offer: a message whose first
// word is 7 asks for the country its word at +32 names; a message too short
// for that word asks nothing more.
TEST_F(OfferPopupsTest, AMarkedExchangeOfferAsksForTheCountryItNames) {
    struct Case {
        const char* what;
        std::vector<OfferWord> words;
        size_t size;
        std::vector<uint32_t> asking;
    };
    const uint32_t seven = 7;
    // The demo has no country 7: the first handler asks nothing of it.
    ASSERT_EQ(OfferCountry(seven), nullptr);
    const Case cases[] = {
        {"marked", {{20, seven}, {32, Enemy()}}, 36, {Enemy()}},
        {"short", {{20, seven}, {32, Enemy()}}, 28, {}},
        {"unmarked", {{20, Enemy()}, {32, seven}}, 36, {Enemy()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (column->Size() > 0)
            delete column->At(0);
        HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, c.words, c.size);
        std::vector<uint32_t> asking;
        for (size_t i = 0; i < column->Size(); ++i)
            if (auto* popup = dynamic_cast<CExchangePopup*>(column->At(i)))
                asking.push_back(static_cast<uint32_t>(popup->other));
        EXPECT_EQ(asking, c.asking);
    }
}

// A country that asks again while its offer to share maps still waits
// adds no second letter, whether it asks plainly or through the mark; once
// the letter is gone, a new ask brings a new one.
TEST_F(OfferPopupsTest, AnExchangeOfferAlreadyWaitingIsNotOfferedAgain) {
    const auto exchanges = [this] {
        size_t n = 0;
        for (size_t i = 0; i < column->Size(); ++i)
            if (dynamic_cast<CExchangePopup*>(column->At(i)))
                ++n;
        return n;
    };
    HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, Enemy()}});
    HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, Enemy()}});
    HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, 7u}, {32, Enemy()}}, 36);
    EXPECT_EQ(exchanges(), 1u);
    while (column->Size() > 0)
        delete column->At(0);
    HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, Enemy()}});
    EXPECT_EQ(exchanges(), 1u);
}

TEST_F(OfferPopupsTest, AnExchangeOfDiscoveriesAnswersTheAskingCountry) {
    const std::string name = GetCountryDisplayName(Enemy());
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        g_scheduler.Clear();
        Hooks().requests.clear();
        harness.Step(100);
        HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, Enemy()}});
        ASSERT_EQ(column->Size(), 1u);
        auto* popup = dynamic_cast<CExchangePopup*>(column->At(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->messageType, CExchangePopup::kMessageType);
        EXPECT_EQ(BlockText(*popup, CDiploPopup::kHeaderBlock), "");
        EXPECT_EQ(BlockText(*popup, CDiploPopup::kNameBlock), "");
        const std::string question = BlockText(*popup, CDiploPopup::kFirstBody);
        EXPECT_NE(question.find("My lord"), std::string::npos) << question;
        EXPECT_NE(question.find(name), std::string::npos) << question;
        EXPECT_EQ(BlockText(*popup, CDiploPopup::kFirstBody + 1), Text("ANSWEREXCHANGE2"));
        screen->DrawScreen(0);
        EXPECT_EQ(column->RolloverAt(popup->icon->x + 2, popup->icon->y + 2),
                  FormatDataText(Text("EXCHANGE_ROLL"), {name}));
        // Still standing after a month: the offer never lapses.
        PassDays(40);
        Nudge();
        ASSERT_EQ(column->Size(), 1u);

        Answer(*popup, accept);
        const uint32_t answer =
            accept ? EVT_ACCEPT_SHARE_EXPLORATION : EVT_DECLINE_SHARE_EXPLORATION;
        const uint32_t other =
            accept ? EVT_DECLINE_SHARE_EXPLORATION : EVT_ACCEPT_SHARE_EXPLORATION;
        EXPECT_EQ(MessageTypes().count(other), 0u);
        std::vector<COVEventData> answers;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const auto& message : list)
                if (message.type == answer)
                    answers.emplace_back(message.bytes.data(), message.bytes.size());
        ASSERT_FALSE(answers.empty());
        for (const COVEventData& sent : answers) {
            EXPECT_EQ(sent.GetReceiver(), enemy->GetId());
            EXPECT_EQ(sent.Get(ExplorationPayload::kCountry), m_player);
        }
    }
}

TEST_F(OfferPopupsTest, AnExpiredLoanOffersPayAndExtendOrCancel) {
    struct Case {
        bool bank;
        const char* decline;
        uint32_t declineType;
    };
    const Case cases[] = {{true, "BEXTENDLOAN", EVT_REQ_EXTENDLOAN},
                          {false, "BCANCELLOAN", EVT_REQ_CANCELLOAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        g_scheduler.Clear();
        Hooks().requests.clear();
        CLoan* loan = AddLoan(c.bank ? g_bankId : enemy->GetId(), 400);
        OfferExpiredLoan(loan->GetId());
        ASSERT_EQ(column->Size(), 1u);
        auto* popup = dynamic_cast<CLoanExpiredPopup*>(column->At(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->acceptButton->GetLabel(), Text("BPAYLOAN"));
        EXPECT_EQ(popup->declineButton->GetLabel(), Text(c.decline));
        // The pay button follows the treasury.
        screen->m_treasury = 399.0f;
        Nudge();
        EXPECT_TRUE(popup->acceptButton->disabled);
        screen->m_treasury = 400.0f;
        Nudge();
        EXPECT_FALSE(popup->acceptButton->disabled);
        // Unanswered for two months: declined at once, no blinking.
        PassDays(61);
        Nudge();
        EXPECT_EQ(column->Size(), 0u);
        EXPECT_TRUE(MessageTypes().count(c.declineType));
        EXPECT_FALSE(MessageTypes().count(EVT_REQ_PAYLOAN));
        // The answer names the loan: the host finds it by its id.
        size_t naming = 0;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const auto& message : list)
                if (message.type == c.declineType) {
                    const COVEventData sent(message.bytes.data(), message.bytes.size());
                    EXPECT_EQ(sent.Get(CLoanEvent::kLoan), loan->GetId());
                    ++naming;
                }
        EXPECT_GE(naming, 1u);
        screen->m_loans.clear();
    }
}

TEST_F(OfferPopupsTest, ALoanRepaidMeanwhileGoesSilently) {
    CLoan* loan = AddLoan(enemy->GetId(), 400);
    OfferExpiredLoan(loan->GetId());
    ASSERT_EQ(column->Size(), 1u);
    screen->m_loans.clear();
    Nudge();
    EXPECT_EQ(column->Size(), 0u);
    const auto types = MessageTypes();
    EXPECT_FALSE(types.count(EVT_REQ_CANCELLOAN) || types.count(EVT_REQ_EXTENDLOAN) ||
                 types.count(EVT_REQ_PAYLOAN));
}

TEST_F(OfferPopupsTest, TwoWaitingOffersStandInTheColumn) {
    SetWar(true);
    const CPeaceOffer& offer = AddPeaceOffer(0.0f, {});
    OfferPeace(offer.id, Enemy());
    HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, Enemy()}});
    ASSERT_EQ(column->Size(), 2u);
    harness.Fill(0);
    screen->DrawScreen(0);
    EXPECT_EQ(column->At(0)->icon->y, column->columnY + COfferPopupColumn::kRowHeight);
    EXPECT_EQ(column->At(1)->icon->y, column->columnY + 2 * COfferPopupColumn::kRowHeight);
    EXPECT_EQ(column->At(0)->icon->x, column->columnX);
    harness.CheckGolden("offer_icons", column->columnX, column->columnY + 20, column->columnX + 130,
                        column->columnY + 80);
}

TEST_F(OfferPopupsTest, AnOpenPeaceOfferLooksRight) {
    SetWar(true);
    const CPeaceOffer& offer = AddPeaceOffer(500.0f, {kForeign, kOwnProvince});
    Hooks().shownAsBox = true;
    OfferPeace(offer.id, Enemy());
    ASSERT_EQ(column->Size(), 1u);
    CDiploPopup* popup = column->At(0);
    ASSERT_FALSE(popup->collapsed);
    // The game frame's popup list has it.
    EXPECT_TRUE(Listed(popup));
    harness.Fill(0);
    MarkScreenDirty();
    popup->Draw(0);
    harness.CheckGolden("peace_offer_popup", popup->x, popup->y, popup->x + popup->width,
                        popup->y + popup->height);
}

} // namespace
} // namespace screentest
