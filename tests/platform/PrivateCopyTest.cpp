#include "platform/PrivateCopy.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Copies are made under the test's own folder, and TMPDIR is as it was
// afterwards.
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

// The copy holds the file's bytes as they were when it was made, in a
// folder of its own that only this user enters; what happens to the file
// afterwards does not reach it, and the copy and its folder go with it.
TEST_F(PrivateCopyTest, HoldsTheBytesAsReadAndGoesWithItsObject) {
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
    EXPECT_EQ(fs::path(copy->Path()).filename(), "Autumn.ovg");
    const fs::path folder = fs::path(copy->Path()).parent_path();
    EXPECT_EQ(folder.parent_path(), Copies());
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    copy.reset();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(Copies()));
}

// What is no game file's bytes is refused at once as the file's fault (a
// pipe without a writer does not hold the program up); a machine that
// gives no room for the copy is not the file's fault. Nothing is left.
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
    // No folder to make the copy in.
    ::setenv("TMPDIR", (m_game.Path() / "nowhere").c_str(), 1);
    platform::CopyFault fault = platform::CopyFault::kNone;
    std::string why;
    EXPECT_EQ(platform::PrivateCopy::Make("big.ovg", 5000, fault, why), nullptr);
    EXPECT_EQ(fault, platform::CopyFault::kPrivate);
    EXPECT_NE(why.find("could not be copied"), std::string::npos) << why;
}

} // namespace
