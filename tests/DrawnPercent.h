#pragma once
// The percent signs a format puts on screen. The font reads "%" as the start
// of a colour code (three digits); a sign drawn as it stands is written
// "\%". A format is walked as the data formatter walks it: "%%" gives a sign,
// a conversion a value (a "%c" of the keys below the percent sign itself,
// any other a plain character), "%t" the ruler's form of address. Every sign
// that reaches the font must then be escaped or open a colour code of
// three digits or capitals.
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace test {

// The texts whose "%c" conversions the program fills with the percent sign.
inline constexpr std::array<std::string_view, 1> kPercentSignKeys = {"CCWROLLGOOD"};

inline bool TakesPercentSign(std::string_view key) {
    for (std::string_view each : kPercentSignKeys)
        if (each == key)
            return true;
    return false;
}

// The length of the conversion at format[at] ("%" included) as the data
// formatter reads one, with its type in `type`; 0 when there is none.
inline size_t ConversionLength(std::string_view format, size_t at, char& type) {
    size_t pos = at + 1;
    while (pos < format.size() &&
           std::string_view("-+ #0").find(format[pos]) != std::string_view::npos)
        ++pos;
    auto digits = [&] {
        size_t count = 0;
        for (; pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])); ++pos)
            ++count;
        return count;
    };
    if (digits() > 3)
        return 0;
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        if (digits() > 3)
            return 0;
    }
    if (pos >= format.size() ||
        std::string_view("sdiuxfc").find(format[pos]) == std::string_view::npos)
        return 0;
    type = format[pos];
    return pos + 1 - at;
}

// The text the font is given for the format: values stand as "0", the
// form of address as "Sire", a "%c" as "%" when `percentChars`.
inline std::string AsDrawn(std::string_view format, bool percentChars) {
    std::string out;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        char type = 0;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
        } else if (i + 1 < format.size() && format[i + 1] == 't') {
            out += "Sire";
            i += 2;
        } else if (const size_t length = ConversionLength(format, i, type)) {
            out += type == 'c' && percentChars ? '%' : '0';
            i += length;
        } else {
            out += format[i++];
        }
    }
    return out;
}

// A character of a colour code: the program's codes are written in digits
// ("%077") and the console's in capitals ("%BLUE").
inline bool IsColourCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z');
}

// The first percent sign of a drawn text that is neither escaped nor the
// start of a colour code; npos when every one is sound.
inline size_t StrayPercent(std::string_view drawn) {
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] == '\\') {
            ++i; // the escaped character, drawn as it stands
            continue;
        }
        if (drawn[i] != '%')
            continue;
        const bool colour = i + 3 < drawn.size() && IsColourCharacter(drawn[i + 1]) &&
                            IsColourCharacter(drawn[i + 2]) && IsColourCharacter(drawn[i + 3]);
        if (!colour)
            return i;
        i += 3;
    }
    return std::string_view::npos;
}

} // namespace test
