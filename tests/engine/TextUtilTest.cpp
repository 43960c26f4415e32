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

} // namespace
