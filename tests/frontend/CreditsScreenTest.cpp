// The credits: the file's lines by kind (fonts, keys, comments, the end,
// long lines and line ends of every form), the store made from the demo
// world's file, the lines entering at the bottom and rising a pixel a tick
// and starting again after a blank line, a click or a key back to the main
// menu on the front end's mode, a missing file, and the credits as a
// picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "frontend/FrontEnd.h"
#include "frontend/screens/CreditsScreen.h"
#include "frontend/screens/FrontEndShadows.h"
#include "tests/Picture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

namespace {

const std::string kWhite = "\xA7W";

struct Expected {
    CreditsEntry::Kind kind;
    int32_t font;
    std::string text;
};

void ExpectEntries(const std::string& file, const std::vector<Expected>& expected) {
    const std::vector<CreditsEntry> entries = ReadCreditsEntries(file);
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].kind, expected[i].kind);
        EXPECT_EQ(entries[i].font, expected[i].font);
        EXPECT_EQ(entries[i].text, expected[i].text);
    }
}

constexpr auto kText = CreditsEntry::kText;
constexpr auto kKey = CreditsEntry::kKey;

TEST(CreditsFileTest, EachKindOfLine) {
    const struct {
        const char* what;
        std::string file;
        std::vector<Expected> entries;
    } cases[] = {
        {"plain text keeps its line end", "Ada Quill\r\n", {{kText, 2, "Ada Quill\r\n"}}},
        {"a font digit", "#3Title\r\n", {{kText, 3, "Title\r\n"}}},
        {"every digit 0 to 8", "#0a\r\n#8b\r\n", {{kText, 0, "a\r\n"}, {kText, 8, "b\r\n"}}},
        {"the font holds for its line only",
         "#6A\r\nB\r\n",
         {{kText, 6, "A\r\n"}, {kText, 2, "B\r\n"}}},
        {"a key", "@CREDITS_ART\r\n", {{kKey, 2, "CREDITS_ART"}}},
        {"a key in a font", "#7@CREDITS_ART\r\n", {{kKey, 7, "CREDITS_ART"}}},
        // The key loses only its line break, whatever its form.
        {"a key on the last line without a line end", "@CREDITS_ART", {{kKey, 2, "CREDITS_ART"}}},
        {"a key with a line feed alone",
         "@CREDITS_ART\nX\n",
         {{kKey, 2, "CREDITS_ART"}, {kText, 2, "X\n"}}},
        {"an empty key", "@\r\n", {{kKey, 2, ""}}},
        // Only nine fonts: any other "#" line is text as it stands.
        {"a digit past the fonts", "#9Nine\r\n", {{kText, 2, "#9Nine\r\n"}}},
        {"a letter after #", "#xy\r\n", {{kText, 2, "#xy\r\n"}}},
        {"# alone", "#", {{kText, 2, "#"}}},
        {"comments add nothing", "- a note\r\n#4- another\r\nB\r\n", {{kText, 2, "B\r\n"}}},
        {"a spacer stays", "!\r\n", {{kText, 2, "!\r\n"}}},
        {"nothing after -END", "A\r\n-END\r\nB\r\n", {{kText, 2, "A\r\n"}}},
        {"-END behind a font is a comment", "#3-END\r\nB\r\n", {{kText, 2, "B\r\n"}}},
        {"no -END: to the end of the file", "A\r\nB", {{kText, 2, "A\r\n"}, {kText, 2, "B"}}},
        {"empty file", "", {}},
        {"an empty line is a line", "\r\n", {{kText, 2, "\r\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectEntries(c.file, c.entries);
    }
}

TEST(CreditsFileTest, ALongLineIsReadInPiecesWithNothingLost) {
    const std::string line(400, 'w');
    const std::vector<CreditsEntry> entries = ReadCreditsEntries(line + "\r\n#3T\r\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, line.substr(0, kCreditsLineLength));
    EXPECT_EQ(entries[1].text, line.substr(kCreditsLineLength) + "\r\n");
    EXPECT_EQ(entries[2].text, "T\r\n");
    EXPECT_EQ(entries[2].font, 3);
}

TEST(CreditsFileTest, FontFilesByDigit) {
    const char* const expected[] = {"arial8",         "arial10",        "garamond14",
                                    "garamond14bold", "garamond14",     "garamond14bold",
                                    "garamond18bold", "garamond20bold", "garamond24bold"};
    for (int32_t digit = 0; digit < kCreditsFontCount; ++digit)
        EXPECT_EQ(CreditsFontFile(digit), "gfx\\fonts\\" + std::string(expected[digit]) + ".bmp");
    EXPECT_STREQ(CreditsFontFile(9), "gfx\\fonts\\garamond14.bmp");
    EXPECT_STREQ(CreditsFontFile(-1), "gfx\\fonts\\garamond14.bmp");
}

// The demo world's credits: every name stands in a font a player reads at
// a glance (the two small sans fonts are for fine print only).
TEST(CreditsFileTest, TheDemoCreditsShowEveryNameInAReadableFont) {
    std::ifstream in(test::DemoWorldDir() / "db" / "credits.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    int32_t names = 0;
    for (const CreditsEntry& entry : ReadCreditsEntries(text.str())) {
        if (entry.kind != CreditsEntry::kText || entry.text.size() < 4)
            continue; // keys, spacers and blank lines
        ++names;
        EXPECT_GE(entry.font, 2) << entry.text;
    }
    EXPECT_GE(names, 8);
}

class CreditsScreenTest : public ::testing::Test {
protected:
    ~CreditsScreenTest() override {
        g_frontEnd = nullptr;
        g_inFrontEnd = 0;
        // The shadows the screens loaded draw onto this harness's screen.
        FreeFrontEndShadows();
    }
    static const CTextLabel& Label(const CTextItem* item) {
        const auto* label = dynamic_cast<const CTextLabel*>(item);
        EXPECT_NE(label, nullptr);
        return *label;
    }
    // A game folder of its own with the pictures the credits and the mode
    // changes around them read, and the file.
    static void WriteFolder(const test::TempDir& folder, const char* credits) {
        for (const char* file :
             {"frontend/credits/back.bmp", "frontend/credits/bar.bmp",
              "frontend/btn_frontend_shadow.bmp", "frontend/btn_frontend_big_shadow.bmp",
              "frontend/box_doublesize_shadow.bmp", "frontend/box_triplesize_shadow.bmp",
              "frontend/scrollbar_top.bmp", "frontend/scrollbar_bottom.bmp",
              "frontend/scrollbar_bar.bmp", "cursor_select.bmp"}) {
            const std::filesystem::path path = std::filesystem::path("gfx/interface") / file;
            std::ifstream in(test::DemoWorldDir() / path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            folder.WriteFile(path.string(), bytes.str());
        }
        if (credits)
            folder.WriteFile("db/credits.txt", credits);
    }
    static void Tick(CCreditsScreen& credits, int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i)
            credits.Scroll();
    }
    uitest::ScreenHarness screen;
};

TEST_F(CreditsScreenTest, StoreHoldsTheLinesInTheirFonts) {
    CCreditsScreen credits;
    const CTextArea& store = credits.Store();
    std::vector<std::string> texts;
    for (size_t i = 0; i < store.GetLineCount(); ++i)
        texts.push_back(Label(store.GetLine(i)).GetFullText());
    ASSERT_GE(texts.size(), 5u);
    // The title: its key's text in white in the biggest font.
    EXPECT_EQ(texts[0], kWhite + "ORVANDEL");
    EXPECT_EQ(Label(store.GetLine(0)).font, g_fonts.Find("gfx\\fonts\\garamond24bold.bmp"));
    EXPECT_EQ(texts[1], kWhite + "Crowns, Coasts and Colonies");
    EXPECT_EQ(Label(store.GetLine(1)).font, g_fonts.Find("gfx\\fonts\\arial10.bmp"));
    EXPECT_EQ(texts[2], "!");
    EXPECT_EQ(texts[3], kWhite + "Game Design");
    // A plain name, orange, centred, in the plain font.
    const CTextLabel& name = Label(store.GetLine(4));
    EXPECT_EQ(name.GetFullText(), "Maren Holloway");
    EXPECT_EQ(name.font, g_fonts.Find("gfx\\fonts\\garamond14.bmp"));
    EXPECT_EQ(name.colour, CGraphicsBase::RgbToPixel(255, 189, 0));
    EXPECT_EQ(name.centred, 1);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("the programmers"), std::string::npos) << "a comment was added";
        EXPECT_EQ(text.find("Nothing after"), std::string::npos) << "a line after -END";
        EXPECT_EQ(text.find("UNKNOWN STRING"), std::string::npos) << "a key is missing";
    }
    EXPECT_EQ(texts[texts.size() - 2], kWhite + "Thank you for playing");
    EXPECT_EQ(texts.back(), "!");
}

TEST_F(CreditsScreenTest, LinesEnterAtTheBottomRiseAndStartAgain) {
    test::ScopedGameDir folder;
    WriteFolder(folder, "#8Big\r\nsmall\r\n-END\r\n");
    CCreditsScreen credits;
    ASSERT_EQ(credits.Store().GetLineCount(), 2u);
    const CTextItem* big = credits.Store().GetLine(0);
    const CTextItem* small = credits.Store().GetLine(1);
    const CTextItem* blank = &credits.BlankLine();
    for (size_t i = 0; i < CCreditsScreen::kSlots; ++i)
        ASSERT_EQ(credits.Slot(i), blank);
    const int32_t bigHeight = big->GetHeight();
    const int32_t smallHeight = small->GetHeight();
    ASSERT_GT(bigHeight, smallHeight);
    constexpr size_t kNewest = CCreditsScreen::kSlots - 1;

    // The first tick takes the first line into the newest slot.
    Tick(credits, 1);
    EXPECT_EQ(credits.Slot(kNewest), big);
    EXPECT_EQ(credits.PixelsLeft(), bigHeight - 1);
    EXPECT_EQ(credits.NextLine(), 1);
    // It rises one pixel a tick: drawn, its top is 480 + the pixels left.
    credits.Update(0);
    EXPECT_EQ(big->y, 480 + bigHeight - 1);
    Tick(credits, 1);
    credits.Update(0);
    EXPECT_EQ(big->y, 480 + bigHeight - 2);

    // Once it has risen by its height the next one follows below it.
    Tick(credits, bigHeight - 2);
    EXPECT_EQ(credits.Slot(kNewest), big);
    EXPECT_EQ(credits.PixelsLeft(), 0);
    Tick(credits, 1);
    EXPECT_EQ(credits.Slot(kNewest), small);
    EXPECT_EQ(credits.Slot(kNewest - 1), big);
    EXPECT_EQ(credits.Slot(0), blank);
    credits.Update(0);
    EXPECT_EQ(small->y, 480 + smallHeight - 1);
    EXPECT_EQ(big->y, small->y - bigHeight);

    // After the last line one blank line, then the first line again.
    Tick(credits, smallHeight);
    EXPECT_EQ(credits.Slot(kNewest), blank);
    EXPECT_EQ(credits.Slot(kNewest - 1), small);
    EXPECT_EQ(credits.NextLine(), 0);
    Tick(credits, blank->GetHeight());
    EXPECT_EQ(credits.Slot(kNewest), big);
    EXPECT_EQ(credits.NextLine(), 1);
}

TEST_F(CreditsScreenTest, SpacerLinesTakeRoomButAreNotDrawn) {
    test::ScopedGameDir folder;
    WriteFolder(folder, "!Hidden words\r\n");
    CCreditsScreen credits;
    const CTextItem* spacer = credits.Store().GetLine(0);
    ASSERT_NE(spacer, nullptr);
    Tick(credits, 1 + spacer->GetHeight() + 80); // risen into sight
    credits.Update(0);
    EXPECT_LT(spacer->y, 460 - spacer->GetHeight());
    // Where it lies the background shows as it does without the line.
    const test::Picture drawn = screen.Crop(0, spacer->y, 640, spacer->y + spacer->GetHeight());
    test::ScopedGameDir plain;
    WriteFolder(plain, "");
    CCreditsScreen empty;
    empty.Update(0);
    EXPECT_EQ(drawn.rgb, screen.Crop(0, spacer->y, 640, spacer->y + spacer->GetHeight()).rgb);
}

TEST_F(CreditsScreenTest, AMissingFileRollsBlankLines) {
    test::ScopedGameDir empty;
    WriteFolder(empty, nullptr);
    test::BoxRecorder boxes;
    CCreditsScreen credits;
    for (const std::string& box : boxes.texts)
        ADD_FAILURE() << box;
    EXPECT_EQ(credits.Store().GetLineCount(), 0u);
    screen.SetTarget([&credits](COVEvent& event) { return credits.HandleMessage(event); });
    for (int i = 0; i < 200; ++i)
        screen.Frame();
    // Blank lines, one after another.
    EXPECT_EQ(credits.NextLine(), 0);
    EXPECT_NE(credits.PixelsLeft(), 0);
    for (size_t i = 0; i < CCreditsScreen::kSlots; ++i)
        EXPECT_EQ(credits.Slot(i), &credits.BlankLine());
    credits.Update(0);
    // It is left as usual.
    EXPECT_EQ(screen.Click(10, 10), kScreenFinished);
    EXPECT_EQ(credits.forward, 1);
    EXPECT_EQ(credits.GetNextState(), kStateMainMenu);
}

TEST_F(CreditsScreenTest, AClickOrAKeyReturnsToTheMainMenuOnTheFrontEndMode) {
    CFrontEnd frontEnd;
    g_frontEnd = &frontEnd;
    screen.SetTarget([&frontEnd](COVEvent& event) { return frontEnd.HandleMessage(event); });
    for (int leave = 0; leave < 2; ++leave) {
        SCOPED_TRACE(leave);
        ASSERT_NE(frontEnd.SetState(kStateMainMenu), nullptr);
        for (int i = 0; i < 5; ++i)
            screen.Frame();
        screen.Type('c');
        ASSERT_EQ(frontEnd.GetScreenState(), kStateCredits);
        EXPECT_EQ(g_screen->width, 640);
        EXPECT_EQ(g_screen->height, 480);
        // The tail of the opening click and the first ticks do not leave.
        for (int i = 0; i < 5; ++i)
            screen.Frame();
        EXPECT_EQ(frontEnd.GetScreenState(), kStateCredits);
        for (int i = 0; i < 30; ++i)
            screen.Frame();
        EXPECT_EQ(frontEnd.GetScreenState(), kStateCredits);
        if (leave == 0)
            screen.Click(300, 200);
        else
            screen.Key('q');
        EXPECT_EQ(frontEnd.GetScreenState(), kStateMainMenu);
        EXPECT_EQ(frontEnd.StackDepth(), 0u);
        EXPECT_EQ(g_screen->width, 800);
        EXPECT_EQ(g_screen->height, 600);
        // The menu looks as it did before the credits, its buttons' shadows
        // among it.
        frontEnd.Update(0);
        screen.CheckGolden("main_menu_buttons", 240, 330, 560, 550);
    }
}

TEST_F(CreditsScreenTest, TheCreditsAsAPicture) {
    CCreditsScreen credits;
    for (int i = 0; i < 330; ++i)
        credits.Scroll();
    credits.Update(0);
    screen.CheckGolden("credits_rolling", 140, 150, 500, 480);
}

} // namespace
