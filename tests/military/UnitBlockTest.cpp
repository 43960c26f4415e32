/*
 * Feeds unit blocks as text to the reader of armies and fleets, then checks the unit in memory,
 * the messages queued for it and the text it writes back. A test passes its text through ReadUnit,
 * which opens the block, names the owner as the reader's current country and calls Read. Writing
 * is checked two ways: through the data tree and, for the kept texts, through a save writer whose
 * output has to match the tree's. The tests share the global province table, the message queue and
 * the recorded message boxes, so changed terrain is put back in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "country/core/Country.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "military/units/Leader.h"
#include "military/units/LeaderRegistry.h"
#include "military/units/NavalUnit.h"
#include "military/units/Unit.h"
#include "net/EventTypes.h"
#include "tests/military/MilitaryBlockFixture.h"
#include "world/Province.h"

namespace {

// The text is laid out exactly as the writer prints it once line breaks are flattened: same key
// order, six decimals on the strengths and morale, and an unset date still written in full. The
// round trip compares it whole, so a changed space or a moved key here fails the test.
const char* const kArmy =
    "landunit = { id = { type = 4712 id = 70 } name = \"Army of Flanders\" location = 12 "
    "date = { year = 0 month = january day = 0 } development = no morale = 0.750000 "
    "historicalleader = { id = { type = 6 id = 21 } name = \"Spinola\" category = general location "
    "= 0 rank = 1 "
    "fire = 2 shock = 3 siege = 4 movement = 5 startdate = { year = 1590 month = january day = 0 } "
    "deathdate = { year = 1630 month = september day = 25 } } "
    "leader = { id = { type = 4712 id = 71 } name = \"Bucquoy\" category = general location = 0 "
    "rank = 2 "
    "fire = 1 shock = 1 siege = 1 movement = 1 startdate = { year = 1600 month = january day = 0 } "
    "deathdate = { year = 1620 month = january day = 0 } } "
    "movetime = 3 movement = { 13 14 15 } retreat = yes "
    "infantry = 1000.000000 cavalry = 250.500000 artillery = 4.000000 }";

// The tests build their units as locals or unique pointers over the fixture's country.
class UnitBlockTest : public test::MilitaryBlockTest {
protected:
    void TearDown() override {
        // Some tests turn a province into a sea zone, and the table is global, so the terrain is
        // cleared here or a later test would find sea where it expects land.
        for (CProvince& province : g_provinces)
            province.terrain = 0;
        MilitaryBlockTest::TearDown();
    }

    // Reads "key = { ... }" into the unit; answers Read's result.
    int32_t ReadUnit(const std::string& text, CUnit& unit) {
        // OpenBlock comes first because it sets the reader on the new text. The current country
        // has to be in place before Read starts, as leaders and carried armies inside the block
        // end up with a country too.
        OpenBlock(text);
        reader.currentCountry = unit.GetOwner();
        return unit.Read(reader);
    }

    // The queued messages of a type.
    std::vector<COVEvent*> QueuedOfType(uint32_t type) const {
        // Filters the queue without changing it and keeps its order. The pointers are those of the
        // queued messages themselves, so a test can compare one with the unit's own pendingStep.
        std::vector<COVEvent*> found;
        for (COVEvent* event : Queued())
            if (event->GetType() == type)
                found.push_back(event);
        return found;
    }

    // As a fixture member it is built before the units of a test body and destroyed after them, so
    // the owner pointer they are given stays good for their whole life.
    CCountry country{5};
};

// Reads the full block, checks what each entry became in memory, then writes it and reads the
// result once more, so that a value lost on either side shows.
TEST_F(UnitBlockTest, ArmyRoundTripsByteForByteWithLeadersAndPath) {
    CLandUnit army(&country);
    ASSERT_EQ(ReadUnit(kArmy, army), FIELD_BLOCK_END);
    EXPECT_EQ(army.GetId(), ObjectId(4712, 70));
    EXPECT_EQ(army.GetName(), "Army of Flanders");
    EXPECT_EQ(army.GetLocation(), 12);
    EXPECT_FLOAT_EQ(army.morale, 0.75f);
    EXPECT_FLOAT_EQ(army.GetStrength(2), 1000.0f);
    // The rounded figures go up to the next whole man: 250.5 cavalry count as 251, while 1000.0
    // and 4.0 stay as they are.
    EXPECT_EQ(army.GetRoundedCavalry(), 251);
    EXPECT_EQ(army.GetRoundedArtillery(), 4);
    EXPECT_EQ(army.GetRoundedInfantry(), 1000);
    EXPECT_EQ(army.GetNextPathProvince(), 13);
    EXPECT_TRUE(army.IsRetreating());
    // The block says only "retreat = yes"; the province comes out as 13, the first entry of the
    // path { 13 14 15 }.
    EXPECT_EQ(army.GetRetreatProvince(), 13);
    EXPECT_EQ(army.GetState(), CUnit::EState::Moving);
    // CDate takes the day, the month counted from zero and the year. The block holds movetime as
    // days left rather than as a date, so the 3 is added to kToday on reading and has to come out
    // as 3 again on writing.
    EXPECT_EQ(army.nextStepDate, CDate(13, 4, 1600));
    EXPECT_EQ(army.moveStartDate, kToday);

    // The leaders stand in the file's order.
    ASSERT_EQ(army.GetLeaders().GetCount(), 2u);
    // The list is walked by positions: GetHeadPosition fills in the head, and each position gives
    // its item and the next position.
    CLinkedList<CLeader>::CListPosition head = nullptr;
    army.GetLeaders().GetHeadPosition(head);
    CLeader* first = head->item;
    EXPECT_EQ(first->GetName(), "Spinola");
    EXPECT_TRUE(first->IsHistorical());
    EXPECT_EQ(first->loadedActive, 1);
    EXPECT_EQ(first->GetUnit(), &army);
    EXPECT_EQ(first->GetCountry(), &country);
    // The historical leader can also be found by its id, and the lookup gives the very object the
    // army holds, not a second one.
    EXPECT_EQ(ResolveId({kLeaderIdType, 21}), first);
    EXPECT_EQ(head->next->item->GetName(), "Bucquoy");

    const std::string once = Print(KW_LANDUNIT, army.Write());
    // The flattened print ends in one space after the closing brace, which the constant lacks, so
    // it is added before comparing.
    EXPECT_EQ(Flat(once), std::string(kArmy) + " ");
    // The whole text is already compared above; these single searches name the entry that went
    // missing when that comparison fails.
    for (const char* entry :
         {"movetime = 3", "movement = { 13 14 15 }", "retreat = yes", "infantry = 1000.000000",
          "cavalry = 250.500000", "morale = 0.750000"})
        EXPECT_NE(once.find(entry), std::string::npos) << entry;
    EXPECT_LT(once.find("Spinola"), once.find("Bucquoy"));
    // The second army is read from the printed text while the first still lives, so the same unit
    // and leader ids are read twice. Printing it must give the same text again, line breaks
    // included.
    CLandUnit again(&country);
    ASSERT_EQ(ReadUnit(once, again), FIELD_BLOCK_END);
    EXPECT_EQ(Print(KW_LANDUNIT, again.Write()), once);
    EXPECT_TRUE(boxes.texts.empty());
}

// On the host, reading a unit with a path and a completion date queues two messages. The step goes
// to g_unitServerId with the unit named in its payload, while the completion goes straight to the
// unit; their send flags differ as well.
TEST_F(UnitBlockTest, HostSchedulesTheNextStepAndTheCompletionAtTheirDates) {
    CLandUnit army(&country);
    ASSERT_EQ(
        ReadUnit(
            "landunit = { id = { type = 4712 id = 9 } date = { year = 1601 month = june day = 2 } "
            "development = yes movetime = 0 movement = { 40 41 } }",
            army),
        0);
    EXPECT_TRUE(army.IsInDevelopment());
    auto steps = QueuedOfType(EVT_UNNAMED_57);
    ASSERT_EQ(steps.size(), 1u);
    COVEvent* step = steps[0];
    // The unit keeps a pointer to the queued step itself, not to a copy.
    EXPECT_EQ(step, army.pendingStep);
    EXPECT_EQ(step->GetReceiver(), g_unitServerId);
    EXPECT_EQ(step->GetPayloadSize(), 32);
    EXPECT_EQ(step->Payload().Get(MoveStepPayload::kUnit), ObjectId(4712, 9));
    // The payload names only the first province of the path, 40; 41 stays in the path.
    EXPECT_EQ(step->Payload().Get(MoveStepPayload::kProvince), 40);
    EXPECT_EQ(step->GetDueDate(), kToday); // movetime 0: today
    EXPECT_EQ(step->GetSendFlag(), 0);

    auto finishes = QueuedOfType(EVT_UNIT_FINISH);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]->GetReceiver(), ObjectId(4712, 9));
    // June is month 5 because months count from zero, so this is the block's own date, 2 June
    // 1601.
    EXPECT_EQ(finishes[0]->GetDueDate(), CDate(2, 5, 1601));
    EXPECT_EQ(finishes[0]->GetSendFlag(), 1);
}

// The completion message is addressed by unit id, and the id may come later in the block or not at
// all. The receiver therefore has to be the id the unit holds once its whole block is read.
TEST_F(UnitBlockTest, CompletionGoesToTheFinalIdWhenDevelopmentComesFirst) {
    // "development" before "id", and a block with no "id" at all.
    CLandUnit late(&country);
    ASSERT_EQ(
        ReadUnit(
            "landunit = { date = { year = 1602 } development = yes id = { type = 4712 id = 88 } }",
            late),
        0);
    CLandUnit unnamed(&country);
    // "development" stands twice here, yet the unit may queue only one completion: the two units
    // together give two messages, not three.
    ASSERT_EQ(ReadUnit("landunit = { date = { year = 1603 } development = yes development = yes }",
                       unnamed),
              0);
    // A block without an id leaves the unit with a new one of type 4712, so that its completion
    // message has a receiver.
    EXPECT_EQ(unnamed.GetId().type, 4712);

    auto finishes = QueuedOfType(EVT_UNIT_FINISH);
    ASSERT_EQ(finishes.size(), 2u);
    for (COVEvent* finish : finishes) {
        // The order of the two messages in the queue is not relied on. Each is recognised by its
        // receiver, and its due year is then matched to that unit: 1602 for id 88, 1603 for the
        // other.
        const bool isLate = finish->GetReceiver() == ObjectId(4712, 88);
        EXPECT_TRUE(isLate || finish->GetReceiver() == unnamed.GetId());
        EXPECT_EQ(finish->GetDueDate().year, isLate ? 1602 : 1603);
        EXPECT_EQ(finish->GetSendFlag(), 1);
    }
}

TEST_F(UnitBlockTest, ClientSchedulesNothingButKeepsThePath) {
    // The role has to change before the read, since the messages are queued as part of reading. A
    // client still shows the path and the development state but leaves the timing of both to the
    // host.
    BecomeClient();
    CLandUnit army(&country);
    ASSERT_EQ(ReadUnit("landunit = { development = yes movetime = 2 movement = { 40 } }", army),
              FIELD_BLOCK_END);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(army.pendingStep, nullptr);
    EXPECT_EQ(army.GetNextPathProvince(), 40);
    EXPECT_TRUE(army.IsInDevelopment());
}

TEST_F(UnitBlockTest, EmptyPathWritesNoMovementEvenWhenRetreating) {
    CLandUnit army(&country);
    // The unit is retreating but has no path. The three movement entries are written together or
    // not at all, so a retreat without a path must not leave a lone "retreat" in the file.
    army.SetRetreating(3);
    const std::string printed = Print(KW_LANDUNIT, army.Write());
    for (const char* key : {"movetime", "movement", "retreat"})
        EXPECT_EQ(printed.find(key), std::string::npos) << key;
}

// Covers the nesting of an army's block inside a fleet's, its effect on the country's unit list
// and troop totals, and the conditions under which "port" is written.
TEST_F(UnitBlockTest, FleetCarriesItsArmiesAndWritesPortOnlyAfterAMonthAtSea) {
    // Set before the read, because months at sea count only while the fleet's province is a sea
    // zone, and "port" is written only when there are some.
    g_provinces[1300].terrain = 6; // a sea zone
    const std::string fleetText =
        "navalunit = { id = { type = 4712 id = 80 } name = \"Armada\" location = 1300 "
        "date = { year = 0 month = january day = 0 } development = no morale = 1.000000 "
        "warships = 20.000000 galleys = 0.000000 transports = 10.000000 "
        "port = { year = 1600 month = march day = 3 } "
        "landunit = { id = { type = 4712 id = 81 } name = \"Tercio\" location = 1300 "
        "date = { year = 0 month = january day = 0 } development = no morale = 1.000000 "
        "infantry = 1000.500000 cavalry = 0.000000 artillery = 2.000000 } }";
    // Starting from 5 shows that the carried army is added to the total and does not replace it:
    // 1000.5 rounds up to 1001, which gives 1006 below.
    country.m_infantryTotal = 5;
    // Held by a pointer so that the fleet can be destroyed in mid-test while the country and the
    // army live on.
    auto fleet = std::make_unique<CNavalUnit>(&country);
    ASSERT_EQ(ReadUnit(fleetText, *fleet), FIELD_BLOCK_END);
    // The last port date is in March and kToday in May, which makes two months.
    EXPECT_EQ(fleet->GetMonthsAtSea(), 2);
    ASSERT_EQ(fleet->GetCargo().GetCount(), 1u);
    // The country lists only the carried army. Reading the outer fleet does not enter it there;
    // that is left to whoever reads the outer block.
    ASSERT_EQ(country.m_units.GetCount(), 1u);
    CUnit* carried = nullptr;
    country.m_units.ForEach([&carried](CUnit* unit) { carried = unit; });
    auto* army = dynamic_cast<CLandUnit*>(carried);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetCarrier(), fleet.get());
    EXPECT_EQ(army->GetId(), ObjectId(4712, 81));
    EXPECT_EQ(army->GetOwner(), &country);
    EXPECT_EQ(country.m_infantryTotal, 1006);
    EXPECT_EQ(country.m_artilleryTotal, 2);
    const std::string printed = Print(KW_NAVALUNIT, fleet->Write());
    EXPECT_EQ(Flat(printed), fleetText + " ");
    EXPECT_NE(printed.find("port = { year = 1600 month = march day = 3 }"), std::string::npos);
    EXPECT_NE(printed.find("infantry = 1000.500000"), std::string::npos);
    // The cargo follows the fleet's own entries in the print.
    EXPECT_LT(printed.find("transports"), printed.find("Tercio"));
    // Reading the print again brings a second army with the same id into the country's list, hence
    // the count of 2 below.
    CNavalUnit again(&country);
    ASSERT_EQ(ReadUnit(printed, again), FIELD_BLOCK_END);
    EXPECT_EQ(Print(KW_NAVALUNIT, again.Write()), printed);
    EXPECT_EQ(country.m_units.GetCount(), 2u);

    // In port this month, or in a land province: no "port".
    fleet->portDate = kToday;
    EXPECT_EQ(Print(KW_NAVALUNIT, fleet->Write()).find("port = {"), std::string::npos);
    // The port date lies a century back, so only the land province 12 can bring the months at sea
    // down to 0.
    fleet->portDate = CDate(0, 0, 1500);
    fleet->SetLocation(12);
    EXPECT_EQ(fleet->GetMonthsAtSea(), 0);

    // A fleet that goes sets its army ashore; the country keeps the army.
    fleet.reset();
    EXPECT_EQ(army->GetCarrier(), nullptr);
}

// The blocks of units are written from the text kept since the last write
// while their values stay the same: every change is written, and the text
// is what the data tree prints, at the top and one block deeper, for
// armies and their leaders, fleets at sea and in port, and units with a
// path or cargo (which are written afresh).
TEST_F(UnitBlockTest, KeptUnitTextsFollowEveryChange) {
    g_provinces[1300].terrain = 6; // a sea zone
    CLandUnit army(&country);
    ASSERT_EQ(ReadUnit("landunit = { id = { type = 4712 id = 90 } name = \"Guard\" location = 12 "
                       "morale = 0.5 infantry = 100 }",
                       army),
              FIELD_BLOCK_END);
    CLandUnit led(&country);
    ASSERT_EQ(ReadUnit("landunit = { id = { type = 4712 id = 92 } name = \"Led\" location = 12 "
                       "leader = { id = { type = 4712 id = 93 } name = \"Tilly\" category = "
                       "general rank = 1 fire = 2 shock = 2 siege = 1 movement = 3 } }",
                       led),
              FIELD_BLOCK_END);
    CLandUnit marines(&country);
    ASSERT_EQ(ReadUnit("landunit = { id = { type = 4712 id = 94 } name = \"Marines\" "
                       "location = 1300 infantry = 50 }",
                       marines),
              FIELD_BLOCK_END);
    CNavalUnit fleet(&country);
    ASSERT_EQ(
        ReadUnit("navalunit = { id = { type = 4712 id = 91 } name = \"Squadron\" "
                 "location = 1300 warships = 3 port = { year = 1600 month = march day = 3 } }",
                 fleet),
        FIELD_BLOCK_END);
    // Without months at sea the print would hold no "port", and the later change of the port date
    // would not show in the text at all.
    ASSERT_GT(fleet.GetMonthsAtSea(), 0);
    CLinkedList<CLeader>::CListPosition head = nullptr;
    led.GetLeaders().GetHeadPosition(head);
    ASSERT_NE(head, nullptr);
    CLeader* tilly = head->item;
    // A second leader joins and leaves again before the end.
    CLeader second;
    second.SetId(ObjectId(4712, 95));
    second.SetName("Pappenheim");
    second.rank = 2;

    // Gives the text of the save writer, the path that may reuse a kept text. Extra levels are
    // opened around the block and closed again. The text is copied out because the writer ends
    // with the call.
    const auto kept = [](const CUnit& unit, uint32_t depth) {
        CSaveTextWriter writer;
        writer.Begin(KW_LANDUNIT);
        for (uint32_t level = 0; level < depth; ++level)
            writer.Open();
        unit.SaveBlock(writer);
        for (uint32_t level = 0; level < depth; ++level)
            writer.Close();
        return std::string(writer.Text());
    };
    // Gives the reference text: Write builds a new tree on every call and the extra levels are
    // wrapped around it. Both helpers use the land unit's key for fleets too, which does no harm
    // as only their results are compared.
    const auto printed = [this](const CUnit& unit, uint32_t depth) {
        CDataBlock* node = unit.Write();
        for (uint32_t level = 0; level < depth; ++level) {
            auto* outer = new CDataBlock;
            outer->AddChild(node);
            node = outer;
        }
        return Print(KW_LANDUNIT, node);
    };
    CIntList path;
    path.AddTail(13);
    // The changes run in this order, each on what the earlier ones left, and each must alter the
    // print. Some are picked to slip past a careless comparison: 0.0 and -0.0 are equal as floats
    // but print differently, and "Old Guard", "Old Guards" and "Old" share their beginning. A
    // leader's or a carried army's change is paired with the unit whose block contains it, as that
    // is the text that must follow.
    const std::pair<const CUnit*, std::function<void()>> changes[] = {
        {&army, [&] { army.SetLocation(13); }},
        {&army, [&] { army.morale = 0.75f; }},
        {&army, [&] { army.morale = 0.0f; }},
        {&army, [&] { army.morale = -0.0f; }},
        {&army, [&] { army.SetStrength(0, 2.0f); }},
        {&army, [&] { army.SetStrength(1, 0.5f); }},
        {&army, [&] { army.SetName("Old Guard"); }},
        {&army, [&] { army.SetName("Old Guards"); }},
        {&army, [&] { army.SetName("Old"); }},
        {&army, [&] { army.completionDate = CDate(1, 6, 1601); }},
        {&army, [&] { army.completionDate = CDate(2, 6, 1601); }},
        {&army, [&] { army.SetInDevelopment(true); }},
        {&army, [&] { army.SetPath(1, path); }},
        {&led, [&] { tilly->fire = 5; }},
        {&led, [&] { tilly->special = 2; }},
        {&led, [&] { tilly->SetName("Wallenstein"); }},
        {&led, [&] { tilly->endDate = CDate(5, 3, 1632); }},
        {&led, [&] { led.SetName("Led on"); }},
        {&led, [&] { led.AttachLeader(&second); }},
        {&led, [&] { second.SetName("Pappenheim the younger"); }},
        {&led, [&] { tilly->SetName(""); }},
        {&led, [&] { led.SetName("Led onTilly"); }},
        {&led, [&] { led.DetachLeader(second.GetId()); }},
        {&fleet, [&] { fleet.SetStrength(2, 5.0f); }},
        {&fleet, [&] { fleet.portDate = CDate(3, 1, 1600); }},
        {&fleet, [&] { fleet.portDate = kToday; }}, // in port: no "port"
        {&fleet, [&] { fleet.LoadArmy(&marines); }},
        {&fleet, [&] { marines.SetStrength(2, 60.0f); }},
    };
    // Without this first round a unit would have no earlier text, and its first change could not
    // reveal a stale one.
    for (const CUnit* unit : std::initializer_list<const CUnit*>{&army, &led, &fleet, &marines})
        kept(*unit, 0); // every unit's text kept before the changes
    for (size_t i = 0; i < std::size(changes); ++i) {
        const auto& [unit, change] = changes[i];
        const std::string before = printed(*unit, 0);
        change();
        // Guards the test itself: a change that leaves the print alone would let a stale text pass
        // the comparisons below.
        EXPECT_NE(printed(*unit, 0), before) << i;
        // Depth 0, then 1, then 0 again shows that a text kept at one depth is not handed out at
        // another, where the indentation differs. At each depth the second call follows with
        // nothing changed, so it also covers the text kept by the first.
        for (uint32_t depth : {0u, 1u, 0u}) {
            EXPECT_EQ(kept(*unit, depth), printed(*unit, depth)) << i << " at depth " << depth;
            EXPECT_EQ(kept(*unit, depth), printed(*unit, depth)) << i << " kept at " << depth;
        }
    }
}

TEST_F(UnitBlockTest, BadLocationsAndPathProvincesAreReportedAndDropped) {
    CLandUnit army(&country);
    // Three ids are refused, 99999, 1473 and -1, and each brings one message box. The good ones
    // around them, 20 and 21, close up into a path of two, and the entries after the list are
    // still read.
    ASSERT_EQ(
        ReadUnit("landunit = { location = 99999 movement = { 1473 20 -1 21 } infantry = 5 }", army),
        0);
    EXPECT_EQ(army.GetLocation(), 0);
    EXPECT_TRUE(BoxShown("Illegal province ID"));
    EXPECT_EQ(boxes.texts.size(), 3u);
    ASSERT_EQ(army.GetPath().GetCount(), 2u);
    EXPECT_EQ(army.GetNextPathProvince(), 20);
    EXPECT_FLOAT_EQ(army.GetStrength(2), 5.0f);

    // The highest province id that is accepted; 1473 above is the first one past it.
    CLandUnit edge(&country);
    ASSERT_EQ(ReadUnit("landunit = { location = 1472 }", edge), FIELD_BLOCK_END);
    EXPECT_EQ(edge.GetLocation(), 1472);
}

// An army of 2,147,483,647 men or a fleet of 1e30 ships in a file is held
// to what a game reaches, with one log line each.
TEST_F(UnitBlockTest, HugeStrengthsAndMoraleAreHeldWithALogLine) {
    CLandUnit army(&country);
    // The infantry is cut to 1e7, the negative cavalry raised to 0 and the morale cut to 100,
    // while the 12 guns pass unchanged. The strength slots of an army run 0 artillery, 1 cavalry,
    // 2 infantry.
    ASSERT_EQ(ReadUnit("landunit = { infantry = 2147483647 cavalry = -5 artillery = 12 "
                       "morale = 1000000000000000000000000000000 }",
                       army),
              FIELD_BLOCK_END);
    EXPECT_FLOAT_EQ(army.GetStrength(2), 1.0e7f);
    EXPECT_FLOAT_EQ(army.GetStrength(1), 0.0f);
    EXPECT_FLOAT_EQ(army.GetStrength(0), 12.0f);
    EXPECT_FLOAT_EQ(army.morale, 100.0f);
    CNavalUnit fleet(&country);
    ASSERT_EQ(
        ReadUnit("navalunit = { warships = 1000000000000000000000000000000 galleys = 3 }", fleet),
        FIELD_BLOCK_END);
    EXPECT_FLOAT_EQ(fleet.GetStrength(0), 1.0e7f);
    EXPECT_FLOAT_EQ(fleet.GetStrength(1), 3.0f);
    const std::string log = dir.ReadFile("log.txt");
    // One line for each figure held: infantry, cavalry and morale of the army and the warships of
    // the fleet. The artillery and the galleys are in range and log nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
    EXPECT_NE(log.find("infantry 2.14748e+09 held to 1e+07"), std::string::npos) << log;
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(UnitBlockTest, ReadsOnOverFaultyFieldsAndStopsOnABrokenMovementList) {
    CLandUnit army(&country);
    boxes.texts.clear();
    // An unknown key, a word for a number, a missing equals sign, a bad yes or no and a leader
    // without a block stand in a row before good entries. The 6 guns at the end show that reading
    // got past them all; the name of 300 letters is cut to 255.
    ASSERT_EQ(ReadUnit("landunit = { colour = 5 infantry = many cavalry 7 development = maybe "
                       "leader = 3 name = \"" +
                           std::string(300, 'n') + "\" artillery = 6 }",
                       army),
              0);
    EXPECT_FLOAT_EQ(army.GetStrength(0), 6.0f);
    EXPECT_FLOAT_EQ(army.GetStrength(2), 0.0f);
    EXPECT_EQ(army.GetName(), std::string(255, 'n'));
    EXPECT_TRUE(BoxShown("Illegal Argument"));
    EXPECT_TRUE(BoxShown("No left curly"));
    EXPECT_FALSE(army.IsInDevelopment());

    CLandUnit broken(&country);
    // A movement entry that is no list ends the read with an error, unlike the faulty leader
    // above, which is reported and passed over.
    EXPECT_EQ(ReadUnit("landunit = { movement = 5 infantry = 3 }", broken), FIELD_ERROR);
    CLandUnit unterminated(&country);
    // The text runs out inside the path list, which counts as an error in the list and not as the
    // end of the file.
    EXPECT_EQ(ReadUnit("landunit = { movement = { 4 5", unterminated), FIELD_ERROR);
}

TEST_F(UnitBlockTest, HugeStrengthsAreHeldWithinTheTroopTotals) {
    CLandUnit army(&country);
    // The negative cavalry is held to 0, and the 0.2 guns round up to 1.
    ASSERT_EQ(
        ReadUnit("landunit = { infantry = 99999999999 cavalry = -5.5 artillery = 0.2 }", army), 0);
    // A file's figures are held to what a game reaches as they are read.
    EXPECT_EQ(army.GetRoundedInfantry(), 10000000);
    EXPECT_EQ(army.GetRoundedCavalry(), 0);
    EXPECT_EQ(army.GetRoundedArtillery(), 1);
    // Figures beyond them in memory still saturate the rounding and totals.
    army.SetStrength(2, 99999999999.0f);
    army.SetStrength(1, -5.5f);
    EXPECT_EQ(army.GetRoundedInfantry(), 2147483647);
    EXPECT_EQ(army.GetRoundedCavalry(), -5);
    country.m_infantryTotal = 10;
    country.m_cavalryTotal = 3;
    // The sums are held at both ends: 10 more than the largest number stays at it, and 3 cavalry
    // less 5 gives 0 rather than -2.
    army.AddToOwnerTotals();
    EXPECT_EQ(country.m_infantryTotal, 2147483647);
    EXPECT_EQ(country.m_cavalryTotal, 0);
    EXPECT_EQ(country.m_artilleryTotal, 1);
}

// The end steps give the unit its id, location and path and queue its messages. When the text
// stops early none of them may run, so a unit read in part leaves nothing behind in the game.
TEST_F(UnitBlockTest, FileEndingInsideAUnitSkipsTheEndSteps) {
    // The text breaks off at a different depth each time: in the unit itself, in its date, in its
    // leader and in an army aboard a fleet. The end of the file has to be passed up through every
    // level.
    const char* const texts[] = {
        "landunit = { location = 12 development = yes movetime = 1 movement = { 13 } infantry = 3",
        "landunit = { location = 12 date = { year = 1601 ",
        "landunit = { location = 12 leader = { name = \"x\" ",
        "navalunit = { location = 12 landunit = { location = 12 ",
    };
    for (const char* text : texts) {
        std::unique_ptr<CUnit> unit;
        // The first letter of the key tells "navalunit" from "landunit" and so picks the class to
        // read into.
        if (text[0] == 'n')
            unit = std::make_unique<CNavalUnit>(&country);
        else
            unit = std::make_unique<CLandUnit>(&country);
        EXPECT_EQ(ReadUnit(text, *unit), FIELD_END_OF_FILE) << text;
        EXPECT_TRUE(unit->GetId().IsNull()) << text;
        // Each of the texts gives location 12, yet the unit stays at 0: what was read is not
        // applied until the block is complete.
        EXPECT_EQ(unit->GetLocation(), 0) << text;
        EXPECT_TRUE(unit->IsPathEmpty()) << text;
        EXPECT_TRUE(Queued().empty()) << text;
    }
}

} // namespace
