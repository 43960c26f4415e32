#include "data/SaveWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "data/FloatText.h"
#include "data/Keywords.h"
#include "data/TextOutput.h"

namespace {

// The text of a keyword as its identifier prints it.
const char* IdentifierText(uint32_t keyword) {
    const char* text = keyword != 0 ? KeywordText(keyword) : nullptr;
    return text ? text : "identifier";
}

// Every keyword's text followed by " = " (as a key) and by " " (as a
// value), each in room for a piece: a key or a word is then one copy.
struct Piece {
    char text[32] = {};
    size_t length = 0;
};

struct KeywordPieces {
    std::vector<Piece> keys;
    std::vector<Piece> words;

    KeywordPieces() : keys(TOKEN_LAST_KEYWORD + 1), words(TOKEN_LAST_KEYWORD + 1) {
        for (uint32_t id = 0; id <= TOKEN_LAST_KEYWORD; ++id) {
            const std::string text = IdentifierText(id);
            Set(keys[id], text + " = ");
            Set(words[id], text + " ");
        }
    }
    // Keywords are at most 24 characters long.
    static void Set(Piece& piece, const std::string& text) {
        piece.length = std::min(text.size(), sizeof piece.text);
        std::memcpy(piece.text, text.data(), piece.length);
    }
};

const KeywordPieces& Pieces() {
    static const KeywordPieces pieces;
    return pieces;
}

// A line feed and the blanks of the deepest indent a line break takes, in
// room for a piece.
constexpr char kBreak[32] = "\n            ";

constexpr size_t kNumberRoom = 64;
// A date block: its words, two numbers and a month.
constexpr size_t kDateRoom = 48 + 2 * kNumberRoom;

} // namespace

// ---------------------------------------------------------------------------
// CSaveTextWriter

CSaveTextWriter::CSaveTextWriter() {
    m_nodes.OpenSink(m_sink);
    m_levels.reserve(16);
}

CSaveTextWriter::~CSaveTextWriter() = default;

void CSaveTextWriter::Clear() {
    m_size = 0;
    m_levels.clear();
}

void CSaveTextWriter::Grow(size_t length) {
    const size_t capacity = std::max(m_capacity * 2, m_size + length + 4096);
    auto buffer = std::make_unique<char[]>(capacity);
    if (m_size > 0)
        std::memcpy(buffer.get(), m_buffer.get(), m_size);
    m_buffer = std::move(buffer);
    m_capacity = capacity;
}

void CSaveTextWriter::TakeNodeBytes() {
    m_nodes.GetTokenFile()->Flush();
}

void CSaveTextWriter::Begin(uint32_t keyword) {
    Clear();
    Level top;
    top.top = true;
    m_levels.push_back(top);
    Key(keyword);
}

void CSaveTextWriter::BeginAt(int32_t indent) {
    Clear();
    Level top;
    top.top = true;
    top.indent = indent - 1;
    top.keyed = true;
    m_levels.push_back(top);
}

int32_t CSaveTextWriter::ValueIndent() const {
    return m_levels.empty() ? 0 : m_levels.back().indent + 1;
}

void CSaveTextWriter::LineBreak(Level& level) {
    // Lines break only in blocks less than 3 deep: at most 12 blanks.
    const size_t blanks = 4 * static_cast<size_t>(level.indent + 1);
    if (1 + blanks < sizeof kBreak) {
        AppendPiece(kBreak, 1 + blanks);
        return;
    }
    Reserve(1 + blanks);
    m_buffer[m_size++] = '\n';
    std::memset(m_buffer.get() + m_size, ' ', blanks);
    m_size += blanks;
}

void CSaveTextWriter::BeginEntry(bool isValue) {
    if (m_levels.empty())
        return;
    Level& level = m_levels.back();
    if (level.top)
        return;
    if (level.entries == 0) {
        level.severalLines = level.indent < 3 && !isValue;
        if (level.severalLines) {
            level.breaks[0] = m_size;
            LineBreak(level);
        }
    }
    ++level.entries;
}

void CSaveTextWriter::EndEntry() {
    if (m_levels.empty())
        return;
    Level& level = m_levels.back();
    if (level.top || !level.severalLines)
        return;
    if (level.entries <= 3)
        level.breaks[level.entries] = m_size;
    LineBreak(level);
}

void CSaveTextWriter::BeginValue(bool isValue) {
    if (!m_levels.empty() && m_levels.back().keyed)
        return;
    BeginEntry(isValue);
}

void CSaveTextWriter::EndValue() {
    if (!m_levels.empty())
        m_levels.back().keyed = false;
    EndEntry();
}

void CSaveTextWriter::Key(uint32_t keyword) {
    BeginEntry(false);
    if (keyword <= TOKEN_LAST_KEYWORD) {
        const Piece& piece = Pieces().keys[keyword];
        AppendPiece(piece.text, piece.length);
    } else {
        const char* text = IdentifierText(keyword);
        Append(text, std::strlen(text));
        Append(" = ", 3);
    }
    if (!m_levels.empty())
        m_levels.back().keyed = true;
}

void CSaveTextWriter::KeyNode(CDataNode* key) {
    CNodeRef<CDataNode> held(key);
    BeginEntry(false);
    if (key) {
        key->Write(m_nodes, ValueIndent());
        TakeNodeBytes();
    }
    Append("= ", 2);
    if (!m_levels.empty())
        m_levels.back().keyed = true;
}

// Numbers are printed straight into the text: a copy through a small
// buffer on the stack would read back bytes just stored one by one.
void CSaveTextWriter::Int(int32_t value) {
    BeginValue(true);
    Reserve(kNumberRoom);
    char* at = m_buffer.get() + m_size;
    char* end = std::to_chars(at, at + kNumberRoom, value).ptr;
    *end++ = ' ';
    m_size += static_cast<size_t>(end - at); // at most 12 bytes
    EndValue();
}

void CSaveTextWriter::Float(float value) {
    BeginValue(true);
    Reserve(kFloatTextRoom + 1);
    char* at = m_buffer.get() + m_size;
    const size_t length = FormatFloatText(at, value);
    at[length] = ' ';
    m_size += length + 1;
    EndValue();
}

void CSaveTextWriter::Bool(bool value) {
    BeginValue(true);
    if (value)
        Append("yes ", 4);
    else
        Append("no ", 3);
    EndValue();
}

void CSaveTextWriter::String(const char* text) {
    BeginValue(true);
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    Append("\"", 1);
    if (length > Token::MAX_TEXT_LENGTH || std::memchr(text, '"', length)) {
        Token token; // cut, reported and its quotes replaced as the string node writes it
        token.SetString(text);
        Append(token.text, std::strlen(token.text));
    } else {
        Append(text, length);
    }
    Append("\" ", 2);
    EndValue();
}

void CSaveTextWriter::Word(uint32_t keyword) {
    BeginValue(true);
    if (keyword <= TOKEN_LAST_KEYWORD) {
        const Piece& piece = Pieces().words[keyword];
        AppendPiece(piece.text, piece.length);
    } else {
        const char* text = IdentifierText(keyword);
        Append(text, std::strlen(text));
        Append(" ", 1);
    }
    EndValue();
}

void CSaveTextWriter::Id(const ObjectId& id) {
    BeginValue(true);
    if (const char* tag = ObjectIdTag(id)) {
        Append(tag, std::strlen(tag));
        Append(" ", 1);
    } else {
        char text[2 * kNumberRoom];
        char* end = text;
        auto put = [&end](const char* piece) {
            const size_t length = std::strlen(piece);
            std::memcpy(end, piece, length);
            end += length;
        };
        put("{ type = ");
        end = std::to_chars(end, text + sizeof text, static_cast<int32_t>(id.type)).ptr;
        put(" id = ");
        end = std::to_chars(end, text + sizeof text, static_cast<int32_t>(id.number)).ptr;
        put(" } ");
        Append(text, static_cast<size_t>(end - text));
    }
    EndValue();
}

void CSaveTextWriter::Node(CDataNode* node) {
    CNodeRef<CDataNode> held(node);
    if (auto* saved = dynamic_cast<CSavedBlock*>(node)) {
        Open();
        saved->SaveTo(*this);
        Close();
        return;
    }
    BeginValue(node && node->IsValue());
    if (node) {
        node->Write(m_nodes, ValueIndent());
        TakeNodeBytes();
    }
    EndValue();
}

void CSaveTextWriter::Date(const CDate& date) {
    BeginValue(true);
    Reserve(kDateRoom);
    char* const start = m_buffer.get() + m_size;
    char* at = start;
    auto put = [&at](const char* text, size_t length) {
        std::memcpy(at, text, length);
        at += length;
    };
    put("{ year = ", 9);
    at = std::to_chars(at, at + kNumberRoom, static_cast<int32_t>(date.year)).ptr;
    put(" month = ", 9);
    const Piece& month = Pieces().words[MonthKeyword(date)];
    put(month.text, month.length);
    put("day = ", 6);
    at = std::to_chars(at, at + kNumberRoom, static_cast<int32_t>(date.day)).ptr;
    put(" } ", 3);
    m_size += static_cast<size_t>(at - start);
    EndValue();
}

void CSaveTextWriter::Open() {
    BeginValue(true);
    const int32_t indent = ValueIndent();
    Append("{ ", 2);
    Level level;
    level.indent = indent;
    m_levels.push_back(level);
}

void CSaveTextWriter::Close() {
    if (m_levels.empty() || m_levels.back().top)
        return; // no block open
    const Level level = m_levels.back();
    if (level.severalLines && level.entries <= 3) {
        // Fewer than 4 entries stand on one line: the breaks go again.
        const size_t width = 1 + 4 * static_cast<size_t>(level.indent + 1);
        const size_t count = level.entries + 1;
        size_t to = level.breaks[0];
        for (size_t k = 0; k < count; ++k) {
            const size_t from = level.breaks[k] + width;
            const size_t end = k + 1 < count ? level.breaks[k + 1] : m_size;
            std::memmove(m_buffer.get() + to, m_buffer.get() + from, end - from);
            to += end - from;
        }
        m_size = to;
    }
    Append("} ", 2);
    m_levels.pop_back();
    EndValue();
}

// ---------------------------------------------------------------------------
// CSaveTreeWriter

CSaveTreeWriter::CSaveTreeWriter() = default;
CSaveTreeWriter::~CSaveTreeWriter() = default;

CDataNode* CSaveTreeWriter::Take() {
    m_blocks.clear();
    m_key.Reset();
    m_keyed = false;
    return m_result.Detach();
}

void CSaveTreeWriter::Put(CDataNode* value) {
    CNodeRef<CDataNode> held(value);
    CDataNode* entry = value;
    if (m_keyed) {
        entry =
            m_key ? new CDataAssignment(m_key.Get(), value) : new CDataAssignment(m_keyword, value);
        m_keyed = false;
        m_key.Reset();
    }
    if (m_blocks.empty())
        m_result.Reset(entry);
    else
        m_blocks.back()->AddChild(entry);
}

void CSaveTreeWriter::Key(uint32_t keyword) {
    m_keyed = true;
    m_keyword = keyword;
    m_key.Reset();
}

void CSaveTreeWriter::KeyNode(CDataNode* key) {
    m_keyed = true;
    m_keyword = 0;
    m_key.Reset(key);
}

void CSaveTreeWriter::Int(int32_t value) {
    Put(new CDataInt(value));
}

void CSaveTreeWriter::Float(float value) {
    Put(new CFloatNode(value));
}

void CSaveTreeWriter::Bool(bool value) {
    Put(new CDataBool(value));
}

void CSaveTreeWriter::String(const char* text) {
    Put(new CDataString(text));
}

void CSaveTreeWriter::Word(uint32_t keyword) {
    Put(new CDataIdentifier(keyword));
}

void CSaveTreeWriter::Id(const ObjectId& id) {
    Put(new CDataObjectId(id));
}

void CSaveTreeWriter::Node(CDataNode* node) {
    CNodeRef<CDataNode> held(node);
    if (auto* saved = dynamic_cast<CSavedBlock*>(node)) {
        Open();
        saved->SaveTo(*this);
        Close();
        return;
    }
    Put(node);
}

void CSaveTreeWriter::Open() {
    CNodeRef<CDataBlock> block(new CDataBlock);
    Put(block.Get());
    m_blocks.push_back(block);
}

void CSaveTreeWriter::Close() {
    if (!m_blocks.empty())
        m_blocks.pop_back();
}

// ---------------------------------------------------------------------------
// CSavedBlock

void SaveEntriesOf(CDataBlock& block, CSaveWriter& out) {
    if (auto* saved = dynamic_cast<CSavedBlock*>(&block)) {
        saved->SaveTo(out);
        return;
    }
    for (uint32_t i = 0; i < block.GetChildCount(); ++i)
        out.Node(block.GetChild(i));
}

void CSavedBlock::SaveTo(CSaveWriter& out) {
    if (m_save)
        m_save(out);
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        out.Node(GetChild(i));
}

int32_t CSavedBlock::Write(CFieldReader& out, int32_t indent) {
    CSaveTextWriter text;
    text.BeginAt(indent);
    text.Node(this);
    CTokenFile* file = out.GetTokenFile();
    return file && file->IsOpen() && file->Write(text.Text()) ? FIELD_WRITTEN : FIELD_ERROR;
}

CDataNode* CSavedBlock::Clone() {
    return SaveAsTree([this](CSaveWriter& out) { out.Node(this); });
}
