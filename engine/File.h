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

// An allocator whose elements are left as they are made (not cleared): for
// buffers that a read fills at once, where clearing them first would cost a
// second pass over every byte.
template <class T> struct UnclearedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnclearedAllocator<U>; };
    UnclearedAllocator() = default;
    template <class U> UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A file's bytes as ReadWholeFile reads them.
using FileBytes = std::vector<uint8_t, UnclearedAllocator<uint8_t>>;

// The whole file through CFile; false (reported by CFile) when it cannot be
// opened or read, bytes then empty.
bool ReadWholeFile(const std::string& path, FileBytes& bytes);
