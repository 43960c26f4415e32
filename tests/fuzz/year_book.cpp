// Fuzz target: arbitrary bytes as the year book's object of a saved game
// (after its "{"), read into the book of a world with three countries. The
// read must end without touching memory it does not own, and whatever it
// kept must print, read back and print again as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "country/core/Country.h"
#include "data/DataTree.h"
#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "windows/yearbook/YearBook.h"
#include "windows/yearbook/YearBookSection.h"

namespace {

std::string Printed() {
    CNodeRef<CDataNode> block(WriteYearBookSection());
    CFieldReader out;
    out.Open("printed.txt", "w");
    fuzz::Check(block->Write(out, 0) == FIELD_WRITTEN);
    out.Close();
    CFieldReader in;
    in.Open("printed.txt", "r");
    std::string text;
    while (in.GetTokenFile()->Next() == 1)
        text += std::string(in.GetTokenFile()->Current().text) + " ";
    return text;
}

int32_t ReadBook(const char* file) {
    CFieldReader in;
    in.Open(file, "r");
    if (in.GetTokenFile()->Next() != 1) // the block's "{"
        return FIELD_END_OF_FILE;
    return ReadYearBookSection(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        BuildKeywordIndex();
        DeleteAllCountries();
        for (uint32_t number : {1u, 2u, 4u})
            CCountry::Create(number);
        // Before the statics the countries' destructors reach.
        std::atexit([] { DeleteAllCountries(); });
        return true;
    }();
    (void)ready;

    fuzz::InScratchFolder folder;
    folder.WriteFile("eyr.txt", data, size);
    const int32_t result = ReadBook("eyr.txt");
    fuzz::Check(result == FIELD_BLOCK_END || result == FIELD_ERROR || result == FIELD_END_OF_FILE);

    // What was kept survives a save and a load unchanged.
    const std::string first = Printed();
    fuzz::Check(ReadBook("printed.txt") == FIELD_BLOCK_END);
    fuzz::Check(Printed() == first);
    ActiveYearBook().DeletePages();
    return 0;
}
