#pragma once
// The program's heap, made ready before anything is built in it.
//
// Start-up builds some tens of megabytes of tables, pictures and screens,
// and much of what it reads it frees again. Each page the program touches
// for the first time costs the system a fault (on a virtual machine tens of
// microseconds), which made most of the start-up's time. So, for the
// program only (tests and benchmarks keep the allocator's own settings):
//   - large blocks come from the heap and stay there when freed, so that
//     the next picture or file reuses the pages of the last one instead of
//     mapping fresh ones and giving them back;
//   - the heap grows in one large step, and that range is asked of the
//     system in huge pages where it has them (a fault then brings in two
//     megabytes). Where it has none, the pages come one by one as before.
//     The heap's range below the first huge page boundary that nothing has
//     touched yet is held unused, so that the program's first blocks do
//     not come in a page at a time.
//   - the start-up's share of that range is brought in by a helper thread
//     at once, beside the main thread: the system clears each huge page as
//     it comes in, at a cost the main thread would otherwise wait for
//     (not in a trial's process, platform/TrialProcess.h, which starts no
//     thread before it is confined);
//   - the program file's code, read-only data, data and zeroed data are
//     mapped in one request each (a fault on a virtual machine costs ten
//     times what the page costs in such a request);
//   - every thread allocates from that one heap: a helper thread with an
//     arena of its own would map fresh memory and fault its pages in one
//     by one (the sprite definitions' reader lists a thousand files while
//     the player is in the menus, and a close there waits for it).
// Nothing the game computes depends on it.
namespace platform {

// Called once, before the program's static objects are built.
void PrepareProgramMemory();

} // namespace platform
