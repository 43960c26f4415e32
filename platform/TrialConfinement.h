#pragma once
// The confinement of a trial's process (platform/TrialProcess.h), which
// BecomeTrialProcess sets once its limits are taken: from then on the
// process may read beneath the game folder and what a reader needs of the
// system, and write to the descriptors it holds (its answer's pipe), and
// nothing else it does reaches a file, another process, a terminal or the
// network, nor makes a process.
#include <string>
#include <vector>

namespace platform {

// Confines the calling process for good, by the two means the kernel may
// offer, and answers, one line each, the means this kernel did not offer
// and why: empty when both hold. The process must hold no new privileges
// already. `gameFolder` is the absolute host path of the game folder.
//
// The system-call filter allows the calls a reader needs (its memory, its
// thread's locks, its clock, signals to itself by the trial's process id, so
// that a process it makes signals nothing, itself neither, reading files
// and folders, waiting, writing to the descriptors it holds, running a
// program in its own place) and refuses every other: EACCES for an open that would write,
// EPERM for the rest it knows, and ENOSYS for a call by a number above the
// highest its library knows (a call newer than the filter), as a kernel
// without it answers, so that the C library falls back to an older call.
// It makes neither a process nor a thread (but in a sanitizer's build the
// one process its runtime starts to name the places of a report). Alone it
// keeps every harm but reading: no file's bytes, names, permissions,
// owner, times or attributes changed, no other process signalled, set,
// traced or its memory written (shared memory among it), no terminal typed
// into, no socket, and no process of the trial leaves its session or
// process group, so that the trial's end ends them all. What it opens for
// reading, it reads: the filter cannot see a path.
//
// Landlock refuses reading but beneath the game folder, the program's own
// file, the system's programs and libraries (/usr, /lib, /lib64), the
// maps of the process's own entry of /proc (not the rest of it, whose
// net/ lists the machine's connections and local sockets), the loader's
// cache and the devices /dev/null and /dev/urandom: no terminal, no named
// pipe of the player's and nothing of the machine's is read. It refuses under the whole
// file system a change of a file's bytes or names (a write, a cut, a name
// made, removed, renamed or linked), and another process's memory (tracing
// it); with the kernel's later versions of it also a TCP connection
// (version 4), a device's ioctl, by which a terminal is typed into (5),
// and a signal or an abstract local socket reaching out of the trial (6).
// Alone it keeps nothing else: a file's permissions, owner, times and
// attributes, another process's priority, processors and limits, System V
// shared memory, a local socket by its path, a session of its own and new
// processes stay open to the process.
//
// The filter binds every thread of the process; Landlock the calling thread
// and the threads and processes it makes afterwards: the process confines
// itself alone, before it starts any thread (BecomeTrialProcess ends one
// that is not alone), and the filter lets it start none afterwards.
//
// A kernel without Landlock ("the trial runs without Landlock: ...") reads
// what the player may read; one with Landlock where the reading could not
// be confined (the game folder could not be named to it) keeps the rest
// of Landlock and says so in its one line ("the trial runs without
// Landlock's confinement of reading: ...").
std::vector<std::string> ConfineTrialProcess(const std::string& gameFolder);

} // namespace platform
