#include "data/KeptText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/SaveWriter.h"

namespace {

// The text of a table's block with the numbers (their bits: -0 and 0 print
// apart) and the indent it was written from.
struct KeptFloats {
    std::vector<uint32_t> bits;
    int32_t indent = -1;
    std::string text;
};

// The same for a block of keyed numbers, with its keywords.
struct KeptFields {
    KeptFloats numbers;
    std::vector<uint32_t> keywords;
};

// The same for a block of dated ids, with its entries.
struct KeptDatedIds {
    std::vector<DatedId> entries;
    int32_t indent = -1;
    std::string text;
};

bool SameNumbers(const std::vector<uint32_t>& bits, std::span<const float> values) {
    return bits.size() == values.size() &&
           std::equal(values.begin(), values.end(), bits.begin(), [](float value, uint32_t kept) {
               return std::bit_cast<uint32_t>(value) == kept;
           });
}

// The entry kept for the table or block; past kMostKept entries those of
// games gone are let go.
template <class Entry>
Entry& KeptEntry(std::unordered_map<const void*, Entry>& kept, const void* key) {
    constexpr size_t kMostKept = 8192;
    if (kept.size() >= kMostKept && !kept.contains(key))
        kept.clear();
    return kept[key];
}

// Keeps the text just written for the numbers, from the indent.
void Keep(KeptFloats& entry, std::string_view text, int32_t indent, std::span<const float> values) {
    entry.text = text;
    entry.indent = indent;
    entry.bits.resize(values.size());
    std::transform(values.begin(), values.end(), entry.bits.begin(),
                   [](float value) { return std::bit_cast<uint32_t>(value); });
}

} // namespace

namespace {

// Writes the block whose entries write(out) gives as the next value. A
// writer of text writes again the text kept for the key while same(entry,
// indent) holds (a debug build writes it afresh and compares, naming what),
// else writes it anew and keep(entry, text, indent) keeps it; any other
// writer writes it in full.
template <class Entry, class Write, class Same, class Keep>
void SaveKeptBlock(CSaveWriter& out, const void* key, const Write& write, const Same& same,
                   const Keep& keep, std::string_view (*keptText)(const Entry&),
                   [[maybe_unused]] const char* what) {
    CSaveTextWriter* text = out.AsTextWriter();
    if (!text) {
        out.Open();
        write(out);
        out.Close();
        return;
    }
    thread_local std::unordered_map<const void*, Entry> kept;
    Entry& entry = KeptEntry(kept, key);
    const int32_t indent = text->BlockIndent();
    if (same(entry, indent)) {
#ifndef NDEBUG
        CheckKeptBlockText(keptText(entry), indent, write, what);
#endif
        text->BlockText(keptText(entry));
        return;
    }
    const size_t start = text->OpenBlockText();
    write(out);
    keep(entry, text->CloseBlockText(start), indent);
}

} // namespace

namespace {

// A table of numbers, written by write(out, values), kept while its
// numbers and indent stay.
template <class Write>
void SaveKeptFloats(CSaveWriter& out, const void* table, std::span<const float> values,
                    const Write& write, const char* what) {
    SaveKeptBlock<KeptFloats>(
        out, table, [&](CSaveWriter& to) { write(to, values); },
        [&](const KeptFloats& entry, int32_t indent) {
            return entry.indent == indent && SameNumbers(entry.bits, values);
        },
        [&](KeptFloats& entry, std::string_view text, int32_t indent) {
            Keep(entry, text, indent, values);
        },
        [](const KeptFloats& entry) { return std::string_view(entry.text); }, what);
}

} // namespace

void SaveFloatBlock(CSaveWriter& out, const void* table, std::span<const float> values) {
    SaveKeptFloats(
        out, table, values,
        [](CSaveWriter& to, std::span<const float> numbers) { to.Floats(numbers); }, "a table");
}

void SaveExactFloatBlock(CSaveWriter& out, const void* table, std::span<const float> values) {
    SaveKeptFloats(
        out, table, values,
        [](CSaveWriter& to, std::span<const float> numbers) {
            for (const float value : numbers)
                to.ExactFloat(value);
        },
        "a table of exact numbers");
}

void SaveFloatFieldBlock(CSaveWriter& out, const void* block, std::span<const uint32_t> keywords,
                         std::span<const float> values) {
    SaveKeptBlock<KeptFields>(
        out, block,
        [&](CSaveWriter& to) {
            for (size_t i = 0; i < keywords.size() && i < values.size(); ++i)
                to.Field(keywords[i]).Float(values[i]);
        },
        [&](const KeptFields& entry, int32_t indent) {
            return entry.numbers.indent == indent && SameNumbers(entry.numbers.bits, values) &&
                   std::equal(keywords.begin(), keywords.end(), entry.keywords.begin(),
                              entry.keywords.end());
        },
        [&](KeptFields& entry, std::string_view text, int32_t indent) {
            Keep(entry.numbers, text, indent, values);
            entry.keywords.assign(keywords.begin(), keywords.end());
        },
        [](const KeptFields& entry) { return std::string_view(entry.numbers.text); },
        "a block of numbers");
}

void SaveDatedIdBlock(CSaveWriter& out, const void* block, std::span<const DatedId> entries) {
    SaveKeptBlock<KeptDatedIds>(
        out, block,
        [&](CSaveWriter& to) {
            for (const DatedId& entry : entries) {
                SaveDate(to, entry.date);
                to.Int(static_cast<int32_t>(entry.id.number));
            }
        },
        [&](const KeptDatedIds& entry, int32_t indent) {
            return entry.indent == indent && std::equal(entries.begin(), entries.end(),
                                                        entry.entries.begin(), entry.entries.end());
        },
        [&](KeptDatedIds& entry, std::string_view text, int32_t indent) {
            entry.text = text;
            entry.indent = indent;
            entry.entries.assign(entries.begin(), entries.end());
        },
        [](const KeptDatedIds& entry) { return std::string_view(entry.text); },
        "a block of dated ids");
}

void CheckKeptBlockText(std::string_view kept, int32_t indent,
                        const std::function<void(CSaveWriter&)>& entries, const char* what) {
    CSaveTextWriter fresh;
    fresh.BeginAt(indent);
    fresh.Open();
    entries(fresh);
    fresh.Close();
    if (fresh.Text() != kept) {
        std::fprintf(stderr, "the kept text of %s went stale\n", what);
        std::abort();
    }
}
