#include "platform/ProgramMemory.h"

#include <link.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/TrialProcess.h"

namespace platform {

namespace {

// Blocks up to this size come from the heap (the allocator's own limit
// starts at 128 kB and maps every larger block on its own).
constexpr int kHeapBlockLimit = 64 << 20;
// The free top of the heap is given back to the system only beyond this.
constexpr int kKeptTop = 256 << 20;
// The heap's first growth: what start-up and the front end use.
constexpr int kFirstGrowth = 96 << 20;
constexpr size_t kTrigger = 256 << 10;
// What the way to the main loop takes of the heap: brought in on a helper
// thread while the program reads its files.
constexpr uintptr_t kStartupHeap = 14 << 20;
constexpr uintptr_t kHugePage = 2 << 20;
// The allocator's chunk header: the size word before each block.
constexpr uintptr_t kChunkHeader = 2 * sizeof(size_t);

uintptr_t HugeUp(uintptr_t at) {
    return (at + kHugePage - 1) & ~(kHugePage - 1);
}

// Holds the heap's range below the first huge page that nothing has
// touched yet; never used, never freed (only its first page is ever
// written).
void* g_headHolder = nullptr;

#ifndef MADV_POPULATE_READ
constexpr int MADV_POPULATE_READ = 22;
constexpr int MADV_POPULATE_WRITE = 23;
#endif

uintptr_t PageDown(uintptr_t at) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return at & ~(page - 1);
}

uintptr_t PageUp(uintptr_t at) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return (at + page - 1) & ~(page - 1);
}

void Populate(uintptr_t from, uintptr_t to, int advice) {
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, advice);
}

// Maps the program file's own pages in one step each: its code and
// read-only data from the page cache, its data and zeroed data as fresh
// pages. Taken one fault at a time they cost some hundred and twenty faults
// on the way to the main loop. (The relocated range the loader has written
// and made read-only is in already.) A system without these requests
// refuses them, and the pages come by faults as before.
int PopulateProgramFile(dl_phdr_info* info, size_t, void*) {
    uintptr_t relroFrom = 0;
    uintptr_t relroTo = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO) {
            relroFrom = PageDown(info->dlpi_addr + header.p_vaddr);
            relroTo = PageUp(info->dlpi_addr + header.p_vaddr + header.p_memsz);
        }
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        uintptr_t from = PageDown(info->dlpi_addr + header.p_vaddr);
        const uintptr_t to = PageUp(info->dlpi_addr + header.p_vaddr + header.p_memsz);
        if (!(header.p_flags & PF_W)) {
            Populate(from, to, MADV_POPULATE_READ);
            continue;
        }
        if (from < relroTo && to > relroFrom) {
            Populate(from, relroFrom, MADV_POPULATE_WRITE);
            from = relroTo;
        }
        Populate(from, to, MADV_POPULATE_WRITE);
    }
    return 1; // the program file comes first: the rest are libraries
}

// The range to bring in, for the helper thread.
struct HeapRange {
    uintptr_t from = 0;
    uintptr_t to = 0;
};
HeapRange g_startupRange;

void* BringInStartupHeap(void*) {
    Populate(g_startupRange.from, g_startupRange.to, MADV_POPULATE_WRITE);
    return nullptr;
}

// Each huge page's first touch has the system clear its two megabytes,
// which on a virtual machine costs the better part of a millisecond or
// more: a helper thread touches the start-up's share of the heap at once,
// beside the main thread. A page the main thread comes to first it brings
// in itself, as without the helper.
void BringInOnHelper(uintptr_t from, uintptr_t to) {
    g_startupRange = {from, to};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    pthread_attr_setstacksize(&attributes, 64 << 10);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // It takes no signal: the program's end is the signal thread's.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t helper;
    pthread_create(&helper, &attributes, &BringInStartupHeap, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace

void PrepareProgramMemory() {
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    // One arena: the threads' blocks come from the same heap.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
    mallopt(M_TOP_PAD, kFirstGrowth);
    // One block makes the heap grow by the pad; freed, it leaves the whole
    // range as the heap's free top. (An allocator of its own, as a
    // sanitizer's, takes no part: the heap's end does not move.)
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* volatile block = std::malloc(kTrigger); // volatile: not optimised away
    const auto blockAt = reinterpret_cast<uintptr_t>(static_cast<void*>(block));
    std::free(block);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    // Later growth comes in small steps again.
    mallopt(M_TOP_PAD, 0);
    if (before == static_cast<uintptr_t>(-1) || after <= before)
        return;
    // Only with the system's allocator: a sanitizer's build, many times the
    // size and mostly never run, is left to come in by faults.
    dl_iterate_phdr(&PopulateProgramFile, nullptr);
    const uintptr_t first = HugeUp(before);
    const uintptr_t last = after & ~(kHugePage - 1);
    if (last <= first)
        return;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    // Growing, the allocator wrote the header of its free top just past the
    // block, before the range was marked: that page came in on its own, and
    // every later page of its two megabytes would too. So the heap's range
    // up to the next huge page boundary past it is held by one untouched
    // block, and what the program allocates next comes from huge pages.
    // The block taken is where the freed one was, the heap's free top; any
    // other place (the allocator found room elsewhere) is given back.
    const uintptr_t skipTo = HugeUp(blockAt + kTrigger + kChunkHeader);
    if (skipTo + kHugePage > last)
        return;
    void* holder = std::malloc(skipTo - blockAt - kChunkHeader);
    if (reinterpret_cast<uintptr_t>(holder) == blockAt)
        g_headHolder = holder;
    else
        std::free(holder);
    // A trial's process confines itself alone (a thread alive then would
    // keep what the confinement takes away): its pages come by faults.
    if (!StartedAsTrialProcess())
        BringInOnHelper(skipTo, std::min(skipTo + kStartupHeap, last));
}

} // namespace platform
