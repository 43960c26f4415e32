#include "data/SaveWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <typeinfo>

#include "data/FloatText.h"
#include "data/Keywords.h"
#include "data/TextOutput.h"

namespace {

// The text of a keyword as its identifier prints it.
const char* IdentifierText(uint32_t keyword) {
    const char* text = keyword != 0 ? KeywordText(keyword) : nullptr;
    return text ? text : "identifier";
}

using Piece = CSaveTextWriter::Piece;

// Every keyword's text followed by " = " (as a key) and by " " (as a
// value), each in room for a piece: a key or a word is then one copy.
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

constexpr size_t kNumberRoom = 64;
// A number and its blank: "-2147483648 ".
constexpr size_t kIntRoom = 12;
// An id block: its words and two numbers.
constexpr size_t kIdRoom = 18 + 2 * 20;
// A date block: its words, two numbers and a month.
constexpr size_t kDateRoom = 48 + 2 * kNumberRoom;

} // namespace

// ---------------------------------------------------------------------------
// CSaveTextWriter

CSaveTextWriter::CSaveTextWriter()
    : m_keyPieces(Pieces().keys.data()), m_wordPieces(Pieces().words.data()) {
    m_nodes.OpenSink(m_sink);
    m_levels.reserve(16);
    Clear();
}

CSaveTextWriter::~CSaveTextWriter() = default;

void CSaveTextWriter::Clear() {
    m_size = 0;
    Continue();
}

void CSaveTextWriter::Continue() {
    m_keyPending = false;
    m_blocksTaken = 0;
    m_levels.clear();
    Level top;
    top.top = true;
    PushLevel(top);
}

void CSaveTextWriter::Grow(size_t length) {
    const size_t capacity = std::max(m_capacity * 2, m_size + length + 4096);
    // Every byte is written before it is read: no need to clear them.
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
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
    Key(keyword);
}

void CSaveTextWriter::Continue(uint32_t keyword) {
    Continue();
    Key(keyword);
}

void CSaveTextWriter::BeginAt(int32_t indent) {
    Clear();
    m_level->indent = indent - 1;
    m_level->keyed = true;
}

int32_t CSaveTextWriter::ValueIndent() const {
    return m_level->indent + 1;
}

void CSaveTextWriter::AppendKeyText(uint32_t keyword) {
    const char* text = IdentifierText(keyword);
    Append(text, std::strlen(text));
    Append(" = ", 3);
}

namespace {

// "{ type = 4712 id = 17 } ", each number as "%d" prints it: at most kIdRoom
// bytes.
char* PutIdBlock(char* at, const ObjectId& id);

} // namespace

void CSaveTextWriter::KeyNode(CDataNode* key) {
    CNodeRef<CDataNode> held(key);
    if (key && typeid(*key) == typeid(CDataObjectId)) {
        // The most common key node, written as Field with the id writes it.
        KeyId(key->GetObjectId());
        return;
    }
    WritePendingKey();
    Reserve(kIdRoom);
    Level& level = *m_level;
    m_size =
        static_cast<size_t>(StartEntry(level, false, m_buffer.get() + m_size) - m_buffer.get());
    if (key) {
        key->Write(m_nodes, ValueIndent());
        TakeNodeBytes();
    }
    Append("= ", 2);
    level.keyed = true;
}

void CSaveTextWriter::KeyId(const ObjectId& key) {
    // As the id's node prints it, as Id writes a value.
    WritePendingKey();
    const char* tag = ObjectIdTag(key);
    const size_t length = tag ? std::strlen(tag) : 0;
    Reserve(kIdRoom + length);
    Level& level = *m_level;
    char* at = StartEntry(level, false, m_buffer.get() + m_size);
    if (tag) {
        std::memcpy(at, tag, length);
        at += length;
        *at++ = ' ';
    } else {
        at = PutIdBlock(at, key);
    }
    std::memcpy(at, "= ", 2);
    m_size = static_cast<size_t>(at + 2 - m_buffer.get());
    level.keyed = true;
}

void CSaveTextWriter::KeyWord(const char* word) {
    const size_t length = word ? std::strlen(word) : 0;
    if (length > Token::MAX_TEXT_LENGTH || (length > 0 && std::memchr(word, '"', length))) {
        // Cut and its quotes replaced as the node prints it.
        KeyNode(new CDataIdentifier(word));
        return;
    }
    // As the identifier's node prints it, as KeyId writes a tag.
    WritePendingKey();
    Reserve(kIdRoom + length);
    Level& level = *m_level;
    char* at = StartEntry(level, false, m_buffer.get() + m_size);
    if (length > 0)
        std::memcpy(at, word, length);
    at += length;
    std::memcpy(at, " = ", 3);
    m_size = static_cast<size_t>(at + 3 - m_buffer.get());
    level.keyed = true;
}

namespace {

// A number as "%d" prints it: at most 11 bytes.
char* PutDigits(char* at, int32_t value) {
    if (value >= 0)
        return PutDecimalDigits(at, static_cast<uint64_t>(value));
    return std::to_chars(at, at + 11, value).ptr;
}

// A number as "%d" prints it, followed by a blank: at most 12 bytes.
char* PutInt(char* at, int32_t value) {
    at = PutDigits(at, value);
    *at++ = ' ';
    return at;
}

char* PutIdBlock(char* at, const ObjectId& id) {
    std::memcpy(at, "{ type = ", 9);
    at = PutDigits(at + 9, static_cast<int32_t>(id.type));
    std::memcpy(at, " id = ", 6);
    at = PutDigits(at + 6, static_cast<int32_t>(id.number));
    std::memcpy(at, " } ", 3);
    return at + 3;
}

// A float and the space after it.
char* PutFloat(char* at, float value) {
    at += FormatFloatText(at, value);
    *at++ = ' ';
    return at;
}

} // namespace

// Numbers are printed straight into the text: a copy through a small
// buffer on the stack would read back bytes just stored one by one.
void CSaveTextWriter::Int(int32_t value) {
    EndValueAt(PutInt(BeginValueAt(kIntRoom, true), value));
}

template <class T, class Put>
void CSaveTextWriter::Run(std::span<const T> values, void (CSaveTextWriter::*one)(T), size_t room,
                          Put put) {
    if (values.empty())
        return;
    // The first takes a waiting key and begins the block's entries.
    (this->*one)(values.front());
    Level& level = *m_level;
    const std::span<const T> rest = values.subspan(1);
    if (level.severalLines) {
        for (const T value : rest)
            (this->*one)(value);
        return;
    }
    // On one line every further number is an entry of its own and nothing
    // else: no key, no line break.
    if (!level.top)
        level.entries += static_cast<uint32_t>(rest.size());
    Reserve(rest.size() * room);
    char* at = m_buffer.get() + m_size;
    char* const start = at;
    for (const T value : rest)
        at = put(at, value);
    m_size += static_cast<size_t>(at - start);
}

void CSaveTextWriter::Ints(std::span<const int32_t> values) {
    Run(values, &CSaveTextWriter::Int, kIntRoom, PutInt);
}

void CSaveTextWriter::Float(float value) {
    EndValueAt(PutFloat(BeginValueAt(kFloatTextRoom + 1, true), value));
}

void CSaveTextWriter::Floats(std::span<const float> values) {
    Run(values, &CSaveTextWriter::Float, kFloatTextRoom + 1, PutFloat);
}

// A writer that builds no text holds the figure as a value that prints as
// the text would.
void CSaveWriter::ExactFloat(float value) {
    char text[kExactFloatTextRoom + 1] = {};
    FormatExactFloatText(text, value);
    Node(new CDataIdentifier(text));
}

void CSaveTextWriter::ExactFloat(float value) {
    char* at = BeginValueAt(kExactFloatTextRoom + 1, true);
    at += FormatExactFloatText(at, value);
    *at++ = ' ';
    EndValueAt(at);
}

void CSaveTextWriter::Bool(bool value) {
    char* at = BeginValueAt(4, true);
    std::memcpy(at, value ? "yes " : "no  ", 4);
    EndValueAt(at + (value ? 4 : 3));
}

void CSaveTextWriter::String(const char* text) {
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    if (length > Token::MAX_TEXT_LENGTH || std::memchr(text, '"', length)) {
        Token token; // cut, reported and its quotes replaced as the string node writes it
        token.SetString(text);
        BeginValue(true);
        Append("\"", 1);
        Append(token.text, std::strlen(token.text));
        Append("\" ", 2);
        EndValue();
        return;
    }
    // The quotes and the text in one go.
    char* at = BeginValueAt(length + 3, true);
    *at = '"';
    std::memcpy(at + 1, text, length);
    std::memcpy(at + 1 + length, "\" ", 2);
    EndValueAt(at + length + 3);
}

void CSaveTextWriter::Word(uint32_t keyword) {
    if (keyword <= TOKEN_LAST_KEYWORD) {
        const Piece& piece = m_wordPieces[keyword];
        char* at = BeginValueAt(kPieceRoom, true);
        std::memcpy(at, piece.text, kPieceRoom);
        EndValueAt(at + piece.length);
        return;
    }
    BeginValue(true);
    const char* text = IdentifierText(keyword);
    Append(text, std::strlen(text));
    Append(" ", 1);
    EndValue();
}

void CSaveTextWriter::Id(const ObjectId& id) {
    const char* tag = ObjectIdTag(id);
    if (!tag) {
        // "{ type = 4712 id = 17 } " straight into the text, each number
        // as "%d" prints it.
        EndValueAt(PutIdBlock(BeginValueAt(kIdRoom, true), id));
        return;
    }
    const size_t length = std::strlen(tag);
    if (length < kPieceRoom) {
        char* at = BeginValueAt(kPieceRoom, true);
        std::memcpy(at, tag, length);
        at[length] = ' ';
        EndValueAt(at + length + 1);
        return;
    }
    BeginValue(true);
    Append(tag, length);
    Append(" ", 1);
    EndValue();
}

void CSaveTextWriter::Node(CDataNode* node) {
    CNodeRef<CDataNode> held(node);
    if (auto* saved = node ? node->AsSavedBlock() : nullptr) {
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
    char* at = BeginValueAt(kDateRoom, true);
    auto put = [&at](const char* text, size_t length) {
        std::memcpy(at, text, length);
        at += length;
    };
    put("{ year = ", 9);
    at = PutDigits(at, static_cast<int32_t>(date.year));
    put(" month = ", 9);
    const Piece& month = m_wordPieces[MonthKeyword(date)];
    std::memcpy(at, month.text, kPieceRoom);
    at += month.length;
    put("day = ", 6);
    at = PutInt(at, static_cast<int32_t>(date.day));
    put("} ", 2);
    EndValueAt(at);
}

void CSaveTextWriter::Open() {
    char* at = BeginValueAt(2, true);
    const int32_t indent = m_level->indent + 1;
    std::memcpy(at, "{ ", 2);
    m_size = static_cast<size_t>(at + 2 - m_buffer.get());
    Level level;
    level.indent = indent;
    PushLevel(level);
}

void CSaveTextWriter::Close() {
    WritePendingKey();
    if (!m_level->top) // else no block is open
        CloseAt();
}

size_t CSaveTextWriter::CloseAt() {
    WritePendingKey();
    const Level& level = *m_level;
#ifndef NDEBUG
    if (level.manyEntries && level.entries <= 3) {
        std::fprintf(stderr, "a block promised more than 3 entries closes with %u\n",
                     level.entries);
        std::abort();
    }
#endif
    if (level.severalLines && level.entries <= 3) {
        // Fewer than 4 entries stand on one line: the breaks go again.
        const size_t width = level.breakLength;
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
    Reserve(2 + kPieceRoom);
    char* at = m_buffer.get() + m_size;
    std::memcpy(at, "} ", 2);
    m_levels.pop_back();
    m_level = &m_levels.back();
    EndValueAt(at + 2); // the block was the value of its entry
    return static_cast<size_t>(at + 2 - m_buffer.get());
}

void CSaveTextWriter::PassBlockText(std::string_view text) {
    char* at = BeginValueAt(text.size(), true);
    // What was written so far stays as it is unless a block whose text is
    // being taken is open (its text starts at an offset) or an open block
    // on several lines has at most 3 entries so far and may close so (its
    // line breaks go again then).
    bool settled = m_blocksTaken == 0;
    for (const Level& level : m_levels)
        settled = settled && !(level.severalLines && level.entries <= 3 && !level.manyEntries);
    if (!settled) {
        std::memcpy(at, text.data(), text.size());
        EndValueAt(at + text.size());
        return;
    }
    m_size = static_cast<size_t>(at - m_buffer.get());
    if (m_size > 0)
        m_passLong->Take(Text());
    m_passLong->Take(text);
    m_size = 0;
    EndValueAt(m_buffer.get());
}

// ---------------------------------------------------------------------------
// CSaveTreeWriter

CSaveTreeWriter::CSaveTreeWriter() = default;
CSaveTreeWriter::~CSaveTreeWriter() = default;

CDataNode* CSaveTreeWriter::Take() {
    m_blocks.clear();
    m_key.Reset();
    m_keyed = false;
    m_keyPending = false;
    return m_result.Detach();
}

void CSaveTreeWriter::Put(CDataNode* value) {
    CNodeRef<CDataNode> held(value);
    CDataNode* entry = value;
    if (m_keyPending) {
        entry = new CDataAssignment(m_pendingKey, value);
        m_keyPending = false;
    } else if (m_keyed) {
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

void CSaveTreeWriter::KeyNode(CDataNode* key) {
    m_keyPending = false;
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
    if (auto* saved = node ? node->AsSavedBlock() : nullptr) {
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
