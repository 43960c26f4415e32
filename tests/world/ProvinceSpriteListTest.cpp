// The province window's symbol layouts: names to kinds, help codes and tree
// numbers, the faults a layout file may hold, where the reader stops, the
// layouts kept per window key, and the layouts of the demo world.
#include "world/ProvinceSpriteList.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "tests/TestSupport.h"

namespace {

class ProvinceSpriteListTest : public ::testing::Test {
protected:
    // The keyword index must exist before any layout is read, since names such as port and bank
    // reach the reader as keywords and not as plain words.
    ProvinceSpriteListTest() { BuildKeywordIndex(); }
    // The lists outlive a test because they are kept per window key. Freeing them makes the next
    // test read the files of its own folder.
    ~ProvinceSpriteListTest() override { FreeProvinceSpriteLists(); }

    // The entries of the text read as a layout file.
    CProvinceSpriteList ReadText(const std::string& text) {
        dir.WriteFile("gfx/interface/piw/test.txt", text);
        CFieldReader reader;
        reader.Open("gfx\\interface\\piw\\test.txt", "r");
        CProvinceSpriteList list;
        EXPECT_EQ(list.Read(reader), 0);
        // The reader has stopped by now, so one step forward gives the first token it did not
        // consume. This shows whether a closing brace was taken.
        if (CTokenFile* file = reader.GetTokenFile()) {
            file->Next();
            after = file->Current().text;
        }
        return list;
    }

    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    std::string after; // the token after the reader stopped
};

TEST_F(ProvinceSpriteListTest, NamesGiveKindHelpCodeAndTreeNumber) {
    struct Case {
        const char* name;
        uint8_t kind;
        int32_t helpCode;
        int32_t tree;
        // Left out in the rows that are not houses, which then expect 0.
        int32_t house = 0;
    };
    // Tree numbers 1 to 15 are kept, and anything else after the name, or nothing at all, becomes
    // 1: tree0, tree16 and tree-3 all give 1. Even "trex" counts as a tree.
    const Case cases[] = {
        {"fort", kPiwFort, 22, 0},
        {"church", kPiwChurch, 63, 0},
        {"port", kPiwPort, 26, 0}, // a keyword of the format
        {"barracks", kPiwBarracks, 25, 0},
        {"bank", kPiwBank, 89, 0},         // a keyword
        {"BANK", kPiwBank, 89, 0},         // keywords match in any case
        {"merchant", kPiwMerchant, 91, 0}, // a keyword
        {"embassy", kPiwEmbassy, 90, 0},
        {"resource", kPiwResource, 24, 0},
        {"blockade", kPiwBlockade, -1, 0},
        {"siege", kPiwSiege, -1, 0}, // a keyword too, yet a symbol
        // Houses 2 to 4 share one kind and keep their own number.
        {"house1", kPiwHouse1, -1, 0, 1},
        {"house2", kPiwHouse, -1, 0, 2},
        {"house3", kPiwHouse, -1, 0, 3},
        {"house4", kPiwHouse, -1, 0, 4},
        {"trading", kPiwTrading, -1, 0},
        {"FortUtbyggd", kPiwFortExtension, -1, 0},
        {"native", kPiwNative, -1, 0},
        {"tree1", kPiwTree, -1, 1},
        {"tree15", kPiwTree, -1, 15},
        {"tree0", kPiwTree, -1, 1},
        {"tree16", kPiwTree, -1, 1},
        {"tree-3", kPiwTree, -1, 1},
        {"tree", kPiwTree, -1, 1},
        {"trex", kPiwTree, -1, 1},
    };
    for (const Case& c : cases) {
        const CProvinceSpriteList list = ReadText(std::string(c.name) + " = { x = 10 y = 20 }\n");
        ASSERT_EQ(list.GetCount(), 1u) << c.name;
        const ProvinceSpriteEntry& e = list.Entries()[0];
        EXPECT_EQ(e.kind, c.kind) << c.name;
        EXPECT_EQ(e.helpCode, c.helpCode) << c.name;
        EXPECT_EQ(e.treeNumber, c.tree) << c.name;
        EXPECT_EQ(e.houseNumber, c.house) << c.name;
        EXPECT_EQ(e.x, 14) << c.name; // x is stored plus 4
        EXPECT_EQ(e.y, 20) << c.name;
    }
    // Tree numbers out of range are corrected without a report.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ProvinceSpriteListTest, FaultyFieldsAreReportedOrPassedOverAndReadingGoesOn) {
    const CProvinceSpriteList list = ReadText("fort = 5\n"                      // no block
                                              "id = { x = 1 y = 2 fort = 3 }\n" // another keyword
                                              "wall = { x = 7 y = 8 }\n"        // no such symbol
                                              "church = { x = 1 y = 2 z = { x = 99 } }\n"
                                              "port = { y = 6 }\n");
    // Five fields give three entries: the fort without a block and the id are dropped, while the
    // unknown wall is kept.
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(boxes.Shown("No left Curly"));
    EXPECT_TRUE(boxes.Shown("unknown sprite"));
    EXPECT_EQ(boxes.texts.size(), 2u) << "the keyword's field passes silently";

    const ProvinceSpriteEntry& unknown = list.Entries()[0];
    // An unknown name falls back to the tree kind but with number 0, which sets it apart from real
    // trees, whose numbers start at 1.
    EXPECT_EQ(unknown.kind, kPiwTree);
    EXPECT_EQ(unknown.helpCode, -1);
    EXPECT_EQ(unknown.treeNumber, 0);
    EXPECT_EQ(unknown.x, 11);
    EXPECT_EQ(unknown.y, 8);

    const ProvinceSpriteEntry& church = list.Entries()[1];
    EXPECT_EQ(church.kind, kPiwChurch);
    // The point's own x of 1 is stored as 5. Had the nested x of 99 been taken, this would be 103.
    EXPECT_EQ(church.x, 5) << "a nested block inside the point is passed over";
    EXPECT_EQ(list.Entries()[2].kind, kPiwPort);
    EXPECT_EQ(list.Entries()[2].x, 4) << "a missing x counts as 0";
    EXPECT_EQ(list.Entries()[2].y, 6);
}

TEST_F(ProvinceSpriteListTest, TheStoredXIsHeldToTheIntegerRange) {
    const CProvinceSpriteList list =
        ReadText("fort = { x = 2147483647 y = 1 }\nfort = { x = -2147483648 y = 1 }\n");
    ASSERT_EQ(list.GetCount(), 2u);
    // Adding 4 to 2147483647 would overflow a signed integer, so the sum is held at the maximum.
    // The low end needs no such care, because adding 4 only moves it up into the range.
    EXPECT_EQ(list.Entries()[0].x, INT_MAX);
    EXPECT_EQ(list.Entries()[1].x, INT_MIN + 4);
}

TEST_F(ProvinceSpriteListTest, ReadingStopsAtTheClosingBraceAndTakesIt) {
    const CProvinceSpriteList list =
        ReadText("fort = { x = 1 y = 2 }\n}\nchurch = { x = 3 y = 4 }\n");
    // The brace has no opening partner in this text: it ends the list, and the church after it is
    // left unread.
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(after, "church");

    // A file cut inside a point keeps what it read, without a report.
    const CProvinceSpriteList cut = ReadText("house1 = { x = 5 y = 6\nchurch = {");
    // The block of house1 is never closed, so "church = {" is read as something nested in it and
    // makes no entry. The x of 5 read before the cut is kept as 9.
    ASSERT_EQ(cut.GetCount(), 1u);
    EXPECT_EQ(cut.Entries()[0].x, 9);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ProvinceSpriteListTest, EachWindowKeyIsReadOnceAndShared) {
    dir.WriteFile("gfx/interface/piw/plains.txt", "fort = { x = 1 y = 2 }\n");
    CProvinceSpriteList* first = GetProvinceSpriteList("plains");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetCount(), 1u);

    // The file on disk now holds two entries, so a second read would show in the count.
    dir.WriteFile("gfx/interface/piw/plains.txt", "fort = { x = 1 y = 2 }\nbank = { }\n");
    EXPECT_EQ(GetProvinceSpriteList("plains"), first);
    // Keys match in any case, so both spellings share one list.
    EXPECT_EQ(GetProvinceSpriteList("PLAINS"), first);
    EXPECT_EQ(first->GetCount(), 1u) << "the file is read once";

    EXPECT_EQ(GetProvinceSpriteList(""), nullptr);
    CProvinceSpriteList* missing = GetProvinceSpriteList("nowhere");
    // A missing file still gives a list, only an empty one, so callers can walk its entries
    // without a special case.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetCount(), 0u);
    EXPECT_FALSE(boxes.texts.empty()) << "the missing file is reported";

    // Pointers handed out earlier, such as first and missing, must not be used after this call.
    FreeProvinceSpriteLists();
    CProvinceSpriteList* again = GetProvinceSpriteList("plains");
    // The empty block of bank counts as an entry too, which makes two.
    EXPECT_EQ(again->GetCount(), 2u) << "read anew after the lists were freed";
}

// Stands outside the fixture, so it builds the keyword index and frees the lists itself.
TEST(DemoProvinceLayouts, EveryWindowKeyParsesWithoutAReport) {
    BuildKeywordIndex();
    test::InFolder inDemo(test::DemoWorldDir());
    test::BoxRecorder boxes;
    for (const char* key : {"plains", "forest", "mountain", "desert", "marsh", "sea"}) {
        const CProvinceSpriteList* list = GetProvinceSpriteList(key);
        ASSERT_NE(list, nullptr) << key;
        bool hasBlockade = false;
        bool hasFort = false;
        for (const ProvinceSpriteEntry& e : list->Entries()) {
            hasBlockade |= e.kind == kPiwBlockade;
            hasFort |= e.kind == kPiwFort;
            // The lower bound for x is 4 because the stored value is the file's x plus 4, so a
            // symbol at 0 in the file just passes.
            EXPECT_TRUE(e.x >= 4 && e.x < 200 && e.y >= 0 && e.y < 256) << key;
        }
        EXPECT_TRUE(hasBlockade) << key;
        // The sea is the one key that must have no fort; the other five must have one.
        EXPECT_EQ(hasFort, std::string(key) != "sea") << key;
    }
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    FreeProvinceSpriteLists();
}

} // namespace
