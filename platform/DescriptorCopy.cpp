/*
 * Copies one descriptor into another through a 256 KiB buffer, writing each block out in full
 * before reading the next.
 */
#include "platform/DescriptorCopy.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

CopyEnd CopyDescriptor(int in, int out, uint64_t maxBytes, uint64_t& copied, int& error) {
    std::vector<char> buffer(256 * 1024);
    copied = 0;
    error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            return CopyEnd::kReadFailed;
        }
        if (got == 0)
            return CopyEnd::kDone;
        // Added before the limit check, so after kTooLarge the count includes a block that was
        // read but not written.
        copied += static_cast<uint64_t>(got);
        // A file that grows while it is read is as large as it grew.
        if (copied > maxBytes)
            return CopyEnd::kTooLarge;
        // A write may take just part of the block, as pipes do; the rest is offered again from
        // `done`.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error = put < 0 ? errno : ENOSPC;
                return CopyEnd::kWriteFailed;
            }
            done += put;
        }
    }
}

} // namespace platform
