// The saved games' float text is "%f" of the value widened to double; the
// exact text of the figures the game adds reads back as the same float.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/FloatText.h"
#include "data/TokenFile.h"

namespace {

std::string Fast(float value) {
    char text[kFloatTextRoom];
    return std::string(text, FormatFloatText(text, value));
}

std::string Library(float value) {
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                    std::chars_format::fixed, 6)
                          .ptr;
    return std::string(text, static_cast<size_t>(end - text));
}

TEST(FloatTextTest, PrintsSixDecimalsRoundedExactly) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {1.5f, "1.500000"},
        {-2.25f, "-2.250000"},
        {0.1f, "0.100000"},
        {1e-7f, "0.000000"},
        {-1e-7f, "-0.000000"},
        {6e-7f, "0.000001"},
        {123456.789f, "123456.789062"},
        {8388607.5f, "8388607.500000"},
        {16777216.0f, "16777216.000000"},
        // Exactly halfway between two millionths: to the even one.
        {122.0703125f, "122.070312"},
        {122.0703125f * 3.0f, "366.210938"},
        {std::numeric_limits<float>::denorm_min(), "0.000000"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Fast(value), text) << value;
}

// Every 4099th bit pattern, both signs, every exponent: the library's text.
TEST(FloatTextTest, MatchesTheLibraryAcrossTheRange) {
    uint32_t differing = 0;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 4099) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (Fast(value) != Library(value) && ++differing <= 5)
            ADD_FAILURE() << std::hex << bits << ": " << Fast(value) << " against "
                          << Library(value);
    }
    EXPECT_EQ(differing, 0u);
    // Halfway cases: odd multiples of 15625 / 2^k are exactly n + 0.5
    // millionths.
    for (uint32_t odd = 1; odd < 20000; odd += 2)
        for (int32_t shift = 7; shift <= 10; ++shift) {
            const float value = static_cast<float>(15625.0 * odd / (1 << shift));
            EXPECT_EQ(Fast(value), Library(value)) << value;
            EXPECT_EQ(Fast(-value), Library(-value)) << value;
        }
}

// Every six-digit fraction: the floats from 0.5 to 1 lie less than a
// millionth apart at every fifth bit pattern, so each millionth's digits are
// printed, next to a whole part of one digit and of three.
TEST(FloatTextTest, PrintsEveryMillionthAsTheLibraryDoes) {
    const uint32_t from = std::bit_cast<uint32_t>(0.5f);
    const uint32_t to = std::bit_cast<uint32_t>(1.0f);
    uint32_t differing = 0;
    for (uint32_t bits = from; bits < to; bits += 5)
        for (const float whole : {0.0f, 7.0f, -512.0f}) {
            const float value = whole + std::bit_cast<float>(bits);
            if (Fast(value) != Library(value) && ++differing <= 5)
                ADD_FAILURE() << std::hex << bits << ": " << Fast(value) << " against "
                              << Library(value);
        }
    EXPECT_EQ(differing, 0u);
}

// The whole numbers' digits as "%d" prints them, across every length the
// writer treats apart and the edges between them.
TEST(FloatTextTest, PutsWholeNumbersAsTheLibraryPrintsThem) {
    const auto put = [](uint64_t value) {
        char text[24];
        return std::string(text, PutDecimalDigits(text, value));
    };
    const auto library = [](uint64_t value) {
        char text[24];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    uint32_t differing = 0;
    for (uint64_t value = 0; value <= 100000; ++value)
        if (put(value) != library(value) && ++differing <= 5)
            ADD_FAILURE() << value << ": " << put(value);
    EXPECT_EQ(differing, 0u);
    for (const uint64_t value :
         {uint64_t{2147483647}, uint64_t{4294967295}, std::numeric_limits<uint64_t>::max()})
        EXPECT_EQ(put(value), library(value));
}

} // namespace

// The exact text reads back, through the format's reader, as the float it
// was made of, with no exponent; the float below 1.35, which six decimals
// print as 1.35 does, keeps its own digits. The text is the library's
// shortest one (zero and whole numbers are written without it). Read
// through a double, 7.038531e-26 came back one bit off: its text lies just
// beside the double halfway between two floats.
TEST(FloatTextTest, TheExactTextReadsBackAsTheSameFloat) {
    const auto exact = [](float value) {
        char text[kExactFloatTextRoom];
        return std::string(text, FormatExactFloatText(text, value));
    };
    const auto library = [](float value) {
        char text[kExactFloatTextRoom];
        return std::string(
            text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
    };
    const float below = std::nextafter(1.35f, 0.0f);
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.35f, "1.35"},
        {below, "1.3499999"},
        {-2.25f, "-2.25"},
        {7.0f, "7"},
        {-1500.0f, "-1500"},
        {8388607.5f, "8388607.5"},
        {16777215.0f, "16777215"},
        {16777216.0f, "16777216"},
        {1e-7f, "0.0000001"},
        {std::bit_cast<float>(0x15AE43FDu), "0.00000000000000000000000007038531"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(exact(value), text) << value;
    EXPECT_EQ(Fast(below), Fast(1.35f));
    uint32_t differing = 0;
    // Every 4099th bit pattern; and every one around the whole numbers'
    // edges, where the text takes a short way of its own, is the library's.
    std::vector<uint32_t> patterns;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 4099)
        patterns.push_back(static_cast<uint32_t>(bits));
    const size_t swept = patterns.size();
    for (const float edge : {1.0f, 8388608.0f, 16777216.0f})
        for (uint32_t sign : {0u, 0x80000000u})
            for (uint32_t step = 0; step < 64; ++step)
                patterns.push_back((std::bit_cast<uint32_t>(edge) - 32 + step) | sign);
    patterns.push_back(0x15AE43FDu);
    for (size_t i = 0; i < patterns.size(); ++i) {
        const float value = std::bit_cast<float>(patterns[i]);
        if (!std::isfinite(value))
            continue;
        const std::string text = exact(value);
        const bool plain = text.find_first_not_of("-.0123456789") == std::string::npos;
        const float read = TokenToFloat(text.c_str());
        if ((!plain || (i >= swept && text != library(value)) ||
             std::bit_cast<uint32_t>(read) != std::bit_cast<uint32_t>(value)) &&
            ++differing <= 5)
            ADD_FAILURE() << std::hex << patterns[i] << ": " << text << " (" << library(value)
                          << ") reads back as " << read;
    }
    EXPECT_EQ(differing, 0u);
}
