// What the host decides and carries out itself inside a message that every
// machine carries out reaches the others after that whole message: the
// dispatch holds it on the host until the message is done, so that both
// machines carry out the rest of the message on the same world.
//
// The host's month message ends a war long over with a white peace and
// elects an emperor where none reigns, before the countries run their
// month; a merchants' message counting two merchants into a full centre
// has the host drive out a rival's merchant for the first and weigh the
// second against the centre as every machine holds it. Each time the
// client, which takes the host's messages in frames, holds the host's
// world, and no host's deed passes the hold (the debug check's witness).
//
// The world is the program's own global state, so the machines run one
// after the other: the host plays while its messages wait in the hub's
// queue, then the client plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/War.h"
#include "data/GameFile.h"
#include "data/WorldStateHash.h"
#include "engine/GameTimer.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/HostDeeds.h"
#include "net/MonthHashes.h"
#include "net/Posting.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Network.h"
#include "tests/TestSupport.h"
#include "tests/TwoMachineGame.h"
#include "world/CentreOfTrade.h"
#include "world/Globals.h"
#include "world/Province.h"

namespace {

constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;
constexpr const char* kSavedGame = "scenarios\\save games\\stale war.ovg";

// The host's deeds that passed the hold, each with the message it ran in.
std::vector<std::string> g_named;

void NameDeed(const COVEvent& deed, uint32_t outerType) {
    g_named.push_back(GetEventTypeName(deed) + " inside " + GetEventTypeName(outerType));
}

// A country slot no country holds: an emperor there is none.
uint32_t EmptySlot() {
    for (uint32_t number = kCountrySlots; number-- > 0;)
        if (!CountryOfNumber(number))
            return number;
    return 0;
}

class HostDeedsTwoMachinesTest : public test::TwoMachineGame<> {
protected:
    void SetUp() override {
        JoinMachines("Host deeds", kHostCountry, kClientCountry);
        ASSERT_FALSE(HasFatalFailure());
        g_named.clear();
        g_immediateHostDeedWitness = NameDeed;
    }
    void TearDown() override {
        g_immediateHostDeedWitness = nullptr;
        test::StopMachineGame();
        LeaveMachines();
        EXPECT_TRUE(g_named.empty()) << g_named.front();
    }

    [[nodiscard]] static ::testing::AssertionResult StartGame(CNetSession* session,
                                                              const char* file) {
        return test::StartMachineGame(session, kHostCountry, kClientCountry, file);
    }

    // Every message the host sent the client, in the order it came.
    std::vector<platform::net::Message> HostMessages() {
        g_scheduler.FlushSend();
        std::vector<platform::net::Message> messages;
        platform::net::Message message;
        while (m_client->GetNetwork()->Receive(message))
            messages.push_back(message);
        return messages;
    }

    // The client takes the host's messages in frames of so many: each frame
    // runs what is due, sends and ends with its tick.
    void FollowInFrames(const std::vector<platform::net::Message>& host, size_t frame) {
        for (size_t at = 0; at < host.size();) {
            for (size_t taken = 0; taken < frame && at < host.size(); ++taken)
                m_client->HandleNetworkMessage(host[at++]);
            test::RunAndSend();
            RunTickLoop();
        }
    }
};

// The known world of 1492, saved with its war ended three years before its
// first day, so that it turns stale as the first month begins (the game's
// start finds it not yet over: the check asks for more than three years).
void SaveWithStaleWar() {
    ASSERT_TRUE(test::StartMachineGame(nullptr, kHostCountry, kClientCountry));
    ASSERT_FALSE(g_wars.empty()) << "the known world's war";
    CWar& war = *g_wars.front();
    war.endDate = g_gameTimer->GetDate();
    war.endDate.AddYears(-3);
    // The sides hold none of each other's provinces: a war with occupied
    // land is never stale.
    const auto side = [](const CAlliance* alliance, int32_t number) {
        return alliance && number >= 0 &&
               std::find(alliance->participants.begin(), alliance->participants.end(),
                         static_cast<uint32_t>(number)) != alliance->participants.end();
    };
    for (int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince& province = *GetProvince(id);
        const int32_t owner = province.GetOwnerNumber();
        const int32_t controller = province.GetControllerNumber();
        if ((side(war.attackers.get(), owner) && side(war.defenders.get(), controller)) ||
            (side(war.defenders.get(), owner) && side(war.attackers.get(), controller)))
            province.SetController(province.GetOwner());
    }
    EXPECT_EQ(SaveGameFile(kSavedGame), FIELD_WRITTEN);
    test::StopMachineGame();
}

TEST_F(HostDeedsTwoMachinesTest, AWarTurningStaleAndAnElectionAtTheMonthsTurnKeepOneWorld) {
    SaveWithStaleWar();
    ASSERT_FALSE(HasFatalFailure());

    // The host: the emperor's country gone from the world on both
    // machines, the days played until the second month's first day has
    // ended.
    ASSERT_TRUE(StartGame(m_host.get(), kSavedGame));
    const uint32_t none = EmptySlot();
    g_globals.emperor = none;
    const ObjectId war = g_wars.front()->id;
    const int32_t first = MonthNumber(g_gameTimer->GetDate());
    while (MonthNumber(g_gameTimer->GetDate()) < first + 2 || g_gameTimer->GetDate().day == 0)
        test::NextDay();
    EXPECT_TRUE(std::none_of(g_wars.begin(), g_wars.end(), [&war](const auto& each) {
        return each->id == war;
    })) << "the white peace";
    EXPECT_NE(g_globals.emperor, none) << "the election";
    std::map<int32_t, uint64_t> host;
    for (int32_t month = first + 1; month <= first + 2; ++month)
        if (const std::optional<uint64_t> hash = m_host->MonthHashes().Find(month))
            host[month] = *hash;
    ASSERT_EQ(host.size(), 2u) << "the host's months";
    const std::vector<platform::net::Message> messages = HostMessages();
    test::StopMachineGame();

    for (size_t frame : {1u, 40u}) {
        SCOPED_TRACE(testing::Message() << frame << " messages a frame");
        ASSERT_TRUE(StartGame(m_client.get(), kSavedGame));
        g_globals.emperor = none;
        FollowInFrames(messages, frame);
        std::map<int32_t, uint64_t> client;
        for (const auto& [month, hash] : host)
            if (const std::optional<uint64_t> mine = m_client->MonthHashes().Find(month))
                client[month] = *mine;
        EXPECT_EQ(client, host);
        test::StopMachineGame();
    }
}

// A centre of trade founded at a computer country's capital (the known
// world of 1492 starts without them) and made full (20 merchants): two of
// the host's country's, six each of three rivals'; the host's country a far
// better trader, so that each rival it meets loses one.
struct FullCentre {
    int32_t seat = 0;
    std::vector<uint32_t> rivals;
};

// The centre founded; what the host sends of it (its seat owner's founding
// merchant) the client takes before the centre is filled.
FullCentre FoundCentre() {
    FullCentre made;
    for (CCountry* country : g_countries)
        if (country && made.rivals.size() < 3 && IsOrdinaryCountry(country->GetNumber()) &&
            country->GetNumber() != kHostCountry && country->GetNumber() != kClientCountry)
            made.rivals.push_back(country->GetNumber());
    if (made.rivals.empty())
        return made;
    made.seat = CountryOfNumber(made.rivals.front())->GetCapitalId();
    g_cotCalc.CreateCentreOfTrade(made.seat);
    test::RunAndSend();
    return GetProvince(made.seat)->centreOfTrade ? made : FullCentre{};
}

void FillCentre(const FullCentre& made) {
    CCentreOfTrade& centre = *GetProvince(made.seat)->centreOfTrade;
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        centre.RemoveMerchant(static_cast<int32_t>(number));
    const auto place = [&centre](uint32_t number, float level) {
        auto merchant = std::make_unique<CCotMerchant>();
        merchant->country = static_cast<int32_t>(number);
        merchant->level = level;
        centre.SetMerchant(std::move(merchant));
    };
    place(kHostCountry, 2.0f);
    for (uint32_t rival : made.rivals)
        place(rival, 6.0f);
    centre.RecountTotal();
    CountryOfNumber(kHostCountry)->m_tradeBonus = 400;
}

// Each country's merchants in the centre, and its total.
std::vector<int32_t> Merchants(int32_t seat) {
    const CCentreOfTrade& centre = *GetProvince(seat)->centreOfTrade;
    std::vector<int32_t> levels;
    for (uint32_t number = 0; number < kCountrySlots; ++number)
        if (const CCotMerchant* merchant = centre.GetMerchant(static_cast<int32_t>(number)))
            levels.push_back(static_cast<int32_t>(merchant->level));
    levels.push_back(centre.total);
    return levels;
}

TEST_F(HostDeedsTwoMachinesTest, TwoMerchantsCountedIntoAFullCentreKeepOneWorld) {
    ASSERT_TRUE(StartGame(m_host.get(), test::kWorld1492));
    const std::vector<platform::net::Message> start = HostMessages();
    const FullCentre centre = FoundCentre();
    ASSERT_EQ(centre.rivals.size(), 3u);
    const std::vector<platform::net::Message> founding = HostMessages();
    FillCentre(centre);
    ASSERT_EQ(Merchants(centre.seat).back(), 20) << "a full centre";

    // The host carries out the merchants' success: two merchants in one
    // message.
    auto success = std::make_unique<COVMerchantEvent>(EVT_EXEC_MERCHANT_SUCCESS,
                                                      CountryOfNumber(kHostCountry)->GetId());
    COVEventData& payload = success->Payload();
    payload.Set(COVMerchantEvent::kCentre, static_cast<uint32_t>(centre.seat));
    payload.Set(COVMerchantEvent::kCountry, CountryOfNumber(kHostCountry)->GetId());
    payload.Set(COVMerchantEvent::kValue, 2u);
    payload.Set(COVMerchantEvent::kProvince,
                ObjectId(kProvinceIdType, static_cast<uint32_t>(centre.seat)));
    payload.Set(COVMerchantEvent::kSuccess, uint8_t{1});
    ExecuteAndSendEvent(std::move(success));
    test::RunAndSend();
    const std::vector<int32_t> host = Merchants(centre.seat);
    // Both merchants met the full centre: two rivals' merchants lost, none
    // placed.
    EXPECT_EQ(host.back(), 18);
    const uint64_t hostWorld = WorldStateHash();
    const std::vector<platform::net::Message> messages = HostMessages();
    test::StopMachineGame();

    ASSERT_TRUE(StartGame(m_client.get(), test::kWorld1492));
    FollowOnClient(start);
    ASSERT_EQ(FoundCentre().seat, centre.seat);
    FollowOnClient(founding);
    FillCentre(centre);
    FollowInFrames(messages, 1);
    EXPECT_EQ(Merchants(centre.seat), host);
    EXPECT_EQ(WorldStateHashText(WorldStateHash()), WorldStateHashText(hostWorld));
}

} // namespace
