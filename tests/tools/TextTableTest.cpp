// The text table the demo world generator writes, read back with the game's
// own text database: every key the generator registers comes back whole in
// every language column. The game's reader knows no quoting, so the
// generator refuses a key or text that the reader would cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/TextDatabase.h"
#include "platform/Files.h"
#include "tests/DrawnPercent.h"
#include "tests/TestSupport.h"
#include "tools/DemoWorld.h"

namespace {

// The text as the database hands it out: backslash and "n" become CR LF.
std::string AsLoaded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(TextTable, EveryKeyTheGeneratorWritesComesBackWholeInEveryLanguage) {
    test::ScopedGameDir game;
    test::BoxRecorder boxes;
    const std::vector<demo::RegisteredWriter> writers = demo::Writers();
    auto writer = std::find_if(writers.begin(), writers.end(), [](const demo::RegisteredWriter& w) {
        return w.name == "config/text.csv";
    });
    ASSERT_NE(writer, writers.end());
    ASSERT_TRUE(writer->function(game.Path()));
    platform::ForgetPathCache();
    const std::vector<demo::TextRow> rows = demo::TextRows();
    ASSERT_FALSE(rows.empty());
    CTextDatabase texts;
    for (int column = 0; column < CTextDatabase::COLUMNS; ++column) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(texts.Load(column));
        size_t wrong = 0;
        for (const demo::TextRow& row : rows) {
            const char* loaded = texts.GetText(row.key);
            if (loaded != AsLoaded(row.text) && ++wrong <= 10)
                ADD_FAILURE() << row.key << " reads \"" << loaded << "\", written \"" << row.text
                              << "\"";
        }
        EXPECT_EQ(wrong, 0u) << "keys read back otherwise than written";
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// A sidebar button's tooltip names the window the button opens as the
// window's own title does.
TEST(TextTable, ButtonsNameTheirWindowsByTheWindowsTitles) {
    const std::vector<demo::TextRow> rows = demo::TextRows();
    const auto text = [&rows](const std::string& key) {
        for (const demo::TextRow& row : rows)
            if (row.key == key)
                return std::string(row.text);
        return "missing " + key;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"BTNT_SET_BUDGET", "HEAD_BUD"},     // the treasury window
        {"BTNT_VIEW_FINANCIAL", "HEAD_FIN"}, // the budget window
    };
    for (const auto& [button, title] : cases)
        EXPECT_EQ(text(button), text(title)) << button;
}

TEST(TextTable, TheWriterRefusesWhatTheReaderWouldCutNamingTheKey) {
    struct Case {
        demo::TextRow row;
        const char* why;
    };
    const Case cases[] = {
        {{"HALF_SENTENCE", "Barracks cost %d ducats; the treasury holds less."}, "separator"},
        {{"TWO_LINES", "First line\nsecond line"}, "line feed"},
        {{"CUT;KEY", "A text"}, "separator in the key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<demo::TextRow> rows = {{"PLAIN", "A plain text."}, c.row};
        std::string csv;
        testing::internal::CaptureStderr();
        const bool written = demo::MakeTextTable(rows, csv);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written);
        EXPECT_NE(message.find(c.row.key), std::string::npos) << message;
        EXPECT_EQ(message.find("PLAIN"), std::string::npos) << message;
    }
    // The same rows without the fault are written, the escaped line break
    // the database turns into a line end included.
    std::string csv;
    ASSERT_TRUE(demo::MakeTextTable({{"PLAIN", "A plain text."},
                                     {"HALF_SENTENCE", "Barracks cost %d ducats, no more."},
                                     {"TWO_LINES", "First line\\nsecond line"}},
                                    csv));
    EXPECT_NE(csv.find("\r\nTWO_LINES;First line\\nsecond line;"), std::string::npos);
}

// The rule the font sets for "%": the faults it was written for, and the
// texts that stay sound.
TEST(TextTable, APercentSignReachesTheFontEscapedOrAsAColourCode) {
    struct Case {
        const char* format;
        bool percentChars;
        bool sound;
    };
    const Case cases[] = {
        {"Base price %d, supply %d%c, demand %d%c: now %.1f", true, false},
        {"Base price %d, supply %d\\%c, demand %d\\%c: now %.1f", true, true},
        {"Stability %c%d", false, true},
        {"We keep %d%% of our trade.", false, false},
        {"We keep %d\\%% of our trade.", false, true},
        {"Attrition in all: %d%%\\n", false, false},
        {"%t, the peasants have taken up arms.", false, true},
        {"%077Yellow%700 and red", false, true},
        {"Half %", false, false},
        {"A sign at the end %%", false, false},
        {"%5.1f\\%% of %s", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string drawn = test::AsDrawn(c.format, c.percentChars);
        EXPECT_EQ(test::StrayPercent(drawn) == std::string::npos, c.sound) << drawn;
    }
}

// Every text of config\text.csv, formatted as the program formats it,
// draws its percent signs.
TEST(TextTable, EveryGeneratedTextDrawsItsPercentSigns) {
    size_t stray = 0;
    for (const demo::TextRow& row : demo::TextRows()) {
        const std::string drawn = test::AsDrawn(row.text, test::TakesPercentSign(row.key));
        if (test::StrayPercent(drawn) != std::string::npos)
            ADD_FAILURE() << ++stray << ": " << row.key << " draws \"" << drawn
                          << "\": a percent sign is written \"\\%\" (\"\\%%\" in a format)";
    }
}

} // namespace
