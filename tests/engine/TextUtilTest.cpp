#include "engine/TextUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilTest, UpperCasesForTheBitmapFonts) {
    struct Case {
        int in, out;
    } cases[] =
        {
            {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {' ', ' '},
            {'{', '{'}, {233, 201}, // e acute
            {224, 192}, {255, 223}, {231, 199}, {138, 'z'}, {140, '|'},
            {200, 200}, {223, 223}, {0, 0},     {127, 127},
        };
    for (const auto& c : cases)
        EXPECT_EQ(UpperCaseChar(static_cast<unsigned char>(c.in)), c.out) << c.in;

    EXPECT_EQ(UpperCaseText("Hello, World 1648"), "HELLO, WORLD 1648");
    EXPECT_EQ(UpperCaseText("caf\xE9 \x8A\x8C"), "CAF\xC9 z|");
    EXPECT_EQ(UpperCaseText(""), "");
    EXPECT_EQ(UpperCaseText(std::string("a\0b", 3)), std::string("A\0B", 3));
}

// Another player's text is drawn as typed: each sign the fonts read as
// markup gets the escape in front.
TEST(TextUtilTest, ShownAsTypedEscapesEveryMarkupSign) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain words", "plain words"},
        {"%070<vm has left>", "\\%070<vm has left>"},
        {"50% more", "50\\% more"},
        {"a|120b", "a\\|120b"},
        {"line\\nbreak", "line\\\\nbreak"},
        {"\xA7Ygold", "\\\xA7Ygold"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownAsTyped(c.in), c.out) << c.in;
}

// A name from another machine keeps what a name box takes: no C0 or C1
// control character (the next line 0x85, the 8-bit terminal escape 0x9B),
// no DEL, whatever bytes around them; the Latin-1 letters stay. Drawn, each
// markup sign of what is kept is escaped.
TEST(TextUtilTest, HostileNamesAreCleanedAndDrawnAsTyped) {
    using namespace std::string_literals;
    const struct {
        std::string name;
        std::string kept;
        std::string shown;
    } cases[] = {
        {"Ann", "Ann", "Ann"},
        {"MK\\nFORGED LINE %900RED|COL", "MK\\nFORGED LINE %900RED|COL",
         "MK\\\\nFORGED LINE \\%900RED\\|COL"},
        {"Zo%s<&>\"x\\n|\xE9", "Zo%s<&>\"x\\n|\xE9", "Zo\\%s<&>\"x\\\\n\\|\xE9"},
        {"\xA7Ygold", "\xA7Ygold", "\\\xA7Ygold"},
        {"next\x85line", "nextline", "nextline"},
        {"\x9B"
         "31mred",
         "31mred", "31mred"},
        {"\x1B[2J\x07", "[2J", "[2J"},
        {"a\nb\rc\td", "abcd", "abcd"},
        {"del\x7F", "del", "del"},
        {"\x80\x8A\x8C\x9F", "", ""},
        {"a\0b"s, "ab", "ab"},
        // Latin-1 letters and signs, and the upper half's first, the
        // no-break space.
        {"Jos\xE9 \xC0\xFF\xA0\xBF", "Jos\xE9 \xC0\xFF\xA0\xBF", "Jos\xE9 \xC0\xFF\xA0\xBF"},
        // Bytes of UTF-8, broken or whole, are Latin-1 characters here:
        // those of 160 and above stay, a continuation byte below it goes.
        {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
        {"\xC3", "\xC3", "\xC3"},
        {"\xC0\x80%", "\xC0%", "\xC0\\%"},
        {"\xE2\x80\xA6", "\xE2\xA6", "\xE2\xA6"},
        {"\xC2\x85\xC2\x9B", "\xC2\xC2", "\xC2\xC2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanPeerName(c.name, 64), c.kept) << c.name;
        EXPECT_EQ(ShownName(c.name), c.shown) << c.name;
    }
    // Only kept characters count toward the length.
    EXPECT_EQ(CleanPeerName("\x85\x85\x9B"
                            "abcdef",
                            4),
              "abcd");
    EXPECT_EQ(CleanPeerName("%%%%%%", 3), "%%%");
}

} // namespace
