#pragma once
// A trial: a look at something risky (a game file that may crash or hang
// whoever reads it) in a fresh process of a program, so that whatever goes
// wrong there stays there. The process inherits nothing of the caller but
// its game folder and its environment: no open file but the ones below, no
// lock, thread, socket, heap, signal mask or signal handler, and not its
// terminal: it runs in a session of its own, which has none. Its standard
// input is empty; its standard output and its standard error go into one
// pipe to the caller, who reads it a line at a time:
//
//   "progress <text>"  the trial is still getting on (the text is the
//                      caller's, shown as is); "progress" alone too;
//   "answer <text>"    the trial's result; the last one counts;
//   any other line     something the process said (a crash report, a
//                      line that only begins with one of the two words):
//                      kept, the last kSaidLimit bytes, for the log.
//
// A trial passes only when it wrote an answer and then ended by itself
// with exit code 0. It is ended (killed with its session's one process
// group, whose processes cannot leave it while confined, and reaped)
// when it writes no progress line for `silenceMs`, when it runs longer than
// `totalMs`, when it and every process of its group (whatever it started)
// hold together more than `memoryBytes` in memory, when the caller gives
// it up, and when the caller ends: it is
// started so that the system kills it when the thread that started it
// ends, and a trial process that finds its parent gone ends at once
// (BecomeTrialProcess).
//
// The caller drives the trial: Poll reads what came and waits at most the
// time it is given, so that a main loop goes on drawing and answering
// between two looks.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class TrialState : uint8_t {
    Running,
    Answered,    // ended by itself with exit code 0 after an answer line
    CannotStart, // the process could not be made or the program not run
    Crashed,     // ended by a signal its own work brings (a fault, an abort, a limit of its own)
    Killed,      // ended by a signal sent from outside (not by the trial's ends)
    ExitCode,    // ended by itself with another exit code, or 0 without answering
    Silent,      // no progress line for the silence limit: ended
    TooLong,     // ran longer than the total limit: ended
    TooLarge,    // held more memory than its limit: ended
    GivenUp,     // the caller gave it up: ended
};

struct TrialLimits {
    uint32_t silenceMs = 20000;
    uint32_t totalMs = 50000;
    // The memory the process and every process of its group may hold
    // together (0: no limit): the caller looks at what they hold at a Poll,
    // one in every 50 ms at most. A process that makes itself a trial
    // (BecomeTrialProcess) also gets it as a cap the system keeps, with
    // room above it for what the process reserves without using, and
    // totalMs as its processor time.
    uint64_t memoryBytes = 0;
};

class Trial {
public:
    static constexpr size_t kLineLimit = 4096; // longer lines are cut
    static constexpr size_t kSaidLimit = 4096;

    // The descriptor at which the process finds the one it is handed.
    static constexpr int kHandedDescriptor = 3;

    // Starts the program with the arguments (argv[0] is the program). The
    // environment variable ORVANDEL_TRIAL_PARENT holds the caller's process
    // id for BecomeTrialProcess, ORVANDEL_TRIAL_LIMITS its limits. A
    // descriptor `handed` (not -1) is open in the process at
    // kHandedDescriptor. A program that cannot be run ends the trial at
    // once in CannotStart.
    Trial(const std::string& program, const std::vector<std::string>& arguments,
          const TrialLimits& limits, int handed = -1);
    // A trial still running is ended and reaped.
    ~Trial();
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;

    // Reads what the trial wrote, waiting at most waitMs for something to
    // come, and ends it when it is silent or too long. True while it runs.
    bool Poll(uint32_t waitMs);
    // Ends a trial still running (GivenUp); nothing once it has ended.
    void GiveUp();

    TrialState State() const { return m_state; }
    // The text of the last answer line; empty when none came.
    const std::string& Answer() const { return m_answer; }
    bool Answered() const { return m_answered; }
    // The text of the last progress line, and how many came.
    const std::string& Progress() const { return m_progress; }
    uint32_t ProgressLines() const { return m_progressLines; }
    // The other lines, the last kSaidLimit bytes of them.
    const std::string& Said() const { return m_said; }
    // Once it ended: what ended it, in words to follow "the trial": "ended
    // by signal 11 (Segmentation fault)", "could not be started: No such file
    // or directory", "sent no progress for 20 s" ...; empty for Answered.
    const std::string& Cause() const { return m_cause; }
    // The process's id; 0 when none was made.
    int32_t ProcessId() const { return m_pid; }
    // The signal that ended it (Crashed, Killed); 0 otherwise.
    int32_t Signal() const { return m_signal; }

private:
    void TakeLine(const std::string& line);
    void ReadWaiting();
    // Ends the process and its group with SIGKILL, reaps it, and sets the
    // state and the cause.
    void End(TrialState state, const std::string& cause);
    // The process has ended by itself: its leftovers go, it is reaped and
    // judged.
    void Finish();
    void ClosePipe();

    TrialLimits m_limits;
    TrialState m_state = TrialState::Running;
    int32_t m_pid = 0;
    int32_t m_signal = 0;
    int m_pipe = -1;
    uint64_t m_startMs = 0;
    uint64_t m_lastProgressMs = 0;
    uint64_t m_lastMemoryLookMs = 0;
    std::string m_partial;
    std::string m_answer;
    bool m_answered = false;
    std::string m_progress;
    uint32_t m_progressLines = 0;
    std::string m_said;
    std::string m_cause;
};

// The path that runs this process's own program (the system's link to it,
// which holds also when the file was replaced since it started).
std::string OwnProgram();

// In a trial's process, first thing: the process ends when the caller that
// started it ends (at once when the caller is gone already), and it takes
// the limits a reader needs and no more, which it cannot lift again: no
// core file, no byte written to any file (a write fails), no new
// privileges (a program it runs gains none), the caller's processor time
// and memory caps (the address space is not capped in a build under the
// address sanitizer, which reserves terabytes of it; the caller's look at
// the memory held limits that build), and it is the first process the
// system's out-of-memory killer ends. Its current directory becomes the
// root, and game paths are found under the game folder it was started in
// (SetGameFolder, platform/Files.h). Last it is confined for good
// (platform/TrialConfinement.h), and so is any program it runs in its
// place: it reads beneath the game folder and what a reader needs of the
// system, and writes to the descriptors it holds (its answer goes to
// standard output); a system-call filter allows the calls a reader needs
// and refuses every other (EACCES for an open that would write, EPERM for
// the rest, ENOSYS for a call newer than the filter), a new process or
// thread among them, the process living on, and Landlock keeps the reading
// and the files' bytes and names beside it. What each means keeps alone is
// said there. A kernel without one of the two has the trial tell its
// caller so in a line of its own ("the trial runs without ..."), and the
// other holds alone, as much as it keeps; with neither, the limits above
// hold. The process confines itself alone: nothing starts a thread in it
// before (Landlock would not bind that thread), and one that finds
// another thread of its own alive then goes no further: it says so ("the
// trial's process is not alone when it confines itself: ...") and ends
// with exit code 1. InTrialProcess answers true. False
// when this process was not started as a trial (no ORVANDEL_TRIAL_PARENT).
bool BecomeTrialProcess();

// True in a process that a Trial started (it will make itself a trial),
// from its first instruction on: what runs before main asks it to start
// no thread there.
bool StartedAsTrialProcess();

// The cap on its address space that a trial process takes for its memory
// limit: room above the limit for what a process reserves without using;
// 0 (no cap) for no limit and in a build under the address sanitizer.
uint64_t TrialAddressSpaceCap(uint64_t memoryBytes);

// True in a process that BecomeTrialProcess made a trial: it shows, plays,
// traces, logs and scripts nothing of the program that started it.
bool InTrialProcess();

// Writes a line to the trial's caller (standard output), whole, at once.
void TellTrialCaller(const std::string& line);

// Ends the trial's process at once with the exit code: nothing of the
// program's own ending runs (no destructors, no exit handlers, no leak
// check).
[[noreturn]] void EndTrialProcess(int code);

} // namespace platform
