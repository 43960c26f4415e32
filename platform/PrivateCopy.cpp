#include "platform/PrivateCopy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace platform {

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Closes the descriptor when it goes, unless it was taken.
struct OwnedDescriptor {
    int fd = -1;
    ~OwnedDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int Take() {
        const int taken = fd;
        fd = -1;
        return taken;
    }
};

// The name the copy shows among a process's descriptors: the file's own.
std::string CopyName(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "game.ovg";
    return name.substr(0, 200);
}

// Whether a failed open says what the file is (missing, or something that
// is no regular file), rather than what this machine could not do.
bool OpenFailedOnTheFile(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string PrivateCopy::PathAt(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::unique_ptr<PrivateCopy> PrivateCopy::Make(std::string_view gamePath, uint64_t maxBytes,
                                               CopyFault& fault, std::string& why) {
    fault = CopyFault::kNone;
    why.clear();
    const std::string source = ResolveGamePath(gamePath);
    // Not blocking: a pipe named like a game file opens at once (and is
    // refused below) instead of waiting for a writer.
    OwnedDescriptor in;
    in.fd =
        source.empty() ? -1 : ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in.fd < 0) {
        const int error = source.empty() ? ENOENT : errno;
        fault = OpenFailedOnTheFile(error) ? CopyFault::kSource : CopyFault::kMachine;
        why = "could not be opened: " + ErrorText(error);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(in.fd, &status) != 0) {
        fault = CopyFault::kMachine;
        why = "could not be read: " + ErrorText(errno);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        fault = CopyFault::kSource;
        why = "is no regular file";
        return nullptr;
    }
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        fault = CopyFault::kSource;
        why = "is larger than any game file";
        return nullptr;
    }
    const int flags = ::fcntl(in.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);

    // A file without a name: nothing of it is left behind when the program
    // ends, whatever ends it.
    OwnedDescriptor out;
    out.fd = ::memfd_create(CopyName(source).c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (out.fd < 0) {
        fault = CopyFault::kMachine;
        why = "could not be copied: " + ErrorText(errno);
        return nullptr;
    }
    std::vector<char> buffer(256 * 1024);
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fault = CopyFault::kMachine;
            why = "could not be read: " + ErrorText(errno);
            return nullptr;
        }
        if (got == 0)
            break;
        total += static_cast<uint64_t>(got);
        // A file that grows while it is read is as large as it grew.
        if (total > maxBytes) {
            fault = CopyFault::kSource;
            why = "is larger than any game file";
            return nullptr;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(out.fd, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                fault = CopyFault::kMachine;
                why = "could not be copied: " + ErrorText(put < 0 ? errno : ENOSPC);
                return nullptr;
            }
            done += put;
        }
    }
    // Sealed: neither this program nor a process it hands the copy to can
    // change its bytes any more.
    if (::fcntl(out.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) !=
        0) {
        fault = CopyFault::kMachine;
        why = "could not be copied: " + ErrorText(errno);
        return nullptr;
    }
    return std::unique_ptr<PrivateCopy>(new PrivateCopy(out.Take(), total));
}

PrivateCopy::~PrivateCopy() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
