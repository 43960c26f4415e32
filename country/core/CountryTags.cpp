#include "country/core/CountryTags.h"

#include <cstdint>
#include <cstring>

#include "engine/TextDatabase.h"

const std::array<CountryTagRow, kCountrySlots> g_countryTags = kCountryTagRows;

int32_t FindCountryByTag(const char* tag) {
    if (!tag)
        return 0;
    for (const CountryTagRow& row : g_countryTags)
        if (std::strcmp(row.tag, tag) == 0)
            return row.number;
    return 0;
}

namespace {

// By number, the place of the first row with that number; kNoRow for a
// number without a row. Every saved country id asks for its tag, so the
// answer is one look instead of a walk through the rows.
constexpr uint8_t kNoRow = 0xFF;
constexpr uint32_t kIndexedNumbers = 256;
static_assert(kCountrySlots < kNoRow);

constexpr std::array<uint8_t, kIndexedNumbers> MakeRowOfNumber() {
    std::array<uint8_t, kIndexedNumbers> rows{};
    rows.fill(kNoRow);
    for (uint32_t place = kCountrySlots; place-- > 0;) {
        const int32_t number = kCountryTagRows[place].number;
        if (number >= 0 && static_cast<uint32_t>(number) < kIndexedNumbers)
            rows[static_cast<uint32_t>(number)] = static_cast<uint8_t>(place);
    }
    return rows;
}

constexpr std::array<uint8_t, kIndexedNumbers> kRowOfNumber = MakeRowOfNumber();

// Every number a row holds has its place in the index.
static_assert([] {
    for (const CountryTagRow& row : kCountryTagRows)
        if (row.number < 0 || static_cast<uint32_t>(row.number) >= kIndexedNumbers)
            return false;
    return true;
}());

} // namespace

const char* FindCountryTagOfNumber(uint32_t number) {
    if (number >= kIndexedNumbers || kRowOfNumber[number] == kNoRow)
        return nullptr;
    return g_countryTags[kRowOfNumber[number]].tag;
}

const char* GetCountryTag(uint32_t number) {
    const char* tag = FindCountryTagOfNumber(number);
    return tag ? tag : "MIN";
}

std::string GetCountryDisplayName(uint32_t number) {
    return g_textDatabase.GetText(GetCountryTag(number));
}
