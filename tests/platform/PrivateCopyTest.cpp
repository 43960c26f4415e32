#include "platform/PrivateCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The temporary folder is the test's own, where a copy left behind would
// be seen, and TMPDIR is as it was afterwards.
class PrivateCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        m_keptTmp = tmp ? tmp : "";
        m_hadTmp = tmp != nullptr;
        fs::create_directories(Copies());
        ::setenv("TMPDIR", Copies().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadTmp)
            ::setenv("TMPDIR", m_keptTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    fs::path Copies() const { return m_game.Path() / "copies"; }

    test::ScopedGameDir m_game;
    std::string m_keptTmp;
    bool m_hadTmp = false;
};

// The copy holds the file's bytes as they were when it was made, under no
// name another program could find; what happens to the file afterwards
// does not reach it, nobody can change it, and it goes with its object.
TEST_F(PrivateCopyTest, HoldsTheBytesAsReadUnchangeableAndGoesWithItsObject) {
    m_game.WriteFile("scenarios/save games/Autumn.ovg", "the bytes tried");
    platform::CopyFault fault = platform::CopyFault::kSource;
    std::string why = "old";
    auto copy = platform::PrivateCopy::Make("SCENARIOS\\save games\\autumn.ovg", 1000, fault, why);
    ASSERT_NE(copy, nullptr) << why;
    EXPECT_EQ(fault, platform::CopyFault::kNone);
    EXPECT_TRUE(why.empty());
    EXPECT_EQ(copy->Size(), 15u);
    m_game.WriteFile("replaced.ovg", "a damaged game");
    fs::rename(m_game.Path() / "replaced.ovg", m_game.Path() / "scenarios/save games/Autumn.ovg");
    EXPECT_EQ(test::ReadWholeFile(copy->Path()), "the bytes tried");
    EXPECT_EQ(copy->Path(), platform::PrivateCopy::PathAt(copy->Descriptor()));
    EXPECT_TRUE(fs::is_empty(Copies()));
    // Opened again for writing (as a process it is handed to could), it
    // takes no byte and keeps its length.
    const int writer = ::open(copy->Path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(::write(writer, "damaged", 7), -1);
    EXPECT_EQ(::ftruncate(writer, 3), -1);
    EXPECT_EQ(::ftruncate(writer, 100), -1);
    ::close(writer);
    EXPECT_EQ(test::ReadWholeFile(copy->Path()), "the bytes tried");
    const int fd = copy->Descriptor();
    copy.reset();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// Nothing of a copy outlives the program that made it, whatever ends the
// program: no destructor runs when it is killed or leaves with _exit.
TEST_F(PrivateCopyTest, NothingOfACopyOutlivesItsProgram) {
    m_game.WriteFile("game.ovg", std::string(100000, 'g'));
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "_exit");
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            platform::CopyFault fault = platform::CopyFault::kNone;
            std::string why;
            auto copy = platform::PrivateCopy::Make("game.ovg", 1000000, fault, why);
            if (!copy)
                ::_exit(3);
            if (killed)
                ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        if (killed)
            EXPECT_TRUE(WIFSIGNALED(status));
        else
            EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::is_empty(Copies()));
    }
}

// What is no game file's bytes is refused at once as the file's fault (a
// pipe without a writer does not hold the program up); a machine that
// cannot open the file or give room for the copy is not the file's fault.
// Nothing is left.
TEST_F(PrivateCopyTest, RefusesWhatIsNoRegularFileAndTellsWhoseFaultItIs) {
    m_game.WriteFile("big.ovg", std::string(2000, 'x'));
    ASSERT_EQ(::mkfifo((m_game.Path() / "pipe.ovg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_game.Path() / "zero.ovg");
    fs::create_directories(m_game.Path() / "folder.ovg");
    const struct {
        const char* file;
        platform::CopyFault fault;
        const char* said;
    } cases[] = {
        {"missing.ovg", platform::CopyFault::kSource, "could not be opened"},
        {"pipe.ovg", platform::CopyFault::kSource, "is no regular file"},
        {"zero.ovg", platform::CopyFault::kSource, "is no regular file"},
        {"folder.ovg", platform::CopyFault::kSource, "is no regular file"},
        {"big.ovg", platform::CopyFault::kSource, "is larger than any game file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        platform::CopyFault fault = platform::CopyFault::kNone;
        std::string why;
        EXPECT_EQ(platform::PrivateCopy::Make(c.file, 1000, fault, why), nullptr);
        EXPECT_EQ(fault, c.fault);
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        EXPECT_TRUE(fs::is_empty(Copies()));
    }
    // A file this user may not read is no damaged file.
    if (::geteuid() != 0) {
        ::chmod((m_game.Path() / "big.ovg").c_str(), 0);
        platform::CopyFault fault = platform::CopyFault::kNone;
        std::string why;
        EXPECT_EQ(platform::PrivateCopy::Make("big.ovg", 5000, fault, why), nullptr);
        EXPECT_EQ(fault, platform::CopyFault::kMachine);
        ::chmod((m_game.Path() / "big.ovg").c_str(), 0600);
    }
    // No descriptor left for the file, or one for the file and none for
    // the copy.
    for (const int spare : {0, 1}) {
        SCOPED_TRACE(spare);
        platform::CopyFault fault = platform::CopyFault::kNone;
        std::string why;
        {
            test::DescriptorShortage shortage(spare);
            EXPECT_EQ(platform::PrivateCopy::Make("big.ovg", 5000, fault, why), nullptr);
        }
        EXPECT_EQ(fault, platform::CopyFault::kMachine);
        EXPECT_NE(why.find(spare == 0 ? "could not be opened: Too many open files"
                                      : "could not be copied: Too many open files"),
                  std::string::npos)
            << why;
    }
}

} // namespace
