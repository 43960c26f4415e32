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

class CSaveTextWriter;

class CSaveWriter {
public:
    virtual ~CSaveWriter() = default;

    // The writer as a text writer; null for a writer that writes no text.
    virtual CSaveTextWriter* AsTextWriter() { return nullptr; }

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
    // An object id as the key, as its node (ObjectId::MakeNode) prints it.
    CSaveWriter& Field(const ObjectId& key) {
        KeyId(key);
        return *this;
    }
    // A key that is no keyword, printed as the word (a key the game added
    // to a block of the format; CFieldReader::KeyIsWord reads it).
    CSaveWriter& FieldNamed(const char* word) {
        KeyWord(word);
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
    // Each number as Float writes it, one after the other.
    virtual void Floats(std::span<const float> values) {
        for (const float value : values)
            Float(value);
    }
    // The shortest decimals that read back as the same float
    // (FormatExactFloatText): for a figure the game adds to a block whose
    // every bit shows, where six decimals would move a value that stands at
    // a half of what a window shows to the other side.
    virtual void ExactFloat(float value);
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
    virtual void KeyId(const ObjectId& key) { KeyNode(key.MakeNode()); }
    // A key that is no keyword, as its identifier node prints it.
    virtual void KeyWord(const char* word) { KeyNode(new CDataIdentifier(word)); }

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
    // Starts the object "keyword = " after the text written so far, which
    // stays (a whole file's objects one after the other).
    void Continue(uint32_t keyword);
    // Appends bytes as they are after the text, outside every block (the
    // blank line between two objects, an object's text kept from before).
    void PutBytes(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    // Starts an empty text for one value printed at the indent, as a data
    // tree's node at that indent prints it.
    void BeginAt(int32_t indent);
    // The text written since Begin; the writer is ready for the next Begin.
    std::string_view Text() const { return std::string_view(m_buffer.get(), m_size); }
    void Clear();
    // The text's size in bytes.
    size_t Size() const { return m_size; }

    void Int(int32_t value) override;
    // A run of numbers on one line is written in one go.
    void Ints(std::span<const int32_t> values) override;
    void Float(float value) override;
    // A run of numbers on one line is written in one go.
    void Floats(std::span<const float> values) override;
    void ExactFloat(float value) override;
    void Bool(bool value) override;
    void String(const char* text) override;
    void Word(uint32_t keyword) override;
    void Id(const ObjectId& id) override;
    void Node(CDataNode* node) override;
    void Open() override;
    void Close() override;
    // Three entries stand on one line: the block is written in one go.
    void Date(const CDate& date) override;

    CSaveTextWriter* AsTextWriter() override { return this; }

    // Blocks kept as text. A block's text depends on its entries and on
    // the indent it stands at alone: a block written before at the same
    // indent with the same entries is the same text, and may be written
    // again as that text.
    //
    // The indent of a block opened now.
    int32_t BlockIndent() const { return m_level->indent + 1; }
    // Opens a block as Open does and answers where its text begins.
    size_t OpenBlockText() {
        Open();
        ++m_blocksTaken;
        return m_size - 2; // its "{ "
    }
    // Closes the block as Close does and answers its text, from the start
    // OpenBlockText answered; the text holds until the next write.
    std::string_view CloseBlockText(size_t start) {
        --m_blocksTaken;
        const size_t end = CloseAt();
        return std::string_view(m_buffer.get() + start, end - start);
    }
    // Writes the text of a whole block as the next value: the bytes the
    // calls that wrote the block at this indent would write.
    void BlockText(std::string_view text) {
        if (m_passLong && text.size() >= kPassedBlockText) {
            PassBlockText(text);
            return;
        }
        char* at = BeginValueAt(text.size(), true);
        std::memcpy(at, text.data(), text.size());
        EndValueAt(at + text.size());
    }
    // Writes the text of a whole block as the next value, made in place:
    // BlockTextAt answers where its bytes go (room for `room` of them),
    // EndBlockTextAt takes the place after them. The text must be what the
    // calls that write the block at this indent write.
    char* BlockTextAt(size_t room) { return BeginValueAt(room, true); }
    void EndBlockTextAt(char* end) { EndValueAt(end); }
    // A long block text (a year book page kept from the last write) goes to
    // `sink` without a copy into the text, where it can: the text written
    // so far goes first and the text starts afresh after the block. The
    // owner of the sink takes each piece in order, as it would take the
    // text; null (the default) copies every block text.
    void PassLongBlockTextsTo(CWriteSink* sink) { m_passLong = sink; }
    // The shortest block text passed to the sink.
    static constexpr size_t kPassedBlockText = 4096;
    // The open block closes with more than 3 entries, whatever its first
    // ones (a section of many pages): its line breaks stay as they are
    // written, and a long block text among its first entries is passed to
    // the sink like the later ones. A debug build aborts when the block
    // closes with fewer.
    void PromiseManyEntries() { m_level->manyEntries = true; }

protected:
    void KeyNode(CDataNode* key) override;
    // Without a node made and let go.
    void KeyId(const ObjectId& key) override;
    void KeyWord(const char* word) override;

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
        bool manyEntries = false;  // PromiseManyEntries
        // Where the line breaks of the first entries stand, taken out again
        // when the block closes with fewer than 4 entries.
        size_t breaks[4] = {};
    };

    // A run of numbers: the first written by `one`, the rest on one line
    // by `put` (at most `room` bytes each), or by `one` when the block
    // already stands on several lines.
    template <class T, class Put>
    void Run(std::span<const T> values, void (CSaveTextWriter::*one)(T), size_t room, Put put);

    // The key as the entry it begins; its value follows.
    void Key(uint32_t keyword) {
        Reserve(2 * kPieceRoom);
        Level& level = *m_level;
        char* at = StartEntry(level, false, m_buffer.get() + m_size);
        m_size = static_cast<size_t>(PutKey(keyword, at, 0) - m_buffer.get());
        level.keyed = true;
    }
    void AppendKeyText(uint32_t keyword);
    // The top level again, outside every block, after the text so far.
    void Continue();
    void WritePendingKey() {
        if (m_keyPending) {
            m_keyPending = false;
            Key(m_pendingKey);
        }
    }

    // A value of at most `room` bytes begins: room for it, for the key that
    // Field named and for the line breaks before and after it. The key is
    // written first, else a new entry begins unless a key waits for the
    // value. Answers where the value's bytes go; EndValueAt takes the
    // position after them. Between the two the bytes are put straight into
    // the buffer, without a check of room for each piece.
    char* BeginValueAt(size_t room, bool isValue) {
        Reserve(2 * kPieceRoom + room);
        Level& level = *m_level;
        char* at = m_buffer.get() + m_size;
        if (m_keyPending) {
            m_keyPending = false;
            at = StartEntry(level, false, at);
            at = PutKey(m_pendingKey, at, room);
        } else if (!level.keyed) {
            at = StartEntry(level, isValue, at);
        }
        return at;
    }
    // The value ended at `at` in the open block: it ends its entry.
    void EndValueAt(char* at) {
        Level& level = *m_level;
        level.keyed = false;
        if (level.severalLines) {
            if (level.entries <= 3)
                level.breaks[level.entries] = static_cast<size_t>(at - m_buffer.get());
            std::memcpy(at, kBreak, kPieceRoom);
            at += level.breakLength;
        }
        m_size = static_cast<size_t>(at - m_buffer.get());
    }
    // The same for values that write through Append: the value begins at
    // the end of the text; answers the block it stands in.
    Level& BeginValue(bool isValue) {
        m_size = static_cast<size_t>(BeginValueAt(0, isValue) - m_buffer.get());
        return *m_level;
    }
    void EndValue() {
        Reserve(kPieceRoom);
        EndValueAt(m_buffer.get() + m_size);
    }
    // An entry begins in the block at `at` (nothing at the top level);
    // the room of BeginValueAt is there.
    char* StartEntry(Level& level, bool isValue, char* at) {
        if (level.top)
            return at;
        if (level.entries == 0) {
            // Several lines only in blocks less than 3 deep: at most 12
            // blanks.
            level.severalLines = level.indent < 3 && !isValue;
            if (level.severalLines) {
                level.breakLength = static_cast<uint8_t>(1 + 4 * (level.indent + 1));
                level.breaks[0] = static_cast<size_t>(at - m_buffer.get());
                std::memcpy(at, kBreak, kPieceRoom);
                at += level.breakLength;
            }
        }
        ++level.entries;
        return at;
    }
    // "keyword = " at `at`, followed by room for `room` bytes and a line
    // break.
    char* PutKey(uint32_t keyword, char* at, size_t room) {
        if (keyword <= TOKEN_LAST_KEYWORD) {
            std::memcpy(at, m_keyPieces[keyword].text, kPieceRoom);
            return at + m_keyPieces[keyword].length;
        }
        m_size = static_cast<size_t>(at - m_buffer.get());
        AppendKeyText(keyword);
        Reserve(kPieceRoom + room);
        return m_buffer.get() + m_size;
    }
    // Closes the open block (there is one) and answers where its "} " ends.
    size_t CloseAt();
    // BlockText through the sink of long texts: passed when nothing written
    // so far can move any more, else copied.
    void PassBlockText(std::string_view text);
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
    // Where long block texts go (PassLongBlockTextsTo), and the blocks
    // opened by OpenBlockText and not yet closed: their texts start at an
    // offset into the text.
    CWriteSink* m_passLong = nullptr;
    int32_t m_blocksTaken = 0;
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

    CSavedBlock* AsSavedBlock() override { return this; }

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
