#pragma once
// Blocks of numbers whose text is kept from one write to the next: the
// monthly world-state hash writes the whole game every month, and many
// tables keep their numbers from month to month.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "data/TokenFile.h"

class CSaveWriter;

// Writes the numbers as a block, the next value ("{ 1.500000 0.000000 } "):
// into a text writer, as the text kept for the table at `table` while its
// numbers and the block's indent are the ones the text was written from,
// else written anew and kept. The tables are told apart by their address
// alone; what is kept for one is only used for numbers equal to its own.
void SaveFloatBlock(CSaveWriter& out, const void* table, std::span<const float> values);

// Writes the numbers as a block of the exact text (CSaveWriter::ExactFloat),
// kept as SaveFloatBlock keeps a table.
void SaveExactFloatBlock(CSaveWriter& out, const void* table, std::span<const float> values);

// Writes the entries "keyword = number" (each keyword with the number at
// its place) as a block, the next value: kept as SaveFloatBlock keeps a
// table, while the keywords, the numbers and the indent are the ones the
// text was written from. The blocks are told apart by their address alone.
void SaveFloatFieldBlock(CSaveWriter& out, const void* block, std::span<const uint32_t> keywords,
                         std::span<const float> values);

// Writes the dated ids as a block, the next value: each date's block and
// then the id's number ("{ { year = 1500 month = may day = 3 } 17 } "), kept
// as SaveFloatBlock keeps a table, while the entries and the indent are the
// ones the text was written from. The blocks are told apart by their
// address alone.
void SaveDatedIdBlock(CSaveWriter& out, const void* block, std::span<const DatedId> entries);

// A debug build's check of a kept block: the block whose entries entries(out)
// writes, written afresh at the indent, must be the kept text ("{ ... } ");
// a difference is reported, naming what was kept, and aborts.
void CheckKeptBlockText(std::string_view kept, int32_t indent,
                        const std::function<void(CSaveWriter&)>& entries, const char* what);
