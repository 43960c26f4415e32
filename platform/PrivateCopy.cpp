#include "platform/PrivateCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace platform {

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Closes the descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The name the copy takes in its folder: the file's own, so that what a
// reader says about the copy reads as said about the file.
std::string CopyName(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "game.ovg";
    return name;
}

} // namespace

std::unique_ptr<PrivateCopy> PrivateCopy::Make(std::string_view gamePath, uint64_t maxBytes,
                                               CopyFault& fault, std::string& why) {
    fault = CopyFault::kNone;
    why.clear();
    const std::string source = ResolveGamePath(gamePath);
    // Not blocking: a pipe named like a game file opens at once (and is
    // refused below) instead of waiting for a writer.
    Descriptor in;
    in.fd =
        source.empty() ? -1 : ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (in.fd < 0) {
        fault = CopyFault::kSource;
        why = "could not be opened: " + ErrorText(errno);
        return nullptr;
    }
    if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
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

    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/orvandel-XXXXXX";
    std::vector<char> folderName(pattern.begin(), pattern.end());
    folderName.push_back('\0');
    if (!::mkdtemp(folderName.data())) {
        fault = CopyFault::kPrivate;
        why = "could not be copied: no private folder (" + ErrorText(errno) + ")";
        return nullptr;
    }
    const std::string folder = folderName.data();
    const std::string path = folder + "/" + CopyName(source);
    // From here on the folder goes with the object, also on a fault.
    std::unique_ptr<PrivateCopy> copy(new PrivateCopy(folder, path, 0));
    Descriptor out;
    out.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out.fd < 0) {
        fault = CopyFault::kPrivate;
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
            fault = CopyFault::kSource;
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
                fault = CopyFault::kPrivate;
                why = "could not be copied: " + ErrorText(put < 0 ? errno : ENOSPC);
                return nullptr;
            }
            done += put;
        }
    }
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0) {
        fault = CopyFault::kPrivate;
        why = "could not be copied: " + ErrorText(errno);
        return nullptr;
    }
    copy->m_size = total;
    return copy;
}

PrivateCopy::~PrivateCopy() {
    ::unlink(m_path.c_str());
    ::rmdir(m_folder.c_str());
}

} // namespace platform
