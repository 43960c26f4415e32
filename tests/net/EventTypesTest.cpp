/*
 * Checks the table of event types and the message classes built from it, without delivering a
 * message: names, sizes, fields, and the rebuilding of a message from its payload. The walks over
 * the whole table compare what it says with what the lookup functions and CreateEventCopy answer
 * for the same number. The remaining tests build messages through their constructors and read the
 * payload back through the classes' field constants, so size, offset and argument order are
 * checked together. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Date.h"
#include "net/Event.h"
#include "net/EventTypes.h"

namespace {

// Takes the whole payload as a vector, so that one comparison covers both the length and every
// byte.
std::vector<uint8_t> BytesOf(const COVEvent& event) {
    const uint8_t* bytes = event.Payload().Bytes();
    return std::vector<uint8_t>(bytes, bytes + event.Payload().Size());
}

TEST(EventTypesTest, TableNamesAreWellFormedAndUnique) {
    // regex_match must fit the whole name, so a game name starts with _COVEVT_ and ends in a
    // single underscore: the character before the last has to be a letter or a digit.
    const std::regex gameName("_COVEVT_[A-Z0-9_]*[A-Z0-9]_");
    const std::regex appName("APP(MSG|SET)_[A-Z]+");
    std::map<std::string, std::vector<uint32_t>> ids;
    int named = 0;
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        const EventTypeInfo& info = GetEventTypeTable()[type];
        // A null name is a valid entry. The lookup then builds a text with the number in it, and
        // the spelling "Uknown" is part of what is expected.
        if (!info.name) {
            EXPECT_EQ(GetEventTypeName(type), "Uknown event " + std::to_string(type));
            continue;
        }
        ++named;
        const std::string name = info.name;
        EXPECT_EQ(GetEventTypeName(type), name);
        // This type's name starts with _COVVT_ and fits neither pattern, so it is left out here
        // and compared in full after the loop.
        if (type != EVT_SET_NATIVES) {
            EXPECT_TRUE(std::regex_match(name, gameName) || std::regex_match(name, appName))
                << type << " " << name;
        }
        ids[name].push_back(type);
    }
    // Counts table entries, not different names: three types share one name, so the 285 entries
    // carry 283 names. Naming another type changes this number.
    EXPECT_EQ(named, 285);
    EXPECT_STREQ(GetEventTypeTable()[EVT_SET_NATIVES].name, "_COVVT_SET_NATIVES_");
    EXPECT_STREQ(GetEventTypeTable()[EVT_TIMER_MONTH].name, "_COVEVT_TIMER_MONTH_");
    EXPECT_STREQ(GetEventTypeTable()[EVT_APPMSG_CHATSTRING].name, "APPMSG_CHATSTRING");
    for (const auto& [name, types] : ids) {
        if (name == "_COVEVT_COMBAT_REMOVE_UNIT_") {
            // The numbers come in rising order because the loop above walks the table upwards.
            EXPECT_EQ(types, (std::vector<uint32_t>{27, 28, 29}));
        } else {
            EXPECT_EQ(types.size(), 1u) << name;
        }
    }
}

TEST(EventTypesTest, UnknownNamesAreEachTheirOwnText) {
    const std::string first = GetEventTypeName(177);
    const std::string second = GetEventTypeName(400);
    EXPECT_EQ(first, "Uknown event 177");
    EXPECT_EQ(second, "Uknown event 400");
    // The two lookups differ for a number they do not know: the name is still a text, while the
    // info is null and has to be checked before use.
    EXPECT_EQ(GetEventTypeInfo(318), nullptr);
}

TEST(EventTypesTest, LocalOnlyTypesHaveNoClassAndTheOthersHaveOne) {
    // Written out by hand, so that the table is compared with a list of its own. A type that
    // becomes local only, or stops being so, has to be changed here too.
    const std::set<uint32_t> localOnly = {4,  7,  12, 13,  14,  15,  16,  17,  18,  19,  20,
                                          24, 44, 81, 180, 184, 203, 241, 261, 287, 305, 306};
    for (uint32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        const EventTypeInfo& info = GetEventTypeTable()[type];
        // Three sources must agree on this: the entry's flag, IsLocalOnlyEvent and the layout. A
        // type does not need a name to have a class: 177 is unnamed, yet it is not in the list and
        // so must be rebuilt below.
        const bool local = localOnly.count(type) > 0;
        EXPECT_EQ(info.localOnly, local);
        EXPECT_EQ(IsLocalOnlyEvent(type), local);
        EXPECT_EQ(info.layout == EventLayout::LocalOnly, local);

        COVDataEvent source(type, g_broadcastId);
        std::unique_ptr<COVEvent> made = CreateEventCopy(source);
        if (local) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        EXPECT_GE(info.payloadSize, EVENT_HEAD_SIZE);
        // A variable layout has no fixed size to compare, and its size need not be a multiple of
        // 4: an empty chat message takes 31 bytes.
        if (!IsVariableLayout(info.layout)) {
            EXPECT_EQ(info.payloadSize % 4, 0);
            EXPECT_EQ(source.GetPayloadSize(), info.payloadSize);
        }
        // Stops the test here on null, since the pointer is dereferenced next.
        ASSERT_NE(made, nullptr);
        // The rebuilt message is of the type's class and holds the payload.
        const std::string className = GetEventLayoutClassName(info.layout);
        // Through a reference to the base class, typeid gives the class of the object itself, not
        // COVEvent.
        const COVEvent& rebuilt = *made;
        // The text of typeid's name is up to the compiler, which may add to the class name, so the
        // name is searched for and not compared whole.
        EXPECT_NE(std::string(typeid(rebuilt).name()).find(className), std::string::npos)
            << className;
        EXPECT_EQ(BytesOf(*made), BytesOf(source));
        EXPECT_EQ(made->GetType(), type);
    }
    COVSimpleEvent beyond(400, g_broadcastId);
    EXPECT_EQ(CreateEventCopy(beyond), nullptr);
}

TEST(EventTypesTest, RebuiltMessageKeepsTheSizeItArrivedWith) {
    // A facility request is built with 60 bytes and a peace offer with 100;
    // the classes of their types are smaller.
    COVFacilityEvent facility(EVT_REQ_BUILD_FACILITY, ObjectId(2, 6), 1, 2, 3, 4);
    COVPeaceOfferEvent offer(EVT_REQ_CREATE_PEACE_OFFER, ObjectId(3, 4));
    // A value other than zero in the last term, so that a copy which lost it and held zero instead
    // would not compare equal.
    offer.Payload().Set(COVPeaceOfferEvent::kTerms[15], 0xABCD);
    for (const COVEvent* source :
         {static_cast<const COVEvent*>(&facility), static_cast<const COVEvent*>(&offer)}) {
        std::unique_ptr<COVEvent> made = CreateEventCopy(*source);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetPayloadSize(), source->GetPayloadSize());
        EXPECT_EQ(BytesOf(*made), BytesOf(*source));
    }
    // The class follows from the type number, not from the class the source was built with: the
    // offer comes back as a COVPeaceEvent, still with its 100 bytes.
    EXPECT_NE(dynamic_cast<COVPeaceEvent*>(CreateEventCopy(offer).get()), nullptr);
}

// Chat takes 30 bytes, the text and its terminating zero, which the length field counts too:
// "hello" gives 30 + 6 = 36. A move path takes 38 bytes and 2 for each step, so three steps give
// 44. A battle takes 38 and 4 for each entry, so two entries give 46.
TEST(EventTypesTest, VariableLayoutsAreSizedFromTheirCounts) {
    COVChatEvent empty("", 0xFFFFFFFF, g_allPlayersChatId);
    EXPECT_EQ(empty.GetPayloadSize(), 31);
    EXPECT_EQ(empty.Payload().Get(COVChatEvent::kLength), 1);

    COVChatEvent chat("hello", 7, g_allPlayersChatId);
    EXPECT_EQ(chat.GetPayloadSize(), 36);
    EXPECT_EQ(chat.GetType(), EVT_APPMSG_CHATSTRING);
    EXPECT_EQ(chat.GetSender(), 7u);
    EXPECT_EQ(chat.Payload().Get(COVChatEvent::kLength), 6);
    // The text field has no width of its own, so the reader supplies it from the length field, the
    // zero included; the zero is not part of the text returned.
    EXPECT_EQ(chat.Payload().Get(COVChatEvent::kText.WithSize(6)), "hello");
    EXPECT_EQ(chat.GetText(), "hello");

    COVUnitMovePathEvent noSteps(ObjectId(4712, 3), 2, {});
    EXPECT_EQ(noSteps.GetPayloadSize(), 38);
    COVUnitMovePathEvent path(ObjectId(4712, 3), 200, {12, 13, 1472});
    EXPECT_EQ(path.GetPayloadSize(), 44);
    EXPECT_EQ(path.GetType(), EVT_UNITMOVEPATH);
    EXPECT_EQ(path.GetValue(), 200);
    EXPECT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.Payload().Get(COVUnitMovePathEvent::kSteps[2]), 1472);
    EXPECT_EQ(path.GetStep(0), 12);

    COVProvinceBattleEvent battle(EVT_PROVBATTLEWON, ObjectId(3, 9), {5, 0x01020304});
    EXPECT_EQ(battle.GetPayloadSize(), 46);
    EXPECT_EQ(battle.GetCount(), 2);
    EXPECT_EQ(battle.Payload().Get(COVCountedEvent::kEntries[1]), 0x01020304u);
    EXPECT_EQ(battle.GetEntry(0), 5u);
    COVCreateCountryEvent country(g_broadcastId, {});
    EXPECT_EQ(country.GetPayloadSize(), 38);
    EXPECT_EQ(country.GetType(), EVT_CREATE_COUNTRY);
}

// Each input is longer than a payload can hold, and the constructors cut it instead of failing.
// The stored count has to be cut along with the data, or a reader would go by entries that are not
// there.
TEST(EventTypesTest, VariableLayoutsStayWithinTheLargestPayload) {
    COVChatEvent longChat(std::string(70000, 'x'), 1, g_allPlayersChatId);
    EXPECT_EQ(longChat.Payload().Size(), EVENT_MAX_PAYLOAD_SIZE);
    EXPECT_EQ(longChat.GetPayloadSize(), EVENT_MAX_PAYLOAD_SIZE);
    EXPECT_EQ(longChat.GetText().size(), COVChatEvent::kMaxTextLength);

    COVUnitMovePathEvent path(ObjectId(6, 2), 1, std::vector<uint16_t>(40000, 7));
    EXPECT_EQ(path.GetCount(), COVUnitMovePathEvent::kMaxSteps);
    EXPECT_EQ(path.Payload().Size(),
              COVUnitMovePathEvent::SizeFor(COVUnitMovePathEvent::kMaxSteps));
    EXPECT_LE(path.Payload().Size(), EVENT_MAX_PAYLOAD_SIZE);
    // Steps are 2 bytes and entries 4, so the largest message may end short of the limit. The pair
    // of checks shows that the maximum fits and that one more would not; the entries below are
    // checked the same way.
    EXPECT_GT(COVUnitMovePathEvent::SizeFor(COVUnitMovePathEvent::kMaxSteps + 1),
              EVENT_MAX_PAYLOAD_SIZE);

    COVProvinceBattleEvent battle(EVT_PROVSIEGEWON, ObjectId(3, 9),
                                  std::vector<uint32_t>(20000, 1));
    EXPECT_EQ(battle.GetCount(), COVCountedEvent::kMaxEntries);
    EXPECT_EQ(battle.Payload().Size(), COVCountedEvent::SizeFor(COVCountedEvent::kMaxEntries));
    EXPECT_LE(battle.Payload().Size(), EVENT_MAX_PAYLOAD_SIZE);
    EXPECT_GT(COVCountedEvent::SizeFor(COVCountedEvent::kMaxEntries + 1), EVENT_MAX_PAYLOAD_SIZE);
}

TEST(EventTypesTest, ChatTextIsNeverReadPastThePayload) {
    COVChatEvent chat("hi", 1, g_allPlayersChatId);
    chat.Payload().Set(COVChatEvent::kLength, 60000); // a length that lies
    // The cast picks the constructor that takes any message, as for one being rebuilt, instead of
    // the chat class's own copy constructor. The payload has only 30 + 3 = 33 bytes, so the text
    // must end there whatever the length field says.
    COVChatEvent rebuilt(static_cast<const COVEvent&>(chat));
    EXPECT_EQ(rebuilt.GetText(), "hi");
}

// The arguments of a call differ from each other, so two swapped fields would show.
TEST(EventTypesTest, ConstructorsFillTheirFields) {
    COVColonistEvent colonist(EVT_SEND_COLONIST, ObjectId(3, 2), 11, 22, 33, 44);
    const COVEventData& journey = colonist.Payload();
    EXPECT_EQ(colonist.GetPayloadSize(), 60);
    EXPECT_EQ(journey.Get(COVColonistEvent::kCountry), 11u);
    EXPECT_EQ(journey.Get(COVColonistEvent::kProvince), 22u);
    EXPECT_EQ(journey.Get(COVColonistEvent::kSuccess), 33u);
    EXPECT_EQ(journey.Get(COVColonistEvent::kValue), 44u);

    CLoanEvent loan(EVT_REQ_GETLOAN, ObjectId(2, 6), ObjectId(3, 8), 100, 5, CDate(1, 2, 1500), 9);
    const COVEventData& terms = loan.Payload();
    EXPECT_EQ(loan.GetPayloadSize(), 56);
    // No argument goes into the four bytes right after the head, and they must stay zero. They are
    // read through a field made up on the spot.
    EXPECT_EQ(terms.Get(PayloadField<uint32_t>{"first", EVENT_HEAD_SIZE}), 0u);
    EXPECT_EQ(terms.Get(CLoanEvent::kLender), ObjectId(3, 8));
    EXPECT_EQ(terms.Get(CLoanEvent::kAmount), 100u);
    EXPECT_EQ(terms.Get(CLoanEvent::kInterest), 5u);
    EXPECT_EQ(terms.Get(CLoanEvent::kDate), CDate(1, 2, 1500));
    EXPECT_EQ(terms.Get(CLoanEvent::kBorrower), 9u);

    COVFacilityEvent facility(EVT_REQ_BUILD_FACILITY, ObjectId(2, 6), 1, 2, 3, 4);
    EXPECT_EQ(facility.Payload().Get(COVFacilityEvent::kProvince), 1u);
    EXPECT_EQ(facility.Payload().Get(COVFacilityEvent::kKind), 2u);
    EXPECT_EQ(facility.Payload().Get(COVFacilityEvent::kCost), 3u);
    EXPECT_EQ(facility.Payload().Get(COVFacilityEvent::kCountry), 4u);

    // The eight numbers are six alliances, then the country at index 6 and the other country at
    // index 7.
    const std::array<uint32_t, 8> war = {1, 2, 3, 4, 5, 6, 7, 8};
    COVWarEvent warEvent(EVT_REQ_SETUP_WAR, ObjectId(2, 7), war);
    EXPECT_EQ(warEvent.Payload().Get(COVWarEvent::kAlliances[5]), 6u);
    EXPECT_EQ(warEvent.Payload().Get(COVWarEvent::kCountry), 7u);
    EXPECT_EQ(warEvent.Payload().Get(COVWarEvent::kOther), 8u);

    COVPeaceEvent answer(EVT_REQ_ACCEPT_PEACE, ObjectId(2, 7), 5, ObjectId(4712, 9), 6);
    EXPECT_EQ(answer.Payload().Get(COVPeaceEvent::kOther), 5u);
    EXPECT_EQ(answer.Payload().Get(COVPeaceEvent::kOffer), ObjectId(4712, 9));
    EXPECT_EQ(answer.Payload().Get(COVPeaceEvent::kCountry), 6u);

    // Of the 200 letters 127 are kept, at indexes 0 to 126, and index 127 holds the zero.
    COVScenarioEvent scenario(3, std::string(200, 'a'), 1234, 99);
    // The file name's bytes, to see its terminating zero.
    const PayloadArray<uint8_t, COVScenarioEvent::kFileName.size> nameBytes{
        "file name", COVScenarioEvent::kFileName.offset};
    EXPECT_EQ(scenario.GetType(), EVT_APPMSG_SCENARIO);
    EXPECT_EQ(scenario.GetReceiver(), g_broadcastId);
    EXPECT_EQ(scenario.GetStartValue(), 3u);
    EXPECT_EQ(scenario.GetFileName(), std::string(127, 'a'));
    EXPECT_EQ(scenario.Payload().Get(nameBytes[126]), 'a');
    EXPECT_EQ(scenario.Payload().Get(nameBytes[127]), 0);
    EXPECT_EQ(scenario.GetFileSize(), 1234u);
    EXPECT_EQ(scenario.GetDigest(), 99u);

    COVTimerEvent month(EVT_TIMER_MONTH, g_broadcastId, CDate(0, 5, 1492));
    EXPECT_EQ(month.GetPayloadSize(), 28);
    EXPECT_EQ(month.GetDate(), CDate(0, 5, 1492));
}

// Each class takes the number from a field of its own and answers ObjectId(3, number). The numbers
// 17 to 21 differ from each other and from the receiver's 1, so an answer from the wrong place
// would show.
TEST(EventTypesTest, ExtraIdNamesTheOtherCountry) {
    COVAnnexationEvent annexation(EVT_REQ_OFFER_ANNEXATION, ObjectId(3, 1), 17, 0);
    COVAllianceEvent alliance(EVT_ALLIANCE_ADD_OFFER, ObjectId(3, 1));
    alliance.Payload().Set(COVAllianceEvent::kExtraCountry, 18);
    COVWarPactEvent pact(EVT_INVITE_TO_WARPACT, ObjectId(3, 1));
    pact.Payload().Set(COVWarPactEvent::kCountry, 19);
    // The first number, the other side, is 0 here: the answer has to come from the country, which
    // is the last argument.
    COVPeaceEvent peace(EVT_OFFER_PEACE, ObjectId(3, 1), 0, g_nullId, 20);
    std::array<uint32_t, 8> war{};
    war[6] = 21; // the country
    COVWarEvent warEvent(EVT_WE_DECLARE_WAR, ObjectId(3, 1), war);

    EXPECT_EQ(annexation.GetExtraId(), ObjectId(3, 17));
    EXPECT_EQ(alliance.GetExtraId(), ObjectId(3, 18));
    EXPECT_EQ(pact.GetExtraId(), ObjectId(3, 19));
    EXPECT_EQ(peace.GetExtraId(), ObjectId(3, 20));
    EXPECT_EQ(warEvent.GetExtraId(), ObjectId(3, 21));
    // These two do not name a country: a move path answers the unit server's id, and a simple
    // message the null id.
    EXPECT_EQ(COVUnitMovePathEvent(ObjectId(4712, 1), 0, {}).GetExtraId(), g_unitServerId);
    EXPECT_EQ(COVSimpleEvent(EVT_GAME_END, g_broadcastId).GetExtraId(), g_nullId);
    // The rebuilt message answers the same.
    EXPECT_EQ(CreateEventCopy(warEvent)->GetExtraId(), ObjectId(3, 21));
}

} // namespace
