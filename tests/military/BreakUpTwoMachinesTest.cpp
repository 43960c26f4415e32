// A country the rebels have overrun breaks up at the month's turn, and every
// nation whose lands the rebels hold rises again: the known world of 1492,
// saved with Poland and Ruthenia gone, their lands Muscovy's and held by the
// rebels, and four of Muscovy's own provinces held by them too. The host's
// check runs as the day message that brings the month ends, inside that
// message, so the nations it creates exist only once the message is done;
// the break-up must release both all the same, alone and on two machines
// that keep one world.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/core/CountryTags.h"
#include "data/GameFile.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/MonthHashes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Senders.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TwoMachineGame.h"
#include "world/CountryDefinition.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;
constexpr int32_t kRebels = 98;
constexpr const char* kSavedGame = "scenarios\\save games\\muscovy breaks.ovg";

std::vector<int32_t> Items(const CIntList& list) {
    std::vector<int32_t> items;
    const_cast<CIntList&>(list).ForEach([&items](int32_t id) { items.push_back(id); });
    return items;
}

// The least lands a nation rises with, and with its further claims.
std::vector<int32_t> LeastLandsOf(uint32_t nation) {
    const CCountryDefinition* definition = g_globals.RevoltDefinition(nation);
    return definition ? Items(definition->minimum) : std::vector<int32_t>{};
}
std::vector<int32_t> LandsOf(uint32_t nation) {
    std::vector<int32_t> lands = LeastLandsOf(nation);
    if (const CCountryDefinition* definition = g_globals.RevoltDefinition(nation))
        for (int32_t id : Items(definition->extra))
            lands.push_back(id);
    return lands;
}

void RebelsTake(int32_t province) {
    ExecuteEvent(std::make_unique<COVProvinceEvent>(EVT_PROVCHANGECONTROL, MakeCountryId(kRebels),
                                                    static_cast<uint32_t>(province)));
}

struct Numbers {
    uint32_t muscovy = 0;
    uint32_t poland = 0;
    uint32_t ruthenia = 0;
};

Numbers TheThree() {
    return {static_cast<uint32_t>(FindCountryByTag("RUS")),
            static_cast<uint32_t>(FindCountryByTag("POL")),
            static_cast<uint32_t>(FindCountryByTag("UKR"))};
}

// The known world saved on its first day with Muscovy so overrun.
void SaveMuscovyOverrun() {
    ASSERT_TRUE(test::StartMachineGame(nullptr, kHostCountry, kClientCountry));
    const Numbers n = TheThree();
    CCountry* muscovy = CountryOfNumber(n.muscovy);
    ASSERT_NE(muscovy, nullptr);
    std::vector<int32_t> own = Items(muscovy->m_ownedProvinces);
    for (uint32_t nation : {n.poland, n.ruthenia}) {
        if (CountryOfNumber(nation))
            muscovy->Annex(nation);
        ASSERT_EQ(CountryOfNumber(nation), nullptr);
        const std::vector<int32_t> lands = LandsOf(nation);
        ASSERT_FALSE(lands.empty()) << GetCountryTag(nation) << " has no lands to rise with";
        for (int32_t id : lands) {
            CProvince& province = *GetProvince(id);
            if (province.GetOwner() != muscovy)
                province.ChangeOwner(muscovy);
            province.revoltCountry = static_cast<int32_t>(nation);
            RebelsTake(id);
            own.erase(std::remove(own.begin(), own.end(), id), own.end());
        }
    }
    ASSERT_GE(own.size(), 5u) << "Muscovy keeps too little of its own";
    for (size_t i = 0; i < 4; ++i)
        RebelsTake(own[i]);
    test::RunAndSend();
    ASSERT_EQ(SaveGameFile(kSavedGame), FIELD_WRITTEN);
    test::StopMachineGame();
}

// The host's days until the next month's first day has ended.
void PlayToTheMonthsTurn() {
    const int32_t month = MonthNumber(g_gameTimer->GetDate());
    while (MonthNumber(g_gameTimer->GetDate()) == month || g_gameTimer->GetDate().day == 0)
        test::NextDay();
}

// Both nations risen, with their least lands, and Muscovy broken up: the
// rebels hold nothing it keeps.
void ExpectBothRisen() {
    const Numbers n = TheThree();
    for (uint32_t nation : {n.poland, n.ruthenia}) {
        ASSERT_NE(CountryOfNumber(nation), nullptr) << GetCountryTag(nation) << " did not rise";
        for (int32_t id : LeastLandsOf(nation)) {
            EXPECT_EQ(GetProvince(id)->GetOwnerNumber(), static_cast<int32_t>(nation)) << id;
            EXPECT_EQ(GetProvince(id)->GetControllerNumber(), static_cast<int32_t>(nation)) << id;
        }
    }
    EXPECT_EQ(CountryOfNumber(n.muscovy)->CountRebelProvinces(), 0);
}

class BreakUpTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Break-up", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
        SaveMuscovyOverrun();
    }
    void TearDown() override {
        test::StopMachineGame();
        LeaveMachines();
    }
};

TEST_F(BreakUpTest, AloneEveryNationWhoseLandsTheRebelsHoldRises) {
    ASSERT_FALSE(HasFatalFailure());
    for (uint32_t seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ASSERT_TRUE(
            test::StartMachineGame(nullptr, kHostCountry, kClientCountry, kSavedGame, {}, seed));
        PlayToTheMonthsTurn();
        ExpectBothRisen();
        EXPECT_EQ(HeldHostDeedCount(), 0u);
        test::StopMachineGame();
    }
}

TEST_F(BreakUpTest, OnTwoMachinesBothNationsRiseAndTheMonthsHashesAgree) {
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::StartMachineGame(m_host.get(), kHostCountry, kClientCountry, kSavedGame));
    const int32_t first = MonthNumber(g_gameTimer->GetDate());
    PlayToTheMonthsTurn();
    ExpectBothRisen();
    // A month more, with the nations at war with their former master.
    PlayToTheMonthsTurn();
    std::map<int32_t, uint64_t> host;
    for (int32_t month = first + 1; month <= first + 2; ++month)
        if (const std::optional<uint64_t> hash = m_host->MonthHashes().Find(month))
            host[month] = *hash;
    ASSERT_EQ(host.size(), 2u) << "the host's months";
    // Every message the host sent, in order.
    const std::vector<platform::net::Message> messages = TakeHostStart();
    test::StopMachineGame();

    ASSERT_TRUE(test::StartMachineGame(m_client.get(), kHostCountry, kClientCountry, kSavedGame));
    FollowOnClient(messages);
    const Numbers n = TheThree();
    EXPECT_NE(CountryOfNumber(n.poland), nullptr);
    EXPECT_NE(CountryOfNumber(n.ruthenia), nullptr);
    std::map<int32_t, uint64_t> client;
    for (const auto& [month, hash] : host)
        if (const std::optional<uint64_t> mine = m_client->MonthHashes().Find(month))
            client[month] = *mine;
    EXPECT_EQ(client, host);
}

} // namespace
