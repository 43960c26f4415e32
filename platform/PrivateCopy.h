#pragma once
// A private copy of a file: its bytes read once, at one moment, into a file
// without a name (a sealed memory file) that no other program can find and
// nobody can change, which goes with the last descriptor that holds it,
// however its program ends. Whoever reads the copy later reads those bytes,
// whatever becomes of the file meanwhile (renamed over, rewritten, cut
// short).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Why no copy was made.
enum class CopyFault : uint8_t {
    kNone,
    // The file's own: it is missing, is no regular file (a pipe, a device,
    // a folder) or holds more than the bytes allowed.
    kSource,
    // Not the file's: this machine could not open or read it (no
    // descriptor left, no memory, no permission, an input error) or could
    // not make or fill the copy.
    kMachine,
};

class PrivateCopy {
public:
    // Reads the file at the game path (a link is followed) into a new
    // copy, at most maxBytes. Null on a fault, `fault` and `why` (words to
    // follow the file's name) set.
    static std::unique_ptr<PrivateCopy> Make(std::string_view gamePath, uint64_t maxBytes,
                                             CopyFault& fault, std::string& why);
    // The copy goes (once no other process holds it).
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // The copy's path in this process (absolute; a game path too).
    const std::string& Path() const { return m_path; }
    // The descriptor that holds it, to be handed to another process, which
    // reads the copy at PathAt(the descriptor it finds it at).
    int Descriptor() const { return m_fd; }
    uint64_t Size() const { return m_size; }

    // The path of the copy for a process that holds it at descriptor fd.
    static std::string PathAt(int fd);

private:
    PrivateCopy(int fd, uint64_t size) : m_fd(fd), m_path(PathAt(fd)), m_size(size) {}

    int m_fd = -1;
    std::string m_path;
    uint64_t m_size = 0;
};

} // namespace platform
