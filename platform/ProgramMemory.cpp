#include "platform/ProgramMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// Blocks up to this size come from the heap (the allocator's own limit
// starts at 128 kB and maps every larger block on its own).
constexpr int kHeapBlockLimit = 64 << 20;
// The free top of the heap is given back to the system only beyond this.
constexpr int kKeptTop = 256 << 20;
// The heap's first growth: what start-up and the front end use.
constexpr int kFirstGrowth = 96 << 20;
constexpr uintptr_t kHugePage = 2 << 20;

} // namespace

void PrepareProgramMemory() {
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
    mallopt(M_TOP_PAD, kFirstGrowth);
    // One block makes the heap grow by the pad; freed, it leaves the whole
    // range as the heap's free top. (An allocator of its own, as a
    // sanitizer's, takes no part: the heap's end does not move.)
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* volatile block = std::malloc(256 << 10); // volatile: not optimised away
    std::free(block);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    // Later growth comes in small steps again.
    mallopt(M_TOP_PAD, 0);
    const uintptr_t first = (before + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = after & ~(kHugePage - 1);
    if (before != static_cast<uintptr_t>(-1) && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace platform
