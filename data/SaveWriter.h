#pragma once
// Saved sections written as a stream of keys and values instead of a data
// tree: a section's writer calls the writer's methods in the order of its
// entries, and the text writer puts the bytes straight into its buffer, laid
// out exactly as the data tree prints the same entries (data/DataTree.h):
// "{ " children "} ", on several lines (four blanks per level) when the
// block is less than 3 deep, has more than 3 entries and its first entry is
// a "key = value" rather than a value of its own.
//
//     void CThing::Save(CSaveWriter& out) const {
//         out.Open();
//         out.Field(KW_ID).Int(m_id);         // id = 12
//         out.Field(KW_DATE);
//         m_date.Save(out);                   // date = { year = ... }
//         out.Field(KW_VALUES).Open();        // values = { 1 2 3 }
//         for (int32_t v : m_values)
//             out.Int(v);
//         out.Close();
//         out.Close();
//     }
//
// A value that follows Field belongs to that key; any other value is an
// entry of its own in the open block. A section that still builds a data
// tree for a part hands the tree to Node, which prints it in place.
//
// CSaveTreeWriter takes the same calls and builds the data tree they stand
// for: what the tree prints is what the text writer writes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataTree.h"
#include "data/TokenFile.h"
#include "engine/Date.h"

// The tag an id prints as: a country's, from the tag source
// (SetCountryTagSource); null for every other id and before a source is set.
const char* ObjectIdTag(const ObjectId& id);

class CSaveWriter {
public:
    virtual ~CSaveWriter() = default;

    // The key of the next value, as an entry of the open block: the value
    // writes it.
    CSaveWriter& Field(uint32_t keyword) {
        m_keyPending = true;
        m_pendingKey = keyword;
        return *this;
    }
    // A key that is a data tree of its own (an object's id); the writer
    // releases it.
    CSaveWriter& Field(CDataNode* key) {
        KeyNode(key);
        return *this;
    }

    virtual void Int(int32_t value) = 0;
    // Each number as Int writes it, one after the other.
    virtual void Ints(std::span<const int32_t> values) {
        for (const int32_t value : values)
            Int(value);
    }
    // Six decimals ("%f" of the value widened to double).
    virtual void Float(float value) = 0;
    // "yes" or "no".
    virtual void Bool(bool value) = 0;
    // A quoted text; a double quote inside it is written as a single quote.
    virtual void String(const char* text) = 0;
    // A keyword as a value ("january", "catholic").
    virtual void Word(uint32_t keyword) = 0;
    // An object id as its node prints it: a country's tag, any other id as
    // { type = 4 id = 17 }.
    virtual void Id(const ObjectId& id) = 0;
    // A data tree as a value, printed in place; the writer releases it (a
    // node nobody else holds is deleted). Null writes nothing.
    virtual void Node(CDataNode* node) = 0;
    // "{": the values up to the matching Close are the block's entries.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // A date as a value (SaveDate): the block of its year, month and day.
    virtual void Date(const CDate& date);

protected:
    virtual void KeyNode(CDataNode* key) = 0;

    // The keyword that Field named, until the next value takes it.
    bool m_keyPending = false;
    uint32_t m_pendingKey = 0;
};

// Writes the calls as text into a string: one top-level object at a time
// (Begin, the object's value, Take).
class CSaveTextWriter : public CSaveWriter {
public:
    // A text in room for a piece.
    struct Piece {
        char text[32] = {};
        size_t length = 0;
    };

    CSaveTextWriter();
    ~CSaveTextWriter() override;

    // Starts the object "keyword = " at the start of an empty text.
    void Begin(uint32_t keyword);
    // Starts an empty text for one value printed at the indent, as a data
    // tree's node at that indent prints it.
    void BeginAt(int32_t indent);
    // The text written since Begin; the writer is ready for the next Begin.
    std::string_view Text() const { return std::string_view(m_buffer.get(), m_size); }
    void Clear();

    void Int(int32_t value) override;
    // A run of numbers on one line is written in one go.
    void Ints(std::span<const int32_t> values) override;
    void Float(float value) override;
    void Bool(bool value) override;
    void String(const char* text) override;
    void Word(uint32_t keyword) override;
    void Id(const ObjectId& id) override;
    void Node(CDataNode* node) override;
    void Open() override;
    void Close() override;
    // Three entries stand on one line: the block is written in one go.
    void Date(const CDate& date) override;

protected:
    void KeyNode(CDataNode* key) override;

private:
    // An open block, or the top level (outside every block), which is
    // always there below the blocks.
    struct Level {
        bool top = false;
        int32_t indent = -1;
        uint32_t entries = 0;
        bool keyed = false;        // a key waits for its value
        bool severalLines = false; // written on several lines so far
        uint8_t breakLength = 0;   // of a line break inside the block
        // Where the line breaks of the first entries stand, taken out again
        // when the block closes with fewer than 4 entries.
        size_t breaks[4] = {};
    };

    // The key as the entry it begins; its value follows.
    void Key(uint32_t keyword) {
        Level& level = *m_level;
        BeginEntry(level, false);
        AppendKey(keyword);
        level.keyed = true;
    }
    void AppendKey(uint32_t keyword) {
        if (keyword <= TOKEN_LAST_KEYWORD)
            AppendPiece(m_keyPieces[keyword].text, m_keyPieces[keyword].length);
        else
            AppendKeyText(keyword);
    }
    void AppendKeyText(uint32_t keyword);
    void WritePendingKey() {
        if (m_keyPending) {
            m_keyPending = false;
            Key(m_pendingKey);
        }
    }
    // A value begins: the key that Field named first, else a new entry
    // unless a key waits for it. Answers the block it stands in.
    Level& BeginValue(bool isValue) {
        Level& level = *m_level;
        if (m_keyPending) {
            m_keyPending = false;
            BeginEntry(level, false);
            AppendKey(m_pendingKey);
        } else if (!level.keyed) {
            BeginEntry(level, isValue);
        }
        return level;
    }
    // A value ended in the block: it ends its entry.
    void EndValue(Level& level) {
        level.keyed = false;
        if (level.severalLines)
            EndEntry(level);
    }
    void BeginEntry(Level& level, bool isValue) {
        if (level.top)
            return;
        if (level.entries == 0)
            BeginFirstEntry(level, isValue);
        ++level.entries;
    }
    void BeginFirstEntry(Level& level, bool isValue);
    void EndEntry(Level& level) {
        if (level.entries <= 3)
            level.breaks[level.entries] = m_size;
        LineBreak(level);
    }
    // Lines break only in blocks less than 3 deep: a piece.
    void LineBreak(const Level& level) { AppendPiece(kBreak, level.breakLength); }
    void PushLevel(const Level& level) {
        m_levels.push_back(level);
        m_level = &m_levels.back();
    }
    // Room for the bytes and kPieceRoom more.
    void Reserve(size_t length) {
        if (m_capacity - m_size < length + kPieceRoom)
            Grow(length + kPieceRoom);
    }
    void Grow(size_t length);
    void Append(const char* text, size_t length) {
        Reserve(length);
        std::memcpy(m_buffer.get() + m_size, text, length);
        m_size += length;
    }
    // A piece of at most kPieceRoom bytes from a source that holds
    // kPieceRoom readable bytes: one copy of fixed size.
    void AppendPiece(const char* piece, size_t length) {
        Reserve(0);
        std::memcpy(m_buffer.get() + m_size, piece, kPieceRoom);
        m_size += length;
    }
    // The indent a value written now is printed at.
    int32_t ValueIndent() const;
    // What the trees printed through m_nodes wrote joins the text.
    void TakeNodeBytes();

    static constexpr size_t kPieceRoom = 32;
    // A line feed and the blanks of the deepest indent a line break takes,
    // in room for a piece.
    static constexpr char kBreak[kPieceRoom] = "\n            ";

    // Hands the bytes of the trees printed through m_nodes to the text.
    class NodeSink : public CWriteSink {
    public:
        explicit NodeSink(CSaveTextWriter& writer) : m_writer(writer) {}
        void Take(std::string_view bytes) override { m_writer.Append(bytes.data(), bytes.size()); }

    private:
        CSaveTextWriter& m_writer;
    };

    std::unique_ptr<char[]> m_buffer;
    size_t m_size = 0;
    size_t m_capacity = 0;
    const Piece* m_keyPieces;  // "keyword = " by keyword
    const Piece* m_wordPieces; // "keyword " by keyword
    std::vector<Level> m_levels;
    Level* m_level = nullptr; // the last of m_levels
    NodeSink m_sink{*this};
    // Prints data trees handed to Node and KeyNode into the text.
    CFieldReader m_nodes;
};

// A block whose entries its owner's save function writes when the block is
// written, straight into the output (a streaming writer runs it in place, a
// tree writer builds the tree of its calls); entries added to the block as
// nodes follow them. Owners hand it out where a data tree is asked for; it
// refers to the owner, so it is written and let go while the owner lives.
class CSavedBlock : public CDataBlock {
public:
    using SaveEntries = std::function<void(CSaveWriter&)>;
    explicit CSavedBlock(SaveEntries save) : m_save(std::move(save)) {}

    // The entries into the writer's open block: the save function's, then
    // the added nodes.
    void SaveTo(CSaveWriter& out);
    int32_t Write(CFieldReader& out, int32_t indent) override;
    // A data tree of the same entries.
    CDataNode* Clone() override;

private:
    SaveEntries m_save;
};

// Builds the data tree of the calls: after a whole object, Take answers its
// value (count 0, owned by the caller).
class CSaveTreeWriter : public CSaveWriter {
public:
    CSaveTreeWriter();
    ~CSaveTreeWriter() override;

    CDataNode* Take();

    void Int(int32_t value) override;
    void Float(float value) override;
    void Bool(bool value) override;
    void String(const char* text) override;
    void Word(uint32_t keyword) override;
    void Id(const ObjectId& id) override;
    void Node(CDataNode* node) override;
    void Open() override;
    void Close() override;

protected:
    void KeyNode(CDataNode* key) override;

private:
    void Put(CDataNode* value);

    std::vector<CNodeRef<CDataBlock>> m_blocks;
    CNodeRef<CDataNode> m_key;
    uint32_t m_keyword = 0;
    bool m_keyed = false;
    CNodeRef<CDataNode> m_result;
};

// The data tree of the one value that save(CSaveWriter&) writes (a block
// for a section's Save); the caller owns it.
template <class Save> CDataBlock* SaveAsTree(Save&& save) {
    CSaveTreeWriter tree;
    save(tree);
    CDataNode* node = tree.Take();
    CDataBlock* block = node ? node->AsBlock() : nullptr;
    if (!block)
        CDataNode::DeleteIfUnheld(node);
    return block;
}

// A date as a value: the block CDate::Write makes,
// { year = 1492 month = october day = 11 }.
void SaveDate(CSaveWriter& out, const CDate& date);
// The keyword of a date's month; january for a month out of range.
uint32_t MonthKeyword(const CDate& date);
