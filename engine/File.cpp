/*
 * Reads and writes binary files over stdio, either piecewise through a CFile or whole into a
 * FileBytes. A CFile opens its stream, measures it and then keeps its own position count beside
 * the stream's. Its faults pass through Fail, which stores the message, raises the global error
 * flag and marks the object failed until the next successful Open. The whole-file route splits the
 * work: ReadFileBytes only returns a fault code, and ReadWholeFile turns that code into the same
 * reports and message pumping.
 */
#include "engine/File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/CriticalError.h"
#include "engine/Format.h"
#include "engine/MessagePump.h"
#include "platform/Files.h"

uint8_t g_fileError = 0;
uint32_t g_fileCloseCount = 0;

namespace {

// A file's fault as every reader reports it: to the debug output and the
// error flag.
void NoteFileFault(const std::string& message) {
    // The message goes in as an argument because it holds a file name, and a percent sign there
    // must not act as a format.
    DebugPrint("%s", message.c_str());
    g_fileError = 1;
}

} // namespace

CFile::CFile(const std::string& path, const char* mode, bool buffered) : m_name(path) {
    m_stream = platform::OpenGameFile(path, mode);
    if (!m_stream) {
        Fail(FormatText(" Could not open file %s! \r\n", m_name.c_str()));
        CriticalErrorText(m_message);
        return;
    }
    // Must come before MeasureSize: stdio allows setvbuf only before any other operation on the
    // stream.
    if (!buffered)
        std::setvbuf(m_stream, nullptr, _IONBF, 0);
    MeasureSize();
}

CFile::CFile(const std::string& path) {
    Open(path);
}

// After each close one waiting window message is handled, so that long
// runs of loading keep the window alive.
CFile::~CFile() {
    // Only destruction is counted and pumps a message; the Close inside Open does neither.
    Close();
    ++g_fileCloseCount;
    PumpOneMessage();
}

bool CFile::Open(const std::string& path) {
    Close();
    // Counts as failed until the stream is open, so an early return answers true, the opposite
    // sense of Read and Seek.
    m_failed = true;
    m_name = path;
    m_position = 0;
    m_stream = platform::OpenGameFile(path, "rb");
    if (!m_stream) {
        m_size = 0;
        Fail(FormatText(" Could not open file %s! \r\n", m_name.c_str()));
        CriticalErrorText(m_message);
        return m_failed;
    }
    // Cleared before measuring, because MeasureSize may set it again through Fail and that result
    // is what the caller gets.
    m_failed = false;
    MeasureSize();
    return m_failed;
}

void CFile::Close() {
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
}

// Read, ReadArray, Write and Tell refuse to work once the flag is set. The seeking methods test
// only the stream, so they still move a failed file but do not clear its flag.
void CFile::Fail(std::string message) {
    m_message = std::move(message);
    NoteFileFault(m_message);
    m_failed = true;
}

namespace {

// The size of an open file, its position left at its start: a regular
// file's from the system, anything else's by seeking to its end and back;
// -1 when it cannot be measured.
int64_t MeasureOpenFile(std::FILE* stream, const std::string& name) {
    if (const int64_t size = platform::OpenFileSize(stream); size >= 0) {
#ifndef NDEBUG
        // A debug build measures by seeking as well.
        const bool seeked = std::fseek(stream, 0, SEEK_END) == 0;
        const long end = std::ftell(stream);
        if (!seeked || std::fseek(stream, 0, SEEK_SET) != 0 || end != size) {
            std::fprintf(stderr, "the system's size of %s is not its end\n", name.c_str());
            std::abort();
        }
#else
        (void)name;
#endif
        return size;
    }
    if (std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(stream);
    if (end < 0 || std::fseek(stream, 0, SEEK_SET) != 0)
        return -1;
    return end;
}

} // namespace

// Needs an open stream. On failure the size becomes -1 and the stream stays open, though the
// failed flag blocks reading.
bool CFile::MeasureSize() {
    m_position = 0;
    const int64_t size = MeasureOpenFile(m_stream, m_name);
    if (size < 0) {
        m_size = -1;
        Fail(FormatText(" Error seeking in file %s!\n", m_name.c_str()));
        return false;
    }
    m_size = static_cast<int32_t>(size);
    return true;
}

bool CFile::Read(void* buffer, uint32_t count) {
    if (m_failed || !m_stream)
        return false;
    // A read cut short by the end of the file need not set errno, so without this the report could
    // name an older, unrelated error.
    errno = 0;
    // All or nothing: a short read fails and leaves m_position unchanged, even though the stream
    // may have moved. A count of 0 succeeds.
    if (std::fread(buffer, 1, count, m_stream) != count) {
        Fail(FormatText(" Error reading file %s (%s)!\n", m_name.c_str(), std::strerror(errno)));
        return false;
    }
    m_position += static_cast<int32_t>(count);
    return true;
}

bool CFile::ReadArray(void* buffer, uint32_t elementSize, uint32_t count) {
    if (m_failed || !m_stream)
        return false;
    // Widened before multiplying, so the product is formed in size_t. Reading single bytes makes a
    // partly read last element a failure too.
    size_t total = static_cast<size_t>(elementSize) * count;
    errno = 0;
    if (std::fread(buffer, 1, total, m_stream) != total) {
        Fail(FormatText(" Error reading file %s (%s)!\n", m_name.c_str(), std::strerror(errno)));
        return false;
    }
    m_position += static_cast<int32_t>(total);
    return true;
}

bool CFile::Write(const void* buffer, uint32_t count) {
    if (m_failed || !m_stream)
        return false;
    if (std::fwrite(buffer, 1, count, m_stream) != count) {
        Fail(FormatText(" Error writing file %s!\n", m_name.c_str()));
        return false;
    }
    m_position += static_cast<int32_t>(count);
    return true;
}

bool CFile::Seek(int32_t offset) {
    if (!m_stream)
        return false;
    if (std::fseek(m_stream, offset, SEEK_SET) != 0) {
        Fail(FormatText(" Error seeking in file %s!\n", m_name.c_str()));
        return false;
    }
    m_position = offset;
    return true;
}

bool CFile::Skip(int32_t offset) {
    if (!m_stream)
        return false;
    if (std::fseek(m_stream, offset, SEEK_CUR) != 0) {
        Fail(FormatText(" Error seeking in file %s!\n", m_name.c_str()));
        return false;
    }
    m_position += offset;
    return true;
}

// The offset counts back from the end, so that the stream and the position
// count agree: size - offset.
bool CFile::SeekFromEnd(int32_t offset) {
    if (!m_stream)
        return false;
    if (std::fseek(m_stream, -static_cast<long>(offset), SEEK_END) != 0) {
        Fail(FormatText(" Error seeking in file %s!\n", m_name.c_str()));
        return false;
    }
    // With a size of 100 and an offset of 22, both the stream and the count stand at 78.
    m_position = m_size - offset;
    return true;
}

// Asks the stream itself and not m_position, so it can serve to check the count.
int32_t CFile::Tell() {
    if (m_failed || !m_stream)
        return -1;
    long position = std::ftell(m_stream);
    if (position < 0) {
        Fail(FormatText("Could not return current file position in file %s!\n", m_name.c_str()));
        return -1;
    }
    return static_cast<int32_t>(position);
}

// For "hello" and its 0 byte with a bufferSize of 4, "hel" and a terminator are stored and 6 is
// returned. When the file ends before a 0 byte, the failing Read marks the file failed; the text
// so far is still terminated.
uint32_t CFile::ReadString(char* buffer, uint32_t bufferSize) {
    uint32_t consumed = 0;
    uint32_t stored = 0;
    char c = 0;
    while (Read(&c, 1)) {
        ++consumed;
        if (c == '\0')
            break;
        if (buffer && stored + 1 < bufferSize)
            buffer[stored++] = c;
    }
    if (buffer && bufferSize > 0)
        buffer[stored] = '\0';
    return consumed;
}

FileReadFault ReadFileBytes(const std::string& path, FileBytes& bytes) {
    bytes.clear();
    std::FILE* stream = platform::OpenGameFile(path, "rb");
    if (!stream)
        return FileReadFault::kOpen;
    // Read in one go into the bytes: no stream buffer in between.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    FileReadFault fault = FileReadFault::kNone;
    const int64_t size = MeasureOpenFile(stream, path);
    // A game's file is measured in 32 bits, as CFile measures it: a folder
    // opened as a file seeks to an end of some exabytes.
    if (size < 0 || size > INT32_MAX) {
        // A size of 0 takes neither branch: an empty file is a success with empty bytes.
        fault = FileReadFault::kSize;
    } else if (size > 0) {
        bytes.AllocateUncleared(static_cast<size_t>(size));
        errno = 0;
        if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
            fault = FileReadFault::kRead;
    }
    const int readError = errno; // the read's, for the caller's report
    std::fclose(stream);
    errno = readError;
    // A partly filled buffer is dropped, so a caller never sees bytes that were not read.
    if (fault != FileReadFault::kNone)
        bytes.clear();
    return fault;
}

bool ReadWholeFile(const std::string& path, FileBytes& bytes) {
    const FileReadFault fault = ReadFileBytes(path, bytes);
    const char* const name = path.c_str();
    switch (fault) {
    case FileReadFault::kNone:
        break;
    case FileReadFault::kOpen: {
        const std::string message = FormatText(" Could not open file %s! \r\n", name);
        NoteFileFault(message);
        CriticalErrorText(message);
        break;
    }
    case FileReadFault::kSize:
        NoteFileFault(FormatText(" Error seeking in file %s!\n", name));
        break;
    case FileReadFault::kRead:
        // Relies on errno as ReadFileBytes restored it, so no call that may change errno belongs
        // between the two.
        NoteFileFault(FormatText(" Error reading file %s (%s)!\n", name, std::strerror(errno)));
        break;
    }
    // As a CFile's closing.
    ++g_fileCloseCount;
    // Runs after a fault as well, just as the destructor does for a CFile that failed to open.
    PumpOneMessage();
    return fault == FileReadFault::kNone;
}

bool FileExists(const std::string& path) {
    if (!platform::GameFileExists(path))
        return false;
    // Existing is not enough: the file is opened once to prove that it can be read.
    std::FILE* file = platform::OpenGameFile(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}
