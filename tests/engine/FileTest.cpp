/*
 * Drives CFile, the whole-file readers, FileExists and the critical error calls against real
 * files, and checks what they return, what they leave in the globals and which message boxes they
 * raise. The tests that touch files first make a game folder, and a BoxRecorder collects box texts
 * for comparison with BoxText. The file error flag and the close count are globals shared by the
 * tests, so they are reset or compared with an earlier reading. The last tests cover the scopes
 * that hold boxes back and the Retry and Abort answers.
 */
#include "engine/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "engine/CaughtCriticalErrors.h"
#include "engine/CriticalError.h"
#include "tests/TestSupport.h"

namespace {

// Builds the frame a box puts around its message. It adds 6 bytes before the text and 36 after it,
// 42 together, which matters for the length limit tested further down.
std::string BoxText(const std::string& text) {
    return "\n---  " + text + "  ---\nDo you still want to continue?";
}

// Runs the same checks through both constructors, without a mode and with "rb". The recorded texts
// are cleared on each pass so that the count of one box belongs to that pass.
TEST(FileTest, OpeningAMissingFileShowsTheBoxOnceAndFailsEverythingAfter) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    g_fileError = 0;
    for (int constructor = 0; constructor < 2; ++constructor) {
        boxes.texts.clear();
        std::unique_ptr<CFile> file = constructor == 0
                                          ? std::make_unique<CFile>("db\\missing.bin")
                                          : std::make_unique<CFile>("db\\missing.bin", "rb");
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], BoxText(" Could not open file db\\missing.bin! \r\n"));
        EXPECT_EQ(file->GetMessage(), " Could not open file db\\missing.bin! \r\n");
        EXPECT_TRUE(file->IsFailed());
        EXPECT_EQ(g_fileError, 1);
        EXPECT_EQ(file->GetSize(), 0);

        // The filler shows which calls write to the buffer. ReadString must still put a zero in
        // front, so a caller that ignores the failure gets an empty text and not old bytes.
        char buffer[4] = {'x', 'x', 'x', 'x'};
        EXPECT_FALSE(file->Read(buffer, 1));
        EXPECT_FALSE(file->ReadArray(buffer, 2, 2));
        EXPECT_FALSE(file->Write(buffer, 1));
        // Seek fails here because no stream was opened. On a file that opened and failed later it
        // succeeds, as the test of reading past the end shows.
        EXPECT_FALSE(file->Seek(0));
        EXPECT_FALSE(file->Skip(1));
        EXPECT_FALSE(file->SeekFromEnd(0));
        EXPECT_EQ(file->Tell(), -1);
        EXPECT_EQ(file->ReadString(buffer, sizeof buffer), 0u);
        EXPECT_EQ(buffer[0], '\0');
        EXPECT_EQ(file->GetPosition(), 0);
        EXPECT_EQ(boxes.texts.size(), 1u); // nothing reported twice
    }
}

// Follows the position through each way of moving. GetPosition and Tell are compared side by side,
// since a read, skip or seek has to keep both in step.
TEST(FileTest, OpensGamePathsCaseBlindAndMeasuresTheSize) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    dir.WriteFile("Map/Data.BIN", "0123456789");
    CFile file("map\\data.bin");
    ASSERT_FALSE(file.IsFailed());
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.GetName(), "map\\data.bin");

    char buffer[4] = {};
    ASSERT_TRUE(file.Read(buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "012");
    ASSERT_TRUE(file.Skip(2));
    EXPECT_EQ(file.GetPosition(), 5);
    // Two elements of two bytes advance the position by 4, from 5 to 9.
    ASSERT_TRUE(file.ReadArray(buffer, 2, 2));
    EXPECT_EQ(std::string(buffer, 4), "5678");
    EXPECT_EQ(file.GetPosition(), 9);
    EXPECT_EQ(file.Tell(), 9);
    // The distance is a positive number counted back from the end: 10 - 4 = 6.
    ASSERT_TRUE(file.SeekFromEnd(4));
    EXPECT_EQ(file.GetPosition(), 6);
    EXPECT_EQ(file.Tell(), 6);
    ASSERT_TRUE(file.Seek(1));
    EXPECT_EQ(file.Tell(), 1);
    ASSERT_TRUE(file.Read(buffer, 1));
    EXPECT_EQ(buffer[0], '1');
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(FileTest, ReadStringStopsAfterTheZeroAndCutsToTheBuffer) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "ab".
    dir.WriteFile("strings.bin", std::string("ab\0cd", 5));
    {
        CFile file("strings.bin");
        char buffer[16];
        // The count includes the zero, so "ab" gives 3, which is also how far the position moves.
        EXPECT_EQ(file.ReadString(buffer, sizeof buffer), 3u);
        EXPECT_STREQ(buffer, "ab");
        EXPECT_EQ(file.GetPosition(), 3);
        // No zero before the end: what was read is terminated, the file fails.
        EXPECT_EQ(file.ReadString(buffer, sizeof buffer), 2u);
        EXPECT_STREQ(buffer, "cd");
        EXPECT_EQ(file.GetPosition(), 5);
        EXPECT_TRUE(file.IsFailed());
    }

    // The first text takes 8 letters and a zero, the second one letter and a zero, which makes 11
    // bytes.
    dir.WriteFile("long.bin", std::string("abcdefgh\0x\0", 11));
    CFile file("long.bin");
    char small[4] = {'?', '?', '?', '?'};
    // The result counts the bytes consumed, not those stored: 9 are read while the buffer takes 3
    // and a terminator. The next read therefore starts at the next text even after a cut.
    EXPECT_EQ(file.ReadString(small, sizeof small), 9u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(file.GetPosition(), 9);
    EXPECT_EQ(file.ReadString(nullptr, 0), 2u); // skipped
    EXPECT_EQ(file.GetPosition(), 11);
    EXPECT_FALSE(file.IsFailed());
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(FileTest, ReadingPastTheEndFailsCleanly) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    dir.WriteFile("short.bin", "abcd");
    CFile file("short.bin");
    g_fileError = 0;
    char buffer[8] = {};
    // Asks for 8 bytes of a 4-byte file. The failed read leaves GetPosition at 0.
    EXPECT_FALSE(file.Read(buffer, 8));
    EXPECT_TRUE(file.IsFailed());
    EXPECT_EQ(g_fileError, 1);
    EXPECT_EQ(file.GetPosition(), 0);
    // Searching from position 0 makes this a prefix test; what follows the bracket is left open.
    EXPECT_EQ(file.GetMessage().rfind(" Error reading file short.bin (", 0), 0u)
        << file.GetMessage();
    EXPECT_TRUE(file.Seek(0)); // seeking does not look at the failed flag
    // One byte at offset 0 exists and the seek worked, so it is the failed flag that refuses this
    // read and turns Tell to -1.
    EXPECT_FALSE(file.Read(buffer, 1));
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_TRUE(boxes.texts.empty()); // only opening shows the box
}

TEST(FileTest, WritesAndReopens) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    // This file is not used again; writing it puts a folder named "Saves" in place, which the
    // lower-case path below has to find.
    dir.WriteFile("Saves/keep.txt", "");
    {
        CFile out("saves\\Game.bin", "wb");
        ASSERT_FALSE(out.IsFailed());
        EXPECT_EQ(out.GetSize(), 0);
        ASSERT_TRUE(out.Write("hello", 5));
        ASSERT_TRUE(out.Write("\0!", 2));
        EXPECT_EQ(out.GetPosition(), 7);
    }
    // The block above has ended, so the writer is destroyed and its bytes can be read back. The
    // new file landed in the existing "Saves" folder and kept the spelling "Game.bin".
    EXPECT_EQ(dir.ReadFile("Saves/Game.bin"), std::string("hello\0!", 7));

    dir.WriteFile("other.bin", "xyz");
    CFile file("saves\\game.bin");
    char buffer[8] = {};
    ASSERT_TRUE(file.Read(buffer, 2));
    // Opening again closes the first stream and starts over.
    EXPECT_FALSE(file.Open("other.bin"));
    // Open answers true for failure, so the false above means it worked. Size and position now
    // belong to the new file, although 2 bytes of the old one had been read.
    EXPECT_EQ(file.GetSize(), 3);
    EXPECT_EQ(file.GetPosition(), 0);
    ASSERT_TRUE(file.Read(buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    // Failing to open leaves it failed with size 0.
    EXPECT_TRUE(file.Open("gone.bin"));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(FileTest, WritingIntoAReadOnlyFolderFails) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    std::filesystem::create_directory(dir.Path() / "locked");
    // Read and execute without write lets the folder be entered but no file be created in it.
    std::filesystem::permissions(dir.Path() / "locked", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    {
        CFile file("locked\\new.bin", "wb");
        EXPECT_TRUE(file.IsFailed());
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    // The owner's rights are put back before dir goes out of scope.
    std::filesystem::permissions(dir.Path() / "locked", std::filesystem::perms::owner_all);
}

TEST(FileTest, NamesOfAnyLengthAndCloseCount) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    // The name has 3 + 300 + 4 = 307 characters, more than a usual path buffer of 260. Both the
    // stored name and the message must hold it uncut.
    std::string name = "db\\" + std::string(300, 'q') + ".bin";
    uint32_t closed = g_fileCloseCount;
    {
        CFile file(name);
        EXPECT_EQ(file.GetName(), name);
        EXPECT_NE(file.GetMessage().find(name), std::string::npos);
    }
    {
        dir.WriteFile("a.bin", "a");
        CFile file("a.bin");
    }
    // Both objects count, the one whose file could not be opened as well as the one that read
    // "a.bin".
    EXPECT_EQ(g_fileCloseCount, closed + 2);
}

// Both whole-file readers give the file's bytes; the quiet one (a helper
// thread's) reports nothing and counts no close, the other reports as CFile
// does.
TEST(FileTest, WholeFileReadersQuietAndReported) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    dir.WriteFile("Gfx/Some.bmp", std::string("ab\0cd", 5));
    dir.WriteFile("Gfx/empty.bmp", "");
    struct Case {
        const char* path;
        FileReadFault fault;
        std::string bytes;
    };
    for (const Case& c : {Case{"gfx\\some.bmp", FileReadFault::kNone, std::string("ab\0cd", 5)},
                          Case{"gfx\\empty.bmp", FileReadFault::kNone, ""},
                          Case{"gfx\\missing.bmp", FileReadFault::kOpen, ""},
                          // A folder named as a file: not measurable.
                          Case{"gfx", FileReadFault::kSize, ""}}) {
        SCOPED_TRACE(c.path);
        boxes.texts.clear();
        g_fileError = 0;
        const uint32_t closed = g_fileCloseCount;
        FileBytes quiet;
        // Three stale bytes must be gone afterwards in the failing cases too, where the expected
        // content is empty.
        quiet.AllocateUncleared(3); // left over from an earlier read
        EXPECT_EQ(ReadFileBytes(c.path, quiet), c.fault);
        EXPECT_EQ(std::string(quiet.begin(), quiet.end()), c.bytes);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(g_fileError, 0);
        EXPECT_EQ(g_fileCloseCount, closed);

        FileBytes reported;
        EXPECT_EQ(ReadWholeFile(c.path, reported), c.fault == FileReadFault::kNone);
        EXPECT_TRUE(std::equal(quiet.begin(), quiet.end(), reported.begin(), reported.end()));
        // The reporting reader adds one close even when opening or measuring failed.
        EXPECT_EQ(g_fileCloseCount, closed + 1);
        if (c.fault == FileReadFault::kNone) {
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(g_fileError, 0);
        } else if (c.fault == FileReadFault::kOpen) {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], BoxText(" Could not open file gfx\\missing.bmp! \r\n"));
            EXPECT_EQ(g_fileError, 1);
        } else {
            // A folder gets past the opening and fails at its size, so the error flag is set
            // without a box.
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(g_fileError, 1);
        }
    }
}

TEST(FileTest, FileExists) {
    test::ScopedGameDir dir;
    dir.WriteFile("Config/Text.csv", "x");
    EXPECT_TRUE(FileExists("config\\text.csv"));
    EXPECT_FALSE(FileExists("config\\none.csv"));
    EXPECT_FALSE(FileExists("config")); // a folder
    EXPECT_FALSE(FileExists(""));
}

TEST(CriticalErrorTest, ShowsTheFormattedTextUnderItsCaption) {
    std::vector<std::string> captions, texts;
    auto previous =
        platform::SetBoxHandler([&](const std::string& caption, const std::string& text) {
            captions.push_back(caption);
            texts.push_back(text);
            return platform::BoxAnswer::Ignore;
        });
    CriticalError("Map init failed %d", 7);
    CriticalErrorText("plain");
    // The handler holds references to the two local vectors, so it has to be replaced before they
    // are destroyed.
    platform::SetBoxHandler(previous);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(captions[0], "Critical error!");
    EXPECT_EQ(texts[0], BoxText("Map init failed 7"));
    EXPECT_EQ(texts[1], BoxText("plain"));
}

TEST(CriticalErrorTest, CutsLongTextsTo1024Bytes) {
    test::BoxRecorder boxes;
    // With the frame the text would be 5042 bytes. The limit of 1024 includes the terminator,
    // which leaves 1023: 6 of the opening frame and 1017 letters, with the closing question cut
    // off.
    std::string longText(5000, 'w');
    CriticalError("%s", longText.c_str());
    CriticalErrorText(longText);
    ASSERT_EQ(boxes.texts.size(), 2u);
    for (const auto& text : boxes.texts) {
        EXPECT_EQ(text.size(), 1023u);
        EXPECT_EQ(text.rfind("\n---  www", 0), 0u);
    }
    // A short text keeps its whole frame.
    boxes.texts.clear();
    // 900 + 42 = 942 bytes stay under the limit.
    CriticalError("%s", std::string(900, 's').c_str());
    EXPECT_EQ(boxes.texts[0], BoxText(std::string(900, 's')));
}

// While a quiet scope lives no box opens: the innermost scope counts each
// error, the log keeps its text; afterwards boxes show again.
TEST(CriticalErrorTest, AQuietScopeCountsAndLogsInsteadOfShowing) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    {
        CQuietCriticalErrors outer;
        CriticalError("first %d", 1);
        {
            CQuietCriticalErrors inner;
            CriticalErrorText("second");
            CriticalErrorText("third");
            EXPECT_EQ(inner.Count(), 2);
        }
        // The two errors counted by the inner scope are not added to the outer one.
        EXPECT_EQ(outer.Count(), 1);
    }
    EXPECT_TRUE(boxes.texts.empty());
    // The log holds the bare messages, one to a line, without the frame of the box.
    EXPECT_EQ(dir.ReadFile("log.txt"), "first 1\nsecond\nthird\n");
    CriticalErrorText("shown");
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{BoxText("shown")}));
}

// A caught scope counts the errors of its own thread, beneath any quiet
// scope, and neither shows nor logs them; another thread's errors show.
TEST(CriticalErrorTest, ACaughtScopeCountsItsThreadsErrorsOnly) {
    test::ScopedGameDir dir;
    test::BoxRecorder boxes;
    CQuietCriticalErrors quiet;
    int32_t caughtOnHelper = 0;
    {
        CCaughtCriticalErrors outer;
        std::thread helper([&] {
            CCaughtCriticalErrors caught;
            CriticalError("helper %d", 1);
            caughtOnHelper = caught.Count();
        });
        // The join comes before the helper's result is read, and it proves that the helper's error
        // was over before outer is checked.
        helper.join();
        CriticalErrorText("main");
        EXPECT_EQ(outer.Count(), 1);
    }
    EXPECT_EQ(caughtOnHelper, 1);
    // This thread has no caught scope of its own, so its error goes to the quiet scope, although
    // that was made on the main thread. It is counted and logged there.
    std::thread unscoped([] { CriticalErrorText("unscoped helper"); });
    unscoped.join();
    EXPECT_EQ(quiet.Count(), 1);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(dir.ReadFile("log.txt"), "unscoped helper\n");
}

TEST(CriticalErrorTest, RetryWithoutADebuggerCarriesOn) {
    if (platform::IsDebuggerAttached())
        GTEST_SKIP() << "running under a debugger";
    auto previous = platform::SetBoxHandler(
        [](const std::string&, const std::string&) { return platform::BoxAnswer::Retry; });
    CriticalError("retry");
    platform::SetBoxHandler(previous);
    // Getting this far is the check: CriticalError came back after the answer Retry.
    SUCCEED();
}

TEST(CriticalErrorDeathTest, AbortEndsTheProgramAtOnce) {
    // In this style the child process runs the test program anew instead of going on from a fork,
    // which suits a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: had CriticalError returned, the child would leave
    // with 0 and the test would fail.
    EXPECT_EXIT(
        {
            platform::SetBoxHandler(
                [](const std::string&, const std::string&) { return platform::BoxAnswer::Abort; });
            CriticalError("fatal");
            std::exit(0); // not reached
        },
        testing::ExitedWithCode(EXIT_FAILURE), "");
}

} // namespace
