#pragma once
// Game paths: Windows-style relative paths ("gfx\\fonts\\arial8.bmp") under
// the game folder, which is the current directory (or the folder
// SetGameFolder names). Each component is matched
// against the folder's entries without regard to ASCII case; folder listings
// are cached so that a lookup touches the disk once per folder, and read
// afresh whenever a folder's files are listed.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host path of a game path: "\\" becomes "/", every existing component is
// replaced by the entry that matches it case-blind; components that do not
// exist are kept as given (so a new file is created with the name as given,
// under the resolved folder). An absolute host path is used unchanged.
std::string ResolveGamePath(std::string_view gamePath);

// fopen on the resolved path (binary and text modes alike). A file created
// here is added to the cached listing of its folder. A file that must be
// the writer's own is made by CreateFreshGameFile.
std::FILE* OpenGameFile(std::string_view gamePath, const char* mode);

// A new empty file of the writer's own at the game path, open for writing
// ("wb"): whatever stands at the name goes first, by that name (a link
// goes, never what it points to); the file is then created only where
// nothing stands and never through a link, so that a file or a link put
// there between the two (by another program) is never opened, nor what
// it points to: the answer is null then and it stays as it was. Null too
// where no file can be made (a folder at the name, a folder missing).
std::FILE* CreateFreshGameFile(std::string_view gamePath);

// The system's call with which CreateFreshGameFile takes away what stands
// at the name (unlink): 0, or -1 with errno set. Tests replace it to put a
// file or a link at the name right after it went.
using RemoveNameCall = int (*)(const char* path);
extern RemoveNameCall g_removeNameCall;

// The size of an open regular file as the system keeps it, the stream
// left where it stands (a seek to the end and back costs a read of the
// file's last and first blocks); -1 when it is no regular file.
int64_t OpenFileSize(std::FILE* file);

// One state of an open regular file: its size, the time of its last change
// (of its bytes or its entry, in nanoseconds) and its file number. Two equal
// stamps of one path name the same bytes; a file written or renamed over
// since gets another. The size is -1 when it is no regular file.
struct FileStamp {
    int64_t size = -1;
    int64_t changedNs = 0;
    uint64_t fileNumber = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp OpenFileStamp(std::FILE* file);

// The bytes of a regular file mapped read-only: the system brings a page in
// when it is first read, so a large file of which little is used costs
// little. size is set to the file's size. Null when the file cannot be
// opened or mapped, or is empty. The mapping lasts while a copy of the
// pointer does.
std::shared_ptr<const uint8_t[]> MapGameFile(std::string_view gamePath, size_t& size);

// True when the game path names an existing regular file.
bool GameFileExists(std::string_view gamePath);

// Names (not paths) of the files in a folder matching a wildcard pattern with
// "*" and "?", compared case-blind, sorted by name. The pattern is a game
// path: "scenarios\\*.ovg". The folder is read from the disk each time, so
// that a file put there while the program runs is listed. A name that
// holds the game's path separator "\\" is left out: no game path reaches
// that file, as the path would go on into a folder of that name.
std::vector<std::string> ListGameFiles(std::string_view pattern);

// Puts the file `from` in the place of the file `to` (both game paths, in
// the same folder) in one step: `to` is replaced whole or, on failure, left
// as it was. False when it failed.
bool ReplaceGameFile(std::string_view from, std::string_view to);

// Puts the file `from` at `to` (both game paths, in one file system) only
// while no file of that name stands there, found without regard to case:
// a file there is never replaced, also one made a moment before. The bytes
// are flushed to the disk before the new name shows them, and the name
// after it is made, so that neither a killed program nor a cut-off power
// leaves a short file under it (a file system that has no flush, g_flushCall,
// keeps them as it can). On a file system without hard links the
// file is renamed by a rename that never replaces, and where there is none
// of that either, its bytes are copied into a file created only if none
// stands there, marked unfinished (kUnfinishedCopyMark) until the copy is
// whole. False when `to` exists or the move failed; `from` then stays.
bool PlaceNewGameFile(std::string_view from, std::string_view to);

// The mark of a copy PlaceNewGameFile fills under its final name: a file
// of the copy's name with this after it, which stands only while the copy
// is filled.
inline constexpr const char* kUnfinishedCopyMark = ".unfinished";

// Removes the copies of the folder (a game path) that PlaceNewGameFile was
// filling when the program or the machine stopped: each that still wears
// its mark, with the mark, by its name in that folder (as
// RemoveListedGameFiles removes). For a program's start, before it lists
// the folder.
void RemoveUnfinishedCopies(std::string_view gameFolder);

// Removes the files that ListGameFiles would list for the pattern and
// that `chosen` (none: every one) takes, and answers their names, sorted
// as ListGameFiles sorts them. Each goes as it was listed: by its name
// within the folder listed, on that folder's open descriptor, never by a
// game path made again from its name, in which a "\\" or a ".." of a name
// (as a file from another system may hold) would lead elsewhere. `chosen`
// runs under the file layer's lock: it calls nothing of it.
std::vector<std::string>
RemoveListedGameFiles(std::string_view pattern,
                      const std::function<bool(const std::string&)>& chosen = {});

// The system's calls that give a file a new name without replacing one, in
// the order PlaceNewGameFile tries them: a hard link (the old name then
// goes) and a rename that never replaces. Each answers 0, or -1 with errno
// set. Tests replace them to play a file system that lacks one.
struct NewNameCalls {
    int (*link)(const char* from, const char* to);
    int (*renameNoReplace)(const char* from, const char* to);
};
extern NewNameCalls g_newNameCalls;

// The system's call that writes what it holds of an open file or folder to
// the disk (fsync), with which PlaceNewGameFile flushes the bytes and the
// names: 0, or -1 with errno set. A file system without it (EINVAL, ENOSYS)
// places the file all the same, with a trace line. Tests replace it to play
// a file system that cannot flush.
using FlushCall = int (*)(int descriptor);
extern FlushCall g_flushCall;

// Deletes a file; false when it failed.
bool RemoveGameFile(std::string_view gamePath);

// Makes the folder of the game path and the folders above it that are
// missing; true when it stands afterwards.
bool MakeGameFolder(std::string_view gamePath);

// An entry of a host folder: its name and whether it is a folder.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// The entries of a host folder (an absolute or relative host path), sorted
// by name; empty when it cannot be read. As in ListGameFiles, a name that
// holds "\\" is left out: a path the game joins with it leads elsewhere.
std::vector<FolderEntry> ListHostFolder(const std::string& hostPath);

// The process's current directory as a host path.
std::string CurrentHostFolder();

// Drops every cached folder listing (after files were changed behind the
// game's back, or the current directory changed).
void ForgetPathCache();

// Game paths resolve under this host folder (absolute) from now on, not
// under the current directory: a process that leaves the game folder (a
// trial's, BecomeTrialProcess) reads it still. Empty: the current
// directory again.
void SetGameFolder(const std::string& hostFolder);

} // namespace platform
