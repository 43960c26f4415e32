#include "platform/PrivateCopy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/DescriptorCopy.h"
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
    uint64_t total = 0;
    int error = 0;
    switch (CopyDescriptor(in.fd, out.fd, maxBytes, total, error)) {
    case CopyEnd::kDone:
        break;
    case CopyEnd::kReadFailed:
        fault = CopyFault::kMachine;
        why = "could not be read: " + ErrorText(error);
        return nullptr;
    case CopyEnd::kWriteFailed:
        fault = CopyFault::kMachine;
        why = "could not be copied: " + ErrorText(error);
        return nullptr;
    case CopyEnd::kTooLarge:
        fault = CopyFault::kSource;
        why = "is larger than any game file";
        return nullptr;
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
