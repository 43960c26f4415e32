// Every kind of letter in the column beside the sidebar, answered in a game
// alone on one machine: the host carries out each request at once, so what
// it sends the player's country reaches the screen, and the column, while
// the answer is still being sent. A letter answers once, by its buttons, by
// its keys or when its time has run out, and the game plays on.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "country/economy/Loan.h"
#include "net/EventTypes.h"
#include "net/Receivers.h"
#include "net/Senders.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "tests/gamescreen/OfferMessage.h"
#include "tests/gamescreen/OfferObjects.h"
#include "ui/widgets/TextButton.h"
#include "windows/popups/DiploPopup.h"

namespace screentest {
namespace {

// More of one request than any answer sends: the host carries out no more
// of it, so that a letter answering without end does not run the stack out.
constexpr int kEndless = 8;

struct HostRecord {
    std::map<uint32_t, int> requests;
    CEventHandler* (*host)() = nullptr;
};
HostRecord& Host() {
    static HostRecord record;
    return record;
}

// The game's host, which counts the requests it is handed.
class CCountingHost : public CEventHandler {
public:
    int HandleEvent(COVEvent& event) override {
        const int handed = ++Host().requests[event.GetType()];
        CEventHandler* host = Host().host ? Host().host() : nullptr;
        return host && handed <= kEndless ? host->HandleEvent(event) : EVENT_CONSUMED;
    }
};
CCountingHost g_countingHost;

// How a letter is answered.
enum Way { kTimeRunsOut, kAccept, kDecline, kEnter, kEscape };
constexpr const char* kWayNames[] = {"its time run out", "accepted", "declined", "Enter", "Escape"};
constexpr uint32_t kEnterKey = 13;
constexpr uint32_t kEscapeKey = 14;

// A kind of letter: made by its message as the game makes it, with the
// request of each answer (0: that answer sends nothing).
struct Letter {
    const char* name;
    std::function<void()> make;
    uint32_t accepted;
    uint32_t declined;
};

class LetterAnswersTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        Host().requests.clear();
        Host().host = g_directReceivers.hostDispatcher;
        g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_countingHost; };
        other = g_provinces[kForeign].GetOwner();
        ASSERT_NE(other, nullptr);
        third = OrdinaryCountryBesides(Me(), Other());
        ASSERT_NE(third, 0u);
        column = screen->offerPopups.get();
        ASSERT_NE(column, nullptr);
        g_scheduler.Clear();
    }

    void TearDown() override {
        screen->offerPopups.reset();
        g_directReceivers.hostDispatcher = Host().host;
        g_peaceOffers.clear();
        g_wars.clear();
        RebuildDiplomaticStatus();
        MainScreenTest::TearDown();
    }

    uint32_t Me() const { return screen->GetNumber(); }
    uint32_t Other() const { return other->GetNumber(); }

    // The requests the host carried out and the messages waiting to go.
    int Count(uint32_t type) const {
        const auto at = Host().requests.find(type);
        int count = at == Host().requests.end() ? 0 : at->second;
        for (const uitest::RecordedMessage& message : harness.Posted())
            if (message.type == type)
                ++count;
        return count;
    }

    void Nudge() { harness.Move(700, 500); }

    // Opens the letter from its icon and answers it by a button or a key.
    void Answer(CDiploPopup& popup, Way way) {
        screen->DrawScreen(0);
        harness.Step(100);
        harness.Click(popup.icon->x + 2, popup.icon->y + 2);
        ASSERT_EQ(column->Size(), 1u);
        ASSERT_FALSE(popup.collapsed);
        Nudge();
        harness.Step(100);
        if (way == kEnter || way == kEscape) {
            harness.Key(way == kEnter ? kEnterKey : kEscapeKey);
            return;
        }
        CTextButton& button = way == kAccept ? *popup.acceptButton : *popup.declineButton;
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }

    std::vector<Letter> Letters() {
        const uint32_t me = Me();
        const uint32_t them = Other();
        const auto invite = [this](uint32_t type, uint32_t alliance, uint32_t country) {
            HandOffer(*screen, type, {{20, country}, {24, alliance}, {28, country}, {32, country}});
        };
        return {
            {"peace",
             [=, this] {
                 AddWar({me}, {them});
                 const CPeaceOffer& offer = AddPeaceOffer(them, me, 0.0f, {});
                 std::vector<OfferWord> words = IdWords(24, offer.id);
                 words.push_back({32, them});
                 HandOffer(*screen, EVT_OFFER_PEACE, words);
             },
             EVT_REQ_ACCEPT_PEACE, EVT_REQ_DECLINE_PEACE},
            {"loan",
             [this] {
                 CDate expiry = GetGameDate();
                 expiry.AddMonths(18);
                 std::vector<OfferWord> words = IdWords(28, other->GetId());
                 words.push_back({36, 100});
                 words.push_back({40, 5});
                 words.push_back({48, static_cast<uint32_t>(expiry.day) |
                                          (static_cast<uint32_t>(expiry.month) << 8) |
                                          (static_cast<uint32_t>(expiry.year) << 16)});
                 HandOffer(*screen, EVT_OFFERLOAN, words);
             },
             EVT_ACCEPTLOANMSG, EVT_DECLINELOANMSG},
            {"loan fallen due",
             [this] {
                 screen->m_treasury = 1000.0f;
                 const CLoan* loan = AddLoan(*screen, other->GetId(), 400);
                 HandOffer(*screen, EVT_ASKEXTENDLOAN, IdWords(20, loan->GetId()));
             },
             EVT_REQ_PAYLOAN, EVT_REQ_CANCELLOAN},
            {"exchange of maps",
             [=, this] {
                 HandOffer(*screen, EVT_ASK_SHARE_EXPLORATION, {{20, them}});
             },
             EVT_ACCEPT_SHARE_EXPLORATION, EVT_DECLINE_SHARE_EXPLORATION},
            {"marriage",
             [=] {
                 // No marriage between the two courts yet.
                 g_alliances.EraseIf([me, them](const auto& held) {
                     return held->type == ALLIANCE_DYNASTIC && held->HasMember(me) &&
                            held->HasMember(them);
                 });
                 RebuildDiplomaticStatus();
                 invite(EVT_EXEC_INVITE_ALLIANCE, AddAlliance(ALLIANCE_DYNASTIC, {them}).id.number,
                        them);
             },
             EVT_REQ_JOIN_ALLIANCE, EVT_REQ_DECLINE_ALLIANCE_OFFER},
            {"military alliance",
             [=, this] {
                 LeaveMilitaryAlliances(*screen);
                 LeaveMilitaryAlliances(*other);
                 invite(EVT_EXEC_INVITE_ALLIANCE, AddAlliance(ALLIANCE_MILITARY, {them}).id.number,
                        them);
             },
             EVT_REQ_JOIN_ALLIANCE, EVT_REQ_DECLINE_ALLIANCE_OFFER},
            {"asking to join",
             [=, this] {
                 LeaveMilitaryAlliances(*screen);
                 LeaveMilitaryAlliances(*other);
                 invite(EVT_EXEC_ASKJOIN_ALLIANCE, AddAlliance(ALLIANCE_MILITARY, {me}).id.number,
                        them);
             },
             EVT_REQ_JOIN_ALLIANCE, EVT_REQ_DECLINE_ALLIANCE_JOIN},
            {"war pact",
             [=, this] {
                 std::vector<OfferWord> words = IdWords(24, AddWar({me}, {them}).id);
                 words.push_back({32, them});
                 HandOffer(*screen, EVT_INVITE_TO_WARPACT, words);
             },
             EVT_MERGE_WAR, 0},
            {"an ally's call to arms",
             [=, this] {
                 std::vector<OfferWord> words = IdWords(32, AddWar({them}, {third}).id);
                 words.push_back({48, third});
                 words.push_back({52, them});
                 HandOffer(*screen, EVT_REQUEST_HONOR_ALLIANCE, words);
             },
             EVT_REQ_HONOR_ALLIANCE, EVT_REQ_DISHONOR_ALLIANCE},
            {"the player's call to arms",
             [=, this] {
                 LeaveMilitaryAlliances(*screen);
                 const CAlliance& own = AddAlliance(ALLIANCE_MILITARY, {me, them});
                 screen->OnCallToArms(third, AddWar({me}, {third}).id, own.id, 0);
             },
             EVT_REQUEST_HONOR_ALLIANCE, 0},
        };
    }

    // What a letter's answer left behind goes: the treaties made since the
    // set-up, the wars, the offers and the player's loans.
    void ClearTreaties(const std::vector<ObjectId>& kept) {
        g_alliances.EraseIf([&kept](const auto& held) {
            return std::find(kept.begin(), kept.end(), held->id) == kept.end();
        });
        g_peaceOffers.clear();
        for (const auto& war : g_wars)
            for (uint32_t a : war->attackers->participants)
                for (uint32_t d : war->defenders->participants)
                    for (const auto& [one, two] : {std::pair{a, d}, std::pair{d, a}})
                        if (CCountry* country = CountryOfNumber(one))
                            country->EndWarWith(two);
        g_wars.clear();
        screen->m_loans.clear();
        RebuildDiplomaticStatus();
    }

    // Two months and a day unanswered, then the blinking runs its course.
    void LetTimeRunOut() {
        g_gameTimer->currentDate.AddDays(61);
        harness.AnimationTick(CDiploPopup::kBlinkLimit);
        harness.AnimationTick(1);
    }

    CCountry* other = nullptr;
    uint32_t third = 0;
    COfferPopupColumn* column = nullptr;
};

// Each letter left unanswered, and answered by either button and by either
// key: it sends its answer exactly once and nothing of the other answer, even where
// what the host does with the answer comes back to the screen at once (an
// ally's call declined: the player's dishonour, which the column sees while
// the letter declines; a call honoured or an alliance joined: the letter no
// longer stands once the answer is carried out). The game plays on: the
// messages that waited go, and the column stays empty. A dishonour costs
// one step of stability and two of aggression, once.
TEST_F(LetterAnswersTest, EachLetterAnswersOnceAndTheGamePlaysOn) {
    std::vector<ObjectId> kept;
    for (const auto& alliance : g_alliances)
        kept.push_back(alliance->id);
    for (const Letter& letter : Letters()) {
        for (Way way : {kTimeRunsOut, kAccept, kDecline, kEnter, kEscape}) {
            SCOPED_TRACE(testing::Message() << letter.name << ", " << kWayNames[way]);
            g_scheduler.Clear();
            Host().requests.clear();
            screen->m_technology.stability.SetLevel(1);
            const int32_t aggression = screen->m_aggression;
            letter.make();
            ASSERT_EQ(column->Size(), 1u);
            CDiploPopup& popup = *column->At(0);
            ASSERT_TRUE(popup.complete);
            ASSERT_TRUE(popup.IsStillValid());
            if (way == kTimeRunsOut)
                LetTimeRunOut();
            else
                ASSERT_NO_FATAL_FAILURE(Answer(popup, way));
            EXPECT_EQ(column->Size(), 0u);
            const bool accepted = way == kAccept || way == kEnter;
            EXPECT_EQ(Count(letter.accepted), accepted ? 1 : 0);
            if (letter.declined)
                EXPECT_EQ(Count(letter.declined), accepted ? 0 : 1);

            g_scheduler.RunDue();
            for (int i = 0; i < 3; ++i) {
                Nudge();
                harness.AnimationTick(CDiploPopup::kBlinkLimit + 1);
            }
            EXPECT_EQ(column->Size(), 0u);
            if (letter.declined == EVT_REQ_DISHONOR_ALLIANCE && !accepted) {
                EXPECT_EQ(screen->m_technology.stability.level, 0);
                EXPECT_EQ(screen->m_aggression, aggression + 2);
            }
            ClearTreaties(kept);
        }
    }
}

} // namespace
} // namespace screentest
