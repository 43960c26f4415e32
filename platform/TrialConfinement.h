#pragma once
// The confinement of a trial's process (platform/TrialProcess.h), which
// BecomeTrialProcess sets once its limits are taken: from then on the
// process may read, and write to the descriptors it holds (its answer's
// pipe), and nothing else it does reaches a file, another process, a
// terminal or the network.
#include <string>
#include <vector>

namespace platform {

// Confines the calling process for good, by the two means the kernel may
// offer, and answers, one line each, the means this kernel did not offer
// and why: empty when both hold. The process must hold no new privileges
// already.
//
// The system-call filter allows the calls a reader needs (its memory, its
// threads, its clock, signals to itself, reading files and folders,
// waiting, writing to the descriptors it holds, running a program) and
// refuses every other, a call newer than the filter's library among them:
// EACCES for an open that would write, EPERM for the rest. Alone it keeps
// every harm: no file's bytes, names, permissions, owner, times or
// attributes changed, no other process signalled, set, traced or its
// memory written (shared memory among it), no terminal typed into, no
// socket, and no process of the trial leaves its session or process
// group, so that the trial's end ends them all.
//
// Landlock refuses under the whole file system a change of a file's bytes
// or names (a write, a cut, a name made, removed, renamed or linked), and
// another process's memory (tracing it); with the kernel's later versions
// of it also a TCP connection (version 4), a device's ioctl, by which a
// terminal is typed into (5), and a signal or an abstract local socket
// reaching out of the trial (6). Alone it keeps nothing else: a file's
// permissions, owner, times and attributes, another process's priority,
// processors and limits, System V shared memory, a local socket by its
// path and a session of its own stay open to the process.
std::vector<std::string> ConfineTrialProcess();

} // namespace platform
