#pragma once
// The confinement of a trial's process (platform/TrialProcess.h), which
// BecomeTrialProcess sets once its limits are taken: from then on the
// process may read, and write to the descriptors it holds (its answer's
// pipe), but no call that changes a file or a folder, makes a file, opens
// one for writing or reaches the network or another process succeeds.
#include <string>
#include <vector>

namespace platform {

// Confines the calling process for good, by the two means the kernel may
// offer: a system-call filter, which refuses each such call (EACCES for an
// open, EPERM for the others), and Landlock, which refuses every change
// under the whole file system. Either holds without the other. Answers,
// one line each, the means this kernel did not offer and why: empty when
// both hold. The process must hold no new privileges already.
std::vector<std::string> ConfineTrialProcess();

} // namespace platform
