#pragma once
// A private copy of a file: its bytes read once, at one moment, into a file
// of a folder of its own that only this user can enter and that no other
// program names. Whoever reads the copy later reads those bytes, whatever
// becomes of the file meanwhile (renamed over, rewritten, cut short).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Why no copy was made.
enum class CopyFault : uint8_t {
    kNone,
    // The file's own: it cannot be opened or read, is no regular file (a
    // pipe, a device, a folder) or holds more than the bytes allowed.
    kSource,
    // This machine's: the private folder or the copy could not be made or
    // written (no room, no temporary folder, no memory).
    kPrivate,
};

class PrivateCopy {
public:
    // Reads the file at the game path (a link is followed) into a new
    // private folder under $TMPDIR (else /tmp), at most maxBytes. Null on a
    // fault, `fault` and `why` (words to follow the file's name) set.
    static std::unique_ptr<PrivateCopy> Make(std::string_view gamePath, uint64_t maxBytes,
                                             CopyFault& fault, std::string& why);
    // The copy and its folder go.
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // The copy's host path (absolute; a game path too).
    const std::string& Path() const { return m_path; }
    uint64_t Size() const { return m_size; }

private:
    PrivateCopy(std::string folder, std::string path, uint64_t size)
        : m_folder(std::move(folder)), m_path(std::move(path)), m_size(size) {}

    std::string m_folder;
    std::string m_path;
    uint64_t m_size = 0;
};

} // namespace platform
