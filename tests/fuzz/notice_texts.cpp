// Fuzz target: a notice text from data with typed values, as the posting
// of notices formats it: the form of address put in (itself from the
// input), then the checked formatter, bounded. The input: a count of
// values, each a kind byte and a number (8 bytes) or a text (a length byte
// and its bytes); a length byte and the form of address; the rest is the
// notice text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/messages/GameMessages.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text(size_t length) {
        const size_t n = std::min(length, size - at);
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    std::vector<std::string> texts;
    std::vector<FormatArg> args;
    const size_t count = in.Byte() % 8;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (in.Byte() % 2 == 0) {
            int64_t number = 0;
            for (int b = 0; b < 8; ++b)
                number = static_cast<int64_t>(static_cast<uint64_t>(number) << 8 | in.Byte());
            args.emplace_back(number);
        } else {
            texts.push_back(in.Text(in.Byte()));
            args.emplace_back(std::string_view(texts.back()));
        }
    }
    g_textDatabase.Insert("MESS_MASTERCALL1", new std::string(in.Text(in.Byte())));
    std::string text = in.Text(size);
    ExpandMasterCall(text);
    if (text.size() > kNoticeTextLength)
        std::abort();
    const std::string notice =
        FormatDataText(text, args, DataTextOptions{.keepUnfilled = true, .maxLength = 2047});
    if (notice.size() > 2047)
        std::abort();
    FormatDataText(text, args);
    return 0;
}
