/*
 * Checks the bytes the text writer puts out, from filling a Token with a value to reading the
 * finished file back. The first fixture fills tokens by hand, passes them through WriteToken and
 * compares the closed file with the expected text. The second runs the direct writers beside that
 * token route and demands equal bytes and equal message boxes, then sends one large output to
 * memory, a file and a sink. Both rely on the fixture's list of shown boxes, so a test that
 * expects a report looks there after the call.
 */
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/TextOutput.h"
#include "tests/data/TextFormatFixture.h"

namespace {

using test::Tok;

// The fillers answer a reference to the token they fill, here a temporary, so these helpers return
// by value to copy it out before it dies.
Token Int(int32_t value) {
    return Token().SetInt(value);
}
Token Float(float value) {
    return Token().SetFloat(value);
}
Token Bool(uint32_t value) {
    return Token().SetBool(value);
}
Token String(const char* text) {
    return Token().SetString(text);
}

// The tests share the fixture's one reader, so the order is OpenOut, then the writes, then Written
// once at the end, since that leaves the reader closed.
class TextOutputTest : public test::TextFormatTest {
protected:
    // Opens "out.txt" for writing.
    void OpenOut() {
        reader.Open("out.txt", "w");
        ASSERT_TRUE(reader.IsOpen());
    }
    // Closes the writer and answers the bytes written.
    std::string Written() {
        // The close has to come before the read: bytes still in the write buffer are not yet in
        // the file.
        reader.Close();
        return dir.ReadFile("out.txt");
    }
    // Takes the text from the token file's own table, so the token carries the spelling the writer
    // knows for that id.
    Token Keyword(uint32_t id) {
        Token token;
        token.Set(id, reader.GetTokenFile()->TokenText(id));
        return token;
    }
    // Same as Keyword; the second name marks punctuation and layout codes in the token lists
    // below.
    Token Code(uint32_t code) { return Keyword(code); }
};

TEST_F(TextOutputTest, Formatters) {
    // Floats print with six decimals, so 1e-7 becomes "0.000000". A bool is judged by its low
    // byte: 255 is 0xFF and gives "yes", while 256 is 0x100, whose low byte is 0, and gives "no".
    // A null text becomes an empty one.
    const std::vector<std::pair<Token, Tok>> cases = {
        {Int(12), {TOKEN_NUMBER, "12"}},
        {Int(-2147483647 - 1), {TOKEN_NUMBER, "-2147483648"}},
        {Float(0.5f), {TOKEN_FLOAT, "0.500000"}},
        {Float(-1.25f), {TOKEN_FLOAT, "-1.250000"}},
        {Float(3.0f), {TOKEN_FLOAT, "3.000000"}},
        {Float(0.1f), {TOKEN_FLOAT, "0.100000"}},
        {Float(1e-7f), {TOKEN_FLOAT, "0.000000"}},
        {Float(16777216.0f), {TOKEN_FLOAT, "16777216.000000"}},
        {Bool(1), {TOKEN_YESNO, "yes"}},
        {Bool(255), {TOKEN_YESNO, "yes"}},
        {Bool(256), {TOKEN_YESNO, "no"}},
        {Bool(0), {TOKEN_YESNO, "no"}},
        {String("Paris"), {TOKEN_STRING, "Paris"}},
        {String(""), {TOKEN_STRING, ""}},
        // The format has no escape: a quote would end the string when read.
        {String("the \"Great\""), {TOKEN_STRING, "the 'Great'"}},
        {Token().Set(KW_COUNTRY, "country"), {KW_COUNTRY, "country"}},
        {Token().Set(TOKEN_EQUALS, nullptr), {TOKEN_EQUALS, ""}},
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ((Tok{token.code, token.text}), expected);
    // None of these values is long enough to be cut, so no report may appear.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TextOutputTest, OverlongTextsAreCutAndReported) {
    Token t;
    std::string text(3000, 'x');
    t.SetString(text.c_str());
    EXPECT_EQ(std::string(t.text), std::string(Token::MAX_TEXT_LENGTH, 'x'));
    t.Set(TOKEN_STRING, text.c_str());
    EXPECT_EQ(std::string(t.text).size(), Token::MAX_TEXT_LENGTH);
    // One box for each cut: the first from SetString, the second from Set.
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(BoxShown("Token text longer than 1023 characters"));
}

TEST_F(TextOutputTest, TokenTexts) {
    // The test writes no file of this name; the fixed texts must be there regardless of what the
    // token file was opened on.
    CTokenFile file("absent.txt", "r");
    const std::pair<uint32_t, const char*> texts[] = {
        {TOKEN_EQUALS, "="},
        {TOKEN_QUOTE, "\""},
        {TOKEN_OPEN_BRACE, "{"},
        {TOKEN_CLOSE_BRACE, "}"},
        {TOKEN_OPEN_PAREN, "("},
        {TOKEN_CLOSE_PAREN, ")"},
        {TOKEN_COMMA, ","},
        {TOKEN_COMMENT, "#"},
        {TOKEN_NEWLINE, "\n"},
        {TOKEN_INDENT, "    "},
        {TOKEN_BLANK, " "},
        {KW_MIL, "MIL"},
        {KW_SEPERATETO, "seperateto"},
        {KW_ID, "id"},
    };
    for (const auto& [code, text] : texts) {
        // Stops the test at a null before the comparison, and names the code that lacks its text.
        ASSERT_NE(file.TokenText(code), nullptr) << code;
        EXPECT_STREQ(file.TokenText(code), text);
    }
    // Codes with no fixed spelling, such as numbers and strings, answer null, and so must values
    // as large as 0xFFFFFFFF.
    for (uint32_t code : {TOKEN_NONE, TOKEN_NO_TOKEN, TOKEN_NUMBER, TOKEN_FLOAT, TOKEN_YESNO,
                          TOKEN_STRING, TOKEN_EOF, 474u, 0xFFFFFFFFu})
        EXPECT_EQ(file.TokenText(code), nullptr) << code;
}

TEST_F(TextOutputTest, BlankFollowsEveryTokenButQuotesStringsAndLayout) {
    for (uint32_t code = 0; code <= TOKEN_EOF; ++code) {
        // A blank after an opening quote or after the text would become part of the quoted string.
        // An unquoted string therefore needs its own TOKEN_BLANK, or it would run into the next
        // word.
        bool noBlank = code == TOKEN_QUOTE || code == TOKEN_STRING || code == TOKEN_NEWLINE ||
                       code == TOKEN_INDENT || code == TOKEN_BLANK;
        EXPECT_EQ(TokenTakesBlank(code), !noBlank) << code;
    }
}

TEST_F(TextOutputTest, TokensGiveTheExactBytes) {
    OpenOut();
    // String("ENG") brings no blank, so Code(TOKEN_BLANK) supplies the one before the line feed.
    // The quoted name needs it only after the closing quote. Elsewhere the blank comes with the
    // token itself, as in "{ " before the line feed.
    const Token tokens[] = {
        Keyword(KW_COUNTRY),
        Code(TOKEN_EQUALS),
        Code(TOKEN_OPEN_BRACE),
        Code(TOKEN_NEWLINE),
        Code(TOKEN_INDENT),
        Keyword(KW_TAG),
        Code(TOKEN_EQUALS),
        String("ENG"),
        Code(TOKEN_BLANK),
        Code(TOKEN_NEWLINE),
        Code(TOKEN_INDENT),
        Keyword(KW_NAME),
        Code(TOKEN_EQUALS),
        Code(TOKEN_QUOTE),
        String("Old #1; x"),
        Code(TOKEN_QUOTE),
        Code(TOKEN_BLANK),
        Keyword(KW_INFLATION),
        Code(TOKEN_EQUALS),
        Float(0.5f),
        Keyword(KW_MAJOR),
        Code(TOKEN_EQUALS),
        Bool(1),
        Keyword(KW_VALUES),
        Code(TOKEN_EQUALS),
        Code(TOKEN_OPEN_BRACE),
        Int(1),
        Code(TOKEN_COMMA),
        Int(-2),
        Code(TOKEN_CLOSE_BRACE),
        Code(TOKEN_COMMENT),
        Code(TOKEN_OPEN_PAREN),
        Code(TOKEN_CLOSE_PAREN),
        Code(TOKEN_NEWLINE),
        Code(TOKEN_CLOSE_BRACE),
    };
    for (const Token& token : tokens)
        ASSERT_EQ(reader.WriteToken(token), FIELD_WRITTEN);
    EXPECT_EQ(
        Written(),
        "country = { \n"
        "    tag = ENG \n"
        "    name = \"Old #1; x\" inflation = 0.500000 major = yes values = { 1 , -2 } # ( ) \n"
        "} ");
}

TEST_F(TextOutputTest, WrittenTokensReadBack) {
    OpenOut();
    // 23 tokens go out and 19 come back: the two quotes merge into the string they enclose, and
    // the blank and the line feed only separate words.
    const Token tokens[] = {
        Keyword(KW_DATE),       Code(TOKEN_EQUALS),
        Code(TOKEN_OPEN_BRACE), Keyword(KW_YEAR),
        Code(TOKEN_EQUALS),     Int(1492),
        Keyword(KW_MONTH),      Code(TOKEN_EQUALS),
        Keyword(KW_OCTOBER),    Code(TOKEN_CLOSE_BRACE),
        Keyword(KW_NAME),       Code(TOKEN_EQUALS),
        Code(TOKEN_QUOTE),      String("a = {b} # c"),
        Code(TOKEN_QUOTE),      Code(TOKEN_BLANK),
        Keyword(KW_TAX),        Code(TOKEN_EQUALS),
        Float(-1.25f),          Keyword(KW_MAJOR),
        Code(TOKEN_EQUALS),     Bool(0),
        Code(TOKEN_NEWLINE),
    };
    for (const Token& token : tokens)
        ASSERT_EQ(reader.WriteToken(token), FIELD_WRITTEN);
    reader.Close();
    // Decimals read back as numbers, yes/no as keywords.
    reader.Open("out.txt", "r");
    std::vector<Tok> read;
    // Next answers 1 for each token and 0 at the end of the file, which ends the loop.
    while (File().Next() == 1)
        read.push_back({File().Current().code, File().Current().text});
    EXPECT_EQ(read, (std::vector<Tok>{{KW_DATE, "date"},
                                      {TOKEN_EQUALS, "="},
                                      {TOKEN_OPEN_BRACE, "{"},
                                      {KW_YEAR, "year"},
                                      {TOKEN_EQUALS, "="},
                                      {TOKEN_NUMBER, "1492"},
                                      {KW_MONTH, "month"},
                                      {TOKEN_EQUALS, "="},
                                      {KW_OCTOBER, "october"},
                                      {TOKEN_CLOSE_BRACE, "}"},
                                      {KW_NAME, "name"},
                                      {TOKEN_EQUALS, "="},
                                      {TOKEN_STRING, "a = {b} # c"},
                                      {KW_TAX, "tax"},
                                      {TOKEN_EQUALS, "="},
                                      {TOKEN_NUMBER, "-1.250000"},
                                      {KW_MAJOR, "major"},
                                      {TOKEN_EQUALS, "="},
                                      {KW_NO, "no"}}));
}

TEST_F(TextOutputTest, RepeatedTokens) {
    OpenOut();
    // An indent is four spaces with no blank after it, so four of them give 16 spaces. A count of
    // 0 succeeds and adds nothing, and each closing brace brings its own blank.
    EXPECT_EQ(reader.WriteTokenRepeated(Code(TOKEN_INDENT), 4), FIELD_WRITTEN);
    EXPECT_EQ(reader.WriteTokenRepeated(Code(TOKEN_CLOSE_BRACE), 0), FIELD_WRITTEN);
    EXPECT_EQ(reader.WriteTokenRepeated(Code(TOKEN_CLOSE_BRACE), 2), FIELD_WRITTEN);
    EXPECT_EQ(Written(), std::string(16, ' ') + "} } ");
}

TEST_F(TextOutputTest, WritesWithoutAnOpenFileFail) {
    Token t;
    Int(5);
    // Never opened.
    EXPECT_EQ(reader.WriteToken(t), FIELD_ERROR);
    EXPECT_EQ(reader.WriteTokenRepeated(t, 3), FIELD_ERROR);
    // With a count of 0 no write is tried, so the missing file is not noticed and the answer is
    // success.
    EXPECT_EQ(reader.WriteTokenRepeated(t, 0), FIELD_WRITTEN);
    // A file that could not be made.
    reader.Open("no such folder\\out.txt", "w");
    EXPECT_TRUE(BoxShown("Couldn't open file:no such folder\\out.txt"));
    EXPECT_EQ(reader.WriteToken(t), FIELD_ERROR);
    EXPECT_EQ(reader.WriteTokenRepeated(t, 0), FIELD_WRITTEN);
    // Closed again.
    reader.Open("out.txt", "w");
    reader.Close();
    EXPECT_EQ(reader.WriteToken(t), FIELD_ERROR);
}

TEST_F(TextOutputTest, FailedWriteAnswersMinusTwo) {
    // On Linux this device opens normally but refuses every write for lack of space; systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    reader.Open("/dev/full", "w");
    ASSERT_TRUE(reader.IsOpen());
    Token t;
    t.SetString(std::string(1000, 'x').c_str());
    // Three megabytes: the file's buffer (1 MiB) fills and its write to
    // the full device fails.
    EXPECT_EQ(reader.WriteTokenRepeated(t, 3000), FIELD_ERROR);
}

} // namespace

namespace {

// The direct writers give the bytes WriteToken gives for the token the
// matching filler makes, cuts and reports included: every code, and values
// at the edges of each formatter.
class DirectWriterTest : public test::TextFormatTest {
protected:
    // What the two writers print into memory, and the boxes each showed.
    template <class Direct, class ByToken> void Compare(Direct direct, ByToken byToken) {
        // Both strings are declared before the reader that writes into them, so they outlive it.
        std::string viaToken;
        std::string viaDirect;
        CFieldReader out;
        out.OpenMemory(viaToken);
        Token token;
        ASSERT_EQ(out.WriteToken(byToken(token, *out.GetTokenFile())), FIELD_WRITTEN);
        // The token route's boxes are set aside and the list emptied before the direct writer
        // runs; otherwise its reports would mix with the first ones.
        const std::vector<std::string> tokenBoxes = boxes.texts;
        boxes.texts.clear();
        out.OpenMemory(viaDirect);
        ASSERT_EQ(direct(out), FIELD_WRITTEN);
        // The direct output is compared without a flush or close, so a memory target must show its
        // bytes at once.
        EXPECT_EQ(viaDirect, viaToken);
        EXPECT_EQ(boxes.texts, tokenBoxes);
        // Leaves the list empty for the next comparison, which expects to start from none.
        boxes.texts.clear();
    }
};

TEST_F(DirectWriterTest, GiveTheBytesOfTheFilledToken) {
    for (uint32_t code = 0; code <= TOKEN_EOF; ++code) {
        SCOPED_TRACE(code);
        Compare([code](CFieldReader& out) { return out.WriteCode(code); },
                [code](Token& t, CTokenFile& file) -> Token& {
                    // For a code with no fixed text this passes null, which makes an empty text;
                    // WriteCode has to match that case too.
                    return t.Set(code, file.TokenText(code));
                });
    }
    // INT32_MIN is the edge that matters most: its magnitude, 2147483648, does not fit in an
    // int32_t, so it cannot simply be negated and printed.
    for (int32_t value : {0, 1, -1, 1492, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        Compare([value](CFieldReader& out) { return out.WriteInt(value); },
                [value](Token& t, CTokenFile&) -> Token& { return t.SetInt(value); });
    }
    // FLT_MAX has 39 digits before the point, so with sign, point and six decimals the text
    // reaches 47 characters. Infinity and NaN have no digits at all. NaN can be tested here
    // because texts are compared, not values.
    for (float value :
         {0.0f, -0.0f, 0.5f, -2.25f, 1e-7f, 123456.789f, FLT_MAX, -FLT_MAX,
          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        Compare([value](CFieldReader& out) { return out.WriteFloat(value); },
                [value](Token& t, CTokenFile&) -> Token& { return t.SetFloat(value); });
    }
    // 0x100 has a low byte of 0 and 0x1FF one of 0xFF, so the higher bits must not sway either
    // writer.
    for (uint32_t value : {0u, 1u, 0x100u, 0x1FFu}) {
        SCOPED_TRACE(value);
        Compare([value](CFieldReader& out) { return out.WriteBool(value); },
                [value](Token& t, CTokenFile&) -> Token& { return t.SetBool(value); });
    }
    // Exactly fills a token, while tooLong runs three characters over, with a quote as the first
    // one past the limit, where cutting and quote replacement meet.
    const std::string longest(Token::MAX_TEXT_LENGTH, 'a');
    const std::string tooLong = longest + "\"bc";
    for (const char* text : {static_cast<const char*>(nullptr), "", "ENG", "Old \"#1\"; x",
                             longest.c_str(), tooLong.c_str()}) {
        // A std::string cannot be built from null, hence the test before the trace text is made.
        SCOPED_TRACE(text ? std::string(text).substr(0, 20) : "null");
        Compare([text](CFieldReader& out) { return out.WriteString(text); },
                [text](Token& t, CTokenFile&) -> Token& { return t.SetString(text); });
    }
}

TEST_F(DirectWriterTest, FailLikeWriteTokenWithoutAFile) {
    CFieldReader out;
    EXPECT_EQ(out.WriteCode(KW_TAG), FIELD_ERROR);
    EXPECT_EQ(out.WriteInt(1), FIELD_ERROR);
    EXPECT_EQ(out.WriteFloat(1.0f), FIELD_ERROR);
    EXPECT_EQ(out.WriteBool(1), FIELD_ERROR);
    EXPECT_EQ(out.WriteString("x"), FIELD_ERROR);
}

// A file far larger than the write buffer, closed without a flush, holds
// every byte in order.
TEST_F(DirectWriterTest, ClosingALargeFileKeepsEveryByte) {
    std::string expected;
    // One sequence for every target, so their outputs can be compared directly. Each round gives
    // "id = N ", and every seventh adds a line feed: 657,462 bytes in all.
    auto write = [](CFieldReader& out) {
        for (int32_t i = 0; i < 60000; ++i) {
            out.WriteCode(KW_ID);
            out.WriteCode(TOKEN_EQUALS);
            out.WriteInt(i);
            if (i % 7 == 0)
                out.WriteCode(TOKEN_NEWLINE);
        }
    };
    CFieldReader memory;
    memory.OpenMemory(expected);
    write(memory);
    CFieldReader file;
    file.Open("large.txt", "w");
    write(file);
    file.Close();
    const std::string written = dir.ReadFile("large.txt");
    EXPECT_GT(written.size(), 4u * 64 * 1024);
    EXPECT_EQ(written.size(), expected.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long texts on a mismatch.
    EXPECT_TRUE(written == expected);

    // A sink gets the same bytes, whole buffers at a time, once flushed or
    // closed; a write larger than the buffer goes to it in one piece.
    struct Collector : CWriteSink {
        // A string_view owns no bytes, so the collector appends a copy; the count of calls shows
        // how the output was divided.
        void Take(std::string_view bytes) override {
            text.append(bytes);
            ++calls;
        }
        std::string text;
        int calls = 0;
    };
    Collector sink;
    CFieldReader out;
    out.OpenSink(sink);
    write(out);
    // The tail is still in the buffer at this point; the flush below hands it over.
    EXPECT_LT(sink.text.size(), expected.size());
    EXPECT_TRUE(out.GetTokenFile()->Flush());
    EXPECT_TRUE(sink.text == expected);
    // For 657,462 bytes the integer divisions give 10 and 20, so the pieces must average roughly
    // 32 to 64 KiB rather than arrive token by token.
    EXPECT_GE(sink.calls, static_cast<int>(expected.size() / (64 * 1024)));
    EXPECT_LE(sink.calls, static_cast<int>(expected.size() / (32 * 1024)));
    const std::string big(100 * 1024, 'x');
    EXPECT_EQ(out.WriteString(big.substr(0, Token::MAX_TEXT_LENGTH).c_str()), FIELD_WRITTEN);
    EXPECT_TRUE(out.GetTokenFile()->Write(big));
    // A piece of some kilobytes goes at once too, after what was buffered.
    const int callsBefore = sink.calls;
    const std::string piece(5000, 'y');
    EXPECT_EQ(out.WriteInt(17), FIELD_WRITTEN);
    EXPECT_TRUE(out.GetTokenFile()->Write(piece));
    EXPECT_EQ(out.WriteInt(18), FIELD_WRITTEN);
    // "17 " is pushed out first to keep the order, then the 5000 bytes go as a piece of their own.
    // "18 " stays buffered until Close, so it adds no call yet.
    EXPECT_EQ(sink.calls, callsBefore + 2);
    out.Close();
    // The 6 stands for "17 " and "18 ", three bytes each with their blanks; the string and the raw
    // pieces bring none.
    EXPECT_EQ(sink.text.size(),
              expected.size() + Token::MAX_TEXT_LENGTH + big.size() + piece.size() + 6);
    EXPECT_EQ(sink.text.substr(sink.text.size() - piece.size() - 6), "17 " + piece + "18 ");
}

} // namespace
