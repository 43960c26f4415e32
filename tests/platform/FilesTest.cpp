#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TestSupport.h"

namespace {

TEST(FilesTest, ResolvesEachComponentCaseBlind) {
    test::ScopedGameDir dir;
    dir.WriteFile("Gfx/Fonts/Arial8.bmp", "x");
    dir.WriteFile("config/Text.csv", "x");
    struct Case {
        const char* gamePath;
        const char* hostPath;
    } cases[] = {
        {"gfx\\fonts\\arial8.bmp", "Gfx/Fonts/Arial8.bmp"},
        {"GFX\\FONTS\\ARIAL8.BMP", "Gfx/Fonts/Arial8.bmp"},
        {"Gfx/Fonts/Arial8.bmp", "Gfx/Fonts/Arial8.bmp"},
        {"CONFIG\\TEXT.CSV", "config/Text.csv"},
        {"gfx\\\\fonts\\", "Gfx/Fonts/"},
        // Components that do not exist are kept as given, under the resolved folder.
        {"gfx\\Fonts\\New.bmp", "Gfx/Fonts/New.bmp"},
        {"gfx\\Missing\\Deeper\\x.BIN", "Gfx/Missing/Deeper/x.BIN"},
        {"..\\outside.txt", "../outside.txt"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ResolveGamePath(c.gamePath), c.hostPath) << c.gamePath;
}

TEST(FilesTest, PrefersTheExactNameAmongNamesDifferingInCase) {
    test::ScopedGameDir dir;
    dir.WriteFile("a.txt", "lower");
    dir.WriteFile("A.txt", "upper");
    EXPECT_EQ(platform::ResolveGamePath("A.txt"), "A.txt");
    EXPECT_EQ(platform::ResolveGamePath("a.txt"), "a.txt");
}

TEST(FilesTest, CreatesNewFilesUnderTheResolvedFolderAndRemembersThem) {
    test::ScopedGameDir dir;
    dir.WriteFile("Scenarios/Save Games/old.ovg", "x");
    EXPECT_FALSE(platform::GameFileExists("scenarios\\save games\\Autosave.ovg"));

    std::FILE* file = platform::OpenGameFile("SCENARIOS\\SAVE GAMES\\Autosave.ovg", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("data", file);
    std::fclose(file);

    EXPECT_EQ(dir.ReadFile("Scenarios/Save Games/Autosave.ovg"), "data");
    // The new name is known to the cached listing without a fresh look.
    EXPECT_EQ(platform::ResolveGamePath("scenarios\\save games\\AUTOSAVE.OVG"),
              "Scenarios/Save Games/Autosave.ovg");
    EXPECT_TRUE(platform::GameFileExists("scenarios\\save games\\autosave.ovg"));
    EXPECT_FALSE(platform::GameFileExists("scenarios\\save games")); // a folder
}

TEST(FilesTest, MapsAFileReadOnlyByItsGamePath) {
    test::ScopedGameDir dir;
    dir.WriteFile("Map/Tiles.tbl", "tile bytes");
    dir.WriteFile("map/empty.tbl", "");
    size_t size = 99;
    std::shared_ptr<const uint8_t[]> bytes = platform::MapGameFile("MAP\\tiles.TBL", size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), "tile bytes");
    // The bytes stay while the pointer does, whatever becomes of the file.
    std::filesystem::remove(dir.Path() / "Map" / "Tiles.tbl");
    EXPECT_EQ(bytes[9], 's');
    for (const char* path : {"map\\missing.tbl", "map\\empty.tbl", "map", ""}) {
        size = 99;
        EXPECT_EQ(platform::MapGameFile(path, size), nullptr) << path;
        EXPECT_EQ(size, 0u) << path;
    }
}

TEST(FilesTest, MeasuresAnOpenRegularFileWithoutMovingInIt) {
    test::ScopedGameDir dir;
    dir.WriteFile("empty.bin", "");
    dir.WriteFile("five.bin", "12345");
    struct Case {
        const char* path;
        int64_t size;
    } cases[] = {{"empty.bin", 0}, {"FIVE.BIN", 5}, {"/dev/null", -1}};
    for (const auto& c : cases) {
        std::FILE* file = platform::OpenGameFile(c.path, "rb");
        ASSERT_NE(file, nullptr) << c.path;
        char first = 0;
        const size_t read = std::fread(&first, 1, 1, file);
        EXPECT_EQ(platform::OpenFileSize(file), c.size) << c.path;
        EXPECT_EQ(std::ftell(file), static_cast<long>(read)) << c.path;
        std::fclose(file);
    }
    EXPECT_EQ(platform::OpenFileSize(nullptr), -1);
}

TEST(FilesTest, FolderListingsAreCachedUntilForgotten) {
    test::ScopedGameDir dir;
    dir.WriteFile("Data/first.txt", "x");
    EXPECT_EQ(platform::ResolveGamePath("data\\FIRST.TXT"), "Data/first.txt");

    // Written behind the cache's back.
    std::ofstream(dir.Path() / "Data" / "Late.txt") << "x";
    EXPECT_EQ(platform::ResolveGamePath("data\\late.txt"), "Data/late.txt");
    platform::ForgetPathCache();
    EXPECT_EQ(platform::ResolveGamePath("data\\late.txt"), "Data/Late.txt");
}

// A process that leaves the game folder (a trial's) names it: game paths
// resolve, list and open under it, wherever the current directory is.
TEST(FilesTest, GamePathsLieUnderTheGameFolderNamedAway) {
    test::TempDir game;
    game.WriteFile("Gfx/Arial8.bmp", "font");
    game.WriteFile("top.txt", "top");
    test::ScopedGameDir elsewhere;
    elsewhere.WriteFile("other.txt", "elsewhere");
    struct Named {
        explicit Named(const std::string& folder) { platform::SetGameFolder(folder); }
        ~Named() { platform::SetGameFolder(""); }
    } named(game.Path().string() + "/");
    const std::string root = game.Path().string();
    EXPECT_EQ(platform::ResolveGamePath("gfx\\arial8.BMP"), root + "/Gfx/Arial8.bmp");
    EXPECT_EQ(platform::ResolveGamePath("GFX\\new.bmp"), root + "/Gfx/new.bmp");
    EXPECT_EQ(platform::ResolveGamePath(""), "");
    EXPECT_EQ(platform::ListGameFiles("*.txt"), std::vector<std::string>{"top.txt"});
    EXPECT_EQ(platform::ListGameFiles("gfx\\*"), std::vector<std::string>{"Arial8.bmp"});
    EXPECT_TRUE(platform::GameFileExists("GFX\\ARIAL8.BMP"));
    size_t size = 0;
    const auto bytes = platform::MapGameFile("TOP.TXT", size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), "top");
}

// A save renames its temporary file over the old one and removes strays:
// the cached listings follow both without reading any folder again, so a
// save does not cost the next look-ups their listings.
TEST(FilesTest, ReplacedAndRemovedFilesAreFollowedByTheCachedListings) {
    test::ScopedGameDir dir;
    dir.WriteFile("Saves/Old.ovg", "old");
    dir.WriteFile("Saves/stray.ovg.tmp", "stray");
    dir.WriteFile("Gfx/a.bmp", "x");
    EXPECT_EQ(platform::ListGameFiles("saves\\*.ovg*"),
              (std::vector<std::string>{"Old.ovg", "stray.ovg.tmp"}));
    EXPECT_EQ(platform::ResolveGamePath("gfx\\A.BMP"), "Gfx/a.bmp");
    // Written behind the caches' back: unknown until the listings are read again.
    std::ofstream(dir.Path() / "Gfx" / "Late.bmp") << "x";
    std::ofstream(dir.Path() / "Saves" / "Late.ovg") << "x";

    std::FILE* file = platform::OpenGameFile("saves\\new.ovg.tmp", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    ASSERT_TRUE(platform::ReplaceGameFile("saves\\new.ovg.tmp", "saves\\old.ovg"));
    ASSERT_TRUE(platform::RemoveGameFile("saves\\STRAY.ovg.tmp"));
    EXPECT_EQ(dir.ReadFile("Saves/Old.ovg"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Saves" / "stray.ovg.tmp"));
    EXPECT_EQ(platform::ResolveGamePath("saves\\OLD.OVG"), "Saves/Old.ovg");

    ASSERT_TRUE(platform::ReplaceGameFile("saves\\old.ovg", "saves\\Renamed.ovg"));
    EXPECT_EQ(platform::ResolveGamePath("saves\\renamed.OVG"), "Saves/Renamed.ovg");
    // No listing was read again.
    EXPECT_EQ(platform::ResolveGamePath("gfx\\late.bmp"), "Gfx/late.bmp");
    EXPECT_EQ(platform::ResolveGamePath("saves\\late.OVG"), "Saves/late.OVG");
    // A listing of the files reads its folder (alone) afresh.
    EXPECT_EQ(platform::ListGameFiles("saves\\*.ovg*"),
              (std::vector<std::string>{"Late.ovg", "Renamed.ovg"}));
    EXPECT_EQ(platform::ResolveGamePath("gfx\\late.bmp"), "Gfx/late.bmp");
    platform::ForgetPathCache();
    EXPECT_EQ(platform::ResolveGamePath("gfx\\late.bmp"), "Gfx/Late.bmp");
}

// A file copied into a folder while the program runs, or taken away, is
// listed as the folder now holds it, and found by its name afterwards; the
// other folders' listings are kept.
TEST(FilesTest, AListingOfFilesReadsItsFolderAfresh) {
    test::ScopedGameDir dir;
    dir.WriteFile("Scenarios/Save Games/first.ovg", "x");
    dir.WriteFile("Scenarios/Save Games/gone.ovg", "x");
    dir.WriteFile("Gfx/a.bmp", "x");
    EXPECT_EQ(platform::ListGameFiles("scenarios\\save games\\*.ovg"),
              (std::vector<std::string>{"first.ovg", "gone.ovg"}));
    EXPECT_EQ(platform::ResolveGamePath("gfx\\A.BMP"), "Gfx/a.bmp");

    // Behind the program's back.
    std::ofstream(dir.Path() / "Scenarios" / "Save Games" / "Copied.ovg") << "x";
    std::filesystem::remove(dir.Path() / "Scenarios" / "Save Games" / "gone.ovg");
    std::ofstream(dir.Path() / "Gfx" / "Late.bmp") << "x";

    EXPECT_EQ(platform::ListGameFiles("scenarios\\save games\\*.ovg"),
              (std::vector<std::string>{"Copied.ovg", "first.ovg"}));
    EXPECT_EQ(platform::ResolveGamePath("scenarios\\save games\\copied.OVG"),
              "Scenarios/Save Games/Copied.ovg");
    EXPECT_TRUE(platform::GameFileExists("scenarios\\save games\\COPIED.ovg"));
    EXPECT_FALSE(platform::GameFileExists("scenarios\\save games\\gone.ovg"));
    EXPECT_EQ(platform::ResolveGamePath("gfx\\late.bmp"), "Gfx/late.bmp");
}

TEST(FilesTest, HandlesOddAndVeryLongPaths) {
    test::ScopedGameDir dir;
    EXPECT_EQ(platform::OpenGameFile("", "rb"), nullptr);
    EXPECT_FALSE(platform::GameFileExists(""));
    EXPECT_EQ(platform::OpenGameFile("..\\..\\..\\no-such-file-here", "rb"), nullptr);

    std::string longPath;
    for (int i = 0; i < 400; ++i)
        longPath += "folder\\";
    longPath += "file.txt";
    EXPECT_EQ(platform::ResolveGamePath(longPath).size(), longPath.size());
    EXPECT_EQ(platform::OpenGameFile(longPath, "rb"), nullptr);
    EXPECT_FALSE(platform::GameFileExists(longPath));

    std::string longName(300, 'n');
    EXPECT_EQ(platform::OpenGameFile(longName, "wb"), nullptr); // too long for the host
}

TEST(FilesTest, ListsMatchingFilesSortedByName) {
    test::ScopedGameDir dir;
    dir.WriteFile("Scenarios/b.OVG", "x");
    dir.WriteFile("Scenarios/A.ovg", "x");
    dir.WriteFile("Scenarios/c.ovg", "x");
    dir.WriteFile("Scenarios/c.txt", "x");
    dir.WriteFile("Scenarios/ab.ovg", "x");
    dir.WriteFile("Scenarios/Folder.ovg/inside.ovg", "x"); // a folder is not listed
    dir.WriteFile("top.ovg", "x");

    using List = std::vector<std::string>;
    EXPECT_EQ(platform::ListGameFiles("scenarios\\*.ovg"),
              (List{"A.ovg", "ab.ovg", "b.OVG", "c.ovg"}));
    EXPECT_EQ(platform::ListGameFiles("SCENARIOS\\?.OVG"), (List{"A.ovg", "b.OVG", "c.ovg"}));
    EXPECT_EQ(platform::ListGameFiles("scenarios\\c.*"), (List{"c.ovg", "c.txt"}));
    EXPECT_EQ(platform::ListGameFiles("scenarios\\*b*"), (List{"ab.ovg", "b.OVG"}));
    EXPECT_EQ(platform::ListGameFiles("*.ovg"), (List{"top.ovg"}));
    EXPECT_EQ(platform::ListGameFiles("scenarios\\*.sav"), List{});
    EXPECT_EQ(platform::ListGameFiles("missing\\*"), List{});
}

// A name that holds the game's path separator is reached by no game path
// ("scenarios\\a\\b.ovg" is the file b.ovg in the folder a): neither
// listing offers it, so that no list shows a file the game cannot open.
TEST(FilesTest, ANameHoldingThePathSeparatorIsNotListed) {
    test::ScopedGameDir dir;
    dir.WriteFile("scenarios/a\\b.ovg", "x");
    dir.WriteFile("scenarios/c|%900.ovg", "x");
    dir.WriteFile("scenarios/d\\/e.ovg", "x"); // a folder named "d\\"
    using List = std::vector<std::string>;
    EXPECT_EQ(platform::ListGameFiles("scenarios\\*.ovg"), List{"c|%900.ovg"});
    std::vector<std::string> entries;
    for (const platform::FolderEntry& entry :
         platform::ListHostFolder((dir.Path() / "scenarios").string()))
        entries.push_back(entry.name);
    EXPECT_EQ(entries, List{"c|%900.ovg"});
    EXPECT_FALSE(platform::GameFileExists("scenarios\\a\\b.ovg"));
}

} // namespace

namespace {

// The system's name calls replaced for the life of the object, and given
// back however the test ends.
class ScopedNewNameCalls {
public:
    explicit ScopedNewNameCalls(const platform::NewNameCalls& calls)
        : m_kept(platform::g_newNameCalls) {
        platform::g_newNameCalls = calls;
    }
    ~ScopedNewNameCalls() { platform::g_newNameCalls = m_kept; }
    ScopedNewNameCalls(const ScopedNewNameCalls&) = delete;
    ScopedNewNameCalls& operator=(const ScopedNewNameCalls&) = delete;

private:
    platform::NewNameCalls m_kept;
};

int NoLinks(const char*, const char*) {
    errno = EPERM;
    return -1;
}

int NoSuchRename(const char*, const char*) {
    errno = EINVAL;
    return -1;
}

// The file systems PlaceNewGameFile meets: the calls each has.
struct FileSystem {
    const char* what;
    platform::NewNameCalls calls;
};
std::vector<FileSystem> FileSystems() {
    const platform::NewNameCalls system = platform::g_newNameCalls;
    return {
        {"hard links", system},
        {"no hard links", {NoLinks, system.renameNoReplace}},
        {"neither hard links nor a rename that never replaces", {NoLinks, NoSuchRename}},
    };
}

// A file received into a folder takes its new name only while none stands
// there (in any case), on every file system: with hard links, with only a
// rename that never replaces, and with neither (its bytes copied into a
// file made only where none stands). A name that stands keeps its file,
// and the received one stays where it was; a placed file leaves nothing
// else beside it.
TEST(FilesTest, ANewFileNeverReplacesOneOnAnyFileSystem) {
    for (const FileSystem& s : FileSystems()) {
        SCOPED_TRACE(s.what);
        test::ScopedGameDir dir;
        const ScopedNewNameCalls calls(s.calls);
        dir.WriteFile("Scenarios/Received/Kept.ovg", "the player's own");
        dir.WriteFile("incoming.tmp", "from the host");
        EXPECT_FALSE(platform::PlaceNewGameFile("incoming.tmp", "scenarios\\received\\kept.ovg"));
        EXPECT_FALSE(platform::PlaceNewGameFile("incoming.tmp", "scenarios\\received\\KEPT.OVG"));
        EXPECT_EQ(dir.ReadFile("Scenarios/Received/Kept.ovg"), "the player's own");
        EXPECT_EQ(dir.ReadFile("incoming.tmp"), "from the host");
        ASSERT_TRUE(platform::PlaceNewGameFile("incoming.tmp", "scenarios\\received\\new.ovg"));
        EXPECT_EQ(dir.ReadFile("Scenarios/Received/new.ovg"), "from the host");
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "incoming.tmp"));
        EXPECT_EQ(platform::ListGameFiles("scenarios\\received\\*"),
                  (std::vector<std::string>{"Kept.ovg", "new.ovg"}));
        // A source that is gone places nothing.
        EXPECT_FALSE(platform::PlaceNewGameFile("incoming.tmp", "scenarios\\received\\more.ovg"));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Scenarios/Received/more.ovg"));
    }
}

// Where a name can be made only with the file, the copy is filled under
// it. A program killed while it fills (here by the system, once half the
// bytes are written) leaves the copy marked, and the next start removes
// it: no short file stands under the received name. A mark left alone
// goes too; the other files stay.
TEST(FilesTest, ACopyCutShortIsGoneAfterTheNextStart) {
    test::ScopedGameDir dir;
    const std::string bytes(64 * 1024, 'g');
    dir.WriteFile("Scenarios/Received/game.ovg.part", bytes);
    dir.WriteFile("Scenarios/Received/kept.ovg", "the player's own");
    dir.WriteFile(std::string("Scenarios/Received/other.ovg") + platform::kUnfinishedCopyMark, "");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const ScopedNewNameCalls calls({NoLinks, NoSuchRename});
        const rlimit half{bytes.size() / 2, bytes.size() / 2};
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &half);
        platform::PlaceNewGameFile("scenarios\\received\\game.ovg.part",
                                   "scenarios\\received\\game.ovg");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(dir.ReadFile("Scenarios/Received/game.ovg").size(), bytes.size() / 2);

    platform::RemoveUnfinishedCopies("scenarios\\received");
    EXPECT_EQ(platform::ListGameFiles("scenarios\\received\\*"),
              (std::vector<std::string>{"game.ovg.part", "kept.ovg"}));
    EXPECT_EQ(dir.ReadFile("Scenarios/Received/kept.ovg"), "the player's own");
    // The received bytes are placed whole by the next try.
    const ScopedNewNameCalls calls({NoLinks, NoSuchRename});
    ASSERT_TRUE(platform::PlaceNewGameFile("scenarios\\received\\game.ovg.part",
                                           "scenarios\\received\\game.ovg"));
    EXPECT_EQ(dir.ReadFile("Scenarios/Received/game.ovg"), bytes);
}

// The flush a file system answers with: every call fails with the error.
int g_flushError = 0;
int FailingFlush(int) {
    errno = g_flushError;
    return -1;
}

class ScopedFlushError {
public:
    explicit ScopedFlushError(int error) : m_kept(platform::g_flushCall) {
        g_flushError = error;
        platform::g_flushCall = &FailingFlush;
    }
    ~ScopedFlushError() { platform::g_flushCall = m_kept; }
    ScopedFlushError(const ScopedFlushError&) = delete;
    ScopedFlushError& operator=(const ScopedFlushError&) = delete;

private:
    int (*m_kept)(int);
};

// A file system that has no flush for files and folders (some network and
// user-space mounts answer EINVAL or ENOSYS) keeps a file as it keeps
// everything: the file is placed all the same, on each file system. A flush that
// fails on the disk (EIO) places nothing: the bytes stay where they were
// and no file, short or whole, stands under the new name.
TEST(FilesTest, AFileSystemWithoutAFlushPlacesTheFileAFailingFlushDoesNot) {
    const struct {
        const char* what;
        int error;
        bool placed;
    } flushes[] = {
        {"no flush (EINVAL)", EINVAL, true},
        {"no flush (ENOSYS)", ENOSYS, true},
        {"a flush that fails (EIO)", EIO, false},
    };
    for (const auto& f : flushes)
        for (const FileSystem& s : FileSystems()) {
            SCOPED_TRACE(std::string(f.what) + ", " + s.what);
            test::ScopedGameDir dir;
            dir.WriteFile("Scenarios/Received/kept.ovg", "the player's own");
            dir.WriteFile("incoming.tmp", "from the host");
            const ScopedNewNameCalls calls(s.calls);
            const ScopedFlushError flush(f.error);
            EXPECT_EQ(platform::PlaceNewGameFile("incoming.tmp", "scenarios\\received\\new.ovg"),
                      f.placed);
            const std::vector<std::string> expected =
                f.placed ? std::vector<std::string>{"kept.ovg", "new.ovg"}
                         : std::vector<std::string>{"kept.ovg"};
            EXPECT_EQ(platform::ListGameFiles("scenarios\\received\\*"), expected);
            EXPECT_EQ(std::filesystem::exists(dir.Path() / "incoming.tmp"), !f.placed);
            EXPECT_EQ(dir.ReadFile(f.placed ? "Scenarios/Received/new.ovg" : "incoming.tmp"),
                      "from the host");
        }
}

// What another program puts at a name in the moment after it went (the
// removal of CreateFreshGameFile), before anything is made there.
enum class Standing { Nothing, File, LinkToFile, LinkToNothing, Folder };
Standing g_planted = Standing::Nothing;

// Puts the kind of thing at the path ("victim.ovg" is a file of the
// player's, "gone.ovg" stands nowhere).
void Put(Standing what, const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    switch (what) {
    case Standing::Nothing:
        break;
    case Standing::File:
        std::ofstream(path) << "put there";
        break;
    case Standing::LinkToFile:
        fs::create_symlink("victim.ovg", path);
        break;
    case Standing::LinkToNothing:
        fs::create_symlink("gone.ovg", path);
        break;
    case Standing::Folder:
        fs::create_directory(path);
        break;
    }
}

int RemoveAndPlant(const char* path) {
    const int removed = ::unlink(path);
    Put(g_planted, path);
    return removed;
}

class ScopedPlanting {
public:
    explicit ScopedPlanting(Standing planted) : m_kept(platform::g_removeNameCall) {
        g_planted = planted;
        platform::g_removeNameCall = &RemoveAndPlant;
    }
    ~ScopedPlanting() { platform::g_removeNameCall = m_kept; }
    ScopedPlanting(const ScopedPlanting&) = delete;
    ScopedPlanting& operator=(const ScopedPlanting&) = delete;

private:
    platform::RemoveNameCall m_kept;
};

// A fresh file takes the place of whatever stood at its name, a link by
// its name and never what it points to; and it is made only where nothing
// stands, so that a file or a link put there after the removal is never
// opened: nothing is written through it, and it stays as it was put.
TEST(FilesTest, AFreshFileReplacesWhatStoodAndNeverOpensWhatIsPutThereMeanwhile) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        Standing standing;
        Standing planted;
        bool made;
    } cases[] = {
        {"nothing there", Standing::Nothing, Standing::Nothing, true},
        {"a file left there", Standing::File, Standing::Nothing, true},
        {"a link to a file", Standing::LinkToFile, Standing::Nothing, true},
        {"a link to nothing", Standing::LinkToNothing, Standing::Nothing, true},
        {"a folder", Standing::Folder, Standing::Nothing, false},
        {"a file put there meanwhile", Standing::Nothing, Standing::File, false},
        {"a link to a file put there meanwhile", Standing::File, Standing::LinkToFile, false},
        {"a link to nothing put there meanwhile", Standing::LinkToNothing, Standing::LinkToNothing,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedGameDir dir;
        dir.WriteFile("victim.ovg", "the player's own");
        const fs::path name = dir.Path() / "save.ovg.tmp";
        Put(c.standing, name);
        platform::ForgetPathCache();
        const ScopedPlanting planting(c.planted);

        std::FILE* file = platform::CreateFreshGameFile("save.ovg.tmp");
        EXPECT_EQ(file != nullptr, c.made);
        if (file) {
            EXPECT_EQ(std::fputs("fresh", file), 1);
            EXPECT_EQ(std::fclose(file), 0);
        }

        EXPECT_EQ(dir.ReadFile("victim.ovg"), "the player's own");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "gone.ovg")));
        const Standing left = c.planted != Standing::Nothing ? c.planted : c.standing;
        if (c.made) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(dir.ReadFile("save.ovg.tmp"), "fresh");
            EXPECT_TRUE(platform::GameFileExists("save.ovg.tmp"));
        } else if (left == Standing::File) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(dir.ReadFile("save.ovg.tmp"), "put there");
        } else if (left == Standing::Folder) {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(name)));
        } else {
            ASSERT_TRUE(fs::is_symlink(name));
            EXPECT_EQ(fs::read_symlink(name),
                      left == Standing::LinkToFile ? "victim.ovg" : "gone.ovg");
        }
    }
}

} // namespace
