#include "engine/CsvReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/CriticalError.h"
#include "platform/Files.h"

namespace {

// The bytes that end a run of a cell's text.
constexpr auto kCellStops = [] {
    std::array<bool, 256> stops{};
    stops[';'] = stops['\n'] = stops['\r'] = true;
    return stops;
}();

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi: blanks, an optional sign, decimal digits; saturates instead of
// overflowing.
int32_t ParseInt(const char* text) {
    while (IsBlank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            value = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// atof in the "C" locale: blanks, an optional sign, then the longest decimal
// number (with exponent), "inf" or "nan"; 0 for none.
double ParseDouble(const char* text) {
    while (IsBlank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (*text == '-' || *text == '+')
        return 0.0; // one sign only
    double value = 0.0;
    std::errc error =
        std::from_chars(text, text + std::strlen(text), value, std::chars_format::general).ec;
    if (error == std::errc::result_out_of_range)
        value = std::strtod(text, nullptr); // an infinity or 0, as atof gives
    else if (error != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

} // namespace

CCsvReader::CCsvReader(std::string_view path) {
    std::FILE* file = platform::OpenGameFile(path, "rb");
    if (!file) {
        CriticalError("excel file not found\n");
        return;
    }
    m_open = true;
    if (const int64_t size = platform::OpenFileSize(file); size > 0)
        m_bytes.reserve(static_cast<size_t>(size));
    char chunk[16384];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        m_bytes.insert(m_bytes.end(), chunk, chunk + got);
    std::fclose(file);
    // A table without a row leaves the game without what it holds: said once.
    if (std::all_of(m_bytes.begin(), m_bytes.end(), IsBlank))
        AppendToLog(std::string(path) + ": the table is empty");
}

CCsvReader::~CCsvReader() = default;

// One byte, with CR LF read as LF; EOF at the end of the file.
int CCsvReader::Get() {
    if (m_at >= m_bytes.size())
        return EOF;
    const auto c = static_cast<unsigned char>(m_bytes[m_at++]);
    if (c == '\r' && m_at < m_bytes.size() && m_bytes[m_at] == '\n') {
        ++m_at;
        return '\n';
    }
    return c;
}

bool CCsvReader::ReadCell(char* buffer, size_t bufferSize) {
    size_t length = 0;
    bool cut = false;
    bool more = true;
    m_lastCellEndedLine = false;
    // The cell's bytes as runs up to the next ';', line end or CR, each
    // copied whole; a CR not followed by LF is a byte of the cell.
    const auto keep = [&](const char* from, size_t count) {
        const size_t room = bufferSize > length + 1 ? bufferSize - length - 1 : 0;
        const size_t taken = std::min(count, room);
        if (taken > 0)
            std::memcpy(buffer + length, from, taken);
        length += taken;
        cut = cut || taken < count;
    };
    const char* const bytes = m_bytes.data();
    const size_t size = m_bytes.size();
    for (;;) {
        size_t end = m_at;
        while (end < size && !kCellStops[static_cast<unsigned char>(bytes[end])])
            ++end;
        keep(bytes + m_at, end - m_at);
        m_at = end;
        if (m_at >= size) {
            more = false;
            break;
        }
        const char stop = bytes[m_at++];
        if (stop == ';')
            break;
        if (stop == '\n' || (m_at < size && bytes[m_at] == '\n')) {
            m_at += stop == '\r' ? 1 : 0;
            m_lastCellEndedLine = true;
            break;
        }
        keep(&stop, 1);
    }
    if (bufferSize > 0)
        buffer[length] = '\0';
    if (cut && buffer) {
        if (m_cutCells == 0)
            DebugPrint("csv cell longer than %zu bytes cut\n", bufferSize - 1);
        ++m_cutCells;
    }
    return more;
}

bool CCsvReader::ReadString(char* buffer, size_t bufferSize) {
    return ReadCell(buffer, bufferSize);
}

bool CCsvReader::ReadInt(int32_t& value) {
    char buffer[1000];
    if (!ReadCell(buffer, sizeof buffer))
        return false;
    value = ParseInt(buffer);
    return true;
}

bool CCsvReader::ReadDouble(double& value) {
    char buffer[1000];
    if (!ReadCell(buffer, sizeof buffer))
        return false;
    value = ParseDouble(buffer);
    return true;
}

bool CCsvReader::ReadFloat(float& value) {
    char buffer[1000];
    if (!ReadCell(buffer, sizeof buffer))
        return false;
    double d = ParseDouble(buffer);
    // Beyond the float range the conversion would be undefined: infinity.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        d = std::copysign(std::numeric_limits<double>::infinity(), d);
    value = static_cast<float>(d);
    return true;
}

bool CCsvReader::SkipCells(int n) {
    for (int i = 0; i < n; ++i)
        if (!ReadCell(nullptr, 0))
            return false;
    return true;
}

bool CCsvReader::SkipLines(int n) {
    for (int i = 0; i < n; ++i) {
        int c = Get();
        while (c != '\n') {
            if (c == EOF)
                return false;
            c = Get();
        }
    }
    return true;
}

bool CCsvReader::Rewind() {
    if (!m_open)
        return false;
    m_at = 0;
    return true;
}

uint32_t CCsvReader::CountLines() {
    if (!Rewind())
        return 0;
    uint32_t lines = 0;
    for (int c = Get(); c != EOF; c = Get())
        if (c == '\n')
            ++lines;
    Rewind();
    return lines;
}
