/*
 * Builds strings from printf-style formats, either by handing a whole format to vsnprintf or by
 * walking a data format and rebuilding each conversion. In the walk, plain text is copied up to
 * each percent sign, ReadConversion parses what follows, and the argument's kind is checked before
 * AppendConversion writes it. Numbers reach snprintf only through a directive put together by
 * NumberSpec, so the data format itself is never passed to printf as a format. Texts are cut and
 * padded here without printf.
 */
#include "engine/Format.h"

#include <algorithm>
#include <cstdio>

#include "engine/CriticalError.h"

namespace {

constexpr int kMaxNumberDigits = 3; // width and precision: at most 999
// What ReadNumber answers instead of a number.
constexpr int kNoNumber = -1;      // no digits: no width, no precision
constexpr int kTooManyDigits = -2; // more than kMaxNumberDigits: no conversion

// Appends what a printf-style conversion directive gives for one value.
template <class T> void AppendFormatted(std::string& out, const std::string& directive, T value) {
    // This first pass only measures; an error or an empty result leaves out as it was.
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0)
        return;
    const size_t at = out.size();
    // snprintf also writes a closing null, so one extra byte is made here and dropped again below:
    // 42 grows out by 3 bytes, then shrinks it by 1.
    out.resize(at + static_cast<size_t>(length) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(length) + 1, directive.c_str(), value);
    out.resize(at + static_cast<size_t>(length));
}

// A conversion of a data format, as read.
struct Conversion {
    // A view into the format, which must outlive the conversion.
    std::string_view flags;
    int width = kNoNumber;
    int precision = kNoNumber;
    char type = 0;
};

// Reads up to kMaxNumberDigits digits at pos; kNoNumber when there are none,
// kTooManyDigits when there are too many (pos then stops at the first one too
// many).
int ReadNumber(std::string_view format, size_t& pos) {
    int value = kNoNumber;
    for (int digits = 0; pos < format.size() && format[pos] >= '0' && format[pos] <= '9';
         ++digits, ++pos) {
        if (digits == kMaxNumberDigits)
            return kTooManyDigits;
        // The first digit replaces the kNoNumber start value: "42" gives 4, then 4 * 10 + 2 = 42.
        value = (value < 0 ? 0 : value * 10) + (format[pos] - '0');
    }
    return value;
}

// Reads the conversion whose '%' is at start; answers false when it is not
// one this formatter accepts. end is set past what was read either way.
bool ReadConversion(std::string_view format, size_t start, Conversion& conversion, size_t& end) {
    size_t pos = start + 1;
    const size_t flagsStart = pos;
    while (pos < format.size() &&
           std::string_view("-+ #0").find(format[pos]) != std::string_view::npos)
        ++pos;
    conversion.flags = format.substr(flagsStart, pos - flagsStart);
    conversion.width = ReadNumber(format, pos);
    // A missing width is valid; only one with too many digits rejects the conversion.
    bool valid = conversion.width != kTooManyDigits;
    if (valid && pos < format.size() && format[pos] == '.') {
        ++pos;
        conversion.precision = ReadNumber(format, pos);
        if (conversion.precision == kNoNumber)
            conversion.precision = 0; // "%.f": precision 0
        valid = conversion.precision != kTooManyDigits;
    }
    // The caller copies everything before end as plain text and goes on from there: "%1234d" stops
    // before the 4, so "%123" is copied here and "4d" follows as ordinary text.
    if (!valid || pos >= format.size()) {
        end = pos;
        return false;
    }
    conversion.type = format[pos];
    end = pos + 1;
    return std::string_view("sdiuxfc").find(conversion.type) != std::string_view::npos;
}

// Expects a type that ReadConversion accepted, so the default stands for d, i, u, x and c.
FormatArg::Kind KindFor(char type) {
    switch (type) {
    case 's':
        return FormatArg::Kind::Text;
    case 'f':
        return FormatArg::Kind::Real;
    default:
        return FormatArg::Kind::Integer;
    }
}

// The printf directive of a numeric conversion, keeping only the flags that mean
// something for it, with the length modifier of the value passed.
std::string NumberSpec(const Conversion& conversion, std::string_view allowedFlags,
                       bool withPrecision, std::string_view lengthModifier) {
    std::string directive = "%";
    // Repeated flags are kept once, and flags not allowed are dropped because C leaves some
    // pairings undefined, such as '#' with d. For example, "%--#5d" becomes "%-5lld".
    for (char flag : conversion.flags)
        if (allowedFlags.find(flag) != std::string_view::npos &&
            directive.find(flag) == std::string::npos)
            directive += flag;
    if (conversion.width >= 0)
        directive += std::to_string(conversion.width);
    if (withPrecision && conversion.precision >= 0) {
        directive += '.';
        directive += std::to_string(conversion.precision);
    }
    directive += lengthModifier;
    directive += conversion.type;
    return directive;
}

// The precision cuts the text before the width pads it: "%5.2s" with "abc" gives three spaces and
// "ab". Both count bytes.
void AppendText(std::string& out, const Conversion& conversion, std::string_view text) {
    if (conversion.precision >= 0 && text.size() > static_cast<size_t>(conversion.precision))
        text = text.substr(0, static_cast<size_t>(conversion.precision));
    const size_t padding =
        conversion.width > 0 && text.size() < static_cast<size_t>(conversion.width)
            ? static_cast<size_t>(conversion.width) - text.size()
            : 0;
    const bool left = conversion.flags.find('-') != std::string_view::npos;
    if (!left)
        out.append(padding, ' ');
    out += text;
    if (left)
        out.append(padding, ' ');
}

// Each value is cast to exactly the type its directive names, since snprintf cannot check variadic
// arguments; "ll" must stay paired with the long long casts.
void AppendConversion(std::string& out, const Conversion& conversion, const FormatArg& arg) {
    switch (conversion.type) {
    case 's':
        AppendText(out, conversion, arg.AsText());
        break;
    case 'd':
    case 'i':
        AppendFormatted(out, NumberSpec(conversion, "-+ 0", true, "ll"),
                        static_cast<long long>(arg.AsSigned()));
        break;
    case 'u':
        AppendFormatted(out, NumberSpec(conversion, "-0", true, "ll"),
                        static_cast<unsigned long long>(arg.AsUnsigned()));
        break;
    case 'x':
        AppendFormatted(out, NumberSpec(conversion, "-#0", true, "ll"),
                        static_cast<unsigned long long>(arg.AsUnsigned()));
        break;
    case 'f':
        AppendFormatted(out, NumberSpec(conversion, "-+ #0", true, ""), arg.AsReal());
        break;
    case 'c':
        // Only the low byte is kept, so 321 prints as character 65, 'A'. Precision is left out
        // because C does not define it for c.
        AppendFormatted(out, NumberSpec(conversion, "-", false, ""),
                        static_cast<int>(static_cast<unsigned char>(arg.AsSigned())));
        break;
    }
}

} // namespace

std::string FormatTextV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    return text;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return text;
}

uint64_t FormatArg::AsUnsigned() const {
    if (m_isUnsigned)
        return m_unsigned;
    // -1 becomes 4294967295, which %x prints as ffffffff; values below INT32_MIN keep their 64-bit
    // pattern.
    if (m_integer < 0 && m_integer >= INT32_MIN)
        return static_cast<uint32_t>(m_integer);
    return static_cast<uint64_t>(m_integer);
}

std::string FormatDataText(std::string_view format, std::span<const FormatArg> args) {
    return FormatDataText(format, args, DataTextOptions{});
}

std::string FormatDataText(std::string_view format, std::span<const FormatArg> args,
                           const DataTextOptions& options) {
    std::string out;
    auto next = args.begin();
    size_t pos = 0;
    // Tested only between pieces, so one piece may overshoot the bound; the cut after the loop
    // removes the excess.
    const auto full = [&] { return options.maxLength > 0 && out.size() >= options.maxLength; };
    while (pos < format.size() && !full()) {
        const size_t percent = format.find('%', pos);
        out += format.substr(pos, percent == std::string_view::npos ? std::string_view::npos
                                                                    : percent - pos);
        if (percent == std::string_view::npos)
            break;
        // Handled before ReadConversion, which does not accept '%' as a type; it takes no
        // argument.
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            pos = percent + 2;
            continue;
        }
        Conversion conversion;
        size_t end = percent;
        if (!ReadConversion(format, percent, conversion, end)) {
            out += format.substr(percent, end - percent);
            pos = end;
            continue;
        }
        pos = end;
        if (next == args.end()) {
            if (options.keepUnfilled) {
                out += format.substr(percent, end - percent);
            } else {
                // A missing argument prints nothing.
                DebugPrint("data text: no value for conversion %d of \"%.*s\"\n",
                           static_cast<int>(args.size()) + 1,
                           static_cast<int>(std::min<size_t>(format.size(), 200)), format.data());
            }
            continue;
        }
        // The argument is taken before its kind is checked, so later conversions stay paired with
        // theirs: "%d %s" given the texts "a" and "b" yields "%d b".
        const FormatArg& arg = *next++;
        if (arg.GetKind() != KindFor(conversion.type)) {
            // A string_view need not end in a null, so the precision bounds how much of the format
            // is read, at most 200 bytes.
            DebugPrint("data text: conversion %d of \"%.*s\" takes no value of its kind\n",
                       static_cast<int>(next - args.begin()),
                       static_cast<int>(std::min<size_t>(format.size(), 200)), format.data());
            out += format.substr(percent, end - percent);
        } else
            AppendConversion(out, conversion, arg);
    }
    if (options.maxLength > 0 && out.size() > options.maxLength)
        out.resize(options.maxLength);
    return out;
}
