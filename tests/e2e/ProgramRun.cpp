#include "tests/e2e/ProgramRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

std::string ReadAll(const std::filesystem::path& path) {
    return test::ReadWholeFile(path);
}

namespace {

// The port the system gives a socket bound to port 0; 0 on failure.
int SystemPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

} // namespace

int FreePort() {
    static std::mutex mutex;
    static std::set<int> handedOut;
    const std::lock_guard<std::mutex> lock(mutex);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = SystemPort();
        if (port > 0 && handedOut.insert(port).second)
            return port;
    }
    return 0;
}

void EndAmberCoastSoon(const std::filesystem::path& file) {
    std::string s = ReadAll(file);
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
    };
    replace("endyear = 1620", "endyear = 1560");
    replace("enddate = { year = 1620 month = december day = 29 }",
            "enddate = { year = 1560 month = march day = 10 }");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << s;
}

uint32_t ConfigWord(const std::filesystem::path& file, size_t word) {
    const std::string bytes = ReadAll(file);
    uint32_t value = 0;
    if (bytes.size() >= word * 4 + 4)
        std::memcpy(&value, bytes.data() + word * 4, 4);
    return value;
}

namespace {

// The one folder of the demo world that runs write in place: the scenarios
// (a test edits a scenario's text, the program saves and receives games
// beneath it). A run holds a copy of it; every other folder (the pictures,
// the map, the movies, the music, the sounds, the data, the texts and the
// computer players) is a folder of the run's own whose files are hard links
// to the world's.
constexpr const char* kCopiedFolder = "scenarios";

bool IsDots(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The kind of a listed entry; the file system may not tell it in the
// listing.
unsigned char KindOf(int folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat status {};
    if (fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    return S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
}

// Makes the folder `name` in `toParent` and links every file beneath the
// open folder `from` into it, each sub-folder made anew; false at the first
// failure (another file system takes no links), what was made left behind.
// The world's two thousand and more files cost a link each and nothing
// else: the listing tells a file from a folder, where a copy through
// std::filesystem looked at each file's status three times.
bool LinkTree(int from, int toParent, const char* name) {
    if (mkdirat(toParent, name, 0777) != 0)
        return false;
    const int to = openat(toParent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int listed = dup(from);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!entries && listed >= 0)
        close(listed);
    bool linked = to >= 0 && entries;
    while (linked) {
        const dirent* entry = readdir(entries);
        if (!entry)
            break;
        if (IsDots(entry->d_name))
            continue;
        const unsigned char kind = KindOf(from, *entry);
        if (kind == DT_DIR) {
            const int sub = openat(from, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            linked = sub >= 0 && LinkTree(sub, to, entry->d_name);
            if (sub >= 0)
                close(sub);
        } else {
            linked = kind == DT_REG && linkat(from, entry->d_name, to, entry->d_name, 0) == 0;
        }
    }
    if (entries)
        closedir(entries);
    if (to >= 0)
        close(to);
    return linked;
}

// Removes the entry `name` of the open folder `parent`, a folder with all
// beneath it, without following a symbolic link.
void RemoveTree(int parent, const char* name) {
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        unlinkat(parent, name, 0);
        return;
    }
    if (DIR* entries = fdopendir(folder)) {
        while (const dirent* entry = readdir(entries)) {
            if (IsDots(entry->d_name))
                continue;
            if (entry->d_type == DT_DIR || unlinkat(folder, entry->d_name, 0) != 0)
                RemoveTree(folder, entry->d_name);
        }
        closedir(entries);
    } else {
        close(folder);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

ProgramRun::ProgramRun() {
    namespace fs = std::filesystem;
    const fs::path world = test::DemoWorldDir();
    const int worldFolder = open(world.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int runFolder = open(Dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const fs::directory_entry& entry : fs::directory_iterator(world)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != kCopiedFolder && worldFolder >= 0 && runFolder >= 0) {
            const int from = openat(worldFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const bool linked = from >= 0 && LinkTree(from, runFolder, name.c_str());
            if (from >= 0)
                close(from);
            if (linked)
                continue;
            // Another file system than the world's takes no links: a copy.
            RemoveTree(runFolder, name.c_str());
        }
        fs::copy(entry.path(), Dir() / name, fs::copy_options::recursive);
    }
    if (worldFolder >= 0)
        close(worldFolder);
    if (runFolder >= 0)
        close(runFolder);
    // A fresh machine has no settings file yet: the program writes its
    // defaults. (Tests that run in the shared demo world may have left one.)
    std::filesystem::remove(PathOf("config.ov"));
    env = {{"ORVANDEL_DISPLAY", "null"},
           {"ORVANDEL_AUDIO", "record"},
           {"ORVANDEL_VIRTUAL_CLOCK", "15"},
           {"ORVANDEL_TRACE", "1"},
           {"ORVANDEL_BOX_ANSWER", "ignore"}};
}

ProgramRun::~ProgramRun() {
    // The folder's links go by their names alone (the folder itself
    // follows with the temporary folder's own removal).
    const int runFolder = open(Dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (runFolder < 0)
        return;
    if (DIR* entries = fdopendir(runFolder)) {
        std::vector<std::string> names;
        while (const dirent* entry = readdir(entries))
            if (!IsDots(entry->d_name))
                names.emplace_back(entry->d_name);
        for (const std::string& name : names)
            RemoveTree(runFolder, name.c_str());
        closedir(entries);
    } else {
        close(runFolder);
    }
}

int SanitizerCrashAfterExit(const std::string& err) {
    if (err.find("LeakSanitizer has encountered a fatal error") == std::string::npos ||
        err.find("LeakSanitizer: detected memory leaks") != std::string::npos)
        return -1;
    const size_t exit = err.rfind("\nexit ");
    if (exit == std::string::npos)
        return -1;
    const size_t digits = exit + 6;
    const size_t end = err.find('\n', digits);
    const std::string number = err.substr(digits, end == std::string::npos ? end : end - digits);
    if (number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(number.c_str());
}

namespace {

// The environment of the test process with the run's variables added, or
// replacing the test's own of the name.
std::vector<std::string> RunEnvironment(const std::map<std::string, std::string>& vars,
                                        const std::filesystem::path& dir) {
    std::map<std::string, std::string> added = vars;
    // The working folder's variable names the run's folder, as a shell that
    // changed into it would have it.
    if (std::getenv("PWD"))
        added.try_emplace("PWD", dir.string());
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto own = added.find(text.substr(0, text.find('=')));
        if (own == added.end()) {
            entries.push_back(text);
            continue;
        }
        entries.push_back(own->first + "=" + own->second);
        added.erase(own);
    }
    for (const auto& [name, value] : added)
        entries.push_back(name + "=" + value);
    return entries;
}

// Waits for the process to end, at most the milliseconds given (below 0:
// for ever); whether it ended, its wait status in `status`.
bool WaitFor(pid_t pid, int milliseconds, int& status) {
    if (milliseconds < 0) {
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR)
                return false;
        return true;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            if (handle >= 0)
                close(handle);
            return ended == pid;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (handle >= 0) {
            // The handle becomes readable as the process ends.
            pollfd ending{handle, POLLIN, 0};
            poll(&ending, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(20)));
        }
    }
    if (handle >= 0)
        close(handle);
    return false;
}

// Runs the program in the folder with the environment's variables; answers
// its exit code as a shell would, the limit's as timeout(1) would.
int RunProgram(const std::filesystem::path& dir, const std::map<std::string, std::string>& env,
               int timeoutSeconds, const std::filesystem::path& stderrFile) {
    // The program itself, started in the run's folder with its standard error
    // into the file, no shell between. With a limit, it leads a process
    // group of its own, as under timeout(1): the signals of the limit reach
    // the processes it started too.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0666);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (timeoutSeconds > 0) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    const std::vector<std::string> entries = RunEnvironment(env, dir);
    std::vector<char*> environment;
    for (const std::string& entry : entries)
        environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);
    char program[] = ORV_PROGRAM;
    char* const arguments[] = {program, nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program, &actions, &attributes, arguments, environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "the program could not be started: " << std::strerror(spawned);
        return -1;
    }
    int status = 0;
    if (timeoutSeconds <= 0) {
        if (!WaitFor(pid, -1, status))
            return -1;
    } else if (!WaitFor(pid, timeoutSeconds * 1000, status)) {
        // The limit: a close (SIGTERM) to the program's group, and ten
        // seconds later SIGKILL; answered 124 as timeout(1) does, 137 when
        // it was killed. A stopped program goes on to take the close.
        kill(-pid, SIGTERM);
        kill(-pid, SIGCONT);
        if (WaitFor(pid, 10 * 1000, status))
            return 124;
        kill(-pid, SIGKILL);
        WaitFor(pid, -1, status);
        return 137;
    }
    // As a shell answers: the exit code, or 128 and the signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int ProgramRun::Run(const std::vector<std::string>& script) {
    std::string text;
    if (!wholeIntroMovies)
        for (const std::string& line : kSkipIntroMovies)
            text += line + "\n";
    for (const std::string& line : script)
        text += line + "\n";
    m_dir.WriteFile("e2e_script.txt", text);
    // By its path: the run's processes are found by it (a trial of the
    // program's works outside the run's folder).
    env["ORVANDEL_SCRIPT"] = PathOf("e2e_script.txt").string();

    int exitCode = RunProgram(Dir(), env, timeoutSeconds, PathOf("e2e_stderr.txt"));
    // Written as the program has ended: a test that runs it on a thread of
    // its own watches for the file.
    std::ofstream(PathOf("e2e_exit.txt")) << exitCode << "\n";
    m_stderr = ReadAll(PathOf("e2e_stderr.txt"));
    // The leak check of a sanitizer build runs after main, and now and then
    // its own thread that stops the others crashes on a busy machine
    // ("LeakSanitizer has encountered a fatal error"), with no leak found:
    // the program's answer is then the one its trace gave last. A leak it
    // found still fails the run.
    if (const int answered = SanitizerCrashAfterExit(m_stderr); answered >= 0) {
        std::fprintf(stderr, "note: the leak check crashed after the program answered %d\n",
                     answered);
        exitCode = answered;
    }
    // A signal closes the program only at the run's own limit (timeout then
    // answers 124); any other came from outside the test (another process
    // ended the program), and what the test then misses is not the
    // program's doing: said first.
    for (const std::string& line : Lines())
        if (line.rfind("signal ", 0) == 0 && line.find(": the game closes") != std::string::npos)
            ADD_FAILURE() << (timeoutSeconds > 0 && exitCode == 124
                                  ? "the run's limit of " + std::to_string(timeoutSeconds) +
                                        " s closed the program"
                                  : std::string("the program was closed from outside the test"))
                          << " (" << line << ")";
    // The screenshots lie in the game folder itself; the world's own
    // pictures lie in its folders.
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bmp")
            continue;
        const Picture shot = ReadPicture(entry.path().string());
        EXPECT_EQ(PlaceholderPixels(shot), 0)
            << entry.path().filename().string() << " shows the placeholder picture";
    }
    return exitCode;
}

void ProgramRun::MakeOwn(const std::string& relPath) const {
    namespace fs = std::filesystem;
    const fs::path file = PathOf(relPath);
    const fs::path copy = file.string() + ".own";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    fs::rename(copy, file);
}

std::vector<std::string> ProgramRun::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(m_stderr);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int ProgramRun::IndexOf(const std::string& line) const {
    const std::vector<std::string> lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return static_cast<int>(i);
    return -1;
}

bool ProgramRun::Has(const std::string& line) const {
    return IndexOf(line) >= 0;
}

void ExpectGolden(const Picture& small, const std::string& name) {
    const std::string golden = std::string(ORV_GOLDEN_DIR) + "/" + name + ".bmp";
    if (std::getenv("ORV_UPDATE_GOLDENS"))
        WritePicture(golden, small);
    const Picture expected = ReadPicture(golden);
    ASSERT_EQ(expected.width, small.width) << golden;
    ASSERT_EQ(expected.height, small.height) << golden;
    int worst = 0;
    for (size_t i = 0; i < small.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(small.rgb[i]) - int(expected.rgb[i])));
    EXPECT_LE(worst, 8) << name;
}

int32_t PlaceholderPixels(const Picture& picture) {
    // The placeholder's squares are 200, 0, 200; the screen's 16 bits keep
    // them within a few steps.
    int32_t count = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const int r = picture.rgb[i];
        const int g = picture.rgb[i + 1];
        const int b = picture.rgb[i + 2];
        if (std::abs(r - 200) <= 8 && g <= 8 && std::abs(b - 200) <= 8)
            ++count;
    }
    return count;
}

} // namespace e2e
