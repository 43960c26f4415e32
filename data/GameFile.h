#pragma once
// Scenario and saved-game files (".ovg"): a sequence of top-level objects,
// each a keyword, "=" and (almost always) a block. The reader hands each
// block to the reader registered under its keyword; the writer asks the
// registered writers for their data trees and prints the trees in a fixed
// order: "header", "globaldata", the provinces with state to save, the
// centres of trade ("cot"), the countries 0 to 98, "eyr", then, outside
// multiplayer games only, "interface" and the travellers ("mecenat"), the
// combats, and last the peace offers standing ("peace"). "mission" and
// "include" occur in hand-made scenarios only.
//
// "header" (data/ScenarioHeader.h) and "include" are the file's own; every
// other object belongs to a folder above and is registered by its owner
// (RegisterGameFileObject), from a static initialiser in the file that
// defines the object's state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/SaveWriter.h"
#include "data/TokenFile.h"

class CDataNode;

// "include" nests at most this many files deep.
constexpr int32_t kMaxIncludeDepth = 16;
// A file and its includes, counted together, include at most this many
// files and hold at most this many bytes: a few small files that include
// each other hundreds of times, or a file of a million includes, are
// refused at once instead of being read for hours.
constexpr int32_t kMaxIncludes = 4096;
constexpr uint64_t kMaxGameFileBytes = uint64_t{512} * 1024 * 1024;

// The readers answer the field codes (data/TokenFile.h), FIELD_BLOCK_END
// meaning that the object, or the file, was read: go on.
//
// Reads top-level objects until the end of the file: FIELD_BLOCK_END when the
// file was read to its end, FIELD_ERROR when a structural error stopped it
// (the world is then half read and must not be started).
int32_t ReadGameFile(CFieldReader& in);

// The number of the reading of a game file under way, a new one for each
// outermost file read (its includes belong to its reading), or 0 while no
// game file is being read: what the readers take from other files (a
// computer player's ".ai" file, which most countries share) can be kept
// for the rest of the same reading.
uint32_t GameFileReading();

// Reads and dispatches one top-level object: FIELD_BLOCK_END go on;
// FIELD_END_OF_FILE; FIELD_ERROR a structural error. The front end reads just
// a file's first object, its header, through it.
int32_t ReadTopLevelObject(CFieldReader& in);

// Writes the whole game through a reader opened with mode "w": FIELD_WRITTEN,
// or FIELD_ERROR at the first failed write (the file is then incomplete).
int32_t WriteGameFile(CFieldReader& out);
// The same bytes as WriteGameFile, every object's data tree built whole and
// then printed (the objects that stream their entries hand them to a tree
// writer): the slow reference that the streaming writers are checked against.
int32_t WriteGameFileThroughTrees(CFieldReader& out);

// Saves the game to the game path: the file is written beside the target
// under a temporary name and put in the target's place only when every byte
// was written, so that a failed save keeps the previous file. FIELD_WRITTEN,
// or FIELD_ERROR after a failure (reported).
int32_t SaveGameFile(const std::string& path);

// A game file written by WriteGameFile (but not the shared world that
// WriteGameToMemory writes) carries two comments, which every reader passes
// over: its first line, "header = {", goes on with kSavedGameHeadNote, and
// after its last object comes the line kSavedGameEndLine, so that a file
// cut between two objects can be told from a whole one.
constexpr std::string_view kSavedGameHeadNote =
    "# a saved game, whole when its last line is \"# end of the saved game\"";
constexpr std::string_view kSavedGameEndLine = "# end of the saved game";

// A quiet look at a game file before the running game is given up for it:
// true when the file exists and opens, holds at least one "key =" field,
// every "{" is closed by its "}" before the file ends (a save cut short
// is not whole), and, with its includes (each inside the game folder and
// whole itself, kMaxIncludeDepth, kMaxIncludes and kMaxGameFileBytes kept),
// it holds what a game needs: the header, at least one country, and a
// country for each nation the header offers. A file that begins as the
// game's writer begins one (its first line "header = { ", with the writer's
// note or, from a writer before the note, without it; line breaks of either
// kind) is a saved game that nobody made by hand: it also holds what every
// save holds, the "globaldata" and "eyr" objects, and ends as the writer
// ends a file: with the line kSavedGameEndLine, blanks and line breaks
// after it allowed; a file from a writer before that line with the "}" of
// its last object and no line break after it. A save cut short between two
// objects is not whole either. A hand-made file (a scenario, or a saved
// game its author wrote, "saved = yes" in its header or not) may end as its
// author liked. Nothing is read into the world and nothing is shown; a
// file refused for its includes or its size is named in the log.
bool GameFileIsWhole(const std::string& path);

// ---------------------------------------------------------------------------
// The registered objects

// What the value after "keyword =" must be before the object's reader runs.
enum class GameFileValue : uint8_t {
    Block,      // "{"; anything else is reported ("No left curly") and passed over
    QuietBlock, // "{"; anything else is passed over without a report
    AnyValue,   // the reader takes whatever came
};

// Hands an owner's objects to the file writer, each under the keyword the
// writer was registered with.
class CGameFileOutput {
public:
    explicit CGameFileOutput(CFieldReader& out, bool throughTrees = false);
    ~CGameFileOutput();
    CGameFileOutput(const CGameFileOutput&) = delete;
    CGameFileOutput& operator=(const CGameFileOutput&) = delete;

    // Writes one object (the tree is released afterwards), a blank line
    // before every object but the file's first. True while every write so
    // far succeeded; after a failed write nothing more is written (the tree
    // is deleted unused) and the owner stops. The texts of streamed objects
    // gather and go to the file a large piece at a time (at Result at the
    // latest), so a failed write shows at the piece's end.
    bool Write(CDataNode* tree);
    // Writes one object as Write does, its entries streamed:
    // write(CSaveWriter&) writes the object's value (data/SaveWriter.h),
    // straight into the output without a data tree.
    template <class WriteValue> bool Stream(WriteValue&& write) {
        write(BeginStream(m_keyword));
        return EndStream(m_keyword);
    }

    // Writes one object as Stream does, from the text a text writer wrote
    // for it before ("keyword = " and its value).
    bool WriteText(std::string_view text);
    // Writes objects as WriteText writes each of them, from their texts
    // joined, each after the blank line that separates objects ("\n\n"
    // and the text): the whole run goes to the file in one piece, a sink
    // taking it without a copy. Only while JoinsTexts holds.
    bool WriteJoinedTexts(std::string_view joined);
    // True when WriteJoinedTexts writes what WriteText of each object would:
    // the output is a plain token file, an object was written before (the
    // blank line stands before every object but the first) and no trees
    // are asked for.
    bool JoinsTexts() const { return m_plainFile && !m_first && !m_throughTrees; }
    // True when every object's data tree is built and printed
    // (WriteGameFileThroughTrees): objects are then handed over as trees or
    // streamed, never as kept text.
    bool BuildsTrees() const { return m_throughTrees; }

    // Hands the text still gathered to the file, then answers FIELD_WRITTEN,
    // or FIELD_ERROR once a write has failed.
    int32_t Result() {
        Drain();
        return m_result;
    }

private:
    friend int32_t WriteObjects(CGameFileOutput& objects);
    // The same bytes as WriteGameFile, every object's data tree built whole and
    // then printed (the objects that stream their entries hand them to a tree
    // writer): the slow reference that the streaming writers are checked against.
    int32_t WriteGameFileThroughTrees(CFieldReader& out);

    bool Write(uint32_t keyword, CDataNode* tree);
    // Writes the file's first object as Write does, the note after the
    // text of its first line.
    bool WriteNoted(uint32_t keyword, CDataNode* tree, std::string_view note);
    // The line after the last object, a blank line before it.
    void WriteLastLine(std::string_view line);
    // Runs the writer registered under the keyword (nothing when there is
    // none).
    void WriteRegistered(uint32_t keyword);
    CSaveWriter& BeginStream(uint32_t keyword);
    bool EndStream(uint32_t keyword);
    // The text writer the objects gather in.
    CSaveTextWriter& Gathered();
    // The blank line before every object but the file's first, gathered.
    void Separate();
    // A line break after what was written so far.
    void NewLine();
    // True while every write so far succeeded: the text gathered for a sink
    // goes first, a file on disk takes its whole text at the end.
    bool HoldsSoFar();
    // Hands the gathered text to the file: false once a write has failed.
    bool Drain();

    // Hands the long block texts that the text writer passes on (a year
    // book page kept from the last write) to the file in their place, as
    // Drain hands the gathered text: the monthly hash copies none of them.
    class PassedTexts : public CWriteSink {
    public:
        explicit PassedTexts(CGameFileOutput& output) : m_output(output) {}
        void Take(std::string_view bytes) override;

    private:
        CGameFileOutput& m_output;
    };

    CFieldReader& m_out;
    PassedTexts m_passed{*this};
    bool m_throughTrees = false;
    std::unique_ptr<CSaveTextWriter> m_text;
    std::unique_ptr<CSaveTreeWriter> m_tree;
    uint32_t m_keyword = 0;
    bool m_first = true;
    // The gathered text goes to the file once it is this long.
    size_t m_gatherLimit = 0;
    // The output is a plain token file: its codes' texts are known, and
    // line breaks join the gathered text.
    bool m_plainFile = false;
    int32_t m_result = FIELD_WRITTEN;
};

struct GameFileObject {
    // Reads the object after its "=" (a block's "{" taken with the value):
    // FIELD_BLOCK_END go on; FIELD_END_OF_FILE; FIELD_ERROR a structural
    // error, which stops the file.
    int32_t (*read)(CFieldReader& in) = nullptr;
    // Writes every object of the owner, in the owner's order; null for
    // objects that only hand-made scenarios hold.
    void (*write)(CGameFileOutput& out) = nullptr;
    GameFileValue value = GameFileValue::Block;
};

// Registers the object of a keyword (a keyword id), replacing what was
// registered before; an object without a reader unregisters the keyword.
// Codes that are no keyword ids are passed over.
void RegisterGameFileObject(uint32_t keyword, const GameFileObject& object);

// The object registered under the code; null when nobody registered it (no
// owner linked, or no keyword): the reader then reports "Illegal top level
// object" and stops, and the writer writes nothing under it.
const GameFileObject* FindGameFileObject(uint32_t code);

// For the registered readers of objects that name themselves by their first
// field ("tag", "id"); the "{" has been taken.
//
// Reads that field. True when it is there with the key; otherwise false with
// `answer` set to what the object reader answers: the reader's end of file
// or error as they came, FIELD_BLOCK_END for an empty block (its "}" taken), or
// `wrongKeyAnswer` after reporting `message` and passing over the rest of
// the block.
bool ReadOpeningField(CFieldReader& in, uint32_t key, const char* message, int32_t wrongKeyAnswer,
                      int32_t& answer);
// Takes tokens up to and including the "}" that closes the block whose "{"
// has been taken (or to the end of the file): the rest of a block whose
// first field was wrong is passed over instead of being read as top-level
// objects.
void SkipRestOfBlock(CFieldReader& in);
