#pragma once
// CFile: a binary file with its own position count, size and error report.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern uint8_t g_fileError;       // set to 1 by every failure of any CFile
extern uint32_t g_fileCloseCount; // number of CFile objects closed

class CFile {
public:
    // Opens with the given stdio mode ("rb", "wb"); a failure shows the
    // critical-error box and leaves the object failed. An unbuffered file
    // reads and writes straight from and into the caller's memory, each
    // call a system call: for a file read or written whole at once.
    CFile(const std::string& path, const char* mode, bool buffered = true);
    // Opens for reading ("rb").
    explicit CFile(const std::string& path);
    virtual ~CFile();

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Closes a stream still open and opens the path for reading. Answers the
    // failed flag (true = failure).
    bool Open(const std::string& path);

    bool Read(void* buffer, uint32_t count);
    bool ReadArray(void* buffer, uint32_t elementSize, uint32_t count);
    bool Write(const void* buffer, uint32_t count);
    bool Seek(int32_t offset);
    bool Skip(int32_t offset);
    bool SeekFromEnd(int32_t offset);
    int32_t Tell();
    // Reads bytes up to and including the first 0 byte; answers the count
    // consumed. With no buffer the bytes are skipped. bufferSize bounds what
    // is stored (the text is cut and terminated); the whole string is still
    // consumed.
    uint32_t ReadString(char* buffer, uint32_t bufferSize);

    bool IsFailed() const { return m_failed; }
    int32_t GetSize() const { return m_size; }
    int32_t GetPosition() const { return m_position; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetMessage() const { return m_message; }

private:
    void Fail(std::string message);
    bool MeasureSize();
    void Close();

    int32_t m_position = 0;
    std::string m_name;
    std::FILE* m_stream = nullptr;
    std::string m_message;
    int32_t m_size = 0;
    bool m_failed = false;
};

// True when the file can be opened for reading.
bool FileExists(const std::string& path);

// A file's bytes as ReadWholeFile reads them: a buffer that a read fills at
// once, made without clearing it first (that would cost a second pass over
// every byte; a vector's resize clears, or constructs byte by byte).
class FileBytes {
public:
    const uint8_t* data() const { return m_bytes.get(); }
    uint8_t* data() { return m_bytes.get(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + m_size; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + m_size; }
    uint8_t operator[](size_t at) const { return m_bytes[at]; }

    // Room for size bytes, their values not set.
    void AllocateUncleared(size_t size) {
        m_bytes.reset(size ? new uint8_t[size] : nullptr);
        m_size = size;
    }
    void clear() {
        m_bytes.reset();
        m_size = 0;
    }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_size = 0;
};

// Why a whole file could not be read.
enum class FileReadFault { kNone, kOpen, kSize, kRead };

// The whole file read with the file layer alone: nothing reported, no flag
// set and no window message handled, so that a helper thread can read with
// it. Any fault leaves bytes empty.
FileReadFault ReadFileBytes(const std::string& path, FileBytes& bytes);

// The whole file as CFile reads it: a fault is reported as CFile reports it
// (a file that cannot be opened shows the critical-error box), and one
// waiting window message is handled after. False on any fault, bytes then
// empty.
bool ReadWholeFile(const std::string& path, FileBytes& bytes);
