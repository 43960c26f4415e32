#include "data/GameFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "data/Token.h"
#include "data/TokenFile.h"
#include "data/WorldStateHash.h"
#include "engine/CriticalError.h"
#include "engine/File.h"
#include "engine/Format.h"
#include "engine/GameState.h"
#include "platform/Files.h"

namespace {

// The files being read, outermost first, as the game paths they were
// opened by: an "include" of one of them would read forever. Their
// canonical host paths are found only when a file includes another (it
// asks the file system about every folder of the path), which most
// reads never do.
std::vector<std::string> g_readStack;

std::string CanonicalName(const std::string& gamePath) {
    std::string resolved = platform::ResolveGamePath(gamePath);
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(resolved, ec);
    return ec ? resolved : canonical.string();
}

// The size of a game file in bytes; 0 for one that is missing or cannot be
// measured (the tokenizer stops reading a file past its own bound).
uint64_t GameFileSize(const std::string& gamePath) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(platform::ResolveGamePath(gamePath), ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

// The number of the last outermost file read (GameFileReading).
uint32_t g_lastReading = 0;
// The files the reading under way included so far, and the bytes of the
// files it opened (kMaxIncludes, kMaxGameFileBytes).
int32_t g_readingIncludes = 0;
uint64_t g_readingBytes = 0;

// Keeps a file on the read stack while it is read.
class ReadStackEntry {
public:
    explicit ReadStackEntry(const CFieldReader& in) {
        const CTokenFile* file = in.GetTokenFile();
        if (g_readStack.empty()) {
            if (++g_lastReading == 0)
                g_lastReading = 1;
            g_readingIncludes = 0;
            g_readingBytes = file ? GameFileSize(file->GetFileName()) : 0;
        }
        g_readStack.push_back(file ? file->GetFileName() : std::string());
    }
    ~ReadStackEntry() { g_readStack.pop_back(); }
    ReadStackEntry(const ReadStackEntry&) = delete;
    ReadStackEntry& operator=(const ReadStackEntry&) = delete;
};

// The registered objects, by keyword id.
constinit std::array<GameFileObject, TOKEN_LAST_KEYWORD + 1> g_objects{};

// Reads the objects of a file to its end: FIELD_END_OF_FILE at the end,
// FIELD_ERROR at a structural error. A file that ends inside a block was
// cut short (a half-written save, a damaged copy): it is reported with its
// name and line and fails as any other broken file, rather than loading as
// a smaller world.
int32_t ReadObjects(CFieldReader& in) {
    ReadStackEntry entry(in);
    for (;;) {
        int32_t result = ReadTopLevelObject(in);
        if (result == FIELD_END_OF_FILE) {
            const CTokenFile* file = in.GetTokenFile();
            if (file && file->PassedSizeLimit()) {
                in.ReportError("File longer than any game file");
                return FIELD_ERROR;
            }
            if (file && file->GetDepth() > 0) {
                in.ReportError("End of file inside a block");
                return FIELD_ERROR;
            }
        }
        if (result == FIELD_END_OF_FILE || result == FIELD_ERROR)
            return result;
    }
}

void TraceParsingError(const CFieldReader& in) {
    const CTokenFile* file = in.GetTokenFile();
    DebugPrint("got a parsing error at line %d\n",
               file ? static_cast<int>(file->GetLine() + 1) : 0);
}

// An include names a file of the game folder: a relative game path without
// a ".." part, naming a regular file (no device, pipe or folder) or none.
bool InsideGameFolder(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const std::string_view part =
            std::string_view(path).substr(start, end == std::string::npos ? end : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A missing file is the tokenizer's to report.
    std::error_code ec;
    const std::filesystem::file_status status =
        std::filesystem::status(platform::ResolveGamePath(path), ec);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

int32_t ReadInclude(CFieldReader& in) {
    if (in.value.code != TOKEN_STRING && !IsKeywordCode(in.value.code) &&
        in.value.code != TOKEN_NUMBER) {
        in.ReportError("No filename");
        return FIELD_BLOCK_END;
    }
    const std::string path = in.value.text;
    if (!InsideGameFolder(path)) {
        in.ReportError("include of a file outside the game folder, or no file");
        return FIELD_ERROR;
    }
    // The stack holds the outermost file and the includes open below it.
    if (static_cast<int32_t>(g_readStack.size()) > kMaxIncludeDepth) {
        in.ReportError("include nested more than 16 files deep");
        return FIELD_BLOCK_END;
    }
    // A file that includes files without end (one small file a million
    // times, or files that include each other hundreds of times) is no game
    // file: the reading stops.
    g_readingBytes += GameFileSize(path);
    if (++g_readingIncludes > kMaxIncludes || g_readingBytes > kMaxGameFileBytes) {
        in.ReportError("more files or bytes included than any game file holds");
        return FIELD_ERROR;
    }
    const std::string name = CanonicalName(path);
    const CTokenFile* current = in.GetTokenFile();
    bool cycle = current && CanonicalName(current->GetFileName()) == name;
    for (const std::string& open : g_readStack)
        cycle = cycle || (!open.empty() && CanonicalName(open) == name);
    if (cycle) {
        in.ReportError("include of a file that is being read");
        return FIELD_BLOCK_END;
    }
    CFieldReader nested;
    nested.Open(path, "r");
    if (!nested.IsOpen())
        return FIELD_BLOCK_END; // reported by the tokenizer
    if (g_readStack.empty()) {
        // Read from the front end's single-object entry: the outer file
        // counts for the cycle check too.
        ReadStackEntry outer(in);
        if (ReadObjects(nested) == FIELD_ERROR)
            TraceParsingError(nested);
    } else if (ReadObjects(nested) == FIELD_ERROR) {
        TraceParsingError(nested);
    }
    return FIELD_BLOCK_END;
}

int32_t ReadHeaderObject(CFieldReader& in) {
    if (g_scenarioInfo)
        g_scenarioInfo->Clear();
    g_scenarioInfo = std::make_unique<ScenarioInfo>();
    return g_scenarioInfo->Read(in);
}

} // namespace

uint32_t GameFileReading() {
    return g_readStack.empty() ? 0 : g_lastReading;
}

void SkipRestOfBlock(CFieldReader& in) {
    CTokenFile* file = in.GetTokenFile();
    if (!file)
        return;
    int32_t depth = 1;
    while (depth > 0 && file->Next() == 1) {
        if (file->Current().code == TOKEN_OPEN_BRACE)
            ++depth;
        else if (file->Current().code == TOKEN_CLOSE_BRACE)
            --depth;
    }
}

bool ReadOpeningField(CFieldReader& in, uint32_t key, const char* message, int32_t wrongKeyAnswer,
                      int32_t& answer) {
    const int32_t result = in.ReadField();
    if (result == FIELD_ERROR || result == FIELD_END_OF_FILE) {
        answer = result;
        return false;
    }
    if (result == FIELD_BLOCK_END) {
        in.GetTokenFile()->Next();
        answer = FIELD_BLOCK_END;
        return false;
    }
    if (in.key.code != key) {
        in.ReportError(message);
        SkipRestOfBlock(in);
        answer = wrongKeyAnswer;
        return false;
    }
    return true;
}

void RegisterGameFileObject(uint32_t keyword, const GameFileObject& object) {
    if (keyword >= TOKEN_FIRST_KEYWORD && keyword < g_objects.size())
        g_objects[keyword] = object;
}

const GameFileObject* FindGameFileObject(uint32_t code) {
    if (code < TOKEN_FIRST_KEYWORD || code >= g_objects.size() || !g_objects[code].read)
        return nullptr;
    return &g_objects[code];
}

int32_t ReadTopLevelObject(CFieldReader& in) {
    in.currentCountry = nullptr;
    int32_t result = in.ReadField();
    if (result == FIELD_END_OF_FILE || result == FIELD_ERROR)
        return result;
    const uint32_t key = result == FIELD_READ ? in.key.code : TOKEN_CLOSE_BRACE;

    if (key == KW_INCLUDE)
        return ReadInclude(in);
    if (key == KW_HEADER) {
        if (in.value.code != TOKEN_OPEN_BRACE) {
            in.ReportError("No left curly");
            return FIELD_BLOCK_END;
        }
        return ReadHeaderObject(in);
    }
    const GameFileObject* object = FindGameFileObject(key);
    if (!object) {
        if (result == FIELD_BLOCK_END)
            in.GetTokenFile()->Next(); // the stray "}" is shown in the error line
        in.ReportError("Illegal top level object");
        return FIELD_ERROR;
    }
    if (object->value != GameFileValue::AnyValue && in.value.code != TOKEN_OPEN_BRACE) {
        if (object->value == GameFileValue::Block)
            in.ReportError("No left curly");
        return FIELD_BLOCK_END;
    }
    return object->read(in);
}

int32_t ReadGameFile(CFieldReader& in) {
    if (ReadObjects(in) != FIELD_ERROR)
        return FIELD_BLOCK_END;
    TraceParsingError(in);
    return FIELD_ERROR;
}

namespace {

// The streamed objects' texts go to a sink in pieces of at least this
// size: few calls, and the writer's buffer stays small enough to stay in
// the processor's cache (a sink takes each piece without a copy). A file on
// disk takes the whole text in one piece, at the end: one system call,
// straight from the writer's buffer, which is kept from one output to the
// next, where pieces went through the file's buffer, a copy into memory
// that every save had to map afresh.
constexpr size_t kGatheredText = 32 * 1024;
// The text writer of the output that ended last, kept with its grown
// buffer for the next output (the monthly hash writes the whole game).
thread_local std::unique_ptr<CSaveTextWriter> t_spareText;

} // namespace

CGameFileOutput::CGameFileOutput(CFieldReader& out, bool throughTrees)
    : m_out(out), m_throughTrees(throughTrees), m_gatherLimit(kGatheredText) {
    const CTokenFile* file = out.GetTokenFile();
    if (file && file->WritesToDisk())
        m_gatherLimit = SIZE_MAX;
    m_plainFile = file && typeid(*file) == typeid(CTokenFile);
}

CGameFileOutput::~CGameFileOutput() {
    Drain();
    if (m_text)
        m_text->PassLongBlockTextsTo(nullptr);
    if (m_text && !t_spareText)
        t_spareText = std::move(m_text);
}

CSaveTextWriter& CGameFileOutput::Gathered() {
    if (!m_text) {
        m_text = t_spareText ? std::move(t_spareText) : std::make_unique<CSaveTextWriter>();
        m_text->Clear();
        // A sink takes each piece as it comes; a file on disk takes the
        // whole text in one write at the end.
        m_text->PassLongBlockTextsTo(m_gatherLimit != SIZE_MAX ? &m_passed : nullptr);
    }
    return *m_text;
}

void CGameFileOutput::PassedTexts::Take(std::string_view bytes) {
    CTokenFile* file = m_output.m_out.GetTokenFile();
    if (m_output.m_result == FIELD_WRITTEN && (!file || !file->Write(bytes)))
        m_output.m_result = FIELD_ERROR;
}

void CGameFileOutput::Separate() {
    if (std::exchange(m_first, false))
        return;
    // The blank line between objects.
    if (m_plainFile) {
        Gathered().PutBytes("\n\n");
        return;
    }
    NewLine();
    NewLine();
}

bool CGameFileOutput::HoldsSoFar() {
    if (m_gatherLimit != SIZE_MAX)
        Drain();
    return m_result == FIELD_WRITTEN;
}

void CGameFileOutput::NewLine() {
    // As a newline code writes it into a plain token file.
    if (m_plainFile) {
        Gathered().PutBytes("\n");
        return;
    }
    Drain();
    if (m_out.WriteCode(TOKEN_NEWLINE) != FIELD_WRITTEN)
        m_result = FIELD_ERROR;
}

bool CGameFileOutput::Drain() {
    if (m_text && m_text->Size() > 0) {
        CTokenFile* file = m_out.GetTokenFile();
        if (m_result == FIELD_WRITTEN && (!file || !file->Write(m_text->Text())))
            m_result = FIELD_ERROR;
        m_text->Clear();
    }
    return m_result == FIELD_WRITTEN;
}

CSaveWriter& CGameFileOutput::BeginStream(uint32_t keyword) {
    if (m_throughTrees) {
        if (!m_tree)
            m_tree = std::make_unique<CSaveTreeWriter>();
        return *m_tree;
    }
    Separate();
    Gathered().Continue(keyword);
    return *m_text;
}

bool CGameFileOutput::EndStream(uint32_t keyword) {
    if (m_throughTrees)
        return Write(keyword, m_tree->Take());
    if (m_text->Size() >= m_gatherLimit)
        return Drain();
    return m_result == FIELD_WRITTEN;
}

bool CGameFileOutput::WriteText(std::string_view text) {
    if (m_result != FIELD_WRITTEN)
        return false;
    Separate();
    Gathered().PutBytes(text);
    if (m_text->Size() >= m_gatherLimit)
        return Drain();
    return m_result == FIELD_WRITTEN;
}

bool CGameFileOutput::WriteJoinedTexts(std::string_view joined) {
    if (m_result != FIELD_WRITTEN)
        return false;
    if (m_gatherLimit == SIZE_MAX) {
        // A file on disk takes the whole text at the end.
        Gathered().PutBytes(joined);
        return true;
    }
    // What was gathered goes first, then the run as it is.
    if (!Drain())
        return false;
    if (!joined.empty())
        m_passed.Take(joined);
    return m_result == FIELD_WRITTEN;
}

bool CGameFileOutput::Write(CDataNode* tree) {
    return Write(m_keyword, tree);
}

bool CGameFileOutput::Write(uint32_t keyword, CDataNode* tree) {
    if (m_result != FIELD_WRITTEN) {
        CDataNode::DeleteIfUnheld(tree);
        return false;
    }
    if (auto* saved = tree ? tree->AsSavedBlock() : nullptr) {
        // Streamed; as a whole tree when the trees are asked for.
        CNodeRef<CDataNode> held(saved);
        if (m_throughTrees)
            return Write(keyword, saved->Clone());
        BeginStream(keyword).Node(saved);
        return EndStream(keyword);
    }
    // What was gathered goes first.
    if (!Drain()) {
        CDataNode::DeleteIfUnheld(tree);
        return false;
    }
    if (!m_first) {
        m_out.WriteCode(TOKEN_NEWLINE);
        m_out.WriteCode(TOKEN_NEWLINE);
    }
    m_first = false;
    CNodeRef<CDataAssignment> entry(new CDataAssignment(keyword, tree));
    if (entry->Write(m_out, 0) != FIELD_WRITTEN)
        m_result = FIELD_ERROR;
    return m_result == FIELD_WRITTEN;
}

bool CGameFileOutput::WriteNoted(uint32_t keyword, CDataNode* tree, std::string_view note) {
    if (m_result != FIELD_WRITTEN) {
        CDataNode::DeleteIfUnheld(tree);
        return false;
    }
    // The object as it is written alone, the note put in.
    std::string text;
    {
        CFieldReader memory;
        memory.OpenMemory(text);
        CGameFileOutput alone(memory, m_throughTrees);
        alone.Write(keyword, tree);
        alone.Result();
    }
    const size_t lineEnd = std::min(text.find('\n'), text.size());
    text.insert(lineEnd, note);
    return WriteText(text);
}

void CGameFileOutput::WriteLastLine(std::string_view line) {
    if (m_result != FIELD_WRITTEN)
        return;
    Separate();
    Gathered().PutBytes(line);
    Gathered().PutBytes("\n");
}

void CGameFileOutput::WriteRegistered(uint32_t keyword) {
    const GameFileObject* object = FindGameFileObject(keyword);
    if (!object || !object->write)
        return;
    m_keyword = keyword;
    object->write(*this);
}

int32_t WriteObjects(CGameFileOutput& objects) {
    // A file's own marks, which the shared world leaves out as it leaves
    // out the settings file a machine plays with.
    const bool marked = !WritingSharedStateOnly();
    std::unique_ptr<ScenarioInfo> fresh;
    ScenarioInfo& info =
        g_scenarioInfo ? *g_scenarioInfo : *(fresh = std::make_unique<ScenarioInfo>());
    CDataNode* header = info.Write();
    if (marked)
        objects.WriteNoted(KW_HEADER, header, kSavedGameHeadNote);
    else
        objects.Write(KW_HEADER, header);
    objects.WriteRegistered(KW_GLOBALDATA);
    objects.WriteRegistered(KW_PROVINCE);
    objects.WriteRegistered(KW_COT);
    if (!objects.HoldsSoFar())
        return objects.Result();
    objects.NewLine();
    objects.WriteRegistered(KW_COUNTRY);
    objects.WriteRegistered(KW_EYR);
    if (!IsMultiplayerGame()) {
        objects.WriteRegistered(KW_INTERFACE);
        objects.WriteRegistered(KW_MECENAT);
    }
    objects.WriteRegistered(KW_COMBAT);
    // The peace offers still waiting for an answer come last, after every
    // object of the common layout: a reader that knows only those objects
    // reads the whole game and stops at the offers alone; they need the wars
    // and countries read before them. They are written so that the saved
    // text, and the world-state hash that is that text, holds them; a load
    // declines them (the departure and its reasons: HACKING.md, "Files,
    // payloads and saves").
    objects.WriteRegistered(KW_PEACE);
    if (marked)
        objects.WriteLastLine(kSavedGameEndLine);
    return objects.Result();
}

int32_t WriteGameFile(CFieldReader& out) {
    CGameFileOutput objects(out);
    return WriteObjects(objects);
}

int32_t WriteGameFileThroughTrees(CFieldReader& out) {
    CGameFileOutput objects(out, true);
    return WriteObjects(objects);
}

namespace {

// A save that was killed while it wrote left its temporary file: the next
// save in the folder removes the other saves' temporary files there, each
// by its name in the folder. Whatever stands at its own temporary name
// goes as the save makes its temporary, its own fresh file
// (CreateFreshGameFile): a save never writes through a link, nor into a
// file it did not make.
void RemoveStaleTemporaries(const std::string& temporary) {
    const size_t cut = temporary.find_last_of("\\/");
    const std::string folder =
        cut == std::string::npos ? std::string() : temporary.substr(0, cut + 1);
    const std::string own = temporary.substr(folder.size());
    platform::RemoveListedGameFiles(folder + "*.ovg.tmp",
                                    [&own](const std::string& name) { return name != own; });
}

} // namespace

int32_t SaveGameFile(const std::string& path) {
    const std::string temporary = path + ".tmp";
    RemoveStaleTemporaries(temporary);
    int32_t result = FIELD_ERROR;
    bool made = false;
    {
        CFieldReader out;
        out.OpenFresh(temporary);
        made = out.IsOpen();
        if (made) {
            result = WriteGameFile(out);
            if (result == FIELD_WRITTEN && !out.GetTokenFile()->Flush())
                result = FIELD_ERROR;
        }
    }
    if (result == FIELD_WRITTEN && platform::ReplaceGameFile(temporary, path))
        return FIELD_WRITTEN;
    if (made)
        platform::RemoveGameFile(temporary);
    CriticalError("Could not save the game to %s; the previous file is kept.", path.c_str());
    return FIELD_ERROR;
}

namespace {

// What the quiet look gathers across a file and its includes.
struct WholeFileFacts {
    bool field = false;
    bool header = false;
    std::set<std::string> objects; // the keys of the top-level blocks
    std::set<std::string> nations; // the tags of the header's nation blocks
    std::set<std::string> tags;    // the tags of the country blocks
    int32_t includes = 0;          // the includes met so far
    uint64_t bytes = 0;            // the bytes of the files scanned so far
};

std::string UpperText(const char* text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A header's nation blocks are named by a country's three-letter tag; its
// other blocks (a saved game's id) are no nations.
bool IsNationKey(const std::string& key) {
    return key.size() == 3 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

// Scans one file; false when it is cut short, unbalanced, or includes what
// a game file may not.
bool ScanWholeFile(const std::string& path, int32_t nesting, WholeFileFacts& facts) {
    // The token file reports a file it cannot open: look first.
    if (nesting > kMaxIncludeDepth || !FileExists(path))
        return false;
    CTokenFile file(path, "r");
    if (!file.IsOpen())
        return false;
    // The files scanned before, and this one, stay within what a game file
    // holds.
    facts.bytes += GameFileSize(path);
    if (facts.bytes > kMaxGameFileBytes) {
        AppendToLog(path + " and the files included before it hold more bytes than any game "
                           "file: not whole");
        return false;
    }
    int64_t depth = 0;
    // The words are compared as text: the look needs no keyword index.
    std::string block;      // the top-level block being read, upper case
    uint32_t codes[2] = {}; // the two tokens before the current one
    std::string texts[2];   // and their texts, upper case
    while (file.Next()) {
        const Token& token = file.Current();
        const uint32_t code = token.code;
        const bool assigned = codes[1] == TOKEN_EQUALS;
        if (code == TOKEN_OPEN_BRACE) {
            if (assigned && depth == 0) {
                block = texts[0];
                facts.objects.insert(block);
            } else if (assigned && depth == 1 && block == "HEADER" && IsNationKey(texts[0]))
                facts.nations.insert(texts[0]);
            ++depth;
        } else if (code == TOKEN_CLOSE_BRACE) {
            if (--depth < 0)
                return false;
            if (depth == 0)
                block.clear();
        } else if (code == TOKEN_EQUALS) {
            facts.field = true;
        } else if (assigned && depth == 0 && texts[0] == "INCLUDE") {
            if (++facts.includes > kMaxIncludes) {
                AppendToLog(FormatText("%s and the files that include it include more than %d "
                                       "files in all: not whole",
                                       path.c_str(), kMaxIncludes));
                return false;
            }
            const std::string included = token.text;
            if (!InsideGameFolder(included) || !ScanWholeFile(included, nesting + 1, facts))
                return false;
        } else if (assigned && depth == 1 && block == "COUNTRY" && texts[0] == "TAG") {
            facts.tags.insert(UpperText(token.text));
        }
        if (code == TOKEN_OPEN_BRACE && block == "HEADER" && depth == 1)
            facts.header = true;
        codes[0] = codes[1];
        texts[0] = texts[1];
        codes[1] = code;
        texts[1] = UpperText(token.text);
    }
    return depth == 0 && !file.PassedSizeLimit();
}

// The game's writer begins a file with the header's block, its first line
// "header = { " and the writer's note; and ends it with the line of its
// end, a blank line before it. A writer before the note and the line began
// the file with "header = { " alone on its line and ended it with the "} "
// of its last object, no line break after it. Every object but the first
// follows a blank line. Hand-made files begin as their authors liked.
constexpr std::string_view kWriterHead = "header = { ";

enum class Writer : uint8_t {
    None,   // a hand-made file
    Before, // a writer before the note and the end line
    Marked, // the writer of the note and the end line
};

struct WriterLayout {
    Writer writer = Writer::None;
    bool ended = false; // the file ends as its writer ends one
};

bool IsBlank(char c) {
    return CTokenFile::IsBlank(static_cast<unsigned char>(c));
}

WriterLayout ReadWriterLayout(const std::string& path) {
    // The end line and plenty of blanks after it; the last object's "}" is
    // looked for in the last 64 bytes.
    constexpr int64_t kTail = 4096;
    constexpr size_t kBraceTail = 64;
    WriterLayout layout;
    std::FILE* file = platform::OpenGameFile(path, "rb");
    if (!file)
        return layout;
    const int64_t size = platform::OpenFileSize(file);
    std::string head(kWriterHead.size() + kSavedGameHeadNote.size() + 2, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    // The first line, of either kind of line break.
    head.resize(std::min(head.find('\n'), head.size()));
    if (!head.empty() && head.back() == '\r')
        head.pop_back();
    if (head == std::string(kWriterHead) + std::string(kSavedGameHeadNote))
        layout.writer = Writer::Marked;
    else if (head == kWriterHead)
        layout.writer = Writer::Before;
    std::string tail;
    if (layout.writer != Writer::None &&
        std::fseek(file, static_cast<long>(std::max<int64_t>(0, size - kTail)), SEEK_SET) == 0) {
        tail.resize(static_cast<size_t>(std::clamp<int64_t>(size, 0, kTail)));
        tail.resize(std::fread(tail.data(), 1, tail.size(), file));
    }
    std::fclose(file);
    if (layout.writer == Writer::Marked) {
        // Blanks and line breaks after the end line (an editor's, CR LF
        // line ends) change nothing.
        while (!tail.empty() && IsBlank(tail.back()))
            tail.pop_back();
        const std::string endLine = "\n" + std::string(kSavedGameEndLine);
        layout.ended = tail.size() >= endLine.size() &&
                       tail.compare(tail.size() - endLine.size(), endLine.size(), endLine) == 0;
    } else if (layout.writer == Writer::Before) {
        if (tail.size() > kBraceTail)
            tail.erase(0, tail.size() - kBraceTail);
        const size_t brace = tail.find_last_of('}');
        layout.ended =
            brace != std::string::npos && tail.find_first_of("\r\n", brace) == std::string::npos;
    }
    return layout;
}

} // namespace

bool GameFileIsWhole(const std::string& path) {
    WholeFileFacts facts;
    if (!ScanWholeFile(path, 0, facts) || !facts.field)
        return false;
    // What a game needs: the header, countries, and a country for every
    // nation the header offers.
    if (!facts.header || facts.tags.empty())
        return false;
    // A file the game wrote holds what the writer writes into every file,
    // the game-wide globals and the year book among them, and ends as its
    // writer ends a file: one cut between two objects, its blocks all
    // closed, is no more whole than one cut inside a block.
    const WriterLayout layout = ReadWriterLayout(path);
    if (layout.writer != Writer::None &&
        (!layout.ended || !facts.objects.count("GLOBALDATA") || !facts.objects.count("EYR")))
        return false;
    return std::all_of(facts.nations.begin(), facts.nations.end(),
                       [&](const std::string& nation) { return facts.tags.count(nation) != 0; });
}
