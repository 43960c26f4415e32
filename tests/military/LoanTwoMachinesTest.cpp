// A loan between two machines of one network game (host and client over the
// loopback hub, the generated world's known world of 1492): the host's
// country offers the client's a loan and pays it, and the client's machine
// takes it with the loan's request alone, the notice to the lender never
// sent (its connection lost between the two, or a forger). The loan made of
// the offer ends the offer on both machines, so that a saved game holds the
// money it held before the offer: the lent money with the borrower, none
// of it back with the lender.
//
// The world is the program's own global state, so the machines run one
// after the other: the client's first day once to send its request into the
// hub, then the host's game, then the client's again, sending the same
// request and following the host's messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/economy/Loan.h"
#include "data/GameFile.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Senders.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/Scenario.h"

namespace {

using test::RunAndSend;

class LoanTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    static constexpr uint32_t kHostCountry = 1;
    static constexpr uint32_t kClientCountry = 2;
    // The loan offered: its amount and interest.
    static constexpr uint32_t kAmount = 300;
    static constexpr uint32_t kInterest = 5;

    void SetUp() override {
        JoinMachines("Loan", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        test::StopMachineGame();
        LeaveMachines();
    }

    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession& session,
                                                              const char* file = test::kWorld1492) {
        return test::StartMachineGame(&session, kHostCountry, kClientCountry, file);
    }

    // The client's player takes the host's offer: its machine sends the
    // loan's request, and the notice to the lender never leaves it.
    static void TakeWithoutNotice() {
        PostRequestNow(std::make_unique<CLoanEvent>(
            EVT_REQ_GETLOAN, g_economyRequestsId, MakeCountryId(kHostCountry), kAmount, kInterest,
            g_gameTimer->GetDate().Plus(CDate(0, 0, 1)), kClientCountry));
        RunAndSend();
    }

    // The money of every country's treasury.
    static double WorldMoney() {
        double money = 0.0;
        for (uint32_t number = 0; number < kCountrySlots; ++number)
            if (const CCountry* country = CountryOfNumber(number))
                money += country->m_treasury;
        return money;
    }

    // The loans of the client's country from the host's, of the amount.
    static size_t LoansTaken() {
        size_t taken = 0;
        for (const auto& loan : CountryOfNumber(kClientCountry)->m_loans)
            taken += loan->lender == MakeCountryId(kHostCountry) &&
                     loan->amount == static_cast<int32_t>(kAmount);
        return taken;
    }

    static void ExpectLoanTakenAndOfferEnded(const char* where) {
        EXPECT_EQ(LoansTaken(), 1u) << where;
        EXPECT_TRUE(CountryOfNumber(kHostCountry)->m_loanOffers.Offers().empty()) << where;
    }
};

TEST_F(LoanTwoMachinesTest, ALoanTakenWithoutItsNoticeEndsTheOfferOnBothMachinesAndInTheSave) {
    // The client's first day: its request goes into the hub.
    ASSERT_TRUE(StartGame(*m_client));
    TakeWithoutNotice();
    test::StopMachineGame();

    // The host: the offer made and paid, then the client's request.
    ASSERT_TRUE(StartGame(*m_host));
    const std::vector<platform::net::Message> hostStart = TakeHostStart();
    const double before = WorldMoney();
    CCountry* lender = CountryOfNumber(kHostCountry);
    lender->SendOfferLoan(kClientCountry, kAmount, kInterest, CDate(0, 0, 1));
    RunAndSend();
    ASSERT_EQ(lender->m_loanOffers.Offers().size(), 1u);
    platform::net::Message message;
    while (m_host->GetNetwork()->Receive(message))
        if (message.kind == platform::net::MessageKind::Data)
            m_host->HandleNetworkMessage(message);
    RunAndSend();
    ExpectLoanTakenAndOfferEnded("host");
    EXPECT_NEAR(WorldMoney(), before, 0.01);
    const std::vector<platform::net::Message> hostGame = TakeHostStart();
    const std::string hostText = test::SavedGame();
    ASSERT_EQ(SaveGameFile("taken.ovg"), FIELD_WRITTEN);
    test::StopMachineGame();

    // The client: the same request, then every message of the host.
    ASSERT_TRUE(StartGame(*m_client));
    FollowOnClient(hostStart);
    TakeWithoutNotice();
    FollowOnClient(hostGame);
    ExpectLoanTakenAndOfferEnded("client");
    ExpectHostsGame(hostText, "loan");
    test::StopMachineGame();

    // The saved game read back holds the world's money as it was before the
    // offer, and the loan.
    ASSERT_TRUE(StartGame(*m_host, "taken.ovg"));
    ExpectLoanTakenAndOfferEnded("loaded");
    EXPECT_NEAR(WorldMoney(), before, 0.01);
}

} // namespace
