#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "platform/DescriptorCopy.h"
#include "platform/ScriptedInput.h"

namespace platform {

namespace {

struct DirEntry {
    std::string name;
    bool isFile;
};

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

// A folder's entries in the order the disk gave them, indexed by name and
// by the name in lower case (the first entry that has it), so that a name
// is found without a walk through the folder.
struct Listing {
    std::vector<DirEntry> entries;
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<std::string, size_t> byLowerName;

    void Add(DirEntry entry) {
        byName.emplace(entry.name, entries.size());
        byLowerName.emplace(LowerAscii(entry.name), entries.size());
        entries.push_back(std::move(entry));
    }
    void Clear() { *this = Listing(); }
};

// Cached folder listings, keyed by the resolved host path of the folder
// ("" is the current directory).
std::mutex g_cacheLock;
std::map<std::string, Listing> g_listings;
// The host folder game paths resolve under; empty for the current
// directory (SetGameFolder).
std::string g_gameFolder;

bool LessNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // names that differ only in case: a fixed order all the same
}

// "*" matches any run of characters, "?" any one character; case-blind.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string HostFolder(const std::string& folder) {
    return folder.empty() ? std::string(".") : folder;
}

// The listing of a resolved folder, read from the disk on first use. A folder
// that cannot be read gives an empty listing that is not cached (it may be
// created later). Call with g_cacheLock held.
const Listing* GetListing(const std::string& folder, Listing& scratch) {
    auto it = g_listings.find(folder);
    if (it != g_listings.end())
        return &it->second;
    std::error_code ec;
    std::filesystem::directory_iterator dir(HostFolder(folder), ec);
    if (ec) {
        scratch.Clear();
        return &scratch;
    }
    Listing listing;
    for (; dir != std::filesystem::directory_iterator(); dir.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        bool isFile = dir->is_regular_file(typeError);
        listing.Add({dir->path().filename().string(), isFile});
    }
    if (ec) {
        scratch = std::move(listing);
        return &scratch;
    }
    return &g_listings.emplace(folder, std::move(listing)).first->second;
}

// The entry of the listing that matches a name: the exact name first, else
// the first one equal without regard to case.
const DirEntry* FindEntry(const Listing& listing, std::string_view name) {
    auto exact = listing.byName.find(std::string(name));
    if (exact != listing.byName.end())
        return &listing.entries[exact->second];
    auto caseBlind = listing.byLowerName.find(LowerAscii(name));
    return caseBlind != listing.byLowerName.end() ? &listing.entries[caseBlind->second] : nullptr;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// Splits "a/b/c" into the resolved folder "a/b" and the name "c".
void SplitResolved(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

std::string ResolveLocked(std::string_view gamePath) {
    if (gamePath.empty())
        return {};
    if (gamePath.front() == '/')
        return std::string(gamePath);
    std::string path(gamePath);
    std::replace(path.begin(), path.end(), '\\', '/');

    std::string resolved = g_gameFolder;
    bool missing = false; // a component did not exist: the rest cannot either
    Listing scratch;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string_view component(path.data() + start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string next = std::string(component);
        if (!missing && component != "." && component != "..") {
            const Listing* listing = GetListing(resolved, scratch);
            if (const DirEntry* entry = FindEntry(*listing, component))
                next = entry->name;
            else
                missing = true;
        }
        resolved = JoinPath(resolved, next);
    }
    if (!path.empty() && path.back() == '/' && !resolved.empty())
        resolved += '/';
    return resolved;
}

// The folder and name of a resolved path as the listings are keyed: a name
// straight under the root stands in "/".
void SplitListed(const std::string& path, std::string& folder, std::string& name) {
    SplitResolved(path, folder, name);
    if (folder.empty() && !path.empty() && path.front() == '/')
        folder.assign(1, '/');
}

// The listing without the entry of the name; the others keep their order.
void RemoveEntry(Listing& listing, const std::string& name) {
    if (listing.byName.count(name) == 0)
        return;
    Listing kept;
    for (DirEntry& entry : listing.entries)
        if (entry.name != name)
            kept.Add(std::move(entry));
    listing = std::move(kept);
}

#ifndef NDEBUG
// A debug build asks the disk after each change the listings follow, and
// stops when a cached listing of the folder says otherwise about the name.
void CheckListed(const std::string& path) {
    std::string folder, name;
    SplitListed(path, folder, name);
    auto it = g_listings.find(folder);
    if (it == g_listings.end())
        return;
    std::error_code ec;
    const bool onDisk = std::filesystem::is_regular_file(path, ec);
    if (onDisk != (it->second.byName.count(name) != 0)) {
        std::fprintf(stderr, "the cached listing of \"%s\" is wrong about \"%s\"\n", folder.c_str(),
                     name.c_str());
        std::abort();
    }
}
#endif

// After a file was renamed to the target (empty: removed), the cached
// listings of both folders say what the disk holds, without reading the
// folders again. Call with g_cacheLock held.
void NoteMoved(const std::string& source, const std::string& target) {
    std::string sourceFolder, sourceName;
    SplitListed(source, sourceFolder, sourceName);
    if (auto it = g_listings.find(sourceFolder); it != g_listings.end())
        RemoveEntry(it->second, sourceName);
    std::string targetFolder, targetName;
    if (!target.empty()) {
        SplitListed(target, targetFolder, targetName);
        auto it = g_listings.find(targetFolder);
        if (it != g_listings.end() && !targetName.empty() &&
            it->second.byName.count(targetName) == 0)
            it->second.Add({targetName, true});
    }
#ifndef NDEBUG
    CheckListed(source);
    if (!target.empty())
        CheckListed(target);
#endif
}

// A file was created at the resolved path: the cached listing of its
// folder names it. Call with g_cacheLock held.
void NoteCreated(const std::string& resolved) {
    std::string folder, name;
    SplitResolved(resolved, folder, name);
    auto it = g_listings.find(folder);
    if (it != g_listings.end() && !name.empty() && !it->second.byName.count(name))
        it->second.Add({name, true});
}

} // namespace

std::string ResolveGamePath(std::string_view gamePath) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    return ResolveLocked(gamePath);
}

std::FILE* OpenGameFile(std::string_view gamePath, const char* mode) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    std::string resolved = ResolveLocked(gamePath);
    if (resolved.empty() || mode == nullptr)
        return nullptr;
    std::FILE* file = std::fopen(resolved.c_str(), mode);
    if (file && std::string_view(mode).find_first_of("wa") != std::string_view::npos)
        NoteCreated(resolved);
    return file;
}

int64_t OpenFileSize(std::FILE* file) {
    struct stat status {};
    if (!file || ::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return static_cast<int64_t>(status.st_size);
}

FileStamp OpenFileStamp(std::FILE* file) {
    struct stat status {};
    if (!file || ::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {static_cast<int64_t>(status.st_size),
            static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
            static_cast<uint64_t>(status.st_ino)};
}

std::shared_ptr<const uint8_t[]> MapGameFile(std::string_view gamePath, size_t& size) {
    size = 0;
    const std::string resolved = ResolveGamePath(gamePath);
    if (resolved.empty())
        return nullptr;
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void* bytes = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        bytes = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file's pages; the descriptor is not needed.
    ::close(fd);
    if (bytes == MAP_FAILED)
        return nullptr;
    const size_t length = static_cast<size_t>(status.st_size);
    size = length;
    return std::shared_ptr<const uint8_t[]>(
        static_cast<const uint8_t*>(bytes),
        [length](const uint8_t* at) { ::munmap(const_cast<uint8_t*>(at), length); });
}

bool GameFileExists(std::string_view gamePath) {
    std::string resolved = ResolveGamePath(gamePath);
    if (resolved.empty())
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(resolved, ec);
}

namespace {

// The resolved folder of a listing's pattern (a game path ending in a
// wildcard name), as the listings key it, and the name's pattern. Call
// with g_cacheLock held.
std::string PatternFolderLocked(std::string_view pattern, std::string& namePattern) {
    std::string path(pattern);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string folderPath;
    SplitResolved(path, folderPath, namePattern);
    if (!path.empty() && path.front() == '/' && folderPath.empty())
        return "/";
    return folderPath.empty() ? g_gameFolder : ResolveLocked(folderPath);
}

// The names of the entries of the open folder, in the order the disk
// gives them; the descriptor stays open.
std::vector<std::string> EntriesAt(int folder) {
    std::vector<std::string> names;
    const int listed = ::dup(folder);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(entries);
    return names;
}

// Whether the entry of the open folder is a regular file (or a link to
// one), as a listing takes it.
bool IsFileAt(int folder, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
}

int OpenFolder(const std::string& folder) {
    return ::open(HostFolder(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A name in a folder that a game path can reach: one without the game's
// path separator, which a path would read as a folder's end.
bool ReachableName(std::string_view name) {
    return name.find('\\') == std::string_view::npos;
}

} // namespace

std::vector<std::string> ListGameFiles(std::string_view pattern) {
    std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(g_cacheLock);
    std::string namePattern;
    const std::string folder = PatternFolderLocked(pattern, namePattern);
    // A listing shows what the folder holds now: files copied in while the
    // program runs are there, files taken away are gone (and the names
    // found afterwards follow the new listing).
    g_listings.erase(folder);
    Listing scratch;
    for (const auto& entry : GetListing(folder, scratch)->entries)
        if (entry.isFile && WildcardMatch(namePattern, entry.name) && ReachableName(entry.name))
            names.push_back(entry.name);
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

bool ReplaceGameFile(std::string_view from, std::string_view to) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    const std::string source = ResolveLocked(from);
    const std::string target = ResolveLocked(to);
    if (source.empty() || target.empty())
        return false;
    std::error_code ec;
    // rename() replaces an existing target atomically within one file system.
    std::filesystem::rename(source, target, ec);
    if (ec)
        g_listings.clear(); // what stands where is not known: read again
    else
        NoteMoved(source, target);
    return !ec;
}

namespace {

// What the system holds of an open file or folder (its path, for the
// trace), written to the disk. A file system that has no flush for it
// (EINVAL or ENOSYS: some network and user-space mounts) keeps it as it
// keeps everything: said in the trace, and taken as done.
bool Flush(int descriptor, const std::string& path) {
    while (g_flushCall(descriptor) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        Trace("files: " + path + " cannot be flushed here: " + std::strerror(errno));
        return true;
    }
    return true;
}

// The names made and removed in a folder (a resolved path as the listings
// key it), written to the disk.
bool FlushFolder(const std::string& folder) {
    const int descriptor = OpenFolder(folder);
    if (descriptor < 0)
        return false;
    const bool flushed = Flush(descriptor, folder);
    ::close(descriptor);
    return flushed;
}

// The bytes of a file on the disk, flushed through its own descriptor.
bool FlushFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = Flush(descriptor, path);
    ::close(descriptor);
    return flushed;
}

std::string UnfinishedMarkOf(const std::string& path) {
    return path + kUnfinishedCopyMark;
}

// Makes a file, only where none stands; -1 when it could not.
int MakeNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Copies the bytes of `source` into `target`, which is created only if no
// file stands there, for a file system on which a file can take a name
// only as it is made. The copy is filled under its final name: its mark
// stands beside it, on the disk before the copy is made and until the copy
// is, so that a copy cut short (the program killed, the power gone) goes at
// the next start (RemoveUnfinishedCopies). A copy that fails goes at once.
bool CopyIntoNewFile(const std::string& source, const std::string& target,
                     const std::string& folder) {
    const std::string mark = UnfinishedMarkOf(target);
    const int marked = MakeNewFile(mark);
    if (marked < 0)
        return false;
    ::close(marked);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = in >= 0 && FlushFolder(folder) ? MakeNewFile(target) : -1;
    bool copied = out >= 0;
    if (copied) {
        uint64_t bytes = 0;
        int error = 0;
        copied = CopyDescriptor(in, out, UINT64_MAX, bytes, error) == CopyEnd::kDone &&
                 Flush(out, target);
        if (::close(out) != 0)
            copied = false;
        copied = copied && FlushFolder(folder);
        if (!copied)
            ::unlink(target.c_str());
    }
    if (in >= 0)
        ::close(in);
    // Its going reaches the disk with the caller's flush of the new name;
    // a mark that stays over a copy removed, or none, goes alone.
    ::unlink(mark.c_str());
    return copied;
}

} // namespace

constinit FlushCall g_flushCall = [](int descriptor) { return ::fsync(descriptor); };

constinit NewNameCalls g_newNameCalls{
    [](const char* from, const char* to) { return ::link(from, to); },
    [](const char* from, const char* to) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    },
};

bool PlaceNewGameFile(std::string_view from, std::string_view to) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    // The folder is read anew: a file of another case made since it was
    // cached must be found.
    std::string targetFolder, targetName;
    SplitListed(ResolveLocked(to), targetFolder, targetName);
    g_listings.erase(targetFolder);
    const std::string source = ResolveLocked(from);
    const std::string target = ResolveLocked(to);
    // The bytes are on the disk before any name shows them: a cut-off
    // power never leaves a short file under the new name.
    if (source.empty() || target.empty() || !FlushFile(source))
        return false;
    // A link fails on any name that stands, which a plain rename would
    // replace; a file system without links may have a rename that never
    // replaces, and any has a file created only where none stands.
    bool placed = g_newNameCalls.link(source.c_str(), target.c_str()) == 0;
    bool oldNameLeft = placed;
    if (!placed && errno != EEXIST)
        placed = g_newNameCalls.renameNoReplace(source.c_str(), target.c_str()) == 0;
    if (!placed && errno != EEXIST)
        placed = oldNameLeft = CopyIntoNewFile(source, target, targetFolder);
    if (!placed) {
        g_listings.clear();
        return false;
    }
    if (oldNameLeft)
        ::unlink(source.c_str());
    // The new name on the disk too (where the folder cannot be flushed,
    // the file keeps the name the system gives it).
    FlushFolder(targetFolder);
    NoteMoved(source, target);
    return true;
}

void RemoveUnfinishedCopies(std::string_view gameFolder) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    const std::string folder = ResolveLocked(gameFolder);
    const int handle = folder.empty() ? -1 : OpenFolder(folder);
    if (handle < 0)
        return;
    const std::string_view markEnd = kUnfinishedCopyMark;
    bool marked = false;
    // Each entry as listed, by its name in this folder.
    for (const std::string& mark : EntriesAt(handle)) {
        if (!mark.ends_with(markEnd))
            continue;
        marked = true;
        // The copy first: a mark that goes first would leave it for good.
        const std::string copy = mark.substr(0, mark.size() - markEnd.size());
        if (::unlinkat(handle, copy.c_str(), 0) == 0 || errno == ENOENT)
            ::unlinkat(handle, mark.c_str(), 0);
    }
    if (marked)
        Flush(handle, folder);
    ::close(handle);
    g_listings.clear();
}

std::vector<std::string>
RemoveListedGameFiles(std::string_view pattern,
                      const std::function<bool(const std::string&)>& chosen) {
    std::vector<std::string> removed;
    std::lock_guard<std::mutex> lock(g_cacheLock);
    std::string namePattern;
    const std::string folder = PatternFolderLocked(pattern, namePattern);
    const int handle = OpenFolder(folder);
    if (handle < 0)
        return removed;
    for (const std::string& name : EntriesAt(handle))
        if (WildcardMatch(namePattern, name) && IsFileAt(handle, name) &&
            (!chosen || chosen(name)) && ::unlinkat(handle, name.c_str(), 0) == 0)
            removed.push_back(name);
    ::close(handle);
    g_listings.erase(folder);
    std::sort(removed.begin(), removed.end(), LessNoCase);
    return removed;
}

bool MakeGameFolder(std::string_view gamePath) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    const std::string path = ResolveLocked(gamePath);
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The listings above it learn of it when they are read again.
    g_listings.clear();
    return std::filesystem::is_directory(path, ec);
}

constinit RemoveNameCall g_removeNameCall = [](const char* path) { return ::unlink(path); };

std::FILE* CreateFreshGameFile(std::string_view gamePath) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    const std::string standing = ResolveLocked(gamePath);
    if (standing.empty())
        return nullptr;
    g_removeNameCall(standing.c_str());
    // The folder is read anew: the name is found as it stands now.
    std::string folder, name;
    SplitListed(standing, folder, name);
    g_listings.erase(folder);
    const std::string path = ResolveLocked(gamePath);
    const int descriptor = MakeNewFile(path);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        ::unlink(path.c_str());
        return nullptr;
    }
    NoteCreated(path);
    return file;
}

bool RemoveGameFile(std::string_view gamePath) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    const std::string path = ResolveLocked(gamePath);
    if (path.empty())
        return false;
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    if (removed && !ec)
        NoteMoved(path, std::string());
    else
        g_listings.clear();
    return removed && !ec;
}

void ForgetPathCache() {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    g_listings.clear();
}

void SetGameFolder(const std::string& hostFolder) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    g_gameFolder = hostFolder;
    while (g_gameFolder.size() > 1 && g_gameFolder.back() == '/')
        g_gameFolder.pop_back();
    g_listings.clear();
}

} // namespace platform

namespace platform {

std::vector<FolderEntry> ListHostFolder(const std::string& hostPath) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(hostPath, error);
    if (error)
        return entries;
    for (const std::filesystem::directory_entry& entry : it) {
        std::error_code kindError;
        const bool folder = entry.is_directory(kindError);
        if (!folder && !entry.is_regular_file(kindError))
            continue;
        std::string name = entry.path().filename().string();
        if (ReachableName(name))
            entries.push_back({std::move(name), folder});
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::string CurrentHostFolder() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.string();
}

} // namespace platform
