/*
 * Converts single-byte text for the bitmap fonts. A name from another player is filtered by
 * CleanPeerName, then escaped by ShownAsTyped; in that order the length limit counts the name's
 * own bytes, not added backslashes.
 */
#include "engine/TextUtil.h"

#include "engine/TypedText.h"

unsigned char UpperCaseChar(unsigned char c) {
    // toupper of the "C" locale, whatever locale the process has.
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 224)
        return static_cast<unsigned char>(c - 32);
    if (c == 138)
        return 'z';
    if (c == 140)
        return '|';
    return c;
}

std::string UpperCaseText(std::string_view source) {
    std::string result(source);
    for (char& c : result)
        c = static_cast<char>(UpperCaseChar(static_cast<unsigned char>(c)));
    return result;
}

std::string ShownAsTyped(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, 0xA7 is held as -89 and would never equal the constant without
        // this conversion.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '|' || c == '\\' || byte == 0xA7)
            shown.push_back('\\');
        shown.push_back(c);
    }
    return shown;
}

bool IsTypedTextCharacter(uint32_t code) {
    return code >= 32 && code != 127 && (code < 128 || code >= 160) && code <= 255;
}

std::string CleanPeerName(std::string_view name, size_t maxLength) {
    std::string clean;
    for (const char c : name) {
        // Counts kept bytes only: "a", a line break and "b" with a limit of 2 give "ab".
        if (clean.size() >= maxLength)
            break;
        // Without the cast a signed 0xE4 would widen to a huge code and be refused.
        if (IsTypedTextCharacter(static_cast<unsigned char>(c)))
            clean += c;
    }
    return clean;
}

std::string ShownName(std::string_view name) {
    // Filtering never lengthens a name, so its own size as the limit cuts nothing.
    return ShownAsTyped(CleanPeerName(name, name.size()));
}

std::string BracketedName(std::string_view name, std::string_view rest) {
    // Appended piece by piece: a chain of + on temporaries draws a false
    // overlap warning from GCC 12's optimiser.
    std::string line = "<";
    line += ShownName(name);
    line += rest;
    return line;
}

std::string TypedText::Shown() const {
    return ShownName(m_bytes);
}
