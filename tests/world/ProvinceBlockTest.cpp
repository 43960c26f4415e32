/*
 * Checks how a province's block in game text is read into a province, written back, and judged
 * worth saving at all. The tests feed text through ReadProvince, which takes the id field off
 * before CProvince::Read sees the rest, and print the result of Write, so that fields and text can
 * be compared in both directions. The provinces are shared global records, so TearDown resets 12
 * to 14, the ones most tests change. Later tests compare the text kept between writes with a fresh
 * print of the data tree, and try ids outside the map.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/GameFile.h"
#include "data/Keywords.h"
#include "net/EventTypes.h"
#include "tests/world/SaveBlockFixture.h"
#include "world/City.h"
#include "world/Construction.h"
#include "world/Province.h"
#include "world/TradingPost.h"

namespace {

// The fields stand in the order Write prints them, because the round trip compares the whole
// string. Income and tax carry the same value since both are printed from one field, and day 0
// must survive as it is.
const char* const kProvince =
    "province = { id = 12 date = { year = 1601 month = march day = 4 } "
    "nationalism = { year = 1590 month = july day = 0 } looted = yes winter = yes storm = no "
    "whiteman = yes "
    "natives = 300 income = 7 wilderness = 2 tax = 7 ferocity = 2 efficiency = -3 negotiation = 4 "
    "tolerance = 5 max = 900 religion = shiite "
    "construction = { id = { type = 4712 id = 3 } action = 7 province = 12 flags = 1 "
    "startdate = { year = 1600 month = may day = 10 } "
    "enddate = { year = 1601 month = january day = 0 } x = 310 y = 150 tag = 0 } "
    "construction = { id = { type = 4712 id = 4 } action = 8 province = 12 flags = 2 "
    "startdate = { year = 1600 month = april day = 2 } "
    "enddate = { year = 1600 month = june day = 2 } x = 300 y = 140 tag = 0 } "
    "construction = { id = { type = 4712 id = 5 } action = 9 province = 12 flags = 4 "
    "startdate = { year = 1600 month = may day = 1 } "
    "enddate = { year = 1600 month = december day = 29 } x = 290 y = 160 tag = 0 } }";

class ProvinceBlockTest : public test::SaveBlockTest {
protected:
    // The provinces are reset before the base fixture is taken down, and the fantasy flag goes
    // back to 0 because it alone makes an unchanged province count as worth saving.
    void TearDown() override {
        for (int id : {12, 13, 14})
            ResetProvince(g_provinces[static_cast<size_t>(id)]);
        g_fantasyMode = 0;
        SaveBlockTest::TearDown();
    }

    // Puts the fields the tests change back to an unremarkable province. Current and initial tax,
    // religion and natives are made equal in pairs, because a difference within a pair is itself
    // state to be saved.
    static void ResetProvince(CProvince& province) {
        province.lootEndDate = province.nationalismDate = CDate();
        province.looted = province.winter = province.storm = province.whiteman = 0;
        province.natives = province.tax = province.wilderness = province.negotiation = 0;
        province.tolerance = province.maxNatives = province.initialTax = 0;
        province.ferocity = province.efficiency = 0.0f;
        province.religion = province.initialReligion = RELIGION_PROTESTANT;
        province.GetConstructions().Clear();
        province.SetCity(nullptr);
        province.SetTradingPost(nullptr);
    }

    // Reads the block after its "id" field, as the file reader hands it on.
    int32_t ReadProvince(const std::string& text, CProvince& province) {
        OpenBlock(text);
        // These are EXPECTs because a fatal ASSERT can only be used in a function returning void.
        // The id is only consumed here and never applied: the caller's choice of province decides
        // which record is filled.
        EXPECT_EQ(reader.ReadField(), FIELD_READ);
        EXPECT_EQ(reader.key.code, static_cast<uint32_t>(KW_ID));
        return province.Read(reader);
    }

    // GetProvince gives null outside the map, so an id passed here must be neither negative nor
    // above 1472.
    CProvince& Province(int id) { return *GetProvince(id); }
};

TEST_F(ProvinceBlockTest, BlockRoundTripsByteForByte) {
    CProvince& province = Province(12);
    ASSERT_EQ(ReadProvince(kProvince, province), FIELD_BLOCK_END);
    EXPECT_EQ(province.GetNumber(), 12);
    // The arguments are day, month and year, with months counted from zero: march is 2.
    EXPECT_EQ(province.lootEndDate, CDate(4, 2, 1601));
    EXPECT_EQ(province.nationalismDate.year, 1590);
    EXPECT_TRUE(province.looted && province.IsWinter() && province.whiteman);
    EXPECT_FALSE(province.storm);
    EXPECT_EQ(province.natives, 300);
    EXPECT_EQ(province.maxNatives, 900);
    EXPECT_FLOAT_EQ(province.efficiency, -3.0f);
    EXPECT_EQ(province.religion, RELIGION_SHIITE);
    ASSERT_EQ(province.GetConstructions().GetCount(), 3u);
    const std::string printed = Print(KW_PROVINCE, province.Write());
    // Flat leaves one space after the last brace, hence the one added to the expected text.
    EXPECT_EQ(Flat(printed), std::string(kProvince) + " ");
    // Searched in the unflattened text, so each of these fields must also stand on one line with
    // single spaces.
    for (const char* entry : {"income = 7", "tax = 7", "ferocity = 2", "efficiency = -3",
                              "religion = shiite", "looted = yes", "storm = no", "action = 9"})
        EXPECT_NE(printed.find(entry), std::string::npos) << entry;
    // Orders keep the sequence they were read in. Action 8 both starts and ends before action 7,
    // so sorting by either date would turn them round and fail here.
    EXPECT_LT(printed.find("action = 7"), printed.find("action = 8"));
    CProvince& other = Province(13);
    ASSERT_EQ(ReadProvince(printed, other), FIELD_BLOCK_END);
    ASSERT_EQ(other.GetConstructions().GetCount(), 3u);
    // Only the id differs.
    std::string expected = printed;
    // The first "id = 12", seven characters long, is the province's own. The orders keep "province
    // = 12" although they now belong to province 13, because that number is read and written as
    // plain data.
    expected.replace(expected.find("id = 12"), 7, "id = 13");
    EXPECT_EQ(Print(KW_PROVINCE, other.Write()), expected);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ProvinceBlockTest, TaxKeysShareAFieldAndNativesValuesAreTruncated) {
    CProvince& province = Province(12);
    ASSERT_EQ(
        ReadProvince("province = { id = 12 income = 5 tax = 7 ferocity = 2.7 efficiency = -1.9 }",
                     province),
        0);
    // Income sets 5 and tax then overwrites it with 7: the later key in the text wins.
    EXPECT_EQ(province.tax, 7);
    // Fractions are cut toward zero, so 2.7 gives 2 and -1.9 gives -1, where rounding down would
    // give -2.
    EXPECT_FLOAT_EQ(province.ferocity, 2.0f);
    EXPECT_FLOAT_EQ(province.efficiency, -1.0f);

    // Fractions set directly in memory bypass the reader's truncation, so this shows that Write
    // cuts them itself: 2.7 prints as 2 and -2.7 as -2.
    province.ferocity = 2.7f;
    province.efficiency = -2.7f;
    const std::string printed = Print(KW_PROVINCE, province.Write());
    EXPECT_NE(Flat(printed).find("income = 7 wilderness = 0 tax = 7 ferocity = 2 efficiency = -2 "),
              std::string::npos);
    // 1e20 does not fit a 32-bit integer, and converting such a float is undefined in C++. The
    // value must be held to 2147483647 before the conversion.
    province.ferocity = 1e20f;
    EXPECT_NE(Flat(Print(KW_PROVINCE, province.Write())).find("ferocity = 2147483647 "),
              std::string::npos);
}

TEST_F(ProvinceBlockTest, NoNeverClearsAFlagAndOtherWordsAreReported) {
    CProvince& province = Province(12);
    // The flags are raised first, since on a fresh province "no" would look the same whether it
    // cleared them or not.
    province.winter = province.storm = province.whiteman = province.looted = 1;
    ASSERT_EQ(
        ReadProvince("province = { id = 12 winter = no storm = no whiteman = no looted = no }",
                     province),
        0);
    EXPECT_TRUE(province.winter && province.storm && province.whiteman && province.looted);
    // A "looted = no" must not post a recovery event either, even with the flag already raised.
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(boxes.texts.empty());

    CProvince& other = Province(13);
    ASSERT_EQ(
        ReadProvince("province = { id = 13 winter = often storm = yes religion = druid tax = 4 }",
                     other),
        0);
    // A word that is neither yes nor no is reported and leaves its flag alone, and reading
    // continues: the storm and tax fields after the faulty ones still take effect.
    EXPECT_TRUE(BoxShown("Illegal Argument"));
    EXPECT_TRUE(BoxShown("Unknown religion"));
    EXPECT_FALSE(other.winter);
    EXPECT_TRUE(other.storm);
    EXPECT_EQ(other.tax, 4);
}

TEST_F(ProvinceBlockTest, LootedPostsTheRecoveryOnTheHostOnly) {
    CProvince& province = Province(12);
    ASSERT_EQ(ReadProvince(
                  "province = { id = 12 date = { year = 1602 month = may day = 1 } looted = yes }",
                  province),
              0);
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetType(), static_cast<uint32_t>(EVT_UNLOOT_PROVINCE));
    EXPECT_EQ(queued[0]->GetReceiver(), ObjectId(kProvinceIdType, 12));
    EXPECT_EQ(queued[0]->GetPayloadSize(), 20);
    // The recovery falls due on the date given in the block, 1 May 1602, with may counted as month
    // 4.
    EXPECT_EQ(queued[0]->GetDueDate(), CDate(1, 4, 1602));
    EXPECT_EQ(queued[0]->GetSendFlag(), 1);

    // The host's event has to go before the second read, or the empty queue expected below could
    // not show that a client posts nothing.
    g_scheduler.Clear();
    BecomeClient();
    CProvince& other = Province(13);
    ASSERT_EQ(ReadProvince("province = { id = 13 looted = yes }", other), FIELD_BLOCK_END);
    // A client still takes over the flag itself; only the event is left to the host.
    EXPECT_TRUE(other.looted);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ProvinceBlockTest, FaultsEndTheReadAndKeepWhatWasRead) {
    struct Case {
        const char* text;
        int32_t result;
        const char* report; // null: none expected
    };
    // Each text sets tax before its fault, so a value of 3 shows that earlier fields are kept.
    // Where max follows the fault, its staying 0 shows that reading stopped there. A second id is
    // as unexpected as an unknown word, because the first was consumed before Read.
    const Case cases[] = {
        {"province = { id = 12 tax = 3 natives 40 max = 5 }", FIELD_ERROR, nullptr},
        {"province = { id = 12 tax = 3 id = 12 max = 5 }", FIELD_ERROR,
         "Province : Unexpected field"},
        {"province = { id = 12 tax = 3 colour = red max = 5 }", FIELD_ERROR,
         "Province : Unexpected field"},
        {"province = { id = 12 tax = 3 ", FIELD_END_OF_FILE, nullptr},
        {"province = { id = 12 tax = 3 date = { year = 1600 ", FIELD_END_OF_FILE, nullptr},
    };
    for (const Case& c : cases) {
        // Without this a report left from the case before could satisfy the check for this one.
        boxes.texts.clear();
        CProvince& province = Province(12);
        // Clears the 3 left by the previous case, so that the tax checked below comes from this
        // text.
        ResetProvince(province);
        EXPECT_EQ(ReadProvince(c.text, province), c.result) << c.text;
        EXPECT_EQ(province.tax, 3) << c.text;
        EXPECT_EQ(province.maxNatives, 0) << c.text;
        if (c.report) {
            EXPECT_TRUE(BoxShown(c.report)) << c.text;
        }
    }
}

TEST_F(ProvinceBlockTest, ReligionOutsideTheTableIsNotWritten) {
    CProvince& province = Province(12);
    province.religion = RELIGION_PAGAN;
    EXPECT_NE(Print(KW_PROVINCE, province.Write()).find("religion = pagan"), std::string::npos);
    for (int32_t religion : {-1, 8}) {
        province.religion = religion;
        // The whole field is left out, not written with an empty or substitute name. A religion
        // must therefore be checked at both ends before it is used to look up its word.
        EXPECT_EQ(Print(KW_PROVINCE, province.Write()).find("religion"), std::string::npos)
            << religion;
    }
}

TEST_F(ProvinceBlockTest, OnlyProvincesWithStateOfTheirOwnAreSaved) {
    CProvince& province = Province(12);
    // Natives equal to their maximum, and tax and religion equal to their initial values, mean
    // there is nothing a save would have to record.
    province.natives = province.maxNatives = 50;
    province.tax = province.initialTax = 4;
    province.religion = province.initialReligion = RELIGION_CATHOLIC;
    EXPECT_FALSE(province.HasSaveState());
    // In fantasy mode even this unchanged province is saved.
    g_fantasyMode = 1;
    EXPECT_TRUE(province.HasSaveState());
    // Must be back at 0 before the loop, where a raised flag would make each check pass whatever
    // the change did.
    g_fantasyMode = 0;

    const std::function<void(CProvince&)> changes[] = {
        [](CProvince& p) { p.looted = 1; },
        [](CProvince& p) { p.winter = 1; },
        [](CProvince& p) { p.storm = 1; },
        [](CProvince& p) { p.whiteman = 1; },
        [](CProvince& p) { p.natives = 49; },
        [](CProvince& p) { p.tax = 5; },
        [](CProvince& p) { p.religion = RELIGION_PAGAN; },
        [](CProvince& p) { p.GetConstructions().AddOrder(std::make_unique<CConstructionOrder>()); },
        [](CProvince& p) { p.nationalismDate.year = 1; },
    };
    // The unchanged state is rebuilt for each entry, so exactly one difference is responsible for
    // the result. The index printed on failure names the entry in the table.
    for (size_t i = 0; i < std::size(changes); ++i) {
        CProvince& changed = Province(13);
        ResetProvince(changed);
        changed.natives = changed.maxNatives = 50;
        changed.tax = changed.initialTax = 4;
        changed.religion = changed.initialReligion = RELIGION_CATHOLIC;
        changes[i](changed);
        EXPECT_TRUE(changed.HasSaveState()) << i;
    }
}

// The provinces' objects of a game file are written from the text kept
// since the last write while the values they hold stay the same: every
// change of a written value is written, an order's as well, and the text
// is what the data tree prints. After another object (as in every game
// file) the kept texts go out joined in one run, changed in place or joined
// anew: the same bytes, into a string and into a sink, as a province comes
// and goes too.
TEST_F(ProvinceBlockTest, KeptProvinceTextsFollowEveryChange) {
    // The provinces alone, or after an object (the run's blank line first).
    const auto write = [](CFieldReader& out, bool trees, bool after) {
        // The second argument chooses the path: true prints through the data trees, false may use
        // the kept texts.
        CGameFileOutput objects(out, trees);
        if (after)
            objects.WriteText("x = 1 ");
        FindGameFileObject(KW_PROVINCE)->write(objects);
        EXPECT_EQ(objects.Result(), FIELD_WRITTEN);
    };
    const auto joined = [&write](bool toSink) {
        std::string text;
        // A local struct cannot use the enclosing function's variables, so it reaches the string
        // through a pointer that must be set before anything is written.
        struct Appending : CWriteSink {
            void Take(std::string_view bytes) override { text->append(bytes); }
            std::string* text = nullptr;
        } sink;
        sink.text = &text;
        CFieldReader out;
        if (toSink)
            out.OpenSink(sink);
        else
            out.OpenMemory(text);
        write(out, false, true);
        // Pushes out bytes still held in the file's buffer, which would otherwise be missing from
        // the returned string.
        out.GetTokenFile()->Flush();
        return text;
    };
    // Returns the provinces' text alone, by either path. In the tree's text the ten letters of
    // "identifier" are exchanged for the keyword, so that both results can be compared byte for
    // byte.
    const auto written = [&write](bool trees) {
        std::string text;
        CFieldReader out;
        out.OpenMemory(text);
        write(out, trees, false);
        // Outside a whole file the tree of an object has no keyword of its
        // own: it is printed as an identifier.
        for (size_t at = text.find("identifier = "); at != std::string::npos;
             at = text.find("identifier = ", at))
            text.replace(at, 10, "province");
        return text;
    };
    CProvince& province = Province(12);
    ResetProvince(province);
    province.looted = 1;
    // A second saved province puts text behind that of province 12, so a change of length in the
    // first has something to shift.
    Province(14).winter = 1;
    // The changes add up, as the province is not reset between them. Some keep the text's length
    // (tax 7 to 8, natives 300 to 301) and others alter it (adding or clearing orders), and
    // provinces 14 and 16 join or leave the run between them.
    const std::function<void(CProvince&)> changes[] = {
        [](CProvince&) {},
        [](CProvince& p) { p.lootEndDate = CDate(3, 2, 1601); },
        [](CProvince& p) { p.lootEndDate.day = 4; },
        [](CProvince& p) { p.nationalismDate.month = 7; },
        [](CProvince& p) { p.nationalismDate.year = 1590; },
        [](CProvince& p) { p.winter = 1; },
        [](CProvince& p) { p.storm = 1; },
        [](CProvince& p) { p.whiteman = 1; },
        [](CProvince& p) { p.looted = 0; },
        [](CProvince& p) { p.natives = 300; },
        [](CProvince& p) { p.tax = 7; },
        [](CProvince& p) { p.wilderness = 2; },
        [](CProvince& p) { p.ferocity = 2.5f; },
        [](CProvince& p) { p.ferocity = 2.75f; }, // the same whole number
        [](CProvince& p) { p.efficiency = -3.0f; },
        [](CProvince& p) { p.negotiation = 4; },
        [](CProvince& p) { p.tolerance = 5; },
        [](CProvince& p) { p.maxNatives = 900; },
        [](CProvince& p) { p.religion = RELIGION_SHIITE; },
        [](CProvince& p) { p.religion = 99; },
        [](CProvince& p) { p.GetConstructions().AddOrder(std::make_unique<CConstructionOrder>()); },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).flags = 3; },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).provinceId = 12; },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).startDate.day = 5; },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).endDate.month = 6; },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).endDate.year = 1610; },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).country = 7; },
        [](CProvince& p) { p.GetConstructions().GetOrder(0).Place(40, 50); },
        [](CProvince& p) { p.GetConstructions().AddOrder(std::make_unique<CConstructionOrder>()); },
        [](CProvince& p) { p.GetConstructions().Clear(); },
        [](CProvince& p) { p.tax = 8; },
        [](CProvince&) { GetProvince(16)->storm = 1; },
        [](CProvince& p) { p.tax = 9; },
        [](CProvince&) { GetProvince(14)->winter = 0; },
        [](CProvince& p) { p.natives = 301; },
        [](CProvince&) { GetProvince(14)->winter = 1; },
    };
    std::string before = written(false);
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i](province);
        const std::string text = written(false);
        EXPECT_EQ(text, written(true)) << i;
        // Nothing changed since the last write, so the kept text must come out identical.
        EXPECT_EQ(written(false), text) << i; // kept, unchanged
        for (bool toSink : {false, true})
            EXPECT_EQ(joined(toSink), "x = 1 \n\n" + text) << i;
        // With winter as its only state, province 14 must be in the text exactly while that flag
        // is up.
        if (GetProvince(14)->winter)
            EXPECT_NE(text.find("province = { \n    id = 14 "), std::string::npos) << i;
        // Entry 0 changes nothing, and entry 13 moves ferocity from 2.5 to 2.75, both written as
        // 2. The 13 is a position in the table, so an entry inserted before it means adjusting
        // this number.
        if (i == 0 || i == 13)
            EXPECT_EQ(text, before) << i;
        else
            EXPECT_NE(text, before) << i;
        before = text;
    }
}

TEST_F(ProvinceBlockTest, ProvinceIdsOutsideTheMapHaveNoRecord) {
    // Valid ids end at 1472, so 1473 is the first one past the map.
    EXPECT_EQ(GetProvince(1473), nullptr);
    EXPECT_EQ(GetProvince(-1), nullptr);
    ASSERT_NE(GetProvince(1472), nullptr);
    EXPECT_EQ(GetProvince(1472)->GetId(), ObjectId(kProvinceIdType, 1472));
    EXPECT_EQ(ResolveId({kProvinceIdType, 7}), GetProvince(7));

    // A scenario's province block with an id outside the map is reported
    // and passed over; nothing is written and the file goes on.
    const int32_t lastTax = Province(1472).tax;
    // One past the end, a negative id, and a number too large for 32 bits.
    for (const char* id : {"1473", "-1", "99999999999"}) {
        SCOPED_TRACE(id);
        boxes.texts.clear();
        EXPECT_EQ(LoadText(std::string("province = { id = ") + id +
                           " tax = 9 natives = 4 } province = { id = 14 tax = 6 }"),
                  FIELD_BLOCK_END);
        EXPECT_TRUE(boxes.Shown("illegal province id"));
        EXPECT_EQ(Province(1472).tax, lastTax);
        // Province 14 comes after the bad block, so its tax shows that the bad block was skipped
        // up to its own closing brace.
        EXPECT_EQ(Province(14).tax, 6);
        // Set back so that the next pass has to read the 6 again.
        Province(14).tax = 0;
    }

    OpenBlock("city = { location = 1473 level = 3 }");
    CCity city;
    ASSERT_EQ(city.Read(reader), FIELD_BLOCK_END);
    // A location outside the map becomes 0, and the block is still read to its end.
    EXPECT_EQ(city.GetLocation(), 0);
    EXPECT_FLOAT_EQ(city.GetPopulation(), 400.0f);
    EXPECT_TRUE(city.IsColony());
}

} // namespace
