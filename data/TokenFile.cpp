#include "data/TokenFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/DateBlock.h"
#include "data/Keywords.h"
#include "engine/CriticalError.h"
#include "engine/StringTree.h"
#include "platform/Files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
// No scenario, saved game or table comes near this; a file that goes on
// past it is no game file.
constexpr uint64_t kMaxTokenFileSize = uint64_t{512} * 1024 * 1024;
// Bytes kept after the read buffer, so that a word in it can be read in
// whole eight-byte chunks (FindKeywordPadded) and a short run of bytes
// copied as one sixteen-byte block (what is copied past the run is
// overwritten or lies past the text's end).
constexpr size_t kReadBufferPadding = 16;
constexpr size_t kShortCopy = 16;
// Eight blanks, as one number.
constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
// The buffer a memory sink's file hands over in pieces of.
constexpr size_t kWriteBufferSize = 64 * 1024;
// A file on disk gathers up to this much before it hands the bytes to the
// system: a whole saved game goes in one or a few writes, each of which
// costs a system call, where pieces of 64 KiB took two dozen.
constexpr size_t kFileWriteBufferSize = 1024 * 1024;

bool IsNumberChar(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The numbers the token files take for their guesses, from 1 on (0 marks a
// guess no file learnt), shared by every thread.
std::atomic<uint64_t> g_lastGuesser{0};

uint64_t NextGuesser() {
    return g_lastGuesser.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

CTokenFile::Followers& CTokenFile::ThreadFollowers() {
    // Made (cleared: no guess) the first time the thread reads a word, kept
    // until the thread ends.
    thread_local std::unique_ptr<Followers> table;
    if (!table)
        table = std::make_unique<Followers>();
    return *table;
}

// ---------------------------------------------------------------------------
// Helpers shared by the readers

std::string TokenErrorText(const char* context, const char* first, const char* second,
                           const char* third, uint32_t line, const std::string& fileName) {
    // "ERROR : (%s) '%s %s %s' Line = %d file = %s", put together piece by
    // piece so that no text of a file is ever read as a format.
    std::string text = "ERROR : (";
    text += context;
    text += ") '";
    text += first;
    text += ' ';
    text += second;
    text += ' ';
    text += third;
    text += "' Line = ";
    text += std::to_string(static_cast<int32_t>(line + 1));
    text += " file = ";
    text += fileName;
    return text;
}

void ReportTokenError(const char* context, const char* first, const char* second, const char* third,
                      uint32_t line, const std::string& fileName) {
    CriticalErrorText(TokenErrorText(context, first, second, third, line, fileName));
}

int32_t TokenToInt(const char* text) {
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    int64_t magnitude = 0;
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t TokenToIntInRange(const char* text, int32_t low, int32_t high) {
    return std::clamp(TokenToInt(text), low, high);
}

namespace {

// The powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The leading decimal number of a text without "+" ("-", digits, a point
// and digits, as the fixed format reads it) when its digits, read as a
// whole number, fit a double exactly and at most 22 follow the point: that
// number divided by a power of ten is then the correctly rounded value,
// the same as the general conversion's. False when the text is no such
// number (the general conversion decides).
bool ShortDecimal(const char* text, double& value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint64_t digits = 0;
    int count = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++count)
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    int decimals = 0;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p, ++decimals)
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    // Nineteen digits cannot overflow; 2^53 and below are exact.
    if (count + decimals == 0 || count + decimals > 19 || decimals > 22 ||
        digits > (uint64_t{1} << 53))
        return false;
    value = static_cast<double>(digits) / kExactPowersOfTen[static_cast<size_t>(decimals)];
    if (negative)
        value = -value;
    return true;
}

// Whether a double stands exactly halfway between two neighbouring floats
// of the normal range (its bits below the float's last are 1 then zeros).
bool HalfwayBetweenFloats(double value) {
    return (std::bit_cast<uint64_t>(value) & 0x1FFFFFFFu) == 0x10000000u;
}

} // namespace

float TokenToFloat(const char* text) {
    const char* begin = text;
    if (*begin == '+')
        ++begin;
    // A short decimal's double is the text correctly rounded, and a double
    // rounded again to a float is the text's float unless that second
    // rounding breaks a tie the text did not have ("1.000000536441803" is
    // a little above the double halfway between two floats, and the double
    // goes to the even one): then the text is read as a float.
    double shortValue = 0.0;
    if (ShortDecimal(begin, shortValue) && !HalfwayBetweenFloats(shortValue))
        return static_cast<float>(shortValue); // well within the normal float range
    const char* end = begin + std::strlen(begin);
    float value = 0.0f;
    const std::from_chars_result result =
        std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large when a non-zero digit stands before the point, else too
        // small to be anything but zero.
        bool large = false;
        for (const char* p = begin; p < end && *p != '.'; ++p)
            if (*p >= '1' && *p <= '9')
                large = true;
        value = large ? FLT_MAX : 0.0f;
        if (*begin == '-')
            value = -value;
    } else if (result.ec != std::errc()) {
        return 0.0f;
    }
    // The library reads "inf" as well: held within the float range.
    return std::clamp(value, -FLT_MAX, FLT_MAX);
}

// ---------------------------------------------------------------------------
// CTokenFile

void CTokenFile::FileCloser::operator()(std::FILE* file) const {
    std::fclose(file);
}

CTokenFile::CTokenFile(const std::string& path, const char* mode)
    : CTokenFile(platform::OpenGameFile(path, mode), path) {}

CTokenFile::CTokenFile(std::FILE* file, const std::string& path)
    : m_file(file), m_guesser(NextGuesser()), m_fileName(path) {
    if (!m_file)
        CriticalError("Couldn't open file:%s\n", path.c_str());
    else
        std::setvbuf(m_file.get(), nullptr, _IONBF, 0); // the token file buffers itself
}

CTokenFile::CTokenFile(std::string* sink)
    : m_sink(sink), m_guesser(NextGuesser()), m_fileName("(memory)") {}

CTokenFile::CTokenFile(CWriteSink& sink)
    : m_byteSink(&sink), m_directPiece(kSinkPiece), m_guesser(NextGuesser()),
      m_fileName("(memory)") {}

CTokenFile::~CTokenFile() {
    // What is still buffered goes to the file before it is closed.
    if ((m_file || m_byteSink) && m_writeBuffer)
        WriteBuffered();
}

const char* CTokenFile::TokenText(uint32_t code) const {
    switch (code) {
    case TOKEN_EQUALS:
        return "=";
    case TOKEN_QUOTE:
        return "\"";
    case TOKEN_OPEN_BRACE:
        return "{";
    case TOKEN_CLOSE_BRACE:
        return "}";
    case TOKEN_OPEN_PAREN:
        return "(";
    case TOKEN_CLOSE_PAREN:
        return ")";
    case TOKEN_COMMA:
        return ",";
    case TOKEN_COMMENT:
        return "#";
    case TOKEN_NEWLINE:
        return "\n";
    case TOKEN_INDENT:
        return "    ";
    case TOKEN_BLANK:
        return " ";
    default:
        return KeywordText(code);
    }
}

uint32_t CTokenFile::CharClass(unsigned char c) {
    switch (c) {
    case '=':
        return TOKEN_EQUALS;
    case '"':
        return TOKEN_QUOTE;
    case '{':
        return TOKEN_OPEN_BRACE;
    case '}':
        return TOKEN_CLOSE_BRACE;
    case '(':
        return TOKEN_OPEN_PAREN;
    case ')':
        return TOKEN_CLOSE_PAREN;
    case ',':
        return TOKEN_COMMA;
    case '!':
    case '#':
    case ';':
        return TOKEN_COMMENT;
    default:
        return TOKEN_NONE;
    }
}

bool CTokenFile::IsBlank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0';
}

namespace {

// What the tokenizer needs to know of a byte, from one table look-up.
constexpr uint8_t kByteBlank = 1;  // IsBlank
constexpr uint8_t kByteWord = 2;   // neither blank nor punctuation nor comment
constexpr uint8_t kByteNumber = 4; // a word byte of a number: digit, "." or "-"

struct ByteTable {
    std::array<uint8_t, 256> flags{};

    ByteTable() {
        for (int i = 0; i < 256; ++i) {
            const auto c = static_cast<unsigned char>(i);
            if (CTokenFile::IsBlank(c))
                flags[c] = kByteBlank;
            else if (CTokenFile::CharClass(c) == TOKEN_NONE)
                flags[c] = static_cast<uint8_t>(kByteWord | (IsNumberChar(c) ? kByteNumber : 0));
        }
    }
};

const ByteTable g_bytes;

inline uint8_t ByteFlags(char c) {
    return g_bytes.flags[static_cast<unsigned char>(c)];
}

// Puts the first length bytes at from (sixteen of which can be read) and
// zeros after them into the first sixteen bytes of a token's text, in one
// store: the field reader copies the text with sixteen-byte loads right
// after, and a load that spans several smaller stores still waiting to be
// written cannot take its bytes from them; it waits until they are. A
// text of sixteen bytes gets its zero after them.
inline void PutShortText(char* text, const char* from, uint32_t length) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i kept = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(length)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm_and_si128(bytes, kept));
    if (length >= kShortCopy)
        text[kShortCopy] = '\0';
#else
    std::memcpy(text, from, kShortCopy);
    text[length] = '\0';
#endif
}

// The first byte from p on that is no blank, or end, counting the line
// feeds passed. Runs of spaces (the indents) go eight bytes at a time: the
// eight bytes can be read at the buffer's end too, where the padding's
// zeros are no spaces, so a run of eight spaces lies before the end. A zero
// of the padding is a blank: no byte past the end is taken for a token.
[[gnu::always_inline]] inline const char* PassBlanks(const char* p, const char* end,
                                                     uint32_t& line) {
    for (;;) {
        uint64_t eight;
        std::memcpy(&eight, p, sizeof eight);
        const uint64_t others = eight ^ kEightSpaces;
        if (others == 0) {
            p += 8;
            continue;
        }
        // The spaces before the first other byte.
        p += (std::endian::native == std::endian::little ? std::countr_zero(others)
                                                         : std::countl_zero(others)) /
             8;
        if ((ByteFlags(*p) & kByteBlank) == 0 || p == end)
            return p;
        if (*p == '\n')
            ++line;
        ++p;
    }
}

// The code of a word of known length: a number when it is made only of
// digits, "." and "-" (no keyword is), else its keyword id, else a string.
uint32_t ClassifyText(std::string_view word, bool allNumber) {
    if (allNumber)
        return TOKEN_NUMBER;
    const uint32_t id = FindKeyword(word);
    return id != CStringTree::NOT_FOUND ? id : TOKEN_STRING;
}

bool AllNumberChars(std::string_view word) {
    for (const char c : word)
        if (!IsNumberChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

uint32_t CTokenFile::ClassifyWord(const char* word) {
    const std::string_view text(word);
    return ClassifyText(text, AllNumberChars(text));
}

uint32_t CTokenFile::Classify() const {
    return ClassifyWord(m_current.text);
}

bool CTokenFile::Refill() {
    if (!m_file)
        return false;
    if (!m_buffer) {
        // As large as the file (a short file takes a short buffer), at most
        // kReadBufferSize. Not cleared: every byte is read from the file
        // before the tokenizer looks at it, but the padding, cleared after
        // each read. (Clearing the whole buffer cost more than reading a
        // short file.)
        const int64_t size = platform::OpenFileSize(m_file.get());
        m_readSize = size >= 0 && static_cast<uint64_t>(size) < kReadBufferSize
                         ? static_cast<size_t>(size) + 1
                         : kReadBufferSize;
        m_buffer = std::make_unique_for_overwrite<char[]>(m_readSize + kReadBufferPadding);
    }
    m_bufferPos = 0;
    if (m_bytesRead >= kMaxTokenFileSize) {
        if (!m_passedSizeLimit)
            AppendToLog(m_fileName + " is longer than any game file: read no further");
        m_passedSizeLimit = true;
        m_bufferEnd = 0;
        return false;
    }
    m_bufferEnd = std::fread(m_buffer.get(), 1, m_readSize, m_file.get());
    std::memset(m_buffer.get() + m_bufferEnd, 0, kReadBufferPadding);
    m_bytesRead += m_bufferEnd;
    return m_bufferEnd != 0;
}

void CTokenFile::AppendText(const char* bytes, size_t count, uint32_t& length, bool& cut) {
    // The bytes come from the read buffer, padded past its end.
    if (count <= kShortCopy && length + kShortCopy <= Token::MAX_TEXT_LENGTH) {
        std::memcpy(m_current.text + length, bytes, kShortCopy);
        length += static_cast<uint32_t>(count);
        return;
    }
    const size_t room = Token::MAX_TEXT_LENGTH - length;
    if (count > room) {
        count = room;
        cut = true;
    }
    std::memcpy(m_current.text + length, bytes, count);
    length += static_cast<uint32_t>(count);
}

void CTokenFile::ReportCut(const char* what) {
    ReportTokenError(what, m_current.text, "", "", m_line, m_fileName);
}

void CTokenFile::SkipComment() {
    while (HasBytes()) {
        const char* begin = m_buffer.get() + m_bufferPos;
        const size_t count = m_bufferEnd - m_bufferPos;
        if (const void* newline = std::memchr(begin, '\n', count)) {
            m_bufferPos += static_cast<size_t>(static_cast<const char*>(newline) - begin) + 1;
            ++m_line;
            return;
        }
        m_bufferPos = m_bufferEnd;
    }
}

void CTokenFile::ReadQuoted() {
    // Everything up to the next quote belongs to the string; there is no
    // escape. A NUL byte cannot be held in the text and is dropped.
    const uint32_t startLine = m_line;
    uint32_t length = 0;
    bool cut = false;
    bool closed = false;
    while (!closed && HasBytes()) {
        const char* p = m_buffer.get() + m_bufferPos;
        const char* const end = m_buffer.get() + m_bufferEnd;
        const char* run = p;
        for (; p < end; ++p) {
            const char c = *p;
            if (c == '"' || c == '\0') {
                AppendText(run, static_cast<size_t>(p - run), length, cut);
                run = p + 1;
                if (c == '"') {
                    closed = true;
                    ++p;
                    break;
                }
            } else if (c == '\n') {
                ++m_line;
            }
        }
        if (!closed)
            AppendText(run, static_cast<size_t>(p - run), length, cut);
        m_bufferPos = static_cast<size_t>(p - m_buffer.get());
    }
    m_current.text[length] = '\0';
    m_length = length;
    m_current.code = TOKEN_STRING;
    if (cut)
        ReportCut("String longer than 1023 characters, cut");
    if (!closed)
        ReportTokenError("Unterminated string", m_current.text, "", "", startLine, m_fileName);
}

namespace {

// The eight bytes at p (which can be read whatever the word's size), only
// the first count of them kept.
uint64_t HeadBytes(const char* p, size_t count) {
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return count >= 8 ? bytes : bytes & ((uint64_t{1} << (8 * count)) - 1);
}

// The last eight bytes of a word of nine to sixteen bytes, 0 for a shorter
// one.
uint64_t TailBytes(const char* p, size_t count) {
    if (count <= 8)
        return 0;
    uint64_t bytes;
    std::memcpy(&bytes, p + count - 8, sizeof bytes);
    return bytes;
}

} // namespace

uint32_t CTokenFile::KeywordInBuffer(const char* word, uint32_t length) {
    // The keyword is looked up in the read buffer, which was written long
    // before, rather than in the text just copied: a load that spans bytes
    // still being stored would wait for them.
    if (length > 16)
        return LearnKeyword(word, length, 0, 0);
    const uint64_t head = HeadBytes(word, length);
    const uint64_t tail = TailBytes(word, length);
    const std::array<Follower, kFollowers>& guesses = ThreadFollowers()[m_lastKeyword];
    const auto spelt = [&](size_t n) {
        const Follower& guess = guesses[n];
        return guess.file == m_guesser && guess.length == length && guess.head == head &&
               guess.tail == tail;
    };
    uint32_t id = 0;
    if (spelt(0))
        id = guesses[0].id;
    else if (spelt(1))
        id = guesses[1].id;
    else
        return LearnKeyword(word, length, head, tail);
#ifndef NDEBUG
    // A debug build checks every guess against the look-up.
    if (id != FindKeywordPadded(word, length)) {
        std::fprintf(stderr, "the keyword guessed for \"%.*s\" is not the word's\n",
                     static_cast<int>(length), word);
        std::abort();
    }
#endif
    m_lastKeyword = id;
    return id;
}

uint32_t CTokenFile::LearnKeyword(const char* word, uint32_t length, uint64_t head, uint64_t tail) {
    const uint32_t id = FindKeywordPadded(word, length);
    if (id == CStringTree::NOT_FOUND)
        return TOKEN_STRING;
    if (length <= 16) {
        // The newer guess becomes the older one.
        std::array<Follower, kFollowers>& guesses = ThreadFollowers()[m_lastKeyword];
        guesses[1] = guesses[0];
        guesses[0] = {head, tail, m_guesser, static_cast<uint16_t>(id),
                      static_cast<uint16_t>(length)};
    }
    m_lastKeyword = id;
    return id;
}

// A word: up to a blank (taken) or a punctuation or comment character (left
// for the next token). False when the word runs into the end of the file.
// Inlined into Next, its one caller: the call cost more than the reading of
// a short word.
[[gnu::always_inline]] inline bool CTokenFile::ReadWord() {
    // The word's first byte was taken by Next. Mostly the word ends before
    // the buffer does and is short: its bytes are read where they stand.
    const char* const word = m_buffer.get() + m_bufferPos - 1;
    const char* const end = m_buffer.get() + m_bufferEnd;
    uint8_t numbers = ByteFlags(*word);
    uint8_t flags = 0;
    const char* p = word + 1;
    // The padding's zeros after the buffer's end are blanks: no word runs
    // past it.
    while (((flags = ByteFlags(*p)) & kByteWord) != 0) {
        numbers &= flags;
        ++p;
    }
    const auto length = static_cast<uint32_t>(p - word);
    if (p >= end || length > kShortCopy) {
        m_current.text[0] = *word;
        m_current.text[1] = '\0';
        return ReadLongWord();
    }
    PutShortText(m_current.text, word, length);
    m_length = length;
    m_bufferPos = static_cast<size_t>(p - m_buffer.get());
    if (flags & kByteBlank) {
        if (*p == '\n')
            ++m_line;
        ++m_bufferPos;
    }
    m_current.code = (numbers & kByteNumber) != 0 ? TOKEN_NUMBER : KeywordInBuffer(word, length);
    return true;
}

bool CTokenFile::ReadLongWord() {
    uint32_t length = 1;
    bool cut = false;
    bool allNumber = (ByteFlags(m_current.text[0]) & kByteNumber) != 0;
    bool endOfFile = false;
    // Where the word's first byte, taken by Next, stands in the read buffer;
    // inBuffer while no refill has parted the word.
    const char* const wordStart = m_buffer.get() + m_bufferPos - 1;
    bool inBuffer = true;
    for (;;) {
        if (m_bufferPos == m_bufferEnd)
            inBuffer = false;
        if (!HasBytes()) {
            endOfFile = true;
            break;
        }
        const char* const begin = m_buffer.get() + m_bufferPos;
        const char* const end = m_buffer.get() + m_bufferEnd;
        const char* p = begin;
        uint8_t flags = 0;
        uint8_t numbers = kByteNumber;
        while (p < end && ((flags = ByteFlags(*p)) & kByteWord) != 0) {
            numbers &= flags;
            ++p;
        }
        if (numbers == 0)
            allNumber = false;
        AppendText(begin, static_cast<size_t>(p - begin), length, cut);
        m_bufferPos = static_cast<size_t>(p - m_buffer.get());
        if (p == end)
            continue;
        if (flags & kByteBlank) {
            if (*p == '\n')
                ++m_line;
            ++m_bufferPos;
        }
        break;
    }
    m_current.text[length] = '\0';
    m_length = length;
    const std::string_view word(m_current.text, length);
    if (cut) {
        // A cut word is classified by what was kept of it.
        m_current.code = ClassifyText(word, AllNumberChars(word));
        ReportCut("Word longer than 1023 characters, cut");
    } else if (allNumber) {
        m_current.code = TOKEN_NUMBER;
    } else if (!inBuffer) {
        const uint32_t id = FindKeyword(word);
        if (id != CStringTree::NOT_FOUND)
            m_lastKeyword = id;
        m_current.code = id != CStringTree::NOT_FOUND ? id : TOKEN_STRING;
    } else {
        m_current.code = KeywordInBuffer(wordStart, length);
    }
    // A word that runs into the end of the file is not delivered.
    return !endOfFile;
}

int32_t CTokenFile::Next() {
    if (m_pending) {
        m_pending = false;
        return m_pendingResult;
    }
    // What the common token needs (blanks, a short word, "=", "{" or "}",
    // all in the read buffer) is read here, where every call that may
    // follow is the function's last step, so that the common way through
    // saves and restores no registers; every other token is read by the
    // general reading from its first byte.
    struct Reading {
        // The general reading of a token, from where the reading stands.
        [[gnu::noinline]] static int32_t General(CTokenFile& file) {
            for (;;) {
                // Blanks, counting the line feeds among them.
                for (;;) {
                    if (!file.HasBytes())
                        return 0;
                    const char* const end = file.m_buffer.get() + file.m_bufferEnd;
                    const char* p =
                        PassBlanks(file.m_buffer.get() + file.m_bufferPos, end, file.m_line);
                    file.m_bufferPos = static_cast<size_t>(p - file.m_buffer.get());
                    if (p != end)
                        break;
                }
                const auto c = static_cast<unsigned char>(file.m_buffer[file.m_bufferPos++]);
                file.m_length = 1;
                // Mostly a word.
                if (ByteFlags(static_cast<char>(c)) & kByteWord) {
                    file.m_current.code = TOKEN_NONE;
                    return file.ReadWord() ? 1 : 0;
                }
                PutShortText(file.m_current.text, file.m_buffer.get() + file.m_bufferPos - 1, 1);
                const uint32_t charClass = CharClass(c);
                file.m_current.code = charClass;
                if (charClass == TOKEN_COMMENT) {
                    file.SkipComment();
                    continue;
                }
                if (charClass == TOKEN_QUOTE) {
                    file.ReadQuoted();
                    return 1;
                }
                if (charClass == TOKEN_OPEN_BRACE)
                    ++file.m_depth;
                else if (charClass == TOKEN_CLOSE_BRACE && file.m_depth > 0)
                    --file.m_depth;
                return 1;
            }
        }
        // The code of a short word read in the buffer.
        [[gnu::noinline]] static int32_t Keyword(CTokenFile& file, const char* word,
                                                 uint32_t length) {
            file.m_current.code = file.KeywordInBuffer(word, length);
            return 1;
        }
    };
    if (m_bufferPos == m_bufferEnd)
        return Reading::General(*this); // the buffer is used up or not yet read
    const char* const base = m_buffer.get();
    const char* const end = base + m_bufferEnd;
    const char* p = PassBlanks(base + m_bufferPos, end, m_line);
    m_bufferPos = static_cast<size_t>(p - base);
    if (p == end)
        return Reading::General(*this);
    const char c = *p;
    if (ByteFlags(c) & kByteWord) {
        uint8_t numbers = ByteFlags(c);
        const char* q = p + 1;
        uint8_t flags = 0;
        while (((flags = ByteFlags(*q)) & kByteWord) != 0) {
            numbers &= flags;
            ++q;
        }
        const auto length = static_cast<uint32_t>(q - p);
        if (q >= end || length > kShortCopy)
            return Reading::General(*this);
        PutShortText(m_current.text, p, length);
        m_length = length;
        m_bufferPos = static_cast<size_t>(q - base);
        if (flags & kByteBlank) {
            if (*q == '\n')
                ++m_line;
            ++m_bufferPos;
        }
        if ((numbers & kByteNumber) != 0) {
            m_current.code = TOKEN_NUMBER;
            return 1;
        }
        return Reading::Keyword(*this, p, length);
    }
    if (c != '=' && c != '{' && c != '}')
        return Reading::General(*this);
    PutShortText(m_current.text, p, 1);
    m_length = 1;
    m_bufferPos = static_cast<size_t>(p + 1 - base);
    if (c == '=') {
        m_current.code = TOKEN_EQUALS;
    } else if (c == '{') {
        m_current.code = TOKEN_OPEN_BRACE;
        ++m_depth;
    } else {
        m_current.code = TOKEN_CLOSE_BRACE;
        if (m_depth > 0)
            --m_depth;
    }
    return 1;
}

const Token* CTokenFile::Peek() {
    if (!m_pending) {
        m_pendingResult = Next();
        if (m_pendingResult == 0)
            m_current.code = TOKEN_EOF;
        m_pending = true;
    }
    return &m_current;
}

bool CTokenFile::WriteBuffered() {
    if (m_byteSink) {
        if (m_writeBuffer) {
            m_byteSink->Take(std::string_view(
                m_writeBuffer.get(), static_cast<size_t>(m_writeAt - m_writeBuffer.get())));
            m_writeAt = m_writeBuffer.get();
            m_writeRoom = kWriteBufferSize;
        }
        return true;
    }
    if (m_writeBuffer) {
        const size_t count = static_cast<size_t>(m_writeAt - m_writeBuffer.get());
        if (!m_writeFailed && count > 0 &&
            std::fwrite(m_writeBuffer.get(), 1, count, m_file.get()) != count)
            m_writeFailed = true;
        m_writeAt = m_writeBuffer.get();
        m_writeRoom = kFileWriteBufferSize;
    }
    if (!m_writeFailed && std::ferror(m_file.get()) != 0)
        m_writeFailed = true;
    if (m_writeFailed)
        m_writeRoom = 0; // every later write comes here and fails
    return !m_writeFailed;
}

bool CTokenFile::WriteUnbuffered(std::string_view bytes) {
    if (m_sink) {
        m_sink->append(bytes);
        return true;
    }
    if ((!m_file && !m_byteSink) || m_writeFailed)
        return false;
    if (bytes.empty())
        return true;
    // What waits in the buffer goes first.
    if (m_writeBuffer && !WriteBuffered())
        return false;
    const size_t size = m_byteSink ? kWriteBufferSize : kFileWriteBufferSize;
    if (bytes.size() > size || bytes.size() >= m_directPiece) {
        if (m_byteSink) {
            m_byteSink->Take(bytes);
            return true;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size()) {
            m_writeFailed = true;
            m_writeRoom = 0;
            return false;
        }
        return true;
    }
    // Whole buffers go to the file at once: the token writers hand over a
    // few bytes at a time.
    if (!m_writeBuffer) {
        m_writeBuffer = std::make_unique_for_overwrite<char[]>(size);
        m_writeAt = m_writeBuffer.get();
        m_writeRoom = size;
    }
    return Write(bytes);
}

bool CTokenFile::Flush() {
    if (m_sink)
        return true;
    if (m_byteSink)
        return WriteBuffered();
    if (!m_file)
        return false;
    return WriteBuffered() && std::fflush(m_file.get()) == 0 && std::ferror(m_file.get()) == 0;
}

// ---------------------------------------------------------------------------
// CFieldReader

namespace {

// Copies the current token's code and text with its terminating zero (the
// bytes after it are of no interest, so a short text goes as one block).
void CopyCurrent(Token& to, const CTokenFile& file) {
    const Token& from = file.Current();
    to.code = from.code;
    constexpr uint32_t kBlock = 32;
    if (file.CurrentLength() < kBlock)
        std::memcpy(to.text, from.text, kBlock);
    else
        std::memcpy(to.text, from.text, file.CurrentLength() + 1);
}

} // namespace

void CFieldReader::Open(const std::string& path, const char* mode) {
    m_file.reset();
    m_file = std::make_unique<CTokenFile>(path, mode);
}

void CFieldReader::OpenFresh(const std::string& path) {
    m_file.reset();
    m_file = std::make_unique<CTokenFile>(platform::CreateFreshGameFile(path), path);
}

void CFieldReader::OpenMemory(std::string& sink) {
    m_file.reset();
    m_file = std::make_unique<CTokenFile>(&sink);
}

void CFieldReader::OpenSink(CWriteSink& sink) {
    m_file.reset();
    m_file = std::make_unique<CTokenFile>(sink);
}

void CFieldReader::Close() {
    m_file.reset();
}

int32_t CFieldReader::ReadField() {
    if (!m_file)
        return FIELD_END_OF_FILE;
    CTokenFile& file = *m_file;
    // The key; a "}" and the end of the file are left for the next read.
    int32_t read = file.Next();
    if (read == 0 || file.Current().code == TOKEN_CLOSE_BRACE) {
        file.Keep(read);
        return read == 0 ? FIELD_END_OF_FILE : FIELD_BLOCK_END;
    }
    CopyCurrent(key, file);

    // Mostly the "=" follows the key's blank at once.
    if (!file.TakeEquals()) {
        read = file.Next();
        if (read == 0) {
            file.Keep(read);
            return FIELD_END_OF_FILE;
        }
        if (file.Current().code != TOKEN_EQUALS) {
            // A "}" is left for the block's reader, so that the block still
            // ends where it ends.
            if (file.Current().code == TOKEN_CLOSE_BRACE)
                file.Keep(read);
            if (file.FirstMissingEquals())
                AppendToLog(TokenErrorText("Missing \"=\"", key.text, file.Current().text, "",
                                           file.GetLine(), file.GetFileName()));
            return FIELD_ERROR;
        }
    }
    equals.code = TOKEN_EQUALS;
    equals.text[0] = '=';
    equals.text[1] = '\0';

    if (file.Next() == 0)
        return FIELD_END_OF_FILE;
    CopyCurrent(value, file);
    return FIELD_READ;
}

namespace {

// Reads list items up to and including the "}": commas are passed over, take
// appends an item and answers false for a token that is no item, which is
// reported and passed over.
template <class TakeItem> int32_t ReadListItems(CFieldReader& reader, TakeItem take) {
    CTokenFile* file = reader.GetTokenFile();
    if (!file)
        return FIELD_END_OF_FILE;
    for (;;) {
        if (file->Peek()->code == TOKEN_EOF)
            return FIELD_END_OF_FILE;
        file->Next();
        const Token& token = file->Current();
        if (token.code == TOKEN_CLOSE_BRACE)
            return FIELD_BLOCK_END;
        if (token.code == TOKEN_COMMA)
            continue;
        if (!take(token))
            ReportTokenError("Unexpected token in list", reader.key.text, reader.equals.text,
                             token.text, file->GetLine(), file->GetFileName());
    }
}

} // namespace

int32_t CFieldReader::ReadIntList(CIntList& list) {
    return ReadListItems(*this, [&list](const Token& token) {
        if (token.code != TOKEN_NUMBER)
            return false;
        list.AddTail(TokenToInt(token.text));
        return true;
    });
}

int32_t CFieldReader::ReadFloatList(CFloatList& list) {
    return ReadListItems(*this, [&list](const Token& token) {
        if (token.code != TOKEN_NUMBER)
            return false;
        list.AddTail(TokenToFloat(token.text));
        return true;
    });
}

int32_t CFieldReader::ReadTagList(CIntList& list, const CountryTagLookup& findCountryByTag) {
    return ReadListItems(*this, [&list, &findCountryByTag](const Token& token) {
        if (token.code != TOKEN_STRING)
            return false;
        list.AddTail(findCountryByTag ? findCountryByTag(token.text) : 0);
        return true;
    });
}

int32_t CFieldReader::ReadDatedIdList(uint16_t objectType, CDatedIdList& list) {
    if (!m_file)
        return FIELD_END_OF_FILE;
    // One date for every entry: a field an entry leaves out keeps the value
    // of the entry before it.
    CDate date;
    for (;;) {
        const Token* next = m_file->Peek();
        if (next->code == TOKEN_EOF)
            return FIELD_END_OF_FILE;
        if (next->code == TOKEN_CLOSE_BRACE) {
            m_file->Next();
            return FIELD_BLOCK_END;
        }
        if (next->code != TOKEN_OPEN_BRACE)
            return FIELD_ERROR;
        m_file->Next();
        int32_t result = date.Read(*this);
        if (result != FIELD_BLOCK_END)
            return result;

        next = m_file->Peek();
        if (next->code == TOKEN_EOF)
            return FIELD_END_OF_FILE;
        if (next->code != TOKEN_NUMBER)
            return FIELD_ERROR;
        m_file->Next();
        int32_t number = TokenToInt(m_file->Current().text);
        if (number < 0)
            return FIELD_ERROR;
        list.AddTail(DatedId{date, ObjectId(objectType, static_cast<uint32_t>(number))});
        if (m_file->Peek()->code == TOKEN_COMMA)
            m_file->Next();
    }
}

void CFieldReader::ReportError(const char* context) const {
    uint32_t line = m_file ? m_file->GetLine() : 0;
    static const std::string noFile;
    ReportTokenError(context, key.text, equals.text, value.text, line,
                     m_file ? m_file->GetFileName() : noFile);
}

int32_t CFieldReader::ReadBlockField() {
    for (;;) {
        const int32_t result = ReadField();
        if (result == FIELD_READ || result == FIELD_END_OF_FILE)
            return result;
        CTokenFile* file = GetTokenFile();
        if (file && file->Peek()->code == TOKEN_CLOSE_BRACE) {
            file->Next();
            return FIELD_BLOCK_END;
        }
    }
}

bool CFieldReader::KeyIsWord(const char* word) const {
    return key.code == TOKEN_STRING && CompareNoCase(key.text, word) == 0;
}

int32_t CFieldReader::ReadFieldOrClose() {
    const int32_t result = ReadField();
    if (result == FIELD_BLOCK_END) {
        GetTokenFile()->Next();
        return FIELD_BLOCK_END;
    }
    return result;
}
