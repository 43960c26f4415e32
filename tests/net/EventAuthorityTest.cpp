// Who may send what: a player's machine acts only for the country of its
// slot, the decisions come only from the host, and what is refused leaves one
// log line naming the slot, the type and the country.
#include "net/EventAuthority.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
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
// The construction orders: number n is built by country n % 10.
const ObjectId kClientOrder{4713, 12};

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
        g_unitOwners.builderOf = [](const ObjectId& order) -> int32_t {
            return order.number == 0 ? -1 : static_cast<int32_t>(order.number % 10);
        };
        // Province p is held by country p % 10.
        g_unitOwners.controllerOf = [](uint32_t province) -> int32_t {
            return province == 0 ? -1 : static_cast<int32_t>(province % 10);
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
        // (The host's country offered the annexation: see below.)
        {"annexation accepted",
         [](uint32_t country) {
             return BlockOf(EVT_REQ_SET_ANNEXATION, [&](COVEventData& p) {
                 p.Set(COVAnnexationEvent::kCountry, kHostCountry);
                 p.Set(COVAnnexationEvent::kOther, country);
             });
         }},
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
    // The client's answer answers an offer the host carried.
    ClearPeerGrants();
    NoteCarriedMessage(COVAnnexationEvent(EVT_EXEC_OFFER_ANNEXATION, ObjectId(3, kClientCountry),
                                          kHostCountry, kClientCountry)
                           .Payload());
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
    // The session's own messages pass from any slot that speaks for itself,
    // and the pause and its end from any slot, each in its own player's
    // name.
    const std::vector<uint8_t> ready = BlockOf(EVT_BOOTUP_READY, [](COVEventData& p) {
        p.Set(BootupReadyPayload::kPlayer, kLobbyPlayer);
    });
    const std::vector<uint8_t> country = BlockOf(EVT_APPMSG_COUNTRY, [](COVEventData& p) {
        p.Set(CountryChoicePayload::kPlayer, kLobbyPlayer);
        p.Set(CountryChoicePayload::kFromHost, uint8_t{0});
    });
    const auto pause = [](uint32_t type, uint32_t player) {
        return BlockOf(type, [&](COVEventData& p) { p.Set(COVPauseEvent::kValue, player); });
    };
    for (const std::vector<uint8_t>& block : {ready, country})
        EXPECT_TRUE(Arrives(block, kLobbyPlayer));
    for (uint32_t type : {EVT_PAUSE, EVT_UNPAUSE}) {
        EXPECT_TRUE(Arrives(pause(type, kLobbyPlayer), kLobbyPlayer)) << GetEventTypeName(type);
        EXPECT_FALSE(Arrives(pause(type, kHostPlayer), kLobbyPlayer)) << GetEventTypeName(type);
        EXPECT_FALSE(Arrives(pause(type, kStranger), kStranger)) << GetEventTypeName(type);
    }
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

// The host asks a request's rule for the sender's own country before it
// takes the request or passes it on, and logs the rule's reason; a client
// (which never judges) and the host's own player are not asked.
TEST_F(EventAuthorityTest, TheHostJudgesAPlayersRequestByItsRule) {
    static int32_t asked = -1;
    asked = -1;
    const RequestRule before = GetRequestRule(EVT_REQ_CHANGE_RELIGION);
    SetRequestRule(EVT_REQ_CHANGE_RELIGION, [](const COVEventData& p, const SenderRights& s) {
        asked = s.country;
        return p.Get(PairPayload::kSecond) == 7u ? "no such religion" : nullptr;
    });
    auto request = [](uint32_t religion) {
        return BlockOf(EVT_REQ_CHANGE_RELIGION, [&](COVEventData& p) {
            p.Set(PairPayload::kFirst, kClientCountry);
            p.Set(PairPayload::kSecond, religion);
        });
    };
    EXPECT_TRUE(Arrives(request(2), kClientPlayer));
    EXPECT_EQ(asked, static_cast<int32_t>(kClientCountry));
    const std::vector<uint8_t> refused = request(7);
    EXPECT_FALSE(MayRelay(refused.data(), refused.size(), kClientPlayer));
    EXPECT_FALSE(Arrives(refused, kClientPlayer));
    EXPECT_EQ(m_dir.ReadFile("log.txt"),
              "Message _COVEVT_REQ_CHANGE_RELIGION_ (266) from slot 1 for country 2 refused: "
              "the slot plays 2, no such religion\n");
    asked = -1;
    EXPECT_TRUE(Arrives(refused, kHostPlayer));
    m_session.m_isHost = 0;
    EXPECT_TRUE(Arrives(refused, kClientPlayer));
    EXPECT_EQ(asked, -1);
    SetRequestRule(EVT_REQ_CHANGE_RELIGION, before);
}

// A new unit the player asks for by its rule (the unit window's New unit)
// is asked the rule as it arrives and again when the host carries it out:
// its army may be gone by then. Nothing else lets one in: a grant of the
// type (the host makes none) changes nothing.
TEST_F(EventAuthorityTest, ANewUnitIsAskedItsRuleAsItArrivesAndAgainWhenCarriedOut) {
    static bool armyThere = true;
    const RequestRule before = GetRequestRule(EVT_CREATE_ARMY);
    SetRequestRule(EVT_CREATE_ARMY, [](const COVEventData&, const SenderRights&) {
        return armyThere ? nullptr : "no army there";
    });
    COVDataEvent event(EVT_CREATE_ARMY, ObjectId(3, kClientCountry));
    testing_payload::MakeGood(event.Payload());
    event.Payload().SetReceiver(ObjectId(3, kClientCountry));
    const COVEventData& payload = event.Payload();
    SenderRights arriving{false, 1, kClientCountry, kClientPlayer};
    arriving.judge = true;
    SenderRights carrying = arriving;
    carrying.carrying = true;
    ClearPeerGrants();

    armyThere = true;
    EXPECT_FALSE(CheckSenderAuthority(payload, arriving));
    EXPECT_FALSE(CheckSenderAuthority(payload, carrying));
    armyThere = false;
    const std::optional<AuthorityFault> gone = CheckSenderAuthority(payload, carrying);
    ASSERT_TRUE(gone);
    EXPECT_STREQ(gone->reason, "no army there");
    EXPECT_TRUE(CheckSenderAuthority(payload, arriving));

    GrantPeerMessage({EVT_CREATE_ARMY, static_cast<int32_t>(kClientCountry),
                      static_cast<int32_t>(kClientCountry), 0.0f, 0});
    EXPECT_TRUE(CheckSenderAuthority(payload, arriving));
    EXPECT_TRUE(CheckSenderAuthority(payload, carrying));
    // For another country, even with its army there.
    armyThere = true;
    COVEventData forHost(payload);
    forHost.SetReceiver(ObjectId(3, kHostCountry));
    EXPECT_TRUE(CheckSenderAuthority(forHost, arriving));
    EXPECT_TRUE(CheckSenderAuthority(forHost, carrying));
    ClearPeerGrants();
    SetRequestRule(EVT_CREATE_ARMY, before);
}

// Each answer a player sends to another country's ask (exploration shared
// or not, an annexation taken or not, a call to arms honoured or not, a
// war pact joined) answers an ask the host carried to the player's country
// from the country the answer names, about the same matter (the call's
// enemy, the pact's war): refused before the ask, or when the ask was
// another's or about another matter; taken once after it.
TEST_F(EventAuthorityTest, AnAnswerNeedsAnAskTheHostCarriedToTheSender) {
    static constexpr uint32_t kThird = 3;
    static constexpr uint32_t kEnemy = 7;
    static constexpr uint32_t kPactWar = 900;
    const ObjectId client(3, kClientCountry);
    struct Case {
        const char* what;
        // The ask to the client's country from the asking one, about the
        // matter (0: the one the answers name).
        std::function<std::unique_ptr<COVEvent>(uint32_t asking, uint32_t matter)> ask;
        std::vector<std::vector<uint8_t>> answers;
        bool hasMatter = false;
    };
    auto honour = [](uint32_t type) {
        return BlockOf(type, [](COVEventData& p) {
            p.Set(HonorAlliancePayload::kCountry, kClientCountry);
            p.Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kEnemyWord], kEnemy);
            p.Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kAllyWord], kHostCountry);
        });
    };
    auto annexation = [](uint32_t type) {
        return BlockOf(type, [](COVEventData& p) {
            p.Set(COVAnnexationEvent::kCountry, kHostCountry);
            p.Set(COVAnnexationEvent::kOther, kClientCountry);
        });
    };
    auto exploration = [](uint32_t type) {
        return BlockOf(type, [](COVEventData& p) {
            p.SetReceiver(ObjectId(3, kHostCountry));
            p.Set(ExplorationPayload::kCountry, kClientCountry);
        });
    };
    const Case cases[] = {
        {"exploration",
         [&](uint32_t asking, uint32_t) {
             auto ask = std::make_unique<COVDataEvent>(EVT_ASK_SHARE_EXPLORATION, client);
             ask->Payload().Set(ExplorationPayload::kCountry, asking);
             return ask;
         },
         {exploration(EVT_ACCEPT_SHARE_EXPLORATION), exploration(EVT_DECLINE_SHARE_EXPLORATION)}},
        {"annexation",
         [&](uint32_t asking, uint32_t) -> std::unique_ptr<COVEvent> {
             return std::make_unique<COVAnnexationEvent>(EVT_EXEC_OFFER_ANNEXATION, client, asking,
                                                         kClientCountry);
         },
         {annexation(EVT_REQ_SET_ANNEXATION), annexation(EVT_REQ_DECLINE_ANNEXATION)}},
        {"call to arms",
         [&](uint32_t asking, uint32_t matter) {
             auto ask = std::make_unique<COVDataEvent>(EVT_REQUEST_HONOR_ALLIANCE, client);
             ask->Payload().Set(HonorAlliancePayload::kCountry, asking);
             ask->Payload().Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kEnemyWord],
                                matter == 0 ? kEnemy : matter);
             ask->Payload().Set(HonorAlliancePayload::kValues[HonorAlliancePayload::kAllyWord],
                                asking);
             return ask;
         },
         {honour(EVT_REQ_HONOR_ALLIANCE), honour(EVT_REQ_DISHONOR_ALLIANCE)},
         true},
        {"war pact",
         [&](uint32_t asking, uint32_t matter) -> std::unique_ptr<COVEvent> {
             auto ask = std::make_unique<COVWarPactEvent>(EVT_INVITE_TO_WARPACT, client);
             ask->Payload().Set(COVWarPactEvent::kCountry, asking);
             ask->Payload().Set(COVWarPactEvent::kSecond, matter == 0 ? kPactWar : matter);
             return ask;
         },
         {COVNetEvent(COVMergeWarEvent(EVT_MERGE_WAR, ObjectId(3, kHostCountry),
                                       {4712, kPactWar, 4712, 5, kClientCountry}))
              .GetBlock()},
         true},
    };
    for (const Case& c : cases)
        for (const std::vector<uint8_t>& answer : c.answers) {
            SCOPED_TRACE(c.what);
            ClearPeerGrants();
            EXPECT_FALSE(Arrives(answer, kClientPlayer)) << "no ask";
            NoteCarriedMessage(c.ask(kThird, 0)->Payload());
            EXPECT_FALSE(Arrives(answer, kClientPlayer)) << "a third country's ask";
            if (c.hasMatter) {
                NoteCarriedMessage(c.ask(kHostCountry, 11)->Payload());
                EXPECT_FALSE(Arrives(answer, kClientPlayer)) << "an ask about another matter";
            }
            NoteCarriedMessage(c.ask(kHostCountry, 0)->Payload());
            EXPECT_TRUE(Arrives(answer, kClientPlayer));
            EXPECT_FALSE(Arrives(answer, kClientPlayer)) << "answered twice";
            // The host's own answers (its computer players') need none.
            EXPECT_TRUE(Arrives(answer, kHostPlayer));
        }
    ClearPeerGrants();
}

// A country message speaks for its sender only and never bears the host's
// mark unless the host sends it: a forged one would move another player's
// slot (or the sender's own onto the host's country) at every machine.
TEST_F(EventAuthorityTest, ACountryChoiceIsTheSendersOwnAndOnlyTheHostMarksIt) {
    struct Case {
        const char* what;
        uint32_t player;
        uint8_t fromHost;
        uint32_t sender;
        bool arrives;
    };
    const Case cases[] = {
        {"own wish", kClientPlayer, 0, kClientPlayer, true},
        {"another player's wish", kLobbyPlayer, 0, kClientPlayer, false},
        {"the host's mark from a client", kClientPlayer, 1, kClientPlayer, false},
        {"the host's mark for another", kLobbyPlayer, 1, kClientPlayer, false},
        {"the host's answer", kClientPlayer, 1, kHostPlayer, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> block = BlockOf(EVT_APPMSG_COUNTRY, [&](COVEventData& p) {
            p.Set(CountryChoicePayload::kPlayer, c.player);
            p.Set(CountryChoicePayload::kFromHost, c.fromHost);
        });
        EXPECT_EQ(Arrives(block, c.sender), c.arrives) << c.what;
        // The host passes on exactly what it takes.
        EXPECT_EQ(MayRelay(block.data(), block.size(), c.sender), c.arrives) << c.what;
    }
}

std::vector<uint8_t> Money(uint32_t type, uint32_t to, float amount, uint32_t kind) {
    return BlockOf(type, [&](COVEventData& p) {
        p.SetReceiver(ObjectId(3, to));
        p.Set(MoneyPayload::kAmount, amount);
        p.Set(MoneyPayload::kKind, kind);
    });
}

// Money, colonists, merchants, diplomats and the god mode out of
// nothing are the host's: a player's machine sends a gain only where the
// host granted it one (the effects of the player's own historical event).
// The money of a declined loan goes back to its lender from the host alone.
TEST_F(EventAuthorityTest, AGainOutOfNothingNeedsTheHostsGrant) {
    constexpr uint32_t kLender = 7;
    const std::vector<uint8_t> ownMillions = Money(EVT_GAINMONEY, kClientCountry, 2.0e8f, 6);
    EXPECT_FALSE(Arrives(ownMillions, kClientPlayer));
    for (uint32_t type : {EVT_GET_COLONIST, EVT_GET_MERCHANT, EVT_GET_DIPLOMAT, EVT_ENABLE_GODMODE,
                          EVT_DISABLE_GODMODE, EVT_RENAME_OBJECT}) {
        const std::vector<uint8_t> own =
            BlockOf(type, [](COVEventData& p) { p.SetReceiver(ObjectId(3, kClientCountry)); });
        EXPECT_FALSE(Arrives(own, kClientPlayer)) << GetEventTypeName(type);
        EXPECT_TRUE(Arrives(own, kHostPlayer)) << GetEventTypeName(type);
    }
    // Losing one's own money stays a player's act.
    EXPECT_TRUE(Arrives(Money(EVT_LOSEMONEY, kClientCountry, 100.0f, 12), kClientPlayer));

    // The host carries a loan offer of 300 from the lender to the client's
    // country: the client may answer it, but the money back is the host's.
    ClearPeerGrants();
    CLoanEvent offer(EVT_OFFERLOAN, ObjectId(3, kClientCountry), ObjectId(3, kLender), 300, 5,
                     CDate(), kClientCountry);
    NoteCarriedMessage(offer.Payload());
    EXPECT_FALSE(Arrives(Money(EVT_GAINMONEY, kLender, 300.0f, 5), kClientPlayer));
    ClearPeerGrants();

    // A grant of 300 of kind 5 to the lender, once.
    const PeerGrant grant{EVT_GAINMONEY, static_cast<int32_t>(kClientCountry),
                          static_cast<int32_t>(kLender), 300.0f, 5};
    GrantPeerMessage(grant);
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        bool arrives;
    };
    const Case cases[] = {
        {"more than offered", Money(EVT_GAINMONEY, kLender, 301.0f, 5), false},
        {"another kind", Money(EVT_GAINMONEY, kLender, 300.0f, 6), false},
        {"to another country", Money(EVT_GAINMONEY, kHostCountry, 300.0f, 5), false},
        {"to itself", Money(EVT_GAINMONEY, kClientCountry, 300.0f, 5), false},
        {"the granted money", Money(EVT_GAINMONEY, kLender, 300.0f, 5), true},
        {"the same again", Money(EVT_GAINMONEY, kLender, 300.0f, 5), false},
    };
    for (const Case& c : cases) {
        // The relay's look uses nothing up.
        const bool relayed = MayRelay(c.block.data(), c.block.size(), kClientPlayer);
        EXPECT_EQ(relayed, c.arrives) << c.what;
        EXPECT_EQ(Arrives(c.block, kClientPlayer), c.arrives) << c.what;
    }
    // Another player may not use the client's grant.
    GrantPeerMessage(grant);
    EXPECT_FALSE(Arrives(Money(EVT_GAINMONEY, kLender, 300.0f, 5), kLobbyPlayer));
    ClearPeerGrants();
    EXPECT_FALSE(Arrives(Money(EVT_GAINMONEY, kLender, 300.0f, 5), kClientPlayer));
}

// A player gives only what it has: a negative loss would take money from
// nowhere, and so would a gift, which no player's machine sends. Its answer
// to a loan offer (the loan taken, or declined and the money paid back to
// the lender by the host) names an offer the host carried, once; a bank
// loan names no lender.
TEST_F(EventAuthorityTest, APlayerAsksOnlyForMoneyTheRulesHandOut) {
    ClearPeerGrants();
    constexpr uint32_t kLender = 7;
    const auto gift = [](float amount) {
        return BlockOf(EVT_SENDGIFT, [amount](COVEventData& p) {
            p.Set(GiftPayload::kGiver, kClientCountry);
            p.Set(GiftPayload::kAmount, amount);
        });
    };
    EXPECT_FALSE(Arrives(Money(EVT_LOSEMONEY, kClientCountry, -2.0e8f, 12), kClientPlayer));
    EXPECT_TRUE(Arrives(Money(EVT_LOSEMONEY, kClientCountry, 0.0f, 12), kClientPlayer));
    EXPECT_TRUE(Arrives(Money(EVT_LOSEMONEY, kClientCountry, -2.0e8f, 12), kHostPlayer));
    // A gift between countries is the computer's, made on the host with the
    // giver's loss beside it: a player's gift, even from its own country and
    // with its loss sent after it, would be the receiver's money that the
    // giver need not pay. The host's own passes.
    for (const float amount : {-500.0f, 0.0f, 500.0f, 2.0e8f}) {
        const std::vector<uint8_t> block = gift(amount);
        EXPECT_FALSE(MayRelay(block.data(), block.size(), kClientPlayer)) << amount;
        EXPECT_FALSE(Arrives(block, kClientPlayer)) << amount;
        EXPECT_TRUE(Arrives(block, kHostPlayer)) << amount;
    }

    const auto decline = [](uint32_t lender, uint32_t amount) {
        return BlockOf(EVT_DECLINELOANMSG, [=](COVEventData& p) {
            p.SetReceiver(ObjectId(3, lender));
            p.Set(PairPayload::kFirst, kClientCountry);
            p.Set(PairPayload::kSecond, amount);
        });
    };
    const auto take = [](ObjectId lender, uint32_t amount) {
        return COVNetEvent(CLoanEvent(EVT_REQ_GETLOAN, ObjectId(4712, 3), lender, amount, 5,
                                      CDate(), kClientCountry))
            .GetBlock();
    };
    // No offer was made: a decline to its own country would have the host
    // pay it the amount, a loan of another country money out of nothing.
    EXPECT_FALSE(Arrives(decline(kClientCountry, 200000000), kClientPlayer));
    EXPECT_FALSE(Arrives(decline(kLender, 300), kClientPlayer));
    EXPECT_FALSE(Arrives(take(ObjectId(3, kLender), 300), kClientPlayer));
    EXPECT_TRUE(Arrives(take(g_nullId, 300), kClientPlayer));

    const CLoanEvent offer(EVT_OFFERLOAN, ObjectId(3, kClientCountry), ObjectId(3, kLender), 300, 5,
                           CDate(), kClientCountry);
    NoteCarriedMessage(offer.Payload());
    EXPECT_FALSE(Arrives(take(ObjectId(3, kLender), 301), kClientPlayer));
    EXPECT_FALSE(Arrives(take(ObjectId(3, kHostCountry), 300), kClientPlayer));
    EXPECT_FALSE(Arrives(take(ObjectId(3, kLender), 300), kLobbyPlayer));
    const std::vector<uint8_t> taken = take(ObjectId(3, kLender), 300);
    EXPECT_TRUE(MayRelay(taken.data(), taken.size(), kClientPlayer));
    EXPECT_TRUE(Arrives(taken, kClientPlayer));
    EXPECT_FALSE(Arrives(decline(kLender, 300), kClientPlayer)); // answered already
    NoteCarriedMessage(offer.Payload());
    EXPECT_FALSE(Arrives(decline(kLender, 299), kClientPlayer));
    EXPECT_TRUE(Arrives(decline(kLender, 300), kClientPlayer));
    EXPECT_FALSE(Arrives(decline(kLender, 300), kClientPlayer));
    ClearPeerGrants();
}

TEST(EventAuthorityGrants, TheOldestGrantGoesWhenTheyPileUp) {
    ClearPeerGrants();
    for (size_t i = 0; i < kMaxPeerGrants + 10; ++i)
        GrantPeerMessage({EVT_GET_COLONIST, 2, 2, 0.0f, 0});
    EXPECT_EQ(PeerGrantCount(), kMaxPeerGrants);
    ClearPeerGrants();
}

// The payload acts for the country where its type's authority looks: the
// receiver, the number or id, the unit, the construction order, the siege
// it lays, the province it has an army in or holds.
void ActFor(COVEventData& payload, const EventAuthority& authority, uint32_t country) {
    if (authority.source == ActingSource::Receiver) {
        payload.SetReceiver(ObjectId(3, country));
        return;
    }
    if (!payload.Holds(authority.field))
        return;
    const size_t at = authority.field.offset;
    switch (authority.source) {
    case ActingSource::Number:
        payload.SetU32(at, country);
        break;
    case ActingSource::CountryId:
        payload.SetId(at, ObjectId(3, country));
        break;
    case ActingSource::Unit:
        payload.SetId(at, country == kHostCountry ? kHostUnit : kClientUnit);
        break;
    case ActingSource::Order:
        payload.SetId(at, ObjectId(kClientOrder.type, 10 + country));
        break;
    case ActingSource::Besieger:
        payload.SetId(at, ObjectId(4712, 6000 + country));
        break;
    case ActingSource::ArmyIn:
    case ActingSource::Controller:
        payload.SetU32(at, 30 + country);
        break;
    case ActingSource::None:
    case ActingSource::Receiver:
        break;
    }
}

// The walk over every type: a local-only type travels from nobody; a host
// type only from the host; a country type from the host and from the
// player of the acting country, whatever the source of its acting country,
// and never from another player or for another country; a granted type
// from a player only with a grant; a session type from any player speaking
// for itself.
TEST_F(EventAuthorityTest, EveryTypeArrivesFromItsSendersOnly) {
    ClearPeerGrants();
    int walked = 0;
    std::set<ActingSource> sources;
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        const std::string name = GetEventTypeName(type);
        const EventAuthority& authority = GetEventAuthority(type);
        const EventTypeInfo* info = GetEventTypeInfo(type);
        if (!info)
            continue;
        ++walked;
        // The payload acts for the client's country where the type names
        // one by a number or an id; the player speaks for the client.
        COVDataEvent event(type, ObjectId(3, kClientCountry));
        testing_payload::MakeGood(event.Payload());
        COVEventData& payload = event.Payload();
        payload.SetReceiver(ObjectId(3, kClientCountry));
        ActFor(payload, authority, kClientCountry);
        if (authority.player.count != 0 && payload.Holds(authority.player))
            payload.SetU32(authority.player.offset, kClientPlayer);
        if (authority.hostMark.count != 0 && payload.Holds(authority.hostMark))
            payload.SetU8(authority.hostMark.offset, 0);
        // An answer to a loan offer names one that the host carried.
        if (type == EVT_DECLINELOANMSG || type == EVT_REQ_GETLOAN) {
            const bool declined = type == EVT_DECLINELOANMSG;
            const ObjectId lender =
                declined ? payload.GetReceiver() : payload.Get(CLoanEvent::kLender);
            const uint32_t amount =
                declined ? payload.Get(PairPayload::kSecond) : payload.Get(CLoanEvent::kAmount);
            NoteCarriedMessage(CLoanEvent(EVT_OFFERLOAN, ObjectId(3, kClientCountry), lender,
                                          amount, 5, CDate(), kClientCountry)
                                   .Payload());
        }
        const SenderRights client{false, 1, kClientCountry, kClientPlayer};
        const SenderRights other{false, 2, 5, kLobbyPlayer};
        const SenderRights host{true, 0, kHostCountry, kHostPlayer};
        const bool fromClient = !CheckSenderAuthority(payload, client, false);
        const bool fromOther = !CheckSenderAuthority(payload, other, false);
        const bool fromHost = !CheckSenderAuthority(payload, host, false);
        switch (authority.sender) {
        case EventSender::Nobody:
            EXPECT_TRUE(info->localOnly) << name;
            EXPECT_FALSE(fromHost || fromClient || fromOther) << name;
            break;
        case EventSender::Host:
        case EventSender::Granted:
            EXPECT_TRUE(fromHost) << name;
            EXPECT_FALSE(fromClient || fromOther) << name;
            break;
        case EventSender::Country: {
            EXPECT_TRUE(fromHost) << name;
            // (A payload of the type's size that is too short for the
            // acting country is refused: EventAuthorityTable below.)
            if (authority.source != ActingSource::Receiver && !payload.Holds(authority.field))
                break;
            sources.insert(authority.source);
            EXPECT_TRUE(fromClient) << name;
            EXPECT_FALSE(fromOther) << name;
            // The same for the host's country: the client may not send it.
            COVEventData forged(payload);
            ActFor(forged, authority, kHostCountry);
            EXPECT_TRUE(CheckSenderAuthority(forged, client, false)) << name;
            EXPECT_FALSE(CheckSenderAuthority(forged, host, false)) << name;
            break;
        }
        case EventSender::Session:
            EXPECT_TRUE(fromHost && fromClient) << name;
            EXPECT_EQ(fromOther, authority.player.count == 0) << name;
            break;
        case EventSender::AnyPlayer:
            // Any player of the session, in its own name where the message
            // names one.
            EXPECT_TRUE(fromHost && fromClient) << name;
            EXPECT_EQ(fromOther, authority.player.count == 0) << name;
            break;
        }
    }
    EXPECT_GT(walked, 250);
    // Every source of an acting country was walked.
    EXPECT_EQ(sources, (std::set<ActingSource>{ActingSource::Receiver, ActingSource::Number,
                                               ActingSource::CountryId, ActingSource::Unit,
                                               ActingSource::Besieger, ActingSource::ArmyIn,
                                               ActingSource::Order, ActingSource::Controller}));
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
        const PayloadType expected = authority.source == ActingSource::Number ||
                                             authority.source == ActingSource::ArmyIn ||
                                             authority.source == ActingSource::Controller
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
