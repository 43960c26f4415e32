#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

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

// The folders of the demo world whose files no run writes: the pictures and
// the map, most of the world's bytes and files. A run holds hard links to
// them (a folder of its own, the files the world's); everything else is
// copied.
constexpr const char* kSharedFolders[] = {"gfx", "map"};

bool IsSharedFolder(const std::filesystem::path& name) {
    for (const char* shared : kSharedFolders)
        if (name == shared)
            return true;
    return false;
}

} // namespace

ProgramRun::ProgramRun() {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(test::DemoWorldDir())) {
        const fs::path to = Dir() / entry.path().filename();
        if (entry.is_directory() && IsSharedFolder(entry.path().filename())) {
            // Another file system than the world's takes no links: a copy.
            std::error_code linked;
            fs::copy(entry.path(), to,
                     fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
            if (!linked)
                continue;
            fs::remove_all(to);
        }
        fs::copy(entry.path(), to, fs::copy_options::recursive);
    }
    // A fresh machine has no settings file yet: the program writes its
    // defaults. (Tests that run in the shared demo world may have left one.)
    std::filesystem::remove(PathOf("config.ov"));
    env = {{"ORVANDEL_DISPLAY", "null"},
           {"ORVANDEL_AUDIO", "record"},
           {"ORVANDEL_VIRTUAL_CLOCK", "15"},
           {"ORVANDEL_TRACE", "1"},
           {"ORVANDEL_BOX_ANSWER", "ignore"}};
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

    std::string command = "cd '" + Dir().string() + "' && env";
    for (const auto& [name, value] : env)
        command += " " + name + "='" + value + "'";
    if (timeoutSeconds > 0)
        command += " timeout -k 10 -s TERM " + std::to_string(timeoutSeconds);
    command += " '" ORV_PROGRAM "' 2> e2e_stderr.txt; echo $? > e2e_exit.txt";
    std::system(command.c_str());
    m_stderr = ReadAll(PathOf("e2e_stderr.txt"));
    const std::string code = ReadAll(PathOf("e2e_exit.txt"));
    int exitCode = code.empty() ? -1 : std::atoi(code.c_str());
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
