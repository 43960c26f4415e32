// The file reader and writer on their own, with recording objects in every
// registered place: top-level objects go to the reader registered under
// their keyword, the value rules and the errors that stop a file, includes,
// the fixed order of writing with its multiplayer difference, and a failed
// save that keeps the previous file. The objects of the running game are
// tested end to end in tests/windows/GameFileTest.cpp.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameFile.h"
#include "data/KeptBlock.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "data/WorldStateHash.h"
#include "engine/GameState.h"
#include "engine/ObjectId.h"
#include "platform/Files.h"
#include "tests/TestSupport.h"
#include "tests/data/TextFormatFixture.h"

namespace test {
namespace {

// Every read and write of the recording objects, in order: "keyword id" for
// a block read (its "id" field), "keyword value" for a value that is no
// block, "keyword wrote id" / "keyword refused id" for the objects written.
std::vector<std::string> g_log;

// How many objects each recording writer writes.
int g_objectsPerWriter = 1;

// Reads the block whole and logs its "id". A value that is no block is
// logged and stops the file (-2), as a reader that cannot read it answers.
int32_t RecordRead(CFieldReader& in) {
    std::string entry = KeywordText(in.key.code);
    if (in.value.code != TOKEN_OPEN_BRACE) {
        g_log.push_back(entry + " " + in.value.text);
        return FIELD_ERROR;
    }
    CKeptBlock block;
    const int32_t result = block.Read(in);
    if (const CDataNode* id = block.FindValue(KW_ID))
        entry += " " + std::to_string(id->GetInt());
    g_log.push_back(entry);
    return result;
}

// Writes the objects { id = 1 } .. { id = n }, stopping at the first one
// refused.
template <uint32_t Keyword> void RecordWrite(CGameFileOutput& out) {
    for (int id = 1; id <= g_objectsPerWriter; ++id) {
        CDataBlock* block = new CDataBlock;
        block->AddChild(new CDataAssignment(KW_ID, new CDataInt(id)));
        const bool written = out.Write(block);
        g_log.push_back(std::string(KeywordText(Keyword)) + (written ? " wrote " : " refused ") +
                        std::to_string(id));
        if (!written)
            return;
    }
}

bool g_multiplayer = false;

// While it stands, no file of this process grows past the bound: a write
// beyond it fails as on a full disk (the signal the system sends for it
// is ignored).
class FileSizeBound {
public:
    explicit FileSizeBound(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit bound = m_before;
        bound.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &bound);
    }
    ~FileSizeBound() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeBound(const FileSizeBound&) = delete;
    FileSizeBound& operator=(const FileSizeBound&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
};

struct Registration {
    uint32_t keyword;
    GameFileObject object;
};

// The registered objects with the value rules their owners give them.
const Registration kRecorders[] = {
    {KW_GLOBALDATA, {&RecordRead, &RecordWrite<KW_GLOBALDATA>, GameFileValue::Block}},
    {KW_PROVINCE, {&RecordRead, &RecordWrite<KW_PROVINCE>, GameFileValue::QuietBlock}},
    {KW_COT, {&RecordRead, &RecordWrite<KW_COT>, GameFileValue::Block}},
    {KW_COUNTRY, {&RecordRead, &RecordWrite<KW_COUNTRY>, GameFileValue::QuietBlock}},
    {KW_MISSION, {&RecordRead, nullptr, GameFileValue::Block}},
    {KW_EYR, {&RecordRead, &RecordWrite<KW_EYR>, GameFileValue::Block}},
    {KW_INTERFACE, {&RecordRead, &RecordWrite<KW_INTERFACE>, GameFileValue::Block}},
    {KW_MECENAT, {&RecordRead, &RecordWrite<KW_MECENAT>, GameFileValue::Block}},
    {KW_COMBAT, {&RecordRead, &RecordWrite<KW_COMBAT>, GameFileValue::AnyValue}},
};

class GameFileObjectsTest : public TextFormatTest {
protected:
    void SetUp() override {
        TextFormatTest::SetUp();
        // Whatever owners this program links give way to the recorders.
        for (const Registration& recorder : kRecorders) {
            const GameFileObject* owner = FindGameFileObject(recorder.keyword);
            m_owners.push_back({recorder.keyword, owner ? *owner : GameFileObject{}});
            RegisterGameFileObject(recorder.keyword, recorder.object);
        }
        m_multiplayerHook = g_gameState.isMultiplayerGame;
        g_gameState.isMultiplayerGame = [] { return g_multiplayer; };
        g_multiplayer = false;
        g_objectsPerWriter = 1;
        g_log.clear();
        g_scenarioInfo.reset();
    }

    void TearDown() override {
        for (const Registration& owner : m_owners)
            RegisterGameFileObject(owner.keyword, owner.object);
        g_gameState.isMultiplayerGame = m_multiplayerHook;
        g_scenarioInfo.reset();
        FreeIdRegistries();
    }

    // The saved file from its second object on (the header's fields
    // depend on the running game).
    std::string SavedAfterHeader(const std::string& path) const {
        const std::string bytes = dir.ReadFile(path);
        const size_t end = bytes.find("\n    } \n\n");
        return end == std::string::npos ? bytes : bytes.substr(end + 9);
    }

private:
    std::vector<Registration> m_owners;
    bool (*m_multiplayerHook)() = nullptr;
};

TEST_F(GameFileObjectsTest, StructuralErrorsAtTheTopLevelStopTheRead) {
    struct Case {
        const char* name;
        const char* text;
        int32_t result;
        std::vector<std::string> log; // what the readers took
        const char* box;              // null: no box expected
    };
    const Case cases[] = {
        {"empty file", "", FIELD_BLOCK_END, {}, nullptr},
        {"comments only", "# nothing here\n; nor here\n", FIELD_BLOCK_END, {}, nullptr},
        {"each object to its reader",
         "country = { id = 3 }\nprovince = { id = 4 }\ncot = { }\n",
         FIELD_BLOCK_END,
         {"country 3", "province 4", "cot"},
         nullptr},
        {"unknown key",
         "globaldata = { id = 1 }\nweather = { rain = yes }\nglobaldata = { id = 2 }\n",
         FIELD_ERROR,
         {"globaldata 1"},
         "Illegal top level object"},
        {"stray close brace",
         "globaldata = { id = 1 }\n}\nglobaldata = { id = 2 }\n",
         FIELD_ERROR,
         {"globaldata 1"},
         "Illegal top level object"},
        {"missing equals",
         "globaldata = { id = 1 }\nprovince { id = 5 }\nglobaldata = { id = 2 }\n",
         FIELD_ERROR,
         {"globaldata 1"},
         nullptr}, // logged, no box
        {"header without brace",
         "header = 5\nglobaldata = { id = 1 }\n",
         FIELD_BLOCK_END,
         {"globaldata 1"},
         "No left curly"},
        {"block without brace",
         "eyr = 5\nmission = tag\nglobaldata = { id = 1 }\n",
         FIELD_BLOCK_END,
         {"globaldata 1"},
         "No left curly"},
        {"quiet block without brace",
         "country = ENG\nprovince = 5\nglobaldata = { id = 1 }\n",
         FIELD_BLOCK_END,
         {"globaldata 1"},
         nullptr},
        {"any value, which the reader refuses",
         "combat = 3\nglobaldata = { id = 1 }\n",
         FIELD_ERROR,
         {"combat 3"},
         nullptr},
        {"key in capitals",
         "GLOBALDATA = { id = 1600 }\n",
         FIELD_BLOCK_END,
         {"globaldata 1600"},
         nullptr},
        // A file cut short fails as a broken file does, rather than
        // loading as a smaller world; the box names the file and line.
        {"file ending inside a block",
         "globaldata = { id = 1 }\nmecenat = { id = 2\n",
         FIELD_ERROR,
         {"globaldata 1", "mecenat 2"},
         "(End of file inside a block) 'mecenat = {' Line = 3 file = "},
        {"file ending inside a nested block",
         "globaldata = { id = 1 }\ncountry = { id = 3\n  army = { infantry = 1000 }\n"
         "  fleet = { warships = 5\n",
         FIELD_ERROR,
         {"globaldata 1", "country 3"},
         "End of file inside a block"},
        {"nested blocks closed to the end",
         "country = { id = 3 army = { a = { b = 1 } } }\n",
         FIELD_BLOCK_END,
         {"country 3"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        boxes.texts.clear();
        EXPECT_EQ(LoadText(c.text), c.result);
        EXPECT_EQ(g_log, c.log);
        if (c.box) {
            EXPECT_TRUE(BoxShown(c.box)) << (boxes.texts.empty() ? "" : boxes.texts.front());
            EXPECT_TRUE(BoxShown("test.ovg"));
        } else {
            EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        }
    }
}

TEST_F(GameFileObjectsTest, AnObjectWithoutOwnerStopsTheReadAndIsNotWritten) {
    RegisterGameFileObject(KW_EYR, GameFileObject{});
    EXPECT_EQ(FindGameFileObject(KW_EYR), nullptr);
    EXPECT_EQ(LoadText("globaldata = { id = 1 }\neyr = { id = 2 }\nglobaldata = { id = 3 }\n"),
              FIELD_ERROR);
    EXPECT_EQ(g_log, std::vector<std::string>{"globaldata 1"});
    EXPECT_TRUE(BoxShown("Illegal top level object"));

    ASSERT_EQ(SaveGameFile("saved.ovg"), FIELD_WRITTEN);
    EXPECT_EQ(SavedAfterHeader("saved.ovg").find("eyr"), std::string::npos);

    // Codes that are no keyword ids have no place in the table.
    RegisterGameFileObject(TOKEN_CLOSE_BRACE, {&RecordRead});
    RegisterGameFileObject(TOKEN_STRING, {&RecordRead});
    EXPECT_EQ(FindGameFileObject(TOKEN_CLOSE_BRACE), nullptr);
    EXPECT_EQ(FindGameFileObject(TOKEN_STRING), nullptr);
}

TEST_F(GameFileObjectsTest, IncludesReadInOrderAndRefuseCyclesAndDepth) {
    dir.WriteFile("a.inc", "globaldata = { id = 1501 }\n");
    dir.WriteFile("b.inc", "province = { id = 7 }\n");
    EXPECT_EQ(LoadText("include = \"a.inc\"\ninclude = b.inc\n"), FIELD_BLOCK_END);
    EXPECT_EQ(g_log, (std::vector<std::string>{"globaldata 1501", "province 7"}));
    EXPECT_TRUE(boxes.texts.empty());

    // A file that includes itself, directly or through another, is read once.
    g_log.clear();
    EXPECT_EQ(LoadText("province = { id = 8 }\ninclude = \"self.ovg\"\n", "self.ovg"),
              FIELD_BLOCK_END);
    EXPECT_EQ(g_log, std::vector<std::string>{"province 8"});
    EXPECT_TRUE(BoxShown("include of a file that is being read"));
    boxes.texts.clear();
    dir.WriteFile("ping.inc", "include = \"pong.inc\"\n");
    dir.WriteFile("pong.inc", "include = \"ping.inc\"\n");
    EXPECT_EQ(LoadText("include = \"ping.inc\"\n"), FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("include of a file that is being read"));

    // A chain of 20 files stops at 16 levels: the provinces of the files
    // that were read follow their includes, the deepest first.
    boxes.texts.clear();
    g_log.clear();
    for (int i = 0; i < 20; ++i)
        dir.WriteFile("level" + std::to_string(i) + ".inc",
                      "include = \"level" + std::to_string(i + 1) +
                          ".inc\"\nprovince = { id = " + std::to_string(100 + i) + " }\n");
    EXPECT_EQ(LoadText("include = \"level0.inc\"\n"), FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("include nested more than 16 files deep"));
    std::vector<std::string> levels;
    for (int i = 15; i >= 0; --i)
        levels.push_back("province " + std::to_string(100 + i));
    EXPECT_EQ(g_log, levels);

    // An include that cannot be opened reads nothing; the file goes on.
    boxes.texts.clear();
    g_log.clear();
    EXPECT_EQ(LoadText("include = \"missing.inc\"\nprovince = { id = 9 }\n"), FIELD_BLOCK_END);
    EXPECT_TRUE(BoxShown("Couldn't open file"));
    EXPECT_EQ(g_log, std::vector<std::string>{"province 9"});
}

// A reading includes at most kMaxIncludes files and kMaxGameFileBytes bytes
// in all: the include past either stops it with a message, before that
// file is opened.
TEST_F(GameFileObjectsTest, IncludesPastTheBoundsOfAGameFileStopTheRead) {
    // The includes up to the bound are read, the one past it is not.
    dir.WriteFile("one.inc", "province = { id = 3 }\n");
    std::string includes;
    for (int32_t i = 0; i <= kMaxIncludes; ++i)
        includes += "include = one.inc\n";
    EXPECT_EQ(LoadText(includes + "province = { id = 4 }\n"), FIELD_ERROR);
    EXPECT_EQ(g_log.size(), static_cast<size_t>(kMaxIncludes));
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(BoxShown("more files or bytes included than any game file holds"));

    // A file larger than any game file (a hole, which takes no room on the
    // disk) is not read at all.
    dir.WriteFile("huge.inc", "province = { id = 5 }\n");
    std::filesystem::resize_file(dir.Path() / "huge.inc", kMaxGameFileBytes + 1);
    boxes.texts.clear();
    g_log.clear();
    EXPECT_EQ(LoadText("include = huge.inc\nprovince = { id = 6 }\n"), FIELD_ERROR);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(BoxShown("more files or bytes included than any game file holds"));
}

TEST_F(GameFileObjectsTest, WritingKeepsTheOrderAndLeavesTheScreenOutOfMultiplayerGames) {
    g_objectsPerWriter = 2;
    const std::string blankLine = " \n\n";
    std::string objects;
    for (const char* keyword : {"globaldata", "province", "cot"})
        for (int id = 1; id <= 2; ++id)
            objects += std::string(keyword) + " = { id = " + std::to_string(id) + " }" + blankLine;
    // The countries start after one more line feed.
    objects += "\n";
    std::string countriesOn;
    for (const char* keyword : {"country", "eyr", "interface", "mecenat", "combat"})
        for (int id = 1; id <= 2; ++id)
            countriesOn +=
                std::string(keyword) + " = { id = " + std::to_string(id) + " }" + blankLine;
    countriesOn.resize(countriesOn.size() - 2); // no blank line after the last
    // The file's first line ends in a note of the line that ends the file.
    const std::string headLine =
        "header = { # a saved game, whole when its last line is \"# end of the saved game\"\n";
    const std::string endLine = "\n\n# end of the saved game\n";

    ASSERT_EQ(SaveGameFile("single.ovg"), FIELD_WRITTEN);
    EXPECT_EQ(dir.ReadFile("single.ovg").rfind(headLine, 0), 0u);
    EXPECT_EQ(SavedAfterHeader("single.ovg"), objects + countriesOn + endLine);

    g_multiplayer = true;
    ASSERT_EQ(SaveGameFile("multi.ovg"), FIELD_WRITTEN);
    std::string withoutScreen = objects;
    for (const char* keyword : {"country", "eyr", "combat"})
        for (int id = 1; id <= 2; ++id)
            withoutScreen +=
                std::string(keyword) + " = { id = " + std::to_string(id) + " }" + blankLine;
    withoutScreen.resize(withoutScreen.size() - 2);
    EXPECT_EQ(SavedAfterHeader("multi.ovg"), withoutScreen + endLine);
    EXPECT_TRUE(boxes.texts.empty());
}

// A file's own marks, the note on its first line and its end line, which
// the shared world leaves out: the text without them (a failure when one
// is missing).
std::string WithoutFileMarks(std::string text) {
    const std::string note = " # a saved game, whole when its last line is \"# end of the saved "
                             "game\"";
    const std::string end = " \n\n# end of the saved game\n";
    const size_t at = text.find(note);
    EXPECT_EQ(at, text.find('\n') - note.size()) << "the note ends the first line";
    if (at != std::string::npos)
        text.erase(at + 1, note.size() - 1);
    EXPECT_TRUE(text.ends_with(end)) << "the last line is the end line";
    if (text.ends_with(end))
        text.resize(text.size() - end.size() + 1);
    return text;
}

// Where two large texts part, with a little of each from there (a failed
// comparison of megabytes is told without a diff of them).
std::string FirstDifference(const std::string& a, const std::string& b) {
    const size_t at = static_cast<size_t>(
        std::mismatch(a.begin(),
                      a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                      b.begin())
            .first -
        a.begin());
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(at) + ": \"" + a.substr(at, 40) +
           "\" against \"" + b.substr(at, 40) + "\"";
}

// Streamed objects gather and go to the file in large pieces: among
// objects handed over as trees and texts kept from before, past the size
// of a piece, and in the file, the hashing sink and memory alike, every
// byte stands where the objects' trees print it.
TEST_F(GameFileObjectsTest, StreamedObjectsStandWhereTheirTreesPrintThem) {
    // Three large streamed provinces (about 600 KiB each: one passes the
    // gathered piece), a kept text, then the recorders' trees.
    RegisterGameFileObject(KW_PROVINCE, {&RecordRead,
                                         [](CGameFileOutput& out) {
                                             for (int32_t object = 1; object <= 3; ++object)
                                                 out.Stream([object](CSaveWriter& writer) {
                                                     writer.Open();
                                                     writer.Field(KW_ID).Int(object);
                                                     for (int32_t value = 0; value < 60000; ++value)
                                                         writer.Field(KW_TAX).Int(value * object);
                                                     writer.Close();
                                                 });
                                             if (!out.BuildsTrees())
                                                 out.WriteText("province = { id = 4 } ");
                                             else
                                                 out.Stream([](CSaveWriter& writer) {
                                                     writer.Open();
                                                     writer.Field(KW_ID).Int(4);
                                                     writer.Close();
                                                 });
                                         },
                                         GameFileValue::QuietBlock});
    g_objectsPerWriter = 2;
    std::string trees;
    CFieldReader memory;
    memory.OpenMemory(trees);
    ASSERT_EQ(WriteGameFileThroughTrees(memory), FIELD_WRITTEN);
    ASSERT_GT(trees.size(), size_t{2} * 1024 * 1024);
    EXPECT_NE(trees.find("province = { id = 4 } \n\ncot = { id = 1 }"), std::string::npos);

    ASSERT_EQ(SaveGameFile("large.ovg"), FIELD_WRITTEN);
    std::string saved = dir.ReadFile("large.ovg");
    EXPECT_TRUE(saved == trees) << FirstDifference(saved, trees);
    // Twice: the second save starts from the first one's writer.
    ASSERT_EQ(SaveGameFile("large.ovg"), FIELD_WRITTEN);
    saved = dir.ReadFile("large.ovg");
    EXPECT_TRUE(saved == trees) << FirstDifference(saved, trees);

    std::string text;
    ASSERT_EQ(WriteGameToMemory(text), FIELD_WRITTEN);
    const std::string optionLine = "    optionfile = \".cfg\" \n";
    std::string shared = WithoutFileMarks(trees);
    ASSERT_NE(shared.find(optionLine), std::string::npos);
    shared.erase(shared.find(optionLine), optionLine.size());
    EXPECT_TRUE(text == shared) << FirstDifference(text, shared);
    EXPECT_EQ(WorldStateHash(), Xxh64(shared));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(GameFileObjectsTest, AFailedWriteStopsTheWriters) {
    // Writing to a file that failed to open fails at the header: the
    // writers up to the centres of trade find their first object refused,
    // and the writers after them are not asked.
    CFieldReader closed;
    EXPECT_EQ(WriteGameFile(closed), FIELD_ERROR);
    EXPECT_EQ(g_log, (std::vector<std::string>{"globaldata refused 1", "province refused 1",
                                               "cot refused 1"}));
}

TEST_F(GameFileObjectsTest, FailedSaveKeepsThePreviousFile) {
    dir.WriteFile("kept.ovg", "old save\n");
    // A full disk: no file of this process grows past a few bytes.
    {
        const FileSizeBound full(16);
        EXPECT_EQ(SaveGameFile("kept.ovg"), FIELD_ERROR);
    }
    EXPECT_EQ(dir.ReadFile("kept.ovg"), "old save\n");
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(dir.Path() / "kept.ovg.tmp")));
    EXPECT_TRUE(BoxShown("Could not save the game"));

    // Paths that cannot be written: a folder that is a file, a read-only
    // file system.
    dir.WriteFile("plain", "x");
    for (const char* path : {"plain\\save.ovg", "/proc/orvandel-save.ovg"}) {
        SCOPED_TRACE(path);
        boxes.texts.clear();
        EXPECT_EQ(SaveGameFile(path), FIELD_ERROR);
        EXPECT_TRUE(BoxShown("Could not save the game"));
    }
}

// A save killed while it wrote leaves its temporary file; the next save in
// that folder, whatever its name, removes it, by its own name there
// (a name that a game path reads as folders too). Other files stay.
TEST_F(GameFileObjectsTest, TheNextSaveRemovesAKilledSavesTemporaryFile) {
    std::filesystem::create_directories(dir.Path() / "saves");
    dir.WriteFile("saves/killed.ovg.tmp", "header = { half");
    dir.WriteFile("saves/..\\elsewhere.ovg.tmp", "header = { half");
    dir.WriteFile("saves/killed.ovg", "old save\n");
    dir.WriteFile("saves/notes.tmp", "mine");
    dir.WriteFile("elsewhere.ovg.tmp", "another folder's");
    platform::ForgetPathCache();
    ASSERT_EQ(SaveGameFile("saves\\other.ovg"), FIELD_WRITTEN);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "saves/killed.ovg.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "saves/..\\elsewhere.ovg.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "saves/other.ovg.tmp"));
    EXPECT_EQ(dir.ReadFile("saves/killed.ovg"), "old save\n");
    EXPECT_EQ(dir.ReadFile("saves/notes.tmp"), "mine");
    EXPECT_EQ(dir.ReadFile("elsewhere.ovg.tmp"), "another folder's");
}

// Whatever stands at a save's temporary name is no part of the save: a
// file a killed save left, a link to a shipped scenario, a link to a file
// that is not there, a link to a device. The save writes through none of
// them and puts a file of its own in the target's place; what a link
// points to stays as it was, or missing.
TEST_F(GameFileObjectsTest, ASaveWritesThroughNothingAtItsTemporaryName) {
    namespace fs = std::filesystem;
    struct Case {
        const char* standing; // at "saves/tmpl.ovg.tmp"
        const char* linkTo;   // none: a plain file
    };
    const Case cases[] = {
        {"left by a killed save", nullptr},
        {"a link to a scenario", "../scenario.ovg"},
        {"a link to a missing file", "../missing.ovg"},
        {"a link to the device that is always full", "/dev/full"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.standing);
        fs::remove_all(dir.Path() / "saves");
        fs::create_directories(dir.Path() / "saves");
        dir.WriteFile("scenario.ovg", "shipped scenario\n");
        const fs::path temporary = dir.Path() / "saves" / "tmpl.ovg.tmp";
        if (each.linkTo)
            fs::create_symlink(each.linkTo, temporary);
        else
            dir.WriteFile("saves/tmpl.ovg.tmp", "header = { half");
        platform::ForgetPathCache();
        boxes.texts.clear();
        EXPECT_EQ(SaveGameFile("saves\\tmpl.ovg"), FIELD_WRITTEN);
        EXPECT_EQ(dir.ReadFile("scenario.ovg"), "shipped scenario\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "missing.ovg")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path() / "saves" / "tmpl.ovg")));
        EXPECT_NE(dir.ReadFile("saves/tmpl.ovg").find("globaldata = {"), std::string::npos);
        EXPECT_TRUE(boxes.texts.empty());
    }
}

TEST_F(GameFileObjectsTest, TheWorldStateHashIsTheHashOfTheSavedGameBytes) {
    // The text written into memory is byte for byte the saved file, less
    // the settings file the machine plays with and the file's own marks.
    ASSERT_EQ(SaveGameFile("saved.ovg"), FIELD_WRITTEN);
    std::string text = "left over";
    ASSERT_EQ(WriteGameToMemory(text), FIELD_WRITTEN);
    std::string saved = WithoutFileMarks(dir.ReadFile("saved.ovg"));
    const std::string optionLine = "    optionfile = \".cfg\" \n";
    ASSERT_NE(saved.find(optionLine), std::string::npos);
    saved.erase(saved.find(optionLine), optionLine.size());
    EXPECT_EQ(text, saved);

    const uint64_t first = WorldStateHash();
    EXPECT_EQ(first, Xxh64(text));
    EXPECT_EQ(WorldStateHash(), first); // writing changes nothing
    g_objectsPerWriter = 2;
    const uint64_t more = WorldStateHash();
    EXPECT_NE(more, first);
    // The screen's objects are not part of a multiplayer game's state.
    g_multiplayer = true;
    EXPECT_NE(WorldStateHash(), more);
    EXPECT_TRUE(boxes.texts.empty());
}

// Each machine numbers on after what it holds itself (the host also after
// what only it keeps): a saved game keeps where, the shared world leaves it
// out.
TEST_F(GameFileObjectsTest, TheSharedWorldLeavesOutWhereEachMachinesNumberingGoesOn) {
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    InitIdRegistries(g_nullId);
    std::string shared;
    ASSERT_EQ(WriteGameToMemory(shared), FIELD_WRITTEN);
    const uint64_t before = WorldStateHash();
    CIdEntity keptByTheHost;
    keptByTheHost.AssignNewId();
    ASSERT_EQ(SaveGameFile("saved.ovg"), FIELD_WRITTEN);
    EXPECT_NE(dir.ReadFile("saved.ovg").find("id = { type = "), std::string::npos);
    ASSERT_EQ(WriteGameToMemory(shared), FIELD_WRITTEN);
    EXPECT_EQ(shared.find("id = { type = "), std::string::npos);
    EXPECT_EQ(WorldStateHash(), before);
}

// The settings file named after the game file a machine plays (after a
// save on the host, the saved game's) is the machine's own: the saved game
// names it, the shared world does not, and a save leaves the hash alone.
TEST_F(GameFileObjectsTest, TheSharedWorldLeavesOutTheFileTheMachinePlays) {
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    static std::string playing = "scenarios\\amber_coast.ovg";
    g_scenarioHeaderHooks.scenarioFileName = [] { return playing; };
    const uint64_t before = WorldStateHash();
    playing = "scenarios\\save games\\Avaris_April_1560.ovg";
    ASSERT_EQ(SaveGameFile("saved.ovg"), FIELD_WRITTEN);
    EXPECT_NE(dir.ReadFile("saved.ovg")
                  .find("optionfile = \"scenarios\\save games\\Avaris_April_1560.ovg.cfg\""),
              std::string::npos);
    EXPECT_EQ(WorldStateHash(), before);
    std::string shared;
    ASSERT_EQ(WriteGameToMemory(shared), FIELD_WRITTEN);
    EXPECT_EQ(shared.find("optionfile"), std::string::npos);
    g_scenarioHeaderHooks.scenarioFileName = nullptr;
}

// The quiet look before a load: a file cut short, one closing a block too
// many, one without fields, an empty one and a missing one are not whole;
// nor is one that lacks what a game needs (the header, the countries, a
// country for each nation the header offers), counting its includes, which
// must lie in the game folder.
TEST(GameFileIsWholeTest, OnlyFilesWhoseBlocksCloseAndHoldAGameAreWhole) {
    TempDir folder;
    InFolder inFolder(folder.Path());
    folder.WriteFile("countries.inc", "country = { tag = ENG }\ncountry = { tag = FRA }\n");
    folder.WriteFile("cut.inc", "country = { tag = ENG\n");
    const std::string header = "header = { name = \"a { in a text\" ENG = { desc = \"x\" } }\n";
    const std::string globals = "globaldata = { startdate = { year = 1500 } }\n";
    struct Case {
        std::string text;
        bool whole;
    };
    const Case cases[] = {
        {header + globals + "country = { tag = ENG }\n", true},
        {header + globals + "country = { tag = eng }\n", true},
        {header + "include = \"countries.inc\"\n", true},
        {"header = { name = \"x\" }\ncountry = { tag = FRA }\n", true},
        // A saved game's header holds its id as a block too: no nation.
        {"header = { id = { type = 4712 id = 43 } ENG = { } }\ncountry = { tag = ENG }\n", true},
        // Cut just after a whole block: no countries.
        {header + globals, false},
        {header + globals + "country = { tag = FRA }\n", false},
        {globals + "country = { tag = ENG }\n", false},
        {header + "include = \"cut.inc\"\n", false},
        {header + "include = \"missing.inc\"\ncountry = { tag = ENG }\n", false},
        {header + "include = \"/etc/passwd\"\ncountry = { tag = ENG }\n", false},
        {header + "include = \"..\\\\countries.inc\"\ncountry = { tag = ENG }\n", false},
        {header + globals + "country = { tag = ENG }\n}\n", false},
        {header + "globaldata = { startdate = { year = 1500 }\n", false},
        {header + "country = { tag = E", false},
        {"{ }\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        folder.WriteFile("game.ovg", c.text);
        EXPECT_EQ(GameFileIsWhole("game.ovg"), c.whole) << c.text;
    }
    EXPECT_FALSE(GameFileIsWhole("missing.ovg"));
}

// A file that begins as the game's writer begins one ends as it ends one,
// with the "} " of its last object, and holds what every save holds: one cut
// between two objects, its blocks all closed, is not whole. A hand-made file
// (a scenario, a saved game made by hand) may end as its author liked.
TEST(GameFileIsWholeTest, ASavedGameCutBetweenTwoObjectsIsNotWhole) {
    TempDir folder;
    InFolder inFolder(folder.Path());
    const std::string header = "header = { \n    saved = yes \n    ENG = { } \n    } ";
    const std::string globals = "\n\nglobaldata = { startdate = { year = 1500 } } ";
    const std::string country = "\n\ncountry = { tag = ENG } ";
    const std::string yearBook = "\n\neyr = { } ";
    const std::string combat = "\n\ncombat = { province = 3 } ";
    struct Case {
        std::string text;
        bool whole;
    };
    const Case cases[] = {
        {header + globals + country + yearBook, true},
        {header + globals + country + yearBook + combat, true},
        // Cut just before the next object: its blank line came.
        {header + globals + country + yearBook + "\n\n", false},
        {header + globals + country + yearBook + "\n", false},
        {header + globals + country + yearBook + "\r\n", false},
        // Cut before the year book, or with the globals lost.
        {header + globals + country, false},
        {header + country + yearBook, false},
        // Hand-made files.
        {"header = { ENG = { } }\nglobaldata = { }\ncountry = { tag = ENG }\n", true},
        {"header = {\n    saved = yes\n    ENG = { }\n}\ncountry = { tag = ENG }\n\n", true},
    };
    for (const Case& c : cases) {
        folder.WriteFile("game.ovg", c.text);
        EXPECT_EQ(GameFileIsWhole("game.ovg"), c.whole) << c.text;
    }
}

// A file the game's writer wrote notes on its first line that its last
// line is the end line: blanks and line breaks of either kind added after
// it (an editor's, a conversion's) leave it whole; a file cut anywhere
// before that line, between two objects too, is not. A file from a writer
// before the note is judged by its last "}" as before, whatever its line
// breaks.
TEST(GameFileIsWholeTest, ASavedGameIsWholeUpToItsEndLine) {
    TempDir folder;
    InFolder inFolder(folder.Path());
    const auto crlf = [](const std::string& text) {
        std::string converted;
        for (char c : text)
            converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return converted;
    };
    const std::string head =
        "header = { # a saved game, whole when its last line is \"# end of the saved game\"\n"
        "    saved = yes \n    ENG = { } \n    } ";
    const std::string before = "header = { \n    saved = yes \n    ENG = { } \n    } ";
    const std::string upToYearBook = "\n\nglobaldata = { startdate = { year = 1500 } } "
                                     "\n\ncountry = { tag = ENG } \n\neyr = { } ";
    const std::string combats = "\n\ncombat = { province = 3 } \n\ncombat = { province = 4 } ";
    const std::string lastCombat = "\n\ncombat = { province = 4 } ";
    const std::string end = "\n\n# end of the saved game\n";
    const std::string whole = head + upToYearBook + combats + end;
    const std::string cutBeforeLastCombat =
        head + upToYearBook + combats.substr(0, combats.size() - lastCombat.size());
    struct Case {
        std::string text;
        bool whole;
    };
    const Case cases[] = {
        {whole, true},
        {whole + "\n", true},
        {whole + "\r\n", true},
        {whole + "  \t \n\n   ", true},
        {crlf(whole), true},
        {crlf(whole) + "\r\n", true},
        {head + upToYearBook + end, true},
        // Cut between two objects, or in the end line.
        {cutBeforeLastCombat, false},
        {cutBeforeLastCombat + "\n\n", false},
        {crlf(cutBeforeLastCombat), false},
        {head + upToYearBook, false},
        {head + upToYearBook + combats, false},
        {whole.substr(0, whole.size() - 6), false},
        // The end line is a line of its own, and the last.
        {head + upToYearBook + combats + " # end of the saved game\n", false},
        {whole + "country = { tag = ENG }\n", false},
        // What every save holds.
        {head + "\n\ncountry = { tag = ENG } \n\neyr = { } " + end, false},
        // A writer before the note: the "}" of the last object ends it.
        {crlf(before + upToYearBook + combats), true},
        {crlf(before + upToYearBook + combats) + "\r\n", false},
        {crlf(before + "\n\ncountry = { tag = ENG } \n\neyr = { } "), false},
    };
    for (const Case& c : cases) {
        folder.WriteFile("game.ovg", c.text);
        EXPECT_EQ(GameFileIsWhole("game.ovg"), c.whole) << c.text;
    }
}

// Includes counted as well as nested: a file that includes more than
// kMaxIncludes files, in one list or through files that include each
// other hundreds of times, and one whose includes hold more bytes than a
// game file, are not whole; they are refused without being read through.
TEST(GameFileIsWholeTest, IncludesPastTheBoundsOfAGameFileAreNotWhole) {
    TempDir folder;
    InFolder inFolder(folder.Path());
    const std::string header = "header = { name = \"x\" }\n";
    folder.WriteFile("country.inc", "country = { tag = ENG }\n");
    const auto includes = [](const std::string& file, int32_t count) {
        std::string text;
        for (int32_t i = 0; i < count; ++i)
            text += "include = " + file + "\n";
        return text;
    };
    folder.WriteFile("game.ovg", header + includes("country.inc", kMaxIncludes));
    EXPECT_TRUE(GameFileIsWhole("game.ovg"));
    folder.WriteFile("game.ovg", header + includes("country.inc", kMaxIncludes + 1));
    EXPECT_FALSE(GameFileIsWhole("game.ovg"));

    // Three small files, each including the next 300 times.
    folder.WriteFile("second.inc", includes("third.inc", 300));
    folder.WriteFile("third.inc", "country = { tag = FRA }\n");
    folder.WriteFile("game.ovg",
                     header + "country = { tag = ENG }\n" + includes("second.inc", 300));
    EXPECT_FALSE(GameFileIsWhole("game.ovg"));

    folder.WriteFile("huge.inc", "country = { tag = FRA }\n");
    std::filesystem::resize_file(folder.Path() / "huge.inc", kMaxGameFileBytes + 1);
    folder.WriteFile("game.ovg", header + "country = { tag = ENG }\ninclude = huge.inc\n");
    EXPECT_FALSE(GameFileIsWhole("game.ovg"));
}

// An include names a file of the game folder: an absolute path, a climb out
// of the folder and a file that is no regular file (a device that never
// ends) stop the read with a message; nothing of them is read.
TEST_F(GameFileObjectsTest, IncludesOutsideTheGameFolderOrOfNoFileAreRefused) {
    dir.WriteFile("inside.inc", "province = { id = 5 }\n");
    std::error_code ec;
    std::filesystem::create_symlink("/dev/zero", std::filesystem::path(dir.Path()) / "zero.inc",
                                    ec);
    ASSERT_FALSE(ec) << ec.message();
    const char* refused[] = {"/etc/passwd",
                             "/dev/zero",
                             "..\\\\outside.inc",
                             "sub/../../outside.inc",
                             "\\\\server\\\\share.inc",
                             "C:\\\\x.inc",
                             "zero.inc"};
    for (const char* path : refused) {
        boxes.texts.clear();
        g_log.clear();
        EXPECT_EQ(LoadText(std::string("include = \"") + path + "\"\nprovince = { id = 9 }\n"),
                  FIELD_ERROR)
            << path;
        EXPECT_TRUE(BoxShown("include of a file outside the game folder")) << path;
        EXPECT_TRUE(g_log.empty()) << path;
    }
    g_log.clear();
    EXPECT_EQ(LoadText("include = \"inside.inc\"\n"), FIELD_BLOCK_END);
    EXPECT_EQ(g_log, std::vector<std::string>{"province 5"});
}

TEST(WorldStateHashTest, HashAndTextFormAreFixed) {
    // xxHash64's published values (seed 0): a change of the function would
    // make every recorded hash of a long run useless. The cases reach each
    // step: no whole stripe, stripes, and tails of 8, 4 and single bytes.
    const std::string rising45 = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKL";
    std::string rising100;
    for (int i = 0; i < 100; ++i)
        rising100 += static_cast<char>(32 + i % 90);
    const struct {
        std::string bytes;
        uint64_t hash;
    } kCases[] = {
        {"", 0xef46db3751d8e999ull},       {"a", 0xd24ec4f1a98c6e5bull},
        {"abc", 0x44bc2cf5ad770999ull},    {"foobar", 0xa2aa05ed9085aaf9ull},
        {"\xff", 0x95634172a60b7544ull}, // bytes above 127 count as unsigned
        {rising45, 0x3d541749a2039c82ull}, {rising100, 0xc073f906c58dad78ull},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Xxh64(c.bytes), c.hash) << c.bytes;

    EXPECT_EQ(WorldStateHashText(0x0123456789abcdefull), "0123456789abcdef");
    EXPECT_EQ(WorldStateHashText(0), "0000000000000000");
    EXPECT_EQ(WorldStateHashText(~0ull), "ffffffffffffffff");
}

TEST(WorldStateHashTest, BytesFedInPiecesHashAsOneText) {
    // The saved-game writer hands the hash its bytes a buffer at a time, cut
    // anywhere: inside a stripe, across several, or in empty pieces.
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += static_cast<char>(i * 37 + 11);
    const uint64_t whole = Xxh64(text);
    const std::string_view all(text);
    for (size_t first = 0; first <= text.size(); ++first) {
        for (const size_t second :
             {size_t{0}, size_t{1}, size_t{7}, size_t{31}, size_t{32}, size_t{65}}) {
            const size_t middle = std::min(second, text.size() - first);
            CXxh64 hash;
            hash.Take(all.substr(0, first));
            hash.Take(all.substr(first, middle));
            hash.Take("");
            hash.Take(all.substr(first + middle));
            ASSERT_EQ(hash.Digest(), whole) << first << " then " << middle;
        }
    }
}

} // namespace
} // namespace test
