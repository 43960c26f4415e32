// Alliances, relations, wars and peace offers: their blocks, the alliance's
// end, the war score, the acceptance of offers and the status derived from
// the treaties.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "country/diplomacy/Alliance.h"
#include "country/diplomacy/PeaceOffer.h"
#include "country/diplomacy/Relations.h"
#include "country/diplomacy/War.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "engine/GameTimer.h"
#include "net/EventTypes.h"
#include "tests/data/TextFormatFixture.h"
#include "world/City.h"
#include "world/Globals.h"
#include "world/GlobalsTreaties.h"
#include "world/Province.h"
#include "world/ScenarioSteps.h"

namespace {

// Keeps the white peace messages it receives.
class RecordingCountry : public CCountry {
public:
    using CCountry::CCountry;
    // The payload is read only for the white peace type, because kWar is a field of that message's
    // payload. The base class handler is never called and the event is reported as consumed, so a
    // test sees only what lands in whitePeace.
    int HandleMessage(COVEvent& event) override {
        if (event.GetType() == EVT_WHITE_PEACE)
            whitePeace.push_back(event.Payload().Get(WhitePeacePayload::kWar));
        return EVENT_CONSUMED;
    }
    std::vector<ObjectId> whitePeace;
};

// Treaties, countries, player control and the diplomatic matrix are globals shared by the whole
// test program. The fixture fills what a test needs and empties it again, so no test may rely on
// what another left behind. The helpers below add treaties directly to the global lists, which
// skips the derived flags; a test that looks at those flags has to call RebuildDiplomaticStatus
// itself.
class TreatyTest : public test::TextFormatTest {
protected:
    void SetUp() override {
        TextFormatTest::SetUp();
        // Written blocks name countries by tag, so the function that turns a number into a tag has
        // to be installed before anything is printed.
        SetCountryTagSource(FindCountryTagOfNumber);
        // ENG 1, FRA 2, HAB 3, POR 4, HOL 5.
        for (uint32_t number = 1; number <= 5; ++number)
            AddCountry(std::make_unique<RecordingCountry>(number));
        g_countryController.fill(0);
        InitIdRegistries(g_nullId);
        g_gameTimer = std::make_unique<CGameTimer>(15);
        // A CDate takes day, month, year in that order. The expiry tests count from this start
        // date or set one of their own.
        g_gameTimer->currentDate = CDate(0, 0, 1500);
    }
    // The treaties go before the countries they name, and the id registries go last, once the
    // objects that carry ids have been dropped.
    void TearDown() override {
        reader.Close();
        g_alliances.clear();
        g_wars.clear();
        g_peaceOffers.clear();
        DeleteAllCountries();
        g_countryController.fill(0);
        g_diplomaticMatrix = {};
        g_gameTimer.reset();
        // These are the provinces Place puts cities on. They outlive the test, and a city left
        // behind would count in the war score of a later one. A province that a test touches
        // outside this list has to be reset by that test.
        for (int id : {1401, 1402, 1403, 1404})
            if (CProvince* province = GetProvince(id))
                province->SetCity(nullptr);
        FreeIdRegistries();
    }

    // The lookup is dereferenced unchecked, so the number must belong to a country that exists,
    // here 1 to 5.
    CCountry& Country(uint32_t number) { return *CountryOfNumber(number); }
    // Relations are directed: Relation(1, 2) is what country 1 holds about country 2 and is a
    // different record from Relation(2, 1).
    CRelation& Relation(uint32_t a, uint32_t b) { return *Country(a).m_diplomacy.GetRelation(b); }

    // Reads the body of a block (after its "{") with the reader.
    template <class T> int32_t ReadBody(T& object, const std::string& body) {
        // The same reader serves several reads within a test, so the text opened before is closed
        // first. The body must contain the closing brace, since reaching it is what yields
        // FIELD_BLOCK_END.
        reader.Close();
        OpenText(body);
        return object.Read(reader);
    }

    // Writes the object's block, reads the text back into a fresh object and
    // writes that: both texts must be the same.
    template <class T> std::string RoundTrip(const T& object, uint32_t key) {
        // Equal texts show that what is written is also read, but a field missing from both texts
        // would go unnoticed. The first text is therefore returned, and callers search it for the
        // keys they care about.
        const std::string first = Print(key, object.Write());
        T again;
        reader.Close();
        OpenText(first);
        // Read expects to start inside the block, so the three tokens before the body are taken
        // off by hand.
        for (int i = 0; i < 3; ++i) // key, "=", "{"
            File().Next();
        EXPECT_EQ(again.Read(reader), FIELD_BLOCK_END);
        EXPECT_EQ(Print(key, again.Write()), first);
        return first;
    }

    CWar& AddWar(std::vector<uint32_t> attackers, std::vector<uint32_t> defenders) {
        auto war = std::make_unique<CWar>();
        // Numbers run with the length of the list: the first war gets 50, the second 51. They stay
        // distinct while wars are only appended, and start at 50 again after the list is cleared.
        war->id = ObjectId(kFirstPlayerIdType, 50 + static_cast<uint32_t>(g_wars.size()));
        war->attackers = std::make_unique<CAlliance>();
        war->attackers->type = ALLIANCE_WAR_SIDE;
        war->attackers->id = NewTreatyId();
        war->attackers->participants = std::move(attackers);
        war->defenders = std::make_unique<CAlliance>();
        war->defenders->type = ALLIANCE_WAR_SIDE;
        war->defenders->id = NewTreatyId();
        war->defenders->participants = std::move(defenders);
        g_wars.push_back(std::move(war));
        // The list holds pointers, so this reference stays good when more wars are added, and ends
        // when the war is erased or the list cleared.
        return *g_wars.back();
    }

    // The id is left at its default. A test that depends on the id assigns one through the
    // returned reference. The order of the members matters, because the first one is the leader,
    // or the overlord in a vassalization.
    CAlliance& AddAlliance(uint32_t type, std::vector<uint32_t> members) {
        auto alliance = std::make_unique<CAlliance>();
        alliance->type = type;
        alliance->participants = std::move(members);
        g_alliances.push_back(std::move(alliance));
        return *g_alliances.back();
    }

    // A province of the owner and controller with a city of the population.
    void Place(int id, uint32_t owner, uint32_t controller, float population) {
        CProvince& province = *GetProvince(id);
        auto city = std::make_unique<CCity>();
        // The city is filled by its own reader instead of field by field. The text starts inside
        // the block, so it has a closing brace but no opening one.
        dir.WriteFile("city.txt", "population = " + std::to_string(population) + " }");
        CFieldReader cityReader;
        cityReader.Open("city.txt", "r");
        EXPECT_EQ(city->Read(cityReader), FIELD_BLOCK_END);
        province.SetCity(std::move(city));
        province.SetOwner(&Country(owner));
        province.SetControllerField(&Country(controller));
    }
};

// ---------------------------------------------------------------------------
// Alliances

TEST_F(TreatyTest, AllianceBlockRoundTripsWithEveryField) {
    CAlliance alliance;
    // The participants are given as FRA ENG, against the order of their numbers, so a reader that
    // sorted them would be caught: the result must be 2, 1. Sorting would change who leads.
    ASSERT_EQ(ReadBody(alliance,
                       "id = { type = 4712 id = 9 } type = militaryalliance "
                       "name = \"League\" startdate = { year = 1490 month = may day = 3 } "
                       "expirydate = { year = 1510 } participant = { FRA ENG } }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(alliance.id, ObjectId(4712, 9));
    EXPECT_EQ(alliance.type, static_cast<uint32_t>(ALLIANCE_MILITARY));
    EXPECT_EQ(alliance.name, "League");
    EXPECT_EQ(alliance.participants, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(alliance.expiryDate.year, 1510);
    const std::string text = RoundTrip(alliance, KW_ALLIANCE);
    EXPECT_NE(text.find("participant = { FRA ENG }"), std::string::npos) << text;
}

TEST_F(TreatyTest, AllianceWithUnknownTagSkipsThatMemberOnly) {
    CAlliance alliance;
    // Type and name stand after the bad list on purpose: they come out right only if the reader
    // stays in step past the unknown tag.
    EXPECT_EQ(ReadBody(alliance, "participant = { ENG XXX FRA } type = dynasticalliance "
                                 "name = \"After\" }"),
              FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Illegal Tag"));
    EXPECT_EQ(alliance.participants, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(alliance.type, static_cast<uint32_t>(ALLIANCE_DYNASTIC));
    EXPECT_EQ(alliance.name, "After");
    // Read without "id": a new id of the first player's run-time type.
    EXPECT_EQ(alliance.id.type, kFirstPlayerIdType);
    EXPECT_NE(alliance.id.number, 0u);
}

TEST_F(TreatyTest, AllianceWithUnknownKeyIsPassedOverAndNotListed) {
    ASSERT_NE(g_globalsTreaties.readAlliance, nullptr);
    OpenText("type = militaryalliance bogus = { 1 2 } participant = { ENG FRA } } next\n");
    // An unknown key still ends in FIELD_BLOCK_END, so the return code does not tell a refused
    // alliance from a listed one. The report and the empty list do.
    EXPECT_EQ(g_globalsTreaties.readAlliance(reader), FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Illegal thingie"));
    EXPECT_TRUE(g_alliances.empty());
    // The next token proves that the nested braces of the unknown key and the rest of the block
    // were consumed, leaving the reader just behind the block.
    ASSERT_EQ(File().Next(), 1);
    EXPECT_STREQ(File().Current().text, "next");
}

TEST_F(TreatyTest, AllianceExpiresOnTheDayAfterItsExpiryDate) {
    CAlliance& alliance = AddAlliance(ALLIANCE_MILITARY, {1, 2});
    alliance.expiryDate = CDate(10, 3, 1500);
    std::vector<uint32_t> told;
    g_treatyNotices.allianceEnded = nullptr;
    // Only country 2 is under a player's control, so only it is due a notice, although the
    // alliance also has country 1 in it.
    g_countryController[2] = 1;
    // The notice is a plain function pointer and its lambda cannot capture, so a static pointer
    // leads it to the local vector.
    static std::vector<uint32_t>* s_told = nullptr;
    s_told = &told;
    g_treatyNotices.allianceEnded = [](uint32_t kind, uint32_t player,
                                       const std::vector<uint32_t>&) {
        s_told->push_back(kind);
        s_told->push_back(player);
    };
    // AddAlliance does not touch the relations; the military flag appears only once the status is
    // derived from the list.
    RebuildDiplomaticStatus();
    ASSERT_TRUE(Relation(1, 2).military);

    g_gameTimer->currentDate = CDate(10, 3, 1500);
    // On the expiry date itself the alliance still stands; the comparison is strict.
    EndLapsedAlliances();
    EXPECT_EQ(g_alliances.size(), 1u);

    g_gameTimer->currentDate = CDate(11, 3, 1500);
    EndLapsedAlliances();
    EXPECT_TRUE(g_alliances.empty());
    // No rebuild is called here, so ending the alliance must refresh the derived flags by itself.
    EXPECT_FALSE(Relation(1, 2).military);
    EXPECT_EQ(told, (std::vector<uint32_t>{70, 2}));
    // The hook is global and would lead into a vector that dies with this test, so it is taken out
    // again.
    g_treatyNotices.allianceEnded = nullptr;
}

TEST_F(TreatyTest, AllianceOfOneDissolvesAndCountsForNoOne) {
    CAlliance& lone = AddAlliance(ALLIANCE_DYNASTIC, {1});
    // An expiry a century ahead rules out the date as the reason for the alliance's end.
    lone.expiryDate = CDate(0, 0, 1600);
    EXPECT_FALSE(lone.HasMember(1));
    // The flag makes a single member count. It is taken back below, so that the alliance is
    // dissolved for having one participant.
    lone.alwaysValid = 1;
    EXPECT_TRUE(lone.HasMember(1));
    lone.alwaysValid = 0;
    CAlliance& side = AddAlliance(ALLIANCE_WAR_SIDE, {3});
    EXPECT_TRUE(side.HasMember(3));
    // The lone alliance is deleted here and its reference must not be used afterwards; the war
    // side, also with one participant, survives.
    EndLapsedAlliances();
    ASSERT_EQ(g_alliances.size(), 1u); // the war side never ends by itself
    EXPECT_EQ(g_alliances.front()->type, static_cast<uint32_t>(ALLIANCE_WAR_SIDE));
}

TEST_F(TreatyTest, ElectLeaderPutsTheStrongestFirst) {
    CAlliance& alliance = AddAlliance(ALLIANCE_MILITARY, {1, 2, 3});
    Country(3).m_major = 1;
    alliance.ElectLeader();
    // Only the winner moves to the front and the others keep their order: 1, 2, 3 becomes 3, 1, 2,
    // and the next election makes it 2, 3, 1.
    EXPECT_EQ(alliance.participants, (std::vector<uint32_t>{3, 1, 2}));
    // Control by a player outweighs being a major: country 2 passes country 3, which is still
    // marked as one.
    g_countryController[2] = 1;
    alliance.ElectLeader();
    EXPECT_EQ(alliance.participants, (std::vector<uint32_t>{2, 3, 1}));
    // All else equal, the steadier country leads.
    Country(3).SetStability(3);
    Country(1).SetStability(-3);
    alliance.participants = {1, 3};
    g_countryController[2] = 0;
    Country(3).m_major = 0;
    alliance.ElectLeader();
    EXPECT_EQ(alliance.participants, (std::vector<uint32_t>{3, 1}));
    // With the stabilities swapped the lead swaps too, so the result above did not come from the
    // order of the list.
    Country(3).SetStability(-3);
    Country(1).SetStability(3);
    alliance.ElectLeader();
    EXPECT_EQ(alliance.participants, (std::vector<uint32_t>{1, 3}));
}

// The stability counts in the score (the monarch's diplomacy, 3 for a
// country without a monarch, alike for both here): the calmer country leads,
// and a list whose every score is 0 or less stays as it is.
TEST_F(TreatyTest, ElectLeaderWeighsTheStability) {
    // The second case shows that stability 0 still scores above 0 through the diplomacy alone,
    // which is enough to pass a country at -3. In the last case neither score is above 0, so
    // nobody is elected and the order stays.
    const struct {
        int32_t first, second;
        std::vector<uint32_t> order;
    } cases[] = {
        {0, 2, {2, 1}},
        {-3, 0, {2, 1}},
        {1, 0, {1, 2}},
        {-3, -3, {1, 2}},
    };
    for (const auto& c : cases) {
        // A fresh alliance for each case keeps the order left by the previous election out of the
        // next one.
        CAlliance& alliance = AddAlliance(ALLIANCE_MILITARY, {1, 2});
        Country(1).SetStability(c.first);
        Country(2).SetStability(c.second);
        alliance.ElectLeader();
        EXPECT_EQ(alliance.participants, c.order) << c.first << " " << c.second;
    }
}

// ---------------------------------------------------------------------------
// Relations

TEST_F(TreatyTest, RelationValueIsHeldWithinItsRange) {
    CRelation relation;
    // Setting a value limits it when it is stored: 250 becomes 200.
    relation.SetValue(250.0f);
    EXPECT_EQ(relation.value, 200.0f);
    // Reading stores the number as it stands in the file, so the field may lie outside the range
    // and only GetValue limits it. Code that uses the field directly after a load can meet 250.
    ASSERT_EQ(ReadBody(relation, "tag = FRA value = 250 }"), FIELD_BLOCK_END);
    EXPECT_EQ(relation.value, 250.0f);
    EXPECT_EQ(relation.GetValue(), 200.0f);
    relation.value = -300.0f;
    EXPECT_EQ(relation.GetValue(), -200.0f);
}

TEST_F(TreatyTest, DiplomacyBlockRoundTripsEveryRelationThatDiffersFromItsStart) {
    // ENG starts at 3 x 20 = 60 toward FRA: a value that fell to exactly 0
    // must be written, or it comes back as 60.
    g_diplomaticMatrix[1][2] = 3.0f;
    g_diplomaticMatrix[1][3] = 20.0f; // 400, held at 200
    CCountryDiplomacy& diplomacy = Country(1).m_diplomacy;
    // Init takes the starting values from the matrix, so the matrix has to be filled before it: 3
    // gives 60, and 20 gives 400, which is cut to 200.
    diplomacy.Init(1);
    EXPECT_EQ(Relation(1, 3).value, 200.0f);
    Relation(1, 2).value = 0.0f;
    // The value of this relation stays at its start, so the flag alone must be enough to have the
    // relation written.
    Relation(1, 4).refuseTrade = 1;
    CCasusBelli claim;
    claim.temporary = 1;
    claim.expiry = CDate(0, 5, 1501);
    Relation(1, 5).casusBelli.push_back(claim);
    Relation(1, 3).value = 200.0f; // its start: nothing to write

    const std::string first = Print(KW_DIPLOMACY, diplomacy.Write());
    // HAB stands exactly at its start and is left out of the text. On loading, the start from the
    // matrix has to supply it.
    EXPECT_EQ(first.find("HAB"), std::string::npos) << first;
    // The changes are undone in memory, so the values found after Read can only have come from the
    // text.
    Relation(1, 2).value = 60.0f;
    Relation(1, 4).refuseTrade = 0;
    Relation(1, 5).casusBelli.clear();

    reader.Close();
    OpenText(first);
    for (int i = 0; i < 3; ++i)
        File().Next();
    ASSERT_EQ(diplomacy.Read(reader), FIELD_BLOCK_END);
    EXPECT_EQ(Relation(1, 2).value, 0.0f);
    EXPECT_EQ(Relation(1, 4).refuseTrade, 1);
    ASSERT_EQ(Relation(1, 5).casusBelli.size(), 1u);
    EXPECT_EQ(Relation(1, 5).casusBelli[0], claim);
    EXPECT_EQ(Print(KW_DIPLOMACY, diplomacy.Write()), first);
}

// The relations' blocks are written from the text kept since the last
// write while the values they hold stay the same: every change is written,
// and the text is what the data tree prints, at the top and one block
// deeper.
TEST_F(TreatyTest, KeptRelationTextsFollowEveryChange) {
    // These give starts of 60 and 20, which makes the step to exactly 0 below a real change that
    // has to be written.
    g_diplomaticMatrix[1][2] = 3.0f; // the relations start away from 0
    g_diplomaticMatrix[1][3] = 1.0f;
    CCountryDiplomacy& diplomacy = Country(1).m_diplomacy;
    diplomacy.Init(1);
    // The expected text: the same block is first turned into a data tree and then printed, wrapped
    // in as many blocks as the depth asks for.
    const auto printedTree = [&](uint32_t depth) {
        return Print(KW_DIPLOMACY, SaveAsTree([&](CSaveWriter& w) {
                         for (uint32_t level = 0; level < depth; ++level)
                             w.Open();
                         w.Node(diplomacy.Write());
                         for (uint32_t level = 0; level < depth; ++level)
                             w.Close();
                     }));
    };
    // The text under test: the block from Write is printed directly, hung under one plain outer
    // block per level of depth.
    const auto streamed = [&](uint32_t depth) {
        CDataBlock* node = diplomacy.Write();
        for (uint32_t level = 0; level < depth; ++level) {
            CDataBlock* outer = new CDataBlock;
            outer->AddChild(node);
            node = outer;
        }
        return Print(KW_DIPLOMACY, node);
    };
    // The steps run in order and build on one another, each leaving a text different from the one
    // before. Going from 0.0 to -0.0 is the subtle one: the two compare equal as floats yet print
    // differently, so a kept text cannot be judged by == on the values.
    const std::function<void()> changes[] = {
        [&] { Relation(1, 2).value = 12.5f; },
        [&] { Relation(1, 3).value = -40.0f; },
        [&] { Relation(1, 2).value = 12.25f; },
        [&] { Relation(1, 2).value = 0.0f; },
        [&] { Relation(1, 2).value = -0.0f; },
        [&] { Relation(1, 3).refuseTrade = 1; },
        [&] {
            CCasusBelli claim;
            claim.expiry = CDate(0, 5, 1501);
            Relation(1, 3).casusBelli.push_back(claim);
        },
        [&] { Relation(1, 3).casusBelli.clear(); },
        [&] { Relation(1, 3).refuseTrade = 0; },
        [&] {
            // No relation changes here, only the tag under which country 2 is written. A kept text
            // holds that tag too and has to be renewed.
            SetCountryTagSource(
                [](uint32_t number) -> const char* { return number == 2 ? "GAL" : "ENG"; });
        },
        [&] { SetCountryTagSource(FindCountryTagOfNumber); },
    };
    // This first write fills the kept texts, so the changes that follow meet texts that may be out
    // of date.
    std::string before = streamed(0);
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // Depth changes the indentation, so a text kept at depth 0 must not be reused at depth 1.
        // Going back to 0 checks the other direction.
        for (uint32_t depth : {0u, 1u, 0u}) {
            EXPECT_EQ(streamed(depth), printedTree(depth)) << i << " at depth " << depth;
            // The same comparison again, now with nothing changed since the last write, so that
            // the kept text is the one used.
            EXPECT_EQ(streamed(depth), printedTree(depth)) << i << " kept at depth " << depth;
        }
        const std::string text = streamed(0);
        // Both texts compared above come from the same Write, so a change it missed would be
        // missing from both and they would still agree. Comparing with the text before the change
        // catches that.
        EXPECT_NE(text, before) << i;
        before = text;
    }
}

TEST_F(TreatyTest, RelationNamingNoCountryIsNotReadIntoCountryZero) {
    CCountryDiplomacy& diplomacy = Country(1).m_diplomacy;
    // A tag that resolves to no country must not fall through to slot 0. The second relation shows
    // that reading goes on after the bad one.
    ASSERT_EQ(ReadBody(diplomacy, "relation = { tag = XXX value = 77 refusetrade = yes } "
                                  "relation = { tag = FRA value = -12 } }"),
              FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Illegal tag"));
    EXPECT_EQ(Relation(1, 0).value, 0.0f);
    EXPECT_EQ(Relation(1, 0).refuseTrade, 0);
    EXPECT_EQ(Relation(1, 2).value, -12.0f);
}

TEST_F(TreatyTest, MonthTickDropsTemporaryClaimsThatHaveCome) {
    CCasusBelli due;
    due.temporary = 1;
    // An expiry equal to the current date already counts as come, while one day later does not.
    due.expiry = CDate(0, 0, 1500); // today
    CCasusBelli later = due;
    later.expiry = CDate(1, 0, 1500);
    // Without the temporary flag a claim has no end, and the month leaves it alone whatever its
    // date.
    CCasusBelli permanent;
    Relation(1, 2).casusBelli = {due, later, permanent};
    EXPECT_EQ(Country(1).m_diplomacy.GetCasusBelliExpiry(2), due.expiry);
    COVSimpleEvent month(EVT_TIMER_MONTH, g_broadcastId);
    Country(1).m_diplomacy.HandleEvent(month);
    // The survivors keep their order.
    EXPECT_EQ(Relation(1, 2).casusBelli, (std::vector<CCasusBelli>{later, permanent}));
}

TEST_F(TreatyTest, ClaimedProvinceHeldByTheOtherGivesCasusBelli) {
    GetProvince(1405)->SetOwner(&Country(2));
    Country(1).m_nationalProvinces.AddTail(1405);
    EXPECT_TRUE(Country(1).m_diplomacy.HasCasusBelliAgainst(2));
    // No month has passed yet, so the query itself worked out the claim and stored it in the
    // relation.
    EXPECT_EQ(Relation(1, 2).claimHeld, 1);
    EXPECT_FALSE(Country(1).m_diplomacy.HasCasusBelliAgainst(3));
    // The direction matters: it is the other side's refusal, kept in HAB's relation to ENG, that
    // gives ENG the casus belli.
    Relation(3, 1).refuseTrade = 1; // HAB refuses trade with ENG
    EXPECT_TRUE(Country(1).m_diplomacy.HasCasusBelliAgainst(3));
    EXPECT_FALSE(Country(1).m_diplomacy.HasCasusBelliAgainst(60)); // no such country

    // The month marks every relation: a claim on each holder of a national
    // province, on nobody else.
    Relation(3, 1).refuseTrade = 0;
    GetProvince(1406)->SetOwner(&Country(4));
    Country(1).m_nationalProvinces.AddTail(1406);
    COVSimpleEvent month(EVT_TIMER_MONTH, g_broadcastId);
    Country(1).m_diplomacy.HandleEvent(month);
    for (const auto& [n, claim] : {std::pair{2u, 1}, {3u, 0}, {4u, 1}, {5u, 0}}) {
        EXPECT_EQ(Relation(1, n).claimHeld, claim) << n;
        EXPECT_EQ(Relation(1, n).hasCasusBelli, claim) << n;
    }
    // TearDown does not cover these two provinces, so their owners are reset here, before the
    // countries are deleted.
    for (const int id : {1405, 1406})
        GetProvince(id)->ResetForGame();
}

// A counter-reformed country holds a casus belli against the protestants
// and the reformed until the religious peace (event flag 4).
TEST_F(TreatyTest, CounterReformedAgainstProtestantsUntilTheReligiousPeace) {
    Country(1).m_religion.stateReligion = 2;
    // The event flags are global. They are cleared before and after, since a set flag 4 would
    // change the answers here and in later tests.
    g_globals.eventFlags.fill(false);
    // State religions 0 and 1 give the casus belli and 3 does not, so merely differing from one's
    // own religion is not enough.
    for (const uint32_t theirs : {0u, 1u, 3u}) {
        Country(3).m_religion.stateReligion = theirs;
        EXPECT_EQ(Country(1).m_diplomacy.HasCasusBelliAgainst(3), theirs != 3) << theirs;
    }
    // State religion 0 gave a casus belli a moment ago, so the refusal now can only come from the
    // flag.
    g_globals.eventFlags[4] = true;
    Country(3).m_religion.stateReligion = 0;
    EXPECT_FALSE(Country(1).m_diplomacy.HasCasusBelliAgainst(3));
    g_globals.eventFlags.fill(false);
}

TEST_F(TreatyTest, RelationChangesAreMutual) {
    g_diplomaticMatrix[1][2] = 2.0f; // ENG likes FRA (40), FRA does not care (0)
    Country(1).m_diplomacy.Init(1);
    // ENG's 40 less 10 gives 30, and that result is stored in both directions; FRA's own 0 is
    // overwritten instead of being lowered to -10.
    ChangeRelationMutual(1, 2, -10.0f);
    EXPECT_EQ(Relation(1, 2).value, 30.0f);
    EXPECT_EQ(Relation(2, 1).value, 30.0f);
    // 30 and 500 make 530, which is held at 200 on both sides.
    ChangeRelationMutual(2, 1, 500.0f);
    EXPECT_EQ(Relation(1, 2).value, 200.0f);
    EXPECT_EQ(Relation(2, 1).value, 200.0f);
    ChangeRelationMutual(1, 77, 5.0f); // no such country: nothing
}

TEST_F(TreatyTest, DiplomaticStatusFollowsTheTreaties) {
    AddAlliance(ALLIANCE_MILITARY, {1, 2});
    // With a single participant only the country's relation to itself could be marked, which is
    // why Relation(3, 3) is checked below.
    AddAlliance(ALLIANCE_DYNASTIC, {3}); // one participant: nothing
    AddAlliance(ALLIANCE_VASSALIZATION, {4, 5});
    CWar& war = AddWar({1, 2}, {3, 4});
    auto offer = std::make_unique<CPeaceOffer>();
    offer->from = 2;
    offer->to = 4;
    g_peaceOffers.push_back(std::move(offer));
    RebuildDiplomaticStatus();

    EXPECT_TRUE(Relation(1, 2).military && Relation(2, 1).military);
    EXPECT_FALSE(Relation(3, 3).dynastic);
    // Countries 3 and 4 have no alliance with each other; sharing the defenders' side is enough
    // for the flag.
    EXPECT_TRUE(Relation(1, 2).sameSide && Relation(3, 4).sameSide && Relation(4, 3).sameSide);
    for (uint32_t a : {1u, 2u})
        for (uint32_t d : {3u, 4u})
            EXPECT_TRUE(Relation(a, d).atWar && Relation(d, a).atWar) << a << " " << d;
    // The offer goes from 2 to 4, but it is marked in both directions, and only between the two
    // countries it names.
    EXPECT_TRUE(Relation(2, 4).peacePending && Relation(4, 2).peacePending);
    EXPECT_FALSE(Relation(1, 3).peacePending);

    // The first participant of a vassalization is the overlord and the rest are vassals, so 4
    // lords over 5.
    EXPECT_TRUE(Country(4).m_diplomacy.IsOverlordOf(5));
    EXPECT_EQ(Country(5).m_diplomacy.GetOverlord(), 4);
    // The leader of a vassalisation is nobody's vassal, the vassal nobody's
    // overlord.
    EXPECT_FALSE(Country(5).m_diplomacy.IsOverlordOf(4));
    EXPECT_FALSE(Country(4).m_diplomacy.IsOverlordOf(4));
    EXPECT_EQ(Country(4).m_diplomacy.GetOverlord(), -1);
    EXPECT_TRUE(Country(5).m_diplomacy.IsAlliedWith(4));
    EXPECT_TRUE(Country(1).m_diplomacy.IsInMilitaryAlliance());
    EXPECT_EQ(Country(1).m_diplomacy.FindWarWith(4), &war);
    // Country 2 is in the same war but on the same side, so no war with it is found.
    EXPECT_EQ(Country(1).m_diplomacy.FindWarWith(2), nullptr);

    // Treaties gone: the derived flags go, being at war with them.
    g_alliances.clear();
    g_wars.clear();
    g_peaceOffers.clear();
    RebuildDiplomaticStatus();
    EXPECT_FALSE(Relation(1, 2).military || Relation(1, 2).sameSide || Relation(2, 4).peacePending);
    EXPECT_FALSE(Relation(1, 3).atWar || Relation(3, 1).atWar);
    EXPECT_FALSE(Country(1).IsAtWar());
}

TEST_F(TreatyTest, DynasticPartnersAreTheCountriesOfTheFirstMarriageHoldingBoth) {
    // Partners are recognised by the id of the marriage, and a null id reads as no marriage.
    // AddAlliance assigns none, so each marriage that is meant to count gets one here.
    AddAlliance(ALLIANCE_DYNASTIC, {1, 2}).id = NewTreatyId();
    AddAlliance(ALLIANCE_DYNASTIC, {3, 1}).id = NewTreatyId();
    AddAlliance(ALLIANCE_MILITARY, {1, 5}).id = NewTreatyId();
    AddAlliance(ALLIANCE_DYNASTIC, {4}).id = NewTreatyId(); // one participant: none
    AddAlliance(ALLIANCE_DYNASTIC, {2, 4}).id = NewTreatyId();
    // Without an id the first marriage of 1 and 5 names none, and the later
    // one is not asked.
    AddAlliance(ALLIANCE_DYNASTIC, {5, 1});
    AddAlliance(ALLIANCE_DYNASTIC, {1, 5}).id = NewTreatyId();
    RebuildDiplomaticStatus();
    // A country is listed among its own partners as soon as a valid marriage holds it: country 1
    // gets 1, 2 and 3. It misses 5, because the first marriage of the two has no id. Country 5
    // finds that same marriage first even for itself, so its list is empty.
    const std::vector<std::vector<uint32_t>> expected = {{1, 2, 3}, {1, 2, 4}, {1, 3}, {2, 4}, {}};
    for (uint32_t self = 1; self <= 5; ++self) {
        const auto partners = Country(self).m_diplomacy.DynasticPartners();
        std::vector<uint32_t> listed;
        for (uint32_t n = 0; n < kCountrySlots; ++n) {
            if (partners[n])
                listed.push_back(n);
            // The list made in one go must agree with the single query for each slot, including
            // slots without a country.
            EXPECT_EQ(partners[n], !Country(self).m_diplomacy.GetDynasticAllianceWith(n).IsNull())
                << self << " " << n;
        }
        EXPECT_EQ(listed, expected[self - 1]) << self;
    }
}

// The treaty queries answer from the alliances as they stand after every
// kind of change: members added, taken out, replaced or reordered, an
// alliance dropped or made anew in its place, the list reordered, an
// alliance assigned over, an offer withdrawn.
TEST_F(TreatyTest, TreatyQueriesFollowEveryChangeOfTheAlliances) {
    const auto overlord = [this](uint32_t n) { return Country(n).m_diplomacy.GetOverlord(); };
    const auto lords = [this](uint32_t a, uint32_t b) {
        return Country(a).m_diplomacy.IsOverlordOf(b);
    };
    const auto militaryWith = [this](uint32_t a, uint32_t b) {
        return Country(a).m_diplomacy.FindMilitaryAllianceWith(b);
    };
    CAlliance* vassalization = &AddAlliance(ALLIANCE_VASSALIZATION, {4, 5});
    CAlliance* military = &AddAlliance(ALLIANCE_MILITARY, {1, 2});
    // Nothing in this test rebuilds the status. These queries must answer from the alliances as
    // they are now, so an index kept for speed would have to notice each change below.
    EXPECT_TRUE(lords(4, 5));
    EXPECT_EQ(overlord(5), 4);
    EXPECT_EQ(militaryWith(1, 2), military);

    vassalization->participants.push_back(3);
    EXPECT_TRUE(lords(4, 3));
    EXPECT_EQ(overlord(3), 4);
    // With 5 taken out, the list is 4, 3: both directions of the query must forget 5 while 4 keeps
    // its place as overlord.
    vassalization->participants.EraseIf([](uint32_t n) { return n == 5; });
    EXPECT_FALSE(lords(4, 5));
    EXPECT_EQ(overlord(5), -1);
    // Replacing the list turns the roles round: 5 now leads, 4 is its vassal and 3 is out.
    vassalization->participants = {5, 4};
    EXPECT_TRUE(lords(5, 4));
    EXPECT_FALSE(lords(4, 3));
    EXPECT_EQ(overlord(4), 5);
    // Inserting at the front makes 3 the overlord, and 5, the leader until now, becomes a vassal
    // along with 4.
    vassalization->participants.insert(vassalization->participants.begin(), 3);
    EXPECT_TRUE(lords(3, 5) && lords(3, 4));
    EXPECT_EQ(overlord(5), 3);
    vassalization->participants.clear();
    EXPECT_FALSE(lords(3, 4));
    EXPECT_EQ(overlord(4), -1);

    // The military alliance dropped and another made: the first in the list
    // holding both answers.
    g_alliances.EraseIf([military](const auto& held) { return held.get() == military; });
    EXPECT_EQ(militaryWith(1, 2), nullptr);
    EXPECT_FALSE(Country(1).m_diplomacy.IsInMilitaryAlliance());
    CAlliance* first = &AddAlliance(ALLIANCE_MILITARY, {2, 3});
    CAlliance* second = &AddAlliance(ALLIANCE_MILITARY, {3, 2, 1});
    EXPECT_EQ(militaryWith(2, 3), first);
    EXPECT_EQ(militaryWith(1, 3), second);
    *second = *vassalization; // an empty vassalization now
    // The assignment took over the type and the empty list of participants, so the second alliance
    // no longer answers for 1 and 3, while the first is untouched.
    EXPECT_EQ(militaryWith(2, 3), first);
    EXPECT_EQ(militaryWith(1, 3), nullptr);
    // The list reordered: the first alliance gone, a like one behind.
    g_alliances.EraseIf([first](const auto& held) { return held.get() == first; });
    first = &AddAlliance(ALLIANCE_MILITARY, {2, 3});
    second->type = ALLIANCE_MILITARY;
    second->participants = {3, 2};
    // The list now runs vassalization, second, first. Both military alliances hold 2 and 3, and
    // the one standing earlier answers, not the one made earlier.
    EXPECT_EQ(militaryWith(2, 3), second);
    // Cutting the list to two deletes the alliance at the end, which is the one first points to;
    // the pointer is set anew before its next use.
    g_alliances.resize(2);
    EXPECT_EQ(militaryWith(2, 3), second);
    g_alliances.EraseIf([second](const auto& held) { return held.get() == second; });
    EXPECT_EQ(militaryWith(2, 3), nullptr);
    first = &AddAlliance(ALLIANCE_MILITARY, {2, 3});
    EXPECT_EQ(militaryWith(3, 2), first);
    // An alliance made and asked about before it joins the list.
    auto later = std::make_unique<CAlliance>();
    later->type = ALLIANCE_MILITARY;
    later->participants = {4, 5};
    // An alliance outside the global list does not count, and this negative answer must not be
    // remembered once it joins.
    EXPECT_EQ(militaryWith(4, 5), nullptr);
    g_alliances.push_back(std::move(later));
    EXPECT_EQ(militaryWith(4, 5), g_alliances.back().get());

    // One member with an offer under way counts until the offer is gone.
    first->participants = {1};
    first->pendingOffers = 1;
    EXPECT_EQ(Country(1).m_diplomacy.GetMilitaryAllianceId(), first->id);
    first->pendingOffers = 0;
    EXPECT_FALSE(Country(1).m_diplomacy.IsInMilitaryAlliance());

    // Numbers beyond the countries are members as any other.
    first->participants = {1, 200, 7};
    EXPECT_TRUE(first->HasMember(200) && first->HasMember(7) && first->HasMember(1));
    // None of these is a member, but 200 would turn into 72 if reduced modulo 128 and into -56 if
    // squeezed into a signed byte. Lookup by number must not wrap like that.
    EXPECT_FALSE(first->HasMember(72) || first->HasMember(-56) || first->HasMember(2));
}

// ---------------------------------------------------------------------------
// Wars

const char* kWarBody = "id = { type = 4712 id = 31 } date = { year = 1495 month = march day = 2 } "
                       "enddate = { year = 1499 } defenderscore = { HAB = { ENG = -4 } } "
                       "attackerscore = { ENG = { HAB = 5 HOL = 2 } FRA = { } } "
                       "attackers = { type = war participant = { ENG FRA } } "
                       "defenders = { type = war participant = { HAB HOL } } }";

TEST_F(TreatyTest, WarBlockRoundTrips) {
    CWar war;
    ASSERT_EQ(ReadBody(war, kWarBody), FIELD_BLOCK_END);
    EXPECT_EQ(war.id, ObjectId(4712, 31));
    // The first index of a score table is the country of the side that owns the table, the second
    // its opponent: ENG against HAB is rows[1][3] for the attackers, and HAB against ENG is
    // rows[3][1] for the defenders.
    EXPECT_EQ(war.attackerScore.rows[1][3], 5);
    EXPECT_EQ(war.defenderScore.rows[3][1], -4);
    EXPECT_TRUE(war.IsAttacker(2));
    EXPECT_TRUE(war.IsDefender(4));
    RoundTrip(war, KW_WAR);
}

// Scores of a damaged file at the ends of the 32-bit range are read where a
// side's sum and the handlers' steps stay in range (the build's sanitizer
// stops at an overflow).
TEST_F(TreatyTest, WarScoresOfAFileAreHeldWhereTheirSumsStayInRange) {
    // Scores are held at one million either way. The four cells of the row then add up to 4000000
    // at most, far inside 32 bits, whereas four values at the raw limit would overflow. An
    // ordinary -4 passes unchanged and sums to -16.
    const std::pair<const char*, int32_t> cases[] = {
        {"2147483647", 1000000},
        {"-2147483648", -1000000},
        {"999999999999999999999", 1000000},
        {"-4", -4},
    };
    for (const auto& [text, held] : cases) {
        const std::string v = text;
        CWar war;
        ASSERT_EQ(ReadBody(war, "attackerscore = { ENG = { FRA = " + v + " HAB = " + v +
                                    " HOL = " + v + " POR = " + v +
                                    " } } "
                                    "attackers = { type = war participant = { ENG } } "
                                    "defenders = { type = war participant = { HAB } } }"),
                  FIELD_BLOCK_END)
            << v;
        EXPECT_EQ(war.attackerScore.rows[1][3], held) << v;
        EXPECT_EQ(war.attackerScore.RowSum(1), 4 * held) << v;
    }
}

TEST_F(TreatyTest, WarWithoutBothSidesIsReportedAndDropped) {
    ASSERT_NE(g_globalsTreaties.readWar, nullptr);
    OpenText("attackers = { participant = { ENG } } attackerscore = { XXX = { FRA = 2 } "
             "ENG = { YYY = 1 HAB = 3 } } } ");
    // A dropped war still ends its block normally, so whoever reads the surrounding block can go
    // on; the report and the empty list show that it was refused.
    EXPECT_EQ(g_globalsTreaties.readWar(reader), FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("War specified without both attacker and defender "));
    EXPECT_TRUE(BoxShown("illegal tag"));
    EXPECT_TRUE(g_wars.empty());

    // The same entry with a complete block, to show that the refusal came from the missing side
    // and not from the entry itself.
    reader.Close();
    OpenText(kWarBody);
    EXPECT_EQ(g_globalsTreaties.readWar(reader), FIELD_BLOCK_END);
    ASSERT_EQ(g_wars.size(), 1u);
    EXPECT_EQ(g_globalsTreaties.warCount(), 1u);
}

TEST_F(TreatyTest, SideWithoutParticipantsGivesNoPoints) {
    // The defenders are an empty list, not a missing side, so a sum over them runs without finding
    // anyone.
    CWar& war = AddWar({1}, {});
    war.attackerScore.rows[1][3] = 8;
    EXPECT_EQ(war.GetAttackerPoints(1, 0), 0);
    EXPECT_EQ(war.GetAttackerPoints(0, 0), 0);
    // Country 0 stands for the whole side and sums over its participants, here none. Naming
    // country 3 reads its cell directly, even though 3 is not among the defenders.
    EXPECT_EQ(war.GetAttackerPoints(1, 3), 8);
    EXPECT_EQ(war.GetDefenderPoints(0, 0), 0);
    EXPECT_EQ(war.GetWarScore(1, 0, 0), 0);
}

TEST_F(TreatyTest, WarScoreFromPointsCapitalsAndCities) {
    struct Case {
        int32_t attackerPoints;
        int32_t defenderPoints;
        int32_t expected; // the attacker's view
    };
    // With one country a side, the expected values fit half the difference of the points, cut
    // toward zero and stopped at 3: 5 - 2 = 3 gives 1, -7 gives -3, 20 gives 3 and not 10, and 0 -
    // 3 gives -1.
    for (const Case& c : {Case{5, 2, 1}, Case{-7, 0, -3}, Case{20, 0, 3}, Case{0, 3, -1}}) {
        g_wars.clear();
        CWar& war = AddWar({1}, {3});
        war.attackerScore.rows[1][3] = c.attackerPoints;
        war.defenderScore.rows[3][1] = c.defenderPoints;
        EXPECT_EQ(war.GetWarScore(1, 1, 3), c.expected) << c.attackerPoints;
        // The first argument is the country that looks at the war, and the defender sees the same
        // score with the sign turned.
        EXPECT_EQ(war.GetWarScore(3, 3, 1), -c.expected) << c.attackerPoints;
        // Asked for both sides as a whole, the result is the same, because each side has a single
        // country.
        EXPECT_EQ(war.GetWarScore(1, 0, 0), c.expected) << c.attackerPoints;
    }

    // ENG holds HAB's capital, HAB has no city left that is no colony.
    g_wars.clear();
    CWar& war = AddWar({1}, {3});
    // Owned by country 3 but controlled by country 1: this is what makes a city count as held by
    // the enemy.
    Place(1401, 3, 1, 2000.0f);
    Country(3).m_capital = 1401;
    Country(1).m_capital = 1402;
    Place(1402, 1, 1, 3000.0f);
    // No points were entered for this war, so the 7 comes entirely from the capital and the
    // cities.
    EXPECT_EQ(war.GetWarScore(1, 1, 3), 7);
    EXPECT_EQ(war.GetWarScore(3, 3, 1), -7);
    // HAB keeps a town of its own: the capital gives 3, the held city 1 more.
    Place(1403, 3, 3, 900.0f);
    EXPECT_EQ(war.GetWarScore(1, 1, 3), 4);

    // Two defenders, asked for the side as a whole: the points only.
    CWar& two = AddWar({1}, {3, 4});
    two.attackerScore.rows[1][3] = 5;
    // ENG still holds HAB's capital from above, yet none of that enters here: the 5 points alone
    // make the score.
    EXPECT_EQ(two.GetWarScore(1, 1, 0), 1);
}

TEST_F(TreatyTest, StaleWarsGetWhitePeaceOnTheHost) {
    // Country 2 takes no part in any of the wars; it is the one under a player's control and so
    // receives the messages.
    g_countryController[2] = 1;
    g_gameTimer->currentDate = CDate(0, 0, 1510);
    // By 1510 this war lies 5 years past its end date, and nobody holds a province of the other
    // side.
    CWar& over = AddWar({1}, {3});
    over.endDate = CDate(0, 0, 1505);
    CWar& held = AddWar({1}, {4});
    held.endDate = CDate(0, 0, 1505);
    Place(1404, 4, 1, 1000.0f); // ENG still holds a province of HOL
    // Two years past the date is too soon for a war with both sides present. The war below has the
    // same date but no attackers, and that alone is enough to end it.
    CWar& fresh = AddWar({1}, {5});
    fresh.endDate = CDate(0, 0, 1508);
    CWar& empty = AddWar({}, {5});
    empty.endDate = CDate(0, 0, 1508);
    EndStaleWars();
    // The cast holds because SetUp creates these countries as RecordingCountry. The ids come in
    // the order of the wars in the list.
    EXPECT_EQ(static_cast<RecordingCountry&>(Country(2)).whitePeace,
              (std::vector<ObjectId>{over.id, empty.id}));
}

// ---------------------------------------------------------------------------
// Peace offers

TEST_F(TreatyTest, PeaceOfferRoundTripsEveryKey) {
    CPeaceOffer offer;
    ASSERT_EQ(ReadBody(offer, "war = { type = 4712 id = 31 } from = ENG to = HAB value = 3 "
                              "numberofcolonies = 1 cash = 250 provinces = { 10 12 } "
                              "newowners = { ENG FRA } demanding = yes seperatefrom = no "
                              "seperateto = yes isbetter = yes annexation = yes religion = yes }"),
              FIELD_BLOCK_END);
    EXPECT_EQ(offer.war, ObjectId(4712, 31));
    EXPECT_EQ(offer.from, 1u);
    EXPECT_EQ(offer.to, 3u);
    // The count is not a key of the block; it follows from the length of the province list.
    EXPECT_EQ(offer.provinceCount, 2u);
    // New owners go with the provinces by position, so province 12 is to go to FRA.
    EXPECT_EQ(offer.newOwners[1], 2u);
    EXPECT_TRUE(offer.demanding && offer.separateTo && offer.isBetter && offer.annexation &&
                offer.religion && !offer.separateFrom);
    const std::string text = RoundTrip(offer, KW_PEACE);
    // The keys are checked in the text because a field left out of both texts would pass the round
    // trip. This includes a flag set to no, and the file's own spelling of "seperatefrom" has to
    // be kept for the reader to know it.
    for (const char* key : {"from", "to", "isbetter", "annexation", "religion", "seperatefrom"})
        EXPECT_NE(text.find(std::string(key) + " ="), std::string::npos) << key << "\n" << text;
}

TEST_F(TreatyTest, WhatIsWrittenReadsBackWhenCountriesOrOwnersAreMissing) {
    // No "from", fewer new owners than provinces, a war id of the country
    // type: each must come back as it was, not as a tag the reader refuses.
    CPeaceOffer offer;
    offer.war = ObjectId(kCountryObjectType, 2);
    offer.to = 3;
    // Two provinces but a single new owner: the second owner is 0, which stands for no country and
    // has no tag to write.
    offer.provinceCount = 2;
    offer.provinces = {10, 11, 0};
    offer.newOwners = {1, 0, 0};
    const std::string text = RoundTrip(offer, KW_PEACE);
    EXPECT_EQ(text.find(" from ="), std::string::npos) << text;
    // A reader that refused one of the tags would have raised a box, so an empty list shows that
    // the second read was quiet as well.
    EXPECT_TRUE(boxes.texts.empty()) << text;
}

TEST_F(TreatyTest, GlobalsEntriesWriteWhatTheyRead) {
    ASSERT_NE(g_globalsTreaties.writeAlliances, nullptr);
    ASSERT_NE(g_globalsTreaties.clearAll, nullptr);
    EXPECT_NE(g_scenarioSteps.rebuildDiplomaticStatus, nullptr);
    AddAlliance(ALLIANCE_DYNASTIC, {1, 2}).id = ObjectId(4712, 3);
    AddWar({1}, {3});
    // The treaties' entries of a globals block.
    auto treaties = [] {
        // Open and Close put the entries into one block, the shape in which the text is read back
        // below.
        return SaveAsTree([](CSaveWriter& out) {
            out.Open();
            g_globalsTreaties.writeAlliances(out);
            g_globalsTreaties.writeWars(out);
            out.Close();
        });
    };
    const std::string first = Print(KW_GLOBALDATA, treaties());
    // Emptying the lists makes sure that what is counted after the read came from the text.
    g_globalsTreaties.clearAll();
    EXPECT_EQ(g_globalsTreaties.allianceCount(), 0u);
    EXPECT_EQ(g_globalsTreaties.warCount(), 0u);

    reader.Close();
    OpenText(first);
    for (int i = 0; i < 3; ++i)
        File().Next();
    // The block holds only alliances and wars, so a key that is not an alliance is handed to the
    // war reader. The loop stops at the closing brace, when ReadField returns something other than
    // FIELD_READ.
    while (reader.ReadField() == FIELD_READ)
        EXPECT_EQ((reader.key.code == KW_ALLIANCE ? g_globalsTreaties.readAlliance
                                                  : g_globalsTreaties.readWar)(reader),
                  FIELD_BLOCK_END);
    EXPECT_EQ(g_globalsTreaties.allianceCount(), 1u);
    EXPECT_EQ(g_globalsTreaties.warCount(), 1u);
    EXPECT_EQ(Print(KW_GLOBALDATA, treaties()), first);
}

TEST_F(TreatyTest, PeaceOfferBadListsAreRefused) {
    struct Case {
        const char* body;
        const char* report;
    };
    // The lists have room for three entries, so the fourth is refused. Province ids are tried at
    // both ends, with 0 and 1473 lying just outside what is accepted.
    for (const Case& c :
         {Case{"provinces = { 10 11 12 13 } }", "Too many provinces"},
          Case{"newowners = { ENG FRA HAB HOL } }", "Too many provinces"},
          Case{"provinces = { 0 } }", "Illegal province id"},
          Case{"provinces = { 1473 } }", "Illegal province id"},
          Case{"newowners = { ENG XXX } }", "Illegal tag"}, Case{"from = XXX }", "Illegal tag"},
          Case{"colonies = 3 }", "Peace : Unexpected field"}}) {
        // Several cases expect the same report, so one left from an earlier case would hide a
        // missing one.
        boxes.texts.clear();
        CPeaceOffer offer;
        const std::string body = std::string("value = 2 ") + c.body + " after\n";
        EXPECT_EQ(ReadBody(offer, body), FIELD_ERROR) << c.body;
        EXPECT_TRUE(BoxShown(c.report)) << c.body;
        // The count has to stay within the arrays even after a refused list, because code that
        // walks the provinces relies on it.
        EXPECT_LE(offer.provinceCount, kMaxPeaceProvinces);
        // The rest of the block is passed over.
        ASSERT_EQ(File().Next(), 1) << c.body;
        EXPECT_STREQ(File().Current().text, "after") << c.body;
    }
}

TEST_F(TreatyTest, PeaceOfferAcceptance) {
    struct Case {
        uint32_t provinces;
        float cash;
        uint8_t demanding;
        int32_t value;
        bool acceptable;
    };
    // The cases fit a cost of 2 for a province and 1 for 250 in cash. An offer that gives is
    // accepted when cost - 4 >= -value: the cost is 5, so 1 >= 1 holds and 1 >= 2 does not. One
    // that demands is accepted when the value reaches cost + 4: 6 is enough for one province, 5 is
    // not.
    for (const Case& c : {Case{2, 250.0f, 0, -1, true}, Case{2, 250.0f, 0, -2, false},
                          Case{1, 0.0f, 1, 6, true}, Case{1, 0.0f, 1, 5, false}}) {
        CPeaceOffer offer;
        offer.provinceCount = c.provinces;
        offer.cash = c.cash;
        offer.demanding = c.demanding;
        offer.value = c.value;
        EXPECT_EQ(offer.IsAcceptable(), c.acceptable) << c.provinces << " " << c.value;
        // An annexation is refused whatever the other terms, also in the two cases that were
        // acceptable a line earlier.
        offer.annexation = 1;
        EXPECT_FALSE(offer.IsAcceptable());
    }
}

// An offer of a damaged file at the ends of the ranges is read where
// weighing it stays in range (the build's sanitizer stops at an overflow).
TEST_F(TreatyTest, PeaceOfferValuesOfAFileAreHeldWhereTheOfferCanBeWeighed) {
    // Cash counts 1 for 250, so the held 1e8 gives 400000 and 399996 >= 1000000 fails. In the last
    // case 2000 gives 8, and 8 - 4 >= 4 just holds. The smallest 32-bit value could not be negated
    // without overflow, which is one reason to hold it on reading.
    const struct {
        const char* value;
        const char* cash;
        int32_t held;
        bool acceptable; // demanding 0: cost - 4 >= -value
    } cases[] = {
        {"-2147483648", "1e30", -1000000, false}, // cost 400000 (cash held at 1e8)
        {"2147483647", "-1e30", 1000000, true},   // cost -400000
        {"-999999999999999999999", "0", -1000000, false},
        {"-4", "2000", -4, true}, // cost 8
    };
    for (const auto& c : cases) {
        CPeaceOffer offer;
        ASSERT_EQ(ReadBody(offer, std::string("value = ") + c.value + " cash = " + c.cash + " }"),
                  FIELD_BLOCK_END)
            << c.value;
        EXPECT_EQ(offer.value, c.held) << c.value;
        EXPECT_EQ(offer.IsAcceptable(), c.acceptable) << c.value;
    }
}

TEST_F(TreatyTest, PeaceOffersFoundBySides) {
    // The sides are handed over directly, so these two alliances need no id and no place in the
    // global list.
    CAlliance a;
    a.type = ALLIANCE_WAR_SIDE;
    a.participants = {1, 2};
    CAlliance b;
    b.type = ALLIANCE_WAR_SIDE;
    b.participants = {3};
    const ObjectId war(4712, 5);
    auto offer = std::make_unique<CPeaceOffer>();
    offer->war = war;
    offer->from = 3;
    offer->to = 1;
    g_peaceOffers.push_back(std::move(offer));
    // The offer runs from b's country to a's, and is found with a named first. The war id has to
    // match as well.
    EXPECT_TRUE(CCountryDiplomacy::HasPeaceOffer(a, b, war));
    EXPECT_FALSE(CCountryDiplomacy::HasPeaceOffer(a, b, ObjectId(4712, 6)));
    g_peaceOffers.back()->separateFrom = 1;
    // An offer made separately by one country no longer counts as an offer between the two sides.
    EXPECT_FALSE(CCountryDiplomacy::HasPeaceOffer(a, b, war));
    // The separate offer is looked up by the country making it and the side it is made to.
    EXPECT_TRUE(CCountryDiplomacy::HasSeparatePeaceOffer({3}, a, war));
    g_peaceOffers.back()->separateTo = 1;
    // Once both flags are set the offer is separate on both ends, and both sides are then given as
    // lists of countries. The receiver's list comes first here, so the search does not depend on
    // who made the offer.
    EXPECT_TRUE(CCountryDiplomacy::HasMutualSeparatePeaceOffer({1, 2}, {3}, war));
}

} // namespace
