// Who may send what: a player's machine acts only for the country of its
// slot, the decisions come only from the host, and what is refused leaves one
// log line naming the slot, the type and the country.
#include "net/EventAuthority.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/Event.h"
#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/PeerLog.h"
#include "net/Session.h"
#include "tests/TestSupport.h"
#include "tests/net/GoodPayload.h"

namespace {

constexpr uint32_t kHostPlayer = 1;
constexpr uint32_t kClientPlayer = 2;
constexpr uint32_t kLobbyPlayer = 3; // a slot without a country
constexpr uint32_t kStranger = 9;    // no slot at all
constexpr uint32_t kHostCountry = 1;
constexpr uint32_t kClientCountry = 2;

// The units the military knows here: number n is owned by country n % 10.
const ObjectId kHostUnit{4712, 11};
const ObjectId kClientUnit{4712, 12};
const ObjectId kUnknownUnit{4712, 0};

class EventAuthorityTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_session.m_active = 1;
        m_session.m_isHost = 1;
        m_session.m_localPlayerId = kHostPlayer;
        m_session.m_slotCount = 3;
        const int32_t countries[] = {kHostCountry, kClientCountry, -1};
        for (uint32_t i = 0; i < 3; ++i) {
            NetSlot& slot = m_session.GetSlot(i);
            slot.playerId = i + 1;
            slot.country = countries[i];
            slot.present = 1;
        }
        g_netSession = &m_session;
        m_owners = g_unitOwners;
        g_unitOwners.ownerOf = [](const ObjectId& unit) -> int32_t {
            return unit.number == 0 ? -1 : static_cast<int32_t>(unit.number % 10);
        };
        // Siege n is laid by country n % 10 and its ally n / 10 % 10; the
        // armies in province p are country p % 10's.
        g_unitOwners.besieges = [](const ObjectId& siege, int32_t country) {
            return siege.number != 0 && (country == static_cast<int32_t>(siege.number % 10) ||
                                         country == static_cast<int32_t>(siege.number / 10 % 10));
        };
        g_unitOwners.hasArmyIn = [](uint32_t province, int32_t country) {
            return static_cast<int32_t>(province % 10) == country;
        };
        ResetRefusedEventLog();
    }
    void TearDown() override {
        g_netSession = nullptr;
        g_unitOwners = m_owners;
        ResetRefusedEventLog();
    }

    test::ScopedGameDir m_dir;
    CNetSession m_session{nullptr};
    UnitOwnerHooks m_owners;
};

// A block of the type whose numbers are good, then set by the caller.
std::vector<uint8_t> BlockOf(uint32_t type, const std::function<void(COVEventData&)>& fill) {
    COVDataEvent event(type, ObjectId(3, kHostCountry));
    testing_payload::MakeGood(event.Payload());
    fill(event.Payload());
    return COVNetEvent(event).GetBlock();
}

bool Arrives(const std::vector<uint8_t>& block, uint32_t sender) {
    return ReceiveEvent(block.data(), block.size(), sender) != nullptr;
}

// One request of each kind, for the given country (its unit, for the unit
// orders).
struct Kind {
    const char* what;
    std::function<std::vector<uint8_t>(uint32_t country)> make;
};

std::vector<Kind> Kinds() {
    auto number = [](uint32_t type, PayloadField<uint32_t> field) {
        return [type, field](uint32_t country) {
            return BlockOf(type, [&](COVEventData& p) { p.Set(field, country); });
        };
    };
    auto unit = [](uint32_t type, PayloadField<ObjectId> field) {
        return [type, field](uint32_t country) {
            return BlockOf(type, [&](COVEventData& p) {
                p.Set(field, country == kHostCountry ? kHostUnit : kClientUnit);
            });
        };
    };
    return {
        {"gift", number(EVT_SENDGIFT, GiftPayload::kGiver)},
        {"money lost",
         [](uint32_t country) {
             return BlockOf(EVT_LOSEMONEY,
                            [&](COVEventData& p) { p.SetReceiver(ObjectId(3, country)); });
         }},
        {"loan offered",
         [](uint32_t country) {
             return BlockOf(EVT_OFFERLOAN, [&](COVEventData& p) {
                 p.Set(CLoanEvent::kLender, ObjectId(3, country));
             });
         }},
        {"religion", number(EVT_REQ_CHANGE_RELIGION, PairPayload::kFirst)},
        {"war", number(EVT_REQ_SETUP_WAR, COVWarEvent::kCountry)},
        {"alliance", number(EVT_REQ_LEAVE_ALLIANCE, COVAllianceEvent::kCountry)},
        {"annexation accepted", number(EVT_REQ_SET_ANNEXATION, COVAnnexationEvent::kOther)},
        {"unit move", unit(EVT_UNITMOVE_ADD_DEST, MoveDestinationPayload::kUnit)},
        {"disband", unit(EVT_REQUEST_DISBAND_UNIT, UnitRequestPayload::kUnit)},
        {"transfer", unit(EVT_REQUEST_TRANSFER_INFANTRY, UnitTransferRequestPayload::kFrom)},
        {"siege assault",
         [](uint32_t country) {
             return BlockOf(EVT_SIEGE_ASSAULT, [&](COVEventData& p) {
                 p.Set(COVCombatEvent::kCombat, ObjectId(4712, 6000 + country));
             });
         }},
        {"natives' attack",
         [](uint32_t country) {
             return BlockOf(EVT_REQUEST_NATIVE_ATTACK, [&](COVEventData& p) {
                 p.Set(COVProvinceEvent::kProvince, 30 + country);
             });
         }},
        {"mission taken",
         [](uint32_t country) {
             return BlockOf(EVT_MISSION_ACTIVATED,
                            [&](COVEventData& p) { p.SetReceiver(ObjectId(3, country)); });
         }},
    };
}

TEST_F(EventAuthorityTest, APlayerActsOnlyForItsOwnCountryAndTheHostForAll) {
    for (const Kind& kind : Kinds()) {
        const std::vector<uint8_t> forged = kind.make(kHostCountry);
        const std::vector<uint8_t> own = kind.make(kClientCountry);
        EXPECT_FALSE(Arrives(forged, kClientPlayer)) << kind.what;
        EXPECT_TRUE(Arrives(own, kClientPlayer)) << kind.what;
        // A slot without a country and a player without a slot act for none.
        EXPECT_FALSE(Arrives(own, kLobbyPlayer)) << kind.what;
        EXPECT_FALSE(Arrives(own, kStranger)) << kind.what;
        // The host plays the computer's countries and those whose player left.
        EXPECT_TRUE(Arrives(forged, kHostPlayer)) << kind.what;
        EXPECT_TRUE(Arrives(own, kHostPlayer)) << kind.what;
        // A message made on this machine is not a peer's.
        EXPECT_TRUE(Arrives(forged, COVEvent::kMadeHere)) << kind.what;
    }
}

TEST_F(EventAuthorityTest, DecisionsComeFromTheHostAlone) {
    for (uint32_t type :
         {EVT_EXEC_CHANGE_RELIGION, EVT_EXEC_GETLOAN, EVT_EXEC_SETUP_WAR, EVT_TIMER_DATE,
          EVT_DISBAND_UNIT, EVT_TRANSFER_INFANTRY, EVT_PLAYER_DATA, EVT_APPMSG_LOADGAME,
          EVT_SETEVENTFLAG, EVT_SET_RETREAT_MORALE, EVT_UNITLOSSES}) {
        const std::vector<uint8_t> block = BlockOf(type, [](COVEventData&) {});
        EXPECT_FALSE(Arrives(block, kClientPlayer)) << GetEventTypeName(type);
        EXPECT_TRUE(Arrives(block, kHostPlayer)) << GetEventTypeName(type);
    }
    // The session's own messages and the pause pass from any slot.
    for (uint32_t type : {EVT_BOOTUP_READY, EVT_APPMSG_COUNTRY, EVT_PAUSE}) {
        const std::vector<uint8_t> block = BlockOf(type, [](COVEventData&) {});
        EXPECT_TRUE(Arrives(block, kLobbyPlayer)) << GetEventTypeName(type);
    }
    EXPECT_FALSE(Arrives(BlockOf(EVT_PAUSE, [](COVEventData&) {}), kStranger));
}

TEST_F(EventAuthorityTest, AnOrderForAUnitUnknownHereIsRefused) {
    const std::vector<uint8_t> block = BlockOf(EVT_UNITMOVE_ADD_DEST, [](COVEventData& p) {
        p.Set(MoveDestinationPayload::kUnit, kUnknownUnit);
    });
    EXPECT_FALSE(Arrives(block, kClientPlayer));
    g_unitOwners.ownerOf = nullptr; // a program without units
    EXPECT_FALSE(Arrives(Kinds()[7].make(kClientCountry), kClientPlayer));
    EXPECT_TRUE(Arrives(block, kHostPlayer));
}

// Every besieging country may order the siege's assault; without the units'
// answers (a program without units) nobody but the host may.
TEST_F(EventAuthorityTest, AnAllyAmongTheBesiegersMayOrderTheAssault) {
    auto assault = [](uint32_t siege) {
        return BlockOf(EVT_SIEGE_ASSAULT, [&](COVEventData& p) {
            p.Set(COVCombatEvent::kCombat, ObjectId(4712, siege));
        });
    };
    EXPECT_TRUE(Arrives(assault(6028), kClientPlayer)); // laid by 8 with the client's 2
    g_unitOwners.besieges = nullptr;
    g_unitOwners.hasArmyIn = nullptr;
    EXPECT_FALSE(Arrives(assault(6002), kClientPlayer));
    EXPECT_FALSE(Arrives(BlockOf(EVT_REQUEST_NATIVE_ATTACK,
                                 [](COVEventData& p) { p.Set(COVProvinceEvent::kProvince, 32u); }),
                         kClientPlayer));
    EXPECT_TRUE(Arrives(assault(6002), kHostPlayer));
}

TEST_F(EventAuthorityTest, ARefusalIsOneLogLineNamingSlotTypeAndCountry) {
    const std::vector<uint8_t> forged = BlockOf(
        EVT_REQ_CHANGE_RELIGION, [](COVEventData& p) { p.Set(PairPayload::kFirst, kHostCountry); });
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(Arrives(forged, kClientPlayer));
    EXPECT_EQ(m_dir.ReadFile("log.txt"),
              "Message _COVEVT_REQ_CHANGE_RELIGION_ (266) from slot 1 for country 1 refused: "
              "the slot plays 2\n");
}

// Every field the table names lies inside its type's payload and holds a
// country number or an id, and every type it lets a player send travels.
TEST(EventAuthorityTable, NamesFieldsInsideTheirPayloads) {
    int countryTypes = 0;
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        const EventAuthority& authority = GetEventAuthority(type);
        const std::string name = GetEventTypeName(type);
        EXPECT_EQ(authority.sender == EventSender::Nobody, IsLocalOnlyEvent(type)) << name;
        if (authority.sender != EventSender::Country) {
            EXPECT_EQ(authority.source, ActingSource::None) << name;
            continue;
        }
        ++countryTypes;
        ASSERT_NE(authority.source, ActingSource::None) << name;
        if (authority.source == ActingSource::Receiver)
            continue;
        const PayloadType expected =
            authority.source == ActingSource::Number || authority.source == ActingSource::ArmyIn
                ? PayloadType::U32
                : PayloadType::Id;
        EXPECT_EQ(authority.field.type, expected) << name;
        EXPECT_GE(authority.field.offset, size_t{EVENT_HEAD_SIZE}) << name;
        if (authority.field.offset + authority.field.Width() <= GetEventPayloadSize(type))
            continue;
        // A layout longer than its type's size (the facility request): a
        // payload of the type's size holds no acting country and is refused.
        COVEventData shortPayload(GetEventPayloadSize(type));
        shortPayload.SetTypeId(type);
        EXPECT_EQ(GetActingCountry(shortPayload), -1) << name;
        EXPECT_TRUE(CheckSenderAuthority(shortPayload, SenderRights{false, 1, 0})) << name;
    }
    EXPECT_GT(countryTypes, 60);
    EXPECT_EQ(GetEventAuthority(400).sender, EventSender::Nobody);
}

} // namespace
