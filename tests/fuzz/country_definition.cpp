// Fuzz target: arbitrary bytes as a file of country definitions: tag = { ... }
// pairs, each block read into a record by the country-definition reader.
#include <cstddef>
#include <cstdint>

#include "country/core/CountryTags.h"
#include "country/records/CountryDefinition.h"
#include "data/Keywords.h"
#include "tests/fuzz/FuzzSupport.h"

// Walks the top-level fields until the file ends and hands each one whose value opens a block to
// the definition reader, which reads on from the same open file. Other fields are skipped, and a
// failed check aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (BuildKeywordIndex(), true);
    (void)ready;
    fuzz::InScratchFolder folder;
    folder.WriteFile("revolt.txt", data, size);
    CFieldReader in;
    in.Open("revolt.txt", "r");
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE)
            break;
        if (result == FIELD_BLOCK_END) {
            // Moves the token file on by hand, so the next ReadField starts beyond the brace.
            in.GetTokenFile()->Next(); // a stray "}"
            continue;
        }
        if (result != FIELD_READ || in.value.code != TOKEN_OPEN_BRACE)
            continue;
        // The tag is arbitrary text, so even an unknown one must give a valid slot index.
        const int32_t number = FindCountryByTag(in.key.text);
        fuzz::Check(number >= 0 && number < static_cast<int32_t>(kCountrySlots));
        CCountryDefinition record;
        const int32_t answer = ReadCountryDefinition(in, record);
        fuzz::Check(answer == FIELD_BLOCK_END || answer == FIELD_END_OF_FILE);
        // Tested before the end-of-file break, so a block cut short must keep this limit too.
        fuzz::Check(record.group <= 3);
        if (answer == FIELD_END_OF_FILE)
            break;
    }
    in.Close();
    return 0;
}
