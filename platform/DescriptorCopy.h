#pragma once
// The bytes of one open file written into another, to the end of the first.
#include <cstdint>

namespace platform {

enum class CopyEnd : uint8_t {
    kDone,        // every byte copied
    kReadFailed,  // `error` says why
    kWriteFailed, // `error` says why (ENOSPC when nothing more was taken)
    kTooLarge,    // more than maxBytes came: the copy stops there
};

// Reads `in` to its end and writes what it reads to `out`, through
// interruptions; `copied` counts the bytes read.
CopyEnd CopyDescriptor(int in, int out, uint64_t maxBytes, uint64_t& copied, int& error);

} // namespace platform
