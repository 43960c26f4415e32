// The offers of alliance and war, over the demo scenario with the real main
// screen: each message makes its popup with its texts and strip, the
// answers send their requests (a war pact or call to arms declined sends
// nothing), an offer that lapsed is refused at the next message, and
// messages naming nothing make no popup.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "engine/TextDatabase.h"
#include "engine/TextUtil.h"
#include "net/EventTypes.h"
#include "net/Receivers.h"
#include "net/Senders.h"
#include "tests/gamescreen/MainScreenFixture.h"
#include "tests/gamescreen/OfferMessage.h"
#include "tests/gamescreen/OfferObjects.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/TextItem.h"
#include "windows/popups/AlliancePopups.h"

namespace screentest {
namespace {

// Byte offsets into the message payload, where each field is a 32-bit word.
constexpr size_t kAllianceWord = 24; // the alliance messages: its number
constexpr size_t kCountryWord = 28;  // the country, again at +32
constexpr size_t kExtraWord = 32;

std::string Text(const char* key) {
    return g_textDatabase.GetText(key);
}

// Joins the full text of the block's label lines with nothing between them, so a sentence wrapped
// over several lines compares as one string. Lines that are not labels are skipped. A block the
// popup lacks gives "" just as an empty one does.
std::string BlockText(const CDiploPopup& popup, int32_t block) {
    std::string out;
    if (const CTextArea* area = popup.GetBlock(block))
        for (size_t i = 0; i < area->GetLineCount(); ++i)
            if (const auto* label = dynamic_cast<const CTextLabel*>(area->GetLine(i)))
                out += label->GetFullText();
    return out;
}

// Shared by all tests of the fixture and never emptied by itself, so SetUp and each round of a
// test clear it before counting.
std::vector<uint32_t>& Requests() {
    static std::vector<uint32_t> requests;
    return requests;
}

// Takes the host dispatcher's place: it notes the type of a request and consumes it, so an answer
// clicked in a popup does not go on to the real host and change alliances or wars under the test.
class CRequestRecorder : public CEventHandler {
public:
    int HandleEvent(COVEvent& event) override {
        Requests().push_back(event.GetType());
        return EVENT_CONSUMED;
    }
};
// Lives at namespace scope because the hook in SetUp is a plain function pointer, and a lambda
// converted to one cannot capture the recorder.
CRequestRecorder g_requestRecorder;

// Requests leave the screen by two ways: straight to the host dispatcher, where the recorder
// catches them, or as posted and sent messages, which the harness keeps. Types() merges both, so a
// test need not know which way a request takes.
class AlliancePopupsTest : public MainScreenTest {
protected:
    // The base SetUp comes first because everything after it needs the screen and the loaded
    // scenario.
    void SetUp() override {
        MainScreenTest::SetUp();
        Requests().clear();
        // Fixes the form of address, so the expected texts are known in advance: the first "%t" of
        // a text becomes "My lord", and a text without one stays as it is.
        g_offerPopupHooks.expandMasterCall = [](std::string& text) {
            if (const size_t at = text.find("%t"); at != std::string::npos)
                text.replace(at, 2, "My lord");
        };
        // Saved before it is replaced, since TearDown must put the real receiver back for later
        // tests.
        m_hostDispatcher = g_directReceivers.hostDispatcher;
        g_directReceivers.hostDispatcher = []() -> CEventHandler* { return &g_requestRecorder; };
        other = g_provinces[kForeign].GetOwner();
        ASSERT_NE(other, nullptr);
        // Borrowed from the screen, which owns the column. The pointer is dead once TearDown
        // resets offerPopups.
        column = screen->offerPopups.get();
        ASSERT_NE(column, nullptr);
        // Needs `other` to be set already. A result of 0 means no further country was found, and
        // the tests cannot do without one.
        third = OrdinaryCountryBesides(Me(), Other());
        ASSERT_NE(third, 0u);
        // Comes last, so that messages queued while the world was set up do not mix with those a
        // test causes.
        g_scheduler.Clear();
    }

    // Undoes SetUp while the screen still exists, so the base TearDown has to stay last. The wars
    // go before the rebuild because the diplomatic status is derived from them.
    void TearDown() override {
        screen->offerPopups.reset();
        g_offerPopupHooks = OfferPopupHooks{};
        g_directReceivers.hostDispatcher = m_hostDispatcher;
        g_wars.clear();
        RebuildDiplomaticStatus();
        MainScreenTest::TearDown();
    }

    uint32_t Me() const { return screen->GetNumber(); }
    uint32_t Other() const { return other->GetNumber(); }

    // Writes the country at +20, +28 and +32 and the alliance's number at +24. Alliance 7 and
    // country 12, for example, give 12, 7, 12, 12 from +20 on.
    void Invite(uint32_t type, uint32_t alliance, uint32_t country) {
        HandOffer(*screen, type,
                  {{20, country},
                   {kAllianceWord, alliance},
                   {kCountryWord, country},
                   {kExtraWord, country}});
    }

    // The war's id starts at +32, the enemy stands at +48 and the calling ally at +52. The words
    // between keep what HandOffer gives them, as this call names no side.
    void Honour(const CWar& war, uint32_t enemy, uint32_t ally) {
        std::vector<OfferWord> words = IdWords(32, war.id);
        words.push_back({48, enemy});
        words.push_back({52, ally});
        HandOffer(*screen, EVT_REQUEST_HONOR_ALLIANCE, words);
    }

    // A set, so count() gives 0 or 1: a request sent twice looks the same here as one sent once.
    std::set<uint32_t> Types() const {
        std::set<uint32_t> types(Requests().begin(), Requests().end());
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const auto& message : list)
                types.insert(message.type);
        return types;
    }

    // A mouse move at a fixed point serves as "the next message", at which the column drops offers
    // that have lapsed.
    void Nudge() { harness.Move(700, 500); }

    // Opens the newest popup and clicks its answer.
    void Answer(bool accept) {
        // A failed assertion in this helper leaves only the helper, and the calling test goes on.
        // The check also guards the index Size() - 1 below.
        ASSERT_GE(column->Size(), 1u);
        CDiploPopup* popup = column->At(column->Size() - 1);
        screen->DrawScreen(0);
        harness.Step(100);
        // A new popup is collapsed to its icon, and a click just inside the icon's corner opens
        // it.
        harness.Click(popup->icon->x + 2, popup->icon->y + 2);
        ASSERT_FALSE(popup->collapsed);
        // Takes the pointer off the icon before the button is clicked. As this is also a message,
        // a lapsed offer would vanish here and leave `popup` dangling, so Answer is meant for
        // offers that still stand.
        Nudge();
        CTextButton& button = accept ? *popup->acceptButton : *popup->declineButton;
        harness.Step(100);
        // Clicks the middle of the button: at x 100 with a width of 80 the click lands on x 140.
        harness.Click(button.x + button.GetWidth() / 2, button.y + button.GetHeight() / 2);
    }

    CCountry* other = nullptr;
    uint32_t third = 0;
    COfferPopupColumn* column = nullptr;

private:
    CEventHandler* (*m_hostDispatcher)() = nullptr;
};

TEST_F(AlliancePopupsTest, EachOfferMakesItsPopupAndItsAnswersSendTheirRequests) {
    // One kind of offer: what its popup must show and which request each answer must send.
    struct Case {
        const char* name;
        int32_t messageType;
        int32_t stripFrame;
        const char* secondBody;
        uint32_t accepted;
        uint32_t declined; // 0: nothing is sent
    };
    const Case cases[] = {
        {"marriage", 50, 2, "INVDYN", EVT_REQ_JOIN_ALLIANCE, EVT_REQ_DECLINE_ALLIANCE_OFFER},
        {"join", 59, 3, "ANSWERJOIN2", EVT_REQ_JOIN_ALLIANCE, EVT_REQ_DECLINE_ALLIANCE_JOIN},
        {"pact", 63, 4, "ANSWERWARPACT2", EVT_MERGE_WAR, 0},
        {"honour", 62, 1, "ANSWERHONOR2", EVT_REQ_HONOR_ALLIANCE, EVT_REQ_DISHONOR_ALLIANCE},
    };
    for (const Case& c : cases) {
        for (bool accept : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << accept);
            // Both places Types() reads from must be emptied, or the answer of the round before
            // would count in this one.
            Requests().clear();
            g_scheduler.Clear();
            const std::string name(c.name);
            if (name == "marriage") {
                const CAlliance& marriage = AddAlliance(ALLIANCE_DYNASTIC, {Other()});
                Invite(EVT_EXEC_INVITE_ALLIANCE, marriage.id.number, Other());
            } else if (name == "join") {
                // A country has a single military alliance id, so an alliance the player is
                // already in is used again, and one is made only when there is none. Alliances are
                // not cleared between the rounds.
                const uint32_t own = ::FindAlliance(screen->m_diplomacy.GetMilitaryAllianceId())
                                         ? screen->m_diplomacy.GetMilitaryAllianceId().number
                                         : AddAlliance(ALLIANCE_MILITARY, {Me()}).id.number;
                Invite(EVT_EXEC_ASKJOIN_ALLIANCE, own, Other());
            } else if (name == "pact") {
                // The pact must come from a country the player is at war with; without the war the
                // message makes no popup. The war's id goes to +24 and the offering country to
                // +32.
                const CWar& war = AddWar({Me()}, {Other()});
                std::vector<OfferWord> words = IdWords(24, war.id);
                words.push_back({32, Other()});
                HandOffer(*screen, EVT_INVITE_TO_WARPACT, words);
            } else {
                // The player stays out of this war: being at war with `third` already would make
                // the call lapse before it could be answered.
                const CWar& war = AddWar({Other()}, {third});
                Honour(war, third, Other());
            }
            ASSERT_EQ(column->Size(), 1u);
            const CDiploPopup& popup = *column->At(0);
            EXPECT_TRUE(popup.complete);
            EXPECT_EQ(popup.messageType, c.messageType);
            EXPECT_EQ(popup.strip->frame, c.stripFrame);
            // Shows that the text went through the expandMasterCall hook set in SetUp.
            EXPECT_NE(BlockText(popup, CDiploPopup::kFirstBody).find("My lord"), std::string::npos);
            EXPECT_EQ(BlockText(popup, CDiploPopup::kFirstBody + 1), Text(c.secondBody));
            // A letter from the other court.
            EXPECT_EQ(BlockText(popup, CDiploPopup::kHeaderBlock), Text("POPDIPLO"));
            EXPECT_EQ(BlockText(popup, CDiploPopup::kNameBlock), GetCountryDisplayName(Other()));
            EXPECT_NE(
                BlockText(popup, CDiploPopup::kFirstBody).find(GetCountryDisplayName(Other())),
                std::string::npos);
            // The answered popup leaves the column, so `popup` must not be used after this call.
            Answer(accept);
            EXPECT_EQ(column->Size(), 0u);
            const auto types = Types();
            EXPECT_EQ(types.count(c.accepted), accept ? 1u : 0u);
            // A declined pact has no request to look for. That nothing was sent still gets
            // checked: EVT_MERGE_WAR counts 0 above, and the loop below finds none of the other
            // five types.
            if (c.declined) {
                EXPECT_EQ(types.count(c.declined), accept ? 0u : 1u);
            }
            for (uint32_t type : {EVT_REQ_JOIN_ALLIANCE, EVT_REQ_DECLINE_ALLIANCE_OFFER,
                                  EVT_REQ_DECLINE_ALLIANCE_JOIN, EVT_MERGE_WAR,
                                  EVT_REQ_HONOR_ALLIANCE, EVT_REQ_DISHONOR_ALLIANCE})
                if (type != c.accepted && type != c.declined) {
                    EXPECT_EQ(types.count(type), 0u) << type;
                }
            // The next round needs peace again. Clearing the list alone would leave the derived
            // status saying that the countries are still at war.
            g_wars.clear();
            RebuildDiplomaticStatus();
        }
    }
}

TEST_F(AlliancePopupsTest, AMilitaryInvitationListsItsMembers) {
    // Out of the player's own military alliance first.
    LeaveMilitaryAlliances(*screen);
    // With the inviter as the sole member there is nobody else to name, so the third body block
    // stays empty. The second alliance has two members, and its popup lists both, the inviter
    // included.
    const CAlliance& alone = AddAlliance(ALLIANCE_MILITARY, {Other()});
    Invite(EVT_EXEC_INVITE_ALLIANCE, alone.id.number, Other());
    const CAlliance& two = AddAlliance(ALLIANCE_MILITARY, {Other(), third});
    Invite(EVT_EXEC_INVITE_ALLIANCE, two.id.number, Other());
    // Popups stand in order of arrival: At(0) is the invitation of the lone inviter, At(1) that of
    // the pair.
    ASSERT_EQ(column->Size(), 2u);
    EXPECT_EQ(column->At(0)->messageType, CInvitationPopup::kMilitaryType);
    EXPECT_EQ(BlockText(*column->At(0), CDiploPopup::kFirstBody + 1), Text("INVMIL"));
    EXPECT_EQ(BlockText(*column->At(0), CDiploPopup::kFirstBody + 2), "");
    EXPECT_EQ(BlockText(*column->At(1), CDiploPopup::kFirstBody + 2),
              Text("INVALONG") + GetCountryDisplayName(Other()) + ", " +
                  GetCountryDisplayName(third));
}

TEST_F(AlliancePopupsTest, LapsedOffersAreRefusedAtTheNextMessage) {
    // An invitation into a military alliance while the player is in one.
    if (!::FindAlliance(screen->m_diplomacy.GetMilitaryAllianceId()))
        AddAlliance(ALLIANCE_MILITARY, {Me()});
    const CAlliance& theirs = AddAlliance(ALLIANCE_MILITARY, {Other()});
    Invite(EVT_EXEC_INVITE_ALLIANCE, theirs.id.number, Other());
    // An ally's call against a country the player is at war with already.
    const CWar& war = AddWar({Other()}, {third});
    // This war makes the call pointless, since the player already fights the enemy it names.
    AddWar({Me()}, {third});
    Honour(war, third, Other());
    Nudge();
    EXPECT_EQ(column->Size(), 0u);
    // A lapsed offer sends the same request as a click on its decline button, so the other court
    // still gets its answer.
    const auto types = Types();
    EXPECT_EQ(types.count(EVT_REQ_DECLINE_ALLIANCE_OFFER), 1u);
    EXPECT_EQ(types.count(EVT_REQ_DISHONOR_ALLIANCE), 1u);
    EXPECT_EQ(types.count(EVT_REQ_JOIN_ALLIANCE), 0u);
}

TEST_F(AlliancePopupsTest, MessagesNamingNothingMakeNoPopupAndSendNothing) {
    // Finds the first free country slot from 1 up. If all are taken it stays 0, and 0 is then
    // tried as the asking country.
    uint32_t empty = 0;
    for (uint32_t n = 1; n < kCountrySlots && !empty; ++n)
        if (!g_countries[n])
            empty = n;
    // An alliance of no number, an asking country out of range, empty or the
    // player's own.
    Invite(EVT_EXEC_INVITE_ALLIANCE, 0x7FFFFFF0u, Other());
    const CAlliance& own = AddAlliance(ALLIANCE_MILITARY, {Me()});
    // 0xFFFFFFFF is -1 when read as signed, so a check of the upper bound alone would let it
    // through to the country table.
    for (uint32_t asking : {99u, 0xFFFFFFFFu, empty, Me()})
        Invite(EVT_EXEC_ASKJOIN_ALLIANCE, own.id.number, asking);
    // A war pact from nobody, and from a country the player is not at war
    // with.
    HandOffer(*screen, EVT_INVITE_TO_WARPACT, {{32, 150}});
    HandOffer(*screen, EVT_INVITE_TO_WARPACT, {{32, Other()}});
    // A call naming no war, and an ally out of range.
    HandOffer(*screen, EVT_REQUEST_HONOR_ALLIANCE, {{48, third}, {52, Other()}});
    // The war and its enemy are real here, which leaves the ally's number, 250, as the one thing
    // wrong with the message.
    const CWar& war = AddWar({Other()}, {third});
    Honour(war, third, 250);
    // Short messages of each kind.
    for (uint32_t type : {EVT_EXEC_INVITE_ALLIANCE, EVT_EXEC_ASKJOIN_ALLIANCE,
                          EVT_INVITE_TO_WARPACT, EVT_REQUEST_HONOR_ALLIANCE}) {
        // Twenty bytes end before +20, where the first word that Invite writes would stand, so
        // none of the fields the offers carry are present.
        auto event = MakeOffer(type, screen->GetId(), {}, 20);
        screen->HandleMessage(*event);
    }
    // A call to arms against nobody.
    screen->OnCallToArms(150, war.id, own.id, 0);
    // A popup made by mistake could lapse at these messages and leave the column empty again. Its
    // refusal would then show up in the request checks below.
    Nudge();
    Nudge();
    EXPECT_EQ(column->Size(), 0u);
    for (uint32_t type : Requests())
        ADD_FAILURE() << "request " << type;
    // Other message types may pass. The range is closed at both ends: 227 and 241 are accepted,
    // 228 and 240 fail.
    for (const auto& list : {harness.Posted(), harness.Sent()})
        for (const auto& message : list)
            EXPECT_TRUE(message.type < 228 || message.type > 240) << message.type;
}

TEST_F(AlliancePopupsTest, TheCallToArmsGoesToEveryAllyOrNowhere) {
    LeaveMilitaryAlliances(*screen);
    // The enemy is a member too, which shows that the call leaves out the caller and nobody else.
    const CAlliance& own = AddAlliance(ALLIANCE_MILITARY, {Me(), Other(), third});
    const CWar& war = AddWar({Me()}, {third});
    // Declining comes first, and as it sends nothing, the same war and alliance serve for the
    // second round.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        g_scheduler.Clear();
        screen->OnCallToArms(third, war.id, own.id, 0);
        ASSERT_EQ(column->Size(), 1u);
        const CDiploPopup& popup = *column->At(0);
        EXPECT_EQ(popup.messageType, CCallToArmsPopup::kMessageType);
        // The player's own call is no letter from a court, its own least of
        // all: no header or name.
        EXPECT_EQ(BlockText(popup, CDiploPopup::kHeaderBlock), "");
        EXPECT_EQ(BlockText(popup, CDiploPopup::kNameBlock), "");
        EXPECT_EQ(BlockText(popup, CDiploPopup::kFirstBody), "My lord, we are at war with");
        EXPECT_EQ(BlockText(popup, CDiploPopup::kFirstBody + 3),
                  GetCountryDisplayName(Other()) + ", " + GetCountryDisplayName(third));
        Answer(accept);
        // A vector rather than a set, so that a call sent twice to one ally, or in another order
        // than the alliance's members, fails the comparison.
        std::vector<ObjectId> receivers;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const auto& message : list)
                if (message.type == EVT_REQUEST_HONOR_ALLIANCE) {
                    // These requests go to the allies' countries and not to the host, so they are
                    // read from the harness's messages and not from the recorder, which keeps
                    // types alone.
                    const COVEventData data(message.bytes.data(), message.bytes.size());
                    receivers.push_back(data.GetReceiver());
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[3]), war.id.number);
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[5]), own.id.number);
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[6]), third);
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[7]), Me());
                }
        if (accept)
            EXPECT_EQ(receivers,
                      (std::vector<ObjectId>{MakeCountryId(Other()), MakeCountryId(third)}));
        else
            EXPECT_TRUE(receivers.empty());
    }
    // Out of the alliance meanwhile: the popup lapses, sending nothing.
    g_scheduler.Clear();
    screen->OnCallToArms(third, war.id, own.id, 0);
    // `own` refers to the removed alliance from here on and must not be read again. Unlike a
    // lapsed offer from another court, the player's own call has nobody waiting for a refusal.
    RemoveAlliance(own);
    Nudge();
    EXPECT_EQ(column->Size(), 0u);
    for (const auto& message : harness.Posted())
        EXPECT_NE(message.type, EVT_REQUEST_HONOR_ALLIANCE);
}

// Entering a war, by declaring it or being declared upon, asks the player in
// a military alliance whether to call the allies: the popup names the war
// and the player's own side, and its accept calls every ally. A player
// whose only military alliance held the enemy has left it on entering the
// war, and is asked nothing.
TEST_F(AlliancePopupsTest, EnteringAWarAsksThePlayerToCallTheAllies) {
    LeaveMilitaryAlliances(*screen);
    // Made-up ids that differ in their numbers, so a call that mixed up the war and its two sides
    // would fail the checks below.
    const ObjectId war(4712, 930);
    const ObjectId attackers(4712, 931);
    const ObjectId defenders(4712, 932);
    struct Case {
        const char* name;
        uint32_t type;
        // Decides who attacks whom, and with it which side's id the calls must carry.
        bool declaring;
    };
    for (const Case& c : {Case{"we declare", EVT_WE_DECLARE_WAR, true},
                          Case{"they declare", EVT_THEY_DECLARE_WAR, false}}) {
        SCOPED_TRACE(c.name);
        const CAlliance& own = AddAlliance(ALLIANCE_MILITARY, {Me(), Other()});
        // A copy, because the alliance may be gone by the end of the round and is then looked up
        // by id instead of through `own`.
        const ObjectId ownAlliance = own.id;
        g_scheduler.Clear();
        Requests().clear();
        const uint32_t attacker = c.declaring ? Me() : third;
        const uint32_t defender = c.declaring ? third : Me();
        // Eight words: the ids of the war, the attackers and the defenders as type and number,
        // then the attacking and the defending country.
        COVWarEvent declaration(c.type, screen->GetId(),
                                {war.type, war.number, attackers.type, attackers.number,
                                 defenders.type, defenders.number, attacker, defender});
        screen->HandleMessage(declaration);
        ASSERT_EQ(column->Size(), 1u);
        const CDiploPopup& popup = *column->At(0);
        EXPECT_EQ(popup.messageType, CCallToArmsPopup::kMessageType);
        EXPECT_EQ(BlockText(popup, CDiploPopup::kFirstBody + 1),
                  UpperCaseText(GetCountryDisplayName(third)));
        EXPECT_EQ(BlockText(popup, CDiploPopup::kFirstBody + 3), GetCountryDisplayName(Other()));
        Answer(true);
        std::vector<ObjectId> receivers;
        for (const auto& list : {harness.Posted(), harness.Sent()})
            for (const auto& message : list)
                if (message.type == EVT_REQUEST_HONOR_ALLIANCE) {
                    const COVEventData data(message.bytes.data(), message.bytes.size());
                    receivers.push_back(data.GetReceiver());
                    // The war at +32, the player's side at +40, the enemy,
                    // the calling player.
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[2]), war.type);
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[3]), war.number);
                    // The side is the player's own: 931 when the player declares, 932 when the war
                    // is declared on the player.
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[5]),
                              (c.declaring ? attackers : defenders).number);
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[6]), third);
                    EXPECT_EQ(data.Get(HonorAlliancePayload::kValues[7]), Me());
                }
        EXPECT_EQ(receivers, std::vector<ObjectId>{MakeCountryId(Other())});
        EXPECT_EQ(column->Size(), 0u);
        if (const CAlliance* left = ::FindAlliance(ownAlliance))
            RemoveAlliance(*left);
        // Ended on both countries, so that the next round's declaration starts a new war between
        // them.
        screen->EndWarWith(third);
        if (CCountry* enemy = CountryOfNumber(third))
            enemy->EndWarWith(Me());
    }

    // Out of every military alliance: a declaration asks nothing.
    COVWarEvent declaration(EVT_WE_DECLARE_WAR, screen->GetId(),
                            {war.type, war.number, attackers.type, attackers.number, defenders.type,
                             defenders.number, Me(), Other()});
    // The last round removed the player's alliance, so there are no allies left to call.
    screen->HandleMessage(declaration);
    EXPECT_EQ(column->Size(), 0u);
}

TEST_F(AlliancePopupsTest, AnOpenCallToHonourLooksRight) {
    const CWar& war = AddWar({Other()}, {third});
    Honour(war, third, Other());
    ASSERT_EQ(column->Size(), 1u);
    CDiploPopup* popup = column->At(0);
    screen->DrawScreen(0);
    harness.Step(100);
    harness.Click(popup->icon->x + 2, popup->icon->y + 2);
    ASSERT_FALSE(popup->collapsed);
    // Blanks the picture once the popup is open, so the comparison covers what the popup draws
    // itself and not the map behind it.
    harness.Fill(0);
    MarkScreenDirty();
    popup->Draw(0);
    // Compares just the popup's rectangle, taken from its own position and size.
    harness.CheckGolden("honour_alliance_popup", popup->x, popup->y, popup->x + popup->width,
                        popup->y + popup->height);
}

} // namespace
} // namespace screentest
