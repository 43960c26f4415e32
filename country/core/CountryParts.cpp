/*
 * Reads and writes small records that a country owns: its losses by unit kind, its victory points
 * by category and the preferences of its computer player. Each Read takes fields or tokens from a
 * CFieldReader and stores them in plain public members. Losses and victory points go back out
 * through a CSaveWriter. The preferences are only read; their Read can also record in a bit mask
 * which values the file gave, so that Take later copies just those into another object. The order
 * of kWeights fixes the weight bits of that mask and is shared by Read and Take.
 */
#include "country/core/CountryParts.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "data/DataTree.h"
#include "data/KeptText.h"
#include "data/Keywords.h"
#include "data/SaveWriter.h"
#include "world/Areas.h"
#include "world/Province.h"

// Each key overwrites its member, so a key given twice keeps the last number and an absent key
// leaves the member as it was.
int32_t CLossesRecord::Read(CFieldReader& in) {
    for (;;) {
        const int32_t result = in.ReadFieldOrClose();
        if (result != FIELD_READ)
            return result;
        if (in.value.code != TOKEN_NUMBER)
            continue;
        const float number = TokenToFloat(in.value.text);
        switch (in.key.code) {
        case KW_WARSHIPS:
            warships = number;
            break;
        case KW_GALLEYS:
            galleys = number;
            break;
        case KW_TRANSPORTS:
            transports = number;
            break;
        case KW_INFANTRY:
            infantry = number;
            break;
        case KW_CAVALRY:
            cavalry = number;
            break;
        case KW_ARTILLERY:
            artillery = number;
            break;
        default:
            break;
        }
    }
}

// The lambda holds a pointer to this record, not a copy of its values, so the record has to stay
// alive for as long as the block may call it.
CDataBlock* CLossesRecord::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { SaveEntries(out); });
}

namespace {

// Paired by place with the values arrays of SaveEntries and SaveBlock: place 3 is KW_INFANTRY and
// takes infantry. A change of order here has to be made in both arrays too, or numbers are saved
// under the wrong key.
constexpr uint32_t kLossKeywords[] = {KW_WARSHIPS, KW_GALLEYS, KW_TRANSPORTS,
                                      KW_INFANTRY, KW_CAVALRY, KW_ARTILLERY};

} // namespace

void CLossesRecord::SaveEntries(CSaveWriter& out) const {
    const float values[] = {warships, galleys, transports, infantry, cavalry, artillery};
    for (size_t i = 0; i < std::size(kLossKeywords); ++i)
        out.Field(kLossKeywords[i]).Float(values[i]);
}

void CLossesRecord::SaveBlock(CSaveWriter& out) const {
    const float values[] = {warships, galleys, transports, infantry, cavalry, artillery};
    SaveFloatFieldBlock(out, this, kLossKeywords, values);
}

// Numbers fill the values from the front. With fewer than seven, the rest keep what they held: "{
// 1 2 }" sets values[0] and values[1] and leaves the other five alone.
int32_t CBaseVP::Read(CFieldReader& in) {
    CTokenFile* file = in.GetTokenFile();
    uint32_t count = 0;
    // The first fault ends the values: what follows it up to the "}" is
    // passed over, so that the field after the block is read.
    bool stopped = false;
    return ReadListTokens(in, [this, file, &count, &stopped](const Token& token) {
        if (stopped)
            return FIELD_READ;
        if (token.code != TOKEN_NUMBER) {
            ReportTokenError("basevp: Unexpected field", token.text, "", "", file->GetLine(),
                             file->GetFileName());
            stopped = true;
        } else if (count >= kCategories) {
            // After seven numbers count is 7, so an eighth comes here instead of being written
            // past the end of values.
            ReportTokenError("Too many values for basevp", token.text, "", "", file->GetLine(),
                             file->GetFileName());
            stopped = true;
        } else {
            values[count++] = TokenToFloat(token.text);
        }
        return FIELD_READ;
    });
}

CDataBlock* CBaseVP::Write() const {
    return new CSavedBlock([this](CSaveWriter& out) { out.Floats(values); });
}

// ---------------------------------------------------------------------------
// The computer player's preferences

namespace {

// A whole decimal number, an optional "-" first; false for anything else
// (a fraction, an empty text, digits beyond the range).
bool ParseWholeNumber(const char* text, uint32_t& out) {
    // Each failing path returns before out is written, so the caller's number is unchanged on
    // false.
    if (!text || !*text)
        return false;
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    // A lone "-" has no digits and fails here; without this test it would pass as 0.
    if (!*digits)
        return false;
    // Held in 64 bits so that the range test sees the overflow. Before each step the value is at
    // most 4294967295, and ten times that plus 9 still fits. "4294967295" passes, while
    // "4294967296" fails at its last digit.
    uint64_t value = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        if (value > 0xFFFFFFFFull)
            return false;
    }
    // A negative number wraps round modulo 2^32, so "-1" is stored as 4294967295.
    out = static_cast<uint32_t>(negative ? 0u - static_cast<uint32_t>(value)
                                         : static_cast<uint32_t>(value));
    return true;
}

// The names of the list up to its "}", each looked up; a name the table
// does not know is reported and stands as the table's first entry (0).
int32_t ReadNameList(CFieldReader& in, std::vector<int32_t>& list,
                     int32_t (*find)(const char* name), const char* first) {
    // Cleared before any name is read, so an empty list in the file leaves an empty list and not
    // the earlier one.
    list.clear();
    CTokenFile* file = in.GetTokenFile();
    return ReadListTokens(in, [&](const Token& token) {
        const int32_t index = find(token.text);
        // Index 0 stands both for the table's first entry and for an unknown name; comparing the
        // text with the first name tells the two apart.
        if (index == 0 && std::string_view(token.text) != first)
            ReportTokenError("ai-prefs : Unknown name", token.text, "", "", file->GetLine(),
                             file->GetFileName());
        list.push_back(index);
        return FIELD_READ;
    });
}

} // namespace

namespace {

// The weights in the order of their given bits.
constexpr uint32_t CAIPrefs::*kWeights[] = {
    &CAIPrefs::tradingpost, &CAIPrefs::neighbour, &CAIPrefs::enemies, &CAIPrefs::expansion,
    &CAIPrefs::traders,     &CAIPrefs::monopoly,  &CAIPrefs::war};

} // namespace

// Bits 0 to 6 are the weights by their place in kWeights, bits 7 to 9 the three lists. A given of
// 130 (2 + 128) copies neighbour and areas; all other members keep their own values.
void CAIPrefs::Take(const CAIPrefs& from, uint16_t given) {
    for (size_t i = 0; i < std::size(kWeights); ++i)
        if (given & (1u << i))
            this->*kWeights[i] = from.*kWeights[i];
    if (given & kGivenAreas)
        areas = from.areas;
    if (given & kGivenRegions)
        regions = from.regions;
    if (given & kGivenContinents)
        continents = from.continents;
}

int32_t CAIPrefs::Read(CFieldReader& in, uint16_t* given) {
    // Gives marks something to refer to when the caller passes null. Bits are only added to the
    // caller's mask, never cleared, so it has to start at 0 to describe this file alone.
    uint16_t unused = 0;
    uint16_t& marks = given ? *given : unused;
    for (;;) {
        const int32_t result = in.ReadField();
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        if (result == FIELD_BLOCK_END) {
            // No block is open at this level, so the brace closes nothing; it is stepped over and
            // the loop goes on.
            in.GetTokenFile()->Next(); // a stray "}"
            continue;
        }
        if (result != FIELD_READ)
            continue;
        // Set by each weight key. The list keys continue the loop and an unknown key returns, so
        // the pointer is not null once the switch is left. A new weight needs a case here and a
        // place in kWeights.
        uint32_t* weight = nullptr;
        switch (in.key.code) {
        case KW_TRADINGPOST:
            weight = &tradingpost;
            break;
        case KW_NEIGHBOUR:
            weight = &neighbour;
            break;
        case KW_ENEMIES:
            weight = &enemies;
            break;
        case KW_EXPANSION:
            weight = &expansion;
            break;
        case KW_TRADERS:
            weight = &traders;
            break;
        case KW_MONOPOLY:
            weight = &monopoly;
            break;
        case KW_WAR:
            weight = &war;
            break;
        case KW_CONTINENT:
        case KW_AREA:
        case KW_REGION: {
            // Any other value leaves the old list in place and its bit unset.
            if (in.value.code != TOKEN_OPEN_BRACE) {
                in.ReportError("ai-prefs : A list in braces expected");
                continue;
            }
            int32_t listEnd = FIELD_END_OF_FILE;
            if (in.key.code == KW_CONTINENT) {
                // Marked before the list is read, so an empty list counts as given too and Take
                // will copy it.
                marks |= kGivenContinents;
                listEnd = ReadNameList(in, continents, &FindContinentByName, g_continentNames[0]);
            } else if (in.key.code == KW_AREA) {
                marks |= kGivenAreas;
                listEnd = ReadNameList(in, areas, &FindAreaByName, g_areaNames[0]);
            } else {
                marks |= kGivenRegions;
                listEnd = ReadNameList(in, regions, &FindRegionByName, g_regionNames[0]);
            }
            if (listEnd == FIELD_END_OF_FILE)
                return FIELD_END_OF_FILE;
            continue;
        }
        default:
            in.ReportError("ai-prefs : Unexpected field");
            return FIELD_ERROR;
        }
        uint32_t number = 0;
        if (in.value.code == TOKEN_NUMBER && ParseWholeNumber(in.value.text, number)) {
            *weight = number;
            // Finds the weight's bit by comparing addresses, which keeps the bits tied to kWeights
            // and not to the order of the cases. For war the match is at place 6, so 64 is added.
            for (size_t i = 0; i < std::size(kWeights); ++i)
                if (&(this->*kWeights[i]) == weight)
                    marks |= static_cast<uint16_t>(1u << i);
        } else
            in.ReportError("ai-prefs : Not a whole number");
    }
}

// The lists hold the same table indices as the province's own members, so plain equality decides.
// An empty list matches nothing. A province with its area and continent listed gives 1 + 4 = 5.
uint8_t CAIPrefs::ListsHolding(const CProvince& province) const {
    auto listed = [](const std::vector<int32_t>& list, int32_t index) {
        return std::find(list.begin(), list.end(), index) != list.end();
    };
    uint8_t lists = 0;
    if (listed(areas, province.area))
        lists |= kListedArea;
    if (listed(regions, province.region))
        lists |= kListedRegion;
    if (listed(continents, province.continent))
        lists |= kListedContinent;
    return lists;
}

// The raises add up: a value of 10 for a province whose area and continent are listed becomes 10 +
// 50 + 10 = 70.
float CAIPrefs::RateProvince(float value, const CProvince& province) const {
    return RaiseByLists(value, ListsHolding(province));
}
