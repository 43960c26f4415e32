/*
 * Gives tests their own files, working folder, message box answers and descriptor limit. TempDir,
 * InFolder, BoxRecorder and DescriptorShortage each change something outside themselves, and their
 * destructors put it back or clear it away. Code here that writes files or changes the working
 * folder drops the platform's path cache afterwards.
 */
#include "tests/TestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Files.h"

namespace test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; m_path.empty(); ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("orvandel-test-" + std::to_string(rd()) + "-" + std::to_string(attempt));
        // Answers false when the folder exists already, so another name is tried; other failures
        // throw.
        if (std::filesystem::create_directory(candidate))
            m_path = candidate;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::WriteFile(const std::string& relPath, const std::string& bytes) const {
    auto full = m_path / relPath;
    std::filesystem::create_directories(full.parent_path());
    {
        // The inner block closes the stream, so the bytes are written out before the cache is
        // dropped.
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    platform::ForgetPathCache();
}

std::string TempDir::ReadFile(const std::string& relPath) const {
    return ReadWholeFile(m_path / relPath);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    // One read into a string of the file's size: a stream buffer's
    // doublings would copy a screenshot's megabytes several times over.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    std::string bytes;
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(bytes.data(), size);
        // Cut to what was really read, in case the file got shorter after its size was taken.
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    // A file that tells no size (a pipe, a file of /proc) is read to its end.
    for (char buffer[4096]; in.read(buffer, sizeof buffer) || in.gcount() > 0;)
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
    return bytes;
}

InFolder::InFolder(const std::filesystem::path& folder)
    : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
    platform::ForgetPathCache();
}

InFolder::~InFolder() {
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    platform::ForgetPathCache();
}

BoxRecorder::BoxRecorder() {
    // The handler keeps this object's address, so the recorder must stay alive until its
    // destructor puts the previous handler back; recorders that overlap must end in reverse order.
    m_previous = platform::SetBoxHandler([this](const std::string&, const std::string& text) {
        texts.push_back(text);
        return platform::BoxAnswer::Ignore;
    });
}

BoxRecorder::~BoxRecorder() {
    platform::SetBoxHandler(m_previous);
}

bool BoxRecorder::Shown(const std::string& part) const {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// Only names the folder, without making it. Outside a running test the suite's name serves, and
// outside a suite "no-test"; the process id keeps test programs running side by side apart.
std::filesystem::path FailureFolder() {
    std::string test = "no-test";
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (const ::testing::TestInfo* info = unit.current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    else if (const ::testing::TestSuite* suite = unit.current_test_suite())
        test = suite->name();
    // A parameterised test's name holds "/".
    for (char& c : test)
        if (c == '/')
            c = '_';
    return std::filesystem::temp_directory_path() /
           ("orvandel-kept-" + std::string(program_invocation_short_name) + "-" +
            std::to_string(::getpid())) /
           test;
}

std::filesystem::path DemoWorldDir() {
    return ORV_DEMO_WORLD_DIR;
}

// The target folder must exist already: the recursive copy makes db inside it, but not the folder
// above.
void CopyDemoWorld(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    const fs::path demo = DemoWorldDir();
    for (const char* folder : {"db", "scenarios", "ai"})
        fs::copy(demo / folder, to / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* file : {"gfx/dummy.bmp", "gfx/palette/palette.act"}) {
        fs::create_directories((to / file).parent_path());
        fs::copy_file(demo / file, to / file, fs::copy_options::overwrite_existing);
    }
    platform::ForgetPathCache();
}

DescriptorShortage::DescriptorShortage(int spare) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    m_keptSoftLimit = limit.rlim_cur;
    // open hands out the lowest free number, and the limit is one above the highest number
    // allowed. With just 0 to 6 in use and 2 spare it gets 7, the limit becomes 9, and 7 and 8 can
    // still be opened.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(lowestFree);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

DescriptorShortage::~DescriptorShortage() {
    // The limits are read anew so that the hard limit goes back unchanged.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_keptSoftLimit);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace test
