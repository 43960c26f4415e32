// A saved game of the generated world's known world of 1492, hosted: the
// host plays it and its client follows, in this program over the loopback
// hub, and the worlds of every month agree however the client's frames take
// the host's messages. A real network hands a guest's frames the host's
// messages in batches that seldom end where a day ends (the longer a pass,
// the more a frame takes), and every frame ends with its tick: what a
// machine changes in the world at a frame's tick, it changes at its own
// moment among the day's messages.
//
// The saved game holds what parted the hosted games of a saved file: a
// computer country that begins a month with a few ducats, owes more in its
// banks' interest than it has and can borrow no more, and receives another
// computer country's gift on the same day (the host carries the gift out
// as it carries out the giver's request); and an alliance that ends as the
// month begins. A client's frame that ends between the month's day
// message and the gift would find the country bankrupt, and one that
// takes the month's first day whole would keep the ended alliance in the
// month's hash (taken as that day ends): the day's checks are made as the
// day closes, on every machine.
//
// The world is the program's own global state, so the machines run one
// after the other: the host plays its months while its messages wait in the
// hub's queue, then the client plays them in frames of each size.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/economy/Loan.h"
#include "data/CountryNumbers.h"
#include "data/GameFile.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/MonthHashes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/Scenario.h"

namespace {

constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;
// The seed of the hosted games that parted (their clock fixed).
constexpr uint32_t kSeed = 3451927250u;
constexpr const char* kSavedGame = "scenarios\\save games\\indebted.ovg";
// The months the host plays; the hashes of their first days, and of the
// month it ends in, are compared.
constexpr int kMonths = 3;

// The computer countries of the saved game's story.
struct Story {
    uint32_t indebted = 0;
    uint32_t giver = 0;
    uint32_t allies[2] = {0, 0};
};

// The first ordinary countries of the world that no player leads.
std::vector<uint32_t> ComputerCountries(size_t count) {
    std::vector<uint32_t> found;
    for (CCountry* country : g_countries)
        if (country && found.size() < count && IsOrdinaryCountry(country->GetNumber()) &&
            country->GetNumber() != kHostCountry && country->GetNumber() != kClientCountry)
            found.push_back(country->GetNumber());
    return found;
}

// The giver's gift of the amount to the indebted country, asked of the host
// as the computer player asks it (the host's own request keeps its amount).
void AskGift(const Story& story, float amount) {
    auto request = std::make_unique<COVDataEvent>(EVT_REQ_RELATION, g_diplomacyRequestsId);
    COVEventData& payload = request->Payload();
    payload.Set(RelationRequestPayload::kValue, 0u);
    payload.Set(RelationRequestPayload::kAmount, amount);
    payload.Set(RelationRequestPayload::kKind, 25u);
    payload.Set(RelationRequestPayload::kCountry, story.giver);
    payload.Set(RelationRequestPayload::kOther, story.indebted);
    ExecuteRequest(std::move(request));
}

class SavedGameTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Saved game", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override {
        test::StopMachineGame();
        LeaveMachines();
    }

    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession* session,
                                                              const char* file) {
        return test::StartMachineGame(session, kHostCountry, kClientCountry, file, {}, kSeed);
    }

    // The known world, saved on its first day with the story's countries:
    // the indebted one with 10.88 ducats and five loans of the bank whose
    // interest is more than its month brings in, the giver rich, the allies
    // bound until the last day of January.
    static Story MakeSavedGame() {
        Story story;
        if (!StartGame(nullptr, test::kWorld1492))
            return story;
        const std::vector<uint32_t> computer = ComputerCountries(4);
        if (computer.size() < 4)
            return story;
        story = {computer[0], computer[1], {computer[2], computer[3]}};
        CCountry& indebted = *CountryOfNumber(story.indebted);
        indebted.m_treasury = 10.88f;
        for (int i = 0; i < 5; ++i) {
            auto loan = std::make_unique<CLoan>(indebted.GetId());
            loan->SetId(NewObjectId());
            loan->lender = g_bankId;
            loan->amount = 200;
            loan->interest = 1000;
            loan->expiryDate = CDate(0, 0, 1500);
            indebted.m_loans.push_back(std::move(loan));
        }
        CountryOfNumber(story.giver)->m_treasury = 20000.0f;
        auto alliance = std::make_unique<CAlliance>();
        alliance->id = NewObjectId();
        alliance->type = ALLIANCE_MILITARY;
        alliance->participants = {story.allies[0], story.allies[1]};
        alliance->startDate = g_gameTimer->GetDate();
        alliance->expiryDate = CDate(29, 0, 1492);
        g_alliances.push_back(std::move(alliance));
        EXPECT_EQ(SaveGameFile(kSavedGame), FIELD_WRITTEN);
        test::StopMachineGame();
        return story;
    }

    // The host's months, a day a message as its clock sends them, each day's
    // frame ending with its tick; on the first day of each month the giver's
    // gift follows the day's message. Answers the months' hashes.
    std::map<int32_t, uint64_t> PlayHost(const Story& story) {
        std::map<int32_t, uint64_t> months;
        if (!StartGame(m_host.get(), kSavedGame))
            return months;
        g_scheduler.FlushSend();
        const auto allied = [&story] {
            return CountryOfNumber(story.allies[0])
                ->m_diplomacy.GetRelation(story.allies[1])
                ->military;
        };
        EXPECT_TRUE(allied()) << "the saved alliance";
        const int32_t last = MonthNumber(g_gameTimer->GetDate()) + kMonths;
        for (int day = 0; day < 31 * (kMonths + 1) && MonthNumber(g_gameTimer->GetDate()) < last;
             ++day) {
            PostAndSendEventNow(
                std::make_unique<COVTimerDateEvent>(EVT_TIMER_DATE, g_timerDateId, 1));
            g_scheduler.RunDue();
            if (g_gameTimer->GetDate().day == 0) {
                AskGift(story, 5000.0f);
                g_scheduler.RunDue();
            }
            g_scheduler.FlushSend();
            RunTickLoop();
        }
        // The last month's first day ends with the next day message.
        test::NextDay();
        // The story went as told: the gifts kept the country from
        // bankruptcy, and the alliance ended.
        EXPECT_EQ(CountryOfNumber(story.indebted)->m_lastBankruptcy, CDate());
        EXPECT_FALSE(allied());
        for (int32_t month = last - kMonths; month <= last; ++month)
            if (const std::optional<uint64_t> hash = m_host->MonthHashes().Find(month))
                months[month] = *hash;
        test::StopMachineGame();
        return months;
    }

    // The client's game of the saved file follows the host's messages, its
    // frames taking so many each: each frame runs what is due, sends and
    // ends with its tick. Answers the months' hashes.
    std::map<int32_t, uint64_t> FollowInFrames(const std::vector<platform::net::Message>& host,
                                               size_t frame) {
        std::map<int32_t, uint64_t> months;
        if (!StartGame(m_client.get(), kSavedGame))
            return months;
        const int32_t first = MonthNumber(g_gameTimer->GetDate());
        for (size_t at = 0; at < host.size();) {
            for (size_t taken = 0; taken < frame && at < host.size(); ++taken)
                m_client->HandleNetworkMessage(host[at++]);
            g_scheduler.RunDue();
            g_scheduler.FlushSend();
            RunTickLoop();
        }
        for (int32_t month = first; month <= first + kMonths; ++month)
            if (const std::optional<uint64_t> hash = m_client->MonthHashes().Find(month))
                months[month] = *hash;
        test::StopMachineGame();
        return months;
    }

    // Every message the host sent the client, in the order it came.
    std::vector<platform::net::Message> HostMessages() {
        std::vector<platform::net::Message> messages;
        platform::net::Message message;
        while (m_client->GetNetwork()->Receive(message))
            messages.push_back(message);
        return messages;
    }

    test::BoxRecorder m_boxes;
};

TEST_F(SavedGameTwoMachinesTest, TheClientsMonthsAreTheHostsHoweverItsFramesTakeTheDays) {
    const Story story = MakeSavedGame();
    ASSERT_NE(story.indebted, 0u) << "the known world lacks its computer countries";
    const std::map<int32_t, uint64_t> host = PlayHost(story);
    ASSERT_EQ(host.size(), static_cast<size_t>(kMonths + 1)) << "the host's months";
    const std::vector<platform::net::Message> messages = HostMessages();
    ASSERT_FALSE(messages.empty());

    // At the fastest speed a day lasts six ticks of the clock (90 ms): a
    // pass of 15 ms takes a day's few messages in several frames, one of
    // 200 ms two days' at once, the month's first day's many messages in
    // one frame.
    for (size_t frame : {1u, 2u, 3u, 5u, 8u, 20u, 50u, 150u}) {
        SCOPED_TRACE(testing::Message() << frame << " messages a frame");
        EXPECT_EQ(FollowInFrames(messages, frame), host);
    }
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
}

} // namespace
