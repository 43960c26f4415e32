/*
 * Copies text byte by byte, spelling out control bytes as visible escapes.
 */
#include "platform/OneLine.h"

namespace platform {

std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and escaped below; unsigned
        // keeps UTF-8 as it stands.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) {
            line += c;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            static constexpr char kDigits[] = "0123456789abcdef";
            line += "\\x";
            // High half first: byte 27 gives digits 1 and 11, so "\x1b".
            line += kDigits[byte >> 4];
            line += kDigits[byte & 15];
        }
    }
    return line;
}

} // namespace platform
