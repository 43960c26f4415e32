/*
 * Checks how a CDate is read from a block of year, month and day fields and written back as one.
 * Texts start just after the opening brace, and several tests read one more field afterwards to
 * see where the reader was left. Complaints are collected in boxes.texts, so an empty list means
 * that the input was accepted silently. Days and months count from 0 in a CDate, which makes
 * october month 9.
 */
#include <string>

#include "data/DataTree.h"
#include "data/DateBlock.h"
#include "data/Keywords.h"
#include "data/TextOutput.h"
#include "tests/data/TextFormatFixture.h"

namespace {

class DateBlockTest : public test::TextFormatTest {
protected:
    // Reads the block (its "{" already taken) into the date.
    int32_t Read(const std::string& fields, CDate& date) {
        // Opens the text afresh on each call, but the date belongs to the caller and is not reset.
        // Messages from earlier reads also stay in boxes.texts until a test clears them.
        OpenText(fields);
        return date.Read(reader);
    }
};

TEST_F(DateBlockTest, ReadsFieldsInAnyOrderAndAnyCase) {
    CDate date;
    EXPECT_EQ(Read("year = 1492 month = october day = 11 } next = 1\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date, CDate(11, 9, 1492));
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    EXPECT_EQ(std::string(reader.key.text), "next");

    // The brace directly after 1820 checks that a number ends there without a blank.
    EXPECT_EQ(Read("DAY=0 Month=DECEMBER YEAR=1820}\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date, CDate(0, 11, 1820));
    // Relies on the month keywords standing together in calendar order in g_keywordTable, with a
    // keyword's index being its code less 10. Month 9 thus picks october.
    for (uint32_t month = 0; month < 12; ++month) {
        CDate d;
        EXPECT_EQ(
            Read(std::string("month = ") + g_keywordTable[KW_JANUARY - 10 + month].text + " }\n",
                 d),
            0);
        EXPECT_EQ(d.month, static_cast<int8_t>(month));
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DateBlockTest, MissingFieldsKeepTheirValuesAndRepeatedOnesOverwrite) {
    CDate date(5, 3, 1400);
    // The same date goes through all three reads, so each expectation builds on the one before:
    // the year changes first, then the day, and an empty block changes nothing.
    EXPECT_EQ(Read("year = 1500 }\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date, CDate(5, 3, 1500));
    EXPECT_EQ(Read("day = 1 day = 2 }\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date, CDate(2, 3, 1500));
    EXPECT_EQ(Read("}\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date, CDate(2, 3, 1500));
}

TEST_F(DateBlockTest, DayIsHeldWithinTheMonth) {
    // The number is cut to a signed byte first and then held between 0 and 29. So 128 becomes -128
    // and gives 0, 257 becomes 1 and stays, and 300 becomes 44 and gives 29. A fraction is dropped
    // before that.
    const std::pair<const char*, int> days[] = {
        {"0", 0},   {"29", 29}, {"30", 29}, {"45", 29}, {"127", 29}, {"128", 0},
        {"200", 0}, {"-3", 0},  {"256", 0}, {"257", 1}, {"300", 29}, {"7.9", 7},
    };
    for (const auto& [text, day] : days) {
        CDate date;
        EXPECT_EQ(Read(std::string("day = ") + text + " }\n", date), FIELD_BLOCK_END) << text;
        EXPECT_EQ(date.day, day) << text;
    }
    // A value that is no number leaves the day but still holds it in range.
    CDate date;
    date.day = 40;
    EXPECT_EQ(Read("day = soon }\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date.day, 29);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DateBlockTest, YearIsSixteenBitsAndIgnoresWords) {
    CDate date(0, 0, 1500);
    EXPECT_EQ(Read("year = soon }\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date.year, 1500);
    EXPECT_EQ(Read("year = -20 }\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date.year, -20);
    // The largest year that fits; the next test starts one above it.
    EXPECT_EQ(Read("year = 32767 }\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date.year, 32767);
    EXPECT_TRUE(boxes.texts.empty());
}

// A year the date cannot hold would wrap into another: the block (and with
// it the file) is refused, the line naming the field.
TEST_F(DateBlockTest, AYearBeyondSixteenBitsRefusesTheBlock) {
    // These values lie just outside the range on both sides and far beyond it. Cut to sixteen
    // bits, 70000 would turn into 4464, a believable but wrong year.
    for (const char* year : {"32768", "65535", "70000", "99999", "-32769"}) {
        SCOPED_TRACE(year);
        // Without this, a message left by the previous year could satisfy the check.
        boxes.texts.clear();
        CDate date(0, 0, 1500);
        EXPECT_EQ(Read(std::string("year = ") + year + " }\n", date), FIELD_ERROR);
        EXPECT_EQ(date.year, 1500);
        EXPECT_TRUE(BoxShown(std::string("(Date : Year out of range) 'year = ") + year));
    }
}

TEST_F(DateBlockTest, MonthMustBeAMonthKeyword) {
    // A number, a quoted month name, an unknown word and a keyword that is no month. The quoted
    // one fails because it arrives as a string, not as a keyword.
    const char* const bad[] = {"3", "\"march\"", "marchy", "year"};
    for (const char* value : bad) {
        boxes.texts.clear();
        CDate date(1, 6, 1500);
        EXPECT_EQ(Read(std::string("month = ") + value + " day = 9 }\n", date), FIELD_BLOCK_END)
            << value;
        // Month 6 is kept and the day after it is still read. A bad month is reported but does not
        // refuse the block, unlike a year out of range.
        EXPECT_EQ(date, CDate(9, 6, 1500)) << value;
        ASSERT_EQ(boxes.texts.size(), 1u) << value;
        EXPECT_TRUE(BoxShown("ERROR : (Unknown month) 'month = ")) << boxes.texts[0];
    }
}

TEST_F(DateBlockTest, UnknownKeyEndsTheBlockAfterThatField) {
    CDate date;
    EXPECT_EQ(Read("year = 1500\nhour = 5 day = 3 }\n", date), FIELD_ERROR);
    EXPECT_EQ(date.year, 1500);
    EXPECT_EQ(date.day, 0);
    EXPECT_TRUE(BoxShown("ERROR : (Date : Unexpected field) 'hour = 5' Line = 2 file = test.txt"));
    // The file stands after the field.
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    EXPECT_EQ(std::string(reader.key.text), "day");
}

TEST_F(DateBlockTest, FieldWithoutEqualsIsDroppedAndTheBlockReadOn) {
    CDate date;
    // A key without an equals sign takes the next token with it, so "year 1600" and "day 4" both
    // vanish and the month alone is set.
    EXPECT_EQ(Read("year 1600 month = may day 4 } after = 1\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date, CDate(0, 4, 0));
    // A stray word before the brace does not take the brace with it.
    EXPECT_EQ(Read("year = 1600 stray } after = 1\n", date), FIELD_BLOCK_END);
    EXPECT_EQ(date.year, 1600);
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    EXPECT_EQ(std::string(reader.key.text), "after");
}

TEST_F(DateBlockTest, EndOfFileInsideTheBlockKeepsWhatWasRead) {
    CDate date;
    // The 12 touches the end of the file and does not count as a complete field, so the day stays
    // 0.
    EXPECT_EQ(Read("year = 1500 month = june day = 12", date), FIELD_END_OF_FILE);
    EXPECT_EQ(date, CDate(0, 5, 1500));
    EXPECT_EQ(Read("year = 1510 month", date), FIELD_END_OF_FILE);
    EXPECT_EQ(date.year, 1510);
}

TEST_F(DateBlockTest, WritesYearMonthKeywordAndDayInOrder) {
    // Write returns a new tree that nobody holds, so the holder is what deletes it.
    CNodeRef<CDataBlock> block(CDate(0, 11, 1500).Write());
    ASSERT_EQ(block->GetChildCount(), 3u);
    const uint32_t keys[] = {KW_YEAR, KW_MONTH, KW_DAY};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(block->GetChild(i)->GetKeywordId(), keys[i]);
    EXPECT_EQ(block->GetChild(0)->GetValue()->GetInt(), 1500);
    EXPECT_EQ(block->GetChild(1)->GetValue()->GetKeywordId(), KW_DECEMBER);
    EXPECT_EQ(block->GetChild(2)->GetValue()->GetInt(), 0);

    reader.Open("date.txt", "w");
    ASSERT_EQ(block->Write(reader, 0), FIELD_WRITTEN);
    reader.Close();
    EXPECT_EQ(dir.ReadFile("date.txt"), "{ year = 1500 month = december day = 0 } ");
}

TEST_F(DateBlockTest, WrittenDatesReadBack) {
    // Covers both ends of the day and month ranges, a negative year and the largest one.
    const CDate dates[] = {CDate(0, 0, 0), CDate(29, 11, 1820), CDate(11, 9, 1492),
                           CDate(3, 4, -50), CDate(15, 6, 32767)};
    reader.Open("dates.txt", "w");
    Token token;
    for (const CDate& date : dates) {
        CNodeRef<CDataBlock> block(date.Write());
        // The date's own tree is just the braces and fields, so the key and the equals sign are
        // written by hand to let ReadField find each block.
        ASSERT_EQ(reader.WriteToken(token.Set(KW_DATE, "date")), FIELD_WRITTEN);
        ASSERT_EQ(reader.WriteToken(token.Set(TOKEN_EQUALS, "=")), FIELD_WRITTEN);
        ASSERT_EQ(block->Write(reader, 0), FIELD_WRITTEN);
    }
    reader.Close();
    reader.Open("dates.txt", "r");
    for (const CDate& date : dates) {
        ASSERT_EQ(reader.ReadField(), FIELD_READ);
        ASSERT_EQ(reader.value.code, TOKEN_OPEN_BRACE);
        // Starts from values that none of the dates use, so a field missing from the file would
        // show.
        CDate read(7, 7, 7);
        EXPECT_EQ(read.Read(reader), FIELD_BLOCK_END);
        EXPECT_EQ(read, date);
    }
    EXPECT_EQ(reader.ReadField(), FIELD_END_OF_FILE);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DateBlockTest, MonthOutsideTheYearIsWrittenAsJanuary) {
    // The month is set directly, past any check made on reading. December is 11, so 12 is the
    // first value beyond the year.
    for (int month : {-1, 12, 100}) {
        CDate date(5, 0, 1500);
        date.month = static_cast<int8_t>(month);
        CNodeRef<CDataBlock> block(date.Write());
        EXPECT_EQ(block->GetChild(1)->GetValue()->GetKeywordId(), KW_JANUARY) << month;
    }
}

} // namespace
