// The streaming writer against the data tree: the same calls written as
// text and built as a tree must give the same bytes, whatever the nesting,
// the number of entries and the kind of the first entry (which decide
// whether a block stands on one line or several).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/DataTree.h"
#include "data/KeptText.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "data/TokenFile.h"

namespace {

using Script = std::function<void(CSaveWriter&)>;

// The object "province = <value>" as the streaming writer writes it.
std::string Streamed(const Script& script) {
    CSaveTextWriter writer;
    writer.Begin(KW_PROVINCE);
    script(writer);
    return std::string(writer.Text());
}

// The same object built as a data tree and printed by it.
std::string Printed(const Script& script) {
    CNodeRef<CDataAssignment> entry(
        new CDataAssignment(KW_PROVINCE, SaveAsTree([&](CSaveWriter& w) { script(w); })));
    std::string text;
    CFieldReader out;
    out.OpenMemory(text);
    EXPECT_EQ(entry->Write(out, 0), FIELD_WRITTEN);
    return text;
}

// script(w, kept) writes a block kept as text (kept) or entry by entry:
// kept, it gives the bytes written entry by entry, printed as a tree and
// streamed, the second time from the text kept the first.
void ExpectKeptAsWritten(const std::function<void(CSaveWriter&, bool)>& script,
                         const std::string& where) {
    const std::string printed = Printed([&](CSaveWriter& w) { script(w, false); });
    EXPECT_EQ(Printed([&](CSaveWriter& w) { script(w, true); }), printed) << where;
    for (int write = 0; write < 2; ++write)
        EXPECT_EQ(Streamed([&](CSaveWriter& w) { script(w, true); }), printed)
            << where << ", write " << write;
}

// Calls around a block that `block` writes.
using Around = std::function<void(CSaveWriter&, const Script& block)>;

// A long block of the numbers where the calls write a block: its text as
// kept when streamed, then handed to a writer that passes long texts to a
// sink (the pieces the sink took and the text left in the writer), and the
// bytes printed with the block written afresh, in that order.
struct HandedKeptBlock {
    std::string kept;
    std::vector<std::string> pieces;
    std::string left;
    std::string printed;

    std::string Passed() const {
        std::string whole;
        for (const std::string& piece : pieces)
            whole += piece;
        return whole;
    }
};

HandedKeptBlock HandKeptBlock(const std::vector<float>& numbers, const Around& calls) {
    struct Collected : CWriteSink {
        void Take(std::string_view bytes) override { pieces->emplace_back(bytes); }
        std::vector<std::string>* pieces = nullptr;
    };
    HandedKeptBlock handed;
    Streamed([&](CSaveWriter& w) {
        calls(w, [&](CSaveWriter& out) {
            CSaveTextWriter& text = *out.AsTextWriter();
            const size_t start = text.OpenBlockText();
            out.Floats(numbers);
            handed.kept = text.CloseBlockText(start);
        });
    });
    Collected sink;
    sink.pieces = &handed.pieces;
    CSaveTextWriter writer;
    writer.PassLongBlockTextsTo(&sink);
    writer.Begin(KW_PROVINCE);
    calls(writer, [&](CSaveWriter& out) { out.AsTextWriter()->BlockText(handed.kept); });
    handed.left = std::string(writer.Text());
    handed.printed = Printed([&](CSaveWriter& w) {
        calls(w, [&](CSaveWriter& out) {
            out.Open();
            out.Floats(numbers);
            out.Close();
        });
    });
    return handed;
}

class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override { BuildKeywordIndex(); }
};

TEST_F(SaveWriterTest, BlocksStandOnOneLineOrSeveralAsTheTreePrintsThem) {
    // A block of n entries, keyed or bare, nested to the depth.
    std::function<void(CSaveWriter&, int, int, bool)> block = [&](CSaveWriter& w, int entries,
                                                                  int depth, bool keyed) {
        w.Open();
        for (int i = 0; i < entries; ++i) {
            if (keyed)
                w.Field(KW_ID);
            if (depth > 0 && i == entries - 1)
                block(w, entries, depth - 1, keyed);
            else
                w.Int(i);
        }
        w.Close();
    };
    for (int entries = 0; entries <= 5; ++entries)
        for (int depth = 0; depth <= 4; ++depth)
            for (bool keyed : {true, false}) {
                const Script script = [&](CSaveWriter& w) { block(w, entries, depth, keyed); };
                EXPECT_EQ(Streamed(script), Printed(script))
                    << entries << " entries, depth " << depth << (keyed ? " keyed" : " bare");
            }
    // Several lines, then one line for a date of three entries inside.
    const std::string dated = Streamed([](CSaveWriter& w) {
        w.Open();
        for (int i = 0; i < 3; ++i)
            w.Field(KW_VALUE).Int(i);
        SaveDate(w.Field(KW_DATE), CDate(11, 9, 1492));
        w.Close();
    });
    EXPECT_EQ(dated, "province = { \n    value = 0 \n    value = 1 \n    value = 2 \n    date = { "
                     "year = 1492 month = october day = 11 } \n    } ");
}

// A run of numbers (whole or decimal) is written in one go on one line; it
// must stand as the same numbers written one by one would, wherever the run
// begins: after a key (the first number takes it), in a bare block, after
// keyed entries (several lines) and at any depth, with more entries after
// it.
TEST_F(SaveWriterTest, ARunOfNumbersGivesTheTreesBytes) {
    const std::vector<int32_t> numbers = {0, -1, 2147483647, -2147483647 - 1, 42, 7, 1000000};
    const std::vector<float> decimals = {0.0f, -0.0f, 1.5f, -2.25f, 123456.789f, 1e-7f, 42.0f};
    for (bool whole : {true, false})
        for (size_t length = 0; length <= numbers.size(); ++length)
            for (int depth = 0; depth <= 4; ++depth)
                for (int before = 0; before <= 2; ++before)
                    for (bool keyed : {true, false})
                        for (bool after : {true, false}) {
                            if (keyed && length == 0)
                                continue; // a key needs its value
                            const Script script = [&](CSaveWriter& w) {
                                w.Open();
                                for (int level = 0; level < depth; ++level)
                                    w.Field(KW_VALUE).Open();
                                for (int i = 0; i < before; ++i)
                                    w.Field(KW_ID).Int(i);
                                if (keyed)
                                    w.Field(KW_VALUE);
                                if (whole)
                                    w.Ints(std::span<const int32_t>(numbers.data(), length));
                                else
                                    w.Floats(std::span<const float>(decimals.data(), length));
                                if (after)
                                    w.Int(5);
                                w.Close();
                                for (int level = 0; level < depth; ++level)
                                    w.Close();
                            };
                            EXPECT_EQ(Streamed(script), Printed(script))
                                << length << (whole ? " numbers" : " decimals") << ", depth "
                                << depth << ", " << before << " before" << (keyed ? ", keyed" : "")
                                << (after ? ", more" : "");
                        }
}

// Within an open block: `depth` keyed blocks one in another, `before`
// entries, the entry `block` writes (keyed or bare), `after` entries, and
// the nested blocks closed again.
void EntriesAround(CSaveWriter& w, int depth, int before, int after, bool keyedEntry,
                   const std::function<void(CSaveWriter&)>& block) {
    for (int level = 0; level < depth; ++level)
        w.Field(KW_VALUE).Open();
    for (int i = 0; i < before; ++i)
        w.Field(KW_ID).Int(i);
    if (keyedEntry)
        w.Field(KW_RELATION);
    block(w);
    for (int i = 0; i < after; ++i)
        w.Field(KW_ID).Int(9);
    for (int level = 0; level < depth; ++level)
        w.Close();
}

// A block kept as the text it was written as and written again as that
// text stands as the calls that wrote it would: at every depth, as the
// first or a later entry of a block that stands on one line or several
// (the block of 3 entries or fewer is put on one line after the kept block
// was written into it), keyed or bare, whatever the kept block holds.
TEST_F(SaveWriterTest, AKeptBlockOfTextGivesTheBytesOfItsCalls) {
    // The kept block: n entries, keyed or bare, a nested block last.
    const auto entries = [](CSaveWriter& w, int count, bool keyed) {
        for (int i = 0; i < count; ++i) {
            if (keyed)
                w.Field(KW_TAX);
            if (i == 2) {
                w.Open();
                w.Field(KW_ID).Int(i);
                w.Close();
            } else {
                w.Float(static_cast<float>(i) / 3.0f);
            }
        }
    };
    for (int depth = 0; depth <= 4; ++depth)
        for (int before = 0; before <= 4; ++before)
            for (int after : {0, 1, 3})
                for (int count = 0; count <= 5; ++count)
                    for (bool keyed : {true, false})
                        for (bool keyedEntry : {true, false}) {
                            // The surrounding calls; `block` writes the kept one.
                            const auto around =
                                [&](CSaveWriter& w,
                                    const std::function<void(CSaveWriter&)>& block) {
                                    w.Open();
                                    EntriesAround(w, depth, before, after, keyedEntry, block);
                                    w.Close();
                                };
                            const Script calls = [&](CSaveWriter& w) {
                                around(w, [&](CSaveWriter& out) {
                                    out.Open();
                                    entries(out, count, keyed);
                                    out.Close();
                                });
                            };
                            std::string kept;
                            int32_t keptIndent = -1;
                            const std::string streamed = Streamed([&](CSaveWriter& w) {
                                around(w, [&](CSaveWriter& out) {
                                    CSaveTextWriter& text = *out.AsTextWriter();
                                    keptIndent = text.BlockIndent();
                                    const size_t start = text.OpenBlockText();
                                    entries(out, count, keyed);
                                    kept = text.CloseBlockText(start);
                                });
                            });
                            const std::string again = Streamed([&](CSaveWriter& w) {
                                around(w, [&](CSaveWriter& out) {
                                    EXPECT_EQ(out.AsTextWriter()->BlockIndent(), keptIndent);
                                    out.AsTextWriter()->BlockText(kept);
                                });
                            });
                            const std::string printed = Printed(calls);
                            EXPECT_EQ(streamed, printed)
                                << "depth " << depth << ", " << before << " before, " << count
                                << (keyed ? " keyed" : " bare") << " entries";
                            EXPECT_EQ(again, printed)
                                << "depth " << depth << ", " << before << " before, " << count
                                << (keyed ? " keyed" : " bare") << " entries";
                            EXPECT_EQ(kept.substr(0, 2), "{ ");
                            EXPECT_EQ(kept.substr(kept.size() - 2), "} ");
                        }
}

// A long kept block handed to a sink instead of copied into the text: the
// pieces the sink takes and the text left after them are the bytes the
// calls give, wherever the block stands, and so is the text of a block
// being kept around it. Passed where nothing written before can move (the
// fifth entry of the top block, as a year book page), copied elsewhere.
TEST_F(SaveWriterTest, ALongKeptBlockHandedToASinkGivesTheBytesOfItsCalls) {
    // A run of numbers longer than the shortest text passed.
    std::vector<float> numbers(CSaveTextWriter::kPassedBlockText / 8);
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<float>(i) / 3.0f;
    int passedCases = 0;
    for (int depth = 0; depth <= 4; ++depth)
        for (int before = 0; before <= 4; ++before)
            for (int after : {0, 1, 3})
                for (bool keyedEntry : {true, false})
                    for (bool keptAround : {false, true}) {
                        // The surrounding calls (the outer block kept as
                        // text, or not); `block` writes the long one.
                        std::string around;
                        const auto calls = [&](CSaveWriter& w, const Script& block) {
                            CSaveTextWriter* text = w.AsTextWriter();
                            const size_t start =
                                keptAround && text ? text->OpenBlockText() : (w.Open(), 0);
                            EntriesAround(w, depth, before, after, keyedEntry, block);
                            if (keptAround && text)
                                around = text->CloseBlockText(start);
                            else
                                w.Close();
                        };
                        const HandedKeptBlock handed = HandKeptBlock(numbers, calls);
                        const std::string where = "depth " + std::to_string(depth) + ", " +
                                                  std::to_string(before) + " before" +
                                                  (keptAround ? ", kept around" : "");
                        EXPECT_EQ(handed.Passed() + handed.left, handed.printed) << where;
                        if (keptAround) {
                            EXPECT_EQ(around, handed.printed.substr(handed.printed.find('{')))
                                << where;
                        }
                        if (!handed.pieces.empty())
                            ++passedCases;
                        // The top block's fifth entry: the kept text is a
                        // piece of its own.
                        if (depth == 0 && before == 4 && !keptAround) {
                            EXPECT_NE(handed.Passed().find(handed.kept), std::string::npos)
                                << where;
                        }
                    }
    EXPECT_GT(passedCases, 0);
}

// A block promised many entries (the year book's pages) passes a long kept
// block among its first three entries to the sink as a piece of its own,
// and the bytes stay those of its calls; a debug build aborts when such a
// block closes with 3 entries or fewer.
TEST_F(SaveWriterTest, ABlockPromisedManyEntriesPassesItsFirstLongBlocksWhole) {
    std::vector<float> numbers(CSaveTextWriter::kPassedBlockText / 8);
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<float>(i) / 7.0f;
    for (int entries : {4, 6})
        for (int at = 0; at < 3; ++at) {
            const auto calls = [&](CSaveWriter& w, const Script& block) {
                w.Open();
                if (CSaveTextWriter* text = w.AsTextWriter())
                    text->PromiseManyEntries();
                for (int i = 0; i < entries; ++i) {
                    w.Field(KW_VALUE);
                    if (i == at)
                        block(w);
                    else
                        w.Int(i);
                }
                w.Close();
            };
            const HandedKeptBlock handed = HandKeptBlock(numbers, calls);
            const std::string where =
                std::to_string(entries) + " entries, the long one at " + std::to_string(at);
            EXPECT_EQ(handed.Passed() + handed.left, handed.printed) << where;
            EXPECT_NE(std::find(handed.pieces.begin(), handed.pieces.end(), handed.kept),
                      handed.pieces.end())
                << where;
        }
#ifndef NDEBUG
    EXPECT_DEATH(Streamed([](CSaveWriter& w) {
                     w.Open();
                     w.AsTextWriter()->PromiseManyEntries();
                     for (int i = 0; i < 3; ++i)
                         w.Field(KW_VALUE).Int(i);
                     w.Close();
                 }),
                 "promised");
#endif
}

// A date is written in one piece by the text writer; the tree writer builds
// its block entry by entry. Both agree at every depth, keyed or bare, and
// for dates out of the usual ranges (a month out of range is january).
TEST_F(SaveWriterTest, DatesGiveTheTreesBytesAtEveryDepth) {
    CDate odd;
    odd.day = -3;
    odd.month = 12;
    odd.year = -32768;
    const CDate dates[] = {
        CDate(0, 0, 0),     CDate(29, 11, 1792), CDate(11, 9, 1492), odd,
        CDate(1, 0, 7),     CDate(1, 0, 99),     CDate(1, 0, 100),   CDate(1, 0, 9999),
        CDate(1, 0, 10000), CDate(1, 0, 32767)};
    for (const CDate& date : dates)
        for (int depth = 0; depth <= 4; ++depth)
            for (bool keyed : {true, false}) {
                const Script script = [&](CSaveWriter& w) {
                    w.Open();
                    for (int i = 0; i < depth; ++i)
                        w.Field(KW_VALUE).Open();
                    if (keyed)
                        w.Field(KW_DATE);
                    SaveDate(w, date);
                    w.Field(KW_ID).Int(depth);
                    for (int i = 0; i <= depth; ++i)
                        w.Close();
                };
                EXPECT_EQ(Streamed(script), Printed(script))
                    << date.year << "-" << int{date.month} << "-" << int{date.day} << " depth "
                    << depth << (keyed ? " keyed" : " bare");
            }
    CSaveTextWriter writer;
    writer.BeginAt(0);
    SaveDate(writer, odd);
    EXPECT_EQ(writer.Text(), "{ year = -32768 month = january day = -3 } ");
}

TEST_F(SaveWriterTest, EveryKindOfValueAndMixedTreesGiveTheTreesBytes) {
    SetCountryTagSource(
        [](uint32_t number) -> const char* { return number == 5 ? "ENG" : nullptr; });
    // A small deterministic generator of whole objects: every kind of value,
    // keyed and bare entries, trees handed in whole, keys that are ids or
    // words.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const Script script = [seed](CSaveWriter& w) {
            uint32_t state = seed;
            auto next = [&state](uint32_t range) {
                state = state * 1103515245u + 12345u;
                return (state >> 16) % range;
            };
            std::function<void(int)> value = [&](int depth) {
                switch (next(depth < 5 ? 11 : 8)) {
                case 0:
                    w.Int(static_cast<int32_t>(next(100000)) - 50000);
                    break;
                case 1:
                    if (next(2) == 0)
                        w.Float(static_cast<float>(next(100000)) / 7.0f - 1000.0f);
                    else
                        w.ExactFloat(static_cast<float>(next(100000)) / (next(2) ? 7.0f : 1.0f) -
                                     1000.0f);
                    break;
                case 2:
                    w.Bool(next(2) == 1);
                    break;
                case 3:
                    w.String(next(2) ? "a \"quoted\" name" : "");
                    break;
                case 4:
                    w.Word(KW_JANUARY + next(12));
                    break;
                case 5:
                    w.Id(ObjectId(static_cast<uint16_t>(next(2) ? 3 : 4), 5 + next(2)));
                    break;
                case 6:
                    SaveDate(w, CDate(static_cast<int>(next(30)), static_cast<int>(next(12)),
                                      1400 + static_cast<int>(next(300))));
                    break;
                case 7:
                    w.Node(next(2) ? CDate(2, 1, 1500).Write() : nullptr);
                    break;
                default: {
                    w.Open();
                    const uint32_t entries = next(7);
                    const bool keyedFirst = next(3) != 0;
                    for (uint32_t i = 0; i < entries; ++i) {
                        if ((i == 0 && keyedFirst) || (i > 0 && next(3) != 0)) {
                            if (next(5) == 0) {
                                // An id key as a node or as the id itself.
                                const ObjectId id(static_cast<uint16_t>(next(2) ? 3 : 4),
                                                  5 + next(2));
                                if (seed % 2 == 0)
                                    w.Field(id.MakeNode());
                                else
                                    w.Field(id);
                            } else if (next(4) == 0) {
                                // A key that is no keyword.
                                w.FieldNamed(next(3) ? "lastmonthincomebykind" : "a\"b");
                            } else {
                                w.Field(KW_TAX);
                            }
                        }
                        value(depth + 1);
                    }
                    w.Close();
                }
                }
            };
            w.Open();
            const uint32_t entries = next(8);
            for (uint32_t i = 0; i < entries; ++i) {
                w.Field(KW_VALUE);
                value(1);
            }
            w.Close();
        };
        ASSERT_EQ(Streamed(script), Printed(script)) << "seed " << seed;
    }
    SetCountryTagSource(nullptr);
}

// A table of numbers kept as text follows every change of its numbers (a
// zero that turns negative included) and the depth it is written at, and
// stands as the numbers written one by one would; another table at the
// same place with the same numbers is written alike.
TEST_F(SaveWriterTest, AKeptTableOfNumbersFollowsEveryChange) {
    std::vector<float> table;
    table.reserve(8); // the table stays in place
    const std::function<void()> changes[] = {
        [&] {
            table.assign({0.0f, 1.5f, 2.0f});
        },
        [&] { table[1] = 1.25f; },
        [&] { table[0] = -0.0f; },
        [&] { table.push_back(7.0f); },
        [&] { table.pop_back(); },
        [&] { table[2] = 1e-7f; },
        [&] { table[2] = 0.0f; },
    };
    // The keyed block's keywords, a number each; the last change names
    // them anew with the same numbers.
    const uint32_t keys[] = {KW_TAX, KW_VALUE, KW_NAME, KW_TAG};
    const uint32_t otherKeys[] = {KW_TAX, KW_VALUE, KW_TAG, KW_NAME};
    const uint32_t* keywords = keys;
    // A table of "%f" numbers, a keyed block and a table of exact numbers.
    for (int kind = 0; kind < 3; ++kind) {
        const bool keyed = kind == 1;
        const bool exact = kind == 2;
        keywords = keys;
        for (int depth : {0, 2, 3})
            for (size_t c = 0; c <= std::size(changes); ++c) {
                if (c < std::size(changes))
                    changes[c]();
                else
                    keywords = otherKeys;
                const std::span<const uint32_t> named(keywords, table.size());
                const auto script = [&](CSaveWriter& w, bool kept) {
                    w.Open();
                    for (int level = 0; level < depth; ++level)
                        w.Field(KW_VALUE).Open();
                    w.Field(KW_ID).Int(1);
                    if (kept && keyed) {
                        SaveFloatFieldBlock(w.Field(KW_INCOME), table.data(), named, table);
                    } else if (kept && exact) {
                        SaveExactFloatBlock(w.Field(KW_INCOME), table.data(), table);
                    } else if (kept) {
                        SaveFloatBlock(w.Field(KW_INCOME), table.data(), table);
                    } else {
                        w.Field(KW_INCOME).Open();
                        for (size_t i = 0; i < table.size(); ++i) {
                            if (keyed)
                                w.Field(named[i]);
                            if (exact)
                                w.ExactFloat(table[i]);
                            else
                                w.Float(table[i]);
                        }
                        w.Close();
                    }
                    for (int level = 0; level <= depth; ++level)
                        w.Close();
                };
                ExpectKeptAsWritten(script, std::string(keyed   ? "keyed, "
                                                        : exact ? "exact, "
                                                                : "") +
                                                "depth " + std::to_string(depth) + ", change " +
                                                std::to_string(c));
            }
    }
}

// A kept block of dated ids follows every change of a date (its day, month
// or year), of a number and of the count, and the depth it is written at:
// it stands as the entries written one by one would.
TEST_F(SaveWriterTest, AKeptBlockOfDatedIdsFollowsEveryChange) {
    std::vector<DatedId> list;
    list.reserve(8); // the list stays in place
    const auto dated = [](int day, int month, int year, uint32_t number) {
        return DatedId{CDate(day, month, year), ObjectId(kEntityIdType, number)};
    };
    const std::function<void()> changes[] = {
        [&] {
            list.assign({dated(3, 4, 1500, 17), dated(9, 0, 1501, 4)});
        },
        [&] { list[0].date.day = 4; },
        [&] { list[0].date.month = 5; },
        [&] { list[1].date.year = 1502; },
        [&] { list[1].id.number = 40; },
        [&] { list.push_back(dated(1, 1, 1503, 41)); },
        [&] { list.pop_back(); },
    };
    for (int depth : {0, 2, 3})
        for (size_t c = 0; c < std::size(changes); ++c) {
            changes[c]();
            const auto script = [&](CSaveWriter& w, bool kept) {
                w.Open();
                for (int level = 0; level < depth; ++level)
                    w.Field(KW_VALUE).Open();
                w.Field(KW_ID).Int(1);
                if (kept) {
                    SaveDatedIdBlock(w.Field(KW_ARCHIVEDGAMEEVENTS), list.data(), list);
                } else {
                    w.Field(KW_ARCHIVEDGAMEEVENTS).Open();
                    for (const DatedId& entry : list) {
                        SaveDate(w, entry.date);
                        w.Int(static_cast<int32_t>(entry.id.number));
                    }
                    w.Close();
                }
                for (int level = 0; level <= depth; ++level)
                    w.Close();
            };
            ExpectKeptAsWritten(script,
                                "depth " + std::to_string(depth) + ", change " + std::to_string(c));
        }
}

} // namespace
