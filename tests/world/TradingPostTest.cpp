// Trading posts: the "tradingpost" block, the level's limits and the trade
// factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ScriptFile.h"
#include "tests/world/SaveBlockFixture.h"
#include "world/Province.h"
#include "world/TradingPost.h"

namespace {

// Reads posts from block text and gives province 12 a known symbol point for the length of each
// test.
class TradingPostTest : public test::SaveBlockTest {
protected:
    void SetUp() override {
        SaveBlockTest::SetUp();
        GetProvince(12)->symbolPosition = {300, 140};
    }
    void TearDown() override {
        // The province table outlives the test, so the point is put back to zero for whatever runs
        // next.
        GetProvince(12)->symbolPosition = {};
        reader.Close();
        SaveBlockTest::TearDown();
    }

    // Reads "tradingpost = { ... }" into the post.
    int32_t ReadPost(CTradingPost& post, const std::string& text) {
        // Closing first lets one test read several blocks in turn through the same reader.
        reader.Close();
        OpenBlock(text);
        return post.Read(reader);
    }
};

TEST_F(TradingPostTest, TheBlockIsReadWithTheLevelHeldToItsLimits) {
    struct Case {
        const char* text;
        float level;
        int32_t location;
        const char* name;
    };
    // The level is held to 0 to 6: 2.7 stays, 7.5 becomes 6 and -3 becomes 0. Fields that are
    // absent or passed over leave an empty name, level 0 and location 0.
    const Case cases[] = {
        {"tradingpost = { name = \"Puerto\" level = 2.7 location = 12 }", 2.7f, 12, "Puerto"},
        {"tradingpost = { level = 7.5 location = 12 }", 6.0f, 12, ""},
        {"tradingpost = { level = -3 }", 0.0f, 0, ""},
        // A name that is no string is passed over; so is a province that is
        // none.
        {"tradingpost = { name = 17 location = 1473 }", 0.0f, 0, ""},
    };
    for (const Case& c : cases) {
        // A new post for each case, so that no value from the case before can stand in for a
        // missing field.
        CTradingPost post;
        EXPECT_EQ(ReadPost(post, c.text), FIELD_BLOCK_END) << c.text;
        EXPECT_FLOAT_EQ(post.level, c.level) << c.text;
        EXPECT_EQ(post.GetLocation(), c.location) << c.text;
        EXPECT_EQ(post.GetName(), std::string_view(c.name)) << c.text;
    }
    // Neither the limits nor the two passed-over values put up a message box.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TradingPostTest, TheSymbolStandsAtTheProvincesSymbolPoint) {
    CTradingPost post;
    ASSERT_EQ(ReadPost(post, "tradingpost = { location = 12 }"), FIELD_BLOCK_END);
    // The point is the one SetUp gave province 12, so reading the location is enough to place the
    // symbol.
    EXPECT_EQ(post.GetSymbol().GetPosition().x, 300);
    EXPECT_EQ(post.GetSymbol().GetPosition().y, 140);
    EXPECT_EQ(post.GetSymbol().GetKey().kind, 5);
}

// After an unexpected key the rest of the block is passed over, so that its
// fields are not read as the owner's.
TEST_F(TradingPostTest, AnUnexpectedKeyIsReportedAndTheRestPassedOver) {
    CTradingPost post;
    EXPECT_EQ(ReadPost(post, "tradingpost = { level = 2 owner = { a = 1 } location = 12 } "
                             "treasury = 5 }"),
              FIELD_ERROR);
    EXPECT_TRUE(BoxShown("TradingPost : Unexpected field"));
    // The level came before the unexpected key and is kept; the location came after it and stays
    // 0.
    EXPECT_FLOAT_EQ(post.level, 2.0f);
    EXPECT_EQ(post.GetLocation(), 0);
    // The next field must be treasury. Had the skipping stopped at the brace that closes owner,
    // location would turn up here instead.
    ASSERT_EQ(reader.ReadField(), FIELD_READ);
    EXPECT_EQ(reader.key.code, KW_TREASURY);
}

TEST_F(TradingPostTest, TheBlockIsWrittenWithTheWholeLevelAndRoundTrips) {
    CTradingPost post;
    ASSERT_EQ(ReadPost(post, "tradingpost = { name = \"Puerto\" level = 2.7 location = 12 }"),
              FIELD_BLOCK_END);
    const std::string first = Print(KW_TRADINGPOST, post.Write());
    // Writing cuts the fraction off: 2.7 is written as 2, not rounded to 3.
    EXPECT_EQ(Flat(first), "tradingpost = { name = \"Puerto\" level = 2 location = 12 } ");

    CTradingPost again;
    ASSERT_EQ(ReadPost(again, first), FIELD_BLOCK_END);
    EXPECT_FLOAT_EQ(again.level, 2.0f);
    // The fraction is lost in the first writing only; from the whole level 2 the second gives the
    // same text again.
    EXPECT_EQ(Print(KW_TRADINGPOST, again.Write()), first);
}

TEST_F(TradingPostTest, TradeFactorGrowsWithTheLevel) {
    // The factors fit 0.4 plus a tenth of the level: 2.5 gives 0.4 + 0.25 = 0.65, and the highest
    // level, 6, gives 1.
    const std::pair<float, float> cases[] = {{0.0f, 0.4f}, {2.5f, 0.65f}, {6.0f, 1.0f}};
    for (const auto& [level, factor] : cases) {
        CTradingPost post;
        post.level = level;
        EXPECT_FLOAT_EQ(post.GetTradeFactor(), factor) << level;
    }
}

TEST_F(TradingPostTest, DumpPrintsNameLevelAndLocation) {
    std::vector<std::string> lines;
    // The recorder appends to the local lines by reference, so the former print function is kept
    // here and put back after the dump.
    const ConsolePrintFunction before =
        SetConsolePrintFunction([&lines](const std::string& text) { lines.push_back(text); });
    CTradingPost post;
    ASSERT_EQ(ReadPost(post, "tradingpost = { name = \"Puerto\" level = 3.9 location = 12 }"),
              FIELD_BLOCK_END);
    post.Dump();
    SetConsolePrintFunction(before);
    // The level is cut to a whole number here too: 3.9 prints as 3.
    EXPECT_EQ(lines, (std::vector<std::string>{"%BLUE TradePost %WHITE Puerto\n",
                                               "Level %GREEN 3\n", "Location %GREEN 12\n"}));
}

} // namespace
