// The peace window over the demo scenario with the real main screen: the
// pages by what may be demanded, the war-score row, the cash limits, the
// provinces that may be traded, the offer sent with its parties and flags,
// the rule that gates every send, and the ways out when the war or the
// enemy is gone.
#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "engine/TextDatabase.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/Receivers.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "tests/gamescreen/OfferObjects.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/TextButton.h"
#include "windows/diplomacy/PeaceWindow.h"
#include "world/City.h"

namespace screentest {
namespace {

// Reads the recorded bytes back as event data, so a test can fetch single values by their slot in
// the payload.
COVEventData Payload(const uitest::RecordedMessage& message) {
    return COVEventData(message.bytes.data(), message.bytes.size());
}

// The requests the host carried out at once, as they came.
std::vector<uitest::RecordedMessage>& Requests() {
    // One list shared by the recorder and the tests. Being static it outlives a single test, so
    // SetUp empties it; otherwise the requests of an earlier test would count in Offers.
    static std::vector<uitest::RecordedMessage> requests;
    return requests;
}

// Takes the place of the host's dispatcher while a test runs: it notes the type and bytes of each
// event, then reports it consumed, so the request itself has no effect on the world.
class CRequestRecorder : public CEventHandler {
public:
    int HandleEvent(COVEvent& event) override {
        const COVEventData& payload = event.Payload();
        uitest::RecordedMessage message;
        message.type = event.GetType();
        // The bytes are copied out, so the record stays readable after the event itself is gone.
        message.bytes.assign(payload.Bytes(), payload.Bytes() + payload.Size());
        Requests().push_back(std::move(message));
        return EVENT_CONSUMED;
    }
};
// Has to be a global: the dispatcher hook is a plain function pointer, and the lambda put there
// can capture nothing, so it can only reach objects of static duration.
CRequestRecorder g_requestRecorder;

// Fixture for a player at odds with one foreign country. Tests make a war, show the window, write
// its fields directly where a certain score or page is wanted, and then read the buttons or the
// requests that went out.
class PeaceWindowTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        window = dynamic_cast<CPeaceWindow*>(screen->GetInfoWindow(WINDOW_PEACE));
        ASSERT_NE(window, nullptr);
        enemy = g_provinces[kForeign].GetOwner();
        ASSERT_NE(enemy, nullptr);
        // The owner of kForeign has to be another country than the player, or the wars made below
        // would set a country against itself.
        ASSERT_NE(enemy, static_cast<CCountry*>(screen));
        screen->m_diplomats = 3.0f;
        // More than the 500 ducats an offer may reach, so the treasury sets the limit only in the
        // cases that lower it.
        screen->m_treasury = 1000.0f;
        // Despite its name the field carries the enemy's country number here. It is set before the
        // window is first shown, and the tests tell the screen of the other party in no other way.
        screen->loansCountry = static_cast<int32_t>(enemy->GetNumber());
        g_peaceOffers.clear();
        Requests().clear();
        // Kept so that TearDown can put the real dispatcher back; the hook is global and would
        // otherwise go on pointing at the recorder in later tests.
        m_hostDispatcher = g_directReceivers.hostDispatcher;
        g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_requestRecorder; };
    }

    // Undoes the changes to global state while the screen still exists: the window is closed
    // before the offers and wars it may refer to are cleared, and the base class comes last.
    void TearDown() override {
        g_directReceivers.hostDispatcher = m_hostDispatcher;
        for (const auto& [owner, id] : m_lent)
            owner->m_ownedProvinces.Remove(id);
        screen->ShowInfoWindow(WINDOW_NONE);
        g_peaceOffers.clear();
        g_wars.clear();
        // Clearing the list of wars does not by itself update the relations derived from it, so
        // the status is rebuilt after each such change.
        RebuildDiplomaticStatus();
        MainScreenTest::TearDown();
    }

    uint32_t Me() const { return screen->GetNumber(); }
    uint32_t Them() const { return enemy->GetNumber(); }

    // Another ordinary country than the player and the enemy.
    uint32_t Third() const { return OrdinaryCountryBesides(Me(), Them()); }

    // Both lists hold country numbers. The first number of a list is the leader of that side,
    // which the test of the separate peace depends on.
    CWar* MakeWar(std::vector<uint32_t> attackers, std::vector<uint32_t> defenders) {
        return &AddWar(std::move(attackers), std::move(defenders));
    }

    // The window shown for a war of the player against the enemy alone.
    void OpenAtWar() {
        MakeWar({Me()}, {Them()});
        screen->ShowInfoWindow(WINDOW_PEACE);
        ASSERT_EQ(screen->activeWindow, WINDOW_PEACE);
        // Empties the scheduler, so that whatever showing the window may have queued does not mix
        // with what the test does next.
        g_scheduler.Clear();
    }

    // A province of the owner other than its capital, held by the occupier;
    // the demo's countries hold few, so one of another country's is added to
    // the owner's list when it has no more (taken out again at the end).
    int32_t Occupy(CCountry& owner, CCountry& occupier, size_t skip = 0) {
        // The ids are collected first and examined afterwards, so the owner's list is not being
        // walked while provinces are changed. Without a skip the same first candidate comes back
        // on each call, which is why a test that wants a second province passes 1.
        std::vector<int32_t> owned;
        owner.m_ownedProvinces.ForEach([&owned](int32_t id) { owned.push_back(id); });
        for (int32_t id : owned) {
            CProvince* province = GetProvince(id);
            if (!province || id == owner.GetCapitalId())
                continue;
            // The old value is compared. With skip 1 the first candidate passes (1 > 0, skip
            // becomes 0) and the second is taken. The wrap below zero at that point does no harm,
            // as the function returns at once.
            if (skip-- > 0)
                continue;
            province->SetControllerField(&occupier);
            return id;
        }
        for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince* province = GetProvince(id);
            const CCountry* holder = province ? province->GetOwner() : nullptr;
            // A lent province still names its real holder as owner, so the scan would find it
            // again on the next call. Looking in m_lent keeps it from being added twice.
            const bool lent = std::any_of(m_lent.begin(), m_lent.end(),
                                          [id](const auto& entry) { return entry.second == id; });
            if (!holder || holder == &owner || id == holder->GetCapitalId() || lent)
                continue;
            // Only the list of the borrowing country changes; the province's own owner field
            // stays. Taking the id out of the list is therefore enough to end the loan.
            owner.m_ownedProvinces.AddTail(id);
            m_lent.push_back({&owner, id});
            province->SetControllerField(&occupier);
            return id;
        }
        // Zero stands for no province found; the callers compare with it before relying on the
        // result.
        return 0;
    }

    // Moves the mouse to a spot away from the window and lets the screen react. Tests that write
    // warScore, page or cash directly call it before reading the buttons, because the disabled
    // states are brought up to date only then.
    void Idle() { harness.Move(700, 500); }

    // Clicks the middle of the button, with some time passed since the last click and a frame run
    // afterwards. It does not look at the disabled state, so tests also use it to show that a
    // disabled button does nothing.
    void ClickButton(CButton& button) {
        harness.Step(100);
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
        harness.Frame();
    }

    // Gives the province ids in the order of the lines; lines of another type fail the cast and
    // are left out.
    std::vector<int32_t> Listed() const {
        std::vector<int32_t> out;
        for (size_t i = 0; i < window->provinceList->GetLineCount(); ++i)
            if (auto* entry = dynamic_cast<CPeaceProvinceItem*>(window->provinceList->GetLine(i)))
                out.push_back(entry->province);
        return out;
    }

    // Looks the entry up afresh, since its place may have changed with the list. A missing entry
    // is recorded as a failure, but the test goes on.
    void ClickEntry(int32_t province) {
        Idle();
        for (size_t i = 0; i < window->provinceList->GetLineCount(); ++i) {
            auto* entry = dynamic_cast<CPeaceProvinceItem*>(window->provinceList->GetLine(i));
            if (entry && entry->province == province) {
                harness.Step(100);
                harness.Click(entry->x + 20, entry->y + entry->GetHeight() / 2);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << province;
    }

    // A request can leave by three ways: posted, sent, or carried out at once by the host. All
    // three are gathered, so a test that expects exactly one offer also notices one that went out
    // twice by different ways.
    std::vector<uitest::RecordedMessage> Offers() const {
        std::vector<uitest::RecordedMessage> out;
        for (const auto& list : {harness.Posted(), harness.Sent(), Requests()})
            for (const auto& message : list)
                if (message.type == EVT_REQ_CREATE_PEACE_OFFER)
                    out.push_back(message);
        return out;
    }

    // The index counts among the terms of the offer; kTerms turns it into the slot of the event's
    // payload. The offering country is not read this way but through kOffering.
    uint32_t Term(const COVEventData& payload, size_t i) const {
        return payload.Get(COVPeaceOfferEvent::kTerms[i]);
    }

    CPeaceWindow* window = nullptr;
    CCountry* enemy = nullptr;

private:
    // The provinces Occupy added to a country's list, each with the country that borrowed it, so
    // that TearDown can remove them.
    std::vector<std::pair<CCountry*, int32_t>> m_lent;
    CEventHandler* (*m_hostDispatcher)() = nullptr;
};

TEST_F(PeaceWindowTest, WithoutAWarTheDiplomacyWindowComesAndShowHideShowIsSafe) {
    screen->ShowInfoWindow(WINDOW_PEACE);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
    ASSERT_NE(window->offer, nullptr);
    MakeWar({Me()}, {Them()});
    for (int i = 0; i < 3; ++i) {
        screen->ShowInfoWindow(WINDOW_PEACE);
        ASSERT_EQ(screen->activeWindow, WINDOW_PEACE);
        // Each new show begins at the choice page with the offer tied to the current war.
        EXPECT_EQ(window->page, CPeaceWindow::CHOICE);
        EXPECT_EQ(window->offer->war, g_wars.back()->id);
        screen->ShowInfoWindow(WINDOW_NONE);
        EXPECT_NE(window->offer, nullptr);
    }
    // The war ended meanwhile: the next show finds none.
    g_wars.clear();
    RebuildDiplomaticStatus();
    screen->ShowInfoWindow(WINDOW_PEACE);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
    EXPECT_TRUE(Offers().empty());
}

TEST_F(PeaceWindowTest, AWarThatEndsGivesTheDiplomacyWindowAVanishedEnemyTheEmptyPanel) {
    OpenAtWar();
    g_wars.clear();
    RebuildDiplomaticStatus();
    Idle();
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);

    OpenAtWar();
    const uint32_t number = Them();
    // The enemy disappears from the table only while the screen reacts. The entry is put back
    // before the check, so that a failure or the clean-up does not meet a missing country.
    g_countries[number] = nullptr;
    Idle();
    g_countries[number] = enemy;
    EXPECT_EQ(screen->activeWindow, WINDOW_NONE);
}

TEST_F(PeaceWindowTest, TheWarScoreRowUsesUpStarsOrShowsTombs) {
    struct Case {
        int32_t score;
        int32_t cost;
        std::vector<int32_t> frames;
    };
    // With a positive score, frame 1 marks the stars the cost uses up and frame 2 those left:
    // score 3 and cost 1 give 1, 2, 2. A cost above the score uses up no more than there are. With
    // a negative score the row grows with the cost: -3 and 5 give three of frame 2 and two of
    // frame 3, while without a cost all are frame 1. The row ends at seven, as -2 with 9 and -9
    // with 0 show.
    const Case cases[] = {
        {0, 0, {}},
        {3, 1, {1, 2, 2}},
        {2, 5, {1, 1}},
        {-3, 5, {2, 2, 2, 3, 3}},
        {-3, 0, {1, 1, 1}},
        {-2, 9, {2, 2, 3, 3, 3, 3, 3}},
        {-9, 0, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " " << c.cost);
        EXPECT_EQ(CPeaceWindow::ScoreRow(c.score, c.cost), c.frames);
    }
}

TEST_F(PeaceWindowTest, DemandsNeedAWinningScoreAndCashStaysWithinItsBounds) {
    OpenAtWar();
    window->warScore = 0;
    Idle();
    EXPECT_TRUE(window->demandButton->disabled);
    EXPECT_FALSE(window->offerButton->disabled);
    // The click lands on the disabled button, so the page must stay the choice.
    ClickButton(*window->demandButton);
    EXPECT_EQ(window->page, CPeaceWindow::CHOICE);

    struct Case {
        uint8_t demanding;
        float treasury;
        float cash;
        bool plus;
        bool minus;
    };
    // Plus is open while another 250 still fits. With 400 in the treasury and 250 offered the next
    // step would make 500, so it is closed; a demand at 1750 may still reach 2000. Minus is closed
    // only at zero.
    const Case cases[] = {
        {0, 1000.0f, 0.0f, true, false},
        {0, 1000.0f, 250.0f, true, true},
        // An offer stops at 500 ducats and at the treasury.
        {0, 1000.0f, 500.0f, false, true},
        {0, 400.0f, 250.0f, false, true},
        // A demand goes on to 2000, whatever the treasury.
        {1, 0.0f, 500.0f, true, true},
        {1, 0.0f, 1750.0f, true, true},
        {1, 0.0f, 2000.0f, false, true},
    };
    window->warScore = 3;
    Idle();
    ClickButton(*window->offerButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.demanding} << " " << c.cash);
        // The direction is switched directly while the terms page stays open, so offers and
        // demands go through the same buttons without a way back over the choice page.
        window->demanding = c.demanding;
        screen->m_treasury = c.treasury;
        window->offer->cash = c.cash;
        Idle();
        EXPECT_EQ(!window->plusButton->disabled, c.plus);
        EXPECT_EQ(!window->minusButton->disabled, c.minus);
    }
    // The buttons step by 250 and never below 0; nothing to give, nothing
    // to send.
    window->demanding = 0;
    screen->m_treasury = 1000.0f;
    window->offer->cash = 0.0f;
    Idle();
    EXPECT_TRUE(window->sendButton->disabled);
    ClickButton(*window->plusButton);
    EXPECT_EQ(window->offer->cash, 250.0f);
    EXPECT_FALSE(window->sendButton->disabled);
    // The first click brings 250 down to 0; the second finds nothing left and must not make the
    // sum negative.
    ClickButton(*window->minusButton);
    ClickButton(*window->minusButton);
    EXPECT_EQ(window->offer->cash, 0.0f);
}

// The month's refresh leaves the terms being composed as they are.
TEST_F(PeaceWindowTest, TheMonthsRefreshKeepsTheTermsBeingComposed) {
    OpenAtWar();
    screen->m_treasury = 1000.0f;
    window->warScore = 3;
    Idle();
    ClickButton(*window->offerButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    ClickButton(*window->plusButton);
    ASSERT_EQ(window->offer->cash, 250.0f);
    screen->RefreshInfoWindow();
    EXPECT_EQ(screen->activeWindow, WINDOW_PEACE);
    EXPECT_EQ(window->page, CPeaceWindow::TERMS);
    EXPECT_EQ(window->offer->cash, 250.0f);
}

TEST_F(PeaceWindowTest, TheListHoldsOccupiedProvincesNeverCapitalsNorPendingOnes) {
    const int32_t lost = Occupy(*screen, *enemy);
    const int32_t pending = Occupy(*screen, *enemy, 1);
    ASSERT_NE(lost, 0);
    // The player's capital occupied too: never listed.
    GetProvince(screen->GetCapitalId())->SetControllerField(enemy);
    // This offer goes to a third country, not to the enemy: a province already promised to anyone
    // may not be offered a second time.
    auto standing = std::make_unique<CPeaceOffer>();
    standing->from = Me();
    standing->to = Third();
    standing->provinceCount = 1;
    standing->provinces[0] = static_cast<uint32_t>(pending);
    g_peaceOffers.push_back(std::move(standing));
    OpenAtWar();
    window->warScore = 2;
    Idle();
    ClickButton(*window->offerButton);
    // Compares the whole list, so it fails both when the lost province is missing and when the
    // pending one or the capital slips in.
    EXPECT_EQ(Listed(), std::vector<int32_t>{lost});

    // A demand lists the enemy's provinces the player holds.
    const int32_t taken = Occupy(*enemy, *screen);
    ASSERT_NE(taken, 0);
    // Going back to the choice page by hand makes the demand button available again without
    // closing the window.
    window->page = CPeaceWindow::CHOICE;
    Idle();
    ClickButton(*window->demandButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    EXPECT_EQ(Listed(), std::vector<int32_t>{taken});
}

TEST_F(PeaceWindowTest, ADemandOfProvincesAndCashGoesOutAsOneRequest) {
    const int32_t first = Occupy(*enemy, *screen);
    const int32_t second = Occupy(*enemy, *screen, 1);
    ASSERT_NE(second, 0);
    OpenAtWar();
    window->warScore = 6;
    Idle();
    ClickButton(*window->demandButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    ClickEntry(first);
    ClickEntry(first); // already in the offer: nothing
    ClickEntry(second);
    ASSERT_EQ(window->offer->provinceCount, 2u);
    // A click under the table's last row removes the last one.
    Idle();
    harness.Step(100);
    // The height lies below the second row, so the click is taken as a removal and not as a choice
    // of a row.
    harness.Click(window->x + 60, window->y + 305);
    ASSERT_EQ(window->offer->provinceCount, 1u);
    ClickEntry(second);
    ClickButton(*window->plusButton);
    // The two provinces and 250 ducats cost 5, which the war score of 6 covers.
    EXPECT_EQ(window->Cost(), 5);
    g_scheduler.Clear();
    ClickButton(*window->sendButton);
    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    // The list of offers is held in a local for as long as the payload is read, so the bytes
    // behind it stay alive.
    const COVEventData payload = Payload(offers[0]);
    const CWar& war = *g_wars.back();
    EXPECT_EQ(payload.Get(COVPeaceOfferEvent::kOffering), Me());
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kWarType), war.id.type);
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kWarNumber), war.id.number);
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kTo), Them());
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kDemanding), 1u);
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kProvinceCount), 2u);
    // The provinces go out in the order they were chosen. The second was removed and added again,
    // so it still follows the first.
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kProvinces), static_cast<uint32_t>(first));
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kProvinces + 1), static_cast<uint32_t>(second));
    // A province with a city passes to its occupier, a colony or an empty
    // one to nobody.
    for (size_t i = 0; i < 2; ++i) {
        const CCity* city = GetProvince(Term(payload, PeaceOfferTerms::kProvinces + i))->GetCity();
        EXPECT_EQ(Term(payload, PeaceOfferTerms::kNewOwners + i),
                  city && !city->IsColony() ? Me() : 0u);
    }
    // The cash travels as the bit pattern of a float in a 32-bit slot; converting the number
    // instead of its bits would give a wrong sum.
    EXPECT_EQ(std::bit_cast<float>(Term(payload, PeaceOfferTerms::kCash)), 250.0f);
    // The value sent is the war score of 6, not the cost of 5.
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kValue), 6u);
    // Both sides of one country: no separate peace.
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kFlags), 0u);
    EXPECT_EQ(screen->activeWindow, WINDOW_DIPLOMACY);
}

TEST_F(PeaceWindowTest, AMemberWhoLeadsNoSideMakesASeparatePeace) {
    const uint32_t third = Third();
    ASSERT_NE(third, 0u);
    // The third leads the player's side; the enemy stands alone.
    MakeWar({third, Me()}, {Them()});
    screen->ShowInfoWindow(WINDOW_PEACE);
    ASSERT_EQ(screen->activeWindow, WINDOW_PEACE);
    window->warScore = 0;
    Idle();
    // The player does not lead this side, so the shield for speaking in its name is closed and not
    // pressed.
    EXPECT_TRUE(window->ownShield->disabled);
    EXPECT_FALSE(window->ownShield->IsPressed());
    EXPECT_EQ(window->GetOfferingCountry(), Me());
    // Zero means that no single country is singled out on the receiving side, since the enemy
    // leads it. The request still names the enemy as the receiver.
    EXPECT_EQ(window->GetReceivingCountry(), 0u);
    ASSERT_EQ(window->page, CPeaceWindow::CHOICE);
    EXPECT_FALSE(window->whitePeaceButton->disabled);
    g_scheduler.Clear();
    ClickButton(*window->whitePeaceButton);
    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    const COVEventData payload = Payload(offers[0]);
    EXPECT_EQ(payload.Get(COVPeaceOfferEvent::kOffering), Me());
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kTo), Them());
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kProvinceCount), 0u);
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kDemanding), 0u);
    // Separate from (lowest byte), not separate to.
    EXPECT_EQ(Term(payload, PeaceOfferTerms::kFlags), 1u);
}

// The standing offer runs from the enemy to the player, the other way round than the one being
// composed, and still blocks it: what counts is the war and the two parties, not the direction.
TEST_F(PeaceWindowTest, AStandingOfferOfTheSamePartiesGatesEverySend) {
    OpenAtWar();
    auto standing = std::make_unique<CPeaceOffer>();
    standing->war = g_wars.back()->id;
    standing->from = Them();
    standing->to = Me();
    g_peaceOffers.push_back(std::move(standing));
    // A high score keeps the demand button open, so the standing offer is what remains to close
    // the others.
    window->warScore = 7;
    Idle();
    EXPECT_TRUE(window->whitePeaceButton->disabled);
    ClickButton(*window->whitePeaceButton);
    ClickButton(*window->demandButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    // Puts 250 ducats into the terms. Without it the send button would be closed for having
    // nothing to send, and the check would prove nothing about the standing offer.
    ClickButton(*window->plusButton);
    EXPECT_TRUE(window->sendButton->disabled);
    ClickButton(*window->sendButton);
    window->page = CPeaceWindow::CONVERSION;
    Idle();
    EXPECT_TRUE(window->actionButton->disabled);
    EXPECT_TRUE(Offers().empty());
    // Once it is answered the same terms go.
    g_peaceOffers.clear();
    window->page = CPeaceWindow::TERMS;
    Idle();
    // The 250 ducats chosen earlier are still in the terms, so clearing the standing offer is
    // enough to open the button.
    EXPECT_FALSE(window->sendButton->disabled);
}

TEST_F(PeaceWindowTest, ARemovalClickOnAnEmptyTableChangesNothing) {
    OpenAtWar();
    window->warScore = 1;
    Idle();
    ClickButton(*window->offerButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    Idle();
    harness.Step(100);
    // With a province chosen this height would fall in the first row; here the table is empty and
    // there is no last row to take away.
    harness.Click(window->x + 60, window->y + 270);
    EXPECT_EQ(window->offer->provinceCount, 0u);
    EXPECT_EQ(window->page, CPeaceWindow::TERMS);
}

TEST_F(PeaceWindowTest, CancelLeavesByTheWayItCameOrTurnsBackAPage) {
    MakeWar({Me()}, {Them()});
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu);
        screen->ShowInfoWindow(WINDOW_PEACE);
        ASSERT_EQ(screen->activeWindow, WINDOW_PEACE);
        // Set after the show, right before cancel reads it: without the menu the way back is the
        // diplomacy window, with it no window at all.
        screen->menuWasOpen = fromMenu ? 1 : 0;
        Idle();
        ClickButton(*window->cancelButton);
        EXPECT_EQ(screen->activeWindow, fromMenu ? WINDOW_NONE : WINDOW_DIPLOMACY);
    }
    // The conversion page turns back to the choice, the terms page leaves.
    screen->ShowInfoWindow(WINDOW_PEACE);
    window->page = CPeaceWindow::CONVERSION;
    Idle();
    ClickButton(*window->cancelButton);
    EXPECT_EQ(screen->activeWindow, WINDOW_PEACE);
    EXPECT_EQ(window->page, CPeaceWindow::CHOICE);
    EXPECT_TRUE(Offers().empty());
}

TEST_F(PeaceWindowTest, TheRolloverNamesTheScoreAndTheTerms) {
    const int32_t province = Occupy(*enemy, *screen);
    OpenAtWar();
    const CSprite& heavens = *window->heavensSprite;
    // One score for each of the eight texts, from clearly winning to clearly losing, with a text
    // of its own for an even war.
    const std::pair<int32_t, const char*> scores[] = {
        {7, "PO_PD_H"}, {5, "PO_PD_G"},  {3, "PO_PD_F"},  {1, "PO_PD_E"},
        {0, "PO_PD_D"}, {-3, "PO_PD_C"}, {-5, "PO_PD_B"}, {-7, "PO_PD_A"}};
    for (const auto& [score, key] : scores) {
        window->warScore = score;
        // A point just inside the sprite's corner, taken from its own position, so the check holds
        // wherever the window places it.
        const char* text = window->GetRolloverInfo(heavens.x + 2, heavens.y + 2);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), g_textDatabase.GetText(key)) << score;
    }
    window->warScore = 4;
    Idle();
    ClickButton(*window->demandButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    ClickEntry(province);
    ASSERT_EQ(window->offer->provinceCount, 1u);
    const std::string name = GetProvince(province)->displayName;
    const char* row = window->GetRolloverInfo(window->x + 60, window->y + 265);
    ASSERT_NE(row, nullptr);
    // The name and the wording for a demand are looked for separately, so the rest of the row's
    // text may differ.
    EXPECT_NE(std::string(row).find(name), std::string::npos);
    EXPECT_NE(std::string(row).find(g_textDatabase.GetText("POROLLDEMAND")), std::string::npos);
    // Under the last chosen row there is nothing to name.
    EXPECT_EQ(window->GetRolloverInfo(window->x + 60, window->y + 300), nullptr);
}

TEST_F(PeaceWindowTest, ChoiceAndTermsPagesAsPictures) {
    Occupy(*enemy, *screen);
    OpenAtWar();
    window->warScore = 3;
    Idle();
    // Clears the picture first, so that nothing drawn earlier can show up in the comparison.
    harness.Fill(0);
    screen->DrawScreen(0);
    harness.CheckGolden("peace_choice", 0, 103, 224, 447);
    ClickButton(*window->demandButton);
    ASSERT_EQ(window->page, CPeaceWindow::TERMS);
    // Guards the call of front, which is undefined on an empty list.
    if (!Listed().empty())
        ClickEntry(Listed().front());
    ClickButton(*window->plusButton);
    // Takes the mouse off the plus button, so the picture does not depend on where the last click
    // was.
    Idle();
    harness.Fill(0);
    screen->DrawScreen(0);
    harness.CheckGolden("peace_terms", 0, 103, 224, 447);
}

} // namespace
} // namespace screentest
